// The background picture read ahead on a worker, and read at once when the file asked
// for is not the one read ahead.
#include "app/mainwindow/window/backgroundpicture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

TEST(BackgroundPicture, TheFileReadAheadOrAnotherReadNowAndAMissingOneRefused) {
    vx::testing::ScreenApp();
    vx::testing::TTempDir dir;
    const auto make = [&](const char* name, QColor colour, int width) {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = (dir.Path() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    };
    const std::string hd = make("bghd.png", Qt::darkBlue, 40), wide = make("bg2k.png", Qt::gray, 80);
    const std::string missing = (dir.Path() / "bg4k.png").string();
    const struct {
        std::string preloaded, asked;
        bool read;
        int width;
    } cases[] = {
        {hd, hd, true, 40},        // the one read ahead
        {hd, wide, true, 80},      // another, read now
        {missing, missing, false, 0},
        {wide, missing, false, 0},
    };
    for (const auto& c : cases) {
        PreloadPicture(c.preloaded);
        QPixmap picture;
        EXPECT_EQ(LoadPicture(c.asked, picture), c.read) << c.asked;
        EXPECT_EQ(picture.width(), c.width) << c.asked;
    }
    // Taken once: asked again, the file is read again, as it is now.
    PreloadPicture(hd);
    QPixmap first, second;
    ASSERT_TRUE(LoadPicture(hd, first));
    make("bghd.png", Qt::gray, 60);
    ASSERT_TRUE(LoadPicture(hd, second));
    EXPECT_EQ(second.width(), 60);
}

}  // namespace
}  // namespace vx::mainwindow
