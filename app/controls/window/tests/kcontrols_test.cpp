// The input controls driven as a person would: glow, overlay, money text, typing rules,
// lookup combos bound to the quote.
#include "app/controls/window/kcontrols.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "app/controls/core/tests/lookuplist.h"
#include "app/controls/window/controlhelpers.h"
#include "foundation/startupstate.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

using vx::testing::ScreenApp;

// A window holding the controls of a test, with the program's number format.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        FormatSettings() = ApplicationFormatSettings("R");
        layout_->setContentsMargins(10, 10, 10, 10);
        window_.resize(300, 300);
    }
    template <class T>
    T* Add(const char* name) {
        auto* c = new T(&window_);
        c->setObjectName(name);
        layout_->addWidget(c);
        return c;
    }
    void Show() {
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    // Made first: the window below needs the application.
    QApplication& app_ = ScreenApp();
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
    QWidget window_;
    QVBoxLayout* layout_ = new QVBoxLayout(&window_);
};

TEST_F(ControlsTest, EditGlowsWhileEmptyAndValidated) {
    auto* edit = Add<TKEdit>("edtName");
    Show();
    EXPECT_FALSE(edit->GlowVisible());
    edit->SetContentValidation(true);
    EXPECT_TRUE(edit->GlowVisible());
    vx::testing::TypeInto(&window_, "edtName", "J");
    EXPECT_FALSE(edit->GlowVisible());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit->GlowVisible());
    edit->SetContentValidation(false);
    EXPECT_FALSE(edit->GlowVisible());
    // Switching validation on over a filled edit leaves a glow set directly as it is.
    edit->setText("x");
    edit->SetShowInnerGlow(true);
    edit->SetContentValidation(true);
    EXPECT_TRUE(edit->GlowVisible());
}

TEST_F(ControlsTest, HandlersRunAfterTheOwnHandling) {
    auto* edit = Add<TKEdit>("edtName");
    edit->SetContentValidation(true);
    Show();
    std::vector<bool> glowSeen;
    int typed = 0;
    edit->SetOnChangeTracking([&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        glowSeen.push_back(edit->GlowVisible());
    });
    edit->SetOnTyping([&](QObject*) { ++typed; });
    vx::testing::TypeInto(&window_, "edtName", "ab");
    edit->setText("");
    EXPECT_EQ(glowSeen, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(typed, 2);
}

TEST_F(ControlsTest, MoneyEditHidesALoneZeroUnlessAllowed) {
    auto* money = Add<TKTMSFMXEdit>("edtPremium");
    auto* other = Add<TKEdit>("edtOther");
    money->SetEditType(TEditType::etMoney);
    Show();
    other->setFocus();
    money->setText("0");
    money->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(money->text(), "") << "emptied on entering";
    money->setText("0");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(money->text(), "") << "emptied on leaving";
    EXPECT_EQ(money->Value(), 0);
    money->SetAllowZeroValueForMoney(true);
    money->setText("0");
    money->setFocus();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(money->text(), "0");
    // Only money edits do it.
    money->SetEditType(TEditType::etNumeric);
    money->SetAllowZeroValueForMoney(false);
    money->setFocus();
    other->setFocus();
    EXPECT_EQ(money->text(), "0");
}

// A field of amounts with cents shows them once left; one without shows a whole amount bare.
TEST_F(ControlsTest, AMoneyEditWithCentsShowsTwoDecimalsOnceLeft) {
    auto* fee = Add<TKTMSFMXEdit>("edtFee");
    fee->SetEditType(TEditType::etMoney);
    fee->SetMoneyWithCents(true);
    auto* other = Add<TKEdit>("edtOther");
    Show();
    for (auto [typed, shown] : {std::pair{"1500", "1 500,00"}, {"64,9", "64,90"}, {"517,79", "517,79"}}) {
        fee->clear();
        vx::testing::TypeInto(&window_, "edtFee", typed);
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fee->hasFocus(); }));
        EXPECT_EQ(fee->text().toStdString(), shown) << typed;
    }
    // An empty field stays empty.
    fee->clear();
    fee->setFocus();
    other->setFocus();
    EXPECT_EQ(fee->text(), "");
}

