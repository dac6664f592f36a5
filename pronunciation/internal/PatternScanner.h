#pragma once
// Internal to the pronunciation library: finds, in one pass over a text,
// which of many literal patterns may occur in it (Aho-Corasick over case-
// folded UTF-16). It only narrows down the rules worth trying: a rule it
// names is then matched for real, so a false alarm costs time, never a
// wrong result.

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

class PatternScanner {
public:
    // Adds a pattern for the rule with this index (indexes below ruleCount).
    void add(QStringView pattern, int rule);
    // Builds the automaton; call once, after the last add.
    void build(int ruleCount);

    // Sets the bit of every rule whose pattern occurs in the text.
    void scan(QStringView text, std::vector<uint64_t> &found) const;

    // The longest pattern added.
    qsizetype longest() const { return m_longest; }

    static char16_t fold(char16_t c);

private:
    struct State {
        std::vector<std::pair<char16_t, int>> next;   // sorted by character
        int fail = 0;
        int outputs = -1;   // index into m_outputs, -1: none
    };
    int step(int state, char16_t c) const;
    int child(const State &s, char16_t c) const;
    void buildTable();

    // The automaton as a table, when it is small enough: characters fall
    // into classes (one per character the patterns hold after folding, 0
    // for every other), a state's row has an entry per class, and an entry
    // is the next state's row offset times 2, plus 1 when that state ends
    // a pattern.
    std::vector<uint16_t> m_classOf;   // by character, folding included
    std::vector<uint32_t> m_table;
    uint32_t m_width = 0;              // classes, entries in a row

    std::vector<State> m_states{State{}};
    std::vector<int> m_rootNext = std::vector<int>(65536, -1);
    std::vector<std::vector<int>> m_outputs;
    std::vector<std::vector<int>> m_pending;   // rules ending at each state, before build
    qsizetype m_longest = 0;
};
