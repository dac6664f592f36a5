#include <editor/RichTextEditor.h>
#include <common/ErrorReport.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

    // A paste or drop that would take the text past the bound is refused
    // before anything is inserted: the text, the selection and the undo
    // history stay as they were, and the message states the limit. A paste
    // within the bound goes in without a message.
    void pastePastTheBoundIsRefused_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qsizetype>("pasted");
        QTest::addColumn<bool>("refused");
        // "Before after" with "after" selected: 7 characters are kept.
        const qsizetype room = maxEditorCharacters - 7;
        QTest::newRow("text, one character too many") << "text/plain" << room + 1 << true;
        QTest::newRow("text, far too many") << "text/plain" << maxEditorCharacters + 5 << true;
        QTest::newRow("HTML alone, too many") << "text/html" << room + 1 << true;
        QTest::newRow("a small text") << "text/plain" << qsizetype(3) << false;
    }

    void pastePastTheBoundIsRefused()
    {
        QFETCH(QString, format);
        QFETCH(qsizetype, pasted);
        QFETCH(bool, refused);
        struct Report : ErrorReport {
            QStringList errors;
            void error(const QString &text) override { errors << text; }
        } report;
        RichTextEditor editor;
        editor.setErrorReport(&report);
        editor.setPlainText("Before after");
        QTextCursor selection(editor.document());
        selection.setPosition(7);
        selection.setPosition(12, QTextCursor::KeepAnchor);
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
            QCOMPARE(editor.toPlainText(), QStringLiteral("Before after"));
            QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("after"));
            QVERIFY(!editor.document()->isUndoAvailable());
            QCOMPARE(report.errors.size(), 1);
            QVERIFY2(report.errors[0].contains("at most 64 M characters"), qPrintable(report.errors[0]));
            const QString total = QStringLiteral("%1 M characters").arg((7 + pasted + (1 << 20) - 1) >> 20);
            QVERIFY2(report.errors[0].contains(total), qPrintable(report.errors[0]));
        } else {
            QCOMPARE(editor.toPlainText(), QStringLiteral("Before xxx"));
            QVERIFY(report.errors.isEmpty());
        }
    }
};

QTEST_MAIN(TestEditorCopy)
#include "tst_editor_copy.moc"
