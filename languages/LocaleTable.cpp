#include "LocaleTable.h"

#include <QHash>
#include <QLocale>

namespace {

struct Entry {
    const char *name;
    quint16 id;
};

// language_COUNTRY → identifier. The first entry of each language is its
// primary country, used when only the language is known.
const Entry kTable[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009},
    {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_JM", 0x2009},
    {"en_BZ", 0x2809}, {"en_TT", 0x2C09}, {"en_ZW", 0x3009}, {"en_PH", 0x3409},
    {"en_IN", 0x4009}, {"en_MY", 0x4409}, {"en_SG", 0x4809}, {"en_029", 0x2409},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
    {"fr_LU", 0x140C}, {"fr_MC", 0x180C},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007},
    {"de_LI", 0x1407},
    {"ja_JP", 0x0411},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"es_GT", 0x100A}, {"es_CR", 0x140A},
    {"es_PA", 0x180A}, {"es_DO", 0x1C0A}, {"es_VE", 0x200A}, {"es_CO", 0x240A},
    {"es_PE", 0x280A}, {"es_AR", 0x2C0A}, {"es_EC", 0x300A}, {"es_CL", 0x340A},
    {"es_UY", 0x380A}, {"es_PY", 0x3C0A}, {"es_BO", 0x400A}, {"es_SV", 0x440A},
    {"es_HN", 0x480A}, {"es_NI", 0x4C0A}, {"es_PR", 0x500A}, {"es_US", 0x540A},
    {"it_IT", 0x0410}, {"it_CH", 0x0810},
    {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
    {"zh_MO", 0x1404},
    {"ar_SA", 0x0401}, {"ar_IQ", 0x0801}, {"ar_EG", 0x0C01}, {"ar_LY", 0x1001},
    {"ar_DZ", 0x1401}, {"ar_MA", 0x1801}, {"ar_TN", 0x1C01}, {"ar_OM", 0x2001},
    {"ar_YE", 0x2401}, {"ar_SY", 0x2801}, {"ar_JO", 0x2C01}, {"ar_LB", 0x3001},
    {"ar_KW", 0x3401}, {"ar_AE", 0x3801}, {"ar_BH", 0x3C01}, {"ar_QA", 0x4001},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
    {"ru_RU", 0x0419}, {"ru_MD", 0x0819},
    {"ko_KR", 0x0412},
    {"nl_NL", 0x0413}, {"nl_BE", 0x0813},
    {"el_GR", 0x0408}, {"el_CY", 0x0408},
    {"pl_PL", 0x0415}, {"cs_CZ", 0x0405}, {"sk_SK", 0x041B}, {"hu_HU", 0x040E},
    {"ro_RO", 0x0418}, {"bg_BG", 0x0402}, {"hr_HR", 0x041A}, {"sl_SI", 0x0424},
    {"sr_RS", 0x241A}, {"uk_UA", 0x0422}, {"be_BY", 0x0423}, {"lt_LT", 0x0427},
    {"lv_LV", 0x0426}, {"et_EE", 0x0425}, {"fi_FI", 0x040B}, {"sv_SE", 0x041D},
    {"sv_FI", 0x081D}, {"da_DK", 0x0406}, {"nb_NO", 0x0414}, {"nn_NO", 0x0814},
    {"no_NO", 0x0414}, {"is_IS", 0x040F}, {"tr_TR", 0x041F}, {"he_IL", 0x040D},
    {"fa_IR", 0x0429}, {"hi_IN", 0x0439}, {"th_TH", 0x041E}, {"vi_VN", 0x042A},
    {"id_ID", 0x0421}, {"ms_MY", 0x043E}, {"ca_ES", 0x0403}, {"eu_ES", 0x042D},
    {"gl_ES", 0x0456}, {"af_ZA", 0x0436}, {"sq_AL", 0x041C}, {"hy_AM", 0x042B},
    {"ka_GE", 0x0437}, {"kk_KZ", 0x043F}, {"mk_MK", 0x042F}, {"bn_IN", 0x0445},
    {"ta_IN", 0x0449}, {"te_IN", 0x044A}, {"ur_PK", 0x0420}, {"sw_KE", 0x0441},
    {"cy_GB", 0x0452}, {"ga_IE", 0x083C},
};

