// The money rules: the minimum premium of a benefit and of the whole quote, the
// commission percentages of a benefit, and the income checks of the income benefits.
#include <algorithm>
#include <string>

#include "foundation/startupstate.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

namespace {

bool PremiumRuleCodeIn(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The occupation maximum lowers the product's maximum cover where it is set and lower.
double PremiumRuleLowerMaximum(double maximum, double occupationMaximum) {
    // An occupation maximum of 0 or less means no occupation limit. A product maximum of 500 stays
    // 500 with an occupation maximum of 0 or 800, and becomes 300 with one of 300.
    return occupationMaximum > 0 && occupationMaximum < maximum ? occupationMaximum : maximum;
}

// Asks for the rules at level "M" and uses element 1 of the filled array.
TSumAssuredRules PremiumRuleCover(const std::string& code, const std::string& fundingOption, std::int32_t package,
                                  std::int32_t occupation) {
    TSumAssuredRulesArray rules;
    TPMStoredProcDSN::GetSumAssuredRules(code, fundingOption, "M", package, occupation, rules);
    return rules[1];
}

}  // namespace

// Compares the current benefit's total premium with the product's minimum. The cover maximum
// worked out on the way does not decide whether the rule fails, only which message a failure
// gives. Language is used for the benefit's label alone.
void TPMValidationDSNImpl::ValidateBenefitPremium(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Language) {
    const std::string code = DAOFQuote.BenefitDescription();
    const double amount = DAOFQuote.BenefitInsuredAmount();
    const std::string fundingOption = DAOFQuote.BenefitFundingOption();
    const std::int32_t package = DAOFQuote.PackageCode();
    const double premium = DAOFQuote.BenefitTotalPremium();
    const std::int32_t occupation = DAOFQuote.LifeAssuredOccupation();
    const std::string secondLife = DAOFQuote.BenefitSubLifeAssuredSeqNo();
    const std::string label = BenefitLabel(Language, code, "M");

    double recurring = 0, single = 0;
    TPMStoredProcDSN::GetPaymentRule(code, fundingOption, package, recurring, single);
    // The recurring minimum is given per month, so it is scaled to the quote's frequency before
    // the comparison; the single-payment minimum of "RFTS" is used as it comes.
    const double minimum = code == "RFTS" ? single : ScaledLimit(DAOFQuote, recurring);

    double maximum = 0;
    {
        const TSumAssuredRules cover = PremiumRuleCover(code, fundingOption, package, occupation);
        maximum = PremiumRuleLowerMaximum(cover.MaxSA, cover.MaxOccSA);
    }
    // A second life can only lower the maximum. Its own product maximum is ignored and just the
    // occupation limit counts: with 1000 for the product, 800 for the first occupation and 600 for
    // the second, the result is 600.
    if (!secondLife.empty()) {
        std::int32_t secondOccupation = 0;
        double secondIncome = 0;
        GetLifeOccupationAndIncome(DAOFQuote, secondLife, secondOccupation, secondIncome);
        maximum = PremiumRuleLowerMaximum(maximum, PremiumRuleCover(code, fundingOption, package, secondOccupation).MaxOccSA);
    }

    // A premium equal to the minimum passes. On a special quote marked "Yes" the property receives
    // "PM4004" for any shortfall, because the choice between the three messages is made only
    // inside the raising function.
    CheckOverriddenLimit(
        DAOFQuote, TQuoteProp::BenefitMinPremiumReqOverridden, [&] { return !(minimum > premium); }, "PM4004", [&] {
            // At the most cover the benefit allows, a larger amount cannot lift the premium.
            if (amount >= maximum) {
                // The investment message takes no cover maximum, so it must be raised first;
                // raising does not return, and the general message below is for the other
                // benefits.
                if (TPMDefinitionDSNImpl::IsInvestmentBenefit(code))
                    RaiseValidationFmt("PM6029", {label, CurrencyAmountText(minimum)});
                RaiseValidationFmt("PM6027", {label, CurrencyAmountText(maximum), CurrencyAmountText(minimum)});
            }
            // The premium the benefit came to, so the adviser sees how far it falls short.
            RaiseValidationFmt("PM4004", {CurrencyAmountText(premium), label, CurrencyAmountText(minimum)});
        });
}

// Takes the minimum from the first source that has one: the group payment exception, then the
// student package exception, then the general values. The short-circuit keeps a later source from
// overwriting the minimum an earlier one supplied.
void TPMValidationDSNImpl::ValidateTotalMonthlyContractualPremium(TKDesignerQuoteDataEntity& DAOFQuote) {
    const double total = DAOFQuote.TotalMonthlyPremium();
    double minimum = 0;
    if (!TPMExceptionRulesDSN::PaymentException(DAOFQuote.IsPartOfGroupQuoteButNotOfGenerator() ? "Yes" : "No",
                                                minimum) &&
        !TPMExceptionRulesDSN::StudentPackagePaymentException(DAOFQuote.PackageCode(), minimum))
        minimum = TPMStoredProcDSN::GetGeneralValues(QuoteHasIMVSBenefit(DAOFQuote) ? "ContractPremium" : "ContrPrm");
    // Whichever source gave the minimum, it is scaled to the quote's frequency here, so that it
    // compares with the total and reads correctly in the message.
    minimum = ScaledLimit(DAOFQuote, minimum);
    CheckOverriddenLimit(
        DAOFQuote, TQuoteProp::MinContractualPremiumReqOverridden, [&] { return !(total < minimum); }, "PM4005",
        [&] { RaiseValidationWithParams("PM4005", {CurrencyAmountText(minimum)}); });
}

// Checks the current benefit's commission from the widest limits to the narrowest. Investment and
// RA benefits are judged on their total commission, the others on their maximum; only the former
// go on to the product limits and the upfront share.
void TPMValidationDSNImpl::ValidateCommission(TKDesignerQuoteDataEntity& DAOFQuote) {
    const bool investmentOrRA = DAOFQuote.IsCurrentBenefitInvestmentOrRA();
    const double commission =
        investmentOrRA ? DAOFQuote.BenefitCommissionTotalComm() : DAOFQuote.BenefitCommissionMaximum();
    const double upfront = DAOFQuote.BenefitCommissionUpfrontComm();
    if (commission < 0) RaiseValidation("PM0133");
    if (commission > 100) RaiseValidation("PM0134");
    // Exactly 50 passes. Above it, one "DLM" row among the benefits is enough to fail, even when
    // the current benefit has another code.
    if (commission > 50) {
        bool dlm = false;
        {
            // The search moves the current benefit row. The inner block ends the guard and puts
            // the row back before the checks below read the current benefit again.
            TQuotePositionGuard places(DAOFQuote);
            TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
            for (benefits.First(); !benefits.Eof() && !dlm; benefits.Next())
                dlm = DAOFQuote.BenefitTemporaryCode() == "DLM";
        }
        if (dlm) RaiseValidation("PM9002");
    }
    if (!investmentOrRA) return;
    const std::string temporaryCode = DAOFQuote.BenefitTemporaryCode();
    const bool singleRA = DAOFQuote.IsCurrentBenefitRASingle();
    if (singleRA) {
        // For a single RA both the maximum and the code raised depend on the money source.
        const std::string source = DAOFQuote.BenefitMoneySource();
        if (commission > TPMDefinitionDSNImpl::BenefitCommissionMaximum(temporaryCode, source)) {
            if (source == "COMRSP1") RaiseValidation("PM9011");
            if (source == "COMRSP2") RaiseValidation("PM9012");
            if (source == "COMRSP3") RaiseValidation("PM9013");
        }
    } else if (commission > TPMDefinitionDSNImpl::BenefitCommissionMaximum(temporaryCode, "")) {
        RaiseValidation("PM9010");
    }
    if (upfront < 0) RaiseValidation("PM0133");
    // The upfront limit is looked up from the total commission, which has passed its own limit by
    // now. A single RA has no such limit, only the check against a negative share.
    if (!singleRA && upfront > TPMDefinitionDSNImpl::BenefitCommissionUpfront(temporaryCode, commission))
        RaiseValidation("PM9014");
}

// Works out a net income per benefit from the life's income, occupation and tax status, and raises
// when it exceeds the actual net income entered for that life.
void TPMValidationDSNImpl::ValidateActualNetIncome(TKDesignerQuoteDataEntity& DAOFQuote) {
    TQuotePositionGuard places(DAOFQuote);
    const std::int32_t package = DAOFQuote.PackageCode();
    const std::string tax = DAOFQuote.TaxStatus();
    const bool southAfrica = CountryState().CurrentCountry == 0;
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        const double actual = DAOFQuote.LifeAssuredActualNetIncome();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string code = DAOFQuote.BenefitDescription();
            const double net =
                TPMExceptionRulesDSN::GetNetIncome(code, DAOFQuote.LifeAssuredIncome(), DAOFQuote.LifeAssuredOccupation(),
                                                   package, DAOFQuote.BenefitFundingOption(), tax);
            // An actual income of 0 or less counts as not given and is not tested. With 25000
            // entered, a computed 25000 passes and 30000 raises.
            if (actual > 0 && PremiumRuleCodeIn(code, {"DMIO", "GMII", "WDIB", "TIRP", "GMIT"}) && southAfrica &&
                net > actual)
                RaiseValidation("PM9023");
        }
    }
}

