// The premiums of a benefit under its other funding options, the reverse pricing of the
// benefits without a premium against the quote's total, and the small operations of
// the calculation service that nothing else calls.
#include "quotemodel/transactionscope.h"
#include "engine/otherfundingoptions.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/arrays.h"
#include "engine/commission.h"
#include "engine/discounts.h"
#include "engine/enginecodes.h"
#include "engine/enginetrace.h"
#include "engine/investmentcharges.h"
#include "engine/pmvalues.h"
#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using engine::TOtherPricingSteps;
using engine::TPremiumRequest;

// Reads past the end as 0, for rate columns that may be shorter than the QxLoad column they are
// written beside.
double At(const DArray& a, std::size_t k) { return k < a.size() ? a[k] : 0.0; }

// These options change three things in the list of funding options: the rider codes priced, the
// escalation of a "PH" main benefit, and the percentage put before the description.
bool IsGrowingOption(std::string_view f) { return f == "STCG" || f == "STLS" || f == "AGLS"; }


// Looks at the same four fields that ClearLoadings resets; a loading field added to one belongs in
// the other, or the loading-free pricings would still contain it.
bool HasLoadings(const TBenefit& e) {
    return e.FixedLoadings > 0 || e.PercentageLoadings > 0 || e.FixedLoadings2 > 0 || e.PercentageLoadings2 > 0;
}

void ClearLoadings(TBenefit& e) {
    e.FixedLoadings = 0;
    e.PercentageLoadings = 0;
    e.FixedLoadings2 = 0;
    e.PercentageLoadings2 = 0;
}

// Reads the rider row the quote now stands on, not the benefit array, so the rider table must be
// on the right row when this is called.
bool RiderHasLoadings(const TKDesignerQuoteDataEntity& q) {
    return q.RiderOccupationLoading() != 0 || q.RiderMedicalLoading() != 0 || q.RiderAvocationLoading() != 0 ||
           q.RiderMedicalLoadingPercentage() != 0 || q.RiderOccupationLoadingPercentage() != 0 ||
           q.RiderAvocationLoadingPercentage() != 0;
}

// The rider codes a growing funding option prices under codes of their own.
std::string GrowingRiderCode(const std::string& code) {
    if (code == "WDLL") return "WDLI";
    if (code == "WBOL") return "WBOI";
    if (code == "WFOL") return "WFOI";
    return code;
}

// The pricing step used when the caller supplies none; it puts the arguments into the order
// CalcPremiums expects.
void PriceOnRates(engine::TPremiumRates& rates, const TPremiumRequest& rq, double& total, TBenefitArray& b,
                  const TLifeAssuredArray& lives) {
    engine::CalcPremiums(rq, total, b, lives, rates);
}

// Writes to the current benefit row. An investment benefit gets these fields twice: first from the
// loading-free build-up, then from the build-up with its loadings, which is the one that stays.
void WriteInvestmentFigures(TKDesignerQuoteDataEntity& q, const TBenefit& main) {
    q.SetBenefitExitFeeTerm(main.ExitTerm);
    q.SetBenefitReductionInYield(main.ReductionInYield);
    q.SetBenefitReductionInYieldBooster(main.ReductionInYieldBooster);
    q.SetBenefitNettInvestmentReturn(main.NettInvestmentReturn);
    q.SetBenefitNettInvestmentReturnBooster(main.NettInvestmentReturnBooster);
}

