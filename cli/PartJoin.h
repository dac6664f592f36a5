#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <speech/wav/AudioFormats.h>

// Parts of one audio file, each encoded on its own (by the synthesis
// workers), joined into one file of that kind: MP3 frames follow each
// other, Ogg Opus packets go into one logical stream.
class PartJoiner {
public:
    // Where a part's speech is heard in the joined file once decoded
    // (samples at the file's rate): the part's first sample, and the end.
    struct Placed {
        qint64 start = 0;
        qint64 end = 0;
    };

    virtual ~PartJoiner() = default;
    // Throws VocarnIoError when the file cannot be created.
    virtual void open(const QString &path) = 0;
    // Appends the next part; nothing when it is not a file of the kind.
    // Throws VocarnIoError when writing fails.
    virtual std::optional<Placed> add(const QByteArray &part) = 0;
    // Completes the file. Throws VocarnIoError.
    virtual void finish() = 0;
    // Closes and removes the file (after a failure or Ctrl+C).
    virtual void abandon() = 0;

    // Whether parts of this kind can be joined.
    static bool joins(AudioFileKind kind) { return kind == AudioFileKind::Mp3 || kind == AudioFileKind::Opus; }
    // A joiner for a kind that joins(), files at the given rate.
    static std::unique_ptr<PartJoiner> create(AudioFileKind kind, int rate);
};
