// The option, growth, occupation-loading and structure rules on the sample line.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

using R = TPMValidationDSNImpl;

// The code of the validation failure raised, with its text after a "|"; empty when
// nothing was raised.
template <class F>
std::string OptionRuleFailure(F&& f) {
    // Catches only EDERoziValidationException. Any other exception passes through to the test
    // framework, so it cannot be mistaken for a rule's refusal. A failed ASSERT inside the
    // callable merely returns from it, and the result is then "" although the failure is recorded.
    try {
        f();
    } catch (const EDERoziValidationException& e) {
        return e.Code() + "|" + e.what();
    }
    return "";
}
// For "PM0167|The growth..." this gives "PM0167". For the empty string find returns npos, substr
// then takes the whole string, and "" stays "", so a case can state "nothing raised" as an empty
// code.
std::string OptionRuleCode(const std::string& failure) { return failure.substr(0, failure.find('|')); }

// Holds a product database that a test may edit with pm_.Exec and one quote that Build fills from
// scratch. The rules take no life, benefit or rider number. They work on the rows the quote
// currently points at, so a test selects a position first, then sets fields, then calls the rule.
class OptionRulesTest : public ::testing::Test {
protected:
    // Must stay declared before pm_, whose initializer takes its folder from env_. Members are
    // built in declaration order and destroyed in reverse, so the folder outlives the product
    // database in it.
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    testing::TSampleLineRules rules_;
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override { Build({2, 1, 2, true, 0, 0, 0}); }
    // Product values kept during one test come from that test's own edited tables, so they are
    // dropped before the next test sets up its own database.
    void TearDown() override { ForgetKeptProductValues(); }

