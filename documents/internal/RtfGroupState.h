#pragma once
#include <Qt>

#include <cstddef>
#include <vector>

// The state of the RTF reader's groups: where a group's text goes and the
// character and paragraph properties in force in it.
namespace rtf {

// Text and Note take text (a note's text is kept for the end of the
// document); Shape reads only a shape's text box, RowProps only the ends of
// nested table rows; Skip reads nothing.
enum class Dest : unsigned char { Text, Skip, FontTable, ColorTable, Shape, RowProps, Note };

inline bool takesText(Dest dest)
{
    return dest == Dest::Text || dest == Dest::Note;
}

struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;        // -1: the default font (\deff)
    int halfPoints = 24;  // RTF's default size is 12 pt
    int foreground = 0;   // colour table index; 0 is "auto"
    int background = 0;
    bool hidden = false;

    bool operator==(const CharProps &) const = default;
};

struct State {
    Dest dest = Dest::Text;
    CharProps ch;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1;
    bool inTable = false;
};

// Each group starts with its parent's state. Deep nesting costs no stack:
// the states live on the heap up to a fixed depth, deeper groups share the
// innermost tracked state and are only counted.
class GroupStack {
public:
    GroupStack()
    {
        m_stack.reserve(64);
        m_stack.push_back(State{});
    }

    State &top() { return m_stack.back(); }
    const State &top() const { return m_stack.back(); }
    size_t depth() const { return m_stack.size(); }

    void open()
    {
        if (m_stack.size() >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    // Closes a group that was only counted; false when the innermost
    // tracked group is the one to close.
    bool closeUntracked()
    {
        if (m_overflow == 0)
            return false;
        --m_overflow;
        return true;
    }

    void close() { m_stack.pop_back(); }

private:
    // Groups deeper than this share the innermost tracked state.
    static constexpr size_t kMaxDepth = 4096;

    std::vector<State> m_stack;
    size_t m_overflow = 0;
};

} // namespace rtf
