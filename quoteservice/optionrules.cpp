// The pick-list options of a benefit, its growth rate, the occupation loadings of
// benefits and riders, and the structure of the quote: how many lives, how many
// benefits, buy-and-sell cover on one life.
#include <algorithm>
#include <string>

#include "foundation/dbengine.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

namespace {

bool OptionRuleCodeIn(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A query of the product model has a row whose column holds the value.
bool OptionRowOffers(TQuery& query, const char* column, const std::string& value) {
    // The scan starts from the first row wherever the query stood and stops on the first match. A
    // query without rows gives false, so an empty pick list refuses every option.
    for (query.First(); !query.Eof(); query.Next())
        if (query.FieldByName(column).AsString() == value) return true;
    return false;
}

std::string OptionRuleGrowthText(double value) { return TPMValidationDSNImpl::AmountText(value) + "%"; }

// The loading of the current benefit's life (or second life) against the occupation's
// minimum. A special quote records that a loading was entered; the minimum is not
// compared then.
void OptionRuleCheckLoading(TKDesignerQuoteDataEntity& quote, double entered, double minimum, int overrideProperty,
                            const char* overrideCode) {
    switch (TPMValidationDSNImpl::SpecialQuoteState(quote)) {
        case TSpecialQuoteState::No:
            // A loading equal to the minimum passes: against a minimum of 50, 50 is accepted and
            // 49 raises PM0157.
            if (minimum > entered) TPMValidationDSNImpl::RaiseValidationWithParams("PM0157", {minimum});
            return;
        case TSpecialQuoteState::Yes:
            // A loading of 0 counts as entered and records the code. A negative one writes an
            // empty string, which also clears a code recorded earlier.
            quote.SetStringByIndex(overrideProperty, entered >= 0 ? std::string(overrideCode) : std::string());
            return;
        case TSpecialQuoteState::Neither: return;
    }
}

// The occupation of the life numbered lifeNo; 0 when no life has that number.
std::int32_t OptionRuleOccupationOf(TKDesignerQuoteDataEntity& quote, const std::string& lifeNo) {
    // The scan moves the life table, and the quote's life accessors read whichever row is current,
    // so the position is guarded for the caller, who is still working on another life.
    TQuotePositionGuard places(quote);
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        if (quote.LifeAssuredSeqNo() == lifeNo) return quote.LifeAssuredOccupation();
    return 0;
}

}  // namespace

// Asks the product model for the underwriting options of this benefit and package and raises
// PM0122 when the quote's option is not among them. The quote's own value is left as it is.
void TPMValidationDSNImpl::ValidateUnderwritingOptions(TKDesignerQuoteDataEntity& DAOFQuote,
                                                       const std::string& Language) {
    TQueryHandle query = AcquireQuery();
    TPMStoredProcDSN::GetUnderwritingOption(Language, DAOFQuote.BenefitDescription(), DAOFQuote.PackageCode(),
                                            *query);
    const bool offered = OptionRowOffers(*query, "Code", DAOFQuote.BenefitUnderwritingOption());
    // The answer is already held in offered, so the query can be closed before the raise, which
    // leaves by exception.
    query->Close();
    if (!offered) RaiseValidation("PM0122");
}

// Works like the underwriting check, but the list also depends on the funding option, the default
// structure flags and the age next birthday of the current life. A change to one of these can
// therefore make an option that passed before fail.
void TPMValidationDSNImpl::ValidateGuaranteeOption(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Language) {
    TQueryHandle query = AcquireQuery();
    TPMStoredProcDSN::GetGuaranteeOption(Language, DAOFQuote.BenefitDescription(), DAOFQuote.BenefitFundingOption(),
                                         DAOFQuote.IsDefaultStructureForGroup() ? "Yes" : "No",
                                         DAOFQuote.IsDefaultStructureForGenerator() ? "Yes" : "No",
                                         DAOFQuote.PackageCode(), DAOFQuote.LifeAssuredAgeNextBirthday(), *query);
    const bool offered = OptionRowOffers(*query, "GCode", DAOFQuote.BenefitGuaranteeOption());
    query->Close();
    if (offered) return;
    // The refused option is cleared before the raise, so the quote no longer holds it when the
    // caller receives PM0124.
    DAOFQuote.SetBenefitGuaranteeOption("");
    RaiseValidation("PM0124");
}

void TPMValidationDSNImpl::ValidateGrowthOptions(TKDesignerQuoteDataEntity&, const std::string&) {}

// Checks the current benefit's growth in a fixed order: the 5 % rule, the band's ends, the band's
// steps, then the funding rate. Each failure throws, so only the first one is reported.
void TPMValidationDSNImpl::ValidateGrowth(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string code = DAOFQuote.BenefitDescription();
    const std::string fundingOption = DAOFQuote.BenefitFundingOption();
    const std::string growthType = DAOFQuote.BenefitGrowthType();
    const double growth = DAOFQuote.BenefitGrowthPercentage();
    std::string policyConforming = DAOFQuote.PolicyConforming();
    if (policyConforming.empty()) policyConforming = "No";
    const double funding = DAOFQuote.BenefitFundingOptionPercentage();
    const std::string termType = DAOFQuote.BenefitTermType();
    TGrowthRulesArray rules;
    TPMStoredProcDSN::GetGrowthRules(code, growthType, fundingOption, DAOFQuote.PackageCode(), rules);
    const TGrowthRules& band = rules[1];

    // A policy-conforming fixed growth with a funding rate of 3 to 8 % grows by 5 %.
    if (policyConforming == "Yes" && fundingOption == "STCG" && growthType == "DFIX" && funding >= 3 &&
        funding <= 8 && growth != 5 && termType == "PH" &&
        !OptionRuleCodeIn(code, {"BUPP", "BUPS", "DMIO", "GMII", "TIRP", "GMIT", "BUPR", "OHSO"}))
        RaiseValidationFmt("PM0167", {"5%", "5%"});
    // Both ends go into the message whichever one was broken; a band of 0 to 15 gives "0%" and
    // "15%".
    const TMsgArgs range{OptionRuleGrowthText(band.MinGrowth), OptionRuleGrowthText(band.MaxGrowth)};
    if (growth < band.MinGrowth) RaiseValidationFmt("PM0167", range);
    if (growth > band.MaxGrowth) RaiseValidationFmt("PM0168", range);
    // Only a growth strictly between the ends is tested for its step, so the minimum and maximum
    // pass even when the interval does not land on them. With a band of 0 to 12 and an interval of
    // 5, 12 is accepted without the test. An interval of 0 means there are no steps to keep.
    if (band.Interval != 0 && growth > band.MinGrowth && growth < band.MaxGrowth &&
        !TPMGeneralDSNImpl::InValidRange(growth, band.MinGrowth, band.MaxGrowth, band.Interval))
        RaiseValidationWithParams("PM0136", {band.Interval});
    // Under STCG a growth that is not DFIX may not fall below the funding rate: funding 6 with
    // growth 5 raises PM0137 naming "6%", while 6 passes. The rule is waived when the growth
    // amount field is enabled for the quote.
    if (growth < funding && growthType != "DFIX" && fundingOption == "STCG" &&
        !TPMDefinitionDSNImpl::EnableBnfAmntGrowthField(DAOFQuote))
        RaiseValidationFmt("PM0137", {OptionRuleGrowthText(funding)});
}

void TPMValidationDSNImpl::ValidateMainOccupationLoading(TKDesignerQuoteDataEntity& DAOFQuote) {
    TQuotePositionGuard places(DAOFQuote);
    const std::string code = DAOFQuote.BenefitDescription();
    OptionRuleCheckLoading(DAOFQuote, DAOFQuote.BenefitOccupationLoading(),
                           TPMStoredProcDSN::GetOccLoadingSPResult(code, DAOFQuote.LifeAssuredOccupation()),
                           TQuoteProp::QuoteBenefitLoadingReqOverridden, "PM6016");
    // Only a second-death benefit has a second life to check; for others the work ends with the
    // first loading.
    if (!TPMExceptionRulesDSN::IsSecondDeathBenefit(code)) return;
    // The second life is found by its sequence number, since the life accessors answer only for
    // the current row. When no life matches, the minimum is looked up for occupation 0.
    const std::int32_t secondOccupation = OptionRuleOccupationOf(DAOFQuote, DAOFQuote.BenefitSubLifeAssuredSeqNo());
    OptionRuleCheckLoading(DAOFQuote, DAOFQuote.BenefitSubOccupationLoading(),
                           TPMStoredProcDSN::GetOccLoadingSPResult(code, secondOccupation),
                           TQuoteProp::QuoteBenefitLoadingReqOverridden, "PM6016");
}

// Compares the current rider's loading with the minimum for the current life. It moves no table
// and so needs no position guard, and it records an override in a property apart from the main
// benefit's.
void TPMValidationDSNImpl::ValidateRiderOccupationLoading(TKDesignerQuoteDataEntity& DAOFQuote) {
    OptionRuleCheckLoading(
        DAOFQuote, DAOFQuote.RiderOccupationLoading(),
        TPMStoredProcDSN::GetOccLoadingSPResult(DAOFQuote.RiderBenefitDescription(), DAOFQuote.LifeAssuredOccupation()),
        TQuoteProp::QuoteRiderLoadingReqOverridden, "PM6017");
}

std::int32_t TPMValidationDSNImpl::GetMaxRolePlayers(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code,
                                                     const std::string& FundingOption) {
    std::string exception;
    // This one call both returns the maximum and fills in the exception, so it must run before the
    // exception is tested.
    const std::int32_t maximum =
        TPMStoredProcDSN::GetMaxRolePlayersRule(Code, FundingOption, DAOFQuote.PackageCode(), exception);
    // The product's own maximum counts only for the exception LAPH with tax status S or N;
    // otherwise the general limit of 20 applies.
    if (Trim(exception) != "LAPH") return 20;
    const std::string tax = DAOFQuote.TaxStatus();
    if (tax != "S" && tax != "N") return 20;
    // This can throw, so asking for the limit is also a check: under the exception, the life
    // assured must be the main applicant.
    if (!DAOFQuote.IsLifeAssuredSameAsMainApplicant()) RaiseValidationWithParams("PM0135", {Code});
    return maximum;
}

void TPMValidationDSNImpl::ValidateNumberOfRolePlayers(TKDesignerQuoteDataEntity& DAOFQuote) {
    std::int32_t limit = 0;
    {
        TQuotePositionGuard places(DAOFQuote);
        TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
        TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string code = DAOFQuote.BenefitDescription();
            const std::string fundingOption = TPMExceptionRulesDSN::FundingOptionException(code, DAOFQuote);
            const std::int32_t benefitLimit = GetMaxRolePlayers(DAOFQuote, code, fundingOption);
            for (riders.First(); !riders.Eof(); riders.Next()) {
                // The call is made for each rider because it can raise PM0135 for the rider's own
                // code, under the funding option of its benefit.
                GetMaxRolePlayers(DAOFQuote, DAOFQuote.RiderBenefitDescription(), fundingOption);
                limit = std::min(benefitLimit, limit);
            }
            // Zero stands for no limit found yet, so it must not enter the minimum. Benefits with
            // limits 20 and then 6 give 20 first and 6 after the second.
            limit = limit == 0 ? benefitLimit : std::min(benefitLimit, limit);
        }
    }
    // Package 901 replaces whatever the benefits gave, but the loop above still has to run for the
    // PM0135 check. The guard's block has ended here, so the scan's position is no longer in
    // force.
    if (DAOFQuote.PackageCode() == 901) limit = GetLifeRoleKind(DAOFQuote) == 2 ? 2 : 1;
    const int lives = DAOFQuote.GetNumberOfLifeRoles();
    if (lives >= 20) RaiseValidationFmt("PM0132", {"20"});
    // The number of lives must stay below the limit: with a limit of 2, one life passes and two
    // raise PM0132. A quote without benefits leaves the limit at 0, and only the general bound of
    // 20 applies.
    if (limit != 0 && lives >= limit) RaiseValidationFmt("PM0132", {IntToStr(limit)});
}

