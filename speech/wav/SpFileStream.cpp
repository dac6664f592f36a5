#include "SpFileStream.h"

#include <common/FileAccess.h>
#include <common/VocarnError.h>
#include <speech/SpeechTypes.h>

#include <QFile>

#include <sndfile.h>
#include <soxr.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int OutputRate = 16000;
constexpr int MinRate = 8000;
constexpr int MaxRate = 192000;
// Resampled audio is written in pieces of this many samples.
constexpr size_t WriteChunk = 16384;
// The writer thread is woken for this many queued samples (~0.4 s)...
constexpr size_t WakeBatch = 8192;
// ...and writes of samples wait while this many (10 s) are queued.
constexpr size_t MaxQueued = 10 * SpeechAudio::SampleRate;

QString reason(int err)
{
    return qt_error_string(err);
}

} // namespace

// One open file: its temporary file beside the target (renamed over it only
// when complete, so that a failed or cancelled conversion leaves an older
// file of that name as it was), the libsndfile writer on top of it (through
// virtual I/O, so that the exact reason of a failed write is known) and the
// stream's resampler, cleared for this file.
struct SpFileStream::File {
    QString path;
    ReplacingFile target;
    int fd = -1; // target's descriptor
    SNDFILE *sf = nullptr;
    soxr_t soxr = nullptr;       // the stream's; not owned
    std::vector<qint16> out;     // resampled, not yet written
    std::vector<qint16> scratch; // resampler output
    bool resamplerFed = false;   // soxr holds input since its last clear
    int ioErrno = 0;             // first failed system call

    ~File()
    {
        if (sf)
            sf_close(sf);
    }

