/*
 * Works out the premium figures of one benefit element step by step. The outstanding term from
 * CalcOutstandingTerm is an input to CalcExpenseLoadings, whose seven loadings then raise a base
 * rate to an office rate in CalcLoadedRate or CalcROPRate. CalcRiskPremium applies a rate to the
 * cover, and CalcRiskPremiumComponents divides the result back into its parts, which needs the
 * same loadings that built the rate. Nothing is held between calls: results travel in return
 * values and reference arguments, and the Store functions copy them into the element.
 */
#include "engine/loadings.h"

#include <algorithm>
#include <string>

#include "engine/enginecodes.h"
#include "foundation/codelists.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/startupstate.h"
#include "platform/exceptions.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {

namespace {

// Trace lines are composed only while the log keeps them.
bool TraceOn() { return ProgramSettings().PMTraceLevel == 1 && LogKeepsLines(); }

void TraceLoading(std::string_view code, const char* name, double value) {
    if (TraceOn()) LogIfEnabled(std::string(code) + name + pmframe::AppNumberText(value));
}


// MinVal is a floor applied before rounding. With a = 0.1, b = 0.002 and the other factors 0, age
// 40 gives 0.18, and a MinVal of 0.2 would raise it to 0.2.
double StandardForm(const TExpenseFactors& G, double age, double income, double term) {
    return RoundToDecimals(std::max(G.MinVal, G.a + G.b * age + G.c * income + G.d * term), 5);
}

}  // namespace

std::int32_t GetLifeIndex(std::int32_t LifeID, const TLifeAssuredArray& Lives) {
    // Element 0 is passed over because its index is the answer for "not found"; of several lives
    // with one ID the first wins.
    for (std::size_t i = 1; i < Lives.size(); ++i)
        if (Lives[i].ID == LifeID) return static_cast<std::int32_t>(i);
    return 0;
}

TOutstandingTerm CalcOutstandingTerm(const TOutstandingTermInput& In) {
    TOutstandingTerm r;
    r.Duration = TDateManipulations::DiffInYears(In.InceptionDate, In.CalcDate);
    // A second-death code goes by the older life, any other by the first; the whole-life branch
    // below is where this age counts.
    const std::int32_t jointAge =
        (IsSecondDeathCode(In.TableCode) ? std::max(In.ANB1, In.ANB2) : In.ANB1) + r.Duration;
    if (IsSinglePremiumOption(In.FundingOption)) {
        if (In.CPIIndicator) {
            // A step term of 0 would stay 0 however often it is doubled, so the loop below could
            // not end.
            if (In.SteppedTerm < 1)
                throw EArgumentOutOfRangeException("CalcOutstandingTerm: the step term of " +
                                                   std::string(In.TableCode) + " must be at least a year");
            std::int32_t stepped = In.SteppedTerm;
            r.OutTerm = stepped - r.Duration;
            // A step term of 5 at duration 12 goes 5, 10, 20 and leaves 8 years. A term that has
            // just run out (0 left) is doubled too.
            while (r.OutTerm <= 0) {  // ends: stepped at least doubles each turn
                stepped *= 2;
                r.OutTerm = stepped - r.Duration;
            }
        } else {
            r.OutTerm = In.SteppedTerm;
        }
    } else if (IsOneOf(In.MainBnfType, {"TR", "HT", "DT", "ST", "SR", "SA"}) ||
               IsOneOf(In.BnfType, {"WD", "DW", "GV", "GT", "GS", "GB", "PH", "LI", "RR", "IL", "IE", "GP"})) {
        // The main benefit's type is tested first, so a "WR" rider on a main "TR" lands here and
        // not in its own branch. Cover of 30 years at duration 1 leaves 29, cut to 27.
        r.OutTerm = std::min(In.CoverTerm - r.Duration, 27);
    } else if (In.BnfType == "WR") {
        r.OutTerm = std::min(In.MainOutTerm, 65 - In.ANB2);
    } else if (IsOneOf(In.MainBnfType, {"DF", "HF", "TF"})) {
        r.OutTerm = std::min(In.CoverTerm - r.Duration, 27);
    } else if (IsWholeLifeTermType(In.MainBnfType)) {
        // Years to age 75, held between 10 and 27: age 40 gives 27, age 55 gives 20, age 70 gives
        // 10.
        r.OutTerm = std::min(std::max(75 - jointAge, 10), 27);
    } else {
        r.OutTerm = In.MainOutTerm;
    }
    r.CurrentAge = In.ANB1 + r.Duration;
    return r;
}

