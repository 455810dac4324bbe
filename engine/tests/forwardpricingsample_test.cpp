// The forward road end to end through the sample line's own rows: a term cover priced
// to the premium worked out by hand, and the whole sample quote with its funeral
// members.
#include <gtest/gtest.h>

#include <string>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

class ForwardPricingSampleTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
    }
    void TearDown() override { ForgetKeptProductValues(); }
    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    // The sample line's hand-check variant of WDLS: package 8, every sequence column 800
    // plus its column number (its rates are in the sample line, its row is not).
    void AddHandCheckProduct() {
        static const char* const kSequenceColumns[] = {
            "prdagersq", "prdcovrsq", "prdgrowsq", "prdcgrseq", "prdppaysq", "prdcrolsq", "prdwtgpsq",
            "prdedscsq", "prdpytmsq", "prdsuvseq", "prdprdrid", "prdridrid", "prdprdprd", "prdichseq",
            "prdincdsq", "prdmlsseq", "prdprofsq", "prdcomlsq", "prdstdusq", "prduwexsq", "prdclexsq",
            "prdcontsq", "prdlapssq", "prdfixpsq", "prddichsq", "prdsplfsq", "prdbasdsq", "prdaiddsq",
            "prdphbosq", "prdfupseq", "prdtrpseq", "prdacclsq", "prdbdfseq", "prdincrsq", "prdloarsq",
            "prdlodseq", "prdipfseq", "prdtrvdsq", "prdaccdsq", "prdmardsq", "prdadissq", "prdmxdisq",
            "prdodlseq", "prdfcopsq", "prdgenasq", "prdqxadsq", "prdsmkasq", "prdpintsq", "prdguarsq",
            "prdfixfsq", "prdvarfsq", "prdadmfsq", "prdocvrsq", "prdfpsseq", "prdropseq"};
        vx::testing::TProductRow row("WDLS");
        row.Set("prdpkgcde", TValue(8)).Set("prdbnfopt", TValue("P")).Set("prdguaind", TValue("N"))
            .Set("prddafprc", TValue(0.0)).Set("prddafbld", TValue(0.0)).Set("prdsfeeru", TValue(0.0));
        for (int c = 1; c <= 55; ++c) row.Set(kSequenceColumns[c - 1], TValue(800 + c));
        row.Insert(pm_);
    }
};

// Term cover of 1 000 000 over 3 years for a man of 40 on the hand-check rates: claim
// rate 0.2 % a year, 7 % interest, loadings 1.2512 on the rate, fixed fee 5, variable
// fee 2 %, commission factors 0.2, upfront share 40 %, VAT 15 %, monthly premiums.
// Worked by hand from the formulas:
//   q      BigA         SmallA        CRR      Rate   Risk    Fee    Com    Total
//   0.002  0.005418865  2.802658747   1.68128  2.104  210.40  9.21   54.90  274.51
//   0.003  0.008120533  2.799981658   2.52192  3.155  315.50  11.31  81.70  408.51
// (a 50 % medical loading gives q 0.003). The loading premium is the loaded total less
// the unloaded one; commission at term 3 is 0.0975 x P x 0.4 x 1.15 x 11.4 a year,
// rounded, a third of it the second year, both without VAT; the as-and-when amount is
// P x 0.6 x 3 % (the actual rate of term 3). Guarantee term 3 by rule, extension
// min(2 x 3 - 1, 3).
TEST_F(ForwardPricingSampleTest, TermCoverPricesToTheHandWorkedPremium) {
    struct TCase {
        double Medical;  // per cent
        double Qx, Total, Monthly, Loading, FirstYear, SecondYear, AsAndWhen;
    } cases[] = {
        {0, 0.002, 274.51, 274.51, 0, 122.04, 40.68, 4.94118},
        {50, 0.003, 408.51, 274.51, 134.00, 181.63, 60.54, 7.35318},
    };
    AddHandCheckProduct();
    for (const auto& c : cases) {
        quote_.InitializeDAO("");
        fixtures::TSampleQuoteBuilder b(quote_);
        quote_.SetPackageCode(8);
        const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15), 1, "No", 0);
        const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 1000000, 3);
        quote_.SetBenefitMedicalLoadingPercentage(c.Medical);
        Select(life, benefit);
        ASSERT_TRUE(fixtures::PrepareBenefitForPricing(quote_));
        EXPECT_DOUBLE_EQ(TPMValuesDSNImpl().CalcForwardPremium(quote_), c.Total) << c.Medical;
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), c.Total) << c.Medical;
        EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), c.Monthly) << c.Medical;
        EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), c.Loading) << c.Medical;
        EXPECT_DOUBLE_EQ(quote_.BenefitFirstYearCommission(), c.FirstYear) << c.Medical;
        EXPECT_DOUBLE_EQ(quote_.BenefitSecondYearCommission(), c.SecondYear) << c.Medical;
        EXPECT_NEAR(quote_.BenefitCommissionAsAndWhenAmount(), c.AsAndWhen, 1e-9) << c.Medical;
        EXPECT_EQ(quote_.BenefitGuaranteeTerm(), 3) << c.Medical;
        EXPECT_EQ(quote_.BenefitGuaranteeExtension(), 3) << c.Medical;
        EXPECT_EQ(quote_.BenefitUnderwritingOption(), "P") << c.Medical;
        TMemTable& qx = quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet();
        ASSERT_EQ(qx.RecordCount(), 3) << c.Medical;
        for (qx.First(); !qx.Eof(); qx.Next()) {
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXValue").AsFloat(), c.Qx) << c.Medical;
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXInactive").AsFloat(), 0.002) << c.Medical;
        }
    }
}

