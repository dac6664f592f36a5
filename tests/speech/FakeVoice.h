#pragma once
#include <speech/SpeechVoice.h>
#include <common/VocarnError.h>

#include <QStringList>

#include <algorithm>

// A voice object that records the calls made on it and keeps the state a
// caller can observe: connected or not, paused or not, what is queued.
class FakeVoice : public SpeechVoice {
public:
    VoiceList voices;
    QStringList calls;
    bool connected = false;
    bool paused = false;
    QStringList queued; // texts the current object holds
    QString token;
    int rateValue = 0;
    int volumeValue = 100;
    int interests = 0;
    int lastRateSet = 0x7fffffff;   // the raw value handed over
    int lastVolumeSet = 0x7fffffff;
    QString failOn;              // an operation that throws

    void Disconnect() override
    {
        record(QStringLiteral("Disconnect"));
        connected = false;
        paused = false;
        queued.clear();
    }
    void setEventInterests(int v) override
    {
        touch(QStringLiteral("EventInterests=%1").arg(v));
        interests = v;
    }
    int eventInterests() override { return interests; }
    VoiceList GetVoices() override
    {
        touch(QStringLiteral("GetVoices"));
        return voices;
    }
    void setVoice(const QString &t) override
    {
        touch(QStringLiteral("Voice=") + t);
        token = t;
    }
    QString voice() override { return token; }
    void setRate(int r) override
    {
        touch(QStringLiteral("Rate=%1").arg(r));
        lastRateSet = r;
        rateValue = std::clamp(r, -10, 10);
    }
    int rate() override
    {
        touch(QStringLiteral("Rate?"));
        return rateValue;
    }
    void setVolume(int v) override
    {
        touch(QStringLiteral("Volume=%1").arg(v));
        lastVolumeSet = v;
        volumeValue = std::clamp(v, 0, 100);
    }
    int volume() override
    {
        touch(QStringLiteral("Volume?"));
        return volumeValue;
    }
    int Speak(const QString &text, int flags) override
    {
        touch(QStringLiteral("Speak(%1,%2)").arg(text).arg(flags));
        queued.append(text);
        return int(queued.size());
    }
    void Pause() override
    {
        touch(QStringLiteral("Pause"));
        paused = true;
    }
    void Resume() override
    {
        touch(QStringLiteral("Resume"));
        paused = false;
    }
    int Skip(const QString &type, int count) override
    {
        touch(QStringLiteral("Skip(%1,%2)").arg(type).arg(count));
        if (!queued.isEmpty())
            queued.removeFirst();
        return count;
    }
    bool WaitUntilDone(int) override { return true; }

    // What a listener hears now: the first queued text, unless paused.
    QString audible() const { return (connected && !paused && !queued.isEmpty()) ? queued.first() : QString(); }

private:
    void record(const QString &call)
    {
        calls.append(call);
        if (!failOn.isEmpty() && call.startsWith(failOn))
            throw VocarnError(QStringLiteral("engine failure: ") + call);
    }
    // Every call but Disconnect connects a fresh object first.
    void touch(const QString &call)
    {
        record(call);
        if (!connected) {
            connected = true;
            paused = false;
            queued.clear();
            rateValue = 0;
            volumeValue = 100;
            interests = 0;
        }
    }
};
