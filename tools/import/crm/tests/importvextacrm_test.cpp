// The built ImportVextaCRM, run as a user would: an older product registered in the
// user's registry file, its client database made from DDL, a temporary client store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <optional>
#include <stdexcept>
#include <fstream>
#include <memory>
#include <thread>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "foundation/vextahelper.h"
#include "platform/datetime.h"
#include "platform/namedlock.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/textfmt.h"
#include "testsupport/testsupport.h"
#include "tools/import/crm/importcrm.h"
#include "tools/import/crm/testing/vextacrmfixture.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TVextaLegalClient;
using vx::testing::TVextaNaturalClient;

// The test program's own engine folders (it makes the fixtures), and its end.
class TImportEngineEnvironment : public ::testing::Environment {
public:
    // The folder has to exist first, because the engine's lock and temporary folders are given as
    // paths beneath it.
    void SetUp() override {
        root_ = std::make_unique<vx::testing::TTempDir>();
        PrepareFirebirdEngine((root_->Path() / "fb-lock").string(), (root_->Path() / "fb-tmp").string());
    }
    // The engine is shut down while its lock and temporary folders still exist; removing the
    // folder first would take them away from a running engine.
    void TearDown() override {
        ShutdownFirebirdEngine();
        root_.reset();
    }

private:
    // Held by pointer so that the folder is made in SetUp and not while static objects are being
    // initialised, which is when the environment itself is created.
    std::unique_ptr<vx::testing::TTempDir> root_;
};

// The initialiser runs before main, so the environment is registered by the time the tests start.
// googletest takes ownership of the object and deletes it, so nothing here may.
const auto* const kImportEngineEnvironment = ::testing::AddGlobalTestEnvironment(new TImportEngineEnvironment);

// The two escaped bytes are the UTF-8 form of one letter. They end the literal on purpose of
// syntax: a hex digit written straight after them would be read as part of the escape.
const char kMare[] = "Mar\xC3\xAA";  // "Marê", stored in Windows-1252 by the older product

// The client with the most columns filled. Several values are given in a form that a plain copy
// would get wrong: the tax status is padded, the marital status is a code that maps to another
// number, and some numbers are given as text.
TVextaNaturalClient Anrich() {
    TVextaNaturalClient c;
    c.ClientId = 10;
    c.TaxStatus = TValue(" C ");
    c.TitleId = TValue(1);
    c.FirstName = TValue("Anrich");
    c.SecondName = TValue("Jan");
    c.Surname = TValue(kMare);
    c.Dob = TValue::FromDateTime(EncodeDate(1980, 5, 17));
    c.Gender = TValue("M");
    c.IdNo = TValue("8005175800087 ");  // the store keeps it trimmed: so must the duplicate test
    c.MaritalStatus = TValue(6);
    c.Education = TValue(3);
    // One income is given as text and the next as a number; both must arrive as floating point
    // values, 25000.5 and 1200.25.
    c.Income = TValue("25000.5");
    c.IncomeSpouse = TValue(1200.25);
    c.OccupationCode = TValue(120);
    c.EducationSpouse = TValue(2);
    c.IsSelfEmployed = TValue(1);
    c.CorvaneInteractive = TValue(2);
    c.IsSmoker = TValue(0);
    c.OvalisMembership = TValue("GOLD");
    c.OvalisStatus = TValue("ACTIVE");
    c.KstiRegularDriver = TValue(1);
    // The four shares mix text and numbers and add up to 100: 10.5 + 20 + 30 + 39.5.
    c.PercentTravel = TValue("10.5");
    c.PercentAdmin = TValue(20);
    c.PercentSupervision = TValue(30);
    c.PercentManualLabour = TValue("39.5");
    return c;
}

// A partly filled client. Second name, education, occupation and incomes are left unset, so the
// tests can tell a column that was skipped from one that was written.
TVextaNaturalClient Thandi() {
    TVextaNaturalClient c;
    c.ClientId = 11;
    c.TaxStatus = TValue("T");
    c.TitleId = TValue(2);
    c.FirstName = TValue("Thandi");
    c.Surname = TValue("Nkosi");
    c.Dob = TValue::FromDateTime(EncodeDate(1975, 1, 2));
    c.Gender = TValue("F");
    c.IdNo = TValue("7501020800086");
    c.MaritalStatus = TValue(0);
    // A value above 1 shows that the conversion asks for 1 or more and not for exactly 1: 3
    // becomes "Yes".
    c.IsSelfEmployed = TValue(3);
    c.IsSmoker = TValue(1);
    return c;
}

// Hardly anything known: no birth date (so no description), no gender, no tax status.
TVextaNaturalClient Pieter() {
    TVextaNaturalClient c;
    c.ClientId = 12;
    c.FirstName = TValue("Pieter");
    // The trailing blank matters on a second run: the store holds the name trimmed, so the
    // duplicate test finds this client only if it trims the surname before asking.
    c.Surname = TValue("van Wyk ");
    return c;
}

