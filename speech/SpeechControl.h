#pragma once
// Internal to the speech library: the state that the voice object (UI
// thread), the synthesis worker and the audio outputs share.

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "SpeechTypes.h"

// What the outputs report back as audio is heard (or written).
struct SpeechEvent {
    // LatestLevel: take the latest level of written audio (takeLatestLevel).
    enum Kind { Level, End, LatestLevel, Sentence, Word };
    Kind kind = Level;
    quint64 generation = 0;
    int stream = 0;
    qint64 position = 0;
    int level = 0;
    // Sentence, Word: where its text lies in the spoken text (UTF-16 units).
    int textStart = 0;
    int textLength = 0;
};

// A word that starts inside a block: its first sample there, and where its
// text lies in the spoken text (UTF-16 units).
struct WordMark {
    int offset = 0;
    int textStart = 0;
    int textLength = 0;
};

// One ~20 ms block of speech, or (count 0, end true) the end of a stream.
struct AudioBlock {
    quint64 generation = 0;
    int stream = 0;
    int piece = 0;       // sentence index within the stream's text
    qint64 position = 0; // bytes from the start of the stream
    bool end = false;
    // The first block of a sentence carries where its text lies.
    bool sentenceStart = false;
    int textStart = 0;
    int textLength = 0;
    int count = 0;
    // The rate of the samples: SpeechAudio::SampleRate, or an output's
    // directRate() (the block then holds the same ~20 ms in fewer samples;
    // positions and word offsets still count SpeechAudio::SampleRate bytes).
    int rate = SpeechAudio::SampleRate;
    std::array<qint16, SpeechAudio::BlockSamples> samples{};
    // The words that start in this block, in order (mostly none or one).
    std::vector<WordMark> words;
};

class SpeechControl {
public:
    // A new generation starts with every Disconnect; blocks, jobs and events
    // of older generations are dropped wherever they are met.
    std::atomic<quint64> generation{1};
    std::atomic<int> rate{SpeechLimits::DefaultRate};
    std::atomic<int> volume{SpeechLimits::DefaultVolume};

    // Delivers an event to the voice object's thread.
    std::function<void(const SpeechEvent &)> post;

    // Sentences of `stream` below `piece` are to be dropped.
    void setSkip(int stream, int piece)
    {
        std::lock_guard lock(m_mutex);
        m_skipStream = stream;
        m_skipPiece = piece;
    }
    int skipTarget(quint64 gen, int stream) const
    {
        std::lock_guard lock(m_mutex);
        if (gen != generation.load() || stream != m_skipStream)
            return 0;
        return m_skipPiece;
    }
    // True when the block's audio is no longer wanted.
    bool dropped(const AudioBlock &b) const
    {
        return b.generation != generation.load() || (!b.end && b.piece < skipTarget(b.generation, b.stream));
    }

    // Streams queued and not yet heard to their end.
    void streamQueued(quint64 gen, int stream)
    {
        std::lock_guard lock(m_mutex);
        if (gen == generation.load())
            m_open.insert(stream);
    }
    void streamFinished(quint64 gen, int stream)
    {
        std::lock_guard lock(m_mutex);
        if (gen == generation.load() && m_open.erase(stream))
            m_done.notify_all();
    }
    // Forgets every open stream (Disconnect, lost sound server).
    void dropAllStreams()
    {
        std::lock_guard lock(m_mutex);
        m_open.clear();
        m_skipStream = 0;
        m_skipPiece = 0;
        m_done.notify_all();
    }
    bool idle() const
    {
        std::lock_guard lock(m_mutex);
        return m_open.empty();
    }
    bool waitIdle(int msTimeout)
    {
        std::unique_lock lock(m_mutex);
        auto empty = [this] { return m_open.empty(); };
        if (msTimeout < 0) {
            m_done.wait(lock, empty);
            return true;
        }
        return m_done.wait_for(lock, std::chrono::milliseconds(msTimeout), empty);
    }

