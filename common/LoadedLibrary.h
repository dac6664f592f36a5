#pragma once
// A shared library that the program opens itself (dlopen, by the versioned
// name its development package links), the first time one of its functions
// is called, instead of at exec: start-up does not pay for it, and without
// it the program still runs, without what it gives.
//
// Each such library has a table of the functions this program calls, typed
// from the library's own header and filled by name; the table is used only
// when every function in it was found. Its functions are defined under their
// own names as calls through that table, so the code calling them reads as
// it would with the library linked (see speech/EspeakLibrary.cpp).

#include <QString>

#include <type_traits>

class LoadedLibrary {
public:
    // Opens `soname` for the life of the process. `lost` names what the
    // program goes without when it cannot (e.g. "sound output").
    LoadedLibrary(const char *soname, const char *lost);

    template <typename Function>
    void resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(symbol(name));
    }

    // True when the library is open and every resolve() found its function.
    // Otherwise the reason is kept for whyNot() and said once on stderr.
    bool complete();
    QString whyNot() const { return m_whyNot; }

private:
    void *symbol(const char *name);

    const char *m_soname;
    const char *m_lost;
    void *m_handle = nullptr;
    QString m_whyNot;
    QString m_missing;
};

// The table of a loaded library: a struct with one slot per function that
// FUNCTIONS(X) names, filled by loadTable().
#define VOCARN_LOADED_SLOT(name) decltype(&::name) name = nullptr;
#define VOCARN_LOADED_RESOLVE(name) library.resolve(functions.name, #name);

// Opens `soname` and fills a Table through `fill(library, table)`; the table
// when every function was found, else null with the reason in *whyNot.
// Each Table is loaded once (call it from a function-local static).
template <typename Table, typename Fill>
const Table *loadTable(const char *soname, const char *lost, Fill fill, QString *whyNot = nullptr)
{
    static Table functions;
    LoadedLibrary library(soname, lost);
    fill(library, functions);
    if (library.complete())
        return &functions;
    if (whyNot)
        *whyNot = library.whyNot();
    return nullptr;
}

// A call through a loaded library's table: loadedCall<&Table::f>(table)(args)
// calls table->f(args), or returns a zero value when the library could not
// be loaded (table is null).
template <auto Member, typename Table>
auto loadedCall(const Table *table)
{
    return [table](auto... args) {
        using Result = decltype((table->*Member)(args...));
        if (table)
            return (table->*Member)(args...);
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    };
}

// One function of a loaded library defined under its own name:
//   VOCARN_LOADED_FUNCTION(table(), int, f, (int a, char *b), (a, b))
#define VOCARN_LOADED_FUNCTION(table, Result, name, parameters, arguments)                                    \
    extern "C" Result name parameters                                                                           \
    {                                                                                                           \
        return loadedCall<&std::remove_pointer_t<decltype(table)>::name>(table) arguments;                     \
    }
