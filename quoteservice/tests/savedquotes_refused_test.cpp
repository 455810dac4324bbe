// Deleting a person's quotes when the system refuses a file: refused to every user,
// root included, so this runs wherever the suite runs. And a twin that could not be
// written where nothing may be removed: its failed attempts never reach for the twin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteexport.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"
#include "testsupport/unlinkfaults.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class RefusedQuoteDeletion : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_;
    TMemTable table_;
    RefusedQuoteDeletion() { table_.SetName("mtQuotes"); }

    // Writes the few lines the saved-quote list needs to take a file as a quote. QUOTEREF is the
    // field by which the deletion below picks its rows.
    std::string WriteQuoteOf(const std::string& name, const std::string& ref) {
        const std::string path = f_.LibraryFile(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "\xEF\xBB\xBF[METADATA]\r\nINITYPE=1\r\nQUOTEALIAS=" << name << "\r\nQUOTEREF=" << ref << "\r\n";
        return path;
    }
};

TEST_F(RefusedQuoteDeletion, TheRefusedFilesAreNamedAfterLineFeedAndCarriageReturnAndTheOthersGo) {
    // Three files share the reference R and the fourth has another, so a deletion that ignored the
    // filter would show.
    const std::string a = WriteQuoteOf("a.ini", "R"), b = WriteQuoteOf("b.ini", "R"), c = WriteQuoteOf("c.ini", "R");
    WriteQuoteOf("d.ini", "other");
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, table_, true);
    ASSERT_EQ(table_.RecordCount(), 4);
    std::string err;
    bool ok = true;
    {
        // The refusals last only for this block. The one on c is given EACCES, so the two messages
        // end in different system texts and each must carry the reason for its own file.
        testing::TUndeletableFile heldA(a), heldC(c, EACCES);
        ok = TLoadSaveQuote::DeleteMultipleQuotes(table_, "QUOTEREF", "R", err);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "ERROR: Could not delete file " + a + ". (Operation not permitted)\n\rERROR: Could not delete file " +
                       c + ". (Permission denied)");
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(c));
    EXPECT_TRUE(fs::exists(f_.LibraryFile("d.ini")));
    // The rows of the refused files leave the list too, although the files are still there: only
    // the row of d.ini remains.
    EXPECT_EQ(table_.RecordCount(), 1);
}

TEST(RefusedTwinRemoval, AFailedTwinWriteNeitherRemovesNorRaisesOverTheTwinThere) {
    testing::TQuoteFileFixture f;
    f.BuildGoldenQuote();
    const std::string twin = f.LibraryFile("kept.VXP");
    std::ofstream(twin) << "<old/>";
    testing::TUndeletableFile refused(twin);
    {
        // Half the size of the real export lets the write begin and then fail partway. The limit
        // ends with the block, before the twin is read back.
        testing::TFileSizeLimit full(TQuoteExport::ExportQuoteToVXP(f.quote_, false).size() / 2);
        ASSERT_TRUE(full.Set());
        bool written = true;
        // The failure comes back as false and not as an exception, and the old twin must keep its
        // content.
        EXPECT_NO_THROW(written = TQuoteExport::SaveVXPFile(f.quote_, twin, false));
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(testing::ReadAllBytes(twin), "<old/>");
}

}  // namespace
}  // namespace vx
