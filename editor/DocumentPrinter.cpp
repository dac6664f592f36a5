#include "DocumentPrinter.h"

#include <common/VocarnError.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <memory>

namespace {

constexpr qsizetype MaxJobName = 255;

// The resolution QTextDocument lays out at when it has no paint device.
qreal layoutDpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

qreal layoutDpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

QString printJobName(const QString &text)
{
    if (text.size() <= MaxJobName)
        return text;
    qsizetype cut = MaxJobName;
    if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        --cut;
    return text.left(cut);
}

void printDocument(const QTextDocument &document, QPrinter &printer, const QString &documentName)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        throw VocarnError(QStringLiteral("No printer is available."));
    if (printer.width() <= 0 || printer.height() <= 0)
        throw VocarnError(QStringLiteral("The printer has no printable area."));
    printer.setDocName(printJobName(documentName));

    // A copy laid out in pages of the printable area's shape, at the screen
    // resolution the editor's fonts are sized for; print() then scales each
    // page onto the printer's whole printable area.
    std::unique_ptr<QTextDocument> pages(document.clone());
    pages->setDocumentMargin(0);
    const QSizeF page(printer.width() * layoutDpiX() / printer.logicalDpiX(),
                      printer.height() * layoutDpiY() / printer.logicalDpiY());
    pages->setPageSize(page);
    pages->print(&printer);

    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw VocarnError(QStringLiteral("Printing failed."));
}