// Moving through a money edit with nothing typed leaves its lone zero as it was shown, and
// tells no one of a change; what was typed there is handled as ever.
TEST_F(ControlsTest, PassingThroughAMoneyEditChangesNothing) {
    auto* money = Add<TKTMSFMXEdit>("edtIncome");
    auto* other = Add<TKEdit>("edtOther");
    money->SetEditType(TEditType::etMoney);
    int changes = 0;
    money->SetOnChangeTracking([&changes](QObject*) { ++changes; });
    Show();
    other->setFocus();
    money->setText("0");
    changes = 0;
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), money);
    EXPECT_EQ(money->text(), "") << "emptied to type over";
    QTest::keyClick(money, Qt::Key_Tab);
    EXPECT_EQ(money->text(), "0");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(money->Value(), 0);

    struct TCase {
        const char* typed;  // then Backspaces, one per character
        bool erase;
        const char* left;
    };
    for (const TCase& c : {TCase{"0", false, ""}, TCase{"12", false, "12"}, TCase{"5", true, ""}}) {
        SCOPED_TRACE(c.typed);
        money->setText("0");
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        QTest::keyClicks(money, c.typed);
        if (c.erase)
            for (const char* p = c.typed; *p; ++p) QTest::keyClick(money, Qt::Key_Backspace);
        QTest::keyClick(money, Qt::Key_Tab);
        EXPECT_EQ(money->text(), c.left);
    }
}

TEST_F(ControlsTest, ValueReadsTheNumberInTheProgramsFormat) {
    auto* edit = Add<TKTMSFMXEdit>("edtAmount");
    edit->setText("1 234,5");
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    edit->setText("abc");
    EXPECT_EQ(edit->Value(), 0);
    edit->SetValue(250000.75);
    EXPECT_EQ(edit->text(), "250000,75");
}

TEST_F(ControlsTest, TypingKeepsWhatTheEditTypeAllows) {
    auto* numeric = Add<TKTMSFMXEdit>("edtNumber");
    numeric->SetEditType(TEditType::etNumeric);
    auto* limited = Add<TKTMSFMXEdit>("edtCode");
    limited->SetMaxLength(4);
    auto* none = Add<TKTMSFMXEdit>("edtNone");
    none->SetEditType(TEditType::etValidChars);
    Show();
    vx::testing::TypeInto(&window_, "edtNumber", "12ab3");
    EXPECT_EQ(numeric->text(), "123");
    vx::testing::TypeInto(&window_, "edtCode", "ABCDEF");
    EXPECT_EQ(limited->text(), "ABCD");
    vx::testing::TypeInto(&window_, "edtNone", "xyz");
    EXPECT_EQ(none->text(), "");
    // Text set by code is not typing: it stays as set.
    numeric->setText("4a");
    EXPECT_EQ(numeric->text(), "4a");
}

