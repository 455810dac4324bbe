// The planner: day columns and hour rows, items spanning their hours, the selection
// and the veto before every move.
#include "app/controls/window/kplanner.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "testsupport/screens/screentesting.h"

namespace vx {
namespace {

using vx::testing::ScreenApp;

// Checks a KPlanner through its table: what the cells and headers show, which item is selected and
// which date a move asks for. SetUp gives each test its own planner showing hours 8 to 22 from 5
// January 2026, so a row is the hour less 8 and a column is the days since the first date shown.
// Times count in days with the hour as a fraction, 8 / 24.0 for 08:00. The application must exist
// before the planner, as Qt widgets cannot be built without it.
class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenApp();
        p_ = std::make_unique<KPlanner>();
        p_->SetDisplayHours(8, 22);
        // The range starts at 08:00 on its first day, yet the first column must still be headed 5
        // January.
        p_->SetRange(EncodeDate(2026, 1, 5) + 8 / 24.0, EncodeDate(2026, 2, 5));
    }
    std::string Head(int column) const {
        return p_->Grid()->horizontalHeaderItem(column)->text().toStdString();
    }
    std::unique_ptr<KPlanner> p_;
};

TEST_F(PlannerTest, DayColumnsHourRowsAndSpannedItems) {
    EXPECT_EQ(p_->Grid()->columnCount(), 5);
    EXPECT_EQ(Head(0), "2026-01-05");
    EXPECT_EQ(Head(4), "2026-01-09");
    ASSERT_EQ(p_->Grid()->rowCount(), 14);  // 08:00 up to the hour ending at 22:00
    EXPECT_EQ(p_->Grid()->verticalHeaderItem(0)->text(), "08:00");
    EXPECT_EQ(p_->Grid()->verticalHeaderItem(13)->text(), "21:00");

    const TDateTime day = EncodeDate(2026, 1, 6);
    p_->AddItem({day + 8 / 24.0, day + 10 / 24.0, "08:00", "2 hours"});
    // 21:00 gives row 21 - 8 = 13, the last one, so this item ends exactly at the bottom of the
    // grid.
    p_->AddItem({day + 21 / 24.0, day + 22 / 24.0, "21:00", "1 hour"});
    ASSERT_NE(p_->Grid()->item(0, 1), nullptr);
    EXPECT_EQ(p_->Grid()->item(0, 1)->text(), "08:00\n2 hours");
    // 08:00 to 10:00 is two hours, so the cell at row 0 reaches over rows 0 and 1.
    EXPECT_EQ(p_->Grid()->rowSpan(0, 1), 2);
    EXPECT_EQ(p_->Grid()->item(13, 1)->text(), "21:00\n1 hour");
    EXPECT_TRUE(p_->HasItem(day + 8 / 24.0, day + 10 / 24.0));
    // Both ends must match: 08:00 to 09:00 lies within the first item but is no item itself.
    EXPECT_FALSE(p_->HasItem(day + 8 / 24.0, day + 9 / 24.0));

    // Inside an update nothing is drawn until its end.
    p_->BeginUpdate();
    p_->AddItem({day + 12 / 24.0, day + 13 / 24.0, "12:00", "1 hour"});
    EXPECT_EQ(p_->Grid()->item(4, 1), nullptr);
    p_->EndUpdate();
    EXPECT_NE(p_->Grid()->item(4, 1), nullptr);

    EXPECT_TRUE(p_->HasItem(day + 12 / 24.0, day + 13 / 24.0));

    p_->ClearItems();
    EXPECT_TRUE(p_->Items().empty());
    EXPECT_EQ(p_->Grid()->item(0, 1), nullptr);
    EXPECT_FALSE(p_->HasItem(day + 8 / 24.0, day + 10 / 24.0));
}

