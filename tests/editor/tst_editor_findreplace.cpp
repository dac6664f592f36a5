#include <editor/EditorText.h>
#include <editor/FindDialogs.h>
#include <editor/FindReplace.h>

#include <ScriptedDialogs.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

// The editor with its find and replace dialogs, driven through the dialogs'
// own fields and buttons.
struct Fixture {
    ScriptedDialogs dialogs;
    QTextEdit editor;
    FindReplace findReplace{&editor, dialogs};

    explicit Fixture(const QString &text, int caret = 0)
    {
        editor.setPlainText(text);
        selectRange(&editor, caret, 0);
    }
    void findNext(const QString &what, bool matchCase = false, bool wholeWord = false)
    {
        FindDialog *d = findReplace.findDialog();
        d->findEdit->setText(what);
        d->matchCase->setChecked(matchCase);
        d->wholeWord->setChecked(wholeWord);
        d->findNextButton->click();
    }
    void replace(const QString &what, const QString &with, bool all, bool wholeWord = false)
    {
        ReplaceDialog *d = findReplace.replaceDialog();
        d->findEdit->setText(what);
        d->replaceEdit->setText(with);
        d->wholeWord->setChecked(wholeWord);
        (all ? d->replaceAllButton : d->replaceButton)->click();
    }
    QString text() const { return editor.toPlainText(); }
    QString selected() const { return editor.textCursor().selectedText(); }
    int start() const { return int(selectionStart(&editor)); }
    int end() const { return int(selectionEnd(&editor)); }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &m : dialogs.messages)
            out << m.caption + QStringLiteral("|") + m.text;
        return out;
    }
};

class EditorFindReplaceTest : public QObject {
    Q_OBJECT
private slots:
    void findOptions_data();
    void findOptions();
    void findStepsThroughThenNotFind();
    void findStartsAtSelectionEnd();
    void findAcrossParagraphs();
    void replaceAllDoubledLetter();
    void replaceAllEachEditUndoesAlone();
    void replaceAfterFindTakesNextOccurrence();
    void replaceLastOccurrenceShowsFinished();
    void replaceNothingFound();
    void replaceAllWholeWordSeesEditedText();
    void nonLatinSelectsExactly();
    void dialogsAreModeless();
    void replaceDialogFindNextDoesNothing();
    void enterInReplaceDialogReplacesNothing();
};

void EditorFindReplaceTest::findOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("found");
    QTest::newRow("case off finds capitalised") << "The Cat sat" << "cat" << false << false << 4;
    QTest::newRow("case on skips capitalised") << "The Cat sat, cat" << "cat" << true << false << 13;
    QTest::newRow("whole word off finds word start") << "catalog cat" << "cat" << false << false << 0;
    QTest::newRow("whole word on skips word start") << "catalog cat" << "cat" << false << true << 8;
    QTest::newRow("whole word on, only inside words") << "catalog" << "cat" << false << true << -1;
}

void EditorFindReplaceTest::findOptions()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, found);
    Fixture f(text);
    f.findNext(what, matchCase, wholeWord);
    if (found < 0) {
        QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Error|Not Find:") + what});
        QCOMPARE(f.start(), 0);
        QCOMPARE(f.end(), 0);
    } else {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.start(), found);
        QCOMPARE(f.end(), found + what.size());
    }
}

void EditorFindReplaceTest::findStepsThroughThenNotFind()
{
    Fixture f(QStringLiteral("dog cat dog cat end"));
    f.findNext(QStringLiteral("cat"));
    QCOMPARE(f.start(), 4);
    f.findReplace.findDialog()->findNextButton->click();
    QCOMPARE(f.start(), 12);
    QCOMPARE(f.selected(), QStringLiteral("cat"));
    QVERIFY(f.dialogs.messages.isEmpty());

    f.findReplace.findDialog()->findNextButton->click();
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Error|Not Find:cat")});
    // A caret at the end of the last match; no wrap to the beginning.
    QCOMPARE(f.start(), 15);
    QCOMPARE(f.end(), 15);
    f.findReplace.findDialog()->findNextButton->click();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.start(), 15);
}

