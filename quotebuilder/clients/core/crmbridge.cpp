/*
 * Carries people between the client store and a quote's life and applicant datasets, mostly by
 * acting on whichever row is current. Adding a client fills a row from the store, numbers it if it
 * has no number, and then inserts a role row under that number. For an opened quote, the merge
 * matches its people to store clients and reports whether someone stayed unmatched; the import
 * matches again and creates the clients still lacking. The sync and difference operations walk the
 * rows and use the client number in each as the link to the store, passing over rows without a
 * positive one.
 */
#include "quotebuilder/clients/core/crmbridge.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "foundation/crmuser.h"
#include "foundation/logger.h"
#include "platform/dataset.h"
#include "platform/textfmt.h"
#include "quotemodel/crmtransfer.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

// Ties a row to its client in the store; lives and applicants both use this column name.
constexpr const char* kIdColumn = "CRMCLIENTID";

// Turns a missing dataset into an exception, so callers can use the reference without a null
// check. The quote keeps ownership of the dataset.
TDataSet& Lives(TKDesignerQuoteDataEntity& quote) {
    TDataSet* ds = quote.DataSetOf(TQuoteTable::LifeAssureds);
    if (!ds) throw Exception("The quote has no tables: InitializeDAO has not run");
    return *ds;
}
TDataSet& ApplicantRows(TKDesignerQuoteDataEntity& quote) {
    TDataSet* ds = quote.DataSetOf(TQuoteTable::Applicants);
    if (!ds) throw Exception("The quote has no tables: InitializeDAO has not run");
    return *ds;
}

// The quote's current rows, put back when the scope ends, however it ends.
class TQuotePlaces {
public:
    // The bookmarks are taken at construction, so an instance has to be declared before the first
    // cursor movement it is meant to undo. It holds only a reference, so the quote must outlive
    // it.
    explicit TQuotePlaces(TKDesignerQuoteDataEntity& quote) : quote_(quote) {
        quote_.GetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
    }
    ~TQuotePlaces() {
        // A destructor that lets an exception out ends the program, above all while another
        // exception is unwinding, so a failed restore is only logged.
        try {
            quote_.SetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
        } catch (const std::exception& e) {
            LogMessage(std::string("TLumoraDataEntityCRMBridge: positions not restored: ") + e.what());
        }
        // Placed after the catch so that the bookmarks are freed whether or not the restore
        // worked.
        quote_.FreeAllQuoteBookmarks(lr_, la_, benefit_, rider_);
    }
    // A copy would restore and free the same four bookmarks a second time.
    TQuotePlaces(const TQuotePlaces&) = delete;
    TQuotePlaces& operator=(const TQuotePlaces&) = delete;

private:
    TKDesignerQuoteDataEntity& quote_;
    TBookmark lr_, la_, benefit_, rider_;
};

// A cell as a whole number; false when it is empty or does not read as one.
bool CellNumber(const TValue& cell, std::int64_t& number) {
    if (cell.IsEmptyOrNull()) return false;
    return TryStrToInt64(Trim(cell.AsString()), number);
}

// The client number of the current row; 0 when it has none.
std::int64_t CurrentClientId(TDataSet& ds) {
    std::int64_t id = 0;
    const TField* field = ds.FindField(kIdColumn);
    if (!field || !CellNumber(field->Value(), id)) return 0;
    return id;
}

// Overwrites the number in the current row, so the caller must have positioned the dataset first.
void SetCurrentClientId(TDataSet& ds, std::int64_t crmId) {
    ds.Edit();
    ds.FieldByName(kIdColumn).SetAsInteger(crmId);
    ds.Post();
}

// Blanks alone count as empty. Both callers make sure that the seq_no column exists before asking.
bool SeqNoEmpty(TDataSet& ds) { return Trim(ds.FieldByName("seq_no").AsString()).empty(); }

// The client numbers of every row, in row order; rows without one are left out, as
// no client of the store stands behind them.
std::vector<std::int64_t> ClientIdsOf(TDataSet& ds) {
    // Walks the cursor to the end and does not put it back; the caller holds a TQuotePlaces for
    // that. A client number found in two rows is returned twice.
    std::vector<std::int64_t> ids;
    const int column = ds.FieldIndex(kIdColumn);
    if (column < 0) return ids;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::int64_t id = 0;
        if (CellNumber(ds.Fields(column).Value(), id) && id > 0) ids.push_back(id);
    }
    return ids;
}

