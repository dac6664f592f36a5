#pragma once
#include <QString>

#include <optional>

#include <speech/SpeechTypes.h>

// The voice list as vocarn-cli shows and matches it.
namespace CliVoices {

// "espeak-ng", "flite" or "natural".
QString engineOf(const QString &token);
// The language a voice speaks ("en-gb", "de", "en" for Flite's; a natural
// voice's from its folder name, "en-us" for "vits-piper-en_US-amy-low", else
// empty).
QString languageOf(const QString &token);

// The voice `wanted` names: a token ("espeak:de", or "de" without the
// engine), a display name (any case) or a language; without `wanted`, the
// item at set.ini's "Engine" index, else the first. Nothing when no voice
// fits (or the list is empty).
std::optional<VoiceInfo> choose(const VoiceList &voices, const std::optional<QString> &wanted, int engineIndex);

// One voice a line, "token<TAB>language<TAB>engine<TAB>name", or a JSON
// array of {name, language, engine, token}.
QByteArray listText(const VoiceList &voices, bool json);

} // namespace CliVoices
