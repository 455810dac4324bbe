// Operations of the quote model on a quote of 3 lives x 4 benefits x 4 riders:
// adding a life with its role, adding and removing a benefit, clearing every
// calculated value, and the memoised main-benefit question.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/logger.h"
#include "quotemodel/testing/quotetesting.h"

namespace {

using namespace vx;

// The application database of the build lies in build/shipped, beside build/bench.
void FindShippedFolder() {
    if (std::getenv("VX_SHIPPED_DIR")) return;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) ::setenv("VX_SHIPPED_DIR", (exe.parent_path().parent_path() / "shipped").c_str(), 1);
}

struct TQuote {
    TQuote() {
        FindShippedFolder();
        env = std::make_unique<testing::TQuoteTestEnvironment>();
        SetLoggingEnabled(false);
        quote.InitializeDAO("");
        testing::BuildQuoteFixture(quote, {3, 4, 4, true, 0, 0, 0});
    }
    std::unique_ptr<testing::TQuoteTestEnvironment> env;
    TKDesignerQuoteDataEntity quote;
};

void BM_InsertLifeWithRole(benchmark::State& state) {
    TQuote q;
    TMemTable& lives = q.quote.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& roles = q.quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (auto _ : state) {
        q.quote.InsertLifeAssuredWithNumber("9001");
        q.quote.InsertLifeRoleWithNumber(q.quote.LifeAssuredSeqNo());
        state.PauseTiming();
        roles.Last();
        roles.Delete();
        lives.Last();
        lives.Delete();
        q.quote.SelectFirstLifeRole();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertLifeWithRole);

// A benefit added to life 2 and removed again, with its cascade.
void BM_InsertBenefit(benchmark::State& state) {
    TQuote q;
    q.quote.SelectLifeAssured("2");
    for (auto _ : state) {
        const std::string n = q.quote.InsertBenefit("DL");
        state.PauseTiming();
        q.quote.RemoveBenefit("2", n, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertBenefit);

void BM_RemoveBenefit(benchmark::State& state) {
    TQuote q;
    q.quote.SelectLifeAssured("2");
    for (auto _ : state) {
        state.PauseTiming();
        const std::string n = q.quote.InsertBenefit("DL");
        for (int r = 0; r < 4; ++r) q.quote.InsertRiderBenefit("WDAL");
        state.ResumeTiming();
        q.quote.RemoveBenefit("2", n, false);
    }
}
BENCHMARK(BM_RemoveBenefit);

void BM_ClearCalculatedValues(benchmark::State& state) {
    TQuote q;
    for (auto _ : state) q.quote.ClearCalculatedValues();
}
BENCHMARK(BM_ClearCalculatedValues);

}  // namespace
