// libsoxr, opened on first use (see common/LoadedLibrary.h): when speech
// first needs resampling (a voice whose rate differs from the output's, or
// a file written at another rate). It brings the OpenMP runtime along,
// which start-up does not need.
#include <common/LoadedLibrary.h>

#include <soxr.h>

namespace {

#define VOCARN_SOXR_FUNCTIONS(X)                                                                                       \
    X(soxr_create)                                                                                                     \
    X(soxr_process)                                                                                                    \
    X(soxr_clear)                                                                                                      \
    X(soxr_delete)                                                                                                     \
    X(soxr_io_spec)                                                                                                    \
    X(soxr_quality_spec)                                                                                               \
    X(soxr_runtime_spec)

struct SoxrFunctions {
    VOCARN_SOXR_FUNCTIONS(VOCARN_LOADED_SLOT)
};

// Null when the library is missing or lacks a function: soxr_create then
// answers null, which the callers take as a resampler that cannot be made.
const SoxrFunctions *soxrTable()
{
    static const SoxrFunctions *const table = loadTable<SoxrFunctions>(
        VOCARN_SOXR_SONAME, "resampling",
        [](LoadedLibrary &library, SoxrFunctions &functions) { VOCARN_SOXR_FUNCTIONS(VOCARN_LOADED_RESOLVE) });
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(soxrTable(), soxr_t, soxr_create,
                       (double inputRate, double outputRate, unsigned channels, soxr_error_t *error,
                        const soxr_io_spec_t *io, const soxr_quality_spec_t *quality,
                        const soxr_runtime_spec_t *runtime),
                       (inputRate, outputRate, channels, error, io, quality, runtime))
VOCARN_LOADED_FUNCTION(soxrTable(), soxr_error_t, soxr_process,
                       (soxr_t resampler, soxr_in_t in, size_t inLength, size_t *inDone, soxr_out_t out,
                        size_t outLength, size_t *outDone),
                       (resampler, in, inLength, inDone, out, outLength, outDone))
VOCARN_LOADED_FUNCTION(soxrTable(), soxr_error_t, soxr_clear, (soxr_t resampler), (resampler))
VOCARN_LOADED_FUNCTION(soxrTable(), void, soxr_delete, (soxr_t resampler), (resampler))
VOCARN_LOADED_FUNCTION(soxrTable(), soxr_io_spec_t, soxr_io_spec, (soxr_datatype_t in, soxr_datatype_t out), (in, out))
VOCARN_LOADED_FUNCTION(soxrTable(), soxr_quality_spec_t, soxr_quality_spec, (unsigned long recipe, unsigned long flags),
                       (recipe, flags))
VOCARN_LOADED_FUNCTION(soxrTable(), soxr_runtime_spec_t, soxr_runtime_spec, (unsigned threads), (threads))
