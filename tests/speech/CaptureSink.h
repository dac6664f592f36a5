#pragma once
#include <speech/AudioSink.h>
#include <speech/SpVoice.h>
#include <common/VocarnError.h>

#include <QList>
#include <QTest>

#include <cmath>
#include <mutex>
#include <vector>

// Collects what the voice object writes instead of playing it.
class CaptureSink : public AudioSink {
public:
    int failAfterWrites = -1; // throw a write error on this write
    int fileRate = 0;         // storedRate(): speech at this rate is kept apart

    int storedRate() const override { return fileRate; }
    void writeStoredRateSamples(const qint16 *samples, qsizetype count) override
    {
        std::lock_guard lock(m_mutex);
        m_stored.insert(m_stored.end(), samples, samples + count);
    }
    std::vector<qint16> storedSamples()
    {
        std::lock_guard lock(m_mutex);
        return m_stored;
    }

    void writeSamples(const qint16 *samples, qsizetype count) override
    {
        std::lock_guard lock(m_mutex);
        if (failAfterWrites >= 0 && m_writes++ >= failAfterWrites)
            throw VocarnIoError(QStringLiteral("disk full"));
        m_samples.insert(m_samples.end(), samples, samples + count);
        m_writeSizes.push_back(int(count));
    }
    // The samples of each write, in order.
    std::vector<int> writeSizes()
    {
        std::lock_guard lock(m_mutex);
        return m_writeSizes;
    }
    void endOfStream(int stream) override
    {
        std::lock_guard lock(m_mutex);
        m_ends.append(stream);
    }
    std::vector<qint16> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    QList<int> ends()
    {
        std::lock_guard lock(m_mutex);
        return m_ends;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_samples.clear();
        m_writeSizes.clear();
        m_stored.clear();
        m_ends.clear();
    }
    double seconds() { return samples().size() / 22050.0; }
    double rms()
    {
        const auto s = samples();
        double sum = 0;
        for (qint16 v : s)
            sum += double(v) * v;
        return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
    }

private:
    std::mutex m_mutex;
    std::vector<qint16> m_samples;
    std::vector<int> m_writeSizes;
    std::vector<qint16> m_stored;
    QList<int> m_ends;
    int m_writes = 0;
};

// Speaks `text` into a fresh capture and waits until the voice is done.
inline void speakInto(SpVoice &voice, CaptureSink &sink, const QString &text)
{
    sink.clear();
    voice.setAudioOutputStream(&sink);
    voice.Speak(text, SpeakFlags::Async);
    QVERIFY(voice.WaitUntilDone(60000));
}
