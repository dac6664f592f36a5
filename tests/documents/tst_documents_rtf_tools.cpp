#include "RtfReader.h"
#include "RtfTestHelpers.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Reads the RTF that the installed pandoc and LibreOffice write today (the
// fixtures in tests/data were made by them once). Slow: LibreOffice starts
// twice.
using namespace rtftest;

class DocumentsRtfToolsTest : public QObject {
    Q_OBJECT
private slots:
    void freshFromTools();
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

QTEST_MAIN(DocumentsRtfToolsTest)
#include "tst_documents_rtf_tools.moc"
