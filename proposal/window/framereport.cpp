// The proposal view.
#include "proposal/window/framereport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>
#include <vector>

#include "app/advisers/core/quoteusage.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/controls/core/fontrules.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kdisplaygrid.h"
#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "proposal/core/benefitsummary.h"
#include "proposal/core/illustrativecache.h"
#include "proposal/core/interactivesummary.h"
#include "proposal/core/proposalview.h"
#include "proposal/core/quoterequirements.h"
#include "proposal/window/projectionchartloader.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include <ui_framereport.h>

namespace vx::proposal {

namespace {
constexpr const char* kSummaryLanguage = "English";
// The property sits on each tab page. A page that has no such property reads as 0 in TabTag, the
// same as a tab that is not filled.
constexpr const char* kTagProperty = "Tag";
// Loops over 0 to 4 cast each number to TProposalGrid, and sheets_ in the header has the same
// size, so a new grid needs this count, that array and a case in Grid() changed together.
constexpr int kGridCount = 5;

int GridIndex(TProposalGrid grid) { return static_cast<int>(grid); }

// Lets paints and timers run during long work, while clicks and keys stay queued until the normal
// event loop takes them. Timer slots can therefore run in the middle of a caller.
void ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

QString Money(double value) { return QString::fromStdString(Format("%m", {value})); }

// Line breaks as the grid draws them.
QString CellText(const std::string& text) {
    QString t = QString::fromStdString(text);
    // Pairs go first so that each becomes one break: "a\r\nb" gives "a\nb". If single '\r' were
    // replaced first, the same text would get an empty line in between.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

Qt::Alignment CellAlignment(TCellAlign align) {
    switch (align) {
        case TCellAlign::Trailing: return Qt::AlignRight | Qt::AlignVCenter;
        case TCellAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        // Leading leaves the switch and shares the return below with values that have no case.
        case TCellAlign::Leading: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A centred label that wraps: as high as its text needs at its width (a centred
// item gets no height for its width from the layout).
constexpr int kNoteWidth = 700;
// The height is measured once, for the text and margins the label has at this moment. Text set
// later is not measured again, so a longer one needs another call.
void FixWrappedLabel(QLabel* label, int width) {
    label->setFixedWidth(width);
    label->setMinimumHeight(label->heightForWidth(width));
}

// The message is shown modally or not as AppMessageDlg decides; the log flag adds a log entry with
// the same text, and the lives filler is the caller that leaves it out.
void ShowFailure(const std::string& where, const std::exception& e, bool log) {
    const std::string text = "Exception(" + where + ") " + e.what();
    if (log) LogMessage(text);
    AppMessageDlg(text, TMsgDlgType::mtError);
}
}  // namespace

TFrameReport::TFrameReport(QWidget* AOwner) : QFrame(AOwner), form_(std::make_unique<Ui::TFrameReportForm>()) {
    form_->setupUi(this);
    // The pages are used without a null check here, so the form must hold at least kReportTabCount
    // tabs.
    for (int i = 0; i < kReportTabCount; ++i) form_->TabControlReports->widget(i)->setProperty(kTagProperty, 0);
    for (int g = 0; g < kGridCount; ++g) {
        const auto grid = static_cast<TProposalGrid>(g);
        KDisplayGrid* view = Grid(grid);
        view->setStyleSheet(QStringLiteral("QTableView { border: none; background: #FFFFFF; }"));
        view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
        // ApplySheet sizes each grid to its whole content, so the grid itself has nothing to
        // scroll.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Mouse events, the wheel among them, pass through the grid to the widget behind it.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The callback looks up the sheet and bDrawAllSides when it runs, not now, so later fills
        // need no new callback. The grid value is captured by copy because the loop variable ends
        // with each turn.
        view->SetCellLayout([this, grid](int column, int row, TDisplayCell& cell) { CellLayout(grid, column, row, cell); });
    }
    form_->RectBenefitTotals->setFixedHeight(0);
    form_->lblProjectionsNotice->hide();
    form_->layoutProjectionMode->hide();
    form_->RectangleInteractiveGrid->hide();
    // The notes wrap at the width of the grids above them.
    for (QLabel* boxed : {form_->lblUnderWritingInfo, form_->lblProjectionsNotice}) boxed->setContentsMargins(8, 8, 8, 8);
    // This runs after the margins above are set, because a label's height for a width includes its
    // contents margins.
    for (QLabel* note : {form_->lblInteractivePolicyMsg, form_->lblGuaranteedInteractiveDiscount,
                         form_->lblInterActiveMainWithAncillaries, form_->lblUnderWritingInfo,
                         form_->lblProjectionsNotice, form_->lblProjectionsLegal})
        FixWrappedLabel(note, kNoteWidth);
    form_->RectangleNoInteractive->setFixedWidth(kNoteWidth);
    const QMargins box = form_->layoutNoInteractive->contentsMargins();
    // These two labels sit inside the box, so they get its width less its side margins and 2 more:
    // with margins of 10 on each side, 700 - 10 - 10 - 2 = 678.
    for (QLabel* note : {form_->Label1, form_->Label5}) FixWrappedLabel(note, kNoteWidth - box.left() - box.right() - 2);
    // The Summary's captions and values in two even columns.
    for (QLabel* caption : {form_->lblPreparedForCaption, form_->lblTotalPremiumSummaryCaption,
                            form_->lblAfterDiscountCaption, form_->lblPreparedByCaption, form_->lblRefNumberCaption})
        caption->setFixedWidth(200);
    for (QLabel* value : {form_->lblSummaryTotalPremium, form_->lblSummaryPremiumAfterDiscount,
                          form_->lblSummaryPreparedBy})
        value->setFixedWidth(220);
    connect(form_->TabControlReports, &QTabWidget::currentChanged, this, [this](int) { TabControlReportsChange(); });
    for (QRadioButton* mode : {form_->rbGraphView, form_->rbTableView})
        connect(mode, &QRadioButton::toggled, this, [this](bool checked) {
            // Switching modes toggles both buttons, one off and one on. Acting on the checked one
            // builds the projections once per switch.
            if (checked) SetupProjectionsViewMode();
        });
    // bReady is still false and there is no quote yet, so this just gives the grids their empty
    // shape and hides them.
    ClearAllReports();
}

// A filler may still be waiting for its delayed start, and it would run on a destroyed frame. The
// destructor also has to stand in this file, where the form class that form_ deletes is a complete
// type.
TFrameReport::~TFrameReport() { controls::TDelayedExecution::Cancel(this); }

QTabWidget* TFrameReport::TabControlReports() const { return form_->TabControlReports; }
QWidget* TFrameReport::Tab(int index) const { return form_->TabControlReports->widget(index); }
// QTabWidget gives null for an index without a page, and such an index reads as not filled.
int TFrameReport::TabTag(int index) const { return Tab(index) ? Tab(index)->property(kTagProperty).toInt() : 0; }
void TFrameReport::SetTabTag(int index, int tag) {
    if (Tab(index)) Tab(index)->setProperty(kTagProperty, tag);
}

KDisplayGrid* TFrameReport::Grid(TProposalGrid grid) const {
    switch (grid) {
        case TProposalGrid::InsuredLives: return form_->TMSFMXGridInsuredLives;
        case TProposalGrid::Benefits: return form_->TMSFMXGridBenefits;
        case TProposalGrid::InteractiveDiscounts: return form_->TMSFMXGridInteractiveDiscounts;
        case TProposalGrid::Requirements: return form_->TMSFMXGridMedicalRequirements;
        case TProposalGrid::TotalProjections: return form_->TMSFMXGridTotalProjections;
    }
    // Callers in this class use the result without a check, so each grid value they pass needs its
    // case above.
    return nullptr;
}

const TGridSheet& TFrameReport::Sheet(TProposalGrid grid) const { return sheets_[GridIndex(grid)]; }

// Pointers are taken over without touching bQuoteValidated or the summary objects. Those summaries
// stay the ones built for the earlier quote until FrameInitializeBeforeShow makes new ones, and
// InitializeAndValidateQuote validates again after SetQuoteValidated(false).
void TFrameReport::SetQuoteObjects(const TQuoteEditorObjects& objects) {
    FQuote = objects.Quote;
    FQuoteService = objects.QuoteService;
    FValidationsHelper = objects.ValidationsHelper;
    // A null list is allowed: CalculateProjections then opens a table of its own.
    FMainIllustrativeValuesList =
        objects.CachedIllustrativeValuesList ? &objects.CachedIllustrativeValuesList->MainIllustrativeValuesList() : nullptr;
    FShowLoadingScreen = objects.ShowLoadingScreen;
    FHideLoadingScreen = objects.HideLoadingScreen;
}

void TFrameReport::ShowLoading(const std::string& Msg, bool ShowAnimation) {
    if (FShowLoadingScreen) FShowLoadingScreen(Msg, true, ShowAnimation, true);
    // Pending events are handled at once so that the overlay can paint before the caller goes on
    // with work that blocks the main thread.
    ProcessPendingMessages();
}

void TFrameReport::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
    ProcessPendingMessages();
}

void TFrameReport::RecordUsage(TKActionType action) {
    if (!FQuote) return;
    const TProposalUsage u = advisers::QuoteUsage(action, *FQuote);
    // A handler in OnUsage takes the place of the statistics service; an event goes to one of the
    // two, not to both.
    if (OnUsage) OnUsage(u);
    else advisers::ReportQuoteUsage(u);
}

// ---- Validation and the Summary tab ----

bool TFrameReport::ValidateQuote() {
    // The flag tells that validation was run, not that it passed, and it is set before the null
    // checks below.
    bQuoteValidated = true;
    if (!FQuote || !FQuoteService || !FValidationsHelper) return false;
    return ValidateProposalQuote(*FQuote, *FQuoteService, *FValidationsHelper);
}

bool TFrameReport::InitializeAndValidateQuote() {
    if (!FQuote || !FQuoteService) return false;
    // This runs on each call, also when the validation below is skipped because the flag is
    // already set.
    FQuoteService->CalcAgeAndOccClassOfAllLives();
    bool result = true;
    if (!bQuoteValidated) result = ValidateQuote();
    // The calculation depends on the validation result but not on the flag: a quote already
    // validated is still calculated again.
    if (result) result = CalculateProposalQuote(*FQuote, *FQuoteService);
    if (!result) return false;
    // The number is generated before SummaryLabels is called, since the reference number is among
    // the texts it returns.
    FQuote->GenerateReferenceNo(false);
    // The labels are reached on success alone. After a false result the Summary tab keeps the
    // texts it had before.
    const TSummaryLabels l = SummaryLabels(*FQuote, FQuoteService->MinimumAfterDiscountPremium());
    form_->lblQuoteAlias->setText(QString::fromStdString(l.QuoteAlias));
    form_->lblSummaryPreparedFor->setText(QString::fromStdString(l.PreparedFor));
    form_->lblSummaryTotalPremium->setText(QString::fromStdString(l.TotalPremium));
    form_->lblSummaryTotalPremiumFrequency->setText(QString::fromStdString(l.Frequency));
    form_->lblBenefitTotalPremium->setText(QString::fromStdString(l.TotalPremium));
    form_->lblSummaryPremiumAfterDiscount->setText(QString::fromStdString(l.PremiumAfterDiscount));
    form_->lblSummaryPremiumAfterDiscountFrequency->setText(QString::fromStdString(l.Frequency));
    form_->lblBenefitPremiumAfterDiscount->setText(QString::fromStdString(l.PremiumAfterDiscount));
    form_->lblSummaryQuoteRefNumber->setText(QString::fromStdString(l.ReferenceNo));
    form_->lblSummaryPreparedBy->setText(QString::fromStdString(l.PreparedBy));
    form_->lblSummaryPreparedByCodes->setText(QString::fromStdString(l.PreparedByCodes));
    // The Summary tab counts as the insured-lives tab.
    RecordUsage(TKActionType::mtProposalInsuredLivesTab);
    return true;
}

void TFrameReport::FrameInitializeBeforeShow() {
    // This comes before the tab is switched: setCurrentIndex may emit currentChanged, and
    // TabControlReportsChange returns at once while bReady is false. Otherwise the switch would
    // count as the adviser opening a tab.
    bReady = false;
    form_->TabControlReports->setCurrentIndex(tabSummary);
    // The summaries are bound to one quote, so they are dropped here and built anew for each
    // showing. Without a quote they stay null, and the Prepare methods then apply an empty sheet.
    FBenefitSummary.reset();
    FInteractiveSummary.reset();
    FRequirements.reset();
    if (FQuote) {
        FBenefitSummary = std::make_unique<TKBenefitAndPremiumSummaryTable>(*FQuote, kSummaryLanguage);
        FBenefitSummary->SetCachedIllustrativeValuesList(FMainIllustrativeValuesList);
        FInteractiveSummary = std::make_unique<TKInteractiveSummaryTable>(*FQuote, kSummaryLanguage);
        FInteractiveSummary->SetCachedIllustrativeValuesList(FMainIllustrativeValuesList);
        FRequirements = std::make_unique<TKLumoraQuoteRequirements>(*FQuote, kSummaryLanguage);
    }
    form_->lblProjectionsNotice->hide();
    form_->RectBenefitTotals->setFixedHeight(0);
}

// Hides what the fillers show and puts the loading text in two date labels. Sheet contents and tab
// tags are left alone; each grid comes back when ApplySheet shows it.
void TFrameReport::ResetReportTabs() {
    form_->lblReportPolicyStartingDate->setText(kLoadingDatesText);
    form_->lblReportQuotationDate->setText(kLoadingDatesText);
    for (int g = 0; g < kGridCount; ++g) Grid(static_cast<TProposalGrid>(g))->hide();
    form_->RectBenefitAndPremiumTotal->hide();
    if (chartView_) chartView_->hide();
    form_->layoutChartLegend->hide();
}

void TFrameReport::FrameInitializeBeforeShowAndValidated() {
    ResetReportTabs();
    if (!FQuote) return;
    const TReportDates dates = ReportDates(*FQuote, Now(), GetAppVersion());
    form_->lblReportCurrentDate->setText(QString::fromStdString(dates.CurrentDate));
    form_->lblReportRateDate->setText(QString::fromStdString(dates.RateDate));
    form_->lblReportPolicyStartingDate->setText(QString::fromStdString(dates.PolicyStartingDate));
    form_->lblReportQuotationDate->setText(QString::fromStdString(dates.QuotationDate));
    // A tag of 0 makes RunFiller fill the tab again at its next opening, so figures of an earlier
    // showing are not reused.
    for (int i = 0; i < kReportTabCount; ++i) SetTabTag(i, 0);
    const bool afterDiscount = ShowsPremiumAfterDiscount(*FQuote);
    form_->LayoutPremiumAfterDiscount->setHidden(!afterDiscount);
    // The interactive grid needs both conditions. With the after-discount premium not shown, lives
    // that are interactive still give the no-interactive panel, and exactly one of the two panels
    // is unhidden.
    const bool interactive = afterDiscount && AnyLifeInteractive(*FQuote);
    form_->RectangleNoInteractive->setHidden(interactive);
    form_->RectangleInteractiveGrid->setHidden(!interactive);
    // Set last, so that tab changes and view mode toggles have no effect until the dates, tags and
    // panels are in place.
    bReady = true;
}

void TFrameReport::ShowFirstTab() { form_->TabControlReports->setCurrentIndex(tabSummary); }

void TFrameReport::SetTaxStatusText(const std::string& text) {
    form_->lblReportTaxStatus->setText(QString::fromStdString(text));
}

// ---- Tabs and their fillers ----

void TFrameReport::TabControlReportsChange() {
    if (!FQuote || !bReady) return;
    QTabWidget* tabs = form_->TabControlReports;
    const int index = tabs->currentIndex();
    // The tabs stay disabled until FinishFiller enables them, so that no second filler is started
    // while one waits. Each return below that starts no filler must enable them itself.
    tabs->setEnabled(false);
    // Indexed by tab number, so the entries must follow the tab order. The Summary's entry keeps
    // the numbering in step, although the Summary returns before the table is read.
    static constexpr TKActionType kActions[kReportTabCount] = {
        TKActionType::mtProposalInsuredLivesTab,        TKActionType::mtProposalInsuredLivesTab,
        TKActionType::mtProposalBenefitsTab,            TKActionType::mtProposalInterActiveDiscountTab,
        TKActionType::mtProposalTotalProjectionsTab,    TKActionType::mtProposalRequirementsTab};
    // The lower bound also catches -1, which currentIndex gives when there is no current tab.
    if (index <= tabSummary || index >= kReportTabCount) {
        tabs->setEnabled(true);
        return;
    }
    // Usage is recorded at each opening, also for a tab that is already filled.
    RecordUsage(kActions[index]);
    // isHidden reads the panel's own hidden flag, as set in FrameInitializeBeforeShowAndValidated.
    // isVisible would also depend on whether the page and the window around it are on screen.
    const TTabLoading loading = TabLoading(index, !form_->RectangleNoInteractive->isHidden());
    if (!loading.Fills) {
        tabs->setEnabled(true);
        return;
    }
    ShowLoading(loading.Text, loading.Animation);
    // A filled tab takes this path as well; its filler finds the tag in RunFiller and goes
    // straight to FinishFiller.
    void (TFrameReport::*filler)() = nullptr;
    switch (index) {
        case tabInsuredLives: filler = &TFrameReport::TimerInsuredLivesTimer; break;
        case tabBenefits: filler = &TFrameReport::TimerBenefitsTimer; break;
        case tabInteractiveDiscount: filler = &TFrameReport::TimerInteractiveDiscountTimer; break;
        case tabTotalProjections: filler = &TFrameReport::TimerTotalProjectionsTimer; break;
        default: filler = &TFrameReport::TimerMedicalRequirementsTimer; break;
    }
    // The filler starts after a delay so the overlay is painted first. The destructor cancels it
    // if the frame goes away in the meantime.
    controls::TDelayedExecution::Execute(this, filler, controls::TDelayedExecution::AfterPaint);
}

void TFrameReport::RunFiller(int tab, const std::function<void()>& fill, bool processMessages) {
    // The quote is checked again because it can be replaced by null between the tab change and
    // this delayed call. FinishFiller still has to run, or the overlay would stay and the tabs
    // would remain disabled.
    if (TabTag(tab) == kTabFilledTag || !FQuote) {
        FinishFiller(tab);
        return;
    }
    if (processMessages) ProcessPendingMessages();
    fill();
    // A filler that catches its failure inside fill also gets here, so the failed tab is not tried
    // again until the tags are reset for the next showing.
    SetTabTag(tab, kTabFilledTag);
    FinishFiller(tab);
}

void TFrameReport::FinishFiller(int tab) {
    HideLoading();
    // The tabs are enabled before the focus is set, since Qt gives no focus to a disabled widget
    // and the pages are disabled along with the tab widget.
    form_->TabControlReports->setEnabled(true);
    switch (tab) {
        case tabInsuredLives: form_->TMSFMXGridInsuredLives->setFocus(); break;
        case tabBenefits: form_->ScrollBoxBenefits->setFocus(); break;
        case tabInteractiveDiscount: form_->TMSFMXGridInteractiveDiscounts->setFocus(); break;
        case tabTotalProjections: form_->TMSFMXGridTotalProjections->setFocus(); break;
        case tabRequirements: form_->TMSFMXGridMedicalRequirements->setFocus(); break;
        default: break;
    }
}

void TFrameReport::TimerInsuredLivesTimer() {
    RunFiller(tabInsuredLives, [this] {
        // CellLayout hands this flag to CellLook, so it is set before the sheet is put on the
        // grid.
        bDrawAllSides = true;
        PrepareLivesAssuredTables();
    });
}

void TFrameReport::PrepareLivesAssuredTables() {
    TGridSheet& sheet = sheets_[GridIndex(TProposalGrid::InsuredLives)];
    try {
        // FillLivesSheet gets the event pump as a callback, so painting can go on during the fill.
        FillLivesSheet(*FQuote, sheet, ProcessPendingMessages);
    } catch (const std::exception& e) {
        // The rows filled before the failure are put on the grid first, so they are in place when
        // the message appears.
        ApplySheet(TProposalGrid::InsuredLives);
        ShowFailure("FrameInitializeBeforeShowAndValidated.PrepareLivesAssuredTables", e, false);
        return;
    }
    ApplySheet(TProposalGrid::InsuredLives);
}

void TFrameReport::TimerBenefitsTimer() {
    RunFiller(tabBenefits, [this] {
        // The totals and the grid are cleared before the summary is worked out, so the last
        // showing's figures are not left standing during the work.
        for (QLabel* total : {form_->PolicyFeeDBCE, form_->ContractualPremiumDBCE, form_->ValueAddsDBCE,
                              form_->TotalMonthlyDBCE})
            total->setText(Money(0));
        ResetGrid(TProposalGrid::Benefits, 7, 0, 780);
        form_->RectBenefitAndPremiumTotal->hide();
        ProcessPendingMessages();
        try {
            // A failure is reported here and does not stop the filler: PrepareBenefitTables goes
            // on with whatever the summary table holds by then.
            if (FBenefitSummary) FBenefitSummary->PopulateBenefitAndPremiumSummaryTable();
        } catch (const std::exception& e) {
            ShowFailure("FrameInitializeBeforeShowAndValidated.BenefitAndPremiumSummaryTable", e, true);
        }
        bDrawAllSides = false;
        PrepareBenefitTables();
    });
}

void TFrameReport::PrepareBenefitTables() {
    TGridSheet& sheet = sheets_[GridIndex(TProposalGrid::Benefits)];
    if (FBenefitSummary)
        FillBenefitsSheet(FBenefitSummary->BenefitAndPremiumTable(), sheet);
    else
        sheet.Reset(7, 1);
    ApplySheet(TProposalGrid::Benefits);
    // The quote is used without a check because RunFiller calls the fill with a quote set. The
    // totals come from the quote itself, not from the summary table.
    form_->PolicyFeeDBCE->setText(Money(FQuote->PolicyFee()));
    form_->ContractualPremiumDBCE->setText(Money(FQuote->ContractualPremium()));
    form_->ValueAddsDBCE->setText(Money(FQuote->ValueAdds()));
    form_->TotalMonthlyDBCE->setText(Money(FQuote->TotalMonthlyPremium()));
    // The width is read after ApplySheet has fixed the grid's size, so the totals box ends level
    // with the grid's right edge.
    form_->RectBenefitAndPremiumTotal->setFixedWidth(form_->TMSFMXGridBenefits->width());
    form_->RectBenefitAndPremiumTotal->show();
}

void TFrameReport::TimerInteractiveDiscountTimer() {
    for (QLabel* note : {form_->lblInteractivePolicyMsg, form_->lblGuaranteedInteractiveDiscount,
                         form_->lblInterActiveMainWithAncillaries})
        note->hide();
    ResetGrid(TProposalGrid::InteractiveDiscounts, 7, 0, 720);
    RunFiller(
        tabInteractiveDiscount,
        [this] {
            try {
                if (FInteractiveSummary) FInteractiveSummary->PopulateCorvaneInteractiveSummaryTable();
            } catch (const std::exception& e) {
                ShowFailure("FrameInitializeBeforeShowAndValidated.InteractiveSummaryTable", e, true);
            }
            PrepareInteractiveDiscountTables();
        },
        false);
}

void TFrameReport::PrepareInteractiveDiscountTables() {
    bDrawAllSides = false;
    TGridSheet& sheet = sheets_[GridIndex(TProposalGrid::InteractiveDiscounts)];
    if (FInteractiveSummary)
        FillInteractiveSheet(FInteractiveSummary->CorvaneInteractiveSummaryDataset(), sheet);
    else
        sheet.Reset(7, 1);
    ApplySheet(TProposalGrid::InteractiveDiscounts);
    PlaceNotes();
}

void TFrameReport::PlaceNotes() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    form_->lblInteractivePolicyMsg->setVisible(q.HasCorvaneInteractive());
    // Either discount is enough to show the note: 0 on average with a specific discount of 5 shows
    // it, and 0 for both hides it.
    form_->lblGuaranteedInteractiveDiscount->setVisible(q.TotalAverageDiscount() > 0 ||
                                                        q.TotalSpecificInteractiveDiscount() > 0);
    // The footnote speaks of the first benefit of the first life; the quote stays there.
    q.Table(TQuoteTable::LifeRole)->ClientDataSet().First();
    q.Table(TQuoteTable::Benefits)->ClientDataSet().First();
    // The answer belongs to the benefit the quote currently stands on, so this call must follow
    // both moves to the first record.
    form_->lblInterActiveMainWithAncillaries->setVisible(q.CurrentBenefitHasRider());
}

void TFrameReport::TimerTotalProjectionsTimer() {
    RunFiller(tabTotalProjections, [this] {
        ResetGrid(TProposalGrid::TotalProjections, 3, 0, 600);
        ProcessPendingMessages();
        // The tab asks for the chart at first; without a chart module the call falls back to the
        // table by itself.
        CalculateProjections(true);
    });
}

void TFrameReport::CalculateProjections(bool ShowChart) {
    if (!FQuote) return;
    // The order matters: the module is asked for when a chart is wanted, and not for the table
    // view. A null view turns the request into the table view, so the code below can rely on
    // chartView_ whenever ShowChart is true.
    ShowChart = ShowChart && ProjectionChartView();
    form_->lblProjectionsNotice->setVisible(FQuote->HasFuneralBenefit());
    if (chartView_) chartView_->setVisible(ShowChart);
    form_->layoutChartLegend->setVisible(ShowChart);
    form_->TMSFMXGridTotalProjections->setVisible(!ShowChart);
    TMemTableHandle table = AcquireMemTable();
    // Declared outside the block below because list points into it until BuildProjections is done.
    std::unique_ptr<TAnyDBTable> ownList;
    TAnyDBTable* list = FMainIllustrativeValuesList;
    if (!list) {
        ownList = std::make_unique<TAnyDBTable>("MAINILLVALUES", "MAINILLVALUES", "derozi.db3", true);
        list = ownList.get();
    }
    BuildProjections(*FQuote, *list, *table);
    if (table->Active() && !table->IsEmpty()) {
        FillProjectionsSheet(*table, sheets_[GridIndex(TProposalGrid::TotalProjections)], ProcessPendingMessages);
        // The sheet is filled and applied in chart mode too, with the grid kept hidden, so Sheet()
        // gives the projections in either mode.
        ApplySheet(TProposalGrid::TotalProjections, !ShowChart);
        if (ShowChart) {
            ShowProjectionChart(*table);
            form_->layoutChartLegend->show();
        }
    } else {
        // With no projections neither view is shown, whatever was made visible above.
        if (chartView_) chartView_->hide();
        form_->layoutChartLegend->hide();
        form_->TMSFMXGridTotalProjections->hide();
    }
    form_->layoutProjectionMode->hide();
}

QWidget* TFrameReport::ProjectionChartView() {
    // The module is asked for once in the frame's life. A null answer is kept as well, so a failed
    // load is not repeated at each opening of the tab.
    if (chartAsked_) return chartView_;
    chartAsked_ = true;
    chartModule_ = ChartModule ? ChartModule() : ProjectionChartModule();
    if (!chartModule_) return nullptr;
    chartView_ = chartModule_->MakeChartView(form_->layoutChart);
    // The module may be set while the view is null. A view without a module cannot occur, which is
    // why ShowProjectionChart and ClearAllReports use chartModule_ without a check.
    if (!chartView_) return nullptr;
    chartView_->setObjectName("chartProjectionsFull");
    chartView_->setFixedSize(820, 360);
    form_->layoutChartBox->addWidget(chartView_);
    return chartView_;
}

void TFrameReport::ShowProjectionChart(TMemTable& projections) {
    const TProjectionChartModule& chart = *chartModule_;
    double largest = 0;
    // ChartPoints also sets largest, so the scale below has to be worked out after this call.
    const std::vector<TChartPoint> points = ChartPoints(projections, largest);
    std::vector<TChartBar> bars;
    bars.reserve(points.size());
    // The bars hold pointers into the Year texts of points. The loop must go by reference, and
    // points must stay alive and unchanged until UpdateChart returns.
    for (const TChartPoint& p : points) bars.push_back({p.Year.c_str(), p.Before, p.After});
    const TChartScale scale = ChartScale(largest);
    const controls::TDefaultFont& font = controls::DefaultFont();
    // Painting is held back over the four steps, so the cleared and half-built chart is not drawn.
    chartView_->setUpdatesEnabled(false);
    chart.ClearChart(chartView_);
    chart.SetupSeries(chartView_);
    chart.SetupChartOptionsFullSize(chartView_, {font.Family.c_str(), font.Size});
    chart.UpdateChart(chartView_, bars.data(), static_cast<int>(bars.size()), {scale.Top, scale.Unit});
    chartView_->setUpdatesEnabled(true);
}

void TFrameReport::SetupProjectionsViewMode() {
    // The radio buttons can toggle before a showing is ready; such changes are ignored.
    if (!bReady || !FQuote) return;
    CalculateProjections(form_->rbGraphView->isChecked());
}

void TFrameReport::TimerMedicalRequirementsTimer() {
    RunFiller(tabRequirements, [this] {
        // One try covers both steps. If the dataset fails, the sheet is not applied and the grid
        // stays hidden as ResetReportTabs left it, unlike the benefits tab, which shows its grid
        // after a failure.
        try {
            if (FRequirements) FRequirements->PopulateRequirementsDataset();
            PrepareRequirementsTables();
        } catch (const std::exception& e) {
            ShowFailure("Requirements.PopulateRequirementsDataset", e, true);
        }
    });
}

void TFrameReport::PrepareRequirementsTables() {
    TGridSheet& sheet = sheets_[GridIndex(TProposalGrid::Requirements)];
    if (FRequirements)
        FillRequirementsSheet(FRequirements->Requirements(), sheet, ProcessPendingMessages);
    else
        sheet.Reset(1, 1);
    ApplySheet(TProposalGrid::Requirements);
}

// ---- Grids ----

void TFrameReport::ApplySheet(TProposalGrid grid, bool show) {
    KDisplayGrid* view = Grid(grid);
    const TGridSheet& s = sheets_[GridIndex(grid)];
    const controls::TDefaultFont& font = controls::DefaultFont();
    view->BeginUpdate();
    view->Reset(s.Columns(), s.Rows());
    // Widths and spans are set before SizeRowsToContent, because the height of wrapped text
    // depends on the width it has.
    for (int c = 0; c < s.Columns(); ++c) view->SetColumnWidth(c, s.ColumnWidth(c));
    for (int r = 0; r < s.Rows(); ++r) {
        for (int c = 0; c < s.Columns(); ++c) {
            const TSheetCell& from = *s.At(c, r);
            TDisplayCell& cell = view->Cell(c, r);
            cell.Text = CellText(from.Text).toStdString();
            cell.Bold = from.Bold;
            cell.WordWrap = true;
            // Sizes in the sheet are relative to the default font: a delta of 2 on a default of 12
            // gives 14.
            cell.FontSize = font.Size + from.SizeDelta;
            cell.Alignment = CellAlignment(from.Align);
        }
    }
    for (const TSheetSpan& span : s.Spans()) view->Merge(span.Column, span.Row, span.Columns, span.Rows);
    view->SizeRowsToContent(0);
    for (int r = 0; r < s.Rows(); ++r) {
        // The sheet's height is a minimum, and the extra is added on top from ExtraFromRow on.
        // With content 24, minimum 20, RowExtra 6 and ExtraFromRow 1, row 0 gets 24 and row 1 gets
        // 30.
        int height = std::max(view->RowHeight(r), s.RowHeight(r));
        if (r >= s.ExtraFromRow) height += s.RowExtra;
        view->SetRowHeight(r, height);
    }
    // A margin of 0 or more sizes the grid by its columns: 100 + 200 + 300 with margin 2 gives
    // 602. A negative margin means that Width is taken as it stands.
    const int width = s.WidthMargin >= 0 ? view->TotalColumnWidth() + s.WidthMargin : s.Width;
    view->setFixedSize(width, view->TotalRowHeight() + s.HeightMargin);
    view->EndUpdate();
    view->setVisible(show);
}

void TFrameReport::ResetGrid(TProposalGrid grid, int columns, int rows, int width) {
    TGridSheet& s = sheets_[GridIndex(grid)];
    s.Reset(columns, rows);
    s.Width = width;
    // Values left by an earlier fill would otherwise survive. A margin of 0 or more would make
    // ApplySheet ignore the width given here.
    s.WidthMargin = -1;
    s.RowExtra = 0;
    // Applying a sheet also sets visibility, so the present state is passed on. isVisibleTo(this)
    // leaves out whether the frame itself is shown, but a grid on a page that is not current
    // counts as hidden.
    ApplySheet(grid, Grid(grid)->isVisibleTo(this));
    // This follows ApplySheet, which has just sized the grid by its rows; an empty grid would
    // otherwise shrink to its height margin.
    Grid(grid)->setFixedSize(width, 50);
}

void TFrameReport::ClearAllReports() {
    // The grids are hidden first, so the ResetGrid calls below find them hidden and leave them so.
    ResetReportTabs();
    TGridSheet& lives = sheets_[GridIndex(TProposalGrid::InsuredLives)];
    ResetLivesSheet(lives);
    ApplySheet(TProposalGrid::InsuredLives, false);
    ResetGrid(TProposalGrid::Benefits, 7, 1, 780);
    ResetGrid(TProposalGrid::InteractiveDiscounts, 7, 1, 720);
    ResetGrid(TProposalGrid::TotalProjections, 3, 2, 400);
    ResetGrid(TProposalGrid::Requirements, 1, 1, 720);
    if (chartView_) chartModule_->ClearChart(chartView_);
}

void TFrameReport::CellLayout(TProposalGrid grid, int column, int row, TDisplayCell& cell) const {
    const TCellLook look = CellLook(grid, sheets_[GridIndex(grid)], column, row, bDrawAllSides);
    // fromRgba keeps the alpha in the value, so 0x00FFFFFF is fully transparent; the plain QColor
    // constructor would make it opaque white.
    cell.Fill = QColor::fromRgba(look.Fill);
    cell.TextColor = look.WhiteText ? Qt::white : Qt::black;
    cell.Stroke = Qt::black;
    cell.StrokeThickness = 1;
    cell.FontFamily = QString::fromStdString(controls::DefaultFont().Family);
    // This replaces the Bold of the cell handed in, so the weight CellLook chooses decides over
    // the one ApplySheet copied from the sheet.
    cell.Bold = look.Bold;
    cell.Top = look.Top;
    cell.Left = look.Left;
    cell.Bottom = look.Bottom;
    cell.Right = look.Right;
}

}  // namespace vx::proposal
