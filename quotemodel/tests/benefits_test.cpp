// The structure of a quote: benefit and rider numbers, a new benefit's defaults,
// removals with their cascades, qx rows, and the links to funeral benefits.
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

// Tests of adding and removing benefits, riders and qx rows on an in-memory quote. A test builds
// its rows with BuildQuoteFixture, moves to a life, benefit or rider, runs one operation and
// compares the tables. The operations work on the current rows, so the selection made beforehand
// is part of the input. Results are read in two ways: VisibleNumbers sees the rows that pass the
// filters of the current life and benefit, while Stored sees the whole table. A cascade that
// removes too much or too little on another life shows up in Stored alone.
class BenefitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        // The time of day is not midnight, so a payment date equal to a bare EncodeDate also shows
        // that the time part was dropped.
        clock_.now = EncodeDateTime(2026, 6, 1, 9, 30, 0, 0);
        SetClock(&clock_);
        q_.InitializeDAO("");
    }
    // SetClock was given the address of a member, so it has to be reset before the fixture is
    // destroyed; otherwise a dangling pointer would stay behind for the next test.
    void TearDown() override { SetClock(nullptr); }
    double BenefitFloat(const char* column) { return q_.Table(TQuoteTable::Benefits)->ClientDataSet().FieldByName(column).AsFloat(); }
    std::string BenefitText(const char* column) { return q_.Table(TQuoteTable::Benefits)->ClientDataSet().FieldByName(column).AsString(); }
    // A column of every stored row of a table, in storage order.
    std::string Stored(TQuoteTable t, const char* column) {
        // Reading through StoredRow bypasses the filters and leaves the cursor where it is, so no
        // cascade runs and the position checks that follow still mean something. An empty value
        // leaves nothing between its commas: ",1" is an empty first row and a 1.
        const TDataSet& ds = *q_.DataSetOf(t);
        const int col = ds.FieldIndex(column);
        std::string out;
        for (int i = 0; i < ds.TotalRowCount(); ++i) {
            if (i > 0) out += ",";
            out += ds.StoredRow(i)[static_cast<std::size_t>(col)].AsString();
        }
        return out;
    }
    // Writes the row directly instead of through InsertBenefit, so a test can give numbers that
    // the numbering would not hand out, such as an empty one or 99.
    void AddBenefit(const std::string& life, const std::string& seq, const std::string& description = "WDLL") {
        AppendQuoteRow(q_, TQuoteTable::Benefits,
                       {{"life_assured_seq_no", life}, {"seq_no", seq}, {"description", description}});
    }
    TManualClock clock_;
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(BenefitsTest, NextNumbersFillTheGapsAndDropRowsWithoutNumber) {
    // The first three numbers are lives, benefits for each life and riders for each benefit. Here
    // there are two lives and no benefits, so the first free number is 1.
    BuildQuoteFixture(q_, {2, 0, 0});
    EXPECT_EQ(q_.BenefitNumberForNewBenefit(), "1");
    AddBenefit("1", "1");
    AddBenefit("2", "2");
    AddBenefit("1", "4");
    AddBenefit("2", "");
    AddBenefit("2", "99");  // outside 1 to 50: marks nothing
    // Numbers 1, 2 and 4 are taken across both lives, so 3 is the lowest gap. The search must look
    // past the current life: on life 1 alone, 2 would seem free.
    EXPECT_EQ(q_.BenefitNumberForNewBenefit(), "3");
    // Asking for a number also deletes the row whose number is empty, while 99 stays although it
    // marks nothing.
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "seq_no"), "1,2,4,99");
    // The search covers the rows of life 2 as well but ends on life 1, whose filter hides 2 and
    // 99.
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::Benefits), "1,4");
}