// What the typing rules leave out is said at the field, and the word goes with the next
// accepted keystroke.
TEST_F(ControlsTest, ALimitOrACharacterRefusedIsSaidAtTheField) {
    window_.resize(600, 300);
    auto* code = Add<TKTMSFMXEdit>("edtCode");
    code->SetMaxLength(6);
    code->setMaximumWidth(120);
    auto* house = Add<TKTMSFMXEdit>("edtHouse");
    house->SetEditType(TEditType::etValidChars);
    house->SetValidChars("0123456789");
    auto* qtLimited = Add<TKEdit>("edtName");
    qtLimited->setMaxLength(3);
    Show();
    vx::testing::TypeInto(&window_, "edtCode", "BRK12345");
    EXPECT_EQ(code->text(), "BRK123");
    EXPECT_EQ(code->Notice(), "At most 6 characters can be entered here.");
    EXPECT_EQ(code->accessibleDescription(), code->Notice());
    auto* notice = window_.findChild<QLabel*>("FieldNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // Beside the field, clear of it.
    EXPECT_GE(notice->x(), code->mapTo(&window_, QPoint(code->width(), 0)).x());
    // Typing on keeps the word; it goes once the adviser comes back and types again.
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_EQ(code->Notice(), "At most 6 characters can be entered here.");
    vx::testing::TypeInto(&window_, "edtHouse", "WB001");
    EXPECT_EQ(house->text(), "001");
    EXPECT_EQ(house->Notice(), "Only digits can be entered here.");
    EXPECT_EQ(code->Notice(), "");  // left: the word went with the focus
    EXPECT_EQ(code->accessibleDescription(), "");
    // Qt's own limit of a plain edit: the character it does not take is told too.
    vx::testing::TypeInto(&window_, "edtName", "Anna");
    EXPECT_EQ(qtLimited->text(), "Ann");
    EXPECT_EQ(qtLimited->Notice(), "At most 3 characters can be entered here.");
    // A paste cut to the limit is told as well.
    qtLimited->clear();
    QApplication::clipboard()->setText("Bernadette");
    qtLimited->setFocus();
    QTest::keySequence(qtLimited, QKeySequence::Paste);
    EXPECT_EQ(qtLimited->text(), "Ber");
    EXPECT_EQ(qtLimited->Notice(), "At most 3 characters can be entered here.");
}

// A word raised while the field does not have the focus (keys sent to it from elsewhere)
// goes with the next move of the focus, rather than standing over the pages that follow.
TEST_F(ControlsTest, AFieldNoticeRaisedWithoutTheFocusGoesWithTheNextMove) {
    window_.resize(600, 300);
    auto* limited = Add<TKEdit>("edtName");
    limited->setMaxLength(3);
    auto* first = Add<TKEdit>("edtFirst");
    auto* second = Add<TKEdit>("edtSecond");
    Show();
    first->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(limited, "Anna");  // delivered to the field, the focus elsewhere
    ASSERT_FALSE(limited->hasFocus());
    EXPECT_EQ(limited->Notice(), "At most 3 characters can be entered here.");
    second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(limited->Notice(), "");
}

// An amount typed with thousands separators is read as meant and written back in the
// program's form; a character an amount does not have, or a digit past the limit, is not
// taken and the field says so; what cannot be read is refused at the field, never read as
// another amount.
TEST_F(ControlsTest, AMoneyEditReadsAnAmountAsMeantOrSaysWhyNot) {
    auto* income = Add<TKTMSFMXEdit>("edtIncome");
    income->SetEditType(TEditType::etMoney);
    income->SetMaxLength(13);
    auto* other = Add<TKEdit>("edtOther");
    Show();
    struct Case {
        const char* typed;
        const char* kept;       // the text after leaving the field
        double value;
        const char* notice;     // a part of what the field says; empty: nothing
    } cases[] = {
        {"25,000.50", "25 000,50", 25000.5, ""},
        {"25 000,50", "25 000,50", 25000.5, ""},
        {"25.000,50", "25 000,50", 25000.5, ""},
        {"1000000", "1 000 000", 1000000, ""},
        {"35000", "35 000", 35000, ""},
        {"25000,5", "25 000,50", 25000.5, ""},
        {"1234567890123456", "1 234 567 890 123", 1234567890123, ""},
        {"-2abc5e15,000.50", "2515,000.50", 0, "in threes"},
        {"25,00,000", "25,00,000", 0, "in threes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        income->clear();
        income->HideNotice();
        vx::testing::TypeInto(&window_, "edtIncome", c.typed);
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !income->hasFocus(); }));
        EXPECT_EQ(income->text(), c.kept);
        EXPECT_DOUBLE_EQ(income->Value(), c.value);
        if (*c.notice)
            EXPECT_NE(income->Notice().toStdString().find(c.notice), std::string::npos) << income->Notice().toStdString();
        else
            EXPECT_EQ(income->Notice(), "");
    }
    // Digits past the limit are not taken, and the field says so while the adviser types.
    income->clear();
    vx::testing::TypeInto(&window_, "edtIncome", "1234567890123456");
    EXPECT_EQ(income->text(), "1234567890123");
    EXPECT_EQ(income->Notice(), "An amount has at most 13 digits before its decimals.");
    // Letters typed are not taken, and the field says so at once.
    income->clear();
    vx::testing::TypeInto(&window_, "edtIncome", "12x");
    EXPECT_EQ(income->text(), "12");
    EXPECT_NE(income->Notice().toStdString().find("only digits, blanks"), std::string::npos);
    // A pasted amount of too many digits is not taken in part.
    income->clear();
    QApplication::clipboard()->setText("9876543210987654");
    QTest::keySequence(income, QKeySequence::Paste);
    EXPECT_EQ(income->text(), "");
    EXPECT_EQ(income->Notice(), "An amount has at most 13 digits before its decimals.");
}

