#include <documents/Documents.h>
#include "FullDisk.h"
#include "ScriptedDialogs.h"
#include <common/VocarnError.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray utf16le(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// The window's parts that documents work on, with callbacks that record
// what the browser and the converters were asked.
struct Window {
    QTextEdit editor;
    QComboBox url;
    ScriptedDialogs dialogs;
    QStringList navigated;
    QStringList word;
    QStringList pdf;
    bool navigateFails = false;
    std::unique_ptr<Documents> documents;

    Window()
    {
        DocumentCallbacks callbacks;
        callbacks.navigate = [this](const QString &name) {
            if (navigateFails)
                throw VocarnError(QStringLiteral("browser down"));
            navigated << name;
        };
        callbacks.loadWordDocument = [this](const QString &name) { word << name; };
        callbacks.loadPdfDocument = [this](const QString &name) { pdf << name; };
        documents = std::make_unique<Documents>(&editor, &url, dialogs, callbacks);
    }
    QStringList history() const { return documents->history().entries(); }
    QString bar() const { return url.currentText(); }
    QString text() const { return editor.toPlainText(); }
};

class DocumentsLoaderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void routing_data();
    void routing();
    void dropOrderAndErrors();
    void missingFileClearsEditor();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void loadingByTextMode_data();
    void loadingByTextMode();
    void openDialogs();
    void addressBarFileBranch();
    void addressBarBrowserBranch();
    void addressBarKeysAndSelect();
    void historyRules();
    void historyFile();
    void historyFileOtherEncodings();
    void saveFormats();
    void saveWrappedAndLongLines();
    void saveAndReload();
    void longLinesShownInPiecesAndSavedWhole_data();
    void longLinesShownInPiecesAndSavedWhole();
    void saveErrors();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void paste();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void DocumentsLoaderTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void DocumentsLoaderTest::routing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("txt, case kept") << "Notes.TXT" << "text";
    QTest::newRow("rtf") << "Letter.Rtf" << "text";
    QTest::newRow("ini") << "set.ini" << "text";
    QTest::newRow("htm") << "Page.HTM" << "web";
    QTest::newRow("html") << "p.html" << "web";
    QTest::newRow("mht") << "p.mht" << "web";
    QTest::newRow("xml") << "p.XML" << "web";
    QTest::newRow("doc") << "Report.DOC" << "word";
    QTest::newRow("pdf") << "Paper.Pdf" << "pdf";
    QTest::newRow("docx") << "a.docx" << "none";
    QTest::newRow("xhtml") << "a.xhtml" << "none";
    QTest::newRow("mhtml") << "a.mhtml" << "none";
    QTest::newRow("shtml") << "a.shtml" << "none";
    QTest::newRow("mshtml") << "a.mshtml" << "none";
    QTest::newRow("text") << "a.text" << "none";
    QTest::newRow("no extension") << "README" << "none";
}

void DocumentsLoaderTest::routing()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    Window w;
    const QString file = path(name);
    writeFile(file, "hello " + name.toUtf8());
    w.editor.setPlainText(QStringLiteral("before"));
    w.url.setEditText(QStringLiteral("typed"));
    w.documents->openDocument(file);

    QCOMPARE(w.navigated, kind == "web" ? QStringList{file} : QStringList());
    QCOMPARE(w.word, kind == "word" ? QStringList{file} : QStringList());
    QCOMPARE(w.pdf, kind == "pdf" ? QStringList{file} : QStringList());
    if (kind == "none") {
        QCOMPARE(w.text(), QStringLiteral("before"));
        QCOMPARE(w.bar(), QStringLiteral("typed"));
        QCOMPARE(w.history(), QStringList());
        return;
    }
    QCOMPARE(w.text(), kind == "text" ? QStringLiteral("hello ") + name : QStringLiteral("before"));
    // Shown and recorded under the name as given, capitals kept.
    QCOMPARE(w.bar(), file);
    QCOMPARE(w.history(), QStringList{file});
}

