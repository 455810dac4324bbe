#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/dialogservice.h"
#include "foundation/clock.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "foundation/tests/manualclock.h"
#include "testsupport/syncfaults.h"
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
    // What the file holds once the waiting lines are written.
    static std::string Read(const std::string& name) {
        FlushLog();
        return OnDisk(name);
    }
    // What the file holds now.
    static std::string OnDisk(const std::string& name) {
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

// Lines of one second share its time stamp; a format that shows milliseconds gives each
// millisecond its own, and the next second or day is never taken for the last one.
TEST_F(Log, EachLineCarriesItsOwnSecondAndMillisecondsWhereTheFormatShowsThem) {
    const struct {
        int day, sec, ms;
    } times[] = {{7, 30, 1}, {7, 30, 998}, {7, 31, 998}, {8, 31, 998}, {8, 31, 999}};
    auto logAll = [&] {
        for (const auto& t : times) {
            clock_.now = EncodeDateTime(2021, 11, t.day, 10, 20, t.sec, t.ms);
            LogMessage("x");
        }
    };
    logAll();
    EXPECT_EQ(Read(Today()), "2021/11/07 10:20:30 - x\r\n2021/11/07 10:20:30 - x\r\n2021/11/07 10:20:31 - x\r\n");
    const std::string eighth = (fs::path(Folders().sLogPath) / "2021-11-08_V3.log.txt").string();
    EXPECT_EQ(Read(eighth), "2021/11/08 10:20:31 - x\r\n2021/11/08 10:20:31 - x\r\n");

    fs::remove(Today());
    fs::remove(eighth);
    FormatSettings().LongTimeFormat = "hh:nn:ss.zzz";
    InitializeLogger();
    logAll();
    EXPECT_EQ(Read(Today()),
              "2021/11/07 10:20:30.001 - x\r\n2021/11/07 10:20:30.998 - x\r\n2021/11/07 10:20:31.998 - x\r\n");
    EXPECT_EQ(Read(eighth), "2021/11/08 10:20:31.998 - x\r\n2021/11/08 10:20:31.999 - x\r\n");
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

// The files this process holds open, by the paths they were opened under.
std::vector<std::string> OpenLogFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(e.path(), ec);
        if (!ec && target.string().find("_V3.log.txt") != std::string::npos) out.push_back(target.string());
    }
    return out;
}

