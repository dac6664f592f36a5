#include "RtfReader.h"

#include "internal/RtfTokenizer.h"
#include "TextCodec.h"
#include "internal/RtfDocumentBuilder.h"
#include "internal/RtfGroupState.h"
#include "internal/RtfKeywords.h"
#include "internal/RtfTables.h"

#include <QTextDocument>

#include <string_view>
#include <utility>

namespace {

using namespace std::string_view_literals;
using rtf::CharProps;
using rtf::Dest;
using rtf::State;
using rtf::isSkippedDestination;
using rtf::takesText;

// Reads the tokens: keeps the groups' state and the tables, and hands the
// text and the breaks to the builder of the document.
class Reader {
public:
    explicit Reader(QTextDocument *document)
        : m_fonts(m_decoder), m_builder(document, m_groups, m_fonts, m_colors, m_decoder)
    {
    }

    void run(QByteArrayView data);

private:
    State &top() { return m_groups.top(); }

    void groupStart();
    bool groupEnd();
    void controlWord(std::string_view word, bool hasParam, int param);
    bool destinationWord(State &s, std::string_view word, bool hasParam, int param);
    void controlSymbol(char symbol);
    void textBytes(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    void skipDestination();

    CodepageDecoder m_decoder;
    rtf::GroupStack m_groups;
    rtf::FontTable m_fonts;
    rtf::ColorTable m_colors;
    rtf::DocumentBuilder m_builder;
    bool m_done = false;
    int m_skip = 0;   // characters still to skip after \uN
    bool m_atGroupStart = false;     // the last token opened a group
    bool m_starredDestination = false;   // {\* seen: the next word names an ignorable destination
    bool m_ignoreNextWord = false;   // \* inside a group: only the next word is ignorable
};

void Reader::run(QByteArrayView data)
{
    RtfTokenizer tokens(data);
    while (!m_done) {
        const RtfToken t = tokens.next();
        if (t.type == RtfToken::End)
            break;
        if (t.type != RtfToken::ControlWord) {
            m_ignoreNextWord = false;
            if (m_starredDestination) {
                m_starredDestination = false;
                skipDestination();
            }
        }
        const bool skipsFallback = takesText(top().dest) || top().dest == Dest::FontTable;
        switch (t.type) {
        case RtfToken::GroupStart:
            groupStart();
            break;
        case RtfToken::GroupEnd:
            if (!groupEnd())
                m_done = true;
            break;
        case RtfToken::ControlWord:
            if (m_skip > 0 && skipsFallback) {
                --m_skip;
                break;
            }
            controlWord(std::string_view(t.word.data(), size_t(t.word.size())), t.hasParam, t.param);
            break;
        case RtfToken::ControlSymbol:
            if (m_skip > 0 && skipsFallback) {
                --m_skip;
                break;
            }
            controlSymbol(t.symbol);
            break;
        case RtfToken::HexByte:
            hexByte(t.byte);
            break;
        case RtfToken::Text:
            textBytes(t.text);
            break;
        case RtfToken::Binary:
        case RtfToken::End:
            break;
        }
        m_atGroupStart = t.type == RtfToken::GroupStart;
    }
    m_builder.finish();
}

void Reader::skipDestination()
{
    if (takesText(top().dest))
        m_builder.flushRun();
    top().dest = Dest::Skip;
}

void Reader::groupStart()
{
    m_skip = 0;
    m_groups.open();
}

bool Reader::groupEnd()
{
    m_skip = 0;
    if (m_groups.closeUntracked())
        return true;
    const Dest dest = top().dest;
    if (takesText(dest))
        m_builder.flushRun();
    if (dest == Dest::FontTable)
        m_fonts.finishEntry();
    if (m_groups.depth() <= 2) {
        // The document's own group has closed: the rest is not read.
        if (m_groups.depth() == 2)
            m_groups.close();
        return false;
    }
    m_groups.close();
    return true;
}

void Reader::textBytes(QByteArrayView bytes)
{
    switch (top().dest) {
    case Dest::Skip:
    case Dest::Shape:
    case Dest::RowProps:
        return;
    case Dest::ColorTable:
        m_colors.text(bytes);
        return;
    case Dest::FontTable:
    case Dest::Text:
    case Dest::Note:
        break;
    }
    // The fallback of a \uN before them.
    if (m_skip > 0) {
        const qsizetype n = qMin<qsizetype>(m_skip, bytes.size());
        m_skip -= int(n);
        bytes = bytes.sliced(n);
    }
    if (top().dest == Dest::FontTable) {
        m_fonts.text(bytes);
        return;
    }
    // Control characters are not text; a tab is.
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20)
            continue;
        m_builder.appendBytes(bytes.sliced(start, i - start));
        if (c == '\t')
            m_builder.appendChar(u'\t');
        start = i + 1;
    }
    m_builder.appendBytes(bytes.sliced(start));
}

