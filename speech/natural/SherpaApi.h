#pragma once
// The part of sherpa-onnx's C API (libsherpa-onnx-c-api.so, version 1.13.8
// exactly) that natural voices use, declared here and loaded with dlopen, so
// that the program runs without it. The struct layouts are those of 1.13.8;
// a config is always value-initialised first, so every field this program
// does not set is zero (a null string is "not given" to the library).

#include <QString>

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

struct MatchaModelConfig {
    const char *acoustic_model;
    const char *vocoder;
    const char *lexicon;
    const char *tokens;
    const char *data_dir;
    float noise_scale;
    float length_scale;
    const char *dict_dir;
};

struct KokoroModelConfig {
    const char *model;
    const char *voices;
    const char *tokens;
    const char *data_dir;
    float length_scale;
    const char *dict_dir;
    const char *lexicon;
    const char *lang;
};

struct KittenModelConfig {
    const char *model;
    const char *voices;
    const char *tokens;
    const char *data_dir;
    float length_scale;
};

struct ZipvoiceModelConfig {
    const char *tokens;
    const char *encoder;
    const char *decoder;
    const char *vocoder;
    const char *data_dir;
    const char *lexicon;
    float feat_scale;
    float t_shift;
    float target_rms;
    float guidance_scale;
};

struct PocketModelConfig {
    const char *lm_flow;
    const char *lm_main;
    const char *encoder;
    const char *decoder;
    const char *text_conditioner;
    const char *vocab_json;
    const char *token_scores_json;
    int32_t voice_embedding_cache_capacity;
};

struct SupertonicModelConfig {
    const char *duration_predictor;
    const char *text_encoder;
    const char *vector_estimator;
    const char *vocoder;
    const char *tts_json;
    const char *unicode_indexer;
    const char *voice_style;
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
