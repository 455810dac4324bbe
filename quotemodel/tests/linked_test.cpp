// Benefits that involve other lives: riders, linked benefits of funeral covers,
// second lives, waivers naming a life, and the totals over linked benefits.
#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "foundation/tests/manualclock.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TManualClock;
using testing::TQuoteTestEnvironment;
using testing::VisibleNumbers;

// Builds small quotes in a real data entity, changes covers, riders and second lives through its
// methods, and reads the in-memory tables back to see what each call did. The entity has a current
// life, benefit and rider, and its getters and setters act on those rows, so a test first selects
// where it stands. Calls that reach into another life are checked twice: for what they changed
// there, and for leaving the owner's benefit current.
class LinkedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        clock_.now = EncodeDateTime(2026, 6, 1, 9, 30, 0, 0);
        SetClock(&clock_);
        q_.InitializeDAO("");
    }
    // The clock handed over in SetUp is a member of this fixture, so the pointer is dropped here,
    // before the fixture and its clock are destroyed.
    void TearDown() override { SetClock(nullptr); }
    // Lives 1..n; life 1 holds benefit 1 with the description and second life given.
    void Quote(int lives, const std::string& description, const std::string& subLife = "") {
        // The fixture makes no benefits or riders of its own, so the row appended next is the
        // quote's only benefit and the first benefit a test creates gets number 2.
        BuildQuoteFixture(q_, {lives, 0, 0, false});
        AppendQuoteRow(q_, TQuoteTable::Benefits,
                       {{"life_assured_seq_no", "1"}, {"seq_no", "1"}, {"description", description},
                        {"sub_life_assured_seq_no", subLife}, {"BENEFIT_NO", 1LL}});
        // Selecting once the rows are in leaves life 1 and benefit 1 current, the start the tests
        // count on.
        q_.SelectFirstLifeRole();
    }
    // Writes the rider's row directly instead of through InsertRiderBenefit, so it holds just
    // these five columns. Callers select their position again after the last rider is added.
    void AddRider(const std::string& life, const std::string& benefit, const std::string& seq,
                  const std::string& description, const std::string& subLife) {
        AppendQuoteRow(q_, TQuoteTable::RiderBenefits,
                       {{"life_assured_seq_no", life}, {"BENEFIT_SEQ_NO", benefit}, {"seq_no", seq},
                        {"description", description}, {"sub_life_assured_seq_no", subLife}});
    }
    // Position as life/benefit/rider. With no rider on the benefit the last part is empty, as in
    // "1/1/".
    std::string Where() { return q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo(); }
    // Reads the row the linked table stands on, so a test locates the row it wants first.
    std::string Linked(const char* column) { return q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().FieldByName(column).AsString(); }
    // The benefits of a life as "seq:description:type:second life", joined by ",".
    std::string BenefitsOf(const std::string& life) {
        // The walk below moves the current life and benefit. The guard puts them back on each way
        // out, including the early return.
        TQuotePositionGuard guard(q_);
        // A life that is not on the quote gives "?", which keeps it apart from a life without
        // benefits, which gives "".
        if (!q_.SelectLifeAssured(life)) return "?";
        std::string out;
        TMemTable& b = q_.Table(TQuoteTable::Benefits)->ClientDataSet();
        // The entity's benefit getters read the row this table stands on, so stepping through the
        // table is what changes their results.
        for (b.First(); !b.Eof(); b.Next()) {
            if (!out.empty()) out += ",";
            out += q_.BenefitSeqNo() + ":" + q_.BenefitDescription() + ":" + q_.BenefitType() + ":" +
                   q_.BenefitSubLifeAssuredSeqNo();
        }
        return out;
    }

    TManualClock clock_;
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

