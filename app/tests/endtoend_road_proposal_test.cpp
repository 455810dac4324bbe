// Under Xvfb: the stretch of the adviser's road from a priced quote to the same
// quote opened again. The proposal and each of its tabs, the chart among them;
// the quote's report printed, as the program prints it: asked of the insurer,
// stored beside the quote and opened in the desktop's PDF viewer; the quote
// saved, the editor closed, the quote found on Saved quotes by its client's
// surname and opened again with the same premium. The fake insurer makes its
// report from the quote it was sent, so the report's text shows the names and
// premiums the program sent; the test holds them against the road's figures
// worked by hand, never against the program's own.
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <vector>

#include "app/tests/road.h"

namespace vx {
namespace e2e {
namespace {

// Money as the proposal shows it in the adviser's currency: "R1 000 000", "R452,92",
// "N$499,52".
std::string Money(double value, const std::string& currency) {
    const long long cents = std::llround(value * 100);
    std::string whole = std::to_string(std::llabs(cents) / 100);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), " ");
    char tail[8];
    std::snprintf(tail, sizeof tail, ",%02lld", std::llabs(cents) % 100);
    return (cents < 0 ? "-" : "") + currency + whole + tail;
}

// A text for a PDF string in the standard Latin encoding: the characters that
// end or escape a string escaped, UTF-8 letters up to U+00FF as their byte.
std::string PdfString(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[++i]);
            out += static_cast<char>((c == 0xC3 ? 0xC0 : 0x80) + (next & 0x3F));
        } else {
            out += c < 0x80 ? static_cast<char>(c) : '?';
        }
    }
    return out;
}

// A one-page A4 PDF with the lines in Helvetica, as poppler reads it. A
// comment of binary bytes stands for the fonts and pictures of a real report,
// which gzip does not shrink: the program takes a report whose packed text is
// too short for one as no report.
std::string OnePagePdf(const std::vector<std::string>& lines) {
    std::string content = "BT /F1 11 Tf 14 TL 56 790 Td\n";
    for (const std::string& line : lines) content += "(" + PdfString(line) + ") Tj T*\n";
    content += "ET\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << "
        "/Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
        "/WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream"};
    std::string pdf = "%PDF-1.4\n%";
    std::mt19937 bytes(20261218);
    for (int i = 0; i < 2048; ++i) pdf += static_cast<char>(0x80 | (bytes() & 0x7F));
    pdf += "\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The insurer's quote report, made from the quote it imported: its name and
// reference, its policyholder (the first client of the quote), a line for
// each benefit, rider and funeral member with its code, its name and its
// monthly premium in the currency of the adviser's country, and the quote's
// total.
std::string InsurersReport(const vx::testing::TFakeSoapCall& call, const std::string& currency) {
    pugi::xml_document vxp;
    std::vector<std::string> lines = {"Corvane Lumora quote report"};
    if (!vxp.load_string(call.EntryBytes.c_str())) {
        lines.push_back("The quote could not be read.");
        return OnePagePdf(lines);
    }
    const auto text = [&](const char* path) { return std::string(vxp.select_node(path).node().child_value()); };
    lines.push_back("Quote: " + text("//ALIAS"));
    lines.push_back("Reference number: " + text("//REF_NO"));
    const pugi::xml_node client = vxp.select_node("//Table[@Name='QUOTE_CLIENT']/Dataset/Row").node();
    lines.push_back("Prepared for: " + std::string(client.child_value("first_name")) + " " +
                    client.child_value("surname"));
    for (const pugi::xpath_node& row : vxp.select_nodes("//Row[monthly_premium]")) {
        const pugi::xml_node r = row.node();
        std::string name = r.child_value("BENEFIT_EXTRA_DESC");
        if (name.empty()) name = r.child_value("RIDER_BENEFIT_EXTRA_DESC");
        lines.push_back(std::string(r.child_value("description")) + " " + name + " " +
                        Money(std::atof(r.child_value("monthly_premium")), currency));
    }
    lines.push_back("Total monthly premium: " + Money(std::atof(text("//TOTAL_MONTHLY_PREMIUM").c_str()), currency));
    return OnePagePdf(lines);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(Trim(line));
    return lines;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool Near(const QColor& c, QRgb rgb) {
    const QColor want(rgb);
    return std::abs(c.red() - want.red()) <= 8 && std::abs(c.green() - want.green()) <= 8 &&
           std::abs(c.blue() - want.blue()) <= 8;
}

// Places of the editor's window: the top menu's items, a point of the navy
// header that the busy overlay dims, the proposal's tabs with the red line
// under the active one, the premiums of its Summary, the reports page's
// request button, the header's Save.
constexpr int kMenuReports = 896, kMenuY = 45;
constexpr QRgb kActiveMenu = 0x333333, kNavy = 0x003366, kRed = 0xE11B22;
const QPoint kHeaderPoint{600, 17};
constexpr int kProposalTabY = 110, kProposalTabLineY = 126;
constexpr int kSummaryPremiums[4] = {50, 245, 560, 50};

}  // namespace