// The day's file stays open from batch to batch. Lines wait until a flush; the first
// line after midnight sends the old day's lines to their file, and its own go to the
// new day's file, which is then the only one held. A file moved away while lines wait
// keeps what it had: the waiting lines start a new file under the day's name.
TEST_F(Log, BatchesRollOverAtMidnightAndWhenTheFileIsMoved) {
    const std::string tomorrow = (fs::path(Folders().sLogPath) / "2021-11-08_V3.log.txt").string();
    clock_.now = EncodeDateTime(2021, 11, 7, 23, 59, 58, 0);
    LogMessage("one");
    clock_.now = EncodeDateTime(2021, 11, 7, 23, 59, 59, 0);
    LogMessage("two");
    FlushLog();
    EXPECT_EQ(OpenLogFiles(), std::vector<std::string>{Today()});
    LogMessage("three");
    clock_.now = EncodeDateTime(2021, 11, 8, 0, 0, 1, 0);
    LogMessage("four");
    EXPECT_EQ(OnDisk(Today()), "2021/11/07 23:59:58 - one\r\n2021/11/07 23:59:59 - two\r\n2021/11/07 23:59:59 - three\r\n");
    LogMessage("five");
    FlushLog();
    EXPECT_EQ(OpenLogFiles(), std::vector<std::string>{tomorrow});
    EXPECT_EQ(OnDisk(tomorrow), "2021/11/08 00:00:01 - four\r\n2021/11/08 00:00:01 - five\r\n");

    const std::string moved = tomorrow + ".old";
    LogMessage("six");
    fs::rename(tomorrow, moved);
    LogMessage("seven");
    FlushLog();
    EXPECT_EQ(OnDisk(moved), "2021/11/08 00:00:01 - four\r\n2021/11/08 00:00:01 - five\r\n");
    EXPECT_EQ(OnDisk(tomorrow), "2021/11/08 00:00:01 - six\r\n2021/11/08 00:00:01 - seven\r\n");
    EXPECT_EQ(OpenLogFiles(), std::vector<std::string>{tomorrow});
    // Deleted while lines wait: the same.
    LogMessage("eight");
    fs::remove(tomorrow);
    FlushLog();
    EXPECT_EQ(OnDisk(tomorrow), "2021/11/08 00:00:01 - eight\r\n");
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

// A line of values is masked as the same text logged whole would be: by its name, and
// by a registered secret wherever it stands, numbers included.
TEST_F(Log, ValuesAreMaskedAsTheSameTextLoggedWhole) {
    RegisterLogSecret("7,125");
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        {"WDLS QxBenefit", {0.5, 0.25}},
        {"password", {1.5, 2}},
        {"Rates id_token", {3}},
        {"apikey=", {4, 5}},
        {"Loadings", {7.125, 1}},
    };
    ApplyCountry(0);
    for (const auto& c : cases) {
        ClearTodaysLog();
        LogValues(c.name, c.values);
        const std::string asValues = Read(Today());
        ClearTodaysLog();
        std::string whole = std::string(c.name) + ": ";
        for (std::size_t i = 0; i < c.values.size(); ++i) whole += (i ? ", " : "") + FloatToStr(c.values[i]);
        LogMessage(whole);
        EXPECT_EQ(asValues, Read(Today())) << c.name;
    }
    // And masked at all.
    ClearTodaysLog();
    LogValues("password", {15, 2});
    LogValues("Loadings", {7.125, 1});
    EXPECT_EQ(Read(Today()), "2021/11/07 10:20:30 - password: ***, 2\r\n2021/11/07 10:20:30 - Loadings: ***, 1\r\n");
}

// The lines a thread logged while they were kept, which a caller compares to tell
// whether work of its own logged anything.
TEST_F(Log, LinesLoggedOnThisThreadCountsTheKeptOnes) {
    const std::uint64_t before = LinesLoggedOnThisThread();
    LogMessage("one");
    LogValues("two", {1});
    EXPECT_EQ(LinesLoggedOnThisThread(), before + 2);
    SetLoggingEnabled(false);
    LogMessage("dropped");
    EXPECT_EQ(LinesLoggedOnThisThread(), before + 2);
    SetLoggingEnabled(true);
    std::uint64_t other = 0;
    std::thread([&] {
        LogMessage("elsewhere");
        other = LinesLoggedOnThisThread();
    }).join();
    EXPECT_EQ(other, 1u);
    EXPECT_EQ(LinesLoggedOnThisThread(), before + 2);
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

TEST_F(Log, AnUnterminatedLastLineIsEndedBeforeTheNextOne) {
    const std::string line = "2021/11/07 10:20:30 - next\r\n";
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"", line},
        {"2021/11/07 10:20:29 - cut sh", "2021/11/07 10:20:29 - cut sh\r\n" + line},
        {"whole\r\n", "whole\r\n" + line},
        {"cut between\r", "cut between\r\n" + line},
        {"line\n", "line\n" + line},
        {"x", "x\r\n" + line},
    };
    for (const auto& c : cases) {
        fs::remove(Today());
        if (!c.before.empty()) std::ofstream(Today(), std::ios::binary) << c.before;
        LogMessage("next");
        EXPECT_EQ(Read(Today()), c.after) << c.before;
    }
}

TEST_F(Log, AnEncryptedLineAfterACutOneStaysDecryptable) {
    SetLogEncryption(true);
    std::ofstream(Today(), std::ios::binary) << TAESEncrypt::EncryptString("killed while writing").substr(0, 10);
    LogMessage("next run");
    const std::vector<std::string> lines = Lines(Read(Today()));
    ASSERT_EQ(lines.size(), 2u);
    std::string plain;
    EXPECT_FALSE(TAESEncrypt::TryDecryptString(lines[0], plain));
    ASSERT_TRUE(TAESEncrypt::TryDecryptString(lines[1], plain));
    EXPECT_EQ(plain, "2021/11/07 10:20:30 - next run");
}

