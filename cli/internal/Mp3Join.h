#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

// MP3 files encoded part by part (each by its own encoder) joined into one.
// MPEG audio frames simply follow each other; what has to be mended is the
// information frame at the front ("Xing"/"Info", with the LAME tag) that
// tells players how many frames follow and how much padding to drop at the
// end: the joined file keeps the first part's, rewritten for the whole.
namespace Mp3Join {

// One encoded part taken apart.
struct Part {
    QByteArray leadingTag;   // ID3v2 at the front, if any
    QByteArray infoFrame;    // the information frame, if any
    QByteArray frames;       // the audio frames
    QByteArray trailingTag;  // ID3v1 at the end, if any
    qint64 frameCount = 0;
    int samplesPerFrame = 576;
    int sampleRate = 0;
    int padding = 0;         // from the LAME tag: samples to drop at the end
};

// Takes an MP3 file apart; nothing when it is not one (no frames, or a
// frame header that does not fit).
std::optional<Part> parse(const QByteArray &file);

// Writes the joined file: open, add the parts in order, finish.
class Writer {
public:
    // Throws VocarnIoError when the file cannot be created.
    void open(const QString &path);
    // Appends a part; returns where its audio starts in the joined file
    // when decoded, in samples at the file's rate (the first part's delay
    // is dropped by players, the later parts' delays are in the count).
    // Throws VocarnIoError when writing fails.
    qint64 add(const Part &part);
    // Writes the end and the information frame. Throws VocarnIoError.
    void finish();
    // Closes and removes the file (after a failure or Ctrl+C).
    void abandon();
    bool isOpen() const { return m_file.isOpen(); }

private:
    void write(const QByteArray &bytes);
    QFile m_file;
    qint64 m_infoAt = -1;       // where the information frame is, -1: none
    QByteArray m_info;
    QByteArray m_trailingTag;
    qint64 m_audioStart = 0;    // the first audio frame's offset
    qint64 m_frames = 0;
    qint64 m_written = 0;
    int m_lastPadding = 0;
    // Offsets of every FrameStep-th frame, for the seek table.
    std::vector<qint64> m_frameOffsets;
    qint64 m_nextOffsetFrame = 0;
};

// The CRC-16 the LAME tag carries over its frame.
quint16 lameCrc(const char *data, qsizetype size);

} // namespace Mp3Join
