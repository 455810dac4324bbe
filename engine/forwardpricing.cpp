// The forward road: premiums from the insured amounts of the current benefit and its
// riders, and the repricing of a funeral benefit's linked members.
#include "quotemodel/transactionscope.h"
#include "engine/forwardpricing.h"

#include <algorithm>
#include <array>
#include <exception>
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
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/longevitypairs.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using engine::TForwardPricingSteps;

void ClearLoadings(TBenefit& b) {
    b.FixedLoadings = 0;
    b.PercentageLoadings = 0;
    b.FixedLoadings2 = 0;
    b.PercentageLoadings2 = 0;
}

// Looks at a priced element and counts only loadings above zero, whereas RiderHasLoadings reads
// the quote's current rider row and counts anything other than zero.
bool HasLoadings(const TBenefit& b) {
    return b.FixedLoadings > 0 || b.PercentageLoadings > 0 || b.FixedLoadings2 > 0 || b.PercentageLoadings2 > 0;
}

// Decides which road PriceOneBenefit takes: an investment gets its fund build-up after the
// commission and no loading premium, any other benefit gets it right after the first run.
bool IsInvestment(const TBenefit& main) {
    return IsSUGroupBenefitType(main.TableCode) || IsUAGroupBenefitType(main.TableCode);
}

// The first element 1..last whose BenefitIndex is the rider's number; 0 when none.
std::size_t FindRiderIndex(const TBenefitArray& Benefits, std::int32_t RiderNumber) {
    for (std::size_t i = 1; i < Benefits.size(); ++i)
        if (Benefits[i].BenefitIndex == RiderNumber) return i;
    // 0 can stand for "none" because slot 0 of a benefit array is never a benefit.
    return 0;
}

std::int32_t NumberOf(const std::string& text) { return text.empty() ? 0 : StrToInt(text); }

// A rider with any loading of its own, fixed or a percentage.
bool RiderHasLoadings(const TKDesignerQuoteDataEntity& q) {
    return q.RiderOccupationLoading() != 0 || q.RiderMedicalLoading() != 0 || q.RiderAvocationLoading() != 0 ||
           q.RiderMedicalLoadingPercentage() != 0 || q.RiderOccupationLoadingPercentage() != 0 ||
           q.RiderAvocationLoadingPercentage() != 0;
}

// Makes the steps a call uses: the caller's where it gave them, the real ones else.
TForwardPricingSteps StepsOf(const TPMValuesDSNImpl& self, const TForwardPricingSteps* given,
                             const std::string& brokerCode, TDateTime calcDate, double percOfMaxCom, double comUf,
                             std::int32_t freq, bool specialQuote, const engine::TLumoraUserDetails& user) {
    // Each step falls back on its own, so a caller may replace one and keep the real other. The
    // build-up step refers to self and copies the rest of its inputs, so the steps must not
    // outlive the object they were made for.
    TForwardPricingSteps s;
    if (given) s = *given;
    if (!s.Premiums)
        s.Premiums = [](const engine::TPremiumRequest& rq, double& total, TBenefitArray& b,
                        const TLifeAssuredArray& lives) { engine::CalcPremiums(rq, total, b, lives); };
    if (!s.FundBuildup)
        s.FundBuildup = [&self, brokerCode, calcDate, percOfMaxCom, comUf, freq, specialQuote, user](
                            TKDesignerQuoteDataEntity& quote, std::string_view request, TBenefitArray& b,
                            const TLifeAssuredArray& lives, std::vector<TIllustrativeValues>& rows,
                            std::int32_t& guaranteeTerm, double& matValue, double& ropValue) {
            // The build-up's LOA rates are never read back: one variable serves both.
            double loaRate = 0;
            self.CalcFundBuildup(quote, request, brokerCode, calcDate, calcDate, percOfMaxCom, comUf, freq, b, lives,
                                 loaRate, loaRate, rows, guaranteeTerm, matValue, ropValue, specialQuote, user);
        };
    return s;
}

