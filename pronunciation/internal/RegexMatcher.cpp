#include "RegexMatcher.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <utility>

namespace {

// Match data for groups 0..9, a match context and a JIT stack (32 KB
// growing to 512 KB, as QRegularExpression gives a pattern that needs
// more than the default), one set per thread.
struct ThreadMatchState {
    pcre2_match_data *data = pcre2_match_data_create(10, nullptr);
    pcre2_match_context *context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack *stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);

    ThreadMatchState()
    {
        if (context && stack)
            pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~ThreadMatchState()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
    }
    ThreadMatchState(const ThreadMatchState &) = delete;
    ThreadMatchState &operator=(const ThreadMatchState &) = delete;
};

ThreadMatchState &threadState()
{
    thread_local ThreadMatchState state;
    return state;
}

} // namespace

RegexMatcher::RegexMatcher(const QString &pattern, bool caseInsensitive)
{
    uint32_t options = PCRE2_UTF | PCRE2_UCP;
    if (caseInsensitive)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()), options,
                           &error, &offset, nullptr);
    if (!m_code)
        return;
    pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
    // With Unicode properties PCRE2 gives up on knowing where a match can
    // start as soon as a class such as \d or \w comes first; without them
    // it knows, and for characters below U+0080 the two agree.
    pcre2_code *ascii = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                      options & ~uint32_t(PCRE2_UCP), &error, &offset, nullptr);
    const uint8_t *bitmap = nullptr;
    if (ascii && pcre2_pattern_info(ascii, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
        for (int c = 0; c < 128; ++c)
            if (bitmap[c / 8] >> (c % 8) & 1)
                m_starts[c / 64] |= quint64(1) << (c % 64);
        m_hasStarts = true;
    }
    pcre2_code_free(ascii);
}

RegexMatcher::~RegexMatcher()
{
    pcre2_code_free(m_code);
}

RegexMatcher::RegexMatcher(RegexMatcher &&other) noexcept
    : m_code(std::exchange(other.m_code, nullptr)), m_hasStarts(other.m_hasStarts),
      m_starts{other.m_starts[0], other.m_starts[1]}
{
}

RegexMatcher &RegexMatcher::operator=(RegexMatcher &&other) noexcept
{
    std::swap(m_code, other.m_code);
    m_hasStarts = other.m_hasStarts;
    m_starts[0] = other.m_starts[0];
    m_starts[1] = other.m_starts[1];
    return *this;
}

RegexMatcher::Result RegexMatcher::match(QStringView subject, qsizetype from, Groups &groups) const
{
    ThreadMatchState &state = threadState();
    if (!m_code || !state.data || !state.context)
        return Result::Failed;
    const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.utf16()), PCRE2_SIZE(subject.size()),
                               PCRE2_SIZE(from), PCRE2_NO_UTF_CHECK, state.data, state.context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return Result::NoMatch;
    if (rc < 0)
        return Result::Failed;
    // rc == 0: more groups than the data holds; groups 0..9 are filled.
    const uint32_t filled = rc == 0 ? 10 : uint32_t(rc);
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(state.data);
    for (uint32_t g = 0; g < 10; ++g) {
        const bool set = g < filled && ov[2 * g] != PCRE2_UNSET;
        groups[2 * g] = set ? qsizetype(ov[2 * g]) : -1;
        groups[2 * g + 1] = set ? qsizetype(ov[2 * g + 1]) : -1;
    }
    return Result::Match;
}
