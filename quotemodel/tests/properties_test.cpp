// Reading and writing the quote through its indexed properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// A bound control that counts how often the model pushes a value into it. It never
// holds the model's value, so every notification reaches it.
class TCountingTarget : public IPropertyAccess {
public:
    // Tests compare this with the number of writes to tell which of them notified.
    int Pushes = 0;
    TValue Last;
    TPropertyKind PropertyKind(std::string_view) const override { return TPropertyKind::Text; }
    TValue GetProperty(std::string_view) const override { return TValue(); }
    void SetProperty(std::string_view, const TValue& v) override {
        ++Pushes;
        Last = v;
    }
};

// Two lives with two benefits each and two riders on each benefit. Benefit numbers run on across
// lives: life 1 has 1 and 2, life 2 has 3 and 4.
class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {2, 2, 2});
    }
    void TearDown() override { ApplyCountry(0); }
    // Binds a counting target to a property; the push that binding makes is not counted.
    std::shared_ptr<TCountingTarget> Watch(const std::string& property) {
        auto t = std::make_shared<TCountingTarget>();
        q_.Bind(property, t, "Value");
        t->Pushes = 0;
        return t;
    }
    // Reads the stored value past the property getters. Those return 0 or an empty text for a null
    // column, so only this shows whether something was really stored.
    TValue Column(TQuoteTable t, const char* column) { return q_.DataSetOf(t)->FieldByName(column).Value(); }
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(PropertyTest, EveryTypeRoundTrips) {
    q_.SetLifeAssuredFirstName("Anna");
    EXPECT_EQ(q_.LifeAssuredFirstName(), "Anna");
    q_.SetBenefitInsuredAmount(1234.5);
    EXPECT_DOUBLE_EQ(q_.BenefitInsuredAmount(), 1234.5);
    // The birth date is checked as a date and then through two text readers, which must both agree
    // with DateToStr.
    const TDateTime dob = EncodeDate(1985, 6, 30);
    q_.SetLifeAssuredDateOfBirth(dob);
    EXPECT_EQ(q_.LifeAssuredDateOfBirth(), dob);
    EXPECT_EQ(q_.GetLifeAssuredDateOfBirthAsString(), DateToStr(dob));
    EXPECT_EQ(q_.LifeAssuredDateOfBirthAsString(), DateToStr(dob));
    q_.SetBenefitInsuredAmountEntered(true);
    EXPECT_TRUE(q_.BenefitInsuredAmountEntered());
    q_.SetIsTemplate(true);  // a text column: "T"
    EXPECT_TRUE(q_.IsTemplate());
    EXPECT_EQ(Column(TQuoteTable::DOC, "IS_TEMPLATE").AsString(), "T");
    q_.SetLifeAssuredEducation(3);
    EXPECT_EQ(q_.LifeAssuredEducation(), 3);
    // A negative value shows that the sign survives storing and reading.
    q_.SetBenefitGuaranteeTerm(-20);
    EXPECT_EQ(q_.BenefitGuaranteeTerm(), -20);
    // This is 2^53 + 1, which a double cannot hold exactly. If the value passed through a
    // floating-point number on the way, it would come back as 9007199254740992.
    q_.SetLifeAssuredCRMClientID(9007199254740993LL);
    EXPECT_EQ(q_.LifeAssuredCRMClientID(), 9007199254740993LL);
    q_.SetLifeAssuredNumberOfEmployees(7);
    EXPECT_EQ(q_.LifeAssuredNumberOfEmployees(), 7u);
    EXPECT_EQ(Column(TQuoteTable::LifeAssureds, "NUMBEROFEMPLOYEES").AsInteger(), 7);
    // The same values through the index accessors.
    EXPECT_EQ(q_.GetStringByIndex(TQuoteProp::LifeAssuredFirstName), "Anna");
    // Index 34 is the insured amount set above and 137 the client id. The named properties and the
    // index accessors must reach the same columns.
    EXPECT_DOUBLE_EQ(q_.GetFloatByIndex(34), 1234.5);
    EXPECT_EQ(q_.GetInt64ByIndex(137), 9007199254740993LL);
}