bool RoadOnADisplay::AwaitEditorPage(int menuX, int tabX) {
    const bool shown = Await(
        [&] {
            const QImage shot = Screen();
            const std::string saved = window_;
            window_ = editor_;
            const QPoint origin = WindowOrigin();
            window_ = saved;
            const auto at = [&](QPoint p) { return shot.pixelColor(origin + p); };
            return Near(at({menuX, kMenuY}), kActiveMenu) && Near(at(kHeaderPoint), kNavy) &&
                   (tabX < 0 || Near(at({tabX, kProposalTabLineY}), kRed));
        },
        60s);
    return shown && Settle();
}

void RoadOnADisplay::ViewProposalAndPrint() {
    // The desktop's PDF viewer, as its settings name it in the adviser's home: a
    // program that notes the file it is asked to show.
    const fs::path home = tmp_.Path() / "home";
    const fs::path viewer = tmp_.Path() / "pdfviewer.sh";
    const fs::path viewed = tmp_.Path() / "viewed.txt";
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << viewed.string() << "'\n";
    fs::permissions(viewer, fs::perms::owner_all);
    fs::create_directories(home / ".local/share/applications");
    fs::create_directories(home / ".config");
    std::ofstream(home / ".local/share/applications/vx-road-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Road viewer\nExec=" << viewer.string()
        << " %f\nMimeType=application/pdf;\n";
    std::ofstream(home / ".config/mimeapps.list") << "[Default Applications]\napplication/pdf=vx-road-viewer.desktop\n";
    newBusiness_.MakePdf = [currency = std::string(road_->Currency)](const vx::testing::TFakeSoapCall& call) {
        return InsurersReport(call, currency);
    };

    // "Proposal": its Summary, then each tab, left to right.
    ClickIn(editor_, road_->ProposalMenuX, kMenuY + 12);
    ASSERT_TRUE(AwaitEditorPage(road_->ProposalMenuX, 67)) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Picture("proposal_summary");
    for (auto [x, name] : {std::pair{176, "proposal_insuredlives"},
                           {279, "proposal_benefits"},
                           {405, "proposal_interactivediscount"},
                           {562, "proposal_chart"},
                           {696, "proposal_requirements"}}) {
        ClickIn(editor_, x, kProposalTabY);
        ASSERT_TRUE(AwaitEditorPage(road_->ProposalMenuX, x)) << name;
        Picture(name);
    }

    // "Reports", then "Request new report": the insurer's report stored and
    // shown in the viewer.
    ClickIn(editor_, kMenuReports, kMenuY + 12);
    ASSERT_TRUE(AwaitEditorPage(kMenuReports));
    Picture("reports");
    // The files the viewer was given, one a line, each once its line is whole.
    const auto viewedFiles = [&] {
        std::ifstream in(viewed);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> files = Lines(text);
        if (!text.empty() && text.back() != '\n') files.pop_back();
        return files;
    };
    const std::size_t asked = newBusiness_.Calls().size(), opened = viewedFiles().size();
    ClickIn(editor_, 127, 153, kNoWait);
    ASSERT_TRUE(Await([&] { return newBusiness_.Calls().size() > asked; }));
    if (!Await([&] { return viewedFiles().size() > opened; })) {
        Picture("report_not_viewed");
        FAIL() << "the report was not opened in the PDF viewer";
    }
    ASSERT_TRUE(AwaitEditorPage(kMenuReports));
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    Picture("report_printed");
    const vx::testing::TFakeSoapCall upload = newBusiness_.Calls().back();
    EXPECT_EQ(upload.Operation, "QuoteImportRequest");
    EXPECT_EQ(upload.Error, "");

    // The file the viewer was given: in the adviser's PDF folder, named after
    // the quote.
    const fs::path pdf(viewedFiles().back());
    EXPECT_EQ(pdf.parent_path(), home / "Documents" / "Corvane" / "VextaPDF");
    const std::string client = std::string(road_->ClientFirstName) + " " + road_->ClientSurname;
    const std::string alias = road_->QuoteAlias ? std::string(road_->QuoteAlias) : client + " (";
    EXPECT_TRUE(StartsWith(pdf.filename().string(), alias)) << pdf << " is not named after the quote " << alias;
    const std::string report = Run({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"});
    // Beside the pictures, for whoever looks at them.
    std::ofstream(std::string(VX_SCREENSHOT_DIR) + "/road_" + road_->Name + "_report.txt") << report;
    const std::vector<std::string> lines = Lines(report);
    const auto line = [&](const std::string& start) {
        for (const std::string& l : lines)
            if (StartsWith(l, start)) return l;
        return std::string();
    };
    EXPECT_TRUE(StartsWith(line("Quote: "), "Quote: " + alias));
    EXPECT_EQ(line("Prepared for: "), "Prepared for: " + client);
    // The premiums the road worked by hand, to the cent.
    const std::pair<const char*, double> premiums[] = {{"WDLS ", road_->TermCover},
                                                       {"DALF ", road_->DisabilityRider},
                                                       {"WDFB ", road_->FuneralCover},
                                                       {"TDCH ", road_->FuneralChild},
                                                       {"WBOL ", road_->PremiumWaiver}};
    for (const auto& [code, premium] : premiums) {
        if (premium == 0) continue;
        const std::string found = line(code), money = Money(premium, road_->Currency);
        EXPECT_NE(found, "") << "the report shows no " << code;
        EXPECT_TRUE(found.size() >= money.size() &&
                    found.compare(found.size() - money.size(), std::string::npos, money) == 0)
            << found << " is not " << money;
    }
    // The quote's total, as the program sent it.
    if (road_->QuoteTotal != 0)
        EXPECT_EQ(line("Total monthly premium: "), "Total monthly premium: " + Money(road_->QuoteTotal, road_->Currency));
}

void RoadOnADisplay::SaveCloseAndReopen() {
    // The premiums on the proposal's Summary before the quote is saved.
    ClickIn(editor_, road_->ProposalMenuX, kMenuY + 12);
    ASSERT_TRUE(AwaitEditorPage(road_->ProposalMenuX, 67));
    const auto premiums = [&] {
        return Region(editor_, kSummaryPremiums[0], kSummaryPremiums[1], kSummaryPremiums[2], kSummaryPremiums[3]);
    };
    const QImage before = premiums();
    Picture("premium_before_saving");

    // "Save" in the header: the named quote is saved at once.
    ClickIn(editor_, 1014, 17, kNoWait);
    ASSERT_TRUE(Answer("Information", "quote_saved")) << NamedWindows();
    // "Back": the saved quote closes without a question.
    const std::string caption = "\"" + Trim(Run({"xdotool", "getwindowname", editor_})) + "\"";
    ClickIn(editor_, 43, 19, kNoWait);
    ASSERT_TRUE(Await([&] { return !WindowShown(caption); })) << "the editor did not close: " << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Confirm\"")) << "the saved quote asks to be saved";
    // The main window's page again, once the overlay of the closing has gone from it.
    ASSERT_TRUE(Await([&] { return GreyHeaderShown() || HomeShown(); }, 60s)) << NamedWindows();
    Settle();
    Picture("editor_closed");

    // Saved quotes, searched for the client's surname: the quote's row, its
    // status panel, "Open".
    if (!GreyHeaderShown()) Choose(kSavedQuotes);
    ASSERT_TRUE(Await([&] { return GreyHeaderShown(); }));
    Settle();
    Fill(window_, 222, 146, road_->ClientSurname);
    Picture("savedquotes_search");
    ClickIn(window_, 132, 282, kDeferred);
    Picture("savedquotes_chosen");
    ClickIn(window_, 1199, 712, kNoWait);
    const std::string reopened = std::string("^Life assured: .*") + road_->ClientFirstName + " " + road_->ClientSurname;
    ASSERT_TRUE(AwaitWindowId(reopened, editor_)) << NamedWindows();
    Settle(kDeferredStill);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Picture("reopened");

    // The same premiums on the Summary, to the pixel.
    ClickIn(editor_, road_->ProposalMenuX, kMenuY + 12);
    ASSERT_TRUE(AwaitEditorPage(road_->ProposalMenuX, 67));
    Picture("premium_reopened");
    EXPECT_EQ(premiums(), before) << "the reopened quote shows other premiums than it was saved with: see "
                                     "the pictures premium_before_saving and premium_reopened";
}

namespace {

// The saved sample quote of the screen tests, priced on the day the walk runs:
// its lives' ages, and with them its premiums, move with the date, so the row
// holds no premiums worked by hand; its report is checked for the client and
// the quote's name.
const TRoad kSampleQuote{"sample",
                         "South",
                         "Anna Smit",
                         "BR001",
                         "Smit Brokers",
                         "123456",
                         "Life1",
                         "Sample",
                         0,
                         0,
                         "19770515",
                         {"Life2", "Sample", "19820515"},
                         {nullptr, nullptr, nullptr},
                         "Sample family"};

}  // namespace

// From the saved sample quote: the proposal, the report printed, the quote
// saved, closed, found and opened again; the editor then closed, the question
// the proposal's viewing raises answered with its default.
TEST_F(RoadOnADisplay, AnAdviserPrintsSavesAndReopensAQuote) {
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure)) << failure;
    road_ = &kSampleQuote;
    step_ = 0;
    ASSERT_NO_FATAL_FAILURE(OpenSavedSampleQuote(editor_));
    Settle(kDeferredStill);
    Picture("opened");
    ASSERT_NO_FATAL_FAILURE(ViewProposalAndPrint());
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    // "Back". Viewing the proposal marks the saved quote changed, so the editor
    // may ask to save it: No (the default, Yes, would save it).
    const std::string caption = "\"" + Trim(Run({"xdotool", "getwindowname", editor_})) + "\"";
    ClickIn(editor_, 43, 19, kNoWait);
    ASSERT_TRUE(Await([&] {
        if (const std::string box = WindowId("^Confirm$"); !box.empty()) Key("alt+n", box);
        return !WindowShown(caption);
    })) << NamedWindows();
    EXPECT_EQ(Stop(), 0);
}

}  // namespace e2e
}  // namespace vx
