#include "LanguageFile.h"

#include <common/TextDecoding.h>

#include <QFile>
#include <QFileInfo>

namespace {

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
    return decodeMarkedText(bytes);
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
