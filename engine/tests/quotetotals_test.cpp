// The quote totals after pricing: discount totals, the value-add fee and the total
// monthly premium, on a quote of two lives and three benefits of the sample line.
#include <gtest/gtest.h>

#include <string>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using Q = TKDesignerQuoteDataEntity;

class QuoteTotalsTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    Q quote_;
    TPMValuesDSNImpl values_{nullptr};

    // Life 1 holds benefits 1 and 2, life 2 benefit 3; every benefit has one rider.
    void SetUp() override {
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {2, 2, 1});
        Select("2", "4");
        quote_.RemoveCurrentBenefit(true);
        Select("2", "3");
        ASSERT_EQ(testing::VisibleNumbers(quote_, TQuoteTable::Benefits), "3");
        quote_.SetPackageCode(0);
        quote_.SetLmrQuoteFrequency("M");
    }
    void Select(const char* life, const char* benefit, const char* rider = nullptr) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        if (rider) ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // Sample products on the three benefits, all underwritten "P", funding "STLV".
    void SetBenefits(const char* code1, const char* code2, const char* code3) {
        const char* places[][3] = {{"1", "1", code1}, {"1", "2", code2}, {"2", "3", code3}};
        for (const auto& p : places) {
            Select(p[0], p[1]);
            quote_.SetBenefitDescription(p[2]);
            quote_.SetBenefitFundingOption("STLV");
            quote_.SetBenefitUnderwritingOption("P");
        }
    }
};

// Each benefit's discounts, and the quote's totals worked out by hand from them.
struct TBenefitDiscounts {
    const char* Life;
    const char* Benefit;
    double SpecialOffer, Premium, ProductGuarantee, KSTI, Average, NonMedical, Fitness;
};
constexpr TBenefitDiscounts kDiscounts[] = {
    {"1", "1", 1.25, 2.50, 3.75, 4.05, 5.15, 7.35, 8.45},
    {"1", "2", 20.10, 30.20, 40.30, 50.40, 60.50, 80.70, 90.80},
    {"2", "3", 300.05, 400.15, 500.25, 600.35, 700.45, 900.65, 1000.75},
};

TEST_F(QuoteTotalsTest, DiscountTotalsSumEveryBenefitOfEveryLifeOnce) {
    for (const auto& d : kDiscounts) {
        Select(d.Life, d.Benefit);
        quote_.SetBenefitSpecialOfferDiscount(d.SpecialOffer);
        quote_.SetBenefitPremiumDiscount(d.Premium);
        quote_.SetBenefitProductGuaranteeDiscount(d.ProductGuarantee);
        quote_.SetBenefitKSTIGuaranteedDiscount(d.KSTI);
        quote_.SetBenefitAverageDiscount(d.Average);
        quote_.SetNonMedicalInteractiveDiscount(d.NonMedical);
        quote_.SetBenefitAnnualFitnessDiscount(d.Fitness);
    }
    struct TCase {
        const char* Name;
        void (TPMValuesDSNImpl::*Run)(Q&) const;
        double (Q::*Total)() const;
        void (Q::*SetTotal)(const double&);
        double Expected;
    } cases[] = {
        {"special offer", &TPMValuesDSNImpl::CalcTotalSpecialOfferDiscount, &Q::TotalSpecialOfferDiscount,
         &Q::SetTotalSpecialOfferDiscount, 321.40},
        {"active", &TPMValuesDSNImpl::CalcTotalActiveDiscount, &Q::TotalPremiumDiscount, &Q::SetTotalPremiumDiscount,
         432.85},
        {"product guarantee", &TPMValuesDSNImpl::CalcTotalProductGuaranteeDiscount, &Q::TotalProductGuaranteeDiscount,
         &Q::SetTotalProductGuaranteeDiscount, 544.30},
        {"KSTI", &TPMValuesDSNImpl::CalcTotalKSTIGuaranteedDiscount, &Q::TotalKSTIGuaranteeDiscount,
         &Q::SetTotalKSTIGuaranteeDiscount, 654.80},
        {"average", &TPMValuesDSNImpl::CalcTotalAverageDiscount, &Q::TotalAverageDiscount,
         &Q::SetTotalAverageDiscount, 766.10},
        // non-medical 988.70 + special offer 321.40 + premium 432.85 + product guarantee 544.30
        {"guaranteed", &TPMValuesDSNImpl::CalcTotalDiscountOverAllBenefits, &Q::TotalGuaranteedDiscount,
         &Q::SetTotalGuaranteedDiscount, 2287.25},
        {"fitness", &TPMValuesDSNImpl::CalcTotalDiscountOverAllBenefits, &Q::TotalFitnessDiscount,
         &Q::SetTotalFitnessDiscount, 1100.00},
    };
    // The same totals from whichever row is current when the step starts.
    const char* starts[][3] = {{"1", "1", "1"}, {"2", "3", "1"}, {"1", "2", "1"}};
    for (const auto& start : starts) {
        for (const auto& c : cases) {
            Select(start[0], start[1], start[2]);
            const std::string before = Places();
            (quote_.*c.SetTotal)(9999);  // a stale total from an earlier run
            (values_.*c.Run)(quote_);
            EXPECT_NEAR((quote_.*c.Total)(), c.Expected, 1e-9) << c.Name << " from " << before;
            EXPECT_EQ(Places(), before) << c.Name;
        }
    }
}

