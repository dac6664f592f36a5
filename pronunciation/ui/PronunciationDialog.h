#pragma once
#include <QDialog>

#include <functional>

#include <pronunciation/PronunciationRule.h>

class Dialogs;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Pronunciation..." (FPronunciation): the rules list with add, edit,
// remove, move up and down and a check mark to enable each rule; a test
// field whose "Say it" speaks a sample through the rules as they stand in
// the dialog; import and export of the list. OK hands the list back.
class PronunciationDialog : public QDialog {
    Q_OBJECT
public:
    // Speaks a text as it stands (the rules already applied).
    using SayIt = std::function<void(const QString &spoken)>;

    PronunciationDialog(const PronunciationRuleList &rules, const QStringList &voiceNames,
                        const QString &currentVoiceName, Dialogs &dialogs, SayIt sayIt,
                        QWidget *parent = nullptr);

    // The list as the dialog shows it.
    PronunciationRuleList rules() const;

    QListWidget *LBRules = nullptr;
    QPushButton *BtnAddRule = nullptr, *BtnEditRule = nullptr, *BtnRemoveRule = nullptr, *BtnMoveUp = nullptr,
                *BtnMoveDown = nullptr, *BtnImportRules = nullptr, *BtnExportRules = nullptr;
    QLabel *lblTest = nullptr, *lblSpokenAs = nullptr;
    QLineEdit *ETest = nullptr;
    QPushButton *BtnSayIt = nullptr, *BtnOK = nullptr, *BtnCancel = nullptr;

    void addRule();
    void editSelectedRule();
    void removeSelectedRule();
    void moveRuleUp();
    void moveRuleDown();
    void importRules();
    void exportRules();
    void saySample();

private:
    void insertRule(int row, const PronunciationRule &rule);
    void showRule(QListWidgetItem *item, const PronunciationRule &rule);
    bool editRule(PronunciationRule &rule, const QString &title);
    void move(int by);
    void updateButtons();

    QStringList m_voiceNames;
    QString m_voiceName;
    Dialogs &m_dialogs;
    SayIt m_sayIt;
};