// Name and contact person differ on purpose. Both are written to the store's first name column, so
// a wrong order of assignment would leave "Anrich" where the company name belongs.
TVextaLegalClient Boerdery() {
    TVextaLegalClient c;
    c.ClientId = 20;
    c.TaxStatus = TValue("I");
    c.Name = TValue(std::string(kMare) + " Boerdery (Edms) Bpk");
    c.TradeName = TValue(std::string(kMare) + " Farms");
    c.RegNo = TValue("1999/012345/07");
    c.ContactPersonName = TValue("Anrich");
    c.ContactPersonSurname = TValue(kMare);
    c.DateEstablished = TValue::FromDateTime(EncodeDate(1999, 3, 1));
    return c;
}

// No establishment date and no trade name. The description is joined in SQL from the name and the
// date, and joining with NULL gives NULL, so this entity is announced with an empty description.
TVextaLegalClient Trust() {
    TVextaLegalClient c;
    c.ClientId = 21;
    c.Name = TValue("Nkosi Trust");
    // The leading blank must be trimmed before the duplicate test asks for the number, or a second
    // run would create the trust again.
    c.RegNo = TValue(" IT1234/2005");
    c.ContactPersonName = TValue("Thandi");
    c.ContactPersonSurname = TValue("Nkosi");
    return c;
}

// Every test gets its own data folder, runtime folder and folder for the older product below one
// temporary folder. The usual course is to install an older database, start the program with Run,
// and then read the result with StoredClients, which mounts the store in the test's own process.
class ImportVextaCRM : public ::testing::Test {
protected:
    // The standard older database, made when first needed and copied into each test's folder.
    static fs::path StandardDatabase() {
        // An empty path means not made yet. The folder is shared by the tests of the suite, so the
        // DDL and the inserts run once and later tests pay only for a file copy.
        if (templateDir_.empty()) {
            // Not a TTempDir: that would point the test's data root and home elsewhere.
            std::string folder = (fs::temp_directory_path() / "vxtest-vexta-XXXXXX").string();
            // mkdtemp writes the chosen name over the X characters, so it needs the string's own
            // writable buffer and the result is read back from the same string.
            if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
            templateDir_ = folder;
            const std::string file = (templateDir_ / "CRM.fdb").string();
            vx::testing::CreateVextaCRMDatabase(file);
            vx::testing::TVextaCRMWriter w(file);
            for (const auto& c : {Anrich(), Thandi(), Pieter()}) w.Add(c);
            for (const auto& c : {Boerdery(), Trust()}) w.Add(c);
            // Without the commit the rows would not be in the file that the tests copy.
            w.Commit();
        }
        return templateDir_ / "CRM.fdb";
    }
    static void TearDownTestSuite() {
        // The error code overload keeps a failed removal from throwing out of the teardown. The
        // path is cleared afterwards so that a repeated run of the suite in the same process
        // builds the database again.
        std::error_code ec;
        if (!templateDir_.empty()) fs::remove_all(templateDir_, ec);
        templateDir_.clear();
    }
    static inline fs::path templateDir_;

    // The members are already set up here, so the environment points at these paths before the
    // folders exist. The client store is deliberately not created: a first run has to make it
    // itself.
    ImportVextaCRM() {
        // The XDG convention asks for a runtime folder that belongs to the user alone, hence the
        // mode 0700 set after creation, which the process's umask cannot alter.
        fs::create_directories(run_);
        ::chmod(run_.c_str(), 0700);
        fs::create_directories(data_ / "DB");
        // The program reads the version it prints from this database. VX_SHIPPED_DIR has to be set
        // for the test program.
        fs::copy_file(fs::path(std::getenv("VX_SHIPPED_DIR")) / "application.s3db", data_ / "DB" / "application.s3db");
    }
    // The destructor body runs before the members are destroyed, so the store mounted by
    // StoredClients is closed while its files still exist.
    ~ImportVextaCRM() override { TCRMUser::FinalizeCRMDBStore(); }

