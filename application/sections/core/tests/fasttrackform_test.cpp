// The fast-track screen's store lines, their reading back, the body-mass rule with its
// reading of typed text, the notice, the verdict message and the completion.
#include "application/sections/core/fasttrackform.h"

#include <gtest/gtest.h>

#include "platform/formatsettings.h"
#include "testsupport/testsupport.h"

namespace vx::fasttrackform {
namespace {

// The form's rules are tested as plain functions on values, with no screen involved. Answers
// become "KEY_life=value" lines, which replace that life's old lines in the store and are later
// read back into keys, values and list positions. Typed measurements become whole numbers, then a
// body-mass index and its text, while page states become one message. Answers fills the slots by
// control name, so a test need not know their positions; slots not named stay unanswered.
TIndividualAnswers Answers(std::initializer_list<std::pair<const char*, const char*>> given) {
    TIndividualAnswers a;
    for (auto [control, answer] : given)
        for (std::size_t i = 0; i < kIndividualStatements.size(); ++i)
            if (std::string_view(kIndividualStatements[i].Control) == control) a[i] = answer;
    return a;
}

TEST(FastTrackForm, IndividualLinesKeepTheirOrderAndTellWhetherAnActivityWasAnswered) {
    // Gliding is given before travel, yet the lines follow the fixed order. An unanswered
    // activity, such as racing here, writes no line, while the other statements are written with
    // an empty value.
    EXPECT_EQ(IndividualLines("2", Answers({{"cbIndvQuestionGliding", "A"}, {"cbIndvQuestionTravel", "D"}})),
              (std::vector<std::string>{"FOREIGN_TRAVEL_2=D", "GLIDING_2=A", "AVOCATION_2=Y", "PREVIOUSLY_DECLINED_2=",
                                        "REPLACING_POLICY_2=", "PREMIUM_PAYERS_IS_LIFEASSURED_2=",
                                        "EMPLOYMENT_12MONTHS_2="}));
    // A disagreed activity counts as answered; none answered gives "N" and no activity lines.
    const auto two = IndividualLines("1", Answers({{"cbIndvQuestionOtherExtreme", "D"}, {"cbIndvQuestionRacing", "A"}}));
    // Index 0 is the travel line, so these three are the answered activities and the AVOCATION
    // line that sums them up.
    EXPECT_EQ((std::vector<std::string>{two[1], two[2], two[3]}),
              (std::vector<std::string>{"RACING_1=A", "OTHER_1=D", "AVOCATION_1=Y"}));
    // Four statements are answered here but no activity is, so AVOCATION is N: only the activities
    // count towards it.
    EXPECT_EQ(IndividualLines("1", Answers({{"cbIndvQuestionReplacementPolicy", "A"},
                                             {"cbIndvPremiumPayerIsSameAsLifeAssured", "A"},
                                             {"cbIndvQuestionPreviousDeclined", "D"},
                                             {"cbIndvQuestionEmployment12Months", "A"}})),
              (std::vector<std::string>{"FOREIGN_TRAVEL_1=", "AVOCATION_1=N", "PREVIOUSLY_DECLINED_1=D",
                                        "REPLACING_POLICY_1=A", "PREMIUM_PAYERS_IS_LIFEASSURED_1=A",
                                        "EMPLOYMENT_12MONTHS_1=A"}));
}

TEST(FastTrackForm, SavingALifeReplacesOnlyItsOwnLines) {
    TStringList store;
    for (const char* l : {"CHOL_2=A", "CHOL_12=D", "_SMOKING_HABIT_2=HAVE NOT SMOKED", "HART_2_X=A"})
        store.Add(l);
    // A line belongs to life 2 only if its name ends in "_2". CHOL_12 ends in "_12" and HART_2_X
    // has more after the number, so both stay. The smoking line goes although nothing replaces it,
    // and new lines are added at the end.
    ReplaceLinesOfLife(store, "2", {"CHOL_2=D"});
    EXPECT_EQ(store.Items(), (std::vector<std::string>{"CHOL_12=D", "HART_2_X=A", "CHOL_2=D"}));
}

TEST(FastTrackForm, StoredHealthLinesReadBackForTheirLifeOnly) {
    struct Case {
        const char *name, *value, *seq;
        bool read;
        const char *key, *answer;
    };
    // A stored Y reads as A, and spaces around a value are trimmed. Only the final "_" and number
    // are cut from the name: "HAR2_2" for life 2 keeps the 2 of its own key, and a habit keeps its
    // leading underscore.
    for (const Case& c : {Case{"CHOL_1", "Y", "1", true, "CHOL", "A"},
                          Case{"ACCI_1", " D ", "1", true, "ACCI", "D"},
                          Case{"_SMOKING_HABIT_1", "1 - 10 PER DAY", "1", true, "_SMOKING_HABIT", "1 - 10 PER DAY"},
                          Case{"CHOL_12", "A", "2", false, "", ""},
                          Case{"HAR2_2", "A", "2", true, "HAR2", "A"}}) {
        const auto a = ReadHealthLine(c.name, c.value, c.seq);
        ASSERT_EQ(a.has_value(), c.read) << c.name;
        // A line of another life gives no value, so there is nothing to compare and reading
        // through it would be undefined.
        if (!a) continue;
        EXPECT_EQ(a->Key, c.key);
        EXPECT_EQ(a->Value, c.answer);
    }
    // Disagree comes first, so A must give 1 and D 0; a position guessed from the letters' order
    // would be reversed. An unknown or empty value gives -1, no selection.
    const std::vector<std::string> agree{"Disagree", "Agree"};
    EXPECT_EQ(ItemForStoredValue(agree, "A"), 1);
    EXPECT_EQ(ItemForStoredValue(agree, "D"), 0);
    EXPECT_EQ(ItemForStoredValue(agree, "X"), -1);
    EXPECT_EQ(ItemForStoredValue(agree, ""), -1);
    // Habits are stored as the item's full text, not a letter, so they are looked up in their own
    // list.
    const std::vector<std::string> smoking(kHabits[0].Items.begin(), kHabits[0].Items.end());
    EXPECT_EQ(ItemForStoredValue(smoking, "11 - 20 PER DAY"), 2);
    EXPECT_EQ(ItemForStoredValue(smoking, "HAVE NOT SMOKED"), 0);
}

TEST(FastTrackForm, MeasurementsDropTheirSeparatorsAndTheRangesIncludeTheirEnds) {
    struct Case {
        const char* text;
        int value;
    };
    // Dropping the separator turns metres into centimetres, "1.75" into 175, but also makes
    // "175,5" 1755, which the height range then refuses. Text that is not a number gives -1, which
    // lies below both ranges.
    for (const Case& c : {Case{"175", 175}, Case{" 80 ", 80}, Case{"1.75", 175}, Case{"175,5", 1755},
                          Case{"1,80.", 180}, Case{"", -1}, Case{"abc", -1}, Case{"7a", -1}})
        EXPECT_EQ(ReadMeasurement(c.text), c.value) << c.text;
    EXPECT_FALSE(IsHeightValid(59));
    EXPECT_TRUE(IsHeightValid(60));
    EXPECT_TRUE(IsHeightValid(260));
    EXPECT_FALSE(IsHeightValid(261));
    EXPECT_FALSE(IsWeightValid(24));
    EXPECT_TRUE(IsWeightValid(25));
    EXPECT_TRUE(IsWeightValid(250));
    EXPECT_FALSE(IsWeightValid(251));
}

TEST(FastTrackForm, TheIndexShowsUpToTwoDecimalsInTheProcessFormat) {
    // The format settings belong to the whole process, so they are put back when the test ends and
    // later tests see the old separator.
    vx::testing::TScopedState<TFormatSettings> format{FormatSettings()};
    FormatSettings().DecimalSeparator = ',';
    struct Case {
        int cm, kg;
        const char* text;
    };
    // 80 / 1.75² = 26.122..., 70 / 1.70² = 24.221..., 82 / 2² = 20.5, 80 / 2² = 20.
    for (const Case& c : {Case{175, 80, "BMI: 26,12"}, Case{170, 70, "BMI: 24,22"}, Case{200, 82, "BMI: 20,5"},
                          Case{200, 80, "BMI: 20"}})
        EXPECT_EQ(BMIText(BodyMassIndex(c.cm, c.kg)), c.text) << c.cm << " " << c.kg;
    FormatSettings().DecimalSeparator = '.';
    EXPECT_EQ(BMIText(BodyMassIndex(160, 80)), "BMI: 31.25");
}

TEST(FastTrackForm, TheNoticeNamesTheLifeByGender) {
    EXPECT_EQ(NoticeHeader("Ann Lee (1980/01/02)", "F"),
              "Ann Lee (1980/01/02) can qualify for our Fast track underwriting process, if she:");
    EXPECT_EQ(NoticeHeader("Bo Lee (1980/01/02)", "M"),
              "Bo Lee (1980/01/02) can qualify for our Fast track underwriting process, if he:");
    // The footer takes the first name alone, while the header takes the name with the birth date.
    EXPECT_EQ(NoticeFooter("Bo"), "If Bo disagrees with any of the Fast track statements this case will follow the "
                                  "standard new business process and all medical questions will have to be completed.");
}

TEST(FastTrackForm, TheVerdictExplainsTheFirstReasonOfEachPage) {
    const std::string disq =
        "<br>Some of the answers disqualify the life assured from the Fast track underwriting process.<br>";
    const std::string tail = "<br>To continue with this application please complete all the underwriting questions.<br>";
    const std::string indvOpen = "<br>Not all of the individual questions have been completed.<br>";
    const std::string medOpen = "<br>Not all of the medical questions have been completed.<br>";
    const std::string bmi = "<br>The BMI seems to not be completed.<br>";
    struct Case {
        // The second value says whether the page has something to report, the first which reason:
        // {true, true} is a disqualifying answer, {false, true} an unfinished page, and {} adds
        // nothing.
        TPageState indv;
        // Without fromHealth the health page is ignored, even at {true, true}. With it, an
        // incomplete body mass is reported in place of the health page's own reason.
        bool fromHealth, bmiComplete;
        TPageState health;
        std::string message;
    };
    // The closing sentence appears once, after one reason or two, and not at all without a reason,
    // when the message stays empty.
    for (const Case& c : {
             Case{{true, true}, false, false, {true, true}, disq + tail},
             Case{{false, true}, false, false, {}, indvOpen + tail},
             Case{{}, false, false, {true, true}, ""},
             Case{{}, true, false, {true, true}, bmi + tail},
             Case{{}, true, true, {true, true}, disq + tail},
             Case{{false, true}, true, true, {false, true}, indvOpen + medOpen + tail},
             Case{{}, true, true, {}, ""},
         })
        EXPECT_EQ(VerdictMessage(c.indv, c.fromHealth, c.bmiComplete, c.health), c.message);
}

TEST(FastTrackForm, CompletionCountsTwentyFiveItemsOrTwentySixWithADisabilityBenefit) {
    // 23 of 25 missing: 100 - 92 = 8; 24 of 26: 100 - 92.307... = 7.692...
    EXPECT_FLOAT_EQ(CompletionPercentage(23, false), 8.0f);
    // The disability benefit raises the divisor from 25 to 26, so each missing item costs about
    // 3.85 points instead of 4; the result has no exact decimal form, hence the tolerance.
    EXPECT_NEAR(CompletionPercentage(24, true), 7.6923f, 0.0001f);
    EXPECT_FLOAT_EQ(CompletionPercentage(0, true), 100.0f);
}

}  // namespace
}  // namespace vx::fasttrackform
