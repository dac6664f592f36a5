#include <echo/keyhook/KeyFlags.h>
#include <echo/keyhook/ScanCode.h>

#include <QtTest>

class TestKeyFlags : public QObject {
    Q_OBJECT
private slots:
    void scanCodes_data();
    void scanCodes();
    void sequence();
    void releaseWithoutPress();
    void keysAreIndependent();
};

void TestKeyFlags::scanCodes_data()
{
    QTest::addColumn<unsigned>("evdev");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("extended");
    QTest::newRow("Esc") << 1u << 0x01 << false;
    QTest::newRow("A") << 30u << 0x1E << false;
    QTest::newRow("F12 (last plain)") << 88u << 0x58 << false;
    QTest::newRow("Right Shift") << 54u << 0x36 << false;
    QTest::newRow("KP 7") << 71u << 0x47 << false;
    QTest::newRow("Num Lock is extended") << 69u << 0x45 << true;
    QTest::newRow("Pause") << 119u << 0x45 << false;
    QTest::newRow("KP Enter") << 96u << 0x1C << true;
    QTest::newRow("Right Ctrl") << 97u << 0x1D << true;
    QTest::newRow("KP /") << 98u << 0x35 << true;
    QTest::newRow("SysRq") << 99u << 0x37 << true;
    QTest::newRow("Right Alt") << 100u << 0x38 << true;
    QTest::newRow("Home") << 102u << 0x47 << true;
    QTest::newRow("Up") << 103u << 0x48 << true;
    QTest::newRow("Page Up") << 104u << 0x49 << true;
    QTest::newRow("Left") << 105u << 0x4B << true;
    QTest::newRow("Right") << 106u << 0x4D << true;
    QTest::newRow("End") << 107u << 0x4F << true;
    QTest::newRow("Down") << 108u << 0x50 << true;
    QTest::newRow("Page Down") << 109u << 0x51 << true;
    QTest::newRow("Insert") << 110u << 0x52 << true;
    QTest::newRow("Delete") << 111u << 0x53 << true;
    QTest::newRow("Left Meta") << 125u << 0x5B << true;
    QTest::newRow("Right Meta") << 126u << 0x5C << true;
    QTest::newRow("Menu") << 127u << 0x5D << true;
    QTest::newRow("ABNT2 /? (RO)") << 89u << 0x73 << false;
    QTest::newRow("keypad comma") << 121u << 0x7E << false;
    QTest::newRow("JIS yen") << 124u << 0x7D << false;
    QTest::newRow("none: 0") << 0u << 0 << false;
    QTest::newRow("none: 90") << 90u << 0 << false;
    QTest::newRow("none: 101") << 101u << 0 << false;
    QTest::newRow("none: 128") << 128u << 0 << false;
    QTest::newRow("none: 255") << 255u << 0 << false;
}

void TestKeyFlags::scanCodes()
{
    QFETCH(unsigned, evdev);
    QFETCH(int, code);
    QFETCH(bool, extended);
    const ScanCode scan = scanCodeFromEvdev(evdev);
    QCOMPARE(int(scan.code), code);
    QCOMPARE(scan.extended, extended);
    if (code != 0)
        QCOMPARE(evdevFromScanCode(scan), evdev);  // names are looked up the other way round
}

// First press, two auto-repeats, release: the flags a keyboard message has.
void TestKeyFlags::sequence()
{
    KeyDownTable table;
    const uint8_t rightCtrl = 97 + 8;
    const uint32_t press = table.event(rightCtrl, true);
    const uint32_t repeat1 = table.event(rightCtrl, true);
    const uint32_t repeat2 = table.event(rightCtrl, true);
    const uint32_t release = table.event(rightCtrl, false);
    const uint32_t again = table.event(rightCtrl, true);

    const uint32_t base = 1u | (0x1Du << 16) | (1u << 24);
    QCOMPARE(press, base);
    QCOMPARE(repeat1, base | (1u << 30));
    QCOMPARE(repeat2, base | (1u << 30));
    QCOMPARE(release, base | (1u << 30) | (1u << 31));
    QCOMPARE(again, base);
    QCOMPARE(keyflags::scanCodeOf(release), (ScanCode{0x1D, true}));
}

void TestKeyFlags::releaseWithoutPress()
{
    // A key already down when capture began: its release is still a release.
    KeyDownTable table;
    QCOMPARE(table.event(30 + 8, false), 1u | (0x1Eu << 16) | (1u << 30) | (1u << 31));
}

void TestKeyFlags::keysAreIndependent()
{
    KeyDownTable table;
    table.event(42 + 8, true);                       // Shift held
    QCOMPARE(table.event(30 + 8, true) & (1u << 30), 0u);  // A: first press
    QVERIFY(table.event(42 + 8, true) & (1u << 30));       // Shift: repeat
    // Keycodes outside the evdev range carry no scan code but keep the bits.
    QCOMPARE(table.event(3, false), (1u << 30) | (1u << 31) | 1u);
}

QTEST_APPLESS_MAIN(TestKeyFlags)
#include "tst_keyflags.moc"
