// The quote export: the older product's quote database made from DDL in embedded mode,
// its listing, quote files written into a temporary quote library and read back by the
// main program's quote-file reader, the numbered names, and the export loop.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "testsupport/testsupport.h"
#include "tools/import/bulk/core/quoteselection.h"
#include "tools/import/bulk/core/testing/vextaappfixture.h"
#include "tools/import/bulk/core/vextaquotes.h"

namespace vx::bulkimport {
namespace {

namespace fs = std::filesystem;
using vx::testing::TVextaQuote;

// The embedded engine is prepared once for the whole test program, not per test, with its lock and
// temporary folders inside a folder of this run.
class TBulkEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = std::make_unique<vx::testing::TTempDir>();
        PrepareFirebirdEngine((root_->Path() / "fb-lock").string(), (root_->Path() / "fb-tmp").string());
    }
    // The engine is shut down before its folder is deleted, since the lock and temporary files
    // belong to it.
    void TearDown() override {
        ShutdownFirebirdEngine();
        root_.reset();
    }

private:
    std::unique_ptr<vx::testing::TTempDir> root_;
};

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, which is why nothing here deletes it.
const auto* const kBulkEngineEnvironment = ::testing::AddGlobalTestEnvironment(new TBulkEngineEnvironment);

const char kMare[] = "Mar\xC3\xAA";  // "Marê": the older product keeps it in Windows-1252

// Sets just what tells one quote from another. The remaining fields keep their defaults, which
// make a visible quote that is no template, has an applicant and one benefit, and so appears in
// the listing.
TVextaQuote StoredQuote(const std::string& code, const std::string& alias, TDateTime created) {
    TVextaQuote q;
    q.Code = code;
    q.Alias = alias;
    q.Created = created;
    return q;
}

// Gives a test its own copy of the database, its own quote library and a helper joined to both, so
// changes such as a dropped table don't reach the next test. Tests store rows first, then call the
// helper, then read the library folder.
class BulkExportTest : public ::testing::Test {
protected:
    // The empty database, made once and copied into each test's older product.
    static fs::path EmptyDatabase() {
        if (templateDir_.empty()) {
            // mkdtemp replaces the X's in place, so it needs the string's own writable buffer and
            // not a constant.
            std::string folder = (fs::temp_directory_path() / "vxtest-vextaapp-XXXXXX").string();
            if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
            // Remembered before the database is made, so the folder is still removed at the end if
            // making it throws.
            templateDir_ = folder;
            vx::testing::CreateVextaApplicationDatabase((templateDir_ / "Application.fdb").string(),
                                                        vx::testing::TQuoteTestEnvironment::ShippedApplicationDatabase());
        }
        return templateDir_ / "Application.fdb";
    }
    // The error_code form keeps a failed removal from throwing during clean-up. Clearing the path
    // lets a repeated run of the suite in the same process build a new template instead of looking
    // for the deleted one.
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!templateDir_.empty()) fs::remove_all(templateDir_, ec);
        templateDir_.clear();
    }
    static inline fs::path templateDir_;

    BulkExportTest() {
        fs::create_directories(vexta_ / "db");
        fs::create_directories(library_);
        // Another letter case than the program asks for.
        fs::copy_file(EmptyDatabase(), Database());
        // The path given is the folder above "db", so finding the database file below it is left
        // to the code under test.
        dm_.SetVextaPath(vexta_.string());
    }
    std::string Database() const { return (vexta_ / "db" / "APPLICATION.fdb").string(); }

    // The writer lives only inside this call and commits before it goes, so the code under test
    // finds the rows already stored.
    void Store(const std::vector<TVextaQuote>& quotes) {
        vx::testing::TVextaApplicationWriter w(Database());
        for (const TVextaQuote& q : quotes) w.Add(q);
        w.Commit();
    }
    // One call holds one committed statement. A test that adds a column and then fills it needs
    // two calls, because the column must be committed before the update can name it.
    void Exec(const std::string& sql) {
        vx::testing::TVextaApplicationWriter w(Database());
        w.ExecSQL(sql);
    }
    std::string LibraryFile(const std::string& name) const { return (library_ / name).string(); }
    // The order of a directory walk is unspecified, so the names are sorted. They sort by byte:
    // "Smith (1).ini" comes before "Smith.ini" because a blank is lower than a dot.
    std::vector<std::string> LibraryFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(library_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these members matters: the two paths are built from env_'s folder, and helper_
    // is constructed with dm_, so each has to stand after what it uses.
    vx::testing::TQuoteTestEnvironment env_;
    fs::path vexta_ = env_.Dir().Path() / "Vexta II";
    fs::path library_ = env_.Dir().Path() / "data" / "Vextor" / "QuoteLibrary";
    TDataModuleVextaApplication dm_;
    TVKBulkImportHelper helper_{dm_, library_.string()};
};