TEST_F(ControlsTest, OverlayFollowsTheControlsOwnEnabledOnly) {
    auto* edit = Add<TKEdit>("edtA");
    auto* combo = Add<TKComboBox>("cbB");
    auto* money = Add<TKTMSFMXEdit>("edtC");
    Show();
    edit->SetEnabled(false);
    EXPECT_TRUE(edit->OverlayVisible());
    edit->SetEnabled(true);
    EXPECT_FALSE(edit->OverlayVisible());
    // Disabled past the control: no overlay until the helper repairs it.
    static_cast<QWidget*>(edit)->setEnabled(false);
    static_cast<QWidget*>(combo)->setEnabled(false);
    EXPECT_FALSE(edit->OverlayVisible());
    EXPECT_FALSE(combo->OverlayVisible());
    TKEditComponentHelper::UpdateAlreadyDisabledComponents(&window_);
    EXPECT_TRUE(edit->OverlayVisible());
    EXPECT_TRUE(combo->OverlayVisible());
    EXPECT_FALSE(money->OverlayVisible());
    // The repair never hides an overlay.
    static_cast<QWidget*>(edit)->setEnabled(true);
    edit->RefreshDisabledRect();
    EXPECT_TRUE(edit->OverlayVisible());
}

TEST_F(ControlsTest, RadioGroupGlowsUntilAnswered) {
    auto* yes = Add<TKRadioButton>("rbYes");
    auto* no = Add<TKRadioButton>("rbNo");
    auto* other = Add<TKRadioButton>("rbOther");
    yes->SetGroupName("smoker");
    no->SetGroupName("smoker");
    other->SetGroupName("gender");
    other->setChecked(true);
    Show();
    yes->SetContentValidation(true);
    no->SetContentValidation(true);
    EXPECT_TRUE(yes->GlowVisible());
    EXPECT_TRUE(no->GlowVisible());
    int calls = 0;
    no->SetOnChangeCallBack([&](QObject* s) {
        EXPECT_EQ(s, no);
        ++calls;
    });
    vx::testing::Click(&window_, "rbNo");
    EXPECT_TRUE(no->isChecked());
    EXPECT_FALSE(no->GlowVisible());
    EXPECT_EQ(calls, 1);
    // Another group stays as it was.
    EXPECT_TRUE(other->isChecked());
    vx::testing::Click(&window_, "rbYes");
    EXPECT_FALSE(no->isChecked());
    EXPECT_FALSE(yes->GlowVisible());
    // A click on the ticked answer keeps it: the group never goes unanswered again.
    vx::testing::Click(&window_, "rbYes");
    EXPECT_TRUE(yes->isChecked());
    EXPECT_FALSE(no->isChecked());
    EXPECT_FALSE(yes->GlowVisible());
}

