// One-column writers and clearers, readable descriptions added on demand, the
// benefit list of a life, and switching the row-change cascades off and on.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::VisibleNumbers;
using Q = TKDesignerQuoteDataEntity;

// Drives the quote entity through its setters and clearers, then reads the stored columns back, so
// that a call touching the wrong row, the wrong column or the changed mark fails a test. Every
// test starts from a fresh fixture of three lives, two benefits per life and two riders per
// benefit, which gives 6 benefits and 12 riders and puts benefits 3 and 4 on life 2. Fill writes
// on the current benefit, so a test that depends on a certain row selects it first. Filtered views
// are checked through visible row numbers, whole tables through total row counts.
class WritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {3, 2, 2, false});
    }
    TField& Column(TQuoteTable t, const char* column) { return q_.DataSetOf(t)->FieldByName(column); }
    // Sets every listed benefit column to a value so that a clearer has something to clear.
    void Fill(std::initializer_list<const char*> columns) {
        TDataSet& b = *q_.DataSetOf(TQuoteTable::Benefits);
        b.Edit();
        for (const char* c : columns) {
            TField& f = b.FieldByName(c);
            // Text columns take "Y" and the others 7; neither is null nor equal to a value the
            // writers set, so a leftover is recognized.
            if (f.DataType() == TFieldType::ftString) f.SetAsString("Y");
            else f.SetAsInteger(7);
        }
        b.Post();
    }
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(WritersTest, ColumnWritersSetOrClearOneColumnWithoutAChangeMark) {
    struct Case {
        std::function<void(Q&)> write;
        const char* column;
        const char* value;  // nullptr: cleared
    };
    const Case cases[] = {
        {[](Q& q) { q.SetBenefitFundingOptionWith("SPLV"); }, "funding_option", "SPLV"},
        {[](Q& q) { q.SetBenefitGuaranteeOptionWith("G10"); }, "guarantee_option", "G10"},
        {[](Q& q) { q.SetBenefitGrowthTypeWith("DFIX"); }, "growth_type", "DFIX"},
        {[](Q& q) { q.ClearBenefitStepTerm(); }, "step_term", nullptr},
        {[](Q& q) { q.ClearBenefitCommutationAllowed(); }, "COMMUTATION_ALLOWED", nullptr},
        {[](Q& q) { q.ClearBenefitUpdateTotalOption(); }, "update_total_option", nullptr},
        {[](Q& q) { q.ClearBenefitGrowthPercentage(); }, "growth_percentage", nullptr},
        {[](Q& q) { q.ClearBenefitAccessToCash(); }, "access_to_cash", nullptr},
        {[](Q& q) { q.ClearBenefitMaturityValue(); }, "GUARANTEED_MATURITY_VALUE", nullptr},
        {[](Q& q) { q.ClearBenefitMonthlyPremium(); }, "monthly_premium", nullptr},
    };
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    for (const Case& c : cases) {
        // Without a value put in first, a clearer that did nothing could still pass on a column
        // that was null already.
        Fill({c.column});
        // Reset after Fill, so that an edit made by the helper cannot be mistaken for a change
        // mark set by the writer.
        q_.SetChanged(false);
        c.write(q_);
        const TField& f = Column(TQuoteTable::Benefits, c.column);
        if (c.value) EXPECT_EQ(f.AsString(), c.value) << c.column;
        else EXPECT_TRUE(f.IsNull()) << c.column;
        EXPECT_FALSE(q_.Changed()) << c.column;
        EXPECT_EQ(q_.BenefitSeqNo(), "4");
        // Only the current benefit's row changed.
        ASSERT_TRUE(q_.SelectBenefit("3"));
        EXPECT_TRUE(Column(TQuoteTable::Benefits, c.column).IsNull()) << c.column;
        // Back to benefit 4, because the next round's Fill and writer act on the current benefit.
        ASSERT_TRUE(q_.SelectBenefit("4"));
    }
}

