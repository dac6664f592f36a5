// Saving with word wrap on writes the lines the editor shows. Paragraphs
// that certainly fit on one line are not laid out for it; these tests hold
// the saved lines against the editor's own layout for paragraphs on both
// sides of the edge, in several fonts and formats.
#include <documents/EditorFile.h>
#include <documents/internal/OneLineBlocks.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>


namespace {

// The lines of every paragraph as the editor's layout breaks them.
QStringList laidOutLines(QTextEdit &editor)
{
    QTextDocument *document = editor.document();
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block);
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            QString line = text.mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
            line.remove(QChar(QChar::LineSeparator));
            lines << line;
        }
        if (layout->lineCount() == 0)
            lines << QString();
    }
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class DocumentsWrapLinesTest : public QObject {
    Q_OBJECT
private slots:
    void savedLinesAreTheShownLines_data();
    void savedLinesAreTheShownLines();
    void shortParagraphsNeedNoLayout();
};


void DocumentsWrapLinesTest::savedLinesAreTheShownLines_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("word");
    // 0 plain, 1 larger bold run, 2 margins and indent, 3 a line separator
    // after every seventh word (as in a paragraph holding several lines)
    QTest::addColumn<int>("format");

    QTest::newRow("plain") << QString() << 10 << QStringLiteral("word") << 0;
    QTest::newRow("large font") << QString() << 22 << QStringLiteral("word") << 0;
    QTest::newRow("wide letters") << QString() << 10 << QStringLiteral("WMW") << 0;
    QTest::newRow("monospace") << QStringLiteral("Monospace") << 11 << QStringLiteral("mono") << 0;
    QTest::newRow("accents and quotes") << QString() << 10 << QString::fromUtf8("caf\xc3\xa9\xe2\x80\x94\xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d") << 0;
    QTest::newRow("larger bold run") << QString() << 10 << QStringLiteral("word") << 1;
    QTest::newRow("margins and indent") << QString() << 10 << QStringLiteral("word") << 2;
    QTest::newRow("tabs") << QString() << 10 << QStringLiteral("a\tb") << 0;
    QTest::newRow("lines in a paragraph") << QString() << 10 << QStringLiteral("word") << 3;
}

void DocumentsWrapLinesTest::savedLinesAreTheShownLines()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QString, word);
    QFETCH(int, format);

    QTextEdit editor;
    editor.setLineWrapMode(QTextEdit::WidgetWidth);
    QFont font = editor.font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(pointSize);
    editor.setFont(font);
    editor.resize(320, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // Paragraphs of 1 to 40 words: the short ones fit, the long ones wrap,
    // and some end right at the edge.
    QTextCursor cursor(editor.document());
    for (int words = 1; words <= 40; ++words) {
        if (words > 1)
            cursor.insertBlock();
        if (format == 2) {
            QTextBlockFormat block;
            block.setLeftMargin(words % 3 * 20);
            block.setRightMargin(words % 2 * 15);
            block.setIndent(words % 4 == 0 ? 1 : 0);
            block.setTextIndent(words % 5 == 0 ? 25 : 0);
            cursor.setBlockFormat(block);
        }
        for (int i = 0; i < words; ++i) {
            if (format == 3 && i > 0 && i % 7 == 0)
                cursor.insertText(QString(QChar(QChar::LineSeparator)));
            const QString text = word + (i + 1 < words ? QStringLiteral(" ") : QString());
            if (format == 1 && i == words / 2) {
                QTextCharFormat big;
                big.setFontPointSize(pointSize * 2);
                big.setFontWeight(QFont::Bold);
                cursor.insertText(text, big);
            } else {
                cursor.insertText(text, QTextCharFormat());
            }
        }
    }

    const QStringList saved = displayedLines(&editor);
    const QStringList shown = laidOutLines(editor);
    QVERIFY2(shown.size() > 40, "some paragraphs must wrap");
    QCOMPARE(saved, shown);
}

void DocumentsWrapLinesTest::shortParagraphsNeedNoLayout()
{
    QTextEdit editor;
    editor.setLineWrapMode(QTextEdit::WidgetWidth);
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setPlainText(QStringLiteral("A short line.\n") + QStringLiteral("word ").repeated(200));

    OneLineBlocks oneLine(&editor);
    QTextBlock first = editor.document()->begin();
    QVERIFY(oneLine.linesFitUnwrapped(first));
    QVERIFY(!oneLine.linesFitUnwrapped(first.next()));

    // Short lines ended by line separators fit; one long line among them
    // does not.
    const QChar lineEnd(QChar::LineSeparator);
    editor.setPlainText(QStringLiteral("One short line.") + lineEnd + QStringLiteral("Another.") + lineEnd + lineEnd
                        + QStringLiteral("A third.\n") + QStringLiteral("Short.") + lineEnd
                        + QStringLiteral("word ").repeated(200) + lineEnd + QStringLiteral("Short."));
    QVERIFY(oneLine.linesFitUnwrapped(editor.document()->begin()));
    QVERIFY(!oneLine.linesFitUnwrapped(editor.document()->begin().next()));
    QCOMPARE(displayedLines(&editor), laidOutLines(editor));

    // Fixed columns wrap by character count: no shortcut there.
    first = editor.document()->begin();
    editor.setLineWrapMode(QTextEdit::FixedColumnWidth);
    editor.setLineWrapColumnOrWidth(5);
    OneLineBlocks columns(&editor);
    QVERIFY(!columns.linesFitUnwrapped(first));
    QCOMPARE(displayedLines(&editor), laidOutLines(editor));
}

QTEST_MAIN(DocumentsWrapLinesTest)
#include "tst_documents_wraplines.moc"
