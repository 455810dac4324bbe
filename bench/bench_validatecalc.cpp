// The quote service's validate-and-calculate pipeline over a whole quote of the sample
// product line that passes every check it runs: lives x 4 term covers ("WDLS" of 10
// to 13 years) x 3 riders (the disability riders "DALF" and "DALE" and the premium
// waiver "WBOL"), each call on a freshly built, uncalculated quote (the build is not
// timed). Warm: the product model open and its answers in the lookup-result cache.
// Cold: the cache and the product rules' kept values emptied before every call. The
// sizes 1, 3 and 9 lives show the work per life; 2 lives hold 32 benefits and riders,
// the most a contract takes.
#include <benchmark/benchmark.h>

#include "bench/support/pipeline/validatecalcsample.h"

#include <string>

#include "foundation/dbcache.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace {

using namespace vx;

using vx::bench::Build;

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
    vx::bench::ValidateCalcSample();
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
