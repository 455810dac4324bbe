// The saved-quote list and its deletions, the PDF registry of a quote file, and saving
// a quote under its applicant's name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::ReadAllBytes;
using testing::SetRowValues;

// Binary mode writes the bytes exactly as given, which the tests of line ends, encodings and read
// offsets depend on.
void WriteListTestFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The mark, the header line and INITYPE take 3 + 12 + 11 = 26 bytes. The test of long lines counts
// on that figure, so a change here moves its offsets.
std::string ListMetadata(const std::string& keys) { return "\xEF\xBB\xBF[METADATA]\r\nINITYPE=1\r\n" + keys; }

class SavedQuoteListTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_;
    TMemTable table_;
    SavedQuoteListTest() { table_.SetName("mtQuotes"); }

    std::string Row(const std::string& alias, const std::string& field) {
        for (table_.First(); !table_.Eof(); table_.Next())
            if (table_.FieldByName("QUOTEALIAS").AsString() == alias) return table_.FieldByName(field).AsString();
        return "<none>";
    }
};

TEST_F(SavedQuoteListTest, QuoteFilesAreListedFromTheirMetadata) {
    // The formats are global to the process. The scoped state puts them back at the end, so the
    // other tests do not inherit the comma and the date order set here.
    testing::TScopedState<TFormatSettings> format(FormatSettings());
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    FormatSettings().DateSeparator = '/';
    FormatSettings().DecimalSeparator = ',';
    // This file has no applicant's name, so the list shows the alias, without the blanks around
    // it. DATESAVED has a decimal point although the format in force uses a comma.
    WriteListTestFile(f_.LibraryFile("a.ini"), ListMetadata("QUOTEALIAS= Alias A \r\nAPPLICANTDOB=0\r\nQUOTESTATUS=3\r\n"
                                                 "QUOTEREF=800517\r\nDATESAVED=44517.75\r\nPOLICY_NUMBER=PN\r\n"));
    // Day 29353, counted from 30 December 1899, is 12 May 1980, shown as 12/05/1980. The status
    // "x" is not a number and becomes 1, and CREATEDATE is read with a decimal comma as well.
    WriteListTestFile(f_.LibraryFile("b.ini"), ListMetadata("QUOTEALIAS=B\r\nAPPLICANTDOB=29353\r\nAPPLICANTNAME=Jane\r\n"
                                                 "APPLICANTSURNAME=Doe\r\nQUOTESTATUS=x\r\nCREATEDATE=44517,5\r\n"));
    WriteListTestFile(f_.LibraryFile("c.ini"), "[OTHER]\r\nA=1\r\n");
    WriteListTestFile(f_.LibraryFile("d.txt"), ListMetadata("QUOTEALIAS=D\r\n"));
    // A folder whose name ends in .ini must not be taken for a quote. Together with the file
    // without metadata and the one ending in .txt, it leaves two rows out of five entries.
    fs::create_directories(f_.LibraryFile("folder.ini"));
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, table_, true);

    EXPECT_EQ(table_.RecordCount(), 2);
    EXPECT_EQ(Row("Alias A", "QUOTEDISPLAYNAME"), "Alias A");
    EXPECT_EQ(Row("Alias A", "QUOTESTATUS"), "3");
    EXPECT_EQ(Row("Alias A", "QUOTEFILENAME"), f_.LibraryFile("a.ini"));
    EXPECT_EQ(Row("Alias A", "POLICY_NUMBER"), "PN");
    // The float is read from the row the table stands on, so the row has to be located first.
    table_.Locate("QUOTEALIAS", {TValue("Alias A")});
    EXPECT_DOUBLE_EQ(table_.FieldByName("DATESAVED").AsFloat(), 44517.75);
    EXPECT_EQ(Row("B", "QUOTEDISPLAYNAME"), "Doe Jane (12/05/1980)");
    EXPECT_EQ(Row("B", "QUOTESTATUS"), "1");
    table_.Locate("QUOTEALIAS", {TValue("B")});
    EXPECT_DOUBLE_EQ(table_.FieldByName("CREATEDATE").AsFloat(), 44517.5);

    // Filled again without clearing: the rows are added; with clearing, replaced.
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, table_, false);
    EXPECT_EQ(table_.RecordCount(), 4);
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, table_, true);
    EXPECT_EQ(table_.RecordCount(), 2);
}

