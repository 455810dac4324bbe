#pragma once
// What the adviser profile screen decides without a widget: the adviser types it
// offers, the planner-house rules of the house fields, the checks of an entry in their
// fixed order, saving and loading an adviser, the grouped list of advisers, the
// decisions of a deletion and the broker check against the insurer's policy service.
// Main thread only (the registry is not locked), except TVerifyBroker::VerifyBroker,
// which touches no registry and runs on the screen's worker.
#include <optional>
#include <string>
#include <vector>

#include "foundation/dialogservice.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::advisers {

enum class TPreparedByFormType { frmRegistration, frmQuote };

// The stored TYPE values the screen offers (TKApplicationUserType).
inline constexpr int kTypeBroker = 2;
inline constexpr int kTypeConsultant = 3;  // "Marketing adviser"
inline constexpr int kTypeBranch = 4;
inline constexpr int kTypePlanner = 7;

// The items of the adviser-type combo: four in registration, broker and planner only
// in quote mode.
std::vector<std::string> AdviserTypeTexts(TPreparedByFormType mode);
// The TYPE of a combo item; -1 for no selection or an index out of range.
int AdviserTypeOfItem(int itemIndex);
// The combo item of a TYPE; -1 (no selection) for a type the combo does not offer.
int ItemOfAdviserType(int type);

// The items of the country combo (index = country number: 0 South Africa, 1 Namibia).
std::vector<std::string> CountryTexts();
inline constexpr int kCountryNamibia = 1;

// The insurer's own house, under which financial planners work outside Namibia.
struct TPlannerHouseSettings {
    std::string HouseCode = "700007";
    std::string FSPNumber = "7777";
    std::string HouseName = "Corvane Financial Planning";
};
// A copy of the settings in use; safe from any thread.
TPlannerHouseSettings PlannerHouseSettings();
void SetPlannerHouseSettings(const TPlannerHouseSettings& settings);

// An adviser as the screen holds him: the edits' texts as typed, the type combo's item
// and the country combo's item (-1: none selected).
struct TAdviserProfile {
    std::string Name, Code, HouseName, HouseCode, IDNumber, FSPNumber, ContactNumber, EmailAddress;
    int TypeItem = -1;
    int Country = -1;
};

// Which of the four optional rows are shown.
struct TOptionalRows {
    bool HouseName = true;
    bool HouseCode = true;
    bool IDNumber = true;
    bool FSPNumber = true;
};

// The change of adviser type or country: outside Namibia a planner takes the planner
// house's code, FSP number and name, and a broker still holding the planner house's code
// loses the three; a marketing adviser or branch loses house code and name, ID and FSP
// number, whose rows are hidden; a planner outside Namibia does not see the planner
// house's rows.
TOptionalRows ApplyAdviserTypeRules(TAdviserProfile& profile);

// The checks of an entry, in the order they run; the first that fails is reported.
enum class TProfileRule {
    None = 0,
    TypeRequired,
    NameBlank,
    EmailBlank,
    EmailInvalid,
    CodeBlank,
    CountryRequired,  // registration only; after it the country is applied
    PlannerCodeLength,
    BrokerCodeLength,
    HouseCodeLength,
    HouseNameEmpty,   // registration with the house-code row shown
    HouseCodeEmpty,   // registration with the house-code row shown
    UserExists,       // quote mode while the duplicate warning shows
};

struct TProfileCheckInput {
    TAdviserProfile Profile;
    TPreparedByFormType Mode = TPreparedByFormType::frmQuote;
    bool HouseCodeRowShown = true;
    bool UserExistsShown = false;
};

struct TProfileCheck {
    TProfileRule Rule = TProfileRule::None;
    std::string Message;  // the warning's text; empty when every check passed
    bool Passed() const { return Rule == TProfileRule::None; }
};

TProfileCheck CheckAdviserProfile(const TProfileCheckInput& input);
// Registration saves the chosen country as soon as its check is passed, even when a
// later check fails.
bool CountryCheckPassed(const TProfileCheck& check);

// The duplicate warning: an adviser with these codes is registered and is not a branch.
bool UserExistsWarning(const std::string& houseCode, const std::string& code);
// The ID warning: in South Africa (country 0) a non-empty ID number that is not a valid
// SA ID. The country is the one the adviser is registering for, which need not be the
// stored one yet.
bool IDNumberWarning(const std::string& idNumber, int country);
// The e-mail warning: the entry is not an e-mail address, unless it is empty and the
// name is the demo adviser's.
bool EmailWarning(const std::string& email, const std::string& name);

// Writes the entry (untrimmed) under key, a new key when it is empty, and returns the key
// used. Registration makes him the default adviser. A quote given and not locked takes
// the default adviser's fields again (without overwrite).
std::string SaveAdviserProfile(const TAdviserProfile& profile, TPreparedByFormType mode, const std::string& key,
                               TKDesignerQuoteDataEntity* quote);

// The adviser under key as the screen shows him, the country from the configuration;
// nothing when he is not registered.
std::optional<TAdviserProfile> LoadAdviserProfile(const std::string& key);

// A row of the adviser list: a group header or an adviser.
struct TAdviserListRow {
    bool Header = false;
    std::string Text;
    std::string Detail;
    std::string Key;  // "TagString"
    int Type = 0;     // Tag
};

struct TAdviserList {
    std::vector<TAdviserListRow> Rows;
    std::string DefaultUserKey;
    std::string RegIntro;  // text of lblRegIntro
};

// The groups "Brokers" and "Financial Planners" (and in registration the default
// adviser's own group when he is a marketing adviser or branch) with their advisers in
// file order; quote mode leaves out marketing advisers, branches and the default adviser.
TAdviserList BuildAdviserList(TPreparedByFormType mode);

// Quote mode with a marketing adviser or branch as default adviser: the quote's adviser
// is registered (from its intermediary fields and its commission split) when he is not
// yet. Returns the key of the adviser to show: the quote's, else the default adviser's.
std::string RegisterQuoteAdviser(TKDesignerQuoteDataEntity& quote);

// The question a deletion asks first.
enum class TDeleteQuestion { None, RefuseDefault, ConfirmUser, ConfirmNewUser };
struct TDeleteDecision {
    TDeleteQuestion Question = TDeleteQuestion::None;
    std::string Text;
};
// rowKey: the selected adviser row's key; codeField: the Code edit's text.
TDeleteDecision DecideAdviserDelete(const std::string& rowKey, const std::string& codeField);

struct TDeleteOutcome {
    int Deleted = 0;
    bool DefaultRefused = false;  // "The default registered user cannot be deleted." was due
};
// Deletes every adviser registered with these codes except the default adviser, at
// most 21.
TDeleteOutcome DeleteAdvisersByCodes(const std::string& houseCode, const std::string& code);

// The broker check of the insurer's new-business policy service.
class TVerifyBroker {
public:
    TVerifyBroker() = delete;
    // The reply's response code (empty when the reply held none) with Err 0; a failed
    // call gives its message with Err 1.
    static std::string VerifyBroker(const std::string& SOAPURL, const std::string& HouseCode,
                                    const std::string& Code, int& Err);
};

enum class TBrokerVerdict { Verified, Invalid, NetworkError };
// A reply without a response code, or with one containing "ER00", verifies the codes.
TBrokerVerdict BrokerVerdictOf(const std::string& reply, int err);

struct TVerdictMessage {
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    std::string Text;
};
TVerdictMessage BrokerVerdictMessage(TBrokerVerdict verdict, const std::string& reply);

}  // namespace vx::advisers
