// The main window's pages as an adviser meets them: every text read against the ground
// it has in the window's own picture, the home circles and side-menu labels reached and
// pressed from the keyboard with their focus in view, Escape on Saved quotes wherever
// the focus is, and a circle restored once its page is left.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/advisers/window/loginprompt.h"
#include "app/mainwindow/core/shelltexts.h"
#include "app/mainwindow/window/configcallout.h"
#include "app/mainwindow/window/configlabel.h"
#include "app/mainwindow/window/eapponlinetab.h"
#include "app/mainwindow/window/framequotestatus.h"
#include "app/mainwindow/window/homepage.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "app/mainwindow/window/sidemenu.h"
#include "app/mainwindow/window/techsupportpopup.h"
#include "app/mainwindow/window/tests/contrastcheck.h"
#include "app/mainwindow/window/tests/mainformfixture.h"
#include "app/overlays/window/framemessage.h"
#include "app/overlays/window/framepasswordprompt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationservices.h"
#include "productmodel/definitions/definitionservices.h"
#include "quoteservice/quotefilestore.h"
#include "services/reachability.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using formtest::MainForm;
using vx::testing::Click;
using vx::testing::FindControl;

class Look : public MainForm {
protected:
    // Started as a pre-production set-up, so that the configuration label shows.
    void StartRegistered() {
        beforeForm_ = [] {
            std::ofstream(LocalConfigFileName(), std::ios::binary) << "[CONFIG]\r\nENVIRONMENT=1\r\n";
            TConfigReader::Initialize();
        };
        Start();
        RegisterDefaultAdviser();
        RunStartUp();
        delays_.Advance(1);
        form_->SetConfigurationSectionText();
        delays_.RunAll();
        dialogs_.Shown.clear();
    }
    // The window's picture under that name, and every text below root read against it.
    // A pop-up is a window of its own: it is read in its own picture.
    std::vector<looktest::TTextOnGround> Check(const std::string& picture, QWidget* root) {
        QWidget* window = root->window();
        const std::string file = window == form_.get() ? vx::testing::TakePicture(*form_, picture, QSize(1280, 800))
                                                       : vx::testing::TakePicture(*window, picture);
        const QImage grab(QString::fromStdString(file));
        const std::vector<looktest::TTextOnGround> texts = looktest::TextsOnGround(window, root, grab);
        EXPECT_FALSE(texts.empty()) << picture << ": no text was read";
        EXPECT_EQ(looktest::Unreadable(texts), "") << picture;
        return texts;
    }
    static bool Checked(const std::vector<looktest::TTextOnGround>& texts, const char* name) {
        for (const auto& t : texts)
            if (t.Control->objectName() == name) return true;
        return false;
    }
    // Two quotes in the library, saved with this installation's key.
    void WriteLibrary(bool secondBothaQuote = false) {
        InstallProductRuleServices();
        InstallValidationRuleServices();
        InstallQuoteFileServices();
        fs::create_directories(Folders().sQuoteLibPath);
        TKDesignerQuoteDataEntity quote;
        quote.InitializeDAO("");
        vx::testing::BuildQuoteFixture(quote, {1, 1, 0, true});
        const struct {
            const char *file, *surname, *first, *alias;
            double birth;
        } quotes[] = {{"botha.ini", "Botha", "Anna", "Botha family", 29358},
                      {"dlamini.ini", "Dlamini", "Sipho", "Sipho cover", 32900},
                      {"botha2.ini", "Botha", "Anna", "Botha retirement", 29358}};
        for (const auto& q : quotes) {
            if (!secondBothaQuote && std::string(q.file) == "botha2.ini") continue;
            quote.SetApplicantClientSurname(q.surname);
            quote.SetApplicantClientFirstname(q.first);
            quote.SetApplicantClientDateOfBirth(q.birth);
            quote.SetAlias(q.alias);
            quote.SetLifeAssuredFirstName(q.first);
            quote.SetLifeAssuredSurname(q.surname);
            quote.SetLifeAssuredDateOfBirth(q.birth);
            TKLumoraQuoteService service(quote);
            EXPECT_TRUE(TLoadSaveQuote::SaveQuote(quote, service, (fs::path(Folders().sQuoteLibPath) / q.file).string(),
                                                  "", false));
        }
        dialogs_.Shown.clear();
    }
    void ShowSavedQuote(const std::string& surname) {
        TSavedQuotesPage* page = form_->SavedQuotesPage();
        for (int r = 0; r < page->SummaryModel()->rowCount(); ++r)
            if (page->SummaryModel()->index(r).data().toString().startsWith(QString::fromStdString(surname))) {
                auto* view = FindControl<QListView>(page, "ListViewProposals");
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(r, 0)).center());
            }
        delays_.RunAll();
    }
    // The focus chain from the focused control on, for up to steps Tab presses.
    std::vector<std::string> TabChain(int steps) {
        std::vector<std::string> chain;
        for (int i = 0; i < steps; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (!f) break;
            QTest::keyClick(f, Qt::Key_Tab);
            if (QApplication::focusWidget()) chain.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        return chain;
    }
    void Activate() {
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
};

TEST_F(Look, EveryPageReadsOnTheGroundTheWindowGivesIt) {
    StartRegistered();
    WriteLibrary();
    form_->resize(1280, 800);

    // Home: the circles' captions, the configuration label, the top bar.
    const auto home = Check("mainwindow_look_home", form_->RectangleMaster());
    EXPECT_TRUE(Checked(home, "lblConfigurationSection"));
    EXPECT_TRUE(Checked(home, "lblHomePageClients"));
    EXPECT_TRUE(Checked(home, "lblVersion"));

    // The update offer on the navy bar, in the red the offer is written in.
    form_->PackageDownloadStatus(TDownloadStatus::stDownloaded, dir_.File("vextor-3.1.0.deb"));
    EXPECT_TRUE(Checked(Check("mainwindow_look_update", form_->RectangleMaster()), "lblNewVersionAvailable"));

    // The side menu over the dimmed home page.
    Click(form_.get(), "LayoutMainHamburgerMenu");
    EXPECT_TRUE(Checked(Check("mainwindow_look_sidemenu", form_->CalloutPanelMainMenu()), "lblSavedQuotes"));
    form_->LayoutMainMenuCloseClick();

    // Saved quotes with a quote in the status panel, and the server list's tab.
    Choose("lblSavedQuotes");
    AwaitLibrary();
    ShowSavedQuote("Botha");
    ASSERT_TRUE(form_->frameQuoteStatus1()->isVisible());
    const auto saved = Check("mainwindow_look_savedquotes", form_->RectangleMaster());
    EXPECT_TRUE(Checked(saved, "lblQuoteAlias"));
    EXPECT_TRUE(Checked(saved, "chkFreeText"));
    FindControl<QTabWidget>(form_.get(), "TabControlSavedQuotes")->setCurrentIndex(1);
    delays_.RunAll();
    Check("mainwindow_look_eapponline", form_->RectangleMaster());

    Choose("lblFeedback");
    EXPECT_TRUE(Checked(Check("mainwindow_look_feedback", form_->RectangleMaster()), "lblTabFeedback"));
    Choose("lblAbout");
    Check("mainwindow_look_about", form_->RectangleMaster());
    Choose("lblTermsAndConditions");
    Check("mainwindow_look_terms", form_->RectangleMaster());

    // The configuration callout and the support pop-up over the window.
    Choose("lblConfig");
    Check("mainwindow_look_configuration", form_->CalloutPanelConfig());
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    Choose("lblTechnicalSupport");
    Check("mainwindow_look_techsupport", form_->PopupContactUs());
    Click(form_->PopupContactUs(), "TMSFMXImageCloseHelpPopup");
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
}

// The rows the saved-quote lists draw themselves, chosen and not, in the summary, in a
// person's detail list and in the date sort, read on their ground in the window.
TEST_F(Look, TheSavedQuoteRowsReadChosenOrNot) {
    StartRegistered();
    WriteLibrary(true);
    form_->resize(1280, 800);
    Choose("lblSavedQuotes");
    AwaitLibrary();
    TSavedQuotesPage* page = form_->SavedQuotesPage();
    auto* summary = FindControl<QListView>(page, "ListViewProposals");
    auto* detail = FindControl<QListView>(page, "ListViewProposalDetail");
    const auto rows = [&](const std::string& picture, QListView* view) {
        const QImage grab(QString::fromStdString(vx::testing::TakePicture(*form_, picture, QSize(1280, 800))));
        EXPECT_EQ(looktest::UnreadableRows(form_.get(), view, grab, 30), "") << picture;
    };
    ShowSavedQuote("Dlamini");
    ASSERT_TRUE(summary->selectionModel()->hasSelection());
    rows("mainwindow_look_savedquotes_rows", summary);

    // Botha's two quotes open his detail list; one of them chosen.
    ShowSavedQuote("Botha");
    ASSERT_TRUE(detail->isVisible());
    ASSERT_EQ(page->DetailModel()->rowCount(), 2);
    const QRect second = detail->visualRect(detail->model()->index(1, 0));
    QTest::mouseClick(detail->viewport(), Qt::LeftButton, {}, second.center());
    delays_.RunAll();
    rows("mainwindow_look_savedquotes_detail", detail);

    // The date sort: a day's header and its item with the chevron, chosen.
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    Choose("lblSavedQuotes");
    AwaitLibrary();
    vx::testing::PickItem(page, "cbProposalSort", "Sort: Save date ascending");
    delays_.RunAll();
    for (int r = 0; r < summary->model()->rowCount(); ++r)
        if (summary->model()->flags(summary->model()->index(r, 0)) & Qt::ItemIsSelectable)
            summary->setCurrentIndex(summary->model()->index(r, 0));
    ASSERT_TRUE(summary->selectionModel()->hasSelection());
    rows("mainwindow_look_savedquotes_datesort", summary);
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
}

// The insurer's list of quotes on the second tab, one of them chosen.
TEST_F(Look, TheServerQuoteRowsReadChosenOrNot) {
    vx::testing::TFakeInsurer fake;
    beforeForm_ = [&] { fake.UseAsServices(); };
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    delays_.Advance(1);
    form_->resize(1280, 800);
    SetSessionCredentials("adviser01", "pw");
    fake.Reply(TServiceAddress::VXPGetListEAppURL, "POST", vx::testing::JsonReply(200, R"({"referenceList":[
        {"referenceNumber":"VX20251201001","quoteDate":"2025-12-01 10:12:00"},
        {"referenceNumber":"VX20251209017","quoteDate":"2025-12-09 14:40:31"}]})"));
    Choose("lblSavedQuotes");
    AwaitLibrary();
    FindControl<QTabWidget>(form_.get(), "TabControlSavedQuotes")->setCurrentIndex(1);
    delays_.RunAll();
    Click(form_.get(), "btnSavedQuotesRefreshFromEApp");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->EAppOnlineTab()->WorkerRunning(); }, 10000));
    delays_.Advance(400);
    auto* list = FindControl<QListView>(form_.get(), "ListViewEAppSavedQuotes");
    ASSERT_EQ(list->model()->rowCount(), 2);
    list->setCurrentIndex(list->model()->index(0, 0));
    const QImage grab(QString::fromStdString(
        vx::testing::TakePicture(*form_, "mainwindow_look_eapponline_rows", QSize(1280, 800))));
    EXPECT_EQ(looktest::UnreadableRows(form_.get(), list, grab, 0), "");
    ClearSessionCredentials();
}

