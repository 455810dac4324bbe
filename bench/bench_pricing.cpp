// Pricing every benefit of a quote on the sample product line as the quote service's
// pricing stage does (ages, occupation classes, cover terms, then the forward road of
// each benefit): lives x benefits term covers ("WDLS" of 10 to 25 years) x 3 riders
// (two disability riders "DALF" and the premium waiver "WBOL"), over sizes, with the
// time per benefit priced and the allocations per pricing. Warm: the product model
// open and its answers in the lookup-result cache. Cold: the cache and the product
// rules' kept values emptied before every pricing. Logged: warm with the daily log on
// at the program's trace level. Also opening and committing a quote transaction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchfolders.h"
#include "bench/support/alloc_counter.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/clock.h"
#include "foundation/dbcache.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/buildfolder.h"

namespace {

using namespace vx;

struct TSample {
    TSample() {
        vx::bench::FindBenchFolders(VX_SOURCE_DATA);
        env = std::make_unique<testing::TQuoteTestEnvironment>();
        pm = std::make_unique<testing::TProductModelTestEnvironment>(env->Dir().File("pm"),
                                                                     testing::TPMContent::SampleProductLine);
        SetLoggingEnabled(false);
    }
    std::unique_ptr<testing::TQuoteTestEnvironment> env;
    std::unique_ptr<testing::TProductModelTestEnvironment> pm;
};

TSample& Sample() {
    static TSample s;
    return s;
}

void Build(TKDesignerQuoteDataEntity& quote, int lives, int benefits = 4) {
    quote.InitializeDAO("");
    engine::fixtures::TSampleQuoteBuilder b(quote);
    for (int l = 0; l < lives; ++l) {
        const std::string life = b.AddLife(l % 2 ? "F" : "M", EncodeDate(1975 + 4 * l, 3, 10));
        for (int k = 0; k < benefits; ++k) {
            const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 500000 + 250000 * (k % 4) + 1000 * (k / 4),
                                                     static_cast<std::int16_t>(10 + 5 * (k % 4)));
            b.AddRider(benefit, "DALF", "DT", 250000);
            b.AddRider(benefit, "WBOL", "WD", 0);
            b.AddRider(benefit, "DALF", "DT", 100000);
        }
    }
    quote.SelectFirstLifeRole();
}

// range(0): lives; range(1): benefits per life; range(2): 1 warm, 0 cold, 2 warm with
// the daily log on (plain lines).
void BM_PriceQuote(benchmark::State& state) {
    Sample();
    const bool warm = state.range(2) != 0;
    const bool logged = state.range(2) == 2;
    TKDesignerQuoteDataEntity quote;
    Build(quote, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::fixtures::PriceEveryBenefitForward(quote);  // fills the cache
    if (!quote.SelectBenefitOnLife("1", "1") || quote.BenefitTotalPremium() <= 0)
        state.SkipWithError("the sample product line does not price this quote");
    if (logged) {
        ProgramSettings().PMTraceLevel = 1;
        SetLogEncryption(false);
        SetLoggingEnabled(true);
    }
    const long before = bench::Allocations();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            TDBCache::ClearDBCache();
            ForgetKeptProductValues();
            state.ResumeTiming();
        }
        engine::fixtures::PriceEveryBenefitForward(quote);
    }
    if (logged) {
        // The lines of one pricing, counted in the file (switching off writes what waits).
        SetLoggingEnabled(false);
        std::string text;
        ReadFileBytes(LogFileNameFor(ClockNow()), text);
        state.counters["log_lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n')) /
                                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        ClearTodaysLog();
    }
    if (warm) bench::ReportAllocationsPerCall(state, before);  // a cold pause allocates too
    const double benefits = static_cast<double>(state.range(0) * state.range(1));
    state.counters["benefits"] = benefits;
    // Seconds per benefit priced.
    state.counters["per_benefit"] =
        benchmark::Counter(benefits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PriceQuote)
    ->ArgNames({"lives", "benefits", "warm"})
    ->ArgsProduct({{1, 2, 4, 8}, {1, 4, 12}, {1}})
    ->Args({3, 4, 1})
    ->Args({3, 4, 2})
    ->Args({1, 4, 0})
    ->Args({3, 4, 0})
    ->Unit(benchmark::kMillisecond);

// Opening and committing a quote transaction with nothing changed, at quote sizes.
void BM_QuoteTransaction(benchmark::State& state) {
    Sample();
    TKDesignerQuoteDataEntity quote;
    Build(quote, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::fixtures::PriceEveryBenefitForward(quote);  // the qx rows of every benefit
    for (auto _ : state) {
        quote.StartTransaction();
        quote.Commit();
    }
}
BENCHMARK(BM_QuoteTransaction)->ArgNames({"lives", "benefits"})->Args({1, 1})->Args({3, 4})->Args({8, 12});

}  // namespace
