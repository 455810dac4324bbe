/*
 * Builds one benefit's yearly claim probabilities and lays them out as the vectors a pricing run
 * works on. A step packs the benefit, the main benefit and a life into a request; the rate builder
 * picks an income or lump-sum route, joins natural and AIDS rates and writes inactive, loaded and
 * MDIS rates onto the element. Those vectors outlive the step: a CRRLOAD request fills them, and
 * later requests and CPI mode read them back, so the load has to come first. Element 1 serves as
 * the main benefit and must exist for every step outside CPI mode.
 */
#include "engine/decrements.h"
#include "engine/enginetrace.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/enginecodes.h"
#include "engine/presentvalues.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {
namespace {


// A sickness request with one of these table codes is kept out of the general income branch of
// GetDecrementRates, so its benefit type decides between the FW, kTIRPTypes and lump-sum branches.
constexpr std::array<std::string_view, 4> kTIRPCodes{"TIRP", "BUPP", "BUPS", "GMIT"};
constexpr std::array<std::string_view, 5> kTIRPTypes{"PH", "LI", "IL", "IE", "GP"};
constexpr std::array<std::string_view, 8> kDisabilityTypes{"DF", "DT", "DW", "DL", "LW", "LF", "LT", "LD"};
// Narrower than kDisabilityTypes: LW, LF and LT have the disability loading on their natural rates
// but not on their AIDS rates.
constexpr std::array<std::string_view, 5> kAidsLoadTypes{"DF", "DT", "DW", "DL", "LD"};
constexpr std::array<std::string_view, 7> kDAFTypes{"TR", "DT", "LD", "HT", "DW", "WD", "WR"};
constexpr std::array<std::string_view, 3> kDAFSingleTypes{"ST", "SR", "SA"};
// Income codes are priced on their sickness rates later; their lump-sum rates are
// built without loadings.
constexpr std::array<std::string_view, 19> kUnloadedIncomeCodes{
    "DMIO", "PDIO", "GAII", "OHSO", "FUPR", "FUPC", "BUPP", "BUPS", "TIRP", "GMIT",
    "IBIP", "IBTP", "IBBP", "GSBS", "GSBP", "IBBS", "GSDI", "GSDT", "GMII"};
// In MDIS mode Source reads the loaded vector for these types instead of the MDIS one.
constexpr std::array<std::string_view, 6> kLoadedInMDISTypes{"PH", "LI", "FW", "IL", "IE", "GP"};


void Trace(std::string_view tableCode, std::string_view name, const DArray& values) {
    TraceValues(tableCode, name, values);
}


}  // namespace

