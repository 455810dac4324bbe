// Documents printed to PDF and read back with poppler's pdfinfo and pdftotext: the page
// size, the page count, the filled text (Afrikaans letters included), what the print
// pass leaves out, the document's own page breaks and margins.
#include "proposal/documents/render/pdfrenderer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <regex>
#include <vector>

#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "documents_render_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return app;
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

int Pages(const std::string& info) {
    std::smatch m;
    static const std::regex pages(R"(Pages:\s+(\d+))");
    return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

// Whitespace runs as one blank, so that line breaks of the layout do not matter.
std::string Squeezed(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

// A long application document: a declaration paragraph, a table of ninety answer rows (more than a page),
// a hidden block, check boxes and a signature line.
std::string LongDocument() {
    std::string rows;
    for (int i = 1; i <= 90; ++i)
        rows += "<tr><td class=\"border1\" width=\"70%\">Question " + std::to_string(i) +
                ": Het u al ooit 'n versekeringsaansoek ingedien?</td><td class=\"border1\" id=\"answer" +
                std::to_string(i) + "\">?</td></tr>\n";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>ETA</title>
<style type="text/css">td.border1 { border: 1px solid #333333; } p { font-size: 11pt; }</style></head>
<body style="margin: 15mm">
<p><b>Electronic transaction acceptance</b></p>
<p id="txtRolePlayerDetail">role player</p>
<p>Ek verklaar dat die inligting korrek is: ê, ë, ô, ï, é.</p>
<table width="100%" cellspacing="0">
)" + rows + R"(</table>
<p id="secret" class="hidden">Internal note that must not print</p>
<p>Marketing consent: Yes <input type="checkbox" id="yes" /> No <input type="checkbox" id="no" /></p>
<p id="BMPSignature" style="page-break-before: always">signature</p>
</body></html>)";
}

class PdfRenderer : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    std::string Pdf(const char* name) { return dir_.File(name); }
    vx::testing::TTempDir dir_;
};

TEST_F(PdfRenderer, LongDocumentFillsSeveralA4PagesWithItsText) {
    THtmlDocument doc;
    doc.LoadFromText(LongDocument());
    doc.FindById("txtRolePlayerDetail").SetInnerText("Pieter Botha (Policyholder) <ID & \"7502\">");
    for (auto& e : doc.FindAllByIdContaining("answer")) e.SetInnerText("Nee, geensins");
    doc.FindById("no").SetChecked(true);
    const std::string pdf = Pdf("ETA_REF1_A1.pdf");
    std::string error;
    ASSERT_TRUE(RenderHtmlToPdf(doc, pdf, error)) << error;

    const std::string info = Shell("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+595\.28 x 841\.89 pts \(A4\))"))) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    EXPECT_GE(Pages(info), 3) << info;  // the table runs over a page, the signature stands alone
    struct stat st {};
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // it names the client

    const std::string text = Squeezed(Shell("pdftotext -enc UTF-8 '" + pdf + "' - 2>&1"));
    for (const char* expected :
         {"Electronic transaction acceptance", "Pieter Botha (Policyholder) <ID & \"7502\">",
          "Ek verklaar dat die inligting korrek is: ê, ë, ô, ï, é.", "Question 90", "Nee, geensins", "signature"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Internal note"), std::string::npos);
    EXPECT_NE(text.find("Yes ☐ No ☒"), std::string::npos) << text;

    // The signature stands on a page of its own, as its style asks.
    const std::string last = Shell("pdftotext -enc UTF-8 -f " + std::to_string(Pages(info)) + " -l " +
                                 std::to_string(Pages(info)) + " '" + pdf + "' - 2>&1");
    EXPECT_EQ(Squeezed(last).find("Question"), std::string::npos) << last;
    EXPECT_NE(last.find("signature"), std::string::npos);

    // The same name again replaces the file.
    doc.FindById("txtRolePlayerDetail").SetInnerText("Second run");
    ASSERT_TRUE(RenderHtmlToPdf(doc, pdf, error)) << error;
    EXPECT_NE(Shell("pdftotext '" + pdf + "' - 2>&1").find("Second run"), std::string::npos);
}

TEST_F(PdfRenderer, ShortDocumentIsOnePageAndItsPageBreakMakesTwo) {
    THtmlDocument doc;
    doc.LoadFromText(R"(<html><body><p>first</p><p id="b">second</p></body></html>)");
    std::string error;
    ASSERT_TRUE(RenderHtmlToPdf(doc, Pdf("one.pdf"), error)) << error;
    EXPECT_EQ(Pages(Shell("pdfinfo '" + Pdf("one.pdf") + "'")), 1);
    doc.FindById("b").SetAttribute("style", "page-break-before: always");
    ASSERT_TRUE(RenderHtmlToPdf(doc, Pdf("two.pdf"), error)) << error;
    EXPECT_EQ(Pages(Shell("pdfinfo '" + Pdf("two.pdf") + "'")), 2);
}

TEST_F(PdfRenderer, BodyMarginIsThePageMargin) {
    struct Case {
        const char* style;
        double mm;
    } cases[] = {{"margin: 15mm", 15}, {"color: red; margin: 2cm 1cm", 20}, {"margin:72pt", 25.4},
                 {"margin: 96px", 25.4}, {"margin: 0", 0}, {"", 8 * 25.4 / 96}, {"margin: wide", 8 * 25.4 / 96}};
    for (const Case& c : cases) {
        THtmlDocument doc;
        doc.LoadFromText(std::string("<html><body style=\"") + c.style + "\"><p>x</p></body></html>");
        EXPECT_NEAR(BodyMarginMillimetres(doc), c.mm, 1e-9) << c.style;
    }
    // A wider margin leaves less room: the same text needs more pages.
    std::string body;
    for (int i = 0; i < 60; ++i) body += "<p>Line " + std::to_string(i) + "</p>";
    int pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        THtmlDocument doc;
        doc.LoadFromText(std::string("<html><body style=\"margin: ") + (i ? "80mm" : "10mm") + "\">" + body +
                         "</body></html>");
        std::string error;
        const std::string pdf = Pdf(i ? "wide.pdf" : "narrow.pdf");
        ASSERT_TRUE(RenderHtmlToPdf(doc, pdf, error)) << error;
        pages[i] = Pages(Shell("pdfinfo '" + pdf + "'"));
    }
    EXPECT_GT(pages[1], pages[0]);
}