void CalcGrowthSplit(std::string_view FundingOption, std::string_view TableCode, std::int32_t BnfLevel,
                     double GrowthRate, std::int32_t PackageCode, double& CompulsoryGrowth, double& VoluntaryGrowth,
                     TPremiumRates& Rates) {
    if (BnfLevel == 1 && FundingOption == "SPCG")
        CompulsoryGrowth = Rates.CompulsoryGrowthPercentage(TableCode, FundingOption, PackageCode);
    // Uses the looked-up compulsory growth or, for other elements, the value the caller passed in.
    // There is no floor: a rate of 5 with 6 compulsory gives -1.
    VoluntaryGrowth = GrowthRate - CompulsoryGrowth;
}

// Each group of E is filled just before the loading that reads it. In a CPI year no rate is looked
// up, so E must still hold the groups of the earlier pricing.
TLoadings CalcExpenseLoadings(const TExpenseLoadingInput& In, TExpenseLoadings& E, TPremiumRates& Rates) {
    TLoadings q;
    const double age = In.Age, income = In.IncomeIndex / 100, term = In.OutTerm;
    const std::string_view code = In.TableCode;
    // With an override on, the factors multiply the loading, so a factor left at its default of 0
    // wipes it out.
    const bool overrides = In.IsLumoraGroupUser || In.SpecialQuote;
    const bool noLoadings = code == "WROL" || code == "WROI";

    if (!In.CPIIndicator) Rates.UnderwritingExpense(E, code, In.FundingOption, In.PackageCode);
    q.QLuw = StandardForm(E.UW, age, income, term);
    if (overrides) q.QLuw = RoundToDecimals(q.QLuw * In.UnderwritingOver, 5);
    if (noLoadings) q.QLuw = 0;
    TraceLoading(code, " QLuw ", q.QLuw);

    // A level 3 element outside these four exceptions bears no stamp duty, and its SD group is
    // then left unfilled.
    if (In.BnfLevel == 3 && !TPMDefinitionDSNImpl::IsLongevityRider(code) &&
        !TPMDefinitionDSNImpl::IsCompleteFamilyProtectionBenefit(code) &&
        !TPMDefinitionDSNImpl::IsSCEEException(code) && !TPMDefinitionDSNImpl::IsIncomeEnhancerRider(code)) {
        q.QLsd = 0;
    } else {
        if (!In.CPIIndicator) Rates.StampDutyExpense(E, code, In.FundingOption, In.PackageCode);
        q.QLsd = StandardForm(E.SD, age, income, term);
    }
    if (noLoadings) q.QLsd = 0;
    TraceLoading(code, " QLsd ", q.QLsd);

    if (!In.CPIIndicator) Rates.ClaimsExpense(E, code, In.FundingOption, In.PackageCode);
    q.QLce = noLoadings ? 0 : StandardForm(E.CE, age, income, term);
    TraceLoading(code, " QLce ", q.QLce);

    if (!In.CPIIndicator) Rates.ContingencyMargin(E, code, In.FundingOption, In.PackageCode);
    double cm = std::max(E.CM.MinVal, E.CM.a + E.CM.b * age + E.CM.c * income);  // no term part
    // The ceiling is applied after the floor and so wins over MinVal; a d of 0 means no ceiling.
    if (E.CM.d > 0) cm = std::min(cm, E.CM.d);  // here d is a ceiling
    q.QLcm = noLoadings ? 0 : RoundToDecimals(cm, 5);
    TraceLoading(code, " QLcm ", q.QLcm);

    if (!In.CPIIndicator) Rates.LapseExpense(E, code, In.FundingOption, In.PackageCode);
    q.QLapseE = noLoadings ? 0 : StandardForm(E.LapseE, age, income, term);
    TraceLoading(code, " QLl(e) ", q.QLapseE);

    if (!In.CPIIndicator) Rates.SalesFeeExpense(E, code, In.FundingOption, In.PackageCode);
    q.QLapseSF = noLoadings ? 0 : StandardForm(E.LapseSF, age, income, term);
    TraceLoading(code, " QLl(sf) ", q.QLapseSF);

    if (!In.CPIIndicator) {
        Rates.ProfitMargin(E, code, In.FundingOption, In.Gender, In.SmokerStatus, In.PackageCode);
        if (IsReinstatementType(code)) {
            // Taken over from the main element, whose profit-margin group must therefore be known
            // before this one is worked out.
            E.PM.HighIncomeIndex = In.MainHighIncomeIndex;
        } else {
            const bool incomeBenefit =
                IsOneOf(code, {"DMIO", "PDIO", "GAII", "GMII", "OHSO", "TIRP", "GMIT", "BUPP", "BUPS", "IBIP",
                               "IBTP", "IBBP", "IBBS", "GSDI", "GSDT", "GSBP", "GSBS"});
            E.PM.HighIncomeIndex = incomeBenefit ? Rates.HighIncomeIfTrue(code, In.FundingOption, In.PackageCode)
                                                 : Rates.HighIncomeIfFalse(code, In.FundingOption, In.PackageCode);
            if (TraceOn())
                LogIfEnabled("HighIncomeIndex := ExpenseQuery.FieldByName('HighIncome').AsFloat / 100 = " +
                             pmframe::AppNumberText(E.PM.HighIncomeIndex));
        }
    } else if (TraceOn()) {
        LogIfEnabled("a=" + pmframe::AppNumberText(E.PM.a) + " b=" + pmframe::AppNumberText(E.PM.b) +
                     " c=" + pmframe::AppNumberText(E.PM.c) + " d=" + pmframe::AppNumberText(E.PM.d) +
                     " e=" + pmframe::AppNumberText(E.PM.MinVal));
        LogIfEnabled("CPI: HighIncomeIndex = " + pmframe::AppNumberText(E.PM.HighIncomeIndex));
    }
    // Income above the high-income index earns no further margin: an income of 2.5 with an index
    // of 2 counts as 2.
    const double p = E.PM.a + E.PM.b * age + E.PM.c * std::min(income, E.PM.HighIncomeIndex);
    double pm;
    // The meaning of d depends on the code: a ceiling on the margin for these six, a factor per
    // year of term for the others.
    if (IsOneOf(code, {"DMFP", "DMTP", "DMWP", "BMTY", "BMFY", "LATF"})) {
        pm = std::max(E.PM.MinVal, p);
        if (E.PM.d > 0) pm = std::min(pm, E.PM.d);
    } else {
        pm = std::max(E.PM.MinVal, p + E.PM.d * term);
    }
    q.QLpm = RoundToDecimals(pm, 5);
    if (overrides) q.QLpm = RoundToDecimals(q.QLpm * In.ProfitOver, 5);
    // Added after the override and the rounding, so VIP is neither scaled nor cut to 5 decimals.
    if (In.CPIIndicator) q.QLpm += In.VIP;
    // Replaces whatever was worked out above, VIP included. As the other loadings are 0,
    // CalcLoadedRate then gives 2.4 times the base rate.
    if (noLoadings) q.QLpm = 1.4;
    TraceLoading(code, " QLpm ", q.QLpm);
    return q;
}

