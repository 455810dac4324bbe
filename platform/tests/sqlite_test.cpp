/*
 * Checks the SQLite layer from the connection up to single fields. A TSQLiteConnection opens,
 * keys, attaches and encrypts files and keeps prepared statements by their text; a TQuery on it
 * takes SQL, then parameter values, then Open or ExecSQL, and offers the rows as typed fields. The
 * tests use memory databases where one connection is enough and files in a temporary folder where
 * keys, locks or a second connection matter. The last test needs no database and checks the
 * conversion between dates and SQL text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/sqlite.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using vx::testing::ReadAllBytes;
using vx::testing::TTempDir;

// Creates the database if needed; without a key the file is a plain one.
TConnectionOptions Create(std::string key = {}) {
    TConnectionOptions o;
    o.Mode = TOpenMode::CreateUTF8;
    o.Key = std::move(key);
    return o;
}

// For files that must already exist: neither ReadOnly nor ReadWrite creates one.
TConnectionOptions Mode(TOpenMode mode, std::string key = {}) {
    TConnectionOptions o;
    o.Mode = mode;
    o.Key = std::move(key);
    return o;
}

// Returns the first column of the first row. No row and a NULL both give an empty text, so this
// can't tell them apart. The query is gone on return and holds nothing open.
std::string ScalarText(TSQLiteConnection& c, const std::string& sql) {
    TQuery q(&c);
    q.Open(sql);
    return q.Fields(0).AsString();
}

class SQLiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dates and numbers read as text depend on these global settings, so each test starts from
        // the same ones.
        FormatSettings() = RegionalFormatSettings();
    }
    // Connections are locals of the test bodies, so they are closed before the fixture and its
    // folder go.
    TTempDir dir_;
    // Built before SetUp runs, so it is given the settings as they were before the test changed
    // them.
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
};

TEST_F(SQLiteTest, TheBuildIsSQLCipher) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    // Plain SQLite has no cipher version to report.
    EXPECT_FALSE(c.CipherVersion().empty());
    // libsqlite3 of the system is newer; loading it instead would lose encryption silently.
    EXPECT_EQ(SQLiteLibraryVersion().rfind("3.15", 0), 0u) << SQLiteLibraryVersion();
}

TEST_F(SQLiteTest, EncryptedStoreHoldsNoPlainTextAndNeedsItsKey) {
    const std::string file = dir_.File("store.s3db");
    const std::string marker = "Zebra-Marker-8712093";
    {
        // The block closes the connection, so the file is complete before its bytes are read.
        TSQLiteConnection c;
        c.Open(file, Create("0123456789abcdef0123456789abcdef01234567"));
        c.ExecSQL("CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('" + marker + "');");
    }
    const std::string bytes = ReadAllBytes(file);
    // Makes the searches below mean something: in an empty file they would find nothing either.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.find(marker), std::string::npos);
    // The table name belongs to the schema, which must be unreadable as well as the rows.
    EXPECT_EQ(bytes.find("people"), std::string::npos);
    EXPECT_EQ(DetectDatabaseFile(file), TDatabaseFileKind::Encrypted);

    TSQLiteConnection wrong;
    // A wrong key has to fail in Open and not at the first query. The connection stays closed and
    // can be tried again, next without a key.
    EXPECT_THROW(wrong.Open(file, Mode(TOpenMode::ReadWrite, "not the key")), ESQLiteError);
    EXPECT_FALSE(wrong.IsOpen());
    EXPECT_THROW(wrong.Open(file, Mode(TOpenMode::ReadWrite)), ESQLiteError);

    TSQLiteConnection right;
    right.Open(file, Mode(TOpenMode::ReadOnly, "0123456789abcdef0123456789abcdef01234567"));
    EXPECT_EQ(ScalarText(right, "select name from people"), marker);
}

// The kind comes from the file alone, without opening it as a database. A plain file starts with
// the 16 bytes "SQLite format 3" and a NUL. The short file lacks that NUL, and whatever is neither
// empty nor plain counts as encrypted, so Encrypted doesn't promise a usable database.
TEST_F(SQLiteTest, FileKindFromTheHeader) {
    EXPECT_EQ(DetectDatabaseFile(dir_.File("none.db")), TDatabaseFileKind::Missing);
    std::ofstream(dir_.File("empty.db")).close();
    EXPECT_EQ(DetectDatabaseFile(dir_.File("empty.db")), TDatabaseFileKind::Empty);
    std::ofstream(dir_.File("short.db"), std::ios::binary) << "SQLite format 3";  // 15 bytes
    EXPECT_EQ(DetectDatabaseFile(dir_.File("short.db")), TDatabaseFileKind::Encrypted);
    {
        TSQLiteConnection c;
        c.Open(dir_.File("plain.db"), Create());
        // SQLite may leave a new file empty until something is written, and it would then be found
        // Empty and not Plain.
        c.ExecSQL("CREATE TABLE t (a)");
    }
    EXPECT_EQ(DetectDatabaseFile(dir_.File("plain.db")), TDatabaseFileKind::Plain);
}

TEST_F(SQLiteTest, OpenModesAndPragmas) {
    const std::string file = dir_.File("new.db");
    TSQLiteConnection ro;
    // Both modes fail on a missing file and, as checked below, leave no empty one behind.
    EXPECT_THROW(ro.Open(file, Mode(TOpenMode::ReadOnly)), ESQLiteError);
    EXPECT_THROW(ro.Open(file, Mode(TOpenMode::ReadWrite)), ESQLiteError);
    EXPECT_FALSE(std::filesystem::exists(file));

    TConnectionOptions o = Create();
    o.CacheSizeBytes = 41943040;
    TSQLiteConnection c;
    c.Open(file, o);
    EXPECT_TRUE(std::filesystem::exists(file));
    // A negative cache_size is in KiB, a positive one in pages: 41943040 / 1024 = 40960, with the
    // minus sign.
    EXPECT_EQ(ScalarText(c, "PRAGMA cache_size"), "-40960");  // 40 MiB, not 40 million pages
    // 2 keeps temporary tables in memory.
    EXPECT_EQ(ScalarText(c, "PRAGMA temp_store"), "2");
    EXPECT_EQ(ScalarText(c, "PRAGMA encoding"), "UTF-8");
    c.ExecSQL("CREATE TABLE t (a INTEGER)");
    EXPECT_EQ(ScalarText(c, "PRAGMA page_size"), "8192");
    c.Close();

    ro.Open(file, Mode(TOpenMode::ReadOnly));
    EXPECT_TRUE(ro.IsReadOnly());
    EXPECT_EQ(ScalarText(ro, "PRAGMA query_only"), "1");
    EXPECT_THROW(ro.ExecSQL("INSERT INTO t VALUES (1)"), ESQLiteError);
    ro.Close();

    // A held read lock still lets other readers in.
    TConnectionOptions held = Mode(TOpenMode::ReadOnly);
    held.HoldLock = true;
    ro.Open(file, held);
    EXPECT_EQ(ScalarText(ro, "PRAGMA locking_mode"), "exclusive");
    // The read takes a shared lock, and in exclusive locking mode it is kept after the statement
    // ends. The second connection then reads against a lock that is really held; shared locks
    // allow each other.
    EXPECT_EQ(ScalarText(ro, "select count(*) from t"), "0");
    TSQLiteConnection other;
    other.Open(file, held);
    EXPECT_EQ(ScalarText(other, "select count(*) from t"), "0");
}

TEST_F(SQLiteTest, ParametersMatchInAnyCase) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    c.ExecSQL("CREATE TABLE t (code TEXT, n INTEGER); INSERT INTO t VALUES ('a', 1), ('b', 2), ('A', 3);");
    TQuery q(&c);
    // :Code and :CODE are one parameter and :minN is the second. With code "a" and minN 2, row
    // ('a', 1) passes the first condition and ('A', 3) the second, because upper gives "A" and 3 >
    // 2. The result is 1 and then 3.
    q.SetSQL("select n from t where code = :Code or (code = upper(:CODE) and n > :minN) order by n");
    ASSERT_EQ(q.Params().size(), 2u);
    q.ParamByName("code").SetAsString("a");
    q.ParamByName("MINN").SetAsInteger(2);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
    q.Next();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 3);

    EXPECT_THROW(q.ParamByName("missing"), EDatabaseError);
    TQuery unset(&c);
    unset.SetSQL("select * from t where n = :n");
    // A parameter that was never set is an error and isn't bound as NULL. Clear is the way to ask
    // for NULL.
    EXPECT_THROW(unset.Open(), EDatabaseError);
}

// Colons inside strings, quoted names, brackets and both kinds of comment are not parameters. The
// line comment ends at the newline, so the text behind it is scanned again. Names come in order of
// first use with their first spelling, so :ONE adds nothing to "One".
TEST_F(SQLiteTest, ParameterNamesSkipLiteralsAndComments) {
    auto names = ScanParameterNames(
        "select ':notme', \":nor\", [x:y] -- :comment\n from t /* :block */ where a = :One and b = :two and c = :ONE");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "One");
    EXPECT_EQ(names[1], "two");
}