TEST_F(QuoteTotalsTest, SpecificInteractiveDiscountIsRecomputedToNothing) {
    const double stale[] = {6, 7, 8};
    int i = 0;
    for (const auto& d : kDiscounts) {
        Select(d.Life, d.Benefit);
        quote_.SetBenefitDescription("WDLS");
        quote_.SetBenefitTermType("TR");
        quote_.SetBenefitUnderwritingOption("A");  // an interactive benefit
        quote_.SetBenefitSpecificInteractiveDiscount(stale[i++]);
        quote_.SetBenefitAverageDiscount(d.Average);
    }
    quote_.SetTotalSpecificInteractiveDiscount(21);
    Select("1", "2", "1");
    values_.CalcTotalSpecificInteractiveDiscount(quote_);
    EXPECT_EQ(quote_.TotalSpecificInteractiveDiscount(), 0);
    EXPECT_EQ(Places(), "1/2/1");
    for (const auto& d : kDiscounts) {
        Select(d.Life, d.Benefit);
        EXPECT_EQ(quote_.BenefitSpecificInteractiveDiscount(), 0) << d.Benefit;
        EXPECT_DOUBLE_EQ(quote_.BenefitAverageDiscount(), d.Average) << d.Benefit;  // untouched
    }
    EXPECT_EQ(env_.LogText().find("CalcSpecificInteractiveDiscount"), std::string::npos);
}

TEST_F(QuoteTotalsTest, ValueAddFeeOfTheLastBenefitVisited) {
    // Sample value-add fees: 25 a month for WDLS and WDFB; RFTA is not on the sample line.
    pm_.Exec("update fpdadmbnpf set admfeeamt = 30 where admfeetyp = 'AFEE' and admseqnce = 452");  // WDFB
    struct TCase {
        const char* Codes[3];
        const char* Frequency;
        double YearlyFactor;
        double Expected;
    } cases[] = {
        {{"WDFB", "RFTA", "WDLS"}, "M", 1.05, 25},     // 30, 0, then 25: the last one stands
        {{"WDLS", "RFTA", "WDFB"}, "M", 1.05, 30},
        {{"WDLS", "WDFB", "RFTA"}, "M", 1.05, 0},      // no fee on the last benefit
        {{"WDFB", "RFTA", "WDLS"}, "A", 1.05, 26.25},  // 25 x 1.05
        {{"WDFB", "RFTA", "WDLS"}, "A", 0.95, 25},     // a smaller product leaves the fee
        {{"WDFB", "RFTA", "WDLS"}, "M", 1.5, 25},      // monthly: no factor
    };
    for (const auto& c : cases) {
        pm_.Exec("update fpdgencdpf set gcdgvalue = " + std::to_string(c.YearlyFactor) +
                 " where gcdcdetyp = 'GRPF' and gcdgencde = 'FRAF'");
        SetBenefits(c.Codes[0], c.Codes[1], c.Codes[2]);
        quote_.SetLmrQuoteFrequency(c.Frequency);
        quote_.SetValueAdds(-1);
        Select("1", "2", "1");
        EXPECT_EQ(TPMValuesDSNImpl::CalcValueAddFee(quote_), 0);
        EXPECT_NEAR(quote_.ValueAdds(), c.Expected, 1e-9)
            << c.Codes[0] << "," << c.Codes[1] << "," << c.Codes[2] << " " << c.Frequency << " " << c.YearlyFactor;
        EXPECT_EQ(Places(), "1/2/1");
    }

    TKDesignerQuoteDataEntity empty;
    empty.InitializeDAO("");
    empty.SetValueAdds(12);
    TPMValuesDSNImpl::CalcValueAddFee(empty);
    EXPECT_EQ(empty.ValueAdds(), 0);
}

