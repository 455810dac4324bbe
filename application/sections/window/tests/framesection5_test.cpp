// The income section driven as an adviser would: where the introduction and the parts
// lead, the part-C percentage checks, the marker of part C, the completion of a life and
// its average over the lives, the lock by status, and the picture of part C.
#include "application/sections/window/framesection5.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

#include "application/sections/window/tests/sectionfixture.h"
#include "application/sections/window/validationsectionhelpers.h"

namespace vx::sections {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;

// Drives a hosted TFrameSection5 through its buttons and edits and checks the page it shows, the
// answers it stores and the messages it adds. The frame and the tests share quote_: a test sets
// employment, benefit or stored answers there, then calls Open to bring them onto the pages. App()
// is the same store the frame saves to, so a test can also change an answer behind the controls.
// Results come back through backs_, messages_ and the scripted dialogs, which the base fixture
// wires up in Init.
class IncomeSection : public testing::TSectionScreenTest {
protected:
    void SetUp() override {
        TSectionScreenTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built quote.
        if (HasFatalFailure()) return;
        // The main life applies for an income protector.
        ASSERT_TRUE(quote_.SelectBenefitOnLife(Man, Term));
        quote_.SetBenefitDescription("DMIO");
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
        // Not deleted here: Host puts the frame in window_'s layout, which makes it a child of
        // window_, and the base TearDown destroys both with window_.reset().
        frame_ = new TFrameSection5;
        Host(frame_, {1000, 760});
        frame_->InitializeFrame(Init());
    }
    std::string Page() { return frame_->Pages()->currentWidget()->objectName().toStdString(); }
    // Rewrites the description of the benefit that SetUp made "DMIO", so the life then has
    // overheads in its place. Tests that walk the pages call this before Open.
    void Overheads() {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(Man, Term));
        quote_.SetBenefitDescription("OHSO");
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    }
    // Loads the stored answers of the life. It also leads back to the introduction page, which the
    // first test relies on when it opens the section once per case.
    void Open() { frame_->PopulateIncomeFromDataEntity(Man); }
    TFrameSection5* frame_ = nullptr;
};

TEST_F(IncomeSection, TheIntroductionLeadsByEmploymentAndPartCBackTheOtherWay) {
    struct TCase {
        const char* SelfEmployed;
        const char* Part;
        const char* BackFromC;
    };
    Overheads();
    // An unanswered employment question goes two ways: forward it behaves like "No" and gives part
    // B, but back from part C it behaves like "Yes" and gives part A. The third row holds this
    // difference; the first two return the way they came.
    for (const TCase& c : {TCase{"Yes", "TabItemSection5A", "TabItemSection5A"},
                           TCase{"No", "TabItemSection5B", "TabItemSection5B"},
                           TCase{"", "TabItemSection5B", "TabItemSection5A"}}) {
        quote_.SetLifeAssuredSelfEmployed(c.SelfEmployed);
        Open();
        EXPECT_EQ(Page(), "TabItemSection5Intro");
        Click(frame_, "LayoutSection5IntroNext");
        EXPECT_EQ(Page(), c.Part) << c.SelfEmployed;
        // The button belongs to the page just reached, so it is chosen from the expected page and
        // not from the employment answer, which would be wrong for the unanswered case on the way
        // back.
        Click(frame_, std::string(c.Part) == "TabItemSection5A" ? "LayoutSection5ANext" : "LayoutSection5BNext");
        EXPECT_EQ(Page(), "TabItemSection5C");
        Click(frame_, "LayoutSection5CBack");
        EXPECT_EQ(Page(), c.BackFromC) << c.SelfEmployed;
        Click(frame_, std::string(c.BackFromC) == "TabItemSection5A" ? "LayoutSection5ABack" : "LayoutSection5BBack");
        EXPECT_EQ(Page(), "TabItemSection5Intro");
    }
    // Three rounds of Back inside the section never called the hub; only Back on the introduction
    // does, once.
    EXPECT_TRUE(backs_.empty());
    Click(frame_, "LayoutSection5IntroBack");
    EXPECT_EQ(backs_.size(), 1u);
}