void DocumentsLoaderTest::dropOrderAndErrors()
{
    Window w;
    writeFile(path("a.txt"), "text a");
    writeFile(path("B.TXT"), "text b");
    w.documents->openFiles({path("a.txt"), path("B.TXT")});
    QCOMPARE(w.text(), QStringLiteral("text b"));
    QCOMPARE(w.bar(), path("B.TXT"));
    QCOMPARE(w.history(), (QStringList{path("a.txt"), path("B.TXT")}));

    // A page first, then a text file: the page is requested, the text shows.
    w.documents->openFiles({path("page.htm"), path("a.txt")});
    QCOMPARE(w.navigated, QStringList{path("page.htm")});
    QCOMPARE(w.text(), QStringLiteral("text a"));

    // An error ends the drop: later files are not opened.
    Window w2;
    QVERIFY_THROWS_EXCEPTION(VocarnError, w2.documents->openFiles({path("a.txt"), path("gone.txt"), path("B.TXT")}));
    QCOMPARE(w2.text(), QString());
    QCOMPARE(w2.history(), QStringList{path("a.txt")});
}

void DocumentsLoaderTest::missingFileClearsEditor()
{
    Window w;
    w.editor.setPlainText(QStringLiteral("old text"));
    w.url.setEditText(QStringLiteral("typed"));
    QDir::setCurrent(m_dir->path());
    try {
        w.documents->openDocument(QStringLiteral("missing.txt"));
        QFAIL("no error");
    } catch (const VocarnError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("missing.txt")));
    }
    QCOMPARE(w.text(), QString());
    QCOMPARE(w.bar(), QStringLiteral("typed"));
    QCOMPARE(w.history(), QStringList());
}

void DocumentsLoaderTest::specialFilesAreRefused_data()
{
    // Only regular files are read; the open never blocks, and the message
    // names the file and what it is. Nothing changes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder .txt") << "folder.txt" << "folder" << "It is a folder, not a regular file.";
    QTest::newRow("fifo .txt") << "pipe.txt" << "fifo" << "It is a named pipe (FIFO), not a regular file.";
    QTest::newRow("fifo .rtf") << "pipe.rtf" << "fifo" << "It is a named pipe (FIFO), not a regular file.";
    QTest::newRow("fifo .ini") << "pipe.ini" << "fifo" << "It is a named pipe (FIFO), not a regular file.";
    QTest::newRow("fifo .htm") << "pipe.htm" << "fifo" << "It is a named pipe (FIFO), not a regular file.";
    QTest::newRow("device .txt") << "zero.txt" << "device" << "It is a character device, not a regular file.";
    QTest::newRow("socket .rtf") << "socket.rtf" << "socket" << "It is a socket, not a regular file.";
    QTest::newRow("1 GB sparse .txt") << "huge.txt" << "sparse"
                                      << "The file is 1024 MB; files larger than 64 MB are not opened.";
}

void DocumentsLoaderTest::specialFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString file = path(name);
    const QByteArray native = QFile::encodeName(file);
    int socketFd = -1;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(file));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (kind == QLatin1String("socket")) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(native.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(1024) * 1024 * 1024));
    }
    const QString message = QStringLiteral("Cannot open file \"%1\". %2").arg(file, reason);

    Window w;
    w.editor.setPlainText(QStringLiteral("old text"));
    w.url.setEditText(QStringLiteral("typed"));
    try {
        w.documents->openDocument(file);
        QFAIL("no error");
    } catch (const VocarnError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(w.text(), QStringLiteral("old text"));
    QCOMPARE(w.bar(), QStringLiteral("typed"));
    QCOMPARE(w.history(), QStringList());
    QVERIFY(w.navigated.isEmpty());

    // Typed into the address bar (a name that exists and is no folder goes
    // to the loader): the same message.
    if (kind != QLatin1String("folder")) {
        w.url.setEditText(file);
        QString fromBar;
        try {
            w.documents->goToAddress();
        } catch (const VocarnError &e) {
            fromBar = e.message();
        }
        QCOMPARE(fromBar, message);
        QCOMPARE(w.text(), QStringLiteral("old text"));
    }
    if (socketFd >= 0)
        ::close(socketFd);
}

