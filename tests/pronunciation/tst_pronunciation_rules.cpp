#include <pronunciation/PronunciationRules.h>

#include <QRandomGenerator>
#include <QTest>

#include <thread>

namespace {

PronunciationRule literal(const QString &pattern, const QString &replacement)
{
    PronunciationRule r;
    r.pattern = pattern;
    r.replacement = replacement;
    return r;
}

PronunciationRule regex(const QString &pattern, const QString &replacement)
{
    PronunciationRule r = literal(pattern, replacement);
    r.regex = true;
    return r;
}

template <typename F>
PronunciationRule with(PronunciationRule r, F change)
{
    change(r);
    return r;
}

// Clocks that move by fixed steps on every reading: a thread that waits
// for a core sees its monotonic clock run far ahead of its processor time.
class SteppingClocks : public MatchClocks {
public:
    SteppingClocks(qint64 monotonicStep, qint64 cpuStep) : m_monotonicStep(monotonicStep), m_cpuStep(cpuStep) {}
    qint64 monotonicNs() const override { return m_monotonic += m_monotonicStep; }
    qint64 threadCpuNs() const override { return m_cpu += m_cpuStep; }
    int cpuReadings() const { return int(m_cpu / m_cpuStep); }

private:
    qint64 m_monotonicStep, m_cpuStep;
    mutable qint64 m_monotonic = 0, m_cpu = 0;
};

} // namespace

