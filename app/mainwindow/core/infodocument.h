#pragma once
// The HTML documents the information page and the support pop-up show: read line by
// line as UTF-8 (text that is not valid UTF-8 is taken as Windows-1252), optionally
// with the company placeholders replaced, and the warnings when that fails.
#include <string>
#include <vector>

namespace vx::mainwindow {

inline constexpr const char* kDocumentNotLoaded = "The document could not be loaded. Please contact the support desk.";
inline constexpr const char* kPreparingInformation = "Preparing information...";

// The information page's two documents (in the program folder) and their titles.
inline constexpr const char* kTermsFileName = "tandc_app.html";
inline constexpr const char* kTermsTitle = "Terms and conditions";
inline constexpr const char* kAboutFileName = "about_app.html";
inline constexpr const char* kAboutTitle = "About";

struct TDocumentLines {
    bool Loaded = false;
    std::vector<std::string> Lines;  // without their line ends
    std::string Warning;             // what to tell the adviser when not loaded
};

// A file that does not exist (or is a folder) gives kDocumentNotLoaded; one that cannot
// be read gives kDocumentNotLoaded, a blank and the reason.
TDocumentLines ReadDocumentLines(const std::string& fileName, bool replaceCompanyPlaceholders);

// The lines as one text, each ended by a line feed.
std::string JoinDocumentLines(const std::vector<std::string>& lines);

}  // namespace vx::mainwindow