// None of these columns was filled by the fixture, apart possibly from the birth date, so each
// getter has to turn null into the empty value of its own type.
TEST_F(PropertyTest, EmptyColumnsReadAsTheEmptyValue) {
    EXPECT_EQ(q_.LifeAssuredSecondName(), "");
    EXPECT_EQ(q_.BenefitTotalPremium(), 0.0);
    EXPECT_EQ(q_.BenefitPaymentDate(), 0.0);
    EXPECT_FALSE(q_.BenefitIsBoostedRA());
    EXPECT_EQ(q_.LifeAssuredEducation(), 0);
    EXPECT_EQ(q_.LifeAssuredEventParticipation(), 0);
    EXPECT_EQ(q_.ApplicantCRMClientID(), 0);
    EXPECT_EQ(q_.LifeAssuredNumberOfEmployees(), 0u);
    // Holds whether or not the fixture sets a birth date: the text is empty exactly when the date
    // is 0.
    EXPECT_EQ(q_.GetLifeAssuredDateOfBirthAsString().empty(), q_.LifeAssuredDateOfBirth() == 0);
}

TEST_F(PropertyTest, AnEqualWriteChangesNothingButTextStillNotifies) {
    auto target = Watch("LifeAssuredFirstName");
    // Building the fixture and earlier writes may have set the flag. It is cleared so that it
    // reports only the write that follows.
    q_.SetChanged(false);
    q_.SetLifeAssuredFirstName("Bea");
    EXPECT_TRUE(q_.Changed());
    EXPECT_EQ(target->Pushes, 1);
    EXPECT_EQ(target->Last.AsString(), "Bea");
    q_.SetChanged(false);
    // The generation must stand still for an equal write, as answers remembered under it are still
    // valid.
    const auto generation = q_.WriteGeneration();
    q_.SetLifeAssuredFirstName("Bea");
    EXPECT_FALSE(q_.Changed());
    EXPECT_EQ(q_.WriteGeneration(), generation);
    EXPECT_EQ(target->Pushes, 2);  // text notifies whether or not it changed
    // An empty text on a null column is no change either.
    q_.SetLifeAssuredSecondName("");
    EXPECT_FALSE(q_.Changed());
    // The getter would return an empty text in either case, so the column itself is checked to be
    // null still.
    EXPECT_TRUE(Column(TQuoteTable::LifeAssureds, "second_name").IsNull());
}

TEST_F(PropertyTest, BooleansNotifyOnlyWhenTheyChange) {
    auto target = Watch("BenefitInsuredAmountEntered");
    // The empty column reads as false, so the first write is a change and the second is not. That
    // makes one push for two writes, unlike text.
    q_.SetBenefitInsuredAmountEntered(true);
    q_.SetBenefitInsuredAmountEntered(true);
    EXPECT_EQ(target->Pushes, 1);
    q_.SetChanged(false);
    q_.SetBenefitInsuredAmountEntered(false);
    EXPECT_TRUE(q_.Changed());
    EXPECT_EQ(target->Pushes, 2);
}

TEST_F(PropertyTest, FloatAndDateComparisons) {
    q_.SetChanged(false);
    q_.SetBenefitTotalPremium(0);  // null reads as 0: equal, nothing stored
    EXPECT_FALSE(q_.Changed());
    EXPECT_TRUE(Column(TQuoteTable::Benefits, "total_premium").IsNull());
    // NaN is unequal to everything, itself included, so a comparison can never find such a write
    // to be equal.
    q_.SetBenefitTotalPremium(std::numeric_limits<double>::quiet_NaN());  // NaN always differs
    EXPECT_TRUE(q_.Changed());
    q_.SetChanged(false);
    q_.SetBenefitPaymentDate(0);
    EXPECT_FALSE(q_.Changed());
    // The fraction is half a day. Reading back 45000.5 shows that a date property keeps its time
    // of day.
    q_.SetBenefitPaymentDate(45000.5);
    EXPECT_TRUE(q_.Changed());
    EXPECT_EQ(q_.BenefitPaymentDate(), 45000.5);
}

