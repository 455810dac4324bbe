/*
 * Prices a benefit array in place, where element 1 is the main benefit and waivers are priced last
 * because they are a rate on the other premiums. CalcPremiums runs the risk-rate step, then
 * ForwardOrLoading or Reverse, which both drive one TPricing object. Prepare has to come first for
 * an element, since the fee and commission steps read what it leaves behind. The main benefit has
 * to come before the riders, which read its term, rate and factors. Reverse first turns the target
 * into sums assured and then prices them from the stored factors.
 */
#include "engine/premiums.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/commission.h"
#include "engine/enginecodes.h"
#include "engine/fees.h"
#include "engine/loadings.h"
#include "foundation/codelists.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "foundation/rounding.h"
#include "platform/exceptions.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {

namespace {


// Goes by the table code while IsWaiver goes by the benefit type, so one element could satisfy
// both. The loops that price waivers therefore test both, and an investment element is not priced
// as a waiver.
bool IsInvestment(const TBenefit& e) { return IsSUGroupBenefitType(e.TableCode) || IsUAGroupBenefitType(e.TableCode); }
bool IsWaiver(const TBenefit& e) { return IsWaiverType(e.BnfType); }

// What the preparation of an element works out for the later steps of the same call.
struct TPrepared {
    // Added to the ages at entry and taken off the cover term: a term of 20 with a duration of 3
    // leaves 17.
    std::int32_t Duration = 0;
    std::int32_t YoungerAge = 0;
    double Voluntary = 0;
    // Price uses these loadings directly. PriceFromStored and PriceWaiver use the copy that
    // Prepare stores in the element.
    TLoadings Q;
};

// Keeps references to the caller's arrays, so results land in them directly and the object must
// not outlive them. The prepared values are sized once from the benefit array, which must not
// change length afterwards.
class TPricing {
public:
    TPricing(const TPremiumRequest& rq, TBenefitArray& b, const TLifeAssuredArray& lives, TPremiumRates& rates)
        : rq_(rq), b_(b), lives_(lives), rates_(rates), prepared_(b.size()) {}

    // Kept once for the whole array, unlike the voluntary part, which is kept per element. Prepare
    // hands it to CalcGrowthSplit and CommissionFactors reads the value it holds at that moment.
    double Compulsory = 0;
    // Set by CalcPremiums before any pricing, and 0 when no level-1 element has a matching life.
    // Only the commission term of investment elements uses it.
    std::int32_t MainLifeAge = 0;

    // Needs at least two elements, which CalcPremiums checks before it builds this object.
    TBenefit& Main() { return b_[1]; }
    bool MainIsInvestment() { return IsInvestment(Main()); }

    // An unknown life or an empty array gives a blank record, so callers can read fields without a
    // test for a missing life.
    const TLifeAssured& Life(std::int32_t id) const {
        static const TLifeAssured empty;
        if (lives_.empty()) return empty;
        return lives_[static_cast<std::size_t>(GetLifeIndex(id, lives_))];  // 0: the empty element
    }

