#pragma once
#include <QFontMetricsF>
#include <QHash>

#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;
class QTextFragment;
class QTextEdit;

// Tells, without laying a paragraph out, that the editor certainly shows it
// without wrapping: the characters' widths of each of its lines (the whole
// paragraph, or its parts between line separators) add up to clearly less
// than the width its lines get. Laying out a long document takes far longer
// than saving it, and most lines of ordinary text never reach the editor's
// edge.
//
// The answer "fits" is only given when it is certain: plain left-to-right
// characters that the paragraph's own fonts hold, no tabs, no objects, no
// letter or word spacing, no lists and no tables. Anything else (and every
// paragraph with a line near the edge) gets "unknown", and the caller lays
// it out.
class OneLineBlocks {
public:
    explicit OneLineBlocks(const QTextEdit *editor);
    ~OneLineBlocks();

    bool linesFitUnwrapped(const QTextBlock &block);

private:
    struct FontWidths;
    FontWidths *widthsFor(const QTextFragment &fragment);

    const QTextDocument *m_document = nullptr; // null: no answers
    qreal m_frameWidth = 0; // the root frame's margins, borders and padding
    qreal m_indentWidth = 0;
    QHash<int, std::shared_ptr<FontWidths>> m_fonts; // by character format
};
