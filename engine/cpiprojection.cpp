/*
 * Moves a priced benefit array on by one projection year, changing the benefits and the premium
 * total in place. Working copies of the benefits in force are priced for the extra cover or
 * premium and then merged back by table code and first life, since positions in the two arrays can
 * differ. A single-premium option in a step year is repriced at new-business rates first; other
 * years follow the growth code, which ties growth either to the premium or to the cover. Element 0
 * of each array is unused and element 1 is the main benefit, which takes the rounding differences.
 */
#include "engine/cpiprojection.h"

#include <algorithm>

#include "engine/enginecodes.h"
#include "engine/enginetrace.h"
#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {

// Defines what a premium consists of: sixteen components, with Loading and the sum assured left
// out. ZeroIncrements and kComponents name the same sixteen, so a new component has to go into all
// three.
double SumOfPremiumComponents(const TBenefit& B) {
    return B.PolFee + B.PrmFeeInitFix + B.PrmFeeInitVar + B.PrmFeeRnwFix + B.PrmFeeRnwVar + B.DcComPrm + B.AwComPrm +
           B.UfComPrm + B.UfLapseComPrm + B.CleanRiskPrm + B.LapsePrm + B.ProfitPrm + B.CePrm + B.UwPrm + B.SdPrm +
           B.CmPrm;
}

void RecomputeTotal(TBenefit& B) { B.TotBnfPrm = SumOfPremiumComponents(B); }

// Clears cover, components and loading, so that merging the copy adds none of them. TotBnfPrm is
// left alone, which is why StepYear clears it separately for a benefit at the end of its term.
void ZeroIncrements(TBenefit& B) {
    B.SumAssured = 0;
    B.PolFee = B.PrmFeeInitFix = B.PrmFeeInitVar = B.PrmFeeRnwFix = B.PrmFeeRnwVar = 0;
    B.DcComPrm = B.AwComPrm = B.UfComPrm = B.UfLapseComPrm = 0;
    B.CleanRiskPrm = B.LapsePrm = B.ProfitPrm = B.CePrm = B.UwPrm = B.SdPrm = B.CmPrm = 0;
    B.Loading = 0;
}

// Raises the components by a percent and the total by a percent plus the amount b, keeping the
// increments of the components equal to that of the total to the cent. Each group of components is
// rounded as a whole and one member takes what the others leave: RnwVar for the fees, Cm for the
// expenses, Profit for the risk part, UfLapse and Dc for commission, and PolFee for everything
// still open.
void ApplyCPIIncrease(TBenefit& B, double a, double b, double CG) {
    const auto grow = [](double v, double pct) { return RoundToDecimals(v * pct / 100, 2); };
    const double t = grow(B.TotBnfPrm, a) + b;

    const double initFix = grow(B.PrmFeeInitFix, a), initVar = grow(B.PrmFeeInitVar, a),
                 rnwFix = grow(B.PrmFeeRnwFix, a);
    // Four fees of 1.07 each at 4 % would give 0.04 apiece, 0.16 together, but their sum of 4.28
    // grows by 0.17. Three of them get 0.04 and the last one 0.05, so the group agrees with its
    // rounded total.
    const double fees = grow(B.PrmFeeInitFix + B.PrmFeeInitVar + B.PrmFeeRnwFix + B.PrmFeeRnwVar, a);
    const double rnwVar = fees - initFix - initVar - rnwFix;

    const double ce = grow(B.CePrm, a), uw = grow(B.UwPrm, a), sd = grow(B.SdPrm, a);
    const double clean = grow(B.CleanRiskPrm, a), lapse = grow(B.LapsePrm, a);
    const double expenses = grow(B.CePrm + B.UwPrm + B.SdPrm + B.CmPrm, a);
    const double cm = expenses - ce - uw - sd;
    const double risk =
        grow(B.CleanRiskPrm + B.CePrm + B.UwPrm + B.SdPrm + B.CmPrm + B.LapsePrm + B.ProfitPrm, a);
    const double profit = risk - clean - lapse - expenses;

    // These two grow by CG while their group grows by a. When the percentages differ, UfLapse
    // takes the difference as well as the rounding.
    const double aw = grow(B.AwComPrm, CG), uf = grow(B.UfComPrm, CG);
    const double upfront = grow(B.AwComPrm + B.UfLapseComPrm + B.UfComPrm, a);
    const double ufLapse = upfront - aw - uf;
    const double commission = grow(B.DcComPrm + B.AwComPrm + B.UfComPrm + B.UfLapseComPrm, a);
    const double dc = commission - upfront;
    // The last remainder, so it also absorbs b, the rounding rest that callers pass for the main
    // benefit.
    const double polFee = RoundToDecimals(t - fees - commission - risk, 2);

    // All increments are worked out before the first field changes. Adding any of them earlier
    // would let a later group sum read a component that has already grown.
    B.TotBnfPrm += t;
    B.PrmFeeInitFix += initFix;
    B.PrmFeeInitVar += initVar;
    B.PrmFeeRnwFix += rnwFix;
    B.PrmFeeRnwVar += rnwVar;
    B.CePrm += ce;
    B.UwPrm += uw;
    B.SdPrm += sd;
    B.CleanRiskPrm += clean;
    B.LapsePrm += lapse;
    B.CmPrm += cm;
    B.ProfitPrm += profit;
    B.AwComPrm += aw;
    B.UfComPrm += uf;
    B.UfLapseComPrm += ufLapse;
    B.DcComPrm += dc;
    B.PolFee += polFee;
}

