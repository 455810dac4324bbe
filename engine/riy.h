#pragma once
// Reduction in yield: the share of an assumed gross growth of 10 % a year that charges
// take away, from the net investment return the projected benefit earns. A single
// premium into a retirement annuity has a closed form; recurring premiums (with or
// without the retirement booster) search for the yield at which the premiums
// accumulate to the projected value.
#include <cstdint>

#include "platform/exceptions.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {

// Inputs for which no net investment return exists or the search finds none.
class ERIYCalculation : public Exception {
public:
    using Exception::Exception;
};

class TLumoraRIYCalc {
public:
    TLumoraRIYCalc() = delete;

    // The recurring search gives up after this many steps with ERIYCalculation.
    static constexpr int kMaxRecurringIterations = 100;
    // The booster search keeps its last estimate after this many steps.
    static constexpr int kMaxBoosterIterations = 51;
    // The booster bracket widens by 100 percentage points at most this often.
    static constexpr int kMaxBracketWidenings = 100;

    // Writes NettInvestmentReturn and ReductionInYield.
    static void CalcSingleRAReductionInYield(TBenefit& Benefit);
    // Writes NettInvestmentReturn and ReductionInYield; IllustrativeValue is the final
    // projection year.
    static void CalcRecurringPremiumReductionInYield(TBenefit& Benefit, const TIllustrativeValues& IllustrativeValue);
    // Writes NettInvestmentReturnBooster and ReductionInYieldBooster (both 0 outside the
    // retirement-annuity group).
    static void CalcRecurringPremiumWithBoosterReductionInYield(TBenefit& Benefit,
                                                                const TIllustrativeValues& IllustrativeValue,
                                                                double ProjRetirementBooster);

    // The value at the end of the term of the benefit's premiums at a yearly yield x.
    static double CalcProjectedValue(const TIllustrativeValues& IllustrativeValue, const TBenefit& Benefit, double x);

private:
    static double CalcMonthlyRate(double x);
    static double CalcGrowthAdjustedRate(const TBenefit& Benefit, double x);
    static double CalcAnnuityFactor(double i, double n);
    static double CalcPaymentsPerYearFactor(double m, const TBenefit& Benefit);
    static double CalcAnnuityFactorForFrequency(double m, double k, const TBenefit& Benefit);
    static double CalcDiscountFactor(double m, double k);
    static double InterpolateRate(double a, double b, double T, double fa, double fb);
    static double PortfolioAdjustment(const TBenefit& Benefit);
};

}  // namespace vx
