#pragma once
#include <QColor>
#include <QFont>
#include <QString>

#include <common/ErrorReport.h>

class QDialog;
class QPrinter;
class QWidget;

// Every modal dialog and message box of the program goes through this
// interface. The program uses QtDialogs; tests use a scripted implementation
// that returns chosen answers and records every message.
class Dialogs : public ErrorReport {
public:
    virtual ~Dialogs() = default;

    // A plain message box with one OK button. No owner window when
    // parent is null.
    virtual void message(const QString &text, const QString &caption, QWidget *parent = nullptr) = 0;

    // The application's standard error report: a message box with the
    // error's text.
    void error(const QString &text) override = 0;

    // File name dialogs. filter uses Qt's "Description (*.a *.b);;..." form.
    // An empty result means the user cancelled. The save dialog never asks
    // before an existing file is replaced.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter, QString *selectedFilter = nullptr) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter, const QString &defaultSuffix,
                                 QString *selectedFilter = nullptr) = 0;
    // The folder chooser: opens on the same start folder every time and
    // offers no button for making a folder.
    virtual QString existingDirectory(QWidget *parent, const QString &caption) = 0;

    // Font (with its colour) and colour pickers: true and the new values
    // when the user accepts. An empty title keeps the dialog's own.
    virtual bool chooseFont(QWidget *parent, QFont &font, QColor &color, const QString &title = {}) = 0;
    virtual bool chooseColor(QWidget *parent, QColor &color, const QString &title = {}) = 0;

    // Printer dialogs: true when the user accepts; the printer is set up.
    virtual bool print(QWidget *parent, QPrinter *printer, const QString &title = {}) = 0;
    virtual bool pageSetup(QWidget *parent, QPrinter *printer, const QString &title = {}) = 0;

    // Shows a dialog of the program's own modally; returns its result code.
    virtual int execModal(QDialog *dialog) = 0;
};