    // Works out term, ages, loadings and rate of one element. For element 1, e and main are the
    // same record; for a rider, main must already have been prepared and have its fee and
    // commission factors.
    void Prepare(std::size_t i) {
        TBenefit& e = b_[i];
        TBenefit& main = Main();
        std::int32_t age1 = 0, age2 = 0;
        // Starts at 1 because element 0 is the blank one. An unmatched life leaves its age at 0.
        for (std::size_t k = 1; k < lives_.size(); ++k) {
            if (lives_[k].ID == e.IDLife1) age1 = lives_[k].ANB;
            if (lives_[k].ID == e.IDLife2) age2 = lives_[k].ANB;
        }
        // Without this a single life aged 40 would get a younger age of 0 from the minimum below.
        if (age2 == 0) age2 = age1;
        const TLifeAssured& life1 = Life(e.IDLife1);
        const TLifeAssured& life2 = Life(e.IDLife2);
        TOutstandingTermInput in;
        in.InceptionDate = e.InceptionDate;
        in.CalcDate = rq_.CalcDate;
        in.CoverTerm = e.CoverTerm;
        in.ANB1 = life1.ANB;
        in.ANB2 = life2.ANB;
        in.SteppedTerm = e.SteppedTerm;
        in.MainOutTerm = main.OutTerm;
        in.MainBnfType = main.BnfType;
        in.BnfType = e.BnfType;
        in.FundingOption = e.FundingOption;
        in.TableCode = e.TableCode;
        in.CPIIndicator = rq_.CPIIndicator;
        const TOutstandingTerm t = CalcOutstandingTerm(in);
        e.OutTerm = t.OutTerm;
        // A second-death benefit goes by the older life, others by the first. With a first life of
        // 55, a second of 60 and a duration of 3, that is 63 against 58.
        e.ANB = (IsSecondDeathCode(e.TableCode) ? std::max(life1.ANB, life2.ANB) : age1) + t.Duration;
        TPrepared& p = prepared_[i];
        p.Duration = t.Duration;
        CalcGrowthSplit(e.FundingOption, e.TableCode, e.BnfLevel, e.GrowthRate, e.PackageCode, Compulsory,
                        p.Voluntary, rates_);
        // Non-waiver commission goes by the younger life, while the loadings below go by the older
        // one.
        p.YoungerAge = std::min(age1, age2) + t.Duration;
        TExpenseLoadingInput li;
        li.OutTerm = e.OutTerm;
        li.Age = std::max(age1, age2) + t.Duration;
        li.BnfLevel = e.BnfLevel;
        li.IncomeIndex = std::max(life1.IncomeIndex, life2.IncomeIndex);
        li.VIP = rq_.VIP;
        li.TableCode = e.TableCode;
        li.PackageCode = e.PackageCode;
        li.FundingOption = e.FundingOption;
        li.SpecialQuote = rq_.SpecialQuote;
        li.CPIIndicator = rq_.CPIIndicator;
        li.IsLumoraGroupUser = rq_.UserDetails.IsLumoraGroupUser;
        li.ProfitOver = e.ProfitOver;
        li.UnderwritingOver = e.UnderwritingOver;
        li.Gender = life1.Gender;
        li.SmokerStatus = life1.SmokerStatus;
        // Riders take the index stored with the main benefit's loadings, another reason to prepare
        // element 1 first.
        li.MainHighIncomeIndex = main.ExpenseLoadings.PM.HighIncomeIndex;
        p.Q = CalcExpenseLoadings(li, e.ExpenseLoadings, rates_);
        double qle = 0;
        // This rate is built from the main benefit's rate, variable fee and commission factor, not
        // from the element's own CRRLoad. All three must be in place by now.
        if (IsReturnOfPremiumType(e.BnfType)) {
            TROPRateInput ri;
            ri.CurrentAge = t.CurrentAge;
            ri.MainTableCode = main.TableCode;
            ri.MainFundingOption = main.FundingOption;
            ri.MainPackageCode = main.PackageCode;
            ri.TableCode = e.TableCode;
            ri.MainTpfVar = main.TpfVar;
            ri.MainRate = main.Rate;
            ri.MainSffTOT = main.SffTOT;
            e.Rate = CalcROPRate(ri, p.Q, qle, rates_);
        } else {
            e.Rate = CalcLoadedRate(p.Q, e.CRRLoad, e.BnfType, qle);
        }
        // The copy in the element lets later steps price it again without another run of the
        // loading lookups.
        StoreLoadings(e, p.Q);
    }

    std::int32_t YoungerAge(std::size_t i) const { return prepared_[i].YoungerAge; }

    // The caller chooses the age: the younger life's for ordinary elements, e.ANB when a waiver is
    // priced. The factors are returned and also stored, so Reverse can ignore the result and read
    // the element later.
    TCommissionFactors CommissionFactors(std::size_t i, std::int32_t age) {
        TBenefit& e = b_[i];
        TBenefit& main = Main();
        const TPrepared& p = prepared_[i];
        TCommissionFactorInput in;
        in.BnfType = e.BnfType;
        in.TableCode = e.TableCode;
        in.MainTableCode = main.TableCode;
        in.MainFundingOption = main.FundingOption;
        in.Age = age;
        in.OutTerm = e.OutTerm;
        in.MainSteppedTerm = main.SteppedTerm;
        in.MainPercOfMaxCom = main.PercOfMaxCom;
        in.QLapseSF = p.Q.QLapseSF;
        in.PackageCode = e.PackageCode;
        in.RemainingTerm = e.CoverTerm - p.Duration;
        in.BnfLevel = e.BnfLevel;
        in.CompulsoryGrowth = Compulsory;
        in.VoluntaryGrowth = p.Voluntary;
        in.CPIIndicator = rq_.CPIIndicator;
        const TCommissionFactors f = CalcCommissionFactors(in, e, rates_);
        StoreCommissionFactors(e, f);
        return f;
    }

