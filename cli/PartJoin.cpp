#include "PartJoin.h"

#include "internal/Mp3Join.h"

#include <common/VocarnError.h>

#include <QFile>

#include <ogg/ogg.h>

#include <unistd.h>

namespace {

class Mp3Joiner : public PartJoiner {
public:
    void open(const QString &path) override { m_writer.open(path); }
    std::optional<Placed> add(const QByteArray &part) override
    {
        const auto parsed = Mp3Join::parse(part);
        if (!parsed)
            return std::nullopt;
        const qint64 start = m_writer.add(*parsed);
        return Placed{start, start + parsed->frameCount * parsed->samplesPerFrame};
    }
    void finish() override { m_writer.finish(); }
    void abandon() override { m_writer.abandon(); }

private:
    Mp3Join::Writer m_writer;
};

// Samples (at 48 kHz) an Opus packet decodes to, from its table of
// contents; 0 for a packet that is not one.
qint64 opusPacketSamples(const QByteArray &packet)
{
    if (packet.isEmpty())
        return 0;
    const auto toc = uchar(packet.at(0));
    const int config = toc >> 3;
    static constexpr int silk[] = {480, 960, 1920, 2880};
    static constexpr int celt[] = {120, 240, 480, 960};
    const int frame = config < 12 ? silk[config & 3] : config < 16 ? (config & 1 ? 960 : 480) : celt[config & 3];
    int frames = 1;
    switch (toc & 3) {
    case 0:
        frames = 1;
        break;
    case 1:
    case 2:
        frames = 2;
        break;
    default:
        if (packet.size() < 2)
            return 0;
        frames = uchar(packet.at(1)) & 0x3F;
    }
    return qint64(frames) * frame;
}

// One logical Ogg Opus stream from the parts' streams: the first part's
// header packets, then every part's audio packets with their positions
// counted on. Each part after the first keeps its encoder's look-ahead
// (a few milliseconds, silent at a join); the end is trimmed as the last
// part's own stream says.
class OpusJoiner : public PartJoiner {
public:
    explicit OpusJoiner(int rate) : m_rate(rate) {}
    ~OpusJoiner() override
    {
        if (m_streamOpen)
            ogg_stream_clear(&m_out);
    }

    void open(const QString &path) override
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw VocarnIoError(QStringLiteral("Cannot create the file \"%1\": %2.").arg(path, m_file.errorString()));
        if (m_streamOpen)
            ogg_stream_clear(&m_out);
        ogg_stream_init(&m_out, int(::getpid() ^ 0x566f6361));
        m_streamOpen = true;
        m_parts = 0;
        m_position = 0;
        m_firstPreSkip = 0;
        m_endTrim = 0;
        m_packetNumber = 0;
        m_held.clear();
    }

