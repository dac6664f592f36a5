#pragma once
#include <QElapsedTimer>
#include <QString>

// A one-line progress bar on a terminal: "[#####.....]  50%  1:23 left".
// Shown only when enabled (standard error is a terminal and not --quiet).
class Progress {
public:
    explicit Progress(bool enabled);
    ~Progress();

    // How much of the work is done, 0..1; redraws at most five times a
    // second.
    void update(double fraction);
    // Removes the bar (before a message, and at the end).
    void clear();

    // The bar's text for a fraction done after `elapsedMs`.
    static QString render(double fraction, qint64 elapsedMs, int width = 30);

private:
    bool m_enabled;
    bool m_shown = false;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1000;
};
