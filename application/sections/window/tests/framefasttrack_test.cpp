// The fast-track statements screen over the priced sample quote, driven as an adviser
// would: the notice by gender, the store lines of both pages and their reading back,
// the body-mass rule, the smoker rule, the verdicts, skipping and the completion.
#include "application/sections/window/framefasttrack.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "application/sections/window/tests/sectionfixture.h"
#include "platform/textfmt.h"
#include "services/clientstats.h"

namespace vx::sections::testing {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;

// The answers live in two stores of the quote as name=value lines, the name ending in the life's
// sequence number. The Save methods of the frame turn the combo boxes into lines and the Populate
// methods turn lines back into choices; the tests work from either end.
class FastTrackScreen : public TSectionScreenTest {
protected:
    // The frame is hosted in a window before it is initialised. With ftFirstTime it starts on the
    // notice, which btnContinue leaves; with ftSection4 the tests answer the individual questions
    // at once.
    TframeFastTrack& Open(TFastTrackFrameType type = TFastTrackFrameType::ftFirstTime) {
        frame_ = new TframeFastTrack;
        Host(frame_);
        frame_->InitializeFrame(Init(type));
        return *frame_;
    }
    TStringList& Individual() { return *quote_.Store(TQuoteStore::FastTrackIndividualQuestions); }
    TStringList& Medical() { return *quote_.Store(TQuoteStore::FastTrackMedicalQuestions); }
    QString Chosen(const char* combo) { return FindControl<QComboBox>(frame_, combo)->currentText(); }
    // Boxes that do not offer the answer are left as they are, since findText gives -1 for them; a
    // habit box, for example, has no "Agree".
    void AnswerAll(QWidget* list, const QString& answer) {
        for (QComboBox* c : list->findChildren<QComboBox*>())
            if (c->findText(answer) >= 0) PickItem(list, c->objectName(), answer);
    }
    TframeFastTrack* frame_ = nullptr;
};

TEST_F(FastTrackScreen, TheNoticeNamesTheLifeAsHeOrShe) {
    quote_.SetLifeAssuredGender("F");
    Open();
    const QString header = FindControl<QLabel>(frame_, "lblFastTrackQualifyHeader")->text();
    EXPECT_TRUE(header.startsWith(QString::fromStdString(quote_.LifeAssuredDescription()))) << header.toStdString();
    EXPECT_TRUE(header.endsWith("can qualify for our Fast track underwriting process, if she:"));
    quote_.SetLifeAssuredGender("M");
    frame_->ShortInitializeFrame();
    EXPECT_TRUE(FindControl<QLabel>(frame_, "lblFastTrackQualifyHeader")->text().endsWith(", if he:"));
    EXPECT_TRUE(FindControl<QWidget>(frame_, "LayoutSkipfastTrack")->isVisible());
    Click(frame_, "btnContinue");
    EXPECT_TRUE(frame_->ShowsIndividualQuestions());
    EXPECT_FALSE(FindControl<QWidget>(frame_, "LayoutSkipfastTrack")->isVisible());
}

TEST_F(FastTrackScreen, SavingALifesStatementsLeavesTheLinesOfLifeTwelveAlone) {
    const std::string seq = quote_.LifeAssuredSeqNo();
    // With sequence number 2 the other life is 12. Its names end in the same digit, so a match on
    // the ending alone would change the wrong life's lines.
    const std::string other = "1" + seq;
    Individual().Add("GLIDING_" + other + "=D");
    Individual().Add("GLIDING_" + seq + "=D");
    Open(TFastTrackFrameType::ftSection4);
    PickItem(frame_, "cbIndvQuestionGliding", "Agree");
    PickItem(frame_, "cbIndvQuestionTravel", "Disagree");
    Click(frame_, "LayoutIndividualBack");
    // Going back saves the page: the life's old lines are dropped and new ones added at the end in
    // a fixed order. Agree becomes A and Disagree D. Unanswered activities get no line, the other
    // unanswered statements an empty value. AVOCATION_ is Y because gliding, one of the
    // activities, was answered.
    EXPECT_EQ(Individual().Items(),
              (std::vector<std::string>{"GLIDING_" + other + "=D", "FOREIGN_TRAVEL_" + seq + "=D",
                                        "GLIDING_" + seq + "=A", "AVOCATION_" + seq + "=Y",
                                        "PREVIOUSLY_DECLINED_" + seq + "=", "REPLACING_POLICY_" + seq + "=",
                                        "PREMIUM_PAYERS_IS_LIFEASSURED_" + seq + "=",
                                        "EMPLOYMENT_12MONTHS_" + seq + "="}));
    ASSERT_EQ(backs_.size(), 1u);

    // None of the four activities answered: no lines for them, and "N".
    PickItem(frame_, "cbIndvQuestionGliding", "Agree");
    // Index -1 leaves the box without a choice. Travel keeps its answer, yet AVOCATION_ turns to
    // N, so travel does not count as an activity.
    FindControl<QComboBox>(frame_, "cbIndvQuestionGliding")->setCurrentIndex(-1);
    frame_->SaveIndividualQuestionsToDataEntity();
    EXPECT_EQ(Individual().Values("AVOCATION_" + seq), "N");
    EXPECT_EQ(Individual().IndexOfName("GLIDING_" + seq), -1);
    EXPECT_EQ(Individual().Values("GLIDING_" + other), "D");

    frame_->PopulateIndividualQuestionsFromDataEntity();
    EXPECT_EQ(Chosen("cbIndvQuestionTravel"), "Disagree");
    EXPECT_EQ(Chosen("cbIndvQuestionGliding"), "");
}

TEST_F(FastTrackScreen, StoredHealthAnswersShowAgainAndBothImpairmentStatementsTakeTheFirst) {
    const std::string seq = quote_.LifeAssuredSeqNo();
    // The lines cover the awkward cases: an old Y, one name twice with different answers, a HART_
    // line of the life whose number is this one with a 1 in front, and habits in capitals.
    for (const std::string& l : {"CHOL_" + seq + "=Y", "ACCI_" + seq + "=D", "ACCI_" + seq + "=A",
                                 "HART_1" + seq + "=D", "_SMOKING_HABIT_" + seq + "=11 - 20 PER DAY",
                                 "_DRINKIN_HABIT_" + seq + "=DOES NOT DRINK/CONSUME ALCOHOL"})
        Medical().Add(l);
    quote_.SetLifeAssuredUsedTobacco("Yes");
    Open();
    frame_->PopulateMedicalFromDataEntity();
    // A stored Y shows as Agree just as A does; the save below writes it back as A.
    EXPECT_EQ(Chosen("cbSection4FTCHOL"), "Agree");
    EXPECT_EQ(Chosen("cbSection4FTACCI"), "Disagree");
    // Both impairment boxes read the same name, and a lookup by name gives the first line, D, not
    // the later A.
    EXPECT_EQ(Chosen("cbSection4FTACCI2"), "Disagree");
    EXPECT_EQ(Chosen("cbSection4FTHART"), "");
    EXPECT_EQ(Chosen("cbSmokingHabit"), "11 - 20 per day");
    EXPECT_EQ(Chosen("cbDrinkingHabit"), "Does not drink/consume alcohol");
    EXPECT_TRUE(FindControl<QWidget>(frame_, "cbSmokingHabit")->isEnabled());

    // Saved again: one line per statement and habit in screen order, the disability
    // statement too, both impairment lines under the same key.
    frame_->SaveMedicalToDataEntity();
    // Names are collected by position because ACCI_ occurs twice, and a lookup by name would show
    // one of them.
    std::vector<std::string> names;
    for (int i = 0; i < Medical().Count(); ++i) names.push_back(Medical().Names(i));
    EXPECT_EQ(names, (std::vector<std::string>{"HART_1" + seq, "CHOL_" + seq, "HART_" + seq, "BLOD_" + seq,
                                               "NERV_" + seq, "CANC_" + seq, "ACCI_" + seq, "HAR2_" + seq,
                                               "DRUG_" + seq, "ADVI_" + seq, "FAMH_" + seq, "ACCI_" + seq,
                                               "BONE_" + seq, "_SMOKING_HABIT_" + seq, "_DRINKIN_HABIT_" + seq}));
    EXPECT_EQ(Medical().Values("CHOL_" + seq), "A");
    EXPECT_EQ(Medical().Values("_SMOKING_HABIT_" + seq), "11 - 20 PER DAY");

    quote_.SetLifeAssuredUsedTobacco("No");
    frame_->PopulateMedicalFromDataEntity();
    // For a non-smoker the habit is fixed and the box locked, whatever the stored line says.
    EXPECT_EQ(Chosen("cbSmokingHabit"), "Have not smoked");
    EXPECT_FALSE(FindControl<QWidget>(frame_, "cbSmokingHabit")->isEnabled());
}

TEST_F(FastTrackScreen, HeightAndWeightGiveTheIndexOrNothing) {
    quote_.SetLifeAssuredHeight(0);
    quote_.SetLifeAssuredWeight(0);
    Open();
    Click(frame_, "btnContinue");
    AnswerAll(FindControl<QWidget>(frame_, "ListBoxIndividualQuestions"), "Agree");
    Click(frame_, "LayoutIndividualNext");
    ASSERT_TRUE(frame_->ShowsHealthAssessment());
    Enter(frame_, "txtBMIHeigth", "175");
    Enter(frame_, "txtBMIWeigth", "80");
    // 80 / (1.75 * 1.75) is 26.122, shown with two decimals and a comma. The height is typed in
    // centimetres and kept in metres.
    EXPECT_EQ(frame_->BMITotal()->text(), "BMI: 26,12");
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredHeight(), 1.75);
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredWeight(), 80);

    struct Case {
        const char *height, *weight;
    };
    // One value of each pair is out of range, the other acceptable. The index is then blank and
    // the quote keeps the last good pair, 1.75 and 80, instead of taking half of the new one.
    for (const Case& c : {Case{"59", "80"}, Case{"175", "251"}, Case{"261", "80"}, Case{"175", "24"}}) {
        Enter(frame_, "txtBMIHeigth", c.height);
        Enter(frame_, "txtBMIWeigth", c.weight);
        EXPECT_EQ(frame_->BMITotal()->text(), "") << c.height << " " << c.weight;
        EXPECT_DOUBLE_EQ(quote_.LifeAssuredHeight(), 1.75);
        EXPECT_DOUBLE_EQ(quote_.LifeAssuredWeight(), 80);
    }
    // A point typed or loaded into the height is dropped before it is read.
    frame_->HeightEdit()->setText("1.60");
    frame_->WeightEdit()->setText("64");
    // setText does not make the edit report that it was left, so the exit handler is called
    // directly. "1.60" loses its point and reads as 160 centimetres: 64 / 2.56 is 25.
    frame_->txtBMIExit(frame_->HeightEdit());
    EXPECT_EQ(frame_->BMITotal()->text(), "BMI: 25");
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredHeight(), 1.60);
    // Emptying one clears the index as it is typed.
    frame_->WeightEdit()->clear();
    EXPECT_EQ(frame_->BMITotal()->text(), "");
}

