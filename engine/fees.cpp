/*
 * Works out fees and commission for one benefit element and copies the results into it. The
 * premium fee factors feed the premium fee; that fee, the risk premium, the policy fee and the
 * commission factors then feed the commission premium. Outside a CPI year the rates come from
 * TPremiumRates, and some are kept in the element and in the SBF group of the loadings. A CPI year
 * reads those kept values back, so the element and loadings must have been through a call without
 * the CPI indicator first.
 */
#include "engine/enginetrace.h"
#include "engine/fees.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/commission.h"
#include "engine/enginecodes.h"
#include "foundation/codelists.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"

namespace vx::engine {

namespace {



// The annuity-certain of n payments at the discount factor v; n itself without interest.
double Annuity(double v, std::int32_t n) {
    // At v = 1 the formula below would be 0 / 0. The first payment is not discounted: v = 0.5 and
    // n = 3 give 0.875 / 0.5 = 1.75, that is 1 + 0.5 + 0.25.
    if (v == 1) return n;
    return (1 - std::pow(v, n)) / (1 - v);
}

}  // namespace

double GetBenefitPolicyFee(std::int32_t BnfLevel, bool CPIIndicator, std::string_view TableCode,
                           std::string_view FundingOption, std::string_view UnderwritingOption,
                           std::int32_t PackageCode, std::int32_t Freq, TPremiumRates& Rates) {
    if (CPIIndicator) return 0;
    if (BnfLevel != 1 && !IsReturnOfPremiumType(TableCode)) return 0;
    const double fee = Rates.PolicyFee(TableCode, FundingOption, UnderwritingOption, PackageCode);
    return fee * (Freq == 1 ? Rates.YearlyAdjustFactor() : 1);
}

void GetPremiumFeeFactors(std::int32_t Duration, std::string_view TableCode, std::string_view FundingOption,
                          std::int32_t PackageCode, bool CPIIndicator, TBenefit& Element, std::int32_t Freq,
                          double& TpfFix, double& TpfVar, TPremiumRates& Rates) {
    TpfFix = 0;
    // In later years the fixed factor stays 0, except for a single premium outside a CPI year. The
    // value kept in the element is left alone in those years.
    if (Duration == 0 || (IsSinglePremiumOption(FundingOption) && !CPIIndicator)) {
        if (CPIIndicator) {
            // The kept factor already includes the yearly adjustment, so it must not be applied
            // again.
            TpfFix = Element.TpfFix;
        } else {
            TpfFix = Rates.TpfFix(TableCode, FundingOption, PackageCode) *
                     (Freq == 1 ? Rates.YearlyAdjustFactor() : 1);
            Element.TpfFix = TpfFix;
        }
    }
    if (CPIIndicator) {
        TpfVar = Element.TpfVar;
    } else {
        TpfVar = Rates.TpfVar(TableCode, FundingOption, PackageCode);
        Element.TpfVar = TpfVar;
    }
}

// Splits the whole fee into an initial and a renewal part. With TpfFix 20, TpfVar 0.05, a risk
// premium of 400 and factors 0.6 and 0.8, the variable fee is 20 and the whole fee 40. The initial
// part is the fixed 20, raised to the minimum of 24; shared in proportion it gives InitFix 12 and
// InitVar 12, leaving 8 and 8 for renewal.
TPremiumFee CalcPremiumFee(double TpfFix, double TpfVar, double RiskPrm, std::string_view MainTableCode,
                           std::string_view MainFundingOption, std::int32_t MainPackageCode, bool CPIIndicator,
                           TExpenseLoadings& Loadings, TPremiumRates& Rates) {
    TPremiumFee f;
    const double varFee = R2(TpfVar * RiskPrm);
    const double prmFee = TpfFix + varFee;
    double minFact = 0, maxFact = 0;
    if (CPIIndicator) {
        minFact = Loadings.SBF.a;
        maxFact = Loadings.SBF.b;
    } else {
        Rates.MinMaxFactors(MainTableCode, MainFundingOption, MainPackageCode, minFact, maxFact);
        Loadings.SBF.a = minFact;
        Loadings.SBF.b = maxFact;
    }
    // The fixed fee, but no more than the maximum share and no less than the minimum
    // share of the whole fee.
    const double initial = R2(std::max(std::min(TpfFix, maxFact * prmFee), minFact * prmFee));
    double initFix = 0, initVar = 0;
    // A fee of 0 has no proportions to share by, so both initial parts stay 0.
    if (prmFee != 0) {
        initFix = R2(initial / prmFee * TpfFix);
        initVar = R2(initial / prmFee * varFee);
    }
    f.PrmFee = R2(prmFee);
    f.InitFix = initFix;
    f.InitVar = initVar;
    // Renewal is what the initial part leaves, not a share of its own, so rounding cannot make the
    // two drift from the whole.
    f.RnwFix = R2(TpfFix - initFix);
    f.RnwVar = R2(varFee - initVar);
    return f;
}

// The first matching branch decides, so the order matters: a rider under an SU main benefit never
// reaches the tests on its own type. The cap comes last: a whole-life type at age 40 gets 75 - 40
// = 35, cut to 27, while at 70 the floor of 10 applies.
std::int32_t CommissionTermOf(const TCommissionFactorInput& In) {
    const std::int32_t rt = In.RemainingTerm, age = In.Age;
    std::int32_t term;
    if (IsSUGroupBenefitType(In.MainTableCode) && In.BnfLevel != 1) {
        term = CommissionDiscountTerm(rt, age, "SU");
    } else if (rt + age == 100 && In.TableCode == "DMIO") {
        term = std::max(75 - age, 10);
    } else if (IsOneOf(In.BnfType, {"TR", "TF", "HT", "PH", "HF", "DT", "OT", "DF", "RR", "WD", "DW", "GV", "GT",
                                    "GB", "GS", "LT", "WR", "LF", "EP", "LD", "LI", "IL", "IE", "GP", "ST", "SR", "SA",
                                    "FC"})) {
        term = rt;
    } else if (In.BnfType == "UA") {
        term = CommissionDiscountTerm(rt, age, "UA");
    } else if (In.BnfType == "FE") {
        term = std::max(std::min(75 - age, 10), 0);  // never negative past age 75
    } else if (IsWholeLifeTermType(In.BnfType)) {
        term = std::max(75 - age, 10);
    } else {
        term = In.OutTerm;
    }
    return std::min(term, 27);
}

TCommissionFactors CalcCommissionFactors(const TCommissionFactorInput& In, TBenefit& Element, TPremiumRates& Rates) {
    TCommissionFactors f;
    // The product's default upfront share, not the benefit's own.
    const double upfront = Rates.CommissionUpfrontDefaultPercentage() / 100;
    f.CommissionTerm = CommissionTermOf(In);
    const double maxAsWhen =
        Rates.MAXAWCOM(In.PackageCode, f.CommissionTerm, In.MainTableCode, In.MainFundingOption, In.BnfType);
    // The rate is a percentage and VAT a fraction: 3.25 with VAT 0.15 gives 0.037375, rounded to
    // 0.037 before it is split.
    const double comm = RoundToDecimals(maxAsWhen * (Rates.VATP() + 1) / 100, 3);
    f.Sffaw = R5(comm * (1 - upfront) * In.MainPercOfMaxCom);
    double totUf = comm * upfront * In.MainPercOfMaxCom * (In.QLapseSF + 1);
    if (IsSinglePremiumOption(In.MainFundingOption)) {
        // A step term of 0 would make the divisor of the annuity ratio 0.
        if (In.MainSteppedTerm < 1)
            throw EArgumentOutOfRangeException("CalcCommissionFactors: the step term of " +
                                               std::string(In.MainTableCode) + " must be at least a year");
        const double k = Rates.KRate(In.MainTableCode, In.MainFundingOption, In.PackageCode);
        const double v = 1 / (k + 1);
        const double ratio = Annuity(v, f.CommissionTerm) / Annuity(v, In.MainSteppedTerm);
        // The ratio can only raise the upfront share; a commission term shorter than the step term
        // leaves it as it is.
        totUf *= std::max(ratio, 1.0);
        // Falls with the commission term: 0.8373 at 10 years, 0.6316 at 27.
        totUf *= RoundToDecimals(0.9583 - f.CommissionTerm * 0.0121, 4);
        if (In.CompulsoryGrowth > 0)
            totUf *= 1 + Rates.Commpf1(In.MainTableCode, In.MainFundingOption, In.PackageCode);
        if (In.CPIIndicator && In.VoluntaryGrowth > 0)
            totUf *= 1 + Rates.Commpf2(In.MainTableCode, In.MainFundingOption, In.PackageCode);
    }
    f.SffTotUf = R5(totUf);
    // The total was raised by QLapseSF + 1, and these two lines take it apart again: 0.024 with
    // QLapseSF 0.2 gives 0.004 for lapse and 0.02 for the rest.
    f.SffUFLapse = R5(f.SffTotUf * In.QLapseSF / (In.QLapseSF + 1));
    f.SffUFsf = R5(f.SffTotUf / (In.QLapseSF + 1));
    if (In.CPIIndicator) {
        f.SffDC = Element.DC;
    } else {
        f.SffDC = Rates.SffDC(In.TableCode, In.MainFundingOption, In.PackageCode);
        Element.DC = f.SffDC;
    }
    f.SffTOT = R5(f.Sffaw + f.SffTotUf + f.SffDC);
    return f;
}

double CalcTotalBenefitPremium(double RiskPrm, double PrmFee, double PolFee, double ComPrm) {
    VX_ENGINE_TRACE("TotalBenefitPremium: !!!");
    VX_ENGINE_TRACE(
        Format("   RiskPrm=%.2f   PremFee=%.2f   PolFee=%.2f   ComPrm=%.2f", {RiskPrm, PrmFee, PolFee, ComPrm}));
    const double total = R2(RiskPrm + PrmFee + PolFee + ComPrm);
    VX_ENGINE_TRACE(Format("   TotalBenefitPremium:=%.2f", {total}));
    return total;
}

TCommissionPremium CalcCommissionPremium(double SffTOT, double RiskPrm, double PrmFee, double PolFee, double SffDC,
                                         double Sffaw, double SffUFLapse) {
    if (SffTOT >= 1)
        throw EArgumentOutOfRangeException("CalcCommissionPremium: a commission share of " + std::to_string(SffTOT) +
                                           " leaves nothing of the premium");
    TCommissionPremium p;
    // The share is of the total that includes the commission itself, hence s / (1 - s): a share of
    // 0.2 on 80 gives 20, which is 20 % of the total of 100.
    p.ComPrm = R2(SffTOT / (1 - SffTOT) * (RiskPrm + PrmFee + PolFee));
    p.TotBnfPrm = R2(CalcTotalBenefitPremium(RiskPrm, PrmFee, PolFee, p.ComPrm));
    p.DcComPrm = R2(p.TotBnfPrm * SffDC);
    // From here parts taken as a share of the total alternate with remainders, so DcComPrm,
    // AwComPrm, UfLapseComPrm and UfComPrm add up to ComPrm to the cent.
    p.IComPrm = R2(p.ComPrm - p.DcComPrm);
    p.AwComPrm = R2(p.TotBnfPrm * Sffaw);
    p.UfTotComPrm = R2(p.IComPrm - p.AwComPrm);
    p.UfLapseComPrm = R2(p.TotBnfPrm * SffUFLapse);
    p.UfComPrm = R2(p.UfTotComPrm - p.UfLapseComPrm);
    return p;
}

// SffDC is stored as a result of this calculation. The element's DC, which CalcCommissionFactors
// reads back in a CPI year, is a separate field and is not touched here.
void StoreCommissionFactors(TBenefit& B, const TCommissionFactors& F) {
    B.Sffaw = F.Sffaw;
    B.SffTotUf = F.SffTotUf;
    B.SffUFLapse = F.SffUFLapse;
    B.SffUFsf = F.SffUFsf;
    B.SffDC = F.SffDC;
    B.SffTOT = F.SffTOT;
    B.CommissionTerm = F.CommissionTerm;
}

void StoreCommissionPremium(TBenefit& B, const TCommissionPremium& P) {
    B.TotBnfPrm = P.TotBnfPrm;
    B.ComPrm = P.ComPrm;
    B.DcComPrm = P.DcComPrm;
    B.IComPrm = P.IComPrm;
    B.AwComPrm = P.AwComPrm;
    B.UfTotComPrm = P.UfTotComPrm;
    B.UfLapseComPrm = P.UfLapseComPrm;
    B.UfComPrm = P.UfComPrm;
}

void StorePremiumFee(TBenefit& B, const TPremiumFee& F) {
    B.PrmFee = F.PrmFee;
    B.PrmFeeInitFix = F.InitFix;
    B.PrmFeeInitVar = F.InitVar;
    B.PrmFeeRnwFix = F.RnwFix;
    B.PrmFeeRnwVar = F.RnwVar;
}

}  // namespace vx::engine
