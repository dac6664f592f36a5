#pragma once
#include <QString>

#include <functional>

class SpeechVoice;

// Reading the editor's text aloud: the Speak, Pause and Stop commands on
// the one voice object, and the pause flag (the window's FPaused). Key and
// clipboard echo speak through speakNow on the same object.
class Reader {
public:
    explicit Reader(SpeechVoice &voice);

    // Speak: ends any speech (a paused object goes with it) and reads the
    // text with the chosen voice on a fresh object, also setting the rate,
    // volume and event interests the controls show. An empty token (no
    // voice chosen) says nothing. Errors are dropped; the steps after a
    // failing one are skipped.
    // extraFlags go to Speak beside Async (SpeakFlags::AsWritten).
    // Returns the stream number of the text, 0 when nothing is said.
    int speak(const QString &text, const QString &voiceToken, int rate, int volume, int eventInterests,
              int extraFlags = 0);

    // Pause: resumes when paused, pauses otherwise, whether or not anything
    // is being spoken. On an error the flag keeps its value.
    void pause();

    // Stop: releases the voice object. On an error the flag keeps its value.
    void stop();

    // Key and clipboard echo: cuts the current text short and queues this
    // one on the same object (extraFlags go to Speak beside Async). On a
    // paused object it waits for the next Pause (resume). False when the
    // speech could not be cut short: nothing is queued then. A failure to
    // queue reaches the caller.
    bool speakNow(const QString &text, int extraFlags = 0);

    bool paused() const { return m_paused; }

    // Called whenever Speak or Stop releases the voice object, so that what
    // follows the speech (the word highlight) lets go of it.
    void setReleaseHandler(std::function<void()> released) { m_released = std::move(released); }

    // The progress bar position (0..10) for an audio level.
    static int progressPosition(int level);

private:
    SpeechVoice &m_voice;
    bool m_paused = false; // FPaused
    std::function<void()> m_released;
};
