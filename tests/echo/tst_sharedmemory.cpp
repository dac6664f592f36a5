#include <echo/keyhook/HookShared.h>

#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kStranger = 4242;

struct stat statOf(const std::string &path)
{
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

// A file made by hand, as another program or user might leave it.
void makeFile(const std::string &path, mode_t mode, off_t size, uid_t owner)
{
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, size), 0);
    QCOMPARE(fchmod(fd, mode), 0);
    if (owner != geteuid())
        QCOMPARE(fchown(fd, owner, gid_t(-1)), 0);
    close(fd);
}

uint32_t deadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return uint32_t(child);
}

hookshared::Cookie cookieOf(uint32_t a)
{
    return hookshared::Cookie{{a, a + 1, a + 2}};
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestSharedMemory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void folderChoice_data();
    void folderChoice();
    void fileNamePerDisplay_data();
    void fileNamePerDisplay();
    void acceptance_data();
    void acceptance();
    void createEnterRead();
    void createIgnoresUmask();
    void unfitBlockIsReplaced_data();
    void unfitBlockIsReplaced();
    void readerRefusesUnsafeBlocks_data();
    void readerRefusesUnsafeBlocks();
    void activeEntry_data();
    void activeEntry();
    void lastEnteredGetsTheKeys();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_block;
};

void TestSharedMemory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_block = m_dir->filePath("block").toStdString();
}

void TestSharedMemory::folderChoice_data()
{
    // runtime: how $XDG_RUNTIME_DIR is set up; fallback: how
    // $TMPDIR/vocarn-<uid> is found. expected: "runtime", "fallback" (made
    // 0700), or the start of the reason when neither may be used.
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    QTest::newRow("private runtime folder") << "0700" << "missing" << "runtime";
    QTest::newRow("runtime folder 0755 is fine") << "0755" << "missing" << "runtime";
    QTest::newRow("runtime folder unset") << "unset" << "missing" << "fallback";
    QTest::newRow("runtime folder relative") << "relative" << "missing" << "fallback";
    QTest::newRow("runtime folder missing") << "missing" << "missing" << "fallback";
    QTest::newRow("runtime folder writable by all") << "0777" << "missing" << "fallback";
    QTest::newRow("runtime folder group-writable") << "0770" << "0700" << "fallback";
    QTest::newRow("runtime folder another user's") << "stranger" << "missing" << "fallback";
    QTest::newRow("fallback another user's") << "unset" << "stranger" << "the folder";
    QTest::newRow("fallback writable by all") << "unset" << "0777" << "other users can write";
    QTest::newRow("fallback a link") << "unset" << "link" << "is not a folder";
    QTest::newRow("fallback a file") << "unset" << "file" << "is not a folder";
}

void TestSharedMemory::folderChoice()
{
    QFETCH(QString, runtime);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    if ((runtime == "stranger" || fallback == "stranger") && geteuid() != 0)
        QSKIP("making a folder owned by another user needs root");

    const QString runtimeDir = m_dir->filePath("run");
    const QString tmpDir = m_dir->filePath("tmp");
    QVERIFY(QDir().mkpath(tmpDir));
    const QString fallbackDir = tmpDir + "/vocarn-" + QString::number(geteuid());
    auto makeFolder = [](const QString &dir, const QString &how) {
        const QByteArray d = QFile::encodeName(dir);
        if (how == "missing" || how == "unset" || how == "relative")
            return;
        if (how == "file") {
            makeFile(d.toStdString(), 0600, 0, geteuid());
            return;
        }
        if (how == "link") {
            QVERIFY(QDir().mkpath(dir + ".target"));
            QCOMPARE(symlink(QFile::encodeName(dir + ".target").constData(), d.constData()), 0);
            return;
        }
        QVERIFY(QDir().mkpath(dir));
        QCOMPARE(chmod(d.constData(), how == "stranger" ? 0700 : mode_t(how.toUInt(nullptr, 8))), 0);
        if (how == "stranger")
            QCOMPARE(chown(d.constData(), kStranger, gid_t(-1)), 0);
    };
    makeFolder(runtimeDir, runtime);
    makeFolder(fallbackDir, fallback);

    const QByteArray runtimeValue = runtime == "unset" ? QByteArray() : runtime == "relative" ? QByteArray("run")
                                                                                                 : QFile::encodeName(runtimeDir);
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtimeValue);
    ScopedEnv tmp("TMPDIR", QFile::encodeName(tmpDir));
    std::string error;
    const QString got = QString::fromStdString(hookshared::folder(true, &error));
    if (expected == "runtime") {
        QCOMPARE(got, runtimeDir);
    } else if (expected == "fallback") {
        QCOMPARE(got, fallbackDir);
        const struct stat st = statOf(fallbackDir.toStdString());
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(st.st_uid, geteuid());
    } else {
        QCOMPARE(got, QString());
        QVERIFY2(QString::fromStdString(error).contains(expected), error.c_str());
        QVERIFY2(QString::fromStdString(error).contains(fallbackDir), error.c_str());
        QCOMPARE(QString::fromStdString(hookshared::path(true)), QString());
    }
}

