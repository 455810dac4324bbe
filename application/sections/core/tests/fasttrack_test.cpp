// The fast-track rules over a one-life quote that qualifies, changed one fact at a
// time; the code lists and the body-mass bounds.
#include "application/sections/core/fasttrack.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/datetime.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/commisionsplithelper.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// A quote that passes every fast-track rule is built before each test; a test then changes a fact
// or two and asks for the verdict through Qualifies. The verdict shows in two places, the returned
// value and the flag stored in the quote, and tests preset that flag to tell a written result from
// an untouched one. Answers the helper needs from outside come from callbacks, installed through a
// process-wide pointer in SetUp and cleared in TearDown. Statement answers are stored under a
// prefix plus the life's sequence number, such as "GLIDING_1".
const char* const kIndividual[] = {"FOREIGN_TRAVEL_", "GLIDING_",          "PARACHUTING_",
                                   "RACING_",         "OTHER_",            "PREVIOUSLY_DECLINED_",
                                   "PREMIUM_PAYERS_IS_LIFEASSURED_", "REPLACING_POLICY_", "EMPLOYMENT_12MONTHS_"};
// BONE_ is left out because it counts only when the quote has a disability benefit; SetUp answers
// it separately.
const char* const kMedical[] = {"CHOL_", "HART_", "BLOD_", "NERV_", "CANC_",
                                "ACCI_", "HAR2_", "DRUG_", "ADVI_", "FAMH_"};

class FastTrack : public ::testing::Test {
protected:
    // The table tests call this again for each row, so it resets the switches, the derived class
    // and the counter as well as the quote; the member initialisers run just once per test.
    void SetUp() override {
        disabled_ = extension_ = false;
        filledClass_ = "B";
        fills_ = 0;
        // The callbacks read the fixture's members when called, so a test can change an answer
        // after SetUp by assigning the member.
        sources_.FastTrackDisabled = [this] { return disabled_; };
        // Writes the class into the quote, as the helper expects of this source, and counts the
        // calls so that a test can prove it ran once.
        sources_.FillOccupationClass = [this](TKDesignerQuoteDataEntity& q) {
            ++fills_;
            q.SetLifeAssuredOccupationClass(filledClass_);
        };
        sources_.HasOccupationExtension = [this](std::int32_t) { return extension_; };
        // The helper gets a pointer to a member of this fixture, which is why TearDown has to
        // clear it before the fixture is destroyed.
        SetFastTrackSources(&sources_);

        // One life who is the applicant, one death benefit of 1 000 000, every answer agreed.
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {1, 1, 0});
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
        q_.SelectApplicant("2");
        // The life is number 1 and the applicant number 2; sharing the CRM client ID is what makes
        // them the same person for the rule. The "life not the applicant" row breaks just this
        // link.
        q_.SetApplicantCRMClientID(q_.LifeAssuredCRMClientID());
        // Born 15 March 1980 with inception on 1 September 2021 gives age 41, so 42 next birthday,
        // well under the limit of 45.
        q_.SetApplicantClientDateOfBirth(EncodeDate(1980, 3, 15));
        q_.SetInceptionDate(EncodeDate(2021, 9, 1));
        q_.SetIntermediaryCode("BR001");
        q_.SetLifeAssuredOccupationClass("A");
        q_.SetLifeAssuredSelfEmployed("No");
        q_.SetTaxStatus("N");
        // 80 / 1.80² is about 24.7, inside the accepted 19 to 32.
        q_.SetLifeAssuredWeight(80);
        q_.SetLifeAssuredHeight(1.80);
        q_.SetBenefitDescription("WDLS");
        q_.SetBenefitInsuredAmount(1000000);
        // This key has the life's number in front, unlike the statement keys, which end with it.
        q_.Store(TQuoteStore::FullApplication)->SetValues("1_LOASumAssuredCheck", "1");
        for (const char* p : kIndividual) Individual().SetValues(std::string(p) + "1", "A");
        for (const char* p : kMedical) Medical().SetValues(std::string(p) + "1", "A");
        Medical().SetValues("BONE_1", "A");
        // Habits are texts, not A or D. The case table shows that an empty one disqualifies.
        Medical().SetValues("_SMOKING_HABIT_1", "Non-smoker");
        Medical().SetValues("_DRINKIN_HABIT_1", "None");
    }
    void TearDown() override { SetFastTrackSources(nullptr); }

    TStringList& Individual() { return *q_.Store(TQuoteStore::FastTrackIndividualQuestions); }
    TStringList& Medical() { return *q_.Store(TQuoteStore::FastTrackMedicalQuestions); }
    // A second benefit on the life.
    void AddBenefit(const std::string& code, double amount) {
        // The row goes directly into the benefits table with sequence number 2, next to the
        // fixture's benefit 1, and joins life 1 through life_assured_seq_no.
        AppendQuoteRow(q_, TQuoteTable::Benefits,
                       {{"life_assured_seq_no", "1"}, {"seq_no", "2"}, {"quote_code", q_.Code()},
                        {"BENEFIT_NO", 2LL}, {"description", code}, {"insured_amount", amount}});
        // Selects the life again after the append, so that the test goes on from life 1.
        q_.SelectLifeAssured("1");
    }
    // With ignoreLOA an absent sum-assured check no longer refuses the quote. With allAnswered an
    // unanswered statement stops the judging of answers and the quote still qualifies, even if
    // another answer is D.
    bool Qualifies(bool ignoreLOA = false, bool allAnswered = false) {
        return TFastTrackHelper::DoesPolicyQualifyForFastTrack(q_, ignoreLOA, allAnswered);
    }

    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
    TFastTrackSources sources_;
    bool disabled_ = false;
    bool extension_ = false;
    std::string filledClass_ = "B";
    int fills_ = 0;
};