TEST_F(FastTrackScreen, ASmokerCannotChooseHaveNotSmoked) {
    quote_.SetLifeAssuredUsedTobacco("Yes");
    Open();
    frame_->PopulateMedicalFromDataEntity();
    // The refused choice is replaced by the lowest smoking level, so the box is not left empty.
    PickItem(frame_, "cbSmokingHabit", "Have not smoked");
    EXPECT_EQ(Chosen("cbSmokingHabit"), "1 - 10 per day");
    ASSERT_EQ(scripted_->Shown.size(), 1u);
    EXPECT_EQ(scripted_->Last().Text, "This insured life seems to be a smoker, therefor this option is not available.");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtWarning);
}

TEST_F(FastTrackScreen, InsideSectionFourADisagreementAsksForMoreInformationAndReturns) {
    // Starts at 1 so that the change to 0 is seen to come from the disagreement.
    App().SetValues(quote_.LifeAssuredSeqNo() + "_LOASumAssuredCheck", "1");
    Open(TFastTrackFrameType::ftSection4);
    AnswerAll(FindControl<QWidget>(frame_, "ListBoxIndividualQuestions"), "Agree");
    PickItem(frame_, "cbIndvQuestionPreviousDeclined", "Disagree");
    Click(frame_, "LayoutIndividualNext");
    EXPECT_EQ(App().Values(quote_.LifeAssuredSeqNo() + "_LOASumAssuredCheck"), "0");
    EXPECT_EQ(scripted_->Texts(),
              (std::vector<std::string>{"More information is now required to complete underwriting for this life "
                                        "assured."}));
    // Inside section 4 a disagreement leaves the frame at once, without the final message page,
    // and no sender is passed on.
    EXPECT_EQ(backs_, (std::vector<QObject*>{nullptr}));
    EXPECT_EQ(Individual().Values("PREVIOUSLY_DECLINED_" + quote_.LifeAssuredSeqNo()), "D");
}

