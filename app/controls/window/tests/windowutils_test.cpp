// Tab order by position, the window list's keep-in-front step and the keyboard handler.
#include "app/controls/window/windowutils.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "app/controls/window/kcontrols.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

class WindowUtilsTest : public ::testing::Test {
protected:
    WindowUtilsTest() { vx::testing::ScreenApp(); }
};

QLineEdit* Edit(QWidget* parent, const char* name, int x, int y) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, 80, 24);
    return e;
}

// The focus chain from first, as object names.
std::vector<std::string> Chain(QWidget* first, int n) {
    std::vector<std::string> names;
    QWidget* w = first;
    for (int i = 0; i < n; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
        names.push_back(w->objectName().toStdString());
    }
    return names;
}

// A form of two columns side by side, each a grid of labelled fields, under a header
// row, with a row of two choices inside the first column: Tab goes down the first
// column, then down the second, whatever lies at the same height in the other.
TEST_F(WindowUtilsTest, TabGoesDownEachColumnOfAFormThenTheNext) {
    QWidget form;
    auto* page = new QVBoxLayout(&form);
    auto* header = new QHBoxLayout;
    page->addLayout(header);
    auto* columns = new QHBoxLayout;
    page->addLayout(columns);
    auto named = [](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        return e;
    };
    auto* back = new QPushButton("Back");
    back->setObjectName("btnBack");
    auto* next = new QPushButton("Next");
    next->setObjectName("btnNext");
    header->addWidget(back);
    header->addStretch();
    header->addWidget(next);
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    const char* leftNames[] = {"edtSurname", "edtFirstName", "edtSecondName"};
    const char* rightNames[] = {"edtAddress1", "edtAddress2", "edtAddress3", "edtAddress4"};
    for (int row = 0; row < 3; ++row) {
        left->addWidget(new QLabel("Label"), row, 0);
        left->addWidget(named(leftNames[row]), row, 1);
    }
    auto* choices = new QHBoxLayout;
    choices->addWidget(named("edtChoiceA"));
    choices->addWidget(named("edtChoiceB"));
    left->addLayout(choices, 3, 1);
    // The right column's rows added from the bottom up: the grid's rows decide.
    for (int row = 3; row >= 0; --row) {
        right->addWidget(new QLabel("Label"), row, 0);
        right->addWidget(named(rightNames[row]), row, 1);
    }
    form.resize(700, 300);
    form.show();
    FixTabOrder(&form);
    EXPECT_EQ(Chain(back, 11), (std::vector<std::string>{"btnBack", "btnNext", "edtSurname", "edtFirstName",
                                                         "edtSecondName", "edtChoiceA", "edtChoiceB", "edtAddress1",
                                                         "edtAddress2", "edtAddress3", "edtAddress4"}));
    // A child placed by hand, outside the layout, comes after what the layout places.
    auto* loose = named("edtLoose");
    loose->setParent(&form);
    loose->setGeometry(0, 0, 40, 20);
    FixTabOrder(&form);
    EXPECT_EQ(Chain(back, 12).back(), "edtLoose");
}

// A page whose back and next buttons are drawn above its fields, some of the fields made
// after the buttons (rows added at run time): the buttons picked go after every field, in
// their own order, and whatever followed the page before follows their last.
TEST_F(WindowUtilsTest, TheButtonsPickedComeAfterEveryFieldOfThePage) {
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    auto* page = new QWidget;
    outer->addWidget(page);
    auto* after = new QLineEdit;
    after->setObjectName("edtAfterThePage");
    outer->addWidget(after);
    auto* rows = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    rows->addLayout(bar);
    auto* back = new QPushButton("Back");
    back->setObjectName("LayoutBack");
    auto* next = new QPushButton("Next");
    next->setObjectName("LayoutNext");
    auto* add = new QPushButton("Add");
    add->setObjectName("btnAdd");
    bar->addWidget(back);
    bar->addWidget(add);
    bar->addWidget(next);
    for (const char* name : {"edtFirst", "edtSecond", "edtLate"}) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        rows->addWidget(e);
    }
    window.show();
    FixTabOrder(&window);
    const auto layoutOrder = Chain(back, 7);
    EXPECT_EQ(layoutOrder, (std::vector<std::string>{"LayoutBack", "btnAdd", "LayoutNext", "edtFirst", "edtSecond",
                                                     "edtLate", "edtAfterThePage"}));
    FixTabOrder(page, [](const QWidget* w) { return w->objectName().startsWith("Layout"); });
    EXPECT_EQ(Chain(add, 6), (std::vector<std::string>{"btnAdd", "edtFirst", "edtSecond", "edtLate", "LayoutBack",
                                                      "LayoutNext"}));
    EXPECT_EQ(Chain(next, 2).back(), "edtAfterThePage");
    // Nothing picked: the plain order by layout.
    FixTabOrder(page, nullptr);
    EXPECT_EQ(Chain(back, 6), std::vector<std::string>(layoutOrder.begin(), layoutOrder.begin() + 6));
}

