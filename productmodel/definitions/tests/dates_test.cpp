// Dates and ages of the product model, and the grid check.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/clock.h"
#include "foundation/messages.h"
#include "platform/exceptions.h"
#include "productmodel/definitions/dates.h"

namespace vx {
namespace {

// Checks date differences, ages, shifted dates and the value grid against tables of worked cases.
// Ymd gives a day without a time; tests add fractions of a day where the time matters. DatesTest
// installs a message text source before each test and removes it and the clock afterwards, because
// both are set through free functions and would otherwise reach later tests.
TDateTime Ymd(int y, int m, int d) { return EncodeDate(y, m, d); }

// Answers with the same moment for its whole life, which lets a test choose what today is.
class TFixedClock : public IClock {
public:
    explicit TFixedClock(TDateTime now) : now_(now) {}
    TDateTime Now() const override { return now_; }

private:
    TDateTime now_;
};

// The application text of PM1530 without a database.
class DatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Knows only PM1530; other codes get no text.
        SetMessageTextQuery([](std::string_view, const std::string&, std::string_view code) -> std::optional<std::string> {
            if (code == "PM1530") return std::string("The first date lies after the second.");
            return std::nullopt;
        });
    }
    void TearDown() override {
        SetMessageTextQuery({});
        // Also covers a test that ended before it took its own clock back.
        SetClock(nullptr);
    }
};

TEST_F(DatesTest, CompletedYears) {
    struct TCase {
        TDateTime From, To;
        // A year counts once the anniversary is reached. For 29 February 2000 that is 1 March in
        // 2001, so 28 February still gives 0, while in 2004 it is the 29th itself.
        int Years;
    } cases[] = {
        {Ymd(2000, 2, 29), Ymd(2001, 2, 28), 0},
        {Ymd(2000, 2, 29), Ymd(2001, 3, 1), 1},
        {Ymd(2000, 2, 29), Ymd(2004, 2, 29), 4},
        {Ymd(2000, 3, 15), Ymd(2001, 3, 15), 1},
        {Ymd(2000, 3, 15), Ymd(2001, 3, 14), 0},
        {Ymd(2000, 3, 15), Ymd(2001, 2, 20), 0},
        {Ymd(2000, 3, 15), Ymd(2000, 3, 15), 0},
        {Ymd(2000, 3, 15) + 0.75, Ymd(2000, 3, 15) + 0.25, 0},  // a later time of day on the same day
        {Ymd(1980, 12, 31), Ymd(2021, 1, 1), 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDateManipulations::DiffInYears(c.From, c.To), c.Years) << c.From << " " << c.To;
}

TEST_F(DatesTest, AFirstDateAfterTheSecondRaisesTheApplicationText) {
    try {
        TDateManipulations::DiffInYears(Ymd(2021, 5, 2), Ymd(2021, 5, 1));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "The first date lies after the second.");
    }
    // A recognisable start value: the failing call must leave it as it was.
    std::int32_t anb = 99;
    EXPECT_THROW(TPMGeneralDSNImpl::CalcAgeNextBirthday(Ymd(2021, 5, 2), Ymd(2021, 5, 1), anb), Exception);
    EXPECT_EQ(anb, 99);
}

TEST_F(DatesTest, AgeNextBirthday) {
    std::int32_t anb = 0;
    TPMGeneralDSNImpl::CalcAgeNextBirthday(Ymd(1980, 5, 17), Ymd(2021, 5, 16), anb);
    // Completed years plus one: the day before the 41st birthday gives 40 + 1, and the birthday
    // itself, below, gives 41 + 1.
    EXPECT_EQ(anb, 41);
    TPMGeneralDSNImpl::CalcAgeNextBirthday(Ymd(1980, 5, 17), Ymd(2021, 5, 17), anb);
    EXPECT_EQ(anb, 42);
}

TEST_F(DatesTest, MonthsOfThirtyAndAQuarterDays) {
    struct TCase {
        TDateTime A, B;
        // The days between are divided by 30.4375 and the fraction dropped: 31 days give 1.02 and
        // so 1, 28 days give 0.92 and so 0.
        int Months;
    } cases[] = {
        {Ymd(2021, 1, 1), Ymd(2021, 2, 1), 1},   // 31 days
        {Ymd(2021, 2, 1), Ymd(2021, 3, 1), 0},   // 28 days
        {Ymd(2021, 3, 1), Ymd(2021, 1, 1), 1},   // order does not matter
        {Ymd(2021, 1, 1), Ymd(2022, 1, 1), 11},  // 365 days / 30.4375 = 11.99
        {Ymd(2021, 1, 1), Ymd(2021, 1, 31) + 0.4375, 1},  // exactly 30.4375 days
        {Ymd(2021, 1, 1), Ymd(2021, 1, 31) + 0.4374, 0},
        {Ymd(2020, 1, 1), Ymd(2021, 1, 1), 12},  // 366 days
    };
    for (const auto& c : cases) EXPECT_EQ(TDateManipulations::DiffInMonths(c.A, c.B), c.Months) << c.A << " " << c.B;
}

