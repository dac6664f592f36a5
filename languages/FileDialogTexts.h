#pragma once
#include <QObject>
#include <QString>

// The texts of one file dialog of a window (its title and its file types),
// as a named object of that window, so a language file can replace them
// ("Fmain.OpenDialog1.Title", "Fmain.OpenDialog1.Filter") like any other
// component's texts. The window reads them when it shows the dialog.
class FileDialogTexts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
public:
    // filter in the form "description|mask|description|mask...".
    FileDialogTexts(const QString &name, const QString &title, const QString &filter, QObject *parent);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Qt's form, "Description (*.a *.b);;...", for QFileDialog and Dialogs.
    QString filter() const { return m_filter; }
    // Takes the "description|mask|..." form and keeps Qt's.
    void setFilter(const QString &pipeFilter) { m_filter = qtFileFilter(pipeFilter); }

    // "Text (*.txt)|*.txt|All|*.*;*" becomes
    // "Text (*.txt);;All (*.* *)": the masks of each pair (separated by ";")
    // go in parentheses after the description, unless the description
    // already ends with them. A description without a mask is kept alone.
    static QString qtFileFilter(const QString &pipeFilter);
    // The same, one entry per file type (QFileDialog::setNameFilters).
    static QStringList qtNameFilters(const QString &pipeFilter);

private:
    QString m_title;
    QString m_filter;
};
