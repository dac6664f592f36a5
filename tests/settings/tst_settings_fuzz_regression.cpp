// Replays every saved input that once broke, or is meant to stress, the INI
// reader and StringToFont: nothing may crash, and the readers' promises hold.
#include <settings/IniFile.h>
#include <settings/xFonts.h>

#include <QDir>
#include <QFont>
#include <QtTest>

class SettingsFuzzRegressionTest : public QObject {
    Q_OBJECT
private slots:
    void iniInputs_data();
    void iniInputs();
    void fontInputs_data();
    void fontInputs();

private:
    static void addFiles(const QString &prefix);
};

void SettingsFuzzRegressionTest::addFiles(const QString &prefix)
{
    QTest::addColumn<QString>("file");
    const QDir dir(qEnvironmentVariable("VOCARN_SETTINGS_CORPUS"));
    const QStringList names = dir.entryList({prefix + "*"}, QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable("no inputs in " + dir.path()));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void SettingsFuzzRegressionTest::iniInputs_data() { addFiles("ini-"); }

void SettingsFuzzRegressionTest::iniInputs()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    IniFile ini = IniFile::fromBytes(f.readAll());
    for (const char *key : {"Engine", "Speakkey", "Font", "Color", "Rate"}) {
        QVERIFY(ini.readString("set", key, "").size() <= IniFile::MaxValueLength);
        ini.readInteger("set", key, 0);
    }
    // A write always reads back, and survives a save-and-load.
    ini.writeString("set", "Font", "\"X\", 8, [], [clRed]");
    ini.writeInteger("set", "Rate", -5);
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    QCOMPARE(again.readString("set", "Font", ""), QString("\"X\", 8, [], [clRed]"));
    QCOMPARE(again.readInteger("set", "Rate", 0), -5);
}

void SettingsFuzzRegressionTest::fontInputs_data() { addFiles("font-"); }

void SettingsFuzzRegressionTest::fontInputs()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QFont font("OldFace");
    font.setPointSize(10);
    quint32 color = 0;
    StringToFont(text, font, color);
    QVERIFY(font.pointSize() >= 1 && font.pointSize() <= 1638);
    QVERIFY(!font.family().isEmpty());
    // Whatever came out writes a text that reads back the same.
    QFont back("Other");
    quint32 backColor = 1;
    StringToFont(FontToString(font, color), back, backColor);
    QCOMPARE(FontToString(back, backColor), FontToString(font, color));
}

QTEST_MAIN(SettingsFuzzRegressionTest)
#include "tst_settings_fuzz_regression.moc"
