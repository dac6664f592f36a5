#pragma once
#include <QString>

#include "SpeechTypes.h"

// The operations of the voice object that reading, the controls and the
// echo features call. SpVoice implements them over the real engines; tests
// put a fake in its place. Every operation except Disconnect first makes a
// fresh object when none is connected. Failures throw VocarnError.
class SpeechVoice {
public:
    virtual ~SpeechVoice() = default;

    // Releases the object: what it says or holds stops, and the next call
    // gets a fresh one with the default voice, rate, volume, output and
    // event interests.
    virtual void Disconnect() = 0;

    virtual void setEventInterests(int interests) = 0;
    virtual int eventInterests() = 0;

    // Every voice of every engine; the one that fits the user's language
    // first.
    virtual VoiceList GetVoices() = 0;

    // Later Speak calls use this voice. Throws for an unknown token.
    virtual void setVoice(const QString &token) = 0;
    virtual QString voice() = 0;

    // -10..10; values outside are brought into range, and rate() returns
    // the value in force.
    virtual void setRate(int rate) = 0;
    virtual int rate() = 0;

    // 0..100, brought into range like the rate.
    virtual void setVolume(int volume) = 0;
    virtual int volume() = 0;

    // Queues the text behind what the object holds and returns its stream
    // number (SpeakFlags::Async: at once; otherwise when it is done).
    virtual int Speak(const QString &text, int flags) = 0;

    // Halts and continues all output of the object.
    virtual void Pause() = 0;
    virtual void Resume() = 0;

    // Drops the next `count` sentences of the text being spoken, the current
    // one included (2147483647: the rest of it). Returns how many it
    // dropped. Type is "Sentence".
    virtual int Skip(const QString &type, int count) = 0;

    // Waits until everything queued has been spoken; msTimeout < 0 waits
    // without limit. True when done.
    virtual bool WaitUntilDone(int msTimeout) = 0;
};
