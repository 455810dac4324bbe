// The navigation gate and the identity-number checks.
#include "quotebuilder/editor/core/navigationgate.h"

#include <utility>

#include "foundation/configreader.h"
#include "foundation/identity.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "quotebuilder/editor/core/editorquote.h"
#include "quotebuilder/editor/core/editorrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "services/commisionsplithelper.h"
#include "services/sessioncredentials.h"

namespace vx::quoteeditor {

// Records the refusal and shows it, but does not end the step: a caller that must do nothing more
// has to return by itself. The optional afterClose runs with the dialog's result.
void TGateRun::Refuse(const std::string& text, TMsgDlgType type, TInputCloseDialogProc afterClose) {
    Allowed = false;
    MessageDlg(NormaliseLineBreaks(text), type, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, std::move(afterClose));
}

namespace {
// The error fields of the life checks and the controls of the life's client details.
constexpr std::pair<int, TLifeDetailPlace> kLifeDetailPlaces[] = {
    {40, {"Title", "Personal information"}},
    {41, {"FirstName", "Personal information"}},
    {42, {"Surname", "Personal information"}},
    {45, {"DateOfBirth", "Personal information"}},
    {46, {"Gender", "Personal information"}},
    {43, {"MonthlyIncome", "Education and occupation details"}},
    {48, {"Education", "Education and occupation details"}},
    {50, {"Occupation2", "Education and occupation details"}},
    {47, {"MaritalStatus", "Marital status"}},
    {49, {"SpouseEducation", "Spouse details"}},
    {52, {"Smoking", "Smoker status"}},
    {58, {"txtBMIHeight", "Discount"}},
};
}  // namespace

const TLifeDetailPlace* LifeDetailPlace(int errorField) {
    // Bound by reference so that the returned pointer leads into the constant table and stays
    // valid; a copy would be gone on return. A field that is not listed gives null, and the caller
    // then refuses without leading anywhere.
    for (const auto& [field, place] : kLifeDetailPlaces)
        if (field == errorField) return &place;
    return nullptr;
}

namespace {

// The conditions of the steps take the item being left first and the item being entered second.
bool Any(int, int) { return true; }
bool LeavesPreparedFor(int p, int) { return p == miPreparedFor; }
bool LeavesInsuredLives(int p, int) { return p == miInsuredLives; }
bool LeavesReports(int p, int) { return p == miReports; }
bool EntersReports(int, int s) { return s == miReports; }
bool ReportsToProposal(int p, int s) { return p == miReports && s == miProposal; }
bool LeavesPreparedForOrNoPage(int p, int) { return p == miPreparedFor || p == miNone; }
bool LeavesPolicyInformation(int p, int) { return p == miPolicyInformation; }
// Relies on the order of the menu items: Proposal, Ovalis, Reports and Application must stay next
// to each other.
bool EntersCalculatedPages(int, int s) { return s >= miProposal && s <= miApplication; }
bool EntersApplication(int, int s) { return s == miApplication; }
bool EntersInsuredLives(int, int s) { return s == miInsuredLives; }
bool EntersOvalis(int, int s) { return s == miOvalis; }
bool EntersBenefits(int, int s) { return s == miBenefits; }
bool LeavesBenefits(int p, int) { return p == miBenefits; }
bool EntersPreparedFor(int, int s) { return s == miPreparedFor; }
bool LeavesApplication(int p, int) { return p == miApplication; }
bool LeavesProposal(int p, int) { return p == miProposal; }
bool EntersSelfFillingPages(int, int s) { return s == miBenefits || s == miProposal || s == miReports; }

bool HasApplicant(TKDesignerQuoteDataEntity& q) { return QuoteHasApplicant(q); }
bool HasLife(TKDesignerQuoteDataEntity& q) { return q.GetNumberOfLifeAssureds() > 0; }
bool HasBenefit(TKDesignerQuoteDataEntity& q) { return QuoteHasBenefits(q); }

void SaveWithOverlay(TGateRun& r) {
    // The overlay has to stay up for the save, so the caller of LoadMenu is told not to hide it.
    // An auto-save that is already on is not started a second time.
    r.HideOverlayAfter = false;
    r.Host.GateShowOverlay(kSavingQuote, true);
    if (!r.Host.AutoSaveOn()) r.Host.StartAutoSave();
}

void ValidateForCalculatedPage(TGateRun& r) {
    TKDesignerQuoteDataEntity& q = r.Quote;
    // The cheap test comes first: without a benefit there is nothing to calculate, and no overlay
    // is shown.
    if (!HasBenefit(q)) {
        r.Refuse(kQuoteNeedsBenefits);
        return;
    }
    r.Host.GateShowOverlay(kValidatingInformation, true);
    // The validation below returns its result directly, so the overlay is painted before it
    // begins.
    r.Host.GatePaintOverlay();
    std::string split;
    // The commission split is verified only for a quote that has an intermediary. A failure here
    // refuses at once and the full calculation is not run.
    if (!q.IntermediaryCode().empty() && !TCommisionSplitHelper::VerifyCommisionSplit(q, split)) {
        r.Refuse(Format(kGateNotValidated, {split}));
    } else {
        std::string error;
        bool valid;
        std::string lifeText, benefitText;
        {
            // The block ends the guard before a dialog is shown. The life and benefit texts are
            // read inside it, while the rows on which the validation stopped are still current.
            TQuotePositionGuard places(q);
            valid = r.Host.ValidateAndCalcQuote(error);
            if (!valid) {
                lifeText = LifeText(q.LifeAssuredFirstName(), q.LifeAssuredSurname(), q.LifeAssuredDateOfBirthAsString());
                benefitText = q.BenefitReadibleDescription();
            }
        }
        if (!valid) {
            // A failure without an error text still blocks the move, just without a dialog.
            if (!error.empty()) r.Refuse(Format(kGateNotValidatedDetail, {error, lifeText, benefitText}));
            else r.Allowed = false;
        }
    }
    // Reported after a failed validation as well, because BulkStep waits in ProposalValidating
    // until the step changes.
    if (r.Selected == miProposal) TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::ProposalValidated);
    if (r.Selected == miApplication) {
        q.FixMedicalQuestionCodes();
        TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::ApplicationValidated);
    }
}

