#include "engine/cpiprojection.h"

#include "engine/enginecodes.h"
#include "foundation/rounding.h"

namespace vx::engine {

double SumOfPremiumComponents(const TBenefit& B) {
    return B.PolFee + B.PrmFeeInitFix + B.PrmFeeInitVar + B.PrmFeeRnwFix + B.PrmFeeRnwVar + B.DcComPrm + B.AwComPrm +
           B.UfComPrm + B.UfLapseComPrm + B.CleanRiskPrm + B.LapsePrm + B.ProfitPrm + B.CePrm + B.UwPrm + B.SdPrm +
           B.CmPrm;
}

void RecomputeTotal(TBenefit& B) { B.TotBnfPrm = SumOfPremiumComponents(B); }

void ZeroIncrements(TBenefit& B) {
    B.SumAssured = 0;
    B.PolFee = B.PrmFeeInitFix = B.PrmFeeInitVar = B.PrmFeeRnwFix = B.PrmFeeRnwVar = 0;
    B.DcComPrm = B.AwComPrm = B.UfComPrm = B.UfLapseComPrm = 0;
    B.CleanRiskPrm = B.LapsePrm = B.ProfitPrm = B.CePrm = B.UwPrm = B.SdPrm = B.CmPrm = 0;
    B.Loading = 0;
}

void ApplyCPIIncrease(TBenefit& B, double a, double b, double CG) {
    const auto grow = [](double v, double pct) { return RoundToDecimals(v * pct / 100, 2); };
    const double t = grow(B.TotBnfPrm, a) + b;

    const double initFix = grow(B.PrmFeeInitFix, a), initVar = grow(B.PrmFeeInitVar, a),
                 rnwFix = grow(B.PrmFeeRnwFix, a);
    const double fees = grow(B.PrmFeeInitFix + B.PrmFeeInitVar + B.PrmFeeRnwFix + B.PrmFeeRnwVar, a);
    const double rnwVar = fees - initFix - initVar - rnwFix;

    const double ce = grow(B.CePrm, a), uw = grow(B.UwPrm, a), sd = grow(B.SdPrm, a);
    const double clean = grow(B.CleanRiskPrm, a), lapse = grow(B.LapsePrm, a);
    const double expenses = grow(B.CePrm + B.UwPrm + B.SdPrm + B.CmPrm, a);
    const double cm = expenses - ce - uw - sd;
    const double risk =
        grow(B.CleanRiskPrm + B.CePrm + B.UwPrm + B.SdPrm + B.CmPrm + B.LapsePrm + B.ProfitPrm, a);
    const double profit = risk - clean - lapse - expenses;

    const double aw = grow(B.AwComPrm, CG), uf = grow(B.UfComPrm, CG);
    const double upfront = grow(B.AwComPrm + B.UfLapseComPrm + B.UfComPrm, a);
    const double ufLapse = upfront - aw - uf;
    const double commission = grow(B.DcComPrm + B.AwComPrm + B.UfComPrm + B.UfLapseComPrm, a);
    const double dc = commission - upfront;
    const double polFee = RoundToDecimals(t - fees - commission - risk, 2);

    B.TotBnfPrm += t;
    B.PrmFeeInitFix += initFix;
    B.PrmFeeInitVar += initVar;
    B.PrmFeeRnwFix += rnwFix;
    B.PrmFeeRnwVar += rnwVar;
    B.CePrm += ce;
    B.UwPrm += uw;
    B.SdPrm += sd;
    B.CleanRiskPrm += clean;
    B.LapsePrm += lapse;
    B.CmPrm += cm;
    B.ProfitPrm += profit;
    B.AwComPrm += aw;
    B.UfComPrm += uf;
    B.UfLapseComPrm += ufLapse;
    B.DcComPrm += dc;
    B.PolFee += polFee;
}

bool IsAgeBarred(const TBenefit& B) {
    return (IsCoverReductionFrom56Code(B.TableCode) && B.ANB >= 55) ||
           (IsCoverReductionFrom61Code(B.TableCode) && B.ANB >= 60) ||
           (IsCoverReductionFrom66Code(B.TableCode) && B.ANB >= 65);
}

bool IsStepRepricing(bool SinglePremium, std::int32_t SteppedTerm, std::int32_t c) {
    return SinglePremium && SteppedTerm != 0 && c % SteppedTerm == 0;
}

}  // namespace vx::engine
