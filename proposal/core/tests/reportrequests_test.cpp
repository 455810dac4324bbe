// The report requests' logic without widgets: the name a quote is saved under, the
// identity check of the lives, the failure texts of an upload, the downloaded body's
// check, the archive list's texts, the remembered save folder and the one turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/datetime.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "proposal/core/reportrequests.h"
#include "proposal/core/tests/proposalfixture.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quotealias.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuoteBuilder;

// Adds nothing to its base but a suite name of its own. The tests that need no quote use plain
// TEST and skip the databases and the country setting.
class ReportRequestsTest : public testing::TProposalTest {};

TEST_F(ReportRequestsTest, AnUnnamedQuoteWithoutBirthDateTakesTheFirstFreeCounterAfterTheIdentityNumber) {
    testing::BuildQuoteFixture(quote_, {1, 1, 0, true});
    quote_.SetApplicantClientFirstname("Jan");
    quote_.SetApplicantClientSurname("Botha");
    quote_.SetApplicantID("8001015009087");
    // Holds file names and not aliases, because ReportAlias asks its callback about the file a
    // candidate would be saved in.
    const std::set<std::string> taken = {proposal::ReportQuoteFile("Jan Botha (8001015009087)"),
                                         proposal::ReportQuoteFile("Jan Botha (8001015009087) (0)")};
    const auto exists = [&](const std::string& f) { return taken.count(f) > 0; };
    // The plain name is taken and so is the one with (0), where the counter starts, so (1) is the
    // first free one. With nothing taken, the next line gets the name without a counter.
    EXPECT_EQ(proposal::ReportAlias(quote_, exists), "Jan Botha (8001015009087) (1)");
    EXPECT_EQ(proposal::ReportAlias(quote_, [](const std::string&) { return false; }), "Jan Botha (8001015009087)");
    quote_.SetApplicantClientDateOfBirth(EncodeDate(1980, 1, 2));
    // The birth date replaces the identity number in the name, and as that file is not among those
    // taken, no counter follows.
    EXPECT_EQ(proposal::ReportAlias(quote_, exists), "Jan Botha (1980-01-02)");
    quote_.SetAlias("  Botha family ");
    // A quote that has a name keeps it, trimmed, and the applicant's details no longer matter.
    EXPECT_EQ(proposal::ReportAlias(quote_, exists), "Botha family");
}

TEST_F(ReportRequestsTest, TheQuoteFileAndItsTwinShareTheTrimmedAliasInTheLibrary) {
    // The alias is trimmed before the file name is built, so " A/B " and "A/B" lead to the same
    // file. The slash is left to QuoteLibraryFile, which both names go through; they differ in
    // their extension.
    EXPECT_EQ(proposal::ReportQuoteFile(" A/B "), QuoteLibraryFile("A/B", ".ini"));
    EXPECT_EQ(proposal::ReportVXPFile(" A/B "), QuoteLibraryFile("A/B", ".VXP"));
    EXPECT_NE(proposal::ReportVXPFile("A").find("A.VXP"), std::string::npos);
}

TEST_F(ReportRequestsTest, ALifeWithoutIdentityNumberFailsTheCheckAndTheCurrentLifeStays) {
    TSampleQuoteBuilder b(quote_);
    const std::string first = b.AddLife("M", EncodeDate(1970, 5, 15));
    const std::string second = b.AddLife("F", EncodeDate(1972, 5, 15));
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(first));
    quote_.SetLifeAssuredID("7005155009081");
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(second));
    // A number made up of blanks counts as missing.
    quote_.SetLifeAssuredID("  ");
    // Puts the complete life in front, so the check has to move on to the second one to find the
    // gap and must then come back. The repeat below starts from the second life, which shows that
    // the return is to the life selected before and not simply to the first.
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(first));
    EXPECT_FALSE(proposal::AllLivesHaveIDs(quote_));
    EXPECT_EQ(quote_.LifeAssuredID(), "7005155009081");
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(second));
    quote_.SetLifeAssuredID("7205150009088");
    EXPECT_TRUE(proposal::AllLivesHaveIDs(quote_));
    EXPECT_EQ(quote_.LifeAssuredID(), "7205150009088");
}

TEST(ReportRequests, AnUploadAnswerWithER00ShowsNoBoxAndOtherAnswersTheirOwn) {
    // An empty text tells the caller to show no box, even though the answer has the form of an
    // error.
    EXPECT_EQ(proposal::UploadFailureText("ER00: quote already exists"), "");
    EXPECT_EQ(proposal::UploadFailureText("ER17: broker unknown"),
              "A quote report could not be generated over the internet via Corvane (E-App). (ER17: broker unknown)");
    EXPECT_EQ(proposal::UploadFailureText("timeout"),
              "Quote report was not returned from Corvane\r\rThe following response was received from the "
              "Lumora-NewBusiness upload service: \rtimeout");
    // "ER" without a colon is an answer like any other.
    EXPECT_EQ(proposal::UploadFailureText("ERROR").rfind("Quote report was not returned from Corvane\r\rThe", 0), 0u);
    // An answer of blanks is treated as no answer and gets a text of its own, instead of quoting
    // nothing.
    EXPECT_EQ(proposal::UploadFailureText("  "),
              "Quote report was not returned from Corvane\r\r(the internet connection was active but no response "
              "was received from the Lumora-NewBusiness upload service)");
}

