#pragma once
#include <QString>

// The per-user data folder that holds set.ini and files.ini:
// $XDG_CONFIG_HOME/<program>/ (default ~/.config/<program>/), where
// <program> is the executable's base name ("vocarn" when no application
// object exists yet). Always ends in '/'. The folder (and the config folder
// above it) is created when missing. Evaluated afresh at every call.
//
// Throws VocarnIoError, naming the path and the reason, when the folder
// cannot be created (a file of that name is in the way, no permission...).
QString DataFolder();
