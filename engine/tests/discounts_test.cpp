// Benefit discounts of a priced array, the special discount of a quote against a set
// clock, and the large-case special offer over every benefit of every life.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "engine/discounts.h"
#include "engine/tests/investmentfixture.h"
#include "foundation/clock.h"
#include "foundation/tests/manualclock.h"

namespace vx::engine {
namespace {

class DiscountsTest : public testing::InvestmentTest {
protected:
    testing::TManualClock clock_;
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        InvestmentTest::SetUp();
        SetClock(&clock_);
        At(2021, 11, 15);
        env_.ProductDefinitions.SpecialOfferMinimums = {{"OFOCC", 5000}, {"OFOCH", 7500}};
        // WDLS takes discounts, under its discount sequence 141.
        pm_.Exec("update fpdprdrlpf set prdbnfopt = 'B' where prdtabcde = 'WDLS'");
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {2, 2, 2});
        // Benefits are numbered over the quote: 1 and 2 on life 1, 3 and 4 on life 2.
        for (auto [life, benefit, code] : {std::tuple{"1", "1", "WDLS"}, {"1", "2", "DALF"}, {"2", "3", "WDLS"},
                                           {"2", "4", "DALF"}}) {
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
            quote_.SetBenefitDescription(code);
            quote_.SetLifeAssuredInteractiveOption(1);
        }
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetPackageCode(0);
        quote_.SetLmrQuoteFrequency("M");
        quote_.SetTotalMonthlyPremium(1000);
        Member("CM");
    }
    void TearDown() override {
        SetClock(nullptr);
        InvestmentTest::TearDown();
    }
    void At(int y, int m, int d) { clock_.now = EncodeDateTime(y, m, d, 10, 0, 0, 0); }
    void Member(const char* membership) { quote_.SetLifeAssuredOvalisMembership(membership); }
};

TEST_F(DiscountsTest, WhichElementsEarnDiscounts) {
    struct TCase {
        const char* Type;
        const char* Table;
        bool Earns;
    } cases[] = {
        {"TR", "WDLS", true}, {"WD", "WBOL", false}, {"DW", "XXXX", false}, {"GV", "XXXX", false},
        {"OT", "XXXX", false}, {"RR", "XXXX", false}, {"SU", "XXXX", false}, {"TR", "TDFC", false},
        {"TR", "DMWP", false}, {"TR", "DALP", false}, {"PH", "DMIO", true},
    };
    for (const auto& c : cases) EXPECT_EQ(DoesBenefitQualifyForDiscount(c.Type, c.Table), c.Earns) << c.Type << c.Table;
}

TEST_F(DiscountsTest, SpecialDiscountOfTheQuote) {
    // The quote model names the offer type: "OFOC" for a member, "OFOCC" for a member at
    // 5000 a month, "OFOCH" for others at 7500; none for others below it.
    struct TCase {
        int Y, M, D;
        const char* Membership;
        double Total;
        double Rate;
    } cases[] = {
        {2021, 11, 15, "CM", 1000, 0.10},   // "OFOC" running: 10 % for sequence 141
        {2021, 12, 15, "CM", 1000, 0},      // "OFOC" ended; a member has no fall-back rate
        {2021, 12, 15, "CM", 6000, 0.125},  // "OFOCC" runs to January
        {2021, 12, 15, "NM", 8000, 0.15},   // "OFOCH"
        {2021, 11, 15, "NM", 8000, 0.15},
        {2021, 11, 15, "NM", 1000, 0},      // no offer type: 0 whatever else holds
        {2022, 3, 1, "NM", 8000, 0.10},     // offers over, expiry 2022-06-30 not passed: the
                                            // general special discount 10 %
        {2022, 7, 1, "NM", 8000, 0},        // past the expiry date
    };
    for (const auto& c : cases) {
        At(c.Y, c.M, c.D);
        Member(c.Membership);
        quote_.SetTotalMonthlyPremium(c.Total);
        EXPECT_DOUBLE_EQ(GetSpecialDiscount(quote_), c.Rate) << c.Y << "-" << c.M << "-" << c.D << " "
                                                             << c.Membership << " " << c.Total;
    }
    // A large member whose "OFOCC" offer is not running falls back to a running "OFOC".
    pm_.Exec("delete from fpdspoffpf where spocode = 'L21'");
    At(2021, 11, 15);
    Member("CM");
    quote_.SetTotalMonthlyPremium(6000);
    EXPECT_DOUBLE_EQ(GetSpecialDiscount(quote_), 0.10);
    quote_.SetLifeAssuredInteractiveOption(2);
    EXPECT_EQ(GetSpecialDiscount(quote_), 0);
}