// Keeps the "DMIO" benefit of SetUp, so part C does not apply and Next on part B ends the section.
TEST_F(IncomeSection, WithoutOverheadsPartBLeadsHomeAndSavesTheUnchangedPartC) {
    quote_.SetLifeAssuredSelfEmployed("No");
    Open();
    EXPECT_EQ(App().Values(Man + "_cbSection5CReserved"), "");  // loading writes nothing
    Click(frame_, "LayoutSection5IntroNext");
    // Enter leaves the edit with Tab, so the edit's exit rule has run before Next is clicked.
    Enter(frame_, "txtSection5BGrossIncome", "480000");
    Click(frame_, "LayoutSection5BNext");
    EXPECT_EQ(backs_.size(), 1u);
    // Part C was never shown, yet its reserved answer is now stored. The empty value checked right
    // after Open proves that this write came from leaving the section and not from loading it.
    EXPECT_EQ(App().Values(Man + "_cbSection5CReserved"), "1");
    // Only the presence of the amount is checked, not the form it is stored in.
    EXPECT_FALSE(App().Values(Man + "_txtSection5BGrossIncome").empty());
}

TEST_F(IncomeSection, PartCPercentagesRefuseZeroAndAboveOneHundred) {
    Overheads();
    Open();
    // Goes straight to part C, because an edit on a hidden page cannot take the keyboard focus
    // that Enter needs.
    frame_->Pages()->setCurrentWidget(FindControl<QWidget>(frame_, "TabItemSection5C"));
    struct TCase {
        const char* Edit;
        const char* Typed;
        bool Refused;
        const char* Text;
    };
    const char* turnover =
        "Percentage of the business turnover is generated from the sale of goods must be greater than 0 and smaller "
        "than 100.";
    const char* share = "The percentage share of these overheads must be greater than 0 and smaller than 100.";
    // The rows sit on the edges of the range: 0 and 101 are refused, 100 is accepted. An empty
    // edit counts as no answer, not as zero, so it raises no dialog.
    for (const TCase& c : {TCase{"txtSection5CBusinessTurnoverPerc", "0", true, turnover},
                           TCase{"txtSection5CBusinessTurnoverPerc", "101", true, turnover},
                           TCase{"txtSection5CBusinessTurnoverPerc", "100", false, ""},
                           TCase{"txtSection5COverheadsPerc", "0", true, share},
                           TCase{"txtSection5COverheadsPerc", "101", true, share},
                           TCase{"txtSection5COverheadsPerc", "100", false, ""},
                           TCase{"txtSection5COverheadsPerc", "", false, ""}}) {
        // The scripted dialogs pile up over the cases, so each case compares with the count before
        // it.
        const std::size_t before = scripted_->Shown.size();
        Enter(frame_, c.Edit, c.Typed);
        auto* edit = FindControl<QLineEdit>(frame_, c.Edit);
        if (c.Refused) {
            // Fatal, because without a new dialog Last() would read one from an earlier case.
            ASSERT_EQ(scripted_->Shown.size(), before + 1) << c.Edit << " " << c.Typed;
            EXPECT_EQ(scripted_->Last().Text, c.Text);
            // A refused entry is wiped, so the wrong percentage cannot be saved later from the
            // edit.
            EXPECT_EQ(edit->text(), "");
        } else {
            EXPECT_EQ(scripted_->Shown.size(), before) << c.Edit << " " << c.Typed;
            EXPECT_EQ(edit->text().toStdString(), c.Typed);
        }
    }
}

