#include "SynthesisWorker.h"

#include "CliPronunciation.h"
#include "WorkerProtocol.h"

#include <AudioFormats.h>
#include <AudioSink.h>
#include <SpFileStream.h>
#include <SpVoice.h>
#include <VocarnError.h>

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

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

// Sends audio in blocks of about a second rather than as the engine makes
// it (a few milliseconds at a time): one frame, one write and one wake-up of
// the program per second of speech instead of hundreds.
class FrameSink : public AudioSink {
public:
    explicit FrameSink(FrameOutput &out) : m_out(out) { m_held.reserve(Block); }
    void writeSamples(const qint16 *samples, qsizetype count) override
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(m_held.end(), samples, samples + count);
        if (m_held.size() >= Block)
            sendHeld();
    }
    // Sends what is held (the end of a text).
    void flush()
    {
        std::lock_guard lock(m_mutex);
        sendHeld();
    }

private:
    static constexpr size_t Block = SpeechAudio::SampleRate;
    void sendHeld()
    {
        if (m_held.empty())
            return;
        m_out.write(Audio, m_held.data(), quint32(m_held.size() * sizeof(qint16)));
        m_held.clear();
    }
    FrameOutput &m_out;
    std::mutex m_mutex;
    std::vector<qint16> m_held;
};

// A part to be encoded goes into a file in memory. A part that continues
// another opens with the pause between two sentences; joined encoded parts
// meet with the encoder's own delay and padding in between, so as much of
// that pause as they add (when it is silent) is left out here.
class EncodingSink : public AudioSink {
public:
    EncodingSink()
    {
        m_fd = memfd_create("vocarn-part", MFD_CLOEXEC);
        if (m_fd < 0)
            throw VocarnError(QStringLiteral("A synthesis worker cannot hold its audio: %1.").arg(qt_error_string(errno)));
    }
    ~EncodingSink() override
    {
        m_file.closeAndRemove();
        ::close(m_fd);
    }
    void start(AudioFileKind kind, int rate, const QString &title, const QString &artist, qint64 trim)
    {
        m_trimLeft = trim;
        m_trimmed = 0;
        m_file.setOutputFormat(kind, rate);
        m_file.setTags(title, artist);
        m_file.Open(QStringLiteral("/proc/self/fd/%1").arg(m_fd));
    }
    void writeSamples(const qint16 *samples, qsizetype count) override
    {
        while (m_trimLeft > 0 && count > 0 && std::abs(int(*samples)) < SilenceLevel) {
            ++samples;
            --count;
            --m_trimLeft;
            ++m_trimmed;
        }
        if (count > 0) {
            m_trimLeft = 0;
            m_file.writeSamples(samples, count);
        }
    }
    // Completes the part's file and gives its bytes.
    QByteArray finish()
    {
        m_file.Close();
        const off_t size = lseek(m_fd, 0, SEEK_END);
        QByteArray bytes(qsizetype(std::max<off_t>(size, 0)), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw VocarnError(QStringLiteral("A synthesis worker cannot read its audio back."));
            done += n;
        }
        return bytes;
    }
    qint64 trimmed() const { return m_trimmed; }

private:
    static constexpr int SilenceLevel = 64;
    int m_fd = -1;
    SpFileStream m_file;
    qint64 m_trimLeft = 0;
    qint64 m_trimmed = 0;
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
    std::unique_ptr<EncodingSink> encoder;
    std::optional<PartEncoding> encoding; // for the next text only
    SpVoice voice;
    voice.setSentenceRewrite(userPronunciation(nullptr));
    bool done = false;
    int stream = -1;
    std::vector<SentenceMark> marks; // of an encoded part, sent after its audio
    QObject::connect(&voice, &SpVoice::Sentence, [&](int number, qint64 position, int start, int length) {
        if (number != stream)
            return;
        const SentenceMark m{position / SpeechAudio::BytesPerSample, start, length};
        if (encoding)
            marks.push_back(m);
        else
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
            } else if (type == Format) {
                encoding = PartEncoding::fromPayload(payload);
                if (!encoding)
                    throw VocarnError(QStringLiteral("A synthesis worker was given a format it does not know."));
            } else if (type == Text && !payload.isEmpty()) {
                const bool continues = payload.at(0) == '\1';
                const QString text = QString::fromUtf8(payload.mid(1));
                done = false;
                marks.clear();
                if (encoding) {
                    if (!encoder)
                        encoder = std::make_unique<EncodingSink>();
                    encoder->start(encoding->kind, encoding->rate, encoding->title, encoding->artist,
                                   continues ? encoding->joinTrim : 0);
                    voice.setAudioOutputStream(encoder.get());
                } else {
                    voice.setAudioOutputStream(&sink);
                }
                // Wakes the wait below now and then, should the end never
                // be reported (a failed write).
                QTimer wake;
                wake.start(100);
                stream = voice.Speak(text, SpeakFlags::Async | (continues ? SpeakFlags::ContinuesStream : 0));
                for (int idleRounds = 0; !done && idleRounds < 20;) {
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                    if (!done && voice.WaitUntilDone(0))
                        ++idleRounds; // finished: its last events are on their way
                }
                voice.WaitUntilDone(0); // a failed write surfaces here
                if (encoding) {
                    const QByteArray bytes = encoder->finish();
                    out.write(Encoded, bytes.constData(), quint32(bytes.size()));
                    for (SentenceMark m : marks) {
                        m.sample = std::max<qint64>(0, m.sample - encoder->trimmed());
                        out.write(Sentence, &m, sizeof m);
                    }
                    encoding.reset();
                } else {
                    sink.flush();
                }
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