TEST_F(WritersTest, FundingTypeClearingKeepsTheFundingOption) {
    const char* dependent[] = {"guarantee_option", "access_to_cash",    "growth_option",
                               "growth_type",      "growth_percentage", "NEED_LONGEVITY"};
    // The funding option is filled with the rest but is not in the dependent list: six columns
    // must become null while its "Y" survives.
    Fill({"guarantee_option", "access_to_cash", "growth_option", "growth_type", "growth_percentage", "NEED_LONGEVITY",
          "funding_option"});
    q_.ClearFundingTypeDependantFields();
    for (const char* c : dependent) EXPECT_TRUE(Column(TQuoteTable::Benefits, c).IsNull()) << c;
    EXPECT_EQ(Column(TQuoteTable::Benefits, "funding_option").AsString(), "Y");
}

TEST_F(WritersTest, QuoteRowAndLifeClearers) {
    q_.SetPolicyConforming("T");
    q_.StoreOtherMaturityDate(true, EncodeDate(2040, 1, 1));
    q_.SetLifeAssuredRetirementBoosterRetirementAge(60);
    // Shows that the date really was stored; otherwise the null check after the clearer would
    // prove nothing.
    ASSERT_FALSE(Column(TQuoteTable::LMRQuote, "OTHER_MATURITY_DATE").IsNull());
    q_.ClearRetirementBoosterMaturityDate();
    q_.ClearRetirementBoosterRetirementAge();
    q_.ClearPolicyConfirming();
    EXPECT_TRUE(Column(TQuoteTable::LMRQuote, "OTHER_MATURITY_DATE").IsNull());
    EXPECT_TRUE(Column(TQuoteTable::LMRQuote, "policy_conforming").IsNull());
    EXPECT_TRUE(Column(TQuoteTable::LifeAssureds, "RETIREMENT_BOOSTER_AGE").IsNull());
}

TEST_F(WritersTest, WritersWithoutACurrentBenefitAddNoRow) {
    // Life 4 gets a life row and a role row but no benefit, so once it is selected the writers
    // have no benefit or rider row to write on.
    AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "4"}});
    AppendQuoteRow(q_, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "4"}, {"CLIENT_ROLE", "1"}});
    ASSERT_TRUE(q_.SelectLifeAssured("4"));
    const int before = q_.DataSetOf(TQuoteTable::Benefits)->TotalRowCount();
    q_.SetBenefitFundingOptionWith("SPLV");
    q_.ClearBenefitStepTerm();
    q_.ClearFundingTypeDependantFields();
    q_.SetRiderBenefitReadibleDescription("x");
    EXPECT_EQ(q_.DataSetOf(TQuoteTable::Benefits)->TotalRowCount(), before);
    // Three lives with two benefits of two riders each give 12; the write without a current rider
    // must not add a thirteenth.
    EXPECT_EQ(q_.DataSetOf(TQuoteTable::RiderBenefits)->TotalRowCount(), 12);
    TStringList list;
    // The old entry must go even though there is no benefit to put in its place.
    list.Add("stale");
    q_.GetAllBenefits(list);
    EXPECT_EQ(list.Count(), 0);
}

// The rider table as a quote file of an older program leaves it: without the column.
void DropColumn(TMemTable& table, const std::string& column) {
    const bool filtered = table.Filtered();
    // The rows hidden by the filter have to take part in the copy, or the riders of the other
    // benefits could be lost on the way back.
    table.SetFiltered(false);
    TMemTable copy;
    for (const TFieldDef& d : table.FieldDefs())
        if (d.Name != column) copy.AddFieldDef(d.Name, d.DataType, d.Size);
    copy.CreateDataSet();
    copy.CopyDataSet(table, {false, true, true});
    // The same table object takes over the reduced structure, so references to it that the test
    // already holds stay usable.
    table.CopyDataSet(copy);
    table.SetFiltered(filtered);
}

