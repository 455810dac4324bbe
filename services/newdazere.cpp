/*
 * Builds the JSON documents that carry a quote's applicants, lives, underwriting answers, policy
 * details, premium payer and beneficiaries, and reads back stored application replies. Replies and
 * quote meet in a lookup list that ties each role player ID to a sequence number in the quote; the
 * row that is current in the quote then decides whose ID, errors or document a call returns. Typed
 * objects are written to text and parsed again into trees, where parts can be erased or nested
 * before the final text is made. Building a life's medical questions also writes into the quote's
 * answer store, so that path is not read-only.
 */
#include "services/newdazere.h"

#include <algorithm>
#include <cmath>

#include "foundation/identity.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "quotemodel/services.h"
#include "services/redact.h"

namespace vx {

namespace {

// ---------------------------------------------------------------------------------
// Reading the quote's stores

std::string StoreValue(const TStringList* store, const std::string& key) {
    // A quote without the store reads like one whose answers are empty, so the builders need no
    // check of their own before asking for a key.
    return store ? store->Values(key) : std::string();
}

// The application-form answers of one person: keys are the sequence number, "_" and
// the control name.
class TAnswers {
public:
    // Holds a reference to the quote, so it must not outlive it. The sequence number is a copy:
    // moving to another row later does not change whose answers are read. With sequence "3", the
    // control "cbSection2Country" is looked up as "3_cbSection2Country".
    TAnswers(TKDesignerQuoteDataEntity& q, std::string seq) : q_(q), seq_(std::move(seq)) {}
    std::string operator[](const std::string& control) const { return Raw(seq_ + "_" + control); }
    // Takes the complete key. It is also the way to entries whose key is put together in another
    // order, such as "TELE_3".
    std::string Raw(const std::string& key) const { return StoreValue(q_.Store(TQuoteStore::FullApplication), key); }
    // Const only as far as this object goes: the write lands in the quote's store. Without that
    // store the value is dropped silently.
    void SetRaw(const std::string& key, const std::string& value) const {
        if (q_.Store(TQuoteStore::FullApplication)) q_.Store(TQuoteStore::FullApplication)->SetValues(key, value);
    }
    // The form keeps two kinds of yes: "1" for the answers read with IsOne and "TRUE" for those
    // read with IsTrue. Both comparisons are exact, so using the wrong one, or meeting "True",
    // gives false rather than an error.
    bool IsOne(const std::string& c) const { return (*this)[c] == "1"; }
    bool IsTrue(const std::string& c) const { return (*this)[c] == "TRUE"; }
    double Amount(const std::string& c) const {
        const std::string t = (*this)[c];
        return t.empty() ? 0 : StrToFloatTolerant(t, 0);
    }
    // Text that does not convert gives the default. Callers pass -1 where 0 is a real choice, so
    // that no answer and the first choice stay apart.
    int WholeOr(const std::string& c, int def) const {
        int v = 0;
        return TryStrToInt((*this)[c], v) ? v : def;
    }
    // The answer must be a whole number: anything else stops the document.
    int Whole(const std::string& c) const {
        // Unlike WholeOr there is no fallback. The EConvertError is not caught anywhere in this
        // code, so it ends the whole document and reaches whoever asked for it.
        const std::string t = (*this)[c];
        int v = 0;
        if (!TryStrToInt(t, v))
            throw EConvertError("The answer " + c + " of person " + seq_ + " must be a whole number; it is '" + t +
                                "'.");
        return v;
    }
    const std::string& Seq() const { return seq_; }

private:
    TKDesignerQuoteDataEntity& q_;
    std::string seq_;
};

// The store and key names serve only the error text; the value is already looked up. Blanks around
// it are tolerated, so " 25 " gives 25, while text that is not a whole number throws.
int WholeValue(const std::string& store, const std::string& key, const std::string& text) {
    int v = 0;
    if (!TryStrToInt(Trim(text), v))
        throw EConvertError("The value " + key + " of the " + store + " must be a whole number; it is '" + text + "'.");
    return v;
}

// Initials: first letter of the first name, then of the second name when there is one.
std::string InitialsOf(const std::string& first, const std::string& second) {
    // "Anna" and "Maria" give "AM". The trim covers a second name that begins with a blank: "A"
    // plus " " is cut back to "A".
    std::string r = FirstChar(first);
    if (!second.empty()) r = Trim(r + FirstChar(second));
    return r;
}

// The ID is masked before it reaches the log. Callers return an empty result right after this, so
// the log line is the only trace of why nothing was produced.
void LogNotFound(const char* method, const std::string& id) {
    LogMessage(std::string("ERROR(TNewDazereClass.") + method + ") Could not find user with ID " +
               MaskedIdForLog(id) + " in IDLookupList.");
}

// The applicant table's row, kept and put back around a walk.
class TApplicantPositionGuard {
public:
    // Keeps a reference to the quote and a bookmark of the current row. The destructor puts the
    // row back on every way out, exceptions included; a quote without the table, or an empty
    // bookmark, is left alone.
    explicit TApplicantPositionGuard(TKDesignerQuoteDataEntity& q) : q_(q) {
        if (q_.Table(TQuoteTable::Applicants)) mark_ = q_.Table(TQuoteTable::Applicants)->GetBookmark();
    }
    ~TApplicantPositionGuard() {
        if (q_.Table(TQuoteTable::Applicants) && !mark_.empty()) q_.Table(TQuoteTable::Applicants)->GotoBookmark(mark_);
    }

private:
    TKDesignerQuoteDataEntity& q_;
    TBookmark mark_;
};

// Only empty text counts as no application here. Other text goes to ParseDocJson, without the
// leniency StoredOrEmpty has for replies kept in the quote.
TDocJson ParseOrEmpty(const std::string& json) { return json.empty() ? TDocJson::object() : ParseDocJson(json); }

// The readers of replies the program keeps in the quote read text that is not JSON as
// no reply at all.
TDocJson StoredOrEmpty(const std::string& json, const char* reader) {
    return ParseStoredDocJson(json, std::string("TNewDazereClass.") + reader);
}

// The pointer leads into the tree passed in, so that tree must stay alive and unchanged while it
// is used. Null means the value is no object or lacks the name; a member holding a JSON null still
// gives a pointer.
const TDocJson* Member(const TDocJson& o, const char* name) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(name);
    return it == o.end() ? nullptr : &*it;
}

// Accepts the null that Member returns, so a lookup can be passed in directly. After a true result
// the pointer can be dereferenced and the array has a first element.
bool NonEmptyArray(const TDocJson* v) { return v && v->is_array() && !v->empty(); }

// Makes one "label=description" line per error. The label's member name differs by place in the
// reply: "code" for most lists, "type" for policy holders and brokers. An error with code E1 and
// description "No ID" becomes "E1=No ID". A missing or empty list gives no lines.
TStringList ErrorLines(const TDocJson* errors, const char* first) {
    TStringList out;
    if (!NonEmptyArray(errors)) return out;
    for (const TDocJson& e : *errors) out.Add(DocText(e, first) + "=" + DocText(e, "description"));
    return out;
}

// A member's value as a date: a recognised date value, or a text that reads as one.
bool DocDateMember(const TDocJson& o, const char* name, TDateTime& value) {
    // When the member is absent, value keeps what the caller put in it, so callers set a start
    // value first. A member that is neither a date value nor text gives false.
    const TDocJson* v = Member(o, name);
    if (!v) return false;
    if (IsDocDate(*v)) {
        value = DocDateOf(*v);
        return true;
    }
    return v->is_string() && RecogniseDocDate(v->get<std::string>(), value);
}

// Both sides of a name comparison must go through this. " Smith" from the reply and "SMITH" from
// the quote then count as the same name.
std::string NameKey(const std::string& s) { return Trim(LinguisticUpperCase(s)); }

// The service's title word: the product definitions' abbreviation, upper-cased.
std::string TitleOf(int title) {
    // The abbreviation is fetched in the language of the program settings, so the same title
    // number can give another word when that setting changes.
    return LinguisticUpperCase(
        ProductDefinitionsService().GetTitleAbrDescr(title, ProgramSettings().ApplicationSettings.Settings.Language));
}

// The first three characters become the dialling code and the rest the number: "0215550123" is
// split into "021" and "5550123". With three characters or fewer everything goes into the code and
// the number stays empty, which also keeps substr(3) within the text.
void AddWorkPhone(TRolePlayerBaseClass2& rp, const std::string& value) {
    const std::string t = Trim(value);
    rp.AddContactNumber("WORKPHONE", t.size() > 3 ? t.substr(3) : std::string(), t.substr(0, 3));
}

std::string ShortDate(TDateTime d) { return FormatDateTime("yyyy-mm-dd", d); }

// A person who is not a role player of the application yet.
std::unique_ptr<TRoleplayersClassNaturalApplicantWithDOB> NewPersonWithDOB(const std::string& id) {
    // Sets only what is the same for everyone built from a bare ID. The caller still has to fill
    // ID type, gender, birth date, title and names, and in that order where the title depends on
    // the gender.
    auto p = std::make_unique<TRoleplayersClassNaturalApplicantWithDOB>();
    p->FType = "natural";
    p->FNatural = true;
    p->FLanguage = "English";
    p->FIdNumber = id;
    return p;
}

// The checker's message is dropped because callers only need to choose a path: a valid number
// supplies gender and birth date, another one sends them to the stored fields.
bool ValidSAID(const std::string& id) {
    std::string msg;
    return TVerifySAID::IsSAIDValid(id, msg);
}

// Whatever is not "M" comes out as "Female", a failed reading included. Call it only after
// ValidSAID has accepted the number, as both callers do.
std::string GenderFromSAID(const std::string& id) {
    std::string msg;
    return TVerifySAID::GetGenderFromSAID(id, msg) == "M" ? "Male" : "Female";
}

// The message of a failed reading is ignored here too, so the number must have passed ValidSAID
// first.
std::string DOBFromSAID(const std::string& id) {
    std::string msg;
    return ShortDate(TVerifySAID::GetDateOfBirthFromSAID(id, msg));
}

// Consent decisions of the current applicant: brand consent from the acceptance
// store, then the consent given by submitting now.
TDocJson ConsentArray(TKDesignerQuoteDataEntity& q) {
    // The acceptance store keeps one date per applicant and decision, with the applicant's
    // sequence number at the end of the key, for example "BRANDCONSENTYES_DATE_2".
    const std::string a = q.ApplicantSeqNo();
    // A missing date and one that does not convert both become 0, which the tests below take as
    // "not given".
    auto readDate = [&](const std::string& key) {
        const std::string t = StoreValue(q.Store(TQuoteStore::FastTrackAcceptance), key);
        double v = 0;
        return t.empty() || !TryStrToFloat(t, v) ? 0.0 : v;
    };
    const double yes = readDate("BRANDCONSENTYES_DATE_" + a);
    const double no = readDate("BRANDCONSENTNO_DATE_" + a);
    TDazereConsentDTO first, second;
    first.FLevel = 0;
    // A positive yes date decides, even when a no date is stored as well. With only a no date the
    // decision is 0 and carries that date; with neither, the decision is 0 and the date formatted
    // is 0.
    first.FDecision = yes > 0 ? 1 : 0;
    first.FSubmitted = FormatSubmissionDateTime(yes > 0 ? yes : no);
    second.FLevel = 1;
    second.FDecision = 1;
    // The second consent has no stored source: it is granted by the act of submitting, so it takes
    // the moment the document is built.
    second.FSubmitted = FormatSubmissionDateTime(InsurerNow());
    TDocJson arr = TDocJson::array();
    // Each object writes its own JSON text. Parsing it again puts an object into the array;
    // pushing the text itself would store a quoted string.
    arr.push_back(ParseDocJson(first.ToJsonString()));
    arr.push_back(ParseDocJson(second.ToJsonString()));
    return arr;
}

bool InSouthAfrica() { return CountryState().CurrentCountry == 0; }

}  // namespace

