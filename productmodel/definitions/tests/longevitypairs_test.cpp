// Longevity pairs and the underwriting option of a benefit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "productmodel/definitions/longevitypairs.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

// Checks the fixed pairing of benefit and rider codes in both directions, then the underwriting
// option written to the current benefit of a quote. The pairing tests need no database and call
// free functions, while the option test works on the sample quote and passes in a callback that
// counts its calls. That count shows when the benefit's permission is asked for at all.
TEST(LongevityPairs, EveryPairBothWays) {
    const std::vector<std::pair<std::string, std::string>> pairs{
        {"BALY", "TAOL"}, {"BALT", "TACL"}, {"BALD", "TADL"}, {"JALC", "FAAL"}, {"JALF", "FACL"}, {"JALE", "FADL"},
        {"BMFY", "TAXL"}, {"BMFT", "TAYL"}, {"BMFD", "TAZL"}, {"JMFC", "FAXL"}, {"JMFF", "FAYL"}, {"JMFE", "FAZL"},
        {"DMIO", "PAIO"}, {"GMII", "GAII"}, {"HMWF", "CACL"}, {"HMWG", "CAEL"},
    };
    for (const auto& [benefit, rider] : pairs) {
        EXPECT_EQ(GetLongevityLink(benefit), rider) << benefit;
        EXPECT_EQ(GetLongevityBenefitLink(rider), benefit) << rider;
        // Each list answers only for its own side.
        EXPECT_EQ(GetLongevityLink(rider), "") << rider;
        EXPECT_EQ(GetLongevityBenefitLink(benefit), "") << benefit;
    }
}

// Only a whole code in its exact case matches. "DMIOX" is one letter longer than a real code and
// "PAI" one shorter, so a comparison by prefix would fail here.
TEST(LongevityPairs, UnknownAndLowerCaseCodesHaveNoLink) {
    for (const char* code : {"dmio", "cael", "", "WDLS", "DMIOX", "PAI"}) {
        EXPECT_EQ(GetLongevityLink(code), "") << code;
        EXPECT_EQ(GetLongevityBenefitLink(code), "") << code;
    }
}

class UnderwritingOptionTest : public testing::DefinitionsTest {};

TEST_F(UnderwritingOptionTest, LifeAnswerFirstThenTheBenefitsPermission) {
    struct Case {
        std::int16_t lifeOption;
        int allowed;  // -1: no answer given
        const char* expected;
        int asked;
    };
    const std::vector<Case> cases{
        {2, 1, "P", 0},   // the life takes no interactive discount: the benefit is not asked
        {1, 1, "A", 1},  {0, 1, "A", 1}, {1, 0, "P", 1}, {3, 0, "P", 1},
        {1, -1, "P", 0},
    };
    Select("1", "1");
    for (const Case& c : cases) {
        quote_.SetLifeAssuredInteractiveOption(c.lifeOption);
        // "X" is put back before each case, so the expected "P" or "A" must come from this call
        // and not from the case before.
        quote_.SetBenefitUnderwritingOption("X");
        int asked = 0;
        // With -1 the function object stays empty. Calling it would throw std::bad_function_call,
        // so the code under test has to check it first and settle on "P".
        std::function<bool()> allowed;
        if (c.allowed >= 0)
            allowed = [&] {
                ++asked;
                return c.allowed == 1;
            };
        SetUnderwritingOptionOnCurrentBenefit(quote_, allowed);
        EXPECT_EQ(quote_.BenefitUnderwritingOption(), c.expected) << c.lifeOption << " " << c.allowed;
        EXPECT_EQ(asked, c.asked) << c.lifeOption << " " << c.allowed;
    }
    // Only the current benefit is written.
    Select("1", "2");
    // Benefit 1 ends the loop holding "P" and held "X" before that. Finding neither on benefit 2
    // shows that the writes stayed on the selected row.
    EXPECT_NE(quote_.BenefitUnderwritingOption(), "X");
    EXPECT_NE(quote_.BenefitUnderwritingOption(), "P");
}

}  // namespace
}  // namespace vx
