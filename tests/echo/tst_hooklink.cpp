#include "KeyHookLink.h"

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
    void foreignBlockStopsTheLink();
    void stopTwice();

private:
    QStringList log() const;
    QString fakeFolder(const char *kind) const;
    bool blockExists() const;

    QTemporaryDir m_dir;
    std::string m_block;
};

void TestHookLink::init()
{
    QVERIFY(m_dir.isValid());
    m_block = "/TestHookLinkTest." + std::to_string(getpid());
    shm_unlink(m_block.c_str());
    qputenv("FAKE_HOOK_BLOCK", QByteArray::fromStdString(m_block));
    qputenv("FAKE_HOOK_LOG", QFile::encodeName(m_dir.filePath("log")));
    QFile::remove(m_dir.filePath("log"));
}

void TestHookLink::cleanup()
{
    shm_unlink(m_block.c_str());
}

QStringList TestHookLink::log() const
{
    QFile f(m_dir.filePath("log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString TestHookLink::fakeFolder(const char *kind) const
{
    return qEnvironmentVariable("ECHO_FAKE_DIR") + '/' + kind + '/';
}

bool TestHookLink::blockExists() const
{
    const int fd = shm_open(m_block.c_str(), O_RDONLY, 0);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

void TestHookLink::noLibrary()
{
    KeyHookLink link;
    link.setSharedName(m_block);
    link.StartKeyHook(m_dir.path() + '/', 0x1234);
    QVERIFY(!link.FKeyLib);
    QVERIFY(!link.FHookOn && !link.FHookOff);
    QCOMPARE(link.FHookMapping.fd(), -1);
    QVERIFY(!link.isLinked());
    QVERIFY(!blockExists());
    link.StopKeyHook();
    QVERIFY(log().isEmpty());
}

void TestHookLink::missingHookOff()
{
    KeyHookLink link;
    link.setSharedName(m_block);
    link.StartKeyHook(fakeFolder("onlyon"), 0x1234);
    QVERIFY(link.FKeyLib);
    QVERIFY(link.FHookOn);
    QVERIFY(!link.FHookOff);
    QVERIFY(!blockExists());  // stopped before the block
    QVERIFY(!link.isLinked());
    link.StopKeyHook();
    QVERIFY(!link.FKeyLib);
    QVERIFY(log().isEmpty());  // HookOn never called
}

void TestHookLink::linkMade()
{
    KeyHookLink link;
    link.setSharedName(m_block);
    link.StartKeyHook(fakeFolder("full"), 0x0040000Au);
    QVERIFY(link.isLinked());
    QVERIFY(link.FHookView);
    QVERIFY(link.FHookMapping.fd() >= 0);
    // HookOn ran with the window id already in the block.
    QCOMPARE(log(), QStringList{"on 4194314"});

    link.StopKeyHook();
    QCOMPARE(log(), (QStringList{"on 4194314", "off 0"}));
    QVERIFY(!link.FKeyLib && !link.FHookOn && !link.FHookOff && !link.FHookView);
    QCOMPARE(link.FHookMapping.fd(), -1);
    QVERIFY(!blockExists());
}

void TestHookLink::noWindowStopsBeforeTheBlock()
{
    // Not on X: the library is loaded but has nobody to tell.
    KeyHookLink link;
    link.setSharedName(m_block);
    link.StartKeyHook(fakeFolder("full"), 0);
    QVERIFY(link.FKeyLib && link.FHookOn && link.FHookOff);
    QVERIFY(!blockExists());
    QVERIFY(log().isEmpty());
    link.StopKeyHook();
    QCOMPARE(log(), QStringList{"off 0"});  // HookOff runs whenever it was found
}

void TestHookLink::foreignBlockStopsTheLink()
{
    if (geteuid() != 0)
        QSKIP("making a block owned by another user needs root");
    const int fd = shm_open(m_block.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, 4), 0);
    QCOMPARE(fchown(fd, 4242, gid_t(-1)), 0);
    close(fd);

    KeyHookLink link;
    link.setSharedName(m_block);
    link.StartKeyHook(fakeFolder("full"), 0x1234);
    QVERIFY(!link.isLinked());
    QCOMPARE(link.FHookMapping.fd(), -1);
    QVERIFY(log().isEmpty());
    link.StopKeyHook();
    QCOMPARE(log(), QStringList{"off 0"});
    QVERIFY(blockExists());  // not ours to remove
}

void TestHookLink::stopTwice()
{
    KeyHookLink link;
    link.setSharedName(m_block);
    link.StartKeyHook(fakeFolder("full"), 7);
    link.StopKeyHook();
    link.StopKeyHook();
    QCOMPARE(log(), (QStringList{"on 7", "off 0"}));
}

QTEST_APPLESS_MAIN(TestHookLink)
#include "tst_hooklink.moc"
