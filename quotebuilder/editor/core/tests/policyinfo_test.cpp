// The policy-detail page's rules: the booster's maturity date and age by hand-worked
// dates, the frequency choices, the header verdict, and the invalid-benefit grid's rows
// and borders.
#include "quotebuilder/editor/core/policyinfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/stringlist.h"
#include "quotebuilder/editor/core/invalidbenefitslist.h"

namespace vx::quoteeditor {
namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// The year is the birth year plus the age, 1980 + 55 = 2035; month and day are kept. Only a day
// the month lacks moves back to its last day, so a birthday on 29 February stays when the target
// year is a leap year, as 2040 is.
TEST(BoosterDates, TheMaturityDateIsTheBirthdayAtTheAgeTheDayClippedToTheMonth) {
    struct Case {
        TDateTime birth;
        int age;
        TDateTime maturity;
    } cases[] = {
        {D(1980, 3, 31), 60, D(2040, 3, 31)},
        {D(1980, 2, 29), 55, D(2035, 2, 28)},  // no 29 February in 2035
        {D(1984, 2, 29), 56, D(2040, 2, 29)},
        {D(1975, 12, 1), 70, D(2045, 12, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(BoosterMaturityDate(c.birth, c.age), c.maturity) << c.age;
}

// Two roundings in opposite directions: days are cut down to whole months, then months are rounded
// up to years. 21946 / 30.4375 is 721.02, so 721 months, and 721 / 12 is 60.08, so 61. In the last
// case 20089 days are 660.008 months; without the cut to 660 the age would come out as 56 instead
// of 55.
TEST(BoosterDates, TheAgeAtAStoredDateRoundsWholeMonthsUpToYears) {
    // Months are whole blocks of 30.4375 days.
    struct Case {
        TDateTime birth, maturity;
        int years;
    } cases[] = {
        {D(1980, 3, 31), D(2040, 3, 31), 60},  // 21915 days: 720 months exactly
        {D(1980, 3, 31), D(2040, 5, 1), 61},   // 21946 days: 721 months, one left over
        {D(1980, 3, 31), D(2040, 3, 1), 60},   // 21885 days: 719 months
        {D(1980, 1, 1), D(2035, 1, 1), 55},    // 20089 days: 660 months
    };
    for (const Case& c : cases) EXPECT_EQ(BoosterRetirementAgeAt(c.birth, c.maturity), c.years);
}

// Halves go up, 60.5 to 61, and the result is then held between 55 and 70, so an entry outside the
// range moves to the nearer limit instead of being refused.
TEST(BoosterDates, TheBoxGivesWholeYearsFrom55To70) {
    EXPECT_EQ(RetirementAgeYears(60), 60);
    EXPECT_EQ(RetirementAgeYears(60.4), 60);
    EXPECT_EQ(RetirementAgeYears(60.5), 61);
    EXPECT_EQ(RetirementAgeYears(54), 55);
    EXPECT_EQ(RetirementAgeYears(71), 70);
}

// Each "code=text" line is split into two lists that run in step, so Selected, counted from 0,
// fits both. An unknown or empty code selects nothing, which is -1.
TEST(FrequencyBox, ItemsFollowTheListAndTheQuotesCodeIsSelected) {
    TStringList list;
    list.Add("M=Monthly");
    list.Add("Y=Yearly");
    TFrequencyChoices c = FrequencyChoices(list, "Y");
    EXPECT_EQ(c.Texts, (std::vector<std::string>{"Monthly", "Yearly"}));
    EXPECT_EQ(c.Codes, (std::vector<std::string>{"M", "Y"}));
    EXPECT_EQ(c.Selected, 1);
    EXPECT_EQ(FrequencyChoices(list, "Q").Selected, -1);
    EXPECT_EQ(FrequencyChoices(list, "").Selected, -1);
}

TEST(PolicyHeaderVerdict, PassesFailsAndWhereTheDialogLeads) {
    // Stands in for the message table; an unknown code gives an empty text.
    const auto text = [](const std::string& code) -> std::string {
        if (code == "DSNVAL.73") return "Please select a payment frequency.";
        if (code == "PM1608") return "The inception date is too far back (1608).";
        return {};
    };
    // Builds a check that fails with the given code. The inner lambda copies the code, because the
    // parameter is gone by the time the check runs.
    const auto failing = [](std::string code) {
        return [code](std::string& out) {
            out = code;
            return false;
        };
    };
    // Counts its calls, which shows that the check is skipped, not just that its result is
    // ignored.
    int asked = 0;
    const auto counted = [&](std::string&) {
        ++asked;
        return false;
    };
    // No applicant: nothing is asked and the page may be left.
    EXPECT_TRUE(PolicyInfoVerdict(false, counted, text).Passed);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(PolicyInfoVerdict(true, [](std::string&) { return true; }, text).Passed);

    TPolicyInfoVerdict v = PolicyInfoVerdict(true, failing("DSNVAL.73"), text);
    EXPECT_FALSE(v.Passed);
    EXPECT_EQ(v.DialogText, "This quote did NOT validate and calculate successfully. \nPlease select a payment frequency.");
    EXPECT_FALSE(v.ToPolicyDetail);
    EXPECT_FALSE(v.RestoreInception);

    // This failure sends the user to the policy detail, where the missing payment frequency above
    // did not. The inception date is restored in neither case.
    v = PolicyInfoVerdict(true, failing("PM1608"), text);
    EXPECT_TRUE(v.ToPolicyDetail);
    // A code without a text is shown as it is.
    v = PolicyInfoVerdict(true, failing("XX.1"), text);
    EXPECT_NE(v.DialogText.find("XX.1"), std::string::npos);

    // An exception from the check must not escape: its message goes into the dialog, and this is
    // the one case here that asks for the inception date to be restored. The return type has to be
    // written out, since a lambda that only throws would otherwise return void.
    v = PolicyInfoVerdict(true, [](std::string&) -> bool { throw std::runtime_error("Date 1608 out of range"); },
                          text);
    EXPECT_FALSE(v.Passed);
    EXPECT_TRUE(v.RestoreInception);
    EXPECT_TRUE(v.ToPolicyDetail);
    EXPECT_NE(v.DialogText.find("Date 1608 out of range"), std::string::npos);
}

// The sides are given as top, left, bottom, right. Outside column 0 a cell leaves out its left
// side, because its neighbour's right side already draws that line. The row count includes the
// header, so with 4 rows the last one, which gets the bottom line, is row 3.
TEST(InvalidBenefitGrid, HeaderSidesDataRowsRightOnlyTheLastClosedAndColumnZeroLeft) {
    const int rows = 4;  // the header and three benefits
    struct Case {
        int column, row;
        TCellSides sides;
    } cases[] = {
        {0, 0, {true, true, true, true}},   {1, 0, {true, false, true, true}}, {2, 0, {true, false, true, true}},
        {0, 1, {false, true, false, true}}, {1, 2, {false, false, false, true}},
        {2, 3, {false, false, true, true}}, {0, 3, {false, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvalidBenefitCellSides(c.column, c.row, rows), c.sides) << c.column << "," << c.row;
    // The header alone closes itself.
    EXPECT_EQ(InvalidBenefitCellSides(1, 0, 1), (TCellSides{true, false, true, true}));
}

}  // namespace
}  // namespace vx::quoteeditor