TEST(ReportRequests, OnlyABodyLongerThanItsPdfMarkIsAReport) {
    // The mark alone, four characters, is refused; one character more is enough, as "%PDF-" shows.
    // The rest of the body is not examined.
    EXPECT_FALSE(proposal::DownloadedBodyIsPdf("%PDF"));
    EXPECT_FALSE(proposal::DownloadedBodyIsPdf(""));
    EXPECT_FALSE(proposal::DownloadedBodyIsPdf("<html>error</html>"));
    EXPECT_TRUE(proposal::DownloadedBodyIsPdf("%PDF-"));
    EXPECT_EQ(proposal::ReportMailSubject("Botha family", "Q123"), "Botha family - Ref No:Q123");
}

TEST_F(ReportRequestsTest, ThePreparedForLineCarriesTheBirthDateWhenSet) {
    testing::BuildQuoteFixture(quote_, {1, 1, 0, true});
    quote_.SetApplicantClientFirstname("Jan");
    quote_.SetApplicantClientSurname("Botha");
    EXPECT_EQ(proposal::RequestPreparedFor(quote_), "Jan Botha");
    quote_.SetApplicantClientFirstname("");
    EXPECT_EQ(proposal::RequestPreparedFor(quote_), "Botha");
    quote_.SetApplicantClientDateOfBirth(EncodeDate(1980, 1, 2));
    // The date is expected in the format settings in force, the same call the code's text must
    // match, and not as a fixed text.
    EXPECT_EQ(proposal::RequestPreparedFor(quote_), "Botha (" + DateTimeToStr(EncodeDate(1980, 1, 2), FormatSettings()) + ")");
}

TEST_F(ReportRequestsTest, TheArchiveListsTheNewestReportFirstWithItsRequestedTimeAndWhetherItsFileIsThere) {
    testing::TTempDir dir;
    const std::string present = dir.File("a.pdf");
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the archive is read. The second report's file, gone.pdf, is not created.
    std::ofstream(present) << "%PDF-1.4";
    const TDateTime older = EncodeDateTime(2026, 12, 1, 9, 30, 0, 0);
    const TDateTime newer = EncodeDateTime(2026, 12, 2, 14, 5, 0, 0);
    const std::string ini = dir.File("q.ini");
    // The older report is written first, so the order expected below cannot come from the file.
    // The times are stored as numbers in the quote file's own format, because the country's
    // decimal comma, which the fixture has applied, is meant for display.
    std::ofstream(ini) << "[PDFINFO-Q1]\r\nPDFFILENAME=" << present << "\r\nPDFREFNO=Q1\r\nPDFREQUESTED="
                       << FloatToStr(older, QuoteFileFormatSettings()) << "\r\n\r\n[PDFINFO-Q2]\r\nPDFFILENAME="
                       << dir.File("gone.pdf") << "\r\nPDFREFNO=Q2\r\nPDFREQUESTED="
                       << FloatToStr(newer, QuoteFileFormatSettings()) << "\r\n";
    TMemTable archive;
    TLoadSavePDFReport::BuildReportsMemTable(ini, archive);
    const std::vector<proposal::TArchivedReport> rows = proposal::ArchivedReports(archive);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Row, 0);
    EXPECT_EQ(rows[0].ReferenceNo, "Q2");
    EXPECT_FALSE(rows[0].FileExists);
    // The stored number comes back as a time and is shown in the country's format, unlike in the
    // file.
    EXPECT_EQ(rows[0].Text, "Q2 (Requested: " + DateTimeToStr(newer, FormatSettings()) + ")");
    EXPECT_EQ(rows[1].Row, 1);
    EXPECT_EQ(rows[1].ReferenceNo, "Q1");
    EXPECT_TRUE(rows[1].FileExists);
    EXPECT_EQ(rows[1].IniName, ini);
}

TEST(ReportRequests, TheSaveFolderIsRememberedOnlyWhileItExists) {
    testing::TTempDir dir;
    const std::string db = dir.Path().string();
    EXPECT_EQ(proposal::SavedPdfFolder(db), "");
    std::filesystem::create_directories(dir.Path() / "out");
    // Takes the path of the saved file and remembers its folder. Botha.pdf itself need not exist;
    // the folder does.
    proposal::RememberPdfFolder(db, (dir.Path() / "out" / "Botha.pdf").string());
    EXPECT_EQ(proposal::SavedPdfFolder(db), (dir.Path() / "out").string());
    std::filesystem::remove_all(dir.Path() / "out");
    // The folder is checked again on each reading, so one deleted since gives an empty text and
    // not a dead path.
    EXPECT_EQ(proposal::SavedPdfFolder(db), "");
}

TEST(ReportRequests, ASecondRequestWhileOneRunsIsRefusedUntilItEnds) {
    proposal::TRequestTurn turn;
    EXPECT_TRUE(turn.Begin());
    EXPECT_EQ(turn.Running(), 1);
    // A refused Begin leaves the count at 1, so it must not be paired with an End: the single End
    // of the first request frees the turn.
    EXPECT_FALSE(turn.Begin());
    EXPECT_EQ(turn.Running(), 1);
    turn.End();
    EXPECT_EQ(turn.Running(), 0);
    EXPECT_TRUE(turn.Begin());
}

}  // namespace
}  // namespace vx