void WriteDiscounts(TKDesignerQuoteDataEntity& q, const TBenefitArray& a, const TLifeAssuredArray& lives) {
    double average = 0, premium = 0, special = 0, guarantee = 0, ksti = 0, fitness = 0, longevity = 0,
           nonMedical = 0;
    // For any other underwriting option the zeros are still written below, so discounts from an
    // earlier pricing do not linger on the benefit.
    if (q.BenefitUnderwritingOption() == "A")
        engine::CalcBenefitDiscounts(q, q.InceptionDate(), a, lives, average, premium, special, guarantee, ksti,
                                     fitness, longevity, nonMedical);
    q.SetBenefitAverageDiscount(average);
    q.SetBenefitPremiumDiscount(premium);
    q.SetBenefitSpecialOfferDiscount(special);
    q.SetBenefitProductGuaranteeDiscount(guarantee);
    q.SetBenefitKSTIGuaranteedDiscount(ksti);
    q.SetBenefitAnnualFitnessDiscount(fitness);
    q.SetBenefitLongevityDiscount(longevity);
    q.SetNonMedicalInteractiveDiscount(nonMedical);
}

// The first element from 1 whose rider number is Number; 0 when none (riders are
// numbered from 1, the main element carries 0).
std::size_t FindRiderElement(const TBenefitArray& a, std::int32_t number) {
    // Without this test an unreadable rider number, which arrives as 0, would match the main
    // element.
    if (number < 1) return 0;
    for (std::size_t j = 1; j < a.size(); ++j)
        if (a[j].BenefitIndex == number) return j;
    return 0;
}

// A blank or non-numeric sequence number becomes 0, which FindRiderElement answers with "none".
std::int32_t RiderNumber(const TKDesignerQuoteDataEntity& q) {
    const std::string t = Trim(q.RiderBenefitSeqNo());
    return t.empty() ? 0 : StrToIntDef(t, 0);
}

// What one summary pricing shares over the benefits it prices.
struct TSummaryPricing {
    const TPMValuesDSNImpl& Self;
    TKDesignerQuoteDataEntity& Q;
    // Premiums and FundBuildup must both be set before PriceCurrentBenefit runs;
    // ReverseCalcSummaryPremiums fills in whichever the caller left out.
    TOtherPricingSteps Steps;
    engine::TPremiumRates& Rates;
    TDateTime CalcDate;
    bool SpecialQuote;
    engine::TLumoraUserDetails User;
    // A fraction, as it is used in 1 + VAT: at 0.15, a commission of 1150 is stored as 1000.
    double VAT;
    std::int32_t Freq;

