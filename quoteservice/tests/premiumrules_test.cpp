// The premium, commission and income rules on the sample line.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

using R = TPMValidationDSNImpl;

// The code raised with its text after a "|"; empty when nothing was raised.
template <class F>
std::string PremiumRuleFailure(F&& f) {
    // Only the validation exception becomes text, so one EXPECT_EQ can check both success and
    // refusal. An exception of another type passes through and fails the test.
    try {
        f();
    } catch (const EDERoziValidationException& e) {
        return e.Code() + "|" + e.what();
    }
    return "";
}
// With no "|" in the text, find gives npos and substr returns the whole string, so the empty
// "nothing raised" result stays empty. "PM4004|The premium of..." becomes "PM4004".
std::string PremiumRuleCode(const std::string& failure) { return failure.substr(0, failure.find('|')); }

// The rules work on quote_'s current life, benefit and rider, so a test selects rows first, sets
// values on them, and then calls a rule. Several tests call SetUp again for each case to start
// from a new quote, so SetUp must work more than once on one fixture.
class PremiumRulesTest : public testing::TSampleLineRuleTest {
protected:
    // Two lives of 40, accountants, each with the sample term cover WDLS of 1 000 000
    // at 413.52 a month (the sample figure) carrying DALF and WBOL; each life is the
    // second life of the other's benefit.
    void SetUp() override {
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        quote_.SetLmrQuoteFrequency("M");
        // The total matches the two benefits made below, 827.04, well over the R150 that the
        // contractual rule asks, so a test sees a refusal only for what it changes itself.
        quote_.SetTotalMonthlyPremium(2 * 413.52);
        // Life and benefit share a number, so benefits 1 and 2 are taken and the tests that append
        // a benefit number it 3.
        for (const char* life : {"1", "2"}) {
            SampleLifeAndBenefit(life, life);
            quote_.SetBenefitInsuredAmount(1000000);
            quote_.SetBenefitTotalPremium(413.52);
            quote_.SetBenefitCommissionMaximum(100);
            quote_.SetBenefitCommissionUpfrontComm(40);
        }
        // The loop ends on life 2. Tests that set benefit fields straight away, or expect the
        // places "1/1/1", rely on life 1 being current here.
        Select("1", "1");
    }
    // The country is set through a free function, not held in the fixture, so a test that worked
    // in another country has to put 0 back for the tests after it.
    void TearDown() override {
        ApplyCountry(0);
        TSampleLineRuleTest::TearDown();
    }
    // ASSERT_TRUE needs a void function and leaves only this helper when it fails: the test is
    // marked as failed but carries on with whatever row is current.
    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    // Gives life/benefit/rider, such as "1/1/2". Tests compare it after a rule has run to check
    // that the rule's walk over other rows put the current ones back.
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // A product of the sample line's term-cover rows under another code, for one test.
    void CopyTermCoverAs(const std::string& code) {
        // The rows go through a temporary table so that the code can be changed without naming the
        // other columns. The drop lets the helper run again on the same connection, where the
        // create would otherwise fail.
        pm_.Exec("drop table if exists copy_p");
        pm_.Exec("create temp table copy_p as select * from fpdprdrlpf where prdtabcde = 'WDLS'");
        pm_.Exec("update copy_p set prdtabcde = '" + code + "'");
        pm_.Exec("insert into fpdprdrlpf select * from copy_p");
        // The cover rows are copied in the same way, so the new code keeps the term cover's
        // maximum of R5 000 000 as well as its minimum premium.
        pm_.Exec("drop table if exists copy_c");
        pm_.Exec("create temp table copy_c as select * from FPDCATCVPF where CCVTABCDE = 'WDLS'");
        pm_.Exec("update copy_c set CCVTABCDE = '" + code + "'");
        pm_.Exec("insert into FPDCATCVPF select * from copy_c");
        // The new code also joins group 'DTH', the group under which the occupation limits for
        // death cover are kept.
        pm_.Exec("insert into fpdoccbgpf (obgbgrpcd, obgtabcde) values ('DTH', '" + code + "')");
        // Product rows read earlier may still be cached, and a rule could then miss the rows just
        // added.
        TDBCache::ClearDBCache();
    }
    // Runs the premium rule on the current benefit; the language decides the product description
    // in the message.
    std::string Premium() { return PremiumRuleFailure([&] { R::ValidateBenefitPremium(quote_, "English"); }); }
};

