#include <documents/RtfReader.h>
#include "RtfTestHelpers.h"
#include <documents/internal/RtfTokenizer.h>
#include <documents/internal/RtfWriter.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace rtftest;

class DocumentsRtfTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripFormatting();
    void writerIsAscii();
    void wordProcessorFeatures_data();
    void wordProcessorFeatures();
    void libreOfficeListsAndTables();
    void pandocOutput();
    void codepagesAndUnicode();
    void fieldsAndSkippedDestinations();
    void authorsText_data();
    void authorsText();
    void authorsFormats();
    void writerCharsetsAndEmptyParagraphs();
    void brokenInput_data();
    void brokenInput();
    void deepNesting();
    void hugeLine();
};

void DocumentsRtfTest::roundTripFormatting()
{
    QTextDocument source;
    QTextCursor c(&source);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("DejaVu Sans")});
    plain.setFontPointSize(12);
    c.insertText(QStringLiteral("plain "), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold "), bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    italic.setFontUnderline(true);
    c.insertText(QStringLiteral("italicunder "), italic);
    QTextCharFormat strike = plain;
    strike.setFontStrikeOut(true);
    strike.setForeground(QColor(200, 10, 20));
    strike.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("struck "), strike);
    QTextCharFormat big = plain;
    big.setFontFamilies({QStringLiteral("DejaVu Serif")});
    big.setFontPointSize(20);
    c.insertText(u("big {br\\aces} caf\xc3\xa9 \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80\ttab"), big);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred, plain);
    c.insertText(QStringLiteral("centred"));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right, plain);
    c.insertText(QStringLiteral("right") + QChar(QChar::LineSeparator) + QStringLiteral("second line"));
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    c.insertBlock(justify, plain);
    c.insertText(QStringLiteral("justified"));
    c.insertBlock(QTextBlockFormat(), plain);   // an empty last paragraph is kept

    QTextDocument back;
    readRtf(writeRtf(&source), &back);

    QCOMPARE(paragraphs(back), paragraphs(source));
    QCOMPARE(formatOf(back, "plain").fontWeight(), int(QFont::Normal));
    QCOMPARE(formatOf(back, "plain").fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
    QCOMPARE(formatOf(back, "plain").fontPointSize(), 12.0);
    QCOMPARE(formatOf(back, "bold").fontWeight(), int(QFont::Bold));
    QVERIFY(!formatOf(back, "plain").fontItalic());
    QVERIFY(formatOf(back, "italicunder").fontItalic());
    QVERIFY(formatOf(back, "italicunder").fontUnderline());
    QVERIFY(formatOf(back, "struck").fontStrikeOut());
    QCOMPARE(formatOf(back, "struck").foreground().color(), QColor(200, 10, 20));
    QCOMPARE(formatOf(back, "struck").background().color(), QColor(255, 255, 0));
    QCOMPARE(formatOf(back, "plain").foreground().style(), Qt::NoBrush);
    QCOMPARE(formatOf(back, "big").fontPointSize(), 20.0);
    QCOMPARE(formatOf(back, "big").fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
    QCOMPARE(alignmentOf(back, "plain"), Qt::AlignLeft);
    QCOMPARE(alignmentOf(back, "centred"), Qt::AlignHCenter);
    QCOMPARE(alignmentOf(back, "right"), Qt::AlignRight);
    QCOMPARE(alignmentOf(back, "justified"), Qt::AlignJustify);

    // Writing what was read gives the same bytes again.
    QCOMPARE(writeRtf(&back), writeRtf(&source));
}

void DocumentsRtfTest::writerIsAscii()
{
    QTextDocument doc;
    doc.setPlainText(u("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f{}\\"));
    const QByteArray rtf = writeRtf(&doc);
    for (char ch : rtf)
        QVERIFY2(uchar(ch) < 0x80, rtf.constData());
    QVERIFY(rtf.contains("\\u233?\\u8364?\\u-10179?\\u-8704?"));
    QVERIFY(rtf.contains("\\{\\}\\\\"));
    QVERIFY(rtf.startsWith("{\\rtf1"));
}

void DocumentsRtfTest::wordProcessorFeatures_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("WordPad") << QStringLiteral("wordpad-features.rtf");
    // LibreOffice's own RTF of the same document: \hich/\loch runs, \chcbpat,
    // a style sheet, \u with an \'hh fallback, fonts with \falt.
    QTest::newRow("LibreOffice") << QStringLiteral("libreoffice-features.rtf");
}