TEST_F(Log, ARewriteWhoseFolderCannotBeSyncedIsLogged) {
    const std::string ini = (fs::path(Folders().sInstallPath) / "state.ini").string();
    TMemIniFile doc(ini);
    doc.WriteString("S", "k", "v");
    {
        vx::testing::TFailingFolderSyncs failing;
        EXPECT_NO_THROW(doc.UpdateFile());
    }
    EXPECT_EQ(TMemIniFile(ini).ReadString("S", "k", ""), "v");
    EXPECT_EQ(Lines(Read(Today())),
              (std::vector<std::string>{"2021/11/07 10:20:30 - Cannot sync folder \"" + Folders().sInstallPath +
                                        "\": " + std::strerror(EIO) + ", so writing \"" + ini +
                                        "\" may not last"}));
    doc.UpdateFile();
    EXPECT_EQ(Lines(Read(Today())).size(), 1u);
}

// Writers killed at any moment, many times over: each next run's line is a line of
// its own after whatever the killed one left, the rewritten file is always whole,
// and the next rewrite leaves nothing of the killed writer's beside it.
TEST_F(Log, WritersKilledMidWriteLeaveWholeLinesAndNoTemporaryFiles) {
    const fs::path folder = fs::path(Folders().sInstallPath) / "store";
    fs::create_directories(folder);
    const std::string ini = (folder / "state.ini").string();
    // Lines of many pages keep the writer inside write() most of its time, so kills
    // land in a line often even where composing a line is slow (sanitizers, load).
    const std::string childLine = "2021/11/07 10:20:30 - child " + std::string(1 << 17, 'x') + " end";
    std::mt19937 rng(35);
    // A rewriter needs the longer wait to be caught in its rewrite; a writer of lines
    // only would fill the file with lines meanwhile.
    std::uniform_int_distribution<int> rewriteDelayUs(0, 12000), lineDelayUs(0, 3000);
    // Every version of the file, the killed writer's and the next run's, has this shape.
    TMemIniFile doc;
    doc.SetFileName(ini);
    for (int i = 0; i < 3000; ++i) doc.WriteString("S", "key" + std::to_string(i), std::string(40, 'v'));
    doc.WriteString("S", "round", "");
    doc.WriteString("S", "last", "end");
    auto write = [&](const std::string& round) {
        doc.WriteString("S", "round", round);
        doc.UpdateFile();
    };
    // At least 40 kills, and more (up to a bound) until kills have landed both in a
    // line and in a rewrite, which slow builds (sanitizers) make rarer; every fourth
    // kill is aimed at the middle of a line.
    int cutLines = 0, leftovers = 0, k = 0;
    for (; k < 160 && (k < 40 || cutLines == 0 || leftovers == 0); ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        // By turns a writer of log lines only (a kill may cut one short) and one that
        // rewrites the file between its lines (a kill leaves its temporary file).
        const bool rewrites = k % 2 == 1;
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            doc.WriteString("S", "round", "child");
            const std::string text = doc.GetText();
            for (int n = 0;; ++n) {
                LogMessage(childLine.substr(22));
                if (n == 0) (void)!::write(started[1], "s", 1);
                if (rewrites) WriteFileAtomic(ini, text, false);
            }
        }
        char c = 0;
        ::close(started[1]);
        ASSERT_EQ(::read(started[0], &c, 1), 1);
        ::close(started[0]);
        if (!rewrites && k % 4 == 0) {
            // Aimed: the file holds only this writer's lines, all of one length, so a
            // size between two line ends means it is in the middle of a line.
            const auto lineLength = static_cast<off_t>(childLine.size() + 2);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            struct stat st {};
            while (std::chrono::steady_clock::now() < until &&
                   !(::stat(Today().c_str(), &st) == 0 && st.st_size % lineLength != 0)) {
            }
        } else {
            ::usleep(static_cast<useconds_t>(rewrites ? rewriteDelayUs(rng) : lineDelayUs(rng)));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string left = Read(Today());
        if (!left.empty() && left.back() != '\n') ++cutLines;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "state.ini") ++leftovers;
        if (fs::exists(ini)) {
            const TMemIniFile before(ini);
            ASSERT_EQ(before.ReadSection("S").size(), 3002u);
            ASSERT_EQ(before.ReadString("S", "last", ""), "end");
        }

        // The next run.
        LogMessage("next run " + std::to_string(k));
        if (rewrites) write("next run " + std::to_string(k));

        // Lines of 12000 characters are shown by their ends.
        auto ends = [](const std::string& l) {
            return l.size() < 120 ? l : l.substr(0, 40) + "..." + l.substr(l.size() - 40);
        };
        const std::vector<std::string> lines = Lines(Read(Today()));
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(ends(lines.back()), "2021/11/07 10:20:30 - next run " + std::to_string(k));
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            if (i + 2 < lines.size()) {
                ASSERT_TRUE(lines[i] == childLine) << "line " << i << ": " << ends(lines[i]);
            } else {  // the killed writer's last line may be cut short
                ASSERT_FALSE(lines[i].empty());
                ASSERT_EQ(childLine.compare(0, lines[i].size(), lines[i]), 0) << ends(lines[i]);
            }
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        if (rewrites) {
            ASSERT_EQ(names, (std::vector<std::string>{"state.ini"}));
            ASSERT_EQ(TMemIniFile(ini).ReadString("S", "round", ""), "next run " + std::to_string(k));
        }
        fs::remove(Today());
    }
    std::printf("%d kills: %d lines cut short, %d temporary files left\n", k, cutLines, leftovers);
    EXPECT_GT(leftovers, 0) << "no kill landed in a rewrite: the test proved nothing";
    EXPECT_GT(cutLines, 0) << "no kill landed in a line: the test proved nothing";
}

