// The shared widgets driven as a person would: the top menu, the track bar, the progress
// ring, the tab control's change veto and the image inversion, and their pictures.
#include "app/controls/window/customwidgets.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <tuple>
#include <vector>

#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

// Entries keep the order given, so the n-th string becomes item n in the menu and track bar tests.
// The track bar tests pass "NAME=Text" entries, which come back in reports as the name and the
// value.
TStringList Lines(std::initializer_list<const char*> lines) {
    TStringList l;
    for (const char* s : lines) l.Add(s);
    return l;
}

// Derived fixtures hold QWidget members, and Qt needs its application object before the first
// widget. C++ builds the base class first, so ScreenApp() has run by the time those members are
// constructed. Tests move the delays by hand, so none of them waits for real time.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { vx::testing::ScreenApp(); }
    vx::testing::TVirtualDelays delays;
};

// ---- top menu ----

class TopMenuTest : public WidgetTest {
protected:
    // The sizes give round numbers: eight items on a width of 1000 take 125 each. The form owns
    // the menu and deletes it.
    TopMenuTest() {
        form.resize(1000, 60);
        menu = new TCorvaneTopMenu(&form);
        menu->setGeometry(0, 0, 1000, 50);
        menu->SetMenuItems(Lines({"Lives", "Benefits", "Loadings", "Commission", "Proposal", "Application",
                                  "Documents", "Submit"}));
        // Each report is kept as the pair (previous index, new index), with -1 as the previous
        // index when nothing was selected.
        menu->SetOnMenuSelected([this](int p, int s) { calls.emplace_back(p, s); });
        form.show();
    }
    QWidget form;
    TCorvaneTopMenu* menu = nullptr;
    std::vector<std::pair<int, int>> calls;
};

TEST_F(TopMenuTest, EightItemsShareTheWidthRoundedUp) {
    ASSERT_EQ(menu->ItemCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(menu->Item(i)->geometry(), QRect(i * 125, 0, 125, 50)) << i;
    // 1001 / 8 = 125.125, which rounds up to 126 for every item. The row then takes 8 * 126 =
    // 1008, so the last item starts at 882 and runs 7 past the menu's right edge.
    menu->resize(1001, 50);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(menu->Item(i)->geometry(), QRect(i * 126, 0, 126, 50)) << i;
    EXPECT_EQ(menu->Item(3)->TextElement()->text(), "Commission");
    EXPECT_EQ(menu->Item(3)->property("tag").toInt(), 3);
}

TEST_F(TopMenuTest, EachItemIsHeardAsAPageTabByItsTextAndSaysWhichIsSelected) {
    menu->SetActiveIndex(1);
    QAccessibleInterface* lives = QAccessible::queryAccessibleInterface(menu->Item(0));
    QAccessibleInterface* benefits = QAccessible::queryAccessibleInterface(menu->Item(1));
    ASSERT_TRUE(lives && benefits);
    EXPECT_EQ(lives->role(), QAccessible::PageTab);
    EXPECT_EQ(lives->text(QAccessible::Name), "Lives");
    EXPECT_EQ(benefits->text(QAccessible::Name), "Benefits");
    EXPECT_FALSE(lives->state().selected);
    EXPECT_TRUE(benefits->state().selected);
    EXPECT_TRUE(vx::testing::AccessibilityProblems(&form).empty());
}

TEST_F(TopMenuTest, AHiddenItemTakesNoRoomAndKeepsItsIndex) {
    menu->SetItemVisible(5, false);
    EXPECT_FALSE(menu->ItemVisible(5));
    EXPECT_TRUE(menu->Item(5)->isHidden());
    // Seven items share 1000: 143 each, the sixth place taken by item 6.
    const int places[] = {0, 1, 2, 3, 4, -1, 5, 6};
    for (int i = 0; i < 8; ++i)
        if (places[i] >= 0) EXPECT_EQ(menu->Item(i)->geometry(), QRect(places[i] * 143, 0, 143, 50)) << i;
    // 700 divides evenly among the seven shown items, 100 each. Item 7 stands in the seventh
    // place, so it starts at 600 and not at 700.
    menu->resize(700, 50);
    EXPECT_EQ(menu->Item(7)->geometry(), QRect(600, 0, 100, 50));
    // Items keep their indexes in what the menu reports.
    vx::testing::Click(&form, "MenuItem6");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().second, 6);
    menu->SetItemVisible(5, true);
    EXPECT_FALSE(menu->Item(5)->isHidden());
    // The menu is still 700 wide, now for eight items: 87.5 rounds up to 88, which puts item 5
    // back in its own place at 440.
    EXPECT_EQ(menu->Item(5)->geometry(), QRect(5 * 88, 0, 88, 50));
}