// The table fixes the limits of counting on. (9998) becomes (9999), but (9999) is left alone and
// gets a new (1) behind it, and so does (-1), while (-2) still counts to (-1). The number has to
// end the stem, so "A (2) b" gets its own, yet no blank is needed before the bracket, as
// "Smith(3)" shows. A leading blank of the stem is dropped; a trailing one stays, which gives two
// blanks before the new number.
TEST(NumberedFileName, CountsOnATrailingNumberOrAddsOne) {
    const struct {
        const char* path;
        const char* next;
    } cases[] = {
        {"/q/My quote.ini", "/q/My quote (1).ini"},
        {"/q/My quote (1).ini", "/q/My quote (2).ini"},
        {"/q/Plan (0).ini", "/q/Plan (1).ini"},
        {"/q/Plan (9998).ini", "/q/Plan (9999).ini"},
        {"/q/Plan (9999).ini", "/q/Plan (9999) (1).ini"},
        {"/q/Plan (-1).ini", "/q/Plan (-1) (1).ini"},
        {"/q/Plan (-2).ini", "/q/Plan (-1).ini"},
        {"/q/Plan (x).ini", "/q/Plan (x) (1).ini"},
        {"/q/Plan ().ini", "/q/Plan () (1).ini"},
        {"/q/Plan).ini", "/q/Plan) (1).ini"},
        {"/q/A (2) b.ini", "/q/A (2) b (1).ini"},
        {"/q/Smith(3).ini", "/q/Smith(4).ini"},
        {"/q/ Padded .ini", "/q/Padded  (1).ini"},  // the stem keeps its inner blank
        {"/q/NoExtension", "/q/NoExtension (1)"},
    };
    for (const auto& c : cases) EXPECT_EQ(NextNumberedFileName(c.path), c.next) << c.path;
}

// A free name comes back unchanged, and otherwise the count goes on until one is free.
TEST_F(BulkExportTest, AUniqueNameSkipsEveryNameInUse) {
    EXPECT_EQ(UniqueFileName(LibraryFile("Plan.ini")), LibraryFile("Plan.ini"));
    for (const char* taken : {"Plan.ini", "Plan (1).ini", "Plan (2).ini"}) WriteFileAtomic(LibraryFile(taken), "x", true);
    // A folder occupies a name just as a file does, so the search has to pass (3) and end at (4).
    fs::create_directory(library_ / "Plan (3).ini");
    EXPECT_EQ(UniqueFileName(LibraryFile("Plan.ini")), LibraryFile("Plan (4).ini"));
}

