#include <ScriptedDialogs.h>
#include <common/VocarnError.h>
#include <editor/ReadingFollower.h>

#include <QAction>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// The word highlight on a real editor; the voice's events are played to it
// as the voice object delivers them.
class TestFollower : public QObject {
    Q_OBJECT

    struct Fixture {
        QTextEdit editor;
        QStringList spoken;
        int nextStream = 1;
        QString speakFails;   // the error the voice raises, none when empty
        ScriptedDialogs dialogs;
        ReadingFollower follower{&editor, [this](const QString &text) {
                                     if (!speakFails.isEmpty())
                                         throw VocarnError(speakFails);
                                     spoken << text;
                                     return nextStream;
                                 }};
        Fixture()
        {
            editor.resize(400, 200);
            editor.show();
        }
        // The highlight as the editor draws it.
        QList<QTextEdit::ExtraSelection> highlights() const
        {
            QList<QTextEdit::ExtraSelection> found;
            for (const auto &s : editor.extraSelections())
                if (s.format.background().color() == ReadingFollower::defaultColor())
                    found << s;
            return found;
        }
        QString highlighted() const
        {
            const auto h = highlights();
            return h.size() == 1 ? h[0].cursor.selectedText() : QString();
        }
        // The position of a word's first occurrence in the text read.
        int at(const QString &word, int from = 0) const { return int(spoken.last().indexOf(word, from)); }
        void hear(const QString &word, int from = 0, int stream = 1)
        {
            follower.wordHeard(stream, 0, at(word, from), int(word.size()));
        }
    };

    // Formatting, tabs, paragraphs, an emoji and a letter outside the BMP.
    static void fillRich(QTextEdit &editor)
    {
        editor.setHtml(QString::fromUtf8("<p>Plain <b>bold</b>\tafter a tab.</p><p><i>Second</i> paragraph "
                                         "\xF0\x9F\x98\x80 smile \xF0\x9D\x90\x81old end.</p>"));
    }

private slots:
    void highlightIsAnExtraSelectionAndTouchesNothingElse()
    {
        Fixture f;
        fillRich(f.editor);
        f.editor.document()->clearUndoRedoStacks();
        QTextCursor selection(f.editor.document());
        selection.setPosition(1);
        selection.setPosition(4, QTextCursor::KeepAnchor);
        f.editor.setTextCursor(selection);
        selection.clearSelection();
        f.editor.setTextCursor(selection); // Speak reads the whole text
        const QString html = f.editor.toHtml();
        f.follower.speak();
        QCOMPARE(f.spoken.last(), f.editor.toPlainText());
        QSignalSpy moved(&f.follower, &ReadingFollower::highlightMoved);
        const QString smileText = QString::fromUtf8("\xF0\x9F\x98\x80");
        for (const QString &word : {QStringLiteral("bold"), QStringLiteral("after"), QStringLiteral("Second"),
                                    smileText, QString::fromUtf8("\xF0\x9D\x90\x81old"), QStringLiteral("end")}) {
            f.hear(word);
            QCOMPARE(f.highlighted(), word);
            QCOMPARE(f.highlights()[0].cursor.selectionStart(), f.at(word));
        }
        QCOMPARE(moved.size(), 6);
        QCOMPARE(f.editor.toHtml(), html);
        QVERIFY(!f.editor.document()->isUndoAvailable());
        QCOMPARE(f.editor.textCursor().position(), 4);
        QVERIFY(!f.editor.textCursor().hasSelection());
        // Other extra selections stay.
        QTextEdit::ExtraSelection other;
        other.cursor = QTextCursor(f.editor.document());
        other.cursor.setPosition(0);
        other.cursor.setPosition(2, QTextCursor::KeepAnchor);
        other.format.setBackground(Qt::green);
        f.editor.setExtraSelections(f.editor.extraSelections() << other);
        f.hear("Plain");
        QCOMPARE(f.editor.extraSelections().size(), 2);
        f.follower.streamEnded(1, 0);
        QCOMPARE(f.editor.extraSelections().size(), 1);
        QCOMPARE(f.editor.extraSelections()[0].format.background().color(), QColor(Qt::green));
    }

    // Speak reads the selection: its words are found where they are.
    void selectionIsReadInPlace()
    {
        Fixture f;
        f.editor.setPlainText("one two\nthree four five");
        QTextCursor c(f.editor.document());
        c.setPosition(4);
        c.setPosition(18, QTextCursor::KeepAnchor);
        f.editor.setTextCursor(c);
        f.follower.speak();
        QCOMPARE(f.spoken.last(), QStringLiteral("two\nthree four"));
        f.hear("four");
        QCOMPARE(f.highlights()[0].cursor.selectionStart(), 14);
        QCOMPARE(f.highlighted(), QStringLiteral("four"));
        QVERIFY(f.editor.textCursor().hasSelection()); // the user's selection stays
    }