TEST_F(TopMenuTest, ClickingSelectsAndReportsAlsoTheSameItemAgain) {
    vx::testing::Click(&form, "MenuItem2");
    vx::testing::Click(&form, "MenuItem5");
    vx::testing::Click(&form, "MenuItem5");
    // The third pair has the same index twice: a click on the selected item is still reported, so
    // a handler must expect previous and new to be equal.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{-1, 2}, {2, 5}, {5, 5}}));
    EXPECT_EQ(menu->ActiveIndex(), 5);
    // The selection shows in three places that must agree: the tagFloat property, the fill and the
    // bold text. Going over all the items also proves that item 2, selected by the first click,
    // lost all three again.
    for (int i = 0; i < 8; ++i) {
        const bool selected = i == 5;
        EXPECT_EQ(menu->Item(i)->property("tagFloat").toDouble(), selected ? 1.0 : 0.0) << i;
        EXPECT_EQ(menu->Item(i)->Fill(), selected ? 0xFF333333u : 0xFFCCCCCCu) << i;
        EXPECT_EQ(menu->Item(i)->TextElement()->font().bold(), selected) << i;
    }
}

TEST_F(TopMenuTest, IgnoringTheCallbackChangesTheLookOnly) {
    menu->SetIgnoreChangeCallBack(true);
    menu->SetActiveIndex(4);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(menu->Item(4)->Fill(), 0xFF333333u);
    menu->SetActiveIndex(42);  // no such item: nothing selected
    EXPECT_EQ(menu->ActiveIndex(), -1);
    EXPECT_EQ(menu->Item(4)->Fill(), 0xFFCCCCCCu);
}

TEST_F(TopMenuTest, ASelectionFromInsideTheHandlerIsNotReportedAgain) {
    // This handler replaces the fixture's and selects again while the menu is still reporting. If
    // the inner SetActiveIndex reported too, the pair (6, 1) would follow (-1, 6) and the handler
    // would be entered a second time.
    menu->SetOnMenuSelected([this](int p, int s) {
        calls.emplace_back(p, s);
        if (s == 6) menu->SetActiveIndex(1);  // the step is refused: back to the benefits
    });
    menu->SetActiveIndex(6);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{-1, 6}}));
    EXPECT_EQ(menu->ActiveIndex(), 1);
    // Reporting works again once the handler has returned, and the previous index is the 1 chosen
    // inside it, not the refused 6.
    menu->SetActiveIndex(2);
    EXPECT_EQ(calls.back(), std::make_pair(1, 2));
}

TEST_F(TopMenuTest, NewTextsRebuildTheItemsUnselected) {
    // An item is selected first, so that the -1 below can only come from setting the new list;
    // even one changed caption drops the selection.
    menu->SetActiveIndex(3);
    TStringList renamed = menu->MenuItems();
    renamed.SetStrings(0, "Clients");
    menu->SetMenuItems(renamed);
    EXPECT_EQ(menu->Item(0)->TextElement()->text(), "Clients");
    EXPECT_EQ(menu->ActiveIndex(), -1);
    EXPECT_FALSE(menu->Item(3)->Selected());
    // Between BeginUpdate and EndUpdate the menu keeps its eight old items, so a caller must not
    // count on the new ones until EndUpdate has applied them. The two new items then share 1000 as
    // 500 each.
    menu->BeginUpdate();
    menu->SetMenuItems(Lines({"One", "Two"}));
    EXPECT_EQ(menu->ItemCount(), 8) << "changes wait for EndUpdate";
    menu->EndUpdate();
    EXPECT_EQ(menu->ItemCount(), 2);
    EXPECT_EQ(menu->Item(1)->geometry(), QRect(500, 0, 500, 50));
    // The item width is the menu's width divided by the number of shown items, so an empty list is
    // the case that has nothing to divide by.
    menu->SetMenuItems(TStringList());
    EXPECT_EQ(menu->ItemCount(), 0);
}

// The row as a keyboard and a screen reader use it: before and after it a field, Tab
// stops at one item, arrows walk the shown items round the row without choosing, Enter
// and Space choose as a click does.
class TopMenuKeysTest : public TopMenuTest {
protected:
    TopMenuKeysTest() {
        // The fields around the row in reading order, as the focus chain has them by
        // creation: before, the row (put back into the form after it), after.
        before = new QLineEdit(&form);
        before->setObjectName("before");
        before->setAccessibleName("Before");
        before->setGeometry(0, 52, 100, 8);
        menu->setParent(nullptr);
        menu->setParent(&form);
        menu->setGeometry(0, 0, 1000, 50);
        after = new QLineEdit(&form);
        after->setObjectName("after");
        after->setAccessibleName("After");
        after->setGeometry(200, 52, 100, 8);
        // Qt hides a widget when its parent changes, and a child added to a form already on screen
        // stays hidden until it is shown. Without this loop none of the three could take the
        // focus.
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(menu), static_cast<QWidget*>(after)})
            w->show();
        form.activateWindow();
        // Keyboard focus is only given inside the active window, so every test here depends on
        // this wait. It is an EXPECT because GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        before->setFocus();
    }
    std::string Focused() const { return vx::testing::FocusedName(); }
    // The focused widget is looked up at each call, so a run of keys follows the focus from item
    // to item. Some widget must hold the focus when this is called.
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), m);
    }
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(TopMenuKeysTest, TabStopsOnceInTheRowAtTheSelectedItem) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "MenuItem0") << "nothing selected: the first item";
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "after");
    // The focus is on the field after the row here, so this moves only the row's Tab stop, from
    // item 0 to item 4. Going backwards then enters at item 4 and leaves the row with one more
    // key, not through items 3 to 0.
    menu->SetActiveIndex(4);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), "MenuItem4");
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), "before");
}

