#include "EditorText.h"

#include <speech/TextPieces.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {
// Markers QTextDocument keeps in its raw text for frames (tables).
constexpr char16_t BeginningOfFrame = 0xfdd0;
constexpr char16_t EndOfFrame = 0xfdd1;
} // namespace

QChar searchableCharacter(QChar c)
{
    switch (c.unicode()) {
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case BeginningOfFrame:
    case EndOfFrame:
        return u'\n';
    default:
        return c;
    }
}

QString searchableText(const QTextDocument *document)
{
    QString text = document->toRawText();
    for (QChar &c : text)
        c = searchableCharacter(c);
    return text;
}

QString selectionOrWholeText(const QTextEdit *editor)
{
    if (const std::optional<TextRange> range = selectionOrWholeRange(editor))
        return plainText(editor->document(), range->start, range->end);
    return editor->textCursor().selection().toPlainText();
}

std::optional<TextRange> selectionOrWholeRange(const QTextEdit *editor)
{
    const QTextCursor cursor = editor->textCursor();
    if (cursor.hasComplexSelection())
        return std::nullopt;
    if (cursor.hasSelection())
        return TextRange{cursor.selectionStart(), cursor.selectionEnd()};
    return TextRange{0, int(textLength(editor->document()))};
}

QString plainText(const QTextDocument *document, int start, int end)
{
    const int last = int(textLength(document));
    start = std::clamp(start, 0, last);
    end = std::clamp(end, start, last);
    if (start == end)
        return {};
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    for (QChar &c : text) {
        if (c == QChar(QChar::Nbsp))
            c = u' ';
        else
            c = searchableCharacter(c);
    }
    return text;
}

int sentenceStart(const QTextDocument *document, int position)
{
    const int last = int(textLength(document));
    position = std::clamp(position, 0, last);
    QTextBlock block = document->findBlock(position);
    // The paragraph with its break: a sentence never starts before it.
    int from = block.position();
    int to = std::min(from + block.length(), last);
    int start = from + int(TextPieces::sentenceStart(plainText(document, from, to), position - from));
    // Only white space after the position: the next text starts it.
    while (start >= to && to < last) {
        block = block.next();
        from = to;
        to = std::min(from + block.length(), last);
        start = from + int(TextPieces::sentenceStart(plainText(document, from, to), 0));
    }
    return start;
}

qsizetype textLength(const QTextDocument *document)
{
    return document->characterCount() - 1;
}

void selectRange(QTextEdit *editor, qsizetype start, qsizetype length)
{
    QTextCursor cursor(editor->document());
    const qsizetype last = textLength(editor->document());
    cursor.setPosition(int(qBound<qsizetype>(0, start, last)));
    cursor.setPosition(int(qBound<qsizetype>(0, start + length, last)), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

qsizetype selectionStart(const QTextEdit *editor)
{
    return editor->textCursor().selectionStart();
}

qsizetype selectionEnd(const QTextEdit *editor)
{
    return editor->textCursor().selectionEnd();
}
