#pragma once
#include <QByteArray>

#include <functional>

class QTextBlock;
class QTextDocument;

// Writes a document as RTF that readRtf reads back: fonts, sizes, bold,
// italic, underline, strike-out, text and background colours, paragraph
// alignment. List items get their number or bullet as text. The output is
// plain ASCII: every other character is written as \uN? (N the signed
// 16-bit code unit, so characters beyond the BMP become two of them).
//
// Line separators are written as line breaks (\line), except in the
// paragraphs for which linesAreParagraphs holds: there each line is written
// as a paragraph of its own.
QByteArray writeRtf(const QTextDocument *document,
                    const std::function<bool(const QTextBlock &)> &linesAreParagraphs = {});
