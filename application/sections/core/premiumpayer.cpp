/*
 * Handles the premium payer's bank details: looks up banks and branches in an ini text, stores the
 * entered values, lists what changed against the saved ones and checks the stored result for gaps.
 * WriteStore, ChangeLines and Completion share key names and encodings, such as "0" for no date,
 * so they must change together. LogChanges needs the values as they were before WriteStore
 * replaces them, and appends the differences to a Base64 log in the quote's FastTrackAcceptance
 * store. RolePlayerImportList offers the applicant and the lives for import and moves the quote's
 * current rows as it goes.
 */
#include "application/sections/core/premiumpayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/identity.h"
#include "foundation/utils.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// The match is case-sensitive and may stand anywhere in the name.
bool ContainsClosed(std::string_view name) { return name.find("CLOSED") != std::string_view::npos; }

std::string Numbered(const char* key, int n) { return key + std::to_string(n); }

}  // namespace

// ---- banklist.ini

void TBankList::LoadFromFile(const std::string& fileName) {
    std::string bytes;
    // Cleared before the read, so a file that cannot be read leaves an empty list and not the
    // previous one.
    ini_.Clear();
    if (ReadRegularFileBytes(fileName, bytes)) ini_.SetText(TextBytesToUtf8(bytes));
}

void TBankList::SetText(std::string_view text) { ini_.SetText(text); }

// BANKS holds code=name lines. Only the names are returned; BankCode finds the code again from a
// name.
std::vector<std::string> TBankList::BankNames() const {
    std::vector<std::string> names;
    const TStringList banks = ini_.ReadSectionValues("BANKS");
    for (int i = 0; i < banks.Count(); ++i) names.push_back(banks.ValueFromIndex(i));
    // Compares byte by byte without regard to case, and names that differ only in case keep the
    // file's order. The casts to unsigned char are needed because std::tolower is undefined for
    // negative values other than EOF.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    });
    return names;
}

// Needs the name exactly as BankNames returned it, case included. Where two banks share a name,
// the first line's code wins.
std::string TBankList::BankCode(std::string_view bankName) const {
    if (bankName.empty()) return {};
    const TStringList banks = ini_.ReadSectionValues("BANKS");
    for (int i = 0; i < banks.Count(); ++i)
        if (banks.ValueFromIndex(i) == bankName) return banks.Names(i);
    return {};
}

// Reads BRANCH_NAME0, BRANCH_NAME1 and so on up to the first missing or empty name, so a gap in
// the numbering hides whatever follows it. Closed branches are skipped but still counted: with
// number 1 closed, the results carry 0 and 2, which still match the ini keys.
std::vector<TBankList::TBranch> TBankList::SearchBranches(std::string_view bankCode) const {
    std::vector<TBranch> branches;
    if (bankCode.empty()) return branches;
    for (int n = 0;; ++n) {
        std::string name = ini_.ReadString(bankCode, Numbered("BRANCH_NAME", n), "");
        if (name.empty()) break;
        if (ContainsClosed(name)) continue;
        branches.push_back({n, std::move(name), ini_.ReadString(bankCode, Numbered("BRANCH_CODE", n), "")});
    }
    return branches;
}

// Walks the codes, not the names, up to the first missing key, and returns the first exact match.
// Closed branches are not filtered out as in SearchBranches, so a stored code still finds its name
// when the branch is marked closed.
std::optional<TBankList::TBranch> TBankList::FindBranch(std::string_view bankCode, std::string_view code,
                                                        TLookupEnd end) const {
    if (bankCode.empty() || code.empty()) return std::nullopt;
    for (int n = 0;; ++n) {
        const std::string key = Numbered("BRANCH_CODE", n);
        if (!ini_.ValueExists(bankCode, key)) break;
        const std::string found = ini_.ReadString(bankCode, key, "");
        // With EmptyCode an empty code ends the search like a missing key. Otherwise it is passed
        // over: it cannot match, because an empty search code was turned away above.
        if (found.empty() && end == TLookupEnd::EmptyCode) break;
        if (found == code) return TBranch{n, ini_.ReadString(bankCode, Numbered("BRANCH_NAME", n), ""), found};
    }
    return std::nullopt;
}

