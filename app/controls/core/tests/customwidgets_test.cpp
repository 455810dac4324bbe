// The shared widgets' geometry and rules: top-menu widths, track-bar labels and snapping,
// progress-ring percentages and the inversion of one pixel.
#include "app/controls/core/customwidgets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace vx::controls {
namespace {

// Rounding up lets the items together cover the whole width: 1001 / 8 is 125.125, so each gets 126
// and the eight take 1008. No items give 0 instead of a division by zero.
TEST(TopMenuGeometry, ItemsShareTheWidthRoundedUp) {
    EXPECT_EQ(TopMenuItemWidth(1000, 8), 125);
    EXPECT_EQ(TopMenuItemWidth(1001, 8), 126);
    EXPECT_EQ(TopMenuItemWidth(999, 1), 999);
    EXPECT_EQ(TopMenuItemWidth(1000, 0), 0);
}

// The labels divide the width less 120 into equal steps: five labels over 320 share 200 in four
// steps of 50.
TEST(TrackBarGeometry, LabelCentresRunFrom60ToTheWidthLess60) {
    EXPECT_EQ(TrackBarLabelCentres(320, 3), (std::vector<double>{60, 160, 260}));
    EXPECT_EQ(TrackBarLabelCentres(320, 2), (std::vector<double>{60, 260}));
    EXPECT_EQ(TrackBarLabelCentres(320, 5), (std::vector<double>{60, 110, 160, 210, 260}));
    const std::vector<double> four = TrackBarLabelCentres(400, 4);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0], 60);
    // The step of 280 / 3 has no exact double, so the inner centres get a tolerance while the two
    // ends must be exact.
    EXPECT_NEAR(four[1], 60 + 280.0 / 3, 1e-9);
    EXPECT_NEAR(four[2], 60 + 560.0 / 3, 1e-9);
    EXPECT_EQ(four[3], 340);
}

// A position beyond the outer snaps has no index, even by a tenth. TrackBarClamp brings such a
// position to the nearer end and leaves one inside, like 120, where it is without snapping it.
TEST(TrackBarGeometry, APositionSnapsToTheNearerNeighbourAndTheLeftOneAtMidway) {
    const std::vector<double> snaps{50, 150, 250};
    struct TCase {
        double x;
        std::optional<int> index;
    };
    const std::vector<TCase> cases{{99, 0},  {101, 1}, {100, 0}, {50, 0},  {150, 1},           {199.9, 1},
                                   {200, 1}, {201, 2}, {250, 2}, {49.9, std::nullopt}, {250.1, std::nullopt}};
    for (const TCase& c : cases) EXPECT_EQ(TrackBarSnapIndex(snaps, c.x), c.index) << "x " << c.x;
    EXPECT_EQ(TrackBarClamp(snaps, 10), 50);
    EXPECT_EQ(TrackBarClamp(snaps, 400), 250);
    EXPECT_EQ(TrackBarClamp(snaps, 120), 120);
}

// The first equals sign ends the code, so A=b=c shows b=c. With nothing after the sign the whole
// entry is shown, sign included, rather than an empty label.
TEST(TrackBarGeometry, LabelTextsAndTheirBoxes) {
    EXPECT_EQ(TrackBarLabelText("GOLD=Gold"), "Gold");
    EXPECT_EQ(TrackBarLabelText("GOLD="), "GOLD=");
    EXPECT_EQ(TrackBarLabelText("Gold"), "Gold");
    EXPECT_EQ(TrackBarLabelText("A=b=c"), "b=c");
    // Words decide, not characters: three are short and four are long. Runs of blanks count as one
    // gap, so the padded text still has three words.
    for (const char* shortText : {"Gold", "Gold tier plus", "  Gold   tier  plus  "})
        EXPECT_FALSE(TrackBarLabelIsLong(shortText)) << shortText;
    for (const char* longText : {"Gold tier plus extra", "one two three four five"})
        EXPECT_TRUE(TrackBarLabelIsLong(longText)) << longText;
}

TEST(ProgressRing, PercentagesOutsideTheRangeAreIgnored) {
    for (int v : {-1, 101, 1000}) EXPECT_FALSE(ProgressPercentageAccepted(v, 100)) << v;
    for (int v : {0, 1, 50, 100}) EXPECT_TRUE(ProgressPercentageAccepted(v, 100)) << v;
    // The angle is the share of a full turn in degrees, so 25 of 100 gives 90.
    EXPECT_EQ(ProgressEndAngle(50, 100), 180);
    EXPECT_EQ(ProgressEndAngle(100, 100), 360);
    EXPECT_EQ(ProgressEndAngle(0, 100), 0);
    EXPECT_EQ(ProgressEndAngle(25, 100), 90);
}

// Extracts one byte of the pixel: a shift of 8 takes 0x20 from 0xFF102030.
int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

TEST(InvertPixel, OpaqueColoursInvertExactlyAndTwiceIsIdentity) {
    // At full alpha each colour byte becomes 255 less itself, so 0x10 turns into 0xEF, and alpha
    // stays.
    EXPECT_EQ(InvertPremultipliedPixel(0xFF102030u), 0xFFEFDFCFu);
    EXPECT_EQ(InvertPremultipliedPixel(0xFFFFFFFFu), 0xFF000000u);
    EXPECT_EQ(InvertPremultipliedPixel(0xFFE11B22u), 0xFF1EE4DDu);
    EXPECT_EQ(InvertPremultipliedPixel(0x00000000u), 0x00000000u);
    for (std::uint32_t p : {0xFF000000u, 0xFF123456u, 0xFFE11B22u, 0xFFFFB6C1u})
        EXPECT_EQ(InvertPremultipliedPixel(InvertPremultipliedPixel(p)), p);
}

TEST(InvertPixel, SemiTransparentPixelsKeepAlphaAndComeBackUpToRounding) {
    // Half-transparent white (premultiplied 0x80808080) turns half-transparent black.
    EXPECT_EQ(InvertPremultipliedPixel(0x80808080u), 0x80000000u);
    // Half-transparent black turns half-transparent white.
    EXPECT_EQ(InvertPremultipliedPixel(0x80000000u), 0x80808080u);
    for (std::uint32_t a : {1u, 2u, 17u, 128u, 200u, 254u})
        for (std::uint32_t c : {0u, 1u, 60u, 127u, 255u}) {
            // A premultiplied colour byte cannot exceed alpha, so the colour is capped to keep the
            // built pixel valid. Alpha 17 with colour 60 gives bytes 17, 8 and 0, that is
            // 0x11110800.
            const std::uint32_t v = std::min(c, a);
            const std::uint32_t p = a << 24 | v << 16 | (v / 2) << 8 | (a - v);
            const std::uint32_t once = InvertPremultipliedPixel(p);
            const std::uint32_t twice = InvertPremultipliedPixel(once);
            EXPECT_EQ(once >> 24, a);
            for (int shift : {0, 8, 16}) {
                // The inverted pixel must itself stay premultiplied, or the second inversion would
                // start from an invalid one.
                EXPECT_LE(Channel(once, shift), static_cast<int>(a)) << std::hex << p;
                // Rounding at partial alpha may cost one step, whereas opaque pixels must come
                // back exactly.
                EXPECT_LE(std::abs(Channel(twice, shift) - Channel(p, shift)), 1) << std::hex << p;
            }
        }
}

}  // namespace
}  // namespace vx::controls
