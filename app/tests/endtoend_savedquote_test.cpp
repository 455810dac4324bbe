// Under Xvfb: an adviser opens a saved, priced quote from the main window's Saved quotes
// page, goes through the editor's pages behind the gate (policy information, the
// proposal's summary, a report requested of the insurer), asks for the application,
// saves through the options menu and closes the editor.
#include "app/tests/endtoend.h"
#include "services/testing/fakenewbusiness.h"

namespace vx {
namespace {

using namespace e2e;

// The editor's caption for the sample quote: its first life.
const std::string kEditorCaption = "\"Life assured: Mr Life1 Sample (1977-05-15)\"";

TEST_F(VextorOnADisplay, AnAdviserOpensASavedQuoteAndGoesThroughItsPages) {
    vx::testing::TFakeNewBusinessService newBusiness(fake_);
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure)) << failure;
    ASSERT_NO_FATAL_FAILURE(StartAtHome());
    Choose(kSavedQuotes);
    ASSERT_TRUE(Await([&] { return GreyHeaderShown(); }));
    Settle();
    Grab("savedquote_library");
    // The person's row: the one quote's status panel opens beside the list.
    ClickAt(132, 282, kDeferred);
    Grab("savedquote_chosen");
    // "Open" under the panel: the editor validates and prices the quote, then shows it.
    ClickAt(1199, 712, kNoWait);
    double ms = 0;
    ASSERT_TRUE(AwaitWindow(kEditorCaption, ms, kEditorTimeout));
    std::string editor;
    ASSERT_TRUE(AwaitWindowId("^Life assured: Mr Life1 Sample", editor));
    const auto clickIn = [&](int x, int y, TThen then = kSettled) { ClickIn(editor, x, y, then); };
    Settle(kDeferredStill);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Grab("savedquote_opened");
    // The top menu's pages: Policy information, Proposal (its summary), Reports.
    clickIn(483, 57, kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Grab("savedquote_policyinformation");
    clickIn(620, 57, kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Grab("savedquote_proposal");
    clickIn(896, 57, kDeferred);
    Grab("savedquote_reports");
    // "Request new report": the quote goes to the insurer, the report comes back.
    clickIn(127, 153, kNoWait);
    EXPECT_TRUE(Await([&] { return !newBusiness.Calls().empty(); }));
    started_ = Clock::now();
    // No program here shows PDF files: the page says so and offers to mail or save it.
    Settle(kDeferredStill);
    Grab("savedquote_reportreceived");
    // Back to the page: the report in the archive.
    clickIn(57, 116, kDeferred);
    Grab("savedquote_reportarchive");
    // "Application": the hub asks first for what an application needs.
    clickIn(1034, 57, kNoWait);
    std::string told;
    EXPECT_TRUE(Await([&] {
        for (const char* caption : {"Warning", "Information"})
            if (WindowShown(std::string("\"") + caption + "\"")) told = caption;
        return !told.empty();
    })) << NamedWindows();
    Settle();
    Grab("savedquote_application");
    if (!told.empty()) Key("Return", WindowId("^" + told + "$"), kDeferred);
    // The options menu's "Save".
    clickIn(1073, 17, kDeferred);
    Grab("savedquote_optionsmenu");
    started_ = Clock::now();
    clickIn(990, 53, kNoWait);
    ASSERT_TRUE(AwaitWindow("\"Information\"", ms));
    Settle();
    Grab("savedquote_saved");
    Key("Return", WindowId("^Information$"), kDeferred);
    // Saved: the editor closes without the save question, back on Saved quotes.
    Key("Escape", editor, kDeferred);
    EXPECT_TRUE(Await([&] { return !WindowShown(kEditorCaption); })) << NamedWindows();
    Grab("savedquote_closed");
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
