#include <pronunciation/PronunciationFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class PronunciationFileTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = PronunciationFile::pathIn(dir.path() + u'/');
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("pronunciation.json"));
        PronunciationRuleList rules;
        PronunciationRule a;
        a.pattern = QStringLiteral("St.");
        a.replacement = QStringLiteral("Street");
        PronunciationRule b;
        b.pattern = QStringLiteral("(\\d+)\\s*km");
        b.replacement = QStringLiteral("\\1 公里 \"x\"");
        b.wholeWord = false;
        b.matchCase = true;
        b.regex = true;
        b.voice = QStringLiteral("Chinese (Mandarin)");
        b.enabled = false;
        rules << a << b;
        QString error;
        QVERIFY(PronunciationFile::write(path, rules, &error));
        QCOMPARE(PronunciationFile::read(path, &error), std::optional(rules));
        // Written over in place, no temporary left behind.
        rules.removeFirst();
        QVERIFY(PronunciationFile::write(path, rules, &error));
        QCOMPARE(PronunciationFile::read(path, &error), std::optional(rules));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pronunciation.json")});
    }

    void missingKeysTakeDefaults()
    {
        QString error;
        const auto rules = PronunciationFile::fromJson(R"({"rules": [{"pattern": "St."}, {}]})", &error);
        QVERIFY2(rules, qPrintable(error));
        QCOMPARE(rules->size(), 2);
        PronunciationRule expected;
        expected.pattern = QStringLiteral("St.");
        QCOMPARE(rules->at(0), expected);
        QCOMPARE(rules->at(1), PronunciationRule());
        QCOMPARE(PronunciationFile::fromJson("{}", &error), std::optional(PronunciationRuleList()));
    }

    void missingFileIsNoRules()
    {
        QTemporaryDir dir;
        QString error;
        QCOMPARE(PronunciationFile::read(dir.filePath("none.json"), &error), std::optional(PronunciationRuleList()));
        QVERIFY(error.isEmpty());
    }

    // A file that cannot be understood gives one message naming it, no
    // rules, and is never written over, even when the rules change.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("why");
        QTest::newRow("not JSON") << QByteArray("{\"rules\": [") << "";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "not a JSON object";
        QTest::newRow("other version") << QByteArray(R"({"version": 2, "rules": []})") << "version";
        QTest::newRow("rules not a list") << QByteArray(R"({"rules": {}})") << "not a list";
        QTest::newRow("rule not an object") << QByteArray(R"({"rules": ["St."]})") << "rule 1";
        QTest::newRow("wrong type") << QByteArray(R"({"rules": [{}, {"regex": "yes"}]})") << "rule 2: \"regex\"";
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00{", 4) << "";
    }

    void badFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = PronunciationFile::pathIn(dir.path());
        writeAll(path, contents);

        PronunciationStore store(path);
        const QString message = store.load();
        QVERIFY(message.contains(QDir::toNativeSeparators(path)));
        QVERIFY2(message.contains(why), qPrintable(message));
        QVERIFY(store.rules().isEmpty());
        QVERIFY(store.fileIsLocked());

        PronunciationRule r;
        r.pattern = QStringLiteral("x");
        QVERIFY(!store.save({r}).isEmpty());
        QCOMPARE(store.rules().size(), 1);   // used for this run
        QCOMPARE(readAll(path), contents);
    }

    void unreadablePlaces()
    {
        QTemporaryDir dir;
        // A folder where the file should be.
        const QString folder = PronunciationFile::pathIn(dir.path());
        QVERIFY(QDir().mkpath(folder));
        PronunciationStore store(folder);
        QVERIFY(store.load().contains(QStringLiteral("not a file")));
        QString error;
        QVERIFY(!PronunciationFile::write(folder, {}, &error));
        QVERIFY(error.contains(QDir::toNativeSeparators(folder)));
    }

    void storeSavesWhatItRead()
    {
        QTemporaryDir dir;
        const QString path = PronunciationFile::pathIn(dir.filePath("new/folder/"));
        PronunciationStore store(path);
        QVERIFY(store.load().isEmpty());
        PronunciationRule r;
        r.pattern = QStringLiteral("Dr.");
        r.replacement = QStringLiteral("Doctor");
        QCOMPARE(store.save({r}), QString());
        PronunciationStore again(path);
        QVERIFY(again.load().isEmpty());
        QCOMPARE(again.rules(), PronunciationRuleList{r});
    }
};

QTEST_APPLESS_MAIN(PronunciationFileTest)
#include "tst_pronunciation_file.moc"
