/*
 * Rolls a risk benefit forward one policy year at a time and works out the terms and values that
 * depend on the year reached. The functions hold no state of their own: the caller carries the
 * balances from year to year, and only LadderCover changes an argument, its Factor.
 * TrackWithdrawal gives an amount of the kind the three Next functions take as Withdrawal, where a
 * positive figure raises the new balance. Sums due at the start of a year grow by 1 + Rate,
 * mid-year ones by its square root.
 */
#include "engine/riskprojection.h"

#include <algorithm>
#include <cmath>

#include "engine/enginecodes.h"
#include "foundation/rounding.h"

namespace vx::engine {

bool GuaranteeSearchStops(std::string_view G, std::int32_t Yr, double HighReserve) {
    if (G == "S") return HighReserve < 0 || Yr >= 16;
    if (G == "L") return HighReserve < 0 || Yr >= 21;
    return false;
}

std::int32_t GuaranteeTermOnStop(std::string_view G, std::int32_t ANB, std::int32_t Yr) {
    const bool s = G == "S", l = G == "L";
    // These caps pair with the year limits in GuaranteeSearchStops: "S" stops at year 16 and gets
    // 15, "L" stops at 21 and gets 20. Change both together.
    if (s && Yr > 15) return 15;
    if (l && Yr > 20) return 20;
    // Each age band up to 44 gives one year less; "L" allows two more years than "S".
    struct TBand {
        std::int32_t AgeBelow;
        std::int32_t Term;
    };
    static constexpr TBand kBands[] = {{41, 10}, {42, 9}, {43, 8}, {44, 7}, {45, 6}};
    // The first band that fits wins, so the ages must stay ascending. Age 43 stopping in year 4
    // gives 7 under "S" and 9 under "L"; a stop in year 12 is past the bands and gives 12 itself.
    for (const TBand& b : kBands) {
        if (s && ANB < b.AgeBelow && Yr < b.Term + 1) return b.Term;
        if (l && ANB < b.AgeBelow && Yr < b.Term + 3) return b.Term + 2;
    }
    if (s && ANB > 44 && Yr < 6) return 5;
    if (l && ANB > 44 && Yr < 8) return 7;
    return Yr;
}

std::optional<double> LadderCover(std::string_view TableCode, std::int32_t Age, bool MainBenefit, double SumAssured,
                                  double& Factor) {
    // Stays negative when no ladder line applies, which keeps that case apart from a real drop.
    double drop = -1;
    if (IsCoverReductionFrom56Code(TableCode) && IsTenPercentReductionCode(TableCode) && Age >= 56)
        drop = 0.1;
    else if (IsCoverReductionFrom56Code(TableCode) && IsTwentyPercentReductionCode(TableCode) && Age >= 56)
        drop = 0.2;
    else if (IsCoverReductionFrom61Code(TableCode) && IsTenPercentReductionCode(TableCode) && Age >= 61)
        drop = 0.1;
    else if (IsCoverReductionFrom61Code(TableCode) && IsTwentyPercentReductionCode(TableCode) && Age >= 61)
        drop = 0.2;
    else if (IsCoverReductionFrom66Code(TableCode) && Age >= 66)
        drop = 0.2;
    if (drop >= 0) {
        // The drop comes off what earlier calls left, so the number of calls matters: at 10 % the
        // Factor goes 1.0, 0.9, 0.8. The "DMIO" line below sets 0.5 outright, so repeating it
        // changes nothing.
        Factor = std::max(Factor - drop, 0.0);
        return SumAssured * Factor;
    }
    if (MainBenefit && TableCode == "DMIO" && Age >= 70) {
        Factor = 0.5;
        return SumAssured * Factor;
    }
    return std::nullopt;
}

double TrackWithdrawal(double Account, double Rate, double WithdrawalFactor, double FF, bool CashValues,
                       double Reserve, double Expense, double Commission) {
    if (CashValues || Reserve - std::max(Expense, 0.0) - std::max(Commission, 0.0) < 0) return 0;
    return Account * std::sqrt(1 + Rate) * WithdrawalFactor * FF;
}

// MainSumAssured divides and must not be 0. With 100000 of a main 200000, a reserve of 10000 and a
// rate of 0.21, the share is 5000 x 1.1 = 5500, leaving 94500.
double SumAtRisk(double SumAssured, double MainSumAssured, double Reserve, double Rate) {
    // nearbyint keeps the default rounding mode: half to even.
    return std::max(std::nearbyint(SumAssured - Reserve * (SumAssured / MainSumAssured) * std::sqrt(1 + Rate)), 0.0);
}

double NextReserve(double Reserve, double CleanRiskPremium, double FixedFee, double FF, double RiskCharge,
                   double Withdrawal, double Rate) {
    const double p = RoundToDecimals(CleanRiskPremium * FF, 6);
    return RoundToDecimals((Reserve + p) * (1 + Rate) - (FixedFee * FF + RiskCharge - Withdrawal) * std::sqrt(1 + Rate),
                           2);
}

// Payments fall at the start of each year, so the first is not discounted: N = 2 gives 1 + 1/1.1,
// about 1.909, before FF.
double ExpenseAnnuity(std::int32_t N, double FF) {
    const double v = 1 / 1.1;
    return (1 - std::pow(v, N)) / (1 - v) * FF;
}

double NextExpense(double Expense, double DX, double DF, double X, double Withdrawal, double Qx, double Rate) {
    const double base = Expense + DX + DF - X;
    // A negative balance earns no survival credit. The credit is rounded to six decimals here but
    // to the cent in NextCommission.
    const double credit = RoundToDecimals(std::max((base + Withdrawal) * Qx, 0.0), 6);
    return RoundToDecimals((base + credit) * (1 + Rate) + Withdrawal * std::sqrt(1 + Rate), 2);
}

double NextCommission(double Commission, double C, double U, double Withdrawal, double Qx, double Rate) {
    const double credit = RoundToDecimals(std::max((Commission + C - U + Withdrawal) * Qx, 0.0), 2);
    return RoundToDecimals((Commission + credit + C - U) * (1 + Rate) + Withdrawal * std::sqrt(1 + Rate), 2);
}

double SurrenderPenalty(double Penalty, double MinimumPenalty, std::int32_t Yr) {
    const double p = Penalty * (1 - std::min(Yr, 20) / 20.0);
    return p > MinimumPenalty ? p : MinimumPenalty;
}

TTrackCashValues TrackCashValues(double RH, double EH, double CH, double RL, double EL, double CL, double Penalty,
                                 bool CashValues) {
    TTrackCashValues v;
    v.TransHigh = std::max(RH - std::max(EH, 0.0) - std::max(CH, 0.0), 0.0);
    v.TransLow = std::max(RL - std::max(EL, 0.0) - std::max(CL, 0.0), 0.0);
    if (CashValues) {
        v.CashHigh = RoundToDecimals(v.TransHigh * (1 - Penalty), 0);
        // The cap uses the high value already rounded: 1000 and 990 at a penalty of 0.1 give 900
        // and 891, and the low one drops to 855.
        v.CashLow = RoundToDecimals(std::min(RoundToDecimals(v.TransLow * (1 - Penalty), 0), v.CashHigh * 0.95), 0);
    }
    return v;
}

}  // namespace vx::engine