    // The end of the reading, Stop, and echo cutting it short take the
    // highlight away; Pause (no event at all) keeps it; events of other
    // streams (key echo) do not move it.
    void endStopAndEchoClearPauseKeeps()
    {
        Fixture f;
        f.editor.setPlainText("alpha beta gamma");
        f.follower.speak();
        f.hear("beta");
        QCOMPARE(f.highlighted(), QStringLiteral("beta"));
        f.follower.wordHeard(2, 0, 0, 5);          // a key name being spoken
        f.follower.streamEnded(2, 0);              // and its end
        QCOMPARE(f.highlighted(), QStringLiteral("beta"));
        QTest::qWait(50);                           // paused: nothing arrives
        QCOMPARE(f.highlighted(), QStringLiteral("beta"));
        f.follower.streamEnded(1, 0);              // heard to its end, or cut short by echo
        QVERIFY(f.highlights().isEmpty());
        f.hear("gamma");                            // a late word of the ended reading
        QVERIFY(f.highlights().isEmpty());

        f.follower.speak();
        f.hear("alpha");
        QCOMPARE(f.highlighted(), QStringLiteral("alpha"));
        f.follower.readingReleased();               // Stop
        QVERIFY(f.highlights().isEmpty());

        f.nextStream = 0;                           // nothing can be said
        f.follower.speak();
        f.hear("alpha");
        QVERIFY(f.highlights().isEmpty());
    }

    // Edits while reading: the highlight follows its word, or goes when the
    // word was changed; it never lands on another word.
    void editsNeverMoveTheHighlightToAnotherWord()
    {
        Fixture f;
        f.editor.setPlainText("red green blue white black");
        f.follower.speak();
        QTextCursor c(f.editor.document());
        c.insertText("Very ");                                   // before everything
        f.hear("green");
        QCOMPARE(f.highlighted(), QStringLiteral("green"));
        QCOMPARE(f.highlights()[0].cursor.selectionStart(), 5 + f.at("green"));

        c.setPosition(int(f.editor.toPlainText().indexOf("blue")));
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 4);
        c.insertText("pink");                                    // typed over, same length
        f.hear("blue");
        QVERIFY(f.highlights().isEmpty());

        c.setPosition(int(f.editor.toPlainText().indexOf("white")) + 2);
        c.insertText("X");                                       // into a word
        f.hear("white");
        QVERIFY(f.highlights().isEmpty());

