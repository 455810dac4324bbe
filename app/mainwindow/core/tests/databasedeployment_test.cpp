// Database deployment at start over temporary install, database and log folders, the
// install folder a copy of the build's shipped files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mainwindow/core/databasedeployment.h"
#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/testing/recordeddialogs.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/packedfile.h"
#include "platform/sqlite.h"
#include "productmodel/access/pmframe.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::MessageOf;
using testing::ReadAllBytes;

// Runs the database deployment against private install, database and log folders and judges a
// start by what it leaves behind: files, ini values, log lines, dialogs and open engines.
// DeployTest prepares the folders, its Deploy() performs one start and keeps the engines in
// result_, and the helpers read the outcome back. Engines must be released before a test replaces
// the files they hold open, so result_ is often reset first. Progress reports are only queued
// during a start and reach progress_ once RunQueuedSteps() is called. The plain TEST cases
// exercise digest check, password choice and progress arithmetic without a start.
constexpr const char* kShippedVersion = "2021.09.1-sample";

// An unset variable becomes an empty string, because building a std::string from a null pointer is
// undefined; SetUp then fails with a readable message.
std::string ShippedDir() {
    const char* dir = std::getenv("VX_SHIPPED_DIR");
    return dir ? dir : "";
}

// The lambda takes unsigned char because toupper is undefined for negative values, which a plain
// char may hold.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string ScalarText(TDBEngine& engine, const std::string& sql) {
    TQuery q(engine.DBConnector());
    q.Open(sql);
    return q.IsEmpty() ? std::string("<none>") : q.Fields(0).AsString();
}

// A small plain database whose DBINFO carries a version: a working copy that tells
// whether it was kept or replaced.
void MakeVersionedDatabase(const std::string& file, const std::string& version) {
    // The version is pasted into the insert statement, so it must not contain an apostrophe. The
    // connection is local and gone on return, which leaves the file free to be packed, encrypted
    // or deployed.
    TSQLiteConnection c;
    TConnectionOptions o;
    o.Mode = TOpenMode::CreateUTF8;
    c.Open(file, o);
    c.ExecSQL("create table DBINFO (DATA_VERSION varchar(32))");
    c.ExecSQL("insert into DBINFO values ('" + version + "')");
}

// Loads the whole file, changes one key and writes the text back, so a test can alter one version
// or digest and keep the other entries.
void SetIni(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    TMemIniFile ini(file);
    ini.WriteString(section, key, value);
    WriteFileAtomic(file, ini.GetText(), false);
}

// The default "<missing>" lets a test tell a key that was never written from one with an empty
// value.
std::string ReadIni(const std::string& file, const std::string& section, const std::string& key) {
    return TMemIniFile(file).ReadString(section, key, "<missing>");
}

// Fixture for one test's folders and starts. Members are destroyed in reverse order, so result_
// with its engines goes before dir_, the folder their files lie in.
class DeployTest : public ::testing::Test {
protected:
    testing::TTempDir dir_;
    testing::TScopedState<TFolders> folders_{Folders()};
    testing::TRecordedDialogs dialogs_;
    std::string install_, db_, log_;
    TDeployResult result_;
    std::vector<double> progress_;

    void SetUp() override {
        // A fatal failure here ends the set-up and keeps the test body from running against an
        // empty install folder.
        ASSERT_FALSE(ShippedDir().empty()) << "VX_SHIPPED_DIR is not set";
        install_ = dir_.File("install");
        log_ = dir_.File("log");
        fs::create_directories(install_);
        fs::create_directories(log_);
        // Tests edit, rename and damage these files, so they work on copies and the build's own
        // files stay as they are.
        for (const char* name : {"application.s3db", "derozi.lz1", "fpdprdrlpf.s3db", "dbver.ini", "dbhash.ini"})
            fs::copy_file(fs::path(ShippedDir()) / name, fs::path(install_) / name);
        UseDBFolder(dir_.File("db"));
        Folders().sLogPath = log_;
        InitializeLogger();
        // LogHas searches the raw bytes of the log file for plain text, which would not be found
        // in an encrypted log.
        SetLogEncryption(false);
        SetLoggingEnabled(true);
        SetDialogService(&dialogs_);
        InitializeDBEngineModule(TDBEngineSettings{});
    }
    void TearDown() override {
        // Engines are released before the folders go. Queued progress steps hold a pointer to this
        // fixture, so they are run now; left in the queue, they would write into a destroyed
        // object during a later test. The dialog service is then detached because dialogs_ ends
        // with the fixture.
        result_ = TDeployResult{};
        RunQueuedSteps();
        SetDialogService(nullptr);
        SetLoggingEnabled(false);
        SetLogEncryption(true);
    }

