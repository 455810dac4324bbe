/*
 * Turns the adviser screen's entries into registry records and back. An entry is adjusted by the
 * type rules, checked, and written through TRegistrationHelper; loading and listing work on a text
 * snapshot of the registry, parsed into a local TMemIniFile. Adviser types travel as combo
 * positions in a profile and as TYPE numbers in the registry, and the table of type items
 * translates between the two. The planner-house settings are the shared state held here, behind
 * their own mutex. Deletion has two steps: one function words the question, another removes the
 * sections holding the given codes.
 */
#include "app/advisers/core/adviserprofile.h"

#include <map>
#include <mutex>
#include <set>

#include "app/advisers/core/registrationhelper.h"
#include "foundation/configreader.h"
#include "foundation/identity.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "services/commisionsplithelper.h"
#include "services/newbusinesspolicy.h"

namespace vx::advisers {

namespace {

struct TTypeItem {
    const char* Text;
    int Type;
};
// Index = the combo item.
constexpr TTypeItem kTypeItems[] = {
    {"Broker", kTypeBroker}, {"Financial planner", kTypePlanner}, {"Marketing adviser", kTypeConsultant},
    {"Branch", kTypeBranch}};
// Quote mode offers the first two entries of the table, so broker and planner must stay in front.
// Item 1 then means TYPE 7 in both modes and AdviserTypeOfItem needs no mode.
constexpr int kQuoteModeTypeItems = 2;

// Guards gPlanner. Readers take a copy under the lock, so code, FSP number and name always come
// from the same setting.
std::mutex gPlannerMutex;
TPlannerHouseSettings gPlanner;

bool WorksForOthers(int type) { return type == kTypeConsultant || type == kTypeBranch; }

// Gives 0 for a key without a stored TYPE, which matches none of the combo's types.
int TypeOfKey(const std::string& key) { return static_cast<int>(TRegistrationHelper::GetUserType(TRegistrationHelper::GetUserByKey(key))); }

// The registry's own test (his codes are registered) would take any unknown key for an
// adviser, as empty codes match the CONFIG section; the key must name a section too.
bool Registered(const std::string& key, const TMemIniFile& ini) {
    if (key.empty() || SameText(key, "CONFIG") || !ini.SectionExists(key)) return false;
    const TUserRegInfo info = TRegistrationHelper::GetUserByKey(key);
    return TRegistrationHelper::UserExists(info.UserHouse, info.Usercode);
}

}  // namespace

std::vector<std::string> AdviserTypeTexts(TPreparedByFormType mode) {
    const int count = mode == TPreparedByFormType::frmQuote ? kQuoteModeTypeItems : 4;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.emplace_back(kTypeItems[i].Text);
    return texts;
}

int AdviserTypeOfItem(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(std::size(kTypeItems))) return -1;
    return kTypeItems[itemIndex].Type;
}

// A stored TYPE such as 0 or 1 has no item; the -1 then makes CheckAdviserProfile ask for a type
// before anything else.
int ItemOfAdviserType(int type) {
    for (int i = 0; i < static_cast<int>(std::size(kTypeItems)); ++i)
        if (kTypeItems[i].Type == type) return i;
    return -1;
}

std::vector<std::string> CountryTexts() { return {"South Africa", "Namibia"}; }

TPlannerHouseSettings PlannerHouseSettings() {
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    return gPlanner;
}

void SetPlannerHouseSettings(const TPlannerHouseSettings& settings) {
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    gPlanner = settings;
}