// The panels the window lays over its dimmed pages, and the side menu with every label
// it can show, one of them chosen.
TEST_F(Look, TheOverlaysAndEveryMenuLabelReadOverTheWindow) {
    StartRegistered();
    form_->resize(1280, 800);
    Activate();

    // The bar with the no-connection notice and an update on its way (the detection
    // over, so that it hides nothing meanwhile).
    TCheckInternet::WaitForInternetDetectionToFinish();
    QApplication::processEvents();
    FindControl<QLabel>(form_.get(), "lblNoInternet")->show();
    auto* update = FindControl<QLabel>(form_.get(), "lblNewVersionAvailable");
    update->setText(QString::fromStdString(Format(kUpdateDownloading, {"3.1.0"})));
    update->show();
    form_->PackageDownloadProgress(1000, 420);
    FindControl<QLabel>(form_.get(), "lblDownloadPercentage")->show();
    const auto bar = Check("mainwindow_look_bar_states", form_->RectangleMaster());
    for (const char* name : {"lblNoInternet", "lblNewVersionAvailable", "lblDownloadPercentage"})
        EXPECT_TRUE(Checked(bar, name)) << name;
    form_->PackageDownloadStatus(TDownloadStatus::stMajorError, "");
    EXPECT_TRUE(Checked(Check("mainwindow_look_bar_failed", form_->RectangleMaster()), "lblNewVersionAvailable"));
    // Offline, the update failed, at the smallest window and with the offer ready: the
    // bar's texts still fit, none cut at an edge or over another.
    QWidget* top = FindControl<QWidget>(form_.get(), "LayoutTop");
    const auto fitted = [&](const std::string& picture) {
        vx::testing::TakePicture(*form_, picture, form_->size());
        std::vector<QRect> taken;
        for (QLabel* l : top->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty() || l->objectName() == "ImageMainMenu") continue;
            SCOPED_TRACE(picture + " " + l->objectName().toStdString());
            if (l->wordWrap())
                EXPECT_LE(l->heightForWidth(l->width()), l->height());
            else
                EXPECT_LE(l->sizeHint().width(), l->width());
            EXPECT_TRUE(top->rect().contains(l->geometry()));
            for (const QRect& other : taken) EXPECT_FALSE(other.intersects(l->geometry()));
            taken.push_back(l->geometry());
        }
    };
    form_->resize(form_->minimumSize());
    QApplication::processEvents();
    fitted("mainwindow_look_bar_failed_smallest");
    // Squeezed to its least width, each text the bar may hold still fits the bar's height.
    const struct {
        const char* label;
        std::vector<std::string> texts;
    } squeezed[] = {
        {"lblNoInternet", {kNoInternet}},
        {"lblNewVersionAvailable",
         {Format(kUpdateDownloading, {"10.10.10.10"}), kUpdateFailed, Format(kUpdateFromStore, {"10.10.10.10"})}},
        {"lblVersion", {VersionLabelText("10.10.10.10", "RSA", "2021.09.1-sample")}},
    };
    for (const auto& c : squeezed) {
        auto* l = FindControl<QLabel>(form_.get(), c.label);
        const QString shown = l->text();
        for (const std::string& text : c.texts) {
            l->setText(QString::fromStdString(text));
            EXPECT_LE(l->heightForWidth(l->minimumWidth()), top->height() - 8) << c.label << ": " << text;
        }
        l->setText(shown);
    }
    form_->PackageDownloadStatus(TDownloadStatus::stDownloaded, dir_.File("vextor-3.1.0.deb"));
    QApplication::processEvents();
    fitted("mainwindow_look_bar_ready_smallest");
    form_->resize(1280, 800);
    QApplication::processEvents();
    fitted("mainwindow_look_bar_ready");
    // Online, with room to spare, each text on one line.
    FindControl<QLabel>(form_.get(), "lblNoInternet")->hide();
    QApplication::processEvents();
    for (const char* name : {"lblNewVersionAvailable", "lblVersion"}) {
        auto* l = FindControl<QLabel>(form_.get(), name);
        EXPECT_LT(l->heightForWidth(l->width()), 2 * l->fontMetrics().lineSpacing()) << name;
    }
    // The ready offer's chip is its text's height, not the bar's.
    EXPECT_LT(update->height(), top->height() - 16);
    FindControl<QLabel>(form_.get(), "lblNoInternet")->hide();
    update->hide();

    dialogs_.Answer(mrYes, kNeedLoginQuestion);
    form_->AskLoginThenRun([] {});
    ASSERT_TRUE(form_->frameLoginPrompt()->isVisible());
    vx::testing::TypeInto(form_->frameLoginPrompt(), "edtLoginUserName", "adviser01");
    EXPECT_TRUE(Checked(Check("mainwindow_look_signin", form_->frameLoginPrompt()), "edtLoginUserName"));
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    ASSERT_FALSE(form_->frameLoginPrompt()->isVisible());

    overlays::TframePasswordPrompt* password = form_->framePasswordPrompt();
    password->ShowPassword([](QObject*) {});
    ASSERT_TRUE(password->isVisible());
    // Over the dimmed window, the typing going into the password at once.
    EXPECT_NE(form_->RectangleMaster()->graphicsEffect(), nullptr);
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), password->edtLoginPassword());
    QTest::keyClicks(QApplication::focusWidget(), "code");
    EXPECT_EQ(password->edtLoginPassword()->text(), "code");
    EXPECT_TRUE(Checked(Check("mainwindow_look_password", password), "lblPasswordContext"));
    password->LayoutCloseLogin()->click();
    ASSERT_FALSE(password->isVisible());

    overlays::TframeMessage* message = form_->frameMessage();
    ASSERT_NE(message, nullptr);
    message->ShowCustomMessage("Information", "The quote was saved in your library.", "Do not show this again", false,
                               {"OK", "Open the quote"},
                               [message](QObject*) { message->LayoutCloseCustomMessageClick(nullptr); });
    ASSERT_TRUE(message->isVisible());
    const auto texts = Check("mainwindow_look_message", message);
    for (const char* name : {"lblMessageHeader", "lblMessageText", "chkCustom", "CornerButton1"})
        EXPECT_TRUE(Checked(texts, name)) << name;
    message->LayoutCloseCustomMessageClick(nullptr);
    ASSERT_FALSE(message->isVisible());

    // Every label the menu may show, the older product's among them, one just chosen.
    TSideMenu* menu = form_->CalloutPanelMainMenu();
    for (const char* name : {"lblImportVextaCRM", "lblBulkImport", "lblImportQuote"}) menu->Label(name)->show();
    menu->UpdateMenuLabelOrder();
    Click(form_.get(), "LayoutMainHamburgerMenu");
    TMenuLabel* feedback = menu->Label("lblFeedback");
    QTest::mouseClick(feedback, Qt::LeftButton, {}, feedback->rect().center());
    ASSERT_EQ(feedback->MenuStyle(), "labelMenuSelected");
    const auto labels = Check("mainwindow_look_sidemenu_all", menu);
    for (const char* name : {"lblImportVextaCRM", "lblBulkImport", "lblFeedback"})
        EXPECT_TRUE(Checked(labels, name)) << name;
    delays_.Advance(150);
    EXPECT_TRUE(dialogs_.Shown.size() <= 1u) << dialogs_.Last().Text;
}

