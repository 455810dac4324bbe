/*
 * Prices a benefit array in one forward pass: for each element CalcCRR settles growth, interest,
 * ages and terms, has DecrementStep fill the decrement vectors, then picks one pricing branch by
 * code or type. Most branches leave two present values, BigA for the claims and SmallA for the
 * premiums, and a closing step divides them into the rate the request asks for. Element 1 has to
 * come first, because later elements read its terms. Several working values are declared outside
 * the loop, so an element that does not set them works with those of the element before.
 */
#include "engine/crr.h"
#include "engine/enginetrace.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "engine/decrements.h"
#include "engine/enginecodes.h"
#include "engine/presentvalues.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/exceptions.h"
#include "foundation/codelists.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {
namespace {


// Matched on the table code, and only after second-death, waiver and TFIB elements have been taken
// out, so a code that also fits one of those never reaches the income branch.
constexpr std::array<std::string_view, 19> kIncomeCodes{
    "DMIO", "PDIO", "GAII", "OHSO", "TIRP", "GMIT", "BUPP", "BUPS", "FUPR", "FUPC",
    "IBIP", "IBTP", "IBBP", "IBBS", "GSDI", "GSDT", "GMII", "GSBP", "GSBS"};
// Matched on the term type, not the table code; it only selects the factor of 100 in the closing
// step and has no say in which pricing branch runs.
constexpr std::array<std::string_view, 5> kIncomeTypes{"PH", "LI", "IL", "IE", "GP"};
// Waivers whose claim side is discounted net of a fixed growth of 0.07 instead of the element's
// own growth.
constexpr std::array<std::string_view, 3> kWaiverIncomeCodes{"WDLI", "WBOI", "WFOI"};
// Only these future cover codes ask for an occupation factor; the others use 0, which leaves the
// product unchanged.
constexpr std::array<std::string_view, 3> kFutureCoverOccupationCodes{"FMDC", "FMAT", "FSAB"};
// Growth codes for which a life-stage fund's growth is read again at the projected age once
// CPICount is above 0.
constexpr std::array<std::string_view, 3> kGrowthCodesForLifeStages{"DFIX", "DVPI", "DRDE"};

// Discount and growth rates are rounded to 4 decimals before they are used, present values to 9.
// Changing either moves every rate worked from them.
double Round4(double x) { return RoundToDecimals(x, 4); }
double Round9(double x) { return RoundToDecimals(x, 9); }

// Changes a to z only, so the result does not depend on the locale.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}
// The life-stage funds are a subset of these: STCG is structured but has no life-stage growth rows
// looked up for it.
bool IsStructuredFund(std::string_view fundingOption) {  // growth set by the fund, not by the benefit
    const std::string u = Upper(fundingOption);
    return u == "STCG" || u == "STLS" || u == "AGLS";
}
bool IsLifeStageFund(std::string_view fundingOption) {
    const std::string u = Upper(fundingOption);
    return u == "STLS" || u == "AGLS";
}

// Ids of 0 or below never name a life.
const TLifeAssured* FindLife(const TLifeAssuredArray& lives, std::int32_t id) {
    if (id <= 0) return nullptr;
    // Starts at 1 because slot 0 holds no life. The first match wins, and the pointer refers into
    // the caller's array.
    for (std::size_t k = 1; k < lives.size(); ++k)
        if (lives[k].ID == id) return &lives[k];
    return nullptr;
}

// Brings the years left to the next step into 1 to s by adding whole steps. With a step term of 5
// and a duration of 12, x is -7, then -2, then 3. At a duration of 10 it goes from -5 through 0 to
// 5, so a step date starts a full new step. The check on s comes first because a step of 0 or less
// would never lift x above 0.
std::int32_t Wrap(std::int32_t x, std::int32_t s, const TBenefit& b) {
    if (s < 1)
        throw EArgumentOutOfRangeException("CalcCRR: the step term of " + b.TableCode +
                                           " must be at least one year on a single-premium option, not " +
                                           std::to_string(s));
    while (x <= 0) x += s;
    return x;
}

// T / D with the limit form for a zero premium value: no rate, and the log says so.
double Ratio(double T, double D, const TBenefit& b) {
    if (D == 0.0) {
        LogMessage("CalcCRR: " + b.TableCode + " has a premium value of 0 (N=" + std::to_string(b.N) +
                   "); its commuted risk rate is 0");
        return 0;
    }
    return T / D;
}

}  // namespace