// A writer of short lines killed at random, many times over, while its lines go out in
// batches (full ones, timed ones and its own flushes): the file holds its lines in order
// from the first, none glued to another and none missing up to its last flush; only the
// last may be cut short (a kill inside a write), and the next run's line stands alone.
TEST_F(Log, AKilledWriterOfBatchesLosesOnlyWhatWaitedAndGluesNoLine) {
    auto* flushed = static_cast<std::atomic<long>*>(
        ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(flushed, MAP_FAILED);
    const std::string pad(60, 'p');
    auto childLine = [&](long i) { return "2021/11/07 10:20:30 - line " + std::to_string(i) + " " + pad; };
    std::mt19937 rng(74);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int afterAFlush = 0, beyondTheFlush = 0;
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        flushed->store(0);
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long i = 0;; ++i) {
                LogMessage("line " + std::to_string(i) + " " + pad);
                if (i % 997 == 996) {
                    FlushLog();
                    flushed->store(i + 1);
                }
                if (i == 0) (void)!::write(started[1], "s", 1);
            }
        }
        char c = 0;
        ::close(started[1]);
        ASSERT_EQ(::read(started[0], &c, 1), 1);
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const long atLeast = flushed->load();

        LogMessage("next run " + std::to_string(k));
        const std::vector<std::string> lines = Lines(Read(Today()));
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back(), "2021/11/07 10:20:30 - next run " + std::to_string(k));
        const long childLines = static_cast<long>(lines.size()) - 1;
        for (long i = 0; i < childLines; ++i) {
            const std::string expected = childLine(i);
            if (i + 1 < childLines || lines[i] == expected) {
                ASSERT_EQ(lines[i], expected);
            } else {  // the killed writer's last line, cut short
                ASSERT_FALSE(lines[i].empty());
                ASSERT_LT(lines[i].size(), expected.size());
                ASSERT_EQ(expected.compare(0, lines[i].size(), lines[i]), 0) << lines[i];
            }
        }
        ASSERT_GE(childLines, atLeast);
        if (atLeast > 0) ++afterAFlush;
        if (childLines > atLeast) ++beyondTheFlush;
        fs::remove(Today());
    }
    ::munmap(flushed, sizeof(std::atomic<long>));
    EXPECT_GT(afterAFlush, 0) << "no kill came after a flush: the test proved nothing";
    EXPECT_GT(beyondTheFlush, 0) << "no batch but the flushed ones reached the file";
}

