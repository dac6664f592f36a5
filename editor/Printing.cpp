#include "Printing.h"

#include "DocumentPrinter.h"

#include <Dialogs.h>

#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

Printing::Printing(QTextEdit *editor, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_editor(editor), m_dialogs(dialogs),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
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

void Printing::NPrintClick()
{
    try {
        if (!m_dialogs.print(dialogParent(), m_printer.get()) || !m_editor)
            return;
        const QTextDocument *document = m_editor->document();
        printDocument(*document, *m_printer, document->toPlainText());
    } catch (...) {
        printerMessage(QStringLiteral("Printer Error!"));
    }
}

void Printing::NPrintSetupClick()
{
    try {
        m_dialogs.pageSetup(dialogParent(), m_printer.get());
    } catch (...) {
        printerMessage(QStringLiteral("Printer Setup Error!"));
    }
}
