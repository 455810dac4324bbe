/*
 * Tests the in-memory ini document and the functions that put files on disk. The document tests
 * set text or write keys, then read the result back, often through a second document, so that
 * parser and writer check each other. The file tests work in a temporary folder and look at what a
 * write leaves behind: content, mode, temporary files, errors and warnings. Writers that die
 * midway are forked children that kill themselves in the file sync hook. That hook and the warning
 * handler are shared by the process, so a test that sets one in its own process clears it again.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/packedfile.h"
#include "testsupport/syncfaults.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TTempDir;
using Names = std::vector<std::string>;

class IniFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return temp_.File(name); }
    static mode_t ModeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        // Keeps the permission bits only; st_mode also holds the file type.
        return st.st_mode & 0777;
    }
    TTempDir temp_;
    // Has to stay below temp_: members are initialised in the order they are declared, and this
    // one is read from temp_.
    const std::string dir_ = temp_.Path().string();
};

TEST(MemIniFile, ParsesTrimsAndSkips) {
    TMemIniFile ini;
    // The text mixes three line endings: CRLF, a bare LF after John Smith and a bare CR after b=2.
    // Each must end a line, or Flag would become part of the Url value.
    ini.SetText(
        "\xEF\xBB\xBF"
        "orphan=before any section\r\n"
        "[ Main ]\r\n"
        "  Name =  John Smith  \n"
        "; comment=ignored\r\n"
        "\r\n"
        "Url=http://x/?a=1&b=2\r"
        "Flag\r\n"
        "[Other]\r\n"
        "[bad\r\n");
    EXPECT_EQ(ini.ReadSections(), (Names{"Main", "Other"}));
    // Keys come back trimmed and in file order, and the section is found whatever the case of the
    // name asked for.
    EXPECT_EQ(ini.ReadSection("main"), (Names{"Name", "Url", "Flag"}));
    EXPECT_EQ(ini.ReadString("MAIN", "name", "-"), "John Smith");
    EXPECT_EQ(ini.ReadString("Main", "Url", "-"), "http://x/?a=1&b=2");  // split at the first "="
    EXPECT_EQ(ini.ReadString("Main", "Flag", "-"), "");                  // key without value
    EXPECT_TRUE(ini.ValueExists("Main", "FLAG"));
    EXPECT_FALSE(ini.ValueExists("Main", "comment"));
    // A key above the first section line belongs to no section and is not carried into the one
    // that follows.
    EXPECT_FALSE(ini.ValueExists("Main", "orphan"));
    EXPECT_EQ(ini.ReadString("Other", "[bad", "-"), "");  // not a section line: a key of [Other]
    EXPECT_EQ(ini.ReadString("Nope", "Name", "def"), "def");
    EXPECT_EQ(ini.ReadString("Main", "Nope", "def"), "def");
}

TEST(MemIniFile, FirstOccurrenceWinsAndRepeatedSectionsJoin) {
    TMemIniFile ini;
    // K=2 and the k=3 of the second [a] both lose to k=1, while new=4 joins the first [A] because
    // section names ignore case.
    ini.SetText("[A]\r\nk=1\r\nK=2\r\n[B]\r\nx=1\r\n[a]\r\nk=3\r\nnew=4\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "new", ""), "4");
    EXPECT_EQ(ini.ReadSections(), (Names{"A", "B"}));
    // The losing values are gone from the text too, so saving a document with repeats writes each
    // key once.
    EXPECT_EQ(ini.GetText(), "[A]\r\nk=1\r\nnew=4\r\n\r\n[B]\r\nx=1\r\n\r\n");
    ini.DeleteKey("a", "K");
    EXPECT_FALSE(ini.ValueExists("A", "k"));  // no hidden duplicate comes back
}

TEST(MemIniFile, WriteKeepsOrderAndReplacesIgnoringCase) {
    TMemIniFile ini;
    ini.WriteString("S2", "b", "1");
    ini.WriteString("S1", "a", "x");
    // "s2" finds the existing S2, so A goes after b there and starts no third section.
    ini.WriteString("s2", "A", "2");
    ini.WriteString("S2", "B", "3");  // replaced in place, under the name written last
    EXPECT_EQ(ini.GetText(), "[S2]\r\nB=3\r\nA=2\r\n\r\n[S1]\r\na=x\r\n\r\n");
    EXPECT_EQ(TMemIniFile().GetText(), "");

    TMemIniFile back;
    // Text written by the document must give the same text again after a reading, or each load and
    // save would change the file.
    back.SetText(ini.GetText());
    EXPECT_EQ(back.GetText(), ini.GetText());

    ini.EraseSection("s2");
    EXPECT_EQ(ini.ReadSections(), (Names{"S1"}));
    EXPECT_EQ(ini.ReadString("S1", "A", ""), "x");  // index still right after the erase
    // An erased section has lost its place: written again, it goes to the end, after S1.
    ini.WriteString("S2", "z", "9");
    EXPECT_EQ(ini.ReadSections(), (Names{"S1", "S2"}));
    TStringList values = ini.ReadSectionValues("S1");
    EXPECT_EQ(values.Items(), (Names{"a=x"}));
}

TEST(MemIniFile, ValuesCannotAddLines) {
    TMemIniFile ini;
    ini.WriteString("S", "note", "one\r\n[Evil]\r\nkey=1");
    TMemIniFile back;
    back.SetText(ini.GetText());
    EXPECT_EQ(back.ReadSections(), (Names{"S"}));
    // CR and LF each become one blank, so every CRLF in the value turns into two.
    EXPECT_EQ(back.ReadString("S", "note", ""), "one  [Evil]  key=1");
}

TEST(MemIniFile, NamesCannotAddLinesOrSections) {
    const struct {
        const char* section;
        const char* key;
        const char* readSection;  // as the saved text reads back
        const char* readKey;
    } cases[] = {
        {"S", "k\r\n[Evil]\r\nx", "S", "k  [Evil]  x"},
        {"S", "k\nx=1", "S", "k x"},  // the value after the first "=" on reading
        {"S", "k\rx", "S", "k x"},
        {"S\r\n[Evil]", "k", "S  [Evil]", "k"},
        {"S]\nk=1\n[Evil", "k", "S] k=1 [Evil", "k"},
        {"S\r", "k", "S", "k"},        // trimmed on reading
    };
    for (const auto& c : cases) {
        TMemIniFile ini;
        ini.WriteString(c.section, c.key, "v");
        const std::string text = ini.GetText();
        // The document that was written could still hold the raw names; only a second one shows
        // what the saved text means to a reader.
        TMemIniFile back;
        back.SetText(text);
        // For the fifth case the section line is "[S] k=1 [Evil]". It reads back as one section,
        // so the name runs to the last "]" and not to the first.
        EXPECT_EQ(back.ReadSections(), (Names{c.readSection})) << text;
        EXPECT_EQ(back.ReadSection(c.readSection), (Names{c.readKey})) << text;
        // An exact count: a line break let through from a name would add a fourth line even if the
        // names happened to read back right.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;  // section, key, blank line
    }
}

TEST(MemIniFile, KeysThatWouldReadBackAsSectionsOrCommentsAreRefused) {
    // Blanks, line breaks and control characters in front do not hide the bracket or semicolon,
    // because reading trims them: "\r\n[x" would come back as "[x".
    for (const char* key : {"[Evil]", "[a", ";note", "  [x", "\t;x", "\r\n[x", "\x01[x"}) {
        TMemIniFile ini;
        ini.WriteString("S", "before", "1");
        // The value ends in "]" on purpose. With it the key "[a" would give the line "[a=b]",
        // which has both brackets of a section line.
        EXPECT_THROW(ini.WriteString("S", key, "b]"), Exception) << key;
        // A refused key leaves the section as it was, with no half-added entry.
        EXPECT_EQ(ini.ReadSection("S"), (Names{"before"})) << key;
    }
    // The same characters are harmless when they do not start the line, or when they are "]" or
    // "#". The key "after" shows that the section goes on past them.
    for (const char* key : {"a[b]", "a;b", "#x", "x]"}) {
        TMemIniFile ini;
        ini.WriteString("S", key, "b]");
        ini.WriteString("S", "after", "2");
        TMemIniFile back;
        back.SetText(ini.GetText());
        EXPECT_EQ(back.ReadSection("S"), (Names{key, "after"})) << key;
    }
}

TEST(MemIniFile, SectionExistsNeedsAKey) {
    TMemIniFile ini;
    ini.SetText("[Empty]\r\n[Full]\r\nk=\r\n");
    // The section line alone does not count, but a key with an empty value does, as in [Full].
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_TRUE(ini.SectionExists("FULL"));
    EXPECT_FALSE(ini.SectionExists("None"));
}

TEST(MemIniFile, IntegersAndBooleans) {
    TMemIniFile ini;
    ini.SetText("[S]\r\nzero=0\r\none=1\r\nminus=-1\r\nhex=$1F\r\nchex=0x10\r\nword=true\r\nempty=\r\nbig=99999999999\r\n");
    struct Case {
        const char* key;
        int asInt;     // default 7
        bool asBool;   // default true
        bool asBool2;  // default false
    };
    // A boolean reads like an integer compared with zero, so -1 and $1F are true. The word "true",
    // an empty value and a number too large for int give the default, just as a missing key does.
    const Case cases[] = {
        {"zero", 0, false, false}, {"one", 1, true, true},      {"minus", -1, true, true},
        {"hex", 31, true, true},   {"chex", 16, true, true},    {"word", 7, true, false},
        {"empty", 7, true, false}, {"missing", 7, true, false}, {"big", 7, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.asInt) << c.key;
        // Asking with both defaults tells a value that was read from one that was not: for "word"
        // the answer follows the default, for "zero" it is false both times.
        EXPECT_EQ(ini.ReadBool("S", c.key, true), c.asBool) << c.key;
        EXPECT_EQ(ini.ReadBool("S", c.key, false), c.asBool2) << c.key;
    }
    ini.WriteBool("S", "t", true);
    ini.WriteBool("S", "f", false);
    ini.WriteInteger("S", "n", -42);
    // Booleans are stored as 1 and 0, the form that ReadBool takes back, and not as words.
    EXPECT_EQ(ini.ReadString("S", "t", ""), "1");
    EXPECT_EQ(ini.ReadString("S", "f", ""), "0");
    EXPECT_EQ(ini.ReadString("S", "n", ""), "-42");
}

TEST(MemIniFile, FloatsAndDatesUseTheGivenFormat) {
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = ' ';
    comma.DateSeparator = '-';
    comma.ShortDateFormat = "yyyy-mm-dd";
    TFormatSettings dot;
    dot.DecimalSeparator = '.';

    TMemIniFile ini;
    ini.WriteFloat("S", "c", 1234.5, comma);
    ini.WriteFloat("S", "d", 0.25, dot);
    // The decimal comma is used but the thousand separator is not: 1234.5 becomes "1234,5",
    // without a blank after the 1.
    EXPECT_EQ(ini.ReadString("S", "c", ""), "1234,5");
    EXPECT_EQ(ini.ReadString("S", "d", ""), "0.25");
    EXPECT_EQ(ini.ReadFloat("S", "c", -1, comma), 1234.5);
    EXPECT_EQ(ini.ReadFloat("S", "c", -1, dot), -1);  // wrong separator: absent
    EXPECT_EQ(ini.ReadFloat("S", "missing", -1, dot), -1);

    const TDateTime day = EncodeDate(2021, 11, 17);
    ini.WriteDate("S", "when", day, comma);
    EXPECT_EQ(ini.ReadString("S", "when", ""), "2021-11-17");
    EXPECT_EQ(ini.ReadDate("S", "when", -1, comma), day);
    ini.WriteString("S", "bad", "someday");
    // Text that is no date gives the default, as a missing key would, and raises nothing.
    EXPECT_EQ(ini.ReadDate("S", "bad", -1, comma), -1);
}

TEST_F(IniFileTest, FileRoundTripWithoutByteOrderMark) {
    const std::string path = Path("settings.ini");
    {
        TMemIniFile ini(path);  // missing file reads as empty
        EXPECT_TRUE(ini.ReadSections().empty());
        ini.WriteString("Main", "Name", "Zoë");
        ini.WriteBool("Main", "On", true);
        ini.UpdateFile();
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    // The exact bytes matter here: no mark in front, UTF-8 as given, CRLF line ends and a blank
    // line after the section.
    EXPECT_EQ(bytes, "[Main]\r\nName=Zoë\r\nOn=1\r\n\r\n");
    TMemIniFile again(path);
    EXPECT_EQ(again.ReadString("main", "name", ""), "Zoë");
    EXPECT_TRUE(again.ReadBool("MAIN", "ON", false));

    // Reload picks up what another writer saved, and a vanished file reads as empty.
    TMemIniFile other(path);
    other.WriteString("Main", "Name", "Ann");
    other.UpdateFile();
    again.Reload();
    EXPECT_EQ(again.ReadString("Main", "Name", ""), "Ann");
    fs::remove(path);
    again.Reload();
    EXPECT_TRUE(again.ReadSections().empty());

    // Nothing but the file itself is left in the folder (no temporary files).
    other.SaveToFile(Path("copy.ini"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // settings.ini was removed above, so the copy is the one entry that may be left.
    EXPECT_EQ(names, (Names{"copy.ini"}));
}

TEST_F(IniFileTest, PrivateFilesAre0600AndOthersKeepTheirMode) {
    const std::string priv = Path("private.ini");
    TMemIniFile ini(priv);
    // Has to come before UpdateFile, which creates the file with the mode asked for.
    ini.SetPrivateFile(true);
    ini.WriteString("S", "k", "v");
    ini.UpdateFile();
    EXPECT_EQ(ModeOf(priv), 0600u);

    const std::string shared = Path("shared.ini");
    ASSERT_NO_THROW(WriteFileAtomic(shared, "x", false));
    ::chmod(shared.c_str(), 0640);
    // A write replaces the file by renaming a new one over it, so the 0640 set by hand survives
    // only if it is carried over to the new file.
    ASSERT_NO_THROW(WriteFileAtomic(shared, "y", false));
    EXPECT_EQ(ModeOf(shared), 0640u);
    // Asking for a private file narrows the mode of one that already exists; it does not apply to
    // new files only.
    ASSERT_NO_THROW(WriteFileAtomic(shared, "z", true));
    EXPECT_EQ(ModeOf(shared), 0600u);
}

TEST_F(IniFileTest, WriteFailuresAreReported) {
    try {
        WriteFileAtomic(Path("no/such/folder/x.ini"), "x", false);
        ADD_FAILURE() << "a write into a missing folder raised nothing";
    } catch (const Exception& e) {
        // The message has to name the file as well as the reason the system gives.
        EXPECT_NE(e.Message().find("x.ini"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos) << e.Message();
    }

    TMemIniFile ini(Path("missing/x.ini"));
    ini.WriteString("S", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), Exception);

    // A folder in the way: the old contents stay untouched.
    const std::string folder = Path("taken");
    fs::create_directory(folder);
    EXPECT_THROW(WriteFileAtomic(folder, "x", false), Exception);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_THROW(WriteFileAtomic("", "x", false), Exception);
}

TEST_F(IniFileTest, AWriteWithoutRoomSaysTheDiskIsFullAndKeepsTheOldFile) {
    const std::string path = Path("full.ini");
    ASSERT_NO_THROW(WriteFileAtomic(path, "older", true));
    // Both cases write 256 KiB, one in a single piece and one as 8 chunks of 32 KiB. The limit of
    // 64 KiB is reached after two chunks, so the streamed write fails midway.
    const std::string big(256 * 1024, 'x');
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"whole", [&] { WriteFileAtomic(path, big, true); }},
        {"streamed", [&] {
             WriteFileAtomicStreamed(path, [&](const TFileChunkWriter& write) {
                 for (int i = 0; i < 8; ++i) write(std::string_view(big).substr(0, 32 * 1024));
             }, true);
         }},
    };
    for (const auto& c : cases) {
        // Lives for one round of the loop, so each case starts under a fresh limit and the checks
        // after the loop run without one.
        vx::testing::TFileSizeLimit limit(64 * 1024);
        try {
            c.write();
            ADD_FAILURE() << c.what << ": a write past the limit raised nothing";
        } catch (const EDiskFull& e) {
            EXPECT_EQ(e.Message(), "There is not enough free space on the disk to save \"" + path + "\".") << c.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
    // Both failed writes went to a temporary file, so the first content is still whole.
    EXPECT_EQ(vx::testing::ReadAllBytes(path), "older");
    // One entry in the folder: the failed writes also took their temporary files away.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // A used-up quota counts as a full disk, an input/output error does not; that one needs a
    // different message.
    EXPECT_TRUE(IsDiskFullError(ENOSPC));
    EXPECT_TRUE(IsDiskFullError(EDQUOT));
    EXPECT_FALSE(IsDiskFullError(EIO));
}

// A name the folder takes, but not with the usual suffix: the write goes through a short
// temporary of its own, which the next write of any such file and the start-up sweep
// remove when its writer was killed.
TEST_F(IniFileTest, NamesWithoutRoomForTheSuffixAreWrittenThroughAShortTemporary) {
    std::string accented;
    // Each é takes two bytes, so this name has 244 bytes with its ".ini". The four names have 234,
    // 244, 255 and 255 bytes.
    for (int i = 0; i < 120; ++i) accented += "\xC3\xA9";  // é
    // The usual form of the first would be about 255 bytes: either form may be taken.
    const std::string names[] = {std::string(230, 'a') + ".ini", accented + ".ini", std::string(251, 'b') + ".ini",
                                 std::string(255, 'c')};
    for (const std::string& name : names) {
        std::vector<std::string> seen;
        // The hook runs while the content is being synced, before the rename, which is the moment
        // when the temporary file can be seen under its own name.
        vx::testing::OnFileSync() = [&](int) {
            for (const auto& e : fs::directory_iterator(dir_))
                if (e.path().extension() == ".tmp") seen.push_back(e.path().filename().string());
        };
        EXPECT_NO_THROW(WriteFileAtomic(Path(name), "[S]\r\nk=v\r\n\r\n", true)) << name.size();
        vx::testing::OnFileSync() = nullptr;
        ASSERT_EQ(seen.size(), 1u) << name.size();
        // 255 bytes is the longest file name that the common Linux file systems take.
        EXPECT_LE(seen[0].size(), 255u);
        // Only the name of 234 bytes may still use the usual form; the others have to go through
        // the short one.
        EXPECT_TRUE(seen[0].starts_with(".vxtmp.") || (name.size() < 240 && seen[0].starts_with(name + ".")))
            << seen[0];
        EXPECT_EQ(vx::testing::ReadAllBytes(Path(name)), "[S]\r\nk=v\r\n\r\n");
        fs::remove(Path(name));
    }
    EXPECT_TRUE(fs::is_empty(dir_));

    auto killedWrite = [&](const std::string& name) {
        const pid_t child = ::fork();
        // Inside a lambda an ASSERT returns from the lambda only, and the test itself goes on.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGKILL cannot be caught, so no cleanup runs and the temporary file stays. The hook
            // is set in the child, which leaves the one in the test process alone.
            vx::testing::OnFileSync() = [](int) { ::raise(SIGKILL); };
            WriteFileAtomic(Path(name), "half", true);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Death by signal proves that the write got as far as the hook; a write that never synced
        // would end in _exit(0).
        ASSERT_TRUE(WIFSIGNALED(status));
    };
    auto temporaries = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) n += e.path().extension() == ".tmp";
        return n;
    };
    killedWrite(names[2]);
    ASSERT_EQ(temporaries(), 1);
    // A write of a different file clears the leftover, because the short form does not say which
    // file it was meant for.
    ASSERT_NO_THROW(WriteFileAtomic(Path(names[1]), "x", true));
    EXPECT_EQ(temporaries(), 0);
    killedWrite(names[3]);
    ASSERT_EQ(temporaries(), 1);
    // No write follows the second kill, so this time the sweep has to do the removing by itself.
    RemoveDeadTemporaryFiles(dir_);
    EXPECT_EQ(temporaries(), 0);
}

// The id of a process that has ended (and been reaped).
pid_t DeadProcess() {
    // The child has to be reaped: until then its id still belongs to a zombie process, and a check
    // whether the process exists would find it.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(IniFileTest, ARewriteRemovesTheTemporaryFilesOfDeadWritersOnly) {
    const std::string dead = std::to_string(DeadProcess());
    // The parent of the test process serves as a writer that is alive and is not this process.
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const struct {
        // To be removed, a name must be the target's name, a dot, the id of a dead process, a
        // decimal number, eight lower-case hex digits and ".tmp", with nothing before or after.
        // Most cases break one part of this.
        std::string name;
        bool removed;
    } cases[] = {
        {"a.ini." + dead + "-0-0123abcd.tmp", true},
        {"a.ini." + dead + "-4294967295-ffffffff.tmp", true},
        {"a.ini." + live + "-0-0123abcd.tmp", false},   // its writer may still rename it
        {"a.ini." + self + "-0-0123abcd.tmp", false},   // perhaps a write in another thread
        {"b.ini." + dead + "-0-0123abcd.tmp", false},   // another file's
        {"xa.ini." + dead + "-0-0123abcd.tmp", false},
        {"a.ini.x." + dead + "-0-0123abcd.tmp", false},
        {"a.ini." + dead + "-0-0123abc.tmp", false},    // not our name form
        {"a.ini." + dead + "-0-0123ABCD.tmp", false},
        {"a.ini." + dead + "--0123abcd.tmp", false},
        {"a.ini." + dead + "-0-0123abcd.tmp.old", false},
        {"a.ini.-0-0123abcd.tmp", false},
        {"a.ini.unreadable", false},
    };
    for (const auto& c : cases) {
        // The stream is a temporary object, so the file is closed at the end of the statement and
        // nothing holds it open during the write.
        std::ofstream(Path(c.name)) << "half a file";
    }
    // A folder by such a name, and a file whose writer holds its lock (in a process
    // namespace of its own, say), stay as well.
    const std::string folder = "a.ini." + dead + "-1-0123abcd.tmp";
    // The name fits in every part and the process is dead, so being a folder is the one thing that
    // keeps it.
    fs::create_directory(Path(folder));
    const std::string locked = "a.ini." + dead + "-2-0123abcd.tmp";
    const int fd = ::open(Path(locked).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // flock belongs to this opening of the file, so even a second opening in the same process
    // meets the lock. Closing the descriptor releases it.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // The cleaning is part of writing a.ini, and it covers the temporary files of that name only.
    ASSERT_NO_THROW(WriteFileAtomic(Path("a.ini"), "[S]\r\n", false));
    for (const auto& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(Path(folder)));
    EXPECT_TRUE(fs::exists(Path(locked)));
    ::close(fd);
    // Once the lock is gone, the next rewrite takes it.
    ASSERT_NO_THROW(WriteFileAtomic(Path("a.ini"), "[S]\r\n", false));
    EXPECT_FALSE(fs::exists(Path(locked)));
    EXPECT_TRUE(fs::is_directory(Path(folder)));
}

// Unpacks of the product database killed before their rename leave their temporary
// files; the next write of that file removes them before it writes, and the start-up
// sweep removes those of every file in the folder.
TEST_F(IniFileTest, KilledUnpacksLeaveNothingThatOutlivesTheNextWriteOrTheStartUp) {
    const std::string plain = std::string(300000, 'd') + "end";
    std::ofstream(Path("db.plain"), std::ios::binary) << plain;
    // Neither the plain file nor the packed one ends in ".tmp", so they do not disturb the counts
    // below.
    PackLZMAAloneFile(Path("db.plain"), Path("derozi.lz1"));
    auto temporaries = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".tmp") ++n;
        return n;
    };
    auto killedUnpack = [&](const std::string& target) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Killed with the whole body written, before the rename.
            vx::testing::OnFileSync() = [](int) { ::raise(SIGKILL); };
            UnpackLZMAAloneFile(Path("derozi.lz1"), Path(target));
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    };
    // Each killed writer first took what the one before it left: they do not pile up.
    for (int k = 0; k < 5; ++k) killedUnpack("derozi.db3");
    EXPECT_EQ(temporaries(), 1);
    // The rename never happened, so no half-written database stands under the real name.
    EXPECT_FALSE(fs::exists(Path("derozi.db3")));

    // While the next unpack writes, the dead writers' files are already gone.
    int seenWhileWriting = -1;
    vx::testing::OnFileSync() = [&](int) { seenWhileWriting = temporaries(); };
    UnpackLZMAAloneFile(Path("derozi.lz1"), Path("derozi.db3"));
    vx::testing::OnFileSync() = nullptr;
    EXPECT_EQ(seenWhileWriting, 1);  // its own
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(vx::testing::ReadAllBytes(Path("derozi.db3")), plain);

    // Killed writers of other files, swept at start-up; a live writer's file stays.
    killedUnpack("fpdprdrlpf.s3db");
    killedUnpack("other.db3");
    const std::string live = "x.ini." + std::to_string(::getppid()) + "-0-0123abcd.tmp";
    std::ofstream(Path(live)) << "in progress";
    // Two leftovers of killed writers, for two different targets, and the live writer's file.
    ASSERT_EQ(temporaries(), 3);
    RemoveDeadTemporaryFiles(dir_);
    EXPECT_EQ(temporaries(), 1);
    EXPECT_TRUE(fs::exists(Path(live)));
    // A folder that does not exist is passed over without an exception.
    RemoveDeadTemporaryFiles(Path("no-such-folder"));
}

// A cleaner that cannot tell by the process id (another process namespace) must
// still find the temporary file of a write in progress locked.
TEST_F(IniFileTest, ATemporaryFileIsLockedWhileItIsWritten) {
    int seen = 0, locked = 0;
    vx::testing::OnFileSync() = [&](int) {
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().extension() != ".tmp") continue;
            ++seen;
            // A new opening of the file is what lets this test stand in for another process: flock
            // sets two openings against each other even within one process.
            const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            // LOCK_NB is needed because the writer is waiting for this hook to return; a blocking
            // lock would wait for it forever.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ++locked;
            ::close(fd);
        }
    };
    EXPECT_NO_THROW(WriteFileAtomic(Path("a.ini"), "[S]\r\n", true));
    vx::testing::OnFileSync() = nullptr;
    // Without this count a hook that saw no temporary file would look the same as one whose file
    // was not locked, apart from the number below.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(locked, 1);
}

// A static list behind a function, so the handler reaches it without capturing anything. It
// outlives the test, which therefore clears it first.
std::vector<std::string>& FileWarnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

TEST_F(IniFileTest, AFolderThatCannotBeSyncedIsReportedButTheWriteStands) {
    FileWarnings().clear();
    SetFileWarningHandler([](std::string_view text) { FileWarnings().emplace_back(text); });
    const std::string path = Path("a.ini");
    ASSERT_NO_THROW(WriteFileAtomic(path, "one", false));
    // A write whose folder sync works gives no warning, so the one counted later comes from the
    // failing sync.
    EXPECT_TRUE(FileWarnings().empty());
    {
        // The inner block ends the failing syncs before the results are looked at.
        vx::testing::TFailingFolderSyncs failing;
        EXPECT_NO_THROW(WriteFileAtomic(path, "two", false));
    }
    SetFileWarningHandler(nullptr);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "two");
    ASSERT_EQ(FileWarnings().size(), 1u);
    EXPECT_EQ(FileWarnings()[0], "Cannot sync folder \"" + dir_ + "\": " + std::strerror(EIO) +
                                     ", so writing \"" + path + "\" may not last");
    // Without a handler the warning goes nowhere, and the write still stands.
    vx::testing::TFailingFolderSyncs failing;
    EXPECT_NO_THROW(WriteFileAtomic(path, "three", false));
    // Still the one warning from before: the third write added none.
    EXPECT_EQ(FileWarnings().size(), 1u);
}

TEST_F(IniFileTest, ReadFileBytes) {
    std::string bytes = "junk";
    EXPECT_FALSE(ReadFileBytes(Path("none"), bytes));
    // A failed read empties the string, so old content cannot be taken for the file's.
    EXPECT_EQ(bytes, "");
    EXPECT_FALSE(ReadFileBytes(dir_, bytes));  // a folder is not a file
    // The length is given because the text holds a zero byte: a, zero, b, CR, LF and FF make six,
    // and without it the string would end after the a.
    const std::string binary("a\0b\r\n\xFF", 6);
    ASSERT_NO_THROW(WriteFileAtomic(Path("bin"), binary, false));
    ASSERT_TRUE(ReadFileBytes(Path("bin"), bytes));
    EXPECT_EQ(bytes, binary);
}

// Random documents written key by key, then through the file text into a new document.
std::string AsciiLower(std::string s) {
    // tolower is undefined for negative values, which the bytes of é and Ж are where char is
    // signed, so each byte goes through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The alphabet holds strings, not bytes, so a letter of several bytes is never cut. maxLen counts
// letters: five of é make ten bytes.
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& alphabet, int maxLen) {
    std::uniform_int_distribution<int> len(0, maxLen);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s;
    for (int n = len(rng); n > 0; --n) s += alphabet[pick(rng)];
    return s;
}

TEST(IniFile, RandomDocumentsReadBackThroughTheirText) {
    // Names: no "=" or "]", no blanks at the ends, not starting with ";" or "[" (a
    // comment or section line); values: anything but CR/LF kept, ends trimmed.
    const std::vector<std::string> nameChars = {"a", "B", "k", "K", "1", "_", "é", "Ж", ".", " "};
    const std::vector<std::string> valueChars = {"x", "Y", "=", ";", "[", "]", " ", "\t", "é", "€",
                                                 "\"", "\r", "\n", "0"};
    // A fixed seed, so a failing round comes up again on the next run.
    std::mt19937 rng(4242);
    // Four section numbers and short names over a small alphabet make repeats likely, also in
    // different case, which is where joining and replacing can go wrong.
    std::uniform_int_distribution<int> pickSection(0, 3), steps(1, 40);
    for (int round = 0; round < 2000; ++round) {
        struct Section {
            std::string name;
            std::vector<std::string> order;                          // lower-case keys, first write first
            std::map<std::string, std::pair<std::string, std::string>> keys;  // lower key -> key, value
        };
        // A plain model kept beside the document, with the same rules written out simply; at the
        // end the document read back must agree with it.
        std::vector<Section> model;
        TMemIniFile ini;
        for (int n = steps(rng); n > 0; --n) {
            std::string section = "S" + std::to_string(pickSection(rng)) + RandomText(rng, nameChars, 2);
            section = Trim(section);
            std::string key = RandomText(rng, nameChars, 5);
            key = Trim(key);
            // A draw of no letters, or of blanks only, leaves no name, so a fixed key takes its
            // place.
            if (key.empty()) key = "k";
            const std::string value = RandomText(rng, valueChars, 8);
            ini.WriteString(section, key, value);

            auto s = std::find_if(model.begin(), model.end(),
                                  [&](const Section& m) { return SameText(m.name, section); });
            // insert returns the place of the new section, so s is valid below whether the section
            // was found or added.
            if (s == model.end()) s = model.insert(model.end(), Section{section, {}, {}});
            std::string expected = value;
            for (char& c : expected)
                if (c == '\r' || c == '\n') c = ' ';
            const std::string lower = AsciiLower(key);
            // A key keeps the place of its first write, while its spelling and value come from the
            // last one. Writing k, then a, then K gives the order k, a with the first now spelled
            // K.
            if (!s->keys.count(lower)) s->order.push_back(lower);
            s->keys[lower] = {key, Trim(expected)};
        }
        TMemIniFile back;
        back.SetText(ini.GetText());
        ASSERT_EQ(back.ReadSections().size(), model.size()) << ini.GetText();
        for (const Section& s : model) {
            // Sections and keys are asked for in lower case as well as in their own spelling, so
            // each round also tests that lookups ignore case.
            const Names keys = back.ReadSection(AsciiLower(s.name));
            ASSERT_EQ(keys.size(), s.order.size()) << ini.GetText();
            for (std::size_t i = 0; i < keys.size(); ++i) {
                EXPECT_EQ(AsciiLower(keys[i]), s.order[i]);
                const auto& [key, value] = s.keys.at(s.order[i]);
                EXPECT_EQ(back.ReadString(s.name, key, "<none>"), value) << ini.GetText();
                EXPECT_EQ(back.ReadString(s.name, AsciiLower(key), "<none>"), value);
            }
        }
    }
}

// A document set to exact keys keeps keys that differ only in case apart, on writing
// and on reading its text; sections still ignore case.
TEST(MemIniFile, ExactKeysKeepCaseApartSectionsDoNot) {
    TMemIniFile doc;
    doc.SetExactKeys(true);
    doc.WriteString("Sec", "Key", "1");
    doc.WriteString("SEC", "key", "2");
    doc.WriteString("sec", "Key", "3");
    EXPECT_EQ(doc.ReadString("sec", "Key", "-"), "3");
    EXPECT_EQ(doc.ReadString("Sec", "key", "-"), "2");
    EXPECT_EQ(doc.ReadString("Sec", "KEY", "-"), "-");
    // The third write replaced the value of Key in place, and the section keeps the spelling it
    // was first written with.
    EXPECT_EQ(doc.GetText(), "[Sec]\r\nKey=3\r\nkey=2\r\n\r\n");
    TMemIniFile back;
    // Set before the text is read: with keys that ignore case, key=2 would count as a repeat of
    // Key and be dropped.
    back.SetExactKeys(true);
    back.SetText(doc.GetText());
    EXPECT_EQ(back.ReadSection("SEC"), (std::vector<std::string>{"Key", "key"}));
    EXPECT_THROW(back.SetExactKeys(false), Exception);  // not on a document with content
}

}  // namespace
}  // namespace vx