TOptionalRows ApplyAdviserTypeRules(TAdviserProfile& profile) {
    const int type = AdviserTypeOfItem(profile.TypeItem);
    const bool namibia = profile.Country == kCountryNamibia;
    // Taken once, so the comparison and the three assignments below use the same settings even if
    // another thread replaces them meanwhile.
    const TPlannerHouseSettings house = PlannerHouseSettings();
    // In Namibia this block is skipped, and brokers and planners there keep the house fields as
    // typed.
    if (!namibia) {
        if (type == kTypePlanner) {
            profile.HouseCode = house.HouseCode;
            profile.FSPNumber = house.FSPNumber;
            profile.HouseName = house.HouseName;
        } else if (type == kTypeBroker && Trim(profile.HouseCode) == house.HouseCode) {
            // Happens after a switch from planner to broker: with the default settings a left-over
            // 700007 is cleared, while a broker's own 123456 stays.
            profile.HouseCode.clear();
            profile.HouseName.clear();
            profile.FSPNumber.clear();
        }
    }
    TOptionalRows rows;
    // Applies in both countries, since it stands outside the Namibia test.
    if (WorksForOthers(type)) {
        rows = TOptionalRows{false, false, false, false};
        profile.HouseCode.clear();
        profile.HouseName.clear();
        profile.IDNumber.clear();
        profile.FSPNumber.clear();
    } else if (type == kTypePlanner && !namibia) {
        // The ID row stays visible, as a planner still enters his own ID number.
        rows.HouseName = rows.FSPNumber = rows.HouseCode = false;
    }
    return rows;
}

// Works on trimmed copies and leaves the entry itself unchanged. The order of the tests matters
// twice: the first failure decides the message, and CountryCheckPassed infers from the failed rule
// how far the checks got.
TProfileCheck CheckAdviserProfile(const TProfileCheckInput& input) {
    const TAdviserProfile& p = input.Profile;
    const bool registration = input.Mode == TPreparedByFormType::frmRegistration;
    const int type = AdviserTypeOfItem(p.TypeItem);
    const std::string name = Trim(p.Name), email = Trim(p.EmailAddress), code = Trim(p.Code);
    const std::string houseCode = Trim(p.HouseCode);
    const bool demo = TConfigReader::IsDemoUser(p.Name);
    auto fail = [](TProfileRule rule, const char* text) { return TProfileCheck{rule, text}; };

    if (type < 0)
        return fail(TProfileRule::TypeRequired,
                    "User type is required. Please check the correct option. (Broker, Financial planner or Marketing "
                    "adviser)");
    if (name.empty()) return fail(TProfileRule::NameBlank, "The user's name cannot be blank. Please check that.");
    if (email.empty() && !demo)
        return fail(TProfileRule::EmailBlank, "The user's email address cannot be blank. Please check that.");
    // A blank address gets this far for the demo adviser alone. His exemption looks at the text as
    // typed, so a field holding just spaces is not covered by it.
    if (!IsValidEmail(email) && !(p.EmailAddress.empty() && demo))
        return fail(TProfileRule::EmailInvalid, "The email address seems to be invalid. Please check that.");
    if (code.empty()) return fail(TProfileRule::CodeBlank, "The user's code cannot be blank. Please check that.");
    if (registration && p.Country < 0) return fail(TProfileRule::CountryRequired, "Please select a country.");
    // A code of 5 characters fails here for a planner but passes the broker rule below.
    if (type == kTypePlanner && code.size() != 6)
        return fail(TProfileRule::PlannerCodeLength,
                    "A financial planner's user code needs to be 6 characters. Please check that.");
    if (type == kTypeBroker && code.size() != 5 && code.size() != 6)
        return fail(TProfileRule::BrokerCodeLength,
                    "A broker's user code needs to be 5 or 6 characters. Please check that.");
    // An empty house code of a broker or planner already fails here, so the empty-code test
    // further down concerns the other two types.
    if ((type == kTypeBroker || type == kTypePlanner) && houseCode.size() != 6)
        return fail(TProfileRule::HouseCodeLength, "The house code needs to be 6 characters. Please check that.");
    // A planner outside Namibia has this row hidden by ApplyAdviserTypeRules, so these two tests
    // do not run for him.
    if (registration && input.HouseCodeRowShown) {
        if (Trim(p.HouseName).empty())
            return fail(TProfileRule::HouseNameEmpty, "House name cannot be empty. Please check that.");
        if (houseCode.empty())
            return fail(TProfileRule::HouseCodeEmpty, "House code cannot be empty. Please check that.");
    }
    // Relies on the flag the caller passes in; no registry lookup is made here.
    if (!registration && input.UserExistsShown)
        return fail(TProfileRule::UserExists,
                    "The user code for the new user already exists in the database. Please check that.");
    return {};
}

