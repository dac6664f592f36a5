#pragma once
#include "DialogTexts.h"

#include <QString>
#include <QStringList>

// The texts of one file dialog of a window (its title and its file types),
// as a named object of that window, so a language file can replace them
// ("Fmain.OpenDialog1.Title", "Fmain.OpenDialog1.Filter") like any other
// component's texts. The window reads them when it shows the dialog.
class FileDialogTexts : public DialogTexts {
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
public:
    // filter in the form "description|mask|description|mask...".
    FileDialogTexts(const QString &name, const QString &title, const QString &filter, QObject *parent);

    // Qt's form, "Description (*.a *.b);;...", for QFileDialog and Dialogs.
    QString filter() const { return m_filter; }
    // Takes the "description|mask|..." form and keeps Qt's.
    void setFilter(const QString &pipeFilter) { m_filter = qtFileFilter(pipeFilter); }
    // Takes Qt's form as it is (the program's built-in file types).
    void setQtFilter(const QString &qtFilter) { m_filter = qtFilter; }

    // "Text (*.txt)|*.txt|All|*.*;*" becomes
    // "Text (*.txt);;All (*.* *)": the masks of each pair (separated by ";")
    // go in parentheses after the description, unless the description
    // already ends with them. A description without a mask is kept alone.
    static QString qtFileFilter(const QString &pipeFilter);
    // The same, one entry per file type (QFileDialog::setNameFilters).
    static QStringList qtNameFilters(const QString &pipeFilter);

private:
    QString m_filter;
};