TEST_F(Look, TheStartUpOverlayIsAPanelWithItsText) {
    Start();
    form_->resize(1280, 800);
    const auto texts = Check("mainwindow_look_startup", form_->frameBusyFrame());
    EXPECT_TRUE(Checked(texts, "lblWaitFormMessage"));
    QWidget* picture = form_->frameBusyFrame()->ImageLoading();
    EXPECT_EQ(picture->size(), QSize(450, 174));
    const QPoint centre = picture->mapTo(form_.get(), picture->rect().center());
    EXPECT_LE(std::abs(centre.x() - form_->width() / 2), 1);
    EXPECT_LE(std::abs(centre.y() - form_->height() / 2), 1);
    // The message sits in the picture's upper part, above the bar and the animation.
    QLabel* message = form_->frameBusyFrame()->lblWaitFormMessage();
    EXPECT_EQ(message->text().toStdString(), "Initializing application...");
    EXPECT_TRUE(picture->rect().contains(message->geometry()));
    // Alone on the picture, the text stands in its middle; with the bar beneath, above it.
    EXPECT_LE(std::abs(message->y() + message->heightForWidth(message->width()) / 2 - picture->height() / 2), 2);
    QProgressBar* bar = form_->frameBusyFrame()->TMSFMXProgressBarLoadingScreen();
    bar->show();
    EXPECT_LT(message->geometry().bottom(), bar->geometry().top());
    bar->hide();
    // The window behind is dimmed while the overlay shows.
    const QImage busy(QString::fromStdString(vx::testing::ScreenshotFolder() + "/mainwindow_look_startup.png"));
    RunStartUp();
    delays_.Advance(1);
    ASSERT_FALSE(BusyShown());
    const QImage idle = form_->grab().toImage();
    const QPoint beside(640, 700);
    EXPECT_LT(looktest::Luminance(busy.pixelColor(beside)), looktest::Luminance(idle.pixelColor(beside)) * 0.8);
}

