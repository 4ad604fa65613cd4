#pragma once
// The pictures of the toolbars and menus: the desktop's icon of a freedesktop name
// (document-open, edit-find, ...), else a drawing of our own of the same thing.
#include <QIcon>
#include <QString>
#include <QStringList>

namespace desktopicons {

// The desktop theme's icon of that name, else our drawing of it (a null icon for a
// name we neither find nor draw).
QIcon Icon(const QString& sName);
// Our own drawing of a named icon; a null icon for a name we do not draw.
QIcon Drawn(const QString& sName);
// Every name we draw.
QStringList DrawnNames();
// Where the desktop names no icon theme (a bare X session, a window manager of its
// own), Qt looks in Adwaita, which the program's package brings.
void UseDesktopTheme();
// Names the program to the desktop, as its start does before its first window: its
// name (also its windows' class, which its desktop entry gives as StartupWMClass), its
// desktop entry's name (sEntry, without ".desktop"), by which docks and compositors
// pair its windows with the entry's launcher, and the entry's icon as its windows'
// icon where the icon theme has it; then the icon theme, as UseDesktopTheme. With
// TESSALY_SAY_DESKTOP_ENTRY set, the entry's name goes to the standard error as
// "desktop entry: <name>", for the start-up checks.
void IdentifyProgram(const QString& sName, const QString& sEntry);

} // namespace desktopicons
