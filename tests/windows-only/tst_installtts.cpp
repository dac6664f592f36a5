#include "MemoryTokenRegistry.h"

#include <windows-only/installtts/InstallTTS.h>

#include <QtTest>

namespace {
const QString kTokens = QStringLiteral("SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens");
const QString kMary = kTokens + QStringLiteral("\\MSMary");
const QString kMike = kTokens + QStringLiteral("\\MSMike");

InstallTTS::Paths windowsPaths()
{
    return {QStringLiteral("D:\\Apps\\Vocarn\\"), InstallTTS::systemDriveOf(QStringLiteral("C:\\WINDOWS"))};
}
} // namespace

class InstallTtsTest : public QObject {
    Q_OBJECT
private slots:
    void phoneMap();
    void tokenValues_data();
    void tokenValues();
    void everyKeyAndValueIsWritten();
    void installAndRemoveOrder();
    void staleTokenIsReplacedWhole();
    void keysOutOfReachAreSkipped();
    void onlyMajorVersionFive();
    void systemDrive();
    void applicationFolderSeparator();
};

void InstallTtsTest::phoneMap()
{
    const QString map = InstallTTS::PhoneMap();
    QVERIFY(map.startsWith("AA 000a AA1 000a0008 AA2 000a0009 AE 000b"));
    QVERIFY(map.endsWith("Z 0030 ZH 0031"));
    const QStringList words = map.split(' ');
    QCOMPARE(words.size(), 72 * 2);
    QVERIFY(!map.contains("  "));
    QVERIFY(map.contains(" AY2 00100009 B 0011 CH 0012 D 0013 "));
    QVERIFY(map.contains(" UH 002b UH1 002b0008 UH2 002b0009 UW 002c UW1 002c0008 UW2 002c0009 V 002d W 002e Y 002f Z 0030 "));
    QVERIFY(map.contains(" NG 0022 OW 0023 OW1 00230008 OW2 00230009 OY 0024 OY1 00240008 OY2 00240009 P 0025 "));
    // Identifiers are lower-case hexadecimal.
    QVERIFY(map.contains(" EH 0015 ") && map.contains(" ER 0016 ") && map.contains(" F 0018 ")
            && map.contains(" G 0019 ") && map.contains(" H 001a ") && map.contains(" IH 001b "));
    for (int i = 1; i < words.size(); i += 2)
        QVERIFY2(words[i] == words[i].toLower(), qPrintable(words[i]));
}

void InstallTtsTest::tokenValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mary");
    QTest::addColumn<QString>("mike");
    const QString lexicon = "C:\\Program Files\\Common Files\\SpeechEngines\\Microsoft\\Lexicon\\1033\\";
    auto row = [](const char *tag, const QString &key, const QString &name, const QString &mary,
                  const QString &mike) { QTest::newRow(tag) << key << name << mary << mike; };
    row("default", "", "", "Microsoft Mary", "Microsoft Mike");
    row("409", "", "409", "Microsoft Mary", "Microsoft Mike");
    row("CLSID", "", "CLSID", "{65DBDDEF-0725-11D3-B50C-00C04F797396}", "{65DBDDEF-0725-11D3-B50C-00C04F797396}");
    row("VoiceData", "", "VoiceData", "D:\\Apps\\Vocarn\\TTS\\mary.spd", "D:\\Apps\\Vocarn\\TTS\\mike.spd");
    row("VoiceDef", "", "VoiceDef", "D:\\Apps\\Vocarn\\TTS\\mary.sdf", "D:\\Apps\\Vocarn\\TTS\\mike.sdf");
    row("Attributes default", "Attributes", "", "", "");
    row("Age", "Attributes", "Age", "Adult", "Adult");
    row("Gender", "Attributes", "Gender", "Female", "Male");
    row("Language", "Attributes", "Language", "409;9", "409;9");
    row("Name", "Attributes", "Name", "Microsoft Mary", "Microsoft Mike");
    row("Vendor", "Attributes", "Vendor", "Microsoft", "Microsoft");
    row("VendorPreferred", "Attributes", "VendorPreferred", "", "");
    row("Lex default", "Lex", "", "", "");
    row("Lex CLSID", "Lex", "CLSID", "{90903716-2F42-11D3-9C26-00C04F8EF87C}", "{90903716-2F42-11D3-9C26-00C04F8EF87C}");
    row("Lex DataFile", "Lex", "DataFile", lexicon + "LTTS1033.LXA", lexicon + "LTTS1033.LXA");
    row("LTS default", "LTS", "", "", "");
    row("LTS CLSID", "LTS", "CLSID", "{685879BA-3263-11D3-9C26-00C04F8EF87C}", "{685879BA-3263-11D3-9C26-00C04F8EF87C}");
    row("LTS DataFile", "LTS", "DataFile", lexicon + "r1033tts.LXA", lexicon + "r1033tts.LXA");
    row("PhoneConverter default", "LTS\\PhoneConverter", "", "Microsoft English LTS Phone Converter",
        "Microsoft English LTS Phone Converter");
    row("PhoneConverter CLSID", "LTS\\PhoneConverter", "CLSID", "{9185F743-1143-4C28-86B5-BFF14F20E5C8}",
        "{9185F743-1143-4C28-86B5-BFF14F20E5C8}");
    row("PhoneMap", "LTS\\PhoneConverter", "PhoneMap", InstallTTS::PhoneMap(), InstallTTS::PhoneMap());
}

