// Choosing a file for an upload: the sizes taken at the limit's edges, the warning
// that names the limit, the free names a copy gets and a failed copy that leaves
// nothing behind.
#include "application/sections/core/browseforfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/testsupport.h"

namespace vx::sections {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(BrowseForFile, SizeIsTakenOnlyAboveZeroAndBelowTheLimit) {
    struct {
        std::int64_t size;
        bool taken;
    } rows[] = {{-1, false}, {0, false}, {1, true}, {kMaxUploadFileSize - 1, true},
                {kMaxUploadFileSize, false}, {kMaxUploadFileSize + 1, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        EXPECT_EQ(IsUploadSizeAccepted(r.size, kMaxUploadFileSize), r.taken);
    }
    EXPECT_EQ(kMaxUploadFileSize, 12 * 1024 * 1024 + 512);
}

TEST(BrowseForFile, TheWarningNamesTheLimitInForce) {
    EXPECT_EQ(RefusedFileWarning(kMaxUploadFileSize, kMaxUploadFileSize),
              "The file seems to be too big. The maximum file size supported is 12MB.");
    EXPECT_EQ(RefusedFileWarning(5 * 1024 * 1024, 4 * 1024 * 1024 + 512),
              "The file seems to be too big. The maximum file size supported is 4MB.");
    // An empty or missing file is not called too big.
    for (std::int64_t size : {0, -1}) EXPECT_EQ(RefusedFileWarning(size, kMaxUploadFileSize).find("too big"), std::string::npos);
}

TEST(BrowseForFile, FreeNamesNeverOverwrite) {
    vx::testing::TTempDir dir;
    const std::string folder = dir.Path().string();
    struct {
        std::vector<const char*> existing;
        const char* name;
        const char* expected;
    } rows[] = {
        {{}, "scan.pdf", "scan.pdf"},
        {{"scan.pdf"}, "scan.pdf", "scan(0).pdf"},
        {{"scan.pdf", "scan(0).pdf"}, "scan.pdf", "scan(1).pdf"},
        // Every occurrence of the extension leaves the base.
        {{"a.pdf.pdf"}, "a.pdf.pdf", "a(0).pdf"},
        {{"notes"}, "notes", "notes(0)"},
        {{"my scan .png"}, "my scan .png", "my scan(0).png"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        for (const char* e : r.existing) Touch(dir.Path() / e);
        EXPECT_EQ(FreeFileName(folder, r.name), (dir.Path() / r.expected).string());
    }
}

TEST(BrowseForFile, ACopyReplacesAndAFailedOneLeavesNothing) {
    vx::testing::TTempDir dir;
    const fs::path src = dir.Path() / "src.pdf", dst = dir.Path() / "tmp" / "src.pdf";
    std::ofstream(src) << "new";
    fs::create_directories(dst.parent_path());
    std::ofstream(dst) << "old and longer";
    std::string err;
    ASSERT_TRUE(CopyFileReplacing(src.string(), dst.string(), err)) << err;
    EXPECT_EQ(vx::testing::ReadAllBytes(dst.string()), "new");

    // The destination a failed copy leaves is removed, with the system's reason.
    EXPECT_FALSE(CopyFileReplacing((dir.Path() / "gone.pdf").string(), dst.string(), err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(fs::exists(dst));
}

}  // namespace
}  // namespace vx::sections
