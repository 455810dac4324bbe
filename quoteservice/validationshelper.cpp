// The quote editor's validation companion: list checks, change handlers, client-store
// changes, the proposal's checks with their messages and the section 11(w)(ii) rules.
#include "quoteservice/validationshelper.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/dialogservice.h"
#include "platform/exceptions.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

using HelperDefinitions = TPMDefinitionDSNImpl;
using HelperRules = TPMValidationDSNImpl;

// The quote's cascading data sources stay unlinked while a check runs.
class TUnlinkedCascades {
public:
    explicit TUnlinkedCascades(TKDesignerQuoteDataEntity& quote) : quote_(quote) { quote_.UnLinkDataSourcesCascading(); }
    // Relinking in the destructor covers an early return and an exception alike.
    ~TUnlinkedCascades() { quote_.ReLinkDataSourcesCascading(); }
    // A copy would relink the sources a second time, possibly while the first object still needs
    // them unlinked.
    TUnlinkedCascades(const TUnlinkedCascades&) = delete;
    TUnlinkedCascades& operator=(const TUnlinkedCascades&) = delete;

private:
    TKDesignerQuoteDataEntity& quote_;
};

// Shows the exception's own text, whereas ShowQuoteUpdateFailed shows one fixed message and drops
// the detail.
void ShowHelperFailure(const std::exception& e) { AppMessageDlg(e.what(), TMsgDlgType::mtError); }
void ShowQuoteUpdateFailed() { AppMessageDlgFromCode("DAO.1", TMsgDlgType::mtError); }

// A check of the quote service that nothing has wired raises, so that its absence is
// reported, never taken as a pass.
template <class TFunction>
const TFunction& WiredCheck(const TFunction& check, const char* name) {
    // The name in the text tells which check is absent. Callers without a try block, such as
    // ValidateLifeAssuredDetailSheet, let this through to their own caller; ValidateBenefit turns
    // it into a dialog.
    if (!check) throw Exception(std::string("The quote service's check ") + name + " is not available.");
    return check;
}

// The list checks answer false both for invalid benefits and for a rule that raised. Handlers that
// must tell these apart ask this as well.
bool InvalidListHasRows(TAnyDBTable& list) { return list.ClientDataSet().RecordCount() > 0; }

// The client-store columns and what a change of them is called, in the order shown.
struct TChangeExplanation {
    // A change of any one of these columns is enough for the explanation.
    std::vector<const char*> Columns;
    const char* Explanation;
};
// SELF_EMPLOYED and INDUSTRY share one explanation, which AnyCRMAndDataEntityChanges adds only
// once. An entry's place here decides its place in the list shown.
const TChangeExplanation kChangeExplanations[] = {
    {{"GENDER"}, "Gender"},
    {{"DATE_OF_BIRTH"}, "Date of birth"},
    {{"OCCUPATION"}, "Occupation"},
    {{"WORK_TRAVELLING", "WORK_ADMIN", "WORK_SUPERVISION", "WORK_MANUAL_LABOUR"}, "Occupation parameters"},
    {{"life_assured_income"}, "Life assured income"},
    {{"SELF_EMPLOYED"}, "Self employed"},
    {{"EDUCATION"}, "Education"},
    {{"USED_TOBACCO"}, "Tobacco usage"},
    {{"GYM_VISITS", "OVALIS_MEMBERSHIP", "OVALIS_STATUS", "FITNESS_LEVEL", "FITNESS_SPRINT"}, "Ovalis or fitness"},
    {{"INTERACTIVE_OPTION"}, "Interactive"},
    {{"INDUSTRY"}, "Self employed"},
    {{"ID"}, "ID number or type"},
    {{"MARITAL_STATUS"}, "Marital status"},
};

// Whether one of the columns is in the list (names compared without case).
template <class TColumns>
bool AnyChangedColumn(const TStringList& list, const TColumns& columns) {
    for (const char* c : columns)
        if (list.IndexOf(c) >= 0) return true;
    return false;
}
// A braced list cannot be deduced for the template's parameter, so this overload accepts it. The
// explicit template argument is needed: a plain call would choose this overload again and recurse
// without end.
bool AnyChangedColumn(const TStringList& list, std::initializer_list<const char*> columns) {
    return AnyChangedColumn<std::initializer_list<const char*>>(list, columns);
}

}  // namespace

