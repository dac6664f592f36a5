// Flite's core library, opened on first use (see common/LoadedLibrary.h):
// when a Flite voice first speaks. Each voice is a library of its own that
// is opened then too (SynthEngines.cpp); it finds this one loaded.
#include <common/LoadedLibrary.h>

#include <flite/flite.h>

namespace {

#define VOCARN_FLITE_FUNCTIONS(X)                                                                                      \
    X(flite_init)                                                                                                      \
    X(flite_ts_to_speech)                                                                                              \
    X(ts_open_string)                                                                                                  \
    X(utt_relation)                                                                                                    \
    X(relation_head)                                                                                                   \
    X(item_next)                                                                                                       \
    X(item_prev)                                                                                                       \
    X(item_parent)                                                                                                     \
    X(item_as)                                                                                                         \
    X(path_to_item)                                                                                                    \
    X(item_feat_present)                                                                                               \
    X(item_feat_float)                                                                                                 \
    X(item_feat_int)                                                                                                   \
    X(item_feat_string)                                                                                                \
    X(feat_set)                                                                                                        \
    X(feat_set_float)                                                                                                  \
    X(feat_remove)                                                                                                     \
    X(get_param_string)                                                                                                \
    X(new_audio_streaming_info)                                                                                        \
    X(audio_streaming_info_val)

struct FliteFunctions {
    VOCARN_FLITE_FUNCTIONS(VOCARN_LOADED_SLOT)
};

// Null when the library is missing or lacks a function: no voice is made
// (the voice libraries need this one too) and a Flite voice stays silent,
// as when its own library is missing.
const FliteFunctions *flite()
{
    static const FliteFunctions *const table = loadTable<FliteFunctions>(
        VOCARN_FLITE_SONAME, "Flite speech",
        [](LoadedLibrary &library, FliteFunctions &functions) { VOCARN_FLITE_FUNCTIONS(VOCARN_LOADED_RESOLVE) });
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(flite(), int, flite_init, (), ())
VOCARN_LOADED_FUNCTION(flite(), float, flite_ts_to_speech,
    (cst_tokenstream * ts, cst_voice* voice, const char* outtype), (ts, voice, outtype))
VOCARN_LOADED_FUNCTION(flite(), cst_tokenstream*, ts_open_string,
    (const cst_string* string, const cst_string* whitespacesymbols, const cst_string* singlecharsymbols,
        const cst_string* prepunctsymbols, const cst_string* postpunctsymbols),
    (string, whitespacesymbols, singlecharsymbols, prepunctsymbols, postpunctsymbols))
VOCARN_LOADED_FUNCTION(flite(), cst_relation*, utt_relation, (const cst_utterance* u, const char* name), (u, name))
VOCARN_LOADED_FUNCTION(flite(), cst_item*, relation_head, (cst_relation * r), (r))
VOCARN_LOADED_FUNCTION(flite(), cst_item*, item_next, (const cst_item* i), (i))
VOCARN_LOADED_FUNCTION(flite(), cst_item*, item_prev, (const cst_item* i), (i))
VOCARN_LOADED_FUNCTION(flite(), cst_item*, item_parent, (const cst_item* i), (i))
VOCARN_LOADED_FUNCTION(flite(), cst_item*, item_as, (const cst_item* i, const char* rname), (i, rname))
VOCARN_LOADED_FUNCTION(flite(), cst_item*, path_to_item, (const cst_item* item, const char* featpath), (item, featpath))
VOCARN_LOADED_FUNCTION(flite(), int, item_feat_present, (const cst_item* i, const char* name), (i, name))
VOCARN_LOADED_FUNCTION(flite(), float, item_feat_float, (const cst_item* i, const char* name), (i, name))
VOCARN_LOADED_FUNCTION(flite(), int, item_feat_int, (const cst_item* i, const char* name), (i, name))
VOCARN_LOADED_FUNCTION(flite(), const char*, item_feat_string, (const cst_item* i, const char* name), (i, name))
VOCARN_LOADED_FUNCTION(flite(), void, feat_set, (cst_features * f, const char* name, const cst_val* v), (f, name, v))
VOCARN_LOADED_FUNCTION(flite(), void, feat_set_float, (cst_features * f, const char* name, float v), (f, name, v))
VOCARN_LOADED_FUNCTION(flite(), int, feat_remove, (cst_features * f, const char* name), (f, name))
VOCARN_LOADED_FUNCTION(
    flite(), const char*, get_param_string, (const cst_features* f, const char* name, const char* def), (f, name, def))
VOCARN_LOADED_FUNCTION(flite(), cst_audio_streaming_info*, new_audio_streaming_info, (), ())
VOCARN_LOADED_FUNCTION(flite(), cst_val*, audio_streaming_info_val, (const cst_audio_streaming_info* v), (v))
