// The quote file and its writer: the whole file of a fixture quote as written by hand,
// the sections carried over and dropped, the values encrypted or not, the quote's
// values brought up to date, failures, a writer killed half-way and a save asked from
// a worker thread.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <cstdlib>
#include <string>
#include <thread>

#include "foundation/aesencrypt.h"
#include "foundation/mainthread.h"
#include "foundation/testing/pumpeddispatcher.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "testsupport/syncfaults.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::GoldenText;
using testing::SetRowValues;
using testing::ReadAllBytes;

// The UTF-8 byte order mark. The quote file starts with it and the twin does not.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The permission bits alone, without the file type. A file that cannot be examined gives -1, which
// matches no mode, so a missing file fails a mode check.
int FileMode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// The twin with its GUID, which no two documents share, checked and put as @GUID@.
std::string TwinWithGuidMasked(const std::string& text) {
    // Accepts only a version 4 GUID in capitals and braces: the third group starts with 4 and the
    // fourth with 8, 9, A or B. One of another shape is left in the text and makes the golden
    // comparison fail.
    static const std::regex guid("<GLOBAL_ID>\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}"
                                 "</GLOBAL_ID>");
    // Replaces the first match only, so a second GUID element would stay visible as a difference.
    return std::regex_replace(text, guid, "<GLOBAL_ID>@GUID@</GLOBAL_ID>", std::regex_constants::format_first_only);
}

// Works from the raw bytes, mark included, and on a copy in memory, so reading cannot alter the
// file under test.
TMemIniFile ReadQuoteFile(const std::string& path) {
    TMemIniFile ini;
    ini.SetText(ReadAllBytes(path));
    return ini;
}

// Saves the fixture's quote into its library folder and leaves the tests to look at the file, the
// quote, and the recorded dialogs and adviser calls.
class QuoteFileSaveTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_;
    // Refers into f_, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    TKDesignerQuoteDataEntity& q_ = f_.quote_;

    // An empty twin name is passed on as it is, not turned into a path in the library, and means
    // that no twin is wanted. The service is made anew for each save.
    bool Save(const std::string& name, const std::string& twin = {}, bool newRef = false) {
        TKLumoraQuoteService service(q_);
        return TLoadSaveQuote::SaveQuote(q_, service, f_.LibraryFile(name), twin.empty() ? twin : f_.LibraryFile(twin),
                                         newRef);
    }
};

TEST_F(QuoteFileSaveTest, TheFixtureQuoteIsSavedAsWrittenByHandWithItsTwin) {
    f_.BuildGoldenQuote();
    // The screens work with the application format meanwhile: decimal "," and dates "yyyy-mm-dd".
    testing::TScopedState<TFormatSettings> format(FormatSettings());
    // A save that used the format of the screens would write decimal commas and another date
    // order, and the comparison with the golden file would fail.
    FormatSettings() = ApplicationFormatSettings("R");
    // A place other than the first, so that a save which walks the lives and benefits and does not
    // return shows in the checks at the end.
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "3"));

    ASSERT_TRUE(Save("golden.ini", "golden.VXP"));

    const std::string file = f_.LibraryFile("golden.ini");
    const std::string text = ReadAllBytes(file);
    EXPECT_EQ(text.substr(0, 3), kBom);
    // The file holds its own path, which differs from run to run, so the golden text has a
    // placeholder that is filled in here.
    EXPECT_EQ(text, std::string(kBom) + GoldenText("quote.ini", {{"@QUOTEFILE@", file}}));
    const std::string twin = ReadAllBytes(f_.LibraryFile("golden.VXP"));
    EXPECT_NE(twin.substr(0, 3), kBom);
    EXPECT_EQ(TwinWithGuidMasked(twin), GoldenText("quote.vxp"));
    // Both files are readable and writable by their owner alone.
    EXPECT_EQ(FileMode(file), 0600);
    EXPECT_EQ(FileMode(f_.LibraryFile("golden.VXP")), 0600);

    // The save has to leave the format of the screens in force when it returns.
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_TRUE(f_.dialogs_.Messages.empty());
    // One adviser call per save, with no overwriting and an empty user key.
    ASSERT_EQ(f_.advisers_.Calls.size(), 1u);
    EXPECT_FALSE(f_.advisers_.Calls[0].Overwrite);
    EXPECT_EQ(f_.advisers_.Calls[0].UserKey, "");
    // The caller's rows, with the riders of the current benefit.
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "3");
    // The row numbers alone would not show a wrong filter. The visible riders and benefits prove
    // that the detail tables follow the restored life and benefit again.
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), "3");
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::Benefits), "3");
}

