#include "RtfTables.h"

#include <documents/TextCodec.h>

namespace rtf {

int charsetCodepage(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;   // 0 ANSI, 1 default, 2 symbol: the document's code page
    }
}

int FontTable::codepage(int font) const
{
    const int index = font >= 0 ? font : m_defaultFont;
    const auto it = m_fonts.constFind(index);
    if (it != m_fonts.constEnd()) {
        if (it->codepage > 0)
            return it->codepage;
        const int cp = charsetCodepage(it->charset);
        if (cp > 0)
            return cp;
    }
    return m_ansiCodepage;
}

QString FontTable::family(int font) const
{
    const int index = font >= 0 ? font : m_defaultFont;
    const auto it = m_fonts.constFind(index);
    return it != m_fonts.constEnd() ? it->name : QString();
}

void FontTable::setDefaultFont(int font)
{
    m_defaultFont = qMax(0, font);
    ++m_revision;
}

void FontTable::begin()
{
    m_entry = -1;
    m_name.clear();
}

void FontTable::startEntry(int font)
{
    finishEntry();
    m_entry = qMax(0, font);
    m_fonts[m_entry];
    ++m_revision;
}

void FontTable::setEntryCharset(int charset)
{
    if (m_entry >= 0)
        m_fonts[m_entry].charset = charset;
}

void FontTable::setEntryCodepage(int codepage)
{
    if (m_entry >= 0)
        m_fonts[m_entry].codepage = qMax(0, codepage);
}

void FontTable::appendNameUnicode(int value)
{
    decodeName();
    const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
    if (!QChar(unit).isSurrogate() && unit != 0)
        m_name.append(QChar(unit));
}

void FontTable::appendNameSymbol(char symbol)
{
    decodeName();
    m_name.append(QLatin1Char(symbol));
}

void FontTable::decodeName()
{
    if (m_nameBytes.isEmpty())
        return;
    int cp = m_ansiCodepage;
    if (m_entry >= 0) {
        const Font &font = m_fonts[m_entry];
        cp = font.codepage > 0 ? font.codepage : charsetCodepage(font.charset);
        if (cp <= 0)
            cp = m_ansiCodepage;
    }
    m_decoder.decodeAppend(m_nameBytes, cp, m_name);
    m_nameBytes.clear();
}

void FontTable::finishEntry()
{
    decodeName();
    ++m_revision;
    if (m_entry >= 0) {
        QString name = m_name.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (!name.isEmpty() || !m_fonts.contains(m_entry))
            m_fonts[m_entry].name = name.trimmed();
    }
    m_name.clear();
}

void FontTable::text(QByteArrayView bytes)
{
    // The bytes of a name are decoded together: in a double-byte code page
    // one character is two of them.
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == ';') {
            m_nameBytes.append(bytes.sliced(start, i - start));
            finishEntry();
            m_entry = -1;
            start = i + 1;
        }
    }
    m_nameBytes.append(bytes.sliced(start));
}

QColor ColorTable::color(int index) const
{
    if (index <= 0 || index >= m_colors.size())
        return QColor();
    return m_colors.at(index);
}

void ColorTable::begin()
{
    m_colors.clear();
    ++m_revision;
    m_red = m_green = m_blue = 0;
    m_given = false;
}

void ColorTable::setRed(int value)
{
    m_red = qBound(0, value, 255);
    m_given = true;
}

void ColorTable::setGreen(int value)
{
    m_green = qBound(0, value, 255);
    m_given = true;
}

void ColorTable::setBlue(int value)
{
    m_blue = qBound(0, value, 255);
    m_given = true;
}

void ColorTable::text(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != ';')
            continue;
        m_colors.append(m_given ? QColor(m_red, m_green, m_blue) : QColor());
        ++m_revision;
        m_red = m_green = m_blue = 0;
        m_given = false;
    }
}

} // namespace rtf