// Whether a row of age next birthday below 16 (or one that does not read) is left
// out of the differences: children are never reported.
bool TakesPartInDifferences(const TDataSet& ds) {
    // Returns true for a row that is compared. A missing column or an empty age lets the row take
    // part, 16 takes part, while 15 or a text such as "abc" does not.
    const TField* anb = const_cast<TDataSet&>(ds).FindField("age_next_birthday");
    if (!anb || anb->Value().IsEmptyOrNull()) return true;
    const std::string text = Trim(anb->AsString());
    if (text.empty()) return true;
    std::int64_t age = 0;
    if (!TryStrToInt64(text, age)) return false;
    return age >= 16;
}

// The store's clients that match a person (first id wins).
TCRMIDArray FindPerson(const std::string& firstName, const std::string& surname, TDateTime dateOfBirth,
                       const std::string& id) {
    return TCRMUser::DoesCRMUserExists(Trim(firstName), Trim(surname), dateOfBirth, Trim(id));
}

// A new client filled from the current row, which then names it.
std::int64_t CreateClientFromRow(TDataSet& ds) {
    // The new number and GUID are posted before the row's values go to the store, so the row
    // already names its own client when it is read.
    const std::int64_t id = TCRMUser::NewCRMUser();
    ds.Edit();
    ds.FieldByName(kIdColumn).SetAsInteger(id);
    // A quote from another computer carries that store's GUID: left in place it would
    // make the save insert a second client instead of filling the new one.
    if (TField* guid = ds.FindField("GUID")) guid->SetAsString(TCRMUser::GetCRMGUID(id));
    ds.Post();
    PopulateUserDBFromLumoraDataEntity(id, ds);
    return id;
}

// The guard number tells which step failed: 0 emptying the old rows, 1 filling the new row, 2
// numbering it, 3 inserting the role row.
void LogApplicantStep(int guard, const std::exception& e) {
    LogMessage("Exception(TLumoraDataEntityCRMBridge.AddCRMUserToApplicant)" + std::to_string(guard) + " " +
               e.what());
}

}  // namespace

// The order matters: the fill leaves the client's row current, the numbering works on that current
// row, and the role row needs the resulting number. The life is inserted under the client number
// but the role under the sequence number. Nothing is caught here, so an exception skips the
// remaining steps and reaches the caller.
void TLumoraDataEntityCRMBridge::AddCRMUserToLifeAssured(TKDesignerQuoteDataEntity& quote, std::int64_t crmId) {
    TDataSet& lives = Lives(quote);
    PopulateLumoraDataEntityFromUserDB(crmId, lives, kIdColumn, nullptr, false);
    const int seqNo = InsertCRMIDToLifeAssuredAndSetSeqNo(quote, crmId);
    quote.InsertLifeAssuredWithNumber(std::to_string(crmId));
    quote.FixOptionPoliciesInteractiveForLives();
    TFQuoteHelper::UpdateCalcForLifeAssured(quote);
    quote.InsertLifeRoleWithNumber(std::to_string(seqNo));
}

// Emptying, filling, numbering and the role row each have their own guard, so a failure in one is
// logged and the next still runs. The write of the quote code between them is unguarded, and its
// exceptions reach the caller.
void TLumoraDataEntityCRMBridge::AddCRMUserToApplicant(TKDesignerQuoteDataEntity* quote, std::int64_t crmId) {
    if (!quote) return;
    TDataSet& applicants = ApplicantRows(*quote);
    try {
        applicants.First();
        while (!applicants.IsEmpty()) applicants.Delete();
    } catch (const std::exception& e) {
        LogApplicantStep(0, e);
    }
    try {
        PopulateLumoraDataEntityFromUserDB(crmId, applicants, kIdColumn, nullptr, false);
    } catch (const std::exception& e) {
        LogApplicantStep(1, e);
    }
    applicants.Edit();
    // Links the freshly filled row to this quote.
    applicants.FieldByName("quote_code").SetAsString(quote->Code());
    applicants.Post();
    int seq = 0;
    try {
        seq = InsertCRMIDToApplicantAndSetSeqNo(*quote, crmId);
    } catch (const std::exception& e) {
        seq = 0;
        LogApplicantStep(2, e);
    }
    try {
        quote->InsertApplicantRoleWithNumber(std::to_string(seq));
    } catch (const std::exception& e) {
        LogApplicantStep(3, e);
    }
}

bool TLumoraDataEntityCRMBridge::CRMIDAlreadyAsLifeAssured(TKDesignerQuoteDataEntity& quote, std::int64_t crmId) {
    // The stored rows are read in place, so no row moves and no cascade runs.
    const TDataSet& lives = Lives(quote);
    const int column = lives.FieldIndex(kIdColumn);
    // Without the column no life can name a client, so the answer is no.
    if (column < 0) return false;
    const std::string wanted = std::to_string(crmId);
    for (int i = 0; i < lives.TotalRowCount(); ++i) {
        const TValue& cell = lives.StoredRow(i)[static_cast<std::size_t>(column)];
        if (!cell.IsEmptyOrNull() && cell.AsString() == wanted) return true;
    }
    return false;
}