class PronunciationRulesTest : public QObject {
    Q_OBJECT
private slots:
    void semantics_data()
    {
        QTest::addColumn<PronunciationRuleList>("rules");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const QString gb = QStringLiteral("English (Great Britain)");
        const auto st = literal("St.", "Street");
        QTest::newRow("word at punctuation") << PronunciationRuleList{st} << gb << "Main St., then st. End"
                                             << "Main Street, then Street End";
        QTest::newRow("not inside a word") << PronunciationRuleList{st} << gb << "Best. guess" << "Best. guess";
        const auto nasa = literal("NASA", "nasa");
        QTest::newRow("brackets and case") << PronunciationRuleList{nasa} << gb << "(NASA), NaSa; NASAs"
                                           << "(nasa), nasa; NASAs";
        QTest::newRow("cyrillic words") << PronunciationRuleList{literal("ООН", "о-о-н")} << gb
                                        << "в ООН. ООНовский" << "в о-о-н. ООНовский";
        QTest::newRow("greek, ignoring case") << PronunciationRuleList{literal("κύριος", "κ.")} << gb
                                              << "Ο ΚΎΡΙΟΣ και ο κύριος" << "Ο κ. και ο κ.";
        QTest::newRow("unspaced scripts match inside runs")
            << PronunciationRuleList{literal("北京", "Beijing")} << gb << "我在北京住" << "我在Beijing住";
        QTest::newRow("combining mark belongs to the word")
            << PronunciationRuleList{literal("cafe", "coffee")} << gb << "cafe\u0301 cafe" << "cafe\u0301 coffee";
        QTest::newRow("outside the basic plane")
            << PronunciationRuleList{literal("\U0001D538", "double A")} << gb << "x \U0001D538 y" << "x double A y";
        QTest::newRow("whole word off") << PronunciationRuleList{with(literal("cat", "dog"), [](auto &r) {
            r.wholeWord = false;
        })} << gb << "concatenate Cat" << "condogenate dog";
        QTest::newRow("match case") << PronunciationRuleList{with(literal("US", "United States"), [](auto &r) {
            r.matchCase = true;
        })} << gb << "us and US" << "us and United States";
        QTest::newRow("empty replacement") << PronunciationRuleList{literal("um", "")} << gb << "so um, yes"
                                           << "so , yes";
        QTest::newRow("regex groups") << PronunciationRuleList{regex("(\\d+)\\s*km\\b", "\\1 kilometres")} << gb
                                      << "5km and 10 KM" << "5 kilometres and 10 kilometres";
        QTest::newRow("regex group 0 and backslash")
            << PronunciationRuleList{regex("a+", "<\\0\\\\>")} << gb << "b aaa" << "b <aaa\\>";
        QTest::newRow("regex whole word")
            << PronunciationRuleList{regex("colou?r", "hue")} << gb << "colors colour color." << "colors hue hue.";
        QTest::newRow("regex empty match") << PronunciationRuleList{with(regex("^", "Note: "), [](auto &r) {
            r.wholeWord = false;
        })} << gb << "hello" << "Note: hello";
        // The scanner passes over texts without a regular expression's plain
        // characters; these must still match where they may.
        QTest::newRow("regex: literal after a group") << PronunciationRuleList{regex("(\\d+)\\s*km\\b", "\\1 k")}
                                                      << gb << "5 KM" << "5 k";
        QTest::newRow("regex: alternation") << PronunciationRuleList{regex("ab|cd", "x")} << gb << "cd" << "x";
        QTest::newRow("regex: optional letters") << PronunciationRuleList{regex("ab?c*d", "x")} << gb << "ad" << "x";
        QTest::newRow("regex: quoted") << PronunciationRuleList{regex("\\Qa\\E*b", "x")} << gb << "b" << "x";
        QTest::newRow("regex: extended mode") << PronunciationRuleList{regex("(?x) a b", "x")} << gb << "ab" << "x";
        QTest::newRow("regex: class with bracket") << PronunciationRuleList{regex("[]a]bc", "x")} << gb << "]bc" << "x";
        QTest::newRow("order: later rules see earlier output")
            << PronunciationRuleList{literal("Dr.", "Doctor"), literal("Doctor", "Doc")} << gb << "Dr. Who"
            << "Doc Who";
        QTest::newRow("order reversed") << PronunciationRuleList{literal("Doctor", "Doc"), literal("Dr.", "Doctor")}
                                        << gb << "Dr. Who" << "Doctor Who";
        const auto gbOnly = with(literal("tomato", "tomahto"), [&](auto &r) { r.voice = gb; });
        QTest::newRow("voice scope: that voice") << PronunciationRuleList{gbOnly} << gb << "tomato" << "tomahto";
        QTest::newRow("voice scope: another voice")
            << PronunciationRuleList{gbOnly} << "English (America)" << "tomato" << "tomato";
        QTest::newRow("disabled and broken rules are left out")
            << PronunciationRuleList{with(st, [](auto &r) { r.enabled = false; }), regex("(", "x"), literal("", "x"),
                                     literal("b", "B")}
            << gb << "a St. b" << "a St. B";
        QTest::newRow("no rules") << PronunciationRuleList{} << gb << "St. text" << "St. text";
    }

    void semantics()
    {
        QFETCH(PronunciationRuleList, rules);
        QFETCH(QString, voice);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const PronunciationRules compiled(rules);
        QCOMPARE(compiled.apply(text, voice), expected);
        QCOMPARE(compiled.rewrite(text, voice).text, expected);
    }

    void problems()
    {
        QVERIFY(PronunciationRules::problem(literal("a(", "x")).isEmpty());
        QVERIFY(PronunciationRules::problem(regex("a(", "x")).contains(QStringLiteral("not valid")));
        QVERIFY(!PronunciationRules::problem(literal("", "x")).isEmpty());
        QVERIFY(!PronunciationRules::problem(regex("(*LIMIT_MATCH=999999999)a", "x")).isEmpty());
    }

