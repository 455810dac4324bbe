// The busy overlay with its animation, the message overlay and the password overlay,
// driven as a person would inside a host window, and their pictures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/overlays/core/accesscode.h"
#include "app/controls/window/qtservices.h"
#include "app/overlays/window/framebusy.h"
#include "app/overlays/window/framemessage.h"
#include "app/overlays/window/framepasswordprompt.h"
#include "testsupport/screens/screentesting.h"

namespace vx::overlays {
namespace {

using vx::testing::Click;
using vx::testing::TypeInto;

// Lets the animation's 150 ms timer fire as often as ms of time would, without waiting.
void Elapse(TCorvaneAni& ani, int ms) {
    // Each tick is a timer event sent straight to the QTimer with its own id, which makes it emit
    // timeout at once. The asserts leave only this helper, not the test that called it.
    QTimer* timer = ani.tmrRectAnim();
    ASSERT_TRUE(timer->isActive());
    ASSERT_EQ(timer->interval(), 150);
    // Whole intervals only: 450 gives three ticks, 149 would give none.
    for (int i = 0; i < ms / timer->interval(); ++i) {
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
    }
}

// Reads the squares in the order 1 to 4, clockwise from the top left, so a list such as {N, P, R,
// N} means square 3 is lit and square 2 was lit before it.
std::vector<std::uint32_t> Fills(const TCorvaneAni& ani) {
    std::vector<std::uint32_t> fills;
    for (int n = 1; n <= 4; ++n) fills.push_back(ani.AnimPart(n)->property("fill").toUInt());
    return fills;
}

// ARGB values: the opaque red of the lit square, the opaque pink of the one before it, and 0,
// whose zero alpha makes a square paint nothing.
constexpr std::uint32_t R = 0xFFE11B22, P = 0xFFFFB6C1, N = 0;

class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        host.resize(800, 500);
        host.setStyleSheet("QWidget#host { background: #F2F2F2; }");
        host.setObjectName("host");
    }
    // The overlay fills the host, as the hosts lay it over their content.
    template <class T>
    T* Overlay() {
        // The host owns the overlay. A widget takes one layout, so a test calls this at most once.
        auto* overlay = new T(&host);
        auto* l = new QVBoxLayout(&host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(overlay);
        host.show();
        return overlay;
    }
    // The application comes before any widget.
    QApplication& app = vx::testing::ScreenApp();
    // Declared before host, so both are still there while the host destroys its overlays.
    vx::testing::TScriptedDialogs dialogs;
    vx::testing::TVirtualDelays delays;
    QWidget host;
    std::vector<std::string> steps;  // what the overlay asked of its host
};

TEST_F(OverlayTest, BusyShowsTheTextAndResetsTheProgressBarOnHide) {
    auto* busy = Overlay<TframeBusy>();
    QProgressBar* bar = busy->TMSFMXProgressBarLoadingScreen();
    // A new picture does not count as hidden, so it is hidden first to see that ShowLoadingScreen
    // brings it back.
    busy->ImageLoading()->hide();

    busy->ShowLoadingScreen("Loading quotes...", true, true);
    EXPECT_FALSE(busy->ImageLoading()->isHidden());
    EXPECT_EQ(busy->lblWaitFormMessage()->text(), "Loading quotes...");
    EXPECT_TRUE(busy->CorvaneAni1()->isVisible());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), 0);

    // Without the animation the host shows and advances the bar; a new text keeps it.
    busy->ShowLoadingScreen("Unpacking the product database...", false, false);
    EXPECT_TRUE(busy->CorvaneAni1()->isHidden());
    bar->show();
    bar->setValue(40);
    // The same call again, now with the bar in use: without the animation neither its value nor
    // its visibility may change.
    busy->ShowLoadingScreen("Unpacking the product database...", false, false);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(busy->lblWaitFormMessage()->text(), "Unpacking the product database...");

    // The picture is up here, so this takes the branch that resets the bar from 40 to 0 and hides
    // it.
    busy->HideLoadingScreen();
    EXPECT_TRUE(busy->ImageLoading()->isHidden());
    EXPECT_TRUE(busy->CorvaneAni1()->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), 0);

    // A second show with the animation resets a bar the host left behind.
    busy->ShowLoadingScreen("Saving...", true, false);
    bar->show();
    bar->setValue(70);
    // With the animation the bar goes from 70 to 0 and is hidden, although the picture was up all
    // the time.
    busy->ShowLoadingScreen("Saving...", true, true);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(OverlayTest, HidingAnAlreadyHiddenPictureSendsItBackAndLeavesTheBarAlone) {
    auto* busy = Overlay<TframeBusy>();
    // Created after the picture and so above it at first. That makes both moves visible: raise has
    // to pass this label, and lower has to go back behind it.
    auto* sibling = new QLabel("page content", busy);
    busy->ShowLoadingScreen("Loading...", true, true);
    // Qt keeps sibling widgets in stacking order in children(), so the last index is the front.
    EXPECT_EQ(busy->children().indexOf(busy->ImageLoading()), busy->children().size() - 1)
        << "the picture is brought to the front";
    // The first hide takes the picture away; the second one below then meets a picture that is
    // already hidden.
    busy->HideLoadingScreen();
    busy->CorvaneAni1()->show();
    // Shown inside a hidden picture, so it is not on screen. The test therefore asks isHidden, the
    // widget's own state, and not isVisible.
    busy->TMSFMXProgressBarLoadingScreen()->show();
    busy->TMSFMXProgressBarLoadingScreen()->setValue(30);

    busy->HideLoadingScreen();
    EXPECT_TRUE(busy->CorvaneAni1()->isHidden());
    // The 30 survives because the second call only lowers the picture; the animation is hidden in
    // either case.
    EXPECT_EQ(busy->TMSFMXProgressBarLoadingScreen()->value(), 30);
    EXPECT_FALSE(busy->TMSFMXProgressBarLoadingScreen()->isHidden());
    const QObjectList order = busy->children();
    EXPECT_LT(order.indexOf(busy->ImageLoading()), order.indexOf(sibling)) << "the picture is sent behind";
}

