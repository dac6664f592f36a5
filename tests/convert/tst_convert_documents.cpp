#include "ConvertFixtures.h"
#include <documents/convert/ConverterTools.h>
#include <documents/convert/DocumentConverters.h>
#include <documents/EditorFile.h>
#include "ScriptedDialogs.h"
#include <documents/convert/ToolRun.h>
#include <common/VocarnError.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// Word and PDF documents that LibreOffice writes, read back through
// LibreOffice, catdoc and pdftotext. Everything lives under folders whose
// names hold blanks.
using namespace fixtures;

namespace {

const QString accents = QString::fromUtf8("Caf\xc3\xa9 na\xc3\xafve \xc3\xa0 la cr\xc3\xa8me");
const QString chinese = QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87\xe6\x9c\x97\xe8\xaf\xbb");

// An encrypted Word file as far as any reader can tell: the "encrypted" flag
// of the file information block set on a real document.
QByteArray markEncrypted(QByteArray doc)
{
    for (qsizetype off = 0; off + 12 < doc.size(); off += 512) {
        if (doc.at(off) == char(0xEC) && doc.at(off + 1) == char(0xA5)) {
            doc[off + 0x0B] = char(doc.at(off + 0x0B) | 0x01);
            return doc;
        }
    }
    qFatal("no Word file information block found");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

} // namespace

class ConvertDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wordTextArrives_data();
    void wordTextArrives();
    void wordWithCatdoc();
    void wordUnreadable_data();
    void wordUnreadable();
    void wordRandomBytes();
    void pdfTextArrives();

private:
    QString docs(const QString &name) const { return m_dir.filePath(QStringLiteral("my docs/") + name); }
    QTemporaryDir m_dir;
    QString m_soffice;
    QString m_tempBase;
    QTextEdit m_editor;
    EditorFile m_file{&m_editor};
    ScriptedDialogs m_dialogs;
    std::unique_ptr<DocumentConverters> m_converters;
};

void ConvertDocumentsTest::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (libreoffice-writer-nogui) is not installed");
    QVERIFY(m_dir.isValid());
    writeFile(docs(QStringLiteral("plain.txt")),
              (accents + QStringLiteral("\nSecond line\n") + chinese + QStringLiteral("\n")).toUtf8());
    writeFile(docs(QStringLiteral("page.html")),
              (QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h1>Heading one</h1><p>")
               + accents + QStringLiteral("</p><p>") + chinese + QStringLiteral("</p></body></html>"))
                  .toUtf8());
    const QString profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("fixture profile")))
                                .toString(QUrl::FullyEncoded);
    const QStringList common{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("-env:UserInstallation=") + profile};
    const QStringList outDir{QStringLiteral("--outdir"), m_dir.filePath(QStringLiteral("my docs"))};
    QVERIFY(runTool(m_soffice, common + QStringList{QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97")} + outDir
                                         + QStringList{docs(QStringLiteral("plain.txt")), docs(QStringLiteral("page.html"))},
                    300000).succeeded());
    QVERIFY(runTool(m_soffice, common + QStringList{QStringLiteral("--convert-to"), QStringLiteral("pdf")} + outDir
                                         + QStringList{docs(QStringLiteral("plain.txt"))},
                    300000).succeeded());
    for (const char *name : {"plain.doc", "page.doc", "plain.pdf"})
        QVERIFY2(QFile::exists(docs(QString::fromLatin1(name))), name);
    const QByteArray doc = readAll(docs(QStringLiteral("plain.doc")));
    writeFile(docs(QStringLiteral("encrypted.doc")), markEncrypted(doc));
    writeFile(docs(QStringLiteral("truncated.doc")), doc.left(doc.size() / 2));
    writeFile(docs(QStringLiteral("random.doc")), randomBytes(20000));

    m_tempBase = m_dir.filePath(QStringLiteral("temp base"));
    QDir().mkpath(m_tempBase);
    ConverterTools tools;
    tools.soffice = m_soffice;
    m_converters = std::make_unique<DocumentConverters>(m_file, m_dialogs, tools, m_tempBase);
}

void ConvertDocumentsTest::wordTextArrives_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("text") << QStringLiteral("plain.doc") << QStringList{accents, QStringLiteral("Second line"), chinese};
    QTest::newRow("html") << QStringLiteral("page.doc") << QStringList{QStringLiteral("Heading one"), accents, chinese};
}