// Compares the enum's numbers, so TProfileRule must keep the order in which CheckAdviserProfile
// tests. CodeBlank is 5 and stops before CountryRequired, 6, giving false; PlannerCodeLength is 7
// and gives true.
bool CountryCheckPassed(const TProfileCheck& check) {
    return check.Passed() || static_cast<int>(check.Rule) > static_cast<int>(TProfileRule::CountryRequired);
}

// The codes are compared exactly as given, without trimming. If several sections share them, the
// type of the one GetUserkey prefers decides.
bool UserExistsWarning(const std::string& houseCode, const std::string& code) {
    if (!TRegistrationHelper::UserExists(houseCode, code)) return false;
    return TypeOfKey(TRegistrationHelper::GetUserkey(houseCode, code)) != kTypeBranch;
}

bool IDNumberWarning(const std::string& idNumber, int country) {
    const std::string id = Trim(idNumber);
    // An unselected country, -1, raises no warning either.
    if (country != 0 || id.empty()) return false;
    std::string why;
    return !TVerifySAID::IsSAIDValid(id, why);
}

bool EmailWarning(const std::string& email, const std::string& name) {
    if (email.empty() && TConfigReader::IsDemoUser(name)) return false;
    return !IsValidEmail(email);
}

std::string SaveAdviserProfile(const TAdviserProfile& profile, TPreparedByFormType mode, const std::string& key,
                               TKDesignerQuoteDataEntity* quote) {
    // If no GUID can be made the key stays empty, and UpdateUser throws before anything is
    // written.
    const std::string used = key.empty() ? TRegistrationHelper::GetNewUserGUID() : key;
    // Comes before the default is set, so that REGDEFAULT never points at a section whose writing
    // failed. The country is not part of the record and is not saved here.
    TRegistrationHelper::UpdateUser(used, profile.Name, profile.Code, profile.HouseName, profile.HouseCode,
                                    profile.IDNumber, profile.FSPNumber, profile.ContactNumber, profile.EmailAddress,
                                    AdviserTypeOfItem(profile.TypeItem));
    if (mode == TPreparedByFormType::frmRegistration) TRegistrationHelper::SetAsDefaultRegUser(used);
    // The empty key makes PopulateDataEntity fall back to the default adviser, who in quote mode
    // need not be the one just saved. If he is a marketing adviser or branch, the quote keeps its
    // intermediary.
    if (quote && !quote->IsQuoteLocked()) TRegistrationHelper::PopulateDataEntity(quote, false, "");
    return used;
}

std::optional<TAdviserProfile> LoadAdviserProfile(const std::string& key) {
    // Raw values: the screen shows what was stored, also for types whose ID the registry withholds.
    TMemIniFile ini;
    ini.SetText(TRegistrationHelper::GetUnEncryptedINIText());
    // Must follow SetText, because the test looks for the section in this snapshot.
    if (!Registered(key, ini)) return std::nullopt;
    const TUserRegInfo info = TRegistrationHelper::GetUserByKey(key);
    TAdviserProfile p;
    p.Name = ini.ReadString(key, "NAME", "");
    p.Code = info.Usercode;
    p.HouseName = ini.ReadString(key, "HOUSENAME", "");
    p.HouseCode = info.UserHouse;
    p.IDNumber = ini.ReadString(key, "IDNUMBER", "");
    p.FSPNumber = ini.ReadString(key, "FSPNUMBER", "");
    p.ContactNumber = ini.ReadString(key, "CONTACTNO", "");
    p.EmailAddress = ini.ReadString(key, "EMAIL", "");
    const int country = TConfigReader::GetCountry();
    // Folds any negative country into the combo's single value for no selection.
    p.Country = country < 0 ? -1 : country;
    p.TypeItem = ItemOfAdviserType(TypeOfKey(key));
    return p;
}