std::string BranchText(const TBankList::TBranch& branch) { return branch.Name + " (" + branch.Code + ")"; }

namespace premiumpayer {

namespace {

// std::less<> lets find take a string_view without building a string. Keys are compared as text,
// so leading zeros count.
const std::map<std::string, std::string, std::less<>>& DefaultBranches() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"00001", "051001"}, {"00003", "470010"}, {"00004", "170305"}, {"00005", "147105"}, {"00009", "584000"},
        {"00010", "632005"}, {"00011", "588000"}, {"00014", "688000"}, {"00019", "432000"}, {"00027", "720026"},
        {"00031", "760005"}, {"00033", "790005"}, {"00038", "580105"}, {"00039", "350005"}, {"00040", "400001"},
        {"00047", "431010"}, {"00048", "460005"}, {"00050", "462005"}, {"00051", "198765"}, {"00052", "430000"},
        {"00053", "800000"}, {"00054", "587000"}, {"00055", "801000"}, {"00057", "087373"}, {"00058", "589000"},
        {"00059", "585001"}, {"00060", "882000"}, {"00062", "683000"},
    };
    return table;
}

// Keyed by control name, matched exactly. "txtpremiumPayerBranchName" has a lower-case p both here
// and in Completion; changing only one of them would leave that message empty.
const std::map<std::string, std::string, std::less<>>& Hints() {
    static const std::map<std::string, std::string, std::less<>> hints{
        {"cbPremiumPayerClientType", "Account client type must be selected."},
        {"txtPremiumPayerName", "Premium payer name is a required field."},
        {"txtPremiumPayerSurname", "Surname is required."},
        {"txtPremiumPayerSignatory", "Designated signatory is required."},
        {"txtPremiumPayerSignatoryPosition", "Designated signatory position is required."},
        {"txtPremiumPayerID", "ID is a required field for the premium payer."},
        {"rbSectionPPID", "Please supply what type of ID it is, permanent or passport."},
        {"rbSectionPPPassport", "Please supply what type of ID it is, permanent or passport."},
        {"cbPremiumPayerGender", "Gender is required."},
        {"dtPremiumPayerDateOfBirth", "Date of birth is required."},
        {"chkPoliticallyExposedperson", "Please indicate if the premium payer is politically exposed."},
        {"txtPremiumPayerEmail", "The email address seems to be invalid. Please check that."},
        {"txtPremiumPayerContact", "Premium payer contact number is a required field."},
        {"cbPremiumPayerBankName", "The bank name is a requied field."},
        {"txtPremiumPayerAccountNumber", "Bank account number is a required field."},
        {"cbPremiumPayerAccountType", "Account type must be selected."},
        {"txtpremiumPayerBranchName", "Please select a bank branch."},
        {"txtPremiumPayerBranchCode", "Branch code is a required value."},
        {"SpinBoxPremiumPayerDeductionDate", "Please add a premium deduction date."},
    };
    return hints;
}

// An index outside the list, such as -1 for nothing chosen, gives an empty text.
std::string ItemText(const char* const* items, int count, int index) {
    return index >= 0 && index < count ? items[index] : std::string();
}

// Drops the verifier's message, since Completion words its own.
bool ValidSAID(std::string_view id) {
    std::string msg;
    return TVerifySAID::IsSAIDValid(id, msg);
}

// Drops the time of day. A date of 0 gives "0", which Completion counts as missing.
std::string DayText(TDateTime date) { return FloatToStr(std::trunc(date), FormatSettings()); }

}  // namespace

// A bank that is not in the table gives an empty code.
std::string DefaultBranchCode(std::string_view bankCode) {
    const auto& table = DefaultBranches();
    const auto it = table.find(bankCode);
    return it == table.end() ? std::string() : it->second;
}

