/*
 * Holds the decisions made while the program starts: where its shipped files are, whether the
 * operating system is recent enough, how large the window is and where it stands, and which texts
 * and background it shows. The functions work from their arguments and keep no shared state, apart
 * from the operating system check, which remembers its first answer. Folder search, error text and
 * window placement can therefore be called independently of each other.
 */
#include "app/mainwindow/core/startuprules.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "platform/wholefile.h"

namespace vx {

namespace {

// One missing file rules the folder out, so a partly copied set is never chosen. The error_code
// overload makes an unreadable path count as missing instead of throwing.
bool HoldsShippedFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const char* name : kShippedFiles)
        if (!std::filesystem::is_regular_file(folder / name, ec)) return false;
    return true;
}

}  // namespace

std::string FindShippedFolder(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    const std::filesystem::path own(programFolder);
    // The program's own folder wins over the neighbour when both are complete. For "/opt/app/bin"
    // the neighbour is "/opt/app/shipped"; the ".." is resolved in the text alone, without
    // following links.
    if (HoldsShippedFiles(own)) return own.lexically_normal().string();
    const std::filesystem::path neighbour = (own / ".." / "shipped").lexically_normal();
    if (HoldsShippedFiles(neighbour)) return neighbour.string();
    return {};
}

std::string ShippedFilesMissingText(const std::string& programFolder) {
    const std::filesystem::path own(programFolder);
    // Names the same two folders that FindShippedFolder searches; a change to the search has to be
    // made here too.
    return "The program's files (" + std::string(kShippedFiles[0]) + " and the others shipped with it) cannot be "
           "found in " + own.lexically_normal().string() + " or " + (own / ".." / "shipped").lexically_normal().string() +
           ". Please reinstall this application.";
}

std::string DataFolderUnusableText(const std::string& folder, const std::string& reason) {
    std::string why = reason;
    while (!why.empty() && (why.back() == '.' || why.back() == ' ' || why.back() == '\n')) why.pop_back();
    // The reason is set in brackets inside a sentence, so its closing dots, blanks and line ends
    // were cut. A reason made only of those is empty by now and gets this text.
    if (why.empty()) why = "the reason is not known";
    return "Vextor cannot start: its data folder " + folder + " cannot be used (" + why +
           "). Make room on its disk or make it writable for you, then start Vextor again.";
}

std::string StartUpFailureReason(const std::exception& e) {
    // The pointer form of dynamic_cast gives null for other exceptions instead of throwing. It
    // needs the original object, so pass the exception by reference; a copy as std::exception
    // would lose the type.
    if (const auto* write = dynamic_cast<const EFileWriteError*>(&e); write && write->DiskFull())
        return DiskFullText(write->FileName());
    return e.what();
}

TOSVersion CurrentOperatingSystem() {
    TOSVersion os;
    os.Platform = TOSPlatform::Linux;
    struct utsname u {};
    // A release of "5.15.0-generic" gives 5 and 15. One number is enough, as the Linux rule looks
    // at Major only. If nothing can be read, both become 0, which IsOperatingSystemSupported
    // refuses.
    if (::uname(&u) == 0 && std::sscanf(u.release, "%d.%d", &os.Major, &os.Minor) >= 1) return os;
    os.Major = os.Minor = 0;
    return os;
}

bool IsOperatingSystemSupported(const TOSVersion& os) {
    switch (os.Platform) {
        // Windows is the one platform where the minor number counts: 6.0 is refused, 6.1 accepted.
        case TOSPlatform::Windows: return os.Major > 6 || (os.Major == 6 && os.Minor > 0);
        case TOSPlatform::MacOS: return os.Major >= 10;
        case TOSPlatform::IOS: return os.Major >= 9;
        case TOSPlatform::Android: return os.Major >= 4;
        case TOSPlatform::Linux: return os.Major >= 3;
        case TOSPlatform::Other: return false;
    }
    return false;
}

bool IsOperatingSystemSupported() {
    // Worked out on the first call and kept, since the system does not change during a run.
    static const bool supported = IsOperatingSystemSupported(CurrentOperatingSystem());
    return supported;
}

TStartGeometry StartWindowGeometry(int wantedWidth, int wantedHeight, int minimumWidth, int minimumHeight,
                                   const TWindowArea& available) {
    TStartGeometry g;
    if (available.Width <= 0 || available.Height <= 0) {
        // No screen known: the wanted size as it stands.
        g.Window = {0, 0, wantedWidth, wantedHeight};
        g.MinimumWidth = minimumWidth;
        g.MinimumHeight = minimumHeight;
        return g;
    }
    // The minimum stands: below it the pages would clip. A screen smaller than the
    // minimum gets the window at its minimum from the area's top left corner.
    g.MinimumWidth = minimumWidth;
    g.MinimumHeight = minimumHeight;
    // The minimum is applied last and so beats the screen size. Wanted 1400 with minimum 1024
    // gives 1280 on an area 1280 wide, but 1024 on one 800 wide.
    g.Window.Width = std::max(minimumWidth, std::min(wantedWidth, available.Width));
    g.Window.Height = std::max(minimumHeight, std::min(wantedHeight, available.Height));
    // Centres within the area: 1400 on 1920 leaves 260 on the left. For a window wider than the
    // area the difference is negative, and max keeps the left edge at the area's own.
    g.Window.Left = available.Left + std::max(0, (available.Width - g.Window.Width) / 2);
    g.Window.Top = available.Top + std::max(0, (available.Height - g.Window.Height) / 2);
    return g;
}

std::string MainWindowCaption(std::string_view displayVersion, std::string_view countryCode) {
    return "Vexta Lumora V" + std::string(displayVersion) + " (" + std::string(countryCode) + ")";
}

std::string VersionLabelText(std::string_view displayVersion, std::string_view countryCode,
                             std::string_view databaseVersion) {
    // Without a database version the country is left out as well.
    if (databaseVersion.empty()) return "Version: " + std::string(displayVersion);
    return Format("Version: %s (%s)   Database: %s",
                  {std::string(displayVersion), std::string(countryCode), std::string(databaseVersion)});
}

std::string BackgroundPictureFor(double width) {
    // The limits are exclusive: 1920 still gets bghd.png, 1921 to 2048 get bg2k.png.
    if (width > 2048) return "bg4k.png";
    if (width > 1920) return "bg2k.png";
    return "bghd.png";
}

TPictureRect BackgroundCoverRect(double windowWidth, double windowHeight, double areaWidth, double areaHeight,
                                 double pictureWidth, double pictureHeight) {
    // If either window side is below 1, both sides come from the area, so the two sources are
    // never mixed.
    const bool useArea = windowWidth < 1 || windowHeight < 1;
    const double w = useArea ? areaWidth : windowWidth;
    const double h = useArea ? areaHeight : windowHeight;
    // Written as a negated "all positive" so that a NaN also ends here, before the divisions.
    if (!(w > 0 && h > 0 && pictureWidth > 0 && pictureHeight > 0)) return {};
    // The larger scale fills both directions and lets the picture overhang in one. A 1920 by 1200
    // picture in a 1600 by 900 window is scaled by 0.833 to 1600 by 1000, and Top becomes -50.
    const double scale = std::max(w / pictureWidth, h / pictureHeight);
    TPictureRect r;
    r.Width = pictureWidth * scale;
    r.Height = pictureHeight * scale;
    r.Left = (w - r.Width) / 2;
    r.Top = (h - r.Height) / 2;
    return r;
}

}  // namespace vx