    // The current benefit and its riders solved from what the total premium leaves.
    void PriceCurrentBenefit() {
        auto& benefitsTable = *Q.Table(TQuoteTable::Benefits);
        auto& ridersTable = *Q.Table(TQuoteTable::RiderBenefits);
        const TBookmark benefitPlace = benefitsTable.GetBookmark();
        const TBookmark riderPlace = ridersTable.GetBookmark();
        // The setters write to the current rows, while the loops below run the rider table to its
        // end, so the places must be restored after each pass.
        auto backToPlaces = [&] {
            benefitsTable.GotoBookmark(benefitPlace);
            ridersTable.GotoBookmark(riderPlace);
        };

        // What is left for this benefit and its riders: a total of 1000 less 700 of premiums, a
        // fee of 50 and value adds of 20 leaves 230.
        double target = Q.TotalMonthlyPremium() - Self.CalcMonthlyPremium(Q) - Q.PolicyFee() - Q.ValueAdds();
        // Cleared before the arrays are loaded from the quote, because the cover is the unknown
        // here; the solved sum is written back from a[1] further down.
        Q.SetBenefitInsuredAmount(0);

        TBenefitArray a, noLoad2;
        TLifeAssuredArray lives;
        engine::LoadBenefitArray(a, Q);
        engine::LoadLifeAssuredArray(lives, Q);
        engine::LoadBenefitArray(noLoad2, Q);
        // Element 0 is unused, so 1 is the main benefit and 2 to n are its riders.
        const std::size_t n = a.size() - 1;
        const TBenefit& main0 = a[1];
        // A special quote on a whole-life type runs for the special duration, if one is set, in
        // place of the cover term.
        const std::int32_t rows = SpecialQuote && Self.SpecialQuoteDuration() != 0 &&
                                          engine::IsWholeLifeTermType(main0.BnfType)
                                      ? Self.SpecialQuoteDuration()
                                      : main0.CoverTerm;
        // One element per year plus element 0, so 20 years need 21; max keeps a negative term from
        // turning into a huge size.
        std::vector<TIllustrativeValues> illustrativeValues(static_cast<std::size_t>(std::max(rows, 0)) + 1);
        std::int32_t guaranteeTerm = 0;
        double matValue = 0, ropValue = 0;

        TPremiumRequest rq = engine::NewBusinessRequest("REVBNFPRMS", CalcDate, Freq, SpecialQuote, User);
        // Here the total goes in as the given amount to solve for, unlike the later pricings,
        // which start from 0 and discard their total.
        rq.PremiumUnchangedIndicator = true;
        Steps.Premiums(rq, target, a, lives);
        // This copy is priced without loadings because the guarantee term and the first investment
        // figures are drawn from it.
        for (std::size_t i = 1; i <= n; ++i) ClearLoadings(noLoad2[i]);
        Steps.Premiums(rq, target, noLoad2, lives);
        Steps.FundBuildup("NBGTERMBUP", noLoad2, lives, illustrativeValues, guaranteeTerm, matValue, ropValue);
        WriteInvestmentFigures(Q, noLoad2[1]);
        // Both pricings take target by reference, so this is the total as the second one left it.
        const double premiumTotal = target;

        // Copied after the pricing, so both variants start from the solved elements. The first
        // loses all loadings, the second just those of its waivers, and a itself stays as priced
        // for the comparisons below.
        TBenefitArray noLoad = a, noWaiverLoad = a;
        bool hasLoading = false, hasWaiver = false;
        for (std::size_t i = 1; i <= n; ++i) {
            ClearLoadings(noLoad[i]);
            if (engine::IsWaiverType(a[i].BnfType)) {
                ClearLoadings(noWaiverLoad[i]);
                hasWaiver = true;
            }
            if (HasLoadings(a[i])) hasLoading = true;
        }

        // The three-column form of the qx rows is kept for the last-survivor codes alone.
        benefitsTable.GotoBookmark(benefitPlace);
        const TBenefit& m = a[1];
        const bool secondDeath = engine::IsSecondDeathCode(m.TableCode);
        // The second-life column is filled for second-death codes and is 0 for the rest. Rows go
        // under the current benefit, hence the return to its bookmark just before.
        for (std::size_t k = 0; k < m.DecrementRates.QxLoad.size(); ++k)
            Q.InsertBenefitQX(static_cast<std::int16_t>(k), m.DecrementRates.QxLoad[k],
                              secondDeath ? At(m.DecrementRates.QyLoad, k) : 0.0, At(m.DecrementRates.QxInActive, k),
                              0);
        {
            TMemTable& r = ridersTable.ClientDataSet();
            for (r.First(); !r.Eof(); r.Next()) {
                // Riders are matched by number here, so a row without a matching element is passed
                // over and gets no rates.
                const std::size_t j = FindRiderElement(a, RiderNumber(Q));
                if (j == 0) continue;
                const DArray& qx = a[j].DecrementRates.QxLoad;
                for (std::size_t k = 0; k < qx.size(); ++k) Q.InsertRiderQX(static_cast<std::int16_t>(k), qx[k]);
            }
        }
        backToPlaces();

        if (hasLoading) {
            for (std::size_t i = 1; i <= n; ++i) {
                noLoad[i].DecrementRates.QxLoad = a[i].DecrementRates.QxLoad;
                noLoad[i].DecrementRates.QxInActive = a[i].DecrementRates.QxInActive;
            }
            TPremiumRequest loading = engine::NewBusinessRequest("BNFPRMS", CalcDate, Freq, SpecialQuote, User);
            double scratch = 0;
            // This run prices the copy stripped of all loadings. The waiver run below reuses the
            // request with DoLoading off, and scratch is reset in between because it is passed by
            // reference.
            loading.DoLoading = true;
            Steps.Premiums(loading, scratch, noLoad, lives);
            if (hasWaiver) {
                loading.DoLoading = false;
                scratch = 0;
                Steps.Premiums(loading, scratch, noWaiverLoad, lives);
            }
        } else {
            // With no loadings anywhere the premiums are the same in all variants, which saves two
            // pricings and makes the differences below 0.
            for (std::size_t i = 1; i <= n; ++i) noLoad[i].TotBnfPrm = noWaiverLoad[i].TotBnfPrm = a[i].TotBnfPrm;
        }

        engine::TBenefitCommission commission;
        // Sized like a before the call, so that entry i belongs to element i in the sums that
        // follow.
        commission.FirstYear.assign(a.size(), 0.0);
        commission.SecondYear.assign(a.size(), 0.0);
        engine::CalcBenefitCommission(a, Freq, commission, Q, Rates);
        Q.SetBenefitCommissionUpfrontValue(commission.UpfrontValue);
        Q.SetBenefitCommissionAsWhenValue(commission.AsWhenValue);
        double firstYear = 0, secondYear = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            firstYear += commission.FirstYear[i];
            secondYear += commission.SecondYear[i];
        }

