// The office premiums of the sample main benefit with four riders (three disability
// riders and a waiver) through the real lookups and commuted risk rates, with a warm
// lookup-result cache, by term.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/premiums.h"
#include "foundation/dbcache.h"
#include "foundation/logger.h"
#include "productmodel/access/testing/samplemodel.h"
#include "testsupport/buildfolder.h"

namespace {

vx::testing::TSampleModel& Model() { return vx::testing::SampleModel(VX_SOURCE_DATA); }

vx::TBenefit Element(const char* code, const char* type, int level, double amount, int term) {
    vx::TBenefit e;
    e.TableCode = code, e.BnfType = type, e.BnfLevel = level, e.SumAssured = amount, e.CoverTerm = term;
    e.FundingOption = "STLV", e.GuaranteedOption = "N", e.UnderwrintingOption = "P", e.IDLife1 = 1;
    e.PercOfMaxCom = 1, e.ComUF = 0.4, e.ComAsWhen = 0.6;
    e.InceptionDate = e.RateDate = vx::EncodeDate(2022, 3, 1);
    return e;
}

// range(0): the term in years; range(1): 0 with the daily log switched off (it stays
// off for the runs after), 1 as start-up leaves it.
void BM_CalcPremiums(benchmark::State& state) {
    Model();
    vx::TDBCache::Finalize();
    vx::TDBCache::Initialize(true, true);
    const int term = static_cast<int>(state.range(0));
    vx::TBenefitArray b(2);
    b[1] = Element("WDLS", "TR", 1, 1000000, term);
    b.push_back(Element("DALF", "DT", 3, 500000, term));
    b.push_back(Element("DALF", "DT", 3, 250000, term));
    b.push_back(Element("DALF", "DT", 3, 100000, term));
    b.push_back(Element("WBOL", "WD", 3, 0, term));
    vx::TLifeAssuredArray lives(2);
    lives[1].ID = 1, lives[1].ANB = 35, lives[1].Gender = "M", lives[1].SmokerStatus = "N";
    lives[1].IncomeIndex = 37.5;
    vx::engine::TPremiumRequest rq;
    rq.CalcDate = b[1].InceptionDate;
    if (state.range(1) == 0) vx::SetLoggingEnabled(false);
    double total = 0;
    vx::TBenefitArray warm = b;
    vx::engine::CalcPremiums(rq, total, warm, lives);  // fills the cache
    if (total <= 0) state.SkipWithError("the sample product line does not price this benefit");
    for (auto _ : state) {
        vx::TBenefitArray run = b;
        vx::engine::CalcPremiums(rq, total, run, lives);
        benchmark::DoNotOptimize(total);
    }
    state.counters["premium"] = total;
}
BENCHMARK(BM_CalcPremiums)->ArgNames({"term", "log"})->Args({10, 1})->Args({20, 1})->Args({20, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
