// Current rows of the quote: the cascade that filters the tables below a life
// role, life, benefit or rider when it becomes current; selection by number;
// bookmarks of the walked tables.
#include <exception>
#include <string>

#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"

namespace vx {

namespace {

// Sets a table's ignore flag for a scope and puts the previous value back.
class TIgnoreScope {
public:
    // A null entity is allowed and makes the scope do nothing. Keeping the earlier value lets
    // scopes nest: an inner one does not switch callbacks back on while an outer one still wants
    // them off.
    explicit TIgnoreScope(TBaseDataEntity* e) : e_(e), prev_(e ? e->IgnoreAfterScrollCallback() : false) {
        if (e_) e_->SetIgnoreAfterScrollCallback(true);
    }
    ~TIgnoreScope() {
        if (e_) e_->SetIgnoreAfterScrollCallback(prev_);
    }
    // A copy would put the flag back a second time, possibly after someone else had changed it.
    TIgnoreScope(const TIgnoreScope&) = delete;
    TIgnoreScope& operator=(const TIgnoreScope&) = delete;

private:
    TBaseDataEntity* e_;
    bool prev_;
};

// Suspends the attached-controls updates of the dependent tables while a cascade works.
class TControlsScope {
public:
    // Tables that do not exist are skipped, and those disabled are remembered, so the destructor
    // makes exactly one EnableControls call for each DisableControls, also when a cascade throws.
    explicit TControlsScope(const TKDesignerQuoteDataEntity& q) {
        static constexpr TQuoteTable dependents[] = {TQuoteTable::LifeAssureds,   TQuoteTable::Benefits,
                                                     TQuoteTable::RiderBenefits,  TQuoteTable::BenefitQXValues,
                                                     TQuoteTable::RiderQXValues,  TQuoteTable::LinkedBenefits};
        for (TQuoteTable t : dependents) {
            if (TDataSet* ds = q.DataSetOf(t)) {
                ds->DisableControls();
                tables_[count_++] = ds;
            }
        }
    }
    ~TControlsScope() {
        for (int i = 0; i < count_; ++i) tables_[i]->EnableControls();
    }
    TControlsScope(const TControlsScope&) = delete;
    TControlsScope& operator=(const TControlsScope&) = delete;

private:
    // Has room for the six entries of the dependents list; a table added there needs a larger
    // array here.
    TDataSet* tables_[6] = {};
    int count_ = 0;
};

// The integer value of a key cell; none for a null cell or text that is no number.
bool CellNumber(const TValue& v, int& out) {
    // Key columns may hold integers or text, and filters compare numbers, so the forms are brought
    // together here. On false, callers should not use out.
    if (v.IsEmptyOrNull()) return false;
    if (v.Kind() == TValueKind::Integer) {
        out = static_cast<int>(v.AsInteger());
        return true;
    }
    if (const std::string* t = v.TextPtr()) {
        // Keys are short runs of digits: read those without a trimmed copy.
        if (!t->empty() && t->size() <= 9) {
            int n = 0;
            std::size_t i = 0;
            for (; i < t->size(); ++i) {
                // The subtraction is unsigned, so a character below '0' wraps to a huge value and
                // the single test against 9 catches both sides. For "42" the digits 4 and 2 give 4
                // and then 42.
                const unsigned d = static_cast<unsigned>(static_cast<unsigned char>((*t)[i])) - '0';
                if (d > 9) break;
                n = n * 10 + static_cast<int>(d);
            }
            // Reached with all characters read only if each was a digit. Something like " 7" or
            // "-1" stops early and goes to the trimmed conversion below.
            if (i == t->size()) {
                out = n;
                return true;
            }
        }
        return TryStrToInt(Trim(*t), out);
    }
    return TryStrToInt(Trim(v.AsString()), out);
}

// CurrentNumber indexes this list with the value of TKeyColumn, so the order here must follow the
// order of that enumeration.
constexpr std::string_view kKeyColumnNames[] = {"SEQ_NO", "LIFE_ASSURED_SEQ_NO", "BENEFIT_SEQ_NO",
                                                 "QUOTE_CLIENT_SEQ_NO"};

using quoteinternal::CellText;

}  // namespace

// ---------------------------------------------------------------------------------
// Cascade

int TKDesignerQuoteDataEntity::CurrentNumber(TQuoteTable t, TKeyColumn column) const {
    // Gives -1 for a missing or empty table as well as for a key that is no number. Passed on as a
    // filter value, -1 matches no row with a positive key, so the tables below come up empty
    // instead of keeping rows of the previous parent.
    TDataSet* ds = DataSetOf(t);
    if (!ds || ds->IsEmpty()) return -1;
    // The column is looked up once per structure of the table, as property columns are.
    TResolvedColumn& cached = keyColumns_[static_cast<std::size_t>(t)][static_cast<std::size_t>(column)];
    // A changed structure version makes the stored index stale, since columns may have moved; a
    // negative index means the column was not looked up yet.
    if (cached.structure != ds->StructureVersion() || cached.column < 0) {
        const std::string_view name = kKeyColumnNames[static_cast<std::size_t>(column)];
        const int col = ds->FieldIndex(name);
        if (col < 0) ds->FieldByName(name);  // raises the dataset layer's field-not-found error
        cached = {ds->StructureVersion(), col};
    }
    int n = -1;
    return CellNumber(ds->Fields(cached.column).Value(), n) ? n : -1;
}

// A table that does not exist is passed over, so the cascades can list their filters without
// testing each table.
void TKDesignerQuoteDataEntity::ApplyFilter(TQuoteTable t, std::initializer_list<TDataSet::TFilterTerm> terms) {
    auto* e = Table(t);
    if (!e) return;
    TMemTable& ds = e->ClientDataSet();
    // A changed condition re-positions the table and runs its cascade once: here when
    // the filter is on, else when it is switched on (a filter that is off changes no view).
    // The conditions go in as values: no filter text is made or parsed at each step.
    ds.SetFilterTerms(terms);
    ds.SetFiltered(true);
}

void TKDesignerQuoteDataEntity::CascadeFromBenefit(int L, int B) {
    ApplyFilter(TQuoteTable::LinkedBenefits, {{"benefit_seq_no", B}});
    ApplyFilter(TQuoteTable::RiderBenefits, {{"LIFE_ASSURED_SEQ_NO", L}, {"BENEFIT_SEQ_NO", B}});
    // Read after the riders are filtered, because it must be the current rider of the new view.
    // For life 1, benefit 2 and current rider 3, the rider qx rows are filtered on 1, 2, 3; for a
    // benefit without riders the last value is -1 and no rider rows show.
    const int R = CurrentNumber(TQuoteTable::RiderBenefits, TKeyColumn::SeqNo);
    ApplyFilter(TQuoteTable::BenefitQXValues, {{"LIFE_ASSURED_SEQ_NO", L}, {"BENEFIT_SEQ_NO", B}});
    ApplyFilter(TQuoteTable::RiderQXValues,
                {{"LIFE_ASSURED_SEQ_NO", L}, {"BENEFIT_SEQ_NO", B}, {"RIDER_SEQ_NO", R}});
}

// Sets all the levels below a life explicitly, although filtering the benefits can run their own
// cascade. RunCascade returns at once for an empty table, so for a life without benefits these
// steps are what clears the riders, links and qx rows of the life before.
void TKDesignerQuoteDataEntity::CascadeFromLife(int L) {
    ApplyFilter(TQuoteTable::Benefits, {{"LIFE_ASSURED_SEQ_NO", L}});
    // Must follow the filter above: read earlier, it would be a benefit of the previous life.
    const int B = CurrentNumber(TQuoteTable::Benefits, TKeyColumn::SeqNo);
    ApplyFilter(TQuoteTable::RiderBenefits, {{"LIFE_ASSURED_SEQ_NO", L}, {"BENEFIT_SEQ_NO", B}});
    ApplyFilter(TQuoteTable::LinkedBenefits, {{"benefit_seq_no", B}});
    const int R = CurrentNumber(TQuoteTable::RiderBenefits, TKeyColumn::SeqNo);
    ApplyFilter(TQuoteTable::BenefitQXValues, {{"LIFE_ASSURED_SEQ_NO", L}, {"BENEFIT_SEQ_NO", B}});
    ApplyFilter(TQuoteTable::RiderQXValues,
                {{"LIFE_ASSURED_SEQ_NO", L}, {"BENEFIT_SEQ_NO", B}, {"RIDER_SEQ_NO", R}});
}

void TKDesignerQuoteDataEntity::RunCascade(quotetables::TQuoteTableEntity& table) {
    // An empty table runs no cascade, so the levels above must set the filters below it
    // themselves. The parent test keeps a table that belongs to another quote from changing this
    // one.
    if (table.IgnoreAfterScrollCallback() || table.Parent() != this || table.ClientDataSet().IsEmpty()) return;
    // Called after the checks, so the trace shows cascades that really run and not the requests
    // that were turned away.
    if (cascadeTrace_) cascadeTrace_(table.Kind());
    switch (table.Kind()) {
        case TQuoteTable::LifeRole: {
            TControlsScope controls(*this);
            // The role names its life by number, and that number drives both the move in the lives
            // table and the filters below.
            const int L = CurrentNumber(TQuoteTable::LifeRole, TKeyColumn::QuoteClientSeqNo);
            if (LifeAssureds) {
                // Without this the move would run the lives table's own cascade, which works back
                // on the role table and repeats the filtering done below.
                TIgnoreScope quiet(LifeAssureds.get());
                TMemTable& lives = LifeAssureds->ClientDataSet();
                const int remembered = lives.RecNo();
                // One move to the life's row, not a step through every row before it.
                const bool found = lives.FieldIndex("SEQ_NO") >= 0 &&
                                   lives.Locate("SEQ_NO", {TValue(L)});
                // A role may name a life with no row. The lives table then returns to the record
                // it was on, while the filters below still use the role's number.
                if (!found) {
                    lives.First();
                    lives.SetRecNo(remembered);
                }
            }
            CascadeFromLife(L);
            break;
        }
        case TQuoteTable::LifeAssureds: {
            TControlsScope controls(*this);
            const int L = CurrentNumber(TQuoteTable::LifeAssureds, TKeyColumn::SeqNo);
            TMemTable& lives = LifeAssureds->ClientDataSet();
            if (LifeRole && lives.RecNo() > 0) {
                TMemTable& roles = LifeRole->ClientDataSet();
                // Role and life rows are paired by position, which makes sense only when both
                // views have the same number of rows. With 3 lives and 2 roles the role stays
                // where it is; with 3 and 3, moving to life 2 brings up role 2.
                if (roles.RecordCount() == lives.RecordCount() && roles.RecNo() != lives.RecNo()) {
                    // Keeps the role's move from starting a cascade that would move the lives
                    // table again.
                    TIgnoreScope quiet(LifeRole.get());
                    roles.SetRecNo(lives.RecNo());
                }
            }
            CascadeFromLife(L);
            break;
        }
        case TQuoteTable::Benefits: {
            TControlsScope controls(*this);
            // Both keys come from the benefit row itself, so the filters fit this benefit
            // whichever life row is current.
            CascadeFromBenefit(CurrentNumber(TQuoteTable::Benefits, TKeyColumn::LifeAssuredSeqNo),
                               CurrentNumber(TQuoteTable::Benefits, TKeyColumn::SeqNo));
            break;
        }
        case TQuoteTable::RiderBenefits: {
            // A rider has just its qx rows below it, so the benefit's own qx rows and links are
            // left alone.
            TControlsScope controls(*this);
            const int L = CurrentNumber(TQuoteTable::RiderBenefits, TKeyColumn::LifeAssuredSeqNo);
            const int B = CurrentNumber(TQuoteTable::RiderBenefits, TKeyColumn::BenefitSeqNo);
            const int R = CurrentNumber(TQuoteTable::RiderBenefits, TKeyColumn::SeqNo);
            ApplyFilter(TQuoteTable::RiderQXValues,
                        {{"LIFE_ASSURED_SEQ_NO", L}, {"BENEFIT_SEQ_NO", B}, {"RIDER_SEQ_NO", R}});
            break;
        }
        default:
            break;
    }
}

// Filters everything below the current role again without moving it. The ignore flag still
// applies, because the call goes through RunCascade.
void TKDesignerQuoteDataEntity::ResetCascadeFromLifeRole() {
    if (LifeRole && !LifeRole->ClientDataSet().IsEmpty()) RunCascade(*LifeRole);
}

// ---------------------------------------------------------------------------------
// Selection

bool TKDesignerQuoteDataEntity::SelectInTable(TQuoteTable t, std::string_view column, const std::string& value) {
    // Errors are logged and not passed on, so to the caller a failed search looks the same as a
    // value that is not there.
    bool found = false;
    try {
        TDataSet* ds = DataSetOf(t);
        if (!ds) return false;
        const int col = ds->FieldIndex(column);
        if (col < 0) ds->FieldByName(column);  // raises: swallowed below
        // Starts at the first row and steps, so a table with callbacks on runs its cascade for the
        // rows it passes. After a miss the table stands at its end, not on the row it came from.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (CellText(ds->Fields(col).Value()) == value) {
                found = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        LogIfEnabled(std::string("Exception(Select ") + std::string(QuoteTableName(t)) + ") " + e.what());
    }
    return found;
}

bool TKDesignerQuoteDataEntity::SelectLifeAssuredRole(const std::string& LANr) {
    // If the life is already current nothing moves, which saves the walk and also keeps the
    // current benefit and rider.
    if (LifeAssuredSeqNo() == LANr) return true;
    return SelectInTable(TQuoteTable::LifeRole, "QUOTE_CLIENT_SEQ_NO", LANr);
}

// A life is selected through its role, so that the cascade brings the role, the life and the
// tables below into line.
bool TKDesignerQuoteDataEntity::SelectLifeAssured(const std::string& LANr) { return SelectLifeAssuredRole(LANr); }

bool TKDesignerQuoteDataEntity::SelectBenefit(const std::string& BNr) {
    // The search sees only the current life's benefits, because the table is filtered. Select the
    // life first; the same number is not looked for on other lives.
    if (BenefitSeqNo() == BNr) return true;
    return SelectInTable(TQuoteTable::Benefits, "seq_no", BNr);
}

bool TKDesignerQuoteDataEntity::SelectRiderBenefit(const std::string& BNr) {
    // The same holds one level down: the riders searched are those of the current benefit.
    if (RiderBenefitSeqNo() == BNr) return true;
    return SelectInTable(TQuoteTable::RiderBenefits, "seq_no", BNr);
}

bool TKDesignerQuoteDataEntity::SelectBenefitOnLife(const std::string& LNr, const std::string& BNr) {
    // The order is required: this move filters the benefits to the given life, and SelectBenefit
    // then looks among those.
    SelectLifeAssured(LNr);
    return SelectBenefit(BNr);
}

void TKDesignerQuoteDataEntity::SelectSubLifeAssuredOnCurrentBenefit() {
    SelectLifeAssured(BenefitSubLifeAssuredSeqNo());
}

bool TKDesignerQuoteDataEntity::SelectSubLifeLinkedBenefit() {
    if (!LinkedBenefits) return false;
    // Copied up front, because once another life is current this would give the second life of a
    // different benefit.
    const std::string subLife = BenefitSubLifeAssuredSeqNo();
    TMemTable& linked = LinkedBenefits->ClientDataSet();
    for (linked.First(); !linked.Eof(); linked.Next()) {
        if (LinkedBenefitClientSeqNo() == subLife) {
            // Read before the move, which filters the links anew. For the same reason the walk
            // ends right after it. No positions are put back here, so a caller who wants to return
            // holds a guard with linked benefits, as GetSpouseFuneralData does.
            const std::string benefit = LinkedBenefitLinkedBenefitSeqNo();
            SelectBenefitOnLife(subLife, benefit);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Bookmarks

namespace {

void TakeBookmark(const TBaseDataEntity* e, TBookmark& bm) {
    if (e) e->GetBookmark(bm);
    else {
        // A missing table yields a bookmark with four zeros, so the caller does not carry an old
        // position left in a reused variable.
        if (bm.size() < 4) bm.resize(4);
        bm[0] = bm[1] = bm[2] = bm[3] = 0;
    }
}

// Skips a missing table, which is why the zeros from TakeBookmark are not used as a position.
void GoBookmark(TBaseDataEntity* e, const TBookmark& bm) {
    if (e) e->GotoBookmark(bm);
}

}  // namespace

void TKDesignerQuoteDataEntity::GetAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                                                     TBookmark& RiderPlace) const {
    TakeBookmark(QuoteClientLifeRole, LRPlace);
    TakeBookmark(LifeAssureds.get(), LAPlace);
    TakeBookmark(Benefits.get(), BenefitPlace);
    TakeBookmark(RiderBenefits.get(), RiderPlace);
}

void TKDesignerQuoteDataEntity::SetAllQuoteBookmarks(const TBookmark& LRPlace, const TBookmark& LAPlace,
                                                     const TBookmark& BenefitPlace, const TBookmark& RiderPlace) {
    // The order runs from top to bottom, because a move at one level filters the levels below and
    // changes their current rows. Putting back the rider before the benefit would lose it again in
    // the benefit's cascade.
    GoBookmark(QuoteClientLifeRole, LRPlace);
    GoBookmark(LifeAssureds.get(), LAPlace);
    GoBookmark(Benefits.get(), BenefitPlace);
    GoBookmark(RiderBenefits.get(), RiderPlace);
}

void TKDesignerQuoteDataEntity::FreeAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                                                      TBookmark& RiderPlace) const {
    TBaseDataEntity::FreeBookmark(LRPlace);
    TBaseDataEntity::FreeBookmark(LAPlace);
    TBaseDataEntity::FreeBookmark(BenefitPlace);
    TBaseDataEntity::FreeBookmark(RiderPlace);
}

void TKDesignerQuoteDataEntity::GetAllQuoteBookmarksIncLinkedBenefits(TBookmark& LRPlace, TBookmark& LAPlace,
                                                                      TBookmark& BenefitPlace, TBookmark& RiderPlace,
                                                                      TBookmark& LinkedPlace) const {
    GetAllQuoteBookmarks(LRPlace, LAPlace, BenefitPlace, RiderPlace);
    // Kept apart from the other four, as just the callers that select across linked benefits need
    // this position.
    TakeBookmark(LinkedBenefits.get(), LinkedPlace);
}

void TKDesignerQuoteDataEntity::SetAllQuoteBookmarksIncLinkedBenefits(const TBookmark& LRPlace,
                                                                      const TBookmark& LAPlace,
                                                                      const TBookmark& BenefitPlace,
                                                                      const TBookmark& RiderPlace,
                                                                      const TBookmark& LinkedPlace) {
    SetAllQuoteBookmarks(LRPlace, LAPlace, BenefitPlace, RiderPlace);
    // Comes after the benefit is back, since the benefit's cascade filters the links; the bookmark
    // belongs to that filtered view.
    GoBookmark(LinkedBenefits.get(), LinkedPlace);
}

void TKDesignerQuoteDataEntity::FreeAllQuoteBookmarksIncLinkedBenefits(TBookmark& LRPlace, TBookmark& LAPlace,
                                                                       TBookmark& BenefitPlace, TBookmark& RiderPlace,
                                                                       TBookmark& LinkedPlace) const {
    FreeAllQuoteBookmarks(LRPlace, LAPlace, BenefitPlace, RiderPlace);
    TBaseDataEntity::FreeBookmark(LinkedPlace);
}

TQuotePositionGuard::TQuotePositionGuard(TKDesignerQuoteDataEntity& quote, bool includeLinkedBenefits)
    : quote_(quote), linked_(includeLinkedBenefits) {
    // The flag is kept for Restore, which must put back the same set of tables that was taken
    // here.
    if (linked_) quote_.GetAllQuoteBookmarksIncLinkedBenefits(lr_, la_, benefit_, rider_, linkedPlace_);
    else quote_.GetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
}

void TQuotePositionGuard::Restore() {
    if (done_) return;
    // Set before the moves, so a restore that throws is not tried again by the destructor, and a
    // guard restored early does not move the tables a second time.
    done_ = true;
    if (linked_) quote_.SetAllQuoteBookmarksIncLinkedBenefits(lr_, la_, benefit_, rider_, linkedPlace_);
    else quote_.SetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
}

TQuotePositionGuard::~TQuotePositionGuard() {
    // An exception leaving a destructor would end the program, and the guard may be running while
    // another exception is already on its way. The error is logged instead, and the positions not
    // yet put back stay as they are.
    try {
        Restore();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(restoring quote positions) ") + e.what());
    }
}

}  // namespace vx
