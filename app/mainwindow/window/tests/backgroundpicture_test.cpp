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
        PreloadPicture(c.preloaded, QSize());
        QPixmap picture;
        QSize source;
        EXPECT_EQ(LoadPicture(c.asked, QSize(), picture, source), c.read) << c.asked;
        EXPECT_EQ(picture.width(), c.width) << c.asked;
        if (c.read) EXPECT_EQ(source.width(), c.width) << c.asked;
    }
    // Taken once: asked again, the file is read again, as it is now.
    PreloadPicture(hd, QSize());
    QPixmap first, second;
    QSize source;
    ASSERT_TRUE(LoadPicture(hd, QSize(), first, source));
    make("bghd.png", Qt::gray, 60);
    ASSERT_TRUE(LoadPicture(hd, QSize(), second, source));
    EXPECT_EQ(second.width(), 60);
}

// Only the picture scaled to cover the window is kept, never the file's own pixels; a
// picture read ahead for another window size is not taken.
TEST(BackgroundPicture, KeptScaledToCoverTheWindowItWasReadFor) {
    vx::testing::ScreenApp();
    vx::testing::TTempDir dir;
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const std::string path = (dir.Path() / "bghd.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    const struct {
        QSize preloadedFor, window, kept;
    } cases[] = {
        {{100, 50}, {100, 50}, {200, 50}},   // as tall as the window, wider
        {{100, 50}, {200, 20}, {200, 50}},   // another window: read again
        {{300, 30}, {300, 30}, {300, 75}},   // as wide, taller
        {{400, 100}, {400, 100}, {400, 100}},
        {{100, 50}, {1000, 100}, {1000, 250}},  // larger than the file
    };
    for (const auto& c : cases) {
        PreloadPicture(path, c.preloadedFor);
        QPixmap picture;
        QSize source;
        ASSERT_TRUE(LoadPicture(path, c.window, picture, source));
        EXPECT_EQ(picture.size(), c.kept) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(source, QSize(400, 100));
    }
    EXPECT_EQ(CoverSize({1280, 800}, {1920, 1080}), QSize(1422, 800));
    EXPECT_EQ(CoverSize({1100, 700}, {1920, 1080}), QSize(1244, 700));
    EXPECT_EQ(CoverSize({}, {1920, 1080}), QSize());
    EXPECT_EQ(CoverSize({1100, 700}, {}), QSize());
}

}  // namespace
}  // namespace vx::mainwindow
