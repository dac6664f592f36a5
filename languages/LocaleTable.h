#pragma once
#include <QString>

// Four-digit (upper-case hexadecimal) language identifier, in the Windows
// numbering, for a POSIX locale name such as "zh_CN", "en_US.UTF-8",
// "de_CH@euro" or "pt-BR". A language whose country is unknown gets its
// primary country's identifier; an unknown language gets "0409".
QString languageIdForLocaleName(const QString &localeName);

// The identifier of the user's locale: LC_ALL, then LC_MESSAGES, then LANG,
// as the C library resolves them (QLocale::system()).
QString systemLanguageId();
