/*
 * Supplies the parts of a submission run: the guard that admits one run at a time, the HTML lines
 * of the summary, the error mail and the names of the PDF files. PrepareMessages turns entries
 * into escaped lines and a plain text, and FrameGroup puts such lines under a title. The mail's
 * subject and content both start from SubjectBody, so they describe the application in the same
 * words. TryTake and Release must stay paired, since they also keep the process-wide count behind
 * AnySubmissionRunActive.
 */
#include "application/wizard/core/submissionrun.h"

#include <filesystem>

#include "foundation/configreader.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "services/newdazere.h"

namespace vx::submission {

namespace {

// Counts the runs of all guards together, so AnySubmissionRunActive can answer without knowing any
// guard.
std::atomic<int> gActiveRuns{0};

// The search resumes behind the inserted text, so replacing "&" by "&amp;" does not find its own
// ampersand again. from must not be empty, as an empty text is found at every position and the
// loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool HoldsAny(std::string_view text, const std::vector<std::string>& parts) {
    for (const std::string& p : parts)
        if (!p.empty() && text.find(p) != std::string_view::npos) return true;
    return false;
}

}  // namespace

// As exclusions for PrepareMessages these match as parts of a text, so "HABITS" also drops an
// entry that holds "SMOKING_HABITS".
const std::vector<std::string>& TeleExclusions() {
    static const std::vector<std::string> list{"MEASUREMENTS", "HABITS", "DOCTOR_DETAILS", "MEDICAL_HISTORY",
                                               "MEDICAL_TESTS"};
    return list;
}

bool TSubmitRunGuard::TryTake() {
    int expected = 0;
    // Test and set are one atomic step, so of two simultaneous callers only one gets the run. A
    // refused caller leaves both counters alone and must not call Release.
    if (!counter_.compare_exchange_strong(expected, 1)) return false;
    gActiveRuns.fetch_add(1);
    return true;
}

// Call it once for each TryTake that answered true; a surplus call takes the counter below 0,
// where TryTake no longer finds the 0 it expects.
void TSubmitRunGuard::Release() {
    counter_.fetch_sub(1);
    gActiveRuns.fetch_sub(1);
}

bool AnySubmissionRunActive() { return gActiveRuns.load() > 0; }

std::string RouteText(bool fastTrack, bool tele) {
    // Fast track wins, whatever tele says.
    if (fastTrack) return "Fast Track";
    return tele ? "Dazere - Tele" : "Dazere";
}

std::string SubmissionLogLine(TDateTime now, std::string_view text) {
    return DateTimeToStr(now) + " - " + std::string(text);
}

std::string SummaryFirstLine() { return "<font face=\"Arial\" size=\"12\">"; }

std::string SummaryHtmlText(std::string_view text) {
    std::string s(text);
    // The ampersand goes first, or the "&lt;" made from "<" would turn into "&amp;lt;". Line
    // breaks go last, so that the "<br />" they become is not escaped. Only the pair "\r\n" is
    // replaced.
    ReplaceAll(s, "&", "&amp;");
    ReplaceAll(s, "<", "&lt;");
    ReplaceAll(s, ">", "&gt;");
    ReplaceAll(s, "\"", "&quot;");
    ReplaceAll(s, "\r\n", "<br />");
    return s;
}

