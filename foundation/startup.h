#pragma once
// The foundation's start-up order, run once before any window exists.

namespace vx {

// Folders, the encryption key, the log, the settings, the configuration, the database
// engine, the lookup cache; later steps join here in their order.
void InitializeFoundation();

}  // namespace vx
