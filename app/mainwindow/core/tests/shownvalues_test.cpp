// What the saved-quote screens show of stored values: the alias of an imported quote,
// the dates in the lives' names, a save day of one quote deleted from the date sort,
// and the reason of a failed VXP import said once.
#include "app/mainwindow/core/shownvalues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/mainwindow/core/policystatus.h"
#include "app/mainwindow/core/quoteimport.h"
#include "app/mainwindow/core/savedquotes.h"
#include "app/mainwindow/core/tests/savedquoteslibrary.h"
#include "platform/textfmt.h"
#include "quoteservice/loadsavequote.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using savedtest::Day;
using savedtest::TQuoteLibrary;

// Returned by value, so a test can alter its own copy, as the date test below does for another
// country.
TFormatSettings ProgramFormat() { return ApplicationFormatSettings("R"); }

TEST(ShownValues, AWholePathShowsAsTheFileNameAndOtherAliasesStay) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // A slash alone does not make a path: "Smith/Jones trust" must come back unchanged, while the
    // absolute names ending in .ini lose their folders and extension. Brackets belong to the file
    // name, so "/tmp/Smith(1).ini" gives "Smith(1)".
    const Case cases[] = {
        {"/home/anna/.vextor/QuoteLibrary/Jane Doe (2021-11-17).ini", "Jane Doe (2021-11-17)"},
        {"/tmp/Smith(1).ini", "Smith(1)"},
        {"Smith family", "Smith family"},
        {"Smith/Jones trust", "Smith/Jones trust"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownAlias(c.stored), c.shown) << c.stored;
}

TEST(ShownValues, TheDateInALifesNameTakesTheProgramsShortForm) {
    // In this test plain fs is the format settings, not the alias for std::filesystem used
    // elsewhere.
    const TFormatSettings fs = ProgramFormat();
    // The expected texts below are written with dashes, so a different short form would make every
    // comparison pointless; the test stops here instead.
    ASSERT_EQ(fs.ShortDateFormat, "yyyy-mm-dd");
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Only a real date in brackets is rewritten. Month 13 and day 40 make no date, so that text
    // keeps its slashes, and a name already in the short form must not change a second time.
    const Case cases[] = {
        {"Anna Botha (1980/05/17)", "Anna Botha (1980-05-17)"},
        {"(1975/08/20)", "(1975-08-20)"},
        {"Anna Botha ()", "Anna Botha ()"},             // no birth date stored
        {"Anna Botha (1980/13/40)", "Anna Botha (1980/13/40)"},  // not a date: left as it is
        {"Anna Botha (1980-05-17)", "Anna Botha (1980-05-17)"},
        {"Solo", "Solo"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownLifeName(c.stored, fs), c.shown) << c.stored;
    // A country writing its dates otherwise gets its own form.
    TFormatSettings other = fs;
    // The stored text stays year first with slashes whatever the settings; only the shown form
    // follows them, so 1980/05/17 comes out as 17.05.1980.
    other.ShortDateFormat = "dd.mm.yyyy";
    other.DateSeparator = '.';
    EXPECT_EQ(ShownLifeName("Anna Botha (1980/05/17)", other), "Anna Botha (17.05.1980)");

    // The same conversion has to reach the person cards, which take the lives as quoted entries
    // L0, L1 and are expected in that order.
    const TFormatSettings program = ProgramFormat();
    const std::vector<TPersonCard> cards =
        FileCards("\"L0=Anna Botha (1980/05/17)\",\"L1=Ben Botha (1978/02/03)\"", "", "DejaVu Sans", &program);
    // Asserted, not expected: the lines below index the vector and would read past its end if a
    // card were lacking.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].Name, "Anna Botha (1980-05-17)");
    EXPECT_EQ(cards[1].Name, "Ben Botha (1978-02-03)");
}

// googletest builds a new fixture for each test, so a library and a list are never shared. The
// list knows only the rows handed to it, so files are written first, then scanned, then passed to
// SetRows.
class ShownLibrary : public ::testing::Test {
protected:
    TQuoteLibrary lib_;
    TSavedQuotesList list_;
};

TEST_F(ShownLibrary, AnImportedQuoteShowsItsAliasNotItsPath) {
    // No name and a birth date of 0, so that later only the alias can name the quote in the list.
    const std::string outside = lib_.Write({"outside.ini", "", "", 0, "Anything", 1, Day(2024, 3, 5)});
    const fs::path source = fs::path(lib_.Folder()).parent_path() / "elsewhere";
    fs::create_directories(source);
    // Moved out of the library so that the import has a source elsewhere and the scan finds one
    // quote, the imported one.
    fs::rename(outside, source / "Jane Doe.ini");
    const TQuoteImportResult imported = ImportQuoteFile((source / "Jane Doe.ini").string(), lib_.Folder(),
                                                        Folders().sLogPath);
    // The rest reads imported.Target, which means nothing after a failed import.
    ASSERT_TRUE(imported.Ok) << imported.Message;

    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    ASSERT_EQ(list_.Rows().size(), 1u);
    // The alias comes from the name of the imported file, not from the "Anything" it was first
    // written with.
    EXPECT_EQ(list_.Rows()[0].Alias, "Jane Doe");
    // Without a birth date the quote is listed by its alias, in its letter's group.
    const std::vector<TProposalItem> summary = list_.Summary();
    // Two items for one quote: the letter heading first, then the quote under it.
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].Text, "J");
    EXPECT_EQ(summary[1].Text, "Jane Doe");
    EXPECT_EQ(summary[1].Detail, "Alias: Jane Doe");
    // Details are looked up by the text shown in the summary, so that text must also work as the
    // key.
    EXPECT_EQ(list_.DetailFor(summary[1].Text).at(0).Detail, "Alias: Jane Doe");
    EXPECT_EQ(ReadQuoteStatusFile(imported.Target, ProgramFormat()).QuoteAlias, "Alias: Jane Doe");
    // The file itself keeps the whole path, as other readers of it expect.
    EXPECT_NE(vx::testing::ReadAllBytes(imported.Target).find(imported.Target), std::string::npos);
}