    // Only db_ changes; Db() and DeployFolders() read it when called, so the next start uses the
    // new folder. A folder that already exists is accepted.
    void UseDBFolder(const std::string& folder) {
        db_ = folder;
        fs::create_directories(db_);
    }
    std::string Install(const std::string& name) const { return (fs::path(install_) / name).string(); }
    std::string Db(const std::string& name) const { return (fs::path(db_) / name).string(); }
    std::string RunVer() const { return Db("dbrunver.ini"); }

    TDeployFolders DeployFolders() const {
        TDeployFolders f = TDeployFolders::Under(install_, db_, log_);
        f.sQuoteLibPath = dir_.File("data/QuoteLibrary");
        f.sInstallPath = dir_.File("data");
        return f;
    }
    TDatabaseDeployment Deployment() const { return TDatabaseDeployment(DeployFolders()); }

    // One start: the engines of the previous one are released first, as at a real start.
    TDeployResult& Deploy() {
        result_ = TDeployResult{};
        TDatabaseDeployment d = Deployment();
        // The step writes to the fixture's progress_, which outlives the local d, so steps run
        // after Deploy() has returned still have a valid target. The values of several starts add
        // up, as nothing clears the list.
        d.SetProgressStep([this](double percent) { progress_.push_back(percent); });
        result_ = d.DeployDatabases();
        return result_;
    }
    std::string Log() const { return ReadAllBytes(CurrentLogFileName()); }
    // Sees the whole current log, including lines of earlier starts. A check that a line is absent
    // therefore needs ClearTodaysLog() first if an earlier start may have written it.
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // Sorted because a directory iterator promises no order. Comparing the complete list also
    // catches leftovers such as temporary or half-written files.
    std::vector<std::string> DbFolderFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(db_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DeployTest, FirstStartCopiesUnpacksAttachesAndWritesTheRunningVersions) {
    const TDeployResult& r = Deploy();
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
    EXPECT_FALSE(r.StartUpStopped);
    // The packed derozi.lz1 appears only in its unpacked form, derozi.db3; the packed file itself
    // is not left in the database folder.
    EXPECT_EQ(DbFolderFiles(), (std::vector<std::string>{"application.s3db", "dbrunver.ini", "derozi.db3",
                                                          "fpdprdrlpf.s3db"}));
    // The comparison runs after the engines have opened the files, so it also shows that
    // connecting and attaching changed no byte of the copies.
    EXPECT_EQ(ReadAllBytes(Db("application.s3db")), ReadAllBytes(Install("application.s3db")));
    EXPECT_EQ(ReadAllBytes(Db("fpdprdrlpf.s3db")), ReadAllBytes(Install("fpdprdrlpf.s3db")));

    ASSERT_TRUE(r.DBEngineAPP && r.DBEngineAPP->IsConnected());
    ASSERT_TRUE(r.DBEngineDERozi && r.DBEngineDERozi->IsConnected());
    // On a writable connection this statement would succeed; the exception shows that the deployed
    // databases are open for reading only.
    EXPECT_THROW(r.DBEngineAPP->DBConnector()->ExecSQL("create table x (a)"), ESQLiteError);
    EXPECT_THROW(r.DBEngineDERozi->DBConnector()->ExecSQL("create table x (a)"), ESQLiteError);
    // Addresses are compared, not contents: looking up a file name must give the very engine the
    // deployment returned, not a second one for the same file.
    EXPECT_EQ(&GetEngineForDB("application.s3db"), r.DBEngineAPP.get());
    EXPECT_EQ(&GetEngineForDB("derozi.db3"), r.DBEngineDERozi.get());
    EXPECT_EQ(r.sDERoziVersion, kShippedVersion);
    // The encrypted product-rule file is attached with the password: its rows are read.
    EXPECT_EQ(ScalarText(*r.DBEngineDERozi, "select count(*) from fpdprdrlpf"), "12");

    EXPECT_EQ(ReadIni(RunVer(), "DBVER", "derozi.db3"), ReadIni(Install("dbver.ini"), "DBVER", "derozi.db3"));
    EXPECT_EQ(ReadIni(RunVer(), "DBVER", "application.s3db"),
              ReadIni(Install("dbver.ini"), "DBVER", "application.s3db"));

    // The maximum reported by the unpacker is the size of the unpacked file, the base of the
    // percentages checked below.
    EXPECT_EQ(r.DecompressionMax, fs::file_size(Db("derozi.db3")));
    EXPECT_TRUE(progress_.empty()) << "progress is queued, never run in the deploying thread";
    RunQueuedSteps();
    ASSERT_FALSE(progress_.empty());
    // Positions must not run backwards, and the last one must equal the maximum, which gives
    // exactly 100.
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
    EXPECT_GT(progress_.front(), 0);
    EXPECT_DOUBLE_EQ(progress_.back(), 100);

    for (const char* line : {" - Paths:", " - sQuoteLibPath : ", " - sDBPath : " , " - sCRMDBPath : ",
                             " - sInstallPath : ", " - DEROZI distro version: 2021.09.1-sample",
                             " - DERozi DB Ver: 2021.09.1-sample", " - APP DB Ver: "})
        EXPECT_TRUE(LogHas(line)) << line;
    EXPECT_TRUE(LogHas(" - sAppDBPath : " + Db("application.s3db")));
    EXPECT_FALSE(LogHas("running version")) << "no dbrunver.ini on a first start";
    EXPECT_FALSE(LogHas("Deleting")) << "nothing is removed on a first start";
}

// A second start with dbrunver.ini: the application database is always recopied, the
// product model only when the versions differ after trimming, with case.
TEST_F(DeployTest, SecondStartRemovesByTheVersionsCompared) {
    struct Case {
        const char* name;
        const char* distro;
        const char* running;
        bool productModelReplaced;
    };
    const Case cases[] = {
        {"same version", "2021.09.1-sample", "2021.09.1-sample", false},
        {"blanks around", "  2021.09.1-sample  ", "2021.09.1-sample", false},
        {"letter case", "2021.09.1-SAMPLE", "2021.09.1-sample", true},
        {"other version", "2022.01.1", "2021.09.1-sample", true},
        {"running version missing", "2021.09.1-sample", "", true},
    };
    // A round makes a clean first start, swaps in marked working copies, sets the two versions and
    // starts again; what survives shows what the second start removed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(db_);
        // Passes db_ to the method that assigns db_. Assigning a string to itself is harmless, and
        // the call creates the folder removed just above.
        UseDBFolder(db_);
        Deploy();
        result_ = TDeployResult{};
        // Working copies that tell whether they were kept.
        fs::remove(Db("derozi.db3"));
        MakeVersionedDatabase(Db("derozi.db3"), "kept-product-model");
        fs::remove(Db("application.s3db"));
        MakeVersionedDatabase(Db("application.s3db"), "old-application");
        // Rewrites the product-rule copy through the ini helper, so its bytes no longer match the
        // shipped file and the later comparison can succeed only after a fresh copy.
        SetIni(Db("fpdprdrlpf.s3db"), "X", "stale", "1");
        // This file stands for the cached answers on disk; its existence after the start tells
        // whether the version change discarded it.
        SetIni(dir_.File("log/DBCache.ini"), "Lookup", "k", "v");
        SetIni(Install("dbver.ini"), "DBVER", "derozi.db3", c.distro);
        // In the last case the key is present with empty text. That counts as a difference from
        // "2021.09.1-sample", so the product model is replaced.
        SetIni(RunVer(), "DBVER", "derozi.db3", c.running);
        dialogs_.Messages.clear();

        TDeployResult& r = Deploy();
        EXPECT_TRUE(dialogs_.Messages.empty());
        EXPECT_EQ(ReadAllBytes(Db("application.s3db")), ReadAllBytes(Install("application.s3db")));
        EXPECT_NE(ScalarText(*r.DBEngineAPP, "select DATA_VERSION from DBINFO"), "old-application");
        // The reported version comes from the database's own DBINFO, not from dbver.ini. With
        // "2022.01.1" in dbver.ini the old copy is removed, yet the result is "2021.09.1-sample",
        // because that is what the packed file contains.
        EXPECT_EQ(r.sDERoziVersion, c.productModelReplaced ? kShippedVersion : "kept-product-model");
        EXPECT_EQ(fs::exists(dir_.File("log/DBCache.ini")), !c.productModelReplaced);
        // The product-rule file is copied afresh at every start.
        EXPECT_EQ(ReadAllBytes(Db("fpdprdrlpf.s3db")), ReadAllBytes(Install("fpdprdrlpf.s3db")));
        // The running version is rewritten from the database that was opened. In the "blanks
        // around" case it becomes "kept-product-model", not the text of dbver.ini.
        EXPECT_EQ(ReadIni(RunVer(), "DBVER", "derozi.db3"), r.sDERoziVersion);
        EXPECT_EQ(LogHas("DERozi distro and running versions differ. Will delete DERozi DB for new deployment"),
                  c.productModelReplaced);
        EXPECT_EQ(LogHas(" - Deleting DBCache.INI..."), c.productModelReplaced);
        EXPECT_TRUE(LogHas(" - Deleting application.s3db..."));
        // Lines of this round would otherwise satisfy or break the log checks of the next one.
        ClearTodaysLog();
        SetIni(Install("dbver.ini"), "DBVER", "derozi.db3", kShippedVersion);
    }
}