// Each call puts a benefit of type L on the other life, with the owner's life 1 as its second
// life, and adds a linked row to the owner's benefit. Numbers run over the whole quote and not per
// life: benefit 1 exists, so lives 3, 4 and 2 get 2, 3 and 4 in the order of the calls.
TEST_F(LinkedTest, AChildFuneralCoverIsALinkedBenefitOfTheChild) {
    Quote(4, "WDFB");
    struct Case {
        const char *life, *code, *relationship, *clientType;
    };
    // The client type follows from the relationship: SON gives K, AUNT gives E, and no
    // relationship leaves it empty.
    const Case cases[] = {{"3", "TDCH", "SON", "K"}, {"4", "WDEF", "AUNT", "E"}, {"2", "WDFB", "", ""}};
    for (const Case& c : cases) {
        const std::string n = q_.CreateFuneralBenefitOnNotUnderwrittenLife(c.life, c.code, c.relationship);
        EXPECT_EQ(BenefitsOf(c.life), n + ":" + c.code + ":L:1");
        EXPECT_EQ(Where(), "1/1/") << "the owner benefit stays current";
        // client_seq_NO holds the life that carries the linked benefit, while benefit_seq_no holds
        // the owner's benefit.
        ASSERT_TRUE(q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().Locate("client_seq_NO", {TValue(c.life)}));
        EXPECT_EQ(Linked("benefit_seq_no"), "1");
        EXPECT_EQ(Linked("benefit_Description"), c.code);
        EXPECT_EQ(Linked("LINKED_BENEFIT_SEQ_NO"), n);
        EXPECT_EQ(Linked("client_type"), c.clientType);
        EXPECT_EQ(Linked("relationship"), c.relationship);
        EXPECT_EQ(Linked("quote_code"), q_.QuoteCode());
    }
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::LinkedBenefits, "LINKED_BENEFIT_SEQ_NO"), "2,3,4");
    // A life that is not on the quote gets nothing, and the owner's life gains nothing.
    EXPECT_EQ(q_.CreateFuneralBenefitOnNotUnderwrittenLife("9", "TDCH", "SON"), "");
    EXPECT_EQ(BenefitsOf("1"), "1:WDFB::");
    EXPECT_EQ(q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().RecordCount(), 3);
}

// The old second life loses its linked cover on two conditions: the life really changes, and the
// owner benefit is a funeral cover. The first half tests the change with WDFB, the second half
// repeats it with WDLT.
TEST_F(LinkedTest, ChangingTheSpouseRemovesTheOldSpousesFuneralCover) {
    Quote(3, "WDFB", "2");
    q_.CreateFuneralBenefitOnSubLife();
    EXPECT_EQ(BenefitsOf("2"), "2:WDFB:L:1");
    EXPECT_EQ(q_.GetSubLifeLinkedBenefitSeqNo(), "2");
    q_.UpdateSubLifeAssured("2");  // the same spouse: nothing goes
    EXPECT_EQ(BenefitsOf("2"), "2:WDFB:L:1");
    // Life 2 had just the linked cover, so its list becomes empty, and the owner's second life is
    // now 3.
    q_.UpdateSubLifeAssured("3");
    EXPECT_EQ(q_.BenefitSubLifeAssuredSeqNo(), "3");
    EXPECT_EQ(BenefitsOf("2"), "");
    EXPECT_EQ(Where(), "1/1/");

    // The second life of another benefit changes alone.
    q_.InitializeDAO("");
    Quote(3, "WDLT", "2");
    // This builds by hand the same link as above: benefit 2 of type L on life 2, tied to benefit
    // 1. It names no second life, so its text ends in a bare colon.
    AppendQuoteRow(q_, TQuoteTable::Benefits,
                   {{"life_assured_seq_no", "2"}, {"seq_no", "2"}, {"description", "WDFB"}, {"BENEFIT_TYPE", "L"}});
    AppendQuoteRow(q_, TQuoteTable::LinkedBenefits,
                   {{"benefit_seq_no", "1"}, {"client_seq_NO", "2"}, {"LINKED_BENEFIT_SEQ_NO", "2"}});
    q_.SelectFirstLifeRole();
    q_.UpdateSubLifeAssured("3");
    EXPECT_EQ(q_.BenefitSubLifeAssuredSeqNo(), "3");
    EXPECT_EQ(BenefitsOf("2"), "2:WDFB:L:");
}

