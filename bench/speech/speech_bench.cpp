// Speech benchmark. Needs PULSE_SERVER pointing at a server with a null
// sink "vocarn_null" (run-speech-bench.sh sets one up). Prints:
//  - Speak -> first sound at the sink (stream warm), median of 20
//  - Pause -> silence and Stop -> silence, median of 15
//  - synthesis speed (audio time / wall time) for both engines, against
//    espeak-ng's command line writing a WAV file
//  - resident memory while reading a 5 MB text, and its time to sound
#include <speech/AudioSink.h>
#include <speech/Reader.h>
#include <speech/SpVoice.h>
#include <speech/SynthEngines.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <BenchTools.h>
#include <SinkMonitor.h>

#include <common/HopTrace.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace benchtools;
using sinkbench::Monitor;
using sinkbench::Rate;

// With VOCARN_HOP_TRACE set: the sound the monitor heard, beside the
// program's own hops (steady_clock is CLOCK_MONOTONIC).
void traceAt(const char *hop, Clock::time_point t)
{
    hopTraceAt(hop, std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

// With VOCARN_HOP_TRACE set: for the rounds written to the trace from byte
// `from` on, the median time of each hop after its round's mark ("ours" or
// "anchor"), in the order they come. Empty without a trace.
std::string hopMedians(std::streamoff from, const std::string &mark)
{
    const char *path = std::getenv("VOCARN_HOP_TRACE");
    if (!path || !*path)
        return {};
    std::ifstream in(path);
    in.seekg(from);
    std::map<std::string, std::vector<double>> hops;
    std::string hop;
    long long ns = 0, markNs = -1;
    bool inRound = false;
    std::vector<std::string> seen;
    while (in >> hop >> ns) {
        if (hop == "ours" || hop == "anchor") {
            inRound = hop == mark;
            markNs = ns;
            seen.clear();
            continue;
        }
        if (!inRound || std::find(seen.begin(), seen.end(), hop) != seen.end())
            continue;
        seen.push_back(hop);
        hops[hop].push_back((ns - markNs) / 1e6);
    }
    std::vector<std::pair<double, std::string>> ordered;
    for (const auto &[name, times] : hops)
        ordered.push_back({median(times), name});
    std::sort(ordered.begin(), ordered.end());
    std::string line;
    for (const auto &[ms, name] : ordered) {
        char item[96];
        std::snprintf(item, sizeof item, "  %s %.2f", name.c_str(), ms);
        line += item;
    }
    return line;
}

std::streamoff traceSize()
{
    const char *path = std::getenv("VOCARN_HOP_TRACE");
    if (!path || !*path)
        return 0;
    std::ifstream in(path, std::ios::ate);
    return in ? std::streamoff(in.tellg()) : 0;
}

// Speak -> first sound. `fresh`: through Reader (Disconnect + Speak).
std::vector<double> speakToSound(SpVoice &voice, Monitor &mon, bool fresh, const QString &token)
{
    Reader reader(voice);
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
        pump(250);
        const auto t0 = Clock::now();
        if (fresh)
            reader.speak(QStringLiteral("Hello there."), token, 0, 100, 0);
        else
            voice.Speak(QStringLiteral("Hello there."), SpeakFlags::Async);
        pump(600);
        if (auto t = mon.firstSoundAfter(t0))
            out.push_back(ms(*t - t0));
        voice.WaitUntilDone(5000);
    }
    return out;
}

// The anchor of first sound: the engine's own samples, at its own rate,
// written from the synthesizing thread straight into a PulseAudio stream
// (one per rate, kept open): no worker thread, no resampling, no blocks.
// Like the program it skips the engines' opening silence (keeping 5 ms), so
// that both start with the same sound.
class DirectPlayer : public EngineSamples {
public:
    void startText() { m_leading = true; }
    ~DirectPlayer() override
    {
        for (auto &[rate, pa] : m_streams)
            pa_simple_free(pa);
    }
    bool take(const qint16 *samples, int count, int sampleRate) override
    {
        if (m_leading) {
            int onset = 0;
            while (onset < count && std::abs(int(samples[onset])) < 160)
                ++onset;
            if (onset == count)
                return true;
            m_leading = false;
            const int keep = std::min(onset, sampleRate / 200);
            samples += onset - keep;
            count -= onset - keep;
        }
        hopTrace("anchor-take");
        pa_simple *&pa = m_streams[sampleRate];
        if (!pa) {
            pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(sampleRate), 1};
            pa_buffer_attr attr{};
            attr.maxlength = uint32_t(-1);
            attr.tlength = uint32_t(sampleRate / 25 * 2); // 40 ms, as the program asks
            attr.prebuf = uint32_t(sampleRate / 50 * 2);  // one 20 ms block
            attr.minreq = uint32_t(sampleRate / 100 * 2);
            attr.fragsize = uint32_t(-1);
            pa = pa_simple_new(nullptr, "vocarn-bench-anchor", PA_STREAM_PLAYBACK, nullptr, "anchor", &format, nullptr,
                               &attr, nullptr);
            if (!pa)
                return false;
        }
        const bool ok = pa_simple_write(pa, samples, size_t(count) * 2, nullptr) == 0;
        hopTrace("anchor-write");
        return ok;
    }

private:
    std::map<int, pa_simple *> m_streams;
    bool m_leading = true;
};

