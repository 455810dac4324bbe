// The start-up rules the main window applies: the operating-system gate, the caption
// and version texts, the background picture and the rectangle that covers the window.
#include <gtest/gtest.h>

#include "app/mainwindow/core/startuprules.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/wholefile.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

// Pins the lowest version accepted on each platform with rows on both sides of it.
TEST(OperatingSystemGate, SupportedSystemsByPlatformAndVersion) {
    struct Case {
        TOSPlatform platform;
        int major, minor;
        bool supported;
    };
    // The major number decides first: Windows 10.0 passes although its minor 0 is below the 1 of
    // 6.1, and 5.9 fails although 9 is above it. A platform of kind Other is refused whatever its
    // version, even 99.0.
    const Case cases[] = {
        {TOSPlatform::Windows, 6, 1, true},   // Windows 7
        {TOSPlatform::Windows, 6, 0, false},  // Vista
        {TOSPlatform::Windows, 10, 0, true},  {TOSPlatform::Windows, 5, 9, false},
        {TOSPlatform::MacOS, 10, 0, true},    {TOSPlatform::MacOS, 9, 9, false},
        {TOSPlatform::IOS, 9, 0, true},       {TOSPlatform::IOS, 8, 4, false},
        {TOSPlatform::Android, 4, 0, true},   {TOSPlatform::Android, 3, 2, false},
        {TOSPlatform::Linux, 3, 0, true},     {TOSPlatform::Linux, 6, 1, true},
        {TOSPlatform::Linux, 2, 6, false},    {TOSPlatform::Other, 99, 0, false},
    };
    for (const Case& c : cases) {
        // The platform appears in a failure as its enum number, since the enum has no text form
        // here.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.platform)) + " " + std::to_string(c.major) + "." +
                     std::to_string(c.minor));
        EXPECT_EQ(IsOperatingSystemSupported(TOSVersion{c.platform, c.major, c.minor}), c.supported);
    }
}

// Asks the real system, so it passes only where the tests run on Linux with a major version of 3
// or more.
TEST(OperatingSystemGate, TheRunningLinuxIsSupported) {
    const TOSVersion os = CurrentOperatingSystem();
    EXPECT_EQ(os.Platform, TOSPlatform::Linux);
    EXPECT_GE(os.Major, 3);
    EXPECT_TRUE(IsOperatingSystemSupported());
}

TEST(StartWindowGeometry, TheStartSizeFitsTheScreensAvailableArea) {
    // available is the part of the screen free for windows, with its own origin; window is the
    // rectangle expected for it.
    struct TCase {
        const char* screen;
        TWindowArea available;
        TWindowArea window;
        int minWidth, minHeight;
    };
    // The wanted 1280x800 is cut to the area, raised to the minimum if need be, then centred in
    // what is left. On 1920x1040 that gives (1920-1280)/2 = 320 and (1040-800)/2 = 120; on the
    // second screen the origin is added, 1920 + 160 = 2080. An area of 0x0 counts as unknown, so
    // the wanted size stands uncut at 0,0.
    const TCase cases[] = {
        // 2560x1600 at a scale factor of 2, less a 40-pixel panel at the top: 1280x780 scaled.
        {"2560x1600 at 2", {0, 20, 1280, 780}, {0, 20, 1280, 780}, 1024, 700},
        {"1920x1080 at 1", {0, 0, 1920, 1040}, {320, 120, 1280, 800}, 1024, 700},
        {"exactly the wanted size", {0, 0, 1280, 800}, {0, 0, 1280, 800}, 1024, 700},
        {"a second screen to the right", {1920, 0, 1600, 900}, {2080, 50, 1280, 800}, 1024, 700},
        // Smaller than the minimum: the minimum stands, from the area's top left corner.
        {"1366x768 at 1.25", {0, 0, 1093, 590}, {0, 0, 1093, 700}, 1024, 700},
        {"800x600", {0, 0, 800, 600}, {0, 0, 1024, 700}, 1024, 700},
        {"no screen known", {0, 0, 0, 0}, {0, 0, 1280, 800}, 1024, 700},
    };
    for (const TCase& c : cases) {
        const TStartGeometry g = StartWindowGeometry(1280, 800, 1024, 700, c.available);
        EXPECT_EQ(g.Window.Left, c.window.Left) << c.screen;
        EXPECT_EQ(g.Window.Top, c.window.Top) << c.screen;
        EXPECT_EQ(g.Window.Width, c.window.Width) << c.screen;
        EXPECT_EQ(g.Window.Height, c.window.Height) << c.screen;
        EXPECT_EQ(g.MinimumWidth, c.minWidth) << c.screen;
        EXPECT_EQ(g.MinimumHeight, c.minHeight) << c.screen;
        // Staying inside the area can be asked only where the minimum fits: on 800x600 the window
        // is 1024x700 and has to overhang.
        if (c.available.Width >= 1024 && c.available.Height >= 700) {
            EXPECT_GE(g.Window.Left, c.available.Left) << c.screen;
            EXPECT_LE(g.Window.Left + g.Window.Width, c.available.Left + c.available.Width) << c.screen;
            EXPECT_LE(g.Window.Top + g.Window.Height, c.available.Top + c.available.Height) << c.screen;
        }
    }
}

