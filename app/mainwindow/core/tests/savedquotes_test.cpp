// The saved-quotes list over a library of real quote files.
#include "app/mainwindow/core/savedquotes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/mainwindow/core/tests/savedquoteslibrary.h"
#include "platform/inifile.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using savedtest::Day;
using savedtest::TQuoteLibrary;

// Exercises TSavedQuotesList from scan to deletion, with quote files in a library folder of its
// own as input. Tests write files, scan them with ScanQuoteLibrary, pass the rows to SetRows, then
// set a sort or filter and read Summary, DetailFor or Visible. Texts flattens a summary into one
// string so that order, headers and wording are compared at once. Rows are a snapshot: after a
// change on disk the list shows it only once the library is scanned again, while Delete updates
// the rows itself.
std::string Texts(const std::vector<TProposalItem>& items) {
    std::string out;
    for (const TProposalItem& i : items) {
        if (!out.empty()) out += " | ";
        out += i.Kind == TProposalItemKind::Header ? "[" + i.Text + "]" : i.Text + " / " + i.Detail;
    }
    return out;
}

class SavedQuotesTest : public ::testing::Test {
protected:
    TQuoteLibrary lib_;
    TSavedQuotesList list_;

    // Doe Jane twice (two days), Adams, a name starting with a blank, a digit, an
    // alias-only quote, Zulu.
    void WriteSample() {
        // After the alias come the status, the day saved, whether a VXP twin is written, and the
        // insured life. Tests rely on these values: the two Doe quotes share name and birth date
        // but have statuses 1 and 3, and doe1 alone has a twin.
        lib_.Write({"doe1.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane first", 1, Day(2024, 3, 5), true});
        lib_.Write({"doe2.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane second", 3, Day(2024, 3, 7)});
        lib_.Write({"adams.ini", "Adams", "Piet", Day(1975, 1, 2), "O'Neil plan_1 100%", 4, Day(2024, 3, 5)});
        lib_.Write({"blank.ini", " ", "", 0, " ", 5, Day(2024, 3, 6)});
        // Without a surname or first name the alias serves as the display name, which puts this
        // quote under the header 7.
        lib_.Write({"digit.ini", "", "", 0, "7 Eleven", 6, Day(2024, 3, 6)});
        lib_.Write({"zulu.ini", "zulu", "Themba", Day(1990, 7, 1), "Cover", 2, Day(2024, 3, 7), false, "Sipho"});
        list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    }
    // Matches the bare file name. The pointer refers to a row of the list and must not be used
    // after the rows change; it is null when no row matches.
    const TSavedQuoteRow* RowOf(const std::string& name) const {
        for (const TSavedQuoteRow& r : list_.Rows())
            if (fs::path(r.FileName).filename() == name) return &r;
        return nullptr;
    }
};

TEST_F(SavedQuotesTest, TheScanReadsEveryQuoteFileOfTheLibrary) {
    WriteSample();
    ASSERT_EQ(list_.Rows().size(), 6u);
    const TSavedQuoteRow* doe = RowOf("doe1.ini");
    ASSERT_TRUE(doe);
    // Nine characters cover "Doe Jane " with its blank; more text follows, so the other tests take
    // the full name from the row instead of spelling it out.
    EXPECT_EQ(doe->DisplayName.substr(0, 9), "Doe Jane ");
    EXPECT_EQ(doe->Alias, "Jane first");
    EXPECT_EQ(doe->FileName, lib_.Path("doe1.ini"));
    EXPECT_DOUBLE_EQ(doe->DateSaved, Day(2024, 3, 5));
    EXPECT_EQ(RowOf("digit.ini")->DisplayName, "7 Eleven");
    EXPECT_EQ(RowOf("adams.ini")->Status, 4);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ScanQuoteLibrary(lib_.Path("missing")).empty());
}

