#pragma once
// Small helpers the speech benchmarks share: time in ms, an event pump,
// medians and their printing, resident memory, a sink that only counts, a
// long text, a voice ready to be heard at the null sink's monitor.
#include "SinkMonitor.h"

#include <speech/AudioSink.h>
#include <speech/SpVoice.h>

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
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

// One line: median, min and max of the samples (ms), and the goal when
// there is one.
inline void printStats(const char *what, const std::vector<double> &v, double goalMs = NAN)
{
    auto s = v;
    std::sort(s.begin(), s.end());
    std::printf("%-44s median %7.1f ms  min %7.1f  max %7.1f  (n=%zu", what, median(v), s.empty() ? NAN : s.front(),
                s.empty() ? NAN : s.back(), v.size());
    if (std::isnan(goalMs))
        std::printf(")\n");
    else
        std::printf(", goal <= %.0f ms)\n", goalMs);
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

// Waits for the sound server, starts recording the null sink's monitor and
// warms the voice's stream; says on stderr what failed.
inline bool startListening(SpVoice &voice, sinkbench::Monitor &monitor)
{
    if (!voice.waitForSound(5000)) {
        std::fprintf(stderr, "no sound server\n");
        return false;
    }
    if (!monitor.start()) {
        std::fprintf(stderr, "cannot record vocarn_null.monitor\n");
        return false;
    }
    voice.Speak(QStringLiteral("Warm up."), SpeakFlags::Async);
    voice.WaitUntilDone(5000);
    return true;
}

} // namespace benchtools
