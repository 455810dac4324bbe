// The registration page and the sign-in panel as an adviser meets them in the main
// window: registering offline, the sign-in that a forced registration needs (nothing
// saved until it succeeds), the panel's place and focus, the page at the smallest size.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/advisers/window/loginprompt.h"
#include "app/mainwindow/core/shelltexts.h"
#include "app/mainwindow/window/sidemenu.h"
#include "app/mainwindow/window/tests/mainformfixture.h"
#include "services/eapplogin.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {
namespace {

using advisers::TRegistrationHelper;
using formtest::MainForm;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::JsonReply;
using vx::testing::TypeInto;

// Drives the main window against a fake insurer, with scripted dialogs and virtual delays. A test
// starts the form, fills the page, presses Continue and, where a sign-in is asked for, goes
// through the panel; what was saved is then read back through TRegistrationHelper. SetUp only
// stores a hook that points the services at the fake and prepares the configuration, so the fake's
// replies and the dialog answers must be set before the step that uses them.
class Registration : public MainForm {
protected:
    void SetUp() override {
        MainForm::SetUp();
        // The lambda holds this, not a copy of the flag, so forced_ is read when the hook runs.
        beforeForm_ = [this] {
            fake_.UseAsServices();
            if (forced_) {
                // FORCE_REG_AUTH is a switch of [CONFIG].
                const std::string file = LocalConfigFileName();
                std::string ini = vx::testing::ReadAllBytes(file);
                // The 10 characters replaced are the eight of [CONFIG] plus CR and LF. The section
                // must already be in the file with that line ending: otherwise find gives npos and
                // replace throws std::out_of_range.
                ini.replace(ini.find("[CONFIG]\r\n"), 10, "[CONFIG]\r\nFORCE_REG_AUTH=1\r\n");
                // Binary mode keeps the CR LF pairs as they are. The stream is a temporary, so the
                // file is flushed and closed at the end of this statement, before the
                // configuration is initialised below.
                std::ofstream(file, std::ios::binary | std::ios::trunc) << ini;
            }
            TConfigReader::Initialize();
        };
    }
    // A fresh installation started as far as its registration page.
    void StartUnregistered() {
        Start();
        RunStartUp();
        delays_.Advance(1);
        delays_.Advance(10);
        delays_.Advance(50);
        // A failed ASSERT leaves only this helper, so the calling test would still run on.
        ASSERT_EQ(Page(), form_->TabRegistration());
    }
    // Goes through the menu as a user does: the button opens the callout, a click in the middle of
    // the label chooses it, and the two advances let the delayed page change happen. The menu
    // button has to be enabled, which it is not while the registration page shows.
    void Choose(const char* label) {
        Click(form_.get(), "LayoutMainHamburgerMenu");
        TMenuLabel* l = form_->CalloutPanelMainMenu()->Label(label);
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
        delays_.Advance(150);
        delays_.Advance(50);
    }
    void FillRegistration(const QString& name, const QString& code, const QString& house) {
        QWidget* f = form_->framePreparedBy2();
        vx::testing::PickItem(f, "Country", "South Africa");
        vx::testing::PickItem(f, "FATypes", "Broker");
        // A second registration in the same test finds the page used before, so all eight fields
        // typed below are emptied first.
        for (const char* edit :
             {"Name", "Code", "HouseCode", "HouseName", "IDNumber", "FSPNumber", "ContactNumber", "EmailAddress"})
            FindControl<QLineEdit>(f, edit)->clear();
        TypeInto(f, "Name", name);
        TypeInto(f, "Code", code);
        TypeInto(f, "HouseName", "Smit Brokers");
        TypeInto(f, "HouseCode", house);
        TypeInto(f, "IDNumber", "8001015009087");
        TypeInto(f, "FSPNumber", "12345");
        TypeInto(f, "ContactNumber", "0821234567");
        TypeInto(f, "EmailAddress", "anna@smit.co.za");
        auto* terms = FindControl<QAbstractButton>(f, "chkTandC");
        // Clicked only when unticked; on a page filled for the second time a plain click would
        // take the consent away again.
        if (!terms->isChecked()) Click(f, "chkTandC");
    }
    void Register() { Click(form_->framePreparedBy2(), "btnPreparedByContinue"); }
    void SignIn(const QString& user, const QString& password) {
        QWidget* login = form_->frameLoginPrompt();
        FindControl<QLineEdit>(login, "edtLoginUserName")->clear();
        FindControl<QLineEdit>(login, "edtLoginPassword")->clear();
        TypeInto(login, "edtLoginUserName", user);
        TypeInto(login, "edtLoginPassword", password);
        Click(login, "btnLoginButton");
        // The sign-in runs on after the click, in real time and not on the virtual delays, so the
        // helper waits up to ten seconds for it while events are processed. What follows a success
        // is still held back by a virtual delay that the test must advance.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->frameLoginPrompt()->SignInRunning(); }, 10000));
        QApplication::processEvents();
    }
    void Escape() { QTest::keyClick(form_.get(), Qt::Key_Escape); }
    bool LoginShown() const { return form_->frameLoginPrompt()->isVisible(); }
    // Checks both traces of a registration: a default user's code and a stored user. The codes are
    // fixed, house code first, so this holds only for tests that fill in 123456 and BR001.
    bool NothingSaved() const {
        return Trim(TRegistrationHelper::GetDefaultRegisteredUserCode()).empty() &&
               !TRegistrationHelper::UserExists("123456", "BR001");
    }
    int Asked() const { return Count(kNeedLoginQuestion); }
    // Counts the requests that reached the fake at the authentication address, failed sign-ins
    // included.
    std::size_t SignInCalls() const { return fake_.RequestsTo(TServiceAddress::AuthenticationRESTURL).size(); }