TEST_F(DeployTest, AVersionChangeForgetsTheCachedAnswersInMemoryToo) {
    Deploy();
    TDBCache::Initialize(false, true);
    TDBCache::SetDBCacheValue("GetRate", "1|2", "0,5");
    std::string value;
    // Proves the answer was cached before the version change, so that its absence afterwards is
    // the work of the second start.
    ASSERT_TRUE(TDBCache::GetDBCacheValue("GetRate", "1|2", value));
    // The first start recorded "2021.09.1-sample" in dbrunver.ini, so this value makes the
    // versions differ.
    SetIni(Install("dbver.ini"), "DBVER", "derozi.db3", "2022.01.1");
    Deploy();
    EXPECT_FALSE(TDBCache::GetDBCacheValue("GetRate", "1|2", value));
    TDBCache::Finalize();
}

TEST_F(DeployTest, WithoutTheShippedVersionFileNothingIsRemoved) {
    Deploy();
    result_ = TDeployResult{};
    fs::remove(Install("dbver.ini"));
    // A running version that would force a removal if there were a shipped version to compare it
    // with.
    SetIni(RunVer(), "DBVER", "derozi.db3", "something else");
    fs::remove(Db("application.s3db"));
    MakeVersionedDatabase(Db("application.s3db"), "old-application");
    fs::remove(Db("derozi.db3"));
    MakeVersionedDatabase(Db("derozi.db3"), "kept-product-model");
    ClearTodaysLog();

    TDeployResult& r = Deploy();
    // Even the application database, recopied at other second starts, is kept: without dbver.ini
    // the removal step does not take place, and a copy is made only where the working file is
    // missing.
    EXPECT_EQ(ScalarText(*r.DBEngineAPP, "select DATA_VERSION from DBINFO"), "old-application");
    EXPECT_EQ(r.sDERoziVersion, "kept-product-model");
    EXPECT_FALSE(LogHas("Deleting"));
    EXPECT_FALSE(LogHas("distro version"));

    // And missing working copies are still made.
    result_ = TDeployResult{};
    fs::remove(Db("application.s3db"));
    fs::remove(Db("derozi.db3"));
    EXPECT_EQ(Deploy().sDERoziVersion, kShippedVersion);
    EXPECT_EQ(ReadAllBytes(Db("application.s3db")), ReadAllBytes(Install("application.s3db")));
}

