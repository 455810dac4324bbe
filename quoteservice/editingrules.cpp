// The questions the quote editor asks while benefits and riders are added, edited
// and removed, and the names and term texts of riders.
#include <string>

#include "platform/exceptions.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/transactionscope.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

using EditingDefinitions = TPMDefinitionDSNImpl;

std::string EditingLanguage() { return TPMValidationDSNImpl::SettingsLanguage(); }

// A term in years is shown for a term template, and for a cover to a fixed age whose
// type text an exception rule replaced; otherwise the type text.
bool TermShownInYears(const std::string& termTemplate, const std::string& typeDescrChanged) {
    // "TR" needs no exception rule: a rider with that template shows its years whatever
    // typeDescrChanged holds.
    if (termTemplate == "TR") return true;
    // The rule's mark must be exactly "Y". An "FT" or "TF" rider with any other mark, blank
    // included, falls back to its type text.
    return (termTemplate == "FT" || termTemplate == "TF") && typeDescrChanged == "Y";
}

}  // namespace

// Changes nothing in the quote despite its name. It answers whether the rider is none of the three
// kinds asked about below, and a lookup that fails counts as no.
bool TKLumoraQuoteService::SetRiderMultipleOfSalaryOrAmount(const std::string& RiderCode) {
    bool answer = false;
    const bool ran = RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        answer = !(EditingDefinitions::IsPremiumWaiverRiderBenefit(RiderCode) || EditingDefinitions::IsReturnOfPremiumBenefit(RiderCode) ||
                   EditingDefinitions::IsReinstatementRiderBenefit(RiderCode));
        return true;
    });
    return ran && answer;
}

// The answer is the reverse of the rule's outcome: true means the check failed and the caller has
// more to remove, false means the rider may go by itself. The rule looks at the rider that is
// current in the quote, so the caller must be standing on it.
bool TKLumoraQuoteService::ValidateDependantRiders(std::string& RiderToDeleteCode) {
    // Emptied first, so that a code left over from an earlier call is not taken for this one's
    // answer.
    RiderToDeleteCode.clear();
    // The rule raises when the rider's removal breaks a dependency; the screen then
    // removes the rider it named as well.
    const bool kept = RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        TPMValidationDSNImpl::ValidateDependantRiders(*FQuote, FQuote->RiderBenefitDescription(), EditingLanguage(),
                                                      RiderToDeleteCode);
        return true;
    });
    return !kept;
}

// Gives an empty text both when the quote has no riders and when the lookup fails, so a caller
// cannot tell the two apart.
std::string TKLumoraQuoteService::GetRiderBenefitNameFromCode(const std::string& BenefitCode) {
    std::string name;
    const bool ran = RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        // Having no riders is not a failure: the frame ends well and the name stays empty.
        if (FQuote->GetNumberOfRiderBenefits() == 0) return true;
        std::string benefitText, typeText;
        EditingDefinitions::GetBenefitDescription(*FQuote, EditingLanguage(), BenefitCode, "S", benefitText, typeText);
        name = benefitText + " (" + FQuote->RiderBenefitDescription() + ")";
        return true;
    });
    return ran ? name : std::string();
}

// Describes the term of the current rider. With template "TR" and a term of 10 it gives "10
// years"; with "FT" it does so only if the lookup set typeDescrChanged to "Y", and otherwise gives
// the type text from the same lookup.
std::string TKLumoraQuoteService::RiderBenefitTermDescription() {
    std::string text;
    const bool ran = RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        std::string benefitText, typeText, typeDescrChanged;
        EditingDefinitions::GetBenefitDescription(*FQuote, EditingLanguage(), FQuote->RiderBenefitDescription(), "S", " ", benefitText,
                                 typeText, typeDescrChanged);
        text = TermShownInYears(FQuote->RiderTermTypeTemp(), typeDescrChanged)
                   ? std::to_string(FQuote->RiderTerm()) + " years"
                   : typeText;
        return true;
    });
    return ran ? text : std::string();
}

// A loud call answers false when a rule fails. A silent call either answers true or throws, so its
// caller must be ready to catch.
bool TKLumoraQuoteService::CanAddBenefits(bool ASilent) {
    // Both ways of calling share this one list of rules, so they cannot drift apart. The rules
    // speak by raising, and the first to raise keeps the later ones from running.
    auto rules = [this] {
        TPMValidationDSNImpl::ValidateMaxContractBenefits(*FQuote);
        if (FQuote->PackageCode() == 502) TPMValidationDSNImpl::ValidateBuyandSellBenefits(*FQuote);
        EditingDefinitions::NoMoreBenefitsAllowed(*FQuote, EditingLanguage());  // it raises; its answer says nothing more
        return true;
    };
    if (!ASilent) return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, rules);
    // Silent: the same frame, but the failure travels on to the caller after the rollback.
    TQuoteTransaction transaction(*FQuote);
    // Handlers are tried in order, so the one for warnings has to stand first. Behind the general
    // handler a warning could be taken for a failure, and its correction would be rolled back.
    try {
        rules();
    } catch (const EDERoziWarningException&) {
        transaction.Commit();  // a warning's correction stands
        throw;
    } catch (const Exception&) {
        transaction.RollbackKeepingPlaces();
        throw;
    }
    transaction.Commit();
    return true;
}

// Phrased as a ban, so a caller has to read true as no.
bool TKLumoraQuoteService::DoNotAllowRiderBenefits() {
    bool answer = false;
    const bool ran = RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        answer = EditingDefinitions::DoNotAllowRiderBenefits(*FQuote, EditingLanguage());
        return true;
    });
    // A rule that fails counts as a ban, since without an answer riders must not be offered.
    return !ran || answer;
}

// Last death and education provider benefits both allow a second life and demand one. Investment
// and funeral benefits merely allow it: a funeral benefit that is neither of the first two gives
// true with SubCompulsory false.
bool TKLumoraQuoteService::CanHaveSubLife(bool& SubCompulsory) {
    const bool educationProvider = IsEducationProviderBenefit();
    const bool lastDeath = FQuote->IsCurrentBenefitLastDeath();
    SubCompulsory = lastDeath || educationProvider;
    return lastDeath || IsInvestmentBenefit() || FQuote->IsCurrentBenefitFuneral() ||
           educationProvider;
}

// Asks about the current benefit. A failed lookup counts as no, and CanHaveSubLife then treats the
// benefit by its other traits.
bool TKLumoraQuoteService::IsEducationProviderBenefit() {
    bool answer = false;
    const bool ran = RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        answer = EditingDefinitions::IsEducationProviderBenefit(FQuote->BenefitDescription());
        return true;
    });
    return ran && answer;
}

// The quick add is offered when the longevity rider is among the riders listed for the quote as it
// stands now.
bool TKLumoraQuoteService::ShowLongevityQuickAdd(const std::string& ALongevityCode) {
    // Without a code there is nothing to look for, so the rider list is not fetched at all.
    if (ALongevityCode.empty()) return false;
    bool found = false;
    const bool ran = RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        TAnyDBTable riders("TBLFPDBNFTSPF", "TBLFPDBNFTSPF", "derozi.db3", true);
        EditingDefinitions::GetListRiderBenefits(*FQuote, riders, EditingLanguage());
        TMemTable& rows = riders.ClientDataSet();
        // The walk stops at the first match. The flag carries the answer, because the row has
        // already moved on by the time the loop ends.
        for (rows.First(); !rows.Eof() && !found; rows.Next())
            found = rows.FieldByName("BNFBNFCDE").AsString() == ALongevityCode;
        return true;
    });
    return ran && found;
}

}  // namespace vx
