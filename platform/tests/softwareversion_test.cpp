/*
 * Checks that TSoftwareVersion reads the version block built into a program file. SetName picks
 * the file and fills the size and the texts, while ParseBlock does the text part alone on a block
 * given as a string. What can't be read gives empty texts and no error, so the tests go from real
 * programs to broken and missing files.
 */
#include "platform/softwareversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "testsupport/testsupport.h"


namespace vx {
namespace {

// The temporary stream closes at the end of the statement, so the file is complete on return.
void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

TEST(SoftwareVersionTest, CreatedEmpty) {
    TSoftwareVersion v;
    EXPECT_EQ(v.Name(), "");
    EXPECT_EQ(v.FileSize(), 0u);
    EXPECT_EQ(v.FileVersion(), "");
}

TEST(SoftwareVersionTest, ReadsTheRunningProgramsBlock) {
    TSoftwareVersion v;
    // An empty name stands for the running program, and Name then returns its full path.
    v.SetName("");
    EXPECT_EQ(v.Name(), RunningProgramPath());
    // The size is kept in 32 bits, so the expected value is cut to the same width.
    EXPECT_EQ(v.FileSize(), static_cast<std::uint32_t>(std::filesystem::file_size(RunningProgramPath())));
    EXPECT_EQ(v.CompanyName(), "Corvane");
    EXPECT_EQ(v.FileDescription(), "platform_tests");
    // The version comes from the build and follows it by itself; the names around it are literals
    // and must change together with the build's settings.
    EXPECT_EQ(v.FileVersion(), VX_PROJECT_VERSION);
    EXPECT_EQ(v.Internalname(), "platform_tests");
    EXPECT_EQ(v.LegalCopyright(), "Copyright (C) Corvane");
    EXPECT_EQ(v.LegalTradeMark(), "Vextor");
    EXPECT_EQ(v.OriginalFileName(), "platform_tests");
    EXPECT_EQ(v.ProductName(), "Vextor");
    EXPECT_EQ(v.ProductVersion(), VX_PROJECT_VERSION);
    EXPECT_EQ(v.Comments(), "");
    EXPECT_EQ(TSoftwareVersion::OwnFileVersion(), VX_PROJECT_VERSION);
}

TEST(SoftwareVersionTest, OtherProgramsCarryTheirOwnBlock) {
    TSoftwareVersion v;
    // The internal name differs from this program's own, which shows that the block comes from the
    // named file.
    v.SetName(VX_COMPANION);
    EXPECT_EQ(v.Internalname(), "vx_test_companion");
    EXPECT_EQ(v.FileVersion(), VX_PROJECT_VERSION);
}

TEST(SoftwareVersionTest, FileWithoutBlockGivesEmptyTextsAndItsSize) {
    vx::testing::TTempDir tmp;
    const std::string own = RunningProgramPath();
    const std::string head = vx::testing::ReadAllBytes(own).substr(0, 200);
    // The magic is written as two literals because the E would otherwise be read as a hex digit of
    // the escape before it. Behind the six valid bytes each field of the ELF header is all ones,
    // so offsets and counts point far outside the file. The truncated program has a real start,
    // but what its header points to is mostly cut off.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "CompanyName=Corvane\0FileVersion=1.2.3.4\0"},  // the block's form, but no ELF file
        {"empty", ""},
        {"truncated program", head},
        {"ELF magic only", std::string("\x7f" "ELF\x02\x01", 6) + std::string(100, '\xff')},
    };
    for (const auto& c : cases) {
        const std::string file = tmp.File("f.bin");
        WriteFile(file, c.bytes);
        TSoftwareVersion v;
        v.SetName(file);
        // The size is reported even when no block is found.
        EXPECT_EQ(v.FileSize(), c.bytes.size()) << c.what;
        EXPECT_EQ(v.FileVersion(), "") << c.what;
        EXPECT_EQ(v.CompanyName(), "") << c.what;
        EXPECT_EQ(v.Name(), file) << c.what;
    }
}

TEST(SoftwareVersionTest, MissingFileOrFolderGivesNothing) {
    vx::testing::TTempDir tmp;
    // The second name is an existing folder; it must give size 0 just like a missing file.
    for (const std::string& name : {tmp.File("missing"), tmp.Path().string()}) {
        TSoftwareVersion v;
        v.SetName(RunningProgramPath());  // a second read starts from nothing
        v.SetName(name);
        EXPECT_EQ(v.FileSize(), 0u) << name;
        EXPECT_EQ(v.FileVersion(), "") << name;
        EXPECT_EQ(v.ProductName(), "") << name;
    }
}

// Entries are name=value, split by NUL bytes. The lengths are given because a string made from a
// plain literal would stop at the first NUL; the first block has 19 + 1 + 32 + 1 = 53 bytes. Only
// the first equals sign divides an entry, so "Comments=a=b" gives "a=b". Unknown names and entries
// without an equals sign are passed over.
TEST(SoftwareVersionTest, BlockEntries) {
    struct Case {
        std::string block;
        std::string version, original, comments;
    } cases[] = {
        {std::string("FileVersion=3.0.0.3\0OriginalFileName=VOutlookEMailer\0", 53), "3.0.0.3", "VOutlookEMailer", ""},
        {"FileVersion=1", "1", "", ""},  // no closing NUL
        {std::string("Unknown=x\0junk\0Comments=a=b\0", 28), "", "", "a=b"},
        {std::string("fileversion=9\0\0FileVersion=\0", 28), "", "", ""},  // names are exact
    };
    for (const auto& c : cases) {
        TSoftwareVersion v;
        v.ParseBlock(c.block);
        EXPECT_EQ(v.FileVersion(), c.version);
        EXPECT_EQ(v.OriginalFileName(), c.original);
        EXPECT_EQ(v.Comments(), c.comments);
    }
}

}  // namespace
}  // namespace vx
