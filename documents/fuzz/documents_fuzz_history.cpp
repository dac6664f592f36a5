// Feeds any bytes to the history file reader and the text decoders; what
// the reader gives must survive a write and a read unchanged.
#include <documents/internal/HistoryRules.h>
#include <documents/TextCodec.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList entries = decodeHistoryFile(bytes);
    if (decodeHistoryFile(encodeHistoryFile(entries)) != entries)
        abort();
    // Text decoding, UTF-16 without a mark included: a text found to be
    // UTF-16 decodes to one character for each pair of bytes.
    const QString text = decode8Bit(bytes);
    if (utf16WithoutMark(bytes) && text.size() != qsizetype(size / 2))
        abort();
    (void)decodeByBom(bytes);
    static CodepageDecoder decoder;
    QString out;
    for (int cp : {932, 936, 949, 950, 1251, 1361, 10000})
        decoder.decodeAppend(bytes, cp, out);
    return 0;
}