void TestSharedMemory::fileNamePerDisplay_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("name");
    QTest::newRow(":0") << QByteArray(":0") << "vocarn-TestHook.:0";
    QTest::newRow("screen left out") << QByteArray(":0.1") << "vocarn-TestHook.:0";
    QTest::newRow("unix: left out") << QByteArray("unix:12.0") << "vocarn-TestHook.:12";
    QTest::newRow("host") << QByteArray("host.example:3") << "vocarn-TestHook.host_example:3";
    QTest::newRow("no slash gets through") << QByteArray("../../x:1") << "vocarn-TestHook.______x:1";
    QTest::newRow("unset") << QByteArray() << "vocarn-TestHook";
}

void TestSharedMemory::fileNamePerDisplay()
{
    QFETCH(QByteArray, display);
    QFETCH(QString, name);
    ScopedEnv env("DISPLAY", display);
    QCOMPARE(QString::fromStdString(hookshared::fileName()), name);
}

void TestSharedMemory::acceptance_data()
{
    QTest::addColumn<bool>("folder");  // privateFolder() or acceptable()
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("owner");
    QTest::addColumn<bool>("accepted");
    const int size = int(hookshared::kSize);
    QTest::newRow("block 0600, ours") << false << int(S_IFREG | 0600) << size << 1000 << true;
    QTest::newRow("block 0400 is fine") << false << int(S_IFREG | 0400) << size << 1000 << true;
    QTest::newRow("block group read") << false << int(S_IFREG | 0640) << size << 1000 << false;
    QTest::newRow("block others write") << false << int(S_IFREG | 0602) << size << 1000 << false;
    QTest::newRow("block too small") << false << int(S_IFREG | 0600) << 4 << 1000 << false;
    QTest::newRow("block too large") << false << int(S_IFREG | 0600) << size + 1 << 1000 << false;
    QTest::newRow("block someone else's") << false << int(S_IFREG | 0600) << size << 1001 << false;
    QTest::newRow("block a folder") << false << int(S_IFDIR | 0600) << size << 1000 << false;
    QTest::newRow("folder 0700") << true << int(S_IFDIR | 0700) << 0 << 1000 << true;
    QTest::newRow("folder 0755") << true << int(S_IFDIR | 0755) << 0 << 1000 << true;
    QTest::newRow("folder group write") << true << int(S_IFDIR | 0770) << 0 << 1000 << false;
    QTest::newRow("folder others write") << true << int(S_IFDIR | 0703) << 0 << 1000 << false;
    QTest::newRow("folder sticky /tmp") << true << int(S_IFDIR | 01777) << 0 << 1000 << false;
    QTest::newRow("folder someone else's") << true << int(S_IFDIR | 0700) << 0 << 1001 << false;
    QTest::newRow("folder a link") << true << int(S_IFLNK | 0700) << 0 << 1000 << false;
}