TEST_F(SavedQuoteListTest, TheMetadataIsFoundInEveryEncodingAndAfterLongSections) {
    // Report sections longer than a read come first; the metadata's lines end in a
    // CR that the next read's LF completes.
    std::string big = "\xEF\xBB\xBF[PDFINFO-1]\r\n";
    // These lines come to about 55,000 bytes, more than three reads of 16384, before the metadata
    // begins.
    for (int i = 0; i < 2000; ++i) big += "K" + IntToStr(i) + "=" + std::string(20, 'v') + "\r\n";
    // The header is written in small letters with blanks inside the brackets and must still be
    // recognised. The padding below adds three bytes at a time; as 3 and 16384 have no common
    // factor, every remainder is reached in the end and the loop stops.
    std::string meta = "[ metadata ]\r\nQUOTEALIAS=Long\r\nAPPLICANTSURNAME=M\xC3\xBCller\r\n";
    while ((big.size() + meta.size()) % 16384 != 16383) big += ";\r\n";
    WriteListTestFile(f_.LibraryFile("long.ini"), big + meta + "[APPLICANTS-0]\r\nSURNAME=x\r\n");
    // There is no byte order mark here, and the ü is the single byte FC, which is not valid UTF-8
    // at this place. The reader has to fall back to the ANSI code page.
    WriteListTestFile(f_.LibraryFile("ansi.ini"), "[METADATA]\r\nQUOTEALIAS=Ansi\r\nAPPLICANTSURNAME=M\xFCller\r\n");
    std::string utf16 = "\xFF\xFE";
    // Makes little-endian UTF-16 by adding a zero byte to each character. That also holds for the
    // ü, whose code is FC both as a single byte and in Unicode.
    for (char c : std::string("[METADATA]\r\nQUOTEALIAS=Wide\r\nAPPLICANTSURNAME=M\xFCller\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    WriteListTestFile(f_.LibraryFile("wide.ini"), utf16);
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, table_, true);
    EXPECT_EQ(table_.RecordCount(), 3);
    // Whatever the encoding of the file, the table must hold the name in UTF-8, where the ü is the
    // two bytes C3 BC.
    for (const char* alias : {"Long", "Ansi", "Wide"}) EXPECT_EQ(Row(alias, "APPLICANTSURNAME"), "M\xC3\xBCller") << alias;
}

// A line longer than many reads is taken whole, and the keys after it are found: also
// when the line ends in a lone CR that is the first byte of a read (offset 16384 or
// 32768, the 26 bytes of mark, header and INITYPE and the key's 11 before it).
TEST_F(SavedQuoteListTest, AMetadataLineLongerThanManyReadsIsReadOnce) {
    // With the 37 bytes before the value, 16347 puts the lone CR at offset 16384 and 32731 puts it
    // at 32768, each the first byte of a new read. The length of 100000 covers several reads
    // without such an alignment.
    for (int length : {16347, 32731, 100000}) {
        const std::string file = f_.LibraryFile("long" + IntToStr(length) + ".ini");
        WriteListTestFile(file, ListMetadata("PREPAREDBY=" + std::string(static_cast<std::size_t>(length), 'p') +
                                             "\rQUOTEALIAS=L" + IntToStr(length) + "\r\nQUOTESTATUS=4\r\n\r\n"));
    }
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, table_, true);
    ASSERT_EQ(table_.RecordCount(), 3);
    // The alias and the status both come after the long line, so finding them shows that reading
    // went on at the right place.
    for (const char* alias : {"L16347", "L32731", "L100000"}) EXPECT_EQ(Row(alias, "QUOTESTATUS"), "4") << alias;
}

