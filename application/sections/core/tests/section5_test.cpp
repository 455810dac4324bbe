// Section 5 without a widget: the page flow, the percentage checks and the share.
#include "application/sections/core/section5.h"

#include <gtest/gtest.h>

namespace vx::section5 {
namespace {

TEST(Section5Rules, WhereThePagesLead) {
    EXPECT_EQ(AfterIntro("Yes"), TPage::A);
    EXPECT_EQ(AfterIntro("No"), TPage::B);
    EXPECT_EQ(AfterIntro(""), TPage::B);
    EXPECT_EQ(CountedIncomePart(""), TPage::B);
    EXPECT_EQ(CountedIncomePart("Yes"), TPage::A);
    // An unanswered self-employment goes to B but back from C to A.
    EXPECT_EQ(BeforeOverheads(""), TPage::A);
    EXPECT_EQ(BeforeOverheads("No"), TPage::B);
    EXPECT_EQ(BeforeOverheads("Yes"), TPage::A);
    EXPECT_EQ(AfterIncomePart(true), TPage::C);
    EXPECT_EQ(AfterIncomePart(false), TPage::Hub);
}

TEST(Section5Rules, PercentageChecks) {
    struct TCase {
        const char* Text;
        bool Accepted;
    };
    for (const TCase& c : {TCase{"", true}, TCase{"1", true}, TCase{"55", true}, TCase{"100", true},
                           TCase{"0", false}, TCase{"000", false}, TCase{"101", false}, TCase{"999", false}})
        EXPECT_EQ(IsPercentageAccepted(c.Text), c.Accepted) << c.Text;
    EXPECT_EQ(PercentageValue(""), -1);
    EXPECT_EQ(PercentageValue(" 42 "), 42);
}

TEST(Section5Rules, ShareOfTheAnswers) {
    EXPECT_FLOAT_EQ(IncomePercentage(0, 0), 100);
    EXPECT_FLOAT_EQ(IncomePercentage(1, 4), 75);
    EXPECT_FLOAT_EQ(IncomePercentage(3, 3), 0);
    EXPECT_NEAR(IncomePercentage(1, 3), 66.666667, 1e-4);
}

}  // namespace
}  // namespace vx::section5
