#include <echo/KeyClass.h>
#include <echo/keyhook/KeyFlags.h>
#include <echo/KeyNames.h>
#include <echo/keyhook/ScanCode.h>

#include <QMap>
#include <QtTest>

// A layout with a few keys moved (AZERTY-like) and one key without a symbol.
class FakeLayout : public CharacterKeys {
public:
    bool readable = true;
    int changes = 0;
    std::optional<QString> character(unsigned evdev) override
    {
        if (!readable)
            return std::nullopt;
        static const QMap<unsigned, QString> keys = {{16, "A"}, {30, "Q"}, {2, "&"}, {12, QString()},
                                                     {89, "?"}, {121, ","}, {124, "|"}};
        return keys.value(evdev, QStringLiteral("?"));
    }
    void layoutChanged() override { ++changes; }
};

class TestKeyNames : public QObject {
    Q_OBJECT
private slots:
    void namesFromEvdev_data();
    void namesFromEvdev();
    void layoutCharacters();
    void cleaning_data();
    void cleaning();
};

void TestKeyNames::namesFromEvdev_data()
{
    QTest::addColumn<unsigned>("evdev");
    QTest::addColumn<QString>("name");
    QTest::newRow("letter") << 30u << "A";
    QTest::newRow("digit") << 2u << "1";
    QTest::newRow("zero") << 11u << "0";
    QTest::newRow("minus") << 12u << "-";
    QTest::newRow("semicolon") << 39u << ";";
    QTest::newRow("backslash") << 43u << "\\";
    QTest::newRow("102nd key") << 86u << "\\";
    QTest::newRow("slash") << 53u << "/";
    QTest::newRow("Esc") << 1u << "Esc";
    QTest::newRow("Backspace") << 14u << "Backspace";
    QTest::newRow("Enter") << 28u << "Enter";
    QTest::newRow("Space") << 57u << "Space";
    QTest::newRow("Left Ctrl") << 29u << "Ctrl";
    QTest::newRow("Left Shift") << 42u << "Shift";
    QTest::newRow("Right Shift") << 54u << "Right Shift";
    QTest::newRow("Alt") << 56u << "Alt";
    QTest::newRow("Caps Lock") << 58u << "Caps Lock";
    QTest::newRow("F5") << 63u << "F5";
    QTest::newRow("F11") << 87u << "F11";
    QTest::newRow("KP 7") << 71u << "Num 7";
    QTest::newRow("KP *") << 55u << "Num *";
    QTest::newRow("KP .") << 83u << "Num Del";
    QTest::newRow("Num Lock") << 69u << "Num Lock";
    QTest::newRow("Pause") << 119u << "Pause";
    QTest::newRow("Scroll Lock") << 70u << "Scroll Lock";
    QTest::newRow("KP Enter") << 96u << "Num Enter";
    QTest::newRow("KP /") << 98u << "Num /";
    QTest::newRow("Right Ctrl") << 97u << "Right Ctrl";
    QTest::newRow("Right Alt") << 100u << "Right Alt";
    QTest::newRow("Print") << 99u << "Prnt Scrn";
    QTest::newRow("Left arrow") << 105u << "Left";
    QTest::newRow("Right arrow") << 106u << "Right";
    QTest::newRow("Page Down") << 109u << "Page Down";
    QTest::newRow("Delete") << 111u << "Delete";
    QTest::newRow("Left Windows") << 125u << "Left Windows";
    QTest::newRow("Right Windows") << 126u << "Right Windows";
    QTest::newRow("Menu") << 127u << "Application";
    QTest::newRow("ABNT2 /?") << 89u << "/";
    QTest::newRow("keypad comma") << 121u << ".";
    QTest::newRow("JIS yen") << 124u << QString::fromUtf8("\u00A5");
    QTest::newRow("no name") << 150u << "";
}

