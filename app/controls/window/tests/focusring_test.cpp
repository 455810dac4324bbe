// Where the keyboard is shows on every control: the ring around the focused control and
// the focused look of the stylesheet, neither changing any control's size.
#include "app/controls/window/focusring.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

// Moves the focus about a shown form by Tab reason, key, click and pop-up, then reads where the
// focus ring stands, what colours are painted and whether any control shifted. The fixture builds
// widgets in its member initialisers and constructor, so the application must exist by then: this
// struct is a base class, and bases are constructed before members. Tests set the focus with
// FocusOn and look at the ring through TFocusRing::Current().
struct TRingAppFirst {
    TRingAppFirst() { vx::testing::ScreenApp(); }
};

class FocusRingTest : public ::testing::Test, TRingAppFirst {
protected:
    FocusRingTest() {
        form_ = std::make_unique<QWidget>();
        form_->setObjectName("Form");
        // The #Form selector keeps the white to the form itself, so the controls keep their own
        // look. The pixel checks need this white around them.
        form_->setStyleSheet("#Form { background: #FFFFFF; }");
        auto* column = new QVBoxLayout(form_.get());
        column->setSpacing(10);
        column->setContentsMargins(12, 12, 12, 12);
        red_ = new QPushButton("Calculate");
        red_->setObjectName("btnCalculate");
        SetStyleLookup(red_, "CorvaneRedButton");
        plain_ = new QPushButton("Detail");
        plain_->setObjectName("btnDetail");
        underline_ = new TKEdit;
        underline_->setObjectName("Name");
        underline_->setAccessibleName("Name");
        SetStyleLookup(underline_, "corvaneedit");
        combo_ = new QComboBox;
        combo_->setObjectName("Gender");
        combo_->setAccessibleName("Gender");
        combo_->addItems({"Male", "Female"});
        box_ = new QCheckBox("Smoker");
        box_->setObjectName("Smoker");
        // A control that draws itself and takes the focus, as the home circles do.
        tile_ = new QLabel("Clients");
        tile_->setObjectName("Tile");
        tile_->setFocusPolicy(Qt::StrongFocus);
        tile_->setMinimumHeight(40);
        // The controls were made without a parent; adding them to the layout makes them children
        // of the form, which deletes them. The order here is also the Tab order, which the Tab key
        // check relies on.
        for (QWidget* w : Controls()) column->addWidget(w);
        form_->resize(320, 340);
        form_->show();
        form_->activateWindow();
        // A widget gets the keyboard focus only in an active window, so nothing may be tested
        // before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    // The order is the same on each call, so an index into one result fits another.
    std::vector<QWidget*> Controls() const { return {red_, plain_, underline_, combo_, box_, tile_}; }

    void FocusOn(QWidget* w) {
        // The reason matters: the ring is expected for focus that comes by keyboard, while a mouse
        // click takes it away.
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> form_;
    QPushButton *red_, *plain_;
    TKEdit* underline_;
    QComboBox* combo_;
    QCheckBox* box_;
    QLabel* tile_;
};

TEST_F(FocusRingTest, EveryFocusedControlIsRingedInNavyAndKeepsItsPlaceAndSize) {
    std::vector<QRect> places;
    for (QWidget* w : Controls()) places.push_back(w->geometry());
    for (QWidget* w : Controls()) {
        SCOPED_TRACE(w->objectName().toStdString());
        FocusOn(w);
        TFocusRing* ring = TFocusRing::Current();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->Target(), w);
        // The ring reaches kWidth beyond each side: with 3, a control of 100 by 30 gets a ring of
        // 106 by 36.
        EXPECT_EQ(ring->geometry(), w->geometry().adjusted(-TFocusRing::kWidth, -TFocusRing::kWidth,
                                                            TFocusRing::kWidth, TFocusRing::kWidth));
        // Image pixels match widget coordinates only at a device pixel ratio of 1.
        const QImage shot = form_->grab().toImage();
        const QRect g = w->geometry();
        // Just outside the control on its left, and above its middle: navy on white.
        EXPECT_EQ(shot.pixelColor(g.left() - 2, g.center().y()).name(), "#003366");
        EXPECT_EQ(shot.pixelColor(g.center().x(), g.top() - 2).name(), "#003366");
        // This is the ring's outermost column, which must stay white: for a control at x 12 the
        // ring begins at x 9, and navy is expected at x 10.
        EXPECT_EQ(shot.pixelColor(g.left() - 3, g.center().y()).name(), "#ffffff");
    }
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(Controls()[i]->geometry(), places[i]);
}

TEST_F(FocusRingTest, TheRingGoesWithTheFocusAndLetsTheMouseThrough) {
    FocusOn(plain_);
    // The pointer is used to the end of the test, so the same ring object must move from target to
    // target.
    TFocusRing* ring = TFocusRing::Current();
    ASSERT_NE(ring, nullptr);
    // The ring's rectangle covers the whole control, so without this it would catch the clicks
    // meant for the control.
    EXPECT_TRUE(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(ring->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(plain_, Qt::Key_Tab);
    EXPECT_EQ(ring->Target(), underline_);
    // Hidden, its ring goes with it to where the focus goes; a control moved takes it along.
    underline_->hide();
    QApplication::processEvents();
    EXPECT_NE(ring->Target(), underline_);
    EXPECT_EQ(ring->Target(), QApplication::focusWidget());
    FocusOn(box_);
    // No events are run before the check, so the ring has to follow within the move itself.
    box_->move(box_->x() + 5, box_->y());
    EXPECT_EQ(ring->geometry().topLeft(), box_->geometry().topLeft() - QPoint(3, 3));
    // Where nothing has the focus nothing is ringed.
    box_->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(ring->Target(), nullptr);
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(FocusRingTest, AControlOnAPopUpPanelIsRingedButADropDownsListIsNot) {
    QFrame panel(nullptr, Qt::Popup);
    panel.setStyleSheet("QFrame { background: #FFFFFF; }");
    panel.resize(200, 100);
    auto* close = new QPushButton("Close", &panel);
    close->setGeometry(100, 20, 60, 30);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    FocusOn(close);
    TFocusRing* ring = TFocusRing::Current();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Target(), close);
    // An open pop-up takes the keyboard and mouse, so it is closed before the combo opens its own.
    panel.hide();

    FocusOn(combo_);
    combo_->showPopup();
    QApplication::processEvents();
    QWidget* list = QApplication::focusWidget();
    ASSERT_NE(list, nullptr);
    // Makes sure the focus really went into the list; otherwise the next check would prove
    // nothing.
    ASSERT_NE(list, combo_);
    EXPECT_NE(ring->Target(), list);
    combo_->hidePopup();
}

// A control clicked is shown by the pointer: the ring goes, and the click does what it
// does, also on a box in another panel than the control ringed before.
TEST_F(FocusRingTest, AClickTakesTheRingAwayAndStillTicks) {
    auto* panel = new QWidget(form_.get());
    panel->setGeometry(10, 300, 200, 30);
    auto* other = new QCheckBox("Accept", panel);
    other->setGeometry(0, 0, 150, 24);
    // A child added to a form already shown stays hidden until it is shown itself.
    panel->show();
    FocusOn(plain_);
    ASSERT_NE(TFocusRing::Current(), nullptr);
    ASSERT_EQ(TFocusRing::Current()->Target(), plain_);
    // The first click ticks and the second unticks; the focus goes back to plain_ in between so
    // that each click has a ring to remove.
    for (bool ticked : {true, false}) {
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(6, other->height() / 2));
        EXPECT_EQ(other->isChecked(), ticked);
        EXPECT_EQ(TFocusRing::Current()->Target(), nullptr);
        FocusOn(plain_);
    }
}

TEST_F(FocusRingTest, ASplitterDoesNotTakeTheRingForAPaneOfItsOwn) {
    auto* splitter = new QSplitter(form_.get());
    auto* left = new QPushButton("Left", splitter);
    new QPushButton("Right", splitter);
    splitter->setGeometry(10, 300, 300, 30);
    splitter->show();
    FocusOn(left);
    ASSERT_NE(TFocusRing::Current(), nullptr);
    EXPECT_EQ(TFocusRing::Current()->Target(), left);
    // QSplitter makes a pane of a child widget put into it, so a ring parented to the splitter
    // would raise the count to 3.
    EXPECT_EQ(splitter->count(), 2);
}

// The stylesheet's own focused look: the edge colour changes, the size stays.
TEST_F(FocusRingTest, TheFocusedLookChangesColoursOnly) {
    struct TCase {
        QWidget* control;
        bool bottomEdge;  // an underline field has only its bottom edge
        const char* edge;
    };
    for (const TCase& c : {TCase{red_, false, "#003366"}, TCase{plain_, false, "#e11b22"},
                           TCase{underline_, true, "#003366"}}) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        const QPoint at = c.bottomEdge ? QPoint(c.control->width() / 2, c.control->height() - 1)
                                       : QPoint(0, c.control->height() / 2);
        // Parks the focus elsewhere so that the look and size hint are first taken unfocused.
        FocusOn(tile_);
        const QSize hint = c.control->sizeHint();
        const QColor before = c.control->grab().toImage().pixelColor(at);
        FocusOn(c.control);
        // The hint is compared because a thicker focused border would show there even where the
        // layout holds the actual size.
        EXPECT_EQ(c.control->sizeHint(), hint);
        const QColor after = c.control->grab().toImage().pixelColor(at);
        EXPECT_NE(after, before);
        EXPECT_EQ(after.name(), c.edge);
    }
    // The red button focused stays a red one.
    FocusOn(red_);
    EXPECT_EQ(red_->grab().toImage().pixelColor(6, 6).name(), "#e11b22");
    vx::testing::TakePicture(*form_, "controls_focus_redbutton");
    FocusOn(underline_);
    vx::testing::TakePicture(*form_, "controls_focus_underline");
}

}  // namespace
}  // namespace vx::controls
