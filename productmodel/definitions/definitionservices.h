#pragma once
// The services of the product definitions, exception rules and general rules that the
// quote model calls, answered by this library. The operations this library does not
// answer yet keep the interfaces' defaults (EQuoteServiceMissing).
#include "quotemodel/services.h"

namespace vx {

class TProductDefinitionsService : public IProductDefinitions {
public:
    bool AllowBenefitForCoverTerm(TKDesignerQuoteDataEntity& quote) override;
    bool AllowForOccupation(std::int32_t occupation, const std::string& riderCode) override;
    bool AllowIncreasingWaiver(const std::string& fundingOption, const std::string& tableCode,
                               const std::string& riderCode, const std::string& growthOption,
                               const std::string& growthType) override;
    bool AllowOnlyIncreasingWaiver(const std::string& fundingOption, const std::string& tableCode,
                                   const std::string& riderCode, const std::string& growthOption) override;
    bool AllowPremiumWaiver(const std::string& fundingOption, const std::string& tableCode,
                            const std::string& riderCode, const std::string& growthOption) override;
    TDateTime GetTariffDate() override;
    TDateTime GetRateDate() override;
    double GetSPOMinPremForLargeOrMegaCase(const std::string& specialOfferType) override;
    bool IsCriticalIllnessBenefit(const std::string& benefitCode) override;
    bool IsCriticalIllnessRiderBenefit(const std::string& riderCode) override;
    bool IsInvestmentBenefit(const std::string& benefitCode) override;
    bool IsLongevityRider(const std::string& riderCode) override;
    bool IsOptionPolicy(std::int32_t insurableSubcode) override;
    std::string GetInsurableInterestCode(const std::string& insurableSubcode) override;
    bool isRecurringRetiremntAnnuityBenefit(const std::string& benefitCode) override;
    bool IsSingleRetirementAnnuityBenefit(const std::string& benefitCode) override;
    bool GetProfessionalIndicator(std::int32_t occupation) override;
    std::string GetTitleAbrDescr(std::int32_t title, const std::string& language) override;
    double GetUnderwritingVarnel(const std::string& intermediaryCode, const std::string& brokerageCode,
                                 const std::string& benefitTableCode) override;
    double GetProfitVarnel(const std::string& brokerCode, const std::string& brokerageCode,
                           const std::string& benefitTableCode) override;
    double BenefitCommissionMaximum(const std::string& tableCode, const std::string& moneySource) override;
    double BenefitCommissionUpfront(const std::string& tableCode, double commission) override;
    double GetCommissionUpfrontDefaultPercentage() override;
};

class TExceptionRulesService : public IExceptionRules {
public:
    bool IsLongevityCriticalIllnessRider(const std::string& code) override;
    bool IsLongevityDisabilityRider(const std::string& code) override;
    bool IsLongevityIncomeProtectorRider(const std::string& code) override;
    bool Waiver(const std::string& code) override;
    std::int32_t StudentPackageAgeExceptionRule(std::int32_t numberOfLives, std::int32_t maxAge) override;
    bool AllowIncomeProtector(const std::string& fundingOption, const std::string& tableCode, double income,
                              double benefitAmount, std::int32_t packageCode, std::int32_t occupation) override;
};

class TGeneralRulesService : public IGeneralRules {
public:
    TDateTime SetInceptionDate() override;
};

// The three services of this library, one of each for the process.
TQuoteModelServices ProductRuleServices();
// Installs them in place of whatever served those three before; the quote-file and
// validation services are kept as they are. Called at start.
void InstallProductRuleServices();

}  // namespace vx
