/*
 * Keeps the advisers as sections of an encrypted INI file, one section per key, beside a CONFIG
 * section whose REGDEFAULT names the default adviser. OpenRegistry loads the image and renews old
 * short keys; CloseRegistry compacts and saves it. In between, lookups read the image in memory,
 * while changes alter it and save at once. While the registry is closed, lookups give empty
 * results, but saving an adviser or setting the default throws. One recursive lock guards the
 * image, and the install function at the end offers the registry to other parts of the program.
 */
#include "app/advisers/core/registrationhelper.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "foundation/configreader.h"
#include "foundation/encryptedini.h"
#include "foundation/logger.h"
#include "foundation/logsecrets.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "services/betausers.h"
#include "services/redact.h"

namespace vx::advisers {

namespace {

constexpr const char* kRegConfig = "CONFIG";
constexpr const char* kRegDefaultKey = "REGDEFAULT";
constexpr const char* kRegTempIniName = "_temp.aac";
constexpr const char* kRegBom = "\xEF\xBB\xBF";

// The image and its lock; recursive because operations build on each other.
struct TRegRegistryState {
    std::recursive_mutex lock;
    std::unique_ptr<TEncryptedIniFile> ini;
};

// The state is created on first use, so it does not depend on the order in which static objects
// are initialised.
TRegRegistryState& RegState() {
    static TRegRegistryState s;
    return s;
}

using TRegGuard = std::lock_guard<std::recursive_mutex>;

// Takes no lock itself; the caller must hold it. A closed registry and a missing value both read
// as empty.
std::string RegValue(const std::string& section, const char* key) {
    TRegRegistryState& s = RegState();
    return s.ini ? s.ini->ReadString(section, key, "") : std::string();
}

int RegIntValue(const std::string& section, const char* key, int def) {
    TRegRegistryState& s = RegState();
    return s.ini ? s.ini->ReadInteger(section, key, def) : def;
}

// The way in for code that must have an open registry. It throws instead of letting a change get
// lost, whereas the readers above quietly return their default.
TEncryptedIniFile& RegImage() {
    TRegRegistryState& s = RegState();
    if (!s.ini) throw Exception("The adviser registry is not open");
    return *s.ini;
}

void RegSave() { RegImage().UpdateFile(); }

bool RegIsConfigSection(const std::string& name) { return SameText(name, kRegConfig); }

// Marketing advisers and branches work for others: their own details stay out.
bool RegWorksForOthers(int type) { return type == 3 || type == 4; }

// Goes by the codes stored under the key, not by the section's name. It calls two public methods
// that lock again, which the recursive mutex allows.
bool RegAdviserExists(const std::string& key) {
    const TUserRegInfo info = TRegistrationHelper::GetUserByKey(key);
    return TRegistrationHelper::UserExists(info.UserHouse, info.Usercode);
}

// Older keys have 1 to 9 characters. A GUID's text is longer, so a section that was moved once is
// not picked up again.
bool RegIsShortKey(const std::string& key) { return !key.empty() && key.size() <= 9; }

// Moves every pair of a section, in order, under a new GUID key; empty when no GUID
// could be made (the section then stays where it is).
std::string RegMoveToNewKey(const std::string& oldKey) {
    TEncryptedIniFile& ini = RegImage();
    const std::string newKey = NewGUIDString();
    if (newKey.empty()) {
        LogMessage("TRegistrationHelper.UpgradeUserKeys: no new key could be made for an older adviser section");
        return {};
    }
    // The pairs are copied in full before the old section is erased, so a failure on the way
    // leaves the original intact. The caller saves.
    for (const std::string& name : ini.ReadSection(oldKey))
        ini.WriteString(newKey, name, ini.ReadString(oldKey, name, ""));
    ini.EraseSection(oldKey);
    return newKey;
}

// The plain copy keeps the codes and types for support, never who the adviser is.
bool RegIsMaskedKey(const std::string& key, const std::string& value) {
    if (value.empty()) return false;
    if (IsPersonalDataName(key) || SameText(key, "CONTACTNO")) return true;
    // RedactSecrets judges whole lines, so the pair is put together as one. If the result differs,
    // something in it was sensitive and the entire value is masked.
    const std::string line = key + "=" + value;
    return RedactSecrets(line) != line;
}

// Fills a separate document, so the masking cannot reach the registry's own values.
std::string RegMaskedPlainText(const TMemIniFile& image) {
    TMemIniFile copy;
    for (const std::string& section : image.ReadSections())
        for (const std::string& key : image.ReadSection(section)) {
            const std::string value = image.ReadString(section, key, "");
            copy.WriteString(section, key, RegIsMaskedKey(key, value) ? "***" : value);
        }
    return copy.GetText();
}

// Sections copied back one by one: a name met twice keeps its first occurrence only.
void RegCompact(TEncryptedIniFile& ini) {
    TMemIniFile temp;
    temp.SetFileName((std::filesystem::path(Folders().sXMLPath) / kRegTempIniName).string());
    // The text must be in temp before Clear empties the image, since the sections are copied back
    // from there.
    temp.SetText(ini.GetText());
    ini.Clear();
    std::vector<std::string> copied;
    for (const std::string& section : temp.ReadSections()) {
        bool seen = false;
        for (const std::string& c : copied) seen = seen || SameText(c, section);
        if (seen) continue;
        copied.push_back(section);
        for (const std::string& key : temp.ReadSection(section))
            ini.WriteString(section, key, temp.ReadString(section, key, ""));
    }
    std::error_code ec;
    // The error_code form does not throw, so a file that is absent or in use cannot stop the
    // registry from closing.
    std::filesystem::remove(temp.FileName(), ec);
}

void RegWritePlainCopy(const TEncryptedIniFile& ini) {
    // Runs before the final save in CloseRegistry; an exception let through here would skip that
    // save.
    try {
        const std::string file = (std::filesystem::path(Folders().sLogPath) / kPlainCopyFileName).string();
        WriteFileAtomic(file, std::string(kRegBom) + RegMaskedPlainText(ini.Document()), true);
    } catch (...) {
        // The copy is only a help for support; the registry itself is saved below.
    }
}

}  // namespace

void TRegistrationHelper::OpenRegistry() {
    TRegGuard g(RegState().lock);
    const std::string file = (std::filesystem::path(Folders().sDBPath) / kRegistryFileName).string();
    // The new image is built before it replaces the old one, so if construction throws, the
    // previous state remains.
    RegState().ini = std::make_unique<TEncryptedIniFile>(file);
    // Needs the image to be in place already, as it reads and writes through RegState.
    UpgradeUserKeys();
}

void TRegistrationHelper::CloseRegistry() {
    TRegGuard g(RegState().lock);
    // Moving the image out closes the registry at once: IsOpen turns false and a second call
    // returns below. The local pointer is destroyed before the guard, so the image is released
    // under the lock.
    std::unique_ptr<TEncryptedIniFile> ini = std::move(RegState().ini);
    if (!ini) return;
    // Comes first so that both the plain copy and the saved file receive the compacted sections.
    RegCompact(*ini);
    if (TConfigReader::IsLoggingEnabled()) RegWritePlainCopy(*ini);
    ini->UpdateFile();
}

bool TRegistrationHelper::IsOpen() {
    TRegGuard g(RegState().lock);
    return RegState().ini != nullptr;
}

std::string TRegistrationHelper::RegistryFileName() {
    TRegGuard g(RegState().lock);
    return RegState().ini ? RegState().ini->FileName() : std::string();
}

std::string TRegistrationHelper::GetNewUserGUID() { return NewGUIDString(); }

bool TRegistrationHelper::UserExists(const std::string& Housecode, const std::string& UserCode) {
    return !GetUserkey(Housecode, UserCode).empty();
}

// Compares both codes exactly, without trimming. Among sections with equal codes the first in file
// order is found, unless the default adviser has them too: with A and B alike and B the default, B
// is returned.
std::string TRegistrationHelper::GetUserkey(const std::string& Housecode, const std::string& UserCode) {
    TRegGuard g(RegState().lock);
    if (!RegState().ini) return {};
    const std::string regDefault = RegValue(kRegConfig, kRegDefaultKey);
    std::string result;
    for (const std::string& section : RegState().ini->ReadSections())
        if (RegValue(section, "CODE") == UserCode && RegValue(section, "HOUSECODE") == Housecode) {
            result = section;
            break;
        }
    // The default adviser wins over an earlier section with the same codes.
    if (!regDefault.empty() && RegValue(regDefault, "CODE") == UserCode && RegValue(regDefault, "HOUSECODE") == Housecode)
        result = regDefault;
    return result;
}

TUserRegInfo TRegistrationHelper::GetUserByKey(const std::string& Userkey) {
    TRegGuard g(RegState().lock);
    // The key is handed back even if no such section exists, so callers must look at Usercode to
    // learn whether anything was found.
    return TUserRegInfo{RegValue(Userkey, "CODE"), RegValue(Userkey, "HOUSECODE"), Userkey};
}

TKApplicationUserType TRegistrationHelper::GetUserType(const TUserRegInfo& UserRegInfo) {
    TRegGuard g(RegState().lock);
    const int type = RegIntValue(UserRegInfo.Userkey, "TYPE", 0);
    // Keeps the low byte and reads it as signed: 255 becomes -1 and 258 becomes 2.
    return static_cast<TKApplicationUserType>(static_cast<std::int8_t>(static_cast<std::uint8_t>(type & 0xFF)));
}

TUserRegInfo TRegistrationHelper::GetDefaultRegisteredUser() {
    TRegGuard g(RegState().lock);
    const std::string key = RegValue(kRegConfig, kRegDefaultKey);
    // An empty record means there is no default adviser; the getters below recognise it by its
    // empty Userkey.
    if (key.empty()) return {};
    TUserRegInfo info = GetUserByKey(key);
    if (!UserExists(info.UserHouse, info.Usercode)) return {};
    return info;
}

std::string TRegistrationHelper::GetDefaultRegisteredUserCode() { return GetDefaultRegisteredUser().Usercode; }

// Trimmed here, while GetDefaultRegisteredUserCode returns the code as stored.
std::string TRegistrationHelper::GetDefaultRegisteredHouseCode() { return Trim(GetDefaultRegisteredUser().UserHouse); }

std::string TRegistrationHelper::GetRegisteredUserName() {
    // Held across both steps, so the default adviser cannot change between finding his key and
    // reading his name. The next three getters do the same.
    TRegGuard g(RegState().lock);
    const TUserRegInfo info = GetDefaultRegisteredUser();
    return info.Userkey.empty() ? std::string() : RegValue(info.Userkey, "NAME");
}

std::string TRegistrationHelper::GetRegisteredHouseName() {
    TRegGuard g(RegState().lock);
    const TUserRegInfo info = GetDefaultRegisteredUser();
    return info.Userkey.empty() ? std::string() : RegValue(info.Userkey, "HOUSENAME");
}

std::string TRegistrationHelper::GetRegisteredEmail() {
    TRegGuard g(RegState().lock);
    const TUserRegInfo info = GetDefaultRegisteredUser();
    return info.Userkey.empty() ? std::string() : Trim(RegValue(info.Userkey, "EMAIL"));
}

std::string TRegistrationHelper::GetRegisteredContactNo() {
    TRegGuard g(RegState().lock);
    const TUserRegInfo info = GetDefaultRegisteredUser();
    return info.Userkey.empty() ? std::string() : Trim(RegValue(info.Userkey, "CONTACTNO"));
}

// The key is stored without checking that it names a section, so the adviser should be written
// first, as SaveAdviserProfile does.
void TRegistrationHelper::SetAsDefaultRegUser(const std::string& UserKey) {
    TRegGuard g(RegState().lock);
    RegImage().WriteString(kRegConfig, kRegDefaultKey, UserKey);
    RegSave();
}

void TRegistrationHelper::UpdateUser(const std::string& UserKey, const std::string& Name, const std::string& UserCode,
                                     const std::string& HouseName, const std::string& HouseCode,
                                     const std::string& IDNumber, const std::string& FSPNumber,
                                     const std::string& ContactNumber, const std::string& Email, int UserType) {
    TRegGuard g(RegState().lock);
    // An empty key or CONFIG would write the adviser over the registry's own settings.
    if (Trim(UserKey).empty() || RegIsConfigSection(UserKey))
        throw Exception("An adviser cannot be saved under the key \"" + UserKey + "\"");
    TEncryptedIniFile& ini = RegImage();
    // Each field is replaced, also by an empty argument, so a caller must pass the complete
    // record. The file is saved once, after the last value.
    ini.WriteString(UserKey, "NAME", Name);
    ini.WriteString(UserKey, "CODE", UserCode);
    ini.WriteString(UserKey, "HOUSENAME", HouseName);
    ini.WriteString(UserKey, "HOUSECODE", HouseCode);
    ini.WriteString(UserKey, "IDNUMBER", IDNumber);
    ini.WriteString(UserKey, "FSPNUMBER", FSPNumber);
    ini.WriteString(UserKey, "CONTACTNO", ContactNumber);
    ini.WriteString(UserKey, "EMAIL", Email);
    ini.WriteInteger(UserKey, "TYPE", UserType);
    RegSave();
}

// Does not ask whether this is the default adviser. DeleteAdvisersByCodes makes that test before
// calling, and any other caller has to do so too.
bool TRegistrationHelper::DeleteUserByKey(const std::string& UserKey) {
    TRegGuard g(RegState().lock);
    // Empty codes "exist" through CONFIG: never erase the registry's own settings.
    if (UserKey.empty() || RegIsConfigSection(UserKey) || !RegState().ini) return false;
    if (!RegAdviserExists(UserKey)) return false;
    RegState().ini->EraseSection(UserKey);
    RegSave();
    return true;
}

std::string TRegistrationHelper::GetUserContactNo(const std::string& UserKey) {
    TRegGuard g(RegState().lock);
    return RegValue(UserKey, "CONTACTNO");
}

namespace {

// Returns empty for an adviser who is not registered, so callers cannot tell that from an empty
// field.
std::string RegTrimmedOfExisting(const std::string& key, const char* name) {
    TRegGuard g(RegState().lock);
    return RegAdviserExists(key) ? Trim(RegValue(key, name)) : std::string();
}

std::string RegOwnDetail(const std::string& key, const char* name) {
    TRegGuard g(RegState().lock);
    // A missing TYPE reads as -1, which does not count as working for others, so such an adviser's
    // detail is still returned.
    if (!RegAdviserExists(key) || RegWorksForOthers(RegIntValue(key, "TYPE", -1))) return {};
    return RegValue(key, name);
}

}  // namespace

std::string TRegistrationHelper::GetUserEMail(const std::string& UserKey) { return RegTrimmedOfExisting(UserKey, "EMAIL"); }
std::string TRegistrationHelper::GetHouseCode(const std::string& Userkey) {
    return RegTrimmedOfExisting(Userkey, "HOUSECODE");
}
std::string TRegistrationHelper::GetAdvisorName(const std::string& Userkey) {
    return RegTrimmedOfExisting(Userkey, "NAME");
}
std::string TRegistrationHelper::GetHouseName(const std::string& Userkey) {
    return RegTrimmedOfExisting(Userkey, "HOUSENAME");
}
std::string TRegistrationHelper::GetUserIDNumber(const std::string& UserKey) { return RegOwnDetail(UserKey, "IDNUMBER"); }
std::string TRegistrationHelper::GetUserFSPNumber(const std::string& UserKey) {
    return RegOwnDetail(UserKey, "FSPNUMBER");
}

// Gives "Name (12345) House (123456)", or just the first half when there is no house code.
std::string TRegistrationHelper::GetUserDescription(const std::string& UserKey) {
    TRegGuard g(RegState().lock);
    if (!RegAdviserExists(UserKey) || RegWorksForOthers(RegIntValue(UserKey, "TYPE", -1))) return {};
    std::string text = Format("%s (%s)", {RegValue(UserKey, "NAME"), RegValue(UserKey, "CODE")});
    const std::string houseCode = RegValue(UserKey, "HOUSECODE");
    if (!houseCode.empty()) text += Format(" %s (%s)", {RegValue(UserKey, "HOUSENAME"), houseCode});
    return text;
}

std::string TRegistrationHelper::UserTypeToString(int userType) {
    static constexpr const char* kNames[] = {
        "mautReserved", "mautUnknown",        "mautAgent",
        "mautBroker",   "mautConsultant",     "mautBranch",
        "mautFranchiseAgent", "mautDovFinancialAdviser", "mautFinancialPlanner",
    };
    if (userType < -1 || userType > 7) return {};
    // The names start at type -1, hence the shift by one: 2 picks entry 3, "mautBroker", and 7
    // picks the last, "mautFinancialPlanner".
    return kNames[userType + 1];
}

int TRegistrationHelper::GetTotalUsers() {
    TRegGuard g(RegState().lock);
    if (!RegState().ini) return 0;
    const int sections = static_cast<int>(RegState().ini->ReadSections().size());
    // One section is taken to be CONFIG, so 4 sections count as 3 advisers. An empty image gives 0
    // rather than -1.
    return sections > 0 ? sections - 1 : 0;
}

// Holds the personal details in the clear, unlike the masked copy written at closing, so the text
// should stay in memory.
std::string TRegistrationHelper::GetUnEncryptedINIText() {
    TRegGuard g(RegState().lock);
    return RegState().ini ? RegState().ini->GetText() : std::string();
}

void TRegistrationHelper::ClearUserRegInfoRecord(TUserRegInfo& UserRegInfo) { UserRegInfo = TUserRegInfo{}; }

void TRegistrationHelper::PopulateDataEntity(TKDesignerQuoteDataEntity* VextaDataEnity, bool OverwriteDataEntity,
                                             const std::string& UserKey) {
    if (!VextaDataEnity || VextaDataEnity->IsQuoteLocked()) return;
    TRegGuard g(RegState().lock);
    TUserRegInfo info = GetUserByKey(UserKey);
    // An empty or unknown key has no code, and the default adviser takes its place.
    if (info.Usercode.empty()) info = GetDefaultRegisteredUser();
    if (!OverwriteDataEntity) {
        const TKApplicationUserType type = GetUserType(info);
        // Without overwrite, a marketing adviser or branch does not replace the intermediary
        // already in the quote.
        if (type == TKApplicationUserType::mautConsultant || type == TKApplicationUserType::mautBranch) return;
    }
    TKDesignerQuoteDataEntity& q = *VextaDataEnity;
    q.SetIntermediaryCode(info.Usercode);
    q.SetIntermediaryName(RegValue(info.Userkey, "NAME"));
    q.SetIntermediaryType(RegIntValue(info.Userkey, "TYPE", -1));
    q.SetBrokerageCode(info.UserHouse);
    q.SetBrokerageName(RegValue(info.Userkey, "HOUSENAME"));
    q.SetQuoteType("Individual");
}

// Leaves the intermediary type and the quote type as they are.
void TRegistrationHelper::ClearDataEntity(TKDesignerQuoteDataEntity* VextaDataEnity) {
    if (!VextaDataEnity) return;
    VextaDataEnity->SetIntermediaryCode("");
    VextaDataEnity->SetIntermediaryName("");
    VextaDataEnity->SetBrokerageCode("");
    VextaDataEnity->SetBrokerageName("");
}

void TRegistrationHelper::UpgradeUserKeys() {
    TRegGuard g(RegState().lock);
    if (!RegState().ini) return;
    const TUserRegInfo def = GetDefaultRegisteredUser();
    // The default adviser is moved before the others because REGDEFAULT must follow him to the new
    // key. Moved by the loop below, he would leave it naming an erased section.
    if (!def.Userkey.empty() && !RegIsConfigSection(def.Userkey) && RegIsShortKey(def.Userkey)) {
        const std::string newKey = RegMoveToNewKey(def.Userkey);
        if (!newKey.empty()) SetAsDefaultRegUser(newKey);
    }
    for (const std::string& section : RegState().ini->ReadSections()) {
        if (section.empty() || RegIsConfigSection(section) || !RegIsShortKey(section)) continue;
        // Saved after each move, so an interruption loses none of the sections already renewed.
        if (!RegMoveToNewKey(section).empty()) RegSave();
    }
}

void TRegistryAdviserService::PopulateDataEntity(TKDesignerQuoteDataEntity& Quote, bool Overwrite,
                                                 const std::string& UserKey) {
    TRegistrationHelper::PopulateDataEntity(&Quote, Overwrite, UserKey);
}

void InstallAdviserRegistryServices() {
    // Static because SetAdviserRegistry receives its address, which must stay valid after this
    // function returns.
    static TRegistryAdviserService service;
    SetAdviserRegistry(&service);
    // The codes are looked up each time the source is called, so a later change of default adviser
    // is seen without installing again. The pair holds the house code first, then the user code.
    SetRegisteredAdviserSource([] {
        return std::make_pair(TRegistrationHelper::GetDefaultRegisteredHouseCode(),
                              Trim(TRegistrationHelper::GetDefaultRegisteredUserCode()));
    });
}

// Withdraws both registrations, after which neither leads back to this registry. The service
// object itself lives on, and installing again reuses it.
void RemoveAdviserRegistryServices() {
    SetAdviserRegistry(nullptr);
    SetRegisteredAdviserSource({});
}

}  // namespace vx::advisers
