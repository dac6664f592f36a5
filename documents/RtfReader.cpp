#include "RtfReader.h"

#include "RtfTokenizer.h"
#include "TextCodec.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Groups deeper than this share the innermost tracked state.
constexpr size_t kMaxDepth = 4096;

// Text and Note take text (a note's text is kept for the end of the
// document); Shape reads only a shape's text box, RowProps only the ends of
// nested table rows; Skip reads nothing.
enum class Dest : unsigned char { Text, Skip, FontTable, ColorTable, Shape, RowProps, Note };

bool takesText(Dest dest)
{
    return dest == Dest::Text || dest == Dest::Note;
}

struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;        // -1: the default font (\deff)
    int halfPoints = 24;  // RTF's default size is 12 pt
    int foreground = 0;   // colour table index; 0 is "auto"
    int background = 0;
    bool hidden = false;

    bool operator==(const CharProps &) const = default;
};

struct State {
    Dest dest = Dest::Text;
    CharProps ch;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1;
    bool inTable = false;
};

struct Font {
    QString name;
    int charset = -1;
    int codepage = 0;
};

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

const std::unordered_set<std::string_view> &skippedDestinations()
{
    static const std::unordered_set<std::string_view> names = {
        "aftncn"sv, "aftnsep"sv, "aftnsepc"sv, "annotation"sv, "atnauthor"sv, "atndate"sv, "atnicn"sv,
        "atnid"sv, "atnparent"sv, "atnref"sv, "atntime"sv, "atrfend"sv, "atrfstart"sv, "author"sv,
        "bkmkend"sv, "bkmkstart"sv, "buptim"sv, "category"sv, "colorschememapping"sv, "comment"sv,
        "company"sv, "creatim"sv, "datafield"sv, "datastore"sv, "defchp"sv, "defpap"sv, "do"sv,
        "doccomm"sv, "docvar"sv, "dptxbxtext"sv, "falt"sv, "fchars"sv, "ffdeftext"sv, "ffentrymcr"sv,
        "ffexitmcr"sv, "ffformat"sv, "ffhelptext"sv, "ffl"sv, "ffname"sv, "ffstattext"sv, "fldinst"sv,
        "filetbl"sv, "fldtype"sv, "footer"sv, "footerf"sv, "footerl"sv, "footerr"sv,
        "formfield"sv, "ftncn"sv, "ftnsep"sv, "ftnsepc"sv, "generator"sv, "gridtbl"sv, "header"sv,
        "headerf"sv, "headerl"sv, "headerr"sv, "hl"sv, "hlfr"sv, "hlinkbase"sv, "hlloc"sv, "hlsrc"sv,
        "hsv"sv, "info"sv, "keycode"sv, "keywords"sv, "latentstyles"sv, "lchars"sv, "levelnumbers"sv,
        "leveltext"sv, "lfolevel"sv, "list"sv, "listlevel"sv, "listname"sv, "listoverride"sv,
        "listoverridetable"sv, "listpicture"sv, "liststylename"sv, "listtable"sv, "manager"sv,
        "mmathPr"sv, "nextfile"sv, "nonesttables"sv, "nonshppict"sv, "objalias"sv,
        "objclass"sv, "objdata"sv, "objname"sv, "objsect"sv, "objtime"sv, "oldcprops"sv, "oldpprops"sv,
        "oldsprops"sv, "oldtprops"sv, "operator"sv, "panose"sv, "password"sv, "passwordhash"sv,
        "pgdsctbl"sv, "pgp"sv, "pgptbl"sv, "picprop"sv, "pict"sv, "pn"sv, "pnseclvl"sv, "pntxta"sv,
        "pntxtb"sv, "printim"sv, "private"sv, "propname"sv, "protend"sv, "protstart"sv, "protusertbl"sv,
        "pxe"sv, "revtbl"sv, "revtim"sv, "rsidtbl"sv, "rxe"sv, "shppict"sv,
        "shprslt"sv, "sn"sv, "sp"sv, "staticval"sv, "stylesheet"sv,
        "subject"sv, "sv"sv, "svb"sv, "tc"sv, "template"sv, "themedata"sv, "title"sv, "txe"sv,
        "userprops"sv, "wgrffmtfilter"sv, "windowcaption"sv, "writereservation"sv,
        "writereservhash"sv, "xe"sv, "xform"sv, "xmlattrname"sv, "xmlattrvalue"sv, "xmlclose"sv,
        "xmlname"sv, "xmlnstbl"sv, "xmlopen"sv,
    };
    return names;
}

