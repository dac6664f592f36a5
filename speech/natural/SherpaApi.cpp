#include "SherpaApi.h"

#include <common/AppFolder.h>

#include <QDir>
#include <QFile>

#include <mutex>

#include <dlfcn.h>

namespace sherpa {

namespace {

std::once_flag g_once;
Api g_api;
bool g_loaded = false;
QString g_whyNot;

template <typename F>
bool resolve(void *library, F &function, const char *name)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

void load()
{
    QString folder = qEnvironmentVariable("VOCARN_SHERPA_ONNX_DIR");
    if (folder.isEmpty())
        folder = applicationFolder();
    const QString path = QDir(folder).filePath(QLatin1String(LibraryName));
    if (!QFile::exists(path)) {
        g_whyNot = QStringLiteral("the natural voice runtime (%1) is not installed").arg(path);
        return;
    }
    // Its ONNX Runtime sits beside it and is found through the library's own
    // search path ($ORIGIN). Loaded for the life of the process.
    void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        g_whyNot = QStringLiteral("the natural voice runtime cannot be loaded: %1").arg(QString::fromLocal8Bit(dlerror()));
        return;
    }
    Api a;
    const bool complete = resolve(library, a.createOfflineTts, "SherpaOnnxCreateOfflineTts")
        && resolve(library, a.destroyOfflineTts, "SherpaOnnxDestroyOfflineTts")
        && resolve(library, a.sampleRate, "SherpaOnnxOfflineTtsSampleRate")
        && resolve(library, a.numSpeakers, "SherpaOnnxOfflineTtsNumSpeakers")
        && resolve(library, a.generateWithProgress, "SherpaOnnxOfflineTtsGenerateWithProgressCallbackWithArg")
        && resolve(library, a.destroyGeneratedAudio, "SherpaOnnxDestroyOfflineTtsGeneratedAudio")
        && resolve(library, a.versionString, "SherpaOnnxGetVersionStr");
    if (!complete) {
        g_whyNot = QStringLiteral("the natural voice runtime lacks a function this program needs");
        return;
    }
    const QString version = QString::fromLatin1(a.versionString());
    if (version != QLatin1String(PinnedVersion)) {
        // Its structs may be laid out differently: not used.
        g_whyNot = QStringLiteral("the natural voice runtime is version %1, not %2").arg(version, QLatin1String(PinnedVersion));
        return;
    }
    g_api = a;
    g_loaded = true;
}

} // namespace

const Api *api()
{
    std::call_once(g_once, load);
    return g_loaded ? &g_api : nullptr;
}

QString whyNot()
{
    std::call_once(g_once, load);
    return g_whyNot;
}

TtsConfig vitsConfig(const char *model, const char *tokens, const char *dataDir, int threads)
{
    TtsConfig config{};
    config.model.vits.model = model;
    config.model.vits.tokens = tokens;
    config.model.vits.data_dir = dataDir;
    config.model.vits.noise_scale = 0.667f;
    config.model.vits.noise_scale_w = 0.8f;
    config.model.vits.length_scale = 1.0f;
    config.model.num_threads = threads;
    config.model.provider = "cpu";
    return config;
}

} // namespace sherpa