TEST_F(DatesTest, AdjustedDatesAndBenefitOffDate) {
    TDateTime d = 0;
    // The arguments are the date, the new day of the month and the months to move. The half day is
    // dropped from the result.
    TDateManipulations::AdjustDate(Ymd(2021, 1, 31) + 0.5, 1, 1, d);
    EXPECT_EQ(d, Ymd(2021, 2, 1));
    TDateManipulations::AdjustDate(Ymd(2021, 11, 17), 15, 3, d);
    EXPECT_EQ(d, Ymd(2022, 2, 15));
    TDateManipulations::AdjustDate(Ymd(2021, 1, 17), 1, -1, d);
    EXPECT_EQ(d, Ymd(2020, 12, 1));
    // March 2021 less 27 months crosses three year ends and lands in December 2018.
    TDateManipulations::AdjustDate(Ymd(2021, 3, 5), 1, -27, d);
    EXPECT_EQ(d, Ymd(2018, 12, 1));
    // 30 February does not exist, and the call raises instead of falling back to the month's last
    // day.
    EXPECT_THROW(TDateManipulations::AdjustDate(Ymd(2021, 1, 31), 30, 1, d), EConvertError);
    TPMGeneralDSNImpl::CalcBenefitOffDate(Ymd(1980, 5, 31), 65, d);
    EXPECT_EQ(d, Ymd(2045, 6, 1));
    // The date is the first of the month after the birthday, even when the birthday is itself a
    // first: 1 December 2040 becomes 1 January 2041.
    TPMGeneralDSNImpl::CalcBenefitOffDate(Ymd(1980, 12, 1), 60, d);
    EXPECT_EQ(d, Ymd(2041, 1, 1));
}

TEST_F(DatesTest, InceptionDateIsTheFirstOfNextMonthFrom2009) {
    struct TCase {
        // The two dates in 2008 both give 1 January 2009: for 15 November the next month would be
        // 1 December 2008, which lies before the earliest date allowed.
        TDateTime Today, Expected;
    } cases[] = {
        {Ymd(2021, 11, 17) + 0.9, Ymd(2021, 12, 1)},
        {Ymd(2021, 12, 31), Ymd(2022, 1, 1)},
        {Ymd(2008, 11, 15), Ymd(2009, 1, 1)},
        {Ymd(2008, 12, 15), Ymd(2009, 1, 1)},
        {Ymd(2009, 1, 1), Ymd(2009, 2, 1)},
    };
    for (const auto& c : cases) {
        TFixedClock clock(c.Today);
        SetClock(&clock);
        EXPECT_EQ(TPMGeneralDSNImpl::SetInceptionDate(), c.Expected) << c.Today;
        // The clock lives for one pass only, so it must be taken out before the pass ends;
        // otherwise the stored pointer would refer to a destroyed object.
        SetClock(nullptr);
    }
}

TEST_F(DatesTest, GridCheck) {
    struct TCase {
        // A value passes when it is not negative, lies within both ends and falls on a step. 0.07
        // / 0.01 is not exactly 7 in binary, so a small deviation is tolerated, but 0.075 gives
        // 7.5 and fails. A step of 0 is refused.
        double Value, Min, Max, Inc;
        bool Valid;
    } cases[] = {
        {7.5, 1, 10, 0.5, true},
        {1, 1, 10, 0.5, true},
        {10, 1, 10, 0.5, true},
        {7.25, 1, 10, 0.5, false},
        {0.5, 1, 10, 0.5, false},
        {10.5, 1, 10, 0.5, false},
        {-1, -5, 10, 0.5, false},  // never negative
        {0, 0, 10, 0.5, true},
        // Quotients a hair off a whole number in binary still count.
        {0.07, 0, 1, 0.01, true},
        {0.14, 0, 1, 0.01, true},
        {0.28, 0, 1, 0.01, true},
        {0.55, 0, 1, 0.01, true},
        {0.075, 0, 1, 0.01, false},
        {2.1, 0, 3, 0.3, true},
        {2.7, 0, 3, 0.3, true},
        {2.8, 0, 3, 0.3, false},
        {2, 2, 20, 1, true},
        {20, 2, 20, 1, true},
        {21, 2, 20, 1, false},
        // Above the range, whatever its width.
        {128.5, 1, 127, 0.5, false},
        {300, 1, 10, 1, false},
        {1, 1, 10, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPMGeneralDSNImpl::InValidRange(c.Value, c.Min, c.Max, c.Inc), c.Valid)
            << c.Value << " in " << c.Min << ".." << c.Max << " by " << c.Inc;
}

}  // namespace
}  // namespace vx
