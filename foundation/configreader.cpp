/*
 * Loads the settings into memory and serves most of them from there, while a few choices, such as
 * country and environment, are read from and written to config.ini on each call. Initialize picks
 * the section and the source, config.ini or the built-in text, and LoadINIParams then reads
 * [CONFIG] followed by the environment section, whose values win. Switches go into the atomics of
 * gSw and texts into a snapshot that is replaced whole. Before Initialize the getters return the
 * starting values of Switches and Texts. A load does not reach the logger until
 * ApplyLogSwitchesFromConfig is called.
 */
#include "foundation/configreader.h"

#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>

#include "foundation/clock.h"
#include "foundation/constants.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

constexpr std::string_view kConfig = "CONFIG";
// 40 x 1024 x 1024. Used both before the first load and when DBCACHESIZE is absent.
constexpr int kDefaultDBCacheSize = 41943040;
constexpr std::string_view kDefaultDemoUserName = "Demo User";

// Indexed by the number of a TBulkQuoteCurrentStep, so the names must stand in the order of the
// enum.
constexpr std::array<std::string_view, 17> kStepNames{
    "None",          "Opening",         "Opened",     "QuoteValidating",       "QuoteValidated",
    "ProposalValidating", "ProposalValidated", "ApplicationValidating", "ApplicationValidated",
    "AcceptanceValidating", "AcceptanceValidated", "Submitting", "Submitted", "Error", "Done",
    "Closing",       "Closed"};

// Loaded values. Scalars are atomics so any thread may read them while the main
// thread reloads; texts are published as one immutable snapshot.
struct Switches {
    // These starting values equal the defaults LoadINIParams passes for absent keys; change the
    // two together, or a setting will read differently before and after the first load.
    std::atomic<bool> dbTracing{false};
    std::atomic<bool> dbCache{true};
    std::atomic<bool> clearLogAtStartup{false};
    std::atomic<bool> encryption{true};
    std::atomic<bool> createFormsDynamically{true};
    std::atomic<bool> databaseInstallAtCreate{false};
    std::atomic<bool> createDBComponentsDynamically{true};
    std::atomic<bool> debugSubmit{false};
    std::atomic<bool> earlyPDFCreate{false};
    std::atomic<bool> deleteDBCacheOnStartup{true};
    std::atomic<int> dbCacheSize{kDefaultDBCacheSize};
    std::atomic<bool> logging{false};
    std::atomic<bool> fastTrackDisabled{false};
    std::atomic<bool> appStats{true};
    std::atomic<bool> autoUpdate{true};
    std::atomic<int> country{0};
    std::atomic<bool> saveAcceptancePDF{false};
    std::atomic<bool> disableFastTrackCheck{false};
    std::atomic<bool> deleteETA{false};
    std::atomic<bool> showCovid19NurseBooking{true};
    std::atomic<bool> lockPremiumPayerToLifeAssured{false};
    std::atomic<bool> useLocalConfig{false};
};
Switches gSw;

// Not changed once published: a writer copies the current snapshot, edits the copy and publishes
// that.
struct Texts {
    std::string localConfigSection;
    std::string urlConfigSection = "PROD";
    std::string appStatsURL;
    std::string forceRegAuth;
    std::string placesHost;
    std::string placesAPIKey;
    std::array<std::string, kServiceAddressCount> addresses;
};

std::mutex gTextsMutex;
// Starts with a real object, so LoadTexts has a snapshot to return before anything is loaded.
std::shared_ptr<const Texts> gTexts = std::make_shared<Texts>();

// Only the pointer is copied under the lock. The caller's snapshot stays whole and alive even when
// another is published meanwhile.
std::shared_ptr<const Texts> LoadTexts() {
    std::lock_guard<std::mutex> lock(gTextsMutex);
    return gTexts;
}
// Reading and publishing lock separately, so changes should come from one thread; of two writers
// that start from the same snapshot, the later one would drop the other's change.
void PublishTexts(std::shared_ptr<const Texts> t) {
    std::lock_guard<std::mutex> lock(gTextsMutex);
    gTexts = std::move(t);
}

struct Bulk {
    std::atomic<bool> testing{false};
    std::atomic<bool> active{false};
    // -1 until a bulk quote has been made active.
    std::atomic<int> sequence{-1};
    std::atomic<TBulkQuoteCurrentStep> step{TBulkQuoteCurrentStep::None};
};
Bulk gBulk;
std::mutex gBulkFileMutex;
std::string gBulkFileName;  // guarded by gBulkFileMutex

