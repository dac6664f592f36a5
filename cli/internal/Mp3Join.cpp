#include "Mp3Join.h"

#include <common/VocarnError.h>

#include <array>

namespace Mp3Join {

namespace {

constexpr qint64 FrameStep = 64;

quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

void putBe32(char *p, quint32 v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

struct Header {
    int length = 0;          // bytes of the frame
    int samples = 0;         // per frame
    int rate = 0;
    int sideInfo = 0;        // bytes after the header (and its CRC)
};

// The MPEG audio layer III frame header at p, if it is one.
std::optional<Header> header(const uchar *p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;   // 1: III
    const bool crc = !(p[1] & 1);
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int pad = (p[2] >> 1) & 1;
    const bool mono = (p[3] >> 6) == 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr int bitrates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int bitrates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int rates[] = {44100, 48000, 32000};
    Header h;
    const bool mpeg1 = version == 3;
    h.rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int kbps = (mpeg1 ? bitrates1 : bitrates2)[bitrateIndex];
    h.samples = mpeg1 ? 1152 : 576;
    h.length = (mpeg1 ? 144000 : 72000) * kbps / h.rate + pad;
    h.sideInfo = (crc ? 2 : 0) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    return h;
}

// Where the Xing/Info tag of a frame starts, or -1.
int infoTagAt(const char *frame, const Header &h)
{
    const int at = 4 + h.sideInfo;
    if (at + 8 > h.length)
        return -1;
    const QByteArray id(frame + at, 4);
    return id == "Xing" || id == "Info" ? at : -1;
}

// Where the LAME tag of an information frame starts, or -1.
int lameTagAt(const char *frame, int length, int infoAt)
{
    const quint32 flags = be32(frame + infoAt + 4);
    int at = infoAt + 8;
    if (flags & 1)
        at += 4;
    if (flags & 2)
        at += 4;
    if (flags & 4)
        at += 100;
    if (flags & 8)
        at += 4;
    return at + 36 <= length ? at : -1;
}

} // namespace

quint16 lameCrc(const char *data, qsizetype size)
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 c = quint16(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? quint16((c >> 1) ^ 0xA001) : quint16(c >> 1);
            t[size_t(i)] = c;
        }
        return t;
    }();
    quint16 crc = 0;
    for (qsizetype i = 0; i < size; ++i)
        crc = quint16((crc >> 8) ^ table[(crc ^ uchar(data[i])) & 0xFF]);
    return crc;
}

std::optional<Part> parse(const QByteArray &file)
{
    Part part;
    qsizetype begin = 0;
    qsizetype end = file.size();
    if (end >= 10 && file.startsWith("ID3")) {
        const auto *u = reinterpret_cast<const uchar *>(file.constData());
        const qsizetype size = (qsizetype(u[6] & 0x7F) << 21) | (qsizetype(u[7] & 0x7F) << 14)
            | (qsizetype(u[8] & 0x7F) << 7) | (u[9] & 0x7F);
        begin = 10 + size + ((u[5] & 0x10) ? 10 : 0);
        if (begin > end)
            return std::nullopt;
        part.leadingTag = file.left(begin);
    }
    if (end - begin >= 128 && QByteArrayView(file).sliced(end - 128, 3) == "TAG") {
        part.trailingTag = file.right(128);
        end -= 128;
    }
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    qsizetype at = begin;
    qsizetype framesStart = begin;
    while (at < end) {
        if (end - at < 4)
            return std::nullopt;
        const auto h = header(data + at);
        if (!h || at + h->length > end)
            return std::nullopt;
        if (at == begin) {
            part.samplesPerFrame = h->samples;
            part.sampleRate = h->rate;
            const int info = infoTagAt(file.constData() + at, *h);
            if (info >= 0) {
                part.infoFrame = file.mid(at, h->length);
                const int lame = lameTagAt(part.infoFrame.constData(), h->length, info);
                if (lame >= 0) {
                    const auto *t = reinterpret_cast<const uchar *>(part.infoFrame.constData() + lame);
                    part.padding = ((t[22] & 0x0F) << 8) | t[23];
                }
                at += h->length;
                framesStart = at;
                continue;
            }
        } else if (h->rate != part.sampleRate) {
            return std::nullopt;
        }
        ++part.frameCount;
        at += h->length;
    }
    if (part.frameCount == 0 && part.infoFrame.isEmpty())
        return std::nullopt;
    part.frames = file.mid(framesStart, end - framesStart);
    return part;
}

