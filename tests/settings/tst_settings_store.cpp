// set.ini keys at start-up and shut-down, the stored vocabulary, and the
// data folder.
#include <settings/GetPath.h>
#include <settings/IniFile.h>
#include <settings/Settings.h>
#include <common/VocarnError.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Sets an environment variable for one scope.
class EnvGuard {
public:
    EnvGuard(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvGuard() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

Q_DECLARE_METATYPE(std::optional<EchoMode>)

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunDefaultsAndTheirWriteAtExit();
    void everyKeyRoundTrips();
    void keyEchoVocabularyIsExact_data();
    void keyEchoVocabularyIsExact();
    void yesNoIsExact();
    void writtenSpellingsReplaceReadSpellings();
    void colourAsDecimalOrHexReadsAlike();
    void malformedValuesGiveDefaults();
    void noVoiceSelectedLeavesEngine();
    void refusedShutdownWrite();
    void dataFolderIsMadeUnderXdgConfigHome();
    void dataFolderFollowsEnvironmentEachCall();
    void dataFolderBlockedByFile();
    void leftoverTemporariesGoAtNextStart();
    void unreadableSettingsFiles_data();
    void unreadableSettingsFiles();
};

void SettingsStoreTest::firstRunDefaultsAndTheirWriteAtExit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    const StoredSettings s = readStartupSettings(path, "English");
    QCOMPARE(s.engine, -1);
    QCOMPARE(s.keyEchoMode, std::optional<EchoMode>(EchoMode::All));
    QCOMPARE(s.showKeyWord, std::optional<bool>(false));
    QCOMPARE(s.showClipBrdText, std::optional<bool>(false));
    QCOMPARE(s.speakClipBrd, std::optional<bool>(true));
    QCOMPARE(parseYesNo(s.highlightWords), std::optional<bool>(true));
    QCOMPARE(s.rate, 0);
    QCOMPARE(s.volume, 80);
    QCOMPARE(s.languageName, QString("English"));
    QCOMPARE(s.font, QString());
    QCOMPARE(s.wordWrap, 1);
    QVERIFY(s.toolBar && s.addressBar && s.progressBar && s.propertyBar);
    QCOMPARE(s.color, 0xFF000005u);
    QVERIFY(!QFile::exists(path));  // reading creates nothing

    // Controls as start-up left them, then exit with no voice selected.
    ShutdownValues v;
    v.keyEchoMode = EchoMode::All;
    v.fontText = "\"Tahoma\", 8, [], [clWindowText]";
    writeShutdownSettings(path, v);
    QCOMPARE(readAll(path), QByteArray("[set]\n"
                                       "Rate=0\n"
                                       "Volume=80\n"
                                       "Font=\"Tahoma\", 8, [], [clWindowText]\n"
                                       "Color=-16777211\n"
                                       "WordWrap=1\n"
                                       "ToolBar=1\n"
                                       "AddressBar=1\n"
                                       "ProgressBar=1\n"
                                       "PropertyBar=1\n"
                                       "SpeakKey=All\n"
                                       "ShowKeyWord=No\n"
                                       "SpeakClipBrd=Yes\n"
                                       "ShowClipBrdText=No\n"
                                       "HighlightWords=Yes\n"));
}

void SettingsStoreTest::everyKeyRoundTrips()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    ShutdownValues v;
    v.rate = -7;
    v.volume = 33;
    v.fontText = "\"DejaVu Sans\", 14, [Bold|Italic], [clNavy]";
    v.colorValue = 0x00F0FBFF;
    v.wordWrap = false;
    v.toolBar = false;
    v.addressBar = true;
    v.progressBar = false;
    v.propertyBar = false;
    v.keyEchoMode = EchoMode::LetterDigit;
    v.showKeyWord = true;
    v.speakClipBrd = false;
    v.showClipBrdText = true;
    v.engine = 3;
    v.highlightWords = false;
    writeShutdownSettings(path, v);

    const StoredSettings s = readStartupSettings(path, "English");
    QCOMPARE(s.rate, -7);
    QCOMPARE(s.volume, 33);
    QCOMPARE(s.font, v.fontText);
    QCOMPARE(s.color, 0x00F0FBFFu);
    QCOMPARE(s.wordWrap, 0);
    QVERIFY(!s.wordWrapOn());
    QCOMPARE(s.toolBar, false);
    QCOMPARE(s.addressBar, true);
    QCOMPARE(s.progressBar, false);
    QCOMPARE(s.propertyBar, false);
    QCOMPARE(s.keyEchoMode, std::optional<EchoMode>(EchoMode::LetterDigit));
    QCOMPARE(s.showKeyWord, std::optional<bool>(true));
    QCOMPARE(s.speakClipBrd, std::optional<bool>(false));
    QCOMPARE(s.showClipBrdText, std::optional<bool>(true));
    QCOMPARE(s.engine, 3);
    QCOMPARE(parseYesNo(s.highlightWords), std::optional<bool>(false));
    QCOMPARE(s.languageName, QString("English"));  // never written

    // Every key echo mode, "None" included, comes back.
    for (EchoMode mode : {EchoMode::All, EchoMode::Letter, EchoMode::Digit, EchoMode::None}) {
        ShutdownValues m;
        m.keyEchoMode = mode;
        writeShutdownSettings(path, m);
        QCOMPARE(readStartupSettings(path, "").keyEchoMode, std::optional<EchoMode>(mode));
    }
}

