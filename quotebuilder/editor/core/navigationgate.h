#pragma once
// The gate every move between the quote editor's pages passes: the prerequisites of the
// page left and of the page entered, the validation and pricing where the page needs
// it, and the move allowed or the menu put back. The steps stand in one ordered table;
// what they need of the window and its pages is the host below.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/dialogservice.h"

namespace vx {
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
}

namespace vx::quoteeditor {

// The top menu's items (and the pages they show).
enum TMenuItem : int {
    miNone = -1,
    miPreparedFor = 0,
    miInsuredLives,
    miBenefits,
    miPolicyInformation,
    miProposal,
    miOvalis,
    miReports,
    miApplication
};

// Refusal texts.
inline constexpr const char* kTaxStatusChanged =
    "It seems that the tax status has changed. Please indicate who the proposal is prepared for.";
inline constexpr const char* kSelectPolicyHolder = "Please select at least one policy holder.";
inline constexpr const char* kCannotChangeTabs =
    "You cannot change tabs at this point in time. Please complete the transaction at hand.";
inline constexpr const char* kQuoteNeedsBenefits = "The quote must have some benefits in order to continue.";
inline constexpr const char* kGateNotValidated = "This quote did NOT validate successfully.\n\r%s";
inline constexpr const char* kGateNotValidatedDetail = "This quote did NOT validate successfully.\n\r%s\n\r%s\n\r%s";
inline constexpr const char* kNoApplicantForBenefits =
    "The quote does not contain enough information to add benefits. Please indicate who the proposal is prepared for.";
inline constexpr const char* kOvalisNoBenefit =
    "The quote does not contain enough information to calculate Ovalis discount. Please add some benefits.";
inline constexpr const char* kOvalisNoLife =
    "The quote does not contain enough information to calculate Ovalis discount. Please add some life assureds.";
inline constexpr const char* kNotEnoughLives =
    "The quote does not contain enough information. Please add some life assureds.";
inline constexpr const char* kNotEnoughBenefits = "The quote does not contain enough information. Please add some benefits.";
inline constexpr const char* kBrokerEmailRequired =
    "The registered broker's email address is a required value for electronic submission. Please add the email "
    "address by re-registering from the main menu.";
inline constexpr const char* kLifeDetailFailure = "%s - %s";
// Our own line after a life's missing detail: where the adviser enters it.
inline constexpr const char* kLifeDetailWhere =
    "It is entered under \"%s\" in the life's details on the \"Insured lives\" page, which opens there now.";

// Where a life's detail that the checks of the life ask for is entered: the control of
// the life's client details and the heading it stands under.
struct TLifeDetailPlace {
    const char* Control;
    const char* Heading;
};
// The place of the life check's error field (none for a field the details do not hold).
const TLifeDetailPlace* LifeDetailPlace(int errorField);

// Overlay texts of the gate and the page fillers.
inline constexpr const char* kGateLoading = "Loading...";
inline constexpr const char* kSavingQuote = "Saving quote...";
inline constexpr const char* kValidatingInformation = "Validating information...";
inline constexpr const char* kLoadingBenefitData = "Loading benefit data...";
inline constexpr const char* kCalculatingBenefit = "Calculating benefit...";
inline constexpr const char* kBusyLoadingBenefitData = "Busy loading benefit data...";
inline constexpr const char* kValidatingAndCalculating = "Validating and calculating...";
inline constexpr const char* kCalculatingDiscounts = "Calculating discounts...";
inline constexpr const char* kLoadingDetails = "Loading details...";
inline constexpr const char* kLoginToSubmit =
    "We need to verify your login credentials to be able to submit a policy. Do you want to proceed with the login?";

// Delays of the gate and the fillers.
inline constexpr int kGateDelayMs = 350;
inline constexpr int kFillerDelayMs = 350;
inline constexpr int kProposalBulkStepDelayMs = 500;
inline constexpr int kAutoSaveDelayMs = 250;

// The sub-page of Policy information being left.
enum class TPolicyInfoSubPage { PolicyDetail, AdviserList, PreparedByForm, Commission };

// What the gate needs of the editor and its pages.
class IGateHost {
public:
    virtual ~IGateHost() = default;
    virtual TKDesignerQuoteDataEntity* GateQuote() = 0;
    virtual TKLumoraQuoteService* GateQuoteService() = 0;
    // The window is initialised and its show sequence is not running.
    virtual bool GateReady() = 0;
    virtual void GateShowOverlay(const std::string& text, bool waitAnimation) = 0;
    // Lets the overlay paint before long work.
    virtual void GatePaintOverlay() {}