    // The older product installed with the given clients; its folder names the
    // database in other letter cases than the program asks for.
    void InstallVexta(const std::vector<TVextaNaturalClient>& natural, const std::vector<TVextaLegalClient>& legal) {
        // The clients are inserted in the order given, but the import reads them by ClientId, so
        // expected output has to follow the ids. A test that installs twice removes the earlier
        // database file first.
        fs::create_directories(vexta_ / "Db");
        vx::testing::CreateVextaCRMDatabase(CRMDatabase());
        vx::testing::TVextaCRMWriter w(CRMDatabase());
        for (const auto& c : natural) w.Add(c);
        for (const auto& c : legal) w.Add(c);
        w.Commit();
        // A failed assertion in a void helper leaves the helper and not the calling test; the
        // failure is still recorded.
        ASSERT_TRUE(RegistryWriteString(kVextaRegistryKey, kVextaRegistryValue, vexta_.string()));
    }
    void InstallStandardVexta() {
        fs::create_directories(vexta_ / "Db");
        // Each test works on its own copy, so one that changes the older database does not disturb
        // the next.
        fs::copy_file(StandardDatabase(), CRMDatabase(), fs::copy_options::overwrite_existing);
        ASSERT_TRUE(RegistryWriteString(kVextaRegistryKey, kVextaRegistryValue, vexta_.string()));
    }
    // The client store's files kept aside and put back.
    void KeepStore(const fs::path& to) {
        fs::create_directories(to);
        // The prefix test also takes the files SQLite may keep beside a database, such as a
        // journal or write-ahead log, whose names begin with the database's name. Without them
        // recent commits could be lost from the copy.
        for (const auto& e : fs::directory_iterator(data_ / "DB"))
            if (e.path().filename().string().rfind("crm.s3db", 0) == 0)
                fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    // The present files go first: a log left by a later run must not be paired with the restored
    // database, and copy_file without options refuses to overwrite. The store has to be closed in
    // this process before the call.
    void RestoreStore(const fs::path& from) {
        for (const auto& e : fs::directory_iterator(data_ / "DB"))
            if (e.path().filename().string().rfind("crm.s3db", 0) == 0) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), data_ / "DB" / e.path().filename());
    }
    std::string CRMDatabase() const { return (vexta_ / "Db" / "crm.FDB").string(); }

    TProcessResult Run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) {
        // This process may still have the store mounted from an earlier StoredClients; it is
        // closed so that the program does not meet this process's open handle or its locks.
        TCRMUser::FinalizeCRMDBStore();
        TProcessOptions o;
        o.Argv = {VX_IMPORTVEXTACRM_PROGRAM};
        o.Argv.insert(o.Argv.end(), args.begin(), args.end());
        o.CaptureOutput = true;
        // A program that hangs is ended after 60 seconds, and the tests notice through Exited.
        o.TimeoutMs = 60000;
        o.Input = std::move(input);
        return RunProcess(o);
    }

    // The client store as the program left it, mounted in this process.
    TCRMUserList StoredClients() {
        // The folders come first, since the store's path is taken from them. The state is reset
        // before mounting so that an earlier mount or a remembered failure does not answer for the
        // present files.
        InitializeDirectories();
        InitializeDBEngineModule(TDBEngineSettings{});
        ResetCRMStoreState();
        // An EXPECT is used because an ASSERT returns without a value and would not compile in a
        // function that returns the list.
        EXPECT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUserList users = TCRMUser::GetAllUsers();
        // Sorted by id so that the tests can index the clients in the order of import. The store's
        // own order is by surname, which would put Boerdery between Anrich and Thandi.
        std::sort(users.begin(), users.end(), [](const auto& a, const auto& b) { return a->CRMID() < b->CRMID(); });
        return users;
    }
    // Whether a column of a stored client holds NULL (nothing was written to it).
    bool StoredNull(std::int64_t crmId, const std::string& column) {
        // Reads the column itself, because a property reports the store's default for NULL and
        // would hide the difference. The store must already be mounted by StoredClients.
        TQuery q(TCRMUser::GetCRMDBObject()->DBConnector());
        // A column name cannot be a query parameter, so it is joined into the text; the callers
        // pass fixed names.
        q.SetSQL("select " + column + " from CRM where CRMID = :ID");
        q.ParamByName("ID").SetAsInteger(crmId);
        q.Open();
        return q.Fields(0).Value().IsNull();
    }
    std::string ApplicationDatabaseVersion() {
        // Asked from the database itself, so the expected output follows the shipped file when its
        // version changes.
        TDBEngine app((data_ / "DB" / "application.s3db").string(), "", true, true, false);
        app.ConnectToDB();
        return app.GetDBVersion();
    }

    // The order of these members matters. Later ones take their paths from tmp_, and destruction
    // runs backwards, so the environment and the folder settings are put back before the temporary
    // folder is removed.
    vx::testing::TTempDir tmp_;
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    fs::path run_ = tmp_.Path() / "run";
    // Built from run_, which therefore has to be declared above it.
    vx::testing::TScopedEnv runtime_{"XDG_RUNTIME_DIR", run_.c_str()};
    fs::path data_ = tmp_.Path() / "data" / "Vextor";
    fs::path vexta_ = tmp_.Path() / "Vexta II";
};

