#include <editor/RichTextEditor.h>
#include "../echo/XvfbServer.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>
#include <QTextCursor>

// The X11 PRIMARY selection, on a private X server: selecting in the
// editor makes nothing until a program asks, and a program that asks gets
// the selected stretch as it stands at the time of its request. Copies
// (Ctrl+C) stay snapshots of what was selected when they were made.
class TestEditorSelection : public QObject {
    Q_OBJECT

    // What another program reads from a selection ("primary" or
    // "clipboard"), or null when it gets nothing. The event loop runs
    // meanwhile, so that this program can answer.
    static QString readByAnotherProgram(const QString &selection, const QString &target = "UTF8_STRING")
    {
        QProcess xclip;
        xclip.start("xclip", {"-o", "-selection", selection, "-t", target});
        if (!xclip.waitForStarted(5000))
            return QStringLiteral("(xclip did not start)");
        QElapsedTimer waited;
        waited.start();
        while (xclip.state() != QProcess::NotRunning && waited.elapsed() < 15000)
            QTest::qWait(20);
        if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
            return QString();
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

    static const SelectionMimeData *primary()
    {
        return qobject_cast<const SelectionMimeData *>(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
    }

    // Selects `length` characters from `from` with Shift+Right, as a user does.
    static void selectByKeys(RichTextEditor &editor, int from, int length)
    {
        QTextCursor at(editor.document());
        at.setPosition(from);
        editor.setTextCursor(at);
        for (int i = 0; i < length; ++i)
            QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    }

    void primaryIsTheSelectionAtRequestTime()
    {
        RichTextEditor editor;
        editor.setHtml("<p>One <b>two</b> three</p>");
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        selectByKeys(editor, 4, 3);
        const SelectionMimeData *live = primary();
        QVERIFY(live);
        QVERIFY(live->isLive());
        QCOMPARE(live->madeFormats(), QStringList{});
        QCOMPARE(readByAnotherProgram("primary"), QStringLiteral("two"));

        // An edit inside the stretch shows in the next request, with its
        // formatting.
        QTextCursor inside(editor.document());
        inside.setPosition(5);
        inside.insertText("X");
        QCOMPARE(readByAnotherProgram("primary"), QStringLiteral("tXwo"));
        const QString html = readByAnotherProgram("primary", "text/html");
        QVERIFY2(html.contains("font-weight") && html.contains("tXwo"), qPrintable(html));
        QCOMPARE(live->madeFormats(), QStringList{});

        // The caret moved away: the stretch is still what a middle click
        // pastes, here into the editor itself.
        QTest::keyClick(&editor, Qt::Key_End);
        QVERIFY(!editor.textCursor().hasSelection());
        const QPoint end = editor.cursorRect().center();
        QTest::mouseClick(editor.viewport(), Qt::MiddleButton, {}, end);
        QCOMPARE(editor.toPlainText(), QStringLiteral("One tXwo threetXwo"));

        // Removing the selected stretch leaves nothing to paste.
        QTextCursor gone(editor.document());
        gone.setPosition(4);
        gone.setPosition(8, QTextCursor::KeepAnchor);
        gone.removeSelectedText();
        QCOMPARE(readByAnotherProgram("primary"), QString());
    }

    // Select All by key sets PRIMARY live as well; Ctrl+C then puts a
    // snapshot on the clipboard, which later edits do not change.
    void copyIsASnapshot()
    {
        RichTextEditor editor;
        editor.setPlainText("First text");
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(primary() && primary()->isLive());
        QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
        const auto *copy =
            qobject_cast<const SelectionMimeData *>(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
        QVERIFY(copy);
        QVERIFY(!copy->isLive());
        QTest::keyClick(&editor, Qt::Key_Right);
        QTest::keyClicks(&editor, " and more");
        QCOMPARE(editor.toPlainText(), QStringLiteral("First text and more"));
        QCOMPARE(readByAnotherProgram("clipboard"), QStringLiteral("First text"));
        QCOMPARE(readByAnotherProgram("primary"), QStringLiteral("First text"));

        // The Copy command (not a key) is a snapshot too.
        editor.selectAll();
        editor.copy();
        editor.setPlainText("Replaced");
        QCOMPARE(readByAnotherProgram("clipboard"), QStringLiteral("First text and more"));
    }
};

int main(int argc, char **argv)
{
    XvfbServer server;
    if (!server.start()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestEditorSelection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_selection.moc"
