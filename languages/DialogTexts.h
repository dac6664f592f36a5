#pragma once
#include <QObject>
#include <QString>

// The title of one standard dialog of a window (font, colour, printer...),
// kept as a named object of that window so that a language file can replace
// it ("Fmain.FontDialog1.Title") like any other component's text. The
// window reads it each time it shows the dialog; empty means the dialog's
// own title.
class DialogTexts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    DialogTexts(const QString &name, const QString &title, QObject *parent);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // The title of texts that may be absent (empty then).
    static QString titleOf(const DialogTexts *texts) { return texts ? texts->title() : QString(); }

private:
    QString m_title;
};
