// The side menu's stacking and actions, and the saved-quotes page's part of the return
// from the quote editor.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/mainwindow/core/menurules.h"
#include "app/mainwindow/core/quoteeditorhandoff.h"

namespace vx::mainwindow {
namespace {

// The menu tests build a list of label states, let StackedMenuLabels turn it into an order of
// indexes, and compare the result as names. This helper gives one visible state per entry of
// MenuLabels, in the same order, so an index means the same label in both lists. The editor tests
// at the end pass a recording page to RefreshSavedQuotesAfterEditor and compare the calls it
// received, in order.
std::vector<TMenuLabelState> AllVisible() {
    std::vector<TMenuLabelState> s;
    for (const TMenuLabelDef& d : MenuLabels()) s.push_back({d.OrderKey, true});
    return s;
}

// Returns -1 for an unknown name. The tests use the result directly as a subscript, so they may
// pass only names that are in the table.
int IndexOf(const char* name) {
    for (int i = 0; i < kMenuLabelCount; ++i)
        if (std::string(MenuLabels()[i].Name) == name) return i;
    return -1;
}

// Works only for orders made from a list that matches MenuLabels entry by entry, as AllVisible
// gives.
std::vector<std::string> Names(const std::vector<int>& order) {
    std::vector<std::string> n;
    for (int i : order) n.push_back(MenuLabels()[i].Name);
    return n;
}

TEST(SideMenu, LabelsStackByOrderKeyWithoutGaps) {
    const std::vector<std::string> all = Names(StackedMenuLabels(AllVisible()));
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front(), "lblHome");
    EXPECT_EQ(all[5], "lblConfig");  // 150, before Feedback although its tag is 11
    EXPECT_EQ(all.back(), "lblAbout");

