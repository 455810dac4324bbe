/*
 * Turns beneficiary rows into numbered lines of a string store (NAME0, NAME1 and so on) and back,
 * and counts what is still missing or wrong. BenefitList gives each benefit the value life number,
 * underscore, benefit number; ReadRows looks up the stored pair in that list and puts it in
 * TagText, which WriteStore splits again. AnswerOnLoad then settles the yes/no answer from the
 * stored text and from whether a beneficiary was captured. DoBeneficiariesExist and Completion
 * read only the store, so rows must be written there before either can see an edit.
 */
#include "application/sections/core/beneficiaries.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/identity.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx::beneficiaries {

// A row's position is the index kept in TBeneficiary::Relationship, while the code is what the
// store holds. Codes must therefore stay as they are for saved quotes to load. They are not simply
// the text in capitals: "Common law husband" has "COMMON LAW HUSB".
const std::vector<TRelationship>& Relationships() {
    static const std::vector<TRelationship> table{
        {"Aunt", "AUNT"},
        {"Boyfriend", "BOYFRIEND"},
        {"Brother", "BROTHER"},
        {"Brother-in-law", "BROTHER-IN-LAW"},
        {"Child", "CHILD"},
        {"Common law husband", "COMMON LAW HUSB"},
        {"Common law wife", "COMMON LAW WIFE"},
        {"Company", "COMPANY"},
        {"Cousin", "COUSIN"},
        {"Daughter", "DAUGHTER"},
        {"Daughter-in-law", "DAUGHTER-IN-LAW"},
        {"Estate", "ESTATE"},
        {"Father", "FATHER"},
        {"Father-in-law", "FATHER-IN-LAW"},
        {"Fiance", "FIANCE"},
        {"Friend", "FRIEND"},
        {"Girlfriend", "GIRLFRIEND"},
        {"Godchild", "GODCHILD"},
        {"Grandchild", "GRANDCHILD"},
        {"Husband", "HUSBAND"},
        {"Life Partner", "LIFE PARTNER"},
        {"Mother", "MOTHER"},
        {"Mother-in-law", "MOTHER-IN-LAW"},
        {"Nephew", "NEPHEW"},
        {"Niece", "NIECE"},
        {"Other", "OTHER"},
        {"Parent", "PARENT"},
        {"Partner", "PARTNER"},
        {"Sister", "SISTER"},
        {"Sister-in-law", "SISTER-IN-LAW"},
        {"Society", "SOCIETY"},
        {"Son", "SON"},
        {"Son-in-law", "SON-IN-LAW"},
        {"Spouse", "SPOUSE"},
        {"Step brother", "STEP BROTHER"},
        {"Step daughter", "STEP DAUGHTER"},
        {"Step sister", "STEP SISTER"},
    };
    return table;
}

// The match is exact, including case: "BROTHER" gives 2, "Brother" gives -1. WriteStore leaves out
// the key for -1, so an unknown code is not written back.
int RelationshipIndexOfCode(std::string_view code) {
    const auto& table = Relationships();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (code == table[i].Code) return static_cast<int>(i);
    return -1;
}

// Runs through the benefits anew for each life and keeps the mortality ones. Benefit 3 of life 1
// gets the value "1_3", the form WriteStore expects in TagText. Without either table the list is
// empty.
std::vector<TBenefitLine> BenefitList(TKDesignerQuoteDataEntity& quote) {
    std::vector<TBenefitLine> list;
    auto* livesTable = quote.Table(TQuoteTable::LifeAssureds);
    auto* benefitsTable = quote.Table(TQuoteTable::Benefits);
    if (!livesTable || !benefitsTable) return list;
    // Taken before the first move, so the caller's current life and benefit are back on every
    // return.
    TQuotePositionGuard guard(quote);
    TMemTable& lives = livesTable->ClientDataSet();
    TMemTable& benefits = benefitsTable->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            if (!quote.IsCurrentBenefitMortality()) continue;
            list.push_back({"[" + quote.BenefitSeqNo() + "] " + quote.BenefitReadibleDescription() + " (" +
                                quote.LifeAssuredFirstName() + " " + quote.LifeAssuredSurname() + " " +
                                quote.LifeAssuredDateOfBirthAsString() + ")",
                            quote.LifeAssuredSeqNo() + "_" + quote.BenefitSeqNo()});
        }
    return list;
}