// Works in two passes: the first collects each key with its type, the second fills the groups, so
// advisers keep file order within a group whatever order their types have in the file.
TAdviserList BuildAdviserList(TPreparedByFormType mode) {
    const bool quoteMode = mode == TPreparedByFormType::frmQuote;
    TAdviserList list;
    const TUserRegInfo def = TRegistrationHelper::GetDefaultRegisteredUser();
    list.DefaultUserKey = def.Userkey;
    const int defType = static_cast<int>(TRegistrationHelper::GetUserType(def));

    TMemIniFile ini;
    ini.SetText(TRegistrationHelper::GetUnEncryptedINIText());
    std::vector<std::pair<std::string, int>> types;  // in file order, each key once
    std::set<std::string> seen;
    for (const std::string& key : ini.ReadSections()) {
        // A section without TYPE, as CONFIG normally is, gets 0 and so falls into no group.
        const int type = ini.ReadInteger(key, "TYPE", 0);
        if (quoteMode && WorksForOthers(type)) continue;
        // insert reports false for a name already met, so the first occurrence stands.
        if (!seen.insert(key).second) continue;
        types.emplace_back(key, type);
    }

    struct TGroup {
        const char* Title;
        int Type;
    };
    std::vector<TGroup> groups = {{"Brokers", kTypeBroker}, {"Financial Planners", kTypePlanner}};
    // The default adviser has one type, so at most one of these two groups is added.
    if (!quoteMode && defType == kTypeConsultant) groups.push_back({"Marketing advisers", kTypeConsultant});
    if (!quoteMode && defType == kTypeBranch) groups.push_back({"Branches", kTypeBranch});
    list.RegIntro = !quoteMode && WorksForOthers(defType) ? "" : "I am a...";

    for (const TGroup& group : groups) {
        // Remembers where the header goes, so it can be recognised below as the last row and
        // dropped.
        const std::size_t headerAt = list.Rows.size();
        list.Rows.push_back({true, group.Title, "", "", 0});
        for (const auto& [key, type] : types) {
            if (type != group.Type) continue;
            const std::string code = ini.ReadString(key, "CODE", "");
            const std::string houseCode = ini.ReadString(key, "HOUSECODE", "");
            // Compares codes rather than keys, so another section carrying the default adviser's
            // codes is left out as well.
            if (quoteMode && code == def.Usercode && houseCode == def.UserHouse) continue;
            TAdviserListRow row;
            row.Text = Format("%s (%s)", {ini.ReadString(key, "NAME", ""), code});
            const std::string houseName = ini.ReadString(key, "HOUSENAME", "");
            // A house code under 4 characters is not shown: "123" leaves the house name alone,
            // "700007" is added in brackets.
            row.Detail = houseCode.size() >= 4 ? Format("%s (%s)", {houseName, houseCode}) : houseName;
            row.Key = key;
            row.Type = type;
            // The pattern itself contributes 3 characters, a space and two brackets, so name and
            // code need at least 3 together. "A (1)" has 5 and is dropped, "Al (1)" has 6 and
            // stays.
            if (row.Text.size() < 6) continue;
            list.Rows.push_back(std::move(row));
        }
        // Just the header was added, so the group is empty and its title is taken back.
        if (list.Rows.size() == headerAt + 1) list.Rows.pop_back();
    }
    return list;
}

