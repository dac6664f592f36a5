#include "RtfWriter.h"

#include <documents/TextCodec.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace {

// What a font is used for, by script, so that its \fcharset names it.
enum ScriptUse : unsigned {
    UsesKana = 1, UsesHangul = 2, UsesHan = 4, UsesCyrillic = 8, UsesGreek = 16,
    UsesHebrew = 32, UsesArabic = 64, UsesThai = 128,
};

unsigned scriptUse(const QString &text)
{
    unsigned use = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x370)
            continue;
        switch (c.script()) {
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana: use |= UsesKana; break;
        case QChar::Script_Hangul: use |= UsesHangul; break;
        case QChar::Script_Han: use |= UsesHan; break;
        case QChar::Script_Cyrillic: use |= UsesCyrillic; break;
        case QChar::Script_Greek: use |= UsesGreek; break;
        case QChar::Script_Hebrew: use |= UsesHebrew; break;
        case QChar::Script_Arabic: use |= UsesArabic; break;
        case QChar::Script_Thai: use |= UsesThai; break;
        default: break;
        }
    }
    return use;
}

// The charset and its code page; Japanese before Chinese, since Japanese
// text holds Han characters too.
std::pair<int, int> fontCharset(unsigned use)
{
    if (use & UsesKana) return {128, 932};
    if (use & UsesHangul) return {129, 949};
    if (use & UsesHan) return {134, 936};
    if (use & UsesCyrillic) return {204, 1251};
    if (use & UsesGreek) return {161, 1253};
    if (use & UsesHebrew) return {177, 1255};
    if (use & UsesArabic) return {178, 1256};
    if (use & UsesThai) return {222, 874};
    return {0, 1252};
}

class Writer {
public:
    Writer(const QTextDocument *document, const std::function<bool(const QTextBlock &)> &linesAreParagraphs)
        : m_document(document), m_linesAreParagraphs(linesAreParagraphs)
    {
    }
    QByteArray run();

private:
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    void writeText(const QString &text, QByteArray &out) const;
    void writeFontAndSize(const QFont &font, QByteArray &out);
    void writeFragment(const QTextFragment &fragment, QByteArray &out);
    static void writeName(const QString &name, int codepage, QByteArray &out);

    const QTextDocument *m_document;
    const std::function<bool(const QTextBlock &)> &m_linesAreParagraphs;
    QByteArray m_lineEnd = "\\line "; // what a line separator is written as in this paragraph
    QStringList m_fonts;
    QList<unsigned> m_fontUse;   // ScriptUse of each font's name and text
    QList<QRgb> m_colors;
};

int Writer::fontIndex(const QString &family)
{
    qsizetype i = m_fonts.indexOf(family);
    if (i < 0) {
        m_fonts.append(family);
        m_fontUse.append(scriptUse(family));
        i = m_fonts.size() - 1;
    }
    return int(i);
}

int Writer::colorIndex(const QColor &color)
{
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    qsizetype i = m_colors.indexOf(rgb);
    if (i < 0) {
        m_colors.append(rgb);
        i = m_colors.size() - 1;
    }
    return int(i) + 1;   // entry 0 of the table is "auto"
}

void Writer::writeText(const QString &text, QByteArray &out) const
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out.append('\\');
            out.append(char(u));
        } else if (u == u'\t') {
            out.append("\\tab ");
        } else if (u == 0x2028 || u == 0x2029) {
            out.append(m_lineEnd);
        } else if (u == QChar::ObjectReplacementCharacter) {
            continue;   // images and other objects are not written
        } else if (u >= 0x20 && u < 0x80) {
            out.append(char(u));
        } else {
            out.append("\\u");
            out.append(QByteArray::number(int(short(u))));
            out.append('?');
        }
    }
}

void Writer::writeName(const QString &name, int codepage, QByteArray &out)
{
    // Other programs read a name in its font's code page; \uN is the way
    // for a name that the code page cannot hold.
    QByteArray encoded;
    if (!name.isEmpty() && encodeCodepage(name, codepage, &encoded)) {
        for (char c : std::as_const(encoded)) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b == ';' || b < 0x20)
                continue;
            if (b == '\\' || b == '{' || b == '}') {
                out.append('\\');
                out.append(c);
            } else if (b < 0x80) {
                out.append(c);
            } else {
                out.append("\\'");
                out.append(QByteArray::number(b, 16).rightJustified(2, '0'));
            }
        }
        return;
    }
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u';' || u < 0x20)
            continue;
        if (u == u'\\' || u == u'{' || u == u'}') {
            out.append('\\');
            out.append(char(u));
        } else if (u < 0x80) {
            out.append(char(u));
        } else {
            out.append("\\u");
            out.append(QByteArray::number(int(short(u))));
            out.append('?');
        }
    }
}