TEST_F(QuoteFileSaveTest, TheFirstLifeStaysCurrentWithItsOwnBenefits) {
    f_.BuildGoldenQuote();  // life 1 current
    ASSERT_TRUE(Save("q.ini"));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::Benefits), "1,2");
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::RiderBenefits), "1,2");
    EXPECT_EQ(q_.BenefitSeqNo(), "1");
}

TEST_F(QuoteFileSaveTest, OnlyThePdfSectionsOfTheOldFileAreCarriedOverInTheirOrder) {
    f_.BuildGoldenQuote();
    const std::string file = f_.LibraryFile("q.ini");
    // An old file with sections to keep and to drop, B before A on purpose, so that carrying over
    // in sorted order would be noticed.
    std::ofstream(file, std::ios::binary) << kBom
                                          << "[FOREIGN]\r\nA=1\r\n\r\n[PDFINFO-B]\r\nPDFFILENAME=/x/b.pdf\r\n"
                                             "PDFREFNO=B\r\n\r\n[PDFEMAIL]\r\nRECIPIENTS=a@b.test\r\n\r\n"
                                             "[pdfinfo-lower]\r\nPDFFILENAME=/x/l.pdf\r\n\r\n"
                                             "[PDFINFO-A]\r\nPDFFILENAME=/x/a.pdf\r\n\r\n[METADATA]\r\nINITYPE=7\r\n";
    ASSERT_TRUE(Save("q.ini"));
    const TMemIniFile ini = ReadQuoteFile(file);
    const std::vector<std::string> sections = ini.ReadSections();
    // Stops the test here when sections are missing, as the next lines index the first three.
    ASSERT_GE(sections.size(), 3u);
    EXPECT_EQ(sections[0], "PDFINFO-B");
    EXPECT_EQ(sections[1], "PDFINFO-A");
    EXPECT_EQ(sections[2], "METADATA");
    EXPECT_EQ(ini.ReadString("PDFINFO-B", "PDFREFNO", ""), "B");
    // The prefix is compared with its case and in full: "pdfinfo-lower" is dropped for its small
    // letters, and PDFEMAIL because it is not PDFINFO.
    for (const char* gone : {"FOREIGN", "PDFEMAIL", "pdfinfo-lower"}) EXPECT_FALSE(ini.SectionExists(gone)) << gone;
    // METADATA is written anew and not merged: the old value 7 is gone.
    EXPECT_EQ(ini.ReadString("METADATA", "INITYPE", ""), "1");
}

TEST_F(QuoteFileSaveTest, EmptyStoresStatusAndBirthDateTakeTheirEmptyForms) {
    f_.BuildGoldenQuote();
    q_.Store(TQuoteStore::FullApplication)->Clear();
    // A line with a value but no name. A store holding nothing else counts as empty, so its
    // section is left out as if the store had been cleared.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetText("=no name\n");
    SetRowValues(q_, TQuoteTable::Applicants, {{"DATE_OF_BIRTH", TValue::Null()}});
    ASSERT_TRUE(Save("q.ini"));
    const TMemIniFile ini = ReadQuoteFile(f_.LibraryFile("q.ini"));
    // The empty forms differ by value: a missing status is "-1", a missing birth date "0" and a
    // missing policy number an empty text.
    EXPECT_EQ(ini.ReadString("METADATA", "QUOTESTATUS", ""), "-1");
    EXPECT_EQ(ini.ReadString("METADATA", "APPLICANTDOB", ""), "0");
    // The default "x" tells a key that is present and empty from one that is not there.
    EXPECT_EQ(ini.ReadString("METADATA", "POLICY_NUMBER", "x"), "");
    for (const char* gone : {"FULL_APPLICATION", "PREMIUM_PAYER", "RPAR2_REPLACEMENTREASONS"})
        EXPECT_FALSE(ini.SectionExists(gone)) << gone;
    EXPECT_EQ(ini.ReadString("FASTTRACK", "ISFASTTRACK", ""), "0");
}

