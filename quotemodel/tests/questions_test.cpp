// Questions about benefit codes, the current benefit, the whole quote and one life,
// and the kept answer about main-benefit lives.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using Q = TKDesignerQuoteDataEntity;

// Always returns the time it was given, so that a test can stand just before or just after a date
// limit.
class FixedClock : public IClock {
public:
    explicit FixedClock(TDateTime t) : t_(t) {}
    TDateTime Now() const override { return t_; }

private:
    TDateTime t_;
};

// Tests build their own small quotes here row by row, since the answers depend on exact codes and
// on who is named where.
class QuestionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
    }
    void TearDown() override {
        ApplyCountry(0);
        // Tests install clocks that are local variables and are gone by now. Without this reset a
        // later test would read the time through a dangling pointer.
        SetClock(nullptr);
    }
    // Lives 1..n without benefits.
    void Lives(int n) { BuildQuoteFixture(q_, {n, 0, 0, false}); }
    // The benefit belongs to the life given first; subLife is the second life it names. Numbers
    // are chosen by the caller and run on across lives in these tests, so life 2's first benefit
    // is often number 2.
    void AddBenefit(const std::string& life, const std::string& seq, const std::string& description,
                    const std::string& subLife = "", const std::string& type = "", double amount = 0) {
        AppendQuoteRow(q_, TQuoteTable::Benefits,
                       {{"life_assured_seq_no", life}, {"seq_no", seq}, {"description", description},
                        {"sub_life_assured_seq_no", subLife}, {"BENEFIT_TYPE", type}, {"insured_amount", amount}});
    }
    // Life and benefit number must both fit an existing benefit, because the rider is found
    // through the two together.
    void AddRider(const std::string& life, const std::string& benefit, const std::string& seq,
                  const std::string& description, const std::string& subLife = "") {
        AppendQuoteRow(q_, TQuoteTable::RiderBenefits,
                       {{"life_assured_seq_no", life}, {"BENEFIT_SEQ_NO", benefit}, {"seq_no", seq},
                        {"description", description}, {"sub_life_assured_seq_no", subLife}});
    }
    // Life, benefit and rider numbers of the current rows.
    std::string Where() { return q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo(); }

    // The environment must exist before the entity and outlive it, which the order of these two
    // members ensures.
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(QuestionsTest, CodeListsCompareExactly) {
    struct Case {
        // The questions are static and take just a code, so they need no quote and can be listed
        // as function pointers.
        bool (*test)(const std::string&);
        const char* name;
        std::vector<std::string> yes, no;
    };
    // The second list of each case holds near misses: "hatf" differs in case, HATFX has an extra
    // letter, and "PK" joins two valid one-letter codes. LATE and LATF swap sides between two
    // questions, and JMTC and JMTF between the two ADW ones, so similar lists must not be merged.
    const Case cases[] = {
        {Q::IsCriticalIllnessBenefit, "critical illness", {"HATF", "HMWG", "HMFG"}, {"HMWT", "hatf", "HATFX"}},
        {Q::IsComprehensiveLivingBenefit, "living", {"LATE", "LMWE"}, {"LATF"}},
        {Q::IsHomeloanProtector, "home loan", {"LATF", "LAWF"}, {"LATE"}},
        {Q::HasOwnOccupationDisability, "own occupation", {"BALO", "BALY"}, {"BMTT"}},
        {Q::IsADWDisabilityBenefit, "ADW", {"JALC", "JMFC", "JMTC"}, {"JMTF"}},
        {Q::IsComprehensiveADWDisabilityBenefit, "comprehensive ADW", {"JALC", "JMFC", "JMTF"}, {"JMTC"}},
        {Q::IsBusinessProtector, "business protector", {"BUPP", "BUPS"}, {"BUPR"}},
        {Q::IsBusinessIncomeEnhancer, "business income", {"IBBP", "IBBS"}, {"IBIP"}},
        {Q::IsIncomeEnhancer, "income enhancer", {"IBIP", "IBTP"}, {"IBBP"}},
        {Q::IsTrustTaxStatus, "trust", {"P", "K", "Z"}, {"p", "N", "PK", ""}},
    };
    for (const Case& c : cases) {
        for (const std::string& code : c.yes) EXPECT_TRUE(c.test(code)) << c.name << " " << code;
        for (const std::string& code : c.no) EXPECT_FALSE(c.test(code)) << c.name << " " << code;
    }
}