    std::optional<Placed> add(const QByteArray &part) override
    {
        std::vector<QByteArray> packets;
        qint64 lastGranule = -1;
        {
            ogg_sync_state sync;
            ogg_sync_init(&sync);
            char *buffer = ogg_sync_buffer(&sync, long(part.size()));
            memcpy(buffer, part.constData(), size_t(part.size()));
            ogg_sync_wrote(&sync, long(part.size()));
            ogg_stream_state in;
            bool inOpen = false;
            ogg_page page;
            ogg_packet packet;
            while (ogg_sync_pageout(&sync, &page) == 1) {
                if (!inOpen) {
                    ogg_stream_init(&in, ogg_page_serialno(&page));
                    inOpen = true;
                }
                if (ogg_stream_pagein(&in, &page) != 0)
                    continue;
                if (ogg_page_granulepos(&page) >= 0)
                    lastGranule = ogg_page_granulepos(&page);
                while (ogg_stream_packetout(&in, &packet) == 1)
                    packets.emplace_back(reinterpret_cast<const char *>(packet.packet), qsizetype(packet.bytes));
            }
            if (inOpen)
                ogg_stream_clear(&in);
            ogg_sync_clear(&sync);
        }
        if (packets.size() < 2 || !packets[0].startsWith("OpusHead") || packets[0].size() < 19
            || !packets[1].startsWith("OpusTags"))
            return std::nullopt;
        const qint64 preSkip = uchar(packets[0].at(10)) | (qint64(uchar(packets[0].at(11))) << 8);
        if (m_parts == 0) {
            m_firstPreSkip = preSkip;
            writePacket(packets[0], 0, true, false);
            flushPages();
            writePacket(packets[1], 0, false, false);
            flushPages();
        }
        // The part's own stream ends earlier than its packets (the last
        // frame is filled up, the encoder is flushed): whole packets past
        // its end are left out, what remains of it is trimmed at the end of
        // the file when this is the last part, else heard as a few
        // milliseconds more of the pause at the join.
        std::vector<qint64> samples;
        qint64 partSamples = 0;
        for (size_t i = 2; i < packets.size(); ++i) {
            samples.push_back(opusPacketSamples(packets[i]));
            if (samples.back() <= 0)
                return std::nullopt;
            partSamples += samples.back();
        }
        qint64 trim = lastGranule >= 0 ? std::max<qint64>(0, partSamples - lastGranule) : 0;
        size_t count = samples.size();
        while (count > 1 && samples[count - 1] <= trim) {
            trim -= samples[count - 1];
            --count;
        }
        const qint64 partStart = m_position;
        for (size_t i = 0; i < count; ++i) {
            releaseHeld();
            m_position += samples[i];
            m_held = packets[i + 2];
            m_heldPosition = m_position;
        }
        m_endTrim = trim;
        ++m_parts;
        auto toFile = [this](qint64 at48k) { return std::max<qint64>(0, at48k) * m_rate / 48000; };
        return Placed{toFile(partStart + (partStart > 0 ? preSkip : 0) - (partStart > 0 ? m_firstPreSkip : 0)),
                      toFile(m_position - m_firstPreSkip)};
    }

    void finish() override
    {
        if (!m_held.isEmpty()) {
            writePacket(m_held, std::max<qint64>(m_heldPosition - m_endTrim, m_firstPreSkip), false, true);
            m_held.clear();
        }
        flushPages();
        if (!m_file.flush())
            fail();
        m_file.close();
    }

    void abandon() override
    {
        if (m_file.isOpen())
            m_file.close();
        if (!m_file.fileName().isEmpty())
            QFile::remove(m_file.fileName());
    }

private:
    [[noreturn]] void fail()
    {
        throw VocarnIoError(
            QStringLiteral("Cannot write the file \"%1\": %2.").arg(m_file.fileName(), m_file.errorString()));
    }
    void writeBytes(const unsigned char *data, long size)
    {
        if (m_file.write(reinterpret_cast<const char *>(data), size) != size)
            fail();
    }
    void writePacket(const QByteArray &bytes, qint64 granule, bool first, bool last)
    {
        ogg_packet p{};
        p.packet = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData()));
        p.bytes = long(bytes.size());
        p.b_o_s = first ? 1 : 0;
        p.e_o_s = last ? 1 : 0;
        p.granulepos = granule;
        p.packetno = m_packetNumber++;
        ogg_stream_packetin(&m_out, &p);
        ogg_page page;
        while (ogg_stream_pageout(&m_out, &page)) {
            writeBytes(page.header, page.header_len);
            writeBytes(page.body, page.body_len);
        }
    }
    void releaseHeld()
    {
        if (!m_held.isEmpty())
            writePacket(m_held, m_heldPosition, false, false);
        m_held.clear();
    }
    void flushPages()
    {
        ogg_page page;
        while (ogg_stream_flush(&m_out, &page)) {
            writeBytes(page.header, page.header_len);
            writeBytes(page.body, page.body_len);
        }
    }

    int m_rate;
    QFile m_file;
    ogg_stream_state m_out{};
    bool m_streamOpen = false;
    int m_parts = 0;
    qint64 m_position = 0;      // 48 kHz samples of the packets so far
    qint64 m_firstPreSkip = 0;
    qint64 m_endTrim = 0;       // of the last part
    qint64 m_packetNumber = 0;
    QByteArray m_held;          // the last packet, written at the next one or at the end
    qint64 m_heldPosition = 0;
};

} // namespace

std::unique_ptr<PartJoiner> PartJoiner::create(AudioFileKind kind, int rate)
{
    if (kind == AudioFileKind::Opus)
        return std::make_unique<OpusJoiner>(rate);
    return std::make_unique<Mp3Joiner>();
}
