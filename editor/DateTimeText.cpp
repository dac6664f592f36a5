#include "DateTimeText.h"

#include <QDateTime>
#include <QLocale>

QString withoutTimeZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        // Drop the field and the blanks around it, keeping one blank
        // between what came before and what follows.
        while (i + 1 < format.size() && format[i + 1] == u't')
            ++i;
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        qsizetype next = i + 1;
        while (next < format.size() && format[next].isSpace())
            ++next;
        if (!out.isEmpty() && next < format.size())
            out += u' ';
        i = next - 1;
    }
    return out;
}

QString dateTimeText(const QDateTime &when, const QLocale &locale)
{
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    if (time != QTime(0, 0))
        text += u' ' + locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    return text;
}