TEST_F(BenefitsTest, TheFiftyFirstBenefitOrRiderIsRefused) {
    BuildQuoteFixture(q_, {1, 0, 0});
    for (int n = 1; n <= 50; ++n) q_.InsertBenefit("DL");
    EXPECT_EQ(q_.Table(TQuoteTable::Benefits)->ClientDataSet().RecordCount(), 50);
    // Caught by hand rather than with EXPECT_THROW because the message text is part of what is
    // checked.
    try {
        q_.InsertBenefit("DL");
        FAIL() << "a 51st benefit was added";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "maximum number of benefits reached");
    }
    // The refusal must leave no half-made row behind, so the count is the same as before the
    // attempt.
    EXPECT_EQ(q_.Table(TQuoteTable::Benefits)->ClientDataSet().RecordCount(), 50);
    // Riders have the same limit of 50. The rows are appended directly, and the refusal then comes
    // from the request for a number, before any insertion.
    for (int n = 1; n <= 50; ++n)
        AppendQuoteRow(q_, TQuoteTable::RiderBenefits, {{"seq_no", std::to_string(n)}});
    EXPECT_THROW(q_.BenefitNumberForNewRiderBenefit(), Exception);
}

TEST_F(BenefitsTest, ANewBenefitGetsItsCommissionDefaults) {
    // One inserted code and the commission fields expected on its new row. For DL and DLM the
    // as-and-when share is what the up-front share leaves of 100: 100 - 40 = 60.
    struct Case {
        std::string code;
        double upfront, asAndWhen, maximum;
        std::string penalty;
    };
    // Defaults of the fake product model: up-front 40, WDLM maximum 50, RFTS fee of
    // COMRSP1 3.5, MAW fee 4.25; the up-front share of the annuities comes from an
    // empty maximum.
    const Case cases[] = {
        {"DL", 40, 60, 100, "No"},
        {"DLM", 40, 60, 50, "No"},
        {"RFTA", 0, 0, 4.25, ""},
        {"RFTS", 0, 0, 3.5, ""},
        {"IMVS", 0, 0, 4.25, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starts again from an empty quote; without this the benefits of earlier cases would
        // remain and the new one would not get number 1.
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {1, 0, 0});
        EXPECT_EQ(q_.InsertBenefit(c.code), "1");
        EXPECT_EQ(q_.BenefitTemporaryCode(), c.code);
        EXPECT_DOUBLE_EQ(BenefitFloat("commission_up_front"), c.upfront);
        EXPECT_DOUBLE_EQ(BenefitFloat("commission_as_and_when"), c.asAndWhen);
        EXPECT_DOUBLE_EQ(BenefitFloat("commission_maximum"), c.maximum);
        EXPECT_EQ(BenefitText("TRF_PENALTY"), c.penalty);
    }
}

TEST_F(BenefitsTest, ANewBenefitsOtherDefaultsAndNumber) {
    // Life 1 holds benefits 1 and 2, life 2 holds 3 and 4, so the next number is 5 whichever life
    // is current.
    BuildQuoteFixture(q_, {2, 2, 1});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    // Cleared just before the insertion so that the check of Changed() further down shows that
    // InsertBenefit does not raise the flag itself.
    q_.SetChanged(false);
    EXPECT_EQ(q_.InsertBenefit("DL"), "5");
    EXPECT_EQ(q_.BenefitSeqNo(), "5");
    EXPECT_EQ(q_.BenefitLifeAssuredSeqNo(), "2");
    EXPECT_EQ(BenefitText("quote_code"), q_.QuoteCode());
    EXPECT_EQ(q_.BenefitAccessToCash(), "No");
    EXPECT_TRUE(q_.BenefitInsuredAmountEntered());
    EXPECT_EQ(q_.BenefitUnderwritingPercentage(), 100);
    EXPECT_EQ(q_.BenefitProfitMargin(), 100);
    EXPECT_EQ(BenefitText("NEED_OTHER1_NAME"), "Other cost 1");
    EXPECT_EQ(BenefitText("NEED_OTHER3_NAME"), "Other cost 3");
    EXPECT_EQ(q_.BenefitPaymentDate(), EncodeDate(2026, 6, 1));
    EXPECT_EQ(q_.BenefitCommissionTotalComm(), 5);
    EXPECT_EQ(q_.BenefitCommissionUpfrontComm(), 5);
    EXPECT_EQ(q_.BenefitKSTIGuaranteedDiscount(), 0);
    // BENEFIT_NO runs without gaps over the whole quote, not for each life, and the new row has
    // been given its place in that run.
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "BENEFIT_NO"), "1,2,3,4,5");
    // The new benefit landed on life 2, the life that was current at the insertion.
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::Benefits), "3,4,5");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "");  // the new benefit's riders
    EXPECT_FALSE(q_.Changed());

    // With the special offer "M" the varnels of the special group apply.
    q_.SetSpecialOffer("M");
    q_.InsertBenefit("DL");
    EXPECT_EQ(q_.BenefitUnderwritingPercentage(), 85);
    EXPECT_EQ(q_.BenefitProfitMargin(), 90);
}

