// The INI reader/writer: case rules, replace in place, encodings, integer
// text, and atomic saving.
#include "FullDisk.h"
#include <settings/IniFile.h>
#include <common/VocarnError.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// Runs fn with the file size limit lowered, the way a full disk refuses a write.
} // namespace

class SettingsIniTest : public QObject {
    Q_OBJECT
private slots:
    void integerText_data();
    void integerText();
    void namesIgnoreCase();
    void writeReplacesInPlaceAndKeepsEverythingElse();
    void writeAddsSectionAndKeys();
    void readsAtMost2047Characters();
    void flagsAndDefaults();
    void encodings_data();
    void encodings();
    void keepsCrLfLineEnds();
    void valueCannotAddLines();
    void refusedWriteRaisesError();
    void unreadableFileIsNeverReplaced();
    void fullDiskLeavesOldFileWhole_data();
    void fullDiskLeavesOldFileWhole();
    void crashDuringWriteLeavesOldFileWhole();
    void unwritableFolderWhenNotRoot();
};

void SettingsIniTest::integerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "42" << true << 42;
    QTest::newRow("negative") << "-16777211" << true << -16777211;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("leading blanks") << "  \t12" << true << 12;
    QTest::newRow("blanks before sign") << "  -3" << true << -3;
    QTest::newRow("dollar hex") << "$FF000005" << true << -16777211;
    QTest::newRow("dollar lower hex") << "$ff" << true << 255;
    QTest::newRow("0x") << "0x1F" << true << 31;
    QTest::newRow("0X") << "0X1f" << true << 31;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    QTest::newRow("leading zeros") << "0007" << true << 7;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("int max") << "2147483647" << true << 2147483647;
    QTest::newRow("int min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("over int max") << "2147483648" << false << 0;
    QTest::newRow("under int min") << "-2147483649" << false << 0;
    QTest::newRow("hex over 32 bits") << "$100000000" << false << 0;
    QTest::newRow("very long") << "99999999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("dollar only") << "$" << false << 0;
    QTest::newRow("0x only") << "0x" << false << 0;
    QTest::newRow("trailing junk") << "12abc" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("hex digit in decimal") << "1F" << false << 0;
    QTest::newRow("double sign") << "--5" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("full-width digits") << QString::fromUtf8("\xEF\xBC\x91") << false << 0;
}

void SettingsIniTest::integerText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint32> parsed = parseIniInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);

    // Through the file: unparsable gives the default. The file trims the
    // value first, so a trailing blank does no harm there.
    IniFile ini = IniFile::fromBytes("[set]\nRate=" + text.toUtf8() + "\n");
    const int viaFile = text == QLatin1String("12 ") ? 12 : (valid ? value : -999);
    QCOMPARE(ini.readInteger("set", "Rate", -999), viaFile);
}

void SettingsIniTest::namesIgnoreCase()
{
    IniFile ini = IniFile::fromBytes("[SET]\n  speakKEY = Letter \n[other]\nSpeakkey=Digit\n");
    QCOMPARE(ini.readString("set", "Speakkey", "All"), QString("Letter"));
    QCOMPARE(ini.readString("Set", "SPEAKKEY", "All"), QString("Letter"));
    QCOMPARE(ini.readString("other", "speakkey", "All"), QString("Digit"));
    QCOMPARE(ini.readString("set", "Missing", "dflt"), QString("dflt"));
    // A key that is present but empty reads as empty, not as the default.
    ini.writeString("set", "Font", "");
    QCOMPARE(ini.readString("set", "Font", "x"), QString());
    // The first of two same-named keys counts, and is the one replaced.
    IniFile dup = IniFile::fromBytes("[set]\nRate=1\nrate=2\n");
    QCOMPARE(dup.readInteger("set", "Rate", 0), 1);
    dup.writeInteger("set", "RATE", 5);
    QCOMPARE(dup.toBytes(), QByteArray("[set]\nRate=5\nrate=2\n"));
}