TEST_F(SavedQuotesTest, NameSortsGroupByFirstCharacterAndCountEqualNamesAsOnePerson) {
    WriteSample();
    const std::string doe = RowOf("doe1.ini")->DisplayName, adams = RowOf("adams.ini")->DisplayName,
                      zulu = RowOf("zulu.ini")->DisplayName;
    // Six rows give eight items: the two Doe quotes merge, the blank name gets neither header nor
    // item, and the four names left each have a header. That puts Adams at index 3 and Doe at
    // index 5. The lower-case zulu still falls under Z.
    std::vector<TProposalItem> items = list_.Summary();
    EXPECT_EQ(Texts(items), "[7] | 7 Eleven / Alias: 7 Eleven | [A] | " + adams + " / Alias: O'Neil plan_1 100% | [D] | " +
                                doe + " / 2 quote(s) | [Z] | " + zulu + " / Alias: Cover");
    // The person of two quotes: no file of its own, a chevron, Tag 2.
    const TProposalItem& two = items[5];
    EXPECT_EQ(two.Tag, 2);
    EXPECT_TRUE(two.Chevron);
    EXPECT_EQ(two.FileName, "");
    // One quote: its file, no chevron.
    EXPECT_EQ(items[3].Tag, 1);
    EXPECT_FALSE(items[3].Chevron);
    EXPECT_EQ(items[3].FileName, lib_.Path("adams.ini"));
    EXPECT_EQ(items[0].Tag, 0);

    // The order of the groups turns round as well, so the digit group moves from first to last.
    list_.SetSort(TProposalSort::SurnameDescending);
    EXPECT_EQ(Texts(list_.Summary()), "[Z] | " + zulu + " / Alias: Cover | [D] | " + doe + " / 2 quote(s) | [A] | " +
                                          adams + " / Alias: O'Neil plan_1 100% | [7] | 7 Eleven / Alias: 7 Eleven");
}

TEST_F(SavedQuotesTest, DateSortsListEveryDayOnceAndTheNamesNoGroupTakes) {
    WriteSample();
    // A save date of 0 is day zero of the date count, which is shown as 1899-12-30.
    lib_.Write({"undated.ini", "", "", 0, "Undated", 1, 0});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    list_.SetSort(TProposalSort::SaveDateAscending);
    // The counts add up to all seven rows (1 + 2 + 2 + 2), so the blank name that the name sorts
    // leave out is reachable here.
    EXPECT_EQ(Texts(list_.Summary()),
              "[1899-12-30] | 1899-12-30 / 1 quote | [2024-03-05] | 2024-03-05 / 2 quote(s) | [2024-03-06] | "
              "2024-03-06 / 2 quote(s) | [2024-03-07] | 2024-03-07 / 2 quote(s)");
    // A day is a group even with a single quote, as on 1899-12-30: it keeps its chevron and names
    // no file, unlike a person with one quote.
    for (const TProposalItem& i : list_.Summary())
        if (i.Kind == TProposalItemKind::Summary) {
            EXPECT_TRUE(i.Chevron);
            EXPECT_EQ(i.FileName, "");
        }
    // The blank name is on 2024-03-06 with the digit.
    std::vector<TProposalItem> day = list_.DetailFor("2024-03-06");
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0].FileName, lib_.Path("blank.ini"));
    list_.SetSort(TProposalSort::SaveDateDescending);
    // The first item is the header and the last is a summary line, so the two checks together see
    // both ends of the reversed list.
    EXPECT_EQ(list_.Summary().front().Text, "2024-03-07");
    EXPECT_EQ(list_.Summary().back().Detail, "1 quote");
    // The undated quote is listed by its alias in the name sorts.
    list_.SetSort(TProposalSort::SurnameAscending);
    EXPECT_NE(Texts(list_.Summary()).find("Undated / Alias: Undated"), std::string::npos);
}