void PrepareApplication(TGateRun& r) {
    TKDesignerQuoteDataEntity& q = r.Quote;
    // Either table may be absent; those that exist are emptied each time the application is
    // prepared.
    for (TQuoteTable t : {TQuoteTable::BenefitQXValues, TQuoteTable::RiderQXValues})
        if (q.Table(t)) q.Table(t)->ClientDataSet().EmptyDataSet();
    const double total = q.TotalMonthlyPremium();
    // An exact comparison, so the smallest difference counts. With a start premium of 500 and a
    // total of 520, the fast track is dropped and a new reference number made; 520 is then stored,
    // so the next entry with the same total changes nothing.
    if (total != q.StartPremium() && !q.IsQuoteLocked()) {
        q.SetIsFastTrack(false);
        if (TStringList* app = q.Store(TQuoteStore::FullApplication)) {
            // The key begins with the sequence number of the current life: for "1" it is
            // "1_FastTrackFirstTime".
            const int i = app->IndexOfName(q.LifeAssuredSeqNo() + "_FastTrackFirstTime");
            if (i >= 0) app->Delete(i);
        }
        // A new number in place of the one the quote has.
        q.GenerateReferenceNo(true);
    }
    // Stored for a locked quote too, although that one keeps its fast track and its reference
    // number.
    q.SetStartPremium(total);
}

