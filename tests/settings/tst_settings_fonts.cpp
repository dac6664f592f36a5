// Font text, colour text, and colour values against the desktop palette.
#include <settings/ColorValue.h>
#include <settings/GetPath.h>
#include <settings/xFonts.h>

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QtTest>

class SettingsFontsTest : public QObject {
    Q_OBJECT
private slots:
    void fontTextIsWrittenInItsFormat();
    void fontTextRoundTrips_data();
    void fontTextRoundTrips();
    void stopsAtFirstBadPiece_data();
    void stopsAtFirstBadPiece();
    void nameWithCommaIsRestored();
    void unquotedNameKeepsOldReading();
    void pixelSizedFontIsWrittenInPoints();
    void everyNamedColourRoundTrips();
    void colourText_data();
    void colourText();
    void colourValuesToPalette();
    void qColorToValue();
    void dataFolderUsesProgramName();
};

void SettingsFontsTest::fontTextIsWrittenInItsFormat()
{
    QFont font("Tahoma");
    font.setPointSize(8);
    QCOMPARE(FontToString(font, ColorValues::clWindowText), QString("\"Tahoma\", 8, [], [clWindowText]"));
    font.setFamily("DejaVu Serif");
    font.setPointSize(12);
    font.setBold(true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    QCOMPARE(FontToString(font, 0x00123456), QString("\"DejaVu Serif\", 12, [Bold|Underline|Strikeout], [$00123456]"));
    font.setItalic(true);
    QCOMPARE(FontToString(font, 0xFF000005), QString("\"DejaVu Serif\", 12, [Bold|Italic|Underline|Strikeout], [clWindow]"));
}

void SettingsFontsTest::fontTextRoundTrips_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<quint32>("color");
    QTest::newRow("plain") << "DejaVu Sans" << 10 << false << false << false << false << 0x00000000u;
    QTest::newRow("styled named colour") << "DejaVu Serif" << 18 << true << true << false << false << 0x00800000u;
    QTest::newRow("all styles system colour") << "Tahoma" << 8 << true << true << true << true << 0xFF000008u;
    QTest::newRow("hex colour") << "Noto Sans CJK SC" << 72 << false << false << true << false << 0x00ABCDEFu;
    QTest::newRow("comma in name") << "Foo, Bar" << 9 << false << true << false << false << 0x1FFFFFFFu;
    QTest::newRow("quote in name") << "My \"Quoted\" Font" << 11 << true << false << false << false << 0x20000000u;
}

void SettingsFontsTest::fontTextRoundTrips()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    QFETCH(quint32, color);
    QFont font;
    font.setFamily(family);  // the QFont(QString) constructor splits at commas
    font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    const QString text = FontToString(font, color);

    QFont back("Sans");
    back.setPointSize(30);
    back.setBold(!bold);
    back.setItalic(!italic);
    back.setUnderline(!underline);
    back.setStrikeOut(!strikeOut);
    quint32 backColor = 0x00010203;
    StringToFont(text, back, backColor);
    QCOMPARE(back.family(), family);
    QCOMPARE(back.pointSize(), size);
    QCOMPARE(back.bold(), bold);
    QCOMPARE(back.italic(), italic);
    QCOMPARE(back.underline(), underline);
    QCOMPARE(back.strikeOut(), strikeOut);
    QCOMPARE(backColor, color);
    QCOMPARE(FontToString(back, backColor), text);
}

