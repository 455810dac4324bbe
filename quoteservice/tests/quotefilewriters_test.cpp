// The writers of a quote file among themselves: a save and report records at the same
// time, files cut short, report files outside the PDF folder, long names and a full disk.
#include <gtest/gtest.h>


#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/directories.h"
#include "foundation/utils.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/savedquotefiles.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::ReadAllBytes;
using testing::SetRowValues;

// Binary mode keeps CR, LF and NUL bytes exactly as the test spells them, and trunc replaces
// whatever an earlier case left. The stream is a temporary, so the file is flushed and closed when
// the statement ends and the next line may read it.
void WriteWriterTestFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Over the shipped tables, which hold the discount columns a report record reads.
class QuoteFileWritersTest : public ::testing::Test {
protected:
    // Must stay declared before q_, which is a reference into it.
    testing::TQuoteFileFixture f_{false};
    TKDesignerQuoteDataEntity& q_ = f_.quote_;
    // The body runs once f_ is built. gtest makes a new fixture object for each test, and
    // create_directories accepts a folder that is already there.
    QuoteFileWritersTest() { fs::create_directories(Folders().sPDFPath); }

    // Saves q_ into the library folder under the given name and returns the full path. The check
    // is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a value,
    // so after a failed save the test still runs on with the path.
    std::string Saved(const std::string& name) {
        TKLumoraQuoteService service(q_);
        const std::string path = f_.LibraryFile(name);
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, path, "", false));
        return path;
    }
};

// Parses the file anew on each call, so it sees what is on disk at that moment. A missing or
// non-numeric GEN gives -1, which is below every generation the race writes and so counts as an
// undone save.
int SavedGeneration(const std::string& ini) {
    return StrToIntDef(TMemIniFile(ini).ReadString("FULL_APPLICATION", "GEN", ""), -1);
}

// The main thread saves while a second thread records reports in the same file, as the
// report request and the submission do: no save that returned is undone by a record,
// and no record is lost to a save.
TEST_F(QuoteFileWritersTest, SavesAndReportRecordsRacingForOneFileAllStand) {
    testing::BuildQuoteFixture(q_, {2, 2, 1, true});
    const std::string ini = Saved("race.ini");
    // The second thread works on its own entity and service, so the two threads meet in the quote
    // file and not in the rows of one quote.
    TKDesignerQuoteDataEntity reporter;
    reporter.InitializeDAO("");
    testing::BuildQuoteFixture(reporter, {1, 1, 0, true});
    TKLumoraQuoteService reporterService(reporter);

    constexpr int kRounds = 60;
    // No lock is needed: the main thread alone fills undoneSaves, the recorder alone fills
    // lostRecords, and the latter is read only after the join.
    std::vector<int> undoneSaves, lostRecords;
    std::thread recorder([&] {
        for (int r = 0; r < kRounds; ++r) {
            // A new reference each round gives each record its own section: round 7 records
            // reference R7 with r7.pdf and must then find PDFINFO-R7. With one fixed reference, a
            // lost record could be hidden by the next one.
            SetRowValues(reporter, TQuoteTable::DOC, {{"REF_NO", "R" + IntToStr(r)}});
            const std::string pdf = PathJoin(Folders().sPDFPath, "r" + IntToStr(r) + ".pdf");
            TLoadSavePDFReport::SavePDFReport(reporter, reporterService, "%PDF-1.4", ini, pdf);
            // Looks right after the record returned, when a save running at the same time could
            // already have written the file without it.
            if (!TMemIniFile(ini).SectionExists("PDFINFO-R" + IntToStr(r))) lostRecords.push_back(r);
        }
    });
    TKLumoraQuoteService service(q_);
    for (int g = 1; g <= kRounds; ++g) {
        // Only this thread raises GEN, so the number in the file tells which save its contents
        // come from.
        q_.Store(TQuoteStore::FullApplication)->SetValues("GEN", IntToStr(g));
        // Has to be an EXPECT: an ASSERT would return from the test while the recorder is still
        // joinable, and destroying a joinable std::thread ends the whole program.
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, ini, "", false));
        // A record that read the file before this save and wrote it back afterwards would bring
        // the older number back. After save 5, for example, reading 4 means that save 5 was
        // undone.
        if (SavedGeneration(ini) < g) undoneSaves.push_back(g);
    }
    recorder.join();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector. The same holds for the next line.
    EXPECT_TRUE(undoneSaves.empty()) << undoneSaves.size() << " saves undone, the first " << undoneSaves.front();
    EXPECT_TRUE(lostRecords.empty()) << lostRecords.size() << " records lost, the first " << lostRecords.front();
    EXPECT_EQ(SavedGeneration(ini), kRounds);
    // The check inside the recorder sees a record just after it was written. This last pass over
    // the final file also finds one that a later save dropped.
    const TMemIniFile last(ini);
    for (int r = 0; r < kRounds; ++r) EXPECT_TRUE(last.SectionExists("PDFINFO-R" + IntToStr(r))) << r;
    EXPECT_TRUE(IsWholeQuoteFile(ini));
}