TEST_F(WindowUtilsTest, TabOrderFollowsRowsThenColumnsAndNestedContainers) {
    QWidget form;
    form.resize(400, 300);
    QLineEdit* right = Edit(&form, "edtRight", 200, 10);
    QLineEdit* left = Edit(&form, "edtLeft", 10, 10);
    auto* panel = new QWidget(&form);
    panel->setObjectName("pnlDetails");
    panel->setGeometry(0, 50, 400, 100);
    Edit(panel, "edtInnerB", 100, 10);
    Edit(panel, "edtInnerA", 10, 10);
    QLineEdit* bottom = Edit(&form, "edtBottom", 10, 200);
    // Made at run time without a name: after what was collected before it.
    QLineEdit* unnamed = Edit(&form, "", 10, 0);
    FixTabOrder(&form);
    EXPECT_EQ(left->property("TabOrder").toInt(), 0);
    EXPECT_EQ(right->property("TabOrder").toInt(), 1);
    EXPECT_EQ(panel->property("TabOrder").toInt(), 2);
    EXPECT_EQ(bottom->property("TabOrder").toInt(), 3);
    EXPECT_EQ(unnamed->property("TabOrder").toInt(), 4);
    EXPECT_EQ(Chain(left, 6), (std::vector<std::string>{"edtLeft", "edtRight", "edtInnerA", "edtInnerB", "edtBottom", ""}));
}

TEST_F(WindowUtilsTest, TabOrderSkipsTheControlsOwnParts) {
    QWidget form;
    auto* a = new TKEdit(&form);
    a->setObjectName("edtA");
    a->setGeometry(10, 40, 80, 24);
    auto* b = new TKEdit(&form);
    b->setObjectName("edtB");
    b->setGeometry(10, 10, 80, 24);
    FixTabOrder(&form);
    EXPECT_EQ(Chain(b, 2), (std::vector<std::string>{"edtB", "edtA"}));
    EXPECT_EQ(b->property("TabOrder").toInt(), 0);
}

TEST_F(WindowUtilsTest, KeepInFrontShowsTheNewestWindowOnlyWhenAnotherIsInFront) {
    QWidget main, editor;
    TWindowsActiveWindowsHelper helper;
    helper.RegisterWindow(&main, true);
    helper.RegisterWindow(&editor, false);
    EXPECT_EQ(helper.GetMainWindow(), &main);
    helper.TimerWindowsActiveWindowsHelper(&editor);
    EXPECT_FALSE(editor.isVisible()) << "already in front: left alone";
    helper.TimerWindowsActiveWindowsHelper(&main);
    EXPECT_TRUE(editor.isVisible());
    helper.UnregisterWindow(&editor);
    helper.UnregisterWindow(&main);
    EXPECT_EQ(helper.GetMainWindow(), nullptr);
    EXPECT_EQ(&WindowsActiveWindowsHelper(), &WindowsActiveWindowsHelper());
}