// Works on the current life row. A row that already has a number keeps it and gets that number
// returned, with crmId not written; a number that does not read as one comes back as 0. Only a
// newly numbered row receives both values.
int TLumoraDataEntityCRMBridge::InsertCRMIDToLifeAssuredAndSetSeqNo(TKDesignerQuoteDataEntity& quote,
                                                                   std::int64_t crmId) {
    TDataSet& lives = Lives(quote);
    const int seqColumn = lives.FieldIndex("seq_no");
    if (seqColumn < 0) return -1;
    if (!SeqNoEmpty(lives)) return StrToIntDef(Trim(lives.FieldByName("seq_no").AsString()), 0);
    // The next number after the applicant's and every life's, read from the stored rows
    // so that no row moves while it is worked out.
    std::int64_t highest = 0;
    TDataSet& applicants = ApplicantRows(quote);
    if (!applicants.IsEmpty()) {
        std::int64_t applicantNo = 0;
        if (const TField* f = applicants.FindField("seq_no"); f && CellNumber(f->Value(), applicantNo) &&
                                                               applicantNo > 0)
            highest = applicantNo;
    }
    // Takes the highest number rather than the row count, so gaps are not reused: with applicant 1
    // and lives 2 and 4 the next is 5. Empty cells are skipped, and with no numbers at all the
    // first is 1.
    for (int i = 0; i < lives.TotalRowCount(); ++i) {
        std::int64_t n = 0;
        if (CellNumber(lives.StoredRow(i)[static_cast<std::size_t>(seqColumn)], n)) highest = std::max(highest, n);
    }
    const int next = static_cast<int>(highest + 1);
    lives.Edit();
    lives.FieldByName("seq_no").SetAsString(std::to_string(next));
    lives.FieldByName(kIdColumn).SetAsInteger(crmId);
    lives.Post();
    return next;
}

// Follows the same contract as the life version: -1 without the column, an existing number
// returned untouched, crmId written only along with a new number.
int TLumoraDataEntityCRMBridge::InsertCRMIDToApplicantAndSetSeqNo(TKDesignerQuoteDataEntity& quote,
                                                                 std::int64_t crmId) {
    TDataSet& applicants = ApplicantRows(quote);
    if (applicants.FieldIndex("seq_no") < 0) return -1;
    if (!SeqNoEmpty(applicants)) return StrToIntDef(Trim(applicants.FieldByName("seq_no").AsString()), 0);
    // The current row is already counted, so a sole applicant gets 1.
    const int next = applicants.RecordCount();
    applicants.Edit();
    applicants.FieldByName("seq_no").SetAsString(std::to_string(next));
    applicants.FieldByName(kIdColumn).SetAsString(std::to_string(crmId));
    applicants.Post();
    return next;
}

void TLumoraDataEntityCRMBridge::RepopulateRolesFromCRM(TKDesignerQuoteDataEntity& quote, TDataSet& dataSet,
                                                        TStringList* changeLog, bool onlyRecordChanges) {
    if (dataSet.IsEmpty()) return;
    // An applicant row whose client number is negative stops the refresh for lives and applicants
    // alike; a quote with no applicant row yet goes on.
    if (!ApplicantRows(quote).IsEmpty() && quote.ApplicantCRMClientID() < 0) return;
    // Declared before the service, so the rows are put back last, after the underwriting options
    // have been set.
    TQuotePlaces places(quote);
    // The numbers are gathered in full before the first refresh, so the loop does not depend on
    // where a refresh leaves the cursor.
    for (const std::int64_t id : ClientIdsOf(dataSet))
        PopulateLumoraDataEntityFromUserDB(id, dataSet, kIdColumn, changeLog, onlyRecordChanges);
    // Only recording copies nothing, so there is nothing to derive again.
    if (onlyRecordChanges) return;
    TKLumoraQuoteService service(quote);
    service.SetUnderwritingOptionOnBenefitsOnLife(false);
}

void TLumoraDataEntityCRMBridge::SyncCRMUserToLifeAssureds(TKDesignerQuoteDataEntity& quote, TStringList* changeLog,
                                                           bool onlyRecordChanges) {
    RepopulateRolesFromCRM(quote, Lives(quote), changeLog, onlyRecordChanges);
}

void TLumoraDataEntityCRMBridge::SyncCRMUserToApplicant(TKDesignerQuoteDataEntity& quote, TStringList* changeLog,
                                                        bool onlyRecordChanges) {
    RepopulateRolesFromCRM(quote, ApplicantRows(quote), changeLog, onlyRecordChanges);
}

