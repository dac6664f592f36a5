#pragma once
#include <QIcon>
#include <QString>

// Pictures of the program: the desktop theme's icon where it has one,
// otherwise the program's own, so the window always looks finished.
// The theme is looked up when an icon is first drawn, not when it is made:
// reading the theme's index is a large part of start-up, and the window can
// be on the screen before its first paint needs it.
namespace Icons {
// The speaker: "vocarn" from the icon theme, else the copy built in.
QIcon appIcon();
// The copy built in, whatever the theme has: what the window is given
// before it is first shown (its icon is sent to the window manager at once,
// which would read the theme), until appIcon() replaces it.
QIcon builtInAppIcon();
// kind: open, paste, export, speak, pause, stop, help, about
QIcon toolIcon(const QString &kind);
} // namespace Icons
