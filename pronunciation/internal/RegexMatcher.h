#pragma once
// Internal to the pronunciation library: a compiled regular expression
// matched through PCRE2 directly, the engine under QRegularExpression,
// compiled the same way (UTF-16, Unicode properties, optionally caseless),
// so that it matches exactly what QRegularExpression matches. It exists
// for speed: QRegularExpression allocates a match context, match data and
// a result object on every call, which costs far more than matching one
// sentence; this keeps one set per thread.

#include <QString>
#include <QStringView>

#include <QtGlobal>

#include <array>

struct pcre2_real_code_16;

class RegexMatcher {
public:
    enum class Result { Match, NoMatch, Failed };
    // Start and end of groups 0..9 in the subject; -1 for a group that
    // took no part.
    using Groups = std::array<qsizetype, 20>;

    RegexMatcher() = default;
    RegexMatcher(const QString &pattern, bool caseInsensitive);
    ~RegexMatcher();
    RegexMatcher(const RegexMatcher &) = delete;
    RegexMatcher &operator=(const RegexMatcher &) = delete;
    RegexMatcher(RegexMatcher &&other) noexcept;
    RegexMatcher &operator=(RegexMatcher &&other) noexcept;

    bool isValid() const { return m_code != nullptr; }

    // False when no match can start anywhere in the text: a quick look at
    // its characters, far cheaper than matching. Below U+0080 the
    // characters a match may start with are the same with and without
    // Unicode properties, and PCRE2 knows them for the latter; any other
    // character may start a match.
    bool mayMatchIn(QStringView text) const
    {
        if (!m_hasStarts)
            return true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 128 || (m_starts[u / 64] >> (u % 64) & 1))
                return true;
        }
        return false;
    }

    // The first match at or after `from`. The subject must be valid UTF-16
    // (it is not checked). Failed: the pattern's step limit was reached or
    // the matcher ran out of memory.
    Result match(QStringView subject, qsizetype from, Groups &groups) const;

private:
    pcre2_real_code_16 *m_code = nullptr;
    bool m_hasStarts = false;
    quint64 m_starts[2] = {0, 0}; // characters below U+0080 a match may start with
};