TEST_F(ImportVextaCRM, TheFirstRunCreatesEveryClientAndTheSecondSkipsThem) {
    // The whole output is compared, so this test also fixes the order of the messages: store path
    // and version, connection, natural persons, legal entities, prompt. Clients without a date
    // show an empty description, as Pieter and the trust do here.
    InstallStandardVexta();
    auto r = Run({});
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(r.ExitCode, 0);
    const std::string store = (data_ / "DB" / "crm.s3db").string();
    EXPECT_EQ(r.Output, "Vexta installation path found at: " + vexta_.string() + "\n" +
                            "CRM DB Path: " + store + "\n" +
                            "APP DB Ver: " + ApplicationDatabaseVersion() + "\n" +
                            "Connected to application database...OK\n"
                            "Testing query from CRM...\n"
                            "Records read from CRM DB: 3\n"
                            "Creating user (1 of 3): Anrich " + kMare + " 1980-05-17\n"
                            "Creating user (2 of 3): Thandi Nkosi 1975-01-02\n"
                            "Creating user (3 of 3): \n"
                            "Records read from CRM DB: 2\n"
                            "Creating legal entity: " + kMare + " Boerdery (Edms) Bpk 1999-03-01\n"
                            "Creating legal entity: \n"
                            "\n"
                            "Press <enter> to quit...\n");
    EXPECT_EQ(StoredClients().size(), 5u);

    // This run answers the prompt with a line end, while the first had no input given; both must
    // end with code 0.
    r = Run({}, "\n");
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Output.find("Records read from CRM DB: 3\n"
                            "Skipping user (1 of 3): Anrich " + std::string(kMare) + " 1980-05-17\n"
                            "Skipping user (2 of 3): Thandi Nkosi 1975-01-02\n"
                            "Skipping user (3 of 3): \n"
                            "Records read from CRM DB: 2\n"
                            "Skipping legal entity: " + std::string(kMare) + " Boerdery (Edms) Bpk 1999-03-01\n"
                            "Skipping legal entity: \n"),
              std::string::npos)
        << r.Output;
    // Pieter and the trust must be recognised too, although they have no date and carry untrimmed
    // text.
    EXPECT_EQ(vx::testing::Count(r.Output, "Creating"), 0) << r.Output;
    EXPECT_EQ(StoredClients().size(), 5u);
}

// The standard database is imported once and read back by position: three natural persons by
// ClientId, then the two legal entities. Converted columns are compared with the store's value and
// not with the older one.
TEST_F(ImportVextaCRM, EveryColumnReachesItsPropertyAndANullColumnKeepsTheStoresDefault) {
    InstallStandardVexta();
    const auto r = Run({});
    ASSERT_TRUE(r.Succeeded()) << r.Output;
    const TCRMUserList users = StoredClients();
    ASSERT_EQ(users.size(), 5u);
    TCRMUser& anrich = *users[0];
    TCRMUser& thandi = *users[1];
    TCRMUser& pieter = *users[2];
    TCRMUser& boerdery = *users[3];
    TCRMUser& trust = *users[4];

    EXPECT_EQ(anrich.Title(), 1);
    EXPECT_EQ(anrich.Firstname(), "Anrich");
    EXPECT_EQ(anrich.Secondname(), "Jan");
    EXPECT_EQ(anrich.Surname(), kMare);  // UTF-8 intact
    EXPECT_EQ(anrich.DateOfBirth(), EncodeDate(1980, 5, 17));
    EXPECT_EQ(anrich.Gender(), 'M');
    EXPECT_EQ(anrich.ID(), "8005175800087");
    EXPECT_EQ(anrich.MaritalStatus(), 3);  // older code 6
    EXPECT_EQ(anrich.Education(), 3);
    EXPECT_EQ(anrich.MonthlyIncome(), 25000.5);
    EXPECT_EQ(anrich.SpouseMonthlyIncome(), 1200.25);
    EXPECT_EQ(anrich.Occupation(), 120);
    EXPECT_EQ(anrich.SpouseEducation(), 2);
    EXPECT_EQ(anrich.SelfEmployed(), "Yes");
    EXPECT_EQ(anrich.Interactive(), 2);
    EXPECT_EQ(anrich.Smoking(), "No");
    EXPECT_EQ(anrich.OvalisMembership(), "GOLD");
    EXPECT_EQ(anrich.OvalisStatus(), "ACTIVE");
    EXPECT_EQ(anrich.TaxStatus(), "K");  // " C "
    EXPECT_EQ(anrich.KSTIDriver(), 1);
    EXPECT_EQ(anrich.WorkTraveling(), 10.5);
    EXPECT_EQ(anrich.WorkAdmin(), 20);
    EXPECT_EQ(anrich.WorkSupervision(), 30);
    EXPECT_EQ(anrich.WorkManualLabour(), 39.5);
    EXPECT_FALSE(anrich.IsLegalEntity());

    EXPECT_EQ(thandi.Gender(), 'F');
    EXPECT_EQ(thandi.MaritalStatus(), -1);  // older code 0
    EXPECT_EQ(thandi.SelfEmployed(), "Yes");  // 3
    EXPECT_EQ(thandi.Smoking(), "Yes");
    EXPECT_EQ(thandi.TaxStatus(), "T");
    // Columns the older product left NULL are not set: the properties read the store's
    // defaults, never a value made from nothing (0, "No", a tax code).
    EXPECT_EQ(thandi.Education(), -1);
    EXPECT_EQ(thandi.KSTIDriver(), -1);
    EXPECT_TRUE(StoredNull(thandi.CRMID(), "Education"));
    EXPECT_EQ(thandi.Secondname(), "");
    // This is the store's default and not a copied value, since Pieter has no gender; a NULL
    // column leaves the property untouched.
    EXPECT_EQ(pieter.Gender(), 'M');
    EXPECT_EQ(pieter.Title(), -1);
    EXPECT_EQ(pieter.MaritalStatus(), -1);
    EXPECT_EQ(pieter.SelfEmployed(), "");
    EXPECT_EQ(pieter.Smoking(), "");
    EXPECT_EQ(pieter.TaxStatus(), "");
    EXPECT_EQ(pieter.DateOfBirth(), 0);
    // The getter's 0 alone would not tell a stored zero from nothing stored, so the column is read
    // as well.
    EXPECT_TRUE(StoredNull(pieter.CRMID(), "DateOfBirth"));

    EXPECT_TRUE(boerdery.IsLegalEntity());
    EXPECT_EQ(boerdery.LegalEntityName(), std::string(kMare) + " Boerdery (Edms) Bpk");
    EXPECT_EQ(boerdery.Firstname(), boerdery.LegalEntityName());  // one column, the name set last
    // A legal entity has no surname of its own: the contact person's surname is stored there,
    // while the contact's first name goes to its own property.
    EXPECT_EQ(boerdery.Surname(), kMare);
    EXPECT_EQ(boerdery.LegalEntityTradingName(), std::string(kMare) + " Farms");
    EXPECT_EQ(boerdery.LegalEntityRegNumber(), "1999/012345/07");
    EXPECT_EQ(boerdery.LegalEntityContactPerson(), "Anrich");
    EXPECT_EQ(boerdery.DateOfBirth(), EncodeDate(1999, 3, 1));
    EXPECT_EQ(boerdery.TaxStatus(), "");  // legal entities carry none over
    EXPECT_TRUE(trust.IsLegalEntity());
    EXPECT_EQ(trust.LegalEntityTradingName(), "");
    EXPECT_EQ(trust.DateOfBirth(), 0);
}

