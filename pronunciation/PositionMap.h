#pragma once
#include <QList>
#include <QtGlobal>

// Maps positions in a rewritten text back to the text it was made from.
// Text that rules copied maps character for character; a position inside
// a replacement maps to the start of the text it replaced, so a word
// highlight still lands on the word the user wrote.
class PositionMap {
public:
    // One replaced stretch: rewritten [rewritten, rewritten + rewrittenLength)
    // stands for original [original, original + originalLength).
    struct Span {
        qsizetype rewritten = 0;
        qsizetype rewrittenLength = 0;
        qsizetype original = 0;
        qsizetype originalLength = 0;
        friend bool operator==(const Span &, const Span &) = default;
    };

    // One edit of a rewriting pass, in the coordinates of the pass's input
    // (from, to) and output (at, length).
    struct Edit {
        qsizetype from = 0;
        qsizetype to = 0;
        qsizetype at = 0;
        qsizetype length = 0;
    };

    // The original position of a rewritten one. Positions past the end map
    // past the end of the original by the same distance.
    qsizetype toOriginal(qsizetype rewrittenPosition) const;

    bool isIdentity() const { return m_spans.isEmpty(); }
    const QList<Span> &spans() const { return m_spans; }

    // Follows this map (input → original) with one pass's edits, in order
    // and not overlapping, so that the result maps the pass's output to the
    // original.
    void compose(const QList<Edit> &edits);

    // Adds the map of a piece that starts at these positions of the whole
    // rewritten and original texts, after everything already here.
    void append(const PositionMap &piece, qsizetype rewrittenOffset, qsizetype originalOffset);

private:
    QList<Span> m_spans;   // in rewritten order, not overlapping
};