// Works in two stages. One of four branches fills natural (and, on the lump-sum route, aids and
// daf); the closing loop then combines them per year. A sickness request that fits none of the
// three income branches also falls through to the lump-sum route. Types, codes and level are
// copied into locals because a reinstatement rider swaps them for the main benefit's while its
// rates are read.
void GetDecrementRates(const TDecrementRequest& Rq, TRateSource& Rates, DArray& Inactive, DArray& Loaded,
                       DArray& MDIS) {
    const std::int32_t ageNow = Rq.ANB + Rq.Duration;
    // Both bounds are last indexes counted from 0. With ANB 40, Term 20 and Duration 5, ageNow is
    // 45, outHigh is 14 (15 years left) and termHigh is 19 (the whole term).
    const std::int32_t outHigh = Rq.Term - Rq.Duration - 1;
    const std::int32_t termHigh = Rq.Term - 1;
    const std::int32_t selectDuration = Rq.NewBusinessRates ? 0 : Rq.Duration;
    std::string tableCode = Rq.TableCode;
    std::string bnfType = Rq.BnfType;
    std::int32_t level = Rq.BenefitLevel;

    DArray natural, aids;
    bool hasAids = false;
    double daf = 0;

    const bool sickness = Rq.Mode == 'S';
    // Applies smoker and gender factors to each base rate, then hands the result and the
    // disability loading to the PHI discount lookup. Non-smokers and males have their factor set
    // to 0, so the multiplier is 1. With factors 0.2 and 0.1 a female smoker's rate is multiplied
    // by 1.2 * 1.1 = 1.32.
    auto incomeNatural = [&](DArray base) {
        double smoking = 0, gender = 0;
        Rates.SmokingAndGenderFactors(tableCode, Rq.FundingOption, Rq.PackageCode, smoking, gender);
        if (Rq.SmokerStatus == "N") smoking = 0;
        if (Rq.Gender == "M") gender = 0;
        for (double& q : base) q = q * (1 + smoking) * (1 + gender);
        const double disload =
            Rates.DisabilityLoading(tableCode, Rq.OccupationClass, Rq.FundingOption, "", Rq.PackageCode);
        return Rates.PHIDiscountRates(ageNow, termHigh, Rq.PackageCode, tableCode, Rq.FundingOption, Rq.IncomeIndex,
                                      disload, base);
    };

    if (sickness && bnfType != "FW" && !IsOneOf(tableCode, kTIRPCodes) &&
        !TPMDefinitionDSNImpl::IsIncomeEnhancerRider(tableCode)) {
        natural = incomeNatural(Rates.PHIBaseDecrementalRates(Rq.MainGrowthCode, tableCode, Rq.FundingOption,
                                                              Rq.ANB + Rq.Term, Rq.PHIWaitingPeriod, ageNow,
                                                              Rq.PackageCode, termHigh, Rq.PHIEscalationRate));
    } else if (sickness && bnfType == "FW") {
        // Gender and smoker status go into this table read, so incomeNatural is bypassed here and
        // just the disability loading is added.
        const DArray base = Rates.PHIFUPRDecrementalRates(tableCode, Rq.MainGrowthCode, Rq.Gender, Rq.FundingOption,
                                                          Rq.SmokerStatus, Rq.PackageCode, ageNow, termHigh,
                                                          Rq.PHIEscalationRate, Rq.IncomeIndex);
        const double disload =
            Rates.DisabilityLoading(tableCode, Rq.OccupationClass, Rq.FundingOption, "", Rq.PackageCode);
        natural.reserve(base.size());
        for (double q : base) natural.push_back(q * (1 + disload));
    } else if (sickness && IsOneOf(bnfType, kTIRPTypes)) {
        natural = incomeNatural(Rates.PHITIRPDecrementRates(Rq.FundingOption, tableCode, Rq.MainGrowthCode,
                                                            Rq.PackageCode, Rq.PHIWaitingPeriod, Rq.ANB + Rq.Term,
                                                            Rq.PaymentTerm, ageNow, termHigh,
                                                            Rq.PHIEscalationRate));
    } else {
        // A reinstatement rider is priced on the main benefit's rates.
        if (IsReinstatementType(Rq.BnfType)) {
            tableCode = Rq.MainTableCode;
            bnfType = Rq.MainBnfType;
            // Level 1 keeps the accelerator factor, which is for level 3, off the main benefit's
            // rates.
            level = 1;
        }
        DArray base = Rates.DecrementRates(ageNow, outHigh, Rq.PackageCode, Rq.IncomeIndex, tableCode, Rq.Gender,
                                           Rq.SmokerStatus, Rq.FundingOption);
        if (level == 3) {
            base = Rates.AcceleratorFactor(tableCode, Rq.MainBnfType, Rq.FundingOption, "BASE", ageNow, outHigh,
                                           Rq.PackageCode, std::move(base));
            Trace(tableCode, " BaseQ after Acc factor:", base);
        }
        if (bnfType != "AC" && bnfType != "TF")
            base = Rates.BaseSelectDiscount(tableCode, Rq.FundingOption, ageNow, outHigh, Rq.PackageCode,
                                            selectDuration, std::move(base));
        const double disload = IsOneOf(bnfType, kDisabilityTypes)
                                   ? Rates.DisabilityLoading(tableCode, Rq.OccupationClass, Rq.FundingOption, "BASE",
                                                             Rq.PackageCode)
                                   : 0.0;
        VX_ENGINE_TRACE(tableCode + " Disload:" + std::to_string(disload));
        natural.reserve(base.size());
        for (double q : base) natural.push_back(Round8(q * (1 + disload)));

        if (tableCode != "DALP" && tableCode != "ACHV") {
            hasAids = true;
            // The AIDS lookup is given the finished natural rates, so the discounts, loading and
            // rounding above have to be done first.
            DArray aidsBase = Rates.AidsDecrementRates(outHigh, ageNow, CalendarYear(Rq.CalcDate), Rq.PackageCode,
                                                       Rq.IncomeIndex, tableCode, Rq.Gender, Rq.FundingOption,
                                                       natural);
            if (level == 3) {
                aidsBase = Rates.AcceleratorFactor(tableCode, Rq.MainBnfType, Rq.FundingOption, "AIDS", ageNow,
                                                   outHigh, Rq.PackageCode, std::move(aidsBase));
                Trace(tableCode, "Aids decrement rates:", aidsBase);
            }
            const DArray marital = Rates.MaritalDiscountFactors(ageNow, outHigh, Rq.MaritalStatus, Rq.PackageCode,
                                                                Rq.Gender, Rq.FundingOption, tableCode, aidsBase);
            DArray select;
            // With no AIDS rates the lookup is skipped; select stays empty, and the loop that
            // would read it does not run.
            if (!aidsBase.empty()) select = Rates.SelectDiscountFactors(selectDuration, outHigh, aidsBase, tableCode);
            const double aidsLoad = IsOneOf(bnfType, kAidsLoadTypes)
                                        ? Rates.DisabilityLoading(tableCode, Rq.OccupationClass, Rq.FundingOption,
                                                                  "AIDS", Rq.PackageCode)
                                        : 0.0;
            aids.reserve(aidsBase.size());
            // Marital and select discounts multiply rather than add. A rate of 0.001 with
            // discounts 0.1 and 0.2 and a loading of 0.25 gives 0.001 * 0.9 * 0.8 * 1.25 = 0.0009.
            for (std::size_t k = 0; k < aidsBase.size(); ++k)
                aids.push_back(Round8(aidsBase[k] * (1 - RateAt(marital, k)) * (1 - RateAt(select, k)) *
                                      (1 + aidsLoad)));
            Trace(tableCode, " Aids Q:", aids);
        }
        // For a reinstatement rider, bnfType, tableCode and level are still the main benefit's at
        // this point, so the factor is chosen on those. When no condition holds, daf stays 0 and
        // the final multiplier is 1.
        if (IsOneOf(bnfType, kDAFTypes) || Rq.FundingOption == "SPLV" || IsOneOf(bnfType, kDAFSingleTypes) ||
            (Rq.FundingOption == "SPCG" && Rq.RateKind != 3 && bnfType == "AA"))
            daf = Rates.DAFPricingFactor(Rq.MainTableCode, tableCode, Rq.MainFundingOption, Rq.PackageCode, level);
        VX_ENGINE_TRACE(tableCode + " DAF:" + std::to_string(daf));
        tableCode = Rq.TableCode;
        bnfType = Rq.BnfType;
    }

    DArray reinstatement;
    const bool isReinstatement = IsReinstatementType(Rq.BnfType);
    if (isReinstatement) {
        // The rider's own rates are read under its own table code and act as a multiplier on the
        // main benefit's rates in the final loop.
        reinstatement = Rates.DecrementRates(ageNow, outHigh, Rq.PackageCode, Rq.IncomeIndex, Rq.TableCode,
                                             Rq.Gender, Rq.SmokerStatus, Rq.FundingOption);
        Trace(Rq.TableCode, " IsReinstatement GETDECREMENTRATES:", reinstatement);
    }
    DArray discount;
    if (Rq.WithMDIS)
        discount = Rates.MDISDiscount(Rq.BnfType, Rq.Gender, Rq.ANB, outHigh,
                                      isReinstatement ? reinstatement : DArray(natural.size(), 1.0));

    const std::size_t n = natural.size();
    // Example with natural 0.002, AIDS 0.0005, percentage loading 0.5, fixed loading 0.001, daf
    // 0.1, MDIS discount 0.2 and r 1, before R5: inactive is 0.0025 * 1.1 = 0.00275, loaded is
    // (0.0025 * 1.5 + 0.001) * 1.1 = 0.005225, and MDIS is (0.0016 + 0.0005) * 1.1 = 0.00231. The
    // MDIS discount leaves the AIDS part alone, and the loadings do not enter the MDIS rate.
    for (std::size_t k = 0; k < n; ++k) {
        const double a = hasAids ? RateAt(aids, k) : 0.0;
        const double r = isReinstatement ? RateAt(reinstatement, k) : 1.0;
        const double dafFactor = 1 + daf;
        if (k < Inactive.size()) Inactive[k] = R5((natural[k] + a) * dafFactor * r);
        if (k < Loaded.size())
            Loaded[k] = R5(((natural[k] + a) * (1 + Rq.PercentageLoading) + Rq.FixedLoading) * dafFactor * r);
        if (Rq.WithMDIS && k < MDIS.size())
            MDIS[k] = R5((natural[k] * (1 - RateAt(discount, k)) + a) * dafFactor * r);
    }
    // The size checks in the loop drop surplus rates without failing, so this message is the one
    // sign that a caller's vectors were too short.
    if (n > Inactive.size() || n > Loaded.size())
        LogMessage(Rq.TableCode + ": " + std::to_string(n) + " decrement rates for " +
                   std::to_string(std::min(Inactive.size(), Loaded.size())) + " years; the rest are dropped");
    Trace(Rq.TableCode, " QsLoad: ", Loaded);
    Trace(Rq.TableCode, " QsInactive: ", Inactive);
    if (Rq.WithMDIS) Trace(Rq.TableCode, " QsMDIS: ", MDIS);
}