std::mutex gArgsMutex;
// Tells an empty list that was set on purpose from no list at all; guarded by gArgsMutex too.
bool gArgsSet = false;
std::vector<std::string> gArgs;  // guarded by gArgsMutex

std::mutex gDemoMutex;
std::string gDemoUserName(kDefaultDemoUserName);

// The system file holds the arguments with a zero byte after each. The first is the program itself
// and is dropped, so "prog", "-bulktest" gives just "-bulktest". If the file cannot be opened the
// list is empty.
std::vector<std::string> ProcessArguments() {
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    bool first = true;
    while (std::getline(in, arg, '\0')) {
        if (!first) args.push_back(arg);
        first = false;
    }
    return args;
}

// The table starts at environment -1, so 0 takes entry 1 and 2 takes entry 3. A number outside -1
// to 2 gets entry 0, the same as -1.
std::string EnvironmentName(int environment) {
    if (environment < -1 || environment > 2) return std::string(EnvironmentNames[0]);
    return std::string(EnvironmentNames[static_cast<std::size_t>(environment + 1)]);
}

// The local file holds the adviser's choices: written 0600 like the other private files.
std::unique_ptr<TMemIniFile> OpenLocal() {
    auto ini = std::make_unique<TMemIniFile>(LocalConfigFileName());
    ini->SetPrivateFile(true);
    return ini;
}

// A present key whose value is no number in [low, high] is logged as a warning; the
// value is used as it reads.
void WarnWhenOutOfRange(const TMemIniFile& ini, std::string_view key, int low, int high, std::string_view meaning) {
    if (!ini.ValueExists(kConfig, key)) return;
    // Read as text so that the warning can show a value that is no number just as it was written.
    const std::string text = ini.ReadString(kConfig, key, "");
    int value = 0;
    if (TryStrToInt(text, value) && value >= low && value <= high) return;
    LogMessage("Warning: " + std::string(key) + "=" + text + " in " + ini.FileName() + " is out of range (" +
               std::string(meaning) + ")");
}

// A present key keeps its value, even an empty one; only an absent key takes the default.
std::string ReadPresent(const TMemIniFile& ini, std::string_view section, std::string_view key, std::string def) {
    return ini.ValueExists(section, key) ? ini.ReadString(section, key, "") : def;
}

// The file is loaded afresh, changed and written back, so setting one key keeps the others,
// including those written since the last load.
void WriteLocal(const std::function<void(TMemIniFile&)>& change) {
    auto ini = OpenLocal();
    change(*ini);
    ini->UpdateFile();
}

}  // namespace

std::string_view BulkQuoteCurrentStepName(TBulkQuoteCurrentStep step) {
    // A negative step turns into a very large index and so also ends as "Unknown".
    const auto i = static_cast<std::size_t>(step);
    return i < kStepNames.size() ? kStepNames[i] : std::string_view("Unknown");
}

// Call it before TConfigReader::Initialize, which looks for the bulk test argument through
// ProgramArguments. An empty list set here still replaces the arguments of the process.
void SetProgramArguments(std::vector<std::string> args) {
    std::lock_guard<std::mutex> lock(gArgsMutex);
    gArgs = std::move(args);
    gArgsSet = true;
}

std::vector<std::string> ProgramArguments() {
    {
        std::lock_guard<std::mutex> lock(gArgsMutex);
        if (gArgsSet) return gArgs;
    }
    return ProcessArguments();
}

std::string LocalConfigFileName() { return PathJoin(Folders().sInstallPath, "config.ini"); }

void TConfigReader::Initialize() {
    // The reset has to come before LoadINIParams, which can turn testing on but never off.
    gBulk.testing = false;
    gBulk.active = false;
    gBulk.sequence = -1;
    gBulk.step = TBulkQuoteCurrentStep::None;
    {
        std::lock_guard<std::mutex> lock(gBulkFileMutex);
        gBulkFileName.clear();
    }
    // The local file is read here even when the settings themselves will come from the built-in
    // text, because it names the environment.
    auto local = OpenLocal();
    WarnWhenOutOfRange(*local, "COUNTRY", 0, 1, "0 South Africa, 1 Namibia");
    WarnWhenOutOfRange(*local, "ENVIRONMENT", 0, 2, "0 production, 1 pre-production, 2 development");
    auto t = std::make_shared<Texts>(*LoadTexts());
    t->localConfigSection = local->ReadString(kConfig, "USECONFIG", "");
    // A non-empty USECONFIG does two things: it makes config.ini the source of the settings, and
    // its value becomes the name of the section to read.
    gSw.useLocalConfig = !t->localConfigSection.empty();
    t->urlConfigSection = EnvironmentName(local->ReadInteger(kConfig, "ENVIRONMENT", 0));
    // USECONFIG wins over ENVIRONMENT: with USECONFIG=TEST and ENVIRONMENT=1 the section is TEST.
    if (!t->localConfigSection.empty()) t->urlConfigSection = t->localConfigSection;
    // Must be published before the load, because LoadINIParams starts from the published snapshot
    // and takes its section name from it.
    PublishTexts(std::move(t));
    LoadINIParams();
}

