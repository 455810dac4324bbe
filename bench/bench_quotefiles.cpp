// The quote files of a quote of 3 lives x 4 benefits x 3 riders over the shipped
// application database: the VXP document built (without and with the qx rows of a
// priced quote), and a whole save of the quote file with its twin.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/benchfolders.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteexport.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/buildfolder.h"

namespace {

using namespace vx;

struct TQuoteFilesBench {
    explicit TQuoteFilesBench(int qxRows) {
        vx::bench::FindBenchFolders(VX_SOURCE_DATA);
        env = std::make_unique<testing::TQuoteTestEnvironment>();
        pm = std::make_unique<testing::TProductModelTestEnvironment>(env->Dir().File("pm"),
                                                                      testing::TPMContent::SampleProductLine);
        SetLoggingEnabled(false);
        quote.InitializeDAO("");
        testing::BuildQuoteFixture(quote, {3, 4, 3, true, qxRows, qxRows, 1});
        std::filesystem::create_directories(Folders().sQuoteLibPath);
    }
    std::unique_ptr<testing::TQuoteTestEnvironment> env;
    std::unique_ptr<testing::TProductModelTestEnvironment> pm;
    TKDesignerQuoteDataEntity quote;
};

void BM_ExportQuoteToVXP(benchmark::State& state) {
    TQuoteFilesBench b(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string doc = TQuoteExport::ExportQuoteToVXP(b.quote, false);
        bytes = doc.size();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
// Without qx rows, and with the 40 rows a year-by-year pricing leaves per benefit and rider.
BENCHMARK(BM_ExportQuoteToVXP)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_SaveQuoteWithTwin(benchmark::State& state) {
    TQuoteFilesBench b(0);
    TKLumoraQuoteService service(b.quote);
    const std::string file = Folders().sQuoteLibPath + "/bench.ini";
    const std::string twin = Folders().sQuoteLibPath + "/bench.VXP";
    for (auto _ : state) benchmark::DoNotOptimize(TLoadSaveQuote::SaveQuote(b.quote, service, file, twin, false));
}
BENCHMARK(BM_SaveQuoteWithTwin)->Unit(benchmark::kMillisecond);

}  // namespace
