// Importing quote files and quote upload files into the quote library: the names a
// second copy takes, the aliases, the remembered folder, the failures reported, and the
// marker of the client-import offer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/mainwindow/core/quoteimport.h"
#include "app/mainwindow/core/tests/eappfixture.h"
#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/loadsavequote.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;

// Drives ImportQuoteFile against a library folder that starts out empty, then checks both the
// returned result and what lies on disk. A test writes a source file into source_, outside the
// library, calls Import, and compares Target with the path Library builds, or Message with the
// expected text. The log folder handed to the import is read back for the remembered folder and
// the client-import marker. gtest builds a new fixture for each test, so the numbering of second
// copies starts afresh.
class QuoteImport : public ::testing::Test {
protected:
    // The folders are made up front because fs::is_empty, used on the library later, throws for a
    // folder that does not exist.
    void SetUp() override {
        fs::create_directories(Folders().sQuoteLibPath);
        fs::create_directories(Folders().sLogPath);
        source_ = env_.Dir().Path() / "outside";
        fs::create_directories(source_);
    }
    // A real quote file outside the library.
    std::string QuoteFile(const std::string& name) {
        const std::string path = (source_ / name).string();
        WriteFileAtomic(path, eapptest::QuoteFileText(eapptest::SampleQuoteVXP("Anna", "Smith", "Mine")), false);
        return path;
    }
    // Writes the same sample as QuoteFile but without the QuoteFileText step, so the import has to
    // convert it rather than copy it.
    std::string VXPFile(const std::string& name) {
        const std::string path = (source_ / name).string();
        WriteFileAtomic(path, eapptest::SampleQuoteVXP("Anna", "Smith", "Mine"), false);
        return path;
    }
    TQuoteImportResult Import(const std::string& path) {
        return ImportQuoteFile(path, Folders().sQuoteLibPath, Folders().sLogPath);
    }
    std::string Library(const std::string& name) const { return (fs::path(Folders().sQuoteLibPath) / name).string(); }

    vx::testing::TQuoteTestEnvironment env_;
    fs::path source_;
};

TEST_F(QuoteImport, SmithImportedTwiceGivesSmithAndSmithOne) {
    const std::string smith = QuoteFile("Smith.ini");
    const TQuoteImportResult first = Import(smith);
    ASSERT_TRUE(first.Ok) << first.Message;
    EXPECT_EQ(first.Target, Library("Smith.ini"));
    const TQuoteImportResult second = Import(smith);
    ASSERT_TRUE(second.Ok) << second.Message;
    EXPECT_EQ(second.Target, Library("Smith(1).ini"));
    // The number goes on from the names already taken: with Smith.ini and Smith(1).ini in the
    // library, the third copy becomes Smith(2).ini.
    EXPECT_EQ(Import(smith).Target, Library("Smith(2).ini"));

    // A copy must describe itself, not its source: the alias follows the new file name without its
    // ending, and QUOTEFILENAME holds the full path of the copy.
    const TMemIniFile ini(second.Target);
    EXPECT_EQ(ini.ReadString("DOC-0", "ALIAS", ""), "Smith(1)");
    EXPECT_EQ(ini.ReadString("METADATA", "QUOTEFILENAME", ""), second.Target);
    EXPECT_TRUE(TLoadSaveQuote::IsQuoteINIFormat(second.Target));
    // The first copy is untouched by the second.
    EXPECT_EQ(TMemIniFile(first.Target).ReadString("DOC-0", "ALIAS", ""), "Smith");
    // The mask 0777 drops the file-type bits, leaving the permissions: read and write for the
    // owner, nothing for group or others.
    struct stat st {};
    ASSERT_EQ(::stat(second.Target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A trailing blank after the ending is tolerated and a bare "ini" without a dot counts as Ini, but
// only the last ending decides, so "a.ini.bak" is Other.
TEST_F(QuoteImport, TheKindComesFromTheEndingInAnyLetterCase) {
    struct {
        const char* name;
        TImportKind kind;
    } cases[] = {{"a.ini", TImportKind::Ini},  {"a.INI", TImportKind::Ini},   {"a.Ini ", TImportKind::Ini},
                 {"a.vxp", TImportKind::Vxp},  {"a.VxP", TImportKind::Vxp},   {"a.txt", TImportKind::Other},
                 {"ini", TImportKind::Ini},    {"a.ini.bak", TImportKind::Other}};
    for (const auto& c : cases) EXPECT_EQ(ImportKindOf(c.name), c.kind) << c.name;
}

TEST_F(QuoteImport, AnUploadFileIsConvertedIntoAQuoteFile) {
    const TQuoteImportResult r = Import(VXPFile("Jones.VXP"));
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.Target, Library("Jones.ini"));
    const TMemIniFile ini(r.Target);
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "SURNAME", ""), "Smith");
    // rfind with position 0 can match only at the very start, so it gives 0 exactly when the file
    // begins with these three bytes.
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(r.Target, bytes));
    EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u);  // no byte-order mark
}

TEST_F(QuoteImport, AnUploadFileThatDoesNotConvertWritesNothing) {
    const std::string path = (source_ / "Broken.vxp").string();
    // Two elements are opened and neither is closed, so the XML is not well formed. The temporary
    // stream closes at the end of the statement, which puts the text on disk before Import reads
    // it.
    std::ofstream(path) << "<Application><Quotation>";
    const TQuoteImportResult r = Import(path);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message.rfind("An error occured while importing the VXP file. ", 0), 0u) << r.Message;
    EXPECT_NE(r.Message.find(" ("), std::string::npos);
    EXPECT_FALSE(fs::exists(Library("Broken.ini")));
}