TEST_F(ShownLibrary, InTheDateSortADayOfOneQuoteIsDeletedAsThatQuote) {
    // Jane first is alone on 5 March, while Jane second and Piet share 7 March. The date sort must
    // therefore give one day holding a single quote and one holding two.
    lib_.Write({"doe1.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane first", 1, Day(2024, 3, 5), true});
    lib_.Write({"doe2.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane second", 1, Day(2024, 3, 7)});
    lib_.Write({"adams.ini", "Adams", "Piet", Day(1975, 1, 2), "Piet", 1, Day(2024, 3, 7)});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    list_.SetSort(TProposalSort::SaveDateAscending);
    std::vector<TProposalItem> summary = list_.Summary();
    ASSERT_EQ(summary.size(), 4u);
    const TProposalItem single = summary[1], several = summary[3];
    // The tag tells the two kinds of day apart: 1 for the day with one quote, 2 for the day with
    // two. Were these swapped, the checks below would delete the wrong item.
    ASSERT_EQ(single.Tag, 1);
    ASSERT_EQ(several.Tag, 2);

    // The day of several quotes opens, so it is refused as a whole.
    EXPECT_FALSE(list_.DeleteQuestion(several, true).Allowed);
    const TDeleteQuestion q = list_.DeleteQuestion(single, true);
    EXPECT_TRUE(q.Allowed);
    EXPECT_EQ(q.Text, kDeleteOneQuestion);
    EXPECT_EQ(list_.Delete(single), "");
    EXPECT_FALSE(fs::exists(lib_.Path("doe1.ini")));
    // The twin file, whose name is derived from the quote's, has to go together with it.
    EXPECT_FALSE(fs::exists(TLoadSaveQuote::QuoteTwinFileName(lib_.Path("doe1.ini"))));
    EXPECT_TRUE(fs::exists(lib_.Path("doe2.ini")));
    EXPECT_TRUE(fs::exists(lib_.Path("adams.ini")));
    // Three rows become two without a new scan: Delete keeps the list in step with the folder.
    EXPECT_EQ(list_.Rows().size(), 2u);
    // Refused days delete nothing.
    EXPECT_EQ(list_.Delete(several), "");
    // An empty return does not prove that something was deleted, since the refused day gives it
    // too; the unchanged row count does.
    EXPECT_EQ(list_.Rows().size(), 2u);
}

TEST_F(ShownLibrary, AFailedUploadFileImportGivesItsReasonOnce) {
    const fs::path source = fs::path(lib_.Folder()).parent_path() / "elsewhere";
    fs::create_directories(source);
    struct Case {
        const char* file;
        const char* text;
    };
    // Three ways to fail: XML cut off before its closing tags, a file with no bytes, and
    // well-formed XML without a quotation.
    const Case cases[] = {{"Broken.vxp", "<Application><Quotation>"},
                          {"Empty.vxp", ""},
                          {"NoQuote.vxp", "<Application></Application>"}};
    const std::string prefix = "An error occured while importing the VXP file. ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The temporary stream is closed at the end of this statement, so the import reads a
        // complete file.
        std::ofstream(source / c.file, std::ios::binary) << c.text;
        const TQuoteImportResult r = ImportQuoteFile((source / c.file).string(), lib_.Folder(), Folders().sLogPath);
        ASSERT_FALSE(r.Ok);
        ASSERT_EQ(r.Message.rfind(prefix, 0), 0u) << r.Message;
        const std::string reason = r.Message.substr(prefix.size());
        // Trimmed first, so a reason made of blanks counts as none.
        ASSERT_FALSE(Trim(reason).empty()) << r.Message;
        // Neither the reason repeated in brackets nor empty brackets.
        const std::string firstWords = reason.substr(0, std::min<std::size_t>(reason.size(), 12));
        // The prefix is 47 characters long, so the reason starts at index 47 and the search at 48:
        // it cannot find the reason's own start, only a second copy of its first 12 characters.
        EXPECT_EQ(r.Message.find(firstWords, prefix.size() + 1), std::string::npos) << r.Message;
        EXPECT_EQ(r.Message.find("()"), std::string::npos) << r.Message;
    }
}

}  // namespace
}  // namespace vx::mainwindow
