#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "foundation/tests/manualclock.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TTempDir;

using TestClock = vx::testing::TManualClock;

class Log : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDirectories();
        FormatSettings() = RegionalFormatSettings();
        TAESEncrypt::InitializeDefault();
        InitializeLogger();
        clock_.now = EncodeDateTime(2021, 11, 7, 10, 20, 30, 0);
        SetClock(&clock_);
        SetLoggingEnabled(true);
        SetLogEncryption(false);
    }
    void TearDown() override {
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        SetClock(nullptr);
        FormatSettings() = RegionalFormatSettings();
    }
    static std::string Read(const std::string& name) {
        std::string bytes;
        ReadFileBytes(name, bytes);
        return bytes;
    }
    std::string Today() const { return (fs::path(Folders().sLogPath) / "2021-11-07_V3.log.txt").string(); }
    static std::vector<std::string> Lines(const std::string& bytes) {
        std::vector<std::string> out;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const std::size_t e = bytes.find("\r\n", pos);
            if (e == std::string::npos) {
                out.push_back(bytes.substr(pos) + "<no CRLF>");
                break;
            }
            out.push_back(bytes.substr(pos, e - pos));
            pos = e + 2;
        }
        return out;
    }
    vx::testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(),
                                                                             FormatSettings()};
    TTempDir dir_;
    TestClock clock_;
};

TEST_F(Log, OffWritesNothing) {
    SetLoggingEnabled(false);
    LogMessage("one");
    LogIfEnabled("two");
    LogValues("three", {1.0, 2.0});
    EXPECT_TRUE(fs::is_empty(Folders().sLogPath));
    EXPECT_TRUE(CurrentLogFileName().empty());
}

TEST_F(Log, PlainLineIsTimeStampDashMessageTrimmedInTheRegionalFormat) {
    ApplyCountry(0);  // the application format is installed after the log took its copy
    LogMessage("   quote saved\r\n");
    EXPECT_EQ(CurrentLogFileName(), Today());
    EXPECT_EQ(Read(Today()), "2021/11/07 10:20:30 - quote saved\r\n");
    EXPECT_EQ((fs::status(Today()).permissions() & fs::perms::others_read), fs::perms::none);
}

TEST_F(Log, LineBreaksInsideAPlainMessageMakeSeveralLines) {
    LogMessage("first\r\nsecond");
    EXPECT_EQ(Read(Today()), "2021/11/07 10:20:30 - first\r\nsecond\r\n");
}

TEST_F(Log, MidnightStartsANewFileAndDropsTheTimePart) {
    clock_.now = EncodeDateTime(2021, 11, 7, 23, 59, 59, 0);
    LogMessage("before");
    clock_.now = EncodeDateTime(2021, 11, 8, 0, 0, 0, 0);
    LogMessage("after");
    EXPECT_EQ(Read(Today()), "2021/11/07 23:59:59 - before\r\n");
    EXPECT_EQ(Read((fs::path(Folders().sLogPath) / "2021-11-08_V3.log.txt").string()), "2021/11/08 - after\r\n");
}

TEST_F(Log, EncryptedLineIsOneBase64TextThatDecryptsToTheLine) {
    SetLogEncryption(true);
    LogMessage("client\r\nwith two lines");
    const std::vector<std::string> lines = Lines(Read(Today()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find_first_of(" -:"), std::string::npos);
    std::string plain;
    ASSERT_TRUE(TAESEncrypt::TryDecryptString(lines[0], plain));
    EXPECT_EQ(plain, "2021/11/07 10:20:30 - client\r\nwith two lines");
}

TEST_F(Log, ValuesUseTheProcessNumberFormat) {
    ApplyCountry(0);
    LogValues("Rates", {1.5, 2, 0.25});
    LogValues("None", {});
    EXPECT_EQ(Read(Today()), "2021/11/07 10:20:30 - Rates: 1,5, 2, 0,25\r\n2021/11/07 10:20:30 - None:\r\n");
}

TEST_F(Log, ClearTodaysLogDeletesOnlyTodaysFile) {
    ClearTodaysLog();  // nothing there yet
    EXPECT_TRUE(fs::is_empty(Folders().sLogPath));
    clock_.now = EncodeDateTime(2021, 11, 6, 12, 0, 0, 0);
    LogMessage("yesterday");
    clock_.now = EncodeDateTime(2021, 11, 7, 12, 0, 0, 0);
    LogMessage("today");
    ClearTodaysLog();
    EXPECT_FALSE(fs::exists(Today()));
    EXPECT_TRUE(fs::exists(fs::path(Folders().sLogPath) / "2021-11-06_V3.log.txt"));
    LogMessage("again");
    EXPECT_EQ(Read(Today()), "2021/11/07 12:00:00 - again\r\n");
}

TEST_F(Log, MissingFolderLosesTheLineQuietly) {
    fs::remove_all(Folders().sLogPath);
    EXPECT_NO_THROW(LogMessage("lost"));
    EXPECT_FALSE(fs::exists(Today()));
}

TEST_F(Log, EightThreadsWriteWholeLinesAndLoseNone) {
    constexpr int kThreads = 8, kLines = 10000;
    const std::string pad(40, '.');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &pad] {
            for (int i = 0; i < kLines; ++i) LogMessage("T" + std::to_string(t) + " L" + std::to_string(i) + " " + pad);
        });
    for (std::thread& th : threads) th.join();

    const std::vector<std::string> lines = Lines(Read(Today()));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    const std::string prefix = "2021/11/07 10:20:30 - T";
    for (const std::string& l : lines) {
        ASSERT_EQ(l.compare(0, prefix.size(), prefix), 0) << l;
        const int t = std::stoi(l.substr(prefix.size()));
        const std::size_t lpos = l.find(" L", prefix.size());
        ASSERT_NE(lpos, std::string::npos) << l;
        const int i = std::stoi(l.substr(lpos + 2));
        ASSERT_TRUE(t >= 0 && t < kThreads) << l;
        ASSERT_EQ(i, next[t]) << l;  // each thread's lines in order, none missing
        ++next[t];
        ASSERT_EQ(l.substr(l.size() - pad.size() - 1), " " + pad) << l;
    }
}