void DocumentsLoaderTest::loadingByTextMode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plainText");
    QTest::addColumn<QString>("text");
    const QByteArray rtf("{\\rtf1\\ansi {\\b bold} text\\par second}");
    QTest::newRow("rtf, rich mode") << rtf << false << QStringLiteral("bold text\nsecond");
    QTest::newRow("rtf, plain mode") << rtf << true << QString::fromLatin1(rtf);
    QTest::newRow("utf16le, plain mode") << QByteArray("\xFF\xFE") + utf16le(QStringLiteral("Hi\r\nthere\rx\ny")) << true
                                         << QStringLiteral("Hi\nthere\nx\ny");
    QTest::newRow("utf16be, plain mode") << QByteArray("\xFE\xFF\0H\0i", 6) << true << QStringLiteral("Hi");
    QTest::newRow("utf8 bom, plain mode") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\r\n") << true
                                          << QString::fromUtf8("caf\xc3\xa9");
    QTest::newRow("utf8 bom, rich mode") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << false
                                         << QString::fromUtf8("caf\xc3\xa9");
    QTest::newRow("utf8, rich mode") << QByteArray("a\r\nb\rc\nd") << false << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("empty lines kept") << QByteArray("a\n\n\r\n") << false << QStringLiteral("a\n\n");
    QTest::newRow("8-bit, rich mode") << QByteArray("\x93Quote\x94 \x80 5") << false
                                      << QString::fromUtf8("\xe2\x80\x9cQuote\xe2\x80\x9d \xe2\x82\xac 5");
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37) & 0xFF));
    QTest::newRow("binary, rich mode") << binary << false << QString();
    QTest::newRow("binary, plain mode") << QByteArray("\xFF\xFE") + binary << true << QString();
    QTest::newRow("8-bit, plain mode") << QByteArray("\x93Quote\x94 \x80 5") << true
                                       << QString::fromUtf8("\xe2\x80\x9cQuote\xe2\x80\x9d \xe2\x82\xac 5");
}

void DocumentsLoaderTest::loadingByTextMode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plainText);
    QFETCH(QString, text);
    Window w;
    w.documents->editorFile().setPlainText(plainText);
    writeFile(path("file.txt"), bytes);
    w.documents->openDocument(path("file.txt"));
    if (text.isNull())
        QVERIFY(!w.text().isEmpty());   // any bytes load as some text
    else
        QCOMPARE(w.text(), text);
    QCOMPARE(w.documents->editorFile().plainText(), plainText);   // loading never changes it
    if (QByteArray(QTest::currentDataTag()) == "rtf, rich mode") {
        QTextCursor c(w.editor.document());
        c.setPosition(1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        // The load is not an undo step.
        QVERIFY(!w.editor.document()->isUndoAvailable());
    }
}

void DocumentsLoaderTest::openDialogs()
{
    Window w;
    writeFile(path("Chosen.TXT"), "chosen");
    w.dialogs.fileNames.enqueue(path("Chosen.TXT"));
    w.documents->openFromDialog();
    QCOMPARE(w.text(), QStringLiteral("chosen"));
    QCOMPARE(w.bar(), path("Chosen.TXT"));
    QCOMPARE(w.dialogs.lastFilter,
             QStringLiteral("All files (*.txt *.ini *.rtf *.doc *.pdf *.htm *.html *.mht *.xml);;"
                            "Text files (*.txt);;Ini files (*.ini);;Rtf files (*.rtf);;Word files (*.doc);;"
                            "Pdf files (*.pdf);;Htm files (*.htm);;Html files (*.html);;Mht files (*.mht);;"
                            "Xml files (*.xml);;Any files (*)"));
    // Cancel: nothing happens.
    w.editor.setPlainText(QStringLiteral("kept"));
    w.documents->openFromDialog();
    QCOMPARE(w.dialogs.asked.size(), 2);
    QCOMPARE(w.text(), QStringLiteral("kept"));
    QCOMPARE(w.history(), QStringList{path("Chosen.TXT")});
    // The tray's Open opens the same way.
    w.dialogs.fileNames.enqueue(path("x.pdf"));
    w.documents->openFromDialog();
    QCOMPARE(w.pdf, QStringList{path("x.pdf")});
}

