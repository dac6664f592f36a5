#include <languages/LocaleTable.h>

#include <QSet>
#include <QtTest>

class LocaleTest : public QObject {
    Q_OBJECT
private slots:
    void languageNameByIdentifier_data();
    void languageNameByIdentifier();
    void everyNamedIdentifierIsInTheTable();
    void localeNames_data();
    void localeNames();
    void everyCountryIdentifierComesFromALocale();
};

void LocaleTest::languageNameByIdentifier_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    for (const char *id : {"0804", "0C04", "1404", "0004", "1004"})
        QTest::newRow(id) << id << "ChineseSimplified";
    for (const char *id : {"0404", "7C04"})
        QTest::newRow(id) << id << "ChineseTraditional";
    QTest::newRow("dutch") << "0413" << "English";
    QTest::newRow("greek") << "0408" << "English";
    QTest::newRow("polish") << "0415" << "English";
    QTest::newRow("lower-case hex is not the table's") << "0c04" << "English";
    QTest::newRow("empty") << "" << "English";
    QTest::newRow("en-US") << "0409" << "English";
    QTest::newRow("en-029") << "2409" << "English";
    QTest::newRow("fr neutral") << "000C" << "French";
    QTest::newRow("fr-MC") << "180C" << "French";
    QTest::newRow("de-LI") << "1407" << "German";
    QTest::newRow("ja") << "0011" << "Japanese";
    QTest::newRow("ja-JP") << "0411" << "Japanese";
    QTest::newRow("es-ES") << "0C0A" << "Spanish";
    QTest::newRow("es-PR") << "500A" << "Spanish";
    QTest::newRow("es traditional sort, not listed") << "040A" << "English";
    QTest::newRow("es-US, not listed") << "540A" << "English";
    QTest::newRow("it-CH") << "0810" << "Italian";
    QTest::newRow("ar-BH") << "3C01" << "Arabic";
    QTest::newRow("ar-SA") << "0401" << "Arabic";
    QTest::newRow("pt-PT") << "0816" << "Portuguese";
    QTest::newRow("ru") << "0019" << "Russian";
    QTest::newRow("ru-MD, not listed") << "0819" << "English";
    QTest::newRow("ko-KR") << "0412" << "Korean";
}

void LocaleTest::languageNameByIdentifier()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(languageNameForId(id), name);
}

void LocaleTest::everyNamedIdentifierIsInTheTable()
{
    // The table as written in the language table: 12 names, 86 identifiers.
    const QStringList ids = languageTableIds();
    QCOMPARE(ids.size(), 13 + 7 + 6 + 2 + 19 + 3 + 5 + 2 + 16 + 3 + 2 + 2);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    for (const QString &id : ids) {
        QVERIFY2(languageNameForId(id) != QLatin1String("English") || id.endsWith(QLatin1String("09")),
                 qPrintable(id));
    }
}

void LocaleTest::localeNames_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("zh_CN") << "zh_CN.UTF-8" << "0804" << "ChineseSimplified";
    QTest::newRow("zh_HK") << "zh_HK" << "0C04" << "ChineseSimplified";
    QTest::newRow("zh_MO") << "zh_MO" << "1404" << "ChineseSimplified";
    QTest::newRow("zh_SG") << "zh_SG.GB2312" << "1004" << "ChineseSimplified";
    QTest::newRow("zh_Hans") << "zh_Hans" << "0004" << "ChineseSimplified";
    QTest::newRow("zh-Hans-CN") << "zh-Hans-CN" << "0804" << "ChineseSimplified";
    QTest::newRow("zh_TW") << "zh_TW.UTF-8" << "0404" << "ChineseTraditional";
    QTest::newRow("zh_Hant") << "zh_Hant" << "7C04" << "ChineseTraditional";
    QTest::newRow("zh_Hant_HK") << "zh_Hant_HK" << "0C04" << "ChineseSimplified";
    QTest::newRow("zh alone") << "zh" << "0804" << "ChineseSimplified";
    QTest::newRow("nl_NL") << "nl_NL.UTF-8" << "0413" << "English";
    QTest::newRow("nl_BE") << "nl_BE@euro" << "0813" << "English";
    QTest::newRow("el_GR") << "el_GR.UTF-8" << "0408" << "English";
    QTest::newRow("de_AT") << "de_AT@euro" << "0C07" << "German";
    QTest::newRow("fr_CA") << "fr_CA" << "0C0C" << "French";
    QTest::newRow("fr unknown country") << "fr_XX" << "040C" << "French";
    QTest::newRow("es_AR") << "es_AR.UTF-8" << "2C0A" << "Spanish";
    QTest::newRow("pt-BR") << "pt-BR" << "0416" << "Portuguese";
    QTest::newRow("ar_EG") << "ar_EG" << "0C01" << "Arabic";
    QTest::newRow("ja_JP") << "ja_JP.eucJP" << "0411" << "Japanese";
    QTest::newRow("ko_KR") << "ko_KR" << "0412" << "Korean";
    QTest::newRow("C") << "C" << "0409" << "English";
    QTest::newRow("POSIX") << "POSIX" << "0409" << "English";
}

void LocaleTest::localeNames()
{
    QFETCH(QString, locale);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(languageIdForLocaleName(locale), id);
    QCOMPARE(languageNameForId(languageIdForLocaleName(locale)), name);
}

void LocaleTest::everyCountryIdentifierComesFromALocale()
{
    // Every identifier of the language table that names a country is what
    // some POSIX locale gives; the language-only ones are not reached by a
    // locale (the system locale always has a country), except Chinese by
    // script.
    QSet<QString> reached;
    for (const QString &locale : localeTableNames())
        reached.insert(languageIdForLocaleName(locale));
    reached.insert(languageIdForLocaleName(QStringLiteral("zh_Hans")));
    reached.insert(languageIdForLocaleName(QStringLiteral("zh_Hant")));
    const QSet<QString> languageOnly = {"000C", "0007", "0011", "0010", "0016", "0019", "0012"};
    for (const QString &id : languageTableIds()) {
        if (!languageOnly.contains(id))
            QVERIFY2(reached.contains(id), qPrintable(id));
    }
}

QTEST_APPLESS_MAIN(LocaleTest)
#include "tst_locale.moc"
