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
    VOCARN_UCHARDET_FUNCTIONS(VOCARN_LOADED_SLOT)
};

// Null when the library is missing or lacks a function: no detector is made
// (uchardet_new answers null) and text is read as when the guess fails.
const UchardetFunctions *uchardetLibrary()
{
    static const UchardetFunctions *const table = loadTable<UchardetFunctions>(
        VOCARN_UCHARDET_SONAME, "character set detection",
        [](LoadedLibrary &library, UchardetFunctions &functions) { VOCARN_UCHARDET_FUNCTIONS(VOCARN_LOADED_RESOLVE) });
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(uchardetLibrary(), uchardet_t, uchardet_new, (), ())
VOCARN_LOADED_FUNCTION(uchardetLibrary(), int, uchardet_handle_data, (uchardet_t detector, const char *data, size_t length),
                       (detector, data, length))
VOCARN_LOADED_FUNCTION(uchardetLibrary(), void, uchardet_data_end, (uchardet_t detector), (detector))
VOCARN_LOADED_FUNCTION(uchardetLibrary(), const char *, uchardet_get_charset, (uchardet_t detector), (detector))
VOCARN_LOADED_FUNCTION(uchardetLibrary(), void, uchardet_delete, (uchardet_t detector), (detector))