// Each of the four quotes to be left out differs from a listed one in a single field, so a filter
// that stops working shows up by its code. Their time, day + 0.9, would place them between D4 and
// D3.
TEST_F(BulkExportTest, TheListingHoldsVisibleProductLineQuotesNewestFirst) {
    const TDateTime day = EncodeDate(2019, 3, 14);
    TVextaQuote otherType = StoredQuote("D5", "Funeral", day + 0.9), templ = StoredQuote("D6", "Template", day + 0.9),
                hidden = StoredQuote("D7", "Hidden", day + 0.9), house = StoredQuote("D8", "House view", day + 0.9);
    otherType.TypeId = "quote.fun.lumora";
    templ.IsTemplate = "T";
    hidden.IsVisible = "F";
    house.ViaZazizoviz = "T";
    // Stored out of order on purpose. D4 has the earliest time of day, 0.1, but the latest date,
    // and D1 has a later time than D2 but an older date, so sorting by time alone would fail; D2
    // and D3 share a date, so sorting by date alone isn't enough either.
    Store({StoredQuote("D1", "Oldest", day - 400 + 0.75), StoredQuote("D2", "Morning", day + 0.25), otherType,
           StoredQuote("D3", "Evening", day + 0.8), templ, hidden, house, StoredQuote("D4", "Newest", day + 30.1)});
    ASSERT_TRUE(dm_.ConnectToDB());
    std::vector<TDoc> docs;
    ASSERT_TRUE(helper_.GetQuoteList(docs));
    std::string listed;
    for (const TDoc& d : docs) listed += d.DOC_CODE + " " + d.Alias + ";";
    EXPECT_EQ(listed, "D4 Newest;D3 Evening;D2 Morning;D1 Oldest;");
    ASSERT_EQ(docs.size(), 4u);
    // The moment is kept in separate date and time columns and must come back as one value. The
    // tolerance of 1e-6 day is a little under a tenth of a second.
    EXPECT_NEAR(docs[1].CreateDateTime, day + 0.8, 1e-6);
}

// The return value tells the two situations apart: an empty database gives true with no entries,
// while a missing one makes both the connection and the listing return false.
TEST_F(BulkExportTest, AnEmptyDatabaseListsNothingAndAMissingOneDoesNotConnect) {
    ASSERT_TRUE(dm_.ConnectToDB());
    std::vector<TDoc> docs;
    EXPECT_TRUE(helper_.GetQuoteList(docs));
    EXPECT_TRUE(docs.empty());
    // Closed before the file is removed, so that the next ConnectToDB has to open the database
    // anew.
    dm_.CloseConnection();
    fs::remove(Database());
    EXPECT_FALSE(dm_.ConnectToDB());
    EXPECT_FALSE(helper_.GetQuoteList(docs));
}

TEST_F(BulkExportTest, TwoQuotesOfOneAliasGetNumberedFilesAndNeverOverwrite) {
    Store({StoredQuote("S1", "Smith", EncodeDate(2020, 1, 2) + 0.5), StoredQuote("S2", "Smith", EncodeDate(2020, 1, 3))});
    // The test makes no connection of its own; the export has to work without a prior ConnectToDB
    // here.
    ASSERT_TRUE(helper_.ExportSingleQuote("S1", "Smith"));
    ASSERT_TRUE(helper_.ExportSingleQuote("S2", "Smith"));
    // Exporting S1 again doesn't replace its earlier file. The name is chosen by what is free in
    // the library, not by the quote's code, so the second copy becomes "Smith (2).ini".
    ASSERT_TRUE(helper_.ExportSingleQuote("S1", "Smith"));
    EXPECT_EQ(LibraryFiles(), (std::vector<std::string>{"Smith (1).ini", "Smith (2).ini", "Smith.ini"}));
    const struct {
        const char* file;
        const char* alias;
        const char* code;
    } expected[] = {{"Smith.ini", "Smith", "S1"}, {"Smith (1).ini", "Smith (1)", "S2"}, {"Smith (2).ini", "Smith (2)", "S1"}};
    // The alias inside the file follows the numbered file name and not the alias in the database:
    // S2 is stored as "Smith" but reads "Smith (1)" in both sections. The code stays that of the
    // source quote.
    for (const auto& e : expected) {
        TMemIniFile ini(LibraryFile(e.file));
        EXPECT_EQ(ini.ReadString("METADATA", "QUOTEALIAS", ""), e.alias) << e.file;
        EXPECT_EQ(ini.ReadString("DOC-0", "ALIAS", ""), e.alias) << e.file;
        EXPECT_EQ(ini.ReadString("DOC-0", "DOC_CODE", ""), e.code) << e.file;
        EXPECT_EQ(ini.ReadString("METADATA", "QUOTEFILENAME", ""), LibraryFile(e.file));
    }
    EXPECT_EQ(helper_.sCurrentIniFileName(), LibraryFile("Smith (2).ini"));
}

