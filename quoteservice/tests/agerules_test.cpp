// The benefit age rules on the sample line: WDLS takes lives of 18 to 65 next birthday
// (expiry 20 to 85), DALF and WBOL lives of 18 to 60 (expiry 25 to 65).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

// Tests the age rules in the two ways they answer: as rows in a list for one life, and as a
// validation raised for one benefit. Build makes a fresh quote and list; a test then changes ages,
// funding options or age rules, and RunFor runs the list check and returns its rows as text. The
// product tables and added_ outlive a Build, so rule rows inserted for one case are still there
// for the next. Kept product values and the database cache are therefore emptied wherever a case
// must see the tables as they now are.
class AgeRulesTest : public ::testing::Test {
protected:
    // Must stay above pm_: members are constructed in the order they are declared, and pm_ takes
    // its directory from env_.
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    testing::TSampleLineRules rules_;
    // The dialog service holds a pointer to this member from Build until TearDown.
    testing::TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;
    // Made anew by Build, so no rows pass from one case to the next.
    std::unique_ptr<TAnyDBTable> list_;
    // Sequence numbers of the rule rows already inserted. Build does not clear it, because it does
    // not empty the product tables either.
    std::set<int> added_;

    // Lives of 40, men: each holds one WDLS (retirement age 65) with DALF and WBOL; the
    // fixture names each life as the other's second life on its benefit.
    void Build(int lives, int benefitsPerLife) {
        // Both stores are emptied, or a case could be checked with product values read for the
        // case before it.
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        // Lets a test count the notices of its current case alone.
        dialogs_.Messages.clear();
        quote_.InitializeDAO("");
        // The third number gives each benefit two riders, which are selected as "1" and "2" below.
        testing::BuildQuoteFixture(quote_, {lives, benefitsPerLife, 2, true, 0, 0, 0});
        quote_.SetSpecialQuote("No");
        for (int l = 1; l <= lives; ++l) {
            // A failed ASSERT here leaves only this helper; the calling test still goes on.
            ASSERT_TRUE(quote_.SelectLifeAssuredRole(std::to_string(l)));
            quote_.SetLifeAssuredAgeNextBirthday(40);
            quote_.SetLifeAssuredGender("M");
            for (int b = 1; b <= benefitsPerLife; ++b) {
                // Benefits are numbered through the whole quote: with two per life, life 2 holds
                // benefits 3 and 4. Riders start again at 1 on each benefit.
                ASSERT_TRUE(quote_.SelectBenefit(std::to_string((l - 1) * benefitsPerLife + b)));
                quote_.SetBenefitDescription("WDLS");
                quote_.SetBenefitFundingOption("STLV");
                quote_.SetBenefitRetirementAge(65);
                quote_.SetBenefitTermType("TR");
                ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
                quote_.SetRiderBenefitDescription("DALF");
                ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
                quote_.SetRiderBenefitDescription("WBOL");
            }
        }
        // Leaves the quote on the first benefit of life 1, where a test starts if it selects
        // nothing itself.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        list_ = TPMValidationDSNImpl::CreateInvalidBenefitList();
    }
    // Two lives with one benefit each, so a life and its benefit share a number. Tests that need
    // another shape call Build again.
    void SetUp() override { Build(2, 1); }
    void TearDown() override {
        // The service must let go of dialogs_ before the fixture and its members are destroyed.
        SetDialogService(nullptr);
        ForgetKeptProductValues();
    }
    // Life, benefit and rider number, such as "1/1/2", to compare the quote's place before and
    // after a run.
    std::string Places() { return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(); }
    void SetAge(const std::string& life, int age) {
        // Puts the rows back, so a test can change another life's age without losing its selected
        // benefit.
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(age));
    }

    // A row reads level, life, benefit, rider and message code. A main benefit has no rider
    // number, which leaves two blanks in "M 1 1  PM4008".
    std::string Rows() { return testing::InvalidBenefitRows(*list_, {"PM4007", "PM4008", "PM0130", "PM0131"}); }
    // Selects the life's first benefit, which for life 2 is number 2 only when each life has one
    // benefit. A second run in the same test is expected to return its own rows only.
    std::string RunFor(const std::string& life) {
        EXPECT_TRUE(quote_.SelectBenefitOnLife(life, life == "1" ? "1" : "2"));
        const std::string before = Places();
        TPMValidationDSNImpl::ValidateBenefitAges(quote_, *list_);
        // The check walks through other rows and has to end on the ones it was called from.
        EXPECT_EQ(Places(), before);
        return Rows();
    }
    // The riders of a benefit of life 1 name another life, so only the benefit is looked at.
    void LeaveRidersToAnotherLife(const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", benefit));
        for (const char* rider : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
            // No life in these quotes has number 9.
            quote_.SetRiderSubLifeAssuredSeqNo("9");
        }
    }
    // An age rule row for a test product (seq) and a product row that uses it.
    void AddAgeRule(int seq, const char* code, const char* fundOpt, int package, int minAge, int maxAge,
                    const char* exception) {
        // Tests add the same rule again after a new Build; the row is still in the table then and
        // must not be inserted twice.
        if (!added_.insert(seq).second) return;
        // The product row points to its age rule through prdagersq, which must equal the rule's
        // ageseqnce.
        testing::TProductRow(code).Set("prdfunopt", TValue(fundOpt)).Set("prdpkgcde", TValue(package))
            .Set("prdagersq", TValue(seq)).Insert(pm_);
        // Men and women get the same entry ages. Expiry ages 20 to 85 and terms 1 to 67 are fixed,
        // so a test varies only the entry ages and the exception.
        pm_.Exec("insert into fpdagerupf (ageseqnce, agertedte, ageminmal, agemaxmal, ageminfem, agemaxfem, "
                 "ageminexm, agemaxexm, ageminexf, agemaxexf, agemintrm, agemaxtrm, ageexcptn) values (" +
                 std::to_string(seq) + ", '2021-09-01', " + std::to_string(minAge) + ", " + std::to_string(maxAge) +
                 ", " + std::to_string(minAge) + ", " + std::to_string(maxAge) + ", 20, 85, 20, 85, 1, 67, '" +
                 exception + "')");
        // Without this the rules could still be answered from results read before the insert.
        TDBCache::ClearDBCache();
    }
};