TEST_F(Look, TheHomeCirclesTakeTheKeyboardShowItAndPressOnEnterOrSpace) {
    StartRegistered();
    Activate();
    THomePage* home = form_->HomePage();
    FindControl<QToolButton>(form_.get(), "LayoutMainHamburgerMenu")->setFocus(Qt::TabFocusReason);
    const std::vector<std::string> chain = TabChain(12);
    const auto at = [&](const char* name) { return std::find(chain.begin(), chain.end(), name) - chain.begin(); };
    ASSERT_LT(at("CircleGetANewQuote"), static_cast<long>(chain.size())) << ::testing::PrintToString(chain);
    EXPECT_LT(at("CircleGetANewQuote"), at("CircleClients"));
    EXPECT_LT(at("CircleClients"), at("CircleSavedQuotes"));
    EXPECT_LT(at("CircleSavedQuotes"), static_cast<long>(chain.size()));

    // The focus shows: the focused circle looks otherwise, with the pink ring.
    THomeCircle* clients = home->CircleClients();
    const QImage before = clients->grab().toImage();
    clients->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage focused = clients->grab().toImage();
    EXPECT_NE(before, focused);
    int pink = 0;
    for (int x = 0; x < focused.width(); ++x) pink += looktest::ContrastRatio(focused.pixelColor(x, focused.height() / 2),
                                                                              QColor(0xFF, 0xB6, 0xC1)) < 1.2;
    EXPECT_GT(pink, 0);
    vx::testing::TakePicture(*form_, "mainwindow_look_home_focus");

    // Enter presses it as a click does.
    QTest::keyClick(clients, Qt::Key_Return);
    EXPECT_EQ(Busy().toStdString(), "Loading...");
    delays_.Advance(350);
    EXPECT_EQ(Page(), form_->TabClients());
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    ASSERT_EQ(Page(), form_->TabHome());
    // Space presses Saved quotes.
    home->CircleSavedQuotes()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(home->CircleSavedQuotes(), Qt::Key_Space);
    EXPECT_EQ(Busy().toStdString(), "Loading quotes...");
    delays_.Advance(350);
    EXPECT_EQ(Page(), form_->TabLibrary());
    AwaitLibrary();
}

