// libespeak-ng, opened on first use (see common/LoadedLibrary.h). Its data
// is read at the first call too, off the window's thread (the start-up
// warm-up); and it brings PulseAudio's client libraries along (through
// libpcaudio), which the program's own sound output then finds loaded.
#include <common/LoadedLibrary.h>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace {

#define VOCARN_ESPEAK_FUNCTIONS(X)                                                                            \
    X(espeak_Initialize)                                                                                        \
    X(espeak_ng_InitializePath)                                                                                 \
    X(espeak_Info)                                                                                              \
    X(espeak_ListVoices)                                                                                        \
    X(espeak_SetSynthCallback)                                                                                  \
    X(espeak_SetVoiceByName)                                                                                    \
    X(espeak_SetParameter)                                                                                      \
    X(espeak_Synth)                                                                                             \
    X(espeak_Cancel)

struct EspeakFunctions {
    VOCARN_ESPEAK_FUNCTIONS(VOCARN_LOADED_SLOT)
};

// Null when the library is missing or lacks a function: espeak_Initialize
// then answers 0 (no sample rate), as when its data cannot be read, and the
// espeak-ng voices are not offered.
const EspeakFunctions *espeak()
{
    static const EspeakFunctions *const table = loadTable<EspeakFunctions>(
        VOCARN_ESPEAK_SONAME, "espeak-ng speech",
        [](LoadedLibrary &library, EspeakFunctions &functions) { VOCARN_ESPEAK_FUNCTIONS(VOCARN_LOADED_RESOLVE) });
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(espeak(), int, espeak_Initialize,
                       (espeak_AUDIO_OUTPUT output, int bufferLength, const char *path, int options),
                       (output, bufferLength, path, options))
VOCARN_LOADED_FUNCTION(espeak(), void, espeak_ng_InitializePath, (const char *path), (path))
VOCARN_LOADED_FUNCTION(espeak(), const char *, espeak_Info, (const char **dataPath), (dataPath))
VOCARN_LOADED_FUNCTION(espeak(), const espeak_VOICE **, espeak_ListVoices, (espeak_VOICE * voice), (voice))
VOCARN_LOADED_FUNCTION(espeak(), void, espeak_SetSynthCallback, (t_espeak_callback * callback), (callback))
VOCARN_LOADED_FUNCTION(espeak(), espeak_ERROR, espeak_SetVoiceByName, (const char *name), (name))
VOCARN_LOADED_FUNCTION(espeak(), espeak_ERROR, espeak_SetParameter,
                       (espeak_PARAMETER parameter, int value, int relative), (parameter, value, relative))
VOCARN_LOADED_FUNCTION(espeak(), espeak_ERROR, espeak_Synth,
                       (const void *text, size_t size, unsigned int position, espeak_POSITION_TYPE positionType,
                        unsigned int endPosition, unsigned int flags, unsigned int *uniqueIdentifier,
                        void *userData),
                       (text, size, position, positionType, endPosition, flags, uniqueIdentifier, userData))
VOCARN_LOADED_FUNCTION(espeak(), espeak_ERROR, espeak_Cancel, (), ())
