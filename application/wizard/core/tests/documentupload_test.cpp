// The document upload screen's lists and checks: the stored form of both lists, rows
// kept or dropped on save and on restore, the legacy keys' order and the first row
// at fault before an upload.
#include "application/wizard/core/documentupload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base64.h"
#include "testsupport/testsupport.h"

namespace vx::documentupload {
namespace {

namespace fs = std::filesystem;

class DocumentUploadLists : public ::testing::Test {
protected:
    std::string File(const char* name) {
        const fs::path p = dir_.Path() / name;
        std::ofstream(p) << "%PDF";
        return p.string();
    }
    vx::testing::TTempDir dir_;
    std::vector<TDocumentType> types_ = SplitDocumentTypes();
};

TEST_F(DocumentUploadLists, StoredTextIsBase64OfLinesEndedByCrLf) {
    EXPECT_EQ(EncodeLines({}), "");
    const std::string stored = EncodeLines({"FICA=/tmp/a.pdf", "ID=/tmp/b.pdf"});
    EXPECT_EQ(DecodeBase64(stored), "FICA=/tmp/a.pdf\r\nID=/tmp/b.pdf\r\n");
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(DecodeLines(stored), (std::vector<std::string>{"FICA=/tmp/a.pdf", "ID=/tmp/b.pdf"}));
    EXPECT_EQ(DecodeLines(EncodeBase64("X\nY")), (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(DecodeLines("").empty());
    EXPECT_TRUE(DecodeLines("%%not base64%%").empty());
}

TEST_F(DocumentUploadLists, SaveKeepsTypedRowsWithFilesThatExist) {
    const std::string a = File("a.pdf"), b = File("b.pdf");
    const int fica = FirstIndexOfCode(types_, "FICA"), id = FirstIndexOfCode(types_, "ID");
    const std::vector<TDocumentRow> rows{
        {fica, a, false}, {-1, b, false}, {id, (dir_.Path() / "gone.pdf").string(), false}, {id, b, true}, {id, "", false}};
    EXPECT_EQ(SavedDocumentLines(rows, types_), (std::vector<std::string>{"FICA=" + a, "ID=" + b}));
}

TEST_F(DocumentUploadLists, RestoreTakesTheFirstEntryOfACodeAndDropsTheRest) {
    const std::string a = File("trust.pdf");
    const int firstTrust = FirstIndexOfCode(types_, "TRUSTDOCS");
    ASSERT_GE(firstTrust, 0);
    EXPECT_EQ(types_[firstTrust].Description, "Trust documents");
    // The second "TRUSTDOCS" entry of the list.
    int secondTrust = -1;
    for (int i = firstTrust + 1; i < static_cast<int>(types_.size()); ++i)
        if (types_[i].Code == "TRUSTDOCS") secondTrust = i;
    ASSERT_GT(secondTrust, firstTrust);
    const std::vector<TDocumentRow> saved{{secondTrust, a, false}};
    const auto restored = RestoredRows(SavedDocumentLines(saved, types_), types_);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].TypeIndex, firstTrust);
    EXPECT_EQ(restored[0].Path, a);
    // Unknown codes, vanished files and lines without "=" are dropped.
    EXPECT_TRUE(RestoredRows({"NOSUCH=" + a, "FICA=" + (dir_.Path() / "gone.pdf").string(), "FICA"}, types_).empty());
}

TEST_F(DocumentUploadLists, TheFirstRowAtFaultIsNamedByItsNumber) {
    const std::string a = File("a.pdf");
    const std::string gone = (dir_.Path() / "gone.pdf").string();
    struct {
        std::vector<TDocumentRow> rows;
        const char* fault;
    } cases[] = {
        {{{0, a}, {1, a}, {-1, a}}, "Please select a file type for item 3."},
        {{{0, a}, {1, gone}, {-1, a}}, "Please select a file for item 2."},
        {{{-1, ""}}, "Please select a file type for item 1."},
        // Uploaded rows are checked too.
        {{{0, gone, true}}, "Please select a file for item 1."},
        {{{0, a}, {5, a, true}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(FirstRowFault(c.rows), c.fault);
    }
}

TEST(DocumentUploadKeys, LegacyKeysInTheirOrderAndUploadedKeyUpperCased) {
    std::vector<std::string> codes;
    for (const auto& k : kLegacyDocumentKeys) codes.emplace_back(k.Code);
    EXPECT_EQ(codes, (std::vector<std::string>{"FAISCAF", "INTERLOG", "FAISFNA", "TRUSTDOCS", "FAISRPAR", "LNRREPLACE"}));
    EXPECT_EQ(kLegacyDocumentKeys[3].Key, "TURST_FILENAME_0");
    EXPECT_EQ(UploadedKey("/home/anna/tmp/Scan(0).pdf"), "/HOME/ANNA/TMP/SCAN(0).PDF");
}

}  // namespace
}  // namespace vx::documentupload