void SettingsIniTest::writeReplacesInPlaceAndKeepsEverythingElse()
{
    const QByteArray original =
        "; my notes about vocarn\n"
        "stray line before sections\n"
        "[other]\n"
        "Speakkey=Digit\n"
        "\n"
        "[set]\n"
        "# a comment in the section\n"
        "Speakkey=All\n"
        "Rate = 3\n"
        "Custom=keep me\n"
        "\n"
        "[tail]\n"
        "x=1\n";
    IniFile ini = IniFile::fromBytes(original);
    ini.writeString("set", "SpeakKey", "None");  // other capitals: same entry
    ini.writeInteger("set", "rate", -4);
    ini.writeInteger("set", "Volume", 55);       // new: end of the section
    const QByteArray expected =
        "; my notes about vocarn\n"
        "stray line before sections\n"
        "[other]\n"
        "Speakkey=Digit\n"
        "\n"
        "[set]\n"
        "# a comment in the section\n"
        "Speakkey=None\n"
        "Rate=-4\n"
        "Custom=keep me\n"
        "Volume=55\n"
        "\n"
        "[tail]\n"
        "x=1\n";
    QCOMPARE(ini.toBytes(), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, original);
    IniFile onDisk(path);
    onDisk.writeString("set", "SpeakKey", "None");
    onDisk.writeInteger("set", "rate", -4);
    onDisk.writeInteger("set", "Volume", 55);
    onDisk.save();
    QCOMPARE(readAll(path), expected);
    QCOMPARE(IniFile(path).readString("set", "speakkey", ""), QString("None"));
}

void SettingsIniTest::writeAddsSectionAndKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    IniFile ini(path);  // no file yet
    QVERIFY(!ini.loadFailed());
    ini.writeInteger("set", "Rate", 2);
    ini.writeString("set", "Font", "\"Tahoma\", 8, [], [clWindowText]");
    ini.save();
    QCOMPARE(readAll(path), QByteArray("[set]\nRate=2\nFont=\"Tahoma\", 8, [], [clWindowText]\n"));

    IniFile other = IniFile::fromBytes("[a]\nk=v\n");
    other.writeBool("set", "ToolBar", false);
    QCOMPARE(other.toBytes(), QByteArray("[a]\nk=v\n\n[set]\nToolBar=0\n"));
}

void SettingsIniTest::readsAtMost2047Characters()
{
    const QString longValue(5000, QLatin1Char('a'));
    IniFile ini = IniFile::fromBytes(QByteArray());
    ini.writeString("set", "Font", longValue);
    QCOMPARE(ini.readString("set", "Font", ""), QString(2047, QLatin1Char('a')));
    // The whole value is stored; only the read is cut.
    QVERIFY(ini.toBytes().contains(longValue.toUtf8()));
    // A cut never leaves half of a surrogate pair.
    const QString emoji = QString(2046, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    ini.writeString("set", "Font", emoji);
    QCOMPARE(ini.readString("set", "Font", ""), QString(2046, QLatin1Char('b')));
}

void SettingsIniTest::flagsAndDefaults()
{
    IniFile ini = IniFile::fromBytes("[set]\nA=1\nB=0\nC=-2\nD=yes\nE=\nF=$10\n");
    QCOMPARE(ini.readBool("set", "A", false), true);
    QCOMPARE(ini.readBool("set", "B", true), false);
    QCOMPARE(ini.readBool("set", "C", false), true);
    QCOMPARE(ini.readBool("set", "D", true), true);    // unparsable: default
    QCOMPARE(ini.readBool("set", "D", false), false);
    QCOMPARE(ini.readBool("set", "E", true), true);    // empty: default
    QCOMPARE(ini.readBool("set", "F", false), true);
    QCOMPARE(ini.readBool("set", "Missing", true), true);
    ini.writeBool("set", "A", false);
    ini.writeBool("set", "B", true);
    QCOMPARE(ini.readString("set", "A", ""), QString("0"));
    QCOMPARE(ini.readString("set", "B", ""), QString("1"));
}

void SettingsIniTest::encodings_data()
{
    const QString text = QString::fromUtf8("[set]\r\nLanguageName=Fran\xC3\xA7" "ais \xE2\x82\xAC\r\nRate=-3\r\n");
    const QString expected = QString::fromUtf8("Fran\xC3\xA7" "ais \xE2\x82\xAC");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utf-8") << text.toUtf8() << expected;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << expected;
    QTest::newRow("utf-16 le bom") << utf16(text, false) << expected;
    QTest::newRow("utf-16 be bom") << utf16(text, true) << expected;
    // Not valid UTF-8: Windows-1252, where 0x80 is the euro sign.
    QTest::newRow("windows-1252") << QByteArray("[set]\nLanguageName=Fran\xE7" "ais \x80\nRate=-3\n") << expected;
}

void SettingsIniTest::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, bytes);
    IniFile ini(path);
    QCOMPARE(ini.readString("set", "LanguageName", ""), expected);
    QCOMPARE(ini.readInteger("set", "Rate", 0), -3);
    // Written back as UTF-8 without a byte-order mark, the value intact.
    ini.writeInteger("set", "Rate", 4);
    ini.save();
    const QByteArray saved = readAll(path);
    QVERIFY(!saved.startsWith("\xEF\xBB\xBF"));
    QVERIFY(saved.contains(expected.toUtf8()));
    QCOMPARE(IniFile(path).readString("set", "LanguageName", ""), expected);
    QCOMPARE(IniFile(path).readInteger("set", "Rate", 0), 4);
}