TEST_F(WindowUtilsTest, KeyboardHandlerNeedsAFormAndShiftsOnlyForACoveredControl) {
    try {
        TVirtualKeyboardFormScrollHandler none(nullptr, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Form must be assigned. Please chekc that.");
    }
    QWidget form;
    form.resize(300, 400);
    auto* scroll = new QScrollArea(&form);
    scroll->setGeometry(0, 0, 300, 400);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setMinimumHeight(390);
    auto* top = Edit(content, "edtTop", 10, 10);
    auto* low = Edit(content, "edtLow", 10, 340);
    scroll->setWidget(content);
    form.show();
    QApplication::processEvents();
    TVirtualKeyboardFormScrollHandler handler(&form, scroll, content);
    EXPECT_FALSE(TVirtualKeyboardFormScrollHandler::IsKeyboardVisible());
    low->setFocus();
    QApplication::processEvents();
    handler.KeyboardShown(QRect(0, 250, 300, 150));
    EXPECT_TRUE(TVirtualKeyboardFormScrollHandler::IsKeyboardVisible());
    EXPECT_TRUE(handler.Shifted());
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    // A keyboard over nothing of the focused control resets the earlier shift.
    top->setFocus();
    QApplication::processEvents();
    scroll->verticalScrollBar()->setValue(0);
    handler.KeyboardShown(QRect(0, 250, 300, 150));
    EXPECT_FALSE(handler.Shifted());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(content->minimumHeight(), 390);
    handler.KeyboardHidden();
    EXPECT_FALSE(TVirtualKeyboardFormScrollHandler::IsKeyboardVisible());
}

}  // namespace
}  // namespace vx::controls

namespace vx::controls {
namespace {

// After an action the keyboard goes to a control that can take it: never one hidden, of
// no size, disabled or off the Tab chain, nor one outside the page.
TEST_F(WindowUtilsTest, TheKeyboardGoesOnlyWhereItCanBeUsed) {
    QWidget window;
    auto* outside = new QPushButton("Menu", &window);
    outside->setObjectName("outside");
    auto* page = new QWidget(&window);
    page->setObjectName("page");
    page->setGeometry(0, 40, 300, 200);
    auto* hidden = new QPushButton("Hidden", page);
    hidden->setObjectName("hidden");
    auto* squeezed = new QPushButton("Squeezed", page);
    squeezed->setObjectName("squeezed");
    squeezed->setGeometry(0, 0, 40, 0);
    auto* off = new QPushButton("Off", page);
    off->setObjectName("off");
    off->setEnabled(false);
    auto* clickOnly = new QPushButton("Click only", page);
    clickOnly->setObjectName("clickOnly");
    clickOnly->setFocusPolicy(Qt::ClickFocus);
    auto* back = new QPushButton("Back", page);
    back->setObjectName("back");
    back->setGeometry(0, 30, 60, 24);
    QLineEdit* field = Edit(page, "field", 0, 60);
    window.resize(320, 260);
    window.show();
    hidden->hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(FirstKeyboardControl(page), back);
    EXPECT_EQ(FirstKeyboardField(page), field);
    for (QWidget* unusable : {static_cast<QWidget*>(hidden), static_cast<QWidget*>(squeezed),
                              static_cast<QWidget*>(off), static_cast<QWidget*>(clickOnly)}) {
        SCOPED_TRACE(unusable->objectName().toStdString());
        EXPECT_FALSE(TakesKeyboard(unusable));
        outside->setFocus();
        EXPECT_TRUE(FocusAfterAction(unusable, page));
        EXPECT_EQ(QApplication::focusWidget(), back);
    }
    EXPECT_TRUE(FocusAfterAction(field, page));
    EXPECT_EQ(QApplication::focusWidget(), field);
    // A page with nothing to take the keyboard leaves it where it was.
    back->hide();
    field->hide();
    outside->setFocus();
    EXPECT_EQ(FirstKeyboardField(page), nullptr);
    EXPECT_FALSE(FocusAfterAction(nullptr, page));
    EXPECT_EQ(QApplication::focusWidget(), outside);
}

// A page that leads with a group of options gives the keyboard to its ticked option.
TEST_F(WindowUtilsTest, TheFirstFieldOfAGroupOfOptionsIsItsTickedOne) {
    QWidget window;
    auto* page = new QWidget(&window);
    auto* layout = new QVBoxLayout(page);
    std::vector<TKRadioButton*> options;
    for (const char* name : {"first", "second", "third"}) {
        auto* b = new TKRadioButton(page);
        b->setObjectName(name);
        b->setText(name);
        b->SetGroupName("Start");
        layout->addWidget(b);
        options.push_back(b);
    }
    window.resize(200, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(FirstKeyboardField(page), options[0]);
    options[1]->setChecked(true);
    EXPECT_EQ(FirstKeyboardField(page), options[1]);
    // A ticked option that cannot take the keyboard leaves the first.
    options[1]->setEnabled(false);
    EXPECT_EQ(FirstKeyboardField(page), options[0]);
}

}  // namespace
}  // namespace vx::controls
