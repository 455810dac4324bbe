// Figures of a life and of the quote: retirement age, loadings, BMI, age next birthday,
// income index and premiums, on the sample product line.
#include <gtest/gtest.h>

#include <string>

#include "engine/pmvalues.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

// The methods under test work on the current life, benefit or rider of quote_, so a test has to
// select the right place before it sets a value or makes a call.
class LifeFiguresTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    TPMValuesDSNImpl values_{nullptr};

    void SetUp() override {
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        // Two lives with two benefits each and two riders on each benefit. Benefits are numbered
        // through the quote, 1 and 2 on life 1 and 3 and 4 on life 2, while the rider numbers
        // start again at 1 for each benefit.
        testing::BuildQuoteFixture(quote_, {2, 2, 2});  // life 1 benefit 1 current
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // Without a rider argument no rider is selected here. A failed ASSERT leaves this helper
    // alone, not the test that called it.
    void Select(const char* life, const char* benefit, const char* rider = nullptr) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        if (rider) ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    }
};

// The whole-life flag beats the temporary type: "TF" gives 100 with it and 65 without. For the HL
// term type the age at the end of the term matters: 30 + 5 gives 70, 60 + 5 gives 90 and 85 + 5
// gives 95. The cases with an age in Before show where it is kept, as 61 for PH, and where it is
// dropped, as 66 for "XX" with DT.
TEST_F(LifeFiguresTest, RetirementAgeByTermType) {
    struct TCase {
        bool WholeLifeIP;
        const char* TempType;
        const char* TermType;
        int ANB, Term, Before, Expected;
    } cases[] = {
        {true, "TF", "DT", 40, 20, 0, 100}, {false, "TF", "DT", 40, 20, 0, 65}, {false, "FT", "DT", 40, 20, 0, 70},
        {false, "XX", "UA", 40, 20, 0, 60}, {false, "XX", "EP", 40, 20, 58, 58}, {false, "HL", "HL", 30, 5, 0, 70},
        {false, "HL", "HL", 60, 5, 0, 90},  {false, "DL", "HL", 85, 5, 0, 95},  {false, "TR", "PH", 40, 20, 61, 61},
        {false, "TR", "DT", 40, 20, 0, 60}, {false, "XX", "PH", 40, 20, 62, 62}, {false, "XX", "DT", 40, 20, 66, 0},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitIsWholeLifeIP(c.WholeLifeIP);
        quote_.SetBenefitTermTypeTemp(c.TempType);
        quote_.SetBenefitTermType(c.TermType);
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(c.ANB));
        quote_.SetBenefitTerm(static_cast<std::int16_t>(c.Term));
        // The result is written back to this same field, so it has to be set for each case or the
        // answer of the case before would leak in.
        quote_.SetBenefitRetirementAge(static_cast<std::int16_t>(c.Before));
        TPMValuesDSNImpl::CalcRetirementAge(quote_);
        EXPECT_EQ(quote_.BenefitRetirementAge(), c.Expected) << c.TempType << " " << c.TermType << " " << c.ANB;
    }
}

TEST_F(LifeFiguresTest, LoadingsOfTheBenefitAndItsRiders) {
    Select("1", "1", "1");
    quote_.SetBenefitLoadingPremium(10);
    quote_.SetRiderLoadingPremium(2.5);
    quote_.SetRiderTermType("DT");
    Select("1", "1", "2");
    quote_.SetRiderLoadingPremium(3.25);
    Select("1", "2", "1");
    quote_.SetRiderLoadingPremium(100);  // another benefit's rider
    Select("1", "1");
    // The benefit and its own two riders: 10 + 2.5 + 3.25 = 15.75. The 100 on benefit 2 stays out.
    EXPECT_DOUBLE_EQ(TPMValuesDSNImpl::CalcTotalBenefitLoading(quote_), 15.75);
    EXPECT_TRUE(values_.HasBenefitLoadingForSepcificInteractiveDiscount(quote_));

    // Without the benefit's own loading, a rider's counts; a waiver on another life does not.
    quote_.SetBenefitLoadingPremium(0);
    Select("1", "1", "2");
    // With this rider at 0 as well, the 2.5 on rider 1 is the one loading left on the benefit.
    quote_.SetRiderLoadingPremium(0);
    Select("1", "1", "1");
    EXPECT_TRUE(values_.HasBenefitLoadingForSepcificInteractiveDiscount(quote_));
    Select("1", "1", "1");
    quote_.SetRiderTermType("WD");
    // A WD rider counts when its sub life is the current life 1. Pointing it at life 2 takes the
    // last loading out of account.
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    EXPECT_FALSE(values_.HasBenefitLoadingForSepcificInteractiveDiscount(quote_));
    Select("1", "1", "1");  // the walk left the rider table at its end
    quote_.SetRiderSubLifeAssuredSeqNo("1");
    EXPECT_TRUE(values_.HasBenefitLoadingForSepcificInteractiveDiscount(quote_));
    // Selected again because the setter below writes to the current rider, and the call before has
    // moved it.
    Select("1", "1", "1");
    quote_.SetRiderLoadingPremium(0);
    EXPECT_FALSE(values_.HasBenefitLoadingForSepcificInteractiveDiscount(quote_));
}

