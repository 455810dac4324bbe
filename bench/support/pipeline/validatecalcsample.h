#pragma once
// The sample line of the pipeline benchmarks and their whole quote: the product model
// with its third rider "DALE" made at run time, its real rules, and a clock on
// 2022-02-15 (so that the quotes' inception, 2022-03-01, lies in the window the rules
// allow); Build makes lives x 4 term covers ("WDLS" of 10 to 13 years) x the riders
// "DALF", "WBOL" and "DALE", every field a validation asks for captured. A benchmark
// that includes it compiles engine/tests/pricingsteps.cpp and defines VX_SOURCE_DATA and
// VX_BENCH_RIDER_SQL.
#include <memory>
#include <stdexcept>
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
#include "quoteservice/tests/productrules.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "quoteservice/tests/validquote.h"
#include "testsupport/buildfolder.h"

namespace vx::bench {

struct TValidateCalcSample {
    TValidateCalcSample() {
        FindBenchFolders(VX_SOURCE_DATA);
        env = std::make_unique<vx::testing::TQuoteTestEnvironment>();
        pm = std::make_unique<vx::testing::TProductModelTestEnvironment>(env->Dir().File("pm"),
                                                                         vx::testing::TPMContent::SampleProductLine);
        std::string rider;
        if (!ReadFileBytes(VX_BENCH_RIDER_SQL, rider)) throw std::runtime_error(std::string("no ") + VX_BENCH_RIDER_SQL);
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

inline TValidateCalcSample& ValidateCalcSample() {
    static TValidateCalcSample s;
    return s;
}

// benefits: the term covers of each life (4 unless given), the four above repeated.
inline void Build(TKDesignerQuoteDataEntity& quote, int lives, int benefits = 4) {
    quote.InitializeDAO("");
    engine::fixtures::TSampleQuoteBuilder b(quote);
    for (int l = 0; l < lives; ++l) {
        const std::string life = b.AddLife(l % 2 ? "F" : "M", EncodeDate(1972 + 3 * (l % 6), 3 + l % 9, 10));
        for (int k = 0; k < benefits; ++k) {
            const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 500000 + 100000 * (k % 4),
                                                     static_cast<std::int16_t>(10 + k % 4));
            b.AddRider(benefit, "DALF", "DT", 200000);
            b.AddRider(benefit, "WBOL", "WD", 0);
            b.AddRider(benefit, "DALE", "DT", 100000);
        }
    }
    vx::testing::CompleteForValidation(quote);
}

}  // namespace vx::bench
