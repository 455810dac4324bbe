// Funeral members and child cover, retirement ages and portfolios, and the estate
// provider's lighter requirements.
#include <string>

#include "platform/exceptions.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {
// Totals per quote: with four children a fifth can still be added, with five no more. The extended
// family limit works alike.
constexpr int kMaxChildren = 5;
constexpr int kMaxExtendedFamily = 8;
}  // namespace

// Counts by walking the linked benefits, where the two quote getters answer for the current row. A
// row counted as a child is not counted as extended family too. Without a linked-benefits table
// both counts stay 0 and both answers are true.
void TPMDefinitionDSNImpl::CanAddMoreFuneralBenefits(TKDesignerQuoteDataEntity& DAOFQuote, bool& CanAddChildren,
                                                     bool& CanAddExtendedFamily) {
    int children = 0, extended = 0;
    if (TBaseDataEntity* linked = DAOFQuote.Table(TQuoteTable::LinkedBenefits)) {
        TMemTable& rows = linked->ClientDataSet();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (DAOFQuote.LinkedBenefitClientIsKid()) ++children;
            else if (DAOFQuote.LinkedBenefitClientIsExtendedFamily()) ++extended;
        }
    }
    CanAddChildren = children < kMaxChildren;
    CanAddExtendedFamily = extended < kMaxExtendedFamily;
}

// The upper ages are inclusive: 6 gives 10000, 7 and 18 give 20000, and 19 throws.
double TPMDefinitionDSNImpl::GetFuneralBenefitKidInsuredAmount(std::int32_t Age) {
    if (Age <= 6) return 10000;
    if (Age <= 18) return 20000;
    throw Exception("Age not between 0 and 19");
}

// The ages are filled in even when the result is false, so callers need the return value to know
// whether they apply. The default is the minimum age in both cases.
bool TPMDefinitionDSNImpl::HasRetirementAge(TKDesignerQuoteDataEntity& FQuote, std::int32_t& Default,
                                            std::int32_t& Min, std::int32_t& Max) {
    const std::string termType = FQuote.BenefitTermType();
    const bool result = HasWaitingPeriod(termType) || termType == "UA" || termType == "EP";
    TAgeRulesArray rules{};
    const TBaseDataEntity* lives = FQuote.Table(TQuoteTable::LifeAssureds);
    // The rules also depend on the number of lives assured, passed as 0 when the quote has no such
    // table.
    TPMStoredProcDSN::GetAgeRules(FQuote.BenefitDescription(), FQuote.BenefitFundingOption(),
                                  FQuote.LifeAssuredGender(), FQuote.PackageCode(),
                                  lives ? lives->ClientDataSet().TotalRowCount() : 0, rules);
    // Term type "EP" takes the extended ages from the same rule; the others take the ordinary
    // ones.
    if (termType == "EP") {
        Default = Min = rules[1].MinExtendedAge;
        Max = rules[1].MaxExtendedAge;
    } else {
        Default = Min = rules[1].MinExAge;
        Max = rules[1].MaxExAge;
    }
    return result;
}

bool TPMDefinitionDSNImpl::HasPortfolio(std::string_view BenefitType) { return BenefitType == "SU" || BenefitType == "UA"; }

bool TPMDefinitionDSNImpl::isRecurringRetiremntAnnuityBenefit(std::string_view BenefitCode) {
    return BenefitCode == "RFTA";
}

bool TPMDefinitionDSNImpl::IsSingleRetirementAnnuityBenefit(std::string_view BenefitCode) {
    return BenefitCode == "RFTS";
}

bool TPMDefinitionDSNImpl::DoesEstateProviderQualify(TKDesignerQuoteDataEntity& DAOFQuote) {
    const TBaseDataEntity* benefits = DAOFQuote.Table(TQuoteTable::Benefits);
    // Requiring exactly one benefit ties the getters that follow to that benefit. Both limits are
    // tight: an amount of 750000 and an age of 45 qualify, 750001 or 46 do not.
    return benefits && benefits->ClientDataSet().RecordCount() == 1 && DAOFQuote.BenefitDescription() == "WDLE" &&
           DAOFQuote.BenefitInsuredAmount() <= 750000 && DAOFQuote.LifeAssuredAgeNextBirthday() < 46;
}

}  // namespace vx