TEST_F(SQLiteTest, TypedBindsAndReads) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    c.ExecSQL(
        "CREATE TABLE t (s varchar(20), i integer, f double, d datetime, b boolean, x text)");
    TQuery ins(&c);
    ins.SetSQL("insert into t values (:s, :i, :f, :d, :b, :x)");
    ins.ParamByName("s").SetAsString("text");
    // This is 2^53 + 1, the first whole number a double can't hold. It would come back as ...992
    // if it passed through floating point on its way in or out.
    ins.ParamByName("i").SetAsInteger(9007199254740993LL);
    ins.ParamByName("f").SetAsFloat(2.5);
    ins.ParamByName("d").SetAsDate(EncodeDate(2021, 9, 1));
    ins.ParamByName("b").SetAsBoolean(true);
    // Clear counts as a set value, so the statement runs and stores NULL.
    ins.ParamByName("x").Clear();
    EXPECT_EQ(ins.ExecSQL(), 1);
    // The other parameters keep their values between runs, so only the date is set anew.
    ins.ParamByName("d").SetAsDateTime(EncodeDateTime(2021, 9, 1, 13, 5, 7, 0));
    ins.ExecSQL();

    // Joining with an empty text makes an expression without a declared type, which shows the
    // stored text itself. A date is stored without a time, a date with time up to the seconds.
    EXPECT_EQ(ScalarText(c, "select d || '' from t where rowid = 1"), "2021-09-01");
    EXPECT_EQ(ScalarText(c, "select d || '' from t where rowid = 2"), "2021-09-01 13:05:07");

    TQuery q(&c);
    q.Open("select * from t order by rowid");
    ASSERT_EQ(q.RecordCount(), 2);
    // The field type comes from the declared column type, and varchar(20) also gives the size.
    EXPECT_EQ(q.FieldByName("s").DataType(), TFieldType::ftString);
    EXPECT_EQ(q.FieldByName("s").Size(), 20);
    EXPECT_EQ(q.FieldByName("s").AsString(), "text");
    EXPECT_EQ(q.FieldByName("i").AsInteger(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(q.FieldByName("f").AsFloat(), 2.5);
    EXPECT_EQ(q.FieldByName("f").AsString(), "2.5");
    EXPECT_EQ(q.FieldByName("d").DataType(), TFieldType::ftDateTime);
    // A stored date without a time reads as midnight in a datetime column.
    EXPECT_DOUBLE_EQ(q.FieldByName("d").AsDateTime(), EncodeDate(2021, 9, 1));
    EXPECT_TRUE(q.FieldByName("b").AsBoolean());
    // NULL reads as empty text or 0, so only IsNull tells it from a real empty value.
    EXPECT_TRUE(q.FieldByName("x").IsNull());
    EXPECT_EQ(q.FieldByName("x").AsString(), "");
    EXPECT_EQ(q.FieldByName("x").AsInteger(), 0);
    q.Next();
    EXPECT_DOUBLE_EQ(q.FieldByName("d").AsDateTime(), EncodeDateTime(2021, 9, 1, 13, 5, 7, 0));
    EXPECT_THROW(q.FieldByName("nosuch"), EDatabaseError);
}

TEST_F(SQLiteTest, RowsReadIntoMemory) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    c.ExecSQL("CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2), (3);");
    TQuery q(&c);
    // Field names match in any case, so n and N would be one name and the later one gets a number.
    q.Open("select n, n * 2 as twice, n as N from t order by n");
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.Fields(2).FieldName(), "N_1");  // the second of equal names is renamed
    // The product has no declared type; its integer values make it ftLargeint.
    EXPECT_EQ(q.Fields(1).DataType(), TFieldType::ftLargeint);
    std::string seen;
    for (q.First(); !q.Eof(); q.Next()) seen += q.FieldByName("twice").AsString() + ",";
    EXPECT_EQ(seen, "2,4,6,");
    q.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RecordCount(), 0);

    TQuery empty(&c);
    empty.Open("select n from t where n > 10");
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.RecordCount(), 0);
    // An empty result still has its fields, so they can be asked for by name and read as NULL.
    EXPECT_EQ(empty.RecNo(), 0);
    EXPECT_TRUE(empty.FieldByName("n").IsNull());
}

