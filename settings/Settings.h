#pragma once
#include <QString>
#include <QtGlobal>

#include <echo/EchoMode.h>

#include <optional>

// The keys of set.ini, their defaults, and the start-up read and shut-down
// write of the file. The stored texts are compared exactly, capitals
// included: "all" is no key-echo mode, "yes" is neither Yes nor No.

// True for exactly "Yes", false for exactly "No", nullopt for anything else
// (the control keeps its initial state).
std::optional<bool> parseYesNo(const QString &text);
QString yesNoText(bool value);

// Every key that start-up reads, with its default.
struct StoredSettings {
    int engine = -1;                      // "Engine": index in the voice list
    // The key-echo options: nullopt when the stored text is no mode, or
    // neither "Yes" nor "No" (the control keeps its state then).
    std::optional<EchoMode> keyEchoMode = EchoMode::All;   // "Speakkey"
    std::optional<bool> showKeyWord = false;              // "ShowkeyWord"
    std::optional<bool> showClipBrdText = false;          // "ShowClipBrdText"
    std::optional<bool> speakClipBrd = true;              // "SpeakClipBrd"
    int rate = 0;                         // "Rate", -10..10
    int volume = 80;                      // "Volume", 0..100
    QString languageName;                 // "LanguageName": read, never applied
    QString font;                         // "Font": font text, empty = keep the initial font
    int wordWrap = 1;                     // "WordWrap": 1 on, 0 off
    bool toolBar = true;                  // "ToolBar"
    bool addressBar = true;               // "AddressBar"
    bool progressBar = true;              // "ProgressBar"
    bool propertyBar = true;              // "PropertyBar"
    quint32 color = 0xFF000005;           // "Color": the system window colour
    QString highlightWords = QStringLiteral("Yes");     // "HighlightWords"

    bool wordWrapOn() const { return wordWrap != 0; }
};

// The settings file's path in the data folder: DataFolder() + "set.ini".
// Throws VocarnIoError when the data folder cannot be made.
QString settingsFilePath();

// Removes the temporary files ("set.ini.XXXXXX", "files.ini.XXXXXX") that a
// kill in the middle of writing set.ini or files.ini left in the data folder.
void removeLeftoverTemporaries(const QString &dataFolder);

// Reads every key in start-up order ("LanguageName" between "Volume" and
// "Font"). A missing or unreadable file, or any malformed value, yields the
// defaults. Never throws.
StoredSettings readStartupSettings(const QString &iniPath, const QString &languageNameDefault);

// The state of the controls at shut-down.
struct ShutdownValues {
    int rate = 0;                 // TBRate position
    int volume = 80;              // TBVolume position
    QString fontText;             // FontToString(editor font, its colour value)
    quint32 colorValue = 0xFF000005;  // editor background colour value
    bool wordWrap = true;
    bool toolBar = true;          // PToolBar visible
    bool addressBar = true;       // PAddressBar visible
    bool progressBar = true;      // ProgressBar1 visible
    bool propertyBar = true;      // PPropertyBar visible
    EchoMode keyEchoMode = EchoMode::None;   // the key-echo mode the boxes show
    bool showKeyWord = false;     // CBShowKeyWord
    bool speakClipBrd = true;     // CBSpeakClipBrd
    bool showClipBrdText = false; // CBShowClipBrdText
    std::optional<int> engine;    // selected voice index; nullopt leaves "Engine" as stored
    bool highlightWords = true;   // View > Highlight Words While Reading
};

// Writes Rate, Volume, Font, Color, WordWrap, ToolBar, AddressBar,
// ProgressBar, PropertyBar, SpeakKey, ShowKeyWord, SpeakClipBrd,
// ShowClipBrdText, (when a voice is selected) Engine and HighlightWords, in that order,
// keeping every other line of the file, and saves the file once, atomically.
// Throws VocarnError "Unable to write to <file>" when it cannot be written.
void writeShutdownSettings(const QString &iniPath, const ShutdownValues &values);