    // Returns the fee without storing it, so a caller can leave the element's present fee alone.
    double PolicyFee(const TBenefit& e) {
        return GetBenefitPolicyFee(e.BnfLevel, rq_.CPIIndicator, e.TableCode, e.FundingOption,
                                   e.UnderwrintingOption, e.PackageCode, rq_.Freq, rates_);
    }

    // Splits the premium fee into a fixed amount and a share of the risk premium. Reverse needs
    // them apart: the fixed part comes off the target, the share goes into the factor as TpfVar +
    // 1.
    void FeeFactors(std::size_t i) {
        TBenefit& e = b_[i];
        double fix = 0, var = 0;
        GetPremiumFeeFactors(prepared_[i].Duration, e.TableCode, e.FundingOption, e.PackageCode, rq_.CPIIndicator, e,
                             rq_.Freq, fix, var, rates_);
        e.TpfFix = fix;
        e.TpfVar = var;
    }

    // Reads RiskPrm and both fee factors, so those have to be set first. The codes passed are the
    // main benefit's, for riders as well.
    void PremiumFee(TBenefit& e) {
        TBenefit& main = Main();
        StorePremiumFee(e, CalcPremiumFee(e.TpfFix, e.TpfVar, e.RiskPrm, main.TableCode, main.FundingOption,
                                          main.PackageCode, rq_.CPIIndicator, e.ExpenseLoadings, rates_));
    }

    // The premium of an element that is not a waiver from its rate, fees and factors.
    void PriceFromStored(TBenefit& e) {
        // The order matters, since fee and components need the risk premium and the commission
        // premium needs the fee. Policy fee and factors stay as stored, so Reverse can call this
        // again after a sum assured changes.
        CalcRiskPremium(e.BnfType, e.TableCode, e.SumAssured, e.Rate, e.RiskPrm);
        PremiumFee(e);
        StoreComponents(e, CalcRiskPremiumComponents(e.RiskPrm, StoredLoadings(e)));
        StoreCommissionPremium(
            e, CalcCommissionPremium(e.SffTOT, e.RiskPrm, e.PrmFee, e.PolFee, e.SffDC, e.Sffaw, e.SffUFLapse));
    }

    // Pricing of a prepared element that is not a waiver, in its own turn.
    double Price(std::size_t i) {
        // Works out policy fee, fee factors and commission factors anew, where PriceFromStored
        // takes them from the element. Prepare(i) must have run.
        TBenefit& e = b_[i];
        CalcRiskPremium(e.BnfType, e.TableCode, e.SumAssured, e.Rate, e.RiskPrm);
        StoreComponents(e, CalcRiskPremiumComponents(e.RiskPrm, prepared_[i].Q));
        e.PolFee = PolicyFee(e);
        FeeFactors(i);
        PremiumFee(e);
        const TCommissionFactors f = CommissionFactors(i, prepared_[i].YoungerAge);
        StoreCommissionPremium(e, CalcCommissionPremium(f.SffTOT, e.RiskPrm, e.PrmFee, e.PolFee, f.SffDC, f.Sffaw,
                                                        f.SffUFLapse));
        e.Loading = 0;
        e.Sff = 0;
        return e.TotBnfPrm;
    }

    // A waiver on the premiums it waives; its total carries no fees.
    double PriceWaiver(std::size_t i, double base, bool newPolicyFee) {
        // The base has to be complete before the call. A base of 500 at a rate of 0.04 gives a
        // risk premium of 20.
        TBenefit& e = b_[i];
        const double risk = R2(base * e.Rate);
        StoreComponents(e, CalcRiskPremiumComponents(risk, StoredLoadings(e)));
        // In the loading pass the waiver keeps the policy fee it already has.
        if (newPolicyFee) e.PolFee = PolicyFee(e);
        const TCommissionFactors f = CommissionFactors(i, e.ANB);
        StoreCommissionPremium(e,
                               CalcCommissionPremium(f.SffTOT, risk, e.PrmFee, e.PolFee, f.SffDC, f.Sffaw, f.SffUFLapse));
        // Has to follow StoreCommissionPremium, so that the total without fees is the one that
        // remains.
        e.TotBnfPrm = R2(risk + e.ComPrm);
        return risk;
    }

