// vocarn-cli: Vocarn's voices and document readers for scripts, batches and
// servers. No display and no widgets are needed.
#include "CliOptions.h"
#include "CliPronunciation.h"
#include "CliVoices.h"
#include "ConvertCommand.h"
#include "DocumentText.h"
#include "Interrupt.h"
#include "SpeakCommand.h"
#include "SynthesisWorker.h"

#include <speech/SpVoice.h>
#include <speech/natural/NaturalVoices.h>
#include <common/VocarnError.h>

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

int usageError(const QString &message)
{
    std::fprintf(stderr, "vocarn-cli: %s\nTry 'vocarn-cli --help'.\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vocarn-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOCARN_VERSION));

    CliOptions options;
    if (const auto error = options.parse(app.arguments().mid(1)))
        return usageError(*error);

    switch (options.command) {
    case CliOptions::Command::Help:
        std::fputs(CliOptions::usage().toUtf8().constData(), stdout);
        return 0;
    case CliOptions::Command::Version:
        std::printf("vocarn-cli %s\n", VOCARN_VERSION);
        return 0;
    case CliOptions::Command::Worker:
        return runSynthesisWorker();
    default:
        break;
    }

    VoiceList voices;
    {
        SpVoice list;
        voices = list.GetVoices();
    }
    if (options.command == CliOptions::Command::Voices) {
        const QByteArray text = CliVoices::listText(voices, options.json);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        // Natural voice folders that cannot be used, and why.
        for (const SkippedNaturalVoice &s : NaturalVoices::instance().skipped())
            std::fprintf(stderr, "vocarn-cli: natural voice folder skipped: %s: %s\n", qUtf8Printable(s.folder),
                         qUtf8Printable(s.reason));
        return 0;
    }

    const SpeechDefaults defaults = SpeechDefaults::read(SpeechDefaults::settingsPath());
    const auto voice = CliVoices::choose(voices, options.voice, defaults.engine);
    if (!voice) {
        if (options.voice)
            return usageError(QStringLiteral("no voice \"%1\" (see: vocarn-cli voices)").arg(*options.voice));
        std::fprintf(stderr, "vocarn-cli: no voice is installed\n");
        return 1;
    }
    const int rate = options.rate.value_or(defaults.rate);
    const int volume = options.volume.value_or(defaults.volume);
    const int stopFd = Interrupt::install();
    const bool showProgress = !options.quiet && ::isatty(2);
    // The workers read the rules themselves; a file that cannot be used is
    // reported here, once.
    QString rulesProblem;
    userPronunciation(&rulesProblem);
    if (!rulesProblem.isEmpty())
        std::fprintf(stderr, "vocarn-cli: %s (speaking without pronunciation rules)\n",
                     rulesProblem.toLocal8Bit().constData());

    if (options.command == CliOptions::Command::Speak) {
        QString text;
        try {
            DocumentText reader;
            text = reader.read(options.inputs.first());
        } catch (const VocarnError &e) {
            std::fprintf(stderr, "vocarn-cli: %s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
        return runSpeak(text, voice->token, rate, volume, stopFd, showProgress);
    }

    ConvertCommand::Setup setup;
    setup.options = options;
    setup.voice = {voice->token, rate, volume};
    setup.voiceName = voice->displayName;
    setup.voiceRate = SpVoice::nativeSampleRate(voice->token);
    setup.workerProgram = QCoreApplication::applicationFilePath();
    setup.workerArguments = {QStringLiteral("synthesis-worker")};
    setup.jobs = options.jobs > 0 ? options.jobs : std::max(1, QThread::idealThreadCount());
    setup.stopFd = stopFd;
    setup.showProgress = showProgress;
    return ConvertCommand(std::move(setup)).run();
}
