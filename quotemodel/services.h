#pragma once
// Services of the product definitions and rules and of the quote files that the
// quote model calls. The owning libraries implement these interfaces and install
// them at start; the model links none of them. An operation that no installed
// service overrides raises EQuoteServiceMissing.
#include <cstdint>
#include <string>

#include "platform/datetime.h"
#include "platform/exceptions.h"

namespace vx {

class TKDesignerQuoteDataEntity;

class EQuoteServiceMissing : public Exception {
public:
    using Exception::Exception;
};

// Product definitions (TPMDefinitionDSNImpl).
class IProductDefinitions {
public:
    virtual ~IProductDefinitions() = default;
    virtual bool AllowBenefitForCoverTerm(TKDesignerQuoteDataEntity& quote);
    virtual bool AllowForOccupation(std::int32_t occupation, const std::string& riderCode);
    virtual bool AllowIncreasingWaiver(const std::string& fundingOption, const std::string& tableCode,
                                       const std::string& riderCode, const std::string& growthOption,
                                       const std::string& growthType);
    virtual bool AllowOnlyIncreasingWaiver(const std::string& fundingOption, const std::string& tableCode,
                                           const std::string& riderCode, const std::string& growthOption);
    virtual bool AllowPremiumWaiver(const std::string& fundingOption, const std::string& tableCode,
                                    const std::string& riderCode, const std::string& growthOption);
    virtual double BenefitCommissionMaximum(const std::string& tableCode, const std::string& moneySource);
    virtual double BenefitCommissionUpfront(const std::string& tableCode, double commission);
    virtual double GetCommissionUpfrontDefaultPercentage();
    // The insurable-interest code of a subcode; empty when none.
    virtual std::string GetInsurableInterestCode(const std::string& insurableSubcode);
    virtual bool GetProfessionalIndicator(std::int32_t occupation);
    virtual double GetProfitVarnel(const std::string& brokerCode, const std::string& brokerageCode,
                                   const std::string& benefitTableCode);
    virtual TDateTime GetRateDate();
    virtual double GetSPOMinPremForLargeOrMegaCase(const std::string& specialOfferType);
    virtual TDateTime GetTariffDate();
    virtual std::string GetTitleAbrDescr(std::int32_t title, const std::string& language);
    virtual double GetUnderwritingVarnel(const std::string& intermediaryCode, const std::string& brokerageCode,
                                         const std::string& benefitTableCode);
    virtual bool IsCriticalIllnessBenefit(const std::string& benefitCode);
    virtual bool IsCriticalIllnessRiderBenefit(const std::string& riderCode);
    virtual bool IsInvestmentBenefit(const std::string& benefitCode);
    virtual bool IsLongevityRider(const std::string& riderCode);
    virtual bool IsOptionPolicy(std::int32_t insurableSubcode);
    virtual bool isRecurringRetiremntAnnuityBenefit(const std::string& benefitCode);
    virtual bool IsSingleRetirementAnnuityBenefit(const std::string& benefitCode);
};

// Product exception rules (TPMExceptionRulesDSN).
class IExceptionRules {
public:
    virtual ~IExceptionRules() = default;
    virtual bool AllowIncomeProtector(const std::string& fundingOption, const std::string& tableCode, double income,
                                      double benefitAmount, std::int32_t packageCode, std::int32_t occupation);
    virtual bool IsLongevityCriticalIllnessRider(const std::string& code);
    virtual bool IsLongevityDisabilityRider(const std::string& code);
    virtual bool IsLongevityIncomeProtectorRider(const std::string& code);
    virtual std::int32_t StudentPackageAgeExceptionRule(std::int32_t numberOfLives, std::int32_t maxAge);
    virtual bool Waiver(const std::string& code);
};

// General product values (TPMGeneralDSNImpl).
class IGeneralRules {
public:
    virtual ~IGeneralRules() = default;
    // The inception date of a new quote.
    virtual TDateTime SetInceptionDate();
};

// The quote file store (TLoadSaveQuote).
class IQuoteFileStore {
public:
    virtual ~IQuoteFileStore() = default;
    // True when the file is a quote file; a missing file is not.
    virtual bool IsQuoteINIFormat(const std::string& fileName);
    // Fills the quote's tables and stores from the file; failures propagate.
    virtual void LoadQuoteINIFormat(const std::string& fileName, TKDesignerQuoteDataEntity& quote);
};

// Validation rules (TPMValidationDSNImpl).
class IValidationRules {
public:
    virtual ~IValidationRules() = default;
    virtual bool IsDisabilityBenefit(const std::string& code);
};

// The installed services. Not owned; each must outlive its use. nullptr removes one.
struct TQuoteModelServices {
    IProductDefinitions* ProductDefinitions = nullptr;
    IExceptionRules* ExceptionRules = nullptr;
    IGeneralRules* GeneralRules = nullptr;
    IQuoteFileStore* QuoteFileStore = nullptr;
    IValidationRules* ValidationRules = nullptr;
};

// The services in use. Each accessor raises EQuoteServiceMissing when none is installed.
const TQuoteModelServices& QuoteModelServices();
void InstallQuoteModelServices(const TQuoteModelServices& services);
IProductDefinitions& ProductDefinitionsService();
IExceptionRules& ExceptionRulesService();
IGeneralRules& GeneralRulesService();
IQuoteFileStore& QuoteFileStoreService();
IValidationRules& ValidationRulesService();

// Installs a set of services for a scope and puts the previous ones back (tests).
class TScopedQuoteModelServices {
public:
    explicit TScopedQuoteModelServices(const TQuoteModelServices& services)
        : previous_(QuoteModelServices()) {
        InstallQuoteModelServices(services);
    }
    ~TScopedQuoteModelServices() { InstallQuoteModelServices(previous_); }
    TScopedQuoteModelServices(const TScopedQuoteModelServices&) = delete;
    TScopedQuoteModelServices& operator=(const TScopedQuoteModelServices&) = delete;

private:
    TQuoteModelServices previous_;
};

}  // namespace vx