std::unique_ptr<TMemIniFile> TConfigReader::CreateINIConfig(bool forceLocalINIFile) {
    // Without force, config.ini is used only when USECONFIG is set; otherwise the caller gets the
    // built-in text in an ini object that was given no file name.
    if (forceLocalINIFile || gSw.useLocalConfig) return OpenLocal();
    auto builtIn = std::make_unique<TMemIniFile>();
    builtIn->SetText(BuiltInConfigText());
    return builtIn;
}

std::unique_ptr<TMemIniFile> TConfigReader::UpdateINISource() { return CreateINIConfig(gSw.useLocalConfig); }

void TConfigReader::LoadINIParams() {
    const std::unique_ptr<TMemIniFile> src = UpdateINISource();
    const TMemIniFile& ini = *src;
    // Starting from a copy keeps localConfigSection and urlConfigSection, which this method reads
    // but does not load.
    auto t = std::make_shared<Texts>(*LoadTexts());

    // [CONFIG], in the order of the table of switches.
    gSw.dbTracing = ini.ReadBool(kConfig, "ENABLE_DB_TRACING", false);
    gSw.dbCache = ini.ReadBool(kConfig, "DBCACHE", true);
    gSw.clearLogAtStartup = ini.ReadBool(kConfig, "CLEARLOGATSTARTUP", false);
    gSw.encryption = ini.ReadBool(kConfig, "ENCRYPTION", true);
    // A reload replaces a value given through SetCreateFormsDynamically.
    gSw.createFormsDynamically = ini.ReadBool(kConfig, "CREATEFORMSDYNAMICALLY", true);
    gSw.databaseInstallAtCreate = ini.ReadBool(kConfig, "DATABASEINSTALLATCREATE", false);
    gSw.createDBComponentsDynamically = ini.ReadBool(kConfig, "CREATEDBCOMPONENTSDYNAMICALLY", true);
    gSw.debugSubmit = ini.ReadBool(kConfig, "DEBUGSUBMIT", false);
    gSw.earlyPDFCreate = ini.ReadBool(kConfig, "EARLYPDFCREATE", false);
    gSw.deleteDBCacheOnStartup = ini.ReadBool(kConfig, "DELETEDBCACHEONSTARTUP", true);
    gSw.dbCacheSize = ini.ReadInteger(kConfig, "DBCACHESIZE", kDefaultDBCacheSize);
    gSw.logging = ini.ReadBool(kConfig, "LOGGING", false);
    gSw.fastTrackDisabled = ini.ReadBool(kConfig, "FASTTRACKDISABLED", false);
    gSw.appStats = ini.ReadBool(kConfig, "APPSTATS", true);
    // An APPSTATSURL that is present but empty stays empty; the default is only for an absent key.
    t->appStatsURL = ReadPresent(ini, kConfig, "APPSTATSURL", DefaultAppStatsURL());
    gSw.autoUpdate = ini.ReadBool(kConfig, "AUTOUPDATE", true);
    gSw.country = ini.ReadInteger(kConfig, "COUNTRY", 0);
    gSw.saveAcceptancePDF = ini.ReadBool(kConfig, "SAVEACCEPTANCEPDF", false);
    t->forceRegAuth = ini.ReadString(kConfig, "FORCE_REG_AUTH", "");
    gSw.disableFastTrackCheck = ini.ReadBool(kConfig, "DISABLEFASTTRACTCHECK", false);
    gSw.deleteETA = ini.ReadBool(kConfig, "DELETEETA", false);
    gSw.showCovid19NurseBooking = ini.ReadBool(kConfig, "SHOWCOVID19NURSEBOOKING", true);
    t->placesHost = ini.ReadString(kConfig, "PLACESHOST", "");
    t->placesAPIKey = ini.ReadString(kConfig, "PLACESAPIKEY", "");

    // Bulk quote testing: "-bulktest" and one separator character before the file name.
    const std::vector<std::string> args = ProgramArguments();
    // Only the first argument counts, and it must start with "-bulktest" in lower case.
    if (!args.empty() && args[0].rfind("-bulktest", 0) == 0) {
        gBulk.testing = true;
        // The switch takes positions 0 to 8 and the separator position 9, so "-bulktest=run.txt"
        // gives "run.txt". Ten characters or fewer leave the name empty, though testing is still
        // on.
        std::string name = args[0].size() > 10 ? args[0].substr(10) : std::string();
        if (name.size() > 255) {
            // name[cut] is the first byte to go. If it lies inside a UTF-8 character, cut moves
            // back to that character's start: a two-byte character at 254 and 255 leaves 254
            // bytes.
            std::size_t cut = 255;
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters
            name.resize(cut);
        }
        std::lock_guard<std::mutex> lock(gBulkFileMutex);
        gBulkFileName = std::move(name);
    }

    // The environment section in use.
    const std::string sec = t->urlConfigSection;
    // The fallback is the value just read from [CONFIG], so this pass must come second. LOGGING=0
    // in [CONFIG] and LOGGING=1 in the section gives logging on; without the section's key it
    // stays off.
    gSw.encryption = ini.ReadBool(sec, "ENCRYPTION", gSw.encryption);
    gSw.debugSubmit = ini.ReadBool(sec, "DEBUGSUBMIT", gSw.debugSubmit);
    gSw.earlyPDFCreate = ini.ReadBool(sec, "EARLYPDFCREATE", gSw.earlyPDFCreate);
    gSw.logging = ini.ReadBool(sec, "LOGGING", gSw.logging);
    // Addresses are looked up in the environment section alone; [CONFIG] is not consulted, and an
    // absent key takes the built-in address.
    auto readAddress = [&](std::size_t i) {
        const auto a = static_cast<TServiceAddress>(i);
        t->addresses[i] = ReadPresent(ini, sec, ServiceAddressInfo(a).Key, DefaultServiceAddress(a));
    };
    // The two loops split the addresses at kAddressesAfterLockKey so that the lock switch is read
    // between them. Together they cover each index below kServiceAddressCount once.
    for (std::size_t i = 0; i < kAddressesAfterLockKey; ++i) readAddress(i);
    // This switch has no [CONFIG] value to fall back on, so a section without the key turns it
    // off.
    gSw.lockPremiumPayerToLifeAssured = ini.ReadBool(sec, "LOCK_PREMIUMPAYER_TO_LIFEASSURED", false);
    for (std::size_t i = kAddressesAfterLockKey; i < kServiceAddressCount; ++i) readAddress(i);
    // As with the switches, a section without the key keeps the [CONFIG] text.
    t->placesHost = ini.ReadString(sec, "PLACESHOST", t->placesHost);
    t->placesAPIKey = ini.ReadString(sec, "PLACESAPIKEY", t->placesAPIKey);
    if (ini.ValueExists(sec, "SHOWCOVID19NURSEBOOKING"))
        gSw.showCovid19NurseBooking = ini.ReadBool(sec, "SHOWCOVID19NURSEBOOKING", gSw.showCovid19NurseBooking);

    // Published last, so other threads keep the previous texts complete until all the new ones
    // have been read.
    PublishTexts(std::move(t));
}