void SettingsFontsTest::stopsAtFirstBadPiece_data()
{
    // What each piece ends up as: the new value when set, else the old one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<bool>("bold");
    const QString oldFamily = "OldFace";
    QTest::newRow("whole") << "\"Arial\", 14, [Bold], [clRed]" << "Arial" << 14 << 0x000000FFu << true;
    QTest::newRow("bad colour") << "\"Arial\", 14, [Bold], [clNotAColour]" << "Arial" << 14 << 0x00FF0000u << false;
    QTest::newRow("no colour") << "\"Arial\", 14, [Bold], " << "Arial" << 14 << 0x00FF0000u << false;
    QTest::newRow("no style comma") << "\"Arial\", 14, [Bold]" << "Arial" << 14 << 0x00FF0000u << false;
    QTest::newRow("bad size") << "\"Arial\", big, [Bold], [clRed]" << "Arial" << 20 << 0x00FF0000u << false;
    // Sizes out of range are clamped and the rest is read on.
    QTest::newRow("zero size") << "\"Arial\", 0, [Bold], [clRed]" << "Arial" << 1 << 0x000000FFu << true;
    QTest::newRow("negative size") << "\"Arial\", -12, [Bold], [clRed]" << "Arial" << 1 << 0x000000FFu << true;
    QTest::newRow("huge size") << "\"Arial\", 99999, [Bold], [clRed]" << "Arial" << 1638 << 0x000000FFu << true;
    QTest::newRow("name only") << "\"Arial\"" << oldFamily << 20 << 0x00FF0000u << false;
    QTest::newRow("empty") << "" << oldFamily << 20 << 0x00FF0000u << false;
    QTest::newRow("empty name") << "\"\", 14, [Bold], [clRed]" << oldFamily << 20 << 0x00FF0000u << false;
    QTest::newRow("unclosed quote") << "\"Arial, 14, [Bold], [clRed]" << oldFamily << 20 << 0x00FF0000u << false;
    QTest::newRow("hex size and colour") << "\"Arial\", $10, [Italic|Bold], [$00000080]" << "Arial" << 16 << 0x00000080u << true;
    QTest::newRow("colour any case") << "\"Arial\", 9, [], [CLWINDOW]" << "Arial" << 9 << 0xFF000005u << false;
    QTest::newRow("style capitals count") << "\"Arial\", 9, [bold], [clRed]" << "Arial" << 9 << 0x000000FFu << false;
}

void SettingsFontsTest::stopsAtFirstBadPiece()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(quint32, color);
    QFETCH(bool, bold);
    QFont font("OldFace");
    font.setPointSize(20);
    quint32 colorValue = 0x00FF0000;
    StringToFont(text, font, colorValue);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), size);
    QCOMPARE(colorValue, color);
    QCOMPARE(font.bold(), bold);
}

void SettingsFontsTest::nameWithCommaIsRestored()
{
    QFont font("OldFace");
    font.setPointSize(20);
    quint32 colorValue = 0;
    StringToFont("\"Font, Inc. Sans\", 11, [Italic], [clTeal]", font, colorValue);
    QCOMPARE(font.family(), QString("Font, Inc. Sans"));
    QCOMPARE(font.pointSize(), 11);
    QVERIFY(font.italic());
    QCOMPARE(colorValue, 0x00808000u);
}

void SettingsFontsTest::unquotedNameKeepsOldReading()
{
    // Text a person typed without quotes: the first and the last character
    // before the comma are taken to be the quotes.
    QFont font("OldFace");
    quint32 colorValue = 0;
    StringToFont("xArialx, 10, [], [clRed]", font, colorValue);
    QCOMPARE(font.family(), QString("Arial"));
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(colorValue, 0x000000FFu);
}

void SettingsFontsTest::pixelSizedFontIsWrittenInPoints()
{
    QFont font("DejaVu Sans");
    font.setPixelSize(32);
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const int points = qRound(32 * 72.0 / dpi);
    QCOMPARE(FontToString(font, 0), QString("\"DejaVu Sans\", %1, [], [clBlack]").arg(points));
}

void SettingsFontsTest::everyNamedColourRoundTrips()
{
    const char *names[] = {
        "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray",
        "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite",
        "clMoneyGreen", "clSkyBlue", "clCream", "clMedGray", "clActiveBorder", "clActiveCaption",
        "clAppWorkSpace", "clBackground", "clBtnFace", "clBtnHighlight", "clBtnShadow", "clBtnText",
        "clCaptionText", "clDefault", "clGradientActiveCaption", "clGradientInactiveCaption",
        "clGrayText", "clHighlight", "clHighlightText", "clHotLight", "clInactiveBorder",
        "clInactiveCaption", "clInactiveCaptionText", "clInfoBk", "clInfoText", "clMenu",
        "clMenuBar", "clMenuHighlight", "clMenuText", "clNone", "clScrollBar", "cl3DDkShadow",
        "cl3DLight", "clWindow", "clWindowFrame", "clWindowText"};
    QCOMPARE(std::size(names), size_t(52));
    QSet<quint32> values;
    for (const char *name : names) {
        quint32 value = 0x12345678;
        QVERIFY2(StringToColor(QString(name).toLower(), value), name);
        QCOMPARE(ColorToString(value), QString(name));
        values.insert(value);
    }
    QCOMPARE(values.size(), 52);
}

