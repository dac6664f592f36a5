// Documents in and out: loading by kind, the address bar and its history,
// Word and PDF conversion, web pages, saving.
#include "Umain.h"

#include <common/AppFolder.h>
#include <documents/convert/DocumentConverters.h>
#include <documents/Documents.h>
#include <settings/GetPath.h>
#include <documents/webtext/WebBrowser.h>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>

namespace {
// The local files a drag carries, in its order; none for text and for
// addresses that are not local files.
QStringList localFiles(const QMimeData *data)
{
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            names << url.toLocalFile();
    return names;
}
} // namespace

void TFmain::createDocuments()
{
    WebBrowser1 = new WebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    connect(WebBrowser1, &WebBrowser::documentComplete, this, &TFmain::WebBrowser1DocumentComplete);

    DocumentCallbacks callbacks;
    callbacks.navigate = [this](const QString &name) { WebBrowser1->Navigate(name); };
    callbacks.loadWordDocument = [this](const QString &name) { m_converters->LoadWordDocument(name); };
    callbacks.loadPdfDocument = [this](const QString &name) { m_converters->LoadPdfDocument(name); };
    m_documents = std::make_unique<Documents>(RichEdit1, CUrl, m_dialogs, callbacks, this);
    m_converters = std::make_unique<DocumentConverters>(m_documents->editorFile(), m_dialogs,
                                                        ConverterTools::locate(applicationFolder()));
    // Enter in the address bar, whatever the modifiers. The combo box takes
    // the keys first and hands them on to its line edit: watch both.
    CUrl->installEventFilter(this);
    CUrl->lineEdit()->installEventFilter(this);
    // The editor and the address bar take drops themselves (as text): files
    // dropped on them are opened as on the rest of the window.
    RichEdit1->viewport()->installEventFilter(this);
}

bool TFmain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!acceptDrops() || localFiles(drop->mimeData()).isEmpty())
            break;   // text and addresses: the widget's own drop
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    if (CUrl && (watched == CUrl || watched == CUrl->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CUrlKeyDown(key->key(), key->modifiers());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFmain::BtnOpenClick() { guarded([this] { m_documents->BtnOpenClick(); }); }
void TFmain::NNNOpenClick() { guarded([this] { m_documents->NNNOpenClick(); }); }
void TFmain::NSaveClick() { guarded([this] { m_documents->NSaveClick(); }); }
void TFmain::BtnPasteClick() { guarded([this] { m_documents->BtnPasteClick(); }); }
void TFmain::BtnGoClick() { guarded([this] { m_documents->BtnGoClick(); }); }
void TFmain::CUrlSelect() { guarded([this] { m_documents->CUrlSelect(); }); }

void TFmain::CUrlKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    guarded([&] { m_documents->CUrlKeyDown(key, modifiers); });
}

void TFmain::WMDropFiles(const QStringList &fileNames)
{
    guarded([&] { m_documents->WMDropFiles(fileNames); });
}

void TFmain::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFmain::dropEvent(QDropEvent *event)
{
    const QStringList names = localFiles(event->mimeData());
    event->acceptProposedAction();
    if (!names.isEmpty())
        WMDropFiles(names);
}

void TFmain::WebBrowser1DocumentComplete(const WebDocument &document)
{
    captureWebText(RichEdit1, document);
}

void TFmain::loadHistory()
{
    m_documents->LoadHistory(DataFolder());
}

void TFmain::saveHistory()
{
    m_documents->SaveHistory(DataFolder());
}
