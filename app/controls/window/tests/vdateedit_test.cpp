// The date field driven as a person would: typing the parts, the focus moving on,
// leaving a part, the glow of a missing or out-of-range date, the disabled look, the
// calendar drop-down and the callbacks a screen listens to.
#include "app/controls/window/vdateedit.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/core/fontrules.h"
#include "app/controls/window/controlhelpers.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::controls {
namespace {

using vx::testing::ScreenApp;

void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A window with a plain edit before and after the date field, so the focus can come in
// and leave as it does on a form.
class DateEditTest : public ::testing::Test {
protected:
    DateEditTest() {
        FormatSettings() = ApplicationFormatSettings("R");
        before_ = new QLineEdit(&window_);
        before_->setObjectName("edtBefore");
        date_ = new TVDateEdit(&window_);
        date_->setObjectName("dtBirth");
        after_ = new QLineEdit(&window_);
        after_->setObjectName("edtAfter");
        auto* layout = new QFormLayout(&window_);
        layout->addRow("Before", before_);
        layout->addRow("Date of birth", date_);
        layout->addRow("After", after_);
        date_->SetOnChange([this](QObject* sender) {
            EXPECT_EQ(sender, date_);
            ++changes_;
        });
        date_->SetOnDateChanged([this](TDateTime d) { picked_.push_back(d); });
    }
    void Show() {
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        Settle();
    }
    // A key pressed on whatever has the focus and released on whatever has it then (Tab
    // has moved it), the deferred focus moves run after it.
    static void Press(Qt::Key key, char c = 0) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (c)
            QTest::keyPress(focus, c);
        else
            QTest::keyPress(focus, key);
        QWidget* now = QApplication::focusWidget();
        if (c)
            QTest::keyRelease(now ? now : focus, c);
        else
            QTest::keyRelease(now ? now : focus, key);
        Settle();
    }
    static void Type(const QString& keys) {
        for (const QChar c : keys) Press(Qt::Key_unknown, c.toLatin1());
    }
    // Clicks into the year part and types the three parts; the focus moves on by itself.
    void TypeDate(const QString& year, const QString& month, const QString& day) {
        QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
        Settle();
        Type(year);
        if (QApplication::focusWidget() != date_->MonthEdit()) Press(Qt::Key_Tab);
        Type(month);
        if (QApplication::focusWidget() != date_->DayEdit()) Press(Qt::Key_Tab);
        Type(day);
        Press(Qt::Key_Tab);
    }
    static bool Red(const QLineEdit* edit) { return edit->property("invalid").toBool(); }
    QString FocusName() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString("(none)");
    }

    QApplication& app_ = ScreenApp();
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
    // Before the window: the handlers count into them until it is gone.
    int changes_ = 0;
    std::vector<TDateTime> picked_;
    QWidget window_;
    QLineEdit* before_ = nullptr;
    TVDateEdit* date_ = nullptr;
    QLineEdit* after_ = nullptr;
};

// An empty date field reads as the program's short date form, a filled one shows it.
TEST_F(DateEditTest, AnEmptyFieldPromptsWithTheShortDateForm) {
    const auto shown = [&](bool prompts) {
        QString text;
        for (const char* name : {"edtYear", "lblDateSeperator1", "edtMonth", "lblDateSeperator2", "edtDay"}) {
            if (auto* edit = date_->findChild<QLineEdit*>(name))
                text += prompts ? edit->placeholderText() : edit->text();
            else
                text += date_->findChild<QLabel*>(name)->text();
        }
        return text.toStdString();
    };
    EXPECT_EQ(shown(true), FormatSettings().ShortDateFormat);
    date_->SetDate(EncodeDate(2026, 12, 19));
    EXPECT_EQ(shown(false), FormatDateTime(FormatSettings().ShortDateFormat, EncodeDate(2026, 12, 19)));
}