// Shared by all helpers in the process. While it is empty, UpdateCalcForLifeAssured uses
// TFQuoteHelper; once set, it replaces that calculation entirely.
std::function<void(TKDesignerQuoteDataEntity&)> TValidationsHelper::LifeRecalculation;

// For income, client and tax status the text promises no removal on a special quote, in step with
// ApplyListCheck, which then leaves the benefits in place. Gender and date of birth have a single
// text because their handlers remove the benefits on either kind of quote.
std::string InvalidBenefitHeading(TInvalidBenefitChange Change, bool SpecialQuote) {
    switch (Change) {
        case TInvalidBenefitChange::Gender:
            return "The following benefits are not valid for the gender and will be removed.";
        case TInvalidBenefitChange::DateOfBirth:
            return "The following benefits are not valid for the date of birth and will be removed.";
        case TInvalidBenefitChange::IncomeOrOccupation:
            return SpecialQuote ? "The following benefits are not valid for the income."
                                : "The following benefits are not valid for the income and will be removed.";
        case TInvalidBenefitChange::Client:
            return SpecialQuote ? "The following benefits are not valid for this client."
                                : "The following benefits are not valid for this client and will be removed.";
        case TInvalidBenefitChange::TaxStatus:
            return SpecialQuote ? "The following benefits are not valid for the tax status."
                                : "The following benefits are not valid for the tax status and will be removed.";
        case TInvalidBenefitChange::PaymentFrequency:
            return "The following benefits are not valid for the payment frequency and will be removed.";
    }
    // Reached only by a value outside the cases above. Without a default label, a compiler can
    // warn when a new enumerator has no heading.
    return {};
}

std::string Section11wNote(std::string_view Language) {
    // The comparison is exact, including case; any other language, an empty one too, gets the
    // English text.
    if (Language == "Afrikaans")
        return "Let wel: Aangesien die opbrengs wat deur die polis betaalbaar is altyd belasbaar is, sal "
               "die poliskontrak uitgereik word met die bepaling dat artikel 11 (w)(ii) van toepassing is "
               "ten opsigte van die premies betaalbaar.  Dit is wel nogsteeds die polishouer se "
               "verantwoordelikheid om te verseker dat al die ander vereistes van die artikel nagekom "
               "word, voordat die premie belasting aftrekbaar sal wees.";
    return "Please note: As the proceeds payable under this policy will always be taxable, the policy "
           "contract will be drafted to include the application of section 11(w)(ii) to the premiums "
           "payable.  It is still the policyholder’s obligation to ensure that all the other "
           "requirements of this section are met for the premium to be tax deductible.";
}

TValidationsHelper::TValidationsHelper(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& LumoraQuoteService,
                                       THideLoadingScreen HideLoadingScreen)
    : FHideLoadingScreen(std::move(HideLoadingScreen)),
      FInvalidList(HelperRules::CreateInvalidBenefitList()),
      FQuote(&Quote),
      FQuoteService(&LumoraQuoteService) {
    // The lambdas capture this pointer by value and not the helper itself. Quote and service are
    // not owned, so both must outlive the helper and its checks.
    TKLumoraQuoteService* service = FQuoteService;
    // Each slot forwards to the service method of the same name. The helper calls them through
    // WiredCheck, so a slot left or made empty raises when it is used.
    FChecks.ValidateLifeDetailForBenefits = [service](std::int16_t& ErrorField, std::string& ErrorMessageCode,
                                                      bool Silent) {
        return service->ValidateLifeDetailForBenefits(ErrorField, ErrorMessageCode, Silent);
    };
    FChecks.ValidateLifeDiscountDetailSheet = [service](std::int16_t& ErrorField, std::string& ErrorMessageCode) {
        return service->ValidateLifeDiscountDetailSheet(ErrorField, ErrorMessageCode);
    };
    FChecks.BenefitDetailsEntered = [service](std::int16_t& ErrorField, std::int16_t& ErrorLevel,
                                              std::string& ErrorMessageCode, bool AllowEmpty, bool ShowActNetIncome,
                                              bool Silent) {
        return service->BenefitDetailsEntered(ErrorField, ErrorLevel, ErrorMessageCode, AllowEmpty, ShowActNetIncome,
                                              Silent);
    };
    FChecks.RiderBenefitDetailsEntered = [service] { return service->RiderBenefitDetailsEntered(); };
    FChecks.ValidateSumAssured = [service](std::string& ErrorLevel, bool Silent, std::string& Pmerror) {
        return service->ValidateSumAssured(ErrorLevel, Silent, Pmerror);
    };
    FChecks.ValidateBenefitPremium = [service](bool Silent) { return service->ValidateBenefitPremium(Silent); };
    FChecks.ValidBenefitDetails = [service](std::int16_t& ErrorField, bool Silent) {
        return service->ValidBenefitDetails(ErrorField, Silent);
    };
    FChecks.ValidRiders = [service](std::int32_t& ErrorCol, bool Silent) {
        return service->ValidRiders(ErrorCol, Silent);
    };
}

