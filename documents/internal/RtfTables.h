#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

class CodepageDecoder;

// The RTF reader's font and colour tables. Each counts its changes, so that
// a format built from them knows when it is out of date.
namespace rtf {

// The Windows code page of an RTF character set (\fcharsetN); 0 for the
// document's own code page.
int charsetCodepage(int charset);

// The fonts (\fonttbl), the default font (\deff) and the document's code
// page (\ansicpg, \mac, \pc, \pca). A font name is read in the font's own
// code page.
class FontTable {
public:
    explicit FontTable(CodepageDecoder &decoder) : m_decoder(decoder) {}

    // The code page of text in a font (-1: the default font).
    int codepage(int font) const;
    // The family name of a font; empty when the table names none.
    QString family(int font) const;

    void setAnsiCodepage(int codepage) { m_ansiCodepage = codepage; }
    void setDefaultFont(int font);
    int revision() const { return m_revision; }

    // Reading the table's group.
    void begin();
    void startEntry(int font);
    void setEntryCharset(int charset);
    void setEntryCodepage(int codepage);
    void appendNameUnicode(int value);
    void appendNameSymbol(char symbol);
    // Text of the table: names ended by ';'.
    void text(QByteArrayView bytes);
    void finishEntry();

private:
    struct Font {
        QString name;
        int charset = -1;
        int codepage = 0;
    };

    void decodeName();

    CodepageDecoder &m_decoder;
    int m_ansiCodepage = 1252;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_entry = -1;
    QString m_name;
    QByteArray m_nameBytes;   // not yet decoded: a double-byte name needs all its bytes
    int m_revision = 0;
};

// The colours (\colortbl); index 0 and a colour given without components
// are "auto".
class ColorTable {
public:
    // The colour at an index; invalid for "auto" and for an index the
    // table does not have.
    QColor color(int index) const;
    int revision() const { return m_revision; }

    void begin();
    void setRed(int value);
    void setGreen(int value);
    void setBlue(int value);
    void text(QByteArrayView bytes);

private:
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_given = false;
    int m_revision = 0;
};

} // namespace rtf