    // Lives of 40 next birthday, accountants, each with the sample benefit WDLS and its
    // riders DALF and WBOL as the sample quote has them; life 1 is the applicant.
    void Build(const testing::TQuoteFixtureSpec& spec) {
        // Both caches are emptied before the quote is built. Tests that change product rows and
        // then call Build rely on this to have the rules see the change, and do not clear the
        // cache themselves.
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, spec);
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
        quote_.SetTaxStatus("N");
        quote_.SetSpecialQuote("No");
        quote_.SetLmrQuoteFrequency("M");
        // The applicant's role is numbered one after the lives: "3" for two lives, "21" for
        // twenty. A failing ASSERT leaves Build only, not the test that called it, and the quote
        // then stays half filled.
        ASSERT_TRUE(quote_.SelectApplicantRole(std::to_string(spec.Lives + 1)));
        // This client number makes life 1 count as the applicant. The policyholder test sets 999
        // instead to make the applicant someone else.
        quote_.SetApplicantCRMClientID(1001);
        TMemTable& roles = quote_.Table(TQuoteTable::LifeRole)->ClientDataSet();
        TMemTable& benefits = quote_.Table(TQuoteTable::Benefits)->ClientDataSet();
        TMemTable& riders = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        // The setters below write to the row each table's cursor stands on, so moving the cursors
        // is what picks the target. The benefit and rider loops start again with First() for every
        // outer row.
        for (roles.First(); !roles.Eof(); roles.Next()) {
            quote_.SetLifeAssuredAgeNextBirthday(40);
            quote_.SetLifeAssuredOccupation(1);
            quote_.SetLifeAssuredGender("M");
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                quote_.SetBenefitDescription("WDLS");
                quote_.SetBenefitFundingOption("STLV");
                quote_.SetBenefitUnderwritingOption("P");
                quote_.SetBenefitGuaranteeOption("NONE");
                quote_.SetBenefitTermType("TR");
                for (riders.First(); !riders.Eof(); riders.Next()) {
                    // Odd rider numbers become DALF and even ones WBOL: rider 1 gives 1 % 2 = 1,
                    // so DALF, and rider 2 gives 0, so WBOL. A quote built with a single rider per
                    // benefit therefore has DALF there.
                    quote_.SetRiderBenefitDescription(std::stoi(quote_.RiderBenefitSeqNo()) % 2 ? "DALF" : "WBOL");
                    quote_.SetRiderTerm(20);
                }
            }
        }
        // The loops leave the cursors past their last rows. This gives every test the same
        // starting point, life 1 with benefit 1.
        Select("1", "1");
    }
    void Select(const std::string& life, const std::string& benefit) {
        // The ASSERT returns from this helper only. A failed selection is recorded as a failure,
        // but the calling test runs on with whatever row is current.
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    std::string Places() {
        // Compared after a rule has run, this shows that the rule put the cursors back. Without a
        // rider the last part is empty, as in "3/3/".
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // Growth bands of the sample term cover, for the test only.
    void AddGrowthBand(const char* type, double min, double max, double step) {
        // The values go in by column position, so they must follow the table's column order. A
        // step of 0 makes a band without steps, where any percentage between min and max passes.
        pm_.Exec("insert into fpdgrorupf values (103, '2021-09-01', '" + std::string(type) + "', " +
                 std::to_string(min) + ", " + std::to_string(max) + ", '', '', " + std::to_string(step) + ")");
        // Product rows may already have been read and cached, so the new band counts only once the
        // cache is emptied.
        TDBCache::ClearDBCache();
    }
    // The sample term cover also under the funding option "STCG".
    void AddCapitalGrowthRow() {
        // Copying through a temporary table keeps every other column of the WDLS row as it is, and
        // the original row remains beside the copy. The table name is fixed, so a second call on
        // the same database connection would fail on the create.
        pm_.Exec("create temp table stcg_p as select * from fpdprdrlpf where prdtabcde = 'WDLS'");
        pm_.Exec("update stcg_p set prdfunopt = 'STCG'");
        pm_.Exec("insert into fpdprdrlpf select * from stcg_p");
        TDBCache::ClearDBCache();
    }
};

// The baseline for the failure tests below: with the unedited sample data no rule raises, so a
// failure there comes from what that test changed. The first rule that raises ends the lambda, and
// the rules after it are not reached for that life.
TEST_F(OptionRulesTest, TheSampleQuotePassesTheOptionAndStructureRules) {
    for (const char* life : {"1", "2"}) {
        Select(life, life);
        EXPECT_EQ(OptionRuleFailure([&] {
                      R::ValidateUnderwritingOptions(quote_, "English");
                      R::ValidateGuaranteeOption(quote_, "English");
                      R::ValidateGrowthOptions(quote_, "English");
                      R::ValidateGrowth(quote_);
                      R::ValidateMainOccupationLoading(quote_);
                      // The rider rule looks at the current rider, so each one has to be selected
                      // before its own call.
                      for (const char* rider : {"1", "2"}) {
                          ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
                          R::ValidateRiderOccupationLoading(quote_);
                      }
                      R::ValidateNumberOfRolePlayers(quote_);
                      R::ValidateMaxContractBenefits(quote_);
                      R::ValidateBuyandSellBenefits(quote_);
                  }),
                  "")
            << life;
    }
}

// The product's "B" is not itself an option: it admits "A" and "P", while a benefit that holds "B"
// is refused. The comparison is case-sensitive, so "p" fails where "P" passes, and an empty option
// is refused too.
TEST_F(OptionRulesTest, TheUnderwritingOptionIsOneTheProductOffers) {
    struct TCase {
        const char* ProductOption;  // the product row's: "P" one option, "B" both
        const char* Option;
        const char* Code;
    } cases[] = {
        {"P", "P", ""}, {"P", "A", "PM0122"}, {"P", "", "PM0122"}, {"P", "p", "PM0122"},
        {"B", "A", ""}, {"B", "P", ""},       {"B", "B", "PM0122"},
    };
    for (const auto& c : cases) {
        // Each case rewrites the product row, so the cache has to be emptied every time, or the
        // rule could still see the previous case's option.
        pm_.Exec(std::string("update fpdprdrlpf set prdbnfopt = '") + c.ProductOption + "' where prdtabcde = 'WDLS'");
        TDBCache::ClearDBCache();
        quote_.SetBenefitUnderwritingOption(c.Option);
        EXPECT_EQ(OptionRuleCode(OptionRuleFailure([&] { R::ValidateUnderwritingOptions(quote_, "English"); })), c.Code)
            << c.ProductOption << " " << c.Option;
    }
}

// This rule changes the quote as well as raising. An option that is not offered is blanked before
// the exception leaves, so "LONG" on WDLS ends as "" with PM0124, while an accepted option is left
// as it was.
TEST_F(OptionRulesTest, AGuaranteeOptionTheProductDoesNotOfferIsClearedAndRefused) {
    struct TCase {
        const char* Code;
        const char* Option;
        const char* Failure;
        const char* After;
    } cases[] = {
        {"WDLS", "NONE", "", "NONE"},
        {"WDLS", "LONG", "PM0124", ""},
        {"WDLS", "", "PM0124", ""},
        {"WDFB", "SHRT", "", "SHRT"},  // the funeral benefit offers the short guarantee
        {"WDFB", "NONE", "PM0124", ""},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitDescription(c.Code);
        quote_.SetBenefitGuaranteeOption(c.Option);
        EXPECT_EQ(OptionRuleCode(OptionRuleFailure([&] { R::ValidateGuaranteeOption(quote_, "English"); })), c.Failure)
            << c.Code << " " << c.Option;
        // Read after the exception has been caught, which shows that the clearing survives the
        // failure.
        EXPECT_EQ(quote_.BenefitGuaranteeOption(), c.After) << c.Code << " " << c.Option;
    }
}

// Both ends of the band belong to it: 2 and 10 pass, 1.99 raises PM0167 and 10.01 raises PM0168.
// Inside the band the step counts: with steps of 0.5, 5.5 passes and 5.3 raises PM0136.
TEST_F(OptionRulesTest, TheGrowthPercentageLiesInTheBandOnItsSteps) {
    AddGrowthBand("PFIX", 2, 10, 0.5);
    AddGrowthBand("PLIN", 2, 10, 0);
    quote_.SetBenefitGrowthType("PFIX");
    struct TCase {
        const char* Type;
        double Growth;
        const char* Failure;  // code and text
    } cases[] = {
        {"PFIX", 2, ""},
        {"PFIX", 10, ""},
        {"PFIX", 5.5, ""},
        {"PFIX", 1.99, "PM0167|The growth percentage must be from 2% to 10%."},
        {"PFIX", 0, "PM0167|The growth percentage must be from 2% to 10%."},
        {"PFIX", 10.01, "PM0168|The growth percentage may not be above the range from 2% to 10%."},
        {"PFIX", 5.3, "PM0136|"},
        {"PFIX", 2.25, "PM0136|"},
        {"PFIX", 9.75, "PM0136|"},
        {"PLIN", 5.3, ""},  // a band without steps
        // A type without a band: only 0 % lies in it.
        {"DLIN", 0, ""},
        {"DLIN", 1, "PM0168|The growth percentage may not be above the range from 0% to 0%."},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitGrowthType(c.Type);
        quote_.SetBenefitGrowthPercentage(c.Growth);
        const std::string failure = OptionRuleFailure([&] { R::ValidateGrowth(quote_); });
        // The text of a step failure is put together from the looked-up message and the step,
        // written with a decimal comma, so 0.5 appears as "0,5". The table therefore holds just
        // the code for these cases.
        if (OptionRuleCode(failure) == "PM0136")
            EXPECT_EQ(failure, "PM0136|" + TKPMErrorLookupServiceRSK::GetErrorMsg("PM0136") + ": 0,5") << c.Growth;
        else
            EXPECT_EQ(failure, c.Failure) << c.Type << " " << c.Growth;
    }
}

// Growth must be exactly 5 % when the quote is conforming ("Yes"), the term type is "PH" and the
// funding percentage lies from 3 to 8, both included. Funding of 2.99 or 8.01 escapes the rule,
// and so does term type "TR".
TEST_F(OptionRulesTest, PolicyConformingFixedGrowthOfFivePerCent) {
    AddCapitalGrowthRow();
    // The band from 0 to 20 admits both 4 and 6, so a PM0167 for WDLS can come only from the five
    // per cent rule and not from the band.
    AddGrowthBand("DFIX", 0, 20, 0);
    struct TCase {
        const char* Code;
        const char* Conforming;
        const char* TermType;
        double Funding;
        double Growth;
        const char* Code167;  // the code raised
    } cases[] = {
        {"WDLS", "Yes", "PH", 5, 4, "PM0167"},
        {"WDLS", "Yes", "PH", 3, 6, "PM0167"},
        {"WDLS", "Yes", "PH", 8, 4, "PM0167"},
        {"WDLS", "Yes", "PH", 5, 5, ""},
        {"WDLS", "Yes", "PH", 2.99, 4, ""},
        {"WDLS", "Yes", "PH", 8.01, 4, ""},
        {"WDLS", "No", "PH", 5, 4, ""},
        {"WDLS", "", "PH", 5, 4, ""},
        {"WDLS", "Yes", "TR", 5, 4, ""},
        // An income or business benefit is left to the band (none here: 0 % to 0 %).
        {"GMII", "Yes", "PH", 5, 4, "PM0168"},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitDescription(c.Code);
        quote_.SetBenefitFundingOption("STCG");
        quote_.SetBenefitGrowthType("DFIX");
        quote_.SetPolicyConforming(c.Conforming);
        quote_.SetBenefitTermType(c.TermType);
        quote_.SetBenefitFundingOptionPercentage(c.Funding);
        quote_.SetBenefitGrowthPercentage(c.Growth);
        const std::string failure = OptionRuleFailure([&] { R::ValidateGrowth(quote_); });
        EXPECT_EQ(OptionRuleCode(failure), c.Code167) << c.Code << " " << c.Conforming << " " << c.Funding << " " << c.Growth;
        // Wrapping the pointer in std::string compares the characters. Comparing two char pointers
        // with == would compare addresses.
        if (std::string(c.Code167) == "PM0167")
            EXPECT_EQ(failure, "PM0167|The growth percentage must be from 5% to 5%.");
    }
}

// The floor holds for the pair "STCG" and "PFIX": with funding at 4.5, growth of 4 raises PM0137
// and 4.5 passes. Changing either the growth type to "DFIX" or the funding option to "STLV" lifts
// it.
TEST_F(OptionRulesTest, CapitalGrowthMayNotGrowSlowerThanItsFundingRate) {
    AddCapitalGrowthRow();
    // Both bands run from 0 to 20 without steps, so the growth values of 4 and 4.5 cannot fail on
    // the band and the funding rate alone decides.
    AddGrowthBand("PFIX", 0, 20, 0);
    AddGrowthBand("DFIX", 0, 20, 0);
    struct TCase {
        const char* FundingOption;
        const char* Type;
        double Funding;
        double Growth;
        const char* Failure;
    } cases[] = {
        {"STCG", "PFIX", 4.5, 4, "PM0137|The growth percentage may not be below the funding-option percentage of 4,5%."},
        {"STCG", "PFIX", 4.5, 4.5, ""},
        {"STCG", "DFIX", 4.5, 4, ""},
        {"STLV", "PFIX", 4.5, 4, ""},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitFundingOption(c.FundingOption);
        quote_.SetBenefitGrowthType(c.Type);
        quote_.SetBenefitFundingOptionPercentage(c.Funding);
        quote_.SetBenefitGrowthPercentage(c.Growth);
        EXPECT_EQ(OptionRuleFailure([&] { R::ValidateGrowth(quote_); }), c.Failure)
            << c.FundingOption << " " << c.Type << " " << c.Growth;
    }
}

// Occupation 2 loads the sample's death cover by 1.5 and its disability cover by 3.
TEST_F(OptionRulesTest, AnOccupationLoadingIsAtLeastTheOccupationsOrRecordedOnASpecialQuote) {
    // The special-quote flag picks between three outcomes. "No" compares with the minimum and
    // raises. "Yes" raises nothing but writes the override field: PM6016 for a loading of 0 or
    // more, empty for a negative one. Anything else, such as "" or "no", neither raises nor
    // writes.
    struct TCase {
        const char* Special;
        int Occupation;
        double Entered;
        const char* Failure;
        const char* Override;  // after the call, from "stale"
    } cases[] = {
        {"No", 2, 1.5, "", "stale"},
        {"No", 2, 1.49, "PM0157", "stale"},
        {"No", 1, 0, "", "stale"},
        {"No", 1, -1, "PM0157", "stale"},
        {"Yes", 2, 0, "", "PM6016"},
        {"Yes", 2, 1.5, "", "PM6016"},
        {"Yes", 1, -0.01, "", ""},
        {"", 2, 0, "", "stale"},
        {"no", 2, 0, "", "stale"},
    };
    for (const auto& c : cases) {
        quote_.SetSpecialQuote(c.Special);
        quote_.SetLifeAssuredOccupation(static_cast<std::int16_t>(c.Occupation));
        quote_.SetBenefitOccupationLoading(c.Entered);
        // The marker tells "the rule wrote an empty value" apart from "the rule did not write at
        // all", which an empty starting value would hide.
        quote_.SetQuoteBenefitLoadingReqOverridden("stale");
        const std::string failure = OptionRuleFailure([&] { R::ValidateMainOccupationLoading(quote_); });
        EXPECT_EQ(OptionRuleCode(failure), c.Failure) << c.Special << " " << c.Occupation << " " << c.Entered;
        EXPECT_EQ(quote_.QuoteBenefitLoadingReqOverridden(), c.Override) << c.Special << " " << c.Entered;
        // The text ends with the minimum the occupation asks for, not the loading entered: 1,5 for
        // occupation 2 and 0 for occupation 1.
        if (!failure.empty())
            EXPECT_EQ(failure, "PM0157|" + TKPMErrorLookupServiceRSK::GetErrorMsg("PM0157") +
                                   (c.Occupation == 2 ? ": 1,5" : ": 0"));
    }
}

TEST_F(OptionRulesTest, ASecondDeathBenefitLoadsItsSecondLifeByItsOwnOccupation) {
    // Puts WDLT in the same benefit group that carries the death loading, so that occupation 2 has
    // its 1.5 for this code too.
    pm_.Exec("insert into fpdoccbgpf (obgbgrpcd, obgtabcde) values ('DTH', 'WDLT')");
    TDBCache::ClearDBCache();
    // Benefit 1 of life 1 names life 2, an electrician, as its second life.
    Select("2", "2");
    // Only life 2 changes occupation. Life 1 keeps a minimum of 0, so its loading of 0 passes and
    // the failure at 1.4 must come from the second life's 1.5.
    quote_.SetLifeAssuredOccupation(2);
    Select("1", "1");
    quote_.SetBenefitDescription("WDLT");
    ASSERT_EQ(quote_.BenefitSubLifeAssuredSeqNo(), "2");
    // Rider 2 is made current so that the position check in the loop also covers the rider cursor,
    // since the rule has to consult another life's occupation and come back.
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    struct TCase {
        const char* Special;
        double Entered, SubEntered;
        const char* Failure;
        const char* Override;
    } cases[] = {
        {"No", 0, 1.5, "", "stale"},
        {"No", 0, 1.4, "PM0157", "stale"},
        // The second life's check writes last.
        {"Yes", 0, -1, "", ""},
        {"Yes", -1, 0, "", "PM6016"},
    };
    for (const auto& c : cases) {
        quote_.SetSpecialQuote(c.Special);
        quote_.SetBenefitOccupationLoading(c.Entered);
        quote_.SetBenefitSubOccupationLoading(c.SubEntered);
        quote_.SetQuoteBenefitLoadingReqOverridden("stale");
        const std::string failure = OptionRuleFailure([&] { R::ValidateMainOccupationLoading(quote_); });
        EXPECT_EQ(OptionRuleCode(failure), c.Failure) << c.Special << " " << c.SubEntered;
        EXPECT_EQ(quote_.QuoteBenefitLoadingReqOverridden(), c.Override) << c.Special << " " << c.SubEntered;
        EXPECT_EQ(Places(), "1/1/2");
    }
    // A benefit that is not a second-death benefit leaves the second life alone.
    quote_.SetSpecialQuote("No");
    // A second loading of 0 is below the 1.5 that WDLT asks of life 2, so passing here shows that
    // WDLS does not compare it.
    quote_.SetBenefitDescription("WDLS");
    quote_.SetBenefitOccupationLoading(0);
    quote_.SetBenefitSubOccupationLoading(0);
    EXPECT_EQ(OptionRuleFailure([&] { R::ValidateMainOccupationLoading(quote_); }), "");
}

TEST_F(OptionRulesTest, ARiderLoadingIsAtLeastTheOccupationsForTheRider) {
    quote_.SetLifeAssuredOccupation(2);
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));  // DALF: disability, loaded by 3
    // The same three outcomes as for the main benefit, with the rider's own minimum and code: 2.99
    // is refused against 3, and on a special quote 0 records PM6017 while -2 blanks the field.
    struct TCase {
        const char* Special;
        double Entered;
        const char* Failure;
        const char* Override;
    } cases[] = {
        {"No", 3, "", "stale"},
        {"No", 2.99, "PM0157", "stale"},
        {"Yes", 0, "", "PM6017"},
        {"Yes", -2, "", ""},
        {"", 0, "", "stale"},
    };
    for (const auto& c : cases) {
        quote_.SetSpecialQuote(c.Special);
        quote_.SetRiderOccupationLoading(c.Entered);
        quote_.SetQuoteRiderLoadingReqOverridden("stale");
        const std::string failure = OptionRuleFailure([&] { R::ValidateRiderOccupationLoading(quote_); });
        EXPECT_EQ(OptionRuleCode(failure), c.Failure) << c.Special << " " << c.Entered;
        if (!failure.empty())
            EXPECT_EQ(failure, "PM0157|" + TKPMErrorLookupServiceRSK::GetErrorMsg("PM0157") + ": 3");
        EXPECT_EQ(quote_.QuoteRiderLoadingReqOverridden(), c.Override) << c.Special << " " << c.Entered;
        // The rider rule writes its own override field and must leave the benefit's alone, which
        // is still empty from Build.
        EXPECT_EQ(quote_.QuoteBenefitLoadingReqOverridden(), "");
    }
}

