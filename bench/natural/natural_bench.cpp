// Natural voice benchmark. Needs PULSE_SERVER (a null sink "vocarn_null")
// and XDG_DATA_HOME with the generated voices "tone" and "heavy"
// (run-natural-bench.sh sets both up). Prints:
//  - Speak -> first sound with the tone voice against the time its model
//    takes for that sentence, and against espeak-ng on the same path
//  - Stop -> silence with the heavy voice, against espeak-ng
//  - resident memory before loading, with the heavy voice loaded, and after
//    another voice is chosen
//  - the heavy voice's real-time factor (synthesis time / audio time) on
//    the program's own path, and with its work in numbers
#include <speech/AudioSink.h>
#include <speech/Reader.h>
#include <speech/SpVoice.h>
#include <speech/natural/NaturalEngine.h>
#include <speech/natural/NaturalVoices.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <BenchTools.h>
#include <SinkMonitor.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace benchtools;
using sinkbench::Monitor;
using sinkbench::Rate;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const QString FirstText = QStringLiteral("Hello there.");

std::vector<double> speakToSound(SpVoice &voice, Monitor &mon, const QString &token, int rounds)
{
    Reader reader(voice);
    std::vector<double> out;
    for (int i = 0; i < rounds; ++i) {
        pump(250);
        const auto t0 = Clock::now();
        reader.speak(FirstText, token, 0, 100, 0);
        pump(1500);
        if (auto t = mon.firstSoundAfter(t0))
            out.push_back(ms(*t - t0));
        voice.WaitUntilDone(10000);
    }
    return out;
}

// The model's own time for the sentence, outside the voice object.
std::vector<double> modelTime(const QString &token, int rounds)
{
    std::vector<double> out;
    const auto voice = NaturalVoices::instance().find(token);
    if (!voice)
        return out;
    const auto model = NaturalEngine::instance().model(*voice);
    if (!model)
        return out;
    std::vector<float> samples;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        model->synthesize(FirstText.toUtf8(), 1.0f, {}, samples);
        out.push_back(ms(Clock::now() - t0));
    }
    return out;
}

std::vector<double> stopToSilence(SpVoice &voice, Monitor &mon, const QString &token, int rounds)
{
    std::vector<double> out;
    for (int i = 0; i < rounds; ++i) {
        voice.Disconnect();
        voice.setVoice(token);
        voice.Speak(longText(20), SpeakFlags::Async);
        // Wait for sound, then cut while it plays.
        for (int k = 0; k < 30000 && !mon.soundIn(Clock::now() - std::chrono::milliseconds(6), Clock::now()); ++k)
            pump(1);
        pump(200 + 37 * i);
        for (int k = 0; k < 200 && !mon.soundIn(Clock::now() - std::chrono::milliseconds(6), Clock::now()); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto t0 = Clock::now();
        voice.Disconnect();
        pump(400);
        const auto last = mon.lastSoundBetween(t0, t0 + std::chrono::milliseconds(400));
        out.push_back(last ? std::max(0.0, ms(*last - t0)) : 0.0);
    }
    voice.Disconnect();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is known
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "PULSE_SERVER is not set; use run-natural-bench.sh\n");
        return 2;
    }
    if (!NaturalVoices::runtimeInstalled()) {
        std::fprintf(stderr, "the natural voice runtime is not installed (scripts/setup.sh)\n");
        return 2;
    }
    const QString tone = QStringLiteral("natural:tone");
    const QString heavy = QStringLiteral("natural:heavy");
    QElapsedTimer listing;
    listing.start();
    SpVoice voice(QStringLiteral("en_US"));
    std::printf("voice list with the two generated voices checked in child processes: %lld ms\n",
                static_cast<long long>(listing.elapsed()));
    if (!NaturalVoices::instance().find(tone) || !NaturalVoices::instance().find(heavy)) {
        std::fprintf(stderr, "the generated voices are missing from the voice list\n");
        for (const auto &s : NaturalVoices::instance().skipped())
            std::fprintf(stderr, "  %s: %s\n", qUtf8Printable(s.folder), qUtf8Printable(s.reason));
        return 2;
    }
    Monitor mon;
    if (!benchtools::startListening(voice, mon))
        return 2;
    const long rssBefore = rssKb();

    std::printf("== Speak -> first sound at the sink (\"%s\", stream warm, model loaded by the first round)\n",
                qPrintable(FirstText));
    printStats("espeak-ng (Reader speak)", speakToSound(voice, mon, QStringLiteral("espeak:en-us"), 11));
    printStats("tone natural voice (Reader speak)", speakToSound(voice, mon, tone, 11));
    printStats("tone model alone, the same sentence", modelTime(tone, 11));
    printStats("heavy natural voice (Reader speak)", speakToSound(voice, mon, heavy, 7));
    printStats("heavy model alone, the same sentence", modelTime(heavy, 7));

    std::printf("== Stop (Disconnect) -> silence at the sink\n");
    printStats("espeak-ng", stopToSilence(voice, mon, QStringLiteral("espeak:en-us"), 9));
    printStats("heavy natural voice", stopToSilence(voice, mon, heavy, 9));

    std::printf("== Real-time factor of the heavy voice (synthesis time / audio time, voice object into a sink)\n");
    {
        CountingSink sink;
        voice.Disconnect();
        voice.setVoice(heavy);
        voice.setAudioOutputStream(&sink);
        const QString text = longText(6);
        const double cpu0 = cpuSeconds();
        const auto t0 = Clock::now();
        voice.Speak(text, SpeakFlags::Async);
        voice.WaitUntilDone(-1);
        const double wall = ms(Clock::now() - t0) / 1000.0;
        const double cpu = cpuSeconds() - cpu0;
        voice.setDefaultAudioOutput();
        const double audio = double(sink.samples) / Rate;
        std::printf("heavy: %.1f s of audio in %.1f s: real-time factor %.2f (%d runtime threads)\n", audio, wall,
                    wall / audio, NaturalModel::Threads);
        // On a shared machine the wall time says more about the others than
        // about the voice: the processor time it took says what it costs.
        std::printf("heavy: %.1f s of processor time: %.2f processor-seconds per second of audio, "
                    "i.e. a real-time factor of about %.2f on two idle cores\n",
                    cpu, cpu / audio, cpu / audio / 2);
    }

    std::printf("== Resident memory\n");
    const long rssLoaded = rssKb();
    std::printf("before any natural voice: %ld MB; heavy voice loaded: %ld MB\n", rssBefore / 1024, rssLoaded / 1024);
    voice.setVoice(QStringLiteral("espeak:en-us"));
    NaturalEngine::instance().waitForPreload();
    pump(300);
    const long rssAfter = rssKb();
    std::printf("after choosing espeak-ng: %ld MB (released %ld MB; model still loaded: %s)\n", rssAfter / 1024,
                (rssLoaded - rssAfter) / 1024,
                NaturalEngine::instance().loadedToken().isEmpty() ? "no" : "yes");
    return 0;
}
