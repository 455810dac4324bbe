// Pricing the current benefit in reverse: the insured amounts of the benefit and its
// riders solved from the premium the adviser entered, then the same figures written
// back as forward pricing writes. Every run is made and every figure worked out
// before the first write, so a pricing that fails (a premium that cannot be met, a
// failed lookup or build-up) leaves the benefit, its riders and their qx rows as
// they were, at no cost of a copy of the quote.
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
#include "foundation/logger.h"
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

struct TInvestmentFigures {
    double ExitTerm = 0, ReductionInYield = 0, ReductionInYieldBooster = 0, NettInvestmentReturn = 0,
           NettInvestmentReturnBooster = 0;
};

TInvestmentFigures InvestmentFiguresOf(const TBenefit& main) {
    return {main.ExitTerm, main.ReductionInYield, main.ReductionInYieldBooster, main.NettInvestmentReturn,
            main.NettInvestmentReturnBooster};
}

// In the order of CalcBenefitDiscounts' results.
struct TDiscounts {
    double Average = 0, Premium = 0, SpecialOffer = 0, ProductGuarantee = 0, KSTIGuaranteed = 0, AnnualFitness = 0,
           Longevity = 0, NonMedicalInteractive = 0;
};

TDiscounts DiscountsOf(TKDesignerQuoteDataEntity& q, const TBenefitArray& a, const TLifeAssuredArray& lives) {
    TDiscounts d;
    if (q.BenefitUnderwritingOption() != "A") return d;
    engine::CalcBenefitDiscounts(q, q.InceptionDate(), a, lives, d.Average, d.Premium, d.SpecialOffer,
                                 d.ProductGuarantee, d.KSTIGuaranteed, d.AnnualFitness, d.Longevity,
                                 d.NonMedicalInteractive);
    return d;
}

// Everything the road writes into the quote, worked out before the first write.
struct TReverseFigures {
    TBenefitArray A, C, W;  // priced with loadings, without, with the waivers' own removed
    double SolvedPremium = 0;
    double MainPremium = 0, MainLoading = 0;
    double FirstYear = 0, SecondYear = 0;  // without VAT, not rounded
    engine::TBenefitCommission Commission;
    TInvestmentFigures Investment;
    std::int32_t GuaranteeTerm = 0;
    TDiscounts Discounts;
};