TEST_F(TopMenuKeysTest, ArrowsWalkTheShownItemsRoundTheRowWithoutChoosing) {
    menu->SetItemVisible(2, false);
    menu->SetActiveIndex(1);
    // Selecting item 1 was itself reported as (-1, 1). Clearing it lets the later check for no
    // calls speak for the arrow keys alone.
    calls.clear();
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), "MenuItem1");
    // Each step starts where the one before ended. Right from 1 passes over the hidden 2 to 3,
    // Left from 0 goes round to 7, and Down from 7 comes back to 0. Down acts as Right and Up as
    // Left.
    const std::vector<std::pair<int, std::string>> steps = {
        {Qt::Key_Right, "MenuItem3"}, {Qt::Key_Left, "MenuItem1"}, {Qt::Key_Left, "MenuItem0"},
        {Qt::Key_Left, "MenuItem7"},  {Qt::Key_Down, "MenuItem0"}, {Qt::Key_Down, "MenuItem1"},
        {Qt::Key_Down, "MenuItem3"},  {Qt::Key_Up, "MenuItem1"},   {Qt::Key_End, "MenuItem7"},
        {Qt::Key_Home, "MenuItem0"},
    };
    for (const auto& [key, focused] : steps) {
        Key(key);
        EXPECT_EQ(Focused(), focused) << key;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(menu->ActiveIndex(), 1);
    EXPECT_EQ(menu->Item(2)->focusPolicy(), Qt::NoFocus) << "the hidden item";
    // Leaving and coming back returns to the item last focused.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "after");
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), "MenuItem0");
    // A click chooses without taking the focus from where it is.
    before->setFocus();
    QTest::mouseClick(menu->Item(4), Qt::LeftButton);
    EXPECT_EQ(Focused(), "before");
    EXPECT_EQ(menu->ActiveIndex(), 4);
    QTest::mouseClick(menu->Item(4), Qt::LeftButton);
    EXPECT_EQ(Focused(), "before") << "the selected item, the row's Tab stop, neither";
}

// The keyboard on the row goes with a selection made elsewhere (a page key, a refusal
// put back); on a field it stays there.
TEST_F(TopMenuKeysTest, TheKeyboardOnTheRowFollowsTheSelection) {
    menu->SetActiveIndex(3);
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), "MenuItem3");
    menu->SetActiveIndex(4);
    EXPECT_EQ(Focused(), "MenuItem4");
    Key(Qt::Key_Left);
    ASSERT_EQ(Focused(), "MenuItem3");
    // Item 4 is already the selected one; only the focus had moved to item 3. The call must still
    // bring the focus back, so SetActiveIndex cannot simply return early when the index is
    // unchanged.
    menu->SetActiveIndex(4);
    EXPECT_EQ(Focused(), "MenuItem4");
    before->setFocus();
    menu->SetActiveIndex(5);
    EXPECT_EQ(Focused(), "before");
}

TEST_F(TopMenuKeysTest, EnterAndSpaceChooseAsAClickDoes) {
    // Tab lands on item 0 and each Right moves one further before a choosing key, so items 1, 2
    // and 3 are chosen in turn. Each report starts from the item chosen before it.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    Key(Qt::Key_Right);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{-1, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(Focused(), "MenuItem3");
    // A disabled row chooses nothing.
    menu->setEnabled(false);
    // The key is sent straight to the item, because Qt takes the focus away from a widget that is
    // disabled and Key() relies on the focused one.
    QTest::keyClick(menu->Item(3), Qt::Key_Space);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TopMenuKeysTest, PictureOfTheFocusOnTheSelectedAndAnotherTab) {
    menu->SetActiveIndex(1);
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), "MenuItem1");
    vx::testing::TakePicture(form, "topmenu_focus_selected", QSize(1000, 60));
    // The focus goes to item 2 while item 1 stays selected, so the second picture shows the two
    // marks on different tabs.
    Key(Qt::Key_Right);
    vx::testing::TakePicture(form, "topmenu_focus_other", QSize(1000, 60));
}