TEST_F(QuoteFileSaveTest, ALifeWithoutBenefitsAddsNoBenefitTag) {
    f_.BuildGoldenQuote();
    TMemTable& benefits = q_.Table(TQuoteTable::Benefits)->ClientDataSet();
    // Walking and deleting rows would otherwise run the quote's own callbacks, which react to a
    // change of current row.
    q_.DisableAllDatasetCallbacks();
    // With the filter on, just the current life's rows would be seen.
    benefits.SetFiltered(false);
    // Delete brings the following row into place, so Next is called only when nothing was deleted.
    // Calling it after a delete would skip a row.
    for (benefits.First(); !benefits.Eof();)
        if (benefits.FieldByName("life_assured_seq_no").AsString() == "1") benefits.Delete();
        else benefits.Next();
    q_.EnableAllDatasetCallbacks();
    // Brings the quote back to its first life, now without benefits, after the filter was lifted
    // and the rows were walked by hand.
    q_.SelectFirstLifeRole();
    ASSERT_TRUE(Save("q.ini"));
    const TMemIniFile ini = ReadQuoteFile(f_.LibraryFile("q.ini"));
    // The life number in a tag is its position counted from 0. The first life, L0, has no benefit
    // and gets no tag, while the later lives keep their own numbers and do not move up.
    EXPECT_EQ(ini.ReadString("METADATA", "BENEFITTYPETAGS", ""),
              "\"L1B0=Whole Life Cover (WDLS)\",\"L2B0=Child Funeral (TDCH)\"");
}

TEST_F(QuoteFileSaveTest, ARiderWithoutItsBenefitIsLeftOutAndTheNextTakesItsNumber) {
    f_.BuildGoldenQuote();
    TMemTable& riders = q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    // The filter is lifted so that First reaches the first rider of the table and not the first
    // one visible.
    riders.SetFiltered(false);
    riders.First();
    riders.Edit();
    // An empty benefit number makes the rider an orphan without deleting it, so the writer has to
    // pass over the row.
    riders.FieldByName("BENEFIT_SEQ_NO").SetAsString("");
    riders.Post();
    q_.SelectFirstLifeRole();
    ASSERT_TRUE(Save("q.ini"));
    const TMemIniFile ini = ReadQuoteFile(f_.LibraryFile("q.ini"));
    // Section numbers count the riders written, not the table rows. The second rider takes number
    // 0 and the third number 1, with no gap where the orphan was.
    EXPECT_EQ(ini.ReadString("RIDERBENEFITS-0", "description", ""), "WBOL");
    EXPECT_EQ(ini.ReadString("RIDERBENEFITS-1", "description", ""), "DALF");
    EXPECT_EQ(ini.ReadString("RIDERBENEFITS-1", "BENEFIT_SEQ_NO", ""), "3");
    EXPECT_FALSE(ini.SectionExists("RIDERBENEFITS-2"));
}

TEST_F(QuoteFileSaveTest, EncryptedValuesDecryptWithTheStringKeyAndMetadataStaysPlain) {
    f_.BuildGoldenQuote();
    TAESEncrypt::InitializeDefault();
    const std::string file = f_.LibraryFile("q.ini");
    std::ofstream(file, std::ios::binary) << "[PDFINFO-800517101530]\r\nPDFFILENAME=/x/a.pdf\r\n";
    // This save gives the encrypted one an existing plain quote file to replace, PDF section
    // included, so that going from plain to encrypted is covered.
    ASSERT_TRUE(Save("q.ini"));  // in the clear first
    f_.SetValueEncryption(true);
    ASSERT_TRUE(Save("q.ini"));
    const TMemIniFile ini = ReadQuoteFile(file);
    EXPECT_EQ(ini.ReadString("METADATA", "ISENCRYPTED", ""), "1");
    EXPECT_EQ(ini.ReadString("METADATA", "APPLICANTNAME", ""), "Piet");
    EXPECT_EQ(ini.ReadString("FASTTRACK", "ISFASTTRACK", ""), "0");
    // Sections carried over from the old file are copied as they are, even into an encrypted file.
    EXPECT_EQ(ini.ReadString("PDFINFO-800517101530", "PDFFILENAME", ""), "/x/a.pdf");
    // Every value of the table and store sections, against the plain file of the same quote.
    f_.SetValueEncryption(false);
    // Goes under another name, so that the encrypted file stays for comparison and no PDF section
    // is carried over into the plain one.
    ASSERT_TRUE(Save("plain.ini"));
    const TMemIniFile plain = ReadQuoteFile(f_.LibraryFile("plain.ini"));
    int values = 0;
    for (const std::string& section : plain.ReadSections()) {
        // These two sections stay in the clear in both files, so they would fail the check that
        // the stored value differs.
        if (section == "METADATA" || section == "FASTTRACK") continue;
        for (const std::string& key : plain.ReadSection(section)) {
            const std::string clear = plain.ReadString(section, key, "");
            // The default "?" makes a key missing from the encrypted file fail, also where the
            // plain value is empty.
            const std::string stored = ini.ReadString(section, key, "?");
            if (clear.empty()) {
                // An empty value is stored empty and not as the encryption of an empty text.
                EXPECT_EQ(stored, "") << section << " " << key;
                continue;
            }
            EXPECT_NE(stored, clear) << section << " " << key;
            // Blanks around the decrypted text are trimmed off before the comparison.
            EXPECT_EQ(Trim(TAESEncrypt::DecryptString(stored)), clear) << section << " " << key;
            ++values;
        }
    }
    // Guards against a loop that passes because it compared hardly anything.
    EXPECT_GT(values, 150);
}