// The table pins the rule for CR LF, LF and CR line ends: the last line must be followed by an
// empty one, and blanks or tabs after that do no harm. A file without text, with or without a byte
// order mark, counts as whole. A lone CR after a CR LF does not complete the empty line.
TEST(WholeQuoteFileTest, AFileEndsWithTheEmptyLineOfItsLastSection) {
    // The length is given because the literal holds NUL bytes, at the first of which the string
    // would otherwise end. These are 16 bytes of UTF-16LE: the mark, [S] and two line breaks.
    // Taking one byte away splits the last character; taking four removes the whole second break.
    const std::string le = std::string("\xFF\xFE[\0S\0]\0\r\0\n\0\r\0\n\0", 16);
    const struct {
        std::string bytes;
        bool whole;
    } cases[] = {
        {"", true},
        {"\xEF\xBB\xBF", true},
        {"\xEF\xBB\xBF[S]\r\nk=v\r\n\r\n", true},
        {"[S]\nk=v\n\n", true},
        {"[S]\rk=v\r\r", true},
        {"[S]\r\nk=v\r\n\r\n \t", true},
        {"[S]\r\nk=v\r\n", false},
        {"[S]\r\nk=v\r\n\r", false},
        {"[S]\r\nk=v", false},
        {"[S]\r\nk=", false},
        {le, true},
        {le.substr(0, le.size() - 1), false},
        {le.substr(0, le.size() - 4), false},
    };
    // PrintToString shows control characters in escaped form, so a failing case can be told from
    // its neighbours.
    for (const auto& c : cases) EXPECT_EQ(IsWholeQuoteFileBytes(c.bytes), c.whole) << ::testing::PrintToString(c.bytes);
}