// Takes the first line with this text, whereas LastBenefitWithValue takes the last; no match gives
// an empty value.
std::string BenefitValueOf(const std::vector<TBenefitLine>& list, std::string_view description) {
    for (const TBenefitLine& line : list)
        if (line.Description == description) return line.Value;
    return {};
}

int LastBenefitWithValue(const std::vector<TBenefitLine>& list, std::string_view value) {
    // The counter is signed so that it can reach -1 and end the loop, also for an empty list.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[static_cast<std::size_t>(i)].Value == value) return i;
    return -1;
}

namespace {

// Key("NAME", 0) gives "NAME0"; numbering starts at 0.
std::string Key(const char* name, int n) { return name + std::to_string(n); }

// The validator's own text is dropped, because Completion reports a fixed message.
bool ValidSAID(std::string_view id) {
    std::string msg;
    return TVerifySAID::IsSAIDValid(id, msg);
}

// Spaces around the number are accepted, so " 50 " gives 50; empty or unreadable text gives the
// default.
int IntOr(std::string_view text, int def) {
    int v = 0;
    return TryStrToInt(Trim(text), v) ? v : def;
}

}  // namespace

// Replaces the whole store, so lines that are not written here are lost. Rows are numbered by
// their place in the vector, without gaps, which the readers rely on to find the end.
void WriteStore(bool ceded, TAnswer answer, const std::vector<TBeneficiary>& rows, TStringList& store) {
    store.Clear();
    // Lines are added even when the value is empty. ReadRows stops at the first missing NAME line,
    // so an unnamed row must keep its "NAME1=" or the rows after it would not be read.
    auto put = [&store](const std::string& key, const std::string& value) { store.Add(key + "=" + value); };
    put("CEDED", ceded ? "Y" : "N");
    // No line is written for an open answer, which lets Completion tell "not answered" from "N".
    if (answer != TAnswer::None) put("DOSPECIFYBENEFICIARIES", answer == TAnswer::Yes ? "Y" : "N");
    int n = 0;
    for (const TBeneficiary& r : rows) {
        // Only text with exactly one underscore is split: "1_3" gives life 1 and benefit 3, while
        // empty text or "1_3_2" writes neither key.
        if (const std::size_t cut = r.TagText.find('_');
            cut != std::string::npos && r.TagText.find('_', cut + 1) == std::string::npos) {
            put(Key("LIFEASSURED_SEQ_NO", n), r.TagText.substr(0, cut));
            put(Key("BENEFIT_SEQ_NO", n), r.TagText.substr(cut + 1));
        }
        put(Key("NAME", n), r.Name);
        put(Key("SURNAME", n), r.Surname);
        put(Key("ID", n), r.ID);
        put(Key("PERCENTAGE", n), r.Percentage);
        if (r.Relationship >= 0 && r.Relationship < static_cast<int>(Relationships().size()))
            put(Key("RELATIONSHIP", n), Relationships()[static_cast<std::size_t>(r.Relationship)].Code);
        if (r.Gender == 0 || r.Gender == 1) put(Key("GENDER", n), kGenders[r.Gender]);
        // Zero stands for no date. The fraction, the time of day, is cut off.
        if (r.DateOfBirth != 0) put(Key("DATEOFBIRTH", n), FloatToStr(std::trunc(r.DateOfBirth), FormatSettings()));
        // Written even when it is -1, because Completion takes a filled CLIENTTYPE as the sign
        // that the row exists.
        put(Key("CLIENTTYPE", n), std::to_string(r.ClientType));
        if (!r.BenefitName.empty()) put(Key("BENEFITNAME", n), r.BenefitName);
        ++n;
    }
}

