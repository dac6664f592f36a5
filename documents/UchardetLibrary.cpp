// uchardet, opened on first use (see common/LoadedLibrary.h): when a text
// file without a byte-order mark is first read, not at start-up.
#include <common/LoadedLibrary.h>

#include <uchardet/uchardet.h>

namespace {

#define VOCARN_UCHARDET_FUNCTIONS(X)                                                                          \
    X(uchardet_new)                                                                                             \
    X(uchardet_handle_data)                                                                                     \
    X(uchardet_data_end)                                                                                        \
    X(uchardet_get_charset)                                                                                     \
    X(uchardet_delete)

struct UchardetFunctions {
#define VOCARN_SLOT(name) decltype(&::name) name = nullptr;
    VOCARN_UCHARDET_FUNCTIONS(VOCARN_SLOT)
#undef VOCARN_SLOT
};

// Null when the library is missing or lacks a function: no detector is made
// (uchardet_new answers null) and text is read as when the guess fails.
const UchardetFunctions *uchardetLibrary()
{
    static const UchardetFunctions *const table = []() -> const UchardetFunctions * {
        static UchardetFunctions functions;
        LoadedLibrary library(VOCARN_UCHARDET_SONAME, "character set detection");
#define VOCARN_RESOLVE(name) library.resolve(functions.name, #name);
        VOCARN_UCHARDET_FUNCTIONS(VOCARN_RESOLVE)
#undef VOCARN_RESOLVE
        return library.complete() ? &functions : nullptr;
    }();
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(uchardetLibrary(), uchardet_t, uchardet_new, (), ())
VOCARN_LOADED_FUNCTION(uchardetLibrary(), int, uchardet_handle_data, (uchardet_t detector, const char *data, size_t length),
                       (detector, data, length))
VOCARN_LOADED_FUNCTION(uchardetLibrary(), void, uchardet_data_end, (uchardet_t detector), (detector))
VOCARN_LOADED_FUNCTION(uchardetLibrary(), const char *, uchardet_get_charset, (uchardet_t detector), (detector))
VOCARN_LOADED_FUNCTION(uchardetLibrary(), void, uchardet_delete, (uchardet_t detector), (detector))
