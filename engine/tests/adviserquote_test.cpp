// The adviser's quote of two lives on the sample line, in both countries, priced to
// the premiums worked out by hand from the formulas on the sample rows: term cover
// with its disability rider on one life, funeral cover with a child member on the
// other, and the quote's totals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

// The quote, inception 2022-03-01, monthly, package 0, "STLV", no guarantee option,
// underwriting "P", 100 % of the maximum commission with 40 % upfront:
// - life 1, a man born 1982-05-15 (40 next birthday): "WDLS" of 1 000 000 over 10
//   years (payment term 10) with the rider "DALF" of 500 000;
// - life 2, a man born 1977-05-15 (45): "WDFB" of 30 000, whole life;
// - life 3, a boy born 2014-01-20 (9, within the children's entry ages 1 to 18):
//   "TDCH" under life 2's funeral cover, of the children's amount at 9, 20 000,
//   covered to 19 next birthday (10 years).
// Lives 1 and 2 are single non-smoking accountants of education 1 with the monthly
// income given (the boy has none). The accountant is a professional occupation, so
// any income at all gives the index 100 (its rates 0.9 instead of 1.15 of the
// curve, contingency and profit loadings half a point and a point higher); without
// an income the index is 0. In Namibia the accountant is of class 2 (the blank-country
// row of the occupation): the rider carries a disability loading of 15 % on its base
// and 10 % on its AIDS rates there.
struct TSetting {
    const char* Name;
    std::uint8_t Country;
    double Income;
    double IncomeIndex;
    std::vector<double> TermRates, RiderRates;  // the ten priced years
    double Term, Rider, Funeral, Child;         // each element's own monthly premium
    double ValueAdds;                           // the quote's interactive fee; its policy fee is 0
    double LifeOneTotal, LifeTwoTotal;          // "Total cost (Including policy fee)" per life
    double QuoteTotal;                          // the quote's total monthly premium
    double ChildIncome = 0;                     // the child's monthly income
    bool HasRider = true;                       // the disability rider on the term cover
    double Waiver = 0;                          // the premium waiver on the term cover, when on
};