TEST_F(PremiumRulesTest, TheSampleQuotePassesTheMoneyRules) {
    for (const char* life : {"1", "2"}) {
        Select(life, life);
        // The rules share one call, so the first to raise ends it, and the code in the failure
        // text tells which one it was.
        EXPECT_EQ(PremiumRuleFailure([&] {
                      R::ValidateBenefitPremium(quote_, "English");
                      R::ValidateTotalMonthlyContractualPremium(quote_);
                      R::ValidateCommission(quote_);
                      R::ValidateActualNetIncome(quote_);
                      R::ValidateIncome(quote_);
                      R::ValidateBusinessAndIncomeBenefits(quote_);
                  }),
                  "")
            << life;
        // For life 2 this is "2/2/1": the rules must return to the rows they started from, not
        // simply to the first ones.
        EXPECT_EQ(Places(), std::string(life) + "/" + life + "/1");
    }
}

// The sample's term cover asks at least R100 a month (R105 a year: the frequency
// factor is 1.05) and covers at most R5 000 000.
TEST_F(PremiumRulesTest, APremiumBelowTheMinimumIsRefused) {
    // The product's description comes from the rules' own function, so the expected texts don't
    // depend on its wording.
    const std::string label = R::BenefitDescriptionText("English", "WDLS", "M") + " (WDLS)";
    struct TCase {
        const char* Frequency;
        double Premium;
        double Amount;
        std::string Failure;
    } cases[] = {
        {"M", 100, 1000000, ""},
        {"M", 99.99, 1000000, "PM4004|The premium of R99,99 for " + label + " is below the minimum premium of R100."},
        {"", 99.99, 1000000, "PM4004|The premium of R99,99 for " + label + " is below the minimum premium of R100."},
        {"A", 104.99, 1000000, "PM4004|The premium of R104,99 for " + label + " is below the minimum premium of R105."},
        {"A", 105, 1000000, ""},
        // At the most cover a larger amount cannot lift the premium.
        {"M", 50, 5000000,
         "PM6027|" + label +
             " is at its maximum cover of R5000000, and its premium is still below the minimum premium of R100."},
        {"M", 50, 6000000,
         "PM6027|" + label +
             " is at its maximum cover of R5000000, and its premium is still below the minimum premium of R100."},
        {"M", 50, 4999999.99, "PM4004|The premium of R50 for " + label + " is below the minimum premium of R100."},
        {"M", 100, 5000000, ""},
    };
    // Each limit is tried on both sides. For "A" the minimum is 100 x 1.05 = 105, so 104.99 is
    // refused and 105 passes; an empty frequency counts as monthly. Cover of 4999999.99 is one
    // cent short of the maximum, so the plain PM4004 still applies, while 6000000 gives PM6027
    // with the maximum in its text, not the insured amount.
    for (const auto& c : cases) {
        quote_.SetLmrQuoteFrequency(c.Frequency);
        quote_.SetBenefitTotalPremium(c.Premium);
        quote_.SetBenefitInsuredAmount(c.Amount);
        EXPECT_EQ(Premium(), c.Failure) << c.Frequency << " " << c.Premium << " " << c.Amount;
    }
}

