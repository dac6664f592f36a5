#pragma once
#include <QString>

class QDateTime;
class QLocale;

// The date and time as Edit > Date/Time writes them: the locale's short
// date, a blank, then the locale's long time. At exactly midnight the time
// is left out. The long time carries no time-zone name.
QString dateTimeText(const QDateTime &when, const QLocale &locale);

// A date/time format string without its time-zone fields ("t") and the
// blanks that only separated them; quoted text is kept as it is.
QString withoutTimeZone(const QString &format);