// Each run starts from a store that holds the first run's five clients.
TEST_F(ImportVextaCRM, TheOptionsInAnyCaseClearOrCreateWithoutTheDuplicateTest) {
    // The counts follow from the five clients of the first run. Clearing deletes 5 and creates 5,
    // which leaves 5; ignoring duplicates creates 5 beside the old ones, which makes 10; words
    // that merely resemble an option change nothing, so all 5 are skipped.
    struct Case {
        std::vector<std::string> args;
        int deleted, created, skipped;
        std::size_t stored;
    };
    const Case cases[] = {
        {{"-CLEAR"}, 5, 5, 0, 5},
        {{"-clear", "-ignoreduplicates"}, 5, 5, 0, 5},
        {{"-IgnoreDuplicates"}, 0, 5, 0, 10},
        {{"-clears", "/clear", "clear"}, 0, 0, 5, 5},
    };
    InstallStandardVexta();
    ASSERT_TRUE(Run({}).Succeeded());
    const fs::path firstRun = tmp_.Path() / "first-run";
    // Kept before StoredClients mounts the store, so the copy holds just what the program wrote.
    KeepStore(firstRun);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        RestoreStore(firstRun);
        const auto r = Run(c.args);
        ASSERT_TRUE(r.Succeeded()) << r.Output;
        // The leading line end makes the count take whole message starts, not the same words
        // further along a line.
        EXPECT_EQ(vx::testing::Count(r.Output, "\nDeleting user..."), c.deleted) << r.Output;
        EXPECT_EQ(vx::testing::Count(r.Output, "\n   Deleted OK\n"), c.deleted) << r.Output;
        EXPECT_EQ(vx::testing::Count(r.Output, "\nCreating "), c.created) << r.Output;
        EXPECT_EQ(vx::testing::Count(r.Output, "\nSkipping "), c.skipped) << r.Output;
        EXPECT_EQ(StoredClients().size(), c.stored);
        // The next round replaces the store's files, so this process must let go of them first.
        TCRMUser::FinalizeCRMDBStore();
    }
}

