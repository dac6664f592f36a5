#include "Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Progress::Progress(bool enabled) : m_enabled(enabled)
{
    m_clock.start();
}

Progress::~Progress()
{
    clear();
}

QString Progress::render(double fraction, qint64 elapsedMs, int width)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = int(std::lround(fraction * width));
    QString bar = u'[' + QString(filled, u'#') + QString(width - filled, u'.') + u']';
    bar += QStringLiteral(" %1%").arg(int(std::floor(fraction * 100)), 3);
    if (fraction > 0.005 && elapsedMs > 500) {
        const qint64 left = qint64(double(elapsedMs) * (1 - fraction) / fraction / 1000 + 0.5);
        bar += QStringLiteral("  %1:%2 left").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    }
    return bar;
}

void Progress::update(double fraction)
{
    if (!m_enabled)
        return;
    const qint64 now = m_clock.elapsed();
    if (now - m_lastDraw < 200 && fraction < 1)
        return;
    m_lastDraw = now;
    std::fprintf(stderr, "\r%s\033[K", render(fraction, now).toUtf8().constData());
    std::fflush(stderr);
    m_shown = true;
}

void Progress::clear()
{
    if (!m_shown)
        return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    m_shown = false;
}