void DocumentsLoaderTest::addressBarFileBranch()
{
    Window w;
    writeFile(path("A.TXT"), "file a");
    w.url.setEditText(QStringLiteral(" \t ") + path("A.TXT") + QStringLiteral("  \r\n"));
    w.documents->goToAddress();
    QCOMPARE(w.text(), QStringLiteral("file a"));
    QCOMPARE(w.bar(), path("A.TXT"));
    QCOMPARE(w.history(), QStringList{path("A.TXT")});
    QVERIFY(w.navigated.isEmpty());

    // An existing file whose extension is not routed: nothing at all.
    writeFile(path("notes.md"), "md");
    w.url.setEditText(path("notes.md"));
    w.documents->goToAddress();
    QCOMPARE(w.text(), QStringLiteral("file a"));
    QCOMPARE(w.history(), QStringList{path("A.TXT")});
    QVERIFY(w.navigated.isEmpty());

    // Errors of the file branch reach the caller.
    QFile::setPermissions(path("A.TXT"), QFileDevice::WriteOwner);
    if (QFile(path("A.TXT")).open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    w.url.setEditText(path("A.TXT"));
    QVERIFY_THROWS_EXCEPTION(VocarnError, w.documents->goToAddress());
}

void DocumentsLoaderTest::addressBarBrowserBranch()
{
    Window w;
    const QString address = QStringLiteral("  https://Example.ORG/Some/Path?Q=1 ");
    w.url.setEditText(address);
    w.documents->goToAddress();
    QCOMPARE(w.navigated, QStringList{"https://Example.ORG/Some/Path?Q=1"});
    QCOMPARE(w.history(), QStringList{"https://Example.ORG/Some/Path?Q=1"});
    QCOMPARE(w.bar(), address);   // the bar keeps what the user typed

    // A folder goes to the browser too.
    w.url.setEditText(m_dir->path());
    w.documents->goToAddress();
    QCOMPARE(w.navigated.last(), m_dir->path());

    // Blanks only: an empty request, an empty entry each time.
    w.url.setEditText(QStringLiteral("   "));
    w.documents->goToAddress();
    w.documents->goToAddress();
    QCOMPARE(w.navigated.mid(2), (QStringList{"", ""}));
    QCOMPARE(w.history().mid(2), (QStringList{"", ""}));

    // Empty bar: nothing.
    w.url.setEditText(QString());
    w.documents->goToAddress();
    QCOMPARE(w.navigated.size(), 4);

    // A failing navigate request is dropped silently and records nothing.
    w.navigateFails = true;
    w.url.setEditText(QStringLiteral("http://down/"));
    w.documents->goToAddress();
    QCOMPARE(w.history().size(), 4);
}

void DocumentsLoaderTest::addressBarKeysAndSelect()
{
    Window w;
    w.url.setEditText(QStringLiteral("http://a/"));
    w.documents->addressKeyPressed(Qt::Key_A, Qt::NoModifier);
    QVERIFY(w.navigated.isEmpty());
    w.documents->addressKeyPressed(Qt::Key_Return, Qt::ShiftModifier);
    w.documents->addressKeyPressed(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    w.documents->addressKeyPressed(Qt::Key_Return, Qt::NoModifier);
    QCOMPARE(w.navigated, (QStringList{"http://a/", "http://a/", "http://a/"}));
    QCOMPARE(w.history(), QStringList{"http://a/"});

    // Picking an entry runs it; the combo's own Enter never adds items.
    w.documents->addToHistory(QStringLiteral("http://b/"));
    w.url.setCurrentIndex(1);
    w.documents->addressChosen();
    QCOMPARE(w.navigated.last(), QStringLiteral("http://b/"));
    w.url.setEditText(QStringLiteral("http://typed/"));
    QTest::keyClick(w.url.lineEdit(), Qt::Key_Return);
    QCOMPARE(w.url.count(), 2);
    QVERIFY(w.url.completer());
}

void DocumentsLoaderTest::historyRules()
{
    Window w;
    w.url.setEditText(QStringLiteral("typed"));
    w.documents->addToHistory(QStringLiteral("c:\\a.html"));
    QCOMPARE(w.bar(), QStringLiteral("typed"));   // adding never changes the bar
    // A name inside a longer entry is still added; an equal one is not.
    w.documents->addToHistory(QStringLiteral("c:\\a.htm"));
    w.documents->addToHistory(QStringLiteral("c:\\a.htm"));
    // Names that differ only in case are both kept.
    w.documents->addToHistory(QStringLiteral("C:\\A.htm"));
    QCOMPARE(w.history(), (QStringList{"c:\\a.html", "c:\\a.htm", "C:\\A.htm"}));
}

void DocumentsLoaderTest::historyFile()
{
    Window w;
    const QString folder = m_dir->path();
    // Nothing to write: no file.
    w.documents->saveHistory(folder);
    QVERIFY(!QFile::exists(path("files.ini")));
    // No file: the history stays empty.
    w.documents->loadHistory(folder);
    QCOMPARE(w.history(), QStringList());

    for (int i = 0; i < 14; ++i) {
        writeFile(path(QStringLiteral("f%1.txt").arg(i)), "x");
        w.documents->openDocument(path(QStringLiteral("f%1.txt").arg(i)));
    }
    w.documents->saveHistory(folder);
    QStringList newest;
    for (int i = 3; i < 14; ++i)
        newest << path(QStringLiteral("f%1.txt").arg(i));
    QByteArray expected("\xFF\xFE");
    for (const QString &name : newest)
        expected += utf16le(name + QStringLiteral("\r\n"));
    QCOMPARE(readAll(path("files.ini")), expected);

    Window again;
    again.url.setEditText(QStringLiteral("typed"));
    again.documents->loadHistory(folder);
    QCOMPARE(again.history(), newest);
    QCOMPARE(again.bar(), QStringLiteral("typed"));

    // Entries with odd characters survive the round trip.
    Window odd;
    const QStringList entries{QString(), QStringLiteral("a,\"b\" c"), QString::fromUtf8("\xf0\x9f\x98\x80\xe2\x80\xae")};
    for (const QString &e : entries)
        odd.documents->addToHistory(e);
    odd.documents->saveHistory(folder);
    Window oddBack;
    oddBack.documents->loadHistory(folder);
    QCOMPARE(oddBack.history(), entries);
}

void DocumentsLoaderTest::historyFileOtherEncodings()
{
    const QString folder = m_dir->path();
    Window w;
    writeFile(path("files.ini"), "\xEF\xBB\xBF/d/caf\xC3\xA9.txt\r\nhttp://x/\r\n");
    w.documents->loadHistory(folder);
    QCOMPARE(w.history(), (QStringList{QString::fromUtf8("/d/caf\xc3\xa9.txt"), "http://x/"}));
    w.documents->saveHistory(folder);
    QCOMPARE(readAll(path("files.ini")),
             QByteArray("\xFF\xFE") + utf16le(QString::fromUtf8("/d/caf\xc3\xa9.txt\r\nhttp://x/\r\n")));

    Window eight;
    writeFile(path("files.ini"), "/d/caf\xE9.txt\n\nlast");
    eight.documents->loadHistory(folder);
    QCOMPARE(eight.history(), (QStringList{QString::fromUtf8("/d/caf\xc3\xa9.txt"), "", "last"}));

    // Binary junk loads without harm.
    Window junk;
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char((i * 131) & 0xFF));
    writeFile(path("files.ini"), bytes);
    junk.documents->loadHistory(folder);
    QVERIFY(junk.history().size() > 0);
    junk.documents->saveHistory(folder);
}

void DocumentsLoaderTest::saveFormats()
{
    Window w;
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Dir")));
    w.editor.setLineWrapMode(QTextEdit::NoWrap);
    w.editor.setPlainText(QString::fromUtf8("caf\xc3\xa9\nsecond line\n\nend"));
    w.dialogs.fileNames.enqueue(path("Dir/Notes.TXT"));
    w.documents->save();
    QCOMPARE(w.dialogs.lastSaveSuffix, QStringLiteral(".txt"));
    QCOMPARE(w.dialogs.lastFilter, QStringLiteral("Text files (*.txt);;Rtf files (*.rtf);;Any files (*)"));
    // The folder keeps its case, the file's own name is lower-cased.
    QVERIFY(!QFile::exists(path("Dir/Notes.TXT")));
    QCOMPARE(readAll(path("Dir/notes.txt")),
             QByteArray("\xFF\xFE") + utf16le(QString::fromUtf8("caf\xc3\xa9\r\nsecond line\r\n\r\nend\r\n")));
    QVERIFY(w.documents->editorFile().plainText());

    w.dialogs.fileNames.enqueue(path("Letter.RTF"));
    w.documents->save();
    QVERIFY(readAll(path("letter.rtf")).startsWith("{\\rtf1"));
    QVERIFY(!w.documents->editorFile().plainText());

    w.dialogs.fileNames.enqueue(path("notes.md"));
    w.documents->save();
    QVERIFY(readAll(path("notes.md")).startsWith(QByteArray("\xFF\xFE" "c\0", 4)));
    QVERIFY(w.documents->editorFile().plainText());

    // Cancel: nothing written, the mode stays.
    w.documents->save();
    QVERIFY(w.documents->editorFile().plainText());

    // An empty editor is exactly the mark; an empty last line is not written.
    w.editor.clear();
    w.dialogs.fileNames.enqueue(path("empty.txt"));
    w.documents->save();
    QCOMPARE(readAll(path("empty.txt")), QByteArray("\xFF\xFE"));
    w.editor.setPlainText(QStringLiteral("one\n"));
    w.dialogs.fileNames.enqueue(path("one.txt"));
    w.documents->save();
    QCOMPARE(readAll(path("one.txt")), QByteArray("\xFF\xFE") + utf16le(QStringLiteral("one\r\n")));
}

void DocumentsLoaderTest::saveWrappedAndLongLines()
{
    Window w;
    w.editor.setLineWrapMode(QTextEdit::WidgetWidth);
    w.editor.resize(200, 300);
    w.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.editor));
    const QString paragraph = QStringLiteral("word ").repeated(60).trimmed();
    w.editor.setPlainText(paragraph + QStringLiteral("\nshort"));
    w.documents->saver().saveAs(path("wrapped.txt"));
    const QString saved = QString::fromUtf16(reinterpret_cast<const char16_t *>(readAll(path("wrapped.txt")).constData() + 2),
                                             (readAll(path("wrapped.txt")).size() - 2) / 2);
    const QStringList lines = saved.split(QStringLiteral("\r\n"));
    QVERIFY2(lines.size() > 4, qPrintable(saved));
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("short"));
    // Nothing is lost: joined, the lines give the paragraph back.
    QCOMPARE(lines.mid(0, lines.size() - 2).join(QString()).simplified(), paragraph);

    // Opened again, the paragraph comes back as several lines.
    w.documents->openDocument(path("wrapped.txt"));
    QCOMPARE(w.editor.document()->blockCount(), lines.size() - 1);

    // A line beyond 65535 characters is written whole.
    w.editor.setLineWrapMode(QTextEdit::NoWrap);
    const QString longLine(70000, QLatin1Char('x'));
    w.editor.setPlainText(longLine);
    w.documents->saver().saveAs(path("long.txt"));
    QCOMPARE(readAll(path("long.txt")), QByteArray("\xFF\xFE") + utf16le(longLine + QStringLiteral("\r\n")));
}