// Slashes and the colon become underscores while the dots stay, so "../Plan: 2020/01" turns into
// ".._Plan_ 2020_01.ini" and can no longer name a folder above the library.
TEST_F(BulkExportTest, AnAliasWithSlashesAndColonsStaysInTheLibrary) {
    Store({StoredQuote("P1", "../Plan: 2020/01", EncodeDate(2020, 1, 2))});
    ASSERT_TRUE(helper_.ExportSingleQuote("P1", "../Plan: 2020/01"));
    EXPECT_EQ(LibraryFiles(), (std::vector<std::string>{".._Plan_ 2020_01.ini"}));
}

TEST_F(BulkExportTest, EverySectionAndTheMetadataAreWritten) {
    TVextaQuote q = StoredQuote("Q1", "Full", EncodeDate(2020, 6, 30) + 0.75);
    q.Benefits = 2;
    // Q2 is there to be kept out: if a query forgot to select by quote code, a further section
    // such as DOC-1 would break the exact list below.
    Store({q, StoredQuote("Q2", "Other", EncodeDate(2020, 7, 1))});
    ASSERT_TRUE(helper_.ExportSingleQuote("Q1", "Full"));
    const std::string bytes = vx::testing::ReadAllBytes(LibraryFile("Full.ini"));
    // The file opens with the UTF-8 byte order mark and uses CR LF line ends, on whatever system
    // the test runs.
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF[DOC-0]\r\n")) << bytes.substr(0, 40);
    TMemIniFile ini(LibraryFile("Full.ini"));
    std::vector<std::string> sections = ini.ReadSections();
    // The order of the sections is checked too. Rows are numbered from 0 within their section
    // name, so the two benefits give BENEFITS-0 and BENEFITS-1.
    EXPECT_EQ(sections, (std::vector<std::string>{"DOC-0", "QUOTE-0", "LMRQUOTE-0", "APPLIFEROLE-0", "APPLICANTS-0",
                                                  "LIFEROLE-0", "LIFEASSUREDS-0", "BENEFITS-0", "BENEFITS-1",
                                                  "RIDERBENEFITS-0", "RIDERBENEFITS-1", "METADATA"}));
    // Applicant and life come from the same table and are separated by their role: number 2 was
    // stored with role 2, number 1 with role 1.
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "SEQ_NO", ""), "2");
    EXPECT_EQ(ini.ReadString("LIFEASSUREDS-0", "SEQ_NO", ""), "1");
    EXPECT_EQ(ini.ReadString("LIFEROLE-0", "CLIENT_ROLE", ""), "1");
    // Section 1 holds the second benefit, 1000000 times 2, and a whole amount is written without a
    // decimal part.
    EXPECT_EQ(ini.ReadString("BENEFITS-1", "INSURED_AMOUNT", ""), "2000000");
    EXPECT_EQ(ini.ReadString("LMRQUOTE-0", "POLICY_FEE", ""), "15.5");
    const std::string created = FloatToStr(EncodeDate(2020, 6, 30) + 0.75, QuoteFileFormatSettings());
    EXPECT_EQ(ini.ReadSection("METADATA"),
              (std::vector<std::string>{"DATESAVED", "CREATEDATE", "APPDBVERSION", "PMDBVERSION", "QUOTEALIAS",
                                        "QUOTEFILENAME", "APPLICANTDOB", "APPLICANTNAME", "APPLICANTSURNAME",
                                        "RATEDATE", "PACKAGENUMBER", "PREPAREDBY", "LIFEASSUREDSNAMETAGS",
                                        "BENEFITTYPETAGS", "INITYPE"}));
    // Both DATESAVED and CREATEDATE carry the moment the quote was created, not the moment of the
    // export. PREPAREDBY joins the intermediary's name with the code in brackets.
    const std::pair<const char*, std::string> metadata[] = {
        {"DATESAVED", created},
        {"CREATEDATE", created},
        {"APPDBVERSION", "APP 7.2"},
        {"PMDBVERSION", "PM 31.4"},
        {"APPLICANTDOB", FloatToStr(EncodeDate(1980, 5, 17), QuoteFileFormatSettings())},
        {"APPLICANTNAME", "Anrich"},
        {"APPLICANTSURNAME", "Smith"},
        {"RATEDATE", FloatToStr(EncodeDate(2021, 9, 1), QuoteFileFormatSettings())},
        {"PACKAGENUMBER", ""},
        {"PREPAREDBY", "J Smith (12345)"},
        {"INITYPE", "1"},
    };
    // A missing key would read as "?", so an expected empty value also proves that the key is
    // present.
    for (const auto& [key, value] : metadata) EXPECT_EQ(ini.ReadString("METADATA", key, "?"), value) << key;
}

