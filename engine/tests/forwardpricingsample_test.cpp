// The forward road end to end through the sample line's own rows: a term cover priced
// to the premium worked out by hand, and the whole sample quote with its funeral
// members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The standard quotes on the sample line's own rows (income index 0, single,
// accountants, inception 2022-03-01), worked by hand from the formulas.
//
// Term cover of 1 000 000 over 10 years for a man of 40 who does not smoke, in South
// Africa, with a DALF disability rider of 500 000. Per year: the tabled rate q, less
// the select discount of the first three years (30, 20, 10 %; the rider's q times
// its accelerator 100 % first); the AIDS rate of the cohort year (the rider's times
// 105 %), less the marital discount of a single life (2 %) and the AIDS select
// discount (25, 15, 5 %); the rate round5((q' + AIDS') x (1 + DAF 2.5 %)):
//   age year  WDLS q    q'         AIDS      AIDS'       rate     DALF q    q'         AIDS      AIDS'       rate
//   40  2002  0.001978  0.0013846  0.000591  0.00043439  0.00186  0.001187  0.0008309  0.000355  0.00027397  0.00113
//   41  2003  0.002122  0.0016976  0.000534  0.00044482  0.00220  0.001273  0.0010184  0.000321  0.00028076  0.00133
//   42  2004  0.002280  0.0020520  0.000479  0.00044595  0.00256  0.001368  0.0012312  0.000288  0.00028153  0.00155
//   43  2005  0.002453  0.0024530  0.000428  0.00041944  0.00294  0.001472  0.0014720  0.000257  0.00026445  0.00178
//   44  2006  0.002643  0.0026430  0.000381  0.00037338  0.00309  0.001586  0.0015860  0.000228  0.00023461  0.00187
//   45  2007  0.002850  0.0028500  0.000338  0.00033124  0.00326  0.001710  0.0017100  0.000203  0.00020889  0.00197
//   46  2008  0.003077  0.0030770  0.000299  0.00029302  0.00345  0.001846  0.0018460  0.000179  0.00018419  0.00208
//   47  2009  0.003326  0.0033260  0.000265  0.00025970  0.00368  0.001995  0.0019950  0.000159  0.00016361  0.00221
//   48  2010  0.003598  0.0035980  0.000234  0.00022932  0.00392  0.002159  0.0021590  0.000140  0.00014406  0.00236
//   49  2011  0.003896  0.0038960  0.000207  0.00020286  0.00420  0.002338  0.0023380  0.000124  0.00012760  0.00253
// At 7 % the term cover's claims are worth BigA 0.021380896 and its premiums SmallA
// 7.438061435, so CRR round5(BigA x 10 000 / (11.5 x SmallA)) = 2.49959; the rider's,
// whose cover also stops at the main life's claim, 0.012818644 and 7.392045501 give
// 1.50792. Loadings at 40 over 10 years: underwriting 0.053, stamp duty 0.005 (none
// on the rider), claims 0.024, contingency 0.028, lapse 0.14 on those, profit 0.145:
// 1.288583 on the rate (the rider's 1.282056). Commission factors: as and when
// round3(10 % x 1.15) x 0.6 = 0.069 (the rider's 8 %: 0.0552), upfront x 0.4 x 1.25
// (lapse of it) = 0.0575 (0.046), DC 0.025.
//            rate   risk    fee (5 + 3.5 %)  policy fee  commission  premium
//   WDLS     3.221  322.10  16.27            12.50       62.65       413.52
//   DALF     1.933   96.65   8.38             0          15.17       120.20
// The same term cover without the rider, by the same steps on the rows of each life
// (the woman's and the smoker's q and AIDS rates; Namibia's q and AIDS rates, 7.5 %
// interest, DAF 3.5 %, fees 5.50 + 4 % and 14.00, DC 0.03 and profit 0.155 there):
//   woman    rates 0.00156 0.00181 0.00208 0.00236 0.00245 0.00256 0.00270 0.00285 0.00302 0.00322
//            BigA 0.017014897, SmallA 7.452935867, CRR 1.98520, rate 2.558, premium 332.65
//   smoker   rates 0.00300 0.00359 0.00424 0.00496 0.00526 0.00560 0.00598 0.00640 0.00687 0.00740
//            BigA 0.036073288, SmallA 7.386608059, CRR 4.24661, rate 5.472, premium 688.10
//   Namibia  rates 0.00207 0.00244 0.00284 0.00327 0.00343 0.00362 0.00384 0.00408 0.00436 0.00467
//            BigA 0.023166886, SmallA 7.295688734, CRR 2.76124, rate 3.589, premium 466.24
// Funeral cover of 30 000 for a life of 45, whole life: 35 years priced at 6 % on the
// rows of WDFB (the rates below, then ten more of the 45 the array holds), BigA
// 0.159760081, SmallA 13.880977480, CRR 10.00807; loadings at 45 over 27 years 1.320914,
// rate 13.220, risk 39.66, fee 6.39, policy fee 12.50, commission factors 0.0828 +
// 0.07021 + 0.025 (12 % as and when), commission 12.68, premium 71.23.
TEST_F(ForwardPricingSampleTest, StandardQuotesPriceToTheHandWorkedPremiums) {
    struct TCase {
        const char* Name;
        std::uint8_t Country;
        const char* Gender;
        const char* Smoker;
        TDateTime DateOfBirth;
        const char* Code;
        const char* TermType;
        double Amount;
        std::int16_t Term;
        int QxRows;
        std::vector<double> Qx;  // the priced years
        double Premium;          // of the benefit alone
    } cases[] = {
        {"term, man", 0, "M", "No", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 10,
         {0.00186, 0.00220, 0.00256, 0.00294, 0.00309, 0.00326, 0.00345, 0.00368, 0.00392, 0.00420}, 413.52},
        {"term, woman", 0, "F", "No", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 10,
         {0.00156, 0.00181, 0.00208, 0.00236, 0.00245, 0.00256, 0.00270, 0.00285, 0.00302, 0.00322}, 332.65},
        {"term, smoker", 0, "M", "Yes", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 10,
         {0.00300, 0.00359, 0.00424, 0.00496, 0.00526, 0.00560, 0.00598, 0.00640, 0.00687, 0.00740}, 688.10},
        {"term, Namibia", 1, "M", "No", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 10,
         {0.00207, 0.00244, 0.00284, 0.00327, 0.00343, 0.00362, 0.00384, 0.00408, 0.00436, 0.00467}, 466.24},
        {"funeral", 0, "M", "No", EncodeDate(1977, 5, 15), "WDFB", "FB", 30000, 0, 45,
         {0.00299, 0.00360, 0.00428, 0.00504, 0.00539, 0.00578, 0.00621, 0.00669, 0.00722, 0.00781, 0.00846, 0.00917,
          0.00996, 0.01082, 0.01177, 0.01281, 0.01395, 0.01521, 0.01658, 0.01809, 0.01974, 0.02154, 0.02352, 0.02569,
          0.02807, 0.03067, 0.03352, 0.03665, 0.04006, 0.04381, 0.04791, 0.05240, 0.05732, 0.06271, 0.06861},
         71.23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        pm_.SetCountry(c.Country);
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        fixtures::TSampleQuoteBuilder b(quote_);
        const std::string life = b.AddLife(c.Gender, c.DateOfBirth, 1, c.Smoker);
        const std::string benefit = b.AddBenefit(life, c.Code, c.TermType, c.Amount, c.Term);
        fixtures::PriceEveryBenefitForward(quote_);
        Select(life, benefit);
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), c.Premium);
        EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), c.Premium);
        TMemTable& qx = quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet();
        ASSERT_EQ(qx.RecordCount(), c.QxRows);
        qx.First();
        for (std::size_t k = 0; k < c.Qx.size(); ++k, qx.Next()) {
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXValue").AsFloat(), c.Qx[k]) << "year " << k;
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXInactive").AsFloat(), c.Qx[k]) << "year " << k;
        }
    }
}

