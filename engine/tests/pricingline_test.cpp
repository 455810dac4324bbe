// The sample line's commission rows for pricing a whole quote are found by the
// lookups that read them.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dbcache.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

class PricingLineTest : public ::testing::Test {
protected:
    // Declared before pm_, which is built from a path inside it.
    testing::TTempDir temp_;
    testing::TProductModelTestEnvironment pm_{temp_.File("pm"), testing::TPMContent::SampleProductLine};
    void SetUp() override {
        // Both the kept product values and the database cache are emptied, so the lookups read
        // this fixture's rows and not results left by an earlier test.
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
    }
    void TearDown() override { ForgetKeptProductValues(); }
};

// The commission term limit is 27, so each type must find a rate for terms 1 to 27 without a gap;
// a single missing term would give 0 there.
TEST_F(PricingLineTest, CommissionRunsOverEveryTermUpTo27Years) {
    struct TCase {
        const char* Type;
        double MaxAsWhen;
    } cases[] = {{"TR", 10}, {"DT", 8}, {"FB", 12}, {"FC", 12}, {"FE", 12},
                 {"WD", 8}};  // the waiver's type takes the general row
    EXPECT_EQ(TPMDatabaseLookups::LookupMaxAWCommTerm(EncodeDate(2021, 9, 1)), 27);
    for (const auto& c : cases)
        for (int term = 1; term <= 27; ++term) {
            EXPECT_DOUBLE_EQ(TPMDatabaseLookups::LookupMAXAWCOM(0, term, "WDLS", "STLV", c.Type), c.MaxAsWhen)
                << c.Type << " " << term;
            EXPECT_DOUBLE_EQ(TPMDefinitionDSNImpl::GetAsAndWhenRatePercentage("WDLS", term, EncodeDate(2021, 9, 1)),
                             3)
                << term;
        }
    // One year past the limit no row matches and the lookup gives 0, which shows that the rows end
    // where the limit says.
    EXPECT_EQ(TPMDatabaseLookups::LookupMAXAWCOM(0, 28, "WDLS", "STLV", "TR"), 0);
}

}  // namespace
}  // namespace vx