    static sf_count_t vioLength(void *user)
    {
        auto *f = static_cast<File *>(user);
        struct stat st {};
        if (fstat(f->fd, &st) != 0) {
            f->noteErrno();
            return -1;
        }
        return st.st_size;
    }
    static sf_count_t vioSeek(sf_count_t offset, int whence, void *user)
    {
        auto *f = static_cast<File *>(user);
        const off_t r = lseek(f->fd, offset, whence);
        if (r < 0)
            f->noteErrno();
        return r;
    }
    static sf_count_t vioRead(void *ptr, sf_count_t count, void *user)
    {
        auto *f = static_cast<File *>(user);
        sf_count_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(f->fd, static_cast<char *>(ptr) + done, size_t(count - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                f->noteErrno();
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }
    static sf_count_t vioWrite(const void *ptr, sf_count_t count, void *user)
    {
        auto *f = static_cast<File *>(user);
        sf_count_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(f->fd, static_cast<const char *>(ptr) + done, size_t(count - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                f->noteErrno();
                break;
            }
            done += n;
        }
        return done;
    }
    static sf_count_t vioTell(void *user)
    {
        auto *f = static_cast<File *>(user);
        return lseek(f->fd, 0, SEEK_CUR);
    }

    void noteErrno()
    {
        if (!ioErrno)
            ioErrno = errno ? errno : EIO;
    }

    QString writeError(const QString &detail) const
    {
        return QStringLiteral("Cannot write the file \"%1\": %2.").arg(path, detail);
    }
    QString failureReason() const
    {
        if (ioErrno)
            return reason(ioErrno);
        return QString::fromUtf8(sf ? sf_strerror(sf) : sf_strerror(nullptr));
    }

    // Writes the held samples; all of them when `all`, else whole chunks.
    void flush(bool all)
    {
        size_t written = 0;
        while (out.size() - written >= (all ? 1 : WriteChunk)) {
            const size_t n = std::min(WriteChunk, out.size() - written);
            if (sf_write_short(sf, out.data() + written, sf_count_t(n)) != sf_count_t(n))
                throw VocarnIoError(writeError(failureReason()));
            written += n;
        }
        out.erase(out.begin(), out.begin() + qsizetype(written));
    }

    // Passes samples through the resampler; null input drains it. Without
    // a resampler (the file has the speech's own rate) samples pass as they
    // are.
    void resample(const qint16 *in, size_t count)
    {
        if (!soxr) {
            if (in)
                out.insert(out.end(), in, in + count);
            return;
        }
        if (!in && !resamplerFed)
            return;
        resamplerFed = in != nullptr;
        for (;;) {
            size_t used = 0;
            size_t made = 0;
            soxr_error_t err = soxr_process(soxr, in, count, in ? &used : nullptr, scratch.data(),
                                            scratch.size(), &made);
            if (err)
                throw VocarnIoError(writeError(QString::fromUtf8(err)));
            out.insert(out.end(), scratch.begin(), scratch.begin() + qsizetype(made));
            if (in) {
                in += used;
                count -= used;
                if (count == 0)
                    break;
            } else if (made == 0) {
                soxr_clear(soxr);
                break;
            }
        }
    }

    // Samples already at the file's rate: what the resampler still holds
    // goes before them.
    void passOn(const qint16 *in, size_t count)
    {
        resample(nullptr, 0);
        out.insert(out.end(), in, in + count);
    }
};

SpFileStream::SpFileStream() = default;

SpFileStream::~SpFileStream()
{
    try {
        finish(true);
    } catch (const std::exception &) {
        // Nobody is left to tell; the incomplete file has been removed.
    }
    if (m_resampler)
        soxr_delete(m_resampler);
}

void SpFileStream::setFormatType(int type)
{
    if (type != PCM16kHz16BitMono)
        throw VocarnError(QStringLiteral("The audio format %1 cannot be written; only %2 (PCM, 16 kHz, 16 bits, mono).")
                              .arg(type)
                              .arg(PCM16kHz16BitMono));
    std::lock_guard lock(m_mutex);
    m_formatType = type;
    m_kind = AudioFileKind::Wav;
    m_rate = OutputRate;
}

void SpFileStream::setOutputFormat(AudioFileKind kind, int sampleRate)
{
    if (sampleRate < MinRate || sampleRate > MaxRate)
        throw VocarnError(QStringLiteral("The sample rate %1 Hz cannot be written.").arg(sampleRate));
    std::lock_guard lock(m_mutex);
    m_kind = kind;
    m_rate = sampleRate;
}

AudioFileKind SpFileStream::outputKind() const
{
    std::lock_guard lock(m_mutex);
    return m_kind;
}

void SpFileStream::setTags(const QString &title, const QString &artist)
{
    std::lock_guard lock(m_mutex);
    m_title = title;
    m_artist = artist;
}

int SpFileStream::formatType() const
{
    std::lock_guard lock(m_mutex);
    return m_formatType;
}

int SpFileStream::sampleRate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

void SpFileStream::Open(const QString &fileName, int mode, bool doEvents)
{
    Q_UNUSED(doEvents);
    if (mode != CreateForWrite)
        throw VocarnError(QStringLiteral("The file stream can only create files for writing (mode %1), not mode %2.")
                              .arg(CreateForWrite)
                              .arg(mode));
    finish(true);

    auto file = std::make_unique<File>();
    file->path = fileName;
    if (fileName.isEmpty())
        throw VocarnIoError(QStringLiteral("Cannot create a file without a name."));
    const QByteArray encoded = QFile::encodeName(fileName);
    if (encoded.contains('\0'))
        throw VocarnIoError(QStringLiteral("Cannot create the file \"%1\": %2.").arg(fileName, reason(EINVAL)));
    if (const int err = file->target.open(fileName, true))
        throw VocarnIoError(QStringLiteral("Cannot create the file \"%1\": %2.").arg(fileName, reason(err)));
    file->fd = file->target.descriptor();

    AudioFileKind kind;
    int rate;
    QByteArray title;
    QByteArray artist;
    {
        std::lock_guard lock(m_mutex);
        kind = m_kind;
        rate = m_rate;
        title = m_title.toUtf8();
        artist = m_artist.toUtf8();
    }
    SF_VIRTUAL_IO io{&File::vioLength, &File::vioSeek, &File::vioRead, &File::vioWrite, &File::vioTell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = AudioFormats::sndfileFormat(kind);
    file->sf = sf_open_virtual(&io, SFM_WRITE, &info, file.get());
    if (double level = AudioFormats::compressionLevel(kind); file->sf && level >= 0)
        sf_command(file->sf, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    // Tags go in before the first sample: Ogg and MP3 write them up front.
    if (file->sf && AudioFormats::carriesTags(kind)) {
        if (!title.isEmpty())
            sf_set_string(file->sf, SF_STR_TITLE, title.constData());
        if (!artist.isEmpty())
            sf_set_string(file->sf, SF_STR_ARTIST, artist.constData());
    }
    if (!file->sf) {
        const QString message = file->writeError(file->failureReason());
        file.reset();
        throw VocarnIoError(message);
    }

    // Medium quality (16-bit precision and the full pass band: its error
    // lies below the 16-bit samples' own, at half the CPU of 20-bit high
    // quality), no dither and one thread: the same speech always gives the
    // same bytes. Speech at the file's own rate needs no resampler.
    // Designing the filter costs more than resampling a short file, so the
    // stream keeps one resampler per rate and clears it for each file (a
    // cleared resampler gives the same samples as a new one).
    file->soxr = nullptr;
    if (rate != SpeechAudio::SampleRate) {
        soxr_error_t err = nullptr;
        if (m_resampler && m_resamplerRate == rate) {
            err = soxr_clear(m_resampler);
        } else {
            if (m_resampler)
                soxr_delete(m_resampler);
            soxr_io_spec_t ioSpec = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
            ioSpec.flags |= SOXR_NO_DITHER;
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
            const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
            m_resampler = soxr_create(SpeechAudio::SampleRate, rate, 1, &err, &ioSpec, &quality, &runtime);
            m_resamplerRate = m_resampler ? rate : 0;
        }
        if (err || !m_resampler) {
            const QString message = file->writeError(QString::fromUtf8(err ? err : "resampler not available"));
            file.reset();
            throw VocarnIoError(message);
        }
        file->soxr = m_resampler;
    }
    file->scratch.resize(4096);
    file->out.reserve(WriteChunk * 2);

    std::lock_guard lock(m_mutex);
    m_file = std::move(file);
    m_queued.clear();
    m_queuedStored = false;
    m_flushWanted = false;
    m_closing = false;
    m_abandon = false;
    m_error.clear();
    m_writer = std::thread([this, f = m_file.get()] { writerLoop(f); });
}

void SpFileStream::writerLoop(File *file)
{
    std::vector<qint16> work;
    work.reserve(WakeBatch * 2);
    bool failed = false;
    for (;;) {
        bool closing = false;
        bool stored = false;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_queued.size() >= WakeBatch || m_closing || m_flushWanted; });
            work.swap(m_queued);
            stored = m_queuedStored;
            m_flushWanted = false;
            closing = m_closing;
            if (m_abandon)
                return;
        }
        m_room.notify_all();
        try {
            if (!failed && !work.empty()) {
                if (stored)
                    file->passOn(work.data(), work.size());
                else
                    file->resample(work.data(), work.size());
                file->flush(false);
            }
            if (!failed && closing) {
                file->resample(nullptr, 0);
                file->flush(true);
            }
        } catch (const VocarnIoError &e) {
            failed = true;
            std::lock_guard lock(m_mutex);
            if (m_error.isEmpty())
                m_error = e.message();
        }
        if (failed)
            m_room.notify_all();
        work.clear();
        if (closing)
            return;
    }
}

void SpFileStream::writeSamples(const qint16 *samples, qsizetype count)
{
    queue(samples, count, false);
}

int SpFileStream::storedRate() const
{
    std::lock_guard lock(m_mutex);
    return m_file && m_file->soxr ? m_resamplerRate : 0;
}

void SpFileStream::writeStoredRateSamples(const qint16 *samples, qsizetype count)
{
    queue(samples, count, true);
}

void SpFileStream::queue(const qint16 *samples, qsizetype count, bool stored)
{
    std::unique_lock lock(m_mutex);
    auto gone = [this] { return !m_file || m_closing; };
    if (gone() || count <= 0)
        return;
    if (stored != m_queuedStored) {
        // The queue holds one kind: the other kind goes to the writer first.
        if (!m_queued.empty()) {
            m_flushWanted = true;
            m_wake.notify_one();
            m_room.wait(lock, [&] { return m_queued.empty() || !m_error.isEmpty() || gone(); });
            if (gone())
                return;
        }
        m_queuedStored = stored;
    }
    m_room.wait(lock, [&] { return m_queued.size() < MaxQueued || !m_error.isEmpty() || gone(); });
    if (gone())
        return;
    if (!m_error.isEmpty())
        throw VocarnIoError(m_error);
    m_queued.insert(m_queued.end(), samples, samples + count);
    if (m_queued.size() >= WakeBatch)
        m_wake.notify_one();
}

void SpFileStream::Close()
{
    finish(true);
}

void SpFileStream::closeAndRemove() noexcept
{
    try {
        finish(false);
    } catch (...) {
    }
}

void SpFileStream::finish(bool complete)
{
    std::unique_ptr<File> file;
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        if (!m_file)
            return;
        m_closing = true;
        m_abandon = !complete;
    }
    m_wake.notify_all();
    m_room.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    {
        std::lock_guard lock(m_mutex);
        file = std::move(m_file);
        failure = m_error;
        m_queued.clear();
        m_error.clear();
    }

    if (complete && failure.isEmpty()) {
        // sf_close writes the final header sizes; then the whole file
        // replaces the old one.
        const int sfErr = sf_close(file->sf);
        file->sf = nullptr;
        if (sfErr != SF_ERR_NO_ERROR || file->ioErrno)
            failure = file->writeError(file->ioErrno ? reason(file->ioErrno) : QString::fromUtf8(sf_error_number(sfErr)));
        else if (const int err = file->target.commit())
            failure = file->writeError(reason(err));
        file->fd = -1;
    }
    file.reset(); // removes the temporary file unless it was committed
    if (complete && !failure.isEmpty())
        throw VocarnIoError(failure);
}

bool SpFileStream::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_file != nullptr && !m_closing;
}

QString SpFileStream::fileName() const
{
    std::lock_guard lock(m_mutex);
    return m_file ? m_file->path : QString();
}