void SettingsStoreTest::keyEchoVocabularyIsExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<EchoMode>>("mode");
    QTest::newRow("All") << "All" << std::optional<EchoMode>(EchoMode::All);
    QTest::newRow("LetterDigit") << "LetterDigit" << std::optional<EchoMode>(EchoMode::LetterDigit);
    QTest::newRow("Letter") << "Letter" << std::optional<EchoMode>(EchoMode::Letter);
    QTest::newRow("Digit") << "Digit" << std::optional<EchoMode>(EchoMode::Digit);
    QTest::newRow("None") << "None" << std::optional<EchoMode>(EchoMode::None);
    for (const char *other : {"all", "ALL", "letterdigit", "", "Everything"})
        QTest::newRow(*other ? other : "empty") << other << std::optional<EchoMode>();
}

void SettingsStoreTest::keyEchoVocabularyIsExact()
{
    QFETCH(QString, text);
    QFETCH(std::optional<EchoMode>, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, "[set]\nspeakkey=" + text.toUtf8() + "\n");
    QCOMPARE(readStartupSettings(path, "").keyEchoMode, mode);
    if (mode)
        QCOMPARE(echoModeText(*mode), text);
}

void SettingsStoreTest::yesNoIsExact()
{
    QCOMPARE(parseYesNo("Yes"), std::optional<bool>(true));
    QCOMPARE(parseYesNo("No"), std::optional<bool>(false));
    for (const char *other : {"yes", "NO", "1", "", "Yes ", "true"})
        QCOMPARE(parseYesNo(other), std::optional<bool>());
    QCOMPARE(yesNoText(true), QString("Yes"));
    QCOMPARE(yesNoText(false), QString("No"));
}

void SettingsStoreTest::writtenSpellingsReplaceReadSpellings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, "[Set]\nSpeakkey=Letter\nShowkeyWord=Yes\nLanguageName=Deutsch\n[mine]\nSpeakKey=x\n");
    ShutdownValues v;
    v.keyEchoMode = EchoMode::Digit;
    writeShutdownSettings(path, v);
    const IniFile ini(path);
    QCOMPARE(ini.readString("set", "Speakkey", ""), QString("Digit"));
    QCOMPARE(ini.readString("set", "ShowkeyWord", ""), QString("No"));
    const QByteArray bytes = readAll(path);
    QCOMPARE(bytes.count("peak"), 3);  // Speakkey, SpeakClipBrd in [Set]; SpeakKey in [mine]
    QVERIFY(bytes.contains("LanguageName=Deutsch\n"));
    QVERIFY(bytes.contains("[mine]\nSpeakKey=x\n"));
    QCOMPARE(readStartupSettings(path, "English").languageName, QString("Deutsch"));
}

void SettingsStoreTest::colourAsDecimalOrHexReadsAlike()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, "[set]\nColor=-16777211\n");
    const quint32 decimal = readStartupSettings(path, "").color;
    writeAll(path, "[set]\nColor=$FF000005\n");
    const quint32 hex = readStartupSettings(path, "").color;
    QCOMPARE(decimal, 0xFF000005u);
    QCOMPARE(hex, decimal);
    // And it goes back out as the signed decimal.
    ShutdownValues v;
    v.colorValue = hex;
    writeShutdownSettings(path, v);
    QVERIFY(readAll(path).contains("Color=-16777211\n"));
}

void SettingsStoreTest::malformedValuesGiveDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, "[set]\nEngine=two\nRate=\nVolume=1e3\nWordWrap=yes\nToolBar=maybe\n"
                   "AddressBar=0\nColor=clRed\nSpeakkey=\nShowkeyWord=\n\x01\xFF\xFE=\n[\n=\n");
    const StoredSettings s = readStartupSettings(path, "English");
    QCOMPARE(s.engine, -1);
    QCOMPARE(s.rate, 0);
    QCOMPARE(s.volume, 80);
    QCOMPARE(s.wordWrap, 1);
    QCOMPARE(s.toolBar, true);
    QCOMPARE(s.addressBar, false);
    QCOMPARE(s.color, 0xFF000005u);  // colour names are for font text only
    QCOMPARE(s.keyEchoMode, std::optional<EchoMode>());
    QCOMPARE(s.showKeyWord, std::optional<bool>());
}