// Bars a benefit from buying extra cover in a growth year from 55, 60 or 65 on, the limit itself
// included. The test for a step year is strict, so at exactly 55 a benefit is barred here but not
// there.
bool IsAgeBarred(const TBenefit& B) {
    return (IsCoverReductionFrom56Code(B.TableCode) && B.ANB >= 55) ||
           (IsCoverReductionFrom61Code(B.TableCode) && B.ANB >= 60) ||
           (IsCoverReductionFrom66Code(B.TableCode) && B.ANB >= 65);
}

// With a stepped term of 5 the repricing falls on counts 5, 10, 15 and so on. The test for zero
// must stay ahead of the remainder, which would otherwise divide by zero.
bool IsStepRepricing(bool SinglePremium, std::int32_t SteppedTerm, std::int32_t c) {
    return SinglePremium && SteppedTerm != 0 && c % SteppedTerm == 0;
}

double TCPIGrowthRates::CPIAssumptionRate(std::string_view T, std::string_view F, std::int32_t P) {
    return TPMDatabaseLookups::LookupCPIAssumptionRate(T, F, P);
}
double TCPIGrowthRates::RandDollarDepreciationRate(std::string_view T, std::string_view F, std::int32_t P) {
    return TPMDatabaseLookups::LookupRandDollarDepreciationRate(T, F, P);
}
std::int32_t TCPIGrowthRates::LifeStageSequence(std::int32_t P, std::string_view T, std::string_view F) {
    return TPMDefinitionDSNImpl::GetSequenceNumberForLifeStages(P, T, F);
}
bool TCPIGrowthRates::LifeStageGrowthRates(std::int32_t P, std::string_view G, std::string_view T, std::int32_t ANB,
                                           std::int32_t Seq, double& Pricing, double& Actual) {
    return TPMDefinitionDSNImpl::GetLifeStageGrowthRates(P, G, T, ANB, Seq, Pricing, Actual);
}

TCPIGrowthRates& ProductModelCPIGrowthRates() {
    // Created on the first call and shared by all later callers, who get a reference and not a
    // copy.
    static TCPIGrowthRates rates;
    return rates;
}

// Returns 0 for no match, which cannot be mistaken for a benefit because the search starts at 1.
// If two benefits share table code and life, the first is found, so both of their copies lead to
// it.
std::size_t FindBenefitIndex(const TBenefitArray& Benefits, std::string_view TableCode, std::int32_t IDLife1) {
    for (std::size_t i = 1; i < Benefits.size(); ++i)
        if (Benefits[i].TableCode == TableCode && Benefits[i].IDLife1 == IDLife1) return i;
    return 0;
}