TEST_F(DateEditTest, TypedDatesAreCheckedAsTheyAreLeft) {
    const struct {
        const char* Year;
        const char* Month;
        const char* Day;
        bool Valid;
        bool YearRed, MonthRed, DayRed;
        TDateTime Date;
    } cases[] = {
        {"1899", "01", "01", false, true, false, true, 0},
        {"1900", "01", "01", true, false, false, false, EncodeDate(1900, 1, 1)},
        {"2020", "13", "01", false, false, true, true, 0},
        {"2020", "02", "29", true, false, false, false, EncodeDate(2020, 2, 29)},
        {"2021", "02", "29", false, false, false, true, 0},
        {"2021", "4", "31", false, false, false, true, 0},
    };
    date_->SetContentValidation(true);
    Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Year) + "-" + c.Month + "-" + c.Day);
        date_->Clear();
        picked_.clear();
        TypeDate(c.Year, c.Month, c.Day);
        EXPECT_EQ(FocusName(), "edtAfter");
        EXPECT_EQ(Red(date_->YearEdit()), c.YearRed);
        EXPECT_EQ(Red(date_->MonthEdit()), c.MonthRed);
        EXPECT_EQ(Red(date_->DayEdit()), c.DayRed);
        // The day, left last, leaves the glow of a date that is not whole.
        EXPECT_EQ(date_->GlowVisible(), !c.Valid);
        EXPECT_EQ(date_->Date(), c.Date);
        EXPECT_EQ(date_->IsDateValid(), c.Valid);
        if (c.Valid) {
            ASSERT_FALSE(picked_.empty());
            EXPECT_EQ(picked_.back(), c.Date);
        } else {
            EXPECT_TRUE(picked_.empty());
        }
    }
}

TEST_F(DateEditTest, TheFocusMovesOnAsThePartsFill) {
    Show();
    QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
    Settle();
    Type("202");
    EXPECT_EQ(FocusName(), "edtYear");
    Type("4");
    EXPECT_EQ(FocusName(), "edtMonth");
    // "3" and leaving the month shows "03"; Tab goes on to the day.
    Type("3");
    EXPECT_EQ(FocusName(), "edtMonth");
    Press(Qt::Key_Tab);
    EXPECT_EQ(date_->MonthEdit()->text(), "03");
    EXPECT_EQ(FocusName(), "edtDay");
    Type("15");
    EXPECT_EQ(FocusName(), "edtDay");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtAfter");
    EXPECT_EQ(date_->Date(), EncodeDate(2024, 3, 15));
    ASSERT_EQ(picked_.size(), 1u);
    EXPECT_EQ(picked_[0], EncodeDate(2024, 3, 15));
}