    vx::testing::TFakeInsurer fake_;
    bool forced_ = false;
};

class ForcedRegistration : public Registration {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so that the flag holds whenever the stored hook runs.
        forced_ = true;
        Registration::SetUp();
    }
};

// With all connections refused and no FORCE_REG_AUTH, Continue alone saves the adviser, opens the
// home page and enables the menu.
TEST_F(Registration, WithoutTheSettingANewAdviserRegistersOfflineWithoutASignIn) {
    fake_.RefuseConnections();
    StartUnregistered();
    FillRegistration("Anna Smit", "BR001", "123456");
    Register();
    EXPECT_EQ(Asked(), 0);
    EXPECT_FALSE(LoginShown());
    EXPECT_EQ(Page(), form_->TabHome());
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Usercode, "BR001");
    EXPECT_TRUE(FindControl<QToolButton>(form_.get(), "LayoutMainHamburgerMenu")->isEnabled());
    // Registering alone gives the session no user name; that comes from a sign-in.
    EXPECT_EQ(SessionUserName(), "");
    fake_.AcceptConnections();
    EXPECT_EQ(SignInCalls(), 0u);
}

// The page opens with the keyboard in its first field, on a new installation and when
// chosen again from the menu: typed keys choose the country without a click first.
TEST_F(Registration, TheRegistrationPageOpensWithTheKeyboardInTheCountryList) {
    fake_.RefuseConnections();
    StartUnregistered();
    auto* country = FindControl<QComboBox>(form_->framePreparedBy2(), "Country");
    // The form's own focusWidget names the child that has the focus within the window, even if the
    // test window is not the active one.
    EXPECT_EQ(form_->focusWidget(), country) << "on a new installation";
    FillRegistration("Anna Smit", "BR001", "123456");
    Register();
    ASSERT_EQ(Page(), form_->TabHome());
    Choose("lblReregister");
    ASSERT_EQ(Page(), form_->TabRegistration());
    EXPECT_EQ(form_->focusWidget(), country) << "chosen again from the menu";
    // The first registration left South Africa chosen. Emptying the list makes sure that Namibia
    // can come only from the typed keys.
    country->setCurrentIndex(-1);
    // The keys go to whatever holds the focus and not to the list directly, so a misplaced focus
    // fails here too.
    QTest::keyClicks(form_->focusWidget(), "Namibia");
    EXPECT_EQ(country->currentText(), "Namibia");
}