TEST_F(DiscountsTest, LongevityLinks) {
    auto array = [](std::initializer_list<const char*> codes) {
        TBenefitArray a(1);
        for (const char* c : codes) {
            a.emplace_back();
            a.back().TableCode = c;
        }
        return a;
    };
    const TBenefitArray withRider = array({"DMIO", "WBOL", "PAIO"});
    EXPECT_TRUE(HasLongevityLink(withRider, 1));
    EXPECT_FALSE(HasLongevityLink(withRider, 2));
    EXPECT_TRUE(HasLongevityLink(withRider, 3));  // the rider itself
    EXPECT_FALSE(HasLongevityLink(array({"DMIO", "WBOL"}), 1));
    EXPECT_FALSE(HasLongevityLink(array({"PAIX", "DMIO"}), 2));  // the last element has no later one
    EXPECT_FALSE(HasLongevityLink(array({"dmio", "PAIO"}), 1));  // codes are exact
    EXPECT_TRUE(HasLongevityLink(array({"HMWG", "TACL", "CAEL"}), 1));
    EXPECT_FALSE(HasLongevityLink(array({"WDLS", "CAEL"}), 2));  // CAEL is paired, not in the rider list
}

TEST_F(DiscountsTest, EightDiscountsOfAPricedArrayWorkedByHand) {
    // The current life: score 1 (status A), fitness 2 (band 3), no activity days, GOLD:
    // rewards 15 %. Member in the "OFOC" offer: special 10 %.
    quote_.SetLifeAssuredPulsewiseScore("1");
    quote_.SetLifeAssuredFitnessLevel("2");
    quote_.SetLifeAssuredMovemint("");
    quote_.SetLifeAssuredOvalisStatus("GOLD");
    TLifeAssuredArray lives(2);
    lives[1].ID = 1;
    lives[1].ANB = 40;
    lives[1].Gender = "M";
    lives[1].BMI = 24;
    lives[1].EducationLevel = 3;
    lives[1].MaritalStatus = 2;
    lives[1].KSTIDriver = 1;
    auto element = [](const char* table, const char* type, double premium, int life, bool interactive) {
        TBenefit b;
        b.TableCode = table;
        b.BnfType = type;
        b.TotBnfPrm = premium;
        b.IDLife1 = life;
        b.IsCorvaneInteractive = interactive;
        b.FundingOption = "STLV";
        return b;
    };
    TBenefitArray benefits(1);
    benefits.push_back(element("WDLS", "TR", 1000, 1, true));
    benefits.push_back(element("WBOL", "WD", 50, 1, true));   // a waiver earns nothing
    benefits.push_back(element("DMIO", "PH", 400, 1, false));  // its longevity rider follows
    benefits.push_back(element("PAIO", "PH", 200, 1, false));
    benefits.push_back(element("TDFC", "TR", 300, 1, true));   // no discounts
    benefits.push_back(element("XXXX", "TR", 123.45, 99, false));  // no such life: the empty one
    double avg = -1, prem = -1, spec = -1, guar = -1, ksti = -1, fit = -1, lng = -1, nmi = -1;
    CalcBenefitDiscounts(quote_, 0, benefits, lives, avg, prem, spec, guar, ksti, fit, lng, nmi);
    // Life 1: active (4 + 2 + 5 + 5) % = 0.16, without BMI (4 + 2 + 10 + 5) % = 0.21;
    // the empty life: 0.15 both ways. KSTI of a 40-year-old man 7.5 %.
    EXPECT_DOUBLE_EQ(avg, 160 + 64 + 32 + 18.52);
    EXPECT_DOUBLE_EQ(prem, 150 + 60 + 30 + 18.52);
    EXPECT_DOUBLE_EQ(spec, 100 + 40 + 20 + 12.35);
    EXPECT_EQ(guar, 0);
    EXPECT_DOUBLE_EQ(ksti, 75);
    EXPECT_EQ(fit, 0);
    EXPECT_DOUBLE_EQ(lng, 30 + 15);
    EXPECT_DOUBLE_EQ(nmi, 110 + 44 + 22 + 6.17);

    // Package 903 adds the product guarantee of 5 %; the KSTI row is of package 0 only.
    TBenefitArray one(1);
    one.push_back(element("WDLS", "TR", 1000, 1, true));
    one[1].PackageCode = 903;
    CalcBenefitDiscounts(quote_, 0, one, lives, avg, prem, spec, guar, ksti, fit, lng, nmi);
    EXPECT_DOUBLE_EQ(guar, 50);
    EXPECT_EQ(ksti, 0);
    // An interactive element of a life that is no KSTI driver has no KSTI discount.
    one[1].PackageCode = 0;
    lives[1].KSTIDriver = 2;
    CalcBenefitDiscounts(quote_, 0, one, lives, avg, prem, spec, guar, ksti, fit, lng, nmi);
    EXPECT_EQ(ksti, 0);
    EXPECT_EQ(guar, 0);
    EXPECT_DOUBLE_EQ(avg, 160);
}