namespace {

// Pointers to members, so that Merge and StepRepricing can treat all components alike in a loop.
constexpr double TBenefit::* kComponents[] = {
    &TBenefit::PolFee,        &TBenefit::PrmFeeInitFix, &TBenefit::PrmFeeInitVar, &TBenefit::PrmFeeRnwFix,
    &TBenefit::PrmFeeRnwVar,  &TBenefit::DcComPrm,      &TBenefit::AwComPrm,      &TBenefit::UfComPrm,
    &TBenefit::UfLapseComPrm, &TBenefit::CleanRiskPrm,  &TBenefit::LapsePrm,      &TBenefit::ProfitPrm,
    &TBenefit::CePrm,         &TBenefit::UwPrm,         &TBenefit::SdPrm,         &TBenefit::CmPrm};
// Checks only the length of the table. It does not notice a component entered twice, nor one that
// SumOfPremiumComponents has and this table lacks.
static_assert(std::size(kComponents) == 16);


bool IsInvestmentType(const TBenefit& b) { return IsSUGroupBenefitType(b.BnfType) || IsUAGroupBenefitType(b.BnfType); }

// Past the cover-reduction age for a step year: strictly above 55, 60 or 65.
bool IsPastCoverReductionAge(const TBenefit& B) {
    return (IsCoverReductionFrom56Code(B.TableCode) && B.ANB > 55) ||
           (IsCoverReductionFrom61Code(B.TableCode) && B.ANB > 60) ||
           (IsCoverReductionFrom66Code(B.TableCode) && B.ANB > 65);
}

// The work of one projection year, built for a single call. It keeps references to the caller's
// total, benefits, lives and rates, so it must not outlive them; the growth rates cg_ and gr_ are
// its own copies and may change during the run.
class TCPIStep {
public:
    TCPIStep(std::string_view request, TDateTime date, std::int32_t c, std::int32_t freq, double& total,
             std::string_view growthCode, double cg, double gr, double allowance, TBenefitArray& benefits,
             const TLifeAssuredArray& lives, bool specialQuote, const TLumoraUserDetails& user, TPremiumRates& rates,
             const TCRRStep& crr, TCPIGrowthRates& growth, const TCPIPricingStep& pricing)
        : request_(request), date_(date), c_(c), freq_(freq), total_(total), growthCode_(growthCode), cg_(cg),
          gr_(gr), allowance_(allowance), b_(benefits), lives_(lives), specialQuote_(specialQuote), user_(user),
          rates_(rates), crr_(crr), growth_(growth), pricing_(pricing) {}

    void Run() {
        const std::size_t last = b_.size() - 1;
        // Copied before the growth rates are written to the benefits below, so the copies that
        // StepRepricing prices still carry the earlier rate. GrowthYear builds a set of its own.
        TBenefitArray w = WorkingSet(false);
        TBenefit& main = b_[1];
        if (TermBuildUp()) {
            gr_ = 0;
        } else if (growthCode_ == "DRDE" || growthCode_ == "PVPI" || growthCode_ == "DVPI") {
            // With a CPI assumption of 6 and CG of 4, "PVPI" gives 2, as the premium already grows
            // by CG, while "DVPI" gives the full 6. Codes not named here keep the rate passed in.
            if (growthCode_ == "DRDE")
                gr_ = growth_.RandDollarDepreciationRate(main.TableCode, main.FundingOption, main.PackageCode);
            else
                gr_ = growth_.CPIAssumptionRate(main.TableCode, main.FundingOption, main.PackageCode) -
                      (growthCode_ == "PVPI" ? cg_ : 0);
            for (std::size_t i = 1; i <= last; ++i) b_[i].GrowthRate = gr_;
        }
        if (IsStepRepricing(IsSinglePremiumOption(main.FundingOption), main.SteppedTerm, c_)) {
            // StepRepricing overwrites total_, and StepYear needs the figure from before as its
            // lower limit.
            const double oldTotal = total_;
            StepRepricing(w);
            StepYear(w, oldTotal);
        } else {
            GrowthYear();
        }
    }

private:
    std::string_view request_;
    TDateTime date_;
    std::int32_t c_, freq_;
    double& total_;
    std::string_view growthCode_;
    double cg_, gr_, allowance_;
    TBenefitArray& b_;
    const TLifeAssuredArray& lives_;
    bool specialQuote_;
    const TLumoraUserDetails& user_;
    TPremiumRates& rates_;
    const TCRRStep& crr_;
    TCPIGrowthRates& growth_;
    const TCPIPricingStep& pricing_;

    bool TermBuildUp() const { return request_ == "NBGTERMBUP"; }
    std::size_t Last() const { return b_.size() - 1; }

