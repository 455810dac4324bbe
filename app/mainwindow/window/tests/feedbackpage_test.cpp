// The feedback page's four tiles: for each, what the mail utility (the test companion
// standing in for it) was handed: recipient by tile and beta status, subject, body and
// the device information as the one attachment, behind the busy overlay.
#include "app/mainwindow/window/feedbackpage.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "services/betausers.h"
#include "services/mailhandoff.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"
#include "app/mainwindow/window/tests/pagehosttesting.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;

// One mail as the utility would see it, read back from the description file. A missing recipient
// or subject shows as "?", which keeps it apart from one that is present but empty.
struct TMailSeen {
    std::string To, Subject, Body;
    std::vector<std::string> Attachments;
};

class FeedbackPage : public ::testing::Test {
protected:
    // Directories are initialised before the config file is written into them, and every hook is
    // set before the page exists. The mail utility path points at the companion, so no real mail
    // program is started.
    void SetUp() override {
        vx::testing::ScreenApp();
        InitializeDirectories();
        TSendNativeEmail::SetMailUtilityPath(VX_COMPANION);
        // Some client has to be named for the hand-off to go ahead; the failure test replaces this
        // with an empty answer.
        TSendNativeEmail::SetDefaultClientQuery([] { return std::string("thunderbird.desktop"); });
        TBetaUser::ResetForTests();
        // This pair decides beta status: a list holding HC77=BR001 makes the adviser a beta user.
        // The counter shows which tiles asked at all.
        SetRegisteredAdviserSource([this] {
            ++adviserAsked_;
            return std::make_pair(std::string("HC77"), std::string("BR001"));
        });
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the page can read it. The two mailboxes differ so that a test can tell
        // which was chosen.
        std::ofstream(LocalConfigFileName(), std::ios::binary)
            << "[CONFIG]\nSUPPORTMAILBOX=support@corvane.example\nBETAFEEDBACKMAILBOX=beta@corvane.example\n";
        TFeedbackPageHost host;
        pagetest::RecordBusySteps(host, calls_);
        page_ = std::make_unique<TFeedbackPage>(host);
        page_->resize(900, 560);
        page_->show();
        QApplication::processEvents();
    }
    // These hooks are process-wide and the adviser source captures this fixture. Left in place, it
    // would point to a destroyed object in the next test.
    void TearDown() override {
        page_.reset();
        TSendNativeEmail::SetMailUtilityPath("");
        TSendNativeEmail::SetDefaultClientQuery({});
        SetRegisteredAdviserSource({});
        TBetaUser::ResetForTests();
    }
    // Writes the list and loads it at once, so the new status holds for the next click. The
    // temporary stream is closed before the refresh reads the file.
    void BetaList(const std::string& text) {
        const std::string file = dir_.File("betausersv2.ini");
        std::ofstream(file, std::ios::binary) << text;
        TBetaUser::RefreshBetaUserList(file);
    }
    // Clicks the tile and reads the description the companion was started with.
    TMailSeen ClickAndRead(const QString& tile) {
        const std::string args = dir_.File("mailer-args.txt");
        // Without this, the record of an earlier click could be taken for the answer to this one.
        fs::remove(args);
        // Set before the click because a child process gets its environment when it starts.
        vx::testing::TScopedEnv env("VX_COMPANION_ARGS", args.c_str());
        vx::testing::Click(page_.get(), tile);
        std::string text;
        // The companion is a process of its own, so its record is polled for up to 300 times 10
        // ms, about three seconds. Waiting for two line ends avoids reading a half-written file.
        for (int i = 0; i < 300; ++i) {
            if (ReadFileBytes(args, text) && Count(text) == 2) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(Count(text), 2) << "the utility gets the description as its only argument: " << text;
        // Takes the second line without its line end. For "a\nb\n" the first line end is at 1 and
        // the size is 4, so one character is read from position 2: "b".
        const std::string description = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 2);
        const TMemIniFile ini(description);
        // The body is stored as Base64, which keeps its line breaks within a single ini value, and
        // is decoded before it is compared.
        TMailSeen seen{ini.ReadString("MAIL", "TO", "?"), ini.ReadString("MAIL", "SUBJECT", "?"),
                       DecodeBase64(ini.ReadString("BODY", "BODY0", "")), {}};
        for (const std::string& key : ini.ReadSection("ATTACHMENTS"))
            seen.Attachments.push_back(ini.ReadString("ATTACHMENTS", key, ""));
        return seen;
    }
    static int Count(const std::string& text) { return vx::testing::Count(text, "\n"); }

    vx::testing::TTempDir dir_;
    vx::testing::TScopedState<TFolders, TCountryState> state_{Folders(), CountryState()};
    std::unique_ptr<TFeedbackPage> page_;
    std::vector<std::string> calls_;
    int adviserAsked_ = 0;
};

// Compared byte for byte with the decoded body, so the CRLF line ends and the blank line count
// too.
const char kBody[] =
    "Please write your message here describing the error:\r\n\r\n"
    "(We have attached information that will help us but we need a detailed description of where you get the "
    "error, what the error message is and when you started to get the error).\r\n";