void DocumentsLoaderTest::saveAndReload()
{
    Window w;
    w.editor.setLineWrapMode(QTextEdit::NoWrap);
    QTextCursor c(w.editor.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0, 128, 0));
    c.insertText(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e "));
    c.insertText(QStringLiteral("bold"), bold);
    c.insertBlock();
    c.insertText(QString::fromUtf8("\xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80"));
    const QString text = w.text();

    w.documents->saver().saveAs(path("round.rtf"));
    w.editor.clear();
    w.documents->openDocument(path("round.rtf"));   // rich mode after an RTF save
    QCOMPARE(w.text(), text);
    QTextCursor at(w.editor.document());
    at.setPosition(text.indexOf(QStringLiteral("bold")) + 1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(at.charFormat().foreground().color(), QColor(0, 128, 0));

    w.documents->saver().saveAs(path("round.txt"));   // plain mode now
    w.editor.clear();
    w.documents->openDocument(path("round.txt"));
    QCOMPARE(w.text(), text);
}

void DocumentsLoaderTest::longLinesShownInPiecesAndSavedWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fewestParagraphs");
    QTest::addColumn<int>("mostParagraphs");

    // A line of 100,000 characters (words, then a run without blanks) is
    // shown as paragraphs the editor can lay out per key.
    QString line;
    while (line.size() < 60000)
        line += QStringLiteral("word caf\u00e9 ");
    line += QString(40000, QLatin1Char('x'));
    QTest::newRow("one long line") << QStringLiteral("first\n") + line + QStringLiteral("\nlast") << 50 << 100;

    // Many short lines, empty ones and a long one among them: runs of short
    // lines share a paragraph, so there are far fewer paragraphs to move
    // per key.
    QStringList lines;
    for (int i = 0; i < 9000; ++i)
        lines << (i % 10 == 3 ? QString() : QStringLiteral("Line %1 of many, na\u00efve.").arg(i));
    lines[4500] = line.left(1990);
    lines[4501] = line.left(1995);
    QTest::newRow("many lines") << lines.join(QLatin1Char('\n')) << 50 << 500;
}