TEST_F(QuestionsTest, CurrentBenefitCodes) {
    Lives(1);
    AddBenefit("1", "1", "WDLE");
    q_.SelectFirstLifeRole();
    struct Case {
        const char* description;
        bool mortality, tir, family, ra;
    };
    // RFTA and RFTS count as mortality and as RA together. Lower-case "wdle" matches nothing, and
    // DMIO belongs to none of the four groups.
    const Case cases[] = {{"WDLE", true, false, false, false}, {"wdle", false, false, false, false},
                          {"RFTA", true, false, false, true},  {"RFTS", true, false, false, true},
                          {"TIRP", false, true, false, false}, {"TDCH", false, false, true, false},
                          {"WDEF", false, false, true, false}, {"DMIO", false, false, false, false}};
    for (const Case& c : cases) {
        q_.SetBenefitDescription(c.description);
        EXPECT_EQ(q_.IsCurrentBenefitMortality(), c.mortality) << c.description;
        EXPECT_EQ(q_.IsCurrentBenefitTemporaryIncomeReplacer(), c.tir) << c.description;
        EXPECT_EQ(q_.IsCurrentBenefitExtendedFamilyOrChildFuneral(), c.family) << c.description;
        EXPECT_EQ(q_.IsCurrentBenefitRA(), c.ra) << c.description;
    }
}

