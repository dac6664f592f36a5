#include "SpeakCommand.h"

#include "CliPronunciation.h"
#include "internal/Progress.h"

#include <speech/SpVoice.h>
#include <common/VocarnError.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int runSpeak(const QString &text, const QString &voiceToken, int rate, int volume, int stopFd, bool showProgress)
{
    SpVoice voice;
    if (!voice.waitForSound(5000)) {
        std::fprintf(stderr, "vocarn-cli: no sound server answers (PulseAudio or PipeWire's pulse server)\n");
        return 1;
    }
    Progress progress(showProgress);
    QEventLoop loop;
    int stream = 0;
    voice.setVoice(voiceToken);
    voice.setRate(rate);
    voice.setVolume(volume);
    voice.setEventInterests(SpeechEvents::All);
    voice.setSentenceRewrite(userPronunciation(nullptr));
    QObject::connect(&voice, &SpVoice::Sentence, &loop, [&](int, qint64, int start, int) {
        if (!text.isEmpty())
            progress.update(double(start) / double(text.size()));
    });
    QObject::connect(&voice, &SpVoice::EndStream, &loop, [&](int number, qint64) {
        if (number == stream)
            loop.exit(0);
    });
    QSocketNotifier stop(stopFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &loop, [&] {
        voice.Disconnect(); // corks and flushes the device: silent at once
        loop.exit(130);
    });
    stream = voice.Speak(text, SpeakFlags::Async);
    if (text.trimmed().isEmpty())
        return 0;
    const int status = loop.exec();
    progress.clear();
    return status;
}