TEST_F(PdfRenderer, NothingToPrintOrNowhereToWriteIsAnError) {
    THtmlDocument empty;
    std::string error;
    EXPECT_FALSE(RenderHtmlToPdf(empty, Pdf("empty.pdf"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(Pdf("empty.pdf")));

    THtmlDocument doc;
    doc.LoadFromText("<html><body><p>x</p></body></html>");
    const std::string nowhere = dir_.File("missing/folder/x.pdf");
    EXPECT_FALSE(RenderHtmlToPdf(doc, nowhere, error));
    EXPECT_NE(error.find(nowhere), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// A disk that fills up in the middle of the file: false with the full-disk text, nothing
// of the new file left, the older file of the name as it was. On a small file system
// where the machine lets the test mount one, and always under a file-size limit.
TEST_F(PdfRenderer, AFullDiskFailsThePrintAndKeepsTheOlderFile) {
    THtmlDocument doc;
    doc.LoadFromText(LongDocument());
    std::string error;
    ASSERT_TRUE(RenderHtmlToPdf(doc, Pdf("whole.pdf"), error)) << error;
    constexpr std::size_t kRoom = 16384;
    ASSERT_GT(std::filesystem::file_size(Pdf("whole.pdf")), 3 * kRoom / 2) << "the document must not fit";

    struct Case {
        const char* name;
        std::function<std::filesystem::path()> fill;  // the folder to print into; empty to skip
    };
    std::unique_ptr<vx::testing::TSmallFileSystem> small;
    std::unique_ptr<vx::testing::TFileSizeLimit> limit;
    const Case cases[] = {
        {"small file system",
         [&] {
             small = std::make_unique<vx::testing::TSmallFileSystem>(dir_.Path() / "small", kRoom);
             return small->Mounted() ? small->Path() : std::filesystem::path();
         }},
        {"file-size limit",
         [&] {
             std::filesystem::create_directories(dir_.Path() / "limited");
             limit = std::make_unique<vx::testing::TFileSizeLimit>(kRoom);
             return limit->Set() ? dir_.Path() / "limited" : std::filesystem::path();
         }},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = c.fill();
        if (folder.empty()) {
            std::printf("%s: not available on this machine, skipped\n", c.name);
            continue;
        }
        const std::string pdf = (folder / "ETA_REF1_A1.pdf").string();
        { std::ofstream(pdf) << "the older PDF"; }
        EXPECT_FALSE(RenderHtmlToPdf(doc, pdf, error)) << c.name;
        EXPECT_EQ(error, "There is not enough free space on the disk to save \"" + pdf + "\".") << c.name;
        limit.reset();
        EXPECT_TRUE(vx::testing::ReadAllBytes(pdf) == "the older PDF") << c.name << ": the older file is gone";
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"ETA_REF1_A1.pdf"}) << c.name;
        small.reset();
    }
}

}  // namespace
}  // namespace vx