TEST_F(PlannerTest, ClickSelectsAndTellsTheOwner) {
    const TDateTime day = EncodeDate(2026, 1, 7);
    p_->AddItem({day + 9 / 24.0, day + 10 / 24.0, "09:00", "1 hour"});
    int told = -1;
    p_->OnAfterSelectItem = [&](int i) { told = i; };
    p_->resize(800, 500);
    p_->show();
    QTest::qWaitForWindowExposed(p_.get());
    // 9 - 8 gives row 1, and 7 January is two days after the 5th, column 2. The rectangle is asked
    // for after the window is shown, when the cells have their final places.
    const QRect cell = p_->Grid()->visualItemRect(p_->Grid()->item(1, 2));
    QTest::mouseClick(p_->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(told, 0);
    EXPECT_EQ(p_->SelectedItem(), 0);
    // A click on an empty cell selects nothing.
    told = -1;
    QTest::mouseClick(p_->Grid()->viewport(), Qt::LeftButton, {}, p_->Grid()->visualRect(p_->Grid()->model()->index(5, 0)).center());
    EXPECT_EQ(told, -1);
    p_->ClearSelection();
    EXPECT_EQ(p_->SelectedItem(), -1);
}

TEST_F(PlannerTest, ASelectionByCodeStaysQuiet) {
    const TDateTime day = EncodeDate(2026, 1, 7);
    p_->AddItem({day + 9 / 24.0, day + 10 / 24.0, "09:00", "1 hour"});
    p_->AddItem({day + 11 / 24.0, day + 12 / 24.0, "11:00", "1 hour"});
    int told = 0;
    p_->OnAfterSelectItem = [&](int) { ++told; };
    p_->SetSelectedItem(1);
    EXPECT_EQ(p_->SelectedItem(), 1);
    EXPECT_EQ(told, 0);
    // Drawn as selected: white on the dark fill.
    EXPECT_EQ(p_->Grid()->item(3, 2)->foreground().color(), QColor(Qt::white));
    EXPECT_NE(p_->Grid()->item(1, 2)->foreground().color(), QColor(Qt::white));
    // An index outside the items keeps the selection.
    p_->SetSelectedItem(2);
    // With two items the last valid index is 1. Even -1 is ignored here; ClearSelection is the
    // call that empties the selection.
    p_->SetSelectedItem(-1);
    EXPECT_EQ(p_->SelectedItem(), 1);
    // A click still tells the owner.
    p_->SelectItem(0);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(p_->SelectedItem(), 0);
}

TEST_F(PlannerTest, EveryMoveAsksTheVetoFirst) {
    std::vector<TDateTime> asked;
    bool allow = false;
    // The handler answers through the reference, so flipping allow later changes the answer
    // without setting it again.
    p_->OnBeforeNavigateToDate = [&](TDateTime d, bool& a) {
        asked.push_back(d);
        a = allow;
    };
    p_->NavigateNext();
    ASSERT_EQ(asked.size(), 1u);
    // Five columns are shown, so the next page starts at 5 + 5 = 10 January.
    EXPECT_EQ(asked[0], EncodeDate(2026, 1, 10));
    EXPECT_EQ(p_->DisplayDate(), EncodeDate(2026, 1, 5));  // refused
    allow = true;
    // The added half day is noon; the date shown must drop it.
    p_->NavigateToNextDateTime(EncodeDate(2026, 1, 12) + 0.5);
    EXPECT_EQ(p_->DisplayDate(), EncodeDate(2026, 1, 12));
    EXPECT_EQ(Head(0), "2026-01-12");
    p_->NavigatePrevious();
    EXPECT_EQ(asked.back(), EncodeDate(2026, 1, 7));
    // The header's own buttons move by the days shown, through the same veto.
    asked.clear();
    p_->resize(800, 500);
    p_->show();
    QTest::qWaitForWindowExposed(p_.get());
    QTest::mouseClick(p_->NextButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], EncodeDate(2026, 1, 12));
    EXPECT_EQ(p_->DisplayDate(), EncodeDate(2026, 1, 12));
    QTest::mouseClick(p_->PreviousButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], EncodeDate(2026, 1, 7));
    EXPECT_EQ(Head(0), "2026-01-07");
    allow = false;
    QTest::mouseClick(p_->PreviousButton(), Qt::LeftButton);
    // 7 - 5 = 2 January lies before the start of the range, and the veto is still asked with that
    // date as it is.
    EXPECT_EQ(asked.back(), EncodeDate(2026, 1, 2));
    EXPECT_EQ(p_->DisplayDate(), EncodeDate(2026, 1, 7));
    allow = true;
    // Near the end of the range only the days left are shown.
    p_->NavigateToNextDateTime(EncodeDate(2026, 2, 3));
    // 3, 4 and 5 February: the last day of the range counts.
    EXPECT_EQ(p_->Grid()->columnCount(), 3);
    EXPECT_EQ(Head(2), "2026-02-05");
}

}  // namespace
}  // namespace vx