bool TConfigReader::UseLocalConfig() { return gSw.useLocalConfig; }
std::string TConfigReader::LocalConfigSection() { return LoadTexts()->localConfigSection; }
std::string TConfigReader::URLConfigSection() { return LoadTexts()->urlConfigSection; }

// Changes the name only; values from that section arrive with the next LoadINIParams.
void TConfigReader::SetURLConfigSection(std::string_view section) {
    auto t = std::make_shared<Texts>(*LoadTexts());
    t->urlConfigSection = std::string(section);
    PublishTexts(std::move(t));
}

bool TConfigReader::SwitchEnvironment(int environment) {
    // With USECONFIG set the section is fixed by the local file, so nothing is written or
    // reloaded.
    if (UseLocalConfig()) return false;
    // Saved to config.ini first, so the next Initialize starts in the same environment. The
    // section name must then change before the load, and the logger is told last, once the new
    // switches are in.
    SetEnvironmentFromExternalConfig(environment);
    SetURLConfigSection(EnvironmentName(environment));
    LoadINIParams();
    ApplyLogSwitchesFromConfig();
    return true;
}

// The getters from here to PlacesAPIKey return what the last load left in memory; an edit of
// config.ini does not show until the next load.
bool TConfigReader::IsDBTracingEnabled() { return gSw.dbTracing; }
bool TConfigReader::IsDBCacheEnabled() { return gSw.dbCache; }
bool TConfigReader::ClearLogAtStartup() { return gSw.clearLogAtStartup; }
bool TConfigReader::EncryptedLogs() { return gSw.encryption; }
bool TConfigReader::GetCreateFormsDynamically() { return gSw.createFormsDynamically; }
// Changes memory only and is not written to a file.
void TConfigReader::SetCreateFormsDynamically(bool value) { gSw.createFormsDynamically = value; }
bool TConfigReader::CreateDBComponentsDynamically() { return gSw.createDBComponentsDynamically; }
bool TConfigReader::DebugSubmit() { return gSw.debugSubmit; }
bool TConfigReader::EarlyPDFCreate() { return gSw.earlyPDFCreate; }
bool TConfigReader::DeletedDBCacheOnStartup() { return gSw.deleteDBCacheOnStartup; }
int TConfigReader::GetDBCacheSize() { return gSw.dbCacheSize; }
bool TConfigReader::IsLoggingEnabled() { return gSw.logging; }
bool TConfigReader::IsFastTrackDisabled() { return gSw.fastTrackDisabled; }
bool TConfigReader::AppStatsEnabled() { return gSw.appStats; }
std::string TConfigReader::AppStatsURL() { return LoadTexts()->appStatsURL; }
bool TConfigReader::AutoUpdateEnabled() { return gSw.autoUpdate; }
bool TConfigReader::SaveAcceptancePDFToDisk() { return gSw.saveAcceptancePDF; }
bool TConfigReader::DisableFastTrackCheck() { return gSw.disableFastTrackCheck; }
bool TConfigReader::DeleteETA() { return gSw.deleteETA; }
bool TConfigReader::ShowCovid19NurseBookingMessage() { return gSw.showCovid19NurseBooking; }
bool TConfigReader::LockPremiumPayerToLifeAssured() { return gSw.lockPremiumPayerToLifeAssured; }
std::string TConfigReader::PlacesHost() { return LoadTexts()->placesHost; }
std::string TConfigReader::PlacesAPIKey() { return LoadTexts()->placesAPIKey; }

