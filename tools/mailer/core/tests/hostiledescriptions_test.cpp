// The mail utility given descriptions as a hostile writer would make them: recipients
// that smuggle in a mailto: link, body values naming files, a FIFO for a description,
// and the files killed runs left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "testsupport/testsupport.h"
#include "tools/mailer/core/outlookexchange.h"
#include "tools/mailer/core/tests/fakemail.h"
#include "tools/mailer/core/tests/mimeparse.h"

namespace vx::mailer {
namespace {

namespace fs = std::filesystem;

// Members are built in the order declared, so tmp must come first: the tools, the log and secret_
// take their paths from it. The constructor body runs last and can therefore write the secret
// file.
class HostileDescriptionTest : public ::testing::Test {
protected:
    HostileDescriptionTest() : tools(tmp.Path()), log(tmp.Path().string(), RegionalFormatSettings()) {
        // The draft folder is a subfolder, so the start-up removal works away from the log and the
        // secret file in the folder above.
        settings.DraftFolder = tmp.File("tmp");
        fs::create_directories(settings.DraftFolder);
        std::ofstream(secret_, std::ios::binary) << "TOP SECRET CONTENT";
    }
    std::string Description(const std::string& text) {
        const std::string f = settings.DraftFolder + "/1020304-Ab3dE9.INI";
        std::ofstream(f, std::ios::binary) << text;
        return f;
    }
    // FormDestroy runs even when nothing was sent. The draft's name is taken while senders still
    // exists, because it goes out of scope with this call.
    void Run(const std::string& file) {
        TMailSenders senders(log, settings);
        TOutlookExchange x({file}, log, senders, "3.0.0.3");
        x.FormCreate();
        if (x.StartMailTask()) {
            x.SendMailFromINI([](const std::string&) {});
            x.OnMailDone();
        }
        lastDraft_ = senders.LastDraftFile();
        x.FormDestroy();
    }
    std::string Log() { return vx::testing::ReadAllBytes(log.TodaysFile()); }

