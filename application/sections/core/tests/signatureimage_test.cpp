// The Lanczos resampling of pixels and the QR symbol of a text.
#include "application/sections/core/signatureimage.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace vx::acceptance;

// Every channel of every pixel, alpha included, holds v: w 10 and h 10 give 400 bytes.
std::vector<std::uint8_t> Solid(int w, int h, std::uint8_t v) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, v);
}

// The filter averages neighbours by weight, so equal input must give the same value back, also at
// the borders, where the filter reaches past the image. The cases shrink, grow, start from a
// single pixel and keep the size.
TEST(Lanczos, FlatStaysFlatAndSizesAreAsAsked) {
    for (auto [sw, sh, tw, th] : {std::array{10, 10, 3, 3}, {3, 3, 10, 7}, {1, 1, 4, 4}, {64, 16, 64, 16}}) {
        const auto out = ResampleLanczos3(Solid(sw, sh, 200), sw, sh, tw, th);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(tw) * th * 4);
        for (std::uint8_t v : out) ASSERT_EQ(v, 200) << sw << "x" << sh << " to " << tw << "x" << th;
    }
    // A target without width, or fewer bytes than the stated sizes need, gives an empty result.
    EXPECT_TRUE(ResampleLanczos3(Solid(2, 2, 1), 2, 2, 0, 5).empty());
    EXPECT_TRUE(ResampleLanczos3({}, 2, 2, 4, 4).empty());
}

TEST(Lanczos, AnEdgeStaysWhereItWasWhenHalved) {
    // Left half black, right half white, 20 wide; halved, the edge lies between 4 and 5.
    std::vector<std::uint8_t> src(20 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 4; ++c) src[(y * 20 + x) * 4 + c] = x < 10 ? 0 : 255;
    const auto out = ResampleLanczos3(src, 20, 2, 10, 1);
    // Index x * 4 is the first channel of pixel x in the only row. The bounds leave room for
    // ringing beside the edge.
    EXPECT_LT(out[3 * 4], 30);
    EXPECT_GT(out[6 * 4], 225);
    EXPECT_LT(out[4 * 4], out[5 * 4]);
}

TEST(QRSymbol, DataModeAddsTheByteOrderMarkOrNot) {
    const TQRModules plain = EncodeQR("https://h/p?guid=1", TQRDataMode::Utf8);
    ASSERT_FALSE(plain.Empty());
    EXPECT_EQ(plain.Dark.size(), static_cast<std::size_t>(plain.Size) * plain.Size);
    EXPECT_EQ((plain.Size - 17) % 4, 0);  // a QR version's width
    EXPECT_TRUE(plain.Dark[0]);           // the finder pattern's corner
    const TQRModules bom = EncodeQR("https://h/p?guid=1", TQRDataMode::Utf8WithBOM);
    EXPECT_NE(bom.Dark, plain.Dark);
    EXPECT_TRUE(EncodeQR("", TQRDataMode::Utf8).Empty());
    // Blanks around the name and its case do not count, and an unknown name falls back to the mode
    // with the mark.
    EXPECT_EQ(QRDataModeFromText(" UTF8 "), TQRDataMode::Utf8);
    EXPECT_EQ(QRDataModeFromText("utf8bom"), TQRDataMode::Utf8WithBOM);
    EXPECT_EQ(QRDataModeFromText("other"), TQRDataMode::Utf8WithBOM);
}

}  // namespace
}  // namespace vx