TEST_F(QuestionsTest, LongevityLinksPassTheLevelGateFirst) {
    Lives(1);
    AddBenefit("1", "1", "HMWT");
    // Benefit 1 carries the critical-illness longevity rider and benefit 2 the disability one, so
    // each benefit can serve as the counterexample for the other.
    AddBenefit("1", "2", "BALO");
    AddRider("1", "1", "1", "WDAL");
    AddRider("1", "1", "2", "CACL");  // longevity critical illness
    AddRider("1", "2", "3", "TAOL");  // longevity disability
    q_.SelectFirstLifeRole();
    // Rider 1 is not a longevity rider, so the questions have to move on to rider 2 and then
    // return.
    ASSERT_TRUE(q_.SelectRiderBenefit("1"));
    EXPECT_TRUE(q_.CurrentBenefitHasRider());
    EXPECT_TRUE(q_.CurrentBenefitHasLongevityCritical());
    struct Case {
        const char* code;
        int level;
        bool linked;
    };
    // HMWT is a critical-illness main benefit only in the product definitions' list.
    const Case cases[] = {{"HMWT", 1, true}, {"HATF", 1, false}, {"HMWT", 2, false},
                          {"HATF", 2, true}, {"XXXX", 3, true},  {"XXXX", 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(q_.IsBenefitLinkToLongevityCrtitical(c.code, c.level), c.linked) << c.code << " " << c.level;
    // BALO is an accepted code, as the checks on benefit 2 show. It fails here only because this
    // benefit lacks the rider.
    EXPECT_FALSE(q_.IsBenefitLinkToLongevityDisability("BALO"));  // no longevity disability rider here
    EXPECT_EQ(Where(), "1/1/1");
    EXPECT_TRUE(q_.IsRiderAddedToQuote("CACL"));
    // TAOL does exist in the quote, on benefit 2. The question covers only the riders of the
    // current benefit.
    EXPECT_FALSE(q_.IsRiderAddedToQuote("TAOL"));
    EXPECT_EQ(Where(), "1/1/1");

    ASSERT_TRUE(q_.SelectBenefit("2"));
    // The same arguments gave true on benefit 1. Without the critical-illness rider no code or
    // level helps.
    EXPECT_FALSE(q_.IsBenefitLinkToLongevityCrtitical("XXXX", 3));
    for (const char* code : {"BALO", "JALC", "JMTF", "JMFA"}) EXPECT_TRUE(q_.IsBenefitLinkToLongevityDisability(code)) << code;
    for (const char* code : {"BALS", "HMWT"}) EXPECT_FALSE(q_.IsBenefitLinkToLongevityDisability(code)) << code;
    ASSERT_TRUE(q_.SelectBenefit("1"));
    // BALO is benefit 2's code while benefit 1 is current, so the search covers the life's
    // benefits. Afterwards benefit 1 must be current again.
    EXPECT_TRUE(q_.HasBenefitOnLife("BALO"));
    EXPECT_FALSE(q_.HasEstateProviderOnLife());
    EXPECT_EQ(q_.BenefitSeqNo(), "1");
}

TEST_F(QuestionsTest, ExpiryAgeOfARiderAndOfAMainBenefit) {
    Lives(1);
    AddBenefit("1", "1", "WDLL");
    AddRider("1", "1", "1", "WDAL");
    q_.SelectFirstLifeRole();
    q_.SetLifeAssuredAgeNextBirthday(35);
    q_.SetRiderTerm(20);
    q_.SetBenefitRetirementAge(65);
    // With 1 as second argument the age is worked out from the rider: age next birthday 35 plus a
    // term of 20 gives 55. With 2 it is the benefit's retirement age, 65, and the term plays no
    // part.
    EXPECT_EQ(q_.GetExpiryAge("WDAL", 1), 55);
    EXPECT_EQ(q_.GetExpiryAge("WDAL", 2), 65);
    // The rider's tapering age was never stored, which is different from a stored 0.
    EXPECT_TRUE(q_.IsRiderBenefitTaperingAgeEmpty());
    q_.SetLifeAssuredInteractiveOption(1);
    EXPECT_TRUE(q_.IsLifeInteractiveDiscountAverage());
}

TEST_F(QuestionsTest, PermanentDisabilityEnhancer) {
    Lives(1);
    AddBenefit("1", "1", "DMIO");
    q_.SelectFirstLifeRole();
    struct Case {
        int country, package;
        const char *description, *taxStatus, *growthOption, *growthType;
        bool growthOnly, qualifies;
    };
    // With growthOnly the growth option decides: COV qualifies without a growth type, and XXX
    // fails despite DFIX. Without it the growth type decides: DFIX and DVPI qualify with no
    // option, and DCPI fails despite COV. Country 1, package 501, a lower-case code and the tax
    // statuses "KZ" and "" each give false.
    const Case cases[] = {
        {0, 0, "DMIO", "NP", "COV", "", true, true},     {0, 0, "DMIO", "NP", "XXX", "DFIX", true, false},
        {0, 0, "DMIO", "S", "", "DFIX", false, true},    {0, 0, "DMIO", "S", "", "DVPI", false, true},
        {0, 0, "DMIO", "S", "COV", "DCPI", false, false}, {1, 0, "DMIO", "NP", "COV", "DFIX", true, false},
        {0, 501, "DMIO", "N", "COV", "DFIX", true, false}, {0, 0, "dmio", "N", "COV", "DFIX", true, false},
        {0, 0, "DMIO", "KZ", "COV", "DFIX", true, false}, {0, 0, "DMIO", "P", "COV", "", true, true},
        {0, 0, "DMIO", "", "COV", "", true, false},
    };
    for (const Case& c : cases) {
        // Every input is written again in each round, country and package included, so that an
        // excluding value from one case cannot decide the next.
        ApplyCountry(static_cast<std::uint8_t>(c.country));
        q_.SetPackageCode(c.package);
        q_.SetBenefitDescription(c.description);
        q_.SetTaxStatus(c.taxStatus);
        q_.SetBenefitGrowthOption(c.growthOption);
        q_.SetBenefitGrowthType(c.growthType);
        EXPECT_EQ(q_.BenefitQualifiesForPermanentDisabilityEnhancer(c.growthOnly), c.qualifies)
            << c.country << " " << c.package << " " << c.description << " " << c.taxStatus << " " << c.growthOnly;
    }
}

TEST_F(QuestionsTest, BloodForTheEstateProvider) {
    struct Case {
        int lives;
        double amount;
        bool rider, secondBenefit, required;
    };
    // The first case needs no blood: one life, one benefit, no rider, and an amount exactly at
    // 750000. Each other case changes one thing that is enough by itself: a cent more, a second
    // life, a rider, or a second benefit even at 1000.
    const Case cases[] = {{1, 750000, false, false, false}, {1, 750000.01, false, false, true},
                          {2, 750000, false, false, true},  {1, 750000, true, false, true},
                          {1, 1000, false, true, true}};
    for (const Case& c : cases) {
        // Starts an empty quote for each case. Rows left from the round before would add lives or
        // benefits and turn later answers to true.
        q_.InitializeDAO("");
        Lives(c.lives);
        AddBenefit("1", "1", "WDLE", "", "", c.amount);
        if (c.rider) AddRider("1", "1", "1", "WDAL");
        if (c.secondBenefit) AddBenefit("1", "2", "WDLL");
        // Selected once all rows are in, so that the question starts from life 1 and its first
        // benefit.
        q_.SelectFirstLifeRole();
        EXPECT_EQ(q_.LifeAssuredBloodRequiredForEstateProvider(), c.required)
            << c.lives << " " << c.amount << " " << c.rider << " " << c.secondBenefit;
    }
}

TEST_F(QuestionsTest, WholeQuoteWalks) {
    Lives(2);
    q_.SelectFirstLifeRole();
    EXPECT_TRUE(q_.HasOnlyEstateProverBenefits());  // no benefits at all
    EXPECT_FALSE(q_.HasMortalityBenefits());
    EXPECT_FALSE(q_.HasFuneralBenefit());

    AddBenefit("1", "1", "WDLE");
    // Both lives have the same code, so a walk over the quote still finds nothing else. The
    // positive answer is no longer due to an empty quote.
    AddBenefit("2", "2", "WDLE");
    q_.SelectFirstLifeRole();
    EXPECT_TRUE(q_.HasOnlyEstateProverBenefits());
    EXPECT_TRUE(q_.HasMortalityBenefits());
    EXPECT_TRUE(q_.ShowBeneficiaries());
    AddRider("2", "2", "1", "WDAL");
    // Both benefits are unchanged; the rider on life 2's benefit alone ends the "only".
    EXPECT_FALSE(q_.HasOnlyEstateProverBenefits());

    AddBenefit("2", "3", "WDFB");
    AddBenefit("2", "4", "DMIO");
    q_.SelectFirstLifeRole();
    EXPECT_TRUE(q_.HasFuneralBenefit());
    EXPECT_TRUE(q_.HasFuneralBenefitWithLinkedBenefits());
    EXPECT_FALSE(q_.HasCorvaneInteractive());
    // The option is set on the last benefit of life 2, and the question is asked from life 1. The
    // walk therefore has to reach other lives and return.
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    q_.SetBenefitUnderwritingOption("A");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    EXPECT_TRUE(q_.HasCorvaneInteractive());
    // Cleared so that the count below belongs to one call of the question.
    env_.ProductDefinitions.OptionPolicyCalls = 0;
    q_.SetInsurableInterestSubcode(18);  // an option policy
    // The benefit with option A is still there, but an option policy rules it out for the whole
    // quote.
    EXPECT_FALSE(q_.HasCorvaneInteractive());
    // The quote has four benefits, yet the product definitions are asked once, not once per
    // benefit.
    EXPECT_EQ(env_.ProductDefinitions.OptionPolicyCalls, 1);
    // The last part is empty because benefit 1 of life 1 has no riders.
    EXPECT_EQ(Where(), "1/1/");

    EXPECT_FALSE(q_.HasTeleUnderWritingOnLives());
    // This answer comes from the full-application store and not from a quote table, so it is set
    // there by key.
    q_.Store(TQuoteStore::FullApplication)->SetValues("2_rbSection4TeleUnderwritingOption", "TRUE");
    EXPECT_TRUE(q_.HasTeleUnderWritingOnLives());
}

TEST_F(QuestionsTest, IncomeSectionAndOverheadProtector) {
    Lives(3);
    AddBenefit("1", "1", "DMIO");
    AddBenefit("2", "2", "OHSO");
    AddBenefit("3", "3", "WDLL");
    AddRider("3", "3", "1", "WROI");
    q_.SelectFirstLifeRole();
    struct Case {
        const char* life;
        bool overhead, section5;
    };
    // The flag says whether business overhead benefits count. Life 2 has nothing but OHSO, so its
    // answer follows the flag, while lives 1 and 3 qualify either way. Life 3 does so through its
    // WROI rider, and life 9 does not exist.
    const Case cases[] = {{"1", false, true}, {"1", true, true},  {"2", false, false},
                          {"2", true, true},  {"3", false, true}, {"9", true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(q_.HasLifeSection5Benefits(c.life, c.overhead), c.section5) << c.life << " " << c.overhead;
    // The life is passed in, so life 2 can be asked about while life 1 stays current.
    EXPECT_TRUE(q_.HasBusinessOverheadprotector("2"));
    EXPECT_FALSE(q_.HasBusinessOverheadprotector("1"));
    EXPECT_EQ(Where(), "1/1/");
}

TEST_F(QuestionsTest, LinkedFamilyRowsAreReadUntilTheFirstFamilyMember) {
    Lives(4);
    AddBenefit("1", "1", "WDFB");
    // The one family member, type E, is put between two rows of type K, so that stopping early
    // leaves a visible position.
    for (const auto& [life, type] : {std::pair{"2", "K"}, {"3", "E"}, {"4", "K"}})
        AppendQuoteRow(q_, TQuoteTable::LinkedBenefits,
                       {{"benefit_seq_no", "1"}, {"client_seq_NO", life}, {"client_type", type}});
    q_.SelectFirstLifeRole();
    EXPECT_TRUE(q_.HasLinkedFamilyBenefits());
    EXPECT_EQ(q_.LinkedBenefitClientSeqNo(), "4");  // left after the family member's row
    // The next lines set the last and then the second row to K. With the E gone there is no family
    // member left to find.
    q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().Last();
    q_.SetLinkedBenefitClientType("K");
    q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().First();
    q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().Next();
    q_.SetLinkedBenefitClientType("K");
    EXPECT_FALSE(q_.HasLinkedFamilyBenefits());
}

TEST_F(QuestionsTest, PackagesAndTotals) {
    Lives(1);
    struct Case {
        int package;
        bool business, contingent, surety;
    };
    // 501 to 509 are the business packages, with 500 and 510 tested just outside both ends. 501 is
    // a contingent liability package at the same time.
    const Case cases[] = {{500, false, false, false}, {501, true, true, false}, {509, true, false, false},
                          {510, false, false, false}, {903, false, false, true}};
    for (const Case& c : cases) {
        q_.SetPackageCode(c.package);
        EXPECT_EQ(q_.IsBusinessPackages(), c.business) << c.package;
        EXPECT_EQ(q_.IsContingentLiability(), c.contingent) << c.package;
        EXPECT_EQ(q_.IsROZSuretyshipPackage(), c.surety) << c.package;
    }
    EXPECT_FALSE(q_.IsQuoteCalculated());
    // One cent of monthly premium is enough to count as calculated; an empty total is not.
    q_.SetTotalMonthlyPremium(0.01);
    EXPECT_TRUE(q_.IsQuoteCalculated());
}

TEST_F(QuestionsTest, PulsewiseFromThirteenthFebruary2017) {
    // 0.99 of a day is about a quarter to midnight, so this is the evening before the limit.
    FixedClock twelfth(EncodeDate(2017, 2, 12) + 0.99);
    SetClock(&twelfth);
    EXPECT_FALSE(q_.IsOvalisPulsewiseAvailable());
    // Exactly midnight, with no time of day: the first moment of the thirteenth already counts.
    FixedClock thirteenth(EncodeDate(2017, 2, 13));
    SetClock(&thirteenth);
    EXPECT_TRUE(q_.IsOvalisPulsewiseAvailable());
}

// Life 1 owns a funeral benefit with life 2 as spouse; life 3 is a child on a linked
// TDCH benefit; life 4 has an ordinary benefit with a waiver rider naming life 5.
class MainBenefitLivesTest : public QuestionsTest {
protected:
    void SetUp() override {
        // The base sets the country and initializes the entity, so it has to run before any row is
        // added.
        QuestionsTest::SetUp();
        Lives(6);
        AddBenefit("1", "1", "WDFB", "2");
        AddBenefit("3", "2", "TDCH", "1", "L");
        AddBenefit("4", "3", "WDLL");
        AddRider("4", "3", "1", "WPRE", "5");
        // Life 6 has only a benefit of type L whose code is not one of the family funeral codes.
        AddBenefit("6", "4", "WDLS", "", "L");
        q_.SelectFirstLifeRole();
    }
    // Counts how often the answer was really worked out. The results alone could not show whether
    // one was kept or computed again.
    int Evaluations() const { return q_.MainBenefitsMemo()->Evaluations; }
};

TEST_F(MainBenefitLivesTest, WhoCountsAsAMainBenefitLife) {
    struct Case {
        const char* life;
        bool withoutFamily, withFamily;
    };
    // Life 1 counts through its own benefit, 2 as second life and 5 through the rider that names
    // it. Life 3 has only the child's benefit and counts just when family is included. Life 6 does
    // not count even then, so the flag does not let in every type L benefit.
    const Case cases[] = {{"1", true, true},   {"2", true, true}, {"3", false, true},
                          {"4", true, true},   {"5", true, true}, {"6", false, false},
                          {"9", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(q_.DoesLifeAssuredHaveMainBenefits(c.life, false), c.withoutFamily) << c.life;
        EXPECT_EQ(q_.DoesLifeAssuredHaveMainBenefits(c.life, true), c.withFamily) << c.life;
    }
    EXPECT_EQ(Where(), "1/1/");
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    // Life 3 appears in the quote only through its TDCH benefit. The rider added next names it on
    // life 4's benefit, and that one mention is enough to make this false.
    EXPECT_TRUE(q_.IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit("3"));
    AddRider("4", "3", "2", "WROL", "3");  // a rider naming the child
    EXPECT_FALSE(q_.IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit("3"));
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    EXPECT_FALSE(q_.IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit("2"));  // no benefits of its own
}

TEST_F(MainBenefitLivesTest, TheAnswerIsKeptUntilTheQuoteChanges) {
    EXPECT_FALSE(q_.DoesLifeAssuredHaveMainBenefits("3", false));
    EXPECT_FALSE(q_.DoesLifeAssuredHaveMainBenefits("3", false));
    // The second call with the same life and flag used the kept answer.
    EXPECT_EQ(Evaluations(), 1);
    q_.SelectLifeAssured("4");  // moving changes nothing
    EXPECT_FALSE(q_.DoesLifeAssuredHaveMainBenefits("3", false));
    EXPECT_EQ(Evaluations(), 1);

    // A premium change evaluates again.
    q_.SetBenefitTotalPremium(10);
    EXPECT_FALSE(q_.DoesLifeAssuredHaveMainBenefits("3", false));
    // The result is the same as before, but the premium write made the kept answer out of date.
    EXPECT_EQ(Evaluations(), 2);

    // A second life changed by a column write, with equal counts and premium, is seen too.
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    // The write goes to the column and not through the property setter, so the kept answer has to
    // notice changes made that way too.
    q_.Table(TQuoteTable::Benefits)->ClientDataSet().Edit();
    q_.Table(TQuoteTable::Benefits)->ClientDataSet().FieldByName("sub_life_assured_seq_no").SetAsString("3");
    q_.Table(TQuoteTable::Benefits)->ClientDataSet().Post();
    // Life 3 has taken life 2's place as second life on the funeral benefit, so both answers swap.
    // Each life is a question of its own, which takes the count from 2 to 4.
    EXPECT_TRUE(q_.DoesLifeAssuredHaveMainBenefits("3", false));
    EXPECT_FALSE(q_.DoesLifeAssuredHaveMainBenefits("2", false));
    EXPECT_EQ(Evaluations(), 4);

    // Another quote with the same counts and premium is not answered from the old one.
    q_.InitializeDAO("");
    Lives(6);
    // Life 2 now owns an ordinary benefit, so the right answer for it is true, where the old quote
    // last said false. Four benefits, one rider and a premium of 10 are the same as before, so
    // those figures could not tell the two quotes apart.
    AddBenefit("2", "1", "WDLL");
    AddBenefit("3", "2", "TDCH", "1", "L");
    AddBenefit("4", "3", "WDLL");
    AddRider("4", "3", "1", "WPRE", "5");
    AddBenefit("6", "4", "WDLS", "", "L");
    q_.SelectFirstLifeRole();
    q_.SetBenefitTotalPremium(10);
    EXPECT_TRUE(q_.DoesLifeAssuredHaveMainBenefits("2", false));
}

}  // namespace
}  // namespace vx