// The limits themselves pass: 18 and 60 give no rows. At 61 only the riders fail, whose highest
// age is 60; at 66 the benefit with its limit of 65 fails too.
TEST_F(AgeRulesTest, TheListHoldsTheBenefitsAndRidersTheAgeDoesNotAllow) {
    struct TCase {
        int Age;
        const char* Rows;
    } cases[] = {
        {40, ""},
        {18, ""},
        {60, ""},
        {61, "S 1 1 1 PM4008; S 1 1 2 PM4008"},
        {66, "M 1 1  PM4008; S 1 1 1 PM4008; S 1 1 2 PM4008"},
        {17, "M 1 1  PM4007; S 1 1 1 PM4007; S 1 1 2 PM4007"},
        // Outside 1 to 100 only the range is told, the riders are skipped.
        {0, "M 1 1  PM4007"},
        {101, "M 1 1  PM4008"},
    };
    for (const auto& c : cases) {
        // Run again for each case, because the age and second life set below would otherwise carry
        // over.
        SetUp();
        SetAge("1", c.Age);
        // Life 1 as another's second life is looked at by the second pass: not here.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        quote_.SetBenefitSubLifeAssuredSeqNo("");
        EXPECT_EQ(RunFor("1"), c.Rows) << c.Age;
        // The check must not leave a transaction of the quote open.
        EXPECT_FALSE(quote_.InTransaction());
    }
}

TEST_F(AgeRulesTest, ARiderOfAnotherLifeWaitsForThatLife) {
    // 61 is too old for the riders (60) but not for WDLS (65), so the rows expected below are
    // rider rows only.
    SetAge("1", 61);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    quote_.SetBenefitSubLifeAssuredSeqNo("");
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    // Hands the second rider over to life 2, which takes it out of the run for life 1.
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    EXPECT_EQ(RunFor("1"), "S 1 1 1 PM4008");
    // For life 2 (40) the rider is checked with the age of the life that holds it, 61.
    EXPECT_EQ(RunFor("2"), "S 1 1 2 PM4008");
}

