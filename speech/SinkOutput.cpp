#include "SinkOutput.h"

#include <common/VocarnError.h>

SinkOutput::SinkOutput(SpeechControl &control, AudioSink *sink) : m_control(control), m_sink(sink) {}

BlockOutput::Push SinkOutput::push(const AudioBlock &block)
{
    {
        std::unique_lock lock(m_mutex);
        m_resume.wait(lock, [&] { return !m_paused || block.generation != m_control.generation.load(); });
    }
    if (m_control.dropped(block))
        return Push::Cancelled;

    SpeechEvent e;
    e.generation = block.generation;
    e.stream = block.stream;
    e.position = block.position;
    try {
        if (block.end) {
            m_sink->endOfStream(block.stream);
            e.kind = SpeechEvent::End;
        } else {
            qint16 scaled[SpeechAudio::BlockSamples];
            const qint16 *samples = block.samples.data();
            if (const int volume = m_control.volume.load(); volume < SpeechLimits::MaxVolume) {
                applyVolume(samples, scaled, block.count, volume);
                samples = scaled;
            }
            e.level = blockLevel(samples, block.count);
            if (block.rate == SpeechAudio::SampleRate)
                m_sink->writeSamples(samples, block.count);
            else
                m_sink->writeStoredRateSamples(samples, block.count);
        }
    } catch (const VocarnIoError &err) {
        m_control.setSinkError(err.message(), true);
        return Push::Failed;
    } catch (const VocarnError &err) {
        m_control.setSinkError(err.message(), false);
        return Push::Failed;
    } catch (const std::exception &err) {
        m_control.setSinkError(QString::fromLocal8Bit(err.what()), false);
        return Push::Failed;
    }
    if (block.sentenceStart && m_control.post)
        m_control.post(sentenceEvent(block));
    if (m_control.post)
        for (const WordMark &w : block.words)
            m_control.post(wordEvent(block, w));
    if (e.kind == SpeechEvent::Level) {
        m_control.postLatestLevel(e);
    } else if (m_control.post) {
        m_control.post(e);
    }
    if (block.end)
        m_control.streamFinished(block.generation, block.stream);
    return Push::Ok;
}

int SinkOutput::directRate()
{
    const int rate = m_sink->storedRate();
    return rate != SpeechAudio::SampleRate && blockSamplesAt(rate) > 0 ? rate : 0;
}

void SinkOutput::reset()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_resume.notify_all();
}

void SinkOutput::setPaused(bool paused)
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    m_resume.notify_all();
}
