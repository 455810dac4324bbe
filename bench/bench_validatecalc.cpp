// The quote service's validate-and-calculate pipeline over a whole quote of the sample
// product line that passes every check it runs: lives x 4 term covers ("WDLS" of 10
// to 13 years) x 3 riders (the disability riders "DALF" and "DALE" and the premium
// waiver "WBOL"), each call on a freshly built, uncalculated quote (the build is not
// timed). Warm: the product model open and its answers in the lookup-result cache.
// Cold: the cache and the product rules' kept values emptied before every call. The
// sizes 1, 3 and 9 lives show the work per life; 2 lives hold 32 benefits and riders,
// the most a contract takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchfolders.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/clock.h"
#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/inifile.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "quoteservice/tests/validquote.h"

namespace {

using namespace vx;

// The sample line with its third rider, its real rules, and a clock on 2022-02-15, so
// that the quotes' inception (2022-03-01) lies in the window the rules allow.
struct TSample {
    TSample() {
        vx::bench::FindBenchFolders(VX_SOURCE_DATA);
        env = std::make_unique<vx::testing::TQuoteTestEnvironment>();
        pm = std::make_unique<vx::testing::TProductModelTestEnvironment>(env->Dir().File("pm"),
                                                                     vx::testing::TPMContent::SampleProductLine);
        std::string rider;
        if (!ReadFileBytes(VX_BENCH_RIDER_SQL, rider)) throw std::runtime_error("no " VX_BENCH_RIDER_SQL);
        pm->Exec(rider);
        rules = std::make_unique<vx::testing::TSampleLineRules>();
        clock.now = EncodeDate(2022, 2, 15) + 0.4375;
        SetClock(&clock);
        ApplyCountry(0);
        SetLoggingEnabled(false);
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
    }
    std::unique_ptr<vx::testing::TQuoteTestEnvironment> env;
    std::unique_ptr<vx::testing::TProductModelTestEnvironment> pm;
    std::unique_ptr<vx::testing::TSampleLineRules> rules;
    vx::testing::TStoppedClock clock;
};

TSample& Sample() {
    static TSample s;
    return s;
}

void Build(TKDesignerQuoteDataEntity& quote, int lives) {
    quote.InitializeDAO("");
    engine::fixtures::TSampleQuoteBuilder b(quote);
    for (int l = 0; l < lives; ++l) {
        const std::string life = b.AddLife(l % 2 ? "F" : "M", EncodeDate(1972 + 3 * (l % 6), 3 + l % 9, 10));
        for (int k = 0; k < 4; ++k) {
            const std::string benefit =
                b.AddBenefit(life, "WDLS", "TR", 500000 + 100000 * k, static_cast<std::int16_t>(10 + k));
            b.AddRider(benefit, "DALF", "DT", 200000);
            b.AddRider(benefit, "WBOL", "WD", 0);
            b.AddRider(benefit, "DALE", "DT", 100000);
        }
    }
    vx::testing::CompleteForValidation(quote);
}

// Whether every benefit and rider of the quote got a premium.
bool EverythingPriced(TKDesignerQuoteDataEntity& quote) {
    TQuotePositionGuard places(quote);
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = quote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            if (!(quote.BenefitTotalPremium() > 0)) return false;
            for (riders.First(); !riders.Eof(); riders.Next())
                if (!(quote.RiderMonthlyPremium() > 0)) return false;
        }
    return true;
}

// range(0): lives; range(1): 1 warm, 0 cold.
void BM_ValidateAndCalcQuote(benchmark::State& state) {
    Sample();
    const int lives = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    TKDesignerQuoteDataEntity quote;
    {
        // Checked once not silent, so that no check's failure is taken in unseen.
        Build(quote, lives);
        TKLumoraQuoteService service(quote);
        std::string message;
        if (!service.ValidateAndCalcQuote(message, true, false) || !EverythingPriced(quote)) {
            state.SkipWithError(("the sample quote does not pass: " + message).c_str());
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Build(quote, lives);
        if (!warm) {
            TDBCache::ClearDBCache();
            ForgetKeptProductValues();
        }
        state.ResumeTiming();
        TKLumoraQuoteService service(quote);
        std::string message;
        if (!service.ValidateAndCalcQuote(message, true, true)) {
            state.SkipWithError(("the pipeline failed: " + message).c_str());
            break;
        }
    }
    state.counters["lives"] = lives;
    state.counters["items"] = lives * 16;  // benefits and riders
    // Seconds per life.
    state.counters["per_life"] =
        benchmark::Counter(lives, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ValidateAndCalcQuote)
    ->ArgNames({"lives", "warm"})
    ->ArgsProduct({{1, 2, 3, 9}, {1}})
    ->Args({3, 0})
    ->Args({1, 0})
    ->Args({9, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
