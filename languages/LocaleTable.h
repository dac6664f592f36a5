#pragma once
#include <QString>
#include <QStringList>

// Four-digit (upper-case hexadecimal) language identifier, in the Windows
// numbering, for a POSIX locale name such as "zh_CN", "en_US.UTF-8",
// "de_CH@euro" or "pt-BR". A language whose country is unknown gets its
// primary country's identifier; Chinese named by script alone ("zh_Hans",
// "zh_Hant") gets the script's identifier (0004, 7C04); an unknown language
// gets "0409".
QString languageIdForLocaleName(const QString &localeName);

// Every "language_COUNTRY" name the table knows, in table order.
QStringList localeTableNames();

// The identifier of the user's locale: LC_ALL, then LC_MESSAGES, then LANG,
// as the C library resolves them (QLocale::system()).
QString systemLanguageId();

// Items of the user's default locale that GetLocaleText can give.
enum class LocaleItem {
    ILanguage,          // language identifier, four upper-case hex digits
    SISO639LangName,    // "zh"
    SISO3166CtryName,   // "CN"
    SEngLanguage,       // "Chinese"
    SNativeLangName,    // "中文"
};

// One item of the user's default locale as text.
QString GetLocaleText(LocaleItem item);

// GetLocaleText(LocaleItem::ILanguage): the same as systemLanguageId().
QString SystemLanguageId();

// The interface language for a language identifier: "English", "French",
// "German", "Japanese", "Spanish", "Italian", "ChineseSimplified",
// "ChineseTraditional", "Arabic", "Portuguese", "Russian" or "Korean".
// The identifier is compared exactly (upper-case hex letters); one that the
// table does not hold gives "English".
QString languageNameForId(const QString &languageId);

// The language name for the user's locale: languageNameForId(SystemLanguageId()).
QString LanguageNameFromLocale();

// Every identifier the language table names, in table order.
QStringList languageTableIds();