TEST_F(QuoteTotalsTest, TotalMonthlyPremiumOfFeesPremiumsAndPortfolio) {
    struct TCase {
        const char* Codes[3];
        double Premiums[3];
        double PolicyFee, ValueAdds;
        double Monthly;  // the premiums of all but the retirement annuities
        double Portfolio;  // the recurring retirement annuity
    } cases[] = {
        {{"WDFB", "RFTA", "WDLS"}, {150.25, 1000, 349.75}, 60, 25, 500, 1000},  // 1585
        {{"WDFB", "RFTS", "WDLS"}, {150.25, 1000, 349.75}, 60, 25, 500, 0},     // single premium left out
        {{"RFTA", "WDLS", "RFTA"}, {100, 20.5, 200}, 0, 0, 20.5, 300},
        {{"WDLS", "WDFB", "WDLS"}, {0, 0, 0}, 12.5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SetBenefits(c.Codes[0], c.Codes[1], c.Codes[2]);
        const char* places[][2] = {{"1", "1"}, {"1", "2"}, {"2", "3"}};
        for (int i = 0; i < 3; ++i) {
            Select(places[i][0], places[i][1]);
            quote_.SetBenefitTotalPremium(c.Premiums[i]);
        }
        quote_.SetPolicyFee(c.PolicyFee);
        quote_.SetValueAdds(c.ValueAdds);
        quote_.SetPortfolioPremium(7);  // stale: the step works it out again
        Select("2", "3", "1");
        const double expected = c.PolicyFee + c.Monthly + c.ValueAdds + c.Portfolio;
        EXPECT_NEAR(values_.CalcTotalContractualPremium(quote_), expected, 1e-9) << c.Codes[1];
        EXPECT_NEAR(quote_.TotalMonthlyPremium(), expected, 1e-9);
        EXPECT_NEAR(quote_.PortfolioPremium(), c.Portfolio, 1e-9);
        EXPECT_EQ(Places(), "2/3/1");
    }
}

// The step in the quote service's order on the sample line's fees: the value-add fee,
// the policy fee, then the total monthly premium.
TEST_F(QuoteTotalsTest, FeesAndTotalPremiumInTheServiceOrder) {
    pm_.Exec("update fpdadmbnpf set admfeeamt = 60 where admfeetyp = 'PFEE' and admseqnce = 152");  // WDLS
    pm_.Exec("update fpdadmbnpf set admfeeamt = 0 where admfeetyp = 'AFEE' and admseqnce = 152");
    SetBenefits("WDLS", "RFTA", "WDFB");
    const double premiums[] = {150.25, 1000, 349.75};
    const char* places[][2] = {{"1", "1"}, {"1", "2"}, {"2", "3"}};
    for (int i = 0; i < 3; ++i) {
        Select(places[i][0], places[i][1]);
        quote_.SetBenefitTotalPremium(premiums[i]);
    }
    // WDFB is visited last: value-add fee 25, policy fee 0 (its PFEE row is 0).
    TPMValuesDSNImpl::CalcValueAddFee(quote_);
    TPMValuesDSNImpl::CalcPolicyFee(quote_);
    EXPECT_DOUBLE_EQ(quote_.ValueAdds(), 25);
    EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 0);
    EXPECT_DOUBLE_EQ(values_.CalcTotalContractualPremium(quote_), 0 + 500 + 25 + 1000);

    // WDLS visited last: its value-add fee is 0 and its policy fee 60.
    SetBenefits("WDFB", "RFTA", "WDLS");
    TPMValuesDSNImpl::CalcValueAddFee(quote_);
    TPMValuesDSNImpl::CalcPolicyFee(quote_);
    EXPECT_DOUBLE_EQ(quote_.ValueAdds(), 0);
    EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 60);
    EXPECT_DOUBLE_EQ(values_.CalcTotalContractualPremium(quote_), 60 + 500 + 0 + 1000);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Two lives and three benefits of the sample line priced in reverse from their