TEST_F(QuoteImport, CopyFailuresAndOtherFilesAreReportedNotSaved) {
    // The ending is valid but the file was never created, so it is the copy that fails and not the
    // check of the kind.
    const TQuoteImportResult missing = Import((source_ / "Gone.ini").string());
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message.rfind("The quote could not be imported. ", 0), 0u) << missing.Message;
    EXPECT_FALSE(fs::exists(Library("Gone.ini")));

    const std::string text = (source_ / "notes.txt").string();
    std::ofstream(text) << "hello";
    const TQuoteImportResult other = Import(text);
    EXPECT_FALSE(other.Ok);
    EXPECT_EQ(other.Message, kNotAQuoteFile);
    // Covers both imports above: neither the missing file nor the text file left anything behind.
    EXPECT_TRUE(fs::is_empty(Folders().sQuoteLibPath));
}

// A quote file of about size bytes: the sample quote with a long note in its first section.
std::string BigQuoteText(std::size_t size) {
    std::string text = eapptest::QuoteFileText(eapptest::SampleQuoteVXP("Anna", "Smith", "Mine"));
    // The note goes right after the first line break, so the text must contain a CRLF. The result
    // is size + 7 bytes, for "NOTE=" and the closing CRLF; a size below that of the sample gives
    // an empty note instead of a negative pad.
    const std::size_t line = text.find("\r\n");
    const std::size_t pad = size > text.size() ? size - text.size() : 0;
    text.insert(line + 2, "NOTE=" + std::string(pad, 'n') + "\r\n");
    return text;
}

// A disk that fills up while the quote is copied, or while its alias is fixed after
// the copy: the full-disk message, and no quote file left in the library. On a small
// file system where the machine lets the test mount one, and always under a file-size
// limit.
TEST_F(QuoteImport, AFullDiskLeavesNoCutQuoteInTheLibrary) {
    constexpr std::size_t kRoom = 65536;
    struct Case {
        const char* name;
        std::size_t size;  // of the quote file
        bool mount;        // else the file-size limit
    };
    // 100000 bytes exceed the 65536 of room, so the copy itself fails. 40000 bytes fit once but
    // not twice (80000), so the copy succeeds and the rewrite for the alias runs out of room. That
    // case has no twin under the file-size limit, because a single file of 40000 bytes stays below
    // it.
    const Case cases[] = {
        {"copy on a small file system", 100000, true},
        {"alias fix on a small file system", 40000, true},
        {"copy under a file-size limit", 100000, false},
    };
    for (const Case& c : cases) {
        const std::string path = (source_ / "Big Quote.ini").string();
        // Must come before the limit is set, since the 100000-byte source would itself break the
        // limit.
        WriteFileAtomic(path, BigQuoteText(c.size), false);
        std::unique_ptr<vx::testing::TSmallFileSystem> small;
        std::unique_ptr<vx::testing::TFileSizeLimit> limit;
        if (c.mount) {
            small = std::make_unique<vx::testing::TSmallFileSystem>(Folders().sQuoteLibPath, kRoom);
            if (!small->Mounted()) {
                std::printf("%s: this machine does not let the test mount a file system, skipped\n", c.name);
                continue;
            }
        } else {
            limit = std::make_unique<vx::testing::TFileSizeLimit>(kRoom);
            ASSERT_TRUE(limit->Set());
        }
        const TQuoteImportResult r = Import(path);
        // Lifts the limit before the checks, so that it covers the import alone.
        limit.reset();
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_EQ(r.Message, "The quote could not be imported. There is not enough free space on the disk to save \"" +
                                 Library("Big Quote.ini") + "\".")
            << c.name;
        EXPECT_TRUE(fs::is_empty(Folders().sQuoteLibPath)) << c.name;
        // Released only after the library was found empty, as the check has to look at the mounted
        // file system and not at the folder beneath it.
        small.reset();
    }
    // With room, the same file comes in whole.
    const TQuoteImportResult r = Import((source_ / "Big Quote.ini").string());
    // The source still holds the 100000 bytes of the last case, and the plain name without a
    // number shows that no failed attempt kept it occupied.
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(TMemIniFile(r.Target).ReadString("DOC-0", "ALIAS", ""), "Big Quote");
}

TEST_F(QuoteImport, TheFolderOfTheLastImportIsRemembered) {
    EXPECT_EQ(ReadImportDir(Folders().sLogPath), "");
    Import(QuoteFile("Smith.ini"));
    EXPECT_EQ(ReadImportDir(Folders().sLogPath), source_.string());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes((fs::path(Folders().sLogPath) / "importdir.txt").string(), bytes));
    EXPECT_EQ(bytes, source_.string());
    WriteImportDir(Folders().sLogPath, "  " + (source_ / "gone").string() + "\r\n");
    EXPECT_EQ(ReadImportDir(Folders().sLogPath), "");  // no longer there
}

TEST_F(QuoteImport, TheClientImportMarkerHoldsTheMomentWithAByteOrderMark) {
    EXPECT_FALSE(ClientImportOffered(Folders().sLogPath));
    WriteClientImportMarker(Folders().sLogPath, EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
    EXPECT_TRUE(ClientImportOffered(Folders().sLogPath));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes((fs::path(Folders().sLogPath) / "ImportCRM.pid").string(), bytes));
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, \xBF would swallow the 2026.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" "2026-01-02 03:04:05");
}

TEST_F(QuoteImport, ThePickerFilterOffersBothKinds) {
    EXPECT_EQ(std::string(kImportFileFilter), "Vexta Files|*.VXP;*.INI");
    // Each pattern is given in upper and lower case, so a picker that matches case exactly still
    // shows both Smith.INI and Smith.ini.
    EXPECT_EQ(ImportPickerFilter(), "Vexta Files (*.VXP *.INI *.vxp *.ini)");
}

}  // namespace
}  // namespace vx::mainwindow
