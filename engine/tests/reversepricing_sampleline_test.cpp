// Reverse pricing through the sample product line's own rows: the solved amounts
// priced forward give the entered premium back to the cent, and a premium that
// cannot be met is refused with the quote left as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/arrays.h"
#include "engine/pmvalues.h"
#include "engine/premiums.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "foundation/rounding.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

class TSilentDialogs : public IDialogService {
public:
    std::vector<std::string> Shown;
    void MessageDialog(const std::string& Msg, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                       const TInputCloseDialogProc& Close) override {
        Shown.push_back(Msg);
        if (Close) Close(0);
    }
    void ShowMessage(const std::string& Msg) override { Shown.push_back(Msg); }
};

class ReversePricingSampleLineTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    TSilentDialogs dialogs_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 2, false});
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
        quote_.SetLmrQuoteFrequency("M");
        quote_.SetPackageCode(0);
        quote_.SetLifeAssuredDateOfBirth(EncodeDate(1987, 6, 15));
        quote_.SetLifeAssuredGender("M");
        quote_.SetLifeAssuredUsedTobacco("No");
        quote_.SetLifeAssuredOccupationClass("1");
        TPMValuesDSNImpl::CalcLifeAssuredAge(quote_);
        quote_.SetBenefitDescription("WDLS");
        quote_.SetBenefitTermTypeTemp("TR");
        quote_.SetBenefitTermType("TR");
        quote_.SetBenefitFundingOption("STLV");
        quote_.SetBenefitTerm(20);
        quote_.SetBenefitCommissionMaximum(100);
        quote_.SetBenefitCommissionUpfront(100);
        quote_.SetBenefitUnderwritingOption("P");
        quote_.SetBenefitInsuredAmountEntered(false);
        quote_.SetBenefitInsuredAmount(0);
        const char* riders[][2] = {{"DALF", "DT"}, {"WBOL", "WD"}};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(std::to_string(i + 1)));
            quote_.SetRiderBenefitDescription(riders[i][0]);
            quote_.SetRiderTermType(riders[i][1]);
            quote_.SetRiderTerm(20);
            quote_.SetRiderInsuredAmount(0);
        }
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        TPMValuesDSNImpl::CalcRetirementAge(quote_);
        TPMValuesDSNImpl::CalcCoverTerm(quote_);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
    }
    int Rows(TQuoteTable t) const { return quote_.DataSetOf(t)->TotalRowCount(); }
    // The forward price of the amounts the quote holds, through the same rows.
    double ForwardTotal() {
        TBenefitArray b;
        TLifeAssuredArray lives;
        engine::LoadBenefitArray(b, quote_);
        engine::LoadLifeAssuredArray(lives, quote_);
        engine::TPremiumRequest rq;
        rq.CalcDate = quote_.InceptionDate();
        rq.Freq = 12;
        double total = 0;
        engine::CalcPremiums(rq, total, b, lives);
        return total;
    }
};

TEST_F(ReversePricingSampleLineTest, SolvedAmountsPriceBackToTheEnteredPremium) {
    for (double premium : {250.0, 500.0, 1234.56}) {
        SCOPED_TRACE(premium);
        quote_.RemoveBenefitQXValues();
        quote_.RemoveRiderQXValues();
        quote_.SetBenefitInsuredAmount(0);
        quote_.SetBenefitTotalPremium(premium);
        for (const char* r : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(r));
            quote_.SetRiderInsuredAmount(0);
        }
        EXPECT_EQ(TPMValuesDSNImpl().CalcSumAssured(quote_), 0);
        const double amount = quote_.BenefitInsuredAmount();
        EXPECT_GT(amount, 0);
        EXPECT_EQ(amount, RoundToDecimals(amount, 0));  // whole rand
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), premium);
        EXPECT_GT(Rows(TQuoteTable::BenefitQXValues), 0);
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        EXPECT_GT(quote_.RiderInsuredAmount(), 0);
        double parts = quote_.BenefitMonthlyPremium() + quote_.BenefitLoadingPremium();
        for (const char* r : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(r));
            parts += quote_.RiderMonthlyPremium() + quote_.RiderLoadingPremium();
        }
        EXPECT_NEAR(parts, premium, 0.005);
        // The amount is solved to the whole rand, and a rand of cover costs about 1.3 cents a
        // month here, so the forward premium may be a cent off.
        EXPECT_NEAR(ForwardTotal(), premium, 0.01 + 1e-9);
    }
}

TEST_F(ReversePricingSampleLineTest, APremiumThatCannotBeMetIsRefusedAndChangesNothing) {
    quote_.SetBenefitTotalPremium(1);
    quote_.SetBenefitExitFeeTerm(3);
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetRiderMonthlyPremium(4.5);
    try {
        TPMValuesDSNImpl().CalcSumAssured(quote_);
        ADD_FAILURE() << "no refusal";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM0156");
    }
    EXPECT_EQ(quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(), "1/2");
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 1);
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 0);
    EXPECT_DOUBLE_EQ(quote_.BenefitExitFeeTerm(), 3);
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 4.5);
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 0);
    EXPECT_EQ(Rows(TQuoteTable::RiderQXValues), 0);
}

}  // namespace
}  // namespace vx
