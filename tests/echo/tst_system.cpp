// The real Key.so under a private X server: xdotool types (XTEST events,
// which RECORD sees like a keyboard's) and xclip copies from other
// processes; the key messages, the echo and the clipboard watcher are
// watched in this process.
#include <ScriptedDialogs.h>
#include <common/AppFolder.h>
#include <echo/ClipboardWatcher.h>
#include <echo/keyhook/HookShared.h>
#include <echo/KeyEcho.h>
#include <echo/KeyHookLink.h>
#include <echo/keyhook/KeyMessage.h>
#include <echo/KeyMessageFilter.h>
#include <echo/KeyNames.h>
#include <echo/XkbCharacterKeys.h>
#include "XvfbServer.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

struct Message {
    quint32 window;
    quint32 lParam;
    hookshared::Cookie cookie;
};

// Records every key message as it arrives, without taking it.
class Recorder : public QAbstractNativeEventFilter {
public:
    quint32 type = 0;
    QList<Message> got;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        if ((ev->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        auto *cm = static_cast<xcb_client_message_event_t *>(message);
        if (cm->type == type && cm->format == 32 && cm->data.data32[0] == kKeyMessage)
            got.append({cm->window, cm->data.data32[1],
                        hookshared::Cookie{{cm->data.data32[2], cm->data.data32[3], cm->data.data32[4]}}});
        return false;
    }
    QList<quint32> lParams() const
    {
        QList<quint32> out;
        for (const Message &m : got)
            out.append(m.lParam);
        return out;
    }
};

bool run(const QString &program, const QStringList &args)
{
    return QProcess::execute(program, args) == 0;
}

bool type(const QStringList &keys)
{
    return run("xdotool", QStringList{"key", "--delay", "30"} + keys);
}

// Waits until the key messages of one marker key have arrived, so that a
// test knows every earlier event was handled too.
void sync(Recorder &r)
{
    const int before = r.got.size();
    QVERIFY(run("xdotool", {"key", "F12"}));
    QTRY_VERIFY_WITH_TIMEOUT(r.got.size() >= before + 2, 5000);
}

// The block in the private runtime folder that main() sets up.
std::string blockPath()
{
    return hookshared::path(false);
}

// Writes a block file by hand, holding one entry.
void writeBlock(mode_t mode, const hookshared::Entry &entry)
{
    unlink(blockPath().c_str());
    const int fd = open(blockPath().c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    hookshared::Table table;
    table[0] = entry;
    unsigned char bytes[hookshared::kSize];
    hookshared::encode(table, bytes);
    QCOMPARE(pwrite(fd, bytes, sizeof bytes, 0), ssize_t(sizeof bytes));
    QCOMPARE(fchmod(fd, mode), 0);
    close(fd);
}

// Another copy of the key echo in a process of its own (EchoCopy.cpp).
class Copy {
public:
    bool start()
    {
        m_process.start(qEnvironmentVariable("ECHO_COPY"), {applicationFolder()});
        if (!m_process.waitForStarted(5000))
            return false;
        return waitFor([this] { return !m_lines.isEmpty(); }, 10000) && m_lines.takeFirst() == "ready";
    }
    // The key names it echoed so far.
    QStringList echoed()
    {
        read();
        return m_lines;
    }
    bool endCleanly()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(5000) && m_process.exitCode() == 0;
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning)
            kill();
    }

private:
    void read()
    {
        m_partial += m_process.readAllStandardOutput();
        while (m_partial.contains('\n')) {
            const int end = m_partial.indexOf('\n');
            m_lines.append(QString::fromUtf8(m_partial.left(end)));
            m_partial.remove(0, end + 1);
        }
    }
    bool waitFor(const std::function<bool()> &done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            m_process.waitForReadyRead(100);
            read();
        }
        return done();
    }

    QProcess m_process;
    QByteArray m_partial;
    QStringList m_lines;
};