    // Forward takes the element's premium as the total; reverse gives the element the whole
    // target. Forward assigns and does not add, which suits an investment main benefit because it
    // comes first.
    void Investment(std::size_t i, double& total, bool forward) {
        TBenefit& e = b_[i];
        if (forward)
            total = e.TotBnfPrm;
        else
            e.TotBnfPrm = total;
        e.CommissionTerm =
            CommissionDiscountTerm(e.CoverTerm, MainLifeAge, IsSUGroupBenefitType(e.TableCode) ? "SU" : "UA");
    }

private:
    const TPremiumRequest& rq_;
    TBenefitArray& b_;
    const TLifeAssuredArray& lives_;
    TPremiumRates& rates_;
    std::vector<TPrepared> prepared_;
};

// The first loop prices everything but the waivers, and the second prices the waivers on the
// finished total. The loading pass differs in its risk rates, in keeping the waivers' policy fees
// and in using the plain total as their base.
void ForwardOrLoading(TPricing& p, TBenefitArray& b, double& total, bool loading) {
    total = 0;
    double riderFactorSum = 0;
    const bool investmentMain = p.MainIsInvestment();
    for (std::size_t i = 1; i < b.size(); ++i) {
        TBenefit& e = b[i];
        if (IsInvestment(e)) {
            p.Investment(i, total, true);
            continue;
        }
        // Must come before Prepare, which builds the loaded rate from CRRLoad. The earlier CRRLoad
        // is overwritten.
        if (loading) e.CRRLoad = e.CRRInactive;
        p.Prepare(i);
        if (!loading && investmentMain) {
            const TCommissionFactors f = p.CommissionFactors(i, p.YoungerAge(i));
            // The rate is divided by 1 - SffTOT below, so a factor of 1 would divide by zero and a
            // larger one would turn the result negative.
            if (f.SffTOT >= 1)
                throw EArgumentOutOfRangeException("CalcPremiums: the commission factor of " + e.TableCode +
                                                   " leaves nothing of the premium");
            riderFactorSum += RoundToDecimals(e.Rate / (1 - f.SffTOT), 9);
        }
        if (!IsWaiver(e)) total += p.Price(i);
    }
    // Here the premium already has to pay for the riders, so the base is what remains once their
    // factors are taken out. A rate of 0.04 with SffTOT 0.2 gives a factor of 0.05, and a total of
    // 1050 then gives a base of 1000.
    const double base = !loading && investmentMain ? R2(total / (riderFactorSum + 1)) : total;
    for (std::size_t i = 1; i < b.size(); ++i) {
        if (!IsWaiver(b[i]) || IsInvestment(b[i])) continue;
        p.PriceWaiver(i, base, !loading);
        // With an investment main benefit in the forward pass the waivers come out of the total,
        // so they are not added to it.
        if (loading || !investmentMain) total += b[i].TotBnfPrm;
    }
    // Riders and waivers are paid from the investment premium: 1000 with riders of 30 and 20
    // leaves 950 in the main element.
    if (investmentMain)
        for (std::size_t i = 2; i < b.size(); ++i) b[1].TotBnfPrm -= b[i].TotBnfPrm;
    total = R2(total);
}

// Works in four steps: factors for each element, limits for the amounts, the solve, and a final
// pricing. The factors do not depend on the sums assured, which lets the solve divide the target
// by them.
void Reverse(TPricing& p, const TPremiumRequest& rq, TBenefitArray& b, const TLifeAssuredArray& lives,
             TPremiumRates& rates, double& target) {
    const std::size_t high = b.size() - 1;
    for (std::size_t i = 1; i <= high; ++i) {
        TBenefit& e = b[i];
        if (IsInvestment(e)) {
            p.Investment(i, target, false);
            continue;
        }
        p.Prepare(i);
        e.PolFee = p.PolicyFee(e);
        p.FeeFactors(i);
        p.CommissionFactors(i, p.YoungerAge(i));
        e.Loading = 0;
        e.Sff = 0;
    }

    // The cost of the waivers per unit of other premium. One waiver with rate 0.04 and SffTOT 0.2
    // makes m 0.05, so each 100 of premium takes 105 from the target.
    double m = 0;
    for (std::size_t i = 1; i <= high; ++i) {
        TBenefit& e = b[i];
        if (IsWaiver(e)) {
            if (e.SffTOT >= 1)
                throw EArgumentOutOfRangeException("CalcPremiums: the commission factor of " + e.TableCode +
                                                   " leaves nothing of the premium");
            m = RoundToDecimals(m + e.Rate / (1 - e.SffTOT), 9);
        }
        e.OldSumAssured = 0;
    }
    // A CPI step solves all amounts afresh, so the old ones are kept for their proportions and
    // then cleared. An amount left in place would count as fixed. The caps are not applied in this
    // case.
    if (rq.CPIIndicator) {
        for (std::size_t i = 1; i <= high; ++i) {
            b[i].OldSumAssured = b[i].SumAssured;
            b[i].SumAssured = 0;
        }
    } else {
        for (std::size_t i = 1; i <= high; ++i) {
            TBenefit& e = b[i];
            if (IsWaiver(e)) continue;
            const TLifeAssured& life = p.Life(e.IDLife1);
            bool medical = false, professional = false;
            rates.OccupationProfessionalIndicator(life.Occupation, medical, professional);
            double maxProf = 0, maxMed = 0, maxStd = 0;
            rates.MaxSumAssured(e.TableCode, e.FundingOption, e.PackageCode, maxProf, maxMed, maxStd);
            // Medical is tested first, so a life with both flags gets the larger limit. With 100
            // professional and 150 medical, that life gets 150 and a merely professional one 100.
            double limit = maxStd;
            if (medical)
                limit = std::max(maxProf, maxMed);
            else if (professional)
                limit = maxProf;
            // These table codes are also held to three quarters of the first life's income: a
            // limit of 40000 with an income of 48000 becomes 36000.
            if (e.TableCode == "DMIO" || e.TableCode == "PDIO" || e.TableCode == "GAII" || e.TableCode == "GMII")
                limit = std::min(limit, 0.75 * life.Income);
            e.MaxSumAssured = std::max(0.0, limit - e.OldSumAssured);
            // The amount of this code covers the whole payment term, so a cap of 10000 over a term
            // of 5 becomes 50000.
            if (e.TableCode == "WDIB") e.MaxSumAssured = e.PaymentTerm * e.MaxSumAssured;
        }
    }
    const TBenefit& main = b[1];
    for (std::size_t i = 1; i <= high; ++i) {
        TBenefit& e = b[i];
        if (e.SffTOT >= 1)
            throw EArgumentOutOfRangeException("CalcPremiums: the commission factor of " + e.TableCode +
                                               " leaves nothing of the premium");
        // The full premium per unit of cover, with waivers, commission and variable fee included.
        // With m 0.05, rate 2, SffTOT 0.2 and TpfVar 0.1 it is 1.05 * 2.5 * 1.1 = 2.8875.
        e.Factor = RoundToDecimals((m + 1) * (e.Rate / (1 - e.SffTOT)) * (e.TpfVar + 1), 5);
        // Keeps the old proportions in a CPI step: 50000 beside a main amount of 200000 gives
        // 0.25. Where either old amount is 0 the ratio is 1, which also avoids a division by zero.
        e.SumAssuredRatio =
            e.OldSumAssured != 0 && main.OldSumAssured != 0 ? RoundToDecimals(e.OldSumAssured / main.OldSumAssured, 5)
                                                            : 1;
    }

    bool premiumUnchanged = rq.PremiumUnchangedIndicator;
    // An investment main benefit has already taken the target as its premium, so there is no
    // amount to solve.
    if (!p.MainIsInvestment()) {
        // Elements whose amount is entered, or capped on an earlier turn, are fixed.
        std::vector<bool> fixed(b.size(), false);
        for (std::size_t i = 1; i <= high; ++i) fixed[i] = !IsWaiver(b[i]) && b[i].SumAssured != 0;
        // The amount that one unit of the factor buys, used to turn the solved number of units
        // into a sum assured.
        const double unit = IsInCodeList(main.BnfType, {"PH", "FW"}) || main.TableCode == "TFIB" ? 100 : 10000;
        // Each turn that caps fixes at least one more element, so there are at most as
        // many turns as elements.
        for (std::size_t turn = 0; turn <= b.size(); ++turn) {
            // Both sums start again on each turn, because a capped element moves from the unknown
            // side to the fixed side.
            double fixedSum = 0, unitSum = 0;
            for (std::size_t i = 1; i <= high; ++i) {
                TBenefit& e = b[i];
                if (IsWaiver(e)) continue;
                if (fixed[i]) {
                    p.PriceFromStored(e);
                    fixedSum += e.TotBnfPrm;
                } else {
                    unitSum = RoundToDecimals(unitSum + e.Factor * e.SumAssuredRatio, 5);
                }
            }
            // Leaves before the division by unitSum. Clearing the flag makes the target be rebuilt
            // from the actual premiums.
            if (unitSum == 0) {
                DERoziMessageDlgFromCode("PM0150", {}, TMsgDlgType::mtInformation);
                premiumUnchanged = false;
                break;
            }
            // The waivers are a rate on the fixed premiums too.
            const double fixedPremiums = R2((m + 1) * fixedSum);
            if (fixedPremiums > target) throw EDERoziValidationException::Create("PM0156");
            // The main benefit's fixed fees, raised for commission and waivers. With m 0.05, fees
            // of 20 and 12 and SffTOT 0.2 they take 1.05 * 32 / 0.8 = 42.
            const double mainFees = (m + 1) * (main.PolFee + main.TpfFix) / (1 - main.SffTOT);
            if (mainFees + fixedPremiums > target) throw EDERoziValidationException::Create("PM0156");
            // A rider solved with the main benefit pays its own fixed premium fee, which
            // the factors leave out; without it the amounts would cost more than the target.
            double riderFees = 0;
            // Starts at 2 because the main benefit's fee is already in mainFees. Fixed riders
            // carry theirs in fixedSum.
            for (std::size_t i = 2; i <= high; ++i)
                if (!IsWaiver(b[i]) && !fixed[i]) riderFees += (m + 1) * b[i].TpfFix / (1 - b[i].SffTOT);
            std::size_t rop = 0;
            for (std::size_t i = 1; i <= high && rop == 0; ++i)
                if (IsReturnOfPremiumType(b[i].TableCode)) rop = i;
            const double ropFee = rop == 0 ? 0 : (m + 1) * (b[rop].PolFee / (1 - b[rop].SffTOT));
            const double available = target - mainFees - riderFees - fixedPremiums - ropFee;
            if (available <= 0) throw EDERoziValidationException::Create("PM0156");
            // The amount at ratio 1, in whole units of money. With 500 available, a unitSum of 2.5
            // and a unit of 10000 it is 2000000.
            const double h = RoundToDecimals(available / unitSum * unit, 0);
            for (std::size_t i = 1; i <= high; ++i)
                if (b[i].BnfLevel == 3 && b[i].SumAssured > h) throw EDERoziValidationException::Create("PM0156");
            bool capped = false;
            if (!rq.CPIIndicator) {
                for (std::size_t i = 1; i <= high; ++i) {
                    TBenefit& e = b[i];
                    if (IsWaiver(e) || fixed[i] || h * e.SumAssuredRatio <= e.MaxSumAssured) continue;
                    // A cap of nothing leaves no amount to solve for.
                    if (e.MaxSumAssured <= 0) throw EDERoziValidationException::Create("PM0156");
                    // Fixed at its cap, the element is priced as known next turn and the others
                    // share what is left. If h is 1000000 and the cap 800000, it stays at 800000.
                    e.SumAssured = e.MaxSumAssured;
                    fixed[i] = true;
                    capped = true;
                }
            }
            // No solved amount is written until a turn passes without a new cap, since each cap
            // changes h.
            if (capped) continue;
            for (std::size_t i = 1; i <= high; ++i) {
                TBenefit& e = b[i];
                if (IsWaiver(e) || fixed[i]) continue;
                char text[64];
                // Printing without decimals and reading the text back gives a whole amount; strtod
                // skips the padding blanks.
                std::snprintf(text, sizeof text, "%13.0f", h * e.SumAssuredRatio);
                e.SumAssured = std::strtod(text, nullptr);
                // Takes half the solved amount, then the cap: 300000 becomes 150000, or 120000 if
                // that is the cap. The half is not rounded again, so 101 gives 50.5.
                if (TPMDefinitionDSNImpl::IsIncomeEnhancerRider(e.TableCode))
                    e.SumAssured = std::min(e.MaxSumAssured, e.SumAssured / 2);
            }
            break;
        }
    }

    double total = 0;
    // Rounded amounts seldom cost exactly the target, so unless it is to be kept it is summed
    // again from the priced elements.
    if (!premiumUnchanged) target = 0;
    for (std::size_t i = 1; i <= high; ++i) {
        TBenefit& e = b[i];
        CalcRiskPremium(e.BnfType, e.TableCode, e.SumAssured, e.Rate, e.RiskPrm);
        if (IsInvestment(e)) {
            total += e.TotBnfPrm;
        } else if (!IsWaiver(e)) {
            p.PriceFromStored(e);
            total += e.TotBnfPrm;
            if (!premiumUnchanged) target += e.TotBnfPrm;
        }
    }
    for (std::size_t i = 1; i <= high; ++i) {
        TBenefit& e = b[i];
        if (!IsWaiver(e) || IsInvestment(e)) continue;
        // The total is complete only after the loop above, so the waivers need a loop of their
        // own.
        e.RiskPrm = R2(total * e.Rate);
        StoreComponents(e, CalcRiskPremiumComponents(e.RiskPrm, StoredLoadings(e)));
        // Replaces the waiver's factors from the first loop, which used the younger age, with
        // those at e.ANB.
        const TCommissionFactors f = p.CommissionFactors(i, e.ANB);
        StoreCommissionPremium(e, CalcCommissionPremium(f.SffTOT, e.RiskPrm, e.PrmFee, e.PolFee, f.SffDC, f.Sffaw,
                                                        f.SffUFLapse));
        e.TotBnfPrm = R2(e.RiskPrm + e.ComPrm);
        if (!premiumUnchanged) target += e.TotBnfPrm;
    }
    if (premiumUnchanged) {
        double sum = 0;
        for (std::size_t i = 1; i <= high; ++i) sum += b[i].TotBnfPrm;
        sum = R2(sum);
        // The difference goes to the main element so that the parts add up to the target. A target
        // of 1000 against a sum of 999.97 raises its commission premium and its total by 0.03.
        if (sum != target) {
            b[1].CmPrm = R2(b[1].CmPrm + target - sum);
            b[1].TotBnfPrm = R2(b[1].TotBnfPrm + target - sum);
        }
    }
    (void)lives;
}

}  // namespace