TEST_F(FastTrackScreen, TheFirstTimeVerdictTellsWhatIsMissing) {
    Open();
    Click(frame_, "btnContinue");
    PickItem(frame_, "cbIndvQuestionTravel", "Agree");
    // With statements still open, Next goes to the final message and passes over the health page.
    Click(frame_, "LayoutIndividualNext");
    ASSERT_EQ(frame_->TabControlFastTrack()->currentWidget()->objectName(), "TabItemFastTrackFinalMessage");
    EXPECT_FALSE(quote_.IsFastTrack());
    EXPECT_TRUE(FindControl<QWidget>(frame_, "RectangleErrors")->isVisible());
    EXPECT_EQ(FindControl<QLabel>(frame_, "HtLabelErrors")->text().toStdString(),
              "<br>Not all of the individual questions have been completed.<br><br>To continue with this application "
              "please complete all the underwriting questions.<br>");
    EXPECT_EQ(App().Values(quote_.LifeAssuredSeqNo() + "_LOASumAssuredCheck"), "0");
    Click(frame_, "LayoutFinalBack");
    EXPECT_TRUE(frame_->ShowsIndividualQuestions());

    // From the health page without a usable height the index is what is reported.
    AnswerAll(FindControl<QWidget>(frame_, "ListBoxIndividualQuestions"), "Agree");
    Click(frame_, "LayoutIndividualNext");
    ASSERT_TRUE(frame_->ShowsHealthAssessment());
    // 59 gives no index. The health statements have not been answered in this test either, yet the
    // index is what the message names.
    frame_->HeightEdit()->setText("59");
    Click(frame_, "LayoutMedicalNext");
    EXPECT_EQ(FindControl<QLabel>(frame_, "HtLabelErrors")->text().toStdString(),
              "<br>The BMI seems to not be completed.<br><br>To continue with this application please complete all "
              "the underwriting questions.<br>");
    Click(frame_, "btnContinueWithApplication");
    EXPECT_EQ(backs_.size(), 1u);
}

