#include "ConvertFixtures.h"
#include "ConverterTools.h"
#include "DocumentConverters.h"
#include "Documents.h"
#include "EditorFile.h"
#include "ScriptedDialogs.h"
#include "ToolRun.h"
#include "VocarnError.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <sys/stat.h>


// Finding the tools, running them, and every converter path that needs no
// LibreOffice: the missing converters, pdftotext on files it cannot read,
// stuck tools.
using namespace fixtures;

namespace {

const QString notInstalled = QStringLiteral("Not Install Word!Please Install Word.");

QString script(const QString &path, const QByteArray &body)
{
    writeFile(path, "#!/bin/sh\n" + body, true);
    return path;
}

// Gone, or a zombie waiting for whoever reaps it.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

class ConvertToolsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void locateTools();
    void runToolPassesArgumentsWhole();
    void runToolOutcomes_data();
    void runToolOutcomes();
    void runToolTimeoutKillsTheGroup();
    void wordRefusedShowsMessage_data();
    void wordRefusedShowsMessage();
    void wordCatdocFailureShowsMessage();
    void pdfWithoutTool();
    void pdfUnreadable_data();
    void pdfUnreadable();
    void pdfStuckTool();
    void pdfToolWritesPartialTextThenFails();
    void privateFolderIsPrivate();
    void routedThroughOpenDocument();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void ConvertToolsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void ConvertToolsTest::locateTools()
{
    const QString app = path(QStringLiteral("app folder/"));
    const QString bin = path(QStringLiteral("bin"));
    script(bin + QStringLiteral("/pdftotext"), "exit 0\n");
    script(bin + QStringLiteral("/catdoc"), "exit 0\n");
    QDir().mkpath(app);

    // Nothing in the application folder: the search path.
    ConverterTools tools = ConverterTools::locate(app, bin);
    QCOMPARE(tools.pdftotext, bin + QStringLiteral("/pdftotext"));
    QCOMPARE(tools.catdoc, bin + QStringLiteral("/catdoc"));
    QVERIFY(tools.soffice.isEmpty());

    // The application folder wins; a file there that cannot run does not.
    writeFile(app + QStringLiteral("pdftotext"), "not a program");
    QCOMPARE(ConverterTools::locate(app, bin).pdftotext, bin + QStringLiteral("/pdftotext"));
    script(app + QStringLiteral("pdftotext"), "exit 0\n");
    QCOMPARE(ConverterTools::locate(app, bin).pdftotext, app + QStringLiteral("pdftotext"));

    // LibreOffice under its other name.
    script(bin + QStringLiteral("/libreoffice"), "exit 0\n");
    QCOMPARE(ConverterTools::locate(app, bin).soffice, bin + QStringLiteral("/libreoffice"));
    script(bin + QStringLiteral("/soffice"), "exit 0\n");
    QCOMPARE(ConverterTools::locate(app, bin).soffice, bin + QStringLiteral("/soffice"));
}

void ConvertToolsTest::runToolPassesArgumentsWhole()
{
    const QString tool = script(path(QStringLiteral("args")), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    const QString out = path(QStringLiteral("out.txt"));
    const QStringList args{QStringLiteral("-q"), QStringLiteral("a b.pdf"), QStringLiteral("$(touch x); *"),
                           QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad.pdf")};
    const ToolRun run = runTool(tool, args, 10000, out);
    QVERIFY(run.succeeded());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QString::fromUtf8("[-q]\n[a b.pdf]\n[$(touch x); *]\n[caf\xc3\xa9 \xe4\xb8\xad.pdf]\n"));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}

void ConvertToolsTest::runToolOutcomes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("ok") << QByteArray("exit 0\n") << int(ToolRun::Finished) << 0 << true;
    QTest::newRow("fails") << QByteArray("exit 3\n") << int(ToolRun::Finished) << 3 << false;
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$\n") << int(ToolRun::Crashed) << -1 << false;
    QTest::newRow("hangs") << QByteArray("sleep 30\n") << int(ToolRun::TimedOut) << -1 << false;
}

void ConvertToolsTest::runToolOutcomes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(int, exitCode);
    QFETCH(bool, succeeded);
    const ToolRun run = runTool(script(path(QStringLiteral("tool")), body), {}, 1500);
    QCOMPARE(int(run.outcome), outcome);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.succeeded(), succeeded);
    QCOMPARE(int(runTool(path(QStringLiteral("missing")), {}, 1500).outcome), int(ToolRun::FailedToStart));
}