TEST_F(SavedQuotesTest, DetailItemsCarryTheirRecordNumberAndFile) {
    WriteSample();
    const std::string doe = RowOf("doe1.ini")->DisplayName;
    // The key is the item's text, so it depends on the sort: a display name here, a day such as
    // 2024-03-07 under the date sorts.
    std::vector<TProposalItem> detail = list_.DetailFor(doe);
    ASSERT_EQ(detail.size(), 2u);
    // The empty name, 7 Eleven, Adams, then the two Doe rows: record numbers 4 and 5.
    EXPECT_TRUE(detail[0] ==
                (TProposalItem{TProposalItemKind::Detail, doe, "Alias: Jane first", 4, lib_.Path("doe1.ini"), false}));
    // Record numbers count through the whole sorted list from 1, not within the person, and the
    // blank name takes a number although the summary leaves it out.
    EXPECT_EQ(detail[1].Tag, 5);
    EXPECT_EQ(detail[1].Detail, "Alias: Jane second");
    EXPECT_EQ(list_.FirstFileFor(doe), lib_.Path("doe1.ini"));
    EXPECT_EQ(list_.FirstFileFor("nobody"), "");
    list_.SetSort(TProposalSort::SaveDateAscending);
    // Two quotes were saved that day, doe2.ini and zulu.ini, and the first in the list's order is
    // returned.
    EXPECT_EQ(list_.FirstFileFor("2024-03-07"), lib_.Path("doe2.ini"));
}

TEST_F(SavedQuotesTest, AQuoteWhoseFileIsCutShortIsListedAsDamaged) {
    WriteSample();
    const std::string cut = lib_.Path("adams.ini");
    const std::uintmax_t size = fs::file_size(cut);
    // Cuts off the last third, for example 3000 bytes to 2000. The name and alias must survive in
    // the part that is kept, as the checks below look them up.
    fs::resize_file(cut, size - size / 3);
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    ASSERT_EQ(list_.Rows().size(), 6u);
    // Compares the flag with whether this is the cut file, so a sound quote wrongly marked fails
    // too.
    for (const TSavedQuoteRow& r : list_.Rows()) EXPECT_EQ(r.Damaged, r.FileName == cut) << r.FileName;
    const std::vector<TProposalItem> detail = list_.DetailFor(RowOf("adams.ini")->DisplayName);
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0].Detail, "Alias: O'Neil plan_1 100% (damaged: the file is incomplete)");
    EXPECT_NE(Texts(list_.Summary()).find("O'Neil plan_1 100% (damaged: the file is incomplete)"), std::string::npos);
    EXPECT_EQ(list_.DetailFor(RowOf("doe2.ini")->DisplayName)[1].Detail, "Alias: Jane second");
}

TEST_F(SavedQuotesTest, StatusOptionsGroupTheStatusesAndAFileWithoutOneIsAQuote) {
    // Written with status 2 and then stripped of the key, so the 1 read back can only be the
    // default for a missing status.
    const std::string none = lib_.Write({"none.ini", "", "", 0, "No status", 2, Day(2024, 1, 1)});
    {
        TMemIniFile ini(none);
        ini.DeleteKey("METADATA", "QUOTESTATUS");
        ini.UpdateFile();
    }
    for (int s = 0; s <= 7; ++s) lib_.Write({"s" + std::to_string(s) + ".ini", "", "", 0, "S" + std::to_string(s), s, Day(2024, 1, 1)});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    EXPECT_EQ(RowOf("none.ini")->Status, 1);
    // The options other than All split the nine quotes without overlap: 3 + 2 + 1 + 1 + 2. The
    // quote without a status goes with 0 and 1.
    struct {
        TStatusOption option;
        std::string aliases;
    } cases[] = {
        {TStatusOption::All, "No status S0 S1 S2 S3 S4 S5 S6 S7"},
        {TStatusOption::Quote, "No status S0 S1"},
        {TStatusOption::Application, "S2 S3"},
        {TStatusOption::AcceptedApplication, "S4"},
        {TStatusOption::SubmittingApplication, "S5"},
        {TStatusOption::SubmittedApplication, "S6 S7"},
    };
    for (const auto& c : cases) {
        list_.SetFilter({"", {}, c.option});
        std::string shown;
        for (int i : list_.Visible()) shown += (shown.empty() ? "" : " ") + list_.Rows()[i].Alias;
        EXPECT_EQ(shown, c.aliases) << static_cast<int>(c.option);
    }
}

