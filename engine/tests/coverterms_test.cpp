// Cover terms, sums at risk and the other maturity date.
#include <gtest/gtest.h>

#include <string>

#include "engine/pmvalues.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using V = TPMValuesDSNImpl;

// Each test starts on life 1, benefit 1, rider 2 of a fresh quote. Tests change the selected rows
// through Select and Benefit, run a calculation, then compare Places() to see that the selection
// came back. A test that moves to another life must select its way back before it calls Benefit,
// or the values land on the wrong row.
class CoverTermsTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    // Must stay below env_: members are built in the order of declaration, and this one takes its
    // directory from env_.
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        // The product model is built anew for each test, so values kept from an earlier one have
        // to go before the first lookup.
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {2, 2, 2});
        // No riders on benefit 1 unless a test names them.
        for (const char* r : {"1", "2"}) {
            Select("1", "1", r);
            quote_.SetRiderBenefitDescription("FSMC");  // a future-cover rider keeps its term
        }
        // Selecting the benefit again leaves the rider on 2, where the loop ended; the expected
        // places "1/1/2" below rest on this.
        Select("1", "1");
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // A failed ASSERT here returns from this helper only, and the calling test runs on with
    // whatever row is selected.
    void Select(const char* life, const char* benefit, const char* rider = nullptr) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        if (rider) ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    }
    // Writes the age to the selected life and the rest to the selected benefit. The default term
    // of 7 is a marker: if it is still there after the calculation, no rule has replaced it.
    void Benefit(const char* tempType, const char* termType, int anb, int term = 7, int retAge = 0) {
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(anb));
        quote_.SetBenefitTermTypeTemp(tempType);
        quote_.SetBenefitTermType(termType);
        quote_.SetBenefitTerm(static_cast<std::int16_t>(term));
        quote_.SetBenefitRetirementAge(static_cast<std::int16_t>(retAge));
    }
};

// The temporary type decides first: TF and FT share the term type TR but run to 65 and 70, giving
// 25 and 30 at age 40. UA and PH run to the retirement age instead, 65 - 40 = 25 and 60 - 40 = 20.
// HL gives 80 - 40 = 40, but at age 65 it gives 20, not 15.
TEST_F(CoverTermsTest, BenefitTermByTermType) {
    struct TCase {
        const char* TempType;
        const char* TermType;
        int ANB, RetAge, Expected;
    } cases[] = {
        {"TF", "TR", 40, 0, 25},  {"FT", "TR", 40, 0, 30},  {"HL", "HL", 40, 0, 40},  {"XX", "FE", 40, 0, 40},
        {"HL", "HL", 65, 0, 20},  {"hl", "HL", 0, 0, 80},   {"XX", "FC", 5, 0, 14},   {"XX", "UA", 40, 65, 25},
        {"XX", "PH", 40, 60, 20}, {"XX", "DT", 40, 0, 7},  // no rule: the term stays
    };
    for (const auto& c : cases) {
        // Sets the term back to 7 each time, since the previous case has overwritten it.
        Benefit(c.TempType, c.TermType, c.ANB, 7, c.RetAge);
        V::CalcCoverTerm(quote_);
        EXPECT_EQ(quote_.BenefitTerm(), c.Expected) << c.TempType << " " << c.TermType << " " << c.ANB;
        EXPECT_EQ(Places(), "1/1/2");
    }
}

// The retirement age of 18 is stored on benefit 1, while the age comes from life 2: 18 - 10 = 8.
// Life 1's own age of 40 would give a negative term.
TEST_F(CoverTermsTest, EducationTermRunsToTheSecondLifesRetirementAge) {
    Select("2", "3");
    quote_.SetLifeAssuredAgeNextBirthday(10);
    Select("1", "1");
    quote_.SetBenefitSubLifeAssuredSeqNo("2");
    Benefit("XX", "EP", 40, 7, 18);
    V::CalcCoverTerm(quote_);
    EXPECT_EQ(quote_.BenefitTerm(), 8);
}

