#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Decoding and encoding of text files.

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

// UTF-16 with the given byte order; a lone surrogate becomes U+FFFD and an
// odd last byte is dropped.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian);

// Decodes by an iconv charset name. Undecodable bytes become U+FFFD. Returns
// false when the charset is unknown.
bool decodeCharset(QByteArrayView bytes, const char *charset, QString *out);

// The charset libuchardet guesses for the bytes, or an empty string.
QByteArray guessCharset(QByteArrayView bytes);

// Text without a byte-order mark: UTF-16 (LE or BE) when most byte pairs
// hold a NUL on the same side, else UTF-8 when the bytes are valid UTF-8,
// else libuchardet's guess, else Windows-1252. Short text, and text that
// libuchardet takes for one of the close Latin code pages, is read as
// Windows-1252 when it looks like Western text there (accented letters
// between ASCII ones, no byte that Windows-1252 leaves undefined).
QString decode8Bit(QByteArrayView bytes);

// 1 when the bytes look like UTF-16LE without a byte-order mark, 2 for
// UTF-16BE, else 0.
int utf16WithoutMark(QByteArrayView bytes);

// FF FE: UTF-16LE; FE FF: UTF-16BE; EF BB BF: UTF-8; the mark is not part of
// the text. Anything else: decode8Bit.
QString decodeByBom(QByteArrayView bytes);

// Every CR LF, lone CR and lone LF becomes "\n".
QString normalizeLineBreaks(const QString &text);

// Lines as the history file and the plain-text save write them: FF FE, then
// each line as UTF-16LE followed by CR LF.
QByteArray encodeUtf16LeLines(const QStringList &lines);

// Encodes text in a Windows code page; false when the code page is unknown
// or cannot hold every character.
bool encodeCodepage(const QString &text, int codepage, QByteArray *out);

// Decodes bytes in a Windows code page (1252, 1251, 932, 936, ...), caching
// the converters it opens. Unknown code pages fall back to Windows-1252.
class CodepageDecoder {
public:
    CodepageDecoder() = default;
    ~CodepageDecoder();
    CodepageDecoder(const CodepageDecoder &) = delete;
    CodepageDecoder &operator=(const CodepageDecoder &) = delete;

    void decodeAppend(QByteArrayView bytes, int codepage, QString &out);

private:
    struct Entry {
        int codepage;
        void *cd;   // iconv_t, or null when the code page has no converter
    };
    void *converter(int codepage);
    QList<Entry> m_cache;
};