void Reader::hexByte(unsigned char byte)
{
    // A byte given in hex reads as the same byte in the text, but is never
    // the ';' that ends a colour.
    if (top().dest == Dest::ColorTable)
        return;
    const char b = static_cast<char>(byte);
    textBytes(QByteArrayView(&b, 1));
}

void Reader::controlSymbol(char symbol)
{
    State &s = top();
    if (s.dest == Dest::Skip)
        return;
    if (symbol == '*') {
        // {\* names an ignorable destination; elsewhere in a group \* makes
        // only the word after it ignorable, and the group's text is text.
        if (m_atGroupStart)
            m_starredDestination = true;
        else
            m_ignoreNextWord = true;
        return;
    }
    if (s.dest == Dest::FontTable) {
        if (symbol == '\\' || symbol == '{' || symbol == '}')
            m_fonts.appendNameSymbol(symbol);
        return;
    }
    if (!takesText(s.dest))
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        m_builder.appendChar(char16_t(symbol));
        break;
    case '~':
        m_builder.appendChar(0x00A0);
        break;
    case '_':
        m_builder.appendChar(0x2011);
        break;
    case '\t':
        m_builder.appendChar(u'\t');
        break;
    case '\r':
    case '\n':
        m_builder.paragraphBreak();
        break;
    default:
        break;   // \- optional hyphen, \: index entry, \| formula
    }
}

// The words of the destinations that read only part of what they hold:
// shapes, nested table properties and the font and colour tables. True when
// the word was taken here.
bool Reader::destinationWord(State &s, std::string_view w, bool hasParam, int param)
{
    switch (s.dest) {
    case Dest::Shape:
        if (w == "shptxt"sv) {
            s.dest = Dest::Text;
            m_builder.textBoxStart();
        } else if (isSkippedDestination(w)) {
            s.dest = Dest::Skip;
        }
        return true;
    case Dest::RowProps:
        if (w == "nestrow"sv)
            m_builder.rowEnd();
        else if (isSkippedDestination(w))
            s.dest = Dest::Skip;
        return true;
    case Dest::FontTable:
        if (w == "f"sv && hasParam) {
            m_fonts.startEntry(param);
        } else if (w == "fcharset"sv) {
            m_fonts.setEntryCharset(param);
        } else if (w == "cpg"sv) {
            m_fonts.setEntryCodepage(param);
        } else if (w == "u"sv) {
            m_fonts.appendNameUnicode(param);
            m_skip = s.uc;
        } else if (isSkippedDestination(w)) {
            s.dest = Dest::Skip;
        }
        return true;
    case Dest::ColorTable:
        if (w == "red"sv)
            m_colors.setRed(param);
        else if (w == "green"sv)
            m_colors.setGreen(param);
        else if (w == "blue"sv)
            m_colors.setBlue(param);
        return true;
    case Dest::Text:
    case Dest::Note:
    case Dest::Skip:
        return false;
    }
    return false;
}

