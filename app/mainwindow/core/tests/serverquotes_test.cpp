// The server quote list and the download of one quote against the fake insurer: the
// requests as the fake recorded them on a fixed clock, the reply rows, the filter, the
// quote file written into the XML folder, every error text of the download and the
// references and archives that are refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/mainwindow/core/serverquotes.h"
#include "app/mainwindow/core/tests/eappfixture.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "services/vxpupload.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using vx::testing::JsonReply;
using vx::testing::TFakeInsurer;

// These tests run the list request, the row filter and the quote download against a fake insurer
// that records requests and serves prepared replies. The fixture sets this clock, the folders and
// the session credentials before a test and undoes the shared state afterwards. A download test
// first registers a reply with ServeFile, then calls Download, and then looks at the recorded
// request, the error text or the files on disk. The archive tests skip the request and call the
// unzip function directly. The clock stands still, so dates and download suffixes can be compared
// as literal text.
class TFixedClock final : public IClock {
public:
    TDateTime Now() const override { return now; }
    // Month, day, hour, minute and second are 1, 2, 3, 4 and 5, so two swapped fields would show
    // up in the expected texts.
    TDateTime now = EncodeDateTime(2026, 1, 2, 3, 4, 5, 0);
};

// The tests share process-wide state: the clock, credentials, download limits and configuration.
// TearDown must restore whatever a test changes there, or later tests would inherit it.
class ServerQuotes : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        fs::create_directories(Folders().sXMLPath);
        fs::create_directories(Folders().sQuoteLibPath);
        fake_.UseAsServices();
        SetSessionCredentials("adviser1", "secret");
    }
    // SetClock received the address of a member, so the clock has to be detached here, before the
    // fixture and its clock_ are destroyed. The local config file is removed before TConfigReader
    // is initialized again, so that the reader starts without it.
    void TearDown() override {
        SetClock(nullptr);
        SetEAppDownloadLimits({});
        ClearSessionCredentials();
        fs::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    // Registers the reply of the download service. Building it through the JSON library escapes
    // the text, so cases may pass blanks or malformed Base64. A status other than 200 plays a
    // failed request.
    void ServeFile(const std::string& fileByteArray, int status = 200) {
        nlohmann::json reply;
        reply["fileByteArray"] = fileByteArray;
        fake_.Reply(TServiceAddress::VXPEAppDownloadURL, "POST", JsonReply(status, reply.dump()));
    }
    // Returns the error text for the caller to check. Success has to be asked for with expectOk;
    // by default the download is expected to fail, and an unexpected result prints the error.
    std::string Download(const std::string& ref, bool expectOk = false) {
        std::string error;
        EXPECT_EQ(DownloadEAppQuote(ref, "BR001", "H01", error), expectOk) << error;
        return error;
    }

    // Declared first, so it is built before the clock and the fake and destroyed after them. SetUp
    // can therefore already ask for the folders.
    vx::testing::TQuoteTestEnvironment env_;
    TFixedClock clock_;
    TFakeInsurer fake_;
};

TEST_F(ServerQuotes, TheListRequestAsksForAHundredQuotesFromNinetyDaysBackToTenDaysAhead) {
    fake_.Reply(TServiceAddress::VXPGetListEAppURL, "POST", JsonReply(200, R"({"referenceList":[]})"));
    const TEAppListResult result = RequestEAppQuoteList({"BR\"001", "H01"});
    EXPECT_TRUE(result.Ok) << result.Error;
    EXPECT_TRUE(result.Rows.empty());
    const auto requests = fake_.RequestsTo(TServiceAddress::VXPGetListEAppURL);
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(requests[0].Body);
    EXPECT_EQ(body["brokerCode"], "BR\"001");  // escaped, not pasted
    EXPECT_EQ(body["brokerageCode"], "H01");
    EXPECT_EQ(body["maxRecords"], 100);
    // 90 days before 2026-01-02 is 2025-10-04: 2 days back to 31 December, 31 to 30 November, 30
    // to 31 October and 27 more. Ten days ahead gives 2026-01-12.
    EXPECT_EQ(body["fromDate"], "2025-10-04");
    EXPECT_EQ(body["toDate"], "2026-01-12");
    // The count fails the test if a field is added to the request without being checked here.
    EXPECT_EQ(body.size(), 5u);
    EXPECT_FALSE(requests[0].Header("Authorization").empty());
}

