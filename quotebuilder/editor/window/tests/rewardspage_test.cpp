// The rewards page of the editor and the simulator beside it, on the saved sample quote
// whose term cover is interactive: reached through the top menu as the adviser reaches
// it, the simulator opened with its button, its sliders moved by clicking their labels,
// the quote left as it was. Rates are the sample line's: score "1", fitness band 2 and
// no activity days give level 11, which earns 15 % with status G.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "app/controls/window/customwidgets.h"
#include "foundation/rounding.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/rewards.h"
#include "quotebuilder/editor/window/frameovaliscalculator.h"
#include "quotebuilder/editor/window/frameovalisrewards.h"
#include "quotebuilder/editor/window/ovalissimulatorform.h"
#include "quotemodel/testing/quotesnapshot.h"

namespace vx::quoteeditor::testing {
namespace {

using vx::testing::FindControl;

class RewardsPage : public EditorWindow {
protected:
    void TearDown() override {
        delete frmOvalisSimulatorForm.data();
        TConfigReader::SetCreateFormsDynamically(true);
        EditorWindow::TearDown();
    }
    // Both lives current members with status G, score "1", fitness band 2; the term
    // cover of the younger man interactive (option A).
    TfrmQuoteBuilderMainForm& OpenOnRewards() {
        // The sample term cover offered with the interactive option.
        pm_.Exec("update fpdprdrlpf set prdbnfopt = 'B' where prdtabcde = 'WDLS'");
        TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote("Sample family", [this](TKDesignerQuoteDataEntity& q) {
            for (const std::string& life : {Older, Man}) {
                ASSERT_TRUE(q.SelectLifeAssuredRole(life));
                q.SetLifeAssuredOvalisMembership("CM");
                q.SetLifeAssuredOvalisStatus("G");
                q.SetLifeAssuredPulsewiseScore("1");
                q.SetLifeAssuredFitnessLevel("2");
                q.SetLifeAssuredMovemint("");
                // An interactive benefit asks for the life's income.
                q.SetLifeAssuredIncome(25000);
            }
            ASSERT_TRUE(q.SelectBenefitOnLife(Man, Term));
            q.SetBenefitUnderwritingOption("A");
        }));
        delays.RunAll();
        dialogs->Shown.clear();
        QTest::mouseClick(e.CorvaneTopMenu1()->Item(miOvalis), Qt::LeftButton);
        delays.RunAll();
        QApplication::processEvents();
        return e;
    }
    TKDesignerQuoteDataEntity& Q() { return *Editor().QuoteDataEntity(); }
    // 15 % of the interactive term cover (monthly and loading premium) and of its
    // disability rider, each rounded to cents.
    double ExpectedDiscount() {
        TQuotePositionGuard places(Q());
        EXPECT_TRUE(Q().SelectBenefitOnLife(Man, Term));
        double d = RoundToDecimals((Q().BenefitMonthlyPremium() + Q().BenefitLoadingPremium()) * 0.15, 2);
        EXPECT_TRUE(Q().SelectRiderBenefit(Rider));
        d += RoundToDecimals(Q().RiderMonthlyPremium() * 0.15, 2);
        return d;
    }
    double Total(const std::vector<std::string>& benefits) {
        TQuotePositionGuard places(Q());
        double c = 0;
        for (const std::string& b : benefits) {
            const std::string life = b == Funeral ? Older : Man;
            EXPECT_TRUE(Q().SelectBenefitOnLife(life, b));
            c += Q().BenefitTotalPremium();
        }
        return c;
    }
    TframeOvalisRewards& Page() { return *Editor().frameOvalis1(); }
    QString Text(const char* name) { return FindControl<QLabel>(&Page(), name)->text(); }

