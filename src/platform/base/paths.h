#pragma once
#include <QString>

namespace talvir::paths {

// $XDG_DATA_HOME/talvir (default ~/.local/share/talvir): the workstation's
// SQLite files and its log file.
QString dataFolder();
// $XDG_CONFIG_HOME/talvir (default ~/.config/talvir): the settings files.
QString configFolder();

// Creates the folder readable only by its owner, with its missing parents:
// those at or below the data or settings folder private too, others with
// the usual mode. One of the program's own that already exists and belongs
// to this user is made owner-only too (earlier versions made them open to
// others); another's keeps its mode. False when it cannot be created.
bool makePrivateFolder(const QString& path);
// Creates an empty file readable only by its owner unless it exists.
// False when it did not exist and could not be created.
bool makePrivateFile(const QString& path);

// A write past the user's file-size limit (ulimit -f) fails as one to a full
// disk does, and is said as such, rather than ending the program without a
// word (the system's default for it). For every program of the system,
// once, as it starts.
void failWritesPastTheFileLimit();

} // namespace talvir::paths
