// WAV conversion benchmark. Prints wall and processor time, the baseline and
// ours run in turns, medians of several runs each:
//  - "Convert To Wav" of a 2,000-word text against `espeak-ng -w` of the
//    same text (goal: processor time <= 1.05x, although we also resample to
//    16 kHz); a third contender takes the same road (voice object, file
//    stream) into a 22,050 Hz file, which needs no resampler, so the
//    resampler's share is seen in the same run;
//  - "Convert Each Line To Wav" of 200 lines against a shell loop that runs
//    espeak-ng once per line (goal: at least 5x faster).
// Usage: wav_bench [runs] [one-file] (default 7 runs; "one-file" measures
// only the first).
// No sound server is needed: speech goes to the files.
#include "BenchText.h"

#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <speech/SpVoice.h>
#include <speech/wav/SpFileStream.h>
#include <speech/ui/WavExporter.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

double cpuMs(int who)
{
    rusage r{};
    getrusage(who, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Timing {
    std::vector<double> walls; // ms, one per run
    std::vector<double> cpus;  // processor time of each run, ms
    double wall() const { return median(walls); }
    double cpu() const { return median(cpus); }
};

// Runs the baseline and ours in turns, so that a busy machine slows both
// alike; the medians are compared.
void compare(int runs, const std::function<void()> &baseline, const std::function<void()> &ours, Timing &base,
             Timing &mine)
{
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const int who = which == 0 ? RUSAGE_CHILDREN : RUSAGE_SELF;
            const double cpu0 = cpuMs(who);
            QElapsedTimer t;
            t.start();
            (which == 0 ? baseline : ours)();
            const double wall = t.nsecsElapsed() / 1e6;
            Timing &into = which == 0 ? base : mine;
            into.walls.push_back(wall);
            into.cpus.push_back(cpuMs(who) - cpu0);
        }
    }
}

double wavSeconds(const QString &path, int bytesPerSecond)
{
    return double(QFileInfo(path).size() - 44) / bytesPerSecond;
}

