// Files written whole or not at all: the older file of the name stays until the new one
// is whole on the disk, and a full disk is told as one.
#include "platform/wholefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/inifile.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Sorted because a directory iterator promises no order, and the callers compare the whole list.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Only the permission bits are kept. The zeroed struct makes a file that cannot be read by stat
// show up as mode 0.
unsigned FileMode(const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 0777;
}

// Letters repeat every 26 bytes, so index 27 holds 'b'.
std::string PatternBytes(std::size_t n) {
    std::string s(n, 'x');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

class WholeFile : public ::testing::Test {
protected:
    vx::testing::TTempDir dir_;
};

TEST_F(WholeFile, ReplacesAnOlderFileWithMode0600AndLeavesNoTemporary) {
    const std::string file = dir_.File("report.pdf");
    // The unnamed stream closes at the end of the statement, so the old contents are in the file
    // before the next step. The mode is then set to 0644 to show that the new file does not
    // inherit it.
    std::ofstream(file) << "older";
    ::chmod(file.c_str(), 0644);
    WriteWholeFile(file, "newer contents");
    EXPECT_EQ(vx::testing::ReadAllBytes(file), "newer contents");
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"report.pdf"});
}

TEST_F(WholeFile, RefusedWritesKeepTheOlderFileAndLeaveNoTemporary) {
    const std::string file = dir_.File("Smith.ini");
    struct Case {
        const char* name;
        TWholeFileOptions options;
        // The expected errno, or 0 where the refusal comes from the check and no system call
        // failed.
        int systemError;
    };
    TWholeFileOptions noReplace;
    noReplace.Replace = false;
    TWholeFileOptions refused;
    // Accepts only bytes that contain the marker; "newer" does not, so this write is refused.
    refused.Check = [](std::string_view bytes) { return bytes.find("%%EOF") != std::string_view::npos; };
    const Case cases[] = {{"a name that is taken", noReplace, EEXIST}, {"a check that fails", refused, 0}};
    for (const Case& c : cases) {
        // Puts the old contents back for each case, so one case cannot affect the next.
        std::ofstream(file, std::ios::trunc) << "older";
        try {
            WriteWholeFile(file, "newer", c.options);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.SystemError(), c.systemError) << c.name;
            EXPECT_EQ(e.FileName(), file) << c.name;
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << c.name << ": " << e.what();
            EXPECT_FALSE(e.DiskFull()) << c.name;
        }
        EXPECT_EQ(vx::testing::ReadAllBytes(file), "older") << c.name;
        EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"Smith.ini"}) << c.name;
    }
    // A free name is taken without replace; the check sees what reached the disk.
    std::string seen;
    TWholeFileOptions options;
    options.Replace = false;
    options.Check = [&](std::string_view bytes) {
        // Copied into a string, because the view need not stay valid after the call.
        seen = bytes;
        return true;
    };
    WriteWholeFile(dir_.File("Smith(1).ini"), "second", options);
    EXPECT_EQ(seen, "second");
    EXPECT_EQ(vx::testing::ReadAllBytes(dir_.File("Smith(1).ini")), "second");
}

// Where a write runs out of room, what it reaches: the system's error, the older file
// untouched, nothing of the new one left.
void ExpectFullDiskRefused(const std::string& file, std::size_t size) {
    try {
        WriteWholeFile(file, PatternBytes(size));
        // Does not return, so the checks of the folder below run even if the write wrongly
        // succeeds.
        ADD_FAILURE() << "no failure";
    } catch (const EFileWriteError& e) {
        EXPECT_TRUE(e.DiskFull()) << e.what();
        EXPECT_TRUE(IsDiskFullMessage(e.what())) << e.what();
    }
    // The caller must have written "older" to the file beforehand, and the file must be the only
    // entry in its folder.
    EXPECT_EQ(vx::testing::ReadAllBytes(file), "older");
    EXPECT_EQ(FolderEntries(fs::path(file).parent_path()), std::vector<std::string>{fs::path(file).filename().string()});
}

