#include "quoteservice/validationshelper.h"

#include "platform/exceptions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {
[[noreturn]] void NotBuilt(const char* name) { throw Exception(std::string(name) + " is not built yet"); }
}  // namespace

std::function<void(TKDesignerQuoteDataEntity&)> TValidationsHelper::LifeRecalculation;

std::string InvalidBenefitHeading(TInvalidBenefitChange, bool) { NotBuilt("InvalidBenefitHeading"); }
std::string Section11wNote(std::string_view) { NotBuilt("Section11wNote"); }

TValidationsHelper::TValidationsHelper(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& LumoraQuoteService,
                                       THideLoadingScreen HideLoadingScreen)
    : FHideLoadingScreen(std::move(HideLoadingScreen)),
      FInvalidList(TPMValidationDSNImpl::CreateInvalidBenefitList()),
      FQuote(&Quote),
      FQuoteService(&LumoraQuoteService) {}

TValidationsHelper::~TValidationsHelper() = default;

void TValidationsHelper::ClearInvalidBenefitList() { NotBuilt("ClearInvalidBenefitList"); }
bool TValidationsHelper::ValidateClient() { NotBuilt("ValidateClient"); }
bool TValidationsHelper::ValidateTaxData() { NotBuilt("ValidateTaxData"); }
bool TValidationsHelper::ValidateFrequencyChange() { NotBuilt("ValidateFrequencyChange"); }
bool TValidationsHelper::ValidTaxStatus() { NotBuilt("ValidTaxStatus"); }
bool TValidationsHelper::AnyCRMAndDataEntityChanges(const TStringList&, TStringList&) { NotBuilt("AnyCRMAndDataEntityChanges"); }
void TValidationsHelper::HandleCRMChanges(const TStringList&) { NotBuilt("HandleCRMChanges"); }
bool TValidationsHelper::ValidateLifeAssuredPersonalDetail() { NotBuilt("ValidateLifeAssuredPersonalDetail"); }
bool TValidationsHelper::ValidateLifeAssuredDetailSheet() { NotBuilt("ValidateLifeAssuredDetailSheet"); }
bool TValidationsHelper::ValidateLifeAssuredDiscount() { NotBuilt("ValidateLifeAssuredDiscount"); }
bool TValidationsHelper::BenefitDetailsEntered(bool) { NotBuilt("BenefitDetailsEntered"); }
bool TValidationsHelper::RiderBenefitDetailsEntered() { NotBuilt("RiderBenefitDetailsEntered"); }
bool TValidationsHelper::ValidateBenefit() { NotBuilt("ValidateBenefit"); }
bool TValidationsHelper::ValidateDependantMainBenefits() { NotBuilt("ValidateDependantMainBenefits"); }
bool TValidationsHelper::DoPolicyConformingValidations() { NotBuilt("DoPolicyConformingValidations"); }
bool TValidationsHelper::PolicyHolderMustBeSameAsInsuredLife() { NotBuilt("PolicyHolderMustBeSameAsInsuredLife"); }
void TValidationsHelper::UpdateCalcForLifeAssured(TKDesignerQuoteDataEntity&) { NotBuilt("UpdateCalcForLifeAssured"); }
void TValidationsHelper::HandleGenderChange() { NotBuilt("HandleGenderChange"); }
void TValidationsHelper::HandleDateOfBirthChange() { NotBuilt("HandleDateOfBirthChange"); }
void TValidationsHelper::HandleOccupationChange() { NotBuilt("HandleOccupationChange"); }
void TValidationsHelper::HandleSelfEmployedChange() { NotBuilt("HandleSelfEmployedChange"); }
bool TValidationsHelper::ValidateIncomeBenefits() { NotBuilt("ValidateIncomeBenefits"); }
bool TValidationsHelper::ValidBenefitAges() { NotBuilt("ValidBenefitAges"); }
bool TValidationsHelper::ValidBenefitsForOccupationOrIncome() { NotBuilt("ValidBenefitsForOccupationOrIncome"); }
bool TValidationsHelper::ValidFrequency() { NotBuilt("ValidFrequency"); }
bool TValidationsHelper::ValidBenefitsForClient() { NotBuilt("ValidBenefitsForClient"); }
void TValidationsHelper::RemoveInvalidBenefits() { NotBuilt("RemoveInvalidBenefits"); }
void TValidationsHelper::OpenInvalidBenefitView(const std::string&) { NotBuilt("OpenInvalidBenefitView"); }
bool TValidationsHelper::ApplyListCheck(const std::function<bool()>&, TInvalidBenefitChange) { NotBuilt("ApplyListCheck"); }
void TValidationsHelper::RefreshIncomeAndEducation() { NotBuilt("RefreshIncomeAndEducation"); }
void TValidationsHelper::ClearOtherIncomeUnlessMarried() { NotBuilt("ClearOtherIncomeUnlessMarried"); }
void TValidationsHelper::UpdateShowInteractive() { NotBuilt("UpdateShowInteractive"); }

}  // namespace vx