TEST_F(PremiumRulesTest, AnOccupationsLowerCoverIsTheMaximumOfTheLifeAndTheSecondLife) {
    // Electricians (occupation 2) may have R2 000 000 of death cover.
    pm_.Exec("update fpdocctbpf set otbsumass = 2000000 where otbseqnce = 2 and otbbgrpcd = 'DTH'");
    TDBCache::ClearDBCache();
    // A premium of 50 is too low in every case, so the code shows which maximum was used: PM6027
    // means that 2 000 000 of cover already reaches it, PM4004 that the product's 5 000 000 still
    // holds.
    quote_.SetBenefitTotalPremium(50);
    quote_.SetBenefitInsuredAmount(2000000);
    struct TCase {
        int Occupation, SecondOccupation;
        const char* SecondLife;
        const char* Code;
    } cases[] = {
        {1, 1, "2", "PM4004"},
        {2, 1, "2", "PM6027"},
        {1, 2, "2", "PM6027"},
        {1, 2, "", "PM4004"},  // without a second life its occupation plays no part
    };
    for (const auto& c : cases) {
        // Life 2 is set first so that life 1 is current for the second-life number and for the
        // rule itself.
        Select("2", "2");
        quote_.SetLifeAssuredOccupation(static_cast<std::int16_t>(c.SecondOccupation));
        Select("1", "1");
        quote_.SetLifeAssuredOccupation(static_cast<std::int16_t>(c.Occupation));
        quote_.SetBenefitSubLifeAssuredSeqNo(c.SecondLife);
        const std::string failure = Premium();
        EXPECT_EQ(PremiumRuleCode(failure), c.Code) << c.Occupation << " " << c.SecondOccupation << " " << c.SecondLife;
        // The comma in the searched text closes the number, so R20000000 would not match.
        if (PremiumRuleCode(failure) == "PM6027")
            EXPECT_NE(failure.find("maximum cover of R2000000,"), std::string::npos) << failure;
        EXPECT_EQ(Places(), "1/1/1");
    }
}

TEST_F(PremiumRulesTest, AnInvestmentAtItsMaximumNamesOnlyTheMinimumPremium) {
    // IMVS gets the term cover's figures, so the minimum of R100 and the maximum of R5 000 000 are
    // known here.
    CopyTermCoverAs("IMVS");
    quote_.SetBenefitDescription("IMVS");
    quote_.SetBenefitTotalPremium(50);
    quote_.SetBenefitInsuredAmount(5000000);
    // At maximum cover an investment gives PM6029, whose text leaves out the cover, where the term
    // cover gives PM6027. Below the maximum, the next check, it gives the ordinary PM4004.
    EXPECT_EQ(Premium(), "PM6029|The premium of " + R::BenefitDescriptionText("English", "IMVS", "M") +
                             " (IMVS) is below the minimum premium of R100.");
    quote_.SetBenefitInsuredAmount(1000000);
    EXPECT_EQ(PremiumRuleCode(Premium()), "PM4004");
}

TEST_F(PremiumRulesTest, ASingleRetirementAnnuityTakesTheSinglePremiumMinimumUnscaled) {
    CopyTermCoverAs("RFTS");
    // The row holds both 100 and 2000, so the R2000 in the expected message shows which of the two
    // the rule took for this product.
    pm_.Exec("insert into fpdpmtrupf values (9905, '2021-09-01', 100, 2000, 'Y', 'N', 'Y', 'Y', 'N')");
    // Only the copied product points to the new row; WDLS keeps its own minimum.
    pm_.Exec("update fpdprdrlpf set prdppaysq = 9905 where prdtabcde = 'RFTS'");
    // CopyTermCoverAs cleared the cache before these two changes, so it has to be cleared again.
    TDBCache::ClearDBCache();
    quote_.SetBenefitDescription("RFTS");
    quote_.SetBenefitInsuredAmount(1000000);
    // Scaled by 1.05, the yearly minimum would be 2100 and a premium of 2000 would be refused.
    // That it passes at both frequencies shows that the factor is left out.
    for (const char* frequency : {"M", "A"}) {
        quote_.SetLmrQuoteFrequency(frequency);
        quote_.SetBenefitTotalPremium(1999.99);
        EXPECT_EQ(Premium(), "PM4004|The premium of R1999,99 for " + R::BenefitDescriptionText("English", "RFTS", "M") +
                                 " (RFTS) is below the minimum premium of R2000.")
            << frequency;
        quote_.SetBenefitTotalPremium(2000);
        EXPECT_EQ(Premium(), "") << frequency;
    }
}

