// The feedback tiles' mails and the documents of the information page and the support
// pop-up: recipients by tile and beta status, subjects, the body's exact bytes, the
// mailboxes from config.ini, and the document reader's lines, placeholders and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/mainwindow/core/infodocument.h"
#include "foundation/configreader.h"
#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "platform/textencoding.h"
#include "services/feedbackmail.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;

TEST(FeedbackTiles, NamesCaptionsAndSubjectsInPageOrder) {
    const auto& t = FeedbackTiles();
    // The fatal check comes first because the lines below index up to t[3]; a shorter table would
    // be read past its end.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_STREQ(t[0].Name, "RectangleFeedbackAppNotWorking");
    EXPECT_STREQ(t[0].Caption, "My app is not working");
    EXPECT_STREQ(t[0].Detail, "The app is not working as expected");
    EXPECT_STREQ(t[0].Subject, "Feedback: App not working as expected");
    EXPECT_STREQ(t[1].Name, "RectangleFeedbackProductQuestion");
    EXPECT_STREQ(t[1].Caption, "I have a product question");
    EXPECT_STREQ(t[1].Detail, "Assistance on the lumora product range");
    EXPECT_STREQ(t[1].Subject, "Question: I have a product question");
    EXPECT_STREQ(t[2].Name, "RectangleFeedbackSuggestion");
    EXPECT_STREQ(t[2].Caption, "I have a suggestion");
    EXPECT_STREQ(t[2].Detail, "Let us know how we can make this app better");
    EXPECT_STREQ(t[2].Subject, "Suggestion: I have a suggestion");
    EXPECT_STREQ(t[3].Name, "RectangleFeedbackGeneralFeedback");
    EXPECT_STREQ(t[3].Caption, "General feedback");
    EXPECT_STREQ(t[3].Detail, "Share your thoughts with us");
    EXPECT_STREQ(t[3].Subject, "General feedback: I have some general feedback");
    // Comparing addresses shows that FeedbackTile hands back the table's own entry and not a copy.
    // It also needs a topic of its own for each tile: with one topic on two tiles the lookup could
    // return just one of them, and the other would fail here.
    for (const TFeedbackTile& tile : t) EXPECT_EQ(&FeedbackTile(tile.Topic), &tile);
}

