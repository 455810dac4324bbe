#pragma once
// Loads the projections chart module on the first chart rather than with the program
// (see projectionchartmodule.h).
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"
#include "proposal/window/projectionchartmodule.h"

namespace vx::proposal {

// The folders the dynamic loader searches for the running program's own libraries, its
// run path among them.
std::vector<std::string> ProgramLibraryFolders();

// Why a loaded table is not one this program can use; empty when it is.
std::string ChartModuleRefusal(const TProjectionChartModule* module);

// One module, loaded on the first Module() by whichever thread asks first and kept for the
// process; never unloaded, as its chart views may outlive any one user.
class TProjectionChartLoader {
public:
    // The file is looked for in folder first (none: skipped; by default the running
    // program's, where the shipped module lies beside it), then by its name alone, along
    // the program's run path: test programs live outside the programs' folder.
    explicit TProjectionChartLoader(std::string fileName, std::string folder = RunningProgramFolder());
    TProjectionChartLoader(const TProjectionChartLoader&) = delete;
    TProjectionChartLoader& operator=(const TProjectionChartLoader&) = delete;

    // Null when it cannot be loaded; the reason is then logged, once.
    const TProjectionChartModule* Module();
    // Why Module() is null (empty before the first try and once loaded).
    std::string Failure() const;
    const std::string& FileName() const { return fileName_; }
    const std::string& Folder() const { return folder_; }

private:
    void Load();

    const std::string fileName_;
    const std::string folder_;
    std::once_flag once_;
    const TProjectionChartModule* module_ = nullptr;
    std::string failure_;
};

// The process's loader of the shipped module, from the program's folder.
TProjectionChartLoader& ProjectionChartLoader();
// Its module; null without one.
const TProjectionChartModule* ProjectionChartModule();

}  // namespace vx::proposal