// Columns that queries compare with numbers must be declared numeric: a TEXT column
// compares with a bound number as text.
TEST_F(SQLiteTest, TextColumnComparedWithRealParameterComparesAsText) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    c.ExecSQL("CREATE TABLE t (astext TEXT, asreal REAL); INSERT INTO t VALUES ('10', 10);");
    TQuery q(&c);
    q.SetSQL("select count(*) from t where astext >= :v");
    q.ParamByName("v").SetAsFloat(9.0);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);  // '10' < '9.0' as text
    // A different text brings a new parameter list, so v has to be set again. Here the column is
    // numeric and 10 >= 9.0 holds.
    q.SetSQL("select count(*) from t where asreal >= :v");
    q.ParamByName("v").SetAsFloat(9.0);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

class AttachTest : public SQLiteTest {
protected:
    // The row's text is made from the table name, so a read shows which file it came from. The
    // connection closes on return, before another one attaches the file. An empty key makes a
    // plain file.
    void MakeFile(const std::string& file, const std::string& key, const std::string& table) {
        TSQLiteConnection c;
        c.Open(file, Create(key));
        c.ExecSQL("CREATE TABLE " + table + " (v TEXT); INSERT INTO " + table + " VALUES ('" + table + "-row');");
    }
};

TEST_F(AttachTest, EncryptedAndPlainFilesOnPlainAndKeyedConnections) {
    const std::string key = "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678";
    // A quote in the path would break SQL built from text; bound, it is only a name.
    const std::string encrypted = dir_.File("rules'x.s3db");
    const std::string plain = dir_.File("plain.db3");
    MakeFile(encrypted, key, "fpdprdrlpf");
    MakeFile(plain, "", "extra");

    // Each attached file has a key of its own, independent of the main one, so both files must
    // attach to a plain and to a keyed main database.
    for (std::string mainKey : {std::string(), std::string("main-key")}) {
        SCOPED_TRACE(mainKey.empty() ? "plain main" : "keyed main");
        // Each pass needs its own main file, because one made without a key can't be opened with
        // one.
        const std::string mainFile = dir_.File(mainKey.empty() ? "main1.db" : "main2.db");
        TSQLiteConnection c;
        c.Open(mainFile, Create(mainKey));
        c.ExecSQL("CREATE TABLE own (v TEXT)");
        c.Attach(encrypted, "encrypted", key);
        c.Attach(plain, "unencrypted", "");
        // Unique table names are reachable without the schema name.
        EXPECT_EQ(ScalarText(c, "select v from fpdprdrlpf"), "fpdprdrlpf-row");
        EXPECT_EQ(ScalarText(c, "select v from extra"), "extra-row");
        // Looks into the attached files as well and ignores case.
        EXPECT_TRUE(c.TableExists("FPDPRDRLPF"));
    }

    // A new connection with nothing attached, so that only the failed attach could have made the
    // table visible.
    TSQLiteConnection c;
    c.Open(dir_.File("main3.db"), Create());
    EXPECT_THROW(c.Attach(encrypted, "encrypted", "wrong"), ESQLiteError);
    EXPECT_FALSE(c.TableExists("fpdprdrlpf"));
    // Uses the same schema name again, which SQLite would refuse if it were still taken.
    c.Attach(encrypted, "encrypted", key);  // the failed attach left nothing behind
    EXPECT_TRUE(c.TableExists("fpdprdrlpf"));
}