TEST_F(OptionRulesTest, AQuoteTakesTwentyLivesAtMost) {
    // The rule answers whether one more life may be added, so it refuses as soon as the limit is
    // reached: 19 passes, while 20 and 21 both raise.
    for (int lives : {19, 20, 21}) {
        Build({lives, 1, 0, true, 0, 0, 0});
        // Benefit numbers run on across the lives. With one benefit each, life 3 holds benefit 3.
        Select("3", "3");
        const std::string failure = OptionRuleFailure([&] { R::ValidateNumberOfRolePlayers(quote_); });
        if (lives < 20)
            EXPECT_EQ(failure, "") << lives;
        else
            EXPECT_EQ(failure, "PM0132|No more lives may be added: these benefits cover at most 20 lives.") << lives;
        EXPECT_EQ(Places(), "3/3/") << lives;
    }
}

// The product rule "LAPH": only the policyholder may be insured, up to the rule's number
// of lives, on a quote of tax status "S" or "N".
TEST_F(OptionRulesTest, AProductForThePolicyholderAloneLimitsTheLives) {
    // Row 106 is the main benefit's and gets a limit of 2, and its rule is found despite the
    // blanks around it. Row 206 gives DALF the same rule with a limit of 5. No cache is cleared
    // here because Build does so in each case.
    pm_.Exec("update fpdcorolpf set croexcptn = ' LAPH ', cromaxrol = 2 where croseqnce = 106");
    pm_.Exec("insert into fpdcorolpf values (206, '2021-09-01', 'LASS', 5, 'LAPH')");
    struct TCase {
        int Lives;
        const char* Tax;
        bool Applicant;  // the current life is the main applicant
        int RiderCount;  // riders of the current benefit (DALF first)
        const char* Failure;
    } cases[] = {
        {1, "N", true, 0, ""},
        {2, "N", true, 0, "PM0132|No more lives may be added: these benefits cover at most 2 lives."},
        {2, "S", true, 0, "PM0132|No more lives may be added: these benefits cover at most 2 lives."},
        // The rider's own number of lives is not used.
        {2, "N", true, 2, "PM0132|No more lives may be added: these benefits cover at most 2 lives."},
        {2, "T", true, 0, ""},
        {2, "T", false, 2, ""},
        {1, "N", false, 0, "PM0135|The policyholder of this benefit must be the life assured: WDLS"},
        {1, "S", false, 0, "PM0135|The policyholder of this benefit must be the life assured: WDLS"},
    };
    for (const auto& c : cases) {
        Build({c.Lives, 1, c.RiderCount, true, 0, 0, 0});
        quote_.SetTaxStatus(c.Tax);
        // Build ends on life 1, so the applicant's role is made current again before its client
        // number is changed, and the life is selected afterwards for the rule.
        ASSERT_TRUE(quote_.SelectApplicantRole(std::to_string(c.Lives + 1)));
        quote_.SetApplicantCRMClientID(c.Applicant ? 1001 : 999);
        Select("1", "1");
        EXPECT_EQ(OptionRuleFailure([&] { R::ValidateNumberOfRolePlayers(quote_); }), c.Failure)
            << c.Lives << " " << c.Tax << " " << c.Applicant << " " << c.RiderCount;
    }
    // A rider of the rule on another benefit raises for the rider.
    pm_.Exec("update fpdcorolpf set croexcptn = '' where croseqnce = 106");
    TDBCache::ClearDBCache();
    // The one rider is number 1 and so DALF. With the main benefit's rule blanked, the failure has
    // to name the rider.
    Build({1, 1, 1, true, 0, 0, 0});
    ASSERT_TRUE(quote_.SelectApplicantRole("2"));
    quote_.SetApplicantCRMClientID(999);
    Select("1", "1");
    EXPECT_EQ(OptionRuleFailure([&] { R::ValidateNumberOfRolePlayers(quote_); }),
              "PM0135|The policyholder of this benefit must be the life assured: DALF");
}

