#include "CliPronunciation.h"

#include "CliOptions.h"

#include <pronunciation/PronunciationFile.h>
#include <pronunciation/PronunciationRules.h>

#include <QFileInfo>

#include <cstdio>
#include <memory>

SentenceRewrite userPronunciation(QString *problem)
{
    const QString folder = QFileInfo(SpeechDefaults::settingsPath()).absolutePath() + QLatin1Char('/');
    QString error;
    const auto list = PronunciationFile::read(PronunciationFile::pathIn(folder), &error);
    if (!list) {
        if (problem)
            *problem = error;
        return {};
    }
    auto report = [](int, const QString &message) {
        std::fprintf(stderr, "vocarn-cli: %s\n", message.toLocal8Bit().constData());
    };
    auto rules = std::make_shared<const PronunciationRules>(*list, report);
    if (rules->isEmpty())
        return {};
    return [rules](QStringView sentence, const QString &voiceName) { return rules->apply(sentence, voiceName); };
}
