#pragma once
// Internal to the speech library: the one synthesis thread. It takes queued
// texts in order and synthesizes each sentence by sentence into ~20 ms
// blocks for an output, which holds only a bounded amount of them, so a
// book costs no more memory than a word and starts as fast.

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "SpeechControl.h"
#include "SynthEngines.h"

class SentenceResampler;

struct SpeakJob {
    quint64 generation = 0;
    int stream = 0;
    QString text;
    EngineVoice voice;
    std::shared_ptr<BlockOutput> output;
    // Applied to each sentence ahead of its synthesis; empty: none.
    MappedSentenceRewrite rewrite;
    QString voiceName;
    // The text continues one spoken before it (a part of a longer text):
    // its leading silence is kept, as between two sentences.
    bool continuesStream = false;
};

class SynthWorker {
public:
    explicit SynthWorker(SpeechControl &control);
    ~SynthWorker();
    SynthWorker(const SynthWorker &) = delete;
    SynthWorker &operator=(const SynthWorker &) = delete;

    void enqueue(SpeakJob job);
    // Wakes the thread so that it notices a new generation at once.
    void wake();
    // The stream and sentence being synthesized now, if any.
    std::optional<std::pair<int, int>> current();

private:
    void run();
    void process(const SpeakJob &job);

    SpeechControl &m_control;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<SpeakJob> m_jobs;
    std::atomic<bool> m_quit{false};
    quint64 m_curGeneration = 0;
    int m_curStream = 0;
    int m_curPiece = -1;
    std::unique_ptr<SentenceResampler> m_resampler; // used on the thread only
    std::thread m_thread;
};