// Cut at a tenth, half, nine tenths and all but the last hundredth of the file.
TEST_F(QuoteFileWritersTest, ACutFileIsListedAsDamagedOpensWithAWarningAndIsKeptWhenSavedOver) {
    testing::BuildQuoteFixture(q_, {2, 2, 1, true});
    const std::string whole = Saved("whole.ini");
    const std::string bytes = ReadAllBytes(whole);
    std::vector<std::string> cuts;
    for (int percent : {10, 50, 90, 99}) {
        cuts.push_back(f_.LibraryFile("cut" + IntToStr(percent) + ".ini"));
        // Multiplies before it divides, so the integer division loses less than one byte: 1234
        // bytes at 99 percent are cut to 1221.
        WriteWriterTestFile(cuts.back(), bytes.substr(0, bytes.size() * percent / 100));
    }

    TMemTable list;
    list.SetName("mtQuotes");
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, list, true);
    // The whole file and its four cuts. An ASSERT, since the loop below would check nothing on an
    // empty list.
    ASSERT_EQ(list.RecordCount(), 5);
    for (list.First(); !list.Eof(); list.Next())
        EXPECT_EQ(list.FieldByName("QUOTEDAMAGED").AsBoolean(), list.FieldByName("QUOTEFILENAME").AsString() != whole)
            << list.FieldByName("QUOTEFILENAME").AsString();

    // Opened only after the warning; the whole file without one.
    auto open = [&](const std::string& file) {
        // Cleared on each call, so that the messages checked afterwards belong to this one file.
        // The entity is new each time as well, and nothing of an earlier file can show up in the
        // alias.
        f_.dialogs_.Messages.clear();
        TKDesignerQuoteDataEntity opened;
        opened.InitializeDAO("");
        TLoadSaveQuote::LoadQuoteINIFormat(file, opened);
        return opened.Alias();
    };
    for (const std::string& file : cuts) {
        // The alias is not compared here, because a cut file need not hold it any more. What
        // counts is that opening doesn't throw and gives exactly one message, the warning.
        EXPECT_NO_THROW(open(file)) << file;
        EXPECT_EQ(f_.dialogs_.Messages, std::vector<std::string>{IncompleteQuoteFileWarning(file)}) << file;
    }
    EXPECT_EQ(open(whole), q_.Alias());
    EXPECT_TRUE(f_.dialogs_.Messages.empty());

    // A save over a cut file keeps what it still holds beside it, and says so.
    for (const std::string& file : cuts) {
        // Read before the save, as the save replaces the file under this name.
        const std::string before = ReadAllBytes(file);
        f_.dialogs_.Messages.clear();
        // Saved() puts the library folder in front again, so it gets the bare file name and
        // arrives at the same path.
        Saved(fs::path(file).filename().string());
        EXPECT_EQ(ReadAllBytes(file + ".incomplete"), before) << file;
        EXPECT_EQ(f_.dialogs_.Messages,
                  std::vector<std::string>{"The quote file " + file + " was incomplete. It is kept as " + file +
                                           ".incomplete, and the quote was saved in its place."});
        EXPECT_TRUE(IsWholeQuoteFile(file)) << file;
    }
    f_.dialogs_.Messages.clear();
    Saved("whole.ini");
    // A whole file is simply replaced: no copy is kept beside it and no message appears.
    EXPECT_FALSE(fs::exists(whole + ".incomplete"));
    EXPECT_TRUE(f_.dialogs_.Messages.empty());
    TLoadSaveQuote::BuildQuotesMemTable(Folders().sQuoteLibPath, list, true);
    // Still five, although four .incomplete files now lie in the same folder: they are not listed
    // as quotes.
    ASSERT_EQ(list.RecordCount(), 5);
    for (list.First(); !list.Eof(); list.Next()) EXPECT_FALSE(list.FieldByName("QUOTEDAMAGED").AsBoolean());
}

