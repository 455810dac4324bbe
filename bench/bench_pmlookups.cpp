// A decrement-rate vector of the sample main benefit (ANB 35 to age 120, 86 ages),
// cold (the cache off: every call reads the database) and warm (answered by the
// lookup-result cache).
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
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/access/testing/samplemodel.h"
#include "testsupport/buildfolder.h"

namespace {

vx::testing::TSampleModel& Model() { return vx::testing::SampleModel(VX_SOURCE_DATA); }

// range(0): 1 the cache on and filled (warm), 0 the cache off (every call queries).
void BM_DecrementVector(benchmark::State& state) {
    Model();
    vx::TDBCache::Finalize();
    vx::TDBCache::Initialize(true, state.range(0) != 0);
    vx::TDoubleArray base, low, lowIndex;
    const auto lookup = [&] {
        return vx::TPMDatabaseLookups::LookupDecrementRates(35, 85, 0, 37.5, "WDLS", "M", "N", "STLV", base, low,
                                                            lowIndex);
    };
    lookup();
    if (base.size() != 86) state.SkipWithError("the sample rates are not one per age");
    double sum = 0;
    for (auto _ : state) sum += lookup()[85];
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DecrementVector)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