namespace {

// Takes the benefit's own data from b and the main benefit's codes and growth code from main. Mode
// is fixed at 'Q', so requests built here take the lump-sum route, also for income codes. Loadings
// are passed in separately because callers may want 0 or the second life's.
TDecrementRequest RequestFor(const TBenefit& b, const TBenefit& main, const TLifeAssured& life, TDateTime calcDate,
                             std::int32_t duration, double pct, double fix, bool nbr, bool withMDIS) {
    TDecrementRequest rq;
    rq.CalcDate = calcDate;
    rq.ANB = life.ANB;
    rq.Gender = life.Gender;
    rq.SmokerStatus = life.SmokerStatus;
    rq.MaritalStatus = life.MaritalStatus;
    rq.IncomeIndex = life.IncomeIndex;
    rq.Term = b.N2;
    rq.Duration = duration;
    rq.PercentageLoading = pct;
    rq.FixedLoading = fix;
    rq.OccupationClass = TPMDefinitionDSNImpl::IsImpairmentBenefits(b.TableCode) ? life.ImpairmentOccupationClass
                                                                                 : life.OccupationClass;
    rq.BnfType = b.BnfType;
    rq.MainBnfType = main.BnfType;
    rq.TableCode = b.TableCode;
    rq.MainTableCode = main.TableCode;
    rq.MainGrowthCode = main.GrowthCode;
    rq.BenefitLevel = b.BnfLevel;
    rq.FundingOption = b.FundingOption;
    rq.MainFundingOption = main.FundingOption;
    rq.PackageCode = b.PackageCode;
    rq.PHIWaitingPeriod = b.PHIWaitingPeriod;
    rq.PaymentTerm = b.PaymentTerm;
    rq.PHIEscalationRate = static_cast<double>(b.PHIEscalationRate);
    rq.NewBusinessRates = nbr;
    rq.RateKind = 1;
    rq.Mode = 'Q';
    rq.WithMDIS = withMDIS;
    return rq;
}

// Returns a reference into the element, not a copy, so it shows whatever the last load wrote. MDIS
// mode takes precedence over the request name, and a request other than CRRINACTIVE reads the
// loaded rates.
const DArray& Source(const TBenefit& b, std::string_view request, bool mdisMode) {
    const TDecrement& d = b.DecrementRates;
    if (mdisMode) return IsOneOf(b.BnfType, kLoadedInMDISTypes) ? d.QxLoad : d.QsMDIS;
    return request == "CRRINACTIVE" ? d.QxInActive : d.QxLoad;
}

}  // namespace