// The walk to the second life and back re-filters the links and qx rows, which end
// on the first row of their views; where they already are, leaving the walk out
// changes no row.
TEST_F(CoverTermsTest, TheWalkToTheSecondLifeLeavesTheQxRowsOnTheirFirstRows) {
    // Starts the quote over to get three qx rows for the benefit and for the rider. The riders
    // lose their SetUp values with it and need FSMC again.
    quote_.InitializeDAO("");
    testing::BuildQuoteFixture(quote_, {2, 2, 2, true, 3, 3, 1});
    for (const char* r : {"1", "2"}) {
        Select("1", "1", r);
        quote_.SetRiderBenefitDescription("FSMC");
    }
    TDataSet& benefitQx = *quote_.DataSetOf(TQuoteTable::BenefitQXValues);
    TDataSet& riderQx = *quote_.DataSetOf(TQuoteTable::RiderQXValues);
    ASSERT_EQ(benefitQx.RecordCount(), 3);
    ASSERT_EQ(riderQx.RecordCount(), 3);
    // From row 3 the calculation has to end on row 1; from row 1 it has to stay there.
    for (int recNo : {3, 1}) {
        SCOPED_TRACE(recNo);
        benefitQx.SetRecNo(recNo);
        riderQx.SetRecNo(recNo);
        Benefit("TF", "TR", 40);
        V::CalcCoverTerm(quote_);
        EXPECT_EQ(quote_.BenefitTerm(), 25);
        EXPECT_EQ(Places(), "1/1/2");
        EXPECT_EQ(benefitQx.RecNo(), 1);
        EXPECT_EQ(riderQx.RecNo(), 1);
    }
}

TEST_F(CoverTermsTest, RiderTermsToTheirMaximumExpiryAge) {
    // DALF expires at 65 in the sample line.
    Select("1", "1", "1");
    quote_.SetRiderBenefitDescription("DALF");
    // A start value that none of the expected terms equals, so an untouched rider would show.
    quote_.SetRiderTerm(1);
    quote_.SetLifeAssuredGender("M");
    quote_.SetBenefitFundingOption("STLV");
    quote_.SetPackageCode(0);
    Benefit("TR", "TR", 50, 10);
    V::CalcCoverTerm(quote_);
    Select("1", "1", "1");
    // Up to 65 there are 15 years left, but the benefit runs for only 10 and the rider may not
    // outlast it.
    EXPECT_EQ(quote_.RiderTerm(), 10);
    Benefit("HL", "HL", 50, 10);
    V::CalcCoverTerm(quote_);
    Select("1", "1", "1");
    // As HL the benefit gets a longer term of its own, so the rider has its full 65 - 50 = 15
    // years.
    EXPECT_EQ(quote_.RiderTerm(), 15);
    // A rider on another life takes that life's age.
    Select("2", "3");
    quote_.SetLifeAssuredAgeNextBirthday(60);
    Select("1", "1", "1");
    // The age now comes from life 2: 65 - 60 = 5 instead of 15.
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    V::CalcCoverTerm(quote_);
    Select("1", "1", "1");
    EXPECT_EQ(quote_.RiderTerm(), 5);
    Select("1", "1", "2");
    EXPECT_EQ(quote_.RiderTerm(), 0);  // the future-cover rider is left alone
}

TEST_F(CoverTermsTest, ATermBelowOneYearIsRefused) {
    Benefit("TF", "TR", 70, 9);
    // TF ends at 65, so age 70 leaves -5 years. The exception must come before anything is stored:
    // the term is still 9 and the selection is back where it was.
    EXPECT_THROW(V::CalcCoverTerm(quote_), ECoverTermRefused);
    EXPECT_EQ(quote_.BenefitTerm(), 9);
    EXPECT_EQ(Places(), "1/1/2");
    Select("1", "1", "1");
    quote_.SetRiderBenefitDescription("DALF");
    quote_.SetLifeAssuredGender("M");
    quote_.SetBenefitFundingOption("STLV");
    // Here it is the rider that fails, with 65 - 66 = -1.
    Benefit("TR", "TR", 66, 9);  // DALF ends at 65
    EXPECT_THROW(V::CalcCoverTerm(quote_), ECoverTermRefused);
    EXPECT_EQ(Places(), "1/1/1");
}

