// The rules of the benefit detail frames that need no widget: the description wrap,
// the upfront rule, a picked life's place under the funeral benefit, and the rider
// loading columns.
#include <gtest/gtest.h>

#include <string>

#include "quotebuilder/benefits/core/benefitrules.h"

namespace vx::benefits {
namespace {

TEST(WrapText, BreaksAfterTheLastBreakWithinTheWidthAndNeverInsideQuotes) {
    struct TCase {
        std::string In, Out;
    } cases[] = {
        {"Short", "Short"},
        {"Life cover with accelerated disability benefit", "Life cover with accelerated\r\ndisability benefit"},
        // A hyphen is a break and stays on its line.
        {"Whole-of-life cover for the main-life-assured person", "Whole-of-life cover for the main-\r\nlife-assured person"},
        // A word longer than the width stays whole.
        {"Supercalifragilisticexpialidocious-and-more words", "Supercalifragilisticexpialidocious-\r\nand-more words"},
        // The blank inside the quotes is no break.
        {"Cover named 'the long quoted name here' x", "Cover named\r\n'the long quoted name here' x"},
        {"", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(WrapText(c.In, 35), c.Out) << c.In;
}

TEST(CommissionRule, UpfrontSetsTheRestAsAndWhenOnlyUnderAMaximum) {
    struct TCase {
        TCommissionValues Before;
        int Tag;
        double Value;
        TCommissionValues After;
    } cases[] = {
        {{100, 40, 60}, ctUpfront, 30, {100, 30, 70}},
        {{80, 40, 60}, ctUpfront, 30, {80, 30, 70}},  // the rest of 100, not of the maximum
        {{50, 0, 100}, ctUpfront, 50, {50, 50, 50}},
        {{0, 40, 60}, ctUpfront, 30, {0, 0, 0}},
        {{100, 40, 60}, ctMaximum, 0, {0, 40, 60}},  // the maximum alone changes nothing else
        {{100, 40, 60}, ctAsAndWhen, 10, {100, 40, 10}},
    };
    for (const TCase& c : cases) {
        const TCommissionValues v = ApplyCommissionRule(c.Before, c.Tag, c.Value);
        EXPECT_EQ(v.Maximum, c.After.Maximum) << c.Tag << " " << c.Value;
        EXPECT_EQ(v.Upfront, c.After.Upfront) << c.Tag << " " << c.Value;
        EXPECT_EQ(v.AsAndWhen, c.After.AsAndWhen) << c.Tag << " " << c.Value;
    }
}

TEST(FuneralMembers, AgeEighteenIsAChildAndNineteenFamily) {
    EXPECT_EQ(MemberKindForAge(18).MemberCode, "TDCH");
    EXPECT_EQ(MemberKindForAge(18).CodeType, "CHLD");
    EXPECT_EQ(MemberKindForAge(19).MemberCode, "WDEF");
    EXPECT_EQ(MemberKindForAge(19).CodeType, "FAML");
    EXPECT_EQ(MemberKindForAge(0).CodeType, "CHLD");
}

TEST(FuneralMembers, AChoiceLineGivesItsCode) {
    EXPECT_EQ(ChoiceLine({"SON", "Son"}), "SON=Son");
    EXPECT_EQ(ChoiceLineCode("SON=Son"), "SON");
    EXPECT_EQ(ChoiceLineCode("PAR=Parent=in-law"), "PAR");
    EXPECT_EQ(ChoiceLineCode("NOEQ"), "NOEQ");
}

TEST(RiderLoadings, EachStyleNameStandsForItsColumn) {
    const std::pair<const char*, const char*> cases[] = {
        {"rideroccupationloading", "occupation_loading"},
        {"rideravocationloading", "avocation_loading"},
        {"ridermedicalloading", "medical_loading"},
        {"rideroccupationloadingperc", "occupation_loading_perc"},
        {"rideravocationloadingperc", "avocation_loading_perc"},
        {"ridermedicalloadingperc", "medical_loading_percentage"},
        {"LoadingRiderDescription", ""},
    };
    for (const auto& [style, column] : cases) EXPECT_EQ(RiderLoadingColumn(style), column) << style;
}

}  // namespace
}  // namespace vx::benefits