#include "engine/commission.h"

namespace vx::engine {

namespace {

bool IsRemainingCoverType(std::string_view t) {
    static constexpr std::string_view kTypes[] = {"TR", "TF", "GV", "GT", "GB", "LD", "GS", "HT", "PH",
                                                  "HF", "DT", "DF", "RR", "DW", "WD", "LT", "LF", "EP",
                                                  "LI", "WR", "IL", "IE", "GP", "ST", "SR", "SA"};
    for (std::string_view k : kTypes)
        if (k == t) return true;
    return false;
}

std::int32_t UnheldCommissionTerm(std::string_view t, std::string_view main, std::int32_t CoverTerm,
                                  std::int32_t OutTerm, std::int32_t CommissionTerm, std::int32_t anb,
                                  std::int32_t anb2, std::int32_t Yr) {
    if (IsRemainingCoverType(t)) return CoverTerm - Yr;
    if (IsFuneralType(t)) {
        if (main == "WDFB") return std::max(std::min(75 - anb + Yr, 10), 0);
        if (main == "WDEF") return std::min(CoverTerm, 10);
        if (main == "TDCH") return CoverTerm;
        return CommissionTerm;
    }
    if (t == "UA") return CommissionDiscountTerm(CoverTerm, anb, "UA");
    if (IsWholeLifeTermType(t)) {
        // On a second-death benefit the younger life sets the term: ages 60 and 55 after 3 years
        // give 75 - 58 = 17.
        if (IsSecondDeathCode(main)) return std::max(75 - std::min(anb + Yr, anb2 + Yr), 10);
        return std::max(75 - (anb + Yr), 10);
    }
    return OutTerm;
}

}  // namespace

std::int32_t ProjectedCommissionTerm(std::string_view BnfType, std::string_view MainTableCode,
                                     std::int32_t CoverTerm, std::int32_t OutTerm, std::int32_t CommissionTerm,
                                     std::int32_t ANB, std::int32_t ANB2, std::int32_t Yr) {
    // The cap comes after the years are taken off, so a remaining-cover type with 40 years stays
    // at 27 until year 13.
    return std::min(UnheldCommissionTerm(BnfType, MainTableCode, CoverTerm, OutTerm, CommissionTerm, ANB, ANB2, Yr),
                    27);
}

}  // namespace vx::engine