void SettingsFontsTest::colourText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    QTest::newRow("identifier") << "clSkyBlue" << true << 0x00F0CAA6u;
    QTest::newRow("hex") << "$00ABCDEF" << true << 0x00ABCDEFu;
    QTest::newRow("system as hex") << "$FF000005" << true << 0xFF000005u;
    QTest::newRow("system as decimal") << "-16777211" << true << 0xFF000005u;
    QTest::newRow("decimal") << "255" << true << 0x000000FFu;
    QTest::newRow("0x") << "0xFF" << true << 0x000000FFu;
    QTest::newRow("unknown name") << "clPink" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("too big") << "$1FFFFFFFF" << false << 0u;
}

void SettingsFontsTest::colourText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    quint32 out = 0xDEADBEEF;
    QCOMPARE(StringToColor(text, out), valid);
    QCOMPARE(out, valid ? value : 0xDEADBEEFu);
    if (valid && !text.startsWith("cl"))
        QVERIFY(ColorToString(out).startsWith("$") || ColorToString(out).startsWith("cl"));
    QCOMPARE(ColorToString(0x00ABCDEF), QString("$00ABCDEF"));
    QCOMPARE(ColorToString(0xFF00003F), QString("$FF00003F"));
}

void SettingsFontsTest::colourValuesToPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Text, QColor(4, 5, 6));
    palette.setColor(QPalette::Button, QColor(7, 8, 9));
    palette.setColor(QPalette::ButtonText, QColor(10, 11, 12));
    palette.setColor(QPalette::Highlight, QColor(13, 14, 15));
    palette.setColor(QPalette::HighlightedText, QColor(16, 17, 18));
    palette.setColor(QPalette::ToolTipBase, QColor(19, 20, 21));
    palette.setColor(QPalette::ToolTipText, QColor(22, 23, 24));
    palette.setColor(QPalette::Window, QColor(25, 26, 27));
    palette.setColor(QPalette::WindowText, QColor(28, 29, 30));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(31, 32, 33));

    const struct { quint32 value; QColor expected; } cases[] = {
        {0xFF000005, QColor(1, 2, 3)},       // clWindow
        {0xFF000008, QColor(4, 5, 6)},       // clWindowText
        {0xFF00000F, QColor(7, 8, 9)},       // clBtnFace
        {0xFF000012, QColor(10, 11, 12)},    // clBtnText
        {0xFF00000D, QColor(13, 14, 15)},    // clHighlight
        {0xFF00000E, QColor(16, 17, 18)},    // clHighlightText
        {0xFF000018, QColor(19, 20, 21)},    // clInfoBk
        {0xFF000017, QColor(22, 23, 24)},    // clInfoText
        {0xFF000004, QColor(25, 26, 27)},    // clMenu
        {0xFF000007, QColor(28, 29, 30)},    // clMenuText
        {0xFF000011, QColor(31, 32, 33)},    // clGrayText
        {0x00F0CAA6, QColor(0xA6, 0xCA, 0xF0)},  // clSkyBlue: BGR order
        {0x20000000, QColor(1, 2, 3)},       // clDefault as a background
        {0x1FFFFFFF, QColor(1, 2, 3)},       // clNone as a background
        {0xFF0000FF, QColor(1, 2, 3)},       // no such desktop colour
    };
    for (const auto &c : cases)
        QCOMPARE(colorValueToQColor(c.value, palette), c.expected);
    QCOMPARE(colorValueToQColor(0x20000000, palette, ColorUse::Text), QColor(4, 5, 6));
    QCOMPARE(colorValueToQColor(0x1FFFFFFF, palette, ColorUse::Text), QColor(4, 5, 6));
    // Every value gives a valid colour, whatever the palette.
    for (quint32 v : {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFF00001Eu, 0xFF000019u})
        QVERIFY(colorValueToQColor(v, QGuiApplication::palette()).isValid());
}

void SettingsFontsTest::qColorToValue()
{
    QCOMPARE(qColorToColorValue(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    QCOMPARE(qColorToColorValue(QColor(255, 0, 0, 10)), 0x000000FFu);
    QCOMPARE(qColorToColorValue(QColor()), 0x20000000u);
    for (quint32 v : {0x00000000u, 0x00FFFFFFu, 0x00F0CAA6u})
        QCOMPARE(qColorToColorValue(colorValueToQColor(v, QPalette())), v);
}

void SettingsFontsTest::dataFolderUsesProgramName()
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    QCOMPARE(DataFolder(), dir.path() + "/settings_fonts_test/");
    qunsetenv("XDG_CONFIG_HOME");
}

QTEST_MAIN(SettingsFontsTest)
#include "tst_settings_fonts.moc"
