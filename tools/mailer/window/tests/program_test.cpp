// The real VOutlookEMailer, run offscreen with stand-in mail tools first on PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/aesencrypt.h"
#include "platform/process.h"
#include "platform/softwareversion.h"
#include "platform/textfmt.h"
#include "testsupport/testsupport.h"
#include "tools/mailer/core/tests/fakemail.h"
#include "tools/mailer/core/tests/mimeparse.h"

namespace vx::mailer {
namespace {

// Runs the built program as a child process, so a test sees only what it leaves behind: exit code,
// tool records, log and files. Run has to come before RawLog, Log or Logged, because listing a log
// folder that does not exist throws.
class MailerProgramTest : public ::testing::Test {
protected:
    MailerProgramTest() : tools(tmp.Path()), platform("QT_QPA_PLATFORM", "offscreen") {}

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string f = tmp.File(name);
        std::ofstream(f, std::ios::binary) << bytes;
        return f;
    }
    TProcessResult Run(std::vector<std::string> args) {
        TProcessOptions o;
        o.Argv = {VX_MAILER_PROGRAM};
        o.Argv.insert(o.Argv.end(), args.begin(), args.end());
        o.CaptureOutput = true;
        // A program that hangs is given up after 30 seconds; the tests check Exited first and
        // print the output if that fails.
        o.TimeoutMs = 30000;
        return RunProcess(o);
    }
    // Today's log of the run (its only file in the log folder), as written.
    std::string RawLog() {
        for (const auto& e : std::filesystem::directory_iterator(tmp.Path() / "data" / "Vextor" / "Log"))
            if (e.path().string().find("_EMAIL.log.txt") != std::string::npos)
                return vx::testing::ReadAllBytes(e.path().string());
        return {};
    }
    // The log with its encrypted lines decrypted, as support reads it.
    std::string Log() {
        // This process needs the same key as the program, which makes the same call at its start.
        TAESEncrypt::InitializeDefault();
        const std::string raw = RawLog();
        std::string text;
        std::size_t pos = 0;
        while (pos < raw.size()) {
            std::size_t end = raw.find("\r\n", pos);
            // A last line without CRLF runs to the end of the text. For "ab\r\ncd" the first line
            // ends at 2 and the next starts at 4; that one ends at 6, and pos becomes 8, which
            // stops the loop.
            if (end == std::string::npos) end = raw.size();
            const std::string line = raw.substr(pos, end - pos);
            std::string plain;
            // A line that does not decrypt is kept as it is, so the same helper reads plain logs.
            // Every line gets its CRLF back, which Logged relies on.
            text += (TAESEncrypt::TryDecryptString(line, plain) ? Trim(plain) : line) + "\r\n";
            pos = end + 2;
        }
        return text;
    }
    // Matches the message up to the end of its line, so "Attachment count=1" is not satisfied by a
    // count of 12.
    bool Logged(const std::string& text) { return Log().find(" - " + text + "\r\n") != std::string::npos; }

