#pragma once
// Frames between vocarn-cli and its synthesis workers, over the workers'
// standard input and output: one type byte, a 32-bit length (native byte
// order: both ends are the same program on the same machine), the payload.
//
// To a worker:   'V' voice: "<token>\n<rate>\n<volume>" (UTF-8)
//                'T' text: one flag byte (1: continues the text before it)
//                    and the text (UTF-8)
// From a worker: 'A' audio: 16-bit mono samples at SpeechAudio::SampleRate
//                'S' sentence: qint64 sample position, qint32 start, qint32
//                    length (UTF-16 units of the text)
//                'E' the text is done
//                'X' error: a message (UTF-8); the worker then ends

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace WorkerProtocol {

constexpr char Voice = 'V';
constexpr char Text = 'T';
constexpr char Audio = 'A';
constexpr char Sentence = 'S';
constexpr char End = 'E';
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