struct Index {
    QHash<QString, quint16> byName;
    QHash<QString, quint16> byLanguage;
    Index()
    {
        for (const Entry &e : kTable) {
            const QString name = QString::fromLatin1(e.name);
            byName.insert(name, e.id);
            const QString lang = name.section('_', 0, 0);
            if (!byLanguage.contains(lang))
                byLanguage.insert(lang, e.id);
        }
    }
};

const Index &index()
{
    static const Index idx;
    return idx;
}

QString hex4(quint16 id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString languageIdForLocaleName(const QString &localeName)
{
    QString name = localeName.trimmed();
    name = name.section('.', 0, 0).section('@', 0, 0);
    name.replace('-', '_');
    QString lang = name.section('_', 0, 0).toLower();
    QString country = name.section('_', 1, 1).toUpper();
    // A script written between language and country ("zh_Hans_CN"), or in
    // place of the country ("zh_Hant").
    if (country.size() == 4) {
        const QString script = country;
        country = name.section('_', 2, 2).toUpper();
        if (lang == "zh" && country.isEmpty()) {
            // Chinese by script alone: the script's own identifiers
            // (Simplified 0004, Traditional 7C04).
            return script == "HANT" ? QStringLiteral("7C04") : QStringLiteral("0004");
        }
    }
    const Index &idx = index();
    auto it = idx.byName.constFind(lang + '_' + country);
    if (it != idx.byName.constEnd())
        return hex4(*it);
    auto lt = idx.byLanguage.constFind(lang);
    if (lt != idx.byLanguage.constEnd())
        return hex4(*lt);
    return QStringLiteral("0409");
}

QStringList localeTableNames()
{
    QStringList names;
    for (const Entry &e : kTable)
        names << QString::fromLatin1(e.name);
    return names;
}

QString systemLanguageId()
{
    return languageIdForLocaleName(QLocale::system().name());
}

QString GetLocaleText(LocaleItem item)
{
    const QLocale locale = QLocale::system();
    switch (item) {
    case LocaleItem::ILanguage:
        return languageIdForLocaleName(locale.name());
    case LocaleItem::SISO639LangName:
        return locale.name().section('_', 0, 0);
    case LocaleItem::SISO3166CtryName:
        return QLocale::territoryToCode(locale.territory());
    case LocaleItem::SEngLanguage:
        return QLocale::languageToString(locale.language());
    case LocaleItem::SNativeLangName:
        return locale.nativeLanguageName();
    }
    return QString();
}

QString SystemLanguageId()
{
    return GetLocaleText(LocaleItem::ILanguage);
}

namespace {

struct NameRow {
    const char *name;
    const char *ids[20];
};

// Identifiers are compared exactly, letter case included.
const NameRow kNameRows[] = {
    {"English", {"0C09", "2809", "1009", "2409", "1809", "2009", "1409", "3409", "1C09", "2C09", "0809",
                 "0409", "3009"}},
    {"French", {"000C", "080C", "0C0C", "040C", "140C", "180C", "100C"}},
    {"German", {"0007", "0C07", "0407", "1407", "1007", "0807"}},
    {"Japanese", {"0011", "0411"}},
    {"Spanish", {"2C0A", "400A", "340A", "240A", "140A", "1C0A", "300A", "440A", "100A", "480A", "080A",
                 "4C0A", "180A", "3C0A", "280A", "500A", "0C0A", "380A", "200A"}},
    {"Italian", {"0010", "0410", "0810"}},
    {"ChineseSimplified", {"0C04", "1404", "0804", "0004", "1004"}},
    {"ChineseTraditional", {"0404", "7C04"}},
    {"Arabic", {"1401", "3C01", "0C01", "0801", "2C01", "3401", "3001", "1001", "1801", "2001", "4001",
                "0401", "2801", "1C01", "3801", "2401"}},
    {"Portuguese", {"0016", "0416", "0816"}},
    {"Russian", {"0019", "0419"}},
    {"Korean", {"0012", "0412"}},
};

} // namespace

QString languageNameForId(const QString &languageId)
{
    for (const NameRow &row : kNameRows) {
        for (const char *id : row.ids) {
            if (id && languageId == QLatin1String(id))
                return QString::fromLatin1(row.name);
        }
    }
    return QStringLiteral("English");
}

QStringList languageTableIds()
{
    QStringList ids;
    for (const NameRow &row : kNameRows) {
        for (const char *id : row.ids) {
            if (id)
                ids << QString::fromLatin1(id);
        }
    }
    return ids;
}

QString LanguageNameFromLocale()
{
    return languageNameForId(SystemLanguageId());
}
