// The editor's policy-information page on the saved sample quote: the policy-detail
// sub-page filled from the quote, the retirement age and the booster's maturity date,
// the inception date, the header check on leaving; the commission split screen on the
// "Financial advisers" tab; and the invalid-benefits page.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "app/advisers/window/framepreparedby.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/kdisplaygrid.h"
#include "app/controls/window/vdateedit.h"
#include "application/wizard/window/framecommisionsplit.h"
#include "foundation/clock.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/invalidbenefitslist.h"
#include "quotebuilder/editor/core/policyinfo.h"
#include "quotebuilder/editor/window/frameinvalidbenefits.h"
#include "quotebuilder/editor/window/policydetailpage.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/validationshelper.h"
#include "services/commisionsplithelper.h"

namespace vx::quoteeditor::testing {
namespace {

using vx::testing::FindControl;

// Opens the saved sample in the editor and works its policy-information page and the split screen
// beside it. The usual order is OpenSample, then StandOn, then the edits: both helpers run all
// timers and clear the recorded dialogs, so a test sees only the messages its own steps cause. The
// accessors look the widgets up through the current editor at each call.
class PolicyInformation : public EditorWindow {
protected:
    // The base SetUp comes first, as the planner is registered in what it prepares. The planner
    // gets a new key and so is added beside the default adviser; the key is kept to find him in
    // the profile list.
    void SetUp() override {
        EditorWindow::SetUp();
        // A financial planner the adviser may add to the split.
        planner_ = advisers::TRegistrationHelper::GetNewUserGUID();
        advisers::TRegistrationHelper::UpdateUser(planner_, "Piet Planner", "FP002", "Planner House", "654321", "",
                                                  "5500", "0827654321", "piet@planner.co.za", 7);
    }
    // The callback changes the quote before it is saved, so its values count as stored data and
    // not as changes made in the editor.
    TfrmQuoteBuilderMainForm& OpenSample(const std::function<void(TKDesignerQuoteDataEntity&)>& before = {}) {
        TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote("Sample family", before));
        delays.RunAll();
        dialogs->Shown.clear();
        return e;
    }
    TKDesignerQuoteDataEntity& Q() { return *Editor().QuoteDataEntity(); }
    TPolicyDetailPage& Page() { return *Editor().PolicyDetailPage(); }
    wizard::TframeCommisionSplit& Split() { return *Editor().frameCommisionSplit1(); }
    void StandOn(int item) {
        Editor().ChangeMenu(item, item, true);
        delays.RunAll();
        dialogs->Shown.clear();
    }
    // A click on a sub-page's tab, then the check 10 ms later.
    void ClickSubPage(int index) {
        QTabBar* bar = Editor().TabControlFurtherInfo()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // The first step fires the check, the second runs whatever the check itself started.
        // SubPage read afterwards therefore names the tab finally shown, also when the move was
        // refused.
        delays.Advance(10);
        delays.RunAll();
    }
    QString SubPage() { return Editor().TabControlFurtherInfo()->currentWidget()->objectName(); }
    // Gives null when no row has that code. The control is looked up at each call because the rows
    // are built again when the list of advisers changes, so a kept pointer could be stale.
    QWidget* RowControl(const std::string& code, const char* name) {
        QWidget* row = Split().Row(code);
        return row ? row->findChild<QWidget*>(name) : nullptr;
    }
    // The planner chosen in the profile frame's list and its select button pressed.
    void ChoosePlannerInProfile() {
        // The row is found by the planner's key in the item data, not by the text shown. If he is
        // not listed, the ASSERT leaves this helper without pressing the button, and the caller's
        // next check fails.
        advisers::TframePreparedBy& p = *Split().framePreparedBy1();
        QListWidget* list = p.ListView();
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString().toStdString() == planner_) row = i;
        ASSERT_GE(row, 0);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QTest::mouseClick(p.SelectButton(), Qt::LeftButton);
    }
    std::string planner_;
};