TValidationsHelper::~TValidationsHelper() {
    // The dataset is closed before the list that holds it goes. The quote and the service are
    // plain pointers and are left alone.
    if (FInvalidList && FInvalidList->ClientDataSet().Active()) FInvalidList->ClientDataSet().Close();
    FInvalidList.reset();
}

void TValidationsHelper::ClearInvalidBenefitList() { FInvalidList->ClearData(); }

// ---- List checks ----

bool TValidationsHelper::ValidBenefitAges() {
    // A quote without benefits passes at once and leaves the list as it was, so after a true
    // answer the list may still hold rows of an earlier check.
    if (!FQuote->BenefitsOnQuote()) return true;
    try {
        // Cleared first, because the rule reports by adding rows and the answer below depends only
        // on whether there are any.
        FInvalidList->ClearData();
        HelperRules::ValidateBenefitAges(*FQuote, *FInvalidList);
    } catch (const Exception& e) {
        ShowHelperFailure(e);
        // False here means that the rule raised and its message was shown; the list may be empty
        // or partly filled.
        return false;
    }
    return !InvalidListHasRows(*FInvalidList);
}

bool TValidationsHelper::ValidBenefitsForOccupationOrIncome() {
    if (!FQuote->BenefitsOnQuote()) return true;
    try {
        FInvalidList->ClearData();
        HelperRules::ValidateBenefitsAccordingToOccOrIncome(*FQuote, *FInvalidList);
    } catch (const Exception& e) {
        ShowHelperFailure(e);
        return false;
    }
    return !InvalidListHasRows(*FInvalidList);
}

bool TValidationsHelper::ValidTaxStatus() {
    if (!FQuote->BenefitsOnQuote()) return true;
    try {
        FInvalidList->ClearData();
        HelperRules::ValidateTaxStatus(*FQuote, *FInvalidList);
    } catch (const Exception& e) {
        ShowHelperFailure(e);
        return false;
    }
    return !InvalidListHasRows(*FInvalidList);
}

bool TValidationsHelper::ValidFrequency() {
    if (!FQuote->BenefitsOnQuote()) return true;
    // A failure of the rule passes on to the caller.
    FInvalidList->ClearData();
    HelperRules::ValidateFrequency(*FQuote, *FInvalidList);
    return !InvalidListHasRows(*FInvalidList);
}

bool TValidationsHelper::ValidBenefitsForClient() {
    if (!FQuote->BenefitsOnQuote()) return true;
    try {
        // The guard lives inside the try block, so the sources are linked again before a failure
        // dialog opens and before the rows are counted.
        TUnlinkedCascades unlinked(*FQuote);
        HelperRules::ValidateBenefitsForSameApplicantAndInsuredLifeReq(*FQuote, *FInvalidList);
    } catch (const Exception& e) {
        ShowHelperFailure(e);
        return false;
    }
    return !InvalidListHasRows(*FInvalidList);
}

void TValidationsHelper::OpenInvalidBenefitView(const std::string& Heading) {
    // The loading screen goes first so that it does not stand over the view. Both callbacks are
    // optional, and without the second nothing is shown.
    if (FHideLoadingScreen) FHideLoadingScreen();
    if (FShowInvalidBenefit) FShowInvalidBenefit(Heading);
}

// Removes from the quote what the list names, without emptying the list, so it can still be shown
// afterwards. The first removal that raises ends the loop: earlier rows stay removed and later
// ones stay on the quote.
void TValidationsHelper::RemoveInvalidBenefits() {
    try {
        TMemTable& rows = FInvalidList->ClientDataSet();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const std::string life = rows.FieldByName("LIFESEQNO").AsString();
            const std::string benefit = rows.FieldByName("BNFSEQNO").AsString();
            // Level M is a main benefit, found by life and benefit number. Any other level is
            // taken as a rider and needs the rider's number as well.
            if (rows.FieldByName("BNFLEVEL").AsString() == "M")
                FQuote->RemoveBenefit(life, benefit, false);
            else
                FQuote->RemoveRiderBenefit(life, benefit, rows.FieldByName("RIDBNFSEQNO").AsString());
        }
    } catch (const Exception&) {
        ShowQuoteUpdateFailed();
    }
}

