#pragma once
// The quote editor's validation companion. When a life's or the quote's details
// change it runs the matching list rule, shows the benefits and riders that are no
// longer valid under a heading and removes them; it explains and applies the changes
// found in the client store; it wraps the quote service's checks with messages for
// the proposal; and it applies the section 11(w)(ii) rules.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/stringlist.h"
#include "quotemodel/dataentity.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;

using THideLoadingScreen = std::function<void()>;
using TShowInvalidBenefit = std::function<void(const std::string& Header)>;

// The changes that make benefits invalid, each with its heading.
enum class TInvalidBenefitChange { Gender, DateOfBirth, IncomeOrOccupation, Client, TaxStatus, PaymentFrequency };

// The heading shown over the invalid benefits; on a special quote some headings do
// not say that the benefits will be removed.
std::string InvalidBenefitHeading(TInvalidBenefitChange Change, bool SpecialQuote);

// The section 11(w)(ii) texts.
inline constexpr std::string_view kSection11wNotAllowedText =
    "Section 11(w)(ii) not allowed if Policy owner and Life assured is the same entity.";
// The note in the language ("Afrikaans", else English).
std::string Section11wNote(std::string_view Language);

// The quote service's checks that the helper wraps, one member each. They are set
// to the service's operations at construction; tests may replace them. A member
// left empty fails the check that calls it.
struct TValidationsHelperChecks {
    std::function<bool(std::int16_t& ErrorField, std::string& ErrorMessageCode, bool Silent)>
        ValidateLifeDetailForBenefits;
    std::function<bool(std::int16_t& ErrorField, std::string& ErrorMessageCode)> ValidateLifeDiscountDetailSheet;
    std::function<bool(std::int16_t& ErrorField, std::int16_t& ErrorLevel, std::string& ErrorMessageCode,
                       bool AllowEmpty, bool ShowActNetIncome, bool Silent)>
        BenefitDetailsEntered;
    std::function<bool()> RiderBenefitDetailsEntered;
    std::function<bool(std::string& ErrorLevel, bool Silent, std::string& Pmerror)> ValidateSumAssured;
    std::function<bool(bool Silent)> ValidateBenefitPremium;
    std::function<bool(std::int16_t& ErrorField, bool Silent)> ValidBenefitDetails;
    std::function<bool(std::int32_t& ErrorCol, bool Silent)> ValidRiders;
};

class TValidationsHelper {
public:
    TValidationsHelper(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& LumoraQuoteService,
                       THideLoadingScreen HideLoadingScreen);
    ~TValidationsHelper();
    TValidationsHelper(const TValidationsHelper&) = delete;
    TValidationsHelper& operator=(const TValidationsHelper&) = delete;

    TAnyDBTable& InvalidList() const { return *FInvalidList; }
    bool ShowInterActive() const { return FShowInteractive; }
    const TShowInvalidBenefit& OnShowInvalidBenefit() const { return FShowInvalidBenefit; }
    void SetOnShowInvalidBenefit(TShowInvalidBenefit Handler) { FShowInvalidBenefit = std::move(Handler); }
    TValidationsHelperChecks& Checks() { return FChecks; }

    // Deletes every row of the list.
    void ClearInvalidBenefitList();

    // Change handlers: the benefits the change makes invalid are listed, shown and,
    // except where a special quote keeps them, removed.
    bool ValidateClient();
    bool ValidateTaxData();
    bool ValidateFrequencyChange();
    bool ValidTaxStatus();

    // The explanations of the changed client-store columns, each once; True when any.
    bool AnyCRMAndDataEntityChanges(const TStringList& ChangeList, TStringList& ChangesExplained);
    // Applies the consequences of the changed columns (names compared without case).
    void HandleCRMChanges(const TStringList& ChangeList);

    // The proposal's checks of the current life and benefit, with their messages.
    bool ValidateLifeAssuredPersonalDetail();
    bool ValidateLifeAssuredDetailSheet();
    bool ValidateLifeAssuredDiscount();
    bool BenefitDetailsEntered(bool AllowEmpty);
    bool RiderBenefitDetailsEntered();
    bool ValidateBenefit();
    bool ValidateDependantMainBenefits();

    // The section 11(w)(ii) rules of a policy-conforming quote.
    bool DoPolicyConformingValidations();
    bool PolicyHolderMustBeSameAsInsuredLife();

    // The current life's values after its date of birth changed; the current rows
    // are put back, also after a failure, whose message is shown.
    static void UpdateCalcForLifeAssured(TKDesignerQuoteDataEntity& FQuote);
    // The recalculation it runs (the quote helper's); tests may replace it.
    static std::function<void(TKDesignerQuoteDataEntity&)> LifeRecalculation;

    // The change handlers the client-store changes run; public so that the editor's
    // own fields reach them too.
    void HandleGenderChange();
    void HandleDateOfBirthChange();
    void HandleOccupationChange();
    void HandleSelfEmployedChange();
    bool ValidateIncomeBenefits();

private:
    // List checks: True when the rule lists nothing (or the quote holds no benefit).
    bool ValidBenefitAges();
    bool ValidBenefitsForOccupationOrIncome();
    bool ValidFrequency();
    bool ValidBenefitsForClient();
    // Removes every listed benefit and rider; the rows stay.
    void RemoveInvalidBenefits();
    void OpenInvalidBenefitView(const std::string& Heading);
    // The list check's outcome shown and, except on a special quote, removed.
    bool ApplyListCheck(const std::function<bool()>& Check, TInvalidBenefitChange Change);
    void RefreshIncomeAndEducation();
    void ClearOtherIncomeUnlessMarried();
    void UpdateShowInteractive();

    THideLoadingScreen FHideLoadingScreen;
    TShowInvalidBenefit FShowInvalidBenefit;
    std::unique_ptr<TAnyDBTable> FInvalidList;
    TKDesignerQuoteDataEntity* FQuote;
    TKLumoraQuoteService* FQuoteService;
    bool FShowInteractive = true;
    TValidationsHelperChecks FChecks;
};

}  // namespace vx