TEST_F(ForcedRegistration, NoOrAClosedSignInSavesNothingAndKeepsTheRegistrationPage) {
    StartUnregistered();
    FillRegistration("Anna Smit", "BR001", "123456");

    // The question comes up while Continue is being handled, so its answer has to be waiting
    // before Register.
    dialogs_.Answer(mrNo, kNeedLoginQuestion);
    Register();
    ASSERT_EQ(Asked(), 1);
    // No is the default button, so confirming without reading does not open the sign-in.
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_FALSE(LoginShown());
    EXPECT_EQ(Page(), form_->TabRegistration());
    EXPECT_TRUE(NothingSaved());
    // There is no registered adviser to go home to, so Escape stays here; on the Re-register page
    // the same key leads home.
    Escape();
    EXPECT_EQ(Page(), form_->TabRegistration());

    // Yes, then the panel closed with Escape: back on the page, nothing saved, not dimmed.
    dialogs_.Answer(mrYes, kNeedLoginQuestion);
    Register();
    ASSERT_TRUE(LoginShown());
    Escape();
    EXPECT_FALSE(LoginShown());
    EXPECT_EQ(Page(), form_->TabRegistration());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    EXPECT_FALSE(Dimmed());
    EXPECT_TRUE(NothingSaved());
    Escape();
    EXPECT_EQ(Page(), form_->TabRegistration());
    EXPECT_FALSE(FindControl<QToolButton>(form_.get(), "LayoutMainHamburgerMenu")->isEnabled());
    // Runs whatever is still waiting, to show that closing the panel left no delayed registration
    // behind.
    delays_.RunAll();
    EXPECT_TRUE(NothingSaved());
    // Opening and closing the panel sends nothing; a request needs the sign-in button.
    EXPECT_EQ(SignInCalls(), 0u);
}

TEST_F(ForcedRegistration, AFailedSignInSavesNothingAndEveryAttemptCarriesTheEnteredCodes) {
    StartUnregistered();
    FillRegistration("Anna Smit", "BR001", "123456");
    fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(401, ""));
    dialogs_.Answer(mrYes, kNeedLoginQuestion);
    Register();
    ASSERT_TRUE(LoginShown());
    SignIn("adviser01", "wrong");
    // The message is a fixed opening followed by the reason, here the one for a 401 reply.
    EXPECT_EQ(dialogs_.Last().Text, std::string(advisers::TframeLoginPrompt::kLoginFailed) + TEAPPLogin::kBadCredentials);
    // The panel stays open after a failure, so the retry below needs neither Continue nor a second
    // question.
    EXPECT_TRUE(LoginShown());
    EXPECT_EQ(Page(), form_->TabRegistration());
    EXPECT_TRUE(NothingSaved());
    ASSERT_EQ(SignInCalls(), 1u);
    // brokerCode is the page's Code field and brokerageCode its HouseCode, both taken from the
    // registration being attempted, as nothing is stored yet.
    EXPECT_EQ(fake_.LastRequest().Body, R"({"brokerCode":"BR001","brokerageCode":"123456"})");

    // The retry after the failure signs in with the same codes, and its success registers.
    fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(200, "{}"));
    SignIn("adviser01", "right");
    ASSERT_EQ(SignInCalls(), 2u);
    EXPECT_EQ(fake_.LastRequest().Body, R"({"brokerCode":"BR001","brokerageCode":"123456"})");
    EXPECT_TRUE(NothingSaved());  // not before the continuation
    // The registration that was put off runs 150 ms of virtual time after the successful sign-in.
    // Before this step the sign-in is done but the adviser is not saved.
    delays_.Advance(150);
    EXPECT_EQ(Page(), form_->TabHome());
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Usercode, "BR001");
    EXPECT_EQ(SessionUserName(), "adviser01");
    EXPECT_TRUE(FindControl<QToolButton>(form_.get(), "LayoutMainHamburgerMenu")->isEnabled());
    EXPECT_EQ(Caption().toStdString(), "Vexta Lumora V" + GetAppVersion() + " (RSA)");
}