// ---- Change handlers ----

bool TValidationsHelper::ApplyListCheck(const std::function<bool()>& Check, TInvalidBenefitChange Change) {
    // True means the change was dealt with, not that every benefit was valid: it is also the
    // answer after invalid benefits were shown and removed. False is left for an exception that
    // reaches this method; RemoveInvalidBenefits reports its own failures and does not alter the
    // answer.
    try {
        // A check that failed on an exception has shown its message; what it listed goes.
        if (FQuote->BenefitsOnQuote() && !Check()) {
            // Read once, before the view opens, so the heading and the decision to remove agree.
            const bool special = FQuote->IsSpecialQuote();
            OpenInvalidBenefitView(InvalidBenefitHeading(Change, special));
            if (!special) RemoveInvalidBenefits();
        }
        return true;
    } catch (const Exception&) {
        ShowQuoteUpdateFailed();
        return false;
    }
}

bool TValidationsHelper::ValidateClient() {
    return ApplyListCheck([this] { return ValidBenefitsForClient(); }, TInvalidBenefitChange::Client);
}

bool TValidationsHelper::ValidateTaxData() {
    return ApplyListCheck([this] { return ValidTaxStatus(); }, TInvalidBenefitChange::TaxStatus);
}

bool TValidationsHelper::ValidateIncomeBenefits() {
    return ApplyListCheck([this] { return ValidBenefitsForOccupationOrIncome(); },
                          TInvalidBenefitChange::IncomeOrOccupation);
}

bool TValidationsHelper::ValidateFrequencyChange() {
    // Cleared here too, since ValidFrequency returns before its own clearing when the quote has no
    // benefits, and old rows would otherwise stay.
    ClearInvalidBenefitList();
    // Unlike the handlers built on ApplyListCheck, this one answers false when benefits are
    // invalid, and an exception of the rule goes on to the caller.
    if (ValidFrequency()) return true;
    if (InvalidListHasRows(*FInvalidList)) {
        // Removal comes before the view here. The view can still list the benefits because their
        // rows remain in the list.
        if (!FQuote->IsSpecialQuote()) RemoveInvalidBenefits();
        OpenInvalidBenefitView(InvalidBenefitHeading(TInvalidBenefitChange::PaymentFrequency, false));
    }
    return false;
}

void TValidationsHelper::HandleGenderChange() {
    try {
        // The age check also answers false after an exception, so rows are required before the
        // view opens and benefits go. Special quotes are not treated differently here.
        if (FQuote->BenefitsOnQuote() && !ValidBenefitAges() && InvalidListHasRows(*FInvalidList)) {
            OpenInvalidBenefitView(InvalidBenefitHeading(TInvalidBenefitChange::Gender, false));
            RemoveInvalidBenefits();
        }
        FQuote->ClearLifeCalculatedValues();
    } catch (const Exception& e) {
        ShowHelperFailure(e);
    }
}

// The stored age is the difference in years plus one, so 41 years at inception gives 42. This
// happens outside the try block, so a failure reaches the caller and none of the later steps run.
void TValidationsHelper::HandleDateOfBirthChange() {
    // A date of birth after the inception date raises here, before anything changes.
    FQuote->SetLifeAssuredAgeNextBirthday(
        static_cast<std::int16_t>(TDateManipulations::DiffInYears(FQuote->LifeAssuredDateOfBirth(),
                                                                  FQuote->InceptionDate()) + 1));
    try {
        HelperRules::ValidateDateOfBirth(*FQuote);
        FQuote->ClearLifeCalculatedValues();
        // Shows its own failure and returns, so the steps below run even when the recalculation
        // failed.
        UpdateCalcForLifeAssured(*FQuote);
        // Reads the age next birthday, which is why that is set at the top.
        UpdateShowInteractive();
        FQuote->UpdateRiderSubLifeDetailsForLife(FQuote->LifeAssuredSeqNo());
        if (!ValidBenefitAges() && InvalidListHasRows(*FInvalidList)) {
            OpenInvalidBenefitView(InvalidBenefitHeading(TInvalidBenefitChange::DateOfBirth, false));
            RemoveInvalidBenefits();
        }
        // Runs after the removal, so riders already taken off are no longer looked at.
        HelperRules::ValidateRiderBenefitCoverTerm(*FQuote);
    } catch (const Exception& e) {
        ShowHelperFailure(e);
    }
}

