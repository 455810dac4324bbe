// The retrenchment waiver's questions: clearing, answering by clicking, the verdict with
// its dialog, and a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>

#include <memory>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "quotebuilder/benefits/window/retrenchmentwaiverframe.h"
#include "testsupport/screens/screentesting.h"

namespace vx::benefits {
namespace {

// One-letter answers keep each row of the table below as short as the three questions it stands
// for. U is also what a question reports once it has been cleared.
constexpr TWaiverAnswer Y = TWaiverAnswer::Yes, N = TWaiverAnswer::No, U = TWaiverAnswer::None;

class RetrenchmentWaiverFrame : public ::testing::Test {
protected:
    // The dialogs are put in place before the frame is built and initialised, and TearDown takes
    // the two down in reverse, so the frame never outlives them.
    void SetUp() override {
        vx::testing::ScreenApp();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        frame = std::make_unique<TFrameRetrenchmentWaiver>();
        frame->FrameInitializeBeforeShow();
    }
    void TearDown() override {
        frame.reset();
        dialogs.reset();
    }
    // The object name is the question's Group followed by the item, so the answers of two
    // questions differ by their group. findChild gives null when no child has that name, which
    // Picture asserts against.
    QRadioButton* Button(int question, const char* item) {
        return frame->findChild<QRadioButton*>(QString(kWaiverQuestions[question].Group) + item);
    }

    std::unique_ptr<vx::testing::TScriptedDialogs> dialogs;
    std::unique_ptr<TFrameRetrenchmentWaiver> frame;
};

// An empty Refusal marks the one row that must pass; the others name the text expected in the
// dialog. Row four shows that an open question is reported as unanswered even when the other two
// answers are the right ones.
TEST_F(RetrenchmentWaiverFrame, NoNoYesPassesAndEveryOtherAnswerIsRefusedInAnErrorWithOneOK) {
    const struct {
        std::array<TWaiverAnswer, 3> Answers;
        std::string_view Refusal;
    } rows[] = {{{N, N, Y}, ""},
                {{Y, N, Y}, kWaiverNotAvailable},
                {{N, N, N}, kWaiverNotAvailable},
                {{N, U, Y}, kWaiverUnanswered},
                {{U, U, U}, kWaiverUnanswered}};
    for (const auto& r : rows) {
        // The rows share one frame and one list of dialogs, so without this the count of one
        // further down would include earlier refusals.
        dialogs->Shown.clear();
        for (int i = 0; i < 3; ++i) frame->SetAnswer(i, r.Answers[i]);
        // Read back only after all three are set, so that an answer disturbed by setting a later
        // question shows up. Going from row three to row four also takes the second question from
        // No back to None.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(frame->Answer(i), r.Answers[i]);
        EXPECT_EQ(frame->ValidateRetrenchmentWaiver(), r.Refusal.empty()) << r.Refusal;
        if (r.Refusal.empty()) {
            EXPECT_TRUE(dialogs->Shown.empty());
            continue;
        }
        // This has to be an ASSERT, as the lines after it read Last(), which needs at least one
        // dialog.
        ASSERT_EQ(dialogs->Shown.size(), 1u);
        EXPECT_EQ(dialogs->Last().Text, r.Refusal);
        EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs->Last().Buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
        EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbOK);
    }
}

TEST_F(RetrenchmentWaiverFrame, ClicksAnswerOneQuestionEachAndAShowClearsThemAll) {
    Button(0, "No")->click();
    Button(1, "Yes")->click();
    Button(1, "No")->click();
    Button(2, "Yes")->click();
    EXPECT_EQ(frame->Answer(0), N);
    EXPECT_EQ(frame->Answer(1), N) << "the later click of the same question counts";
    EXPECT_EQ(frame->Answer(2), Y);
    EXPECT_TRUE(frame->ValidateRetrenchmentWaiver());
    // A second call on the same, already answered frame stands for the form being shown again.
    frame->FrameInitializeBeforeShow();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame->Answer(i), U) << i;
    EXPECT_EQ(controls::StyleLookup(Button(2, "Yes")), "styleradiobuttoncorvane");
    // A cleared question still takes a click.
    Button(0, "Yes")->click();
    EXPECT_EQ(frame->Answer(0), Y);
}

TEST_F(RetrenchmentWaiverFrame, Picture) {
    Button(0, "No")->click();
    Button(1, "No")->click();
    constexpr int kWidth = 700, kHeight = 460;
    frame->resize(kWidth, kHeight);
    controls::TFMXFontChanger::SetDefaultFont(frame.get());
    // Lets Qt deal with the events still queued after the resize and the font change before the
    // picture is taken.
    QApplication::processEvents();
    vx::testing::TakePicture(*frame, "retrenchment_waiver", QSize(kWidth, kHeight));
    // The three questions in sight with a Yes and a No each; the first two answered No,
    // the third not yet.
    std::vector<std::string> shown;
    // simplified() folds line breaks and runs of spaces into single spaces, so a caption may wrap
    // without failing the comparison.
    for (const QLabel* l : frame->findChildren<QLabel*>())
        if (l->isVisible()) shown.push_back(l->text().simplified().toStdString());
    for (const char* question : {"Is the insured life employed in a family business?",
                                 "Is the insured life a contract worker, seasonal worker, part-time worker (<25 hours "
                                 "per 5 day work week), temporary worker or casual worker?",
                                 "Has the insured life been continuously employed in a a permanent full-time job for "
                                 "at least two years, and at least one year with his/her current employer?"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), question), shown.end()) << question;
    for (int q = 0; q < 3; ++q)
        for (const char* item : {"Yes", "No"}) {
            ASSERT_NE(Button(q, item), nullptr) << q << item;
            EXPECT_TRUE(Button(q, item)->isVisible() && Button(q, item)->isEnabled()) << q << item;
            // True for two of the six buttons only: the No of questions 0 and 1.
            EXPECT_EQ(Button(q, item)->isChecked(), q < 2 && std::string(item) == "No") << q << item;
        }
}

}  // namespace
}  // namespace vx::benefits