// premiums through the product model's rows, then totalled in the quote service's
// order. Reverse pricing meets each entered premium to the cent, so the totals follow
// by hand from the premiums and the sample line's fees.
TEST(QuoteTotalsSampleLine, PricedQuoteOfTwoLivesAndThreeBenefits) {
    testing::TQuoteTestEnvironment env;
    testing::TProductModelTestEnvironment pm{env.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    ForgetKeptProductValues();
    TDBCache::ClearDBCache();
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    engine::fixtures::TSampleQuoteBuilder build(quote);
    const std::string man = build.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string woman = build.AddLife("F", EncodeDate(1985, 8, 10));
    struct TPriced {
        std::string Life, Benefit;
        double Premium;
    } priced[] = {{man, build.AddBenefit(man, "WDLS", "TR", 0, 20, 500), 500},
                  {man, build.AddBenefit(man, "WDLS", "TR", 0, 15, 300), 300},
                  {woman, build.AddBenefit(woman, "WDLS", "TR", 0, 20, 250), 250}};
    build.AddRider(priced[0].Benefit, "DALF", "DT", 0);
    for (const auto& p : priced) {
        ASSERT_TRUE(quote.SelectBenefitOnLife(p.Life, p.Benefit));
        ASSERT_TRUE(engine::fixtures::PrepareBenefitForPricing(quote));
        TPMValuesDSNImpl(nullptr).CalcSumAssured(quote);
        ASSERT_DOUBLE_EQ(quote.BenefitTotalPremium(), p.Premium) << p.Benefit;
    }

    TPMValuesDSNImpl totals(nullptr);
    ASSERT_TRUE(quote.SelectBenefitOnLife(man, priced[1].Benefit));
    TPMValuesDSNImpl::CalcValueAddFee(quote);
    TPMValuesDSNImpl::CalcPolicyFee(quote);
    totals.CalcContractualPremium(quote);
    totals.CalcTotalContractualPremium(quote);
    totals.CalcTotalSpecificInteractiveDiscount(quote);
    totals.CalcTotalDiscountOverAllBenefits(quote);
    EXPECT_EQ(quote.LifeAssuredSeqNo() + "/" + quote.BenefitSeqNo(), man + "/" + priced[1].Benefit);

    EXPECT_DOUBLE_EQ(quote.ValueAdds(), 25);   // WDLS's value-add fee, a month
    EXPECT_DOUBLE_EQ(quote.PolicyFee(), 0);    // the sample line's fee sits on the element
    EXPECT_DOUBLE_EQ(quote.ContractualPremium(), 500 + 300 + 250);
    EXPECT_DOUBLE_EQ(quote.PortfolioPremium(), 0);
    EXPECT_DOUBLE_EQ(quote.TotalMonthlyPremium(), 0 + 1050 + 25 + 0);
    EXPECT_EQ(quote.TotalSpecificInteractiveDiscount(), 0);
    ForgetKeptProductValues();
    TDBCache::ClearDBCache();
}

}  // namespace
}  // namespace vx