constexpr quint32 kPress = 1, kRepeat = 1u << 30 | 1, kRelease = 3u << 30 | 1;

quint32 flags(quint32 scan, quint32 kind, bool extended = false)
{
    return kind | scan << 16 | (extended ? 1u << 24 : 0u);
}

} // namespace

class TestSystem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keyMessagesCarryTheFlags();
    void autoRepeat();
    void echoShowsAndSpeaksKeys();
    void firstPressAloneEchoesNothing();
    void followsTheWindowInTheBlock();
    void hookOffStopsMessages();
    void noLibraryNoEcho();
    void staleOwnBlockIsReplaced();
    void forgedMessagesAreNotEchoed();
    void libraryRefusesAnUnsafeBlock();
    void lastCopyGetsTheKeys();
    void layoutKeysAreNamed_data();
    void layoutKeysAreNamed();
    void copiedTextIsSpokenAndShown();

private:
    void startLink();

    QWidget m_window;
    QWidget m_other;
    Recorder m_recorder;
    std::unique_ptr<XkbCharacterKeys> m_layout;
    std::unique_ptr<KeyNameLookup> m_names;
    QStringList m_echoed;
    std::unique_ptr<KeyMessageFilter> m_filter;
    std::unique_ptr<KeyHookLink> m_link;
};

void TestSystem::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(QFile::exists(applicationFolder() + "Key.so"), "Key.so is not built");
    m_window.setWindowTitle("Vocarn echo test");
    m_window.show();
    m_other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    m_layout = XkbCharacterKeys::forApplication();
    QVERIFY(m_layout);
    m_names = std::make_unique<KeyNameLookup>(m_layout.get());
    m_filter = std::make_unique<KeyMessageFilter>(
        m_names.get(), [this](const QString &name, KeyClass) { m_echoed.append(name); });
    QVERIFY(m_filter->install());
    m_recorder.type = m_filter->messageType();
    QVERIFY(m_recorder.type != 0);
    qApp->installNativeEventFilter(&m_recorder);  // runs before the filter
}

void TestSystem::init()
{
    unlink(blockPath().c_str());
    m_recorder.got.clear();
    m_echoed.clear();
    m_link = std::make_unique<KeyHookLink>();
}

void TestSystem::cleanup()
{
    m_link.reset();  // KeyHookLink::stop
    unlink(blockPath().c_str());
}

void TestSystem::startLink()
{
    m_link->start(applicationFolder(), KeyHookLink::windowIdOf(&m_window));
    QVERIFY(m_link->isLinked());
    m_filter->setCookie(m_link->cookie());
}

void TestSystem::keyMessagesCarryTheFlags()
{
    startLink();
    // Modifier and keypad keys by keycode, so that xdotool adds no modifiers.
    QVERIFY(type({"a", "79", "62", "105", "77", "77", "space", "113"}));
    sync(m_recorder);
    const QList<quint32> expected = {
        flags(0x1E, kPress), flags(0x1E, kRelease),                // a
        flags(0x47, kPress), flags(0x47, kRelease),                // keypad 7
        flags(0x36, kPress), flags(0x36, kRelease),                // right Shift
        flags(0x1D, kPress, true), flags(0x1D, kRelease, true),    // right Ctrl
        flags(0x45, kPress, true), flags(0x45, kRelease, true),    // Num Lock (on)
        flags(0x45, kPress, true), flags(0x45, kRelease, true),    // Num Lock (off)
        flags(0x39, kPress), flags(0x39, kRelease),                // space
        flags(0x4B, kPress, true), flags(0x4B, kRelease, true),    // left arrow
        flags(0x58, kPress), flags(0x58, kRelease),                // F12 (sync)
    };
    QCOMPARE(m_recorder.lParams(), expected);
    for (const Message &m : m_recorder.got) {
        QCOMPARE(m.window, quint32(m_window.winId()));
        QCOMPARE(m.cookie, m_link->cookie());
    }
    // One echo per key, on its release, with cleaned names.
    QTRY_COMPARE(m_echoed, (QStringList{"A", "7", "Shift", "Ctrl", "Lock", "Lock", "Space", "Left", "F12"}));
}

