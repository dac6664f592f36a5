#pragma once
#include <QByteArrayView>
#include <QString>

// Decoding of text files: the byte-order marks and Windows-1252.

// What the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become.
enum class Cp1252Undefined {
    C1Control,   // the C1 control of the same value (U+0081 ...)
    Replacement, // U+FFFD
};

// Windows-1252: the bytes 0x80..0x9F by the code page's table, the others
// as Latin-1. Never fails.
QString decodeWindows1252(QByteArrayView bytes, Cp1252Undefined undefined);

enum class ByteOrderMark { None, Utf8, Utf16LE, Utf16BE };

// The mark the bytes start with: EF BB BF (UTF-8), FF FE (UTF-16LE),
// FE FF (UTF-16BE).
ByteOrderMark byteOrderMark(QByteArrayView bytes);

// The mark's length in bytes (0 for None).
qsizetype byteOrderMarkLength(ByteOrderMark mark);

// A settings or language file: decoded by its byte-order mark (the mark is
// not part of the text); without one, UTF-8 when the bytes are valid UTF-8,
// else Windows-1252 with the undefined bytes as C1 controls.
QString decodeMarkedText(QByteArrayView bytes);