    void positionMap_data()
    {
        QTest::addColumn<PronunciationRuleList>("rules");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rewritten");
        // pairs of rewritten position, original position
        QTest::addColumn<QList<int>>("pairs");

        QTest::newRow("two replacements")
            << PronunciationRuleList{literal("St.", "Street"), literal("Dr.", "Doctor")} << "Dr. Smith St."
            << "Doctor Smith Street" << QList<int>{0, 0, 3, 0, 6, 3, 7, 4, 13, 10, 16, 10, 19, 13};
        QTest::newRow("rule on a rule's output")
            << PronunciationRuleList{with(literal("a", "bb"), [](auto &r) { r.wholeWord = false; }),
                                     with(literal("b", "ccc"), [](auto &r) { r.wholeWord = false; })}
            << "xay" << "xccccccy" << QList<int>{0, 0, 1, 1, 4, 1, 6, 1, 7, 2, 8, 3};
        QTest::newRow("deletion") << PronunciationRuleList{literal("um", "")} << "so um yes" << "so  yes"
                                  << QList<int>{2, 2, 3, 5, 4, 6, 7, 9};
        QTest::newRow("regex with groups") << PronunciationRuleList{regex("(\\d+)km", "\\1 kilometres")}
                                           << "go 5km now" << "go 5 kilometres now" << QList<int>{3, 3, 14, 3, 15, 6};
    }

    void positionMap()
    {
        QFETCH(PronunciationRuleList, rules);
        QFETCH(QString, text);
        QFETCH(QString, rewritten);
        QFETCH(QList<int>, pairs);
        const RewrittenText r = PronunciationRules(rules).rewrite(text, QString());
        QCOMPARE(r.text, rewritten);
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            QCOMPARE(r.map.toOriginal(pairs[i]), qsizetype(pairs[i + 1]));
    }

    // Whatever the rules do, the map never runs backwards, stays inside the
    // original and ends at its end.
    void positionMapHoldsForManyRules()
    {
        const PronunciationRuleList rules{
            with(literal("ab", "x"), [](auto &r) { r.wholeWord = false; }),
            with(literal("x", "yyy"), [](auto &r) { r.wholeWord = false; }),
            with(literal("c", ""), [](auto &r) { r.wholeWord = false; }),
            with(regex("y+b", "[\\0]"), [](auto &r) { r.wholeWord = false; }),
            with(literal("[", "ca"), [](auto &r) { r.wholeWord = false; }),
        };
        const PronunciationRules compiled(rules);
        QRandomGenerator rng(7);
        for (int round = 0; round < 300; ++round) {
            QString text;
            const int n = rng.bounded(30);
            for (int i = 0; i < n; ++i)
                text += QChar(u"abcxy ["[rng.bounded(7)]);
            const RewrittenText r = compiled.rewrite(text, QString());
            QCOMPARE(r.text, compiled.apply(text, QString()));
            QCOMPARE(r.map.toOriginal(r.text.size()), text.size());
            qsizetype last = 0;
            for (qsizetype p = 0; p <= r.text.size(); ++p) {
                const qsizetype o = r.map.toOriginal(p);
                QVERIFY2(o >= last && o <= text.size(), qPrintable(text + " -> " + r.text));
                last = o;
            }
        }
    }