TEST_F(OptionRulesTest, TheStudentPackageTakesASecondLifeOnlyForAnInvestment) {
    struct TCase {
        int Lives;
        const char* Code;
        const char* Failure;
    } cases[] = {
        {1, "WDLS", "PM0132|No more lives may be added: these benefits cover at most 1 lives."},
        {1, "IMVS", ""},
        {2, "IMVS", "PM0132|No more lives may be added: these benefits cover at most 2 lives."},
    };
    for (const auto& c : cases) {
        Build({c.Lives, 1, 0, true, 0, 0, 0});
        quote_.SetPackageCode(901);
        // No life is another's second life here.
        for (const char* life : {"2", "1"}) {
            // Life 2 is skipped when the quote has one life, since selecting it would fail. Going
            // through "2" before "1" leaves life 1 current for the benefit code set after the
            // loop.
            if (life[0] - '0' > c.Lives) continue;
            Select(life, life);
            quote_.SetBenefitSubLifeAssuredSeqNo("");
        }
        quote_.SetBenefitDescription(c.Code);
        EXPECT_EQ(OptionRuleFailure([&] { R::ValidateNumberOfRolePlayers(quote_); }), c.Failure)
            << c.Lives << " " << c.Code;
    }
    // The same quote outside the package.
    Build({2, 1, 0, true, 0, 0, 0});
    EXPECT_EQ(OptionRuleFailure([&] { R::ValidateNumberOfRolePlayers(quote_); }), "");
}