void SettingsStoreTest::noVoiceSelectedLeavesEngine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, "[set]\nEngine=4\n");
    writeShutdownSettings(path, ShutdownValues{});
    QCOMPARE(readStartupSettings(path, "").engine, 4);

    ShutdownValues v;
    v.engine = 0;
    writeShutdownSettings(path, v);
    QCOMPARE(readStartupSettings(path, "").engine, 0);

    // No file and no voice: the file gets no Engine key at all.
    const QString fresh = dir.filePath("fresh.ini");
    writeShutdownSettings(fresh, ShutdownValues{});
    QVERIFY(!IniFile(fresh).hasKey("set", "Engine"));
}

void SettingsStoreTest::refusedShutdownWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(QDir().mkdir(path));  // something that is no file stands there
    QCOMPARE(readStartupSettings(path, "English").volume, 80);
    try {
        writeShutdownSettings(path, ShutdownValues{});
        QFAIL("no error raised");
    } catch (const VocarnError &e) {
        QCOMPARE(e.message(), "Unable to write to " + path);
    }
}

void SettingsStoreTest::dataFolderIsMadeUnderXdgConfigHome()
{
    QTemporaryDir dir;
    const QString config = dir.filePath("deep/config");  // the parent is missing too
    EnvGuard env("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString folder = DataFolder();
    QCOMPARE(folder, config + "/vocarn/");  // no application object: "vocarn"
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(DataFolder(), folder);  // existing folder: same answer
    QCOMPARE(settingsFilePath(), folder + "set.ini");

    // A relative XDG_CONFIG_HOME is ignored for ~/.config.
    EnvGuard home("HOME", QFile::encodeName(dir.filePath("home")));
    EnvGuard relative("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(DataFolder(), dir.filePath("home/.config/vocarn/"));
}

void SettingsStoreTest::dataFolderFollowsEnvironmentEachCall()
{
    QTemporaryDir a, b;
    {
        EnvGuard env("XDG_CONFIG_HOME", QFile::encodeName(a.path()));
        QCOMPARE(DataFolder(), a.path() + "/vocarn/");
    }
    EnvGuard env("XDG_CONFIG_HOME", QFile::encodeName(b.path()));
    QCOMPARE(DataFolder(), b.path() + "/vocarn/");
    // Removed between two calls: made again.
    QVERIFY(QDir(b.path() + "/vocarn").removeRecursively());
    QCOMPARE(DataFolder(), b.path() + "/vocarn/");
    QVERIFY(QFileInfo(b.path() + "/vocarn").isDir());
}

void SettingsStoreTest::dataFolderBlockedByFile()
{
    QTemporaryDir dir;
    writeAll(dir.filePath("vocarn"), "not a folder");
    EnvGuard env("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    try {
        DataFolder();
        QFAIL("no error raised");
    } catch (const VocarnIoError &e) {
        QVERIFY2(e.message().contains(dir.filePath("vocarn")), qPrintable(e.message()));
        QVERIFY2(e.message().contains("in the way"), qPrintable(e.message()));
    }
    QCOMPARE(readAll(dir.filePath("vocarn")), QByteArray("not a folder"));

    // The config folder itself being a file is reported too.
    EnvGuard blocked("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("vocarn")));
    QVERIFY_THROWS_EXCEPTION(VocarnIoError, DataFolder());
}

void SettingsStoreTest::leftoverTemporariesGoAtNextStart()
{
    // What a kill in the middle of writing set.ini or files.ini leaves:
    // the temporaries go, everything else in the folder stays.
    QTemporaryDir dir;
    const QStringList stale{"set.ini.a1B2c3", "files.ini.XyZ789"};
    const QStringList kept{"set.ini", "files.ini", "set.ini.bak", "set.ini.a1B2c3d4", "notes.txt.a1B2c3",
                           "set.ini.young1"};
    for (const QString &name : stale + kept) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        if (name != QLatin1String("set.ini.young1")) {
            // Written a minute ago.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
    }
    QVERIFY(QDir(dir.path()).mkdir("files.ini.folder"));
    removeLeftoverTemporaries(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList expected = kept;
    expected << "files.ini.folder";
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void SettingsStoreTest::unreadableSettingsFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("folder") << "folder";
}

void SettingsStoreTest::unreadableSettingsFiles()
{
    // Start-up never blocks on or reads a special file named set.ini: the
    // defaults, and the file is never replaced.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link("/dev/zero", path));
    else
        QVERIFY(QDir().mkdir(path));
    const StoredSettings s = readStartupSettings(path, "English");
    QCOMPARE(s.volume, 80);
    QCOMPARE(s.keyEchoMode, std::optional<EchoMode>(EchoMode::All));
    ShutdownValues v;
    QVERIFY_THROWS_EXCEPTION(VocarnError, writeShutdownSettings(path, v));
    const QFileInfo after(path);
    QVERIFY(!after.isFile() || after.isSymLink());
}

QTEST_APPLESS_MAIN(SettingsStoreTest)
#include "tst_settings_store.moc"
