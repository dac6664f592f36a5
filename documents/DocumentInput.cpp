#include "DocumentInput.h"

#include "AddressBar.h"
#include "DocumentLoader.h"

#include <common/HandlerGuard.h>

#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>

DocumentInput::DocumentInput(QWidget *window, QTextEdit *editor, QComboBox *url, DocumentLoader &loader,
                             AddressBar &address, ErrorReport &report)
    : m_window(window), m_url(url), m_loader(loader), m_address(address), m_report(report)
{
    window->installEventFilter(this);
    // The combo box takes the keys first and hands them on to its line
    // edit: watch both.
    url->installEventFilter(this);
    url->lineEdit()->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
    // A history entry picked: the bar's text is that entry by now.
    connect(url, qOverload<int>(&QComboBox::activated), this, guarded(report, [this] { m_address.addressRequest(); }));
}

QStringList DocumentInput::localFiles(const QMimeData *data)
{
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            names << url.toLocalFile();
    return names;
}

void DocumentInput::open(const QStringList &fileNames)
{
    runGuarded(m_report, [&] { m_loader.openFiles(fileNames); });
}

// The window's own surface: any drag with addresses is welcome; the local
// files among them are opened.
bool DocumentInput::windowEvent(QEvent *event)
{
    if (event->type() == QEvent::DragEnter) {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList names = localFiles(drop->mimeData());
        drop->acceptProposedAction();
        if (!names.isEmpty())
            open(names);
        return true;
    }
    return false;
}

bool DocumentInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window)
        return windowEvent(event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList names = localFiles(drop->mimeData());
        if (!m_window || !m_window->acceptDrops() || names.isEmpty())
            return false;   // text and addresses: the widget's own drop
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            open(names);
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((watched == m_url || watched == m_url->lineEdit())
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            runGuarded(m_report, [this] { m_address.addressRequest(); });
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