    // A cover term of 10 is in force for counts up to 9; at count 10 the cover has ended.
    bool InForce(const TBenefit& x) const { return c_ < x.CoverTerm && !IsFutureCoverCode(x.BnfType); }

    TBenefitArray WorkingSet(bool withoutAgeBarred) const {
        // Starts with one blank element so the copies count from 1 as the benefits do. Skipped
        // benefits close up, so an index here is not an index into b_.
        TBenefitArray w(1);
        for (std::size_t i = 1; i <= Last(); ++i)
            if (InForce(b_[i]) && !(withoutAgeBarred && IsAgeBarred(b_[i]))) w.push_back(b_[i]);
        return w;
    }

    // The matched benefit of a copy; the empty element when there is none, which is
    // read as nothing and never written.
    std::size_t Match(const TBenefit& copy) const { return FindBenefitIndex(b_, copy.TableCode, copy.IDLife1); }
    const TBenefit& MatchedOrEmpty(const TBenefit& copy) const {
        static const TBenefit empty;
        const std::size_t k = Match(copy);
        return k == 0 ? empty : b_[k];
    }

    void Price(std::string_view request, double& total, bool cpi, bool nbRates, bool unchanged, double vip,
               TBenefitArray& w) const {
        TPremiumRequest rq;
        rq.Request = request;
        rq.CalcDate = date_;
        rq.CPIIndicator = cpi;
        rq.CPICount = c_;
        rq.Freq = freq_;
        rq.NBRateIndicator = nbRates;
        rq.PremiumUnchangedIndicator = unchanged;
        rq.SpecialQuote = specialQuote_;
        rq.UserDetails = user_;
        rq.VIP = vip;
        rq.DoLoading = false;
        // A pricing step handed in replaces CalcPremiums entirely, and the premium rates and the
        // CRR step are then not used for pricing. Either way the copies in w are what gets priced,
        // not the benefits.
        if (pricing_)
            pricing_(rq, total, w, lives_);
        else
            CalcPremiums(rq, total, w, lives_, rates_, crr_);
    }

    static void ZeroAll(TBenefitArray& w) {
        for (std::size_t j = 1; j < w.size(); ++j) ZeroIncrements(w[j]);
    }

    // The extra cover and premiums of each copy added to its benefit.
    void Merge(const TBenefitArray& w, bool investmentTotals, bool skipFutureCover) {
        for (std::size_t j = 1; j < w.size(); ++j) {
            const TBenefit& copy = w[j];
            const std::size_t k = Match(copy);
            if (k == 0) continue;
            TBenefit& x = b_[k];
            // Commission term and age are taken over even for future cover; the skip that follows
            // only keeps its amounts from being added.
            x.CommissionTerm = copy.CommissionTerm;
            x.ANB = copy.ANB;
            if (skipFutureCover && IsFutureCoverCode(x.BnfType)) continue;
            x.SumAssured += copy.SumAssured;
            for (auto m : kComponents) x.*m += copy.*m;
            x.Loading += copy.Loading;
            // GrowthYear does not rebuild an investment's total from its components, so the extra
            // premium has to be added to the total directly. StepYear rebuilds every total after
            // merging and asks for this to be left out.
            if (investmentTotals && IsInvestmentType(x)) x.TotBnfPrm += copy.TotBnfPrm;
        }
    }

    // T: the compound growth of the whole premium; I: the sum of each benefit's own,
    // whose rounding rest T - I the main benefit takes.
    void CompoundIncrements(double& T, double& I, bool suOnly) {
        // Two premiums of 1.07 at 4 % grow by 0.04 each, but their total of 2.14 grows by 0.09, so
        // the main benefit takes the missing 0.01. Future cover adds nothing to I, so growth on
        // any premium it has in total_ also ends up there.
        T = R2(total_ * cg_ / 100);
        I = 0;
        for (std::size_t i = 1; i <= Last(); ++i) {
            TBenefit& x = b_[i];
            if (IsFutureCoverCode(x.BnfType)) continue;
            const bool keep = suOnly ? IsSUGroupBenefitType(x.BnfType) : IsInvestmentType(x);
            if (!keep) RecomputeTotal(x);
            x.CompBnfInc = R2(x.TotBnfPrm * cg_ / 100);
            I += x.CompBnfInc;
        }
        b_[1].CompBnfInc += T - I;
    }