char16_t specialCharacter(std::string_view word)
{
    static const std::unordered_map<std::string_view, char16_t> chars = {
        {"tab"sv, u'\t'},        {"line"sv, 0x2028},      {"emdash"sv, 0x2014},
        {"endash"sv, 0x2013},    {"bullet"sv, 0x2022},    {"lquote"sv, 0x2018},
        {"rquote"sv, 0x2019},    {"ldblquote"sv, 0x201C}, {"rdblquote"sv, 0x201D},
        {"emspace"sv, 0x2003},   {"enspace"sv, 0x2002},   {"qmspace"sv, 0x2005},
        {"zwj"sv, 0x200D},       {"zwnj"sv, 0x200C},      {"ltrmark"sv, 0x200E},
        {"rtlmark"sv, 0x200F},   {"zwbo"sv, 0x200B},
    };
    const auto it = chars.find(word);
    return it == chars.end() ? 0 : it->second;
}

class Reader {
public:
    explicit Reader(QTextDocument *document) : m_cursor(document)
    {
        m_cursor.movePosition(QTextCursor::End);
        m_stack.reserve(64);
        m_stack.push_back(State{});
    }

    void run(QByteArrayView data);

private:
    State &top() { return m_stack.back(); }

    void groupStart();
    bool groupEnd();
    void controlWord(std::string_view word, bool hasParam, int param);
    void controlSymbol(char symbol);
    void textBytes(QByteArrayView bytes);
    void hexByte(unsigned char byte);

    void fontTableText(QByteArrayView bytes);
    void colorTableText(QByteArrayView bytes);
    void decodeFontName();
    void finishFont();
    void skipDestination();
    void appendNotes();

    int codepage();
    void appendBytes(QByteArrayView bytes);
    void appendChar(char16_t c);
    void appendString(const QString &text);
    void appendUnicode(int value);
    void decodePending();
    void emitCellSeparators();
    void flushRun();
    QTextCharFormat charFormat();
    void paragraphBreak();
    void tableParagraphEnd();
    void beforeContent();
    void finishBlock();

    QTextCursor m_cursor;
    std::vector<State> m_stack;
    size_t m_overflow = 0;
    bool m_done = false;
    int m_skip = 0;   // characters still to skip after \uN
    bool m_atGroupStart = false;     // the last token opened a group
    bool m_starredDestination = false;   // {\* seen: the next word names an ignorable destination
    bool m_ignoreNextWord = false;   // \* inside a group: only the next word is ignorable

    int m_ansiCodepage = 1252;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_fontEntry = -1;
    QString m_fontName;
    QByteArray m_fontNameBytes;   // not yet decoded: a double-byte name needs all its bytes
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    // The format last built, reused while the properties stay the same (the
    // tables are complete before the text starts).
    QTextCharFormat m_format;
    CharProps m_formatProps;
    QTextBlockFormat m_blockFormat;   // the format the current paragraph was given
    Qt::Alignment m_blockAlign = Qt::AlignLeft;
    bool m_blockAlignValid = false;   // the current paragraph's alignment is known
    bool m_formatValid = false;

    CodepageDecoder m_decoder;
    QByteArray m_pendingBytes;
    int m_pendingCodepage = 0;
    QString m_run;
    char16_t m_highSurrogate = 0;
    int m_cellSeparators = 0;
    bool m_deferredBreak = false;   // a \par inside a table cell, not yet known to be more than the cell's end
    bool m_endsWithBreak = false;
    QStringList m_notes;   // footnotes and endnotes, read after the body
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
    flushRun();
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        m_run.append(QChar(0xFFFD));
        flushRun();
    }
    if (m_deferredBreak) {
        m_deferredBreak = false;
        paragraphBreak();
    }
    // A closing \par leaves an empty last paragraph; it is the end of the
    // previous one, not a line of its own.
    if (m_endsWithBreak)
        m_cursor.deletePreviousChar();
    else
        finishBlock();
    appendNotes();
}