// A linked benefit is found by life and benefit number together. Here life 3 holds benefit 2 and
// life 2 holds benefit 3.
TEST_F(LinkedTest, RemovingALinkedBenefitTakesItsRowAndTheBenefitOnTheOtherLife) {
    Quote(3, "WDFB");
    const std::string child = q_.CreateFuneralBenefitOnNotUnderwrittenLife("3", "TDCH", "SON");
    const std::string other = q_.CreateFuneralBenefitOnNotUnderwrittenLife("2", "WDEF", "");
    q_.SetTotalMonthlyPremium(99);
    // Benefit 3 exists, but on life 2, so the pair 3 and 3 matches no linked row. Both rows stay,
    // yet the total of 99 is still reset to 0.
    q_.RemoveLinkedBenefit("3", other, false);  // no such pair: only the totals go
    EXPECT_EQ(q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().RecordCount(), 2);
    EXPECT_EQ(q_.TotalMonthlyPremium(), 0);
    q_.RemoveLinkedBenefit("3", child, false);
    EXPECT_EQ(BenefitsOf("3"), "");
    EXPECT_EQ(BenefitsOf("2"), other + ":WDEF:L:1");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::LinkedBenefits, "client_seq_NO"), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "1");
}

// A total is the owner's amount plus those of its linked benefits. Unless zeros are ignored, one
// zero among them makes the whole total 0, so a partly calculated cover shows no partial sum.
TEST_F(LinkedTest, FuneralTotalsOverLinkedBenefits) {
    struct Case {
        double own, first, second;
        bool ignoreZero;
        double total;
    };
    // With 100, 0 and 30 the total is 0 when zeros count and 130 when they are ignored. The
    // owner's own zero follows the same rule: 0, 20 and 30 give 0 or 50.
    const Case cases[] = {
        {100, 20, 30, false, 150}, {100, 20, 30, true, 150}, {0, 20, 30, false, 0},
        {0, 20, 30, true, 50},     {100, 0, 30, false, 0},   {100, 0, 30, true, 130},
        {100, 20, 0, false, 0},
    };
    for (const Case& c : cases) {
        q_.InitializeDAO("");
        Quote(3, "WDFB", "2");
        q_.CreateFuneralBenefitOnSubLife();
        const std::string child = q_.CreateFuneralBenefitOnNotUnderwrittenLife("3", "TDCH", "");
        // A linked row whose benefit is gone adds nothing.
        AppendQuoteRow(q_, TQuoteTable::LinkedBenefits,
                       {{"benefit_seq_no", "1"}, {"client_seq_NO", "3"}, {"LINKED_BENEFIT_SEQ_NO", "40"}});
        const std::pair<std::string, double> premiums[] = {{"2", c.first}, {child, c.second}};
        for (const auto& [benefit, premium] : premiums) {
            // The guard ends with each pass, so the owner's benefit is current again when its own
            // premium and amount are set after the loop.
            TQuotePositionGuard guard(q_, true);
            ASSERT_TRUE(q_.SelectBenefitOnLife(benefit == "2" ? "2" : "3", benefit));
            q_.SetBenefitTotalPremium(premium);
            // Insured amounts are the premiums times 1000, which lets one expected total check
            // both methods.
            q_.SetBenefitInsuredAmount(premium * 1000);
        }
        q_.SetBenefitTotalPremium(c.own);
        q_.SetBenefitInsuredAmount(c.own * 1000);
        const std::string label = std::to_string(c.own) + "/" + std::to_string(c.first) + "/" +
                                  std::to_string(c.second) + "/" + (c.ignoreZero ? "ignore" : "count");
        // The linked row to missing benefit 40 must not count as a zero either: 100, 20 and 30
        // still give 150 when zeros count.
        EXPECT_EQ(q_.GetTotalPremiumsForCurrentFuneralBenefit(c.ignoreZero), c.total) << label;
        EXPECT_EQ(q_.GetTotalSumAssuredForCurrentFuneralBenefit(c.ignoreZero), c.total * 1000) << label;
        EXPECT_EQ(Where(), "1/1/");
    }
}