// The operations that rewrite part of a file do their part and keep a cut file marked
// as cut, so the save over it still keeps it beside.
TEST_F(QuoteFileWritersTest, PartialRewritesOfACutFileKeepItToldApartAsCut) {
    testing::BuildQuoteFixture(q_, {1, 1, 0, true});
    // The reference names the report's section, PDFINFO-7, which the delete and clean-up cases
    // look for.
    SetRowValues(q_, TQuoteTable::DOC, {{"REF_NO", "7"}});
    const std::string ini = Saved("q.ini");
    const std::string pdf = PathJoin(Folders().sPDFPath, "r.pdf");
    TKLumoraQuoteService service(q_);
    ASSERT_TRUE(TLoadSavePDFReport::SavePDFReport(q_, service, "%PDF", ini, pdf));
    const std::string bytes = ReadAllBytes(ini);
    // Seven bytes off the end are enough to take the closing empty line away, while nearly all of
    // the file stays for the cases to work on.
    const std::string cut = bytes.substr(0, bytes.size() - 7);
    TStringList fullApp;
    fullApp.Add("ADDED=1");
    const struct {
        const char* what;
        std::function<void()> run;
        // Shows that the operation did its work. Without it, one that left a cut file untouched
        // would pass the other checks too.
        std::function<bool(const TMemIniFile&)> done;
    } cases[] = {
        {"record", [&] { TLoadSavePDFReport::SavePDFReport(q_, service, "%PDF-2", ini, pdf + "2"); },
         [](const TMemIniFile& d) { return d.SectionExists("PDFEMAIL"); }},
        {"delete", [&] { TLoadSavePDFReport::DeletePDFFilename(ini, "7"); },
         [](const TMemIniFile& d) { return !d.SectionExists("PDFINFO-7"); }},
        {"clean-up", [&] { TLoadSavePDFReport::CleanupAllPDFFiles(ini); },
         [](const TMemIniFile& d) { return !d.SectionExists("PDFINFO-7"); }},
        {"full application", [&] { TLoadSaveQuote::EmbedQuoteINIFullApplicationSection(ini, fullApp); },
         [](const TMemIniFile& d) { return d.ReadString("FULL_APPLICATION", "ADDED", "") == "1"; }},
        {"alias", [&] { TLoadSaveQuote::FixINIAlias(ini); },
         [&](const TMemIniFile& d) { return d.ReadString("METADATA", "QUOTEFILENAME", "") == ini; }},
    };
    // Parsed from the cut text and not from the whole file, so the comparison below asks only for
    // what the cut file still held.
    const TMemIniFile before = [&] {
        TMemIniFile d;
        d.SetText(cut);
        return d;
    }();
    for (const auto& c : cases) {
        // Each case starts from the same cut bytes, so none depends on what the one before it
        // removed or added.
        WriteWriterTestFile(ini, cut);
        EXPECT_NO_THROW(c.run()) << c.what;
        EXPECT_FALSE(IsWholeQuoteFile(ini)) << c.what;
        TMemIniFile after;
        after.SetText(ReadAllBytes(ini));
        EXPECT_TRUE(c.done(after)) << c.what;
        // The two defaults differ on purpose: if PREPAREDBY were missing on both sides, "?" would
        // not equal "!" and the check would fail instead of passing on nothing.
        EXPECT_EQ(after.ReadString("METADATA", "PREPAREDBY", "?"), before.ReadString("METADATA", "PREPAREDBY", "!"))
            << c.what;
    }
    // Saved over, the cut file is kept beside with what the last rewrite left.
    const std::string last = ReadAllBytes(ini);
    Saved("q.ini");
    EXPECT_EQ(ReadAllBytes(ini + ".incomplete"), last);
    EXPECT_TRUE(IsWholeQuoteFile(ini));
}

// Four records name files in different ways. Deleting a record always removes its section and
// returns true, but the file goes with it only if its resolved place is in the PDF folder.
TEST_F(QuoteFileWritersTest, OnlyAReportFileInsideThePDFFolderIsDeleted) {
    const std::string pdfFolder = Folders().sPDFPath;
    const std::string outside = f_.LibraryFile("precious.txt");
    const std::string beside = (fs::path(pdfFolder).parent_path() / "beside.txt").string();
    const std::string inside = PathJoin(pdfFolder, "report.pdf");
    const std::string link = PathJoin(pdfFolder, "link.pdf");
    for (const std::string& f : {outside, beside, inside}) WriteWriterTestFile(f, "keep?");
    // The link itself lies in the PDF folder while its target does not, so the folder of the name
    // alone can't decide.
    fs::create_symlink(outside, link);
    const struct {
        std::string ref, file;
        bool deleted;
    } cases[] = {
        {"1", outside, false},
        {"2", pdfFolder + "/../beside.txt", false},  // begins with the folder's path, lies beside it
        {"3", link, false},                          // the link would lead outside; neither goes
        {"4", pdfFolder + "/./report.pdf", true},
    };
    // Written by hand, since the test needs file names of its own choosing in the records. Each
    // section closes with an empty line, as a whole quote file requires.
    std::string text = "\xEF\xBB\xBF[METADATA]\r\nINITYPE=1\r\n\r\n";
    for (const auto& c : cases) text += "[PDFINFO-" + c.ref + "]\r\nPDFFILENAME=" + c.file + "\r\n\r\n";
    const std::string ini = f_.LibraryFile("q.ini");
    WriteWriterTestFile(ini, text);
    for (const auto& c : cases) {
        EXPECT_TRUE(TLoadSavePDFReport::DeletePDFFilename(ini, c.ref));
        // symlink_status looks at the link itself. A plain exists() would follow it and report on
        // the target, so a deleted link and a deleted target could not be told apart.
        EXPECT_EQ(fs::exists(fs::symlink_status(c.file)), !c.deleted) << c.file;
        EXPECT_FALSE(TMemIniFile(ini).SectionExists("PDFINFO-" + c.ref));
    }
    // The contents are compared as well, since a file that was emptied would still exist.
    EXPECT_EQ(ReadAllBytes(outside), "keep?");
    EXPECT_EQ(ReadAllBytes(beside), "keep?");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(inside));
}