void ConvertDocumentsTest::wordTextArrives()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    m_editor.setPlainText(QStringLiteral("before"));
    m_dialogs.messages.clear();
    m_converters->loadWordDocument(docs(name));
    QVERIFY(m_dialogs.messages.isEmpty());
    const QString text = m_editor.toPlainText();
    QVERIFY(!text.contains(QStringLiteral("before")));
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(text));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Nothing left but LibreOffice's profile.
    QCOMPARE(QDir(m_converters->tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("profile")});
}

void ConvertDocumentsTest::wordWithCatdoc()
{
    const QString catdoc = QStandardPaths::findExecutable(QStringLiteral("catdoc"));
    if (catdoc.isEmpty())
        QSKIP("catdoc is not installed");
    ConverterTools tools;
    tools.catdoc = catdoc;
    DocumentConverters converters(m_file, m_dialogs, tools, m_tempBase);
    m_dialogs.messages.clear();
    m_editor.setPlainText(QStringLiteral("before"));
    converters.loadWordDocument(docs(QStringLiteral("plain.doc")));
    QVERIFY(m_dialogs.messages.isEmpty());
    QVERIFY2(m_editor.toPlainText().contains(accents), qPrintable(m_editor.toPlainText()));
    QVERIFY(m_editor.toPlainText().contains(chinese));
    QVERIFY(QDir(converters.tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    converters.loadWordDocument(docs(QStringLiteral("encrypted.doc")));
    QCOMPARE(m_dialogs.messages.size(), 1);
    QCOMPARE(m_dialogs.messages.first().text,
             QStringLiteral("Cannot convert file \"%1\". catdoc could not read it as a Word document.")
                 .arg(docs(QStringLiteral("encrypted.doc"))));
}

void ConvertDocumentsTest::wordUnreadable_data()
{
    // LibreOffice is installed: the message names the file and the cause.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString unread = QStringLiteral("Cannot convert file \"%1\". LibreOffice could not read it as a Word document.");
    QTest::newRow("encrypted") << QStringLiteral("encrypted.doc") << unread;
    QTest::newRow("truncated") << QStringLiteral("truncated.doc") << unread;
    QTest::newRow("missing") << QStringLiteral("no such file.doc")
                             << QStringLiteral("Cannot open file \"%1\". No such file or directory");
}

void ConvertDocumentsTest::wordUnreadable()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    m_editor.setPlainText(QStringLiteral("before"));
    m_dialogs.messages.clear();
    m_converters->loadWordDocument(docs(name));
    QCOMPARE(m_dialogs.messages.size(), 1);
    QCOMPARE(m_dialogs.messages.first().text, message.arg(docs(name)));
    QCOMPARE(m_editor.toPlainText(), QStringLiteral("before"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ConvertDocumentsTest::wordRandomBytes()
{
    // LibreOffice may take such a file for plain text; either its text
    // arrives with no message, or the message comes and the editor stays.
    m_editor.setPlainText(QStringLiteral("before"));
    m_dialogs.messages.clear();
    m_converters->loadWordDocument(docs(QStringLiteral("random.doc")));
    const bool replaced = m_editor.toPlainText() != QStringLiteral("before");
    QCOMPARE(m_dialogs.messages.size(), replaced ? 0 : 1);
    QCOMPARE(QDir(m_converters->tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("profile")});
}

void ConvertDocumentsTest::pdfTextArrives()
{
    // pdftotext in an application folder whose name holds blanks, and no
    // other on the search path.
    const QString system = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (system.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString app = m_dir.filePath(QStringLiteral("app folder/"));
    QDir().mkpath(app);
    QVERIFY(QFile::copy(system, app + QStringLiteral("pdftotext")));
    const ConverterTools tools = ConverterTools::locate(app, m_dir.filePath(QStringLiteral("empty")));
    QCOMPARE(tools.pdftotext, app + QStringLiteral("pdftotext"));
    DocumentConverters converters(m_file, m_dialogs, tools, m_tempBase);
    m_editor.setPlainText(QStringLiteral("before"));
    converters.loadPdfDocument(docs(QStringLiteral("plain.pdf")));
    const QString text = m_editor.toPlainText();
    QVERIFY2(text.contains(accents), qPrintable(text));
    QVERIFY(text.contains(chinese));
    QVERIFY(text.contains(QStringLiteral("Second line")));
    QVERIFY(QDir(converters.tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(ConvertDocumentsTest)
#include "tst_convert_documents.moc"
