// Reading quote files back: a save and a load of a quote of 3 lives x 4 benefits x
// 3 riders over the shipped application database, the load alone, and the saved-quote
// list over a library of 1,000 quote files.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/benchfolders.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/buildfolder.h"

namespace {

using namespace vx;

// Times writing, reading and listing quote files from one shared fixture. The fixture prepares the
// folders, the two test environments, a filled quote and the path it is saved under; each
// benchmark builds its own before its loop, so that work is not timed. Loads go into a second
// quote object, leaving the fixture's quote as the source for saving. The list benchmark saves
// once, then multiplies that file's bytes into a folder of its own.
struct TReaderBench {
    TReaderBench() {
        vx::bench::FindBenchFolders(VX_SOURCE_DATA);
        env = std::make_unique<testing::TQuoteTestEnvironment>();
        // The product model's folder lies inside the quote environment's directory, so env has to
        // exist first.
        pm = std::make_unique<testing::TProductModelTestEnvironment>(env->Dir().File("pm"),
                                                                      testing::TPMContent::SampleProductLine);
        SetLoggingEnabled(false);
        InstallQuoteFileServices();
        quote.InitializeDAO("");
        testing::BuildQuoteFixture(quote, {3, 4, 3, true, 0, 0, 1});
        std::filesystem::create_directories(Folders().sQuoteLibPath);
        file = PathJoin(Folders().sQuoteLibPath, "bench.ini");
    }
    // Members are destroyed in reverse order: the quote goes first, then pm, and env last, because
    // pm's folder is inside env's directory.
    std::unique_ptr<testing::TQuoteTestEnvironment> env;
    std::unique_ptr<testing::TProductModelTestEnvironment> pm;
    TKDesignerQuoteDataEntity quote;
    std::string file;
};

void BM_SaveAndLoadQuoteFile(benchmark::State& state) {
    TReaderBench b;
    TKLumoraQuoteService service(b.quote);
    TKDesignerQuoteDataEntity back;
    for (auto _ : state) {
        // Every pass writes to the same path and reloads into the same object, so the time covers
        // one save plus one load.
        benchmark::DoNotOptimize(TLoadSaveQuote::SaveQuote(b.quote, service, b.file, "", false));
        back.InitializeDAO(b.file);
    }
}
BENCHMARK(BM_SaveAndLoadQuoteFile)->Unit(benchmark::kMillisecond);

void BM_LoadQuoteFile(benchmark::State& state) {
    TReaderBench b;
    TKLumoraQuoteService service(b.quote);
    TLoadSaveQuote::SaveQuote(b.quote, service, b.file, "", false);
    TKDesignerQuoteDataEntity back;
    for (auto _ : state) back.InitializeDAO(b.file);
}
BENCHMARK(BM_LoadQuoteFile)->Unit(benchmark::kMillisecond);

// The library holds copies of that quote's file (about its size each).
void BM_SavedQuoteList(benchmark::State& state) {
    TReaderBench b;
    TKLumoraQuoteService service(b.quote);
    TLoadSaveQuote::SaveQuote(b.quote, service, b.file, "", false);
    std::string bytes;
    ReadFileBytes(b.file, bytes);
    // A separate subfolder keeps bench.ini itself out of the folder being listed.
    const std::string lib = PathJoin(Folders().sQuoteLibPath, "many");
    std::filesystem::create_directories(lib);
    const int files = static_cast<int>(state.range(0));
    // With an argument of 100 this writes q0.ini to q99.ini, all with identical content.
    for (int i = 0; i < files; ++i) WriteFileAtomic(PathJoin(lib, "q" + IntToStr(i) + ".ini"), bytes, true);
    TMemTable table;
    table.SetName("mtQuotes");
    for (auto _ : state) TLoadSaveQuote::BuildQuotesMemTable(lib, table, true);
    // The size of one file; the whole library is this times the number of files.
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SavedQuoteList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
