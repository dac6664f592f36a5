#pragma once
// The part of sherpa-onnx's C API (libsherpa-onnx-c-api.so, version 1.13.8
// exactly) that natural voices use, declared here and loaded with dlopen, so
// that the program runs without it. The struct layouts are those of 1.13.8;
// a config is always value-initialised first, so every field this program
// does not set is zero (a null string is "not given" to the library).

#include <QString>

#include <cstddef>
#include <cstdint>

namespace sherpa {

struct VitsModelConfig {
    const char *model;
    const char *lexicon;
    const char *tokens;
    const char *data_dir;
    float noise_scale;
    float noise_scale_w;
    float length_scale;
    const char *dict_dir;
};

// The model kinds this program does not load: only their place in the
// layout matters, so each keeps its run of fields in the library's order,
// paths grouped (the names in the comments are the library's).
struct MatchaModelConfig {
    const char *paths[5];   // acoustic_model, vocoder, lexicon, tokens, data_dir
    float scales[2];        // noise_scale, length_scale
    const char *dict_dir;
};

struct KokoroModelConfig {
    const char *paths[4];   // model, voices, tokens, data_dir
    float length_scale;
    const char *more[3];    // dict_dir, lexicon, lang
};

struct KittenModelConfig {
    const char *paths[4];   // model, voices, tokens, data_dir
    float length_scale;
};

struct ZipvoiceModelConfig {
    const char *paths[6];   // tokens, encoder, decoder, vocoder, data_dir, lexicon
    float scales[4];        // feat_scale, t_shift, target_rms, guidance_scale
};

struct PocketModelConfig {
    const char *paths[7];   // lm_flow, lm_main, encoder, decoder, text_conditioner, vocab_json, token_scores_json
    int32_t voice_embedding_cache_capacity;
};

struct SupertonicModelConfig {
    const char *paths[7];   // duration_predictor, text_encoder, vector_estimator, vocoder, tts_json, unicode_indexer, voice_style
};

struct TtsModelConfig {
    VitsModelConfig vits;
    int32_t num_threads;
    int32_t debug;
    const char *provider;
    MatchaModelConfig matcha;
    KokoroModelConfig kokoro;
    KittenModelConfig kitten;
    ZipvoiceModelConfig zipvoice;
    PocketModelConfig pocket;
    SupertonicModelConfig supertonic;
};

struct TtsConfig {
    TtsModelConfig model;
    const char *rule_fsts;
    int32_t max_num_sentences;
    const char *rule_fars;
    float silence_scale;
};

// The layout of 1.13.8 on 64-bit Linux.
static_assert(sizeof(void *) != 8 || (sizeof(TtsModelConfig) == 416 && offsetof(TtsModelConfig, matcha) == 72
                                      && offsetof(TtsModelConfig, kokoro) == 128
                                      && offsetof(TtsModelConfig, kitten) == 192
                                      && offsetof(TtsModelConfig, zipvoice) == 232
                                      && offsetof(TtsModelConfig, pocket) == 296
                                      && offsetof(TtsModelConfig, supertonic) == 360));
static_assert(sizeof(void *) != 8 || (sizeof(TtsConfig) == 448 && offsetof(TtsConfig, silence_scale) == 440));

struct GeneratedAudio {
    const float *samples;
    int32_t n;
    int32_t sample_rate;
};

struct OfflineTts; // opaque

// Return 1 to go on, 0 to stop.
using ProgressCallback = int32_t (*)(const float *samples, int32_t n, float progress, void *arg);

// The functions, resolved from the loaded library.
struct Api {
    const OfflineTts *(*createOfflineTts)(const TtsConfig *config) = nullptr;
    void (*destroyOfflineTts)(const OfflineTts *tts) = nullptr;
    int32_t (*sampleRate)(const OfflineTts *tts) = nullptr;
    int32_t (*numSpeakers)(const OfflineTts *tts) = nullptr;
    const GeneratedAudio *(*generateWithProgress)(const OfflineTts *tts, const char *text, int32_t sid, float speed,
                                                  ProgressCallback callback, void *arg) = nullptr;
    void (*destroyGeneratedAudio)(const GeneratedAudio *audio) = nullptr;
    const char *(*versionString)() = nullptr;
};

// The library loaded once per process from the application folder (or
// $VOCARN_SHERPA_ONNX_DIR), with the version it must have. Null when it is
// missing, cannot be loaded or is another version; whyNot() says which.
const Api *api();

// The settings a Piper (VITS) voice is loaded with, the same for the
// program and for the check of a voice folder. The strings must outlive it.
TtsConfig vitsConfig(const char *model, const char *tokens, const char *dataDir, int threads);
QString whyNot();

constexpr char PinnedVersion[] = "1.13.8";
constexpr char LibraryName[] = "libsherpa-onnx-c-api.so";

} // namespace sherpa
