// Rules over the lives and benefits already on the quote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "platform/stringlist.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Select moves the quote to a life, benefit and rider, and Places gives that position as
// "life/benefit/rider". Many rules here have to look at other lives or benefits, so the tests
// check that the position is the same afterwards.
class QuoteRulesTest : public testing::DefinitionsTest {
};

TEST_F(QuoteRulesTest, LivesANewRiderMayNotInsure) {
    TStringList lives;
    lives.Add("stale");
    // Rider 2 already insures life 2 under WFOL. Asked from rider 1, that bars life 2 for a new
    // WBOI rider but not for a DMIO rider, whose answer is an empty list.
    Select("1", "1", "2");
    quote_.SetRiderBenefitDescription("WFOL");
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    Select("1", "1", "1");
    D::RiderInsuredLifeNotAvailableOnOtherRider(quote_, "WBOI", lives);
    EXPECT_EQ(lives.CommaText(), "2");
    EXPECT_EQ(Places(), "1/1/1");
    D::RiderInsuredLifeNotAvailableOnOtherRider(quote_, "DMIO", lives);
    EXPECT_EQ(lives.Count(), 0);

    // A recurring annuity: every other life, and the waiver check on the benefit of the call.
    quote_.SetBenefitDescription("RFTA");
    Select("1", "1", "2");
    // Life 9 can come from this rider alone, while life 2 is now listed as the other life on the
    // quote. The answer "2,9" thus shows both sources at work.
    quote_.SetRiderSubLifeAssuredSeqNo("9");
    Select("1", "1", "1");
    D::RiderInsuredLifeNotAvailableOnOtherRider(quote_, "WBOL", lives);
    EXPECT_EQ(lives.CommaText(), "2,9");
    EXPECT_EQ(Places(), "1/1/1");
    // Seen from life 2, the other life is 1. DMIO gave an empty list earlier, so it is the RFTA
    // benefit that bars the life here.
    Select("2", "3", "1");
    quote_.SetBenefitDescription("RFTA");
    D::RiderInsuredLifeNotAvailableOnOtherRider(quote_, "DMIO", lives);
    EXPECT_EQ(lives.CommaText(), "1");
    EXPECT_EQ(Places(), "2/3/1");
}

TEST_F(QuoteRulesTest, WaiversAndCompanionsOnTheBenefit) {
    EXPECT_FALSE(D::LimitWaiversOnBenefit(quote_, "WBOL"));  // not a default structure
    EXPECT_FALSE(D::FoundOccBenefitCombination("NONE", 0));
    EXPECT_FALSE(D::FoundOccBenefitCombination("NONE", 1));
    EXPECT_TRUE(D::FoundOccBenefitCombination("IMVS", 12345));
    EXPECT_TRUE(D::FoundOccBenefitCombination("TDTP", 0));
    // For the same table code the occupation decides: 2 is found and 3 is not.
    EXPECT_TRUE(D::FoundOccBenefitCombination("WDLS", 2));
    EXPECT_FALSE(D::FoundOccBenefitCombination("WDLS", 3));
}

