// The document upload screen's lists and checks: the stored form of both lists, rows
// kept or dropped on save and on restore (only the program's own copies within the size
// limit come back, with a note for the rest), the legacy keys' order and the first row
// at fault before an upload.
#include "application/wizard/core/documentupload.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base64.h"
#include "testsupport/testsupport.h"

namespace vx::documentupload {
namespace {

namespace fs = std::filesystem;

// dir_ plays the program's temporary folder and other_ a place outside it, so a file can be valid
// in itself and still lie in the wrong place. Rows refer to a document type by its index in
// types_, while the stored lines carry the type's code.
class DocumentUploadLists : public ::testing::Test {
protected:
    // Writes four bytes, so the file exists and is not empty; tests that need another size change
    // it afterwards.
    std::string File(const char* name) {
        const fs::path p = dir_.Path() / name;
        std::ofstream(p) << "%PDF";
        return p.string();
    }
    // The program's temporary folder.
    std::string Temp() const { return dir_.Path().string(); }
    vx::testing::TTempDir dir_, other_;
    std::vector<TDocumentType> types_ = SplitDocumentTypes();
};

TEST_F(DocumentUploadLists, StoredTextIsBase64OfLinesEndedByCrLf) {
    // An empty list is stored as an empty text, which DecodeLines turns back into an empty list.
    EXPECT_EQ(EncodeLines({}), "");
    const std::string stored = EncodeLines({"FICA=/tmp/a.pdf", "ID=/tmp/b.pdf"});
    EXPECT_EQ(DecodeBase64(stored), "FICA=/tmp/a.pdf\r\nID=/tmp/b.pdf\r\n");
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(DecodeLines(stored), (std::vector<std::string>{"FICA=/tmp/a.pdf", "ID=/tmp/b.pdf"}));
    // Reading accepts more than writing produces: a bare line feed also ends a line, and the last
    // line needs no ending.
    EXPECT_EQ(DecodeLines(EncodeBase64("X\nY")), (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(DecodeLines("").empty());
    // Text that isn't base64 gives no lines and no error, so a damaged entry reads like an empty
    // list.
    EXPECT_TRUE(DecodeLines("%%not base64%%").empty());
}

// Of six rows three are saved. A row with type -1 has no code to write, a row with an empty path
// has no file, and a missing file counts only when its row is already uploaded. The order of the
// rows is kept.
TEST_F(DocumentUploadLists, SaveKeepsTypedRowsWithFilesThatExist) {
    const std::string a = File("a.pdf"), b = File("b.pdf");
    const int fica = FirstIndexOfCode(types_, "FICA"), id = FirstIndexOfCode(types_, "ID");
    const std::string gone = (dir_.Path() / "gone.pdf").string();
    // An uploaded row's copy went with its upload: the row stays.
    const std::vector<TDocumentRow> rows{{fica, a, false}, {-1, b, false}, {id, gone, false},
                                         {id, b, true},    {id, "", false}, {fica, gone, true}};
    EXPECT_EQ(SavedDocumentLines(rows, types_), (std::vector<std::string>{"FICA=" + a, "ID=" + b, "FICA=" + gone}));
}

// A code may stand more than once in the type list, and a saved line holds only the code. A row
// saved with the second "TRUSTDOCS" type therefore comes back with the first one's index, and so
// with the first one's description.
TEST_F(DocumentUploadLists, RestoreTakesTheFirstEntryOfACodeAndDropsTheRest) {
    const std::string a = File("trust.pdf");
    const int firstTrust = FirstIndexOfCode(types_, "TRUSTDOCS");
    // The index is used on types_ right below, so the test has to stop here if the code is not
    // found.
    ASSERT_GE(firstTrust, 0);
    EXPECT_EQ(types_[firstTrust].Description, "Trust documents");
    // The second "TRUSTDOCS" entry of the list.
    int secondTrust = -1;
    for (int i = firstTrust + 1; i < static_cast<int>(types_.size()); ++i)
        if (types_[i].Code == "TRUSTDOCS") secondTrust = i;
    ASSERT_GT(secondTrust, firstTrust);
    const std::vector<TDocumentRow> saved{{secondTrust, a, false}};
    const auto restored = RestoredRows(SavedDocumentLines(saved, types_), types_, {}, Temp()).Rows;
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].TypeIndex, firstTrust);
    EXPECT_EQ(restored[0].Path, a);
    // Unknown codes, vanished files and lines without "=" are dropped; only the
    // vanished file is worth a word.
    const TRestoredDocuments r =
        RestoredRows({"NOSUCH=" + a, "FICA=" + (dir_.Path() / "gone.pdf").string(), "FICA"}, types_, {}, Temp());
    EXPECT_TRUE(r.Rows.empty());
    ASSERT_EQ(r.Dropped.size(), 1u);
    EXPECT_EQ(r.Dropped[0].Fault, sections::TStoredCopyFault::Missing);
}

// Two things are decided in order: the place of the file, then its state. The place is checked for
// uploaded rows too, whereas existence and size matter only for rows still to be sent. So
// "big.pdf" is too big when not uploaded and accepted when uploaded, but "/etc/passwd" is refused
// both ways.
TEST_F(DocumentUploadLists, ARestoredRowIsTheProgramsOwnCopyWithinTheLimit) {
    using F = sections::TStoredCopyFault;
    const std::string own = File("scan.pdf");
    // Sparse: the sizes without writing megabytes.
    const auto sized = [&](const char* name, off_t size) {
        const std::string p = File(name);
        // truncate both grows and cuts, so the same helper makes the oversized file and the empty
        // one from the four bytes written first.
        EXPECT_EQ(::truncate(p.c_str(), size), 0);
        return p;
    };
    // The limit itself is already too much: a file of exactly kMaxUploadFileSize is refused and
    // one byte less is accepted.
    const std::string big = sized("big.pdf", sections::kMaxUploadFileSize);
    const std::string justBelow = sized("edge.pdf", sections::kMaxUploadFileSize - 1);
    const std::string empty = sized("empty.pdf", 0);
    const std::string outside = (other_.Path() / "outside.pdf").string();
    // This file exists and has content, so its place is the only reason left for refusing it.
    std::ofstream(outside) << "%PDF";
    const std::string link = (dir_.Path() / "link.pdf").string();
    // The link lies in the right folder but its target doesn't, so comparing the path's text alone
    // would let it through.
    fs::create_symlink("/etc/passwd", link);
    // "sub" serves two cases: a file within it is refused because copies must lie directly in the
    // folder, and "sub/../scan.pdf" leads through it back to an accepted file.
    fs::create_directories(dir_.Path() / "sub");
    const std::string nested = (dir_.Path() / "sub" / "n.pdf").string();
    std::ofstream(nested) << "%PDF";
    const std::string gone = (dir_.Path() / "sent.pdf").string();
    struct {
        std::string path;
        bool uploaded;
        F fault;
    } cases[] = {
        {own, false, F::None},
        {justBelow, false, F::None},
        {big, false, F::TooBig},
        {empty, false, F::Empty},
        {"/etc/passwd", false, F::NotOwnCopy},
        {outside, false, F::NotOwnCopy},
        // Out of the folder by its parent, back into it, or through a link.
        {Temp() + "/../" + other_.Path().filename().string() + "/outside.pdf", false, F::NotOwnCopy},
        {Temp() + "/sub/../scan.pdf", false, F::None},
        {link, false, F::NotOwnCopy},
        {nested, false, F::NotOwnCopy},
        {"scan.pdf", false, F::NotOwnCopy},
        {gone, false, F::Missing},
        // Uploaded: not sent again, so its copy may be gone; the place still counts.
        {gone, true, F::None},
        {big, true, F::None},
        {"/etc/passwd", true, F::NotOwnCopy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.uploaded ? " uploaded" : ""));
        // The uploaded list holds keys as UploadedKey makes them and not plain paths, so the path
        // has to be converted before it can be found there.
        const std::vector<std::string> uploaded = c.uploaded ? std::vector<std::string>{UploadedKey(c.path)}
                                                             : std::vector<std::string>{};
        EXPECT_EQ(StoredDocumentFault(c.path, uploaded, Temp()), c.fault);
        const TRestoredDocuments r = RestoredRows({"FICA=" + c.path}, types_, uploaded, Temp());
        // Each case goes through the restore as well, where the document must end up either among
        // the rows or among the dropped ones, never in both or neither.
        EXPECT_EQ(r.Rows.size(), c.fault == F::None ? 1u : 0u);
        EXPECT_EQ(r.Dropped.size(), c.fault == F::None ? 0u : 1u);
    }
}

// The note is built from the faults passed in and doesn't look at the disk: none of these copies
// was created. A path refused for its place is shown in full, the others by file name only. One
// document and several get different first and last sentences, and an empty list gives no note at
// all.
TEST_F(DocumentUploadLists, TheNoteNamesEachDocumentLeftOutAndWhy) {
    using F = sections::TStoredCopyFault;
    EXPECT_EQ(DroppedDocumentsNote({}), "");
    EXPECT_EQ(DroppedDocumentsNote({{"/etc/passwd", F::NotOwnCopy}}),
              "A document saved with this quote was left out:\n"
              "\"/etc/passwd\" is not a copy that this program made of a file you chose.\n"
              "If you still need it, add the file again with \"Add document\" and \"Browse\".");
    const std::string note = DroppedDocumentsNote(
        {{Temp() + "/big.pdf", F::TooBig}, {Temp() + "/gone.pdf", F::Missing}, {Temp() + "/e.pdf", F::Empty}});
    EXPECT_EQ(note,
              "Some documents saved with this quote were left out:\n"
              "\"big.pdf\" is too big: the maximum file size supported is 12MB.\n"
              "\"gone.pdf\" is no longer there.\n"
              "\"e.pdf\" is empty.\n"
              "If you still need them, add the file again with \"Add document\" and \"Browse\".");
}

// Rows are checked from the top and the first fault ends the search, with numbers counted from 1.
// In the second case the row at index 1 lacks its file, so item 2 is named although the third row
// has no type. Within a row the type comes before the file, as the row lacking both shows. An
// uploaded row is excused from the file check but not from having a type.
TEST_F(DocumentUploadLists, TheFirstRowAtFaultIsNamedByItsNumber) {
    const std::string a = File("a.pdf");
    const std::string gone = (dir_.Path() / "gone.pdf").string();
    const std::string big = File("big.pdf");
    // Exactly the limit, which already counts as too big; the message asks for a file just as it
    // does for a missing one.
    ASSERT_EQ(::truncate(big.c_str(), sections::kMaxUploadFileSize), 0);
    struct {
        std::vector<TDocumentRow> rows;
        const char* fault;
    } cases[] = {
        {{{0, a}, {1, a}, {-1, a}}, "Please select a file type for item 3."},
        {{{0, a}, {1, gone}, {-1, a}}, "Please select a file for item 2."},
        {{{-1, ""}}, "Please select a file type for item 1."},
        // An uploaded row is not sent again: its copy went with its upload.
        {{{0, gone, true}}, ""},
        {{{-1, gone, true}}, "Please select a file type for item 1."},
        {{{0, a}, {5, a, true}}, ""},
        // Only the program's own copy within the limit is sent.
        {{{0, a}, {0, "/etc/passwd"}}, "Please select a file for item 2."},
        {{{0, big}}, "Please select a file for item 1."},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(FirstRowFault(c.rows, Temp()), c.fault);
    }
}

// The codes are compared as a whole list, so adding, removing or moving a legacy key fails here.
TEST(DocumentUploadKeys, LegacyKeysInTheirOrderAndUploadedKeyUpperCased) {
    std::vector<std::string> codes;
    for (const auto& k : kLegacyDocumentKeys) codes.emplace_back(k.Code);
    EXPECT_EQ(codes, (std::vector<std::string>{"FAISCAF", "INTERLOG", "FAISFNA", "TRUSTDOCS", "FAISRPAR", "LNRREPLACE"}));
    EXPECT_EQ(kLegacyDocumentKeys[3].Key, "TURST_FILENAME_0");
    // The whole path is upper-cased, folders included, so two paths that differ only in case share
    // one key.
    EXPECT_EQ(UploadedKey("/home/anna/tmp/Scan(0).pdf"), "/HOME/ANNA/TMP/SCAN(0).PDF");
}

}  // namespace
}  // namespace vx::documentupload