void InstallTtsTest::tokenValues()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, mary);
    QFETCH(QString, mike);
    MemoryTokenRegistry reg;
    InstallTTS::RegisterVoices(reg, windowsPaths());
    const QString suffix = key.isEmpty() ? QString() : '\\' + key;
    QCOMPARE(reg.value(kMary + suffix, name), mary);
    QCOMPARE(reg.value(kMike + suffix, name), mike);
}

void InstallTtsTest::everyKeyAndValueIsWritten()
{
    MemoryTokenRegistry reg;
    InstallTTS::RegisterVoices(reg, windowsPaths());
    for (const QString &token : {kMary, kMike}) {
        QStringList keys = reg.keysBelow(token);
        keys.sort();
        QStringList expected{token, token + "\\Attributes", token + "\\Lex", token + "\\LTS",
                             token + "\\LTS\\PhoneConverter"};
        expected.sort();
        QCOMPARE(keys, expected);
        QCOMPARE(reg.keys.value(token.toLower()).values.size(), 5);
        QCOMPARE(reg.keys.value((token + "\\Attributes").toLower()).values.size(), 7);
        QCOMPARE(reg.keys.value((token + "\\Lex").toLower()).values.size(), 3);
        QCOMPARE(reg.keys.value((token + "\\LTS").toLower()).values.size(), 3);
        QCOMPARE(reg.keys.value((token + "\\LTS\\PhoneConverter").toLower()).values.size(), 3);
    }
    // Value names are written as the engine spells them.
    QCOMPARE(reg.keys.value((kMike + "\\Attributes").toLower()).valueNames.value("vendorpreferred"),
             QString("VendorPreferred"));
}

void InstallTtsTest::installAndRemoveOrder()
{
    MemoryTokenRegistry reg;
    InstallTTS::RegisterVoices(reg, windowsPaths());
    // Deletions first (Mary, Mike), then every Mike key, then every Mary key.
    QCOMPARE(reg.log.mid(0, 2), (QStringList{"delete " + kMary, "delete " + kMike}));
    const QStringList writes = reg.log.mid(2);
    qsizetype lastMike = -1, firstMary = writes.size();
    for (qsizetype i = 0; i < writes.size(); ++i) {
        QVERIFY(!writes[i].startsWith("delete"));
        if (writes[i].contains("\\MSMike"))
            lastMike = i;
        else if (writes[i].contains("\\MSMary") && firstMary == writes.size())
            firstMary = i;
    }
    QVERIFY(lastMike >= 0);
    QVERIFY(lastMike < firstMary);
    QCOMPARE(writes.first(), "create " + kMike);
    QCOMPARE(writes.last(), "set " + kMary + "\\LTS\\PhoneConverter PhoneMap");

    reg.log.clear();
    InstallTTS::RemoveVoices(reg);
    QCOMPARE(reg.log, (QStringList{"delete " + kMary, "delete " + kMike}));
    QVERIFY(reg.keysBelow(kTokens).isEmpty() || reg.keysBelow(kTokens) == QStringList{kTokens});
    QVERIFY(!reg.hasKey(kMary));
    QVERIFY(!reg.hasKey(kMike));
}

void InstallTtsTest::staleTokenIsReplacedWhole()
{
    MemoryTokenRegistry reg;
    // Left by a run that never reached shut-down, in another spelling, with
    // things this program does not write.
    reg.createKey(kTokens + "\\msmary\\Stale");
    reg.setValue(kTokens + "\\msmary", "Obsolete", "x");
    reg.setValue(kTokens + "\\msmary", "VoiceData", "E:\\old\\TTS\\mary.spd");
    reg.createKey(kTokens + "\\MSMike\\LTS\\PhoneConverter");
    reg.setValue(kTokens + "\\MSMike\\LTS\\PhoneConverter", "PhoneMap", "AA 0001");
    // Another voice's token stays.
    reg.createKey(kTokens + "\\OtherVoice");
    reg.setValue(kTokens + "\\OtherVoice", "", "Other");

    InstallTTS::RegisterVoices(reg, windowsPaths());
    QVERIFY(!reg.hasKey(kMary + "\\Stale"));
    QCOMPARE(reg.value(kMary, "Obsolete"), QString("<missing>"));
    QCOMPARE(reg.value(kMary, "VoiceData"), QString("D:\\Apps\\Vocarn\\TTS\\mary.spd"));
    QCOMPARE(reg.value(kMike + "\\LTS\\PhoneConverter", "PhoneMap"), InstallTTS::PhoneMap());
    QCOMPARE(reg.value(kTokens + "\\OtherVoice", ""), QString("Other"));

    InstallTTS::RemoveVoices(reg);
    QVERIFY(reg.keysBelow(kMary).isEmpty());
    QVERIFY(reg.keysBelow(kMike).isEmpty());
    QVERIFY(reg.hasKey(kTokens + "\\OtherVoice"));
}

