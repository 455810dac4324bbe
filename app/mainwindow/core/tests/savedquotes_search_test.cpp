// The saved-quotes list's free search over each of its fields, and deletions the
// system refuses (refused to every user, root included, so this runs everywhere).
#include "app/mainwindow/core/savedquotes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/mainwindow/core/tests/savedquoteslibrary.h"
#include "platform/inifile.h"
#include "testsupport/unlinkfaults.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using savedtest::Day;
using savedtest::TQuoteLibrary;

// Checks TSavedQuotesList over quote files on disk: which quotes a search text shows, and what
// stays listed when a deletion fails. Files are written first, then ScanQuoteLibrary reads them
// and SetRows hands the rows to the list, so a later write shows up only after another scan. Shown
// sets a filter and leaves it in place, which affects whatever is asked of list_ afterwards.
// ItemOf finds the summary item that Delete needs.
class SavedQuotesSearchTest : public ::testing::Test {
protected:
    TQuoteLibrary lib_;
    TSavedQuotesList list_;

    // Writes a quote and gives its file a reference and a policy number.
    void WriteNumbered(const savedtest::TSampleQuote& q, const std::string& ref, const std::string& policy) {
        // Write returns the path of the new file, which is then reopened to add the two keys;
        // UpdateFile puts them on disk.
        TMemIniFile ini(lib_.Write(q));
        ini.WriteString("METADATA", "QUOTEREF", ref);
        ini.WriteString("METADATA", "POLICY_NUMBER", policy);
        ini.UpdateFile();
    }
    void WriteSample() {
        WriteNumbered({"kruger.ini", "Kruger", "Anna", Day(1984, 6, 3), "Anna cover", 1, Day(2024, 3, 5), false, "Lindiwe"},
                      "Q77123", "PN-55-901");
        WriteNumbered({"venter.ini", "Venter", "Koos", Day(1979, 2, 9), "Koos cover", 1, Day(2024, 3, 6), false, "Mpho"},
                      "Q31800", "PN-12-044");
        list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    }
    std::string Shown(const std::string& text, TSearchFields fields) {
        list_.SetFilter({text, fields, TStatusOption::All});
        std::string out;
        for (int i : list_.Visible()) out += (out.empty() ? "" : " ") + fs::path(list_.Rows()[i].FileName).stem().string();
        return out;
    }
    // Works only for a quote that stands alone in the summary, since an item for several quotes
    // has no file name. A miss is recorded as a failure and a blank item is returned.
    TProposalItem ItemOf(const std::string& file) {
        for (const TProposalItem& i : list_.Summary())
            if (i.FileName == lib_.Path(file)) return i;
        ADD_FAILURE() << file;
        return {};
    }
};

TEST_F(SavedQuotesSearchTest, FreeSearchFindsAQuoteByEachOfItsFiveFields) {
    WriteSample();
    const TSearchFields free{}, names{true, false, false}, lives{false, true, false}, both{true, true, false};
    struct {
        const char* Field;
        const char* Text;
    } cases[] = {
        {"display name", "KRUG"},  {"insured life", "lindiwe"}, {"file name", "KRUGER.INI"},
        {"reference", "q7712"},    {"policy number", "55-901"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(c.Text, free), "kruger") << c.Field;
        // The reference and the policy number are searched only freely.
        const bool freeOnly = std::string(c.Field) == "reference" || std::string(c.Field) == "policy number";
        if (freeOnly)
            for (const TSearchFields& f : {names, lives, both}) EXPECT_EQ(Shown(c.Text, f), "") << c.Field;
    }
    EXPECT_EQ(Shown("PN-", free), "kruger venter");
    EXPECT_EQ(Shown("Q318", free), "venter");
}

TEST_F(SavedQuotesSearchTest, AFileTheSystemWillNotDeleteStaysListedAndIsNamed) {
    WriteSample();
    const std::string kruger = lib_.Path("kruger.ini");
    {
        // The refusal lasts as long as this object, hence the inner block: later deletions must
        // work again.
        testing::TUndeletableFile held(kruger);
        EXPECT_EQ(list_.Delete(ItemOf("kruger.ini")), "Error deleting file (" + kruger + "). [Operation not permitted]");
    }
    EXPECT_TRUE(fs::exists(kruger));
    EXPECT_EQ(list_.Rows().size(), 2u);
    EXPECT_EQ(Shown("krug", {}), "kruger");
    // Shown left "krug" as the filter, and ItemOf needs to see twin.ini in the summary.
    list_.ClearFilter();

    // A twin that stays is named; the quote itself went, so its row leaves the list.
    lib_.Write({"twin.ini", "Twin", "Tom", Day(1970, 1, 1), "Tom", 1, Day(2024, 3, 7), true});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    const std::string twin = lib_.Path("twin.VXP");
    ASSERT_TRUE(fs::exists(twin));
    {
        testing::TUndeletableFile held(twin, EACCES);
        EXPECT_EQ(list_.Delete(ItemOf("twin.ini")), "Error deleting file (" + twin + "). [Permission denied]");
    }
    EXPECT_FALSE(fs::exists(lib_.Path("twin.ini")));
    EXPECT_TRUE(fs::exists(twin));
    // Three rows less the one for twin.ini; the VXP file still on disk does not count as a quote.
    EXPECT_EQ(list_.Rows().size(), 2u);

    // Of a person's quotes, the one refused is named and stays; the other goes.
    lib_.Write({"kruger2.ini", "Kruger", "Anna", Day(1984, 6, 3), "Anna again", 1, Day(2024, 3, 8)});
    list_.SetRows(ScanQuoteLibrary(lib_.Folder()));
    // The name and birth date equal those of kruger.ini, so both quotes fall under one item with
    // Tag 2.
    const TProposalItem person = [&] {
        for (const TProposalItem& i : list_.Summary())
            if (i.Tag == 2) return i;
        return TProposalItem{};
    }();
    ASSERT_EQ(person.Tag, 2);
    {
        // Only kruger.ini is held, which shows that a refusal does not stop the remaining
        // deletions.
        testing::TUndeletableFile held(kruger);
        EXPECT_EQ(list_.Delete(person), "Error deleting file (" + kruger + "). [Operation not permitted]");
    }
    EXPECT_TRUE(fs::exists(kruger));
    EXPECT_FALSE(fs::exists(lib_.Path("kruger2.ini")));
    EXPECT_EQ(Shown("krug", {}), "kruger");
}

}  // namespace
}  // namespace vx::mainwindow
