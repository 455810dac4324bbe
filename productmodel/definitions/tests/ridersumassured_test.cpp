// A rider's sum assured against its main benefit's amount and the product's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/definitions/exceptionrules.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using R = TPMExceptionRulesDSN;

using TWarnings = vx::testing::TRecordedDialogs;

struct TCase {
    const char* SP;
    const char* Code;
    double Rider, Benefit, Min, Max, OccProfMax;
    bool Entered;
    double Expected;
    const char* Capped;  // the cap text of the PM6004 warning, or none
};

class RiderSumAssuredTest : public testing::DefinitionsTest {
protected:
    TWarnings warnings_;
    void SetUp() override {
        DefinitionsTest::SetUp();
        SetDialogService(&warnings_);
        Select("1", "1", "1");
    }
    void TearDown() override {
        SetDialogService(nullptr);
        DefinitionsTest::TearDown();
    }
    void Check(const TCase& c, double got) {
        EXPECT_DOUBLE_EQ(got, c.Expected);
        if (c.Capped) {
            ASSERT_EQ(warnings_.Messages.size(), 1u);
            const std::string& m = warnings_.Messages[0];
            EXPECT_EQ(m.rfind("The cover of ", 0), 0u) << m;
            EXPECT_NE(m.find(std::string(" has been limited to ") + c.Capped + "."), std::string::npos) << m;
        } else {
            EXPECT_TRUE(warnings_.Messages.empty()) << warnings_.Messages[0];
        }
        warnings_.Messages.clear();
    }
};

const TCase kWithQuote[] = {
    // An ordinary rider out of range takes the main amount, cut to the cap with a warning.
    {"No", "DALF", 0, 200000, 10000, 1000000, 0, true, 200000, nullptr},
    {"No", "DALF", 0, 2000000, 10000, 1000000, 0, true, 1000000, "R1000000"},
    {"No", "DALF", 0, 300000, 10000, 1000000, 250000, true, 250000, "R250000"},  // the occupation's maximum
    {"No", "DALF", 0, 300000, 10000, 1000000, 0, true, 300000, nullptr},
    // Not entered: only an amount between the minimum and the cap follows the main one.
    {"No", "DALF", 5000, 200000, 10000, 1000000, 0, false, 5000, nullptr},
    {"No", "DALF", 300000, 200000, 10000, 1000000, 0, false, 200000, nullptr},
    {"No", "DALF", 10000, 200000, 10000, 1000000, 0, false, 10000, nullptr},
    // In range: kept, except the riders tied to the main amount.
    {"No", "DALF", 100000, 200000, 10000, 1000000, 0, true, 100000, nullptr},
    {"No", "ROPT", 100000, 200000, 10000, 1000000, 0, false, 200000, nullptr},
    {"No", "ROPW", 100000, 200000, 10000, 1000000, 0, false, 200000, nullptr},
    {"No", "GSDI", 100000, 200000, 10000, 1000000, 0, false, 200000, nullptr},
    {"No", "LAWF", 100000, 2000000, 10000, 1000000, 0, false, 1000000, nullptr},  // no warning
    {"No", "LATF", 100000, 500000, 10000, 1000000, 0, false, 500000, nullptr},
    // Reinstatement: a different amount takes the main one; the same goes on to the range.
    {"No", "RCIW", 150000, 200000, 10000, 1000000, 0, false, 200000, nullptr},
    {"No", "RCIW", 2000000, 2000000, 10000, 1000000, 0, true, 1000000, "R1000000"},
    {"No", "TAOL", 5, 200000, 10000, 1000000, 0, false, 200000, nullptr},  // longevity
    // Income enhancers: half the main amount, at most the cap.
    {"No", "IBIP", 100000, 800000, 10000, 300000, 0, true, 300000, nullptr},
    {"No", "IBIP", 100000, 800000, 10000, 500000, 0, true, 400000, nullptr},
    {"No", "IBTP", 0, 800000, 10000, 500000, 0, true, 400000, nullptr},
    // A claim-event enhancer without its complete critical-illness rider takes the main amount.
    {"No", "SAWF", 100000, 200000, 10000, 1000000, 0, true, 200000, nullptr},
    // Special quotes.
    {"Yes", "DALF", 300000, 200000, 10000, 1000000, 0, true, 200000, nullptr},
    {"Yes", "DALF", 300000, 200000, 10000, 1000000, 0, false, 300000, nullptr},
    {"Yes", "DALF", 0, 2000000, 10000, 1000000, 0, true, 2000000, nullptr},  // no cap on a special quote
    {"Yes", "IBIP", 300000, 800000, 10000, 500000, 0, false, 400000, nullptr},
    {"Yes", "SATF", 300000, 800000, 10000, 500000, 0, false, 800000, nullptr},
};

