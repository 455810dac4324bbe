// The commuted risk rate of one element of the sample main benefit through the real
// lookups with a warm lookup-result cache, by term.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "engine/crr.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/access/testing/samplemodel.h"
#include "testsupport/buildfolder.h"

namespace {

vx::testing::TSampleModel& Model() { return vx::testing::SampleModel(VX_SOURCE_DATA); }

// range(0): the term in years of a term cover; range(1): 0 with the daily log switched
// off (it stays off for the runs after), 1 as start-up leaves it.
void BM_CalcCRR(benchmark::State& state) {
    Model();
    vx::TDBCache::Finalize();
    vx::TDBCache::Initialize(true, true);
    const int term = static_cast<int>(state.range(0));
    vx::TBenefitArray b(2);
    b[1].TableCode = "WDLS", b[1].BnfType = "TR", b[1].BnfLevel = 1, b[1].CoverTerm = term;
    b[1].FundingOption = "STLV", b[1].GuaranteedOption = "N", b[1].IDLife1 = 1;
    b[1].InceptionDate = b[1].RateDate = vx::EncodeDate(2022, 3, 1);
    vx::TLifeAssuredArray lives(2);
    lives[1].ID = 1, lives[1].ANB = 35, lives[1].Gender = "M", lives[1].SmokerStatus = "N";
    lives[1].IncomeIndex = 37.5;
    vx::engine::TCRRRequest rq;
    rq.CalcDate = b[1].InceptionDate;
    if (state.range(1) == 0) vx::SetLoggingEnabled(false);
    vx::engine::CalcCRR(rq, b, lives);  // fills the cache
    if (b[1].DecrementRates.QxLoad.size() != static_cast<std::size_t>(term) || b[1].SmallA <= 0)
        state.SkipWithError("the sample product line does not price this element");
    double sum = 0;
    for (auto _ : state) {
        vx::engine::CalcCRR(rq, b, lives);
        sum += b[1].CRRLoad;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["CRR"] = b[1].CRRLoad;
}
BENCHMARK(BM_CalcCRR)->ArgNames({"term", "log"})->Args({10, 1})->Args({40, 1})->Args({40, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