TEST_F(IncomeSection, CompletionCountsThePartOfTheLifeAndPartCWithOverheads) {
    quote_.SetLifeAssuredSelfEmployed("No");
    Open();
    EXPECT_FLOAT_EQ(frame_->PercentageIncomeComplete(Man), 0);  // seven answers of part B missing
    // Seven of seven questions are open, which gives 100 - 7/7 * 100 = 0, with one message for
    // each.
    EXPECT_EQ(messages_.Count(), 7);
    EXPECT_EQ(messages_[0], "Please indicate the type of employment contract.");
    // Four of them answered.
    TStringList& app = App();
    // Written to the store without a new Open, so the percentages below follow from the stored
    // answers and not from what the controls show. A "0" is the first item of a combo and counts
    // as an answer.
    app.SetValues(Man + "_cbSection5BEmploymentContract", "0");
    app.SetValues(Man + "_cbSection5BSickLeave", "0");
    app.SetValues(Man + "_cbSection5BPlannedRetrenchment", "0");
    app.SetValues(Man + "_txtSection5BGrossIncome", "480000");
    // The messages are appended, so the list is emptied before each count to keep index 0
    // meaningful.
    messages_.Clear();
    EXPECT_NEAR(frame_->PercentageIncomeComplete(Man), 100 - 3.0 / 7 * 100, 1e-4);
    // A "Yes" to sick leave asks for its details too.
    app.SetValues(Man + "_cbSection5BSickLeave", "1");
    messages_.Clear();
    // The follow-up raises both numbers: 3 open of 7 becomes 4 open of 8, so the percentage falls
    // from about 57.1 to 50.
    EXPECT_NEAR(frame_->PercentageIncomeComplete(Man), 100 - 4.0 / 8 * 100, 1e-4);
    EXPECT_EQ(messages_[0], "Please give details regading the paid sick leave.");

    // With the overheads benefit part C's two percentages count as well.
    Overheads();
    messages_.Clear();
    // Part C adds two questions, both open: 6 of 10 open gives 40. Answering them leaves part B's
    // 4 open of 10, which gives 60.
    EXPECT_NEAR(frame_->PercentageIncomeComplete(Man), 100 - 6.0 / 10 * 100, 1e-4);
    app.SetValues(Man + "_txtSection5CBusinessTurnoverPerc", "40");
    app.SetValues(Man + "_txtSection5COverheadsPerc", "100");
    messages_.Clear();
    EXPECT_NEAR(frame_->PercentageIncomeComplete(Man), 100 - 4.0 / 10 * 100, 1e-4);

    // The average runs over the lives that have income benefits: only this one here.
    EXPECT_NEAR(frame_->UpdateSection5IncomePercentages(), 60, 1e-4);
    // messages_ was not cleared before this call, yet the name of the life has to stand first,
    // ahead of its questions.
    EXPECT_EQ(messages_[0], quote_.LifeAssuredDescription());
    // With no such life the average has no number.
    ASSERT_TRUE(quote_.SelectBenefitOnLife(Man, Term));
    quote_.SetBenefitDescription("WDLS");
    // NaN compares unequal even to itself, so an equality check could not hold here; users of the
    // average need the same test.
    EXPECT_TRUE(std::isnan(frame_->UpdateSection5IncomePercentages()));
}

TEST_F(IncomeSection, ALockedStatusDisablesThePartsAndFollowUpsWaitForTheirAnswer) {
    quote_.SetLifeAssuredSelfEmployed("Yes");
    Open();
    // The details wait for an answer to cbSection5APendingAdmin, which is still open; the years of
    // trading depend on no other answer.
    EXPECT_FALSE(FindControl<QWidget>(frame_, "txtSection5APendingAdminDetails")->isEnabled());
    EXPECT_TRUE(FindControl<QWidget>(frame_, "txtSection5AYearsTrading")->isEnabled());
    // The method looks at the quote status itself: this first call, before the status changes,
    // must leave the controls usable.
    frame_->Section5DisableAllControls();
    EXPECT_TRUE(FindControl<QWidget>(frame_, "txtSection5AYearsTrading")->isEnabled());
    quote_.SetQuoteStatus(5);
    frame_->Section5DisableAllControls();
    // One control from each part. isEnabled is also false below a disabled parent, so this holds
    // whether the frame disables the page or the single edit.
    for (const char* name : {"txtSection5AYearsTrading", "cbSection5BSickLeave", "txtSection5CRent"})
        EXPECT_FALSE(FindControl<QWidget>(frame_, name)->isEnabled()) << name;
}

