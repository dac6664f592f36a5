#pragma once
#include <QString>
#include <functional>

class QAction;
class QCheckBox;

// Cuts the current speech short and queues `text` (asynchronous). Returns
// false when the speech could not be cut short; nothing is queued then.
// A failure to queue is thrown (VocarnError) for the standard error report.
using SpeakNowFn = std::function<bool(const QString &text)>;

// The key-echo modes; None when no mode is chosen.
enum class EchoMode { None, All, LetterDigit, Letter, Digit };

// The seven echo options in their three places: the property bar's check
// boxes (which hold the state), the main menu's Speak items and the tray
// menu's Speak Options items (which mirror it).
struct KeyEchoControls {
    QCheckBox *CBSpeakKeyAll = nullptr;
    QCheckBox *CBSpeakletterdigit = nullptr;
    QCheckBox *CBSpeakLetter = nullptr;
    QCheckBox *CBSpeakdigit = nullptr;
    QCheckBox *CBSpeakClipBrd = nullptr;
    QCheckBox *CBShowKeyWord = nullptr;
    QCheckBox *CBShowClipBrdText = nullptr;

    QAction *NSpeakKeyAll = nullptr;
    QAction *NspeakLetterDigit = nullptr;
    QAction *NspeakLetter = nullptr;
    QAction *NSpeakdigit = nullptr;
    QAction *NspeakClipBrd = nullptr;
    QAction *NshowKeyWord = nullptr;
    QAction *NshowclipBrdText = nullptr;

    QAction *NNSpeakKeyAll = nullptr;
    QAction *NNSpeakLetterDigit = nullptr;
    QAction *NNSpeakLetter = nullptr;
    QAction *NNSpeakdigit = nullptr;
    QAction *NNspeakClipBrd = nullptr;
    QAction *NNshowkeyword = nullptr;
    QAction *NNShowclipBrdText = nullptr;
};
