#include <common/AppFolder.h>

#include <QFile>
#include <QtTest>

// Built without the tests' VOCARN_APPDIR source: the environment must not
// move the application folder of the program.
class TestAppFolder : public QObject {
    Q_OBJECT
private slots:
    void environmentIsIgnored();
    void testSource();
    void shippedFilesDoNotNameTheVariable_data();
    void shippedFilesDoNotNameTheVariable();
};

void TestAppFolder::environmentIsIgnored()
{
    const QString executableFolder = QCoreApplication::applicationDirPath() + '/';
    qputenv("VOCARN_APPDIR", "/tmp/elsewhere");
    QCOMPARE(applicationFolder(), executableFolder);
    qunsetenv("VOCARN_APPDIR");
    QCOMPARE(applicationFolder(), executableFolder);
}

void TestAppFolder::testSource()
{
    QString answer = "/opt/folder";
    setApplicationFolderSource([&] { return answer; });
    QCOMPARE(applicationFolder(), QString("/opt/folder/"));
    answer = "/opt/other/";
    QCOMPARE(applicationFolder(), QString("/opt/other/"));
    answer.clear();
    QCOMPARE(applicationFolder(), QCoreApplication::applicationDirPath() + '/');
    setApplicationFolderSource(nullptr);
    QCOMPARE(applicationFolder(), QCoreApplication::applicationDirPath() + '/');
}

void TestAppFolder::shippedFilesDoNotNameTheVariable_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("vocarn") << qEnvironmentVariable("VOCARN_PROGRAM");
    QTest::newRow("Key.so") << qEnvironmentVariable("VOCARN_KEY_LIBRARY");
}

void TestAppFolder::shippedFilesDoNotNameTheVariable()
{
    // No code in them can ask for a variable whose name they do not hold.
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() > 1000);
    QVERIFY(!bytes.contains("VOCARN_APPDIR"));
}

QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_appfolder.moc"