TEST_F(PremiumRulesTest, ASpecialQuoteRecordsAPremiumBelowTheMinimum) {
    struct TCase {
        const char* Special;
        double Premium;
        const char* Override;  // from "stale"
    } cases[] = {
        {"Yes", 99.99, "PM4004"}, {"Yes", 413.52, ""}, {"Yes", 100, ""}, {"", 50, "stale"}, {"yes", 50, "stale"},
    };
    for (const auto& c : cases) {
        quote_.SetSpecialQuote(c.Special);
        quote_.SetBenefitTotalPremium(c.Premium);
        quote_.SetBenefitInsuredAmount(5000000);
        // The marker is set anew before each call, so a field that the rule leaves alone can be
        // told from one that it clears.
        quote_.SetBenefitMinPremiumReqOverridden("stale");
        EXPECT_EQ(Premium(), "") << c.Special << " " << c.Premium;
        EXPECT_EQ(quote_.BenefitMinPremiumReqOverridden(), c.Override) << c.Special << " " << c.Premium;
    }
}

// A quote pays at least R150 a month (the sample's "ContrPrm"); R100 with an
// investment on it ("ContractPremium"), as a member of a group quote or on the student
// package; a yearly quote 1.05 times as much.
TEST_F(PremiumRulesTest, TheQuotePaysTheMinimumContractualPremium) {
    struct TCase {
        const char* Frequency;
        int Package;
        const char* QuoteType;
        const char* Life2Code;
        double Total;
        const char* Failure;
    } cases[] = {
        {"M", 0, "", "WDLS", 150, ""},
        {"M", 0, "", "WDLS", 149.99,
         "PM4005|The total monthly premium of the quote is below the minimum contractual premium: R150"},
        {"A", 0, "", "WDLS", 157.49,
         "PM4005|The total monthly premium of the quote is below the minimum contractual premium: R157,5"},
        {"A", 0, "", "WDLS", 157.5, ""},
        {"M", 0, "", "IMVS", 100, ""},
        {"M", 0, "", "IMVS", 99.99,
         "PM4005|The total monthly premium of the quote is below the minimum contractual premium: R100"},
        {"M", 0, "Member", "WDLS", 100, ""},
        {"M", 0, "Member", "WDLS", 99.99,
         "PM4005|The total monthly premium of the quote is below the minimum contractual premium: R100"},
        {"A", 0, "Member", "WDLS", 104.99,
         "PM4005|The total monthly premium of the quote is below the minimum contractual premium: R105"},
        {"M", 901, "", "WDLS", 100, ""},
        {"M", 901, "", "WDLS", 99.99,
         "PM4005|The total monthly premium of the quote is below the minimum contractual premium: R100"},
    };
    // Each case sets every input again, because values stay on the quote: an IMVS left on life 2
    // would lower the minimum of the following cases to R100.
    for (const auto& c : cases) {
        quote_.SetLmrQuoteFrequency(c.Frequency);
        quote_.SetPackageCode(c.Package);
        quote_.SetQuoteType(c.QuoteType);
        Select("2", "2");
        // The investment sits on life 2 while the rule starts from life 1, so the lower minimum is
        // found only if the rule looks beyond the current life.
        quote_.SetBenefitDescription(c.Life2Code);
        Select("1", "1");
        quote_.SetTotalMonthlyPremium(c.Total);
        EXPECT_EQ(PremiumRuleFailure([&] { R::ValidateTotalMonthlyContractualPremium(quote_); }), c.Failure)
            << c.Frequency << " " << c.Package << " " << c.QuoteType << " " << c.Life2Code << " " << c.Total;
        EXPECT_EQ(Places(), "1/1/1");
    }
    // A special quote records the shortfall instead.
    quote_.SetLmrQuoteFrequency("M");
    // The last case left package 901, whose minimum is R100; with it 149.99 would pass and no
    // shortfall would be recorded.
    quote_.SetPackageCode(0);
    quote_.SetSpecialQuote("Yes");
    // The order matters: 149.99 records PM4005 first, so that 150 shows the record being emptied
    // again.
    for (double total : {149.99, 150.0}) {
        quote_.SetTotalMonthlyPremium(total);
        EXPECT_EQ(PremiumRuleFailure([&] { R::ValidateTotalMonthlyContractualPremium(quote_); }), "");
        EXPECT_EQ(quote_.MinContractualPremiumReqOverridden(), total < 150 ? "PM4005" : "") << total;
    }
}