// The older product holding one person and one company twice: only the duplicate test
// keeps the second of each out, and neither option runs it.
TEST_F(ImportVextaCRM, AClientTheOlderProductHoldsTwiceIsSkippedOnlyWithTheDuplicateTest) {
    // The same person under another ClientId. The id is not part of the duplicate question, so the
    // two rows count as one client.
    TVextaNaturalClient again = Anrich();
    again.ClientId = 13;
    TVextaLegalClient trustAgain = Trust();
    trustAgain.ClientId = 22;
    InstallVexta({Anrich(), again}, {Trust(), trustAgain});
    struct Case {
        std::vector<std::string> args;
        int created, skipped;
        std::size_t stored;
    };
    // With no option the second person and the second trust are recognised, although the first of
    // each was saved in the same pass and its batch is not yet committed. "-clear" switches the
    // duplicate test off as well, so it stores all 4.
    const Case cases[] = {
        {{}, 2, 2, 2},
        {{"-clear"}, 4, 0, 4},
        {{"-ignoreduplicates"}, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no option" : c.args[0]);
        // Every round begins without a store. On the first round there is no file yet, and remove
        // then just returns false.
        fs::remove(data_ / "DB" / "crm.s3db");
        const auto r = Run(c.args);
        ASSERT_TRUE(r.Succeeded()) << r.Output;
        EXPECT_EQ(vx::testing::Count(r.Output, "\nCreating "), c.created) << r.Output;
        EXPECT_EQ(vx::testing::Count(r.Output, "\nSkipping "), c.skipped) << r.Output;
        EXPECT_EQ(StoredClients().size(), c.stored);
        TCRMUser::FinalizeCRMDBStore();
    }
}

// Legal entities go through the same description as persons: no title, so a blank follows the
// dots, then the entity's name and the contact's surname. Clients without a date show empty
// brackets.
TEST_F(ImportVextaCRM, ClearingTellsEachClientWithItsDescriptionBeforeTheImport) {
    InstallStandardVexta();
    ASSERT_TRUE(Run({}).Succeeded());
    const auto r = Run({"-Clear"});
    ASSERT_TRUE(r.Succeeded()) << r.Output;
    // By surname as the store lists them: title, names and birth date in the tool's format.
    const std::string deleting =
        "Connected to application database...OK\n"
        "Deleting user...Mr Anrich " + std::string(kMare) + " (1980/05/17)\n   Deleted OK\n"
        "Deleting user... " + kMare + " Boerdery (Edms) Bpk " + kMare + " (1999/03/01)\n   Deleted OK\n"
        "Deleting user...Mrs Thandi Nkosi (1975/01/02)\n   Deleted OK\n"
        "Deleting user... Nkosi Trust Nkosi ()\n   Deleted OK\n"
        "Deleting user... Pieter van Wyk ()\n   Deleted OK\n"
        "Testing query from CRM...\n";
    // The expected text begins with the connection message and ends with the query message, which
    // pins the deletions between the two.
    EXPECT_NE(r.Output.find(deleting), std::string::npos) << r.Output;
}

TEST_F(ImportVextaCRM, TheMaritalAndTaxCodesAreMappedToTheStoresCodes) {
    struct Case {
        TValue marital;
        const char* tax;
        int storedMarital;
        const char* storedTax;
    };
    // The rows cover marital codes 1 to 8 and three values outside them, and each tax code the map
    // accepts, some of them padded. Only "C" changes its letter; marital 3 becomes 5, and 5 to 8
    // all become 3.
    const Case cases[] = {
        {TValue(1), "C", 1, "K"},  {TValue(2), " C ", 2, "K"}, {TValue(3), "T", 5, "T"},  {TValue(4), "I", 4, "I"},
        {TValue(5), "Z", 3, "Z"},  {TValue(6), "N", 3, "N"},   {TValue(7), "P", 3, "P"},  {TValue(8), "S", 3, "S"},
        {TValue(0), "M", -1, "M"}, {TValue(9), " T", -1, "T"}, {TValue(-2), "M ", -1, "M"},
    };
    std::vector<TVextaNaturalClient> clients;
    for (const Case& c : cases) {
        TVextaNaturalClient v;
        // Ids rise from 1 in the order of the cases, so the client at position i of the sorted
        // list belongs to case i.
        v.ClientId = static_cast<int>(clients.size()) + 1;
        // The names must differ: the duplicate test is on in this run, and these clients have
        // neither a birth date nor an identity number to tell them apart.
        v.FirstName = TValue("Client" + std::to_string(v.ClientId));
        v.Surname = TValue("Mapped");
        v.MaritalStatus = c.marital;
        v.TaxStatus = TValue(c.tax);
        clients.push_back(v);
    }
    InstallVexta(clients, {});
    const auto r = Run({});
    ASSERT_TRUE(r.Succeeded()) << r.Output;
    const TCRMUserList users = StoredClients();
    ASSERT_EQ(users.size(), std::size(cases));
    for (std::size_t i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(users[i]->MaritalStatus(), cases[i].storedMarital);
        EXPECT_EQ(users[i]->TaxStatus(), cases[i].storedTax);
    }
}

TEST_F(ImportVextaCRM, AnUnmappedTaxStatusStopsTheImportWithAnErrorCode) {
    // The bad row stands between two good ones, so the test shows both what is kept before it and
    // what is no longer reached after it.
    TVextaNaturalClient second = Thandi();
    second.TaxStatus = TValue("X");
    InstallVexta({Anrich(), second, Pieter()}, {Boerdery()});
    const auto r = Run({});
    ASSERT_TRUE(r.Exited) << r.Output;
    // The error leaves the import as an exception and ends with code 1, unlike a failed
    // connection, which is told and ends with 0.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Output.find("Creating user (1 of 3): Anrich " + std::string(kMare) +
                            " 1980-05-17\n"
                            "Creating user (2 of 3): Thandi Nkosi 1975-01-02\n"
                            "This tax status does not have an equivalent on Lumora.\n"
                            "Press <enter> to quit...\n"),
              std::string::npos)
        << r.Output;
    // The rest of the pass and the whole second pass are left out.
    EXPECT_EQ(vx::testing::Count(r.Output, "(3 of 3)"), 0);
    EXPECT_EQ(vx::testing::Count(r.Output, "legal entity"), 0);
    // The client saved before the row stays; the row itself is not saved.
    const TCRMUserList users = StoredClients();
    // Anrich was saved in a batch that was still open when the error arose; leaving the pass ends
    // the batch, and that commits him.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->Firstname(), "Anrich");
}

