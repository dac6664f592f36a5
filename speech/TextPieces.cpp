#include "TextPieces.h"

#include <algorithm>
#include <utility>

namespace {

bool isSpace(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == u'\f'
        || c == u'\v';
}

// Ends a sentence on its own (no space needed after it).
bool isCjkStop(QChar c)
{
    return c == QChar(0x3002) || c == QChar(0xFF01) || c == QChar(0xFF1F) || c == QChar(0xFF1B)
        || c == QChar(0xFF0E);
}

// Ends a sentence when followed by white space or the end of the text.
bool isStop(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u';' || c == u':' || c == QChar(0x2026);
}

// Closing quotes and brackets that belong to the sentence before them.
bool isCloser(QChar c)
{
    return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}' || c == QChar(0x201D)
        || c == QChar(0x2019) || c == QChar(0x00BB) || c == QChar(0x300D) || c == QChar(0x300F)
        || c == QChar(0xFF09);
}

} // namespace

TextPieces::TextPieces(QString text, qsizetype maxLength)
    : m_text(std::move(text)), m_max(maxLength < 2 ? 2 : maxLength)
{
}

bool TextPieces::next(qsizetype &start, qsizetype &length)
{
    const qsizetype n = m_text.size();
    while (m_pos < n && isSpace(m_text.at(m_pos)))
        ++m_pos;
    if (m_pos >= n)
        return false;

    start = m_pos;
    const qsizetype limit = std::min(n, start + m_max);
    qsizetype end = -1;
    qsizetype lastSpace = -1;
    for (qsizetype i = start; i < limit; ++i) {
        const QChar c = m_text.at(i);
        if (isLineBreak(c)) {
            end = i;
            break;
        }
        if (isSpace(c)) {
            lastSpace = i;
            continue;
        }
        if (isCjkStop(c) || isStop(c)) {
            qsizetype j = i + 1;
            while (j < n && (isStop(m_text.at(j)) || isCjkStop(m_text.at(j)) || isCloser(m_text.at(j))))
                ++j;
            if (isCjkStop(c) || j >= n || isSpace(m_text.at(j))) {
                end = j;
                break;
            }
            i = j - 1;
        }
    }
    if (end < 0) {
        if (limit >= n)
            end = n;
        else if (lastSpace > start)
            end = lastSpace;
        else {
            end = limit;
            if (m_text.at(end - 1).isHighSurrogate())
                --end;
        }
    }
    m_pos = end;
    length = end - start;
    while (length > 0 && isSpace(m_text.at(start + length - 1)))
        --length;
    return true;
}

qsizetype TextPieces::sentenceStart(const QString &text, qsizetype position)
{
    const qsizetype n = text.size();
    position = std::clamp<qsizetype>(position, 0, n);
    qsizetype start = 0;
    // Right after a sentence's end, the white space there belongs to the
    // next sentence.
    const qsizetype from = position < n && isSpace(text.at(position)) ? position + 1 : position;
    for (qsizetype i = from; i > 0; --i) {
        const QChar c = text.at(i - 1);
        if (isLineBreak(c) || isCjkStop(c)) {
            start = i;
            break;
        }
        // A space after . ! ? (with closing quotes) ends the sentence before.
        if (isSpace(c) && i - 1 > 0) {
            qsizetype j = i - 1;
            while (j > 0 && isCloser(text.at(j - 1)))
                --j;
            if (j > 0 && (isStop(text.at(j - 1)) || isCjkStop(text.at(j - 1)))) {
                start = i;
                break;
            }
        }
    }
    while (start < n && isSpace(text.at(start)))
        ++start;
    return std::min(start, n);
}

bool TextPieces::endsAtStop(QStringView text)
{
    qsizetype i = text.size();
    while (i > 0 && (isSpace(text.at(i - 1)) || isCloser(text.at(i - 1))))
        --i;
    return i > 0 && (isStop(text.at(i - 1)) || isCjkStop(text.at(i - 1)));
}