// The table covers a step over the hidden item (0 to 2 and back), both ends (0 to 7, 7 to 0) and a
// start with nothing selected. In that last case a step forward takes the first item and a step
// back the last one; plain arithmetic modulo 8 would make -1 - 1 into 6, not 7.
TEST_F(TopMenuTest, StepActiveGoesRoundTheShownItemsAsAClick) {
    menu->SetItemVisible(1, false);
    struct TCase {
        int from, delta, to;
    };
    for (const TCase c : {TCase{0, 1, 2}, TCase{2, -1, 0}, TCase{0, -1, 7}, TCase{7, 1, 0}, TCase{-1, 1, 0},
                          TCase{-1, -1, 7}}) {
        // The starting item is set silently, so the only report left to compare is the one made by
        // StepActive itself.
        menu->SetIgnoreChangeCallBack(true);
        menu->SetActiveIndex(c.from);
        menu->SetIgnoreChangeCallBack(false);
        calls.clear();
        EXPECT_TRUE(menu->StepActive(c.delta)) << c.from << " " << c.delta;
        EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{c.from, c.to}})) << c.from << " " << c.delta;
    }
    menu->setEnabled(false);
    EXPECT_FALSE(menu->StepActive(1));
    // The menu is enabled again before it is hidden, so that the second refusal comes from the
    // hiding alone.
    menu->setEnabled(true);
    menu->hide();
    EXPECT_FALSE(menu->StepActive(1));
}

TEST_F(TopMenuTest, TheItemsAreHeardAsPageTabsByTheirCaptions) {
    menu->SetActiveIndex(4);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    const char* captions[] = {"Lives", "Benefits", "Loadings", "Commission", "Proposal", "Application", "Documents",
                              "Submit"};
    for (int i = 0; i < 8; ++i) {
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(menu->Item(i));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab) << i;
        EXPECT_EQ(tab->text(QAccessible::Name), captions[i]) << i;
        EXPECT_EQ(tab->state().selected, i == 4) << i;
        // Every item says it can take the focus, although Tab stops at just one of them; the
        // others are reached by the arrow keys.
        EXPECT_TRUE(tab->state().focusable) << i;
    }
    QAccessibleActionInterface* press = QAccessible::queryAccessibleInterface(menu->Item(6))->actionInterface();
    ASSERT_NE(press, nullptr);
    calls.clear();
    // A press asked for by a screen reader must take the same way as a click: it selects item 6
    // and reports the step from 4.
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{4, 6}}));
}

// ---- track bar ----

