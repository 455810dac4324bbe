// The Firebird layer against databases the tests create in embedded mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/datetime.h"
#include "testsupport/testsupport.h"
#include "tools/import/firebird/fbdatabase.h"
#include "tools/import/firebird/vextadatabases.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The engine's folders for the whole program, and its end after the last test.
class TFirebirdEngineEnvironment : public ::testing::Environment {
public:
    // googletest runs this before the first fixture is set up, so the folders are in place before
    // anything connects. A connection opened earlier would start the engine with its default
    // folder choice instead.
    void SetUp() override {
        root_ = std::make_unique<vx::testing::TTempDir>();
        PrepareFirebirdEngine((root_->Path() / "fb-lock").string(), (root_->Path() / "fb-tmp").string());
    }
    // The order matters: the engine is stopped while its lock and temporary folders still exist,
    // and only then does the reset delete them.
    void TearDown() override {
        ShutdownFirebirdEngine();
        root_.reset();
    }
    static fs::path LockFolder() { return root_->Path() / "fb-lock"; }

private:
    static inline std::unique_ptr<vx::testing::TTempDir> root_;
};

// The initializer runs before main, so the environment is registered by the time the tests start.
// googletest owns the object and deletes it; nothing here may do so.
const auto* const kEngineEnvironment = ::testing::AddGlobalTestEnvironment(new TFirebirdEngineEnvironment);

// One database for the program's tests, in the Windows code page as the older
// product's are; each test uses tables of its own.
class FirebirdLayer : public ::testing::Test {
protected:
    // Runs once for the fixture and only creates the file; each test then attaches to it on its
    // own. The default character set is WIN1252 while the connection speaks UTF-8, so text is
    // converted in both directions. Tables stay in the file from one test to the next, so two
    // tests must not create the same name.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<vx::testing::TTempDir>();
        params_.Database = (dir_->Path() / "layer.fdb").string();
        params_.UserName = "SYSDBA";
        params_.Password = "not-checked";
        TFirebirdConnection::CreateDatabase(params_, "WIN1252", false);
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override { db_.Open(params_); }

    static inline std::unique_ptr<vx::testing::TTempDir> dir_;
    static inline TFirebirdConnectParams params_;
    // A new connection for each test. Queries are locals of the test body, so they are gone before
    // this member closes, as the connection requires.
    TFirebirdConnection db_;
};

TEST_F(FirebirdLayer, ColumnsOfEachTypeBecomeTheDatasetsValues) {
    db_.ExecSQL(
        "create table typed (id integer not null, c char(5), v varchar(20), n numeric(12,2), small numeric(4,3), "
        "big bigint, s smallint, d double precision, f float, dt date, t time, ts timestamp, b boolean, "
        "memo blob sub_type text)");
    // The values sit at the edges of the conversions. Byte EA is one character in WIN1252 and has
    // to arrive as the two UTF-8 bytes C3 AA. -0.005 has a sign but no whole part.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so any detour through floating
    // point would show.
    db_.ExecSQL(
        "insert into typed values (1, 'F', _WIN1252 x'4AEA726F6D65', 123.45, -0.005, 9007199254740993, -7, 0.1, 0.5, "
        "'2001-02-03', '12:30:15.5', '2001-02-03 06:00:00', true, 'a long note')");
    // Leaves every column but the key null, so the same table of cases can check nulls in the
    // second row.
    db_.ExecSQL("insert into typed (id) values (2)");
    TFirebirdQuery q(&db_);
    q.Open("select * from typed order by id");
    ASSERT_EQ(q.RecordCount(), 2);

    struct Case {
        const char* column;
        TFieldType type;
        TValue value;
    };
    // NUMERIC columns are expected as strings, because their exact decimal is kept as text. Times
    // are fractions of a day: 12:30:15.5 is 45015.5 seconds divided by 86400, and 06:00 adds 0.25
    // to the day number.
    const Case cases[] = {
        {"C", TFieldType::ftString, TValue("F")},  // the pad blanks of CHAR(5) are gone
        {"V", TFieldType::ftString, TValue("J\xC3\xAArome")},
        {"N", TFieldType::ftString, TValue("123.45")},
        {"SMALL", TFieldType::ftString, TValue("-0.005")},
        {"BIG", TFieldType::ftLargeint, TValue(9007199254740993LL)},
        {"S", TFieldType::ftSmallint, TValue(-7)},
        {"D", TFieldType::ftFloat, TValue(0.1)},
        {"F", TFieldType::ftFloat, TValue(0.5)},
        {"DT", TFieldType::ftDate, TValue::FromDateTime(EncodeDate(2001, 2, 3))},
        {"T", TFieldType::ftDateTime, TValue::FromDateTime((12 * 3600 + 30 * 60 + 15.5) / 86400.0)},
        {"TS", TFieldType::ftDateTime, TValue::FromDateTime(EncodeDate(2001, 2, 3) + 0.25)},
        {"B", TFieldType::ftBoolean, TValue(true)},
        {"MEMO", TFieldType::ftMemo, TValue("a long note")},
    };
    q.First();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const TField& f = q.FieldByName(c.column);
        EXPECT_EQ(f.DataType(), c.type);
        // Day fractions are rounded, so they are compared with a tolerance. 1e-9 of a day is about
        // 0.09 milliseconds, just under the engine's unit of 0.1, so a value wrong by one unit
        // still fails.
        if (c.value.Kind() == TValueKind::DateTime) {
            EXPECT_NEAR(f.AsFloat(), c.value.AsFloat(), 1e-9);
        } else {
            EXPECT_EQ(f.Value(), c.value) << f.AsString();
        }
    }
    // 36925 is 2001-02-03 in the program's day numbers.
    EXPECT_EQ(q.FieldByName("DT").AsFloat(), 36925.0);
    q.Next();
    for (const Case& c : cases) EXPECT_TRUE(q.FieldByName(c.column).Value().IsNull()) << c.column;
    // Column 1 is the CHAR and column 3 the NUMERIC. IsText follows the engine's type, so it is
    // false for a NUMERIC even though its field holds a string.
    EXPECT_TRUE(q.Columns()[1].IsText());
    EXPECT_FALSE(q.Columns()[3].IsText());
}

