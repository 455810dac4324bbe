// The illustration of the sample quote end to end: priced forward through the sample
// line's own rows, then illustrated with the engine's own repricing and projection.
#include <gtest/gtest.h>

#include <string>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "engine/tests/illustrationtables.h"
#include "foundation/dbcache.h"
#include "platform/datetime.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

using TSampleIllustration = vx::testing::TIllustrationTable;

using TBoosters = vx::testing::TBoosterTable;

class IllustrationSampleTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
    }
    void TearDown() override {
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
    }
};

// The sample quote (term cover of 1 000 000 over 20 years with a disability rider of
// 500 000 for a man of 40, funeral cover of 30 000 with two members) priced forward and
// illustrated in full. A level cover on a level funding option keeps its premium and its
// covers every year, none of the codes loses cover with age, so each row is known from
// the priced quote alone.
TEST_F(IllustrationSampleTest, TheSampleQuoteIllustratesFromItsPricedFigures) {
    const fixtures::TSampleQuote s = fixtures::BuildSampleQuote(quote_);
    fixtures::PriceEveryBenefitForward(quote_);
    ASSERT_TRUE(quote_.SelectBenefitOnLife(s.MainLife, s.Term));
    const double termPremium = quote_.BenefitTotalPremium();
    ASSERT_TRUE(quote_.SelectRiderBenefit(s.Disability));
    // The term's total is its own premium and its rider's; the projection starts from it.
    ASSERT_NEAR(termPremium, quote_.BenefitMonthlyPremium() + quote_.RiderMonthlyPremium(), 1e-9);
    ASSERT_TRUE(quote_.SelectBenefitOnLife(s.MainLife, s.Funeral));
    const double funeralPremium = quote_.BenefitTotalPremium();
    ASSERT_GT(termPremium, 0);
    ASSERT_GT(funeralPremium, 0);
    // Something other than the first rows current: the call must put it back.
    ASSERT_TRUE(quote_.SelectBenefitOnLife(s.Spouse, s.FamilyMember));

    TSampleIllustration ill;
    TBoosters boost;
    std::int32_t colNumber = -5;
    TPMValuesDSNImpl().CalcIllustrativeValues(quote_, ill.table, boost.table, true, colNumber);

    EXPECT_EQ(quote_.LifeAssuredSeqNo(), s.Spouse);
    EXPECT_EQ(quote_.BenefitSeqNo(), s.FamilyMember);
    EXPECT_EQ(boost.t.RecordCount(), 0);  // no retirement benefit, no booster
    EXPECT_EQ(colNumber, -5);

    int inceptionYear = 0, month = 0, day = 0;
    DecodeDate(fixtures::SampleInceptionDate(), inceptionYear, month, day);
    int termRows = 0, funeralRows = 0;
    std::string others;
    TMemTable& t = ill.t;
    for (t.First(); !t.Eof(); t.Next()) {
        const std::string code = t.FieldByName("MTABLECODE").AsString();
        const int duration = t.FieldByName("MDURATION").AsInteger();
        const double premium = t.FieldByName("MPREMIUM").AsFloat();
        const double cover = t.FieldByName("MSUMASSURED").AsFloat();
        SCOPED_TRACE(code + " year " + std::to_string(duration));
        if (code == "WDLS") {
            ++termRows;
            EXPECT_EQ(duration, termRows);
            EXPECT_EQ(t.FieldByName("MAGE").AsInteger(), 39 + termRows);  // age next birthday 40 in year 1
            EXPECT_EQ(t.FieldByName("MYEAR").AsString(), std::to_string(inceptionYear + termRows - 1));
            EXPECT_EQ(t.FieldByName("MLIFESEQNO").AsString(), s.MainLife);
            EXPECT_EQ(t.FieldByName("MBNFTSEQNO").AsString(), s.Term);
            EXPECT_DOUBLE_EQ(premium, termPremium);
            EXPECT_DOUBLE_EQ(cover, 1000000);
            EXPECT_EQ(t.FieldByName("MTABLECODER1").AsString(), "DALF");
            EXPECT_DOUBLE_EQ(t.FieldByName("MSUMASSUREDR1").AsFloat(), 500000);
            EXPECT_DOUBLE_EQ(t.FieldByName("MSUMASSUREDR2").AsFloat(), 0);
        } else if (code == "WDFB") {
            ++funeralRows;
            EXPECT_EQ(duration, funeralRows);
            EXPECT_EQ(t.FieldByName("MAGE").AsInteger(), 39 + funeralRows);
            EXPECT_EQ(t.FieldByName("MBNFTSEQNO").AsString(), s.Funeral);
            EXPECT_DOUBLE_EQ(premium, funeralPremium);
            EXPECT_DOUBLE_EQ(cover, 30000);
        } else {
            others += code + " ";
        }
    }
    EXPECT_EQ(termRows, 20);     // the cover term, below the 25 years shown
    EXPECT_EQ(funeralRows, 25);  // whole life: the first 25 years
    EXPECT_EQ(others, "");       // the funeral members are not shown on their own
}

}  // namespace
}  // namespace vx::engine