void TValidationsHelper::HandleOccupationChange() {
    try {
        FQuote->ClearLifeCalculatedValues();
        // An occupation for which OccExtention answers false keeps no worked percentages.
        if (!TPMStoredProcDSN::OccExtention(FQuote->LifeAssuredOccupation())) FQuote->ClearLifeAssuredWorkedPercentages();
        FQuote->ClearLifeBenefitLoadings();
        // Shows its own failures from the definitions, so those do not lead to the update message
        // below. The benefits are not checked against the new occupation here; HandleCRMChanges
        // does that afterwards.
        RefreshIncomeAndEducation();
    } catch (const Exception&) {
        ShowQuoteUpdateFailed();
    }
}

void TValidationsHelper::HandleSelfEmployedChange() {
    try {
        FQuote->ClearLifeCalculatedValues();
        // A true answer from the rule means there are waivers to take off; they are found by the
        // sequence number of the current life.
        if (HelperRules::ValidateSelfEmployRetrenchWaiver(*FQuote))
            FQuote->RemoveRetrenchWaiversWithSubLifeAssured(FQuote->LifeAssuredSeqNo());
    } catch (const Exception&) {
        ShowQuoteUpdateFailed();
    }
}

void TValidationsHelper::RefreshIncomeAndEducation() {
    bool incomeChanged = false, educationChanged = false;
    try {
        HelperDefinitions::SetMonthlyIncomeAndEducation(*FQuote, incomeChanged, educationChanged);
    } catch (const Exception& e) {
        ShowHelperFailure(e);
        // The call may have set a flag before it raised. Resetting both treats a failure as no
        // change, so the calculated values are kept.
        incomeChanged = educationChanged = false;
    }
    if (incomeChanged || educationChanged) FQuote->ClearLifeCalculatedValues();
    // Runs in every case, after a failure and without a change too, so the income and the marital
    // status stay in step.
    ClearOtherIncomeUnlessMarried();
}

void TValidationsHelper::ClearOtherIncomeUnlessMarried() {
    if (!FQuote->IsLifeAssuredMarried()) FQuote->SetLifeAssuredOtherIncome(0);
}

void TValidationsHelper::UpdateShowInteractive() {
    const std::int32_t subcode = FQuote->InsurableInterestSubcode();
    // For these three subcodes the option is off whatever the age.
    if (subcode == 18 || subcode == 19 || subcode == 20)
        FShowInteractive = false;
    else
        FShowInteractive = FQuote->LifeAssuredDateOfBirth() == 0 || FQuote->LifeAssuredAgeNextBirthday() >= 15;
}

// ---- Client-store changes ----

bool TValidationsHelper::AnyCRMAndDataEntityChanges(const TStringList& ChangeList, TStringList& ChangesExplained) {
    // The caller's list is emptied first, so it is empty whenever the answer is false.
    ChangesExplained.Clear();
    bool any = false;
    for (const TChangeExplanation& entry : kChangeExplanations) {
        if (!AnyChangedColumn(ChangeList, entry.Columns)) continue;
        any = true;
        // Changes of SELF_EMPLOYED and INDUSTRY together give one line, "Self employed"; the
        // answer is true either way.
        if (ChangesExplained.IndexOf(entry.Explanation) < 0) ChangesExplained.Add(entry.Explanation);
    }
    return any;
}

