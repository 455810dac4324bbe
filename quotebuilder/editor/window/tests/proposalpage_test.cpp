// The proposal page of the editor on the saved sample quote, reached through the top
// menu as the adviser reaches it: validated and calculated behind the overlay, then each
// tab filled on its first opening. The pictures are taken inside the editor window.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QRadioButton>
#include <QTabWidget>

#include "app/controls/window/kdisplaygrid.h"
#include "proposal/core/proposalview.h"
#include "proposal/window/framereport.h"
#include "proposal/window/projectionchartloader.h"
#include "quotebuilder/editor/core/navigationgate.h"

namespace vx::quoteeditor::testing {
namespace {

using proposal::TFrameReport;
using vx::testing::FindControl;
using proposal::TProposalGrid;

class ProposalPage : public EditorWindow {
protected:
    TfrmQuoteBuilderMainForm& OpenOnProposal() {
        TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
        delays.RunAll();
        dialogs->Shown.clear();
        e.FrameReport1()->OnUsage = [](const proposal::TProposalUsage&) {};
        e.ChangeMenu(miProposal, miProposal, true);
        delays.RunAll();
        return e;
    }
    void OpenTab(TFrameReport& report, int tab) {
        report.TabControlReports()->setCurrentIndex(tab);
        delays.RunAll();
        QApplication::processEvents();
    }
};

TEST_F(ProposalPage, TheMenuOpensTheProposalAndEveryTabFillsAsItIsOpened) {
    TfrmQuoteBuilderMainForm& e = OpenOnProposal();
    TFrameReport& report = *e.FrameReport1();
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_EQ(Name(MainPage()), "tabProposal");
    EXPECT_TRUE(report.Ready());
    EXPECT_EQ(report.TabControlReports()->currentIndex(), proposal::tabSummary);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    EXPECT_TRUE(FindControl<QLabel>(&report, "lblReportTaxStatus")->text().startsWith("Tax status: "));
    EXPECT_EQ(FindControl<QLabel>(&report, "lblQuoteAlias")->text(), "Quote name: Sample family");
    vx::testing::TakePicture(e, "proposal_summary", QSize(kEditorWidth, kEditorHeight));
    // The saved quote's monthly premium, worked by hand on the sample line's rows (income
    // index 0; docs/sample-figures.md): the term cover 413.52 with its rider 120.20, the
    // older man's funeral cover 71.23, the younger man's place of 15 000 in it 11.46 (as
    // the benefit page's test works it), the interactive fee 25.00 and the policy fee 0.00.
    EXPECT_EQ(FindControl<QLabel>(&report, "lblSummaryTotalPremium")->text().toStdString(), "R641,41");

    OpenTab(report, proposal::tabBenefits);
    EXPECT_EQ(report.TabTag(proposal::tabBenefits), proposal::kTabFilledTag);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    vx::testing::TakePicture(e, "proposal_benefits", QSize(kEditorWidth, kEditorHeight));

    OpenTab(report, proposal::tabInsuredLives);
    EXPECT_EQ(report.Grid(TProposalGrid::InsuredLives)->RowCount(), 34);
    vx::testing::TakePicture(e, "proposal_insuredlives", QSize(kEditorWidth, kEditorHeight));

    OpenTab(report, proposal::tabInteractiveDiscount);
    vx::testing::TakePicture(e, "proposal_interactive", QSize(kEditorWidth, kEditorHeight));

    OpenTab(report, proposal::tabTotalProjections);
    ASSERT_NE(report.ChartView(), nullptr) << proposal::ProjectionChartLoader().Failure();
    EXPECT_FALSE(report.ChartView()->isHidden());
    vx::testing::TakePicture(e, "proposal_chart", QSize(kEditorWidth, kEditorHeight));
    FindControl<QRadioButton>(&report, "rbTableView")->setChecked(true);
    QApplication::processEvents();
    EXPECT_FALSE(report.Grid(TProposalGrid::TotalProjections)->isHidden());
    vx::testing::TakePicture(e, "proposal_table", QSize(kEditorWidth, kEditorHeight));

    OpenTab(report, proposal::tabRequirements);
    vx::testing::TakePicture(e, "proposal_requirements", QSize(kEditorWidth, kEditorHeight));

    // Leaving for another page clears the proposal for its next showing.
    e.RunLoadMenu(miProposal, miPolicyInformation);
    delays.RunAll();
    EXPECT_EQ(report.Grid(TProposalGrid::InsuredLives)->RowCount(), 17);
}

}  // namespace
}  // namespace vx::quoteeditor::testing
