// Small questions about the quote: the current benefit, its riders and links, the
// current life, the whole quote, counts and descriptions.
#include <gtest/gtest.h>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// Each test begins with an initialized entity that holds no rows yet and fills it through
// BuildQuoteFixture. The first three numbers there are lives, benefits per life and riders per
// benefit, so {3, 1, 1} gives three benefits and three riders.
class PredicatesTest : public ::testing::Test {
protected:
    // The country is set outside the entity and would outlast it, so it is put to 0 before a test
    // and again afterwards. Some tests here switch to country 1 on the way.
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
    }
    void TearDown() override { ApplyCountry(0); }
    // A rider belongs to its benefit through the life and benefit numbers together. Tests that
    // depend on the current row select it after adding riders.
    void AddRider(const std::string& life, const std::string& benefit, const std::string& seq,
                  const std::string& description, const std::string& subLife = "") {
        AppendQuoteRow(q_, TQuoteTable::RiderBenefits,
                       {{"life_assured_seq_no", life}, {"BENEFIT_SEQ_NO", benefit}, {"seq_no", seq},
                        {"description", description}, {"sub_life_assured_seq_no", subLife}});
    }
    // Declared before the entity, so it is constructed first and destroyed last.
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(PredicatesTest, CurrentBenefitCodes) {
    BuildQuoteFixture(q_, {1, 1, 0});
    struct Case {
        std::string description, termType;
        bool fixedTerm, funeral, lastDeath, fco;
    };
    // A code may satisfy several questions at once: TDLT is both fixed term and last death, FMDC
    // both fixed term and FCO. WDLL becomes fixed term only through the term type TR.
    const Case cases[] = {
        {"tdch", "", true, false, false, false},  // the fixed-term list ignores letter case
        {"WDLL", "TR", true, false, false, false}, {"WDLL", "", false, false, false, false},
        {"wdfb", "", false, false, false, false},  // the funeral test does not
        {"WDFB", "", false, true, false, false},   {"TDLT", "", true, false, true, false},
        {"WDLT", "", false, false, true, false},   {"FMDC", "", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description + "/" + c.termType);
        q_.SetBenefitDescription(c.description);
        // Both values are written for each case because all cases share one benefit row. Otherwise
        // the TR of the second case would still be there when WDLL is tried without a term type.
        q_.SetBenefitTermTypeTempWith(c.termType);
        EXPECT_EQ(q_.IsCurrentBenefitFixedTerm(), c.fixedTerm);
        EXPECT_EQ(q_.IsCurrentBenefitFuneral(), c.funeral);
        EXPECT_EQ(q_.IsCurrentBenefitLastDeath(), c.lastDeath);
        EXPECT_EQ(q_.IsCurrentBenefitFCO(), c.fco);
    }
    // The option is stored with spaces around it, so the question has to ignore them.
    q_.SetBenefitUnderwritingOption(" A ");
    EXPECT_TRUE(q_.IsCurrentBenefitCorvaneInteractive());
    q_.SetBenefitMoneySource("COMRSP3");
    EXPECT_TRUE(q_.BenefitMoneyFromTransferringFund());
    q_.SetBenefitWaitingPeriod(7);
    EXPECT_TRUE(q_.CurrentBenefitHasSevenDayWaitingPeriod());
    // Empty means that nothing was stored. A stored age of 0 is a value, and the answer turns to
    // false.
    EXPECT_TRUE(q_.IsBenefitTaperingAgeEmpty());
    q_.SetBenefitTaperingAge(0);
    EXPECT_FALSE(q_.IsBenefitTaperingAgeEmpty());
}

TEST_F(PredicatesTest, ABenefitIsCalculatedByItsAmountAndPremiumOrMaturityValue) {
    BuildQuoteFixture(q_, {1, 1, 0});
    struct Case {
        std::string description;
        double amount, premium, maturity;
        bool calculated;
    };
    // WDLL needs both an amount and a premium, and a maturity value of 5 does not make up for a
    // missing premium. IMVS goes by its maturity value: 1000 with a premium of 10 is not enough,
    // while amount 0 with maturity value 5 is.
    const Case cases[] = {{"WDLL", 1000, 10, 0, true},  {"WDLL", 0, 10, 0, false}, {"WDLL", 1000, 0, 5, false},
                          {"IMVS", 1000, 10, 0, false}, {"IMVS", 0, 10, 5, true}};
    for (const Case& c : cases) {
        q_.SetBenefitDescription(c.description);
        q_.SetBenefitInsuredAmount(c.amount);
        q_.SetBenefitTotalPremium(c.premium);
        q_.SetBenefitGuaranteedMaturityValue(c.maturity);
        EXPECT_EQ(q_.IsCurrentBenefitCalculated(), c.calculated) << c.description << " " << c.amount;
    }
}