// Reads rows until the next NAME line is missing: with NAME0, NAME1 and NAME3 stored, two rows
// come back. The benefit's text and tag come from the list passed in, not from the stored name. A
// benefit that is not on the list leaves both empty, while the stored numbers stay in LifeSeqNo
// and BenefitSeqNo.
std::vector<TLoadedRow> ReadRows(const TStringList& store, const std::vector<TBenefitLine>& list) {
    std::vector<TLoadedRow> rows;
    // A store without a first name (empty, or holding only the answers) shows one empty
    // beneficiary with the share's initial 100.
    if (store.IndexOfName("NAME0") < 0) {
        TLoadedRow empty;
        empty.Row.Percentage = "100";
        rows.push_back(empty);
        return rows;
    }
    for (int n = 0;; ++n) {
        TLoadedRow loaded;
        TBeneficiary& r = loaded.Row;
        loaded.LifeSeqNo = Trim(store.Values(Key("LIFEASSURED_SEQ_NO", n)));
        loaded.BenefitSeqNo = Trim(store.Values(Key("BENEFIT_SEQ_NO", n)));
        r.Name = store.Values(Key("NAME", n));
        r.Surname = store.Values(Key("SURNAME", n));
        r.ID = store.Values(Key("ID", n));
        r.ClientType = IntOr(store.Values(Key("CLIENTTYPE", n)), -1);
        // Outside 0 to 2 there is no client type, so such a number becomes "none chosen".
        if (r.ClientType < -1 || r.ClientType > 2) r.ClientType = -1;
        r.DateOfBirth = std::trunc(StrToFloatTolerant(store.Values(Key("DATEOFBIRTH", n)), 0));
        r.Relationship = RelationshipIndexOfCode(store.Values(Key("RELATIONSHIP", n)));
        const std::string gender = store.Values(Key("GENDER", n));
        // Case does not matter here, unlike for the relationship code; other text means no gender.
        r.Gender = SameText(gender, kGenders[0]) ? 0 : SameText(gender, kGenders[1]) ? 1 : -1;
        const int benefit = LastBenefitWithValue(list, loaded.LifeSeqNo + "_" + loaded.BenefitSeqNo);
        if (benefit >= 0) {
            r.BenefitName = list[static_cast<std::size_t>(benefit)].Description;
            r.TagText = list[static_cast<std::size_t>(benefit)].Value;
        }
        // Missing or unreadable text becomes 0 and is then raised to 1; 250 is lowered to 100.
        r.Percentage = std::to_string(std::clamp(IntOr(store.Values(Key("PERCENTAGE", n)), 0), 1, 100));
        // The name alone decides this; a row with just an ID or surname does not count as
        // captured.
        loaded.Captured = !r.Name.empty();
        rows.push_back(std::move(loaded));
        if (store.IndexOfName(Key("NAME", n + 1)) < 0) break;
    }
    return rows;
}

// Returns the answer to show and also brings the store into line with it, so the store may change
// on loading.
TAnswer AnswerOnLoad(TStringList& store, bool anyCaptured, bool quoteLocked) {
    // A captured beneficiary outweighs a stored "N" and turns it into "Y".
    if (Trim(store.Values("DOSPECIFYBENEFICIARIES")) == "Y" || anyCaptured) store.SetValues("DOSPECIFYBENEFICIARIES", "Y");
    const std::string value = Trim(store.Values("DOSPECIFYBENEFICIARIES"));
    TAnswer answer = value == "Y" ? TAnswer::Yes : value == "N" ? TAnswer::No : TAnswer::None;
    // A locked quote ends up with a definite answer. With nobody captured, a stored "Y" or an open
    // answer becomes "N" and is stored; in an unlocked quote the open answer stays open.
    if (quoteLocked) {
        if (answer == TAnswer::None && anyCaptured) answer = TAnswer::Yes;
        if (answer != TAnswer::No && !anyCaptured) answer = TAnswer::No;
        if (answer != TAnswer::None) store.SetValues("DOSPECIFYBENEFICIARIES", answer == TAnswer::Yes ? "Y" : "N");
    }
    return answer;
}

// A name, surname, ID or chosen client type is enough in any row. The blank row WriteStore
// produces, with CLIENTTYPE0 at -1, does not count. The number of lines is a sufficient bound
// because each row takes several lines.
bool DoBeneficiariesExist(const TStringList& store) {
    for (int n = 0; n < store.Count(); ++n) {
        if (!Trim(store.Values(Key("NAME", n))).empty() || !Trim(store.Values(Key("SURNAME", n))).empty() ||
            !Trim(store.Values(Key("ID", n))).empty())
            return true;
        int type = 0;
        if (TryStrToInt(store.Values(Key("CLIENTTYPE", n)), type) && type != -1) return true;
    }
    return false;
}