TEST_F(IncomeSection, TheShippedListsNameTheFormsControlsAndOpenTheFollowUps) {
    std::vector<std::string> unknown;
    // Gathers the missing names under the list that holds them, so one run reports them together
    // and not just the first.
    auto check = [&](const std::string& section, const TNameList& names) {
        for (const std::string& n : names)
            if (!FindControl<QWidget>(frame_, QString::fromStdString(n))) unknown.push_back(section + ": " + n);
    };
    for (const char* code : {"SECTION5A", "SECTION5B", "SECTION5C"}) {
        const TNameList page = TApplicationUIHelper::FindRequiredValues(code, "");
        // An empty list would let the name check pass without looking at anything.
        EXPECT_FALSE(page.empty()) << code;
        check(code, page);
        // Goes one level down: a listed control with a list of its own has those names checked
        // too, reported under the control's name.
        for (const std::string& n : page)
            if (TApplicationUIHelper::DoesHaveSubComponents(n)) check(n, TApplicationUIHelper::FindRequiredValues(n, ""));
    }
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);

    // As the hub marks part A: "Yes" opens the details, "No" clears and closes them.
    quote_.SetLifeAssuredSelfEmployed("Yes");
    // Its change hooks answer the two picks below, so it has to stay in scope until the end of the
    // test.
    TValidationSectionHelpers marks(frame_);
    marks.IndicateRequiredValues(frame_->PageControls(section5::TPage::A),
                                 TApplicationUIHelper::FindRequiredValues("SECTION5A", ""));
    Open();
    auto* details = FindControl<QLineEdit>(frame_, "txtSection5APendingAdminDetails");
    EXPECT_FALSE(details->isEnabled());
    vx::testing::PickItem(frame_, "cbSection5APendingAdmin", "Yes");
    EXPECT_TRUE(details->isEnabled());
    // Text is put in first so that "No" has something to clear; otherwise the last check would
    // pass by itself.
    details->setText("Debt review since 2024");
    vx::testing::PickItem(frame_, "cbSection5APendingAdmin", "No");
    EXPECT_FALSE(details->isEnabled());
    EXPECT_EQ(details->text(), "");
}

TEST_F(IncomeSection, PictureOfPartC) {
    Overheads();
    quote_.SetLifeAssuredSelfEmployed("Yes");
    TStringList& app = App();
    app.SetValues(Man + "_txtSection5CRent", "18500");
    app.SetValues(Man + "_txtSection5CStaff", "42000");
    app.SetValues(Man + "_txtSection5CElectricity", "2300");
    app.SetValues(Man + "_txtSection5COther1", "Security");
    app.SetValues(Man + "_txtSection5COtherAmount1", "950");
    app.SetValues(Man + "_txtSection5CBusinessTurnoverPerc", "35");
    Open();
    frame_->Pages()->setCurrentWidget(FindControl<QWidget>(frame_, "TabItemSection5C"));
    // Lets the pending layout and paint events run, so the picture shows the page just chosen.
    QApplication::processEvents();
    vx::testing::TakePicture(*window_, "section5_partc");
    // Part C of a self-employed life: the business's overheads as stored.
    EXPECT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemSection5C");
    // Only the first entry is spelled as a pair: it fixes the element type, and the braced ones
    // convert to it.
    for (const auto& [name, value] : {std::pair{"txtSection5CRent", "18500"}, {"txtSection5CStaff", "42000"},
                                      {"txtSection5CElectricity", "2300"}, {"txtSection5COther1", "Security"},
                                      {"txtSection5COtherAmount1", "950"}, {"txtSection5CBusinessTurnoverPerc", "35"}}) {
        EXPECT_EQ(vx::testing::ShownText(frame_, name), value) << name;
        EXPECT_TRUE(vx::testing::ShownEnabled(frame_, name)) << name;
    }
    // Part A, at its end with the table of the benefits in force.
    frame_->Pages()->setCurrentWidget(FindControl<QWidget>(frame_, "TabItemSection5A"));
    auto* scroll = FindControl<QScrollArea>(frame_, "VertScrollBoxSection5A");
    // Laid out, the page is taller than its box: scrolled to its end.
    QScrollBar* bar = scroll->verticalScrollBar();
    // Until the page just shown is laid out the maximum is 0, and a value set then would be
    // clamped to 0, leaving the page at its top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000));
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    vx::testing::TakePicture(*window_, "section5_parta");
    // Part A scrolled to its end: the rows of the income benefits in force are in sight.
    EXPECT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemSection5A");
    for (const char* name : {"lblSection5AIncomeProtector", "txtSection5AIncomeProtectorMonthlyAmount",
                             "lblSection5ATempIncomeProtector", "txtSection5ATempIncomeProtectorPaymentPeriod"}) {
        auto* w = FindControl<QWidget>(frame_, name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible()) << name;
        // isVisible stays true for a control scrolled out of sight, so the centre of the control
        // is mapped into the viewport and must lie inside it.
        EXPECT_TRUE(scroll->viewport()->rect().contains(w->mapTo(scroll->viewport(), w->rect().center()))) << name;
    }
}

}  // namespace
}  // namespace vx::sections