void DocumentsRtfTest::wordProcessorFeatures()
{
    QFETCH(QString, file);
    QTextDocument doc;
    readRtf(readData(file), &doc);
    QCOMPARE(paragraphs(doc), (QStringList{u("Plain bold italic under gone red marked big serif caf\xc3\xa9"),
                                           "centred", "right", "justified text"}));
    QCOMPARE(formatOf(doc, "bold").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(doc, "Plain").fontWeight(), int(QFont::Normal));
    QVERIFY(!formatOf(doc, "italic").fontWeight() || formatOf(doc, "italic").fontWeight() == QFont::Normal);
    QVERIFY(formatOf(doc, "italic").fontItalic());
    QVERIFY(formatOf(doc, "under").fontUnderline());
    QVERIFY(!formatOf(doc, "gone").fontUnderline());
    QVERIFY(formatOf(doc, "gone").fontStrikeOut());
    QCOMPARE(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(doc, "marked").background().color(), QColor(255, 255, 0));
    QCOMPARE(formatOf(doc, "serif").fontPointSize(), 18.0);
    QCOMPARE(formatOf(doc, "serif").fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    QCOMPARE(formatOf(doc, "Plain").fontFamilies().toStringList(), QStringList{"Liberation Sans"});
    QCOMPARE(alignmentOf(doc, "centred"), Qt::AlignHCenter);
    QCOMPARE(alignmentOf(doc, "right"), Qt::AlignRight);
    QCOMPARE(alignmentOf(doc, "justified"), Qt::AlignJustify);
}

void DocumentsRtfTest::libreOfficeListsAndTables()
{
    QTextDocument doc;
    readRtf(readData("libreoffice-lists-tables.rtf"), &doc);
    const QStringList p = paragraphs(doc);
    // LibreOffice writes a blank before the list number ("\\plain  1.").
    QVERIFY2(p.contains(u(" \xe2\x80\xa2\tfirst item")), qPrintable(p.join('|')));
    QVERIFY(p.contains(QStringLiteral(" 1.\tone")));
    QVERIFY(p.contains(QStringLiteral(" 2.\ttwo")));
    QVERIFY(p.contains(QStringLiteral("Name\tValue")));
    QVERIFY(p.contains(QStringLiteral("alpha\t1")));
    QVERIFY(p.contains(QStringLiteral("A link text here.")));
    QVERIFY(doc.toPlainText().contains(u("caf\xc3\xa9 \xd0\x94\xd0\xbe\xd0\xb1\xd1\x80\xd1\x8b\xd0\xb9")));
    QCOMPARE(formatOf(doc, "bold").fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, "gone").fontStrikeOut());
}

void DocumentsRtfTest::pandocOutput()
{
    QTextDocument doc;
    readRtf(readData("pandoc.rtf"), &doc);
    QCOMPARE(paragraphs(doc),
             (QStringList{"Title here",
                          u("Plain bold italic gone caf\xc3\xa9 \xd0\x94\xd0\xbe\xd0\xb1\xd1\x80\xd1\x8b\xd0\xb9 "
                            "\xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80."),
                          u("\xe2\x80\xa2\tfirst item"), u("\xe2\x80\xa2\tsecond item"), "1.\tone", "2.\ttwo",
                          "Name\tValue", "alpha\t1", "beta\t2", "", "A link text here."}));
    QCOMPARE(formatOf(doc, "Title").fontPointSize(), 18.0);
    QCOMPARE(formatOf(doc, "Title").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(doc, "Plain").fontWeight(), int(QFont::Normal));
    QVERIFY(formatOf(doc, "italic").fontItalic());
    QVERIFY(formatOf(doc, "gone").fontStrikeOut());
    QVERIFY(formatOf(doc, "link").fontUnderline());
    QCOMPARE(formatOf(doc, "Plain").fontFamilies().toStringList(), QStringList{"Helvetica"});
}