void EditorFindReplaceTest::findStartsAtSelectionEnd()
{
    Fixture f(QStringLiteral("cat cat cat"));
    selectRange(&f.editor, 2, 4);   // "t ca": the search begins after it
    f.findNext(QStringLiteral("cat"));
    QCOMPARE(f.start(), 8);
    selectRange(&f.editor, 9, 0);   // the caret inside the last one
    f.findNext(QStringLiteral("cat"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.start(), 9);
}

void EditorFindReplaceTest::findAcrossParagraphs()
{
    Fixture f(QStringLiteral("one\ntwo\nthree two"));
    f.findNext(QStringLiteral("two"));
    QCOMPARE(f.start(), 4);
    f.findNext(QStringLiteral("two"));
    QCOMPARE(f.start(), 14);
    QCOMPARE(f.selected(), QStringLiteral("two"));
}

void EditorFindReplaceTest::replaceAllDoubledLetter()
{
    Fixture f(QStringLiteral("a banana a"));
    f.replace(QStringLiteral("a"), QStringLiteral("aa"), true);
    QCOMPARE(f.text(), QStringLiteral("aa baanaanaa aa"));
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Vocarn|Replace Finshed!")});
    // The last inserted text is selected.
    QCOMPARE(f.start(), 13);
    QCOMPARE(f.selected(), QStringLiteral("aa"));
}

void EditorFindReplaceTest::replaceAllEachEditUndoesAlone()
{
    Fixture f(QStringLiteral("x1 x2 x3"));
    f.replace(QStringLiteral("x"), QStringLiteral("yy"), true);
    QCOMPARE(f.text(), QStringLiteral("yy1 yy2 yy3"));
    f.editor.undo();
    QCOMPARE(f.text(), QStringLiteral("yy1 yy2 x3"));
    f.editor.undo();
    QCOMPARE(f.text(), QStringLiteral("yy1 x2 x3"));
    f.editor.undo();
    QCOMPARE(f.text(), QStringLiteral("x1 x2 x3"));
}

void EditorFindReplaceTest::replaceAfterFindTakesNextOccurrence()
{
    Fixture f(QStringLiteral("cat cat cat"));
    f.findNext(QStringLiteral("cat"));
    QCOMPARE(f.start(), 0);
    f.replace(QStringLiteral("cat"), QStringLiteral("dog"), false);
    QCOMPARE(f.text(), QStringLiteral("cat dog cat"));
    QCOMPARE(f.start(), 4);
    QCOMPARE(f.selected(), QStringLiteral("dog"));
    // One more occurrence is left after it: no message yet.
    QVERIFY(f.dialogs.messages.isEmpty());
}

void EditorFindReplaceTest::replaceLastOccurrenceShowsFinished()
{
    // The inserted text is longer and holds the find text: only what follows
    // it decides whether anything is left.
    Fixture f(QStringLiteral("a b a"));
    f.replace(QStringLiteral("a"), QStringLiteral("xyza"), false);
    QCOMPARE(f.text(), QStringLiteral("xyza b a"));
    QVERIFY(f.dialogs.messages.isEmpty());
    f.replace(QStringLiteral("a"), QStringLiteral("xyza"), false);
    QCOMPARE(f.text(), QStringLiteral("xyza b xyza"));
    QCOMPARE(f.selected(), QStringLiteral("xyza"));
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Vocarn|Replace Finshed!")});
}

void EditorFindReplaceTest::replaceNothingFound()
{
    Fixture f(QStringLiteral("cat cat"), 5);
    f.replace(QStringLiteral("cat"), QStringLiteral("dog"), false);
    QCOMPARE(f.text(), QStringLiteral("cat cat"));
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Vocarn|Replace Finshed!")});
    QVERIFY(!f.editor.document()->isUndoAvailable());
}

void EditorFindReplaceTest::replaceAllWholeWordSeesEditedText()
{
    // After "x-" becomes "yy", the next "x-" follows a letter: no longer a
    // whole word in the edited text.
    Fixture f(QStringLiteral("x-x- x-"));
    f.replace(QStringLiteral("x-"), QStringLiteral("yy"), true, true);
    QCOMPARE(f.text(), QStringLiteral("yyx- yy"));
}

void EditorFindReplaceTest::nonLatinSelectsExactly()
{
    // Greek, Han and characters beyond the Basic Multilingual Plane (two
    // UTF-16 units each) before and inside the occurrences.
    Fixture f(QString::fromUtf8("Ελλάδα 𠀀𠀁 中文 и 中文 end"));
    f.findNext(QString::fromUtf8("中文"));
    QCOMPARE(f.selected(), QString::fromUtf8("中文"));
    f.replace(QString::fromUtf8("中文"), QString::fromUtf8("𠁁日本"), false);
    QCOMPARE(f.text(), QString::fromUtf8("Ελλάδα 𠀀𠀁 中文 и 𠁁日本 end"));
    QCOMPARE(f.selected(), QString::fromUtf8("𠁁日本"));

    Fixture g(QString::fromUtf8("𠀀𠀁 и 𠀁 𠀁"));
    g.replace(QString::fromUtf8("𠀁"), QString::fromUtf8("Ж"), true);
    QCOMPARE(g.text(), QString::fromUtf8("𠀀Ж и Ж Ж"));
    QCOMPARE(g.selected(), QString::fromUtf8("Ж"));
    QCOMPARE(g.start(), 8);
    g.editor.undo();
    QCOMPARE(g.text(), QString::fromUtf8("𠀀Ж и Ж 𠀁"));
}

void EditorFindReplaceTest::dialogsAreModeless()
{
    Fixture f(QStringLiteral("text"));
    f.findReplace.showFindDialog();
    f.findReplace.showReplaceDialog();
    QVERIFY(f.findReplace.findDialog()->isVisible());
    QVERIFY(f.findReplace.replaceDialog()->isVisible());
    QVERIFY(!f.findReplace.findDialog()->isModal());
    QVERIFY(!f.findReplace.replaceDialog()->isModal());
    QCOMPARE(f.findReplace.findDialog()->objectName(), QStringLiteral("FindDialog1"));
    QCOMPARE(f.findReplace.replaceDialog()->objectName(), QStringLiteral("ReplaceDialog1"));
    // Not Find leaves the dialog open for the next try.
    f.findNext(QStringLiteral("zzz"));
    QVERIFY(f.findReplace.findDialog()->isVisible());
    f.findReplace.findDialog()->cancelButton->click();
    QVERIFY(!f.findReplace.findDialog()->isVisible());
}

void EditorFindReplaceTest::replaceDialogFindNextDoesNothing()
{
    Fixture f(QStringLiteral("cat cat"));
    ReplaceDialog *d = f.findReplace.replaceDialog();
    d->findEdit->setText(QStringLiteral("cat"));
    d->findNextButton->click();
    QCOMPARE(f.start(), 0);
    QCOMPARE(f.end(), 0);
    QVERIFY(f.dialogs.messages.isEmpty());
}

// Enter in either field presses the default button, Find Next, which does
// nothing in this dialog: the text stays as it was.
void EditorFindReplaceTest::enterInReplaceDialogReplacesNothing()
{
    Fixture f(QStringLiteral("cat cat"));
    f.findReplace.showReplaceDialog();
    ReplaceDialog *d = f.findReplace.replaceDialog();
    QVERIFY(d->findNextButton->isDefault());
    d->findEdit->setText(QStringLiteral("cat"));
    d->replaceEdit->setText(QStringLiteral("dog"));
    for (QLineEdit *field : {d->findEdit, d->replaceEdit}) {
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
    }
    QCOMPARE(f.text(), QStringLiteral("cat cat"));
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(d->isVisible());
}

QTEST_MAIN(EditorFindReplaceTest)
#include "tst_editor_findreplace.moc"