void TLumoraDataEntityCRMBridge::SyncDataEntityToCRM(TKDesignerQuoteDataEntity& quote) {
    // Applicants go first, so a client who is also a life is written twice, the life row last.
    // Positions are not restored: both datasets are left at their end.
    for (TDataSet* ds : {&ApplicantRows(quote), &Lives(quote)}) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const std::int64_t id = CurrentClientId(*ds);
            // A row without a client would otherwise be saved as a new, unnamed client.
            if (id > 0) PopulateUserDBFromLumoraDataEntity(id, *ds);
        }
    }
}

// Moves the cursor through the whole dataset; its caller restores the positions.
void TLumoraDataEntityCRMBridge::CollectCRMDifferences(TDataSet& dataSet, TStringList& changeLog) {
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        if (!TakesPartInDifferences(dataSet)) continue;
        const std::int64_t id = CurrentClientId(dataSet);
        if (id > 0) GetCRMAndLumoraDataEntityChanges(id, dataSet, &changeLog);
    }
}

void TLumoraDataEntityCRMBridge::GetCRMAndDataEntityDifferencesList(TKDesignerQuoteDataEntity& quote,
                                                                    TStringList& changeLog) {
    TQuotePlaces places(quote);
    CollectCRMDifferences(ApplicantRows(quote), changeLog);
    CollectCRMDifferences(Lives(quote), changeLog);
}

// The quote's getters take no row, so the loops rely on them reading the row the dataset stands
// on. Someone unmatched does not stop the run: the remaining rows are still matched, and the
// unmatched row keeps the client number it had. Both cursors end past their rows.
bool TLumoraDataEntityCRMBridge::MergeCRMwithExistingLumoraDataEntity(TKDesignerQuoteDataEntity& quote) {
    bool unmatched = false;
    TDataSet& lives = Lives(quote);
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const TCRMIDArray found = FindPerson(quote.LifeAssuredFirstName(), quote.LifeAssuredSurname(),
                                             quote.LifeAssuredDateOfBirth(), quote.LifeAssuredID());
        if (found.empty()) unmatched = true;
        else SetCurrentClientId(lives, found.front());
    }
    TDataSet& applicants = ApplicantRows(quote);
    for (applicants.First(); !applicants.Eof(); applicants.Next()) {
        TCRMIDArray found = FindPerson(quote.ApplicantClientFirstname(), quote.ApplicantClientSurname(),
                                       quote.ApplicantClientDateOfBirth(), quote.ApplicantID());
        // An applicant may be a company, so a failed person search is repeated among legal
        // entities, with the first name as its name and the ID as its number.
        if (found.empty())
            found = TCRMUser::DoesCRMLegalEntityExists(Trim(quote.ApplicantClientFirstname()), Trim(quote.ApplicantID()));
        if (found.empty()) {
            unmatched = true;
            // Skips the role row as well, since there is no client to stand behind it.
            continue;
        }
        SetCurrentClientId(applicants, found.front());
        quote.InsertApplicantRoleWithNumber(applicants.FieldByName("seq_no").AsString());
    }
    return unmatched;
}

// Every row walked ends up naming a store client: the first match if there is one, otherwise a new
// client filled from that row.
void TLumoraDataEntityCRMBridge::ImportUserIntoCRMFromLumoraDataEntity(TKDesignerQuoteDataEntity& quote) {
    TDataSet& lives = Lives(quote);
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const TCRMIDArray found = FindPerson(quote.LifeAssuredFirstName(), quote.LifeAssuredSurname(),
                                             quote.LifeAssuredDateOfBirth(), quote.LifeAssuredID());
        if (!found.empty()) SetCurrentClientId(lives, found.front());
        else CreateClientFromRow(lives);
    }
    TDataSet& applicants = ApplicantRows(quote);
    for (applicants.First(); !applicants.Eof(); applicants.Next()) {
        const TCRMIDArray found = FindPerson(quote.ApplicantClientFirstname(), quote.ApplicantClientSurname(),
                                             quote.ApplicantClientDateOfBirth(), quote.ApplicantID());
        std::int64_t id = 0;
        if (!found.empty()) {
            id = found.front();
            SetCurrentClientId(applicants, id);
        } else {
            id = CreateClientFromRow(applicants);
        }
        // Both branches deliver an id, so the quote learns the applicant's client whether it was
        // found or created, before the role row is inserted under the row's sequence number.
        quote.SetCRMClientID(id);
        quote.InsertApplicantRoleWithNumber(applicants.FieldByName("SEQ_NO").AsString());
    }
}

}  // namespace vx