// Every country other than 1 gets the second pair.
std::pair<std::string, std::string> CountryBranch(std::uint8_t country) {
    if (country == 1) return {"HEAD OFFICE WINDHOEK", "282672"};
    return {"BRANCH", "250655"};
}

std::string Hint(std::string_view controlName) {
    const auto it = Hints().find(controlName);
    return it == Hints().end() ? std::string() : it->second;
}

// Rewrites the whole store, so keys it does not write are lost. Most values are written even when
// empty; IDTYPE and EMAIL are the two keys that can be absent.
void WriteStore(const TEntries& e, TStringList& store) {
    auto put = [&store](const char* key, const std::string& value) { store.Add(std::string(key) + "=" + value); };
    // A text of fewer than two characters is stored as empty, so Completion reports it as missing
    // where the client type requires it.
    auto atLeastTwo = [](const std::string& text) { return CharLength(text) < 2 ? std::string() : text; };
    store.Clear();
    put("ACCOUNT_HOLDER_TYPE", e.ClientType < 0 ? std::string() : std::to_string(e.ClientType));
    put("ACCOUNT_HOLDER_NAME", Trim(e.Name));
    put("ACCOUNT_HOLDER_SURNAME", Trim(atLeastTwo(e.Surname)));
    put("ACCOUNT_HOLDER_SIGNATORY", atLeastTwo(e.Signatory));
    put("ACCOUNT_HOLDER_SIGNATORY_POSITION", atLeastTwo(e.SignatoryPosition));
    put("ACCOUNT_HOLDER_GENDER", e.Gender < 0 ? std::string() : std::to_string(e.Gender));
    put("ACCOUNT_HOLDER_DOB", DayText(e.DateOfBirth));
    put("ID", Trim(e.ID));
    // With no type chosen the key is left out, and Completion then treats the ID of a type "0"
    // client as "RSA".
    if (e.IDType != TIDType::None) put("IDTYPE", e.IDType == TIDType::RSA ? "RSA" : "PASSPORT");
    put("CONTACT_NUMBER", Trim(e.Contact));
    put("BANK_NAME", e.BankName);
    put("BANK_CODE", e.BankCode);
    put("ACCOUNT_NUMBER", Trim(e.AccountNumber));
    // Nothing chosen writes nothing, so that the completion still asks for it.
    put("ACCOUNT_TYPE", e.AccountType < 0 ? std::string() : std::to_string(e.AccountType + 1));
    // ACCOUNT_TYPE is stored counting from 1, while the entry and this list count from 0: entry 1
    // stores "2" beside the text of item 1. ChangeLines takes the 1 off again. Client type and
    // gender are stored without this shift.
    put("ACCOUNT_TYPE_STR", ItemText(kAccountTypes, 3, e.AccountType));
    put("BRANCH_CODE", Trim(e.BranchCode));
    put("BRANCH_NAME", Trim(e.BranchName));
    put("DEDUCTION_DATE", e.DeductionDay);
    put("POLITICALLY_EXPOSED", e.PoliticallyExposed ? "Y" : "N");
    if (!Trim(e.Email).empty()) put("EMAIL", Trim(e.Email));
}

