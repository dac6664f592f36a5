#pragma once
#include "EchoControls.h"
#include "KeyClass.h"

#include <QObject>
#include <array>
#include <optional>

class QActionGroup;
class QTextEdit;

// Key echo: speaks typed keys by the chosen mode, shows them in the editor
// when Show Keystroke is on, and keeps the seven echo options in step across
// the check boxes and both menus.
//
// Check-box handlers run whenever a box changes state (QCheckBox::toggled),
// also when a rule or start-up sets it. Menu handlers run when the user
// picks the item (QAction::triggered); Qt has then already flipped the
// item's own mark, which the handler takes as the new state. Picking the
// item of the mode already chosen leaves no mode chosen, as the check box
// does.
class KeyEcho : public QObject {
    Q_OBJECT
public:
    // Makes the fourteen items checkable and puts the mode items in their
    // radio groups (kept if the window made them): LetterDigit, Letter and
    // Digit in the main menu (All is a plain check item there), all four in
    // the tray menu.
    KeyEcho(const KeyEchoControls &controls, QTextEdit *RichEdit1, SpeakNowFn speakNow,
            QObject *parent = nullptr);

    // Connects every box's toggled and every item's triggered signal to its
    // handler below. Call once, unless the window connects them itself
    // (then: box clicked or toggled, item triggered).
    void connectControls();

    void CBSpeakKeyAllClick();
    void CBSpeakletterdigitClick();
    void CBSpeakLetterClick();
    void CBSpeakdigitClick();
    void CBSpeakClipBrdClick();
    void CBShowKeyWordClick();
    void CBShowClipBrdTextClick();

    void NSpeakKeyAllClick();
    void NspeakLetterDigitClick();
    void NspeakLetterClick();
    void NSpeakdigitClick();
    void NspeakClipBrdClick();
    void NshowKeyWordClick();
    void NshowclipBrdTextClick();

    void NNSpeakKeyAllClick();
    void NNSpeakLetterDigitClick();
    void NNSpeakLetterClick();
    void NNSpeakdigitClick();
    void NNspeakClipBrdClick();
    void NNshowkeywordClick();
    void NNShowclipBrdTextClick();

    // Speaks the key by the mode, then shows it if Show Keystroke is on. A
    // key whose speech could not be cut short is dropped (not shown).
    void EchoKey(const QString &name, KeyClass keyClass);

    // Start-up: the stored mode ("All", "LetterDigit", "Letter", "Digit",
    // "None") and the three switches ("Yes" / "No"), compared exactly; any
    // other value changes nothing.
    void applyStored(const QString &mode, const QString &showKeyWord, const QString &showClipBrdText,
                     const QString &speakClipBrd);

    static std::optional<EchoMode> parseMode(const QString &stored);
    // The values shut-down stores, read from the check boxes.
    QString storedMode() const;
    static QString storedFlag(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

    EchoMode mode() const;
    bool showKeystroke() const;
    bool speakClipboard() const;
    bool showClipboard() const;

    QActionGroup *mainModeGroup() const { return m_mainGroup; }
    QActionGroup *trayModeGroup() const { return m_trayGroup; }

private:
    enum Option { All, LetterDigit, Letter, Digit, SpeakClipBrd, ShowKeyWord, ShowClipBrdText, OptionCount };
    enum Place { MainMenu = 0, TrayMenu = 1 };
    struct Controls {
        QCheckBox *box;
        QAction *item[2];
    };

    static bool isMode(Option o) { return o <= Digit; }
    bool checked(Option o) const;
    void setBox(Option o, bool on);
    void setMarks(Option o, bool on);
    void boxChanged(Option o);
    void itemClicked(Option o, Place place);
    void appendLine(const QString &text);

    std::array<Controls, OptionCount> m_options;
    QTextEdit *m_editor;
    SpeakNowFn m_speakNow;
    QActionGroup *m_mainGroup;
    QActionGroup *m_trayGroup;
};