TEST_F(FastTrack, CodeListsCompareExactly) {
    for (const char* c : {"WDLS", "WDIB", "WDLE", "JALC", "BMFY", "DMFE"})
        EXPECT_TRUE(TFastTrackHelper::IsBenefitOnFastTrackList(c)) << c;
    // Lower case, a trailing space and the empty code all fail: codes are neither trimmed nor
    // folded before the lookup.
    for (const char* c : {"wdls", "WDLL", "BALO", "", "WDLS "})
        EXPECT_FALSE(TFastTrackHelper::IsBenefitOnFastTrackList(c)) << c;
    EXPECT_TRUE(TFastTrackHelper::IsFastTrackEstateProvider("WDLE"));
    EXPECT_FALSE(TFastTrackHelper::IsFastTrackDisability("WDLE"));
    EXPECT_TRUE(TFastTrackHelper::IsFastTrackDisability("JMFF"));
}

TEST_F(FastTrack, BodyMassBoundsAreIncluded) {
    for (double bmi : {19.0, 25.0, 32.0}) EXPECT_TRUE(TFastTrackHelper::IsFastTrackBMIOK(bmi)) << bmi;
    // A body mass of 0 fails here, while a quote without a height qualifies in the case table, so
    // the quote check has to skip this test when there is no height.
    for (double bmi : {18.999, 32.001, 0.0}) EXPECT_FALSE(TFastTrackHelper::IsFastTrackBMIOK(bmi)) << bmi;
}