// For these types an empty column is compared as if it held 21930, although the getter reports 0.
// The choice has two visible effects: writing 21930 is lost, and writing 0 is stored.
TEST_F(PropertyTest, SmallAndPlainIntegersTreatAnEmptyColumnAs21930) {
    struct Case {
        int index;
        const char* column;
        TQuoteTable table;
    };
    const Case cases[] = {{TQuoteProp::LifeAssuredEducation, "EDUCATION", TQuoteTable::LifeAssureds},
                          {TQuoteProp::LifeAssuredEventParticipation, "EVENT_PARTICIPATION", TQuoteTable::LifeAssureds},
                          {TQuoteProp::BenefitTerm, "benefit_term", TQuoteTable::Benefits},
                          {TQuoteProp::BenefitGuaranteeTerm, "guarantee_term", TQuoteTable::Benefits}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The property's declared type picks the setter, so one list of cases covers both the
        // 16-bit and the plain integers.
        const bool small = FindQuoteProperty(c.index)->Type == TQuotePropType::Int16;
        auto set = [&](int v) {
            if (small) q_.SetSmallIntByIndex(c.index, static_cast<std::int16_t>(v));
            else q_.SetIntegerByIndex(c.index, v);
        };
        // The four columns are all still null when their turn comes, since each case writes only
        // its own.
        q_.SetChanged(false);
        set(21930);
        EXPECT_TRUE(Column(c.table, c.column).IsNull());
        EXPECT_FALSE(q_.Changed());
        set(0);  // 0 differs from an empty column: stored
        EXPECT_TRUE(q_.Changed());
        // Through the getter a stored 0 and an empty column look the same, so the column is read
        // directly.
        EXPECT_EQ(Column(c.table, c.column).AsInteger(), 0);
        set(3);
        EXPECT_EQ(Column(c.table, c.column).AsInteger(), 3);
    }
}

TEST_F(PropertyTest, Int64AndUInt64Rules) {
    q_.SetChanged(false);
    // Here an empty column has no number it could equal, so even 0 is stored. The second write of
    // 0 then finds a stored 0 and changes nothing.
    q_.SetLifeAssuredCRMClientID(0);  // an empty column always differs
    EXPECT_TRUE(q_.Changed());
    EXPECT_EQ(Column(TQuoteTable::LifeAssureds, "CRMCLIENTID").AsInteger(), 0);
    q_.SetChanged(false);
    q_.SetLifeAssuredCRMClientID(0);
    EXPECT_FALSE(q_.Changed());

    TMemTable& lives = q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    lives.Edit();
    // The property takes unsigned values, so a negative number can only get in through the column.
    lives.FieldByName("NUMBEROFEMPLOYEES").SetAsInteger(-5);
    lives.Post();
    // A negative stored value reads as 0 and does not wrap around to a huge unsigned number.
    EXPECT_EQ(q_.LifeAssuredNumberOfEmployees(), 0u);
    q_.SetChanged(false);
    q_.SetLifeAssuredNumberOfEmployees(0);  // a negative stored value always differs
    EXPECT_TRUE(q_.Changed());
    // The getter said 0 before this write as well. Comparing against the getter would have left
    // the -5 in place.
    EXPECT_EQ(lives.FieldByName("NUMBEROFEMPLOYEES").AsInteger(), 0);
    q_.SetLifeAssuredNumberOfEmployees(7);
    EXPECT_EQ(q_.LifeAssuredNumberOfEmployees(), 7u);
}

TEST_F(PropertyTest, IntegerReadersRaiseOnTextThatIsNoWholeNumber) {
    // InsurableInterestSubcode is read from its text; a text column may hold anything.
    TMemTable& lives = q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    lives.Edit();
    lives.FieldByName("GYM_VISITS").SetAsString("lots");
    lives.Post();
    // The three integer readers raise the conversion error and do not fall back to 0, which would
    // look like an empty column.
    EXPECT_THROW(q_.GetIntegerByIndex(TQuoteProp::LifeAssuredGymVisits), EConvertError);
    EXPECT_THROW(q_.GetInt64ByIndex(TQuoteProp::LifeAssuredGymVisits), EConvertError);
    EXPECT_THROW(q_.GetUInt64ByIndex(TQuoteProp::LifeAssuredGymVisits), EConvertError);
    lives.Edit();
    lives.FieldByName("GYM_VISITS").SetAsString("8100");
    lives.Post();
    // The same column reads normally once its text is a whole number.
    EXPECT_EQ(q_.GetIntegerByIndex(TQuoteProp::LifeAssuredGymVisits), 8100);
}

