#pragma once
#include <QByteArrayView>

// Splits RTF bytes into tokens. Works on a view of the caller's bytes and
// keeps no state beyond its position, so input depth costs nothing here.
struct RtfToken {
    enum Type {
        End,            // no more input
        GroupStart,     // {
        GroupEnd,       // }
        ControlWord,    // \word or \wordN; name in `word`
        ControlSymbol,  // \ followed by one non-letter, in `symbol` (\' is HexByte)
        HexByte,        // \'hh; the byte in `byte`
        Text,           // a run of plain bytes in `text` (source line breaks excluded)
        Binary,         // the data after \binN, in `text`
    };
    Type type = End;
    QByteArrayView word;
    bool hasParam = false;
    int param = 0;
    char symbol = 0;
    unsigned char byte = 0;
    QByteArrayView text;
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView data) : m_data(data) {}
    RtfToken next();
    qsizetype position() const { return m_pos; }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    qsizetype m_pendingBinary = 0;
};

// True when the bytes start like an RTF file ("{\rtf", a UTF-8 byte-order
// mark and blanks allowed before).
bool looksLikeRtf(QByteArrayView data);
