// The benefit page over the priced sample quote in the builder frames' test host (two
// lives: WDFB with member WDEF; WDLS with its rider DALF), with the shipped settings
// file, scripted dialogs and virtual delays.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/benefits/window/tests/samplequotehost.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::benefits {
namespace {

class LiveBenefitBuilderTest : public TSampleQuoteHostTest {
protected:
    void SetUp() override {
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        ASSERT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        folders_.emplace(Folders());
        Folders().sSourcePath = shipped;
        TSampleQuoteHostTest::SetUp();
        frame = std::make_unique<TframeLiveBenefitBuilder>();
        frame->resize(900, 600);
    }
    void TearDown() override {
        frame.reset();
        TSampleQuoteHostTest::TearDown();
        folders_.reset();
    }
    // Shows the page as the editor does and lets the first refresh run.
    void Show() {
        host->Host(*frame);
        delays.RunAll();
    }
    void SelectLife(int tab) {
        frame->LifeTabs()->setCurrentIndex(tab);
        delays.RunAll();
    }
    QWidget* Row(const std::string& tag) { return frame->RowOf(tag); }
    std::vector<std::string> Tags() {
        std::vector<std::string> tags;
        for (QWidget* r : frame->Rows()) tags.push_back(r->property("TagString").toString().toStdString());
        return tags;
    }
    static bool Shown(QWidget* w) { return w && !w->isHidden(); }
    static QLineEdit* Edit(QWidget* row, const char* name) { return TframeLiveBenefitBuilder::GetObj<QLineEdit>(row, name); }
    static QCheckBox* Box(QWidget* row, const char* name) { return TframeLiveBenefitBuilder::GetObj<QCheckBox>(row, name); }
    // Types into a row's edit and leaves it.
    void TypeAndLeave(QWidget* row, const char* name, const QString& text) {
        QLineEdit* e = Edit(row, name);
        e->setText(text);
        Q_EMIT e->textEdited(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(e, &out);
    }
    // The older man without his funeral cover: a life without benefits, to whom the
    // product model offers its main benefits.
    int AddEmptyLife() {
        On(Older, Funeral);
        Q().RemoveCurrentBenefit(false);
        Q().ReIndexBenefitSequences(true);
        return 0;
    }
    std::string TermTag() { return "WDLS=" + Term; }
    std::string RiderTag() { return "DALF=" + Term + "," + Rider; }

    std::optional<vx::testing::TScopedState<TFolders>> folders_;
    std::unique_ptr<TframeLiveBenefitBuilder> frame;
};

TEST_F(LiveBenefitBuilderTest, EachLifeGetsATabAndItsBenefitsInTheirSections) {
    Show();
    ASSERT_TRUE(frame->LifeTabs()->isTabVisible(0));
    ASSERT_TRUE(frame->LifeTabs()->isTabVisible(1));
    EXPECT_FALSE(frame->LifeTabs()->isTabVisible(2));
    EXPECT_EQ(frame->LifeTabs()->currentIndex(), 0);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    EXPECT_FALSE(host->BusyShowing());

    // The older man's funeral cover is on the quote; a life with a benefit is offered only
    // its companions, which are no showcase benefits of a section.
    EXPECT_EQ(Tags(), std::vector<std::string>{"WDFB=" + Funeral});

    // The younger man: term cover with its disability rider; his place in the funeral
    // is a linked benefit and has no row.
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr) << ::testing::PrintToString(Tags());
    EXPECT_TRUE(Box(term, "chkboxBenefitDesc")->isChecked());
    EXPECT_TRUE(Shown(TframeLiveBenefitBuilder::GetObj(term, "btnCalculate")));
    EXPECT_EQ(Edit(term, "txtSumAssured")->text().toStdString(), "1 000 000");
    QWidget* rider = Row(RiderTag());
    ASSERT_NE(rider, nullptr) << ::testing::PrintToString(Tags());
    EXPECT_EQ(Box(rider, "chkboxRiderDesc")->text().toStdString().find("(DALF)") != std::string::npos, true);
    for (const std::string& t : Tags()) EXPECT_EQ(t.rfind("WDEF", 0), std::string::npos) << t;
}

TEST_F(LiveBenefitBuilderTest, RequestsCloseTogetherGiveOneRefresh) {
    Show();
    const int before = frame->RefreshesDone();
    frame->RequestRefresh();
    frame->RequestRefresh();
    delays.Advance(5);
    EXPECT_TRUE(frame->RefreshRunning());
    frame->RequestRefresh();  // while it runs: served by the running one
    delays.RunAll();
    EXPECT_EQ(frame->RefreshesDone(), before + 1);
    EXPECT_FALSE(frame->RefreshRunning());
}

TEST_F(LiveBenefitBuilderTest, TheTotalsWaitForEveryBenefitToBePriced) {
    Show();
    SelectLife(1);
    On(Man, Term);
    const double premium = Q().BenefitTotalPremium();
    ASSERT_GT(premium, 0);
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremium")->text().left(35),
              QString("Total cost (Including policy fee): "));
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalSumAssuredBottom")->text().toStdString(),
              Format("%.0m", {1015000.0}));

    On(Man, Term);
    Q().SetBenefitTotalPremium(0);
    frame->RefreshTotals();
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremium")->text(), "Total cost: (not all benefits calculated)");
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremiumBottom")->text(), "");
}