TEST_F(PredicatesTest, RiderScansReturnToTheCurrentRider) {
    BuildQuoteFixture(q_, {2, 1, 0});
    // All five riders hang on benefit 1 of life 1, but riders 2 and 3 name life 2 as their second
    // life.
    AddRider("1", "1", "1", "WDAL");
    AddRider("1", "1", "2", "TAOL", "2");
    AddRider("1", "1", "3", "WROL", "2");
    AddRider("1", "1", "4", "HAWF");
    AddRider("1", "1", "5", "IPLL");
    q_.SelectFirstLifeRole();
    // Setters write to the current row, so rider 4 must be current to receive the 2500. Rider 3 is
    // selected afterwards so that the scans start in the middle, where a scan that stopped on the
    // first or last rider would be noticed.
    ASSERT_TRUE(q_.SelectRiderBenefit("4"));
    q_.SetRiderInsuredAmount(2500);
    ASSERT_TRUE(q_.SelectRiderBenefit("3"));
    std::string code;
    // The code is an output: it receives the description of the rider that was found, here rider
    // 2.
    EXPECT_TRUE(q_.CurrentBenefitHasLongevity(code));
    EXPECT_EQ(code, "TAOL");
    EXPECT_TRUE(q_.CurrentBenefitHasLongevityDisability());
    EXPECT_TRUE(q_.CurrentBenefitHasLongevityIncome());
    EXPECT_FALSE(q_.IsCurrentBenefitWithFCODeathOrDisabilityRider());
    // The life is compared with the one the rider names, not with the owner of the benefit. Life 2
    // therefore matches and life 1 does not.
    EXPECT_TRUE(q_.CurrentBenefitHasRetrenchmentWaiverForLife("2"));
    EXPECT_FALSE(q_.CurrentBenefitHasRetrenchmentWaiverForLife("1"));
    // SAWF finds its counterpart in the HAWF rider, while SATF has none on this benefit. The
    // amounts below follow the same pairing: 2500 comes from rider 4, and 0 stands for no match.
    EXPECT_TRUE(q_.HasCompleteCritRiderForSelectedSCEE("SAWF"));
    EXPECT_FALSE(q_.HasCompleteCritRiderForSelectedSCEE("SATF"));
    EXPECT_EQ(TKDesignerQuoteDataEntity::SetSpecifiedClaimEventEnhacerBenefitAmount(q_, "SAWF"), 2500);
    EXPECT_EQ(TKDesignerQuoteDataEntity::SetSpecifiedClaimEventEnhacerBenefitAmount(q_, "SATF"), 0);
    // The scans above, including the static ones that are handed the entity, have all returned to
    // rider 3.
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "3");
    EXPECT_TRUE(TKDesignerQuoteDataEntity::IsSpecifiedClaimEventEnhancer("SETF"));
    EXPECT_FALSE(TKDesignerQuoteDataEntity::IsSpecifiedClaimEventEnhancer("HAWF"));
}

// Lives 2 and 3 are both linked to benefit 1, which life 1 owns.
TEST_F(PredicatesTest, LinkRowsOfTheCurrentBenefit) {
    BuildQuoteFixture(q_, {3, 1, 0});
    for (const char* life : {"2", "3"})
        AppendQuoteRow(q_, TQuoteTable::LinkedBenefits,
                       {{"benefit_seq_no", "1"}, {"client_seq_NO", life}, {"benefit_Description", "WDFB"},
                        {"client_type", "K"}});
    q_.SelectFirstLifeRole();
    EXPECT_TRUE(q_.HasLinkedBenefits());
    EXPECT_TRUE(q_.LinkedBenefitClientIsKid());
    EXPECT_FALSE(q_.LinkedBenefitClientIsExtendedFamily());
    // The search for life 2 starts on life 3's row, so it has to move away and come back. Starting
    // on the first row would not show whether the position is restored.
    q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().Last();
    EXPECT_TRUE(q_.HasLinkedBenefitWithLife("2"));
    EXPECT_FALSE(q_.HasLinkedBenefitWithLife("1"));
    EXPECT_EQ(q_.LinkedBenefitClientSeqNo(), "3");  // back on the row that was current
    EXPECT_FALSE(q_.CurrentBenefitHasLinkedBenefitNotUnderwritten());
    // Life 2 has a benefit of its own, numbered 2, and the link rows name benefit 1. Being linked
    // to somebody else's benefit does not count as having links.
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    EXPECT_FALSE(q_.HasLinkedBenefits());
}