TEST_F(OverlayTest, AnimationLightsSquareNPlusOneAfterNSteps) {
    auto* ani = new TCorvaneAni(&host);
    ani->resize(32, 32);
    host.show();
    // Row n holds the fills after n steps. The six rows go once round the four squares and one
    // step beyond, so the wrap from square 4 to square 1 is covered.
    const std::vector<std::vector<std::uint32_t>> expected{
        {R, N, N, P},  // at start: square 1 red, square 4 pink
        {P, R, N, N}, {N, P, R, N}, {N, N, P, R}, {R, N, N, P}, {P, R, N, N},
    };
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(Fills(*ani), expected[n]) << "after " << n * 150 << " ms";
        // After 4 steps 4 % 4 + 1 = 1, the first square again; after 5 steps it is square 2.
        EXPECT_EQ(ani->CurrentRectNo(), static_cast<int>(n % 4 + 1));
        Elapse(*ani, 150);
    }
}

TEST_F(OverlayTest, AHiddenOrDisabledAnimationKeepsItsSquareAndResumes) {
    auto* ani = new TCorvaneAni(&host);
    ani->resize(32, 32);
    host.show();
    // Two steps, from square 1 to square 3. The host is shown before, because ticks are skipped
    // while the animation is not visible.
    Elapse(*ani, 300);
    ASSERT_EQ(Fills(*ani), (std::vector<std::uint32_t>{N, P, R, N}));
    ani->hide();
    // Three ticks that must not count; if they did, square 2 would be lit instead of 3.
    Elapse(*ani, 450);
    EXPECT_EQ(Fills(*ani), (std::vector<std::uint32_t>{N, P, R, N}));
    ani->show();
    // Visible again but disabled, so this part tests the other condition alone. Two counted ticks
    // would light square 1.
    ani->setEnabled(false);
    Elapse(*ani, 300);
    EXPECT_EQ(ani->CurrentRectNo(), 3);
    ani->setEnabled(true);
    // The first tick that counts again goes from 3 to 4, with no catching up on the five skipped
    // ones.
    Elapse(*ani, 150);
    EXPECT_EQ(Fills(*ani), (std::vector<std::uint32_t>{N, N, P, R}));
}

