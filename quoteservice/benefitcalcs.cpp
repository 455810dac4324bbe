// Pricing one benefit and the benefits of one life, the refresh of what depends on the
// date or a life's age, the special-offer indicator and the underwriting option.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/clock.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/longevitypairs.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

using Op = TServiceOperation;

// The time of day is cut off, so calculated dates compare by whole days.
TDateTime Today() { return DateOf(ClockNow()); }

}  // namespace

// Brings the current life's age and occupation class up to date before its benefits are priced.
// The field starts at 8, the one a refused premium also reports, so a failure that names no field
// of its own still points somewhere.
void TKLumoraQuoteService::PrepareLifeForBenefitCalcs(std::int16_t& ErrorField) {
    TPMValuesDSNImpl::CalcLifeAssuredAge(*FQuote);
    TPMDefinitionDSNImpl::GetOccupationClass(*FQuote);
    FQuote->SetCalculatedDate(Today());
    ErrorField = 8;
}

// Works out the missing one of amount and premium for the current benefit, then validates both. It
// has no frame of its own; BenefitCalcs supplies one.
bool TKLumoraQuoteService::PriceCurrentBenefit(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    // A funeral member is priced with its funeral benefit.
    if (quote.IsLinkedBenefit()) return true;
    {
        // The removals and the loadings walk the riders; the pricing reads the rows
        // the caller had current.
        TQuotePositionGuard places(quote);
        quote.RemoveBenefitQXValues();
        quote.RemoveRiderQXValues();
    }
    {
        // A second guard, so that the loading starts from the caller's rows and the pricing below
        // does too.
        TQuotePositionGuard places(quote);
        TPMDefinitionDSNImpl::GetOccupationLoading(quote);
    }
    TPMValuesDSNImpl values(this);
    // The retirement age is set before the cover term, the same order the date refresh keeps.
    TPMValuesDSNImpl::CalcRetirementAge(quote);
    TPMValuesDSNImpl::CalcCoverTerm(quote);
    // The entered flag picks the direction: an entered amount is kept and the premium derived from
    // it, otherwise the premium is kept and the amount derived. The figure to be derived is zeroed
    // first, so no earlier result lingers.
    if (quote.BenefitInsuredAmountEntered()) {
        quote.SetBenefitMonthlyPremium(0);
        // A pricing function that has been set replaces the engine's calculation altogether; the
        // same holds for the reverse direction below.
        if (FPricingRoads.Forward)
            FPricingRoads.Forward(quote);
        else
            values.CalcForwardPremium(quote);
    } else {
        quote.SetBenefitInsuredAmount(0);
        if (FPricingRoads.Reverse)
            FPricingRoads.Reverse(quote);
        else
            values.CalcSumAssured(quote);
    }
    return ValidatePremiumAndSumAssured(ErrorField, ErrorLevel, Silent);
}

// The pricing operations share the failure step of the pricing stage: nothing cleared,
// the failure raised again when silent and shown otherwise, the rows left at fault.
bool TKLumoraQuoteService::BenefitCalcs(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent) {
    // Runs outside the frame, so a failure here goes straight to the caller.
    PrepareLifeForBenefitCalcs(ErrorField);
    return RunInFrame(Op::BenefitCalcsOfLives, Silent, TFrameWalk::None,
                      [&] { return PriceCurrentBenefit(ErrorField, ErrorLevel, Silent); });
}

// Prices the current life's benefits in turn, stops at the first that fails and totals the
// as-and-when commission of those that passed.
bool TKLumoraQuoteService::BenefitCalcsOfLife(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent) {
    PrepareLifeForBenefitCalcs(ErrorField);
    return RunInFrame(Op::BenefitCalcsOfLives, Silent, TFrameWalk::None, [&] {
        double asAndWhen = 0;
        bool result = true;
        TMemTable& benefits = FQuote->Table(TQuoteTable::Benefits)->ClientDataSet();
        // The loop has no step of its own: the cursor moves on only after a benefit has passed.
        for (benefits.First(); result && !benefits.Eof();) {
            result = BenefitCalcs(ErrorField, ErrorLevel, Silent);
            if (!result) break;  // the failing benefit stays current
            // A linked benefit passes without being priced, so whatever commission its row holds
            // is added as well.
            asAndWhen += FQuote->BenefitCommissionAsAndWhenAmount();
            benefits.Next();
        }
        // Also after a failure: the benefits priced before it.
        FQuote->SetTotalCommissionAsAndWhenAmount(asAndWhen);
        return result;
    });
}