    void GrowAll(double a, double rest) {
        for (std::size_t i = 1; i <= Last(); ++i)
            if (!IsFutureCoverCode(b_[i].BnfType)) ApplyCPIIncrease(b_[i], a, i == 1 ? rest : 0, cg_);
    }

    // A single-premium option rebuilt at new-business rates; each benefit keeps at least
    // its grown premium.
    void StepRepricing(TBenefitArray& w) {
        Price("BNFPRMS", total_, false, true, false, 0, w);
        // "SPCG" takes off only 70 % of the upfront commission the benefit already carries, the
        // other options all of it: a new 100 against an old 50 leaves 65 or 50. The initial costs
        // below are likewise charged only above what is already there, and never below zero.
        const bool spcg = b_[1].FundingOption == "SPCG";
        for (std::size_t j = 1; j < w.size(); ++j) {
            TBenefit& copy = w[j];
            if (IsWaiverType(copy.BnfType)) continue;
            const TBenefit& x = MatchedOrEmpty(copy);
            copy.UfComPrm = spcg ? R2(std::max(copy.UfComPrm - 0.7 * x.UfComPrm, 0.0))
                                 : std::max(copy.UfComPrm - x.UfComPrm, 0.0);
            copy.UwPrm = std::max(copy.UwPrm - x.UwPrm, 0.0);
            copy.SdPrm = std::max(copy.SdPrm - x.SdPrm, 0.0);
            copy.LapsePrm = std::max(copy.LapsePrm - x.LapsePrm, 0.0);
            copy.UfLapseComPrm = std::max(copy.UfLapseComPrm - x.UfLapseComPrm, 0.0);
        }
        // The deductions changed the components, and the comparison with the grown premium further
        // down relies on up-to-date totals.
        for (std::size_t j = 1; j < w.size(); ++j) RecomputeTotal(w[j]);

        double I = 0, T = 0;
        total_ = 0;
        for (std::size_t i = 1; i <= Last(); ++i) {
            TBenefit& x = b_[i];
            RecomputeTotal(x);
            x.CompBnfInc = R2(x.TotBnfPrm * cg_ / 100);
            if (!IsFutureCoverCode(x.BnfType)) {
                I += x.CompBnfInc;
                T += x.TotBnfPrm;
            }
            total_ += x.TotBnfPrm;
        }
        T = R2(T * cg_ / 100);

        for (std::size_t j = 1; j < w.size(); ++j) {
            const TBenefit& copy = w[j];
            const std::size_t k = Match(copy);
            if (k == 0) continue;
            TBenefit& x = b_[k];
            if (!IsFutureCoverCode(x.BnfType)) ApplyCPIIncrease(x, cg_, k == 1 ? T - I : 0, cg_);
            RecomputeTotal(x);
            // If the new price is 90 and the grown premium 100, the new split is taken over and
            // the clean risk premium gets the missing 10, so the benefit stays at 100. A higher
            // new price is taken as it is. The total of the benefit is not updated here; the
            // caller rebuilds it afterwards.
            if (copy.TotBnfPrm <= x.TotBnfPrm) {
                const double grown = x.TotBnfPrm;
                for (auto m : kComponents)
                    if (m != &TBenefit::CleanRiskPrm) x.*m = copy.*m;
                x.CleanRiskPrm = copy.CleanRiskPrm + grown - copy.TotBnfPrm;
            } else {
                for (auto m : kComponents) x.*m = copy.*m;
            }
        }
    }