TEST_F(SavedQuotesTest, TheSearchIsALiteralSubstringOfTheCheckedFields) {
    WriteSample();
    // Gives the file names without ending in the order shown. The filter stays set after the call,
    // but each call replaces it as a whole.
    const auto shown = [&](const std::string& text, TSearchFields fields, TStatusOption status = TStatusOption::All) {
        list_.SetFilter({text, fields, status});
        std::string out;
        for (int i : list_.Visible()) out += (out.empty() ? "" : " ") + fs::path(list_.Rows()[i].FileName).stem().string();
        return out;
    };
    const TSearchFields names{true, false, false}, lives{false, true, false}, both{true, true, false}, free{};
    // The alias is no searched field unless it is the display name; the file name is free text only.
    struct {
        // The apostrophe finds nothing even in a free search, because only the alias of Adams
        // holds one. As wildcards, "e%n" and "e_e" would both match "Eleven", so their empty
        // results show that they are taken literally. Themba applies for the zulu quote while
        // Sipho is its insured life, which is why each name is found by one box and not the other.
        std::string text;
        TSearchFields fields;
        std::string files;
    } cases[] = {
        {"DOE", names, "doe1 doe2"},
        {"doe", free, "doe1 doe2"},
        {"'", free, ""},
        {"'", names, ""},
        {"%", names, ""},
        {"_", names, ""},
        {"eleven", names, "digit"},
        {"e%n", names, ""},
        {"e_e", names, ""},
        {"ZULU.INI", names, ""},
        {"ZULU.INI", free, "zulu"},
        {"Sipho", lives, "zulu"},
        {"Sipho", both, "zulu"},
        {"Sipho", names, ""},
        {"Sipho", free, "zulu"},
        {"Themba", lives, ""},
        {"Themba", both, "zulu"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.text, c.fields), c.files) << c.text;
    // Quotes, per cent signs and underscores match themselves where a name holds them.
    lib_.Write({"oneil.ini", "O'Neil_100%", "Sean", Day(1970, 1, 1), "x", 1, Day(2024, 1, 1)});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    // "L_1" sits inside "O'Neil_100%" once case is ignored, so literal matching and case folding
    // are tested together.
    for (const char* t : {"'", "%", "_", "o'neil_100%", "L_1"}) EXPECT_EQ(shown(t, names), "oneil") << t;
    // Text and status together.
    EXPECT_EQ(shown("doe", names, TStatusOption::Application), "doe2");
    // An empty text matches every name, which leaves the status alone to decide.
    EXPECT_EQ(shown("", names, TStatusOption::AcceptedApplication), "adams");
    // Latin-1 letters fold too.
    lib_.Write({"e.ini", "\xC3\x89mile", "Zola", Day(1970, 1, 1), "x", 1, Day(2024, 1, 1)});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    // The file holds a capital É and the search a small é. In UTF-8 they differ in their second
    // byte, 89 against A9, so folding ASCII letters alone would not find the quote.
    EXPECT_EQ(shown("\xC3\xA9mile", names), "e");
}

