#include "foundation/startup.h"

#include "foundation/directories.h"
#include "foundation/initialize.h"

namespace vx {

void InitializeFoundation() {
    InitializeDirectories();
    InitializeSettings();
}

}  // namespace vx