// The four current rows, put back on demand and on every way out.
class TPlaces {
public:
    // The rows are remembered at construction, so the object must be made before anything moves
    // them, and the quote must outlive it.
    explicit TPlaces(TKDesignerQuoteDataEntity& q) : q_(q) { q_.GetAllQuoteBookmarks(lr_, la_, b_, r_); }
    ~TPlaces() {
        // An exception that left a destructor would end the program, so a failed restore is only
        // logged here. A direct call of Restore still passes the exception on.
        try {
            Restore();
        } catch (const std::exception& e) {
            LogMessage(std::string("The quote's current rows could not be put back: ") + e.what());
        }
    }
    void Restore() { q_.SetAllQuoteBookmarks(lr_, la_, b_, r_); }
    TPlaces(const TPlaces&) = delete;
    TPlaces& operator=(const TPlaces&) = delete;

private:
    TKDesignerQuoteDataEntity& q_;
    TBookmark lr_, la_, b_, r_;
};

void WriteInvestmentFigures(TKDesignerQuoteDataEntity& q, const TBenefit& main) {
    q.SetBenefitExitFeeTerm(main.ExitTerm);
    q.SetBenefitReductionInYield(main.ReductionInYield);
    q.SetBenefitReductionInYieldBooster(main.ReductionInYieldBooster);
    q.SetBenefitNettInvestmentReturn(main.NettInvestmentReturn);
    q.SetBenefitNettInvestmentReturnBooster(main.NettInvestmentReturnBooster);
}

double Sum(const std::vector<double>& v) {
    double s = 0;
    // Starts at 1 because slot 0 belongs to no benefit.
    for (std::size_t i = 1; i < v.size(); ++i) s += v[i];
    return s;
}

