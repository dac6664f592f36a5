#include "EditorText.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextEdit>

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
    const QTextCursor cursor = editor->textCursor();
    if (cursor.hasSelection()) {
        const QString selected = cursor.selection().toPlainText();
        if (!selected.isEmpty())
            return selected;
    }
    return editor->toPlainText();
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
