#include <editor/CopiedText.h>
#include <editor/RichTextEditor.h>
#include <common/ErrorReport.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

// Copies from the editor make each format only when it is asked for, and
// paste back (into the editor, or into a program that takes HTML or text)
// with what the copy held.
class TestEditorCopy : public QObject {
    Q_OBJECT

    static void fill(QTextEdit &editor)
    {
        editor.setHtml(QString::fromUtf8("<p>Plain <b>bold</b> and <i>italic</i>.</p>"
                                         "<p style=\"color:#ff0000\">Red caf\xC3\xA9 \xF0\x9F\x98\x80 line.</p>"));
    }

    // The clipboard's data after the editor's Copy of its whole text.
    static const QMimeData *copyAll(QTextEdit &editor)
    {
        editor.selectAll();
        editor.copy();
        return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    }

    static bool boldAt(QTextEdit &editor, const QString &word)
    {
        QTextCursor c(editor.document());
        c.setPosition(int(editor.toPlainText().indexOf(word)) + 1);
        return c.charFormat().fontWeight() == QFont::Bold;
    }


    // Everything a paste can change, paragraph by paragraph: formats, the
    // state the file reader leaves (which Undo does not take back), and
    // each run of text with its format.
    static QStringList shape(const QTextDocument &document, bool states = true)
    {
        QStringList out;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
            QString line;
            QDebug(&line) << b.blockFormat().properties() << b.charFormat().properties()
                          << (states ? b.userState() : 0) << (b.textList() != nullptr);
            for (auto it = b.begin(); !it.atEnd(); ++it)
                QDebug(&line) << it.fragment().text() << it.fragment().charFormat().properties();
            out << line;
        }
        return out;
    }

    // Paragraphs of many formats: a centred heading with a bold run, a red
    // paragraph with a paragraph format of its own, an empty one, one the
    // file reader marked, a line break and a no-break space.
    static void fillFormatted(QTextDocument &document)
    {
        document.setHtml(QString::fromUtf8("<p align=\"center\">Head <b>bold</b> end</p>"
                                           "<p style=\"color:#ff0000; margin-left:20px\">Red caf\xC3\xA9 \xF0\x9F\x98\x80</p>"
                                           "<p></p>"
                                           "<p><i>Marked</i> line<br/>broken&nbsp;here</p>"
                                           "<p>Last</p>"));
        document.findBlockByNumber(3).setUserState(7);
    }

