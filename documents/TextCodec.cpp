#include "TextCodec.h"

#include <common/TextDecoding.h>

#include <QSysInfo>
#include <QtEndian>

#include <cerrno>
#include <iconv.h>
#include <uchardet/uchardet.h>

namespace {

const char *hostUtf16()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

// Writes out what the converter still holds: a converter that combines
// letters with the accents after them (Windows-1258) keeps the last letter
// until it knows that no accent follows.
void iconvFlush(iconv_t cd, QString &out)
{
    char16_t buffer[16];
    char *outPtr = reinterpret_cast<char *>(buffer);
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(reinterpret_cast<const QChar *>(buffer), qsizetype(sizeof buffer - outLeft) / 2);
}

// Runs an open converter over the bytes; every byte it cannot take becomes
// U+FFFD and conversion goes on after it.
void iconvAppend(iconv_t cd, QByteArrayView bytes, QString &out)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    QList<char16_t> buffer(qsizetype(inLeft) + 8);
    while (inLeft > 0) {
        char *outPtr = reinterpret_cast<char *>(buffer.data());
        size_t outLeft = size_t(buffer.size()) * 2;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        const qsizetype produced = (qsizetype(buffer.size()) * 2 - qsizetype(outLeft)) / 2;
        out.append(reinterpret_cast<const QChar *>(buffer.constData()), produced);
        if (r != size_t(-1))
            break;
        if (err == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut short at the end): skip one byte.
        iconvFlush(cd, out);
        out.append(QChar(0xFFFD));
        ++in;
        --inLeft;
    }
    iconvFlush(cd, out);
}

const char *codepageCharset(int codepage)
{
    switch (codepage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned min;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1; min = 0x80; cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2; min = 0x800; cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3; min = 0x10000; cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            const unsigned cc = p[i];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype n = bytes.size() / 2;
    QString out(n, Qt::Uninitialized);
    QChar *d = out.data();
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 0; i < n; ++i)
        d[i] = QChar(bigEndian ? qFromBigEndian<char16_t>(p + 2 * i) : qFromLittleEndian<char16_t>(p + 2 * i));
    // Lone surrogates cannot be written back or laid out reliably.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            d[i] = QChar(0xFFFD);
        }
    }
    return out;
}

bool decodeCharset(QByteArrayView bytes, const char *charset, QString *out)
{
    iconv_t cd = iconv_open(hostUtf16(), charset);
    if (cd == iconv_t(-1))
        return false;
    QString text;
    iconvAppend(cd, bytes, text);
    iconv_close(cd);
    *out = text;
    return true;
}

QByteArray guessCharset(QByteArrayView bytes)
{
    uchardet_t ud = uchardet_new();
    if (!ud)
        return {};
    // A few megabytes are plenty for a guess; the detector stops early
    // once it is sure.
    const qsizetype limit = qMin<qsizetype>(bytes.size(), 4 * 1024 * 1024);
    const qsizetype chunk = 64 * 1024;
    for (qsizetype pos = 0; pos < limit; pos += chunk) {
        if (uchardet_handle_data(ud, bytes.data() + pos, size_t(qMin(chunk, limit - pos))) != 0)
            break;
    }
    uchardet_data_end(ud);
    QByteArray charset(uchardet_get_charset(ud));
    uchardet_delete(ud);
    return charset;
}

int utf16WithoutMark(QByteArrayView bytes)
{
    // Text in UTF-16 has a NUL in every other byte wherever it is Latin
    // script: in the high byte, which comes second (LE) or first (BE).
    const qsizetype pairs = qMin<qsizetype>(bytes.size(), 1 << 20) / 2;
    if (pairs == 0)
        return 0;
    qsizetype evenNul = 0;
    qsizetype oddNul = 0;
    const char *p = bytes.data();
    for (qsizetype i = 0; i < pairs; ++i) {
        evenNul += p[2 * i] == 0;
        oddNul += p[2 * i + 1] == 0;
    }
    // Most pairs have the NUL on one side, hardly any on the other.
    const auto most = [pairs](qsizetype n) { return n * 10 >= pairs * 6; };
    const auto few = [pairs](qsizetype n) { return n * 10 <= pairs; };
    if (most(oddNul) && few(evenNul))
        return 1;
    if (most(evenNul) && few(oddNul))
        return 2;
    return 0;
}

bool westernLooking(QByteArrayView bytes)
{
    // Bytes that Windows-1252 leaves undefined rule it out.
    qsizetype high = 0;
    qsizetype paired = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return false;
        ++high;
        const bool before = i > 0 && static_cast<unsigned char>(bytes[i - 1]) >= 0x80;
        const bool after = i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80;
        paired += before || after;
    }
    // Western languages put an accented letter here and there between
    // ASCII letters; Cyrillic, Greek and the double-byte scripts write whole
    // words in high bytes.
    return paired * 2 <= high;
}

