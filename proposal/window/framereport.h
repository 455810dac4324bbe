#pragma once
// The proposal: validates and calculates the quote once per showing, fills its Summary
// tab at once and each further tab the first time the adviser opens it, behind the
// editor's busy overlay. The summaries and grids are built on the main thread after the
// overlay has painted.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>

#include "app/controls/core/hostedframe.h"
#include "app/controls/core/pageframes.h"
#include "foundation/constants.h"
#include "proposal/core/proposalgrids.h"
#include "services/clientstats.h"
#include "app/advisers/core/quoteusage.h"

class QLabel;
class QScrollArea;
class QTabWidget;
class QRadioButton;
namespace Ui {
class TFrameReportForm;
}

namespace vx {
class KDisplayGrid;
class TAnyDBTable;
class TMemTable;
struct TDisplayCell;
class TKBenefitAndPremiumSummaryTable;
class TKInteractiveSummaryTable;
class TKLumoraQuoteRequirements;

namespace proposal {

struct TProjectionChartModule;

// A usage event of the proposal as the statistics service receives it.
using TProposalUsage = advisers::TQuoteUsage;

class TFrameReport : public QFrame, public IQuoteEditorFrame, public quoteeditor::IProposalPage {
public:
    explicit TFrameReport(QWidget* AOwner = nullptr);
    ~TFrameReport() override;

    // The quote objects (the host's; never owned).
    void SetQuoteObjects(const TQuoteEditorObjects& objects) override;
    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetQuoteDAO(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    void SetQuoteService(TKLumoraQuoteService* service) { FQuoteService = service; }
    void SetValidationsHelper(TValidationsHelper* helper) { FValidationsHelper = helper; }
    void SetCachedIllustrativeValuesList(TAnyDBTable* list) { FMainIllustrativeValuesList = list; }
    bool QuoteValidated() const { return bQuoteValidated; }
    void SetQuoteValidated(bool validated) override { bQuoteValidated = validated; }
    void SetShowLoadingScreen(TShowLoadingScreen show) { FShowLoadingScreen = std::move(show); }
    void SetHideLoadingScreen(THideLoadingScreen hide) { FHideLoadingScreen = std::move(hide); }

    // The host's sequence: InitializeAndValidateQuote, then on true
    // FrameInitializeBeforeShow, the Summary tab, FrameInitializeBeforeShowAndValidated.
    bool InitializeAndValidateQuote() override;
    bool ValidateQuote();
    void FrameInitializeBeforeShow() override;
    void FrameInitializeBeforeShowAndValidated() override;
    void ShowFirstTab() override;
    void SetTaxStatusText(const std::string& text) override;
    void ClearComponents() override { ClearAllReports(); }
    void ClearAllReports() override;

    // The tab change and the fillers it starts 350 ms later.
    void TabControlReportsChange();
    void TimerInsuredLivesTimer();
    void TimerBenefitsTimer();
    void TimerInteractiveDiscountTimer();
    void TimerTotalProjectionsTimer();
    void TimerMedicalRequirementsTimer();
    void CalculateProjections(bool ShowChart);
    void SetupProjectionsViewMode();

    // Where usage events go (none: the statistics service).
    std::function<void(const TProposalUsage&)> OnUsage;
    // The chart module, asked for on the first chart (none: the process's loader); without
    // one the projections show as the table.
    std::function<const TProjectionChartModule*()> ChartModule;

    QTabWidget* TabControlReports() const;
    QWidget* Tab(int index) const;
    // The tab's filled marker (21931 once filled for this showing).
    int TabTag(int index) const;
    bool Ready() const { return bReady; }
    bool DrawAllSides() const { return bDrawAllSides; }
    KDisplayGrid* Grid(TProposalGrid grid) const;
    const TGridSheet& Sheet(TProposalGrid grid) const;
    // The projections chart's QChartView, made on the first chart; null before it and
    // without the chart module.
    QWidget* ChartView() const { return chartView_; }
    TKBenefitAndPremiumSummaryTable* BenefitAndPremiumSummaryTable() const { return FBenefitSummary.get(); }
    TKInteractiveSummaryTable* InteractiveSummaryTable() const { return FInteractiveSummary.get(); }
    TKLumoraQuoteRequirements* Requirements() const { return FRequirements.get(); }

private:
    void ShowLoading(const std::string& Msg, bool ShowAnimation);
    void HideLoading();
    void ResetReportTabs();
    void RecordUsage(TKActionType action);
    // The common frame of a filler: skipped when the tab is filled; marks it filled
    // also when the filling failed, then hides the overlay and enables the tabs.
    void RunFiller(int tab, const std::function<void()>& fill, bool processMessages = true);
    void FinishFiller(int tab);
    void SetTabTag(int index, int tag);
    void PrepareLivesAssuredTables();
    void PrepareBenefitTables();
    void PrepareInteractiveDiscountTables();
    void PrepareRequirementsTables();
    // Puts a filled sheet on its grid: cells, spans, widths, rows sized to their content.
    void ApplySheet(TProposalGrid grid, bool show = true);
    void ResetGrid(TProposalGrid grid, int columns, int rows, int width);
    void CellLayout(TProposalGrid grid, int column, int row, TDisplayCell& cell) const;
    void PlaceNotes();
    // The chart view, made with the module on the first call; null without the module.
    QWidget* ProjectionChartView();
    void ShowProjectionChart(TMemTable& projections);

    std::unique_ptr<Ui::TFrameReportForm> form_;
    QWidget* chartView_ = nullptr;
    const TProjectionChartModule* chartModule_ = nullptr;
    bool chartAsked_ = false;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    TValidationsHelper* FValidationsHelper = nullptr;
    TAnyDBTable* FMainIllustrativeValuesList = nullptr;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    bool bReady = false;
    bool bDrawAllSides = false;
    bool bQuoteValidated = false;
    std::unique_ptr<TKBenefitAndPremiumSummaryTable> FBenefitSummary;
    std::unique_ptr<TKInteractiveSummaryTable> FInteractiveSummary;
    std::unique_ptr<TKLumoraQuoteRequirements> FRequirements;
    TGridSheet sheets_[5];
};

}  // namespace proposal
}  // namespace vx