// Two groups of option buttons between two fields, as a person form has them.
class RadioGroupKeys : public ControlsTest {
protected:
    void SetUp() override {
        before = Add<TKEdit>("edtBefore");
        id = Add<TKRadioButton>("rbID");
        passport = Add<TKRadioButton>("rbPassport");
        english = Add<TKRadioButton>("rbEnglish");
        afrikaans = Add<TKRadioButton>("rbAfrikaans");
        after = Add<TKEdit>("edtAfter");
        for (TKRadioButton* r : {id, passport}) r->SetGroupName("idtype");
        for (TKRadioButton* r : {english, afrikaans}) r->SetGroupName("language");
        id->setText("ID");
        passport->setText("Passport");
        english->setText("English");
        afrikaans->setText("Afrikaans");
        Show();
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    QWidget* Key(int key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(Focused(), static_cast<Qt::Key>(key), mods);
        return Focused();
    }
    TKEdit *before = nullptr, *after = nullptr;
    TKRadioButton *id = nullptr, *passport = nullptr, *english = nullptr, *afrikaans = nullptr;
};

TEST_F(RadioGroupKeys, EachGroupIsOneTabStopThatLandsOnItsTickedButton) {
    before->setFocus(Qt::TabFocusReason);
    // Unanswered groups: Tab lands on the first button, Shift+Tab on the last.
    EXPECT_EQ(Key(Qt::Key_Tab), id);
    EXPECT_EQ(Key(Qt::Key_Tab), english);
    EXPECT_EQ(Key(Qt::Key_Tab), after);
    EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), afrikaans);
    EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), passport);
    EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), before);
    // Answered: the ticked button is the group's stop, both ways.
    passport->setChecked(true);
    english->setChecked(true);
    EXPECT_EQ(Key(Qt::Key_Tab), passport);
    EXPECT_EQ(Key(Qt::Key_Tab), english);
    EXPECT_EQ(Key(Qt::Key_Tab), after);
    EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), english);
    EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), passport);
    EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), before);
    // Nothing ticked or unticked by moving through.
    EXPECT_TRUE(passport->isChecked());
    EXPECT_FALSE(id->isChecked());
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(afrikaans->isChecked());
}

TEST_F(RadioGroupKeys, ArrowsMoveInsideTheGroupAndTickTheButtonReached) {
    int changes = 0;
    passport->SetOnChangeCallBack([&](QObject*) { ++changes; });
    english->setChecked(true);
    id->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Key(Qt::Key_Right), passport);
    EXPECT_TRUE(passport->isChecked());
    EXPECT_FALSE(id->isChecked());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Key(Qt::Key_Down), id);  // round to the first
    EXPECT_TRUE(id->isChecked());
    EXPECT_FALSE(passport->isChecked());
    EXPECT_EQ(Key(Qt::Key_Left), passport);
    EXPECT_EQ(Key(Qt::Key_Up), id);
    // The other group is not touched.
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(afrikaans->isChecked());
    // A hidden button of the group is passed over.
    passport->hide();
    EXPECT_EQ(Key(Qt::Key_Right), id);
}

TEST_F(RadioGroupKeys, TheGroupsKeepTheirAnswersAsStoredValuesNeedThem) {
    // Still exclusive by group name only, and a group may be reset to unanswered (a form
    // loaded with no answer), which an auto-exclusive group would refuse.
    id->setChecked(true);
    passport->setChecked(true);
    EXPECT_FALSE(id->isChecked());
    passport->setChecked(false);
    EXPECT_FALSE(passport->isChecked());
    EXPECT_TRUE(passport->GroupUnanswered());
    // A click on the ticked answer keeps it.
    vx::testing::Click(&window_, "rbID");
    vx::testing::Click(&window_, "rbID");
    EXPECT_TRUE(id->isChecked());
    // Heard as option buttons, each named by its text.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(id);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::RadioButton);
    EXPECT_EQ(iface->text(QAccessible::Name), "ID");
    EXPECT_TRUE(iface->state().checked);
}