// The caption names the country in both cases. The label for RSA without a database is the bare
// version, while the NAB one adds country and database, set apart by three spaces.
TEST(StartUpTexts, CaptionAndVersionLabel) {
    EXPECT_EQ(MainWindowCaption("3.2.1.0", "RSA"), "Vexta Lumora V3.2.1.0 (RSA)");
    EXPECT_EQ(MainWindowCaption("3.2.1.0", "NAB"), "Vexta Lumora V3.2.1.0 (NAB)");
    EXPECT_EQ(VersionLabelText("3.2.1.0", "RSA", ""), "Version: 3.2.1.0");
    EXPECT_EQ(VersionLabelText("3.2.1.0", "NAB", "2021.09.1-sample"),
              "Version: 3.2.1.0 (NAB)   Database: 2021.09.1-sample");
}

TEST(BackgroundPicture, FileByWidth) {
    // Widths are fractional, and each limit belongs to the smaller picture: 1920 still takes
    // bghd.png, 1920.5 already bg2k.png, and 2049 is the first whole width for bg4k.png. A width
    // of 0 gets the smallest file.
    const std::pair<double, const char*> cases[] = {
        {0, "bghd.png"},       {1366, "bghd.png"},    {1920, "bghd.png"}, {1920.5, "bg2k.png"},
        {1921, "bg2k.png"},    {2048, "bg2k.png"},    {2049, "bg4k.png"}, {3840, "bg4k.png"},
    };
    for (const auto& [width, file] : cases) EXPECT_EQ(BackgroundPictureFor(width), file) << width;
}