class TrackBarTest : public WidgetTest {
protected:
    // The track starts at x 0 of the layout, so x positions on the track and in the layout are the
    // same numbers. The layout's object name matters, as the labels' names are built from it.
    TrackBarTest() {
        form.resize(400, 120);
        layout = new QWidget(&form);
        layout->setObjectName("layoutRewards");
        layout->setGeometry(20, 40, 320, 60);
        track = new TRoundRect(layout);
        track->setGeometry(0, 30, 320, 8);
        knob = new TCircle(layout);
        knob->setGeometry(0, 0, 20, 20);
        form.show();
    }
    // Every report must name the layout as its sender, not the knob, the track or a label. The
    // index, name and value are kept for the tests.
    void Transform(const TStringList& items) {
        bar.TransformIntoCorvaneSlider(
            layout, track, knob,
            [this](QObject* s, int i, const std::string& n, const std::string& v) {
                EXPECT_EQ(s, layout);
                reports.emplace_back(i, n, v);
            },
            items);
    }
    // Drags the knob with the mouse until its left edge is at x of the layout, and lets go.
    void DragKnobTo(int x) {
        const QPoint start(10, 10);
        QTest::mousePress(knob, Qt::LeftButton, {}, start);
        // Mouse positions are given relative to the knob, which moves under the mouse. With the
        // knob at 50, layout position 101 is 51 on the knob; once the knob has moved to 101 the
        // same position is 0, which is why the release below maps it again.
        const QPoint to = knob->mapFrom(layout, QPoint(x, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(to), knob->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(knob, &move);
        // The knob's left edge comes to x itself although it was pressed 10 in from that edge. The
        // limits 50 and 250 are the first and last snap positions of three items on 320, so this
        // helper fits only that set-up.
        EXPECT_EQ(knob->x(), std::clamp(x, 50, 250)) << "the knob follows the mouse";
        QTest::mouseRelease(knob, Qt::LeftButton, {}, knob->mapFrom(layout, QPoint(x, 10)));
    }
    QWidget form;
    QWidget* layout = nullptr;
    TRoundRect* track = nullptr;
    TCircle* knob = nullptr;
    // Declared after the form and so destroyed before it, while the layout, track and knob that
    // the bar works on still exist.
    TCorvaneTrackBar bar;
    std::vector<std::tuple<int, std::string, std::string>> reports;
};

const TStringList kTiers = Lines({"BRONZE=Bronze", "SILVER=Silver", "GOLD=Gold"});

TEST_F(TrackBarTest, ThreeItemsOn320SnapAt50And150And250) {
    Transform(kTiers);
    EXPECT_TRUE(reports.empty()) << "the first transformation reports nothing";
    // The positions fit a margin of 50 at each side: 320 less 100 and less the knob's 20 leaves
    // 200, which two gaps share as 100 each. They are positions of the knob's left edge; an index
    // outside the items gives -1.
    EXPECT_EQ(bar.GetSnapValue(0), 50);
    EXPECT_EQ(bar.GetSnapValue(1), 150);
    EXPECT_EQ(bar.GetSnapValue(2), 250);
    EXPECT_EQ(bar.GetSnapValue(3), -1);
    EXPECT_EQ(bar.GetSnapValue(-1), -1);
    // The track's middle is at 30 + 8 / 2 = 34, and half the knob's height less gives 24.
    EXPECT_EQ(knob->y(), 24) << "centred on the track";
    for (int i = 0; i < 3; ++i) {
        QLabel* label = bar.Label(i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->objectName(), QString("layoutRewardslblSliderHeader%1").arg(i));
        // A label is centred over the middle of the knob, 10 right of the snap position: 60, 160
        // and 260. The half pixel allows for labels of odd width, as widgets sit on whole pixels.
        EXPECT_NEAR(label->x() + label->width() / 2.0, 60 + 100 * i, 0.5) << i;
        EXPECT_EQ(label->y(), 0);
        EXPECT_FALSE(label->isHidden());
    }
    EXPECT_EQ(bar.Label(1)->text(), "Silver");
}

TEST_F(TrackBarTest, ReleasingSnapsToTheNearerItemAndTheLeftOneAtMidway) {
    Transform(kTiers);
    struct TCase {
        int x, index;
    };
    // The midpoints are 100 and 200: 99 and 101 go to different items, and 100 itself goes to the
    // left one. 400 and -30 lie beyond the ends, where the knob stops and the end item is taken.
    for (const TCase& c : std::vector<TCase>{{99, 0}, {101, 1}, {100, 0}, {199, 1}, {201, 2}, {400, 2}, {-30, 0}}) {
        reports.clear();
        DragKnobTo(c.x);
        ASSERT_EQ(reports.size(), 1u) << "x " << c.x;
        EXPECT_EQ(std::get<0>(reports[0]), c.index) << "x " << c.x;
        EXPECT_EQ(knob->x(), bar.GetSnapValue(c.index));
        EXPECT_FALSE(bar.Grabbed());
    }
    EXPECT_EQ(reports[0], std::make_tuple(0, std::string("BRONZE"), std::string("Bronze")));
}

TEST_F(TrackBarTest, PressingTheTrackOrALabelSnapsThere) {
    Transform(kTiers);
    // Pressing alone is enough, with no release. 230 is past the midpoint 200, so the last item is
    // taken, while 5 lies left of the first position.
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(230, 4));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<0>(reports.back()), 2);
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(std::get<0>(reports.back()), 0) << "clamped to the first item";
    QTest::mouseClick(bar.Label(1), Qt::LeftButton);
    EXPECT_EQ(std::get<0>(reports.back()), 1);
    EXPECT_EQ(knob->x(), 150);
}

TEST_F(TrackBarTest, LongLabelsAreWrappedAboveTheOthersAndAClickStillTakesTheirItem) {
    Transform(Lines({"BRONZE=Bronze", "PLATINUM=Platinum tier for life", "GOLD=Gold"}));
    QLabel* longLabel = bar.Label(1);
    // The wrapped label keeps the centre of a short one: 85 + 150 / 2 = 160, the middle of the
    // knob at item 1.
    EXPECT_EQ(longLabel->geometry(), QRect(85, -16, 150, 40));
    EXPECT_TRUE(longLabel->wordWrap());
    EXPECT_EQ(bar.Label(0)->y(), 0);
    // Its left edge (85) lies nearer the first item's knob position than its own.
    QTest::mouseClick(longLabel, Qt::LeftButton, {}, QPoint(75, 30));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_tuple(1, std::string("PLATINUM"), std::string("Platinum tier for life")));
}

TEST_F(TrackBarTest, SnapToItemReportsAndAResizeKeepsTheItem) {
    Transform(kTiers);
    // An index outside the items is ignored here, whereas a mouse position beyond the ends is
    // moved to the nearest item.
    bar.SnapToItem(5);
    bar.SnapToItem(-1);
    EXPECT_TRUE(reports.empty());
    bar.SnapToItem(1);
    EXPECT_EQ(reports.back(), std::make_tuple(1, std::string("SILVER"), std::string("Silver")));
    // The bar follows the layout's resize by itself. 420 - 100 - 20 = 300 makes gaps of 150, so
    // the items are at 50, 200 and 350, and the knob goes with item 1 from 150 to 200 without
    // changing the selection.
    layout->resize(420, 60);
    EXPECT_EQ(bar.GetSnapValue(2), 350);
    EXPECT_EQ(knob->x(), 200);
    EXPECT_EQ(bar.LastSelectedIndex(), 1);
}