// A database of another shape (an older or newer product, or not its client database)
// stops the import at once with one message that names every part missing; the stored
// clients stay, also with "-clear".
TEST_F(ImportVextaCRM, ADatabaseWithoutTheTablesAndColumnsReadImportsNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> ddl;
        std::string missing;
    };
    // In the first case the message names the missing table once and does not go on to list its
    // columns, while a single missing column is named together with its table.
    const Case cases[] = {
        {"a column and a table gone",
         {"alter table clientdetail_natural drop firstname", "drop table clientdetail_legal"},
         "column clientdetail_natural.firstname, table clientdetail_legal"},
        {"the tax status gone", {"alter table client drop taxstatuscode"}, "column client.taxstatuscode"},
    };
    // Five clients are stored from a complete database first, so that a wrongly performed clear
    // would show as a smaller count.
    InstallStandardVexta();
    ASSERT_TRUE(Run({}).Succeeded());
    ASSERT_EQ(StoredClients().size(), 5u);
    for (const Case& c : cases) {
        fs::remove(CRMDatabase());
        InstallVexta({Anrich(), Thandi()}, {Boerdery()});
        {
            // The changes are made by a writer of their own in an inner block, so they are
            // committed and the writer is gone before the program opens the file.
            vx::testing::TVextaCRMWriter w(CRMDatabase());
            for (const std::string& ddl : c.ddl) w.ExecSQL(ddl);
            w.Commit();
        }
        // "-clear" is tried too, since the check has to come before the deletion; otherwise the
        // store would be emptied and nothing imported in its place.
        for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-clear"}}) {
            const auto r = Run(args);
            ASSERT_TRUE(r.Exited) << c.name << r.Output;
            EXPECT_EQ(r.ExitCode, 1) << c.name;
            EXPECT_NE(r.Output.find("Connected to application database...OK\n"
                                    "The Vexta client database does not hold what the import reads, so no client "
                                    "was imported. Missing: " +
                                    c.missing + ".\nPress <enter> to quit...\n"),
                      std::string::npos)
                << c.name << "\n" << r.Output;
            // "Column unknown" is how Firebird reports a missing column, so its absence shows that
            // the check, not a failing query, stopped the run.
            for (const char* told : {"Testing query", "Creating", "Deleting", "Column unknown"})
                EXPECT_EQ(vx::testing::Count(r.Output, told), 0) << c.name << ": " << told;
            EXPECT_EQ(StoredClients().size(), 5u) << c.name;
        }
    }
}

TEST_F(ImportVextaCRM, WhileTheOlderProductRunsNothingIsImported) {
    InstallStandardVexta();
    TProcessOptions holder;
    holder.Argv = {VX_COMPANION, "lock", LockFileName(kVextaRunningLock)};
    // RunProcess returns while the companion is still running, which lets it hold the lock during
    // the import.
    holder.Wait = false;
    const auto h = RunProcess(holder);
    // The companion needs a moment to take the lock, so it is polled for up to 500 times 10 ms,
    // about 5 seconds. Starting the program earlier could let it find the lock free.
    for (int i = 0; i < 500 && !IsNamedLockHeld(kVextaRunningLock); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto r = Run({});
    ::kill(h.Pid, SIGKILL);
    // The first assertion comes after the companion is killed, so a failure here does not leave it
    // running with the lock.
    ASSERT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Output, "Vexta currently running and could not be closed, close Vexta II first.\n"
                        "Press <enter> to quit...\n");
    // The lock is looked at before the client store is mounted, so not even an empty store is
    // made.
    EXPECT_FALSE(fs::exists(data_ / "DB" / "crm.s3db"));
}