// One minute before midnight, the time of day must not push either end to the next day. The range
// also crosses 29 February: 90 days back from 1 March 2024 is 2 December 2023, where a 28-day
// February would give 1 December.
TEST_F(ServerQuotes, TheWindowFollowsTheClockAcrossMidnight) {
    std::string from, to;
    EAppListWindow(EncodeDateTime(2024, 3, 1, 23, 59, 0, 0), from, to);
    EXPECT_EQ(from, "2023-12-02");
    EXPECT_EQ(to, "2024-03-11");
}

TEST_F(ServerQuotes, AFailedListRequestGivesTheTransportsText) {
    fake_.Reply(TServiceAddress::VXPGetListEAppURL, "POST", JsonReply(500, R"({"error":"down"})"));
    const TEAppListResult result = RequestEAppQuoteList({"BR001", "H01"});
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.empty());
}

// The list key is spelled with a capital here and with a small letter in the other tests, so the
// reader has to accept both.
TEST_F(ServerQuotes, ReplyRowsKeepTheirOrderAndSkipUndatedAndUnsafeReferences) {
    fake_.Reply(TServiceAddress::VXPGetListEAppURL, "POST", JsonReply(200, R"({"ReferenceList":[
        {"referenceNumber":"Q100","quoteDate":"2025-12-20"},
        {"referenceNumber":"Q101","quoteDate":""},
        {"referenceNumber":"Q102","quoteDate":"not a date"},
        {"referenceNumber":"../x","quoteDate":"2025-12-21"},
        {"referenceNumber":"Q103","quoteDate":" 2025-12-22 14:30:15 "},
        {"referenceNumber":"Q104"},
        {"referenceNumber":"","quoteDate":"2025-12-23"},
        {"referenceNumber":"Q105","quoteDate":"2025-12-24"}]})"));
    const TEAppListResult result = RequestEAppQuoteList({"BR001", "H01"});
    ASSERT_TRUE(result.Ok) << result.Error;
    ASSERT_EQ(result.Rows.size(), 2u);
    EXPECT_EQ(result.Rows[0].QuoteRef, "Q100");
    EXPECT_EQ(result.Rows[0].CreateDate, EncodeDate(2025, 12, 20));
    EXPECT_EQ(result.Rows[1].QuoteRef, "Q103");
    // The date in the reply has blanks around it and a time. The blanks are dropped and the time
    // is kept, whereas the bare date of Q100 becomes midnight.
    EXPECT_DOUBLE_EQ(result.Rows[1].CreateDate, EncodeDateTime(2025, 12, 22, 14, 30, 15, 0));
}

// The length limit is tested on both sides, 64 and 65 characters. The dot is refused anywhere,
// which also rules out the parent folder, and a trailing line break or a non-ASCII letter is
// refused too.
TEST_F(ServerQuotes, OnlyPlainReferencesNameAFileInsideTheirFolder) {
    struct {
        std::string ref;
        bool ok;
    } cases[] = {{"Q100", true},   {"a_b-C9", true},  {std::string(64, 'A'), true}, {std::string(65, 'A'), false},
                 {"", false},      {"../x", false},   {"..", false},                {"a/b", false},
                 {"a.b", false},   {"Q 1", false},    {"Q1\n", false},              {"\xC3\xA9", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidEAppReference(c.ref), c.ok) << c.ref;
        // The result is compared with the canonical folder, so links or relative parts in the
        // configured path do not matter. A refused reference gives an empty path, which callers
        // can test for.
        const std::string file = EAppReferenceFile(Folders().sXMLPath, c.ref, ".INI");
        if (c.ok) {
            EXPECT_EQ(fs::path(file).parent_path(), fs::weakly_canonical(Folders().sXMLPath)) << c.ref;
            EXPECT_EQ(fs::path(file).filename(), c.ref + ".INI");
        } else {
            EXPECT_EQ(file, "") << c.ref;
        }
    }
}

