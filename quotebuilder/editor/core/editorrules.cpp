// The quote editor's rules that need no widget.
#include "quotebuilder/editor/core/editorrules.h"

#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotealias.h"

namespace vx::quoteeditor {

std::string NormaliseLineBreaks(std::string text) {
    std::string out;
    out.reserve(text.size());
    // Pairs are taken from left to right and each character is used once, so "\n\r\n" becomes two
    // breaks, not one. A single "\n" or "\r" is copied unchanged, also at the very end of the
    // text.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
            out += '\n';
            ++i;
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEditorLockState QuoteLockState(bool anyLifeLocked, int quoteStatus) {
    TEditorLockState s;
    // Tested first, so a locked life decides even when the status is 6 or 7. Here
    // PolicyInformation stays enabled while its Commission and PolicyDetail are disabled; the
    // other branch disables PolicyInformation itself.
    if (anyLifeLocked || quoteStatus == 5) {
        s.Locked = true;
        s.PreparedFor = s.InsuredLives = s.Benefits = false;
        s.Commission = s.PolicyDetail = false;
        s.ReportRequests = false;
    } else if (quoteStatus == 6 || quoteStatus == 7) {
        s.Locked = true;
        s.PreparedFor = s.InsuredLives = s.Benefits = s.PolicyInformation = false;
        s.ReportRequests = false;
    }
    return s;
}

bool CloseAsksToSave(bool changed, bool answersChanged, bool submitted) {
    // Submission outweighs both kinds of change: a submitted quote closes without the question.
    return (changed || answersChanged) && !submitted;
}

std::string LifeText(const std::string& firstName, const std::string& surname, const std::string& dateOfBirth) {
    return Format("%s %s (%s)", {firstName, surname, dateOfBirth});
}

TExistingQuoteVerdict ExistingQuoteVerdict(bool valid, const std::string& errorText, const std::string& lifeText,
                                           const std::string& benefitText) {
    TExistingQuoteVerdict v;
    if (valid) return v;
    v.Valid = false;
    // The code is looked for anywhere in the error text. When it is found, the dialog shows the
    // error alone, without the life and the benefit.
    if (errorText.find(kErrorCodeToPolicyDetail) != std::string::npos) {
        // Normalised after formatting, so line breaks that arrive inside the error text are
        // converted as well.
        v.DialogText = NormaliseLineBreaks(Format(kNotValidated, {errorText}));
        v.ToPolicyDetail = true;
    } else {
        v.DialogText = NormaliseLineBreaks(Format(kNotValidatedDetail, {errorText, lifeText, benefitText}));
    }
    // Independent of the branch above: one error text can set both ToPolicyDetail and
    // OpenPolicyInformation.
    v.OpenPolicyInformation = errorText.find(kSelectFinancialAdviser) != std::string::npos;
    return v;
}

TAdviserRules AdviserRulesFor(bool isNewQuote, int userType) {
    constexpr int kBroker = 2, kConsultant = 3, kBranch = 4, kFinancialPlanner = 7;
    const bool consultantOrBranch = userType == kConsultant || userType == kBranch;
    TAdviserRules r;
    // Populate and Clear exclude each other. A new quote with type 3 gets Clear only; a new one
    // with type 2 gets Populate and AddToCommissionSplit; a saved one with type 4 gets Populate
    // and RegisterQuoteIntermediary.
    if (!isNewQuote || !consultantOrBranch) r.Populate = true;
    else r.Clear = true;
    r.AddToCommissionSplit = isNewQuote && (userType == kBroker || userType == kFinancialPlanner);
    r.RegisterQuoteIntermediary = !isNewQuote && consultantOrBranch;
    return r;
}

TEnvironmentMarker EnvironmentMarker(std::string_view section, bool localFileOnly, bool showEnvironmentLabels) {
    TEnvironmentMarker m;
    // "PROD" in any letter case hides the marker unless only the local file is used, and without
    // showEnvironmentLabels it stays hidden in both cases. The text is filled in regardless.
    m.Visible = (UpperCase(section) != "PROD" || localFileOnly) && showEnvironmentLabels;
    m.Text = "Configuration: " + std::string(section);
    if (localFileOnly) m.Text += " (External)";
    return m;
}

std::string QuoteHeaderText(const std::string& packageDescription, const std::string& alias) {
    return Format("[%s]: %s", {packageDescription, alias.empty() ? std::string("<Not saved>") : alias});
}

bool HeaderFollowsCaption(const std::string& caption) {
    return UpperCase(caption).find("BENEFIT") == std::string::npos;
}

TProposedQuoteName ProposeQuoteName(const TKDesignerQuoteDataEntity& quote,
                                    const std::function<bool(const std::string&)>& exists) {
    TProposedQuoteName p;
    std::string shown = quote.Alias();
    if (quote.Alias().empty()) {
        p.Alias = FreeQuoteAlias(QuoteAliasApplicant(quote), TQuoteAliasForms::BirthDateIDOrNames, exists);
        p.FileName = QuoteLibraryFile(p.Alias);
        shown = p.Alias;
    }
    // Only the shown text loses the ending; Alias and FileName keep theirs. "Smith.ini" is shown
    // as "Smith". The length test comes first because size() - 4 would wrap round for a shorter
    // name.
    if (shown.size() >= 4 && UpperCase(shown.substr(shown.size() - 4)) == ".INI") shown.resize(shown.size() - 4);
    p.EditText = Trim(shown);
    return p;
}

TBulkStep BulkStep(TBulkQuoteCurrentStep current, bool quoteActive) {
    using S = TBulkQuoteCurrentStep;
    // Checked before the steps, so a closed or inactive quote ends the run from whichever step it
    // is in.
    if (current == S::Closed || !quoteActive) return {current, TBulkAction::Stop};
    switch (current) {
        case S::Opened: return {S::QuoteValidating, TBulkAction::None};
        case S::QuoteValidated: return {S::ProposalValidating, TBulkAction::RunGateToProposal};
        case S::ProposalValidated: return {S::ApplicationValidating, TBulkAction::RunGateToApplication};
        case S::ApplicationValidated:
        case S::Submitted:
        case S::Error: return {S::Done, TBulkAction::None};
        case S::Done: return {S::Closing, TBulkAction::CloseEditor};
        // The validating steps wait here until other code reports their end. QuoteValidating, for
        // example, stays until ValidateExistingQuote sets QuoteValidated, and the next call then
        // starts the gate to Proposal.
        default: return {current, TBulkAction::Wait};
    }
}

bool InternetReachableForPages(TInternetConnectionType state) { return state != TInternetConnectionType::dtDisconnected; }

}  // namespace vx::quoteeditor
