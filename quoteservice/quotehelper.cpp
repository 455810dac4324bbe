/*
 * Works on whichever rows of the quote are current, so its walks move the tables and then let the
 * quote's accessors read the row. The life update first refreshes the benefits at the changed
 * life, then goes through every life role for benefits that name that life second, and bookmarks
 * bring the caller back to its rows. Descriptions are looked up for the current benefit or rider,
 * which is why the filling walk positions its tables before asking for a text.
 */
#include "quoteservice/quotehelper.h"

#include <array>

#include "engine/pmvalues.h"
#include "foundation/dialogservice.h"
#include "platform/exceptions.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/longevitypairs.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

namespace {

// Keep the array size equal to the number of codes: a spare element would be an empty view, and an
// empty table code would then count as an income protector.
constexpr std::array<std::string_view, 4> kIncomeProtectorCodes{"DMIO", "GMII", "TIRP", "GMIT"};
// Below this age next birthday a life takes no interactive discount.
constexpr double kInteractiveDiscountMinimumAge = 15;
constexpr std::int16_t kNoInteractiveDiscount = 2;

// The benefit named the changed life as its second life: its figures go and its terms
// follow the life's new age.
void RecalculateSecondLifeBenefit(TKDesignerQuoteDataEntity& quote) {
    // Unlike the first walk in UpdateCalcForLifeAssured, the retirement age is worked out here
    // whatever the benefit's term type.
    quote.ClearBenefitCalculatedValues();
    TPMValuesDSNImpl::CalcCoverTerm(quote);
    TPMValuesDSNImpl::CalcRetirementAge(quote);
}

// Moves the rider table and leaves it on the match, or at its end without one; the caller's
// bookmarks put it back.
bool NamesLifeThroughARider(TKDesignerQuoteDataEntity& quote, const std::string& life) {
    TMemTable& riders = quote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next())
        if (quote.RiderSubLifeAssuredSeqNo() == life) return true;
    return false;
}

}  // namespace

// The pairs stand once, with the product rules that the engine reads them from.
std::string TFQuoteHelper::GetLongevityLink(std::string_view TableCode) { return vx::GetLongevityLink(TableCode); }

// The qualification is needed: inside the member the plain name finds the member itself, which
// would call itself without end.
std::string TFQuoteHelper::GetLongevityBenefitLink(std::string_view TableCode) {
    return vx::GetLongevityBenefitLink(TableCode);
}

bool TFQuoteHelper::IsIncomeOrTemporaryIncomeProtector(std::string_view ATableCode) {
    for (std::string_view code : kIncomeProtectorCodes)
        if (code == ATableCode) return true;
    return false;
}

