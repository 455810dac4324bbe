// The medical history page driven as an adviser would: the sixteen question rows, "Yes"
// opening a question's sub-questions, ticks making condition and "more information"
// rows, "No" taking them away, the way on to the details or past them, what is saved
// and shown again, the last-symptoms date, and the picture of two open questions.
#include "application/sections/window/framesection4g.h"

#include <algorithm>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include "application/sections/window/tests/sectionfixture.h"

namespace vx::sections::testing {
namespace {

using vx::testing::Click;

class MedicalHistory : public TSectionScreenTest {
protected:
    void SetUp() override {
        TSectionScreenTest::SetUp();
        if (HasFatalFailure()) return;
        frame_ = new TframeSection4G;
        frame_->OnBack = [this] { ++backs; };
        frame_->OnForward = [this] { ++forwards; };
        Host(frame_, {1100, 760});
        seq_ = quote_.LifeAssuredSeqNo();
        frame_->Enter(&quote_, seq_);
    }
    QRadioButton* Radio(const std::string& qno, const char* name) {
        return frame_->QuestionRow(qno)->findChild<QRadioButton*>(name);
    }
    QCheckBox* Box(const std::string& sub) {
        const std::string q = sub.substr(0, sub.find('.'));
        for (QCheckBox* b : frame_->QuestionRow(q)->findChildren<QCheckBox*>("chkSubmedicalQuestion"))
            if (b->property("questionNumber").toString().toStdString() == sub) return b;
        return nullptr;
    }
    QWidget* Grid(const std::string& qno) {
        return frame_->QuestionRow(qno)->findChild<QWidget*>("GridLayoutMedicalQuestions");
    }
    QLineEdit* RowEdit(QWidget* row, const char* name) { return row->findChild<QLineEdit*>(name); }
    std::string Page() { return frame_->Pages()->currentWidget()->objectName().toStdString(); }
    std::string Stored(const std::string& part, const std::string& qno) {
        return App().Values(seq_ + "_4G" + part + "_" + qno);
    }
    TframeSection4G* frame_ = nullptr;
    std::string seq_;
    int backs = 0, forwards = 0;
};

TEST_F(MedicalHistory, YesOpensTheSubQuestionsTicksMakeRowsAndNoTakesThemAway) {
    for (int q = 1; q <= 16; ++q) ASSERT_NE(frame_->QuestionRow(std::to_string(q)), nullptr) << q;
    EXPECT_EQ(frame_->QuestionRow("1")->findChild<QLabel*>("lblMedicalHeader")->text().simplified(),
              "1. Heart or blood circulation");
    EXPECT_EQ(Grid("15"), nullptr);
    EXPECT_FALSE(Grid("1")->isVisible());
    Radio("1", "rbMedicalHeaderYes")->click();
    EXPECT_TRUE(Grid("1")->isVisible());
    EXPECT_EQ(frame_->Questions()[0]->Value, 1);
    // Ticking a sub-question of another question answers it "Yes".
    Box("6.2")->click();
    EXPECT_TRUE(Radio("6", "rbMedicalHeaderYes")->isChecked());
    EXPECT_TRUE(Grid("6")->isVisible());
    Box("1.2")->click();
    Box("1.11")->click();
    ASSERT_NE(frame_->ConditionRow("1.2"), nullptr);
    EXPECT_EQ(RowEdit(frame_->ConditionRow("1.2"), "edtMedicalCondition")->text(), "Raised cholesterol");
    EXPECT_EQ(frame_->OtherRow("1.2"), nullptr);
    EXPECT_NE(frame_->ConditionRow("1.11"), nullptr);
    EXPECT_NE(frame_->OtherRow("1.11"), nullptr);  // "Other" asks for more
    Radio("1", "rbMedicalHeaderNo")->click();
    for (const char* sub : {"1.2", "1.11"}) {
        EXPECT_FALSE(Box(sub)->isChecked()) << sub;
        EXPECT_EQ(frame_->ConditionRow(sub), nullptr) << sub;
        EXPECT_EQ(frame_->OtherRow(sub), nullptr) << sub;
    }
    EXPECT_FALSE(Grid("1")->isVisible());
    EXPECT_NE(frame_->ConditionRow("6.2"), nullptr);  // the other question keeps its row
    Box("6.2")->click();
    EXPECT_EQ(frame_->ConditionRow("6.2"), nullptr);
}

// Section 4 builds the questions while their page is hidden; once shown they wrap to the
// width they are shown at, as they would had they been built there.
TEST_F(MedicalHistory, QuestionsBuiltOnAHiddenPageWrapToTheWidthShown) {
    QStackedWidget stack;
    auto* other = new QWidget;
    auto* hidden = new TframeSection4G;
    stack.addWidget(other);
    stack.addWidget(hidden);
    stack.resize(1100, 700);
    stack.show();
    QApplication::processEvents();
    hidden->Enter(&quote_, seq_);
    stack.setCurrentWidget(hidden);
    QApplication::processEvents();
    auto texts = [](TframeSection4G* f) {
        std::vector<std::string> t;
        for (int q = 1; q <= 16; ++q)
            t.push_back(f->QuestionRow(std::to_string(q))->findChild<QLabel*>("lblMedicalHeader")->text().toStdString());
        return t;
    };
    const std::vector<std::string> built = texts(hidden);
    EXPECT_EQ(built[2], "3. Disorders of the digestive system, gall bladder, pancreas or liver");
    hidden->Enter(&quote_, seq_);
    QApplication::processEvents();
    EXPECT_EQ(texts(hidden), built);
}

TEST_F(MedicalHistory, QuestionSixteenYesLeadsToItsDetailsNoStraightOn) {
    Radio("16", "rbMedicalHeaderYes")->click();
    ASSERT_NE(frame_->OtherRow("16"), nullptr);
    EXPECT_EQ(RowEdit(frame_->OtherRow("16"), "edtMedicalConditionOther")->placeholderText(),
              "More information required...");
    Click(frame_, "LayoutSection4GMedicalQuestionsNext");
    EXPECT_EQ(Page(), "TabItemSection4GMedicalConditions");
    EXPECT_FALSE(frame_->findChild<QWidget*>("RectangleMedicalConditions")->isVisible());
    EXPECT_TRUE(frame_->findChild<QWidget*>("RectangleMedicalConditionsOther")->isVisible());
    Click(frame_, "LayoutSection4GMedicalConditionsBack");
    EXPECT_EQ(Page(), "TabItemSection4GMedicalQuestions");
    Radio("16", "rbMedicalHeaderNo")->click();
    EXPECT_EQ(frame_->OtherRow("16"), nullptr);
    Click(frame_, "LayoutSection4GMedicalQuestionsNext");
    EXPECT_EQ(forwards, 1);
    EXPECT_EQ(Stored("value", "16"), "0");
    EXPECT_EQ(Stored("selected", "16"), "1");
    EXPECT_EQ(frame_->QuestionRow("1"), nullptr);  // the rows go on the way to 4H
}

TEST_F(MedicalHistory, TheDetailsTypedAreSavedAndComeBack) {
    Box("5.9")->click();
    QWidget* row = frame_->ConditionRow("5.9");
    ASSERT_NE(row, nullptr);
    Enter(row, "edtMedicalCondition", "Burn-out in 2021");
    Enter(row, "edtDoctorDetail", "Dr L Mokoena");
    Enter(row, "edtLastSymptoms", "2021/08");
    row->findChild<QCheckBox*>("chkFullyRecovered")->click();
    EXPECT_TRUE(scripted_->Shown.empty());
    Click(frame_, "LayoutSection4GMedicalQuestionsNext");
    EXPECT_EQ(Page(), "TabItemSection4GMedicalConditions");
    Click(frame_, "LayoutSection4GMedicalConditionNext");
    EXPECT_EQ(forwards, 1);
    EXPECT_EQ(Stored("conditiondetail", "5.9"), "Burn-out in 2021");
    EXPECT_EQ(Stored("docterdetail", "5.9"), "Dr L Mokoena");
    EXPECT_EQ(Stored("lastsymptoms", "5.9"), "2021/08");  // as typed
    EXPECT_EQ(Stored("fullyrecovered", "5.9"), "1");
    EXPECT_EQ(Stored("ontreatment", "5.9"), "0");
    EXPECT_EQ(Stored("subquestions", "5"), "5.9");
    EXPECT_EQ(Stored("value", "5"), "1");

    frame_->Enter(&quote_, seq_);
    EXPECT_TRUE(Radio("5", "rbMedicalHeaderYes")->isChecked());
    EXPECT_TRUE(Grid("5")->isVisible());
    EXPECT_TRUE(Box("5.9")->isChecked());
    ASSERT_NE(frame_->ConditionRow("5.9"), nullptr);
    EXPECT_EQ(RowEdit(frame_->ConditionRow("5.9"), "edtDoctorDetail")->text(), "Dr L Mokoena");
    EXPECT_TRUE(frame_->ConditionRow("5.9")->findChild<QCheckBox*>("chkFullyRecovered")->isChecked());
    Click(frame_, "LayoutSection4GBack");
    EXPECT_EQ(backs, 1);
}

TEST_F(MedicalHistory, LastSymptomsRefusedAreClearedWithTheMessage) {
    Box("2.1")->click();
    QWidget* row = frame_->ConditionRow("2.1");
    ASSERT_NE(row, nullptr);
    for (const char* typed : {"2019-13", "1900-01", "05-2019"}) {
        Enter(row, "edtLastSymptoms", typed);
        EXPECT_EQ(RowEdit(row, "edtLastSymptoms")->text(), "") << typed;
        EXPECT_EQ(scripted_->Last().Text,
                  "The date for the last symptoms seems to be incorrect. It must be in format CCYY-MM.");
    }
    const std::size_t shown = scripted_->Shown.size();
    for (const char* typed : {"2019/05", "2019\\05", "2019-05"}) {
        Enter(row, "edtLastSymptoms", typed);
        EXPECT_EQ(RowEdit(row, "edtLastSymptoms")->text(), typed);
    }
    EXPECT_EQ(scripted_->Shown.size(), shown);
}

// Nothing of the questions is cut at the page's right edge: every question, every open
// sub-question and the page's title lie inside the box the adviser sees.
TEST_F(MedicalHistory, NoQuestionIsCutAtThePagesEdge) {
    Radio("1", "rbMedicalHeaderYes")->click();
    Radio("3", "rbMedicalHeaderYes")->click();
    QApplication::processEvents();
    auto* box = frame_->findChild<QScrollArea*>("VertScrollBoxSection4GMedicalQuestions");
    ASSERT_NE(box, nullptr);
    const QWidget* viewport = box->viewport();
    const auto rightEdge = [viewport](const QWidget* w) { return w->mapTo(viewport, QPoint(w->width(), 0)).x(); };
    int checked = 0;
    for (const QLabel* label : box->widget()->findChildren<QLabel*>("lblMedicalHeader")) {
        // The text drawn: its widest line within the label, the label within the box.
        int widest = 0;
        for (const QString& line : label->text().split('\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        EXPECT_LE(widest, label->width()) << label->text().toStdString();
        EXPECT_LE(rightEdge(label), viewport->width()) << label->text().toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 16);
    for (const QWidget* item : box->widget()->findChildren<QWidget*>("LayoutSubMedicalQuestion"))
        if (item->isVisibleTo(box)) EXPECT_LE(rightEdge(item), viewport->width()) << item->findChild<QCheckBox*>()->text().toStdString();
    const QLabel* title = frame_->findChild<QLabel*>("lblTabItemSection4GMedicalQuestionsTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->wordWrap() || title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
}

// The page's title, which the hub ends with the life's name and birth date, is read whole
// at the width the editor has at the window's smallest size, down to the date's last digit.
TEST_F(MedicalHistory, TheTitleNamingTheLifeShowsWhole) {
    auto* title = frame_->findChild<QLabel*>("lblTabItemSection4GMedicalQuestionsTitle");
    ASSERT_NE(title, nullptr);
    title->setText(title->text() + " [Mr Life1 Sample (1985-03-15)]");
    frame_->window()->resize(1000, 600);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // A title laid out on one line would widen the page past the editor, which cuts it.
    EXPECT_LE(frame_->minimumSizeHint().width(), 1000);
    EXPECT_EQ(frame_->window()->width(), 1000);
    EXPECT_EQ(vx::testing::CutTexts(title), "");
    EXPECT_TRUE(title->text().endsWith("(1985-03-15)]"));
}

TEST_F(MedicalHistory, PictureOfTwoOpenQuestions) {
    Radio("1", "rbMedicalHeaderYes")->click();
    Box("1.1")->click();
    Box("1.9")->click();
    Radio("2", "rbMedicalHeaderNo")->click();
    Box("3.5")->click();
    QApplication::processEvents();
    vx::testing::TakePicture(*window_, "section4g_questions");
    // Questions 1 and 3 open with their ticks, question 2 answered "No" and closed.
    EXPECT_EQ(Page(), "TabItemSection4GMedicalQuestions");
    EXPECT_TRUE(Grid("1")->isVisible());
    EXPECT_FALSE(Grid("2")->isVisible());
    EXPECT_TRUE(Grid("3")->isVisible());
    EXPECT_TRUE(Radio("3", "rbMedicalHeaderYes")->isChecked());
    for (const char* sub : {"1.1", "1.9", "3.5"}) EXPECT_TRUE(Box(sub)->isChecked()) << sub;
    EXPECT_FALSE(Box("1.2")->isChecked());
    Click(frame_, "LayoutSection4GMedicalQuestionsNext");
    QApplication::processEvents();
    vx::testing::TakePicture(*window_, "section4g_conditions");
    // The details page: a condition row for each tick, and none for what was not ticked.
    EXPECT_EQ(Page(), "TabItemSection4GMedicalConditions");
    for (const char* sub : {"1.1", "1.9", "3.5"}) {
        ASSERT_NE(frame_->ConditionRow(sub), nullptr) << sub;
        EXPECT_TRUE(frame_->ConditionRow(sub)->isVisible()) << sub;
    }
    EXPECT_EQ(frame_->ConditionRow("1.2"), nullptr);
}

}  // namespace
}  // namespace vx::sections::testing
