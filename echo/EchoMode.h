#pragma once
#include <QString>

#include <optional>

// The key-echo modes; None when no mode is chosen. Qt Core only, so that
// the settings file can hand the stored mode over typed.
enum class EchoMode { None, All, LetterDigit, Letter, Digit };

// The stored text of a mode ("Speakkey" in set.ini): "All", "LetterDigit",
// "Letter", "Digit" or "None", compared exactly, capitals included;
// anything else is no mode (nullopt).
std::optional<EchoMode> parseEchoMode(const QString &stored);
QString echoModeText(EchoMode mode);