TEST_F(PremiumRulesTest, ACommissionLiesFromNoneToAllAndToHalfBesideADLMBenefit) {
    struct TCase {
        double Commission;
        const char* Life1Other;  // temporary code of a second benefit of life 1
        const char* Code;
    } cases[] = {
        {0, "", ""},       {100, "", ""},      {-0.01, "", "PM0133"}, {100.01, "", "PM0134"},
        {50, "DLM", ""},   {50.01, "DLM", "PM9002"}, {100.01, "DLM", "PM0134"}, {50.01, "DL", ""},
    };
    for (const auto& c : cases) {
        // A new quote drops the benefit that an earlier case appended; a "DLM" row left behind
        // would hold later cases to 50.
        SetUp();
        // An empty code means no second benefit. "DL" does add one, to show that only "DLM" brings
        // the limit of half: 50.01 passes beside it. 100.01 beside "DLM" gives PM0134, so the
        // general range is checked first.
        if (*c.Life1Other) {
            testing::AppendQuoteRow(quote_, TQuoteTable::Benefits,
                                    {{"life_assured_seq_no", "1"}, {"seq_no", "3"}, {"quote_code", quote_.Code()},
                                     {"description", "WDLS"}, {"temporary_code", c.Life1Other}});
            // The commission below must go on benefit 1, not on the appended row.
            Select("1", "1");
        }
        quote_.SetBenefitCommissionMaximum(c.Commission);
        EXPECT_EQ(PremiumRuleCode(PremiumRuleFailure([&] { R::ValidateCommission(quote_); })), c.Code)
            << c.Commission << " " << c.Life1Other;
        EXPECT_EQ(Places(), "1/1/1");
    }
    // A "DLM" benefit of another life does not count.
    SetUp();
    // With "DLM" on life 2 only, the 60 set on life 1 passes, though it is over the half allowed
    // beside a "DLM" benefit of the same life.
    Select("2", "2");
    quote_.SetBenefitTemporaryCode("DLM");
    Select("1", "1");
    quote_.SetBenefitCommissionMaximum(60);
    EXPECT_EQ(PremiumRuleFailure([&] { R::ValidateCommission(quote_); }), "");
}