// An error box shown through the dialog service's Qt form over a running busy animation
// stops it; it goes on from the same square once the box is closed.
TEST_F(OverlayTest, TheAnimationStopsWhileAMessageBoxIsUp) {
    auto* ani = new TCorvaneAni(&host);
    ani->resize(32, 32);
    host.show();
    // One step, so square 2 is lit when the box opens.
    Elapse(*ani, 150);
    const std::vector<std::uint32_t> before = Fills(*ani);
    std::vector<std::uint32_t> during;
    bool boxSeen = false;
    // Queued before the box opens, because MessageDialog does not return until the box is closed;
    // the lambda runs in the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxSeen = box != nullptr;
        // Counted steps would have moved the light from square 2 to square 1, so a missing stop
        // shows up. Four steps would have come round to 2 and hidden it.
        Elapse(*ani, 450);  // three steps: not a whole turn back to the same square
        during = Fills(*ani);
        // Closes the box, which lets the MessageDialog call below return.
        if (box) box->button(QMessageBox::Ok)->click();
    });
    vx::controls::TQtDialogService().MessageDialog("Could not reach the Corvane services.", TMsgDlgType::mtError,
                                                   {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, nullptr);
    ASSERT_TRUE(boxSeen);
    EXPECT_EQ(during, before) << "no step while the box is up";
    Elapse(*ani, 150);
    EXPECT_EQ(ani->CurrentRectNo(), 3) << "resumes once the box is closed";
}

TEST_F(OverlayTest, AnimationSquaresFollowTheControlsSize) {
    auto* ani = new TCorvaneAni(&host);
    ani->resize(32, 32);
    // A widget resized while invisible gets its resize event only when it is shown, so the squares
    // can be checked from here on.
    host.show();
    EXPECT_EQ(ani->AnimPart(1)->geometry(), QRect(0, 0, 16, 16));
    EXPECT_EQ(ani->AnimPart(3)->geometry(), QRect(16, 16, 16, 16));
    // Width and height differ on purpose: half of each gives squares of 20 by 10, and swapped
    // sides would show in squares 2 and 4.
    ani->resize(40, 20);
    EXPECT_EQ(ani->AnimPart(2)->geometry(), QRect(20, 0, 20, 10));
    EXPECT_EQ(ani->AnimPart(4)->geometry(), QRect(0, 10, 20, 10));
}

// Hands the frame host steps that only write down what was asked. Nothing is really hidden, so a
// test can go on clicking in the same overlay.
class MessageTest : public OverlayTest {
protected:
    MessageTest() {
        message = Overlay<TframeMessage>();
        message->InitializeCustomMessage(
            [this](const std::string& m, bool, bool, bool) { steps.push_back("show loading " + m); },
            [this] { steps.push_back("hide loading"); }, [this] { steps.push_back("show message"); },
            [this] { steps.push_back("hide message"); });
    }
    TNotifyEvent Recorder() {
        // Reads the sender's name without a null test, so it relies on the frame passing the
        // clicked button or the close icon.
        return [this](QObject* sender) { steps.push_back("callback " + sender->objectName().toStdString()); };
    }
    TframeMessage* message = nullptr;
};

// The same frame goes through no button, one button and four texts, so buttons hidden for one
// message must come back for the next.
TEST_F(MessageTest, ButtonsShowTheFirstThreeTextsAndCallTheCallbackWithThemselves) {
    struct TCase {
        std::vector<std::string> buttons;
        int shown;
    };
    // The fourth text of the last case has no button and must be dropped without disturbing the
    // first three.
    for (const TCase& c : std::vector<TCase>{{{}, 0}, {{"OK"}, 1}, {{"Yes", "No", "Cancel", "Later"}, 3}}) {
        steps.clear();
        message->ShowCustomMessage("Saved quotes", "Delete the quote?", "", false, c.buttons, Recorder());
        SCOPED_TRACE(std::to_string(c.buttons.size()) + " button texts");
        EXPECT_EQ(steps, (std::vector<std::string>{"show message"}));
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(!message->CornerButton(k)->isHidden(), k <= c.shown) << "button " << k;
            // The list may be shorter than three, so only texts of shown buttons are looked up.
            if (k <= c.shown) {
                EXPECT_EQ(message->CornerButton(k)->text().toStdString(), c.buttons[k - 1]);
            }
        }
        // Drops the "show message" step, so that only what the clicks cause is compared.
        steps.clear();
        for (int k = 1; k <= c.shown; ++k) Click(&host, QString("CornerButton%1").arg(k));
        std::vector<std::string> want;
        for (int k = 1; k <= c.shown; ++k) want.push_back("callback CornerButton" + std::to_string(k));
        EXPECT_EQ(steps, want) << "the frame never hides itself";
        // The button arrives as the callback's argument; Sender() stays null for messages.
        EXPECT_EQ(message->Sender(), nullptr);
    }
}