TEST_F(Log, EncryptedLinesFromSeveralThreadsEachDecrypt) {
    SetLogEncryption(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) LogMessage("T" + std::to_string(t) + " line " + std::to_string(i));
        });
    for (std::thread& th : threads) th.join();
    const std::vector<std::string> lines = Lines(Read(Today()));
    ASSERT_EQ(lines.size(), 2000u);
    std::string plain;
    for (const std::string& l : lines) {
        ASSERT_TRUE(TAESEncrypt::TryDecryptString(l, plain)) << l;
        ASSERT_EQ(plain.compare(0, 23, "2021/11/07 10:20:30 - T"), 0) << plain;
    }
}

TEST(LogRedaction, MasksCredentialsAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Authorization: Basic dXNlcjpwYXNz\r\nHost: api", "Authorization: ***\r\nHost: api"},
        {"proxy-authorization: Bearer abc.def", "proxy-authorization: ***"},
        {R"({"password":"p@ss \"q\" w","user":"bob"})", R"({"password":"***","user":"bob"})"},
        {R"({"Authorization": "Bearer xyz", "x": 1})", R"({"Authorization": "***", "x": 1})"},
        {"GET /party?idNumber=8001015009087&cellNumber=0821234567&x=1",
         "GET /party?idNumber=***&cellNumber=***&x=1"},
        {"<ns:Password>hunter2</ns:Password><user>a</user>", "<ns:Password>***</ns:Password><user>a</user>"},
        {"access_token=abc123; path=/", "access_token=***; path=/"},
        {"client_secret = s3 other", "client_secret = *** other"},
        {"Password incorrect for user", "Password incorrect for user"},
        {"tokenType=Bearer", "tokenType=Bearer"},
        {"csrftoken=1", "csrftoken=1"},
        {"Quote saved: QR123", "Quote saved: QR123"},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.in), c.out) << c.in;
}

TEST_F(Log, RegisteredSecretsNeverReachTheFile) {
    RegisterLogSecret("db-Pa55word-x");
    RegisterLogSecret("ab");  // too short to mask
    LogMessage("opening with db-Pa55word-x and the phrase " + StringEncryptionPassPhrase() + " ab");
    LogMessage("key " + TAESEncrypt::GeneratePassword(StringEncryptionPassPhrase()));
    EXPECT_EQ(Read(Today()),
              "2021/11/07 10:20:30 - opening with *** and the phrase *** ab\r\n"
              "2021/11/07 10:20:30 - key ***\r\n");
}

TEST_F(Log, DecryptLogFileReplacesEncryptedLinesAndKeepsTheRest) {
    SetLogEncryption(true);
    LogMessage("first");
    LogMessage("Zoë\r\nsecond");
    const std::string name = Today();
    {
        std::ofstream out(name, std::ios::binary | std::ios::app);
        out << "plain line - kept\r\n\r\n" << "QUJDREVGR0hJSktMTU5PUA==\r\n";  // 16 bytes: decrypts to noise
    }
    const TLogDecryptResult r = DecryptLogFile(name);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Lines, 5);
    EXPECT_EQ(r.Decrypted, 2);
    EXPECT_EQ(r.Kept, (std::vector<int>{2, 4}));
    EXPECT_EQ(Read(name),
              "2021/11/07 10:20:30 - first\r\n"
              "2021/11/07 10:20:30 - Zoë\r\nsecond\r\n"
              "plain line - kept\r\n\r\n"
              "QUJDREVGR0hJSktMTU5PUA==\r\n");

    const TLogDecryptResult missing = DecryptLogFile(name + ".none");
    EXPECT_FALSE(missing.Ok);
    EXPECT_FALSE(missing.Error.empty());
}

}  // namespace
}  // namespace vx