TEST_F(BenefitsTest, ALockedQuoteKeepsTheProvisionalNumberOfANewBenefit) {
    // After the flag in fourth place come the qx rows for each benefit and for each rider; a
    // seventh number, used elsewhere, adds links. Benefit 1 therefore has two riders and a qx row
    // that must not show under the new benefit.
    BuildQuoteFixture(q_, {1, 1, 2, true, 1, 1});
    // Status 5 locks the quote. Insertion still works, but the renumbering that would turn -1 into
    // 2 is skipped.
    q_.SetQuoteStatus(5);
    q_.InsertBenefit("DL");
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "BENEFIT_NO"), "1,-1");
    // Without the renumbering the tables below still follow the new benefit.
    EXPECT_EQ(q_.BenefitSeqNo(), "2");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::BenefitQXValues, "QXNr"), "");
}

TEST_F(BenefitsTest, ABenefitWithLinksKeepsTheSecondLifeOfARemovedLife) {
    // Benefits 1, 2 and 3 sit on lives 1, 2 and 3 and name lives 2, 3 and 1. The links make the
    // difference here: without a link row, removing a life empties the references to it.
    BuildQuoteFixture(q_, {3, 1, 0, true, 0, 0, 1});  // every benefit links to the next life
    q_.RemoveLifeAssured("3", false);
    // Life 3's benefit took benefit 1, to which it linked, with it. Benefit 2 of life 2
    // names life 3 and has a link row: its reference stays.
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "seq_no"), "2");
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "sub_life_assured_seq_no"), "3");
}

TEST_F(BenefitsTest, RemovingARiderDropsTheQxRowsOfEveryRiderOfItsBenefit) {
    BuildQuoteFixture(q_, {2, 2, 3, true, 1, 2});
    // A total is stored first so that its disappearance after the removal can be seen.
    q_.SetTotalMonthlyPremium(500);
    // Stands on another life than the one the rider is removed from, so the removal has to travel
    // there and come back.
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "3"));
    q_.RemoveRiderBenefit("1", "2", "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "3");  // back where it was
    EXPECT_EQ(q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().TotalRowCount(), 11);
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "2"));
    // The remaining riders keep their numbers; the gap at 2 is not closed.
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "1,3");
    // 2 qx rows for each of 12 riders, less the 6 of benefit 2's three riders.
    EXPECT_EQ(q_.Table(TQuoteTable::RiderQXValues)->ClientDataSet().TotalRowCount(), 18);
    EXPECT_EQ(q_.TotalMonthlyPremium(), 0);
    // The value read above is 0 for a null field as well, so this check is what tells a cleared
    // total from a stored zero.
    EXPECT_TRUE(q_.Table(TQuoteTable::LMRQuote)->ClientDataSet().FieldByName("TOTAL_MONTHLY_PREMIUM").IsNull());
}

TEST_F(BenefitsTest, RemovingABenefitTakesItsRidersQxRowsAndLinks) {
    BuildQuoteFixture(q_, {3, 2, 2, true, 2, 1, 1});
    // Benefit 6 survives the removal, so the position can be checked by its number afterwards.
    ASSERT_TRUE(q_.SelectBenefitOnLife("3", "6"));
    // Benefit 2 of life 1 links to benefit 3 on life 2 (the fixture's link).
    q_.RemoveBenefit("1", "2", false);
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "seq_no"), "1,4,5,6");
    // Two riders for each surviving benefit. Benefit 3 was never named in the call, yet its riders
    // and qx rows went along with it.
    EXPECT_EQ(Stored(TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), "1,1,4,4,5,5,6,6");
    EXPECT_EQ(Stored(TQuoteTable::BenefitQXValues, "benefit_seq_no"), "1,1,4,4,5,5,6,6");
    EXPECT_EQ(Stored(TQuoteTable::RiderQXValues, "benefit_seq_no"), "1,1,4,4,5,5,6,6");
    // Its own link row went; benefit 3 went as a linked benefit, only its main part.
    EXPECT_EQ(Stored(TQuoteTable::LinkedBenefits, "benefit_seq_no"), "1,3,4,5,6");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "3");
    EXPECT_EQ(q_.BenefitSeqNo(), "6");

    // With OnlyMainBenefit the links stay.
    q_.RemoveBenefit("3", "5", true);
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "seq_no"), "1,4,6");
    EXPECT_EQ(Stored(TQuoteTable::LinkedBenefits, "benefit_seq_no"), "1,3,4,5,6");
}