void DocumentsLoaderTest::longLinesShownInPiecesAndSavedWhole()
{
    // The files the text is saved to hold each line as it was.
    QFETCH(QString, text);
    QFETCH(int, fewestParagraphs);
    QFETCH(int, mostParagraphs);
    writeFile(path("long.txt"), text.toUtf8());

    Window w;
    w.editor.setLineWrapMode(QTextEdit::NoWrap);
    w.documents->openDocument(path("long.txt"));
    // Lines sharing a paragraph read back as the file's lines (a long line
    // reads back in its pieces).
    const QStringList fileLines = text.split(QLatin1Char('\n'));
    if (std::all_of(fileLines.begin(), fileLines.end(), [](const QString &l) { return l.size() <= displayChunk; }))
        QCOMPARE(w.text(), text);
    QVERIFY(w.editor.document()->blockCount() >= fewestParagraphs);
    QVERIFY(w.editor.document()->blockCount() <= mostParagraphs);
    for (QTextBlock b = w.editor.document()->begin(); b.isValid(); b = b.next())
        QVERIFY(b.length() <= displayChunk + 1);

    w.documents->saver().saveAs(path("back.txt"));
    QCOMPARE(readAll(path("back.txt")), QByteArray("\xFF\xFE") + utf16le(text.split('\n').join("\r\n") + "\r\n"));

    w.documents->editorFile().setPlainText(false);
    w.documents->saver().saveAs(path("back.rtf"));
    Window rtf;
    rtf.documents->openDocument(path("back.rtf"));
    QCOMPARE(rtf.editor.document()->blockCount(), int(text.count(QLatin1Char('\n'))) + 1);
    QCOMPARE(rtf.text(), text);
}