TEST_F(LiveBenefitBuilderTest, ATwelfthLifeGetsNoTab) {
    Show();
    engine::fixtures::TSampleQuoteBuilder b(Q());
    for (int i = 0; i < 10; ++i) {
        b.AddLife("F", EncodeDate(1980, 1, 1 + i));
        Q().SetLifeAssuredCRMClientID(900 + i);
    }
    dialogs->Shown.clear();
    frame->RefreshLifeTabs();
    const auto texts = dialogs->Texts();
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "This quote has reached the maximum number of life assureds. The application cannot continue.");
    int visible = 0;
    for (int i = 0; i < frame->LifeTabs()->count(); ++i) visible += frame->LifeTabs()->isTabVisible(i) ? 1 : 0;
    EXPECT_EQ(visible, 11);
}

TEST_F(LiveBenefitBuilderTest, AnOfferedShowcaseBenefitHasAnEmptyRowWithoutButtons) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"WDLS=-1", "WDFB=-1"})) << ::testing::PrintToString(frame->OfferedList(tab)) << ::testing::PrintToString(dialogs->Texts());
    QWidget* offered = Row("WDLS=-1");
    ASSERT_NE(offered, nullptr);
    EXPECT_FALSE(Box(offered, "chkboxBenefitDesc")->isChecked());
    EXPECT_FALSE(Shown(TframeLiveBenefitBuilder::GetObj(offered, "btnOpenBenefitDetail")));
    EXPECT_FALSE(Shown(TframeLiveBenefitBuilder::GetObj(offered, "btnCalculate")));
    EXPECT_EQ(Edit(offered, "txtSumAssured")->text(), "");
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremium")->text(), "Total cost: (not all benefits calculated)");
}

TEST_F(LiveBenefitBuilderTest, TickingABenefitWithDefaultsKeepsTheList) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    QWidget* offered = Row("WDLS=-1");
    ASSERT_NE(offered, nullptr);
    const int before = Q().GetTotalNumberOfBenefits();
    Box(offered, "chkboxBenefitDesc")->setChecked(true);
    delays.RunAll();
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before + 1);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(Q().BenefitDescription(), "WDLS");
    EXPECT_EQ(offered->property("TagString").toString().toStdString(), "WDLS=" + Q().BenefitSeqNo());
    EXPECT_TRUE(Shown(TframeLiveBenefitBuilder::GetObj(offered, "btnCalculate")));
}

TEST_F(LiveBenefitBuilderTest, TickingABenefitWithoutDefaultsOpensItsDetailLater) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    QWidget* offered = Row("WDFB=-1");
    ASSERT_NE(offered, nullptr) << ::testing::PrintToString(Tags());
    Box(offered, "chkboxBenefitDesc")->setChecked(true);
    ASSERT_FALSE(host->Shown.empty());
    EXPECT_EQ(host->Shown.back().Message, "Preparing benefit detail...");
    delays.Advance(249);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    delays.Advance(1);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(LiveBenefitBuilderTest, TheLastAmountLeftDecidesWhatDrivesThePrice) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    TypeAndLeave(term, "txtPremium", "500");
    On(Man, Term);
    EXPECT_EQ(Edit(term, "txtSumAssured")->text(), "0");
    EXPECT_FALSE(Q().BenefitInsuredAmountEntered());
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 500);
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 0);

    TypeAndLeave(term, "txtSumAssured", "200000");
    On(Man, Term);
    EXPECT_EQ(Edit(term, "txtPremium")->text(), "0");
    EXPECT_TRUE(Q().BenefitInsuredAmountEntered());
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 200000);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);

    // Leaving the premium at 0 takes the sum assured as the driver.
    TypeAndLeave(term, "txtPremium", "0");
    On(Man, Term);
    EXPECT_TRUE(Q().BenefitInsuredAmountEntered());
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 200000);
}

TEST_F(LiveBenefitBuilderTest, TypingIntoAnOfferedRowAddsTheBenefit) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    QWidget* offered = Row("WDLS=-1");
    ASSERT_NE(offered, nullptr);
    const int before = Q().GetTotalNumberOfBenefits();
    QLineEdit* amount = Edit(offered, "txtSumAssured");
    amount->setText("300000");
    Q_EMIT amount->textEdited("300000");
    EXPECT_TRUE(Box(offered, "chkboxBenefitDesc")->isChecked());
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before + 1);
}

