// The sections of the application form a quote needs: the order digit of each text,
// the sorted list without repeats, the walk over every life, benefit and rider with
// the interactive flag and the rewards programme, and the minimum premium after
// discount worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"

namespace vx {
namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& texts) {
    TStringList list;
    for (const auto& t : texts) list.Add(t);
    TKLumoraQuoteService::SortAppRequirementsList(&list);
    EXPECT_EQ(list.NameValueSeparator, ',');
    return list.Items();
}

using TTexts = std::vector<std::string>;

TEST(SortAppRequirementsListTest, EachTextTakesItsOrderDigitAndTheListIsSortedOnce) {
    struct TCase {
        const char* What;
        TTexts In;
        TTexts Out;
    } cases[] = {
        {"the last character wins over an earlier digit", {"Section 3 income, part 2"}, {"2,Section 3 income, part 2"}},
        {"else the first digit", {"Section 4 occupation and 7 more"}, {"4,Section 4 occupation and 7 more"}},
        {"a text without a digit is dropped", {"Copy of the identity document"}, {}},
        {"an empty text is dropped", {""}, {}},
        {"a text that is only a digit", {"5"}, {"5,5"}},
        {"orders 3, 1, 2 come out 1, 2, 3", {"Medical 3", "Personal 1", "Income 2"},
         {"1,Personal 1", "2,Income 2", "3,Medical 3"}},
        {"the same order sorts by the text, ignoring case", {"beta 1", "Alpha 1", "GAMMA 1"},
         {"1,Alpha 1", "1,beta 1", "1,GAMMA 1"}},
        {"the digit sorts before the text", {"a 9", "Z 1"}, {"1,Z 1", "9,a 9"}},
        {"entries equal but for case are kept once, the first", {"Proof 1", "PROOF 1", "proof 1", "Proof 1"},
         {"1,Proof 1"}},
        {"the same text at another order is another entry", {"Form 1 part 2", "Form 1 part 2x"},
         {"1,Form 1 part 2x", "2,Form 1 part 2"}},
        {"nothing in, nothing out", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Sorted(c.In), c.Out) << c.What;
}

TEST(SortAppRequirementsListTest, TheDigitIsTheNameAndTheTextTheValue) {
    TStringList list;
    list.Add("Medical questions 4");
    list.Add("Personal details (section 1)");
    TKLumoraQuoteService::SortAppRequirementsList(&list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Names(0), "1");
    EXPECT_EQ(list.ValueFromIndex(0), "Personal details (section 1)");
    EXPECT_EQ(list.Names(1), "4");
    EXPECT_EQ(list.ValueFromIndex(1), "Medical questions 4");
    TKLumoraQuoteService::SortAppRequirementsList(nullptr);  // no list: nothing
}

// The sample rows of the normal source: WDLS "N" sections 1 and 4, "Y" sections 1
// and 3; the rider DALF "N" sections 2 and 4, "Y" section 2; the funeral benefit
// WDFB section 5; the rewards programme (OVRQ) 6, or 7 for an interactive life.
const std::string kPersonal = "1,Personal details of the life assured (section 1)";
const std::string kOccupation = "2,Section 3 occupation, then the income of part 2";
const std::string kInteractive = "3,Interactive underwriting 3";
const std::string kMedical = "4,Medical questions 4";
const std::string kFuneral = "5,Funeral members (section 5)";
const std::string kRewards = "6,Rewards programme membership 6";
const std::string kRewardsInteractive = "7,Rewards programme and fitness assessment 7";

class AppRequirementsTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    std::unique_ptr<TKLumoraQuoteService> service_;

    // Two lives, each with one WDLS benefit (1 and 2) and one DALF rider.
    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {2, 1, 1, true, 0, 0, 0});
        quote_.SetApplicationSource("NORM");
        for (const char* life : {"1", "2"}) {
            const std::string benefit = life;
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
            quote_.SetBenefitDescription("WDLS");
            ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
            quote_.SetRiderBenefitDescription("DALF");
        }
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        service_ = std::make_unique<TKLumoraQuoteService>(quote_);
    }
    void TearDown() override {
        service_.reset();
        ForgetKeptProductValues();
    }

    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    TTexts Requirements(const std::string& language = "English") {
        TStringList list;
        service_->GetAppRequirements(&list, language);
        return list.Items();
    }
    // The life's interactive option and its benefit's underwriting option.
    void SetInteractive(const std::string& life, std::int16_t option, const std::string& underwriting) {
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
        quote_.SetLifeAssuredInteractiveOption(option);
        quote_.SetBenefitUnderwritingOption(underwriting);
    }
};

TEST_F(AppRequirementsTest, EveryBenefitAndRiderOfEveryLifeGivesItsSectionsOnce) {
    // Both lives need sections 1 and 4 of WDLS, 2 and 4 of DALF: each once.
    EXPECT_EQ(Requirements(), (TTexts{kPersonal, kOccupation, kMedical}));
    EXPECT_EQ(Places(), "1/1/1");
    EXPECT_FALSE(quote_.InTransaction());

    // A funeral benefit on the second life adds its own section; the walk starts at the
    // first life whichever is current.
    {
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        quote_.SetBenefitDescription("WDFB");
    }
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    EXPECT_EQ(Requirements(), (TTexts{kPersonal, kOccupation, kMedical, kFuneral}));
    EXPECT_EQ(Places(), "2/2/1");
}

