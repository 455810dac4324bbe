// Under Xvfb: an adviser opens a saved, priced quote whose people carry their identity
// numbers, asks for the application, declines to sign in for now, and reaches the
// application hub and its documents page; then closes the editor unsaved. The
// acceptance circle stays shut while sections are incomplete, and online appointments
// while nothing is submitted.
#include "app/tests/endtoend.h"
#include "services/testing/fakenewbusiness.h"

namespace vx {
namespace {

using namespace e2e;


TEST_F(VextorOnADisplay, AnAdviserOpensTheApplicationOfASavedQuote) {
    vx::testing::TFakeNewBusinessService newBusiness(fake_);
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure, true)) << failure;
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenSavedSampleQuote(editor));
    const auto clickIn = [&](int x, int y, TThen then = kSettled) { ClickIn(editor, x, y, then); };
    Settle(kDeferredStill);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Grab("application_opened");

    // "Application": with every identity number in place the hub opens and only asks
    // whether to sign in to the insurer's services now.
    clickIn(1034, 57, kNoWait);
    EXPECT_TRUE(Await([&] { return WindowShown("\"Confirm\""); })) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Settle();
    Grab("application_signinquestion");
    // No (the default): the hub's main page, the check left for later.
    Key("Return", WindowId("^Confirm$"), kDeferred);
    EXPECT_FALSE(WindowShown("\"Confirm\"")) << NamedWindows();
    Grab("application_hub");

    // The Documents circle: the quote's documents page (no PDF of it yet).
    clickIn(946, 599, kDeferred);
    Grab("application_documents");
    // Escape leaves the section for the hub first, then the editor: saved as the page
    // opened and unchanged since, it closes without a question.
    Key("Escape", editor, kDeferred);
    Grab("application_hub_again");
    EXPECT_FALSE(ShownWindowId("^Life assured:").empty()) << "the editor is still open " << NamedWindows();
    Key("Escape", editor, kNoWait);
    EXPECT_TRUE(Await([&] { return WindowShown("\"Confirm\"") || !WindowShown("\"Sample family\""); }))
        << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Confirm\"")) << NamedWindows();
    if (const std::string box = WindowId("^Confirm$"); !box.empty()) Key("alt+n", box, kDeferred);
    EXPECT_TRUE(Await([&] { return !WindowShown("\"Sample family\""); })) << NamedWindows();
    EXPECT_TRUE(Await([&] { return WindowId("^Life assured:").empty(); })) << NamedWindows();
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
