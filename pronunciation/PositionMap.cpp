#include "PositionMap.h"

#include <algorithm>

qsizetype PositionMap::toOriginal(qsizetype p) const
{
    // The last span that starts at or before p.
    auto it = std::upper_bound(m_spans.cbegin(), m_spans.cend(), p,
                               [](qsizetype pos, const Span &s) { return pos < s.rewritten; });
    if (it == m_spans.cbegin())
        return p;
    --it;
    if (p < it->rewritten + it->rewrittenLength)
        return it->original;
    return it->original + it->originalLength + (p - it->rewritten - it->rewrittenLength);
}

void PositionMap::compose(const QList<Edit> &edits)
{
    if (edits.isEmpty())
        return;
    QList<Span> old = m_spans;   // the front span may be cut as edits pass it
    QList<Span> out;
    out.reserve(old.size() + edits.size());
    qsizetype shift = 0;         // output position minus input position, after the edits so far
    qsizetype i = 0;             // next span of the old map
    Span last{0, 0, 0, 0};       // the last old span passed over
    // Original position of an input position that no span covers, counted
    // from the last span passed over.
    auto copied = [&](qsizetype p) {
        return last.original + last.originalLength + (p - last.rewritten - last.rewrittenLength);
    };
    auto put = [&out](Span s) {
        if (!out.isEmpty()) {
            Span &prev = out.last();
            if (prev.rewritten + prev.rewrittenLength == s.rewritten && prev.original <= s.original
                && prev.original + prev.originalLength <= s.original + s.originalLength) {
                prev.rewrittenLength += s.rewrittenLength;
                prev.originalLength = s.original + s.originalLength - prev.original;
                return;
            }
        }
        out.append(s);
    };
    for (const Edit &e : edits) {
        // Old spans wholly before the edit move with the text.
        while (i < old.size() && old[i].rewritten < e.from && old[i].rewritten + old[i].rewrittenLength <= e.from) {
            Span s = old[i];
            s.rewritten += shift;
            put(s);
            last = old[i++];
        }
        qsizetype origStart = copied(e.from);
        qsizetype origEnd = -1;
        bool first = true;
        // Old spans the edit touches: a part before the edit stays, the part
        // the edit covers goes into it, a part after it waits for the next.
        while (i < old.size() && (old[i].rewritten < e.to || old[i].rewritten < e.from)) {
            const Span s = old[i];
            if (s.rewritten < e.from)
                put(Span{s.rewritten + shift, e.from - s.rewritten, s.original, s.originalLength});
            if (first && s.rewritten <= e.from)
                origStart = s.original;
            first = false;
            if (s.rewritten + s.rewrittenLength > e.to) {
                origEnd = s.original + s.originalLength;
                old[i] = Span{e.to, s.rewritten + s.rewrittenLength - e.to, s.original, s.originalLength};
                break;
            }
            last = old[i++];
        }
        if (origEnd < 0)
            origEnd = copied(e.to);
        origStart = std::min(origStart, origEnd);
        put(Span{e.at, e.length, origStart, origEnd - origStart});
        shift = e.at + e.length - e.to;
    }
    for (; i < old.size(); ++i) {
        Span s = old[i];
        s.rewritten += shift;
        put(s);
    }
    m_spans = std::move(out);
}

void PositionMap::append(const PositionMap &piece, qsizetype rewrittenOffset, qsizetype originalOffset)
{
    for (Span s : piece.m_spans) {
        s.rewritten += rewrittenOffset;
        s.original += originalOffset;
        m_spans.append(s);
    }
}
