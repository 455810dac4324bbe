// Rebuilding the valid lists of the current benefit of the fixture quote (3 lives x 4
// benefits x 4 riders) on the sample product line, warm: the product model open and
// its answers in the lookup-result cache. The current life is a man of 35 in
// occupation 1 whose benefit is the life cover WDLS with the disability rider DALF.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/benchfolders.h"
#include "foundation/logger.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/access/validcombinations.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionservices.h"
#include "quotemodel/services.h"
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
        InstallProductRuleServices();
        quote.InitializeDAO("");
        testing::BuildQuoteFixture(quote, {});
        quote.SetPackageCode(0);
        quote.SetTaxStatus("N");
        quote.SetSpecialQuote("No");
        quote.SetLmrQuoteFrequency("M");
        quote.SelectBenefitOnLife("1", "1");
        quote.SetLifeAssuredGender("M");
        quote.SetLifeAssuredAgeNextBirthday(35);
        quote.SetLifeAssuredOccupation(1);
        quote.SetBenefitTemporaryCode("WDLS");
        quote.SetBenefitDescription("WDLS");
        quote.SetBenefitFundingOption("STLV");
        quote.SelectRiderBenefit("1");
        quote.SetRiderBenefitDescription("DALF");
    }
    std::unique_ptr<testing::TQuoteTestEnvironment> env;
    std::unique_ptr<testing::TProductModelTestEnvironment> pm;
    TKDesignerQuoteDataEntity quote;
};

void AllFour(TKDesignerQuoteDataEntity& q);

TSample& Sample() {
    static TSample s;
    static bool built = (AllFour(s.quote), true);
    (void)built;
    return s;
}

void MainList(TKDesignerQuoteDataEntity& q) { TPMDefinitionDSNImpl::GetValidMainBenefits(q, "English"); }
void RiderList(TKDesignerQuoteDataEntity& q) { TPMDefinitionDSNImpl::GetValidRiderBenefits(q, "English"); }
void AllFour(TKDesignerQuoteDataEntity& q) {
    TPMDefinitionDSNImpl::GetValidMainBenefits(q, "English");
    TPMDefinitionDSNImpl::GetValidRiderBenefits(q, "English");
    TPMDefinitionDSNImpl::GetProductToProduct(q, "");
    TPMDefinitionDSNImpl::GetRiderToRider(q, "", 0);
}

template <void (*Build)(TKDesignerQuoteDataEntity&)>
void Run(benchmark::State& state) {
    auto& s = Sample();
    Build(s.quote);  // warm
    for (auto _ : state) {
        Build(s.quote);
        benchmark::DoNotOptimize(s.quote.ValidMainBenefits()->Count());
    }
    if (s.quote.ValidMainBenefits()->Count() != 3 || s.quote.ValidRiderBenefits()->Count() != 2)
        state.SkipWithError("the sample life did not get the sample lists");
}

// The main-benefit list, from the cache.
void BM_ValidMainBenefitsWarm(benchmark::State& state) { Run<MainList>(state); }
BENCHMARK(BM_ValidMainBenefitsWarm)->Unit(benchmark::kMicrosecond);

// The rider list: the cached rider lines, their verdicts and the waiver statement.
void BM_ValidRiderBenefitsWarm(benchmark::State& state) { Run<RiderList>(state); }
BENCHMARK(BM_ValidRiderBenefitsWarm)->Unit(benchmark::kMicrosecond);

// All four lists of the current life and benefit.
void BM_AllFourValidListsWarm(benchmark::State& state) { Run<AllFour>(state); }
BENCHMARK(BM_AllFourValidListsWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