TEST_F(QuoteFileSaveTest, TheSaveBringsTheQuoteUpToDate) {
    f_.BuildGoldenQuote();
    // The blanks around the number are deliberate: the plan code still has to be read as 33. The
    // chosen interest follows from it as BUSI.
    SetRowValues(q_, TQuoteTable::Quote, {{"PLAN_CODE", " 33 "}});
    SetRowValues(q_, TQuoteTable::DOC, {{"REF_NO", ""}, {"PROGRAM_VERSION", "old"}});
    // Asks for a new reference. The reference was emptied above, so one is made.
    ASSERT_TRUE(Save("q.ini", {}, true));
    EXPECT_EQ(q_.InsurableInterestSubcode(), 33);
    EXPECT_EQ(q_.InsurableInterest(), "BUSI");
    EXPECT_TRUE(std::regex_match(q_.ReferenceNo(), std::regex("80111718000[0-9]"))) << q_.ReferenceNo();
    EXPECT_EQ(q_.ReportFooter(), "Vextor v" + GetAppVersionAndPlatform());
    EXPECT_EQ(q_.TariffDate(), EncodeDate(2021, 9, 1));
    EXPECT_EQ(q_.ProgramVersion(), TLoadSaveQuote::QuoteProgramVersion(GetAppVersion(), 0));
    EXPECT_EQ(q_.DOCVersion(), q_.ProgramVersion());

    // A reference stays when there is one; an interest already chosen stays too.
    const std::string ref = q_.ReferenceNo();
    // A choice that contradicts plan code 33, so that a second save deriving the interest again
    // would be caught putting BUSI back.
    q_.SetInsurableInterest("OWN");
    // One day later, with a new reference still asked for, the existing one must stay.
    f_.clock_.now = f_.clock_.now + 1;
    ASSERT_TRUE(Save("q.ini", {}, true));
    EXPECT_EQ(q_.ReferenceNo(), ref);
    EXPECT_EQ(q_.InsurableInterest(), "OWN");
}

// The quote file's creation moment: a new quote holds the whole moment in both its
// creation date and time, a loaded one the day and the time of day apart; either way the
// file holds the day plus the time of day, never the moment twice.
TEST_F(QuoteFileSaveTest, TheCreationMomentIsTheDayPlusTheTimeOfDay) {
    // A day number plus 0.375 of a day, which is nine in the morning.
    const TDateTime moment = EncodeDate(2022, 2, 15) + 0.375;
    // For the new quote a plain sum of both fields would give the moment twice. The day must come
    // from one field and the time of day from the other; for the loaded quote the same rule gives
    // the same result.
    struct TCase {
        const char* Name;
        TDateTime Date, Time;
    } cases[] = {{"new", moment, moment}, {"loaded", EncodeDate(2022, 2, 15), 0.375}};
    for (const auto& c : cases) {
        f_.BuildGoldenQuote();
        TMemTable& doc = q_.Table(TQuoteTable::DOC)->ClientDataSet();
        doc.Edit();
        doc.FieldByName("CREATE_DATE").SetAsDateTime(c.Date);
        doc.FieldByName("CREATE_TIME").SetAsDateTime(c.Time);
        doc.Post();
        ASSERT_TRUE(Save("created.ini")) << c.Name;
        const TMemIniFile ini = ReadQuoteFile(f_.LibraryFile("created.ini"));
        // The number may be written with a decimal comma, while strtod in the default locale
        // expects a point.
        std::string text = ini.ReadString("METADATA", "CREATEDATE", "");
        std::replace(text.begin(), text.end(), ',', '.');
        // 1e-9 of a day is under a tenth of a millisecond, enough for the rounding of the decimal
        // text.
        EXPECT_NEAR(std::strtod(text.c_str(), nullptr), moment, 1e-9) << c.Name << ": " << text;
    }
}