        const bool investment = IsSUGroupBenefitType(a[1].TableCode);
        if (investment) {
            // Runs the build-up again with the loadings left in. It also replaces guaranteeTerm,
            // so the extension and the guarantee term written below come from this run for an
            // investment benefit.
            Steps.FundBuildup("INVNBPJBUP", a, lives, illustrativeValues, guaranteeTerm, matValue, ropValue);
            WriteInvestmentFigures(Q, a[1]);
        }
        // The part of the premium caused by loadings: 120 with and 100 without gives 20. It is
        // held at 0 if the loading-free premium is the higher one.
        const double loadingPremium = investment ? 0.0 : std::max(0.0, a[1].TotBnfPrm - noLoad[1].TotBnfPrm);
        Q.SetBenefitGuaranteeExtension(
            static_cast<std::int16_t>(engine::CalcGuaranteeExtension(guaranteeTerm, a[1].CoverTerm, a[1].BnfType)));
        WriteDiscounts(Q, a, lives);

        Q.SetBenefitInsuredAmount(a[1].SumAssured);
        // The loading part is taken out here and stored separately, so the two fields together
        // give TotBnfPrm: 100 and 20 for 120.
        Q.SetBenefitMonthlyPremium(a[1].TotBnfPrm - loadingPremium);
        Q.SetBenefitLoadingPremium(loadingPremium);
        // The amount solved for, which covers the riders as well, not the main element's own
        // premium.
        Q.SetBenefitTotalPremium(premiumTotal);
        Q.SetBenefitFirstYearCommission(RoundToDecimals(firstYear / (1 + VAT), 2));
        Q.SetBenefitSecondYearCommission(RoundToDecimals(secondYear / (1 + VAT), 2));
        Q.SetBenefitGuaranteeTerm(guaranteeTerm);

        {
            TMemTable& r = ridersTable.ClientDataSet();
            // Riders are matched by position here, not by number: the first row belongs to element
            // 2. The table must therefore be in the order in which the array was loaded.
            std::size_t i = 2;
            for (r.First(); !r.Eof() && i <= n; r.Next(), ++i) {
                const TBenefit& e = a[i];
                const bool waiver = engine::IsWaiverType(e.BnfType);
                // Waivers and return-of-premium riders keep the insured amount they already have
                // in the quote.
                if (!waiver && !engine::IsReturnOfPremiumType(e.BnfType)) Q.SetRiderInsuredAmount(e.SumAssured);
                if (!RiderHasLoadings(Q)) {
                    Q.SetRiderMonthlyPremium(e.TotBnfPrm);
                    Q.SetRiderLoadingPremium(0);
                } else if (waiver) {
                    // What the waiver's own loadings add; it may be negative.
                    Q.SetRiderMonthlyPremium(noWaiverLoad[i].TotBnfPrm);
                    Q.SetRiderLoadingPremium(e.TotBnfPrm - noWaiverLoad[i].TotBnfPrm);
                } else {
                    // Split as for the main benefit: 30 with loadings and 24 without is stored as
                    // 24 and 6.
                    const double l = std::max(0.0, e.TotBnfPrm - noLoad[i].TotBnfPrm);
                    Q.SetRiderMonthlyPremium(e.TotBnfPrm - l);
                    Q.SetRiderLoadingPremium(l);
                }
                VX_ENGINE_TRACE("DAOFQuote.RiderMonthlyPremium=" + FloatToStr(Q.RiderMonthlyPremium()));
                VX_ENGINE_TRACE("DAOFQuote.RiderLoadingPremium=" + FloatToStr(Q.RiderLoadingPremium()));
            }
        }
        backToPlaces();
    }
};

}  // namespace

