// The overlays' logic: the busy animation's sequence and squares, the message overlay's
// button layout and the access-code check.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/overlays/core/accesscode.h"
#include "app/overlays/core/busyanimation.h"
#include "app/overlays/core/messagelayout.h"

namespace vx::overlays {
namespace {

TEST(BusyAnimation, TheRedSquareMovesClockwiseWithAPinkTrail) {
    struct TCase {
        int steps, lit, trail;
    };
    // After n steps square n+1 (wrapping) is red and the one before it pink.
    const std::vector<TCase> cases{{0, 1, 4}, {1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {4, 1, 4}, {5, 2, 1}, {9, 2, 1}};
    // Nine steps are two full rounds and one more (9 % 4 = 1), so that case expects the same
    // squares as a single step: 2 lit, 1 trailing.
    for (const TCase& c : cases) {
        TAniSequence seq;
        for (int i = 0; i < c.steps; ++i) seq.Advance();
        SCOPED_TRACE("after " + std::to_string(c.steps) + " steps");
        EXPECT_EQ(seq.CurrentRectNo(), c.lit);
        EXPECT_EQ(seq.PrevRectNo(), c.trail);
        for (int n = 1; n <= 4; ++n) {
            // The colours are written out here instead of taken from the header's constants, so
            // changing a constant fails this test.
            const std::uint32_t want = n == c.lit ? 0xFFE11B22u : n == c.trail ? 0xFFFFB6C1u : 0u;
            EXPECT_EQ(seq.FillOf(n), want) << "square " << n;
        }
    }
}

TEST(BusyAnimation, SquaresAreHalfTheControlClockwiseFromTopLeft) {
    struct TCase {
        int n;
        double x, y;
    };
    // The sides differ, 40 by 30, so swapping width and height would show: the halves are 20 and
    // 15, which puts square 3 at (20, 15).
    for (const TCase& c : std::vector<TCase>{{1, 0, 0}, {2, 20, 0}, {3, 20, 15}, {4, 0, 15}}) {
        const TAniRect r = TAniSequence::RectOf(c.n, 40, 30);
        EXPECT_EQ(r.X, c.x) << c.n;
        EXPECT_EQ(r.Y, c.y) << c.n;
        EXPECT_EQ(r.Width, 20);
        EXPECT_EQ(r.Height, 15);
    }
}

TEST(MessageLayout, ButtonsCloseIconAndCheckBoxRow) {
    struct TCase {
        std::vector<std::string> buttons;
        bool callback;
        std::array<bool, 3> visible;
        TMessageCloseAction close;
    };
    using A = TMessageCloseAction;
    // Only the lone button with a callback gives Callback; without the callback, or with any other
    // number of buttons, closing hides the overlay. The last case has four texts for three places,
    // so "Later" is dropped while all three buttons show.
    const std::vector<TCase> cases{
        {{}, true, {false, false, false}, A::HideOverlay},
        {{"OK"}, true, {true, false, false}, A::Callback},
        {{"OK"}, false, {true, false, false}, A::HideOverlay},
        {{"Yes", "No"}, true, {true, true, false}, A::HideOverlay},
        {{"Yes", "No", "Cancel", "Later"}, true, {true, true, true}, A::HideOverlay},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons.size()) + " buttons, callback " + std::to_string(c.callback));
        const TMessageLayout l = LayOutMessage(c.buttons, "", c.callback);
        EXPECT_EQ(l.ButtonVisible, c.visible);
        EXPECT_EQ(l.Close, c.close);
        // Places beyond the given texts must stay empty, not just hidden.
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(l.ButtonText[k], k < c.buttons.size() ? c.buttons[k] : std::string());
    }
    EXPECT_EQ(LayOutMessage({}, "", true).CheckboxRowHeight, 0);
    EXPECT_EQ(LayOutMessage({}, "Do not show this again", true).CheckboxRowHeight, 32);
}

// The access code is shared by the whole process, so each test starts from a known one and the
// destructor puts the default back for whatever runs next.
class AccessCode : public ::testing::Test {
protected:
    AccessCode() { SetExtraConfigAccessCode("AB3#CD5EF"); }
    ~AccessCode() override { SetExtraConfigAccessCode(""); }
};

TEST_F(AccessCode, TheUpperCasedEntryAsTypedMustBeTheCode) {
    struct TCase {
        const char* entry;
        bool matches;
    };
    // Letter case makes no difference, but a blank at either end, a missing character, an extra
    // one or a changed last one does. The final entry is the default code, which must stop
    // matching once the fixture has set another.
    const std::vector<TCase> cases{
        {"AB3#CD5EF", true},   {"ab3#cd5ef", true},  {"Ab3#cD5eF", true},  {" AB3#CD5EF", false},
        {"AB3#CD5EF ", false}, {"AB3#CD5E", false},  {"AB3#CD5EFG", false}, {"AB3#CD5EG", false},
        {"", false},           {"VX7K2#Q9M", false},
    };
    for (const TCase& c : cases) EXPECT_EQ(AccessCodeMatches(c.entry), c.matches) << '"' << c.entry << '"';
}

TEST_F(AccessCode, BlankEntriesAreRefusedBeforeAnyCheck) {
    for (const char* blank : {"", " ", "   ", "\t "}) EXPECT_TRUE(AccessCodeEntryIsBlank(blank)) << '"' << blank << '"';
    // An entry with blanks around the code counts as filled in, although AccessCodeMatches would
    // still refuse it.
    for (const char* entry : {"x", " AB3#CD5EF "}) EXPECT_FALSE(AccessCodeEntryIsBlank(entry)) << entry;
}

TEST_F(AccessCode, AnEmptySettingRestoresTheDefaultCode) {
    // The fixture has already replaced the default, so this shows a return to it and not merely
    // the starting state.
    SetExtraConfigAccessCode("");
    EXPECT_TRUE(AccessCodeMatches("vx7k2#q9m"));
    EXPECT_FALSE(AccessCodeMatches("AB3#CD5EF"));
}

// The entry tried equals neither of the two codes being swapped, so every check must fail
// whichever setting it happens to copy. The counter is atomic because four threads may add to it.
TEST_F(AccessCode, ChecksFromWorkersWhileTheSettingChanges) {
    std::vector<std::thread> workers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (AccessCodeMatches("NOT-IT")) ++wrong;
        });
    // Odd rounds set the fixture's code and even rounds the other; the last round, 49, leaves the
    // fixture's code in place.
    for (int i = 0; i < 50; ++i) SetExtraConfigAccessCode(i % 2 ? "AB3#CD5EF" : "ZZ9#YY8XW");
    // The workers hold references to the local counter, so they must end before it is read and
    // goes out of scope.
    for (auto& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace vx::overlays
