#include "CopiedText.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace {

// Characters that mark something other than formatted paragraphs: frames
// and tables, pictures and other objects. Line feeds and carriage returns
// never stand in a document's text; a paste would make paragraphs of them.
bool holdsMoreThanParagraphs(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0xfdd0 || u == 0xfdd1 || u == QChar::ObjectReplacementCharacter || u == u'\n' || u == u'\r';
    });
}

} // namespace

std::optional<CopiedText> CopiedText::take(const QTextCursor &selection)
{
    if (!selection.hasSelection() || selection.hasComplexSelection() || !selection.document())
        return std::nullopt;
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();

    CopiedText copy;
    // The document's text is taken in one copy; the selection's piece by
    // piece (cheaper when the selection is a small part of the text).
    if (qsizetype(end - start) * 2 > document->characterCount()) {
        copy.m_text = document->toRawText();
        copy.m_text.truncate(end);
        copy.m_text.remove(0, start);
    } else {
        copy.m_text = selection.selectedText();
    }
    if (copy.m_text.size() != end - start || holdsMoreThanParagraphs(copy.m_text))
        return std::nullopt;

    // The document's formats by index, each taken once; a format tied to an
    // object (a list, a picture) is not taken.
    const QList<QTextFormat> all = document->allFormats();
    QHash<int, int> taken;
    bool objects = false;
    auto format = [&](int index) {
        const auto found = taken.constFind(index);
        if (found != taken.constEnd())
            return found.value();
        const QTextFormat f = index >= 0 && index < all.size() ? all.at(index) : QTextFormat();
        if (f.objectIndex() != -1 || f.isImageFormat())
            objects = true;
        copy.m_formats << f;
        taken.insert(index, int(copy.m_formats.size() - 1));
        return int(copy.m_formats.size() - 1);
    };

    QTextBlock block = document->findBlock(start);
    // A fragment starts with its first paragraph formatted as the text's
    // first one only when it starts the text (and not with a break).
    if (start == 0 && block.length() > 1) {
        copy.m_firstBlockFormat = format(block.blockFormatIndex());
        copy.m_firstCharFormat = format(block.charFormatIndex());
    } else {
        copy.m_formats << QTextBlockFormat() << QTextCharFormat();
        copy.m_firstBlockFormat = int(copy.m_formats.size() - 2);
        copy.m_firstCharFormat = int(copy.m_formats.size() - 1);
    }
    // Positions are counted along (each lookup of one costs a search).
    for (int at = block.position(); block.isValid() && at < end && !objects;) {
        const int length = block.length();
        const int state = block.userState();
        int piecePosition = at;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd() && piecePosition < end; ++it) {
            const QTextFragment piece = it.fragment();
            const int from = std::max(piecePosition, start);
            piecePosition += piece.length();
            const int to = std::min(piecePosition, end);
            if (from >= to)
                continue;
            const int charFormat = format(piece.charFormatIndex());
            if (!copy.m_runs.isEmpty()) {
                Run &last = copy.m_runs.last();
                if (last.blockFormat < 0 && last.charFormat == charFormat && last.userState == state) {
                    last.length += to - from;
                    continue;
                }
            }
            copy.m_runs.append({to - from, charFormat, -1, state});
        }
        const QTextBlock next = block.next();
        const int separator = at + length - 1;
        if (separator >= start && separator < end) {
            // The break carries the next paragraph's formats.
            copy.m_runs.append({1, format(next.charFormatIndex()), format(next.blockFormatIndex()), -1});
        }
        at += length;
        block = next;
    }
    if (objects || copy.m_runs.isEmpty())
        return std::nullopt;
    return copy;
}

QString CopiedText::toPlainText() const
{
    QString text = m_text;
    for (QChar &c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

QTextDocumentFragment CopiedText::toFragment() const
{
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    insertInto(cursor);
    return QTextDocumentFragment(&document);
}

void CopiedText::insertInto(QTextCursor &cursor) const
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (!m_runs.isEmpty() && m_runs.first().blockFormat < 0 && cursor.position() == 0) {
        // Pasted at the very start: the first paragraph takes the copy's
        // first formats, and leaves a list it was in.
        if (QTextList *list = cursor.currentList())
            list->remove(cursor.block());
        cursor.setBlockFormat(m_formats.at(m_firstBlockFormat).toBlockFormat());
        cursor.setBlockCharFormat(m_formats.at(m_firstCharFormat).toCharFormat());
    }
    qsizetype at = 0;
    for (const Run &run : m_runs) {
        const QTextCharFormat charFormat = m_formats.at(run.charFormat).toCharFormat();
        if (run.blockFormat >= 0) {
            cursor.insertBlock(m_formats.at(run.blockFormat).toBlockFormat(), charFormat);
        } else {
            cursor.insertText(m_text.mid(at, run.length), charFormat);
            if (run.userState != -1)
                cursor.block().setUserState(run.userState);
        }
        at += run.length;
    }
    cursor.endEditBlock();
}
