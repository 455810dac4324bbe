// Pricing the current benefit in reverse: the insured amounts of the benefit and its
// riders solved from the premium the adviser entered, then the same figures written
// back as forward pricing writes.
#include "engine/reversepricing.h"

#include <algorithm>
#include <string>

#include "engine/arrays.h"
#include "engine/commission.h"
#include "engine/discounts.h"
#include "engine/enginecodes.h"
#include "engine/investmentcharges.h"
#include "engine/pmvalues.h"
#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using engine::TPremiumRequest;
using engine::TPricingRuns;

double At(const DArray& a, std::size_t k) { return k < a.size() ? a[k] : 0.0; }

bool HasLoadings(const TBenefit& e) {
    return e.FixedLoadings > 0 || e.PercentageLoadings > 0 || e.FixedLoadings2 > 0 || e.PercentageLoadings2 > 0;
}

void ClearLoadings(TBenefit& e) {
    e.FixedLoadings = 0;
    e.PercentageLoadings = 0;
    e.FixedLoadings2 = 0;
    e.PercentageLoadings2 = 0;
}

// On this road only the last-survivor codes keep their second decrement column in
// the benefit's qx rows; the forward road keeps it for "TDDP" and "TDFP" as well.
double ReverseQXValue2(const TBenefit& main, std::size_t k) {
    return engine::IsSecondDeathCode(main.TableCode) ? At(main.DecrementRates.QyLoad, k) : 0.0;
}

bool RiderHasLoadings(const TKDesignerQuoteDataEntity& q) {
    return q.RiderOccupationLoading() != 0 || q.RiderMedicalLoading() != 0 || q.RiderAvocationLoading() != 0 ||
           q.RiderMedicalLoadingPercentage() != 0 || q.RiderOccupationLoadingPercentage() != 0 ||
           q.RiderAvocationLoadingPercentage() != 0;
}

// The first element from 1 whose rider number is Number; 0 when none. Riders are
// numbered from 1, so a number below 1 names none (the main element carries 0).
std::size_t FindRiderElement(const TBenefitArray& a, std::int32_t Number) {
    if (Number < 1) return 0;
    for (std::size_t j = 1; j < a.size(); ++j)
        if (a[j].BenefitIndex == Number) return j;
    return 0;
}

std::int32_t RiderNumber(const TKDesignerQuoteDataEntity& q) {
    const std::string t = Trim(q.RiderBenefitSeqNo());
    return t.empty() ? 0 : StrToInt(t);
}

// The rider table walked with its links cut, put back however the walk ends.
class TRiderWalk {
public:
    explicit TRiderWalk(TBaseDataEntity& riders) : riders_(riders) { riders_.UnLinkDataSources(); }
    ~TRiderWalk() { riders_.ReLinkDataSources(); }
    TRiderWalk(const TRiderWalk&) = delete;
    TRiderWalk& operator=(const TRiderWalk&) = delete;
    TMemTable& Rows() { return riders_.ClientDataSet(); }

private:
    TBaseDataEntity& riders_;
};

void WriteInvestmentFigures(TKDesignerQuoteDataEntity& q, const TBenefit& main) {
    q.SetBenefitExitFeeTerm(main.ExitTerm);
    q.SetBenefitReductionInYield(main.ReductionInYield);
    q.SetBenefitReductionInYieldBooster(main.ReductionInYieldBooster);
    q.SetBenefitNettInvestmentReturn(main.NettInvestmentReturn);
    q.SetBenefitNettInvestmentReturnBooster(main.NettInvestmentReturnBooster);
}

void WriteDiscounts(TKDesignerQuoteDataEntity& q, const TBenefitArray& a, const TLifeAssuredArray& lives) {
    if (q.BenefitUnderwritingOption() != "A") {
        q.SetBenefitSpecialOfferDiscount(0);
        q.SetBenefitPremiumDiscount(0);
        q.SetBenefitAverageDiscount(0);
        q.SetBenefitProductGuaranteeDiscount(0);
        q.SetBenefitKSTIGuaranteedDiscount(0);
        q.SetBenefitAnnualFitnessDiscount(0);
        q.SetBenefitLongevityDiscount(0);
        q.SetNonMedicalInteractiveDiscount(0);
        return;
    }
    double average = 0, premium = 0, special = 0, guarantee = 0, ksti = 0, fitness = 0, longevity = 0,
           nonMedical = 0;
    engine::CalcBenefitDiscounts(q, q.InceptionDate(), a, lives, average, premium, special, guarantee, ksti, fitness,
                                 longevity, nonMedical);
    q.SetBenefitAverageDiscount(average);
    q.SetBenefitPremiumDiscount(premium);
    q.SetBenefitSpecialOfferDiscount(special);
    q.SetBenefitProductGuaranteeDiscount(guarantee);
    q.SetBenefitKSTIGuaranteedDiscount(ksti);
    q.SetBenefitAnnualFitnessDiscount(fitness);
    q.SetBenefitLongevityDiscount(longevity);
    q.SetNonMedicalInteractiveDiscount(nonMedical);
}

