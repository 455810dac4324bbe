// The sample product line prices every one of its products on the lump-sum road.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/crr.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx::engine {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TTempDir;

// Prices two sample benefits of three elements each through CalcCRR, once per country, and checks
// the results written back into the elements. The fixture builds a temporary product model and two
// lives, and clears the shared database cache around each test. This one date serves as inception,
// rate and calculation date, so no time passes between them.
const TDateTime kInception = EncodeDate(2022, 3, 1);

// Premiums run for the whole cover term, and the element starts on life 1; the test changes the
// life afterwards where needed.
TBenefit MakeElement(const char* table, const char* type, int level, int cover, const char* guarantee = "N") {
    TBenefit b;
    b.TableCode = table, b.BnfType = type, b.BnfLevel = level, b.CoverTerm = cover, b.PremiumTerm = cover;
    b.FundingOption = "STLV", b.GuaranteedOption = guarantee, b.IDLife1 = 1;
    b.InceptionDate = kInception, b.RateDate = kInception;
    return b;
}

class SampleLineTest : public ::testing::Test {
protected:
    // Declared before pm_ because pm_ is built on a path inside it; members are destroyed in
    // reverse, so the directory outlives the model.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm"), TPMContent::SampleProductLine};
    // Three entries for two lives: slot 0 stays unused, so that index and ID agree.
    TLifeAssuredArray lives_ = TLifeAssuredArray(3);
    void SetUp() override {
        // The cache outlives a single test, so rows read from another product model must go before
        // pricing starts.
        TDBCache::ClearDBCache();
        lives_[1].ID = 1, lives_[1].ANB = 35, lives_[1].Gender = "M", lives_[1].SmokerStatus = "N";
        lives_[1].IncomeIndex = 50, lives_[1].OccupationClass = "1", lives_[1].MaritalStatus = 3;
        lives_[2].ID = 2, lives_[2].ANB = 33, lives_[2].Gender = "F", lives_[2].SmokerStatus = "N";
        lives_[2].IncomeIndex = 50, lives_[2].OccupationClass = "1", lives_[2].MaritalStatus = 3;
    }
    void TearDown() override { TDBCache::ClearDBCache(); }
};

TEST_F(SampleLineTest, EveryProductPricesOnItsOwnRows) {
    struct Element {
        const char* table;
        const char* type;
        int level;
        int life;
        bool fromDecrements;  // else from the funeral table values
        // Indexed by the country number of the loop below, 0 or 1.
        double interest[2];   // South Africa, Namibia
    };
    struct Benefit {
        const char* guarantee;
        std::vector<Element> elements;
    };
    const std::vector<Benefit> benefits{
        // A rider priced on the main benefit (level 3) takes the main benefit's interest; the
        // waiver (level 2) its own.
        {"N", {{"WDLS", "TR", 1, 1, true, {0.07, 0.075}}, {"DALF", "DT", 3, 1, true, {0.07, 0.075}},
               {"WBOL", "WD", 2, 1, true, {0.07, 0.075}}}},
        {"S", {{"WDFB", "FB", 1, 1, true, {0.06, 0.065}}, {"TDCH", "FC", 3, 1, false, {0.06, 0.065}},
               {"WDEF", "FE", 3, 2, false, {0.06, 0.065}}}},
    };
    for (int country : {0, 1}) {
        pm_.SetCountry(static_cast<std::uint8_t>(country));
        // Clearing must follow the country switch, otherwise rows cached for the first country
        // could be used for the second.
        TDBCache::ClearDBCache();
        for (const Benefit& benefit : benefits) {
            // One entry more than the elements, as benefits are also counted from 1.
            TBenefitArray b(benefit.elements.size() + 1);
            for (std::size_t i = 0; i < benefit.elements.size(); ++i) {
                const Element& e = benefit.elements[i];
                b[i + 1] = MakeElement(e.table, e.type, e.level, 20, benefit.guarantee);
                b[i + 1].IDLife1 = e.life;
            }
            TCRRRequest rq;
            rq.CalcDate = kInception;
            // All elements go in together, since a rider's interest depends on the main benefit in
            // the same array.
            CalcCRR(rq, b, lives_);
            for (std::size_t i = 0; i < benefit.elements.size(); ++i) {
                const Element& e = benefit.elements[i];
                const TBenefit& x = b[i + 1];
                const std::string what = std::string(e.table) + (country ? " NAB" : " RSA");
                EXPECT_NEAR(x.InterestRate, e.interest[country], 1e-12) << what;
                // The finite check is needed as well, because infinity would pass the test for a
                // positive load.
                EXPECT_TRUE(std::isfinite(x.CRRLoad) && x.CRRLoad > 0) << what << " " << x.CRRLoad;
                if (!e.fromDecrements) continue;
                // Checked before the loop, which would pass without testing anything if the vector
                // were empty.
                ASSERT_EQ(x.DecrementRates.QxLoad.size(), static_cast<std::size_t>(x.N2)) << what;
                for (double q : x.DecrementRates.QxLoad) EXPECT_GT(q, 0) << what;
                EXPECT_GT(x.BigA, 0) << what;
                EXPECT_GT(x.SmallA, 0) << what;
            }
        }
    }
}

}  // namespace
}  // namespace vx::engine
