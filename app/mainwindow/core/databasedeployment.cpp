/*
 * Renews the working copies of the shipped databases at start and connects to them.
 * DeployDatabases compares the shipped and running version files and deletes working copies;
 * whichever copy is then missing is made again from the shipped file or the packed stream, so
 * deletion is what triggers renewal. Versions reported by the connected databases are collected in
 * memory and written to the running version file as the last step. Unpacking progress goes from
 * the decoder through LZMAProgress to the main thread's queue.
 */
#include "app/mainwindow/core/databasedeployment.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "foundation/configreader.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/packedfile.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStreamError = "Error in data stream";

bool FileExists(const std::string& fileName) {
    // The error_code form makes an unreachable path answer false instead of raising; a folder of
    // that name is false too.
    std::error_code ec;
    return fs::is_regular_file(fileName, ec);
}

std::string BareName(const std::string& fileName) { return fs::path(fileName).filename().string(); }

std::string Ini(const std::string& folder, std::string_view name) { return PathJoin(folder, std::string(name)); }

// A missing key reads as an empty version, which differs from any version recorded on the other
// side.
std::string ReadVersion(const TMemIniFile& ini, std::string_view key) {
    return Trim(ini.ReadString(kVersionSection, key, ""));
}

}  // namespace

TDeployFolders TDeployFolders::From(const TFolders& f) {
    TDeployFolders d;
    d.sSourcePath = f.sSourcePath;
    d.sDBPath = f.sDBPath;
    d.sAppDBPath = f.sAppDBPath;
    d.sDERoziDBPath = f.sDERoziDBPath;
    d.sDERoziFPDPRDRLPFPath = f.sDERoziFPDPRDRLPFPath;
    d.sCRMDBPath = f.sCRMDBPath;
    d.sLogPath = f.sLogPath;
    d.sQuoteLibPath = f.sQuoteLibPath;
    d.sInstallPath = f.sInstallPath;
    return d;
}

TDeployFolders TDeployFolders::Under(const std::string& sourcePath, const std::string& dbPath,
                                     const std::string& logPath) {
    TDeployFolders d;
    d.sSourcePath = sourcePath;
    d.sDBPath = dbPath;
    d.sAppDBPath = PathJoin(dbPath, "application.s3db");
    d.sDERoziDBPath = PathJoin(dbPath, "derozi.db3");
    d.sDERoziFPDPRDRLPFPath = PathJoin(dbPath, "fpdprdrlpf.s3db");
    d.sCRMDBPath = PathJoin(dbPath, "crm.s3db");
    d.sLogPath = logPath;
    return d;
}

std::string AttachPasswordFor(const std::string& rulesFile, const std::string& password) {
    std::string ext = fs::path(rulesFile).extension().string();
    // Taken as unsigned char because std::tolower is undefined for negative char values, which
    // letters outside ASCII can have.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".db3" ? std::string() : password;
}

TDatabaseDeployment::TDatabaseDeployment(TDeployFolders folders) : folders_(std::move(folders)) {}

void TDatabaseDeployment::ShowError(const std::string& message) {
    LogMessage(message);
    ShowMessage(message);
}

// A failed deletion is logged and does not stop the start. A database copy that stays behind is
// then found by the FileExists tests in DeployDatabases and used again.
void TDatabaseDeployment::RemovalStep(const std::string& fileName, const std::string& logLine) {
    LogMessage(logLine.empty() ? Format("Deleting %s...", {BareName(fileName)}) : logLine);
    try {
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone is still removed.
        // The raising form of remove is used so that a failure reaches the handler below.
        if (fs::exists(fs::symlink_status(fileName, ec))) fs::remove(fileName);
    } catch (const std::exception& e) {
        LogMessage(Format("Exception deleting %s. (%s)", {fileName, std::string(e.what())}));
    }
}

namespace {

// Deletes a file that is there; raises when it stays.
void DeleteOrRaise(const std::string& fileName) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fileName, ec))) return;
    // remove returns false without an error when the file vanished after the test above; that is
    // accepted, and only a real error raises.
    if (!fs::remove(fileName, ec) && ec) throw Exception("Cannot delete " + fileName + ": " + ec.message());
}

}  // namespace

void TDatabaseDeployment::CopyShippedFile(const std::string& name, const std::string& target) {
    const std::string source = PathJoin(folders_.sSourcePath, name);
    std::error_code ec;
    // Nothing is overwritten here, so callers must first delete the target or find it absent. A
    // folder or dangling link of that name passes FileExists as absent but raises here.
    if (fs::exists(fs::symlink_status(target, ec)))
        throw Exception("Cannot copy " + source + " to " + target + ": the target exists");
    std::string bytes;
    if (!ReadFileBytes(source, bytes)) throw Exception("Cannot copy " + source + ": the file cannot be read");
    // Whole or not at all: a start cut short never leaves half a database to be used.
    WriteFileAtomic(target, bytes, false);
}

