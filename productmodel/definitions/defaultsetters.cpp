// Defaults that product rules give a new rider or benefit and a life's income and
// education.
#include <string>

#include "platform/exceptions.h"
#include "productmodel/definitions/defaults.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

// Asks about the rider row the quote stands on, by term type and code together; SetRiderDefaults
// applies the same test before it writes a term.
bool TPMDefinitionDSNImpl::HasDefaultBenefitTerm(TKDesignerQuoteDataEntity& DAOFQuote) {
    return TPMExceptionRulesDSN::HasDefaultBnfTerm(DAOFQuote.RiderTermType(), DAOFQuote.RiderBenefitTemporaryCode());
}

void TPMDefinitionDSNImpl::SetRiderDefaults(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string type = DAOFQuote.RiderTermType();
    const std::string code = DAOFQuote.RiderBenefitTemporaryCode();
    // The test comes first so that a rider without a default keeps the term it already has.
    if (TPMExceptionRulesDSN::HasDefaultBnfTerm(type, code))
        DAOFQuote.SetRiderTerm(TPMExceptionRulesDSN::GetDefaultBenefitTerm(type, code));
}

void TPMDefinitionDSNImpl::SetDefaultStructureBenefitDefaults(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string code = DAOFQuote.BenefitDescription();
    // DMIO and GMII get 75 percent of salary, every other benefit 100.
    DAOFQuote.SetBenefitPercentageOfSalary(code == "DMIO" || code == "GMII" ? TPMDefaultsDSNImpl::GetDFSPercOfSalary()
                                                                            : 100);
}

void TPMDefinitionDSNImpl::SetDefaultStructureLifeDefaults(TKDesignerQuoteDataEntity&) {
    throw Exception("Not supported: TPMDefinitionDSNImpl.SetDefaultStructureLifeDefaults");
}

// False means the rules gave zero or less. DefaultValue is cleared first, so it does not keep the
// caller's old value if a later call raises.
bool TPMDefinitionDSNImpl::HasDefaultInsuredAmount(TKDesignerQuoteDataEntity& DAOFQuote, double& DefaultValue) {
    DefaultValue = 0;
    std::string fundOpt = DAOFQuote.BenefitFundingOption();
    // The fallback goes only into the lookup; the quote's own funding option stays empty.
    if (fundOpt.empty()) fundOpt = "STLV";
    DefaultValue = TPMExceptionRulesDSN::GetDefaultInsuredAmount(
        DAOFQuote.BenefitTemporaryCode(), fundOpt, DAOFQuote.LifeAssuredOccupation(), DAOFQuote.PackageCode(),
        DAOFQuote.LifeAssuredIncome(), DAOFQuote.InceptionDate(), DAOFQuote.TaxStatus(),
        DAOFQuote.LifeAssuredActualNetIncome(), DAOFQuote.LifeAssuredGrossProfessionalFees(),
        DAOFQuote.LifeAssuredTurnoverLessCostOfSales(), DAOFQuote.LifeAssuredSelfEmployed(),
        DAOFQuote.PolicyConforming());
    return DefaultValue > 0;
}

// The outcome is in the two flags, as the return value is false on every path. Each flag is set
// only after its value has been written to the quote.
bool TPMDefinitionDSNImpl::SetMonthlyIncomeAndEducation(TKDesignerQuoteDataEntity& DAOFQuote, bool& IncomeChanged,
                                                        bool& EducationChanged) {
    IncomeChanged = false;
    EducationChanged = false;
    const double income = DAOFQuote.LifeAssuredIncome();
    const std::int32_t education = DAOFQuote.LifeAssuredEducation();
    // Both start from the present values, so a value that the rules leave alone compares equal
    // below and causes no write or flag.
    double newIncome = income;
    std::int32_t newEducation = education;
    std::string overrideCode;
    if (TPMExceptionRulesDSN::ResetMonthlyIncomeAndEducationValue(DAOFQuote.IsSpecialQuote(),
                                                                  DAOFQuote.LifeAssuredOccupation(), education, income,
                                                                  newIncome, newEducation, overrideCode)) {
        if (newIncome != income) {
            DAOFQuote.SetLifeAssuredIncome(newIncome);
            IncomeChanged = true;
        }
        if (newEducation != education) {
            // The setter takes 16 bits, so an education code has to stay within that range.
            DAOFQuote.SetLifeAssuredEducation(static_cast<std::int16_t>(newEducation));
            EducationChanged = true;
        }
    }
    return false;
}

void TPMDefinitionDSNImpl::SetSalaryHasChanged(TKDesignerQuoteDataEntity& DAOFQuote, bool HasChanged) {
    DAOFQuote.SetSalaryChanged(HasChanged);
}

}  // namespace vx
