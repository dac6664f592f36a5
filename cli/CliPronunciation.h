#pragma once
#include <speech/SpeechTypes.h>

#include <QString>

// The user's pronunciation rules (pronunciation.json beside set.ini) as the
// voice object's sentence rewrite. Empty when there are no rules, or when
// the file cannot be read or understood; then *problem says why.
SentenceRewrite userPronunciation(QString *problem);