// A batch is written when it holds 32 KiB: lines of 1024 bytes go out with the 32nd.
TEST_F(Log, AFullBatchIsWrittenAtOnce) {
    const std::string text(1000, 'x');  // with the stamp, " - " and CR LF: 1024 bytes
    int n = 0;
    while (OnDisk(Today()).empty() && n < 100) {
        LogMessage(text);
        ++n;
    }
    EXPECT_LE(n, 32);
    const std::vector<std::string> lines = Lines(OnDisk(Today()));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n));
    for (const std::string& l : lines) ASSERT_EQ(l, "2021/11/07 10:20:30 - " + text);
}

// Nothing flushes: the line still reaches the file (100 ms after it was logged; the
// bound here is only for very loaded machines).
TEST_F(Log, AWaitingLineIsWrittenSoonWithoutAFlush) {
    LogMessage("waits");
    const std::string line = "2021/11/07 10:20:30 - waits\r\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (OnDisk(Today()) != line && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(OnDisk(Today()), line);
}

TEST_F(Log, TheEndOfTheOutermostOperationWritesTheWaitingLines) {
    {
        TLogOperation pricing;
        LogMessage("priced");
        {
            TLogOperation lookup;
            LogMessage("looked up");
        }
        std::thread([] { LogMessage("from another thread"); }).join();
    }
    EXPECT_EQ(OnDisk(Today()),
              "2021/11/07 10:20:30 - priced\r\n2021/11/07 10:20:30 - looked up\r\n"
              "2021/11/07 10:20:30 - from another thread\r\n");
}

// A process that ends, normally or through a crash, writes what waits first.
TEST_F(Log, WaitingLinesAreWrittenAtExitAndOnACrash) {
    const struct {
        const char* how;
        void (*end)();
    } ends[] = {
        {"exit", [] { std::exit(0); }},
        {"abort", [] { std::abort(); }},
        {"segmentation fault", [] {
             volatile int* nowhere = nullptr;
             *nowhere = 1;
         }},
        {"floating-point signal", [] { ::raise(SIGFPE); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers own the crash signals in their build and report them themselves.
        if (std::string(e.how) != "exit" && std::string(e.how) != "abort") continue;
#endif
        fs::remove(Today());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FlushLogOnFatalSignals();
            LogMessage(std::string("the last words before ") + e.how);
            e.end();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(OnDisk(Today()), std::string("2021/11/07 10:20:30 - the last words before ") + e.how + "\r\n");
    }
    // A child forked while the parent's lines wait writes its own only.
    fs::remove(Today());
    LogMessage("the parent's");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LogMessage("the child's");
        std::exit(0);
    }
    ::waitpid(child, nullptr, 0);
    std::vector<std::string> lines = Lines(Read(Today()));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"2021/11/07 10:20:30 - the child's", "2021/11/07 10:20:30 - the parent's"}));
}