// Weight divided by the square of the height, with no conversion of units: 81 / 3.24 = 25. A
// height of 0 gives 0 instead of a division by zero.
TEST_F(LifeFiguresTest, BodyMassIndex) {
    EXPECT_DOUBLE_EQ(TPMValuesDSNImpl::CalcBMI(81, 1.8), 25);
    EXPECT_DOUBLE_EQ(TPMValuesDSNImpl::CalcBMI(70, 175), 70.0 / 30625);  // the caller's units
    EXPECT_EQ(TPMValuesDSNImpl::CalcBMI(80, 0), 0);
}

// On the day before the 41st birthday the next age is 41; on the birthday itself it is already 42.
// The age is returned and also stored on the life.
TEST_F(LifeFiguresTest, AgeNextBirthdayAtInception) {
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1980, 5, 17));
    quote_.SetInceptionDate(EncodeDate(2021, 5, 16));
    EXPECT_EQ(TPMValuesDSNImpl::CalcLifeAssuredAge(quote_), 41);
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 41);
    quote_.SetInceptionDate(EncodeDate(2021, 5, 17));
    EXPECT_EQ(TPMValuesDSNImpl::CalcLifeAssuredAge(quote_), 42);
    quote_.SetLifeAssuredIncome(12000);
    quote_.SetLifeAssuredOtherIncome(3000.5);
    EXPECT_DOUBLE_EQ(TPMValuesDSNImpl::CalcTotalIncome(quote_), 15000.5);
}

// The index is the worked income as a percentage of the maximum for the education level, 13000 /
// 200000 = 6.5, and stops at 100. A professional gets 100 whatever the income, and a level without
// a row gives 0.
TEST_F(LifeFiguresTest, IncomeIndexByEducationLevel) {
    // Worked from the sample coefficients (see productrules.sql).
    struct TCase {
        double Income;
        int ANB, Level;
        bool Professional;
        double Index;
    } cases[] = {
        {10000, 40, 2, false, 6.5},   // 4000 + 8000 + 10 x 100 = 13000 of 200000
        {1000, 30, 1, false, 1},      // 1000 + 500 capped at the income 1000, of 100000
        {0, 30, 1, false, 0},
        {20000, 30, 3, false, 20},    // 15000 raised to the income 20000, of 100000
        {50000, 30, 4, false, 40},    // 60000 of 150000
        {1000000, 40, 2, false, 100}, // above the maximum income
        {10000, 40, 9, false, 0},     // no row
        {10, 40, 2, true, 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(values_.CalcIncomeIndex(c.Income, 0, c.ANB, c.Level, c.Professional), c.Index)
            << c.Income << " level " << c.Level;
    // The higher of the two indexes counts, not their sum: 6.5 for the first person and 60000 /
    // 150000 = 40 for the second. One professional is enough for 100.
    EXPECT_DOUBLE_EQ(values_.CalcNewIncomeIndex(10000, 50000, 40, 30, 2, 4, false, false), 40);
    EXPECT_DOUBLE_EQ(values_.CalcNewIncomeIndex(10000, 50000, 40, 30, 2, 4, true, false), 100);
}

TEST_F(LifeFiguresTest, IncomeRatioOfTheLifeAndItsSpouse) {
    Select("1", "1");
    quote_.SetLifeAssuredOccupation(2);  // not a professional
    quote_.SetLifeAssuredAgeNextBirthday(40);
    quote_.SetLifeAssuredGender("M");
    quote_.SetLifeAssuredIncome(10000);
    quote_.SetLifeAssuredEducation(2);
    quote_.SetLifeAssuredMaritalStatus(1);
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 7);  // 6.5 rounds away from zero

    // A married life: the spouse's other income of 0 counts as 1 at education 4.
    quote_.SetLifeAssuredMaritalStatus(3);
    quote_.SetLifeAssuredSpouseEducation(4);
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 7);
    // The spouse's amount is 120000 of 150000, which makes 80. The result is the higher of the two
    // indexes, so it replaces the life's 7.
    quote_.SetLifeAssuredOtherIncome(100000);  // spouse index 80 beats the life's
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 80);

    quote_.SetLifeAssuredOccupation(1);  // professional: 100, the spouse never above it
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 100);
}