TEST_F(QuoteRulesTest, BenefitsLoadedTwiceForALife) {
    struct TBenefit {
        const char* No;
        const char* Growth;
    } benefits[] = {{"1", "PFIX"}, {"2", "DFIX"}};
    // Makes benefits 1 and 2 of life 1 equal in all but the growth type, PFIX against DFIX. The
    // rider codes R11, R12, R21 and R22 differ, so nothing counts as a duplicate yet.
    for (const auto& b : benefits) {
        Select("1", b.No);
        quote_.SetBenefitDescription("WDLS");
        quote_.SetBenefitFundingOption("STLV");
        quote_.SetBenefitFundingOptionPercentage(5);
        quote_.SetBenefitGrowthOption("PRE");
        quote_.SetBenefitGrowthType(b.Growth);
        for (const char* r : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(r));
            quote_.SetRiderBenefitDescription(std::string("R") + b.No + r);
        }
    }
    Select("1", "1", "1");
    EXPECT_TRUE(D::MainBenefitAlreadyLoadedOnPolicyForLife(quote_, "WDLS"));
    EXPECT_TRUE(D::MainBenefitAlreadyLoadedOnPolicyForLife(quote_, "DL"));  // the template code
    // Benefit 1 is the one selected and does not count against itself. Benefit 2 has DFIX, so no
    // other benefit matches all the values.
    EXPECT_FALSE(D::MainBenefitAlreadyLoadedOnPolicyForLife(quote_, "WDLS", "STLV", "PRE", "PFIX", 5));
    EXPECT_NO_THROW(D::CheckForDuplicateBenefitOnContractForCurrentLife(quote_));  // growth types differ
    EXPECT_EQ(Places(), "1/1/1");

    // The current rider is no duplicate of itself; another rider with its code is.
    EXPECT_FALSE(D::RiderBenefitAlreadyLoadedOnPolicyForLife(quote_, "R11"));
    Select("1", "2", "2");
    // Rider 2 of benefit 2 now has the code of rider 1 of benefit 1, so riders are compared across
    // the benefits of the life, not just within one.
    quote_.SetRiderBenefitDescription("R11");
    Select("1", "1", "1");
    EXPECT_TRUE(D::RiderBenefitAlreadyLoadedOnPolicyForLife(quote_, "R11"));
    EXPECT_THROW(D::CheckForDuplicateBenefitOnContractForCurrentLife(quote_), EDERoziWarningException);
    // The position has to be restored when the check throws as well.
    EXPECT_EQ(Places(), "1/1/1");

    Select("1", "2", "2");
    // Takes the rider duplicate away again, so that the exception below can come from the main
    // benefits alone. They become equal once benefit 2 also has PFIX.
    quote_.SetRiderBenefitDescription("R22");
    quote_.SetBenefitGrowthType("PFIX");
    Select("1", "1", "1");
    EXPECT_TRUE(D::MainBenefitAlreadyLoadedOnPolicyForLife(quote_, "WDLS", "STLV", "PRE", "PFIX", 5));
    // Caught by hand because the code and the text are checked too: the message must name the life
    // concerned.
    try {
        D::CheckForDuplicateBenefitOnContractForCurrentLife(quote_);
        FAIL() << "no duplicate reported";
    } catch (const EDERoziWarningException& e) {
        EXPECT_EQ(e.Code(), "PM0139");
        EXPECT_NE(std::string(e.what()).find("Life1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Places(), "1/1/1");
}

TEST_F(QuoteRulesTest, LivesThatLimitTheContract) {
    Select("1", "1");
    quote_.SetBenefitTemporaryCode("WDFB");
    Select("2", "4");
    quote_.SetBenefitTemporaryCode("WDFB");
    Select("2", "3");
    quote_.SetBenefitTemporaryCode("DMIO");
    // Starts away from 1/1/1, so that a rule which merely went back to the first place would fail
    // the check below.
    Select("1", "2", "2");
    // The 9 tells a vector that was left alone from one that was emptied. A caller that reuses
    // such a vector keeps its old content when no benefit of that kind is found.
    std::vector<std::uint8_t> dot, ra{9}, fun;
    D::PrepareAllLivesForLimitContractAvailability(quote_, dot, ra, fun);
    EXPECT_EQ(Places(), "1/2/2");
    ASSERT_EQ(fun.size(), 4u);
    EXPECT_EQ(fun[0], 2);  // the later life's row
    ASSERT_EQ(dot.size(), 4u);
    EXPECT_EQ(dot[0], 2);
    EXPECT_EQ(ra, std::vector<std::uint8_t>{9});  // no annuity: left as it was
}

TEST_F(QuoteRulesTest, OccupationsDatesAndThePolicyHolder) {
    Select("1", "1");
    // Two neighbouring occupation numbers on two lives: 585 is reset to 0 and 586 is kept. The
    // call is made from life 2, so life 1 is repaired without being selected.
    quote_.SetLifeAssuredOccupation(585);
    Select("2", "3");
    quote_.SetLifeAssuredOccupation(586);
    D::ClearInvalidOccupations(quote_);
    EXPECT_EQ(Places(), "2/3/1");
    EXPECT_EQ(quote_.LifeAssuredOccupation(), 586);
    Select("1", "1");
    EXPECT_EQ(quote_.LifeAssuredOccupation(), 0);

    // The date moves to the first of the next month, across the year end as well: 15 December 2021
    // gives 1 January 2022.
    D::ChangeInceptionDate(EncodeDate(2021, 12, 15), quote_);
    EXPECT_EQ(quote_.InceptionDate(), EncodeDate(2022, 1, 1));
    D::ChangeInceptionDate(EncodeDate(2021, 5, 31), quote_);
    EXPECT_EQ(quote_.InceptionDate(), EncodeDate(2021, 6, 1));

    quote_.SetLifeAssuredOccupation(2);
    EXPECT_FALSE(D::ShowOccupationClassLabel(quote_, "1", "Scr"));
    EXPECT_FALSE(D::ShowOccupationClassLabel(quote_, "1", "Other"));
    Select("1", "2");
    quote_.SetBenefitDescription("FMDC");
    // The life asked about is the one in the argument, not the selected one: FMDC is on benefit 2
    // of life 1 while the quote stands on life 2.
    Select("2", "3");
    EXPECT_TRUE(D::ShowOccupationClassLabel(quote_, "1", "Rpt"));
    EXPECT_EQ(Places(), "2/3/1");
}

TEST_F(QuoteRulesTest, PortfolioCodesAreLeftAsTheyAre) {
    Select("2", "4");
    quote_.SetBenefitDescription("IMVS");
    quote_.SetBenefitPortfolio("PF01");
    Select("1", "2", "2");
    EXPECT_NO_THROW(D::ClearInvalidPortfolioCodes(quote_));
    EXPECT_EQ(Places(), "1/2/2");
    Select("2", "4");
    EXPECT_EQ(quote_.BenefitPortfolio(), "PF01");
    // The log line is the one sign that the codes were not checked, since the call neither throws
    // nor changes PF01.
    EXPECT_NE(pm_.LogText().find("ClearInvalidPortfolioCodes: no portfolio list"), std::string::npos);
}

TEST_F(QuoteRulesTest, PolicyHolderBecomesTheInsuredLife) {
    // Answers each dialog at once with mrOk, so whatever waits for the user's answer runs before
    // the call returns.
    struct TDialogs : IDialogService {
        std::vector<std::string> Shown;
        void MessageDialog(const std::string& Msg, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                           const TInputCloseDialogProc& Close) override {
            Shown.push_back(Msg);
            if (Close) Close(mrOk);
        }
        void ShowMessage(const std::string& Msg) override { Shown.push_back(Msg); }
    } dialogs;
    SetDialogService(&dialogs);
    Select("2", "3");
    D::SetPolicyHolderEqualToInsuredLife(quote_);
    // The service points to a local object, so it must be taken back before the test ends. Doing
    // it ahead of the checks means that a failing ASSERT cannot skip it.
    SetDialogService(nullptr);
    // The applicant's data come from the selected life, here life 2.
    EXPECT_EQ(quote_.ApplicantCRMClientID(), 1002);
    EXPECT_EQ(quote_.ApplicantClientFirstname(), "Life2");
    EXPECT_EQ(quote_.ApplicantClientSurname(), "Fixture");
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0], TKPMErrorLookupServiceRSK::GetErrorMsg("PM0135"));
}

}  // namespace
}  // namespace vx
