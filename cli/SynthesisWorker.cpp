#include "SynthesisWorker.h"

#include "CliPronunciation.h"
#include "WorkerProtocol.h"

#include <common/VocarnError.h>
#include <speech/AudioSink.h>
#include <speech/SpVoice.h>
#include <speech/wav/AudioFormats.h>
#include <speech/wav/SpFileStream.h>

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <cmath>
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

// A part to be encoded goes into a file in memory. Joined MP3 parts meet
// with the encoder's delay and the padding of the part's last frame between
// them (576 + 529 samples, plus 0..575 that fill the last frame): when
// another part follows, as much of the silence that ends this part is left
// out as makes the padding least, and up to a frame of the silence that
// opens a part that continues another, so that the join comes close to the
// usual pause.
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
    void start(AudioFileKind kind, int rate, const QString &title, const QString &artist, bool continues,
               bool followed)
    {
        // Only MP3 parts meet with a gap worth making up for (Opus: a few
        // milliseconds of look-ahead and padding).
        const bool mp3 = kind == AudioFileKind::Mp3;
        m_headLeft = mp3 && continues ? HeadTrim : 0;
        m_headTrimmed = 0;
        m_followed = mp3 && followed;
        m_rate = rate;
        m_written = 0;
        m_tail.clear();
        m_file.setOutputFormat(kind, rate);
        m_file.setTags(title, artist);
        m_file.Open(QStringLiteral("/proc/self/fd/%1").arg(m_fd));
    }
    void writeSamples(const qint16 *samples, qsizetype count) override
    {
        // The silence that opens a continuing part makes up for the rest.
        while (m_headLeft > 0 && count > 0 && std::abs(int(*samples)) < SilenceLevel) {
            ++samples;
            --count;
            --m_headLeft;
            ++m_headTrimmed;
        }
        if (count == 0)
            return;
        m_headLeft = 0;
        // The last samples are held back until the end.
        m_tail.insert(m_tail.end(), samples, samples + count);
        if (m_tail.size() > 2 * HeldBack) {
            const size_t out = m_tail.size() - HeldBack;
            m_file.writeSamples(m_tail.data(), qsizetype(out));
            m_written += qint64(out);
            m_tail.erase(m_tail.begin(), m_tail.begin() + qsizetype(out));
        }
    }
    // Samples left out at the start (sentence positions move by as many).
    qint64 headTrimmed() const { return m_headTrimmed; }

    // Completes the part's file and gives its bytes.
    QByteArray finish()
    {
        size_t keep = m_tail.size();
        if (m_followed) {
            size_t silent = 0;
            while (silent < m_tail.size() && std::abs(int(m_tail[m_tail.size() - 1 - silent])) < SilenceLevel)
                ++silent;
            // In the file's samples: the part's length, the silence at its
            // end, and what to drop so that delay + length fill whole frames.
            const double ratio = double(SpeechAudio::SampleRate) / m_rate;
            const qint64 frame = m_rate >= 32000 ? 1152 : 576;
            const qint64 length = std::llround(double(m_written + qint64(m_tail.size())) / ratio);
            const qint64 quiet = std::llround(double(silent) / ratio);
            const qint64 fill = (length + EncoderDelay) % frame;
            // What the join adds to the pause: the encoder's delay and the
            // last frame's padding. Dropping `fill` plus whole frames keeps
            // the last frame full; of those amounts, the least that covers
            // what the join adds (a long pause after a sentence is the
            // speech's own and stays).
            const qint64 padding = (frame - fill) % frame;
            const qint64 added = EncoderDelay + padding;
            const qint64 frames = std::clamp<qint64>((added - fill + frame - 1) / frame, 0,
                                                     quiet >= fill ? (quiet - fill) / frame : 0);
            const qint64 drop = quiet >= fill ? fill + frames * frame : 0;
            keep -= std::min(silent, size_t(std::llround(double(drop) * ratio)));
        }
        if (keep > 0)
            m_file.writeSamples(m_tail.data(), qsizetype(keep));
        m_tail.clear();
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

private:
    static constexpr int SilenceLevel = 64;
    static constexpr size_t HeldBack = 8192;
    // At most this much of the silence that opens a continuing part goes:
    // about the part of the gap the end of the part before could not
    // make up for.
    static constexpr qint64 HeadTrim = 576;
    // LAME's encoder delay and the decoder's (mpg123, libmad) together.
    static constexpr qint64 EncoderDelay = 576 + 529;
    int m_fd = -1;
    SpFileStream m_file;
    bool m_followed = false;
    qint64 m_headLeft = 0;
    qint64 m_headTrimmed = 0;
    int m_rate = SpeechAudio::SampleRate;
    qint64 m_written = 0;
    std::vector<qint16> m_tail;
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
                voice.setEventInterests(SpeechEvents::SentenceBoundary | SpeechEvents::EndStream);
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
                                   continues, encoding->followed);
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
                        m.sample = std::max<qint64>(0, m.sample - encoder->headTrimmed());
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
