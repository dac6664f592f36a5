#include "HookShared.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kStranger = 4242;

// A block made by hand, as another program or user might leave it.
void makeBlock(const std::string &name, mode_t mode, off_t size, uid_t owner)
{
    shm_unlink(name.c_str());
    const int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, size), 0);
    QCOMPARE(fchmod(fd, mode), 0);
    if (owner != geteuid())
        QCOMPARE(fchown(fd, owner, static_cast<gid_t>(-1)), 0);
    const uint32_t marker = 0xDEADBEEF;
    if (size >= 4)
        QCOMPARE(pwrite(fd, &marker, 4, 0), ssize_t(4));
    close(fd);
}

struct stat statOf(const std::string &name)
{
    struct stat st {};
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd >= 0) {
        fstat(fd, &st);
        close(fd);
    }
    return st;
}

bool exists(const std::string &name)
{
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

} // namespace

class TestSharedMemory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nameIsPerUser();
    void acceptance_data();
    void acceptance();
    void createWriteRead();
    void createIgnoresUmask();
    void ownStaleBlockIsReplaced();
    void foreignBlockIsRefused();
    void readerRefusesUnsafeBlocks_data();
    void readerRefusesUnsafeBlocks();
    void releaseLeavesAReplacement();

private:
    std::string m_name;
};

void TestSharedMemory::init()
{
    m_name = "/TestHookTest." + std::to_string(getpid());
    shm_unlink(m_name.c_str());
}

void TestSharedMemory::cleanup()
{
    shm_unlink(m_name.c_str());
}

void TestSharedMemory::nameIsPerUser()
{
    QCOMPARE(QString::fromStdString(hookshared::name(1000)), QString("/TestHook.1000"));
    QCOMPARE(QString::fromStdString(hookshared::name(0)), QString("/TestHook.0"));
}

void TestSharedMemory::acceptance_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("owner");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0600, 4 bytes, ours") << int(S_IFREG | 0600) << 4 << 1000 << true;
    QTest::newRow("0400 is fine") << int(S_IFREG | 0400) << 4 << 1000 << true;
    QTest::newRow("group read") << int(S_IFREG | 0640) << 4 << 1000 << false;
    QTest::newRow("others read") << int(S_IFREG | 0604) << 4 << 1000 << false;
    QTest::newRow("group write") << int(S_IFREG | 0620) << 4 << 1000 << false;
    QTest::newRow("others write") << int(S_IFREG | 0602) << 4 << 1000 << false;
    QTest::newRow("too small") << int(S_IFREG | 0600) << 0 << 1000 << false;
    QTest::newRow("too large") << int(S_IFREG | 0600) << 8 << 1000 << false;
    QTest::newRow("someone else's") << int(S_IFREG | 0600) << 4 << 1001 << false;
    QTest::newRow("not a regular object") << int(S_IFDIR | 0600) << 4 << 1000 << false;
}

void TestSharedMemory::acceptance()
{
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(int, owner);
    QFETCH(bool, accepted);
    struct stat st {};
    st.st_mode = mode;
    st.st_size = size;
    st.st_uid = owner;
    QCOMPARE(hookshared::acceptable(st, 1000), accepted);
}

void TestSharedMemory::createWriteRead()
{
    hookshared::Writer writer;
    QVERIFY(writer.create(m_name));
    QVERIFY(writer.map());
    writer.write(0x04A0002Fu);

    const struct stat st = statOf(m_name);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_size, off_t(4));
    QCOMPARE(st.st_uid, geteuid());

    // Little-endian in the block, whatever the machine.
    const int fd = shm_open(m_name.c_str(), O_RDONLY, 0);
    unsigned char bytes[4] = {};
    QCOMPARE(pread(fd, bytes, 4, 0), ssize_t(4));
    close(fd);
    QCOMPARE(bytes[0], 0x2F);
    QCOMPARE(bytes[1], 0x00);
    QCOMPARE(bytes[2], 0xA0);
    QCOMPARE(bytes[3], 0x04);

    hookshared::Reader reader;
    QVERIFY(reader.open(m_name));
    QCOMPARE(reader.windowId(), 0x04A0002Fu);
    writer.write(0x123u);  // read afresh each time
    QCOMPARE(reader.windowId(), 0x123u);

    writer.release();
    QVERIFY(!exists(m_name));
    QCOMPARE(reader.windowId(), 0x123u);  // a mapped reader keeps working
}

void TestSharedMemory::createIgnoresUmask()
{
    const mode_t old = umask(0377);
    hookshared::Writer writer;
    const bool created = writer.create(m_name);
    umask(old);
    QVERIFY(created);
    QCOMPARE(statOf(m_name).st_mode & 07777, mode_t(0600));
}

void TestSharedMemory::ownStaleBlockIsReplaced()
{
    makeBlock(m_name, 0644, 100, geteuid());
    const ino_t stale = statOf(m_name).st_ino;
    hookshared::Writer writer;
    QVERIFY(writer.create(m_name));
    const struct stat st = statOf(m_name);
    QVERIFY(st.st_ino != stale);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_size, off_t(4));
    hookshared::Reader reader;
    QVERIFY(reader.open(m_name));
    QCOMPARE(reader.windowId(), 0u);  // nothing of the old content
}

void TestSharedMemory::foreignBlockIsRefused()
{
    if (geteuid() != 0)
        QSKIP("making a block owned by another user needs root");
    makeBlock(m_name, 0600, 4, kStranger);
    hookshared::Writer writer;
    QVERIFY(!writer.create(m_name));
    QCOMPARE(writer.fd(), -1);
    const struct stat st = statOf(m_name);
    QCOMPARE(st.st_uid, kStranger);  // left alone
    QCOMPARE(st.st_size, off_t(4));
}

void TestSharedMemory::readerRefusesUnsafeBlocks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("group readable") << 0640 << 4 << false;
    QTest::newRow("world readable") << 0644 << 4 << false;
    QTest::newRow("world writable") << 0602 << 4 << false;
    QTest::newRow("wrong size") << 0600 << 8 << false;
    QTest::newRow("empty") << 0600 << 0 << false;
    QTest::newRow("another user's") << 0600 << 4 << true;
}

void TestSharedMemory::readerRefusesUnsafeBlocks()
{
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(bool, foreign);
    if (foreign && geteuid() != 0)
        QSKIP("making a block owned by another user needs root");
    makeBlock(m_name, mode, size, foreign ? kStranger : geteuid());
    hookshared::Reader reader;
    QVERIFY(!reader.open(m_name));
    QVERIFY(!reader.isOpen());
    QCOMPARE(reader.windowId(), 0u);
}

void TestSharedMemory::releaseLeavesAReplacement()
{
    // A second copy of the program replaced this copy's block: closing the
    // first copy must not remove the second one's.
    hookshared::Writer first;
    QVERIFY(first.create(m_name));
    hookshared::Writer second;
    QVERIFY(second.create(m_name));
    first.release();
    QVERIFY(exists(m_name));
    second.release();
    QVERIFY(!exists(m_name));
}

QTEST_APPLESS_MAIN(TestSharedMemory)
#include "tst_sharedmemory.moc"
