#include "PulseOutput.h"

#include <common/HopTrace.h>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr pa_usec_t TargetLatency = 40 * PA_USEC_PER_MSEC;
constexpr pa_usec_t RequestSize = 10 * PA_USEC_PER_MSEC;
constexpr pa_usec_t LevelInterval = 10 * PA_USEC_PER_MSEC;
constexpr pa_usec_t RetryInterval = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t MinWordWait = 1 * PA_USEC_PER_MSEC;

const pa_sample_spec sampleSpec = {PA_SAMPLE_S16NE, uint32_t(SpeechAudio::SampleRate), 1};

void dropOperation(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}

// Holds the main loop's lock on threads other than its own.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

} // namespace

PulseOutput::PulseOutput(SpeechControl &control) : m_control(control)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) {
        m_state = State::Unavailable;
        m_firstAttemptDone = true;
        return;
    }
    pa_threaded_mainloop_set_name(m_loop, "vocarn-audio");
    {
        LoopLock lock(m_loop);
        connectLocked();
    }
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        m_context = nullptr;
        m_state = State::Unavailable;
        m_firstAttemptDone = true;
    }
}

PulseOutput::~PulseOutput()
{
    if (!m_loop)
        return;
    {
        LoopLock lock(m_loop);
        m_closing = true;
        teardownLocked(false);
        pa_threaded_mainloop_signal(m_loop, 0);
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseOutput::setStateLocked(State s)
{
    m_state = s;
    if (s != State::Connecting)
        m_firstAttemptDone = true;
    pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseOutput::connectLocked()
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    m_context = pa_context_new(api, "Vocarn");
    if (!m_context) {
        teardownLocked(true);
        return;
    }
    pa_context_set_state_callback(m_context, contextStateCb, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        teardownLocked(true);
}

void PulseOutput::teardownLocked(bool retry)
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    if (m_levelTimer) {
        api->time_free(m_levelTimer);
        m_levelTimer = nullptr;
    }
    m_levelArmed = false;
    if (m_retryTimer) {
        api->time_free(m_retryTimer);
        m_retryTimer = nullptr;
    }
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    // What was held is lost with the server; nothing waits for it.
    for (const auto &b : m_queue)
        m_control.streamFinished(b.generation, b.stream);
    for (const auto &f : m_inFlight)
        m_control.streamFinished(f.block.generation, f.block.stream);
    m_queue.clear();
    m_inFlight.clear();
    m_words.clear();
    m_written = 0;
    m_timingAsked = false;
    setStateLocked(State::Unavailable);
    if (retry && !m_closing) {
        struct timeval tv;
        pa_gettimeofday(&tv);
        pa_timeval_add(&tv, RetryInterval);
        m_retryTimer = api->time_new(api, &tv, retryTimerCb, this);
    }
}

void PulseOutput::retryTimerCb(pa_mainloop_api *api, pa_time_event *e, const struct timeval *, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    api->time_free(e);
    out->m_retryTimer = nullptr;
    if (out->m_closing)
        return;
    out->m_state = State::Connecting;
    out->connectLocked();
}

void PulseOutput::contextStateCb(pa_context *c, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        out->createStreamLocked();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        out->teardownLocked(true);
        break;
    default:
        break;
    }
}

void PulseOutput::createStreamLocked()
{
    m_stream = pa_stream_new(m_context, "Speech", &sampleSpec, nullptr);
    if (!m_stream) {
        teardownLocked(true);
        return;
    }
    pa_stream_set_state_callback(m_stream, streamStateCb, this);
    pa_stream_set_write_callback(m_stream, streamWriteCb, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(TargetLatency, &sampleSpec));
    attr.prebuf = uint32_t(SpeechAudio::BlockBytes);
    attr.minreq = uint32_t(pa_usec_to_bytes(RequestSize, &sampleSpec));
    attr.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                         | PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_UNMUTED);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        teardownLocked(true);
}

void PulseOutput::streamStateCb(pa_stream *s, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        out->m_written = 0;
        out->m_drainAt = -1;
        if (out->m_paused)
            dropOperation(pa_stream_cork(s, 1, nullptr, nullptr));
        out->setStateLocked(State::Ready);
        out->pumpLocked();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        out->teardownLocked(true);
        break;
    default:
        break;
    }
}

void PulseOutput::streamWriteCb(pa_stream *, size_t, void *self)
{
    static_cast<PulseOutput *>(self)->pumpLocked();
}

PulseOutput::State PulseOutput::state()
{
    if (!m_loop)
        return State::Unavailable;
    LoopLock lock(m_loop);
    return m_state;
}