// Without a quote given, the service's own quote is used.
void TKLumoraQuoteService::PMCalcCoverTerm(TKDesignerQuoteDataEntity* AQuote) {
    TKDesignerQuoteDataEntity& quote = AQuote ? *AQuote : *FQuote;
    RunInFrame(Op::Other, false, TFrameWalk::None, [&] {
        TPMValuesDSNImpl::CalcCoverTerm(quote);
        return true;
    });
}

void TKLumoraQuoteService::UpdateQuoteForDateChange() { SetSpecialOfferIndicator(); }

void TKLumoraQuoteService::SetSpecialOfferIndicator() {
    RunInFrame(Op::Other, false, TFrameWalk::None, [this] {
        const std::string indicator = FLumoraUserService->HasRole() ? "M" : "N";
        FQuote->SetSpecialOffer(indicator);
        LogMessage("Setting Special Offer Indicator!  (" + indicator + ")");
        return true;
    });
}

// Gathers the covers refused during the refresh and shows them in a single message, one line each,
// instead of interrupting the walk for each one.
void TKLumoraQuoteService::UpdateBenefitsForDateChange(bool GetOccClass, bool OnlyOnUnCalc) {
    std::vector<TRefusedCover> refused;
    RefreshBenefitsForDateChange(GetOccClass, OnlyOnUnCalc, refused);
    if (refused.empty()) return;
    std::string text;
    for (const TRefusedCover& cover : refused) text += (text.empty() ? "" : "\n") + RefusedCoverMessage(cover);
    AppMessageDlg(text, TMsgDlgType::mtError);
}

// Two passes over the lives: the first brings the ages up to date, the second redoes occupation
// class, retirement age and cover term and clears the calculated values, so that the benefits are
// priced afresh. No pricing happens here.
void TKLumoraQuoteService::RefreshBenefitsForDateChange(bool GetOccClass, bool OnlyOnUnCalc,
                                                        std::vector<TRefusedCover>& Refused) {
    RunInFrame(Op::Other, false, TFrameWalk::FourTables, [&] {
        TKDesignerQuoteDataEntity& quote = *FQuote;
        TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        // The ages first, in a frame of their own: a failure there is shown and the
        // refresh goes on.
        RunInFrame(Op::Other, false, TFrameWalk::None, [&] {
            for (roles.First(); !roles.Eof(); roles.Next()) {
                // The old age is kept for comparison, because the life's calculated values are
                // cleared only when it changes: 34 to 35 clears them, 34 to 34 leaves them.
                const std::int16_t before = quote.LifeAssuredAgeNextBirthday();
                TPMValuesDSNImpl::CalcLifeAssuredAge(quote);
                if (quote.LifeAssuredAgeNextBirthday() != before) quote.ClearLifeCalculatedValues();
            }
            quote.ClearCalculatedTotalValues();
            return true;
        });
        TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            // A life without a class gets one even when the caller did not ask for a new lookup.
            if (GetOccClass || quote.LifeAssuredOccupationClass().empty())
                TPMDefinitionDSNImpl::GetOccupationClass(quote);
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                // Left alone when only the uncalculated are asked for and the benefit has
                // both amount and premium, or neither.
                const bool oneOfTwo = (quote.BenefitInsuredAmount() == 0) != (quote.BenefitTotalPremium() == 0);
                // An amount of 500000 with premium 0 is half done and is refreshed; with 500000
                // and 250, or 0 and 0, the benefit is skipped.
                if (OnlyOnUnCalc && !oneOfTwo) continue;
                TPMValuesDSNImpl::CalcRetirementAge(quote);
                // Only a refused cover term is caught here; another failure ends the walk through
                // the outer frame. The clearing after the catch also runs for a refused cover.
                try {
                    TPMValuesDSNImpl::CalcCoverTerm(quote);
                } catch (const ECoverTermRefused& e) {
                    // One cover that cannot be had stops neither the walk nor the others.
                    RefuseCoverHere(e.what(), Refused);
                }
                quote.ClearBenefitCalculatedValues();
            }
        }
        quote.ClearCalculatedTotalValues();
        // A partial refresh keeps the old date, because the benefits it skipped still carry their
        // earlier calculation.
        if (!OnlyOnUnCalc) quote.SetCalculatedDate(Today());
        return true;
    });
}

