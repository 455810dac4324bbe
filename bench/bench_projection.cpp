// A 25-year projection of the sample main benefit with two riders, priced first
// through the real lookups, with a warm lookup-result cache: level premiums (the
// accounts and rows alone) and cover growing 5 % a year (every year repriced through
// the office premiums).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/fundvalues.h"
#include "engine/premiums.h"
#include "foundation/dbcache.h"
#include "foundation/logger.h"
#include "productmodel/access/testing/samplemodel.h"
#include "quotemodel/quotedataentity.h"
#include "testsupport/buildfolder.h"

namespace {

// Times ProjectFundValues by itself. The set-up builds a main benefit and two riders over two
// lives, prices them once with CalcPremiums, and carries the resulting total and rates into the
// projection inputs. One untimed projection runs before the loop, and each timed pass starts from
// a fresh copy of the priced elements, so changes made to them in one pass do not reach the next.
vx::testing::TSampleModel& Model() { return vx::testing::SampleModel(VX_SOURCE_DATA); }

vx::TBenefit Element(const char* code, const char* type, int level, double amount, int term) {
    vx::TBenefit e;
    e.TableCode = code, e.BnfType = type, e.BnfLevel = level, e.SumAssured = amount, e.CoverTerm = term;
    e.OutTerm = e.CommissionTerm = term;
    e.FundingOption = "STLV", e.GuaranteedOption = "N", e.UnderwrintingOption = "P", e.IDLife1 = 1;
    e.CashValueIndicator = "N";
    e.PercOfMaxCom = 1, e.ComUF = 0.4, e.ComAsWhen = 0.6;
    e.InceptionDate = e.RateDate = vx::EncodeDate(2022, 3, 1);
    return e;
}

// range(0): 0 level premiums, 1 cover growing 5 % a year.
void BM_ProjectFundValues(benchmark::State& state) {
    Model();
    // The benchmark library may call this function several times per argument while it settles the
    // iteration count, so the cache is closed and reopened on every call.
    vx::TDBCache::Finalize();
    vx::TDBCache::Initialize(true, true);
    vx::SetLoggingEnabled(false);
    constexpr int kTerm = 25;
    const bool growing = state.range(0) == 1;
    // Elements and lives are counted from 1: slot 0 stays blank, the main benefit is b[1], and the
    // two push_back calls land in b[2] and b[3].
    vx::TBenefitArray b(2);
    b[1] = Element("WDLS", "TR", 1, 1000000, kTerm);
    b.push_back(Element("DALF", "DT", 3, 500000, kTerm));
    b.push_back(Element("DALF", "DT", 3, 250000, kTerm));
    b[3].IDLife1 = 2;  // the second rider on the second life, so both are told apart
    vx::TLifeAssuredArray lives(3);
    for (int i = 1; i <= 2; ++i) {
        lives[i].ID = i, lives[i].ANB = 30 + 5 * i, lives[i].Gender = "M", lives[i].SmokerStatus = "N";
        lives[i].IncomeIndex = 37.5;
    }
    vx::engine::TPremiumRequest rq;
    rq.CalcDate = b[1].InceptionDate;
    double total = 0;
    vx::engine::CalcPremiums(rq, total, b, lives);
    // SkipWithError does not return: the code below still runs, but the timed loop then makes no
    // passes.
    if (total <= 0) state.SkipWithError("the sample product line does not price this benefit");
    for (std::size_t i = 1; i < b.size(); ++i) {
        // Has to come before in.Qx is read from b[1] below. The growth code is also set only now,
        // after pricing, so both arguments go through CalcPremiums with the same elements.
        b[i].DecrementRates.QxUsed = b[i].DecrementRates.QxLoad;
        if (growing) b[i].GrowthCode = "DFIX";
    }

    vx::engine::TFundProjectionInputs in;
    in.Request = "NBFDPRJBUP";
    in.GrowthCode = growing ? "DFIX" : "NONE";
    in.CalcDate = rq.CalcDate;
    in.Term = kTerm;
    in.CoverTerm = kTerm;
    in.PremiumTotal = total;
    in.HighRate = 0.1, in.LowRate = 0.06;
    in.CashWithdrawalFactor = 0.02, in.FixedFee = 2.5, in.TaxCreditShare = 0.1;
    in.SurrenderPenalty = 0.3, in.MinimumPenalty = 0.05;
    in.Qx = b[1].DecrementRates.QxUsed;
    in.GrowthRate = growing ? 5 : 0;
    vx::TKDesignerQuoteDataEntity quote;
    // One more row than the term, so that index 25, read for the counters, exists.
    std::vector<vx::TIllustrativeValues> rows(kTerm + 1);
    std::int32_t guarantee = -1;
    double mat = 0, rop = 0;
    {
        vx::TBenefitArray warm = b;  // fills the cache
        vx::engine::ProjectFundValues(quote, in, guarantee, warm, lives, rows, mat, rop);
    }
    for (auto _ : state) {
        // The copy sits inside the timed region, so its cost is part of the result.
        vx::TBenefitArray run = b;
        vx::engine::ProjectFundValues(quote, in, guarantee, run, lives, rows, mat, rop);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["premium"] = total;
    state.counters["last_premium"] = rows[kTerm].Premium;
    state.counters["last_transfer"] = rows[kTerm].TransHigh;
}
BENCHMARK(BM_ProjectFundValues)->ArgNames({"growing"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
