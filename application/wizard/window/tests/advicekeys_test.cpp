// The advice section by keyboard alone, in the hub with the program's own frames: opened
// from its circle for each life, answered and left by keys.
#include <gtest/gtest.h>

#include <QTest>

#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/window/tests/hubfixture.h"

namespace vx::wizard::testing {
namespace {

class AdviceByKeys : public THubTest {
protected:
    void SetUp() override {
        THubTest::SetUp();
        if (HasFatalFailure()) return;
        hub_.reset();
        hub_ = std::make_unique<TFrameFullApplication>();
        hub_->resize(1100, 700);
        hub_->SetQuoteService(service_.get());
        hub_->SetVextaDataEnity(&quote_);
        hub_->SetQuoteSaver([](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) { return true; });
        hub_->IsROABetaUser = [](const std::string&, const std::string&) { return true; };
        hub_->FrameInitializeBeforeShow();
        hub_->show();
        hub_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
        hub_->FrameShortInitialize();
        delays_.RunAll();
    }
    static std::string Focused() { return vx::testing::FocusedName(); }
    static void Key(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
};

// From the hub's circle to the hub again by keys only, life by life: Enter on the circle,
// Enter (after Down for the second life) on the role player, a letter for each answer
// with Tab between them, and Enter for Next.
TEST_F(AdviceByKeys, TheAdviceSectionFromItsCircleBackToTheHub) {
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life == 0 ? "first life" : "second life");
        QWidget* circle = hub_->findChild<QWidget*>("CircleInsuranceHistory");
        ASSERT_NE(circle, nullptr);
        circle->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Return);
        delays_.RunAll();
        ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), hub_->ListBoxQuoteUsers());
        if (life == 1) Key(Qt::Key_Down);
        const std::string seq = sections::TagString(hub_->RolePlayerRow(hub_->ListBoxQuoteUsers()->currentRow())).toStdString();
        Key(Qt::Key_Return);
        delays_.RunAll();
        QApplication::processEvents();
        ASSERT_EQ(hub_->TabControlApplicationMain()->currentWidget(), hub_->Page("TabItemInsuranceHistory"));
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), seq);
        ASSERT_EQ(Focused(), "cbSection4DExistingInsurance");
        QTest::keyClicks(QApplication::focusWidget(), "N");
        Key(Qt::Key_Tab);
        ASSERT_EQ(Focused(), "cbSection4DInsurerDecline");
        QTest::keyClicks(QApplication::focusWidget(), "N");
        Key(Qt::Key_Return);
        delays_.RunAll();
        QApplication::processEvents();
        EXPECT_EQ(hub_->TabControlApplicationMain()->currentWidget(), hub_->Page("TabItemMainPage"));
        EXPECT_EQ(App().Values(seq + "_cbSection4DExistingInsurance"), "0");
        EXPECT_EQ(App().Values(seq + "_cbSection4DInsurerDecline"), "0");
        // Back on the hub the keyboard is on one of its controls, not nowhere.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(hub_->Page("TabItemMainPage")->isAncestorOf(QApplication::focusWidget())) << Focused();
    }
}

}  // namespace
}  // namespace vx::wizard::testing
