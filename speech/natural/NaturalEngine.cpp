#include "NaturalEngine.h"

#include "SherpaApi.h"

#include <QFile>

#include <malloc.h>

NaturalModel::~NaturalModel()
{
    if (m_tts)
        m_api->destroyOfflineTts(m_tts);
}

std::shared_ptr<NaturalModel> NaturalModel::load(const NaturalVoice &voice, QString *error)
{
    const sherpa::Api *api = sherpa::api();
    if (!api) {
        if (error)
            *error = sherpa::whyNot();
        return nullptr;
    }
    // The folder was checked in a child process with these very files;
    // they are loaded here only when they are still the same.
    const NaturalVoiceFiles now = NaturalVoiceFolder::inspect(voice.files.folder);
    if (!now.problem.isEmpty() || now.stamp != voice.files.stamp) {
        if (error)
            *error = QStringLiteral("the files of the voice \"%1\" have changed since they were checked").arg(voice.files.name);
        return nullptr;
    }
    const QByteArray model = QFile::encodeName(now.model);
    const QByteArray tokens = QFile::encodeName(now.tokens);
    const QByteArray dataDir = QFile::encodeName(now.dataDir);
    sherpa::TtsConfig config =
        sherpa::vitsConfig(model.constData(), tokens.constData(), dataDir.constData(), Threads);
    // The caller gives one sentence at a time.
    config.max_num_sentences = 1;
    const sherpa::OfflineTts *tts = api->createOfflineTts(&config);
    if (!tts) {
        if (error)
            *error = QStringLiteral("the voice \"%1\" cannot be loaded").arg(voice.files.name);
        return nullptr;
    }
    std::shared_ptr<NaturalModel> loaded(new NaturalModel);
    loaded->m_api = api;
    loaded->m_tts = tts;
    loaded->m_token = voice.token();
    loaded->m_sampleRate = api->sampleRate(tts);
    return loaded;
}

namespace {

struct Progress {
    const std::function<bool()> *keepGoing;
    std::vector<float> *out;
    bool stopped = false;
};

int32_t onAudio(const float *samples, int32_t n, float, void *arg)
{
    auto *p = static_cast<Progress *>(arg);
    if (samples && n > 0)
        p->out->insert(p->out->end(), samples, samples + n);
    if (*p->keepGoing && !(*p->keepGoing)()) {
        p->stopped = true;
        return 0;
    }
    return 1;
}

} // namespace

bool NaturalModel::synthesize(const QByteArray &utf8, float speed, const std::function<bool()> &keepGoing,
                              std::vector<float> &out)
{
    std::lock_guard lock(m_mutex);
    out.clear();
    Progress progress{&keepGoing, &out};
    const sherpa::GeneratedAudio *audio
        = m_api->generateWithProgress(m_tts, utf8.constData(), 0, speed, onAudio, &progress);
    if (!audio)
        return false;
    // The whole result is handed back too; it is what the chunks add up to.
    if (!progress.stopped && audio->samples && audio->n > 0 && size_t(audio->n) != out.size())
        out.assign(audio->samples, audio->samples + audio->n);
    m_api->destroyGeneratedAudio(audio);
    return !progress.stopped;
}

NaturalEngine &NaturalEngine::instance()
{
    static NaturalEngine engine;
    return engine;
}

NaturalEngine::~NaturalEngine()
{
    waitForPreload();
}

std::shared_ptr<NaturalModel> NaturalEngine::model(const NaturalVoice &voice, QString *error)
{
    const QString token = voice.token();
    std::unique_lock lock(m_mutex);
    m_loadDone.wait(lock, [&] { return m_loading != token || (m_model && m_model->token() == token); });
    if (m_model && m_model->token() == token)
        return m_model;
    // Freed before the next one is loaded (unless a synthesis still holds it).
    m_model.reset();
    m_loading = token;
    lock.unlock();
    std::shared_ptr<NaturalModel> loaded = NaturalModel::load(voice, error);
    lock.lock();
    m_loading.clear();
    if (loaded && (m_chosen.isEmpty() || m_chosen == token))
        m_model = loaded;
    lock.unlock();
    m_loadDone.notify_all();
    return loaded;
}

void NaturalEngine::choose(const QString &token)
{
    std::shared_ptr<NaturalModel> released;
    {
        std::lock_guard lock(m_mutex);
        m_chosen = token;
        if (m_model && m_model->token() != token)
            released = std::move(m_model);
    }
    if (released) {
        released.reset(); // outside the lock
        // The runtime's buffers go back to the system, not just to the heap.
        malloc_trim(0);
    }
    if (!token.startsWith(QLatin1String(NaturalVoices::TokenPrefix)))
        return;
    const auto voice = NaturalVoices::instance().find(token);
    if (!voice)
        return;
    std::lock_guard preload(m_preloadMutex);
    if (m_preload.joinable())
        m_preload.join();
    m_preload = std::thread([this, v = *voice] { model(v); });
}

void NaturalEngine::waitForPreload()
{
    std::lock_guard preload(m_preloadMutex);
    if (m_preload.joinable())
        m_preload.join();
}

QString NaturalEngine::loadedToken()
{
    std::lock_guard lock(m_mutex);
    return m_model ? m_model->token() : QString();
}
