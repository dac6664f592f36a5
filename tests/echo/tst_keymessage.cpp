#include <echo/keyhook/KeyFlags.h>
#include <echo/keyhook/KeyMessage.h>
#include <echo/KeyMessageFilter.h>
#include <echo/KeyNames.h>
#include <echo/keyhook/ScanCode.h>
#include "ScriptedDialogs.h"
#include <common/VocarnError.h>

#include <QtTest>
#include <cstring>
#include <xcb/xcb.h>

Q_DECLARE_METATYPE(KeyClass)

namespace {

struct Echoed {
    QString name;
    KeyClass keyClass;
};

uint32_t flagsOf(unsigned evdev, bool wasDown, bool released)
{
    return keyflags::build(scanCodeFromEvdev(evdev), wasDown, released);
}

const hookshared::Cookie kCookie{{0x9E3779B9u, 0x7F4A7C15u, 0x85EBCA6Bu}};

xcb_client_message_event_t clientMessage(uint32_t type, uint8_t format, uint32_t l0, uint32_t l1,
                                         const hookshared::Cookie &cookie = kCookie)
{
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE | 0x80;  // sent by another client
    ev.format = format;
    ev.window = 0x400001;
    ev.type = type;
    ev.data.data32[0] = l0;
    ev.data.data32[1] = l1;
    for (int i = 0; i < 3; ++i)
        ev.data.data32[2 + i] = cookie.words[std::size_t(i)];
    return ev;
}

} // namespace

class TestKeyMessage : public QObject {
    Q_OBJECT
private slots:
    void handler_data();
    void handler();
    void filterTakesOnlyKeyMessages();
    void errorsGoToTheReport();
};

void TestKeyMessage::handler_data()
{
    QTest::addColumn<uint32_t>("lParam");
    QTest::addColumn<bool>("echoed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<KeyClass>("keyClass");
    QTest::newRow("first press: nothing") << flagsOf(30, false, false) << false << "" << KeyClass::Other;
    QTest::newRow("release") << flagsOf(30, true, true) << true << "A" << KeyClass::Letter;
    QTest::newRow("auto-repeat") << flagsOf(30, true, false) << true << "A" << KeyClass::Letter;
    QTest::newRow("keypad digit") << flagsOf(71, true, true) << true << "7" << KeyClass::Digit;
    QTest::newRow("num lock") << flagsOf(69, true, true) << true << "Lock" << KeyClass::Other;
    QTest::newRow("right shift") << flagsOf(54, true, true) << true << "Shift" << KeyClass::Other;
    QTest::newRow("left windows") << flagsOf(125, true, true) << true << "Windows" << KeyClass::Other;
    QTest::newRow("left arrow") << flagsOf(105, true, true) << true << "Left" << KeyClass::Other;
    QTest::newRow("keypad enter") << flagsOf(96, true, true) << true << "Enter" << KeyClass::Other;
    QTest::newRow("digit row") << flagsOf(4, true, true) << true << "3" << KeyClass::Digit;
    QTest::newRow("space") << flagsOf(57, true, true) << true << "Space" << KeyClass::Other;
    QTest::newRow("comma") << flagsOf(51, true, true) << true << "," << KeyClass::Other;
    QTest::newRow("unnamed key") << flagsOf(200, true, true) << true << "" << KeyClass::Other;
    QTest::newRow("bit 31 alone is not enough") << (flagsOf(30, false, false) | keyflags::kReleased) << false
                                                << "" << KeyClass::Other;
}

void TestKeyMessage::handler()
{
    QFETCH(uint32_t, lParam);
    QFETCH(bool, echoed);
    QFETCH(QString, name);
    QFETCH(KeyClass, keyClass);
    KeyNameLookup names;
    QList<Echoed> got;
    KeyMessageFilter filter(&names, [&](const QString &n, KeyClass c) { got.append({n, c}); });
    filter.handleKeyMessage(lParam);
    QCOMPARE(got.size(), echoed ? 1 : 0);
    if (echoed) {
        QCOMPARE(got[0].name, name);
        QCOMPARE(got[0].keyClass, keyClass);
    }
}

void TestKeyMessage::filterTakesOnlyKeyMessages()
{
    KeyNameLookup names;
    QStringList got;
    KeyMessageFilter filter(&names, [&](const QString &n, KeyClass) { got.append(n); });
    const uint32_t atom = 321;
    filter.setMessageType(atom);
    const uint32_t release = flagsOf(30, true, true);

    // Before the link is made there is no cookie, and no message counts.
    auto early = clientMessage(atom, 32, kKeyMessage, release, hookshared::Cookie());
    QVERIFY(!filter.nativeEventFilter("xcb_generic_event_t", &early, nullptr));
    filter.setCookie(kCookie);

    hookshared::Cookie offByOne = kCookie;
    offByOne.words[2] ^= 1;
    struct Case {
        const char *what;
        xcb_client_message_event_t ev;
        bool taken;
    } cases[] = {
        {"key message", clientMessage(atom, 32, kKeyMessage, release), true},
        {"other type", clientMessage(atom + 1, 32, kKeyMessage, release), false},
        {"format 8", clientMessage(atom, 8, kKeyMessage, release), false},
        {"other number", clientMessage(atom, 32, 0x1401, release), false},
        {"no cookie", clientMessage(atom, 32, kKeyMessage, release, hookshared::Cookie()), false},
        {"another cookie", clientMessage(atom, 32, kKeyMessage, release, offByOne), false},
    };
    for (auto &c : cases) {
        qintptr result = 0;
        QVERIFY2(filter.nativeEventFilter("xcb_generic_event_t", &c.ev, &result) == c.taken, c.what);
    }
    auto ev = clientMessage(atom, 32, kKeyMessage, release);
    QVERIFY(!filter.nativeEventFilter("windows_generic_MSG", &ev, nullptr));

    // Handled as a queued event, not inside the native event stream.
    QVERIFY(got.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(got, QStringList{"A"});

    // In the order they came.
    auto a = clientMessage(atom, 32, kKeyMessage, flagsOf(2, true, true));
    auto b = clientMessage(atom, 32, kKeyMessage, flagsOf(3, true, true));
    filter.nativeEventFilter("xcb_generic_event_t", &a, nullptr);
    filter.nativeEventFilter("xcb_generic_event_t", &b, nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(got, (QStringList{"A", "1", "2"}));
}

void TestKeyMessage::errorsGoToTheReport()
{
    KeyNameLookup names;
    ScriptedDialogs dialogs;
    KeyMessageFilter filter(
        &names, [](const QString &, KeyClass) { throw VocarnError("The voice is busy"); }, &dialogs);
    filter.setMessageType(5);
    filter.setCookie(kCookie);
    auto ev = clientMessage(5, 32, kKeyMessage, flagsOf(30, true, true));
    QVERIFY(filter.nativeEventFilter("xcb_generic_event_t", &ev, nullptr));
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.errors, QStringList{"The voice is busy"});
}

QTEST_GUILESS_MAIN(TestKeyMessage)
#include "tst_keymessage.moc"