void TestSharedMemory::acceptance()
{
    QFETCH(bool, folder);
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(int, owner);
    QFETCH(bool, accepted);
    struct stat st {};
    st.st_mode = mode;
    st.st_size = size;
    st.st_uid = owner;
    QCOMPARE(folder ? hookshared::privateFolder(st, 1000) : hookshared::acceptable(st, 1000), accepted);
}

void TestSharedMemory::createEnterRead()
{
    const hookshared::Cookie cookie = hookshared::Cookie::random();
    QVERIFY(!cookie.isNull());
    QVERIFY(cookie != hookshared::Cookie::random());

    hookshared::Writer writer;
    QVERIFY(writer.create(m_block));
    QVERIFY(writer.map());
    QVERIFY(writer.enter(0x04A0002Fu, cookie));
    const struct stat st = statOf(m_block);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_size, off_t(hookshared::kSize));
    QCOMPARE(st.st_uid, geteuid());

    // Little-endian in the file, whatever the machine.
    QFile f(QString::fromStdString(m_block));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), qsizetype(hookshared::kSize));
    QCOMPARE(bytes.mid(8, 4), QByteArray("\x2F\x00\xA0\x04", 4));
    QCOMPARE(hookshared::decode(reinterpret_cast<const unsigned char *>(bytes.constData()))[0].cookie, cookie);

    hookshared::Reader reader;
    QVERIFY(reader.open(m_block));
    QCOMPARE(reader.active(), (hookshared::Entry{uint32_t(getpid()), 1, 0x04A0002Fu, cookie}));
    writer.setWindow(0x123u);  // read afresh each time
    QCOMPARE(reader.active()->window, 0x123u);

    writer.release();
    QCOMPARE(reader.active(), std::nullopt);  // no copy left
    QCOMPARE(statOf(m_block).st_size, off_t(hookshared::kSize));  // the file stays for others
}

void TestSharedMemory::createIgnoresUmask()
{
    const mode_t old = umask(0377);
    hookshared::Writer writer;
    const bool created = writer.create(m_block);
    umask(old);
    QVERIFY(created);
    QCOMPARE(statOf(m_block).st_mode & 07777, mode_t(0600));
}

void TestSharedMemory::unfitBlockIsReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("wrong size") << "size";
    QTest::newRow("readable by others") << "mode";
    QTest::newRow("a link") << "link";
    QTest::newRow("another user's") << "stranger";
}

void TestSharedMemory::unfitBlockIsReplaced()
{
    // Only this user can write to the folder, so whatever lies there under
    // the block's name may be replaced; a link's target is never touched.
    QFETCH(QString, kind);
    if (kind == "stranger" && geteuid() != 0)
        QSKIP("making a file owned by another user needs root");
    const std::string target = m_block + ".target";
    if (kind == "link") {
        makeFile(target, 0600, off_t(hookshared::kSize), geteuid());
        QCOMPARE(symlink(target.c_str(), m_block.c_str()), 0);
    } else {
        makeFile(m_block, kind == "mode" ? 0644 : 0600, kind == "size" ? 4 : off_t(hookshared::kSize),
                 kind == "stranger" ? kStranger : geteuid());
    }
    hookshared::Writer writer;
    QVERIFY2(writer.create(m_block), writer.error().c_str());
    QVERIFY(writer.map());
    QVERIFY(writer.enter(7, cookieOf(1)));
    const struct stat st = statOf(m_block);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_uid, geteuid());
    hookshared::Reader reader;
    QVERIFY(reader.open(m_block));
    QCOMPARE(reader.active()->window, 7u);
    if (kind == "link")
        QCOMPARE(QFile(QString::fromStdString(target)).readAll(), QByteArray());
    // Nothing but the block is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System).size(), kind == "link" ? 2 : 1);
}

void TestSharedMemory::readerRefusesUnsafeBlocks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("foreign");
    const int size = int(hookshared::kSize);
    QTest::newRow("group readable") << 0640 << size << false;
    QTest::newRow("world writable") << 0602 << size << false;
    QTest::newRow("wrong size") << 0600 << 4 << false;
    QTest::newRow("another user's") << 0600 << size << true;
}