// The store must hold the values from before the save. If WriteStore has already filled it from
// the same entries, the differences are gone.
std::vector<std::string> ChangeLines(const TEntries& e, const TStringList& store) {
    std::vector<std::string> lines;
    auto changed = [&lines](const char* what, const std::string& before, const std::string& after) {
        lines.push_back(std::string("Premium payer ") + what + " changed from " + before + " to " + after);
    };
    auto text = [&](const char* what, const std::string& field, const char* key) {
        const std::string old = store.Values(key);
        if (field != old) changed(what, old, field);
    };
    {
        // The type is stored as a list index in text form. An earlier value that is not a number
        // becomes -1, for which ItemText gives an empty text.
        const std::string old = store.Values("ACCOUNT_HOLDER_TYPE");
        const std::string now = e.ClientType < 0 ? std::string() : std::to_string(e.ClientType);
        if (now != old)
            changed("type", old.empty() ? "<not set>" : ItemText(kClientTypes, 3, StrToIntDef(old, -1)),
                    ItemText(kClientTypes, 3, e.ClientType));
    }
    text("name", e.Name, "ACCOUNT_HOLDER_NAME");
    text("surname", e.Surname, "ACCOUNT_HOLDER_SURNAME");
    text("signatory", e.Signatory, "ACCOUNT_HOLDER_SIGNATORY");
    text("signatory position", e.SignatoryPosition, "ACCOUNT_HOLDER_SIGNATORY_POSITION");
    text("ID", e.ID, "ID");
    text("contact number", e.Contact, "CONTACT_NUMBER");
    // An empty bank name is not logged as a change.
    if (!e.BankName.empty()) text("bank name", e.BankName, "BANK_NAME");
    text("bank account number", e.AccountNumber, "ACCOUNT_NUMBER");
    if (e.AccountType >= 0) {
        // A stored "2" means index 1. An empty or unreadable value gives 0 - 1 = -1, so choosing
        // an account type for the first time is not logged.
        const int old = StrToIntDef(Trim(store.Values("ACCOUNT_TYPE")), 0) - 1;
        if (old >= 0 && old != e.AccountType)
            changed("account type", ItemText(kAccountTypes, 3, old), ItemText(kAccountTypes, 3, e.AccountType));
    }
    text("bank branch code", e.BranchCode, "BRANCH_CODE");
    text("premium deduction date", e.DeductionDay, "DEDUCTION_DATE");
    if (e.Gender >= 0) {
        // Stored from 0 without a shift, hence the fallback of -1; a first choice is not logged
        // here either.
        const int old = StrToIntDef(Trim(store.Values("ACCOUNT_HOLDER_GENDER")), -1);
        if (old >= 0 && old != e.Gender)
            changed("gender", ItemText(kGenders, 2, old), ItemText(kGenders, 2, e.Gender));
    }
    {
        const std::string stored = store.Values("ACCOUNT_HOLDER_DOB");
        // Whole days are compared, so a time of day makes no difference, and a date that does not
        // read counts as 0.
        const TDateTime old = std::trunc(StrToFloatTolerant(stored, 0));
        const TDateTime now = std::trunc(e.DateOfBirth);
        // A day 0 is no date: it reads "0", never the calendar's first day.
        auto dateText = [](TDateTime d) { return d == 0 ? std::string("0") : DateToStr(d); };
        if (old != now) changed("date of birth", dateText(old), dateText(now));
    }
    return lines;
}

// Returns false and leaves the quote untouched when nothing differs. The saved store is passed in
// separately so that the comparison can use the old values.
bool LogChanges(TKDesignerQuoteDataEntity& quote, const TEntries& entries, const TStringList& saved, TDateTime when) {
    const std::vector<std::string> added = ChangeLines(entries, saved);
    if (added.empty()) return false;
    // WriteChangeLog replaces the whole log, so the earlier lines are read first and written back
    // ahead of the new ones.
    std::vector<std::string> log = ReadChangeLog(quote);
    log.push_back("User (" + quote.IntermediaryCode() + ":" + quote.BrokerageCode() +
                  ") has made bank detail changes on " + DateTimeToStr(when));
    log.insert(log.end(), added.begin(), added.end());
    log.push_back("-");
    log.push_back("-");
    WriteChangeLog(quote, log);
    // Reset only when something changed; saving the same details again leaves the value as it was.
    if (TStringList* app = quote.Store(TQuoteStore::FullApplication)) app->SetValues("0_PREMIUM_UPLOADED", "0");
    return true;
}

