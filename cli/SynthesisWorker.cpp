#include "SynthesisWorker.h"

#include "CliPronunciation.h"
#include "WorkerProtocol.h"

#include <speech/AudioSink.h>
#include <speech/SpVoice.h>
#include <common/VocarnError.h>

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <mutex>
#include <unistd.h>

using namespace WorkerProtocol;

namespace {

// Standard output, shared by the synthesis thread (audio) and the main
// thread (sentences, ends). A failed write means the program that started
// the worker has gone: the worker ends.
class FrameOutput {
public:
    void write(char type, const void *data, quint32 size)
    {
        const QByteArray f = frame(type, static_cast<const char *>(data), size);
        std::lock_guard lock(m_mutex);
        const char *p = f.constData();
        qsizetype left = f.size();
        while (left > 0) {
            const ssize_t n = ::write(1, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);
            p += n;
            left -= n;
        }
    }

private:
    std::mutex m_mutex;
};

class FrameSink : public AudioSink {
public:
    explicit FrameSink(FrameOutput &out) : m_out(out) {}
    void writeSamples(const qint16 *samples, qsizetype count) override
    {
        m_out.write(Audio, samples, quint32(count * qsizetype(sizeof(qint16))));
    }

private:
    FrameOutput &m_out;
};

bool readAll(void *data, size_t size)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(0, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool readFrame(char &type, QByteArray &payload)
{
    char header[HeaderSize];
    if (!readAll(header, sizeof header))
        return false;
    type = header[0];
    quint32 size = 0;
    std::memcpy(&size, header + 1, 4);
    if (size > MaxPayload)
        return false;
    payload.resize(qsizetype(size));
    return size == 0 || readAll(payload.data(), size);
}

} // namespace

int runSynthesisWorker()
{
    FrameOutput out;
    FrameSink sink(out);
    SpVoice voice;
    voice.setSentenceRewrite(userPronunciation(nullptr));
    bool done = false;
    int stream = -1;
    QObject::connect(&voice, &SpVoice::Sentence, [&](int number, qint64 position, int start, int length) {
        if (number != stream)
            return;
        const SentenceMark m{position / SpeechAudio::BytesPerSample, start, length};
        out.write(Sentence, &m, sizeof m);
    });
    QObject::connect(&voice, &SpVoice::EndStream, [&](int number, qint64) {
        if (number == stream)
            done = true;
    });

    char type = 0;
    QByteArray payload;
    try {
        while (readFrame(type, payload)) {
            if (type == Voice) {
                const QStringList fields = QString::fromUtf8(payload).split(u'\n');
                if (fields.size() != 3)
                    throw VocarnError(QStringLiteral("A synthesis worker was given no voice."));
                voice.Disconnect();
                voice.setVoice(fields.at(0));
                voice.setRate(fields.at(1).toInt());
                voice.setVolume(fields.at(2).toInt());
                voice.setEventInterests(SpeechEvents::All);
                voice.setAudioOutputStream(&sink);
            } else if (type == Text && !payload.isEmpty()) {
                const bool continues = payload.at(0) == '\1';
                done = false;
                // Wakes the wait below now and then, should the end never
                // be reported (a failed write).
                QTimer wake;
                wake.start(100);
                stream = voice.Speak(QString::fromUtf8(payload.mid(1)),
                            SpeakFlags::Async | (continues ? SpeakFlags::ContinuesStream : 0));
                for (int idleRounds = 0; !done && idleRounds < 20;) {
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                    if (!done && voice.WaitUntilDone(0))
                        ++idleRounds; // finished: its last events are on their way
                }
                voice.WaitUntilDone(0); // a failed write surfaces here
                out.write(End, nullptr, 0);
            }
        }
    } catch (const VocarnError &e) {
        const QByteArray message = e.message().toUtf8();
        out.write(Error, message.constData(), quint32(message.size()));
        return 1;
    }
    return 0;
}
