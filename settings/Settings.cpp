#include "Settings.h"

#include <common/FileAccess.h>
#include "GetPath.h"
#include "IniFile.h"

namespace {
const QString kSection = QStringLiteral("set");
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
    s.keyEchoMode = parseEchoMode(ini.readString(kSection, QStringLiteral("Speakkey"), echoModeText(*s.keyEchoMode)));
    s.showKeyWord = parseYesNo(ini.readString(kSection, QStringLiteral("ShowkeyWord"), yesNoText(*s.showKeyWord)));
    s.showClipBrdText =
        parseYesNo(ini.readString(kSection, QStringLiteral("ShowClipBrdText"), yesNoText(*s.showClipBrdText)));
    s.speakClipBrd = parseYesNo(ini.readString(kSection, QStringLiteral("SpeakClipBrd"), yesNoText(*s.speakClipBrd)));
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
    s.highlightWords = ini.readString(kSection, QStringLiteral("HighlightWords"), s.highlightWords);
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
    ini.writeString(kSection, QStringLiteral("SpeakKey"), echoModeText(v.keyEchoMode));
    ini.writeString(kSection, QStringLiteral("ShowKeyWord"), yesNoText(v.showKeyWord));
    ini.writeString(kSection, QStringLiteral("SpeakClipBrd"), yesNoText(v.speakClipBrd));
    ini.writeString(kSection, QStringLiteral("ShowClipBrdText"), yesNoText(v.showClipBrdText));
    if (v.engine)
        ini.writeInteger(kSection, QStringLiteral("Engine"), *v.engine);
    ini.writeString(kSection, QStringLiteral("HighlightWords"), yesNoText(v.highlightWords));
    ini.save();
}