class LongQuoteNameTest : public ::testing::Test {
protected:
    // Declared before reader_, so the services are exchanged on top of what this fixture set up,
    // and reader_ is destroyed first.
    testing::TQuoteFileFixture f_;
    TKDesignerQuoteDataEntity& q_ = f_.quote_;
    // The real reader in place of the model's double.
    TScopedQuoteModelServices reader_{[] {
        // Copies the services now in force and exchanges a single entry; the others stay as they
        // were.
        TQuoteModelServices s = QuoteModelServices();
        s.QuoteFileStore = QuoteFileServices().QuoteFileStore;
        return s;
    }()};
};

// Names the file system takes (255 bytes) but not with a temporary's suffix.
TEST_F(LongQuoteNameTest, AnAliasOf230BytesOr120AccentedLettersSavesAndOpens) {
    f_.BuildGoldenQuote();
    std::string accented;
    // Each letter takes two bytes in UTF-8, so the alias has 240 bytes and the file name 244 with
    // ".ini". The plain alias gives 234.
    for (int i = 0; i < 120; ++i) accented += "\xC3\xA9";  // é
    for (const std::string& alias : {std::string(230, 'A'), accented}) {
        SetRowValues(q_, TQuoteTable::DOC, {{"ALIAS", alias}});
        TKLumoraQuoteService service(q_);
        f_.dialogs_.Messages.clear();
        ASSERT_TRUE(TFQuoteHelper::SaveQuote(q_, service)) << ::testing::PrintToString(f_.dialogs_.Messages);
        // The alias must appear in the file name in full, neither shortened nor changed.
        EXPECT_EQ(q_.FileName(), f_.LibraryFile(alias + ".ini"));
        EXPECT_TRUE(fs::exists(q_.VXPFilename()));
        EXPECT_TRUE(TLoadSaveQuote::IsQuoteINIFormat(q_.FileName()));
        TKDesignerQuoteDataEntity opened;
        // Reads the quote back through the file store put in by reader_, into an entity that has
        // seen nothing of the saved one.
        opened.InitializeDAO(q_.FileName());
        EXPECT_EQ(opened.Alias(), alias);
    }
    // However the writer names its temporaries for such long names, none ending in .tmp may remain
    // after the saves.
    for (const auto& e : fs::directory_iterator(Folders().sQuoteLibPath))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(LongQuoteNameTest, ASaveOnAFullDiskSaysSoAndKeepsTheOldFile) {
    f_.BuildGoldenQuote();
    TKLumoraQuoteService service(q_);
    const std::string ini = f_.LibraryFile("full.ini");
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, ini, "", false));
    const std::string before = ReadAllBytes(ini);
    // Changes the quote, so the second save would write other bytes than the first. Otherwise the
    // comparison at the end could not tell the old file from a new one.
    SetRowValues(q_, TQuoteTable::DOC, {{"ALIAS", std::string(200, 'x')}});
    f_.dialogs_.Messages.clear();
    bool saved = true;
    {
        // Half the size of the file just saved, so a quote of about that size can't be written
        // out: of 10000 bytes, 5000 would fit. The block keeps the limit to this one save.
        vx::testing::TFileSizeLimit limit(before.size() / 2);
        saved = TLoadSaveQuote::SaveQuote(q_, service, ini, "", false);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(f_.dialogs_.Messages, std::vector<std::string>{"An error occured while saving the quote. There is not "
                                                             "enough free space on the disk to save \"" +
                                                             ini + "\"."});
    // Byte for byte the earlier file, so the failed save neither cut it short nor replaced it.
    EXPECT_EQ(ReadAllBytes(ini), before);
}

}  // namespace
}  // namespace vx