// The close icon runs the callback only when there is exactly one button and a callback. The four
// cases cover no button, one button with and without a callback, and two buttons.
TEST_F(MessageTest, TheCloseIconAnswersForALoneButtonAndOtherwiseAsksTheHostToHide) {
    struct TCase {
        std::vector<std::string> buttons;
        bool callback;
        const char* step;
    };
    const std::vector<TCase> cases{
        {{}, true, "hide message"},
        {{"OK"}, true, "callback LayoutCloseCustomMessage"},
        {{"OK"}, false, "hide message"},
        {{"Yes", "No"}, true, "hide message"},
    };
    for (const TCase& c : cases) {
        // An empty TNotifyEvent stands for a caller who wants no answer.
        message->ShowCustomMessage("Header", "Text", "", false, c.buttons, c.callback ? Recorder() : TNotifyEvent{});
        steps.clear();
        Click(&host, "LayoutCloseCustomMessage");
        EXPECT_EQ(steps, (std::vector<std::string>{c.step})) << c.buttons.size() << " buttons";
    }
}

TEST_F(MessageTest, AnEmptyCheckBoxTextCollapsesTheRowButTheBoxTakesItsState) {
    message->ShowCustomMessage("Header", "Text", "", true, {"OK"}, Recorder());
    EXPECT_EQ(message->LayoutCheckbox()->height(), 0);
    // The box is out of sight in a row of height 0, yet it holds the state it was given.
    EXPECT_TRUE(message->chkCustom()->isChecked());
    message->ShowCustomMessage("Header", "Text", "Do not show this message again", false, {"OK"}, Recorder());
    // Lets pending layout work run before the row is measured and the box is clicked.
    QCoreApplication::processEvents();
    EXPECT_EQ(message->LayoutCheckbox()->height(), 32);
    EXPECT_FALSE(message->chkCustom()->isChecked());
    EXPECT_EQ(message->chkCustom()->text(), "Do not show this message again");
    // The message asked for an unticked box, so one click has to tick it.
    Click(&host, "chkCustom");
    EXPECT_TRUE(message->chkCustom()->isChecked());
}

// Sets up the prompt with a known code, recording host steps and a counting check around the real
// comparison. The check runs on the worker, while the steps and the continuation run on the main
// thread.
class PasswordTest : public OverlayTest {
protected:
    PasswordTest() {
        SetExtraConfigAccessCode("AB3#CD5EF");
        prompt = Overlay<TframePasswordPrompt>();
        prompt->InitializePasswordPrompt(
            [this](const std::string& m, bool d, bool w, bool l) {
                // Adds "(all)" only when the three flags are all true, so one string in the
                // expected steps covers the text and the flags.
                steps.push_back("show loading " + m + (d && w && l ? " (all)" : ""));
            },
            [this] { steps.push_back("hide loading"); }, [this] { steps.push_back("show password"); },
            [this] { steps.push_back("hide password"); }, "extra configuration options");
        prompt->SetAccessCheck([this](const std::string& entry) {
            // Runs on the worker while the test reads the count on the main thread, hence the
            // atomic.
            ++checks;
            return AccessCodeMatches(entry);
        });
        sender.setObjectName("lblConfigTitle");
    }
    // The code is set through a free function and would outlive the fixture, so it is replaced for
    // the tests that follow.
    ~PasswordTest() override { SetExtraConfigAccessCode(""); }

    void Show() {
        prompt->ShowPassword([this](QObject* s) { continued.push_back(s); }, &sender);
        // Drops the "show password" step; the tests then compare only what happens after the
        // overlay is up.
        steps.clear();
    }
    // Types the entry and presses Login; waits for the worker's answer when one starts.
    void Login(const QString& entry) {
        // The frame keeps an earlier entry, so typing without this would add to it.
        prompt->edtLoginPassword()->clear();
        TypeInto(&host, "edtLoginPassword", entry);
        Click(&host, "btnLoginButton");
        // An accepted click records "hide password" before the worker starts, so empty steps mean
        // that the entry was refused and there is nothing to wait for. Steps left from an earlier
        // login would end the wait too soon, so callers clear them first.
        if (!steps.empty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Asked("hide loading"); }, 5000));
        }
    }

    bool Asked(const std::string& step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }

    TframePasswordPrompt* prompt = nullptr;
    std::atomic<int> checks{0};
    QObject sender;
    std::vector<QObject*> continued;
};

