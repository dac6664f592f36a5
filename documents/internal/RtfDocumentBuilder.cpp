#include "RtfDocumentBuilder.h"

#include "RtfTables.h"
#include <documents/TextCodec.h>

#include <QTextBlock>
#include <QTextDocument>

namespace rtf {

DocumentBuilder::DocumentBuilder(QTextDocument *document, const GroupStack &groups, const FontTable &fonts,
                                 const ColorTable &colors, CodepageDecoder &decoder)
    : m_cursor(document), m_groups(groups), m_fonts(fonts), m_colors(colors), m_decoder(decoder)
{
    m_cursor.movePosition(QTextCursor::End);
}

void DocumentBuilder::replaceLoneHighSurrogate()
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        m_run.append(QChar(0xFFFD));
    }
}

void DocumentBuilder::decodePending()
{
    if (m_pendingBytes.isEmpty())
        return;
    m_decoder.decodeAppend(m_pendingBytes, m_pendingCodepage, m_run);
    m_pendingBytes.clear();
}

void DocumentBuilder::beforeContent()
{
    if (m_deferredBreak) {
        m_deferredBreak = false;
        paragraphBreak();
    }
}

void DocumentBuilder::tableParagraphEnd()
{
    flushRun();
    m_deferredBreak = true;
}

void DocumentBuilder::cellEnd()
{
    replaceLoneHighSurrogate();
    m_deferredBreak = false;
    ++m_cellSeparators;
}

void DocumentBuilder::rowEnd()
{
    m_deferredBreak = false;
    paragraphBreak();
}

void DocumentBuilder::textBoxStart()
{
    if (m_cursor.block().length() > 1)
        paragraphBreak();
}

void DocumentBuilder::noteStart()
{
    m_notes.append(QString());
}

void DocumentBuilder::emitCellSeparators()
{
    // A note's text leaves the body's pending table breaks alone.
    if (top().dest == Dest::Note)
        return;
    beforeContent();
    if (m_cellSeparators > 0) {
        decodePending();
        m_run.append(QString(1, QLatin1Char('\t')));
        m_cellSeparators = 0;
    }
}

void DocumentBuilder::appendBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty() || top().ch.hidden)
        return;
    replaceLoneHighSurrogate();
    emitCellSeparators();
    const int cp = m_fonts.codepage(top().ch.font);
    if (cp != m_pendingCodepage)
        decodePending();
    m_pendingCodepage = cp;
    m_pendingBytes.append(bytes);
}

void DocumentBuilder::appendChar(char16_t c)
{
    if (top().ch.hidden)
        return;
    replaceLoneHighSurrogate();
    emitCellSeparators();
    decodePending();
    m_run.append(QChar(c));
}

void DocumentBuilder::appendString(const QString &text)
{
    for (const QChar c : text)
        appendChar(c.unicode());
}

void DocumentBuilder::appendUnicode(int value)
{
    if (top().ch.hidden)
        return;
    const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
    emitCellSeparators();
    decodePending();
    const QChar c(unit);
    if (m_highSurrogate) {
        const char16_t high = m_highSurrogate;
        m_highSurrogate = 0;
        if (c.isLowSurrogate()) {
            m_run.append(QChar(high));
            m_run.append(c);
            return;
        }
        m_run.append(QChar(0xFFFD));
    }
    if (c.isHighSurrogate()) {
        m_highSurrogate = unit;
        return;
    }
    m_run.append(c.isSurrogate() || unit == 0 ? QChar(0xFFFD) : c);
}

QTextCharFormat DocumentBuilder::charFormat(const CharProps &ch)
{
    if (ch == m_formatProps && m_formatFontRevision == m_fonts.revision()
        && m_formatColorRevision == m_colors.revision())
        return m_format;
    QTextCharFormat f;
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontUnderline(ch.underline);
    f.setFontStrikeOut(ch.strike);
    const QString family = m_fonts.family(ch.font);
    if (!family.isEmpty())
        f.setFontFamilies(QStringList{family});
    if (ch.halfPoints > 0)
        f.setFontPointSize(ch.halfPoints / 2.0);
    if (const QColor foreground = m_colors.color(ch.foreground); foreground.isValid())
        f.setForeground(foreground);
    if (const QColor background = m_colors.color(ch.background); background.isValid())
        f.setBackground(background);
    m_format = f;
    m_formatProps = ch;
    m_formatFontRevision = m_fonts.revision();
    m_formatColorRevision = m_colors.revision();
    return f;
}

void DocumentBuilder::flushRun()
{
    decodePending();
    // The object placeholder means nothing without its object.
    m_run.remove(QChar(QChar::ObjectReplacementCharacter));
    if (m_run.isEmpty())
        return;
    if (top().dest == Dest::Note) {
        m_notes.last().append(m_run);
        m_run.clear();
        return;
    }
    m_cursor.insertText(m_run, charFormat(top().ch));
    m_run.clear();
    m_endsWithBreak = false;
}

void DocumentBuilder::finishBlock()
{
    // A paragraph's properties are those in force at its end.
    if (m_blockAlignValid && m_blockAlign == top().align)
        return;
    m_blockFormat.setAlignment(top().align);
    m_cursor.setBlockFormat(m_blockFormat);
    m_blockAlign = top().align;
    m_blockAlignValid = true;
}

void DocumentBuilder::paragraphBreak()
{
    if (top().dest == Dest::Note) {
        flushRun();
        m_notes.last().append(QLatin1Char('\n'));
        return;
    }
    beforeContent();
    replaceLoneHighSurrogate();
    m_cellSeparators = 0;
    flushRun();
    // An empty paragraph shows in the format of its paragraph mark.
    if (m_cursor.block().length() == 1)
        m_cursor.setBlockCharFormat(charFormat(top().ch));
    finishBlock();
    // The new paragraph starts with this one's format; finishBlock changes
    // it only when its end says otherwise.
    m_cursor.insertBlock(m_blockFormat, charFormat(top().ch));
    m_endsWithBreak = true;
}

void DocumentBuilder::finish()
{
    flushRun();
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        m_run.append(QChar(0xFFFD));
        flushRun();
    }
    beforeContent();
    // A closing \par leaves an empty last paragraph; it is the end of the
    // previous one, not a line of its own.
    if (m_endsWithBreak)
        m_cursor.deletePreviousChar();
    else
        finishBlock();
    appendNotes();
}

void DocumentBuilder::appendNotes()
{
    QStringList lines;
    for (const QString &note : std::as_const(m_notes)) {
        for (const QString &line : note.split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (!text.isEmpty())
                lines << text;
        }
    }
    if (lines.isEmpty())
        return;
    // Notes are read after the body, after a blank line, in the document's
    // plain format.
    const QTextCharFormat plain = charFormat(CharProps{});
    const QTextBlockFormat block;
    m_cursor.insertBlock(block, plain);
    for (const QString &line : std::as_const(lines)) {
        m_cursor.insertBlock(block, plain);
        m_cursor.insertText(line, plain);
    }
}

} // namespace rtf