// CPI mode shifts stored vectors and returns early. Otherwise a CRRLOAD request rebuilds the
// element's vectors, QxBenefit and QxMain1 are copied from them, and second-death or education
// elements add a second set of rates. That second set is recalculated on each step outside CPI
// mode, whatever the request.
void DecrementStep(TBenefitArray& Benefits, std::size_t e, const TLifeAssured& Life1, const TLifeAssured* Life2,
                   std::string_view Request, TDateTime CalcDate, std::int32_t Duration, bool NBRateIndicator,
                   bool MDISMode, bool CPIMode, std::int32_t CPIStart, TRateSource& Rates, TCRRWork& Work) {
    TBenefit& b = Benefits[e];
    TDecrement& d = b.DecrementRates;
    const bool isMain = b.BnfLevel == 1;
    const bool secondDeath = IsSecondDeathCode(b.TableCode);
    const bool education = IsEducationProviderType(b.BnfType) && (b.TableCode == "TDDP" || b.TableCode == "TDFP");
    DArray scratch;

    if (CPIMode) {
        const DArray& source = Source(b, Request, MDISMode);
        // A negative start counts as 0. With 20 stored rates and a start of 5, entries 5 to 19
        // move to 0 to 14; a start past the end gives a count of 0 and copies nothing. The work
        // vectors grow when needed but are not shortened.
        const std::size_t start = CPIStart > 0 ? static_cast<std::size_t>(CPIStart) : 0;
        const std::size_t count = source.size() > start ? source.size() - start : 0;
        if (Work.QxBenefit.size() < count) Work.QxBenefit.resize(count, 0.0);
        for (std::size_t j = 0; j < count; ++j) Work.QxBenefit[j] = source[start + j];
        if (isMain) {
            const std::size_t mainCount = d.QxInActive.size() > start ? d.QxInActive.size() - start : 0;
            if (Work.QxMain1.size() < mainCount) Work.QxMain1.resize(mainCount, 0.0);
            for (std::size_t j = 0; j < mainCount; ++j) Work.QxMain1[j] = d.QxInActive[start + j];
        }
        if (secondDeath || education) {
            const std::size_t yCount = d.QyLoad.size() > start ? d.QyLoad.size() - start : 0;
            if (Work.QxMain2.size() < yCount) Work.QxMain2.resize(yCount, 0.0);
            for (std::size_t j = 0; j < yCount; ++j) Work.QxMain2[j] = d.QyLoad[start + j];
            if (education) {
                for (std::size_t k = 0; k < Work.QxBenefit.size(); ++k) Work.QxBenefit[k] += RateAt(Work.QxMain2, k);
                for (std::size_t k = 0; k < Work.QxMain1.size(); ++k) Work.QxMain1[k] += RateAt(Work.QxMain2, k);
            }
        }
        return;
    }

    const std::size_t n2 = b.N2 > 0 ? static_cast<std::size_t>(b.N2) : 0;
    if (Request == "CRRLOAD") {
        // GetDecrementRates writes within the length it finds, so the vectors need their N2
        // entries beforehand. Years without a rate stay 0.
        d.QxLoad.assign(n2, 0.0);
        d.QxInActive.assign(n2, 0.0);
        d.QsMDIS.assign(n2, 0.0);
        if (IsReinstatementType(b.BnfType)) {
            // A reinstatement rider takes over the main benefit's loadings. They are stored on the
            // element, so they remain after this step.
            b.PercentageLoadings = Benefits[1].PercentageLoadings;
            b.FixedLoadings = Benefits[1].FixedLoadings;
        }
        if (b.TableCode == "WDEF" || b.TableCode == "TDCH") {
            // priced from the funeral table, not from rates
        } else if (IsOneOf(b.TableCode, kUnloadedIncomeCodes)) {
            // MDIS is switched off and scratch stands in for its vector, so QsMDIS keeps its zeros
            // for these codes.
            GetDecrementRates(RequestFor(b, Benefits[1], Life1, CalcDate, Duration, 0, 0, NBRateIndicator, false),
                              Rates, d.QxInActive, d.QxLoad, scratch);
        } else {
            GetDecrementRates(RequestFor(b, Benefits[1], Life1, CalcDate, Duration, b.PercentageLoadings,
                                         b.FixedLoadings, NBRateIndicator, MDISMode),
                              Rates, d.QxInActive, d.QxLoad, d.QsMDIS);
        }
    }

    const DArray& main = Benefits[1].DecrementRates.QxInActive;
    const std::size_t len = d.QxLoad.size();
    const DArray& source = Source(b, Request, MDISMode);
    Work.QxBenefit.assign(len, 0.0);
    // Outside MDIS mode an element that is not level 1 leaves QxMain1 as an earlier step on the
    // same Work left it, so the main element's step has to run before its riders'.
    if (isMain) Work.QxMain1.assign(len, 0.0);
    else if (MDISMode && Work.QxMain1.size() < len) Work.QxMain1.resize(len, 0.0);
    // For another request name outside MDIS mode QxBenefit stays all zero, while a main element's
    // QxMain1 is still filled.
    const bool fills = MDISMode || Request == "CRRLOAD" || Request == "CRRINACTIVE";
    for (std::size_t k = 0; k < len; ++k) {
        if (fills) Work.QxBenefit[k] = RateAt(source, k);
        if (isMain)
            Work.QxMain1[k] = MDISMode ? RateAt(d.QsMDIS, k) : RateAt(d.QxInActive, k);
        else if (MDISMode)
            Work.QxMain1[k] = RateAt(main, k);
    }
    TraceValues(b.TableCode, " QxBenefit", Work.QxBenefit);
    TraceValues(b.TableCode, " QxMain1", Work.QxMain1);

    // Without a second life QxMain2 is left untouched. The inactive rates go to Temp, and the
    // loaded ones are kept in QyLoad so that CPI mode can shift them later.
    if (secondDeath && Life2) {
        d.QyLoad.assign(n2, 0.0);
        d.Temp.assign(n2, 0.0);
        TDecrementRequest rq = RequestFor(b, Benefits[1], *Life2, CalcDate, Duration, b.PercentageLoadings2,
                                          b.FixedLoadings2, false, false);
        rq.OccupationClass = Life2->OccupationClass;
        GetDecrementRates(rq, Rates, d.Temp, d.QyLoad, scratch);
        Work.QxMain2 = d.QyLoad;
        TraceValues(b.TableCode, " QxMain2", Work.QxMain2);
    }
    if (education) {
        d.QyLoad.assign(n2, 0.0);
        d.Temp.assign(n2, 0.0);
        const std::string extra = b.TableCode == "TDDP" ? "BALY" : "DALC";
        // RequestFor copies BnfLevel, and level 3 is what brings the accelerator factor into the
        // extra decrement.
        b.BnfLevel = 3;
        TDecrementRequest rq = RequestFor(b, Benefits[1], Life1, CalcDate, Duration, b.PercentageLoadings,
                                          b.FixedLoadings, false, false);
        b.BnfLevel = 1;
        // DT is in the disability, AIDS-loading and DAF lists, so the extra decrement gets both
        // disability loadings and the pricing factor, whatever the element's own type is.
        rq.BnfType = "DT";
        rq.MainBnfType = "HL";
        rq.TableCode = extra;
        rq.MainTableCode = "WDLS";
        rq.MainFundingOption = "STLV";
        // RequestFor chose the class by the element's own table code; the request now carries
        // another code, so the choice is made again.
        rq.OccupationClass = TPMDefinitionDSNImpl::IsImpairmentBenefits(extra) ? Life1.ImpairmentOccupationClass
                                                                               : Life1.OccupationClass;
        GetDecrementRates(rq, Rates, d.Temp, d.QyLoad, scratch);
        Work.QxMain2 = d.QyLoad;
        // The extra decrement is added to both vectors: 0.002 with an extra 0.0005 becomes 0.0025.
        for (std::size_t k = 0; k < Work.QxBenefit.size(); ++k) {
            Work.QxBenefit[k] += RateAt(Work.QxMain2, k);
            if (k < Work.QxMain1.size()) Work.QxMain1[k] += RateAt(Work.QxMain2, k);
        }
    }
}

}  // namespace vx::engine
