/*
 * Takes the utility through whole runs with scripted mail tools on PATH and judges them by the log
 * entries, the error box texts and which tool was called. Run builds new senders from settings and
 * calls the steps in the window's order, so settings and exit codes must be in place beforehand.
 * Each run ends by trying to delete its description, which is why the tests with several cases
 * write the file again for each.
 */
#include "tools/mailer/core/outlookexchange.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/process.h"
#include "testsupport/testsupport.h"
#include "tools/mailer/core/tests/fakemail.h"

namespace vx::mailer {
namespace {

// Log lines without their time stamps.
std::vector<std::string> Entries(const std::string& log) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < log.size()) {
        const auto end = log.find("\r\n", pos);
        // On a last line without CR LF, end is npos; end - pos is then a huge count and substr
        // takes the rest.
        const std::string line = log.substr(pos, end - pos);
        // The first " - " is the one after the time stamp, so a later one in the text survives. An
        // entry of several lines is split, and its further lines are kept whole when they hold no
        // " - ".
        const auto dash = line.find(" - ");
        out.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
        if (end == std::string::npos) break;
        pos = end + 2;
    }
    return out;
}

bool Has(const std::vector<std::string>& entries, const std::string& e) {
    return std::find(entries.begin(), entries.end(), e) != entries.end();
}

class OutlookExchangeTest : public ::testing::Test {
protected:
    OutlookExchangeTest() : tools(tmp.Path()), log(tmp.Path().string(), RegionalFormatSettings()) {
        settings.DraftFolder = tmp.Path().string();
    }
    std::string Description(const std::string& text) {
        const std::string f = tmp.File("12345.INI");
        std::ofstream(f, std::ios::binary) << text;
        return f;
    }
    // The whole run as the window drives it; gives the texts of the error boxes shown.
    std::vector<std::string> Run(std::vector<std::string> params) {
        TMailSenders senders(log, settings);
        TOutlookExchange x(std::move(params), log, senders, "3.0.0.3");
        std::vector<std::string> boxes;
        x.FormCreate();
        // On false OnMailDone is skipped along with the sending, so the log has no done message,
        // but the deletion attempt below still runs.
        if (x.StartMailTask()) {
            x.SendMailFromINI([&](const std::string& text) { boxes.push_back(text); });
            x.OnMailDone();
        }
        x.FormDestroy();
        return boxes;
    }
    std::vector<std::string> Log() { return Entries(vx::testing::ReadAllBytes(log.TodaysFile())); }

    vx::testing::TTempDir tmp;
    testing::TFakeMailTools tools;
    TMailLog log;
    TMailerSettings settings;
};

TEST_F(OutlookExchangeTest, WithoutParameterNothingIsSent) {
    EXPECT_TRUE(Run({}).empty());
    // The deletion is tried even without a file name: the logged name is empty and the error is 2,
    // the system's "no such file" code.
    EXPECT_EQ(Log(), (std::vector<std::string>{std::string(66, '-'), "VOutlookEmailer V3.0.0.3", "64bit edition",
                                               "ERR: No parameters specified!", "Now deleting mail file...",
                                               "   ERR: deleting file. #2", "Application ended.", std::string(66, '-')}));
    EXPECT_FALSE(tools.Called("xdg-email"));
}