TEST(BackgroundPicture, CoverRectangleKeepsTheAspectAndFillsTheArea) {
    struct Case {
        const char* name;
        // In pairs of width and height: the window, the page area used when the window has no
        // size, and the picture.
        double ww, wh, aw, ah, pw, ph;
        TPictureRect expected;
    };
    // The larger of the two scales wins, and the surplus is split evenly. For 1024x768 and a
    // 1920x1080 picture the height decides: 1920 * 768 / 1080 = 1365.33, which is 341.33 too wide,
    // so Left is -170.67. A window 0.5 high counts as having no size, and then both sides come
    // from the page area: 1280x720, not 1920 wide.
    const Case cases[] = {
        // A 16:9 picture on a 4:3 window: the height fills, the sides are cut evenly.
        {"wider picture", 1024, 768, 0, 0, 1920, 1080, {-170.6666666666667, 0, 1365.3333333333333, 768}},
        // A 4:3 picture on a 16:9 window: the width fills, top and bottom are cut.
        {"taller picture", 1920, 1080, 0, 0, 1024, 768, {0, -180, 1920, 1440}},
        {"same ratio", 1280, 720, 0, 0, 1920, 1080, {0, 0, 1280, 720}},
        // A portrait window still gets a cover, not a picture squeezed to its width.
        {"portrait window", 600, 1000, 0, 0, 1920, 1080, {-588.8888888888889, 0, 1777.7777777777778, 1000}},
        // A window that reports no size takes the page area's.
        {"window without size", 0, 0, 1280, 720, 1920, 1080, {0, 0, 1280, 720}},
        {"window 0.5 high", 1920, 0.5, 1280, 720, 1920, 1080, {0, 0, 1280, 720}},
        {"no area", 0, 0, 0, 0, 1920, 1080, {}},
        {"no picture", 1280, 720, 0, 0, 0, 1080, {}},
        {"negative picture", 1280, 720, 0, 0, 1920, -5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPictureRect r = BackgroundCoverRect(c.ww, c.wh, c.aw, c.ah, c.pw, c.ph);
        // Compared with a tolerance because values such as 1365.33... have no exact binary form.
        EXPECT_NEAR(r.Left, c.expected.Left, 1e-9);
        EXPECT_NEAR(r.Top, c.expected.Top, 1e-9);
        EXPECT_NEAR(r.Width, c.expected.Width, 1e-9);
        EXPECT_NEAR(r.Height, c.expected.Height, 1e-9);
    }
}

// A start that cannot go on names the data folder and the reason, in the program's words
// for a full disk, and says what to do.
TEST(StartUpRules, AnUnusableDataFolderIsToldWithItsReason) {
    struct Case {
        const char* what;
        std::string reason;
        std::string told;
    };
    // The reason is put in brackets without its closing full stop, and an empty one is replaced by
    // words so that the brackets are never empty.
    const Case cases[] = {
        {"the system's words", "Read-only file system", "(Read-only file system)"},
        {"a sentence", "There is not enough free space on the disk to save \"/d/DB/derozi.db3\".",
         "(There is not enough free space on the disk to save \"/d/DB/derozi.db3\")"},
        {"nothing known", "", "(the reason is not known)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = DataFolderUnusableText("/d/Vextor/DB", c.reason);
        // rfind from position 0 matches only at the start, so this tests how the text begins.
        EXPECT_EQ(text.rfind("Vextor cannot start: its data folder /d/Vextor/DB cannot be used ", 0), 0u) << text;
        EXPECT_NE(text.find(c.told), std::string::npos) << text;
        EXPECT_NE(text.find("start Vextor again."), std::string::npos) << text;
    }
    // Three write errors that differ in their system error code, which is what the wording depends
    // on.
    const EFileWriteError full("Cannot write \"/d/x\": No space left on device", "/d/x", ENOSPC);
    const EFileWriteError tooLarge("Cannot write \"/d/x\": File too large", "/d/x", EFBIG);
    const EFileWriteError denied("Cannot write \"/d/x\": Permission denied", "/d/x", EACCES);
    EXPECT_EQ(StartUpFailureReason(full), "There is not enough free space on the disk to save \"/d/x\".");
    // A file too large for the file system is told in the same words as a full disk.
    EXPECT_EQ(StartUpFailureReason(tooLarge), "There is not enough free space on the disk to save \"/d/x\".");
    // Other codes keep the exception's own message, as does an exception that is no write error.
    EXPECT_EQ(StartUpFailureReason(denied), "Cannot write \"/d/x\": Permission denied");
    EXPECT_EQ(StartUpFailureReason(Exception("Error in data stream")), "Error in data stream");
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The shipped files are looked for beside the program, then in its "shipped"
// neighbour; a folder that lacks one of them does not count.
TEST(ShippedFolder, BesideTheProgramThenItsShippedNeighbour) {
    namespace fs = std::filesystem;
    vx::testing::TTempDir tmp;
    // Each file holds a single "x": the search goes by presence, not content. Calling it again for
    // the same folder adds files to those already there.
    auto fill = [](const fs::path& folder, std::initializer_list<const char*> names) {
        fs::create_directories(folder);
        for (const char* n : names) std::ofstream(folder / n) << "x";
    };
    const fs::path bin = tmp.Path() / "install" / "bin";
    const fs::path shipped = tmp.Path() / "install" / "shipped";
    // Only bin exists so far, and it is empty; the neighbour has not even been created, which must
    // give an empty result and no exception.
    fs::create_directories(bin);
    EXPECT_EQ(FindShippedFolder(bin.string()), "");
    fill(shipped, {"application.s3db", "derozi.lz1"});
    // Two of the three files are there, and that is not enough.
    EXPECT_EQ(FindShippedFolder(bin.string()), "") << "dbhash.ini missing";
    fill(shipped, {"dbhash.ini"});
    EXPECT_EQ(FindShippedFolder(bin.string()), shipped.string());
    // Both folders are complete now, so this shows that the one beside the program wins.
    fill(bin, {"application.s3db", "derozi.lz1", "dbhash.ini"});
    EXPECT_EQ(FindShippedFolder(bin.string()), bin.string());
    EXPECT_EQ(FindShippedFolder(""), "");

    // The message has to name both places searched, so that the user can see where the files were
    // expected.
    const std::string told = ShippedFilesMissingText(bin.string());
    EXPECT_NE(told.find(bin.string()), std::string::npos);
    EXPECT_NE(told.find(shipped.string()), std::string::npos);
    EXPECT_NE(told.find("reinstall"), std::string::npos);
}

}  // namespace
}  // namespace vx