void Reader::skipDestination()
{
    if (takesText(top().dest))
        flushRun();
    top().dest = Dest::Skip;
}

void Reader::appendNotes()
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
    m_stack.resize(1);
    m_stack.back().ch = CharProps{};
    const QTextCharFormat plain = charFormat();
    const QTextBlockFormat block;
    m_cursor.insertBlock(block, plain);
    for (const QString &line : std::as_const(lines)) {
        m_cursor.insertBlock(block, plain);
        m_cursor.insertText(line, plain);
    }
}

void Reader::groupStart()
{
    m_skip = 0;
    if (m_stack.size() >= kMaxDepth) {
        ++m_overflow;
        return;
    }
    m_stack.push_back(m_stack.back());
}

bool Reader::groupEnd()
{
    m_skip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return true;
    }
    const Dest dest = top().dest;
    if (takesText(dest))
        flushRun();
    if (dest == Dest::FontTable)
        finishFont();
    if (m_stack.size() <= 2) {
        // The document's own group has closed: the rest is not read.
        if (m_stack.size() == 2)
            m_stack.pop_back();
        return false;
    }
    m_stack.pop_back();
    return true;
}

int Reader::codepage()
{
    const int index = top().ch.font >= 0 ? top().ch.font : m_defaultFont;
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

void Reader::decodePending()
{
    if (m_pendingBytes.isEmpty())
        return;
    m_decoder.decodeAppend(m_pendingBytes, m_pendingCodepage, m_run);
    m_pendingBytes.clear();
}

void Reader::beforeContent()
{
    if (m_deferredBreak) {
        m_deferredBreak = false;
        paragraphBreak();
    }
}

void Reader::tableParagraphEnd()
{
    flushRun();
    m_deferredBreak = true;
}

void Reader::emitCellSeparators()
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

void Reader::appendBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty() || top().ch.hidden)
        return;
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        m_run.append(QChar(0xFFFD));
    }
    emitCellSeparators();
    const int cp = codepage();
    if (cp != m_pendingCodepage)
        decodePending();
    m_pendingCodepage = cp;
    m_pendingBytes.append(bytes);
}

void Reader::appendChar(char16_t c)
{
    if (top().ch.hidden)
        return;
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        m_run.append(QChar(0xFFFD));
    }
    emitCellSeparators();
    decodePending();
    m_run.append(QChar(c));
}

void Reader::appendString(const QString &text)
{
    for (const QChar c : text)
        appendChar(c.unicode());
}

void Reader::appendUnicode(int value)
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

QTextCharFormat Reader::charFormat()
{
    const CharProps &ch = top().ch;
    if (m_formatValid && ch == m_formatProps)
        return m_format;
    QTextCharFormat f;
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontUnderline(ch.underline);
    f.setFontStrikeOut(ch.strike);
    const int index = ch.font >= 0 ? ch.font : m_defaultFont;
    const auto it = m_fonts.constFind(index);
    if (it != m_fonts.constEnd() && !it->name.isEmpty())
        f.setFontFamilies(QStringList{it->name});
    if (ch.halfPoints > 0)
        f.setFontPointSize(ch.halfPoints / 2.0);
    if (ch.foreground > 0 && ch.foreground < m_colors.size() && m_colors.at(ch.foreground).isValid())
        f.setForeground(m_colors.at(ch.foreground));
    if (ch.background > 0 && ch.background < m_colors.size() && m_colors.at(ch.background).isValid())
        f.setBackground(m_colors.at(ch.background));
    m_format = f;
    m_formatProps = ch;
    m_formatValid = true;
    return f;
}

void Reader::flushRun()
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
    m_cursor.insertText(m_run, charFormat());
    m_run.clear();
    m_endsWithBreak = false;
}

void Reader::finishBlock()
{
    // A paragraph's properties are those in force at its end.
    if (m_blockAlignValid && m_blockAlign == top().align)
        return;
    m_blockFormat.setAlignment(top().align);
    m_cursor.setBlockFormat(m_blockFormat);
    m_blockAlign = top().align;
    m_blockAlignValid = true;
}

