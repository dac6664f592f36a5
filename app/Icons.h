#pragma once
#include <QIcon>
#include <QString>

// Pictures of the program: the desktop theme's icon where it has one,
// otherwise the program's own, so the window always looks finished.
namespace Icons {
// The speaker: "vocarn" from the icon theme, else the copy built in.
QIcon appIcon();
// kind: open, paste, export, speak, pause, stop, help, about
QIcon toolIcon(const QString &kind);
} // namespace Icons