TEST_F(PolicyInformation, TheDetailPageShowsTheQuoteAndTheBoxStartsFromTheStoredBoosterAge) {
    TfrmQuoteBuilderMainForm& e = OpenSample([](TKDesignerQuoteDataEntity& q) {
        q.SelectFirstLifeRole();
        q.SetLifeAssuredRetirementBoosterRetirementAge(63);
    });
    StandOn(miPolicyInformation);
    EXPECT_EQ(SubPage(), "tabPolicyInfo");
    EXPECT_EQ(Page().dtInceptionDate()->Date(), DateOf(Q().InceptionDate()));
    // The combo's index is also the index into FrequencyCodes, so both must keep the same order.
    // The ASSERT guards the cast below: -1 would become a huge unsigned index.
    const int selected = Page().cbFrequency()->currentIndex();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(Page().FrequencyCodes().at(static_cast<std::size_t>(selected)), Q().LmrQuoteFrequency());
    EXPECT_EQ(Page().cbFrequency()->currentText().toStdString(), Q().LmrQuoteFrequency() == "M" ? "Monthly" : "Yearly");
    EXPECT_TRUE(Page().chkHasTessaroRetirementAnuity()->isHidden());
    // The saved age stands, and the page fills the date from it without a change mark.
    EXPECT_EQ(Page().spinboxPolicyInfoRetirementAge()->value(), 63);
    // Life fields are read from the selected role, so the first life is selected again before its
    // birth date and booster age are used.
    Q().SelectFirstLifeRole();
    // The maturity date is the birth date plus whole years counted in months, here 63 * 12 = 756.
    // DateOf drops any time of day, so the comparison is by date alone.
    const TDateTime expected = IncMonth(DateOf(Q().LifeAssuredDateOfBirth()), 63 * 12);
    EXPECT_FALSE(Page().RectanglePolicyInfomationMaturityDate()->isHidden());
    EXPECT_EQ(Page().txtPolicyInfoMaturityDate()->text().toStdString(), DateToStr(expected));
    EXPECT_EQ(Q().OtherMaturityDate(), expected);
    EXPECT_EQ(Q().LifeAssuredRetirementBoosterRetirementAge(), 63);
    // Filling the page writes the maturity date into the quote but must not mark it changed, or
    // merely looking at the page would bring the save question on closing.
    EXPECT_FALSE(Q().Changed());
    vx::testing::TakePicture(e, "quoteeditor_policyinformation", QSize(kEditorWidth, kEditorHeight));
    // No page of the editor stands over the one shown.
    for (QWidget* w : e.TabControlMain()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != e.TabControlMain()->currentWidget()) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

TEST_F(PolicyInformation, RetirementAge60ForABirthOn31March1980MaturesOn31March2040) {
    OpenSample([](TKDesignerQuoteDataEntity& q) {
        q.SelectFirstLifeRole();
        q.SetLifeAssuredDateOfBirth(EncodeDate(1980, 3, 31));
    });
    StandOn(miPolicyInformation);
    const double premium = Q().TotalMonthlyPremium();
    QSpinBox* box = Page().spinboxPolicyInfoRetirementAge();
    box->setFocus();
    box->setValue(60);
    // 60 years are 720 months, which from 31 March 1980 gives 31 March 2040. The day stays 31
    // because the month is the same.
    EXPECT_EQ(Page().txtPolicyInfoMaturityDate()->text().toStdString(), "2040-03-31");
    EXPECT_EQ(Q().OtherMaturityDate(), EncodeDate(2040, 3, 31));
    Q().SelectFirstLifeRole();
    EXPECT_EQ(Q().LifeAssuredRetirementBoosterRetirementAge(), 60);
    (void)premium;
    // The box holds whole years from 55 to 70.
    EXPECT_EQ(box->minimum(), kMinRetirementAge);
    EXPECT_EQ(box->maximum(), kMaxRetirementAge);
    // The spin box cuts 80 down to its maximum of 70. That is still a change from 60, so the date
    // is worked out again: 1980 + 70 gives 2050.
    box->setValue(80);
    EXPECT_EQ(box->value(), 70);
    EXPECT_EQ(Q().OtherMaturityDate(), EncodeDate(2050, 3, 31));
}

// The two halves differ in the term type: with "UA" the booster age is set to 0, with "FT" it
// takes the age chosen. The maturity date follows the box in both, whether the stored date lay
// ahead or had passed.
TEST_F(PolicyInformation, AUnassignedTermLosesTheBoosterAgeAndAPassedDateIsReplaced) {
    OpenSample();
    StandOn(miPolicyInformation);
    // A future stored date on a life whose benefit has term type "UA".
    Q().SelectFirstLifeRole();
    Q().SetBenefitTermType("UA");
    Q().SetLifeAssuredRetirementBoosterRetirementAge(66);
    // A TDateTime counts in days, so this date lies about ten years ahead, and the later one 30
    // days back.
    Q().StoreOtherMaturityDate(true, ClockNow() + 3650);
    Page().spinboxPolicyInfoRetirementAge()->setValue(58);
    Q().SelectFirstLifeRole();
    EXPECT_EQ(Q().LifeAssuredRetirementBoosterRetirementAge(), 0);
    // 58 * 12 = 696 months after birth, replacing the stored future date.
    const TDateTime fresh = IncMonth(DateOf(Q().LifeAssuredDateOfBirth()), 58 * 12);
    EXPECT_EQ(Q().OtherMaturityDate(), fresh);
    // A stored date that has passed goes, and the new one takes its place.
    Q().SetBenefitTermType("FT");
    Q().StoreOtherMaturityDate(true, ClockNow() - 30);
    // The value has to differ from the 58 set before, as a spin box reports no change when given
    // the value it already holds.
    Page().spinboxPolicyInfoRetirementAge()->setValue(59);
    Q().SelectFirstLifeRole();
    EXPECT_EQ(Q().LifeAssuredRetirementBoosterRetirementAge(), 59);
    EXPECT_EQ(Q().OtherMaturityDate(), IncMonth(DateOf(Q().LifeAssuredDateOfBirth()), 59 * 12));
}

TEST_F(PolicyInformation, AnInceptionChangeClearsTheCalculatedValuesAtOnce) {
    OpenSample();
    StandOn(miPolicyInformation);
    ASSERT_TRUE(Q().TotalMonthlyPremium() > 0 || Q().GetNumberOfBenefits() > 0);
    // A known premium is put in first, so the 0 below can only come from the change of date.
    Q().SetTotalMonthlyPremium(321);
    const TDateTime next = IncMonth(DateOf(Q().InceptionDate()), 1);
    Page().dtInceptionDate()->SetDate(next);
    EXPECT_EQ(Q().InceptionDate(), next);
    // Checked without moving the clock: the values are cleared inside the date change itself, not
    // by a later timer.
    EXPECT_EQ(Q().TotalMonthlyPremium(), 0);
}

TEST_F(PolicyInformation, AHeaderErrorRefusesTheMoveAndA1608ErrorReturnsToPolicyDetail) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    StandOn(miPolicyInformation);
    // Read after the page has been entered, since this is the date the page goes back to.
    const TDateTime old = Q().InceptionDate();
    // The check raises: the date goes back to the one the page was entered with.
    e.ValidateQuoteIntro = [](std::string&) -> bool { throw Exception("Inception date error 1608."); };
    Page().dtInceptionDate()->SetDate(IncMonth(DateOf(old), 4));
    dialogs->Answer(mrOk, "did NOT validate");
    e.RunLoadMenu(miPolicyInformation, miProposal);
    delays.RunAll();
    ASSERT_FALSE(dialogs->Shown.empty());
    EXPECT_EQ(dialogs->Shown.front().Text,
              "This quote did NOT validate and calculate successfully. \nInception date error 1608.");
    EXPECT_EQ(dialogs->Shown.front().Type, TMsgDlgType::mtError);
    EXPECT_EQ(Name(MainPage()), "tabFurtherInfo");
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), miPolicyInformation);
    EXPECT_EQ(SubPage(), "tabPolicyInfo");
    EXPECT_TRUE(Page().RectanglePolicyInfomationMaturityDate()->isHidden());
    // Both the quote and the date box must be back at the old date; resetting only one would leave
    // the page showing something the quote does not hold.
    EXPECT_EQ(Q().InceptionDate(), old);
    EXPECT_EQ(Page().dtInceptionDate()->Date(), DateOf(old));

    // Another header error only refuses; the date stays as entered.
    dialogs->Shown.clear();
    // This time the check returns false and hands over a code. The move is refused in the same way
    // and the code takes the place of the exception's text, but the date two months later stays in
    // the quote.
    e.ValidateQuoteIntro = [](std::string& code) {
        code = "XX.1";
        return false;
    };
    Page().dtInceptionDate()->SetDate(IncMonth(DateOf(old), 2));
    dialogs->Answer(mrOk, "did NOT validate");
    e.RunLoadMenu(miPolicyInformation, miProposal);
    delays.RunAll();
    ASSERT_FALSE(dialogs->Shown.empty());
    EXPECT_EQ(dialogs->Shown.front().Text, "This quote did NOT validate and calculate successfully. \nXX.1");
    EXPECT_EQ(Q().InceptionDate(), IncMonth(DateOf(old), 2));
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), miPolicyInformation);
    // A passing header lets the page go.
    e.ValidateQuoteIntro = [](std::string&) { return true; };
    // Asks the leaving check directly, without moving to another page.
    EXPECT_TRUE(e.VerifyPolicyInfo());
}

