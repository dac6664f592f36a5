#pragma once
#include <QObject>
#include <QPointer>
#include <memory>

class Dialogs;
class DialogTexts;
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
    void print();
    // Printer set-up dialog; any failure shows "Printer Setup Error!".
    void printSetup();

    // The titles the two dialogs show, read each time one is shown (the
    // window's PrintDialog1 and PrinterSetupDialog1); none: Qt's own.
    void setDialogTexts(const DialogTexts *printDialog, const DialogTexts *setupDialog);

    // The session's printer (tests point it at a PDF file).
    QPrinter *printer() const;

private:
    QWidget *dialogParent() const;
    void printerMessage(const QString &text);

    QPointer<QTextEdit> m_editor;
    Dialogs &m_dialogs;
    QPointer<const DialogTexts> m_printTexts;
    QPointer<const DialogTexts> m_setupTexts;
    mutable std::unique_ptr<QPrinter> m_printer;
};
