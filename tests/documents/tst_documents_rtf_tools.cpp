#include <documents/RtfReader.h>
#include "RtfTestHelpers.h"
#include <documents/internal/RtfWriter.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Reads the RTF that the installed pandoc and LibreOffice write today (the
// fixtures in tests/data were made by them once), and has LibreOffice open
// the RTF that the writer writes. Slow: LibreOffice starts three times.
using namespace rtftest;

class DocumentsRtfToolsTest : public QObject {
    Q_OBJECT
private slots:
    void freshFromTools();
    void libreOfficeOpensWrittenRtf();
};

void DocumentsRtfToolsTest::freshFromTools()
{
    // The fixtures above were made by pandoc and LibreOffice; when the tools
    // are installed, read what the installed versions write today.
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (pandoc.isEmpty() && soffice.isEmpty())
        QSKIP("neither pandoc nor LibreOffice is installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dataFile(QStringLiteral("source.md"));
    if (!pandoc.isEmpty()) {
        const QString out = dir.filePath(QStringLiteral("p.rtf"));
        QCOMPARE(QProcess::execute(pandoc, {QStringLiteral("-s"), source, QStringLiteral("-o"), out}), 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        readRtf(f.readAll(), &doc);
        QVERIFY(paragraphs(doc).contains(QStringLiteral("alpha\t1")));
        QVERIFY(doc.toPlainText().contains(u("\xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80")));
        QCOMPARE(formatOf(doc, "bold").fontWeight(), int(QFont::Bold));
    }
    if (!soffice.isEmpty()) {
        const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
        const QString in = dataFile(QStringLiteral("wordpad-features.rtf"));
        QProcess p;
        p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profile,
                          QStringLiteral("--convert-to"), QStringLiteral("odt"), QStringLiteral("--outdir"),
                          dir.filePath(QStringLiteral("odt")), in});
        QVERIFY(p.waitForFinished(180000));
        p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profile,
                          QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"),
                          dir.filePath(QStringLiteral("rtf")), dir.filePath(QStringLiteral("odt/wordpad-features.odt"))});
        QVERIFY(p.waitForFinished(180000));
        QFile f(dir.filePath(QStringLiteral("rtf/wordpad-features.rtf")));
        QVERIFY2(f.open(QIODevice::ReadOnly), "LibreOffice wrote no RTF");
        QTextDocument doc;
        readRtf(f.readAll(), &doc);
        QCOMPARE(paragraphs(doc).value(0), u("Plain bold italic under gone red marked big serif caf\xc3\xa9"));
        QCOMPARE(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
        QCOMPARE(alignmentOf(doc, "centred"), Qt::AlignHCenter);
    }
}

void DocumentsRtfToolsTest::libreOfficeOpensWrittenRtf()
{
    // LibreOffice opens what the writer writes and saves it as its own RTF;
    // reading that gives the same text, fonts, sizes, styles, colours and
    // alignment.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    const QString song = u("\xe5\xae\x8b\xe4\xbd\x93");
    QTextDocument source;
    QTextCursor c(&source);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("DejaVu Sans")});
    plain.setFontPointSize(12);
    c.insertText(QStringLiteral("Plain "), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold "), bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    c.insertText(QStringLiteral("italic "), italic);
    QTextCharFormat under = plain;
    under.setFontUnderline(true);
    c.insertText(QStringLiteral("under "), under);
    QTextCharFormat red = plain;
    red.setForeground(QColor(200, 0, 0));
    red.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("red "), red);
    QTextCharFormat serif = plain;
    serif.setFontFamilies({QStringLiteral("DejaVu Serif")});
    serif.setFontPointSize(20);
    c.insertText(u("serif caf\xc3\xa9"), serif);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat chinese = plain;
    chinese.setFontFamilies({song});
    c.insertBlock(centred, chinese);
    c.insertText(u("\xe4\xbd\xa0\xe5\xa5\xbd"), chinese);
    QTextCharFormat big = plain;
    big.setFontPointSize(24);
    c.insertBlock(QTextBlockFormat(), big);   // an empty 24 pt line
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right, plain);
    c.insertText(QStringLiteral("right"), plain);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile written(dir.filePath(QStringLiteral("written.rtf")));
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(writeRtf(&source));
    written.close();
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profile,
                      QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"),
                      dir.filePath(QStringLiteral("out")), written.fileName()});
    QVERIFY(p.waitForFinished(180000));
    QFile f(dir.filePath(QStringLiteral("out/written.rtf")));
    QVERIFY2(f.open(QIODevice::ReadOnly), "LibreOffice wrote no RTF");
    QTextDocument doc;
    readRtf(f.readAll(), &doc);

    QCOMPARE(paragraphs(doc), paragraphs(source));
    QCOMPARE(formatOf(doc, "Plain").fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
    QCOMPARE(formatOf(doc, "Plain").fontPointSize(), 12.0);
    QCOMPARE(formatOf(doc, "Plain").fontWeight(), int(QFont::Normal));
    QCOMPARE(formatOf(doc, "bold").fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, "italic").fontItalic());
    QVERIFY(formatOf(doc, "under").fontUnderline());
    QVERIFY(!formatOf(doc, "Plain").fontUnderline());
    QCOMPARE(formatOf(doc, "red").foreground().color(), QColor(200, 0, 0));
    QCOMPARE(formatOf(doc, "red").background().color(), QColor(255, 255, 0));
    QCOMPARE(formatOf(doc, "serif").fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
    QCOMPARE(formatOf(doc, "serif").fontPointSize(), 20.0);
    QCOMPARE(formatOf(doc, u("\xe4\xbd\xa0")).fontFamilies().toStringList(), QStringList{song});
    QCOMPARE(alignmentOf(doc, "Plain"), Qt::AlignLeft);
    QCOMPARE(alignmentOf(doc, u("\xe4\xbd\xa0")), Qt::AlignHCenter);
    QCOMPARE(alignmentOf(doc, "right"), Qt::AlignRight);
    QCOMPARE(doc.findBlockByNumber(2).charFormat().fontPointSize(), 24.0);
}

QTEST_MAIN(DocumentsRtfToolsTest)
#include "tst_documents_rtf_tools.moc"
