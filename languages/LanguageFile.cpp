#include "LanguageFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Windows-1252 for the bytes 0x80..0x9F; the other bytes are Latin-1. The
// five holes of the code page keep their C1 control value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

QString decodeAs(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

} // namespace

QString LanguageFile::decode(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeAs(QStringConverter::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return decodeAs(QStringConverter::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return decodeAs(QStringConverter::Utf16BE, view.sliced(2));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(view);
}

LanguageFile LanguageFile::load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromBytes(file.readAll());
}

LanguageFile LanguageFile::fromBytes(const QByteArray &bytes)
{
    LanguageFile result;
    const QString text = decode(bytes);
    enum { Before, Inside, After } where = Before;

    qsizetype pos = 0;
    while (pos <= text.size() && where != After) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).sliced(pos, end - pos);
        pos = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

        const QStringView trimmed = trimBlanks(line);
        if (trimmed.isEmpty() || trimmed.front() == QLatin1Char(';'))
            continue;
        if (trimmed.front() == QLatin1Char('[')) {
            qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
            if (close < 1)
                close = trimmed.size();
            const QStringView name = trimBlanks(trimmed.sliced(1, close - 1));
            if (where == Inside)
                where = After;   // only the first section of the name counts
            else if (name.compare(QLatin1String("Language"), Qt::CaseInsensitive) == 0)
                where = Inside, result.m_hasSection = true;
            continue;
        }
        if (where != Inside)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = trimBlanks(line.left(eq)).toString().toLower();
        if (key.isEmpty() || result.m_values.contains(key))
            continue;
        const QStringView raw = line.sliced(eq + 1);
        QStringView value = trimBlanks(raw);
        if (value.isEmpty())
            value = raw;   // blanks only: kept as they stand
        result.m_values.insert(key, value.left(MaxValueLength).toString());
    }
    return result;
}

QString LanguageFile::value(const QString &key) const
{
    return m_values.value(key.toLower());
}

QString languageNameFromCaption(const QString &caption)
{
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const qsizetype close = caption.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0 || caption.indexOf(QLatin1Char(')')) < open)
        return QString();
    return caption.mid(open + 1, close - open - 1);
}

bool isLanguageFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            return false;
    }
    return true;
}
