#pragma once
#include "Dialogs.h"

// The real dialogs, built on Qt's standard ones.
class QtDialogs : public Dialogs {
public:
    void message(const QString &text, const QString &caption, QWidget *parent = nullptr) override;
    void error(const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter, QString *selectedFilter = nullptr) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter, const QString &defaultSuffix,
                         QString *selectedFilter = nullptr) override;
    QString existingDirectory(QWidget *parent, const QString &caption) override;
    bool chooseFont(QWidget *parent, QFont &font) override;
    bool chooseColor(QWidget *parent, QColor &color) override;
    bool print(QWidget *parent, QPrinter *printer) override;
    bool pageSetup(QWidget *parent, QPrinter *printer) override;
    int execModal(QDialog *dialog) override;
};