// The adviser who types each part and Tab after it, not waiting to see the focus move on
// by itself, gets every part where it was typed: the Tab after a full part only confirms
// the move, whether it comes after the move or is queued up before it; Shift+Tab still
// goes back.
TEST_F(DateEditTest, TabAfterAFullPartDoesNotSkipTheNext) {
    Show();
    QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
    Settle();
    Type("1985");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtMonth");
    Type("03");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtDay");
    Type("14");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtAfter");
    EXPECT_EQ(date_->Date(), EncodeDate(1985, 3, 14));

    // All the keys queued at once, ahead of every move they ask for.
    date_->Clear();
    QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
    Settle();
    for (const char c : std::string("1985\t03\t14\t")) {
        const bool tab = c == '\t';
        const QString text = tab ? QString("\t") : QString(QChar::fromLatin1(c));
        const int key = tab ? Qt::Key_Tab : Qt::Key_0 + (c - '0');
        QCoreApplication::postEvent(window_.windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window_.windowHandle(),
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    Settle();
    EXPECT_EQ(date_->YearEdit()->text(), "1985");
    EXPECT_EQ(date_->MonthEdit()->text(), "03");
    EXPECT_EQ(date_->DayEdit()->text(), "14");
    EXPECT_EQ(FocusName(), "edtAfter");

    // Back from a part the focus moved to by itself.
    date_->Clear();
    QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
    Settle();
    Type("1985");
    ASSERT_EQ(FocusName(), "edtMonth");
    QTest::keyClick(date_->MonthEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(FocusName(), "edtYear");
    // Left and entered again, the part moved to takes Tab as any part does.
    Type("1985");
    ASSERT_EQ(FocusName(), "edtMonth");
    QTest::mouseClick(after_, Qt::LeftButton);
    Settle();
    QTest::mouseClick(date_->MonthEdit(), Qt::LeftButton);
    Settle();
    ASSERT_EQ(FocusName(), "edtMonth");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtDay");
    QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
    Settle();
    date_->YearEdit()->selectAll();
    // A Tab once a digit was typed in the part moved to goes on as always.
    Type("1985");
    Type("1");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtDay");
    EXPECT_EQ(date_->MonthEdit()->text(), "01");
}

// On a busy machine the keys of a fast typist queue up before the program handles the
// first: each goes to whatever has the focus when its turn comes, ahead of the focus
// moves the earlier keys asked for. No digit is lost or lands in the wrong part, over an
// empty field and over a date typed before, whether all the keys queue up at once or
// the deferred moves run between bursts of them.
TEST_F(DateEditTest, KeysQueuedBeforeTheFocusMovesFillEachPartInTurn) {
    Show();
    const std::vector<std::vector<std::string>> arrivals{{"20140120"}, {"20140", "120"}, {"201401", "20"}};
    for (const char* before : {"", "19770515"})
        for (const std::vector<std::string>& bursts : arrivals) {
            SCOPED_TRACE(std::string("over \"") + before + "\", " + std::to_string(bursts.size()) + " bursts from " +
                         bursts.back());
            date_->Clear();
            QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
            Settle();
            for (const char* c = before; *c; ++c) Press(Qt::Key_unknown, *c);
            Press(Qt::Key_Tab);
            QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
            Settle();
            date_->YearEdit()->selectAll();
            for (const std::string& burst : bursts) {
                for (const char c : burst) {
                    const QString text(QChar::fromLatin1(c));
                    const int key = Qt::Key_0 + (c - '0');
                    QCoreApplication::postEvent(window_.windowHandle(),
                                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                    QCoreApplication::postEvent(window_.windowHandle(),
                                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
                }
                Settle();
            }
            EXPECT_EQ(date_->YearEdit()->text(), "2014");
            EXPECT_EQ(date_->MonthEdit()->text(), "01");
            EXPECT_EQ(date_->DayEdit()->text(), "20");
            EXPECT_EQ(FocusName(), "edtDay");
            Press(Qt::Key_Tab);
            EXPECT_EQ(date_->Date(), EncodeDate(2014, 1, 20));
        }
}

TEST_F(DateEditTest, LeavingAPartByMouseOrReturnKeepsTheFocusWhereItWent) {
    Show();
    QTest::mouseClick(date_->MonthEdit(), Qt::LeftButton);
    Settle();
    Type("7");
    QTest::mouseClick(after_, Qt::LeftButton);
    Settle();
    EXPECT_EQ(date_->MonthEdit()->text(), "07");
    EXPECT_EQ(FocusName(), "edtAfter");
    // Return leaves the part as well.
    QTest::mouseClick(date_->MonthEdit(), Qt::LeftButton);
    Settle();
    Type("9");
    Press(Qt::Key_Return);
    EXPECT_FALSE(date_->MonthEdit()->hasFocus());
    EXPECT_EQ(date_->MonthEdit()->text(), "09");
}

TEST_F(DateEditTest, KeysMoveBetweenPartsAndLettersAreSwallowed) {
    Show();
    QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
    Settle();
    Type("2a0-2/");
    EXPECT_EQ(date_->YearEdit()->text(), "202");
    EXPECT_EQ(FocusName(), "edtYear");
    Type("1");
    ASSERT_EQ(FocusName(), "edtMonth");
    // Delete-left at the month's start goes back to the year, caret at its end.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(FocusName(), "edtYear");
    EXPECT_EQ(date_->YearEdit()->cursorPosition(), 4);
    EXPECT_FALSE(date_->YearEdit()->hasSelectedText());
    EXPECT_EQ(date_->YearEdit()->text(), "2021");
    // Right at the year's end goes to the month, caret at its start, nothing selected.
    date_->MonthEdit()->setText("06");
    Press(Qt::Key_Right);
    ASSERT_EQ(FocusName(), "edtMonth");
    EXPECT_EQ(date_->MonthEdit()->cursorPosition(), 0);
    EXPECT_FALSE(date_->MonthEdit()->hasSelectedText());
    // The caret is checked before the key moves it: the third Right leaves the month.
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(FocusName(), "edtMonth");
    Press(Qt::Key_Right);
    ASSERT_EQ(FocusName(), "edtDay");
    EXPECT_EQ(date_->DayEdit()->cursorPosition(), 0);
    Press(Qt::Key_Left);
    EXPECT_EQ(FocusName(), "edtMonth");
    EXPECT_EQ(date_->MonthEdit()->cursorPosition(), 2);
}

TEST_F(DateEditTest, EnteringThePartSelectsItsText) {
    date_->SetDate(EncodeDate(2024, 3, 15));
    Show();
    before_->setFocus();
    Settle();
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtYear");
    EXPECT_EQ(date_->YearEdit()->selectedText(), "2024");
    // Typing over the selection replaces the year.
    Type("1985");
    EXPECT_EQ(date_->YearEdit()->text(), "1985");
    EXPECT_EQ(FocusName(), "edtMonth");
    EXPECT_EQ(date_->MonthEdit()->selectedText(), "03");
}

TEST_F(DateEditTest, TheRangeLightsTheGlowOfAValidDate) {
    Show();
    date_->SetMinDate(EncodeDate(2000, 1, 1));
    date_->SetContentValidation(true);
    date_->SetDate(EncodeDate(1999, 12, 31));
    EXPECT_TRUE(date_->IsDateValid());
    EXPECT_TRUE(date_->GlowVisible());
    EXPECT_FALSE(date_->IsDateBetweenMinAndMax());
    // Typing the year into the range puts the glow out at once.
    QTest::mouseClick(date_->YearEdit(), Qt::LeftButton);
    Settle();
    Type("2001");
    EXPECT_FALSE(date_->GlowVisible());
    EXPECT_TRUE(date_->IsDateBetweenMinAndMax());
}

TEST_F(DateEditTest, AnEmptyFieldCountsAsTheFirstOf1899ForTheRange) {
    Show();
    date_->SetMaxDate(EncodeDate(2030, 1, 1));
    date_->SetContentValidation(true);
    EXPECT_TRUE(date_->IsDateBetweenMinAndMax());
    EXPECT_FALSE(date_->GlowVisible());
    date_->SetMinDate(EncodeDate(2000, 1, 1));
    date_->SetContentValidation(true);
    EXPECT_FALSE(date_->IsDateBetweenMinAndMax());
    EXPECT_TRUE(date_->GlowVisible());
    // Removing the lower bound puts it back in range.
    date_->SetMinDate(0);
    date_->SetShowInnerGlow(false);
    EXPECT_FALSE(date_->GlowVisible());
    date_->SetShowInnerGlow(true);
    EXPECT_TRUE(date_->GlowVisible());
}

TEST_F(DateEditTest, SettingTheDateCallsOnChangeTwiceAndOnDateChangedOnce) {
    Show();
    date_->SetDate(0);
    EXPECT_EQ(changes_, 0);
    EXPECT_TRUE(picked_.empty());

    date_->SetDate(EncodeDate(2024, 3, 5));
    EXPECT_EQ(changes_, 2);
    ASSERT_EQ(picked_.size(), 1u);
    EXPECT_EQ(picked_[0], EncodeDate(2024, 3, 5));
    EXPECT_EQ(date_->YearEdit()->text(), "2024");
    EXPECT_EQ(date_->MonthEdit()->text(), "03");
    EXPECT_EQ(date_->DayEdit()->text(), "05");

    // Emptying a part: the field still reads the date it was given.
    changes_ = 0;
    date_->DayEdit()->clear();
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(date_->Date(), EncodeDate(2024, 3, 5));

    // Date := 0 empties the parts, calls nothing and forgets the date.
    changes_ = 0;
    date_->SetDate(0);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(date_->YearEdit()->text(), "");
    EXPECT_EQ(date_->MonthEdit()->text(), "");
    EXPECT_EQ(date_->Date(), 0);

    // A date the parts cannot hold as valid reads back as given; nothing is picked.
    picked_.clear();
    date_->SetDate(EncodeDate(1850, 7, 1));
    EXPECT_EQ(date_->YearEdit()->text(), "1850");
    EXPECT_TRUE(picked_.empty());
    EXPECT_EQ(date_->Date(), EncodeDate(1850, 7, 1));

    // Clear forgets the last date; bounds call OnChange.
    date_->Clear();
    EXPECT_EQ(date_->Date(), 0);
    changes_ = 0;
    date_->SetMinDate(EncodeDate(2000, 1, 1));
    date_->SetMaxDate(EncodeDate(2001, 1, 1));
    EXPECT_EQ(changes_, 2);
}

TEST_F(DateEditTest, WhileLoadingTheDateAndBoundsAreNotApplied) {
    date_->SetLoading(true);
    date_->SetDate(EncodeDate(2024, 3, 5));
    date_->SetMinDate(EncodeDate(2000, 1, 1));
    EXPECT_EQ(date_->YearEdit()->text(), "");
    EXPECT_EQ(date_->MinDate(), 0);
    EXPECT_EQ(changes_, 0);
    date_->SetLoading(false);
    date_->SetDate(EncodeDate(2024, 3, 5));
    date_->SetLoading(true);
    date_->DayEdit()->setText("06");
    EXPECT_EQ(date_->Date(), EncodeDate(2024, 3, 5));
}

TEST_F(DateEditTest, LeavingDay31InAprilTurnsItRed) {
    Show();
    for (const bool validation : {false, true}) {
        SCOPED_TRACE(validation);
        date_->SetContentValidation(validation);
        date_->SetDate(EncodeDate(2021, 4, 30));
        QTest::mouseClick(date_->DayEdit(), Qt::LeftButton);
        Settle();
        Type("31");
        Press(Qt::Key_Tab);
        EXPECT_TRUE(Red(date_->DayEdit()));
        EXPECT_EQ(date_->GlowVisible(), validation);
        // Typing a valid day turns it back.
        QTest::mouseClick(date_->DayEdit(), Qt::LeftButton);
        Settle();
        Type("29");
        EXPECT_FALSE(Red(date_->DayEdit()));
        Press(Qt::Key_Tab);
        EXPECT_FALSE(date_->GlowVisible());
    }
}

TEST_F(DateEditTest, ADisabledFieldLetsNoFocusIn) {
    date_->SetDate(EncodeDate(2024, 3, 15));
    date_->SetEnabled(false);
    Show();
    EXPECT_TRUE(date_->OverlayVisible());
    EXPECT_FALSE(date_->Enabled());
    before_->setFocus();
    Settle();
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtAfter");
    QTest::mouseClick(date_->DayEdit(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(FocusName(), "edtAfter");
    QTest::mouseClick(vx::testing::FindControl(date_, "btnDatePicker"), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(date_->PickerVisible());

    date_->SetEnabled(true);
    EXPECT_FALSE(date_->OverlayVisible());
    before_->setFocus();
    Settle();
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "edtYear");
}

// The cell of a day of the shown month in the calendar's grid.
QModelIndex DayCell(QCalendarWidget* picker, int day) {
    auto* view = picker->findChild<QTableView*>();
    if (!view) return {};
    const QAbstractItemModel* model = view->model();
    bool inMonth = false;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const int shown = model->index(r, c).data().toInt();
            if (shown == 1) inMonth = !inMonth;
            if (inMonth && shown == day) return model->index(r, c);
        }
    return {};
}

TEST_F(DateEditTest, PickingADaySetsTheDate) {
    Show();
    auto* button = vx::testing::FindControl(date_, "btnDatePicker");
    ASSERT_NE(button, nullptr);
    // An empty field opens the calendar on 1 January 1980.
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(date_->PickerVisible());
    EXPECT_EQ(date_->Picker()->selectedDate(), QDate(1980, 1, 1));
    // Clicked again it closes.
    date_->TogglePicker();
    EXPECT_FALSE(date_->PickerVisible());

    date_->SetDate(EncodeDate(2024, 3, 15));
    changes_ = 0;
    picked_.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(date_->PickerVisible());
    EXPECT_EQ(date_->Picker()->selectedDate(), QDate(2024, 3, 15));
    auto* view = date_->Picker()->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QModelIndex cell = DayCell(date_->Picker(), 21);
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    Settle();
    EXPECT_FALSE(date_->PickerVisible());
    EXPECT_EQ(date_->Date(), EncodeDate(2024, 3, 21));
    EXPECT_EQ(date_->DayEdit()->text(), "21");
    ASSERT_EQ(picked_.size(), 1u);
    EXPECT_EQ(picked_[0], EncodeDate(2024, 3, 21));
    EXPECT_EQ(changes_, 1);

    // By keyboard: two days on and Enter.
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(date_->PickerVisible());
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(date_->PickerVisible());
    EXPECT_EQ(date_->Date(), EncodeDate(2024, 3, 23));
}

TEST_F(DateEditTest, PickingADateClearsTheGlowOfEmptyParts) {
    date_->SetOnDateChanged(nullptr);
    date_->SetContentValidation(true);
    Show();
    EXPECT_FALSE(date_->IsDateValid());
    EXPECT_TRUE(date_->GlowVisible());
    QTest::mouseClick(vx::testing::FindControl(date_, "btnDatePicker"), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(date_->PickerVisible());
    auto* view = date_->Picker()->findChild<QTableView*>();
    QTest::keyClick(view, Qt::Key_Return);
    Settle();
    EXPECT_EQ(date_->Date(), EncodeDate(1980, 1, 1));
    EXPECT_FALSE(date_->GlowVisible());
}

TEST_F(DateEditTest, TheSeparatorIsTheFormatsAndTheFontChangerReachesTheParts) {
    FormatSettings().DateSeparator = '-';
    Show();
    EXPECT_EQ(vx::testing::FindControl<QLabel>(date_, "lblDateSeperator1")->text(), "-");
    date_->SetFontFamily("DejaVu Serif");
    date_->SetFontSize(20);
    EXPECT_EQ(date_->DayEdit()->font().family(), "DejaVu Serif");
    EXPECT_EQ(date_->DayEdit()->font().pixelSize(), 20);
    TFMXFontChanger::SetDefaultFont(&window_, "DejaVu Sans", 13);
    EXPECT_EQ(date_->FontFamily(), "DejaVu Sans");
    EXPECT_EQ(date_->YearEdit()->font().pixelSize(), static_cast<int>(DefaultFont().Size));
    // A field tagged to keep its own font keeps it.
    date_->SetFontSize(20);
    SetWidgetTag(date_, kKeepOwnFontTag);
    TFMXFontChanger::SetDefaultFont(&window_, "DejaVu Sans", 13);
    EXPECT_EQ(date_->FontSize(), 20);
}

// The field valid, glowing over an impossible date, and disabled, as a form shows them.
TEST(DateEditLook, StatesPicture) {
    ScreenApp();
    vx::testing::TScopedState<TFormatSettings> format{FormatSettings()};
    FormatSettings() = ApplicationFormatSettings("R");
    QWidget form;
    form.setObjectName("DateEditStates");
    form.setStyleSheet("#DateEditStates { background: #FFFFFF; }");
    form.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QFormLayout(&form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setVerticalSpacing(12);
    auto* valid = new TVDateEdit(&form);
    valid->setObjectName("dtValid");
    valid->SetContentValidation(true);
    valid->SetDate(EncodeDate(2024, 3, 15));
    auto* invalid = new TVDateEdit(&form);
    invalid->setObjectName("dtInvalid");
    invalid->SetContentValidation(true);
    invalid->SetDate(EncodeDate(2021, 2, 28));
    auto* disabled = new TVDateEdit(&form);
    disabled->setObjectName("dtDisabled");
    disabled->SetDate(EncodeDate(1980, 1, 1));
    disabled->SetEnabled(false);
    auto* empty = new TVDateEdit(&form);
    empty->setObjectName("dtEmpty");
    layout->addRow("Commencement date", valid);
    layout->addRow("Date of birth", invalid);
    layout->addRow("Date captured", disabled);
    layout->addRow("Expiry date", empty);
    form.resize(400, 190);
    form.show();
    Settle();
    // The adviser types an impossible day and leaves it.
    invalid->DayEdit()->setFocus();
    Settle();
    QTest::keyClicks(invalid->DayEdit(), "29");
    invalid->DayEdit()->clearFocus();
    Settle();
    EXPECT_TRUE(invalid->GlowVisible());
    EXPECT_TRUE(invalid->DayEdit()->property("invalid").toBool());
    EXPECT_FALSE(valid->GlowVisible());
    EXPECT_TRUE(disabled->OverlayVisible());
    vx::testing::TakePicture(form, "dateedit_states", QSize(400, 190));
}

// The calendar open below its field, as the adviser sees it.
TEST(DateEditLook, PickerPicture) {
    ScreenApp();
    vx::testing::TScopedState<TFormatSettings> format{FormatSettings()};
    FormatSettings() = ApplicationFormatSettings("R");
    QWidget form;
    form.setObjectName("DateEditPicker");
    form.setStyleSheet("#DateEditPicker { background: #FFFFFF; }");
    form.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QFormLayout(&form);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* date = new TVDateEdit(&form);
    date->setObjectName("dtBirth");
    date->SetDate(EncodeDate(1985, 6, 14));
    layout->addRow("Date of birth", date);
    form.resize(420, 320);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Settle();
    QTest::mouseClick(vx::testing::FindControl(date, "btnDatePicker"), Qt::LeftButton);
    Settle();
    QWidget* popup = date->Picker()->window();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_NE(popup, &form);

    // The form with the calendar drawn where it opened.
    QImage picture(form.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    form.render(&p);
    // It opens right below the field.
    // (The offscreen platform gives every window a frame of 2 pixels.)
    const QPoint below = date->mapToGlobal(QPoint(0, date->height()));
    EXPECT_LE(std::abs(popup->geometry().top() - below.y()), 2);
    EXPECT_LE(std::abs(popup->geometry().left() - below.x()), 2);
    const QPoint at = date->mapTo(&form, QPoint(0, date->height()));
    popup->render(&p, at);
    p.end();
    EXPECT_TRUE(QRect(QPoint(0, 0), form.size()).contains(QRect(at, popup->size())))
        << "calendar of " << popup->width() << "x" << popup->height() << " at " << at.x() << "," << at.y();
    std::filesystem::create_directories(vx::testing::ScreenshotFolder());
    const std::string file = vx::testing::ScreenshotFolder() + "/dateedit_picker.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
    date->TogglePicker();
    EXPECT_FALSE(date->PickerVisible());
}

}  // namespace
}  // namespace vx::controls