// Prices the current benefit with its riders and writes the figures to the quote. The premium step
// runs up to four times: on the elements as loaded, on copies without loadings, on those copies
// again with the loaded qx rates, and on copies where only the waivers lost their loadings. The
// differences between the runs give the loading premiums. The result is the total of the first
// run. It opens no transaction itself, so its callers hold one around it.
double PriceOneBenefit(const TPMValuesDSNImpl& self, TKDesignerQuoteDataEntity& q,
                       const TForwardPricingSteps* given) {
    const double vat = TPMDefinitionDSNImpl::GetVAT();
    TPlaces places(q);
    std::int32_t guaranteeTerm = 0;
    double matValue = 0, ropValue = 0;
    const TDateTime calcDate = q.InceptionDate();
    const double percOfMaxCom = q.BenefitCommissionMaximum();
    const double comUf = q.BenefitCommissionUpfront();
    // Only "A" means one payment a year; any other frequency is priced as monthly.
    const std::int32_t freq = q.LmrQuoteFrequency() == "A" ? 1 : 12;
    const bool specialQuote = q.IsSpecialQuote();
    const engine::TLumoraUserDetails user = engine::GetUserDetails(q);
    const TForwardPricingSteps steps =
        StepsOf(self, given, q.BrokerageCode(), calcDate, percOfMaxCom, comUf, freq, specialQuote, user);

    TBenefitArray benefits;
    TLifeAssuredArray lives;
    // Element 1 is the benefit itself and its riders follow from 2, so n counts the unused slot 0
    // and the loops below start at 1.
    engine::LoadBenefitArray(benefits, q);
    engine::LoadLifeAssuredArray(lives, q);
    const std::size_t n = benefits.size();

    // Both sets are copied before the first run, because a run writes its results into the
    // elements it is given. noLoad loses the loadings of every element, noWaiverLoad only those of
    // the waivers.
    TBenefitArray noLoad(n), noWaiverLoad(n);
    bool hasLoading = false, hasWaiver = false;
    for (std::size_t i = 1; i < n; ++i) {
        noLoad[i] = benefits[i];
        noWaiverLoad[i] = benefits[i];
        if (engine::IsWaiverType(noWaiverLoad[i].BnfType)) {
            ClearLoadings(noWaiverLoad[i]);
            hasWaiver = true;
        }
        ClearLoadings(noLoad[i]);
        if (HasLoadings(benefits[i])) hasLoading = true;
    }
    // One row more than the years of cover, so 20 years give 21 rows; a negative term counts as 0
    // and still leaves one row.
    std::vector<TIllustrativeValues> rows(static_cast<std::size_t>(std::max(benefits[1].CoverTerm, 0)) + 1);

    const engine::TPremiumRequest rq = engine::NewBusinessRequest("BNFPRMS", calcDate, freq, specialQuote, user);
    // Works on its own copy of the request, so the DoLoading of one run does not carry over to the
    // next.
    auto run = [&](TBenefitArray& b, bool doLoading) {
        engine::TPremiumRequest r = rq;
        r.DoLoading = doLoading;
        double total = 0;
        steps.Premiums(r, total, b, lives);
        return total;
    };

    // The run with the loadings in place; its total becomes the quoted premium, and its elements
    // supply the qx rows, the commission and the loaded side of each difference.
    const double premium = run(benefits, false);
    const bool investment = IsInvestment(benefits[1]);
    if (!investment) {
        run(noLoad, false);
        // The build-up can change the elements it is given, and noLoad may be priced once more
        // below. The sums assured are therefore kept and put back, so that run starts from the
        // same amounts.
        std::vector<double> sums(n);
        for (std::size_t i = 0; i < n; ++i) sums[i] = noLoad[i].SumAssured;
        steps.FundBuildup(q, "NBGTERMBUP", noLoad, lives, rows, guaranteeTerm, matValue, ropValue);
        for (std::size_t i = 0; i < n; ++i) noLoad[i].SumAssured = sums[i];
        WriteInvestmentFigures(q, noLoad[1]);
    }
    // The steps above were handed the quote and may have moved its rows, while the qx rows and
    // figures below must go to the benefit being priced.
    places.Restore();

    // Qx rows of the benefit, then of each rider from its own element.
    const TBenefit& main = benefits[1];
    const TDecrement& d = main.DecrementRates;
    // Second-life rates are written only for these tables; for other tables the column gets 0 even
    // if the element holds such rates.
    const bool twoLives = engine::IsSecondDeathCode(main.TableCode) || main.TableCode == "TDDP" ||
                          main.TableCode == "TDFP";
    // The arrays may differ in length, and QxLoad sets the number of rows; a value missing from a
    // shorter one counts as 0.
    auto at = [](const DArray& a, std::size_t k) { return k < a.size() ? a[k] : 0.0; };
    for (std::size_t k = 0; k < d.QxLoad.size(); ++k)
        q.InsertBenefitQX(static_cast<std::int16_t>(k), d.QxLoad[k], twoLives ? at(d.QyLoad, k) : 0,
                          at(d.QxInActive, k), 0);
    TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next()) {
        // Riders are matched by number here, not by position, and a row without a priced element
        // gets no qx rows.
        const std::size_t k = FindRiderIndex(benefits, NumberOf(q.RiderBenefitSeqNo()));
        if (k == 0) continue;
        const DArray& qx = benefits[k].DecrementRates.QxLoad;
        for (std::size_t j = 0; j < qx.size(); ++j) q.InsertRiderQX(static_cast<std::int16_t>(j), qx[j]);
    }
    // The loop has left the rider table at its end, so the rows are put back before more figures
    // are written.
    places.Restore();

    if (hasLoading) {
        for (std::size_t i = 1; i < n; ++i) {
            // The run below prices elements without loadings but on the decrement rates of the
            // loaded run. The rates must be copied first, or it would start from those of the
            // earlier unloaded run.
            noLoad[i].DecrementRates.QxLoad = benefits[i].DecrementRates.QxLoad;
            noLoad[i].DecrementRates.QxInActive = benefits[i].DecrementRates.QxInActive;
        }
        run(noLoad, true);
        // Without a waiver this set equals the loaded one and nothing reads its result, so the run
        // is saved.
        if (hasWaiver) run(noWaiverLoad, false);
    } else {
        // With no loadings the copies take over the premiums of the first run, so each difference
        // below is 0. An investment needs this too, as its noLoad was not run above.
        for (std::size_t i = 1; i < n; ++i) {
            noLoad[i].TotBnfPrm = benefits[i].TotBnfPrm;
            noWaiverLoad[i].TotBnfPrm = benefits[i].TotBnfPrm;
        }
    }

    engine::TBenefitCommission commission;
    commission.FirstYear.assign(n, 0.0);
    commission.SecondYear.assign(n, 0.0);
    engine::CalcBenefitCommission(benefits, freq, commission, q);
    q.SetBenefitCommissionUpfrontValue(commission.UpfrontValue);
    q.SetBenefitCommissionAsWhenValue(commission.AsWhenValue);
    // The commission includes VAT, which is taken out here: 1150 at a rate of 0.15 becomes 1000.
    // Rounding waits until the amounts are written.
    const double firstYearTotal = Sum(commission.FirstYear) / (1 + vat);
    const double secondYearTotal = Sum(commission.SecondYear) / (1 + vat);

    // An investment is built up on the loaded elements themselves, and only now, after the
    // commission has been worked out from them. guaranteeTerm and matValue are filled here for the
    // lines below.
    if (investment) {
        steps.FundBuildup(q, "INVNBPJBUP", benefits, lives, rows, guaranteeTerm, matValue, ropValue);
        WriteInvestmentFigures(q, benefits[1]);
    }
    // What the loadings add to the benefit's own premium, never below 0: 120 loaded against 100
    // unloaded gives 20, and the monthly premium written below is then the remaining 100.
    const double loadingPremium = investment ? 0 : std::max(0.0, benefits[1].TotBnfPrm - noLoad[1].TotBnfPrm);
    q.SetBenefitGuaranteedMaturityValue(matValue);
    q.SetBenefitGuaranteeExtension(static_cast<std::int16_t>(
        engine::CalcGuaranteeExtension(guaranteeTerm, benefits[1].CoverTerm, benefits[1].BnfType)));

    // Must come before the test below, which reads the option this call settles.
    SetUnderwritingOptionOnCurrentBenefit(q, [&q] { return TPMDefinitionDSNImpl::InteractiveAllowedOnBenefit(q); });
    if (q.BenefitUnderwritingOption() != "A") {
        // All eight discounts are set to 0, so that none stays behind from a pricing under option
        // "A".
        q.SetBenefitSpecialOfferDiscount(0);
        q.SetBenefitPremiumDiscount(0);
        q.SetBenefitAverageDiscount(0);
        q.SetBenefitProductGuaranteeDiscount(0);
        q.SetBenefitKSTIGuaranteedDiscount(0);
        q.SetBenefitAnnualFitnessDiscount(0);
        q.SetBenefitLongevityDiscount(0);
        q.SetNonMedicalInteractiveDiscount(0);
    } else {
        // The results come back by position, and the setters below must keep to that order, which
        // differs from the order of the zeroes above.
        std::array<double, 8> r{};
        engine::CalcBenefitDiscounts(q, q.InceptionDate(), benefits, lives, r[0], r[1], r[2], r[3], r[4], r[5], r[6],
                                     r[7]);
        q.SetBenefitAverageDiscount(r[0]);
        q.SetBenefitPremiumDiscount(r[1]);
        q.SetBenefitSpecialOfferDiscount(r[2]);
        q.SetBenefitProductGuaranteeDiscount(r[3]);
        q.SetBenefitKSTIGuaranteedDiscount(r[4]);
        q.SetBenefitAnnualFitnessDiscount(r[5]);
        q.SetBenefitLongevityDiscount(r[6]);
        q.SetNonMedicalInteractiveDiscount(r[7]);
    }

    // The total covers the benefit and its riders, while the monthly and loading premiums are the
    // benefit's own and add up to its TotBnfPrm.
    q.SetBenefitTotalPremium(premium);
    q.SetBenefitMonthlyPremium(benefits[1].TotBnfPrm - loadingPremium);
    q.SetBenefitLoadingPremium(loadingPremium);
    q.SetBenefitFirstYearCommission(RoundToDecimals(firstYearTotal, 2));
    q.SetBenefitSecondYearCommission(RoundToDecimals(secondYearTotal, 2));
    q.SetBenefitGuaranteeTerm(guaranteeTerm);

    const bool rfta = q.BenefitDescription() == "RFTA";
    const bool trace = ProgramSettings().PMTraceLevel == 1 && LogKeepsLines();
    // From here riders are matched by position: the first row belongs to element 2. This relies on
    // the elements standing in the order of the rider table; the loop ends with whichever runs out
    // first.
    std::size_t i = 2;
    for (riders.First(); !riders.Eof() && i < n; riders.Next(), ++i) {
        const TBenefit& b = benefits[i];
        // Read from the current rider row, so a rider without loadings of its own keeps its whole
        // premium as monthly, even when loadings on other elements change it between runs.
        const bool loaded = RiderHasLoadings(q);
        double monthly = b.TotBnfPrm, loading = 0;
        if (engine::IsWaiverType(b.BnfType)) {
            // Only what the waiver's own loadings add: run 4 kept the waived loadings.
            if (loaded) {
                loading = b.TotBnfPrm - noWaiverLoad[i].TotBnfPrm;
                monthly = b.TotBnfPrm - loading;
            }
        } else if (loaded) {
            loading = std::max(0.0, b.TotBnfPrm - noLoad[i].TotBnfPrm);
            monthly = b.TotBnfPrm - loading;
        }
        q.SetRiderMonthlyPremium(monthly);
        q.SetRiderLoadingPremium(loading);
        // The shortest of the benefit's cover, 20 years and the waiver's cover: 25 and 15 give 15,
        // 30 and 30 give 20.
        if (engine::IsWaiverType(b.BnfType) && rfta)
            q.SetRiderGuaranteeTerm(static_cast<std::int16_t>(std::min({benefits[1].CoverTerm, 20, b.CoverTerm})));
        if (trace) {
            LogIfEnabled("DAOFQuote.RiderMonthlyPremium=" + FloatToStr(monthly));
            LogIfEnabled("DAOFQuote.RiderLoadingPremium=" + FloatToStr(loading));
        }
    }
    return premium;
}