TEST_F(OptionRulesTest, AQuoteHoldsThirtyTwoBenefitsAndRidersAtMost) {
    // Two lives of two benefits with seven riders each: 4 + 28 = 32 items.
    Build({2, 2, 7, true, 0, 0, 0});
    // Life 1 holds benefits 1 and 2, so 3 is the first benefit of life 2. The count has to cover
    // the whole quote, not just the current life or benefit.
    Select("2", "3");
    EXPECT_EQ(OptionRuleFailure([&] { R::ValidateMaxContractBenefits(quote_); }), "");
    // Rider 8 on benefit 4 is item 33: 4 benefits and 29 riders. It is added away from the
    // selected benefit 3 and must be counted all the same.
    testing::AppendQuoteRow(quote_, TQuoteTable::RiderBenefits,
                            {{"life_assured_seq_no", "2"}, {"BENEFIT_SEQ_NO", "4"}, {"seq_no", "8"},
                             {"quote_code", quote_.Code()}, {"description", "WBOL"}});
    Select("2", "3");
    ASSERT_TRUE(quote_.SelectRiderBenefit("5"));
    EXPECT_EQ(OptionRuleFailure([&] { R::ValidateMaxContractBenefits(quote_); }),
              "PM0149|A quote may not hold 33 or more benefits and riders.");
    EXPECT_EQ(Places(), "2/3/5");
    // The limit was enforced above with the "No" that Build sets. The same 33 items pass with
    // "Yes" and also with an empty flag.
    for (const char* special : {"Yes", ""}) {
        quote_.SetSpecialQuote(special);
        EXPECT_EQ(OptionRuleFailure([&] { R::ValidateMaxContractBenefits(quote_); }), "") << special;
    }
}

