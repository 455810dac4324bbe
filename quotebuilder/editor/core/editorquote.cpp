// The quote editor's own objects and its steps on the quote alone.
#include "quotebuilder/editor/core/editorquote.h"

#include "app/advisers/core/registrationhelper.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "platform/inifile.h"
#include "proposal/core/illustrativecache.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"
#include "services/commisionsplithelper.h"

namespace vx::quoteeditor {

using advisers::TRegistrationHelper;

TEditorQuoteObjects::TEditorQuoteObjects() = default;

TEditorQuoteObjects::~TEditorQuoteObjects() { Free(); }

void TEditorQuoteObjects::Open(const std::string& quoteFileName, THideLoadingScreen hideLoading) {
    if (!quote_) {
        quote_ = std::make_unique<TKDesignerQuoteDataEntity>();
        // The callback looks at cache_ when it runs, not when it is set, so the quote can be
        // created before the cache exists and still clears whichever cache is there later.
        quote_->OnClearCalculatedValues = [this] {
            if (cache_) cache_->ClearIllustrativeValuesList();
        };
    }
    // Runs on each call, so a second Open loads another file into the same quote object. The
    // service and the helper were built on references to that object, which is why it is kept and
    // not replaced.
    quote_->InitializeDAO(quoteFileName);
    if (!service_) service_ = std::make_unique<TKLumoraQuoteService>(*quote_);
    if (!helper_) helper_ = std::make_unique<TValidationsHelper>(*quote_, *service_, std::move(hideLoading));
}

void TEditorQuoteObjects::ResetIllustrativeValues() {
    if (cache_) cache_->ClearIllustrativeValuesList();
    else cache_ = std::make_unique<TIllustrativeValuesListCache>();
    // The shared pointer points into cache_, so it has to be set here, once the cache is sure to
    // exist.
    SharedIllustrativeValuesList = &cache_->MainIllustrativeValuesList();
}

void TEditorQuoteObjects::Free() {
    // Only a pointer into this object's own cache is cleared; one that has since been set to
    // another list is left alone. The test needs the cache alive, so it comes before the resets.
    if (cache_ && SharedIllustrativeValuesList == &cache_->MainIllustrativeValuesList())
        SharedIllustrativeValuesList = nullptr;
    // The order is the reverse of the dependencies: the helper refers to the service and the
    // quote, the service refers to the quote, and the quote's callback reaches into the cache.
    helper_.reset();
    service_.reset();
    quote_.reset();
    cache_.reset();
}

TQuoteEditorObjects TEditorQuoteObjects::FrameObjects(TShowLoadingScreen show, THideLoadingScreen hide) const {
    // The frames get plain pointers and own nothing. A pointer is null for an object not yet
    // created, and none may be used after Free.
    TQuoteEditorObjects o;
    o.Quote = quote_.get();
    o.QuoteService = service_.get();
    o.ValidationsHelper = helper_.get();
    o.CachedIllustrativeValuesList = cache_.get();
    o.ShowLoadingScreen = std::move(show);
    o.HideLoadingScreen = std::move(hide);
    return o;
}

TDatabaseVersions RunningDatabaseVersions(const std::string& dbFolder) {
    TMemIniFile ini(PathJoin(dbFolder, "dbrunver.ini"));
    // A missing key gives an empty version text.
    return {ini.ReadString("DBVER", "application.s3db", ""), ini.ReadString("DBVER", "derozi.db3", "")};
}

bool QuoteHasLives(const TKDesignerQuoteDataEntity& quote) { return quote.GetNumberOfLifeRoles() > 0; }

std::string QuoteAnswersText(const TKDesignerQuoteDataEntity& quote) {
    std::string text;
    // Goes through the stores by number up to CommisionSplit, so a store placed after it in the
    // enum would be left out of the comparison.
    for (int s = 0; s <= static_cast<int>(TQuoteStore::CommisionSplit); ++s) {
        // The numbered heading is written even for a store that is absent, so the same answer in
        // another store gives another text: "a=1" in store 0 follows [0], in store 1 it follows
        // [1].
        text += '[' + std::to_string(s) + "]\n";
        if (const TStringList* store = quote.Store(static_cast<TQuoteStore>(s))) text += store->Text();
    }
    return text;
}

bool QuoteHasBenefits(TKDesignerQuoteDataEntity& quote) { return quote.GetTotalNumberOfBenefits() > 0; }

bool QuoteHasApplicant(const TKDesignerQuoteDataEntity& quote) {
    const auto* applicants = quote.Table(TQuoteTable::Applicants);
    // A quote without the table counts as having no applicant.
    return applicants && applicants->ClientDataSet().RecordCount() > 0;
}

void SetUpNewQuote(TKDesignerQuoteDataEntity& quote, const std::string& dbFolder) {
    quote.SetInsurableInterestSubcode(4);
    quote.SetupQuoteFirstTimeDefaults("0", 0);
    const TDatabaseVersions v = RunningDatabaseVersions(dbFolder);
    // Written after the first-time defaults, so the running versions stand whatever the defaults
    // put there. Version and data version take the same value.
    quote.SetAPPDBVersion(v.Application);
    quote.SetAPPDBDataVersion(v.Application);
    quote.SetPMDBVersion(v.ProductModel);
    quote.SetPMDBDataVersion(v.ProductModel);
    quote.SetCRMClientID(-1);
}

void ApplyAdviserRules(TKDesignerQuoteDataEntity& quote, bool isNewQuote) {
    if (quote.IsQuoteLocked()) {
        LogMessage(kQuoteLockedLog);
        return;
    }
    LogMessage(kQuoteNotLockedLog);
    const advisers::TUserRegInfo user = TRegistrationHelper::GetDefaultRegisteredUser();
    const int userType = static_cast<int>(TRegistrationHelper::GetUserType(user));
    const TAdviserRules rules = AdviserRulesFor(isNewQuote, userType);
    // Without a registered adviser there is nobody to stamp: the quote keeps its own.
    if (rules.Populate && !user.Userkey.empty()) TRegistrationHelper::PopulateDataEntity(&quote, false, user.Userkey);
    if (rules.Clear) TRegistrationHelper::ClearDataEntity(&quote);
    // Comes after the populating step because it reads the intermediary back from the quote.
    // AdviserRulesFor sets this rule only together with Populate.
    if (rules.AddToCommissionSplit)
        TCommisionSplitHelper::AddAdvisorDOA(
            quote, quote.IntermediaryCode(), quote.IntermediaryName(), quote.BrokerageCode(), quote.BrokerageName(),
            TRegistrationHelper::GetUserIDNumber(user.Userkey), TRegistrationHelper::GetUserFSPNumber(user.Userkey),
            TRegistrationHelper::GetRegisteredContactNo(), TRegistrationHelper::GetRegisteredEmail(), "", 100.0);
    if (rules.RegisterQuoteIntermediary) {
        const std::string code = quote.IntermediaryCode(), house = quote.BrokerageCode();
        // A quote without an adviser has nobody to keep.
        if (!code.empty() && TRegistrationHelper::IsOpen() && !TRegistrationHelper::UserExists(house, code))
            TRegistrationHelper::UpdateUser(
                TRegistrationHelper::GetNewUserGUID(), quote.IntermediaryName(), code, quote.BrokerageName(), house,
                TCommisionSplitHelper::GetBrokerID(quote, code), TCommisionSplitHelper::GetBrokerFSPNumber(quote, code),
                TCommisionSplitHelper::GetBrokerContactNo(quote, code), TCommisionSplitHelper::GetBrokerEMail(quote, code),
                quote.IntermediaryType());
    }
}

TValidateAndCalc ServiceValidateAndCalc(TKLumoraQuoteService& service) {
    // Holds the service by reference, so the returned function must not outlive it.
    return [&service](std::string& error) { return service.ValidateAndCalcQuote(error, true, true); };
}

TExistingQuoteVerdict ValidateExistingQuote(TKDesignerQuoteDataEntity& quote, const TValidateAndCalc& validate) {
    std::string error;
    const bool ok = validate(error);
    // The life and benefit texts are read after the validation has run, so they describe the rows
    // that are current at that point.
    TExistingQuoteVerdict v = ExistingQuoteVerdict(
        ok, error, LifeText(quote.LifeAssuredFirstName(), quote.LifeAssuredSurname(), quote.LifeAssuredDateOfBirthAsString()),
        quote.BenefitReadibleDescription());
    // Cleared whether or not the validation passed, so a flag raised before or during it does not
    // remain.
    quote.SetChanged(false);
    // Set on failure too: BulkStep waits in QuoteValidating until this step is reported.
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::QuoteValidated);
    return v;
}

}  // namespace vx::quoteeditor