TEST_F(LiveBenefitBuilderTest, AFailedCalculationDrivenByTheAmountSetsThePremiumToZero) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    host->QuoteService().SetBenefitPricingRoads({[](TKDesignerQuoteDataEntity&) {
        throw EDERoziException("TEST", "The pricing failed.");
    }});
    TframeLiveBenefitBuilder::GetObj<QPushButton>(term, "btnCalculate")->click();
    EXPECT_EQ(host->Shown.back().Message, "Calculating and validating...");
    delays.RunAll();
    On(Man, Term);
    EXPECT_DOUBLE_EQ(Q().BenefitMonthlyPremium(), 0);
    EXPECT_EQ(Edit(term, "txtPremium")->text(), "0");
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(LiveBenefitBuilderTest, LongevityWithoutASumAssuredWarnsAndUnticks) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    On(Man, Term);
    Q().SetBenefitInsuredAmount(0);
    dialogs->Shown.clear();
    Box(term, "chkboxLongevity")->setChecked(true);
    EXPECT_FALSE(Box(term, "chkboxLongevity")->isChecked());
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The sum assured value is needed to be able to add a longevity "
                                                         "to this benefit. It cannot be zero."});
}

TEST_F(LiveBenefitBuilderTest, AnsweringNoToARemovalKeepsTheBenefit) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    const int before = Q().GetTotalNumberOfBenefits();
    dialogs->Answer(mrNo, "Do you want to remove the selected benefit?");
    Box(term, "chkboxBenefitDesc")->setChecked(false);
    delays.RunAll();
    EXPECT_TRUE(Box(term, "chkboxBenefitDesc")->isChecked());
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before);

    dialogs->Answer(mrYes, "Do you want to remove the selected benefit?");
    Box(term, "chkboxBenefitDesc")->setChecked(false);
    delays.RunAll();
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before - 1);
    EXPECT_EQ(Row(TermTag()), nullptr) << ::testing::PrintToString(Tags());
}

TEST_F(LiveBenefitBuilderTest, AddBenefitsOpensThePickPageOnTheLifeGroup) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    frame->Control<controls::TKRadioButton>("rbBenefitCriticalIllness")->setChecked(true);
    delays.RunAll();
    frame->Control<QPushButton>("CornerButton3")->click();
    EXPECT_EQ(host->Shown.back().Message, "Populating benefit list...");
    delays.RunAll();
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddBenefit);
    EXPECT_TRUE(frame->Control<controls::TKRadioButton>("rbBenefitLife")->isChecked());
    EXPECT_FALSE(frame->Control<controls::TKRadioButton>("rbBenefitCriticalIllness")->isChecked());
    auto* list = frame->Control<QListWidget>("ListViewBenefitSelection");
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i) {
        const std::string code = list->item(i)->data(Qt::UserRole).toString().toStdString();
        EXPECT_EQ(LiveBuilderSettings().BenefitGroup(code), 0) << code;
    }
}

}  // namespace
}  // namespace vx::benefits

namespace vx::benefits {
namespace {

TEST_F(LiveBenefitBuilderTest, Pictures) {
    constexpr int kWidth = 1340, kHeight = 820;
    const int empty = AddEmptyLife();
    Show();
    SelectLife(1);
    frame->resize(kWidth, kHeight);
    controls::TFMXFontChanger::SetDefaultFont(frame.get());
    QApplication::processEvents();
    ASSERT_NE(Row(RiderTag()), nullptr);
    vx::testing::TakePicture(*frame, "benefit_page", QSize(kWidth, kHeight));

    SelectLife(empty);
    frame->Control<QPushButton>("CornerButton3")->click();
    delays.RunAll();
    QApplication::processEvents();
    vx::testing::TakePicture(*frame, "benefit_pick_page", QSize(kWidth, kHeight));
}

TEST_F(LiveBenefitBuilderTest, ALifeOfferedNothingShowsItsValidationMessageAndNoRows) {
    engine::fixtures::TSampleQuoteBuilder b(Q());
    b.AddLife("F", EncodeDate(1985, 3, 10));
    Q().SetLifeAssuredCRMClientID(777);
    Show();
    dialogs->Shown.clear();
    SelectLife(2);
    EXPECT_TRUE(Tags().empty());
    ASSERT_FALSE(dialogs->Texts().empty());
    EXPECT_EQ(dialogs->Texts().back(), "Please select the life's title.");
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_FALSE(frame->RefreshRunning());
}

}  // namespace
}  // namespace vx::benefits
