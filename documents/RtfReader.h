#pragma once
#include <QByteArrayView>

class QTextDocument;

// Reads RTF into a document, appending at its end. Keeps bold, italic,
// underline, strike-out, font, size, text and background colours and
// paragraph alignment; table cells become tab-separated text and rows become
// paragraphs; list numbers and bullets stay as text. Field results are kept,
// field instructions, pictures, headers and every ignorable destination are
// skipped. Deep nesting costs no stack: groups live on a heap stack with a
// fixed depth, deeper groups are only counted.
void readRtf(QByteArrayView data, QTextDocument *document);