// Prices the same benefit array once per funding option and appends one row per option to
// MListDAO. The results go to that list, not into the quote's own premium fields.
void TPMValuesDSNImpl::CalcPremiumsForOtherFundingOptions(TKDesignerQuoteDataEntity& DAOFQuote,
                                                          std::string_view Language, TAnyDBTable& MListDAO,
                                                          const engine::TOtherPricingSteps* Steps) const {
    // A copy of the caller's steps, or an empty set; each step that is missing falls back to the
    // product model.
    const TOtherPricingSteps given = Steps ? *Steps : TOtherPricingSteps{};
    engine::TPremiumRates& rates = given.Rates ? *given.Rates : engine::ProductModelPremiumRates();
    const engine::TLumoraUserDetails user = engine::GetUserDetails(DAOFQuote);
    const std::string tableCode = DAOFQuote.BenefitDescription();
    const std::string fundOpt = DAOFQuote.BenefitFundingOption();
    const double fundPerc = DAOFQuote.BenefitFundingOptionPercentage();
    const std::int32_t retirementAge = DAOFQuote.BenefitRetirementAge();
    const std::string gender = DAOFQuote.LifeAssuredGender();
    const std::int32_t age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const std::string spQuote = DAOFQuote.SpecialQuote();
    const std::int32_t package = DAOFQuote.PackageCode();
    TIllFundPrmArray options;
    if (given.FundOptionRows)
        given.FundOptionRows(tableCode, fundOpt, gender, Language, spQuote, fundPerc, age, package, retirementAge,
                             options);
    else
        TPMDefinitionDSNImpl::GetFundOptIllustrativePremiums(tableCode, fundOpt, gender, Language, spQuote, fundPerc,
                                                             age, package, retirementAge, options);

    TQuotePositionGuard places(DAOFQuote);
    const TDateTime calcDate = DAOFQuote.InceptionDate();
    const std::int32_t freq = DAOFQuote.LmrQuoteFrequency() == "A" ? 1 : 12;
    const bool specialQuote = DAOFQuote.IsSpecialQuote();
    TBenefitArray b;
    TLifeAssuredArray lives;
    engine::LoadBenefitArray(b, DAOFQuote);
    engine::LoadLifeAssuredArray(lives, DAOFQuote);
    if (fundOpt == "SPLV")
        for (std::size_t i = 1; i < b.size(); ++i) b[i].GuaranteedOption = "S";

    // No half-filled list is left behind.
    TListTransaction transaction(MListDAO, TTransactionOpen::Nested);
    // A single row would be the present option alone, with no alternative to show, so the list
    // then gets no rows.
    if (options.size() != 1) {
        TMemTable& list = MListDAO.ClientDataSet();
        // Holds the riders' own codes while a growing option prices them under others.
        std::vector<std::string> ownCodes(b.size());
        for (std::size_t n = 0; n < options.size(); ++n) {
            const TFundOptIllPremiums& row = options[n];
            TBenefit& main = b[1];
            main.FundingOption = row.FundOpt;
            // The option's percentage becomes a fraction, 5 to 0.05, whereas the escalation rate
            // below takes the 5 as it stands.
            main.CompGrowthPerc = row.FundPerc / 100;
            // Row 0 is left out because it is not repriced. Under "STLV" the escalation follows
            // the option unless growth is "DFIX"; under a growing option it does so if growth is
            // "NONE" or "DFIX".
            if (n > 0 && main.BnfType == "PH" &&
                ((row.FundOpt == "STLV" && main.GrowthCode != "DFIX") ||
                 (IsGrowingOption(row.FundOpt) && (main.GrowthCode == "NONE" || main.GrowthCode == "DFIX"))))
                main.PHIEscalationRate = static_cast<float>(row.FundPerc);
            for (std::size_t i = 2; i < b.size(); ++i) {
                b[i].FundingOption = main.FundingOption;
                b[i].CompGrowthPerc = main.CompGrowthPerc;
                // Saved before the code is swapped, since the restore after the pricing depends on
                // it.
                ownCodes[i] = b[i].TableCode;
                if (IsGrowingOption(row.FundOpt)) b[i].TableCode = GrowingRiderCode(b[i].TableCode);
            }
            double premium = 0;
            if (n == 0) {
                // The first row stands for the option the benefit already has, so its stored
                // premium is shown without a new pricing.
                premium = DAOFQuote.BenefitTotalPremium();
            } else {
                const TPremiumRequest rq = engine::NewBusinessRequest("BNFPRMS", calcDate, freq, specialQuote, user);
                if (given.Premiums)
                    given.Premiums(rq, premium, b, lives);
                else
                    PriceOnRates(rates, rq, premium, b, lives);
            }
            // The array is reused for the next option: left in place, "WDLI" would also be priced
            // under an option that wants "WDLL".
            for (std::size_t i = 2; i < b.size(); ++i) b[i].TableCode = ownCodes[i];
            list.Append();
            list.FieldByName("TABLECODE").SetAsString(row.TableCode);
            list.FieldByName("FUNDOPT").SetAsString(row.FundOpt);
            list.FieldByName("FUNDDESCR")
                .SetAsString(IsGrowingOption(row.FundOpt) ? FloatToStr(row.FundPerc) + "% " + row.FundDescr
                                                          : row.FundDescr);
            list.FieldByName("FUNDPERC").SetAsFloat(row.FundPerc);
            list.FieldByName("PREMIUM").SetAsFloat(premium);
            list.Post();
        }
    }
    transaction.Commit();
}

