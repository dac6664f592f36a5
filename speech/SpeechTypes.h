#pragma once
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

#include <cstdint>

// One voice the engines offer: the name the voice list shows and the token
// that selects it ("espeak:en-gb+f3", "flite:slt").
struct VoiceInfo {
    QString displayName;
    QString token;
    friend bool operator==(const VoiceInfo &, const VoiceInfo &) = default;
};
using VoiceList = QList<VoiceInfo>;

// Event interest bits of the voice object (the automation numbering).
namespace SpeechEvents {
constexpr int StartStream = 2;
constexpr int EndStream = 4;
constexpr int VoiceChange = 8;
constexpr int Bookmark = 16;
constexpr int WordBoundary = 32;
constexpr int Phoneme = 64;
constexpr int SentenceBoundary = 128;
constexpr int Viseme = 256;
constexpr int AudioLevel = 512;
constexpr int Private = 32768;
// Every voice event: what start-up asks for.
constexpr int All = 33790;
// What a fresh voice object reports until told otherwise.
constexpr int Default = StartStream | EndStream;
} // namespace SpeechEvents

// Flags of Speak (the automation numbering; only these two change anything).
namespace SpeakFlags {
constexpr int Async = 1;
constexpr int PurgeBeforeSpeak = 2;
// Our own, far above the automation's bits: the text is said as written,
// without the sentence rewrite (pronunciation rules). Key names use it.
constexpr int AsWritten = 1 << 30;
// Our own: the text continues the one spoken before it into the same
// output (a long text synthesised in parts), so it opens with the pause
// between two sentences instead of starting at its first sound.
constexpr int ContinuesStream = 1 << 29;
} // namespace SpeakFlags

// The audio every synthesizer is brought to: signed 16-bit native-endian
// mono at 22050 Hz. Stream positions in events count bytes of it.
namespace SpeechAudio {
constexpr int SampleRate = 22050;
constexpr int BytesPerSample = 2;
// One block of about 20 ms: the unit of audio level reports.
constexpr int BlockSamples = 441;
constexpr int BlockBytes = BlockSamples * BytesPerSample;
// The time, in milliseconds from the start of its stream, at which the
// audio at a stream position (bytes, as events report it) is heard.
constexpr qint64 msAt(qint64 streamPosition)
{
    return streamPosition * 1000 / (qint64(SampleRate) * BytesPerSample);
}
} // namespace SpeechAudio

// Rate and volume ranges of the voice object and their defaults.
namespace SpeechLimits {
constexpr int MinRate = -10;
constexpr int MaxRate = 10;
constexpr int DefaultRate = 0;
constexpr int MinVolume = 0;
constexpr int MaxVolume = 100;
constexpr int DefaultVolume = 100;
} // namespace SpeechLimits

// Changes one sentence before it is synthesized (the pronunciation rules),
// given the name the voice list shows for the voice that says it. Runs on
// the synthesis thread, so it must be safe to call from there.
using SentenceRewrite = std::function<QString(QStringView sentence, const QString &voiceName)>;

// A sentence as the pronunciation rules rewrote it, with the way back from
// a position in the rewritten text to the sentence it was made from, so
// that word events still name the words the user wrote. An empty toOriginal
// means the positions cannot be mapped back (word events of that sentence
// are left out; its sentence event stays).
struct RewrittenSentence {
    QString text;
    std::function<qsizetype(qsizetype rewrittenPosition)> toOriginal;
};
using MappedSentenceRewrite = std::function<RewrittenSentence(QStringView sentence, const QString &voiceName)>;