TEST_F(OptionRulesTest, BuyAndSellCoverGoesOnTheLastLifeWithBenefits) {
    // Lives 1 and 2 hold a benefit each, life 3 none.
    Build({3, 1, 0, true, 0, 0, 0});
    // Leaves life 3 on the quote without a benefit, so the last life and the last life with a
    // benefit are different ones.
    quote_.RemoveBenefit("3", "3", false);
    quote_.SetPackageCode(502);
    struct TCase {
        const char* Life;
        const char* Failure;
    } cases[] = {{"2", ""}, {"1", "PM0141"}, {"3", "PM0141"}};
    for (const auto& c : cases) {
        // Selects the life alone, because life 3 has no benefit left that Select could make
        // current.
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(c.Life));
        EXPECT_EQ(OptionRuleCode(OptionRuleFailure([&] { R::ValidateBuyandSellBenefits(quote_); })), c.Failure) << c.Life;
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), c.Life);
    }
    // Another package has no such rule.
    quote_.SetPackageCode(0);
    EXPECT_EQ(OptionRuleFailure([&] { R::ValidateBuyandSellBenefits(quote_); }), "");
    // Before the first benefit any life may take one.
    Build({2, 1, 0, true, 0, 0, 0});
    // With both benefits gone there is no last life with benefits to compare with, and life 1,
    // refused above, is now accepted under the same package.
    quote_.RemoveBenefit("1", "1", false);
    quote_.RemoveBenefit("2", "2", false);
    quote_.SetPackageCode(502);
    ASSERT_TRUE(quote_.SelectLifeAssuredRole("1"));
    EXPECT_EQ(OptionRuleFailure([&] { R::ValidateBuyandSellBenefits(quote_); }), "");
}

}  // namespace
}  // namespace vx