// Only the last three characters stay readable: "12345678" becomes "*****678". A text of three
// characters or fewer is hidden completely, since showing its end would show all of it.
std::string MaskedIdForLog(const std::string& id) {
    if (id.size() <= 3) return std::string(id.size(), '*');
    return std::string(id.size() - 3, '*') + id.substr(id.size() - 3);
}

// ---------------------------------------------------------------------------------
// The ID lookup list and the readers

TRolePlayerIDLookupList TNewDazereClass::BuildRolePlayerIDLookupList(const TDocJson& application,
                                                                     TKDesignerQuoteDataEntity& q) {
    // Each entry pairs a role player ID plus a marker, "L" for life or "A" for applicant, with the
    // sequence number of the matching quote row. Role player 17 who is life 2 and applicant 1
    // gives ("17L", "2") and ("17A", "1"). A reply without role players, or a quote lacking either
    // table, gives an empty list.
    TRolePlayerIDLookupList list;
    const TDocJson* players = Member(application, "roleplayers");
    if (!NonEmptyArray(players) || !q.Table(TQuoteTable::LifeAssureds) || !q.Table(TQuoteTable::Applicants)) return list;
    // The walks below move the current rows, yet callers pass the current sequence number in the
    // same expression that builds this list. Putting the rows back keeps the result independent of
    // which of the two is evaluated first.
    TQuotePositionGuard guard(q);
    TApplicantPositionGuard applicantGuard(q);
    auto has = [&](const std::string& name) {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
    };
    // The first match for a name stands and a later one is refused. The result tells whether an
    // entry was really added, which decides below if the name comparison is still needed.
    auto add = [&](const std::string& name, const std::string& value) {
        if (has(name)) return false;
        list.emplace_back(name, value);
        return true;
    };
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& applicants = q.Table(TQuoteTable::Applicants)->ClientDataSet();
    for (const TDocJson& rp : *players) {
        const std::string id = DocText(rp, "rolePlayerId");
        const bool natural = DocText(rp, "type") == "natural";
        // Role players are matched first by document number: ID number, else passport number, for
        // a person, and registration number for a company. The quote holds either kind in the same
        // ID field, so one comparison covers them all.
        std::string key;
        if (natural) {
            key = DocText(rp, "idNumber");
            if (key.empty()) key = DocText(rp, "passportNumber");
        } else {
            key = DocText(rp, "registrationNumber");
        }
        if (!key.empty()) {
            bool added = false;
            for (lives.First(); !lives.Eof(); lives.Next())
                if (q.LifeAssuredID() == key) {
                    // The call stands left of "||" so that it runs whatever the flag already
                    // holds. Swapping the operands would skip the call once the flag is true.
                    added = add(id + "L", q.LifeAssuredSeqNo()) || added;
                    break;
                }
            for (applicants.First(); !applicants.Eof(); applicants.Next())
                if (q.ApplicantID() == key) {
                    added = add(id + "A", q.ApplicantSeqNo()) || added;
                    break;
                }
            // One match by number, as life or as applicant, settles this role player. The
            // comparison by name runs only when the number added nothing.
            if (added) continue;
        }
        // From here on a match needs first name, surname and birth date together, which a company
        // does not have.
        if (!natural) continue;
        const std::string first = NameKey(DocText(rp, "firstName"));
        const std::string surname = NameKey(DocText(rp, "surname"));
        // Stays 0 when the reply gives no birth date, and is then compared as day 0.
        TDateTime dob = 0;
        DocDateMember(rp, "dateOfBirth", dob);
        // Dates are day counts with the time as a fraction. Dropping the fraction on both sides
        // lets 29221.75 and 29221 match as the same day.
        const double day = std::floor(dob);
        for (lives.First(); !lives.Eof(); lives.Next())
            if (NameKey(q.LifeAssuredFirstName()) == first && NameKey(q.LifeAssuredSurname()) == surname &&
                std::floor(q.LifeAssuredDateOfBirth()) == day) {
                add(id + "L", q.LifeAssuredSeqNo());
                break;
            }
        for (applicants.First(); !applicants.Eof(); applicants.Next())
            if (NameKey(q.ApplicantClientFirstname()) == first && NameKey(q.ApplicantClientSurname()) == surname &&
                std::floor(q.ApplicantClientDateOfBirth()) == day) {
                add(id + "A", q.ApplicantSeqNo());
                break;
            }
    }
    return list;
}

// Searches the list the other way round, from sequence number to role player ID. The marker is
// essential, because life 1 and applicant 1 share the value "1". It is searched anywhere in the
// name and every occurrence is removed, so an ID must not contain the marker letter itself. The
// first hit wins; no hit gives empty text.
std::string TNewDazereClass::FindRolePlayerID(const TRolePlayerIDLookupList& list, const std::string& seqNo,
                                              char marker) {
    for (const auto& [name, value] : list) {
        if (value != seqNo || name.find(marker) == std::string::npos) continue;
        std::string id;
        for (char c : name)
            if (c != marker) id += c;
        return Trim(id);
    }
    return {};
}

// Answers for the life that is current in the quote, so position the quote before calling. Empty
// text, a reply that is not JSON and a life without a match all give an empty result.
std::string TNewDazereClass::GetLifeRolePlayerID(TKDesignerQuoteDataEntity& quote, const std::string& json) {
    if (json.empty()) return {};
    const TDocJson app = StoredOrEmpty(json, "GetLifeRolePlayerID");
    return FindRolePlayerID(BuildRolePlayerIDLookupList(app, quote), quote.LifeAssuredSeqNo(), 'L');
}

std::string TNewDazereClass::GetApplicantRolePlayerID(TKDesignerQuoteDataEntity& quote, const std::string& json) {
    if (json.empty()) return {};
    const TDocJson app = StoredOrEmpty(json, "GetApplicantRolePlayerID");
    return FindRolePlayerID(BuildRolePlayerIDLookupList(app, quote), quote.ApplicantSeqNo(), 'A');
}

std::string TNewDazereClass::GetPolicyNumber(const std::string& json) {
    if (json.empty()) return {};
    const TDocJson app = StoredOrEmpty(json, "GetPolicyNumber");
    // The number sits one level down, inside an object of the same name. The top level is tried
    // first, then the "policy" object, so {"policy":{"policyNumber":{"policyNumber":"P7"}}} also
    // gives "P7".
    std::string result;
    if (const TDocJson* p = Member(app, "policyNumber")) result = DocText(*p, "policyNumber");
    if (result.empty())
        if (const TDocJson* policy = Member(app, "policy"))
            if (const TDocJson* p = Member(*policy, "policyNumber")) result = DocText(*p, "policyNumber");
    return result;
}

// Reads only the errors at the top level of the reply. Those attached to holders, lives, payer and
// brokers have their own readers below.
TStringList TNewDazereClass::GetValidations(const std::string& json) {
    if (json.empty()) return {};
    const TDocJson app = StoredOrEmpty(json, "GetValidations");
    return ErrorLines(Member(app, "validationErrors"), "code");
}

// Gives the errors of the current applicant only, found through the role player ID. An empty
// result therefore has two causes, no errors or no matching role player, and only the log tells
// them apart.
TStringList TNewDazereClass::GetPolicyHolderValidations(TKDesignerQuoteDataEntity& quote, const std::string& json) {
    TStringList out;
    const TDocJson app = StoredOrEmpty(json, "GetPolicyHolderValidations");
    const std::string id =
        FindRolePlayerID(BuildRolePlayerIDLookupList(app, quote), quote.ApplicantSeqNo(), 'A');
    if (id.empty()) {
        LogNotFound("GetPolicyHolderValidations", quote.ApplicantID());
        return out;
    }
    const TDocJson* holders = Member(app, "policyHolders");
    if (!NonEmptyArray(holders)) return out;
    for (const TDocJson& h : *holders)
        if (DocText(h, "rolePlayerId") == id) out.AddStrings(ErrorLines(Member(h, "validationErrors"), "type"));
    return out;
}