TEST_F(WritersTest, TheReadableDescriptionColumnIsAddedOnTheFirstWrite) {
    TMemTable& riders = q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    TMemTable& benefits = q_.Table(TQuoteTable::Benefits)->ClientDataSet();
    // The rows of both tables are about to be replaced, which must not set off the row-change
    // cascades.
    q_.DisableAllDatasetCallbacks();
    DropColumn(riders, "RIDER_BENEFIT_EXTRA_DESC");
    DropColumn(benefits, "BENEFIT_EXTRA_DESC");
    q_.EnableAllDatasetCallbacks();
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    ASSERT_TRUE(q_.SelectRiderBenefit("2"));
    ASSERT_LT(riders.FieldIndex("RIDER_BENEFIT_EXTRA_DESC"), 0);
    // A missing column reads as empty text instead of failing.
    EXPECT_EQ(q_.RiderBenefitReadibleDescription(), "");
    EXPECT_EQ(q_.BenefitReadibleDescription(), "");
    EXPECT_LT(riders.FieldIndex("RIDER_BENEFIT_EXTRA_DESC"), 0) << "reading adds nothing";

    // Kept for comparison: adding the column must leave the filter text, its active state and the
    // visible riders as they were.
    const std::string filter = riders.Filter();
    q_.SetRiderBenefitReadibleDescription("Waiver of premium");
    EXPECT_EQ(riders.TotalRowCount(), 12) << "the riders of every benefit of every life stay";
    EXPECT_EQ(riders.Filter(), filter);
    EXPECT_TRUE(riders.Filtered());
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits), "1,2");
    ASSERT_TRUE(q_.SelectRiderBenefit("2"));
    EXPECT_EQ(q_.RiderBenefitReadibleDescription(), "Waiver of premium");
    EXPECT_EQ(riders.FieldByName("RIDER_BENEFIT_EXTRA_DESC").Size(), 64);
    int written = 0;
    const int col = riders.FieldIndex("RIDER_BENEFIT_EXTRA_DESC");
    // Goes through the stored rows, hidden ones included, to show that one rider got the text and
    // the other 11 stayed empty.
    for (int i = 0; i < riders.TotalRowCount(); ++i) written += riders.StoredRow(i)[static_cast<std::size_t>(col)].IsEmptyOrNull() ? 0 : 1;
    EXPECT_EQ(written, 1);

    q_.SetBenefitReadibleDescription("Life cover");
    EXPECT_EQ(q_.BenefitSeqNo(), "4");
    EXPECT_EQ(q_.BenefitReadibleDescription(), "Life cover");
    EXPECT_EQ(benefits.TotalRowCount(), 6);
    EXPECT_EQ(q_.BenefitFullDescription(), "Life cover");  // the property reads the same column
}

TEST_F(WritersTest, AllBenefitsOfTheCurrentLifeInTableOrder) {
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    ASSERT_TRUE(q_.SelectBenefit("4"));
    ASSERT_TRUE(q_.SelectRiderBenefit("2"));
    // Gives benefit 4 its own code and description, so that the two entries differ; an entry reads
    // code=description, here IO=DMIO.
    q_.SetBenefitDescription("DMIO");
    q_.SetBenefitTemporaryCode("IO");
    ASSERT_TRUE(q_.SelectBenefit("3"));
    // Changing the benefit changes the riders shown, so the rider is chosen again. Both selections
    // must survive the listing of the benefits.
    ASSERT_TRUE(q_.SelectRiderBenefit("2"));
    TStringList list;
    list.Add("stale");
    q_.GetAllBenefits(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "DL=WDLL");
    EXPECT_EQ(list[1], "IO=DMIO");
    EXPECT_EQ(q_.BenefitSeqNo(), "3");
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "2");
}

TEST_F(WritersTest, CascadesSwitchedOffAndOn) {
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.DisableAllDatasetCallbacks();
    TMemTable& lives = q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    // Moves to life 3 while the cascades are off, so the benefit view is not renewed.
    lives.Last();
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::Benefits), "1,2") << "the benefits still show life 1";
    for (TQuoteTable t : {TQuoteTable::LifeRole, TQuoteTable::Benefits, TQuoteTable::RiderQXValues, TQuoteTable::DOC})
        EXPECT_TRUE(q_.Table(t)->IgnoreAfterScrollCallback());
    q_.EnableAllDatasetCallbacks();
    // The table already stands on the last life; going to the first one and back makes a real row
    // change now that the cascades work again.
    lives.First();
    lives.Last();
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::Benefits), "5,6");
}

}  // namespace
}  // namespace vx