// By keyboard: the knob takes Tab, the arrows step one item (no further than the ends),
// Home and End go to the ends; each move reports once and is heard as the item's name.
TEST_F(TrackBarTest, TheKnobMovesByKeysAndIsHeardWithItsItem) {
    Transform(kTiers);
    bar.SnapToItem(0);
    reports.clear();
    EXPECT_TRUE(knob->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(knob->accessibleDescription(), "Bronze");
    struct TStep {
        Qt::Key key;
        int index;
        std::size_t reported;
    };
    // The last number is the running total of reports. It stands still for Left at the first item
    // and Right at the last, since a key that moves nothing reports nothing.
    for (const TStep& s : {TStep{Qt::Key_Left, 0, 0}, TStep{Qt::Key_Right, 1, 1}, TStep{Qt::Key_Up, 2, 2},
                           TStep{Qt::Key_Right, 2, 2}, TStep{Qt::Key_Home, 0, 3}, TStep{Qt::Key_End, 2, 4},
                           TStep{Qt::Key_Down, 1, 5}}) {
        QTest::keyClick(knob, s.key);
        EXPECT_EQ(bar.LastSelectedIndex(), s.index) << s.key;
        EXPECT_EQ(knob->x(), bar.GetSnapValue(s.index)) << s.key;
        EXPECT_EQ(reports.size(), s.reported) << s.key;
    }
    EXPECT_EQ(reports.back(), std::make_tuple(1, std::string("SILVER"), std::string("Silver")));
    EXPECT_EQ(knob->accessibleDescription(), "Silver");
    bar.SetEnabled(false);
    QTest::keyClick(knob, Qt::Key_Right);
    EXPECT_EQ(bar.LastSelectedIndex(), 1);
}

TEST_F(TrackBarTest, ADisabledTrackBarIgnoresTheMouse) {
    Transform(kTiers);
    bar.SetEnabled(false);
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(230, 4));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(bar.Enabled());
}

// ---- progress ring ----

QColor PixelAt(QWidget& w, QPoint p) { return w.grab().toImage().pixelColor(p); }

TEST_F(WidgetTest, HalfARingFromTheTopAndOutOfRangeValuesIgnored) {
    QWidget form;
    form.resize(120, 120);
    auto* ring = new TCircleProgress(&form);
    ring->setGeometry(0, 0, 120, 100);
    ring->SetProgressColor(0xFF003366);
    ring->SetProgressBackgroundColor(0xFFCCCCCC);
    form.show();
    EXPECT_EQ(ring->Layout()->geometry(), QRect(10, 0, 100, 100)) << "a centred square";
    EXPECT_EQ(ring->ProgressEndAngle(), 360) << "a new ring is full";
    EXPECT_EQ(PixelAt(*ring, {15, 50}), QColor(0x00, 0x33, 0x66));

    ring->SetProgressPercentage(50);
    EXPECT_EQ(ring->ProgressPercentage(), 50);
    EXPECT_EQ(ring->ProgressEndAngle(), 180);
    // Values out of range are dropped, not moved to the nearest limit: clamping would have left
    // the ring at 100 and then 0, with 50 lost.
    ring->SetProgressPercentage(101);
    ring->SetProgressPercentage(-1);
    EXPECT_EQ(ring->ProgressPercentage(), 50);
    EXPECT_EQ(ring->ProgressEndAngle(), 180);
    // Clockwise from twelve o'clock: the right half is drawn, the left half is background.
    EXPECT_EQ(PixelAt(*ring, {105, 50}), QColor(0x00, 0x33, 0x66));
    EXPECT_EQ(PixelAt(*ring, {15, 50}), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(PixelAt(*ring, {60, 50}), QColor(Qt::white)) << "the inner disc";

    ring->SetProgressWith(20);
    EXPECT_EQ(ring->ProgressWith(), 20);
    // The ring's right edge is at 110, so x 93 lies 17 in and is coloured only by a band at least
    // that wide. The earlier point at 105 is 5 in and had the colour already.
    EXPECT_EQ(PixelAt(*ring, {105 - 12, 50}), QColor(0x00, 0x33, 0x66));
}

// ---- tab control ----

class TabTest : public WidgetTest {
protected:
    TabTest() {
        tabs = new TMyTabControl(&form);
        tabs->setGeometry(0, 0, 600, 300);
        for (const char* name : {"Home", "Clients", "Saved quotes"}) {
            auto* page = new TMyTabItem;
            page->setObjectName(name);
            tabs->addTab(page, name);
        }
        // Connected after the pages are added, because a QTabWidget's first page becomes current
        // and changes the index from -1 to 0; kept must start at 0.
        tabs->SetOnChange([this](QObject* s) {
            EXPECT_EQ(s, tabs);
            ++kept;
        });
        form.resize(600, 300);
        form.show();
    }
    // Clicks on the tab bar as a user would, so the index changes first and the control can only
    // answer afterwards.
    void ClickTab(int index) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    }
    QWidget form;
    TMyTabControl* tabs = nullptr;
    int kept = 0;
    std::vector<std::pair<int, int>> asked;
};