TEST_F(PropertyTest, SpecialQuoteKeepsYesAndNo) {
    q_.SetSpecialQuote("Yes");
    EXPECT_TRUE(q_.IsSpecialQuote());
    // The boolean side writes the words "No" and "Yes" into the text column, where IsTemplate
    // writes "T".
    q_.SetIsSpecialQuote(false);
    EXPECT_EQ(q_.SpecialQuote(), "No");
    q_.SetIsSpecialQuote(true);
    EXPECT_EQ(q_.SpecialQuote(), "Yes");
    q_.SetSpecialQuote("T");  // an older value still reads as true
    EXPECT_TRUE(q_.IsSpecialQuote());
}

// This property differs from other text in three ways: it does not mark the quote as changed, it
// moves the write generation, and its value depends on the country.
TEST_F(PropertyTest, PolicyConformingHasItsOwnRule) {
    auto target = Watch("PolicyConforming");
    q_.SetChanged(false);
    const auto generation = q_.WriteGeneration();
    q_.SetPolicyConforming("Yes");
    EXPECT_EQ(q_.PolicyConforming(), "Yes");
    EXPECT_FALSE(q_.Changed());
    EXPECT_NE(q_.WriteGeneration(), generation);  // memoised answers must not outlive it
    q_.SetPolicyConforming("Yes");
    // The second write had the same value and was pushed all the same.
    EXPECT_EQ(target->Pushes, 2);
    ApplyCountry(1);
    // Under country 1 a "Yes" reads back as "No", whatever was written.
    q_.SetPolicyConforming("Yes");
    EXPECT_EQ(q_.PolicyConforming(), "No");
    EXPECT_FALSE(q_.Changed());
    // By name the binding reaches the same rule.
    q_.SetProperty("PolicyConforming", TValue("Yes"));
    EXPECT_EQ(q_.PolicyConforming(), "No");
}

TEST_F(PropertyTest, UnusedIndexesReadEmptyAndWriteNothing) {
    // 100 and 119 are numbers without a property, and -1 and 284 are tried as well. The accessors
    // must cope with all of them and neither raise nor write.
    for (int index : {100, 119, -1, 284}) {
        q_.SetChanged(false);
        EXPECT_EQ(q_.GetStringByIndex(index), "");
        EXPECT_EQ(q_.GetFloatByIndex(index), 0.0);
        EXPECT_FALSE(q_.GetBooleanByIndex(index));
        EXPECT_EQ(q_.GetInt64ByIndex(index), 0);
        q_.SetStringByIndex(index, "x");
        q_.SetFloatByIndex(index, 1);
        q_.SetBooleanByIndex(index, true);
        q_.SetSmallIntByIndex(index, 1);
        q_.SetIntegerByIndex(index, 1);
        q_.SetInt64ByIndex(index, 1);
        q_.SetUInt64ByIndex(index, 1);
        q_.SetDateTimeByIndex(index, 1);
        // One check after all eight setters: if any of them had written something, the flag would
        // be set.
        EXPECT_FALSE(q_.Changed());
    }
}