TEST_F(AppRequirementsTest, TheInteractiveFlagNeedsBothTheLifeAndTheBenefitAndARiderTakesItsBenefits) {
    struct TCase {
        std::int16_t Option;
        const char* Underwriting;
        TTexts Expected;
    } cases[] = {
        // Life 2 is never interactive, so sections 1, 2 and 4 always stand.
        {1, "A", {kPersonal, kOccupation, kInteractive, kMedical}},
        {1, " A ", {kPersonal, kOccupation, kInteractive, kMedical}},  // the option is trimmed
        {1, "P", {kPersonal, kOccupation, kMedical}},
        {2, "A", {kPersonal, kOccupation, kMedical}},
        {0, "A", {kPersonal, kOccupation, kMedical}},
    };
    for (const auto& c : cases) {
        SetInteractive("1", c.Option, c.Underwriting);
        EXPECT_EQ(Requirements(), c.Expected) << c.Option << " '" << c.Underwriting << "'";
    }
    // One interactive life alone: its rider asks the interactive rows of DALF too,
    // which do not hold section 4.
    {
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        quote_.SetBenefitDescription("NONE");
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        quote_.SetRiderBenefitDescription("NONE");
    }
    SetInteractive("1", 1, "A");
    EXPECT_EQ(Requirements(), (TTexts{kPersonal, kOccupation, kInteractive}));
}

TEST_F(AppRequirementsTest, TheRewardsProgrammeCountsForTheLifeCurrentAtTheStart) {
    {
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectLifeAssuredRole("2"));
        quote_.SetLifeAssuredOvalisMembership("NA");
    }
    // Life 1 is current and no main member: no rewards section.
    EXPECT_EQ(Requirements(), (TTexts{kPersonal, kOccupation, kMedical}));
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    EXPECT_EQ(Requirements(), (TTexts{kPersonal, kOccupation, kMedical, kRewards}));
    quote_.SetLifeAssuredInteractiveOption(1);
    EXPECT_EQ(Requirements(), (TTexts{kPersonal, kOccupation, kMedical, kRewardsInteractive}));
    quote_.SetLifeAssuredOvalisMembership("NS");  // a spouse or dependant member
    EXPECT_EQ(Requirements(), (TTexts{kPersonal, kOccupation, kMedical}));
}

TEST_F(AppRequirementsTest, TheTextsComeInTheLanguageAskedFor) {
    EXPECT_EQ(Requirements("Afrikaans"),
              (TTexts{"1,Persoonlike besonderhede van die versekerde lewe (afdeling 1)",
                      "2,Afdeling 3 beroep, dan die inkomste van deel 2", "4,Mediese vrae 4"}));
}

TEST_F(AppRequirementsTest, AChildsLifeOrNoListLeavesEverythingAlone) {
    {
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        quote_.SetBenefitDescription("TDCH");
    }
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    TStringList list;
    list.Add("kept");
    service_->GetAppRequirements(&list, "English");
    EXPECT_EQ(list.Items(), TTexts{"kept"});
    EXPECT_EQ(list.NameValueSeparator, '=');
    EXPECT_EQ(Places(), "2/2/1");
    // Back on the main life the list is cleared before it is filled.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    service_->GetAppRequirements(&list, "English");
    EXPECT_EQ(list.Items(), (TTexts{kPersonal, kOccupation, kMedical}));
    service_->GetAppRequirements(nullptr, "English");
}

TEST_F(AppRequirementsTest, TheMinimumPremiumAfterDiscountIsTheLowerOfTheTwo) {
    struct TCase {
        double Total, Guaranteed, Fitness, Average, Specific, Expected;
    } cases[] = {
        {1000, 100, 50, 30, 40, 850},   // min(1000-150, 1000-120)
        {1000, 10, 20, 30, 40, 910},    // min(970, 910): the average side
        {1000, 0, 0, 0, 0, 1000},
        {1000, 0, 100, 0, 0, 900},      // fitness comes off both
        {250.55, 12.34, 0.01, 6.17, 6.17, 238.2},  // min(238.20, 238.20)
        {0, 0, 0, 0, 15, -15},          // no rounding and no floor
    };
    for (const auto& c : cases) {
        quote_.SetTotalMonthlyPremium(c.Total);
        quote_.SetTotalGuaranteedDiscount(c.Guaranteed);
        quote_.SetTotalFitnessDiscount(c.Fitness);
        quote_.SetTotalAverageDiscount(c.Average);
        quote_.SetTotalSpecificInteractiveDiscount(c.Specific);
        EXPECT_NEAR(service_->MinimumAfterDiscountPremium(), c.Expected, 1e-9) << c.Total << " " << c.Guaranteed;
    }
}

}  // namespace
}  // namespace vx