// The commission split screen as the notes list its cases.
TEST_F(PolicyInformation, TheSplitScreenFromALoneIntermediaryToASecondAdviserAndBack) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    StandOn(miPolicyInformation);
    ClickSubPage(1);
    ASSERT_EQ(SubPage(), "TabItemFinancialAdvisors");
    ASSERT_TRUE(Split().ShowsHome());
    // A broker sees the top-broker panel with the header.
    auto* header = FindControl<QLabel>(&Split(), "lblHTMLHeader2");
    EXPECT_TRUE(FindControl<QWidget>(&Split(), "RectangleCommisionSplitMAorBranch")->isHidden());
    EXPECT_FALSE(FindControl<QWidget>(&Split(), "RectangleCommisionSplitTopBroker")->isHidden());
    // The brackets hold the adviser's code and then the brokerage code. The second header label
    // must carry the same text, although only one of the two panels is shown.
    EXPECT_EQ(header->text().toStdString(),
              "<p><b>Quote prepared by financial adviser: </b>" + Q().IntermediaryName() + " (BR001 " +
                  Q().BrokerageCode() + ")</p>");
    EXPECT_EQ(FindControl<QLabel>(&Split(), "lblHTMLHeader")->text(), header->text());

    struct TRowLook {
        std::string code;
        std::string share;
        bool shareEnabled;
        bool deleteShown;
    };
    // Compares the complete list in order, so an extra, missing or moved row fails. An ASSERT in
    // here leaves only the lambda, and the test goes on with its next step.
    const auto rows = [&](const std::vector<TRowLook>& expected) {
        ASSERT_EQ(Split().RowCodes().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TRowLook& r = expected[i];
            SCOPED_TRACE(r.code);
            EXPECT_EQ(Split().RowCodes()[i], r.code);
            auto* share = qobject_cast<QLineEdit*>(RowControl(r.code, "txtCommisiomSplitPercentage"));
            ASSERT_NE(share, nullptr);
            EXPECT_EQ(share->text().toStdString(), r.share);
            EXPECT_EQ(share->isEnabled(), r.shareEnabled);
            EXPECT_EQ(!RowControl(r.code, "btnCommisionSplitRowDel")->isHidden(), r.deleteShown);
            EXPECT_EQ(RowControl(r.code, "lblCommisionSplitFinancialAdvisorCode")->property("TagString").toString(),
                      QString::fromStdString(r.code));
        }
    };
    // A lone intermediary at 100 with its share fixed and no delete button.
    rows({{"BR001", "100", false, false}});
    // The share of 100 is also in the quote's own split data, not just in the edit.
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerCommSplit(Q(), "BR001"), 100);

    // A second adviser through "Add adviser" and the profile list.
    vx::testing::Click(&Split(), "btnAddAdvisorCommisionSplit");
    EXPECT_FALSE(Split().ShowsHome());
    dialogs->Answer(mrYes, "as an adviser?");
    ChoosePlannerInProfile();
    ASSERT_FALSE(dialogs->Shown.empty());
    EXPECT_EQ(dialogs->Last().Text, "Do you want to add Piet Planner (FP002) Planner House (654321) as an adviser?");
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbYes);
    EXPECT_TRUE(Split().ShowsHome());
    // Adding an adviser does not divide the commission: the first keeps 100 and the new one starts
    // at 0. What changes is that the first share can now be edited. The quote's own adviser still
    // has no delete button.
    rows({{"BR001", "100", true, false}, {"FP002", "0", true, true}});
    EXPECT_TRUE(Q().Changed());
    // The same planner again is refused.
    vx::testing::Click(&Split(), "btnAddAdvisorCommisionSplit");
    // No answer is scripted, because a duplicate is refused outright and the question is not
    // asked. The profile list stays open after the refusal, so the test has to go back by hand.
    ChoosePlannerInProfile();
    EXPECT_EQ(dialogs->Last().Text,
              "Adviser Piet Planner (FP002) Planner House (654321) is already added to this quotation. It cannot be "
              "added again.");
    vx::testing::Click(Split().framePreparedBy1(), "LayoutPreparedByGoBack");
    EXPECT_TRUE(Split().ShowsHome());

    // Leaving the tab with the planner at 0 keeps the tab, with the "> 0" warning.
    dialogs->Shown.clear();
    ClickSubPage(0);
    EXPECT_EQ(SubPage(), "TabItemFinancialAdvisors");
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    // The shares add up to 100 + 0 = 100, so the total is not the trouble; the planner's own 0 is,
    // and the message names him by house and code.
    EXPECT_EQ(dialogs->Last().Text, "Financial adviser, (654321, FP002), must have a percentage split > 0 and <= 100.");
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtWarning);
    // An emptied share is a share of 0.
    QLineEdit* brokerShare = qobject_cast<QLineEdit*>(RowControl("BR001", "txtCommisiomSplitPercentage"));
    // The whole text is selected first so that the single Backspace empties the field, and leaving
    // the field is what hands the value over.
    brokerShare->selectAll();
    vx::testing::TypeInto(Split().Row("BR001"), "txtCommisiomSplitPercentage", "");
    QTest::keyClick(brokerShare, Qt::Key_Backspace);
    vx::testing::TabOut(Split().Row("BR001"), "txtCommisiomSplitPercentage");
    // A share of 0 is not kept as a value: its entry disappears from the store, hence the index
    // -1.
    EXPECT_EQ(Q().Store(TQuoteStore::CommisionSplit)->IndexOfName("BR001_COMSPLIT"), -1);
    // Shares of 60 and 40 let the tab go.
    for (auto [code, share] : {std::pair{"BR001", "60"}, std::pair{"FP002", "40"}}) {
        // The old text is selected so that typing replaces it, and tabbing out hands the value
        // over. The two shares are entered one after the other and come to 60 + 40 = 100 by the
        // time the tab is left.
        auto* edit = qobject_cast<QLineEdit*>(RowControl(code, "txtCommisiomSplitPercentage"));
        edit->selectAll();
        vx::testing::TypeInto(Split().Row(code), "txtCommisiomSplitPercentage", share);
        vx::testing::TabOut(Split().Row(code), "txtCommisiomSplitPercentage");
    }
    vx::testing::TypeInto(Split().Row("FP002"), "txtCommisionSplitRefNo", "Z123456");
    vx::testing::TabOut(Split().Row("FP002"), "txtCommisionSplitRefNo");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerRefNo(Q(), "FP002"), "Z123456");
    vx::testing::TakePicture(e, "quoteeditor_commissionsplit", QSize(kEditorWidth, kEditorHeight));
    // Cleared so that the check below speaks only of this click.
    dialogs->Shown.clear();
    ClickSubPage(0);
    EXPECT_EQ(SubPage(), "tabPolicyInfo");
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();

    // Removing: No keeps the planner, Yes takes him away after the refill.
    ClickSubPage(1);
    dialogs->Answer(mrNo, "remove adviser");
    vx::testing::Click(Split().Row("FP002"), "btnCommisionSplitRowDel");
    EXPECT_EQ(dialogs->Last().Text, "Are you sure you want to remove adviser Piet Planner?");
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbNo);
    delays.RunAll();
    EXPECT_EQ(Split().RowCodes().size(), 2u);
    // After No, the adviser noted for removal must be forgotten, or a later refill could still act
    // on him.
    EXPECT_TRUE(Split().DelSelectedAdvisor().empty());
    dialogs->Answer(mrYes, "remove adviser");
    vx::testing::Click(Split().Row("FP002"), "btnCommisionSplitRowDel");
    // After Yes both rows are still there; the row goes only when the refill timer fires. Taking
    // it away inside the click would destroy the button whose click is still being handled.
    EXPECT_EQ(Split().RowCodes().size(), 2u);
    delays.Advance(wizard::kRefillDelayMs);
    // With the planner gone the remaining adviser is back at 100, not at the 60 typed earlier, and
    // his share is fixed again.
    rows({{"BR001", "100", false, false}});
    EXPECT_FALSE(TCommisionSplitHelper::DoesAdvisorExist(Q(), "FP002"));
}

