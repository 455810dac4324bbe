/*
 * Keeps one process-wide set of service pointers and hands out each service as a reference. A call
 * can fail at two levels: the accessor raises EQuoteServiceMissing when the pointer is null, and
 * the base-class bodies raise it when the installed object does not override the operation. The
 * second kind shows up only when that operation is called, not at installation. Nothing here locks
 * the set, so install it before other threads start using the services.
 */
#include "quotemodel/services.h"

namespace vx {

namespace {

// Holds addresses only, all null until the first installation, so every accessor throws before
// then.
TQuoteModelServices gServices;

// The noreturn mark is what lets the value-returning defaults below consist of this call alone,
// without a return statement.
[[noreturn]] void Missing(const char* operation) {
    throw EQuoteServiceMissing(std::string("No service is installed for ") + operation);
}

// Tests the pointer on every access, so a newly installed set takes effect at the next call. A
// reference that a caller has kept still points to the earlier object.
template <class T>
T& Require(T* service, const char* name) {
    if (!service) Missing(name);
    return *service;
}

}  // namespace

// Gives a view of the live set, not a copy: after an installation the same reference shows the new
// pointers. Code that wants to restore the old set must copy it first, as
// TScopedQuoteModelServices does.
const TQuoteModelServices& QuoteModelServices() { return gServices; }
// Replaces the whole set and merges nothing, so a pointer left null in the argument removes that
// service. To change one service, copy the current set, alter that pointer and install the copy.
void InstallQuoteModelServices(const TQuoteModelServices& services) { gServices = services; }

IProductDefinitions& ProductDefinitionsService() {
    return Require(gServices.ProductDefinitions, "TPMDefinitionDSNImpl");
}
IExceptionRules& ExceptionRulesService() { return Require(gServices.ExceptionRules, "TPMExceptionRulesDSN"); }
IGeneralRules& GeneralRulesService() { return Require(gServices.GeneralRules, "TPMGeneralDSNImpl"); }
IQuoteFileStore& QuoteFileStoreService() { return Require(gServices.QuoteFileStore, "TLoadSaveQuote"); }
IValidationRules& ValidationRulesService() { return Require(gServices.ValidationRules, "TPMValidationDSNImpl"); }

// The defaults: an implementation that does not override an operation has none.
bool IProductDefinitions::AllowBenefitForCoverTerm(TKDesignerQuoteDataEntity&) {
    // The operation name after the dot tells this failure from a missing service, where the
    // message ends in TPMDefinitionDSNImpl alone.
    Missing("TPMDefinitionDSNImpl.AllowBenefitForCoverTerm");
}
bool IProductDefinitions::AllowForOccupation(std::int32_t, const std::string&) {
    Missing("TPMDefinitionDSNImpl.AllowForOccupation");
}
bool IProductDefinitions::AllowIncreasingWaiver(const std::string&, const std::string&, const std::string&,
                                                const std::string&, const std::string&) {
    Missing("TPMDefinitionDSNImpl.AllowIncreasingWaiver");
}
bool IProductDefinitions::AllowOnlyIncreasingWaiver(const std::string&, const std::string&, const std::string&,
                                                    const std::string&) {
    Missing("TPMDefinitionDSNImpl.AllowOnlyIncreasingWaiver");
}
bool IProductDefinitions::AllowPremiumWaiver(const std::string&, const std::string&, const std::string&,
                                             const std::string&) {
    Missing("TPMDefinitionDSNImpl.AllowPremiumWaiver");
}
// Throws instead of returning 0, which a caller could not tell from a real maximum of 0.
double IProductDefinitions::BenefitCommissionMaximum(const std::string&, const std::string&) {
    Missing("TPMDefinitionDSNImpl.BenefitCommissionMaximum");
}
double IProductDefinitions::BenefitCommissionUpfront(const std::string&, double) {
    Missing("TPMDefinitionDSNImpl.BenefitCommissionUpfront");
}
double IProductDefinitions::GetCommissionUpfrontDefaultPercentage() {
    Missing("TPMDefinitionDSNImpl.GetCommissionUpfrontDefaultPercentage");
}
std::string IProductDefinitions::GetInsurableInterestCode(const std::string&) {
    Missing("TPMDefinitionDSNImpl.GetInsurableInterestCode");
}
bool IProductDefinitions::GetProfessionalIndicator(std::int32_t) {
    Missing("TPMDefinitionDSNImpl.GetProfessionalIndicator");
}
double IProductDefinitions::GetProfitVarnel(const std::string&, const std::string&, const std::string&) {
    Missing("TPMDefinitionDSNImpl.GetProfitVarnel");
}
TDateTime IProductDefinitions::GetRateDate() { Missing("TPMDefinitionDSNImpl.GetRateDate"); }
double IProductDefinitions::GetSPOMinPremForLargeOrMegaCase(const std::string&) {
    Missing("TPMDefinitionDSNImpl.GetSPOMinPremForLargeOrMegaCase");
}
TDateTime IProductDefinitions::GetTariffDate() { Missing("TPMDefinitionDSNImpl.GetTariffDate"); }
std::string IProductDefinitions::GetTitleAbrDescr(std::int32_t, const std::string&) {
    Missing("TPMDefinitionDSNImpl.GetTitleAbrDescr");
}
double IProductDefinitions::GetUnderwritingVarnel(const std::string&, const std::string&, const std::string&) {
    Missing("TPMDefinitionDSNImpl.GetUnderwritingVarnel");
}
bool IProductDefinitions::IsCriticalIllnessBenefit(const std::string&) {
    Missing("TPMDefinitionDSNImpl.IsCriticalIllnessBenefit");
}
bool IProductDefinitions::IsCriticalIllnessRiderBenefit(const std::string&) {
    Missing("TPMDefinitionDSNImpl.IsCriticalIllnessRiderBenefit");
}
bool IProductDefinitions::IsInvestmentBenefit(const std::string&) {
    Missing("TPMDefinitionDSNImpl.IsInvestmentBenefit");
}
bool IProductDefinitions::IsLongevityRider(const std::string&) { Missing("TPMDefinitionDSNImpl.IsLongevityRider"); }
bool IProductDefinitions::IsOptionPolicy(std::int32_t) { Missing("TPMDefinitionDSNImpl.IsOptionPolicy"); }
bool IProductDefinitions::isRecurringRetiremntAnnuityBenefit(const std::string&) {
    Missing("TPMDefinitionDSNImpl.isRecurringRetiremntAnnuityBenefit");
}
bool IProductDefinitions::IsSingleRetirementAnnuityBenefit(const std::string&) {
    Missing("TPMDefinitionDSNImpl.IsSingleRetirementAnnuityBenefit");
}

// An implementation may override only the rules its callers reach; the others keep raising from
// here, whatever the arguments.
bool IExceptionRules::AllowIncomeProtector(const std::string&, const std::string&, double, double, std::int32_t,
                                           std::int32_t) {
    Missing("TPMExceptionRulesDSN.AllowIncomeProtector");
}
bool IExceptionRules::IsLongevityCriticalIllnessRider(const std::string&) {
    Missing("TPMExceptionRulesDSN.IsLongevityCriticalIllnessRider");
}
bool IExceptionRules::IsLongevityDisabilityRider(const std::string&) {
    Missing("TPMExceptionRulesDSN.IsLongevityDisabilityRider");
}
bool IExceptionRules::IsLongevityIncomeProtectorRider(const std::string&) {
    Missing("TPMExceptionRulesDSN.IsLongevityIncomeProtectorRider");
}
std::int32_t IExceptionRules::StudentPackageAgeExceptionRule(std::int32_t, std::int32_t) {
    Missing("TPMExceptionRulesDSN.StudentPackageAgeExceptionRule");
}
bool IExceptionRules::Waiver(const std::string&) { Missing("TPMExceptionRulesDSN.Waiver"); }

TDateTime IGeneralRules::SetInceptionDate() { Missing("TPMGeneralDSNImpl.SetInceptionDate"); }

// Raises instead of answering false, so a file that is not a quote file stays distinct from a
// store that cannot tell.
bool IQuoteFileStore::IsQuoteINIFormat(const std::string&) { Missing("TLoadSaveQuote.IsQuoteINIFormat"); }
void IQuoteFileStore::LoadQuoteINIFormat(const std::string&, TKDesignerQuoteDataEntity&) {
    Missing("TLoadSaveQuote.LoadQuoteINIFormat");
}

// ValidationRulesService checks only the pointer, so an installed object without this override
// passes the accessor and fails here.
bool IValidationRules::IsDisabilityBenefit(const std::string&) {
    Missing("TPMValidationDSNImpl.IsDisabilityBenefit");
}

}  // namespace vx
