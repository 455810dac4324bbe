#include "proposal/window/projectionchartloader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/logger.h"

namespace vx::proposal {

std::string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

std::string ChartModuleRefusal(const TProjectionChartModule* module) {
    if (!module) return "it gives no function table";
    if (module->Version != kProjectionChartModuleVersion)
        return "its function table is version " + std::to_string(module->Version) + ", this program's " +
               std::to_string(kProjectionChartModuleVersion);
    if (!module->MakeChartView || !module->ClearChart || !module->SetupSeries || !module->SetupChartOptionsFullSize ||
        !module->UpdateChart)
        return "its function table lacks a function";
    return {};
}

TProjectionChartLoader::TProjectionChartLoader(std::string fileName, std::string folder)
    : fileName_(std::move(fileName)), folder_(std::move(folder)) {}

const TProjectionChartModule* TProjectionChartLoader::Module() {
    std::call_once(once_, [this] { Load(); });
    return module_;
}

std::string TProjectionChartLoader::Failure() const { return failure_; }

void TProjectionChartLoader::Load() {
    // The shipped program has the module beside it; a program elsewhere in the build finds
    // it by name along its run path.
    std::vector<std::string> tries;
    if (!folder_.empty()) tries.push_back((std::filesystem::path(folder_) / fileName_).string());
    tries.push_back(fileName_);
    std::string why;
    for (const std::string& name : tries) {
        void* lib = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        std::string refusal;
        if (!lib) {
            const char* error = ::dlerror();
            refusal = error ? error : name + ": not loaded";
        } else {
            using TEntry = const TProjectionChartModule* (*)();
            auto entry = reinterpret_cast<TEntry>(::dlsym(lib, kProjectionChartEntry));
            if (!entry) {
                refusal = name + " has no " + kProjectionChartEntry;
            } else {
                const TProjectionChartModule* module = entry();
                refusal = ChartModuleRefusal(module);
                if (refusal.empty()) {
                    module_ = module;
                    return;
                }
                refusal = name + ": " + refusal;
            }
            ::dlclose(lib);
        }
        why += (why.empty() ? "" : "; ") + refusal;
    }
    failure_ = why;
    LogMessage("The projections chart could not be loaded, the projections show as a table: " + failure_);
}

TProjectionChartLoader& ProjectionChartLoader() {
    static TProjectionChartLoader loader(VX_PROJECTIONCHART_MODULE);
    return loader;
}

const TProjectionChartModule* ProjectionChartModule() { return ProjectionChartLoader().Module(); }

}  // namespace vx::proposal