TEST_F(PredicatesTest, TheCurrentLife) {
    BuildQuoteFixture(q_, {1, 0, 0, false});
    const std::pair<const char*, bool> memberships[] = {{"", false}, {"NM", false}, {"NA", true}, {"CM", true}};
    for (const auto& [m, member] : memberships) {
        q_.SetLifeAssuredOvalisMembership(m);
        EXPECT_EQ(q_.IsOvalisMembership(), member) << m;
    }
    // This reads the CM left by the last round of the loop, so the order of the memberships
    // matters.
    EXPECT_TRUE(q_.IsOvalisCurrentMembership());
    // Height and weight are both still empty here; the answer changes once both are stored.
    EXPECT_FALSE(q_.IsBMICalculated());
    q_.SetLifeAssuredHeight(1.8);
    q_.SetLifeAssuredWeight(80);
    EXPECT_TRUE(q_.IsBMICalculated());
    q_.SetLifeAssuredMaritalStatus(3);
    EXPECT_TRUE(q_.IsLifeAssuredMarried());
    q_.SetLifeAssuredInteractiveOption(2);
    EXPECT_TRUE(q_.IsLifeInteractiveDiscountNo());
    EXPECT_TRUE(q_.IsNotMainLife());  // no benefits at all
    // 1001 is the client id the fixture gives life 1, and the match is made on that id.
    AppendQuoteRow(q_, TQuoteTable::Applicants, {{"CRMCLIENTID", 1001LL}});
    EXPECT_TRUE(q_.IsLifeAssuredSameAsMainApplicant());
}

TEST_F(PredicatesTest, TheWholeQuote) {
    BuildQuoteFixture(q_, {3, 1, 1});  // benefit of life n names life n+1 as second life
    EXPECT_TRUE(q_.BenefitsOnQuote());
    EXPECT_TRUE(q_.IsSecondLifeAssuredOnABenefit("3"));
    EXPECT_FALSE(q_.IsSecondLifeAssuredOnABenefit("9"));
    // Life 1's benefit already names life 2, but its code is not a last-death one yet. Changing it
    // to TDLT below turns the same question to true.
    EXPECT_FALSE(q_.IsSecondLifeAssuredOnLastDeathBenefit("2"));
    // Selecting life 3 makes its benefit and rider current, so the next two writes land on that
    // rider. The questions are then asked from life 1, which shows that they look at riders of
    // other lives too.
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    q_.SetRiderSubLifeAssuredSeqNo("2");
    q_.SetRiderBenefitDescription("WROI");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.SetBenefitDescription("TDLT");
    EXPECT_TRUE(q_.IsSecondLifeAssuredOnLastDeathBenefit("2"));
    EXPECT_TRUE(q_.IsPremiumWaiverLifeAssured("2"));
    EXPECT_FALSE(q_.IsPremiumWaiverLifeAssured("1"));
    EXPECT_TRUE(q_.HasRetrenchmentWaiverOnQuoteForLife("2"));
    // The total covers the quote, 3 lives with 1 benefit each. The next two counts cover only the
    // current life's benefits and the current benefit's riders.
    EXPECT_EQ(q_.GetTotalNumberOfBenefits(), 3);
    EXPECT_EQ(q_.GetNumberOfBenefits(), 1);
    EXPECT_EQ(q_.GetNumberOfRiderBenefits(), 1);
    EXPECT_EQ(q_.GetNumberOfLifeRoles(), 3);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");  // every walk put the positions back

    q_.SetPolicyConforming("Yes");
    EXPECT_TRUE(q_.IsPolicyConforming());
    // The stored "Yes" is not enough: under country 1 the same quote does not conform.
    ApplyCountry(1);
    EXPECT_FALSE(q_.IsPolicyConforming());
    ApplyCountry(0);

    q_.SetQuoteType("Member");
    // This column is written directly, so the row has to be put into edit state first and posted
    // afterwards.
    q_.Table(TQuoteTable::Quote)->ClientDataSet().Edit();
    q_.Table(TQuoteTable::Quote)->ClientDataSet().FieldByName("needs_code").SetAsString("BS");
    q_.Table(TQuoteTable::Quote)->ClientDataSet().Post();
    q_.SetPackageCode(509);
    EXPECT_TRUE(q_.IsGeneratedQuote());
    EXPECT_TRUE(q_.IsBuySellGeneratedQuote());
    EXPECT_FALSE(q_.IsPartOfGroupQuoteButNotOfGenerator());
    // The quote type and needs code stay as they were, so the package alone decides that this is
    // no longer a buy-sell quote.
    q_.SetPackageCode(902);
    EXPECT_TRUE(q_.IsHomeLoanPackage());
    EXPECT_FALSE(q_.IsBuySellGeneratedQuote());
}

