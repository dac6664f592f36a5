// Peak memory of "Convert To Wav" against the size of the text. Each size
// runs in a process of its own (peak resident memory is per process):
//   wav_memory_bench [KB ...]        default: 32 500
// Goal: a 500 KB text converts in at most 80 MB. The memory before the
// conversion (editor with the text, voice loaded) is shown beside it, so the
// growth during the conversion is plain.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <speech/SpVoice.h>
#include <speech/ui/WavExporter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>

#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

// Plain English prose, `kilobytes` KB of it, sentences of varied words.
QString prose(int kilobytes)
{
    static const char *const words[] = {"the",   "river", "runs",   "past",   "an",     "old",    "mill",
                                        "where", "we",    "walked", "slowly", "every",  "summer", "evening",
                                        "and",   "told",  "long",   "stories", "about", "distant", "towns"};
    constexpr int count = sizeof(words) / sizeof(words[0]);
    QString text;
    const qsizetype target = qsizetype(kilobytes) * 1024;
    text.reserve(target + 64);
    unsigned seed = 7;
    int inSentence = 0;
    while (text.size() < target) {
        seed = seed * 1103515245u + 12345u;
        QString word = QLatin1String(words[(seed >> 16) % count]);
        if (inSentence == 0)
            word[0] = word[0].toUpper();
        text += word;
        if (++inSentence >= 9 + int(seed % 6)) {
            text += QStringLiteral(". ");
            inSentence = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

// One conversion; prints "KB seconds-of-speech wall-s before-MB peak-MB".
int convertOnce(int kilobytes)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QTextEdit editor;
    editor.setPlainText(prose(kilobytes));
    SpVoice voice(QStringLiteral("en_US"));
    ScriptedDialogs dialogs;
    FakePlatform platform;
    const WavVoiceSettings settings{QStringLiteral("espeak:en-us"), 0, 100, SpeechEvents::All};
    WavExporter exporter(&editor, voice, [&] { return settings; }, dialogs, platform);
    const QString path = dir.filePath(QStringLiteral("speech.wav"));
    dialogs.fileNames.enqueue(path);

    const double before = peakMegabytes();
    QElapsedTimer t;
    t.start();
    exporter.exportWav();
    QCoreApplication::processEvents();   // the events the conversion left behind
    const double wall = t.nsecsElapsed() / 1e9;
    const double peak = peakMegabytes();
    if (!dialogs.errors.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.errors.join(u'\n')));
        return 1;
    }
    const double speech = double(QFileInfo(path).size() - 44) / (16000 * 2);
    std::printf("%d %.0f %.1f %.1f %.1f\n", kilobytes, speech, wall, before, peak);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--one"))
        return convertOnce(args[1].toInt());
    if (args.isEmpty())
        args = {QStringLiteral("32"), QStringLiteral("500")};

    std::printf("Convert To Wav: peak memory by text size (one process per size)\n");
    std::printf("  %8s %14s %10s %14s %12s\n", "text", "speech", "wall", "before (MB)", "peak (MB)");
    bool ok = true;
    for (const QString &kb : args) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), kb});
        if (!one.waitForFinished(-1) || one.exitCode() != 0) {
            std::printf("  %6s KB   failed\n", qPrintable(kb));
            ok = false;
            continue;
        }
        const QStringList f = QString::fromLatin1(one.readAllStandardOutput()).split(u' ');
        if (f.size() != 5) {
            ok = false;
            continue;
        }
        std::printf("  %5s KB %11.1f h %8.0f s %14s %12s%s\n", qPrintable(f[0]), f[1].toDouble() / 3600,
                    f[2].toDouble(), qPrintable(f[3]), qPrintable(f[4].trimmed()),
                    kb == QLatin1String("500") ? "   (goal: <= 80 MB)" : "");
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