// The dialog shows after the lines that led to it are in the file.
TEST_F(Log, WaitingLinesAreWrittenBeforeADialogIsShown) {
    struct TReadingDialogs : IDialogService {
        std::string file;
        std::vector<std::string> seen;
        void MessageDialog(const std::string&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                           const TInputCloseDialogProc& close) override {
            seen.push_back(OnDisk(file));
            if (close) close(mrOk);
        }
        void ShowMessage(const std::string&) override { seen.push_back(OnDisk(file)); }
    } dialogs;
    dialogs.file = Today();
    SetDialogService(&dialogs);
    LogMessage("one");
    AppMessageDlg("Saved", TMsgDlgType::mtInformation);
    LogMessage("two");
    ShowMessage("Done");
    LogMessage("three");
    MessageDlg("Sure?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0);
    SetDialogService(nullptr);
    const std::string one = "2021/11/07 10:20:30 - one\r\n", two = "2021/11/07 10:20:30 - two\r\n",
                      three = "2021/11/07 10:20:30 - three\r\n";
    EXPECT_EQ(dialogs.seen, (std::vector<std::string>{one, one + two, one + two + three}));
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
        {"csrftoken=1", "csrftoken=***"},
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
    FlushLog();
    {
        std::ofstream out(name, std::ios::binary | std::ios::app);
        out << "plain line - kept\r\n\r\n" << "QUJDREVGR0hJSktMTU5PUA==\r\n";  // 16 bytes: decrypts to noise
    }
    const TLogDecryptResult r = DecryptLogFile(name);
    EXPECT_EQ(r.Lines, 5);
    EXPECT_EQ(r.Decrypted, 2);
    EXPECT_EQ(r.Kept, (std::vector<int>{2, 4}));
    EXPECT_EQ(Read(name),
              "2021/11/07 10:20:30 - first\r\n"
              "2021/11/07 10:20:30 - Zoë\r\nsecond\r\n"
              "plain line - kept\r\n\r\n"
              "QUJDREVGR0hJSktMTU5PUA==\r\n");

}

TEST_F(Log, LinesBeforeTheSwitchesWaitForThem) {
    for (const bool enabled : {true, false}) {
        fs::remove(Today());
        HoldLogUntilSwitchesSet();
        SetLoggingEnabled(false);  // the first call sets the switches: nothing waits
        HoldLogUntilSwitchesSet();
        LogMessage("early one");
        clock_.now += EncodeTime(0, 0, 5, 0);
        LogMessage("early two");
        EXPECT_FALSE(fs::exists(Today()));
        SetLoggingEnabled(enabled);
        LogMessage("after");
        EXPECT_EQ(Read(Today()), enabled ? "2021/11/07 10:20:30 - early one\r\n"
                                           "2021/11/07 10:20:35 - early two\r\n"
                                           "2021/11/07 10:20:35 - after\r\n"
                                         : "")
            << enabled;
        SetLoggingEnabled(true);  // set already: nothing more comes
        EXPECT_EQ(Lines(Read(Today())).size(), enabled ? 3u : 0u);
        clock_.now = EncodeDateTime(2021, 11, 7, 10, 20, 30, 0);
    }
}

TEST_F(Log, WaitingLinesAreBounded) {
    HoldLogUntilSwitchesSet();
    for (int i = 0; i < 1005; ++i) LogMessage("line " + std::to_string(i));
    SetLoggingEnabled(true);
    const std::vector<std::string> lines = Lines(Read(Today()));
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.back(), "2021/11/07 10:20:30 - line 999");
}

TEST_F(Log, AFileThatCannotBeWrittenIsToldOnStandardErrorOnce) {
    const fs::path notAFolder = dir_.Path() / "not-a-folder";
    std::ofstream(notAFolder) << "x";
    Folders().sLogPath = notAFolder.string();
    ::testing::internal::CaptureStderr();
    LogMessage("lost one");
    FlushLog();
    LogMessage("lost two");
    FlushLog();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string expected = "cannot write the log file " + Today();
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    EXPECT_EQ(err.find(expected, err.find(expected) + 1), std::string::npos) << err;
}

TEST_F(Log, DecryptLogFileRefusesWhatIsNotARegularFile) {
    const fs::path dir = dir_.Path();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    fs::create_symlink(dir / "gone", dir / "dangling");
    fs::create_symlink("/dev/zero", dir / "to-zero");
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {(dir / "none.txt").string(), "does not exist"},
        {(dir / "dangling").string(), "does not exist"},
        {(dir / "fifo").string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {(dir / "to-zero").string(), "is not a regular file"},
        {(dir / "folder").string(), "is not a regular file"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(vx::testing::MessageOf([&] { DecryptLogFile(c.file); }), ::testing::HasSubstr(c.message))
            << c.file;
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST_F(Log, DecryptLogFileWritesThroughALinkToItsTarget) {
    SetLogEncryption(true);
    LogMessage("through the link");
    const fs::path link = dir_.Path() / "today.log";
    fs::create_symlink(Today(), link);
    EXPECT_EQ(DecryptLogFile(link.string()).Decrypted, 1);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(Today()), "2021/11/07 10:20:30 - through the link\r\n");
}

}  // namespace
}  // namespace vx
