/*
 * Holds a test's premium figures in public fields and hands them back through the TPremiumRates
 * interface, so that the premium formulas run on known numbers. The expense lookups copy a loading
 * group into the caller's TExpenseLoadings, while the others return a figure or fill reference
 * arguments. Arguments are ignored except where a map is searched or a rate depends on the term.
 * Lookups does not rise for the upfront default, VAT, benefit commission maximum, as-and-when term
 * and rate, occupation or cover lookups, so a count of zero says nothing about those.
 */
#pragma once
// Product-model facts of the office-premium steps, as a test sets them; each lookup
// is counted, so a test can tell that a CPI repricing asks nothing.
#include <map>
#include <string>

#include "engine/premiumrates.h"

namespace vx::engine::fixtures {

// The fields are read at the time of the call, so a test can change a figure between two calls on
// the same object.
class TFakePremiumRates : public TPremiumRates {
public:
    // Loading groups as the product model would fill them (fractions).
    TExpenseFactors UW, SD, CE, CM, LapseE, LapseSF, PM;
    double HighIncomeTrue = 0.8, HighIncomeFalse = 0.5;
    double CompulsoryGrowth = 0;
    double ROP = 0;
    double Fee = 0;  // policy fee
    // One leaves a fee scaled by this factor unchanged.
    double Yaf = 1;
    double Fix = 0, Var = 0;
    // A share of a fee lies between 0 and 1, so these defaults do not restrict it until a test
    // narrows them.
    double MinFact = 0, MaxFact = 1;
    double UpfrontDefault = 0;  // per cent
    double MaxAsWhen = 0;       // per cent
    std::map<std::string, double> MaxAsWhenByType;  // per benefit type, before MaxAsWhen
    double Vatp = 0.15, Vat = 0.15;
    double K = 0, Pf1 = 0, Pf2 = 0;
    double DC = 0;
    std::map<std::string, double> DCByCode;  // per table code, before DC
    // The key is the table code, a slash and the money source; a pair without an entry has a
    // maximum of 0.
    std::map<std::string, double> CommissionMaximum;
    std::int32_t MaxAWTerm = 10;
    double AsAndWhenPerTermYear = 0;  // the actual rate is term x this (per cent)
    bool MedicalProfessional = false, Professional = false;
    std::map<std::string, double> MaxCover;  // standard maximum per table code
    std::map<std::string, double> MaxCoverProfessional, MaxCoverMedical;
    // Nothing here sets the count back, so a test that has already made calls must zero it before
    // it checks for silence.
    int Lookups = 0;

    void UnderwritingExpense(TExpenseLoadings& E, std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        E.UW = UW;
    }
    void StampDutyExpense(TExpenseLoadings& E, std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        E.SD = SD;
    }
    void ClaimsExpense(TExpenseLoadings& E, std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        E.CE = CE;
    }
    void ContingencyMargin(TExpenseLoadings& E, std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        E.CM = CM;
    }
    void LapseExpense(TExpenseLoadings& E, std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        E.LapseE = LapseE;
    }
    void SalesFeeExpense(TExpenseLoadings& E, std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        E.LapseSF = LapseSF;
    }
    void ProfitMargin(TExpenseLoadings& E, std::string_view, std::string_view, std::string_view, std::string_view,
                      std::int32_t) override {
        ++Lookups;
        // The assignment below replaces the whole group, HighIncomeIndex included, so the caller's
        // value must be taken before it and put back after it.
        const double keep = E.PM.HighIncomeIndex;  // the lookup leaves it alone
        E.PM = PM;
        E.PM.HighIncomeIndex = keep;
    }
    double HighIncomeIfTrue(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return HighIncomeTrue;
    }
    double HighIncomeIfFalse(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return HighIncomeFalse;
    }
    double CompulsoryGrowthPercentage(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return CompulsoryGrowth;
    }
    double ROPRate(std::int32_t, std::int32_t, std::string_view, std::string_view, std::string_view) override {
        ++Lookups;
        return ROP;
    }
    double PolicyFee(std::string_view, std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return Fee;
    }
    double YearlyAdjustFactor() override {
        ++Lookups;
        return Yaf;
    }
    double TpfFix(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return Fix;
    }
    double TpfVar(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return Var;
    }
    void MinMaxFactors(std::string_view, std::string_view, std::int32_t, double& Min, double& Max) override {
        ++Lookups;
        Min = MinFact;
        Max = MaxFact;
    }
    double CommissionUpfrontDefaultPercentage() override { return UpfrontDefault; }
    double MAXAWCOM(std::int32_t, std::int32_t, std::string_view, std::string_view, std::string_view T) override {
        ++Lookups;
        auto it = MaxAsWhenByType.find(std::string(T));
        // An entry of 0 counts as found and is returned as 0; the general figure steps in only for
        // a type that has no entry.
        return it == MaxAsWhenByType.end() ? MaxAsWhen : it->second;
    }
    double VATP() override { return Vatp; }
    double VAT() override { return Vat; }
    double KRate(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return K;
    }
    double Commpf1(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return Pf1;
    }
    double Commpf2(std::string_view, std::string_view, std::int32_t) override {
        ++Lookups;
        return Pf2;
    }
    double SffDC(std::string_view T, std::string_view, std::int32_t) override {
        ++Lookups;
        auto it = DCByCode.find(std::string(T));
        return it == DCByCode.end() ? DC : it->second;
    }
    double BenefitCommissionMaximum(std::string_view T, std::string_view MoneySource) override {
        auto it = CommissionMaximum.find(std::string(T) + "/" + std::string(MoneySource));
        return it == CommissionMaximum.end() ? 0 : it->second;
    }
    std::int32_t MaxAWCommTerm() override { return MaxAWTerm; }
    double AsAndWhenRatePercentage(std::string_view, std::int32_t Term, TDateTime) override {
        // Linear in the term: 0.5 per term year and a term of 10 give 5 per cent.
        return Term * AsAndWhenPerTermYear;
    }
    // The medical flag comes first here, whereas MaxSumAssured takes the professional figure
    // first; both pairs share one type, so a swap would still compile.
    void OccupationProfessionalIndicator(std::int32_t, bool& Med, bool& Prof) override {
        Med = MedicalProfessional;
        Prof = Professional;
    }
    void MaxSumAssured(std::string_view T, std::string_view, std::int32_t, double& Prof, double& Med,
                       double& Standard) override {
        // Each maximum comes from its own map and a missing code gives 0 for that maximum alone. A
        // code entered only in MaxCover yields 0, 0 and the standard figure, with no fallback from
        // one map to another.
        auto get = [&](const std::map<std::string, double>& m) {
            auto it = m.find(std::string(T));
            return it == m.end() ? 0.0 : it->second;
        };
        Prof = get(MaxCoverProfessional);
        Med = get(MaxCoverMedical);
        Standard = get(MaxCover);
    }
};

}  // namespace vx::engine::fixtures
