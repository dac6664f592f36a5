#include "Subtitles.h"

#include <QFileInfo>

void SubtitleTrack::sentence(qint64 sample, const QString &text)
{
    const QString clean = text.simplified();
    if (clean.isEmpty())
        return;
    if (!m_cues.isEmpty() && m_cues.back().end < 0)
        m_cues.back().end = std::max(m_cues.back().start, sample);
    m_cues.append({sample, -1, clean});
}

void SubtitleTrack::finish(qint64 sample)
{
    if (!m_cues.isEmpty() && m_cues.back().end < 0)
        m_cues.back().end = std::max(m_cues.back().start, sample);
}

QString SubtitleTrack::timestamp(qint64 sample, int sampleRate)
{
    const qint64 ms = sampleRate > 0 ? (sample * 1000 + sampleRate / 2) / sampleRate : 0;
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QByteArray SubtitleTrack::srt(int sampleRate) const
{
    QString out;
    int number = 0;
    for (const SubtitleCue &c : m_cues) {
        out += QString::number(++number) + QStringLiteral("\r\n");
        out += timestamp(c.start, sampleRate) + QStringLiteral(" --> ")
            + timestamp(c.end < 0 ? c.start : c.end, sampleRate) + QStringLiteral("\r\n");
        out += c.text + QStringLiteral("\r\n\r\n");
    }
    return out.toUtf8();
}

QString SubtitleTrack::pathFor(const QString &audioPath)
{
    const qsizetype slash = audioPath.lastIndexOf(u'/');
    const qsizetype dot = audioPath.lastIndexOf(u'.');
    if (dot > slash + 1)
        return audioPath.left(dot) + QStringLiteral(".srt");
    return audioPath + QStringLiteral(".srt");
}
