#pragma once
// Small helpers the speech benchmarks share: time in ms, an event pump,
// medians, resident memory, a sink that only counts, a long text.
#include <speech/AudioSink.h>

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace benchtools {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Counts what the voice object writes.
class CountingSink : public AudioSink {
public:
    std::atomic<qint64> samples{0};
    void writeSamples(const qint16 *, qsizetype count) override { samples += count; }
};

// Runs the event loop for msTotal ms.
inline void pump(int msTotal)
{
    const auto end = Clock::now() + std::chrono::milliseconds(msTotal);
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// VmRSS in kB, -1 when unknown.
inline long rssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

inline QString longText(int sentences)
{
    QString t;
    for (int i = 0; i < sentences; ++i)
        t += QStringLiteral("This is sentence number %1 of a long text that the benchmark reads aloud. ").arg(i);
    return t;
}

} // namespace benchtools
