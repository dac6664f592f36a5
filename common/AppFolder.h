#pragma once
#include <QString>

// The application folder: where the executable lives, ending in a separator.
// It holds Key.so, the helper programs, Language/ and TTS/.
// VOCARN_APPDIR overrides it so tests can point at the build's bin folder.
QString applicationFolder();