TEST_F(AgeRulesTest, ABenefitCoveringTheLifeAsSecondLifeIsCheckedAtItsAge) {
    // Benefit 2 (life 2, 40) names life 1 as its second life; life 1 is 70.
    SetAge("1", 70);
    const std::string rows = RunFor("1");
    // The first three rows are life 1's own benefit and riders, since 70 is above both 65 and 60.
    // The fourth is benefit 2, held by life 2 but measured at life 1's age.
    EXPECT_EQ(rows, "M 1 1  PM4008; S 1 1 1 PM4008; S 1 1 2 PM4008; M 2 2  PM4008");
    // A funeral benefit's second life is left to its members' own rules.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    // With the funeral code on benefit 2 the fourth row must go, while the rows of life 1's own
    // benefit stay.
    quote_.SetBenefitDescription("WDFB");
    EXPECT_EQ(RunFor("1"), "M 1 1  PM4008; S 1 1 1 PM4008; S 1 1 2 PM4008");
}

TEST_F(AgeRulesTest, AStudentAloneAbove30LosesTheFundingOptionWithOneNotice) {
    // Package 901 of one life: the funding option's highest age is 30, the benefit's 65.
    Build(1, 2);
    // The product itself accepts lives up to 65, so at 35 only the funding option's limit of 30
    // can fail.
    AddAgeRule(996, "WDLS", "STLV", 901, 18, 65, "");
    quote_.SetPackageCode(901);
    SetAge("1", 35);
    // The riders' own limits would play no part at 35, but they are kept out so that the result
    // rests on the two benefits.
    LeaveRidersToAnotherLife("1");
    LeaveRidersToAnotherLife("2");
    // Nothing is listed, because the failure is settled by emptying the funding option.
    EXPECT_EQ(RunFor("1"), "");
    ASSERT_EQ(dialogs_.Messages.size(), 1u) << "one notice for both benefits";
    for (const char* benefit : {"1", "2"}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", benefit));
        EXPECT_EQ(quote_.BenefitFundingOption(), "") << benefit;
    }
    // A code outside the exception-maximum list is listed instead.
    Build(1, 1);
    // Adds nothing the second time: 996 is already in added_ and its rows are still in the tables.
    AddAgeRule(996, "WDLS", "STLV", 901, 18, 65, "");
    // Same limits as the WDLS rule, so the different outcome comes from the code and not from the
    // ages.
    AddAgeRule(993, "HMXX", "STLV", 901, 18, 65, "");
    quote_.SetPackageCode(901);
    SetAge("1", 35);
    LeaveRidersToAnotherLife("1");
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    quote_.SetBenefitDescription("HMXX");
    EXPECT_EQ(RunFor("1"), "M 1 1  PM4008");
    // A listed benefit brings no notice as well.
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// The list gives each failure, while the raised form stops at the first. Age 34 with a step term
// of 5 ends at 39, below 40, and 34 is itself below the entry age of 40: two rows, but only PM0130
// raised.
TEST_F(AgeRulesTest, AgeExceptionsOfTheProductAreListedOrRaised) {
    // WDLS of a package of its own per case: SPTR with entry from 40, or RTAG.
    struct TCase {
        const char* Exception;
        int Age, StepTerm, Retirement;
        const char* Rows;
        const char* Raised;
    } cases[] = {
        {"SPTR", 40, 5, 65, "", ""},
        {"SPTR", 34, 5, 65, "M 1 1  PM0130; M 1 1  PM4007", "PM0130"},
        {"SPTR", 35, 5, 65, "M 1 1  PM4007", "PM4007"},  // the end of the step term reaches 40
        {"RTAG", 45, 0, 63, "M 1 1  PM0131", "PM0131"},
        {"RTAG", 45, 0, 65, "", ""},
        {"RTAG", 45, 0, 100, "", ""},
    };
    // Each case gets a package and a rule number of its own, 71 to 76 and 971 to 976, so the
    // exception of one case can't reach another.
    int package = 70;
    for (const auto& c : cases) {
        Build(1, 1);
        ++package;
        AddAgeRule(900 + package, "WDLS", "STLV", package, 40, 65, c.Exception);
        quote_.SetPackageCode(package);
        SetAge("1", c.Age);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        // The list check reads the step term and retirement age from the quote; the raised form
        // further down gets the same values as arguments.
        quote_.SetBenefitStepTerm(c.StepTerm);
        quote_.SetBenefitRetirementAge(c.Retirement);
        for (const char* rider : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
            quote_.SetRiderSubLifeAssuredSeqNo("9");  // not this life's: only the benefit is looked at
        }
        const std::string what = std::string(c.Exception) + " " + std::to_string(c.Age);
        EXPECT_EQ(RunFor("1"), c.Rows) << what;
        // Stays empty when nothing is raised, which is what the passing cases expect.
        std::string raised, message;
        try {
            // The last number is the age at the end of the step term, 39 for age 34 and a step
            // term of 5.
            TPMValidationDSNImpl::ValidateBenefitAgeRules("WDLS", "TR", "", "M", "M", c.Age, 20, c.Retirement,
                                                          c.StepTerm, c.Age + c.StepTerm, quote_);
        } catch (const EDERoziValidationException& e) {
            raised = e.Code();
            message = e.what();
        }
        EXPECT_EQ(raised, c.Raised) << what;
        const std::string descr = TPMValidationDSNImpl::BenefitDescriptionText("English", "WDLS", "M");
        // PM0130 names the entry age 40 as its limit. PM0131 has no number to name, so its message
        // shows an empty place before the dash.
        if (raised == "PM0130") EXPECT_NE(message.find(": 40 - " + descr + "(WDLS)"), std::string::npos) << message;
        if (raised == "PM0131") EXPECT_NE(message.find(":  - " + descr + "(WDLS)"), std::string::npos) << message;
    }
}

// Each failing case breaks a single rule: 16 and 66 the entry ages 18 to 65, 19 and 86 the expiry
// ages 20 to 85, 0 and 101 the general range of 1 to 100. The message must name the limit that was
// broken, not the value given.
TEST_F(AgeRulesTest, RaiseModeStopsAtTheFirstFailureWithItsLimit) {
    const std::string descr = TPMValidationDSNImpl::BenefitDescriptionText("English", "WDLS", "M");
    struct TCase {
        int Age, Retirement;
        const char* Code;
        const char* Parameter;
    } cases[] = {
        {40, 65, "", ""},
        {16, 65, "PM4007", "18"},
        {66, 65, "PM4008", "65"},
        {0, 65, "PM4007", "1"},
        {101, 65, "PM4008", "100"},
        {40, 19, "PM6006", "20"},
        {40, 86, "PM6005", "85"},
    };
    for (const auto& c : cases) {
        std::string raised, message;
        try {
            // A step term of 0 makes the age at its end equal to the age itself.
            TPMValidationDSNImpl::ValidateBenefitAgeRules("WDLS", "TR", "", "M", "M", c.Age, 20, c.Retirement, 0,
                                                          c.Age, quote_);
        } catch (const EDERoziValidationException& e) {
            raised = e.Code();
            message = e.what();
        }
        EXPECT_EQ(raised, c.Code) << c.Age << " " << c.Retirement;
        // An empty code marks a case that passes and has no message to look at. For ages outside 1
        // to 100 only the limit is looked for, without the benefit's description.
        if (*c.Code && c.Age >= 1 && c.Age <= 100)
            EXPECT_NE(message.find(std::string(": ") + c.Parameter + " - " + descr + "(WDLS)"), std::string::npos)
                << message;
        else if (*c.Code)
            EXPECT_NE(message.find(std::string(": ") + c.Parameter), std::string::npos) << message;
    }
    // The funeral codes have no retirement check on an ordinary quote.
    EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateBenefitAgeRules("WDFB", "FB", "", "M", "M", 40, 20, 200, 0, 40,
                                                                  quote_));
}

