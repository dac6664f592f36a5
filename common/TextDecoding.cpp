#include "TextDecoding.h"

#include <QStringDecoder>

namespace {

// Windows-1252 for the bytes 0x80..0x9F; 0 marks the five holes of the
// code page.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString decodeAs(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes, Cp1252Undefined undefined)
{
    const char16_t hole = undefined == Cp1252Undefined::Replacement ? char16_t(0xFFFD) : char16_t(0);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        if (b >= 0x80 && b <= 0x9F) {
            c = kCp1252High[b - 0x80];
            if (c == 0)
                c = hole ? hole : char16_t(b);
        }
        dst[i] = QChar(c);
    }
    return out;
}

ByteOrderMark byteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return ByteOrderMark::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return ByteOrderMark::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return ByteOrderMark::Utf16BE;
    return ByteOrderMark::None;
}

qsizetype byteOrderMarkLength(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::Utf8:
        return 3;
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE:
        return 2;
    case ByteOrderMark::None:
        break;
    }
    return 0;
}

QString decodeMarkedText(QByteArrayView bytes)
{
    const ByteOrderMark mark = byteOrderMark(bytes);
    const QByteArrayView text = bytes.sliced(byteOrderMarkLength(mark));
    switch (mark) {
    case ByteOrderMark::Utf8:
        return decodeAs(QStringConverter::Utf8, text);
    case ByteOrderMark::Utf16LE:
        return decodeAs(QStringConverter::Utf16LE, text);
    case ByteOrderMark::Utf16BE:
        return decodeAs(QStringConverter::Utf16BE, text);
    case ByteOrderMark::None:
        break;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return decoded;
    return decodeWindows1252(bytes, Cp1252Undefined::C1Control);
}