TEST(FeedbackTiles, RecipientByTileAndBetaStatus) {
    const TFeedbackMailboxes boxes{"support@corvane.example", "beta@corvane.example"};
    struct Case {
        TFeedbackTopic topic;
        bool beta;
        const char* to;
    };
    // Both beta values are listed for each topic, so the one exception stands out: a broken app
    // reported by a user who is not on the beta goes to the support mailbox, and the other seven
    // combinations go to the beta one.
    const Case cases[] = {
        {TFeedbackTopic::AppNotWorking, false, "support@corvane.example"},
        {TFeedbackTopic::AppNotWorking, true, "beta@corvane.example"},
        {TFeedbackTopic::ProductQuestion, false, "beta@corvane.example"},
        {TFeedbackTopic::ProductQuestion, true, "beta@corvane.example"},
        {TFeedbackTopic::Suggestion, false, "beta@corvane.example"},
        {TFeedbackTopic::Suggestion, true, "beta@corvane.example"},
        {TFeedbackTopic::GeneralFeedback, false, "beta@corvane.example"},
        {TFeedbackTopic::GeneralFeedback, true, "beta@corvane.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FeedbackTile(c.topic).Name) + (c.beta ? " beta" : ""));
        EXPECT_EQ(FeedbackRecipient(c.topic, boxes, c.beta), c.to);
    }
    // No mailbox set: the mail goes out with no recipient for the adviser to fill in.
    EXPECT_EQ(FeedbackRecipient(TFeedbackTopic::AppNotWorking, {}, false), "");
}

TEST(FeedbackTiles, BodyBytes) {
    // Line ends are CR LF pairs: two after the first sentence, which leaves a blank line, and one
    // at the very end. The adjacent literals join into one string, so the note in brackets has no
    // break inside it.
    const std::string expected =
        "Please write your message here describing the error:\x0D\x0A\x0D\x0A"
        "(We have attached information that will help us but we need a detailed description of where you get the "
        "error, what the error message is and when you started to get the error).\x0D\x0A";
    EXPECT_EQ(FeedbackMailBody(), expected);
}

// Gives each test a temporary folder of its own with an install folder inside, so that config and
// document files can be written without touching real ones. No config file exists until a test
// calls WriteConfig.
class WithDataRoot : public ::testing::Test {
protected:
    void SetUp() override {
        Folders().sInstallPath = dir_.File("install");
        fs::create_directories(Folders().sInstallPath);
    }
    // Opening the stream truncates the file, so each call replaces the whole config instead of
    // adding to it. The temporary stream is closed at the end of the statement, so the text is on
    // disk before the next read.
    void WriteConfig(const std::string& text) {
        std::ofstream(LocalConfigFileName(), std::ios::binary) << text;
    }
    // Binary mode keeps CR, LF and bytes above 0x7F just as the test spells them, which the
    // line-end and encoding cases depend on. A second call with the same name overwrites the first
    // file.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    vx::testing::TTempDir dir_;
    // Built from the two globals before SetUp changes the install path, as gtest runs SetUp after
    // the constructor. Declared after dir_, it is also destroyed before the folder is.
    vx::testing::TScopedState<TFolders, TCountryState> state_{Folders(), CountryState()};
};

TEST_F(WithDataRoot, MailboxesComeFromTheLocalConfigAndDefaultToEmpty) {
    // Nothing has been written yet, so this reads with no config file present: the result is two
    // empty mailboxes and no exception.
    TFeedbackMailboxes boxes = ReadFeedbackMailboxes();
    EXPECT_EQ(boxes.Support, "");
    EXPECT_EQ(boxes.BetaFeedback, "");

    WriteConfig("[CONFIG]\nSUPPORTMAILBOX=help@corvane.example\nBETAFEEDBACKMAILBOX=trial@corvane.example\n");
    boxes = ReadFeedbackMailboxes();
    EXPECT_EQ(boxes.Support, "help@corvane.example");
    EXPECT_EQ(boxes.BetaFeedback, "trial@corvane.example");

    // The support key now stands under another section and must not be picked up. The empty result
    // after a filled one also shows that the file is read afresh on each call, with no value left
    // over from the read before.
    WriteConfig("[CONFIG]\nBETAFEEDBACKMAILBOX=trial@corvane.example\n[OTHER]\nSUPPORTMAILBOX=wrong@x.example\n");
    boxes = ReadFeedbackMailboxes();
    EXPECT_EQ(boxes.Support, "");
    EXPECT_EQ(boxes.BetaFeedback, "trial@corvane.example");
}

TEST_F(WithDataRoot, DocumentLinesWithAndWithoutPlaceholders) {
    ApplyCountry(0);
    // One file mixes the three kinds of line end, CR LF, LF and a lone CR, and its last line has
    // none, so four lines are expected. The placeholders are in lower and upper case because both
    // spellings must be replaced.
    const std::string path =
        WriteFile("about.html", "<p>k_company_name</p>\r\n<p>K_CORVANE_BRELLOW \xC3\xA9</p>\nlast\rreally last");
    const TDocumentLines plain = ReadDocumentLines(path, false);
    ASSERT_TRUE(plain.Loaded);
    EXPECT_EQ(plain.Warning, "");
    EXPECT_EQ(plain.Lines, (std::vector<std::string>{"<p>k_company_name</p>", "<p>K_CORVANE_BRELLOW \xC3\xA9</p>",
                                                     "last", "really last"}));
    const TDocumentLines replaced = ReadDocumentLines(path, true);
    ASSERT_TRUE(replaced.Loaded);
    EXPECT_EQ(replaced.Lines, (std::vector<std::string>{"<p>Corvane Brellow Life Limited</p>",
                                                        "<p>Corvane Brellow \xC3\xA9</p>", "last", "really last"}));
    // The same file gives another company name once the country changes, so the replacement
    // follows the country set at the time of the read.
    ApplyCountry(1);
    EXPECT_EQ(ReadDocumentLines(path, true).Lines[0], "<p>Corvane Brellow Namibia Limited</p>");
    // Joining ends every line with LF, the last one included, so the result is not the file's
    // bytes: CR LF and CR are gone and a final LF has been added.
    EXPECT_EQ(JoinDocumentLines(plain.Lines),
              "<p>k_company_name</p>\n<p>K_CORVANE_BRELLOW \xC3\xA9</p>\nlast\nreally last\n");
}

TEST_F(WithDataRoot, DocumentEdgeCases) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A line end closes a line and does not open a new one: "a\n\nb\n" gives three lines and no
    // empty fourth, and an empty file gives none at all. In the long case the CR is byte 4096 and
    // the LF byte 4097; if the pair were taken as two line ends, an empty line would appear
    // between the two long ones.
    const Case cases[] = {
        {"empty", "", {}},
        {"one line end", "\n", {""}},
        {"blank lines kept", "a\n\nb\n", {"a", "", "b"}},
        {"CR LF twice", "a\r\n\r\nb", {"a", "", "b"}},
        // A byte that is no UTF-8 is taken as Windows-1252 (0xE9 e acute, 0x80 euro sign).
        {"not UTF-8", "caf\xE9 \x80 5\n", {"caf\xC3\xA9 \xE2\x82\xAC 5"}},
        // The byte-order mark is not looked for: it stays part of the first line.
        {"byte-order mark", "\xEF\xBB\xBFx\n", {"\xEF\xBB\xBFx"}},
        // Longer than one read buffer, a line end across the buffer's edge.
        {"long", std::string(4095, 'a') + "\r\n" + std::string(5000, 'b'),
         {std::string(4095, 'a'), std::string(5000, 'b')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDocumentLines d = ReadDocumentLines(WriteFile("doc.html", c.bytes), false);
        EXPECT_TRUE(d.Loaded);
        EXPECT_EQ(d.Lines, c.lines);
    }
}

TEST_F(WithDataRoot, MissingOrUnreadableDocument) {
    // A missing file, a folder and an empty path are treated alike: no exception, no lines and the
    // bare warning sentence without further detail.
    for (const std::string& path : {dir_.File("no-such.html"), dir_.Path().string(), std::string()}) {
        SCOPED_TRACE(path);
        const TDocumentLines d = ReadDocumentLines(path, true);
        EXPECT_FALSE(d.Loaded);
        EXPECT_TRUE(d.Lines.empty());
        EXPECT_EQ(d.Warning, "The document could not be loaded. Please contact the support desk.");
    }
    // A file that opens but cannot be read (as any user, root too).
    const TDocumentLines d = ReadDocumentLines("/proc/self/mem", false);
    // Opening this Linux file works, but a read from its start fails because nothing is mapped at
    // address zero. That reaches the failure after opening, which the paths above do not.
    EXPECT_FALSE(d.Loaded);
    EXPECT_TRUE(d.Lines.empty());
    // A search with rfind limited to position 0 is a test for a prefix. The prefix ends in a
    // space, so unlike the bare warning above, details must follow, and they have to name the
    // file.
    EXPECT_EQ(d.Warning.rfind("The document could not be loaded. Please contact the support desk. ", 0), 0u)
        << d.Warning;
    EXPECT_NE(d.Warning.find("/proc/self/mem"), std::string::npos) << d.Warning;
    if (::geteuid() == 0) return;  // root opens every file
    // The file is written before its rights are taken away, since afterwards WriteFile could not
    // open it either.
    const std::string locked = WriteFile("locked.html", "<p>x</p>\n");
    ::chmod(locked.c_str(), 0);
    const TDocumentLines l = ReadDocumentLines(locked, false);
    EXPECT_FALSE(l.Loaded);
    EXPECT_EQ(l.Warning.rfind("The document could not be loaded. Please contact the support desk. ", 0), 0u)
        << l.Warning;
}

// The two documents the information page ships: readable, labelled as ours, company
// names only through the placeholders, nothing fetched from outside.
TEST(ShippedInformationDocuments, AreOursAndUsePlaceholders) {
    const char* shipped = std::getenv("VX_SHIPPED_DIR");
    // Without the variable the test fails instead of being skipped, and it stops here because a
    // path cannot be built from a null pointer.
    ASSERT_NE(shipped, nullptr);
    for (const char* name : {kTermsFileName, kAboutFileName}) {
        SCOPED_TRACE(name);
        const std::string path = (fs::path(shipped) / name).string();
        const TDocumentLines d = ReadDocumentLines(path, true);
        ASSERT_TRUE(d.Loaded);
        std::string bytes;
        // The raw bytes are read a second time, past the document reader. The reader turns bytes
        // that are not UTF-8 into UTF-8 and fills in the placeholders, so neither the encoding nor
        // a company name written out by hand could be checked on its lines.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_TRUE(IsValidUtf8(bytes));
        EXPECT_NE(bytes.find("Vextor"), std::string::npos);
        EXPECT_NE(bytes.find("K_COMPANY_NAME"), std::string::npos);
        EXPECT_EQ(bytes.find("Corvane Brellow"), std::string::npos) << "a company name written out";
        const std::string text = JoinDocumentLines(d.Lines);
        // This looks at the text after replacement: a misspelt placeholder would stay in it and be
        // found by its prefix.
        EXPECT_EQ(text.find("K_"), std::string::npos) << "a placeholder left";
        // These are the forms that make a page load images, styles or scripts by itself. A plain
        // href is not among them, so a link the user clicks is accepted.
        for (const char* outside : {"src=", "<link", "url(", "@import", "<script"})
            EXPECT_EQ(bytes.find(outside), std::string::npos) << outside;
    }
}

}  // namespace
}  // namespace vx::mainwindow
