#pragma once
// The submission run without a widget: its guard, the texts it shows and logs, the
// summary's HTML lines made from a reply's validations, the "Report a Submit error"
// mail's recipient, subject and content, and the local names of the documents it
// renders. Pure functions over values; the frame reads the quote on the main thread
// and passes what they need.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/stringlist.h"

namespace vx::submission {

// Store keys of the run (FullApplication).
inline constexpr const char* kSubmissionLogKey = "SUBMISSION_LOG";
inline constexpr const char* kSubmitErrKey = "SUBMITERR_JSON_0";
inline constexpr const char* kSubmitJsonKey = "SUBMIT_JSON_0";
inline constexpr const char* kSubmitTimeKey = "SUBMITTIME_JSON_0";
inline constexpr const char* kSubmitEtaErrKey = "SUBMITETAERR_JSON_0";
inline constexpr const char* kVxpUploadedKey = "VXP_UPLOADED";
inline constexpr const char* kPolicyErrKey = "POLICY_ERR_0";
inline constexpr const char* kLifeSubmittedPrefix = "LIFE_SUBMITTED_";

// Texts of the submit page and the run.
inline constexpr const char* kActionRequired =
    "Your action is required on the list below. Please complete and click 'Submit'.";
inline constexpr const char* kReadyToSubmit = "Application is ready to be submitted.";
inline constexpr const char* kSubmissionInProgress = "Application submission in progress.";
inline constexpr const char* kPolicySubmitted = "Your policy has been submitted.";
inline constexpr const char* kTeleOutstanding = "Tele interview appointment outstanding.";
inline constexpr const char* kSubmittingApplication = "Submitting application...";
inline constexpr const char* kSavingQuote = "Saving quote...";
inline constexpr const char* kSubmittingQuote = "Submitting quote...";
inline constexpr const char* kQuoteNotSavedForSubmission =
    "The quote could not be saved, so the application was not submitted. Free some space or check the quote folder, then submit again.";
inline constexpr const char* kEndOfUpload = "---------------- End of upload ------------------";
inline constexpr const char* kPressSubmitToStart = "Please press the submit button to start.";
inline constexpr const char* kNotSubmittedReport =
    "Application was not successfully submitted to Corvane. Please use the 'Report an error' menu item to report "
    "the issue.";
inline constexpr const char* kNotSubmittedActions =
    "Application was not successfully submitted to Corvane. See required user actions under the progress report. "
    "Please complete and click on submit again.";
inline constexpr const char* kRetryCode = "RETRY_PLEASE";
inline constexpr const char* kRetryText = "Please retry to submit the application.";
inline constexpr const char* kSuccessMarker = "Your application was successfully submitted";
inline constexpr const char* kTeleMsgName = "VEXTOR_SUBMIT_TELE_MSG";
inline constexpr const char* kTeleMsgEntry =
    "VEXTOR_SUBMIT_TELE_MSG=Life verified except for medical questions that will be asked with tele interview.";
inline constexpr const char* kUploadTheEta = "upload the ETA";
inline constexpr const char* kRunException = "(Exception)TFrameApplication.SubmitApplication ";
// A run that raised: the entry it adds to the error document.
inline constexpr const char* kRunErrorCode = "RUN001";
std::string RunErrorText(std::string_view reason);
// Set before the final submission goes out and cleared when the insurer answers it
// readably: while set, a run first asks the insurer whether it already holds the
// application, so that one quote is never submitted twice.
inline constexpr const char* kFinalUnansweredKey = "SUBMIT_UNANSWERED_0";
// A run whose final submission went through while detail steps failed: the status
// line, the title of the details the insurer did not take, and the advice entry
// appended to the error document in place of the retry entry (a retry sends nothing).
inline constexpr const char* kSubmittedWithoutDetails = "Your policy has been submitted without some details.";
inline constexpr const char* kDetailsNotTakenTitle = "Details the insurer did not take";
inline constexpr const char* kDetailsNotTakenCode = "DETAILS_NOT_TAKEN";
inline constexpr const char* kDetailsNotTakenText =
    "Your application was submitted, but the insurer did not take the details listed above. Submitting again "
    "sends nothing more: please contact Corvane new business to complete them, and use 'Report a Submit error' "
    "to report the problem.";
// The error document with the advice entry appended last.
std::string WithDetailsNotTakenEntry(const std::string& errorJson);
// Exclusions of a tele life's validations (asked in the tele interview instead).
const std::vector<std::string>& TeleExclusions();

// The run guard: 0 while no run is active, 1 while one runs. Taken by one atomic
// compare-and-exchange, released by an atomic decrement. Every guard taken also counts
// in a process-wide number of active runs, which the editor's automatic save asks.
class TSubmitRunGuard {
public:
    bool TryTake();
    void Release();
    // A plain read, only to stop a click early.
    bool Active() const { return counter_.load() != 0; }
    void Reset() { counter_.store(0); }

private:
    std::atomic<int> counter_{0};
};
// Whether any submission run of this process is active now.
bool AnySubmissionRunActive();

// "Fast Track", or "Dazere" with " - Tele" when a life is underwritten by tele interview.
std::string RouteText(bool fastTrack, bool tele);
// A run-log line: the date and time in the program's format, " - " and the text.
std::string SubmissionLogLine(TDateTime now, std::string_view text);

// The summary: its first line, the escaped form of a shown text and one group.
std::string SummaryFirstLine();
// "&" "<" ">" and the double quote as character references, then CRLF as "<br />".
std::string SummaryHtmlText(std::string_view text);

// What PrepareErrorMessages makes of one list.
struct TPreparedMessages {
    std::vector<std::string> Lines;  // one HTML line per shown entry, each ending in "<br />"
    std::string PreparedText;        // the shown texts joined by ", "
    int Count = 0;                   // shown entries but the tele message
    bool SuccessShown = false;       // a shown text says the submission succeeded
};
// Entries name=value; an entry whose name or value holds one of the exclusions
// (case-sensitive) is left out. A value holding "=" shows its second part only when
// it splits into exactly two.
TPreparedMessages PrepareMessages(const TStringList& entries, const std::vector<std::string>& exclusions);
// The group framed as the summary shows it: "<p>", the bold title, the lines, "</p>".
std::vector<std::string> FrameGroup(std::string_view title, const std::vector<std::string>& lines);

// Lines of the success display of ShowSubmitted (after the first line).
std::vector<std::string> SubmittedLines(bool teleInterviewRequired, std::string_view referenceNo,
                                        std::string_view policyNumber);
// edtRefNo's text; with the action-required line shown it names the policy number too.
std::string ReferenceLine(std::string_view referenceNo, std::string_view policyNumber, bool actionRequiredShown);
std::string PolicyLine(std::string_view policyNumber);

// The error document with the retry entry appended last.
std::string WithRetryEntry(const std::string& errorJson);

// The "Report a Submit error" mail.
struct TSubmitErrorMailFacts {
    std::string Surname, ReferenceNo, PolicyNumber, IntermediaryCode, BrokerageCode, AppVersion, Route;
    int PackageCode = 0;
    std::string TaxStatus;
    int Country = 0;  // 1 Namibia
    std::string PreparedErrorText;
    int UserType = 0;
    std::string RegisteredUserName, UserCode, HouseCode, ContactNumber, EMail;
};
std::string UserTypeName(int userType);
std::string SubmitErrorSubject(const TSubmitErrorMailFacts& facts);
std::string SubmitErrorContent(const TSubmitErrorMailFacts& facts);

// The three mailboxes of the error mail: settings of the local config.ini ([CONFIG]),
// each with a default of its own.
struct TSubmitErrorMailboxes {
    std::string Support, BetaFeedback, Developers;
};
inline constexpr const char* kSubmitSupportMailboxKey = "SUBMITSUPPORTMAILBOX";
inline constexpr const char* kSubmitBetaMailboxKey = "SUBMITBETAMAILBOX";
inline constexpr const char* kSubmitDevelopersMailboxKey = "SUBMITDEVELOPERSMAILBOX";
TSubmitErrorMailboxes ReadSubmitErrorMailboxes();
// Developers outside production, else beta feedback for a beta user, else support.
std::string SubmitErrorRecipient(const TSubmitErrorMailboxes& boxes, bool betaUser, std::string_view urlSection);

// The local PDF names in the XML folder, each made safe as a file name.
enum class TSubmissionPdf : unsigned char { PremiumPayerETA, ApplicantETA, LifeETA, LifeRPAR, LifeROA };
std::string SubmissionPdfFileName(TSubmissionPdf kind, std::string_view policyNumber, std::string_view description);

// The upload failure text of UploadVXP; empty when nothing is shown ("ER00:" in the
// response).
std::string VxpUploadFailureText(std::string_view response);
// Whether an upload counts: a report came, or the insurer says the quote exists.
bool VxpUploadAccepted(bool havePdf, std::string_view response);

// Acceptance upload failures.
inline constexpr const char* kApplicantEtaCode = "UPE001";
inline constexpr const char* kApplicantEtaText =
    "An error occured while uploading the applicant ETA. (UPE001) - Lumora New Business REST service failed.";
inline constexpr const char* kLifeEtaCode = "UPE002";
inline constexpr const char* kLifeEtaText =
    "An error occured while uploading the life assured ETA. (UPE002) - Lumora New Business REST service failed.";

}  // namespace vx::submission
