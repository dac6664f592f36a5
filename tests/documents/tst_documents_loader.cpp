#include "DocumentsWindow.h"
#include <documents/Documents.h>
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

using namespace documentstest;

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
    w.documents->openFiles({file});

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
        w.documents->openFiles({QStringLiteral("missing.txt")});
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
        w.documents->openFiles({file});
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
    w.documents->openFiles({path("file.txt")});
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
    QTest::keyClick(w.url.lineEdit(), Qt::Key_F2);
    QVERIFY(w.navigated.isEmpty());
    QTest::keyClick(w.url.lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(w.url.lineEdit(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(&w.url, Qt::Key_Return);
    QCOMPARE(w.navigated, (QStringList{"http://a/", "http://a/", "http://a/"}));
    QCOMPARE(w.history(), QStringList{"http://a/"});

    // Picking an entry runs it; the combo's own Enter never adds items.
    w.addToHistory(QStringLiteral("http://b/"));
    w.url.setCurrentIndex(1);
    emit w.url.activated(1);
    QCOMPARE(w.navigated.last(), QStringLiteral("http://b/"));
    w.url.setEditText(QStringLiteral("http://typed/"));
    QTest::keyClick(w.url.lineEdit(), Qt::Key_Return);
    QCOMPARE(w.history(), (QStringList{"http://a/", "http://b/", "http://typed/"}));
    QVERIFY(w.url.completer());
}

void DocumentsLoaderTest::historyRules()
{
    Window w;
    w.url.setEditText(QStringLiteral("typed"));
    w.addToHistory(QStringLiteral("c:\\a.html"));
    QCOMPARE(w.bar(), QStringLiteral("typed"));   // adding never changes the bar
    // A name inside a longer entry is still added; an equal one is not.
    w.addToHistory(QStringLiteral("c:\\a.htm"));
    w.addToHistory(QStringLiteral("c:\\a.htm"));
    // Names that differ only in case are both kept.
    w.addToHistory(QStringLiteral("C:\\A.htm"));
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
        w.documents->openFiles({path(QStringLiteral("f%1.txt").arg(i))});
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
        odd.addToHistory(e);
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