// Certain occupations put their own income and education in place of those of the life. Both are 0
// here, so the expected figures can come from nowhere else.
TEST_F(LifeFiguresTest, IncomeRatioOverrides) {
    Select("1", "1");
    quote_.SetLifeAssuredAgeNextBirthday(40);
    quote_.SetLifeAssuredMaritalStatus(1);
    quote_.SetLifeAssuredEducation(0);
    quote_.SetLifeAssuredIncome(0);
    quote_.SetLifeAssuredOccupation(1006);  // income 1000000 at education 4
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 100);
    // 12000 / 150000 = 8 %.
    quote_.SetLifeAssuredOccupation(1072);  // at least 10000 at education 4: 12000 of 150000
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 8);
    quote_.SetLifeAssuredOccupation(562);  // education 2: income 0 gives 4000 of 200000
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 2);

    // A life whose only benefit is an investment: income 100000 and education 4.
    Select("1", "2");
    // The investment rule needs the life to have no other benefit, so benefit 2 has to go first.
    quote_.RemoveCurrentBenefit(true);
    Select("1", "1");
    // The count is for the current life; life 2 still has its two benefits.
    ASSERT_EQ(quote_.GetNumberOfBenefits(), 1);
    quote_.SetBenefitDescription("IMVS");
    // Back to an ordinary occupation, since the rule for 562 would otherwise still apply.
    quote_.SetLifeAssuredOccupation(2);
    EXPECT_EQ(values_.CalcLAIncomeRatio(quote_), 80);  // 120000 of 150000
}

TEST_F(LifeFiguresTest, MonthlyAndContractualPremium) {
    struct TBenefit {
        const char* Life;
        const char* Benefit;
        const char* Code;
        double Premium;
    } benefits[] = {{"1", "1", "WDLS", 100.25}, {"1", "2", "RFTA", 50}, {"2", "3", "RFTS", 70}, {"2", "4", "DALF", 30.5}};
    for (const auto& b : benefits) {
        Select(b.Life, b.Benefit);
        quote_.SetBenefitDescription(b.Code);
        quote_.SetBenefitTotalPremium(b.Premium);
    }
    // A place in the middle of the quote, so that the checks below can tell whether the walks come
    // back to it.
    Select("2", "3", "2");
    quote_.SetPolicyFee(12.5);
    // WDLS and DALF add up to 100.25 + 30.5 = 130.75. The 50 of RFTA goes to the portfolio premium
    // instead, and the 70 of RFTS is in neither sum.
    EXPECT_DOUBLE_EQ(values_.CalcMonthlyPremium(quote_), 130.75);
    EXPECT_DOUBLE_EQ(quote_.PortfolioPremium(), 50);
    EXPECT_EQ(Places(), "2/3/2");
    // The monthly premium plus the policy fee: 130.75 + 12.5 = 143.25.
    EXPECT_DOUBLE_EQ(values_.CalcContractualPremium(quote_), 143.25);
    EXPECT_DOUBLE_EQ(quote_.ContractualPremium(), 143.25);
    EXPECT_EQ(Places(), "2/3/2");
    EXPECT_EQ(values_.CalcSpareCoverAmount(quote_), 0);
}

