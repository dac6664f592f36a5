#include "HistoryRules.h"

#include <documents/TextCodec.h>

bool historyHasEntry(const QStringList &history, const QString &name)
{
    return !name.isEmpty() && history.contains(name);
}

QStringList historyEntriesToSave(const QStringList &history)
{
    const qsizetype n = history.size();
    return n <= kHistoryFileEntries ? history : history.mid(n - kHistoryFileEntries);
}

QByteArray encodeHistoryFile(const QStringList &entries)
{
    QStringList lines;
    lines.reserve(entries.size());
    for (QString entry : entries) {
        entry.replace(QLatin1Char('\r'), QLatin1Char(' '));
        entry.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.append(entry);
    }
    return encodeUtf16LeLines(lines);
}

QStringList splitTextLines(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    lines = normalizeLineBreaks(text).split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList decodeHistoryFile(QByteArrayView bytes)
{
    return splitTextLines(decodeByBom(bytes));
}