// Builds two forms of the same messages in one pass: Lines for the HTML summary and PreparedText,
// unescaped and joined by ", ".
TPreparedMessages PrepareMessages(const TStringList& entries, const std::vector<std::string>& exclusions) {
    TPreparedMessages out;
    for (int i = 0; i < entries.Count(); ++i) {
        const std::string name = entries.Names(i);
        // An entry without "=" has no name and is taken whole as the value. The search for "="
        // sets it apart from an entry such as "=text", whose name is empty too.
        const std::string value = entries.Names(i).empty() && entries[i].find('=') == std::string::npos
                                      ? entries[i]
                                      : entries.ValueFromIndex(i);
        // A match in either the name or the value drops the entry before it can reach the lines,
        // the text, the success flag or the count.
        if (HoldsAny(value, exclusions) || HoldsAny(name, exclusions)) continue;
        std::string shown = value;
        // A value with exactly one "=" shows only what follows it: "E12=No date" shows "No date",
        // while "a=b=c" has two and stays whole.
        if (const std::size_t eq = value.find('='); eq != std::string::npos && value.find('=', eq + 1) == std::string::npos)
            shown = value.substr(eq + 1);
        out.Lines.push_back(SummaryHtmlText(shown) + "<br />");
        if (shown.find(kSuccessMarker) != std::string::npos) out.SuccessShown = true;
        if (!out.PreparedText.empty()) out.PreparedText += ", ";
        out.PreparedText += shown;
        // The tele message is shown like the others but left out of the count, so Count can be
        // lower than the number of lines.
        if (name != kTeleMsgName) ++out.Count;
    }
    return out;
}

// A group without lines gives nothing, so no title stands alone. Title and lines go in as they
// are; text that needs escaping has to pass through SummaryHtmlText first.
std::vector<std::string> FrameGroup(std::string_view title, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    if (lines.empty()) return out;
    // The three extra places are for the opening tag, the title and the closing tag.
    out.reserve(lines.size() + 3);
    out.emplace_back("<p>");
    out.push_back("<span><b>" + std::string(title) + "</b></span><br />");
    out.insert(out.end(), lines.begin(), lines.end());
    out.emplace_back("</p>");
    return out;
}

std::vector<std::string> SubmittedLines(bool teleInterviewRequired, std::string_view referenceNo,
                                        std::string_view policyNumber) {
    return {teleInterviewRequired ? "Please book tele-interview under the online appointments icon. <br />"
                                  : "Your application was successfully submitted. <br />",
            "Your quote reference number is: " + std::string(referenceNo) + " <br />",
            "Your policy number is: " + std::string(policyNumber) + " <br />"};
}

std::string ReferenceLine(std::string_view referenceNo, std::string_view policyNumber, bool actionRequiredShown) {
    if (actionRequiredShown)
        return "Quote reference number: " + std::string(referenceNo) + "  Policy number: " + std::string(policyNumber);
    return "Quote reference number: " + std::string(referenceNo);
}

std::string PolicyLine(std::string_view policyNumber) { return "Policy number: " + std::string(policyNumber); }

std::string WithRetryEntry(const std::string& errorJson) {
    return TNewDazereClass::BuildErrorJSON(errorJson, kRetryCode, kRetryText);
}

std::string WithDetailsNotTakenEntry(const std::string& errorJson) {
    return TNewDazereClass::BuildErrorJSON(errorJson, kDetailsNotTakenCode, kDetailsNotTakenText);
}

std::string RunErrorText(std::string_view reason) {
    return "An error occured while preparing the application: " + std::string(reason) + " (RUN001)";
}

std::string UserTypeName(int userType) {
    switch (userType) {
        case 0: return "Intermediary";
        case 1: return "Agent";
        case 2: return "Broker";
        case 3: return "Marketing adviser";
        case 4: return "Branch";
        case 5: return "Franchise agent";
        case 6: return "Financial Adviser";
        case 7: return "Financial planner";
        default: return "Unknown user type";
    }
}

namespace {

// The subject before its closing bracket.
std::string SubjectBody(const TSubmitErrorMailFacts& f) {
    // An absent policy number or brokerage takes its label and comma with it, so the subject shows
    // no empty fields.
    const std::string policyPart = f.PolicyNumber.empty() ? "" : "policy nr: " + f.PolicyNumber + ", ";
    const std::string brokeragePart = f.BrokerageCode.empty() ? "" : ", brokerage: " + f.BrokerageCode;
    // The bracket opened before "quote ref nr" is left open here; SubmitErrorSubject closes it at
    // once and SubmitErrorContent only after its own details.
    return "Vextor submit of Lumora application failed for " + f.Surname + " (quote ref nr: " + f.ReferenceNo + ", " +
           policyPart + "broker: " + f.IntermediaryCode + brokeragePart + ", v" + f.AppVersion + ", " + f.Route;
}

}  // namespace

