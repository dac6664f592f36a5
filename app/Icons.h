#pragma once
#include <QIcon>
#include <QString>

// Pictures of the program: the desktop theme's icon where it has one,
// otherwise one drawn here, so the window always looks finished.
namespace Icons {
QIcon appIcon();
// kind: open, paste, export, speak, pause, stop, help, about
QIcon toolIcon(const QString &kind);
} // namespace Icons
