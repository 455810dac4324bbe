// The shipped templates filled for the priced sample quote and printed to PDF, read
// back with poppler: file names, the Base64 answer, the texts the program fills, the
// missing-template and write-failure paths; page 1 of each document as a picture.
#include "proposal/documents/fill/htmlhelper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "proposal/core/benefitsummary.h"
#include "proposal/documents/render/pdfrenderer.h"
#include "services/newdazere.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"

namespace vx {
namespace {

using Type = TAcceptanceObjectType;
namespace fs = std::filesystem;

// Creates the Qt application on the first call and returns the same one afterwards, since a
// process may hold only one. The offscreen platform has to be set before the constructor runs,
// because Qt picks its platform plugin there; this lets the tests run without a display.
QGuiApplication& App() {
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so all
    // three are static like the application itself.
    static int argc = 1;
    static char name[] = "documents_fill_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return app;
}

// Returns what the command writes to standard output, or an empty string if it cannot be started.
// The exit status is dropped: callers add 2>&1, so a tool's error message ends up in the text and
// shows in the failed expectation. Paths go inside single quotes and must not contain one.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Turns each run of white space into one space, so a phrase is found even where the PDF layout
// wraps it: "Lower premium\nfor" becomes "Lower premium for".
std::string Squeezed(const std::string& text) { return std::regex_replace(text, std::regex(R"(\s+)"), " "); }
std::string PdfText(const std::string& pdf) {
    return Squeezed(Shell("pdftotext -enc UTF-8 '" + pdf + "' - 2>&1"));
}

// A small signature drawn as a person would sign, as PNG in Base64.
std::string SignaturePng() {
    QImage image(300, 90, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the background is filled before drawing.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(QColor("#003366"), 4));
    p.drawLine(10, 70, 80, 20);
    p.drawLine(80, 20, 120, 75);
    p.drawLine(120, 75, 200, 25);
    p.drawLine(200, 25, 290, 60);
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// Fixture that prices the sample quote, points the folders at the shipped templates and the test's
// own output folder, and stores the answers whose values the tests look for in the PDFs.
class DocumentPdf : public testing::TPricedSampleQuoteTest {
protected:
    // The tests change the folders and the country in place. As a member, this is constructed
    // before SetUp makes the first change.
    testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(), FormatSettings()};
    // Forms the middle of the expected file names, as in RAR_220215103000_L2.pdf, and is written
    // out there and in the expected texts; change them together.
    std::string ref_ = "220215103000";

    void SetUp() override {
        // Comes first because Accept paints the signature images and the documents are rendered
        // with Qt.
        App();
        TPricedSampleQuoteTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an unpriced
        // quote.
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        // The environment must name the folder of the shipped templates; the check stops a null
        // pointer from being assigned as the path.
        ASSERT_NE(shipped, nullptr);
        Folders().sHTMLPath = shipped;
        Folders().sXMLPath = env_.Dir().File("XML");
        quote_.SetReferenceNo(ref_);
        Accept();
    }

    // Stores one answer of the full application. Keys begin with a sequence number, such as "2_"
    // for the life the documents are made for, or "0_" for answers not tied to one of the signers.
    void Answer(const std::string& key, const std::string& value) {
        quote_.Store(TQuoteStore::FullApplication)->SetValues(key, value);
    }
    // Every role player signed on the device on 14 February; the adviser accepted the
    // replacement record, and the current life ticked its declarations.
    void Accept() {
        TStringList& s = *quote_.Store(TQuoteStore::FastTrackAcceptance);
        // A date-time counts days, so 0.625 adds 0.625 x 24 = 15 hours. The documents are
        // therefore expected to show 2022-02-14 15:00:00.
        const std::string at = FloatToStr(EncodeDate(2022, 2, 14) + 0.625);
        // The digit is the role player's sequence number and the letter the role, L for a life and
        // A for the applicant. The file names put them the other way round: 2L belongs to L2.pdf,
        // 3A to A3.pdf.
        for (const char* suffix : {"1L", "2L", "3A"}) {
            const std::string k(suffix);
            s.SetValues("ACCEPTANCE_TYPE_" + k, "1");
            s.SetValues("ETA_DATE_" + k, at);
            s.SetValues("TC_DATE_" + k, at);
            s.SetValues("RPAR_DATE_" + k, at);
            s.SetValues("LOCAL_SIG_DATE_" + k, at);
            s.SetValues("LOCAL_SIG_" + k, SignaturePng());
        }
        s.SetValues("BRANDCONSENTYES_DATE_3", at);
        s.SetValues("0_RBSTARTDATE_AUTO", "1");
        // Some answers are stored under the quote's current life and others under "2", the life
        // the documents are requested for. Keep the two apart even where the numbers agree.
        const std::string c = quote_.LifeAssuredSeqNo();
        Answer(c + "_ASISAACCEPT", at);
        Answer("2_ASISAACCEPT", at);
        for (const char* id : {"cbRPAR2Part6_1_Finadv_took_all_reasonable_steps",
                               "cbRPAR2Part6_2_Carefully_considered_info",
                               "cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration"})
            Answer(c + "_" + id, "1");
        Answer("2_txtRPAR2ReplacementUpfrontCommission", "1500");
        Answer(c + "_cbRPAR2ReplacementInsurer1", "3");  // insurers come from the current life's answers
        Answer("2_txtSection4DReplacementPolNo1", "88812345");
        Answer("2_chkSection4DASISAQ2", "TRUE");
        Answer("2_chkSection4DASISAQ1NA", "TRUE");
        // The ampersand has to pass through the HTML and reach the PDF as a plain &, because the
        // record of advice is searched for this same sentence.
        Answer("2_txtROA_PolicyPurpose1", "Income for the family & the bond if the main earner dies");
        // These stores take whole "name=value" lines. The document numbers the reasons itself, so
        // the test expects "1. Lower premium for the same cover".
        quote_.Store(TQuoteStore::RPAR2_RecommendationReasons)->Add("2_RECREASON1=Lower premium for the same cover");
        quote_.Store(TQuoteStore::RPAR2_ReplacementReasons)->Add("2_REPLACEMENTREASON1=The old policy has no disability cover");
        Answer("0_txtSubmitAppEmailAddress", "pieter@example.co.za");
    }
    // Returns the whole log for today, so a match proves only that the message was written at some
    // point. Each failure check therefore looks for a message that no earlier step in its test has
    // looked for.
    std::string Log() const {
        std::string text;
        ReadFileBytes(LogFileNameFor(Today()), text);
        return text;
    }
    // Reads the output folder at the time of the call, so the result follows a test that changes
    // sXMLPath.
    std::string Xml(const std::string& name) const { return (fs::path(Folders().sXMLPath) / name).string(); }
    static void Picture(const std::string& pdf, const std::string& name) {
        fs::create_directories(VX_SCREENSHOT_DIR);
        const std::string base = std::string(VX_SCREENSHOT_DIR) + "/document_" + name;
        // With -singlefile, pdftoppm adds no page number, so the output is exactly base.png. At 60
        // dots per inch an A4 page comes to about 496 by 702 pixels.
        Shell("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "' 2>&1");
        EXPECT_TRUE(fs::exists(base + ".png")) << base;
    }
};

// Runs a table of cases in order, and the order matters: "rar" and "asisa" write the same file
// name, and "eta_nam" switches the country, so it stands last.
TEST_F(DocumentPdf, EveryTemplatePrintsForTheSampleQuote) {
    // The summary's first row, which the record of advice lists.
    std::string firstBenefitRow;
    {
        TKBenefitAndPremiumSummaryTable summary(quote_, "English");
        summary.PopulateBenefitAndPremiumSummaryTable();
        TMemTable& t = summary.BenefitAndPremiumTable();
        t.First();
        // Without a row there would be no description to read, and the record of advice could not
        // be checked against it.
        ASSERT_FALSE(t.Eof());
        firstBenefitRow = t.FieldByName("BENEFIT_DESCRIPTION").AsString();
    }
    struct Case {
        const char* picture;
        const char* file;
        // Deferred, so each document is made inside the loop and checked before the next one can
        // overwrite its file.
        std::function<std::string()> make;
        std::vector<std::string> texts;
    } cases[] = {
        {"rar", "RAR_220215103000_L2.pdf",
         [&] { return THTMLHelper::GenerateASISAPDF(quote_, "2", Type::cLife, nullptr, true); },
         {"Replacement Advice Record", "Signed electronically", "The client has accepted the ETA on: 2022-02-14 15:00:00",
          "The client has accepted the RAR terms and conditions on:", "1. Lower premium for the same cover",
          "R 1500", "88812345", TInsuranceCompanies::GetInsuranceCompanyName(3), "Not applicable. Please refer to the answer below.", "Ref No: 220215103000"}},
        {"roa", "ROA_220215103000_L2.pdf",
         [&] { return THTMLHelper::GenerateROAPDF(quote_, "2", Type::cLife, nullptr); },
         {"Record of advice", firstBenefitRow, "Income for the family & the bond if the main earner dies",
          "See the quotation with Quote reference number 220215103000", "Policy starting date selection: Automatic"}},
        {"eta_rsa", "ETA_220215103000_A3.pdf",
         [&] { return THTMLHelper::GenerateETAPDF(quote_, "3", Type::cApplicant, nullptr); },
         {"Electronic transaction acceptance", "The client has accepted the ETA on: 2022-02-14 15:00:00",
          "Marketing consent", "Policy starting date selection: Automatic", "(Policyholder)",
          "The client signed on device on: 2022-02-14 15:00:00", "Communication email: pieter@example.co.za",
          "Corvane Brellow Life Limited"}},
        {"asisa", "RAR_220215103000_L2.pdf",
         [&] { return THTMLHelper::GenerateASISAPDF(quote_, "2", Type::cLife, nullptr, false); },
         {"Replacement questionnaire", "N/A", "You may pay higher premiums for risk",
          "The client has accepted the RPAR terms and conditions on:", "Accepted electronically"}},
        {"eta_nam", "ETA_220215103000_L2.pdf",
         [&] {
             // Switching here rather than before the table keeps the earlier cases on the first
             // country's template.
             ApplyCountry(1);
             return THTMLHelper::GenerateETAPDF(quote_, "2", Type::cLife, nullptr);
         },
         {"Electronic transaction acceptance", "The client has accepted the ETA on: ", "(Life assured)"}},
    };
    for (const Case& c : cases) {
        const std::string base64 = c.make();
        ASSERT_FALSE(base64.empty()) << c.picture;
        // A PDF file starts with these five bytes, so this shows the answer decodes to a PDF and
        // not to an error text.
        EXPECT_EQ(Base64ToString(base64).substr(0, 5), "%PDF-") << c.picture;
        const std::string pdf = Xml(c.file);
        ASSERT_TRUE(fs::exists(pdf)) << pdf;
        // The returned Base64 must hold the same bytes as the file on disk. It also shows that a
        // reused name holds this case's document, not the previous one.
        EXPECT_EQ(FileToBase64(pdf), base64) << c.picture;
        const std::string info = Shell("pdfinfo '" + pdf + "' 2>&1");
        // A4 is 210 x 297 mm; 210 / 25.4 x 72 gives 595.28 points and 297 / 25.4 x 72 gives
        // 841.89.
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+595\.28 x 841\.89 pts \(A4\))"))) << info;
        const std::string text = PdfText(pdf);
        // The page text has been squeezed, so an expected text must use single spaces and no line
        // breaks to be found.
        for (const std::string& expected : c.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << c.picture << ": " << expected << "\n" << text;
        // Nothing of the templates' placeholders or markers is left.
        for (const char* leftover : {"K_CORVANE", "K_COMPANY", "hideshow", "#ROA_", "#SECTION_", "template text"})
            EXPECT_EQ(text.find(leftover), std::string::npos) << c.picture << ": " << leftover;
        Picture(pdf, c.picture);
    }
    // Undoes the switch made by the last case before the test goes on.
    ApplyCountry(0);

    // The technical-support page is shown as it ships; it prints as well.
    THtmlDocument tech;
    // Nothing is filled in here: the page is loaded and handed straight to the renderer, without
    // the helper's Generate methods.
    ASSERT_TRUE(tech.LoadFromFile(THTMLHelper::TechSupportHTMLFileName()));
    std::string error;
    const std::string techPdf = Xml("techsupp.pdf");
    ASSERT_TRUE(RenderHtmlToPdf(tech, techPdf, error)) << error;
    EXPECT_NE(PdfText(techPdf).find("Technical support"), std::string::npos);
    Picture(techPdf, "techsupp");
}

// The name is built from document, reference, role letter and sequence number. An empty reference
// leaves its place empty, which gives the double underscore in ETA__A1.pdf.
TEST_F(DocumentPdf, FileNamesFollowTheRolePlayerAndReplaceTheirFile) {
    quote_.SetReferenceNo("");
    ASSERT_FALSE(THTMLHelper::GenerateETAPDF(quote_, "1", Type::cApplicant, nullptr).empty());
    EXPECT_TRUE(fs::exists(Xml("ETA__A1.pdf")));
    ASSERT_FALSE(THTMLHelper::GenerateETAPDF(quote_, "0", Type::cPremiumPayer, nullptr).empty());
    EXPECT_TRUE(fs::exists(Xml("ETA__P0.pdf")));
    // A reference that would name another folder stays one file name.
    quote_.SetReferenceNo("../../x");
    ASSERT_FALSE(THTMLHelper::GenerateROAPDF(quote_, "2", Type::cLife, nullptr).empty());
    // Only the slashes turn into underscores; the dots stay, so "../../x" becomes ".._.._x" and
    // the file lands in the output folder.
    EXPECT_TRUE(fs::exists(Xml("ROA_.._.._x_L2.pdf")));

    quote_.SetReferenceNo(ref_);
    const std::string first = THTMLHelper::GenerateROAPDF(quote_, "2", Type::cLife, nullptr);
    // Changes the content but not the file name, so the second call has to replace the first file;
    // the policy number found in it shows that it did.
    quote_.SetPolicyNumber("LU7000123");
    const std::string second = THTMLHelper::GenerateROAPDF(quote_, "2", Type::cLife, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(PdfText(Xml("ROA_220215103000_L2.pdf")).find("Pol No: LU7000123"), std::string::npos);
}

// A panel passed in receives the filled document in its printed form, with the footer visible and
// the hideshow marker replaced by the class "visible". The Populate methods fill the same panel
// for preview, where both are hidden.
TEST_F(DocumentPdf, APanelPassedInKeepsThePrintedDocument) {
    THtmlDocument panel;
    ASSERT_FALSE(THTMLHelper::GenerateASISAPDF(quote_, "2", Type::cLife, &panel, true).empty());
    ASSERT_FALSE(panel.Empty());
    EXPECT_EQ(panel.FindById("footerpage").StyleVisibility(), "visible");
    EXPECT_EQ(panel.Html().find("hideshow"), std::string::npos);
    EXPECT_NE(panel.Html().find("class=\"visible\""), std::string::npos);
    // The preview of the same document hides both.
    ASSERT_TRUE(THTMLHelper::PopulateASISAHTML(panel, quote_, "2", Type::cLife, true));
    EXPECT_EQ(panel.FindById("footerpage").StyleVisibility(), "hidden");
    EXPECT_NE(panel.Html().find("class=\"hidden\""), std::string::npos);
    // The same panel is filled with one document after another, so each call must replace the
    // previous content; the footer check below applies to the acceptance document.
    ASSERT_TRUE(THTMLHelper::PopulateROAHTML(panel, quote_, "2", Type::cLife));
    ASSERT_TRUE(THTMLHelper::PopulateETAHTML(panel, quote_, "3", Type::cApplicant));
    EXPECT_EQ(panel.FindById("footerpage").StyleVisibility(), "hidden");
}

// The File variants take the full path from the caller and return true or false, while the others
// build the name themselves and return Base64 or an empty string.
TEST_F(DocumentPdf, NamedFilesAndFailures) {
    const std::string named = env_.Dir().File("out/eta copy.pdf");
    EXPECT_TRUE(THTMLHelper::GenerateETAPDFFile(named, quote_, "3", Type::cApplicant, nullptr));
    EXPECT_NE(PdfText(named).find("The client has accepted the ETA on: "), std::string::npos);
    EXPECT_TRUE(THTMLHelper::GenerateROAPDFFile(env_.Dir().File("roa.pdf"), quote_, "2", Type::cLife, nullptr));
    EXPECT_TRUE(THTMLHelper::GenerateASISAPDFFile(env_.Dir().File("asisa.pdf"), quote_, "2", Type::cLife, nullptr,
                                                  false));
    EXPECT_NE(PdfText(env_.Dir().File("asisa.pdf")).find("Replacement questionnaire"), std::string::npos);

    // A file that cannot be written: false, logged, nothing left behind.
    const std::string blocked = env_.Dir().File("blocker");
    { std::ofstream(blocked) << "a file, not a folder"; }
    // The parent of this path is a plain file, so nothing can be created below it, whatever rights
    // the test runs with.
    const std::string inside = blocked + "/x.pdf";
    EXPECT_FALSE(THTMLHelper::GenerateROAPDFFile(inside, quote_, "2", Type::cLife, nullptr));
    EXPECT_NE(Log().find("Exception(THTMLHelper.GeneratePDFFile.SavetoPDF) "), std::string::npos);
    EXPECT_FALSE(fs::exists(inside));
    // The same obstacle for the variant that names its own file: it answers with an empty string
    // and logs under GeneratePDF instead of GeneratePDFFile.
    Folders().sXMLPath = blocked;
    EXPECT_EQ(THTMLHelper::GenerateROAPDF(quote_, "2", Type::cLife, nullptr), "");
    EXPECT_NE(Log().find("Exception(THTMLHelper.GeneratePDF.SavetoPDF) "), std::string::npos);
    // Put back so that the Xml() checks below look in the real output folder.
    Folders().sXMLPath = env_.Dir().File("XML");

    // No template: an empty answer and the log lines, no file.
    Folders().sHTMLPath = env_.Dir().File("empty");
    EXPECT_EQ(THTMLHelper::GenerateROAPDF(quote_, "2", Type::cLife, nullptr), "");
    const std::string log = Log();
    // Log texts are matched letter for letter, so a change of wording in the helper has to be made
    // here too.
    EXPECT_NE(log.find("ERROR(THTMLHelper.PopulateHTMLRPAR) - File not found: " + THTMLHelper::ROAHTMLFilename()),
              std::string::npos);
    EXPECT_NE(log.find("ERROR(THTMLHelper.GenerateAPDF) - PDF not generated. HTML file propbably not found or invalid."),
              std::string::npos);
    // Meaningful because no earlier call in this test succeeded in writing this name: the good
    // record of advice went to roa.pdf, and the other attempts failed.
    EXPECT_FALSE(fs::exists(Xml("ROA_220215103000_L2.pdf")));
    EXPECT_FALSE(THTMLHelper::GenerateETAPDFFile(named, quote_, "3", Type::cApplicant, nullptr));
    EXPECT_NE(Log().find(
                  "ERROR(THTMLHelper.GeneratePDFFile) - PDF not generated. HTML file propbably not found or invalid."),
              std::string::npos);

    // A country without an acceptance template.
    CountryState().CurrentCountry = 2;
    EXPECT_EQ(THTMLHelper::ETAHTMLFilename(), "");
    // The templates are available again, so the empty answer below can come only from the country.
    Folders().sHTMLPath = std::getenv("VX_SHIPPED_DIR");
    EXPECT_EQ(THTMLHelper::GenerateETAPDF(quote_, "3", Type::cApplicant, nullptr), "");
    EXPECT_FALSE(fs::exists(Xml("ETA_220215103000_A3.pdf")));
}

// Checks only how the paths are put together, so the folder need not exist. The flag chooses
// between rpar2.html and asisa.html, and the country chooses the acceptance template.
TEST_F(DocumentPdf, TemplatePaths) {
    Folders().sHTMLPath = "/opt/vextor";
    EXPECT_EQ(THTMLHelper::ASISAHTMLFilename(true), "/opt/vextor/rpar2.html");
    EXPECT_EQ(THTMLHelper::ASISAHTMLFilename(false), "/opt/vextor/asisa.html");
    EXPECT_EQ(THTMLHelper::ROAHTMLFilename(), "/opt/vextor/roa.html");
    EXPECT_EQ(THTMLHelper::TechSupportHTMLFileName(), "/opt/vextor/techsupp.html");
    ApplyCountry(0);
    EXPECT_EQ(THTMLHelper::ETAHTMLFilename(), "/opt/vextor/acceptance_rsa_v2.html");
    ApplyCountry(1);
    EXPECT_EQ(THTMLHelper::ETAHTMLFilename(), "/opt/vextor/acceptance_nam_v1.html");
}

}  // namespace
}  // namespace vx
