// Under Xvfb: an adviser opens a saved, priced quote from the main window's Saved quotes
// page, goes to its Benefits page, opens a benefit's detail in the designer, changes the
// amount, calculates, goes back to the list and sees the life's new total.
#include "app/tests/endtoend.h"

namespace vx {
namespace {

using namespace e2e;


TEST_F(VextorOnADisplay, AnAdviserChangesABenefitOnTheBenefitsPage) {
    // The benefit page's "Total cost" label as the display shows it.
    const auto TotalCost = [&] { return Screen().copy(QRect(WindowOrigin() + QPoint(840, 212), QSize(340, 34))); };
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure)) << failure;
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenSavedSampleQuote(editor));
    const auto clickIn = [&](int x, int y, TThen then = kSettled) { ClickIn(editor, x, y, then); };
    // The editor's page area; a step is done once it changed and then stood still for a
    // while (the busy overlay's animation never stands still).
    const auto content = [&] { return Screen().copy(QRect(WindowOrigin() + QPoint(105, 148), QSize(1060, 580))); };
    const auto settled = [&](const QImage& was) {
        QImage last;
        int still = 0;
        return Await([&] {
            const QImage now = content();
            still = now == last ? still + 1 : 0;
            last = now;
            return now != was && still >= 8;
        });
    };
    const auto clickAndSettle = [&](int x, int y) {
        const QImage was = content();
        clickIn(x, y, kNoWait);
        EXPECT_TRUE(settled(was)) << "nothing changed after the click at " << x << "," << y;
    };
    Settle(kDeferredStill);
    // "Benefits" in the top menu.
    clickAndSettle(344, 57);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Grab("benefits_page");
    // The younger man's tab: his term cover with its disability rider.
    clickAndSettle(398, 121);
    Grab("benefits_secondlife");
    const QImage before = TotalCost();
    // The term cover's Detail: the designer.
    clickAndSettle(1025, 267);
    Grab("benefits_designer");
    // A smaller benefit amount, typed over the old one and left.
    clickIn(115, 353);
    Key("ctrl+a", editor);
    Run({"xdotool", "type", "--delay", "40", "800000"});
    Key("Tab", editor);
    // "Calculate" beside the premium: priced behind the overlay.
    clickAndSettle(463, 354);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Grab("benefits_calculated");
    // The back arrow: priced again and the list drawn with the new total.
    clickAndSettle(38, 176);
    Grab("benefits_newtotal");
    EXPECT_NE(TotalCost(), before) << "the life's total cost shows the new premium";
    // Closing asks whether to save the changed quote; "No" leaves the saved one as it was.
    Key("Escape", editor, kDeferred);
    Grab("benefits_closing");
    clickIn(583, 328, kNoWait);
    EXPECT_TRUE(Await([&] { return !WindowShown(kSampleQuoteCaption); })) << NamedWindows();
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