TEST_F(FeedbackPage, TilesWithTheirCaptions) {
    EXPECT_EQ(page_->objectName(), "TabItemFeedback");
    const char* expected[][3] = {
        {"RectangleFeedbackAppNotWorking", "My app is not working", "The app is not working as expected"},
        {"RectangleFeedbackProductQuestion", "I have a product question", "Assistance on the lumora product range"},
        {"RectangleFeedbackSuggestion", "I have a suggestion", "Let us know how we can make this app better"},
        {"RectangleFeedbackGeneralFeedback", "General feedback", "Share your thoughts with us"},
    };
    for (const auto& e : expected) {
        auto* tile = vx::testing::FindControl<TFeedbackTileFrame>(page_.get(), e[0]);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->Caption()->text(), e[1]);
        EXPECT_EQ(tile->Detail()->text(), e[2]);
        EXPECT_TRUE(tile->isVisible());
    }
}

TEST_F(FeedbackPage, EachTileHandsItsMailToTheUtility) {
    struct Case {
        const char* tile;
        bool beta;
        const char* to;
        const char* subject;
    };
    // Only the "not working" tile changes its recipient with beta status: support for ordinary
    // users, the beta mailbox for beta users. The general tile is run with both to show that its
    // recipient stays the same.
    const Case cases[] = {
        {"RectangleFeedbackAppNotWorking", false, "support@corvane.example", "Feedback: App not working as expected"},
        {"RectangleFeedbackAppNotWorking", true, "beta@corvane.example", "Feedback: App not working as expected"},
        {"RectangleFeedbackProductQuestion", false, "beta@corvane.example", "Question: I have a product question"},
        {"RectangleFeedbackSuggestion", false, "beta@corvane.example", "Suggestion: I have a suggestion"},
        {"RectangleFeedbackGeneralFeedback", false, "beta@corvane.example",
         "General feedback: I have some general feedback"},
        {"RectangleFeedbackGeneralFeedback", true, "beta@corvane.example",
         "General feedback: I have some general feedback"},
    };
    const std::string attachment = (fs::path(Folders().sXMLPath) / "device_info.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tile) + (c.beta ? " (beta user)" : ""));
        // The list for the ordinary user is not empty but names somebody else, so the adviser has
        // to be looked up and not found.
        BetaList(c.beta ? "[DEFAULT]\nHC77=BR001\n" : "[DEFAULT]\nHC99=BR999\n");
        calls_.clear();
        // Removed each time, so the file read below must have been written by this click.
        fs::remove(attachment);
        const TMailSeen seen = ClickAndRead(c.tile);
        EXPECT_EQ(seen.To, c.to);
        EXPECT_EQ(seen.Subject, c.subject);
        EXPECT_EQ(seen.Body, kBody);
        EXPECT_EQ(seen.Attachments, std::vector<std::string>{attachment});
        std::string info;
        ASSERT_TRUE(ReadFileBytes(attachment, info));
        EXPECT_EQ(info.rfind("Your information:", 0), 0u);
        EXPECT_EQ(calls_, (std::vector<std::string>{"show Opening mail client...", "hide"}));
    }
}

// The other three handlers run first and must leave the count at 0; the problem report then raises
// it to exactly 1. The adviser is on the beta list throughout, so the difference comes from the
// tile alone.
TEST_F(FeedbackPage, OnlyTheProblemReportAsksAboutTheTrials) {
    BetaList("[DEFAULT]\nHC77=BR001\n");
    page_->RectangleFeedbackProductQuestionClick();
    page_->RectangleFeedbackSuggestionClick();
    page_->RectangleFeedbackGeneralFeedbackClick();
    EXPECT_EQ(adviserAsked_, 0);
    page_->RectangleFeedbackAppNotWorkingClick();
    EXPECT_EQ(adviserAsked_, 1);
}

TEST_F(FeedbackPage, AFailedHandOffStillHidesTheBusyOverlay) {
    // With no default mail client the hand-off fails and SendFeedback returns an empty string. The
    // overlay must still be hidden, or the page would stay covered.
    TSendNativeEmail::SetDefaultClientQuery([] { return std::string(); });
    EXPECT_EQ(page_->SendFeedback(TFeedbackTopic::Suggestion), "");
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Opening mail client...", "hide"}));
}

TEST_F(FeedbackPage, Picture) {
    vx::testing::TakePicture(*page_, "mainwindow_feedback", QSize(900, 560));
    // The four tiles with their captions, each whole inside the page and none over another.
    std::vector<QRect> placed;
    // The first entry spells out std::pair because the element type is deduced from it; bare
    // braces alone give the compiler nothing to deduce from.
    for (const auto& [name, caption] :
         {std::pair{"RectangleFeedbackAppNotWorking", "My app is not working"},
          {"RectangleFeedbackProductQuestion", "I have a product question"},
          {"RectangleFeedbackSuggestion", "I have a suggestion"}, {"RectangleFeedbackGeneralFeedback", "General feedback"}}) {
        auto* tile = vx::testing::FindControl<TFeedbackTileFrame>(page_.get(), name);
        ASSERT_TRUE(tile);
        EXPECT_TRUE(tile->isVisible()) << name;
        EXPECT_TRUE(tile->Caption()->isVisible()) << name;
        EXPECT_EQ(tile->Caption()->text(), caption);
        // Brought into the page's coordinates, since a tile's own position is relative to its
        // direct parent and could not be compared across different parents.
        const QRect r(tile->mapTo(page_.get(), QPoint(0, 0)), tile->size());
        EXPECT_TRUE(page_->rect().contains(r)) << name;
        // Each tile is checked against those placed before it, so four tiles give six comparisons
        // and no pair is missed.
        for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << name;
        placed.push_back(r);
    }
}

}  // namespace
}  // namespace vx::mainwindow