void InstallTtsTest::keysOutOfReachAreSkipped()
{
    MemoryTokenRegistry reg;
    reg.denied.insert((kMike + "\\Lex").toLower());
    reg.denied.insert((kMary + "\\LTS").toLower());
    InstallTTS::RegisterVoices(reg, windowsPaths());
    QVERIFY(!reg.hasKey(kMike + "\\Lex"));
    QCOMPARE(reg.value(kMike + "\\Attributes", "Gender"), QString("Male"));
    QCOMPARE(reg.value(kMike + "\\LTS\\PhoneConverter", "CLSID"), QString("{9185F743-1143-4C28-86B5-BFF14F20E5C8}"));
    // LTS out of reach: so is the key below it, but Mary's other keys are written.
    QVERIFY(!reg.hasKey(kMary + "\\LTS"));
    QVERIFY(!reg.hasKey(kMary + "\\LTS\\PhoneConverter"));
    QCOMPARE(reg.value(kMary + "\\Lex", "DataFile").right(12), QString("LTTS1033.LXA"));
    QCOMPARE(reg.value(kMary, ""), QString("Microsoft Mary"));
    for (const QString &entry : reg.log)
        QVERIFY2(!entry.startsWith("set " + kMike + "\\Lex "), qPrintable(entry));

    // The whole root out of reach: nothing is written, nothing fails.
    MemoryTokenRegistry closed;
    closed.denied.insert("software");
    InstallTTS::RegisterVoices(closed, windowsPaths());
    InstallTTS::RemoveVoices(closed);
    QVERIFY(closed.keys.isEmpty());

    NoTokenRegistry none;
    InstallTTS::RegisterVoices(none, windowsPaths());
    InstallTTS::RemoveVoices(none);
}

void InstallTtsTest::onlyMajorVersionFive()
{
    for (int major : {4, 6, 10}) {
        MemoryTokenRegistry reg;
        reg.createKey(kMary);
        reg.log.clear();
        InstallTTS::InstallVoicesAtStartup(major, reg, windowsPaths());
        InstallTTS::RemoveVoicesAtShutdown(major, reg);
        QVERIFY2(reg.log.isEmpty(), qPrintable(QString::number(major)));
        QVERIFY(reg.hasKey(kMary));
    }
    MemoryTokenRegistry reg;
    InstallTTS::InstallVoicesAtStartup(5, reg, windowsPaths());
    QCOMPARE(reg.value(kMike, ""), QString("Microsoft Mike"));
    QCOMPARE(reg.value(kMary, ""), QString("Microsoft Mary"));
    InstallTTS::RemoveVoicesAtShutdown(5, reg);
    QVERIFY(!reg.hasKey(kMary));
    QVERIFY(!reg.hasKey(kMike));
}

void InstallTtsTest::systemDrive()
{
    QCOMPARE(InstallTTS::systemDriveOf("C:\\WINDOWS"), QString("C:"));
    QCOMPARE(InstallTTS::systemDriveOf("e:\\winnt"), QString("e:"));
    QCOMPARE(InstallTTS::systemDriveOf("\\\\server\\share"), QString());
    QCOMPARE(InstallTTS::systemDriveOf(""), QString());
    QCOMPARE(InstallTTS::systemDriveOf("1:\\x"), QString());
}

void InstallTtsTest::applicationFolderSeparator()
{
    MemoryTokenRegistry reg;
    InstallTTS::RegisterVoices(reg, {"/opt/vocarn/", ""});
    QCOMPARE(reg.value(kMary, "VoiceDef"), QString("/opt/vocarn/TTS/mary.sdf"));
    QCOMPARE(reg.value(kMike + "\\Lex", "DataFile"),
             QString("\\Program Files\\Common Files\\SpeechEngines\\Microsoft\\Lexicon\\1033\\LTTS1033.LXA"));
}

QTEST_APPLESS_MAIN(InstallTtsTest)
#include "tst_installtts.moc"
