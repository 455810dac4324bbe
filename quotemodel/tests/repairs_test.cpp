// The large-case special offer of a life and the repairs of lives and answers.
#include <gtest/gtest.h>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// Checks how the quote picks a special offer for the current life, and how three repairs rewrite
// what lives and answers hold. Each test fills an empty entity through BuildQuoteFixture, writes
// inputs with the entity's setters or straight into its tables and FullApplication list, runs the
// call under test and reads the result back. The life setters and getters work on the current
// life, so a life has to be selected before it is written or read, and the repairs must leave that
// selection where it was. The country is set by a free function and outlives the entity, so
// TearDown puts it back to 0.
class RepairsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        // Four decimals make the yearly rounding visible: 1234.5678 times 11.4 is 14074.07292, so
        // 14074.0729 must reach the minimum and 14074.0728 must not. 800 gives an even 9120.
        env_.ProductDefinitions.SpecialOfferMinimums = {{"OFOCH", 1234.5678}, {"OFOCC", 800.0}};
    }
    void TearDown() override { ApplyCountry(0); }
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(RepairsTest, SpecialOfferTypeOfTheCurrentLife) {
    BuildQuoteFixture(q_, {1, 1, 0, false});
    struct Case {
        int country;
        std::string membership;
        // The package is decided before the premium: 501 gives OFOCG at 99999 and 502 gives it at
        // 0, while 509 turns an OFOCC premium into OFOCB.
        int package;
        // Only M and A are measured against a minimum. With Q or H even 99999 earns no large-case
        // offer, and the result is what a small premium would give.
        std::string frequency;
        double premium;
        std::string type;
    };
    // OFOCH from 1234.5678 a month or 14074.0729 a year (11.4 times, four decimals);
    // OFOCC from 800 a month or 9120 a year.
    const Case cases[] = {
        {1, "", 0, "M", 1234.5678, "OFOCH"},   {1, "", 0, "M", 1234.5578, "OFOCE"},
        {1, "", 0, "M", 1234.5677, "OFOCE"},   {1, "", 501, "M", 99999, "OFOCG"},
        {1, "", 0, "A", 14074.0729, "OFOCH"},  {1, "", 0, "A", 14074.0728, "OFOCE"},
        {1, "", 0, "Q", 99999, "OFOCE"},       {0, "NA", 0, "A", 9120, "OFOCC"},
        {0, "NA", 0, "A", 9119.99, "OFOC"},    {0, "NA", 0, "M", 800, "OFOCC"},
        {0, "NA", 509, "M", 800, "OFOCB"},     {0, "NM", 0, "M", 1234.5678, "OFOCH"},
        {0, "", 0, "M", 1234.55, ""},          {0, "", 502, "M", 0, "OFOCG"},
        {0, "", 0, "H", 99999, ""},
    };
    // One quote serves all cases, so each case writes all five inputs again; an input left out
    // would carry over from the case before.
    for (const Case& c : cases) {
        ApplyCountry(static_cast<std::uint8_t>(c.country));
        q_.SetLifeAssuredInteractiveOption(1);
        q_.SetLifeAssuredOvalisMembership(c.membership);
        q_.SetPackageCode(c.package);
        q_.SetLmrQuoteFrequency(c.frequency);
        q_.SetTotalMonthlyPremium(c.premium);
        EXPECT_EQ(q_.Get2017SpecialOfferType(), c.type)
            << c.country << " " << c.membership << " " << c.package << " " << c.frequency << " " << c.premium;
    }
    // Another interactive option gets no offer whatever the premium.
    for (int option : {0, 2, 3}) {
        q_.SetLifeAssuredInteractiveOption(static_cast<std::int16_t>(option));
        EXPECT_EQ(q_.Get2017SpecialOfferType(), "") << option;
    }
}

