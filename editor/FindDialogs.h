#pragma once
#include "TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The non-modal Find dialog (FindDialog1): find text, Match case, Whole word
// and a direction choice. Every press of Find Next emits findNext().
// The direction is shown but the search only ever runs forward.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent = nullptr);

    QString findText() const;
    void setFindText(const QString &text);
    SearchOptions options() const;

    QLineEdit *findEdit = nullptr;
    QCheckBox *matchCase = nullptr;
    QCheckBox *wholeWord = nullptr;
    QRadioButton *directionUp = nullptr;
    QRadioButton *directionDown = nullptr;
    QPushButton *findNextButton = nullptr;
    QPushButton *cancelButton = nullptr;

signals:
    void findNext();
};

// The non-modal Replace dialog (ReplaceDialog1): find text, replace text,
// Match case and Whole word. Replace emits replace(false), Replace All
// replace(true). Its Find Next button does nothing.
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget *parent = nullptr);

    QString findText() const;
    void setFindText(const QString &text);
    QString replaceText() const;
    void setReplaceText(const QString &text);
    SearchOptions options() const;

    QLineEdit *findEdit = nullptr;
    QLineEdit *replaceEdit = nullptr;
    QCheckBox *matchCase = nullptr;
    QCheckBox *wholeWord = nullptr;
    QPushButton *findNextButton = nullptr;
    QPushButton *replaceButton = nullptr;
    QPushButton *replaceAllButton = nullptr;
    QPushButton *cancelButton = nullptr;

signals:
    void replace(bool all);
};
