#pragma once
#include <QtGlobal>

#include "SpeechTypes.h"

// Where the voice object writes speech instead of the sound device (a WAV
// file stream, a test capture). Audio arrives as signed 16-bit mono samples
// at SpeechAudio::SampleRate, already scaled by the volume, in order, on the
// synthesis thread; one sink is used by one voice object at a time.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // Appends samples. May throw VocarnError (VocarnIoError for a failed
    // write): the rest of that Speak is dropped and WaitUntilDone rethrows
    // the error on the caller's thread.
    virtual void writeSamples(const qint16 *samples, qsizetype count) = 0;

    // A sink that keeps its audio at another rate (a 16 kHz file) names it
    // here; 0: none. Speech made at that very rate is then written with
    // writeStoredRateSamples, so that it is not resampled twice on its way.
    virtual int storedRate() const { return 0; }
    // Appends samples already at storedRate(), in order with writeSamples;
    // the same errors.
    virtual void writeStoredRateSamples(const qint16 *samples, qsizetype count)
    {
        Q_UNUSED(samples);
        Q_UNUSED(count);
    }

    // All audio of one Speak has been written (the stream ended or was
    // skipped). Default: nothing to do.
    virtual void endOfStream(int streamNumber) { Q_UNUSED(streamNumber); }
};
