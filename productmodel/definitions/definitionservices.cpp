/*
 * Answers the quote model's product definition, exception rule and general rule interfaces by
 * passing each call on to static functions of TPMDefinitionDSNImpl, TPMExceptionRulesDSN and
 * TPMGeneralDSNImpl. The three service classes hold no data of their own and check no arguments,
 * so results and exceptions come straight from those functions. ProductRuleServices gathers
 * pointers to one shared object of each class, and InstallProductRuleServices puts these pointers
 * into the set of services the quote model already has.
 */
#include "productmodel/definitions/definitionservices.h"

#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"

namespace vx {

// The definitions hand this date back through the argument. It starts at 0, so a call that leaves
// the argument untouched makes this return 0.
TDateTime TProductDefinitionsService::GetTariffDate() {
    TDateTime date = 0;
    TPMDefinitionDSNImpl::GetTariffDate(date);
    return date;
}
TDateTime TProductDefinitionsService::GetRateDate() { return TPMDefinitionDSNImpl::GetRateDate(); }
double TProductDefinitionsService::GetSPOMinPremForLargeOrMegaCase(const std::string& t) {
    return TPMDefinitionDSNImpl::GetSPOMinPremForLargeOrMegaCase(t).ToDouble();
}
// The quote goes on by reference, not as a copy, so the rule works on the caller's own object.
bool TProductDefinitionsService::AllowBenefitForCoverTerm(TKDesignerQuoteDataEntity& quote) {
    return TPMDefinitionDSNImpl::AllowBenefitForCoverTerm(quote);
}
bool TProductDefinitionsService::AllowForOccupation(std::int32_t occupation, const std::string& riderCode) {
    return TPMDefinitionDSNImpl::AllowForOccupation(occupation, riderCode);
}
// All five arguments are strings, so two swapped codes still compile; keep the order the same
// here, in the interface and in the definitions. The growth type is taken by this waiver check but
// not by the two below.
bool TProductDefinitionsService::AllowIncreasingWaiver(const std::string& fundingOption, const std::string& tableCode,
                                                       const std::string& riderCode, const std::string& growthOption,
                                                       const std::string& growthType) {
    return TPMDefinitionDSNImpl::AllowIncreasingWaiver(fundingOption, tableCode, riderCode, growthOption, growthType);
}
bool TProductDefinitionsService::AllowOnlyIncreasingWaiver(const std::string& fundingOption,
                                                           const std::string& tableCode, const std::string& riderCode,
                                                           const std::string& growthOption) {
    return TPMDefinitionDSNImpl::AllowOnlyIncreasingWaiver(fundingOption, tableCode, riderCode, growthOption);
}
bool TProductDefinitionsService::AllowPremiumWaiver(const std::string& fundingOption, const std::string& tableCode,
                                                    const std::string& riderCode, const std::string& growthOption) {
    return TPMDefinitionDSNImpl::AllowPremiumWaiver(fundingOption, tableCode, riderCode, growthOption);
}
bool TProductDefinitionsService::IsCriticalIllnessBenefit(const std::string& c) {
    return TPMDefinitionDSNImpl::IsCriticalIllnessBenefit(c);
}
bool TProductDefinitionsService::IsCriticalIllnessRiderBenefit(const std::string& c) {
    return TPMDefinitionDSNImpl::IsCriticalIllnessRiderBenefit(c);
}
bool TProductDefinitionsService::IsInvestmentBenefit(const std::string& c) {
    return TPMDefinitionDSNImpl::IsInvestmentBenefit(c);
}
bool TProductDefinitionsService::IsLongevityRider(const std::string& c) {
    return TPMDefinitionDSNImpl::IsLongevityRider(c);
}
// Takes the insurable subcode as a number, while GetInsurableInterestCode takes it as text, so a
// caller using both has to convert between them.
bool TProductDefinitionsService::IsOptionPolicy(std::int32_t subcode) {
    return TPMDefinitionDSNImpl::IsOptionPolicy(subcode);
}
std::string TProductDefinitionsService::GetInsurableInterestCode(const std::string& subcode) {
    return TPMDefinitionDSNImpl::GetInsurableInterestCode(subcode);
}
// The spelling must match the interface's, because an override is matched by name; changing it
// here and in the class alone would not compile.
bool TProductDefinitionsService::isRecurringRetiremntAnnuityBenefit(const std::string& code) {
    return TPMDefinitionDSNImpl::isRecurringRetiremntAnnuityBenefit(code);
}
bool TProductDefinitionsService::IsSingleRetirementAnnuityBenefit(const std::string& code) {
    return TPMDefinitionDSNImpl::IsSingleRetirementAnnuityBenefit(code);
}

std::string TProductDefinitionsService::GetTitleAbrDescr(std::int32_t title, const std::string& language) {
    return TPMDefinitionDSNImpl::GetTitleAbrDescr(title, language);
}
bool TProductDefinitionsService::GetProfessionalIndicator(std::int32_t occupation) {
    return TPMDefinitionDSNImpl::GetProfessionalIndicator(occupation);
}
double TProductDefinitionsService::BenefitCommissionMaximum(const std::string& tableCode,
                                                           const std::string& moneySource) {
    return TPMDefinitionDSNImpl::BenefitCommissionMaximum(tableCode, moneySource);
}
// The commission and the result pass through unscaled, so both are in whatever unit the
// definitions use.
double TProductDefinitionsService::BenefitCommissionUpfront(const std::string& tableCode, double commission) {
    return TPMDefinitionDSNImpl::BenefitCommissionUpfront(tableCode, commission);
}
double TProductDefinitionsService::GetCommissionUpfrontDefaultPercentage() {
    return TPMDefinitionDSNImpl::GetCommissionUpfrontDefaultPercentage();
}
// The order is intermediary, brokerage, then benefit table. GetProfitVarnel has the same shape
// with a broker code first, and the compiler can't tell these strings apart.
double TProductDefinitionsService::GetUnderwritingVarnel(const std::string& intermediaryCode,
                                                         const std::string& brokerageCode,
                                                         const std::string& benefitTableCode) {
    return TPMDefinitionDSNImpl::GetUnderwritingVarnel(intermediaryCode, brokerageCode, benefitTableCode);
}
double TProductDefinitionsService::GetProfitVarnel(const std::string& brokerCode, const std::string& brokerageCode,
                                                   const std::string& benefitTableCode) {
    return TPMDefinitionDSNImpl::GetProfitVarnel(brokerCode, brokerageCode, benefitTableCode);
}

// The three narrower longevity checks are answered by the exception rules, whereas the general
// IsLongevityRider is answered by the definitions; a change to one source does not reach the
// other.
bool TExceptionRulesService::IsLongevityCriticalIllnessRider(const std::string& c) {
    return TPMExceptionRulesDSN::IsLongevityCriticalIllnessRider(c);
}
bool TExceptionRulesService::IsLongevityDisabilityRider(const std::string& c) {
    return TPMExceptionRulesDSN::IsLongevityDisabilityRider(c);
}
bool TExceptionRulesService::IsLongevityIncomeProtectorRider(const std::string& c) {
    return TPMExceptionRulesDSN::IsLongevityIncomeProtectorRider(c);
}
bool TExceptionRulesService::Waiver(const std::string& c) { return TPMExceptionRulesDSN::Waiver(c); }
// The number of lives comes before the age. Both are 32-bit integers, so swapping them compiles
// without an error.
std::int32_t TExceptionRulesService::StudentPackageAgeExceptionRule(std::int32_t numberOfLives, std::int32_t maxAge) {
    return TPMExceptionRulesDSN::StudentPackageAgeExceptionRule(numberOfLives, maxAge);
}
// Income precedes the benefit amount and the package code precedes the occupation; each pair
// shares a type, so only the order keeps them apart.
bool TExceptionRulesService::AllowIncomeProtector(const std::string& fundingOption, const std::string& tableCode,
                                                  double income, double benefitAmount, std::int32_t packageCode,
                                                  std::int32_t occupation) {
    return TPMExceptionRulesDSN::AllowIncomeProtector(fundingOption, tableCode, income, benefitAmount, packageCode,
                                                      occupation);
}

TDateTime TGeneralRulesService::SetInceptionDate() { return TPMGeneralDSNImpl::SetInceptionDate(); }

// The objects are built on the first call and live until the process ends, so the pointers stay
// valid during normal running and every call returns the same ones. Callers must not delete them.
TQuoteModelServices ProductRuleServices() {
    static TProductDefinitionsService definitions;
    static TExceptionRulesService exceptions;
    static TGeneralRulesService general;
    // Only three members are filled in below, so this result does not stand for a full set of
    // services.
    TQuoteModelServices s;
    s.ProductDefinitions = &definitions;
    s.ExceptionRules = &exceptions;
    s.GeneralRules = &general;
    return s;
}

void InstallProductRuleServices() {
    // Starting from a copy of the current set carries over the members not assigned below.
    // Installing the result of ProductRuleServices directly would lose them.
    TQuoteModelServices s = QuoteModelServices();
    const TQuoteModelServices ours = ProductRuleServices();
    s.ProductDefinitions = ours.ProductDefinitions;
    s.ExceptionRules = ours.ExceptionRules;
    s.GeneralRules = ours.GeneralRules;
    // The assignments above change only the local copy; this call hands over the merged set.
    // Running the function again puts the same three pointers in place.
    InstallQuoteModelServices(s);
}

}  // namespace vx
