#pragma once
#include "EchoMode.h"

#include <QString>
#include <array>
#include <functional>

class QAction;
class QCheckBox;

// Cuts the current speech short and queues `text` (asynchronous). Returns
// false when the speech could not be cut short; nothing is queued then.
// A failure to queue is thrown (VocarnError) for the standard error report.
using SpeakNowFn = std::function<bool(const QString &text)>;

// The seven echo options: the four key-echo modes, then the three switches.
enum class EchoOption { SpeakAll, SpeakLetterDigit, SpeakLetter, SpeakDigit, SpeakClipboard, ShowKeystroke, ShowClipboard };
constexpr int EchoOptionCount = 7;

// One option in its three places: the property bar's check box (which
// holds the state), the main menu's Speak item and the tray menu's Speak
// Options item (which mirror it).
struct EchoOptionControls {
    QCheckBox *box = nullptr;
    QAction *mainItem = nullptr;
    QAction *trayItem = nullptr;
};

// Indexed by EchoOption.
using KeyEchoControls = std::array<EchoOptionControls, EchoOptionCount>;