void Writer::writeFontAndSize(const QFont &font, QByteArray &out)
{
    out.append("\\f");
    out.append(QByteArray::number(fontIndex(font.family())));
    qreal points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 0.75;
    if (points > 0) {
        out.append("\\fs");
        out.append(QByteArray::number(qRound(points * 2)));
    }
}

void Writer::writeFragment(const QTextFragment &fragment, QByteArray &out)
{
    const QTextCharFormat f = fragment.charFormat();
    const QFont font = f.font().resolve(m_document->defaultFont());
    m_fontUse[fontIndex(font.family())] |= scriptUse(fragment.text());
    out.append('{');
    writeFontAndSize(font, out);
    if (font.bold())
        out.append("\\b");
    if (font.italic())
        out.append("\\i");
    if (font.underline())
        out.append("\\ul");
    if (font.strikeOut())
        out.append("\\strike");
    if (f.foreground().style() != Qt::NoBrush) {
        out.append("\\cf");
        out.append(QByteArray::number(colorIndex(f.foreground().color())));
    }
    if (f.background().style() != Qt::NoBrush) {
        out.append("\\highlight");
        out.append(QByteArray::number(colorIndex(f.background().color())));
    }
    out.append(' ');
    writeText(fragment.text(), out);
    out.append('}');
}

QByteArray Writer::run()
{
    QByteArray body;
    body.reserve(m_document->characterCount() + 1024);
    // Every paragraph ends in \par, the last one included, as other writers
    // do; the reader takes a closing \par as the end of the last paragraph.
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        QByteArray start = "\\pard";
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            start.append("\\qc");
        else if (align & Qt::AlignJustify)
            start.append("\\qj");
        else if (align & (Qt::AlignRight | Qt::AlignTrailing))
            start.append("\\qr");
        else
            start.append("\\ql");
        start.append(' ');
        body.append(start);
        // A line of such a paragraph ends a paragraph, and the next one
        // starts with the same paragraph properties.
        m_lineEnd = m_linesAreParagraphs && m_linesAreParagraphs(block) ? "\\par\r\n" + start : QByteArray("\\line ");
        if (QTextList *list = block.textList()) {
            QString marker = list->itemText(block);
            if (marker.isEmpty())
                marker = QString(QChar(0x2022));
            body.append("{\\f");
            body.append(QByteArray::number(fontIndex(m_document->defaultFont().family())));
            body.append(' ');
            writeText(marker, body);
            body.append("\\tab}");
        }
        bool empty = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) {
                writeFragment(fragment, body);
                empty = false;
            }
        }
        if (empty) {
            // An empty paragraph keeps its size (and font) in its mark.
            body.append('{');
            writeFontAndSize(block.charFormat().font().resolve(m_document->defaultFont()), body);
            body.append("\\par}\r\n");
        } else {
            body.append("\\par\r\n");
        }
    }

    QByteArray out;
    out.reserve(body.size() + 512);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl");
    if (m_fonts.isEmpty())
        fontIndex(m_document->defaultFont().family());
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const auto [charset, codepage] = fontCharset(m_fontUse.at(i));
        out.append("{\\f");
        out.append(QByteArray::number(i));
        out.append("\\fnil\\fcharset");
        out.append(QByteArray::number(charset));
        out.append(' ');
        writeName(m_fonts.at(i), codepage, out);
        out.append(";}");
    }
    out.append("}\r\n{\\colortbl ;");
    for (QRgb rgb : m_colors) {
        out.append("\\red");
        out.append(QByteArray::number(qRed(rgb)));
        out.append("\\green");
        out.append(QByteArray::number(qGreen(rgb)));
        out.append("\\blue");
        out.append(QByteArray::number(qBlue(rgb)));
        out.append(';');
    }
    out.append("}\r\n\\viewkind4\r\n");
    out.append(body);
    out.append("}\r\n");
    return out;
}

} // namespace

QByteArray writeRtf(const QTextDocument *document, const std::function<bool(const QTextBlock &)> &linesAreParagraphs)
{
    return Writer(document, linesAreParagraphs).run();
}
