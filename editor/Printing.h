#pragma once
#include <QObject>
#include <QPointer>
#include <memory>

class Dialogs;
class QPrinter;
class QTextEdit;
class QWidget;

// File > Print and File > Print Setup on the one printer of the session.
class Printing : public QObject {
    Q_OBJECT
public:
    Printing(QTextEdit *editor, Dialogs &dialogs, QObject *parent = nullptr);
    ~Printing() override;

    // Print dialog, then the whole text with its formatting over the
    // printer's printable area; the job is named after the text. Cancel
    // stops; any failure shows "Printer Error!".
    void NPrintClick();
    // Printer set-up dialog; any failure shows "Printer Setup Error!".
    void NPrintSetupClick();

    // The session's printer (tests point it at a PDF file).
    QPrinter *printer() const;

private:
    QWidget *dialogParent() const;
    void printerMessage(const QString &text);

    QPointer<QTextEdit> m_editor;
    Dialogs &m_dialogs;
    mutable std::unique_ptr<QPrinter> m_printer;
};