TEST_F(PolicyInformation, AMarketingAdviserChoosesTheQuotesAdviserFirst) {
    // The default adviser is a marketing adviser; the quote has no adviser yet.
    const std::string key = advisers::TRegistrationHelper::GetNewUserGUID();
    advisers::TRegistrationHelper::UpdateUser(key, "Mia Marketer", "MA010", "Corvane", "001001", "", "", "0821110000",
                                              "mia@corvane.co.za", 3);
    // Must come before the sample is saved and opened, as the split screen picks its panel by the
    // default adviser.
    advisers::TRegistrationHelper::SetAsDefaultRegUser(key);
    OpenSample();
    StandOn(miPolicyInformation);
    // Emptied before the tab is opened, because the screen reads the quote's adviser when it is
    // shown.
    Q().SetIntermediaryCode("");
    ClickSubPage(1);
    EXPECT_FALSE(FindControl<QWidget>(&Split(), "RectangleCommisionSplitMAorBranch")->isHidden());
    EXPECT_TRUE(FindControl<QWidget>(&Split(), "RectangleCommisionSplitTopBroker")->isHidden());
    EXPECT_EQ(FindControl<QLabel>(&Split(), "lblHTMLHeader")->text().toStdString(),
              "<p><b>Quote prepared by financial adviser: </b>Please select an adviser</p>");
    dialogs->Shown.clear();
    vx::testing::Click(&Split(), "btnAddAdvisorCommisionSplit");
    // While the quote has no adviser of its own, adding another is refused with a notice and the
    // profile list does not open.
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Text,
              "Please indicate who the quote is prepared for before adding additional advisers.");
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(Split().ShowsHome());
    // Select adviser: nothing chosen is refused, the planner becomes the quote's adviser.
    vx::testing::Click(&Split(), "btnSelectAdvisor");
    // Pressed with nothing chosen in the list, which is refused and leaves the list open for the
    // choice that follows.
    QTest::mouseClick(Split().framePreparedBy1()->SelectButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs->Last().Text, "No adviser has been selected.");
    dialogs->Answer(mrYes, "prepared the quote");
    ChoosePlannerInProfile();
    EXPECT_EQ(dialogs->Last().Text,
              "Do you want to add Piet Planner (FP002) Planner House (654321) as an adviser that prepared the quote?");
    EXPECT_TRUE(Split().ShowsHome());
    // Through this button the planner becomes the quote's own adviser instead of an additional
    // one, so there is exactly one row and the header names him.
    EXPECT_EQ(Q().IntermediaryCode(), "FP002");
    EXPECT_EQ(Split().RowCodes(), std::vector<std::string>{"FP002"});
    EXPECT_EQ(FindControl<QLabel>(&Split(), "lblHTMLHeader")->text().toStdString(),
              "<p><b>Quote prepared by financial adviser: </b>Piet Planner (FP002 654321)</p>");
    EXPECT_EQ(FindControl<QLabel>(&Split(), "lblHTMLHeader2")->text(),
              FindControl<QLabel>(&Split(), "lblHTMLHeader")->text());
}