// Speak -> first sound through the voice object and through the anchor, in
// turns, for each voice; medians.
void firstSoundAgainstAnchor(SpVoice &voice, Monitor &mon, const std::vector<std::pair<QString, double>> &voices,
                             int rounds)
{
    DirectPlayer direct;
    SynthEngines &engines = SynthEngines::instance();
    const QString text = QStringLiteral("Hello there.");
    for (const auto &[token, goal] : voices) {
        const auto engineVoice = engines.resolve(token);
        if (!engineVoice) {
            std::printf("%s: no such voice\n", qPrintable(token));
            continue;
        }
        voice.Disconnect();
        voice.setVoice(token);
        const std::streamoff traceFrom = traceSize();
        std::vector<double> ours, anchor;
        // Warm both roads (the voice's library, the anchor's stream).
        for (int i = 0; i < rounds + 1; ++i) {
            pump(300);
            auto t0 = Clock::now();
            traceAt("ours", t0);
            voice.Speak(text, SpeakFlags::Async);
            pump(700);
            if (auto t = mon.firstSoundAfter(t0); t && i > 0) {
                ours.push_back(ms(*t - t0));
                traceAt("sound", *t);
            }
            voice.WaitUntilDone(5000);
            pump(300);
            t0 = Clock::now();
            traceAt("anchor", t0);
            {
                std::lock_guard lock(engines.lock());
                direct.startText();
                engines.synthesize(*engineVoice, text.toUtf8(), 1.0, direct);
            }
            pump(700);
            if (auto t = mon.firstSoundAfter(t0); t && i > 0) {
                anchor.push_back(ms(*t - t0));
                traceAt("sound", *t);
            }
        }
        const double m = median(ours), a = median(anchor);
        std::printf("%-16s first sound median %6.1f ms (n=%zu), anchor %6.1f ms (n=%zu): %.2fx anchor  (goal <= %.0f ms)\n",
                    qPrintable(token), m, ours.size(), a, anchor.size(), m / a, goal);
        if (const std::string o = hopMedians(traceFrom, "ours"); !o.empty())
            std::printf("  hops (ms, medians):%s\n  anchor's:%s\n", o.c_str(), hopMedians(traceFrom, "anchor").c_str());
    }
}

