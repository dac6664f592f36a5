#include "IniFile.h"

#include <common/FileAccess.h>
#include <common/TextDecoding.h>
#include <common/VocarnError.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QStringView name;
    QStringView value;
};

Line parseLine(const QString &line)
{
    Line result;
    const QStringView text = QStringView(line).trimmed();
    if (text.isEmpty() || text.front() == QLatin1Char(';'))
        return result;
    if (text.front() == QLatin1Char('[')) {
        qsizetype close = text.lastIndexOf(QLatin1Char(']'));
        if (close < 1)
            close = text.size();
        result.kind = Line::Section;
        result.name = text.mid(1, close - 1).trimmed();
        return result;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return result;
    result.kind = Line::Entry;
    result.name = text.left(eq).trimmed();
    result.value = text.mid(eq + 1).trimmed();
    return result;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return text;
}

[[noreturn]] void throwWriteError(const QString &path)
{
    throw VocarnError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace

std::optional<qint32> parseIniInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;

    // Magnitude limits: hexadecimal may fill 32 bits; decimal stops at
    // 2^31 - 1, or 2^31 with a minus sign.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull
                                     : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    quint32 bits = static_cast<quint32>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<qint32>(bits);
}

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    if (!QFileInfo::exists(path))
        return;  // a missing file is an empty one; the first save creates it
    // A folder, a pipe, a device, a file that cannot be read: never read
    // nor replace it. The check opens without blocking, so a pipe of that
    // name cannot hold start-up.
    const FileCheck read = readRegularFile(path, maxDocumentBytes);
    if (!read.ok()) {
        m_loadFailed = true;
        return;
    }
    parse(read.bytes);
}

IniFile IniFile::fromBytes(const QByteArray &bytes, const QString &path)
{
    IniFile ini;
    ini.m_path = path;
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(const QByteArray &bytes)
{
    const QString text = decodeMarkedText(bytes);
    m_lines.clear();
    bool lineEndKnown = false;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        m_lines.append(text.mid(start, i - start));
        const bool crlf = c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n');
        if (!lineEndKnown) {
            m_lineEnd = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
            lineEndKnown = true;
        }
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < n)
        m_lines.append(text.mid(start));
}

int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line line = parseLine(m_lines[i]);
        if (line.kind == Line::Section && sameName(line.name, section))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    for (int i = header + 1; i < m_lines.size(); ++i) {
        if (parseLine(m_lines[i]).kind == Line::Section)
            return i;
    }
    return int(m_lines.size());
}

int IniFile::findKey(int header, const QString &key) const
{
    const QStringView wanted = QStringView(key).trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int i = header + 1; i < m_lines.size(); ++i) {
        const Line line = parseLine(m_lines[i]);
        if (line.kind == Line::Section)
            return -1;
        if (line.kind == Line::Entry && sameName(line.name, wanted))
            return i;
    }
    return -1;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int header = findSection(section);
    const int index = header < 0 ? -1 : findKey(header, key);
    QStringView value = index < 0 ? QStringView(defaultValue) : parseLine(m_lines[index]).value;
    if (value.size() > MaxValueLength) {
        qsizetype keep = MaxValueLength;
        if (value[keep - 1].isHighSurrogate())
            --keep;  // never leave half a character
        value = value.left(keep);
    }
    return value.toString();
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    if (!hasKey(section, key))
        return defaultValue;
    return parseIniInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString name = oneLine(key).trimmed();
    const QString text = oneLine(value);
    int header = findSection(section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + oneLine(section).trimmed() + QLatin1Char(']'));
        m_lines.append(name + QLatin1Char('=') + text);
        return;
    }
    const int index = findKey(header, name);
    if (index >= 0) {
        // Keep the key's spelling as the file has it.
        const QString stored = parseLine(m_lines[index]).name.toString();
        m_lines[index] = stored + QLatin1Char('=') + text;
        return;
    }
    // Add after the section's last non-blank line.
    int insertAt = header + 1;
    for (int i = sectionEnd(header) - 1; i > header; --i) {
        if (!m_lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
            break;
        }
    }
    m_lines.insert(insertAt, name + QLatin1Char('=') + text);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const QString &line : m_lines) {
        text += line;
        text += m_lineEnd;
    }
    return text.toUtf8();
}

void IniFile::save() const
{
    if (m_path.isEmpty() || m_loadFailed)
        throwWriteError(m_path);
    if (writeFileAtomically(m_path, toBytes()) != 0)
        throwWriteError(m_path);
}