void DocumentsRtfTest::codepagesAndUnicode()
{
    QTextDocument doc;
    readRtf(readData("codepages.rtf"), &doc);
    QCOMPARE(paragraphs(doc),
             (QStringList{u("\xd0\x94\xd0\xb0 \xe3\x81\x82\xe3\x81\x84 \xc4\x85 \xe4\xbd\xa0\xe5\xa5\xbd ") +
                              QChar(0xF0B7) + u("x \xf0\x9f\x98\x80"),
                          "wrapped"}));
    // A lone surrogate, a broken hex escape and a negative \uc do no harm.
    QTextDocument odd;
    // (\uc-5 counts as \uc0, so the ? after each \u stays.)
    readRtf("{\\rtf1 a\\u-8454?b\\'zzc\\uc-5\\u65?d\\u0?e\\u55357 \\par}", &odd);
    QCOMPARE(odd.toPlainText(), QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("bzzcA?d") + QChar(0xFFFD) +
                                    QStringLiteral("?e") + QChar(0xFFFD));
}

void DocumentsRtfTest::fieldsAndSkippedDestinations()
{
    QTextDocument doc;
    readRtf(readData("fields.rtf"), &doc);
    QCOMPARE(paragraphs(doc), (QStringList{"Go to here now.7", "Object result", "1.\tFirst", "A1\tB1", "A2",
                                           u("xy\xc2\xa0z\xe2\x80\x91wv"), "A tail"}));
    QVERIFY(formatOf(doc, "here").fontUnderline());
    QVERIFY(!formatOf(doc, "now").fontUnderline());
}

void DocumentsRtfTest::authorsText_data()
{
    // Text that other writers put in places the reader once passed over.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("\\* inside a group") << QByteArray("{\\rtf1{\\loch\\f2\\fs24\\i0\\b0\\*\\cs7\\cf0 The quick brown fox}"
                                                    "{\\*\\generator Writer;} jumps\\par}")
                                         << QStringList{"The quick brown fox jumps"};
    QTest::newRow("text box")
        << QByteArray("{\\rtf1 Body text.\\par{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 202}}"
                      "{\\shptxt \\pard Here is a text box\\par}}}{\\shprslt{\\*\\do\\dobxcolumn{\\dptxbxtext "
                      "\\pard Here is a text box\\par}}}\\pard After.\\par}")
        << QStringList{"Body text.", "Here is a text box", "After."};
    QTest::newRow("nested table")
        << QByteArray("{\\rtf1\\trowd\\cellx4000\\cellx8000\\pard\\intbl A1\\par\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl\\itap1\\cell B1\\cell\\row\\pard After\\par}")
        << QStringList{"A1", "n1\tn2", "\tB1", "After"};
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 Shown {\\v hidden }text\\v  gone\\v0  back\\par}")
                                 << QStringList{"Shown text back"};
    QTest::newRow("notes")
        << QByteArray("{\\rtf1 Body{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The note.} goes on"
                      "{\\super *}{\\footnote\\ftnalt\\pard{\\super *} An endnote.\\par}."
                      "{\\*\\atnid X}{\\*\\annotation\\pard A comment.} End\\par}")
        << QStringList{"Body1 goes on*. End", "", "1 The note.", "* An endnote."};
    QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1 Hello\\par}") << QStringList{"Hello"};
    QTest::newRow("code page 1258") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 Vi\\'ea\\'f2t Nam}")
                                    << QStringList{u("Vi\xe1\xbb\x87t Nam")};
    QTest::newRow("code page 1258 runs") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 Vi\\'eat{\\b x}y}")
                                         << QStringList{u("Vi\xc3\xaatxy")};
}

void DocumentsRtfTest::authorsText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QVERIFY(looksLikeRtf(rtf));
    QTextDocument doc;
    readRtf(rtf, &doc);
    QCOMPARE(rtftest::paragraphs(doc), paragraphs);
}

void DocumentsRtfTest::authorsFormats()
{
    // A double-byte font name in its font's code page, and no \fs at all:
    // RTF's default of 12 pt.
    QTextDocument doc;
    readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
            "\\f0 plain {\\f1 song}\\par}", &doc);
    QCOMPARE(formatOf(doc, "song").fontFamilies().toStringList(), QStringList{u("\xe5\xae\x8b\xe4\xbd\x93")});
    QCOMPARE(formatOf(doc, "plain").fontPointSize(), 12.0);
    QCOMPARE(formatOf(doc, "song").fontPointSize(), 12.0);
}