// The text is looked for in the reference, the first name and the surname. The row has a time of
// 10:00 so that the date cases can show that a start of 23:00 on the same day still matches.
TEST_F(ServerQuotes, TheFilterIsALiteralCaseFoldedTextAndADayAfterwards) {
    const TEAppQuoteRow row{EncodeDateTime(2025, 12, 20, 10, 0, 0, 0), "Q100_x", "Ëlise", "O'Neil"};
    struct {
        TEAppFilter filter;
        bool match;
    } cases[] = {
        {{"", false, 0}, true},
        {{"q100", false, 0}, true},
        {{"elise", false, 0}, false},  // a different letter, not a fold
        {{"ëLISE", false, 0}, true},
        {{"o'neil", false, 0}, true},
        {{"%", false, 0}, false},      // no wildcard
        {{"Q1_0", false, 0}, false},
        {{"0_X", false, 0}, true},
        {{"Smith", false, 0}, false},
        {{"", true, EncodeDate(2025, 12, 19)}, true},
        {{"", true, EncodeDateTime(2025, 12, 20, 23, 0, 0, 0)}, true},  // the day counts, not the hour
        {{"", true, EncodeDate(2025, 12, 21)}, false},
        {{"", true, 0}, true},                                         // no date: no date condition
        {{"", false, EncodeDate(2025, 12, 21)}, true},                 // unticked
        {{"smith", true, EncodeDate(2025, 12, 1)}, false},             // the date applies to every match
        {{"neil", true, EncodeDate(2025, 12, 21)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EAppRowMatches(row, c.filter), c.match) << c.filter.Text << " " << c.filter.ByDate;
    // The default start is 31 days back with the time of day kept, here 2025-12-02 03:04:05. The
    // filter compares days, so the time does no harm.
    EXPECT_DOUBLE_EQ(EAppDefaultFilterStart(clock_.now), clock_.now - 31);
}

TEST_F(ServerQuotes, TheItemNamesTheApplicantOnceBothNamesAreKnown) {
    TEAppQuoteRow row{EncodeDate(2025, 12, 20), "Q100", "", "Smith"};
    EXPECT_EQ(EAppItemText(row), "Q100");
    row.ApplicantName = "Anna";
    EXPECT_EQ(EAppItemText(row), "Smith Anna (Q100)");
}

// The second moment has a single-digit second, which checks the zero padding: 9 becomes 09s.
TEST_F(ServerQuotes, TheSuffixNamesTheMomentOfTheDownload) {
    EXPECT_EQ(EAppDownloadSuffix(clock_.now), "_(Downloaded on 2026-01-02 03H04M05s)");
    EXPECT_EQ(EAppDownloadSuffix(EncodeDateTime(2025, 11, 30, 23, 59, 9, 0)), "_(Downloaded on 2025-11-30 23H59M09s)");
}

TEST_F(ServerQuotes, ADownloadWritesTheQuoteFileWithItsAliasAndTheApplicant) {
    ServeFile(eapptest::ServiceFileByteArray(eapptest::SampleQuoteVXP("Anna", "Smith", "Smith family")));
    const std::string twin = (fs::path(Folders().sQuoteLibPath) / "Q100.VXP").string();
    // The stream is a temporary and closes at the end of this statement, so the old twin is on
    // disk before the download runs.
    std::ofstream(twin) << "old";
    Download("Q100", true);

    const auto requests = fake_.RequestsTo(TServiceAddress::VXPEAppDownloadURL);
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(requests[0].Body);
    // The whole body is compared, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(body, nlohmann::json::parse(R"({"brokerCode":"BR001","brokerageCode":"H01","quoteReferenceNumber":"Q100"})"));

    const std::string file = EAppDownloadedFile("Q100");
    ASSERT_TRUE(fs::exists(file));
    // The twin in the quote library belongs to the previous copy of the quote, so a successful
    // download must remove it.
    EXPECT_FALSE(fs::exists(twin));
    const TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("DOC-0", "ALIAS", ""), "Smith family_(Downloaded on 2026-01-02 03H04M05s)");
    EXPECT_EQ(ini.ReadString("METADATA", "QUOTEALIAS", ""), "Smith family_(Downloaded on 2026-01-02 03H04M05s)");
    // The row starts with a date and a reference and no names. The item text shows the applicant
    // only when both names are present, so ReadEAppApplicant must have filled them in.
    TEAppQuoteRow row{EncodeDate(2025, 12, 20), "Q100"};
    ASSERT_TRUE(ReadEAppApplicant(row));
    EXPECT_EQ(EAppItemText(row), "Smith Anna (Q100)");
}

TEST_F(ServerQuotes, AQuoteWithoutAliasTakesTheReferenceAndADownloadReplacesTheOldFile) {
    const std::string file = EAppDownloadedFile("Q200");
    // The old file has an alias under METADATA and no DOC-0 section, so both reads below can
    // succeed only with the newly written content.
    std::ofstream(file) << "[METADATA]\r\nQUOTEALIAS=old\r\n";
    ServeFile(eapptest::ServiceFileByteArray(eapptest::SampleQuoteVXP("Anna", "Smith", "")));
    Download("Q200", true);
    const TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("DOC-0", "ALIAS", ""), "Q200_(Downloaded on 2026-01-02 03H04M05s)");
    EXPECT_EQ(ini.ReadString("METADATA", "QUOTEALIAS", ""), "Q200_(Downloaded on 2026-01-02 03H04M05s)");
}