TEST_F(CoverTermsTest, SumsAtRiskByRiskGroup) {
    // Life 1 (ANB 30): TF 1 000 000 and a joint WDLT of 1 000 000 with life 2 (ANB 50).
    Select("2", "3");
    quote_.SetLifeAssuredAgeNextBirthday(50);
    quote_.SetBenefitTermType("DT");
    quote_.SetBenefitDescription("DALF");
    quote_.SetBenefitInsuredAmount(400000);
    Select("2", "4");
    quote_.SetBenefitTermType("HF");
    quote_.SetBenefitDescription("HMFT");
    quote_.SetBenefitInsuredAmount(600000);
    Select("1", "1");
    quote_.SetLifeAssuredAgeNextBirthday(30);
    quote_.SetBenefitTermType("TF");
    quote_.SetBenefitDescription("WDLS");
    quote_.SetBenefitInsuredAmount(1000000);
    Select("1", "2");
    quote_.SetBenefitTermType("HT");
    quote_.SetBenefitDescription("WDLT");
    quote_.SetBenefitInsuredAmount(1000000);
    quote_.SetBenefitSubLifeAssuredSeqNo("2");
    // Riders: no risk group of their own (type FE).
    for (const char* b : {"1", "2", "3", "4"})
        for (const char* r : {"1", "2"}) {
            // Riders count towards the sums at risk by their own term type, so each one on the
            // four benefits is set to FE to keep the totals to the benefits alone.
            Select(b[0] <= '2' ? "1" : "2", b, r);
            quote_.SetRiderTermType("FE");
        }
    // A position far from the first row, so a selection that is not restored would show.
    Select("2", "4", "1");
    V::CalcSumAtRiskAmounts(quote_);
    EXPECT_EQ(Places(), "2/4/1");
    Select("1", "1");
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredSARMortalityAmount(), 1100000 + 150000);
    // Life 1 carries mortality risk only, so its combined and underwriting amounts equal the
    // mortality amount.
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredSARCombinedAmount(), 1250000);
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredUnderwritingAmount(), 1250000);
    Select("2", "3");
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredSARMortalityAmount(), 650000);
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredSARDisabilityAmount(), 400000);
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredSARDreadAmount(), 600000);
    // The plain sum of the three groups: 650 000 + 400 000 + 600 000.
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredSARCombinedAmount(), 1650000);
    // 650 000 + (400 000 + 600 000) / 2 = 1 150 000
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredUnderwritingAmount(), 1150000);
}

TEST_F(CoverTermsTest, UnderwritingAmountAndIncomeOverlap) {
    // The largest of the three sums counts in full and the other two by half, whichever group it
    // is in: 400 + (100 + 200) / 2 = 550 in both small cases. The fifth value replaces the result
    // when it is higher, as 2 000 000 is against 1 500 000.
    EXPECT_EQ(V::CalcUnderwritingAmount({1, 1000000, 400000, 600000, 0, 0}), 1500000);
    EXPECT_EQ(V::CalcUnderwritingAmount({1, 1000000, 400000, 600000, 2000000, 0}), 2000000);
    EXPECT_EQ(V::CalcUnderwritingAmount({1, 100, 400, 200, 0, 0}), 550);
    EXPECT_EQ(V::CalcUnderwritingAmount({1, 100, 200, 400, 0, 0}), 550);

    Select("1", "1");
    quote_.SetBenefitDescription("DMIO");
    quote_.SetBenefitInsuredAmount(20000);
    quote_.SetBenefitWaitingPeriod(3);
    Select("1", "2");
    quote_.SetBenefitDescription("TIRP");
    quote_.SetBenefitInsuredAmount(15000);
    quote_.SetBenefitWaitingPeriod(1);
    quote_.SetBenefitPaymentTerm(2);
    // The overlap is the smaller of the two insured amounts, 15 000 against 20 000.
    EXPECT_EQ(V::CalcIncomeBenefitOverlap(quote_), 15000);
    EXPECT_EQ(Places(), "1/2/1");
    // Reaches the TIRP benefit only because the call above went back to benefit 2.
    quote_.SetBenefitPaymentTerm(4);
    EXPECT_EQ(V::CalcIncomeBenefitOverlap(quote_), 0);
    quote_.SetBenefitWaitingPeriod(7);  // a seven-day period counts as 0
    quote_.SetBenefitPaymentTerm(4);
    EXPECT_EQ(V::GetIncomeBenefitDetails(quote_).TIRPWaitingPeriod, 0);
    // The payment term of 4 gave 0 with a waiting period of 1; with the period counted as 0 the
    // overlap is back.
    EXPECT_EQ(V::CalcIncomeBenefitOverlap(quote_), 15000);
}

TEST_F(CoverTermsTest, OtherMaturityDateOfTheMainApplicant) {
    quote_.SetLifeAssuredRetirementBoosterRetirementAge(60);
    EXPECT_EQ(V::CalcLifeAssuredOtherMaturityDate(quote_), 0);  // not the main applicant
    // The call does more than return a date: it also sets the stored age of 60 to 65.
    EXPECT_EQ(quote_.LifeAssuredRetirementBoosterRetirementAge(), 65);
    // The fourth argument makes no difference to this lookup.
    EXPECT_EQ(V::MinimumCoverTerm("DALF", "STLV", "M", "ignored", 0),
              V::MinimumCoverTerm("DALF", "STLV", "M", "", 0));
    EXPECT_EQ(TPMValuesDSNImpl().CalcCostStructure(quote_), 0);
}

}  // namespace
}  // namespace vx
