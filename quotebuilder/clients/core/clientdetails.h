#pragma once
// The rules of the client details editor that need no widget: the ordered checks of an
// entry, the links between title, gender and marital status, the identity number's
// fill-in, the work split, height and BMI, the rewards-programme rule, which rows show,
// and writing the entries into a client of the store.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace vx {

class TCRMUser;

// The role being edited.
enum class TCRMFormType { frmNone, frmLifeAssured, frmApplicant };

// The editor's entries as the checks and the save read them. A list without a
// selection is an empty optional (or an empty text for the text-coded lists).
struct TClientEntries {
    bool SouthAfrica = true;
    bool IsLegalEntity = false;
    bool IsNewClient = true;  // no store GUID for the client shown
    bool IsOptionPolicy = false;

    std::string ID;
    bool PermanentID = false;
    bool Passport = false;
    std::optional<int> Title;
    std::string FirstName, SecondName, Surname;
    std::string GenderItem;  // the selected gender item's text
    TDateTime DateOfBirth = 0;
    std::string CellNumber, Email;
    std::string SmokingItem;
    std::optional<int> Education;
    int OccupationCode = -1;
    bool WorkSplitVisible = false;
    double WorkAdmin = 0, WorkTravel = 0, WorkSupervision = 0, WorkManualLabour = 0;
    std::string IncomeText;  // as shown; empty means no income entered
    double Income = 0;
    std::string SelfEmployedItem;
    std::optional<int> MaritalStatus;
    double SpouseIncome = 0;
    std::optional<int> SpouseEducation;
    std::optional<int> Interactive;
    std::string HeightText, WeightText;
    std::string Membership, Status, AppOption;
    std::string Movemint, FitnessLevel, Pulsewise;
    std::string LegalEntityName, LegalEntityRegNumber;

    bool operator==(const TClientEntries&) const = default;
};

// Asked before entries that the empty-client rule would drop are left behind.
inline constexpr const char* kDiscardTypedDetails = "Discard the details you typed?";
// Whether the entries differ from those the editor showed, the page flags aside.
bool EntriesTyped(const TClientEntries& now, const TClientEntries& shown);

// The text of the first check the entries fail, empty when they pass: the duplicate
// check of a new client, the legal entity's name, then the person's checks in order.
std::string FirstEntryFailure(const TClientEntries& e);
// Only the person's checks, without the store.
std::string FirstPersonFailure(const TClientEntries& e);

// Leaving the identity field.
struct TIDExit {
    bool UntickBoth = false;  // the field is empty
    bool Filled = false;      // a valid South African number: the fields below apply
    TDateTime DateOfBirth = 0;
    std::string GenderItem;  // "Male" or "Female"
};
TIDExit IDExitRule(std::string_view id, bool southAfrica);
// At most 13 characters: once full every key but backspace (8) is ignored.
bool IDKeyIgnored(std::string_view id, int keyCode);

// Title, gender and marital status follow each other.
struct TTitleLinks {
    std::optional<int> MaritalStatus;   // code to select
    std::optional<int> GenderPosition;  // 0 first item, 1 second
};
TTitleLinks TitleChangeLinks(int titleCode);
enum class TTitleAfterGender { Keep, FemaleTitle, Unselect };
inline constexpr int kFemaleTitleCode = 14;
TTitleAfterGender GenderChangeTitle(int genderPosition, std::optional<int> titleCode);
// The title position a chosen marital status moves a title at position 3, 4 or 5 to.
std::optional<int> MaritalTitlePosition(std::optional<int> maritalStatus, int titlePosition);
inline bool SpouseDetailsOpen(std::optional<int> maritalStatus) { return maritalStatus == 3; }

// The four shares, summed in single precision, make exactly 100.
bool WorkSplitComplete(double admin, double travel, double supervision, double manualLabour);

// The height field in whole centimetres from metres; empty when not positive.
std::string HeightFieldText(double metres);
// The stored metres from the field's text (0 when not a number).
double HeightFromField(std::string_view text);
std::string WeightFieldText(double kilograms);