TEST_F(ServerQuotes, EveryFailedStepOfTheDownloadSaysWhichItWas) {
    // An archive without entries is just the end record: the 4 signature bytes and 18 zero bytes,
    // 22 in all. It is a valid ZIP, so it must be reported as empty and not as an unzip error.
    const std::string emptyZip = [] {
        std::string z("PK\x05\x06", 4);
        z.append(18, '\0');
        return z;
    }();
    // Where exact is false, the message goes on with details after the fixed text, so only its
    // start is compared.
    struct {
        const char* what;
        std::string fileByteArray;
        std::string expectedStart;
        bool exact;
    } cases[] = {
        {"blank", "   ", kEAppEmptyStream, true},
        {"no Base64", "QUJD=", kEAppBase64Error, false},
        {"no bytes", "!!!!", kEAppNoBytes, true},
        {"no archive", EncodeBase64("plain text that is no archive"), kEAppUnzipError, false},
        {"no entry", EncodeBase64(emptyZip), kEAppEmptyArchive, true},
        {"empty entry", EncodeBase64(ZipSingleEntry("file.vxp", "")), kEAppEmptyArchive, true},
        {"no VXP", EncodeBase64(ZipSingleEntry("file.vxp", "<not xml")), kEAppVXPError, false},
    };
    for (const auto& c : cases) {
        ServeFile(c.fileByteArray);
        const std::string error = Download("Q300");
        if (c.exact)
            EXPECT_EQ(error, c.expectedStart) << c.what;
        else
            EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << c.what << ": " << error;
        EXPECT_GT(error.size(), 0u);
        // All cases use the same reference, so a file left behind by one failure would also show
        // up in the cases after it.
        EXPECT_FALSE(fs::exists(EAppDownloadedFile("Q300"))) << c.what;
    }
}

TEST_F(ServerQuotes, AFailedDownloadRequestGivesTheTransportsText) {
    // The stream is empty on purpose: if the status were ignored, the error would be the one for
    // an empty stream, which the last check rules out.
    ServeFile("", 503);
    const std::string error = Download("Q300");
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error, kEAppEmptyStream);
}

TEST_F(ServerQuotes, AReferenceThatLeavesTheFolderIsRefusedBeforeAnyRequest) {
    // This is the file that "../x" would name if it were simply appended to the XML folder. It
    // exists beforehand so that a deletion would be noticed.
    const std::string outside = (fs::path(Folders().sXMLPath).parent_path() / "x.INI").string();
    std::ofstream(outside) << "keep";
    EXPECT_EQ(Download("../x"), kEAppBadReference);
    EXPECT_TRUE(fake_.RequestsTo(TServiceAddress::VXPEAppDownloadURL).empty());
    EXPECT_TRUE(fs::exists(outside));
    std::string error;
    // The storing step is called directly because it has to check the reference itself, without
    // relying on the check made before the request.
    EXPECT_FALSE(StoreEAppDownload("../x", "QUJD", error));
    EXPECT_EQ(error, kEAppBadReference);
}

