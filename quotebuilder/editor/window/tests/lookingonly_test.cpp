// A saved quote the adviser only looks at: the pages that validate and price it on
// their way in (the proposal, the rewards page, the reports) leave it unchanged, so
// Back closes it without the save question; a change the adviser made still asks.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QLineEdit>

#include "proposal/window/framereport.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/navigationgate.h"

namespace vx::quoteeditor::testing {
namespace {

using vx::testing::FindControl;

class LookingOnly : public EditorWindow {
protected:
    // The sample quote as an adviser saves it: its lives with an income and the rewards
    // programme's answer, priced with them.
    TfrmQuoteBuilderMainForm& OpenSaved() {
        TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote("Sample family", [](TKDesignerQuoteDataEntity& q) {
            TMemTable& roles = q.Table(TQuoteTable::LifeRole)->ClientDataSet();
            for (roles.First(); !roles.Eof(); roles.Next()) {
                q.SetLifeAssuredIncome(45000);
                q.SetLifeAssuredOvalisMembership("NM");
            }
            q.SelectFirstLifeRole();
            std::string message;
            EXPECT_TRUE(TKLumoraQuoteService(q).ValidateAndCalcQuote(message, true, true)) << message;
        }));
        delays.RunAll();
        e.FrameReport1()->OnUsage = [](const proposal::TProposalUsage&) {};
        EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
        EXPECT_FALSE(e.QuoteDataEntity()->Changed());
        return e;
    }
    void Menu(TfrmQuoteBuilderMainForm& e, int item) {
        QTest::mouseClick(e.CorvaneTopMenu1()->Item(item), Qt::LeftButton);
        delays.RunAll();
        QApplication::processEvents();
    }
};

struct TLookedAtPage {
    int Item;
    const char* Page;
};

class PagesThatPriceTheQuote : public LookingOnly, public ::testing::WithParamInterface<TLookedAtPage> {};

TEST_P(PagesThatPriceTheQuote, LeaveItUnchangedOnTheirWayIn) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    Menu(e, GetParam().Item);
    ASSERT_EQ(Name(MainPage()).toStdString(), GetParam().Page) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_FALSE(e.QuoteDataEntity()->Changed());
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.RunAll();
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_EQ(hides, 1) << "the editor did not close";
}

INSTANTIATE_TEST_SUITE_P(Pages, PagesThatPriceTheQuote,
                         ::testing::Values(TLookedAtPage{miProposal, "tabProposal"}, TLookedAtPage{miOvalis, "tabOvalis"},
                                           TLookedAtPage{miReports, "tabRequestReports"}),
                         [](const ::testing::TestParamInfo<TLookedAtPage>& i) { return std::string(i.param.Page); });

TEST_F(LookingOnly, AChangeTheAdviserMadeStillAsksAfterTheProposal) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    // The first life's income raised on Insured lives and saved.
    Menu(e, miInsuredLives);
    TFrameCRMDetails& life = *e.frameBenefitBuilder1()->FrameCRMDetails1();
    FindControl<QLineEdit>(&life, "MonthlyIncome")->clear();
    vx::testing::TypeInto(&life, "MonthlyIncome", "50000");
    FindControl<QWidget>(&life, "Surname")->setFocus(Qt::TabFocusReason);
    vx::testing::Click(&life, "btnApply");
    delays.RunAll();
    ASSERT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    ASSERT_TRUE(e.QuoteDataEntity()->Changed());
    Menu(e, miProposal);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabProposal") << ::testing::PrintToString(dialogs->Texts());
    EXPECT_TRUE(e.QuoteDataEntity()->Changed());
    dialogs->Answer(mrCancel);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Do you want to save the quote before closing it?"});
}

}  // namespace
}  // namespace vx::quoteeditor::testing