// The BMI label after leaving the height or weight field; a warning empties its field.
struct TBMIOutcome {
    std::string Label;
    std::string Warning;
    bool ClearHeight = false, ClearWeight = false;
};
TBMIOutcome BMIRule(std::string_view heightText, std::string_view weightText);

// The rewards-programme lists after a membership change.
enum class TStatusFilter { OnlyW, BelowV };
struct TMembershipRule {
    bool Member = false;  // false: the five dependent lists unselected and disabled
    TStatusFilter Filter = TStatusFilter::BelowV;
    bool AppOptionEnabled = false;
    bool FirstItems = false;  // status, Movemint, fitness and Pulsewise take their first items
};
TMembershipRule MembershipRule(std::string_view membership);
bool StatusPassesFilter(TStatusFilter filter, std::string_view statusCode);

// Which row groups show.
struct TRowVisibility {
    bool LifeRows = true;  // cell number to the BMI rows
    bool WorkSplit = false;
    bool RewardsRows = true;
    bool ETARows = true;
};
TRowVisibility ApplicantRowsRule(bool boxTicked, int occupationCode, bool occupationHasWorkSplit, bool southAfrica);

// The age label text; empty (hidden) without an inception date or birth date.
std::string AgeLabelText(TDateTime inceptionDate, TDateTime dateOfBirth);

// One row of a lookup list: its code (integer codes as digits) and its item text.
struct TLookupItem {
    std::string Code;
    std::string Text;
};
using TLookupItems = std::vector<TLookupItem>;
// The rows of the query on the named database, column 0 trimmed as code and column 1
// trimmed as text, in the query's order; raises the database's error.
TLookupItems ReadLookupItems(std::string_view dbName, std::string_view sql);

// The queries of the editor's lists.
namespace lookupsql {
inline constexpr std::string_view Title = "select code, abbreviation from title";
inline constexpr std::string_view Gender = "select 0, description from gender";
inline constexpr std::string_view Education = "select code, description from education";
inline constexpr std::string_view MaritalStatus =
    "select code, description from maritalstatus order by case code when 1 then 0 when 3 then 1 when 2 then 2 "
    "when 5 then 3 when 4 then 4 end";
inline constexpr std::string_view Membership =
    "select code, description from OVALIS_MEMBERSHIP order by case code when 'NM' then 0 when 'CM' then 1 when "
    "'NA' then 2 when 'NS' then 3 end";
inline constexpr std::string_view Status =
    "select code, description from OVALIS_STATUS order by case code when 'B' then 0 when 'S' then 1 when 'G' "
    "then 2 when 'P' then 3 when 'C' then 4 when 'W' then 5 when 'V' then 6 when 'X' then 7 when 'Y' then 8 "
    "when 'Z' then 9 end";
inline constexpr std::string_view AppOption = "select code, description from OVALIS_NEW_OPTIONS";
inline constexpr std::string_view Interactive = "select 1, 'Yes' union select 2, 'No'";
inline constexpr std::string_view Movemint =
    "SELECT BANDID as Code, BANDENGDSC as DESCRIPTION FROM FPDBANDSPF WHERE BANDTYPE='MVNT' ORDER BY BANDID";
inline constexpr std::string_view FitnessLevel =
    "SELECT BANDID as Code, BANDENGDSC as DESCRIPTION FROM FPDBANDSPF WHERE BANDTYPE='FITL' ORDER BY BANDID";
inline constexpr std::string_view Pulsewise =
    "SELECT GCDGVALUE as Code, GCDTXTENG as Description FROM FPDGENCDPF WHERE GCDCDETYP = 'PLSE' ORDER BY "
    "GCDGVALUE";
inline constexpr std::string_view TaxStatus = "SELECT CODE, DESCRIPTION FROM TAX_STATUS";
}  // namespace lookupsql
inline constexpr std::string_view kApplicationDB = "application.s3db";
inline constexpr std::string_view kProductDB = "derozi.db3";

// Writes the entries into the client, in the editor's order.
void WriteEntriesToClient(const TClientEntries& e, TCRMUser& client);
// Writes the client row, up to three attempts with a short pause after a failed one;
// false when the last one failed too (each failure logged).
bool SaveClientRow(TCRMUser& client, const std::function<void(int attempt)>& pause = nullptr);

}  // namespace vx
