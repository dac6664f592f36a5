#pragma once
#include <QString>

// Walks a text sentence by sentence, without preparing the whole text first,
// so that synthesis of a book starts as soon as its first sentence is known.
// A piece ends after . ! ? (and ; :) followed by white space, after the CJK
// full stops, at a line break, or, for a run longer than maxLength, at the
// last white space before the limit (else at the limit itself, never inside
// a surrogate pair). Pieces hold at least one non-space character; white
// space between them is passed over.
class TextPieces {
public:
    static constexpr qsizetype DefaultMaxLength = 600;

    explicit TextPieces(QString text, qsizetype maxLength = DefaultMaxLength);

    // The next piece, or false at the end of the text.
    bool next(qsizetype &start, qsizetype &length);

    // Where the sentence that holds `position` starts, by the same sentence
    // ends (looking back from the position only, so a book costs no more
    // than a line): just after the last sentence end before it, past the
    // white space that follows. A position in the white space after a
    // sentence belongs to the next one.
    static qsizetype sentenceStart(const QString &text, qsizetype position);

    // Whether a text ends with a sentence's or clause's own stop (closing
    // quotes and brackets after it belong to it), as a piece that ended at
    // a stop does; not a piece cut at a line break or at the length limit.
    static bool endsAtStop(QStringView text);

private:
    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_max;
};