// Total counts the checks made and Faults the ones that failed, with a message for the user. Two
// cases end early with Fixed set instead: "Y" without a single name gives 5, no answer gives 0. An
// "N" with no benefit lines stored ends with Total 2 and no faults.
TCompletion Completion(const TStringList& store) {
    TCompletion result;
    premiumpayer::TCompletionCount& c = result.Count;
    c.Total = 1;
    const std::string answer = store.Values("DOSPECIFYBENEFICIARIES");
    if (answer == "Y") {
        bool named = false;
        for (int n = 0; n < store.Count() && !named; ++n) named = !store.Values(Key("NAME", n)).empty();
        if (!named) {
            c.Messages.push_back("Beneficiaries are indicated as required, but none have been captured");
            result.Fixed = 5;
            return result;
        }
    }
    ++c.Total;
    if (answer.empty()) {
        c.Messages.push_back("Indicate whether you want to nominate beneficiaries");
        result.Fixed = 0;
        return result;
    }
    // Raises Total whether the check passes or not, so that passed checks count towards the
    // result.
    auto check = [&c](bool fails, const std::string& message) {
        ++c.Total;
        if (!fails) return;
        c.Messages.push_back(message);
        ++c.Faults;
    };
    auto value = [&store](const char* name, int n) { return store.Values(Key(name, n)); };
    // Row 0 is checked even without a client type, so that the missing type can be reported; later
    // rows exist only while CLIENTTYPE is filled.
    for (int n = 0; n == 0 || !Trim(value("CLIENTTYPE", n)).empty(); ++n) {
        if (answer != "Y") continue;
        const std::string id = value("ID", n);
        check(value("NAME", n).empty(), "Please enter a beneficiary name.");
        check(value("BENEFIT_SEQ_NO", n).empty(), "Please select a benefit that must be ceded.");
        check(id.empty(), "ID or registration number is a required value.");
        {
            // The row finds itself too, so only a count above 1 means a duplicate. The same ID
            // under another benefit number is allowed. If rows 0 and 1 share ID and benefit, row 0
            // adds the message and the fault, and row 1 finds the message there and adds neither.
            ++c.Total;
            int holders = 0;
            if (!id.empty())
                for (int m = 0; m == n || !Trim(value("CLIENTTYPE", m)).empty(); ++m)
                    if (value("ID", m) == id && value("BENEFIT_SEQ_NO", m) == value("BENEFIT_SEQ_NO", n)) ++holders;
            const std::string message = "A duplicate ID/registration number exists. (" + id + ")";
            if (holders > 1 && std::find(c.Messages.begin(), c.Messages.end(), message) == c.Messages.end()) {
                c.Messages.push_back(message);
                ++c.Faults;
            }
        }
        check(value("RELATIONSHIP", n).empty(), "Relationship is a required value.");
        // Missing or unreadable text gives -1, which fails the next check and skips the checks
        // that depend on the type.
        const int type = IntOr(value("CLIENTTYPE", n), -1);
        check(type < 0, "Please select a client type.");
        if (type == 0 || type == 1) {
            check(value("SURNAME", n).empty(), "Surname is a required value.");
            check(value("DATEOFBIRTH", n).empty(), "Date of birth is a required value.");
            check(value("GENDER", n).empty(), "Gender is a required value.");
            // Only type 0 needs a valid South African ID. An empty one is left to the
            // required-value check above, so it is not reported twice.
            check(type == 0 && !id.empty() && !ValidSAID(id), "ID number is invalid.");
        }
        // Either form of registration number will do; the check fails only when both validators
        // refuse it.
        if (type == 2)
            check(!TVerifySACompany::IsValidCompanyNumber(id) && !TVerifySACompany::IsValidTrustNumber(id),
                  "Company/Trust registration number is invalid.");
    }
    std::vector<std::pair<std::string, int>> sums;  // benefit number, share; in first-seen order
    // Adds up the shares per benefit number and stops at the first row without one. Shares of 60
    // and 40 on one benefit pass, while three of 33 make 99 and fail.
    for (int n = 0; !value("BENEFIT_SEQ_NO", n).empty(); ++n) {
        const std::string benefit = value("BENEFIT_SEQ_NO", n);
        auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == benefit; });
        // The iterator is taken from insert because adding to the vector may move its elements and
        // make the old one invalid.
        if (it == sums.end()) it = sums.insert(sums.end(), {benefit, 0});
        it->second += IntOr(value("PERCENTAGE", n), 0);
    }
    // Unlike the checks above, a correct sum does not raise Total; each wrong one adds a check, a
    // fault and its own message.
    for (const auto& [benefit, sum] : sums)
        if (sum != 100) {
            ++c.Total;
            ++c.Faults;
            c.Messages.push_back("Not all the beneficiaries add up to 100%. Please check that.");
        }
    return result;
}

}  // namespace vx::beneficiaries