void TestSystem::autoRepeat()
{
    startLink();
    // Held for a second: the server's auto-repeat sends more presses.
    QVERIFY(run("xdotool", {"keydown", "b", "sleep", "1", "keyup", "b"}));
    sync(m_recorder);
    const QList<quint32> got = m_recorder.lParams();
    QVERIFY2(got.size() >= 6, "no auto-repeat seen");
    QCOMPARE(got.first(), flags(0x30, kPress));
    for (qsizetype i = 1; i < got.size() - 3; ++i)
        QCOMPARE(got[i], flags(0x30, kRepeat));
    QCOMPARE(got[got.size() - 3], flags(0x30, kRelease));
    // Each repeat and the release echo the key once more.
    QStringList expected(got.size() - 3, "B");
    expected.append("F12");
    QTRY_COMPARE(m_echoed, expected);
}

void TestSystem::echoShowsAndSpeaksKeys()
{
    // The whole chain: key message -> name -> echo by mode -> editor line.
    QWidget bar;
    QMenu mainMenu, trayMenu;
    KeyEchoControls c;
    for (EchoOptionControls &o : c) {
        o.box = new QCheckBox(&bar);
        o.mainItem = mainMenu.addAction("x");
        o.trayItem = trayMenu.addAction("x");
    }
    QTextEdit editor;
    QStringList spoken;
    ScriptedDialogs dialogs;
    KeyEcho echo(c, &editor, [&](const QString &t) { spoken.append(t); return true; }, dialogs);
    echo.applyStored(EchoMode::LetterDigit, true, false, true);

    KeyMessageFilter filter(m_names.get(), [&](const QString &n, KeyClass k) { echo.echoKey(n, k); });
    filter.setMessageType(m_recorder.type);
    qApp->installNativeEventFilter(&filter);  // ahead of the fixture's filter...
    qApp->removeNativeEventFilter(&m_recorder);
    qApp->installNativeEventFilter(&m_recorder);  // ...and behind the recorder
    startLink();
    filter.setCookie(m_link->cookie());
    QVERIFY(type({"h", "87", "period", "Return"}));  // 87: keypad 1
    sync(m_recorder);
    QTRY_COMPARE(editor.toPlainText(), QString("H\n1\n.\nEnter\nF12"));
    QCOMPARE(spoken, (QStringList{"H", "1"}));
    qApp->removeNativeEventFilter(&filter);
}

void TestSystem::firstPressAloneEchoesNothing()
{
    // A key still held has sent only its first press: nothing to echo yet.
    startLink();
    QVERIFY(run("xdotool", {"keydown", "c"}));
    sync(m_recorder);
    QVERIFY(run("xdotool", {"keyup", "c"}));
    QTRY_COMPARE(m_echoed, (QStringList{"F12", "C"}));
}

void TestSystem::followsTheWindowInTheBlock()
{
    startLink();
    m_link->FHookMapping.setWindow(quint32(m_other.winId()));
    QVERIFY(type({"d"}));
    sync(m_recorder);
    QVERIFY(!m_recorder.got.isEmpty());
    for (const Message &m : m_recorder.got)
        QCOMPARE(m.window, quint32(m_other.winId()));
    // A window id that names no window: the error is dropped, the hook goes on.
    m_link->FHookMapping.setWindow(0x7FFFFF0);
    QVERIFY(type({"e"}));
    m_link->FHookMapping.setWindow(quint32(m_window.winId()));
    m_recorder.got.clear();
    sync(m_recorder);
    QCOMPARE(m_recorder.lParams(), (QList<quint32>{flags(0x58, kPress), flags(0x58, kRelease)}));
}