// Without an applicant row the two applicant sections disappear altogether, but the metadata keys
// remain with empty values. A null adviser name and code still leave the blank and the brackets of
// PREPAREDBY.
TEST_F(BulkExportTest, AQuoteWithoutApplicantOrAdviserLeavesThoseValuesEmpty) {
    TVextaQuote q = StoredQuote("N1", "Nobody", EncodeDate(2020, 6, 30));
    q.WithApplicant = false;
    q.IntermediaryName = TValue::Null();
    q.IntermediaryCode = TValue::Null();
    Store({q});
    ASSERT_TRUE(helper_.ExportSingleQuote("N1", "Nobody"));
    TMemIniFile ini(LibraryFile("Nobody.ini"));
    EXPECT_FALSE(ini.SectionExists("APPLICANTS-0"));
    EXPECT_FALSE(ini.SectionExists("APPLIFEROLE-0"));
    EXPECT_TRUE(ini.SectionExists("LIFEASSUREDS-0"));
    for (const char* key : {"APPLICANTDOB", "APPLICANTNAME", "APPLICANTSURNAME"})
        EXPECT_EQ(ini.ReadString("METADATA", key, "?"), "") << key;
    // Readers trim values: the blank stands in the file.
    EXPECT_NE(vx::testing::ReadAllBytes(LibraryFile("Nobody.ini")).find("\r\nPREPAREDBY= ()\r\n"), std::string::npos);
}

// A failing query costs only its own section: the export still returns true and goes on to the
// metadata.
TEST_F(BulkExportTest, ASectionWhoseQueryFailsIsLeftOutAndTheFileStillWritten) {
    Store({StoredQuote("R1", "Riderless", EncodeDate(2020, 6, 30))});
    // The table is dropped after Store, because storing a quote with a benefit inserts a rider
    // into it.
    Exec("drop table lmr_rider_benefit");
    ASSERT_TRUE(helper_.ExportSingleQuote("R1", "Riderless"));
    TMemIniFile ini(LibraryFile("Riderless.ini"));
    EXPECT_FALSE(ini.SectionExists("RIDERBENEFITS-0"));
    EXPECT_TRUE(ini.SectionExists("BENEFITS-0"));
    EXPECT_EQ(ini.ReadString("METADATA", "INITYPE", ""), "1");
}