TEST_F(PasswordTest, TheContextTextAndTheShowStep) {
    EXPECT_EQ(prompt->lblPasswordContext()->text(), "extra configuration options");
    // Called directly and not through Show(), which would clear the very step that is checked
    // here.
    prompt->ShowPassword([](QObject*) {});
    EXPECT_EQ(steps, (std::vector<std::string>{"show password"}));
    EXPECT_EQ(prompt->edtLoginPassword()->echoMode(), QLineEdit::Password);
}

// An empty entry and one of spaces only both get a warning at once. The overlay stays up, no host
// step is taken and the counting check is not called.
TEST_F(PasswordTest, BlankEntriesAreRefusedWithoutStartingTheCheck) {
    Show();
    for (const QString& blank : {QString(), QString("   ")}) {
        Login(blank);
        EXPECT_EQ(dialogs.Last().Text, "Please supply a valid password.");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(dialogs.Last().Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK}));
    }
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_TRUE(steps.empty()) << "no overlay changes";
    EXPECT_EQ(checks.load(), 0);
    EXPECT_EQ(delays.RunAll(), 0);
    EXPECT_TRUE(continued.empty());
}

TEST_F(PasswordTest, ALowerCaseEntryOfTheCodeContinues150msLaterWithTheSender) {
    Show();
    // Differs from the code in case only, so this also covers that the comparison accepts lower
    // case.
    Login("ab3#cd5ef");
    EXPECT_EQ(steps, (std::vector<std::string>{"hide password", "show loading Verifying credentials... (all)",
                                               "hide loading"}));
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(checks.load(), 1);
    // One millisecond short of the 150: the login is through and the loading screen gone, but the
    // continuation must still wait.
    delays.Advance(149);
    EXPECT_TRUE(continued.empty());
    delays.Advance(1);
    // Exactly one call, with the sender that was given to ShowPassword.
    EXPECT_EQ(continued, (std::vector<QObject*>{&sender}));
}

TEST_F(PasswordTest, AWrongEntryIsAnErrorAndTheOverlayComesBackWithTheEntry) {
    Show();
    // One entry differs in its last character; the other two have a space before or after the
    // right code, so spaces are not trimmed away.
    for (const QString& wrong : {QString("AB3#CD5EG"), QString(" AB3#CD5EF"), QString("AB3#CD5EF ")}) {
        // Also needed for the wait in Login, which would otherwise find "hide loading" from the
        // round before.
        steps.clear();
        Login(wrong);
        EXPECT_EQ(steps, (std::vector<std::string>{"hide password", "show loading Verifying credentials... (all)",
                                                   "hide loading", "show password"}))
            << '"' << wrong.toStdString() << '"';
        EXPECT_EQ(dialogs.Last().Text, "Please supply a valid password.");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtError);
        // The overlay comes back with the text exactly as typed, spaces included.
        EXPECT_EQ(prompt->edtLoginPassword()->text(), wrong);
    }
    EXPECT_EQ(checks.load(), 3);
    // Runs whatever is still delayed, to show that no continuation was scheduled by a wrong entry.
    delays.RunAll();
    EXPECT_TRUE(continued.empty());
}

// Each key goes through two delays of 150 ms: one from the key press to the login, one from the
// right answer to the continuation.
TEST_F(PasswordTest, EnterOrTabInTheFieldLogsIn150msLater) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        Show();
        prompt->edtLoginPassword()->setText("AB3#CD5EF");
        QTest::keyClick(prompt->edtLoginPassword(), key);
        // Nothing has happened yet, because the key only schedules the login.
        EXPECT_TRUE(steps.empty());
        delays.Advance(150);
        // Hide password, show loading and hide loading make three steps. The worker runs in real
        // time, so this waits for it while the delays stay virtual.
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() == 3; }, 5000)) << key;
        EXPECT_EQ(steps.front(), "hide password");
        delays.Advance(150);
    }
    // One continuation for each key.
    EXPECT_EQ(continued.size(), 2u);
}

