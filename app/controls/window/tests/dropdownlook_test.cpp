// The drop-down lists under the program's stylesheet: the current item reads on its
// ground, in the open list and in the closed box, with the focus and without.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

// Checks that text in a TKComboBox can be read, by rendering the widgets to images and working out
// a contrast ratio from the pixels. Luminance turns a colour into its relative luminance, and
// ContrastIn reduces an area of an image to one ratio. The DropDownLook fixture shows a form with
// the list and a second field that can take the focus away from it, and its tests ask for a ratio
// of at least 4.5 in the open list and in the closed box.
double Luminance(QColor c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Ground: the median luminance of the area; ink: the pixel farthest from it.
double ContrastIn(const QImage& image, QRect area) {
    area = area.intersected(image.rect());
    std::vector<double> l;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) l.push_back(Luminance(image.pixelColor(x, y)));
    // An empty area gives 0, which fails the 4.5 check, and the median below is never read from an
    // empty vector.
    if (l.empty()) return 0;
    // Puts the median at its place without a full sort. It stands for the ground as long as the
    // ground covers more than half of the area.
    std::nth_element(l.begin(), l.begin() + static_cast<long>(l.size() / 2), l.end());
    const double ground = l[l.size() / 2];
    double ink = ground;
    for (double v : l)
        if (std::abs(v - ground) > std::abs(ink - ground)) ink = v;
    // White ground 1.0 with black ink 0.0 gives 1.05 / 0.05 = 21; an area of one colour gives 1.
    // Taking max and min makes light text on dark count the same.
    return (std::max(ground, ink) + 0.05) / (std::min(ground, ink) + 0.05);
}

class DropDownLook : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        form_ = std::make_unique<QWidget>();
        form_->resize(320, 120);
        auto* layout = new QVBoxLayout(form_.get());
        list_ = new TKComboBox(form_.get());
        list_->setObjectName("MaritalStatus");
        list_->addItems({"Single", "Divorced", "Married", "Widowed", "Living together"});
        list_->setCurrentIndex(2);
        other_ = new TKEdit(form_.get());
        layout->addWidget(list_);
        layout->addWidget(other_);
        form_->show();
        form_->activateWindow();
        // A widget has the focus only in the active window, so the focus checks depend on this; a
        // failed assertion here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    // Closes a popup that a test left open before the form is destroyed.
    void TearDown() override {
        if (list_->view()->isVisible()) list_->hidePopup();
    }
    std::unique_ptr<QWidget> form_;
    TKComboBox* list_ = nullptr;
    TKEdit* other_ = nullptr;
};

TEST_F(DropDownLook, TheOpenListsCurrentItemReadsOnItsGround) {
    list_->setFocus();
    list_->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = list_->view();
    ASSERT_TRUE(view->isVisible());
    ASSERT_EQ(view->currentIndex().row(), 2);
    const QImage popup = view->window()->grab().toImage();
    vx::testing::TakePicture(*view->window(), "controls_dropdown_open");
    // Starts with the row chosen in SetUp, then takes the first and the last.
    for (int row : {2, 0, 4}) {
        view->setCurrentIndex(view->model()->index(row, 0));
        QApplication::processEvents();
        // visualRect gives viewport coordinates, so the picture is taken of the viewport and not
        // of the whole view.
        const QImage grab = view->viewport()->grab().toImage();
        const QRect item = view->visualRect(view->model()->index(row, 0));
        EXPECT_GE(ContrastIn(grab, item), 4.5) << "the current item, row " << row;
        // Picks an item that is not current: row 1 when row 0 is current, otherwise row 0.
        const QRect plain = view->visualRect(view->model()->index(row == 0 ? 1 : 0, 0));
        EXPECT_GE(ContrastIn(grab, plain), 4.5) << "an item beside it";
    }
    EXPECT_FALSE(popup.isNull());
}

TEST_F(DropDownLook, TheClosedBoxReadsWithTheFocusAndWithout) {
    for (bool focused : {true, false}) {
        if (focused) list_->setFocus();
        else other_->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(list_->hasFocus(), focused);
        const QImage grab = list_->grab().toImage();
        // Trims the border and a wider strip on the right, where the box has its arrow, so that
        // they are not taken for ink.
        EXPECT_GE(ContrastIn(grab, list_->rect().adjusted(4, 4, -24, -4)), 4.5) << "focused " << focused;
    }
}

}  // namespace
}  // namespace vx::controls