bool unsureGuess(const QByteArray &charset)
{
    // Guesses that libuchardet makes for short Western text, between
    // close-looking Latin code pages.
    static const char *const latin[] = {
        "IBM852", "ISO-8859-2", "WINDOWS-1250", "WINDOWS-1258", "ISO-8859-3", "ISO-8859-4",
        "ISO-8859-9", "ISO-8859-10", "ISO-8859-13", "ISO-8859-16", "WINDOWS-1254", "WINDOWS-1257",
        "MAC-CENTRALEUROPE", "IBM865", "IBM850", "IBM437",
    };
    const QByteArray name = charset.toUpper();
    for (const char *candidate : latin) {
        if (name == candidate)
            return true;
    }
    return false;
}

QString decode8Bit(QByteArrayView bytes)
{
    // NUL-interleaved text is UTF-16 even where it would pass as UTF-8.
    if (const int order = utf16WithoutMark(bytes))
        return decodeUtf16(bytes, order == 2);
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    const QByteArray charset = guessCharset(bytes);
    // A short text or an unsure guess gives Windows-1252 where that reads
    // as Western text.
    constexpr qsizetype shortText = 1024;
    if ((bytes.size() < shortText || unsureGuess(charset)) && westernLooking(bytes))
        return decodeWindows1252(bytes, Cp1252Undefined::Replacement);
    QString text;
    if (!charset.isEmpty() && charset.toUpper() != "ASCII" && decodeCharset(bytes, charset.constData(), &text))
        return text;
    return decodeWindows1252(bytes, Cp1252Undefined::Replacement);
}

QString decodeByBom(QByteArrayView bytes)
{
    const ByteOrderMark mark = byteOrderMark(bytes);
    const QByteArrayView text = bytes.sliced(byteOrderMarkLength(mark));
    switch (mark) {
    case ByteOrderMark::Utf16LE:
        return decodeUtf16(text, false);
    case ByteOrderMark::Utf16BE:
        return decodeUtf16(text, true);
    case ByteOrderMark::Utf8:
        return QString::fromUtf8(text);
    case ByteOrderMark::None:
        break;
    }
    return decode8Bit(bytes);
}

QString normalizeLineBreaks(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QByteArray encodeUtf16LeLines(const QStringList &lines)
{
    qsizetype total = 2;
    for (const QString &line : lines)
        total += 2 * line.size() + 4;
    QByteArray out;
    out.reserve(total);
    out.append("\xFF\xFE", 2);
    for (const QString &line : lines) {
        const qsizetype start = out.size();
        out.resize(start + 2 * line.size());
        uchar *d = reinterpret_cast<uchar *>(out.data() + start);
        const char16_t *s = reinterpret_cast<const char16_t *>(line.constData());
        for (qsizetype i = 0; i < line.size(); ++i)
            qToLittleEndian<char16_t>(s[i], d + 2 * i);
        out.append("\r\0\n\0", 4);
    }
    return out;
}

CodepageDecoder::~CodepageDecoder()
{
    for (const Entry &e : m_cache) {
        if (e.cd)
            iconv_close(static_cast<iconv_t>(e.cd));
    }
}

bool encodeCodepage(const QString &text, int codepage, QByteArray *out)
{
    const char *name = codepage == 1252 ? "CP1252" : codepageCharset(codepage);
    if (!name)
        return false;
    iconv_t cd = iconv_open(name, hostUtf16());
    if (cd == iconv_t(-1))
        return false;
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    QByteArray result(text.size() * 4 + 16, Qt::Uninitialized);
    char *outPtr = result.data();
    size_t outLeft = size_t(result.size());
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1)
        && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok)
        return false;
    result.truncate(result.size() - qsizetype(outLeft));
    *out = result;
    return true;
}

void *CodepageDecoder::converter(int codepage)
{
    for (const Entry &e : m_cache) {
        if (e.codepage == codepage)
            return e.cd;
    }
    void *cd = nullptr;
    if (const char *name = codepageCharset(codepage)) {
        iconv_t h = iconv_open(hostUtf16(), name);
        if (h != iconv_t(-1))
            cd = h;
    }
    m_cache.append({codepage, cd});
    return cd;
}

void CodepageDecoder::decodeAppend(QByteArrayView bytes, int codepage, QString &out)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        out.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    void *cd = codepage == 1252 ? nullptr : converter(codepage);
    if (!cd) {
        out.append(decodeWindows1252(bytes, Cp1252Undefined::Replacement));
        return;
    }
    iconvAppend(static_cast<iconv_t>(cd), bytes, out);
}