bool runProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QTextEdit editor;
    editor.resize(800, 600);
    SpVoice voice(QStringLiteral("en_US"));
    ScriptedDialogs dialogs;
    FakePlatform platform;
    const WavVoiceSettings settings{QStringLiteral("espeak:en-us"), 0, 100, SpeechEvents::All};
    WavExporter exporter(&editor, voice, [&] { return settings; }, dialogs, platform);

    // One file of 2,000 words.
    const QString text = BenchText::make(2000);
    const QString textFile = dir.filePath(QStringLiteral("text.txt"));
    {
        QFile f(textFile);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(text.toUtf8());
    }
    editor.setPlainText(text);
    const QString ours = dir.filePath(QStringLiteral("ours.wav"));
    const QString theirs = dir.filePath(QStringLiteral("espeak.wav"));
    const QString unresampled = dir.filePath(QStringLiteral("22050.wav"));
    bool ok = true;
    Timing oneBase, oneOurs;
    compare(
        runs, [&] { ok = ok && runProcess(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", theirs, "-f", textFile}); },
        [&] {
            dialogs.fileNames.enqueue(ours);
            exporter.exportWav();
        },
        oneBase, oneOurs);
    if (!ok)
        return 1;
    if (argc > 2 && QByteArray(argv[2]) == "one-file") {
        // The export's own steps, into a file at the voice's rate.
        SpVoice direct(QStringLiteral("en_US"));
        SpFileStream stream;
        Timing directBase, directOurs;
        compare(
            runs,
            [&] { ok = ok && runProcess(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", theirs, "-f", textFile}); },
            [&] {
                direct.setVoice(settings.token);
                direct.setRate(settings.rate);
                direct.setVolume(settings.volume);
                direct.setEventInterests(settings.eventInterests);
                stream.setOutputFormat(AudioFileKind::Wav, SpeechAudio::SampleRate);
                stream.Open(unresampled);
                direct.setAudioOutputStream(&stream);
                direct.Speak(text, SpeakFlags::Async);
                direct.WaitUntilDone(-1);
                stream.Close();
                direct.setDefaultAudioOutput();
            },
            directBase, directOurs);
        if (!ok)
            return 1;
        std::printf("Convert To Wav, 2,000 words (median of %d, taken in turns)   wall        cpu\n", runs);
        std::printf("  %-40s %7.0f ms %7.0f ms  (%.0f s of speech)\n", "baseline: espeak-ng -w", oneBase.wall(),
                    oneBase.cpu(), wavSeconds(theirs, 22050 * 2));
        std::printf("  %-40s %7.0f ms %7.0f ms  (%.0f s of speech)\n", "exportWav (16 kHz via libsoxr)",
                    oneOurs.wall(), oneOurs.cpu(), wavSeconds(ours, 16000 * 2));
        std::printf("  ratio ours / baseline                    %7.2f    %7.2f     (goal: cpu <= 1.05)\n",
                    oneOurs.wall() / oneBase.wall(), oneOurs.cpu() / oneBase.cpu());
        std::printf("Same road into a 22,050 Hz file, no resampler (median of %d, in turns)\n", runs);
        std::printf("  %-40s %7.0f ms %7.0f ms\n", "baseline: espeak-ng -w", directBase.wall(), directBase.cpu());
        std::printf("  %-40s %7.0f ms %7.0f ms  (%.0f s of speech)\n", "voice + file stream at 22,050 Hz",
                    directOurs.wall(), directOurs.cpu(), wavSeconds(unresampled, 22050 * 2));
        std::printf("  ratio ours / baseline                    %7.2f    %7.2f\n",
                    directOurs.wall() / directBase.wall(), directOurs.cpu() / directBase.cpu());
        return 0;
    }

    // 200 lines into 200 files.
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(BenchText::Words[i % BenchText::WordCount]),
                          QLatin1String(BenchText::Words[(i * 7 + 3) % BenchText::WordCount]))
                     .arg(i);
    const QString linesFile = dir.filePath(QStringLiteral("lines.txt"));
    {
        QFile f(linesFile);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(lines.join(u'\n').toUtf8() + '\n');
    }
    editor.setLineWrapMode(QTextEdit::NoWrap);
    editor.setPlainText(lines.join(u'\n'));
    const QString oursDir = dir.filePath(QStringLiteral("lines-ours"));
    const QString theirsDir = dir.filePath(QStringLiteral("lines-espeak"));
    QDir().mkpath(oursDir);
    QDir().mkpath(theirsDir);
    const QString loop = QStringLiteral(
        "i=0; while IFS= read -r line; do espeak-ng -v en-us -w \"$2/$i.$line.wav\" \"$line\" || exit 1; "
        "i=$((i+1)); done < \"$1\"");
    Timing linesBase, linesOurs;
    compare(
        runs, [&] { ok = ok && runProcess(QStringLiteral("bash"), {"-c", loop, "bench", linesFile, theirsDir}); },
        [&] {
            dialogs.directories.enqueue(oursDir);
            exporter.exportEachLine();
        },
        linesBase, linesOurs);
    if (!ok || !dialogs.errors.isEmpty()) {
        for (const QString &e : dialogs.errors)
            std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    const qsizetype oursFiles = QDir(oursDir).entryList(QDir::Files).size();
    const qsizetype theirFiles = QDir(theirsDir).entryList(QDir::Files).size();

    std::printf("Convert To Wav, 2,000 words (median of %d, taken in turns)   wall        cpu\n", runs);
    std::printf("  %-40s %7.0f ms %7.0f ms  (%.0f s of speech)\n", "baseline: espeak-ng -w", oneBase.wall(),
                oneBase.cpu(), wavSeconds(theirs, 22050 * 2));
    std::printf("  %-40s %7.0f ms %7.0f ms  (%.0f s of speech)\n", "exportWav (16 kHz via libsoxr)", oneOurs.wall(),
                oneOurs.cpu(), wavSeconds(ours, 16000 * 2));
    std::printf("  %-40s %7.2f    %7.2f     (goal: cpu <= 1.05)\n", "ratio ours / baseline",
                oneOurs.wall() / oneBase.wall(), oneOurs.cpu() / oneBase.cpu());
    std::printf("Convert Each Line To Wav, 200 lines (median of %d, in turns)\n", runs);
    std::printf("  %-40s %7.0f ms %7.0f ms  (%lld files)\n", "baseline: shell loop of espeak-ng -w", linesBase.wall(),
                linesBase.cpu(), static_cast<long long>(theirFiles));
    std::printf("  %-40s %7.0f ms %7.0f ms  (%lld files)\n", "exportEachLine", linesOurs.wall(), linesOurs.cpu(),
                static_cast<long long>(oursFiles));
    std::printf("  %-40s %7.1fx   %7.1fx    (goal: wall >= 5x)\n", "speed-up", linesBase.wall() / linesOurs.wall(),
                linesBase.cpu() / linesOurs.cpu());
    return 0;
}
