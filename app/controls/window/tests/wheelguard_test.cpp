// The mouse wheel over a list, a spin box or a tab bar without the focus changes nothing;
// with the focus it turns the control as usual.
#include "app/controls/window/wheelguard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "app/controls/window/kcontrols.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

using vx::testing::TurnWheel;

// Runs ScreenApp() from a base class because bases are built before data members: the fixture has
// a QScrollArea member, and a QWidget needs the application to exist already. A call in the
// fixture's constructor body would come too late.
struct TScreenAppFirst {
    TScreenAppFirst() { vx::testing::ScreenApp(); }
};

class WheelGuardTest : public ::testing::Test, TScreenAppFirst {
protected:
    WheelGuardTest() {
        page_ = new QWidget;
        auto* column = new QVBoxLayout(page_);
        combo_ = new TKComboBox;
        combo_->setObjectName("cbAnswer");
        combo_->addItems({"No", "Yes", "Maybe"});
        spin_ = new QSpinBox;
        spin_->setRange(0, 10);
        date_ = new QDateEdit(QDate(2021, 9, 1));
        tabs_ = new QTabBar;
        tabs_->addTab("First");
        tabs_->addTab("Second");
        plain_ = new QComboBox;
        plain_->addItems({"A", "B"});
        column->addWidget(combo_);
        column->addWidget(spin_);
        column->addWidget(date_);
        column->addWidget(tabs_);
        column->addWidget(plain_);
        focus_ = new QLineEdit;
        column->addWidget(focus_);
        column->addSpacing(2000);  // a page taller than its window
        // The scroll area takes ownership of the page, and the layout has made the controls
        // children of the page, so destroying owned_ frees them all.
        scroll_.setWidget(page_);
        scroll_.setWidgetResizable(true);
        scroll_.resize(300, 200);
        scroll_.show();
        scroll_.activateWindow();
        QTest::qWaitForWindowExposed(&scroll_);
    }
    struct TState {
        int combo, spin, tab, plain;
        QDate date;
        bool operator==(const TState&) const = default;
    };
    TState State() const {
        // The values go in by position, so they must follow the field order of TState; four are
        // plain ints, and swapping two would still compile.
        return {combo_->currentIndex(), spin_->value(), tabs_->currentIndex(), plain_->currentIndex(), date_->date()};
    }
    std::unique_ptr<QScrollArea> owned_ = std::make_unique<QScrollArea>();
    // Members are initialised in declaration order, so this must stay below owned_, which it
    // dereferences.
    QScrollArea& scroll_ = *owned_;
    QWidget* page_;
    TKComboBox* combo_;
    QSpinBox* spin_;
    QDateEdit* date_;
    QTabBar* tabs_;
    QComboBox* plain_;
    QLineEdit* focus_;
};

TEST_F(WheelGuardTest, WithoutTheFocusTheWheelChangesNothing) {
    // The line edit holds the focus, so none of the five controls turned below has it.
    focus_->setFocus();
    const TState before = State();
    for (QWidget* w : std::initializer_list<QWidget*>{combo_, spin_, date_, tabs_, plain_}) {
        SCOPED_TRACE(w->metaObject()->className());
        TurnWheel(w, -1);
        TurnWheel(w, 1);
        TurnWheel(w, -1);
        // Compares all five values, so a turn over one control that changed another shows too.
        EXPECT_EQ(State(), before);
    }
    // A wheel turn does not give these controls the focus first.
    for (QWidget* w : std::initializer_list<QWidget*>{combo_, spin_, date_, tabs_, plain_})
        EXPECT_NE(w->focusPolicy(), Qt::WheelFocus) << w->metaObject()->className();
}

TEST_F(WheelGuardTest, WithTheFocusTheWheelTurnsTheControl) {
    combo_->setFocus();
    // Stops the test if the focus never arrives, since the turn below counts only with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo_->hasFocus(); }));
    TurnWheel(combo_, -1);
    EXPECT_EQ(combo_->currentIndex(), 1);
    spin_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spin_->hasFocus(); }));
    // The spin box starts at 0, the bottom of its range, so it is turned upwards: 0 becomes 1.
    TurnWheel(spin_, 1);
    EXPECT_EQ(spin_->value(), 1);
}

TEST_F(WheelGuardTest, ScrollBarsAndSlidersAreToldApart) {
    QScrollBar bar(Qt::Vertical);
    QSlider slider;
    // QScrollBar and QSlider both derive from QAbstractSlider, so a test for that base class alone
    // could not give these two answers.
    EXPECT_FALSE(TWheelGuard::ChangesOnTheWheel(&bar));
    EXPECT_TRUE(TWheelGuard::ChangesOnTheWheel(&slider));
    EXPECT_FALSE(TWheelGuard::ChangesOnTheWheel(focus_));
    EXPECT_FALSE(TWheelGuard::ChangesOnTheWheel(nullptr));
}

}  // namespace
}  // namespace vx::controls
