// Under Xvfb: an adviser opens a new quote, picks a package and opens the editor's
// options menu from the header's "more" icon. "Save" on a quote without lives is refused
// with its warning, and so is "Reports" from the top menu (no policyholder yet); the
// adviser then leaves the editor.
#include "app/tests/endtoend.h"

namespace vx {
namespace {

using namespace e2e;

TEST_F(VextorOnADisplay, AnAdviserOpensTheOptionsMenuOfANewQuote) {
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenNewQuote(editor));
    const auto clickIn = [&](int x, int y, TThen then = kSettled) { ClickIn(editor, x, y, then); };
    // The first package of the Personal list: the quote pages open on Prepared for.
    clickIn(300, 153, kDeferred);
    // The "more" icon at the header's right end; the menu opens to its left.
    clickIn(1073, 17, kDeferred);
    Grab("quoteeditor_optionsmenu");
    // "Save", the menu's first item: a quote without lives cannot be saved.
    started_ = Clock::now();
    clickIn(990, 53, kNoWait);
    double ms = 0;
    ASSERT_TRUE(AwaitWindow("\"Warning\"", ms));
    Settle();
    Grab("quoteeditor_save_refused");
    Key("Return", WindowId("^Warning$"), kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\""));
    // "Reports", the seventh item of the top menu: the gate asks for a policyholder first.
    started_ = Clock::now();
    clickIn(896, 57, kNoWait);
    ASSERT_TRUE(AwaitWindow("\"Warning\"", ms));
    Settle();
    Grab("quoteeditor_reports_refused");
    Key("Return", WindowId("^Warning$"), kDeferred);
    Key("Escape", editor, kDeferred);
    EXPECT_TRUE(Await([&] { return !WindowShown("\"New quotation\""); }));
    ASSERT_TRUE(AtHome());
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