std::string TConfigReader::ServiceAddress(TServiceAddress address) {
    // at() throws std::out_of_range for a number beyond the table.
    return LoadTexts()->addresses.at(static_cast<std::size_t>(address));
}

// Reads the file rather than gSw, so a value stored by SetCountry shows without a reload.
int TConfigReader::GetCountry() { return OpenLocal()->ReadInteger(kConfig, "COUNTRY", 0); }
void TConfigReader::SetCountry(int country) {
    WriteLocal([&](TMemIniFile& ini) { ini.WriteInteger(kConfig, "COUNTRY", country); });
}

int TConfigReader::GetEnvironmentFromExternalConfig() { return OpenLocal()->ReadInteger(kConfig, "ENVIRONMENT", 0); }
// Only records the choice. The section in use stays the same until the next Initialize;
// SwitchEnvironment is the way to change both at once.
void TConfigReader::SetEnvironmentFromExternalConfig(int environment) {
    WriteLocal([&](TMemIniFile& ini) { ini.WriteInteger(kConfig, "ENVIRONMENT", environment); });
}
void TConfigReader::SetEnvironment(int environment) { SetEnvironmentFromExternalConfig(environment); }

bool TConfigReader::GetLoadAllVXPs() { return OpenLocal()->ReadBool(kConfig, "LOADALLVXPS", false); }
void TConfigReader::SetLoadAllVXPs(bool loadAll) {
    WriteLocal([&](TMemIniFile& ini) { ini.WriteBool(kConfig, "LOADALLVXPS", loadAll); });
}

// True when the key is absent, unlike GetLoadAllVXPs.
bool TConfigReader::UseExternalPDF() { return OpenLocal()->ReadBool(kConfig, "EXTERNALPDF", true); }
void TConfigReader::SetUseExternalPDF(bool useExternal) {
    WriteLocal([&](TMemIniFile& ini) { ini.WriteBool(kConfig, "EXTERNALPDF", useExternal); });
}

