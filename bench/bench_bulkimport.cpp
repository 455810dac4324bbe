// The quote export of VextorBulkImport: 1,000 stored quotes of the older product (two
// lives, three benefits with a rider each) listed and exported into an empty quote
// library, as the window's worker does it. The older database is made once in embedded
// mode from DDL; the library lies in a temporary data root.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchfolders.h"
#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "tools/import/bulk/core/testing/vextaappfixture.h"
#include "tools/import/bulk/core/vextaquotes.h"
#include "testsupport/buildfolder.h"

namespace {

using namespace vx;
namespace fs = std::filesystem;

struct TBulkBenchSetup {
    fs::path root, vexta;
    explicit TBulkBenchSetup(int quotes) {
        bench::FindBenchFolders(VX_SOURCE_DATA);
        root = fs::temp_directory_path() / ("vxbench-bulkimport-" + std::to_string(::getpid()));
        fs::create_directories(root / "run");
        fs::permissions(root / "run", fs::perms::owner_all);
        ::setenv("VEXTOR_DATA_ROOT", (root / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        InitializeDirectories();
        PrepareFirebirdEngine((root / "run" / "fb-lock").string(), (root / "fb-tmp").string());
        vexta = root / "Vexta II";
        fs::create_directories(vexta / "DB");
        const std::string database = (vexta / "DB" / "Application.fdb").string();
        testing::CreateVextaApplicationDatabase(database, PathJoin(std::getenv("VX_SHIPPED_DIR"), "application.s3db"));
        testing::TVextaApplicationWriter w(database);
        for (int i = 1; i <= quotes; ++i) {
            testing::TVextaQuote q;
            q.Code = Format("DOC%.6d", {i});
            q.Alias = i % 10 == 0 ? "Smith" : "Quote " + IntToStr(i) + " Mar\xC3\xAA";
            q.Created = EncodeDate(2015, 1, 1) + i * 0.7;
            q.Benefits = 3;
            w.Add(q);
        }
        w.Commit();
    }
    ~TBulkBenchSetup() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void EmptyLibrary() {
        for (const auto& e : fs::directory_iterator(Folders().sQuoteLibPath)) fs::remove(e.path());
    }
};

// Made once per size for the whole run: the embedded engine, once shut down, cannot be
// started again in the same process, so repetitions share it and it goes at exit.
TBulkBenchSetup& Setup(int quotes) {
    static std::map<int, std::unique_ptr<TBulkBenchSetup>> made;
    std::unique_ptr<TBulkBenchSetup>& s = made[quotes];
    if (!s) {
        static const bool shutdownAtExit = [] {
            std::atexit([] { ShutdownFirebirdEngine(); });
            return true;
        }();
        (void)shutdownAtExit;
        s = std::make_unique<TBulkBenchSetup>(quotes);
    }
    return *s;
}

void BM_ExportOlderQuotes(benchmark::State& state) {
    const int quotes = static_cast<int>(state.range(0));
    TBulkBenchSetup& s = Setup(quotes);
    for (auto _ : state) {
        state.PauseTiming();
        s.EmptyLibrary();
        state.ResumeTiming();
        bulkimport::TDataModuleVextaApplication dm;
        dm.SetVextaPath(s.vexta.string());
        bulkimport::TVKBulkImportHelper helper(dm, Folders().sQuoteLibPath);
        std::vector<bulkimport::TDoc> docs;
        if (!dm.ConnectToDB() || !helper.GetQuoteList(docs)) state.SkipWithError("no listing");
        dm.CloseConnection();
        std::vector<int> checked;
        for (int i = 0; i < static_cast<int>(docs.size()); ++i) checked.push_back(i);
        std::atomic<bool> cancelled{false};
        bulkimport::TBulkExportCallbacks callbacks;
        int errors = 0;
        callbacks.ExportOne = [&](const bulkimport::TDoc& d) { helper.ExportSingleQuote(d.DOC_CODE, d.Alias); };
        callbacks.Log = [&](const std::string&) { ++errors; };
        const bulkimport::TBulkExportResult r = bulkimport::RunBulkExport(docs, checked, cancelled, callbacks);
        if (errors || r.Handled != quotes) state.SkipWithError("export failed");
    }
    state.counters["quotes"] = quotes;
}
BENCHMARK(BM_ExportOlderQuotes)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
