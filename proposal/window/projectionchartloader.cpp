/*
 * Finds the chart module at run time, checks its function table and keeps the table for the
 * process. The first Module() call runs Load() under a once flag: it tries the given folder, then
 * the program's library folders, then the bare name, and stops at the first file whose table
 * ChartModuleRefusal accepts. Each failed try adds its reason to one text, which is stored and
 * logged only when no try succeeds. Later calls return the stored result, null included, without
 * trying again.
 */
#include "proposal/window/projectionchartloader.h"

#include <dlfcn.h>

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/logger.h"

namespace vx::proposal {

std::string ChartModuleRefusal(const TProjectionChartModule* module) {
    if (!module) return "it gives no function table";
    // The version is compared before any function pointer is read, since the places of those
    // fields are known only for a table of this version.
    if (module->Version != kProjectionChartModuleVersion)
        return "its function table is version " + std::to_string(module->Version) + ", this program's " +
               std::to_string(kProjectionChartModuleVersion);
    if (!module->MakeChartView || !module->ClearChart || !module->SetupSeries || !module->SetupChartOptionsFullSize ||
        !module->UpdateChart)
        return "its function table lacks a function";
    return {};
}

std::vector<std::string> ProgramLibraryFolders() {
    std::vector<std::string> folders;
    void* program = ::dlopen(nullptr, RTLD_LAZY);
    if (!program) return folders;
    Dl_serinfo size{};
    // The list is fetched in two steps: the first call tells how many bytes it takes, the second
    // fills a buffer of that size.
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        // Elements of max_align_t give the buffer the alignment the struct needs, and the extra
        // one covers the remainder: 100 bytes in elements of 32 take 3 + 1, so 128.
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        // The second request expects the size and count from the first in the buffer's own header.
        info->dls_size = size.dls_size;
        info->dls_cnt = size.dls_cnt;
        if (::dlinfo(program, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    ::dlclose(program);
    return folders;
}

TProjectionChartLoader::TProjectionChartLoader(std::string fileName, std::string folder)
    : fileName_(std::move(fileName)), folder_(std::move(folder)) {}

const TProjectionChartModule* TProjectionChartLoader::Module() {
    std::call_once(once_, [this] { Load(); });
    return module_;
}

std::string TProjectionChartLoader::Failure() const { return failure_; }

void TProjectionChartLoader::Load() {
    std::string why;
    const auto loaded = [&](const std::string& name) {
        // RTLD_NOW makes a missing symbol fail here, where it can be reported, rather than at the
        // first call into the chart.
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
                    // The library's handle is left open on this path alone: the table and its
                    // functions lie inside the library.
                    module_ = module;
                    return true;
                }
                refusal = name + ": " + refusal;
            }
            ::dlclose(lib);
        }
        why += (why.empty() ? "" : "; ") + refusal;
        return false;
    };
    // The shipped program has the module beside it.
    if (!folder_.empty() && loaded((std::filesystem::path(folder_) / fileName_).string())) return;
    // A program elsewhere in the build finds it along its run path, searched here: dlopen by
    // name follows its caller's run path, and under the sanitizers that is their runtime.
    for (const std::string& folder : ProgramLibraryFolders()) {
        // With an error code, a folder that cannot be read counts as lacking the file instead of
        // throwing. The check also keeps folders without the file out of the failure text.
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::path(folder) / fileName_;
        if (std::filesystem::exists(file, ec) && loaded(file.string())) return;
    }
    // By name alone the dynamic loader's own search has the last word.
    if (loaded(fileName_)) return;
    failure_ = why;
    LogMessage("The projections chart could not be loaded, the projections show as a table: " + failure_);
}

TProjectionChartLoader& ProjectionChartLoader() {
    static TProjectionChartLoader loader(VX_PROJECTIONCHART_MODULE);
    return loader;
}

const TProjectionChartModule* ProjectionChartModule() { return ProjectionChartLoader().Module(); }

}  // namespace vx::proposal
