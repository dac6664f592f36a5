#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// The audio file kinds that speech can be exported to, all written by
// libsndfile: mono, 16-bit where the kind has a sample width.
enum class AudioFileKind { Wav, Flac, Ogg, Opus, Mp3 };

namespace AudioFormats {

// Every kind, in the order the save dialog offers them.
QList<AudioFileKind> all();

// "wav", "flac", "ogg", "opus", "mp3": the --format names and extensions.
QString name(AudioFileKind kind);
// ".wav", ...
QString extension(AudioFileKind kind);
// "WAV audio (*.wav)", ...: one save dialog filter per kind.
QString filter(AudioFileKind kind);
// All filters joined by ";;", in the order of all().
QString filters();

// The kind a --format name or an extension names (case-insensitive, with
// or without the dot); nothing for anything else.
std::optional<AudioFileKind> fromName(const QString &name);
// The kind a file name's extension names; nothing for any other extension.
std::optional<AudioFileKind> fromFileName(const QString &fileName);
// The kind a dialog filter stands for; nothing for a filter of no kind.
std::optional<AudioFileKind> fromFilter(const QString &filter);

// The sample rate a file of that kind is written at for a voice that speaks
// at voiceRate: the voice's own rate, except Opus, which takes only
// 8/12/16/24/48 kHz: 24 kHz for voices up to 24 kHz, else 48 kHz.
int fileRate(AudioFileKind kind, int voiceRate);

// Whether the kind carries title and artist tags.
bool carriesTags(AudioFileKind kind);

// libsndfile's SF_FORMAT_* value (container | encoding).
int sndfileFormat(AudioFileKind kind);

// libsndfile's compression level for the kind (0 best quality .. 1 smallest),
// or a negative number for libsndfile's own choice.
double compressionLevel(AudioFileKind kind);

} // namespace AudioFormats