// CheckLifeIncome reports through the code it fills in; an empty one means the income passed.
void TPMValidationDSNImpl::ValidateIncome(TKDesignerQuoteDataEntity& DAOFQuote) {
    std::string code;
    CheckLifeIncome(DAOFQuote, code);
    if (!code.empty()) RaiseValidation(code);
}

void TPMValidationDSNImpl::ValidateBusinessAndIncomeBenefits(TKDesignerQuoteDataEntity& DAOFQuote) {
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        // Reset for each life, so one life's business benefit is not compared with another's
        // income benefit. The rows may come in either order, hence the comparison after the loop;
        // with several of a kind, the last row's value counts.
        bool business = false, income = false;
        std::int32_t paymentTerm = 0, waitingPeriod = 0;
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string code = DAOFQuote.BenefitTemporaryCode();
            if (code == "BUPP" || code == "BUPS") {
                business = true;
                paymentTerm = DAOFQuote.BenefitPaymentTerm();
            }
            if (DAOFQuote.BenefitDescription() == "DMIO" || DAOFQuote.BenefitDescription() == "GMII") {
                income = true;
                waitingPeriod = DAOFQuote.BenefitWaitingPeriod();
            }
        }
        // A life with only one of the two kinds passes. A payment term of 24 needs a waiting
        // period of 24; 12 or 36 raises.
        if (business && income && paymentTerm != waitingPeriod) {
            // The life at fault stays current for the screen.
            places.Dismiss();
            // The guard has to be dismissed before this raise, or it would put the earlier rows
            // back as the exception leaves the method.
            RaiseValidation("PM9017");
        }
    }
}

}  // namespace vx