// Worked by hand: per year of life 1 the tabled rate q at the income index, less the
// select discounts of 30, 20, 10 % (the rider's times its accelerator, 100 %, Namibia
// 101 %, first, then its disability loading), plus the AIDS rate of the cohort from
// 2002 (the rider's times 105 %, Namibia 106 %) less 2 % for a single life and the
// AIDS select discounts 25, 15, 5 % (then the rider's AIDS loading), times 1 + DAF
// (2.5 %, Namibia 3.5 %, the main benefit's), rounded to 5 decimals.
//
// South Africa, income R1 (index 100), 7 % interest, VAT 15 %:
//   age  WDLS q    AIDS      rate     DALF q    AIDS      rate
//   40   0.001548  0.000463  0.00146  0.000929  0.000278  0.00089
//   41   0.001661  0.000418  0.00172  0.000997  0.000251  0.00104
//   42   0.001785  0.000375  0.00200  0.001071  0.000225  0.00121
//   43   0.001920  0.000335  0.00230  0.001152  0.000201  0.00139
//   44   0.002068  0.000298  0.00242  0.001241  0.000179  0.00146
//   45   0.002230  0.000264  0.00255  0.001338  0.000159  0.00154
//   46   0.002408  0.000234  0.00270  0.001445  0.000140  0.00163
//   47   0.002603  0.000207  0.00288  0.001562  0.000124  0.00173
//   48   0.002816  0.000183  0.00307  0.001689  0.000110  0.00185
//   49   0.003049  0.000162  0.00329  0.001829  0.000097  0.00198
//   WDLS BigA 0.016779792, SmallA 7.454740100, CRR round5(BigA x 10 000 /
//   (11.5 x SmallA)) 1.95729; loadings underwriting 0.053, stamp duty 0.005, claims
//   0.024, contingency 0.033, lapse 0.14 on those, profit 0.155: x 1.306420.
//   DALF (cover stops at life 1's claim) BigA 0.010074157, SmallA 7.418560984, CRR
//   1.18084; no stamp duty: x 1.299837. Commission factors 0.069 + 0.0575 + 0.025
//   (DALF 0.0552 + 0.046 + 0.025).
//   Funeral of life 2: 35 years priced at 6 % on 45 rates (0.00234, 0.00282, 0.00335,
//   0.00395, 0.00422, ... 0.13234), BigA 0.131322847, SmallA 14.170372340, CRR
//   8.05863; loadings at 45 over 27 years 0.0625, 0.005, 0.0245, 0.034, lapse 0.179,
//   profit 0.166: x 1.339214; commission term 27: 0.0828 + 0.07021 + 0.025.
//   Child: the tabled rate 7.19 (a boy of 9) / 11.5 = CRR 0.62522; loadings at 9 with
//   no outstanding term 0.0418, 0.005, 0.0209, 0.0218, lapse 0.089, profit 0.1245:
//   x 1.234100; commission term 10: 0.0828 + 0.06674 (lapse 0.209) + 0.025.
//            rate    risk    fee (5 + 3.5 %)  policy fee  commission  premium
//   WDLS     2.557   255.70  13.95            12.50       50.38       332.53
//   DALF     1.535    76.75   7.69             0          12.20        96.64
//   WDFB    10.792    32.38   6.13            12.50       11.05        62.06
//   TDCH     0.772     1.54   5.05             0           1.39         7.98
//
// Namibia, income R1 (index 100), 7.5 % interest, VAT 16 %:
//   age  WDLS q    AIDS      rate     DALF q    AIDS      rate
//   40   0.001703  0.000509  0.00162  0.001022  0.000305  0.00113
//   41   0.001827  0.000460  0.00191  0.001096  0.000276  0.00133
//   42   0.001963  0.000413  0.00223  0.001178  0.000248  0.00155
//   43   0.002112  0.000368  0.00256  0.001267  0.000221  0.00178
//   44   0.002275  0.000328  0.00269  0.001365  0.000197  0.00187
//   45   0.002453  0.000291  0.00283  0.001472  0.000174  0.00198
//   46   0.002649  0.000257  0.00300  0.001589  0.000154  0.00209
//   47   0.002863  0.000228  0.00319  0.001718  0.000137  0.00223
//   48   0.003097  0.000201  0.00341  0.001858  0.000121  0.00238
//   49   0.003354  0.000178  0.00365  0.002012  0.000107  0.00255
//   WDLS BigA 0.018184644, SmallA 7.313625849, CRR 2.16209; profit 0.165: x 1.317732.
//   DALF BigA 0.012583809, SmallA 7.268755898, CRR 1.50541; x 1.311091. Commission
//   factors 0.0696 + 0.058 + 0.03 (DALF 0.0558 + 0.0465 + 0.03).
//   Funeral at 6.5 % on 45 rates (0.00257, 0.00310, 0.00369, 0.00434, 0.00464, ...
//   0.14557), BigA 0.130078811, SmallA 13.400959371, CRR 8.44059; profit 0.176:
//   x 1.350700; commission 0.0834 + 0.07072 + 0.03.
//   Child: 7.91 / 11.5 = 0.68783; profit 0.1345: x 1.245075; 0.0834 + 0.06722 + 0.03.
//            rate    risk    fee (5.50 + 4 %)  policy fee  commission  premium
//   WDLS     2.849   284.90  16.90             14.00       59.08       374.88
//   DALF     1.974    98.70   9.45              0          16.49       124.64
//   WDFB    11.401    34.20   6.87             14.00       12.43        67.50
//   TDCH     0.856     1.71   5.57              0           1.60         8.88
//
// Without an income (index 0) the term cover and the South African rider and
// funeral are the standard figures (413.52, 120.20, 71.23; Namibia's term 466.24);
// Namibia's rider and funeral by the same steps:
//   DALF rates 0.00144 0.00170 0.00198 0.00228 0.00239 0.00252 0.00267 0.00285
//        0.00304 0.00325, BigA 0.015989604, SmallA 7.238686269, CRR 1.92079,
//        x 1.293253: rate 2.484, risk 124.20, fee 10.47, commission 20.53: 155.20
//   WDFB rates 0.00329 0.00396 0.00471 0.00555 0.00593 ... 0.18601, BigA 0.157932460,
//        SmallA 13.119323067, CRR 10.46796, contingency 0.029, x 1.332340: rate 13.947,
//        risk 41.84, fee 7.17, policy fee 14.00, commission 14.22: 77.23
// The child has no income in these settings: 7.98 and 8.88.
//
// The child as the client form takes him: an accountant (the form wants an
// occupation) of education 1 with an income of R1 (it wants one above 0), single, a
// non-smoker. His income index is then 100 like his father's; the tabled rate knows no
// index, but the loadings do: contingency 2 + 0.02 x 9 + 0.5 = 2.68 %, profit
// 12 + 0.05 x 9 + 1 = 13.45 % (Namibia 14.45 %):
//   South Africa: (1 + (0.0418 + 0.005 + 0.0209 + 0.0268) x 1.089) x 1.1345 = 1.251252;
//     rate round3(0.62522 x 1.251249) 0.782, risk 1.56, fee 5 + 3.5 % x 1.56 = 5.05,
//     commission (1.56 + 5.05) x 0.17454 / 0.82546 = 1.40: 8.01 (3 cents above 7.98).
//   Namibia: x (1.1029105 x 1.1445) 1.262281; rate round3(0.68783 x 1.262281) 0.868,
//     risk 1.74, fee 5.50 + 4 % x 1.74 = 5.57, commission (1.74 + 5.57) x 0.18062 /
//     0.81938 = 1.61: 8.92.
//
// The premium waiver "WBOL" on the term cover, its insured life life 2 (the man of 45,
// income index 100), as the road adds it. A rider of level "S" (engine level 2): no
// accelerator, its own product row's DAF (0), stamp duty like a main benefit. Its rates,
// the lump-sum road on the waiver's own curve (0.5 of it, Namibia 0.55) from 45:
//   age  SA q      AIDS      rate     NA q      AIDS      rate
//   45   0.001115  0.000162  0.00090  0.001227  0.000178  0.00099
//   46   0.001204  0.000143  0.00108  0.001324  0.000158  0.00119
//   47   0.001301  0.000127  0.00129  0.001431  0.000140  0.00142
//   48   0.001408  0.000112  0.00152  0.001549  0.000124  0.00167
//   49   0.001525  0.000099  0.00162  0.001677  0.000109  0.00178
//   50   0.001652  0.000088  0.00174  0.001817  0.000097  0.00191
//   51   0.001792  0.000078  0.00187  0.001971  0.000086  0.00206
//   52   0.001945  0.000069  0.00201  0.002140  0.000076  0.00221
//   53   0.002113  0.000062  0.00217  0.002324  0.000068  0.00239
//   54   0.002297  0.000055  0.00235  0.002526  0.000060  0.00258
// Term and waiver term 10 (the term cover's). BigA sums tPx x q x v^(t + 0.5) x the
// annuity-due of the premiums left, (1 - v^(10 - t)) / (1 - v); SmallA the premiums'
// annuity; the commuted rate is BigA / SmallA, unscaled (a rate on the waived premium):
//   South Africa, 7 %: BigA 0.049714246, SmallA 7.475522969, CRR 0.00665; loadings at
//     45 over 10 years 0.054, 0.005, 0.0245, 0.034, lapse 0.145, profit 0.1575:
//     x 1.313227, rate round5 0.00873; commission at 8 % with VAT 0.092: 0.0552 +
//     0.04618 (sales-fee lapse 0.255) + 0.025 = 0.12638.
//   Namibia, 7.5 %: BigA 0.053041721, SmallA 7.336488175, CRR 0.00723; profit 0.1675:
//     x 1.324573, rate 0.00958; 0.093: 0.0558 + 0.04669 + 0.03 = 0.13249.
// The waiver's premium is round2(the waived premiums x rate) grossed up for commission,
// with no fees:
//                       waived            risk   commission  premium
//   SA, waiver alone    332.53            2.90   0.42        3.32
//   SA, with DALF       332.53 + 96.64    3.75   0.54        4.29
//   NA, waiver alone    374.88            3.59   0.55        4.14
//   NA, with DALF       374.88 + 124.64   4.79   0.73        5.52
// The road's quote carries the waiver and the child with R1, first without the rider.
//
// Totals: the quote's policy fee ("PFEE") is 0 and its interactive fee ("AFEE") 25
// (Namibia 28). The editor shows per life the life's premiums (the funeral with its
// member) plus both fees; the quote's total is every premium plus both fees once.
const TSetting kSettings[] = {
    {"South Africa, income R1", 0, 1, 100,
     {0.00146, 0.00172, 0.00200, 0.00230, 0.00242, 0.00255, 0.00270, 0.00288, 0.00307, 0.00329},
     {0.00089, 0.00104, 0.00121, 0.00139, 0.00146, 0.00154, 0.00163, 0.00173, 0.00185, 0.00198},
     332.53, 96.64, 62.06, 7.98, 25, 454.17, 95.04, 524.21},
    {"Namibia, income R1", 1, 1, 100,
     {0.00162, 0.00191, 0.00223, 0.00256, 0.00269, 0.00283, 0.00300, 0.00319, 0.00341, 0.00365},
     {0.00113, 0.00133, 0.00155, 0.00178, 0.00187, 0.00198, 0.00209, 0.00223, 0.00238, 0.00255},
     374.88, 124.64, 67.50, 8.88, 28, 527.52, 104.38, 603.90},
    {"South Africa, no income", 0, 0, 0,
     {0.00186, 0.00220, 0.00256, 0.00294, 0.00309, 0.00326, 0.00345, 0.00368, 0.00392, 0.00420},
     {0.00113, 0.00133, 0.00155, 0.00178, 0.00187, 0.00197, 0.00208, 0.00221, 0.00236, 0.00253},
     413.52, 120.20, 71.23, 7.98, 25, 558.72, 104.21, 637.93},
    {"Namibia, no income", 1, 0, 0,
     {0.00207, 0.00244, 0.00284, 0.00327, 0.00343, 0.00362, 0.00384, 0.00408, 0.00436, 0.00467},
     {0.00144, 0.00170, 0.00198, 0.00228, 0.00239, 0.00252, 0.00267, 0.00285, 0.00304, 0.00325},
     466.24, 155.20, 77.23, 8.88, 28, 649.44, 114.11, 735.55},
    {"South Africa, income R1, the child with R1", 0, 1, 100,
     {0.00146, 0.00172, 0.00200, 0.00230, 0.00242, 0.00255, 0.00270, 0.00288, 0.00307, 0.00329},
     {0.00089, 0.00104, 0.00121, 0.00139, 0.00146, 0.00154, 0.00163, 0.00173, 0.00185, 0.00198},
     332.53, 96.64, 62.06, 8.01, 25, 454.17, 95.07, 524.24, 1},
    {"Namibia, income R1, the child with R1", 1, 1, 100,
     {0.00162, 0.00191, 0.00223, 0.00256, 0.00269, 0.00283, 0.00300, 0.00319, 0.00341, 0.00365},
     {0.00113, 0.00133, 0.00155, 0.00178, 0.00187, 0.00198, 0.00209, 0.00223, 0.00238, 0.00255},
     374.88, 124.64, 67.50, 8.92, 28, 527.52, 104.42, 603.94, 1},
    {"South Africa, the road: waiver, the child with R1", 0, 1, 100,
     {0.00146, 0.00172, 0.00200, 0.00230, 0.00242, 0.00255, 0.00270, 0.00288, 0.00307, 0.00329}, {},
     332.53, 0, 62.06, 8.01, 25, 360.85, 95.07, 430.92, 1, false, 3.32},
    {"Namibia, the road: waiver, the child with R1", 1, 1, 100,
     {0.00162, 0.00191, 0.00223, 0.00256, 0.00269, 0.00283, 0.00300, 0.00319, 0.00341, 0.00365}, {},
     374.88, 0, 67.50, 8.92, 28, 407.02, 104.42, 483.44, 1, false, 4.14},
    {"South Africa, the road: waiver and rider, the child with R1", 0, 1, 100,
     {0.00146, 0.00172, 0.00200, 0.00230, 0.00242, 0.00255, 0.00270, 0.00288, 0.00307, 0.00329},
     {0.00089, 0.00104, 0.00121, 0.00139, 0.00146, 0.00154, 0.00163, 0.00173, 0.00185, 0.00198},
     332.53, 96.64, 62.06, 8.01, 25, 458.46, 95.07, 528.53, 1, true, 4.29},
    {"Namibia, the road: waiver and rider, the child with R1", 1, 1, 100,
     {0.00162, 0.00191, 0.00223, 0.00256, 0.00269, 0.00283, 0.00300, 0.00319, 0.00341, 0.00365},
     {0.00113, 0.00133, 0.00155, 0.00178, 0.00187, 0.00198, 0.00209, 0.00223, 0.00238, 0.00255},
     374.88, 124.64, 67.50, 8.92, 28, 533.04, 104.42, 609.46, 1, true, 5.52},
};