TEST_F(Look, TheSideMenuLabelsTakeTheKeyboardInTheirOrder) {
    StartRegistered();
    Activate();
    TSideMenu* menu = form_->CalloutPanelMainMenu();
    Click(form_.get(), "LayoutMainHamburgerMenu");
    ASSERT_TRUE(menu->isVisible());
    std::vector<TMenuLabel*> shown;
    for (TMenuLabel* l : menu->Labels())
        if (!l->isHidden()) shown.push_back(l);
    std::sort(shown.begin(), shown.end(), [](TMenuLabel* a, TMenuLabel* b) { return a->y() < b->y(); });
    ASSERT_GE(shown.size(), 3u);
    // Opened, the menu has the keyboard on its first entry, where it can be seen.
    ASSERT_EQ(QApplication::focusWidget(), shown.front());
    // Up and Down step through the shown entries (hidden ones skipped), stopping at the ends.
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("(nothing)");
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focused(), shown.front()->objectName().toStdString());
    for (std::size_t i = 1; i < shown.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(focused(), shown[i]->objectName().toStdString());
    }
    const std::size_t last = shown.size() - 1;
    const struct {
        Qt::Key key;
        std::size_t entry;
    } steps[] = {{Qt::Key_Down, last}, {Qt::Key_Up, last - 1}, {Qt::Key_Home, 0}, {Qt::Key_End, last}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(focused(), shown[step.entry]->objectName().toStdString()) << step.key;
    }
    // Tab goes from the close button down the entries.
    menu->LayoutMainMenuClose()->setFocus(Qt::TabFocusReason);
    std::vector<std::string> expected;
    for (TMenuLabel* l : shown) expected.push_back(l->objectName().toStdString());
    const std::vector<std::string> chain = TabChain(static_cast<int>(expected.size()));
    EXPECT_EQ(chain, expected);

    // The label with the focus looks otherwise than the others.
    TMenuLabel* saved = menu->Label("lblSavedQuotes");
    const QImage before = saved->grab().toImage();
    saved->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_NE(saved->grab().toImage(), before);
    vx::testing::TakePicture(*form_, "mainwindow_look_sidemenu_focus");
    QTest::keyClick(saved, Qt::Key_Return);
    delays_.Advance(150);
    EXPECT_EQ(Page(), form_->TabLibrary());
    AwaitLibrary();

    Click(form_.get(), "LayoutMainHamburgerMenu");
    menu->Label("lblFeedback")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(menu->Label("lblFeedback"), Qt::Key_Space);
    delays_.Advance(150);
    EXPECT_EQ(Page(), form_->TabFeedback());
    EXPECT_FALSE(menu->isVisible());
}

