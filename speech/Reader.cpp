#include "Reader.h"

#include "SpeechTypes.h"
#include "SpeechVoice.h"

#include <common/VocarnError.h>

#include <algorithm>
#include <climits>
#include <exception>

Reader::Reader(SpeechVoice &voice) : m_voice(voice) {}

int Reader::speak(const QString &text, const QString &voiceToken, int rate, int volume, int eventInterests,
                  int extraFlags)
{
    try {
        m_paused = false;
        m_voice.Disconnect();
        if (m_released)
            m_released();
        if (voiceToken.isEmpty())
            throw VocarnError(QStringLiteral("No voice is chosen."));
        m_voice.setVoice(voiceToken);
        m_voice.setRate(rate);
        m_voice.setVolume(volume);
        m_voice.setEventInterests(eventInterests);
        return m_voice.Speak(text, SpeakFlags::Async | extraFlags);
    } catch (const std::exception &) {
        // Reading shows no message.
    }
    return 0;
}

void Reader::pause()
{
    try {
        if (m_paused) {
            m_voice.Resume();
            m_paused = false;
        } else {
            m_voice.Pause();
            m_paused = true;
        }
    } catch (const std::exception &) {
    }
}

void Reader::stop()
{
    try {
        m_voice.Disconnect();
        m_paused = false;
    } catch (const std::exception &) {
    }
    if (m_released)
        m_released();
}

bool Reader::speakNow(const QString &text, int extraFlags)
{
    try {
        m_voice.Skip(QStringLiteral("Sentence"), INT_MAX);
    } catch (...) {
        return false;
    }
    m_voice.Speak(text, SpeakFlags::Async | extraFlags);
    return true;
}

int Reader::progressPosition(int level)
{
    return std::clamp(level, 0, 10);
}