TEST_F(ControlsTest, PlainRadioButtonsInTheSameWindowAreNoPartOfAGroup) {
    // Plain buttons come first, so a typed search that took them for ours would read
    // them as ours.
    auto* plainOn = Add<QRadioButton>("rbPlainOn");
    auto* plainOff = Add<QRadioButton>("rbPlainOff");
    plainOn->setAutoExclusive(false);
    plainOff->setAutoExclusive(false);
    plainOn->setChecked(true);
    auto* yes = Add<TKRadioButton>("rbYes");
    auto* no = Add<TKRadioButton>("rbNo");
    yes->SetGroupName("smoker");
    no->SetGroupName("smoker");
    Show();
    vx::testing::Click(&window_, "rbYes");
    vx::testing::Click(&window_, "rbNo");
    EXPECT_FALSE(yes->isChecked());
    EXPECT_TRUE(no->isChecked());
    EXPECT_TRUE(plainOn->isChecked());
    EXPECT_FALSE(plainOff->isChecked());
    no->SetContentValidation(true);
    EXPECT_FALSE(no->GlowVisible());
}

TEST_F(ControlsTest, AReplacedChangeHandlerLeavesTheGlowToContentValidation) {
    auto* box = Add<TKCheckBox>("cbAgree");
    Show();
    box->SetContentValidation(true);
    EXPECT_TRUE(box->GlowVisible());
    vx::testing::Click(&window_, "cbAgree");
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->GlowVisible());
    int replaced = 0;
    box->SetOnChange([&](QObject*) { ++replaced; });
    vx::testing::Click(&window_, "cbAgree");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->GlowVisible());
    EXPECT_EQ(replaced, 1);
    box->SetContentValidation(true);
    EXPECT_TRUE(box->GlowVisible());
}

class BoundControlsTest : public ControlsTest {
protected:
    BoundControlsTest() { quote_.InitializeDAO(""); }
    vx::testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity quote_;
};

TEST_F(BoundControlsTest, ComboWithOneRowSelectsItAndWritesItsCode) {
    auto list = testing::LookupList({{"M", "Monthly"}});
    auto* combo = Add<TKComboBox>("cbFrequency");
    combo->SetContentValidation(true);
    quote_.SetProperty("LmrQuoteFrequency", TValue("X"));
    TLiveBindingsHelper::PopulateCombobox(quote_, *combo, "LmrQuoteFrequency", list.get(), "CODE", "DESCR", true);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(quote_.GetProperty("LmrQuoteFrequency").AsString(), "M");
    EXPECT_FALSE(combo->GlowVisible());
}

TEST_F(BoundControlsTest, ComboGlowsWhenNoCodeMatchesAndFollowsThePropertyAfterwards) {
    auto list = testing::LookupList({{"M", "Monthly"}, {"Q", "Quarterly"}, {"Y", "Yearly"}});
    auto* combo = Add<TKComboBox>("cbFrequency");
    combo->SetContentValidation(true);
    Show();
    quote_.SetProperty("LmrQuoteFrequency", TValue("X"));
    int callbacks = 0;
    std::string seen;
    combo->SetOnChange([&](QObject*) {
        ++callbacks;
        seen = quote_.GetProperty("LmrQuoteFrequency").AsString();
    });
    TLiveBindingsHelper::PopulateCombobox(quote_, *combo, "LmrQuoteFrequency", list.get(), "CODE", "DESCR", true);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(combo->GlowVisible());
    EXPECT_EQ(quote_.GetProperty("LmrQuoteFrequency").AsString(), "X") << "left as it was";
    EXPECT_TRUE(combo->ListValue().IsNull());
    EXPECT_EQ(callbacks, 0);
    // The adviser picks: the property has the code by the time the handler runs.
    vx::testing::PickItem(&window_, "cbFrequency", "Quarterly");
    EXPECT_EQ(quote_.GetProperty("LmrQuoteFrequency").AsString(), "Q");
    EXPECT_EQ(seen, "Q");
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(combo->GlowVisible());
    // The quote changes: the combo follows.
    quote_.SetProperty("LmrQuoteFrequency", TValue("Y"));
    EXPECT_EQ(combo->currentText(), "Yearly");
    // Unbound, it no longer does.
    TLiveBindingsHelper::UnBindComboBox(quote_, *combo, "LmrQuoteFrequency");
    quote_.SetProperty("LmrQuoteFrequency", TValue("M"));
    EXPECT_EQ(combo->currentText(), "Yearly");
}