PulseOutput::State PulseOutput::waitConnected(int msTimeout)
{
    if (!m_loop)
        return State::Unavailable;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    LoopLock lock(m_loop);
    while (m_state != State::Ready && !m_firstAttemptDone && std::chrono::steady_clock::now() < deadline) {
        pa_threaded_mainloop_unlock(m_loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(m_loop);
    }
    return m_state;
}

bool PulseOutput::available()
{
    if (!m_loop)
        return false;
    LoopLock lock(m_loop);
    // While the first connection is being made, audio waits for it.
    return m_state == State::Ready || (m_state == State::Connecting && !m_firstAttemptDone);
}

BlockOutput::Push PulseOutput::push(const AudioBlock &block)
{
    if (!m_loop)
        return Push::Failed;
    LoopLock lock(m_loop);
    for (;;) {
        if (m_control.dropped(block))
            return Push::Cancelled;
        if (m_state == State::Unavailable || (m_state == State::Connecting && m_firstAttemptDone))
            return Push::Failed;
        if (m_state == State::Ready && m_queue.size() < Capacity) {
            if (block.position == 0 && !block.end)
                hopTrace("push");
            m_queue.push_back(block);
            pumpLocked();
            return Push::Ok;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
}

void PulseOutput::pumpLocked()
{
    if (m_state != State::Ready || !m_stream)
        return;
    size_t writable = pa_stream_writable_size(m_stream);
    bool wrote = false;
    while (!m_queue.empty()) {
        const AudioBlock &b = m_queue.front();
        if (m_control.dropped(b)) {
            m_queue.pop_front();
            continue;
        }
        if (b.end) {
            m_inFlight.push_back({b, m_written, 0});
            m_queue.pop_front();
            continue;
        }
        // The server asks in its own units; a whole block goes out as soon
        // as it asks for anything.
        const size_t bytes = size_t(b.count) * SpeechAudio::BytesPerSample;
        if (writable == size_t(-1) || writable == 0)
            break;
        qint16 out[SpeechAudio::BlockSamples];
        applyVolume(b.samples.data(), out, b.count, m_control.volume.load());
        const int level = blockLevel(out, b.count);
        if (pa_stream_write(m_stream, out, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            break;
        if (b.position == 0)
            hopTrace("write");
        m_inFlight.push_back({b, m_written, level});
        for (const WordMark &w : b.words)
            m_words.push_back({m_written + qint64(w.offset) * SpeechAudio::BytesPerSample, wordEvent(b, w)});
        m_written += qint64(bytes);
        writable = writable > bytes ? writable - bytes : 0;
        wrote = true;
        m_queue.pop_front();
    }
    if (wrote && m_queue.empty())
        dropOperation(pa_stream_trigger(m_stream, nullptr, nullptr));
    // A stream's end lies after all audio written so far: the server says
    // when that has been played (latency figures keep the sink's own delay
    // even when nothing is left).
    if (m_queue.empty() && !m_inFlight.empty() && m_inFlight.back().block.end && m_drainAt != m_written) {
        m_drainAt = m_written;
        dropOperation(pa_stream_drain(m_stream, drainCb, this));
    }
    pa_threaded_mainloop_signal(m_loop, 0);
    if (!m_inFlight.empty())
        armLevelTimerLocked();
}

void PulseOutput::drainCb(pa_stream *, int success, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    if (!success || out->m_drainAt < 0)
        return; // flushed meanwhile
    out->reportPlayedUpToLocked(out->m_drainAt);
}

void PulseOutput::armLevelTimerLocked()
{
    if (!m_context)
        return;
    if (m_levelArmed)
        return;
    m_levelArmed = true;
    // Levels are looked at every 10 ms; a word is told when it is due.
    pa_usec_t wait = LevelInterval;
    if (const auto word = nextWordInLocked())
        wait = std::clamp<pa_usec_t>(*word, MinWordWait, LevelInterval);
    const pa_usec_t when = pa_rtclock_now() + wait;
    if (!m_levelTimer)
        m_levelTimer = pa_context_rttime_new(m_context, when, levelTimerCb, this);
    else
        pa_context_rttime_restart(m_context, m_levelTimer, when);
}

std::optional<pa_usec_t> PulseOutput::nextWordInLocked()
{
    if (m_words.empty() || !m_stream)
        return std::nullopt;
    const pa_timing_info *timing = pa_stream_get_timing_info(m_stream);
    if (!timing || !timing->playing)
        return std::nullopt;
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(m_stream, &latency, &negative) < 0)
        return std::nullopt;
    const qint64 held = negative ? 0 : qint64(pa_usec_to_bytes(latency, &sampleSpec));
    const qint64 ahead = m_words.front().at - (m_written - held);
    if (ahead <= 0)
        return pa_usec_t(0);
    return pa_bytes_to_usec(uint64_t(ahead), &sampleSpec);
}

void PulseOutput::levelTimerCb(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    out->m_levelArmed = false;
    out->reportPlayedLocked();
    if (!out->m_inFlight.empty() || !out->m_words.empty())
        out->armLevelTimerLocked();
}

void PulseOutput::reportPlayedLocked()
{
    if (!m_stream || (m_inFlight.empty() && m_words.empty()))
        return;
    // Until the server has said that the stream plays (a stream that was
    // idle starts late, and its latency reads 0 until then), nothing has
    // been heard.
    const pa_timing_info *timing = pa_stream_get_timing_info(m_stream);
    pa_usec_t latency = 0;
    int negative = 0;
    if (!timing || !timing->playing || pa_stream_get_latency(m_stream, &latency, &negative) < 0) {
        askTimingLocked();
        return;
    }
    const qint64 held = negative ? 0 : qint64(pa_usec_to_bytes(latency, &sampleSpec));
    reportPlayedUpToLocked(m_written - held);
}

void PulseOutput::askTimingLocked()
{
    if (m_timingAsked || !m_stream)
        return;
    if (pa_operation *op = pa_stream_update_timing_info(m_stream, timingCb, this)) {
        m_timingAsked = true;
        pa_operation_unref(op);
    }
}

void PulseOutput::timingCb(pa_stream *, int, void *self)
{
    static_cast<PulseOutput *>(self)->m_timingAsked = false;
}

void PulseOutput::reportPlayedUpToLocked(qint64 played)
{
    // Words in the order of their audio, after the sentence they open.
    auto reportWordsBefore = [this](qint64 limit, bool inclusive) {
        while (!m_words.empty() && (m_words.front().at < limit || (inclusive && m_words.front().at == limit))) {
            const SpeechEvent e = m_words.front().event;
            m_words.pop_front();
            if (e.generation == m_control.generation.load() && m_control.post)
                m_control.post(e);
        }
    };
    while (!m_inFlight.empty() && m_inFlight.front().at <= played) {
        reportWordsBefore(m_inFlight.front().at, false);
        const InFlight f = m_inFlight.front();
        m_inFlight.pop_front();
        if (m_control.dropped(f.block))
            continue;
        SpeechEvent e;
        e.generation = f.block.generation;
        e.stream = f.block.stream;
        e.position = f.block.position;
        if (f.block.end) {
            e.kind = SpeechEvent::End;
            m_control.streamFinished(e.generation, e.stream);
        } else {
            e.kind = SpeechEvent::Level;
            e.level = f.level;
            if (f.block.sentenceStart && m_control.post)
                m_control.post(sentenceEvent(f.block));
        }
        if (m_control.post)
            m_control.post(e);
    }
    reportWordsBefore(played, true);
}

void PulseOutput::silenceLocked()
{
    if (!m_stream || m_state != State::Ready)
        return;
    dropOperation(pa_stream_cork(m_stream, 1, nullptr, nullptr));
    dropOperation(pa_stream_flush(m_stream, nullptr, nullptr));
    m_drainAt = -1;
    if (!m_paused)
        dropOperation(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    dropOperation(pa_stream_update_timing_info(m_stream, nullptr, nullptr));
}

void PulseOutput::reset()
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    m_queue.clear();
    const bool playing = !m_inFlight.empty();
    m_inFlight.clear();
    m_words.clear();
    const bool wasPaused = m_paused;
    m_paused = false;
    if (playing || wasPaused) {
        if (playing)
            silenceLocked();
        else if (m_stream && m_state == State::Ready)
            dropOperation(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    }
    pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseOutput::setPaused(bool paused)
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    m_paused = paused;
    if (m_stream && m_state == State::Ready) {
        dropOperation(pa_stream_cork(m_stream, paused ? 1 : 0, nullptr, nullptr));
        if (!paused)
            pumpLocked();
    }
}

void PulseOutput::skip(int stream, int piece)
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    auto unwanted = [&](const AudioBlock &b) { return !b.end && b.stream == stream && b.piece < piece; };
    std::erase_if(m_queue, unwanted);
    bool heldByServer = false;
    for (const auto &f : m_inFlight)
        heldByServer = heldByServer || unwanted(f.block);
    if (heldByServer) {
        // The server holds audio to drop: silence it and write again what
        // must still be heard (later sentences and texts).
        std::deque<AudioBlock> again;
        for (const auto &f : m_inFlight)
            if (!unwanted(f.block))
                again.push_back(f.block);
        m_inFlight.clear();
        m_words.clear(); // the blocks written again bring theirs along
        m_queue.insert(m_queue.begin(), again.begin(), again.end());
        silenceLocked();
    }
    pumpLocked();
}

std::optional<std::pair<int, int>> PulseOutput::pending()
{
    if (!m_loop)
        return std::nullopt;
    LoopLock lock(m_loop);
    const quint64 gen = m_control.generation.load();
    for (const auto &f : m_inFlight)
        if (!f.block.end && f.block.generation == gen)
            return std::make_pair(f.block.stream, f.block.piece);
    for (const auto &b : m_queue)
        if (!b.end && b.generation == gen)
            return std::make_pair(b.stream, b.piece);
    return std::nullopt;
}