// Closing asks the host to hide the overlay and does nothing else: no check, no delayed call and
// no continuation.
TEST_F(PasswordTest, ClosingHidesTheOverlayAndDropsNothingButRunsNothing) {
    Show();
    Click(&host, "LayoutCloseLogin");
    EXPECT_EQ(steps, (std::vector<std::string>{"hide password"}));
    EXPECT_EQ(delays.RunAll(), 0);
    EXPECT_TRUE(continued.empty());
}

TEST_F(PasswordTest, AFrameDestroyedWhileTheCheckRunsGetsNoAnswer) {
    Show();
    std::promise<void> release;
    // Shared, because the check is kept in a std::function, which needs a copyable callable, and a
    // plain future can only be moved.
    std::shared_future<void> go = release.get_future().share();
    std::atomic<bool> done{false};
    prompt->SetAccessCheck([go, &done](const std::string&) {
        // Holds the worker inside the check until the frame has been deleted.
        go.wait();
        done = true;
        return true;
    });
    prompt->edtLoginPassword()->setText("AB3#CD5EF");
    Click(&host, "btnLoginButton");
    // The worker is still waiting in its own copy of the check, so the frame can go while that
    // copy runs on.
    delete prompt;
    // Drops the steps of the click itself; anything recorded after this would come from the late
    // answer.
    steps.clear();
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    // done is set before the worker posts its answer, so the event loop runs a little longer to
    // let that answer arrive.
    QTest::qWait(20);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(delays.RunAll(), 0);
}

TEST_F(OverlayTest, BusyPicture) {
    auto* page = new QLabel("Quotes", &host);
    page->setGeometry(20, 20, 200, 30);
    // Placed by hand instead of through Overlay(), because the page has to lie under it in the
    // same host. Created after the page, it is stacked above it.
    auto* busy = new TframeBusy(&host);
    busy->setGeometry(0, 0, 800, 500);
    busy->ShowLoadingScreen("Calculating the premiums of the quote...", true, true);
    host.show();
    // Comes after host.show(), since ticks do not count before the animation is visible. Two steps
    // lead from square 1 to square 3.
    Elapse(*busy->CorvaneAni1(), 300);
    vx::testing::TakePicture(host, "overlays_busy", QSize(800, 500));
    // The busy overlay over the page: its text, the animation two steps on (square 3
    // lit), no progress bar beside it.
    EXPECT_EQ(busy->lblWaitFormMessage()->text(), "Calculating the premiums of the quote...");
    EXPECT_TRUE(busy->lblWaitFormMessage()->isVisible());
    EXPECT_TRUE(busy->CorvaneAni1()->isVisible());
    EXPECT_EQ(busy->CorvaneAni1()->CurrentRectNo(), 3);
    EXPECT_FALSE(busy->TMSFMXProgressBarLoadingScreen()->isVisible());
    // The page lies wholly under the frame, so the veil covers it in the picture.
    EXPECT_TRUE(busy->geometry().contains(page->geometry()));
}

TEST_F(MessageTest, MessagePicture) {
    // Uses each part of the card at once: header, a text long enough to wrap, the check box and
    // all three buttons.
    message->ShowCustomMessage("Delete quote",
                               "The quote of John Smith will be removed from the quote library. Do you want to "
                               "continue?",
                               "Do not ask me again", true, {"Yes", "No", "Cancel"}, Recorder());
    vx::testing::TakePicture(host, "overlays_message", QSize(800, 500));
    // The message with its header, text, the three buttons in their order and the box
    // under it, ticked as asked.
    EXPECT_EQ(message->lblMessageHeader()->text(), "Delete quote");
    EXPECT_EQ(message->lblMessageText()->text(),
              "The quote of John Smith will be removed from the quote library. Do you want to continue?");
    const char* buttons[] = {"Yes", "No", "Cancel"};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(message->CornerButton(k)->isVisible()) << k;
        EXPECT_EQ(message->CornerButton(k)->text().toStdString(), buttons[k - 1]);
    }
    // Visible, not merely ticked: with a text the row must have opened from its height of 0.
    EXPECT_TRUE(message->chkCustom()->isVisible());
    EXPECT_TRUE(message->chkCustom()->isChecked());
    EXPECT_EQ(message->chkCustom()->text(), "Do not ask me again");
}

}  // namespace
}  // namespace vx::overlays
