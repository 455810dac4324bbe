#include "foundation/startup.h"

#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"

namespace vx {

void InitializeFoundation() {
    std::string why;
    if (!InitializeDirectories(&why)) throw EFolderUnusable(Folders().sInstallPath, why);
    // Killed writers' temporary files (an unpack cut short is as large as a database).
    const TFolders& f = Folders();
    for (const std::string* folder :
         {&f.sInstallPath, &f.sDBPath, &f.sLogPath, &f.sXMLPath, &f.sTempPath, &f.sQuoteLibPath, &f.sPDFPath})
        RemoveDeadTemporaryFiles(*folder);
    TAESEncrypt::InitializeDefault();
    InitializeLogger();  // takes the regional format before the settings step copies it
    InitializeSettings();
    TConfigReader::Initialize();
    InitializeDBEngineModule();  // cache size, tracing and pool mode from the configuration
    TDBCache::Initialize();
}

}  // namespace vx
