#pragma once
// The foundation's start-up order, run once before any window exists.
#include <string>

#include "platform/exceptions.h"

namespace vx {

// The program-data folder cannot be used: which folder, and why (the system's reason).
class EFolderUnusable : public Exception {
public:
    EFolderUnusable(std::string folder, std::string why)
        : Exception("The program-data folder " + folder + " cannot be used (" + why + "), so the program ends."),
          folder_(std::move(folder)),
          why_(std::move(why)) {}
    const std::string& Folder() const { return folder_; }
    const std::string& Why() const { return why_; }

private:
    std::string folder_, why_;
};

// Folders (and the removal of the temporary files killed writers left in them), the
// encryption key, the log, the settings, the configuration, the database engine, the
// lookup cache; later steps join here in their order. Throws EFolderUnusable, before
// any step after the folders, when the program-data folder cannot be used.
void InitializeFoundation();

}  // namespace vx