void Writer::open(const QString &path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VocarnIoError(QStringLiteral("Cannot create the file \"%1\": %2.").arg(path, m_file.errorString()));
    m_infoAt = -1;
    m_info.clear();
    m_trailingTag.clear();
    m_audioStart = 0;
    m_frames = 0;
    m_written = 0;
    m_lastPadding = 0;
    m_frameOffsets.clear();
    m_nextOffsetFrame = 0;
}

void Writer::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        throw VocarnIoError(
            QStringLiteral("Cannot write the file \"%1\": %2.").arg(m_file.fileName(), m_file.errorString()));
    m_written += bytes.size();
}

qint64 Writer::add(const Part &part)
{
    if (m_frames == 0 && m_infoAt < 0 && m_written == 0) {
        write(part.leadingTag);
        m_trailingTag = part.trailingTag;
        if (!part.infoFrame.isEmpty()) {
            m_infoAt = m_written;
            m_info = part.infoFrame;
            write(part.infoFrame);
        }
        m_audioStart = m_written;
    }
    const qint64 start = m_frames * part.samplesPerFrame;
    // Offsets of the seek table's frames inside this part.
    const auto *data = reinterpret_cast<const uchar *>(part.frames.constData());
    qsizetype at = 0;
    for (qint64 f = 0; f < part.frameCount; ++f) {
        const auto h = header(data + at);
        if (!h)
            break;
        if (m_frames + f == m_nextOffsetFrame) {
            m_frameOffsets.push_back(m_written + at - m_audioStart);
            m_nextOffsetFrame += FrameStep;
        }
        at += h->length;
    }
    write(part.frames);
    m_frames += part.frameCount;
    m_lastPadding = part.padding;
    return start;
}

void Writer::finish()
{
    write(m_trailingTag);
    if (m_infoAt >= 0) {
        QByteArray &f = m_info;
        const auto h = header(reinterpret_cast<const uchar *>(f.constData()));
        const int info = h ? infoTagAt(f.constData(), *h) : -1;
        if (info >= 0) {
            const qint64 audioBytes = m_written - m_trailingTag.size() - m_audioStart;
            const qint64 streamBytes = audioBytes + f.size();
            const quint32 flags = be32(f.constData() + info + 4);
            int at = info + 8;
            if (flags & 1) {
                putBe32(f.data() + at, quint32(m_frames));
                at += 4;
            }
            if (flags & 2) {
                putBe32(f.data() + at, quint32(streamBytes));
                at += 4;
            }
            if (flags & 4) {
                // Seek table: where each hundredth of the frames starts,
                // as a 256th of the stream's bytes.
                for (int i = 0; i < 100; ++i) {
                    const qint64 frame = m_frames * i / 100;
                    const size_t k = std::min(size_t(frame / FrameStep), m_frameOffsets.size() - 1);
                    const qint64 offset = f.size() + m_frameOffsets[k];
                    f[at + i] = char(std::min<qint64>(255, offset * 256 / std::max<qint64>(1, streamBytes)));
                }
            }
            const int lame = lameTagAt(f.constData(), f.size(), info);
            if (lame >= 0 && f.mid(lame, 4) == "LAME") {
                auto *t = reinterpret_cast<uchar *>(f.data() + lame);
                t[22] = uchar((t[22] & 0xF0) | ((m_lastPadding >> 8) & 0x0F));
                t[23] = uchar(m_lastPadding & 0xFF);
                putBe32(f.data() + lame + 28, quint32(streamBytes));
                const quint16 crc = lameCrc(f.constData(), lame + 34);
                t[34] = uchar(crc >> 8);
                t[35] = uchar(crc & 0xFF);
            }
        }
        if (!m_file.seek(m_infoAt))
            throw VocarnIoError(
                QStringLiteral("Cannot write the file \"%1\": %2.").arg(m_file.fileName(), m_file.errorString()));
        write(f);
    }
    if (!m_file.flush())
        throw VocarnIoError(
            QStringLiteral("Cannot write the file \"%1\": %2.").arg(m_file.fileName(), m_file.errorString()));
    m_file.close();
}

void Writer::abandon()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_file.fileName().isEmpty())
        QFile::remove(m_file.fileName());
}

} // namespace Mp3Join