// The whole sample quote prices through the product model: every benefit and rider
// gets a premium, its qx rows (one a year of its rates) and commission, in both
// countries; Namibia's rates differ.
TEST_F(ForwardPricingSampleTest, TheSampleQuotePricesEndToEnd) {
    double termPremium[2] = {0, 0};
    for (int country : {0, 1}) {
        pm_.SetCountry(static_cast<std::uint8_t>(country));
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        const fixtures::TSampleQuote s = fixtures::BuildSampleQuote(quote_);
        fixtures::PriceEveryBenefitForward(quote_);
        struct TCase {
            std::string Life, Benefit;
            int QxRows;
        } cases[] = {{s.MainLife, s.Term, 20},
                     // Whole-life rates run max(min(55 - 40, 80), 20) + 25 years.
                     {s.MainLife, s.Funeral, 45},
                     {s.Child, s.ChildMember, 10},
                     {s.Spouse, s.FamilyMember, 43}};
        for (const auto& c : cases) {
            Select(c.Life, c.Benefit);
            const std::string what = quote_.BenefitDescription() + (country ? " NAB" : " RSA");
            EXPECT_GT(quote_.BenefitTotalPremium(), 0) << what;
            if (c.Benefit != s.Term)
                EXPECT_NEAR(quote_.BenefitMonthlyPremium() + quote_.BenefitLoadingPremium(),
                            quote_.BenefitTotalPremium(), 1e-9)
                    << what;
            EXPECT_GT(quote_.BenefitFirstYearCommission(), 0) << what;
            EXPECT_GT(quote_.BenefitCommissionAsAndWhenAmount(), 0) << what;
            EXPECT_EQ(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), c.QxRows) << what;
        }
        Select(s.MainLife, s.Term);
        ASSERT_TRUE(quote_.SelectRiderBenefit(s.Disability));
        EXPECT_GT(quote_.RiderMonthlyPremium(), 0);
        EXPECT_EQ(quote_.Table(TQuoteTable::RiderQXValues)->ClientDataSet().RecordCount(), 20);
        // The benefit's total holds its own premium and its rider's.
        const double rider = quote_.RiderMonthlyPremium();
        EXPECT_NEAR(quote_.BenefitTotalPremium(), quote_.BenefitMonthlyPremium() + rider, 1e-9);
        termPremium[country] = quote_.BenefitTotalPremium();
    }
    EXPECT_NE(termPremium[0], termPremium[1]);
}

}  // namespace
}  // namespace vx::engine
