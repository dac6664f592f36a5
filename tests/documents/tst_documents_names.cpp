#include <documents/FileNames.h>

#include <QtTest>

class DocumentsNamesTest : public QObject {
    Q_OBJECT
private slots:
    void routing_data();
    void routing();
    void lowerFileNameOnly_data();
    void lowerFileNameOnly();
    void trim();
};

Q_DECLARE_METATYPE(DocumentKind)

void DocumentsNamesTest::routing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<DocumentKind>("kind");
    const auto row = [](const char *name, const char *ext, DocumentKind kind) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromLatin1(ext) << kind;
    };
    row("/home/u/a.txt", ".txt", DocumentKind::Text);
    row("/home/u/Notes.TXT", ".txt", DocumentKind::Text);
    row("/x/b.Rtf", ".rtf", DocumentKind::Text);
    row("/x/set.INI", ".ini", DocumentKind::Text);
    row("/x/p.htm", ".htm", DocumentKind::Web);
    row("/x/p.HTML", ".html", DocumentKind::Web);
    row("/x/p.mht", ".mht", DocumentKind::Web);
    row("/x/p.XmL", ".xml", DocumentKind::Web);
    row("/x/w.DOC", ".doc", DocumentKind::Word);
    row("/x/f.pdf", ".pdf", DocumentKind::Pdf);
    row("notes.tar.txt", ".txt", DocumentKind::Text);
    row("/x/w.docx", ".docx", DocumentKind::None);
    row("/x/p.xhtml", ".xhtml", DocumentKind::None);
    row("/x/p.mhtml", ".mhtml", DocumentKind::None);
    row("/x/p.shtml", ".shtml", DocumentKind::None);
    row("/x/p.mshtml", ".mshtml", DocumentKind::None);
    row("/x/a.text", ".text", DocumentKind::None);
    row("/x/README", "", DocumentKind::None);
    row("/my.docs/readme", "", DocumentKind::None);
    row("c:\\my.docs\\readme", "", DocumentKind::None);
    row("c:\\docs\\A.TXT", ".txt", DocumentKind::Text);
    row("x.txt:stream", "", DocumentKind::None);
    row("/x/trailing.", ".", DocumentKind::None);
    row("/x/\xc3\x84RGER.TXT", ".txt", DocumentKind::Text);
    row("", "", DocumentKind::None);
}

void DocumentsNamesTest::routing()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(DocumentKind, kind);
    QCOMPARE(fileExtension(name), extension);
    QCOMPARE(documentKind(name), kind);
}

void DocumentsNamesTest::lowerFileNameOnly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "/Home/Docs/Notes.TXT" << "/Home/Docs/notes.txt";
    QTest::newRow("bare") << "Letter.RTF" << "letter.rtf";
    // Only ASCII letters change.
    QTest::newRow("non-ascii") << QString::fromUtf8("/D/\xc3\x84" "Bc.TXT") << QString::fromUtf8("/D/\xc3\x84" "bc.txt");
}

void DocumentsNamesTest::lowerFileNameOnly()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(::lowerFileNameOnly(path), expected);
}

void DocumentsNamesTest::trim()
{
    QCOMPARE(trimControls(QStringLiteral(" \t\r\n\x01 C:\\Docs\\A.TXT \x1f ")), QStringLiteral("C:\\Docs\\A.TXT"));
    QCOMPARE(trimControls(QStringLiteral("   ")), QString());
    // Non-breaking space (160) is not trimmed.
    QCOMPARE(trimControls(QString(QChar(0xA0)) + QStringLiteral("a ")), QString(QChar(0xA0)) + QStringLiteral("a"));
    QCOMPARE(asciiLower(QStringLiteral("HTTP://Ex.COM/Path")), QStringLiteral("http://ex.com/path"));
}

QTEST_APPLESS_MAIN(DocumentsNamesTest)
#include "tst_documents_names.moc"