// The lives are taken by value, and the pricing object refers to this local copy for the length of
// the call.
void CalcPremiums(const TPremiumRequest& Rq, double& TotalMainBenefitPremium, TBenefitArray& Benefit,
                  TLifeAssuredArray LifeAssured, TPremiumRates& Rates, const TCRRStep& CRR) {
    const bool forward = Rq.Request == "BNFPRMS" && !Rq.DoLoading;
    const bool reverse = Rq.Request == "REVBNFPRMS" && !Rq.DoLoading;
    if ((!forward && !reverse && !Rq.DoLoading) || Benefit.size() < 2) return;
    TPricing p(Rq, Benefit, LifeAssured, Rates);
    // Without a level-1 element the age stays 0; with several matches the last one counts.
    for (std::size_t i = 1; i < Benefit.size(); ++i) {
        if (Benefit[i].BnfLevel != 1) continue;
        for (std::size_t k = 1; k < LifeAssured.size(); ++k)
            if (LifeAssured[k].ID == Benefit[i].IDLife1) p.MainLifeAge = LifeAssured[k].ANB;
    }
    TCRRRequest crr;
    // The loading pass asks for the inactive rates, which ForwardOrLoading then copies into
    // CRRLoad.
    crr.Request = Rq.DoLoading ? "CRRINACTIVE" : "CRRLOAD";
    crr.CalcDate = Rq.CalcDate;
    crr.Freq = Rq.Freq;
    crr.CPIStart = Rq.CPICount;
    crr.NBRateIndicator = Rq.NBRateIndicator;
    crr.CPIIndicator = Rq.CPIIndicator;
    crr.CPICount = Rq.CPICount;
    crr.MDISMode = false;
    // An empty function tests false, so the default argument leads to CalcCRR. This step has to
    // precede the pricing, since Prepare reads the rates in the elements, and it must keep the
    // array's length.
    if (CRR)
        CRR(crr, Benefit, LifeAssured);
    else
        CalcCRR(crr, Benefit, LifeAssured);
    if (Rq.DoLoading || forward)
        ForwardOrLoading(p, Benefit, TotalMainBenefitPremium, Rq.DoLoading);
    else
        Reverse(p, Rq, Benefit, LifeAssured, Rates, TotalMainBenefitPremium);
}

}  // namespace vx::engine
