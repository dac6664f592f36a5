#pragma once
#include <QObject>

class Platform;
class QTimer;
class QWidget;

// Minimising the main window hides it to the tray, keeping its maximized,
// full-screen or normal state for when it comes back (restore()). Without
// a tray the window minimises as any other; should the tray go away while
// the window is hidden, the window comes back by itself.
class TrayKeeper : public QObject {
    Q_OBJECT
public:
    TrayKeeper(QWidget *window, Platform &platform);

    // Shows the window again in its kept state, raised and active.
    void restore();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideToTray(Qt::WindowStates keep);

    QWidget *m_window;
    Platform &m_platform;
    Qt::WindowStates m_state = Qt::WindowMaximized;   // kept while in the tray
    QTimer *m_watch = nullptr;   // runs while in the tray: is the tray still there?
};
