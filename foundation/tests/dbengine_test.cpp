/*
 * Checks the database engine module with real SQLite files. MakeDB writes a file and closes it, a
 * TDBEngine opens it, and queries reach the engine through a process-wide registry keyed by file
 * name. Query and memory-table objects come as handles that give them back when they go out of
 * scope; in pool mode they return to a fixed set instead of being freed. The module's settings are
 * shared by the whole process, so a test that changes them depends on the fixture to put the
 * defaults back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "foundation/configreader.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using vx::testing::MessageOf;
using vx::testing::ReadAllBytes;
using vx::testing::TTempDir;

class DBEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDirectories();
        Init(TDBEngineSettings{});
    }
    // Puts the default settings back for the next test. The module refuses this while pooled
    // objects are out, so a test must not keep handles beyond its body.
    void TearDown() override { Init(TDBEngineSettings{}); }
    static void Init(TDBEngineSettings s) { InitializeDBEngineModule(s); }
    static void PoolMode() {
        TDBEngineSettings s;
        s.CreateDynamically = false;
        Init(s);
    }
    // A plain database file with the given statements.
    std::string MakeDB(const std::string& name, const std::string& sql, const std::string& keyText = "") {
        // The connection closes at the end of this function, so an engine can open the file
        // without a lock in its way. The key text is used as it stands: a caller that has a
        // password must pass it through GeneratePassword first.
        std::filesystem::path p = dir_.Path() / name;
        std::filesystem::create_directories(p.parent_path());
        TSQLiteConnection c;
        TConnectionOptions o;
        o.Mode = TOpenMode::CreateUTF8;
        o.Key = keyText;
        c.Open(p.string(), o);
        c.ExecSQL(sql);
        return p.string();
    }
    vx::testing::TScopedState<TFolders> state_{Folders()};
    TTempDir dir_;
};

TEST_F(DBEngineTest, RegistryByLowerCaseFileNameFirstEngineWins) {
    std::string a = MakeDB("a/derozi.db3", "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('a');");
    std::string b = MakeDB("b/derozi.db3", "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('b');");
    // The third argument opens the file read-only. Both files have the same name in different
    // folders, which makes the engines rivals for one registry entry.
    TDBEngine first(a, "", true, false, false);
    TDBEngine second(b, "", true, false, false);
    ASSERT_TRUE(first.ConnectToDB());
    ASSERT_TRUE(second.ConnectToDB());  // works, but is not found by name
    EXPECT_EQ(&GetEngineForDB("derozi.db3"), &first);
    EXPECT_EQ(&GetEngineForDB("DEROZI.DB3"), &first);
    EXPECT_EQ(&GetConnectorForDB("Derozi.Db3"), first.DBConnector());
    TQueryHandle q = NewQueryForDB("DEROZI.db3");
    q->Open("select v from t");
    EXPECT_EQ(q->FieldByName("v").AsString(), "a");

    first.FinalizeDBEngine();
    EXPECT_EQ(first.DBConnector(), nullptr);
    // Finalising the first removes its entry only; the second was never registered.
    EXPECT_EQ(MessageOf([] { GetEngineForDB("DeRozi.db3"); }),
              "Could not get database engine for DeRozi.db3. Database is not yet connected!");
    EXPECT_EQ(MessageOf([] { GetConnectorForDB("DeRozi.db3"); }),
              "Could not get database connector for DeRozi.db3. Database is not yet connected!");

    // The fourth argument registers the engine under its whole path. It is found without a
    // connection, so registration happens when the engine is built.
    TDBEngine full(a, "", true, true, false);
    EXPECT_EQ(full.RegistryKey(), LowerCase(a));
    EXPECT_EQ(&GetEngineForDB(a), &full);
}

TEST_F(DBEngineTest, MissingFileIsCreatedReadWriteAndRefusedReadOnly) {
    const std::string missing = dir_.File("new/crm.s3db");
    // The folder has to be made here; SQLite creates a missing file but not its folder.
    std::filesystem::create_directories(dir_.Path() / "new");
    {
        InitializeLogger();
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        // A read-only open must not leave an empty file behind. The failure comes back as false
        // and goes to the log.
        TDBEngine ro(missing, "", true, false, false);
        EXPECT_FALSE(ro.ConnectToDB());
        EXPECT_FALSE(ro.IsConnected());
        EXPECT_FALSE(std::filesystem::exists(missing));
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        const std::string log = ReadAllBytes(CurrentLogFileName());
        EXPECT_NE(log.find(" - Exception(TdmDBEngine.Connect) unable to open database file"), std::string::npos)
            << log;
    }
    TDBEngine rw(missing, "", false, false, false);
    EXPECT_TRUE(rw.ConnectToDB());
    EXPECT_TRUE(std::filesystem::exists(missing));
    // SQLite writes the file header with the first change, so the table is created before the file
    // kind is checked.
    rw.DBConnector()->ExecSQL("CREATE TABLE t (a)");
    EXPECT_EQ(DetectDatabaseFile(missing), TDatabaseFileKind::Plain);
}

TEST_F(DBEngineTest, PragmasOfTheConnection) {
    std::string file = MakeDB("app.s3db", "CREATE TABLE t (a)");
    TDBEngine e(file, "", true, false, false);
    ASSERT_TRUE(e.ConnectToDB());
    TQueryHandle q = AcquireQuery();
    q->SetConnection(e.DBConnector());
    q->Open("PRAGMA cache_size");
    // A negative number means KiB to SQLite, a positive one pages, hence the sign: 41943040 / 1024
    // = 40960.
    EXPECT_EQ(q->Fields(0).AsInteger(), -40960);  // 41943040 bytes as KiB
    q->Open("PRAGMA query_only");
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
    q->Open("PRAGMA locking_mode");
    EXPECT_EQ(q->Fields(0).AsString(), "exclusive");
    q->Close();
    EXPECT_THROW(e.DBConnector()->ExecSQL("INSERT INTO t VALUES (1)"), ESQLiteError);
}

// Start-up deploys fresh copies of the shipped files while engines of an earlier
// deployment may still hold theirs: removing a held file and copying the new one in
// its place never mixes the two, and the engines see the new file once they open it
// again (reconnect, re-attach or a new engine).
TEST_F(DBEngineTest, RedeployingFilesThatEnginesHold) {
    const std::string password = "attach-password-17";
    // AttachDatabase takes the password and derives the key from it, while MakeDB takes the key
    // itself. Both must start from the same password, or the attached file cannot be read.
    const std::string keyText = TdmDBEngine::GeneratePassword(password);
    // Builds one version of a shipped file. The recursive query yields i from 1 to rows, and each
    // row of big holds 200 hex characters; 2000 rows fill about 400 KB, so the engine has not read
    // all pages when the file is replaced.
    auto shipped = [&](const std::string& name, const std::string& version, int rows, const std::string& key) {
        std::string sql = "CREATE TABLE DBINFO (DATA_VERSION varchar(32)); INSERT INTO DBINFO VALUES ('" + version +
                          "'); CREATE TABLE big (v TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                          "FROM n WHERE i < " + IntToStr(rows) + ") INSERT INTO big SELECT hex(randomblob(100)) FROM n;";
        if (!key.empty()) sql += "CREATE TABLE fpdprdrlpf (rule TEXT); INSERT INTO fpdprdrlpf VALUES ('" + version + "');";
        return MakeDB(name, sql, key);
    };
    // The old file is removed, not overwritten. On POSIX a removed file lives on for those who
    // hold it open, so an engine keeps reading its own version; copying into the same file would
    // change pages under it.
    auto deploy = [](const std::string& from, const std::string& to) {
        std::filesystem::remove(to);
        std::filesystem::copy_file(from, to);  // fails when the target exists
    };
    const std::string app = dir_.File("db/application.s3db"), rules = dir_.File("db/fpdprdrlpf.s3db");
    std::filesystem::create_directories(dir_.Path() / "db");
    deploy(shipped("v1/application.s3db", "1", 2000, ""), app);
    deploy(shipped("v1/fpdprdrlpf.s3db", "1", 10, keyText), rules);
    std::string model = MakeDB("db/derozi.db3", "CREATE TABLE own (v TEXT)");

    auto appEngine = std::make_unique<TDBEngine>(app, "", true, false, false);
    ASSERT_TRUE(appEngine->ConnectToDB());
    TDBEngine pm(model, "", true, false, false);
    ASSERT_TRUE(pm.ConnectToDB());
    pm.AttachDatabase(rules, password);
    auto scalar = [](std::string_view db, const std::string& sql) {
        TQueryHandle q = NewQueryForDB(db);
        q->Open(sql);
        return q->Fields(0).AsString();
    };
    EXPECT_EQ(GetEngineForDB("application.s3db").GetDBVersion(), "1");
    EXPECT_EQ(scalar("derozi.db3", "select rule from fpdprdrlpf"), "1");

    // A writer on a held file is refused, not silently mixed in.
    TSQLiteConnection writer;
    // The engine runs in exclusive locking mode and keeps the lock from its version read, so a
    // second connection can open the file but not write to it.
    writer.Open(app, TConnectionOptions{});
    EXPECT_THROW(writer.ExecSQL("UPDATE DBINFO SET DATA_VERSION = 'x'"), ESQLiteError);
    writer.Close();

    // The next distribution arrives while both files are held.
    deploy(shipped("v2/application.s3db", "2", 50, ""), app);
    deploy(shipped("v2/fpdprdrlpf.s3db", "2", 10, keyText), rules);
    EXPECT_EQ(scalar("application.s3db", "select count(*) from big"), "2000");  // pages never read before
    EXPECT_EQ(GetEngineForDB("application.s3db").GetDBVersion(), "1");
    // Connecting again keeps the connection and its attached file.
    EXPECT_TRUE(pm.ConnectToDB());
    EXPECT_EQ(scalar("derozi.db3", "select rule from fpdprdrlpf"), "1");
    // Attaching the fresh copy replaces the old attachment.
    pm.AttachDatabase(rules, password);
    EXPECT_EQ(scalar("derozi.db3", "select rule from fpdprdrlpf"), "2");
    EXPECT_EQ(scalar("derozi.db3", "select count(*) from encrypted.big"), "10");

    // The disconnect lets go of the removed file; the connect after it opens the path anew and
    // finds version 2 with its 50 rows.
    appEngine->DisconnectFromDB();
    ASSERT_TRUE(appEngine->ConnectToDB());
    EXPECT_EQ(appEngine->GetDBVersion(), "2");
    EXPECT_EQ(scalar("application.s3db", "select count(*) from big"), "50");
    appEngine.reset();  // finalised: a new engine takes the name
    TDBEngine again(app, "", true, false, false);
    ASSERT_TRUE(again.ConnectToDB());
    EXPECT_EQ(&GetEngineForDB("APPLICATION.S3DB"), &again);
    EXPECT_EQ(again.GetDBVersion(), "2");
}

TEST_F(DBEngineTest, PoolOfTenQueries) {
    PoolMode();
    std::vector<TQueryHandle> taken;
    // Takes the whole pool, so that one more request fails. The pool neither grows nor waits.
    for (int i = 0; i < kQueryPoolSize; ++i) taken.push_back(AcquireQuery());
    EXPECT_EQ(taken[3]->Tag, 1);
    EXPECT_EQ(MessageOf([] { AcquireQuery(); }), "Could not obtain an available database connection.");

    std::string file = MakeDB("x.db", "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2);");
    TSQLiteConnection c;
    c.Open(file, TConnectionOptions{});
    // The raw pointer stays valid after the handle is released, because the pool owns the query.
    // It lets the test look at the object while nobody holds it.
    TQuery* fourth = taken[3].get();
    // Fills in the state that the next holder must not inherit: connection, SQL, parameter and
    // filter. The parameter lets both rows through and the filter leaves one, so the count is 1.
    fourth->SetConnection(&c);
    fourth->SetSQL("select * from t where a >= :a");
    fourth->ParamByName("a").SetAsInteger(1);
    fourth->SetFilter("a = 2");
    fourth->SetFiltered(true);
    fourth->Open();
    EXPECT_EQ(fourth->RecordCount(), 1);
    taken[3].reset();  // FreeObject
    EXPECT_EQ(fourth->Tag, 0);

    TQueryHandle again = AcquireQuery();
    EXPECT_EQ(again.get(), fourth);
    EXPECT_FALSE(again->Active());
    EXPECT_FALSE(again->Filtered());
    EXPECT_EQ(again->Filter(), "");
    EXPECT_EQ(again->Connection(), nullptr);
    EXPECT_EQ(again->SQL(), "");
    EXPECT_TRUE(again->Params().empty());
    EXPECT_EQ(MessageOf([] { AcquireQuery(); }), "Could not obtain an available database connection.");
    // The module keeps its pools while objects are out.
    EXPECT_THROW(InitializeDBEngineModule(TDBEngineSettings{}), Exception);
    taken.clear();
    again.reset();
}

TEST_F(DBEngineTest, PoolOfFiftyMemoryTablesComeBackUnnamedAndEmpty) {
    PoolMode();
    std::vector<TMemTableHandle> taken;
    for (int i = 0; i < kMemTablePoolSize; ++i) taken.push_back(AcquireMemTable());
    EXPECT_EQ(MessageOf([] { AcquireMemTable(); }), "Could not obtain an available memory dataset.");
    TMemTable* t = taken[7].get();
    t->SetName("Benefits");
    t->AddFieldDef("SEQ_NO", TFieldType::ftString, 10);
    t->CreateDataSet();
    t->Append();
    t->FieldByName("SEQ_NO").SetAsString("1");
    t->Post();
    t->AfterScroll = [](TDataSet&) {};
    // release takes the pointer out of the handle; otherwise the table would be given back twice.
    FreeObject(taken[7].release());
    EXPECT_EQ(t->Name(), "");
    EXPECT_FALSE(t->Active());

    TMemTableHandle again = AcquireMemTable();
    EXPECT_EQ(again.get(), t);
    EXPECT_EQ(again->Tag, 1);
    EXPECT_EQ(again->Name(), "");
    EXPECT_TRUE(again->FieldDefs().empty());
    EXPECT_EQ(again->FieldCount(), 0);
    EXPECT_FALSE(static_cast<bool>(again->AfterScroll));
    again->Open();
    EXPECT_EQ(again->RecordCount(), 0);
}

// Objects that are not pool members are freed in both modes.
TEST_F(DBEngineTest, FreeObjectFreesObjectsOutsideThePools) {
    // The probes set a flag in their destructors, which shows that FreeObject deletes an object no
    // pool knows. This works through the virtual destructor of the base.
    struct QueryProbe : TQuery {
        explicit QueryProbe(bool* d) : destroyed(d) {}
        ~QueryProbe() override { *destroyed = true; }
        bool* destroyed;
    };
    struct TableProbe : TMemTable {
        explicit TableProbe(bool* d) : destroyed(d) {}
        ~TableProbe() override { *destroyed = true; }
        bool* destroyed;
    };
    for (bool pool : {false, true}) {
        if (pool) PoolMode();
        bool queryDestroyed = false, tableDestroyed = false;
        FreeObject(new QueryProbe(&queryDestroyed));
        FreeObject(new TableProbe(&tableDestroyed));
        EXPECT_TRUE(queryDestroyed) << pool;
        EXPECT_TRUE(tableDestroyed) << pool;
    }
    Init(TDBEngineSettings{});
    TQueryHandle a = AcquireQuery(), b = AcquireQuery();
    EXPECT_NE(a.get(), b.get());
    // A query made on demand has Tag 0, while a memory table has Tag 1 in this mode too, so Tag
    // marks a taken query in pool mode but not here.
    EXPECT_EQ(a->Tag, 0);
    EXPECT_EQ(AcquireMemTable()->Tag, 1);
    FreeObject(static_cast<TQuery*>(nullptr));
}

TEST_F(DBEngineTest, DatabaseVersion) {
    std::string file = MakeDB("app.s3db",
                              "CREATE TABLE DBINFO (DATA_VERSION varchar(32));"
                              "INSERT INTO DBINFO VALUES ('2.1'); INSERT INTO DBINFO VALUES ('1.9');");
    TDBEngine e(file, "", false, false, false);
    // GetDBVersion gives its errors as text in place of a version, so a caller cannot take every
    // result for a version number; ReadDBVersion, used below, raises an exception instead.
    EXPECT_EQ(e.GetDBVersion(), "Database not connected.");
    EXPECT_FALSE(e.SetDBVersion("x"));
    ASSERT_TRUE(e.ConnectToDB());
    EXPECT_EQ(e.GetDBVersion(), "2.1");  // the first row's
    EXPECT_TRUE(e.SetDBVersion("3.0"));
    TQueryHandle q = NewQueryForDB("app.s3db");
    // The update covers the whole table: both rows now hold 3.0, the one with 1.9 too.
    q->Open("select count(*) from DBINFO where DATA_VERSION = '3.0'");
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);
    q->Close();
    e.DBConnector()->ExecSQL("DELETE FROM DBINFO");
    EXPECT_EQ(e.GetDBVersion(), "Nothing was returned from database.");
    try {
        e.ReadDBVersion();
        ADD_FAILURE() << "no version, no exception";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Nothing was returned from database.");
    }
    e.DBConnector()->ExecSQL("DROP TABLE DBINFO");
    // rfind with position 0 tests just the start of the text, as more may follow the SQLite
    // message.
    EXPECT_EQ(e.GetDBVersion().rfind("Error reading database version. no such table: DBINFO", 0), 0u)
        << e.GetDBVersion();
    e.FinalizeDBEngine();
    EXPECT_EQ(e.GetDBVersion(), "Database engine not initialized.");

    std::string ro = MakeDB("ro.s3db", "CREATE TABLE DBINFO (DATA_VERSION varchar(32)); INSERT INTO DBINFO VALUES ('1');");
    TDBEngine r(ro, "", true, false, false);
    ASSERT_TRUE(r.ConnectToDB());
    // Without a connection SetDBVersion returned false; a refused write on an open connection
    // raises an error.
    EXPECT_THROW(r.SetDBVersion("2"), ESQLiteError);
}

TEST_F(DBEngineTest, AttachEncryptedAndPlainFiles) {
    const std::string password = "attach-password-17";
    std::string rules = MakeDB("rules.s3db", "CREATE TABLE fpdprdrlpf (prdtabcde TEXT); INSERT INTO fpdprdrlpf VALUES ('TL01');",
                               TdmDBEngine::GeneratePassword(password));
    std::string extra = MakeDB("extra.db3", "CREATE TABLE extra (v TEXT); INSERT INTO extra VALUES ('x');");
    std::string model = MakeDB("derozi.db3", "CREATE TABLE own (v TEXT)");
    TDBEngine e(model, "", true, false, false);
    // The missing file is reported before the connection matters: the engine is not connected yet,
    // and the call still raises.
    EXPECT_EQ(MessageOf([&] { e.AttachDatabase(dir_.File("none.s3db"), password); }),
              "Error attaching database: " + dir_.File("none.s3db"));
    e.AttachDatabase(rules, password);  // not connected: nothing happens
    ASSERT_TRUE(e.ConnectToDB());
    e.AttachDatabase(rules, password);
    e.AttachDatabase(extra, "");
    TQueryHandle q = NewQueryForDB("derozi.db3");
    // Attached tables are found by their bare names. With a schema in front, the file attached
    // with a password is encrypted and the plain one unencrypted, as the join below uses them.
    q->Open("select prdtabcde from fpdprdrlpf");
    EXPECT_EQ(q->FieldByName("prdtabcde").AsString(), "TL01");
    q->Open("select count(*) from encrypted.fpdprdrlpf, unencrypted.extra");
    q->Close();
    q->Open("select v from extra");
    EXPECT_EQ(q->FieldByName("v").AsString(), "x");
}

TEST_F(DBEngineTest, PasswordsAndAttachKeysAreLogSecrets) {
    const struct {
        const char* password;
        std::function<void(const std::string& password)> use;
    } cases[] = {
        {"engine-password-41", [](const std::string& p) { TdmDBEngine dm(":memory:", p, false, false); }},
        {"setter-password-42",
         [](const std::string& p) {
             TdmDBEngine dm(":memory:", "", false, false);
             dm.SetPassword(p);
         }},
        {"attach-password-43",
         [this](const std::string& p) {
             std::string file = MakeDB("attached.s3db", "CREATE TABLE t (v TEXT)", TdmDBEngine::GeneratePassword(p));
             TDBEngine e(MakeDB("main.db3", "CREATE TABLE own (v TEXT)"), "", true, false, false);
             ASSERT_TRUE(e.ConnectToDB());
             e.AttachDatabase(file, p);
         }},
        {"encrypt-password-44",
         [this](const std::string& p) { TdmDBEngine::EncryptDatabase(MakeDB("plain.db3", "CREATE TABLE t (v TEXT)"), p); }},
    };
    // Each case has a password of its own, so a secret registered by one cannot mask the text of
    // the next. GeneratePassword alone registers nothing; the first check relies on that, as the
    // key is already derived by then.
    for (const auto& c : cases) {
        const std::string key = TdmDBEngine::GeneratePassword(c.password);
        const std::string text = std::string("pw ") + c.password + " key " + key;
        EXPECT_EQ(RedactSecrets(text), text) << "registered before use: " << c.password;
        c.use(c.password);
        // Both must be hidden, since the derived key opens the file as well as the password does.
        EXPECT_EQ(RedactSecrets(text), "pw *** key ***") << c.password;
    }
}

TEST_F(DBEngineTest, TraceFileHoldsNoKeyAndMasksBoundText) {
    TDBEngineSettings s;
    // Tracing is switched on in two places: here for the module and with the last constructor
    // argument for the engine.
    s.TracingConfigured = true;
    Init(s);
    const std::string password = "crm-password-25-characters";
    const std::string keyText = TdmDBEngine::GeneratePassword(password);
    std::string rules = MakeDB("rules.s3db", "CREATE TABLE r (v TEXT)", keyText);
    TDBEngine e(dir_.File("crm.s3db"), password, false, false, true);
    ASSERT_TRUE(e.ConnectToDB());
    e.AttachDatabase(rules, password);
    e.DBConnector()->ExecSQL("CREATE TABLE crm (id INTEGER, Surname TEXT)");
    TQueryHandle q = NewQueryForDB("crm.s3db");
    // The trace keeps the statement with its parameter names and lists the values apart: the
    // number 77 in clear, the surname masked. Names match without case, so id fills :ID.
    q->SetSQL("insert into crm values (:ID, :SURNAME)");
    q->ParamByName("id").SetAsInteger(77);
    q->ParamByName("surname").SetAsString("Mokoena-Private");
    q->ExecSQL();
    q.reset();
    e.FinalizeDBEngine();

    const std::string traceFile = PathJoin(Folders().sLogPath, "SQLite_Trace.txt");
    EXPECT_EQ(DBTraceFileName(), traceFile);
    const std::string trace = ReadAllBytes(traceFile);
    EXPECT_NE(trace.find("insert into crm values (:ID, :SURNAME)"), std::string::npos) << trace;
    EXPECT_NE(trace.find(":ID=77"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(keyText), std::string::npos) << trace;
    EXPECT_EQ(trace.find(password), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Mokoena-Private"), std::string::npos) << trace;
    struct stat st {};
    ASSERT_EQ(::stat(traceFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An encrypted store made with a password holds no plain text.
    EXPECT_EQ(DetectDatabaseFile(dir_.File("crm.s3db")), TDatabaseFileKind::Encrypted);
    EXPECT_EQ(ReadAllBytes(dir_.File("crm.s3db")).find("Mokoena-Private"), std::string::npos);
}

TEST_F(DBEngineTest, TableComponentOpensKnownTablesOnly) {
    std::string file = MakeDB("app.s3db", "CREATE TABLE LMR_RIDER_BENEFIT (seq_no varchar(255), BENEFIT_NO integer)");
    TDBEngine e(file, "", true, false, false);
    ASSERT_TRUE(e.ConnectToDB());
    TDBTable& t = e.FDTable();
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.TableName(), "");
    t.SetTableName("lmr_rider_benefit");
    t.Open();
    EXPECT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.FieldByName("BENEFIT_NO").DataType(), TFieldType::ftInteger);
    // A second request gives a closed table without a name, so code must not count on a table
    // staying open across calls to FDTable.
    TDBTable& again = e.FDTable();
    EXPECT_FALSE(again.Active());
    EXPECT_EQ(again.TableName(), "");
    // A name that is no table of the file raises an error, also when it carries a quote and
    // further SQL.
    again.SetTableName("nosuch\"; drop table x; --");
    EXPECT_THROW(again.Open(), EDatabaseError);
}

TEST_F(DBEngineTest, EncryptDatabaseInPlace) {
    std::string file = MakeDB("crm.s3db", "CREATE TABLE crm (n TEXT); INSERT INTO crm VALUES ('Plain-Marker');");
    TDBEngine::EncryptDatabase(file, "pw");
    EXPECT_EQ(DetectDatabaseFile(file), TDatabaseFileKind::Encrypted);
    // The marker is searched in the raw bytes of the file, where a row left over from the plain
    // version would show.
    EXPECT_EQ(ReadAllBytes(file).find("Plain-Marker"), std::string::npos);
    TDBEngine::EncryptDatabase(file, "pw");  // already encrypted: left alone
    // The engine gets the password, not the key; the read shows that both calls left the row
    // intact.
    TDBEngine e(file, "pw", true, false, false);
    ASSERT_TRUE(e.ConnectToDB());
    TQueryHandle q = NewQueryForDB("crm.s3db");
    q->Open("select n from crm");
    EXPECT_EQ(q->FieldByName("n").AsString(), "Plain-Marker");
}

TEST_F(DBEngineTest, SettingsComeFromTheConfiguration) {
    {
        std::ofstream ini(PathJoin(Folders().sInstallPath, "config.ini"), std::ios::binary);
        ini << "[CONFIG]\r\nUSECONFIG=DEV\r\nDBCACHESIZE=2097152\r\nCREATEDBCOMPONENTSDYNAMICALLY=0\r\nENABLE_DB_TRACING=1\r\n";
    }
    // The reader must load the file first, because InitializeDBEngineModule without arguments
    // takes its settings from the configuration.
    TConfigReader::Initialize();
    InitializeDBEngineModule();
    EXPECT_EQ(DBEngineSettings().CacheSizeBytes, 2097152);
    EXPECT_TRUE(DBPoolMode());
    EXPECT_TRUE(DBEngineSettings().TracingConfigured);
    std::string file = MakeDB("app.s3db", "CREATE TABLE t (a)");
    TDBEngine e(file, "", true, false, false);
    ASSERT_TRUE(e.ConnectToDB());
    TQueryHandle q = NewQueryForDB("app.s3db");
    q->Open("PRAGMA cache_size");
    EXPECT_EQ(q->Fields(0).AsInteger(), -2048);
    q.reset();
    // The reader is loaded again without the file, so that these settings do not reach later
    // tests.
    std::filesystem::remove(PathJoin(Folders().sInstallPath, "config.ini"));
    TConfigReader::Initialize();
}

}  // namespace
}  // namespace vx
