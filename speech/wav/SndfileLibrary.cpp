// libsndfile (with the codec libraries it brings: FLAC, Vorbis, Opus, MPEG),
// opened on first use (see common/LoadedLibrary.h): when a file is first
// written, not at start-up.
#include <common/LoadedLibrary.h>

#include <sndfile.h>

namespace {

#define VOCARN_SNDFILE_FUNCTIONS(X)                                                                           \
    X(sf_open_virtual)                                                                                          \
    X(sf_command)                                                                                               \
    X(sf_set_string)                                                                                            \
    X(sf_write_short)                                                                                           \
    X(sf_close)                                                                                                 \
    X(sf_strerror)                                                                                              \
    X(sf_error_number)

struct SndfileFunctions {
    VOCARN_SNDFILE_FUNCTIONS(VOCARN_LOADED_SLOT)
};

// Why the library cannot be used, when it cannot.
QByteArray g_whyNot;

// Null when the library is missing or lacks a function: no file opens
// (sf_open_virtual answers null) and the error text says why.
const SndfileFunctions *sndfile()
{
    static const SndfileFunctions *const table = [] {
        QString whyNot;
        const SndfileFunctions *loaded = loadTable<SndfileFunctions>(
            VOCARN_SNDFILE_SONAME, "writing audio files",
            [](LoadedLibrary &library, SndfileFunctions &functions) { VOCARN_SNDFILE_FUNCTIONS(VOCARN_LOADED_RESOLVE) }, &whyNot);
        g_whyNot = whyNot.toUtf8();
        return loaded;
    }();
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(sndfile(), SNDFILE *, sf_open_virtual,
                       (SF_VIRTUAL_IO * io, int mode, SF_INFO *info, void *userData), (io, mode, info, userData))
VOCARN_LOADED_FUNCTION(sndfile(), int, sf_command, (SNDFILE * file, int command, void *data, int size),
                       (file, command, data, size))
VOCARN_LOADED_FUNCTION(sndfile(), int, sf_set_string, (SNDFILE * file, int type, const char *text),
                       (file, type, text))
VOCARN_LOADED_FUNCTION(sndfile(), sf_count_t, sf_write_short, (SNDFILE * file, const short *samples, sf_count_t count),
                       (file, samples, count))
VOCARN_LOADED_FUNCTION(sndfile(), int, sf_close, (SNDFILE * file), (file))
VOCARN_LOADED_FUNCTION(sndfile(), const char *, sf_error_number, (int error), (error))

// The error of a file, or of the last open; when the library itself could
// not be loaded, that reason.
extern "C" const char *sf_strerror(SNDFILE *file)
{
    if (const SndfileFunctions *functions = sndfile())
        return functions->sf_strerror(file);
    return g_whyNot.constData();
}
