#include "PatternScanner.h"

#include <QChar>

#include <algorithm>
#include <deque>
#include <vector>

namespace {
const char16_t *foldTable()
{
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(65536);
        for (unsigned i = 0; i < 65536; ++i)
            t[i] = char16_t(QChar::toCaseFolded(char16_t(i)));
        return t;
    }();
    return table.data();
}
} // namespace

char16_t PatternScanner::fold(char16_t c)
{
    return foldTable()[c];
}

int PatternScanner::child(const State &s, char16_t c) const
{
    if (s.next.size() <= 8) {
        for (const auto &[k, to] : s.next)
            if (k == c)
                return to;
        return -1;
    }
    auto it = std::lower_bound(s.next.begin(), s.next.end(), c,
                               [](const std::pair<char16_t, int> &e, char16_t v) { return e.first < v; });
    return (it != s.next.end() && it->first == c) ? it->second : -1;
}

void PatternScanner::add(QStringView pattern, int rule)
{
    if (pattern.isEmpty())
        return;
    int state = 0;
    for (QChar qc : pattern) {
        const char16_t c = fold(qc.unicode());
        int to = state == 0 ? m_rootNext[c] : child(m_states[size_t(state)], c);
        if (to < 0) {
            to = int(m_states.size());
            m_states.push_back(State{});
            auto &next = m_states[size_t(state)].next;
            next.insert(std::lower_bound(next.begin(), next.end(), c,
                                         [](const std::pair<char16_t, int> &e, char16_t v) { return e.first < v; }),
                        {c, to});
            if (state == 0)
                m_rootNext[c] = to;
        }
        state = to;
    }
    if (m_pending.size() < m_states.size())
        m_pending.resize(m_states.size());
    m_pending[size_t(state)].push_back(rule);
    m_longest = std::max(m_longest, pattern.size());
}

void PatternScanner::build(int)
{
    m_pending.resize(m_states.size());
    std::vector<std::vector<int>> outs(m_states.size());
    std::deque<int> queue;
    for (const auto &[c, to] : m_states[0].next) {
        m_states[size_t(to)].fail = 0;
        queue.push_back(to);
    }
    outs[0] = m_pending[0];
    // Breadth first, so that a state's fail target is complete before it.
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        outs[size_t(s)] = m_pending[size_t(s)];
        const auto &inherited = outs[size_t(m_states[size_t(s)].fail)];
        outs[size_t(s)].insert(outs[size_t(s)].end(), inherited.begin(), inherited.end());
        for (const auto &[c, to] : m_states[size_t(s)].next) {
            int f = m_states[size_t(s)].fail;
            int target = -1;
            for (;;) {
                target = f == 0 ? m_rootNext[c] : child(m_states[size_t(f)], c);
                if (target >= 0 || f == 0)
                    break;
                f = m_states[size_t(f)].fail;
            }
            m_states[size_t(to)].fail = target >= 0 ? target : 0;
            queue.push_back(to);
        }
    }
    for (size_t s = 0; s < m_states.size(); ++s) {
        if (outs[s].empty())
            continue;
        std::sort(outs[s].begin(), outs[s].end());
        outs[s].erase(std::unique(outs[s].begin(), outs[s].end()), outs[s].end());
        m_states[s].outputs = int(m_outputs.size());
        m_outputs.push_back(std::move(outs[s]));
    }
    m_pending.clear();
    buildTable();
}

void PatternScanner::buildTable()
{
    // Up to 16 MB of table; a larger rule list steps through the trie.
    constexpr size_t MaxEntries = size_t(4) << 20;
    std::vector<uint16_t> classOfFolded(65536, 0);
    uint32_t classes = 1;
    for (const State &st : m_states)
        for (const auto &[c, to] : st.next)
            if (classOfFolded[c] == 0)
                classOfFolded[c] = uint16_t(classes++);
    if (classes > 65535 || size_t(classes) * m_states.size() > MaxEntries)
        return;
    std::vector<char16_t> sample(classes, 0);   // a folded character of each class
    for (unsigned c = 0; c < 65536; ++c)
        if (classOfFolded[c])
            sample[classOfFolded[c]] = char16_t(c);
    m_width = classes;
    m_table.assign(size_t(classes) * m_states.size(), 0);
    const auto entry = [&](int to) {
        return uint32_t(to) * classes * 2 + (m_states[size_t(to)].outputs >= 0 ? 1 : 0);
    };
    for (uint32_t k = 1; k < classes; ++k)
        for (size_t s = 0; s < m_states.size(); ++s)
            m_table[s * classes + k] = entry(step(int(s), sample[k]));
    // Class 0 leads back to the start from everywhere; the start ends no
    // pattern (empty patterns are not added).
    m_classOf.resize(65536);
    const char16_t *folded = foldTable();
    for (unsigned c = 0; c < 65536; ++c)
        m_classOf[c] = classOfFolded[folded[c]];
}

int PatternScanner::step(int state, char16_t c) const
{
    for (;;) {
        if (state == 0) {
            const int to = m_rootNext[c];
            return to < 0 ? 0 : to;
        }
        const int to = child(m_states[size_t(state)], c);
        if (to >= 0)
            return to;
        state = m_states[size_t(state)].fail;
    }
}

void PatternScanner::scan(QStringView text, std::vector<uint64_t> &found) const
{
    if (m_states.size() == 1)
        return;
    if (m_width) {
        const uint16_t *classOf = m_classOf.data();
        const uint32_t *table = m_table.data();
        const uint32_t rowWidth = m_width * 2;
        uint32_t row = 0;   // offset of the state's row, times 2
        for (QChar qc : text) {
            const uint32_t e = table[row / 2 + classOf[qc.unicode()]];
            row = e & ~uint32_t(1);
            if (e & 1)
                for (int rule : m_outputs[size_t(m_states[row / rowWidth].outputs)])
                    found[size_t(rule) / 64] |= uint64_t(1) << (rule % 64);
        }
        return;
    }
    const char16_t *folded = foldTable();
    int state = 0;
    for (QChar qc : text) {
        state = step(state, folded[qc.unicode()]);
        const int o = m_states[size_t(state)].outputs;
        if (o >= 0)
            for (int rule : m_outputs[size_t(o)])
                found[size_t(rule) / 64] |= uint64_t(1) << (rule % 64);
    }
}
