#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// One subtitle: a sentence and when it is heard, in samples of the speech.
struct SubtitleCue {
    qint64 start = 0;
    qint64 end = 0;
    QString text;
};

// Subtitles of spoken text, one cue per sentence, timed from the voice
// object's sentence events: a cue lasts until the next sentence starts, the
// last one until the end of the speech.
class SubtitleTrack {
public:
    // A sentence starts at `sample`; its text as written (white space and
    // line breaks inside it become single spaces). Empty texts are skipped.
    void sentence(qint64 sample, const QString &text);
    // The speech ends at `sample`: closes the last cue.
    void finish(qint64 sample);
    const QList<SubtitleCue> &cues() const { return m_cues; }
    void clear() { m_cues.clear(); }

    // The SubRip text (UTF-8, CR LF line ends) of the cues at that rate.
    QByteArray srt(int sampleRate) const;

    // "hh:mm:ss,mmm" for a sample position.
    static QString timestamp(qint64 sample, int sampleRate);
    // The subtitle file beside an audio file: its extension replaced by
    // ".srt" (added when it has none).
    static QString pathFor(const QString &audioPath);

private:
    QList<SubtitleCue> m_cues;
};
