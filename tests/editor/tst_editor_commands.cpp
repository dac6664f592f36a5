#include <editor/EditCommands.h>
#include <editor/EditorText.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

// A window with the editor and another control that can hold the focus,
// and the five menu items the commands keep in step.
struct Fixture {
    QWidget window;
    QTextEdit *editor = new QTextEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    QAction undo{QStringLiteral("Undo")}, redo{QStringLiteral("Redo")}, cut{QStringLiteral("Cut")},
        copy{QStringLiteral("Copy")}, remove{QStringLiteral("Delete")};
    EditCommands commands{editor, {&undo, &redo, &cut, &copy, &remove}};

    Fixture()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
    }
    void showWithFocusElsewhere()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
    }
};

class EditorCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void undoRedoItemsFollowTheHistory();
    void undoRedoWithNothingToDo();
    void nothingSelectedChangesNothing();
    void cutCopyDeleteTheSelection();
    void pasteReplacesTheSelection();
    void selectAll();
    void mouseUpRefreshesSelectionItems();
    void selectionOrWholeText_data();
    void selectionOrWholeText();
};

void EditorCommandsTest::undoRedoItemsFollowTheHistory()
{
    Fixture f;
    // Until the first change both items stay enabled.
    QVERIFY(f.undo.isEnabled());
    QVERIFY(f.redo.isEnabled());

    f.editor->insertPlainText(QStringLiteral("hello"));
    QVERIFY(f.undo.isEnabled());
    QVERIFY(!f.redo.isEnabled());

    f.commands.undo();
    QCOMPARE(f.editor->toPlainText(), QString());
    QVERIFY(!f.undo.isEnabled());
    QVERIFY(f.redo.isEnabled());

    f.commands.redo();
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("hello"));
    QVERIFY(f.undo.isEnabled());
    QVERIFY(!f.redo.isEnabled());

    // A new edit after an undo drops the redo step.
    f.commands.undo();
    f.editor->insertPlainText(QStringLiteral("x"));
    QVERIFY(f.undo.isEnabled());
    QVERIFY(!f.redo.isEnabled());

    // Loading a text starts a new history.
    f.editor->setPlainText(QStringLiteral("loaded"));
    QVERIFY(!f.undo.isEnabled());
    QVERIFY(!f.redo.isEnabled());
}

void EditorCommandsTest::undoRedoWithNothingToDo()
{
    Fixture f;
    f.editor->setPlainText(QStringLiteral("text"));
    f.commands.undo();
    f.commands.redo();
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("text"));
}

void EditorCommandsTest::nothingSelectedChangesNothing()
{
    Fixture f;
    f.editor->setPlainText(QStringLiteral("keep me"));
    selectRange(f.editor, 3, 0);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    f.showWithFocusElsewhere();

    f.commands.cut();
    f.commands.copy();
    f.commands.deleteSelection();
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("keep me"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
    QVERIFY(!f.editor->document()->isUndoAvailable());
    QVERIFY(f.other->hasFocus());
}

void EditorCommandsTest::cutCopyDeleteTheSelection()
{
    Fixture f;
    f.editor->setPlainText(QStringLiteral("one two three"));
    f.showWithFocusElsewhere();

    selectRange(f.editor, 4, 3);
    f.commands.copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("two"));
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("one two three"));
    QVERIFY(f.editor->hasFocus());

    f.other->setFocus();
    selectRange(f.editor, 0, 4);
    f.commands.cut();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one "));
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("two three"));
    QVERIFY(f.editor->hasFocus());

    f.other->setFocus();
    selectRange(f.editor, 3, 6);
    f.commands.deleteSelection();
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("two"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one "));
    QVERIFY(f.editor->hasFocus());
    // Delete is one undoable edit.
    f.commands.undo();
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("two three"));
}

void EditorCommandsTest::pasteReplacesTheSelection()
{
    Fixture f;
    f.editor->setPlainText(QStringLiteral("red green blue"));
    QApplication::clipboard()->setText(QString::fromUtf8("жёлтый"));
    selectRange(f.editor, 4, 5);
    f.commands.paste();
    QCOMPARE(f.editor->toPlainText(), QString::fromUtf8("red жёлтый blue"));
    selectRange(f.editor, 0, 0);
    f.commands.paste();
    QCOMPARE(f.editor->toPlainText(), QString::fromUtf8("жёлтыйred жёлтый blue"));
}

void EditorCommandsTest::selectAll()
{
    Fixture f;
    f.editor->setPlainText(QStringLiteral("a\nb"));
    f.commands.selectAll();
    QCOMPARE(selectionStart(f.editor), qsizetype(0));
    QCOMPARE(selectionEnd(f.editor), qsizetype(3));
}

void EditorCommandsTest::mouseUpRefreshesSelectionItems()
{
    Fixture f;
    f.editor->setPlainText(QStringLiteral("abc"));
    f.commands.updateSelectionItems();
    QVERIFY(!f.cut.isEnabled());
    QVERIFY(!f.copy.isEnabled());
    QVERIFY(!f.remove.isEnabled());
    selectRange(f.editor, 1, 1);
    f.commands.updateSelectionItems();
    QVERIFY(f.cut.isEnabled());
    QVERIFY(f.copy.isEnabled());
    QVERIFY(f.remove.isEnabled());
}

// The text Speak reads and the exports write.
void EditorCommandsTest::selectionOrWholeText_data()
{
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caret: the whole text") << qsizetype(2) << qsizetype(0)
                                           << QStringLiteral("all of it\nsel\nx\ny");
    QTest::newRow("selection only") << qsizetype(10) << qsizetype(3) << QStringLiteral("sel");
    QTest::newRow("breaks as newlines") << qsizetype(7) << qsizetype(9) << QStringLiteral("it\nsel\nx\n");
}

void EditorCommandsTest::selectionOrWholeText()
{
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(QString, expected);
    Fixture f;
    // A paragraph break after "it", a line break (Shift+Enter) after "sel".
    f.editor->setPlainText(QStringLiteral("all of it\nsel"));
    QTextCursor cursor = f.editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(QChar(QChar::LineSeparator)) + QStringLiteral("x\ny"));
    selectRange(f.editor, start, length);
    QCOMPARE(::selectionOrWholeText(f.editor), expected);
}

QTEST_MAIN(EditorCommandsTest)
#include "tst_editor_commands.moc"