bool TDatabaseDeployment::CheckFileSHA1(const std::string& fileName, const std::string& expected) {
    if (expected.empty()) return true;
    return FileSHA1Hex(fileName) == expected;
}

void TDatabaseDeployment::LZMAProgress(TLZMAProgressAction action, std::uint64_t value) {
    // A new maximum starts a new report. The -1 differs from every whole percentage, so even a
    // first value below 1% is queued.
    if (action == TLZMAProgressAction::Maximum) {
        decompressionMax_ = value;
        lastPercent_ = -1;
        return;
    }
    // A maximum of 0 would make the division below meaningless.
    if (value == 0 || decompressionMax_ == 0 || !progressStep_) return;
    const double percent = std::min(100.0, static_cast<double>(value) / static_cast<double>(decompressionMax_) * 100.0);
    // The bar shows whole percents: one step per change keeps the main thread's queue short.
    const int whole = static_cast<int>(percent);
    // With a maximum of 1000, position 15 queues 1.5; position 19 is still whole percent 1 and
    // queues nothing.
    if (whole == lastPercent_) return;
    lastPercent_ = whole;
    // The step and the percentage are copied into the queued call, which may run after this object
    // is gone: the free DeployDatabases destroys its deployment on return.
    MainThreadDispatcher().Queue([step = progressStep_, percent] { step(percent); });
}

bool TDatabaseDeployment::UnpackLZMAFile(const std::string& source, const std::string& target,
                                         const std::string& expectedDigest) {
    if (!CheckFileSHA1(source, expectedDigest)) {
        ShowError(Format(kIntegrityMessage, {source}));
        return false;
    }
    // Stands for "no maximum reported yet", so the first callback passes the maximum on before its
    // position, as LZMAProgress needs.
    std::uint64_t knownMax = UINT64_MAX;
    try {
        UnpackLZMAAloneFile(source, target, [&](std::uint64_t position, std::uint64_t maximum) {
            if (maximum != knownMax) {
                knownMax = maximum;
                LZMAProgress(TLZMAProgressAction::Maximum, maximum);
            }
            LZMAProgress(TLZMAProgressAction::Position, position);
        });
    } catch (const Exception& e) {
        if (e.Message() == kStreamError) LogMessage("Error decompressing data stream!");
        std::error_code ec;
        // A partial target must not stay, since the next start would find it and skip unpacking. A
        // failure to remove it is ignored here so that the original exception is the one passed
        // on.
        fs::remove(target, ec);
        throw;
    }
    return true;
}

