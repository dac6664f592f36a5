#pragma once
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "PositionMap.h"
#include "PronunciationRule.h"

class PatternScanner;
class QRegularExpression;

// A rewritten text and the way back to the positions of the original.
struct RewrittenText {
    QString text;
    PositionMap map;
};

// The clocks a rule's time is counted on. The monotonic clock is cheap to
// read and never runs slower than the thread's processor time; the
// thread's processor time is what a rule really costs, but reading it is a
// system call. Tests give their own clocks.
class MatchClocks {
public:
    virtual ~MatchClocks() = default;
    virtual qint64 monotonicNs() const;
    virtual qint64 threadCpuNs() const;
};

// The bounds on matching one rule (see PronunciationRules).
struct PronunciationLimits {
    int matchSteps = 20000;            // PCRE2 match limit per start position
    qint64 baseBudgetNs = 50000000;    // per rule and text: 50 ms ...
    qint64 perCharBudgetNs = 20000;    // ... plus 20 µs per character
    const MatchClocks *clocks = nullptr;   // nullptr: the system's
};

// A list of pronunciation rules, ready to rewrite texts. Rules apply in
// list order, each to the result of the ones before it; disabled rules,
// rules of other voices and rules whose pattern does not compile are left
// out. Rewriting is const and may run on any thread, several at once.
//
// Matching is bounded: a regular expression gets a step limit for each
// start position and sees at most one line (cut at spaces after 2000
// characters) per call, and every rule a time budget for each text (a
// fixed part plus a part per character). A long text is rewritten a line
// at a time, so no pattern matches across a line feed. A rule that runs
// over either is given up for the rest of this object's life, and the
// problem callback hears of it once.
//
// The budget counts the rule's own processor time, so that a thread kept
// waiting for a core on a busy machine does not cost a harmless rule its
// place. A rule's time is counted on the monotonic clock (cheap, never
// less than the processor time) until that says the budget is spent; from
// then on, for the rest of that text, it is counted in the thread's
// processor time and the rule is given up when that alone runs over. A
// rule that really is slow is therefore given up after at most twice its
// budget.
class PronunciationRules {
public:
    // Called, on the thread that was rewriting, when a rule is given up.
    // index is the rule's place in the list given to the constructor.
    using ProblemReport = std::function<void(int index, const QString &message)>;

    using Limits = PronunciationLimits;

    PronunciationRules();
    explicit PronunciationRules(const PronunciationRuleList &rules, ProblemReport report = {},
                                Limits limits = Limits());
    ~PronunciationRules();
    PronunciationRules(const PronunciationRules &) = delete;
    PronunciationRules &operator=(const PronunciationRules &) = delete;

    // Why a rule cannot be used (its pattern is empty or does not compile),
    // or an empty string when it can.
    static QString problem(const PronunciationRule &rule);

    // The text as the named voice should be given it.
    RewrittenText rewrite(QStringView text, const QString &voiceName) const;
    // The same without the position map (a little faster).
    QString apply(QStringView text, const QString &voiceName) const;

    // True when no enabled, usable rule exists for any voice.
    bool isEmpty() const { return m_rules.empty(); }
    // Whether the rule with this list index has been given up.
    bool givenUp(int index) const;

private:
    struct Compiled;
    struct Spent;
    QString run(QStringView text, const QString &voiceName, PositionMap *map) const;
    QString runWindow(QStringView window, const QString &voiceName, PositionMap *map, std::vector<Spent> &spent,
                      qint64 budget) const;
    // One rule over a text; spent counts the rule's time against budget.
    bool applyOne(const Compiled &rule, QString &text, QList<PositionMap::Edit> &edits, Spent &spent,
                  qint64 budget) const;
    void giveUp(const Compiled &rule, const QString &why) const;

    std::vector<std::unique_ptr<Compiled>> m_rules;
    std::unique_ptr<PatternScanner> m_scanner;
    std::vector<uint64_t> m_alwaysTry;   // rules the scanner cannot rule out
    ProblemReport m_report;
    Limits m_limits;
    const MatchClocks *m_clocks;
};
