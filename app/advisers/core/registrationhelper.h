#pragma once
// The registry of the advisers who prepare quotes on this installation: one encrypted
// INI file, preparedby.ini in the database folder, opened at start and written back at
// the end. Every change saves the whole file at once; look-ups read the memory image.
//
// Plain content: [CONFIG] REGDEFAULT names the default adviser's section; one section
// per adviser, named by a GUID key, with NAME, CODE, HOUSENAME, HOUSECODE, IDNUMBER,
// FSPNUMBER, CONTACTNO, EMAIL and TYPE, in that order.
//
// One lock guards the memory image, so the worker threads that read the default
// adviser's codes (sign-in, beta checks) never meet a half-made change.
#include <cstdint>
#include <string>

#include "quoteservice/adviserregistry.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::advisers {

// The adviser type, stored as the integer TYPE.
enum class TKApplicationUserType : std::int8_t {
    mautReserved = -1,
    mautUnknown = 0,
    mautAgent = 1,
    mautBroker = 2,
    mautConsultant = 3,  // marketing adviser
    mautBranch = 4,
    mautFranchiseAgent = 5,
    mautDovFinancialAdviser = 6,
    mautFinancialPlanner = 7,
};

// A look-up's answer; an empty Usercode means no such adviser is registered.
struct TUserRegInfo {
    std::string Usercode;   // CODE
    std::string UserHouse;  // HOUSECODE
    std::string Userkey;    // the adviser's section name
};

// The file's name in the database folder.
inline constexpr const char* kRegistryFileName = "preparedby.ini";
// The plain copy in the log folder while logging is on (personal fields masked).
inline constexpr const char* kPlainCopyFileName = "preparedby2.ini";

class TRegistrationHelper {
public:
    TRegistrationHelper() = delete;

    // Opening at program start: <database folder>/preparedby.ini (a missing, short or
    // undecryptable file gives an empty registry; an undecryptable one is kept beside
    // before the first save), then UpgradeUserKeys. Opening again first drops the
    // image held, unsaved.
    static void OpenRegistry();
    // Closing at program end: compaction, the masked plain copy when logging is on
    // (failures ignored), the encrypted save. Throws vx::Exception when the save fails
    // (the image is dropped all the same). Nothing happens when none is open.
    static void CloseRegistry();
    static bool IsOpen();
    // The open file's full name; empty when none is open.
    static std::string RegistryFileName();

    static std::string GetNewUserGUID();
    static bool UserExists(const std::string& Housecode, const std::string& UserCode);
    // The first section in file order (CONFIG included) with exactly these CODE and
    // HOUSECODE, or the default adviser's key when his section has them; empty when none.
    static std::string GetUserkey(const std::string& Housecode, const std::string& UserCode);
    // CODE and HOUSECODE of that section and the key itself; no existence check.
    static TUserRegInfo GetUserByKey(const std::string& Userkey);
    // TYPE of the record's key (default 0), its low byte taken as the type.
    static TKApplicationUserType GetUserType(const TUserRegInfo& UserRegInfo);

    // The adviser CONFIG/REGDEFAULT names; all empty when none or he does not exist.
    static TUserRegInfo GetDefaultRegisteredUser();
    static std::string GetDefaultRegisteredUserCode();
    static std::string GetDefaultRegisteredHouseCode();  // trimmed
    static std::string GetRegisteredUserName();
    static std::string GetRegisteredHouseName();
    static std::string GetRegisteredEmail();      // trimmed
    static std::string GetRegisteredContactNo();  // trimmed
    // Writes CONFIG/REGDEFAULT and saves the file.
    static void SetAsDefaultRegUser(const std::string& UserKey);

    // Writes the nine keys into the section (made when new) in table order and saves.
    static void UpdateUser(const std::string& UserKey, const std::string& Name, const std::string& UserCode,
                           const std::string& HouseName, const std::string& HouseCode, const std::string& IDNumber,
                           const std::string& FSPNumber, const std::string& ContactNumber, const std::string& Email,
                           int UserType);
    // False when the adviser under that key does not exist; else erases and saves.
    static bool DeleteUserByKey(const std::string& UserKey);

    static std::string GetUserContactNo(const std::string& UserKey);  // no existence check
    // Trimmed; empty when the adviser does not exist.
    static std::string GetUserEMail(const std::string& UserKey);
    static std::string GetHouseCode(const std::string& Userkey);
    static std::string GetAdvisorName(const std::string& Userkey);
    static std::string GetHouseName(const std::string& Userkey);
    // Empty when the adviser does not exist or is a marketing adviser or branch.
    static std::string GetUserIDNumber(const std::string& UserKey);
    static std::string GetUserFSPNumber(const std::string& UserKey);
    // "NAME (CODE)" and, with a house code, " HOUSENAME (HOUSECODE)"; empty as above.
    static std::string GetUserDescription(const std::string& UserKey);

    // The enumerator's name for -1 to 7; empty for any other value.
    static std::string UserTypeToString(int userType);
    // Sections minus the CONFIG one; 0 when there is none.
    static int GetTotalUsers();
    // The whole plain INI text of the memory image.
    static std::string GetUnEncryptedINIText();
    static void ClearUserRegInfoRecord(TUserRegInfo& UserRegInfo);

    // Unless the quote is absent or locked: stamps the adviser of UserKey (the default
    // adviser when that key has no CODE) on the quote's intermediary and brokerage
    // fields and QuoteType "Individual"; without OverwriteDataEntity a marketing
    // adviser or branch leaves the quote as it is.
    static void PopulateDataEntity(TKDesignerQuoteDataEntity* VextaDataEnity, bool OverwriteDataEntity,
                                   const std::string& UserKey);
    // Empties IntermediaryCode, IntermediaryName, BrokerageCode and BrokerageName.
    static void ClearDataEntity(TKDesignerQuoteDataEntity* VextaDataEnity);

    // Moves sections with keys of 1 to 9 characters (older files) to new GUID keys;
    // REGDEFAULT follows the default adviser. Run by OpenRegistry.
    static void UpgradeUserKeys();
};

// The registry as the quote files and the beta-user checks reach it: installs it as
// the quote files' adviser registry and as the registered-adviser source of the
// beta-user list. The main window installs it once the registry is open; Remove puts
// both back to none (before CloseRegistry).
void InstallAdviserRegistryServices();
void RemoveAdviserRegistryServices();

// The registry's form of the quote files' interface (what Install installs).
class TRegistryAdviserService final : public IAdviserRegistry {
public:
    void PopulateDataEntity(TKDesignerQuoteDataEntity& Quote, bool Overwrite, const std::string& UserKey) override;
};

}  // namespace vx::advisers