// Every run and figure of the road. Nothing is written into the quote here, so a
// pricing that fails leaves the quote as it was; the current rows are kept.
TReverseFigures PriceFigures(const TPMValuesDSNImpl& self, TKDesignerQuoteDataEntity& q, const TPricingRuns& given) {
    TReverseFigures f;
    const bool specialQuote = q.IsSpecialQuote();
    const engine::TLumoraUserDetails user = engine::GetUserDetails(q);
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

    TBenefitArray& A = f.A;
    TBenefitArray B;
    TLifeAssuredArray lives;
    engine::LoadBenefitArray(A, q);
    engine::LoadBenefitArray(B, q);
    engine::LoadLifeAssuredArray(lives, q);
    const std::size_t n = A.size() - 1;

    double total = q.BenefitTotalPremium();
    std::vector<TIllustrativeValues> illustrativeValues(static_cast<std::size_t>(std::max(A[1].CoverTerm, 0)) + 1);

    TPremiumRequest rq = engine::NewBusinessRequest("REVBNFPRMS", calcDate, freq, specialQuote, user);
    rq.PremiumUnchangedIndicator = true;
    runs.Premiums(rq, total, A, lives);
    for (std::size_t i = 1; i <= n; ++i) ClearLoadings(B[i]);
    runs.Premiums(rq, total, B, lives);

    runs.FundBuildup("NBGTERMBUP", B, lives, illustrativeValues, f.GuaranteeTerm, matValue, ropValue);
    f.Investment = InvestmentFiguresOf(B[1]);
    f.SolvedPremium = total;

    f.C = A;
    f.W = A;
    TBenefitArray& C = f.C;
    TBenefitArray& W = f.W;
    bool hasWaiver = false, hasLoading = false;
    for (std::size_t i = 1; i <= n; ++i) {
        ClearLoadings(C[i]);
        if (engine::IsWaiverType(A[i].BnfType)) {
            ClearLoadings(W[i]);
            hasWaiver = true;
        }
        if (HasLoadings(A[i])) hasLoading = true;
    }

    if (hasLoading) {
        // The loading pass builds no decrement rates of its own; it reuses A's.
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

    f.Commission.FirstYear.assign(A.size(), 0.0);
    f.Commission.SecondYear.assign(A.size(), 0.0);
    engine::CalcBenefitCommission(A, freq, f.Commission, true, rates);
    for (std::size_t i = 1; i <= n; ++i) {
        f.FirstYear += f.Commission.FirstYear[i];
        f.SecondYear += f.Commission.SecondYear[i];
    }
    f.FirstYear /= 1 + vat;
    f.SecondYear /= 1 + vat;

    const bool investment = IsSUGroupBenefitType(A[1].TableCode);
    if (investment) {
        runs.FundBuildup("INVNBPJBUP", A, lives, illustrativeValues, f.GuaranteeTerm, matValue, ropValue);
        f.Investment = InvestmentFiguresOf(A[1]);
    }
    f.MainPremium = A[1].TotBnfPrm;
    f.MainLoading = investment ? 0.0 : std::max(A[1].TotBnfPrm - C[1].TotBnfPrm, 0.0);
    f.Discounts = DiscountsOf(q, A, lives);
    return f;
}

// The places are those of the benefit and rider tables when the road began; the
// tables end there.
void WriteFigures(TKDesignerQuoteDataEntity& q, const TReverseFigures& f, const TBookmark& benefitPlace,
                  const TBookmark& riderPlace) {
    const TBenefitArray& A = f.A;
    const std::size_t n = A.size() - 1;
    const TBenefit& main = A[1];
    auto& benefitsTable = *q.Table(TQuoteTable::Benefits);
    auto& ridersTable = *q.Table(TQuoteTable::RiderBenefits);
    benefitsTable.GotoBookmark(benefitPlace);
    ridersTable.GotoBookmark(riderPlace);

    q.SetBenefitExitFeeTerm(f.Investment.ExitTerm);
    q.SetBenefitReductionInYield(f.Investment.ReductionInYield);
    q.SetBenefitReductionInYieldBooster(f.Investment.ReductionInYieldBooster);
    q.SetBenefitNettInvestmentReturn(f.Investment.NettInvestmentReturn);
    q.SetBenefitNettInvestmentReturnBooster(f.Investment.NettInvestmentReturnBooster);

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
    ridersTable.GotoBookmark(riderPlace);

    q.SetBenefitCommissionAsAndWhenAmount(f.Commission.AsAndWhenAmount);
    q.SetBenefitCommissionUpfrontValue(f.Commission.UpfrontValue);
    q.SetBenefitCommissionAsWhenValue(f.Commission.AsWhenValue);
    q.SetBenefitGuaranteeExtension(
        static_cast<std::int16_t>(engine::CalcGuaranteeExtension(f.GuaranteeTerm, main.CoverTerm, main.BnfType)));
    q.SetBenefitAverageDiscount(f.Discounts.Average);
    q.SetBenefitPremiumDiscount(f.Discounts.Premium);
    q.SetBenefitSpecialOfferDiscount(f.Discounts.SpecialOffer);
    q.SetBenefitProductGuaranteeDiscount(f.Discounts.ProductGuarantee);
    q.SetBenefitKSTIGuaranteedDiscount(f.Discounts.KSTIGuaranteed);
    q.SetBenefitAnnualFitnessDiscount(f.Discounts.AnnualFitness);
    q.SetBenefitLongevityDiscount(f.Discounts.Longevity);
    q.SetNonMedicalInteractiveDiscount(f.Discounts.NonMedicalInteractive);

    if (main.TableCode == "WDIB" && main.PaymentTerm > 0)
        q.SetBenefitInsuredAmount(main.SumAssured / main.PaymentTerm);
    else
        q.SetBenefitInsuredAmount(main.SumAssured);
    q.SetBenefitMonthlyPremium(f.MainPremium - f.MainLoading);
    q.SetBenefitLoadingPremium(f.MainLoading);
    q.SetBenefitTotalPremium(f.SolvedPremium);
    q.SetBenefitFirstYearCommission(RoundToDecimals(f.FirstYear, 2));
    q.SetBenefitSecondYearCommission(RoundToDecimals(f.SecondYear, 2));
    q.SetBenefitGuaranteeTerm(f.GuaranteeTerm);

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
                const double d = std::max(e.TotBnfPrm - f.C[p].TotBnfPrm, 0.0);
                q.SetRiderMonthlyPremium(e.TotBnfPrm - d);
                q.SetRiderLoadingPremium(d);
                continue;
            }
            if (!RiderHasLoadings(q)) {
                q.SetRiderMonthlyPremium(e.TotBnfPrm);
                q.SetRiderLoadingPremium(0);
            } else {
                // What the waiver's own loadings add; it may be negative.
                q.SetRiderMonthlyPremium(f.W[p].TotBnfPrm);
                q.SetRiderLoadingPremium(e.TotBnfPrm - f.W[p].TotBnfPrm);
            }
            if (retirementAnnuity)
                q.SetRiderGuaranteeTerm(static_cast<std::int16_t>(std::min({main.CoverTerm, 20, e.CoverTerm})));
        }
    }
    benefitsTable.GotoBookmark(benefitPlace);
    ridersTable.GotoBookmark(riderPlace);
}

}  // namespace

double TPMValuesDSNImpl::CalcSumAssured(TKDesignerQuoteDataEntity& DAOFQuote, const engine::TPricingRuns* Runs) {
    const TLogOperation logged;  // the trace of a pricing is in the file when it ends
    const TBookmark benefitPlace = DAOFQuote.Table(TQuoteTable::Benefits)->GetBookmark();
    const TBookmark riderPlace = DAOFQuote.Table(TQuoteTable::RiderBenefits)->GetBookmark();
    const TReverseFigures figures = PriceFigures(*this, DAOFQuote, Runs ? *Runs : engine::TPricingRuns{});
    WriteFigures(DAOFQuote, figures, benefitPlace, riderPlace);
    return 0;
}

}  // namespace vx