TEST_F(AttachTest, TraceHoldsStatementsButNoKeyOrBoundText) {
    const std::string key = "f00dfeedf00dfeedf00dfeedf00dfeedf00dfeed";
    MakeFile(dir_.File("rules.s3db"), key, "rules");
    // Declared before the connection because the sink writes into it and must not outlive it.
    std::string trace;
    TSQLiteConnection c;
    // Set before Open so that the statements which hand over the main key would be in the trace
    // too.
    c.SetTraceSink([&](const std::string& line) { trace += line + "\n"; });
    c.Open(dir_.File("main.db"), Create("mainkey-abcdef"));
    c.Attach(dir_.File("rules.s3db"), "encrypted", key);
    c.ExecSQL("CREATE TABLE crm (id INTEGER, name TEXT)");
    TQuery q(&c);
    q.SetSQL("insert into crm values (:id, :name)");
    q.ParamByName("id").SetAsInteger(42);
    q.ParamByName("name").SetAsString("Thandiwe Secret-Surname");
    q.ExecSQL();

    // The ATTACH appears with a numbered parameter, since its path and key are bound and not part
    // of the text.
    EXPECT_NE(trace.find("ATTACH DATABASE ?1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("insert into crm values (:id, :name)"), std::string::npos) << trace;
    // Integers are traced with their values, texts are not: the trace may show :id=42 but no part
    // of the name.
    EXPECT_NE(trace.find(":id=42"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(key), std::string::npos) << trace;
    // Only the start of the main key is searched for, so a shortened key would be found as well.
    EXPECT_EQ(trace.find("mainkey"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Secret-Surname"), std::string::npos) << trace;
}

TEST_F(SQLiteTest, EncryptingAPlainStoreInPlace) {
    const std::string file = dir_.File("crm.s3db");
    {
        // Closed at the end of the block, since the file is replaced by its encrypted form
        // afterwards.
        TSQLiteConnection c;
        c.Open(file, Create());
        c.ExecSQL("CREATE TABLE crm (name TEXT); INSERT INTO crm VALUES ('Plain-Name-Marker'); PRAGMA user_version = 7;");
    }
    // False means that there was nothing to encrypt, because the file is missing or, as below, no
    // longer plain. Neither case is an error, so the call can be repeated.
    EXPECT_FALSE(TSQLiteConnection::EncryptPlainDatabase(dir_.File("missing.s3db"), "k"));
    EXPECT_TRUE(TSQLiteConnection::EncryptPlainDatabase(file, "the-key"));
    EXPECT_EQ(DetectDatabaseFile(file), TDatabaseFileKind::Encrypted);
    EXPECT_EQ(ReadAllBytes(file).find("Plain-Name-Marker"), std::string::npos);
    // No file with this suffix may stay beside the store when the work has succeeded.
    EXPECT_FALSE(std::filesystem::exists(file + ".encrypting"));
    EXPECT_FALSE(TSQLiteConnection::EncryptPlainDatabase(file, "the-key"));  // already encrypted

    TSQLiteConnection c;
    c.Open(file, Mode(TOpenMode::ReadOnly, "the-key"));
    EXPECT_EQ(ScalarText(c, "select name from crm"), "Plain-Name-Marker");
    // user_version is kept in the database header and not in a table, so copying the tables alone
    // would lose it.
    EXPECT_EQ(ScalarText(c, "PRAGMA user_version"), "7");
}

TEST_F(SQLiteTest, StatementCacheKeepsPreparedStatementsByText) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    c.ExecSQL("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT); INSERT INTO t VALUES (1, 'one'), (2, 'two');");
    TQuery q(&c);
    // The same text runs with the keys 1, 2 and 1, so a reused statement must not keep its old
    // value or rows.
    for (int k : {1, 2, 1}) {
        q.Close();
        q.SetSQL("select v from t where k = :k");
        q.ParamByName("k").SetAsInteger(k);
        q.Open();
        EXPECT_EQ(q.FieldByName("v").AsString(), k == 1 ? "one" : "two");
    }
    // Three opens share one entry, and the statements of the ExecSQL script are not in the count.
    EXPECT_EQ(c.CachedStatementCount(), 1u);
    // A cached statement follows a schema change.
    c.ExecSQL("ALTER TABLE t ADD COLUMN w TEXT DEFAULT 'x'");
    q.SetSQL("select * from t where k = :k");
    q.ParamByName("k").SetAsInteger(2);
    q.Open();
    q.Close();
    c.ExecSQL("ALTER TABLE t ADD COLUMN z INTEGER DEFAULT 5");
    // The parameter is still 2, because Close gives up the rows but not the values. The star now
    // has to cover k, v, w and z.
    q.Open();
    EXPECT_EQ(q.FieldCount(), 4);
    EXPECT_EQ(q.FieldByName("z").AsInteger(), 5);

    c.SetStatementCacheEnabled(false);
    // Switching the cache off empties it at once. The query works on without it and adds no new
    // entry.
    EXPECT_EQ(c.CachedStatementCount(), 0u);
    q.Close();
    q.Open();
    EXPECT_EQ(c.CachedStatementCount(), 0u);
    EXPECT_EQ(q.FieldByName("v").AsString(), "two");
}

// The columns kept with a cached statement must follow a schema change that keeps
// their count, made on this connection or on another one.
TEST_F(SQLiteTest, CachedColumnsFollowASchemaChangeOfTheSameWidth) {
    std::string file = dir_.File("cols.db");
    // Two connections on one file. The second stands for another program that changes the tables
    // behind the first one's back.
    TSQLiteConnection c, other;
    c.Open(file, Create());
    c.ExecSQL("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x');");
    other.Open(file, Mode(TOpenMode::ReadWrite));
    struct Case {
        TSQLiteConnection* changer;
        const char* script;
        const char* name;
        TFieldType type;
        const char* text;
    };
    // Both new tables have two columns again, so a check of the column count alone would miss the
    // change. The date is stored with dashes and read back with slashes, since AsString follows
    // the regional settings.
    const Case cases[] = {
        {&c, "DROP TABLE t; CREATE TABLE t (c DOUBLE, d TEXT); INSERT INTO t VALUES (2.5, 'y');", "c",
         TFieldType::ftFloat, "2.5"},
        {&other, "DROP TABLE t; CREATE TABLE t (e DATE, f TEXT); INSERT INTO t VALUES ('2024-02-29', 'z');", "e",
         TFieldType::ftDate, "2024/02/29"},
    };
    TQuery q(&c);
    q.Open("select * from t");
    // Callers may hold on to a field across Close and Open, and this holds while the columns stay
    // the same.
    const TField* kept = &q.FieldByName("a");
    q.Close();
    q.Open("select * from t");
    EXPECT_EQ(&q.FieldByName("a"), kept);  // the same columns: the fields are kept
    EXPECT_EQ(q.FieldByName("a").AsInteger(), 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        q.Close();
        k.changer->ExecSQL(k.script);
        q.Open("select * from t");
        ASSERT_EQ(q.FieldCount(), 2);
        EXPECT_EQ(q.Fields(0).FieldName(), k.name);
        EXPECT_EQ(q.Fields(0).DataType(), k.type);
        EXPECT_EQ(q.Fields(0).AsString(), k.text);
        // The old fields must be gone after a change, so a pointer held from before can't be used
        // any longer.
        EXPECT_EQ(q.FindField("a"), nullptr);
    }
    // A changed schema renews the entry and doesn't add a second one for the same text.
    EXPECT_EQ(c.CachedStatementCount(), 1u);
}

// Expression columns have no declared type: each open takes it from its own first value.
TEST_F(SQLiteTest, UndeclaredColumnTypeIsTakenAgainAtEachOpen) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    TQuery q(&c);
    // The SQL text stays the same while the value goes from integer to text to real. A type kept
    // from the open before would be wrong each time.
    const struct {
        TValue value;
        TFieldType type;
    } cases[] = {{TValue(7LL), TFieldType::ftLargeint}, {TValue("seven"), TFieldType::ftMemo},
                 {TValue(7.5), TFieldType::ftFloat}};
    for (const auto& k : cases) {
        q.Close();
        q.SetSQL("select :v as x");
        q.ParamByName("v").SetValue(k.value);
        q.Open();
        EXPECT_EQ(q.FieldByName("x").DataType(), k.type);
        EXPECT_EQ(q.FieldByName("x").AsString(), k.value.AsString());
    }
}

// Setting the same text again keeps the parameter list but not the values; a closed
// query has no fields.
TEST_F(SQLiteTest, SameTextAgainClearsParameterValuesAndClosedQueryHasNoFields) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    c.ExecSQL("CREATE TABLE t (k INTEGER, v TEXT); INSERT INTO t VALUES (1, 'one');");
    TQuery q(&c);
    q.SetSQL("select v from t where k = :k");
    q.ParamByName("k").SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldByName("v").AsString(), "one");
    // Even an unchanged text closes the query.
    q.SetSQL("select v from t where k = :k");
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.FieldCount(), 0);
    EXPECT_EQ(q.FindField("v"), nullptr);
    ASSERT_EQ(q.Params().size(), 1u);
    EXPECT_FALSE(q.ParamByName("k").Assigned());
    // Without the reset this would run quietly with the 1 from before.
    EXPECT_THROW(q.Open(), EDatabaseError);
    q.ParamByName("k").SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    // Only :v is a parameter; the column k in the text doesn't bring the old one back.
    q.SetSQL("select v, k from t where v = :v");
    ASSERT_EQ(q.Params().size(), 1u);
    EXPECT_EQ(q.Params()[0].Name(), "v");
}

