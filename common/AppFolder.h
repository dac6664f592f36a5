#pragma once
#include <QString>
#include <functional>

// The application folder: where the executable lives, ending in a separator.
// It holds Key.so, the helper programs, Language/ and TTS/.
QString applicationFolder();

// A test's stand-in for the executable's folder, asked at each lookup; an
// empty answer keeps the executable's folder. The program never sets one:
// tests and benchmarks get it from tests/support (VOCARN_APPDIR).
void setApplicationFolderSource(std::function<QString()> source);