// Names the refused cover from the current life and benefit rows. The two sequence numbers are
// what later tells one refusal from another, since names and labels may repeat.
TKLumoraQuoteService::TRefusedCover TKLumoraQuoteService::RefusedCoverHere() const {
    const TKDesignerQuoteDataEntity& quote = *FQuote;
    TRefusedCover cover{quote.LifeAssuredFirstName() + " " + quote.LifeAssuredSurname(), quote.BenefitDescription(),
                        quote.LifeAssuredSeqNo(), quote.BenefitSeqNo()};
    // The benefit code already stands in Cover, so a failed label lookup costs only the readable
    // name and not the refusal itself.
    try {
        cover.Cover = TPMValidationDSNImpl::BenefitLabel(TPMValidationDSNImpl::SettingsLanguage(), cover.Cover, "M");
    } catch (const Exception& e) {
        LogMessage(std::string("The refused cover is named by its code: ") + e.what());
    }
    return cover;
}

// Must be called while the refused benefit is still current, because both the description and the
// term reset below read that row.
void TKLumoraQuoteService::RefuseCoverHere(const std::string& Reason, std::vector<TRefusedCover>& Refused) {
    LogMessage(Reason);
    const TRefusedCover cover = RefusedCoverHere();
    Refused.push_back(cover);
    // The pipeline's list receives the refusal too, once per life and benefit. When the caller
    // passed that same list, the entry is already in it and is not added again.
    if (FPipelineRefused && FPipelineRefused != &Refused &&
        std::none_of(FPipelineRefused->begin(), FPipelineRefused->end(), [&](const TRefusedCover& known) {
            return known.LifeSeqNo == cover.LifeSeqNo && known.BenefitSeqNo == cover.BenefitSeqNo;
        }))
        FPipelineRefused->push_back(cover);
    // Its funeral benefit's pricing leaves a member without a term unpriced.
    if (FQuote->IsLinkedBenefit()) FQuote->SetBenefitTerm(0);
}

std::string TKLumoraQuoteService::RefusedCoverMessage(const TRefusedCover& Refused) {
    std::string text = FormatAppText(kRefusedCoverCode, {Refused.LifeName, Refused.Cover});
    // A blank message text would leave the user with an empty line, so the code itself is shown.
    if (Trim(text).empty()) text = "An error (" + std::string(kRefusedCoverCode) + ") occurred.";
    return text;
}

void TKLumoraQuoteService::SetUnderwritingOptionOnCurrentBenefit() {
    // The vx:: prefix is needed: inside the class the plain name finds this method and not the
    // free function. The lambda lets that function ask about interactive cover through the
    // service's own frame.
    vx::SetUnderwritingOptionOnCurrentBenefit(*FQuote, [this] { return PMInteractiveAllowedOnBenefit(); });
}

// Clearing each benefit is the caller's choice, but the quote totals are cleared either way.
void TKLumoraQuoteService::SetUnderwritingOptionOnBenefitsOnLife(bool ClearBenefitCalculatedValues) {
    RunInFrame(Op::Other, false, TFrameWalk::None, [&] {
        TMemTable& benefits = FQuote->Table(TQuoteTable::Benefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            SetUnderwritingOptionOnCurrentBenefit();
            if (ClearBenefitCalculatedValues) FQuote->ClearBenefitCalculatedValues();
        }
        FQuote->ClearCalculatedTotalValues();
        return true;
    });
}

bool TKLumoraQuoteService::PMInteractiveAllowedOnBenefit() {
    // Stays false when the query fails and the frame returns instead of raising, so a failure
    // reads as not allowed.
    bool allowed = false;
    RunInFrame(Op::Other, false, TFrameWalk::None, [&] {
        allowed = TPMDefinitionDSNImpl::InteractiveAllowedOnBenefit(*FQuote);
        return true;
    });
    return allowed;
}

}  // namespace vx
