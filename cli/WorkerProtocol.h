#pragma once
// Frames between vocarn-cli and its synthesis workers, over the workers'
// standard input and output: one type byte, a 32-bit length (native byte
// order: both ends are the same program on the same machine), the payload.
//
// To a worker:   'V' voice: "<token>\n<rate>\n<volume>" (UTF-8)
//                'F' the next text is to be encoded: PartEncoding (UTF-8)
//                'T' text: one flag byte (1: continues the text before it)
//                    and the text (UTF-8)
// From a worker: 'A' audio: 16-bit mono samples at SpeechAudio::SampleRate
//                'S' sentence: qint64 sample position, qint32 start, qint32
//                    length (UTF-16 units of the text)
//                'M' the text's encoded file (sent before its sentences)
//                'E' the text is done
//                'X' error: a message (UTF-8); the worker then ends

#include <speech/wav/AudioFormats.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>
#include <optional>

namespace WorkerProtocol {

constexpr char Voice = 'V';
constexpr char Text = 'T';
constexpr char Audio = 'A';
constexpr char Sentence = 'S';
constexpr char End = 'E';
constexpr char Format = 'F';
constexpr char Encoded = 'M';
constexpr char Error = 'X';

constexpr int HeaderSize = 5;
// No frame is larger (a text part is far smaller, audio goes in blocks).
constexpr quint32 MaxPayload = 64u << 20;

inline QByteArray frame(char type, const char *data, quint32 size)
{
    QByteArray f(HeaderSize + qsizetype(size), Qt::Uninitialized);
    f[0] = type;
    std::memcpy(f.data() + 1, &size, 4);
    if (size)
        std::memcpy(f.data() + HeaderSize, data, size);
    return f;
}
inline QByteArray frame(char type, const QByteArray &payload)
{
    return frame(type, payload.constData(), quint32(payload.size()));
}

// How a worker encodes its next part itself, as a file of its own that
// the program joins to the parts before it: the kind and rate, the tags,
// and whether another part follows it (then the worker shortens the
// silence at its end to make up for the encoder's own gap at the join).
struct PartEncoding {
    AudioFileKind kind = AudioFileKind::Mp3;
    int rate = 22050;
    QString title;
    QString artist;
    bool followed = false;

    QByteArray payload() const
    {
        return QStringLiteral("%1\n%2\n%3\n%4\n%5")
            .arg(AudioFormats::name(kind))
            .arg(rate)
            .arg(followed ? 1 : 0)
            .arg(QString(title).replace(u'\n', u' '), QString(artist).replace(u'\n', u' '))
            .toUtf8();
    }
    static std::optional<PartEncoding> fromPayload(const QByteArray &payload)
    {
        const QStringList f = QString::fromUtf8(payload).split(u'\n');
        if (f.size() != 5)
            return std::nullopt;
        const auto kind = AudioFormats::fromName(f.at(0));
        bool rateOk = false;
        PartEncoding e{kind.value_or(AudioFileKind::Wav), f.at(1).toInt(&rateOk), f.at(3), f.at(4),
                       f.at(2) == QLatin1String("1")};
        if (!kind || !rateOk)
            return std::nullopt;
        return e;
    }
};

struct SentenceMark {
    qint64 sample = 0;
    qint32 start = 0;
    qint32 length = 0;
};

// Takes one whole frame off the front of buffer; false when it holds none
// yet. A length above MaxPayload sets `bad`.
inline bool takeFrame(QByteArray &buffer, char &type, QByteArray &payload, bool &bad)
{
    bad = false;
    if (buffer.size() < HeaderSize)
        return false;
    quint32 size = 0;
    std::memcpy(&size, buffer.constData() + 1, 4);
    if (size > MaxPayload) {
        bad = true;
        return false;
    }
    if (buffer.size() < HeaderSize + qsizetype(size))
        return false;
    type = buffer.at(0);
    payload = buffer.mid(HeaderSize, size);
    buffer.remove(0, HeaderSize + qsizetype(size));
    return true;
}

} // namespace WorkerProtocol
