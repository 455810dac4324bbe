#include "foundation/startup.h"

#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"

namespace vx {

void InitializeFoundation() {
    InitializeDirectories();
    TAESEncrypt::InitializeDefault();
    InitializeLogger();  // takes the regional format before the settings step copies it
    InitializeSettings();
    TConfigReader::Initialize();
    InitializeDBEngineModule();  // cache size, tracing and pool mode from the configuration
    TDBCache::Initialize();
}

}  // namespace vx
