// The sign-in overlay driven as an adviser would, against the fake insurer.
#include "app/advisers/window/loginprompt.h"

#include <gtest/gtest.h>

#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/advisers/core/registrationhelper.h"
#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "services/eapplogin.h"
#include "services/httptransport.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::advisers {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::JsonReply;
using vx::testing::TypeInto;
using TFakeReplyOf = vx::testing::TFakeReply;

// SetUp registers the user under this key and then makes the same key the default, so the codes
// the requests are checked against come from that one registration.
const char* const kLoginTestDefaultKey = "{11111111-1111-1111-1111-111111111111}";

// Adds nothing to QObject; the test compares its address alone, to see that the continuation is
// handed the very sender given to ShowLogin.
class LoginTestSender : public QObject {};

// Gives each test a fresh frame whose four callbacks write into events_, so that the order of
// overlay, busy and continuation steps can be compared as one list. Answers come back in real time
// and are waited for with qWaitFor, while the prompt's own delays move only when a test advances
// delays_.
class LoginPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        InitializeDirectories();
        InitializeLogger();
        SetLoggingEnabled(true);
        // LogText reads the raw bytes of the log, so the log has to be plain text for the searches
        // in it to mean anything.
        SetLogEncryption(false);
        TAESEncrypt::InitializeDefault();
        fake_.UseAsServices();
        ClearSessionCredentials();
        TRegistrationHelper::OpenRegistry();
        // Both codes carry outer blanks, while the request bodies are expected to hold "12345" and
        // "654321", so those checks cover the trimming as well.
        TRegistrationHelper::UpdateUser(kLoginTestDefaultKey, "Thandi Mokoena", " 12345 ", "Acme Brokers", "654321 ", "", "",
                                        "", "thandi@acme.example", 2);
        TRegistrationHelper::SetAsDefaultRegUser(kLoginTestDefaultKey);

        frame_ = std::make_unique<TframeLoginPrompt>();
        frame_->InitializeLoginPrompt(
            [this](const std::string& msg, bool disableAll, bool animation, bool loading) {
                // The suffix "(all)" appears only when all three flags are true, so one string
                // comparison covers the message and the flags together.
                events_.push_back("show busy: " + msg + (disableAll && animation && loading ? " (all)" : ""));
            },
            [this] { events_.push_back("hide busy"); }, [this] { events_.push_back("show login"); },
            [this] { events_.push_back("hide login"); });
        frame_->resize(380, 300);
        frame_->show();
    }
    // The frame goes first because its callbacks capture the fixture and write to events_. That
    // member is declared after frame_ and would be destroyed before it if the frame were left to
    // the destructor.
    void TearDown() override {
        frame_.reset();
        TRegistrationHelper::CloseRegistry();
        ClearSessionCredentials();
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        // The file is removed before the reader is initialised again, so that it cannot pick up
        // what this test left there.
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }

    // Clears both fields first because some tests call it repeatedly on one frame, where the
    // entries of the previous round are still present.
    void Type(const QString& user, const QString& password) {
        FindControl<QLineEdit>(frame_.get(), "edtLoginUserName")->clear();
        FindControl<QLineEdit>(frame_.get(), "edtLoginPassword")->clear();
        TypeInto(frame_.get(), "edtLoginUserName", user);
        TypeInto(frame_.get(), "edtLoginPassword", password);
    }
    // Clicks Login and waits for the service's answer to reach the main thread.
    void SignIn() {
        Click(frame_.get(), "btnLoginButton");
        // qWaitFor keeps the event loop running, which lets the answer arrive. A failed
        // ASSERT_TRUE leaves only this helper: the test is marked as failed, but its next lines
        // still run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->SignInRunning(); }, 10000));
    }
    // A null sender selects the form of ShowLogin without one, so a test can tell the two forms
    // apart by what continuationSender_ holds afterwards.
    void ShowWithContinuation(QObject* sender) {
        auto record = [this](QObject* s) {
            events_.push_back("continuation");
            continuationSender_ = s;
        };
        if (sender)
            frame_->ShowLogin(record, sender);
        else
            frame_->ShowLogin(record);
    }
    std::string LogText() const {
        const std::string name = CurrentLogFileName();
        return name.empty() ? std::string() : vx::testing::ReadAllBytes(name);
    }

    // As the first member it is built before the others and destroyed after them, so it holds the
    // three global settings for the whole life of the fixture.
    vx::testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(),
                                                                             FormatSettings()};
    vx::testing::TTempDir dir_;
    vx::testing::TFakeInsurer fake_;
    vx::testing::TScriptedDialogs dialogs_;
    // Advance returns how many delays it ran, which lets a test check both that something was
    // waiting and exactly when it fell due.
    vx::testing::TVirtualDelays delays_;
    std::unique_ptr<TframeLoginPrompt> frame_;
    std::vector<std::string> events_;
    // Neither null nor a real object, so a continuation that got no sender differs from one that
    // never ran. It is only compared, never dereferenced.
    QObject* continuationSender_ = reinterpret_cast<QObject*>(1);
};