    // Prepared for: the client form.
    virtual bool ClientHasUnsavedEdits() = 0;
    virtual bool VerifyAndApplyClient() = 0;
    virtual void SelectClientIDType(bool permanentID) = 0;
    virtual void SyncApplicantLifeAssured() = 0;
    // Insured lives: the client form of the life shown on its detail page.
    virtual bool InsuredLifeHasUnsavedEdits() = 0;
    virtual bool VerifyAndApplyInsuredLife() = 0;
    // Benefits.
    virtual void ClearAvailableBenefits() = 0;
    virtual bool BenefitsShowAddOrEditSubPage() = 0;
    virtual bool BenefitsShowDesignerSubPage() = 0;
    virtual bool BenefitsShowBenefitDetail() = 0;
    virtual bool IsCurrentBenefitCalculated() = 0;
    // Selects the benefit page again and clears the quote's bindings.
    virtual void ReselectBenefitDetail() = 0;
    // The calculation of the benefit being left, after which the gate runs again.
    virtual void StartBenefitCalculation(int previousItem, int selectedItem) = 0;
    // Policy information.
    virtual TPolicyInfoSubPage PolicyInfoSubPage() = 0;
    virtual bool VerifyPolicyInfo() = 0;
    virtual bool PreparedByHasUnsavedDetails() = 0;
    virtual bool VerifyAndApplyPreparedBy() = 0;
    virtual bool ValidatePercentages() = 0;
    // The auto-save timer (it hides the overlay 250 ms later).
    virtual bool AutoSaveOn() = 0;
    virtual void StartAutoSave() = 0;
    // Validation and pricing of the whole quote.
    virtual bool ValidateAndCalcQuote(std::string& errorMessage) = 0;
    // Reports, proposal and application pages.
    virtual void ReportsToRequestPage() = 0;
    virtual void ClearProposal() = 0;
    virtual void SaveApplicationSection() = 0;
    virtual std::string RegisteredAdviserEmail() = 0;
    // What opens the life's details on "Insured lives" at that control; run after the
    // refusal is answered, it may outlive this host.
    virtual std::function<void()> LifeDetailOpener(std::int64_t lifeCRMID, const std::string& control) {
        (void)lifeCRMID;
        (void)control;
        return {};
    }
    // Switches the page (allowed) or puts the menu back.
    virtual void ChangeMenu(int previousItem, int selectedItem, bool allowed) = 0;
};

struct TGateOutcome {
    bool Allowed = false;
    bool HideOverlayAfter = true;
};

// The move's state while the steps run.
struct TGateRun {
    IGateHost& Host;
    TKDesignerQuoteDataEntity& Quote;
    int Previous, Selected;
    bool Allowed = true;
    bool HideOverlayAfter = true;
    bool Ended = false;
    bool Calculating = false;  // the benefit being left is calculated first
    void Refuse(const std::string& text, TMsgDlgType type = TMsgDlgType::mtWarning,
                TInputCloseDialogProc afterClose = nullptr);
};

// One row of the gate.
struct TGateStep {
    const char* Name;
    bool WhileAllowed;  // runs only while the move is still allowed
    bool (*Applies)(int previous, int selected);
    void (*Run)(TGateRun& run);
};
const std::vector<TGateStep>& GateSteps();

// LoadMenu: every step of the table in order, then ChangeMenu with the outcome.
TGateOutcome LoadMenu(IGateHost& host, int previousItem, int selectedItem);

// The identity numbers of the applicants and lives; shows the first failure (two for a
// life whose number fails both its date and its check digit) and answers false.
bool VerifyIdentityNumbers(TKDesignerQuoteDataEntity& quote, bool requireIDs);

// An adviser is signed in: the session has a user name.
bool AdviserIsSignedIn();

// The rewards page is South Africa's: in Namibia its menu item is hidden and the gate
// never opens it.
bool RewardsPageOffered(int country);

// The filler's quote status on entering Application: unset, 0 or 1 become 2.
int ApplicationEntryStatus(int status);

}  // namespace vx::quoteeditor