TEST_F(DeployTest, ARemovalThatFailsIsLoggedAndDeploymentGoesOn) {
    Deploy();
    result_ = TDeployResult{};
    // A folder where the cache file would be cannot be removed as a file.
    fs::create_directories(dir_.File("log/DBCache.ini/inside"));
    SetIni(Install("dbver.ini"), "DBVER", "derozi.db3", "2022.01.1");
    TDeployResult& r = Deploy();
    // Only the text up to the opening bracket is compared, since the system's own error message
    // follows it.
    EXPECT_TRUE(LogHas(" - Exception deleting " + dir_.File("log/DBCache.ini") + ". ("));
    EXPECT_EQ(r.sDERoziVersion, kShippedVersion);
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(DeployTest, AShippedFileThatIsMissingEndsTheDeployment) {
    for (const char* name : {"application.s3db", "fpdprdrlpf.s3db"}) {
        SCOPED_TRACE(name);
        fs::remove_all(db_);
        UseDBFolder(db_);
        // Moved aside rather than deleted, so the end of the round can put it back and the next
        // round lacks only its own file.
        fs::rename(Install(name), dir_.File(name));
        result_ = TDeployResult{};
        TDatabaseDeployment d = Deployment();
        const std::string message = MessageOf([&] { d.DeployDatabases(); });
        // The exception must name the shipped file; the rest of the wording is left open.
        EXPECT_NE(message.find(Install(name)), std::string::npos) << message;
        // The running versions are written late, so a deployment that ends with an exception does
        // not record any.
        EXPECT_FALSE(fs::exists(RunVer()));
        fs::rename(dir_.File(name), Install(name));
    }
}

TEST_F(DeployTest, AnApplicationDatabaseThatDoesNotConnectIsReportedAndDeploymentGoesOn) {
    // A file that is no database at all, shipped without a digest to check.
    WriteFileAtomic(Install("application.s3db"), std::string(8192, 'x'), false);
    // With its digest in place the file would fail the integrity check and stop the start;
    // emptying the digest lets it reach the connection attempt, the step under test.
    SetIni(Install("dbhash.ini"), "HASH", "application.s3db", "");
    const TDeployResult& r = Deploy();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0], "Application database could not be connected to! (" + Db("application.s3db") + ")");
    EXPECT_FALSE(r.StartUpStopped);
    // The version of a database that did not connect is not recorded, while the product model is
    // still deployed and reported.
    EXPECT_EQ(ReadIni(RunVer(), "DBVER", "application.s3db"), "<missing>");
    EXPECT_EQ(r.sDERoziVersion, kShippedVersion);
}

