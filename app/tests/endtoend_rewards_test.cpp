// Under Xvfb: an adviser opens a saved quote, asks for the rewards page "Ovalis" from
// the editor's top menu, opens the simulator beside the editor, tries the current
// membership for the first life, goes back and closes the editor without the save
// question: the page's pricing and the simulator changed nothing of the quote.
#include "app/tests/endtoend.h"

namespace vx {
namespace {

using namespace e2e;


TEST_F(VextorOnADisplay, AnAdviserTriesTheRewardsSimulatorOnASavedQuote) {
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure)) << failure;
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenSavedSampleQuote(editor));
    double ms = 0;
    Settle(kDeferredStill);
    // "Ovalis", the sixth item of the top menu: validated and priced, then the figures.
    ClickIn(editor, 758, 57, kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Grab("rewards_endtoend_page");
    // "Simulator": its own window beside the editor.
    ClickIn(editor, 990, 413, kNoWait);
    ASSERT_TRUE(AwaitWindow("\"Ovalis simulator\"", ms));
    Settle();
    const std::string simulator = WindowId("^Ovalis simulator$");
    ASSERT_FALSE(simulator.empty());
    Grab("rewards_endtoend_simulator");
    // "Current member" on the membership slider.
    ClickIn(simulator, 684, 211, kDeferred);
    Grab("rewards_endtoend_simulator_member");
    // The back arrow: the simulator goes, the editor is free again.
    ClickIn(simulator, 43, 21, kNoWait);
    EXPECT_TRUE(Await([&] { return !WindowShown("\"Ovalis simulator\""); })) << NamedWindows();
    Settle();
    Grab("rewards_endtoend_back");
    Key("Escape", editor, kNoWait);
    EXPECT_TRUE(Await([&] { return !WindowShown(kSampleQuoteCaption); })) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Confirm\"")) << "closing asked to save a quote nobody changed";
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
