/*
 * Drives the log writer in a temporary folder under a clock that stands at 2021/11/17 09:05:03
 * until a test moves it, then compares the files byte for byte. SetClock installs that clock
 * outside the fixture, so it is set before each test and withdrawn after it. One test forks
 * writers and kills them to check what a broken run leaves for the next.
 */
#include "tools/mailer/core/maillog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "platform/textfmt.h"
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
    // The clock is a member, so the pointer must be withdrawn before the fixture is destroyed.
    void TearDown() override { SetClock(nullptr); }
    TFixedClock clock;
    vx::testing::TTempDir tmp;
};

TEST_F(MailLogTest, OneFileADayNamedByTheDate) {
    EXPECT_EQ(TMailLog::FileNameFor(EncodeDate(2021, 11, 17)), "2021-11-17_EMAIL.log.txt");
    EXPECT_EQ(TMailLog::FileNameFor(EncodeDate(2022, 1, 5)), "2022-01-05_EMAIL.log.txt");
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    log.WriteLog("first");
    // The same log object crosses midnight: the file name follows the clock at each write, not at
    // construction.
    clock.now = EncodeDateTime(2021, 11, 18, 0, 0, 1, 0);
    log.WriteLog("second");
    EXPECT_EQ(vx::testing::ReadAllBytes(tmp.File("2021-11-17_EMAIL.log.txt")), "2021/11/17 09:05:03 - first\r\n");
    EXPECT_EQ(vx::testing::ReadAllBytes(tmp.File("2021-11-18_EMAIL.log.txt")), "2021/11/18 00:00:01 - second\r\n");
}

// Trimming works at the end of an entry: two leading spaces and a leading LF CR stay, while "tail"
// followed by a space, CR, LF and tab comes out as "tail".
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

TEST_F(MailLogTest, EntriesBeyondAsciiAreAppendedAndNothingIsRewritten) {
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    log.WriteLog("plain");
    log.WriteLog("caf\xC3\xA9");
    log.WriteLog("plain again");
    EXPECT_EQ(vx::testing::ReadAllBytes(log.TodaysFile()),
              "2021/11/17 09:05:03 - plain\r\n"
              "2021/11/17 09:05:03 - caf\xC3\xA9\r\n"
              "2021/11/17 09:05:03 - plain again\r\n");
}

// What is added depends on the last bytes: text without a line end gets CR LF, a lone CR gets just
// LF, and a whole line or an empty file gets nothing. One log object serves all cases, so it has
// to look at the file's end on each write.
TEST_F(MailLogTest, ACutLastLineIsEndedBeforeTheNextEntry) {
    struct Case {
        std::string left;  // what a killed run left
        std::string after;
    };
    const Case cases[] = {
        {"2021/11/17 09:05:03 - cut sh", "2021/11/17 09:05:03 - cut sh\r\n"},
        {"2021/11/17 09:05:03 - cut at CR\r", "2021/11/17 09:05:03 - cut at CR\r\n"},
        {"2021/11/17 09:05:03 - whole\r\n", "2021/11/17 09:05:03 - whole\r\n"},
        {"", ""},
    };
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    for (const Case& c : cases) {
        std::ofstream(log.TodaysFile(), std::ios::binary | std::ios::trunc) << c.left;
        log.WriteLog("next");
        EXPECT_EQ(vx::testing::ReadAllBytes(log.TodaysFile()), c.after + "2021/11/17 09:05:03 - next\r\n") << c.left;
    }
}

