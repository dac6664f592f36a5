#include "AudioFormats.h"

#include <sndfile.h>

namespace AudioFormats {

QList<AudioFileKind> all()
{
    return {AudioFileKind::Wav, AudioFileKind::Flac, AudioFileKind::Ogg, AudioFileKind::Opus, AudioFileKind::Mp3};
}

QString name(AudioFileKind kind)
{
    switch (kind) {
    case AudioFileKind::Wav:
        return QStringLiteral("wav");
    case AudioFileKind::Flac:
        return QStringLiteral("flac");
    case AudioFileKind::Ogg:
        return QStringLiteral("ogg");
    case AudioFileKind::Opus:
        return QStringLiteral("opus");
    case AudioFileKind::Mp3:
        return QStringLiteral("mp3");
    }
    return {};
}

QString extension(AudioFileKind kind)
{
    return u'.' + name(kind);
}

QString filter(AudioFileKind kind)
{
    switch (kind) {
    case AudioFileKind::Wav:
        return QStringLiteral("WAV audio (*.wav)");
    case AudioFileKind::Flac:
        return QStringLiteral("FLAC audio (*.flac)");
    case AudioFileKind::Ogg:
        return QStringLiteral("Ogg Vorbis audio (*.ogg)");
    case AudioFileKind::Opus:
        return QStringLiteral("Opus audio (*.opus)");
    case AudioFileKind::Mp3:
        return QStringLiteral("MP3 audio (*.mp3)");
    }
    return {};
}

QString filters()
{
    QStringList list;
    for (AudioFileKind kind : all())
        list << filter(kind);
    return list.join(QStringLiteral(";;"));
}

std::optional<AudioFileKind> fromName(const QString &text)
{
    QString key = text.trimmed().toLower();
    if (key.startsWith(u'.'))
        key.remove(0, 1);
    if (key == QLatin1String("oga"))
        return AudioFileKind::Ogg;
    for (AudioFileKind kind : all())
        if (key == name(kind))
            return kind;
    return std::nullopt;
}

std::optional<AudioFileKind> fromFileName(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return std::nullopt;
    return fromName(fileName.mid(dot + 1));
}

std::optional<AudioFileKind> fromFilter(const QString &text)
{
    for (AudioFileKind kind : all())
        if (text == filter(kind))
            return kind;
    return std::nullopt;
}

int fileRate(AudioFileKind kind, int voiceRate)
{
    if (kind == AudioFileKind::Opus)
        return voiceRate <= 24000 ? 24000 : 48000;
    return voiceRate;
}

bool carriesTags(AudioFileKind kind)
{
    Q_UNUSED(kind);
    return true; // WAV (LIST INFO), FLAC and Ogg (Vorbis comments), MP3 (ID3)
}

int sndfileFormat(AudioFileKind kind)
{
    switch (kind) {
    case AudioFileKind::Wav:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFileKind::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFileKind::Ogg:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFileKind::Opus:
        return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case AudioFileKind::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

double compressionLevel(AudioFileKind kind)
{
    // Opus: libsndfile's default (about 36 kbit/s for mono speech at 24 kHz)
    // makes the encoder use its speech and music layers together, which
    // costs about three times the processor time of its music layer alone,
    // used from about 50 kbit/s: 0.8 gives about 57 kbit/s.
    return kind == AudioFileKind::Opus ? 0.8 : -1.0;
}

} // namespace AudioFormats
