#pragma once
// The folder layout: CommonAppDataFolder, DocumentsFolder and InitializeDirectories, which
// fills Folders().
#include <string>

#include "foundation/startupstate.h"

namespace vx {

// The machine-wide application-data root: $VEXTOR_DATA_ROOT, else $XDG_DATA_HOME,
// else ~/.local/share.
std::string CommonAppDataFolder();
// The user's documents folder: XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs, else ~/Documents.
std::string DocumentsFolder();
// Joins two path parts with one separator.
std::string PathJoin(const std::string& a, const std::string& b);

// Fills Folders() and creates the folders that are missing (with parents).
// A folder that cannot be created is left to fail later in the code that uses it.
void InitializeDirectories();

}  // namespace vx
