#pragma once
#include <QDialog>

#include <pronunciation/PronunciationRule.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits one rule (FPronunciationRule). OK keeps the dialog open and shows
// why when the rule cannot be used, such as a regular expression that does
// not compile.
class PronunciationRuleDialog : public QDialog {
    Q_OBJECT
public:
    // voiceNames: the voice list's names, offered beside "All voices".
    PronunciationRuleDialog(const PronunciationRule &rule, const QStringList &voiceNames, QWidget *parent = nullptr);

    PronunciationRule rule() const;

    QLabel *lblPattern = nullptr, *lblReplacement = nullptr, *lblVoice = nullptr, *lblProblem = nullptr;
    QLineEdit *EPattern = nullptr, *EReplacement = nullptr;
    QCheckBox *CBWholeWord = nullptr, *CBMatchCase = nullptr, *CBRegex = nullptr, *CBEnabled = nullptr;
    QComboBox *cbRuleVoice = nullptr;
    QPushButton *BtnOK = nullptr, *BtnCancel = nullptr;

public slots:
    void accept() override;
};
