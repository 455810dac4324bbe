#pragma once
// The rules of the program's start-up that the main window applies: which operating
// systems it runs on, the caption and version texts, and the background picture.
#include <exception>
#include <string>
#include <string_view>

namespace vx {

enum class TOSPlatform { Windows, MacOS, IOS, Android, Linux, Other };

struct TOSVersion {
    TOSPlatform Platform = TOSPlatform::Other;
    int Major = 0;
    int Minor = 0;
};

// The running system: Linux with the kernel's major and minor release.
TOSVersion CurrentOperatingSystem();
// Windows 7 and later, macOS 10, iOS 9, Android 4 and later, Linux with a 3.x kernel or
// later; any other never.
bool IsOperatingSystemSupported(const TOSVersion& os);
// Computed once, on first use, for the running system.
bool IsOperatingSystemSupported();

inline constexpr std::string_view kOSNotSupported =
    "The operating system is not supported. Application will shut down.";

struct TWindowArea {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TStartGeometry {
    TWindowArea Window;      // where the main window opens, centred in the available area
    int MinimumWidth = 0;    // the smallest size it may take
    int MinimumHeight = 0;
};

// The main window's start place: the wanted size, cut to the screen's available area (at
// a scale factor the area is in its scaled units) but never below the minimum size, and
// centred in the area.
TStartGeometry StartWindowGeometry(int wantedWidth, int wantedHeight, int minimumWidth, int minimumHeight,
                                   const TWindowArea& available);

// "Vexta Lumora V<version> (<country code>)".
std::string MainWindowCaption(std::string_view displayVersion, std::string_view countryCode);
// "Version: <version>" before the databases; with a known database version
// "Version: <version> (<country code>)   Database: <database version>".
std::string VersionLabelText(std::string_view displayVersion, std::string_view countryCode,
                             std::string_view databaseVersion);

// The files the program cannot start without, shipped beside it.
inline constexpr const char* kShippedFiles[] = {"application.s3db", "derozi.lz1", "dbhash.ini"};
// The folder of the shipped files for a program in programFolder: that folder when it
// holds every one of them, else its neighbour "shipped" (programFolder/../shipped) when
// that does; empty when neither does.
std::string FindShippedFolder(const std::string& programFolder);
// Told (standard error, and a message box where there is a display) when the shipped
// files are nowhere to be found; the program then ends with code 1.
std::string ShippedFilesMissingText(const std::string& programFolder);

// Told when the program cannot start because its data folder cannot be used (no room on
// its disk, read only, not ours); the program then ends with code 1. reason is the
// system's or the failed step's own words.
std::string DataFolderUnusableText(const std::string& folder, const std::string& reason);
// The reason a start-up step failed with, as DataFolderUnusableText takes it: a full disk
// in the form the program uses for one, else the step's own message.
std::string StartUpFailureReason(const std::exception& e);

// "bghd.png"; wider than 1920 "bg2k.png"; wider than 2048 "bg4k.png".
std::string BackgroundPictureFor(double width);

struct TPictureRect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TPictureRect&, const TPictureRect&) = default;
};
// The picture scaled to cover the area without distortion, centred (parts beyond the
// area are cut). The window's size counts unless it is below 1 in either direction,
// then the page area's. Empty (all 0) when the area or the picture has no positive size.
TPictureRect BackgroundCoverRect(double windowWidth, double windowHeight, double areaWidth, double areaHeight,
                                 double pictureWidth, double pictureHeight);

}  // namespace vx
