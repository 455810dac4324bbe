// Under Xvfb: an adviser opens a new quote, picks a package and asks for "Policy
// information" from the editor's top menu. A new quote has no policyholder yet, so the
// navigation gate refuses with its warning and the editor stays on "Prepared for".
#include "app/tests/endtoend.h"

namespace vx {
namespace {

using namespace e2e;

TEST_F(VextorOnADisplay, AnAdviserAsksForPolicyInformationOnANewQuote) {
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenNewQuote(editor));
    const auto clickIn = [&](int x, int y, TThen then = kSettled) { ClickIn(editor, x, y, then); };
    // The first package of the Personal list: the quote pages open on Prepared for.
    clickIn(300, 153, kDeferred);
    // "Policy information", the fourth item of the top menu.
    started_ = Clock::now();
    clickIn(483, 57, kNoWait);
    double ms = 0;
    ASSERT_TRUE(AwaitWindow("\"Warning\"", ms));
    Settle();
    Grab("quoteeditor_policyinformation_refused");
    Key("Return", WindowId("^Warning$"), kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\""));
    Grab("quoteeditor_policyinformation_stays");
    Key("Escape", editor, kDeferred);
    EXPECT_TRUE(Await([&] { return !WindowShown("\"New quotation\""); }));
    ASSERT_TRUE(AtHome());
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