TEST(DigestCheck, EmptySkipsLowerCaseMatchesUpperCaseFails) {
    testing::TTempDir dir;
    const std::string file = dir.File("f.bin");
    WriteFileAtomic(file, "abc", false);
    const std::string sha = "a9993e364706816aba3e25717850c26c9cd0d89d";  // FIPS 180 example "abc"
    struct Case {
        const char* name;
        std::string file, expected;
        bool ok;
    };
    // The comparison is exact text: upper-case letters or one trailing blank fail. The last case
    // names a file that does not exist and still passes, because an empty expectation returns
    // before the file is opened.
    const Case cases[] = {
        {"lower case", file, sha, true},
        {"upper case", file, Upper(sha), false},
        {"other digest", file, "da39a3ee5e6b4b0d3255bfef95601890afd80709", false},
        {"blank after", file, sha + " ", false},
        {"empty: not read", dir.File("missing.bin"), "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TDatabaseDeployment::CheckFileSHA1(c.file, c.expected), c.ok) << c.name;
    // With a digest to compare, the same missing file must be opened, and this ends in an
    // exception rather than in false.
    EXPECT_EQ(MessageOf([&] { TDatabaseDeployment::CheckFileSHA1(dir.File("missing.bin"), sha); }),
              "Cannot open file " + dir.File("missing.bin"));
}

TEST_F(DeployTest, AnApplicationCopyThatFailsItsDigestStopsStartUp) {
    const std::string good = ReadIni(Install("dbhash.ini"), "HASH", "application.s3db");
    // The first value is the right digest in the wrong letter case, so the exact comparison is
    // also held through a complete start.
    for (const std::string& bad : {Upper(good), std::string(40, '0')}) {
        SCOPED_TRACE(bad);
        dialogs_.Messages.clear();
        SetIni(Install("dbhash.ini"), "HASH", "application.s3db", bad);
        TDeployResult& r = Deploy();
        ASSERT_EQ(dialogs_.Messages.size(), 1u);
        EXPECT_EQ(dialogs_.Messages[0],
                  "The database integrity for database \"application.s3db\" did not match. Please try "
                  "reinstalling this application!");
        EXPECT_TRUE(r.StartUpStopped);
        // The start ends before the product model, so neither engine exists and the caller gets
        // only StartUpStopped.
        EXPECT_FALSE(r.DBEngineAPP);
        EXPECT_FALSE(r.DBEngineDERozi);
        // Nothing stays that a later start would take unchecked.
        EXPECT_TRUE(DbFolderFiles().empty());
    }
    dialogs_.Messages.clear();
    SetIni(Install("dbhash.ini"), "HASH", "application.s3db", good);
    // The same database folder is used again: once the digest is right, a stopped start leaves
    // nothing that hinders the next one.
    EXPECT_FALSE(Deploy().StartUpStopped);
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(DeployTest, AnEmptyDigestSkipsTheCheckOfThatFile) {
    // Shipped files unlike the ones the digests were made of.
    fs::remove(Install("application.s3db"));
    MakeVersionedDatabase(Install("application.s3db"), "other-application");
    MakeVersionedDatabase(dir_.File("model.db3"), "other-model");
    fs::remove(Install("derozi.lz1"));
    // Packs a small database into the format the deployment unpacks, so the reported version can
    // come only from this file.
    PackLZMAAloneFile(dir_.File("model.db3"), Install("derozi.lz1"));
    fs::remove(Install("fpdprdrlpf.s3db"));
    MakeVersionedDatabase(Install("fpdprdrlpf.s3db"), "other-rules");
    // Encrypted with the password the deployment attaches with; under another one the file could
    // not be read after attaching.
    TDBEngine::EncryptDatabase(Install("fpdprdrlpf.s3db"), ProductRuleAttachPassword());
    for (const char* key : {"application.s3db", "derozi.lz1", "fpdprdrlpf.s3db"})
        SetIni(Install("dbhash.ini"), "HASH", key, "");

    const TDeployResult& r = Deploy();
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(ScalarText(*r.DBEngineAPP, "select DATA_VERSION from DBINFO"), "other-application");
    EXPECT_EQ(r.sDERoziVersion, "other-model");
    // The schema name is needed because the product model has a DBINFO table of its own, which an
    // unqualified name would find first.
    EXPECT_EQ(ScalarText(*r.DBEngineDERozi, "select DATA_VERSION from encrypted.DBINFO"), "other-rules");
}

TEST_F(DeployTest, APackedFileThatFailsItsDigestIsNotUnpacked) {
    SetIni(Install("dbhash.ini"), "HASH", "derozi.lz1",
           Upper(ReadIni(Install("dbhash.ini"), "HASH", "derozi.lz1")));
    const TDeployResult& r = Deploy();
    // Two messages from one cause: the packed file is refused, and then there is no derozi.db3 to
    // connect to. Unlike a bad application copy, this does not stop the start.
    ASSERT_EQ(dialogs_.Messages.size(), 2u);
    EXPECT_EQ(dialogs_.Messages[0], "The database integrity for database \"" + Install("derozi.lz1") +
                                        "\" did not match. Please try reinstalling this application!");
    EXPECT_EQ(dialogs_.Messages[1], "DERozi database could not be connected to! (" + Db("derozi.db3") + ")");
    EXPECT_FALSE(r.StartUpStopped);
    EXPECT_TRUE(r.sDERoziVersion.empty());
    EXPECT_EQ(DbFolderFiles(), (std::vector<std::string>{"application.s3db", "dbrunver.ini"}));
    // Only the application database connected, so dbrunver.ini is written with its version alone.
    EXPECT_EQ(ReadIni(RunVer(), "DBVER", "derozi.db3"), "<missing>");
    EXPECT_NE(ReadIni(RunVer(), "DBVER", "application.s3db"), "<missing>");
    EXPECT_TRUE(LogHas(" - DERozi database could not be connected to! ("));
}

// A packed file whose stream is damaged, cut short or of unknown size: the start-up
// thread ends with "Error in data stream" and no product-model database is left.
TEST_F(DeployTest, ADamagedPackedStreamLeavesNoTarget) {
    const std::string packed = ReadAllBytes(Install("derozi.lz1"));
    std::string flipped = packed;
    // Flips 64 bytes from the middle of the file, well behind the 13-byte header, so the header
    // stays valid and the damage shows up only while unpacking.
    for (std::size_t i = packed.size() / 2; i < packed.size() / 2 + 64; ++i) flipped[i] = static_cast<char>(~flipped[i]);
    std::string unknownSize = packed;
    // Bytes 5 to 12 of an LZMA-alone header hold the unpacked size as a 64-bit number; all bits
    // set means that the size is unknown.
    for (int i = 5; i < 13; ++i) unknownSize[i] = static_cast<char>(0xFF);
    const std::pair<const char*, std::string> cases[] = {
        {"bytes flipped", flipped},
        {"cut short", packed.substr(0, packed.size() / 3)},
        {"unknown size", unknownSize},
        {"header only", packed.substr(0, 13)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ClearTodaysLog();
        fs::remove_all(db_);
        UseDBFolder(db_);
        WriteFileAtomic(Install("derozi.lz1"), bytes, false);
        // The digest is made anew from the damaged bytes. Otherwise the integrity check would
        // refuse the file and the unpacker would never see it.
        SetIni(Install("dbhash.ini"), "HASH", "derozi.lz1", FileSHA1Hex(Install("derozi.lz1")));
        result_ = TDeployResult{};
        TDatabaseDeployment d = Deployment();
        EXPECT_EQ(MessageOf([&] { d.DeployDatabases(); }), "Error in data stream");
        // The application database was copied before the unpacking failed, and the exception came
        // before dbrunver.ini was written.
        EXPECT_EQ(DbFolderFiles(), (std::vector<std::string>{"application.s3db"}));
        EXPECT_TRUE(LogHas(" - Error decompressing data stream!"));
    }
}

// A first start on a disk without room for the product database: told as a full disk
// naming the file, whether the room is missing before the unpacking (a small file system)
// or runs out during it (the file-size limit), and nothing half written is left.
TEST_F(DeployTest, AFullDiskIsToldAsOneAndLeavesNoProductDatabase) {
    {
        // 2u << 20 is 2,097,152 bytes, which holds the application copy but not the product model.
        // Where such a file system cannot be mounted, this half is skipped and the file-size limit
        // below still covers the case.
        testing::TSmallFileSystem small(dir_.File("small"), 2u << 20);
        if (small.Mounted()) {
            UseDBFolder(dir_.File("small/db"));
            result_ = TDeployResult{};
            // Declared in the inner block, so it is destroyed before the small file system is.
            TDatabaseDeployment d = Deployment();
            EXPECT_EQ(MessageOf([&] { d.DeployDatabases(); }), DiskFullText(Db("derozi.db3")));
            EXPECT_EQ(DbFolderFiles(), (std::vector<std::string>{"application.s3db"}));
            result_ = TDeployResult{};
        }
    }
    UseDBFolder(dir_.File("limited"));
    ClearTodaysLog();
    std::string message;
    {
        // 1u << 20 is 1,048,576 bytes. The limit covers the deployment only; the block ends before
        // the checks, which read files and the log without it.
        testing::TFileSizeLimit limit(1u << 20);
        ASSERT_TRUE(limit.Set());
        result_ = TDeployResult{};
        TDatabaseDeployment d = Deployment();
        message = MessageOf([&] { d.DeployDatabases(); });
    }
    EXPECT_EQ(message, DiskFullText(Db("derozi.db3")));
    EXPECT_EQ(DbFolderFiles(), (std::vector<std::string>{"application.s3db"}));
    // A failed write and a damaged stream both interrupt the unpacking; the absent line shows that
    // the full disk is not reported as damage.
    EXPECT_FALSE(LogHas("Error decompressing data stream!"));
}

TEST_F(DeployTest, AProductRuleFileThatFailsItsDigestIsNotAttached) {
    SetIni(Install("dbhash.ini"), "HASH", "fpdprdrlpf.s3db", std::string(40, 'a'));
    const TDeployResult& r = Deploy();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0],
              "The database integrity for database \"fpdprdrlpf.s3db\" did not match. Please try reinstalling "
              "this application!");
    EXPECT_FALSE(r.StartUpStopped);
    EXPECT_EQ(r.sDERoziVersion, kShippedVersion);
    // The product model is connected, but without the attached file the table does not exist, so
    // the query itself fails.
    EXPECT_THROW(ScalarText(*r.DBEngineDERozi, "select count(*) from fpdprdrlpf"), ESQLiteError);
}

TEST(AttachPassword, OnlyTheFilesOwnExtensionDb3GoesWithoutPassword) {
    // What counts is the extension of the last path component, in either letter case. A ".db3" in
    // a folder name, in the middle of the file name or as part of a longer extension keeps the
    // password.
    const std::pair<const char*, const char*> cases[] = {
        {"/data/DB/fpdprdrlpf.s3db", "pw"},     {"/data/x.db3/fpdprdrlpf.s3db", "pw"},
        {"/data/DB/rules.db3", ""},             {"/data/DB/RULES.DB3", ""},
        {"/data/DB/rules.db3.s3db", "pw"},      {"/data/DB/rules.db3x", "pw"},
        {"/data/DB/.db3/rules", "pw"},          {"rules.Db3", ""},
    };
    for (const auto& [file, expected] : cases) EXPECT_EQ(AttachPasswordFor(file, "pw"), expected) << file;
}

// A folder named like a database, with an apostrophe: the encrypted file is attached
// with its password, the name bound, never pasted into the statement.
TEST_F(DeployTest, AFolderNamedDb3IsNoReasonToAttachWithoutPassword) {
    UseDBFolder(dir_.File("O'Neil x.db3"));
    const TDeployResult& r = Deploy();
    EXPECT_TRUE(dialogs_.Messages.empty());
    // The same count as in a start from an ordinary folder, so neither the apostrophe nor the
    // folder's ".db3" ending got in the way of attaching.
    EXPECT_EQ(ScalarText(*r.DBEngineDERozi, "select count(*) from fpdprdrlpf"), "12");
}

TEST_F(DeployTest, AProductRuleFileNamedDb3IsAttachedWithoutPassword) {
    // A plain product-rule file, shipped unchecked, deployed under a ".db3" name.
    fs::remove(Install("fpdprdrlpf.s3db"));
    MakeVersionedDatabase(Install("fpdprdrlpf.s3db"), "plain-rules");
    SetIni(Install("dbhash.ini"), "HASH", "fpdprdrlpf.s3db", "");
    TDeployFolders f = DeployFolders();
    // Only the target name changes; the source is still the shipped fpdprdrlpf.s3db. The extension
    // of the deployed name decides about the password.
    f.sDERoziFPDPRDRLPFPath = Db("rules.db3");
    TDatabaseDeployment d(f);
    TDeployResult r = d.DeployDatabases();
    EXPECT_TRUE(dialogs_.Messages.empty());
    // A file attached without a password gets the schema name "unencrypted" instead of
    // "encrypted", so the query also proves which way was taken.
    EXPECT_EQ(ScalarText(*r.DBEngineDERozi, "select DATA_VERSION from unencrypted.DBINFO"), "plain-rules");
}

TEST(UnpackProgress, QueuedOnlyForAKnownMaximumAndAPositionAboveZero) {
    // Default folders are enough, because the progress method is called directly and no file is
    // deployed.
    TDatabaseDeployment d(TDeployFolders{});
    std::vector<double> seen;
    d.LZMAProgress(TLZMAProgressAction::Position, 10);  // no step yet: nothing
    d.SetProgressStep([&](double p) { seen.push_back(p); });
    d.LZMAProgress(TLZMAProgressAction::Position, 10);  // no maximum yet
    d.LZMAProgress(TLZMAProgressAction::Maximum, 0);
    d.LZMAProgress(TLZMAProgressAction::Position, 10);  // a zero maximum never divides
    d.LZMAProgress(TLZMAProgressAction::Maximum, 400);
    EXPECT_EQ(d.DecompressionMax(), 400u);
    d.LZMAProgress(TLZMAProgressAction::Position, 0);   // 0 changes nothing
    // 1 * 100 / 400 = 0.25. The first position above zero is queued although it has not reached a
    // whole percent.
    d.LZMAProgress(TLZMAProgressAction::Position, 1);   // 0.25 %
    d.LZMAProgress(TLZMAProgressAction::Position, 4);   // 1 %
    // 5 * 100 / 400 = 1.25, whose whole part is the 1 already queued for position 4. This keeps a
    // long unpacking from flooding the queue.
    d.LZMAProgress(TLZMAProgressAction::Position, 5);   // still 1 %: not queued again
    d.LZMAProgress(TLZMAProgressAction::Position, 200);
    d.LZMAProgress(TLZMAProgressAction::Position, 400);
    EXPECT_TRUE(seen.empty());
    RunQueuedSteps();
    EXPECT_EQ(seen, (std::vector<double>{0.25, 1, 50, 100}));
    // A new unpacking starts its percentages afresh.
    seen.clear();
    // A new maximum also forgets the last percentage. Without that, 200 of 200 would give 100
    // again, equal to the last value queued, and be dropped.
    d.LZMAProgress(TLZMAProgressAction::Maximum, 200);
    d.LZMAProgress(TLZMAProgressAction::Position, 200);
    RunQueuedSteps();
    EXPECT_EQ(seen, (std::vector<double>{100}));
}

}  // namespace
}  // namespace vx