void TestSystem::hookOffStopsMessages()
{
    for (int round = 0; round < 3; ++round) {  // on and off again, cleanly
        startLink();
        sync(m_recorder);
        m_link->stop();
        QVERIFY(!m_link->FKeyLib);
    }
    m_recorder.got.clear();
    QVERIFY(type({"f", "g"}));
    QTest::qWait(300);
    QVERIFY(m_recorder.got.isEmpty());
}

void TestSystem::noLibraryNoEcho()
{
    QTemporaryDir empty;
    m_link->start(empty.path() + '/', KeyHookLink::windowIdOf(&m_window));
    QVERIFY(!m_link->isLinked());
    QVERIFY(!m_link->FKeyLib);
    QVERIFY(type({"h"}));
    QTest::qWait(300);
    QVERIFY(m_recorder.got.isEmpty());
}

void TestSystem::staleOwnBlockIsReplaced()
{
    writeBlock(0644, {});
    QCOMPARE(truncate(blockPath().c_str(), 64), 0);
    startLink();
    sync(m_recorder);
}

void TestSystem::forgedMessagesAreNotEchoed()
{
    // Another X client sends the key message to the window: right type,
    // right number, a release of "Q", but it cannot know the cookie.
    startLink();
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(other));
    hookshared::Cookie guesses[] = {hookshared::Cookie(), hookshared::Cookie{{1, 2, 3}}};
    for (const hookshared::Cookie &guess : guesses) {
        xcb_client_message_event_t ev {};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = quint32(m_window.winId());
        ev.type = m_recorder.type;
        ev.data.data32[0] = kKeyMessage;
        ev.data.data32[1] = flags(0x10, kRelease);
        for (int i = 0; i < 3; ++i)
            ev.data.data32[2 + i] = guess.words[std::size_t(i)];
        xcb_send_event(other, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
    }
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));  // all handled
    xcb_disconnect(other);
    QVERIFY(type({"k"}));
    sync(m_recorder);
    QTRY_COMPARE(m_echoed, (QStringList{"K", "F12"}));
    QCOMPARE(m_recorder.got.size(), 2 + 4);  // the forged two arrived, and were passed over
}