void PriceInReverse(const TPMValuesDSNImpl& self, TKDesignerQuoteDataEntity& q, const TPricingRuns& given) {
    auto& benefitsTable = *q.Table(TQuoteTable::Benefits);
    auto& ridersTable = *q.Table(TQuoteTable::RiderBenefits);
    const TBookmark benefitPlace = benefitsTable.GetBookmark();
    const TBookmark riderPlace = ridersTable.GetBookmark();
    auto backToPlaces = [&] {
        benefitsTable.GotoBookmark(benefitPlace);
        ridersTable.GotoBookmark(riderPlace);
    };

    const bool specialQuote = q.IsSpecialQuote();
    const engine::TLumoraUserDetails user = engine::GetUserDetails(q);
    std::int32_t guaranteeTerm = 0;
    double matValue = 0, ropValue = 0, loaRate = 0;
    const TDateTime calcDate = q.InceptionDate();
    const double percOfMaxCom = q.BenefitCommissionMaximum();
    const double comUf = q.BenefitCommissionUpfront();
    const std::int32_t freq = q.LmrQuoteFrequency() == "A" ? 1 : 12;
    const double vat = TPMDefinitionDSNImpl::GetVAT();
    engine::TPremiumRates& rates = given.Rates ? *given.Rates : engine::ProductModelPremiumRates();

    TPricingRuns runs = given;
    if (!runs.Premiums)
        runs.Premiums = [&rates](const TPremiumRequest& rq, double& total, TBenefitArray& b,
                                 const TLifeAssuredArray& lives) { engine::CalcPremiums(rq, total, b, lives, rates); };
    if (!runs.FundBuildup) {
        const std::string broker = q.BrokerageCode();
        runs.FundBuildup = [&, broker](std::string_view request, TBenefitArray& b, const TLifeAssuredArray& lives,
                                       std::vector<TIllustrativeValues>& iv, std::int32_t& term, double& mat,
                                       double& rop) {
            self.CalcFundBuildup(q, request, broker, calcDate, calcDate, percOfMaxCom, comUf, freq, b, lives, loaRate,
                                 loaRate, iv, term, mat, rop, specialQuote, user);
        };
    }

    TBenefitArray A, B;
    TLifeAssuredArray lives;
    engine::LoadBenefitArray(A, q);
    engine::LoadBenefitArray(B, q);
    engine::LoadLifeAssuredArray(lives, q);
    const std::size_t n = A.size() - 1;

    double total = q.BenefitTotalPremium();
    std::vector<TIllustrativeValues> illustrativeValues(static_cast<std::size_t>(std::max(A[1].CoverTerm, 0)) + 1);

    TPremiumRequest rq;
    rq.Request = "REVBNFPRMS";
    rq.CalcDate = calcDate;
    rq.CPIIndicator = false;
    rq.CPICount = 0;
    rq.Freq = freq;
    rq.NBRateIndicator = true;
    rq.PremiumUnchangedIndicator = true;
    rq.SpecialQuote = specialQuote;
    rq.UserDetails = user;
    rq.VIP = 0;
    rq.DoLoading = false;
    runs.Premiums(rq, total, A, lives);
    for (std::size_t i = 1; i <= n; ++i) ClearLoadings(B[i]);
    runs.Premiums(rq, total, B, lives);

    runs.FundBuildup("NBGTERMBUP", B, lives, illustrativeValues, guaranteeTerm, matValue, ropValue);
    WriteInvestmentFigures(q, B[1]);
    const double solvedPremium = total;

    TBenefitArray C = A, W = A;
    bool hasWaiver = false, hasLoading = false;
    for (std::size_t i = 1; i <= n; ++i) {
        ClearLoadings(C[i]);
        if (engine::IsWaiverType(A[i].BnfType)) {
            ClearLoadings(W[i]);
            hasWaiver = true;
        }
        if (HasLoadings(A[i])) hasLoading = true;
    }

    benefitsTable.GotoBookmark(benefitPlace);
    const TBenefit& main = A[1];
    for (std::size_t k = 0; k < main.DecrementRates.QxLoad.size(); ++k)
        q.InsertBenefitQX(static_cast<std::int16_t>(k), main.DecrementRates.QxLoad[k], ReverseQXValue2(main, k),
                          At(main.DecrementRates.QxInActive, k), 0);
    {
        TRiderWalk walk(ridersTable);
        TMemTable& r = walk.Rows();
        for (r.First(); !r.Eof(); r.Next()) {
            const std::size_t j = FindRiderElement(A, RiderNumber(q));
            if (j == 0) continue;
            const DArray& qx = A[j].DecrementRates.QxLoad;
            for (std::size_t k = 0; k < qx.size(); ++k) q.InsertRiderQX(static_cast<std::int16_t>(k), qx[k]);
        }
    }
    backToPlaces();

    if (hasLoading) {
        for (std::size_t i = 1; i <= n; ++i) {
            C[i].DecrementRates.QxLoad = A[i].DecrementRates.QxLoad;
            C[i].DecrementRates.QxInActive = A[i].DecrementRates.QxInActive;
        }
        TPremiumRequest forward = rq;
        forward.Request = "BNFPRMS";
        forward.PremiumUnchangedIndicator = false;
        forward.DoLoading = true;
        double scratch = 0;
        runs.Premiums(forward, scratch, C, lives);
        if (hasWaiver) {
            forward.DoLoading = false;
            scratch = 0;
            runs.Premiums(forward, scratch, W, lives);
        }
    } else {
        for (std::size_t i = 1; i <= n; ++i) C[i].TotBnfPrm = W[i].TotBnfPrm = A[i].TotBnfPrm;
    }

    engine::TBenefitCommission commission;
    commission.FirstYear.assign(A.size(), 0.0);
    commission.SecondYear.assign(A.size(), 0.0);
    engine::CalcBenefitCommission(A, freq, commission, q, rates);
    q.SetBenefitCommissionUpfrontValue(commission.UpfrontValue);
    q.SetBenefitCommissionAsWhenValue(commission.AsWhenValue);
    double firstYear = 0, secondYear = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        firstYear += commission.FirstYear[i];
        secondYear += commission.SecondYear[i];
    }

    const bool investment = IsSUGroupBenefitType(A[1].TableCode);
    if (investment) {
        runs.FundBuildup("INVNBPJBUP", A, lives, illustrativeValues, guaranteeTerm, matValue, ropValue);
        WriteInvestmentFigures(q, A[1]);
    }

    const double mainPremium = A[1].TotBnfPrm;
    const double loading = investment ? 0.0 : std::max(A[1].TotBnfPrm - C[1].TotBnfPrm, 0.0);
    q.SetBenefitGuaranteeExtension(
        static_cast<std::int16_t>(engine::CalcGuaranteeExtension(guaranteeTerm, A[1].CoverTerm, A[1].BnfType)));
    WriteDiscounts(q, A, lives);

    if (A[1].TableCode == "WDIB" && A[1].PaymentTerm > 0)
        q.SetBenefitInsuredAmount(A[1].SumAssured / A[1].PaymentTerm);
    else
        q.SetBenefitInsuredAmount(A[1].SumAssured);
    q.SetBenefitMonthlyPremium(mainPremium - loading);
    q.SetBenefitLoadingPremium(loading);
    q.SetBenefitTotalPremium(solvedPremium);
    q.SetBenefitFirstYearCommission(RoundToDecimals(firstYear / (1 + vat), 2));
    q.SetBenefitSecondYearCommission(RoundToDecimals(secondYear / (1 + vat), 2));
    q.SetBenefitGuaranteeTerm(guaranteeTerm);

    const bool retirementAnnuity = q.BenefitDescription() == "RFTA";
    {
        TRiderWalk walk(ridersTable);
        TMemTable& r = walk.Rows();
        std::size_t p = 2;
        for (r.First(); !r.Eof() && p <= n; r.Next(), ++p) {
            const TBenefit& e = A[p];
            if (!engine::IsWaiverType(e.BnfType)) {
                if (!engine::IsReturnOfPremiumType(e.BnfType) && !TPMDefinitionDSNImpl::IsLongevityRider(e.TableCode))
                    q.SetRiderInsuredAmount(e.SumAssured);
                const double d = std::max(e.TotBnfPrm - C[p].TotBnfPrm, 0.0);
                q.SetRiderMonthlyPremium(e.TotBnfPrm - d);
                q.SetRiderLoadingPremium(d);
                continue;
            }
            if (!RiderHasLoadings(q)) {
                q.SetRiderMonthlyPremium(e.TotBnfPrm);
                q.SetRiderLoadingPremium(0);
            } else {
                // What the waiver's own loadings add; it may be negative.
                q.SetRiderMonthlyPremium(W[p].TotBnfPrm);
                q.SetRiderLoadingPremium(e.TotBnfPrm - W[p].TotBnfPrm);
            }
            if (retirementAnnuity)
                q.SetRiderGuaranteeTerm(static_cast<std::int16_t>(std::min({A[1].CoverTerm, 20, e.CoverTerm})));
        }
    }
    backToPlaces();
}

}  // namespace

double TPMValuesDSNImpl::CalcSumAssured(TKDesignerQuoteDataEntity& DAOFQuote, const engine::TPricingRuns* Runs) {
    // A failed pricing leaves the benefit, its riders and their qx rows as they were.
    DAOFQuote.StartTransaction();
    try {
        PriceInReverse(*this, DAOFQuote, Runs ? *Runs : engine::TPricingRuns{});
    } catch (...) {
        DAOFQuote.Rollback();
        throw;
    }
    DAOFQuote.Commit();
    return 0;
}

}  // namespace vx