double CalcLoadedRate(const TLoadings& Q, double CRRLoad, std::string_view BnfType, double& QLE) {
    QLE = Q.QLE();
    // Lapse loads the expenses but not the base rate. With QLE 0.2, QLapseE 0.1 and QLpm 0.1, a
    // base of 10 becomes 10 * 1.22 * 1.1 = 13.42.
    const double rate = CRRLoad * (QLE * (Q.QLapseE + 1) + 1) * (Q.QLpm + 1);
    return RoundToDecimals(rate, IsOneOf(BnfType, {"WD", "DW", "WR"}) ? 5 : 3);
}

double CalcROPRate(const TROPRateInput& In, const TLoadings& Q, double& QLE, TPremiumRates& Rates) {
    QLE = Q.QLE();
    if (In.MainSffTOT >= 1)
        throw EArgumentOutOfRangeException("CalcROPRate: the commission factor of " + std::string(In.MainTableCode) +
                                           " leaves nothing of the premium");
    const double ropRate =
        Rates.ROPRate(In.CurrentAge, In.MainPackageCode, In.TableCode, In.MainFundingOption, In.MainTableCode);
    // Dividing by 1 - MainSffTOT grosses up for commission: 10 with a factor of 0.2 becomes 12.5
    // before the return-of-premium rate is applied.
    const double base = RoundToDecimals((In.MainTpfVar + 1) * In.MainRate / (1 - In.MainSffTOT) * ropRate, 5);
    return RoundToDecimals(base * (QLE * (Q.QLapseE + 1) + 1) * (Q.QLpm + 1), 3);
}