TEST_F(FastTrackScreen, SkippingIsLoggedAndCountedWithTheQuoteReference) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(env_.Dir().File("stats"));
    fs::create_directories(dir);
    TClientStats::ResetForTests();
    // Nothing listens there: the record waits in the spool, where the test reads it.
    TClientStatsThread::InitializeStatsThread("http://127.0.0.1:9/stats", dir.string());
    quote_.SetReferenceNo("202202151030");
    quote_.SetIsFastTrack(true);
    Open();
    // The first answer is No, to show that the question alone neither leaves the frame nor skips
    // anything.
    scripted_->Answer(mrNo, "Are you sure you want to skip Fast track?");
    Click(frame_, "btnSkipFastTrack");
    EXPECT_TRUE(backs_.empty());
    scripted_->Answer(mrYes, "Are you sure you want to skip Fast track?");
    Click(frame_, "btnSkipFastTrack");
    EXPECT_EQ(scripted_->Last().Text,
              "Are you sure you want to skip Fast track? This means that the full underwriting process will be "
              "required .");
    EXPECT_EQ(backs_, (std::vector<QObject*>{nullptr}));
    EXPECT_FALSE(quote_.IsFastTrack());
    EXPECT_EQ(App().Values(quote_.LifeAssuredSeqNo() + "_LOASumAssuredCheck"), "0");
    EXPECT_NE(LogText().find("User SKIPPED FAST TRACK. Switching to scenic route."), std::string::npos);

    std::string spool;
    // The record is written by the statistics thread, so the spool is polled, up to 500 times 10
    // ms. qWait keeps the event loop running meanwhile.
    for (int i = 0; i < 500 && spool.find("mtFastTrackUserCanceled") == std::string::npos; ++i) {
        QTest::qWait(10);
        ReadFileBytes((dir / "stats.bin").string(), spool);
    }
    // The thread is ended before the last read, so the checks work on a file it no longer writes
    // to.
    TClientStatsThread::FinalizeStatsThread();
    ReadFileBytes((dir / "stats.bin").string(), spool);
    EXPECT_NE(spool.find("\"actionType\":\"mtFastTrackUserCanceled\""), std::string::npos) << spool;
    EXPECT_NE(spool.find("\"quoteRefNo\":\"202202151030\""), std::string::npos) << spool;
    // The number is pinned: an entry put in before this one in the enumeration would shift it.
    EXPECT_EQ(static_cast<int>(TKActionType::mtFastTrackUserCanceled), 77);
    // The reference is carried by that one record only.
    EXPECT_EQ(TClientStats::BuildRecord(TKActionType::mtHomeNew, 0, 0, "", "", "", "").FQuoteRefNo, "");
}