TEST_F(RiderSumAssuredTest, HeldToTheMainAmountAndTheCap) {
    for (const auto& c : kWithQuote) {
        SCOPED_TRACE(std::string(c.SP) + " " + c.Code + " " + std::to_string(c.Rider));
        quote_.SetBenefitInsuredAmountEntered(c.Entered);
        quote_.SetRiderInsuredAmount(-1);
        R::RiderSumAssuredExcRules(c.SP, c.Code, quote_, c.Rider, c.Benefit, c.Min, c.Max, c.OccProfMax);
        Check(c, quote_.RiderInsuredAmount());
        EXPECT_EQ(Places(), "1/1/1");
    }
}

TEST_F(RiderSumAssuredTest, AClaimEventEnhancerFollowsItsCriticalIllnessRider) {
    Select("1", "1", "2");
    quote_.SetRiderBenefitDescription("HAWF");
    quote_.SetRiderInsuredAmount(70000);
    Select("1", "1", "1");
    quote_.SetBenefitInsuredAmountEntered(false);
    R::RiderSumAssuredExcRules("No", "SAWF", quote_, 100000, 200000, 10000, 1000000, 0);
    EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), 70000);
    EXPECT_EQ(Places(), "1/1/1");
    R::RiderSumAssuredExcRules("No", "SATF", quote_, 100000, 200000, 10000, 1000000, 0);  // the other pair
    EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), 200000);
}

TEST_F(RiderSumAssuredTest, TheWarningShowsTheCurrencyOfTheCountry) {
    pm_.SetCountry(1);
    quote_.SetBenefitInsuredAmountEntered(true);
    R::RiderSumAssuredExcRules("No", "DALF", quote_, 0, 2000000, 10000, 1000000, 0);
    Check({"No", "DALF", 0, 0, 0, 0, 0, true, 1000000, "N$1000000"}, quote_.RiderInsuredAmount());
}

TEST_F(RiderSumAssuredTest, WithoutTheQuote) {
    const TCase cases[] = {
        {"No", "DALF", 0, 2000000, 10000, 1000000, 0, true, 1000000, "R1000000"},
        {"No", "DALF", 300000, 200000, 10000, 1000000, 0, false, 200000, nullptr},
        {"No", "LAWF", 100000, 2000000, 10000, 1000000, 0, false, 1000000, nullptr},
        {"No", "SAWF", 100000, 200000, 10000, 1000000, 0, true, 100000, nullptr},  // no claim-event rule
        {"No", "ROPT", 100000, 200000, 10000, 1000000, 0, true, 100000, nullptr},  // nor return of premium
        {"No", "SAWF", 0, 200000, 10000, 1000000, 0, true, 200000, nullptr},
        // The income enhancer's half comes last on every path.
        {"No", "IBIP", 5000, 800000, 10000, 500000, 0, false, 400000, nullptr},
        {"No", "IBIP", 0, 800000, 10000, 300000, 0, true, 300000, "R300000"},
        {"Yes", "IBIP", 900000, 800000, 10000, 300000, 0, true, 300000, nullptr},
        {"Yes", "DALF", 900000, 800000, 10000, 300000, 0, false, 900000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.SP) + " " + c.Code + " " + std::to_string(c.Rider));
        quote_.SetRiderInsuredAmount(-1);
        double amount = c.Rider;
        R::RiderSumAssuredExcRules(c.SP, c.Code, c.Entered, amount, c.Benefit, c.Min, c.Max, c.OccProfMax);
        Check(c, amount);
        EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), -1);  // the quote is not touched
    }
    EXPECT_DOUBLE_EQ(R::GetMinValue(3, 2), 2);
    EXPECT_DOUBLE_EQ(R::GetMinValue(2, 3), 2);
}

}  // namespace
}  // namespace vx
