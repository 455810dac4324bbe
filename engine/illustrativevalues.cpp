// The illustration of a quote's benefits and its retirement-booster table, and the
// gross-rate cap and rounding the proposal applies to the illustration afterwards.
#include "engine/illustrativevalues.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/arrays.h"
#include "engine/enginecodes.h"
#include "engine/investmentcharges.h"
#include "engine/pmvalues.h"
#include "engine/premiums.h"
#include "engine/projectionhelpers.h"
#include "engine/riy.h"
#include "foundation/clock.h"
#include "foundation/codelists.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/longevitypairs.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using engine::TBoosterValues;

// These four term types get the fixed growth schedule instead of a projection. The test serves
// benefits and riders alike, so a type added here also takes its benefits out of the repricing and
// the booster table.
bool IsGrowthScheduleType(std::string_view t) { return t == "GV" || t == "GT" || t == "GB" || t == "GS"; }

// Text that is not a number counts as 0, so a caller gets a value to compare and no exception.
std::int32_t SeqNumber(const std::string& text) {
    std::int32_t v = 0;
    return TryStrToInt(text, v) ? v : 0;
}

// One stored decrement row. Value2 and Inactive are read for benefit rows only; rider rows leave
// them at 0.
struct TQxRow {
    std::int64_t Nr;
    double Value, Value2, Inactive;
};

// The visible qx rows of a table in the order of their numbers.
std::vector<TQxRow> QxRows(TMemTable& t, bool benefitRows) {
    std::vector<TQxRow> rows;
    // The loop leaves the table's cursor at its end, so a caller that needs its position must keep
    // it itself, as LoadStoredDecrements does with its guard.
    for (t.First(); !t.Eof(); t.Next()) {
        TQxRow r{t.FieldByName("QXNr").AsInteger(), t.FieldByName("QXValue").AsFloat(), 0, 0};
        if (benefitRows) {
            r.Value2 = t.FieldByName("QXValue2").AsFloat();
            r.Inactive = t.FieldByName("QXInactive").AsFloat();
        }
        rows.push_back(r);
    }
    // The rates are later stored by position, not by number, so this sort decides which year a
    // rate lands in. Rows with equal numbers keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const TQxRow& a, const TQxRow& b) { return a.Nr < b.Nr; });
    return rows;
}

// Future-cover and return-of-premium elements keep these rows through the repricing,
// since the decrement step passes them by.
void LoadStoredDecrements(TKDesignerQuoteDataEntity& q, TBenefitArray& A) {
    TQuotePositionGuard places(q);
    TBenefit& main = A[1];
    const std::vector<TQxRow> rows = QxRows(q.Table(TQuoteTable::BenefitQXValues)->ClientDataSet(), true);
    // Only these four table codes take a second rate from the row, into QyLoad. For other codes
    // QyLoad stays as LoadBenefitArray left it.
    const bool secondLife = main.TableCode == "WDLT" || main.TableCode == "TDLT" || main.TableCode == "TDDP" ||
                            main.TableCode == "TDFP";
    // The stored rows replace what the array already held; without the clearing they would be
    // added behind the old rates.
    main.DecrementRates.QxLoad.clear();
    main.DecrementRates.QxInActive.clear();
    if (secondLife) main.DecrementRates.QyLoad.clear();
    for (const TQxRow& r : rows) {
        main.DecrementRates.QxLoad.push_back(r.Value);
        main.DecrementRates.QxInActive.push_back(r.Inactive);
        if (secondLife) main.DecrementRates.QyLoad.push_back(r.Value2);
    }
    TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next()) {
        // A rider row finds its element by sequence number, not by position. The search starts at
        // 2 because A[1] is the main element, and a rider without a matching element changes
        // nothing.
        const std::int32_t index = SeqNumber(q.RiderBenefitSeqNo());
        for (std::size_t i = 2; i < A.size(); ++i) {
            if (A[i].BenefitIndex != index) continue;
            A[i].DecrementRates.QxLoad.clear();
            for (const TQxRow& r : QxRows(q.Table(TQuoteTable::RiderQXValues)->ClientDataSet(), false))
                A[i].DecrementRates.QxLoad.push_back(r.Value);
            break;
        }
    }
}