void Reader::controlWord(std::string_view w, bool hasParam, int param)
{
    State &s = top();
    const bool starred = std::exchange(m_starredDestination, false);
    const bool ignorable = std::exchange(m_ignoreNextWord, false);
    if (s.dest == Dest::Skip || ignorable)
        return;
    if (starred) {
        // The ignorable destinations read here: a shape's instructions hold
        // its text box, a nested table's properties the end of its row.
        if (w == "shpinst"sv && (takesText(s.dest) || s.dest == Dest::Shape)) {
            m_builder.flushRun();
            s.dest = Dest::Shape;
        } else if (w == "nesttableprops"sv && takesText(s.dest)) {
            m_builder.flushRun();
            s.dest = Dest::RowProps;
        } else {
            skipDestination();
        }
        return;
    }
    if (destinationWord(s, w, hasParam, param))
        return;

    // Characters first: they go into the current run without a flush.
    if (w == "u"sv) {
        m_builder.appendUnicode(param);
        m_skip = s.uc;
        return;
    }
    if (const char16_t c = rtf::specialCharacter(w)) {
        m_builder.appendChar(c);
        return;
    }

    m_builder.flushRun();
    CharProps &ch = s.ch;
    const bool on = !hasParam || param != 0;
    if (w == "par"sv || w == "sect"sv || w == "page"sv) {
        // A cell's last paragraph ends in \par before \cell; only a paragraph
        // that more text follows inside the cell becomes a line of its own.
        if (s.inTable)
            m_builder.tableParagraphEnd();
        else
            m_builder.paragraphBreak();
    } else if (w == "cell"sv || w == "nestcell"sv) {
        m_builder.cellEnd();
    } else if (w == "row"sv || w == "nestrow"sv) {
        m_builder.rowEnd();
    } else if (w == "intbl"sv) {
        s.inTable = true;
    } else if (w == "v"sv) {
        ch.hidden = on;
    } else if (w == "shp"sv || w == "shpgrp"sv || w == "shpinst"sv) {
        s.dest = Dest::Shape;
    } else if (w == "footnote"sv) {
        // Footnotes and endnotes (\ftnalt) alike; a note inside a note
        // stays part of it.
        if (s.dest != Dest::Note) {
            s.dest = Dest::Note;
            s.inTable = false;
            m_builder.noteStart();
        }
    } else if (w == "chftn"sv) {
        // The automatic mark: in the body the number of the note that
        // follows, in a note its own.
        const int count = m_builder.noteCount();
        m_builder.appendString(QString::number(s.dest == Dest::Note ? count : count + 1));
    } else if (w == "b"sv) {
        ch.bold = on;
    } else if (w == "i"sv) {
        ch.italic = on;
    } else if (w == "ulnone"sv) {
        ch.underline = false;
    } else if (w == "ul"sv || (w.size() > 2 && w.substr(0, 2) == "ul"sv && w != "ulc"sv)) {
        ch.underline = on;
    } else if (w == "strike"sv || w == "striked"sv) {
        ch.strike = on;
    } else if (w == "fs"sv) {
        ch.halfPoints = hasParam ? qBound(2, param, 3276) : 24;
    } else if (w == "f"sv) {
        ch.font = hasParam ? qMax(0, param) : -1;
    } else if (w == "cf"sv) {
        ch.foreground = qMax(0, param);
    } else if (w == "highlight"sv || w == "cb"sv || w == "chcbpat"sv) {
        ch.background = qMax(0, param);
    } else if (w == "plain"sv) {
        ch = CharProps{};
    } else if (w == "pard"sv) {
        s.align = Qt::AlignLeft;
        s.inTable = false;
    } else if (w == "ql"sv) {
        s.align = Qt::AlignLeft;
    } else if (w == "qc"sv) {
        s.align = Qt::AlignHCenter;
    } else if (w == "qr"sv) {
        s.align = Qt::AlignRight;
    } else if (w == "qj"sv || w == "qd"sv) {
        s.align = Qt::AlignJustify;
    } else if (w == "uc"sv) {
        s.uc = qBound(0, param, 16);
    } else if (w == "ansicpg"sv) {
        if (param > 0)
            m_fonts.setAnsiCodepage(param);
    } else if (w == "mac"sv) {
        m_fonts.setAnsiCodepage(10000);
    } else if (w == "pc"sv) {
        m_fonts.setAnsiCodepage(437);
    } else if (w == "pca"sv) {
        m_fonts.setAnsiCodepage(850);
    } else if (w == "deff"sv) {
        m_fonts.setDefaultFont(param);
    } else if (w == "fonttbl"sv) {
        s.dest = Dest::FontTable;
        m_fonts.begin();
    } else if (w == "colortbl"sv) {
        s.dest = Dest::ColorTable;
        m_colors.begin();
    } else if (isSkippedDestination(w)) {
        s.dest = Dest::Skip;
    }
}

} // namespace

void readRtf(QByteArrayView data, QTextDocument *document)
{
    // Some programs put a UTF-8 byte-order mark before the RTF.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    Reader reader(document);
    reader.run(data);
}