TEST_F(LoginPrompt, SuccessKeepsTheCredentialsAndRunsTheContinuationOnceTheOverlayIsGoneFromTheScreen) {
    LoginTestSender sender;
    ShowWithContinuation(&sender);
    EXPECT_EQ(events_, (std::vector<std::string>{"show login"}));
    // The blanks around the name must be gone from both the Authorization header and the stored
    // session name.
    Type("  adviser01 ", "s3cret!");
    SignIn();

    ASSERT_EQ(fake_.Requests().size(), 1u);
    const auto request = fake_.LastRequest();
    EXPECT_EQ(request.Key, "AUTHENTICATIONURL");
    EXPECT_EQ(request.Body, R"({"brokerCode":"12345","brokerageCode":"654321"})");
    EXPECT_EQ(request.Header("Authorization"), "Basic " + EncodeBase64("adviser01:s3cret!"));
    EXPECT_EQ(SessionUserName(), "adviser01");
    EXPECT_EQ(SessionPassword(), "s3cret!");
    EXPECT_TRUE(dialogs_.Shown.empty());

    // The continuation is not in the list yet although the call has ended: it waits in delays_
    // until the test advances them.
    EXPECT_EQ(events_, (std::vector<std::string>{"show login", "hide login", "show busy: Verifying credentials... (all)",
                                                 "hide busy"}));
    // The window is painted without the overlay first, then the continuation runs; no
    // time has to pass.
    EXPECT_EQ(events_.back(), "hide busy");
    EXPECT_EQ(delays_.Advance(0), 2);
    EXPECT_EQ(events_.back(), "continuation");
    EXPECT_EQ(continuationSender_, &sender);

    // The first form of ShowLogin hands the continuation no sender.
    ShowWithContinuation(nullptr);
    // Nothing is typed again, so this sign-in relies on the entries of the first one still being
    // in the fields; blank ones would be refused without a call.
    SignIn();
    delays_.Advance(0);
    EXPECT_EQ(events_.back(), "continuation");
    EXPECT_EQ(continuationSender_, nullptr);
}

// Runs every way a call can fail through the same checks on one frame. Each round must therefore
// undo what its script changed before the next one starts.
TEST_F(LoginPrompt, AFailureShowsTheReasonClearsTheCredentialsAndOpensTheOverlayAgain) {
    struct Case {
        const char* name;
        std::function<void(vx::testing::TFakeInsurer&)> script;
        std::string reason;
    };
    const Case cases[] = {
        {"refused credentials",
         [](auto& f) { f.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(401, "")); },
         TEAPPLogin::kBadCredentials},
        {"the service's own refusal",
         [](auto& f) {
             f.Reply(TServiceAddress::AuthenticationRESTURL, "POST",
                     JsonReply(200, R"({"errorCode":"E17","errorMessage":"Broker not linked"})"));
         },
         "Broker not linked"},
        {"the service's failure", [](auto& f) { f.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(500, "")); },
         TEAPPLogin::kServiceProblem},
        // No network is told as such, not as a problem of the service.
        {"no connection", [](auto& f) { f.RefuseConnections(); },
         "Could not reach the Corvane services. Check the internet connection and try again."},
        {"no answer in time",
         [](auto& f) {
             // The reply takes 1500 ms and the cap is 300 ms, so the call ends by timeout long
             // before the answer is due.
             SetServiceTimeoutCap(std::chrono::milliseconds(300));
             TFakeReplyOf slow = JsonReply(200, "{}");
             slow.Delay = std::chrono::milliseconds(1500);
             f.Reply(TServiceAddress::AuthenticationRESTURL, "POST", slow);
         },
         TEAPPLogin::kServicesUnreachable},
    };
    for (const Case& c : cases) {
        c.script(fake_);
        // Stored values that are not empty make the later checks for "" prove that the failure
        // cleared them.
        SetSessionCredentials("earlier", "earlier-pw");
        events_.clear();
        dialogs_.Shown.clear();
        ShowWithContinuation(nullptr);
        Type("adviser01", "wrong-pw");
        SignIn();
        EXPECT_EQ(SessionUserName(), "") << c.name;
        EXPECT_EQ(SessionPassword(), "") << c.name;
        // An ASSERT rather than an EXPECT, because the next lines read the last dialog and need
        // one to exist.
        ASSERT_EQ(dialogs_.Shown.size(), 1u) << c.name;
        EXPECT_EQ(dialogs_.Last().Text, "An error occured while trying to login. " + c.reason) << c.name;
        EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError) << c.name;
        // The test calls ShowLogin once, so the second "show login" is the prompt opening itself
        // again after the failure.
        EXPECT_EQ(events_, (std::vector<std::string>{"show login", "hide login",
                                                     "show busy: Verifying credentials... (all)", "hide busy",
                                                     "show login"}))
            << c.name;
        delays_.RunAll();
        EXPECT_EQ(events_.back(), "show login") << c.name;  // no continuation
        // The entries stay as typed.
        EXPECT_EQ(FindControl<QLineEdit>(frame_.get(), "edtLoginUserName")->text(), "adviser01");
        EXPECT_EQ(FindControl<QLineEdit>(frame_.get(), "edtLoginPassword")->text(), "wrong-pw");
        // Without this the timeout row, which follows the refused connection, would fail at
        // connecting and never reach its timeout. The cap is likewise set back so that it does not
        // outlast the row.
        fake_.AcceptConnections();
        SetServiceTimeoutCap(std::chrono::milliseconds(0));
    }
}