TEST_F(SavedQuoteListTest, ChosenQuotesGoWithTheirTwinsAndMissingFilesAreReported) {
    // The library lies in a folder whose name holds ".ini": only the extension names the twin.
    const std::string lib = PathJoin(Folders().sQuoteLibPath, "x.ini");
    fs::create_directories(lib);
    fs::create_directories(PathJoin(Folders().sQuoteLibPath, "x.VXP"));
    // Replacing every ".ini" in the path of a.ini would lead to this file. It must survive the
    // deletion.
    const std::string strayTwin = PathJoin(Folders().sQuoteLibPath, "x.VXP/a.VXP");
    WriteListTestFile(strayTwin, "other");
    for (const char* n : {"a", "b", "c"}) {
        WriteListTestFile(PathJoin(lib, std::string(n) + ".ini"), ListMetadata(std::string("QUOTEALIAS=") + n + "\r\nQUOTEREF=R\r\n"));
        WriteListTestFile(PathJoin(lib, std::string(n) + ".VXP"), "<x/>");
    }
    TLoadSaveQuote::BuildQuotesMemTable(lib, table_, true);
    ASSERT_EQ(table_.RecordCount(), 3);
    // Removed after the list was built, so its row now names a file that is gone.
    fs::remove(PathJoin(lib, "c.ini"));

    // The old text shows that the deletion clears the message even when no row matches; matching
    // nothing counts as success.
    std::string err = "old";
    EXPECT_TRUE(TLoadSaveQuote::DeleteMultipleQuotes(table_, "QUOTEREF", "nobody", err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(table_.RecordCount(), 3);

    // One missing file makes the result false but does not stop the rest: a and b go with their
    // twins. The row of c leaves the list as well, while its twin stays, because no quote file was
    // deleted to go with it.
    EXPECT_FALSE(TLoadSaveQuote::DeleteMultipleQuotes(table_, "QUOTEREF", "R", err));
    EXPECT_EQ(err, "ERROR: Could not find file " + PathJoin(lib, "c.ini") + " to be deleted.");
    EXPECT_EQ(table_.RecordCount(), 0);
    for (const char* n : {"a.ini", "a.VXP", "b.ini", "b.VXP"}) EXPECT_FALSE(fs::exists(PathJoin(lib, n))) << n;
    EXPECT_TRUE(fs::exists(PathJoin(lib, "c.VXP")));
    EXPECT_TRUE(fs::exists(strayTwin));
    // Only the last extension is changed, and it is compared exactly: ".INI" gives no twin name at
    // all.
    EXPECT_EQ(TLoadSaveQuote::QuoteTwinFileName("/q/x.ini/a.ini"), "/q/x.ini/a.VXP");
    EXPECT_EQ(TLoadSaveQuote::QuoteTwinFileName("/q/x.ini/a.INI"), "");
}

TEST_F(SavedQuoteListTest, AFailedDeletionIsReportedAfterLineFeedAndCarriageReturn) {
    const std::string lib = PathJoin(Folders().sQuoteLibPath, "ro");
    fs::create_directories(lib);
    for (const char* n : {"a", "b"}) WriteListTestFile(PathJoin(lib, std::string(n) + ".ini"), ListMetadata("QUOTEREF=R\r\n"));
    TLoadSaveQuote::BuildQuotesMemTable(lib, table_, true);
    ::chmod(lib.c_str(), 0500);
    // On a POSIX system removing a file needs write permission on its folder, so mode 0500 makes
    // both deletions fail. The mode is put back straight after the call, before the skip or any
    // check can leave the test, so the folder can be cleaned up.
    std::string err;
    const bool ok = TLoadSaveQuote::DeleteMultipleQuotes(table_, "QUOTEREF", "R", err);
    ::chmod(lib.c_str(), 0700);
    // Root is not bound by the permission bits, so for root the deletion would succeed and the
    // checks below would not apply.
    if (::geteuid() == 0) GTEST_SKIP() << "root deletes anyway";
    EXPECT_FALSE(ok);
    const std::string a = "ERROR: Could not delete file " + PathJoin(lib, "a.ini") + ". (Permission denied)";
    const std::string b = "ERROR: Could not delete file " + PathJoin(lib, "b.ini") + ". (Permission denied)";
    // The messages are joined by a line feed followed by a carriage return, in that order, with
    // none after the last one.
    EXPECT_EQ(err, a + "\n\r" + b);
    EXPECT_EQ(table_.RecordCount(), 0);
}

TEST_F(SavedQuoteListTest, AListFilledWhileADeletionRunsStaysWhole) {
    const std::string keep = PathJoin(Folders().sQuoteLibPath, "keep");
    const std::string gone = PathJoin(Folders().sQuoteLibPath, "gone");
    fs::create_directories(keep);
    fs::create_directories(gone);
    for (int i = 0; i < 300; ++i)
        WriteListTestFile(PathJoin(keep, "k" + IntToStr(i) + ".ini"), ListMetadata("QUOTEREF=keep\r\n"));
    for (int i = 0; i < 100; ++i)
        WriteListTestFile(PathJoin(gone, "g" + IntToStr(i) + ".ini"), ListMetadata("QUOTEREF=gone\r\n"));
    // The rows to be deleted are in the table before the thread starts. The thread then adds its
    // own without clearing, so both kinds can be in the table at once.
    TLoadSaveQuote::BuildQuotesMemTable(gone, table_, true);
    ASSERT_EQ(table_.RecordCount(), 100);

    // Written by the filling thread and read by the loop below without a lock, so it has to be
    // atomic.
    std::atomic<bool> filled{false};
    std::thread filler([&] {
        TLoadSaveQuote::BuildQuotesMemTable(keep, table_, false);
        filled = true;
    });
    // Deletions walk the table over and over while it fills.
    std::string err;
    // The loop puts the deletion on the left of &&, so it still runs after an earlier failure, and
    // one failure keeps ok false to the end.
    bool ok = true;
    while (!filled) ok = TLoadSaveQuote::DeleteMultipleQuotes(table_, "QUOTEREF", "gone", err) && ok;
    // From here on a single thread uses the table, so the rows can be walked without regard to the
    // filler.
    filler.join();
    EXPECT_TRUE(ok) << err;
    // A set drops duplicates. 300 rows with 300 different paths therefore mean that no row was
    // lost, doubled or mixed with another.
    std::set<std::string> paths;
    for (table_.First(); !table_.Eof(); table_.Next()) {
        EXPECT_EQ(table_.FieldByName("QUOTEREF").AsString(), "keep");
        paths.insert(table_.FieldByName("QUOTEFILENAME").AsString());
    }
    EXPECT_EQ(table_.RecordCount(), 300);
    EXPECT_EQ(paths.size(), 300u);
    EXPECT_TRUE(fs::is_empty(gone));
}

// Over the shipped tables, which hold the discount columns the premium after discount reads.
class PdfRegistryTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_{false};
    // A reference into f_, so f_ has to be declared before it.
    TKDesignerQuoteDataEntity& q_ = f_.quote_;
    PdfRegistryTest() { fs::create_directories(Folders().sPDFPath); }
};

TEST_F(PdfRegistryTest, AReportIsSavedNamedListedAndDeleted) {
    testing::TScopedState<TFormatSettings> format(FormatSettings());
    // The format in force uses a comma, yet the figures in the quote file must be written with a
    // point. The check for "1209.1" below depends on this setting.
    FormatSettings().DecimalSeparator = ',';
    testing::BuildQuoteFixture(q_, {1, 1, 0, true});
    // The reference number becomes part of the section name, PDFINFO-800517101530, under which the
    // report is later looked up and deleted.
    SetRowValues(q_, TQuoteTable::DOC, {{"REF_NO", "800517101530"}});
    SetRowValues(q_, TQuoteTable::LMRQuote, {{"TOTAL_MONTHLY_PREMIUM", 1209.1}});
    q_.SetEmailRecipients("a@b.test");
    q_.SetEmailSubject("Quote");
    q_.SetEmailSender("me@b.test");
    q_.SetEmailBody("Dear Anna,\r\nyour quote ü");
    TKLumoraQuoteService service(q_);
    const std::string ini = f_.LibraryFile("q.ini");
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, ini, "", false));

    // The outer blanks are trimmed, and the colon and the slash become underscores: " Botha: A/B "
    // gives "Botha_ A_B". A counter and the date follow.
    const std::string first = TLoadSavePDFReport::GeneratePDFFilename(" Botha: A/B ");
    EXPECT_EQ(first, PathJoin(Folders().sPDFPath, "Botha_ A_B_(0)_2021-11-17.pdf"));
    ASSERT_TRUE(TLoadSavePDFReport::SavePDFReport(q_, service, "%PDF-1", ini, first));
    // The first report now exists under counter 0, so the same name moves on to counter 1.
    const std::string second = TLoadSavePDFReport::GeneratePDFFilename(" Botha: A/B ");
    EXPECT_EQ(second, PathJoin(Folders().sPDFPath, "Botha_ A_B_(1)_2021-11-17.pdf"));
    EXPECT_EQ(ReadAllBytes(first), "%PDF-1");

    // This copy is read once and does not follow later changes. The checks further down therefore
    // load the file anew each time.
    const TMemIniFile doc(ini);
    const std::string s = "PDFINFO-800517101530";
    EXPECT_EQ(doc.ReadSection(s), (std::vector<std::string>{"PDFFILENAME", "PDFREQUESTED", "PDFREFNO",
                                                           "PDFBEFOREDISCOUNT", "PDFAFTERDISCOUNT"}));
    EXPECT_EQ(doc.ReadString(s, "PDFREQUESTED", ""), FloatToStr(testing::GoldenSaveMoment(), QuoteFileFormatSettings()));
    EXPECT_EQ(doc.ReadString(s, "PDFBEFOREDISCOUNT", ""), "1209.1");
    EXPECT_EQ(doc.ReadString(s, "PDFAFTERDISCOUNT", ""),
              FloatToStr(service.MinimumAfterDiscountPremium(), QuoteFileFormatSettings()));
    EXPECT_EQ(doc.ReadString(s, "PDFREFNO", ""), "800517101530");
    // The body has a line break, which a single value of an ini file cannot hold, so it is stored
    // as Base64.
    EXPECT_EQ(doc.ReadString("PDFEMAIL", "BODY", ""), StringToBase64("Dear Anna,\r\nyour quote ü"));
    EXPECT_EQ(doc.ReadString("PDFEMAIL", "RECIPIENTS", ""), "a@b.test");
    EXPECT_EQ(TLoadSavePDFReport::GetPDFFileName(ini, "800517101530"), first);

    // A second report under another reference; the list shows the last section first.
    SetRowValues(q_, TQuoteTable::DOC, {{"REF_NO", ""}});
    ASSERT_TRUE(TLoadSavePDFReport::SavePDFReport(q_, service, "%PDF-2", ini, second));
    // The report's file is removed behind the registry's back. Its section stays in the quote
    // file, and the list must show the entry as having no file.
    fs::remove(second);
    TMemTable reports;
    reports.SetName("mtReports");
    TLoadSavePDFReport::BuildReportsMemTable(ini, reports);
    ASSERT_EQ(reports.RecordCount(), 2);
    reports.First();
    // With an empty reference number the section name is only the prefix, and it still counts as a
    // report.
    EXPECT_EQ(reports.FieldByName("PROPOSAL_INISECTION").AsString(), "PDFINFO-");
    EXPECT_FALSE(reports.FieldByName("PROPOSAL_FILE_EXISTS").AsBoolean());
    reports.Next();
    EXPECT_EQ(reports.FieldByName("PROPOSAL_INISECTION").AsString(), s);
    EXPECT_TRUE(reports.FieldByName("PROPOSAL_FILE_EXISTS").AsBoolean());
    EXPECT_DOUBLE_EQ(reports.FieldByName("PROPOSAL_BEFOREDISCOUNT").AsFloat(), 1209.1);
    // The moment went through text and back, so a difference of 1e-9 days, less than a tenth of a
    // millisecond, is allowed.
    EXPECT_NEAR(reports.FieldByName("PROPOSAL_REQUESTED").AsFloat(), testing::GoldenSaveMoment(), 1e-9);

    // A save of the quote keeps the reports and drops the e-mail.
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, ini, "", false));
    EXPECT_TRUE(TMemIniFile(ini).SectionExists(s));
    EXPECT_FALSE(TMemIniFile(ini).SectionExists("PDFEMAIL"));

    // Deletes the PDF and its section together, and only for this reference: the section with the
    // empty number must remain.
    EXPECT_TRUE(TLoadSavePDFReport::DeletePDFFilename(ini, "800517101530"));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(TMemIniFile(ini).SectionExists(s));
    EXPECT_TRUE(TMemIniFile(ini).SectionExists("PDFINFO-"));
    // The PDF of the remaining section was removed earlier. The cleanup must cope with that, drop
    // the section all the same and leave a file that is still a valid quote.
    TLoadSavePDFReport::CleanupAllPDFFiles(ini);
    EXPECT_FALSE(TMemIniFile(ini).SectionExists("PDFINFO-"));
    EXPECT_TRUE(TLoadSaveQuote::IsQuoteINIFormat(ini));
}