void ValidateLivesForBenefits(TGateRun& r) {
    TKDesignerQuoteDataEntity& q = r.Quote;
    if (!HasLife(q)) {
        r.Refuse(kNotEnoughLives);
        return;
    }
    TKLumoraQuoteService* service = r.Host.GateQuoteService();
    // Without a service the details are not checked and the move stays allowed.
    if (!service) return;
    std::string failure;
    const TLifeDetailPlace* place = nullptr;
    std::int64_t life = 0;
    {
        // The guard covers only the walk through the lives; the refusal is shown after its block
        // has ended.
        TQuotePositionGuard places(q);
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            std::int16_t field = 0;
            std::string code;
            // The second argument tells whether the life is over 18 at the next birthday: 19 gives
            // true, 18 gives false.
            if (service->ValidateLifeDetail(false, q.LifeAssuredAgeNextBirthday() > 18, field, code, true, false))
                continue;
            // The first failing life ends the search. Its description and client ID are taken now,
            // while its row is current.
            failure = Format(kLifeDetailFailure, {q.LifeAssuredDescription(), GetAppText(code)});
            place = LifeDetailPlace(field);
            life = q.LifeAssuredCRMClientID();
            break;
        }
    }
    if (failure.empty()) return;
    // The benefits page cannot take the detail: the refusal says where it goes and leads there.
    if (!place || life <= 0) {
        r.Refuse(failure);
        return;
    }
    // Fetched before the dialog and captured by value, so the close handler depends on nothing
    // local to this function. The host may return an empty opener, hence the test inside.
    std::function<void()> open = r.Host.LifeDetailOpener(life, place->Control);
    r.Refuse(failure + "\n" + Format(kLifeDetailWhere, {std::string(place->Heading)}), TMsgDlgType::mtWarning,
             [open](int) {
                 if (open) open();
             });
}

void LeaveBenefits(TGateRun& r) {
    IGateHost& h = r.Host;
    // An open add, edit or designer sub-page has to be finished first, so it refuses the move
    // before the calculation is considered.
    if (h.BenefitsShowAddOrEditSubPage() || h.BenefitsShowDesignerSubPage()) {
        r.Refuse(kCannotChangeTabs, TMsgDlgType::mtInformation);
        return;
    }
    if (!h.BenefitsShowBenefitDetail()) return;
    // A benefit that is already calculated needs no new run, and the move goes on.
    if (h.IsCurrentBenefitCalculated()) {
        h.ReselectBenefitDetail();
        return;
    }
    r.HideOverlayAfter = false;
    h.GateShowOverlay(kCalculatingBenefit, true);
    // The host receives both menu items so that the move can be made again once the calculation
    // has ended. This attempt is therefore not allowed, and Calculating stops the later "Prepared
    // for" step from allowing it after all.
    h.StartBenefitCalculation(r.Previous, r.Selected);
    r.Allowed = false;
    r.Calculating = true;
}

void LeavePolicyInformation(TGateRun& r) {
    IGateHost& h = r.Host;
    switch (h.PolicyInfoSubPage()) {
        case TPolicyInfoSubPage::PolicyDetail:
            if (!h.VerifyPolicyInfo()) r.Allowed = false;
            break;
        case TPolicyInfoSubPage::AdviserList:
            // The percentages are validated only when there was nothing unsaved or it was applied
            // successfully.
            if (h.PreparedByHasUnsavedDetails() && !h.VerifyAndApplyPreparedBy()) r.Allowed = false;
            else if (!h.ValidatePercentages()) r.Allowed = false;
            break;
        case TPolicyInfoSubPage::PreparedByForm:
            r.Refuse(kCannotChangeTabs, TMsgDlgType::mtInformation);
            break;
        case TPolicyInfoSubPage::Commission: break;
    }
    TKDesignerQuoteDataEntity& q = r.Quote;
    // Saves only when the move goes ahead and the changed quote has a life and a benefit. A quote
    // with lives but no benefits moves on unsaved.
    if (r.Allowed && q.Changed() && HasLife(q) && HasBenefit(q) && !h.AutoSaveOn()) {
        h.GateShowOverlay(kSavingQuote, true);
        h.StartAutoSave();
        r.HideOverlayAfter = false;
    }
}

void EnterApplication(TGateRun& r) {
    TKDesignerQuoteDataEntity& q = r.Quote;
    if (Trim(r.Host.RegisteredAdviserEmail()).empty()) {
        r.Refuse(kBrokerEmailRequired, TMsgDlgType::mtInformation);
        return;
    }
    if (!HasLife(q)) {
        r.Refuse(kNotEnoughLives);
        return;
    }
    if (!HasBenefit(q)) {
        r.Refuse(kNotEnoughBenefits);
        return;
    }
    // The check shows its own warning, so only the flag is set here; Refuse would add a second
    // dialog.
    if (!VerifyIdentityNumbers(q, true)) {
        r.Allowed = false;
        return;
    }
    // Comes last, so a quote is saved on this path only after each of the checks above has passed.
    SaveWithOverlay(r);
}

