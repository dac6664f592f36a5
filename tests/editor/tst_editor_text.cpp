#include <editor/DateTimeText.h>
#include <editor/TextSearch.h>

#include <QDateTime>
#include <QLocale>
#include <QtTest>

class EditorTextTest : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void searchOnAfterAnEdit();
    void pairsStayWhole();
    void timeZoneLeftOut_data();
    void timeZoneLeftOut();
    void dateTime_data();
    void dateTime();
};

void EditorTextTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("found");
    const auto row = [](const char *name, const char *text, int start, int length, const char *what, bool matchCase,
                        bool wholeWord, int found) {
        QTest::newRow(name) << QString::fromUtf8(text) << start << length << QString::fromUtf8(what) << matchCase
                            << wholeWord << found;
    };
    row("any case finds capitalised", "One Cat here", 0, 12, "cat", false, false, 4);
    row("match case skips capitalised", "One Cat here, cat", 0, 17, "cat", true, false, 14);
    row("match case finds none", "One Cat", 0, 7, "cat", true, false, -1);
    row("non-Latin case folding", "ΑΒΓ αβγ", 0, 7, "αβγ", false, false, 0);
    row("whole word skips word start", "catalog cat", 0, 11, "cat", false, true, 8);
    row("whole word skips word end", "bobcat", 0, 6, "cat", false, true, -1);
    row("whole word skips inside word", "concatenate", 0, 11, "cat", false, true, -1);
    row("whole word at punctuation", "(cat), cat", 0, 10, "cat", false, true, 1);
    row("underscore joins words", "my_cat cat", 0, 10, "cat", false, true, 7);
    row("digits join words", "cat9 cat", 0, 8, "cat", false, true, 5);
    row("combining mark continues a word", "cate\u0301 cate", 0, 10, "cate", false, true, 6);
    row("Han characters stand alone", "我们中文好", 0, 5, "中文", false, true, 2);
    row("Greek letters make one word", "Αλφαβήτα άλφα", 0, 13, "άλφα", false, true, 9);
    row("search starts at start", "cat cat", 1, 6, "cat", false, false, 4);
    row("match must end inside the range", "xx cat", 0, 5, "cat", false, false, -1);
    row("length past the end is clipped", "xx cat", 2, 100, "cat", false, false, 3);
    row("character before the range counts", "acat cat", 1, 7, "cat", false, true, 5);
    row("start at the end finds nothing", "cat", 3, 0, "cat", false, false, -1);
    row("empty find text finds nothing", "cat", 0, 3, "", false, false, -1);
    // U+20000 U+20001 are two UTF-16 units each.
    row("supplementary characters", "a\U00020000\U00020001b \U00020001b", 0, 11, "\U00020001b", true, false, 3);
    row("supplementary case folding", "\U00010400x", 0, 3, "\U00010428X", false, false, 0);
}

void EditorTextTest::search()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, found);
    QCOMPARE(findText(text, start, length, what, {matchCase, wholeWord}), qsizetype(found));
}

void EditorTextTest::searchOnAfterAnEdit()
{
    // The copy reads "x-x-"; the document now begins with "yy", so the second
    // "x-" follows a letter and is not a whole word there.
    const QString copy = QStringLiteral("x-x-");
    QCOMPARE(findTextAfter(QStringLiteral("yy"), copy, 2, 2, u"x-", {false, true}), qsizetype(-1));
    QCOMPARE(findTextAfter(QStringLiteral("y "), copy, 2, 2, u"x-", {false, true}), qsizetype(2));
    QCOMPARE(findTextAfter(QString(), copy, 2, 2, u"x-", {false, true}), qsizetype(2));
    QCOMPARE(findTextAfter(QStringLiteral("yy"), copy, 2, 2, u"x-", {false, false}), qsizetype(2));
}

void EditorTextTest::pairsStayWhole()
{
    // U+20000 is D840 DC00; lone halves never match half of a pair.
    const QString text = QStringLiteral("x\U00020000y");
    QCOMPARE(findText(text, 0, text.size(), QString(QChar(0xDC00)), {true, false}), qsizetype(-1));
    QCOMPARE(findText(text, 0, text.size(), QString(QChar(0xD840)), {true, false}), qsizetype(-1));
    QCOMPARE(findText(text, 0, text.size(), QStringLiteral("\U00020000"), {true, true}), qsizetype(1));
    const QString lone = QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y");
    QCOMPARE(findText(lone, 0, lone.size(), QString(QChar(0xDC00)), {true, false}), qsizetype(1));
}

void EditorTextTest::timeZoneLeftOut_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zone last") << "h:mm:ss AP t" << "h:mm:ss AP";
    QTest::newRow("zone first") << "t HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("zone between") << "HH:mm t 'Uhr'" << "HH:mm 'Uhr'";
    QTest::newRow("quoted t kept") << "HH 'at' mm t" << "HH 'at' mm";
    QTest::newRow("no zone") << "HH:mm:ss" << "HH:mm:ss";
}

void EditorTextTest::timeZoneLeftOut()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(withoutTimeZone(format), expected);
}

void EditorTextTest::dateTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    const QDate day(2024, 3, 9);
    QTest::newRow("en_US afternoon") << "en_US" << QDateTime(day, QTime(13, 5, 7)) << "3/9/24 1:05:07 PM";
    QTest::newRow("de_DE afternoon") << "de_DE" << QDateTime(day, QTime(13, 5, 7)) << "09.03.24 13:05:07";
    QTest::newRow("one second past midnight") << "de_DE" << QDateTime(day, QTime(0, 0, 1)) << "09.03.24 00:00:01";
    QTest::newRow("exactly midnight") << "de_DE" << QDateTime(day, QTime(0, 0)) << "09.03.24";
    QTest::newRow("zh_CN") << "zh_CN" << QDateTime(day, QTime(8, 0, 0)) << "2024/3/9 08:00:00";
}

void EditorTextTest::dateTime()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(dateTimeText(when, QLocale(locale)), expected);
}

QTEST_APPLESS_MAIN(EditorTextTest)
#include "tst_editor_text.moc"