std::string RegisterQuoteAdviser(TKDesignerQuoteDataEntity& quote) {
    const TUserRegInfo def = TRegistrationHelper::GetDefaultRegisteredUser();
    // Returns an empty key when no default adviser is registered.
    if (!WorksForOthers(static_cast<int>(TRegistrationHelper::GetUserType(def)))) return def.Userkey;
    const std::string houseCode = quote.BrokerageCode(), code = quote.IntermediaryCode();
    std::string key = TRegistrationHelper::GetUserkey(houseCode, code);
    // An adviser already stored keeps his details; the quote does not refresh them. Once added, he
    // is found by the same codes next time, so repeated calls create no second section.
    if (key.empty()) {
        key = TRegistrationHelper::GetNewUserGUID();
        TRegistrationHelper::UpdateUser(key, quote.IntermediaryName(), code, quote.BrokerageName(), houseCode,
                                        TCommisionSplitHelper::GetBrokerID(quote, code),
                                        TCommisionSplitHelper::GetBrokerFSPNumber(quote, code),
                                        TCommisionSplitHelper::GetBrokerContactNo(quote, code),
                                        TCommisionSplitHelper::GetBrokerEMail(quote, code), quote.IntermediaryType());
    }
    return key;
}

// Only chooses the question and deletes nothing. GetUserByKey returns empty codes for an unknown
// key, which is how a stored adviser is told from an entry not yet saved.
TDeleteDecision DecideAdviserDelete(const std::string& rowKey, const std::string& codeField) {
    const TUserRegInfo info = TRegistrationHelper::GetUserByKey(rowKey);
    if (!info.Usercode.empty()) {
        if (rowKey == TRegistrationHelper::GetDefaultRegisteredUser().Userkey)
            return {TDeleteQuestion::RefuseDefault, "You cannot delete the default registered user."};
        return {TDeleteQuestion::ConfirmUser, Format("Are you sure you want to delete this user? [%s]", {info.Usercode})};
    }
    if (!codeField.empty())
        return {TDeleteQuestion::ConfirmNewUser, "Are you sure you want to delete this newly created user?"};
    return {};
}

// Several sections may share one pair of codes, so each pass looks up one key and erases it until
// the lookup finds none. The bound of 21 passes ends the loop in any case.
TDeleteOutcome DeleteAdvisersByCodes(const std::string& houseCode, const std::string& code) {
    TDeleteOutcome outcome;
    for (int pass = 0; pass < 21; ++pass) {
        const std::string key = TRegistrationHelper::GetUserkey(houseCode, code);
        if (key.empty()) break;
        if (key == TRegistrationHelper::GetDefaultRegisteredUser().Userkey) {
            outcome.DefaultRefused = true;
            // Stops instead of skipping him, since GetUserkey would return the same key on each
            // further pass.
            break;
        }
        // A refused deletion leaves the section in place, and the next lookup would find it again,
        // so the loop ends.
        if (!TRegistrationHelper::DeleteUserByKey(key)) break;
        ++outcome.Deleted;
    }
    return outcome;
}

std::string TVerifyBroker::VerifyBroker(const std::string& SOAPURL, const std::string& HouseCode,
                                        const std::string& Code, int& Err) {
    return ValidateBrokerCodesAt(SOAPURL, HouseCode, Code, Err);
}

TBrokerVerdict BrokerVerdictOf(const std::string& reply, int err) {
    // Tested first because after a failed call the reply holds an error message, which must not be
    // read as a response code.
    if (err != 0) return TBrokerVerdict::NetworkError;
    if (BrokerCodesAccepted(reply)) return TBrokerVerdict::Verified;
    return TBrokerVerdict::Invalid;
}

TVerdictMessage BrokerVerdictMessage(TBrokerVerdict verdict, const std::string& reply) {
    switch (verdict) {
    case TBrokerVerdict::Verified:
        return {TMsgDlgType::mtInformation, "The broker codes have been verified and seem to be valid."};
    case TBrokerVerdict::NetworkError:
        return {TMsgDlgType::mtError, "There seems to be a issue with the network. " + reply};
    case TBrokerVerdict::Invalid:
        // Leaves the switch for the shared return below, which also gives a result for a value
        // outside the enum.
        break;
    }
    return {TMsgDlgType::mtWarning, "The codes seems to be invalid: " + reply};
}

}  // namespace vx::advisers
