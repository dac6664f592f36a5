#pragma once
#include <QPointer>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>

#include <speech/SpeechTypes.h>

class Dialogs;
class FileDialogTexts;
class Platform;
class SpFileStream;
class SpVoice;

// What a conversion sets on the fresh voice object: the chosen voice list
// item's token and what the rate and volume track bars show.
struct WavVoiceSettings {
    QString token;
    int rate = SpeechLimits::DefaultRate;
    int volume = SpeechLimits::DefaultVolume;
    int eventInterests = SpeechEvents::All;
};

// "Convert To Wav" and "Convert Each Line To Wav": the editor's text spoken
// into WAV files (PCM, 16 kHz, 16 bits, mono) through the one voice object
// and the one file stream, which is made on first use and kept.
//
// Both commands block while a file is written. An error while writing
// removes the incomplete file and puts the voice back on the sound device
// before it reaches the caller (VocarnError / VocarnIoError with the path
// and the reason); files written before stay.
class WavExporter {
public:
    using SettingsProvider = std::function<WavVoiceSettings()>;

    // The editor, voice, dialogs and platform belong to the window and must
    // outlive this object (the editor may go first: a line run then stops).
    WavExporter(QTextEdit *editor, SpVoice &voice, SettingsProvider settings, Dialogs &dialogs,
                Platform &platform);
    ~WavExporter();

    // Save dialog, then the selection (else the whole text; else nothing
    // is written) into the chosen file, its own name lower-cased.
    void exportWav();

    // Folder chooser, then each line the editor shows into
    // "<index>.<safe text>.wav" in that folder, the window's pending events
    // handled between two files; then the folder is opened.
    void exportEachLine();

    // SpFileStream1.
    SpFileStream &fileStream();

    // The lines as the editor shows them: wrapped lines count, a last line
    // that is empty does not. Lays out the whole document first.
    static int lineCount(const QTextEdit *editor);
    // The text of the line with that index (0-based; empty past the end),
    // without the line separator that ends it.
    static QString lineText(const QTextEdit *editor, int index);

    static QString saveFilter() { return QStringLiteral("Wav files (*.wav)"); }
    static QString saveDefaultSuffix() { return QStringLiteral(".wav"); }
    static QString folderCaption() { return QStringLiteral("Please Select WAV File Save Path:"); }

    // The save dialog's title and file types, read each time it is shown
    // (the window's SaveDialogWav); none: no title and saveFilter().
    void setDialogTexts(const FileDialogTexts *saveDialog);

private:
    // Releases the voice object and sets the chosen voice, rate, volume
    // and event interests on the fresh one.
    void prepareVoice();
    // Speaks the text into the file at path and completes it.
    void writeFile(const QString &path, const QString &text);
    QWidget *dialogParent() const;

    QPointer<QTextEdit> m_editor;
    SpVoice &m_voice;
    SettingsProvider m_settings;
    Dialogs &m_dialogs;
    Platform &m_platform;
    std::unique_ptr<SpFileStream> m_stream;
    QPointer<const FileDialogTexts> m_saveTexts;
};
