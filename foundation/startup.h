#pragma once
// The foundation's start-up order, run once before any window exists.

namespace vx {

// Folders, then the settings; later steps (encryption key, log, configuration,
// database engine, ...) join here in their order.
void InitializeFoundation();

}  // namespace vx