// The first attempt is answered with 401, so this also shows that a failed attempt uses the
// override codes up. The second sends the registered user's codes again without anything being
// typed.
TEST_F(LoginPrompt, OverrideCodesServeOneAttemptOnly) {
    fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(401, ""));
    frame_->SetOverrideBrokerCode("77777");
    frame_->SetOverrideHouseCode("111111");
    ShowWithContinuation(nullptr);
    Type("adviser01", "pw");
    SignIn();
    EXPECT_EQ(fake_.LastRequest().Body, R"({"brokerCode":"77777","brokerageCode":"111111"})");
    EXPECT_EQ(frame_->OverrideBrokerCode(), "");
    EXPECT_EQ(frame_->OverrideHouseCode(), "");

    SignIn();
    EXPECT_EQ(fake_.LastRequest().Body, R"({"brokerCode":"12345","brokerageCode":"654321"})");
}

TEST_F(LoginPrompt, ASecondClickWhileTheCallRunsStartsNoSecondCall) {
    TFakeReplyOf slow = JsonReply(200, "{}");
    // Long enough for the second click to land while the first call is still running; the
    // EXPECT_TRUE between the clicks confirms that it is.
    slow.Delay = std::chrono::milliseconds(400);
    fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", slow);
    ShowWithContinuation(nullptr);
    Type("adviser01", "pw");
    Click(frame_.get(), "btnLoginButton");
    EXPECT_TRUE(frame_->SignInRunning());
    Click(frame_.get(), "btnLoginButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->SignInRunning(); }, 10000));
    EXPECT_EQ(fake_.Requests().size(), 1u);
    // Goes well past the delays of zero length that a success leaves, so a continuation queued
    // twice would have run twice and been counted.
    delays_.Advance(150);
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "continuation"), 1);
}

// Refusing blank entries differs from a failed call: the overlay callbacks are not used and the
// stored credentials stay. The button is clicked directly, without SignIn, to see that no call has
// started right after the click.
TEST_F(LoginPrompt, BlankEntriesAreRefusedWithoutACall) {
    const std::pair<QString, QString> cases[] = {{"   ", "pw"}, {"adviser01", "   "}, {"", ""}};
    for (const auto& [user, password] : cases) {
        SetSessionCredentials("kept", "kept-pw");
        dialogs_.Shown.clear();
        events_.clear();
        Type(user, password);
        Click(frame_.get(), "btnLoginButton");
        EXPECT_FALSE(frame_->SignInRunning());
        ASSERT_EQ(dialogs_.Shown.size(), 1u) << user.toStdString();
        EXPECT_EQ(dialogs_.Last().Text, "Please supply a valid username and password.");
        EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_TRUE(events_.empty());
        EXPECT_EQ(SessionUserName(), "kept");
        EXPECT_EQ(SessionPassword(), "kept-pw");
    }
    EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(LoginPrompt, ThePasswordIsSentAsTypedAndNeverLogged) {
    // Inner blanks belong to the password; only a blank one is refused.
    Type("adviser01", "Pa ss-Wd_9f3k");
    SignIn();
    EXPECT_EQ(fake_.LastRequest().Header("Authorization"), "Basic " + EncodeBase64("adviser01:Pa ss-Wd_9f3k"));
    // The service's own message repeats the password, so the log is also checked against text that
    // comes back from the service, not just against what is sent.
    fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST",
                JsonReply(200, R"({"errorCode":"E1","errorMessage":"echo Pa ss-Wd_9f3k"})"));
    SignIn();
    const std::string log = LogText();
    // Proves that the sign-in was logged at all. LogText gives an empty string when there is no
    // log, and the two searches below would pass on that for nothing.
    EXPECT_NE(log.find("TEAPPLogin.EAPPLogin"), std::string::npos);
    EXPECT_EQ(log.find("Pa ss-Wd_9f3k"), std::string::npos);
    // Base64 hides the plain password from the search above, so the encoded pair from the
    // Authorization header is searched for separately.
    EXPECT_EQ(log.find(EncodeBase64("adviser01:Pa ss-Wd_9f3k")), std::string::npos);
}

