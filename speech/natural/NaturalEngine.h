#pragma once
// The loaded natural voice: one sherpa-onnx VITS model in this process at a
// time (a Piper voice holds tens of megabytes), loaded when it is chosen and
// released when another voice is chosen.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "NaturalVoices.h"

namespace sherpa {
struct OfflineTts;
struct Api;
} // namespace sherpa

class NaturalModel {
public:
    ~NaturalModel();
    NaturalModel(const NaturalModel &) = delete;
    NaturalModel &operator=(const NaturalModel &) = delete;

    // Null when the runtime or the model cannot be loaded; error says why.
    static std::shared_ptr<NaturalModel> load(const NaturalVoice &voice, QString *error = nullptr);

    QString token() const { return m_token; }
    int sampleRate() const { return m_sampleRate; }

    // Speaks one sentence at `speed` (1 normal, 2 twice as fast) into `out`
    // (mono floats, -1..1, at sampleRate()). keepGoing is asked between the
    // runtime's steps; false ends the synthesis early. False when stopped or
    // failed. One synthesis at a time per model.
    bool synthesize(const QByteArray &utf8, float speed, const std::function<bool()> &keepGoing, std::vector<float> &out);

    // Threads the runtime uses for one synthesis: both cores of a laptop.
    static constexpr int Threads = 2;

private:
    NaturalModel() = default;
    const sherpa::Api *m_api = nullptr;
    const sherpa::OfflineTts *m_tts = nullptr;
    QString m_token;
    int m_sampleRate = 0;
    std::mutex m_mutex;
};

class NaturalEngine {
public:
    static NaturalEngine &instance();
    ~NaturalEngine();

    // The model of the voice, loaded now unless it is kept (or being loaded
    // by another thread, which is waited for). The one kept before it is
    // released first (freed once its last synthesis is over). The new one
    // is kept unless another voice has been chosen meanwhile.
    std::shared_ptr<NaturalModel> model(const NaturalVoice &voice, QString *error = nullptr);
    // A voice was chosen (any engine's token): the kept model of another
    // voice is released, and a natural voice starts loading on a thread of
    // its own, so that its first sentence does not wait for the load.
    void choose(const QString &token);
    // The token of the kept model, empty when none is loaded.
    QString loadedToken();
    // Waits for a load that choose() started (tests, benchmarks).
    void waitForPreload();

private:
    NaturalEngine() = default;
    std::mutex m_mutex;
    std::condition_variable m_loadDone;
    std::shared_ptr<NaturalModel> m_model;
    QString m_chosen;   // the voice chosen last; empty: none yet
    QString m_loading;  // the voice a thread is loading now
    std::mutex m_preloadMutex;
    std::thread m_preload;
};
