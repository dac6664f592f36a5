#include "Settings.h"

#include <common/FileAccess.h>
#include "GetPath.h"
#include "IniFile.h"

namespace {
const QString kSection = QStringLiteral("set");
}

KeyEchoMode parseKeyEchoMode(const QString &text)
{
    if (text == QLatin1String("All")) return KeyEchoMode::All;
    if (text == QLatin1String("LetterDigit")) return KeyEchoMode::LetterDigit;
    if (text == QLatin1String("Letter")) return KeyEchoMode::Letter;
    if (text == QLatin1String("Digit")) return KeyEchoMode::Digit;
    if (text == QLatin1String("None")) return KeyEchoMode::None;
    return KeyEchoMode::Unknown;
}

QString keyEchoModeText(KeyEchoMode mode)
{
    switch (mode) {
    case KeyEchoMode::All: return QStringLiteral("All");
    case KeyEchoMode::LetterDigit: return QStringLiteral("LetterDigit");
    case KeyEchoMode::Letter: return QStringLiteral("Letter");
    case KeyEchoMode::Digit: return QStringLiteral("Digit");
    case KeyEchoMode::None: return QStringLiteral("None");
    case KeyEchoMode::Unknown: break;
    }
    return QString();
}

KeyEchoMode keyEchoModeFromBoxes(bool all, bool letterDigit, bool letter, bool digit)
{
    if (digit) return KeyEchoMode::Digit;
    if (letter) return KeyEchoMode::Letter;
    if (letterDigit) return KeyEchoMode::LetterDigit;
    if (all) return KeyEchoMode::All;
    return KeyEchoMode::None;
}

std::optional<bool> parseYesNo(const QString &text)
{
    if (text == QLatin1String("Yes")) return true;
    if (text == QLatin1String("No")) return false;
    return std::nullopt;
}

QString yesNoText(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString settingsFilePath()
{
    return DataFolder() + QStringLiteral("set.ini");
}

void removeLeftoverTemporaries(const QString &dataFolder)
{
    removeStaleTemporaries(dataFolder, {QStringLiteral("set.ini"), QStringLiteral("files.ini")});
}

StoredSettings readStartupSettings(const QString &iniPath, const QString &languageNameDefault)
{
    const IniFile ini(iniPath);
    StoredSettings s;
    s.engine = ini.readInteger(kSection, QStringLiteral("Engine"), s.engine);
    s.speakKey = ini.readString(kSection, QStringLiteral("Speakkey"), s.speakKey);
    s.showKeyWord = ini.readString(kSection, QStringLiteral("ShowkeyWord"), s.showKeyWord);
    s.showClipBrdText = ini.readString(kSection, QStringLiteral("ShowClipBrdText"), s.showClipBrdText);
    s.speakClipBrd = ini.readString(kSection, QStringLiteral("SpeakClipBrd"), s.speakClipBrd);
    s.rate = ini.readInteger(kSection, QStringLiteral("Rate"), s.rate);
    s.volume = ini.readInteger(kSection, QStringLiteral("Volume"), s.volume);
    s.languageName = ini.readString(kSection, QStringLiteral("LanguageName"), languageNameDefault);
    s.font = ini.readString(kSection, QStringLiteral("Font"), s.font);
    s.wordWrap = ini.readInteger(kSection, QStringLiteral("WordWrap"), s.wordWrap);
    s.toolBar = ini.readBool(kSection, QStringLiteral("ToolBar"), s.toolBar);
    s.addressBar = ini.readBool(kSection, QStringLiteral("AddressBar"), s.addressBar);
    s.progressBar = ini.readBool(kSection, QStringLiteral("ProgressBar"), s.progressBar);
    s.propertyBar = ini.readBool(kSection, QStringLiteral("PropertyBar"), s.propertyBar);
    s.color = static_cast<quint32>(ini.readInteger(kSection, QStringLiteral("Color"), static_cast<qint32>(s.color)));
    return s;
}

void writeShutdownSettings(const QString &iniPath, const ShutdownValues &v)
{
    IniFile ini(iniPath);
    ini.writeInteger(kSection, QStringLiteral("Rate"), v.rate);
    ini.writeInteger(kSection, QStringLiteral("Volume"), v.volume);
    ini.writeString(kSection, QStringLiteral("Font"), v.fontText);
    ini.writeInteger(kSection, QStringLiteral("Color"), static_cast<qint32>(v.colorValue));
    ini.writeInteger(kSection, QStringLiteral("WordWrap"), v.wordWrap ? 1 : 0);
    ini.writeBool(kSection, QStringLiteral("ToolBar"), v.toolBar);
    ini.writeBool(kSection, QStringLiteral("AddressBar"), v.addressBar);
    ini.writeBool(kSection, QStringLiteral("ProgressBar"), v.progressBar);
    ini.writeBool(kSection, QStringLiteral("PropertyBar"), v.propertyBar);
    ini.writeString(kSection, QStringLiteral("SpeakKey"),
                    keyEchoModeText(keyEchoModeFromBoxes(v.speakKeyAll, v.speakLetterDigit,
                                                         v.speakLetter, v.speakDigit)));
    ini.writeString(kSection, QStringLiteral("ShowKeyWord"), yesNoText(v.showKeyWord));
    ini.writeString(kSection, QStringLiteral("SpeakClipBrd"), yesNoText(v.speakClipBrd));
    ini.writeString(kSection, QStringLiteral("ShowClipBrdText"), yesNoText(v.showClipBrdText));
    if (v.engine)
        ini.writeInteger(kSection, QStringLiteral("Engine"), *v.engine);
    ini.save();
}
