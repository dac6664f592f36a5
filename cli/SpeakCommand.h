#pragma once
#include <QString>

// `vocarn-cli speak`: reads one text aloud on the default sound device with
// the voice object. stopFd becoming readable (Ctrl+C) silences it at once.
// Returns 0 when all was said, 1 when there is no sound server or the voice
// failed, 130 when stopped.
int runSpeak(const QString &text, const QString &voiceToken, int rate, int volume, int stopFd, bool showProgress);