// After each step by keyboard the focus is on the control that comes next, never nowhere:
// the menu closed gives it back to its button, a page chosen in it to the page.
TEST_F(Look, TheKeyboardGoesOnAfterTheMenuAndThePagesItOpens) {
    StartRegistered();
    Activate();
    TSideMenu* menu = form_->CalloutPanelMainMenu();
    const auto press = [this](QWidget* w, Qt::Key key) {
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, key);
        delays_.Advance(150);
        QApplication::processEvents();
    };
    const auto focusName = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("(nothing)");
    };
    QWidget* hamburger = FindControl<QWidget>(form_.get(), "LayoutMainHamburgerMenu");
    press(hamburger, Qt::Key_Space);
    ASSERT_TRUE(menu->isVisible());
    press(menu->LayoutMainMenuClose(), Qt::Key_Space);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(focusName(), "LayoutMainHamburgerMenu");
    // Escape from an entry closes the menu the same way.
    press(hamburger, Qt::Key_Space);
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(focusName(), "LayoutMainHamburgerMenu");

    struct TCase {
        const char* label;
        std::function<QWidget*()> page;
        std::function<QWidget*()> focused;  // null: any control of the page
    };
    const TCase cases[] = {
        {"lblTermsAndConditions", [this] { return form_->TabInformation(); },
         [this] { return static_cast<QWidget*>(form_->InformationPage()->FPdfView()); }},
        {"lblFeedback", [this] { return form_->TabFeedback(); }, nullptr},
        {"lblHome", [this] { return form_->TabHome(); }, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        press(hamburger, Qt::Key_Space);
        press(menu->Label(c.label), Qt::Key_Return);
        ASSERT_EQ(Page(), c.page());
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->isVisible() && now->height() > 0 && now->isEnabled()) << focusName();
        EXPECT_FALSE(menu->isAncestorOf(now) || now == menu) << focusName();
        if (c.focused)
            EXPECT_EQ(now, c.focused()) << focusName();
        else
            EXPECT_TRUE(c.page()->isAncestorOf(now) || now == hamburger) << focusName();
        if (Page() != form_->TabHome()) form_->ImageSubItemsGoBackClick();
    }
}

