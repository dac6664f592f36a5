#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cmath>
#include <vector>

// Records the private null sink's monitor with parec, to hear what really
// played. Samples: 16-bit mono at 22050 Hz.
class MonitorRecorder {
public:
    static constexpr int Rate = 22050;
    static constexpr double SoundRms = 150; // above this a 20 ms window is sound

    bool start()
    {
        m_parec.setProgram(QStringLiteral("parec"));
        m_parec.setArguments({"--device=vocarn_null.monitor", "--raw", "--format=s16le", "--rate=22050",
                              "--channels=1", "--latency-msec=10"});
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_parec.start();
        if (!m_parec.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (m_samples.size() < Rate / 10 && t.elapsed() < 5000)
            pump(10);
        return m_samples.size() >= Rate / 10;
    }
    ~MonitorRecorder()
    {
        m_parec.kill();
        m_parec.waitForFinished(2000);
    }

    qint64 position() const { return qint64(m_samples.size()); }

    double rms(qint64 from, qint64 to) const
    {
        to = std::min<qint64>(to, position());
        if (to <= from)
            return 0;
        double sum = 0;
        for (qint64 i = from; i < to; ++i)
            sum += double(m_samples[size_t(i)]) * m_samples[size_t(i)];
        return std::sqrt(sum / double(to - from));
    }

    // Records for ms and returns the RMS of that stretch.
    double recordRms(int ms)
    {
        const qint64 from = position();
        waitSamples(qint64(ms) * Rate / 1000);
        return rms(from, position());
    }

    // True when a 20 ms window above the threshold arrives in time.
    bool waitForSound(int timeoutMs)
    {
        qint64 at = position();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            pump(5);
            for (; at + 441 <= position(); at += 441)
                if (rms(at, at + 441) > SoundRms)
                    return true;
        }
        return false;
    }

    // True when the next ms of recording holds no 20 ms window of sound.
    bool silentFor(int ms)
    {
        const qint64 from = position();
        waitSamples(qint64(ms) * Rate / 1000);
        for (qint64 at = from; at + 441 <= position(); at += 441)
            if (rms(at, at + 441) > SoundRms)
                return false;
        return true;
    }

private:
    void waitSamples(qint64 count)
    {
        const qint64 end = position() + count;
        QElapsedTimer t;
        t.start();
        while (position() < end && t.elapsed() < 10000)
            pump(5);
    }
    void pump(int ms)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
        m_parec.waitForReadyRead(ms);
        read();
    }
    void read()
    {
        m_pending += m_parec.readAllStandardOutput();
        const qsizetype n = m_pending.size() / 2;
        const auto *p = reinterpret_cast<const qint16 *>(m_pending.constData());
        m_samples.insert(m_samples.end(), p, p + n);
        m_pending.remove(0, n * 2);
    }

    QProcess m_parec;
    QByteArray m_pending;
    std::vector<qint16> m_samples;
};
