#pragma once
// Internal to the speech library: the synthesizers (libespeak-ng, Flite and
// the natural voices of sherpa-onnx) behind one process-wide object. Neither
// espeak-ng nor Flite may run from two threads at once, so every call takes
// lock() first; natural voices have their own thread (SentenceAhead).

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>

#include "SpeechTypes.h"

// Receives the samples an engine makes, in order. Returning false stops the
// synthesis at once.
class EngineSamples {
public:
    virtual ~EngineSamples() = default;
    virtual bool take(const qint16 *samples, int count, int sampleRate) = 0;
    // A word starts at this sample of the text's speech (counted from its
    // first sample, at the engine's rate); its text is the UTF-8 bytes
    // [byteStart, byteStart + byteLength) of the text. Reported before the
    // samples that reach it, in order.
    virtual void word(qint64 sample, int byteStart, int byteLength)
    {
        Q_UNUSED(sample);
        Q_UNUSED(byteStart);
        Q_UNUSED(byteLength);
    }
};

struct EngineVoice {
    enum Engine { Espeak, Flite, Natural };
    Engine engine = Espeak;
    QByteArray name; // espeak: identifier[+variant]; flite: voice name; natural: token
};

class SynthEngines {
public:
    static SynthEngines &instance();
    std::mutex &lock() { return m_mutex; }

    // Every voice, the best fit for the locale (e.g. "en_US", "zh_CN",
    // "C") first, its female variant next where one is offered, then the
    // others by name, then Flite's, then the natural voices. Cached per
    // locale (the natural voices as last listed). Takes the lock.
    VoiceList voices(const QString &localeName);

    // The engine voice a token names, or nothing for an unknown token. Does
    // not wait for a running synthesis once the voices have been listed.
    std::optional<EngineVoice> resolve(const QString &token);

    // The speed factor (1 = normal) an engine reaches by itself, nearest to
    // the one wanted; the rest is made up by time stretching.
    static double nativeFactor(const EngineVoice &voice, double wanted);

    // Speaks UTF-8 text at a native speed factor. False when stopped by the
    // receiver or when the engine failed. Call with the lock held. Natural
    // voices are not spoken here but by SentenceAhead.
    bool synthesize(const EngineVoice &voice, const QByteArray &utf8, double factor, EngineSamples &out);

    // The rate the voice's engine makes samples at by itself.
    int sampleRate(const EngineVoice &voice);

    // Lists the natural voices again (a voice was added or removed).
    void refreshNaturalVoices();
    // A voice was chosen: a natural voice loaded for another is released.
    void voiceChosen(const QString &token);

    // Whether libespeak-ng could be initialised.
    bool espeakAvailable();

    // Has libespeak-ng read its voice files, which it needs to select a voice
    // by name and reads at the first selection otherwise. When the voice list
    // came from the cache, start-up has not done it: the synthesis thread
    // does it before its first job. Takes the lock.
    void loadEspeakVoiceFiles();

private:
    SynthEngines() = default;
    bool initEspeakLocked();
    VoiceList listEspeakAndFlite(const QByteArray &wanted, const QString &cacheKey);
    bool selectEspeakVoice(const QByteArray &name);
    void *fliteVoice(const QByteArray &name); // cst_voice*

    std::mutex m_mutex;
    int m_espeakState = 0; // 0 untried, 1 ready, -1 failed
    bool m_espeakFilesRead = false; // the engine's own voice list is loaded
    int m_espeakRate = SpeechAudio::SampleRate;
    QByteArray m_espeakVoice;
    bool m_fliteInit = false;
};