// Completes the pricing steps, notes which benefits have no premium, then prices them one by one
// inside a single transaction. Each benefit works out its own target when its turn comes.
void TPMValuesDSNImpl::ReverseCalcSummaryPremiums(TKDesignerQuoteDataEntity& DAOFQuote,
                                                  const engine::TOtherPricingSteps* Steps) const {
    const TOtherPricingSteps given = Steps ? *Steps : TOtherPricingSteps{};
    engine::TPremiumRates& rates = given.Rates ? *given.Rates : engine::ProductModelPremiumRates();
    // The values are matched to the members by position, so their order must follow the
    // declaration of TSummaryPricing.
    TSummaryPricing p{*this,
                      DAOFQuote,
                      given,
                      rates,
                      DAOFQuote.InceptionDate(),
                      DAOFQuote.IsSpecialQuote(),
                      engine::GetUserDetails(DAOFQuote),
                      rates.VAT(),
                      DAOFQuote.LmrQuoteFrequency() == "A" ? 1 : 12};
    if (!p.Steps.Premiums)
        p.Steps.Premiums = [&rates](const TPremiumRequest& rq, double& total, TBenefitArray& b,
                                    const TLifeAssuredArray& lives) { PriceOnRates(rates, rq, total, b, lives); };
    if (!p.Steps.FundBuildup) {
        // The commission shares are those of the benefit current at the start.
        const double percOfMaxCom = DAOFQuote.BenefitCommissionMaximum();
        const double comUf = DAOFQuote.BenefitCommissionUpfront();
        const std::string broker = DAOFQuote.BrokerageCode();
        // Holds p by reference although it is stored inside p, which works because p stays in
        // place until this method returns. The commission shares and the broker are copies, so
        // they do not change as other benefits become current.
        p.Steps.FundBuildup = [this, &DAOFQuote, &p, percOfMaxCom, comUf, broker](
                                  std::string_view request, TBenefitArray& b, const TLifeAssuredArray& lives,
                                  std::vector<TIllustrativeValues>& iv, std::int32_t& term, double& mat,
                                  double& rop) {
            double loaRate = 0;
            // The two rate results are not needed here, so one throwaway variable receives both.
            CalcFundBuildup(DAOFQuote, request, broker, p.CalcDate, p.CalcDate, percOfMaxCom, comUf, p.Freq, b, lives,
                            loaRate, loaRate, iv, term, mat, rop, p.SpecialQuote, p.User);
        };
    }

    TQuotePositionGuard places(DAOFQuote);
    // The benefits without a premium are found first, then each is made current (with
    // its life and riders) and priced.
    std::vector<std::pair<std::string, std::string>> unpriced;
    {
        auto* roles = DAOFQuote.Table(TQuoteTable::LifeRole);
        auto* benefits = DAOFQuote.Table(TQuoteTable::Benefits);
        // Without these tables there is nothing to price, and the quote is left untouched.
        if (!roles || !benefits) return;
        TMemTable& r = roles->ClientDataSet();
        TMemTable& b = benefits->ClientDataSet();
        // The keys are collected first because pricing moves the same cursors and writes the very
        // total that is tested here.
        for (r.First(); !r.Eof(); r.Next())
            for (b.First(); !b.Eof(); b.Next())
                if (DAOFQuote.BenefitTotalPremium() == 0)
                    unpriced.emplace_back(DAOFQuote.LifeAssuredSeqNo(), DAOFQuote.BenefitSeqNo());
    }
    if (unpriced.empty()) return;
    // A failure leaves every benefit as it was before the call.
    TQuoteTransaction transaction(DAOFQuote, TTransactionOpen::Nested);
    for (const auto& [life, benefit] : unpriced) {
        // A benefit that cannot be made current is passed over, and the rest are still priced.
        if (!DAOFQuote.SelectBenefitOnLife(life, benefit)) continue;
        p.PriceCurrentBenefit();
    }
    transaction.Commit();
}