    // The shipped state: the older product's two labels hidden; the rest close up.
    auto states = AllVisible();
    // Hiding one label takes the count from 13 to 12. The labels before it keep their places, so
    // lblImportQuote stays at 8, and the next one moves up to 9.
    states[IndexOf("lblBulkImport")].Visible = false;
    const std::vector<std::string> oneHidden = Names(StackedMenuLabels(states));
    ASSERT_EQ(oneHidden.size(), 12u);
    EXPECT_EQ(oneHidden[8], "lblImportQuote");
    EXPECT_EQ(oneHidden[9], "lblImportVextaCRM");  // moved up into the hidden label's place
    // With the second label hidden as well, place 9 falls to the label after both of them.
    states[IndexOf("lblImportVextaCRM")].Visible = false;
    EXPECT_EQ(Names(StackedMenuLabels(states))[9], "lblTermsAndConditions");
}

TEST(SideMenu, OnlyTheWholePartOfTheKeyCountsAndEqualKeysKeepTheirOrder) {
    // Keys shuffled at run time: 130.9 stacks with 130.1 by its whole part, in given order.
    std::vector<TMenuLabelState> s = {{130.9, true}, {100, true}, {130.1, true}, {99.99, true}, {50, false}};
    // The whole parts are 130, 100, 130 and 99, and the hidden entry drops out. That gives index
    // 3, then 1, then the two equal keys as 0 and 2. Sorting by the full keys would put 130.1
    // first and give 2 before 0. The result holds positions in the given list, which need not have
    // 13 entries.
    EXPECT_EQ(StackedMenuLabels(s), (std::vector<int>{3, 1, 0, 2}));
}

TEST(SideMenu, TagsAndTheirActions) {
    // Both import labels carry tag 10; the menu's action runs the quote import for it.
    EXPECT_EQ(MenuLabels()[IndexOf("lblImportQuote")].MenuTag, 10);
    EXPECT_EQ(MenuLabels()[IndexOf("lblBulkImport")].MenuTag, 10);
    // The table covers tags 0 to 11 and one value beyond each end. Tag 9 lies inside the range and
    // still has no action, so a range check alone is not enough.
    const struct {
        int tag;
        TMenuAction action;
    } cases[] = {{0, TMenuAction::Home},          {1, TMenuAction::Clients},
                 {2, TMenuAction::NewQuote},      {3, TMenuAction::SavedQuotes},
                 {4, TMenuAction::Reregister},    {5, TMenuAction::TechnicalSupport},
                 {6, TMenuAction::Feedback},      {7, TMenuAction::TermsAndConditions},
                 {8, TMenuAction::About},         {9, TMenuAction::None},
                 {10, TMenuAction::ImportQuote},  {11, TMenuAction::Configuration},
                 {-1, TMenuAction::None},         {12, TMenuAction::None}};
    for (const auto& c : cases) EXPECT_EQ(MenuActionOf(c.tag), c.action) << c.tag;
    // The set drops duplicates, so a size of 13 proves the names unique. IndexOf depends on that,
    // since it stops at the first match.
    std::set<std::string> names;
    for (const TMenuLabelDef& d : MenuLabels()) names.insert(d.Name);
    EXPECT_EQ(names.size(), 13u);
}

// A saved-quotes page that records what the return from the editor asked of it.
class TRecordingList : public ISavedQuotesList {
public:
    // These fields are the answers the page gives, set by each case. Only the methods that act on
    // the page write to calls; the queries leave no trace, so reading the state more often does
    // not break a test.
    bool active = true, detailShowing = false;
    std::string selectedFile, itemText;
    std::vector<std::string> calls;
    bool LocalStorageActive() const override { return active; }
    std::string SelectedQuoteFile() const override { return selectedFile; }
    void RefreshSelectedQuoteDetails(const std::string& f) override { calls.push_back("refresh " + f); }
    std::string SelectedItemText() const override { return itemText; }
    void ReloadFromLibrary() override { calls.push_back("reload"); }
    void ShowSummaryTab() override { calls.push_back("summary"); }
    // Reports success, so the caller goes on as it would when the item was found.
    bool OpenFirstItemWithText(const std::string& t) override {
        calls.push_back("item " + t);
        return true;
    }
    bool DetailTabShowing() const override { return detailShowing; }
    bool OpenFirstDetailWithFile(const std::string& f) override {
        calls.push_back("detail " + f);
        return true;
    }
};

TEST(ReturnFromEditor, SavedQuotesPageFollowsTheEditorsFile) {
    // Stands in for the disk: every path except /lib/gone.ini counts as existing, so the cases
    // need no real files.
    const auto exists = [](const std::string& f) { return f != "/lib/gone.ini"; };
    struct Case {
        const char* what;
        bool active, detail;
        std::string selected, editor;
        std::vector<std::string> calls;
    };
    // In the first "Save as" case the old file still exists, so its details are refreshed; the
    // editor's file differs, so the list is reloaded and the item reselected by its text. The
    // detail row is opened by the new file name, and only because the detail tab was showing. The
    // last case has a different file and the detail tab set, so the inactive page alone must stop
    // everything.
    const std::vector<Case> cases = {
        {"same file, other case: only the details refreshed", true, false, "/lib/Smith.ini", "/LIB/SMITH.INI",
         {"refresh /lib/Smith.ini"}},
        {"Save as: reselected by text, then the detail row by file", true, true, "/lib/Smith.ini",
         "/lib/Smith2.ini",
         {"refresh /lib/Smith.ini", "reload", "summary", "item Smith, John", "detail /lib/Smith2.ini"}},
        {"Save as with the summary showing: no detail row", true, false, "/lib/Smith.ini", "/lib/Smith2.ini",
         {"refresh /lib/Smith.ini", "reload", "summary", "item Smith, John"}},
        {"selected file gone: no refresh, still reloaded", true, false, "/lib/gone.ini", "/lib/Smith.ini",
         {"reload", "summary", "item Smith, John"}},
        {"another page active: nothing", false, true, "/lib/Smith.ini", "/lib/Other.ini", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRecordingList list;
        list.active = c.active;
        list.detailShowing = c.detail;
        list.selectedFile = c.selected;
        // The same text in every case; it comes back in the expected "item" entries, which shows
        // that the reselection uses the page's own item text.
        list.itemText = "Smith, John";
        RefreshSavedQuotesAfterEditor(list, c.editor, exists);
        // Comparing the complete list checks the order and also catches calls that should not have
        // been made.
        EXPECT_EQ(list.calls, c.calls);
    }
}

}  // namespace
}  // namespace vx::mainwindow