TEST_F(PropertyTest, AWriteWithoutACurrentRowIsRefusedForMultiRowTables) {
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    // Life 3 has no benefits: make a life without them current.
    testing::AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "3"}});
    // The new life gets a row in LifeRole as well as in LifeAssureds before it is selected.
    testing::AppendQuoteRow(q_, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "3"}});
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    TMemTable& benefits = q_.Table(TQuoteTable::Benefits)->ClientDataSet();
    ASSERT_EQ(benefits.RecordCount(), 0);
    // With life 3 current, the visible count is 0 although other lives have benefits. A row added
    // under the wrong life could stay hidden from that count, so the total is remembered.
    const int stored = benefits.TotalRowCount();
    auto target = Watch("BenefitInsuredAmount");
    q_.SetChanged(false);
    EXPECT_EQ(q_.BenefitInsuredAmount(), 0.0);
    // A float, a boolean and a text are tried, because the types decide separately whether to
    // write and notify.
    q_.SetBenefitInsuredAmount(5000);
    q_.SetBenefitInsuredAmountEntered(true);
    q_.SetBenefitDescription("WDLL");
    EXPECT_EQ(benefits.TotalRowCount(), stored);  // no orphan row
    EXPECT_FALSE(q_.Changed());
    // A refused write must not notify either, or the control would show a value the quote does not
    // hold.
    EXPECT_EQ(target->Pushes, 0);
    // The refusal raises nothing; the log entry with property and table name is the only trace it
    // leaves.
    EXPECT_NE(env_.LogText().find("Quote property BenefitInsuredAmount not written: table Benefits has no current row"),
              std::string::npos);
}

TEST_F(PropertyTest, SingleRowTablesGainTheirRowFromAWrite) {
    // These tables hold one row for the quote, so a missing row can be created without asking
    // whose it is. The three writes below each go to a different table, and each ends with exactly
    // one row.
    for (TQuoteTable t : {TQuoteTable::DOC, TQuoteTable::Quote, TQuoteTable::LMRQuote})
        q_.DataSetOf(t)->Delete();
    q_.SetReferenceNo("850101120000");
    q_.SetIntermediaryCode("ADV1");
    q_.SetTotalMonthlyPremium(99.5);
    EXPECT_EQ(q_.DataSetOf(TQuoteTable::DOC)->RecordCount(), 1);
    EXPECT_EQ(q_.DataSetOf(TQuoteTable::Quote)->RecordCount(), 1);
    EXPECT_EQ(q_.DataSetOf(TQuoteTable::LMRQuote)->RecordCount(), 1);
    EXPECT_EQ(q_.ReferenceNo(), "850101120000");
    EXPECT_EQ(q_.IntermediaryCode(), "ADV1");
    EXPECT_EQ(q_.TotalMonthlyPremium(), 99.5);
}

TEST_F(PropertyTest, PropertiesWithoutAnIndex) {
    // The answer follows from the date column: it is false while that is empty and becomes true
    // once a date is stored.
    EXPECT_FALSE(q_.GetOtherMaturityDateEntered());
    TMemTable& lmr = q_.Table(TQuoteTable::LMRQuote)->ClientDataSet();
    lmr.Edit();
    lmr.FieldByName("OTHER_MATURITY_DATE").SetAsDateTime(EncodeDate(2040, 1, 1));
    lmr.Post();
    EXPECT_TRUE(q_.GetOtherMaturityDateEntered());
    EXPECT_TRUE(q_.OtherMaturityDateEntered());
    EXPECT_EQ(q_.OtherMaturityDate(), EncodeDate(2040, 1, 1));

    // Two different numbers make the source visible. The fixture's benefit shows the maximum, 80,
    // and after the change to RFTA the same text shows the total, 2.5.
    q_.SetBenefitCommissionMaximum(80);
    q_.SetBenefitCommissionTotalComm(2.5);
    EXPECT_EQ(q_.GetBenefitCommissionMaximumString(), FloatToStr(80.0));
    q_.SetBenefitDescription("RFTA");
    EXPECT_EQ(q_.GetBenefitCommissionMaximumString(), FloatToStr(2.5));
    EXPECT_EQ(q_.BenefitCommissionMaximumString(), FloatToStr(2.5));

    TMemTable& lives = q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    // Unlike the indexed properties, this one is written between the caller's own Edit and Post.
    lives.Edit();
    q_.WriteLifeAssuredOvalisNewAppOption("2");
    lives.Post();
    EXPECT_EQ(q_.ReadLifeAssuredOvalisNewAppOption(), "2");
    lives.Edit();
    q_.SetLifeAssuredOvalisNewAppOption("3");
    lives.Post();
    EXPECT_EQ(q_.LifeAssuredOvalisNewAppOption(), "3");
    ApplyCountry(1);
    // The column still holds "3" from before, but under country 1 the reader answers "0".
    EXPECT_EQ(q_.ReadLifeAssuredOvalisNewAppOption(), "0");
    lives.Edit();
    q_.WriteLifeAssuredOvalisNewAppOption("2");
    lives.Post();
    // The writer follows the country too: the "2" was replaced by "0" in the column, not just
    // hidden when read.
    EXPECT_EQ(lives.FieldByName("OVALIS_NEW_APP").AsString(), "0");
}

