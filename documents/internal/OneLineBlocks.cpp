#include "OneLineBlocks.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>

#include <array>

namespace {

// Characters up to here are measured one by one; a paragraph with any
// character beyond is laid out.
constexpr char16_t MeasuredEnd = 0x2060;

// Left-to-right characters with no shaping across neighbours worth a line:
// Latin, Greek, Cyrillic and Armenian, and the common punctuation (dashes,
// curly quotes, ellipsis). Controls, tabs, the soft hyphen, the line and
// paragraph separators and the invisible format characters are left out.
bool measurable(char16_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c < 0x590 && c != 0xAD) || (c >= 0x1E00 && c <= 0x1FFF)
        || (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c < 0x205F);
}

// Room kept for kerning and rounding: a paragraph "fits" only when its
// summed widths stay this far inside the line.
constexpr qreal Slack = 1.05;
constexpr qreal SlackPixels = 4;

} // namespace

// The widths of single characters in one character format's font; -1 where
// not measured yet, -2 where the font lacks the character.
struct OneLineBlocks::FontWidths {
    explicit FontWidths(const QFont &font) : metrics(font) { widths.fill(-1); }
    QFontMetricsF metrics;
    bool usable = true;
    std::array<qreal, MeasuredEnd> widths{};

    qreal width(char16_t c)
    {
        qreal &w = widths[c];
        if (w == -1)
            w = metrics.inFont(QChar(c)) ? metrics.horizontalAdvance(QChar(c)) : -2;
        return w;
    }
};

OneLineBlocks::OneLineBlocks(const QTextEdit *editor)
{
    const QTextDocument *document = editor->document();
    // Fixed columns wrap by character count, and text in tables or frames
    // gets narrower lines: no answers there.
    if (editor->lineWrapMode() != QTextEdit::WidgetWidth && editor->lineWrapMode() != QTextEdit::FixedPixelWidth)
        return;
    if (!document->rootFrame()->childFrames().isEmpty())
        return;
    m_document = document;
    const QTextFrameFormat frame = document->rootFrame()->frameFormat();
    m_frameWidth = frame.leftMargin() + frame.rightMargin() + 2 * (frame.border() + frame.padding());
    m_indentWidth = document->indentWidth();
}

OneLineBlocks::~OneLineBlocks() = default;

OneLineBlocks::FontWidths *OneLineBlocks::widthsFor(const QTextFragment &fragment)
{
    auto it = m_fonts.find(fragment.charFormatIndex());
    if (it == m_fonts.end()) {
        const QTextCharFormat format = fragment.charFormat();
        const QFont font = format.font();
        auto widths = std::make_shared<FontWidths>(font);
        widths->usable = format.objectType() == QTextFormat::NoObject && font.letterSpacing() == 0
            && font.wordSpacing() == 0 && font.stretch() == QFont::AnyStretch
            && !format.hasProperty(QTextFormat::TextVerticalAlignment);
        it = m_fonts.insert(fragment.charFormatIndex(), widths);
    }
    return it->get();
}

bool OneLineBlocks::linesFitUnwrapped(const QTextBlock &block)
{
    // The width is read each time: laying out a paragraph can bring up the
    // editor's scroll bar, and the lines after it get the narrower width.
    if (!m_document || m_document->textWidth() <= 0 || block.textList())
        return false;
    const qreal lineWidth = m_document->textWidth() - m_frameWidth;
    const QTextBlockFormat format = block.blockFormat();
    const qreal room = lineWidth - format.leftMargin() - format.rightMargin() - format.indent() * m_indentWidth
        - std::max<qreal>(format.textIndent(), 0);
    if (room <= SlackPixels)
        return false;
    qreal total = 0;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        FontWidths *widths = widthsFor(piece);
        if (!widths->usable)
            return false;
        const QString text = piece.text();
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c == QChar::LineSeparator) {
                // The line ends here and the next starts at the left again
                // (measured against the first line's room, which the text
                // indent can only make narrower).
                if (total * Slack + SlackPixels >= room)
                    return false;
                total = 0;
                continue;
            }
            if (!measurable(c))
                return false;
            const qreal w = widths->width(c);
            if (w < 0)
                return false;
            total += w;
        }
        if (total * Slack + SlackPixels >= room)
            return false;
    }
    return true;
}