TEST(SavedQuotesChecks, TheSearchFieldBoxesStayConsistent) {
    using S = TSearchFieldSender;
    // The boxes are Applicants, LifeAssureds and FreeText, and the sender is the one just clicked.
    // With no box left, FreeText comes on. Clicking FreeText on clears the other two, and clicking
    // a name box on clears FreeText, except that all three set with LifeAssureds as sender stay as
    // they are. A FreeText box just switched off leaves Applicants alone.
    struct {
        TSearchFields in;
        S sender;
        TSearchFields out;
    } cases[] = {
        {{false, false, false}, S::None, {false, false, true}},
        {{false, false, false}, S::Applicants, {false, false, true}},
        {{true, true, true}, S::FreeText, {false, false, true}},
        {{true, false, true}, S::Applicants, {true, false, false}},
        {{false, true, true}, S::LifeAssureds, {false, true, false}},
        {{true, true, true}, S::LifeAssureds, {true, true, true}},
        {{true, false, true}, S::FreeText, {false, false, true}},
        {{true, false, false}, S::FreeText, {true, false, false}},
        {{false, false, true}, S::None, {false, false, true}},
    };
    for (const auto& c : cases) {
        const TSearchFields got = AdjustSearchFieldChecks(c.in, c.sender);
        // On failure the input prints as three digits followed by the sender's number, so {true,
        // false, true} starts with 101.
        EXPECT_EQ(got, c.out) << c.in.Applicants << c.in.LifeAssureds << c.in.FreeText << static_cast<int>(c.sender);
    }
}

TEST_F(SavedQuotesTest, DeletingOneQuoteTakesItsTwinAndAPersonTakesOnlyTheVisibleQuotes) {
    WriteSample();
    ASSERT_TRUE(fs::exists(lib_.Path("doe1.VXP")));
    const std::string doe = RowOf("doe1.ini")->DisplayName;
    std::vector<TProposalItem> detail = list_.DetailFor(doe);
    EXPECT_EQ(list_.DeleteQuestion(detail[0], false).Text, "Are you sure you want to delete the selected quote?");
    EXPECT_EQ(list_.Delete(detail[0]), "");
    EXPECT_FALSE(fs::exists(lib_.Path("doe1.ini")));
    EXPECT_FALSE(fs::exists(lib_.Path("doe1.VXP")));
    EXPECT_EQ(list_.Rows().size(), 5u);

    // All of a person: only the quotes the filter shows; the hidden one stays.
    lib_.Write({"doe3.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane third", 3, Day(2024, 3, 8), true});
    // Status 6 belongs to SubmittedApplication, so the Application filter set below hides this
    // quote from the deletion.
    lib_.Write({"doe4.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane fourth", 6, Day(2024, 3, 8)});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    list_.SetFilter({"doe", {true, false, false}, TStatusOption::Application});
    const std::vector<TProposalItem> items = list_.Summary();
    // One header and one person: of the three Doe quotes left, only doe2 and doe3, both with
    // status 3, pass the filter.
    ASSERT_EQ(items.size(), 2u);
    const TProposalItem person = items[1];
    ASSERT_EQ(person.Tag, 2);
    const TDeleteQuestion q = list_.DeleteQuestion(person, true);
    EXPECT_TRUE(q.Allowed);
    // The number is that of the visible quotes, 2, and not of all three the person has.
    EXPECT_EQ(q.Text, "Are you sure you want to delete all (2) the quotes for this user?");
    EXPECT_EQ(list_.Delete(person), "");
    for (const char* f : {"doe2.ini", "doe3.ini", "doe3.VXP"}) EXPECT_FALSE(fs::exists(lib_.Path(f))) << f;
    EXPECT_TRUE(fs::exists(lib_.Path("doe4.ini")));
    EXPECT_TRUE(fs::exists(lib_.Path("adams.ini")));
    // Five rows after the first deletion, plus two written, less two deleted.
    EXPECT_EQ(list_.Rows().size(), 5u);
    list_.ClearFilter();
    // With one quote left, the person is shown by its alias again and no longer by a count.
    EXPECT_NE(Texts(list_.Summary()).find(doe + " / Alias: Jane fourth"), std::string::npos);
}