// Total grows with the checks that apply to the client type. Type "0" with a valid South African
// ID gives 8 + 1 for the surname + 1 for the ID check = 10; type "2" gives 8 + 2 for the signatory
// + 1 for the registration number = 11, in both cases without an invalid e-mail. A check added
// here usually needs its share in Total as well.
TCompletionCount Completion(const TStringList& store, std::string_view contactField) {
    TCompletionCount c;
    // The eight fields asked of every payer: name, ID, contact number, account number, bank name,
    // account type, branch name and branch code.
    c.Total = 8;
    auto value = [&store](const char* key) { return Trim(store.Values(key)); };
    auto fault = [&c](const std::string& message) {
        c.Messages.push_back(message);
        ++c.Faults;
    };
    auto required = [&](const char* key, const char* control) {
        if (value(key).empty()) fault(Hint(control));
    };
    required("ACCOUNT_HOLDER_NAME", "txtPremiumPayerName");
    required("ID", "txtPremiumPayerID");
    required("CONTACT_NUMBER", "txtPremiumPayerContact");
    const std::string contact = Trim(contactField);
    // Checks the text handed in by the caller, not the stored number. A blank one is no fault
    // here, as the stored value is already required above.
    if (!contact.empty() && !IsValidPhoneNumber(contact)) fault("The contact number seems to be invalid. (Eg. 0831234566)");
    // The e-mail is optional and adds to Total only when it is invalid.
    if (const std::string email = value("EMAIL"); !email.empty() && !IsValidEmail(email)) {
        fault(Hint("txtPremiumPayerEmail"));
        ++c.Total;
    }
    required("ACCOUNT_NUMBER", "txtPremiumPayerAccountNumber");
    required("BANK_NAME", "cbPremiumPayerBankName");
    required("ACCOUNT_TYPE", "cbPremiumPayerAccountType");
    required("BRANCH_NAME", "txtpremiumPayerBranchName");
    required("BRANCH_CODE", "txtPremiumPayerBranchCode");
    const std::string type = value("ACCOUNT_HOLDER_TYPE");
    const std::string id = value("ID");
    if (type == "0" || type == "1") {
        required("ACCOUNT_HOLDER_SURNAME", "txtPremiumPayerSurname");
        ++c.Total;
    }
    if (type == "2") {
        required("ACCOUNT_HOLDER_SIGNATORY", "txtPremiumPayerSignatory");
        required("ACCOUNT_HOLDER_SIGNATORY_POSITION", "txtPremiumPayerSignatoryPosition");
        c.Total += 2;
    }
    // A valid South African ID number carries the birth date and gender, so these are asked for
    // only without one. Type "2" is exempt, as its ID is checked below as a company or trust
    // number.
    if (!ValidSAID(id) && type != "2") {
        required("ACCOUNT_HOLDER_GENDER", "cbPremiumPayerGender");
        const std::string dob = value("ACCOUNT_HOLDER_DOB");
        // WriteStore writes "0" for a date that was never set, so both forms mean missing.
        if (dob.empty() || dob == "0") fault(Hint("dtPremiumPayerDateOfBirth"));
        c.Total += 2;
    }
    if (type == "2") {
        if (!TVerifySACompany::IsValidCompanyNumber(id) && !TVerifySACompany::IsValidTrustNumber(id))
            fault("Company/Trust registration number is invalid.");
        ++c.Total;
    }
    if (type == "0") {
        const std::string idType = value("IDTYPE");
        // A passport skips this check; no stored ID type counts as "RSA".
        if (idType.empty() || idType == "RSA") {
            if (!ValidSAID(id)) fault("ID number seems to be invalid. Please check that.");
            ++c.Total;
        }
    }
    return c;
}

}  // namespace premiumpayer

// ---- the change log