TEST_F(ImportVextaCRM, WithoutTheOlderProductTheProgramEndsAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The order counts: the first case relies on the registry still being without an entry, and
    // the second then writes one that names a folder that does not exist.
    const Case cases[] = {
        {"not registered", [] {}},
        {"registered folder gone",
         [&] { RegistryWriteString(kVextaRegistryKey, kVextaRegistryValue, (tmp_.Path() / "gone").string()); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        const auto r = Run({});
        ASSERT_TRUE(r.Exited) << c.name;
        EXPECT_EQ(r.ExitCode, 0) << c.name;
        // The full output is compared, which also shows that this ending has no prompt to press
        // enter.
        EXPECT_EQ(r.Output, "Vexta installation could not be detected.\n") << c.name;
    }
}

TEST_F(ImportVextaCRM, AMissingClientDatabaseIsToldAndNothingIsImported) {
    // The folder is registered and exists but holds no database, so detection succeeds and the
    // connection fails.
    fs::create_directories(vexta_);
    ASSERT_TRUE(RegistryWriteString(kVextaRegistryKey, kVextaRegistryValue, vexta_.string()));
    const auto r = Run({});
    ASSERT_TRUE(r.Succeeded()) << r.Output;
    const std::string told = "\nError connecting to DB. ";
    const auto at = r.Output.find(told);
    ASSERT_NE(at, std::string::npos) << r.Output;
    // The message names the path in the letter case the program asks for, since there is no file
    // in another case to match it with.
    EXPECT_NE(r.Output.find((vexta_ / "DB" / "CRM.fdb").string(), at), std::string::npos) << r.Output;
    // 26 is the length of the prompt with the line ends before and after it.
    EXPECT_EQ(r.Output.substr(r.Output.size() - 26), "\nPress <enter> to quit...\n");
    EXPECT_EQ(vx::testing::Count(r.Output, "Testing query"), 0);
    EXPECT_TRUE(StoredClients().empty());
}

TEST_F(ImportVextaCRM, AStoreThatCannotBeMountedIsToldAndEverySaveFailsAloud) {
    InstallStandardVexta();
    // SQLite cannot open a folder as a database, so mounting fails while the path itself looks
    // ordinary.
    fs::create_directories(data_ / "DB" / "crm.s3db");  // a folder where the store should be
    const auto r = Run({});
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_NE(r.Output.find("CRM DB Path: " + (data_ / "DB" / "crm.s3db").string() +
                            "\nCould not mount CRM database!.\nConnected to application database...OK\n"),
              std::string::npos)
        << r.Output;
    // Mounting fails before the application database is opened, so no version is told.
    EXPECT_EQ(vx::testing::Count(r.Output, "APP DB Ver"), 0);
    // The import still connects and goes through the rows, and each client's failed save is told
    // below its own line.
    EXPECT_NE(r.Output.find("Creating user (1 of 3): Anrich " + std::string(kMare) +
                            " 1980-05-17\n   Save Error! Database not connected.\n"),
              std::string::npos)
        << r.Output;
}

// The check before the import asks for exactly the columns the two statements read.
TEST(ImportVextaCRMColumns, AreTheOnesTheStatementsRead) {
    // The letters are the table aliases of the two statements; a statement that gave a table
    // another alias would need an entry here and in the pattern below.
    const std::map<char, std::string> tables = {{'c', "CLIENT"}, {'n', "CLIENTDETAIL_NATURAL"}, {'l', "CLIENTDETAIL_LEGAL"}};
    // Sets, because a column may occur several times: the first name is read for the description
    // and again for its property, and the client id also stands in the join and the ordering.
    std::set<std::string> read;
    for (std::string_view sql : {kVextaNaturalPersonsSQL, kVextaLegalEntitiesSQL}) {
        const std::string text(sql);
        // The first group takes the alias and the second the column. Names are put in capitals
        // afterwards, so "c.CLIENTID" and "n.clientid" give the same column name under their two
        // tables.
        static const std::regex column(R"(\b([cnl])\.([A-Za-z_]+))");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), column); it != std::sregex_iterator(); ++it)
            read.insert(tables.at((*it)[1].str()[0]) + "." + UpperCase((*it)[2].str()));
    }
    std::set<std::string> checked;
    for (const TVextaTableColumns& t : VextaCRMColumnsRead())
        for (std::string_view c : t.Columns) checked.insert(std::string(t.Table) + "." + std::string(c));
    // Equality works both ways: a column read but not checked fails, and so does one that is
    // checked but no longer read.
    EXPECT_EQ(checked, read);
    EXPECT_EQ(VextaCRMMissingText({"table client", "column clientdetail_legal.regno"}),
              "The Vexta client database does not hold what the import reads, so no client was imported. Missing: "
              "table client, column clientdetail_legal.regno.");
}

TEST(ImportVextaCRMOptions, AreReadWithoutRegardToCaseAndOthersAreIgnored) {
    struct Case {
        std::vector<std::string> args;
        bool clear, ignore;
    };
    // The options match as whole words and in either order. "-clear=1", "--clear" and "-ignore"
    // resemble them and must count as unknown.
    const Case cases[] = {
        {{}, false, false},
        {{"-clear"}, true, false},
        {{"-CLEAR"}, true, false},
        {{"x", "-IgnoreDuplicates"}, false, true},
        {{"-ignoreduplicates", "-Clear"}, true, true},
        {{"-clear=1", "--clear", "-ignore"}, false, false},
    };
    for (const Case& c : cases) {
        const TImportVextaCRMOptions o = ReadImportVextaCRMOptions(c.args);
        EXPECT_EQ(o.Clear, c.clear) << c.args.size();
        EXPECT_EQ(o.IgnoreDuplicates, c.ignore) << c.args.size();
    }
}

TEST(ImportVextaCRMMaps, CodesOutsideTheMapsAreRefusedOrMinusOne) {
    // 0 and 9 lie just outside the mapped range of 1 to 8.
    for (int code : {-1, 0, 9, 100}) EXPECT_EQ(MapMaritalStatus(code), -1) << code;
    // Codes are compared with regard to case, so "c" is refused. "K" is refused as well: it is the
    // store's code for "C", not one the older product uses. Blanks alone are trimmed to nothing
    // and refused too.
    for (const char* code : {"", "   ", "c", "t", "K", "CC", "X"}) {
        try {
            MapTaxStatus(code);
            // Reached when the map returned instead of throwing.
            ADD_FAILURE() << code;
        } catch (const ETaxStatusNotMapped& e) {
            EXPECT_STREQ(e.what(), "This tax status does not have an equivalent on Lumora.");
        }
    }
}

}  // namespace
}  // namespace vx
