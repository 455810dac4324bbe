#pragma once
// The quote editor's rules that need no widget: its texts, the lock matrix, when closing
// asks to save, what a failed validation of a saved quote shows and where it leads, the
// adviser rules by user type, the environment marker, the proposed quote name and the
// steps of bulk quote testing.
#include <functional>
#include <string>
#include <string_view>

#include "foundation/configreader.h"
#include "services/reachability.h"
#include "platform/datetime.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::quoteeditor {

inline constexpr const char* kEditorCaption = "New quotation";
// How often the pages that go online are told whether the internet is reachable.
inline constexpr int kCheckInternetIntervalMs = 1000;
// The pages say "no internet" only once the network watch has said so: before its first
// report the state is not known, and nothing is claimed.
bool InternetReachableForPages(TInternetConnectionType state);
inline constexpr int kEditorWidth = 1100;
inline constexpr int kEditorHeight = 700;
inline constexpr const char* kInitialHeader = "Lumora quote";
inline constexpr const char* kCalculatingAndValidating = "Calculating and validating...";
inline constexpr const char* kInitializingPleaseWait = "Initializing...please wait...";
inline constexpr const char* kSavingPleaseWait = "Saving...please wait...";
inline constexpr const char* kClosingPleaseWait = "Closing...please wait";
inline constexpr const char* kSaveBeforeClosing = "Do you want to save the quote before closing it?";
inline constexpr const char* kNotEnoughToSave =
    "The quote does not contain enough information to be saved. Please add some life assureds.";
inline constexpr const char* kQuoteSubmitted =
    "This quotation has been submitted, therefore no changes can be made. ";
inline constexpr const char* kNotValidated = "This quote did NOT validate and calculate successfully. %s";
inline constexpr const char* kNotValidatedDetail =
    "This quote did NOT validate and calculate successfully. \n\r%s\n\r%s\n\r%s";
inline constexpr const char* kErrorCodeToPolicyDetail = "1608";
inline constexpr const char* kSelectFinancialAdviser = "Please select a financial adviser.";
inline constexpr const char* kQuoteLockedLog = "Did not overwrite intermediary information as the quote is locked.";
inline constexpr const char* kQuoteNotLockedLog = "Quote is NOT locked so intermediary details have been overwritten.";
inline constexpr const char* kQuotationName = "Quotation name";
// Our own text: the quote could not be opened (a file that does not read, a rule that fails).
inline constexpr const char* kQuoteNotOpened = "The quote could not be opened: %s Please check the logs for more information.";

// The menu items of the quote pages, in order (0 to 7).
inline constexpr const char* kMenuItems[] = {"Prepared for", "Insured lives", "Benefits", "Policy information",
                                             "Proposal", "Ovalis", "Reports", "Application"};

// "\n\r" of the dialog texts is one line break on screen.
std::string NormaliseLineBreaks(std::string text);

// Which areas stay enabled, and whether the quote is locked for editing.
struct TEditorLockState {
    bool Locked = false;
    bool PreparedFor = true, InsuredLives = true, Benefits = true, PolicyInformation = true;
    bool Commission = true, PolicyDetail = true, ReportRequests = true;
};
// anyLifeLocked: a life in status 3 or 4.
TEditorLockState QuoteLockState(bool anyLifeLocked, int quoteStatus);

// Closing asks to save a quote not yet submitted that changed, or whose application
// answers differ from those last saved or opened.
bool CloseAsksToSave(bool changed, bool answersChanged, bool submitted);

// What the editor does after validating a saved quote.
struct TExistingQuoteVerdict {
    bool Valid = true;
    std::string DialogText;           // the error dialog's text, line breaks normalised
    bool ToPolicyDetail = false;      // the dialog's close goes to the policy-detail page
    bool OpenPolicyInformation = false;  // the editor opens on "Policy information"
};
TExistingQuoteVerdict ExistingQuoteVerdict(bool valid, const std::string& errorText, const std::string& lifeText,
                                           const std::string& benefitText);
// "%s %s (%s)": first name, surname and date of birth of the life.
std::string LifeText(const std::string& firstName, const std::string& surname, const std::string& dateOfBirth);

// The adviser rules of InitializeEditorFromQuote, by the registered adviser's type.
struct TAdviserRules {
    bool Populate = false;              // the adviser's details copied into the quote
    bool Clear = false;                 // the quote's adviser details emptied
    bool AddToCommissionSplit = false;  // the quote's intermediary takes 100 % of the split
    bool RegisterQuoteIntermediary = false;  // a consultant or branch keeps the quote's adviser
};
TAdviserRules AdviserRulesFor(bool isNewQuote, int userType);

struct TEnvironmentMarker {
    bool Visible = false;
    std::string Text;
};
TEnvironmentMarker EnvironmentMarker(std::string_view section, bool localFileOnly, bool showEnvironmentLabels);

// "[%s]: %s": the package description and the alias ("<Not saved>" without one).
std::string QuoteHeaderText(const std::string& packageDescription, const std::string& alias);
// The header is refreshed unless the caption, upper-cased, holds "BENEFIT".
bool HeaderFollowsCaption(const std::string& caption);

// The name and file proposed before a save.
struct TProposedQuoteName {
    std::string Alias;     // empty when the quote has its own
    std::string FileName;  // the library file of the proposed name; empty with none
    std::string EditText;  // what the name field shows
};
TProposedQuoteName ProposeQuoteName(const TKDesignerQuoteDataEntity& quote,
                                    const std::function<bool(const std::string&)>& exists = {});

// One step of the bulk controller.
enum class TBulkAction { None, Wait, RunGateToProposal, RunGateToApplication, CloseEditor, Stop };
struct TBulkStep {
    TBulkQuoteCurrentStep Next;
    TBulkAction Action;
};
// For the step as it stands: the step it becomes and what follows 50 ms later (Wait: the
// step stays, tested again 10 ms later; Stop: the controller ends).
TBulkStep BulkStep(TBulkQuoteCurrentStep current, bool quoteActive);
inline constexpr int kBulkActionDelayMs = 50;
inline constexpr int kBulkPollMs = 10;
inline constexpr int kBulkStartDelayMs = 1000;

}  // namespace vx::quoteeditor