void CalcCRR(const TCRRRequest& Rq, TBenefitArray& Benefits, const TLifeAssuredArray& Lives, TRateSource& Rates) {
    // Element 0 is a placeholder, so an array of fewer than two elements has nothing to price.
    if (Benefits.size() < 2) return;
    const std::size_t high = Benefits.size() - 1;
    // One work area serves the whole pass; DecrementStep receives it for each element it handles
    // and the pricing branches read its vectors straight afterwards.
    TCRRWork work;
    work.QxBenefit.assign(high + 1, 0.0);
    work.QxMain1.assign(high + 1, 0.0);
    work.QxMain2.assign(high + 1, 0.0);
    const DArray zero(high + 1, 0.0);
    // A count of -1 also switches CPI mode on, but then reading starts from year 0 and the
    // request's CPIStart is ignored.
    const bool cpiMode = Rq.CPICount > 0 || Rq.CPICount == -1;
    const std::int32_t cpiStart = Rq.CPICount == -1 ? 0 : Rq.CPIStart;
    // The factor is looked up for yearly premiums only; any other frequency multiplies by 1.
    const double yaf = Rq.Freq == 1 ? Rates.YearlyAdjustFactor() : 1.0;
    // A request that is neither of these two strings leaves both flags false, and outside MDIS
    // mode the closing step then has no rate to write.
    const bool inactive = Rq.Request == "CRRINACTIVE";
    const bool load = Rq.Request == "CRRLOAD";
    // These keep their values from one element to the next. Future cover and return-of-premium
    // elements do not set duration or i, and an element whose life id is not found keeps the life
    // and age last found.
    std::int32_t duration = 0;
    double maf = 0;
    double i = 0;
    std::int32_t age1 = 0, age2 = 0, lifeANB = 0;
    const TLifeAssured* life1 = nullptr;
    const TLifeAssured* life2 = nullptr;
    // A view of the array, not a copy, so the rate lookups see the fields already updated in this
    // pass. Benefits must not be resized while the loop runs.
    const std::span<const TBenefit> all(Benefits.data(), Benefits.size());

    for (std::size_t e = 1; e <= high; ++e) {
        TBenefit& b = Benefits[e];
        const TBenefit& main = Benefits[1];
        // Group benefits get a neutral rate of 1 and leave before any lookup, so they do not
        // disturb the values carried between elements.
        if (IsSUGroupBenefitType(b.TableCode) || IsUAGroupBenefitType(b.TableCode)) {
            b.CRRLoad = 1;
            b.CRRInactive = 1;
            b.N = b.CoverTerm;
            b.N2 = b.CoverTerm;
            continue;
        }
        const bool futureCover = IsFutureCoverCode(b.BnfType);
        const bool rop = IsReturnOfPremiumType(b.BnfType);
        const bool waiver = IsWaiverType(b.BnfType);
        const bool secondDeath = IsSecondDeathCode(b.TableCode);

        // The life the growth and interest bands are read for: the last that is either life.
        for (std::size_t k = 1; k < Lives.size(); ++k)
            if ((b.IDLife2 > 0 && Lives[k].ID == b.IDLife2) || (b.IDLife1 > 0 && Lives[k].ID == b.IDLife1))
                lifeANB = Lives[k].ANB;

        // g is a fraction, while the source gives percentages: a compulsory growth of 5 becomes
        // 0.05 and is stored in CompGrowthPerc. With CPIIndicator set the stored value is used as
        // it stands. A life-stage fund takes its growth by age, a waiver using the main benefit's
        // codes for it, and a missing row means no growth. All other cases use CompGrowthPerc.
        double g = 0;
        if (b.GrowthRate > 0 && !IsStructuredFund(b.FundingOption)) {
            if (Rq.CPIIndicator) {
                g = b.CompGrowthPerc;
            } else {
                const double c = Rates.CompulsoryGrowth(b.FundingOption);
                VX_ENGINE_TRACE(b.TableCode + " Compulsory growth=" + std::to_string(c));
                g = c / 100;
                b.CompGrowthPerc = g;
            }
        } else if (IsLifeStageFund(b.FundingOption)) {
            const TBenefit& src = waiver ? main : b;
            const std::int32_t seq = Rates.LifeStageSequence(src.PackageCode, src.TableCode, src.FundingOption);
            double pricing = 0;
            if (Rates.LifeStagePricingGrowth(src.PackageCode, src.GuaranteedOption, src.TableCode, lifeANB, seq,
                                             pricing)) {
                g = pricing / 100;
                VX_ENGINE_TRACE(Format("CompulsoryGrowth=%.2f", {g}));
            } else {
                g = 0;
            }
        } else {
            g = b.CompGrowthPerc;
        }

        if (!futureCover && !rop) {
            // Comes after the growth step, which may just have written this element's
            // CompGrowthPerc in the array passed here.
            i = Rates.InterestRate(all, static_cast<std::int32_t>(e), 1, lifeANB, Rq.CPICount);
            b.InterestRate = i;
            VX_ENGINE_TRACE(b.TableCode + " General pricing rate:" + std::to_string(i));
            duration = TDateManipulations::DiffInYears(b.InceptionDate, Rq.CalcDate);
        }

        // ANB is moved on by the years since inception, so the age is the one at the calculation
        // date. This needs duration to be settled first.
        if (const TLifeAssured* l = FindLife(Lives, b.IDLife1)) {
            life1 = l;
            age1 = l->ANB + duration;
        }
        if (secondDeath)
            if (const TLifeAssured* l = FindLife(Lives, b.IDLife2)) {
                life2 = l;
                age2 = l->ANB + duration;
            }

        // Terms: N and N2 are decided apart.
        const bool single = IsSinglePremiumOption(b.FundingOption);
        const bool wholeLife = IsWholeLifeTermType(b.BnfType);
        std::int32_t n = 0, n2 = 0;
        // Both terms use the step cycle here. With a step term of 5, a duration of 7 and a cover
        // term of 60, w is 3, so n is 3 and n2 is min(3, 53) + 25 = 28.
        if (single && wholeLife && Rq.CPIIndicator) {
            const std::int32_t w = Wrap(b.SteppedTerm - duration, b.SteppedTerm, b);
            n = w;
            n2 = std::min(w, b.CoverTerm - duration) + 25;
        } else if (single && wholeLife) {
            n = b.SteppedTerm;
            n2 = std::min(b.SteppedTerm, b.CoverTerm) + 25;
        } else if (single && futureCover) {
            n = b.CoverTerm;
            n2 = b.N2 + 25;
        } else if (single) {
            // The term ends at the next step or at the end of cover, whichever is sooner: step
            // term 5, duration 7 and cover term 9 give min(3, 2) = 2.
            n = std::min(Wrap(b.SteppedTerm - duration, b.SteppedTerm, b), b.CoverTerm - duration);
            n2 = std::min(main.SteppedTerm - duration, b.CoverTerm - 25) + 25;
        } else {
            // Second-death terms run to age 100 of the younger life, held between 20 and 75 years:
            // ages 40 and 50 give 60. Whole-life terms run to age 80 but at least 20 years, so age
            // 45 gives 35 and age 70 gives 20. A waiver never outlasts the main benefit's N, which
            // is why element 1 must be done before it.
            if (secondDeath && b.BnfType != "TR")
                n = std::min(std::max(100 - std::min(age1, age2), 20), 75);
            else if (wholeLife)
                n = std::max(std::min(80 - age1, 80), 20);
            else if (waiver)
                n = std::min(main.N, b.CoverTerm - duration);
            else
                n = b.CoverTerm - duration;
            // For the age-based cases this is the same kind of limit taken 25 years later, with
            // the 25 years added back. Second-death ages 40 and 50 give 100 - 65 = 35, plus 25 =
            // 60; whole life at age 30 gives 25 + 25 = 50, and at age 45 the floor of 20 makes it
            // 45.
            if (secondDeath)
                n2 = std::min(std::max(100 - std::min(age1 + 25, age2 + 25), 20), 75) + 25;
            else if (wholeLife)
                n2 = std::max(std::min(55 - age1, 80), 20) + 25;
            else if (waiver)
                n2 = std::min(main.N2, b.CoverTerm - 25) + 25;
            else
                n2 = b.CoverTerm;
        }
        // Stored before DecrementStep is called, which is handed the array but no term of its own.
        // Later waiver elements also read these two from element 1.
        b.N = n;
        b.N2 = n2;

        // Skipped until a life has been found, since the step takes the first life by reference.
        // The second life is passed for second-death codes only.
        if (!futureCover && !rop && life1)
            DecrementStep(Benefits, e, *life1, secondDeath ? life2 : nullptr, Rq.Request, Rq.CalcDate, duration,
                          Rq.NBRateIndicator, Rq.MDISMode, cpiMode, cpiStart, Rates, work);

        // A fixed rate that needs no present values. The continue also passes by the scaling and
        // rounding at the end of the loop.
        if (b.BnfType == "WR") {
            b.CRRLoad = 0.0097;
            VX_ENGINE_TRACE(b.TableCode + " SmallA=" + std::to_string(b.SmallA) + " BigA=" + std::to_string(b.BigA) +
                         " CRR=" + std::to_string(b.CRRLoad));
            continue;
        }

        // The rate net of growth, so that premiums growing at g can be valued as level ones: i =
        // 0.09 and g = 0.05 give 0.04 / 1.05, rounded to 0.0381.
        const double dr = Round4((i - g) / (1 + g));
        VX_ENGINE_TRACE("Discount rate for premiums: " + Format("%.8f", {dr}));
        // The premium discount rate for the income and lump-sum branches; other funds get dr
        // unchanged. A structured fund counts v1 per cent of the growth above v2, capped at the
        // growth itself. With growth 10 per cent, v1 = 50 and v2 = 4, m is 0.07, and i = 0.09
        // gives 0.02 / 1.07 = 0.0187.
        auto drs = [&]() {
            if (!IsStructuredFund(b.FundingOption)) return dr;
            const double v1 = Rates.V1();
            const double v2 = Rates.V2();
            double gg = g;
            // The sequence comes from the main benefit but the growth row from this element, at
            // the age CPICount years on. If no row applies, gg stays at g.
            if (IsOneOf(b.GrowthCode, kGrowthCodesForLifeStages) && Rq.CPICount > 0 &&
                IsLifeStageFund(b.FundingOption)) {
                const std::int32_t seq = Rates.LifeStageSequence(main.PackageCode, main.TableCode, main.FundingOption);
                double pricing = 0;
                if (Rates.LifeStagePricingGrowth(b.PackageCode, b.GuaranteedOption, b.TableCode,
                                                 lifeANB + Rq.CPICount, seq, pricing))
                    gg = pricing / 100;
            }
            const double m = std::min(Round4(((gg * 100 - v2) * v1 / 100 + v2) / 100), gg);
            return Round4((i - m) / (1 + m));
        };

        // Branches that finish their own rate clear this, so the closing step neither scales nor
        // rounds it again.
        bool scaled = true;  // the commuted-risk-rate step runs
        const bool incomeCode = IsOneOf(b.TableCode, kIncomeCodes);
        if (secondDeath) {
            maf = 11.5;
            b.BigA = Round9(CalcBigA(4, n, 0, i, 0, zero, work.QxBenefit, work.QxMain2, 0, b.BnfType));
            b.SmallA = Round9(CalcSmallA(1, dr, n, work.QxBenefit, work.QxMain2, 0, b.BnfType));
        } else if (waiver) {
            maf = 11.5;
            // How long the waived premiums would run. A whole-life main benefit is taken to age
            // 90, at least 20 years: age 40 gives 50 and age 75 gives 20. For second death the
            // younger life counts and 75 years is the upper limit. A life that is not found is
            // replaced by the first in the list. A term cover uses its remaining years, and other
            // types keep the main benefit's N.
            std::int32_t waiverTerm = main.N;
            if (IsWholeLifeTermType(main.BnfType)) {
                const TLifeAssured* a = FindLife(Lives, main.IDLife1);
                if (!a && Lives.size() > 1) a = &Lives[1];
                const std::int32_t A = a ? a->ANB + duration : duration;
                if (IsSecondDeathCode(main.TableCode)) {
                    const TLifeAssured* bl = FindLife(Lives, main.IDLife2);
                    if (!bl && Lives.size() > 1) bl = &Lives[1];
                    const std::int32_t B = bl ? bl->ANB + duration : duration;
                    waiverTerm = std::min(std::max(90 - std::min(A, B), 20), 75);
                } else {
                    waiverTerm = std::max(90 - A, 20);
                }
            } else if (IsTermCoverType(main.BnfType)) {
                waiverTerm = main.CoverTerm - duration;
            }
            // With i = 0.09 the listed codes get 0.02 / 1.07, rounded to 0.0187, as the claim-side
            // rate; premiums are still discounted at dr.
            const double r2 = IsOneOf(b.TableCode, kWaiverIncomeCodes) ? Round4((i - 0.07) / 1.07) : dr;
            b.BigA = Round9(CalcBigA(1, n, waiverTerm, dr, r2, zero, work.QxBenefit, zero, 0, b.BnfType));
            b.SmallA = Round9(CalcSmallA(3, dr, n, work.QxBenefit, zero, 0, b.BnfType));
        } else if (b.TableCode == "TFIB") {
            maf = 11.5;
            double eLow = 0, eHigh = 0, e1 = 0, l = 0;
            Rates.ELowEHighE1L(b.PostClaimGrowth, eLow, eHigh, e1, l);
            // A straight line in the post-claim growth, which is a percentage while eLow is a
            // fraction. With growth 5, eLow 0.03, e1 0.02 and l 0.5, m is 0.02 + 0.5 * 0.02 =
            // 0.03, and i = 0.09 then gives r3 = 0.0583.
            const double m = Round4(e1 + l * (b.PostClaimGrowth / 100 - eLow));
            const double r3 = Round4((i - m) / (1 + m));
            b.BigA = Round9(CalcBigA(2, n, 0, i, r3, zero, work.QxBenefit, zero, 0, b.BnfType));
            b.SmallA = Round9(CalcSmallA(2, i, n, work.QxBenefit, zero, 0, b.BnfType));
        } else if (incomeCode) {
            maf = 11.5;
            // A term of 0 or below becomes an empty vector; cast directly, a negative one would
            // turn into a huge size.
            const std::size_t len = b.N2 > 0 ? static_cast<std::size_t>(b.N2) : 0;
            DArray sickInactive(len, 0.0), sickLoaded(len, 0.0);
            b.DecrementRates.QsMDIS.assign(len, 0.0);
            // Without a life the vectors stay at zero, so the claim side is valued on zero rates.
            if (life1) {
                TDecrementRequest s;
                s.CalcDate = Rq.CalcDate;
                // The age is passed as it stands on the life, not age1, because the years elapsed
                // go separately in Duration.
                s.ANB = life1->ANB;
                s.Gender = life1->Gender;
                s.SmokerStatus = life1->SmokerStatus;
                s.MaritalStatus = life1->MaritalStatus;
                s.IncomeIndex = life1->IncomeIndex;
                s.Term = b.N2;
                s.Duration = duration;
                s.PercentageLoading = b.PercentageLoadings;
                s.FixedLoading = b.FixedLoadings;
                s.OccupationClass = TPMDefinitionDSNImpl::IsImpairmentBenefits(b.TableCode)
                                        ? life1->ImpairmentOccupationClass
                                        : life1->OccupationClass;
                s.BnfType = b.BnfType;
                s.MainBnfType = main.BnfType;
                s.TableCode = b.TableCode;
                s.MainTableCode = main.TableCode;
                s.MainGrowthCode = main.GrowthCode;
                s.BenefitLevel = b.BnfLevel;
                s.FundingOption = b.FundingOption;
                s.MainFundingOption = main.FundingOption;
                s.PackageCode = b.PackageCode;
                s.PHIWaitingPeriod = b.PHIWaitingPeriod;
                s.PaymentTerm = b.PaymentTerm;
                s.PHIEscalationRate = b.PHIEscalationRate;
                s.NewBusinessRates = Rq.NBRateIndicator;
                s.RateKind = 0;
                s.Mode = 'S';
                s.WithMDIS = Rq.MDISMode;
                GetDecrementRates(s, Rates, sickInactive, sickLoaded, b.DecrementRates.QsMDIS);
            }
            // MDIS mode takes precedence over the request, in the same order as the choice of
            // target in the closing step.
            const DArray& qa = Rq.MDISMode ? b.DecrementRates.QsMDIS : inactive ? sickInactive : sickLoaded;
            const double rate = drs();
            VX_ENGINE_TRACE("Discount rate for premiums (unrounded): " + Format("%.8f", {rate}));
            VX_ENGINE_TRACE("Discount rate for premiums: " + Format("%.8f", {rate}));
            b.BigA = Round9(CalcBigA(0, n, 0, i, 0, qa, work.QxBenefit, zero, 0, b.BnfType));
            const double annuity = Round9(CalcSmallA(2, rate, n, work.QxBenefit, zero, 0, b.BnfType));
            // Except for the two FUP codes, the premium value is reduced by the claim value spread
            // at 11.5 a year: BigA 0.23 and an annuity of 12 leave 11.98. BigA must therefore be
            // worked out first.
            b.SmallA = (b.TableCode == "FUPR" || b.TableCode == "FUPC") ? annuity : Round9(annuity - b.BigA / 11.5);
        } else if (futureCover) {
            scaled = false;
            // Stands in when no life has been found, so the factor lookups still receive default
            // field values.
            const TLifeAssured empty;
            const TLifeAssured& l = life1 ? *life1 : empty;
            const DArray f = Rates.FCODiscountRates(l.IncomeIndex, age1, n, b.PackageCode, b.TableCode);
            const double p = Rates.FutureCoverPercentage(age1, n, b.PackageCode, b.TableCode);
            const double s = Rates.SmokerAdjustmentFactor(age1, b.PackageCode, l.SmokerStatus, b.TableCode);
            const double gA = Rates.GenderAdjustmentFactor(age1, b.PackageCode, l.Gender, b.TableCode);
            const double o = IsOneOf(b.TableCode, kFutureCoverOccupationCodes)
                                 ? Rates.OccupationalAdjustmentFactor(l.OccupationClass, b.TableCode, b.PackageCode)
                                 : 0.0;
            // The adjustments are additions to 1, so 0 is neutral: p = 2, s = 0.5, gA = -0.1 and o
            // = 0 with yaf 1 give 2.7, and a first discount of 0.1 brings that to 2.43. The yearly
            // factor is already included and the result is rounded here, because the closing step
            // is skipped.
            double rate = p * (1 + s) * (1 + gA) * (1 + o) * yaf;
            if (!f.empty()) rate *= 1 - f[0];
            rate = R5(rate);
            if (load) b.CRRLoad = rate;
            else if (inactive) b.CRRInactive = rate;
        } else if (rop) {
            scaled = false;
            b.CRRLoad = 0;
            b.CRRInactive = 0;
        } else if (IsFuneralType(b.BnfType) && b.TableCode != "WDFB") {
            b.CRRLoad = Rates.TableValue(all, life1 ? life1->Gender : std::string(), static_cast<std::int32_t>(e),
                                         lifeANB) /
                        11.5;
        } else if (IsFuneralType(b.BnfType)) {
            maf = 11.5;
            b.BigA = Round9(CalcBigA(5, n, 0, i, 0, zero, work.QxBenefit, zero, 0, b.BnfType));
            b.SmallA = Round9(CalcSmallA(2, dr, n, work.QxBenefit, zero, 0, b.BnfType));
        } else if (b.BnfType == "EP") {
            double best = 0;
            // Takes the dearest single year, not an average. With a pricing term of 10, a sum
            // assured of 1000 and rates of 0.01 then 0.012, the years give about 8.70 and 9.39, so
            // 9.39 is kept. A term of 0 or less gives 0.
            for (std::int32_t k = 0; k < n; ++k)
                best = std::max(best, R5((b.PricingTerm - k) * b.SumAssured * RateAt(work.QxBenefit, k) / 11.5));
            b.CRRLoad = best;
        } else if (IsLumpSumRiskType(b.BnfType)) {
            maf = 11.5;
            const double rate = drs();
            VX_ENGINE_TRACE("Discount rate for premiums: " + Format("%.8f", {rate}));
            // These elements are valued on their own decrements alone; the rest also bring in the
            // main benefit's QxMain1, for claims and premiums alike, so both sides must use the
            // same pair of vectors.
            if (b.BnfLevel == 1 || b.BnfLevel == 2 || TPMDefinitionDSNImpl::IsSCEEException(b.BnfType)) {
                b.BigA = Round9(CalcBigA(5, n, 0, i, 0, zero, work.QxBenefit, zero, 0, b.BnfType));
                b.SmallA = Round9(CalcSmallA(2, rate, n, work.QxBenefit, zero, 0, b.BnfType));
            } else {
                b.BigA = Round9(CalcBigA(3, n, 0, i, 0, zero, work.QxBenefit, work.QxMain1, 0, b.BnfType));
                b.SmallA = Round9(CalcSmallA(0, rate, n, work.QxBenefit, work.QxMain1, 0, b.BnfType));
            }
        } else {
            LogMessage("CalcCRR: " + b.TableCode + " of term type " + b.BnfType +
                       " has no pricing formula; its present values are left as they were");
        }

        if (scaled) {
            // MDIS mode wins over the request string. A null target means no rate is written,
            // though the rounding below still runs.
            double* target = Rq.MDISMode ? &b.CRRMDIS : load ? &b.CRRLoad : inactive ? &b.CRRInactive : nullptr;
            if (waiver) {
                // A waiver's rate is the bare quotient, with no cover unit, 11.5 or yearly factor.
                if (target) *target = Ratio(b.BigA, b.SmallA, b);
            } else if (IsFuneralType(b.BnfType) && b.TableCode != "WDFB") {
                if (inactive && !Rq.MDISMode) b.CRRInactive = b.CRRLoad;
                else if (target) *target *= yaf;
            } else if (b.BnfType == "EP") {
                if (inactive && !Rq.MDISMode) b.CRRInactive = b.CRRLoad * yaf;
                else if (target) *target *= yaf;
            } else if (target) {
                // The unit of cover the rate is quoted for. A lump sum with BigA 0.03 and SmallA
                // 12 gives 300 / (11.5 * 12), about 2.174, before the yearly factor.
                double s = 10000;
                if (b.TableCode == "TFIB" || IsOneOf(b.BnfType, kIncomeTypes)) s = 100;
                else if (b.BnfType == "FW") s = 1000;
                *target = Ratio(b.BigA * s, maf * b.SmallA, b) * yaf;
            }
            VX_ENGINE_TRACE(b.TableCode + " Unrounded CRR=" + std::to_string(b.CRRLoad));
            // All three are rounded whichever was the target, so a rate kept from an earlier call
            // passes through the rounding again.
            b.CRRInactive = R5(b.CRRInactive);
            b.CRRLoad = R5(b.CRRLoad);
            b.CRRMDIS = R5(b.CRRMDIS);
        }
        VX_ENGINE_TRACE(b.TableCode + " SmallA=" + std::to_string(b.SmallA) + " BigA=" + std::to_string(b.BigA) +
                     " CRR=" + std::to_string(b.CRRLoad));
    }
}

}  // namespace vx::engine
