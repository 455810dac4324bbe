// Pricing every benefit of a quote on the sample product line as the quote service's
// pricing stage does (ages, occupation classes, cover terms, then the forward road of
// each benefit): lives x 4 term covers ("WDLS" of 10 to 25 years) x 3 riders (two
// disability riders "DALF" and the premium waiver "WBOL"). Warm: the product model
// open and its answers in the lookup-result cache. Cold: the cache and the product
// rules' kept values emptied before every pricing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "foundation/logger.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace {

using namespace vx;

// The application database of the build lies in build/shipped, beside build/bench.
void FindFolders() {
    if (!std::getenv("VX_TEST_DATA")) ::setenv("VX_TEST_DATA", VX_SOURCE_DATA, 1);
    if (std::getenv("VX_SHIPPED_DIR")) return;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) ::setenv("VX_SHIPPED_DIR", (exe.parent_path().parent_path() / "shipped").c_str(), 1);
}

struct TSample {
    TSample() {
        FindFolders();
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

void Build(TKDesignerQuoteDataEntity& quote, int lives) {
    quote.InitializeDAO("");
    engine::fixtures::TSampleQuoteBuilder b(quote);
    for (int l = 0; l < lives; ++l) {
        const std::string life = b.AddLife(l % 2 ? "F" : "M", EncodeDate(1975 + 4 * l, 3, 10));
        for (int k = 0; k < 4; ++k) {
            const std::string benefit =
                b.AddBenefit(life, "WDLS", "TR", 500000 + 250000 * k, static_cast<std::int16_t>(10 + 5 * k));
            b.AddRider(benefit, "DALF", "DT", 250000);
            b.AddRider(benefit, "WBOL", "WD", 0);
            b.AddRider(benefit, "DALF", "DT", 100000);
        }
    }
    quote.SelectFirstLifeRole();
}

// range(0): lives; range(1): 1 warm, 0 cold.
void BM_PriceQuote(benchmark::State& state) {
    Sample();
    const bool warm = state.range(1) == 1;
    TKDesignerQuoteDataEntity quote;
    Build(quote, static_cast<int>(state.range(0)));
    engine::fixtures::PriceEveryBenefitForward(quote);  // fills the cache
    if (!quote.SelectBenefitOnLife("1", "1") || quote.BenefitTotalPremium() <= 0)
        state.SkipWithError("the sample product line does not price this quote");
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            TDBCache::ClearDBCache();
            ForgetKeptProductValues();
            state.ResumeTiming();
        }
        engine::fixtures::PriceEveryBenefitForward(quote);
    }
    state.counters["benefits"] = static_cast<double>(4 * state.range(0));
}
BENCHMARK(BM_PriceQuote)
    ->ArgNames({"lives", "warm"})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