// The configuration callout and the technical support page, opened from the menu, take the
// keyboard on a control that can be seen, and give it back to the menu's button as they close.
TEST_F(Look, TheMenusCalloutsTakeTheKeyboardAndGiveItBack) {
    StartRegistered();
    Activate();
    TSideMenu* menu = form_->CalloutPanelMainMenu();
    QWidget* hamburger = FindControl<QWidget>(form_.get(), "LayoutMainHamburgerMenu");
    const auto focusName = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("(nothing)");
    };
    const auto open = [&](const char* label) {
        hamburger->setFocus(Qt::TabFocusReason);
        QTest::keyClick(hamburger, Qt::Key_Space);
        delays_.Advance(150);
        QTest::keyClick(menu->Label(label), Qt::Key_Return);
        delays_.Advance(150);
        QApplication::processEvents();
    };
    open("lblConfig");
    // Its first field shown: the environment where that row shows, else the country.
    const std::string first = form_->CalloutPanelConfig()->findChild<QWidget*>("cbEnvironment")->isVisible()
                                  ? "cbEnvironment"
                                  : "cbConfigCountry";
    EXPECT_EQ(focusName(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(focusName(), "LayoutMainHamburgerMenu");

    open("lblTechnicalSupport");
    EXPECT_EQ(focusName(), "TMSFMXImageCloseHelpPopup");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(focusName(), "LayoutMainHamburgerMenu");
}

// Yes on the discard question leaves the page; the keyboard goes on on the page reached,
// not on the back button left behind.
TEST_F(Look, YesOnTheDiscardQuestionLeavesTheKeyboardOnThePageReached) {
    StartRegistered();
    Activate();
    Choose("lblClients");
    ASSERT_EQ(Page(), form_->TabClients());
    TypeInto(form_.get(), "FirstName", "Piet");
    dialogs_.Answer(mrYes, "Discard the details you typed?");
    QWidget* back = FindControl<QWidget>(form_.get(), "LayoutClientsBack");
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Space);
    delays_.RunAll();
    ASSERT_EQ(Page(), form_->TabHome());
    EXPECT_EQ(dialogs_.PendingAnswers(), 0);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(form_->TabHome()->isAncestorOf(now)) << now->objectName().toStdString();
    EXPECT_TRUE(now->isVisible() && now->height() > 0) << now->objectName().toStdString();
}