    void StepYear(TBenefitArray& w, double oldTotal) {
        // No extra cover is bought without positive growth or once the main benefit is past its
        // age limit. The copies are emptied, so the merge passes on only commission term and age.
        if (gr_ <= 0 || IsPastCoverReductionAge(b_[1])) {
            ZeroAll(w);
        } else {
            total_ = 0;
            double T = 0;
            w = TBenefitArray(1);
            for (std::size_t i = 1; i <= Last(); ++i) {
                TBenefit& x = b_[i];
                RecomputeTotal(x);
                if (InForce(x)) {
                    w.push_back(x);
                    // A barred benefit goes into the working set but its premium does not count
                    // towards the amount that grows.
                    if (!IsAgeBarred(x)) T += x.TotBnfPrm;
                }
                if (c_ >= x.CoverTerm) {
                    ZeroIncrements(x);
                    x.TotBnfPrm = 0;
                }
                total_ += x.TotBnfPrm;
            }
            // Keeps the premium that feeds the increase from falling below the total before the
            // step: with 500 before and 480 now, the main benefit's clean risk premium rises by
            // 20.
            if (T > 0 && T < oldTotal) {
                b_[1].CleanRiskPrm += oldTotal - T;
                b_[1].TotBnfPrm += oldTotal - T;
                T = oldTotal;
            }
            // T already includes this year's compound growth, so it is divided out first. With T
            // at 1 050, CG 5 and a growth rate of 2 the increase is 1 050 * 2 % / 1.05 = 20.
            double increase = R2(T * gr_ / 100 / (cg_ / 100 + 1));
            Price("REVBNFPRMS", increase, true, false, true, allowance_, w);
        }
        Merge(w, false, true);
        total_ = 0;
        for (std::size_t i = 1; i <= Last(); ++i) {
            RecomputeTotal(b_[i]);
            total_ += b_[i].TotBnfPrm;
        }
    }

    void GrowthYear() {
        // Barred benefits are left out and buy no extra cover, but compound growth works on b_
        // itself and still reaches them.
        TBenefitArray w = WorkingSet(true);
        // Summed afresh from the benefits, since CompoundIncrements and PremiumLinked work from
        // it; the total passed in plays no part in a growth year.
        total_ = 0;
        for (std::size_t i = 1; i <= Last(); ++i) total_ += b_[i].TotBnfPrm;
        TBenefit& main = b_[1];
        const bool lifeStages = IsInCodeList(main.FundingOption, {"STLS", "AGLS"});
        // "NONE" leads to growth only with a life-stage option, whose rate comes from the lookup
        // in CoverLinked. A code that fits neither branch leaves cover and premiums as they were,
        // and only the totals below are refreshed.
        if (growthCode_ == "PFIX" || growthCode_ == "PVPI") {
            PremiumLinked(w);
        } else if (growthCode_ == "DVPI" || growthCode_ == "DFIX" || growthCode_ == "DRDE" ||
                   (growthCode_ == "NONE" && lifeStages)) {
            if (!IsAgeBarred(main)) CoverLinked(w, lifeStages);
        }
        total_ = 0;
        for (std::size_t i = 1; i <= Last(); ++i) {
            TBenefit& x = b_[i];
            if (!IsInvestmentType(x)) RecomputeTotal(x);
            // The discount is a fraction: a premium of 200 with 0.1 becomes 180. The quote's total
            // is added up before discount.
            x.TotDiscPrm = x.TotBnfPrm * (1 - x.FitnessDiscount);
            total_ += x.TotBnfPrm;
        }
    }

    // The premium grows by CG; the pricing growth rate on top buys extra cover.
    void PremiumLinked(TBenefitArray& w) {
        double T = 0, I = 0;
        CompoundIncrements(T, I, false);
        // Rounds the growth of both rates together and takes off the compound part, so the two
        // parts make up the rounded whole. A total of 1 000 with CG 4 and a growth rate of 2 gives
        // 60 - 40 = 20 for extra cover.
        double increase = R2(total_ * (cg_ + gr_) / 100) - T;
        if (gr_ <= 0 || IsAgeBarred(b_[1])) {
            ZeroAll(w);
        } else if (w.size() > 1) {
            // The size test above protects this read: w holds just its blank element when every
            // benefit has ended, is barred or is future cover.
            if (!IsInvestmentType(w[1])) {
                Price("REVBNFPRMS", increase, true, false, true, allowance_, w);
            } else {
                w[1].TotBnfPrm = R2(w[1].TotBnfPrm * gr_ / 100);
                for (std::size_t j = 2; j < w.size(); ++j) {
                    const std::size_t k = Match(w[j]);
                    if (k != 0) ApplyCPIIncrease(b_[k], gr_, 0, cg_);
                    ZeroIncrements(w[j]);
                }
            }
        }
        // Compound growth comes before the merge, so that the premium for the extra cover does not
        // itself grow in the year it is bought.
        GrowAll(cg_, T - I);
        Merge(w, true, false);
    }

