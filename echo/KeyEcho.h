#pragma once
#include "EchoControls.h"
#include "KeyClass.h"

#include <QObject>
#include <optional>

class ErrorReport;
class QActionGroup;
class QTextEdit;

// Key echo: speaks typed keys by the chosen mode, shows them in the editor
// when Show Keystroke is on, and keeps the seven echo options in step across
// the check boxes and both menus.
//
// A box runs its rule whenever it changes state (QCheckBox::toggled), also
// when code sets it. An item runs its rule when the user picks it
// (QAction::triggered); every mark is then set from the boxes, whether or
// not Qt has flipped the item's own mark. Picking the item of the mode
// already chosen leaves no mode chosen, as the check box does.
class KeyEcho : public QObject {
    Q_OBJECT
public:
    // Makes the fourteen items checkable, puts the mode items in radio
    // groups (LetterDigit, Letter and Digit in the main menu, where All is
    // a plain check item; all four in the tray menu) and connects every box
    // and item to its rule, guarded: an error escaping a rule goes to report.
    KeyEcho(const KeyEchoControls &controls, QTextEdit *editor, SpeakNowFn speakNow, ErrorReport &report,
            QObject *parent = nullptr);

    // Speaks the key by the mode, then shows it if Show Keystroke is on. A
    // key whose speech could not be cut short is dropped (not shown).
    void echoKey(const QString &name, KeyClass keyClass);

    // Start-up: the stored mode and the three switches; a value that is
    // nullopt (the stored text named none) changes nothing.
    void applyStored(std::optional<EchoMode> mode, std::optional<bool> showKeystroke,
                     std::optional<bool> showClipboard, std::optional<bool> speakClipboard);

    // The chosen mode: were several mode boxes on, the last of All,
    // LetterDigit, Letter, Digit; None when none is on.
    EchoMode mode() const;
    bool showKeystroke() const;
    bool speakClipboard() const;
    bool showClipboard() const;

    QActionGroup *mainModeGroup() const { return m_mainGroup; }
    QActionGroup *trayModeGroup() const { return m_trayGroup; }

private:
    using Option = EchoOption;
    static bool isMode(Option o) { return int(o) <= int(Option::SpeakDigit); }
    bool checked(Option o) const;
    void setBox(Option o, bool on);
    void setMarks(Option o, bool on);
    void boxChanged(Option o);
    void itemChosen(Option o);
    void appendLine(const QString &text);

    KeyEchoControls m_options;
    QTextEdit *m_editor;
    SpeakNowFn m_speakNow;
    QActionGroup *m_mainGroup;
    QActionGroup *m_trayGroup;
};
