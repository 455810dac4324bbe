// The quote model on a quote of 3 lives x 4 benefits x 4 riders: a property read,
// a property write, and a change of the current benefit with its cascade.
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
        testing::BuildQuoteFixture(quote, {3, 4, 4, true, 2, 2, 1});
        quote.SelectBenefitOnLife("2", "6");
    }
    std::unique_ptr<testing::TQuoteTestEnvironment> env;
    TKDesignerQuoteDataEntity quote;
};

void BM_PropertyRead(benchmark::State& state) {
    TQuote q;
    for (auto _ : state) benchmark::DoNotOptimize(q.quote.BenefitInsuredAmount());
}
BENCHMARK(BM_PropertyRead);

void BM_PropertyReadText(benchmark::State& state) {
    TQuote q;
    for (auto _ : state) benchmark::DoNotOptimize(q.quote.LifeAssuredSurname());
}
BENCHMARK(BM_PropertyReadText);

void BM_PropertyWriteChanged(benchmark::State& state) {
    TQuote q;
    double v = 1;
    for (auto _ : state) q.quote.SetBenefitInsuredAmount(v += 1);
}
BENCHMARK(BM_PropertyWriteChanged);

void BM_PropertyWriteEqual(benchmark::State& state) {
    TQuote q;
    q.quote.SetBenefitInsuredAmount(5);
    for (auto _ : state) q.quote.SetBenefitInsuredAmount(5);
}
BENCHMARK(BM_PropertyWriteEqual);

void BM_RiderPropertyWriteChanged(benchmark::State& state) {
    TQuote q;
    double v = 1;
    for (auto _ : state) q.quote.SetRiderInsuredAmount(v += 1);
}
BENCHMARK(BM_RiderPropertyWriteChanged);

// Alternates between two benefits of the current life: each move re-filters the
// riders, links and both qx tables.
void BM_ChangeCurrentBenefit(benchmark::State& state) {
    TQuote q;
    TMemTable& benefits = q.quote.Benefits->ClientDataSet();
    int rec = 1;
    for (auto _ : state) {
        rec = rec == 1 ? 3 : 1;
        benefits.SetRecNo(rec);
    }
}
BENCHMARK(BM_ChangeCurrentBenefit);

// A change of life: benefits, riders, links and qx rows re-filtered.
void BM_ChangeCurrentLife(benchmark::State& state) {
    TQuote q;
    TMemTable& roles = q.quote.LifeRole->ClientDataSet();
    int rec = 1;
    for (auto _ : state) {
        rec = rec == 1 ? 3 : 1;
        roles.SetRecNo(rec);
    }
}
BENCHMARK(BM_ChangeCurrentLife);

// A whole walk: every life and every benefit, positions saved and restored.
void BM_WalkQuote(benchmark::State& state) {
    TQuote q;
    for (auto _ : state) {
        TQuotePositionGuard guard(q.quote);
        TMemTable& roles = q.quote.LifeRole->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            TMemTable& benefits = q.quote.Benefits->ClientDataSet();
            for (benefits.First(); !benefits.Eof(); benefits.Next()) benchmark::DoNotOptimize(q.quote.BenefitInsuredAmount());
        }
    }
}
BENCHMARK(BM_WalkQuote);

}  // namespace
