#include "InstallTTS.h"

#include <QStringList>

namespace InstallTTS {

namespace {

struct Voice {
    const char *token;    // key below TokensKey
    const char *name;     // display name
    const char *gender;
    const char *file;     // base name of the data files in TTS
};

const Voice kMary = {"MSMary", "Microsoft Mary", "Female", "mary"};
const Voice kMike = {"MSMike", "Microsoft Mike", "Male", "mike"};

const char *const kVoiceClsid = "{65DBDDEF-0725-11D3-B50C-00C04F797396}";
const char *const kLexClsid = "{90903716-2F42-11D3-9C26-00C04F8EF87C}";
const char *const kLtsClsid = "{685879BA-3263-11D3-9C26-00C04F8EF87C}";
const char *const kPhoneConverterClsid = "{9185F743-1143-4C28-86B5-BFF14F20E5C8}";
const char *const kLexiconFolder = "\\Program Files\\Common Files\\SpeechEngines\\Microsoft\\Lexicon\\1033\\";

struct Value {
    QString name;   // empty: the key's unnamed value
    QString data;
};

struct Key {
    QString subkey;   // below the token key; empty: the token key itself
    QList<Value> values;
};

QString tokenPath(const Voice &voice)
{
    return QLatin1String(TokensKey) + QLatin1Char('\\') + QLatin1String(voice.token);
}

QString s(const char *text) { return QString::fromLatin1(text); }

QList<Key> tokenKeys(const Voice &voice, const Paths &paths)
{
    const QString folder = paths.applicationFolder;
    const QChar sep = folder.endsWith(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const QString ttsFolder = folder + QStringLiteral("TTS") + sep;
    const QString lexicon = paths.systemDrive + s(kLexiconFolder);
    const QString name = s(voice.name);

    return {
        {QString(),
         {{QString(), name},
          {s("409"), name},
          {s("CLSID"), s(kVoiceClsid)},
          {s("VoiceData"), ttsFolder + s(voice.file) + s(".spd")},
          {s("VoiceDef"), ttsFolder + s(voice.file) + s(".sdf")}}},
        {s("Attributes"),
         {{QString(), QString()},
          {s("Age"), s("Adult")},
          {s("Gender"), s(voice.gender)},
          {s("Language"), s("409;9")},
          {s("Name"), name},
          {s("Vendor"), s("Microsoft")},
          {s("VendorPreferred"), QString()}}},
        {s("Lex"),
         {{QString(), QString()},
          {s("CLSID"), s(kLexClsid)},
          {s("DataFile"), lexicon + s("LTTS1033.LXA")}}},
        {s("LTS"),
         {{QString(), QString()},
          {s("CLSID"), s(kLtsClsid)},
          {s("DataFile"), lexicon + s("r1033tts.LXA")}}},
        {s("LTS\\PhoneConverter"),
         {{QString(), s("Microsoft English LTS Phone Converter")},
          {s("CLSID"), s(kPhoneConverterClsid)},
          {s("PhoneMap"), PhoneMap()}}},
    };
}

void writeToken(TokenRegistry &registry, const Voice &voice, const Paths &paths)
{
    const QString token = tokenPath(voice);
    for (const Key &key : tokenKeys(voice, paths)) {
        const QString path = key.subkey.isEmpty() ? token : token + QLatin1Char('\\') + key.subkey;
        if (!registry.createKey(path))
            continue;   // out of reach: skipped with its values
        for (const Value &value : key.values)
            registry.setValue(path, value.name, value.data);
    }
}

} // namespace

QString systemDriveOf(const QString &windowsFolder)
{
    if (windowsFolder.size() >= 2 && windowsFolder[1] == QLatin1Char(':')) {
        const QChar letter = windowsFolder[0];
        if ((letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'))
            || (letter >= QLatin1Char('a') && letter <= QLatin1Char('z')))
            return windowsFolder.left(2);
    }
    return QString();
}

QString PhoneMap()
{
    static const char *const kPhones[] = {
        "AA", "AE", "AH", "AO", "AW", "AX", "AY", "B", "CH", "D", "DH", "EH", "ER", "EY",
        "F", "G", "H", "IH", "IY", "JH", "K", "L", "M", "N", "NG", "OW", "OY", "P",
        "R", "S", "SH", "T", "TH", "UH", "UW", "V", "W", "Y", "Z", "ZH"};
    static const QStringList kVowels = {
        "AA", "AE", "AH", "AO", "AW", "AX", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW"};

    QStringList pairs;
    int id = 0x000a;
    for (const char *p : kPhones) {
        const QString phone = QLatin1String(p);
        const QString hex = QStringLiteral("%1").arg(id++, 4, 16, QLatin1Char('0'));
        pairs << phone + QLatin1Char(' ') + hex;
        if (kVowels.contains(phone)) {
            pairs << phone + QStringLiteral("1 ") + hex + QStringLiteral("0008");
            pairs << phone + QStringLiteral("2 ") + hex + QStringLiteral("0009");
        }
    }
    return pairs.join(QLatin1Char(' '));
}

void RegisterVoices(TokenRegistry &registry, const Paths &paths)
{
    // Whatever an earlier run left behind goes first, so each token is
    // written whole.
    registry.deleteTree(tokenPath(kMary));
    registry.deleteTree(tokenPath(kMike));
    writeToken(registry, kMike, paths);
    writeToken(registry, kMary, paths);
}

void RemoveVoices(TokenRegistry &registry)
{
    registry.deleteTree(tokenPath(kMary));
    registry.deleteTree(tokenPath(kMike));
}

void InstallVoicesAtStartup(int osMajorVersion, TokenRegistry &registry, const Paths &paths)
{
    if (osMajorVersion == 5)
        RegisterVoices(registry, paths);
}

void RemoveVoicesAtShutdown(int osMajorVersion, TokenRegistry &registry)
{
    if (osMajorVersion == 5)
        RemoveVoices(registry);
}

} // namespace InstallTTS