TEST_F(OutlookExchangeTest, ComposedMailThenTheFileIsDeleted) {
    const std::string file = Description("[MAIL]\r\nOUTLOOKDETECTED=0\r\nTO=a@b.c\r\nSUBJECT=S\r\n[BODY]\r\nBODY0=x\r\n");
    EXPECT_TRUE(Run({file, "ignored"}).empty());
    const auto l = Log();
    // Fixed indexes work because the banner fills entries 0 to 2 and start-up logs nothing more
    // when Outlook is not detected.
    EXPECT_EQ(l[3], "Email thread has been started...");
    EXPECT_EQ(l[4], "Going to send data contained in: " + file);
    // The ini is logged as one entry of several lines, which Entries would split, so the raw log
    // is searched.
    EXPECT_NE(vx::testing::ReadAllBytes(log.TodaysFile())
                  .find(" - \n\r[MAIL]\r\nOUTLOOKDETECTED=0\r\nTO=a@b.c\r\nSUBJECT=S\r\n\r\n[BODY]\r\nBODY0=x\r\n"),
              std::string::npos);
    EXPECT_TRUE(Has(l, "Sending email using MAPI..."));
    EXPECT_TRUE(Has(l, "WM_EMAIL_DONE received...closing app."));
    EXPECT_TRUE(Has(l, "Now deleting mail file..." + file));
    EXPECT_TRUE(Has(l, "  File deleted OK"));
    EXPECT_FALSE(Has(l, "Outlook detected: True"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(tools.Called("xdg-email"));
}

// The exit status of xdg-email is turned into a MAPI code: 3 becomes 2 and 2 becomes 11, as the
// box texts show.
TEST_F(OutlookExchangeTest, ErrorBoxOnlyForCodesAboveOne) {
    struct Case {
        int exit;
        std::vector<std::string> boxes;
    } cases[] = {
        {0, {}},
        {3, {"An error occured while trying to open/use the default email software. #2 (General MAPI failure)"}},
        {2, {"An error occured while trying to open/use the default email software. #11 (Attachment not found)"}},
    };
    for (const auto& c : cases) {
        tools.SetExit("xdg-email", c.exit);
        EXPECT_EQ(Run({Description("[MAIL]\r\nTO=a@b.c\r\n")}), c.boxes) << c.exit;
    }
}

TEST_F(OutlookExchangeTest, MissingDescriptionFile) {
    const std::string file = tmp.File("gone.INI");
    // A missing description shows no box and does not break the sequence: the done message and the
    // deletion attempt still follow.
    EXPECT_TRUE(Run({file}).empty());
    const auto l = Log();
    EXPECT_TRUE(Has(l, "File could not be found: " + file));
    EXPECT_TRUE(Has(l, "WM_EMAIL_DONE received...closing app."));
    EXPECT_TRUE(Has(l, "   ERR: deleting file. #2"));
    EXPECT_FALSE(tools.Called("xdg-email"));
}

TEST_F(OutlookExchangeTest, OutlookDetectedUsesTheDraftSender) {
    const std::string file = Description("[MAIL]\r\nOUTLOOKDETECTED=1\r\nTO=a@b.c\r\n[BODY]\r\nBODY0=x\r\n");
    EXPECT_TRUE(Run({file}).empty());
    const auto l = Log();
    EXPECT_TRUE(Has(l, "Outlook detected: True"));
    EXPECT_TRUE(Has(l, "Redemption is active!"));
    EXPECT_TRUE(Has(l, "Using redemption to send email..."));
    EXPECT_TRUE(tools.Called("xdg-open"));
    EXPECT_FALSE(tools.Called("xdg-email"));
}

TEST_F(OutlookExchangeTest, OutlookDetectedWithoutDraftCommandFallsToCompose) {
    // Must be set before Run, which hands settings to the senders. With a command that cannot be
    // found the draft sender is not chosen, and the mail goes through compose. The value 7 below
    // shows that detection is not tied to 1.
    settings.DraftCommand = "vx-no-such-draft-tool";
    const std::string file = Description("[MAIL]\r\nOUTLOOKDETECTED=7\r\nTO=a@b.c\r\n");
    Run({file});
    const auto l = Log();
    const std::string dll = RunningProgramFolder() + "/Redemption64.dll";
    EXPECT_TRUE(Has(l, "Outlook detected: True"));
    EXPECT_TRUE(Has(l, "Need to register: " + dll));
    EXPECT_TRUE(Has(l, "RedemptionDLLName file not found: " + dll));
    EXPECT_FALSE(Has(l, "Redemption is active!"));
    EXPECT_TRUE(Has(l, "Sending email using MAPI..."));
    EXPECT_TRUE(tools.Called("xdg-email"));
}

TEST_F(OutlookExchangeTest, DraftFailureIsShown) {
    // A failing xdg-open is reported as 110, which has no text of its own, so the box shows the
    // numbered fallback.
    tools.SetExit("xdg-open", 1);
    const auto boxes = Run({Description("[MAIL]\r\nOUTLOOKDETECTED=1\r\n")});
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "An error occured while trying to open/use the default email software. #110 (Unknown Error Code: 110)"}));
}

// The four byte forms must give the same UTF-8 subject. In the third a lone E9 is not valid UTF-8,
// which tells it from the second. The UTF-16 text needs an explicit length because its zero bytes
// would end a plain C string: 2 bytes of mark and 20 characters of 2 bytes make 42.
TEST_F(OutlookExchangeTest, DescriptionEncodings) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF[MAIL]\r\nSUBJECT=caf\xC3\xA9\r\n"},
        {"UTF-8", "[MAIL]\r\nSUBJECT=caf\xC3\xA9\r\n"},
        {"Windows-1252", "[MAIL]\r\nSUBJECT=caf\xE9\r\n"},
        {"UTF-16", std::string("\xFF\xFE[\0M\0A\0I\0L\0]\0\r\0\n\0S\0U\0B\0J\0E\0C\0T\0=\0c\0a\0f\0\xE9\0", 42)},
    };
    for (const auto& c : cases) {
        Run({Description(c.bytes)});
        const auto args = tools.Args("xdg-email");
        ASSERT_GE(args.size(), 3u) << c.what;
        EXPECT_EQ(args[2], "caf\xC3\xA9") << c.what;
    }
}

}  // namespace
}  // namespace vx::mailer