// Each message has its own key: code "12" is kept as MESSAGE_12. A message without a key is not
// hidden.
bool TConfigReader::GetMessageVisibilityHidden(std::string_view messageCode) {
    return OpenLocal()->ReadBool(kConfig, "MESSAGE_" + std::string(messageCode), false);
}
void TConfigReader::SetMessageVisibilityHidden(std::string_view messageCode, bool hidden) {
    WriteLocal([&](TMemIniFile& ini) { ini.WriteBool(kConfig, "MESSAGE_" + std::string(messageCode), hidden); });
}

TDateTime TConfigReader::RPAR2StartDate() {
    const TDateTime fallback = EncodeDate(2019, 9, 1);
    const std::string text = OpenLocal()->ReadString(kConfig, "RPAR2StartDate", "");
    TDateTime value = 0;
    // An absent, unreadable or zero date gives 1 September 2019, so callers receive a usable date
    // in each case.
    if (text.empty() || !TryStrToDate(text, value, FormatSettings()) || DateOf(value) == 0) return fallback;
    return value;
}

// An unlocked quote depends on the date alone; a locked one also needs a non-empty user option.
// The start day itself counts: with 2019-09-01 the answer is false through 31 August and true from
// midnight. Because the time comes from ClockNow, an installed clock can move it across that day.
bool TConfigReader::IsRARModeForced(bool isQuoteLocked, std::string_view userOptionUseVextorQuoteValue) {
    return (!isQuoteLocked || !userOptionUseVextorQuoteValue.empty()) &&
           DateOf(RPAR2StartDate()) <= DateOf(ClockNow());
}

std::string TConfigReader::DemoUserName() {
    std::lock_guard<std::mutex> lock(gDemoMutex);
    return gDemoUserName;
}
void TConfigReader::SetDemoUserName(std::string name) {
    std::lock_guard<std::mutex> lock(gDemoMutex);
    gDemoUserName = std::move(name);
}

// Outer blanks and case do not matter: " demo user " matches "Demo User".
bool TConfigReader::IsDemoUser(std::string_view preparedByName) {
    return SameText(Trim(preparedByName), Trim(DemoUserName()));
}

// Only the exact text "1" switches it on; "true" or "yes" does not.
bool TConfigReader::NeedRegistrationAuthentication(std::string_view preparedByName) {
    // A desktop program asks only when told to: a new adviser can register offline.
    return LoadTexts()->forceRegAuth == "1" && !IsDemoUser(preparedByName);
}

bool TConfigReader::ShowEnvironmentLabels(std::string_view preparedByName) {
    return !SameText(Trim(preparedByName), "Intermediary");
}

bool TConfigReader::IsBulkTesting() { return gBulk.testing; }
void TConfigReader::SetBulkTesting(bool value) { gBulk.testing = value; }
std::string TConfigReader::BulkTestingFileName() {
    std::lock_guard<std::mutex> lock(gBulkFileMutex);
    return gBulkFileName;
}
bool TConfigReader::IsBulkQuoteActive() { return gBulk.active; }
void TConfigReader::SetBulkQuoteActive(bool quoteActiveStatus, int bulkQuoteSeq) {
    gBulk.active = quoteActiveStatus;
    // Ending a quote leaves its sequence number in place, so it can still be read and logged
    // afterwards.
    if (quoteActiveStatus) gBulk.sequence = bulkQuoteSeq;
}
int TConfigReader::GetBulkQuoteCurrentSequenceNo() { return gBulk.sequence; }

void TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep currentStep) {
    // Logged before the store below, because the message needs the old step as well as the new
    // one.
    LogMessage("BulkQuoteSeq = " + IntToStr(gBulk.sequence) + " BulkQuoteCurrentStep changed from " +
               std::string(BulkQuoteCurrentStepName(gBulk.step)) + " to " +
               std::string(BulkQuoteCurrentStepName(currentStep)));
    gBulk.step = currentStep;
}
TBulkQuoteCurrentStep TConfigReader::GetBulkQuoteCurrentStep() { return gBulk.step; }

// Call it after a load: LoadINIParams stores the two switches but does not pass them to the
// logger.
void ApplyLogSwitchesFromConfig() {
    // Encryption first: the lines that waited for the switches are written by the other.
    SetLogEncryption(TConfigReader::EncryptedLogs());
    SetLoggingEnabled(TConfigReader::IsLoggingEnabled());
}

}  // namespace vx