// Each group runs at most once however many of its columns changed, and several groups can run in
// one call. The handlers show their own messages, and the answers of ValidateIncomeBenefits are
// not used.
void TValidationsHelper::HandleCRMChanges(const TStringList& ChangeList) {
    if (AnyChangedColumn(ChangeList, {"GENDER"})) HandleGenderChange();
    if (AnyChangedColumn(ChangeList, {"DATE_OF_BIRTH"})) HandleDateOfBirthChange();
    if (AnyChangedColumn(ChangeList, {"OCCUPATION", "WORK_TRAVELLING", "WORK_ADMIN", "WORK_SUPERVISION", "WORK_MANUAL_LABOUR"})) {
        HandleOccupationChange();
        // Comes after the handler so that the check sees the income as refreshed for the new
        // occupation.
        ValidateIncomeBenefits();
    }
    if (AnyChangedColumn(ChangeList, {"life_assured_income"})) {
        // Marked before the refresh, so the definitions find the salary flagged as changed when
        // they set income and education.
        HelperDefinitions::SetSalaryHasChanged(*FQuote, true);
        RefreshIncomeAndEducation();
        // RefreshIncomeAndEducation clears these only when the definitions report a change; a
        // changed income must clear them regardless.
        FQuote->ClearLifeCalculatedValues();
        ValidateIncomeBenefits();
    }
    if (AnyChangedColumn(ChangeList, {"SELF_EMPLOYED"})) {
        HandleSelfEmployedChange();
        ValidateIncomeBenefits();
    }
    if (AnyChangedColumn(ChangeList, {"EDUCATION"})) {
        RefreshIncomeAndEducation();
        FQuote->ClearLifeCalculatedValues();
    }
    if (AnyChangedColumn(ChangeList, {"USED_TOBACCO"})) FQuote->ClearLifeCalculatedValues();
    if (AnyChangedColumn(ChangeList, {"GYM_VISITS", "OVALIS_MEMBERSHIP", "OVALIS_STATUS", "FITNESS_LEVEL", "FITNESS_SPRINT"}))
        FQuote->ClearLifeCalculatedValues();
    if (AnyChangedColumn(ChangeList, {"ID", "ID_TYPE"})) {
        FQuote->GenerateReferenceNo(true);
        // The quote may have no such store, so the pointer is tested before the upload mark is
        // blanked.
        if (TStringList* application = FQuote->Store(TQuoteStore::FullApplication))
            application->SetValues("VXP_UPLOADED", "");
    }
}

// ---- Checks with messages ----

bool TValidationsHelper::ValidateLifeAssuredDetailSheet() {
    std::int16_t field = 0;
    std::string code;
    const bool passed = WiredCheck(FChecks.ValidateLifeDetailForBenefits, "ValidateLifeDetailForBenefits")(field, code, false);
    // A failure without a code opens no dialog here; the caller learns of it only from the false.
    if (!passed && !code.empty()) AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
    return passed;
}

bool TValidationsHelper::ValidateLifeAssuredDiscount() {
    std::int16_t field = 0;
    std::string code;
    const bool passed = WiredCheck(FChecks.ValidateLifeDiscountDetailSheet, "ValidateLifeDiscountDetailSheet")(field, code);
    if (!passed && !code.empty()) AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
    return passed;
}

bool TValidationsHelper::ValidateLifeAssuredPersonalDetail() {
    // The discount is checked only after the detail sheet passes, so one call shows the message of
    // at most one of them.
    return ValidateLifeAssuredDetailSheet() && ValidateLifeAssuredDiscount();
}

bool TValidationsHelper::BenefitDetailsEntered(bool AllowEmpty) {
    try {
        TUnlinkedCascades unlinked(*FQuote);
        std::int16_t field = 0, level = 0;
        std::string code;
        // The last two arguments are ShowActNetIncome and Silent. The field and level that come
        // back are not used; only the code leads to a message.
        const bool passed = WiredCheck(FChecks.BenefitDetailsEntered, "BenefitDetailsEntered")(field, level, code,
                                                                                          AllowEmpty, false, false);
        // Errors and warnings alike.
        if (!passed && !code.empty()) AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
        return passed;
    } catch (const Exception& e) {
        ShowHelperFailure(e);
        return false;
    }
}

bool TValidationsHelper::RiderBenefitDetailsEntered() {
    const bool passed = WiredCheck(FChecks.RiderBenefitDetailsEntered, "RiderBenefitDetailsEntered")();
    // The rider check returns no code, so every failure gets this one message.
    if (!passed) AppMessageDlgFromCode("DSNVAL.48", TMsgDlgType::mtInformation);
    return passed;
}

