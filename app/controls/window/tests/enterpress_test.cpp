// Enter presses the focused button, and Enter in a field presses its form's default.
#include "app/controls/window/enterpress.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

// Sends Enter to buttons and fields and counts the clicks that result. The fixture builds a page
// with an inner form, whose default button is set through SetDefaultButton, and puts another field
// and a tool button outside that form. Each button's clicked signal raises its own counter, so a
// test sees which button was pressed and how often.
struct TEnterPressAppFirst {
    TEnterPressAppFirst() { vx::testing::ScreenApp(); }
};

// Bases are constructed in the order listed and before members, so ScreenApp has been called
// before the constructor body creates the first widget.
class EnterPressTest : public ::testing::Test, TEnterPressAppFirst {
protected:
    EnterPressTest() {
        page_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(page_.get());
        form_ = new QWidget;
        auto* inner = new QVBoxLayout(form_);
        field_ = new QLineEdit;
        box_ = new QCheckBox("Smoker");
        save_ = new QPushButton("Save");
        other_ = new QPushButton("Detail");
        tool_ = new QToolButton;
        inner->addWidget(field_);
        inner->addWidget(box_);
        inner->addWidget(save_);
        inner->addWidget(other_);
        // Gives the form its parent; from here on the page owns it, and deleting page_ deletes the
        // widgets below it.
        column->addWidget(form_);
        outside_ = new QLineEdit;
        column->addWidget(outside_);
        column->addWidget(tool_);
        // The handler copies the pointer, not the loop variable, so it goes on raising the
        // fixture's counter after the loop has ended.
        for (auto [button, count] : {std::pair<QAbstractButton*, int*>{save_, &saves_}, {other_, &others_}, {tool_, &tools_}})
            QObject::connect(button, &QAbstractButton::clicked, [count] { ++*count; });
        SetDefaultButton(form_, save_);
        page_->show();
    }

    std::unique_ptr<QWidget> page_;
    QWidget* form_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLineEdit* outside_ = nullptr;
    QCheckBox* box_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* other_ = nullptr;
    QToolButton* tool_ = nullptr;
    int saves_ = 0, others_ = 0, tools_ = 0;
};

TEST_F(EnterPressTest, EnterOnAFocusedButtonPressesItOnce) {
    struct TCase {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    // The main key and the keypad key have different codes, and the keypad one arrives with
    // KeypadModifier, which must not block the press as Control does further down.
    for (const TCase& c : {TCase{Qt::Key_Return, Qt::NoModifier}, TCase{Qt::Key_Enter, Qt::KeypadModifier}}) {
        // Starting again from zero makes the expected 1 hold for each key on its own.
        saves_ = others_ = tools_ = 0;
        other_->setFocus();
        QTest::keyClick(other_, c.key, c.mods);
        tool_->setFocus();
        QTest::keyClick(tool_, c.key, c.mods);
        EXPECT_EQ(others_, 1) << c.key;
        EXPECT_EQ(tools_, 1) << c.key;
        EXPECT_EQ(saves_, 0) << "the focused button, not the default, is pressed";
    }
}

TEST_F(EnterPressTest, EnterInAFieldOfTheFormPressesItsDefault) {
    EXPECT_TRUE(save_->isDefault());
    EXPECT_EQ(DefaultButtonOf(form_), save_);
    int returns = 0;
    QObject::connect(field_, &QLineEdit::returnPressed, [&returns] { ++returns; });
    field_->setFocus();
    QTest::keyClick(field_, Qt::Key_Return);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(returns, 1) << "the field sees its Enter first";
    box_->setFocus();
    QTest::keyClick(box_, Qt::Key_Enter, Qt::KeypadModifier);
    // The counter is not reset: one press came from the field and the second from the check box.
    EXPECT_EQ(saves_, 2);
}

// The cases share one check of saves_ after the four presses, so a failure there does not tell
// which case pressed the button.
TEST_F(EnterPressTest, NoDefaultPressedOutsideTheFormNorWhenDisabledOrWithAModifier) {
    outside_->setFocus();
    QTest::keyClick(outside_, Qt::Key_Return);
    field_->setFocus();
    QTest::keyClick(field_, Qt::Key_Return, Qt::ControlModifier);
    save_->setEnabled(false);
    QTest::keyClick(field_, Qt::Key_Return);
    // Enabled again before it is hidden, so that only being hidden can hold back the next press.
    save_->setEnabled(true);
    save_->hide();
    QTest::keyClick(field_, Qt::Key_Return);
    EXPECT_EQ(saves_, 0);
    other_->setEnabled(false);
    // A disabled widget does not take the focus, so the key is sent to the button directly.
    other_->setFocus();
    QTest::keyClick(other_, Qt::Key_Return);
    EXPECT_EQ(others_, 0);
}

}  // namespace
}  // namespace vx::controls
