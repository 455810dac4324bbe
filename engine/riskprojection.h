#pragma once
// The yearly arithmetic of a risk benefit's projection: the reserve, expense and
// commission accounts (each run on a high and a low growth track), the guarantee
// term search, the cover ladder and the cash values. Rates are fractions.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vx::engine {

// The guarantee search stops in a year when the high reserve has gone below 0 under
// option "S" or "L", or the year reaches 16 ("S") or 21 ("L"). Yr counts the
// completed policy years; any other option never stops.
bool GuaranteeSearchStops(std::string_view GuaranteedOption, std::int32_t Yr, double HighReserve);
// The guarantee term given on a stop, from the main life's age next birthday.
std::int32_t GuaranteeTermOnStop(std::string_view GuaranteedOption, std::int32_t MainANB, std::int32_t Yr);

// The cover of one benefit on the cover ladder at an age, lowering the Factor shared by
// the main benefit and its riders (never below 0). The "DMIO" line (half cover from 70)
// counts only for the main benefit. No line applying gives no value: the caller
// decides the cover then.
std::optional<double> LadderCover(std::string_view TableCode, std::int32_t Age, bool MainBenefit, double SumAssured,
                                  double& Factor);

// The withdrawal from one track's account: Account x (1 + Rate)^0.5 x the withdrawal
// factor x FF, or 0 when cash values are shown or the track's transfer value is below 0.
double TrackWithdrawal(double Account, double Rate, double WithdrawalFactor, double FF, bool CashValues,
                       double Reserve, double Expense, double Commission);

// The sum at risk of one benefit: its sum assured less its share of the reserve grown
// half a year, whole units half to even, never below 0.
double SumAtRisk(double SumAssured, double MainSumAssured, double Reserve, double Rate);

// A year of the reserve fund: (R + P) x (1 + Rate) - (fee + risk charge - withdrawal) x
// (1 + Rate)^0.5, to the cent. P and FixedFee are the year's figures before FF.
double NextReserve(double Reserve, double CleanRiskPremium, double FixedFee, double FF, double RiskCharge,
                   double Withdrawal, double Rate);

// The expense-increase annuity over N years at 10 % a year, times FF.
double ExpenseAnnuity(std::int32_t N, double FF);

// A year of the expense account with its survival credit; DX and DF already carry
// the annuity, X the year's expense premium times FF.
double NextExpense(double Expense, double DX, double DF, double X, double Withdrawal, double Qx, double Rate);

// A year of the commission account with its survival credit; C the year's commission
// after the tax credit, U the year's upfront commission premium times FF.
double NextCommission(double Commission, double C, double U, double Withdrawal, double Qx, double Rate);

// The surrender penalty after Yr years: it falls to nothing over 20 years but never
// below the minimum penalty.
double SurrenderPenalty(double Penalty, double MinimumPenalty, std::int32_t Yr);

struct TTrackCashValues {
    double TransHigh = 0;
    double TransLow = 0;
    double CashHigh = 0;
    double CashLow = 0;
};
// Transfer values of both tracks, and the cash values when they are shown (the low
// one never above 95 % of the high one).
TTrackCashValues TrackCashValues(double RH, double EH, double CH, double RL, double EL, double CL, double Penalty,
                                 bool CashValues);

}  // namespace vx::engine

namespace vx::engine {

// The commission term of a benefit after Yr repriced years (at most 27), by its own
// term type; ANB and ANB2 are its lives' ages next birthday, MainTableCode the main
// benefit's table code.
std::int32_t ProjectedCommissionTerm(std::string_view BnfType, std::string_view MainTableCode,
                                     std::int32_t CoverTerm, std::int32_t OutTerm, std::int32_t CommissionTerm,
                                     std::int32_t ANB, std::int32_t ANB2, std::int32_t Yr);

}  // namespace vx::engine
