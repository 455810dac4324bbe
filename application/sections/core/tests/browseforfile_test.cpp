// Choosing a file for an upload: the sizes taken at the limit's edges, the warning
// that names the limit, the free names a copy gets (shortened to what a folder holds,
// never inside a letter, bytes kept as they are), copies only their owner reads and a
// failed copy that leaves nothing behind.
#include "application/sections/core/browseforfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "testsupport/testsupport.h"

namespace vx::sections {
namespace {

namespace fs = std::filesystem;

// The tests run the upload helpers on real files inside folders that each test makes for itself,
// so no state passes from one test to the next. Size check and warning are plain functions that
// take the limit as an argument. A copy follows a path: FreeFileName picks an unused name in a
// folder, CopyFileReplacing fills it, and RemoveOwnCopy deletes it again later. CutToBytes is the
// shortening rule, tested alone and against the names FreeFileName makes.
void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(BrowseForFile, SizeIsTakenOnlyAboveZeroAndBelowTheLimit) {
    // Both ends are excluded: with the limit at 12 * 1024 * 1024 + 512 = 12583424 bytes, 12583423
    // is the largest size taken, and -1 is refused just like 0.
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
    // The limit is 512 bytes over 12MB, and the text still gives whole megabytes without a
    // fraction.
    EXPECT_EQ(RefusedFileWarning(kMaxUploadFileSize, kMaxUploadFileSize),
              "The file seems to be too big. The maximum file size supported is 12MB.");
    // The limit argument differs from the constant here, so a warning that always quoted
    // kMaxUploadFileSize would say 12MB and fail.
    EXPECT_EQ(RefusedFileWarning(5 * 1024 * 1024, 4 * 1024 * 1024 + 512),
              "The file seems to be too big. The maximum file size supported is 4MB.");
    // An empty or missing file is not called too big.
    for (std::int64_t size : {0, -1}) EXPECT_EQ(RefusedFileWarning(size, kMaxUploadFileSize).find("too big"), std::string::npos);
}

TEST(BrowseForFile, FreeNamesNeverOverwrite) {
    vx::testing::TTempDir dir;
    const std::string folder = dir.Path().string();
    // The counter starts at 0 and goes between base and extension, or at the end when there is no
    // extension. A space before the extension is dropped once a counter is added: "my scan .png"
    // becomes "my scan(0).png".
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
        // The folder is emptied for each row, so the name found depends only on that row's own
        // existing files.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        for (const char* e : r.existing) Touch(dir.Path() / e);
        // The result is the full path inside the folder, not the bare name, so it can go straight
        // to the copy.
        EXPECT_EQ(FreeFileName(folder, r.name), (dir.Path() / r.expected).string());
    }
}

TEST(BrowseForFile, ACopyReplacesAndAFailedOneLeavesNothing) {
    vx::testing::TTempDir dir;
    const fs::path src = dir.Path() / "src.pdf", dst = dir.Path() / "tmp" / "src.pdf";
    std::ofstream(src) << "new";
    fs::create_directories(dst.parent_path());
    // The old content is longer on purpose: writing over it without truncating would leave "new
    // and longer" instead of "new".
    std::ofstream(dst) << "old and longer";
    std::string err;
    ASSERT_TRUE(CopyFileReplacing(src.string(), dst.string(), err)) << err;
    EXPECT_EQ(vx::testing::ReadAllBytes(dst.string()), "new");

    // The destination a failed copy leaves is removed, with the system's reason.
    EXPECT_FALSE(CopyFileReplacing((dir.Path() / "gone.pdf").string(), dst.string(), err));
    EXPECT_FALSE(err.empty());
    // The file was there from the successful copy above, so a failed copy takes away even an
    // earlier good one of that name.
    EXPECT_FALSE(fs::exists(dst));
}

TEST(BrowseForFile, ACopyIsForItsOwnerAloneWhateverTheSourcesMode) {
    vx::testing::TTempDir dir;
    const fs::path src = dir.Path() / "src.pdf", dst = dir.Path() / "tmp" / "copy.pdf";
    // The order of the modes matters: 0666 comes last because that pass first opens up the copy
    // left by the earlier passes, and fs::permissions throws if there is none. Nothing here
    // creates tmp, so the first pass also needs the copy to make its destination folder.
    for (const fs::perms mode : {fs::perms(0644), fs::perms(0640), fs::perms(0666)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::ofstream(src) << "%PDF";
        // The mode is set explicitly because the one a new file gets depends on the process umask.
        fs::permissions(src, mode);
        // Also over an older, open copy of that name.
        if (mode == fs::perms(0666)) fs::permissions(dst, fs::perms(0666));
        std::string err;
        ASSERT_TRUE(CopyFileReplacing(src.string(), dst.string(), err)) << err;
        struct stat st {};
        ASSERT_EQ(::stat(dst.c_str(), &st), 0);
        // The mask drops the file-type bits but keeps setuid, setgid and sticky, so none of those
        // may be set either.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

TEST(BrowseForFile, ANameThatIsNotUtf8KeepsItsCopyAndItsSize) {
    vx::testing::TTempDir dir;
    fs::create_directories(dir.Path() / "tmp");
    // "Résumé.pdf" as Latin-1 bytes.
    const std::string name = "R\xE9sum\xE9.pdf";
    const fs::path src = dir.Path() / name;
    std::ofstream(src) << std::string(1234, 'x');
    const std::string folder = (dir.Path() / "tmp").string();
    // The second pass asks for the same name while the first copy is still there, so it gets the
    // counter, with the E9 bytes unchanged around it.
    for (const char* expected : {"R\xE9sum\xE9.pdf", "R\xE9sum\xE9(0).pdf"}) {
        const std::string dst = FreeFileName(folder, name);
        EXPECT_EQ(dst, folder + "/" + expected);
        std::string err;
        ASSERT_TRUE(CopyFileReplacing(src.string(), dst, err)) << err;
        EXPECT_EQ(fs::file_size(dst), 1234u);
    }
}

TEST(BrowseForFile, ALongNameIsShortenedBeforeItsCounterNeverInsideALetter) {
    vx::testing::TTempDir dir;
    const std::string folder = dir.Path().string();
    const std::string e = "\xC3\xA9";                        // é, two bytes
    const std::string shin = "\xD7\xA9", euro = "\xE2\x82\xAC";  // two and three bytes
    // Each name is exactly 255 bytes, so adding "(0)" forces a cut. With 255 bytes as the limit,
    // 251 'a' become 248. The two-byte row has 'x' and 125 letters; 248 would split one, so 247
    // stay. The three-byte row keeps 82 letters, 246 bytes. In the long-extension row the base is
    // one byte, too little to make room for three.
    struct {
        const char* what;
        std::string name;
    } rows[] = {
        {"ascii", std::string(251, 'a') + ".pdf"},
        {"two-byte letters", std::string(1, 'x') + [&] {
             std::string t;
             for (int i = 0; i < 125; ++i) t += e;
             return t;
         }() + ".pdf"},
        {"three-byte letters", [&] {
             std::string t;
             for (int i = 0; i < 83; ++i) t += euro;
             return t;
         }() + shin + ".pdf"},
        {"no extension", std::string(255, 'n')},
        {"an extension of its own length", "a." + std::string(253, 'x')},
        {"not UTF-8", std::string(251, '\xE9') + ".pdf"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_LE(r.name.size(), kMaxFileNameBytes);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        std::ofstream(dir.Path() / r.name) << "x";
        // Each pass creates the file it was given, so the next pass finds that name taken and must
        // move to the next number.
        for (int n = 0; n < 3; ++n) {
            const std::string path = FreeFileName(folder, r.name);
            const std::string made = fs::path(path).filename().string();
            EXPECT_LE(made.size(), kMaxFileNameBytes);
            EXPECT_NE(made.find("(" + std::to_string(n) + ")"), std::string::npos) << made;
            // The folder takes it: a name too long could not be made.
            std::ofstream out(path);
            ASSERT_TRUE(out.good()) << made;
            out << "x";
            out.close();
            // Only the rows built from two- and three-byte letters are checked for whole letters;
            // the Latin-1 row has E9 bytes alone, which form no letters to keep whole.
            if (r.name.find('\xC3') != std::string::npos || r.name.find('\xE2') != std::string::npos) {
                const std::string base = made.substr(0, made.find('('));
                EXPECT_EQ(CutToBytes(base, base.size()), base);
                // Whole letters: the base is the name's own start, ending on a letter.
                EXPECT_EQ(r.name.compare(0, base.size(), base), 0);
                // A lead byte in last place means a letter was cut right after its first byte. In
                // the two-byte row a plain cut at 248 bytes would end on C3, which is neither
                // ASCII nor a continuation byte.
                const unsigned char last = static_cast<unsigned char>(base.back());
                EXPECT_TRUE(last < 0x80 || (last & 0xC0) == 0x80) << made;
            }
        }
    }
}

TEST(BrowseForFile, ACutEndsOnAWholeLetter) {
    // The cut gives the longest start of the text that fits without splitting a letter, which may
    // be empty. Two euro signs cut to 5 bytes keep only the first three, as the second sign needs
    // six. Continuation bytes with no lead byte are not walked back over, so "a" with four of them
    // cut to 3 keeps two.
    struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } rows[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"a\xC3\xA9", 2, "a"},          // é split: left out
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80z", 3, ""},  // a four-byte letter
        {"\xF0\x9F\x98\x80z", 4, "\xF0\x9F\x98\x80"},
        // Bytes that are not UTF-8 count one each.
        {"\xE9\xE9\xE9", 2, "\xE9\xE9"},
        {"a\x80\x80\x80\x80", 3, "a\x80\x80"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text + " / " + std::to_string(r.max));
        EXPECT_EQ(CutToBytes(r.text, r.max), r.expected);
    }
}

TEST(BrowseForFile, OnlyACopyInTheTemporaryFolderIsRemoved) {
    vx::testing::TTempDir dir, other;
    const std::string temp = dir.Path().string();
    const std::string own = (dir.Path() / "scan.pdf").string(), foreign = (other.Path() / "mine.pdf").string();
    std::ofstream(own) << "x";
    std::ofstream(foreign) << "x";
    std::string err;
    // True does not mean that a file was deleted: a path outside the temporary folder is left
    // alone and still reported as success.
    EXPECT_TRUE(RemoveOwnCopy(foreign, temp, err));
    EXPECT_TRUE(fs::exists(foreign));
    // This path starts with the temporary folder's text but leads to the neighbouring folder, so
    // comparing prefixes without resolving ".." would delete the foreign file. It relies on both
    // folders having the same parent.
    EXPECT_TRUE(RemoveOwnCopy(temp + "/../" + other.Path().filename().string() + "/mine.pdf", temp, err));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(RemoveOwnCopy(own, temp, err));
    EXPECT_FALSE(fs::exists(own));
    // Gone already is as good as removed.
    EXPECT_TRUE(RemoveOwnCopy(own, temp, err));
}

}  // namespace
}  // namespace vx::sections