// No premium, commission or qx rows left from an earlier pricing.
void LeaveUnpriced(TKDesignerQuoteDataEntity& q) {
    q.ClearBenefitCalculatedValues();
    q.SetBenefitFirstYearCommission(0);
    q.SetBenefitSecondYearCommission(0);
    q.SetBenefitCommissionAsAndWhenAmount(0);
}

}  // namespace

double TPMValuesDSNImpl::CalcBrutoBenefitPremium(TKDesignerQuoteDataEntity& DAOFQuote,
                                                 const engine::TForwardPricingSteps* Steps) const {
    const TLogOperation logged;  // the trace of a pricing is in the file when it ends
    // An exception leaves before Commit, so the figures already written are undone with it. Nested
    // lets this run inside a transaction that is already open.
    TQuoteTransaction undo(DAOFQuote, TTransactionOpen::Nested);
    const double premium = PriceOneBenefit(*this, DAOFQuote, Steps);
    undo.Commit();
    return premium;
}

// Only a "WDFB" benefit has its linked members repriced. The result is the premium of the funeral
// benefit and its riders; the members' premiums go to their own rows and are not added.
double TPMValuesDSNImpl::CalcForwardPremium(TKDesignerQuoteDataEntity& DAOFQuote,
                                            const engine::TForwardPricingSteps* Steps) const {
    if (DAOFQuote.BenefitDescription() != "WDFB") return CalcBrutoBenefitPremium(DAOFQuote, Steps);
    const TLogOperation logged;
    // A member that fails undoes the funeral benefit and the members before it too.
    TQuoteTransaction undo(DAOFQuote, TTransactionOpen::Nested);
    TQuotePositionGuard places(DAOFQuote, true);
    // PriceOneBenefit inserts qx rows, so those of an earlier pricing have to go first.
    DAOFQuote.RemoveBenefitQXValues();
    const double premium = PriceOneBenefit(*this, DAOFQuote, Steps);
    TMemTable& links = DAOFQuote.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    for (links.First(); !links.Eof(); links.Next()) {
        // Both numbers are read before the selection below moves the current rows, and the
        // messages need them afterwards.
        const std::string life = DAOFQuote.LinkedBenefitClientSeqNo();
        const std::string member = DAOFQuote.LinkedBenefitLinkedBenefitSeqNo();
        // Selecting a member moves the quote's rows. This guard puts them back at the end of each
        // pass, the continue included, so that Next goes on from the right link.
        TQuotePositionGuard here(DAOFQuote, true);
        if (!DAOFQuote.SelectBenefitOnLife(life, member))
            throw Exception("The funeral member benefit " + member + " of life " + life +
                            " is not on the quote, so the funeral benefit cannot be priced.");
        if (DAOFQuote.BenefitTerm() < 1) {
            // A member that cannot be covered is left unpriced; the others are priced.
            LogMessage("The funeral member benefit " + member + " of life " + life +
                       " has no cover term, so it is not priced.");
            LeaveUnpriced(DAOFQuote);
            continue;
        }
        DAOFQuote.RemoveBenefitQXValues();
        PriceOneBenefit(*this, DAOFQuote, Steps);
    }
    // The funeral benefit is made current again before the transaction is committed.
    places.Restore();
    undo.Commit();
    return premium;
}

}  // namespace vx