void Reader::paragraphBreak()
{
    if (top().dest == Dest::Note) {
        flushRun();
        m_notes.last().append(QLatin1Char('\n'));
        return;
    }
    if (m_deferredBreak) {
        m_deferredBreak = false;
        paragraphBreak();
    }
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        m_run.append(QChar(0xFFFD));
    }
    m_cellSeparators = 0;
    flushRun();
    // An empty paragraph shows in the format of its paragraph mark.
    if (m_cursor.block().length() == 1)
        m_cursor.setBlockCharFormat(charFormat());
    finishBlock();
    // The new paragraph starts with this one's format; finishBlock changes
    // it only when its end says otherwise.
    m_cursor.insertBlock(m_blockFormat, charFormat());
    m_endsWithBreak = true;
}

void Reader::decodeFontName()
{
    if (m_fontNameBytes.isEmpty())
        return;
    int cp = m_ansiCodepage;
    if (m_fontEntry >= 0) {
        const Font &font = m_fonts[m_fontEntry];
        cp = font.codepage > 0 ? font.codepage : charsetCodepage(font.charset);
        if (cp <= 0)
            cp = m_ansiCodepage;
    }
    m_decoder.decodeAppend(m_fontNameBytes, cp, m_fontName);
    m_fontNameBytes.clear();
}

void Reader::finishFont()
{
    decodeFontName();
    m_formatValid = false;
    if (m_fontEntry >= 0) {
        QString name = m_fontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (!name.isEmpty() || !m_fonts.contains(m_fontEntry))
            m_fonts[m_fontEntry].name = name.trimmed();
    }
    m_fontName.clear();
}

void Reader::fontTableText(QByteArrayView bytes)
{
    if (m_skip > 0) {
        const qsizetype n = qMin<qsizetype>(m_skip, bytes.size());
        m_skip -= int(n);
        bytes = bytes.sliced(n);
    }
    // The bytes of a name are decoded together: in a double-byte code page
    // one character is two of them.
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == ';') {
            m_fontNameBytes.append(bytes.sliced(start, i - start));
            finishFont();
            m_fontEntry = -1;
            start = i + 1;
        }
    }
    m_fontNameBytes.append(bytes.sliced(start));
}

void Reader::colorTableText(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != ';')
            continue;
        m_colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
        m_formatValid = false;
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    }
}

void Reader::textBytes(QByteArrayView bytes)
{
    switch (top().dest) {
    case Dest::Skip:
    case Dest::Shape:
    case Dest::RowProps:
        return;
    case Dest::FontTable:
        fontTableText(bytes);
        return;
    case Dest::ColorTable:
        colorTableText(bytes);
        return;
    case Dest::Text:
    case Dest::Note:
        break;
    }
    if (m_skip > 0) {
        const qsizetype n = qMin<qsizetype>(m_skip, bytes.size());
        m_skip -= int(n);
        bytes = bytes.sliced(n);
    }
    // Control characters are not text; a literal tab is.
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20)
            continue;
        appendBytes(bytes.sliced(start, i - start));
        if (c == '\t')
            appendChar(u'\t');
        start = i + 1;
    }
    appendBytes(bytes.sliced(start));
}

