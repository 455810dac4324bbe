/*
 * Builds, refills and frees the in-memory tables and lists of one quote, and runs nested snapshot
 * transactions over the tables. InitializeDAO drives the rest: it ends open transactions, unhooks
 * the scroll handlers, empties or creates each table, then either loads a quote file or writes the
 * defaults of a new quote. Only after that does it hook the handlers again and move to the first
 * life role, which filters the tables below it. The tables are held in typed owning members, while
 * tables_, the registry and the QuoteClientLifeRole alias hold plain pointers to the same objects,
 * so all of them must change together. CleanupAndFreeDAO undoes everything, and InitializeDAO can
 * be called again after it.
 */
#include "quotemodel/quotedataentity.h"

#include <exception>

#include "foundation/clock.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/doccode.h"
#include "quotemodel/services.h"

namespace vx {

namespace {

// Names no file: an empty quote file name becomes this.
constexpr const char* kEmptyQuoteMarker = "EmPtY";
constexpr const char* kApplicationDatabase = "application.s3db";

// The tables that get an AfterScroll handler from SetCascadeBound. Applicants, LMRQuote, Quote and
// DOC are left out, so moving in them starts no cascade through it.
constexpr std::array<TQuoteTable, 8> kCascadingTables{
    TQuoteTable::LifeRole,       TQuoteTable::AppLifeRole,    TQuoteTable::LifeAssureds,
    TQuoteTable::Benefits,       TQuoteTable::RiderBenefits,  TQuoteTable::LinkedBenefits,
    TQuoteTable::BenefitQXValues, TQuoteTable::RiderQXValues,
};

// The slot keeps ownership; the plain pointer goes back so that LoadStructure can handle twelve
// different table classes through their common base.
template <class T>
T* MakeTable(std::unique_ptr<T>& slot, TKDesignerQuoteDataEntity* model, TQuoteTable kind, TDataSet& structure) {
    slot = std::make_unique<T>(model, kind, structure);
    return slot.get();
}

// An existing list is emptied rather than replaced, so a pointer obtained earlier from Store()
// still points at the live list after another InitializeDAO.
void EnsureList(std::unique_ptr<TStringList>& list) {
    if (list) list->Clear();
    else list = std::make_unique<TStringList>();
}

}  // namespace

// ---------------------------------------------------------------------------------
// Table entities and registry

namespace quotetables {

TQuoteTableEntity::TQuoteTableEntity(TKDesignerQuoteDataEntity* model, TQuoteTable kind, TDataSet& structure)
    : TBaseDataEntity(model, std::string(QuoteTableSpec(kind).NodeName), structure,
                      std::string(QuoteTableSpec(kind).TableName), false),
      model_(model),
      kind_(kind) {}

void TQuoteTableEntity::AfterScrollCallback(TDataSet&) {
    // An empty table starts no cascade, since it has no current row whose numbers could filter the
    // others.
    if (IgnoreAfterScrollCallback() || !model_ || Parent() != model_ || ClientDataSet().IsEmpty()) return;
    model_->RunCascade(*this);
}

}  // namespace quotetables

// A name that is already present has its table replaced in place, so there is one entry per name
// and Find cannot return a stale earlier one.
void TDatasetRegistry::Add(std::string name, TDataSet* table) {
    for (auto& item : items_) {
        if (SameText(item.first, name)) {
            item.second = table;
            return;
        }
    }
    items_.emplace_back(std::move(name), table);
}

TDataSet* TDatasetRegistry::Find(std::string_view name) const {
    for (const auto& item : items_)
        if (SameText(item.first, name)) return item.second;
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Construction and release

TKDesignerQuoteDataEntity::TKDesignerQuoteDataEntity()
    : DoesLifeHaveMainBenefitsCache(std::make_unique<TDoesLifeHaveMainBenefitsCache>()),
      ValidMainBnft(std::make_unique<TArrayMainBenefits>()),
      ValidRiderBnft(std::make_unique<TArrayRiderBenefits>()),
      ValidRdrToRdr(std::make_unique<TArrayRiderToRider>()),
      ValidPrdToPrd(std::make_unique<TArrayProductToProduct>()),
      Frequency(std::make_unique<TStringList>()),
      TaxStatusList(std::make_unique<TStringList>()),
      FDataSets(std::make_unique<TDatasetRegistry>()) {
}

// The memo is freed here and not in CleanupAndFreeDAO, because an object can be initialised again
// after a cleanup and InitializeDAO does not create a new memo.
TKDesignerQuoteDataEntity::~TKDesignerQuoteDataEntity() {
    DoesLifeHaveMainBenefitsCache.reset();
    CleanupAndFreeDAO();
}

TDataSet* TKDesignerQuoteDataEntity::DataSetOf(TQuoteTable t) const {
    auto* e = Table(t);
    return e ? &e->ClientDataSet() : nullptr;
}

// The model still owns the returned list, and CleanupAndFreeDAO frees it, so callers should not
// keep the pointer beyond that.
TStringList* TKDesignerQuoteDataEntity::Store(TQuoteStore s) const {
    switch (s) {
        case TQuoteStore::PremiumPayerDetails: return PremiumPayerDetails.get();
        case TQuoteStore::Beneficiaries: return Beneficiaries.get();
        case TQuoteStore::RPAR2_RecommendationReasons: return RPAR2_RecommendationReasons.get();
        case TQuoteStore::RPAR2_ReplacementReasons: return RPAR2_ReplacementReasons.get();
        case TQuoteStore::FastTrackInterActive: return FastTrackInterActive.get();
        case TQuoteStore::FastTrackIndividualQuestions: return FastTrackIndividualQuestions.get();
        case TQuoteStore::FastTrackMedicalQuestions: return FastTrackMedicalQuestions.get();
        case TQuoteStore::FastTrackAcceptance: return FastTrackAcceptance.get();
        case TQuoteStore::FastTrackNurseBooking: return FastTrackNurseBooking.get();
        case TQuoteStore::FullApplication: return FullApplication.get();
        case TQuoteStore::CommisionSplit: return CommisionSplit.get();
    }
    return nullptr;
}

// Tables that do not exist are skipped, so this also works on a model that is only partly loaded.
// The handler captures the table as a plain pointer, which is why cleanup unbinds before it frees
// any table.
void TKDesignerQuoteDataEntity::SetCascadeBound(bool bound) {
    for (TQuoteTable t : kCascadingTables) {
        auto* e = Table(t);
        if (!e) continue;
        if (bound) e->ClientDataSet().AfterScroll = [e](TDataSet& ds) { e->AfterScrollCallback(ds); };
        else e->ClientDataSet().AfterScroll = nullptr;
    }
}

// The order matters: transactions end while their tables still exist, then the handlers and the
// registry let go of their plain pointers, and only then are the tables freed. A second call, such
// as the destructor's after an explicit one, finds everything null and does no harm.
void TKDesignerQuoteDataEntity::CleanupAndFreeDAO() {
    DropTransactions();
    QuoteClientLifeRole = nullptr;
    SetCascadeBound(false);
    if (FDataSets) FDataSets->Clear();
    FDataSets.reset();
    ValidMainBnft.reset();
    ValidRiderBnft.reset();
    ValidRdrToRdr.reset();
    ValidPrdToPrd.reset();
    // Also the tables of an initialisation that stopped before DOC: kept, they would
    // miss from the registry the next InitializeDAO makes.
    DOC.reset();
    Quote.reset();
    LMRQuote.reset();
    RiderQXValues.reset();
    BenefitQXValues.reset();
    LinkedBenefits.reset();
    LifeRole.reset();
    QuoteClientApplicantRole.reset();
    LifeAssureds.reset();
    Benefits.reset();
    RiderBenefits.reset();
    Applicants.reset();
    // Every get() gives null by now, so this clears the whole lookup array and Table() returns
    // nullptr instead of a pointer to a freed table.
    tables_ = {Applicants.get(), LifeRole.get(), QuoteClientApplicantRole.get(), LifeAssureds.get(),
               Benefits.get(), RiderBenefits.get(), LinkedBenefits.get(), BenefitQXValues.get(),
               RiderQXValues.get(), LMRQuote.get(), Quote.get(), DOC.get()};
    CommisionSplit.reset();
    FullApplication.reset();
    FastTrackNurseBooking.reset();
    FastTrackAcceptance.reset();
    FastTrackMedicalQuestions.reset();
    FastTrackIndividualQuestions.reset();
    FastTrackInterActive.reset();
    Beneficiaries.reset();
    RPAR2_RecommendationReasons.reset();
    RPAR2_ReplacementReasons.reset();
    PremiumPayerDetails.reset();
    TaxStatusList.reset();
    Frequency.reset();
    bChanged = false;
}

// ---------------------------------------------------------------------------------
// Structure from the application database

void TKDesignerQuoteDataEntity::LoadStructure(TQuoteTable t) {
    // Opens the matching table of the application database and builds the memory table from its
    // structure while it is open. The new table enters tables_ and the registry only after the
    // source has been closed without an error.
    const TQuoteTableSpec& spec = QuoteTableSpec(t);
    quotetables::TQuoteTableEntity* created = nullptr;
    {
        // Declared outside the try so that the handler can tell how far things got: null means the
        // engine or its table was never obtained and there is nothing to close.
        TDBTable* source = nullptr;
        try {
            source = &GetEngineForDB(kApplicationDatabase).FDTable();
            source->SetTableName(std::string(spec.SourceTable));
            source->Open();
            switch (t) {
                case TQuoteTable::Applicants: created = MakeTable(Applicants, this, t, *source); break;
                case TQuoteTable::LifeRole: created = MakeTable(LifeRole, this, t, *source); break;
                case TQuoteTable::AppLifeRole: created = MakeTable(QuoteClientApplicantRole, this, t, *source); break;
                case TQuoteTable::LifeAssureds: created = MakeTable(LifeAssureds, this, t, *source); break;
                case TQuoteTable::Benefits: created = MakeTable(Benefits, this, t, *source); break;
                case TQuoteTable::RiderBenefits: created = MakeTable(RiderBenefits, this, t, *source); break;
                case TQuoteTable::LinkedBenefits: created = MakeTable(LinkedBenefits, this, t, *source); break;
                case TQuoteTable::BenefitQXValues: created = MakeTable(BenefitQXValues, this, t, *source); break;
                case TQuoteTable::RiderQXValues: created = MakeTable(RiderQXValues, this, t, *source); break;
                case TQuoteTable::LMRQuote: created = MakeTable(LMRQuote, this, t, *source); break;
                case TQuoteTable::Quote: created = MakeTable(Quote, this, t, *source); break;
                case TQuoteTable::DOC: created = MakeTable(DOC, this, t, *source); break;
            }
            source->Close();
        } catch (const std::exception& e) {
            if (source) source->Close();
            LogIfEnabled(Format("Exception(LoadStructureFromApplicationDatabase) %s - %s",
                                {spec.SourceTable, e.what()}));
            // Raised again so that InitializeDAO stops here; the tables created before this one
            // stay in place until a cleanup or the next InitializeDAO.
            throw;
        }
    }
    tables_[static_cast<std::size_t>(t)] = created;
    // The key is the memory table's name, TableName, not the SourceTable it was built from.
    FDataSets->Add(std::string(spec.TableName), &created->ClientDataSet());
    if (t == TQuoteTable::LifeRole) QuoteClientLifeRole = LifeRole.get();
}

// Adds the columns listed in the table's spec that its structure lacks. It can be repeated freely,
// because a column that is already there is skipped.
void TKDesignerQuoteDataEntity::AddExtraColumns(TQuoteTable t) {
    const TQuoteTableSpec& spec = QuoteTableSpec(t);
    auto* e = Table(t);
    if (!e) return;
    for (std::size_t i = 0; i < spec.ExtraCount; ++i) {
        const TQuoteExtraColumn& c = spec.Extra[i];
        TMemTable& ds = e->ClientDataSet();
        if (ds.FieldIndex(c.Name) >= 0) continue;
        TFieldDef def;
        def.Name = std::string(c.Name);
        def.DataType = c.IsText ? TFieldType::ftString : TFieldType::ftInteger;
        // Only text columns carry a length; an integer column gets size 0.
        def.Size = c.IsText ? c.Size : 0;
        ds.AddColumnKeepingRows(def);
    }
}

// ---------------------------------------------------------------------------------
// InitializeDAO

void TKDesignerQuoteDataEntity::InitializeDAO(const std::string& QuoteFilename) {
    // An empty name and the marker itself take the same path: "" becomes the marker, isQuoteFile
    // is then false, and a new quote is set up.
    const std::string fileName = QuoteFilename.empty() ? std::string(kEmptyQuoteMarker) : QuoteFilename;

    // A rollback after this point would bring the earlier quote's rows back.
    DropTransactions();
    // Null after CleanupAndFreeDAO; LoadStructure uses the registry without a test, so it must
    // exist before the table loop.
    if (!FDataSets) FDataSets = std::make_unique<TDatasetRegistry>();
    EnsureList(TaxStatusList);
    EnsureList(Frequency);
    // With the handlers bound, each row movement during emptying and loading would filter tables
    // that are only half filled. They stay off until the rows are complete.
    SetCascadeBound(false);

    if (!ValidMainBnft) ValidMainBnft = std::make_unique<TArrayMainBenefits>();
    if (!ValidRiderBnft) ValidRiderBnft = std::make_unique<TArrayRiderBenefits>();
    if (!ValidRdrToRdr) ValidRdrToRdr = std::make_unique<TArrayRiderToRider>();
    if (!ValidPrdToPrd) ValidPrdToPrd = std::make_unique<TArrayProductToProduct>();
    ValidMainBnft->ClearArray();
    ValidRiderBnft->ClearArray();
    ValidRdrToRdr->ClearArray();
    ValidPrdToPrd->ClearArray();
    // On a first run the stores do not exist yet and are skipped here; the EnsureList calls
    // further down create them.
    for (const auto& s : kQuoteStores)
        if (TStringList* store = Store(s.Store)) store->Clear();

    // The marker names no file, so the file store need not be asked about it.
    const bool isQuoteFile =
        fileName != kEmptyQuoteMarker && QuoteFileStoreService().IsQuoteINIFormat(fileName);

    // Per-quote flags start over; a loaded quote brings its own.
    FIsFastTrack = false;
    bBirtdayExceptionDateWarningDisplayed = false;

    // A table that exists keeps its object and columns and only loses its rows, so a repeated call
    // goes to the application database just for tables that are missing.
    for (const auto& spec : kQuoteTables) {
        if (auto* e = Table(spec.Table)) {
            TMemTable& ds = e->ClientDataSet();
            // Ends a pending edit before the rows under it are removed.
            ds.CheckBrowseMode();
            ds.EmptyDataSet();
            // A filter of the previous quote would hide rows of this one until the
            // cascade sets its own.
            ds.SetFiltered(false);
            ds.SetFilter("");
        } else {
            LoadStructure(spec.Table);
            if (spec.Table == TQuoteTable::DOC) AddExtraColumns(TQuoteTable::DOC);
        }
        // Runs for new and reused tables alike; on a reused one the column test in AddExtraColumns
        // normally leaves nothing to do.
        if (spec.Table == TQuoteTable::Benefits || spec.Table == TQuoteTable::RiderBenefits)
            AddExtraColumns(spec.Table);
        // LoadStructure sets this alias when it creates the table; the test covers a life-role
        // table that was already there.
        if (spec.Table == TQuoteTable::LifeRole && QuoteClientLifeRole != LifeRole.get())
            QuoteClientLifeRole = LifeRole.get();
    }

    EnsureList(PremiumPayerDetails);
    EnsureList(Beneficiaries);
    EnsureList(RPAR2_RecommendationReasons);
    EnsureList(RPAR2_ReplacementReasons);
    EnsureList(FastTrackInterActive);
    EnsureList(FastTrackIndividualQuestions);
    EnsureList(FastTrackMedicalQuestions);
    EnsureList(FastTrackAcceptance);
    EnsureList(FastTrackNurseBooking);
    EnsureList(FullApplication);
    EnsureList(CommisionSplit);
    // Raised before the load, so answers remembered for the previous quote count as stale even if
    // loading fails.
    ++writeGeneration_;

    if (isQuoteFile) {
        QuoteFileStoreService().LoadQuoteINIFormat(fileName, *this);
        // The premium of the quote as loaded is kept as its starting figure; a new quote starts
        // from 0.
        FStartPremium = TotalMonthlyPremium();
    } else {
        FStartPremium = 0;
        // Must come before the defaults, which read the code back and copy it into the Quote and
        // LMRQuote rows.
        GenerateDOCCode();
        SetupNewQuoteDefaults();
    }

    SelectFirstLifeRole();
    SetSpecialQuote("No");
    // Binding comes before the move to the first life role, because that move is what starts the
    // cascade. The earlier SelectFirstLifeRole ran with the handlers off and filtered nothing.
    SetCascadeBound(true);
    if (LifeRole) LifeRole->ClientDataSet().First();
    ApplyIDTypeDefaults();
    // Cleared last, so that the values written during set-up do not make a freshly opened quote
    // look edited.
    bChanged = false;
}

void TKDesignerQuoteDataEntity::SelectFirstLifeRole() {
    if (!LifeRole) return;
    TMemTable& ds = LifeRole->ClientDataSet();
    if (ds.Active() && !ds.IsEmpty()) ds.First();
}

void TKDesignerQuoteDataEntity::GenerateDOCCode() {
    const std::string folder = docCodeFolder_.empty() ? Folders().sDBPath : docCodeFolder_;
    SetCode(NextDocumentCode(folder));
}

void TKDesignerQuoteDataEntity::SetupNewQuoteDefaults() {
    // The clock is read once, so the creation date, creation time and inception date agree even
    // when midnight passes during the call.
    const TDateTime now = ClockNow();
    {
        TMemTable& doc = DOC->ClientDataSet();
        doc.Edit();
        doc.FieldByName("CREATE_DATE").SetAsDateTime(now);
        doc.FieldByName("CREATE_TIME").SetAsDateTime(now);
        doc.FieldByName("READ_ONLY").SetAsString("F");
        doc.FieldByName("VIA_ZAZIZOVIZ").SetAsString("F");
        doc.FieldByName("ZAZIZOVIZ_REQUIRE_VALIDATION").SetAsString("F");
        doc.FieldByName("IS_TEMPLATE").SetAsString("F");
        doc.Post();
    }
    SetTypeId("quote.rsk.lumora");
    SetDocType("Quote");
    SetIsVisible("T");
    const std::string code = Code();
    {
        TMemTable& q = Quote->ClientDataSet();
        // The table was emptied shortly before, so this relies on Edit opening a row when there is
        // none.
        q.Edit();
        q.FieldByName("code").SetAsString(code);
        q.FieldByName("product_range_code").SetAsString("LNR");
        q.FieldByName("requirement_code").SetAsString("RSK");
        q.FieldByName("SOURCE").SetAsString("NORM");
        q.Post();
    }
    {
        TMemTable& lmr = LMRQuote->ClientDataSet();
        lmr.Edit();
        lmr.FieldByName("special_quote").SetAsString("No");
        lmr.FieldByName("policy_conforming").SetAsString("No");
        // DateOf drops the time of day: a quote made at 14:30 gets an inception date at the start
        // of that same day.
        lmr.FieldByName("inception_date").SetAsDateTime(DateOf(now));
        lmr.FieldByName("FREQUENCY").SetAsString("M");
        lmr.FieldByName("quote_code").SetAsString(code);
        lmr.FieldByName("TOTAL_KSTI_GUARANTEED_DISCOUNT").SetAsFloat(0);
        lmr.Post();
    }
}

// Goes over the defaults of InitializeDAO once the product is known, and raises an exception if
// the tables are not there yet.
void TKDesignerQuoteDataEntity::SetupQuoteFirstTimeDefaults(const std::string& ProductCode, int PackageCode,
                                                             const std::string&, const std::string&) {
    if (!LMRQuote || !Quote) throw Exception("The quote has no tables: InitializeDAO has not run");
    // The insurable interest subcode already on the quote is passed back in, so only the product
    // and package change, and the interest code is looked up afresh from that subcode.
    SetProductDetails(ProductCode, IntToStr(InsurableInterestSubcode()), PackageCode);
    SetInceptionDate(GeneralRulesService().SetInceptionDate());
    SetSpecialQuote(_UserService::HasRole(1) ? "Yes" : "No");
    SetTariffDate(ProductDefinitionsService().GetTariffDate());
    SetLmrQuoteFrequency("M");
    // A tax status that was already chosen is kept; "N" only fills a blank.
    if (TaxStatus().empty()) SetTaxStatus("N");
}

void TKDesignerQuoteDataEntity::SetProductDetails(const std::string& ProductCode, const std::string& InsurableSubcode,
                                                  int PackageCode) {
    if (!LMRQuote || !Quote) throw Exception("The quote has no tables: InitializeDAO has not run");
    TMemTable& lmr = LMRQuote->ClientDataSet();
    lmr.Edit();
    lmr.FieldByName("package_code").SetAsInteger(PackageCode);
    lmr.Post();
    TMemTable& q = Quote->ClientDataSet();
    q.Edit();
    q.FieldByName("product_code").SetAsString(ProductCode);
    q.Post();
    // The lookup runs between two separate edits of the same row, so a failure in it leaves
    // neither table in edit mode. The package and product codes are already posted by then.
    const std::string interest = ProductDefinitionsService().GetInsurableInterestCode(InsurableSubcode);
    lmr.Edit();
    lmr.FieldByName("insurable_interest").SetAsString(interest);
    lmr.FieldByName("insurable_interest_subcode").SetAsString(InsurableSubcode);
    lmr.Post();
}

void TKDesignerQuoteDataEntity::ApplyIDTypeDefaults() {
    if (!Applicants || !LifeAssureds || !FullApplication) return;
    // Store keys are the person's sequence number followed by a suffix. For number 2 with
    // "2_rbSection1ID" at TRUE and CurrentCountry 0 the result is "RSA". If "2_rbSection1Passport"
    // is TRUE as well, the result is "UNKNO", because the passport is tested last and wins. With
    // neither set the empty start value comes back and the caller writes nothing.
    auto typeFor = [this](const std::string& seq, const char* idKey, const char* passportKey,
                          std::string current) -> std::string {
        if (FullApplication->Values(seq + idKey) == "TRUE") {
            if (CountryState().CurrentCountry == 0) current = "RSA";
            else if (CountryState().CurrentCountry == 1) current = "NAB";
        }
        if (FullApplication->Values(seq + passportKey) == "TRUE") current = "UNKNO";
        return current;
    };
    // Walking the lives changes the current life; the guard puts the user's position back on every
    // way out.
    TQuotePositionGuard guard(*this);
    TMemTable& app = Applicants->ClientDataSet();
    for (app.First(); !app.Eof(); app.Next()) {
        // A type that is already filled in is never overwritten, here or in the loop over the
        // lives.
        if (!ApplicantIDType().empty()) continue;
        std::string t = typeFor(ApplicantSeqNo(), "_rbSection1ID", "_rbSection1Passport", {});
        if (!t.empty()) SetApplicantIDType(t);
    }
    TMemTable& lives = LifeAssureds->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        if (!LifeAssuredIDType().empty()) continue;
        std::string t = typeFor(LifeAssuredSeqNo(), "_rbSection2ID", "_rbSection2Passport", {});
        if (!t.empty()) SetLifeAssuredIDType(t);
    }
}

// ---------------------------------------------------------------------------------
// Transactions: snapshots of the twelve tables

void TKDesignerQuoteDataEntity::StartTransaction() {
    // DOC is created last, so its presence means that tables_ is filled and the loops over it
    // here, in Commit and in Rollback need no null test.
    if (!DOC) return;
    TQuoteBookmarks marks;
    GetAllQuoteBookmarks(marks.LRPlace, marks.LAPlace, marks.BenefitPlace, marks.RiderPlace);
    for (auto* e : tables_) e->StartTransaction();
    transactionMarks_.push_back(std::move(marks));
}

// Closes the innermost level and keeps the rows as they are. After two StartTransaction calls one
// Commit leaves one mark, InTransaction stays true, and a Rollback then goes back to the first
// snapshot. Without an open transaction it does nothing.
void TKDesignerQuoteDataEntity::Commit() {
    if (!DOC || transactionMarks_.empty()) return;
    for (auto* e : tables_) e->Commit();
    transactionMarks_.pop_back();
}

void TKDesignerQuoteDataEntity::Rollback() {
    if (!DOC || transactionMarks_.empty()) return;
    // The mark is taken off before the tables are rolled back, so this level is closed even if one
    // of them throws.
    TQuoteBookmarks marks = std::move(transactionMarks_.back());
    transactionMarks_.pop_back();
    // Tables come back one at a time; a cascade in between would filter by rows that do not belong
    // together.
    SetCascadeBound(false);
    try {
        for (auto* e : tables_) e->Rollback();
    } catch (...) {
        // Bound again before the error goes on, since otherwise later moves would no longer filter
        // the tables below.
        SetCascadeBound(true);
        throw;
    }
    SetCascadeBound(true);
    // The rows are back; make the filters match the restored positions again.
    ResetCascadeFromLifeRole();
    // Positions come after the filters, because a bookmarked row has to be visible under the
    // filter of its parent before it can be made current again.
    SetAllQuoteBookmarks(marks.LRPlace, marks.LAPlace, marks.BenefitPlace, marks.RiderPlace);
    // The rows changed without going through a property write, so remembered answers have to be
    // marked stale here.
    ++writeGeneration_;
}

bool TKDesignerQuoteDataEntity::InTransaction() const { return !transactionMarks_.empty(); }

void TKDesignerQuoteDataEntity::DropTransactions() {
    // Commit returns without removing a mark when DOC is missing, so without this test the loop
    // would never end. The marks left over in that case are removed by the clear below.
    if (DOC)
        while (!transactionMarks_.empty()) Commit();
    transactionMarks_.clear();
}

}  // namespace vx