// The age at which the benefit term ends: 40 next birthday with a term of 25 gives 65. It is
// stored on the life, not on the benefit.
void TPMValuesDSNImpl::CalcPHIRetirementAge(TKDesignerQuoteDataEntity& DAOFQuote) {
    DAOFQuote.SetLifeAssuredRetirementAge(
        static_cast<std::int16_t>(DAOFQuote.LifeAssuredAgeNextBirthday() + DAOFQuote.BenefitTerm()));
}

double TPMValuesDSNImpl::CalcBenefitPremiumSplit(TKDesignerQuoteDataEntity&) { return 0; }

void TPMValuesDSNImpl::CalcTest() {
    // A fixed array of one life and a main element with one rider, made and dropped:
    // a check that the engine records can be built without a quote.
    TLifeAssuredArray lives(2);
    // Element 0 is left empty as in the real arrays, so one life takes an array of two and two
    // benefits an array of three.
    lives[1].ID = 1;
    lives[1].ANB = 40;
    lives[1].Gender = "M";
    lives[1].SmokerStatus = "N";
    TBenefitArray benefits(3);
    benefits[1].TableCode = "WDLS";
    benefits[1].BnfType = "TR";
    benefits[1].BnfLevel = 1;
    // Points to the life by its ID, not by its index; the two happen to be 1 here.
    benefits[1].IDLife1 = 1;
    benefits[1].SumAssured = 1000000;
    benefits[2].TableCode = "DALF";
    benefits[2].BnfType = "DT";
    benefits[2].BnfLevel = 3;
    benefits[2].IDLife1 = 1;
    benefits[2].SumAssured = 500000;
}

}  // namespace vx
