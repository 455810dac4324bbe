#include "tools/import/crm/importcrm.h"

#include <istream>
#include <ostream>

#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/vextahelper.h"
#include "platform/namedlock.h"
#include "platform/textfmt.h"
#include "tools/import/firebird/fbdatabase.h"

namespace vx {

TImportVextaCRMOptions ReadImportVextaCRMOptions(const std::vector<std::string>& args) {
    TImportVextaCRMOptions o;
    for (const std::string& a : args) {
        if (SameText(a, "-clear")) o.Clear = true;
        if (SameText(a, "-ignoreduplicates")) o.IgnoreDuplicates = true;
    }
    return o;
}

void WaitForEnter(std::istream& in, const TConsoleWriter& writeLine) {
    writeLine("Press <enter> to quit...");
    std::string line;
    std::getline(in, line);
}

namespace {

// The engine's locks beside the program's other locks, its temporary files in the
// program's temporary folder; should that fail, the layer's own private folders serve.
void PrepareImportEngineFolders() {
    try {
        const std::string locks = LockFolder();
        if (locks.empty()) return;
        PrepareFirebirdEngine(locks + "/firebird-lock", PathJoin(Folders().sTempPath, "firebird"));
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(ImportVextaCRM) ") + e.what());
    }
}

}  // namespace

int RunImportVextaCRM(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
    // One line a message, shown at once also when the console is a pipe.
    const TConsoleWriter writeLine = [&out](const std::string& line) { out << line << '\n' << std::flush; };
    const TImportVextaCRMOptions options = ReadImportVextaCRMOptions(args);
    if (TVextaHelper::IsVextaRunning()) {
        writeLine("Vexta currently running and could not be closed, close Vexta II first.");
        WaitForEnter(in, writeLine);
        return 0;
    }
    std::string vextaPath;
    if (!TVextaHelper::IsVextaInstalled(vextaPath)) {
        writeLine("Vexta installation could not be detected.");
        return 0;
    }
    writeLine("Vexta installation path found at: " + vextaPath);
    PrepareImportEngineFolders();
    int exitCode = 0;
    {
        TDataModuleVextaApplication dataModule(writeLine);
        dataModule.SetVextaPath(vextaPath);
        try {
            dataModule.ConnectAndSync(options.Clear, options.IgnoreDuplicates);
        } catch (const std::exception& e) {
            // The clients saved so far stay; nothing after the failing row is read.
            LogMessage(std::string("Exception(TDataModuleVextaApplication.ConnectAndSync) ") + e.what());
            writeLine(e.what());
            exitCode = kImportVextaCRMStopped;
        }
    }
    WaitForEnter(in, writeLine);
    return exitCode;
}

}  // namespace vx
