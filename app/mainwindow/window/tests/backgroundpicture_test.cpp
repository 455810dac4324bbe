// The background picture read ahead on a worker, and read at once when the file asked
// for is not the one read ahead.
#include "app/mainwindow/window/backgroundpicture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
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

// The image-format plugins of Qt mapped into this process.
std::set<std::string> ImagePluginsLoaded() {
    std::set<std::string> plugins;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (const auto at = line.find("/imageformats/"); at != std::string::npos) plugins.insert(line.substr(at));
    return plugins;
}

// The picture of a PNG file is read without loading a plugin for other formats; a file
// whose name gives another format than its content is still read. Run in a process of
// its own, so that what earlier tests loaded does not hide a load.
TEST(BackgroundPicture, ReadAsItsNameSaysWithoutLoadingOtherFormats) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vx::testing::TTempDir dir;
            const std::string png = (dir.Path() / "bghd.png").string();
            const std::string misnamed = (dir.Path() / "bg2k.bmp").string();
            // Written by another process: writing a picture loads the plugins.
            const pid_t writer = ::fork();
            if (writer == 0) {
                QImage image(40, 10, QImage::Format_RGB32);
                image.fill(Qt::darkBlue);
                const bool saved = image.save(QString::fromStdString(png), "PNG") &&
                                   image.save(QString::fromStdString(misnamed), "PNG");
                std::_Exit(saved ? 0 : 1);
            }
            int status = 1;
            if (writer < 0 || ::waitpid(writer, &status, 0) != writer || status != 0) std::_Exit(3);
            vx::testing::ScreenApp();
            QPixmap picture;
            QSize source;
            const std::set<std::string> before = ImagePluginsLoaded();
            PreloadPicture(png, QSize(80, 10));
            if (!LoadPicture(png, QSize(80, 10), picture, source) || picture.size() != QSize(80, 20)) std::_Exit(4);
            if (ImagePluginsLoaded() != before) std::_Exit(5);
            if (!LoadPicture(misnamed, QSize(), picture, source) || source != QSize(40, 10)) std::_Exit(6);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vx::mainwindow
