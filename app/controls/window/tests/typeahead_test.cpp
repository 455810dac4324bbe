// Picking a title by typing its first letters, in the closed list and in the open one:
// the first title they begin with, so that "M" and "Mr" give "Mr", never "Mrs".
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <memory>

#include "app/controls/window/kcontrols.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

const QStringList kTitles{"Mr", "Mrs", "Miss", "Ms", "Dr", "Prof", "Rev", "Adv", "Mnr", "Master", "Sir", "Mev"};

struct TTyped {
    int Current;  // the title chosen before, -1 none
    const char* Keys;
    const char* Picked;
};

class TitleTyping : public ::testing::TestWithParam<TTyped> {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        combo_ = std::make_unique<TKComboBox>();
        combo_->addItems(kTitles);
        combo_->setCurrentIndex(GetParam().Current);
        combo_->show();
        combo_->setFocus();
        QApplication::processEvents();
    }
    std::unique_ptr<TKComboBox> combo_;
};

TEST_P(TitleTyping, InTheClosedList) {
    QTest::keyClicks(combo_.get(), GetParam().Keys);
    EXPECT_EQ(combo_->currentText().toStdString(), GetParam().Picked);
}

TEST_P(TitleTyping, InTheOpenList) {
    combo_->showPopup();
    QApplication::processEvents();
    QTest::keyClicks(combo_->view(), GetParam().Keys);
    QTest::keyClick(combo_->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(combo_->currentText().toStdString(), GetParam().Picked);
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleTyping,
                         ::testing::Values(TTyped{-1, "M", "Mr"}, TTyped{-1, "Mr", "Mr"}, TTyped{0, "M", "Mr"},
                                           TTyped{0, "Mr", "Mr"}, TTyped{-1, "Mrs", "Mrs"}, TTyped{0, "mi", "Miss"},
                                           TTyped{4, "Ma", "Master"}, TTyped{0, "MM", "Mrs"},
                                           TTyped{11, "MMM", "Miss"}, TTyped{1, "x", "Mrs"}));

}  // namespace
}  // namespace vx::controls