TEST_F(LinkedTest, TheSecondLifesLinkedBenefitValuesAndSpouseData) {
    Quote(2, "WDFB", "2");
    // Starting at -1 shows that a failed read sets its outputs to 0 and does not leave them alone;
    // untouched they would add up to -4.
    double amount = -1, premium = -1, loading = -1;
    std::int16_t guarantee = -1;
    EXPECT_FALSE(q_.GetSubLifeLinkedBenefitValues(amount, premium, loading, guarantee));
    EXPECT_EQ(amount + premium + loading + guarantee, 0);
    // An update without a linked benefit must not create one.
    q_.UpdateSubLifeLinkedBenefit(1, 2, 3, 4);  // nothing to write to
    EXPECT_EQ(BenefitsOf("2"), "");

    q_.CreateFuneralBenefitOnSubLife();
    q_.UpdateSubLifeLinkedBenefit(20000, 35.5, 2.25, 5);
    EXPECT_EQ(q_.BenefitInsuredAmount(), 0) << "the owner's values stay";
    ASSERT_TRUE(q_.GetSubLifeLinkedBenefitValues(amount, premium, loading, guarantee));
    EXPECT_EQ(amount, 20000);
    EXPECT_EQ(premium, 35.5);
    EXPECT_EQ(loading, 2.25);
    EXPECT_EQ(guarantee, 5);

    {
        // Monthly premium and title are set on life 2 itself. The guard's scope then returns to
        // the owner, from where the spouse data is asked for.
        TQuotePositionGuard guard(q_, true);
        ASSERT_TRUE(q_.SelectBenefitOnLife("2", "2"));
        // Differs on purpose from the total premium of 35.5, because the spouse data must report
        // the monthly premium.
        q_.SetBenefitMonthlyPremium(12.5);
        q_.SetLifeAssuredTitle(2);
    }
    std::string spouse;
    double sAmount = 0, sLoading = 0, sPremium = 0;
    std::int32_t sGuarantee = 0, sTitle = 0;
    // The outputs run amount, loading, premium here, while GetSubLifeLinkedBenefitValues has
    // premium before loading. All are doubles, so a mix-up would compile.
    ASSERT_TRUE(q_.GetSpouseFuneralData(spouse, sAmount, sLoading, sPremium, sGuarantee, sTitle));
    EXPECT_EQ(spouse, q_.GetLifeAssuredDescriptionFromCode("2", 0));
    EXPECT_NE(spouse.find("Life2"), std::string::npos);
    EXPECT_EQ(sTitle, 2);
    EXPECT_EQ(sAmount, 20000);
    EXPECT_EQ(sLoading, 2.25);
    EXPECT_EQ(sPremium, 12.5);
    EXPECT_EQ(sGuarantee, 5);
    EXPECT_EQ(Where(), "1/1/");
}

// Each insert makes the new rider current, so the checks after it read that rider's row. The four
// income codes get a waiting period of 1 and a payment term of 3, and WDAL leaves both null.
TEST_F(LinkedTest, ANewRiderTakesItsDefaultsAndIncomeRidersTheirTerms) {
    Quote(1, "WDLL");
    struct Case {
        const char* code;
        bool incomeTerms;
    };
    const Case cases[] = {{"IBTP", true}, {"IBIP", true}, {"IBBP", true}, {"IBBS", true}, {"WDAL", false}};
    for (const Case& c : cases) {
        q_.InsertRiderBenefit(c.code);
        const TDataSet& r = q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        EXPECT_EQ(q_.RiderBenefitTemporaryCode(), c.code);
        EXPECT_EQ(r.FieldByName("life_assured_seq_no").AsString(), "1");
        EXPECT_EQ(r.FieldByName("benefit_seq_no").AsString(), "1");
        EXPECT_EQ(r.FieldByName("profit_margin").AsFloat(), 100) << "no special offer M";
        EXPECT_FALSE(r.FieldByName("Insured_amount_entered").AsBoolean());
        EXPECT_EQ(r.FieldByName("WAITING_PERIOD").IsNull(), !c.incomeTerms) << c.code;
        EXPECT_EQ(r.FieldByName("BENEFIT_PAYMENT_TERM").IsNull(), !c.incomeTerms) << c.code;
        if (c.incomeTerms) {
            EXPECT_EQ(r.FieldByName("WAITING_PERIOD").AsInteger(), 1);
            EXPECT_EQ(r.FieldByName("BENEFIT_PAYMENT_TERM").AsInteger(), 3);
        }
    }
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "1,2,3,4,5");
    EXPECT_EQ(q_.GetDefaultBenfitProfitPerc("WDAL"), 100);
    // The offer changes the default from 100 to the product model's figure, so the expected value
    // is read from there.
    q_.SetSpecialOffer("M");
    EXPECT_EQ(q_.GetDefaultBenfitProfitPerc("WDAL"), env_.ProductDefinitions.ProfitVarnel);
}