std::string SubmitErrorSubject(const TSubmitErrorMailFacts& facts) { return SubjectBody(facts) + ")"; }

std::string SubmitErrorContent(const TSubmitErrorMailFacts& f) {
    std::string text = SubjectBody(f) + ", Package code: " + std::to_string(f.PackageCode) +
                       ", tax status: " + f.TaxStatus + (f.Country == 1 ? ", country: Namibia" : "") +
                       ", Errors: " + f.PreparedErrorText;
    text = Trim(text);
    // The separator is removed along with the retry text so the list closes up: "A, <retry text>,
    // B" becomes "A, B". It has to match the ", " that PrepareMessages puts between messages.
    static const std::string retry = std::string(", ") + kRetryText;
    if (const std::size_t at = text.find(retry); at != std::string::npos) text.erase(at, retry.size());
    text += " Registered " + UserTypeName(f.UserType) + ": " + f.RegisteredUserName;
    // Empty contact details are passed over, so no doubled commas appear.
    for (const std::string* part : {&f.UserCode, &f.HouseCode, &f.ContactNumber, &f.EMail})
        if (!part->empty()) text += ", " + *part;
    return text + ")";
}

TSubmitErrorMailboxes ReadSubmitErrorMailboxes() {
    const auto ini = TConfigReader::CreateINIConfig(true);
    return {ini->ReadString("CONFIG", kSubmitSupportMailboxKey, "newbusiness.support@corvane.co.za"),
            ini->ReadString("CONFIG", kSubmitBetaMailboxKey, "vextor.beta@corvane.co.za"),
            ini->ReadString("CONFIG", kSubmitDevelopersMailboxKey, "vextor.developers@corvane.co.za")};
}

std::string SubmitErrorRecipient(const TSubmitErrorMailboxes& boxes, bool betaUser, std::string_view urlSection) {
    // The comparison is exact and comes first: outside "PROD" even a beta user's error goes to the
    // developers.
    if (urlSection != "PROD") return boxes.Developers;
    return betaUser ? boxes.BetaFeedback : boxes.Support;
}

std::string SubmissionPdfFileName(TSubmissionPdf kind, std::string_view policyNumber, std::string_view description) {
    // These starting values are the ones LifeETA keeps, which is why its case changes nothing.
    const char* role = "LifeAssured";
    const char* suffix = "ETA";
    switch (kind) {
        case TSubmissionPdf::PremiumPayerETA: role = "PremiumPayer"; break;
        case TSubmissionPdf::ApplicantETA: role = "Applicant"; break;
        case TSubmissionPdf::LifeETA: break;
        case TSubmissionPdf::LifeRPAR: role = "RPAR"; suffix = "RPAR"; break;
        case TSubmissionPdf::LifeROA: role = "ROA"; suffix = "ROA"; break;
    }
    // Policy "123" and description "Main" give "123_Main_Applicant_ETA.pdf" for ApplicantETA and
    // "123_Main_RPAR_RPAR.pdf" for LifeRPAR.
    const std::string name =
        std::string(policyNumber) + "_" + std::string(description) + "_" + role + "_" + suffix + ".pdf";
    // Only the name passes through SafeFileName; the folder is joined afterwards and keeps its
    // separators.
    return (std::filesystem::path(Folders().sXMLPath) / SafeFileName(name)).string();
}

std::string VxpUploadFailureText(std::string_view response) {
    // A response holding "ER00:" anywhere yields no failure text, even when more text surrounds
    // it.
    if (response.find("ER00:") != std::string_view::npos) return {};
    if (response.empty()) return "An error occurred while trying to call the server. Please check connection.";
    return "An error occurred while trying to request the report. " + std::string(response);
}

bool VxpUploadAccepted(bool havePdf, std::string_view response) {
    // A quote the server already holds counts as accepted even without a PDF. The response is
    // lower-cased, so the searched words must stay in lower case; "Quote already exists" matches
    // too.
    return havePdf || LowerCase(response).find("quote already exist") != std::string::npos;
}

}  // namespace vx::submission
