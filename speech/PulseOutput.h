#pragma once
// Internal to the speech library: the sound device through the PulseAudio
// asynchronous client API. One playback stream is kept for the whole run;
// cork/uncork pause and resume it, cork + flush silence it at once. Audio
// levels and stream ends are reported when the audio is heard, from the
// stream's timing. Without a server nothing waits: blocks are refused and a
// new connection is tried every second.

#include <deque>
#include <optional>

#include <cstdint>

#include "SpeechControl.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
typedef uint64_t pa_usec_t;

class PulseOutput : public BlockOutput {
public:
    enum class State { Connecting, Ready, Unavailable };

    explicit PulseOutput(SpeechControl &control);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    State state();
    // Waits until the first connection attempt has ended (Ready or
    // Unavailable), at most msTimeout.
    State waitConnected(int msTimeout);

    Push push(const AudioBlock &block) override;
    bool available() override;
    void reset() override;
    void setPaused(bool paused) override;
    void skip(int stream, int piece) override;
    std::optional<std::pair<int, int>> pending() override;

    // Blocks the output holds beyond the server's buffer.
    static constexpr size_t Capacity = 12;

private:
    struct InFlight {
        AudioBlock block;
        qint64 at = 0; // byte position in what was written to the server
        int level = 0;
    };
    // A word written to the server, reported when its first sample plays.
    struct WordDue {
        qint64 at = 0; // byte position in what was written to the server
        SpeechEvent event;
    };

    static void contextStateCb(pa_context *c, void *self);
    static void streamStateCb(pa_stream *s, void *self);
    static void streamWriteCb(pa_stream *s, size_t bytes, void *self);
    static void levelTimerCb(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self);
    static void retryTimerCb(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self);

    void connectLocked();
    void teardownLocked(bool retry);
    void createStreamLocked();
    void pumpLocked();
    void silenceLocked();
    void reportPlayedLocked();
    void reportPlayedUpToLocked(qint64 played);
    static void drainCb(pa_stream *s, int success, void *self);
    // Asks the server for fresh timing (one request at a time).
    void askTimingLocked();
    static void timingCb(pa_stream *s, int success, void *self);
    void armLevelTimerLocked();
    // Microseconds until the next word is heard, if one is waiting.
    std::optional<pa_usec_t> nextWordInLocked();
    void setStateLocked(State s);

    SpeechControl &m_control;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_time_event *m_levelTimer = nullptr;
    pa_time_event *m_retryTimer = nullptr;
    bool m_levelArmed = false;
    State m_state = State::Connecting;
    bool m_firstAttemptDone = false;
    bool m_paused = false;
    bool m_closing = false;
    std::deque<AudioBlock> m_queue;
    std::deque<InFlight> m_inFlight;
    std::deque<WordDue> m_words;
    qint64 m_written = 0;
    qint64 m_drainAt = -1; // m_written when the pending drain was asked for
    bool m_timingAsked = false;
};