    TfrmOvalisSimulatorForm& OpenSimulator() {
        QTest::mouseClick(Page().btnOvalisSimulator(), Qt::LeftButton);
        EXPECT_EQ(Busy().toStdString(), "Opening Ovalis simulator...");
        delays.RunAll();
        QApplication::processEvents();
        EXPECT_FALSE(frmOvalisSimulatorForm.isNull());
        return *frmOvalisSimulatorForm;
    }
    static std::string Html(const std::string& text) { return RewardsHtml(text).toStdString(); }
    // Clicks the label of a slider's item, as the adviser picks it.
    static void Pick(controls::TCorvaneTrackBar& bar, int item) {
        QLabel* label = bar.Label(item);
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton);
        QApplication::processEvents();
    }
    static std::string LabelText(TframeOvalisDiscountCalculator& c, const char* name) {
        return c.Label(name)->text().toStdString();
    }
};

TEST_F(RewardsPage, ThePageShowsTheQuotesPremiumDiscountAndFees) {
    TfrmQuoteBuilderMainForm& e = OpenOnRewards();
    ASSERT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front() << " | " << dialogs->Texts().back();
    EXPECT_EQ(Name(MainPage()), "tabOvalis");
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    const double c = Total({Funeral, Term, Member});
    const double d = ExpectedDiscount();
    ASSERT_GT(d, 0);
    EXPECT_EQ(Text("lblContractualPremium").toStdString(), Format("%m", {c}));
    EXPECT_EQ(Text("lblPremiumPayable").toStdString(), Format("%m", {c - d}));
    EXPECT_EQ(Text("lblLumoraPremiumSavings").toStdString(),
              Format("Lumora premiums savings with Ovalis premier <B>%m P/M</B>", {d}));
    const int percent = static_cast<int>(std::nearbyint(d / c * 100));
    EXPECT_EQ(Text("lblOvalisDiscount"),
              QString("<span style=\"font-size:46px\">%1%</span>p/m").arg(percent));
    EXPECT_EQ(Text("lblMonthly1"), "Single R290 p/m");
    EXPECT_EQ(Text("lblMonthly2"), "Family of two R435 p/m");
    EXPECT_EQ(Text("lblMonthly3"), "Family of three or more R560,50 p/m");
    // The quote's own fees: the sample line has no policy fee, and charges its
    // interactive fee for underwriting option "P" only, which the interactive term
    // cover ("A") takes from this quote.
    EXPECT_EQ(Text("lblPremiumExcludes").toStdString(),
              "Premium excludes the policy fee of R0,00, Corvane interactive fee of R0,00 and Ovalis membership fee.");
    EXPECT_EQ(Page().btnOvalisSimulator()->text(), "Simulator");
    vx::testing::TakePicture(e, "rewards_page", QSize(kEditorWidth, kEditorHeight));
}

TEST_F(RewardsPage, NamibiaHasNoRewardsPage) {
    struct TCase {
        std::uint8_t country;
        bool offered;
    };
    const std::string file = SaveSampleQuote();
    for (const TCase c : {TCase{1, false}, TCase{0, true}}) {
        SCOPED_TRACE(int(c.country));
        editor_.reset();
        CountryState().CurrentCountry = c.country;
        TfrmQuoteBuilderMainForm& e = Open(file);
        delays.RunAll();
        dialogs->Shown.clear();
        std::vector<TKActionType> usage;
        e.OnMenuUsage = [&usage](TKActionType a) { usage.push_back(a); };
        controls::TCorvaneTopMenu& menu = *e.CorvaneTopMenu1();
        EXPECT_EQ(menu.ItemVisible(miOvalis), c.offered);
        EXPECT_EQ(menu.Item(miOvalis)->isVisibleTo(&menu), c.offered);
        // The items beside it share the room it leaves.
        EXPECT_EQ(menu.Item(miReports)->geometry().left() == menu.Item(miProposal)->geometry().right() + 1,
                  !c.offered);
        // Chosen from code, the gate opens it only where it is offered.
        e.ChangeMenu(miProposal, miProposal, true);
        delays.RunAll();
        dialogs->Shown.clear();
        menu.SetActiveIndex(miOvalis);
        delays.RunAll();
        QApplication::processEvents();
        EXPECT_EQ(Name(MainPage()) == "tabOvalis", c.offered);
        // Opening the page is a usage event of its own.
        EXPECT_EQ(usage, c.offered ? std::vector<TKActionType>{TKActionType::mtOvalisSimulator}
                                   : std::vector<TKActionType>{});
        e.OnMenuUsage = {};
        if (!c.offered) {
            EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{});
            EXPECT_EQ(menu.ActiveIndex(), miProposal);
        }
    }
    CountryState().CurrentCountry = 0;
}