TEST_F(FirebirdLayer, AColumnOfAnUnknownTypeIsRefusedByName) {
    db_.ExecSQL("create table odd (id integer, picture blob sub_type binary)");
    // The picture is null on purpose: the refusal depends on the column's type and not on what a
    // row holds.
    db_.ExecSQL("insert into odd values (1, null)");
    TFirebirdQuery q(&db_);
    try {
        q.Open("select id, picture from odd");
        FAIL() << "opened";
    } catch (const EFirebirdError& e) {
        EXPECT_NE(std::string(e.what()).find("The column PICTURE has a type that cannot be read"), std::string::npos)
            << e.what();
    }
    // A refused Open leaves the query closed, not half open with some of the columns.
    EXPECT_FALSE(q.Active());
    // The query is usable afterwards.
    q.Open("select id from odd");
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(FirebirdLayer, ParametersAreBoundByNameWithTheirOwnTypes) {
    db_.ExecSQL(
        "create table bound (id integer, name varchar(30), amount numeric(10,2), born date, stamp timestamp, "
        "flag boolean, note varchar(40))");
    TFirebirdQuery ins(&db_);
    // Seven columns but six parameters: the quoted ':not_a_parameter' is a literal and must reach
    // the table unchanged.
    ins.SetSQL(
        "insert into bound values (:ID, :Name, :amount, :BORN, :stamp, :flag, ':not_a_parameter')");
    ASSERT_EQ(ins.Params().size(), 6u);
    struct Row {
        TValue id, name, amount, born, at, flag;
    };
    // The name's literal is split because a hex escape takes every hex digit that follows, so
    // "\xA9e" would be read as one escape. The apostrophe needs no doubling, since the value is
    // bound and not pasted into the SQL.
    const Row rows[] = {
        {TValue(1), TValue("Ren\xC3\xA9" "e O'Neill"), TValue(1234.5), TValue::FromDateTime(EncodeDate(1980, 5, 17)),
         TValue::FromDateTime(EncodeDate(2020, 1, 2) + 0.75), TValue(true)},
        {TValue(2), TValue::Null(), TValue("99"), TValue::Null(), TValue::Null(), TValue(false)},
    };
    db_.StartTransaction();
    // The same query runs once per row, so the second pass must replace each earlier value, also
    // with null. The spelling of the names differs from the SQL to show that case is ignored.
    for (const Row& r : rows) {
        ins.ParamByName("id").SetValue(r.id);
        ins.ParamByName("NAME").SetValue(r.name);
        ins.ParamByName("Amount").SetValue(r.amount);
        ins.ParamByName("born").SetValue(r.born);
        ins.ParamByName("STAMP").SetValue(r.at);
        ins.ParamByName("flag").SetValue(r.flag);
        ins.ExecSQL();
    }
    db_.Commit();

    TFirebirdQuery q(&db_);
    // K stands twice in the text but is one parameter, and its single value fills both places.
    // With K = 1 the first condition finds row 1, and the second finds row 2, whose name is null.
    q.SetSQL("select * from bound where id = :K or (id > :K and name is null) order by id");
    ASSERT_EQ(q.Params().size(), 1u);
    q.ParamByName("k").SetAsInteger(1);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "Ren\xC3\xA9" "e O'Neill");  // stored in WIN1252, read as UTF-8
    // The column's scale decides the digits: 1234.5 bound as a number reads back as "1234.50", and
    // the text "99" below as "99.00".
    EXPECT_EQ(q.FieldByName("AMOUNT").AsString(), "1234.50");
    EXPECT_EQ(q.FieldByName("BORN").AsFloat(), EncodeDate(1980, 5, 17));
    EXPECT_NEAR(q.FieldByName("STAMP").AsFloat(), EncodeDate(2020, 1, 2) + 0.75, 1e-9);
    EXPECT_TRUE(q.FieldByName("FLAG").AsBoolean());
    EXPECT_EQ(q.FieldByName("NOTE").AsString(), ":not_a_parameter");
    q.Next();
    EXPECT_TRUE(q.FieldByName("NAME").Value().IsNull());
    EXPECT_EQ(q.FieldByName("AMOUNT").AsString(), "99.00");
    EXPECT_FALSE(q.FieldByName("FLAG").AsBoolean());
    EXPECT_THROW(q.ParamByName("nope"), EDatabaseError);
}