    // Each cover grows by the pricing growth rate and only the premium of the extra
    // cover is added, besides the compound growth of the structured funds.
    void CoverLinked(TBenefitArray& w, bool lifeStages) {
        for (std::size_t j = 1; j < w.size(); ++j) {
            TBenefit& copy = w[j];
            if (IsFutureCoverCode(copy.BnfType)) {
                copy.SumAssuredIncrease = 0;
            } else {
                const double increase = copy.SumAssured * gr_ / 100;
                // "WDIB" is priced on the increase times its payment term, and OldSumAssured holds
                // the plain increase meanwhile. Cover of 1 000 growing by 5 % with a payment term
                // of 24 is priced on 1 200, but only 50 is added to the benefit.
                if (copy.TableCode == "WDIB") {
                    copy.OldSumAssured = increase;
                    copy.SumAssuredIncrease = increase * copy.PaymentTerm;
                } else {
                    copy.SumAssuredIncrease = increase;
                }
            }
            copy.SumAssured = RoundToDecimals(copy.SumAssuredIncrease, 0);
        }
        if (!TermBuildUp()) {
            // Takes the total the pricing returns, which is not needed: GrowthYear adds up the
            // benefits itself after the merge.
            double scratch = 0;
            Price("BNFPRMS", scratch, true, false, false, allowance_, w);
        }
        // Must run between pricing and merging. Otherwise the benefit would gain the multiplied
        // amount as cover.
        for (std::size_t j = 1; j < w.size(); ++j) {
            TBenefit& copy = w[j];
            if (copy.TableCode != "WDIB") continue;
            copy.SumAssured = copy.OldSumAssured;
            copy.OldSumAssured = 0;
        }
        TBenefit& main = b_[1];
        if (IsInCodeList(main.FundingOption, {"STCG", "STLS", "AGLS"})) {
            double T = 0, I = 0;
            CompoundIncrements(T, I, true);
            if (lifeStages) {
                const std::int32_t sequence =
                    growth_.LifeStageSequence(main.PackageCode, main.TableCode, main.FundingOption);
                std::int32_t age = 0;
                // Looks for the age of the life on a level 1 benefit. The outer loop runs on, so
                // the last such benefit with a known life decides; with none the age stays 0.
                for (std::size_t i = 1; i <= Last(); ++i) {
                    if (b_[i].BnfLevel != 1) continue;
                    for (std::size_t l = 1; l < lives_.size(); ++l)
                        if (lives_[l].ID == b_[i].IDLife1) {
                            age = lives_[l].ANB;
                            break;
                        }
                }
                double pricing = 0, actual = 0;
                // The stage is looked up by projected age: 40 at count 3 is read as 43. If no
                // rates are found, cg_ keeps the rate passed in.
                if (growth_.LifeStageGrowthRates(main.PackageCode, main.GuaranteedOption, main.TableCode, age + c_,
                                                 sequence, pricing, actual)) {
                    cg_ = actual;
                    VX_ENGINE_TRACE(Format("CPICount %d, PricingGrowthRate %.2f, ActualGrowthRate %.2f",
                                           {c_, pricing, actual}));
                }
            }
            GrowAll(cg_, T - I);
        }
        // In a term build-up the copies were never priced and still hold the full premiums of
        // their benefits, so merging them would add those premiums a second time.
        if (!TermBuildUp()) Merge(w, false, false);
    }
};

}  // namespace

void ProjectCPIPremiums(TKDesignerQuoteDataEntity&, std::string_view Request, TDateTime ProjectionDate,
                        std::int32_t CPICount, std::int32_t Freq, double& PremiumTotal, std::string_view GrowthCode,
                        double CG, double GR, double CPIAllowance, TBenefitArray& Benefits,
                        const TLifeAssuredArray& LifeAssureds, bool SpecialQuote,
                        const TLumoraUserDetails& UserDetails, TPremiumRates& Rates, const TCRRStep& CRR,
                        TCPIGrowthRates& Growth, const TCPIPricingStep& Pricing) {
    // An array without a main benefit is left untouched, total included. The step reads element 1
    // without a check and takes size() - 1 as the last index, which would wrap round to a huge
    // number for an empty array.
    if (Benefits.size() < 2) return;
    TCPIStep(Request, ProjectionDate, CPICount, Freq, PremiumTotal, GrowthCode, CG, GR, CPIAllowance, Benefits,
             LifeAssureds, SpecialQuote, UserDetails, Rates, CRR, Growth, Pricing)
        .Run();
}

}  // namespace vx::engine