TEST_F(ForcedRegistration, TheDemoUserIsNeverAsked) {
    StartUnregistered();
    // The exemption goes by the name typed on the page: the codes are the usual ones and the
    // forced switch is on.
    FillRegistration(QString::fromStdString(TConfigReader::DemoUserName()), "BR001", "123456");
    Register();
    EXPECT_EQ(Asked(), 0);
    EXPECT_EQ(Page(), form_->TabHome());
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Usercode, "BR001");
}

TEST_F(ForcedRegistration, ReRegisteringWhileSignedInAsksNothingAndAnotherAdviserMustSignInAgain) {
    StartRegistered();
    struct Case {
        const char* what;
        QString code, house;
        bool sessionKept;
    };
    // Both cases run on one form, in this order. The first registers BR001 again and keeps the
    // session; the second changes the adviser's code to BR002 under the same house, which is
    // enough to end it.
    const Case cases[] = {{"same codes", "BR001", "123456", true}, {"other code", "BR002", "123456", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew in each pass, so that every case starts signed in; these credentials are why
        // Register asks nothing.
        SetSessionCredentials("adviser01", "pw");
        Choose("lblReregister");
        ASSERT_EQ(Page(), form_->TabRegistration());
        FillRegistration("Anna Smit", c.code, c.house);
        Register();
        EXPECT_EQ(Asked(), 0);
        EXPECT_EQ(Page(), form_->TabHome());
        // For the same codes sessionKept is true, so empty() must be false; for BR002 it must be
        // true.
        EXPECT_EQ(SessionUserName().empty(), !c.sessionKept);
        EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Usercode, c.code.toStdString());
    }
}

// The panel is its own size in the middle of the window, which lies dimmed behind it;
// typing goes into the user name at once.
TEST_F(Registration, TheSignInPanelIsCentredOverTheDimmedWindowWithTheUserNameFocused) {
    StartRegistered();
    form_->activateWindow();
    // QApplication::focusWidget, used below, is null unless a window of the application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
        SCOPED_TRACE(size.width());
        form_->resize(size);
        QApplication::processEvents();
        // Each pass asks the question again and so needs an answer of its own.
        dialogs_.Answer(mrYes, kNeedLoginQuestion);
        // An empty continuation will do, as only the panel is looked at and no sign-in takes
        // place.
        form_->AskLoginThenRun([] {});
        QWidget* panel = form_->frameLoginPrompt();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_TRUE(Dimmed());
        EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
        const QRect area = form_->RectangleMaster()->geometry();
        // The bounds show that the panel keeps a size of its own and is not stretched over the
        // window, which is at least 1024 wide here.
        EXPECT_LE(panel->width(), 440);
        EXPECT_LE(panel->height(), 340);
        EXPECT_GE(panel->width(), 300);
        // Centres are whole pixels, so an odd and an even width may differ by one.
        EXPECT_LE(std::abs(panel->geometry().center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(panel->geometry().center().y() - area.center().y()), 1);
        EXPECT_TRUE(area.contains(panel->geometry()));

        auto* user = FindControl<QLineEdit>(panel, "edtLoginUserName");
        // The same panel serves both sizes, and the name typed in the first pass would otherwise
        // mix with the second.
        user->clear();
        // The focus is given by a delay, so it is looked for only after this step.
        delays_.Advance(30);
        EXPECT_EQ(QApplication::focusWidget(), user);
        QTest::keyClicks(QApplication::focusWidget(), "adviser01");
        EXPECT_EQ(user->text(), "adviser01");
        if (size.width() == 1024) vx::testing::TakePicture(*form_, "mainwindow_signin", size);

        // Closing the panel also gives the next size a window that is neither dimmed nor disabled.
        Escape();
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(Dimmed());
        EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    }
}

