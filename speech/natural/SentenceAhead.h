#pragma once
// Internal to the speech library: synthesis of natural-voice sentences on a
// thread of its own, one sentence ahead of the one being played, so that a
// neural voice (which makes a sentence at once, not sample by sample) keeps
// the sound going between sentences. The first sound waits for the first
// sentence only.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct AheadSentence {
    int index = 0;
    std::vector<float> samples; // mono, -1..1
    int sampleRate = 0;
    double factor = 1.0;        // the speed it was made at
    bool failed = false;        // the voice could not be loaded or spoke nothing
    QString error;
};

class SentenceAhead {
public:
    // `token` names the natural voice; `stale` tells when the text is no
    // longer wanted (stopped, replaced), asked from both threads.
    SentenceAhead(QString token, std::function<bool()> stale);
    ~SentenceAhead();
    SentenceAhead(const SentenceAhead &) = delete;
    SentenceAhead &operator=(const SentenceAhead &) = delete;

    // Queues sentence `index` (indexes rise); empty text makes an empty,
    // not failed, sentence.
    void request(int index, QByteArray utf8, double factor);
    // Waits for sentence `index` and hands it over; results for earlier
    // indexes are dropped. Nothing when the text became stale.
    std::optional<AheadSentence> take(int index);

private:
    struct Request {
        int index;
        QByteArray utf8;
        double factor;
    };
    void run();

    QString m_token;
    std::function<bool()> m_stale;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Request> m_requests;
    std::deque<AheadSentence> m_done;
    bool m_quit = false;
    std::thread m_thread;
};
