#pragma once
// Internal to the speech library: speech written to an AudioSink (a file
// stream) as fast as it is made. Events are reported as it is written; of
// the levels only the latest waits for the voice object's thread.

#include <condition_variable>
#include <mutex>

#include "AudioSink.h"
#include "SpeechControl.h"

class SinkOutput : public BlockOutput {
public:
    SinkOutput(SpeechControl &control, AudioSink *sink);

    AudioSink *sink() const { return m_sink; }

    Push push(const AudioBlock &block) override;
    bool available() override { return true; }
    void reset() override;
    void setPaused(bool paused) override;
    void skip(int, int) override {}
    std::optional<std::pair<int, int>> pending() override { return std::nullopt; }
    int directRate() override;

private:
    SpeechControl &m_control;
    AudioSink *m_sink;
    std::mutex m_mutex;
    std::condition_variable m_resume;
    bool m_paused = false;
};