// The two removals differ in reach. The first takes the WROL and WROI riders that name the life,
// on other lives' benefits too; the second also takes the WPRE rider that names it.
TEST_F(LinkedTest, WaiversNamingALife) {
    Quote(3, "WDLL");
    AppendQuoteRow(q_, TQuoteTable::Benefits, {{"life_assured_seq_no", "3"}, {"seq_no", "2"}, {"description", "WDLL"}});
    AddRider("1", "1", "1", "WPRE", "2");
    AddRider("1", "1", "2", "WROL", "2");
    AddRider("1", "1", "3", "WROI", "3");
    AddRider("3", "2", "4", "WROI", "2");
    AddRider("3", "2", "5", "WDAL", "");
    q_.SelectFirstLifeRole();
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    q_.SetBenefitInsuredAmount(50000);  // calculated: the amount was not entered
    q_.SetTotalMonthlyPremium(70);
    // Of the five riders, 2 and 4 go. Rider 3 is a WROI but names life 3, rider 1 is a WPRE, and
    // rider 5 names no life.
    q_.RemoveRetrenchWaiversWithSubLifeAssured("2");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "3") << "back on the life that was current";
    EXPECT_EQ(q_.BenefitInsuredAmount(), 0) << "the benefits walked lose their calculated values";
    EXPECT_EQ(q_.TotalMonthlyPremium(), 0);
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "5");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "1,3") << "the premium waiver stays";
    q_.RemoveBenefitsWithSubLifeAssured("2");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "3");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
}

TEST_F(LinkedTest, ARidersLifeCarriesTheLifesDescription) {
    Quote(3, "WDLL");
    AddRider("1", "1", "1", "WPRE", "2");
    AddRider("1", "1", "2", "WROL", "3");
    AddRider("1", "1", "3", "WROI", "2");
    q_.SelectFirstLifeRole();
    ASSERT_TRUE(q_.SelectRiderBenefit("2"));
    // Moves rider 2 from life 3 to life 2, after which all three riders name life 2. The details
    // text must change along with the number.
    q_.SetRiderLifeAssured("2");
    EXPECT_EQ(q_.RiderSubLifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.RiderBenefitSubLifeDetails(), q_.GetLifeAssuredDescriptionFromCode("2", 0));
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    q_.SetLifeAssuredFirstName("Renamed");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    ASSERT_TRUE(q_.SelectRiderBenefit("1"));
    // Rider 1 is current, but riders 2 and 3 must get the new text as well.
    q_.UpdateRiderSubLifeDetailsForLife("2");
    const std::string renamed = q_.GetLifeAssuredDescriptionFromCode("2", 0);
    // Makes sure the text compared below really holds the new name, or the old one could pass.
    ASSERT_NE(renamed.find("Renamed"), std::string::npos);
    TMemTable& riders = q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    std::string details;
    for (riders.First(); !riders.Eof(); riders.Next()) details += q_.RiderBenefitSubLifeDetails() + "|";
    EXPECT_EQ(details, renamed + "|" + renamed + "|" + renamed + "|");
    riders.First();
}

}  // namespace
}  // namespace vx