void TestSharedMemory::readerRefusesUnsafeBlocks()
{
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(bool, foreign);
    if (foreign && geteuid() != 0)
        QSKIP("making a file owned by another user needs root");
    makeFile(m_block, mode, size, foreign ? kStranger : geteuid());
    hookshared::Reader reader;
    QVERIFY(!reader.open(m_block));
    QVERIFY(!reader.isOpen());
    QCOMPARE(reader.active(), std::nullopt);
}

void TestSharedMemory::activeEntry_data()
{
    // Entries as "pid:serial"; pids above 100 have ended.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("window");  // the active entry's window (= its pid); 0: none
    QTest::newRow("empty") << QStringList{} << 0;
    QTest::newRow("one copy") << QStringList{"7:1"} << 7;
    QTest::newRow("started last wins") << QStringList{"7:1", "8:2"} << 8;
    QTest::newRow("slot order does not matter") << QStringList{"8:5", "7:3", "9:4"} << 8;
    QTest::newRow("last one ended") << QStringList{"7:1", "108:2"} << 7;
    QTest::newRow("all ended") << QStringList{"107:1", "108:2"} << 0;
}

void TestSharedMemory::activeEntry()
{
    QFETCH(QStringList, entries);
    QFETCH(int, window);
    hookshared::Table table;
    std::size_t slot = 3;
    for (const QString &e : entries) {
        const uint32_t pid = e.section(':', 0, 0).toUInt();
        table[slot++ % hookshared::kSlots] = {pid, e.section(':', 1).toUInt(), pid, cookieOf(pid)};
    }
    const auto active = hookshared::activeEntry(table, [](uint32_t pid) { return pid <= 100; });
    QCOMPARE(active ? int(active->window) : 0, window);
    if (active)
        QCOMPARE(active->cookie, cookieOf(active->pid));
}

void TestSharedMemory::lastEnteredGetsTheKeys()
{
    // Two copies share the block: the later one gets the keys until it
    // ends, then the earlier one again. An entry left by a copy that was
    // killed is passed over, and cleared by the next copy that starts.
    hookshared::Writer first, second, third;
    QVERIFY(first.create(m_block) && first.map());
    QVERIFY(first.enter(1, cookieOf(10)));
    QVERIFY(second.create(m_block) && second.map());
    QVERIFY(second.enter(2, cookieOf(20)));
    hookshared::Reader reader;
    QVERIFY(reader.open(m_block));
    QCOMPARE(reader.active()->window, 2u);
    QCOMPARE(reader.active()->cookie, cookieOf(20));
    second.release();
    QCOMPARE(reader.active()->window, 1u);
    QCOMPARE(reader.active()->cookie, cookieOf(10));

    // A killed copy's entry, started after the first.
    const uint32_t dead = deadPid();
    {
        QFile f(QString::fromStdString(m_block));
        QVERIFY(f.open(QIODevice::ReadWrite));
        hookshared::Table table = hookshared::decode(reinterpret_cast<const unsigned char *>(f.readAll().constData()));
        table[hookshared::kSlots - 1] = {dead, 99, 3, cookieOf(30)};
        QByteArray bytes(int(hookshared::kSize), 0);
        hookshared::encode(table, reinterpret_cast<unsigned char *>(bytes.data()));
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    QCOMPARE(reader.active()->window, 1u);
    QVERIFY(third.create(m_block) && third.map());
    QVERIFY(third.enter(4, cookieOf(40)));
    QCOMPARE(reader.active()->window, 4u);
    QFile f(QString::fromStdString(m_block));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const hookshared::Table table = hookshared::decode(reinterpret_cast<const unsigned char *>(f.readAll().constData()));
    QCOMPARE(table[hookshared::kSlots - 1], hookshared::Entry());
}

QTEST_APPLESS_MAIN(TestSharedMemory)
#include "tst_sharedmemory.moc"
