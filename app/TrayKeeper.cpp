#include "TrayKeeper.h"

#include <common/Platform.h>

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

TrayKeeper::TrayKeeper(QWidget *window, Platform &platform)
    : QObject(window), m_window(window), m_platform(platform)
{
    window->installEventFilter(this);
}

bool TrayKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange
        && (m_window->windowState() & Qt::WindowMinimized) && m_platform.systemTrayAvailable()) {
        // Minimising hides to the tray; the window keeps its maximized or
        // normal state for when it comes back.
        auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const Qt::WindowStates keep = change->oldState() & ~Qt::WindowMinimized;
        QTimer::singleShot(0, this, [this, keep] { hideToTray(keep); });
    }
    return QObject::eventFilter(watched, event);
}

void TrayKeeper::hideToTray(Qt::WindowStates keep)
{
    // Leave the minimized state first: changing the state of a hidden
    // window would map it again on X11.
    m_state = keep;
    m_window->setWindowState(keep);
    m_window->hide();
    if (!m_watch) {
        m_watch = new QTimer(this);
        m_watch->setInterval(500);
        connect(m_watch, &QTimer::timeout, this, [this] {
            if (m_window->isVisible())
                m_watch->stop();
            else if (!m_platform.systemTrayAvailable())
                restore();
        });
    }
    m_watch->start();
}

void TrayKeeper::restore()
{
    if (m_watch)
        m_watch->stop();
    if (!m_window->isVisible()) {
        // Ask for the kept state again as the window comes back: the window
        // manager may have dropped it while the window was withdrawn.
        if (m_state & Qt::WindowFullScreen)
            m_window->showFullScreen();
        else if (m_state & Qt::WindowMaximized)
            m_window->showMaximized();
        else
            m_window->showNormal();
    } else if (m_window->windowState() & Qt::WindowMinimized) {
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    }
    m_window->raise();
    m_window->activateWindow();
}