void TestSystem::libraryRefusesAnUnsafeBlock()
{
    // A block that names our window but that others could write to: the
    // library itself must not trust it.
    writeBlock(0666, {uint32_t(getpid()), 1, quint32(m_window.winId()), hookshared::Cookie{{1, 2, 3}}});
    void *lib = dlopen(QFile::encodeName(applicationFolder() + "Key.so").constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY(lib);
    auto on = reinterpret_cast<void (*)()>(dlsym(lib, "HookOn"));
    auto off = reinterpret_cast<void (*)()>(dlsym(lib, "HookOff"));
    QVERIFY(on && off);
    on();
    QVERIFY(type({"j", "F12"}));
    QTest::qWait(300);
    off();
    dlclose(lib);
    QVERIFY(m_recorder.got.isEmpty());
}

void TestSystem::lastCopyGetsTheKeys()
{
    // Two copies: the one started last echoes the keys, the first none,
    // until the last one ends (cleanly, or killed).
    Copy first, second;
    QVERIFY(first.start());
    QVERIFY(type({"a"}));
    QTRY_COMPARE(first.echoed(), QStringList{"A"});

    QVERIFY(second.start());
    QVERIFY(type({"b", "c"}));
    QTRY_COMPARE(second.echoed(), (QStringList{"B", "C"}));
    QTest::qWait(300);
    QCOMPARE(first.echoed(), QStringList{"A"});

    QVERIFY(second.endCleanly());
    QVERIFY(type({"d"}));
    QTRY_COMPARE(first.echoed(), (QStringList{"A", "D"}));

    Copy third;
    QVERIFY(third.start());
    QVERIFY(type({"e"}));
    QTRY_COMPARE(third.echoed(), QStringList{"E"});
    QCOMPARE(first.echoed(), (QStringList{"A", "D"}));
    third.kill();
    QVERIFY(type({"f"}));
    QTRY_COMPARE(first.echoed(), (QStringList{"A", "D", "F"}));
    QVERIFY(first.endCleanly());
}

void TestSystem::layoutKeysAreNamed_data()
{
    // The keys of Brazilian and Japanese keyboards beyond the US ones, by
    // evdev code, named by the layout that has them.
    QTest::addColumn<QString>("layout");  // layout and variant
    QTest::addColumn<unsigned>("evdev");
    QTest::addColumn<quint32>("scan");
    QTest::addColumn<QString>("name");
    QTest::newRow("ABNT2 /?") << "br" << 89u << 0x73u << "/";
    QTest::newRow("JIS ro") << "jp" << 89u << 0x73u << "\\";
    QTest::newRow("keypad comma") << "br" << 121u << 0x7Eu << ".";
    QTest::newRow("JIS yen") << "jp OADG109A" << 124u << 0x7Du << QString::fromUtf8("\u00A5");
}

void TestSystem::layoutKeysAreNamed()
{
    QFETCH(QString, layout);
    QFETCH(unsigned, evdev);
    QFETCH(quint32, scan);
    QFETCH(QString, name);
    const QString variant = layout.section(' ', 1);
    QVERIFY(run("setxkbmap", {"-layout", layout.section(' ', 0, 0), "-variant", variant}));
    m_names->layoutChanged();  // read the new map now, not on the server's notice
    startLink();
    QVERIFY(type({QString::number(evdev + 8)}));
    sync(m_recorder);
    QTRY_VERIFY(m_echoed.size() == 2 || QTest::currentTestFailed());
    QVERIFY(run("setxkbmap", {"-layout", "us"}));
    m_names->layoutChanged();
    QCOMPARE(m_recorder.lParams().mid(0, 2), (QList<quint32>{flags(scan, kPress), flags(scan, kRelease)}));
    QCOMPARE(m_echoed, (QStringList{name, "F12"}));
}

void TestSystem::copiedTextIsSpokenAndShown()
{
    QCheckBox speak, show;
    speak.setChecked(true);
    show.setChecked(true);
    QTextEdit editor;
    editor.setPlainText("A document");
    QStringList spoken;
    QStringList editorWhenSpoken;
    ClipboardWatcher watcher(QGuiApplication::clipboard(), &speak, &show, &editor, [&](const QString &t) {
        spoken.append(t);
        editorWhenSpoken.append(editor.toPlainText());
        return true;
    });
    watcher.join();

    QProcess xclip;
    xclip.start("xclip", {"-quiet", "-selection", "clipboard"});
    QVERIFY(xclip.waitForStarted());
    xclip.write(QString::fromUtf8("Copied elsewhere — ünïcode").toUtf8());
    xclip.closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(spoken, QStringList{QString::fromUtf8("Copied elsewhere — ünïcode")}, 5000);
    QCOMPARE(editorWhenSpoken, QStringList{"A document"});
    QCOMPARE(editor.toPlainText(), QString::fromUtf8("Copied elsewhere — ünïcode"));
    xclip.terminate();
    xclip.waitForFinished(3000);
    if (xclip.state() != QProcess::NotRunning)
        xclip.kill();
    watcher.leave();
}

int main(int argc, char **argv)
{
    XvfbServer server;
    if (!server.start()) {
        qWarning("Xvfb could not be started");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A runtime folder of this test's own: the shared block there is not the
    // one of a Vocarn that the user runs, nor another test's.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    int rc = 0;
    {
        QApplication app(argc, argv);
        TestSystem test;
        rc = QTest::qExec(&test, argc, argv);
    }
    server.stop();
    return rc;
}

#include "tst_system.moc"