void DocumentsRtfTest::writerCharsetsAndEmptyParagraphs()
{
    QTextDocument source;
    QTextCursor c(&source);
    QTextCharFormat latin;
    latin.setFontFamilies({QStringLiteral("DejaVu Sans")});
    latin.setFontPointSize(12);
    c.insertText(QStringLiteral("Latin "), latin);
    QTextCharFormat song = latin;
    song.setFontFamilies({u("\xe5\xae\x8b\xe4\xbd\x93")});
    c.insertText(u("\xe4\xbd\xa0\xe5\xa5\xbd"), song);
    QTextCharFormat russian = latin;
    russian.setFontFamilies({QStringLiteral("PT Serif")});
    c.insertText(u(" \xd0\x94\xd0\xb0"), russian);
    QTextCharFormat big = latin;
    big.setFontPointSize(24);
    c.insertBlock(QTextBlockFormat(), big);   // an empty 24 pt line
    c.insertBlock(QTextBlockFormat(), latin);
    c.insertText(QStringLiteral("after"), latin);

    const QByteArray rtf = writeRtf(&source);
    QVERIFY2(rtf.contains("{\\f0\\fnil\\fcharset0 DejaVu Sans;}"), rtf.constData());
    QVERIFY2(rtf.contains("{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"), rtf.constData());
    QVERIFY2(rtf.contains("{\\f2\\fnil\\fcharset204 PT Serif;}"), rtf.constData());

    QTextDocument back;
    readRtf(rtf, &back);
    QCOMPARE(paragraphs(back), paragraphs(source));
    QCOMPARE(formatOf(back, u("\xe4\xbd\xa0")).fontFamilies().toStringList(), QStringList{u("\xe5\xae\x8b\xe4\xbd\x93")});
    QCOMPARE(back.findBlockByNumber(1).charFormat().fontPointSize(), 24.0);
    QCOMPARE(writeRtf(&back), rtf);
}

void DocumentsRtfTest::brokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed") << QByteArray("{\\rtf1 {\\b open") << QStringLiteral("open");
    QTest::newRow("extra closers") << QByteArray("{\\rtf1 a}}}} b") << QStringLiteral("a");
    QTest::newRow("backslash at end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs999999999999\\cf99999999999\\f-5\\uc99999 a\\u99999999999 b}")
                                  << QString();
    QTest::newRow("bin past end") << QByteArray("{\\rtf1 a\\bin999999 xyz") << QStringLiteral("a");
    QTest::newRow("binary") << QByteArray("{\\rtf1 a\0b\x01\x02\xff}", 13) << QStringLiteral("ab") + QChar(0xFF);
    QTest::newRow("only header") << QByteArray("{\\rtf1") << QString();
    QTest::newRow("font table without groups")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fnil Arial;\\f1 Times;}\\f1 x}") << QStringLiteral("x");
}

void DocumentsRtfTest::brokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    readRtf(rtf, &doc);
    if (!text.isNull())
        QCOMPARE(doc.toPlainText(), text);
    // Whatever was read can be written and read again.
    QTextDocument again;
    readRtf(writeRtf(&doc), &again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
}

void DocumentsRtfTest::deepNesting()
{
    QByteArray rtf("{\\rtf1 start");
    rtf.append(QByteArray(1000000, '{'));
    rtf.append("\\b deep");
    rtf.append(QByteArray(1000000, '}'));
    rtf.append(" after}");
    QTextDocument doc;
    readRtf(rtf, &doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("startdeep after"));
    QVERIFY(!formatOf(doc, "after").fontWeight() || formatOf(doc, "after").fontWeight() == QFont::Normal);

    // A million openers and nothing else.
    QTextDocument only;
    readRtf(QByteArray("{\\rtf1 x") + QByteArray(1000000, '{'), &only);
    QCOMPARE(only.toPlainText(), QStringLiteral("x"));
}

void DocumentsRtfTest::hugeLine()
{
    // 50 MB of text on one line, in one paragraph.
    QByteArray rtf("{\\rtf1\\ansi ");
    rtf.append(QByteArray(50 * 1024 * 1024, 'a'));
    rtf.append("\\'e9}");
    QTextDocument doc;
    readRtf(rtf, &doc);
    QCOMPARE(doc.blockCount(), 1);
    QCOMPARE(doc.characterCount(), 50 * 1024 * 1024 + 2);
    QCOMPARE(doc.characterAt(50 * 1024 * 1024), QChar(0xE9));
}

QTEST_MAIN(DocumentsRtfTest)
#include "tst_documents_rtf.moc"