TEST_F(RepairsTest, LivesOnlyOnFamilyFuneralsGetTheirDefaults) {
    // Three lives without benefits, so the rows appended below alone decide which life is only on
    // a family funeral.
    BuildQuoteFixture(q_, {3, 0, 0, false});
    // Life 1 owns a funeral benefit; life 2 is a child on TDCH, life 3 a married
    // extended-family member on WDEF with some answers given.
    AppendQuoteRow(q_, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"}, {"seq_no", "1"}, {"description", "WDFB"}});
    AppendQuoteRow(q_, TQuoteTable::Benefits,
                   {{"life_assured_seq_no", "2"}, {"seq_no", "2"}, {"description", "TDCH"}, {"BENEFIT_TYPE", "L"}});
    AppendQuoteRow(q_, TQuoteTable::Benefits,
                   {{"life_assured_seq_no", "3"}, {"seq_no", "3"}, {"description", "WDEF"}, {"BENEFIT_TYPE", "L"}});
    q_.SelectFirstLifeRole();
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    // Answers given before the repair must survive it: life 3 keeps occupation 12, income 25000
    // and tobacco Yes, where the unanswered life 2 gets 5, 1 and No.
    q_.SetLifeAssuredMaritalStatus(3);
    q_.SetLifeAssuredIncome(25000);
    q_.SetLifeAssuredOccupation(12);
    q_.SetLifeAssuredUsedTobacco("Yes");
    // Life 1 is made current so that the check after the repair shows the walk over the lives came
    // back. Its option 1 must also stay, while lives 2 and 3 get 2.
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.SetLifeAssuredInteractiveOption(1);

    q_.FixExtendedFamilyDefaultValues();
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    struct Expect {
        const char* life;
        int interactive, marital, education, spouseEducation, occupation;
        double income, otherIncome;
        const char *selfEmployed, *tobacco;
    };
    const Expect expected[] = {
        {"1", 1, 1, 0, 0, 0, 0, 0, "", ""},            // not only on family funerals: marital status only
        {"2", 2, 1, 1, 0, 5, 1, 0, "No", "No"},        // the child
        {"3", 2, 3, 1, 1, 12, 25000, 1, "No", "Yes"},  // married: the spouse's answers too
    };
    for (const Expect& e : expected) {
        ASSERT_TRUE(q_.SelectLifeAssured(e.life));
        EXPECT_EQ(q_.LifeAssuredInteractiveOption(), e.interactive) << e.life;
        EXPECT_EQ(q_.LifeAssuredMaritalStatus(), e.marital) << e.life;
        EXPECT_EQ(q_.LifeAssuredEducation(), e.education) << e.life;
        EXPECT_EQ(q_.LifeAssuredSpouseEducation(), e.spouseEducation) << e.life;
        EXPECT_EQ(q_.LifeAssuredOccupation(), e.occupation) << e.life;
        EXPECT_EQ(q_.LifeAssuredIncome(), e.income) << e.life;
        EXPECT_EQ(q_.LifeAssuredOtherIncome(), e.otherIncome) << e.life;
        EXPECT_EQ(q_.LifeAssuredSelfEmployed(), e.selfEmployed) << e.life;
        EXPECT_EQ(q_.LifeAssuredUsedTobacco(), e.tobacco) << e.life;
    }
}

TEST_F(RepairsTest, OptionPoliciesTakeNoInteractiveDiscount) {
    BuildQuoteFixture(q_, {3, 1, 0, false});
    // Gives one digit per life, so "111" means that all three have option 1. It moves the current
    // life itself and ends on life 2, the life the test had selected.
    auto options = [&] {
        std::string out;
        for (const char* life : {"1", "2", "3"}) {
            q_.SelectLifeAssured(life);
            out += std::to_string(q_.LifeAssuredInteractiveOption());
        }
        q_.SelectLifeAssured("2");
        return out;
    };
    for (const char* life : {"1", "2", "3"}) {
        q_.SelectLifeAssured(life);
        q_.SetLifeAssuredInteractiveOption(1);
    }
    q_.SelectLifeAssured("2");
    // Set to zero here so that the count covers the repair alone and not the building of the
    // quote.
    env_.ProductDefinitions.OptionPolicyCalls = 0;
    q_.SetInsurableInterestSubcode(0);
    q_.FixOptionPoliciesInteractiveForLives();
    EXPECT_EQ(env_.ProductDefinitions.OptionPolicyCalls, 0) << "subcode 0 asks nothing";
    q_.SetInsurableInterestSubcode(5);  // not an option policy
    q_.FixOptionPoliciesInteractiveForLives();
    EXPECT_EQ(options(), "111");
    // Subcode 18 counts as an option policy, so every life goes from option 1 to 2, not just the
    // current one.
    q_.SetInsurableInterestSubcode(18);
    q_.FixOptionPoliciesInteractiveForLives();
    // Has to be checked before options() runs, because that selects life 2 and would hide a repair
    // that stopped on another life.
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(options(), "222");
}

TEST_F(RepairsTest, MedicalCodeRepairIsLoggedAndSparesSubmittedQuotes) {
    BuildQuoteFixture(q_, {2, 0, 0, false});
    TStringList& form = *q_.Store(TQuoteStore::FullApplication);
    const char* details[] = {"_4Gselected_14.5",      "_4Gquestionnumber_14.5", "_4Gconditiondetail_14.5",
                             "_4Gontreatment_14.5",   "_4Gfullyrecovered_14.5", "_4Gvalue_14.5",
                             "_4Gdocterdetail_14.5",  "_4Glastsymptoms_14.5"};
    // Writes the code and eight details of question 14.5 for one life, plus COKE under 14.6 as a
    // control that the repair must not touch.
    auto answer = [&](const std::string& life, const char* code) {
        form.SetValues(life + "_4Gcode_14.5", code);
        for (const char* d : details) form.SetValues(life + d, "answer");
        form.SetValues(life + "_4Gcode_14.6", "COKE");
    };
    answer("1", "COKE");
    answer("2", "ASTH");
    // Statuses 6 and 7 are the ones that count as submitted; the repair must then return 0 and
    // leave both the answers and the changed flag alone.
    for (int status : {6, 7}) {
        q_.SetQuoteStatus(static_cast<std::int8_t>(status));
        // Cleared after the status write, so that Changed() afterwards tells only what the repair
        // did.
        q_.SetChanged(false);
        EXPECT_EQ(q_.FixMedicalQuestionCodes(), 0) << status;
        EXPECT_EQ(form.Values("1_4Gcode_14.5"), "COKE") << status;
        EXPECT_FALSE(q_.Changed());
    }
    q_.SetQuoteStatus(1);
    q_.SetChanged(false);
    // The result counts repaired answers: life 1 has COKE under 14.5 and life 2 has ASTH, so it is
    // 1.
    EXPECT_EQ(q_.FixMedicalQuestionCodes(), 1);
    EXPECT_EQ(form.Values("1_4Gcode_14.5"), "PRES");
    for (const char* d : details) {
        // The details of the repaired answer are removed as whole lines, not blanked, while life 2
        // keeps all of its own.
        EXPECT_EQ(form.IndexOfName(std::string("1") + d), -1) << d;
        EXPECT_EQ(form.Values(std::string("2") + d), "answer") << d;
    }
    EXPECT_EQ(form.Values("2_4Gcode_14.5"), "ASTH");
    EXPECT_EQ(form.Values("1_4Gcode_14.6"), "COKE") << "only question 14.5";
    EXPECT_TRUE(q_.Changed());
    EXPECT_NE(env_.LogText().find("Medical answer 14.5 of life 1 changed from COKE to PRES"), std::string::npos);
    q_.SetChanged(false);
    // A second run finds PRES instead of COKE, so it repairs nothing and does not mark the quote
    // as changed.
    EXPECT_EQ(q_.FixMedicalQuestionCodes(), 0);
    EXPECT_FALSE(q_.Changed());
}

}  // namespace
}  // namespace vx
