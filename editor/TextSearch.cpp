#include "TextSearch.h"

namespace {

char32_t codePointBefore(QStringView text, qsizetype position)
{
    const QChar low = text[position - 1];
    if (low.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], low);
    return low.unicode();
}

char32_t codePointAt(QStringView text, qsizetype position)
{
    const QChar high = text[position];
    if (high.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[position + 1]);
    return high.unicode();
}

bool isWordCharacter(char32_t c)
{
    if (c == U'_' || QChar::isLetterOrNumber(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Scripts written without blanks between words: each character stands alone.
bool standsAlone(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

bool splitsSurrogatePair(QStringView text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position - 1].isHighSurrogate()
        && text[position].isLowSurrogate();
}

} // namespace

bool isWordBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const char32_t before = codePointBefore(text, position);
    const char32_t after = codePointAt(text, position);
    if (!isWordCharacter(before) || !isWordCharacter(after))
        return true;
    // A combining mark continues the character it follows.
    if (QChar::category(after) == QChar::Mark_NonSpacing || QChar::category(after) == QChar::Mark_SpacingCombining
        || QChar::category(after) == QChar::Mark_Enclosing)
        return false;
    return standsAlone(before) || standsAlone(after);
}

qsizetype findText(QStringView text, qsizetype start, qsizetype length, QStringView what,
                   SearchOptions options)
{
    return findTextAfter(text.first(qBound<qsizetype>(0, start, text.size())), text, start, length, what,
                         options);
}

qsizetype findTextAfter(QStringView before, QStringView text, qsizetype start, qsizetype length,
                        QStringView what, SearchOptions options)
{
    if (what.isEmpty() || start < 0 || length <= 0 || start >= text.size())
        return NotFound;
    const qsizetype end = length > text.size() - start ? text.size() : start + length;
    const QStringView range = text.first(end);
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype from = start; from + what.size() <= end; ++from) {
        const qsizetype at = range.indexOf(what, from, cs);
        if (at < 0)
            return NotFound;
        const qsizetype after = at + what.size();
        bool fits = !splitsSurrogatePair(text, after);
        if (at > start) {
            fits = fits && !splitsSurrogatePair(text, at) && (!options.wholeWord || isWordBoundary(text, at));
        } else {
            // Where the match begins the range, its left side is `before`.
            QString joint = before.last(qMin<qsizetype>(2, before.size())).toString();
            joint.append(text.sliced(at, qMin<qsizetype>(2, text.size() - at)));
            const qsizetype seam = qMin<qsizetype>(2, before.size());
            fits = fits && !splitsSurrogatePair(joint, seam) && (!options.wholeWord || isWordBoundary(joint, seam));
        }
        if (fits && (!options.wholeWord || isWordBoundary(text, after)))
            return at;
        from = at;
    }
    return NotFound;
}