TEST_F(PredicatesTest, OtherLifeWithTheSameClientId) {
    BuildQuoteFixture(q_, {2, 0, 0});  // client ids 1001, 1002
    // Life 3 has no client id at all and life 4 has the id 0, to show that neither is taken for a
    // shared client.
    AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "3"}});
    AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "4"}, {"CRMCLIENTID", 0LL}});
    struct Case {
        int id;
        std::string life;
        bool same;
    };
    // Life 2 holds 1002, so the answer is true when asked for life 1 and false for life 2 itself.
    // Id 0 does not match life 4, and nobody holds 7.
    const Case cases[] = {{1002, "1", true}, {1002, "2", false}, {-1, "1", false}, {0, "3", false}, {7, "1", false}};
    for (const Case& c : cases) EXPECT_EQ(q_.OtherLifeWithSameCRMID(c.id, c.life), c.same) << c.id << " " << c.life;
}

// A life counts as used when it has a benefit or is named as second life on one. The search moves
// to the life it finds and otherwise leaves the position alone.
TEST_F(PredicatesTest, TheFirstLifeNothingUses) {
    BuildQuoteFixture(q_, {3, 1, 0});
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    EXPECT_EQ(q_.GetLifeAssuredThasIsNotUsed(), "");  // every life has a benefit
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    // Life 3 loses its only benefit, but another life's benefit may still name it.
    q_.RemoveCurrentBenefit(true);
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.SetBenefitSubLifeAssuredSeqNo("");  // life 2 named life 3; life 1 named life 2
    EXPECT_TRUE(q_.IsLifeAssuredUsed("1"));
    EXPECT_EQ(q_.GetLifeAssuredThasIsNotUsed(), "");  // life 3 is still life 2's second life
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    q_.SetBenefitSubLifeAssuredSeqNo("");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    EXPECT_EQ(q_.GetLifeAssuredThasIsNotUsed(), "3");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "3");  // left current
}

TEST_F(PredicatesTest, ASubLifeOnAnUncalculatedBenefit) {
    BuildQuoteFixture(q_, {2, 1, 0});  // benefit 1 of life 1 names life 2
    // The outputs are reused between calls, so the second call must actively set this back to
    // false.
    bool calculated = false;
    std::string mainLife, benefit;
    q_.SetBenefitInsuredAmount(1000);
    q_.SetBenefitTotalPremium(10);
    EXPECT_TRUE(q_.IsLifeAssuredSubLife("2", false, calculated, mainLife, benefit));
    EXPECT_TRUE(calculated);
    // WDLL needs a premium to count as calculated. The life is still a second life without it, so
    // only the output changes.
    q_.SetBenefitTotalPremium(0);
    EXPECT_TRUE(q_.IsLifeAssuredSubLife("2", false, calculated, mainLife, benefit));
    EXPECT_FALSE(calculated);
    // The output is a readable description with name and birth date, not the life's number.
    EXPECT_EQ(mainLife, "Life1 Fixture (1971-01-01)");
    EXPECT_EQ(benefit, "WDLL");
    EXPECT_FALSE(q_.IsLifeAssuredSubLifeOnBenefitOrRider("3"));
}

}  // namespace
}  // namespace vx