// A round trip for text outside ASCII: the name is UTF-8 here, Windows-1252 in the database, and
// must be UTF-8 again both in the file's name and in its contents.
TEST_F(BulkExportTest, TheFileLoadsThroughTheMainProgramsReaderWithItsNamesIntact) {
    TVextaQuote q = StoredQuote("M1", std::string("Anrich ") + kMare, EncodeDate(2020, 6, 30) + 0.5);
    q.Surname = kMare;
    q.Benefits = 2;
    Store({q});
    ASSERT_TRUE(helper_.ExportSingleQuote("M1", q.Alias));
    const std::string path = LibraryFile(std::string("Anrich ") + kMare + ".ini");
    ASSERT_TRUE(fs::exists(path));
    // Only the owner may read or write the exported file, mode 0600; any further permission bit
    // fails the comparison.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(TLoadSaveQuote::IsQuoteINIFormat(path));

    // The lambda copies the services now in use and exchanges just the file store for the one of
    // the quote service, so InitializeDAO below reads the real file. The object has to outlive the
    // use of the entity.
    TScopedQuoteModelServices reader([] {
        TQuoteModelServices s = QuoteModelServices();
        s.QuoteFileStore = QuoteFileServices().QuoteFileStore;
        return s;
    }());
    TKDesignerQuoteDataEntity back;
    back.InitializeDAO(path);
    TMemTable& lives = back.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    // Filtering is switched off so that RecordCount covers the rows loaded and not just those a
    // filter lets through; the same is done for benefits and riders.
    lives.SetFiltered(false);
    ASSERT_EQ(lives.RecordCount(), 1);
    lives.First();
    EXPECT_EQ(lives.FieldByName("SURNAME").AsString(), kMare);
    EXPECT_NEAR(lives.FieldByName("LIFE_ASSURED_INCOME").AsFloat(), 25000.5, 1e-9);
    // 1982 is the life's birth date. The applicant's is 1980, so this also shows that the right
    // client landed in the table.
    EXPECT_NEAR(lives.FieldByName("DATE_OF_BIRTH").AsFloat(), EncodeDate(1982, 2, 3), 1e-9);
    TMemTable& benefits = back.Table(TQuoteTable::Benefits)->ClientDataSet();
    benefits.SetFiltered(false);
    EXPECT_EQ(benefits.RecordCount(), 2);
    TMemTable& riders = back.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    riders.SetFiltered(false);
    EXPECT_EQ(riders.RecordCount(), 2);
    TMemTable& doc = back.Table(TQuoteTable::DOC)->ClientDataSet();
    doc.First();
    EXPECT_EQ(doc.FieldByName("ALIAS").AsString(), std::string("Anrich ") + kMare);
    EXPECT_EQ(back.Table(TQuoteTable::Applicants)->ClientDataSet().TotalRowCount(), 1);
}

// Exported numbers must not depend on the program's display settings, since a decimal comma would
// change how the file is read back.
TEST_F(BulkExportTest, NumbersAreWrittenInTheQuoteFilesFormWhateverTheProgramsFormat) {
    TVextaQuote q = StoredQuote("F1", "Format", EncodeDate(2020, 6, 30) + 0.25);
    Store({q});
    // The older product's exact decimals, which the layer gives as text.
    Exec("alter table lmr_quote add DISCOUNT_RATE numeric(9,3)");
    // Runs after the rows are stored and in its own call, because the column has to be committed
    // before it can be set.
    Exec("update lmr_quote set DISCOUNT_RATE = 12.125");
    // Takes hold of the global settings before they are changed, so that later tests don't inherit
    // the comma.
    vx::testing::TScopedState<TFormatSettings> format(FormatSettings());
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = ' ';
    ASSERT_TRUE(helper_.ExportSingleQuote("F1", "Format"));
    TMemIniFile ini(LibraryFile("Format.ini"));
    EXPECT_EQ(ini.ReadString("LMRQUOTE-0", "DISCOUNT_RATE", ""), "12.125");
    EXPECT_EQ(ini.ReadString("LMRQUOTE-0", "POLICY_FEE", ""), "15.5");
    EXPECT_EQ(ini.ReadString("LIFEASSUREDS-0", "LIFE_ASSURED_INCOME", ""), "25000.5");
    // A time of day is written as a fraction of a day, so 06:00 reads 0.25.
    EXPECT_EQ(ini.ReadString("DOC-0", "CREATE_TIME", ""), "0.25");
    EXPECT_EQ(ini.ReadString("METADATA", "DATESAVED", ""), FloatToStr(EncodeDate(2020, 6, 30) + 0.25, QuoteFileFormatSettings()));
}

