// The rules of the date field: which typed parts make a date, the range check, the
// glow, the rewrite on leaving and where the focus goes.
#include "app/controls/core/dateparts.h"

#include <gtest/gtest.h>

namespace vx::controls {
namespace {

struct TValidityCase {
    const char* Name;
    TDatePartTexts Parts;
    // The verdict expected for each part when judged together with the other two.
    bool Year, Month, Day;
};

// The month is judged by itself and stays valid beside the years 1899 and 10000. The day needs a
// valid year and month, since they decide how long the month is, so day 01 fails beside month 13.
// The February cases cover the century rule: 2000 is a leap year because 400 divides it, and 1900
// is not.
TEST(DateParts, EachPartIsValidOnlyInItsRange) {
    const TValidityCase cases[] = {
        {"year 1899", {"1899", "01", "01"}, false, true, false},
        {"year 1900", {"1900", "01", "01"}, true, true, true},
        {"year 9999", {"9999", "12", "31"}, true, true, true},
        {"year of five digits", {"10000", "1", "1"}, false, true, false},
        {"month 13", {"2020", "13", "01"}, true, false, false},
        {"month 0", {"2020", "0", "01"}, true, false, false},
        {"29 February 2020", {"2020", "02", "29"}, true, true, true},
        {"29 February 2021", {"2021", "02", "29"}, true, true, false},
        {"29 February 2000", {"2000", "2", "29"}, true, true, true},
        {"29 February 1900", {"1900", "2", "29"}, true, true, false},
        {"31 April", {"2021", "04", "31"}, true, true, false},
        {"30 April", {"2021", "04", "30"}, true, true, true},
        {"day 0", {"2021", "04", "0"}, true, true, false},
        {"blanks around the numbers", {" 2020 ", " 3", "5 "}, true, true, true},
        {"letters", {"20a0", "x", "1"}, false, false, false},
        {"empty", {"", "", ""}, false, false, false},
    };
    for (const TValidityCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsDatePartValid(TDatePart::Year, c.Parts), c.Year);
        EXPECT_EQ(IsDatePartValid(TDatePart::Month, c.Parts), c.Month);
        EXPECT_EQ(IsDatePartValid(TDatePart::Day, c.Parts), c.Day);
        EXPECT_EQ(AreDatePartsValid(c.Parts), c.Year && c.Month && c.Day);
        // DateOfParts answers 0 as soon as one part is invalid, so a nonzero result must agree
        // with the three verdicts.
        EXPECT_EQ(DateOfParts(c.Parts) != 0, c.Year && c.Month && c.Day);
    }
    EXPECT_EQ(DateOfParts({"2020", "02", "29"}), EncodeDate(2020, 2, 29));
}

// Empty parts are filled one by one, so a lone 2020 becomes 1 January 2020. Parts that are filled
// in but make no date are not repaired: 30 February 2021 gives up its year as well and becomes 1
// January 1899. That year is a result here although IsDatePartValid rejects it when typed.
TEST(DateParts, TheRangeCheckFillsMissingPartsWithTheFirstOf1899) {
    const struct {
        const char* Name;
        TDatePartTexts Parts;
        TDateTime Expected;
    } cases[] = {
        {"empty", {"", "", ""}, EncodeDate(1899, 1, 1)},
        {"year only", {"2020", "", ""}, EncodeDate(2020, 1, 1)},
        {"no year", {"", "5", "6"}, EncodeDate(1899, 5, 6)},
        {"no date", {"2021", "02", "30"}, EncodeDate(1899, 1, 1)},
        {"month 13", {"2020", "13", "1"}, EncodeDate(1899, 1, 1)},
        {"a whole date", {"1999", "12", "31"}, EncodeDate(1999, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RangeDateOfParts(c.Parts), c.Expected);
    }
}

// An empty field reads as the short date form, never as another pattern.
TEST(DateParts, AnEmptyPartPromptsWithTheShortDateFormsLetters) {
    // The letters are taken over with their case when the format writes the parts in full, as
    // YYYY/MM/DD does. A shortened format such as d-m-yy, or an empty one, still prompts with
    // yyyy, mm and dd, so the prompt shows how many digits a part takes.
    const struct {
        const char* Format;
        const char* Year;
        const char* Month;
        const char* Day;
    } cases[] = {
        {"yyyy-mm-dd", "yyyy", "mm", "dd"},
        {"dd/mm/yyyy", "yyyy", "mm", "dd"},
        {"YYYY/MM/DD", "YYYY", "MM", "DD"},
        {"d-m-yy", "yyyy", "mm", "dd"},
        {"", "yyyy", "mm", "dd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(DatePartPrompt(TDatePart::Year, c.Format), c.Year);
        EXPECT_EQ(DatePartPrompt(TDatePart::Month, c.Format), c.Month);
        EXPECT_EQ(DatePartPrompt(TDatePart::Day, c.Format), c.Day);
    }
}

// The bounds themselves lie within the range: the minimum passes against itself, and so does the
// maximum. With only a maximum set, even 1 January 1899 passes, which is the date RangeDateOfParts
// gives for an empty field.
TEST(DateParts, BoundsOfZeroAreNotSet) {
    const TDateTime min = EncodeDate(2000, 1, 1), max = EncodeDate(2000, 12, 31);
    const struct {
        TDateTime Date, Min, Max;
        bool Within;
    } cases[] = {
        {EncodeDate(1899, 1, 1), 0, 0, true},
        {EncodeDate(1999, 12, 31), min, 0, false},
        {min, min, 0, true},
        {EncodeDate(2001, 1, 1), 0, max, false},
        {max, 0, max, true},
        {EncodeDate(1899, 1, 1), 0, max, true},
        {EncodeDate(2000, 6, 1), min, max, true},
        {EncodeDate(1999, 12, 31), min, max, false},
        {EncodeDate(2001, 1, 1), min, max, false},
    };
    for (const auto& c : cases) {
        // The bounds are traced as plain numbers, so one that is not set shows as zero and not as
        // some date.
        SCOPED_TRACE(FormatDateTime("yyyy-mm-dd", c.Date) + " in " + std::to_string(c.Min) + ".." +
                     std::to_string(c.Max));
        EXPECT_EQ(IsDateWithinBounds(c.Date, c.Min, c.Max), c.Within);
    }
}

TEST(DateParts, ADateShowsInFourAndTwoDigits) {
    // The fraction is a time of day, 18:00, and must not disturb the parts.
    TDatePartTexts t = PartTextsOfDate(EncodeDate(2020, 3, 5) + 0.75);
    EXPECT_EQ(t.Year, "2020");
    EXPECT_EQ(t.Month, "03");
    EXPECT_EQ(t.Day, "05");
    // The year is padded to four digits as well, so 850 fills its part.
    t = PartTextsOfDate(EncodeDate(850, 11, 12));
    EXPECT_EQ(t.Year, "0850");
    EXPECT_EQ(t.Month, "11");
    EXPECT_EQ(t.Day, "12");
}

// Only a valid part is rewritten, so month 13 and 31 April stay as typed for the user to correct.
// A month is valid without a year and 3 becomes 03, but a day needs the other two parts, so a lone
// day 3 stays 3.
TEST(DateParts, LeavingAValidMonthOrDayWritesTwoDigits) {
    const struct {
        TDatePart Part;
        TDatePartTexts Parts;
        const char* Expected;
    } cases[] = {
        {TDatePart::Month, {"", "3", ""}, "03"},
        {TDatePart::Month, {"", "12", ""}, "12"},
        {TDatePart::Month, {"", "13", ""}, "13"},
        {TDatePart::Month, {"", "", ""}, ""},
        {TDatePart::Day, {"2021", "4", "7"}, "07"},
        {TDatePart::Day, {"2021", "4", "31"}, "31"},
        {TDatePart::Day, {"", "", "3"}, "3"},
        {TDatePart::Year, {"2020", "", ""}, "2020"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(PartTextOnLeave(c.Part, c.Parts), c.Expected);
    }
}

TEST(DateParts, TheFieldReadsTheLastSetDateWhileAPartIsInvalid) {
    const TDateTime last = EncodeDate(1970, 6, 1);
    EXPECT_EQ(DateFieldValue(false, {"2021", "02", "28"}, last), EncodeDate(2021, 2, 28));
    EXPECT_EQ(DateFieldValue(false, {"2021", "", "28"}, last), last);
    EXPECT_EQ(DateFieldValue(false, {"", "", ""}, 0), 0);
    // With the first argument true the last set date wins, even though the parts make a valid
    // date.
    EXPECT_EQ(DateFieldValue(true, {"2021", "02", "28"}, last), last);
}

// The arguments stand in the order in which the rules apply: validation on, parts valid, date
// within the range.
TEST(DateParts, GlowRules) {
    // Checking one part: validation off wins, then an invalid part, then the range.
    EXPECT_FALSE(GlowAfterPartCheck(false, false, false));
    EXPECT_TRUE(GlowAfterPartCheck(true, false, true));
    EXPECT_TRUE(GlowAfterPartCheck(true, true, false));
    EXPECT_FALSE(GlowAfterPartCheck(true, true, true));
    // Checking the whole date.
    EXPECT_FALSE(GlowAfterDateCheck(false, false, false));
    EXPECT_TRUE(GlowAfterDateCheck(true, false, true));
    EXPECT_TRUE(GlowAfterDateCheck(true, true, false));
    EXPECT_FALSE(GlowAfterDateCheck(true, true, true));
}

// The number is the length of the text after the change: four characters fill the year and two the
// month. The day is the last part, so filling it moves the focus nowhere.
TEST(DateParts, TheFocusMovesOnAfterAFullPart) {
    EXPECT_EQ(PartAfterTextChange(TDatePart::Year, 3), std::nullopt);
    EXPECT_EQ(PartAfterTextChange(TDatePart::Year, 4), TDatePart::Month);
    EXPECT_EQ(PartAfterTextChange(TDatePart::Month, 1), std::nullopt);
    EXPECT_EQ(PartAfterTextChange(TDatePart::Month, 2), TDatePart::Day);
    EXPECT_EQ(PartAfterTextChange(TDatePart::Day, 2), std::nullopt);
}

// The focus leaves a part only from its edge: with Right at the end, with Left or DeleteLeft at 0.
// Nothing lies before the year or after the day, so those keys stay there. Going back puts the
// caret at the end of the earlier part, where a further DeleteLeft can go on deleting.
TEST(DateParts, ArrowsAndDeleteLeftMoveBetweenParts) {
    const struct {
        TDatePart Part;
        TDateKey Key;
        // PartAfterKey gets the caret but not the text, so Right moves on at the full length of
        // the part. Behind a month of one digit the caret is at 1, and the focus stays.
        int Caret;
        std::optional<TDatePart> To;
        bool CaretAtEnd;
    } cases[] = {
        {TDatePart::Year, TDateKey::Right, 3, std::nullopt, false},
        {TDatePart::Year, TDateKey::Right, 4, TDatePart::Month, false},
        {TDatePart::Year, TDateKey::Left, 0, std::nullopt, false},
        {TDatePart::Year, TDateKey::DeleteLeft, 0, std::nullopt, false},
        {TDatePart::Month, TDateKey::Left, 0, TDatePart::Year, true},
        {TDatePart::Month, TDateKey::DeleteLeft, 0, TDatePart::Year, true},
        {TDatePart::Month, TDateKey::Left, 1, std::nullopt, false},
        {TDatePart::Month, TDateKey::Right, 1, std::nullopt, false},
        {TDatePart::Month, TDateKey::Right, 2, TDatePart::Day, false},
        {TDatePart::Month, TDateKey::Other, 0, std::nullopt, false},
        {TDatePart::Day, TDateKey::Left, 0, TDatePart::Month, true},
        {TDatePart::Day, TDateKey::DeleteLeft, 0, TDatePart::Month, true},
        {TDatePart::Day, TDateKey::DeleteLeft, 1, std::nullopt, false},
        {TDatePart::Day, TDateKey::Right, 2, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Packs the case into one number for the failure message: a part of value 1, a key of
        // value 2 and caret 0 give 120.
        SCOPED_TRACE(static_cast<int>(c.Part) * 100 + static_cast<int>(c.Key) * 10 + c.Caret);
        const auto move = PartAfterKey(c.Part, c.Key, c.Caret);
        // A mismatch ends the test here, so below this line both optionals are set or both are
        // empty, and neither is dereferenced while empty.
        ASSERT_EQ(move.has_value(), c.To.has_value());
        if (!move) continue;
        EXPECT_EQ(move->To, *c.To);
        EXPECT_EQ(move->CaretAtEnd, c.CaretAtEnd);
    }
}

TEST(DateParts, PartsTakeDigitsOnly) {
    for (char32_t c : {U'0', U'5', U'9'}) EXPECT_TRUE(IsDatePartCharacter(c));
    // The last character is the Arabic-Indic digit three; it is a digit in Unicode, yet only 0 to
    // 9 are taken.
    for (char32_t c : {U'a', U'-', U' ', U'/', U'\u0663'}) EXPECT_FALSE(IsDatePartCharacter(c));
    EXPECT_EQ(DatePartMaxLength(TDatePart::Year), 4);
    EXPECT_EQ(DatePartMaxLength(TDatePart::Month), 2);
    EXPECT_EQ(DatePartMaxLength(TDatePart::Day), 2);
}

TEST(DateParts, ThePickerOpensOnTheFieldsDateOrOn1980) {
    // Zero stands for a field without a date, and the picker then needs a start of its own.
    EXPECT_EQ(PickerStartDate(0), EncodeDate(1980, 1, 1));
    EXPECT_EQ(PickerStartDate(EncodeDate(2024, 3, 15)), EncodeDate(2024, 3, 15));
}

}  // namespace
}  // namespace vx::controls