void DocumentsLoaderTest::saveErrors()
{
    Window w;
    w.editor.setPlainText(QStringLiteral("text"));
    try {
        w.documents->saver().saveAs(path("no/such/dir/Out.RTF"));
        QFAIL("no error");
    } catch (const VocarnError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(path("no/such/dir/out.rtf")));
    }
    // The text mode was set before the failure.
    QVERIFY(!w.documents->editorFile().plainText());
    w.documents->editorFile().setPlainText(true);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("taken.txt")));
    QVERIFY_THROWS_EXCEPTION(VocarnError, w.documents->saver().saveAs(path("taken.txt")));

    // A history file that cannot be written reports an error.
    w.documents->addToHistory(QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(VocarnError, w.documents->saveHistory(path("no/such/dir")));
}

void DocumentsLoaderTest::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "notes.txt";
    QTest::newRow("rtf") << "letter.rtf";
    QTest::newRow("history") << "files.ini";
}

void DocumentsLoaderTest::fullDiskKeepsTheOldFile()
{
    // A save that cannot be written whole replaces nothing and says why.
    QFETCH(QString, name);
    FullDisk disk;
    const QByteArray old = "the old content stays";
    disk.put(name, old);
    Window w;
    w.editor.setPlainText(QStringLiteral("new text"));
    w.documents->addToHistory(QStringLiteral("c:\\a.txt"));
    QString message;
    disk.run([&] {
        try {
            if (name == QLatin1String("files.ini"))
                w.documents->saveHistory(disk.folder());
            else
                w.documents->saver().saveAs(disk.filePath(name));
        } catch (const VocarnError &e) {
            message = e.message();
        }
    });
    QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". %2").arg(disk.filePath(name), disk.reason()));
    QCOMPARE(readAll(disk.filePath(name)), old);
    QCOMPARE(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    // With room again the same save goes through.
    if (name == QLatin1String("files.ini"))
        w.documents->saveHistory(disk.folder());
    else
        w.documents->saver().saveAs(disk.filePath(name));
    QVERIFY(readAll(disk.filePath(name)) != old);
}

void DocumentsLoaderTest::paste()
{
    Window w;
    w.editor.setPlainText(QStringLiteral("hello world"));
    QTextCursor c(w.editor.document());
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor);
    w.editor.setTextCursor(c);
    QApplication::clipboard()->setText(QStringLiteral("there"));
    w.documents->paste();   // the editor is hidden: pastes without the focus
    QCOMPARE(w.text(), QStringLiteral("hello there"));
}

QTEST_MAIN(DocumentsLoaderTest)
#include "tst_documents_loader.moc"