TDeployResult TDatabaseDeployment::DeployDatabases() {
    TDeployResult result;
    const TDeployFolders& f = folders_;
    LogMessage("Paths:");
    LogMessage("sQuoteLibPath : " + f.sQuoteLibPath);
    LogMessage("sDBPath : " + f.sDBPath);
    LogMessage("sAppDBPath : " + f.sAppDBPath);
    LogMessage("sDERoziDBPath : " + f.sDERoziDBPath);
    LogMessage("sCRMDBPath : " + f.sCRMDBPath);
    LogMessage("sDERoziFPDPRDRLPFPath : " + f.sDERoziFPDPRDRLPFPath);
    LogMessage("sSourcePath : " + f.sSourcePath);
    LogMessage("sLogPath : " + f.sLogPath);
    LogMessage("sInstallPath : " + f.sInstallPath);

    const std::string runVerFile = Ini(f.sDBPath, kDbRunVerFile);
    // With either version file absent nothing is deleted, and the steps below create only the
    // copies that are missing.
    if (FileExists(Ini(f.sSourcePath, kDbVerFile))) {
        const TMemIniFile distro(Ini(f.sSourcePath, kDbVerFile));
        const std::string distroDERozi = ReadVersion(distro, "derozi.db3");
        const std::string distroApp = ReadVersion(distro, "application.s3db");
        LogMessage("DEROZI distro version: " + distroDERozi);
        LogMessage("APPDB distro version: " + distroApp);
        if (FileExists(runVerFile)) {
            const TMemIniFile running(runVerFile);
            const std::string runApp = ReadVersion(running, "application.s3db");
            const std::string runDERozi = ReadVersion(running, "derozi.db3");
            LogMessage("DEROZI running version: " + runDERozi);
            LogMessage("APPDB running version: " + runApp);
            // The texts are compared for equality, not order, so a shipped version older than the
            // running one also brings a new deployment.
            if (distroDERozi != runDERozi) {
                LogMessage("DERozi distro and running versions differ. Will delete DERozi DB for new deployment");
                RemovalStep(f.sDERoziDBPath, "");
                RemovalStep(f.sDERoziFPDPRDRLPFPath, "");
                RemovalStep(PathJoin(f.sLogPath, "DBCache.ini"), "Deleting DBCache.INI...");
                // Answers kept in memory belong to the old product model too.
                TDBCache::ClearDBCache();
            }
            // Done whether or not the versions differ: with both version files present, the
            // application database is copied afresh at each start unless its deletion failed.
            RemovalStep(f.sAppDBPath, "");
        }
    }

    // Starts from the recorded entries, so a database that does not connect below keeps its
    // earlier version in the file.
    TMemIniFile runVer(runVerFile);
    const TMemIniFile hash(Ini(f.sSourcePath, kDbHashFile));

    if (!FileExists(f.sAppDBPath)) {
        CopyShippedFile("application.s3db", f.sAppDBPath);
        if (!CheckFileSHA1(f.sAppDBPath, hash.ReadString(kHashSection, "application.s3db", ""))) {
            ShowError(Format(kIntegrityMessage, {std::string("application.s3db")}));
            // Never started on a copy that failed its check: the next start copies afresh.
            std::error_code ec;
            fs::remove(f.sAppDBPath, ec);
            // Leaves before either engine is created and before the running version file is
            // written, so both engine pointers are null and the old record stands.
            result.StartUpStopped = true;
            return result;
        }
    }

    result.DBEngineAPP = std::make_unique<TDBEngine>(f.sAppDBPath, "", true, false, false);
    // A failed connection here does not end the deployment; the product model is still unpacked
    // and connected.
    if (result.DBEngineAPP->ConnectToDB()) {
        const std::string version = result.DBEngineAPP->GetDBVersion();
        runVer.WriteString(kVersionSection, "application.s3db", version);
        LogMessage("APP DB Ver: " + version);
    } else {
        ShowError(Format(kAppDBNotConnected, {f.sAppDBPath}));
    }

    // The result is not needed: after a failed digest there is no target, so the FileExists test
    // below leads to the not-connected message as well. A damaged stream raises and leaves this
    // method altogether.
    if (!FileExists(f.sDERoziDBPath))
        UnpackLZMAFile(PathJoin(f.sSourcePath, "derozi.lz1"), f.sDERoziDBPath,
                       hash.ReadString(kHashSection, "derozi.lz1", ""));
    // Stays 0 when the working copy was already there, because only unpacking sets it.
    result.DecompressionMax = decompressionMax_;

    result.DBEngineDERozi =
        std::make_unique<TDBEngine>(f.sDERoziDBPath, "", true, false, TConfigReader::IsDBTracingEnabled());
    // The file is tested first, so no connection is attempted to a missing database; the engine
    // object is still handed back, unconnected.
    if (FileExists(f.sDERoziDBPath) && result.DBEngineDERozi->ConnectToDB()) {
        result.sDERoziVersion = result.DBEngineDERozi->GetDBVersion();
        runVer.WriteString(kVersionSection, "derozi.db3", result.sDERoziVersion);
        LogMessage("DERozi DB Ver: " + result.sDERoziVersion);

        // The rules file is renewed at each start that gets this far, whatever the versions say.
        // It must go first because CopyShippedFile refuses an existing target, and unlike in
        // RemovalStep a failure raises.
        DeleteOrRaise(f.sDERoziFPDPRDRLPFPath);
        CopyShippedFile("fpdprdrlpf.s3db", f.sDERoziFPDPRDRLPFPath);
        if (CheckFileSHA1(f.sDERoziFPDPRDRLPFPath, hash.ReadString(kHashSection, "fpdprdrlpf.s3db", ""))) {
            result.DBEngineDERozi->AttachDatabase(f.sDERoziFPDPRDRLPFPath,
                                                  AttachPasswordFor(f.sDERoziFPDPRDRLPFPath,
                                                                    ProductRuleAttachPassword()));
        } else {
            // On a mismatch the product model stays connected without its rules attached, and the
            // deployment goes on.
            ShowError(Format(kIntegrityMessage, {std::string("fpdprdrlpf.s3db")}));
        }
    } else {
        ShowError(Format(kDERoziNotConnected, {f.sDERoziDBPath}));
    }

    // Written last, so an exception on the way leaves the old versions on record. If unpacking a
    // new product model raises, the next start still sees the versions differ and clears the old
    // files and cache again.
    WriteFileAtomic(runVerFile, runVer.GetText(), false);
    return result;
}

TDeployResult DeployDatabases(TDatabaseDeployment::TProgressStep progressStep) {
    TDatabaseDeployment deployment(TDeployFolders::From(Folders()));
    deployment.SetProgressStep(std::move(progressStep));
    return deployment.DeployDatabases();
}

}  // namespace vx
