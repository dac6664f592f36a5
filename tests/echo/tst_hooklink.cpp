#include <echo/KeyHookLink.h>

#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The link's steps against stand-ins for Key.so that log their calls.
class TestHookLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noLibrary();
    void missingHookOff();
    void linkMade();
    void noWindowStopsBeforeTheBlock();
    void unsafeFolderStopsTheLinkWithAReason_data();
    void unsafeFolderStopsTheLinkWithAReason();
    void squatterCannotStopTheLink();
    void stopTwice();

private:
    QStringList log() const;
    QString fakeFolder(const char *kind) const;
    std::optional<hookshared::Entry> activeEntry(const std::string &path = {}) const;
    void useRuntimeFolders(const QString &runtime, const QString &tmp);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_block;
};

void TestHookLink::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_block = m_dir->filePath("block").toStdString();
    qputenv("FAKE_HOOK_BLOCK", QByteArray::fromStdString(m_block));
    qputenv("FAKE_HOOK_LOG", QFile::encodeName(m_dir->filePath("log")));
}

void TestHookLink::cleanup()
{
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("TMPDIR");
}

QStringList TestHookLink::log() const
{
    QFile f(m_dir->filePath("log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString TestHookLink::fakeFolder(const char *kind) const
{
    return qEnvironmentVariable("ECHO_FAKE_DIR") + '/' + kind + '/';
}

std::optional<hookshared::Entry> TestHookLink::activeEntry(const std::string &path) const
{
    hookshared::Reader reader;
    if (!reader.open(path.empty() ? m_block : path))
        return std::nullopt;
    return reader.active();
}

// The block's folder from the environment, as the program finds it.
void TestHookLink::useRuntimeFolders(const QString &runtime, const QString &tmp)
{
    qunsetenv("FAKE_HOOK_BLOCK");
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("TMPDIR", QFile::encodeName(tmp));
}

void TestHookLink::noLibrary()
{
    KeyHookLink link;
    link.setBlockPath(m_block);
    link.start(m_dir->path() + '/', 0x1234);
    QVERIFY(!link.FKeyLib);
    QVERIFY(!link.FHookOn && !link.FHookOff);
    QCOMPARE(link.FHookMapping.fd(), -1);
    QVERIFY(!link.isLinked());
    QCOMPARE(link.failure(), QString());  // nothing to tell the user
    QVERIFY(!QFile::exists(QString::fromStdString(m_block)));
    link.stop();
    QVERIFY(log().isEmpty());
}

void TestHookLink::missingHookOff()
{
    KeyHookLink link;
    link.setBlockPath(m_block);
    link.start(fakeFolder("onlyon"), 0x1234);
    QVERIFY(link.FKeyLib);
    QVERIFY(link.FHookOn);
    QVERIFY(!link.FHookOff);
    QVERIFY(!QFile::exists(QString::fromStdString(m_block)));  // stopped before the block
    QVERIFY(!link.isLinked());
    QCOMPARE(link.failure(), QString());
    link.stop();
    QVERIFY(!link.FKeyLib);
    QVERIFY(log().isEmpty());  // HookOn never called
}

void TestHookLink::linkMade()
{
    KeyHookLink link;
    link.setBlockPath(m_block);
    link.start(fakeFolder("full"), 0x0040000Au);
    QVERIFY(link.isLinked());
    QCOMPARE(link.failure(), QString());
    QVERIFY(link.FHookView);
    QVERIFY(link.FHookMapping.fd() >= 0);
    QVERIFY(!link.cookie().isNull());
    // HookOn ran with this copy's entry, and its cookie, already in the block.
    QCOMPARE(log(), QStringList{"on 4194314"});
    QCOMPARE(activeEntry()->cookie, link.cookie());
    QCOMPARE(activeEntry()->pid, uint32_t(getpid()));

    link.stop();
    QCOMPARE(log(), (QStringList{"on 4194314", "off 0"}));
    QVERIFY(!link.FKeyLib && !link.FHookOn && !link.FHookOff && !link.FHookView);
    QCOMPARE(link.FHookMapping.fd(), -1);
    QVERIFY(link.cookie().isNull());
    QCOMPARE(activeEntry(), std::nullopt);  // this copy's entry is gone
}

void TestHookLink::noWindowStopsBeforeTheBlock()
{
    // Not on X: the library is loaded but has nobody to tell.
    KeyHookLink link;
    link.setBlockPath(m_block);
    link.start(fakeFolder("full"), 0);
    QVERIFY(link.FKeyLib && link.FHookOn && link.FHookOff);
    QVERIFY(!QFile::exists(QString::fromStdString(m_block)));
    QCOMPARE(link.failure(), QString());
    QVERIFY(log().isEmpty());
    link.stop();
    QCOMPARE(log(), QStringList{"off 0"});  // HookOff runs whenever it was found
}

void TestHookLink::unsafeFolderStopsTheLinkWithAReason_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("reason");
    QTest::newRow("writable by others") << 0777 << false << "other users can write to the folder";
    QTest::newRow("another user's") << 0700 << true << "belongs to another user";
}

void TestHookLink::unsafeFolderStopsTheLinkWithAReason()
{
    // No runtime folder, and the folder in /tmp that stands in for it was
    // made by somebody else first: no key echo, and the user is told why.
    QFETCH(int, mode);
    QFETCH(bool, foreign);
    QFETCH(QString, reason);
    if (foreign && geteuid() != 0)
        QSKIP("making a folder owned by another user needs root");
    const QString squatted = m_dir->filePath("tmp/vocarn-") + QString::number(geteuid());
    QVERIFY(QDir().mkpath(squatted));
    QCOMPARE(chmod(QFile::encodeName(squatted).constData(), mode_t(mode)), 0);
    if (foreign)
        QCOMPARE(chown(QFile::encodeName(squatted).constData(), 4242, gid_t(-1)), 0);
    useRuntimeFolders(QString(), m_dir->filePath("tmp"));

    KeyHookLink link;
    link.start(fakeFolder("full"), 0x1234);
    QVERIFY(!link.isLinked());
    QVERIFY2(link.failure().contains(reason), qPrintable(link.failure()));
    QVERIFY(link.failure().contains(squatted));
    QCOMPARE(link.FHookMapping.fd(), -1);
    QVERIFY(log().isEmpty());
    QVERIFY(QDir(squatted).isEmpty());
    link.stop();
    QCOMPARE(log(), QStringList{"off 0"});
}

void TestHookLink::squatterCannotStopTheLink()
{
    // Another user made blocks where the block used to be, /dev/shm/TestHook.<uid>,
    // and in our runtime folder's place in /tmp: neither is used, and the
    // link is made in the runtime folder.
    if (geteuid() != 0)
        QSKIP("making files owned by another user needs root");
    const std::string old = "/TestHook." + std::to_string(geteuid());
    shm_unlink(old.c_str());
    const int fd = shm_open(old.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, 4), 0);
    QCOMPARE(fchown(fd, 4242, gid_t(-1)), 0);
    close(fd);
    const QString squatted = m_dir->filePath("tmp/vocarn-") + QString::number(geteuid());
    QVERIFY(QDir().mkpath(squatted));
    QCOMPARE(chown(QFile::encodeName(squatted).constData(), 4242, gid_t(-1)), 0);
    const QString runtime = m_dir->filePath("run");
    QVERIFY(QDir().mkpath(runtime));
    QCOMPARE(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    useRuntimeFolders(runtime, m_dir->filePath("tmp"));

    KeyHookLink link;
    link.start(fakeFolder("full"), 0x1234);
    shm_unlink(old.c_str());
    QVERIFY(link.isLinked());
    QCOMPARE(link.failure(), QString());
    QCOMPARE(log(), QStringList{"on 4660"});
    const std::string block = runtime.toStdString() + '/' + hookshared::fileName();
    QCOMPARE(activeEntry(block)->window, 0x1234u);
}

void TestHookLink::stopTwice()
{
    KeyHookLink link;
    link.setBlockPath(m_block);
    link.start(fakeFolder("full"), 7);
    link.stop();
    link.stop();
    QCOMPARE(log(), (QStringList{"on 7", "off 0"}));
}

QTEST_APPLESS_MAIN(TestHookLink)
#include "tst_hooklink.moc"