private slots:
    // Asking the copy for its text makes the text and nothing else; HTML
    // and OpenDocument are made when a reader asks for them, once.
    void textAloneMakesOnlyText()
    {
        RichTextEditor editor;
        fill(editor);
        const QMimeData *data = copyAll(editor);
        const auto *copy = qobject_cast<const SelectionMimeData *>(data);
        QVERIFY(copy);
        QVERIFY(data->formats().contains("text/plain"));
        QVERIFY(data->formats().contains("text/html"));
        QVERIFY(copy->madeFormats().isEmpty());
        QCOMPARE(data->text(), editor.toPlainText());
        QCOMPARE(copy->madeFormats(), QStringList{"text/plain"});
        QCOMPARE(data->text(), editor.toPlainText());
        QCOMPARE(copy->madeFormats(), QStringList{"text/plain"});

        QVERIFY(data->html().contains("font-weight"));
        QCOMPARE(copy->madeFormats(), (QStringList{"text/plain", "text/html"}));
        QCOMPARE(QString::fromUtf8(data->data("text/plain")), editor.toPlainText());
        QVERIFY(data->data("image/png").isEmpty());
        QCOMPARE(copy->madeFormats(), (QStringList{"text/plain", "text/html"}));
        if (data->formats().contains("application/vnd.oasis.opendocument.text"))
            QVERIFY(data->data("application/vnd.oasis.opendocument.text").startsWith("PK")); // a zip package
    }

    // Pasting: into the editor itself (formatting kept, no format made),
    // into an editor that takes HTML (formatting kept) and into one that
    // takes text only.
    void pasteKeepsWhatTheReaderTakes_data()
    {
        QTest::addColumn<bool>("ownEditor");
        QTest::addColumn<bool>("richText");
        QTest::addColumn<bool>("boldKept");
        QTest::addColumn<QStringList>("made");
        QTest::newRow("our editor") << true << true << true << QStringList{};
        QTest::newRow("an editor taking HTML") << false << true << true << QStringList{"text/html"};
        QTest::newRow("an editor taking text") << false << false << false << QStringList{"text/plain"};
        QTest::newRow("our editor set to text") << true << false << false << QStringList{"text/plain"};
    }

    void pasteKeepsWhatTheReaderTakes()
    {
        QFETCH(bool, ownEditor);
        QFETCH(bool, richText);
        QFETCH(bool, boldKept);
        QFETCH(QStringList, made);
        RichTextEditor source;
        fill(source);
        const auto *copy = qobject_cast<const SelectionMimeData *>(copyAll(source));
        QVERIFY(copy);
        std::unique_ptr<QTextEdit> target(ownEditor ? new RichTextEditor : new QTextEdit);
        target->setAcceptRichText(richText);
        target->setPlainText("Before after");
        QTextCursor at(target->document());
        at.setPosition(7);
        target->setTextCursor(at);
        target->paste();
        QVERIFY(target->toPlainText().startsWith("Before Plain bold and italic."));
        QVERIFY(target->toPlainText().contains(QString::fromUtf8("Red caf\xC3\xA9 \xF0\x9F\x98\x80 line.")));
        QVERIFY(target->toPlainText().endsWith("after"));
        QCOMPARE(boldAt(*target, "bold"), boldKept);
        QCOMPARE(copy->madeFormats(), made);
        // One Undo takes the whole paste back.
        target->undo();
        QCOMPARE(target->toPlainText(), QStringLiteral("Before after"));
    }

    // A selection is copied, not the whole text; a copy of nothing offers
    // empty text.
    void copiesTheSelection()
    {
        RichTextEditor editor;
        fill(editor);
        QTextCursor c(editor.document());
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
        editor.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bold"));
        c.setPosition(10);
        editor.setTextCursor(c);
        editor.paste();
        QVERIFY(editor.toPlainText().startsWith("Plain boldbold and"));
        QVERIFY(boldAt(editor, "boldbold"));
    }


    // A copy held flat pastes exactly as QTextCursor::insertFragment pastes
    // the fragment of the same selection: text, character and paragraph
    // formats, the reader's paragraph states, the cursor after the paste,
    // and Undo and Redo as one step; its text and its HTML are the
    // fragment's too.
    void flatCopyPastesAsTheFragment_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("at");       // where it is pasted (-1: the end)
        QTest::addColumn<int>("replaced"); // characters selected there
        QTest::newRow("all, at the start") << 0 << -1 << 0 << 0;
        QTest::newRow("all, in a word") << 0 << -1 << 3 << 0;
        QTest::newRow("all, at the end") << 0 << -1 << -1 << 0;
        QTest::newRow("all, over a selection") << 0 << -1 << 2 << 9;
        QTest::newRow("mid-paragraph to mid-paragraph, at the start") << 7 << 30 << 0 << 0;
        QTest::newRow("mid-paragraph to mid-paragraph, inside") << 7 << 30 << 12 << 0;
        QTest::newRow("from the start, inside") << 0 << 12 << 25 << 0;
        QTest::newRow("from a paragraph break, at the start") << 14 << 40 << 0 << 0;
        QTest::newRow("the empty paragraph and the marked one") << 26 << 50 << -1 << 0;
        QTest::newRow("within one run") << 5 << 9 << 0 << 3;
    }

    void flatCopyPastesAsTheFragment()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, at);
        QFETCH(int, replaced);
        QTextDocument source;
        fillFormatted(source);
        QTextCursor selection(&source);
        selection.setPosition(from);
        selection.setPosition(to < 0 ? source.characterCount() - 1 : to, QTextCursor::KeepAnchor);
        const std::optional<CopiedText> flat = CopiedText::take(selection);
        QVERIFY(flat);
        const QTextDocumentFragment fragment = selection.selection();
        QCOMPARE(flat->toPlainText(), fragment.toPlainText());
        QCOMPARE(flat->length(), selection.selectionEnd() - selection.selectionStart());
        QCOMPARE(flat->toFragment().toHtml(), fragment.toHtml());

        QTextDocument byFragment, byFlat;
        for (QTextDocument *target : {&byFragment, &byFlat}) {
            fillFormatted(*target);
            QTextCursor cursor(target);
            cursor.setPosition(at < 0 ? target->characterCount() - 1 : at);
            cursor.setPosition(cursor.position() + replaced, QTextCursor::KeepAnchor);
            const QStringList before = shape(*target, false);
            if (target == &byFlat)
                flat->insertInto(cursor);
            else
                cursor.insertFragment(fragment);
            target->setProperty("cursor", cursor.position());
            target->setProperty("shape", shape(*target));
            const QStringList after = shape(*target, false);
            target->undo();
            QCOMPARE(shape(*target, false), before);
            target->redo();
            QCOMPARE(shape(*target, false), after);
        }
        QCOMPARE(byFlat.property("shape").toStringList(), byFragment.property("shape").toStringList());
        QCOMPARE(byFlat.toHtml(), byFragment.toHtml());
        QCOMPARE(byFlat.property("cursor"), byFragment.property("cursor"));
    }

    // Lists, tables and pictures are not held flat: the copy keeps them as
    // a fragment, and a paste into the editor still brings them along.
    void objectsAreCopiedAsAFragment_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("a list") << "<p>Intro</p><ul><li>one</li><li>two</li></ul>";
        QTest::newRow("a table") << "<p>Intro</p><table><tr><td>cell</td></tr></table>";
        QTest::newRow("a picture") << "<p>Intro <img src=\"data:image/png;base64,\"/> end</p>";
    }

    void objectsAreCopiedAsAFragment()
    {
        QFETCH(QString, html);
        RichTextEditor editor;
        editor.setHtml(html);
        QTextCursor all(editor.document());
        all.select(QTextCursor::Document);
        QVERIFY(!CopiedText::take(all));
        const QString expected = [&] {
            QTextDocument other;
            other.setHtml(html);
            QTextCursor end(&other);
            end.movePosition(QTextCursor::End);
            end.insertFragment(all.selection());
            return other.toHtml();
        }();
        editor.selectAll();
        editor.copy();
        editor.moveCursor(QTextCursor::End);
        editor.paste();
        QCOMPARE(editor.document()->toHtml(), expected);
    }

    // Pasting from an empty clipboard (nothing copied since the desktop
    // started, or the owner gone) changes nothing.
    void pasteOfNothingChangesNothing()
    {
        RichTextEditor editor;
        fill(editor);
        const QString html = editor.document()->toHtml();
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        editor.moveCursor(QTextCursor::End);
        editor.paste();
        QCOMPARE(editor.document()->toHtml(), html);
        QVERIFY(!editor.document()->isUndoAvailable());
    }

    // A paste or drop that would take the text past the bound is refused
    // before anything is inserted: the text, the selection and the undo
    // history stay as they were, and the message states the limit. A paste
    // within the bound goes in without a message, and so does a small one
    // into a text that is already past the bound (a large file opened).
    void pastePastTheBoundIsRefused_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qsizetype>("pasted");
        QTest::addColumn<qsizetype>("opened"); // characters before "Before after"
        QTest::addColumn<bool>("refused");
        // "Before after" with "after" selected: 7 characters are kept.
        const qsizetype room = maxEditorCharacters - 7;
        QTest::newRow("text, one character too many") << "text/plain" << room + 1 << qsizetype(0) << true;
        QTest::newRow("text, far too many") << "text/plain" << maxEditorCharacters + 5 << qsizetype(0) << true;
        QTest::newRow("HTML alone, too many") << "text/html" << room + 1 << qsizetype(0) << true;
        QTest::newRow("a small text") << "text/plain" << qsizetype(3) << qsizetype(0) << false;
        QTest::newRow("a small text into a text past the bound")
            << "text/plain" << qsizetype(3) << maxEditorCharacters << false;
        QTest::newRow("more than a small text into a text past the bound")
            << "text/plain" << smallPasteCharacters + 1 << maxEditorCharacters << true;
    }

    void pastePastTheBoundIsRefused()
    {
        QFETCH(QString, format);
        QFETCH(qsizetype, pasted);
        QFETCH(qsizetype, opened);
        QFETCH(bool, refused);
        struct Report : ErrorReport {
            QStringList errors;
            void error(const QString &text) override { errors << text; }
        } report;
        RichTextEditor editor;
        editor.setErrorReport(&report);
        const QString before = QString(opened, u'o') + QStringLiteral("Before after");
        editor.setPlainText(before);
        QTextCursor selection(editor.document());
        selection.setPosition(int(opened) + 7);
        selection.setPosition(int(opened) + 12, QTextCursor::KeepAnchor);
        editor.setTextCursor(selection);

        auto *data = new QMimeData; // from another program
        const QString text(pasted, u'x');
        if (format == "text/plain")
            data->setText(text);
        else
            data->setHtml(text);
        QGuiApplication::clipboard()->setMimeData(data);
        editor.paste();

        if (refused) {
            QVERIFY(editor.toPlainText() == before);
            QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("after"));
            QVERIFY(!editor.document()->isUndoAvailable());
            QCOMPARE(report.errors.size(), 1);
            QVERIFY2(report.errors[0].contains("at most 8 M characters"), qPrintable(report.errors[0]));
            const QString total =
                QStringLiteral("%1 M characters").arg((opened + 7 + pasted + (1 << 20) - 1) >> 20);
            QVERIFY2(report.errors[0].contains(total), qPrintable(report.errors[0]));
        } else {
            QVERIFY(editor.toPlainText() == QString(opened, u'o') + QStringLiteral("Before ") + text);
            QVERIFY(report.errors.isEmpty());
        }
    }
};

QTEST_MAIN(TestEditorCopy)
#include "tst_editor_copy.moc"