void TFQuoteHelper::UpdateCalcForLifeAssured(TKDesignerQuoteDataEntity& FQuote) {
    // Leaves before any bookmark is taken, so there is nothing to put back.
    if (FQuote.LifeAssuredDateOfBirth() == 0) return;  // not captured
    // No transaction: what was recalculated before a failure stays.
    TBookmark lr, la, benefit, rider;
    // True only while bookmarks are held, so a failure before they are taken restores nothing. It
    // is cleared before the calls in release, so the handler's release does nothing if the first
    // one raised.
    bool marked = false;
    auto release = [&] {
        if (!marked) return;
        marked = false;
        FQuote.SetAllQuoteBookmarks(lr, la, benefit, rider);
        FQuote.FreeAllQuoteBookmarks(lr, la, benefit, rider);
    };
    try {
        // Read before any table moves, so the comparisons below stay with the life that was
        // current on entry.
        const std::string life = FQuote.LifeAssuredSeqNo();
        // A life of 14 is switched to no discount unless it already has that option; a life of 15
        // keeps its choice.
        const double age = TPMValuesDSNImpl::CalcLifeAssuredAge(FQuote);
        if (age < kInteractiveDiscountMinimumAge && FQuote.LifeAssuredInteractiveOption() != kNoInteractiveDiscount)
            FQuote.SetLifeAssuredInteractiveOption(kNoInteractiveDiscount);

        FQuote.GetAllQuoteBookmarks(lr, la, benefit, rider);
        marked = true;
        // Zero means no age was captured and becomes 65; any other age is kept.
        if (FQuote.LifeAssuredRetirementBoosterRetirementAge() == 0)
            FQuote.SetLifeAssuredRetirementBoosterRetirementAge(65);
        if (FQuote.LifeAssuredDateOfBirth() != 0) TPMValuesDSNImpl::CalcLifeAssuredOtherMaturityDate(FQuote);

        TMemTable& benefits = FQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            bool changed = false;
            // The changed flag is required by the call and not read afterwards.
            TPMValidationDSNImpl::ValidateRetirementAge(FQuote, changed);
            TPMValuesDSNImpl::CalcCoverTerm(FQuote);
            // Without a term type the benefit keeps the retirement age left by the validation
            // above.
            if (!FQuote.BenefitTermTypeTemp().empty()) TPMValuesDSNImpl::CalcRetirementAge(FQuote);
        }

        TMemTable& roles = FQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                // With life "2", a benefit whose second life is "2" matches at once and its riders
                // are not walked; otherwise one rider naming "2" is enough.
                if (FQuote.BenefitSubLifeAssuredSeqNo() == life || NamesLifeThroughARider(FQuote, life))
                    RecalculateSecondLifeBenefit(FQuote);
            }
        }
        FQuote.UpdateLinkedBenefitsAccordingToANB();
        release();
    } catch (const Exception& e) {
        // The rows are put back before the dialog opens.
        release();
        AppMessageDlg(e.what(), TMsgDlgType::mtError);
    }
}

std::string TFQuoteHelper::GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string language = TPMValidationDSNImpl::SettingsLanguage();
    const std::string code = DAOFQuote.BenefitDescription();
    // Without a description code the text is looked up by the benefit's temporary code instead.
    if (code.empty())
        return TPMDefinitionDSNImpl::GetBenefitDescription(language, "", "M", DAOFQuote.BenefitTemporaryCode());
    std::string benefitText, typeText;
    TPMDefinitionDSNImpl::GetBenefitDescription(DAOFQuote, language, code, "M", benefitText, typeText);
    return benefitText;
}

std::string TFQuoteHelper::GetRiderBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote) {
    // Only the benefit text is returned; the other two outputs just satisfy the call.
    std::string benefitText, typeText, changed;
    TPMDefinitionDSNImpl::GetBenefitDescription(DAOFQuote, TPMValidationDSNImpl::SettingsLanguage(),
                                                DAOFQuote.RiderBenefitDescription(), "S", "", benefitText, typeText,
                                                changed);
    return benefitText;
}

void TFQuoteHelper::InitializeBenefitAndRiderDescriptions(TKDesignerQuoteDataEntity* DAOFQuote) {
    if (!DAOFQuote) return;
    TKDesignerQuoteDataEntity& quote = *DAOFQuote;
    // Declared before the walks, so the rows are put back on every way out, an exception included.
    TQuotePositionGuard back(quote);
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = quote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            if (quote.BenefitReadibleDescription().empty())
                quote.SetBenefitReadibleDescription(GetBenefitDescription(quote));
            for (riders.First(); !riders.Eof(); riders.Next())
                if (quote.RiderBenefitReadibleDescription().empty())
                    quote.SetRiderBenefitReadibleDescription(GetRiderBenefitDescription(quote));
        }
    }
}

std::unique_ptr<TStringList> TFQuoteHelper::GetListFrequency(TKDesignerQuoteDataEntity& DAOFQuote,
                                                             std::string_view Language) {
    // Must come first, as it rebuilds the list that FrequencyList hands out below.
    TPMDefinitionDSNImpl::GetFrequency(DAOFQuote);
    auto list = std::make_unique<TStringList>();
    // Without a code list the caller still gets a list, an empty one, never null.
    if (const TStringList* codes = DAOFQuote.FrequencyList())
        for (const std::string& code : codes->Items())
            list->Add(code + "=" + TPMStoredProcDSN::GetFrequencyDescrListSP(Language, code));
    return list;
}

}  // namespace vx