        c.setPosition(int(f.editor.toPlainText().indexOf("black")));
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 5);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);                                 // formatting only
        f.hear("black");
        QCOMPARE(f.highlighted(), QStringLiteral("black"));

        c.setPosition(0);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();                                  // everything deleted
        c.insertText("red green blue white black");              // and the same typed again
        f.hear("red");
        QVERIFY(f.highlights().isEmpty());
    }

    void speakFromCursorStartsAtTheSentence()
    {
        Fixture f;
        f.editor.setPlainText("First one here. Second one, with more words. Third.");
        QTextCursor c(f.editor.document());
        c.setPosition(int(f.editor.toPlainText().indexOf("more")));
        f.editor.setTextCursor(c);
        f.follower.speakFromCursor();
        QCOMPARE(f.spoken.last(), QStringLiteral("Second one, with more words. Third."));
        f.follower.wordHeard(1, 0, 0, 6);
        QCOMPARE(f.highlighted(), QStringLiteral("Second"));
        QCOMPARE(f.highlights()[0].cursor.selectionStart(), 16);

        // The items: the two Speak From Cursor items read from the cursor
        // (chosen with the mouse: at once); the option's mark shows it.
        QAction fromCursor, popup, highlight;
        f.follower.bindActions(&fromCursor, &popup, &highlight, f.dialogs);
        QVERIFY(highlight.isCheckable() && highlight.isChecked());
        c.setPosition(int(f.editor.toPlainText().indexOf("Third")));
        f.editor.setTextCursor(c);
        popup.trigger();
        QCOMPARE(f.spoken.last(), QStringLiteral("Third."));
        c.setPosition(2);
        f.editor.setTextCursor(c);
        fromCursor.trigger();
        QCOMPARE(f.spoken.last(), f.editor.toPlainText());
        // A reading that fails is reported, not fatal.
        f.speakFails = QStringLiteral("The voice failed.");
        popup.trigger();
        QCOMPARE(f.dialogs.errors, QStringList{"The voice failed."});
        f.speakFails.clear();

        f.follower.wordHeard(1, 0, 0, 5);
        QVERIFY(!f.highlights().isEmpty());
        highlight.trigger();                                      // off: the highlight goes at once
        QVERIFY(!f.follower.highlightWords());
        QVERIFY(f.highlights().isEmpty());
        f.follower.wordHeard(1, 0, 6, 3);
        QVERIFY(f.highlights().isEmpty());
        f.follower.setHighlightWords(true);
        QVERIFY(highlight.isChecked());
        f.follower.wordHeard(1, 0, 6, 3);
        QCOMPARE(f.highlighted(), QStringLiteral("one"));
    }

    // A text longer than one turn's slices is taken between events and read
    // whole, as it stands when the taking ends: an edit to the part already
    // taken starts the taking over, an edit further on is read as it is, an
    // edit before the start moves the start. Stop or another Speak drops the
    // taking. The words are found where they are.
    void longTextIsTakenBetweenEvents_data()
    {
        QTest::addColumn<int>("editAt");   // -1: none
        QTest::addColumn<int>("slices");   // slices taken before the edit
        QTest::addColumn<bool>("fromCursor");
        QTest::newRow("no edit") << -1 << 0 << false;
        QTest::newRow("edit in the part taken") << 5 << 3 << false;
        QTest::newRow("edit further on") << 60 << 2 << false;
        QTest::newRow("edit before the start") << 2 << 2 << true;
        QTest::newRow("edit at the start") << 20 << 2 << true;
    }

    void longTextIsTakenBetweenEvents()
    {
        QFETCH(int, editAt);
        QFETCH(int, slices);
        QFETCH(bool, fromCursor);
        Fixture f;
        f.follower.setTakingPace(5, std::chrono::microseconds(0)); // one slice a turn
        f.editor.setPlainText(QString::fromUtf8("One two. Three \xF0\x9F\x98\x80\xF0\x9F\x98\x80 four five.\n"
                                                "Six seven eight nine ten eleven twelve.\nThirteen end."));
        QTextCursor cursor(f.editor.document());
        cursor.setPosition(fromCursor ? 21 : 0);
        f.editor.setTextCursor(cursor);
        const int start = fromCursor ? 9 : 0;
        if (fromCursor)
            f.follower.speakFromCursor();
        else
            f.follower.speak();
        QVERIFY(f.follower.taking());
        QVERIFY(f.spoken.isEmpty());
        for (int i = 0; i < slices; ++i)
            QCoreApplication::processEvents();
        int shift = 0;
        if (editAt >= 0) {
            QTextCursor edit(f.editor.document());
            edit.setPosition(editAt);
            edit.insertText("X ");
            shift = editAt <= start ? 2 : 0;
        }
        QTRY_COMPARE(f.spoken.size(), 1);
        QVERIFY(!f.follower.taking());
        QCOMPARE(f.spoken.last(), f.editor.toPlainText().mid(start + shift));
        f.hear("twelve");
        QCOMPARE(f.highlighted(), QStringLiteral("twelve"));
        QCOMPARE(f.highlights()[0].cursor.selectionStart(), start + shift + f.at("twelve"));
    }

    void stopOrSpeakDropsTheTaking()
    {
        Fixture f;
        f.follower.setTakingPace(4, std::chrono::microseconds(0));
        f.editor.setPlainText("alpha beta gamma delta epsilon zeta eta theta");
        f.follower.speak();
        QVERIFY(f.follower.taking());
        f.follower.readingReleased(); // Stop
        QVERIFY(!f.follower.taking());
        QTest::qWait(20);
        QVERIFY(f.spoken.isEmpty());

        f.follower.speak();
        QCoreApplication::processEvents();
        QTextCursor selection(f.editor.document());
        selection.setPosition(6);
        selection.setPosition(16, QTextCursor::KeepAnchor);
        f.editor.setTextCursor(selection);
        f.follower.speak(); // the selection instead
        QTRY_COMPARE(f.spoken.size(), 1);
        QTest::qWait(20);
        QCOMPARE(f.spoken, QStringList{"beta gamma"});
    }

    // The word is kept in view with context above it, until the user
    // scrolls or moves the cursor; the next Speak follows again.
    void keepsTheWordInViewUntilTheUserMoves()
    {
        Fixture f;
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("line%1 words").arg(i);
        f.editor.setPlainText(lines.join(u'\n'));
        QScrollBar *bar = f.editor.verticalScrollBar();
        auto visible = [&](const QString &word) {
            QTextCursor c(f.editor.document());
            c.setPosition(f.at(word));
            const QRect r = f.editor.cursorRect(c);
            return r.top() >= r.height() && r.bottom() <= f.editor.viewport()->height();
        };
        f.follower.speak();
        QCOMPARE(bar->value(), 0);
        f.hear("line150 ");
        QVERIFY(bar->value() > 0);
        QVERIFY(visible("line150 "));
        f.hear("line151 ");
        QVERIFY(visible("line151 "));
        f.hear("line250 ");
        QVERIFY(visible("line250 "));

        bar->triggerAction(QAbstractSlider::SliderPageStepSub); // the user scrolls
        const int kept = bar->value();
        f.hear("line280 ");
        QCOMPARE(bar->value(), kept);
        QVERIFY(!f.follower.followsView());
        QCOMPARE(f.highlighted(), QStringLiteral("line280 "));

        f.follower.speak();                                       // the next reading follows again
        f.hear("line20 ");
        QVERIFY(visible("line20 "));
        QTextCursor c(f.editor.document());
        c.setPosition(f.at("line100 "));
        f.editor.setTextCursor(c);                               // the user moves the cursor
        const int here = bar->value();
        f.hear("line299 ");
        QCOMPARE(bar->value(), here);
    }
};

QTEST_MAIN(TestFollower)
#include "tst_editor_follower.moc"