bool TValidationsHelper::ValidateBenefit() {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    TBookmark lr, la, benefit, rider;
    try {
        TUnlinkedCascades unlinked(quote);
        // Taken before any check can move the rows, and given back only when the benefit passes.
        quote.GetAllQuoteBookmarks(lr, la, benefit, rider);
        bool passed = true;
        const bool entered = quote.BenefitInsuredAmountEntered();
        // An entered amount above zero is checked as a sum assured; without an entered amount, a
        // premium above zero is checked instead. With neither, for instance an entered amount of
        // 0, both are skipped and the benefit details decide.
        if (entered && quote.BenefitInsuredAmount() > 0) {
            std::string level, pmError;
            passed = WiredCheck(FChecks.ValidateSumAssured, "ValidateSumAssured")(level, false, pmError);
        } else if (!entered && quote.BenefitTotalPremium() > 0) {
            passed = WiredCheck(FChecks.ValidateBenefitPremium, "ValidateBenefitPremium")(false);
        }
        if (passed) {
            std::int16_t field = 0;
            passed = WiredCheck(FChecks.ValidBenefitDetails, "ValidBenefitDetails")(field, false);
        }
        // The riders' outcome does not decide; their dialogs and removals still happen.
        if (passed && quote.GetNumberOfRiderBenefits() > 0) {
            std::int32_t column = 0;
            WiredCheck(FChecks.ValidRiders, "ValidRiders")(column, false);
        }
        // After a failure the rows stay where the check stopped. After a pass they are put back
        // while the cascades are still unlinked, since the guard ends only on return.
        if (passed) quote.SetAllQuoteBookmarks(lr, la, benefit, rider);
        quote.FreeAllQuoteBookmarks(lr, la, benefit, rider);
        return passed;
    } catch (const Exception& e) {
        // Frees the bookmarks on this path too, and before the dialog opens.
        quote.FreeAllQuoteBookmarks(lr, la, benefit, rider);
        ShowHelperFailure(e);
        return false;
    }
}

bool TValidationsHelper::ValidateDependantMainBenefits() {
    try {
        // The rule reports by raising, and its text is what the user sees; returning normally is a
        // pass.
        HelperRules::ValidateDependantMainBenefits(*FQuote);
        return true;
    } catch (const Exception& e) {
        ShowHelperFailure(e);
        return false;
    }
}

// ---- Section 11(w)(ii) ----

bool TValidationsHelper::DoPolicyConformingValidations() {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    bool result = true;
    // Only the exact answer "Yes" counts as elected; an empty one goes to the other branch.
    if (quote.PolicyConforming() == "Yes") {
        const std::int32_t package = quote.PackageCode();
        // All three conditions must hold: one of the two packages, a tax status other than N, and
        // a life that is also the main applicant. The message is shown and the election stays as
        // it is.
        if ((package == 506 || package == 507) && quote.TaxStatus() != "N" && quote.IsLifeAssuredSameAsMainApplicant()) {
            AppMessageDlg(kSection11wNotAllowedText, TMsgDlgType::mtInformation);
            result = false;
        }
        // Asked even after the message above, and while the election still reads "Yes". Here the
        // election itself is set to "No", without a dialog from this method.
        if (PolicyHolderMustBeSameAsInsuredLife()) {
            quote.SetPolicyConforming("No");
            result = false;
        }
    } else if (HelperRules::ValidateSection11wPolicyConforming(quote)) {
        // The note is shown and the answer is false, but the quote is not altered.
        AppMessageDlg(Section11wNote(HelperRules::SettingsLanguage()), TMsgDlgType::mtInformation);
        result = false;
    }
    return result;
}

bool TValidationsHelper::PolicyHolderMustBeSameAsInsuredLife() {
    // Uses the current benefit's code, so the answer depends on which benefit row is current.
    return HelperDefinitions::PolicyHolderMustBeSameAsInsuredLife(FQuote->BenefitTemporaryCode(), FQuote->TaxStatus(),
                                                  FQuote->PolicyConforming(), "");
}

// ---- Recalculation of a life ----

void TValidationsHelper::UpdateCalcForLifeAssured(TKDesignerQuoteDataEntity& FQuote) {
    // The parameter hides the member of the same name, so the work is done on the quote passed in.
    // The guard keeps its current rows through a recalculation that may move them, also when that
    // raises.
    TQuotePositionGuard places(FQuote);
    try {
        if (LifeRecalculation)
            LifeRecalculation(FQuote);
        else
            TFQuoteHelper::UpdateCalcForLifeAssured(FQuote);
    } catch (const Exception& e) {
        // Shown and not passed on, so a caller cannot tell a failed recalculation from a finished
        // one.
        ShowHelperFailure(e);
    }
}

}  // namespace vx
