#pragma once
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <speech/AudioSink.h>

#include "AudioFormats.h"

// The file stream (the window's SpFileStream1). The voice object writes
// speech into it (22050 Hz 16-bit mono, on the synthesis thread); it is
// resampled to the stream's rate and written as a WAV file (PCM, 16 kHz,
// 16 bits, mono, the format type 18) or, after setOutputFormat, as any
// AudioFileKind at any rate libsndfile takes for it, with optional tags.
//
// Resampling and writing run on a thread of the stream's own while a file
// is open, so that they overlap synthesis; writeSamples only queues (and
// waits when more than a few seconds are queued). A failed write is
// reported by the next writeSamples and by Close.
//
// Open, Close and closeAndRemove are called on the owner's thread; every
// call is safe against writes that arrive at the same time. Writes while no
// file is open are dropped: they can only be late audio of speech that has
// been cut short.
class SpFileStream : public AudioSink {
public:
    // Audio format types (the automation numbering); only this one is
    // written.
    static constexpr int PCM16kHz16BitMono = 18;
    // Open modes: create for writing, replacing a file of that name.
    static constexpr int CreateForWrite = 3;

    SpFileStream();
    // Completes a file that is still open.
    ~SpFileStream() override;

    SpFileStream(const SpFileStream &) = delete;
    SpFileStream &operator=(const SpFileStream &) = delete;

    // The format of the next file opened. Throws VocarnError for a type
    // that cannot be written.
    void setFormatType(int type);
    int formatType() const;
    int sampleRate() const;

    // The kind and rate of the next file opened (setFormatType goes back to
    // a 16 kHz WAV file). Throws VocarnError for a rate outside 8..192 kHz.
    void setOutputFormat(AudioFileKind kind, int sampleRate);
    AudioFileKind outputKind() const;
    // Title and artist tags of the files opened from now on (empty: none).
    void setTags(const QString &title, const QString &artist);

    // Creates the file for writing, to replace one of that name (a file
    // still open is completed first). It is written under a temporary name
    // beside it and replaces the old file only when Close completes it, so
    // an older file of that name stays whole until then and after any
    // failure. Throws VocarnIoError, with the path and the reason, when it
    // cannot be created, and VocarnError for a mode other than
    // CreateForWrite. The events flag is accepted and ignored.
    void Open(const QString &fileName, int mode = CreateForWrite, bool doEvents = false);

    // Writes what is still held, completes the file and puts it in place.
    // Throws VocarnIoError when that fails or when a write failed earlier;
    // the incomplete file is then removed. Does nothing when no file is
    // open.
    void Close();

    // Closes without completing and removes the incomplete file (after a
    // failure or a cancel); an older file of that name stays.
    void closeAndRemove() noexcept;

    bool isOpen() const;
    QString fileName() const;

    // AudioSink: samples at SpeechAudio::SampleRate. Throws VocarnIoError
    // with the path and the reason when the file cannot be written.
    void writeSamples(const qint16 *samples, qsizetype count) override;
    // AudioSink: the rate of the file, when it is not the speech's own (the
    // file is resampled); speech made at this rate is written as it is.
    int storedRate() const override;
    void writeStoredRateSamples(const qint16 *samples, qsizetype count) override;

private:
    struct File;
    // Ends the writer thread (after it has written everything queued when
    // `complete`) and completes or removes the file.
    void finish(bool complete);
    void writerLoop(File *file);
    // Queues samples for the writer; `stored`: at the file's rate.
    void queue(const qint16 *samples, qsizetype count, bool stored);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // the writer: work queued, or closing
    std::condition_variable m_room; // writers of samples: the queue has room
    int m_formatType = PCM16kHz16BitMono;
    AudioFileKind m_kind = AudioFileKind::Wav;
    int m_rate = 16000;
    QString m_title;
    QString m_artist;
    std::unique_ptr<File> m_file;
    std::vector<qint16> m_queued; // samples not yet written
    bool m_queuedStored = false;  // they are at the file's rate (else 22050 Hz)
    bool m_flushWanted = false;   // a write of the other kind waits for them
    bool m_closing = false;
    bool m_abandon = false;
    QString m_error; // the first failed write of the open file
    std::thread m_writer;
    struct soxr *m_resampler = nullptr; // made once per rate, cleared for each file
    int m_resamplerRate = 0;
};