TEST_F(BenefitsTest, RemovingALifeEmptiesItsSecondLifeReferences) {
    BuildQuoteFixture(q_, {3, 1, 1});  // benefit 1 of life 1 names life 2; benefit 2 of life 2 names life 3
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    q_.SetBenefitDescription("WDLT");  // a last-death benefit loses its cover-term fields too
    q_.SetBenefitTaperingAge(65);
    q_.SetBenefitFundingOption("LEVL");
    q_.SetBenefitTerm(20);
    // The flag starts false, so the check proves that the event fires during RemoveLifeAssured.
    bool removedFired = false;
    q_.OnLifeAssuredRemoved = [&] { removedFired = true; };
    q_.RemoveLifeAssured("2", false);
    EXPECT_TRUE(removedFired);
    EXPECT_EQ(Stored(TQuoteTable::LifeAssureds, "seq_no"), "1,3");
    EXPECT_EQ(Stored(TQuoteTable::LifeRole, "QUOTE_CLIENT_SEQ_NO"), "1,3");
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "seq_no"), "1,3");
    // Benefit 1 named life 2 and is now empty. Benefit 3 names life 1, because the fixture wraps
    // from the last life to the first, and is untouched.
    EXPECT_EQ(Stored(TQuoteTable::Benefits, "sub_life_assured_seq_no"), ",1");
    EXPECT_EQ(Stored(TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), "1,3");
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    // These fields were filled before the removal, so their being empty now comes from the loss of
    // the second life.
    EXPECT_EQ(q_.BenefitDescription(), "");
    EXPECT_TRUE(q_.IsBenefitTaperingAgeEmpty());
    EXPECT_EQ(q_.BenefitFundingOption(), "");
    EXPECT_EQ(q_.BenefitTerm(), 0);
}

TEST_F(BenefitsTest, QxRowsAreReadBackInTheOrderTheyWereAdded) {
    SetClock(nullptr);  // the log of today is read back
    BuildQuoteFixture(q_, {2, 2, 2});
    // New qx rows take their keys from the current life, benefit and rider, so both selections
    // must come before the insertions.
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    ASSERT_TRUE(q_.SelectRiderBenefit("2"));
    // Numbers go in as 2, 0, 1 so that the order of adding differs from a sorted order. The values
    // are 0.5 * n, that is 1, 0 and 0.5.
    for (std::int16_t n : {2, 0, 1}) q_.InsertBenefitQX(n, 0.5 * n, 0.25, 0.125, 1.5);
    q_.InsertRiderQX(7, 0.0625);
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::BenefitQXValues, "QXNr"), "2,0,1");
    // Values are written with a decimal comma, so "1,0,0,5" holds three values and not four: 1, 0
    // and 0,5.
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::BenefitQXValues, "QXValue"), "1,0,0,5");
    TMemTable& qx = q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet();
    qx.First();
    EXPECT_EQ(qx.FieldByName("life_assured_seq_no").AsString(), "2");
    EXPECT_EQ(qx.FieldByName("benefit_seq_no").AsString(), "4");
    EXPECT_EQ(qx.FieldByName("QXInactive2").AsFloat(), 1.5);
    TMemTable& rqx = q_.Table(TQuoteTable::RiderQXValues)->ClientDataSet();
    ASSERT_EQ(rqx.RecordCount(), 1);
    EXPECT_EQ(rqx.FieldByName("rider_seq_no").AsString(), "2");
    EXPECT_NE(env_.LogText().find("InsertBenefitQX QXValue=1 QXValue2=0,25 QXInactive=0,125 QXInactive2=1,5"),
              std::string::npos);

    q_.RemoveBenefitQXValues();
    EXPECT_EQ(qx.RecordCount(), 0);
    // Rider 2 still has its row and rider 1 now gets one. RemoveRiderQXValues must empty both
    // although rider 1 is current, hence the count of stored rows.
    ASSERT_TRUE(q_.SelectRiderBenefit("1"));
    q_.InsertRiderQX(1, 0.1);
    q_.RemoveRiderQXValues();
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "1");
    EXPECT_EQ(rqx.TotalRowCount(), 0);
}