TEST_F(WholeFile, AFileSizeLimitFailsTheWriteAsAFullDisk) {
    const std::string file = dir_.File("big.pdf");
    std::ofstream(file) << "older";
    {
        vx::testing::TFileSizeLimit limit(16384);
        ASSERT_TRUE(limit.Set());
        // 30000 bytes exceed the limit of 16384. This runs before fits.pdf is written, since a
        // second file would break the folder check.
        ExpectFullDiskRefused(file, 30000);
        // Exactly at the limit still fits.
        WriteWholeFile(dir_.File("fits.pdf"), PatternBytes(16384));
    }
    EXPECT_EQ(fs::file_size(dir_.File("fits.pdf")), 16384u);
}

TEST_F(WholeFile, ASmallFileSystemFailsTheWriteAsAFullDisk) {
    // A local, so it is destroyed before the fixture's folder that contains it.
    vx::testing::TSmallFileSystem small(dir_.Path() / "small", 16384);
    if (!small.Mounted()) GTEST_SKIP() << "this machine does not let the test mount a file system";
    const std::string file = (small.Path() / "big.pdf").string();
    std::ofstream(file) << "older";
    ExpectFullDiskRefused(file, 30000);
}

TEST(WholeFileMessages, TellAFullDiskByTheSystemsWordsOrOurs) {
    EXPECT_EQ(DiskFullText("/q/Big Quote.ini"),
              "There is not enough free space on the disk to save \"/q/Big Quote.ini\".");
    // A quota or a file size limit counts as a full disk too. The message is recognised by the
    // system's error text inside it, whatever stands before.
    for (int err : {ENOSPC, EDQUOT, EFBIG}) {
        EXPECT_TRUE(IsDiskFullError(err));
        EXPECT_TRUE(IsDiskFullMessage(std::string("Cannot write file \"x\": ") + std::strerror(err)));
    }
    EXPECT_TRUE(IsDiskFullMessage(DiskFullText("x")));
    // Other failures, and 0 for no error at all, must not be taken for a lack of space.
    for (int err : {EIO, EACCES, EEXIST, 0}) EXPECT_FALSE(IsDiskFullError(err)) << err;
    EXPECT_FALSE(IsDiskFullMessage(std::string("Cannot write file \"x\": ") + std::strerror(EIO)));
}

// A writer killed while its temporary file exists: the start-up sweep takes that file,
// also where the target's name is too long to add the temporary's ending to.
TEST_F(WholeFile, AKilledWritersTemporaryIsSweptAndALongNameCanBeWritten) {
    // The second name has 254 characters, one short of the usual limit of 255 for a file name, so
    // no ending of any length worth using fits after it.
    for (const std::string& name : {std::string("ETA_REF_A1.pdf"), std::string(250, 'n') + ".ini"}) {
        const std::string file = dir_.File(name);
        WriteWholeFile(file, "whole");
        EXPECT_EQ(vx::testing::ReadAllBytes(file), "whole");
        // Empties the folder, so that the single entry counted later can only be the temporary
        // file.
        fs::remove(file);
        const pid_t killed = ::fork();
        if (killed == 0) {
            TWholeFileOptions options;
            // The child ends inside the check, when the new bytes are written but the target name
            // is not yet taken. _exit runs no destructors, so neither the temporary file nor the
            // fixture's folder is cleaned up by the child. Status 0 proves the check was reached;
            // 1 would mean the write returned.
            options.Check = [](std::string_view) -> bool { ::_exit(0); };
            WriteWholeFile(file, "half", options);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(killed, &status, 0);
        // The exit status is only meaningful after a normal exit. Waiting first also makes sure
        // the writer is dead before the folder is listed and swept.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_EQ(FolderEntries(dir_.Path()).size(), 1u) << "the dead writer's temporary file";
        EXPECT_FALSE(fs::exists(file));
        RemoveDeadTemporaryFiles(dir_.Path().string());
        EXPECT_TRUE(FolderEntries(dir_.Path()).empty());
    }
}

}  // namespace
}  // namespace vx