void TestKeyNames::namesFromEvdev()
{
    QFETCH(unsigned, evdev);
    QFETCH(QString, name);
    const KeyNameLookup lookup;  // no layout: US characters
    const uint32_t flags = keyflags::build(scanCodeFromEvdev(evdev), true, true);
    QCOMPARE(lookup.keyName(flags), name);
}

void TestKeyNames::layoutCharacters()
{
    FakeLayout layout;
    KeyNameLookup lookup(&layout);
    auto nameOf = [&](unsigned evdev) { return lookup.keyName(scanCodeFromEvdev(evdev)); };
    QCOMPARE(nameOf(16), QString("A"));   // the layout's character, not the US "Q"
    QCOMPARE(nameOf(30), QString("Q"));
    QCOMPARE(nameOf(2), QString("&"));
    QCOMPARE(nameOf(12), QString());      // the layout has no symbol there
    QCOMPARE(nameOf(71), QString("Num 7"));  // not a character key: the fixed name
    // The Brazilian and Japanese keys are character keys too.
    QCOMPARE(nameOf(89), QString("?"));
    QCOMPARE(nameOf(121), QString(","));
    QCOMPARE(nameOf(124), QString("|"));
    layout.readable = false;
    QCOMPARE(nameOf(16), QString("Q"));   // layout unreadable: US characters
    lookup.layoutChanged();
    QCOMPARE(layout.changes, 1);
}

void TestKeyNames::cleaning_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("clean");
    QTest::addColumn<int>("keyClass");
    const int L = int(KeyClass::Letter), D = int(KeyClass::Digit), O = int(KeyClass::Other);
    QTest::newRow("keypad digit") << "Num 7" << "7" << D;
    QTest::newRow("keypad zero") << "Num 0" << "0" << D;
    QTest::newRow("keypad lock") << "Num Lock" << "Lock" << O;
    QTest::newRow("keypad star") << "Num *" << "*" << O;
    QTest::newRow("keypad enter") << "Num Enter" << "Enter" << O;
    QTest::newRow("right shift") << "Right Shift" << "Shift" << O;
    QTest::newRow("right ctrl") << "Right Ctrl" << "Ctrl" << O;
    QTest::newRow("left windows") << "Left Windows" << "Windows" << O;
    QTest::newRow("arrow Left has no space") << "Left" << "Left" << O;
    QTest::newRow("arrow Right") << "Right" << "Right" << O;
    QTest::newRow("lower-case prefix kept") << "right Shift" << "right Shift" << O;
    QTest::newRow("lower-case num kept") << "num 7" << "num 7" << O;
    QTest::newRow("every occurrence") << "Num Num 5" << "5" << D;
    QTest::newRow("Num before Right") << "RigNum ht A" << "A" << L;
    QTest::newRow("Right before Left") << "LefRight t B" << "B" << L;
    QTest::newRow("not Left before Num") << "NLeft um C" << "Num C" << O;
    QTest::newRow("upper letter") << "Q" << "Q" << L;
    QTest::newRow("lower letter") << "q" << "q" << L;
    QTest::newRow("digit") << "9" << "9" << D;
    QTest::newRow("punctuation") << ";" << ";" << O;
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("É") << QString::fromUtf8("É") << O;
    QTest::newRow("several characters") << "F5" << "F5" << O;
    QTest::newRow("space bar") << "Space" << "Space" << O;
    QTest::newRow("enter") << "Enter" << "Enter" << O;
    QTest::newRow("empty") << "" << "" << O;
}

void TestKeyNames::cleaning()
{
    QFETCH(QString, raw);
    QFETCH(QString, clean);
    QFETCH(int, keyClass);
    const QString cleaned = cleanKeyName(raw);
    QCOMPARE(cleaned, clean);
    QCOMPARE(int(keyClassOf(cleaned)), keyClass);
}

QTEST_APPLESS_MAIN(TestKeyNames)
#include "tst_keynames.moc"