TEST(QuoteFileVersionTest, TheProgramVersionOfAQuoteKeepsFirstAndLastPart) {
    struct TCase {
        const char* Version;
        int Country;
        const char* Expected;
    } cases[] = {{"3.2.1.57", 0, "3.0.0.57"}, {"3.2.1.57", 1, "3.0.1.57"}, {"3.2.57", 0, "3.0.0.57"},
                 {"3.57", 1, "3.57"},        {"3", 0, "3"}};
    for (const auto& c : cases)
        EXPECT_EQ(TLoadSaveQuote::QuoteProgramVersion(c.Version, c.Country), c.Expected) << c.Version << c.Country;
}

TEST_F(QuoteFileSaveTest, ALockedQuoteKeepsItsAdviser) {
    f_.BuildGoldenQuote();
    // Status 5 locks the quote. The save still succeeds, but the adviser service is not called and
    // the intermediary code stays empty.
    q_.Store(TQuoteStore::FullApplication)->SetValues("QUOTESTATUS_0", "5");
    ASSERT_TRUE(Save("q.ini"));
    EXPECT_TRUE(f_.advisers_.Calls.empty());
    EXPECT_EQ(q_.IntermediaryCode(), "");
}

TEST_F(QuoteFileSaveTest, AValueWithLineBreaksKeepsThemThroughTheFile) {
    f_.BuildGoldenQuote();
    q_.SetQuoteStatusMsg("two\r\nlines");
    // A value that already looks encoded has to be encoded itself; otherwise reading would decode
    // it into something else.
    q_.Store(TQuoteStore::Beneficiaries)->SetValues("NOTE0", "=?UTF-8?B?looks encoded?=");
    SetRowValues(q_, TQuoteTable::DOC, {{"ALIAS", "first\nsecond"}});
    ASSERT_TRUE(Save("q.ini"));
    const std::string text = ReadAllBytes(f_.LibraryFile("q.ini"));
    // A raw line break would put the second half of the value on a line of its own, where an ini
    // reader would take it for another entry.
    EXPECT_EQ(text.find("lines\r\n"), std::string::npos);
    EXPECT_EQ(text.find("second\r\n"), std::string::npos);
    const TMemIniFile ini = ReadQuoteFile(f_.LibraryFile("q.ini"));
    EXPECT_EQ(DecodeIniValue(ini.ReadString("METADATA", "QUOTESTATUSMSG", "")), "two\r\nlines");
    EXPECT_EQ(DecodeIniValue(ini.ReadString("METADATA", "QUOTEALIAS", "")), "first\nsecond");
    EXPECT_EQ(DecodeIniValue(ini.ReadString("BENEFICIARIES", "NOTE0", "")), "=?UTF-8?B?looks encoded?=");
    TMemTable back;
    back.SetName("DOC");
    back.CopyStructure(q_.Table(TQuoteTable::DOC)->ClientDataSet());
    // The dataset reader decodes by itself, so the column holds the line break again without a
    // call to DecodeIniValue.
    TDatasetHelper::INItoDataset(ini, back, "");
    ASSERT_EQ(back.RecordCount(), 1);
    EXPECT_EQ(back.FieldByName("ALIAS").AsString(), "first\nsecond");
}

TEST_F(QuoteFileSaveTest, AFileThatCannotBeWrittenIsReportedAndNoTwinIsWritten) {
    f_.BuildGoldenQuote();
    fs::create_directories(f_.LibraryFile("taken.ini"));  // a folder where the file should go
    // A failure while writing comes back as false with a single dialog and a log entry, unlike a
    // failure before that stage, which is thrown.
    EXPECT_FALSE(Save("taken.ini", "taken.VXP"));
    ASSERT_EQ(f_.dialogs_.Messages.size(), 1u);
    // rfind with position 0 tests for the prefix. The rest of the message depends on the system
    // error and is left open.
    EXPECT_EQ(f_.dialogs_.Messages[0].rfind("An error occured while saving the quote. ", 0), 0u)
        << f_.dialogs_.Messages[0];
    EXPECT_NE(f_.LogText().find("Exception(TLoadSaveQuote.SaveQuote) "), std::string::npos);
    // No twin stands for a quote file that is not there.
    EXPECT_FALSE(fs::exists(f_.LibraryFile("taken.VXP")));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
}

