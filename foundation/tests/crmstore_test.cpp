/*
 * Checks the client store from mounting its file to searching and describing the clients in it.
 * The fixture-based tests open a store through TCRMUser, change it with TCRMUser calls or direct
 * SQL, and read the result back with Scalar, so what reached the table is compared as text. Order
 * matters throughout: InitilizeCRMDBStore connects the engine, PrepareCRMDatabase or a conversion
 * then completes the table, and FinalizeCRMDBStore drops the engine again. CRMImportTest and
 * CRMSearchTest add a prepared old client file and a fixed set of people. Numbering, folding and
 * the column statements are also tested directly through the internal functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "crmtestsupport.h"
#include "foundation/aesencrypt.h"
#include "foundation/crmstoreinternal.h"
#include "foundation/encryptedini.h"
#include "foundation/utils.h"
#include "platform/datetime.h"

namespace vx {
namespace {

using vx::testing::CRMStoreTest;
using vx::testing::ReadAllBytes;

// ---------------------------------------------------------------------------------
// Mounting

struct MountCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and hold
    // nothing but letters and digits.
    const char* name;
    // Makes the file at the path (or nothing).
    std::function<void(const std::string&)> make;
    // The expected result of InitilizeCRMDBStore. When it is false the test ends right after that
    // check, so kindAfter is not read for such a case and its Missing value is a filler.
    bool connects;
    TDatabaseFileKind kindAfter;  // after a client was saved (when connected)
};

// Builds a small store with just the two key columns and one client, number 7. The Surname column
// is absent on purpose: the mount test can save a surname into such a file only after
// PrepareCRMDatabase has added the remaining columns.
void MakeStore(const std::string& file, const std::string& key) {
    TSQLiteConnection c;
    TConnectionOptions o;
    o.Mode = TOpenMode::CreateUTF8;
    o.Key = key;
    c.Open(file, o);
    c.ExecSQL("CREATE TABLE CRM (CRMID INTEGER PRIMARY KEY, GUID varchar(40)); INSERT INTO CRM VALUES (7, '{G7}');");
}

class CRMMountTest : public CRMStoreTest, public ::testing::WithParamInterface<MountCase> {};

// Runs one file through its whole life: made, mounted, written, closed, examined, mounted again.
// The file must exist in its final form before InitilizeCRMDBStore, because the mount has to
// decide from the bytes on disk how to open it.
TEST_P(CRMMountTest, PlainOnlyWhenTheFileBeginsWithSQLite) {
    const MountCase& c = GetParam();
    c.make(Folders().sCRMDBPath);
    ASSERT_EQ(TCRMUser::InitilizeCRMDBStore(), c.connects);
    if (!c.connects) return;
    TCRMUser::PrepareCRMDatabase();
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetSurname("Mokoena-Private-Name");
    ASSERT_NO_THROW(u->Save());
    // While mounted, the name may sit in the write-ahead log only.
    const std::string wal = ReadAllBytes(Folders().sCRMDBPath + "-wal");
    // Guards the search below: in an empty log the name would be absent whatever the encryption
    // did, and the check would pass without proving anything.
    EXPECT_FALSE(wal.empty());
    if (c.kindAfter == TDatabaseFileKind::Encrypted) EXPECT_EQ(wal.find("Mokoena-Private-Name"), std::string::npos);
    // The store has to be closed before its main file is examined. SQLite moves the write-ahead
    // log into the main file when the last connection closes, so only from then on is the saved
    // client to be expected there.
    TCRMUser::FinalizeCRMDBStore();
    EXPECT_EQ(DetectDatabaseFile(Folders().sCRMDBPath), c.kindAfter);
    if (c.kindAfter == TDatabaseFileKind::Encrypted) {
        EXPECT_EQ(ReadAllBytes(Folders().sCRMDBPath).find("Mokoena-Private-Name"), std::string::npos);
    }
    // Mounted again, the client is there.
    ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
    // The row made by MakeStore has no surname, so the count is 1 in each connecting case, whether
    // the store started out missing, plain or encrypted.
    EXPECT_EQ(Scalar("select count(*) from CRM where Surname = 'Mokoena-Private-Name'"), "1");
}

// The encrypted case passes the key derived by GeneratePassword, the same derivation as in the
// wrong-key case, so those two differ in the password alone. The 15-byte case writes the visible
// text of the SQLite header; the full header string has a closing zero byte as its 16th, which
// streaming a literal does not write.
INSTANTIATE_TEST_SUITE_P(
    Files, CRMMountTest,
    ::testing::Values(
        MountCase{"Missing", [](const std::string&) {}, true, TDatabaseFileKind::Encrypted},
        MountCase{"Plain", [](const std::string& f) { MakeStore(f, ""); }, true, TDatabaseFileKind::Plain},
        MountCase{"Encrypted",
                  [](const std::string& f) { MakeStore(f, TAESEncrypt::GeneratePassword(ClientStorePassword())); },
                  true, TDatabaseFileKind::Encrypted},
        // 15 bytes of the header are not enough: taken as encrypted, which it is not.
        MountCase{"FifteenBytes",
                  [](const std::string& f) { std::ofstream(f, std::ios::binary) << "SQLite format 3"; }, false,
                  TDatabaseFileKind::Missing},
        MountCase{"EncryptedWithAnotherKey",
                  [](const std::string& f) { MakeStore(f, TAESEncrypt::GeneratePassword("another password")); },
                  false, TDatabaseFileKind::Missing}),
    [](const auto& info) { return std::string(info.param.name); });

// Finalizing must work with no engine present as well as after a mount. Afterwards the two
// yes-or-no questions answer false without throwing, whereas NewCRMUser throws, since it has no
// number it could truthfully return.
TEST_F(CRMStoreTest, FinalizeForgetsTheEngineAndIsAlwaysTrue) {
    EXPECT_TRUE(TCRMUser::FinalizeCRMDBStore());
    Mount();
    EXPECT_NE(TCRMUser::GetCRMDBObject(), nullptr);
    EXPECT_TRUE(TCRMUser::FinalizeCRMDBStore());
    EXPECT_EQ(TCRMUser::GetCRMDBObject(), nullptr);
    EXPECT_FALSE(TCRMUser::DoesCRMTableExists());
    EXPECT_FALSE(TCRMUser::HasCRMDBBeenConverted());
    EXPECT_THROW(TCRMUser::NewCRMUser(), Exception);
}

// ---------------------------------------------------------------------------------
// Table and columns

TEST(CRMColumns, StatementsForTheMissingColumnsOnly) {
    std::vector<std::string> all;
    for (const CRMAttribute& a : kCRMAttributes) all.push_back(std::string(a.FieldName));
    EXPECT_TRUE(CRMMissingColumnStatements(all).empty());

    std::vector<std::string> lacking = all;
    // The erase needs a valid position, so IDType must stay among the attribute names; if find
    // returned the end, the erase would be undefined.
    lacking.erase(std::find(lacking.begin(), lacking.end(), "IDType"));
    EXPECT_EQ(CRMMissingColumnStatements(lacking),
              std::vector<std::string>{"alter table CRM add column \"IDType\" varchar(32);"});

    // A new table has the two keys: the shared Firstname column is added once.
    std::vector<std::string> fresh = CRMMissingColumnStatements({"CRMID", "guid"});
    // 51 statements plus the two keys make the 53 columns counted in the next test. The key is
    // passed as lower-case guid, and that spelling must not lead to a second GUID column.
    ASSERT_EQ(fresh.size(), 51u);
    // One sample for each SQL type. The positions follow the order of kCRMAttributes with the
    // repeated Firstname left out, so inserting or moving an attribute shifts these indexes.
    EXPECT_EQ(fresh[0], "alter table CRM add column \"Title\" integer;");
    EXPECT_EQ(fresh[4], "alter table CRM add column \"DateOfBirth\" datetime;");
    EXPECT_EQ(fresh[9], "alter table CRM add column \"MonthlyIncome\" double;");
    EXPECT_EQ(fresh[31], "alter table CRM add column \"IsLegalEntity\" boolean;");
    EXPECT_EQ(fresh[38], "alter table CRM add column \"PostalAddress2\" varchar(50);");
    EXPECT_EQ(std::count_if(fresh.begin(), fresh.end(),
                            [](const std::string& s) { return s.find("\"Firstname\"") != std::string::npos; }),
              1);
}

// Builds a table that lacks one column, with a row in it, and lets PrepareCRMDatabase complete it.
// SQLite appends an added column at the end, which is why IDType is looked for with
// columns.back().
TEST_F(CRMStoreTest, PreparingAddsTheMissingColumnAndKeepsTheRows) {
    ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
    ASSERT_TRUE(TCRMUser::CreateCRMTable());
    std::vector<std::string> statements = CRMMissingColumnStatements({"CRMID", "GUID"});
    statements.pop_back();  // IDType
    for (const std::string& s : statements) Store().ExecSQL(s);
    Store().ExecSQL("INSERT INTO CRM (CRMID, GUID, Surname) VALUES (3, '{G3}', 'Nkosi')");
    TCRMUser::PrepareCRMDatabase();
    std::vector<TFieldDef> columns = Store().TableStructure("CRM");
    ASSERT_EQ(columns.size(), 53u);
    EXPECT_EQ(columns.back().Name, "IDType");
    EXPECT_EQ(columns.back().Size, 32);
    EXPECT_EQ(Scalar("select Surname from CRM where CRMID = 3"), "Nkosi");
    // A complete table is left as it is.
    TCRMUser::PrepareCRMDatabase();
    EXPECT_EQ(Store().TableStructure("CRM").size(), 53u);
    // Checked after the second PrepareCRMDatabase, so it also shows that repeating the call
    // neither fails on the existing indexes nor adds more.
    EXPECT_EQ(Scalar("select count(*) from sqlite_master where type = 'index'"), "2");
}

// The conversion prepares the table before it looks at old clients. With no engine mounted that
// first step fails, and the run must end there: one report with the error flag set and the done
// flag clear, and the detail in the log.
TEST_F(CRMStoreTest, PreparingAnUnmountedStoreReportsTheCreationError) {
    std::vector<std::tuple<std::string, bool, bool>> reports;
    TCRMUser::ConvertCRMINItoDB([&](const std::string& m, bool err, bool done) { reports.emplace_back(m, err, done); },
                                false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<0>(reports[0]),
              "Error occured while creating the CRM database. Please contact the help desk.");
    EXPECT_TRUE(std::get<1>(reports[0]));
    EXPECT_FALSE(std::get<2>(reports[0]));
    EXPECT_NE(LogText().find("Exception creating CRM DB. "), std::string::npos);
}

// ---------------------------------------------------------------------------------
// The old client file

struct Report {
    std::string Msg;
    bool Err, Done;
    // Compares the text and both flags, which lets the tests compare whole report lists, including
    // their length and order.
    friend bool operator==(const Report&, const Report&) = default;
};

class CRMImportTest : public CRMStoreTest {
protected:
    // Each section covers different input. client1 has its own number and GUID, padded text, a
    // number with a space and a decimal comma, and a key that is no column. The section named
    // empty has a blank first name and an email, which is not enough to be imported. client3 lacks
    // both number and GUID. The store is mounted but not prepared, so creating the table is left
    // to the conversion or to the test.
    void SetUp() override {
        CRMStoreTest::SetUp();
        TAESEncrypt::InitializeDefault();
        TEncryptedIniFile ini(CRMOldClientFilePath());
        ini.WriteString("client1", "GUID", "{OLD-1}");
        ini.WriteString("client1", "CRMID", "5");
        ini.WriteString("client1", "Firstname", "  Thandi ");
        ini.WriteString("client1", "Surname", "Dlamini");
        ini.WriteString("client1", "IsLegalEntity", "1");
        ini.WriteString("client1", "MonthlyIncome", "12 345,5");
        ini.WriteString("client1", "DateOfBirth", "29000");
        ini.WriteString("client1", "NotAColumn", "x");
        ini.WriteString("empty", "Firstname", "  ");
        ini.WriteString("empty", "Email", "nobody@example.com");
        ini.WriteString("client3", "Surname", "Botha");
        ini.WriteString("client3", "IsLegalEntity", "True");
        ini.WriteString("client3", "DateOfBirth", "");
        ini.UpdateFile();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
    }
    // The callback appends to a local vector by reference, so the conversion must have made its
    // last report by the time ConvertCRMINItoDB returns.
    std::vector<Report> Convert() {
        std::vector<Report> reports;
        TCRMUser::ConvertCRMINItoDB([&](const std::string& m, bool e, bool d) { reports.push_back({m, e, d}); },
                                    false);
        return reports;
    }
};

// The progress texts count sections, not imported clients: three are announced, but the one
// without a name is passed over and two rows result.
TEST_F(CRMImportTest, ImportsTheClientsWithNamesOnceWithTheProgressTexts) {
    EXPECT_EQ(Convert(), (std::vector<Report>{{"Mounting old CRM database...", false, false},
                                              {"Getting user list...", false, false},
                                              {"Importing user 1 of 3.", false, false},
                                              {"Importing user 2 of 3.", false, false},
                                              {"Importing user 3 of 3.", false, false},
                                              {"", false, true}}));
    EXPECT_EQ(Scalar("select count(*) from CRM"), "2");
    EXPECT_EQ(Scalar("select Firstname || '|' || IsLegalEntity || '|' || MonthlyIncome || '|' || DateOfBirth "
                     "from CRM where GUID = '{OLD-1}' and CRMID = 5"),
              "Thandi|1|12345.5|29000");
    // Booleans are true only for "1"; an empty birth date is no date; a client
    // without a GUID gets one, and a number after the others.
    EXPECT_EQ(Scalar("select quote(IsLegalEntity) from CRM where Surname = 'Botha'"), "0");
    EXPECT_EQ(Scalar("select DateOfBirth is null from CRM where Surname = 'Botha'"), "1");
    // A GUID in text form has 36 characters, and the two braces make 38.
    EXPECT_EQ(Scalar("select length(GUID) from CRM where Surname = 'Botha'"), "38");
    // client1 brought number 5 along, so the client without a number gets 5 + 1 = 6.
    EXPECT_EQ(Scalar("select CRMID from CRM where Surname = 'Botha'"), "6");
    const std::string log = LogText();
    EXPECT_NE(log.find("Now converting the CRM database..."), std::string::npos);
    EXPECT_NE(log.find("Going to convert 3 users..."), std::string::npos);

    // Run again: nothing more, completion at once.
    EXPECT_EQ(Convert(), (std::vector<Report>{{"", false, true}}));
    EXPECT_EQ(Scalar("select count(*) from CRM"), "2");
    // Not even when every client was deleted meanwhile.
    ASSERT_TRUE(TCRMUser::DeleteCRMUser(5));
    ASSERT_TRUE(TCRMUser::DeleteCRMUser(6));
    // Closing and mounting again drops what the engine held in memory. The conversion must
    // therefore be recorded in the store itself; an empty table alone would look like a store that
    // was never converted.
    TCRMUser::FinalizeCRMDBStore();
    ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
    EXPECT_EQ(Convert(), (std::vector<Report>{{"", false, true}}));
    EXPECT_EQ(Scalar("select count(*) from CRM"), "0");
}

// The first run skips the import because Anna is there, and must still record the conversion. Anna
// got number 1 in the empty table; once she is deleted nothing but that record keeps the second
// run from importing the old clients.
TEST_F(CRMImportTest, AStoreHoldingClientsIsNotConvertedAndRecordsSo) {
    TCRMUser::PrepareCRMDatabase();
    AddPerson("Anna", "Smit", 0, "");
    EXPECT_EQ(Convert(), (std::vector<Report>{{"", false, true}}));
    ASSERT_TRUE(TCRMUser::DeleteCRMUser(1));
    EXPECT_EQ(Convert(), (std::vector<Report>{{"", false, true}}));
    EXPECT_EQ(Scalar("select count(*) from CRM"), "0");
}

// Both named clients now ask for number 5. The one imported first, Dlamini, keeps it, and Botha
// moves on to 6 instead of failing on the primary key or replacing the other row.
TEST_F(CRMImportTest, ADuplicateNumberInTheOldFileTakesTheNextOne) {
    TEncryptedIniFile ini(CRMOldClientFilePath());
    ini.WriteString("client3", "CRMID", "5");
    ini.UpdateFile();
    Convert();
    EXPECT_EQ(Scalar("select group_concat(CRMID || Surname) from (select * from CRM order by CRMID)"),
              "5Dlamini,6Botha");
}

// An unreadable file still ends with the completion report, so the program can go on, but the
// conversion is not recorded. That is what lets the next run import Venter once the file can be
// read; recording it would lose the old clients for good.
TEST_F(CRMImportTest, AnUnreadableOldFileIsTriedAgainAtTheNextStart) {
    std::ofstream(CRMOldClientFilePath(), std::ios::binary | std::ios::trunc) << "not encrypted at all";
    EXPECT_EQ(Convert().back(), (Report{"", false, true}));
    EXPECT_FALSE(CRMConversionRecorded(Store()));
    TEncryptedIniFile ini(CRMOldClientFilePath());
    ini.WriteString("later", "Surname", "Venter");
    ini.UpdateFile();
    Convert();
    EXPECT_EQ(Scalar("select Surname from CRM"), "Venter");
    EXPECT_TRUE(CRMConversionRecorded(Store()));
}

// The table must exist before the trigger can be made, hence the early PrepareCRMDatabase. The
// trigger refuses Botha, who comes after Dlamini. RAISE(ABORT) undoes just the failing statement,
// so a count of 0 proves that the import itself takes back the rows it had already inserted.
TEST_F(CRMImportTest, AFailedImportLeavesNothingAndIsReported) {
    TCRMUser::PrepareCRMDatabase();
    Store().ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON CRM WHEN NEW.Surname = 'Botha' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    std::vector<Report> reports = Convert();
    EXPECT_EQ(reports.back(),
              (Report{"Error occured while converting the CRM database. Please contact the help desk.", true, false}));
    EXPECT_EQ(Scalar("select count(*) from CRM"), "0");
    EXPECT_FALSE(CRMConversionRecorded(Store()));
    EXPECT_NE(LogText().find("Exception(TCRMUser.ConvertCRMINItoDB) refused"), std::string::npos);
}

// ---------------------------------------------------------------------------------
// Client numbers

TEST_F(CRMStoreTest, NextNumberFollowsTheHighestAndCountsOn) {
    Mount();
    EXPECT_EQ(TCRMUser::GetNewCRMID(), 1);  // empty table
    ResetCRMStoreState();
    for (int i = 1; i <= 41; ++i) Store().ExecSQL("INSERT INTO CRM (CRMID, GUID) VALUES (" + std::to_string(i) + ", 'g')");
    // GetNewCRMID gives out a number without inserting a row. The table's highest is 41 for both
    // calls, yet they return 42 and 43, so the last number given is remembered as well as the
    // highest one stored.
    EXPECT_EQ(TCRMUser::GetNewCRMID(), 42);
    EXPECT_EQ(TCRMUser::GetNewCRMID(), 43);
    // Another process added clients meanwhile: the next number is past them.
    Store().ExecSQL("INSERT INTO CRM (CRMID, GUID) VALUES (60, 'g')");
    EXPECT_EQ(TCRMUser::GetNewCRMID(), 61);
    // A new client takes a number no one was given yet.
    EXPECT_EQ(TCRMUser::NewCRMUser(), 62);
}

// quote() keeps the kinds of empty apart, and joining a bare NULL with || would make the whole
// result NULL. The expected text reads as '' for Surname, NULL for Title, 0.0 for Height, 0 for
// IsLegalEntity and NULL for DateOfBirth.
TEST_F(CRMStoreTest, NewClientRowHasNumberGuidAndEmptyTypedValues) {
    Mount();
    const std::int64_t id = TCRMUser::NewCRMUser();
    ASSERT_EQ(id, 1);
    const std::string guid = TCRMUser::GetCRMGUID(id);
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_EQ(Scalar("select quote(Surname) || quote(Title) || quote(Height) || quote(IsLegalEntity) || "
                     "quote(DateOfBirth) from CRM"),
              "''NULL0.00NULL");
}

// Two connections to one file insert at the same time, one through NewCRMUser and one through
// InsertCRMRow with no wanted number. Choosing a number and inserting it must act as one step, or
// both sides could pick the same one and an insert would fail on the primary key. With 60 clients
// each, 120 distinct numbers are expected.
TEST_F(CRMStoreTest, TwoEnginesAddingClientsAtOnceGetDistinctNumbers) {
    Mount();
    TDBEngine other(Folders().sCRMDBPath, ClientStorePassword(), false, true, false);
    ASSERT_TRUE(other.ConnectToDB());
    PrepareCRMConnection(*other.DBConnector());
    constexpr int kEach = 60;
    std::atomic<int> failures{0};
    std::thread theirs([&] {
        for (int i = 0; i < kEach; ++i) {
            try {
                // Exceptions are counted here because one that left the thread function would end
                // the whole process. The counter is atomic since both threads raise it.
                InsertCRMRow(*other.DBConnector(), -1, 0, {{"GUID", TValue(NewGUIDString())}});
            } catch (...) {
                ++failures;
            }
        }
    });
    for (int i = 0; i < kEach; ++i) {
        try {
            TCRMUser::NewCRMUser();
        } catch (...) {
            ++failures;
        }
    }
    // The other thread must be finished before the failures are read and the rows are counted.
    theirs.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Scalar("select count(distinct CRMID) from CRM"), std::to_string(2 * kEach));
}

TEST(CRMInsert, TakesTheWantedNumberOnlyWhenFreeAndNeverBelowTheFloor) {
    vx::testing::TTempDir dir;
    TSQLiteConnection c;
    TConnectionOptions o;
    o.Mode = TOpenMode::CreateUTF8;
    c.Open((dir.Path() / "crm.s3db").string(), o);
    c.ExecSQL("CREATE TABLE CRM (CRMID INTEGER PRIMARY KEY, GUID varchar(40), Surname varchar(255))");
    struct Case {
        std::int64_t wanted, floor, expected;
    };
    // The cases share one table and build on each other, so their order matters. With no wanted
    // number the first row gets 1; 7 is free and is taken; 7 again gives 8; 0 is no wanted number
    // and gives 9; floor 20 gives 21. A free wanted number ignores the floor, so 3 stays 3; asked
    // for again, it goes past the highest, 21, to 22. The CRMID of 99 among the values must have
    // no effect.
    for (const Case& k : {Case{-1, 0, 1}, Case{7, 0, 7}, Case{7, 0, 8}, Case{0, 0, 9}, Case{-1, 20, 21},
                          Case{3, 20, 3}, Case{3, 0, 22}}) {
        EXPECT_EQ(InsertCRMRow(c, k.wanted, k.floor, {{"Surname", TValue("x")}, {"CRMID", TValue(99)}}), k.expected)
            << k.wanted << " " << k.floor;
    }
}

// ---------------------------------------------------------------------------------
// Searches

class CRMSearchTest : public CRMStoreTest {
protected:
    // The first two people differ only in letter case and id number, so a search by names and date
    // finds both and the id tells them apart. Sipho is stored without a birth date or id.
    void SetUp() override {
        CRMStoreTest::SetUp();
        Mount();
        dob_ = EncodeDate(1980, 5, 17);
        a_ = AddPerson("Johan", "Smit", dob_, "8005175000080");
        b_ = AddPerson("JOHAN", "smit", dob_, "8005175000999");
        c_ = AddPerson("Pieter", "Venter", EncodeDate(1975, 1, 2), "7501025000081");
        e_ = AddPerson("Ëlise", "Müller", dob_, "");
        n_ = AddPerson("Sipho", "Ndlovu", 0, "");
    }
    TDateTime dob_ = 0;
    std::int64_t a_ = 0, b_ = 0, c_ = 0, e_ = 0, n_ = 0;
};

// The search falls back from strict to loose. Id 8005175000080, trimmed of its spaces, matches
// with names and date and gives one row; id 123 matches nobody, so names and date alone give both
// Smits; with no names or date the id alone finds Venter. The birth date still counts in the
// fallback: one day off finds nobody.
TEST_F(CRMSearchTest, ThreeStepPersonSearch) {
    struct Case {
        const char* name;
        std::string first, surname;
        TDateTime dob;
        std::string id;
        TCRMIDArray expected;
    } cases[] = {
        {"all four match one row", "johan", "SMIT", dob_, " 8005175000080 ", {a_}},
        {"another id: names and date", "Johan", "Smit", dob_, "123", {a_, b_}},
        {"no names, no date, an id", "", "", 0, "7501025000081", {c_}},
        {"names without an id", "johan", "smit", dob_, "", {a_, b_}},
        {"accented letters fold", "ëLISE", "MÜLLER", dob_, "", {e_}},
        {"accent is not ignored", "Elise", "Muller", dob_, "", {}},
        {"no birth date finds one stored without", "SIPHO", "ndlovu", 0, "9", {n_}},
        {"nothing to search by", "Johan", "", dob_, "0", {}},
        {"other date, no id", "Johan", "Smit", EncodeDate(1980, 5, 18), "", {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(TCRMUser::DoesCRMUserExists(k.first, k.surname, k.dob, k.id), k.expected) << k.name;
    }
}

// There is no fallback here: the same names and date with id 123 give nothing, where
// DoesCRMUserExists returns both Smits.
TEST_F(CRMSearchTest, AllFourAtOnceForTheImportTool) {
    EXPECT_EQ(TCRMUser::DoesCRMUserExists2("JOHAN", "Smit", dob_, "8005175000999"), TCRMIDArray{b_});
    EXPECT_EQ(TCRMUser::DoesCRMUserExists2("Johan", "Smit", dob_, "123"), TCRMIDArray{});
    EXPECT_EQ(TCRMUser::DoesCRMUserExists2("", "", 0, "0"), TCRMIDArray{});
    // With one of them given, the query runs with the others empty.
    EXPECT_EQ(TCRMUser::DoesCRMUserExists2("Sipho", "Ndlovu", 0, ""), TCRMIDArray{n_});
}

// Name and registration number must both match. SQLite's own case folding covers ASCII letters
// only, so the accented capitals match only if both sides go through wider folding.
TEST_F(CRMSearchTest, LegalEntityByNameAndRegistrationNumberIgnoringCase) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetIsLegalEntity(true);
    u->SetLegalEntityName("Ébène Trust");
    u->SetLegalEntityRegNumber("IT123/2001");
    ASSERT_NO_THROW(u->Save());
    EXPECT_EQ(TCRMUser::DoesCRMLegalEntityExists("ÉBÈNE TRUST", "it123/2001"), TCRMIDArray{u->CRMID()});
    EXPECT_EQ(TCRMUser::DoesCRMLegalEntityExists("Ébène Trust", "IT123/2002"), TCRMIDArray{});
    EXPECT_EQ(TCRMUser::DoesCRMLegalEntityExists("Other", "IT123/2001"), TCRMIDArray{});
}

// Latin-1 capitals lie 32 code points below their small letters, but × (U+00D7) sits among them
// and the same step would turn it into ÷ (U+00F7), so it has to be left out. The last case ends in
// a lone lead byte: folding must not read beyond the end for its second byte.
TEST(CRMFold, FoldsAsciiAndLatin1LettersOnly) {
    EXPECT_EQ(FoldName("ÀÉÎÕÜÝÞ ABC xyz"), "àéîõüýþ abc xyz");
    EXPECT_EQ(FoldName("×÷ß"), "×÷ß");  // no letters to fold
    EXPECT_EQ(FoldName("ŁĐ"), "ŁĐ");     // outside Latin-1: as it is
    EXPECT_EQ(FoldName(std::string("A\xC3", 2)), std::string("a\xC3", 2));  // a cut sequence stays
}

TEST_F(CRMSearchTest, GuidDeleteAndTheListOfAllClients) {
    EXPECT_EQ(TCRMUser::GetCRMGUID(-1), "");
    EXPECT_EQ(TCRMUser::GetCRMGUID(999), "");
    EXPECT_EQ(TCRMUser::GetCRMGUID(c_).size(), 38u);

    TCRMUserList all = TCRMUser::GetAllUsers();
    std::vector<std::string> order;
    for (auto& u : all) order.push_back(u->Surname() + std::to_string(u->CRMID()));
    // The order is by surname in byte order, where capitals come before small letters: smit
    // therefore follows Venter instead of standing next to Smit. That puts Venter at index 3,
    // which the checks below rely on.
    EXPECT_EQ(order, (std::vector<std::string>{"Müller" + std::to_string(e_), "Ndlovu" + std::to_string(n_),
                                               "Smit" + std::to_string(a_), "Venter" + std::to_string(c_),
                                               "smit" + std::to_string(b_)}));
    EXPECT_EQ(all[3]->GUID(), TCRMUser::GetCRMGUID(c_));
    EXPECT_EQ(all[3]->DateOfBirth(), EncodeDate(1975, 1, 2));
    EXPECT_FALSE(all[3]->Changed());

    EXPECT_TRUE(TCRMUser::DeleteCRMUser(c_));
    EXPECT_TRUE(TCRMUser::DeleteCRMUser(c_));  // no row matched: the statement still ran
    EXPECT_EQ(TCRMUser::GetCRMGUID(c_), "");
    EXPECT_EQ(TCRMUser::GetAllUsers().size(), 4u);
}

// ---------------------------------------------------------------------------------
// Titles and descriptions

TEST_F(CRMStoreTest, TitleAbbreviationsAreCachedAndFailuresLoggedNotShown) {
    EXPECT_EQ(TCRMUser::TitleIDToStr(5), "Dr");
    EXPECT_EQ(TCRMUser::TitleIDToStr(9), "");
    GetConnectorForDB("application.s3db").ExecSQL("UPDATE title SET abbreviation = 'Doctor'; "
                                                  "INSERT INTO title VALUES (9, 'Ds')");
    EXPECT_EQ(TCRMUser::TitleIDToStr(5), "Dr");  // cached
    EXPECT_EQ(TCRMUser::TitleIDToStr(9), "Ds");  // a miss was not cached
    GetConnectorForDB("application.s3db").ExecSQL("DROP TABLE title");
    // Title 2 has not been asked for before, so it must be read from the dropped table; title 5
    // would still come from the cache and would not reach the error.
    EXPECT_EQ(TCRMUser::TitleIDToStr(2), "");
    EXPECT_NE(LogText().find("Exception(TCRMUser.TitleIDToStr) no such table: title"), std::string::npos);
}

// Empty parts keep their separators: title, first name and surname are joined with spaces, then
// the date follows in brackets. A client with none of them gives three spaces and "()", and Botha,
// without title and first name, has two spaces in front. A missing gender reads as Male, and an
// unknown number such as 999 gives the same text as an empty client instead of an error.
TEST_F(CRMStoreTest, DescriptionWithAndWithoutGender) {
    Mount();
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetTitle(1);
    u->SetFirstname("Johan");
    u->SetSurname("Smit");
    u->SetDateOfBirth(EncodeDate(1980, 5, 17));
    ASSERT_NO_THROW(u->Save());
    const std::int64_t noGender = TCRMUser::NewCRMUser();
    std::unique_ptr<TCRMUser> f = TCRMUser::CreateNewUser();
    f->SetGender('F');
    f->SetSurname("Botha");
    ASSERT_NO_THROW(f->Save());

    struct Case {
        std::int64_t id;
        bool showGender;
        const char* expected;
    } cases[] = {
        {u->CRMID(), false, "Mr Johan Smit (1980-05-17)"},
        {u->CRMID(), true, "Mr Johan Smit (1980-05-17) [Male]"},
        {noGender, true, "   () [Male]"},
        {f->CRMID(), true, "  Botha () [Female]"},
        {999, true, "   () [Male]"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(TCRMUser::GetCRMUserDescription(k.id, k.showGender), k.expected) << k.id;
    }
}

}  // namespace
}  // namespace vx
