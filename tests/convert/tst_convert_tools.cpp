#include "ConvertFixtures.h"
#include <documents/convert/ConverterTools.h>
#include <documents/convert/DocumentConverters.h>
#include <documents/Documents.h>
#include <documents/EditorFile.h>
#include "ScriptedDialogs.h"
#include <documents/convert/ToolRun.h>
#include <common/VocarnError.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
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
    void conversionKeepsTheEventLoopAndEscStopsIt();
    void specialFilesNeverReachAConverter_data();
    void specialFilesNeverReachAConverter();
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
    // Each failure names the user's file and says why; only a machine
    // without any converter gets the old message.
    QTest::addColumn<QString>("converter");   // soffice stand-in body, empty: none
    QTest::addColumn<bool>("docExists");
    QTest::addColumn<QString>("message");      // %1: the .doc's full path
    QTest::newRow("no converter") << QString() << true << notInstalled;
    QTest::newRow("converter that never ends") << "sleep 60\n" << true
        << "Cannot convert file \"%1\". The conversion took longer than 1 seconds and was stopped.";
    QTest::newRow("converter makes nothing") << "exit 0\n" << true
        << "Cannot convert file \"%1\". LibreOffice could not read it as a Word document.";
    QTest::newRow("missing file") << "exit 0\n" << false
        << "Cannot open file \"%1\". No such file or directory";
}

void ConvertToolsTest::wordRefusedShowsMessage()
{
    QFETCH(QString, converter);
    QFETCH(bool, docExists);
    QFETCH(QString, message);
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    if (!converter.isEmpty())
        tools.soffice = script(path(QStringLiteral("soffice")), converter.toUtf8());
    const QString doc = path(QStringLiteral("a.doc"));
    if (docExists)
        writeFile(doc, "whatever");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    converters.setTimeout(1000);
    QElapsedTimer t;
    t.start();
    converters.loadWordDocument(doc);
    QVERIFY(t.elapsed() < 15000);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, message.contains(QLatin1String("%1")) ? message.arg(doc) : message);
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
    converters.loadWordDocument(doc);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));

    // The same stand-in succeeding: its output is the text.
    tools.catdoc = script(path(QStringLiteral("catdoc")), "[ \"$1 $2 $3\" = '-d utf-8 -w' ] || exit 9\nprintf 'from %s' \"$4\"\n");
    DocumentConverters working(file, dialogs, tools, m_dir->path());
    working.loadWordDocument(doc);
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
    converters.loadPdfDocument(path(QStringLiteral("a.pdf")));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

void ConvertToolsTest::pdfUnreadable_data()
{
    // pdftotext's reason, under the name of the PDF the user chose.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QByteArray truncated = encryptedPdf();
    truncated.replace("/Encrypt 5 0 R ", "");
    truncated.truncate(truncated.size() / 3);
    QTest::newRow("encrypted") << encryptedPdf() << "The PDF is encrypted and needs a password.";
    QTest::newRow("truncated") << truncated << "The PDF is damaged";
    QTest::newRow("random bytes") << randomBytes(4096) << "It is not a PDF file.";
    QTest::newRow("empty") << QByteArray() << "It is not a PDF file.";
}

void ConvertToolsTest::pdfUnreadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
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
        converters.loadPdfDocument(pdf);
    } catch (const VocarnError &e) {
        error = e.message();
    }
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". %2").arg(pdf, reason)), qPrintable(error));
    QVERIFY(!error.contains(QLatin1String("temppdf")));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    QVERIFY(QDir(converters.tempFolder()).entryList(QDir::Files).isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ConvertToolsTest::pdfStuckTool()
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), "echo partial > \"$2\"\nsleep 60\n");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    converters.setTimeout(1000);
    writeFile(path(QStringLiteral("a.pdf")), "%PDF-1.4\n");
    QString error;
    try {
        converters.loadPdfDocument(path(QStringLiteral("a.pdf")));
    } catch (const VocarnError &e) {
        error = e.message();
    }
    QCOMPARE(error, QStringLiteral("Cannot open file \"%1\". The conversion took longer than 1 seconds and was stopped.")
                        .arg(path(QStringLiteral("a.pdf"))));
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
    // Checks its arguments as pdftotext gets them: the whole pdf path, the
    // output file.
    tools.pdftotext = script(path(QStringLiteral("pdftotext")),
                             "[ $# = 2 ] || exit 9\n[ -f \"$1\" ] || exit 8\n"
                             "printf 'text of %s' \"$1\" > \"$2\"\n[ \"$1\" != \"${1%fail.pdf}\" ] && exit 1\nexit 0\n");
    writeFile(path(QStringLiteral("my docs/ok.pdf")), "x");
    writeFile(path(QStringLiteral("my docs/fail.pdf")), "x");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());
    QVERIFY_THROWS_EXCEPTION(VocarnError, converters.loadPdfDocument(path(QStringLiteral("my docs/fail.pdf"))));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    converters.loadPdfDocument(path(QStringLiteral("my docs/ok.pdf")));
    QCOMPARE(editor.toPlainText(), QStringLiteral("text of ") + path(QStringLiteral("my docs/ok.pdf")));
}

