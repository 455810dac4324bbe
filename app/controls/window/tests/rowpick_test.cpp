// A row of a list is picked by a click, by Enter or by Space, and each pick acts once.
#include "app/controls/window/rowpick.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

struct TRowPickAppFirst {
    TRowPickAppFirst() { vx::testing::ScreenApp(); }
};

class RowPickTest : public ::testing::Test, TRowPickAppFirst {
protected:
    RowPickTest() {
        page_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(page_.get());
        list_ = new QListWidget;
        list_->addItems({"Anna", "Ben", "Carla"});
        column->addWidget(list_);
        page_->resize(300, 300);
        page_->show();
        OnItemPicked(list_, [this](QListWidgetItem* item) { picked_.push_back(list_->row(item)); });
        list_->setFocus();
        list_->setCurrentRow(0);
    }
    QPoint RowCentre(int row) const { return list_->visualItemRect(list_->item(row)).center(); }

    std::unique_ptr<QWidget> page_;
    QListWidget* list_ = nullptr;
    std::vector<int> picked_;
};

TEST_F(RowPickTest, DownThenAKeyPicksTheRowOnce) {
    struct TCase {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const TCase& c : {TCase{Qt::Key_Return, Qt::NoModifier}, TCase{Qt::Key_Enter, Qt::KeypadModifier},
                           TCase{Qt::Key_Space, Qt::NoModifier}}) {
        picked_.clear();
        list_->setCurrentRow(0);
        QTest::keyClick(list_, Qt::Key_Down);
        QTest::keyClick(list_, c.key, c.mods);
        EXPECT_EQ(picked_, std::vector<int>({1})) << c.key;
    }
}

TEST_F(RowPickTest, AClickPicksOnceAndADoubleClickOnce) {
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, RowCentre(2));
    EXPECT_EQ(picked_, std::vector<int>({2}));
    picked_.clear();
    // A double click as the window system delivers it: press, release, double press, release.
    QWidget* port = list_->viewport();
    const QPoint at = RowCentre(1);
    QTest::mousePress(port, Qt::LeftButton, {}, at);
    QTest::mouseRelease(port, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &twice);
    QTest::mouseRelease(port, Qt::LeftButton, {}, at);
    // The press of a double click is a click; the second press only activates.
    EXPECT_EQ(picked_, std::vector<int>({1}));
}

TEST_F(RowPickTest, OtherKeysAndNoRowPickNothing) {
    QTest::keyClick(list_, Qt::Key_Down);
    QTest::keyClick(list_, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(list_, Qt::Key_A);
    list_->setCurrentRow(-1);
    QTest::keyClick(list_, Qt::Key_Return);
    EXPECT_TRUE(picked_.empty());
}

TEST_F(RowPickTest, EnterOnARowGoesNoFurther) {
    // An Enter that picked a row must not reach the form around the list too.
    struct TCatcher : QWidget {
        int enters = 0;
        void keyPressEvent(QKeyEvent* e) override {
            if (e->key() == Qt::Key_Return) ++enters;
        }
    };
    auto* catcher = new TCatcher;
    auto* inner = new QVBoxLayout(catcher);
    auto* list = new QListWidget;
    list->addItems({"One", "Two"});
    inner->addWidget(list);
    page_->layout()->addWidget(catcher);
    int acts = 0;
    OnItemPicked(list, [&acts](QListWidgetItem*) { ++acts; });
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(acts, 1);
    EXPECT_EQ(catcher->enters, 0);
}

}  // namespace
}  // namespace vx::controls
