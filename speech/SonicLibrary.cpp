// libsonic, opened on first use (see common/LoadedLibrary.h): when speech
// is first stretched to a rate its engine cannot reach by itself. By then
// libespeak-ng has usually loaded it already, as its own dependency.
#include <common/LoadedLibrary.h>

#include <sonic.h>

namespace {

#define VOCARN_SONIC_FUNCTIONS(X)                                                                                      \
    X(sonicCreateStream)                                                                                               \
    X(sonicDestroyStream)                                                                                              \
    X(sonicSetSpeed)                                                                                                   \
    X(sonicWriteShortToStream)                                                                                         \
    X(sonicReadShortFromStream)                                                                                        \
    X(sonicFlushStream)

struct SonicFunctions {
    VOCARN_SONIC_FUNCTIONS(VOCARN_LOADED_SLOT)
};

// Null when the library is missing or lacks a function: sonicCreateStream
// then answers null and speech goes on at the engine's own rate.
const SonicFunctions *sonic()
{
    static const SonicFunctions *const table = loadTable<SonicFunctions>(
        VOCARN_SONIC_SONAME, "time stretching",
        [](LoadedLibrary &library, SonicFunctions &functions) { VOCARN_SONIC_FUNCTIONS(VOCARN_LOADED_RESOLVE) });
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(sonic(), sonicStream, sonicCreateStream, (int sampleRate, int channels),
                       (sampleRate, channels))
VOCARN_LOADED_FUNCTION(sonic(), void, sonicDestroyStream, (sonicStream stream), (stream))
VOCARN_LOADED_FUNCTION(sonic(), void, sonicSetSpeed, (sonicStream stream, float speed), (stream, speed))
VOCARN_LOADED_FUNCTION(sonic(), int, sonicWriteShortToStream, (sonicStream stream, short *samples, int count),
                       (stream, samples, count))
VOCARN_LOADED_FUNCTION(sonic(), int, sonicReadShortFromStream, (sonicStream stream, short *samples, int count),
                       (stream, samples, count))
VOCARN_LOADED_FUNCTION(sonic(), int, sonicFlushStream, (sonicStream stream), (stream))