    // Audio written to a sink comes far faster than it plays, often while
    // the voice object's thread waits in WaitUntilDone: one level per block
    // would pile up in its event queue. Only the latest level is kept, and
    // one LatestLevel event at a time is on its way to fetch it.
    void postLatestLevel(const SpeechEvent &level)
    {
        {
            std::lock_guard lock(m_levelMutex);
            m_latestLevel = level;
            if (m_levelOnItsWay)
                return;
            m_levelOnItsWay = true;
        }
        SpeechEvent fetch = level;
        fetch.kind = SpeechEvent::LatestLevel;
        if (post)
            post(fetch);
    }
    // Called for each LatestLevel event: the level to report, if any.
    std::optional<SpeechEvent> takeLatestLevel()
    {
        std::lock_guard lock(m_levelMutex);
        m_levelOnItsWay = false;
        std::optional<SpeechEvent> level;
        level.swap(m_latestLevel);
        return level;
    }

    // The first failure of a file sink, handed to the next WaitUntilDone.
    void setSinkError(const QString &message, bool io)
    {
        std::lock_guard lock(m_mutex);
        if (!m_sinkError) {
            m_sinkError = message;
            m_sinkErrorIo = io;
        }
    }
    std::optional<std::pair<QString, bool>> takeSinkError()
    {
        std::lock_guard lock(m_mutex);
        if (!m_sinkError)
            return std::nullopt;
        auto r = std::make_pair(*m_sinkError, m_sinkErrorIo);
        m_sinkError.reset();
        return r;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::set<int> m_open;
    int m_skipStream = 0;
    int m_skipPiece = 0;
    std::optional<QString> m_sinkError;
    bool m_sinkErrorIo = false;
    std::mutex m_levelMutex;
    std::optional<SpeechEvent> m_latestLevel;
    bool m_levelOnItsWay = false;
};

// Where the worker sends blocks: the sound device or a sink.
class BlockOutput {
public:
    enum class Push { Ok, Cancelled, Failed };
    virtual ~BlockOutput() = default;
    // Synthesis thread; waits while the output is full or paused.
    // Cancelled: the block is no longer wanted (Disconnect, Skip).
    // Failed: the output cannot take audio (no sound server, sink error).
    virtual Push push(const AudioBlock &block) = 0;
    // Whether audio can go out at all now.
    virtual bool available() = 0;
    // Drops everything held (a new generation has begun); ends a pause.
    virtual void reset() = 0;
    virtual void setPaused(bool paused) = 0;
    // Drops held audio of `stream` below sentence `piece`.
    virtual void skip(int stream, int piece) = 0;
    // The stream and sentence of the first audio not yet heard.
    virtual std::optional<std::pair<int, int>> pending() = 0;
    // A rate besides SpeechAudio::SampleRate that the output takes as it is
    // (a file at that rate); 0: none.
    virtual int directRate() { return 0; }
};

// Samples in one block at `rate`: the same ~20 ms as BlockSamples at
// SpeechAudio::SampleRate; 0 when no whole number of samples makes it.
constexpr int blockSamplesAt(int rate)
{
    return rate > 0 && (qint64(SpeechAudio::BlockSamples) * rate) % SpeechAudio::SampleRate == 0
        ? int(qint64(SpeechAudio::BlockSamples) * rate / SpeechAudio::SampleRate)
        : 0;
}

// The Sentence event of a block that starts a sentence.
inline SpeechEvent sentenceEvent(const AudioBlock &b)
{
    SpeechEvent e;
    e.kind = SpeechEvent::Sentence;
    e.generation = b.generation;
    e.stream = b.stream;
    e.position = b.position;
    e.textStart = b.textStart;
    e.textLength = b.textLength;
    return e;
}

// The Word event of a word that starts in a block.
inline SpeechEvent wordEvent(const AudioBlock &b, const WordMark &w)
{
    SpeechEvent e;
    e.kind = SpeechEvent::Word;
    e.generation = b.generation;
    e.stream = b.stream;
    e.position = b.position + qint64(w.offset) * SpeechAudio::BytesPerSample;
    e.textStart = w.textStart;
    e.textLength = w.textLength;
    return e;
}

// Signal level of a block: RMS as a percentage of full scale (0..100).
int blockLevel(const qint16 *samples, int count);
// Scales samples by volume/100 into out.
void applyVolume(const qint16 *in, qint16 *out, int count, int volume);
