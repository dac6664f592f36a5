#include "RtfWriter.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace {

class Writer {
public:
    explicit Writer(const QTextDocument *document) : m_document(document) {}
    QByteArray run();

private:
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    void writeText(const QString &text, QByteArray &out) const;
    void writeFragment(const QTextFragment &fragment, QByteArray &out);
    static void writeName(const QString &name, QByteArray &out);

    const QTextDocument *m_document;
    QStringList m_fonts;
    QList<QRgb> m_colors;
};

int Writer::fontIndex(const QString &family)
{
    qsizetype i = m_fonts.indexOf(family);
    if (i < 0) {
        m_fonts.append(family);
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
            out.append("\\line ");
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

void Writer::writeName(const QString &name, QByteArray &out)
{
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

void Writer::writeFragment(const QTextFragment &fragment, QByteArray &out)
{
    const QTextCharFormat f = fragment.charFormat();
    const QFont font = f.font().resolve(m_document->defaultFont());
    out.append("{\\f");
    out.append(QByteArray::number(fontIndex(font.family())));
    qreal points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 0.75;
    if (points > 0) {
        out.append("\\fs");
        out.append(QByteArray::number(qRound(points * 2)));
    }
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
        body.append("\\pard");
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            body.append("\\qc");
        else if (align & Qt::AlignJustify)
            body.append("\\qj");
        else if (align & (Qt::AlignRight | Qt::AlignTrailing))
            body.append("\\qr");
        else
            body.append("\\ql");
        body.append(' ');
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
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                writeFragment(fragment, body);
        }
        body.append("\\par\r\n");
    }

    QByteArray out;
    out.reserve(body.size() + 512);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl");
    if (m_fonts.isEmpty())
        m_fonts.append(m_document->defaultFont().family());
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out.append("{\\f");
        out.append(QByteArray::number(i));
        out.append("\\fnil\\fcharset0 ");
        writeName(m_fonts.at(i), out);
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

QByteArray writeRtf(const QTextDocument *document)
{
    return Writer(document).run();
}
