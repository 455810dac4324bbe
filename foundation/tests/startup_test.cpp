/*
 * Checks the state set up at program start: the folders and database paths, the country with its
 * currency and number format, and the constant tables. The folder tests run inside a temporary
 * data root, call InitializeDirectories and then read the paths back from the shared Folders()
 * record and the modes from the disk. ApplyCountry writes two further process-wide records,
 * CountryState() and FormatSettings(), which the formatting and placeholder functions then follow.
 * As these records outlive a test, the folder tests save and restore them through a scoped member,
 * and the country tests finish on country 0.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/constants.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TScopedCurrentDir;
using vx::testing::TTempDir;

// Runs from the folder "src" of a temporary data root.
class TempRoot : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the current directory and the temporary folder
    // are dealt with before the saved records come back.
    vx::testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(),
                                                                             FormatSettings()};
    TTempDir dir_;
    // A reference into dir_, so dir_ has to be declared before it, and cwd_, which builds its path
    // from root_, after it.
    const fs::path& root_ = dir_.Path();
    TScopedCurrentDir cwd_{root_ / "src"};
};

TEST_F(TempRoot, FoldersAreCreatedAndDatabasePathsSetWithoutFiles) {
    InitializeDirectories();
    EXPECT_EQ(fs::path(Folders().sSourcePath), fs::current_path());
    // The HTML folder is no folder of its own but the source folder, which is the directory the
    // program was started from.
    EXPECT_EQ(Folders().sHTMLPath, Folders().sSourcePath);
    EXPECT_EQ(fs::path(Folders().sInstallPath), root_ / "data" / "Vextor");
    for (const std::string* p : {&Folders().sQuoteLibPath, &Folders().sLogPath, &Folders().sXMLPath, &Folders().sTempPath, &Folders().sDBPath, &Folders().sPDFPath})
        EXPECT_TRUE(fs::is_directory(*p)) << *p;
    EXPECT_EQ(fs::path(Folders().sQuoteLibPath), root_ / "data" / "Vextor" / "QuoteLibrary");
    EXPECT_EQ(fs::path(Folders().sPDFPath), root_ / "home" / "Documents" / "Corvane" / "VextaPDF");
    EXPECT_EQ(fs::path(Folders().sAppDBPath), root_ / "data" / "Vextor" / "DB" / "application.s3db");
    EXPECT_EQ(fs::path(Folders().sDERoziDBPath).filename(), "derozi.db3");
    EXPECT_EQ(fs::path(Folders().sCRMDBPath).filename(), "crm.s3db");
    EXPECT_EQ(fs::path(Folders().sDERoziFPDPRDRLPFPath).filename(), "fpdprdrlpf.s3db");
    // Start-up makes the DB folder but only computes the names of the database files. Creating
    // application.s3db here would break the rule that paths are set without files.
    EXPECT_FALSE(fs::exists(Folders().sAppDBPath));
}

TEST_F(TempRoot, DocumentsFolderFollowsUserDirs) {
    fs::create_directories(root_ / "home" / ".config");
    {
        // Closed before InitializeDirectories runs, so the buffered text is on disk when it is
        // read. The first line must be skipped as a comment, and $HOME in the second replaced by
        // the home folder, giving home/Dokumente instead of home/Documents.
        std::FILE* f = std::fopen((root_ / "home" / ".config" / "user-dirs.dirs").c_str(), "w");
        std::fputs("# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", f);
        std::fclose(f);
    }
    InitializeDirectories();
    EXPECT_EQ(fs::path(Folders().sPDFPath), root_ / "home" / "Dokumente" / "Corvane" / "VextaPDF");
}

TEST_F(TempRoot, WithoutHomeTheFoldersComeFromThePasswordDatabase) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw && pw->pw_dir && *pw->pw_dir);
    // Copied at once, because getpwuid returns storage that a later call may overwrite, and the
    // functions tested below may look up the same entry.
    const std::string home = pw->pw_dir;
    vx::testing::TScopedEnv noHome("HOME", nullptr), noRoot("VEXTOR_DATA_ROOT", nullptr),
        noData("XDG_DATA_HOME", nullptr), noConfig("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(CommonAppDataFolder(), PathJoin(home, ".local/share"));
    // Compares only the leading part with the home folder, so the name of the documents folder
    // below it may differ from one machine to another.
    EXPECT_EQ(DocumentsFolder().compare(0, home.size(), home), 0) << DocumentsFolder();
    // An empty HOME is a case apart from an absent one: getenv then returns a text, not null, and
    // the password database must still be used.
    vx::testing::TScopedEnv emptyHome("HOME", "");
    EXPECT_EQ(CommonAppDataFolder(), PathJoin(home, ".local/share"));
}

// The mask perms::all covers the nine read, write and execute bits (0777), so set-id and sticky
// bits don't affect the comparison with 0700.
TEST_F(TempRoot, ProgramDataFoldersAre0700) {
    InitializeDirectories();
    const TFolders& f = Folders();
    // The PDF folder too: its file names name clients.
    for (const std::string* p :
         {&f.sInstallPath, &f.sQuoteLibPath, &f.sLogPath, &f.sXMLPath, &f.sTempPath, &f.sDBPath, &f.sPDFPath})
        EXPECT_EQ(fs::status(*p).permissions() & fs::perms::all, fs::perms::owner_all) << *p;
    // Folders above the program data and the PDF folder keep the usual mode.
    EXPECT_NE(fs::status(root_ / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    // One bit beyond 0700 is enough to pass, for example 0755. The test therefore needs a umask
    // that leaves something to the group or to others.
    EXPECT_NE(fs::status(root_ / "home" / "Documents").permissions() & fs::perms::all, fs::perms::owner_all);
}

// Puts a plain file where a folder belongs and expects one message that names both the unusable
// folder and the file in its way. In the last case these differ: the file is data, while the
// folder told is data/Vextor.
TEST_F(TempRoot, UnusableFoldersAreToldWithTheirReasonOnStandardErrorAndInTheLog) {
    struct Case {
        const char* file;       // made as a plain file where a folder belongs
        const char* told;       // the folder named
        bool others;            // the folders below the program data are still checked
    };
    const Case cases[] = {
        {"data/Vextor/XML", "data/Vextor/XML", true},
        {"data/Vextor/DB", "data/Vextor/DB", true},
        {"data/Vextor", "data/Vextor", false},
        {"data", "data/Vextor", false},
    };
    for (const Case& c : cases) {
        // Each case starts without the data tree, otherwise folders made for the case before would
        // hide the obstacle.
        fs::remove_all(root_ / "data");
        fs::create_directories((root_ / c.file).parent_path());
        // The unnamed stream is closed at the end of this statement, so the file exists on disk
        // before the folders are set up.
        std::ofstream(root_ / c.file) << "x";
        // Must come before InitializeDirectories: the message arises while the log switches are
        // still unset, and has to wait until they are known.
        HoldLogUntilSwitchesSet();
        ::testing::internal::CaptureStderr();
        InitializeDirectories();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string told = "Folder " + (root_ / c.told).string() + " cannot be used: " +
                                 (root_ / c.file).string() + " is a file, not a folder";
        EXPECT_NE(err.find(told), std::string::npos) << err;
        // A single line break means a single message. With data/Vextor unusable, the folders below
        // it must not each add a complaint of their own.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (c.others) EXPECT_TRUE(fs::is_directory(Folders().sQuoteLibPath)) << c.file;
        // When data/Vextor itself is unusable there is no log folder below it to read, so the log
        // part is left out.
        if (!c.others) continue;
        // The log is written once its switches are set, with what waited for them.
        SetLogEncryption(false);
        // Switching on writes out what was held, and switching off again comes before the files
        // are read. Encryption is off by then, so the message can be searched for as plain text.
        SetLoggingEnabled(true);
        SetLoggingEnabled(false);
        std::string log;
        for (const auto& e : fs::directory_iterator(Folders().sLogPath)) log += vx::testing::ReadAllBytes(e.path());
        EXPECT_NE(log.find(told), std::string::npos) << log;
    }
    // The logger's switches are not among the records state_ restores, so encryption is turned on
    // again by hand for the tests that follow.
    SetLogEncryption(true);
}

TEST_F(TempRoot, AFolderThatCannotBeWrittenIsTold) {
    // Permission bits don't stop root from writing, so the failure this test needs would not
    // occur.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only folders";
    fs::create_directories(root_ / "data" / "Vextor");
    fs::permissions(root_ / "data" / "Vextor", fs::perms::owner_read | fs::perms::owner_exec);
    ::testing::internal::CaptureStderr();
    InitializeDirectories();
    const std::string err = ::testing::internal::GetCapturedStderr();
    fs::permissions(root_ / "data" / "Vextor", fs::perms::owner_all);
    EXPECT_NE(err.find("Folder " + (root_ / "data" / "Vextor").string() + " cannot be used: Permission denied"),
              std::string::npos)
        << err;
}

// Country 1 and country 0 each set the code, the currency and the company together. An unknown
// number such as 7 clears the code and the currency symbol, while the company name falls back to
// that of country 0.
TEST(Country, ApplyCountrySwitchesCodeCurrencyFormatAndCompany) {
    ApplyCountry(1);
    EXPECT_EQ(CountryState().CurrentCountry, 1);
    EXPECT_EQ(CountryState().CountryCode, "NAB");
    EXPECT_EQ(CountryState().CurrencySymbol, "N$");
    EXPECT_EQ(FormatSettings().CurrencyString, "N$");
    EXPECT_EQ(CountryState().CompanyName, "Corvane Brellow Namibia Limited");
    ApplyCountry(0);
    EXPECT_EQ(CountryState().CountryCode, "RSA");
    EXPECT_EQ(FormatSettings().CurrencyString, "R");
    EXPECT_EQ(CountryState().CompanyName, "Corvane Brellow Life Limited");
    ApplyCountry(7);
    EXPECT_EQ(CountryState().CountryCode, "");
    EXPECT_EQ(CountryState().CurrencySymbol, "");
    EXPECT_EQ(CountryState().CompanyName, "Corvane Brellow Life Limited");
    // There is no fixture here to restore the records, so the test ends on country 0 rather than
    // leave an unknown country to later tests.
    ApplyCountry(0);
}

TEST(Country, ApplicationFormatIsInstalledProcessWide) {
    ApplyCountry(0);
    // Within this test the name fs is the settings record and hides the filesystem alias declared
    // above.
    const TFormatSettings& fs = FormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, ',');
    EXPECT_EQ(fs.ThousandSeparator, ' ');
    EXPECT_EQ(fs.ShortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(fs.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(GetAppFormatSettings().DecimalSeparator, ',');
    // The saved settings keep the regional separator; installing the application format must not
    // overwrite them.
    EXPECT_EQ(GetSavedFormatSettings().DecimalSeparator, RegionalFormatSettings().DecimalSeparator);
}

TEST(Country, ProcessFormatWritesAndReadsTheApplicationForms) {
    for (std::uint8_t country : {std::uint8_t{0}, std::uint8_t{1}}) {
        ApplyCountry(country);
        EXPECT_EQ(FormatGrouped(1234.5, 2), "1 234,50");
        // %n writes the grouped number alone, %m puts the currency symbol directly before it, so
        // country 1 gives N$1 234,50 and country 0 gives R1 234,50.
        EXPECT_EQ(Format("%.2n|%m", {1234.5, 1234.5}), "1 234,50|" + CountryState().CurrencySymbol + "1 234,50");
        EXPECT_EQ(FloatToStr(1234.5), "1234,5");
        TDateTime d = 0;
        ASSERT_TRUE(TryStrToDate("2021-11-17", d));
        EXPECT_EQ(d, EncodeDate(2021, 11, 17));
        EXPECT_EQ(DateToStr(d), "2021-11-17");
        // A TDateTime counts days, with the time as a fraction, so date and time are simply added.
        // The format "c" joins the short date and the long time.
        EXPECT_EQ(FormatDateTime("c", d + EncodeTime(9, 5, 0, 0)), "2021-11-17 09:05:00");
        EXPECT_EQ(FormatDateTime("dddddd", d), "Wednesday, November 17, 2021");
    }
    ApplyCountry(0);
}

TEST(StartupState, ScopedStatePutsTheRecordsBack) {
    // A copy, not a reference: a reference would follow the changes below and the final comparison
    // would prove nothing.
    const TFolders folders = Folders();
    const std::uint8_t country = CountryState().CurrentCountry;
    const char decimal = FormatSettings().DecimalSeparator;
    {
        vx::testing::TScopedState state(Folders(), CountryState(), FormatSettings());
        Folders().sLogPath = "/elsewhere/Log";
        // Picks a country that differs from the present one, 0 if it is 1 and otherwise 1, so a
        // restore that does nothing is noticed. The separator below is chosen in the same way.
        ApplyCountry(country == 1 ? 0 : 1);
        FormatSettings().DecimalSeparator = decimal == '#' ? '@' : '#';
    }
    EXPECT_EQ(Folders().sLogPath, folders.sLogPath);
    EXPECT_EQ(CountryState().CurrentCountry, country);
    EXPECT_EQ(FormatSettings().DecimalSeparator, decimal);
}

struct PlaceholderCase {
    std::uint8_t country;
    const char* in;
    const char* out;
};

// Longer names must be tried first because K_COMPANY_NAME begins K_COMPANY_NAME_RSA. In the other
// order country 1 would yield "Corvane Brellow Namibia Limited_RSA". The short name follows the
// current country; the names ending in _RSA and _NAM don't.
TEST(Placeholders, ReplacedLongestFirstIgnoringCase) {
    const PlaceholderCase cases[] = {
        {0, "k_company_name_rsa", "Corvane Brellow Life Limited"},
        {1, "K_COMPANY_NAME", "Corvane Brellow Namibia Limited"},
        {1, "K_COMPANY_NAME_RSA and K_COMPANY_NAME_NAM", "Corvane Brellow Life Limited and Corvane Brellow Namibia Limited"},
        {0, "K_CORVANE_BRELLOW group", "Corvane Brellow group"},
        {0, "K_COMPANY_HOLDINGS_NAME_RSA_LONG (K_COMPANY_HOLDINGS_NAME_RSA_ABBR)",
         "Corvane Brellow Holdings Limited (CBH)"},
        {1, "by K_CORVANE_NAME_RSA", "by Corvane"},
        {0, "no placeholders", "no placeholders"},
    };
    for (const auto& c : cases) {
        ApplyCountry(c.country);
        EXPECT_EQ(ReplaceCompanyPlaceholders(c.in), c.out) << c.in;
    }
    ApplyCountry(0);
}

TEST(Constants, DocumentTypesSplitInOrderKeepingDuplicates) {
    const auto types = SplitDocumentTypes();
    ASSERT_EQ(types.size(), 56u);
    EXPECT_EQ(types.front().Code, "FAISROA");
    EXPECT_EQ(types.front().Description, "Record of advice for Long-term insurance");
    EXPECT_EQ(types.back().Description, "Medical Report");
    int cessions = 0;
    // Adds the result of the comparison, 0 or 1. A count of 2 shows that entries with the same
    // code are neither merged nor dropped.
    for (const auto& t : types) cessions += t.Code == "CESSION";
    EXPECT_EQ(cessions, 2);

    // An entry needs exactly one "=". Thus "bad" and "x=y=z" are left out, while "C=" stays with
    // an empty description, leaving two of the four.
    const std::array<std::string_view, 4> odd{"A=B", "bad", "x=y=z", "C="};
    const auto split = SplitDocumentTypes(odd);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].Code, "A");
    EXPECT_EQ(split[1].Code, "C");
    EXPECT_EQ(split[1].Description, "");
}

TEST(Constants, TablesAndUserService) {
    // The tables are indexed by value plus one: 0 is found at position 1 and 2 at position 3, with
    // one slot in front for the value -1.
    EXPECT_EQ(EnvironmentNames[0 + 1], "PROD");
    EXPECT_EQ(EnvironmentNames[2 + 1], "DEV");
    EXPECT_EQ(CountryNames[1 + 1], "Namibia");
    EXPECT_EQ(RelationshipList.size(), 37u);
    EXPECT_EQ(RelationshipList[5], "Common law husband=COMMON LAW HUSB");
    EXPECT_FALSE(_UserService::HasRole(8));
}

}  // namespace
}  // namespace vx
