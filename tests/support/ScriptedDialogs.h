#pragma once
#include <dialogs/Dialogs.h>

#include <QQueue>
#include <QStringList>
#include <functional>

// Answers dialogs from queued answers and records what was asked.
// An empty queue answers "cancel".
class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        QString caption;
        QString text;
    };
    QList<Message> messages;   // message() calls, in order
    QStringList errors;        // error() calls, in order
    QStringList asked;         // one entry per dialog shown: its kind, then ":" and its title when it has one

    QQueue<QString> fileNames;     // answers to open/save dialogs
    QQueue<QString> selectedFilters; // the filter chosen with them (none: empty)
    QQueue<QString> directories;   // answers to folder dialogs
    QQueue<QFont> fonts;
    QQueue<QColor> fontColors;     // the font dialog's colour, with each font (else unchanged)
    QQueue<QColor> colors;
    QQueue<bool> printAnswers;
    QQueue<bool> pageSetupAnswers;
    // Runs while a modal dialog of the program's own is "shown"; returns its result.
    std::function<int(QDialog *)> onModal;
    // When set, every dialog asked raises this error (after it is recorded).
    QString failWith;
    QString lastSaveSuffix;
    QString lastFilter;

    void message(const QString &text, const QString &caption, QWidget *parent = nullptr) override;
    void error(const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter, QString *selectedFilter = nullptr) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter, const QString &defaultSuffix,
                         QString *selectedFilter = nullptr) override;
    QString existingDirectory(QWidget *parent, const QString &caption) override;
    bool chooseFont(QWidget *parent, QFont &font, QColor &color, const QString &title = {}) override;
    bool chooseColor(QWidget *parent, QColor &color, const QString &title = {}) override;
    bool print(QWidget *parent, QPrinter *printer, const QString &title = {}) override;
    bool pageSetup(QWidget *parent, QPrinter *printer, const QString &title = {}) override;
    int execModal(QDialog *dialog) override;

private:
    void ask(const QString &entry);
};