// Row 1 is rolled back, row 2 committed explicitly and row 3 inserted outside a transaction, so
// exactly 2 and 3 must remain.
TEST_F(FirebirdLayer, ARolledBackTransactionLeavesNothingAndACommittedOneStays) {
    db_.ExecSQL("create table tx (id integer)");
    TFirebirdQuery ins(&db_);
    ins.SetSQL("insert into tx values (:ID)");
    db_.StartTransaction();
    ins.ParamByName("ID").SetAsInteger(1);
    ins.ExecSQL();
    db_.Rollback();
    db_.StartTransaction();
    ins.ParamByName("ID").SetAsInteger(2);
    ins.ExecSQL();
    db_.Commit();
    // Without a transaction of the caller's the statement commits itself.
    ins.ParamByName("ID").SetAsInteger(3);
    ins.ExecSQL();
    // Reattaching makes the check strict: Close rolls back whatever is still open, so only rows
    // that were really committed can be read afterwards.
    db_.Close();
    db_.Open(params_);
    TFirebirdQuery q(&db_);
    q.Open("select id from tx order by id");
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
    q.Next();
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
}

TEST_F(FirebirdLayer, AStatementPreparedBeforeTheConnectionReopensIsPreparedAgain) {
    db_.ExecSQL("create table again (id integer)");
    db_.ExecSQL("insert into again values (7)");
    TFirebirdQuery q(&db_);
    q.Open("select id from again");
    EXPECT_EQ(q.Fields(0).AsInteger(), 7);
    // The query keeps its text and its prepared statement across this, but that statement belongs
    // to the attachment being closed. The next Open has to notice the new attachment and prepare
    // the text again.
    db_.Close();
    db_.Open(params_);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 7);
}

TEST_F(FirebirdLayer, TextOfACharacterSetNoneColumnThatIsNotUtf8IsReadAsWindows1252) {
    db_.ExecSQL("create table raw (a varchar(10) character set none, b varchar(10) character set none)");
    // In 4A EA, the byte EA begins a longer UTF-8 sequence that never follows, so the text is read
    // as Windows-1252. 4A C3 AA is valid UTF-8 and is kept. Both give the same string.
    db_.ExecSQL("insert into raw values (x'4AEA', x'4AC3AA')");
    TFirebirdQuery q(&db_);
    q.Open("select a, b from raw");
    EXPECT_EQ(q.FieldByName("A").AsString(), "J\xC3\xAA");
    EXPECT_EQ(q.FieldByName("B").AsString(), "J\xC3\xAA");
}

TEST_F(FirebirdLayer, EngineErrorsCarryTheEnginesText) {
    TFirebirdQuery q(&db_);
    try {
        // The engine folds unquoted names to upper case, so its message holds NO_SUCH_TABLE.
        q.Open("select * from no_such_table");
        FAIL();
    } catch (const EFirebirdError& e) {
        EXPECT_NE(std::string(e.what()).find("NO_SUCH_TABLE"), std::string::npos) << e.what();
        EXPECT_EQ(e.SQLCode(), -204);
    }
    TFirebirdConnection other;
    // A copy, because params_ is shared by the fixture's tests and must keep naming the real file.
    TFirebirdConnectParams missing = params_;
    missing.Database = (dir_->Path() / "missing.fdb").string();
    try {
        other.Open(missing);
        FAIL();
    } catch (const EFirebirdError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.Database), std::string::npos) << e.what();
    }
    EXPECT_FALSE(other.IsOpen());
}

TEST_F(FirebirdLayer, TheEnginesLockFilesLieInOurPrivateFolder) {
    const fs::path lock = TFirebirdEngineEnvironment::LockFolder();
    EXPECT_EQ(std::string(std::getenv("FIREBIRD_LOCK")), lock.string());
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The fixture's SetUp has already connected, so the engine has started and written its lock
    // files here.
    EXPECT_FALSE(fs::is_empty(lock));
    // Once the engine runs, its folders stay.
    EXPECT_THROW(PrepareFirebirdEngine(lock.string() + "-other", lock.string() + "-tmp"), EFirebirdError);
}