// The brightest pixel of a widget as the window draws it, on the window's ground.
int Brightest(QWidget* window, QWidget* w) {
    // Grabs the window's area and not the widget alone, so that the ground behind the widget and
    // the way it is drawn when disabled are part of the picture.
    const QImage image = window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts by its weakest channel: white (255, 255, 255) gives 255 but pure blue
            // (0, 0, 255) gives 0, so the blue bar cannot pass for a bright picture.
            most = std::max(most, std::min({c.red(), c.green(), c.blue()}));
        }
    return most;
}

TEST_F(Registration, OnTheReRegisterPageTheMenuButtonIsDisabledAndLooksIt) {
    StartRegistered();
    auto* menu = FindControl<QToolButton>(form_.get(), "LayoutMainHamburgerMenu");
    QWidget* picture = FindControl<QWidget>(menu, "ImageMainMenu");
    ASSERT_TRUE(menu->isEnabled());
    EXPECT_GT(Brightest(form_.get(), picture), 230);  // white on the blue bar while it works
    Choose("lblReregister");
    ASSERT_EQ(Page(), form_->TabRegistration());
    EXPECT_FALSE(menu->isEnabled());
    // The gap between the limits, above 230 when enabled and below 160 when disabled, asks for a
    // difference the eye can see and not a small change of shade.
    EXPECT_LT(Brightest(form_.get(), picture), 160);
    // Escape leads home because an adviser is registered already, and the menu works again.
    Escape();
    EXPECT_EQ(Page(), form_->TabHome());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_GT(Brightest(form_.get(), picture), 230);
}

// At the window's smallest size the two warnings wrap inside the page: nothing is cut
// at the right edge and no sideways scroll bar appears.
TEST_F(Registration, TheWarningsWrapInsideThePageAtTheSmallestSize) {
    Start();
    // The size must be set between Start and RunStartUp, so that the page is laid out small from
    // the beginning; StartUnregistered leaves no room for that.
    form_->resize(form_->minimumSize());
    RunStartUp();
    delays_.Advance(1);
    delays_.Advance(10);
    delays_.Advance(50);
    ASSERT_EQ(Page(), form_->TabRegistration());
    QWidget* f = form_->framePreparedBy2();
    vx::testing::PickItem(f, "Country", "South Africa");
    vx::testing::PickItem(f, "FATypes", "Broker");
    // Differs from the number in FillRegistration in its last digit only. With 7 the Luhn sum is
    // 40, a multiple of ten; with 0 it is 33, so the check fails and the warning shows.
    TypeInto(f, "IDNumber", "8001015009080");
    // The field is left after typing, so that its check runs; the e-mail address, which has no dot
    // after the @, is handled the same way.
    vx::testing::TabOut(f, "IDNumber");
    TypeInto(f, "EmailAddress", "anna@smit");
    vx::testing::TabOut(f, "EmailAddress");
    QApplication::processEvents();
    const std::string picture = vx::testing::TakePicture(*form_, "mainwindow_registration_warnings", form_->minimumSize());

    auto* scroll = FindControl<QScrollArea>(f, "ScrollDetail");
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    for (const char* name : {"lblInvalidSAID", "lblInvalidEmail"}) {
        SCOPED_TRACE(name);
        auto* label = FindControl<QLabel>(f, name);
        ASSERT_TRUE(label->isVisible());
        const QRect inViewport(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
        // QRect::right() is the last pixel inside, left + width - 1, so a view 600 wide allows 599
        // at most. The next check maps the point just past the label and may therefore equal the
        // window's width.
        EXPECT_LE(inViewport.right(), scroll->viewport()->width() - 1);
        EXPECT_LE(label->mapTo(form_.get(), QPoint(label->width(), 0)).x(), form_->width());
        // The whole text fits the label: wrapped where it must, never cut.
        const QFontMetrics fm(label->font());
        // Lays the text out at the label's width with height to spare. Too many lines make the
        // height too large, and a single word that cannot wrap makes the width too large.
        const QRect needed = fm.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->width());
        EXPECT_LE(needed.height(), label->height());
    }
}

}  // namespace
}  // namespace vx::mainwindow