TEST_F(PropertyTest, BindingByNameReadsAndWritesThroughTheProperties) {
    auto target = Watch("BenefitInsuredAmount");
    q_.SetBenefitInsuredAmount(750);
    EXPECT_EQ(target->Last.AsFloat(), 750.0);
    // A float reaches an integer property by name, so it has to be rounded: 2.5 becomes 2, where
    // rounding half up would give 3.
    TRTTIHelper::SetObjValueEx("LifeAssuredEducation", &q_, TValue(2.5));  // rounds half to even
    EXPECT_EQ(q_.LifeAssuredEducation(), 2);
    TRTTIHelper::SetObjValueEx("GetTermTypeTemp", &q_, TValue("X"));  // read only by name
    EXPECT_EQ(q_.GetTermTypeTemp(), "");
    EXPECT_EQ(TRTTIHelper::GetObjValueEx("LifeAssuredSeqNo", &q_).AsString(), q_.LifeAssuredSeqNo());
    TRTTIHelper::SetObjValueEx("EmailSubject", &q_, TValue("Quote"));
    EXPECT_EQ(q_.EmailSubject(), "Quote");
}

TEST_F(PropertyTest, TransactionsPutRowsAndPositionsBack) {
    // The transaction starts away from the first row, so that a restored position can be told from
    // a reset one.
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    q_.StartTransaction();
    EXPECT_TRUE(q_.InTransaction());
    q_.SetBenefitInsuredAmount(1);
    // Between start and rollback the test edits two tables, moves to another life and adds a
    // benefit. All of this has to be undone together.
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.SetLifeAssuredFirstName("Changed");
    testing::AppendQuoteRow(q_, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"}, {"seq_no", "9"}});
    q_.Rollback();
    EXPECT_FALSE(q_.InTransaction());
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "4");
    EXPECT_EQ(q_.BenefitInsuredAmount(), 400000.0);
    // The visible rows must follow the restored position: life 2's benefits and the riders of
    // benefit 4, not those of life 1.
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::Benefits), "3,4");
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::RiderBenefits), "1,2");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    EXPECT_EQ(q_.LifeAssuredFirstName(), "Life1");
    // Benefit 9 is gone from life 1, so appended rows are removed and not only edited ones
    // restored.
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::Benefits), "1,2");
    q_.StartTransaction();
    q_.SetLifeAssuredFirstName("Kept");
    q_.Commit();
    EXPECT_EQ(q_.LifeAssuredFirstName(), "Kept");
}

// A plain test without the fixture, because the fixture would call InitializeDAO. There are no
// tables to read from or write to yet.
TEST(PropertyBeforeInitialize, ReadsAreEmptyAndWritesDoNothing) {
    TKDesignerQuoteDataEntity q;
    EXPECT_EQ(q.BenefitInsuredAmount(), 0.0);
    EXPECT_EQ(q.LifeAssuredFirstName(), "");
    q.SetLifeAssuredFirstName("x");
    q.SetPolicyConforming("Yes");
    // Neither the ordinary text property nor the one with its own rule may claim a change when
    // nothing could be stored.
    EXPECT_FALSE(q.Changed());
    EXPECT_FALSE(q.InTransaction());
    EXPECT_TRUE(q.SelectLifeAssured("") );  // the empty life number is "current"
    EXPECT_FALSE(q.SelectLifeAssured("1"));
}

}  // namespace
}  // namespace vx
