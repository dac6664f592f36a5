#pragma once
#include <QByteArray>

class QTextDocument;

// Writes a document as RTF that readRtf reads back: fonts, sizes, bold,
// italic, underline, strike-out, text and background colours, paragraph
// alignment. List items get their number or bullet as text. The output is
// plain ASCII: every other character is written as \uN? (N the signed
// 16-bit code unit, so characters beyond the BMP become two of them).
QByteArray writeRtf(const QTextDocument *document);
