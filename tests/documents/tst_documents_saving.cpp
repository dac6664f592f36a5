#include "DocumentsWindow.h"
#include <documents/Documents.h>
#include "FullDisk.h"
#include "ScriptedDialogs.h"
#include <common/VocarnError.h>

#include <QApplication>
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
#include <sys/stat.h>
#include <unistd.h>

using namespace documentstest;

// Saving the editor's text: formats, wrapped and long lines, errors, and a
// full disk that keeps the old file.
class DocumentsSavingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void saveFormats();
    void saveWrappedAndLongLines();
    void saveAndReload();
    void longLinesShownInPiecesAndSavedWhole_data();
    void longLinesShownInPiecesAndSavedWhole();
    void saveErrors();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void DocumentsSavingTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void DocumentsSavingTest::saveFormats()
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

void DocumentsSavingTest::saveWrappedAndLongLines()
{
    Window w;
    w.editor.setLineWrapMode(QTextEdit::WidgetWidth);
    w.editor.resize(200, 300);
    w.window.resize(200, 300);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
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
    w.documents->openFiles({path("wrapped.txt")});
    QCOMPARE(w.editor.document()->blockCount(), lines.size() - 1);

    // A line beyond 65535 characters is written whole.
    w.editor.setLineWrapMode(QTextEdit::NoWrap);
    const QString longLine(70000, QLatin1Char('x'));
    w.editor.setPlainText(longLine);
    w.documents->saver().saveAs(path("long.txt"));
    QCOMPARE(readAll(path("long.txt")), QByteArray("\xFF\xFE") + utf16le(longLine + QStringLiteral("\r\n")));
}

void DocumentsSavingTest::saveAndReload()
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
    w.documents->openFiles({path("round.rtf")});   // rich mode after an RTF save
    QCOMPARE(w.text(), text);
    QTextCursor at(w.editor.document());
    at.setPosition(text.indexOf(QStringLiteral("bold")) + 1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(at.charFormat().foreground().color(), QColor(0, 128, 0));

    w.documents->saver().saveAs(path("round.txt"));   // plain mode now
    w.editor.clear();
    w.documents->openFiles({path("round.txt")});
    QCOMPARE(w.text(), text);
}

void DocumentsSavingTest::longLinesShownInPiecesAndSavedWhole_data()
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

void DocumentsSavingTest::longLinesShownInPiecesAndSavedWhole()
{
    // The files the text is saved to hold each line as it was.
    QFETCH(QString, text);
    QFETCH(int, fewestParagraphs);
    QFETCH(int, mostParagraphs);
    writeFile(path("long.txt"), text.toUtf8());

    Window w;
    w.editor.setLineWrapMode(QTextEdit::NoWrap);
    w.documents->openFiles({path("long.txt")});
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
    rtf.documents->openFiles({path("back.rtf")});
    QCOMPARE(rtf.editor.document()->blockCount(), int(text.count(QLatin1Char('\n'))) + 1);
    QCOMPARE(rtf.text(), text);
}

void DocumentsSavingTest::saveErrors()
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
    w.addToHistory(QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(VocarnError, w.documents->saveHistory(path("no/such/dir")));
}

void DocumentsSavingTest::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "notes.txt";
    QTest::newRow("rtf") << "letter.rtf";
    QTest::newRow("history") << "files.ini";
}

void DocumentsSavingTest::fullDiskKeepsTheOldFile()
{
    // A save that cannot be written whole replaces nothing and says why.
    QFETCH(QString, name);
    FullDisk disk;
    const QByteArray old = "the old content stays";
    disk.put(name, old);
    Window w;
    w.editor.setPlainText(QStringLiteral("new text"));
    w.addToHistory(QStringLiteral("c:\\a.txt"));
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
QTEST_MAIN(DocumentsSavingTest)
#include "tst_documents_saving.moc"