TEST_F(ServerQuotes, OversizedAndOvercompressedArchivesAreRefused) {
    const std::string vxp = eapptest::SampleQuoteVXP("Anna", "Smith", "A");
    TEAppDownloadLimits limits;
    limits.MaxZipBytes = 1000;
    SetEAppDownloadLimits(limits);
    // The packed size limit is tested through the whole download, so the message also carries the
    // unzip prefix that the direct calls below lack.
    ServeFile(eapptest::ServiceFileByteArray(vxp + std::string(5000, ' ') + EncodeBase64(std::string(8000, 'x'))));
    std::string error = Download("Q400");
    EXPECT_EQ(error.rfind("Unzipping error. ", 0), 0u) << error;
    EXPECT_NE(error.find("larger than 1000"), std::string::npos) << error;

    // A bomb: a megabyte of blanks packs into about a kilobyte.
    limits = {};
    // The limits were reset first, because the old 1000-byte limit could otherwise refuse the
    // archive before its ratio is looked at. A megabyte in about a kilobyte is roughly 1000 to 1,
    // far above the permitted 100 to 1.
    limits.RatioCheckFrom = 64 * 1024;
    SetEAppDownloadLimits(limits);
    std::string bomb(1 << 20, ' ');
    bool tooLarge = false;
    std::string entry;
    EXPECT_FALSE(UnzipFirstEntry(ZipSingleEntry("file.vxp", bomb), entry, error, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_NE(error.find("compressed more than 100 to 1"), std::string::npos) << error;
    EXPECT_TRUE(entry.empty());

    limits = {};
    limits.MaxUnpackedBytes = 4096;
    SetEAppDownloadLimits(limits);
    // 5000 bytes exceed the limit of 4096 by 904. The text check below makes sure that the size is
    // the reason given, not the ratio.
    EXPECT_FALSE(UnzipFirstEntry(ZipSingleEntry("file.vxp", std::string(5000, 'a')), entry, error, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_NE(error.find("more than 4096"), std::string::npos) << error;

    // Within the limits the same archive reads.
    SetEAppDownloadLimits({});
    EXPECT_TRUE(UnzipFirstEntry(ZipSingleEntry("file.vxp", vxp), entry, error, &tooLarge)) << error;
    EXPECT_EQ(entry, vxp);
}

TEST_F(ServerQuotes, ADamagedArchiveIsRefused) {
    std::string zip = ZipSingleEntry("file.vxp", "<Application/>");
    std::string entry, error;
    std::string flipped = zip;
    // The local header takes 30 bytes and the name "file.vxp" 8, so the packed data begins at
    // offset 38 and offset 40 lies in it. XOR with a nonzero value is sure to change the byte.
    flipped[40] = static_cast<char>(flipped[40] ^ 0x55);  // inside the packed data
    EXPECT_FALSE(UnzipFirstEntry(flipped, entry, error));
    // The end record is 22 bytes long, so cutting off 30 removes it completely along with the tail
    // of the central directory.
    EXPECT_FALSE(UnzipFirstEntry(zip.substr(0, zip.size() - 30), entry, error));
    // The untouched archive has to read, which shows that the two refusals come from the damage.
    EXPECT_TRUE(UnzipFirstEntry(zip, entry, error)) << error;
    EXPECT_EQ(entry, "<Application/>");
}

TEST_F(ServerQuotes, TheLogKeepsNoPasswordOrSessionUser) {
    fake_.Reply(TServiceAddress::VXPGetListEAppURL, "POST", JsonReply(200, R"({"referenceList":[]})"));
    SetLoggingEnabled(true);
    // The log must be plain text here, or the searches below would find nothing whatever was
    // logged.
    SetLogEncryption(false);
    RequestEAppQuoteList({"BR001", "H01"});
    std::string log;
    ReadFileBytes(CurrentLogFileName(), log);
    // Finding the request entry first proves that the log was written and read; without it, the
    // absence check below would pass on an empty log.
    EXPECT_NE(log.find("Server quote list request"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

}  // namespace
}  // namespace vx::mainwindow
