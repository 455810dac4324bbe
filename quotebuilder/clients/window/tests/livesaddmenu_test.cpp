// The insured-lives page's "+" menu as the adviser uses it: Escape closes it and gives
// the page back, and its entries take a click while the page behind it waits.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <memory>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/startupstate.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"
#include "quotebuilder/clients/window/tests/clientstorescreentest.h"

namespace vx {
namespace {

using clients::TframeBenefitBuilder;

// Checks that the add menu of the insured-lives page opens, closes and takes clicks. Each test
// opens it through OpenMenu, which clicks the real button and confirms that the page behind is
// disabled. The test then ends the menu by key or mouse and expects the page enabled again. Events
// are processed after each step so that the menu's effects have happened before the checks.
class LivesAddMenu : public testing::ClientStoreScreenTest {
protected:
    void SetUp() override {
        ClientStoreScreenTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the frame would be built on a failed setup.
        if (HasFatalFailure()) return;
        frame_ = std::make_unique<TframeBenefitBuilder>();
        frame_->resize(1100, 700);
        frame_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        frame_.reset();
        ClientStoreScreenTest::TearDown();
    }
    QMenu& OpenMenu() {
        testing::Click(frame_.get(), "btnLifeAssuredAdd");
        QApplication::processEvents();
        QMenu& menu = *frame_->PopupLifeAssuredMenu();
        // EXPECT rather than ASSERT, as a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(menu.isVisible());
        EXPECT_FALSE(frame_->PanelMaster()->isEnabled()) << "the page waits while the menu shows";
        return menu;
    }

    std::unique_ptr<TframeBenefitBuilder> frame_;
};

TEST_F(LivesAddMenu, EscapeClosesTheMenuAndGivesThePageBack) {
    QMenu& menu = OpenMenu();
    QTest::keyClick(&menu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(menu.isVisible()) << "Escape did not reach the menu";
    EXPECT_TRUE(frame_->PanelMaster()->isEnabled());
}

TEST_F(LivesAddMenu, AnEntryOfTheMenuTakesAClick) {
    QMenu& menu = OpenMenu();
    QAction* cancel = menu.findChild<QAction*>("ListBoxLifeAssuredItemPopupCancel");
    ASSERT_NE(cancel, nullptr);
    int triggered = 0;
    QObject::connect(cancel, &QAction::triggered, [&] { ++triggered; });
    // Clicks the entry's own rectangle instead of calling trigger(), so the menu's mouse handling
    // is tested too.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(cancel).center());
    QApplication::processEvents();
    EXPECT_EQ(triggered, 1) << "the menu's entries took no click";
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(frame_->PanelMaster()->isEnabled());
}

}  // namespace
}  // namespace vx
