// ImportVextaCRM: copies the older product's clients into the client store. The main
// program starts it without arguments and waits for it; "-clear" and
// "-ignoreduplicates" are for runs by hand.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/dbcache.h"
#include "foundation/startup.h"
#include "platform/wholefile.h"
#include "tools/import/crm/importcrm.h"
#include "tools/import/firebird/fbdatabase.h"

int main(int argc, char** argv) {
    vx::IgnoreFileSizeSignal();
    int rc = 1;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        vx::SetProgramArguments(args);
        vx::InitializeFoundation();
        vx::ApplyLogSwitchesFromConfig();
        rc = vx::RunImportVextaCRM(args, std::cin, std::cout);
        vx::TDBCache::Finalize();
        vx::TAESEncrypt::Finalize();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ImportVextaCRM: %s\n", e.what());
        rc = 1;
    }
    // The embedded engine's threads end before the process does.
    vx::ShutdownFirebirdEngine();
    return rc;
}
