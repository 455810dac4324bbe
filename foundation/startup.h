#pragma once
// The foundation's start-up order, run once before any window exists.

namespace vx {

// Folders (and the removal of the temporary files killed writers left in them), the
// encryption key, the log, the settings, the configuration, the database engine, the
// lookup cache; later steps join here in their order. Throws vx::Exception, before any
// step after the folders, when the program-data folder cannot be used.
void InitializeFoundation();

}  // namespace vx
