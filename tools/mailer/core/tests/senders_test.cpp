/*
 * Checks how a mail description turns into calls of outside mail tools, using fakes that record
 * their arguments and input. A test builds the description as INI text, sends it through
 * TMailSenders by the compose route or the draft route, then reads back the recorded arguments,
 * the message text and the day's log. The fixture keeps the records, the log and the drafts in one
 * temporary folder. Settings belong to the fixture, and a test that changes them does so before it
 * constructs its sender.
 */
#include "tools/mailer/core/mailsenders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testsupport/testsupport.h"
#include "tools/mailer/core/outlookexchange.h"
#include "tools/mailer/core/tests/fakemail.h"
#include "tools/mailer/core/tests/mimeparse.h"

namespace vx::mailer {
namespace {

using testing::ParseMime;
using testing::TPart;

class SendersTest : public ::testing::Test {
protected:
    SendersTest() : tools(tmp.Path()), log(tmp.Path().string(), RegionalFormatSettings()) {
        settings.DraftFolder = tmp.File("drafts");
        std::filesystem::create_directories(settings.DraftFolder);
    }
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string f = tmp.File(name);
        // The temporary stream is destroyed at the end of this statement, so the bytes are on disk
        // before the path is handed out.
        std::ofstream(f, std::ios::binary) << bytes;
        return f;
    }
    TMemIniFile Ini(const std::string& text) {
        TMemIniFile ini;
        ini.SetText(text);
        return ini;
    }
    std::string Log() { return vx::testing::ReadAllBytes(log.TodaysFile()); }