void TPMValidationDSNImpl::ValidateMaxContractBenefits(TKDesignerQuoteDataEntity& DAOFQuote) {
    // The maximum holds only for a quote marked "No"; a special quote and one with no clear answer
    // are both let through.
    if (SpecialQuoteState(DAOFQuote) != TSpecialQuoteState::No) return;
    int count = 0;
    {
        TQuotePositionGuard places(DAOFQuote);
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
        TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next())
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                // The nested loops rely on the benefits following the current life and the riders
                // the current benefit. A life with two benefits, one of them carrying three
                // riders, adds 5.
                ++count;
                for (riders.First(); !riders.Eof(); riders.Next()) ++count;
            }
    }
    // 32 benefits and riders together pass and the 33rd raises. A group's default structure is
    // exempt.
    if (count > 32 && !DAOFQuote.IsDefaultStructureForGroup()) RaiseValidationFmt("PM0149", {"33"});
}

void TPMValidationDSNImpl::ValidateBuyandSellBenefits(TKDesignerQuoteDataEntity& DAOFQuote) {
    if (DAOFQuote.PackageCode() != 502) return;
    // Read before the loop moves the life table, because afterwards the accessor would answer for
    // another life.
    const std::string current = DAOFQuote.LifeAssuredSeqNo();
    std::string lastHolder;
    {
        TQuotePositionGuard places(DAOFQuote);
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            benefits.First();
            // Ends up as the last life in table order with at least one benefit. If only life 2
            // holds one and life 1 is current, the comparison below raises PM0141.
            if (!benefits.Eof()) lastHolder = DAOFQuote.LifeAssuredSeqNo();
        }
    }
    // Before the first benefit no life holds one, and any life may take it.
    if (!lastHolder.empty() && lastHolder != current) RaiseValidation("PM0141");
}

}  // namespace vx
