#pragma once
// The folder layout: CommonAppDataFolder, DocumentsFolder and InitializeDirectories, which
// fills Folders().
#include <string>

#include "foundation/startupstate.h"

namespace vx {

// The machine-wide application-data root: $VEXTOR_DATA_ROOT, else $XDG_DATA_HOME,
// else ~/.local/share. The home folder is $HOME, else the password database's.
std::string CommonAppDataFolder();
// The user's documents folder: XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs, else ~/Documents.
std::string DocumentsFolder();
// Joins two path parts with one separator.
std::string PathJoin(const std::string& a, const std::string& b);

// Fills Folders() and creates the folders that are missing (with parents); the
// program-data folder and those below it are made with mode 0700. A folder that cannot
// be created or written is reported on standard error and in the log, with the reason,
// and left to fail later in the code that uses it. False when the program-data folder
// itself cannot be used (a program cannot run without it). Throws vx::Exception when
// there is no home folder (HOME unset and no entry in the password database). why, when
// given, takes the reason the program-data folder cannot be used.
bool InitializeDirectories(std::string* why = nullptr);

}  // namespace vx