TEST_F(MailLogTest, PrivateMaskedAndEncryptedLikeTheProgramsLog) {
    TAESEncrypt::InitializeDefault();
    for (const bool encrypted : {false, true}) {
        // Both rounds use the same file name. Removing it makes each log create the file, so the
        // mode checked below is that of a new file.
        std::filesystem::remove(tmp.File("2021-11-17_EMAIL.log.txt"));
        TMailLog log(tmp.Path().string(), RegionalFormatSettings(), encrypted);
        log.WriteLog("\n\r[MAIL]\r\nTO=a@b.c\r\nPassword=hunter2\r\n");
        struct stat st {};
        ASSERT_EQ(::stat(log.TodaysFile().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const std::string expected = "2021/11/17 09:05:03 - \n\r[MAIL]\r\nTO=a@b.c\r\nPassword=***";
        const std::string text = vx::testing::ReadAllBytes(log.TodaysFile());
        if (!encrypted) {
            EXPECT_EQ(text, expected + "\r\n");
            continue;
        }
        // One line, which decrypts to the entry.
        ASSERT_EQ(text.find('\n'), text.size() - 1);
        std::string plain;
        // The line end is not part of the encrypted text, so it is trimmed before decryption.
        ASSERT_TRUE(TAESEncrypt::TryDecryptString(Trim(text), plain));
        EXPECT_EQ(Trim(plain), expected);
    }
}

// Runs killed in the middle of their entries: the file never shrinks, and the entry
// after a cut one starts on a line of its own.
TEST_F(MailLogTest, AKilledWriterNeitherShrinksTheLogNorGluesTheNextEntry) {
    const std::string childText = "Zo\xC3\xAB " + std::string(300, 'x');
    const std::string childLine = "2021/11/17 09:05:03 - " + childText;
    const std::string file = tmp.File("2021-11-17_EMAIL.log.txt");
    // The fixed seed repeats the delays, but where a kill lands still varies with scheduling, so
    // the checks must hold for a cut at whatever byte.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    std::uintmax_t size = 0;
    for (int k = 0; k < 24; ++k) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child loops until it is killed and so does not return into the test framework.
            // It inherits the fixed clock through fork, which gives its lines the same stamp as
            // childLine.
            TMailLog log(tmp.Path().string(), RegionalFormatSettings());
            for (int n = 0;; ++n) {
                log.WriteLog(childText);
                if (n == 0) (void)!::write(started[1], "s", 1);
            }
        }
        ::close(started[1]);
        char c = 0;
        // The byte arrives after the child's first entry, so the file exists and the kill falls
        // among later entries. With the parent's write end closed, a child that died early gives 0
        // here instead of an endless wait.
        ASSERT_EQ(::read(started[0], &c, 1), 1);
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // waitpid has returned, so the child can write no more. size still holds the length after
        // the previous round's own entry.
        const std::uintmax_t now = std::filesystem::file_size(file);
        EXPECT_GE(now, size) << "kill " << k;
        TMailLog log(tmp.Path().string(), RegionalFormatSettings());
        log.WriteLog("after kill " + std::to_string(k));
        size = std::filesystem::file_size(file);
    }
    const std::string text = vx::testing::ReadAllBytes(file);
    std::size_t pos = 0;
    int afters = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        if (line.rfind("2021/11/17 09:05:03 - after kill ", 0) == 0) {
            // afters counts up with the matches, so a lost, repeated or misplaced entry breaks the
            // comparison; 24 rounds give 0 to 23.
            EXPECT_EQ(line, "2021/11/17 09:05:03 - after kill " + std::to_string(afters)) << line;
            ++afters;
            continue;
        }
        // A child's entry, whole or cut short; never with another glued on.
        EXPECT_EQ(childLine.compare(0, line.size(), line), 0) << line;
    }
    EXPECT_EQ(afters, 24);
}

TEST_F(MailLogTest, MissingFolderLosesTheEntrySilently) {
    TMailLog log(tmp.File("no/such/folder"), RegionalFormatSettings());
    // One plain entry and one beyond ASCII: neither may throw or create the folder.
    log.WriteLog("lost");
    log.WriteLog("caf\xC3\xA9");
    EXPECT_FALSE(std::filesystem::exists(tmp.File("no")));
}

}  // namespace
}  // namespace vx::mailer