// Investments and retirement annuities read their total commission; the sample
// line's fee table allows "MAW" 5 % here and the transfer source "COMRSP2" nothing.
TEST_F(PremiumRulesTest, AnInvestmentsCommissionIsHeldToItsProductsMaximum) {
    pm_.Exec("insert into fsffeetdpf values ('MAW', 5, 'As and when', 'Soos en wanneer')");
    // COMRSP1 may take 3 %. No row is added for COMRSP3, and 0.01 is already refused there.
    pm_.Exec("insert into fsffeetdpf values ('COMRSP1', 3, 'Own money', 'Eie geld')");
    struct TCase {
        const char* Code;      // the benefit code and its temporary code
        const char* Source;
        double Total, Upfront;
        const char* Failure;
    } cases[] = {
        {"IMVS", "", 5, 2.5, ""},
        {"IMVS", "", 5.01, 0, "PM9010"},
        {"IMVS", "", 5, 2.51, "PM9014"},
        {"IMVS", "", 2, 2.01, "PM9014"},
        {"IMVS", "", 5, -0.01, "PM0133"},
        {"RFTA", "", 5.01, 0, "PM9010"},
        {"RFTA", "", 4, 2.5, ""},
        {"RFTS", "COMRSP1", 3, 10, ""},  // a single premium has no upfront limit
        {"RFTS", "COMRSP1", 3.01, 0, "PM9011"},
        {"RFTS", "COMRSP2", 0.01, 0, "PM9012"},
        {"RFTS", "COMRSP3", 0.01, 0, "PM9013"},
        {"RFTS", "OTHER", 50, 0, ""},
        {"RFTS", "COMRSP1", 3, -1, "PM0133"},
        {"RFTS", "COMRSP1", -1, 0, "PM0133"},
        {"RFTS", "COMRSP1", 101, 0, "PM0134"},
    };
    // The upfront part may reach half of the product's maximum, 5 / 2 = 2.5, not half of the
    // total: RFTA passes with 2.5 of 4. It may not exceed the total either, so 2.01 of 2 is
    // refused although it is under 2.5. A total of 101 breaks both the source's 3 % and the
    // general range, and the range's PM0134 is the one raised.
    for (const auto& c : cases) {
        quote_.SetBenefitDescription(c.Code);
        // Both code fields are set alike, so the case holds whichever of them a check reads.
        quote_.SetBenefitTemporaryCode(c.Code);
        quote_.SetBenefitMoneySource(c.Source);
        quote_.SetBenefitCommissionMaximum(100);  // not read for these benefits
        quote_.SetBenefitCommissionTotalComm(c.Total);
        quote_.SetBenefitCommissionUpfrontComm(c.Upfront);
        EXPECT_EQ(PremiumRuleCode(PremiumRuleFailure([&] { R::ValidateCommission(quote_); })), c.Failure)
            << c.Code << " " << c.Source << " " << c.Total << " " << c.Upfront;
    }
}

// The net income of an income benefit: the sample line taxes a DMIO income of up to
// R20 000 at a marginal 26 %, so R20 000 nets 20 000 x 0.74 = R14 800.
TEST_F(PremiumRulesTest, AnIncomeBenefitMayNotInsureMoreThanTheActualNetIncome) {
    struct TCase {
        std::uint8_t Country;
        const char* Code;
        double Actual;
        const char* Failure;
    } cases[] = {
        {0, "DMIO", 14799, "PM9023"}, {0, "DMIO", 14800, ""}, {0, "DMIO", 0, ""},
        {0, "WDLS", 14799, ""},       {1, "DMIO", 14799, ""},
        // Without income-cover rows nothing is taken off: the net income is the gross.
        {0, "GMIT", 19999, "PM9023"}, {0, "WDIB", 19999, "PM9023"}, {0, "GMII", 20000, ""},
    };
    // An actual income of 0 counts as not given, so it passes although the benefit nets R14 800.
    // The same shortfall of one rand, 14799, passes for WDLS and in country 1, where the rule does
    // not apply.
    for (const auto& c : cases) {
        SetUp();
        pm_.SetCountry(c.Country);
        // Life 2's benefit is the one at fault; the rule starts from life 1.
        Select("2", "2");
        quote_.SetLifeAssuredIncome(20000);
        quote_.SetLifeAssuredActualNetIncome(c.Actual);
        quote_.SetBenefitDescription(c.Code);
        Select("1", "1");
        // Rider 2 is chosen because rider 1 is where a new selection would land: "1/1/2"
        // afterwards shows that the rider was put back too. This is expected even when the rule
        // raises.
        ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
        EXPECT_EQ(PremiumRuleCode(PremiumRuleFailure([&] { R::ValidateActualNetIncome(quote_); })), c.Failure)
            << int(c.Country) << " " << c.Code << " " << c.Actual;
        EXPECT_EQ(Places(), "1/1/2");
    }
}