TEST_F(Look, EscapeOnSavedQuotesGoesHomeWhereverTheFocusIs) {
    StartRegistered();
    WriteLibrary();
    Activate();
    for (const char* target : {"edtSearchProposals", "ListViewProposals", "chkFreeText", "cbProposalSort"}) {
        SCOPED_TRACE(target);
        Choose("lblSavedQuotes");
        AwaitLibrary();
        ASSERT_EQ(Page(), form_->TabLibrary());
        QWidget* w = FindControl<QWidget>(form_.get(), target);
        if (std::string(target) == "edtSearchProposals") {
            EXPECT_EQ(QApplication::focusWidget(), w);  // where the loading leaves it
        } else {
            w->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(Page(), form_->TabHome());
    }
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
}

// Tab on the pages under the side menu never rests on a control that cannot be seen
// (the top bar's menu button included) and never stays put.
TEST_F(Look, TabOnClientsSavedQuotesAndTermsNeverRestsOnAHiddenControl) {
    StartRegistered();
    WriteLibrary();
    form_->resize(1280, 800);
    Activate();
    for (const char* label : {"lblClients", "lblSavedQuotes", "lblTermsAndConditions"}) {
        SCOPED_TRACE(label);
        Choose(label);
        if (std::string(label) == "lblSavedQuotes") AwaitLibrary();
        delays_.RunAll();
        QApplication::processEvents();
        if (!QApplication::focusWidget()) FindControl<QWidget>(form_.get(), "LayoutMainHamburgerMenu")->setFocus();
        for (int i = 0; i < 40; ++i) {
            QWidget* before = QApplication::focusWidget();
            ASSERT_NE(before, nullptr) << "nothing focused after " << i << " presses";
            QTest::keyPress(before, Qt::Key_Tab);
            if (QWidget* to = QApplication::focusWidget()) QTest::keyRelease(to, Qt::Key_Tab);
            delays_.RunAll();
            QWidget* now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            const std::string name = now->objectName().toStdString() + " (" + now->metaObject()->className() + ")";
            EXPECT_NE(now, before) << "Tab stays on " << name;
            EXPECT_TRUE(now->isVisible()) << "hidden: " << name;
            EXPECT_GT(now->width(), 0) << "no width: " << name;
            EXPECT_GT(now->height(), 0) << "no height: " << name;
            // Seen on screen: some of it inside every parent, not squeezed out by one.
            QRect shown = now->rect();
            for (QWidget* w = now; w->parentWidget() && !w->isWindow(); w = w->parentWidget())
                shown = QRect(w->mapToParent(shown.topLeft()), shown.size()) & w->parentWidget()->rect();
            EXPECT_FALSE(shown.isEmpty()) << "squeezed out of sight: " << name;
        }
    }
}

TEST_F(Look, AClickedCircleIsRestoredWhenItsPageIsLeft) {
    StartRegistered();
    Activate();
    THomeCircle* clients = form_->HomePage()->CircleClients();
    const QImage picture = THomePage::CircleImage(clients)->pixmap().toImage();
    QTest::mouseMove(clients, clients->rect().center());
    QTest::mouseClick(clients, Qt::LeftButton, {}, clients->rect().center());
    delays_.Advance(350);
    ASSERT_EQ(Page(), form_->TabClients());
    // Home again by the keyboard, the pointer where it was.
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    ASSERT_EQ(Page(), form_->TabHome());
    QApplication::processEvents();
    EXPECT_EQ(THomePage::ImageTag(THomePage::CircleImage(clients)), 0);
    EXPECT_EQ(clients->Fill(), kCircleNoFill);
    EXPECT_EQ(THomePage::CircleImage(clients)->pixmap().toImage(), picture);
    // The pointer moved over it greys it as before.
    QTest::mouseMove(clients, clients->rect().center() + QPoint(5, 5));
    EXPECT_EQ(clients->Fill(), kCircleHighlight);
}

}  // namespace
}  // namespace vx::mainwindow