TEST_F(SQLiteTest, ErrorsCarrySQLiteText) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    TQuery q(&c);
    try {
        q.Open("select * from nosuchtable");
        // Reached only if Open doesn't throw; it fails the test and leaves it.
        FAIL();
    } catch (const ESQLiteError& e) {
        EXPECT_NE(std::string(e.what()).find("no such table: nosuchtable"), std::string::npos);
    }
    EXPECT_FALSE(q.Active());
    // A query takes one statement. Scripts with several go through the connection's ExecSQL.
    EXPECT_THROW(q.Open("select 1; select 2"), EDatabaseError);
    // A query without a connection raises an error at Open.
    TQuery none;
    EXPECT_THROW(none.Open("select 1"), EDatabaseError);
}

TEST_F(SQLiteTest, TableStructureFromTableInfo) {
    TSQLiteConnection c;
    c.Open(":memory:", Create());
    c.ExecSQL(
        "CREATE TABLE t (a varchar(64) NOT NULL, b smallint, c integer, d bigint, e unsigned bigint, "
        "f double, g boolean, h datetime, i text, j blob)");
    auto defs = c.TableStructure("t");
    // Fatal, because the loop uses the same index for the ten expected types.
    ASSERT_EQ(defs.size(), 10u);
    // In the order of the columns. varchar with a length is a string but text is a memo, and
    // unsigned bigint has a type apart from bigint.
    const TFieldType expected[] = {TFieldType::ftString,   TFieldType::ftSmallint, TFieldType::ftInteger,
                                   TFieldType::ftLargeint, TFieldType::ftLargeUint, TFieldType::ftFloat,
                                   TFieldType::ftBoolean,  TFieldType::ftDateTime, TFieldType::ftMemo,
                                   TFieldType::ftBlob};
    for (std::size_t i = 0; i < defs.size(); ++i) EXPECT_EQ(defs[i].DataType, expected[i]) << defs[i].Name;
    EXPECT_EQ(defs[0].Size, 64);
    EXPECT_TRUE(defs[0].Required);
    EXPECT_TRUE(c.TableStructure("missing").empty());
    // The quote and the second statement must be taken as part of a strange name. The last check
    // shows that t is still there.
    EXPECT_TRUE(c.TableStructure("x\"); drop table t; --").empty());
    EXPECT_TRUE(c.TableExists("T"));
}

// Seconds and milliseconds may be left out, and a T may stand in place of the space. The text must
// be a real calendar date with nothing behind it, so February 30 and a trailing x are refused, as
// is empty text.
TEST(SQLiteText, DateTimeTextRoundTrip) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"2021-09-01", true},          {"2021-09-01 13:05:07", true}, {"2021-09-01T13:05", true},
                 {"2021-09-01 13:05:07.250", true}, {"2021-02-30", false},      {"01/09/2021", false},
                 {"2021-09-01x", false},           {"", false}};
    for (const Case& k : cases) {
        TDateTime v = 0;
        EXPECT_EQ(TrySQLTextToDateTime(k.text, v), k.ok) << k.text;
    }
    TDateTime v = 0;
    ASSERT_TRUE(TrySQLTextToDateTime("2021-09-01 13:05:07.250", v));
    EXPECT_EQ(DateTimeToSQLText(v), "2021-09-01 13:05:07.250");
    // Midnight is written as a date alone, and milliseconds appear only when there are some.
    EXPECT_EQ(DateTimeToSQLText(EncodeDate(1950, 1, 2)), "1950-01-02");
    // A quote inside a name is doubled, as SQL asks, so it can't end the name early.
    EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

}  // namespace
}  // namespace vx