// Unlike a query that fails, a column whose type can't be written ends the export of that quote
// with an exception. Both quotes have a rider by default, so both run into the added column.
TEST_F(BulkExportTest, AColumnOfAnUnknownTypeGivesAnErrorLineAndNoFile) {
    Store({StoredQuote("U1", "Broken", EncodeDate(2020, 6, 30)), StoredQuote("U2", "Broken too", EncodeDate(2020, 7, 1))});
    Exec("alter table lmr_rider_benefit add PHOTO blob sub_type binary");
    std::vector<TDoc> docs = {{"U1", "Broken", 0}, {"U2", "Broken too", 0}};
    std::vector<std::string> lines;
    TBulkExportCallbacks callbacks;
    // The result is ignored because the failure arrives as an exception, which RunBulkExport turns
    // into a log line before it goes on to the next quote.
    callbacks.ExportOne = [&](const TDoc& d) { helper_.ExportSingleQuote(d.DOC_CODE, d.Alias); };
    callbacks.Log = [&](const std::string& line) { lines.push_back(line); };
    std::atomic<bool> cancelled{false};
    // The numbers are indexes into docs, in export order. Handled counts the quotes tried, so it
    // is 2 although neither succeeded.
    const TBulkExportResult r = RunBulkExport(docs, {0, 1}, cancelled, callbacks);
    EXPECT_EQ(r.Handled, 2);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.starts_with("ERROR ")) << line;
        EXPECT_NE(line.find("PHOTO"), std::string::npos) << line;
    }
    // No partly written file may remain either.
    EXPECT_TRUE(LibraryFiles().empty());
}

