// What reaches the window itself: files dragged onto it or its editor,
// Enter in the address bar, a mouse button released over its surface.
#include "Umain.h"

#include "Subsystems.h"

#include <common/HandlerGuard.h>
#include <dialogs/Dialogs.h>
#include <documents/Documents.h>
#include <editor/EditCommands.h>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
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
            const int pressed = key->key();
            const Qt::KeyboardModifiers modifiers = key->modifiers();
            runGuarded(m_dialogs, [&] { m_subsystems->documents().addressKeyPressed(pressed, modifiers); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
        openFiles(names);
}

void TFmain::mouseReleaseEvent(QMouseEvent *event)
{
    QMainWindow::mouseReleaseEvent(event);
    m_subsystems->editCommands().updateSelectionItems();
}