// The order of the steps is part of the rules, since each step sees what the earlier ones left in
// the run. Edits are applied before the quote is validated, and the validation comes before the
// application is prepared from its premium. A step marked true is skipped once the move has been
// refused; one marked false runs even then. Several steps can apply to one move, such as leaving
// one page and entering another.
const std::vector<TGateStep> kSteps = {
    {"leave Prepared for with unsaved client edits", true, LeavesPreparedFor,
     [](TGateRun& r) {
         // The form is verified only when it has unsaved edits; the later client-form step
         // verifies it in any case.
         if (r.Host.ClientHasUnsavedEdits() && !r.Host.VerifyAndApplyClient()) r.Allowed = false;
     }},
    {"leave Insured lives with unsaved life edits", true, LeavesInsuredLives,
     [](TGateRun& r) {
         if (!r.Host.InsuredLifeHasUnsavedEdits()) return;
         // Cleared before the verification, so the list is emptied even when the edits are then
         // rejected.
         r.Host.ClearAvailableBenefits();
         if (!r.Host.VerifyAndApplyInsuredLife()) r.Allowed = false;
     }},
    {"leave Reports", true, LeavesReports, [](TGateRun& r) { r.Host.ReportsToRequestPage(); }},
    {"enter Reports", true, EntersReports,
     [](TGateRun& r) {
         // Identity numbers may be missing for Reports; those that are present are still checked.
         if (!VerifyIdentityNumbers(r.Quote, false)) r.Allowed = false;
     }},
    {"Reports to Proposal", true, ReportsToProposal,
     [](TGateRun& r) {
         // This step changes the menu itself, so Ended makes LoadMenu return at once. Without it
         // the validation for Proposal would run and the menu would be changed a second time.
         r.Host.ChangeMenu(r.Previous, r.Selected, true);
         r.HideOverlayAfter = false;
         r.Ended = true;
     }},
    {"tax status changed", true, Any,
     [](TGateRun& r) {
         if (r.Quote.ApplicantCRMClientID() == -3) r.Refuse(kTaxStatusChanged);
     }},
    {"a policy holder", true, LeavesPreparedForOrNoPage,
     [](TGateRun& r) {
         if (!HasApplicant(r.Quote)) r.Refuse(kSelectPolicyHolder);
     }},
    {"the policy holder's client form", true, LeavesPreparedFor,
     [](TGateRun& r) {
         IGateHost& h = r.Host;
         if (h.ClientHasUnsavedEdits()) h.ClearAvailableBenefits();
         const std::string type = r.Quote.ApplicantIDType();
         // "RSA" and "NAB" select one choice and "UNKNO" the other; a different type leaves the
         // form's selection as it is. This is set before the form is verified.
         if (type == "RSA" || type == "NAB") h.SelectClientIDType(true);
         else if (type == "UNKNO") h.SelectClientIDType(false);
         if (!h.VerifyAndApplyClient()) {
             r.Allowed = false;
             return;
         }
         // Reached only after the client was applied, so the matching life is never updated from
         // rejected details.
         h.SyncApplicantLifeAssured();
     }},
    {"leave Policy information", true, LeavesPolicyInformation, LeavePolicyInformation},
    {"validate for Proposal, Ovalis, Reports, Application", true, EntersCalculatedPages,
     [](TGateRun& r) {
         // With the add or edit sub-page still open the validation is left out; on leaving
         // Benefits, LeaveBenefits refuses such a move later in the list.
         if (!r.Host.BenefitsShowAddOrEditSubPage()) ValidateForCalculatedPage(r);
     }},
    {"prepare Application", true, EntersApplication, PrepareApplication},
    {"enter Insured lives", true, EntersInsuredLives,
     [](TGateRun& r) {
         if (!HasApplicant(r.Quote)) r.Refuse(kNoApplicantForBenefits);
         else r.Host.GateShowOverlay(kLoadingBenefitData, true);
     }},
    {"enter Ovalis", true, EntersOvalis,
     [](TGateRun& r) {
         // Its item is hidden here; nothing the adviser chose is refused.
         if (!RewardsPageOffered(CountryState().CurrentCountry)) {
             r.Allowed = false;
             return;
         }
         if (!HasBenefit(r.Quote)) r.Refuse(kOvalisNoBenefit);
         if (!HasLife(r.Quote)) r.Refuse(kOvalisNoLife);
     }},
    {"enter Benefits", true, EntersBenefits, ValidateLivesForBenefits},
    {"leave Benefits", true, LeavesBenefits, LeaveBenefits},
    {"Prepared for always reachable", false, EntersPreparedFor, [](TGateRun& r) {
         // A move that waits for the benefit's calculation is run again after it.
         if (!r.Calculating) r.Allowed = true;
     }},
    {"enter Application", true, EntersApplication, EnterApplication},
    {"leave Application", true, LeavesApplication,
     [](TGateRun& r) {
         r.HideOverlayAfter = false;
         // The section is written to the quote before the save starts, so that the save includes
         // it.
         r.Host.SaveApplicationSection();
         r.Host.GateShowOverlay(kSavingQuote, true);
         if (!r.Host.AutoSaveOn()) r.Host.StartAutoSave();
     }},
    {"leave Proposal", true, LeavesProposal, [](TGateRun& r) { r.Host.ClearProposal(); }},
    {"pages that hide the overlay themselves", true, EntersSelfFillingPages,
     [](TGateRun& r) { r.HideOverlayAfter = false; }},
};

}  // namespace