TEST_F(FastTrack, RulesThatAnswerWithoutWritingTheFlag) {
    // Each change ends the check before a verdict is stored. The flag is preset to true, so a
    // refusal that also wrote its result would show as false.
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"switched off", [&] { disabled_ = true; }},
        {"option policy", [&] { q_.SetInsurableInterestSubcode(18); }},
        {"second adviser",
         [&] { TCommisionSplitHelper::AddAdvisorDOA(q_, "BR777", "B", "H", "House", "", "", "", "", "", 50); }},
        {"sum-assured check 0", [&] { q_.Store(TQuoteStore::FullApplication)->SetValues("1_LOASumAssuredCheck", "0"); }},
        {"sum-assured check absent",
         [&] { q_.Store(TQuoteStore::FullApplication)->SetValues("1_LOASumAssuredCheck", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the change, so what the previous row did to the quote or the switches is
        // gone.
        SetUp();
        q_.LoadIsFastTrack(true);
        c.change();
        EXPECT_FALSE(Qualifies());
        EXPECT_TRUE(q_.IsFastTrack());  // left as it was
    }
}

TEST_F(FastTrack, TheOneAdviserMustBeTheIntermediary) {
    q_.SetIntermediaryCode("");
    // BR777 holds the whole 100, so the refusal does not come from a split commission but from an
    // adviser who does not match the emptied intermediary code.
    TCommisionSplitHelper::AddAdvisorDOA(q_, "BR777", "B", "H", "House", "", "", "", "", "", 100);
    q_.LoadIsFastTrack(true);
    EXPECT_FALSE(Qualifies());
    EXPECT_TRUE(q_.IsFastTrack());
}

TEST_F(FastTrack, LockedQuoteAnswersWithItsStoredFlag) {
    // Tax status S makes a fresh evaluation fail, so the first true below can only come from the
    // stored flag.
    q_.SetTaxStatus("S");  // would fail now
    q_.LoadIsFastTrack(true);
    q_.SetQuoteStatus(5);
    ASSERT_TRUE(q_.IsQuoteLocked());
    EXPECT_TRUE(Qualifies());
    q_.LoadIsFastTrack(false);
    EXPECT_FALSE(Qualifies());
}

TEST_F(FastTrack, CaseTable) {
    // Age counts to the next birthday at inception, 1 September 2021: born 2 September 1976 the
    // life is 44 and turns 45, which passes; born a day earlier it is already 45 and turns 46,
    // which fails. In the body-mass rows a height of 1.0 makes the index equal the weight, so the
    // bounds are hit exactly; 80 / 1.60² = 31.25 passes and 80 / 1.55² = 33.3 fails.
    struct Case {
        const char* name;
        // Letter case matters differently by field: occupation class "a" counts as A and "yes" as
        // self-employed, but tax status "s" is not S.
        std::function<void()> change;
        // Expected both as the answer and as the stored flag. The limit applies to the sum over
        // the benefits: 1 000 000 + 4 000 000 passes at exactly 5 000 000. An estate provider is
        // exempt only while alone; with 0.01 of WDLS beside its 5 000 000 the total counts and
        // fails.
        bool qualifies;
        bool ignoreLOA = false;
        // Rows come in pairs: the same blank statement and D elsewhere qualify with this set and
        // fail without it, because the D is then reached.
        bool allAnswered = false;
    } cases[] = {
        {"the base case", [] {}, true},
        {"no sum-assured check, ignored", [&] { q_.Store(TQuoteStore::FullApplication)->SetValues("1_LOASumAssuredCheck", ""); }, true, true},
        {"age next birthday 45", [&] { q_.SetApplicantClientDateOfBirth(EncodeDate(1976, 9, 2)); }, true},
        {"age next birthday 46", [&] { q_.SetApplicantClientDateOfBirth(EncodeDate(1976, 9, 1)); }, false},
        {"self-employed", [&] { q_.SetLifeAssuredSelfEmployed("yes"); }, false},
        {"class a", [&] { q_.SetLifeAssuredOccupationClass("a"); }, true},
        {"class B", [&] { q_.SetLifeAssuredOccupationClass("B"); }, true},
        {"class C", [&] { q_.SetLifeAssuredOccupationClass("C"); }, false},
        {"class derived", [&] { q_.SetLifeAssuredOccupationClass(""); }, true},
        {"class derived as C", [&] { q_.SetLifeAssuredOccupationClass(""); filledClass_ = "C"; }, false},
        {"occupation extension", [&] { extension_ = true; }, false},
        {"sum assured 5 000 000", [&] { q_.SetBenefitInsuredAmount(5000000); }, true},
        {"sum assured 5 000 000.01", [&] { q_.SetBenefitInsuredAmount(5000000.01); }, false},
        {"estate provider alone above the limit",
         [&] { q_.SetBenefitDescription("WDLE"); q_.SetBenefitInsuredAmount(5000000.01); }, true},
        {"estate provider with another benefit above the limit",
         [&] { q_.SetBenefitDescription("WDLE"); q_.SetBenefitInsuredAmount(5000000); AddBenefit("WDLS", 0.01); }, false},
        {"two benefits within the limit", [&] { AddBenefit("WDIB", 4000000); }, true},
        {"a benefit not on the list", [&] { AddBenefit("WDLL", 1000); }, false},
        {"no benefit", [&] { q_.RemoveCurrentBenefit(false); }, false},
        {"two lives", [&] {
             // The second life takes number 3 because the applicant already holds 2; the role row
             // below refers to it by that number.
             AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "3"}, {"quote_code", q_.Code()}, {"CRMCLIENTID", 77LL}});
             AppendQuoteRow(q_, TQuoteTable::LifeRole, {{"CLIENT_ROLE", "1"}, {"QUOTE_CODE", q_.Code()}, {"QUOTE_CLIENT_SEQ_NO", "3"}});
             // Life 1, which passes the other rules, is selected again, so the refusal comes from
             // the number of lives and not from the current one.
             q_.SelectLifeAssured("1");
         }, false},
        {"life not the applicant", [&] { q_.SetApplicantCRMClientID(5); }, false},
        {"tax status S", [&] { q_.SetTaxStatus("S"); }, false},
        {"tax status s", [&] { q_.SetTaxStatus("s"); }, true},
        {"BMI 31.25", [&] { q_.SetLifeAssuredWeight(80); q_.SetLifeAssuredHeight(1.60); }, true},
        {"BMI 33.3", [&] { q_.SetLifeAssuredWeight(80); q_.SetLifeAssuredHeight(1.55); }, false},
        {"BMI 19", [&] { q_.SetLifeAssuredWeight(19); q_.SetLifeAssuredHeight(1.0); }, true},
        {"BMI 32", [&] { q_.SetLifeAssuredWeight(32); q_.SetLifeAssuredHeight(1.0); }, true},
        {"BMI 18.99", [&] { q_.SetLifeAssuredWeight(18.99); q_.SetLifeAssuredHeight(1.0); }, false},
        {"no height", [&] { q_.SetLifeAssuredWeight(200); q_.SetLifeAssuredHeight(0); }, true},
        {"replacing policy D", [&] { Individual().SetValues("REPLACING_POLICY_1", "D"); }, false},
        {"employment D", [&] { Individual().SetValues("EMPLOYMENT_12MONTHS_1", "D"); }, false},
        {"replacing policy absent", [&] { Individual().SetValues("REPLACING_POLICY_1", ""); }, true},
        {"individual unanswered, D elsewhere, must be answered",
         [&] { Individual().SetValues("GLIDING_1", ""); Individual().SetValues("RACING_1", "D"); }, true, false, true},
        {"individual unanswered, D elsewhere",
         [&] { Individual().SetValues("GLIDING_1", ""); Individual().SetValues("RACING_1", "D"); }, false},
        {"medical unanswered, D elsewhere, must be answered",
         [&] { Medical().SetValues("CHOL_1", ""); Medical().SetValues("DRUG_1", "D"); }, true, false, true},
        {"medical unanswered, D elsewhere",
         [&] { Medical().SetValues("CHOL_1", ""); Medical().SetValues("DRUG_1", "D"); }, false},
        {"drinking habit missing", [&] { Medical().SetValues("_DRINKIN_HABIT_1", ""); }, false},
        {"smoking habit missing", [&] { Medical().SetValues("_SMOKING_HABIT_1", ""); }, false},
        {"habit missing, medical unanswered, must be answered",
         [&] { Medical().SetValues("_DRINKIN_HABIT_1", ""); Medical().SetValues("FAMH_1", ""); }, true, false, true},
        {"bone D without disability", [&] { Medical().SetValues("BONE_1", "D"); }, true},
        {"bone D with disability", [&] { Medical().SetValues("BONE_1", "D"); q_.SetBenefitDescription("JALC"); }, false},
        {"bone unanswered with disability, must be answered",
         [&] { Medical().SetValues("BONE_1", ""); Medical().SetValues("HART_1", "D"); q_.SetBenefitDescription("JALC"); },
         true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The flag starts as the opposite of the expected verdict, so the last check passes only
        // if the evaluation wrote it.
        q_.LoadIsFastTrack(!c.qualifies);
        c.change();
        EXPECT_EQ(Qualifies(c.ignoreLOA, c.allAnswered), c.qualifies);
        EXPECT_EQ(q_.IsFastTrack(), c.qualifies);  // written
    }
}

