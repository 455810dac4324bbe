// The income benefits' maximum insured amount, their default amount, whether an income
// protector is offered, and the net income.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/startupstate.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"

namespace vx {

namespace {

// Runs the stored procedure on each call with "M" fixed, and uses only the entry at index 1.
TSumAssuredRules Limits(std::string_view code, std::string_view fundOpt, std::int32_t packCode, std::int32_t occ) {
    TSumAssuredRulesArray rules;
    TPMStoredProcDSN::GetSumAssuredRules(code, fundOpt, "M", packCode, occ, rules);
    return rules[1];
}

// x in whole units (half away from zero), no more than the cap of the limits.
double Capped(double x, const TSumAssuredRules& limits) {
    // A positive occupation limit replaces the general maximum, even where it is higher. With an
    // occupation limit of 30000 and a maximum of 50000, 40000.4 gives 30000; without an occupation
    // limit it gives 40000.
    const double cap = limits.MaxOccProfSA > 0 ? limits.MaxOccProfSA : limits.MaxSA;
    return std::min(std::round(RoundToDecimals(x, 0)), cap);
}

// The income-cover share and marginal rate of a code and income; 0 and 0, logged,
// where the product model has no row.
void IncomeCover(std::string_view code, double income, double& share, double& rate) {
    share = 0;
    rate = 0;
    if (!TPMDefinitionDSNImpl::GetMaxPercentageOfIncomeForInsuredAmount(code, income, share, rate)) {
        // Cleared again because the failed call was given both variables and may have written to
        // them.
        share = 0;
        rate = 0;
        LogMessage("No income-cover limit for " + std::string(code) + ": the insurable share and tax rate are 0");
    }
}

double ShareOf(std::string_view code, std::string_view taxStatus, double income) {
    // Full cover without a lookup, so no missing row is logged for this pair.
    if (code == "BUPR" && taxStatus == "M") return 1;
    double share = 0, rate = 0;
    IncomeCover(code, income, share, rate);
    return share;
}

// Ties go to the even last digit.
double RoundEven(double value, int decimals) {
    // The tie rule comes from nearbyint, which follows the current floating-point rounding mode;
    // half to even is the default. With 0 decimals 2.5 gives 2 and 3.5 gives 4.
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

}  // namespace

// The first matching case decides: country 1, then net income, gross fees, turnover less costs,
// and finally a share of income. The order matters because a positive NetIncome takes its four
// codes away from the share calculation at the end.
double TPMExceptionRulesDSN::IncomeProtectorSumAssuredRule(std::string_view Code, double Income, std::int32_t Occ,
                                                           std::int32_t PackCode, std::string_view FundOpt,
                                                           std::string_view TaxStatus, double NetIncome,
                                                           double GrossProfFees, double MonthlyTurnoverLessCosts,
                                                           std::string_view SelfEmployed,
                                                           std::string_view Section11Applies) {
    // Used only for "BUPP" and "BUPS" outside country 1; anything but exactly "Yes" gives 85 per
    // cent.
    const double section11 = Section11Applies == "Yes" ? 1 : 0.85;
    double result = 0;
    if (CountryState().CurrentCountry == 1) {
        const TSumAssuredRules limits = Limits(Code, FundOpt, PackCode, Occ);
        const double share = ShareOf(Code, TaxStatus, Income);
        // Starts from income; for "BUPP" and "BUPS" a positive business figure then replaces this
        // result, it is not added to it.
        result = Capped(share * Income, limits);
        if (GrossProfFees > 0 && Code == "BUPP") result = Capped(share * GrossProfFees, limits);
        if (MonthlyTurnoverLessCosts > 0 && Code == "BUPS") result = Capped(share * MonthlyTurnoverLessCosts, limits);
    } else if (NetIncome > 0 && (Code == "DMIO" || Code == "GMII" || Code == "TIRP" || Code == "GMIT")) {
        const TSumAssuredRules limits = Limits(Code, FundOpt, PackCode, Occ);
        // These two codes take the net income in full, with no cap or rounding to whole units.
        // "GMII" takes three quarters: 20000 becomes 15000 before the cap.
        if (Code == "TIRP" || Code == "GMIT")
            result = NetIncome;
        else
            result = Capped(Code == "GMII" ? NetIncome * 0.75 : NetIncome, limits);
    } else if (GrossProfFees > 0 && Code == "BUPP" &&
               (TaxStatus == "M" || TaxStatus == "S" || (TaxStatus == "N" && SelfEmployed == "Yes"))) {
        // Fees of 10000 give 8500 before the cap, or 10000 where section 11 applies.
        result = Capped(GrossProfFees * section11, Limits(Code, FundOpt, PackCode, Occ));
    } else if (MonthlyTurnoverLessCosts > 0 && Code == "BUPS") {
        result = Capped(MonthlyTurnoverLessCosts * section11, Limits(Code, FundOpt, PackCode, Occ));
    } else {
        const TSumAssuredRules limits = Limits(Code, FundOpt, PackCode, Occ);
        const double share = ShareOf(Code, TaxStatus, Income);
        // Reached by these codes only without a positive net income. A conforming policy then gets
        // the whole income uncapped; otherwise the income share and the cap apply.
        if ((Code == "TIRP" || Code == "GMIT") && PolicyConforming(PackCode, TaxStatus))
            result = Income;
        else
            result = Capped(share * Income, limits);
    }
    return RoundEven(result, 5);
}

double TPMExceptionRulesDSN::GetDefaultInsuredAmount(std::string_view Code, std::string_view FundOpt, std::int32_t Occ,
                                                     std::int32_t PackCode, double Income, double,
                                                     std::string_view TaxStatus, double NetIncome,
                                                     double GrossProfFees, double MonthlyTurnoverLessCosts,
                                                     std::string_view SelfEmployed,
                                                     std::string_view Section11Applies) {
    // Other codes get 0 before any rules are read. The unnamed amount plays no part in the result.
    if (Code != "DMIO" && Code != "GMII" && Code != "TIRP" && Code != "GMIT" && Code != "BUPP" && Code != "BUPS")
        return 0;
    return IncomeProtectorSumAssuredRule(Code, Income, Occ, PackCode, FundOpt, TaxStatus, NetIncome, GrossProfFees,
                                         MonthlyTurnoverLessCosts, SelfEmployed, Section11Applies);
}

bool TPMExceptionRulesDSN::AllowIncomeProtector(std::string_view FundingOption, std::string_view Tablecode,
                                                double Income, double, std::int32_t PackCode, std::int32_t Occ) {
    // Dividing by 0.75 turns the smallest insurable amount into the income it needs: a minimum of
    // 3000 needs 4000, and an income of exactly 4000 is allowed.
    return !(Limits(Tablecode, FundingOption, PackCode, Occ).MinSA / 0.75 > Income);
}

// Only the marginal rate matters here; the share is discarded. The rate is a fraction: 30000 at
// 0.25 gives 22500. Where no row is found the rate is 0 and the result is the gross income in
// whole units.
double TPMExceptionRulesDSN::GetNetIncome(std::string_view Code, double Income, std::int32_t, std::int32_t,
                                          std::string_view, std::string_view) {
    double share = 0, rate = 0;
    IncomeCover(Code, Income, share, rate);
    return std::nearbyint(Income * (1 - rate));
}

}  // namespace vx