// The invalid-benefits page over the list the validation rules fill.
TEST_F(PolicyInformation, TheInvalidBenefitsGridListsEveryBenefitAndIsRebuiltEachTime) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    TAnyDBTable& list = e.ValidationsHelper()->InvalidList();
    const std::string longText =
        "The payment frequency of the quote was changed and this benefit cannot be paid yearly under this package; "
        "it will be removed from the quote unless the frequency is set back to monthly.";
    // Starts from an empty list and adds the given number of entries, all for the first life and
    // its current benefit. Only the first has the long explanation, so row 1 of the grid can be
    // told from the others by its height.
    const auto fill = [&](int count) {
        list.ClearData();
        TKDesignerQuoteDataEntity& q = Q();
        q.SelectFirstLifeRole();
        for (int i = 0; i < count; ++i)
            TPMValidationDSNImpl::AppendInvalidBenefit(q, list, "M", i == 0 ? longText : "Not allowed yearly.",
                                                       q.LifeAssuredSeqNo(), q.GetLifeAssuredDescription(),
                                                       q.BenefitSeqNo(), "", q.BenefitDescription());
    };
    fill(3);
    // The first call fetches the helper's show hook, the second runs it with the header text, the
    // way the validation rules bring up the page.
    e.ValidationsHelper()->OnShowInvalidBenefit()("The following benefits are not valid for the new frequency");
    EXPECT_EQ(Name(RootPage()), "TabItemInvalidBenefits");
    TframeInvalidBenefits& f = *e.frameInvalidBenefits1();
    EXPECT_EQ(f.lblHeader()->text(), "The following benefits are not valid for the new frequency");
    KDisplayGrid& g = *f.TMSFMXGridInvalidBenefits();
    // Three entries and the header row make four. Row 0 is the header, so entry n stands in row n
    // + 1 counting from 0.
    ASSERT_EQ(g.RowCount(), 4);
    ASSERT_EQ(g.ColumnCount(), 3);
    const int widths[] = {220, 300, 500};
    const char* headers[] = {"Life description", "Benefit description", "Explanation"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.ColumnWidth(c), widths[c]);
        const TDisplayCell h = g.Model().LaidOut(c, 0);
        EXPECT_EQ(h.Text, headers[c]);
        // The colour is compared as alpha, red, green and blue: an opaque grey.
        EXPECT_EQ(h.Fill.rgba(), 0xFF666666u);
        EXPECT_EQ(h.TextColor, QColor(Qt::white));
        EXPECT_TRUE(h.Bold);
    }
    Q().SelectFirstLifeRole();
    EXPECT_EQ(g.Model().Cell(0, 1).Text, Q().GetLifeAssuredDescription());
    EXPECT_EQ(g.Model().Cell(2, 1).Text, longText);
    EXPECT_FALSE(g.Model().Cell(1, 1).Text.empty());
    // Only the last data row is closed at the bottom.
    EXPECT_FALSE(g.Model().LaidOut(1, 2).Bottom);
    EXPECT_TRUE(g.Model().LaidOut(1, 3).Bottom);
    EXPECT_FALSE(g.Model().LaidOut(2, 1).Bold);
    // The long explanation wraps and its row grows; every row is 10 higher than its text.
    EXPECT_GT(g.RowHeight(1), g.RowHeight(2));
    EXPECT_GE(g.RowHeight(0), kInvalidBenefitRowExtra);
    // The grid is exactly as wide as its columns, 220 + 300 + 500 = 1020, with 4 added for its
    // edges; the height follows the rows in the same way.
    EXPECT_EQ(g.width(), 1020 + 4);
    EXPECT_EQ(g.height(), g.TotalRowHeight() + 4);
    vx::testing::TakePicture(e, "quoteeditor_invalidbenefits", QSize(kEditorWidth, kEditorHeight));

    // The arrow goes back; a second showing starts from scratch.
    QTest::mouseClick(f.ImageSubItemsGoBack(), Qt::LeftButton);
    EXPECT_EQ(Name(RootPage()), "TabItemQuoteMain");
    fill(1);
    e.ValidationsHelper()->OnShowInvalidBenefit()("Again");
    // One entry and the header give 2 rows. Had the second showing added to the first, there would
    // be 5. The same grid object is filled again, so the reference taken earlier still holds.
    EXPECT_EQ(g.RowCount(), 2);
    // Row 1 had others below it before and is now the last, so the closing line must have moved to
    // it.
    EXPECT_TRUE(g.Model().LaidOut(0, 1).Bottom);
    EXPECT_EQ(g.Model().Cell(2, 1).Text, longText);
    // An empty list shows the header alone.
    list.ClearData();
    e.ValidationsHelper()->OnShowInvalidBenefit()("None");
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.height(), g.RowHeight(0) + 4);
}

}  // namespace
}  // namespace vx::quoteeditor::testing