// Lives are listed under each benefit, so one life can appear several times. The walk collects its
// errors over all benefits and keeps each distinct line once.
TStringList TNewDazereClass::GetLivesValidations(TKDesignerQuoteDataEntity& quote, const std::string& json) {
    TStringList out;
    const TDocJson app = StoredOrEmpty(json, "GetLivesValidations");
    const std::string id =
        FindRolePlayerID(BuildRolePlayerIDLookupList(app, quote), quote.LifeAssuredSeqNo(), 'L');
    if (id.empty()) {
        LogNotFound("GetLivesValidations", quote.LifeAssuredID());
        return out;
    }
    const TDocJson* benefits = Member(app, "benefits");
    if (!NonEmptyArray(benefits)) return out;
    for (const TDocJson& b : *benefits) {
        const TDocJson* lives = Member(b, "lives");
        if (!NonEmptyArray(lives)) continue;
        for (const TDocJson& l : *lives) {
            if (DocText(l, "rolePlayerId") != id) continue;
            const TStringList lines = ErrorLines(Member(l, "validationErrors"), "code");
            for (int i = 0; i < lines.Count(); ++i) {
                // The role player ID is put in front of the error line, giving for example
                // "17=E1=No ID". The duplicate test works on this full line, so the same code with
                // another description is kept.
                const std::string line = id + "=" + lines[i];
                if (out.IndexOf(line) < 0) out.Add(line);
            }
        }
    }
    return out;
}

// The reply has a single premium payer, so the quote is not needed to pick one and the first
// parameter stays unnamed.
TStringList TNewDazereClass::GetPremiumPayerValidations(TKDesignerQuoteDataEntity&, const std::string& json) {
    if (json.empty()) return {};
    const TDocJson app = StoredOrEmpty(json, "GetPremiumPayerValidations");
    const TDocJson* payer = Member(app, "premiumPayer");
    return payer ? ErrorLines(Member(*payer, "validationErrors"), "code") : TStringList();
}

TStringList TNewDazereClass::GetBrokerValidations(TKDesignerQuoteDataEntity&, const std::string& json) {
    TStringList out;
    if (json.empty()) return out;
    const TDocJson app = StoredOrEmpty(json, "GetBrokerValidations");
    const TDocJson* brokers = Member(app, "brokers");
    if (!NonEmptyArray(brokers)) return out;
    // The errors of all brokers go into one list, without a mark of which broker each belongs to.
    for (const TDocJson& b : *brokers) out.AddStrings(ErrorLines(Member(b, "validationErrors"), "type"));
    return out;
}

// Only a JSON true counts. A missing member, the text "true" or a number gives false.
bool TNewDazereClass::FastTrackSubmitted(const std::string& json) {
    if (json.empty()) return false;
    const TDocJson reply = StoredOrEmpty(json, "FastTrackSubmitted");
    const TDocJson* s = Member(reply, "submitted");
    return s && s->is_boolean() && s->get<bool>();
}