std::vector<std::string> ReadChangeLog(const TKDesignerQuoteDataEntity& quote) {
    // A missing store and an empty log both give an empty list.
    std::vector<std::string> lines;
    const TStringList* store = quote.Store(TQuoteStore::FastTrackAcceptance);
    if (!store) return lines;
    const std::string text = Base64ToString(store->Values("ACCEPTANCE_LOG_0"));
    std::size_t start = 0;
    // Splits at line feeds and drops a carriage return before them. The terminator of the last
    // line adds no empty line: "a\r\nb\r\n" gives "a" and "b", so reading and writing again leaves
    // the log unchanged. Blank lines in between are kept.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Replaces the whole stored log, so a caller that wants to append must pass the earlier lines too.
// Without a store nothing is written.
void WriteChangeLog(TKDesignerQuoteDataEntity& quote, const std::vector<std::string>& lines) {
    TStringList* store = quote.Store(TQuoteStore::FastTrackAcceptance);
    if (!store) return;
    std::string text;
    // Each line gets its own terminator, the last one included, which is the form ReadChangeLog
    // splits.
    for (const std::string& line : lines) text += line + "\r\n";
    store->SetValues("ACCEPTANCE_LOG_0", StringToBase64(text));
}

// Takes one off the difference in years until the birthday is reached. Born 2000-06-15, a person
// is 18 - 1 = 17 on 2018-06-14 and 18 the day after. Someone born on 29 February turns a year
// older on 1 March in years without that day.
int WholeYears(TDateTime born, TDateTime on) {
    int by = 0, bm = 0, bd = 0, y = 0, m = 0, d = 0;
    DecodeDate(born, by, bm, bd);
    DecodeDate(on, y, m, d);
    int years = y - by;
    if (m < bm || (m == bm && d < bd)) --years;
    return years;
}

// Offers the applicant first, when separate from the life assured, and then the lives in row
// order. The quote's life getters are read once per row as the loop moves the table, so they must
// not be read ahead of the move. Without a lives table the list is empty, applicant included.
std::vector<TImportEntry> RolePlayerImportList(TKDesignerQuoteDataEntity& quote, TImportFor purpose, TDateTime today) {
    std::vector<TImportEntry> entries;
    auto* applicants = quote.Table(TQuoteTable::Applicants);
    auto* lives = quote.Table(TQuoteTable::LifeAssureds);
    if (!lives) return entries;
    bool applicantOffered = false;
    std::string applicantID;
    if (!quote.IsLifeAssuredSameAsMainApplicant() && applicants && applicants->ClientDataSet().RecordCount() > 0) {
        applicants->ClientDataSet().First();
        entries.push_back({"APP" + quote.ApplicantSeqNo(),
                           quote.ApplicantClientFirstname() + " " + quote.ApplicantClientSurname() + " (" +
                               DateToStr(quote.ApplicantClientDateOfBirth()) + ")"});
        applicantOffered = true;
        // Trimmed like the life's ID it is compared with. The loop ignores an empty one, as lives
        // without an ID would otherwise all be taken for the applicant.
        applicantID = Trim(quote.ApplicantID());
    }
    TMemTable& rows = lives->ClientDataSet();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // The policyholder who is also a life is offered once, as the policyholder.
        if (applicantOffered && (quote.IsLifeAssuredSameAsMainApplicant() ||
                                 (!applicantID.empty() && Trim(quote.LifeAssuredID()) == applicantID)))
            continue;
        const TDateTime born = quote.LifeAssuredDateOfBirth();
        // Only account holders have an age limit. A life without a birth date passes, since its
        // age cannot be told.
        if (purpose == TImportFor::AccountHolder && born > 0 && WholeYears(born, today) < kAdultAge) continue;
        // The prefixes "APP" and "LA" keep an applicant and a life with the same sequence number
        // apart.
        entries.push_back({"LA" + quote.LifeAssuredSeqNo(), quote.LifeAssuredDescription()});
    }
    // The walk ends past the last row, so the table is put back on a real one. That is the last
    // life, not the one current before the call.
    if (rows.RecordCount() > 0) rows.Last();
    return entries;
}

}  // namespace vx