    vx::testing::TTempDir tmp;
    testing::TFakeMailTools tools;
    TMailLog log;
    TMailerSettings settings;
    std::string secret_ = tmp.File("secret.txt");
    std::string lastDraft_;
};

// A refused recipient is dropped, not the mail: each case still expects a mail tool to be called
// and the body to arrive.
TEST_F(HostileDescriptionTest, NoDescriptionValueAddsRecipientsFilesOrFields) {
    struct Case {
        const char* name;
        bool draft;         // OUTLOOKDETECTED=1: the draft path
        std::string to;     // TO as written
        std::string body;   // BODY0 as written
        std::string sentTo; // the recipient handed on (empty: none)
    };
    const Case cases[] = {
        {"mailto link with attach and bcc", false, "mailto:x@y.test?attach=" + secret_ + "&bcc=z@w.test", "Hi", ""},
        {"mailto link in capitals", false, "MAILTO:x@y.test", "Hi", ""},
        {"fields after a question mark", false, "x@y.test?attach=" + secret_, "Hi", ""},
        {"a further field after an ampersand", false, "x@y.test&bcc=z@w.test", "Hi", ""},
        {"an option", false, "--attach=" + secret_, "Hi", ""},
        {"a plain address stays", false, "x@y.test", "Hi", "x@y.test"},
        {"draft: mailto link", true, "mailto:x@y.test?bcc=z@w.test", "Hi", ""},
        {"draft: a body value that names a file is text", true, "x@y.test", secret_, "x@y.test"},
        {"compose: a body value that names a file is text", false, "x@y.test", secret_, "x@y.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripts write into the record folder, so it is made again at once. Clearing it and
        // the log keeps an earlier case's arguments and refusal lines from answering for this one.
        fs::remove_all(tmp.File("record"));
        fs::create_directories(tmp.File("record"));
        fs::remove(log.TodaysFile());
        Run(Description(std::string("[MAIL]\r\nOUTLOOKDETECTED=") + (c.draft ? "1" : "0") + "\r\nTO=" + c.to +
                        "\r\nSUBJECT=S\r\n[BODY]\r\nBODY0=" + c.body + "\r\n"));
        const std::string l = Log();
        EXPECT_EQ(l.find(" - Recipient refused: " + c.to + "\r\n") != std::string::npos, c.sentTo.empty()) << l;
        std::string handed;  // everything the mail client is given
        std::string to;
        if (c.draft) {
            ASSERT_TRUE(tools.Called("xdg-open"));
            ASSERT_FALSE(lastDraft_.empty());
            const std::string raw = vx::testing::ReadAllBytes(lastDraft_);
            const testing::TPart m = testing::ParseMime(raw);
            to = m.Header("To");
            // The raw message and every decoded part.
            handed = raw + m.Body;
            // Base64 would hide a file's content from a search of the raw text, so the decoded
            // bodies are searched as well.
            for (const testing::TPart& p : m.Parts) handed += p.Body;
            EXPECT_NE(handed.find(c.body), std::string::npos);  // the value itself, as text
        } else {
            ASSERT_TRUE(tools.Called("xdg-email"));
            const std::vector<std::string> args = tools.Args("xdg-email");
            ASSERT_FALSE(args.empty());
            for (const std::string& a : args) handed += a + "\n";
            // The body is an argument of its own and ends with one line feed, so BODY0=Hi is
            // looked for as "Hi" plus LF.
            EXPECT_NE(std::find(args.begin(), args.end(), c.body + "\n"), args.end());
            // The recipient is expected last. If another argument stands there, to stays empty and
            // the comparison below fails for an accepted address.
            if (args.back() == c.sentTo) to = c.sentTo;
            for (const std::string& a : args) EXPECT_EQ(a.find("mailto:"), std::string::npos) << a;
        }
        EXPECT_EQ(to, c.sentTo);
        EXPECT_EQ(handed.find("TOP SECRET CONTENT"), std::string::npos);
        EXPECT_EQ(handed.find("bcc="), std::string::npos);
        EXPECT_EQ(handed.find("attach="), std::string::npos);
    }
}

TEST_F(HostileDescriptionTest, AFIFOForADescriptionIsNoDescriptionAndHangsNothing) {
    const std::string fifo = settings.DraftFolder + "/1020304-Fi4Fo1.INI";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so the run gets its own
    // thread and the test waits at most ten seconds. The future from std::async waits for its task
    // when destroyed, so a stuck reader has to be released before FAIL returns.
    auto run = std::async(std::launch::async, [&] { Run(fifo); });
    if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the hung reader go before failing.
        std::ofstream(fifo) << "[MAIL]\r\n";
        run.wait();
        FAIL() << "the utility waited on the FIFO";
    }
    EXPECT_NE(Log().find(" - File could not be found: " + fifo + "\r\n"), std::string::npos);
    EXPECT_FALSE(tools.Called("xdg-email"));
    EXPECT_FALSE(tools.Called("xdg-open"));
}

TEST_F(HostileDescriptionTest, StaleDescriptionsAndDraftsOfKilledRunsGoAtStartUp) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(25);
    const std::string& folder = settings.DraftFolder;
    // A stale file is backdated by 25 hours; the others keep the present time. The stream is
    // closed before the time is set, since a later write would renew it.
    auto make = [&](const std::string& name, bool stale) {
        const std::string f = folder + "/" + name;
        std::ofstream(f, std::ios::binary) << "[MAIL]\r\n";
        if (stale) fs::last_write_time(f, old);
        return f;
    };
    std::vector<std::string> left;
    // For i = 7 part is "a07Z07", which gives 1007-a07Z07.INI and, as 7 divides i,
    // VextorMail-a07Z07.eml. The loop makes 49 descriptions and 7 drafts, 56 files to be removed.
    for (int i = 0; i < 49; ++i) {
        char part[8];
        std::snprintf(part, sizeof part, "a%02dZ%02d", i, i);
        left.push_back(make(std::to_string(1000 + i) + "-" + part + ".INI", true));
        if (i % 7 == 0) left.push_back(make("VextorMail-" + std::string(part) + ".eml", true));
    }
    // The first two have fitting names but are new; the other three are old but their names do not
    // fit. Age and name must both agree before a file goes.
    const std::vector<std::string> kept = {
        make("99999-Recent.INI", false),          // a run going on now
        make("VextorMail-Recnt1.eml", false),     // a draft a mail client may still read
        make("notes.INI", true),                  // not a name the hand-off gives
        make("1234-short.INI", true),             // not its random part
        make("VextorMail-abcdef.eml.bak", true),
    };
    fs::create_directory(folder + "/5555-Folder.INI");
    fs::create_symlink(secret_, folder + "/6666-Linked.INI");
    // This description is old and its name fits, so what has to spare it at start-up is that it is
    // the run's own parameter.
    const std::string own = make("7777-OwnOne.INI", true);
    {
        std::ofstream(own, std::ios::binary) << "[MAIL]\r\nTO=a@b.test\r\n[BODY]\r\nBODY0=x\r\n";
        // Writing the real text renewed the file time, so it is set back again.
        fs::last_write_time(own, old);
    }

    Run(own);
    for (const std::string& f : left) EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::is_directory(folder + "/5555-Folder.INI"));
    EXPECT_TRUE(fs::is_symlink(folder + "/6666-Linked.INI"));
    EXPECT_TRUE(fs::exists(secret_));
    // The run's own description was read and sent before the run deleted it.
    ASSERT_TRUE(tools.Called("xdg-email"));
    const std::vector<std::string> args = tools.Args("xdg-email");
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.back(), "a@b.test");
    // The count is 56: own is not in left, although FormDestroy deletes it at the end.
    EXPECT_NE(Log().find(" - Removed " + std::to_string(left.size()) + " mail files that earlier runs left behind.\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace vx::mailer