void Reader::hexByte(unsigned char byte)
{
    const char b = static_cast<char>(byte);
    switch (top().dest) {
    case Dest::Skip:
    case Dest::ColorTable:
    case Dest::Shape:
    case Dest::RowProps:
        return;
    case Dest::FontTable:
        fontTableText(QByteArrayView(&b, 1));
        return;
    case Dest::Text:
    case Dest::Note:
        break;
    }
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    // As in plain text, control bytes are not text; a tab is.
    if (byte < 0x20) {
        if (byte == '\t')
            appendChar(u'\t');
        return;
    }
    appendBytes(QByteArrayView(&b, 1));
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
        if (symbol == '\\' || symbol == '{' || symbol == '}') {
            decodeFontName();
            m_fontName.append(QLatin1Char(symbol));
        }
        return;
    }
    if (!takesText(s.dest))
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        appendChar(char16_t(symbol));
        break;
    case '~':
        appendChar(0x00A0);
        break;
    case '_':
        appendChar(0x2011);
        break;
    case '\t':
        appendChar(u'\t');
        break;
    case '\r':
    case '\n':
        paragraphBreak();
        break;
    default:
        break;   // \- optional hyphen, \: index entry, \| formula
    }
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
            flushRun();
            s.dest = Dest::Shape;
        } else if (w == "nesttableprops"sv && takesText(s.dest)) {
            flushRun();
            s.dest = Dest::RowProps;
        } else {
            skipDestination();
        }
        return;
    }
    if (s.dest == Dest::Shape) {
        if (w == "shptxt"sv) {
            // A text box is a block of its own.
            s.dest = Dest::Text;
            if (m_cursor.block().length() > 1)
                paragraphBreak();
        } else if (skippedDestinations().count(w))
            s.dest = Dest::Skip;
        return;
    }
    if (s.dest == Dest::RowProps) {
        if (w == "nestrow"sv) {
            m_deferredBreak = false;
            paragraphBreak();
        } else if (skippedDestinations().count(w)) {
            s.dest = Dest::Skip;
        }
        return;
    }

    if (s.dest == Dest::FontTable) {
        if (w == "f"sv && hasParam) {
            finishFont();
            m_fontEntry = qMax(0, param);
            m_fonts[m_fontEntry];
            m_formatValid = false;
        } else if (w == "fcharset"sv && m_fontEntry >= 0) {
            m_fonts[m_fontEntry].charset = param;
        } else if (w == "cpg"sv && m_fontEntry >= 0) {
            m_fonts[m_fontEntry].codepage = qMax(0, param);
        } else if (w == "u"sv) {
            decodeFontName();
            const char16_t unit = char16_t(param < 0 ? param + 65536 : param);
            if (!QChar(unit).isSurrogate() && unit != 0)
                m_fontName.append(QChar(unit));
            m_skip = s.uc;
        } else if (skippedDestinations().count(w)) {
            s.dest = Dest::Skip;
        }
        return;
    }
    if (s.dest == Dest::ColorTable) {
        const int v = qBound(0, param, 255);
        if (w == "red"sv) {
            m_red = v;
            m_colorGiven = true;
        } else if (w == "green"sv) {
            m_green = v;
            m_colorGiven = true;
        } else if (w == "blue"sv) {
            m_blue = v;
            m_colorGiven = true;
        }
        return;
    }

    // Characters first: they go into the current run without a flush.
    if (w == "u"sv) {
        appendUnicode(param);
        m_skip = s.uc;
        return;
    }
    if (const char16_t c = specialCharacter(w)) {
        appendChar(c);
        return;
    }

    flushRun();
    CharProps &ch = s.ch;
    const bool on = !hasParam || param != 0;
    if (w == "par"sv || w == "sect"sv || w == "page"sv) {
        // A cell's last paragraph ends in \par before \cell; only a paragraph
        // that more text follows inside the cell becomes a line of its own.
        if (s.inTable)
            tableParagraphEnd();
        else
            paragraphBreak();
    } else if (w == "cell"sv || w == "nestcell"sv) {
        if (m_highSurrogate) {
            m_highSurrogate = 0;
            m_run.append(QChar(0xFFFD));
        }
        m_deferredBreak = false;
        ++m_cellSeparators;
    } else if (w == "row"sv || w == "nestrow"sv) {
        m_deferredBreak = false;
        paragraphBreak();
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
            m_notes.append(QString());
        }
    } else if (w == "chftn"sv) {
        // The automatic mark: in the body the number of the note that
        // follows, in a note its own.
        appendString(QString::number(s.dest == Dest::Note ? m_notes.size() : m_notes.size() + 1));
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
            m_ansiCodepage = param;
    } else if (w == "mac"sv) {
        m_ansiCodepage = 10000;
    } else if (w == "pc"sv) {
        m_ansiCodepage = 437;
    } else if (w == "pca"sv) {
        m_ansiCodepage = 850;
    } else if (w == "deff"sv) {
        m_defaultFont = qMax(0, param);
        m_formatValid = false;
    } else if (w == "fonttbl"sv) {
        s.dest = Dest::FontTable;
        m_fontEntry = -1;
        m_fontName.clear();
    } else if (w == "colortbl"sv) {
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_formatValid = false;
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    } else if (skippedDestinations().count(w)) {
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
