#include "Printing.h"

#include "DocumentPrinter.h"

#include <languages/DialogTexts.h>
#include <dialogs/Dialogs.h>

#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

Printing::Printing(QTextEdit *editor, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_editor(editor), m_dialogs(dialogs)
{
}

QPrinter *Printing::printer() const
{
    // Made on first use: setting up a printer asks the print system for its
    // printers, which start-up does not need to wait for.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

Printing::~Printing() = default;

QWidget *Printing::dialogParent() const
{
    return m_editor ? m_editor->window() : nullptr;
}

void Printing::printerMessage(const QString &text)
{
    m_dialogs.message(text, QStringLiteral("Vocarn"), dialogParent());
}

void Printing::print()
{
    try {
        if (!m_dialogs.print(dialogParent(), printer(), DialogTexts::titleOf(m_printTexts)) || !m_editor)
            return;
        const QTextDocument *document = m_editor->document();
        printDocument(*document, *printer(), document->toPlainText());
    } catch (...) {
        printerMessage(QStringLiteral("Printer Error!"));
    }
}

void Printing::printSetup()
{
    try {
        m_dialogs.pageSetup(dialogParent(), printer(), DialogTexts::titleOf(m_setupTexts));
    } catch (...) {
        printerMessage(QStringLiteral("Printer Setup Error!"));
    }
}

void Printing::setDialogTexts(const DialogTexts *printDialog, const DialogTexts *setupDialog)
{
    m_printTexts = printDialog;
    m_setupTexts = setupDialog;
}