bool CalcRiskPremium(std::string_view BnfType, std::string_view TableCode, double SumAssured, double Rate,
                     double& RiskPrm) {
    bool skipped = false;
    if (IsWaiverType(BnfType)) {
        skipped = true;
    } else if (IsOneOf(BnfType, {"PH", "LI", "FW", "IL", "IE", "GP"}) || TableCode == "TFIB") {
        RiskPrm = SumAssured / 100 * Rate;
    } else if (BnfType == "EP") {
        RiskPrm = Rate;
    } else {
        RiskPrm = SumAssured / 10000 * Rate;
    }
    RiskPrm = RoundToDecimals(RiskPrm, 2);
    return skipped;
}

TRiskPremiumComponents CalcRiskPremiumComponents(double RiskPrm, const TLoadings& Q) {
    TRiskPremiumComponents c;
    const double qle = Q.QLE();
    // Undoes the loading of CalcLoadedRate: 134.20 under loadings of 0.2, 0.1 and 0.1 comes back
    // to 100, with expenses 20, lapse 2 and profit 12.20.
    c.CleanRiskPrm = RoundToDecimals(RiskPrm / ((qle * (Q.QLapseE + 1) + 1) * (Q.QLpm + 1)), 2);
    c.ExPrm = RoundToDecimals(c.CleanRiskPrm * qle, 2);
    // Without expense loadings there is nothing to share out and the division would fail; the
    // parts keep their 0.
    if (qle != 0) {
        c.CePrm = RoundToDecimals(c.ExPrm * Q.QLce / qle, 2);
        c.UwPrm = RoundToDecimals(c.ExPrm * Q.QLuw / qle, 2);
        c.SdPrm = RoundToDecimals(c.ExPrm * Q.QLsd / qle, 2);
    }
    c.CmPrm = RoundToDecimals(c.ExPrm - c.CePrm - c.UwPrm - c.SdPrm, 2);  // takes the rounding rest
    c.LapsePrm = RoundToDecimals(c.ExPrm * Q.QLapseE, 2);
    // Taken as the remainder, so that clean premium, expenses, lapse and profit add up to RiskPrm
    // to the cent.
    c.ProfitPrm = RoundToDecimals(RiskPrm - c.CleanRiskPrm - c.LapsePrm - c.ExPrm, 2);
    return c;
}

TLoadings StoredLoadings(const TBenefit& B) {
    // The order must follow the fields of TLoadings: all are doubles, so a swapped pair would
    // compile unnoticed.
    return {B.Qluw, B.Qlsd, B.QLce, B.Qlcm, B.QLapseE, B.QLapseSF, B.Qlpm};
}

void StoreLoadings(TBenefit& B, const TLoadings& Q) {
    B.Qluw = Q.QLuw;
    B.Qlsd = Q.QLsd;
    B.QLce = Q.QLce;
    B.Qlcm = Q.QLcm;
    B.QLapseE = Q.QLapseE;
    B.QLapseSF = Q.QLapseSF;
    B.Qlpm = Q.QLpm;
    B.QLE = Q.QLE();
}

void StoreComponents(TBenefit& B, const TRiskPremiumComponents& C) {
    B.CleanRiskPrm = C.CleanRiskPrm;
    B.ExPrm = C.ExPrm;
    B.CePrm = C.CePrm;
    B.UwPrm = C.UwPrm;
    B.SdPrm = C.SdPrm;
    B.CmPrm = C.CmPrm;
    B.LapsePrm = C.LapsePrm;
    B.ProfitPrm = C.ProfitPrm;
}

}  // namespace vx::engine