// The waiver's priced years, per country.
const std::vector<double> kWaiverRates[] = {
    {0.00090, 0.00108, 0.00129, 0.00152, 0.00162, 0.00174, 0.00187, 0.00201, 0.00217, 0.00235},
    {0.00099, 0.00119, 0.00142, 0.00167, 0.00178, 0.00191, 0.00206, 0.00221, 0.00239, 0.00258},
};

class AdviserQuoteTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    std::string lifeOne_, lifeTwo_, child_, term_, rider_, waiver_, funeral_, member_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
    }
    void TearDown() override { ForgetKeptProductValues(); }

    void Build(const TSetting& s) {
        pm_.SetCountry(s.Country);
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        fixtures::TSampleQuoteBuilder b(quote_);
        lifeOne_ = b.AddLife("M", EncodeDate(1982, 5, 15), 1, "No", s.Income);
        quote_.SetLifeAssuredEducation(1);
        lifeTwo_ = b.AddLife("M", EncodeDate(1977, 5, 15), 1, "No", s.Income);
        quote_.SetLifeAssuredEducation(1);
        child_ = b.AddLife("M", EncodeDate(2014, 1, 20), 1, "No", s.ChildIncome);
        quote_.SetLifeAssuredEducation(1);
        term_ = b.AddBenefit(lifeOne_, "WDLS", "TR", 1000000, 10);
        quote_.SetBenefitPaymentTerm(10);
        if (s.HasRider) rider_ = b.AddRider(term_, "DALF", "DT", 500000);
        if (s.Waiver > 0) {
            waiver_ = b.AddRider(term_, "WBOL", "WD", 0);
            ASSERT_TRUE(quote_.SelectRiderBenefit(waiver_));
            quote_.SetRiderLifeAssured(lifeTwo_);
        }
        funeral_ = b.AddBenefit(lifeTwo_, "WDFB", "FB", 30000, 0);
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(child_));
        const double childAmount =
            TPMDefinitionDSNImpl::GetFuneralBenefitKidInsuredAmount(
            static_cast<std::int32_t>(TPMValuesDSNImpl::CalcLifeAssuredAge(quote_)));
        EXPECT_DOUBLE_EQ(childAmount, 20000);
        member_ = b.AddFuneralMember(funeral_, child_, "TDCH", "FC", "K", childAmount);
    }
    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    std::vector<double> Rates(TQuoteTable table) {
        std::vector<double> got;
        TMemTable& qx = quote_.Table(table)->ClientDataSet();
        for (qx.First(); !qx.Eof(); qx.Next()) got.push_back(qx.FieldByName("QXValue").AsFloat());
        return got;
    }
};

