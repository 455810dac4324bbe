// The base of the windows and the pictures kept as Base64 text.
#include "app/controls/window/vform.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>

#include <cstdint>
#include <string>

#include "platform/base64.h"
#include "platform/exceptions.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

class VFormTest : public ::testing::Test {
protected:
    VFormTest() { vx::testing::ScreenApp(); }
};

// A picture with every pixel different, some of them half transparent, so that a
// swapped channel, a lost alpha or a changed size shows.
QImage PatternImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 13) % 256, (x + y) % 256, x % 3 == 0 ? 128 : 255));
    return image;
}

bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row)) return false;
    return true;
}

std::uint32_t BigEndian(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Walks the PNG chunks from the signature; the offset just after IEND, or 0 when the
// bytes are no PNG.
std::size_t PngEnd(const std::string& bytes) {
    if (bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return 0;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = BigEndian(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        at += 12 + length;
        if (type == "IEND") return at;
    }
    return 0;
}

TEST_F(VFormTest, CentreFormAnswersTrueAndLeavesTheWindowWhereItIs) {
    TVForm form;
    form.setGeometry(37, 41, 640, 480);
    const QRect before = form.geometry();
    EXPECT_TRUE(form.CentreForm());
    EXPECT_EQ(form.geometry(), before);
    // A window inside another keeps its owner.
    QWidget owner;
    auto* inner = new TVForm(&owner);
    EXPECT_EQ(inner->parentWidget(), &owner);
}

TEST_F(VFormTest, APictureComesBackFromItsTextWithItsSizeAndPixels) {
    for (QSize size : {QSize(1, 1), QSize(300, 90), QSize(17, 250)}) {
        const QImage original = PatternImage(size.width(), size.height());
        const std::string text = BitmapToBase64(original);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos) << "one line";
        // Exactly the saved PNG: its last chunk ends the bytes.
        std::string bytes;
        ASSERT_TRUE(DecodeBase64(text, bytes));
        EXPECT_EQ(PngEnd(bytes), bytes.size()) << size.width() << "x" << size.height();

        QImage back(5, 5, QImage::Format_RGB32);
        Base64ToBitmap(text, back);
        EXPECT_EQ(back.size(), size);
        EXPECT_TRUE(SamePixels(back, original)) << size.width() << "x" << size.height();
    }
}

TEST_F(VFormTest, EmptyPicturesAndTextsAndWhatIsNoPicture) {
    EXPECT_EQ(BitmapToBase64(QImage()), "");
    EXPECT_EQ(BitmapToBase64(QImage(0, 0, QImage::Format_ARGB32)), "");

    // The empty text empties the picture it is loaded into.
    QImage picture = PatternImage(20, 10);
    Base64ToBitmap("", picture);
    EXPECT_TRUE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(0, 0));

    // Any format the reader knows loads, not only PNG.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PatternImage(8, 6).convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"));
    Base64ToBitmap(bmp.toBase64().toStdString(), picture);
    EXPECT_EQ(picture.size(), QSize(8, 6));

    // Bytes that are no picture, or text that is no Base64, raise and leave it empty.
    for (const char* text : {"SGVsbG8sIHdvcmxkIQ==", "not base64 at all!", "===="}) {
        picture = PatternImage(4, 4);
        EXPECT_THROW(Base64ToBitmap(text, picture), Exception) << text;
        EXPECT_TRUE(picture.isNull()) << text;
    }
}

}  // namespace
}  // namespace vx::controls