// On a special quote the same limits don't raise: the code is stored with the life, separately for
// the lowest and highest retirement age.
TEST_F(AgeRulesTest, ASpecialQuoteRecordsTheRetirementAgesItExceeds) {
    quote_.SetSpecialQuote("Yes");
    struct TCase {
        int Retirement;
        const char* Min;
        const char* Max;
    } cases[] = {{65, "", ""}, {19, "PM6006", ""}, {86, "", "PM6005"}};
    for (const auto& c : cases) {
        // Starting from "old" shows that the check also clears an override that no longer applies,
        // and doesn't merely leave an empty one empty.
        quote_.SetLifeAssuredMinRetireAgeOverridden("old");
        quote_.SetLifeAssuredMaxRetireAgeOverridden("old");
        EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateBenefitAgeRules("WDLS", "TR", "", "M", "M", 40, 20,
                                                                      c.Retirement, 0, 40, quote_));
        EXPECT_EQ(quote_.LifeAssuredMinRetireAgeOverridden(), c.Min) << c.Retirement;
        EXPECT_EQ(quote_.LifeAssuredMaxRetireAgeOverridden(), c.Max) << c.Retirement;
        // Age 40 lies within the entry ages, so a bad retirement age must not mark the entry age
        // as well.
        EXPECT_EQ(quote_.LifeAssuredMinAgeReqOverridden(), "");
    }
    // 16 is below the entry age of 18. An exception here would fail the test, so the line also
    // proves that the code is recorded and not raised.
    TPMValidationDSNImpl::ValidateBenefitAgeRules("WDLS", "TR", "", "M", "M", 16, 20, 65, 0, 16, quote_);
    EXPECT_EQ(quote_.LifeAssuredMinAgeReqOverridden(), "PM4007");
}

