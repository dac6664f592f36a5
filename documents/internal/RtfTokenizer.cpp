#include "RtfTokenizer.h"

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    const qsizetype n = m_data.size();
    if (m_pendingBinary > 0) {
        const qsizetype len = qMin(m_pendingBinary, n - m_pos);
        m_pendingBinary = 0;
        t.type = RtfToken::Binary;
        t.text = m_data.sliced(m_pos, len);
        m_pos += len;
        return t;
    }
    // Line breaks in the source are not text.
    while (m_pos < n && (m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
        ++m_pos;
    if (m_pos >= n)
        return t;
    const char c = m_data[m_pos];
    if (c == '{') {
        ++m_pos;
        t.type = RtfToken::GroupStart;
        return t;
    }
    if (c == '}') {
        ++m_pos;
        t.type = RtfToken::GroupEnd;
        return t;
    }
    if (c != '\\') {
        const qsizetype start = m_pos;
        while (m_pos < n) {
            const char d = m_data[m_pos];
            if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n')
                break;
            ++m_pos;
        }
        t.type = RtfToken::Text;
        t.text = m_data.sliced(start, m_pos - start);
        return t;
    }
    // A backslash.
    ++m_pos;
    if (m_pos >= n)
        return t;
    const char s = m_data[m_pos];
    if (isLetter(s)) {
        const qsizetype start = m_pos;
        while (m_pos < n && isLetter(m_data[m_pos]))
            ++m_pos;
        t.type = RtfToken::ControlWord;
        t.word = m_data.sliced(start, m_pos - start);
        bool negative = false;
        if (m_pos + 1 < n && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < n && isDigit(m_data[m_pos])) {
            long long value = 0;
            while (m_pos < n && isDigit(m_data[m_pos])) {
                if (value < 100000000000LL)
                    value = value * 10 + (m_data[m_pos] - '0');
                ++m_pos;
            }
            if (negative)
                value = -value;
            t.hasParam = true;
            t.param = int(qBound<long long>(-2147483647LL - 1, value, 2147483647LL));
        }
        if (m_pos < n && m_data[m_pos] == ' ')
            ++m_pos;
        if (t.word == "bin" && t.hasParam && t.param > 0)
            m_pendingBinary = t.param;
        return t;
    }
    ++m_pos;
    if (s == '\'') {
        const int hi = m_pos < n ? hexValue(m_data[m_pos]) : -1;
        const int lo = m_pos + 1 < n ? hexValue(m_data[m_pos + 1]) : -1;
        if (hi >= 0 && lo >= 0) {
            m_pos += 2;
            t.type = RtfToken::HexByte;
            t.byte = static_cast<unsigned char>(hi * 16 + lo);
            return t;
        }
        // A broken \' is dropped.
        t.type = RtfToken::ControlSymbol;
        t.symbol = '\'';
        return t;
    }
    t.type = RtfToken::ControlSymbol;
    t.symbol = s;
    return t;
}

bool looksLikeRtf(QByteArrayView data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf");
}
