// vocarn-voicecheck: tries one natural voice in a process of its own, so that
// a model that ends the process from inside the runtime costs only this one.
//
//   vocarn-voicecheck --runtime DIR --model FILE --tokens FILE --data-dir DIR
//
// Prints "ok <sample rate> <speakers>" and exits 0 when the voice loads and
// speaks a word; otherwise prints "error: <why>" and exits non-zero (or the
// runtime ends it: a signal, or its own exit code).

#include <speech/natural/SherpaApi.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const char *why, int code)
{
    std::printf("error: %s\n", why);
    std::fflush(stdout);
    return code;
}

int32_t goOn(const float *, int32_t, float, void *)
{
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QByteArray model, tokens, dataDir;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args.at(i);
        const QByteArray value = QFile::encodeName(args.at(i + 1));
        if (key == QLatin1String("--runtime"))
            qputenv("VOCARN_SHERPA_ONNX_DIR", value);
        else if (key == QLatin1String("--model"))
            model = value;
        else if (key == QLatin1String("--tokens"))
            tokens = value;
        else if (key == QLatin1String("--data-dir"))
            dataDir = value;
    }
    if (model.isEmpty() || tokens.isEmpty() || dataDir.isEmpty())
        return fail("usage: vocarn-voicecheck --runtime DIR --model FILE --tokens FILE --data-dir DIR", 64);

    const sherpa::Api *api = sherpa::api();
    if (!api)
        return fail(sherpa::whyNot().toUtf8().constData(), 3);

    sherpa::TtsConfig config =
        sherpa::vitsConfig(model.constData(), tokens.constData(), dataDir.constData(), 1);
    config.max_num_sentences = 1;
    const sherpa::OfflineTts *tts = api->createOfflineTts(&config);
    if (!tts)
        return fail("the runtime did not accept the voice's files", 4);
    const int rate = api->sampleRate(tts);
    const int speakers = api->numSpeakers(tts);
    const sherpa::GeneratedAudio *audio = api->generateWithProgress(tts, "Hello.", 0, 1.0f, goOn, nullptr);
    const bool spoke = audio && audio->n > 0 && audio->samples;
    if (audio)
        api->destroyGeneratedAudio(audio);
    api->destroyOfflineTts(tts);
    if (!spoke)
        return fail("the voice made no sound", 5);
    std::printf("ok %d %d\n", rate, speakers);
    std::fflush(stdout);
    return 0;
}
