// The import guide the "Export for Vexta" mail carries, as the build printed it into the
// shipped files: a whole A4 PDF that reads as the guide.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace vx {
namespace {

std::string ReadOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    return std::regex_replace(out, std::regex(R"(\s+)"), " ");
}

TEST(ImportGuide, IsShippedAsAReadableA4Pdf) {
    const char* shipped = std::getenv("VX_SHIPPED_DIR");
    ASSERT_NE(shipped, nullptr);
    const std::string pdf = (std::filesystem::path(shipped) / "import_vxp_file.pdf").string();
    ASSERT_TRUE(std::filesystem::is_regular_file(pdf)) << pdf;
    const std::string info = ReadOutput("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_NE(info.find("Pages: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("595"), std::string::npos) << "A4 width in points: " << info;
    const std::string text = ReadOutput("pdftotext -enc UTF-8 '" + pdf + "' - 2>&1");
    for (const char* part : {"Importing a Vextor quote into Vexta", "To import the quote", ".VXP", ".ini"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

}  // namespace
}  // namespace vx