TEST_F(FastTrackScreen, CompletionCountsTheOpenItems) {
    quote_.SetLifeAssuredHeight(0);
    quote_.SetLifeAssuredWeight(0);
    quote_.SetLifeAssuredUsedTobacco("Yes");
    Open();
    // 8 statements, 2 measurements and 13 health and habit answers open of 25.
    EXPECT_FLOAT_EQ(frame_->Section4FTComplete(), 8.0f);
    // 23 open of 25 leave 100 - 92 = 8 percent. The same call fills this list, one message per
    // group or measurement and not one per answer.
    EXPECT_EQ(messages_.Items(), (std::vector<std::string>{"Not all of the individual questions have been answered.",
                                                           "Please complete your BMI height.",
                                                           "Please complete your BMI weight.",
                                                           "Not all of the medical questions is completed."}));
    // The premium-payer statement is not counted; the height is.
    const std::string seq = quote_.LifeAssuredSeqNo();
    Individual().Add("PREMIUM_PAYERS_IS_LIFEASSURED_" + seq + "=A");
    Individual().Add("FOREIGN_TRAVEL_" + seq + "=A");
    quote_.SetLifeAssuredHeight(1.8);
    // Of the three values set above two count, travel and height, so 23 open become 21 and 100 -
    // 84 is 16.
    EXPECT_FLOAT_EQ(frame_->Section4FTComplete(), 16.0f);  // 21 of 25 open

    // A disability benefit shows its statement and counts it: 24 of 26 open.
    quote_.SetLifeAssuredHeight(0);
    Individual().Clear();
    ASSERT_TRUE(quote_.SelectBenefitOnLife(Man, Term));
    quote_.SetBenefitDescription("DALE");
    // The extra statement raises both numbers, from 23 of 25 to 24 of 26, which gives about 7.7
    // percent.
    EXPECT_NEAR(frame_->Section4FTComplete(), 100 - 24.0 / 26 * 100, 0.0001);
    // The frame is still on the notice, so isVisible would be false for this item in any case;
    // isHidden tells whether it was itself hidden.
    EXPECT_FALSE(FindControl<QWidget>(frame_, "liDisabilityQuestion")->isHidden());
}

}  // namespace
}  // namespace vx::sections::testing