TEST_F(PremiumRulesTest, ATotalIncomeBelowNothingIsRefusedWithAnEducation) {
    struct TCase {
        int Education;
        double Income, Other;
        const char* Failure;
    } cases[] = {
        {1, 100, -100.01, "PM0127"}, {1, 100, -100, ""}, {0, 100, -200, ""}, {3, 0, 0, ""},
    };
    // The two incomes are added: 100 - 100 = 0 passes and 100 - 100.01 is refused. With education
    // 0 the sum is not checked, so even -100 passes.
    for (const auto& c : cases) {
        quote_.SetLifeAssuredEducation(static_cast<std::int16_t>(c.Education));
        quote_.SetLifeAssuredIncome(c.Income);
        quote_.SetLifeAssuredOtherIncome(c.Other);
        EXPECT_EQ(PremiumRuleCode(PremiumRuleFailure([&] { R::ValidateIncome(quote_); })), c.Failure)
            << c.Education << " " << c.Income << " " << c.Other;
    }
}

TEST_F(PremiumRulesTest, ABusinessBenefitPaysForAsLongAsTheIncomeBenefitWaits) {
    struct TCase {
        const char* BusinessCode;  // temporary code of life 2's first benefit
        int PaymentTerm;
        const char* IncomeCode;  // code of life 2's second benefit
        int WaitingPeriod;
        const char* Failure;
    } cases[] = {
        {"BUPP", 24, "GMII", 24, ""},   {"BUPP", 24, "GMII", 3, "PM9017"}, {"BUPS", 12, "DMIO", 3, "PM9017"},
        {"BUPP", 24, "TIRP", 3, ""},    {"DL", 24, "GMII", 3, ""},
    };
    // A payment term of 24 agrees with a waiting period of 24, but not with 3. The last two cases
    // keep the 24 against 3 and change one code each, showing that both a business and an income
    // benefit are needed.
    for (const auto& c : cases) {
        SetUp();
        Select("2", "2");
        // The business benefit is known by its temporary code, the income benefit below by its
        // description.
        quote_.SetBenefitTemporaryCode(c.BusinessCode);
        quote_.SetBenefitPaymentTerm(static_cast<std::int16_t>(c.PaymentTerm));
        // The income benefit is added to the same life, since the rule compares benefits within
        // one life only.
        testing::AppendQuoteRow(quote_, TQuoteTable::Benefits,
                                {{"life_assured_seq_no", "2"}, {"seq_no", "3"}, {"quote_code", quote_.Code()},
                                 {"description", c.IncomeCode}, {"waiting_period", static_cast<long long>(c.WaitingPeriod)}});
        Select("1", "1");
        const std::string failure = PremiumRuleFailure([&] { R::ValidateBusinessAndIncomeBenefits(quote_); });
        EXPECT_EQ(PremiumRuleCode(failure), c.Failure) << c.BusinessCode << " " << c.IncomeCode << " " << c.WaitingPeriod;
        // The life at fault stays current; otherwise the rows are back.
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), failure.empty() ? "1" : "2");
        // After a refusal only the life is fixed by the check above, so the full places are
        // compared just for the cases that pass.
        if (failure.empty()) EXPECT_EQ(Places(), "1/1/1");
    }
    // The two benefits on different lives do not meet.
    SetUp();
    Select("1", "1");
    quote_.SetBenefitTemporaryCode("BUPP");
    quote_.SetBenefitPaymentTerm(24);
    Select("2", "2");
    quote_.SetBenefitDescription("GMII");
    // 3 against 24 would give PM9017 on one life; here the benefits belong to lives 1 and 2, so
    // nothing is raised.
    quote_.SetBenefitWaitingPeriod(3);
    EXPECT_EQ(PremiumRuleFailure([&] { R::ValidateBusinessAndIncomeBenefits(quote_); }), "");
}

}  // namespace
}  // namespace vx