    // A catastrophic pattern is stopped by the step limit, a slow rule by
    // the time budget; either is reported once and skipped from then on,
    // while the other rules still apply.
    void boundedMatching_data()
    {
        QTest::addColumn<PronunciationRule>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("budgetNs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("step limit") << regex("(a+)+$", "x") << QString(40, u'a') + u'b' << qint64(60'000'000'000)
                                    << "too many steps";
        QTest::newRow("time budget, regex") << regex("a", "b") << QString(2000, u'a') << qint64(0) << "too long";
        QTest::newRow("time budget, literal")
            << with(literal("a", "b"), [](auto &r) { r.wholeWord = false; }) << QString(2000, u'a') << qint64(0)
            << "too long";
    }

    void boundedMatching()
    {
        QFETCH(PronunciationRule, rule);
        QFETCH(QString, text);
        QFETCH(qint64, budgetNs);
        QFETCH(QString, reason);
        QStringList reports;
        QList<int> indexes;
        PronunciationRules::Limits limits;
        limits.baseBudgetNs = budgetNs;
        limits.perCharBudgetNs = 0;
        const PronunciationRules compiled(
            {rule, literal("end", "END")},
            [&](int index, const QString &message) {
                indexes << index;
                reports << message;
            },
            limits);
        const QString input = text + QStringLiteral(" end");
        const QString expected = text + QStringLiteral(" END");
        QCOMPARE(compiled.apply(input, QString()), expected);
        QCOMPARE(compiled.apply(input, QString()), expected);
        QCOMPARE(indexes, QList<int>{0});
        QVERIFY2(reports.first().contains(reason), qPrintable(reports.first()));
        QVERIFY(reports.first().contains(rule.pattern));
        QVERIFY(compiled.givenUp(0));
        QVERIFY(!compiled.givenUp(1));
    }

    // The budget counts the rule's processor time: a rule whose thread is
    // kept off the processor (its monotonic clock leaps a second at every
    // reading) keeps its place, one that really uses the time is given up.
    void budgetCountsProcessorTime_data()
    {
        QTest::addColumn<PronunciationRule>("rule");
        QTest::addColumn<qint64>("cpuStepNs");
        QTest::addColumn<bool>("givenUp");
        const PronunciationRule literalRule = literal("St.", "Street");
        const PronunciationRule regexRule = regex("(\\d+) ?km", "\\1 kilometres");
        QTest::newRow("literal, descheduled") << literalRule << qint64(1000) << false;
        QTest::newRow("regex, descheduled") << regexRule << qint64(1000) << false;
        QTest::newRow("literal, busy") << literalRule << qint64(1'000'000'000) << true;
        QTest::newRow("regex, busy") << regexRule << qint64(1'000'000'000) << true;
    }

    void budgetCountsProcessorTime()
    {
        QFETCH(PronunciationRule, rule);
        QFETCH(qint64, cpuStepNs);
        QFETCH(bool, givenUp);
        const SteppingClocks clocks(1'000'000'000, cpuStepNs);
        PronunciationRules::Limits limits;
        limits.clocks = &clocks;
        QStringList reports;
        const PronunciationRules compiled({rule, literal("end", "END")},
                                          [&](int, const QString &message) { reports << message; }, limits);
        // Many lines: the budget is shared by all of them, and over one
        // sentence as well.
        const QString line = QStringLiteral("St. Mary is 5 km away.\n");
        const QString text = line.repeated(300) + QStringLiteral("end");
        const QString rewritten = compiled.apply(text, QString());
        const QString sentence = compiled.apply(line, QString());
        QCOMPARE(compiled.givenUp(0), givenUp);
        QCOMPARE(reports.size(), givenUp ? 1 : 0);
        QVERIFY(rewritten.endsWith(QStringLiteral("END")));
        if (givenUp) {
            QVERIFY(reports.first().contains(QStringLiteral("too long")));
            QCOMPARE(sentence, line);
        } else {
            const QString expected = rule.regex ? QStringLiteral("St. Mary is 5 kilometres away.\n")
                                                : QStringLiteral("Street Mary is 5 km away.\n");
            QCOMPARE(rewritten, expected.repeated(300) + QStringLiteral("END"));
            QCOMPARE(sentence, expected);
            QVERIFY(clocks.cpuReadings() > 0);   // the processor time was asked
        }
    }

    // Rewriting from several threads at once gives the same text.
    void sharedBetweenThreads()
    {
        const PronunciationRules compiled({literal("St.", "Street"), regex("(\\d+)km", "\\1 kilometres")});
        const QString text = QStringLiteral("St. 5km ").repeated(2000);
        const QString expected = QStringLiteral("Street 5 kilometres ").repeated(2000);
        std::vector<QString> results(4);
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] { results[i] = compiled.apply(text, QString()); });
        for (auto &t : threads)
            t.join();
        for (const QString &r : results)
            QCOMPARE(r, expected);
    }
};

QTEST_APPLESS_MAIN(PronunciationRulesTest)
#include "tst_pronunciation_rules.moc"