// Walks 45 quotes backwards, so the order followed must be that of the ticked lines and not that
// of docs. A cancel takes effect after the quote in which it was set, so cancelling during the
// third leaves three handled.
TEST(BulkExportLoop, ExportsInTheOrderGivenTellsProgressAndStopsAfterTheQuoteACancelWasSeenIn) {
    std::vector<TDoc> docs;
    for (int i = 0; i < 45; ++i) docs.push_back({"D" + IntToStr(i), "Quote " + IntToStr(i), 0});
    std::vector<int> checked;
    for (int i = 44; i >= 0; --i) checked.push_back(i);
    const struct {
        int cancelDuring;  // 1-based; 0 never
        int handled;
        std::vector<int> progress;
    } cases[] = {{0, 45, {19, 39}}, {3, 3, {}}, {20, 20, {19}}, {45, 45, {19, 39}}};
    // Progress arrives after each block of twenty with the position counted from 0, hence 19 and
    // 39, and a cancel during the twentieth quote still gives the 19. Cancelling during the last
    // one handles all 45 and is reported as cancelled nonetheless.
    for (const auto& c : cases) {
        std::atomic<bool> cancelled{false};
        std::vector<std::string> order, lines;
        std::vector<int> progress;
        TBulkExportCallbacks callbacks;
        callbacks.ExportOne = [&](const TDoc& d) {
            order.push_back(d.DOC_CODE);
            // Set from inside the export to fix the exact quote in which the cancel falls, without
            // a second thread or any timing.
            if (static_cast<int>(order.size()) == c.cancelDuring) cancelled = true;
            // D40 is the fifth quote, as the run starts at D44. It is recorded before it throws,
            // so it counts as handled and the quotes after it are still exported.
            if (d.DOC_CODE == "D40") throw Exception("disk full");
        };
        callbacks.Log = [&](const std::string& line) { lines.push_back(line); };
        callbacks.Progress = [&](int position) { progress.push_back(position); };
        const TBulkExportResult r = RunBulkExport(docs, checked, cancelled, callbacks);
        EXPECT_EQ(r.Handled, c.handled) << c.cancelDuring;
        EXPECT_EQ(r.Ticked, 45);
        EXPECT_EQ(r.Cancelled, c.cancelDuring != 0) << c.cancelDuring;
        EXPECT_EQ(progress, c.progress) << c.cancelDuring;
        ASSERT_EQ(static_cast<int>(order.size()), c.handled);
        EXPECT_EQ(order.front(), "D44");
        // A run that stops after three quotes never reaches D40 and so logs nothing.
        if (c.handled > 4) {
            EXPECT_EQ(lines, (std::vector<std::string>{"ERROR disk full"}));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST(QuoteSelection, ClicksAndBulkSelectionsGiveTheExportOrder) {
    using M = TListviewSelectionMode;
    const struct {
        const char* what;
        std::vector<int> clicks;            // lines clicked after "Unselect all" of every line
        std::optional<M> bulk;              // then a bulk selection over the lines shown
        std::vector<int> shown;
        std::vector<int> order;
    } cases[] = {
        {"three, one, two", {2, 0, 1}, std::nullopt, {}, {2, 0, 1}},
        {"a second click unticks", {2, 0, 2, 1}, std::nullopt, {}, {0, 1}},
        {"a line out of the list is ignored", {1, 7, -1}, std::nullopt, {}, {1}},
        {"select all puts every line in list order", {2, 0}, M::lsmSelectAll, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"invert", {3, 1}, M::lsmSelectInvert, {0, 1, 2, 3}, {0, 2}},
        {"none", {3, 1}, M::lsmSelectNone, {0, 1, 2, 3}, {}},
        {"hidden lines keep their places", {3, 0}, M::lsmSelectAll, {1, 2}, {3, 0, 1, 2}},
        {"shown lines move to the end in list order", {2, 3, 0}, M::lsmSelectAll, {0, 2}, {3, 0, 2}},
        {"none over the shown leaves the hidden", {3, 1, 0}, M::lsmSelectNone, {0, 1}, {3}},
    };
    for (const auto& c : cases) {
        TQuoteSelection s;
        s.Reset(4);
        s.TickAll();
        EXPECT_EQ(s.Order(), (std::vector<int>{0, 1, 2, 3})) << c.what;
        // Clears the ticks through Apply and not through Reset, so the clicks start from an order
        // that was full before.
        s.Apply(M::lsmSelectNone, {0, 1, 2, 3});
        EXPECT_EQ(s.SelectionText(), "0 item(s) selected");
        for (int line : c.clicks) s.Toggle(line);
        if (c.bulk) s.Apply(*c.bulk, c.shown);
        EXPECT_EQ(s.Order(), c.order) << c.what;
        // IsTicked and Order are kept in separate containers, so they are compared line by line to
        // show that they agree.
        for (int line = 0; line < 4; ++line)
            EXPECT_EQ(s.IsTicked(line), std::find(c.order.begin(), c.order.end(), line) != c.order.end()) << c.what;
        EXPECT_EQ(s.SelectionText(), IntToStr(static_cast<int>(c.order.size())) + " item(s) selected");
    }
}

// The fraction 0.5 of the day must appear as 12:00:00, and the alias passes through with its UTF-8
// bytes unchanged.
TEST(QuoteSelection, ALineShowsItsDateTimeCodeAndAlias) {
    const TDoc d{"DOC0042", "Anrich Mar\xC3\xAA", EncodeDate(2019, 3, 14) + 0.5};
    EXPECT_EQ(QuoteLineText(d), "2019/03/14 12:00:00     DOC0042    Anrich Mar\xC3\xAA");
}

// The braces give the quotes handled, the quotes ticked and whether the run was cancelled.
// Singular and plural change the noun and, in the finished message, the verb as well: "quote is"
// against "quotes are".
TEST(BulkExportTexts, OneQuoteAndManyQuotesReadAsThePartsSay) {
    EXPECT_EQ(ExportStartLine(1), "Starting Export of 1 quote");
    EXPECT_EQ(ExportStartLine(45), "Starting Export of 45 quotes");
    EXPECT_EQ(ExportSummary({1, 1, false}), "Export of 1 quote completed");
    EXPECT_EQ(ExportSummary({45, 45, false}), "Export of 45 quotes completed");
    EXPECT_EQ(ExportSummary({20, 45, true}), "Export cancelled: 20 of 45 quotes have been exported.");
    EXPECT_EQ(ExportFinishedMessage({1, 1, false}),
              "Export of 1 quote completed\n\nThe exported quote is now available under Saved Quotes in Vextor");
    EXPECT_EQ(ExportFinishedMessage({2, 2, false}),
              "Export of 2 quotes completed\n\nThe exported quotes are now available under Saved Quotes in Vextor");
}

}  // namespace
}  // namespace vx::bulkimport