    // Has to stay the first member: members are built in order of declaration, and both tools and
    // log take its path in the constructor. It is also destroyed last, so the folder outlives
    // them.
    vx::testing::TTempDir tmp;
    testing::TFakeMailTools tools;
    TMailLog log;
    TMailerSettings settings;
};

TEST_F(SendersTest, ComposeHandsTheMailToXdgEmail) {
    const std::string pdf = File("Quote 1.pdf", "%PDF");
    TMailSenders s(log, settings);
    // Three attachments are listed, a missing file, a real one and a folder. The two unusable ones
    // are logged and skipped without failing the mail, so the result is 0 and the count is 1.
    const int r = s.SendMailUsingMAPI(Ini("[MAIL]\r\nTO=adviser@example.com\r\nSUBJECT=Your quote\r\n"
                                          "[BODY]\r\nBODY0=Dear client\r\nBODY1=\r\nBODY2=Regards\r\n"
                                          "[ATTACHMENTS]\r\nATTACHMENT0=" + tmp.File("missing.pdf") +
                                          "\r\nATTACHMENT1=" + pdf + "\r\nATTACHMENT2=" + tmp.Path().string() + "\r\n"));
    EXPECT_EQ(r, 0);
    // Each body line is ended by \n, the empty BODY1 included, which gives the blank line in the
    // middle of the text. The recipient comes last, after the options.
    EXPECT_EQ(tools.Args("xdg-email"),
              (std::vector<std::string>{"--utf8", "--subject", "Your quote", "--body", "Dear client\n\nRegards\n",
                                        "--attach", pdf, "adviser@example.com"}));
    const std::string l = Log();
    EXPECT_NE(l.find(" - Going to send mail using MAPI...\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Logged in to MAPI succesfully...\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Attachment not found:" + tmp.File("missing.pdf") + "\r\n"), std::string::npos);
    // A folder is not a file to attach.
    EXPECT_NE(l.find(" - Attachment not found:" + tmp.Path().string() + "\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Attachment count=1\r\n"), std::string::npos);
    // The text for 0 reads like an error although 0 is the success code; both log lines are pinned
    // with that wording.
    EXPECT_NE(l.find(" - MapiSendMail result=#0 (Unknown Error Code: 0)\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Logging out of MAPI system.\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - SendMailUsingMAPI2 final result=#0 (Unknown Error Code: 0)\r\n"), std::string::npos);
}

TEST_F(SendersTest, ComposeWithoutMailSectionHasNoSubjectNorRecipient) {
    TMailSenders s(log, settings);
    // Absent values must leave out the whole option, not pass an empty one: there is no --subject
    // and no recipient, only the body.
    EXPECT_EQ(s.SendMailUsingMAPI(Ini("[BODY]\r\nBODY0=x\r\n")), 0);
    EXPECT_EQ(tools.Args("xdg-email"), (std::vector<std::string>{"--utf8", "--body", "x\n"}));
}

// An address starting with dashes would be read by xdg-email as an option, here one that attaches
// a file. Only the recipient is dropped; the compose command still runs, with --utf8 alone.
TEST_F(SendersTest, RecipientThatLooksLikeAnOptionIsLeftOut) {
    TMailSenders s(log, settings);
    s.SendMailUsingMAPI(Ini("[MAIL]\r\nTO=--attach=/etc/passwd\r\n"));
    EXPECT_EQ(tools.Args("xdg-email"), (std::vector<std::string>{"--utf8"}));
}

TEST_F(SendersTest, ComposeExitCodesBecomeResultCodes) {
    // Only exit codes 0, 2 and 5 have results of their own (0, 11 and 12). The others tried, up to
    // the unlisted 77, all fall back to 2.
    struct Case {
        int exit, result;
        const char* text;
    } cases[] = {{0, 0, "Unknown Error Code: 0"},     {1, 2, "General MAPI failure"},
                 {2, 11, "Attachment not found"},     {3, 2, "General MAPI failure"},
                 {4, 2, "General MAPI failure"},      {5, 12, "Failed to open attachment"},
                 {77, 2, "General MAPI failure"}};
    for (const auto& c : cases) {
        tools.SetExit("xdg-email", c.exit);
        TMailSenders s(log, settings);
        EXPECT_EQ(s.SendMailUsingMAPI(Ini("[MAIL]\r\nTO=a@b.c\r\n")), c.result) << c.exit;
        EXPECT_NE(Log().find("MapiSendMail result=#" + std::to_string(c.result) + " (" + c.text + ")"), std::string::npos);
    }
    // An exit code of 0 does not count as success by itself: with either flag false the result is
    // 2.
    EXPECT_EQ(TMailSenders::ComposeResultCode(false, false, 0), 2);
    EXPECT_EQ(TMailSenders::ComposeResultCode(true, false, 0), 2);  // killed by a signal
}

TEST_F(SendersTest, NoComposeToolIsAFailedLogon) {
    tools.Remove("xdg-email");
    // Removing the fake is not enough on a machine that has a real xdg-email further along PATH,
    // so the command is also set to a name that does not exist.
    settings.ComposeCommand = "vx-no-such-compose-tool";
    TMailSenders s(log, settings);
    EXPECT_EQ(s.SendMailUsingMAPI(Ini("[MAIL]\r\nTO=a@b.c\r\n")), 2);
    const std::string l = Log();
    EXPECT_NE(l.find(" - MAPI login failed.\r\n"), std::string::npos);
    // A failed logon has neither the success line nor the logout line, but the final result is
    // still logged.
    EXPECT_EQ(l.find("Logged in to MAPI"), std::string::npos);
    EXPECT_EQ(l.find("Logging out"), std::string::npos);
    EXPECT_NE(l.find(" - SendMailUsingMAPI2 final result=#2 (General MAPI failure)\r\n"), std::string::npos);
}

TEST_F(SendersTest, HtmlDraftCarriesItsAttachmentsInline) {
    // The length is given because the bytes contain a NUL; without it the string would end there,
    // after 8 of the 10 bytes.
    const std::string png = File("Logo.PNG", std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
    TMailSenders s(log, settings);
    EXPECT_TRUE(s.DraftSenderAvailable());
    const int r = s.SendMailUsingRedemption(Ini("[MAIL]\r\nTO=  a@b.c  \r\nSUBJECT= Quote \xC3\xA9 \r\nISHTML=1\r\n"
                                                "[BODY]\r\nBODY0=<p>caf\xC3\xA9</p>\r\nBODY1=<p>end</p>\r\n"
                                                "[ATTACHMENTS]\r\nATTACHMENT0=" + png + "\r\n"));
    EXPECT_EQ(r, 0);
    ASSERT_FALSE(s.LastDraftFile().empty());
    EXPECT_EQ(tools.Args("xdg-open"), (std::vector<std::string>{s.LastDraftFile()}));
    struct stat st {};
    ASSERT_EQ(::stat(s.LastDraftFile().c_str(), &st), 0);
    // The mask keeps the permission bits only, without the file type. The draft holds the user's
    // mail, so no one but the owner may read it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const TPart m = ParseMime(vx::testing::ReadAllBytes(s.LastDraftFile()));
    EXPECT_EQ(m.Header("To"), "a@b.c");
    // The spaces around the subject are trimmed before encoding. The accented letter is not ASCII,
    // so the header has to carry the text as a base64 encoded word.
    EXPECT_EQ(m.Header("Subject"), "=?UTF-8?B?" + EncodeBase64("Quote \xC3\xA9") + "?=");
    EXPECT_EQ(m.Header("X-Unsent"), "1");
    EXPECT_EQ(m.Header("MIME-Version"), "1.0");
    // A rfind from position 0 that returns 0 is a prefix test; the rest of the header, such as the
    // boundary, is left open.
    EXPECT_EQ(m.Header("Content-Type").rfind("multipart/related;", 0), 0u);
    ASSERT_EQ(m.Parts.size(), 2u);
    EXPECT_EQ(m.Parts[0].Header("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_EQ(m.Parts[0].Body, "<p>caf\xC3\xA9</p>\r\n<p>end</p>\r\n");
    EXPECT_EQ(m.Parts[1].Header("Content-Type"), "image/png");
    EXPECT_EQ(m.Parts[1].Header("Content-Disposition"), "inline; filename=\"Logo.PNG\"");
    // The content ID is the file name in lower case, so Logo.PNG is reached from the HTML as
    // cid:logo.png. The file name in the disposition keeps its case.
    EXPECT_EQ(m.Parts[1].Header("Content-ID"), "<logo.png>");
    EXPECT_EQ(m.Parts[1].Body, vx::testing::ReadAllBytes(png));

    const std::string l = Log();
    EXPECT_NE(l.find(" - Is HTML: True\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Setting up as HTML email...\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Attachment mime type: image/png\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Attachment content ID: logo.png\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Attachment count=1\r\n"), std::string::npos);
}

// Uses the same attachment name as the HTML test but no ISHTML, so the differences come from the
// format alone: multipart/mixed, disposition attachment and no content ID.
TEST_F(SendersTest, PlainDraftListsItsAttachmentsAsFiles) {
    const std::string pdf = File("Logo.PNG", "bytes");
    TMailSenders s(log, settings);
    EXPECT_EQ(s.SendMailUsingRedemption(Ini("[BODY]\r\nBODY0=a\r\nBODY1=b\r\n[ATTACHMENTS]\r\nATTACHMENT0=" +
                                            tmp.File("gone") + "\r\nATTACHMENT1=" + pdf + "\r\n")),
              0);
    const TPart m = ParseMime(vx::testing::ReadAllBytes(s.LastDraftFile()));
    EXPECT_EQ(m.Header("Subject"), "");  // no MAIL section: no subject
    EXPECT_EQ(m.Header("To"), "");
    EXPECT_EQ(m.Header("Content-Type").rfind("multipart/mixed;", 0), 0u);
    ASSERT_EQ(m.Parts.size(), 2u);
    // Draft bodies end their lines with CRLF, unlike the \n used for the compose command.
    EXPECT_EQ(m.Parts[0].Body, "a\r\nb\r\n");
    EXPECT_EQ(m.Parts[1].Header("Content-Disposition"), "attachment; filename=\"Logo.PNG\"");
    EXPECT_EQ(m.Parts[1].Header("Content-ID"), "");
    EXPECT_EQ(m.Parts[1].Body, "bytes");
    const std::string l = Log();
    EXPECT_NE(l.find(" - Is HTML: False\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Attachment not found:" + tmp.File("gone") + "\r\n"), std::string::npos);
    EXPECT_EQ(l.find("mime type"), std::string::npos);
}

TEST_F(SendersTest, AttachmentNamesReachTheMailReaderUnchanged) {
    // Backslashes and quotes have a meaning inside a quoted header parameter. Unescaped, the name
    // ending in a backslash would swallow the closing quote. Each file also contains its own name,
    // so a swapped part shows up in the body check.
    const std::vector<std::string> names = {"back\\slash.pdf", "say \\\"hi\\\".pdf", "ends in\\",
                                            "\"quoted\" name.pdf", "plain.pdf"};
    std::string ini = "[BODY]\r\nBODY0=x\r\n[ATTACHMENTS]\r\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        ini += "ATTACHMENT" + std::to_string(i) + "=" + File(names[i], names[i]) + "\r\n";
    TMailSenders s(log, settings);
    EXPECT_EQ(s.SendMailUsingRedemption(Ini(ini)), 0);
    const TPart m = ParseMime(vx::testing::ReadAllBytes(s.LastDraftFile()));
    // Part 0 is the mail text, hence the extra part here and the i + 1 below.
    ASSERT_EQ(m.Parts.size(), names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TPart& p = m.Parts[i + 1];
        EXPECT_EQ(testing::ParameterOf(p.Header("Content-Disposition"), "filename"), names[i]) << names[i];
        EXPECT_EQ(p.Body, names[i]);
    }
}

TEST_F(SendersTest, DirectSendingPipesTheMessageToSendmail) {
    settings.SendDirect = true;
    TMailSenders s(log, settings);
    EXPECT_TRUE(s.DraftSenderAvailable());
    EXPECT_EQ(s.SendMailUsingRedemption(Ini("[MAIL]\r\nTO=a@b.c\r\nSUBJECT=Hi\r\n[BODY]\r\nBODY0=x\r\n")), 0);
    EXPECT_FALSE(tools.Called("xdg-open"));
    // With -t sendmail takes the recipients from the message headers, so none are passed as
    // arguments; -i keeps a line with a single dot from ending the message.
    EXPECT_EQ(tools.Args("sendmail"), (std::vector<std::string>{"-t", "-i"}));
    const TPart m = ParseMime(tools.Input("sendmail"));
    EXPECT_EQ(m.Header("To"), "a@b.c");
    EXPECT_EQ(m.Header("Subject"), "Hi");
    // X-Unsent marks a message as a draft still to be sent, so it must not appear in one that
    // really goes out.
    EXPECT_EQ(m.Header("X-Unsent"), "");
    // With no attachments the message is a single part, and its text is read from the message
    // itself.
    EXPECT_EQ(m.Body, "x\r\n");
}

TEST_F(SendersTest, DraftFailuresGive110) {
    // The lambdas change the fixture by reference, so each row has to be undone before the next
    // one; otherwise a later row could fail for an earlier row's reason.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"command fails", [&] { tools.SetExit("xdg-open", 4); }},
        {"command missing", [&] { settings.DraftCommand = "vx-no-such-draft-tool"; }},
        {"folder missing", [&] { settings.DraftFolder = tmp.File("no/such"); }},
    };
    for (const auto& c : cases) {
        const TMailerSettings saved = settings;
        c.arrange();
        TMailSenders s(log, settings);
        EXPECT_EQ(s.SendMailUsingRedemption(Ini("[BODY]\r\nBODY0=x\r\n")), kDraftFailed) << c.what;
        settings = saved;
        // The exit code set by the first row is kept in this file, not in settings, so restoring
        // settings does not clear it. For the other rows there is nothing to remove, which is no
        // error.
        std::filesystem::remove(tmp.Path() / "record" / "xdg-open.exit");
    }
    EXPECT_NE(Log().find(" - Draft not handed to the mail client: "), std::string::npos);
}

TEST_F(SendersTest, SettingsComeFromTheMailerSection) {
    const std::string config = File("config.ini", "[MAILER]\r\nDRAFTCOMMAND=/opt/x/open\r\nSENDDIRECT=1\r\n");
    // The second argument becomes the draft folder. Keys that the section lacks keep their
    // defaults, and so does every setting checked below when the file does not exist.
    const TMailerSettings s = ReadMailerSettings(config, "/d");
    EXPECT_EQ(s.DraftCommand, "/opt/x/open");
    EXPECT_TRUE(s.SendDirect);
    EXPECT_EQ(s.ComposeCommand, "xdg-email");
    EXPECT_EQ(s.SendmailCommand, "sendmail");
    EXPECT_EQ(s.DraftFolder, "/d");
    const TMailerSettings d = ReadMailerSettings(tmp.File("none.ini"), "/d");
    EXPECT_EQ(d.DraftCommand, "xdg-open");
    EXPECT_FALSE(d.SendDirect);
}

}  // namespace
}  // namespace vx::mailer