TEST_F(QuoteFileSaveTest, AFailureBeforeTheFileIsBuiltIsRaisedWithTheRowsPutBack) {
    f_.BuildGoldenQuote();
    // "x1" is no number, so the conversion of the plan code throws while the quote is being
    // brought up to date, before a file exists.
    SetRowValues(q_, TQuoteTable::Quote, {{"PLAN_CODE", "x1"}});
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "2"));
    EXPECT_THROW(Save("q.ini", "q.VXP"), EConvertError);
    EXPECT_FALSE(fs::exists(f_.LibraryFile("q.ini")));
    EXPECT_FALSE(fs::exists(f_.LibraryFile("q.VXP")));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    EXPECT_EQ(q_.BenefitSeqNo(), "2");
    // The linked benefits have to be filtered to benefit 2 again, so the restore is checked one
    // level below the current row.
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::LinkedBenefits, "LINKED_BENEFIT_SEQ_NO"), "4");
}

TEST_F(QuoteFileSaveTest, AWriterKilledHalfWayLeavesTheOldFileOrTheNewOneWhole) {
    f_.BuildGoldenQuote();
    ASSERT_TRUE(Save("q.ini", "q.VXP"));
    const std::string oldFile = ReadAllBytes(f_.LibraryFile("q.ini"));
    const std::string oldTwin = ReadAllBytes(f_.LibraryFile("q.VXP"));
    // A change made after the first save, by which the new content can be told from the old.
    SetRowValues(q_, TQuoteTable::DOC, {{"ALIAS", "Renamed"}});
    // Killed at the first or the second file it syncs: the quote file, then the twin.
    for (int killAt : {1, 2}) {
        // The writer runs in a child process, so the kill ends that copy and the test goes on. The
        // child inherits the quote with its changed alias.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Static because the hook's lambda captures nothing and could not use ordinary locals.
            // The counter lives in the child's memory and starts at 0 in both rounds.
            static int syncs = 0;
            static int at = 0;
            at = killAt;
            testing::OnFileSync() = [](int) {
                // SIGKILL cannot be caught, so no destructor or handler gets to tidy up, much as
                // in a power cut or a forced stop.
                if (++syncs == at) ::raise(SIGKILL);
            };
            Save("q.ini", "q.VXP");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that got through its save leaves by _exit and is not signalled. This would show
        // that fewer files were synced than expected.
        ASSERT_TRUE(WIFSIGNALED(status)) << killAt;
        const std::string file = ReadAllBytes(f_.LibraryFile("q.ini"));
        const std::string twin = ReadAllBytes(f_.LibraryFile("q.VXP"));
        if (killAt == 1) {
            // Killed at the first sync, the new text has not yet taken the place of the quote
            // file, which still holds the old bytes.
            EXPECT_EQ(file, oldFile);
        } else {
            // Killed at the second sync, the quote file is already the new one, and whole: it has
            // the new alias and ends with the blank line that closes the last section.
            EXPECT_NE(file.find("QUOTEALIAS=Renamed\r\n"), std::string::npos);
            EXPECT_EQ(file.substr(file.size() - 4), "\r\n\r\n");
        }
        // In neither round was the twin finished, so the old one stands, after the second kill
        // beside a newer quote file.
        EXPECT_EQ(twin, oldTwin) << killAt;
    }
    // The next save takes what the killed writers left.
    ASSERT_TRUE(Save("q.ini", "q.VXP"));
    // A killed writer cannot remove its temporary file, so the next successful save has to clear
    // these away.
    int temporaries = 0;
    for (const auto& e : fs::directory_iterator(Folders().sQuoteLibPath)) temporaries += e.path().extension() == ".tmp";
    EXPECT_EQ(temporaries, 0);
}