// An "A" on any benefit decides for the whole quote; without one, the option of the benefit
// visited last is returned.
TEST_F(LifeFiguresTest, UnderwritingOptionForFees) {
    EXPECT_EQ(TPMValuesDSNImpl::GetUnderwritingFeeOption(quote_), "");  // fixture benefits have none
    for (const char* b : {"1", "2"}) {
        Select("1", b);
        quote_.SetBenefitUnderwritingOption("P");
    }
    Select("2", "3");
    quote_.SetBenefitUnderwritingOption("A");
    Select("2", "4", "1");
    quote_.SetBenefitUnderwritingOption("P");
    // The "A" stands on benefit 3 and is not overruled by the "P" of benefit 4 after it.
    EXPECT_EQ(TPMValuesDSNImpl::GetUnderwritingFeeOption(quote_), "A");
    EXPECT_EQ(Places(), "2/4/1");
    // Relies on the call having returned to benefit 4, where this option is now set.
    quote_.SetBenefitUnderwritingOption("X");
    Select("2", "3");
    quote_.SetBenefitUnderwritingOption("P");
    EXPECT_EQ(TPMValuesDSNImpl::GetUnderwritingFeeOption(quote_), "X");  // the last visited

    // With no benefit at all the answer is one blank, not the empty text that benefits without an
    // option give.
    TKDesignerQuoteDataEntity empty;
    empty.InitializeDAO("");
    EXPECT_EQ(TPMValuesDSNImpl::GetUnderwritingFeeOption(empty), " ");
}

// The rider is found by its code, not its position: SAWF reads the amount of HAWF, the second
// rider, and SATF that of HATF, the first. Without a matching rider the amount is 0.
TEST_F(LifeFiguresTest, ClaimEventEnhancerAmount) {
    Select("1", "1", "1");
    quote_.SetRiderBenefitDescription("HATF");
    quote_.SetRiderInsuredAmount(2000);
    Select("1", "1", "2");
    quote_.SetRiderBenefitDescription("HAWF");
    quote_.SetRiderInsuredAmount(1000);
    EXPECT_EQ(values_.SetSpecifiedClaimEventEnhacerBenefitAmount(quote_, "SAWF"), 1000);
    EXPECT_EQ(values_.SetSpecifiedClaimEventEnhacerBenefitAmount(quote_, "SATF"), 2000);
    EXPECT_EQ(values_.SetSpecifiedClaimEventEnhacerBenefitAmount(quote_, "SEWF"), 0);
    EXPECT_EQ(Places(), "1/1/2");
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The return value is 0 even when a fee is found; the fee itself is left in the quote's PolicyFee.
TEST_F(LifeFiguresTest, PolicyFeeOfTheLastBenefitVisited) {
    // A known fee of 20 makes the yearly figure easy to check: 20 x 1.05 = 21.
    pm_.Exec("update fpdadmbnpf set admfeeamt = 20 where admfeetyp = 'PFEE' and admseqnce = 152");
    const char* places[][2] = {{"1", "1"}, {"1", "2"}, {"2", "3"}, {"2", "4"}};
    // The same product on each of the four benefits, so that the one visited last finds the fee
    // row too.
    for (const auto& p : places) {
        Select(p[0], p[1]);
        quote_.SetBenefitDescription("WDLS");
        quote_.SetBenefitFundingOption("STLV");
        quote_.SetBenefitUnderwritingOption("P");
    }
    quote_.SetPackageCode(0);
    quote_.SetLmrQuoteFrequency("M");
    Select("1", "2", "1");
    EXPECT_EQ(TPMValuesDSNImpl::CalcPolicyFee(quote_), 0);
    EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 20);
    EXPECT_EQ(Places(), "1/2/1");
    quote_.SetLmrQuoteFrequency("A");
    TPMValuesDSNImpl::CalcPolicyFee(quote_);
    EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 21);  // raised by the sample yearly factor 1.05
    // The last benefit visited decides: one without a fee row leaves 0.
    Select("2", "4");
    // Benefit 4 comes last in the walk, so its missing fee row replaces the 21 found for the
    // benefits before it.
    quote_.SetBenefitDescription("WDLL");
    TPMValuesDSNImpl::CalcPolicyFee(quote_);
    EXPECT_EQ(quote_.PolicyFee(), 0);
}

}  // namespace
}  // namespace vx