void SettingsIniTest::keepsCrLfLineEnds()
{
    IniFile ini = IniFile::fromBytes("[set]\r\nRate=1\r\n");
    ini.writeInteger("set", "Volume", 9);
    QCOMPARE(ini.toBytes(), QByteArray("[set]\r\nRate=1\r\nVolume=9\r\n"));
}

void SettingsIniTest::valueCannotAddLines()
{
    IniFile ini = IniFile::fromBytes("[set]\n");
    ini.writeString("set", "Font", "\"Evil\nEngine=7\", 8, [], [clRed]");
    QCOMPARE(ini.readInteger("set", "Engine", -1), -1);
    QCOMPARE(IniFile::fromBytes(ini.toBytes()).readInteger("set", "Engine", -1), -1);
}

void SettingsIniTest::refusedWriteRaisesError()
{
    QTemporaryDir dir;
    // The folder the file should go in is a plain file.
    const QString blocker = dir.filePath("notafolder");
    writeAll(blocker, "x");
    const QString path = blocker + "/set.ini";
    IniFile ini(path);
    ini.writeInteger("set", "Rate", 1);
    try {
        ini.save();
        QFAIL("save() did not raise");
    } catch (const VocarnError &e) {
        QCOMPARE(e.message(), QString("Unable to write to %1").arg(path));
    }
    QCOMPARE(readAll(blocker), QByteArray("x"));
}

void SettingsIniTest::unreadableFileIsNeverReplaced()
{
    // set.ini that is a folder: reads give defaults, a save is refused.
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(QDir().mkdir(path));
    IniFile ini(path);
    QVERIFY(ini.loadFailed());
    QCOMPARE(ini.readInteger("set", "Volume", 80), 80);
    ini.writeInteger("set", "Volume", 10);
    QVERIFY_THROWS_EXCEPTION(VocarnError, ini.save());
    QVERIFY(QFileInfo(path).isDir());
}

void SettingsIniTest::fullDiskLeavesOldFileWhole_data()
{
    // A few bytes sit in a write buffer until the final flush: the case
    // that once replaced set.ini by an empty file. A large value is
    // written straight through.
    QTest::addColumn<int>("valueLength");
    QTest::newRow("small file") << 3;
    QTest::newRow("large file") << 64 * 1024;
}

void SettingsIniTest::fullDiskLeavesOldFileWhole()
{
    QFETCH(int, valueLength);
    FullDisk disk;
    const QString path = disk.filePath("set.ini");
    const QByteArray old = "[set]\nRate=3\n; keep this comment\n";
    disk.put("set.ini", old);

    IniFile ini(path);
    ini.writeString("set", "Font", QString(valueLength, QLatin1Char('f')));
    QString message;
    disk.run([&] {
        try {
            ini.save();
        } catch (const VocarnError &e) {
            message = e.message();
        }
    });
    QCOMPARE(message, QString("Unable to write to %1").arg(path));
    QCOMPARE(readAll(path), old);
    // No temporary file is left behind by a refused write.
    QCOMPARE(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"set.ini"});
}

void SettingsIniTest::crashDuringWriteLeavesOldFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    const QByteArray old = "[set]\nRate=3\nVolume=70\n";
    writeAll(path, old);

    // The child is killed by the kernel (SIGXFSZ) in the middle of writing the
    // new contents, as a crash or a power cut would stop it.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        IniFile ini(path);
        ini.writeInteger("set", "Rate", 9);
        ini.writeString("set", "Font", QString(64 * 1024, QLatin1Char('f')));
        try {
            ini.save();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the child was not stopped mid-write");
    QCOMPARE(readAll(path), old);
    QCOMPARE(IniFile(path).readInteger("set", "Rate", 0), 3);

    // The next run saves over it as usual.
    IniFile next(path);
    next.writeInteger("set", "Rate", 5);
    next.save();
    QCOMPARE(IniFile(path).readInteger("set", "Rate", 0), 5);
    QCOMPARE(IniFile(path).readInteger("set", "Volume", 0), 70);
}

void SettingsIniTest::unwritableFolderWhenNotRoot()
{
    if (geteuid() == 0)
        QSKIP("permissions do not bind root");
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    writeAll(path, "[set]\nRate=1\n");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    IniFile ini(path);
    ini.writeInteger("set", "Rate", 2);
    QVERIFY_THROWS_EXCEPTION(VocarnError, ini.save());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(readAll(path), QByteArray("[set]\nRate=1\n"));
}

QTEST_APPLESS_MAIN(SettingsIniTest)
#include "tst_settings_ini.moc"
