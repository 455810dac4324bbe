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

namespace {

namespace fs = std::filesystem;
using vx::testing::TProductModelTestEnvironment;

// The sample product model as start-up deploys it: derozi.db3 with the product-rule
// file attached, the cache in the log folder, the country applied.
struct TSampleModel {
    fs::path dir = fs::temp_directory_path() / ("vxbench-pml-" + std::to_string(::getpid()));
    std::unique_ptr<vx::TDBEngine> engine;

    TSampleModel() {
        fs::create_directories(dir);
        ::setenv("VEXTOR_DATA_ROOT", (dir / "data").c_str(), 1);
        if (!::getenv("VX_TEST_DATA")) ::setenv("VX_TEST_DATA", VX_SOURCE_DATA, 1);
        const std::string data = TProductModelTestEnvironment::DataFolder();
        const std::string derozi = (dir / "derozi.db3").string(), rules = (dir / "fpdprdrlpf.s3db").string();
        TProductModelTestEnvironment::MakeDatabase(derozi, TProductModelTestEnvironment::SqlFiles(data + "/derozi"));
        TProductModelTestEnvironment::MakeDatabase(rules, TProductModelTestEnvironment::SqlFiles(data + "/fpdprdrlpf"));
        vx::TDBEngine::EncryptDatabase(rules, vx::ProductRuleAttachPassword());
        vx::InitializeDirectories();
        vx::InitializeLogger();
        vx::InitializeDBEngineModule(vx::TDBEngineSettings{});
        vx::ApplyCountry(0);
        engine = std::make_unique<vx::TDBEngine>(derozi, "", true, false, false);
        engine->ConnectToDB();
        engine->AttachDatabase(rules, vx::ProductRuleAttachPassword());
    }
    ~TSampleModel() {
        engine.reset();
        vx::TDBCache::Finalize();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TSampleModel& Model() {
    static TSampleModel m;
    return m;
}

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