TEST_F(DiscountsTest, NonMedicalDiscountOfTheBaseActiveRateIsNothing) {
    // A business package has no base discount: a life of education 1 and marital status 1
    // without a BMI has 0.10, so the non-medical interactive discount is 0.
    quote_.SetPackageCode(505);
    TLifeAssuredArray lives(2);
    lives[1].ID = 1;
    lives[1].Gender = "M";
    lives[1].EducationLevel = 1;
    lives[1].MaritalStatus = 1;
    TBenefitArray benefits(2);
    benefits[1].TableCode = "WDLS";
    benefits[1].BnfType = "TR";
    benefits[1].TotBnfPrm = 1000;
    benefits[1].IDLife1 = 1;
    double avg = -1, prem = -1, spec = -1, guar = -1, ksti = -1, fit = -1, lng = -1, nmi = -1;
    CalcBenefitDiscounts(quote_, 0, benefits, lives, avg, prem, spec, guar, ksti, fit, lng, nmi);
    EXPECT_EQ(nmi, 0);
    EXPECT_DOUBLE_EQ(avg, 100);
    // A fitness level that is no whole number counts as 0: no rewards level, no discount.
    quote_.SetPackageCode(0);
    quote_.SetLifeAssuredPulsewiseScore("1");
    quote_.SetLifeAssuredOvalisStatus("GOLD");
    quote_.SetLifeAssuredFitnessLevel("2.5");
    SetClock(nullptr);  // today's log is the one of the system's date
    CalcBenefitDiscounts(quote_, 0, benefits, lives, avg, prem, spec, guar, ksti, fit, lng, nmi);
    EXPECT_EQ(prem, 0);
    EXPECT_DOUBLE_EQ(avg, 150);  // (0 + 0 + 10 + 5) % outside a business package
    EXPECT_NE(pm_.LogText().find("fitness level '2.5' is not a whole number"), std::string::npos);
}

TEST_F(DiscountsTest, LargeCaseOfferOverEveryBenefit) {
    At(2021, 12, 15);
    // The first benefit of each life is WDLS (sequence 141), the second DALF (no
    // sequence); rider 1 of benefit 1 is a premium waiver.
    for (auto [life, benefit] : {std::pair{"1", "1"}, {"1", "2"}, {"2", "3"}, {"2", "4"}}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        quote_.SetBenefitUnderwritingOption("A");
        quote_.SetBenefitTotalPremium(life[0] == '1' ? 800 : 600);
        quote_.SetBenefitSpecialOfferDiscount(-1);
        for (const char* rider : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
            quote_.SetRiderBenefitDescription(std::string(benefit) + rider == "11" ? "WBOL" : "DALF");
            quote_.SetRiderMonthlyPremium(40);
        }
    }
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "4"));
    Member("NM");
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "2"));
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetTotalMonthlyPremium(6000);
    CalcSpecialOfferDiscountForBigPremiums(quote_);
    EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(), "1/2/2");
    auto discount = [&](const char* life, const char* benefit) {
        EXPECT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        return quote_.BenefitSpecialOfferDiscount();
    };
    // Life 1 (a member) reaches "OFOCC" (5000): 12.5 % of 800 less its waiver's 40.
    EXPECT_DOUBLE_EQ(discount("1", "1"), 95);
    EXPECT_EQ(discount("1", "2"), 0);  // DALF has no discount sequence
    // Life 2 does not reach "OFOCH" (7500), so the type of life 1 stays in force.
    EXPECT_DOUBLE_EQ(discount("2", "3"), 75);
    EXPECT_EQ(discount("2", "4"), 0);
}

TEST_F(DiscountsTest, LargeCaseThresholds) {
    At(2021, 12, 15);
    auto run = [&](const char* frequency, double total, bool interactive) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetBenefitUnderwritingOption(interactive ? "A" : "P");
        quote_.SetBenefitTotalPremium(1000);
        quote_.SetBenefitSpecialOfferDiscount(-1);
        quote_.SetLmrQuoteFrequency(frequency);
        quote_.SetTotalMonthlyPremium(total);
        CalcSpecialOfferDiscountForBigPremiums(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    };
    struct TCase {
        const char* Frequency;
        double Total;
        bool Interactive;
        double Discount;
    } cases[] = {
        {"M", 4999.99, true, -1}, {"M", 5000, true, 125},  {"A", 56999.99, true, -1},
        {"A", 57000, true, 125},  {"M", 9000, false, -1},  {"Q", 90000, true, -1},
    };
    for (const auto& c : cases) {
        run(c.Frequency, c.Total, c.Interactive);
        EXPECT_DOUBLE_EQ(quote_.BenefitSpecialOfferDiscount(), c.Discount) << c.Frequency << " " << c.Total;
    }
    EXPECT_TRUE(QualifiesForLargeCaseOffer(quote_, "OFOCH") == false);
}

}  // namespace
}  // namespace vx::engine