TEST_F(TabTest, ARefusedChangeShowsTheNewTabFor10msThenReturnsWithoutTheKeptHandler) {
    // The question comes 10 ms after the click, when the new tab is already showing. current is
    // therefore the tab to return to, not the one the control shows at that moment.
    tabs->SetOnBeforeTabItemChange([this](QObject* s, int current, int next, bool& can) {
        EXPECT_EQ(s, tabs);
        asked.emplace_back(current, next);
        can = next != 2;
    });
    ClickTab(2);
    EXPECT_EQ(tabs->currentIndex(), 2);
    delays.Advance(9);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_TRUE(asked.empty());
    delays.Advance(1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(delays.RunAll(), 0) << "the way back is not checked again";

    ClickTab(1);
    delays.Advance(10);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(kept, 1);
    ClickTab(2);
    delays.Advance(10);
    EXPECT_EQ(asked.back(), std::make_pair(1, 2)) << "the old tab follows the last accepted one";
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(kept, 1);
}

TEST_F(TabTest, TheKeptHandlerRunsAtOnceUntilTheCheckIsInstalledAndFocusFlagsClear) {
    ClickTab(1);
    EXPECT_EQ(kept, 1);
    // This handler never touches its bool, and the change to tab 0 below is still kept, so the
    // flag is true when it arrives. Having a handler at all is what brings in the 10 ms delay.
    tabs->SetOnBeforeTabItemChange([](QObject*, int, int, bool&) {});
    auto* page1 = static_cast<TMyTabItem*>(tabs->widget(1));
    page1->SetIsFocused(true);
    ClickTab(0);
    EXPECT_EQ(kept, 1);
    delays.Advance(10);
    EXPECT_EQ(kept, 2);
    EXPECT_FALSE(tabs->TabIsFocused(1)) << "the tab left is no longer focused";
    // With checking disabled nothing is scheduled, and the kept handler does not run either: the
    // tab changes but kept stays at 2.
    tabs->SetDisableChangeChecking(true);
    ClickTab(2);
    EXPECT_EQ(delays.RunAll(), 0);
    EXPECT_EQ(kept, 2);
}

TEST_F(TabTest, TabsTakeTheirHeightAndKeepTheirWidth) {
    EXPECT_EQ(tabs->TabHeight(), 45);
    EXPECT_EQ(tabs->tabBar()->tabRect(0).height(), 45);
    EXPECT_FALSE(tabs->tabBar()->expanding());
    tabs->SetTabHeight(30);
    EXPECT_EQ(tabs->tabBar()->tabRect(1).height(), 30);
    EXPECT_LT(tabs->tabBar()->tabRect(0).width(), 300);
}

// ---- image inversion ----

TEST_F(WidgetTest, InvertingAPictureTwiceGivesItBack) {
    QImage img(4, 3, QImage::Format_ARGB32);
    const std::vector<QColor> colours{QColor(0xE1, 0x1B, 0x22), QColor(0, 0x33, 0x66), QColor(255, 255, 255),
                                      QColor(10, 200, 30, 128), QColor(0, 0, 0, 0), QColor(90, 60, 30, 40)};
    // Twelve pixels go through the six colours twice, covering opaque, partly transparent and
    // fully transparent ones.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) img.setPixelColor(x, y, colours[static_cast<std::size_t>(y * 4 + x) % colours.size()]);
    QImage once = img;
    InvertImageColours(once);
    EXPECT_EQ(once.format(), img.format());
    // Each channel becomes 255 minus itself: E1, 1B, 22 turn into 1E, E4, DD. The alpha is left as
    // it was.
    EXPECT_EQ(once.pixelColor(0, 0), QColor(0x1E, 0xE4, 0xDD));
    EXPECT_EQ(once.pixelColor(2, 0), QColor(0, 0, 0));
    EXPECT_EQ(once.pixelColor(3, 0).alpha(), 128);
    QImage twice = once;
    InvertImageColours(twice);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const QColor a = img.pixelColor(x, y), b = twice.pixelColor(x, y);
            EXPECT_EQ(a.alpha(), b.alpha());
            if (a.alpha() == 255) {
                EXPECT_EQ(a, b) << x << "," << y;
            }
            // Semi-transparent pixels come back up to the rounding of their alpha scaling.
            const int tolerance = a.alpha() == 255 ? 0 : 255 / std::max(1, a.alpha()) + 1;
            // The allowed difference grows as alpha falls: 0 when opaque, 255 / 128 + 1 = 2 at 128
            // and 255 / 40 + 1 = 7 at 40. At alpha 0 the max() avoids dividing by zero and the
            // resulting 256 accepts any colour, as such a pixel shows none.
            EXPECT_LE(std::abs(a.red() - b.red()), tolerance) << x << "," << y;
            EXPECT_LE(std::abs(a.green() - b.green()), tolerance) << x << "," << y;
        }

    QLabel picture;
    picture.setPixmap(QPixmap::fromImage(img));
    InvertImageColours(&picture);
    EXPECT_EQ(picture.pixmap().toImage().pixelColor(1, 0), QColor(0xFF, 0xCC, 0x99));
    // A label without a picture must be left without one, not given an empty image.
    QLabel empty;
    InvertImageColours(&empty);
    EXPECT_TRUE(empty.pixmap().isNull());
}