TEST_F(LoginPrompt, KeysMoveOnAndSignInAfterTheDelay) {
    frame_->activateWindow();
    // Key focus needs an active window; without the wait hasFocus could be false although the keys
    // were handled correctly.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    QLineEdit* user = FindControl<QLineEdit>(frame_.get(), "edtLoginUserName");
    QLineEdit* password = FindControl<QLineEdit>(frame_.get(), "edtLoginPassword");
    user->setFocus();
    QTest::keyClicks(user, "adviser01");
    QTest::keyClick(user, Qt::Key_Return);
    EXPECT_TRUE(password->hasFocus());
    EXPECT_EQ(user->text(), "adviser01");
    QTest::keyClicks(password, "pw");
    QTest::keyClick(password, Qt::Key_Tab);
    EXPECT_TRUE(password->hasFocus());  // the key is taken
    // Pins the delay at exactly 150 ms: nothing is due after 149, and one more millisecond runs
    // the single waiting sign-in.
    EXPECT_EQ(delays_.Advance(149), 0);
    EXPECT_TRUE(fake_.Requests().empty());
    EXPECT_EQ(delays_.Advance(1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->SignInRunning(); }, 10000));
    EXPECT_EQ(fake_.Requests().size(), 1u);
    EXPECT_EQ(SessionUserName(), "adviser01");
}

TEST_F(LoginPrompt, ClosingRunsNothingAndLeavesTheCredentials) {
    SetSessionCredentials("kept", "kept-pw");
    ShowWithContinuation(nullptr);
    Click(frame_.get(), "LayoutCloseLogin");
    EXPECT_EQ(events_, (std::vector<std::string>{"show login", "hide login"}));
    // Runs whatever might still be waiting, so a continuation queued by closing would show up as
    // the last event.
    delays_.RunAll();
    EXPECT_EQ(events_.back(), "hide login");
    EXPECT_EQ(SessionUserName(), "kept");
    EXPECT_TRUE(fake_.Requests().empty());
}

// The echo mode decides whether the password can be read and the blur marks the picture as
// pressed, so the two are checked together at each step.
TEST_F(LoginPrompt, HoldingTheRevealPictureShowsThePassword) {
    QLineEdit* password = FindControl<QLineEdit>(frame_.get(), "edtLoginPassword");
    QLabel* reveal = FindControl<QLabel>(frame_.get(), "Image1");
    auto* blur = qobject_cast<QGraphicsBlurEffect*>(reveal->graphicsEffect());
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(blur->isEnabled());

    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(blur->isEnabled());
    QTest::mouseRelease(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(blur->isEnabled());

    // Moving off the picture masks it again with the button still down.
    QTest::mousePress(reveal, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers the event before it returns and takes no ownership, so an event on the
    // stack will do and the checks can follow at once.
    QApplication::sendEvent(reveal, &leave);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(blur->isEnabled());
}

// Only the existence of the picture file is checked, not its pixels; the remaining checks read the
// state of the controls themselves.
TEST_F(LoginPrompt, Picture) {
    Type("adviser01", "secret");
    const std::string file = vx::testing::TakePicture(*frame_, "advisers_login", QSize(380, 300));
    EXPECT_TRUE(std::filesystem::exists(file));
    // The panel's caption, the name as typed, the password masked, Login ready.
    EXPECT_EQ(vx::testing::ShownText(frame_.get(), "lblLoginCaption"), "Login to your Corvane profile");
    EXPECT_EQ(vx::testing::ShownText(frame_.get(), "edtLoginUserName"), "adviser01");
    auto* password = FindControl<QLineEdit>(frame_.get(), "edtLoginPassword");
    EXPECT_EQ(password->text(), "secret");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(vx::testing::ShownText(frame_.get(), "btnLoginButton"), "Login");
    EXPECT_TRUE(vx::testing::ShownEnabled(frame_.get(), "btnLoginButton"));
    EXPECT_TRUE(vx::testing::ShownEnabled(frame_.get(), "LayoutCloseLogin"));
}

}  // namespace
}  // namespace vx::advisers