TEST_F(QuoteFileSaveTest, ASaveAskedFromAWorkerRunsOnTheMainThread) {
    f_.BuildGoldenQuote();
    // Stands in for the main loop: the work the worker hands over is run by this thread while it
    // pumps.
    testing::TPumpedDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    // Atomic because the pumping thread reads it while the worker writes. The plain saved is read
    // after join, which orders the two threads.
    std::atomic<bool> finished{false};
    bool saved = false;
    std::thread worker([&] {
        saved = Save("q.ini", "q.VXP");
        finished = true;
    });
    // Has to come before join. The worker waits for the main thread to do the save, so joining
    // first would leave both waiting.
    dispatcher.Pump(finished);
    worker.join();
    // Taken out again before the local dispatcher goes out of scope, so that no later call reaches
    // a destroyed object.
    SetMainThreadDispatcher(nullptr);
    EXPECT_TRUE(saved);
    ASSERT_EQ(f_.advisers_.Calls.size(), 1u);
    // The adviser call records its thread, which proves that the body of the save ran here and not
    // in the worker.
    EXPECT_EQ(f_.advisers_.Calls[0].Thread, std::this_thread::get_id());
    EXPECT_TRUE(fs::exists(f_.LibraryFile("q.VXP")));
}

// The shipped application database: every column of every stored table is written
// and read back as it was.
class QuoteFileShippedSchemaTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_{false};
};

TEST_F(QuoteFileShippedSchemaTest, EveryStoredTableReadsBackAsItWasWritten) {
    TKDesignerQuoteDataEntity& q = f_.quote_;
    testing::BuildQuoteFixture(q, {2, 2, 2, true, 0, 0, 1});
    // Gives a date, a Boolean and a fraction real values, since an empty field alone would say
    // little about these forms.
    SetRowValues(q, TQuoteTable::Applicants, {{"DATE_OF_BIRTH", TValue::FromDateTime(EncodeDateTime(1975, 8, 20, 0, 0, 0, 0))},
                                             {"LEGAL_ENTITY", true}, {"WEIGHT", 81.25}});
    TKLumoraQuoteService service(q);
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q, service, f_.LibraryFile("s.ini"), "", false));
    const TMemIniFile ini = ReadQuoteFile(f_.LibraryFile("s.ini"));
    // The reader must use the format of the quote file, not the one in force on the screens.
    const TFormatSettings fs = QuoteFileFormatSettings();
    for (const TQuoteFileTable& t : kQuoteFileTables) {
        TMemTable& source = q.Table(t.Table)->ClientDataSet();
        TMemTable back;
        back.SetName(source.Name());
        back.CopyStructure(source);
        TDatasetHelper::INItoDataset(ini, back, "", {}, fs);
        // The save writes the rows of all lives, so the filter must be off before the counts and
        // rows are compared.
        source.SetFiltered(false);
        // Stops on a different count, because the loop below steps through both tables side by
        // side.
        ASSERT_EQ(back.RecordCount(), source.RecordCount()) << source.Name();
        back.First();
        for (source.First(); !source.Eof(); source.Next(), back.Next())
            for (int i = 0; i < source.FieldCount(); ++i) {
                const TField& a = source.Fields(i);
                const TField& b = back.Fields(i);
                const std::string where = source.Name() + "." + a.FieldName() + ": " + a.AsString() + " / " + b.AsString();
                switch (IniValueForm(a.DataType())) {
                    case TIniValueForm::Text:
                        EXPECT_EQ(a.AsString(), b.AsString()) << where;
                        break;
                    case TIniValueForm::Integer:
                        // An integer keeps the difference between null and 0 through the file,
                        // which Booleans and other numbers do not.
                        EXPECT_EQ(a.IsNull(), b.IsNull()) << where;
                        EXPECT_EQ(a.AsInteger(), b.AsInteger()) << where;
                        break;
                    case TIniValueForm::Boolean:  // a null Boolean is stored as "0"
                        EXPECT_EQ(a.AsBoolean(), b.AsBoolean()) << where;
                        EXPECT_FALSE(b.IsNull()) << where;
                        break;
                    case TIniValueForm::Number:  // a null number is stored as "0", every number in 15 digits
                        EXPECT_FALSE(b.IsNull()) << where;
                        // The tolerance grows with the value, as 15 digits are a relative
                        // precision: 81.25 may differ by about 8e-13. Below 1 it stays at 1e-14.
                        EXPECT_NEAR(a.AsFloat(), b.AsFloat(), 1e-14 * std::max(1.0, std::abs(a.AsFloat()))) << where;
                        break;
                    case TIniValueForm::Refused:
                        // A stored table with a column of a type the file cannot hold fails here,
                        // so a new column of such a type is noticed.
                        ADD_FAILURE() << where;
                        break;
                }
            }
    }
}

}  // namespace
}  // namespace vx