TEST_F(SavedQuotesTest, ASaveDayIsNeverDeletedAndFailuresAreReported) {
    WriteSample();
    list_.SetSort(TProposalSort::SaveDateAscending);
    // Index 0 is the header, so index 1 is the item for the first day, 2024-03-05.
    const TProposalItem day = list_.Summary()[1];
    const TDeleteQuestion q = list_.DeleteQuestion(day, true);
    EXPECT_FALSE(q.Allowed);
    EXPECT_EQ(q.Text, kDayNotDeleted);
    // An empty result means that no error arose, not that something was deleted: for a day nothing
    // is removed and all six rows remain.
    EXPECT_EQ(list_.Delete(day), "");
    EXPECT_EQ(list_.Rows().size(), 6u);
    EXPECT_FALSE(list_.DeleteQuestion(list_.Summary()[0], true).Allowed);
    // A day's detail item may go.
    EXPECT_TRUE(list_.DeleteQuestion(list_.DetailFor(day.Text)[0], false).Allowed);

    // A file gone meanwhile: reported; the row leaves the list.
    list_.SetSort(TProposalSort::SurnameAscending);
    fs::remove(lib_.Path("zulu.ini"));
    // The library is not scanned again after the removal, so the list still offers the missing
    // file.
    TProposalItem zulu = list_.Summary().back();
    ASSERT_EQ(zulu.FileName, lib_.Path("zulu.ini"));
    EXPECT_EQ(list_.Delete(zulu), "Error deleting file (" + lib_.Path("zulu.ini") + "). [No such file or directory]");
    EXPECT_EQ(list_.Rows().size(), 5u);
    // Of a person's quotes, the missing one is named and the others still go.
    const std::string doe = RowOf("doe1.ini")->DisplayName;
    fs::remove(lib_.Path("doe2.ini"));
    TProposalItem person;
    for (const TProposalItem& i : list_.Summary())
        if (i.Text == doe) person = i;
    // A missing file among a person's quotes is reported in other words than a single one, and
    // both rows go: five less two leaves three.
    EXPECT_EQ(list_.Delete(person), "ERROR: Could not find file " + lib_.Path("doe2.ini") + " to be deleted.");
    EXPECT_FALSE(fs::exists(lib_.Path("doe1.ini")));
    EXPECT_EQ(list_.Rows().size(), 3u);
}

TEST_F(SavedQuotesTest, AFileThatCannotBeDeletedStaysListed) {
    // Root is not bound by the folder's permission bits, so the deletion would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root deletes in a read-only folder";
    WriteSample();
    const fs::path folder = lib_.Folder();
    // Removing a file needs write permission on its folder, not on the file itself.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    TProposalItem adams = list_.Summary()[3];
    const std::string err = list_.Delete(adams);
    // Write permission comes back before any check, so the folder can be cleaned up whatever the
    // outcome.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(err, "Error deleting file (" + lib_.Path("adams.ini") + "). [Permission denied]");
    EXPECT_EQ(list_.Rows().size(), 6u);
}

TEST(SavedQuotesChecks, TheTwinIsFoundByTheExtensionOnly) {
    TQuoteLibrary lib;
    // The folder name holds ".ini" as well. Replacing that text throughout the path would lead to
    // old.VXP.d/q.VXP, which is created below as a decoy and must survive.
    const fs::path folder = fs::path(lib.Folder()) / "old.ini.d";
    fs::create_directories(folder);
    const std::string file = (folder / "q.ini").string();
    std::ofstream(file) << "x";
    std::ofstream((folder / "q.VXP").string()) << "x";
    fs::create_directories(fs::path(lib.Folder()) / "old.VXP.d");
    std::ofstream((fs::path(lib.Folder()) / "old.VXP.d" / "q.VXP").string()) << "x";
    EXPECT_EQ(DeleteQuoteFiles(file), "");
    EXPECT_FALSE(fs::exists(folder / "q.VXP"));
    EXPECT_TRUE(fs::exists(fs::path(lib.Folder()) / "old.VXP.d" / "q.VXP"));
}

}  // namespace
}  // namespace vx::mainwindow