TEST_F(BenefitsTest, AQxFailureIsLoggedAndRaised) {
    SetClock(nullptr);
    BuildQuoteFixture(q_, {1, 1, 0});
    // A closed table makes the insertion fail. The failure has to be written to the log and still
    // reach the caller.
    q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().Close();
    EXPECT_THROW(q_.InsertBenefitQX(1, 0.1, 0, 0, 0), std::exception);
    EXPECT_NE(env_.LogText().find("Exception(InsertBenefitQX)"), std::string::npos);
}

TEST_F(BenefitsTest, LinkedRowsFollowTheAgeOfTheirLife) {
    // A life's age, and the code and client type expected on the row that starts as WDEF with type
    // E.
    struct Case {
        int age;  // -1: the life is missing
        std::string code, type;
    };
    // The limit lies between 18 and 19: at 18 the row becomes TDCH with type K, at 19 it keeps its
    // values. A missing life is treated like a child.
    const Case cases[] = {{18, "TDCH", "K"}, {19, "WDEF", "E"}, {-1, "TDCH", "K"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {2, 1, 0});
        // Life 9 has no row in this quote, so its age cannot be found.
        const std::string life = c.age < 0 ? "9" : "2";
        if (c.age >= 0) {
            ASSERT_TRUE(q_.SelectLifeAssured("2"));
            q_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(c.age));
            ASSERT_TRUE(q_.SelectLifeAssured("1"));
        }
        // The second row, WDFB, refers to the same life and must keep its code and type in each
        // case.
        for (const char* code : {"WDEF", "WDFB"})
            AppendQuoteRow(q_, TQuoteTable::LinkedBenefits,
                           {{"benefit_seq_no", "1"}, {"client_seq_NO", life}, {"LINKED_BENEFIT_SEQ_NO", "2"},
                            {"benefit_Description", code}, {"client_type", "E"}});
        q_.SelectFirstLifeRole();
        q_.UpdateLinkedBenefitsAccordingToANB();
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::LinkedBenefits, "benefit_Description"), c.code + ",WDFB");
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::LinkedBenefits, "client_type"), c.type + ",E");
        EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    }
}

TEST_F(BenefitsTest, TheFuneralSplitAddsChildAndFamilyPremiums) {
    BuildQuoteFixture(q_, {4, 1, 0});
    // The premiums of the benefits on lives 1 to 4; each life has one benefit, so selecting the
    // life makes that benefit current for the write.
    const std::pair<const char*, double> premiums[] = {{"1", 50}, {"2", 10}, {"3", 20}, {"4", 30}};
    for (const auto& [life, premium] : premiums) {
        ASSERT_TRUE(q_.SelectLifeAssured(life));
        q_.SetBenefitTotalPremium(premium);
    }
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    // Client, linked benefit and code. Benefit 4 is linked twice, once as WDEF and once as WDFB.
    const char* links[][3] = {{"2", "2", "TDCH"}, {"3", "3", "TDCH"}, {"4", "4", "WDEF"}, {"4", "4", "WDFB"}};
    for (const auto& l : links)
        AppendQuoteRow(q_, TQuoteTable::LinkedBenefits,
                       {{"benefit_seq_no", "1"}, {"client_seq_NO", l[0]}, {"LINKED_BENEFIT_SEQ_NO", l[1]},
                        {"benefit_Description", l[2]}});
    q_.SelectFirstLifeRole();
    // Started at -1 so that a total that is never written cannot pass for a result.
    double kid = -1, family = -1;
    EXPECT_EQ(q_.GetSplitTotalPremiumsForCurrentFuneralBenefit(kid, family), 50);
    EXPECT_EQ(kid, 30);
    // Benefit 4's premium counts once in spite of its two link rows: 30, not 60. The child total
    // is 10 + 20 = 30, and the current benefit's own 50 is returned apart from both.
    EXPECT_EQ(family, 30);
    EXPECT_EQ(q_.BenefitSeqNo(), "1");
}

}  // namespace
}  // namespace vx