TEST_F(PdfRegistryTest, APdfThatCannotBeWrittenLeavesTheQuoteFileAlone) {
    testing::BuildQuoteFixture(q_, {1, 1, 0, true});
    TKLumoraQuoteService service(q_);
    const std::string ini = f_.LibraryFile("q.ini");
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, ini, "", false));
    const std::string before = ReadAllBytes(ini);
    try {
        // The folder does not exist, so writing the PDF fails. The quote file must not have been
        // given a section for a report that was never stored.
        TLoadSavePDFReport::SavePDFReport(q_, service, "%PDF", ini, "/nonexistent-folder/r.pdf");
        ADD_FAILURE();
    } catch (const Exception& e) {
        // Only the beginning is compared, since the detail after it comes from the failure itself.
        EXPECT_TRUE(std::string(e.what()).starts_with(
            "Error saving the PDF proposal. (Exception(TLoadSavePDFReport.SavePDFReport) "))
            << e.what();
    }
    // Compared byte by byte, so a rewrite of the quote file with slightly different content would
    // be noticed too.
    EXPECT_EQ(ReadAllBytes(ini), before);
    TMemTable reports;
    reports.SetName("mtReports");
    TLoadSavePDFReport::BuildReportsMemTable(ini, reports);
    EXPECT_EQ(reports.RecordCount(), 0);
}

class SaveUnderApplicantNameTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_;
    TKDesignerQuoteDataEntity& q_ = f_.quote_;
};

TEST_F(SaveUnderApplicantNameTest, ANewQuoteTakesTheFirstFreeName) {
    f_.BuildGoldenQuote();
    SetRowValues(q_, TQuoteTable::Applicants, {{"FIRST_NAME", "John"}, {"SURNAME", "Doe"},
                                              {"DATE_OF_BIRTH", TValue::FromDateTime(EncodeDate(1980, 3, 5))}});
    TKLumoraQuoteService service(q_);
    for (const char* expected : {"John Doe (1980-03-05)", "John Doe (1980-03-05) (0)", "John Doe (1980-03-05) (1)"}) {
        // An alias of blanks counts as none, so each round chooses a name again. The files of the
        // rounds before are still there and take up the earlier names: first the plain name, then
        // (0), then (1).
        SetRowValues(q_, TQuoteTable::DOC, {{"ALIAS", " "}});
        ASSERT_TRUE(TFQuoteHelper::SaveQuote(q_, service));
        EXPECT_EQ(q_.Alias(), expected);
        EXPECT_EQ(q_.FileName(), f_.LibraryFile(std::string(expected) + ".ini"));
        // The quote file and its twin share the alias, counter included, so the two stay a pair.
        EXPECT_EQ(q_.VXPFilename(), f_.LibraryFile(std::string(expected) + ".VXP"));
        EXPECT_TRUE(fs::exists(q_.FileName()));
        EXPECT_TRUE(fs::exists(q_.VXPFilename()));
    }
    // A quote that has its alias keeps it, files or not.
    ASSERT_TRUE(TFQuoteHelper::SaveQuote(q_, service));
    EXPECT_EQ(q_.Alias(), "John Doe (1980-03-05) (1)");
}

TEST_F(SaveUnderApplicantNameTest, ACharacterNotAllowedInFileNamesBecomesAnUnderscoreInTheFileOnly) {
    f_.BuildGoldenQuote();
    SetRowValues(q_, TQuoteTable::DOC, {{"ALIAS", ""}});
    // The slash in the surname would be read as a folder separator in a path. The alias is
    // expected to keep it, while the file name has an underscore in its place.
    SetRowValues(q_, TQuoteTable::Applicants, {{"FIRST_NAME", "Jan"}, {"SURNAME", "de Wet/Botha"},
                                              {"DATE_OF_BIRTH", TValue::FromDateTime(EncodeDate(1975, 8, 20))}});
    TKLumoraQuoteService service(q_);
    ASSERT_TRUE(TFQuoteHelper::SaveQuote(q_, service));
    EXPECT_EQ(q_.Alias(), "Jan de Wet/Botha (1975-08-20)");
    EXPECT_EQ(q_.FileName(), f_.LibraryFile("Jan de Wet_Botha (1975-08-20).ini"));
    // The file must really exist under the changed name, not merely be recorded so in the quote.
    EXPECT_TRUE(fs::exists(q_.FileName()));
}

}  // namespace
}  // namespace vx
