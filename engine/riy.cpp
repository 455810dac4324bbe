// Reduction in yield of investment and retirement-annuity benefits.
#include "engine/riy.h"

#include <cmath>
#include <string>

#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"

namespace vx {

namespace {

// Finds the yearly yield at which a benefit's premiums grow to its projected value and reports the
// gap between that yield and 10 %. A single premium is solved directly with a root. Recurring
// premiums are solved by repeated interpolation: each trial yield goes through CalcProjectedValue,
// its result is compared with the target, and one end of the bracket moves to it. Results are
// written into the TBenefit passed in, and nothing is kept between calls.
constexpr double kTolerance = 0.0005;

// The miss is measured relative to the target: for T = 1 000 000 a value less than 500 away is
// accepted. T must be above 0, since a negative T would make the quotient negative and pass at
// once; both searches check this before they start.
bool Converged(double T, double v) { return std::fabs(T - v) / T < kTolerance; }

void CheckRate(double x, const char* search) {
    // At -1 or below, 1 + x is no longer positive and the fractional powers taken of it have no
    // usable value. NaN has to stop here too, because v < T would be false for it and the search
    // would go on with it.
    if (!std::isfinite(x) || x <= -1)
        throw ERIYCalculation(std::string("Reduction in yield: the ") + search +
                              " search left the range of possible yields");
}

}  // namespace

// Compounded over twelve months this gives x again, so 10 % a year is about 0.797 % a month and
// not 10 / 12.
double TLumoraRIYCalc::CalcMonthlyRate(double x) { return std::pow(1 + x, 1.0 / 12) - 1; }

double TLumoraRIYCalc::CalcGrowthAdjustedRate(const TBenefit& Benefit, double x) {
    const std::string code = UpperCase(Benefit.GrowthCode);
    double g = 0;
    if (code == "PVPI")
        g = 0.07;
    else if (code == "PFIX")
        g = Benefit.GrowthRate / 100;
    // Discounting at this rate values premiums that rise by g each year as if they were level.
    // With x = 0.10 and a fixed growth of 5 % it is 1.10 / 1.05 - 1 = 0.0476. When yield and
    // growth are equal it is exactly 0, which CalcAnnuityFactor handles separately.
    return (1 + x) / (1 + g) - 1;
}

// Present value of n payments of 1, each at the start of its period: for i = 0.10 and n = 2 it is
// 1 + 1 / 1.1 = 1.909.
double TLumoraRIYCalc::CalcAnnuityFactor(double i, double n) {
    // The formula below would be 0 / 0 here; without interest the payments simply add up to n.
    if (i == 0) return n;
    return (1 - std::pow(1 + i, -n)) / (i / (1 + i));
}

// Value at the start of a year of that year's payments: 12 at a zero rate for monthly premiums,
// about 11.49 at a 10 % yield. A frequency other than "A" or "M" gives 0, so the projected value
// is 0 at every yield and the searches end in an exception.
double TLumoraRIYCalc::CalcPaymentsPerYearFactor(double m, const TBenefit& Benefit) {
    if (Benefit.PremiumFrequency == "A") return 1;
    if (Benefit.PremiumFrequency != "M") return 0;
    return CalcAnnuityFactor(m, 12);
}

double TLumoraRIYCalc::CalcAnnuityFactorForFrequency(double m, double k, const TBenefit& Benefit) {
    if (Benefit.PremiumFrequency != "M") return 0;
    return CalcAnnuityFactor(m, k);
}

double TLumoraRIYCalc::CalcDiscountFactor(double m, double k) { return std::pow(1 + m, -k); }

// Takes the straight line through (a, fa) and (b, fb) and returns where it reaches T: values 100
// at 0 and 200 at 0.10 give 0.05 for T = 150. T may lie outside the two values, and the result
// then lies outside a and b, which is why callers pass it to CheckRate.
double TLumoraRIYCalc::InterpolateRate(double a, double b, double T, double fa, double fb) {
    if (fb == fa)
        throw ERIYCalculation("Reduction in yield: the projected value does not change with the yield");
    return a + (T - fa) / (fb - fa) * (b - a);
}

double TLumoraRIYCalc::CalcProjectedValue(const TIllustrativeValues&, const TBenefit& Benefit, double x) {
    const double m = CalcMonthlyRate(x);
    const double r = CalcGrowthAdjustedRate(Benefit, x);
    const double p = CalcPaymentsPerYearFactor(m, Benefit);
    const double n = Benefit.CoverTerm;
    const double a = CalcAnnuityFactor(r, n);
    // The part of a year paid after the last whole year: none (k = 0), so it adds
    // nothing and its discount is 1.
    const double partYear = CalcAnnuityFactorForFrequency(m, 0, Benefit) * CalcDiscountFactor(m, 0);
    // The annuity factors bring all premiums back to the start, and the power carries them to the
    // end of the term. A yearly premium of 1 000 over 2 years at 10 % without growth gives 1 000 x
    // 1.909 x 1.21 = 2 310.
    return Benefit.TotBnfPrm * (p * a * std::pow(1 + x, n) + partYear);
}

double TLumoraRIYCalc::PortfolioAdjustment(const TBenefit& Benefit) {
    return TPMDefinitionDSNImpl::RIY_InternationalFundsBasisPoints(Benefit.Portfolio) / 100;
}

void TLumoraRIYCalc::CalcSingleRAReductionInYield(TBenefit& Benefit) {
    // The term is the degree of the root taken below, so it cannot be 0.
    if (Benefit.CoverTerm < 1)
        throw ERIYCalculation("Reduction in yield: a single premium needs a cover term of at least one year");
    const double c = Benefit.PercOfMaxCom * (Benefit.AVAPerc / 100) * (1 + TPMDefinitionDSNImpl::GetVAT()) +
                     Benefit.AMAPerc;
    const double a = 1 - c;
    if (a <= 0) throw ERIYCalculation("Reduction in yield: the charges take the whole single premium");
    // Counts whole days whichever date comes first. The small addition keeps a difference that
    // floating point stores just under a whole number from losing a day in floor.
    const double days = std::floor(std::fabs(Benefit.PaymentDate - Benefit.InceptionDate) + 1e-9);
    const double growth = std::pow(1.08, days / 365);
    const double d = std::pow(1 + Benefit.InterestRate, Benefit.CoverTerm * 12.0);
    // Total growth over the term reduced to one year. With 5 % charges, no days between the dates,
    // a monthly InterestRate of 0.008 and 10 years, it is (0.95 x 1.008^120)^(1/10) - 1, rounded
    // to 0.095.
    const double y = RoundToDecimals(std::pow(a * growth * d, 1.0 / Benefit.CoverTerm) - 1, 3);
    Benefit.NettInvestmentReturn = y - PortfolioAdjustment(Benefit);
    Benefit.ReductionInYield = 0.10 - Benefit.NettInvestmentReturn;
}

void TLumoraRIYCalc::CalcRecurringPremiumReductionInYield(TBenefit& Benefit,
                                                          const TIllustrativeValues& IllustrativeValue) {
    const double T = IllustrativeValue.HighRate + IllustrativeValue.LoyaltyBonusPayable;
    // Written as a negation so that NaN is refused as well.
    if (!(T > 0)) throw ERIYCalculation("Reduction in yield: the projected fund value is not above 0");
    double a = 0, fa = CalcProjectedValue(IllustrativeValue, Benefit, a);
    double b = 0.10, fb = CalcProjectedValue(IllustrativeValue, Benefit, b);
    double x = 0;
    bool converged = false;
    for (int i = 0; i < kMaxRecurringIterations && !converged; ++i) {
        x = InterpolateRate(a, b, T, fa, fb);
        CheckRate(x, "recurring-premium");
        const double v = CalcProjectedValue(IllustrativeValue, Benefit, x);
        converged = Converged(T, v);
        if (converged) break;
        // Relies on the value rising with the yield: a value below the target makes x the new
        // lower point, any other the new upper one. Each end must move together with its value, or
        // the next line would be drawn through a wrong point.
        if (v < T) {
            a = x;
            fa = v;
        } else {
            b = x;
            fb = v;
        }
    }
    if (!converged)
        throw ERIYCalculation("Reduction in yield: the search for the net investment return did not converge after " +
                              std::to_string(kMaxRecurringIterations) + " steps");
    Benefit.NettInvestmentReturn = RoundToDecimals(x, 3) - PortfolioAdjustment(Benefit);
    Benefit.ReductionInYield = 0.10 - Benefit.NettInvestmentReturn;
}

void TLumoraRIYCalc::CalcRecurringPremiumWithBoosterReductionInYield(TBenefit& Benefit,
                                                                     const TIllustrativeValues& IllustrativeValue,
                                                                     double ProjRetirementBooster) {
    if (!IsUAGroupBenefitType(Benefit.TableCode)) {
        Benefit.NettInvestmentReturnBooster = 0;
        Benefit.ReductionInYieldBooster = 0;
        return;
    }
    const double base = IllustrativeValue.HighRate + IllustrativeValue.LoyaltyBonusPayable;
    const double T = base + ProjRetirementBooster;
    if (!(base > 0) || !(T > 0))
        throw ERIYCalculation("Reduction in yield: the projected fund value before the booster is not above 0");
    double a = 0, fa = CalcProjectedValue(IllustrativeValue, Benefit, a);
    // The first upper end is 10 % scaled by what the booster adds: a base of 1 000 000 and a
    // booster of 200 000 start it at 0.12. If that yields less than T, it moves to 1.12, 2.12 and
    // so on until the target is reached.
    double b = T / base * 0.10, fb = CalcProjectedValue(IllustrativeValue, Benefit, b);
    for (int widened = 0; fb < T; ++widened) {
        if (widened == kMaxBracketWidenings)
            throw ERIYCalculation("Reduction in yield: no yield up to " + std::to_string(static_cast<int>(b * 100)) +
                                  " % reaches the projected value with the booster");
        b += 1.0;
        fb = CalcProjectedValue(IllustrativeValue, Benefit, b);
    }
    // As the product states it: after its steps the search keeps its last estimate.
    double x = 0;
    for (int i = 0; i < kMaxBoosterIterations; ++i) {
        x = InterpolateRate(a, b, T, fa, fb);
        CheckRate(x, "booster");
        const double v = CalcProjectedValue(IllustrativeValue, Benefit, x);
        if (Converged(T, v)) break;
        if (v < T) {
            a = x;
            fa = v;
        } else {
            b = x;
            fb = v;
        }
    }
    Benefit.NettInvestmentReturnBooster = RoundToDecimals(x, 3) - PortfolioAdjustment(Benefit);
    Benefit.ReductionInYieldBooster = 0.10 - Benefit.NettInvestmentReturnBooster;
}

}  // namespace vx
