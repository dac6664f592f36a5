#include "PronunciationRules.h"

#include "internal/PatternScanner.h"
#include "internal/RegexMatcher.h"

#include <QRegularExpression>

#include <ctime>

namespace {

constexpr QLatin1StringView LimitItem("(*LIMIT_");

bool isWordChar(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_';
}

// Scripts written without spaces between words: there a word ends wherever
// the text says, so whole-word rules match inside a run of such letters.
bool isUnspaced(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_Tibetan:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}

char32_t codePointAt(QStringView t, qsizetype i)
{
    if (t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(t.at(i), t.at(i + 1));
    return t.at(i).unicode();
}

char32_t codePointBefore(QStringView t, qsizetype i)
{
    if (t.at(i - 1).isLowSurrogate() && i >= 2 && t.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(t.at(i - 2), t.at(i - 1));
    return t.at(i - 1).unicode();
}

// Whether a match's edge character and the character beside it outside
// the match may meet at a whole-word match's edge.
bool wordEdge(char32_t inside, char32_t outside)
{
    return !isWordChar(inside) || !isWordChar(outside) || isUnspaced(inside) || isUnspaced(outside);
}

bool wholeWordAt(QStringView t, qsizetype start, qsizetype end)
{
    if (start == end)
        return true;
    if (start > 0 && !wordEdge(codePointAt(t, start), codePointBefore(t, start)))
        return false;
    if (end < t.size() && !wordEdge(codePointBefore(t, end), codePointAt(t, end)))
        return false;
    return true;
}

// The next place to look after a failed or empty match at `at`, never
// inside a surrogate pair.
qsizetype after(QStringView t, qsizetype at)
{
    if (at < t.size() && t.at(at).isHighSurrogate() && at + 1 < t.size() && t.at(at + 1).isLowSurrogate())
        return at + 2;
    return at + 1;
}

// Regular expressions see a text a line at a time, and a line longer than
// this in pieces cut at white space: a match never runs longer than one
// window's start positions, each held to the step limit.
constexpr qsizetype MaxWindow = 2000;

// The end of the window that starts at `start`: the next line feed, or
// for a long line the last space before the limit (else the limit, never
// inside a surrogate pair).
qsizetype windowEnd(QStringView t, qsizetype start)
{
    const qsizetype limit = std::min(t.size(), start + MaxWindow);
    const qsizetype feed = t.mid(start, limit - start).indexOf(u'\n');
    if (feed >= 0)
        return start + feed;
    if (limit == t.size())
        return limit;
    const qsizetype space = t.mid(start, limit - start).lastIndexOf(u' ');
    if (space > 0)
        return start + space;
    return t.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

// Lone surrogates become U+FFFD, so that the matcher may skip its own
// check of every subject (which costs a pass over the whole text per call).
void mendSurrogates(QString &t)
{
    const qsizetype n = t.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(t.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if ((d[i] & 0xF800) != 0xD800)
            continue;
        if (QChar::isHighSurrogate(d[i]) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            ++i;
            continue;
        }
        t[i] = QChar(QChar::ReplacementCharacter);
        d = reinterpret_cast<const char16_t *>(t.constData());
    }
}

QRegularExpression::PatternOptions regexOptions(const PronunciationRule &rule)
{
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (!rule.matchCase)
        o |= QRegularExpression::CaseInsensitiveOption;
    return o;
}

// The longest run of plain characters that every match of a regular
// expression contains (outside groups and classes, not made optional by a
// quantifier, with no alternation at the top); empty when none is plain to
// see. It lets the scanner pass over texts where the expression cannot
// match.
QString requiredLiteral(const QString &pattern)
{
    // Quoting and extended mode make plain characters mean something else.
    if (pattern.contains(QLatin1String("\\Q")) || pattern.contains(QLatin1String("(*"))
        || QRegularExpression(QStringLiteral("\\(\\?[a-zA-Z^-]*x")).match(pattern).hasMatch())
        return {};
    QString best;
    QString run;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        if (c == u'|')
            return {};
        QString atom;
        qsizetype next = i + 1;
        if (c == u'(') {
            // Skip the group, minding escapes and classes; an alternation
            // inside it stays inside it.
            int depth = 0;
            bool inClass = false;
            for (next = i; next < n; ++next) {
                const QChar g = pattern.at(next);
                if (g == u'\\') {
                    ++next;
                } else if (inClass) {
                    inClass = g != u']';
                } else if (g == u'[') {
                    inClass = true;
                    if (next + 1 < n && pattern.at(next + 1) == u']')
                        ++next;
                } else if (g == u'(') {
                    ++depth;
                } else if (g == u')' && --depth == 0) {
                    break;
                }
            }
            endRun();
            i = next + 1;
            continue;
        }
        if (c == u'[') {
            next = i + 1;
            if (next < n && pattern.at(next) == u'^')
                ++next;
            if (next < n && pattern.at(next) == u']')
                ++next;
            while (next < n && pattern.at(next) != u']')
                next += pattern.at(next) == u'\\' ? 2 : 1;
            endRun();
            i = next + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 >= n || pattern.at(i + 1).isLetterOrNumber()) {
                endRun();   // a class, an anchor, a reference
                i += 2;
                continue;
            }
            atom = pattern.at(i + 1);
            next = i + 2;
        } else if (QStringLiteral(".^$)*+?{").contains(c)) {
            endRun();
            i = next;
            continue;
        } else {
            atom = c;
        }
        if (next < n && QStringLiteral("*?{+").contains(pattern.at(next))) {
            // Optional or repeated: a "+" keeps one, and the run ends.
            if (pattern.at(next) == u'+')
                run += atom;
            endRun();
            i = next + 1;
            continue;
        }
        run += atom;
        i = next;
    }
    endRun();
    return best;
}

qint64 nanoseconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

const MatchClocks systemClocks;

} // namespace

qint64 MatchClocks::monotonicNs() const
{
    return nanoseconds(CLOCK_MONOTONIC);
}

qint64 MatchClocks::threadCpuNs() const
{
    return nanoseconds(CLOCK_THREAD_CPUTIME_ID);
}

// A rule's time in one text: monotonic time until that passes the budget,
// then processor time (see the class comment).
struct PronunciationRules::Spent {
    qint64 monotonic = 0;
    qint64 cpu = 0;
    bool precise = false;
};

struct PronunciationRules::Compiled {
    int index = 0;     // place in the list the object was made from
    int slot = 0;      // place among the compiled rules
    PronunciationRule rule;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    RegexMatcher re;
    // The replacement in parts: text, or a group number (>= 0).
    struct Part {
        QString text;
        int group = -1;
    };
    std::vector<Part> parts;
    mutable std::atomic<bool> givenUp{false};
};

PronunciationRules::PronunciationRules() : m_scanner(std::make_unique<PatternScanner>()), m_clocks(&systemClocks) {}

PronunciationRules::PronunciationRules(const PronunciationRuleList &rules, ProblemReport report, Limits limits)
    : m_scanner(std::make_unique<PatternScanner>()), m_report(std::move(report)), m_limits(limits),
      m_clocks(limits.clocks ? limits.clocks : &systemClocks)
{
    for (int i = 0; i < rules.size(); ++i) {
        const PronunciationRule &r = rules.at(i);
        if (!r.enabled || !problem(r).isEmpty())
            continue;
        auto c = std::make_unique<Compiled>();
        c->index = i;
        c->slot = int(m_rules.size());
        c->rule = r;
        mendSurrogates(c->rule.replacement);
        c->cs = r.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (r.regex) {
            c->re = RegexMatcher(QStringLiteral("(*LIMIT_MATCH=%1)").arg(m_limits.matchSteps) + r.pattern,
                                 !r.matchCase);
            for (qsizetype k = 0; k < c->rule.replacement.size(); ++k) {
                const QChar ch = c->rule.replacement.at(k);
                if (ch == u'\\' && k + 1 < c->rule.replacement.size()) {
                    const QChar n = c->rule.replacement.at(k + 1);
                    if (n.isDigit() && n.digitValue() >= 0 && n.digitValue() <= 9 && n.unicode() < 128) {
                        c->parts.push_back({{}, n.digitValue()});
                        ++k;
                        continue;
                    }
                    if (n == u'\\') {
                        ++k;
                    }
                }
                if (c->parts.empty() || c->parts.back().group >= 0)
                    c->parts.push_back({});
                c->parts.back().text += c->rule.replacement.at(k);
            }
        }
        m_rules.push_back(std::move(c));
    }
    m_alwaysTry.assign((m_rules.size() + 63) / 64, 0);
    for (const auto &c : m_rules) {
        QString key = c->rule.regex ? requiredLiteral(c->rule.pattern) : c->rule.pattern;
        // Case folding by code point can pair surrogates the scanner keeps
        // apart: such rules are always tried.
        bool scannable = !key.isEmpty();
        for (QChar ch : key)
            if (ch.isSurrogate())
                scannable = false;
        if (scannable)
            m_scanner->add(key, c->slot);
        else
            m_alwaysTry[size_t(c->slot) / 64] |= uint64_t(1) << (c->slot % 64);
    }
    m_scanner->build(int(m_rules.size()));
}

PronunciationRules::~PronunciationRules() = default;

QString PronunciationRules::problem(const PronunciationRule &rule)
{
    if (rule.pattern.isEmpty())
        return QStringLiteral("The pattern is empty.");
    if (!rule.regex)
        return {};
    if (rule.pattern.contains(LimitItem))
        return QStringLiteral("The pattern may not set its own limits (*LIMIT_...).");
    const QRegularExpression re(rule.pattern, regexOptions(rule));
    if (!re.isValid())
        return QStringLiteral("The regular expression is not valid: %1 (at character %2).")
            .arg(re.errorString())
            .arg(re.patternErrorOffset() + 1);
    return {};
}

bool PronunciationRules::givenUp(int index) const
{
    for (const auto &c : m_rules)
        if (c->index == index)
            return c->givenUp.load();
    return false;
}

void PronunciationRules::giveUp(const Compiled &rule, const QString &why) const
{
    if (rule.givenUp.exchange(true))
        return;
    if (m_report)
        m_report(rule.index, QStringLiteral("The pronunciation rule \"%1\" %2 It is skipped from now on.")
                                 .arg(rule.rule.pattern, why));
}

bool PronunciationRules::applyOne(const Compiled &r, QString &text, QList<PositionMap::Edit> &edits, Spent &spent,
                                  qint64 budget) const
{
    const qsizetype n = text.size();
    const MatchClocks &clocks = *m_clocks;
    // A long text is matched in many short calls, each maybe too short to
    // look at the clock: the time they added up to is looked at here.
    if (!spent.precise && spent.monotonic > budget)
        spent.precise = true;
    if (spent.precise && spent.cpu > budget) {
        giveUp(r, QStringLiteral("takes too long to match."));
        return false;
    }
    qint64 started = spent.precise ? clocks.threadCpuNs() : clocks.monotonicNs();
    auto overTime = [&] {
        if (!spent.precise) {
            const qint64 now = clocks.monotonicNs();
            if (spent.monotonic + (now - started) <= budget)
                return false;
            // Some of that may have been spent waiting for a core: count
            // the processor time from here on instead.
            spent.monotonic += now - started;
            spent.precise = true;
            started = clocks.threadCpuNs();
            return false;
        }
        if (spent.cpu + (clocks.threadCpuNs() - started) <= budget)
            return false;
        giveUp(r, QStringLiteral("takes too long to match."));
        return true;
    };
    struct Account {
        Spent &spent;
        const MatchClocks &clocks;
        const qint64 &started;
        ~Account()
        {
            if (spent.precise)
                spent.cpu += clocks.threadCpuNs() - started;
            else
                spent.monotonic += clocks.monotonicNs() - started;
        }
    } account{spent, clocks, started};

    QString out;
    qsizetype copied = 0;   // text[0, copied) is in out or replaced
    auto replace = [&](qsizetype start, qsizetype end, const QString &with) {
        if (out.isEmpty() && copied == 0)
            out.reserve(n + 16);
        out.append(QStringView(text).mid(copied, start - copied));
        edits.append({start, end, out.size(), with.size()});
        out.append(with);
        copied = end;
    };

    if (!r.rule.regex) {
        const qsizetype len = r.rule.pattern.size();
        qsizetype from = 0;
        unsigned tries = 0;
        for (;;) {
            const qsizetype s = text.indexOf(r.rule.pattern, from, r.cs);
            if (s < 0)
                break;
            if ((++tries & 63) == 0 && overTime())
                return false;
            if (r.rule.wholeWord && !wholeWordAt(text, s, s + len)) {
                from = after(text, s);
                continue;
            }
            replace(s, s + len, r.rule.replacement);
            from = s + len;
        }
    } else {
        // One window at a time: matching cost grows with the subject's
        // length (PCRE2 checks all of it on every call), so a book is
        // matched as its lines.
        for (qsizetype winStart = 0; winStart < n;) {
            const qsizetype winEnd = windowEnd(text, winStart);
            const QStringView window = QStringView(text).mid(winStart, winEnd - winStart);
            qsizetype from = r.re.mayMatchIn(window) ? 0 : window.size() + 1;
            RegexMatcher::Groups groups;
            while (from <= window.size()) {
                const RegexMatcher::Result found = r.re.match(window, from, groups);
                if (found == RegexMatcher::Result::Failed) {
                    // The step limit was reached.
                    giveUp(r, QStringLiteral("needs too many steps to match."));
                    return false;
                }
                if (overTime())
                    return false;
                if (found == RegexMatcher::Result::NoMatch)
                    break;
                const qsizetype s = winStart + groups[0];
                const qsizetype e = winStart + groups[1];
                if (r.rule.wholeWord && !wholeWordAt(text, s, e)) {
                    from = after(text, s) - winStart;
                    continue;
                }
                QString with;
                for (const auto &p : r.parts) {
                    if (p.group < 0)
                        with += p.text;
                    else if (groups[2 * size_t(p.group)] >= 0)
                        with += window.mid(groups[2 * size_t(p.group)],
                                           groups[2 * size_t(p.group) + 1] - groups[2 * size_t(p.group)]);
                }
                replace(s, e, with);
                from = (s == e ? after(text, e) : e) - winStart;
            }
            winStart = winEnd < n && text.at(winEnd) == u'\n' ? winEnd + 1 : winEnd;
        }
    }
    if (edits.isEmpty())
        return false;
    out.append(QStringView(text).mid(copied));
    text = std::move(out);
    return true;
}

QString PronunciationRules::runWindow(QStringView window, const QString &voiceName, PositionMap *map,
                                      std::vector<Spent> &spent, qint64 budget) const
{
    QString text = window.toString();
    mendSurrogates(text);
    std::vector<uint64_t> candidates = m_alwaysTry;
    m_scanner->scan(text, candidates);
    const qsizetype reach = std::max<qsizetype>(m_scanner->longest() - 1, 0);
    for (const auto &r : m_rules) {
        if (!(candidates[size_t(r->slot) / 64] >> (r->slot % 64) & 1))
            continue;
        if (r->givenUp.load() || (!r->rule.voice.isEmpty() && r->rule.voice != voiceName))
            continue;
        QList<PositionMap::Edit> edits;
        if (!applyOne(*r, text, edits, spent[size_t(r->slot)], budget))
            continue;
        if (map)
            map->compose(edits);
        // Later rules may find their patterns in what was put in.
        for (const auto &e : edits) {
            const qsizetype from = std::max<qsizetype>(e.at - reach, 0);
            const qsizetype to = std::min(text.size(), e.at + e.length + reach);
            m_scanner->scan(QStringView(text).mid(from, to - from), candidates);
        }
    }
    return text;
}

QString PronunciationRules::run(QStringView text, const QString &voiceName, PositionMap *map) const
{
    if (m_rules.empty() || text.isEmpty())
        return text.toString();
    const qint64 budget = m_limits.baseBudgetNs + m_limits.perCharBudgetNs * text.size();
    std::vector<Spent> spent(m_rules.size());
    if (text.size() <= MaxWindow)
        return runWindow(text, voiceName, map, spent, budget);
    // A long text goes window by window (lines, long lines cut at spaces),
    // each through every rule: the work stays near the cache and no rule
    // copies the whole text.
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = windowEnd(text, start);
        if (end < text.size() && (text.at(end) == u'\n' || text.at(end) == u' '))
            ++end;
        PositionMap part;
        const QString rewritten = runWindow(text.mid(start, end - start), voiceName, map ? &part : nullptr, spent, budget);
        if (map)
            map->append(part, out.size(), start);
        out += rewritten;
        start = end;
    }
    return out;
}

RewrittenText PronunciationRules::rewrite(QStringView text, const QString &voiceName) const
{
    RewrittenText result;
    result.text = run(text, voiceName, &result.map);
    return result;
}

QString PronunciationRules::apply(QStringView text, const QString &voiceName) const
{
    return run(text, voiceName, nullptr);
}
