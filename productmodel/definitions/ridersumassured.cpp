// A rider's sum assured held to its main benefit's and the product's limits, with the
// exceptions of reinstatement, longevity, claim-event and income-enhancer riders.
#include <string>

#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// Tells the adviser that the rider's cover was cut to the cap.
void WarnCapped(std::string_view riderTableCode, double cap) {
    std::string typeDescr;
    const std::string descr = TPMStoredProcDSN::GetBnfDescrSPResult(
        ProgramSettings().ApplicationSettings.Settings.Language, riderTableCode, "S", "A", "", "N", typeDescr);
    DERoziMessageDlgFormatFromCode("PM6004", {descr, CurrencySymbolText() + FloatToStr(cap, GetAppFormatSettings())},
                                   TMsgDlgType::mtWarning);
}

// An occupation or profession maximum other than 0 takes the place of Max, even when it is the
// higher one: Max 500 with OccProfMax 750 gives 750. Zero means there is none, and Max holds.
double CapOf(double Max, double OccProfMax) { return OccProfMax != 0 ? OccProfMax : Max; }

// Both limits are inclusive: with B 100, Min 10 and Cap 80, a rider of 10 or 80 is in range, while
// 5 and 90 are not. Zero is out of range even when Min is 0.
bool OutOfRange(double R, double B, double Min, double Cap) { return R > B || R == 0 || R < Min || R > Cap; }

}  // namespace

double TPMExceptionRulesDSN::GetMinValue(double Value1, double Value2) { return Value1 > Value2 ? Value2 : Value1; }

// Works out the rider's amount in R and writes it to the quote once, at the end. The branches are
// tried in order and the first that fits decides, so a rider with a rule of its own further down
// reaches it only when its amount is in range.
void TPMExceptionRulesDSN::RiderSumAssuredExcRules(std::string_view SPQuote, std::string_view RiderTableCode,
                                                   TKDesignerQuoteDataEntity& DAOFQuote, double RiderSumAssured,
                                                   double BnfSumAssured, double Min, double Max, double OccProfMax) {
    const std::string code(RiderTableCode);
    const double B = BnfSumAssured;
    const double Cap = CapOf(Max, OccProfMax);
    const bool entered = DAOFQuote.BenefitInsuredAmountEntered();
    const bool claimEvent = TKDesignerQuoteDataEntity::IsSpecifiedClaimEventEnhancer(code);
    const bool incomeEnhancer = TPMDefinitionDSNImpl::IsIncomeEnhancerRider(code);
    double R = RiderSumAssured;
    // The special amount applies only when the quote has the complete rider this enhancer needs;
    // otherwise the enhancer follows the main benefit.
    auto claimEventStep = [&] {
        R = DAOFQuote.HasCompleteCritRiderForSelectedSCEE(code)
                ? TKDesignerQuoteDataEntity::SetSpecifiedClaimEventEnhacerBenefitAmount(DAOFQuote, code)
                : B;
    };
    // Half the main benefit, but no more than Cap: with Cap 250, a B of 400 gives 200 and a B of
    // 600 gives 250.
    auto incomeEnhancerStep = [&] { R = GetMinValue(Cap, B / 2); };

    if (SPQuote == "Yes") {
        // On this path Min is not applied. A missing amount, or one above the main benefit,
        // becomes B only if the insured amount was entered; the two enhancer rules then apply
        // whether it was or not.
        if ((R > B || R == 0) && entered) R = B;
        if (claimEvent) claimEventStep();
        else if (incomeEnhancer) incomeEnhancerStep();
    } else if (ReinstatementBenefit(code) && R != B) {
        R = B;
    } else if (IsLongevityRider(code)) {
        R = B;
    } else if (OutOfRange(R, B, Min, Cap)) {
        if (entered) {
            if (claimEvent) claimEventStep();
            else if (incomeEnhancer) incomeEnhancerStep();
            else R = B;
            // Checked after the replacement, since B itself can exceed Cap. With B 900 and Cap 500
            // the rider ends at 500 and the adviser is told.
            if (R > Cap) {
                R = Cap;
                WarnCapped(code, Cap);
            }
        } else if (R > Min && R < Cap) {
            // With R strictly between Min and Cap, a positive R can only be here for exceeding B,
            // so this lowers it: Min 10, Cap 500, B 200 and R 300 give 200. An R of 5 would stay
            // 5.
            R = B;
        }
    } else if ((code == "LAWF" || code == "LATF") && B > R) {
        // Raises an amount that is in range towards the main benefit, with Cap as the ceiling: R
        // 100, B 300 and Cap 250 give 250.
        R = B > Cap ? Cap : B;
    } else if (claimEvent) {
        claimEventStep();
    } else if (incomeEnhancer) {
        incomeEnhancerStep();
    } else if (TPMDefinitionDSNImpl::IsCompleteFamilyProtectionBenefit(code) || code == "ROPT" || code == "ROPW") {
        R = B;
    }
    DAOFQuote.SetRiderInsuredAmount(R);
}

// The same order of rules for callers that pass the entered flag and amount directly; the result
// goes back through RiderSumAssured and no quote is touched. Claim-event enhancers have no step of
// their own here.
void TPMExceptionRulesDSN::RiderSumAssuredExcRules(std::string_view SPQuote, std::string_view RiderTableCode,
                                                   bool BenefitInsuredAmountEntered, double& RiderSumAssured,
                                                   double BnfSumAssured, double Min, double Max, double OccProfMax) {
    const std::string code(RiderTableCode);
    const double B = BnfSumAssured;
    const double Cap = CapOf(Max, OccProfMax);
    double R = RiderSumAssured;
    if (SPQuote == "Yes") {
        if ((R > B || R == 0) && BenefitInsuredAmountEntered) R = B;
    } else if (ReinstatementBenefit(code) && R != B) {
        R = B;
    } else if (IsLongevityRider(code)) {
        R = B;
    } else if (OutOfRange(R, B, Min, Cap)) {
        if (BenefitInsuredAmountEntered) {
            R = B;
            if (R > Cap) {
                R = Cap;
                WarnCapped(code, Cap);
            }
        } else if (R > Min && R < Cap) {
            R = B;
        }
    } else if ((code == "LAWF" || code == "LATF") && B > R) {
        R = B > Cap ? Cap : B;
    }
    // Stands after the chain, so for an income enhancer it replaces whatever the branches chose,
    // on the "Yes" path too.
    if (TPMDefinitionDSNImpl::IsIncomeEnhancerRider(code)) R = GetMinValue(Cap, B / 2);
    RiderSumAssured = R;
}

}  // namespace vx