// Pause or Stop -> the last sound heard after it.
std::vector<double> cutToSilence(SpVoice &voice, Monitor &mon, bool stop)
{
    std::vector<double> out;
    for (int i = 0; i < 15; ++i) {
        voice.Disconnect();
        voice.Speak(longText(20), SpeakFlags::Async);
        pump(700 + 37 * i);
        // Cut while sound is playing.
        for (int k = 0; k < 200 && !mon.soundIn(Clock::now() - std::chrono::milliseconds(6), Clock::now()); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto t0 = Clock::now();
        if (stop)
            voice.Disconnect();
        else
            voice.Pause();
        pump(400);
        const auto last = mon.lastSoundBetween(t0, t0 + std::chrono::milliseconds(400));
        out.push_back(last ? std::max(0.0, ms(*last - t0)) : 0.0);
        voice.Disconnect();
    }
    return out;
}

double synthesisRatio(SpVoice &voice, const QString &token, const QString &text, double *audioSeconds)
{
    CountingSink sink;
    voice.Disconnect();
    voice.setVoice(token);
    voice.setAudioOutputStream(&sink);
    const auto t0 = Clock::now();
    voice.Speak(text, SpeakFlags::Async);
    voice.WaitUntilDone(-1);
    const double wall = ms(Clock::now() - t0) / 1000.0;
    voice.setDefaultAudioOutput();
    *audioSeconds = double(sink.samples) / Rate;
    return *audioSeconds / wall;
}

double espeakCommandRatio(const QString &text)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("b.wav"));
    QProcess p;
    const auto t0 = Clock::now();
    p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), wav, text});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return NAN;
    const double wall = ms(Clock::now() - t0) / 1000.0;
    QFile f(wav);
    const double seconds = (f.size() - 44) / 2.0 / Rate;
    return seconds / wall;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "PULSE_SERVER is not set; use run-speech-bench.sh\n");
        return 2;
    }
    const long rssStart = rssKb();
    SpVoice voice(QStringLiteral("en_US"));
    Monitor mon;
    if (!benchtools::startListening(voice, mon))
        return 2;

    // VOCARN_BENCH_VOICES (e.g. "kal16,rms"): only the voices against the
    // engine played directly whose tokens contain one of these.
    const QStringList only = qEnvironmentVariable("VOCARN_BENCH_VOICES").split(u',', Qt::SkipEmptyParts);
    if (only.isEmpty()) {
        std::printf("== Speak -> first sound at the sink (stream warm)\n");
        printStats("Speak (queued on the object)", speakToSound(voice, mon, false, {}), 15);
        printStats("Reader speak (Disconnect+Speak) espeak", speakToSound(voice, mon, true, QStringLiteral("espeak:en-us")), 15);
        printStats("Reader speak (Disconnect+Speak) kal16", speakToSound(voice, mon, true, QStringLiteral("flite:kal16")), 15);
        printStats("Reader speak (Disconnect+Speak) slt", speakToSound(voice, mon, true, QStringLiteral("flite:slt")), 15);
    }

    std::printf("== Speak -> first sound against the engine played directly (same text, in turns, warm)\n");
    std::vector<std::pair<QString, double>> voices = {{QStringLiteral("espeak:en-us"), 6},
                                                      {QStringLiteral("flite:kal16"), 7},
                                                      {QStringLiteral("flite:slt"), 15},
                                                      {QStringLiteral("flite:awb"), 15},
                                                      {QStringLiteral("flite:rms"), 15}};
    if (!only.isEmpty())
        std::erase_if(voices, [&](const auto &v) {
            return std::none_of(only.begin(), only.end(), [&](const QString &o) { return v.first.contains(o); });
        });
    firstSoundAgainstAnchor(voice, mon, voices,
                            qEnvironmentVariableIntValue("VOCARN_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("VOCARN_BENCH_ROUNDS") : 11);
    if (qEnvironmentVariableIsSet("VOCARN_BENCH_FIRST_SOUND_ONLY"))
        return 0;

    std::printf("== Cut -> silence at the sink\n");
    printStats("Pause -> silence", cutToSilence(voice, mon, false), 16);
    printStats("Stop (Disconnect) -> silence", cutToSilence(voice, mon, true), 16);

    std::printf("== Synthesis speed (audio time / wall time)\n");
    const QString text = longText(30);
    const double base = espeakCommandRatio(text);
    std::printf("%-38s %8.1fx\n", "baseline: espeak-ng -w (command line)", base);
    for (const char *token : {"espeak:en-us", "espeak:en-us+f3", "flite:kal16", "flite:slt", "flite:awb", "flite:rms"}) {
        double seconds = 0;
        const double r = synthesisRatio(voice, QString::fromLatin1(token), text, &seconds);
        std::printf("%-38s %8.1fx  (%.0f s of audio; %.2f x baseline)\n", token, r, seconds, r / base);
    }

    std::printf("== Reading a 5 MB text\n");
    QString book;
    book.reserve(5 * 1024 * 1024 + 200);
    for (int i = 0; book.size() < 5 * 1024 * 1024; ++i)
        book += QStringLiteral("Chapter sentence %1 goes on and on about nothing much at all. ").arg(i);
    voice.Disconnect();
    pump(300);
    const long rssBefore = rssKb();
    const auto t0 = Clock::now();
    voice.Speak(book, SpeakFlags::Async);
    const double callMs = ms(Clock::now() - t0);
    long rssMax = 0;
    std::vector<long> samples;
    for (int i = 0; i < 10; ++i) {
        pump(1000);
        const long r = rssKb();
        rssMax = std::max(rssMax, r);
        samples.push_back(r);
    }
    voice.Disconnect();
    // Time to sound: the book against its first sentence alone, 7 times each.
    const QString opening = book.left(book.indexOf(u'.') + 1);
    std::vector<double> bookMs, openingMs, callsMs;
    for (int i = 0; i < 7; ++i) {
        for (int which = 0; which < 2; ++which) {
            pump(500);
            const auto t = Clock::now();
            voice.Speak(which ? opening : book, SpeakFlags::Async);
            if (!which)
                callsMs.push_back(ms(Clock::now() - t));
            pump(600);
            if (auto f = mon.firstSoundAfter(t))
                (which ? openingMs : bookMs).push_back(ms(*f - t));
            voice.Disconnect();
        }
    }
    std::printf("Speak call on the book: first %.2f ms, median %.2f ms\n", callMs, median(callsMs));
    printStats("5 MB book: Speak -> first sound", bookMs, 15);
    printStats("its first sentence alone", openingMs, 15);
    std::printf("RSS: at start %ld kB, with voice ready %ld kB (book text held: %lld kB)\n", rssStart, rssBefore,
                (long long)book.size() * 2 / 1024);
    std::printf("RSS while reading, once a second for 10 s (kB):");
    for (long s : samples)
        std::printf(" %ld", s);
    std::printf("\nRSS growth while reading: %ld kB\n", rssMax - rssBefore);
    return 0;
}
