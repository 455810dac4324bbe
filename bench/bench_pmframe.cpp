// A typical single-row product-model lookup through the frame, on the sample product
// line: cold (every call reads the database, as with the cache off or on a miss) and
// warm (answered by the lookup-result cache).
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
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/access/testing/samplemodel.h"
#include "testsupport/buildfolder.h"

namespace {

vx::testing::TSampleModel& Model() { return vx::testing::SampleModel(VX_SOURCE_DATA); }

double LookupDaf(const std::string& tableCode, const std::string& fundingOption, int packageCode) {
    const std::string key = vx::pmframe::CacheKey(tableCode, fundingOption, packageCode);
    return vx::pmframe::Cached<double>(
        "LookupDAF", key,
        [&](bool&) {
            vx::TQueryHandle q = vx::pmframe::ProductModelQuery();
            q->SetSQL(
                "select a.prddafprc as DAF from fpdprdrlpf a, fpdrtdrupf b where a.prdtabcde = :TableCode "
                "and a.prdfunopt = :FundingOption and a.prdpkgcde = :PackageCode and a.prdcntryo = :Country "
                "and a.prdrtedte = b.rdtrtedte");
            q->ParamByName("TableCode").SetAsString(tableCode);
            q->ParamByName("FundingOption").SetAsString(fundingOption);
            q->ParamByName("PackageCode").SetAsInteger(packageCode);
            q->ParamByName("Country").SetAsString(vx::CountryCodeText());
            q->Open();
            const double daf = vx::pmframe::FirstFloat(*q, "DAF") / 100;
            vx::pmframe::TraceValue("LookupDAF", daf);
            return daf;
        },
        [](double v) { return vx::TDBCache::FloatValue(v); },
        [](const std::string& t) { return vx::TDBCache::ValueToFloat(t); });
}

// range(0): 1 the cache on and filled (warm), 0 the cache off (every call queries).
void BM_SingleRowLookup(benchmark::State& state) {
    Model();
    vx::TDBCache::Finalize();
    vx::TDBCache::Initialize(true, state.range(0) != 0);
    double sum = LookupDaf("WDLS", "STLV", 0);
    for (auto _ : state) sum += LookupDaf("WDLS", "STLV", 0);
    benchmark::DoNotOptimize(sum);
    if (sum <= 0) state.SkipWithError("the sample row was not found");
}
BENCHMARK(BM_SingleRowLookup)->ArgName("warm")->Arg(0)->Arg(1);

}  // namespace
