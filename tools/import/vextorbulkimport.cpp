// VextorBulkImport: exports chosen quotes of the older product into the quote library.
// The main program starts it from its own folder with the country number, which is not
// read, and waits for it.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/enterpress.h"
#include "app/controls/window/wheelguard.h"
#include "app/controls/window/qtservices.h"
#include "app/controls/window/stylesheet.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/namedlock.h"
#include "platform/softwareversion.h"
#include "platform/wholefile.h"
#include "tools/import/bulk/core/vextaquotes.h"
#include "tools/import/bulk/window/bulkimportform.h"
#include "tools/import/firebird/fbdatabase.h"

int main(int argc, char** argv) {
    vx::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    int rc = 0;
    try {
        vx::InitializeDirectories();
        vx::TConfigReader::Initialize();
        vx::controls::TQtServices services;
        vx::controls::LoadProgramStyleSheet(app);
        vx::controls::InstallDefaultFont();
        vx::controls::InstallWheelGuard(app);
        vx::controls::InstallEnterPress(app);
        if (vx::bulkimport::RefuseWhileVextaRuns()) return 0;
        // The engine's locks beside the program's other locks, its temporary files in the
        // program's temporary folder.
        try {
            const std::string locks = vx::LockFolder();
            if (!locks.empty())
                vx::PrepareFirebirdEngine(locks + "/firebird-lock", vx::PathJoin(vx::Folders().sTempPath, "firebird"));
        } catch (const std::exception& e) {
            vx::LogMessage(std::string("Exception(VextorBulkImport) ") + e.what());
        }
        vx::bulkimport::TDataModuleVextaApplication DataModuleVextaApplication;
        {
            vx::bulkimport::TfrmMain window(DataModuleVextaApplication, vx::Folders().sQuoteLibPath,
                                            vx::TSoftwareVersion::OwnFileVersion());
            window.show();
            rc = app.exec();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VextorBulkImport: %s\n", e.what());
        rc = 1;
    }
    // The embedded engine's threads end before the process does.
    vx::ShutdownFirebirdEngine();
    return rc;
}