const std::vector<TGateStep>& GateSteps() { return kSteps; }

TGateOutcome LoadMenu(IGateHost& host, int previousItem, int selectedItem) {
    TKDesignerQuoteDataEntity* quote = host.GateQuote();
    // Without a quote no step runs and the host's menu is not changed; the overlay may be hidden.
    if (!quote) return {false, true};
    TGateRun run{host, *quote, previousItem, selectedItem};
    // A host that is not ready starts the run as refused. The steps marked WhileAllowed are then
    // skipped, which leaves only the one that keeps "Prepared for" reachable.
    run.Allowed = host.GateReady();
    // Both repairs are made before the first step, so that the checks and the calculation work on
    // the corrected quote.
    quote->ReIndexBenefitSequences(true);
    quote->FixOptionPoliciesInteractiveForLives();
    for (const TGateStep& step : kSteps) {
        if (step.WhileAllowed && !run.Allowed) continue;
        if (!step.Applies(previousItem, selectedItem)) continue;
        step.Run(run);
        if (run.Ended) return {run.Allowed, run.HideOverlayAfter};
    }
    // The host is told of refused moves too, with the final flag, which a later step may have
    // changed.
    host.ChangeMenu(previousItem, selectedItem, run.Allowed);
    return {run.Allowed, run.HideOverlayAfter};
}