TEST_F(FastTrack, EmptyClassIsDerivedOnceAndPositionsAreKept) {
    q_.SetLifeAssuredOccupationClass("");
    AddBenefit("WDIB", 10);
    // Leaves the position on the second benefit, so a walk over the benefits that did not restore
    // it would be noticed.
    ASSERT_TRUE(q_.SelectBenefit("2"));
    EXPECT_TRUE(Qualifies());
    // One call is enough for two benefits, and the class it wrote stays in the quote afterwards.
    EXPECT_EQ(fills_, 1);
    EXPECT_EQ(q_.LifeAssuredOccupationClass(), "B");
    EXPECT_EQ(q_.BenefitSeqNo(), "2");
}

TEST_F(FastTrack, ApplicantBornAfterInceptionRaisesAndWritesNothing) {
    q_.LoadIsFastTrack(true);
    // A birth date after the 2021 inception gives no usable age. The exception has to come before
    // the flag is stored, so the preset true survives.
    q_.SetApplicantClientDateOfBirth(EncodeDate(2022, 1, 1));
    EXPECT_ANY_THROW(Qualifies());
    EXPECT_TRUE(q_.IsFastTrack());
}

TEST_F(FastTrack, DisabilityOnAnyLifeIsFound) {
    EXPECT_FALSE(TFastTrackHelper::HasFastTrackDisability(q_));
    AddBenefit("BMFD", 1);
    // The disability benefit is number 2 while number 1 is current, so the search must look beyond
    // the current benefit and then return to it.
    ASSERT_TRUE(q_.SelectBenefit("1"));
    EXPECT_TRUE(TFastTrackHelper::HasFastTrackDisability(q_));
    EXPECT_EQ(q_.BenefitSeqNo(), "1");
}

}  // namespace
}  // namespace vx