void ConvertToolsTest::runToolTimeoutKillsTheGroup()
{
    // A converter that hands its work to a child (as soffice does): the
    // child goes too.
    const QString pidFile = path(QStringLiteral("child.pid"));
    const QString tool = script(path(QStringLiteral("forks")),
                                "sleep 60 &\necho $! > \"$1\"\nwait\n");
    QElapsedTimer t;
    t.start();
    const ToolRun run = runTool(tool, {pidFile}, 1000);
    QCOMPARE(int(run.outcome), int(ToolRun::TimedOut));
    QVERIFY(t.elapsed() < 10000);
    QFile f(pidFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const qint64 child = f.readAll().trimmed().toLongLong();
    QVERIFY(child > 0);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(child), 5000);
}

void ConvertToolsTest::wordRefusedShowsMessage_data()
{
    QTest::addColumn<bool>("stuck");
    QTest::newRow("no converter") << false;
    QTest::newRow("converter that never ends") << true;
}

void ConvertToolsTest::wordRefusedShowsMessage()
{
    QFETCH(bool, stuck);
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    if (stuck)
        tools.soffice = script(path(QStringLiteral("soffice")), "sleep 60\n");
    const QString doc = path(QStringLiteral("a.doc"));
    writeFile(doc, "whatever");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    converters.setTimeout(1000);
    QElapsedTimer t;
    t.start();
    converters.LoadWordDocument(doc);
    QVERIFY(t.elapsed() < 15000);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, notInstalled);
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ConvertToolsTest::wordCatdocFailureShowsMessage()
{
    // Without LibreOffice catdoc reads the file; its failure is the message
    // and its half-written text is not loaded.
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    tools.catdoc = script(path(QStringLiteral("catdoc")), "echo partial\nexit 1\n");
    const QString doc = path(QStringLiteral("a.doc"));
    writeFile(doc, "whatever");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    converters.LoadWordDocument(doc);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));

    // The same stand-in succeeding: its output is the text.
    tools.catdoc = script(path(QStringLiteral("catdoc")), "[ \"$1 $2 $3\" = '-d utf-8 -w' ] || exit 9\nprintf 'from %s' \"$4\"\n");
    DocumentConverters working(file, dialogs, tools, m_dir->path());
    working.LoadWordDocument(doc);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(editor.toPlainText(), QStringLiteral("from ") + doc);
    QVERIFY(QDir(working.tempFolder()).entryList(QDir::Files).isEmpty());
}

void ConvertToolsTest::pdfWithoutTool()
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    DocumentConverters converters(file, dialogs, ConverterTools{}, m_dir->path());
    converters.LoadPdfDocument(path(QStringLiteral("a.pdf")));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

void ConvertToolsTest::pdfUnreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray truncated = encryptedPdf();
    truncated.replace("/Encrypt 5 0 R ", "");
    truncated.truncate(truncated.size() / 3);
    QTest::newRow("encrypted") << encryptedPdf();
    QTest::newRow("truncated") << truncated;
    QTest::newRow("random bytes") << randomBytes(4096);
    QTest::newRow("empty") << QByteArray();
}