// Looks for any event that has reached submission or a later stage. The position in the history
// does not matter: one such event is enough, whatever follows it. Case and outer blanks are
// ignored, so " issued " matches.
bool TNewDazereClass::HoldsSubmittedApplication(const std::string& json) {
    static constexpr std::string_view kSubmittedStages[] = {"SUBMITTED", "UNDERWRITING", "ISSUED", "INFORCE"};
    const TDocJson history = StoredOrEmpty(json, "HoldsSubmittedApplication");
    const TDocJson* events = Member(history, "events");
    if (!NonEmptyArray(events)) return false;
    for (const TDocJson& e : *events) {
        const std::string code = UpperCase(Trim(DocText(e, "event")));
        for (std::string_view stage : kSubmittedStages)
            if (code == stage) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Update documents

std::string TNewDazereClass::ApplicantRolePlayerToJSON(TKDesignerQuoteDataEntity& q, const std::string& rolePlayerId) {
    // Describes the applicant that is current in the quote. The two branches fill what differs
    // between a company and a person, and the part after them adds what both have. The caller
    // supplies the role player ID, which is written into the document without a check.
    const TAnswers fa(q, q.ApplicantSeqNo());
    std::unique_ptr<TRolePlayerBaseClass2> rp;
    const bool person = !q.IsApplicantLegalEntity();
    if (!person) {
        auto j = std::make_unique<TRoleplayersClassJuristicApplicant>();
        // The company name is taken from the first-name field and from the surname field only when
        // that is empty.
        j->FName = q.ApplicantClientFirstname().empty() ? q.ApplicantClientSurname() : q.ApplicantClientFirstname();
        j->FRegistrationNumber = q.ApplicantID();
        j->FEntityType = "CompanyClosedCorporation";
        j->FNatural = false;
        j->FType = "juristic";
        j->FContactPerson = fa["txtSection1LegalEntityContact"];
        rp = std::move(j);
    } else {
        auto p = std::make_unique<TRoleplayersClassNaturalApplicant>();
        p->FNatural = true;
        p->FType = "natural";
        p->FFirstName = q.ApplicantClientFirstname();
        p->FSecondName = q.ApplicantSecondName();
        p->FSurname = q.ApplicantClientSurname();
        p->FPreviousSurname = q.ApplicantClientPreviousSurname();
        p->FNationality = fa["txtSection1Nationality"];
        // ID and passport are separate marks on the form. With the passport mark the document
        // number moves to the passport field and the nationality read above is cleared, so that
        // assignment must come before this step. Should both marks be set, the passport wins
        // because it runs last.
        if (fa.IsTrue("rbSection1ID")) {
            p->FIdNumber = q.ApplicantID();
            p->FPassportNumber.clear();
        }
        if (fa.IsTrue("rbSection1Passport")) {
            p->FIdNumber.clear();
            p->FPassportNumber = q.ApplicantID();
            p->FNationality.clear();
        }
        // Everything that does not begin with a capital "M" becomes "Female", an empty gender
        // included.
        p->FGender = q.ApplicantClientGender().rfind("M", 0) == 0 ? "Male" : "Female";
        // A country counts only together with the ID mark: "161" gives RSA and "122" gives NAM. A
        // passport holder with country "161" stays at OTHER, as does an ID from any other country.
        p->FIdType = "OTHER";
        if (fa.IsTrue("rbSection1ID")) {
            if (fa["cbSection1Country"] == "161") p->FIdType = "RSA";
            else if (fa["cbSection1Country"] == "122") p->FIdType = "NAM";
        }
        p->FInitials = InitialsOf(p->FFirstName, p->FSecondName);
        p->FTitle = TitleOf(q.ApplicantTitle());
        rp = std::move(p);
    }
    rp->FRolePlayerId = rolePlayerId;
    rp->FInsolvent = fa.IsOne("cbSection1Insolvent");
    rp->FPoliticallyExposed = fa.IsOne("cbSection1PoliticallyExposed");
    // Without either mark the language set by the class stays. The second test would override the
    // first if both were marked.
    if (fa.IsTrue("rbSection1ContractEnglish")) rp->FLanguage = "English";
    if (fa.IsTrue("rbSection1ContractAfrikaans")) rp->FLanguage = "Afrikaans";
    rp->AddAddress("RESIDENTIAL", q.ApplicantResedentialAddress1(), q.ApplicantResedentialAddress2(),
                   q.ApplicantResedentialAddress3(), q.ApplicantResedentialAddress4(),
                   q.ApplicantResedentialAddressCode());
    rp->AddAddress("POSTAL", q.ApplicantPostalAddress1(), q.ApplicantPostalAddress2(), q.ApplicantPostalAddress3(),
                   q.ApplicantPostalAddress4(), q.ApplicantPostalAddressCode());
    if (!q.ApplicantEMail().empty()) rp->AddEmail(q.ApplicantEMail());
    // A cellphone is reported for a person only. The alternative telephone below is added for
    // companies too, split by AddWorkPhone.
    if (person && !q.ApplicantCellNumber().empty()) rp->AddContactNumber("CELLPHONE", q.ApplicantCellNumber(), "");
    if (!fa["txtSection1TelephoneAlternative"].empty()) AddWorkPhone(*rp, fa["txtSection1TelephoneAlternative"]);
    return rp->ToJsonString();
}

std::string TNewDazereClass::LifeRolePlayerToJSON(TKDesignerQuoteDataEntity& q, const std::string& rolePlayerId) {
    // Follows ApplicantRolePlayerToJSON with the Section 2 answers, but a life is always a person.
    // The previous surname comes from the form here, whereas the applicant's comes from the quote;
    // a change to the shared rules has to be made in both methods.
    const TAnswers fa(q, q.LifeAssuredSeqNo());
    TRoleplayersClassNaturalApplicant p;
    p.FNatural = true;
    p.FType = "natural";
    p.FRolePlayerId = rolePlayerId;
    p.FFirstName = q.LifeAssuredFirstName();
    p.FSecondName = q.LifeAssuredSecondName();
    p.FSurname = q.LifeAssuredSurname();
    p.FPreviousSurname = fa["txtSection2PreviousSurname"];
    p.FNationality = fa["txtSection2Nationality"];
    // The ID number is filled only when the ID mark is set. With neither mark both document fields
    // keep their initial value and the ID type below is OTHER.
    if (fa.IsTrue("rbSection2ID")) p.FIdNumber = q.LifeAssuredID();
    if (fa.IsTrue("rbSection2Passport")) {
        p.FIdNumber.clear();
        p.FPassportNumber = q.LifeAssuredID();
        p.FNationality.clear();
    }
    p.FGender = q.LifeAssuredGender().rfind("M", 0) == 0 ? "Male" : "Female";
    p.FIdType = "OTHER";
    if (fa.IsTrue("rbSection2ID")) {
        if (fa["cbSection2Country"] == "161") p.FIdType = "RSA";
        else if (fa["cbSection2Country"] == "122") p.FIdType = "NAM";
    }
    p.FInitials = InitialsOf(p.FFirstName, p.FSecondName);
    p.FTitle = TitleOf(q.LifeAssuredTitle());
    p.FInsolvent = fa.IsOne("cbSection2Insolvent");
    p.FPoliticallyExposed = fa.IsOne("cbSection2PoliticallyExposed");
    if (fa.IsTrue("rbSection2English")) p.FLanguage = "English";
    if (fa.IsTrue("rbSection2Afrikaans")) p.FLanguage = "Afrikaans";
    p.AddAddress("RESIDENTIAL", q.LifeAssuredResedentialAddress1(), q.LifeAssuredResedentialAddress2(),
                 q.LifeAssuredResedentialAddress3(), q.LifeAssuredResedentialAddress4(),
                 q.LifeAssuredResedentialAddressCode());
    p.AddAddress("POSTAL", q.LifeAssuredPostalAddress1(), q.LifeAssuredPostalAddress2(), q.LifeAssuredPostalAddress3(),
                 q.LifeAssuredPostalAddress4(), q.LifeAssuredPostalAddressCode());
    if (!q.LifeAssuredEMail().empty()) p.AddEmail(q.LifeAssuredEMail());
    if (!q.LifeAssuredCellNumber().empty()) p.AddContactNumber("CELLPHONE", q.LifeAssuredCellNumber(), "");
    if (!fa["txtSection2Telephone"].empty()) AddWorkPhone(p, fa["txtSection2Telephone"]);
    return p.ToJsonString();
}

namespace {

// Empty parts are kept, so the number of parts is the number of separators plus one: "a,,b" gives
// three and empty text gives one empty part. Callers that want no empty items must skip them.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == by) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

const char* const kHabitBands[] = {"1", "11", "21", "30"};

// Turns a list choice into the start of its band: 1 to 4 give "1", "11", "21" and "30". Unanswered
// (-1) and choice 0 give the caller's word for none. A choice above 4 gives empty text instead of
// reading past the table.
std::string Band(int v, const char* none) {
    if (v < 1) return none;
    return v <= 4 ? kHabitBands[v - 1] : "";
}

// Adds exactly one entry for each of the 16 questions, answered or not. The stored number of
// sub-questions decides the entry's shape: with conditions when there are some, with a single
// free-text answer when there are none. It also writes to the quote's store, see below.
void FillMedicalQuestions(const TAnswers& fa, TUnderwritingDetailClass& u) {
    for (int P = 1; P <= 16; ++P) {
        const std::string p = std::to_string(P);
        const int c = fa.WholeOr("4GChildrenCount_" + p, 0);
        bool has = false;
        if (fa["4Gvalue_" + p] == "1") {
            // A question answered with "1" counts as a condition when it is marked selected
            // itself, or else when at least one of its sub-questions is.
            if (fa["4Gselected_" + p] == "1") {
                has = true;
            } else if (c > 0) {
                // Rebuilds the list of selected sub-questions: question 4 with three of them,
                // where the first and third are selected, gives "4.1,4.3".
                std::string collected;
                for (int k = 1; k <= c; ++k) {
                    const std::string sub = p + "." + std::to_string(k);
                    if (fa["4Gselected_" + sub] != "1") continue;
                    collected += (collected.empty() ? "" : ",") + sub;
                    // Marks the parent in the store as selected. When the document is built again,
                    // the first branch is taken and the stored sub-question list is used as it
                    // stands.
                    fa.SetRaw(fa.Seq() + "_4Gselected_" + p, "1");
                    has = true;
                }
                // The stored list must be up to date before the conditions are built, since that
                // loop reads it back from the store. It is written only on a difference, which
                // also clears an old list when nothing is selected any more.
                if (fa["4Gsubquestions_" + p] != collected) fa.SetRaw(fa.Seq() + "_4Gsubquestions_" + p, collected);
            }
        }
        if (c != 0) {
            auto q = std::make_unique<TMedicalQuestionsClass>();
            q->FQuestionCode = fa["4Gcode_" + p];
            q->FQuestionNumber = p;
            q->FHasCondition = has;
            if (has) {
                for (const std::string& sq : Split(fa["4Gsubquestions_" + p], ',')) {
                    // An empty list still splits into one empty part, which would otherwise become
                    // a condition without a code.
                    if (sq.empty()) continue;
                    auto cond = std::make_unique<TConditionsClass>();
                    cond->FCode = fa["4Gcode_" + sq];
                    cond->FQuestionNumber = sq;
                    cond->FOnTreatment = fa["4Gontreatment_" + sq] == "1";
                    cond->FFullyRecovered = fa["4Gfullyrecovered_" + sq] == "1";
                    cond->FDoctorInitialsAndSurname = fa["4Gdocterdetail_" + sq];
                    const std::string last = fa["4Glastsymptoms_" + sq];
                    if (!last.empty()) {
                        // The answer holds a year and month, and the first day is added: "2021-3"
                        // becomes the parts 2021, 3 and 01, later padded to "2021-03-01". An
                        // answer that already has a day makes four parts and one with only a year
                        // makes two; both leave the date out. Three parts that are not whole
                        // numbers throw.
                        const std::vector<std::string> parts = Split(last + "-01", '-');
                        if (parts.size() == 3) {
                            int y = 0, m = 0, d = 0;
                            if (!TryStrToInt(parts[0], y) || !TryStrToInt(parts[1], m) || !TryStrToInt(parts[2], d))
                                throw EConvertError("The answer 4Glastsymptoms_" + sq + " of person " + fa.Seq() +
                                                    " must be a year and a month; it is '" + last + "'.");
                            char b[32];
                            std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
                            cond->FDateOfLastSymptoms = b;
                        }
                    }
                    std::string details =
                        Trim(Trim(fa["4Gotherdetail_" + sq]) + " " + fa["4Gconditiondetail_" + sq]);
                    // The text is limited to 80 characters, counted with the character functions
                    // and not by size(), which counts bytes. The second trim removes a blank that
                    // the cut may leave at the end.
                    if (CharLength(details) > 80) details = Trim(LeftChars(details, 80));
                    cond->FConditionDetails = details;
                    q->FConditions.push_back(std::move(cond));
                }
            }
            u.FMedicalQuestions.push_back(std::move(q));
        } else {
            auto q = std::make_unique<TConditionsClass2>();
            q->FQuestionCode = fa["4Gcode_" + p];
            q->FQuestionNumber = p;
            q->FHasCondition = has;
            if (has) q->FFurtherQuestionAnswer = fa["4Gotherdetail_" + p];
            u.FMedicalQuestions.push_back(std::move(q));
        }
    }
}

}  // namespace

// Fills one life object from the form answers and the quote, then removes the sections that do not
// apply. The object brings its sections with it, which is why they are dereferenced here without
// being created. Two answers and the family counts must be whole numbers; a wrong one throws and
// no document results. The telephone-interview choice skips the whole health part.
std::string TNewDazereClass::LifeUnderwritingToJSON(TKDesignerQuoteDataEntity& q, const std::string& rolePlayerId) {
    const std::string S = q.LifeAssuredSeqNo();
    const TAnswers fa(q, S);
    TLivesClass life;
    life.FRolePlayerId = rolePlayerId;
    TUnderwritingDetailClass& u = *life.FUnderwritingDetail;

    // Sections cannot be left out while the object is being filled, so these flags remember what
    // to erase from the finished tree.
    bool dropVehicle = false, dropIncome = false, dropBusiness = false, dropEmployment = false, dropOverheads = false;
    if (q.LifeAssuredInteractiveOption() == 1) {
        TVehicleInsuranceClass& v = *life.FVehicleInsurance;
        // The vehicle values are constants, not answers. Only the discount type depends on the
        // quote, through the stored letter: "I" or "R" gives a word, anything else an empty text.
        v.FVehicleAccidentClaimsInThreeYears = false;
        v.FDistanceTravelledByRoadLastYear = 30000;
        v.FVehicleShortTermInsurance = false;
        v.FRegularDriver = false;
        const std::string d = StoreValue(q.Store(TQuoteStore::FastTrackInterActive), "APPLY_DISCOUNT_" + S);
        v.FDiscountType = d == "I" ? "INCREASE_COVER" : d == "R" ? "REDUCE_PREMIUM" : "";
    } else {
        dropVehicle = true;
    }

    TOccupationDetailClass& o = *u.FOccupationDetail;
    o.FDescriptionOfMainDuties = fa["txtSection4AMainDuties"];
    o.FPercentageOfWorkingHoursSpentOnTravel = fa.WholeOr("txtSection4ATravel", 0);
    o.FPercentateOfWorkingHoursSpentOnAdmin = fa.WholeOr("txtSection4AAdmin", 0);
    o.FPercentateOfWorkingHoursSpentOnSupervision = fa.WholeOr("txtSection4ASupervision", 0);
    o.FPercentateOfWorkingHoursSpentOnManualWork = fa.WholeOr("txtSection4AManual", 0);
    o.FNameOfEmployer = fa["txtSection4ACompanyName"];
    o.FIndustry = fa["txtSection4AIndustry"];
    // These two answers must be whole numbers, while the percentages above fall back to 0. The
    // text "ten" gives 0 for travel but stops the document here.
    o.FNumberOfYearsPerformingCurrentOccupation = fa.Whole("txtSection4AYearsPerformaingOccupation");
    o.FNumberOfYearsEmployedAtCurrentEmployer = fa.Whole("txtSection4AYearsEmployed");
    o.FDangerousOccupation = fa.IsOne("cbSection4AOccupationExposed");
    o.FDetailsOfDangerousOccupation = fa["txtSection4AOccupationExposedDetails"];
    o.FIntendToChangeCareerOfInvolvedInOtherOccupation = fa.IsOne("cbSection4AOccupationChange");
    o.FDetailsOfIntentionToChangeCareerOfInvolvedInOtherOccupation = fa["txtSection4AOccupationChangeDetails"];

    TForeignTravelClass& t = *u.FForeignTravel;
    t.FOccupationRequiresForeignTravel = fa.IsOne("cbSection4BTravel");
    t.FHasForeignTravelIntentionsForPeriodOfOverOneMonth = fa.IsOne("cbSection4BLongTravel");
    t.FDetails = Trim(fa["txtSection4BTravelDetail"] + " " + fa["txtSection4BLongTravelDetail"]);

    TAvocationDetailClass& a = *u.FAvocationDetail;
    a.FPartakeInAvocationConsideredDangerous = fa.IsOne("cbSection4CAvocation");
    a.FPartakeInAviation = fa.IsOne("cbSection4CAviation");
    a.FPartakeInParachuting = fa.IsOne("cbSection4CParachuting");
    a.FPartakeInUnderwaterDiving = fa.IsOne("cbSection4CUnderwaterDiving");
    a.FPartakeInMountaineering = fa.IsOne("cbSection4CMounteneering");
    a.FPartakeInMotorSport = fa.IsOne("cbSection4CMotorSport");
    a.FPartakeInPowerBoatRacing = fa.IsOne("cbSection4CPowerboatRacing");
    a.FPartakeInExtremeSports = fa.IsOne("cbSection4CExtremeSports");
    a.FPartakeInOtherDangerousAvocation = fa.IsOne("cbSection4CDangerousPersuits");
    a.FAvocationDetails =
        Trim(fa["txtSection4CAvocationMoreDetails"] + " " + fa["txtSection4CAvocationExtremeSportsMoreDetail"]);

    TInsuranceHistoryClass& h = *u.FInsuranceHistory;
    h.FHasExistingInsurance = fa.IsOne("cbSection4DExistingInsurance");
    if (h.FHasExistingInsurance) {
        // Names the four answers of one kind of cover. The initialisers below must keep this
        // order, because all fields have the same type and a swap would compile and file amounts
        // under the wrong benefit.
        struct Group {
            const char* type;
            const char *life, *crit, *occ, *dis;
        };
        static const Group kGroups[] = {
            {"BUSINESS", "txtSection4DLifeCoverBusiness", "txtSection4DCritBusiness", "txtSection4DOccBusiness",
             "txtSection4DDisabilityBusiness"},
            {"PERSONAL", "txtSection4DLifeCoverPersonal", "txtSection4DCritPersonal", "txtSection4DOccPersonal",
             "txtSection4DDisabilityPersonal"},
            {"GROUP", "txtSection4DLifeCoverGroupcover", "txtSection4DCritGroupCover", "txtSection4DOccGroupCover",
             "txtSection4DDisabilityGroupCover"}};
        for (const Group& g : kGroups) {
            // The test is on the text, not on the amount. A group with a typed "0" is still
            // reported, with zero amounts; only one left completely blank is skipped.
            if (fa[g.life].empty() && fa[g.crit].empty() && fa[g.occ].empty() && fa[g.dis].empty()) continue;
            auto c = std::make_unique<TExistingInsuranceCoversClass>();
            c->FInsuranceType = g.type;
            c->FDeathBenefitAmount = fa.Amount(g.life);
            // The "occ" answer feeds the lump-sum disability amount and "dis" the monthly one,
            // while "crit" goes to dread disease.
            c->FLumpsumDisabilityAmount = fa.Amount(g.occ);
            c->FMonthlyDisabilityAmount = fa.Amount(g.dis);
            c->FDreadDiseaseAmount = fa.Amount(g.crit);
            h.FExistingInsuranceCovers.push_back(std::move(c));
        }
    }
    h.FHasInsuranceEverBeenDeclinedOrPostponedOrWithdrawn = fa.IsOne("cbSection4DInsurerDecline");
    h.FDetailsOfInsuranceBeingDeclinedPostponedOrWithdrawn = fa["txtSection4DInsurerDeclineDetails"];
    h.FReplacementOfExistingInsurance = fa.IsOne("cbSection4DReplacement");
    if (h.FReplacementOfExistingInsurance) {
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            // The chosen list index is turned into a company code, with -1 standing for no choice.
            // A row whose code comes back empty is left out entirely, even if a policy number or
            // amounts were entered.
            const std::string code =
                TInsuranceCompanies::GetInsuranceCompanyCode(fa.WholeOr("cbSection4DReplacementInsurer" + n, -1));
            if (code.empty()) continue;
            auto r = std::make_unique<TInsuranceReplacementsClass>();
            r->FInsurer = code;
            r->FPolicyNumber = fa["txtSection4DReplacementPolNo" + n];
            r->FPolicyAlpha = fa["txtSection4dReplacementAlphaPolNo" + n];
            r->FDeathBenefitAmount = fa.Amount("txtSection4DReplacementLifeCover" + n);
            r->FLumpsumDisabilityAmount = fa.Amount("txtSection4DReplacementLumpSumDisability" + n);
            r->FMonthlyDisabilityAmount = fa.Amount("txtSection4DReplacementMonthlyDisability" + n);
            r->FDreadDiseaseAmount = fa.Amount("txtSection4DReplacementCrit" + n);
            h.FInsuranceReplacements.push_back(std::move(r));
        }
    }

    life.FUnderwritingQuestionCaptureUser = "Vextor";
    // Any text under this key means the health questions are asked by telephone. Habits,
    // measurements, doctor, medical aid, test preferences, family history and medical questions
    // are then not filled in. The key begins with the word and not the sequence number, hence Raw.
    if (!fa.Raw("TELE_" + S).empty()) {
        life.FUnderwritingQuestionCaptureMethod = "TELE_INTERVIEW";
    } else {
        life.FUnderwritingQuestionCaptureMethod = "BROKER";
        THabitsClass& hb = *u.FHabits;
        const int alcohol = fa.WholeOr("cbSection4EAlcohol", -1);
        // Choice 2 makes the life a user with band "11", while 0 and -1 both mean no use. The code
        // for none differs: "N" for alcohol and "0" for smoking.
        hb.FAlchoholUser = alcohol >= 1;
        hb.FAlcoholHabit = Band(alcohol, "N");
        const int smoking = fa.WholeOr("cbSection4ESmoking", -1);
        hb.FSmoker = smoking >= 1;
        hb.FSmokingHabitType = Band(smoking, "0");
        hb.FEverAdvisedToStopDrinkingOrSmoking = fa.IsOne("cbSection4EAlcoholAdvise");
        hb.FAdvisedToStopDrinkingOrSmokingDetails = fa["txtSection4EAlcoholAdviseDetails"];

        TMeasurementsClass& m = *u.FMeasurements;
        // A weight or height already in the quote takes precedence over the form, which is
        // consulted only when the quote has 0.
        m.FWeight = q.LifeAssuredWeight();
        if (m.FWeight == 0 && !fa["txtSection4E4Weight"].empty()) m.FWeight = fa.WholeOr("txtSection4E4Weight", 0);
        m.FHeight = q.LifeAssuredHeight();
        // The form's height is a whole number a hundred times the document's value, so 180 becomes
        // 1.8. Dividing by 100.0 keeps the fraction. Text such as "1.80" is no whole number and
        // gives 0.
        if (m.FHeight == 0 && !fa["txtSection4E4Heigth"].empty()) m.FHeight = fa.WholeOr("txtSection4E4Heigth", 0) / 100.0;
        m.FHasWeightChangedByMoreThanFiveKgsInLastYear = fa.IsOne("cbSection4EWeightChange");
        if (m.FHasWeightChangedByMoreThanFiveKgsInLastYear) {
            m.FWeightGainChangeInKgs = StrToFloatTolerant(fa["txtSection4EWeigthChangeValue"], 0);
            m.FWeightChangeDueToDiet = fa.IsTrue("chkSection4EDiet");
            m.FWeightChangeDueToExercise = fa.IsTrue("chkSection4EExercise");
            m.FWeightChangeDueToIllness = fa.IsTrue("chkSection4EIllness");
            m.FWeightChangeDueToOther = fa.IsTrue("chkSection4EOther");
            m.FWeightChangeDueToPregnancy = fa.IsTrue("chkSection4EPregnancy");
        }

        u.FDoctorDetails->FNameAndSurname = fa["txtSection4FDoctor"];
        u.FDoctorDetails->FTelephone = fa["txtSection4FTelephone"];
        u.FDoctorDetails->FPracticeName = fa["txtSection4FPracticename"];
        u.FMedicalAidDetail->FMemberOfMedicalAid = fa.IsOne("cbSection4FMedicalAid");
        u.FMedicalAidDetail->FName = fa["txtSection4FMedicalAid"];

        TMedicalTestPreferencesClass& tp = *u.FMedicalTestPreferences;
        const std::string nurse = fa["cbSection4HNurseDispatch"];
        // The choices "0", "1" and "2" become "Y", "N" and "O"; an unanswered question gives empty
        // text, not "N".
        tp.FPreferenceForCollectingTests = nurse == "0" ? "Y" : nurse == "1" ? "N" : nurse == "2" ? "O" : "";
        const int insurer = fa.WholeOr("cbSection4HInsuranceCompanyName", -1);
        tp.FNameOfInsurer = insurer < 0 ? "" : TInsuranceCompanies::GetInsuranceCompanyCode(insurer);
        tp.FPolicyNumber = fa["txtSection4HPolicyNumber"];

        TFamilyHistoryClass& fh = *u.FFamilyHistory;
        fh.FHasFamilyHistoryConditions = fa.IsOne("cbSection4EMajorIllness");
        if (fh.FHasFamilyHistoryConditions) {
            struct Row {
                const char *check, *code, *count, *age, *details;
            };
            // Each row ties a tick box to its disorder code and to the answers that belong to it.
            // "none" stands where the form has no such answer: it is looked up like a control name
            // and is meant to read empty, so no control may be called that.
            static const Row kRows[] = {
                {"chkSection4EDisorderBreastCancer", "CANB", "txtSection4EDisorderBreastCancerCount",
                 "txtSection4EDisorderBreastCancerAge", "none"},
                {"chkSection4EDisorderColonCancer", "CANC", "txtSection4EDisorderColonCount",
                 "txtSection4EDisorderColonAge", "none"},
                {"chkSection4EDisorderOtherCancer", "CANO", "txtSection4EDisorderOtherCount",
                 "txtSection4EDisorderOtherAge", "none"},
                {"chkSection4EDisorderHeart", "HART", "txtSection4EDisorderHeartCount", "none", "none"},
                {"chkSection4EDisorderDiabetes", "DIAB", "txtSection4EDisorderDiabetesCount", "none", "none"},
                {"chkSection4EDisorderMental", "NERV", "txtSection4EDisorderMentalCount", "none", "none"},
                {"chkSection4EDisorderAlzheimers", "ALZH", "txtSection4EDisorderAlzheimersCount", "none", "none"},
                {"chkSection4EDisorderKidneys", "KIDN", "txtSection4EDisorderKidneysCount", "none", "none"},
                {"chkSection4EDisorderHuntington", "HUNT", "txtSection4EDisorderHuntingtonCount", "none", "none"},
                {"chkSection4EDisorderRetinitis", "RETT", "txtSection4EDisorderRetinitisCount", "none", "none"},
                {"chkSection4EDisorderOther1", "OTHR_1", "txtSection4EDisorderOtherCount1", "none",
                 "txtSection4EDisorderOtherDetail1"},
                {"chkSection4EDisorderOther2", "OTHR_2", "txtSection4EDisorderOtherCount2", "none",
                 "txtSection4EDisorderOtherDetail2"},
                {"chkSection4EDisorderOther3", "OTHR_3", "txtSection4EDisorderOtherCount3", "none",
                 "txtSection4EDisorderOtherDetail3"}};
            for (const Row& r : kRows) {
                if (!fa.IsTrue(r.check)) continue;
                auto c = std::make_unique<TFamilyHistoryConditionsClass>();
                c->FCode = r.code;
                // A ticked disorder with an empty count is still reported, only without the
                // number. A count or age that is filled in must be a whole number, otherwise the
                // document stops.
                if (!fa[r.count].empty()) c->FNumberOfFamilyMembersAffected = fa.Whole(r.count);
                if (!fa[r.age].empty()) c->FAgeOfYoungestAffected = fa.Whole(r.age);
                if (!fa[r.details].empty()) c->FDescriptionOfDisorderOrIllness = fa[r.details];
                fh.FFamilyHistoryConditions.push_back(std::move(c));
            }
        }
        // Runs only when the broker captured the answers, so a telephone interview also leaves the
        // stored sub-question lists untouched.
        FillMedicalQuestions(fa, u);
    }

    TIncomeBenefitDetailClass& inc = *life.FIncomeBenefitDetail;
    // Two questions are asked of the quote: with true, whether any income section applies at all;
    // with false, whether the business or employment details are needed. A life can pass the first
    // and fail the second, and then only the overheads part below is filled.
    if (!q.HasLifeSection5Benefits(S, true)) {
        dropIncome = true;
    } else {
        if (q.HasLifeSection5Benefits(S, false)) {
            // Self-employment picks one of the two sections: "Yes" fills the business details and
            // "No" the employment details. Any other text, an empty one included, drops both.
            if (q.LifeAssuredSelfEmployed() != "Yes") {
                dropBusiness = true;
            } else {
                TBusinessDetailClass& b = *inc.FBusinessDetail;
                b.FAnticipateIncomeToDecreaseInNextTwelveMonths = fa.IsOne("cbSection5AIncomeDecrease");
                b.FAnticipateIncomeToDecreaseInNextTwelveMonthsDetails = fa["txtSection5AIncomeDecrease"];
                b.FAwarePendingProcessesAgainstBusiness = fa.IsOne("cbSection5APendingAdmin");
                b.FAwarePendingProcessesAgainstBusinessDetails = fa["txtSection5APendingAdminDetails"];
                b.FBusinessBasedAtHome = fa.IsOne("cbSection5AAtHomeBusiness");
                b.FCommissionEarnedInPastTwelveMonthsAmount = fa.Amount("txtSection5ACommisionPast12Months");
                b.FExistingBusinessCoverBenefitAmount = fa.Amount("txtSection5ABusinessCoverMonthlyAmount");
                b.FExistingBusinessCoverPaymentPeriodMonths = fa.Amount("txtSection5ABusinessCoverPaymentPeriod");
                b.FExistingBusinessCoverWaitingPeriodDays = fa.Amount("txtSection5ABusinessCoverWaitingPeriod");
                b.FExistingIncomeProtectorBenefitAmount = fa.Amount("txtSection5AIncomeProtectorMonthlyAmount");
                b.FExistingIncomeProtectorPaymentPeriodMonths = fa.Amount("txtSection5AIncomeProtectorPaymentPeriod");
                b.FExitingIncomeProtectorWaitingPeriodDays = fa.Amount("txtSection5AIncomeProtectorWaitingPeriod");
                b.FExistingTempIncomeProtectorBenefitAmount = fa.Amount("txtSection5ATempIncomeProtectorMonthlyAmount");
                b.FExistingTempIncomeProtectorPaymentPeriodMonths =
                    fa.Amount("txtSection5ATempIncomeProtectorPaymentPeriod");
                b.FExistingTempIncomeProtectorWaitingPeriodDays =
                    fa.Amount("txtSection5ATempIncomeProtectorWaitingPeriod");
                b.FFamilyBusiness = fa.IsOne("cbSection5AFamilyBusiness");
                b.FGrossIncomeForPastTwelveMonths = fa.Amount("txtSection5AGrossTaxableIncome");
                b.FHasBusinessRightsToOperateFromHome = fa.IsOne("cbSection5ABusinessRights");
                b.FIncomeBasedOnCommission = fa.IsOne("cbSection5AIncomeBasedCommision");
                b.FIncomeEarnedFromOtherSources = fa.IsOne("cbSection5AIncomeOtherSource");
                b.FIncomeEarnedFromOtherSourcesAmount = fa.Amount("txtSection5AIncomeOtherSource");
                b.FNumberOfBusinessPartnersOfAssociatesCapableOfPerformingJob =
                    fa.Amount("txtSection5ANumberofCapablePerformJob");
                b.FNumberOfBusinessPartnersOrAssociates = fa.Amount("txtSection5ANumberOfBusinessPartners");
                b.FNumberOfPermanentEmployees = fa.Amount("txtSection5ANumberOfEmployees");
                b.FNumberOfYearsBusinessOwned = fa.Amount("txtSection5AYearsOwnedBusiness");
                b.FNumberOfYearsBusinessTrading = fa.Amount("txtSection5AYearsTrading");
                b.FPercentageShareInBusiness = fa.Amount("txtSection5AShares");
            }
            if (q.LifeAssuredSelfEmployed() != "No") {
                dropEmployment = true;
            } else {
                TEmploymentDetailClass& e = *inc.FEmploymentDetail;
                // "F" is the starting value and also covers an unanswered question; choice 1 gives
                // "C" and choice 2 gives "O".
                e.FContractTypeCode = "F";
                const int contract = fa.WholeOr("cbSection5BEmploymentContract", -1);
                if (contract == 1) e.FContractTypeCode = "C";
                else if (contract == 2) e.FContractTypeCode = "O";
                e.FAnticipateIncomeToDecreaseInNextTwelveMonths = fa.IsOne("cbSection5BIncomeDecrease");
                e.FAnticipateIncomeToDecreaseInNextTwelveMonthsDetails = fa["txtSection5BIncomeDecreaseDetail"];
                e.FAwareOfRetrenchmentsPlannedByEmployer = fa.IsOne("cbSection5BPlannedRetrenchment");
                e.FCommissionEarnedDuringPastTwelveMonths = fa.Amount("txtSection5BCommision");
                e.FEntitledToPaidSickLeave = fa.IsOne("cbSection5BSickLeave");
                e.FExistingBusinessCoverBenefitAmount = fa.Amount("txtSection5BBusinessCoverMonthlyAmount");
                e.FExistingBusinessCoverPaymentPeriodMonths = fa.Amount("txtSection5BBusinessCoverPaymentPeriod");
                e.FExistingBusinessCoverWaitingPeriodDays = fa.Amount("txtSection5BBusinessCoverWaitingPeriod");
                e.FExistingIncomeProtectorBenefitAmount = fa.Amount("txtSection5BIncomeProtectorMonthlyAmount");
                e.FExistingIncomeProtectorPaymentPeriodMonths = fa.Amount("txtSection5BIncomeProtectorPaymentPeriod");
                e.FExitingIncomeProtectorWaitingPeriodDays = fa.Amount("txtSection5BIncomeProtectorWiatingPeriod");
                e.FExistingTempIncomeProtectorBenefitAmount = fa.Amount("txtSection5BTempIncomeMonthlyAmount");
                e.FExistingTempIncomeProtectorPaymentPeriodMonths = fa.Amount("txtSection5BTempIncomePaymentPeriod");
                e.FExistingTempIncomeProtectorWaitingPeriodDays = fa.Amount("txtSection5BTempIncomeWiatingPeriod");
                e.FGrossIncomeInPastTwelveMonths = fa.Amount("txtSection5BGrossIncome");
                e.FIncomeBasedOnCommission = fa.IsOne("cbSection5BCommision");
                e.FIncomeReceivedFromOtherSourcesDuringPastTwelveMonths = fa.Amount("txtSection5BOtherIncome");
                e.FLikelyToBeAffectedByRetrenchments = fa.IsOne("cbSection5BRetrenchmentAffected");
                e.FReceiveIncomeFromOtherSources = fa.IsOne("cbSection5BOtherIncome");
                e.FRetrenchmentPlannedPlannedDetails = fa["txtSection5BRetrenchmentDetail"];
                e.FSickLeaveDetails = fa["txtSection5BSickLeaveDetail"];
            }
        }
        if (q.HasBusinessOverheadprotector(S)) {
            TBusinessOverheadExpensesClass& x = *inc.FBusinessOverheadExpenses;
            x.FPercentageOfBusinessTurnoverGeneratedFromSaleOfGoods = fa.Amount("txtSection5CBusinessTurnoverPerc");
            x.FPercentageShareOfOverheads = fa.Amount("txtSection5COverheadsPerc");
            struct Row {
                const char *amount, *code, *details;
            };
            // Only the three "OTHR" rows have a description control. Their code is shared, so the
            // description is what tells them apart in the document.
            static const Row kRows[] = {{"txtSection5CRent", "RENT", ""},
                                        {"txtSection5CPropertyTaxes", "TAX", ""},
                                        {"txtSection5CElectricity", "ELEC", ""},
                                        {"txtSection5CWater", "WATR", ""},
                                        {"txtSection5CTelephones", "TELE", ""},
                                        {"txtSection5CMaaintenance", "MAIN", ""},
                                        {"txtSection5CLeasing", "EQUP", ""},
                                        {"txtSection5CInsurance", "INSU", ""},
                                        {"txtSection5CAccouting", "FEES", ""},
                                        {"txtSection5CStaff", "WAGE", ""},
                                        {"txtSection5COtherAmount1", "OTHR", "txtSection5COther1"},
                                        {"txtSection5COtherAmount2", "OTHR", "txtSection5COther2"},
                                        {"txtSection5COtherAmount3", "OTHR", "txtSection5COther3"}};
            for (const Row& r : kRows) {
                if (fa[r.amount].empty()) continue;
                std::unique_ptr<TBusinessOverheadExpensesBaseClass> e;
                // An empty control name marks a row without a description and is not looked up at
                // all. The entry becomes the detail class only when a description was really
                // typed, otherwise the plain one, and both share the amount and code set below.
                const std::string details = *r.details ? fa[r.details] : std::string();
                if (!details.empty()) {
                    auto d = std::make_unique<TBusinessOverheadExpensesDetailClass>();
                    d->FDetails = details;
                    e = std::move(d);
                } else {
                    e = std::make_unique<TBusinessOverheadExpensesBaseClass>();
                }
                e->FAmount = fa.Amount(r.amount);
                e->FCode = r.code;
                x.FBusinessOverheadExpenses.push_back(std::move(e));
            }
        } else {
            dropOverheads = true;
        }
    }

    // Erasing works on the JSON tree, so the finished object is written out and parsed once more.
    TDocJson tree = ParseDocJson(life.ToJsonString());
    if (dropVehicle) tree.erase("vehicleInsurance");
    if (dropIncome) tree.erase("incomeBenefitDetail");
    // The check comes first because indexing a missing member would create it again, after it was
    // dropped just above.
    if (tree.contains("incomeBenefitDetail")) {
        TDocJson& i = tree["incomeBenefitDetail"];
        if (dropBusiness) i.erase("businessDetail");
        if (dropEmployment) i.erase("employmentDetail");
        if (dropOverheads) i.erase("businessOverheadExpenses");
    }
    // Pruning comes last, so that it sees the tree after the sections were taken out.
    PruneEmptyValues(tree);
    return WriteDocCompact(tree);
}

// Makes the update document for the current life or the current applicant, depending on lifeType.
// The role player ID is also handed back to the caller. It is cleared first, so after a failed
// lookup both the ID and the returned text are empty and only the log gives the reason.
std::string TNewDazereClass::NewDazereToJSON(TKDesignerQuoteDataEntity& q, const std::string& json, TLifeType lifeType,
                                             std::string& rolePlayerID) {
    rolePlayerID.clear();
    const TDocJson app = ParseOrEmpty(json);
    const TRolePlayerIDLookupList list = BuildRolePlayerIDLookupList(app, q);
    const bool life = lifeType == TLifeType::ltLifeAssured;
    const std::string id = life ? FindRolePlayerID(list, q.LifeAssuredSeqNo(), 'L')
                                : FindRolePlayerID(list, q.ApplicantSeqNo(), 'A');
    if (id.empty()) {
        LogNotFound("NewDazereToJSON", life ? q.LifeAssuredID() : q.ApplicantID());
        return {};
    }
    rolePlayerID = id;
    TDocJson tree = TDocJson::object();
    tree["rolePlayerId"] = id;
    if (!life) {
        tree["rolePlayer"] = ParseDocJson(ApplicantRolePlayerToJSON(q, id));
    } else {
        tree["rolePlayer"] = ParseDocJson(LifeRolePlayerToJSON(q, id));
        // Only the named members are taken over. The underwriting document carries its own role
        // player ID, which the tree already has, and a section erased there is simply not copied.
        const TDocJson L = ParseDocJson(LifeUnderwritingToJSON(q, id));
        for (const char* name : {"underwritingDetail", "underwritingQuestionCaptureMethod",
                                 "underwritingQuestionCaptureUser"})
            if (L.contains(name)) tree[name] = L[name];
        for (const char* name : {"incomeBenefitDetail", "vehicleInsurance"})
            if (L.contains(name)) tree[name] = L[name];
    }
    PruneEmptyValues(tree);
    return WriteDocIndented(tree);
}

// ---------------------------------------------------------------------------------
// Submission payloads

std::string TNewDazereClass::ApplicantPercentageToJSON(TKDesignerQuoteDataEntity& q, const std::string& json,
                                                       float percentage, std::string& rolePlayerID) {
    // The ID is handed back through the parameter and is empty when the current applicant has no
    // role player, in which case the document is empty too.
    const TDocJson app = ParseOrEmpty(json);
    rolePlayerID = FindRolePlayerID(BuildRolePlayerIDLookupList(app, q), q.ApplicantSeqNo(), 'A');
    if (rolePlayerID.empty()) {
        LogNotFound("ApplicantPercentageToJSON", q.ApplicantID());
        return {};
    }
    TDocJson tree = TDocJson::object();
    tree["rolePlayerId"] = rolePlayerID;
    tree["percentage"] = DocNumber(percentage);
    // The consent entries are read for the current applicant, the same one whose ID was looked up
    // above.
    if (InSouthAfrica()) tree["consent"] = ConsentArray(q);
    return WriteDocIndented(tree);
}

// Builds the policy details from the quote and the caller's values; the application text is used
// only for its brokers. If that text has no "brokers" member, the document gets none either, even
// when the quote has advisers.
std::string TNewDazereClass::SetPolicyInfo(TKDesignerQuoteDataEntity& q, const std::string& json, bool zoruUsed,
                                           const std::string& inceptionDateType, const std::string& commEmail,
                                           const std::string& commCell, bool funeralHealthQuestion,
                                           const std::string& funeralHealthDetails) {
    const TDocJson app = ParseOrEmpty(json);
    TDocJson tree = TDocJson::object();
    tree["policyNumber"] = TDocJson{{"policyAlpha", ""}, {"policyNumber", q.PolicyNumber()}};
    tree["quoteNumber"] = q.ReferenceNo();
    tree["inceptionDate"] = DocDate(q.InceptionDate());
    tree["inceptionDateType"] = inceptionDateType;
    tree["zoruUser"] = zoruUsed;
    tree["communicationEmailAddress"] = TDocJson{{"emailAddress", commEmail}};
    tree["communicationCellphoneNumber"] = TDocJson{{"code", ""}, {"number", commCell}};
    // The two health answers are sent only for such a benefit; otherwise the caller's values for
    // them are ignored.
    if (q.HasFuneralBenefitWithLinkedBenefits()) {
        tree["funeralBenefitHealthQuestion"] = funeralHealthQuestion;
        tree["funeralBenefitHealthQuestionDetails"] = funeralHealthDetails;
    }
    if (app.contains("brokers")) {
        TDocJson brokers = app["brokers"].is_array() ? app["brokers"] : TDocJson::array();
        // Removes the brokers the quote no longer has. The index moves on only when an entry
        // stays, because erasing shifts the next one into its place: with A, B, C and B gone, C is
        // tested at index 1.
        for (std::size_t i = 0; i < brokers.size();) {
            if (!TCommisionSplitHelper::DoesAdvisorExist(q, DocText(brokers[i], "brokerCode"),
                                                         DocText(brokers[i], "brokerHouseCode")))
                brokers.erase(i);
            else
                ++i;
        }
        std::vector<std::string> seen;
        for (TDocJson& b : brokers) {
            const std::string code = DocText(b, "brokerCode");
            // An entry without a code is kept as it came, since its split and reference cannot be
            // looked up.
            if (code.empty()) continue;
            seen.push_back(code);
            b["commissionSplitPercentage"] = DocNumber(TCommisionSplitHelper::GetBrokerCommSplit(q, code));
            b["brokerReferenceNumber"] = TCommisionSplitHelper::GetBrokerRefNo(q, code);
        }
        // Advisers of the quote that the application does not know yet are appended. With B and C
        // in the quote and A and B in the application, A is removed, B is updated and C is added
        // with both role flags false.
        for (const std::string& code : TCommisionSplitHelper::GetAdvisorCodes(q)) {
            if (std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
            TDocJson b = TDocJson::object();
            b["brokerHouseCode"] = TCommisionSplitHelper::GetBrokerHouseCode(q, code);
            b["brokerCode"] = code;
            b["commissionSplitPercentage"] = DocNumber(TCommisionSplitHelper::GetBrokerCommSplit(q, code));
            b["correspondenceBroker"] = false;
            b["originator"] = false;
            b["brokerReferenceNumber"] = TCommisionSplitHelper::GetBrokerRefNo(q, code);
            brokers.push_back(std::move(b));
        }
        tree["brokers"] = std::move(brokers);
    }
    return WriteDocIndented(tree);
}

// For a payer who has no role player ID yet: the document carries the bank details together with a
// complete description of the account holder. SetPremiumPayer is its counterpart for a payer who
// already has an ID. The deduction day must be a whole number, otherwise this throws.
std::string TNewDazereClass::NewPremiumPayer(TKDesignerQuoteDataEntity& q) {
    auto ppd = [&](const char* key) { return StoreValue(q.Store(TQuoteStore::PremiumPayerDetails), key); };
    TPremiumPayerClass payer;
    payer.FAccountNumber = ppd("ACCOUNT_NUMBER");
    payer.FAccountType = ppd("ACCOUNT_TYPE_STR");
    payer.FBank = ppd("BANK_CODE");
    payer.FBranchCode = ppd("BRANCH_CODE");
    payer.FBranch = ppd("BRANCH_NAME");
    payer.FDeductionDay = WholeValue("premium payer", "DEDUCTION_DATE", ppd("DEDUCTION_DATE"));
    payer.FNameOfSignatory = ppd("ACCOUNT_HOLDER_SIGNATORY");
    payer.FPositionOfSignatory = ppd("ACCOUNT_HOLDER_SIGNATORY_POSITION");
    payer.FContactNumberOfSignatory = ppd("CONTACT_NUMBER");
    TDocJson tree = ParseDocJson(payer.ToJsonString());

    int holderType = 0;
    // A holder type that cannot be read counts as 0. Types 0 and 1 are described as a person,
    // every other number as a company.
    if (!TryStrToInt(ppd("ACCOUNT_HOLDER_TYPE"), holderType)) holderType = 0;
    std::string roleText;
    if (holderType != 0 && holderType != 1) {
        TRoleplayersClassJuristicApplicant j;
        j.FName = ppd("ACCOUNT_HOLDER_NAME");
        j.FContactPerson = ppd("ACCOUNT_HOLDER_SIGNATORY");
        j.FRegistrationNumber = ppd("ID");
        j.FType = "juristic";
        j.FEntityType = "CompanyClosedCorporation";
        j.FNatural = false;
        j.FLanguage = "English";
        // A contact number of four characters or fewer is left out for a company, while the person
        // branch below adds it whatever its length.
        if (ppd("CONTACT_NUMBER").size() > 4) j.AddContactNumber("WORKPHONE", ppd("CONTACT_NUMBER"), "");
        roleText = j.ToJsonString();
    } else {
        auto p = NewPersonWithDOB(ppd("ID"));
        // With a valid number, gender and birth date are derived from it and the stored ones are
        // ignored. Otherwise the stored gender counts, where "0" means male and all else female,
        // and a birth date that is not positive is written as empty text.
        if (ValidSAID(p->FIdNumber)) {
            p->FIdType = "RSA";
            p->FGender = GenderFromSAID(p->FIdNumber);
            p->FDateOfBirth = DOBFromSAID(p->FIdNumber);
        } else {
            p->FIdType = "OTHER";
            p->FGender = ppd("ACCOUNT_HOLDER_GENDER") == "0" ? "Male" : "Female";
            const double dob = StrToFloatTolerant(ppd("ACCOUNT_HOLDER_DOB"), 0);
            p->FDateOfBirth = dob > 0 ? ShortDate(dob) : "";
        }
        // The title is derived from the gender, so this must come after the branches above have
        // set it.
        p->FTitle = p->FGender == "Male" ? "MR" : "MISS";
        p->FFirstName = ppd("ACCOUNT_HOLDER_NAME");
        p->FSurname = ppd("ACCOUNT_HOLDER_SURNAME");
        p->FInitials = FirstChar(p->FFirstName);
        p->FPoliticallyExposed = ppd("POLITICALLY_EXPOSED") == "Y";
        p->FInsolvent = false;
        p->AddContactNumber("WORKPHONE", ppd("CONTACT_NUMBER"), "");
        roleText = p->ToJsonString();
    }
    tree["rolePlayer"] = ParseDocJson(roleText);
    PruneEmptyValues(tree);
    return WriteDocIndented(tree);
}

// Refers to an existing role player by ID and sends only the account. Unlike NewPremiumPayer it
// has neither a description of the holder nor the branch name, but the deduction day must be a
// whole number here as well.
std::string TNewDazereClass::SetPremiumPayer(TKDesignerQuoteDataEntity& q, const std::string& rolePlayerId) {
    auto ppd = [&](const char* key) { return StoreValue(q.Store(TQuoteStore::PremiumPayerDetails), key); };
    TDocJson tree = TDocJson::object();
    tree["rolePlayerId"] = rolePlayerId;
    tree["accountNumber"] = ppd("ACCOUNT_NUMBER");
    tree["accountType"] = ppd("ACCOUNT_TYPE_STR");
    tree["bank"] = ppd("BANK_CODE");
    tree["branchCode"] = ppd("BRANCH_CODE");
    tree["deductionDay"] = WholeValue("premium payer", "DEDUCTION_DATE", ppd("DEDUCTION_DATE"));
    tree["nameOfSignatory"] = ppd("ACCOUNT_HOLDER_SIGNATORY");
    tree["positionOfSignatory"] = ppd("ACCOUNT_HOLDER_SIGNATORY_POSITION");
    tree["contactNumberOfSignatory"] = ppd("CONTACT_NUMBER");
    PruneEmptyValues(tree);
    return WriteDocIndented(tree);
}

namespace {

// The beneficiaries of one benefit, or empty text when it has none.
std::string BenefitBeneficiaries(TKDesignerQuoteDataEntity& q, const std::string& benefitSeq, int benefitNo) {
    // The store numbers its entries at the end of the key: "NAME0", "CLIENTTYPE0", "ID0", then
    // "NAME1" and so on. Entries of all benefits are mixed and are told apart by their benefit
    // sequence number.
    auto b = [&](const std::string& key) { return StoreValue(q.Store(TQuoteStore::Beneficiaries), key); };
    TDocJson tree = TDocJson::object();
    TDocJson list = TDocJson::array();
    for (int n = 0;; ++n) {
        const std::string i = std::to_string(n);
        int clientType = -1;
        // An entry counts only with a readable client type of 0 or more and this benefit's
        // sequence number; others are passed over without ending the loop.
        if (TryStrToInt(b("CLIENTTYPE" + i), clientType) && clientType >= 0 && b("BENEFIT_SEQ_NO" + i) == benefitSeq) {
            TDocJson e = TDocJson::object();
            // Types 0 and 1 are described as persons and 2 as a company. A higher type adds no
            // role player, yet its share and relationship are still sent.
            if (clientType == 0 || clientType == 1) {
                auto p = NewPersonWithDOB(b("ID" + i));
                if (ValidSAID(p->FIdNumber)) {
                    p->FIdType = p->FNationality = "RSA";
                    p->FGender = GenderFromSAID(p->FIdNumber);
                    p->FDateOfBirth = DOBFromSAID(p->FIdNumber);
                } else {
                    p->FIdType = p->FNationality = "OTHER";
                    // The stored text is used directly, so it has to be exactly "Male" for the
                    // title below to become "MR".
                    p->FGender = b("GENDER" + i);
                    p->FDateOfBirth = ShortDate(StrToFloatTolerant(b("DATEOFBIRTH" + i), 0));
                }
                p->FTitle = p->FGender == "Male" ? "MR" : "MISS";
                p->FFirstName = b("NAME" + i);
                p->FSurname = b("SURNAME" + i);
                p->FInitials = FirstChar(p->FFirstName);
                e["rolePlayer"] = ParseDocJson(p->ToJsonString());
            } else if (clientType == 2) {
                TRoleplayersClassJuristicApplicant j;
                j.FName = b("NAME" + i);
                j.FRegistrationNumber = b("ID" + i);
                j.FType = "juristic";
                j.FEntityType = "CompanyClosedCorporation";
                j.FNatural = false;
                j.FLanguage = "English";
                e["rolePlayer"] = ParseDocJson(j.ToJsonString());
            }
            e["percentageShare"] = DocNumber(StrToFloatTolerant(b("PERCENTAGE" + i), 0));
            e["policyHolderRelationship"] = TDocJson{{"relationshipCode", b("RELATIONSHIP" + i)}};
            list.push_back(std::move(e));
        }
        // The next name decides whether to go on, so numbering must have no gaps: with NAME0,
        // NAME1 and NAME3 the last is not reached. Entry 0 is always examined, even when the store
        // is missing, and then simply does not match.
        if (!q.Store(TQuoteStore::Beneficiaries) || q.Store(TQuoteStore::Beneficiaries)->IndexOfName("NAME" + std::to_string(n + 1)) < 0) break;
    }
    // Empty text tells NewBeneficiaryJSON to leave this benefit out.
    if (list.empty()) return {};
    tree["beneficiaries"] = std::move(list);
    // The document identifies the benefit by its number, although the entries above were selected
    // by its sequence number.
    tree["benefitId"] = benefitNo;
    PruneEmptyValues(tree);
    return WriteDocIndented(tree);
}

}  // namespace

// Collects the beneficiaries of every benefit reached while walking the lives. Nothing to send
// gives empty text and not a document with an empty list, so callers can test the result for
// emptiness. Both tables must be there.
std::string TNewDazereClass::NewBeneficiaryJSON(TKDesignerQuoteDataEntity& q) {
    if (!q.Table(TQuoteTable::LifeAssureds) || !q.Table(TQuoteTable::Benefits)) return {};
    TDocJson tree = TDocJson::object();
    TDocJson benefits = TDocJson::array();
    {
        // The walk changes the current life and benefit. The inner block ends the guard's life as
        // soon as the rows have been read.
        TQuotePositionGuard guard(q);
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            TMemTable& rows = q.Table(TQuoteTable::Benefits)->ClientDataSet();
            for (rows.First(); !rows.Eof(); rows.Next()) {
                // Stays 0 when the row's number does not convert; the benefit is then still
                // reported, with 0 as its ID.
                int benefitNo = 0;
                TryStrToInt(rows.FieldByName("BENEFIT_NO").AsString(), benefitNo);
                const std::string entry = BenefitBeneficiaries(q, q.BenefitSeqNo(), benefitNo);
                if (!entry.empty()) benefits.push_back(ParseDocJson(entry));
            }
        }
    }
    if (benefits.empty()) return {};
    tree["benefits"] = std::move(benefits);
    return WriteDocIndented(tree);
}

// The two names are the members in which SetPolicyInfo writes the e-mail address and the cellphone
// number. Renaming them there, or adding another personal member, needs the same change here, or
// the value reaches the log.
std::string TNewDazereClass::PolicyInfoForLog(const std::string& body) {
    return RedactJSONForLog(body, {"emailAddress", "number"});
}

// Adds an error of the program's own to a stored reply, in the same form the service uses.
// GetValidations then returns it next to the service's errors, for example as "E1=No reply". Text
// that is not JSON is replaced by a new document holding just this error.
std::string TNewDazereClass::BuildErrorJSON(const std::string& json, const std::string& errorCode,
                                            const std::string& errorDescription) {
    TDocJson tree = StoredOrEmpty(json, "BuildErrorJSON");
    // The list has to exist as an array before the error can be appended. A member of that name
    // with another type is replaced, while existing errors are kept.
    if (!tree.contains("validationErrors") || !tree["validationErrors"].is_array())
        tree["validationErrors"] = TDocJson::array();
    tree["validationErrors"].push_back(TDocJson{{"code", errorCode}, {"description", errorDescription}});
    return WriteDocIndented(tree);
}

}  // namespace vx
