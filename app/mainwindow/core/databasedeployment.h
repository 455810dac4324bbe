#pragma once
// Database deployment at start: the version and digest files of the shipped databases,
// the working copies in the database folder, the packed product-model database, the
// read-only connections and the attached product-rule database. Runs on the start-up
// thread; messages go through the dialog service (shown on the main thread, the
// thread waits), the unpacking progress is queued to the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/dbengine.h"
#include "foundation/startupstate.h"

namespace vx {

// The folders and paths the deployment works over.
struct TDeployFolders {
    std::string sSourcePath;             // install folder: shipped files, dbver.ini, dbhash.ini
    std::string sDBPath;                 // working copies and dbrunver.ini
    std::string sAppDBPath;              // sDBPath + "application.s3db"
    std::string sDERoziDBPath;           // sDBPath + "derozi.db3"
    std::string sDERoziFPDPRDRLPFPath;   // sDBPath + "fpdprdrlpf.s3db"
    std::string sCRMDBPath;              // only logged here
    std::string sLogPath;                // holds DBCache.ini
    std::string sQuoteLibPath;           // only logged
    std::string sInstallPath;            // only logged

    static TDeployFolders From(const TFolders& folders);
    // The working-copy paths under sDBPath, the others as given.
    static TDeployFolders Under(const std::string& sourcePath, const std::string& dbPath, const std::string& logPath);
};

// The texts of the version and digest files, and the messages of the deployment.
inline constexpr std::string_view kVersionSection = "DBVER";
inline constexpr std::string_view kHashSection = "HASH";
inline constexpr std::string_view kDbVerFile = "dbver.ini";
inline constexpr std::string_view kDbRunVerFile = "dbrunver.ini";
inline constexpr std::string_view kDbHashFile = "dbhash.ini";
inline constexpr std::string_view kIntegrityMessage =
    "The database integrity for database \"%s\" did not match. Please try reinstalling this application!";
inline constexpr std::string_view kAppDBNotConnected = "Application database could not be connected to! (%s)";
inline constexpr std::string_view kDERoziNotConnected = "DERozi database could not be connected to! (%s)";

// What the deployment leaves for the main window.
struct TDeployResult {
    // Engines of application.s3db and derozi.db3 (registered by file name); either may
    // be unconnected after its message, or absent when start-up stopped before it.
    std::unique_ptr<TDBEngine> DBEngineAPP;
    std::unique_ptr<TDBEngine> DBEngineDERozi;
    std::string sDERoziVersion;  // empty unless the product model connected
    std::uint64_t DecompressionMax = 0;
    // The fresh copy of the application database did not match its digest: its message
    // was shown, the copy removed (the next start copies and checks again) and nothing
    // more deployed. The window must stop start-up here as when the client store cannot
    // be mounted: no mounting, no AfterDatabasesInitialized, the busy overlay stays.
    bool StartUpStopped = false;
};

// The decoder's progress actions.
enum class TLZMAProgressAction { Maximum, Position };

// The attach password for a product-rule file: none when the file's own extension is
// ".db3" (any case), else the setting. A folder name never counts.
std::string AttachPasswordFor(const std::string& rulesFile, const std::string& password);

class TDatabaseDeployment {
public:
    explicit TDatabaseDeployment(TDeployFolders folders);

    // The step the main thread runs for a progress report: the percentage of the
    // unpacking (0 < percent <= 100). Queued without waiting; none: no report.
    using TProgressStep = std::function<void(double percent)>;
    void SetProgressStep(TProgressStep step) { progressStep_ = std::move(step); }

    // The whole deployment. Reports its problems itself (log and message); raises only
    // unexpected exceptions: a shipped file missing or not copied, a delete that fails
    // outside the version check, a damaged packed stream.
    TDeployResult DeployDatabases();

    // True when expected is empty (the file is not read) or equals the file's SHA-1 as
    // 40 lower-case hex digits; raises when a file that is to be checked cannot be read.
    static bool CheckFileSHA1(const std::string& fileName, const std::string& expected);

    // Unpacks a LZMA-alone file whole or not at all. A source that fails its digest:
    // the integrity message with the source's full path, false, no target. A damaged
    // stream (or a header of unknown size): logged, "Error in data stream" raised, no
    // target left.
    bool UnpackLZMAFile(const std::string& source, const std::string& target, const std::string& expectedDigest);

    // The decoder's progress: Maximum keeps the size; Position above 0 with a known
    // maximum queues the progress step when the whole percentage changes.
    void LZMAProgress(TLZMAProgressAction action, std::uint64_t value);
    std::uint64_t DecompressionMax() const { return decompressionMax_; }

    const TDeployFolders& DeployFolders() const { return folders_; }

private:
    void ShowError(const std::string& message);
    void RemovalStep(const std::string& fileName, const std::string& logLine);
    void CopyShippedFile(const std::string& name, const std::string& target);

    TDeployFolders folders_;
    TProgressStep progressStep_;
    std::uint64_t decompressionMax_ = 0;
    int lastPercent_ = -1;
};

// DeployDatabases over Folders(), with the progress step given.
TDeployResult DeployDatabases(TDatabaseDeployment::TProgressStep progressStep = {});

}  // namespace vx