// The term cover with its rider: each keeps its premium, the benefit holds both.
// Commission at term 10: 0.325 x P x 0.4 x 1.15 x 11.4 per element (704.76 and
// 204.86, a third of each 234.92 and 68.29), the sums without VAT; as and when
// (413.52 + 120.20) x 0.6 x 3 % (the actual rate of term 10).
TEST_F(ForwardPricingSampleTest, StandardTermCoverWithItsRiderPricesToTheHandWorkedPremiums) {
    fixtures::TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 1000000, 10);
    const std::string rider = b.AddRider(benefit, "DALF", "DT", 500000);
    fixtures::PriceEveryBenefitForward(quote_);
    Select(life, benefit);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 413.52);
    EXPECT_DOUBLE_EQ(quote_.BenefitFirstYearCommission(), 790.97);
    EXPECT_DOUBLE_EQ(quote_.BenefitSecondYearCommission(), 263.66);
    EXPECT_NEAR(quote_.BenefitCommissionAsAndWhenAmount(), 9.60696, 1e-9);
    ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 120.20);
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), 0);
    const std::vector<double> want{0.00113, 0.00133, 0.00155, 0.00178, 0.00187,
                                   0.00197, 0.00208, 0.00221, 0.00236, 0.00253};
    std::vector<double> got;
    TMemTable& qx = quote_.Table(TQuoteTable::RiderQXValues)->ClientDataSet();
    for (qx.First(); !qx.Eof(); qx.Next()) got.push_back(qx.FieldByName("QXValue").AsFloat());
    EXPECT_EQ(got, want);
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
