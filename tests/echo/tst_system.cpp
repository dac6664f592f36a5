// The real Key.so under a private X server: xdotool types (XTEST events,
// which RECORD sees like a keyboard's) and xclip copies from other
// processes; the key messages, the echo and the clipboard watcher are
// watched in this process.
#include "AppFolder.h"
#include "ClipboardWatcher.h"
#include "HookShared.h"
#include "KeyEcho.h"
#include "KeyHookLink.h"
#include "KeyMessage.h"
#include "KeyMessageFilter.h"
#include "KeyNames.h"
#include "XkbCharacterKeys.h"
#include "XvfbServer.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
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
            got.append({cm->window, cm->data.data32[1]});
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

std::string blockName()
{
    return hookshared::name(geteuid());
}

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
    void foreignBlockIsRefused();
    void libraryRefusesAnUnsafeBlock();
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
    shm_unlink(blockName().c_str());
    m_recorder.got.clear();
    m_echoed.clear();
    m_link = std::make_unique<KeyHookLink>();
}

void TestSystem::cleanup()
{
    m_link.reset();  // StopKeyHook
    shm_unlink(blockName().c_str());
}

void TestSystem::startLink()
{
    m_link->StartKeyHook(applicationFolder(), KeyHookLink::windowIdOf(&m_window));
    QVERIFY(m_link->isLinked());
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
    for (const Message &m : m_recorder.got)
        QCOMPARE(m.window, quint32(m_window.winId()));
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
    QCheckBox *boxes[7];
    for (auto &b : boxes)
        b = new QCheckBox(&bar);
    c.CBSpeakKeyAll = boxes[0]; c.CBSpeakletterdigit = boxes[1]; c.CBSpeakLetter = boxes[2];
    c.CBSpeakdigit = boxes[3]; c.CBSpeakClipBrd = boxes[4]; c.CBShowKeyWord = boxes[5];
    c.CBShowClipBrdText = boxes[6];
    for (QAction **a : {&c.NSpeakKeyAll, &c.NspeakLetterDigit, &c.NspeakLetter, &c.NSpeakdigit, &c.NspeakClipBrd,
                        &c.NshowKeyWord, &c.NshowclipBrdText})
        *a = mainMenu.addAction("x");
    for (QAction **a : {&c.NNSpeakKeyAll, &c.NNSpeakLetterDigit, &c.NNSpeakLetter, &c.NNSpeakdigit,
                        &c.NNspeakClipBrd, &c.NNshowkeyword, &c.NNShowclipBrdText})
        *a = trayMenu.addAction("x");
    QTextEdit editor;
    QStringList spoken;
    KeyEcho echo(c, &editor, [&](const QString &t) { spoken.append(t); return true; });
    echo.connectControls();
    echo.applyStored("LetterDigit", "Yes", "No", "Yes");

    KeyMessageFilter filter(m_names.get(), [&](const QString &n, KeyClass k) { echo.EchoKey(n, k); });
    filter.setMessageType(m_recorder.type);
    qApp->installNativeEventFilter(&filter);  // ahead of the fixture's filter...
    qApp->removeNativeEventFilter(&m_recorder);
    qApp->installNativeEventFilter(&m_recorder);  // ...and behind the recorder
    startLink();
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
    m_link->FHookMapping.write(quint32(m_other.winId()));
    QVERIFY(type({"d"}));
    sync(m_recorder);
    QVERIFY(!m_recorder.got.isEmpty());
    for (const Message &m : m_recorder.got)
        QCOMPARE(m.window, quint32(m_other.winId()));
    // A window id that names no window: the error is dropped, the hook goes on.
    m_link->FHookMapping.write(0x7FFFFF0);
    QVERIFY(type({"e"}));
    m_link->FHookMapping.write(quint32(m_window.winId()));
    m_recorder.got.clear();
    sync(m_recorder);
    QCOMPARE(m_recorder.lParams(), (QList<quint32>{flags(0x58, kPress), flags(0x58, kRelease)}));
}

void TestSystem::hookOffStopsMessages()
{
    for (int round = 0; round < 3; ++round) {  // on and off again, cleanly
        startLink();
        sync(m_recorder);
        m_link->StopKeyHook();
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
    m_link->StartKeyHook(empty.path() + '/', KeyHookLink::windowIdOf(&m_window));
    QVERIFY(!m_link->isLinked());
    QVERIFY(!m_link->FKeyLib);
    QVERIFY(type({"h"}));
    QTest::qWait(300);
    QVERIFY(m_recorder.got.isEmpty());
}

void TestSystem::staleOwnBlockIsReplaced()
{
    const int fd = shm_open(blockName().c_str(), O_CREAT | O_EXCL | O_RDWR, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, 64), 0);
    close(fd);
    startLink();
    sync(m_recorder);
}

void TestSystem::foreignBlockIsRefused()
{
    if (geteuid() != 0)
        QSKIP("making a block owned by another user needs root");
    const int fd = shm_open(blockName().c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, 4), 0);
    const quint32 id = quint32(m_window.winId());  // even naming our window
    QCOMPARE(pwrite(fd, &id, 4, 0), ssize_t(4));
    QCOMPARE(fchown(fd, 4242, gid_t(-1)), 0);
    close(fd);
    m_link->StartKeyHook(applicationFolder(), KeyHookLink::windowIdOf(&m_window));
    QVERIFY(!m_link->isLinked());
    QVERIFY(type({"i"}));
    QTest::qWait(300);
    QVERIFY(m_recorder.got.isEmpty());
}

void TestSystem::libraryRefusesAnUnsafeBlock()
{
    // A block that names our window but that others could write to: the
    // library itself must not trust it.
    const int fd = shm_open(blockName().c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, 4), 0);
    const quint32 id = quint32(m_window.winId());
    QCOMPARE(pwrite(fd, &id, 4, 0), ssize_t(4));
    QCOMPARE(fchmod(fd, 0666), 0);
    close(fd);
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
