#include <editor/EditCommands.h>
#include <editor/EditorText.h>
#include <speech/TextPieces.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextDocumentFragment>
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
    void plainTextOfEveryStretch();
    void sentenceStartFromTheParagraph();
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

// Every stretch of a document with formatting, both breaks, a no-break
// space, a character outside the BMP and a table: its plain text as the
// selection's own plain text gives it, and every stretch is one selection
// (the whole text when nothing is selected).
void EditorCommandsTest::plainTextOfEveryStretch()
{
    Fixture f;
    f.editor->setHtml(QString::fromUtf8("<p>a<b>b</b>&nbsp;c</p><p>d\xF0\x9F\x98\x80e</p>"
                                        "<table><tr><td>x1</td><td>y2</td></tr></table><p>end.</p>"));
    QTextCursor c = f.editor->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(QString(QChar(QChar::LineSeparator)) + QStringLiteral("z"));
    QTextDocument *document = f.editor->document();
    const int last = int(textLength(document));
    QCOMPARE(plainText(document, 0, last), f.editor->toPlainText());
    int compared = 0;
    for (int start = 0; start <= last; ++start) {
        for (int end = start + 1; end <= last; ++end) {
            selectRange(f.editor, start, end - start);
            const QTextCursor selection = f.editor->textCursor();
            const std::optional<TextRange> range = selectionOrWholeRange(f.editor);
            if (selection.hasComplexSelection()) {
                QVERIFY(!range);
                QCOMPARE(::selectionOrWholeText(f.editor), selection.selection().toPlainText());
                continue;
            }
            QVERIFY(range);
            QCOMPARE(range->start, selection.selectionStart());
            QCOMPARE(range->end, selection.selectionEnd());
            const QString expected = selection.selection().toPlainText();
            QCOMPARE(plainText(document, range->start, range->end), expected);
            QCOMPARE(::selectionOrWholeText(f.editor), expected);
            ++compared;
        }
    }
    QVERIFY2(compared > 150, qPrintable(QString::number(compared)));
    selectRange(f.editor, 3, 0);
    QCOMPARE(selectionOrWholeRange(f.editor)->end, last);
}

// The sentence start found from the position's paragraph is the one found
// in the whole text, for every position.
void EditorCommandsTest::sentenceStartFromTheParagraph()
{
    const QStringList texts{
        QStringLiteral("First one. Second \"quoted.\" Third!\n\n   \n  Fourth? yes\nfifth; sixth: seventh."),
        QString::fromUtf8("\xE4\xB8\x80\xE3\x80\x82\xE4\xBA\x8C  . \n\n"),
        QStringLiteral("no stop at all"),
        QStringLiteral("\n\n  lead. \n"),
    };
    for (const QString &text : texts) {
        Fixture f;
        f.editor->setPlainText(text);
        const QString whole = f.editor->toPlainText();
        for (int position = 0; position <= whole.size(); ++position)
            QCOMPARE(sentenceStart(f.editor->document(), position),
                     int(TextPieces::sentenceStart(whole, position)));
    }
}

QTEST_MAIN(EditorCommandsTest)
#include "tst_editor_commands.moc"