namespace {

void Warn(const std::string& text) {
    // Only shows the text; unlike Refuse it knows nothing of the run, so the functions below
    // report failure by their result.
    MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

void MarkMissingIDs(TKDesignerQuoteDataEntity& q) {
    if (TStringList* app = q.Store(TQuoteStore::FullApplication)) app->SetValues("REQUEST_REPORT_ALLHAVEIDS_0", "0");
}

// The applicant is one of the lives (the same client of the store).
bool ApplicantIsALife(TKDesignerQuoteDataEntity& q) {
    const std::int64_t id = q.ApplicantCRMClientID();
    // An ID of 0 or less names no stored client, so it must not match a life that has none either.
    if (id <= 0) return false;
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    // Moves the current life and leaves it there; the guard in VerifyIdentityNumbers covers the
    // whole check.
    for (lives.First(); !lives.Eof(); lives.Next())
        if (q.LifeAssuredCRMClientID() == id) return true;
    return false;
}

bool VerifyApplicants(TKDesignerQuoteDataEntity& q, bool requireIDs) {
    TMemTable& applicants = q.Table(TQuoteTable::Applicants)->ClientDataSet();
    for (applicants.First(); !applicants.Eof(); applicants.Next()) {
        const std::string id = Trim(q.ApplicantID());
        const std::string who = q.ApplicantDescription();
        if (requireIDs && id.empty()) {
            MarkMissingIDs(q);
            Warn(Format("Applicant %s does not have an identity/registration number. This is a requirement to "
                        "complete the application process.",
                        {who}));
            return false;
        }
        // Reached with an empty number only when numbers are not required, so the applicant
        // passes.
        if (id.empty()) continue;
        if (q.IsApplicantLegalEntity()) {
            // A legal entity may give either a company or a trust number; one valid form is
            // enough. The ID type is not looked at for it.
            if (!TVerifySACompany::IsValidCompanyNumber(id) && !TVerifySACompany::IsValidTrustNumber(id)) {
                Warn(Format("Applicant's %s registration/trust number seems to be invalid. Please check that.", {who}));
                return false;
            }
            continue;
        }
        const int place = applicants.RecNo();
        const bool isLife = ApplicantIsALife(q);
        // Puts the applicants back on the row being checked, so that the fields read below and the
        // loop's next step start from the right applicant.
        applicants.SetRecNo(place);
        // An applicant who is also a life is left to VerifyLives, which avoids two warnings about
        // the same number.
        if (isLife) continue;
        const std::string type = Trim(q.ApplicantIDType());
        std::string msg;
        if (type.empty()) {
            Warn(Format("Please select an ID type for applicant %s.", {who}));
            return false;
        }
        // Only the "RSA" type has its number tested; for other types it is enough that a type was
        // chosen.
        if (type == "RSA" && !TVerifySAID::IsSAIDValid(id, msg)) {
            Warn(Format("Applicant's %s identity number is incorrect. Please check that.", {who}));
            return false;
        }
    }
    return true;
}

bool VerifyLives(TKDesignerQuoteDataEntity& q, bool requireIDs) {
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string id = Trim(q.LifeAssuredID());
        const std::string who = q.LifeAssuredDescription();
        if (requireIDs && id.empty()) {
            MarkMissingIDs(q);
            Warn(Format("Life %s does not have an identity number. This is a requirement to complete the "
                        "application process.",
                        {who}));
            return false;
        }
        if (id.empty()) continue;
        const std::string type = Trim(q.LifeAssuredIDType());
        if (type.empty()) {
            Warn(Format("Please select an ID type for life %s.", {who}));
            return false;
        }
        std::string msg;
        if (type != "RSA" || !TVerifySAID::ShortValidateID(id, msg)) continue;
        // Both tests run before the result is returned, so a number that fails on the date of
        // birth and on its own validity gives two warnings for the same life. The lives after it
        // are not looked at.
        bool failed = false;
        if (!TVerifySAID::IsValidDOB(id, q.LifeAssuredDateOfBirth())) {
            Warn(Format("Life's %s identity number and date of birth does NOT match. Please check that.", {who}));
            failed = true;
        }
        if (!TVerifySAID::IsSAIDValid(id, msg)) {
            Warn(Format("Life's %s identity number is incorrect. Please check that.", {who}));
            failed = true;
        }
        if (failed) return false;
    }
    return true;
}

}  // namespace

bool VerifyIdentityNumbers(TKDesignerQuoteDataEntity& quote, bool requireIDs) {
    // Country 1 and locked quotes pass without a check, even when requireIDs is set.
    if (CountryState().CurrentCountry == 1 || quote.IsQuoteLocked()) return true;
    if (!quote.Table(TQuoteTable::Applicants) || !quote.Table(TQuoteTable::LifeAssureds)) return true;
    TQuotePositionGuard places(quote);
    // The lives are checked only after all applicants have passed, so warnings about applicants
    // come first.
    return VerifyApplicants(quote, requireIDs) && VerifyLives(quote, requireIDs);
}

bool RewardsPageOffered(int country) { return country == 0; }

bool AdviserIsSignedIn() { return !SessionUserName().empty(); }

// The values 255, 0 and 1 become 2 on entry; a status such as 3 is returned unchanged.
int ApplicationEntryStatus(int status) { return status == 255 || status == 0 || status == 1 ? 2 : status; }

}  // namespace vx::quoteeditor
