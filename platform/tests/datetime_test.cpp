/*
 * Checks the date and time routines, in which a TDateTime is a double: its whole part counts days
 * from 1899-12-30 and its fraction is the time of day. Tables fix known days, format patterns,
 * accepted and refused texts and error messages. Loops over many days and over random values then
 * check that encoding, decoding, formatting and reading agree with each other. The Try functions
 * report bad input through their result, while their counterparts without Try raise EConvertError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "platform/datetime.h"
#include "platform/exceptions.h"

namespace vx {
namespace {

TFormatSettings AppFormat() { return ApplicationFormatSettings("R"); }

// A day-first order with another separator, to show that reading and writing follow the settings
// they are given.
TFormatSettings DayFirst() {
    TFormatSettings fs;
    fs.DateSeparator = '/';
    fs.ShortDateFormat = "dd/mm/yyyy";
    return fs;
}

TEST(DateTime, KnownDays) {
    // The weekday runs from 1 for Sunday to 7 for Saturday, so day zero, a Saturday, has 7. Serial
    // 61 for 1900-03-01 holds only if February 1900 has 28 days: 2 + 31 + 28 = 61.
    const struct {
        int y, m, d;
        double serial;
        int dow;
    } cases[] = {
        {1899, 12, 30, 0, 7},  {1899, 12, 31, 1, 1},    {1900, 1, 1, 2, 2},
        {1900, 3, 1, 61, 5},   {1970, 1, 1, 25569, 5},  {2000, 2, 29, 36585, 3},
        {2021, 11, 17, 44517, 4}, {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6},
        {1899, 12, 29, -1, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.serial, y, m, d);
        // Packing the fields into one number, such as 20211117, compares all three at once.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
        EXPECT_EQ(DayOfWeek(c.serial), c.dow) << c.serial;
    }
}

TEST(DateTime, EncodeDecodeRoundTripOverManyDays) {
    int prevY = 0, prevM = 0, prevD = 0;
    for (int serial = -800000; serial <= 2958465; serial += 1) {
        // Serial -693593 is 0001-01-01, the first day tested, and the loop ends at 9999-12-31.
        if (serial < -693593) continue;
        int y, m, d;
        DecodeDate(serial, y, m, d);
        ASSERT_TRUE(IsValidDate(y, m, d)) << serial;
        ASSERT_EQ(EncodeDate(y, m, d), serial);
        // Year 0 marks the first pass, which has no day before it to compare with; real years
        // start at 1.
        if (prevY != 0) {
            // Consecutive serials are consecutive calendar days.
            const bool nextDay = (d == prevD + 1 && m == prevM && y == prevY) ||
                                 (d == 1 && prevD == DaysInMonth(prevY, prevM) &&
                                  ((m == prevM + 1 && y == prevY) || (m == 1 && prevM == 12 && y == prevY + 1)));
            ASSERT_TRUE(nextDay) << serial;
        }
        prevY = y;
        prevM = m;
        prevD = d;
    }
}

TEST(DateTime, InvalidEncodingsRaise) {
    TDateTime v = 0;
    EXPECT_FALSE(TryEncodeDate(2021, 2, 29, v));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
    // 1900 is divisible by 100 but not by 400 and so has no 29 February; 2000 is divisible by 400
    // and has one.
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, v));
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(2021, 13, 1, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeDate(2021, 4, 31, v));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_FALSE(TryEncodeTime(1, 60, 0, 0, v));
    EXPECT_FALSE(TryEncodeTime(1, 0, 0, 1000, v));
    try {
        EncodeDate(2021, 2, 30);
        // Reached only when nothing was raised. The try block is used in place of EXPECT_THROW
        // because the message is checked too.
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
    try {
        EncodeTime(25, 0, 0, 0);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to time encode");
    }
}

TEST(DateTime, TimeOfDayAndNegativeValues) {
    const TDateTime t = EncodeDateTime(2021, 11, 17, 13, 45, 30, 250);
    int y, m, d, h, n, s, z;
    DecodeDateTime(t, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20211117);
    // Hour, minute, second and millisecond are packed as hhnnsszzz, so 13:45:30.250 becomes
    // 134530250.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + z, 134530250);
    // Before 1899-12-30 the fraction's absolute value is the time.
    const TDateTime neg = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
    // The day is -1 and 06:00 is a quarter day, which is taken further from zero: -1 - 0.25, and
    // not -0.75.
    EXPECT_DOUBLE_EQ(neg, -1.25);
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    EXPECT_EQ(h, 6);
    // A value a hair below midnight rounds to the next day's 00:00:00.000.
    DecodeDateTime(44517.0 - 1e-10, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20211117);
    EXPECT_EQ(h + n + s + z, 0);
    EXPECT_EQ(DateOf(t), 44517);
    EXPECT_NEAR(TimeOf(-1.25), 0.25, 1e-12);
}

TEST(DateTime, IncMonthClampsDayAndKeepsTime) {
    // The day drops to the last one of the target month: 29 in February 2024, 30 in November 2023,
    // 28 in February 2026. The count may be negative and may cross years.
    const TDateTime jan31 = EncodeDateTime(2024, 1, 31, 10, 0, 0, 0);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncMonth(jan31, 1)), "2024-02-29 10:00");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncMonth(jan31, -2)), "2023-11-30");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncMonth(jan31, 25)), "2026-02-28");
}

TEST(FormatDateTime, Patterns) {
    const TFormatSettings app = AppFormat();
    // The one-digit day, minute and second make padded and unpadded patterns give different texts.
    const TDateTime v = EncodeDateTime(2021, 11, 7, 14, 5, 9, 45);
    // An "m" after an hour means minutes, so "yyyy-mm-dd hh:mm" holds both a month and minutes. A
    // "/" is written as the date separator of the settings, here "-", and quoted text is copied as
    // it stands.
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy-mm-dd", "2021-11-07"},
        {"hh:nn:ss", "14:05:09"},
        {"dddd, MMMM d, yyyy", "Sunday, November 7, 2021"},
        {"hh:mm", "14:05"},
        {"h:m", "14:5"},
        {"yyyy-mm-dd hh:mm", "2021-11-07 14:05"},
        {"d/m/yy", "7-11-21"},
        {"ddd dd mmm", "Sun 07 Nov"},
        {"ddddd", "2021-11-07"},
        {"dddddd", "Sunday, November 7, 2021"},
        {"c", "2021-11-07 14:05:09"},
        {"t|tt", "14:05|14:05:09"},
        {"z zzz", "45 045"},
        {"h:nn am/pm", "2:05 pm"},
        {"hh:nn AM/PM", "02:05 PM"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"'yyyy' \"mm\" yyyy", "yyyy mm 2021"},
        {"YYYY-MM-DD", "2021-11-07"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, v, app), c.text) << c.pattern;
    // Half past midnight belongs to hour 12 of the twelve-hour clock, not to hour 0.
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0), app), "12 am");
    // At midnight only the date is written; the next line shows the time added when there is one.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2021, 11, 17), app), "2021-11-17");
    EXPECT_EQ(DateTimeToStr(v, app), "2021-11-07 14:05:09");
    EXPECT_EQ(DateToStr(v, app), "2021-11-07");
    EXPECT_EQ(TimeToStr(v, app), "14:05:09");
}

TEST(StrToDate, FollowsTheShortDateOrder) {
    const TFormatSettings app = AppFormat();
    const TFormatSettings dmy = DayFirst();
    TDateTime v = 0;
    EXPECT_TRUE(TryStrToDate("2021-11-17", v, app));
    EXPECT_EQ(v, EncodeDate(2021, 11, 17));
    EXPECT_TRUE(TryStrToDate(" 2021-1-5 ", v, app));
    EXPECT_EQ(v, EncodeDate(2021, 1, 5));
    EXPECT_TRUE(TryStrToDate("17/11/2021", v, dmy));
    EXPECT_EQ(v, EncodeDate(2021, 11, 17));
    TFormatSettings mdy = dmy;
    mdy.ShortDateFormat = "m/d/yyyy";
    // 17 cannot be a month, so this text is valid only when the month is read first.
    EXPECT_TRUE(TryStrToDate("11/17/2021", v, mdy));
    EXPECT_EQ(v, EncodeDate(2021, 11, 17));

    // The separator must be the one in the settings, and nothing but blanks may surround the date.
    // Even a valid time after it is refused here, though TryStrToDateTime accepts it.
    const char* bad[] = {"2021-02-30", "2021-13-01", "2021-00-10", "2021/11/17", "", "  ",
                         "2021-11-17x", "2021-11-17 25:00", "2021--11", "abc", "20211-1-1",
                         "2021-11-17 13:30 junk", "2021-11-17 13:30", "13:30"};
    for (const char* b : bad) EXPECT_FALSE(TryStrToDate(b, v, app)) << b;
    try {
        StrToDate("2021-02-30", app);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'2021-02-30' is not a valid date");
    }
    EXPECT_EQ(StrToDateDef("nope", 5.0, app), 5.0);
}

TEST(StrToDateTime, DateWithOptionalTimeOrTimeAlone) {
    const TFormatSettings app = AppFormat();
    // At least one blank must part date and time, so the "x" is refused while two blanks pass. An
    // invalid time makes the whole text fail; the date alone is not returned.
    const struct {
        const char* text;
        bool ok;
        TDateTime value;
    } cases[] = {
        {"2021-11-17", true, EncodeDate(2021, 11, 17)},
        {"2021-11-17 13:30", true, EncodeDateTime(2021, 11, 17, 13, 30, 0, 0)},
        {" 2021-11-17  13:30:05 ", true, EncodeDateTime(2021, 11, 17, 13, 30, 5, 0)},
        {"2021-11-17 1:30 PM", true, EncodeDateTime(2021, 11, 17, 13, 30, 0, 0)},
        {"13:30", true, EncodeTime(13, 30, 0, 0)},  // a time alone lies on day zero
        {"2021-11-17 25:00", false, 0},
        {"2021-11-17 13:30 junk", false, 0},
        {"2021-11-17x13:30", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        TDateTime v = -1;
        EXPECT_EQ(TryStrToDateTime(c.text, v, app), c.ok) << c.text;
        // The value is compared only on success; what v holds after a refusal is left open by this
        // test.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToDateTime("2021-11-17 13:30", app), EncodeDateTime(2021, 11, 17, 13, 30, 0, 0));
    try {
        StrToDateTime("someday", app);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'someday' is not a valid date and time");
    }
}

TEST(StrToDate, TwoDigitYearsUseTheCenturyWindow) {
    const TFormatSettings dmy = DayFirst();
    int cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    TDateTime v = 0;
    int y, m, d;
    // Ten years ahead lies inside the window, so the two digits must come back as that year.
    ASSERT_TRUE(TryStrToDate("01/02/" + std::to_string((cy + 10) % 100), v, dmy));
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y, cy + 10);
    // The years cy - 60 and cy + 40 share their last two digits, and only the second is inside the
    // window. If the current year were 2025, "65" would have to be read as 2065 and not as 1965.
    ASSERT_TRUE(TryStrToDate("01/02/" + std::to_string((cy - 60 + 100) % 100), v, dmy));
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y, cy + 40);
}

// The window spans the 100 years from 50 years back: its first year is the earliest.
TEST(StrToDate, TwoDigitYearsAtTheEdgesOfTheWindow) {
    const TFormatSettings dmy = DayFirst();
    int cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    // Offsets of the year meant from the current one; -50 and 50 are typed alike.
    for (const int offset : {-50, -49, -1, 0, 1, 49}) {
        const int expected = cy + offset;
        char typed[8];
        // Two digits are always typed, with a leading zero where needed, so a year ending in 05 is
        // not shortened to "5".
        std::snprintf(typed, sizeof typed, "%02d", expected % 100);
        TDateTime v = 0;
        ASSERT_TRUE(TryStrToDate(std::string("01/02/") + typed, v, dmy)) << typed;
        int y, m, d;
        DecodeDate(v, y, m, d);
        EXPECT_EQ(y, expected) << typed;
    }
}

TEST(StrToTime, Forms) {
    const TFormatSettings app = AppFormat();
    TDateTime v = 0;
    EXPECT_TRUE(TryStrToTime("13:45", v, app));
    EXPECT_EQ(v, EncodeTime(13, 45, 0, 0));
    // The digit after the comma is a fraction of a second, so 5 means 500 milliseconds and not 5.
    EXPECT_TRUE(TryStrToTime("13:45:10,5", v, app));
    EXPECT_EQ(v, EncodeTime(13, 45, 10, 500));
    EXPECT_TRUE(TryStrToTime("1:05 PM", v, app));
    EXPECT_EQ(v, EncodeTime(13, 5, 0, 0));
    // An hour alone is enough when am or pm follows; the bare "13" below is refused. Twelve am is
    // midnight, so the value is 0.
    EXPECT_TRUE(TryStrToTime("12 am", v, app));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(TryStrToTime("13", v, app));
    EXPECT_FALSE(TryStrToTime("13 PM", v, app));
    EXPECT_FALSE(TryStrToTime("10:61", v, app));
    // The twelve-hour clock has no hour 0.
    EXPECT_FALSE(TryStrToTime("0:30 AM", v, app));
    EXPECT_FALSE(TryStrToTime("0 PM", v, app));
    EXPECT_FALSE(TryStrToDateTime("2021-11-17 0:30 PM", v, app));
}

TEST(DateSpans, YearsAndMonthsBetween) {
    // The expected numbers fit average lengths of 365.25 days a year and 30.4375 days a month,
    // rounded down, and not calendar anniversaries. The 41st birthday itself is 14975 days after
    // birth, just short of 41 * 365.25 = 14975.25, so the test uses the day after.
    const TDateTime birth = EncodeDate(1980, 6, 15);
    EXPECT_EQ(YearsBetween(EncodeDate(2021, 6, 16), birth), 41);
    // The order of the arguments does not matter; the span is not negative when the later date
    // comes second.
    EXPECT_EQ(YearsBetween(birth, EncodeDate(2021, 6, 14)), 40);
    EXPECT_EQ(YearsBetween(EncodeDate(2024, 1, 1), EncodeDate(2020, 1, 1)), 4);
    // 59 / 30.4375 is about 1.94, hence 1, although two calendar months have passed. The 61 days
    // of the next line give just over 2.
    EXPECT_EQ(MonthsBetween(EncodeDate(2021, 3, 1), EncodeDate(2021, 1, 1)), 1);  // 59 days
    EXPECT_EQ(MonthsBetween(EncodeDate(2021, 1, 1), EncodeDate(2021, 3, 3)), 2);
    // 1899-12-29 06:00 lies 0.75 days before day zero.
    EXPECT_EQ(YearsBetween(-1.25, 729.75), 2);
    EXPECT_EQ(YearsBetween(-1.25, 729.7), 1);
}

TEST(DateTime, NowIsTodayOnTheLocalClock) {
    const TDateTime now = Now();
    EXPECT_EQ(Date(), std::trunc(now));
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
}

// Random moments over the whole range: fields survive encoding, the written text
// holds the decoded fields, and a date's text reads back as the same day.
TEST(DateTime, RandomMomentsRoundTripThroughFieldsAndText) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> year(1, 9999), month(1, 12), day(1, 31), hour(0, 23), minute(0, 59),
        msec(0, 999);
    const TFormatSettings formats[] = {AppFormat(), RegionalFormatSettings(), DayFirst()};
    for (int round = 0; round < 50000; ++round) {
        // Lowering the drawn day to the length of the month keeps every date valid and makes month
        // ends more frequent.
        const int y = year(rng), mo = month(rng), d = std::min(day(rng), DaysInMonth(y, mo));
        const int h = hour(rng), mi = minute(rng), se = minute(rng), ms = msec(rng);
        const TDateTime t = EncodeDateTime(y, mo, d, h, mi, se, ms);
        int f[7];
        DecodeDateTime(t, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        const int want[7] = {y, mo, d, h, mi, se, ms};
        for (int i = 0; i < 7; ++i) ASSERT_EQ(f[i], want[i]) << i << " of " << t;

        const std::string text = FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t, AppFormat());
        int g[7] = {};
        // A result of 7 means that every field was read. The comparison with expected further down
        // also checks the zero padding, which reading numbers would not notice.
        ASSERT_EQ(std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &g[0], &g[1], &g[2], &g[3], &g[4], &g[5],
                              &g[6]),
                  7)
            << text;
        for (int i = 0; i < 7; ++i) ASSERT_EQ(g[i], want[i]) << text;
        char expected[40];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, se, ms);
        ASSERT_EQ(text, expected);

        for (const TFormatSettings& fs : formats) {
            // This start value lies far outside the range of dates, so a call that returned true
            // without setting it would be caught.
            TDateTime back = -1e9;
            ASSERT_TRUE(TryStrToDate(DateToStr(t, fs), back, fs)) << DateToStr(t, fs);
            ASSERT_EQ(back, DateOf(t)) << DateToStr(t, fs);
        }
    }
}

// Random values, many within half a millisecond of midnight (sums of hours land
// there): the written fields are the decoded ones, and the date part agrees with them.
TEST(DateTime, RandomValuesWriteTheirDecodedFieldsAndDay) {
    std::mt19937_64 rng(77);
    // The upper limit leaves a day of room for the 24 hours added below.
    std::uniform_real_distribution<double> anyValue(kMinDateTime, kMaxDateTime);
    std::uniform_int_distribution<int> anyDay(static_cast<int>(kMinDateTime), static_cast<int>(kMaxDateTime) - 1),
        near(-4000, 4000), kind(0, 2);
    const TFormatSettings formats[] = {AppFormat(), RegionalFormatSettings()};
    for (int round = 0; round < 50000; ++round) {
        TDateTime t = anyValue(rng);
        // The offset is at most 4000 * 1e-12 days, about 0.35 milliseconds, and falls on either
        // side of midnight.
        if (kind(rng) == 0) t = anyDay(rng) + near(rng) * 1e-12;
        // The kind is drawn anew, so this can replace a value made by the line above. On average 4
        // of 9 rounds keep the uniform value, 2 use the small offset and 3 the sum of hours.
        if (kind(rng) == 1) {
            t = anyDay(rng);
            // 1/24 has no exact binary form, so 24 steps may end slightly off a whole day.
            // Negative values step away from zero, the direction in which their time of day grows.
            for (int h = 0; h < 24; ++h) t += t < 0 ? -1.0 / 24 : 1.0 / 24;
        }
        int f[7];
        DecodeDateTime(t, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        // The value is arbitrary, so the text is compared with its decoded fields. Both must round
        // alike: if decoding carries a moment just before midnight into the next day, the text may
        // not show the old day or 24:00.
        const std::string text = FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t, AppFormat());
        char expected[40];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d.%03d", f[0], f[1], f[2], f[3],
                      f[4], f[5], f[6]);
        ASSERT_EQ(text, expected) << t;
        // DateOf must make the same carry; simply cutting off the fraction would give the day
        // before.
        ASSERT_EQ(DateOf(t), EncodeDate(f[0], f[1], f[2])) << text;
        for (const TFormatSettings& fs : formats) {
            TDateTime back = -1e9;
            ASSERT_TRUE(TryStrToDate(DateToStr(t, fs), back, fs)) << DateToStr(t, fs);
            ASSERT_EQ(back, DateOf(t)) << DateToStr(t, fs) << " of " << t;
        }
    }
}

}  // namespace
}  // namespace vx
