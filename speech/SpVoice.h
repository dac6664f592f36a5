#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

#include "AudioSink.h"
#include "SpeechTypes.h"
#include "SpeechVoice.h"

class SpeechControl;
class BlockOutput;
class PulseOutput;
class SinkOutput;
class SynthWorker;
struct SpeechEvent;

// The voice object (the window's SpVoice1): libespeak-ng, Flite and natural
// (sherpa-onnx Piper) voices,
// played on the default PulseAudio device or written to an AudioSink.
//
// All calls come from the thread that owns the object (the UI thread), and
// both signals are delivered there. Speak returns at once; synthesis runs on
// one worker thread a sentence at a time, ahead of playback by at most a few
// hundred milliseconds; audio runs on PulseAudio's thread.
//
// Without a sound server, speech to the device is silently dropped and
// nothing waits; the object keeps trying to connect, once a second.
class SpVoice : public QObject, public SpeechVoice {
    Q_OBJECT
public:
    // localeName picks the voice listed first ("en_US", "zh_CN"); empty: the
    // user's locale.
    explicit SpVoice(QObject *parent = nullptr);
    explicit SpVoice(const QString &localeName, QObject *parent = nullptr);
    ~SpVoice() override;

    void Disconnect() override;
    void setEventInterests(int interests) override;
    int eventInterests() override;
    VoiceList GetVoices() override;
    void setVoice(const QString &token) override;
    QString voice() override;
    void setRate(int rate) override;
    int rate() override;
    void setVolume(int volume) override;
    int volume() override;
    int Speak(const QString &text, int flags) override;
    void Pause() override;
    void Resume() override;
    int Skip(const QString &type, int count) override;
    bool WaitUntilDone(int msTimeout) override;

    // Later Speak calls write to the sink instead of the device (the sink
    // must outlive that speech); nullptr goes back to the default device.
    void setAudioOutputStream(AudioSink *sink);
    AudioSink *audioOutputStream();
    // Later Speak calls pass each sentence through this before synthesis,
    // unless their flags hold SpeakFlags::AsWritten; empty: no rewrite. It
    // stays when the object is released.
    void setSentenceRewrite(SentenceRewrite rewrite);
    // The same with the way back to the sentence's positions, so that Word
    // events name the words as written. A plain rewrite cannot say where a
    // word of a changed sentence came from: such sentences report no words.
    void setSentenceRewrite(MappedSentenceRewrite rewrite) { m_rewrite = std::move(rewrite); }
    // The device again (AudioOutput set to no token).
    void setDefaultAudioOutput() { setAudioOutputStream(nullptr); }
    // Kept for the callers that set it; the output format is always the
    // sink's own business.
    void setAllowAudioOutputFormatChangesOnNextSet(bool allow) { m_allowFormatChanges = allow; }

    // Whether the sound server is connected now, and a wait for the first
    // connection attempt (for tests and benchmarks).
    bool soundAvailable();
    // The rate a voice's engine speaks at by itself (espeak-ng 22050 Hz,
    // Flite 16000 Hz), 0 for an unknown token.
    static int nativeSampleRate(const QString &token);
    bool waitForSound(int msTimeout);

signals:
    // A ~20 ms block of the stream starts playing; level is its RMS as a
    // percentage of full scale (0..100; speech at full volume is mostly
    // 3..25). streamPosition counts bytes of 16-bit mono 22050 Hz audio.
    // Speech written to a sink reports only its latest level whenever this
    // thread takes its events, not one per block.
    void AudioLevel(int streamNumber, qint64 streamPosition, int level);
    // The stream has been heard to its end (or skipped, or written).
    void EndStream(int streamNumber, qint64 streamPosition);
    // A sentence starts to be heard (or written) at streamPosition; it is
    // the text's UTF-16 units [characterPosition, characterPosition +
    // length). Reported with SpeechEvents::SentenceBoundary.
    void Sentence(int streamNumber, qint64 streamPosition, int characterPosition, int length);
    // A word starts to be heard (or written) at streamPosition (its time:
    // SpeechAudio::msAt); it is the text's UTF-16 units [characterPosition,
    // characterPosition + length), without the punctuation around it. A
    // number said as several words is one word here. Reported with
    // SpeechEvents::WordBoundary.
    void Word(int streamNumber, qint64 streamPosition, int characterPosition, int length);

private:
    void connectIfNeeded();
    void newGeneration();
    void deliver(const SpeechEvent &e);
    BlockOutput *currentOutput();
    // Every sink output that speech may still be written to: the current
    // one, and replaced ones that queued speech still holds.
    template <typename Action> void forEachSinkOutput(Action action);
    void dropSinkOutput();

    std::unique_ptr<SpeechControl> m_control;
    std::shared_ptr<PulseOutput> m_device;
    std::shared_ptr<SinkOutput> m_sinkOutput;
    std::vector<std::weak_ptr<SinkOutput>> m_replacedSinkOutputs;
    std::unique_ptr<SynthWorker> m_worker;
    QString m_localeName;
    VoiceList m_voices;

    // The connected object's settings.
    bool m_connected = false;
    QString m_voiceToken;
    std::atomic<int> m_interests = 0;   // also read by the synthesis thread
    int m_rate = 0;
    int m_volume = 100;
    int m_lastStream = 0;
    bool m_paused = false;
    bool m_allowFormatChanges = true;
    MappedSentenceRewrite m_rewrite;
};
