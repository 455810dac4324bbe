// The documents page's rules: the quote's files by their mask, the rows they make, the
// data capture form's name inside the XML folder and the meaning of a download's reply.
#include "application/wizard/core/applicationdocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "testsupport/testsupport.h"

namespace vx::wizard::documents {
namespace {

namespace fs = std::filesystem;

// A mask has to cover the whole name, so "ETA_4711_A1.pdf.bak" fails although it contains
// everything the mask asks for. The star may stand for no characters, as in "_4711_.pdf", while
// the question mark takes exactly one. The underscore before the number matters: in
// "ROA_14711_L2.pdf" the digits 4711 follow a 1 and not an underscore, so another quote's file
// isn't taken.
TEST(DocumentMasks, WildcardsIgnoreCase) {
    struct {
        const char* name;
        const char* mask;
        bool match;
    } rows[] = {
        {"ETA_4711_A1.pdf", "*_4711_*.pdf", true},   {"eta_4711_a1.PDF", "*_4711_*.pdf", true},
        {"ETA_4712_A1.pdf", "*_4711_*.pdf", false},  {"ETA_4711_A1.pdf.bak", "*_4711_*.pdf", false},
        {"_4711_.pdf", "*_4711_*.pdf", true},        {"ETA4711_A1.pdf", "*_4711_*.pdf", false},
        {"ROA_14711_L2.pdf", "*_4711_*.pdf", false}, {"a.pdf", "?.pdf", true},
        {"ab.pdf", "?.pdf", false},                  {"", "*", true},
        {"x", "", false},                            {"ETA_4711_4711_A.pdf", "*_4711_*.pdf", true},
    };
    for (const auto& r : rows) EXPECT_EQ(MatchesMask(r.name, r.mask), r.match) << r.name << " " << r.mask;
}

// Works on real files in a temporary folder, because the search has to tell files from folders and
// one level from the next.
class DocumentFolder : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the next line searches for it.
    void Touch(const std::string& name) { std::ofstream(dir_.Path() / name) << "%PDF-1.4"; }
    // Cuts each path to its file name and sorts the result, so the expectations depend neither on
    // the temporary folder's name nor on the order in which a directory is listed.
    std::vector<std::string> Names(std::vector<std::string> paths) {
        for (std::string& p : paths) p = fs::path(p).filename().string();
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    vx::testing::TTempDir dir_;
};

TEST_F(DocumentFolder, TheQuotesFilesAreFoundDirectlyInTheFolderByAnyMask) {
    for (const char* n : {"ETA_4711_A1.pdf", "ROA_4711_L2.pdf", "ETA_4712_A1.pdf", "_x_4711_1.pdf", "notes.txt"})
        Touch(n);
    // The file inside "sub" fits the mask by its name, so it would turn up in the result if the
    // search went into subfolders.
    fs::create_directories(dir_.Path() / "sub");
    std::ofstream(dir_.Path() / "sub" / "RAR_4711_A1.pdf") << "%PDF";
    fs::create_directories(dir_.Path() / "DIR_4711_A.pdf");  // a folder is no file
    EXPECT_EQ(Names(GetFiles(dir_.Path().string(), DocumentsMask("4711"))),
              (std::vector<std::string>{"ETA_4711_A1.pdf", "ROA_4711_L2.pdf", "_x_4711_1.pdf"}));
    // Masks are separated by semicolons and a file needs to fit just one of them. The empty part
    // between the two semicolons adds nothing: "_x_4711_1.pdf" and the others stay out.
    EXPECT_EQ(Names(GetFiles(dir_.Path().string(), "*.txt;;ETA_4712*")),
              (std::vector<std::string>{"ETA_4712_A1.pdf", "notes.txt"}));
    // A folder that doesn't exist gives an empty list and no exception.
    EXPECT_TRUE(GetFiles((dir_.Path() / "missing").string(), "*").empty());
}

TEST_F(DocumentFolder, RowsReadTheNameBeforeTheFirstUnderscoreAndSkipOthers) {
    const std::string folder = dir_.Path().string();
    // Five paths make three rows, in the order given. "_x_4711_.pdf" has nothing before its first
    // underscore and "plain.pdf" has no underscore, so neither yields a text to show.
    const auto rows = DocumentRows({folder + "/ETA_4711_A1.pdf", folder + "/ROA_4711_L2.pdf", folder + "/_x_4711_.pdf",
                                    folder + "/plain.pdf", folder + "/DCF_4711_P 9.pdf"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Text, "ETA (ETA_4711_A1.pdf)");
    EXPECT_EQ(rows[0].Path, folder + "/ETA_4711_A1.pdf");
    EXPECT_EQ(rows[1].Text, "ROA (ROA_4711_L2.pdf)");
    EXPECT_EQ(rows[2].Text, "DCF (DCF_4711_P 9.pdf)");
}

// Slash, backslash and colon each become an underscore while dots stay, so "../../etc/passwd"
// turns into ".._.._etc_passwd", a plain name. Empty values are accepted and give "DCF__.pdf".
TEST(DataCaptureForm, TheNameStaysOneFileInTheXMLFolder) {
    struct {
        const char* ref;
        const char* policy;
        const char* name;
    } rows[] = {{"4711", "PN1", "DCF_4711_PN1.pdf"},
                {"../x", "PN1", "DCF_.._x_PN1.pdf"},
                {"4711", "../../etc/passwd", "DCF_4711_.._.._etc_passwd.pdf"},
                {"a\\b", "c:d", "DCF_a_b_c_d.pdf"},
                {"", "", "DCF__.pdf"}};
    for (const auto& r : rows) {
        const fs::path p = DCFFileName("/data/XML", r.ref, r.policy);
        // A separator left in the reference or the policy number would move the parent path away
        // from the XML folder.
        EXPECT_EQ(p.parent_path(), fs::path("/data/XML")) << r.ref;
        EXPECT_EQ(p.filename().string(), r.name);
    }
}

// A reply under five bytes is invalid whatever it holds. From five bytes on, the exact signature
// "%PDF-" makes it a PDF; "%pdf-1.4" differs in case and is passed on as the error text. Bytes
// that can't be read as text give the general download error.
TEST(DataCaptureForm, TheReplyIsAPDFOrItsErrorText) {
    auto bytes = [](std::string s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    struct {
        std::string reply;
        bool pdf;
        std::string error;
    } rows[] = {
        {"", false, kInvalidFile},
        {"%PDF", false, kInvalidFile},  // four bytes, however they read
        {"abcd", false, kInvalidFile},
        {"%PDF-", true, ""},
        {"%PDF-1.7\n...", true, ""},
        {R"({"message":"No DCF for this policy"})", false, R"({"message":"No DCF for this policy"})"},
        {"\xff\xfe\xfd\x01\x02", false, kDownloadError},
        {"%pdf-1.4", false, "%pdf-1.4"},
    };
    for (const auto& r : rows) {
        const TDCFReply got = ReadDCFReply(bytes(r.reply));
        EXPECT_EQ(got.IsPDF, r.pdf) << r.reply;
        EXPECT_EQ(got.ErrorText, r.error) << r.reply;
    }
}

TEST(DocumentMail, TheSubjectNamesTheFileAndTheReference) {
    EXPECT_EQ(MailSubject("/data/XML/ETA_4711_A1.pdf", "4711"), "ETA_4711_A1.pdf - Ref No:4711");
}

}  // namespace
}  // namespace vx::wizard::documents
