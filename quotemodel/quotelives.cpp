// The people on a quote: lives and their roles, the applicant role, finding a life
// by its client-store id, and the texts that describe lives, applicant and payer.
#include <algorithm>

#include "foundation/initialize.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"
#include "quotemodel/services.h"

namespace vx {

using quoteinternal::CellText;
using quoteinternal::StoredTexts;

namespace {

// The storage index of the first row whose column text equals value; -1 when none.
int FindStoredRow(const TDataSet& ds, std::string_view column, const std::string& value) {
    const int col = ds.FieldIndex(column);
    // Called for the field-not-found error it raises, so that the loop below does not index a row
    // with -1.
    if (col < 0) ds.FieldByName(column);
    // Stored rows include those hidden by the filter, and reading them moves no current row and
    // runs no event.
    for (int i = 0; i < ds.TotalRowCount(); ++i)
        if (CellText(ds.StoredRow(i)[static_cast<std::size_t>(col)]) == value) return i;
    return -1;
}

// Moves a table to the row with the given storage index (running its row-change
// event as a move does); false when the filter hides the row.
bool MoveToStoredRow(TDataSet& ds, std::string_view column, int storageIndex) {
    // The index needs no check here, because callers have already found the row through
    // FindStoredRow with the same column.
    const int col = ds.FieldIndex(column);
    const TValue& wanted = ds.StoredRow(storageIndex)[static_cast<std::size_t>(col)];
    const std::string text = CellText(wanted);
    // When the current row already has the value nothing moves, so no row-change event runs and
    // the tables below keep their positions. Rows are matched by text and not by index, so among
    // equal values the first visible one is taken.
    if (!ds.IsEmpty() && CellText(ds.Fields(col).Value()) == text) return true;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (CellText(ds.Fields(col).Value()) == text) return true;
    return false;
}

// Gives a default to a null or empty cell and keeps what is already there. The row must be in edit
// or insert state.
void SetIfEmpty(TDataSet& ds, std::string_view column, std::string_view value) {
    TField& f = ds.FieldByName(column);
    if (CellText(f.Value()).empty()) f.SetAsString(value);
}

// Leaving out an empty second name avoids a double space between first name and surname.
std::string NameText(const std::string& first, const std::string& second, const std::string& surname) {
    return second.empty() ? first + " " + surname : first + " " + second + " " + surname;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Inserting people

void TKDesignerQuoteDataEntity::InsertLifeAssuredWithNumber(const std::string& LifeNr) {
    // LifeNr is looked for in CRMCLIENTID and is not the seq_no, which is derived below. A stored
    // life that the filter shows is edited in place, so inserting the same client again updates
    // its row.
    if (!LifeAssureds || !Applicants) throw Exception("The quote has no tables: InitializeDAO has not run");
    TMemTable& lives = LifeAssureds->ClientDataSet();
    // A quote without a code gets "-1" in its rows, as in the other insert methods here.
    const std::string quoteCode = QuoteCode().empty() ? std::string("-1") : QuoteCode();
    // A new life takes the number after the highest one in use: a count of the rows
    // would repeat a number once a life has been removed.
    int highest = 0;
    // Lives and applicants share one run of numbers. With lives 1 and 3 and applicant 4, the next
    // life gets 5; with no numbers at all it gets 1. Texts that are no number are passed over.
    auto raise = [&highest](const std::vector<std::string>& numbers) {
        for (const std::string& t : numbers) {
            int n = 0;
            if (TryStrToInt(Trim(t), n)) highest = std::max(highest, n);
        }
    };
    raise(StoredTexts(lives, "seq_no"));
    raise(StoredTexts(Applicants->ClientDataSet(), "SEQ_NO"));
    // The search covers hidden rows, but editing needs a visible one: when the move fails, a new
    // row is appended instead.
    const int found = FindStoredRow(lives, "CRMCLIENTID", LifeNr);
    if (found >= 0 && MoveToStoredRow(lives, "CRMCLIENTID", found)) lives.Edit();
    else lives.Append();
    try {
        lives.FieldByName("quote_code").SetAsString(quoteCode);
        // An edited life keeps its number, which roles and benefits refer to.
        SetIfEmpty(lives, "seq_no", IntToStr(highest + 1));
        SetIfEmpty(lives, "FITNESS_LEVEL", "5100");
        SetIfEmpty(lives, "AVERAGE_STEPS_TAKEN", "7100");
        // Unlike its neighbours, this column is overwritten at each call, also on a life that
        // already has a value.
        lives.FieldByName("DISTANCE").SetAsString("24000");
        SetIfEmpty(lives, "GYM_VISITS", "8100");
        SetIfEmpty(lives, "OVALIS_NEW_APP", "0");
        TField& interactive = lives.FieldByName("INTERACTIVE_OPTION");
        const int subcode = InsurableInterestSubcode();
        // Subcodes 18 to 20 force option 2, even over a stored choice. For other subcodes a null
        // or 0 becomes 1, and a choice already made is kept.
        if (subcode == 18 || subcode == 19 || subcode == 20) interactive.SetAsInteger(2);
        else if (interactive.IsNull() || interactive.AsInteger() == 0) interactive.SetAsInteger(1);
        lives.Post();
    } catch (...) {
        // Ends the edit or insert without storing it, then lets the caller see the error. The
        // cascade and the event below are not reached.
        lives.Cancel();
        throw;
    }
    // The row's number was given after the move, so the tables below still show the
    // benefits of the number it had then.
    if (!LifeAssureds->IgnoreAfterScrollCallback()) RunCascade(*LifeAssureds);
    // Comes last, so the handler finds the row posted and, unless callbacks are switched off, the
    // dependent tables already filtered for it.
    if (OnInsertLifeAssured) OnInsertLifeAssured(LifeNr);
}

// LifeNr is the life's number within the quote here, not its client id. A role row that already
// names it is reused, so a life does not get a second role row by a repeated call.
void TKDesignerQuoteDataEntity::InsertLifeRoleWithNumber(const std::string& LifeNr) {
    if (!LifeRole) throw Exception("The quote has no tables: InitializeDAO has not run");
    TMemTable& roles = LifeRole->ClientDataSet();
    const std::string quoteCode = QuoteCode().empty() ? std::string("-1") : QuoteCode();
    const int found = FindStoredRow(roles, "QUOTE_CLIENT_SEQ_NO", LifeNr);
    // Remembered for the end of the method: moving to an existing row runs the cascade by itself,
    // while an appended row needs it run explicitly.
    const bool existing = found >= 0 && MoveToStoredRow(roles, "QUOTE_CLIENT_SEQ_NO", found);
    if (existing) roles.Edit();
    else roles.Append();
    try {
        roles.FieldByName("CLIENT_ROLE").SetAsString("1");
        roles.FieldByName("QUOTE_CODE").SetAsString(quoteCode);
        roles.FieldByName("QUOTE_CLIENT_SEQ_NO").SetAsString(LifeNr);
        roles.Post();
    } catch (...) {
        roles.Cancel();
        throw;
    }
    // A new role row was current before it had its life: make its life current now.
    if (!existing && !LifeRole->IgnoreAfterScrollCallback()) RunCascade(*LifeRole);
}

void TKDesignerQuoteDataEntity::InsertApplicantRoleWithNumber(const std::string& ClientNr) {
    if (!QuoteClientApplicantRole) throw Exception("The quote has no tables: InitializeDAO has not run");
    TMemTable& roles = QuoteClientApplicantRole->ClientDataSet();
    const std::string quoteCode = Code().empty() ? std::string("-1") : Code();
    // Visible rows with role "2" are deleted before the new one is added, so the applicant is
    // replaced and not joined by another. The step is in the else branch because Delete already
    // brings up the following row.
    for (roles.First(); !roles.Eof();) {
        if (CellText(roles.FieldByName("CLIENT_ROLE").Value()) == "2") roles.Delete();
        else roles.Next();
    }
    roles.Append();
    try {
        roles.FieldByName("CLIENT_ROLE").SetAsString("2");
        roles.FieldByName("QUOTE_CODE").SetAsString(quoteCode);
        roles.FieldByName("QUOTE_CLIENT_SEQ_NO").SetAsString(ClientNr);
        roles.Post();
    } catch (...) {
        roles.Cancel();
        throw;
    }
}

// ---------------------------------------------------------------------------------
// Finding people

bool TKDesignerQuoteDataEntity::SelectApplicantRole(const std::string& ANr) {
    // On success the matching row stays current; on a miss the walk has run to the end of the
    // table. Callers that need their old place must keep it themselves.
    if (!QuoteClientApplicantRole) return false;
    TMemTable& roles = QuoteClientApplicantRole->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        if (CellText(roles.FieldByName("QUOTE_CLIENT_SEQ_NO").Value()) == ANr) return true;
    return false;
}

// Walks the roles and lets the cascade bring up each life, so the role, life and benefit tables
// agree on the life found. That life stays current; "-1" means none matched.
std::string TKDesignerQuoteDataEntity::SelectLifeAssuredWithCRMID(std::int32_t CRMID) {
    if (!LifeRole || !LifeAssureds) return "-1";
    TMemTable& roles = LifeRole->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        // A life without a client record has no id to match.
        const TValue& id = LifeAssureds->ClientDataSet().FieldByName("CRMCLIENTID").Value();
        if (LifeAssureds->ClientDataSet().IsEmpty() || id.IsEmptyOrNull()) continue;
        if (LifeAssuredCRMClientID() == CRMID) return LifeAssuredSeqNo();
    }
    return "-1";
}

std::string TKDesignerQuoteDataEntity::GetLifeAssuredWithCRMID(std::int32_t CRMID) {
    // The result string is built before the guard's destructor runs, so it holds the found life's
    // number although the positions are put back.
    TQuotePositionGuard guard(*this);
    return SelectLifeAssuredWithCRMID(CRMID);
}

std::string TKDesignerQuoteDataEntity::GetLifeAssuredTitleCode(const std::string& LACode) {
    if (LACode.empty() || !LifeRole || !LifeAssureds) return {};
    TQuotePositionGuard guard(*this);
    TMemTable& roles = LifeRole->ClientDataSet();
    // Each role step makes its life current, so TITLE is read from the matching life. An unknown
    // code gives an empty text, the same as a life without a title.
    for (roles.First(); !roles.Eof(); roles.Next())
        if (LifeAssuredSeqNo() == LACode)
            return quoteinternal::ColumnText(LifeAssureds->ClientDataSet(), "TITLE");
    return {};
}

// Answers for the current benefit's second life; without one the code is empty and so is the
// result.
std::string TKDesignerQuoteDataEntity::GetLastDeathLifeAssuredTitleCode() {
    return GetLifeAssuredTitleCode(BenefitSubLifeAssuredSeqNo());
}

// ---------------------------------------------------------------------------------
// Texts

std::string TKDesignerQuoteDataEntity::GetLifeAssuredDescription() const {
    std::string s = NameText(LifeAssuredFirstName(), LifeAssuredSecondName(), LifeAssuredSurname());
    const std::string born = GetLifeAssuredDateOfBirthAsString();
    // The brackets are left out when no birth date is known, unlike in
    // GetLifeAssuredDescriptionFromCode, which writes them regardless.
    if (!born.empty()) s += " (" + born + ")";
    return s;
}

std::string TKDesignerQuoteDataEntity::CurrentLifeNameAndSurname() const {
    return LifeAssuredFirstName() + " " + LifeAssuredSurname();
}

// Works in two ways. A given code describes that one life, and MIDesc plays no part. An empty code
// lists the lives one per line, limited to those with interactive option MIDesc unless it is 0.
std::string TKDesignerQuoteDataEntity::GetLifeAssuredDescriptionFromCode(const std::string& LACode, int MIDesc) {
    if (!LifeRole || !LifeAssureds) return {};
    TQuotePositionGuard guard(*this);
    // Reads whichever life is current, so the role walk has to stand on the wanted life when this
    // is called.
    auto describe = [this] {
        return NameText(LifeAssuredFirstName(), LifeAssuredSecondName(), LifeAssuredSurname()) + " (" +
               GetLifeAssuredDateOfBirthAsString() + ")";
    };
    TMemTable& roles = LifeRole->ClientDataSet();
    std::string out;
    if (!LACode.empty()) {
        for (roles.First(); !roles.Eof(); roles.Next())
            if (LifeAssuredSeqNo() == LACode) return describe();
        // An unknown code gives an empty text and does not fall through to the list of all lives.
        return {};
    }
    for (roles.First(); !roles.Eof(); roles.Next()) {
        if (MIDesc != 0 && LifeAssuredInteractiveOption() != MIDesc) continue;
        // The line break goes in front of each entry after the first, so the text does not end in
        // one. With options 1, 2 and 2 and MIDesc 2, the result is two lines with one break.
        if (!out.empty()) out += "\r\n";
        out += describe();
    }
    return out;
}

std::string TKDesignerQuoteDataEntity::GetSecondLifeAssuredDescription() {
    const std::string sub = BenefitSubLifeAssuredSeqNo();
    // The empty case is caught here because GetLifeAssuredDescriptionFromCode would take an empty
    // code as a request for all lives.
    return sub.empty() ? std::string() : GetLifeAssuredDescriptionFromCode(sub, 0);
}

// Like the description from a code but without the birth date, and an empty code gives an empty
// text instead of a list.
std::string TKDesignerQuoteDataEntity::GetNameAndSurnameFromCode(const std::string& LACode) {
    if (LACode.empty() || !LifeRole) return {};
    TQuotePositionGuard guard(*this);
    TMemTable& roles = LifeRole->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        if (LifeAssuredSeqNo() == LACode)
            return NameText(LifeAssuredFirstName(), LifeAssuredSecondName(), LifeAssuredSurname());
    return {};
}

std::string TKDesignerQuoteDataEntity::LifeAssuredDescription() const {
    return Format("%s %s (%s)", {LifeAssuredFirstName(), LifeAssuredSurname(), GetLifeAssuredDateOfBirthAsString()});
}

std::string TKDesignerQuoteDataEntity::LifeAssuredDescriptionWithID() const {
    const std::string id = LifeAssuredID();
    // Without an ID the shorter form is used, which avoids a dangling dash after the birth date.
    if (id.empty()) return LifeAssuredDescription();
    return Format("%s %s (%s - %s)",
                  {LifeAssuredFirstName(), LifeAssuredSurname(), GetLifeAssuredDateOfBirthAsString(), id});
}

std::string TKDesignerQuoteDataEntity::ApplicantDescription() const {
    const TDateTime born = ApplicantClientDateOfBirth();
    // A date of 0 counts as no birth date; the brackets then hold the applicant's ID and the
    // surname is left out.
    if (born != 0)
        return Trim(Format("%s %s (%s)", {ApplicantClientFirstname(), ApplicantClientSurname(),
                                          DateToStr(born, GetAppFormatSettings())}));
    return Trim(Format("%s (%s)", {ApplicantClientFirstname(), ApplicantID()}));
}

std::string TKDesignerQuoteDataEntity::ApplicantDescriptionWithID() const {
    // Trim removes only outer blanks. The separate form for a missing surname keeps a double space
    // out of the middle of the text.
    if (!ApplicantClientSurname().empty())
        return Trim(Format("%s %s (%s)", {ApplicantClientFirstname(), ApplicantClientSurname(), ApplicantID()}));
    return Trim(Format("%s (%s)", {ApplicantClientFirstname(), ApplicantID()}));
}

std::string TKDesignerQuoteDataEntity::PremiumPayerDescription() const {
    if (!PremiumPayerDetails) return {};
    // The parts are trimmed singly and then together, so a holder with only one of the two names
    // gets no stray blank.
    std::string s = Trim(Format("%s %s", {Trim(PremiumPayerDetails->Values("ACCOUNT_HOLDER_NAME")),
                                          Trim(PremiumPayerDetails->Values("ACCOUNT_HOLDER_SURNAME"))}));
    const std::string id = PremiumPayerDetails->Values("ID");
    if (!id.empty()) s = Format("%s (%s)", {s, id});
    return s;
}

// An empty title code means the person has no title: the description stands alone.
std::string TKDesignerQuoteDataEntity::GetLifeAssuredDescriptionWithTitle(const std::string& ALanguage) {
    const std::string description = GetLifeAssuredDescription();
    // The column's text is tested and not LifeAssuredTitle(), because an integer has no way to say
    // that the code is empty.
    if (!LifeAssureds || quoteinternal::ColumnText(LifeAssureds->ClientDataSet(), "TITLE").empty())
        return description;
    return ProductDefinitionsService().GetTitleAbrDescr(LifeAssuredTitle(), ALanguage) + " " + description;
}

std::string TKDesignerQuoteDataEntity::GetSecondLifeAssuredDescriptionWithTitle(const std::string& ALanguage) {
    if (BenefitSubLifeAssuredSeqNo().empty()) return {};
    // The second life is not current here, so its title code is fetched by life number. It is
    // turned into a number only after the empty case has been dealt with.
    const std::string title = GetLastDeathLifeAssuredTitleCode();
    const std::string description = GetSecondLifeAssuredDescription();
    if (title.empty()) return description;
    return ProductDefinitionsService().GetTitleAbrDescr(StrToInt(title), ALanguage) + " " + description;
}

std::string TKDesignerQuoteDataEntity::GetLastDeathAndInsuredLifeDescriptionWithTitle(const std::string& ALanguage) {
    std::string s = GetLifeAssuredDescriptionWithTitle(ALanguage);
    // The second name and the " & " appear together or not at all, so a benefit on one life gives
    // no trailing separator.
    if (ShowSubLifeName()) s += " & " + GetSecondLifeAssuredDescriptionWithTitle(ALanguage);
    return s;
}

// ---------------------------------------------------------------------------------
// Questions about the people

bool TKDesignerQuoteDataEntity::ShowSubLifeName() const {
    // The order matters: the benefit's second life is asked for only once the table is known to
    // exist and to have a row.
    return Benefits && !Benefits->ClientDataSet().IsEmpty() && !BenefitSubLifeAssuredSeqNo().empty();
}

// "N", "S" and an empty status mean no legal entity; any other status counts as one.
bool TKDesignerQuoteDataEntity::IsApplicantLegalEntity() const {
    const std::string t = TaxStatus();
    return !(t == "N" || t == "S" || t.empty());
}

bool TKDesignerQuoteDataEntity::IsPremiumPayerSameAsQuoteUsers(const std::string& PremiumPayerID) {
    // An empty ID is refused at once, since it would otherwise match a person whose own ID is
    // empty.
    if (PremiumPayerID.empty() || !Applicants || !LifeAssureds) return false;
    TQuotePositionGuard guard(*this);
    bool same = false;
    TMemTable& applicants = Applicants->ClientDataSet();
    for (applicants.First(); !applicants.Eof() && !same;) {
        same = ApplicantID() == PremiumPayerID;
        applicants.Next();
    }
    if (same) return true;
    // Goes through the lives table itself and not through the roles, so a life is compared whether
    // or not a role row names it.
    TMemTable& lives = LifeAssureds->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next())
        if (LifeAssuredID() == PremiumPayerID) return true;
    return false;
}

// The filters and positions would only be switched off and put back: the stored row
// counts are the same numbers without moving anything.
void TKDesignerQuoteDataEntity::GetClientDatasetRecordCounts(int& LA, int& Ben, int& Rider) const {
    // A table that does not exist counts as 0. The numbers include rows that the current life or
    // benefit hides.
    LA = LifeAssureds ? LifeAssureds->ClientDataSet().TotalRowCount() : 0;
    Ben = Benefits ? Benefits->ClientDataSet().TotalRowCount() : 0;
    Rider = RiderBenefits ? RiderBenefits->ClientDataSet().TotalRowCount() : 0;
}

bool TKDesignerQuoteDataEntity::HasLifeAssuredProfessionalOccupation() const {
    return ProductDefinitionsService().GetProfessionalIndicator(LifeAssuredOccupation());
}

}  // namespace vx
