// The valid main-benefit list and the valid rider list of a sample life (a man of 35,
// occupation 1, package 0, monthly premiums) on the sample product line. Cold: a
// freshly opened product model (connection, attached rule file and statements new)
// and, for the rider lines, no cached answer; warm: the database open and used, and
// the rider lines answered by the lookup-result cache.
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
#include "platform/stringlist.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/access/testing/samplemodel.h"
#include "productmodel/validlists/validlists.h"
#include "testsupport/buildfolder.h"

namespace {

vx::testing::TSampleModel& Model() { return vx::testing::SampleModel(VX_SOURCE_DATA); }

int MainBenefits() {
    vx::TArrayMainBenefits list;
    std::int32_t count = 0;
    vx::TPMValidListsDSN::GetValidBenefits("English", "M", "M", "M", "N", "M", "No", "No", "No", "No", 35, 1, 0, 0, 0,
                                           list, count);
    return list.Count();
}

int RiderLines() {
    vx::TStringList lines;
    vx::TPMStoredProcDSN::ValidRBenefits("English", "S", "A", "M", "WDLS", "STLV", "N", "M", "No", "No", "No", "No", 35,
                                         1, 0, lines);
    return lines.Count();
}

template <int (*Build)(), int Expected>
void Run(benchmark::State& state, bool cacheOn) {
    auto& m = Model();
    vx::TDBCache::Finalize();
    vx::TDBCache::Initialize(true, cacheOn);
    const bool warm = state.range(0) != 0;
    int items = Build();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            m.Reopen();
            vx::TDBCache::Finalize();
            vx::TDBCache::Initialize(true, cacheOn);
            state.ResumeTiming();
        }
        items = Build();
        benchmark::DoNotOptimize(items);
    }
    if (items != Expected) state.SkipWithError("the sample life did not get the sample list");
}

// range(0): 0 cold, 1 warm. The main-benefit list is never cached.
void BM_ValidMainBenefits(benchmark::State& state) { Run<MainBenefits, 3>(state, false); }
BENCHMARK(BM_ValidMainBenefits)->ArgName("warm")->Arg(0)->Arg(1);

void BM_ValidRiderLines(benchmark::State& state) { Run<RiderLines, 2>(state, state.range(0) != 0); }
BENCHMARK(BM_ValidRiderLines)->ArgName("warm")->Arg(0)->Arg(1);

// The rider lines with the cache off: the statement on an open database.
void BM_ValidRiderLinesUncached(benchmark::State& state) { Run<RiderLines, 2>(state, false); }
BENCHMARK(BM_ValidRiderLinesUncached)->ArgName("warm")->Arg(1);

}  // namespace