TEST(FirebirdParameterMarkers, NamesOutsideLiteralsAndCommentsBecomeQuestionMarks) {
    struct Case {
        const char* sql;
        const char* engineSql;
        std::vector<std::string> names;
    };
    // Names come back as written and with repeats, one for each "?", because values are bound by
    // position. The doubled quote in 'it''s :no' does not end the literal, and a colon followed by
    // a blank is left alone.
    const Case cases[] = {
        {"select * from doc where doc_code = :code", "select * from doc where doc_code = ?", {"code"}},
        {"a = :A and b = :a_1 or c = :A", "a = ? and b = ? or c = ?", {"A", "a_1", "A"}},
        {"x = ':no' and \"col:no\" = 1 -- :no\n and y = :yes /* :no */", "x = ':no' and \"col:no\" = 1 -- :no\n and y = ? /* :no */",
         {"yes"}},
        {"x = 'it''s :no' and z = :z", "x = 'it''s :no' and z = ?", {"z"}},
        {"x = : y", "x = : y", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(ReplaceParameterMarkers(c.sql, names), c.engineSql) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

TEST(FirebirdScaledIntegers, AreExactDecimalText) {
    struct Case {
        std::int64_t value;
        int scale;
        char separator;
        const char* text;
    };
    // Zeros are filled in up to the scale, so -5 at -3 becomes -0.005, and a positive scale
    // appends them, so 7 at 2 becomes 700. INT64_MIN has no positive counterpart in 64 bits, so
    // plain negation cannot produce its digits.
    const Case cases[] = {
        {12345, -2, '.', "123.45"}, {12345, -2, ',', "123,45"}, {-5, -3, '.', "-0.005"}, {5, -1, '.', "0.5"},
        {0, -2, '.', "0.00"},       {-100, -2, '.', "-1.00"},   {7, 0, '.', "7"},        {7, 2, '.', "700"},
        {INT64_MIN, -4, '.', "-922337203685477.5808"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaledIntegerText(c.value, c.scale, c.separator), c.text) << c.value;
}

TEST(FirebirdPaths, PartsAreFoundWithoutRegardToLetterCase) {
    vx::testing::TTempDir tmp;
    const fs::path vexta = tmp.Path() / "Vexta";
    fs::create_directories(vexta / "db");
    std::ofstream(vexta / "db" / "crm.FDB") << "x";
    // Two folders differing only in case show that the exact name wins. This needs a file system
    // that tells them apart.
    fs::create_directories(vexta / "Exact");
    fs::create_directories(vexta / "EXACT");
    std::ofstream(vexta / "Exact" / "Application.fdb") << "x";
    struct Case {
        const char* relative;
        fs::path found;
    };
    // Each part is matched separately: in DB\Missing.fdb the folder is still corrected to db while
    // the file name stays as written. With an unknown folder the rest stays as written too.
    const Case cases[] = {
        {"DB\\CRM.fdb", vexta / "db" / "crm.FDB"},
        {"db/crm.fdb", vexta / "db" / "crm.FDB"},
        {"Exact\\Application.fdb", vexta / "Exact" / "Application.fdb"},
        {"DB\\Missing.fdb", vexta / "db" / "Missing.fdb"},
        {"Nowhere\\CRM.fdb", vexta / "Nowhere" / "CRM.fdb"},
    };
    for (const Case& c : cases) EXPECT_EQ(FindPathIgnoringCase(vexta.string(), c.relative), c.found.string()) << c.relative;
    EXPECT_EQ(VextaDatabaseParams(vexta.string(), kVextaCRMDatabase, VextaCRMCredentials()).Database,
              (vexta / "db" / "crm.FDB").string());
}

TEST(FirebirdCredentials, AreSettingsWithTheOlderProductsDefaults) {
    EXPECT_EQ(VextaCRMCredentials().UserName, "hx4dp");
    EXPECT_EQ(VextaCRMCredentials().Password, "zr8ek");
    EXPECT_EQ(VextaApplicationCredentials().UserName, "qb7ur2x");
    EXPECT_EQ(VextaApplicationCredentials().Password, "tw9nk4v");
    SetVextaCRMCredentials({"other", "secret"});
    EXPECT_EQ(VextaCRMCredentials().Password, "secret");
    // The credentials are shared by the whole process, so the defaults are put back for tests that
    // run later. The checks above are EXPECTs, which do not leave the test, so a failed one still
    // gets here.
    SetVextaCRMCredentials({"hx4dp", "zr8ek"});
}

}  // namespace
}  // namespace vx
