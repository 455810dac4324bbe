// What every validation rule shares: the cover-group totals, the special-quote
// override protocol, the three raise forms, notices, the parameter texts and the
// scaling of monthly limits for annual payment.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"

namespace vx {
namespace {

using testing::TRecordedDialogs;

TEST(CoverGroupTotals, GroupsAddUpAsTheirRulesSay) {
    struct TStep {
        int Group, Exception;
        double Amount;
        // Some groups do not write to the caller's variable at all. Each call starts with -1 in
        // it, so that is seen as different from a total of 0.
        double Returned;  // the total handed back (-1: left as it was)
    };
    // An amount goes into its group and, where one is given, into the exception group too: 100 in
    // group 2 with exception 3 and then 1 in group 3 give 101. Exception group 1 differs, since it
    // holds the last amount only: after 40 and 25, group 2 stands at 65 but group 1 at 25.
    struct TCase {
        const char* What;
        std::vector<TStep> Steps;
        int AskGroup;
        double Total;  // GetCoverGroupTotal of AskGroup afterwards (-1: left as it was)
    } cases[] = {
        {"one group adds up", {{2, 0, 100, 100}, {2, 0, 50, 150}}, 2, 150},
        {"10, 30 and 31 share a total", {{10, 0, 100, 100}, {30, 0, 20, 120}, {31, 0, 3, 123}}, 10, 123},
        {"65 adds and hands nothing back", {{65, 0, 500, -1}, {65, 0, 5, -1}}, 2, 0},
        {"an unknown group gives 0 and adds nothing", {{2, 0, 10, 10}, {8, 0, 99, 0}}, 2, 10},
        {"the exception group adds too", {{2, 3, 100, 100}, {3, 0, 1, 101}}, 3, 101},
        {"exception group 1 sets", {{1, 0, 70, 70}, {2, 1, 40, 40}}, 1, 40},
        {"exception group 1 sets after adds", {{2, 1, 40, 40}, {2, 1, 25, 65}}, 1, 25},
        {"30 is not asked for", {{30, 0, 7, 7}}, 30, -1},
        {"65 is not asked for", {{65, 0, 7, -1}}, 65, -1},
        {"22 and 18 are their own", {{22, 0, 4, 4}, {18, 0, 6, 6}}, 22, 4},
    };
    for (const TCase& c : cases) {
        // A new object for each case starts with all totals at zero. Adding and reading totals
        // need no quote, so none is passed.
        TPMValidationDSNImpl rules(nullptr);
        for (const TStep& s : c.Steps) {
            double total = -1;
            rules.AddToCoverGroupTotal(s.Group, s.Exception, s.Amount, total);
            EXPECT_EQ(total, s.Returned) << c.What << ": group " << s.Group;
        }
        // Set to -1 again because groups 30 and 65 leave the variable as it was when they are
        // asked for.
        double total = -1;
        rules.GetCoverGroupTotal(c.AskGroup, total);
        EXPECT_EQ(total, c.Total) << c.What;
    }
    TPMValidationDSNImpl rules(nullptr);
    double total = 0;
    // Group 65 gives nothing back to the caller; its sum is kept in DeathIncomeAmount. The reset
    // must clear that field along with the group totals.
    rules.AddToCoverGroupTotal(65, 0, 9, total);
    EXPECT_EQ(rules.DeathIncomeAmount, 9);
    rules.ResetCoverGroupTotals();
    EXPECT_EQ(rules.DeathIncomeAmount, 0);
}

class RuleFrameTest : public ::testing::Test {
protected:
    // The order of these members matters. The product model is placed in the folder of env_, so
    // env_ must be built first. Members are destroyed in reverse, so the quote goes before the
    // environments it was used with.
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        // Kept values and cached rows outlive a single test, so both are dropped before the quote
        // is built over this test's own product model.
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 1, true, 0, 0, 0});
    }
    void TearDown() override {
        // The service holds a pointer to dialogs_, a member of this fixture. It is taken back
        // here, before the member is destroyed and the pointer would dangle.
        SetDialogService(nullptr);
        ForgetKeptProductValues();
    }
};

TEST_F(RuleFrameTest, ALimitWithAnOverrideIsRaisedRecordedOrLeftBySpecialQuote) {
    // On "No" a broken limit is raised and the override keeps its old text. On "Yes" nothing is
    // raised: a broken limit writes its code and a kept one clears the override. Any other text,
    // "yes" and "NO" included, skips the limit altogether, so the comparison is exact as to case.
    struct TCase {
        const char* Special;
        bool Kept;
        bool Raises;
        const char* Property;  // the override afterwards; it held "PM0001" before
        bool Asked;            // whether the limit was tested at all
    } cases[] = {
        {"No", true, false, "PM0001", true},  {"No", false, true, "PM0001", true},
        {"Yes", true, false, "", true},       {"Yes", false, false, "PM4004", true},
        {"", false, false, "PM0001", false},  {"yes", false, false, "PM0001", false},
        {"NO", true, false, "PM0001", false},
    };
    for (const TCase& c : cases) {
        const std::string what = std::string("'") + c.Special + (c.Kept ? "' kept" : "' broken");
        quote_.SetSpecialQuote(c.Special);
        // An old code is put in beforehand, so that clearing, replacing and leaving it alone give
        // three different results.
        quote_.SetBenefitMinPremiumReqOverridden("PM0001");
        // Set only by the test of the limit itself. For texts other than "Yes" and "No" it must
        // stay false, which shows that the limit is not even worked out.
        bool asked = false;
        auto run = [&] {
            TPMValidationDSNImpl::CheckOverriddenLimit(
                quote_, TQuoteProp::BenefitMinPremiumReqOverridden,
                [&] {
                    asked = true;
                    return c.Kept;
                },
                "PM4004", [] { TPMValidationDSNImpl::RaiseValidation("PM4004"); });
        };
        if (c.Raises) {
            try {
                run();
                ADD_FAILURE() << what << ": nothing raised";
            } catch (const EDERoziValidationException& e) {
                EXPECT_EQ(e.Code(), "PM4004") << what;
            }
        } else {
            EXPECT_NO_THROW(run()) << what;
        }
        // Checked after a raise as well: on an ordinary quote the exception must not change the
        // recorded override.
        EXPECT_EQ(quote_.BenefitMinPremiumReqOverridden(), c.Property) << what;
        EXPECT_EQ(asked, c.Asked) << what;
    }
}