TEST_F(RewardsPage, TheSimulatorTriesOtherValuesWithoutWritingTheQuote) {
    OpenOnRewards();
    const std::string before = vx::testing::QuoteSnapshot(Q());
    const bool changed = Q().Changed();
    TfrmOvalisSimulatorForm& s = OpenSimulator();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.windowTitle(), "Ovalis simulator");
    EXPECT_TRUE(Editor().frameBusyFrame()->isVisible()) << "the editor waits under its overlay";
    TframeOvalisDiscountCalculator& calc = *s.Calculator();
    QListWidget* lives = calc.ListBoxLives();
    ASSERT_EQ(lives->count(), 2);
    EXPECT_EQ(lives->currentRow(), 0);
    {
        TQuotePositionGuard places(Q());
        ASSERT_TRUE(Q().SelectLifeAssuredRole(Older));
        EXPECT_EQ(lives->item(0)->text().toStdString(),
                  TCRMUser::GetCRMUserDescription(Q().LifeAssuredCRMClientID(), false));
        EXPECT_FALSE(lives->item(0)->text().isEmpty());
    }

    // The younger man, whose term cover is interactive.
    QTest::mouseClick(lives->viewport(), Qt::LeftButton, {}, lives->visualItemRect(lives->item(1)).center());
    QApplication::processEvents();
    ASSERT_EQ(lives->currentRow(), 1);
    const double c = Total({Term, Member});
    const double d = ExpectedDiscount();
    EXPECT_DOUBLE_EQ(calc.ContrPremium(), c);
    EXPECT_EQ(LabelText(calc, "lblContractualPremium"), Html(Format("<FONT size=\"46\">%m</FONT>", {c})));
    EXPECT_EQ(LabelText(calc, "lblPotentialSaving"), Html(PotentialSavingText(d)));
    EXPECT_EQ(LabelText(calc, "lblPremiumPayable"), Html(Format("<FONT size=\"46\">%m</FONT>", {c - d})));
    EXPECT_EQ(calc.OvalisMembershipSlider().LastSelectedIndex(), 1) << "current member";
    EXPECT_EQ(calc.OvalisSlider().Items().Count(), 5);
    EXPECT_EQ(calc.OvalisSlider().Items()[calc.OvalisSlider().LastSelectedIndex()], "G=Gold");
    EXPECT_FALSE(calc.CalloutOpen());
    EXPECT_FALSE(calc.Label("lblLumoraPremiumSavings")->isVisible());
    vx::testing::TakePicture(s, "rewards_simulator");

    // Status B earns 7.5 %.
    Pick(calc.OvalisSlider(), 0);
    EXPECT_EQ(calc.LifeAssuredOvalisStatus(), "B");
    TQuotePositionGuard places(Q());
    ASSERT_TRUE(Q().SelectBenefitOnLife(Man, Term));
    const double lower = RoundToDecimals((Q().BenefitMonthlyPremium() + Q().BenefitLoadingPremium()) * 0.075, 2) +
                         (Q().SelectRiderBenefit(Rider) ? RoundToDecimals(Q().RiderMonthlyPremium() * 0.075, 2) : 0);
    places.Restore();
    EXPECT_EQ(LabelText(calc, "lblPotentialSaving"), Html(PotentialSavingText(lower)));
    EXPECT_TRUE(lives->item(1)->data(kTagStringRole).toString().contains(",B,")) << "the line keeps the try";

    // Not a member: one status item, the other sliders off; the captured status counts.
    Pick(calc.OvalisMembershipSlider(), 0);
    EXPECT_EQ(calc.OvalisSlider().Items().Count(), 1);
    EXPECT_EQ(calc.OvalisSlider().Label(0)->text(), "Not applicable");
    EXPECT_FALSE(calc.OvalisSlider().Enabled());
    EXPECT_FALSE(calc.PLWSlider().Enabled());
    EXPECT_FALSE(calc.MovemintSlider().Enabled());
    EXPECT_FALSE(calc.FitnesslevelSlider().Enabled());
    EXPECT_TRUE(calc.OvalisMembershipSlider().Enabled());
    EXPECT_EQ(calc.LifeAssuredOvalisStatus(), "B");
    EXPECT_EQ(LabelText(calc, "lblPotentialSaving"), Html(PotentialSavingText(lower)));
    EXPECT_FALSE(calc.CalloutOpen());

    // A new membership offers only status W and asks the family size, Single when none is set.
    Pick(calc.OvalisMembershipSlider(), kNewMembershipItem);
    EXPECT_EQ(calc.LifeAssuredOvalisMembership(), "NA");
    ASSERT_EQ(calc.OvalisSlider().Items().Count(), 1);
    EXPECT_EQ(calc.OvalisSlider().Items()[0], "W=New member (welcome)");
    EXPECT_EQ(calc.LifeAssuredOvalisStatus(), "W");
    EXPECT_TRUE(calc.OvalisSlider().Enabled());
    EXPECT_TRUE(calc.CalloutOpen());
    EXPECT_TRUE(calc.rbOvalisNewAppOption(1)->isChecked());
    EXPECT_NEAR(calc.CalloutPointerX(),
                calc.OvalisMembershipSlider().GetSnapValue(kNewMembershipItem) + 10 - 10, 1)
        << "the pointer stands over the new membership";
    QTest::mouseClick(calc.rbOvalisNewAppOption(3), Qt::LeftButton);
    EXPECT_EQ(calc.LifeAssuredOvalisNewAppOption(), "3");
    vx::testing::TakePicture(s, "rewards_simulator_newmembership");
    Pick(calc.OvalisMembershipSlider(), 3);
    EXPECT_TRUE(calc.rbOvalisNewAppOption(3)->isChecked()) << "the family size stays with the new membership";
    EXPECT_EQ(calc.OvalisSlider().Items().Count(), 1);

    // Revert brings the quote's values back.
    QTest::mouseClick(calc.btnRevertToOvalisDefaults(), Qt::LeftButton);
    EXPECT_EQ(calc.LifeAssuredOvalisMembership(), "CM");
    EXPECT_EQ(calc.LifeAssuredOvalisStatus(), "G");
    EXPECT_EQ(calc.OvalisMembershipSlider().LastSelectedIndex(), 1);
    EXPECT_EQ(LabelText(calc, "lblPotentialSaving"), Html(PotentialSavingText(d)));
    EXPECT_FALSE(calc.CalloutOpen());

    EXPECT_EQ(vx::testing::QuoteSnapshot(Q()), before) << "the quote is never written";
    EXPECT_EQ(Q().Changed(), changed);

    // The back arrow closes it; the editor is free again and lets the window go.
    QTest::mouseClick(s.Layout1(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(Editor().frameBusyFrame()->isVisible());
    delays.RunAll();
    EXPECT_TRUE(frmOvalisSimulatorForm.isNull());
    EXPECT_TRUE(Editor().TabControlMain()->isEnabled());
}

TEST_F(RewardsPage, AKeptSimulatorRebuildsItsLivesWhenOpenedAgain) {
    TConfigReader::SetCreateFormsDynamically(false);
    OpenOnRewards();
    TfrmOvalisSimulatorForm& s = OpenSimulator();
    TframeOvalisDiscountCalculator& calc = *s.Calculator();
    Pick(calc.OvalisSlider(), 0);
    EXPECT_EQ(calc.LifeAssuredOvalisStatus(), "B");
    QTest::mouseClick(s.Layout1(), Qt::LeftButton);
    delays.RunAll();
    ASSERT_FALSE(frmOvalisSimulatorForm.isNull()) << "kept for the next opening";
    EXPECT_EQ(&OpenSimulator(), &s);
    EXPECT_EQ(calc.LifeAssuredOvalisStatus(), "G") << "tried values are lost";
    EXPECT_EQ(s.ModalResult(), mrOk);
}

}  // namespace
}  // namespace vx::quoteeditor::testing