// ---- pictures ----

TEST_F(WidgetTest, RingPicture) {
    QWidget form;
    form.setObjectName("ringForm");
    // The rule names the form by its object name, so the white background does not pass down to
    // the rings and their texts.
    form.setStyleSheet("QWidget#ringForm { background: #FFFFFF; }");
    auto* row = new QHBoxLayout(&form);
    std::vector<TCircleProgress*> rings;
    for (int percent : {0, 50, 100}) {
        auto* ring = new TCircleProgress(&form);
        rings.push_back(ring);
        ring->setFixedSize(160, 160);
        ring->SetProgressColor(0xFFE11B22);
        ring->SetProgressBackgroundColor(0xFFCCCCCC);
        ring->SetProgressPercentage(percent);
        ring->SetProgressText(QString("%1%").arg(percent));
        row->addWidget(ring);
    }
    form.resize(540, 190);
    vx::testing::TakePicture(form, "widgets_ring", QSize(540, 190));
    // Three rings side by side, empty, half and full, each with its share as its text.
    ASSERT_EQ(rings.size(), 3u);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        EXPECT_TRUE(rings[i]->isVisible()) << i;
        EXPECT_EQ(rings[i]->ProgressPercentage(), static_cast<int>(i) * 50) << i;
        EXPECT_EQ(rings[i]->ProgressText(), QString("%1%").arg(i * 50)) << i;
        // The first ring has no left neighbour to compare with. The three need 3 * 160 = 480 of
        // the form's 540, which leaves 60 for margins and gaps.
        if (i) EXPECT_GE(rings[i]->x(), rings[i - 1]->x() + rings[i - 1]->width()) << "side by side";
    }
}

TEST_F(WidgetTest, MenuAndTrackBarPicture) {
    QWidget form;
    form.setObjectName("menuForm");
    form.setStyleSheet("QWidget#menuForm { background: #FFFFFF; }");
    form.resize(900, 200);
    auto* menu = new TCorvaneTopMenu(&form);
    menu->setGeometry(0, 0, 900, 48);
    menu->SetMenuItems(Lines({"Lives assured", "Benefits", "Loadings", "Commission", "Proposal", "Application"}));
    menu->SetActiveIndex(1);
    auto* layout = new QWidget(&form);
    layout->setObjectName("layoutDiscount");
    layout->setGeometry(40, 100, 820, 70);
    auto* track = new TRoundRect(layout);
    track->setGeometry(0, 40, 820, 8);
    auto* knob = new TCircle(layout);
    knob->setGeometry(0, 0, 22, 22);
    TCorvaneTrackBar bar;
    bar.SetFontSize(13);
    // No callback is given, so the bar must accept an empty one: SnapToItem below moves the knob
    // with nobody to report to.
    bar.TransformIntoCorvaneSlider(layout, track, knob, nullptr,
                                   Lines({"0=None", "1=Blue", "2=Bronze", "3=Silver", "4=Gold"}));
    bar.SnapToItem(3);
    // Placed by hand, with no caption beside it: the knob is named as a screen would.
    knob->setAccessibleName("Discount");
    QCursor::setPos(2000, 2000);  // no item under the mouse
    vx::testing::TakePicture(form, "widgets_menu_trackbar", QSize(900, 200));
    // The menu with its six items, the second selected; the slider's five values as its
    // labels, the knob on "Silver".
    ASSERT_EQ(menu->ItemCount(), 6);
    const char* items[] = {"Lives assured", "Benefits", "Loadings", "Commission", "Proposal", "Application"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(menu->Item(i)->TextElement()->text().toStdString(), items[i]);
        EXPECT_TRUE(menu->Item(i)->isVisible()) << i;
        EXPECT_EQ(menu->Item(i)->Selected(), i == 1) << i;
    }
    EXPECT_EQ(menu->ActiveIndex(), 1);
    const char* values[] = {"None", "Blue", "Bronze", "Silver", "Gold"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(bar.Label(i), nullptr) << i;
        EXPECT_EQ(bar.Label(i)->text().toStdString(), values[i]);
        EXPECT_TRUE(bar.Label(i)->isVisible()) << i;
    }
    EXPECT_EQ(bar.LastSelectedIndex(), 3);
    EXPECT_DOUBLE_EQ(knob->x(), bar.GetSnapValue(3));
}

}  // namespace
}  // namespace vx::controls