TEST_F(RuleFrameTest, TheThreeFormsOfAFailureAndTheWarningKeepTheirCodeAndText) {
    // The messages are added here, so the exact texts expected below depend on this test alone.
    pm_.Exec("insert into FPDERRPF values ('PM9101', 'Too low: %s of %s', 'Te laag: %s van %s')");
    pm_.Exec("insert into FPDERRPF values ('PM9102', 'The amount is out of range', 'Die bedrag is buite perke')");
    try {
        TPMValidationDSNImpl::RaiseValidation("PM9102");
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM9102");
        EXPECT_STREQ(e.what(), "The amount is out of range");
    }
    try {
        // The parameters replace the %s marks in the order given.
        TPMValidationDSNImpl::RaiseValidationFmt("PM9101", {"R100", "R200"});
    } catch (const EDERoziValidationException& e) {
        EXPECT_STREQ(e.what(), "Too low: R100 of R200");
    }
    try {
        // This message has no marks to fill. The parameters are added after a colon, separated by
        // commas, and text and numbers may be mixed.
        TPMValidationDSNImpl::RaiseValidationWithParams("PM9102", {"R100", 25});
    } catch (const EDERoziValidationException& e) {
        EXPECT_STREQ(e.what(), "The amount is out of range: R100, 25");
    }
    EXPECT_THROW(TPMValidationDSNImpl::RaiseWarning("PM7034"), EDERoziWarningException);
}

TEST_F(RuleFrameTest, NoticesAreShownAndTheRuleGoesOn) {
    pm_.Exec("insert into FPDERRPF values ('PM9103', 'The term was shortened', 'Die termyn is verkort')");
    // A notice puts its parameters after the text in the same way as a failure does, but it
    // returns to the caller.
    TPMValidationDSNImpl::NoticeFromCode("PM9103", {"WDLS", 20});
    TPMValidationDSNImpl::NoticeText("The rider amount was corrected.");
    // The size is asserted first, because the two lines below would read past the end if a notice
    // were lost.
    ASSERT_EQ(dialogs_.Messages.size(), 2u);
    EXPECT_EQ(dialogs_.Messages[0], "The term was shortened: WDLS, 20");
    EXPECT_EQ(dialogs_.Messages[1], "The rider amount was corrected.");
}

TEST_F(RuleFrameTest, AmountsAndLabelsReadAsTheMessagesShowThem) {
    // Country 0 writes R and country 1 writes N$, both with a decimal comma and no thousands
    // separator. The sum 0.1 + 0.2 is slightly more than 0.3 as a double, and the text must not
    // show the excess digits.
    struct TCase {
        std::uint8_t Country;
        double Amount;
        const char* WithSymbol;
        const char* Plain;
    } cases[] = {
        {0, 1500000, "R1500000", "1500000"},
        {0, 1234.5, "R1234,5", "1234,5"},
        {1, 0.1 + 0.2, "N$0,3", "0,3"},
        {1, 250, "N$250", "250"},
    };
    for (const TCase& c : cases) {
        pm_.SetCountry(c.Country);
        EXPECT_EQ(TPMValidationDSNImpl::CurrencyAmountText(c.Amount), c.WithSymbol);
        EXPECT_EQ(TPMValidationDSNImpl::AmountText(c.Amount), c.Plain);
    }
    pm_.SetCountry(0);
    const std::string wdls = TPMValidationDSNImpl::BenefitDescriptionText("English", "WDLS", "M");
    ASSERT_FALSE(wdls.empty());
    EXPECT_EQ(TPMValidationDSNImpl::BenefitLabel("English", "WDLS", "M"), wdls + " (WDLS)");
    // The two labels differ by one space. TermLabel writes the code directly after the description
    // unless its last argument is true. Tests that compare whole parameters depend on this
    // spacing.
    EXPECT_EQ(TPMValidationDSNImpl::TermLabel(20, "English", "WDLS", "M"), "20 - " + wdls + "(WDLS)");
    EXPECT_EQ(TPMValidationDSNImpl::TermLabel(65, "English", "WDLS", "M", true), "65 - " + wdls + " (WDLS)");
}

TEST_F(RuleFrameTest, AMonthlyLimitIsScaledOnlyForAnnualPayment) {
    // The sample line's adjustment factor is 1.05.
    struct TCase {
        // Only a capital "A" applies the factor: 100 * 1.05 = 105. An empty frequency, "Q" and a
        // small "a" leave the limit at 100, just as "M" does.
        const char* Frequency;
        double Compared;
    } cases[] = {{"A", 105}, {"M", 100}, {"", 100}, {"Q", 100}, {"a", 100}};
    for (const TCase& c : cases) {
        quote_.SetLmrQuoteFrequency(c.Frequency);
        EXPECT_DOUBLE_EQ(TPMValidationDSNImpl::ScaledLimit(quote_, 100), c.Compared) << c.Frequency;
    }
}

}  // namespace
}  // namespace vx