void ConvertToolsTest::pdfUnreadable()
{
    QFETCH(QByteArray, bytes);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    const QString pdf = path(QStringLiteral("bad file.pdf"));
    writeFile(pdf, bytes);
    ConverterTools tools;
    tools.pdftotext = pdftotext;
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    QString error;
    try {
        converters.LoadPdfDocument(pdf);
    } catch (const VocarnError &e) {
        error = e.message();
    }
    const QString temp = QDir(converters.tempFolder()).filePath(QStringLiteral("temppdf.txt"));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(temp)), qPrintable(error));
    QVERIFY(error.size() > QStringLiteral("Cannot open file \"%1\". ").arg(temp).size());
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    QVERIFY(!QFile::exists(temp));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ConvertToolsTest::pdfStuckTool()
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), "echo partial > \"$3\"\nsleep 60\n");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    converters.setTimeout(1000);
    QVERIFY_THROWS_EXCEPTION(VocarnError, converters.LoadPdfDocument(path(QStringLiteral("a.pdf"))));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    QVERIFY(QDir(converters.tempFolder()).entryList(QDir::Files).isEmpty());
}

void ConvertToolsTest::pdfToolWritesPartialTextThenFails()
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    // Checks its arguments as pdftotext gets them: -q, the whole pdf path,
    // the output file.
    tools.pdftotext = script(path(QStringLiteral("pdftotext")),
                             "[ \"$1\" = -q ] || exit 9\n[ -f \"$2\" ] || exit 8\n"
                             "printf 'text of %s' \"$2\" > \"$3\"\n[ \"$2\" != \"${2%fail.pdf}\" ] && exit 1\nexit 0\n");
    writeFile(path(QStringLiteral("my docs/ok.pdf")), "x");
    writeFile(path(QStringLiteral("my docs/fail.pdf")), "x");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    QVERIFY_THROWS_EXCEPTION(VocarnError, converters.LoadPdfDocument(path(QStringLiteral("my docs/fail.pdf"))));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    converters.LoadPdfDocument(path(QStringLiteral("my docs/ok.pdf")));
    QCOMPARE(editor.toPlainText(), QStringLiteral("text of ") + path(QStringLiteral("my docs/ok.pdf")));
}

void ConvertToolsTest::privateFolderIsPrivate()
{
    QTextEdit editor;
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), "printf 'x' > \"$3\"\n");
    QString folder;
    {
        DocumentConverters converters(file, dialogs, tools, path(QStringLiteral("base with blanks")));
        QVERIFY(converters.tempFolder().isEmpty());
        QDir().mkpath(path(QStringLiteral("base with blanks")));
        converters.LoadPdfDocument(path(QStringLiteral("a.pdf")));
        folder = converters.tempFolder();
        QVERIFY(folder.startsWith(path(QStringLiteral("base with blanks/"))));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        // A second conversion uses the same folder.
        converters.LoadPdfDocument(path(QStringLiteral("a.pdf")));
        QCOMPARE(converters.tempFolder(), folder);
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void ConvertToolsTest::routedThroughOpenDocument()
{
    // The window's wiring: a .doc that cannot be converted still shows its
    // name and goes into the history; a .pdf whose text cannot be read does
    // neither.
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    QComboBox url;
    url.setEditable(true);
    ScriptedDialogs dialogs;
    std::unique_ptr<DocumentConverters> converters;
    DocumentCallbacks callbacks;
    callbacks.loadWordDocument = [&](const QString &n) { converters->LoadWordDocument(n); };
    callbacks.loadPdfDocument = [&](const QString &n) { converters->LoadPdfDocument(n); };
    Documents documents(&editor, &url, dialogs, callbacks);
    ConverterTools tools;
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), "exit 1\n");
    converters = std::make_unique<DocumentConverters>(documents.editorFile(), dialogs, tools, m_dir->path());

    const QString doc = path(QStringLiteral("Report.DOC"));
    writeFile(doc, "x");
    documents.OpenDocument(doc);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, notInstalled);
    QCOMPARE(url.currentText(), doc);
    QVERIFY(documents.history().entries().contains(doc));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));

    const QString pdf = path(QStringLiteral("b.pdf"));
    writeFile(pdf, "x");
    QVERIFY_THROWS_EXCEPTION(VocarnError, documents.OpenDocument(pdf));
    QCOMPARE(url.currentText(), doc);
    QVERIFY(!documents.history().entries().contains(pdf));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
}

QTEST_MAIN(ConvertToolsTest)
#include "tst_convert_tools.moc"