void ConvertToolsTest::privateFolderIsPrivate()
{
    QTextEdit editor;
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), "printf 'x' > \"$2\"\n");
    QString folder;
    {
        DocumentConverters converters(file, dialogs, tools, path(QStringLiteral("base with blanks")));
        QVERIFY(converters.tempFolder().isEmpty());
        QDir().mkpath(path(QStringLiteral("base with blanks")));
        writeFile(path(QStringLiteral("a.pdf")), "x");
        converters.loadPdfDocument(path(QStringLiteral("a.pdf")));
        folder = converters.tempFolder();
        QVERIFY(folder.startsWith(path(QStringLiteral("base with blanks/"))));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        // A second conversion uses the same folder.
        converters.loadPdfDocument(path(QStringLiteral("a.pdf")));
        QCOMPARE(converters.tempFolder(), folder);
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void ConvertToolsTest::conversionKeepsTheEventLoopAndEscStopsIt()
{
    // A converter that hands its work to a child and never ends. While it
    // runs, timers fire, a second request gets a short message, and Esc
    // stops it with its whole process group.
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile file(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    const QString pidFile = path(QStringLiteral("child.pid"));
    tools.soffice = script(path(QStringLiteral("soffice")),
                           "sleep 60 &\necho $! > '" + pidFile.toUtf8() + "'\nwait\n");
    const QString doc = path(QStringLiteral("a.doc"));
    writeFile(doc, "x");
    DocumentConverters converters(file, dialogs, tools, m_dir->path());

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    bool busyDuringRun = false;
    bool cursorDuringRun = false;
    QTimer::singleShot(500, [&] {
        busyDuringRun = converters.isBusy();
        cursorDuringRun = QGuiApplication::overrideCursor() != nullptr;
        converters.loadWordDocument(doc);   // a second request meanwhile
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    QElapsedTimer t;
    t.start();
    converters.loadWordDocument(doc);
    QVERIFY(t.elapsed() < 10000);
    QVERIFY(busyDuringRun);
    QVERIFY(cursorDuringRun);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, DocumentConverters::busyMessage());
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
    QVERIFY(!converters.isBusy());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QFile f(pidFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const qint64 child = f.readAll().trimmed().toLongLong();
    QVERIFY(child > 0);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(child), 5000);

    // The same for a PDF: cancelled quietly, the editor as it was.
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), "sleep 60\n");
    DocumentConverters pdfs(file, dialogs, tools, m_dir->path());
    QTimer::singleShot(300, [&] { QTest::keyClick(&editor, Qt::Key_Escape); });
    t.restart();
    pdfs.loadPdfDocument(doc);
    QVERIFY(t.elapsed() < 10000);
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
}

void ConvertToolsTest::specialFilesNeverReachAConverter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");   // how the file is made
    QTest::addColumn<QString>("what");
    QTest::newRow("fifo .pdf") << "x.pdf" << "fifo" << "a named pipe (FIFO)";
    QTest::newRow("fifo .doc") << "x.doc" << "fifo" << "a named pipe (FIFO)";
    QTest::newRow("device .pdf") << "zero.pdf" << "device" << "a character device";
    QTest::newRow("device .doc") << "zero.doc" << "device" << "a character device";
    QTest::newRow("folder .doc") << "dir.doc" << "folder" << "a folder";
}

void ConvertToolsTest::specialFilesNeverReachAConverter()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, what);
    const QString file = path(name);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    else
        QVERIFY(QDir().mkdir(file));
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    EditorFile editorFile(&editor);
    ScriptedDialogs dialogs;
    ConverterTools tools;
    const QString marker = path(QStringLiteral("started"));
    const QByteArray touch = "touch '" + marker.toUtf8() + "'\n";
    tools.soffice = script(path(QStringLiteral("soffice")), touch);
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), touch);
    DocumentConverters converters(editorFile, dialogs, tools, m_dir->path());
    QString message;
    if (name.endsWith(QLatin1String(".pdf"))) {
        try {
            converters.loadPdfDocument(file);
        } catch (const VocarnError &e) {
            message = e.message();
        }
    } else {
        converters.loadWordDocument(file);
        QCOMPARE(dialogs.messages.size(), 1);
        message = dialogs.messages.first().text;
    }
    QCOMPARE(message, QStringLiteral("Cannot open file \"%1\". It is %2, not a regular file.").arg(file, what));
    QVERIFY(!QFileInfo::exists(marker));
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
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
    callbacks.loadWordDocument = [&](const QString &n) { converters->loadWordDocument(n); };
    callbacks.loadPdfDocument = [&](const QString &n) { converters->loadPdfDocument(n); };
    Documents documents(&editor, &url, dialogs, callbacks);
    ConverterTools tools;
    tools.pdftotext = script(path(QStringLiteral("pdftotext")), "exit 1\n");
    converters = std::make_unique<DocumentConverters>(documents.editorFile(), dialogs, tools, m_dir->path());

    const QString doc = path(QStringLiteral("Report.DOC"));
    writeFile(doc, "x");
    documents.openFiles({doc});
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, notInstalled);
    QCOMPARE(url.currentText(), doc);
    QVERIFY(url.findText(doc) >= 0);   // in the history
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));

    const QString pdf = path(QStringLiteral("b.pdf"));
    writeFile(pdf, "x");
    QVERIFY_THROWS_EXCEPTION(VocarnError, documents.openFiles({pdf}));
    QCOMPARE(url.currentText(), doc);
    QCOMPARE(url.findText(pdf), -1);
    QCOMPARE(editor.toPlainText(), QStringLiteral("before"));
}

QTEST_MAIN(ConvertToolsTest)
#include "tst_convert_tools.moc"
