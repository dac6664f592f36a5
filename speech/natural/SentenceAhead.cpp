#include "SentenceAhead.h"

#include "NaturalEngine.h"
#include "NaturalVoices.h"

#include <chrono>

SentenceAhead::SentenceAhead(QString token, std::function<bool()> stale)
    : m_token(std::move(token)), m_stale(std::move(stale))
{
    m_thread = std::thread([this] { run(); });
}

SentenceAhead::~SentenceAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_requests.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void SentenceAhead::request(int index, QByteArray utf8, double factor)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({index, std::move(utf8), factor});
    }
    m_changed.notify_all();
}

std::optional<AheadSentence> SentenceAhead::take(int index)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_done.empty() && m_done.front().index < index)
            m_done.pop_front();
        if (!m_done.empty() && m_done.front().index == index) {
            AheadSentence s = std::move(m_done.front());
            m_done.pop_front();
            return s;
        }
        if (m_stale())
            return std::nullopt;
        // Stale texts are noticed within 10 ms.
        m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void SentenceAhead::run()
{
    auto keepGoing = std::function<bool()>([this] {
        std::lock_guard lock(m_mutex);
        return !m_quit && !m_stale();
    });
    // Held for the whole text, even when another voice is chosen meanwhile.
    std::shared_ptr<NaturalModel> model;
    for (;;) {
        Request r;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_quit || !m_requests.empty(); });
            if (m_quit)
                return;
            r = std::move(m_requests.front());
            m_requests.pop_front();
        }
        if (m_stale())
            continue;
        AheadSentence s;
        s.index = r.index;
        s.factor = r.factor;
        if (!r.utf8.trimmed().isEmpty()) {
            if (!model) {
                if (const auto voice = NaturalVoices::instance().find(m_token))
                    model = NaturalEngine::instance().model(*voice, &s.error);
                else
                    s.error = QStringLiteral("the natural voice is no longer installed");
            }
            if (!model) {
                s.failed = true;
            } else {
                s.sampleRate = model->sampleRate();
                if (!model->synthesize(r.utf8, float(r.factor), keepGoing, s.samples) && !keepGoing())
                    continue; // stopped: nobody waits for it
            }
        }
        {
            std::lock_guard lock(m_mutex);
            m_done.push_back(std::move(s));
        }
        m_changed.notify_all();
    }
}
