#pragma once
#include "Dialogs.h"

#include <QTemporaryDir>

// The real dialogs, built on Qt's standard ones.
//
// Qt's file dialogs keep their own state (last folder, history, view) in
// the user's QtProject.conf. The program keeps its settings in set.ini and
// files.ini only: while a QtDialogs exists, Qt's own settings go to a
// private temporary folder that goes with it.
class QtDialogs : public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;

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

    // Where the folder chooser opens, every time.
    static QString folderStart();

private:
    QTemporaryDir m_qtSettings;
};
