// The technical-support pop-up: opened below the menu button with the support page, the
// window told when it opens and closes (close button, Escape), the page emptied on
// closing, and a missing page reported without a pop-up.
#include "app/mainwindow/window/techsupportpopup.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/controls/window/qtservices.h"
#include "foundation/directories.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

// Each test starts with a shown window, a menu button at a fixed place and a closed pop-up. The
// two callbacks handed to the pop-up only append a word to calls_, so a test can compare both the
// number and the order of the notifications.
class TechSupportPopup : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        SetMainThreadDispatcher(&dispatcher_);
        InitializeDirectories();
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        // A fatal failure here ends SetUp and keeps the test body from running. TearDown still
        // runs, and resetting the empty window_ does nothing.
        ASSERT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        Folders().sHTMLPath = shipped;
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(0, 0, 780, 580);
        // The button is a child of window_, which deletes it, so the raw pointer must not be used
        // after window_ is reset.
        anchor_ = new QToolButton(window_.get());
        anchor_->setObjectName("ImageMainMenu");
        anchor_->setGeometry(12, 10, 40, 36);
        window_->show();
        popup_ = new TTechSupportPopup({[this] { calls_.push_back("opened"); }, [this] { calls_.push_back("closed"); }},
                                       window_.get());
        QApplication::processEvents();
    }
    // The window goes while the dispatcher is still installed. The global pointer is cleared
    // afterwards, because dispatcher_ is a member and dies with the fixture, which would leave the
    // pointer dangling for the next test.
    void TearDown() override {
        window_.reset();
        SetMainThreadDispatcher(nullptr);
    }
    // Reads the page without its markup, so the tests look for words as the user sees them and an
    // emptied page compares equal to "".
    std::string Text() const { return popup_->htTechnicalSupport()->toPlainText().toStdString(); }

    vx::testing::TTempDir dir_;
    // Members are constructed before SetUp runs, so this one receives the folders before sHTMLPath
    // is overwritten.
    vx::testing::TScopedState<TFolders> state_{Folders()};
    vx::testing::TScriptedDialogs dialogs_;
    controls::TQtMainThreadDispatcher dispatcher_;
    std::unique_ptr<QWidget> window_;
    QToolButton* anchor_ = nullptr;
    TTechSupportPopup* popup_ = nullptr;
    std::vector<std::string> calls_;
};

TEST_F(TechSupportPopup, OpensBelowTheMenuButtonWithTheSupportPage) {
    EXPECT_EQ(popup_->objectName(), "PopupContactUs");
    EXPECT_TRUE(vx::testing::FindControl<QTextBrowser>(popup_, "htTechnicalSupport"));
    EXPECT_TRUE(vx::testing::FindControl<QToolButton>(popup_, "TMSFMXImageCloseHelpPopup"));
    ASSERT_TRUE(popup_->Open(anchor_));
    QApplication::processEvents();
    EXPECT_TRUE(popup_->IsOpen());
    EXPECT_TRUE(popup_->isVisible());
    EXPECT_EQ(calls_, std::vector<std::string>{"opened"});
    EXPECT_TRUE(dialogs_.Shown.empty());
    EXPECT_NE(Text().find("Technical support"), std::string::npos);
    EXPECT_NE(Text().find("Before you call"), std::string::npos);
    // The button is 36 high at y 10, so the expected corner is the point (12, 46) of the window,
    // converted to screen coordinates.
    EXPECT_EQ(popup_->pos(), anchor_->mapToGlobal(QPoint(0, anchor_->height())));
    // The close button lies over the page, in its top right corner.
    QToolButton* close = popup_->TMSFMXImageCloseHelpPopup();
    EXPECT_TRUE(close->isVisible());
    // The corner is checked by bounds, not by exact pixels, so small changes of margin or icon
    // size do not break the test.
    EXPECT_GT(close->geometry().left(), popup_->width() / 2);
    EXPECT_LT(close->geometry().top(), 20);
    // Opened, the keyboard stands on the close button; Tab reaches the text.
    EXPECT_EQ(QApplication::focusWidget(), close);
    QTest::keyClick(close, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), vx::testing::FindControl<QTextBrowser>(popup_, "htTechnicalSupport"));
}

TEST_F(TechSupportPopup, TheCloseButtonAndEscapeCloseIt) {
    ASSERT_TRUE(popup_->Open(anchor_));
    vx::testing::Click(popup_, "TMSFMXImageCloseHelpPopup");
    QApplication::processEvents();
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(calls_, (std::vector<std::string>{"opened", "closed"}));

    // Closing emptied the page, so this second opening proves that Open loads the text again each
    // time.
    ASSERT_TRUE(popup_->Open(anchor_));
    EXPECT_NE(Text().find("Technical support"), std::string::npos);
    QTest::keyClick(popup_, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_EQ(calls_, (std::vector<std::string>{"opened", "closed", "opened", "closed"}));
    // Hidden again without having been opened: the window is not told twice.
    popup_->ClosePopup();
    EXPECT_EQ(calls_.size(), 4u);
}

TEST_F(TechSupportPopup, AMissingPageIsReportedAndNothingOpens) {
    // The path lies in the test's own temporary folder and names something this test never
    // creates, so no support page can be found there.
    Folders().sHTMLPath = dir_.File("empty-install");
    EXPECT_FALSE(popup_->Open(anchor_));
    QApplication::processEvents();
    // This has to be an ASSERT, as the checks below read the last dialog and need one to exist.
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, "The document could not be loaded. Please contact the support desk.");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs_.Last().Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK}));
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TechSupportPopup, Picture) {
    ASSERT_TRUE(popup_->Open(anchor_));
    vx::testing::TakePicture(*popup_, "mainwindow_techsupport", QSize(560, 480));
    // The support page under the menu's button: its headings and office hours shown.
    EXPECT_TRUE(popup_->IsOpen());
    EXPECT_TRUE(popup_->htTechnicalSupport()->isVisible());
    for (const char* part : {"Technical support", "Before you call", "Sending the details", "Contact",
                             "Monday to Friday, 08:00 to 17:00"})
        EXPECT_NE(Text().find(part), std::string::npos) << part;
    // Only a lower bound is checked here: the pop-up may stand further down, but must not cover
    // the button.
    EXPECT_GE(popup_->y(), anchor_->mapToGlobal(QPoint(0, anchor_->height())).y());
}

}  // namespace
}  // namespace vx::mainwindow