// The RFTA benefit that will carry the yield with booster. It holds copies, because the booster
// total is known only after the loops, when the arrays it came from are gone.
struct TBoosterCandidate {
    bool Exists = false;
    std::string BenefitSeqNo, LifeSeqNo;
    TBenefit Benefit;
    TIllustrativeValues Record;
};

// A year outside the projection yields a shared empty record instead of an access past the end.
// The result refers into the vector, so copy it before the vector is resized or destroyed.
const TIllustrativeValues& YearOr(const std::vector<TIllustrativeValues>& years, std::int64_t y) {
    static const TIllustrativeValues kEmpty;
    if (y < 0 || static_cast<std::size_t>(y) >= years.size()) return kEmpty;
    return years[static_cast<std::size_t>(y)];
}

// The code is taken from year 1, since element 0 is not a shown year. An entry that year 1 does
// not have gives an empty code.
std::string BoosterTableCode(const std::vector<TIllustrativeValues>& years, std::size_t entry) {
    const TIllustrativeValues& first = YearOr(years, 1);
    return entry < first.BoosterPremiums.size() ? first.BoosterPremiums[entry].TableCode : std::string();
}

}  // namespace

// For each benefit of each life this writes a growth schedule or reprices, projects and writes the
// chosen years, storing the yields on the quote. For a long quote the same projected years then
// feed the booster rows. The benefit chosen as candidate gets its boosted yield after the loops,
// once the total over all rows is known.
void TPMValuesDSNImpl::CalcIllustrativeValues(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& MListDAO,
                                              TAnyDBTable& BoosterDAO, bool LongQuote, std::int32_t& ColNumber,
                                              const engine::TIllustrationSteps* Steps) const {
    // A null Steps falls back to this empty set. Each member is tested separately below, so a
    // caller can replace one step and keep the engine's others.
    const engine::TIllustrationSteps none;
    const engine::TIllustrationSteps& steps = Steps ? *Steps : none;
    TMemTable& mlist = MListDAO.ClientDataSet();

    const bool special = DAOFQuote.IsSpecialQuote();
    const engine::TLumoraUserDetails user = engine::GetUserDetails(DAOFQuote);
    const std::int32_t freq = DAOFQuote.LmrQuoteFrequency() == "A" ? 1 : 12;
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();

    // The horizon of the booster: the longest recurring retirement annuity, else the
    // years to the main applicant's other maturity date.
    bool hasRFTA = false;
    std::int32_t H = 0;
    {
        // This first pass runs over the same tables as the main loop, so it has its own guard and
        // ends before that loop starts.
        TQuotePositionGuard horizon(DAOFQuote);
        for (roles.First(); !roles.Eof(); roles.Next())
            for (benefits.First(); !benefits.Eof(); benefits.Next())
                if (DAOFQuote.BenefitDescription() == "RFTA") {
                    hasRFTA = true;
                    H = std::max<std::int32_t>(H, DAOFQuote.BenefitTerm());
                }
        if (!hasRFTA) {
            // Without an RFTA benefit the horizon counts from inception in whole months of 30.4375
            // days (365.25 / 12), rounded up to years; below 3 it is dropped. For example, 800
            // days give 26 months, 2.17 years and H = 3, while 730 days give 23 months, 2 years
            // and H = 0. A date of today or earlier leaves H at 0.
            const TDateTime other = GetLifeAssuredOtherMaturityDate(DAOFQuote);
            if (std::floor(other) > std::floor(ClockNow())) {
                const double months = std::trunc((other - DAOFQuote.InceptionDate()) / 30.4375);
                H = static_cast<std::int32_t>(std::ceil(months / 12));
                if (H < 3) H = 0;
            }
        }
    }

    auto qualifies = [&](std::string_view code, std::string_view fundingOption, std::string_view growthType,
                         std::int32_t package, double growth) {
        return steps.QualifiesForBooster
                   ? steps.QualifiesForBooster(code, fundingOption, growthType, package, growth)
                   : engine::QualifiesForRetirementBooster(code, fundingOption, growthType, package, growth);
    };
    std::optional<TDateTime> offerEnd;  // read when first needed
    auto inOffer = [&](std::int32_t y) {
        // Only year 1 can fall within the offer, so the expiry date is not read for later years.
        // It is read at most once per illustration.
        if (y != 1) return false;
        if (!offerEnd)
            offerEnd = steps.SpecialOfferExpiryDate ? steps.SpecialOfferExpiryDate()
                                                    : TPMDefinitionDSNImpl::GetSpecialOfferExpiryDate();
        // The moment of expiry itself still counts as within the offer.
        return !(ClockNow() > *offerEnd);
    };

    std::int32_t colMax = 0;
    double boosterTotal = 0;
    std::vector<TBoosterValues> boosterRows;
    TBoosterCandidate candidate;

    for (roles.First(); !roles.Eof(); roles.Next()) {
        // The comparison starts afresh for each life while candidate is kept, so an RFTA benefit
        // of a later life takes the place of an earlier life's.
        std::int32_t candidateTerm = 0;
        double candidatePremium = 0;
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            // A long quote illustrates every benefit. Otherwise only stepped benefits and those
            // the two FCO tests pick out are shown, and the rest are neither repriced nor
            // projected.
            const bool illustrated = LongQuote || DAOFQuote.IsCurrentBenefitStepped() ||
                                     DAOFQuote.IsCurrentBenefitWithFCODeathOrDisabilityRider() ||
                                     DAOFQuote.IsCurrentBenefitFCO();
            const std::string description = DAOFQuote.BenefitDescription();
            const std::string benefitSeq = DAOFQuote.BenefitSeqNo();
            const std::string lifeSeq = DAOFQuote.BenefitLifeAssuredSeqNo();
            std::vector<TIllustrativeValues> years;
            bool projected = false;

            if (illustrated) {
                // Rider schedules are written before the benefit's own rows, and only when the
                // benefit has no longevity. The inner guard is there because the loop moves the
                // rider cursor.
                if (!DAOFQuote.CurrentBenefitHasLongevity()) {
                    TQuotePositionGuard here(DAOFQuote);
                    for (riders.First(); !riders.Eof(); riders.Next())
                        if (IsGrowthScheduleType(DAOFQuote.RiderTermType()) &&
                            DAOFQuote.RiderBenefitDescription() != "FSAB")
                            engine::AppendGrowthSchedule(mlist, DAOFQuote.RiderBenefitDescription(),
                                                         DAOFQuote.RiderInsuredAmount(), DAOFQuote.RiderTerm(),
                                                         benefitSeq, lifeSeq);
                }
                // A benefit on this branch has no projected years, so projected stays false and
                // the yield fields are not touched.
                if (IsGrowthScheduleType(DAOFQuote.BenefitTermType())) {
                    engine::AppendGrowthSchedule(mlist, description, DAOFQuote.BenefitInsuredAmount(),
                                                 DAOFQuote.BenefitTerm(), benefitSeq, lifeSeq);
                } else {
                    // Repricing from the stored decrement rows, then the projection.
                    const double percOfMaxCom = std::nearbyint(DAOFQuote.BenefitCommissionMaximum());
                    const double comUf = std::nearbyint(DAOFQuote.BenefitCommissionUpfront());
                    TBenefitArray A;
                    TLifeAssuredArray lives;
                    double rop = 0;
                    {
                        TQuotePositionGuard here(DAOFQuote);
                        engine::LoadBenefitArray(A, DAOFQuote);
                        engine::LoadLifeAssuredArray(lives, DAOFQuote);
                        const std::string_view request =
                            IsSUGroupBenefitType(A[1].TableCode) || IsUAGroupBenefitType(A[1].TableCode)
                                ? "INVNBPJBUP"
                                : "NBFDPRJBUP";
                        // This must follow LoadBenefitArray, which fills the elements it writes
                        // to, and precede the pricing, which works on the rates stored here.
                        LoadStoredDecrements(DAOFQuote, A);
                        engine::TPremiumRequest rq = engine::NewBusinessRequest(
                            "BNFPRMS", DAOFQuote.InceptionDate(), freq, special, user);
                        rq.PremiumUnchangedIndicator = true;
                        // The pricing receives this total by reference. It is a local copy, so a
                        // changed total does not reach the quote from here.
                        double total = DAOFQuote.BenefitTotalPremium();
                        if (steps.Price)
                            steps.Price(rq, total, A, lives);
                        else
                            engine::CalcPremiums(rq, total, A, lives);
                        // WDIB's sum assured is spread over its payment term for the projection,
                        // so 120000 over 10 years becomes 12000. It comes after the pricing, which
                        // has to see the full sum. A payment term of 0 or less leaves the sum
                        // alone and avoids the division by zero.
                        for (std::size_t i = 1; i < A.size(); ++i)
                            if (A[i].TableCode == "WDIB" && A[i].PaymentTerm > 0) A[i].SumAssured /= A[i].PaymentTerm;

                        // Year y sits at index y, so a cover term of 20 needs 21 records. A
                        // special quote with a set duration of 10 gives a whole-life benefit 11
                        // records instead. The lower bound of 1 keeps a negative term from turning
                        // into a huge size.
                        std::int32_t length = A[1].CoverTerm + 1;
                        if (special && FSpecialQuoteDuration != 0 && engine::IsWholeLifeTermType(A[1].BnfType))
                            length = FSpecialQuoteDuration + 1;
                        years.assign(static_cast<std::size_t>(std::max<std::int32_t>(length, 1)),
                                     TIllustrativeValues{});
                        if (steps.Project) {
                            steps.Project(DAOFQuote, request, percOfMaxCom, comUf, A, lives, years, rop);
                        } else {
                            double lowLOA = 0, highLOA = 0, matValue = 0;
                            std::int32_t guaranteeTerm = 0;
                            CalcFundBuildup(DAOFQuote, request, DAOFQuote.BrokerageCode(), rq.CalcDate, rq.CalcDate,
                                            percOfMaxCom, comUf, freq, A, lives, lowLOA, highLOA, years,
                                            guaranteeTerm, matValue, rop, special, user);
                        }
                    }
                    projected = true;
                    const TBenefit& main = A[1];

                    DAOFQuote.SetBenefitExitFeeTerm(main.ExitTerm);
                    // The longest cover term wins and the larger premium decides between equal
                    // terms; on a full tie the earlier benefit stays. With terms 20, 25 and 25 and
                    // premiums 900, 300 and 400, the third is kept.
                    if (main.TableCode == "RFTA" &&
                        (main.CoverTerm > candidateTerm ||
                         (main.CoverTerm == candidateTerm && main.TotBnfPrm > candidatePremium))) {
                        candidateTerm = main.CoverTerm;
                        candidatePremium = main.TotBnfPrm;
                        candidate.Exists = true;
                        candidate.BenefitSeqNo = benefitSeq;
                        candidate.LifeSeqNo = lifeSeq;
                        candidate.Benefit = main;
                        // This copies the record of the last cover year, which is empty if the
                        // projection has fewer years than the cover term.
                        candidate.Record = YearOr(years, main.CoverTerm);
                    }
                    // The booster fields are reset for each projected benefit, so values of an
                    // earlier run do not remain. Only the candidate gets new ones, after the
                    // loops.
                    DAOFQuote.SetBenefitReductionInYield(main.ReductionInYield);
                    DAOFQuote.SetBenefitReductionInYieldBooster(0);
                    DAOFQuote.SetBenefitNettInvestmentReturn(main.NettInvestmentReturn);
                    DAOFQuote.SetBenefitNettInvestmentReturnBooster(0);
                    DAOFQuote.SetBenefitIsBoostedRA(false);
                    DAOFQuote.SetBenefitReturnOfPremium(engine::IsEducationProviderType(main.BnfType) ? rop : 0);
                    {
                        // Each rider of a return-of-premium type receives the same projected
                        // value, whatever the type of the main benefit.
                        TQuotePositionGuard here(DAOFQuote);
                        for (riders.First(); !riders.Eof(); riders.Next())
                            if (engine::IsReturnOfPremiumType(DAOFQuote.RiderTermType()))
                                DAOFQuote.SetRiderReturnOfPremium(rop);
                    }

                    // These two benefits are repriced, projected and given their yields, but add
                    // no rows to the illustration.
                    if (description != "WDEF" && description != "TDCH") {
                        engine::TIllustrationRowChoice choice;
                        choice.Description = description;
                        choice.TermType = DAOFQuote.BenefitTermType();
                        choice.TermTypeTemp = DAOFQuote.BenefitTermTypeTemp();
                        choice.GrowthType = DAOFQuote.BenefitGrowthType();
                        choice.PaymentTerm = DAOFQuote.BenefitPaymentTerm();
                        choice.StepTerm = DAOFQuote.BenefitStepTerm();
                        choice.SpecialQuote = special;
                        choice.SpecialQuoteDuration = FSpecialQuoteDuration;
                        choice.ExitTerm = main.ExitTerm;
                        // The choice may change years in place, and the booster below reads the
                        // same vector. Moving this step behind the booster could therefore change
                        // the booster's figures.
                        for (const engine::TShownYear& row : engine::ChooseIllustrationYears(years, choice))
                            engine::AppendIllustrationRow(mlist, row, benefitSeq, lifeSeq);
                    }
                }
            }

            if (!LongQuote) continue;
            if (description == "RFTA") colMax = std::max<std::int32_t>(colMax, DAOFQuote.BenefitTerm());
            double growth = DAOFQuote.BenefitGrowthPercentage();
            std::string growthType = DAOFQuote.BenefitGrowthType();
            const std::string fundingOption = DAOFQuote.BenefitFundingOption();
            const std::int32_t package = DAOFQuote.PackageCode();
            // AGLS is tested for the booster as PFIX growth at 10, whatever the quote holds. The
            // riders below are tested with the same replaced values.
            if (fundingOption == "AGLS") growth = 10, growthType = "PFIX";
            // A growing cover shown as a schedule has no projected years to build a
            // booster from, so it stays out of the booster table.
            if (!projected) continue;
            // Besides qualifying, a benefit needs a horizon: an RFTA benefit somewhere in the
            // quote or an H above 0.
            if (!qualifies(description, fundingOption, growthType, package, growth) || !(hasRFTA || H > 0)) continue;

            std::string L;
            {
                // If several riders are longevity riders, the last one in table order decides L.
                TQuotePositionGuard here(DAOFQuote);
                for (riders.First(); !riders.Eof(); riders.Next())
                    if (TPMDefinitionDSNImpl::IsLongevityRider(DAOFQuote.RiderBenefitDescription()))
                        L = DAOFQuote.RiderBenefitDescription();
            }
            std::string K = GetLongevityBenefitLink(L);
            // For these two riders the link is the benefit itself, which makes isK true below.
            if (L == "CACL" || L == "CAEL") K = description;
            const bool longevityDisability = TPMDefinitionDSNImpl::IsLongevityDisabilityRider(L);

            // With an RFTA benefit the row covers the projected years, so 21 records give N = 20.
            // Otherwise it runs to the horizon, which may lie beyond the projection.
            const std::int32_t N = hasRFTA || H < 1 ? static_cast<std::int32_t>(years.size()) - 1 : H;
            engine::TBoosterRun run;
            run.Entry = 1;
            run.N = N;
            run.H = H;
            run.Term = DAOFQuote.BenefitTerm();
            run.WholeLife = engine::IsWholeLifeTermType(DAOFQuote.BenefitTermType());
            run.Freq = freq;
            const bool isK = description == K;
            // The function refers to locals of this benefit's pass, so a run must not be kept
            // beyond it.
            run.Rate = [&](std::int32_t y, const TIllustrativeValues& rec) {
                return engine::BenefitBoosterRate(inOffer(y), isK, longevityDisability, L == "PDIO", rec.Age);
            };
            TBoosterValues row{BoosterTableCode(years, 1), "M", {}};
            // Only the closing booster is added to the total; the row keeps the yearly values for
            // the table.
            boosterTotal += engine::AccumulateBooster(row, years, run);
            boosterRows.push_back(std::move(row));

            TQuotePositionGuard here(DAOFQuote);
            std::size_t k = 1;
            for (riders.First(); !riders.Eof(); riders.Next()) {
                // The count goes up before the test, so a rider that does not qualify still uses
                // its number. The next rider would otherwise read the wrong entry of
                // BoosterPremiums.
                ++k;
                const std::string rider = DAOFQuote.RiderBenefitDescription();
                if (!qualifies(rider, fundingOption, growthType, package, growth)) continue;
                TBoosterValues riderRow{BoosterTableCode(years, k), "S", {}};
                // A horizon beyond the projection is filled with empty records up to year N: 11
                // records and N = 15 give 16. The bound at 0 keeps a negative N out of the
                // unsigned comparison.
                if (years.size() < static_cast<std::size_t>(std::max(N, 0)) + 1)
                    years.resize(static_cast<std::size_t>(N) + 1);
                // The rider takes over N, H and the frequency from the benefit's run and replaces
                // only what is its own.
                engine::TBoosterRun r = run;
                r.Entry = k;
                r.Term = DAOFQuote.RiderTerm();
                r.WholeLife = engine::IsWholeLifeTermType(DAOFQuote.RiderTermType());
                r.IsRider = true;
                // A rider counts as linked if it is the code the longevity rider links to or the
                // longevity rider itself.
                const bool linked = rider == K || rider == L;
                r.Rate = [&, linked](std::int32_t y, const TIllustrativeValues& rec) {
                    return engine::RiderBoosterRate(inOffer(y), linked, longevityDisability, rec.Age);
                };
                boosterTotal += engine::AccumulateBooster(riderRow, years, r);
                boosterRows.push_back(std::move(riderRow));
            }
        }
    }

    // The yield uses the boosters of all rows together, which is why it waits until here. Without
    // a booster or an RFTA candidate the zeros set during the loop stand.
    if (LongQuote && boosterTotal > 0 && candidate.Exists) {
        TQuotePositionGuard here(DAOFQuote);
        // The life is selected before the benefit, in the order in which the loops above reach a
        // benefit.
        DAOFQuote.SelectLifeAssured(candidate.LifeSeqNo);
        DAOFQuote.SelectBenefit(candidate.BenefitSeqNo);
        DAOFQuote.SetBenefitIsBoostedRA(true);
        // The results land in the candidate's copy of the benefit, so the two setters below are
        // needed to bring them to the quote.
        TLumoraRIYCalc::CalcRecurringPremiumWithBoosterReductionInYield(candidate.Benefit, candidate.Record,
                                                                        boosterTotal);
        DAOFQuote.SetBenefitNettInvestmentReturnBooster(candidate.Benefit.NettInvestmentReturnBooster);
        DAOFQuote.SetBenefitReductionInYieldBooster(candidate.Benefit.ReductionInYieldBooster);
    }

    // The rows must be aligned before they are written. With colMax 20, a row holding years 0 to
    // 15 grows to 21 values and its year 15 value moves to index 20. Without an RFTA benefit
    // colMax is still 0 here, and the writing sets it from the row lengths.
    engine::AlignBoosterColumns(boosterRows, colMax);
    engine::WriteBoosterTable(BoosterDAO.ClientDataSet(), boosterRows, hasRFTA, H, colMax, ColNumber);
}

}  // namespace vx