TEST_F(AgeRulesTest, AGroupMemberFallsBackToTheStandardFundingOption) {
    // SPLV takes lives up to 50 only.
    struct TCase {
        bool Member;
        const char* Rows;
        const char* Funding;
        double Percentage;
    } cases[] = {{true, "", "STLV", 0}, {false, "M 1 1  PM4008", "SPLV", 3}};
    for (const auto& c : cases) {
        Build(1, 1);
        // At 55 the life is above this rule's 50 but within the 65 of the standard option, so
        // falling back to STLV is enough to pass.
        AddAgeRule(995, "WDLS", "SPLV", 0, 18, 50, "");
        // The quote type is the only difference between the two cases; without it the benefit is
        // listed and its funding option kept.
        if (c.Member) quote_.SetQuoteType("Member");
        SetAge("1", 55);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetBenefitFundingOption("SPLV");
        // A value other than 0, so that the reset together with the funding option can be seen.
        quote_.SetBenefitFundingOptionPercentage(3);
        for (const char* rider : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
            quote_.SetRiderSubLifeAssuredSeqNo("9");
        }
        EXPECT_EQ(RunFor("1"), c.Rows) << c.Member;
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        EXPECT_EQ(quote_.BenefitFundingOption(), c.Funding) << c.Member;
        EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), c.Percentage) << c.Member;
    }
}

// With a band of 3 to 6, 7 is too high and 4.5 is off the grid, so both become 5, while 3 and 4
// stay. At age 65 a band ending at 60 no longer applies, and even 4 becomes 5. STLV keeps its 7,
// because only STCG is adjusted here.
TEST_F(AgeRulesTest, AGrowthPercentageOffItsGridBecomesFive) {
    struct TCase {
        const char* Funding;
        double Percentage;
        int BandMaxAge, Age;
        double After;
    } cases[] = {
        {"STCG", 7, 70, 40, 5}, {"STCG", 4.5, 70, 40, 5}, {"STCG", 4, 70, 40, 4},
        {"STCG", 4, 60, 65, 5}, {"STLV", 7, 70, 40, 7},   {"STCG", 3, 70, 40, 3},
    };
    for (const auto& c : cases) {
        // The same quote serves all cases, since both values the adjustment works on are set anew
        // each time.
        quote_.SetBenefitFundingOption(c.Funding);
        quote_.SetBenefitFundingOptionPercentage(c.Percentage);
        TFundPerc band;
        band.MaxAge = c.BandMaxAge, band.MinPerc = 3, band.MaxPerc = 6;
        TPMValidationDSNImpl::AdjustGrowthFundingPercentage(quote_, band, c.Age);
        EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), c.After) << c.Funding << " " << c.Percentage;
    }
}

}  // namespace
}  // namespace vx