TEST_F(AdviserQuoteTest, EveryPremiumOfTheQuoteIsTheHandWorkedOne) {
    for (const TSetting& s : kSettings) {
        SCOPED_TRACE(s.Name);
        Build(s);
        fixtures::PriceEveryBenefitForward(quote_);
        TPMValuesDSNImpl values(nullptr);
        // A life without an income is priced at index 0 whatever its occupation.
        for (const std::string& life : {lifeOne_, lifeTwo_}) {
            if (s.Income == 0) break;
            ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
            EXPECT_DOUBLE_EQ(values.CalcLAIncomeRatio(quote_), s.IncomeIndex) << "life " << life;
        }

        Select(lifeOne_, term_);
        EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), s.Term);
        EXPECT_NEAR(quote_.BenefitTotalPremium(), s.Term + s.Rider + s.Waiver, 1e-9);
        EXPECT_EQ(quote_.BenefitUnderwritingOption(), "P");
        EXPECT_EQ(Rates(TQuoteTable::BenefitQXValues), s.TermRates);
        if (s.HasRider) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider_));
            EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), s.Rider);
            EXPECT_EQ(Rates(TQuoteTable::RiderQXValues), s.RiderRates);
        }
        if (s.Waiver > 0) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(waiver_));
            EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), s.Waiver);
            EXPECT_EQ(Rates(TQuoteTable::RiderQXValues), kWaiverRates[s.Country]);
        }

        Select(lifeTwo_, funeral_);
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), s.Funeral);
        EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), s.Funeral);
        EXPECT_NEAR(quote_.GetTotalPremiumsForCurrentFuneralBenefit(true), s.Funeral + s.Child, 1e-9);
        Select(child_, member_);
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 20000);
        EXPECT_EQ(quote_.BenefitTerm(), 10);
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), s.Child);
        EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), s.Child);

        // The quote-level step: interactive fee, policy fee, then the total.
        TPMValuesDSNImpl::CalcValueAddFee(quote_);
        TPMValuesDSNImpl::CalcPolicyFee(quote_);
        EXPECT_NEAR(values.CalcTotalContractualPremium(quote_), s.QuoteTotal, 1e-9);
        EXPECT_NEAR(quote_.TotalMonthlyPremium(), s.QuoteTotal, 1e-9);
        EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 0);
        EXPECT_DOUBLE_EQ(quote_.ValueAdds(), s.ValueAdds);
        const double fees = quote_.PolicyFee() + quote_.ValueAdds();
        Select(lifeOne_, term_);
        EXPECT_NEAR(quote_.BenefitTotalPremium() + fees, s.LifeOneTotal, 1e-9);
        Select(lifeTwo_, funeral_);
        EXPECT_NEAR(quote_.GetTotalPremiumsForCurrentFuneralBenefit(true) + fees, s.LifeTwoTotal, 1e-9);
    }
}

}  // namespace
}  // namespace vx::engine
