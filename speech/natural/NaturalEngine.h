#pragma once
// The loaded natural voice: one sherpa-onnx VITS model in this process at a
// time (a Piper voice holds tens of megabytes), loaded when it first speaks
// and released when another voice is chosen.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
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

    // The model of the voice, loaded now unless it is the one kept; the one
    // kept before it is released (once its last synthesis is over).
    std::shared_ptr<NaturalModel> model(const NaturalVoice &voice, QString *error = nullptr);
    // Releases the kept model unless it is this voice's (any other token,
    // or empty: release).
    void keepOnly(const QString &token);
    // The token of the kept model, empty when none is loaded.
    QString loadedToken();

private:
    NaturalEngine() = default;
    std::mutex m_mutex;
    std::shared_ptr<NaturalModel> m_model;
};
