#pragma once
#include <QString>
#include <QStringView>

// The editor's forward search over its plain text.
//
// Positions and lengths count UTF-16 code units of the text, each paragraph
// break counting as one: the same unit as QTextCursor positions, so a
// result selects exactly the occurrence whatever the script. A character
// outside the Basic Multilingual Plane counts as two, and a match never
// starts or ends between the two halves of such a character.
struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
};

// Returned when nothing is found.
constexpr qsizetype NotFound = -1;

// The first occurrence of `what` that lies wholly within the range from
// `start` over `length` characters of `text`, or NotFound. The range is
// clipped to the text. An empty `what` finds nothing.
//
// Whole word: the occurrence must not continue a word on either side. A
// word is a run of letters, digits, combining marks and underscores; a Han,
// Hiragana or Katakana character is a word of its own, as those scripts put
// no blanks between words. The characters next to the range (outside it)
// count too, as they are part of the text.
qsizetype findText(QStringView text, qsizetype start, qsizetype length, QStringView what,
                   SearchOptions options);

// The same search where the characters just before `start` are `before`
// rather than text[0, start): for searching on in an unchanged rest of a
// text whose beginning has been edited since it was copied. Only the last
// characters of `before` matter, for Whole word.
qsizetype findTextAfter(QStringView before, QStringView text, qsizetype start, qsizetype length,
                        QStringView what, SearchOptions options);

// True when a word ends between position - 1 and position of `text` (or
// the text ends or begins there).
bool isWordBoundary(QStringView text, qsizetype position);
