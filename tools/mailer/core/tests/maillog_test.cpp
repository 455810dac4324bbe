#include "tools/mailer/core/maillog.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "testsupport/testsupport.h"

namespace vx::mailer {
namespace {

class TFixedClock final : public IClock {
public:
    TDateTime Now() const override { return now; }
    TDateTime now = EncodeDateTime(2021, 11, 17, 9, 5, 3, 7);
};

class MailLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&clock); }
    void TearDown() override { SetClock(nullptr); }
    TFixedClock clock;
    vx::testing::TTempDir tmp;
};

TEST_F(MailLogTest, OneFileADayNamedByTheDate) {
    EXPECT_EQ(TMailLog::FileNameFor(EncodeDate(2021, 11, 17)), "2021-11-17_EMAIL.log.txt");
    EXPECT_EQ(TMailLog::FileNameFor(EncodeDate(2022, 1, 5)), "2022-01-05_EMAIL.log.txt");
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    log.WriteLog("first");
    clock.now = EncodeDateTime(2021, 11, 18, 0, 0, 1, 0);
    log.WriteLog("second");
    EXPECT_EQ(vx::testing::ReadAllBytes(tmp.File("2021-11-17_EMAIL.log.txt")), "2021/11/17 09:05:03 - first\r\n");
    EXPECT_EQ(vx::testing::ReadAllBytes(tmp.File("2021-11-18_EMAIL.log.txt")), "2021/11/18 00:00:01 - second\r\n");
}

TEST_F(MailLogTest, EntriesAreTrimmedAndAppended) {
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    log.WriteLog("  File deleted OK");
    log.WriteLog("tail \r\n\t");
    log.WriteLog("\n\r[MAIL]\r\nTO=x\r\n\r\n");
    EXPECT_EQ(vx::testing::ReadAllBytes(log.TodaysFile()),
              "2021/11/17 09:05:03 -   File deleted OK\r\n"
              "2021/11/17 09:05:03 - tail\r\n"
              "2021/11/17 09:05:03 - \n\r[MAIL]\r\nTO=x\r\n");
}

TEST_F(MailLogTest, FirstEntryBeyondAsciiRewritesTheFileOnceAsUtf8WithMark) {
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    log.WriteLog("plain");
    log.WriteLog("caf\xC3\xA9");
    log.WriteLog("na\xC3\xAFve");
    log.WriteLog("plain again");
    EXPECT_EQ(vx::testing::ReadAllBytes(log.TodaysFile()),
              "\xEF\xBB\xBF"
              "2021/11/17 09:05:03 - plain\r\n"
              "2021/11/17 09:05:03 - caf\xC3\xA9\r\n"
              "2021/11/17 09:05:03 - na\xC3\xAFve\r\n"
              "2021/11/17 09:05:03 - plain again\r\n");
}

TEST_F(MailLogTest, MissingFolderLosesTheEntrySilently) {
    TMailLog log(tmp.File("no/such/folder"), RegionalFormatSettings());
    log.WriteLog("lost");
    log.WriteLog("caf\xC3\xA9");
    EXPECT_FALSE(std::filesystem::exists(tmp.File("no")));
}

}  // namespace
}  // namespace vx::mailer