    vx::testing::TTempDir tmp;
    testing::TFakeMailTools tools;
    vx::testing::TScopedEnv platform;
};

TEST_F(MailerProgramTest, CarriesItsOwnVersion) {
    TSoftwareVersion v;
    v.SetName(VX_MAILER_PROGRAM);
    EXPECT_EQ(v.FileVersion(), "3.0.0.3");
    EXPECT_EQ(v.OriginalFileName(), "VOutlookEMailer");
}

TEST_F(MailerProgramTest, ComposesTheMailAndDeletesTheDescription) {
    const std::string pdf = File("Quote.pdf", "%PDF-1.4");
    // OUTLOOKDETECTED=0 takes the compose route. BODY3 is missing, and reading stops at that gap:
    // BODY4 never reaches the mail. The missing ATTACHMENT0 does not stop the list, but after the
    // entry 55AA the existing file named by ATTACHMENT3 is not attached a second time, so the
    // count is 1.
    const std::string ini = File("9537.INI", "[MAIL]\r\nOUTLOOKDETECTED=0\r\nTO=client@example.com\r\nSUBJECT=Quote\r\n"
                                             "[BODY]\r\nBODY0=a\r\nBODY1=b\r\nBODY2=c\r\nBODY4=after the gap\r\n"
                                             "[ATTACHMENTS]\r\nATTACHMENT0=" + tmp.File("missing.pdf") +
                                             "\r\nATTACHMENT1=" + pdf + "\r\nATTACHMENT2=55AA\r\nATTACHMENT3=" + pdf + "\r\n");
    const auto r = Run({ini});
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(tools.Args("xdg-email"), (std::vector<std::string>{"--utf8", "--subject", "Quote", "--body", "a\nb\nc\n",
                                                                 "--attach", pdf, "client@example.com"}));
    EXPECT_TRUE(Logged("VOutlookEmailer V3.0.0.3"));
    EXPECT_TRUE(Logged("Attachment not found:" + tmp.File("missing.pdf")));
    EXPECT_TRUE(Logged("Attachment count=1"));
    EXPECT_TRUE(Logged("MapiSendMail result=#0 (Unknown Error Code: 0)"));
    EXPECT_TRUE(Logged("WM_EMAIL_DONE received...closing app."));
    EXPECT_TRUE(Logged("  File deleted OK"));
    EXPECT_TRUE(Logged("Application ended."));
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_TRUE(std::filesystem::exists(pdf));  // no other file is touched
}

TEST_F(MailerProgramTest, TheLogIsEncryptedUnlessTheProgramsLogIsNot) {
    for (const bool encrypted : {true, false}) {
        // Each pass starts without the earlier log and config. Otherwise the second pass could
        // read the encrypted log of the first. The first pass has no config file at all, so it
        // shows the default, which is encrypted.
        std::filesystem::remove_all(tmp.Path() / "data" / "Vextor");
        if (!encrypted) {
            std::filesystem::create_directories(tmp.Path() / "data" / "Vextor");
            std::ofstream(tmp.Path() / "data" / "Vextor" / "config.ini") << "[CONFIG]\r\nUSECONFIG=OWN\r\nENCRYPTION=0\r\n";
        }
        const auto r = Run({File("3.INI", "[MAIL]\r\nTO=a@b.c\r\n[BODY]\r\nBODY0=x\r\n")});
        ASSERT_TRUE(r.Exited) << r.Output;
        // Compares two truth values: the version text must be missing from the raw file when the
        // log is encrypted and present when it is not. Logged, just below, finds it in both cases.
        EXPECT_EQ(RawLog().find("VOutlookEmailer V3.0.0.3") == std::string::npos, encrypted);
        EXPECT_TRUE(Logged("VOutlookEmailer V3.0.0.3"));
        EXPECT_TRUE(Logged("Application ended."));
        const auto log = std::filesystem::directory_iterator(tmp.Path() / "data" / "Vextor" / "Log")->path();
        // The log is readable and writable by its owner only, encrypted or not.
        EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

TEST_F(MailerProgramTest, WithoutParameterNothingIsSent) {
    const auto r = Run({});
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(Logged("ERR: No parameters specified!"));
    // The deletion at the end is tried even without a description file, and its failure is only
    // logged; the exit code stays 0.
    EXPECT_TRUE(Logged("   ERR: deleting file. #2"));
    EXPECT_TRUE(Logged("Application ended."));
    EXPECT_FALSE(tools.Called("xdg-email"));
}

TEST_F(MailerProgramTest, HtmlDraftIsWrittenPrivatelyAndOpened) {
    // The length of 12 is needed because of the NUL among the bytes.
    const std::string png = File("Logo.PNG", std::string("\x89PNG\r\n\x1a\n\0\x01\x02\xff", 12));
    // OUTLOOKDETECTED=1 takes the draft route instead of the compose route. The HTML refers to the
    // image by its file name in lower case, which has to match the content ID checked below.
    const std::string ini = File("1.INI", "[MAIL]\r\nOUTLOOKDETECTED=1\r\nISHTML=1\r\nTO=a@b.c\r\nSUBJECT=S\r\n"
                                          "[BODY]\r\nBODY0=<img src=\"cid:logo.png\">\r\n"
                                          "[ATTACHMENTS]\r\nATTACHMENT0=" + png + "\r\n");
    const auto r = Run({ini});
    ASSERT_TRUE(r.Exited) << r.Output;
    const auto args = tools.Args("xdg-open");
    // The only argument is the path of the draft. The draft is read here after the program has
    // ended, so unlike the description it must not be deleted on the way out.
    ASSERT_EQ(args.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(args[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto m = testing::ParseMime(vx::testing::ReadAllBytes(args[0]));
    ASSERT_EQ(m.Parts.size(), 2u);
    EXPECT_EQ(m.Parts[0].Body, "<img src=\"cid:logo.png\">\r\n");
    EXPECT_EQ(m.Parts[1].Header("Content-ID"), "<logo.png>");
    EXPECT_EQ(m.Parts[1].Body, vx::testing::ReadAllBytes(png));
    EXPECT_TRUE(Logged("Redemption is active!"));
    EXPECT_TRUE(Logged("Using redemption to send email..."));
    EXPECT_FALSE(tools.Called("xdg-email"));
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(MailerProgramTest, DirectSendingThroughSendmailWhenConfigured) {
    std::filesystem::create_directories(tmp.Path() / "data" / "Vextor");
    // Has to be written before the run, since the program reads its settings once at the start.
    // The route is the draft route again; SENDDIRECT alone turns it from xdg-open to sendmail.
    std::ofstream(tmp.Path() / "data" / "Vextor" / "config.ini") << "[MAILER]\r\nSENDDIRECT=1\r\n";
    // 5000 bytes that are not printable text must come back from sendmail's input with the same
    // content and length.
    const std::string doc = File("report.pdf", std::string(5000, '\x7f'));
    const std::string ini = File("2.INI", "[MAIL]\r\nOUTLOOKDETECTED=1\r\nTO=a@b.c\r\n[BODY]\r\nBODY0=x\r\n"
                                          "[ATTACHMENTS]\r\nATTACHMENT0=" + doc + "\r\n");
    const auto r = Run({ini});
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(tools.Args("sendmail"), (std::vector<std::string>{"-t", "-i"}));
    const auto m = testing::ParseMime(tools.Input("sendmail"));
    ASSERT_EQ(m.Parts.size(), 2u);
    EXPECT_EQ(m.Parts[1].Header("Content-Type"), "application/pdf");
    EXPECT_EQ(m.Parts[1].Body, vx::testing::ReadAllBytes(doc));
    EXPECT_FALSE(tools.Called("xdg-open"));
}

}  // namespace
}  // namespace vx::mailer