TEST_F(BoundControlsTest, RefillingSelectsTheBoundCodeAmongNewRows) {
    auto first = testing::LookupList({{"M", "Monthly"}, {"Y", "Yearly"}});
    auto second = testing::LookupList({{"Y", "Annually"}, {"M", "Each month"}});
    auto* combo = Add<TKComboBox>("cbFrequency");
    quote_.SetProperty("LmrQuoteFrequency", TValue("Y"));
    TLiveBindingsHelper::PopulateCombobox(quote_, *combo, "LmrQuoteFrequency", first.get(), "CODE", "DESCR", false);
    EXPECT_EQ(combo->currentText(), "Yearly");
    TLiveBindingsHelper::PopulateCombobox(quote_, *combo, "LmrQuoteFrequency", second.get(), "CODE", "DESCR", false);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "Annually");
    EXPECT_EQ(combo->ListValue().AsString(), "Y");
    combo->SetListValue(TValue("M"));
    EXPECT_EQ(combo->currentText(), "Each month");
    combo->SetListValue(TValue("Z"));
    EXPECT_EQ(combo->currentText(), "Each month");
}

TEST_F(BoundControlsTest, MoneyEditHandlerSeesThePropertyNotYetUpdated) {
    auto* fee = Add<TKTMSFMXEdit>("edtPolicyFee");
    Show();
    quote_.Bind("PolicyFee", fee->Access(), "Value");
    double seen = -1;
    fee->SetOnChangeTracking([&](QObject*) { seen = quote_.GetProperty("PolicyFee").AsFloat(); });
    vx::testing::TypeInto(&window_, "edtPolicyFee", "15,5");
    EXPECT_DOUBLE_EQ(quote_.GetProperty("PolicyFee").AsFloat(), 15.5);
    EXPECT_DOUBLE_EQ(seen, 15);
    quote_.SetProperty("PolicyFee", TValue(20.25));
    EXPECT_EQ(fee->text(), "20,25");
    quote_.UnBind("PolicyFee", fee->Access().get(), "Value");
}

}  // namespace
}  // namespace vx::controls

namespace vx::controls {
namespace {

TEST_F(BoundControlsTest, SpinBoxFollowsAndFeedsItsProperty) {
    auto* spin = Add<TKSpinBox>("spnPolicyFee");
    spin->setRange(0, 1000);
    int tracked = 0;
    spin->SetOnChangeTracking([&](QObject*) { ++tracked; });
    quote_.Bind("PolicyFee", spin->Access(), "Value");
    quote_.SetProperty("PolicyFee", TValue(12.5));
    EXPECT_DOUBLE_EQ(spin->value(), 12.5);
    spin->setValue(40);
    EXPECT_DOUBLE_EQ(quote_.GetProperty("PolicyFee").AsFloat(), 40);
    EXPECT_GE(tracked, 1);
    quote_.UnBind("PolicyFee", spin->Access().get(), "Value");
}

TEST_F(ControlsTest, TransparentEditsDropTheirFrameAndListItemsTakeTheDefaultFont) {
    auto* edit = Add<TKEdit>("edtNote");
    edit->SetTransparent(true);
    EXPECT_TRUE(edit->Transparent());
    EXPECT_FALSE(edit->hasFrame());
    edit->SetTransparent(false);
    EXPECT_TRUE(edit->hasFrame());
    QListWidget list;
    list.addItems({"Life cover", "Disability"});
    QFont odd("Courier");
    odd.setPixelSize(25);
    list.item(1)->setFont(odd);
    TFMXFontChanger::StyleListViewItemsText(&list);
    EXPECT_EQ(list.item(1)->font().pixelSize(), 13);
    EXPECT_EQ(list.item(1)->foreground().color(), QColor(0x33, 0x33, 0x33));
}

}  // namespace
}  // namespace vx::controls
