/*
 * Runs the page on which one benefit of a quote is entered, checked, priced and given riders, a
 * second life or funeral members. WirePage ties the page's controls to handlers that write to the
 * shared quote, drop stale results and let CalculateButtonRule decide what is shown. The adviser
 * enters either the insured amount or the premium; the other is cleared and later filled by
 * pricing, while OldBenefitAmount and OldBenefitPremium hold the figures to compare with or
 * restore. Slow work is queued behind a busy overlay. SetQuoteObjects must come before
 * FrameInitializeBeforeShow, and both before a rider is added.
 */
#include "quotebuilder/benefits/window/designerform.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/benefits/core/designerrules.h"
#include "quotebuilder/benefits/core/lifeselection.h"
#include "quotebuilder/benefits/core/riderrules.h"
#include "quotebuilder/benefits/window/benefitsloadingframe.h"
#include "quotebuilder/benefits/window/editriderbenefitframe.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/quotebenefitframe.h"
#include "quotebuilder/benefits/window/riderbenefitframe.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"

#include <ui_designerform.h>

namespace vx::benefits {

using controls::TDelayedExecution;
using controls::TKComboBox;
using controls::TKTMSFMXEdit;
using Defs = TPMDefinitionDSNImpl;

namespace {

// The work starts once the busy overlay has painted.
constexpr int kDesignerCalcDelayMs = 50;
// Long enough only to leave the focus event that raised the change: AmountChanged and
// PremiumChanged may show a message and move the focus themselves, which would clash with a focus
// move still in progress.
constexpr int kDesignerFigureDelayMs = 1;
constexpr int kDesignerPickerDelayMs = 150;

std::string DesignerLanguage() { return ProgramSettings().ApplicationSettings.Settings.Language; }

// Handlers end here with what they catch, because an exception must not escape through Qt's event
// loop.
void DesignerError(const std::exception& e) { AppMessageDlg(e.what(), TMsgDlgType::mtError); }

// Runs step after the control's own change handler; guard, when given, decides whether
// either runs at all.
void ChainChange(TKComboBox* combo, std::function<bool()> guard, std::function<void()> step) {
    // The present handler is copied before SetOnChange replaces it. Chaining twice on one combo
    // therefore nests, and the step chained last runs last.
    controls::TNotifyEvent own = combo->OnChange();
    combo->SetOnChange([own, guard = std::move(guard), step = std::move(step)](QObject* sender) {
        // The guard is asked at each change, not when the chain is made, so a flag switched off
        // later silences the control's own handler as well as the step.
        if (guard && !guard()) return;
        if (own) own(sender);
        step();
    });
}

}  // namespace

TDesignerForm::TDesignerForm(QWidget* parent) : QFrame(parent) {
    LogMessage("TDesignerForm.Create");
    form_ = std::make_unique<Ui::TDesignerFormForm>();
    // The widgets exist only from here on; WirePage looks them up by name and so has to come
    // after.
    form_->setupUi(this);
    form_->BenefitLoadingBtn->hide();
    form_->PanelCRMSelectUser->resize(0, form_->PanelCRMSelectUser->height());
    WirePage();
}

TDesignerForm::~TDesignerForm() {
    LogMessage("TDesignerForm.Destroy");
    // Queued steps hold a bare this, so they are cancelled before anything they would touch goes
    // away.
    TDelayedExecution::Cancel(this);
    // The page is a child widget and is deleted by the base class destructor, after form_ and the
    // other members are gone. A focus event during that teardown must not reach the callback,
    // which uses them; the event filters below are removed for the same reason.
    form_->QuoteBenefitFrame1->OnFocusHandled = nullptr;
    for (const char* name : {"InsuredAmountSubCE", "GrossProfessionalFeesCE", "CalculatedNetIncomeCE",
                             "ActualNetIncomeCE", "TurnoverLessCostOfSalesCE"})
        if (QWidget* w = Control(name)) w->removeEventFilter(this);
    FRiderTermTypeList.reset();
    FTaperingAgeList.reset();
    FQuote = nullptr;
    FQuoteService = nullptr;
}

TQuoteBenefitFrame* TDesignerForm::QuoteBenefitFrame1() const { return form_->QuoteBenefitFrame1; }
TframeSelectCRMUser* TDesignerForm::frameSelectCRMUser1() const { return form_->frameSelectCRMUser1; }
QStackedWidget* TDesignerForm::TabControlQuoteBenefitFrame() const { return form_->TabControlQuoteBenefitFrame; }
QPushButton* TDesignerForm::BenefitLoadingBtn() const { return form_->BenefitLoadingBtn; }

// Lets go of the quote while the page lives on. The bindings are cleared through the page's own
// pointer before that pointer is dropped. With FQuote null, the focus callback and the event
// filter return without acting; most other handlers use the quote unchecked and need
// SetQuoteObjects first.
void TDesignerForm::ReleaseQuote() {
    if (TQuoteBenefitFrame* page = QuoteBenefitFrame1(); page && page->QuoteDAO()) {
        page->QuoteDAO()->ClearBindings();
        page->SetQuoteDAO(nullptr);
    }
    FQuote = nullptr;
}

// Stores the objects without passing them on; FrameInitializeBeforeShow hands them to the page and
// to the loading frame, so a new quote needs that call as well.
void TDesignerForm::SetQuoteObjects(const TQuoteEditorObjects& objects) {
    FQuote = objects.Quote;
    FQuoteService = objects.QuoteService;
    FShowLoadingScreen = objects.ShowLoadingScreen;
    FHideLoadingScreen = objects.HideLoadingScreen;
}

// Without a callback there is no overlay, and the caller's work goes ahead all the same.
// processEvents gives the overlay a chance to paint before the thread is blocked; it can also run
// other pending events, so the quote should be in a consistent state when this is called.
void TDesignerForm::ShowBusy(const std::string& msg, bool waitAnimation) {
    if (!FShowLoadingScreen) return;
    FShowLoadingScreen(msg, true, waitAnimation, true);
    QApplication::processEvents();
}

void TDesignerForm::HideBusy() {
    if (!FHideLoadingScreen) return;
    FHideLoadingScreen();
    QApplication::processEvents();
}

// Visibility is asked relative to the benefit page, not the screen: a field counts as visible if
// it would show once the page does, even while the client picker covers it. A null widget gives
// false, so callers can pass a failed lookup straight in.
bool TDesignerForm::IsWidgetFocusable(QWidget* w) const {
    return w && w->isVisibleTo(form_->QuoteBenefitFrame1) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// The page translates the field number into a control. If there is none, or it is hidden or
// disabled, the focus stays where it is.
void TDesignerForm::FocusField(int field) {
    QWidget* target = form_->QuoteBenefitFrame1->GetFieldFromString(field);
    if (IsWidgetFocusable(target)) target->setFocus();
}

void TDesignerForm::FocusRiderColumn(int column) {
    TRiderBenefitFrame* riders = form_->QuoteBenefitFrame1->RiderBenefitFrame1();
    QTableView* grid = riders->RiderDBGrid();
    if (grid->model() && grid->model()->rowCount() > 0) {
        // Keeps the adviser's row and changes only the column; without a current row the first one
        // is taken. With row 3 current and column 2 asked for, the cell becomes row 3, column 2.
        // An empty grid skips this step.
        const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
        grid->setCurrentIndex(grid->model()->index(row, column));
    }
    form_->QuoteBenefitFrame1->SetFocusToRiderColumn(column);
}

// ---- The page's controls ----

void TDesignerForm::WirePage() {
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    // Read at the moment of the change. SelectBenefit turns the flag off while it fills the page,
    // so values set from the quote are not taken for the adviser's edits.
    const auto allowed = [this] { return bAllowOnChangedEvents; };
    ChainChange(page->Control<TKComboBox>("FundingOptDBLCB"), allowed, [this, page] {
        // The dependent fields are shown or hidden first, since CalculateButtonRule, reached
        // through AfterOptionChange, reads which of them are visible.
        page->ShowFundingOptionDependantFields();
        AfterOptionChange();
    });
    for (const char* name : {"GrowthDBLCB", "GrowthOptionDBLCB", "GuaranteeOptDBLCB", "WaitingPeriodDBLCB"})
        ChainChange(page->Control<TKComboBox>(name), allowed, [this] { AfterOptionChange(); });
    // A percentage the adviser types or steps; one the binding pushes is no change.
    auto* growth = page->Control<controls::TKSpinBox>("GrowthPercDBCE");
    connect(growth, &QDoubleSpinBox::valueChanged, this, [this, growth] {
        if (bAllowOnChangedEvents && growth->hasFocus()) AfterOptionChange();
    });
    // Qt emits activated for a choice made by the user and not for an index set by code, so no
    // focus test is needed here. It also fires when the same item is chosen again.
    connect(page->Control<TKComboBox>("StepTermDBLCB"), &QComboBox::activated, this, [this] {
        if (bAllowOnChangedEvents) AfterOptionChange();
    });
    connect(page->Control<TKComboBox>("BenefitTermTypeDBLCB"), &QComboBox::activated, this, [this, page] {
        if (!bAllowOnChangedEvents) return;
        AfterOptionChange();
        RefreshDetails(true);
        // Tested after RefreshDetails, which may change whether the cover term field is shown.
        // Where it is, the term left from the former type is zeroed.
        if (page->Control("CoverTermDBE")->isVisibleTo(page)) FQuote->SetBenefitTerm(0);
    });
    ChainChange(page->Control<TKComboBox>("RetirementAgeDBLCB"), allowed, [this, page] {
        try {
            // A failed check is only reported; the refreshes and the reset below still run, so the
            // page matches the age that was chosen.
            TPMValidationDSNImpl::ValidateRiderBenefitCoverTerm(*FQuote);
        } catch (const std::exception& e) {
            DesignerError(e);
        }
        page->RiderBenefitFrame1()->RefreshRiderButtons();
        page->ShowFundingOptionDependantFields();
        AfterOptionChange();
        BenefitChanged();
    });
    ChainChange(page->Control<TKComboBox>("TaperingAgeDBLCB"), allowed, [this, page] {
        BenefitChanged();
        try {
            page->BenefitTableCodeConversion();
        } catch (const std::exception& e) {
            DesignerError(e);
        }
        // Passes false so that the page is not asked to refresh the tapering choice from within
        // that choice's own change.
        RefreshDetails(false);
    });
    connect(page->Control<TKComboBox>("AddLongevityCB"), &QComboBox::activated, this,
            [this] { QuoteBenefitFrame1AddLongevityCBChange(); });
    connect(page->Control<TKComboBox>("AddPermanentDisabilityEnhancerCB"), &QComboBox::activated, this,
            [this] { QuoteBenefitFrame1AddPermanentDisabilityEnhancerCBChange(); });
    connect(page->Control<QPushButton>("SecondLifeSelectBtn"), &QPushButton::clicked, this,
            [this] { QuoteBenefitFrame1SecondLifeSelectBtnClick(); });
    connect(page->Control<QPushButton>("BenefitCalcBtn"), &QPushButton::clicked, this, [this] { BenefitCalcBtnClick(); });

    // The rider list's Edit and Remove are the designer's: their own handlers run inside.
    TRiderBenefitFrame* riders = page->RiderBenefitFrame1();
    // Removes the connections from these two clicks to the rider frame. Were they kept, one click
    // would run the frame's handler twice, once directly and once through the designer's handler
    // connected below.
    QObject::disconnect(riders->EditRiderBtn(), &QPushButton::clicked, riders, nullptr);
    QObject::disconnect(riders->RiderRemoveBtn(), &QPushButton::clicked, riders, nullptr);
    connect(riders->EditRiderBtn(), &QPushButton::clicked, this, [this] { RiderBenefitFrame1EditRiderBtnClick(); });
    connect(riders->RiderRemoveBtn(), &QPushButton::clicked, this, [this] { RiderBenefitFrame1RiderRemoveBtnClick(); });
    // Add is not disconnected: a handler the rider frame connected earlier stays and runs before
    // this one, as Qt calls slots in the order of connection.
    connect(riders->RiderBenefitAddBtn(), &QPushButton::clicked, this,
            [this] { RiderBenefitFrame1RiderBenefitAddBtnClick(); });
    connect(page->FuneralSummaryFrame2()->AddFuneralButton(), &QPushButton::clicked, this,
            [this] { FuneralSummaryFrame2AddFuneralButtonClick(); });

    // Called by the page when a field gains or loses the focus. The figure fields compare the
    // quote with a remembered value on leaving, so that merely passing through a field does not
    // throw away a priced result.
    page->OnFocusHandled = [this, page](QObject* control, bool entered) {
        if (!FQuote) return;
        TKDesignerQuoteDataEntity& q = *FQuote;
        const QString name = control->objectName();
        try {
            if (name == "InsuredAmountDBCE" && !entered) {
                // The old amount is not taken on entry; SelectBenefit, AmountChanged and the
                // pricing steps keep it up to date. If 500000 is remembered and the field is left
                // at 750000, the premium becomes 0, the amount is marked as the entered side and
                // AmountChanged follows.
                if (q.BenefitInsuredAmount() != OldBenefitAmount) {
                    q.SetBenefitTotalPremium(0);
                    q.SetBenefitInsuredAmountEntered(true);
                    TDelayedExecution::Execute(this, &TDesignerForm::AmountChanged, kDesignerFigureDelayMs);
                }
            } else if (name == "TotalPremiumDBCE") {
                // The mirror of the amount: entry remembers the premium and exit compares it.
                // Entering at 350 and leaving at 400 zeroes the insured amount and marks the
                // premium as the entered side; leaving at 350 changes nothing.
                if (entered) {
                    OldBenefitPremium = q.BenefitTotalPremium();
                } else if (q.BenefitTotalPremium() != OldBenefitPremium) {
                    q.SetBenefitInsuredAmount(0);
                    q.SetBenefitInsuredAmountEntered(false);
                    TDelayedExecution::Execute(this, &TDesignerForm::PremiumChanged, kDesignerFigureDelayMs);
                }
            } else if (name == "InsuredAmountMainDBCE" && entered) {
                OldBenefitPremium = q.BenefitTotalPremium();
            } else if (name == "CoverTermDBE") {
                // The text itself is compared, not the quote's term. Typing the same text again
                // keeps the priced figures, while any difference marks the benefit as
                // uncalculated.
                const QString term = page->Control<TKTMSFMXEdit>("CoverTermDBE")->text();
                if (entered)
                    OldCoverTermText = term;
                else if (term != OldCoverTermText)
                    BenefitChanged();
            } else if (name == "FundingOptionPercDBSpinEdit" && !entered) {
                // No former value is kept for this percentage, so leaving the field reruns the
                // rule whether or not the figure changed.
                AfterOptionChange();
            }
        } catch (const std::exception& e) {
            DesignerError(e);
        }
    };
    // Installed after the page's own filters, so these run ahead of the page's handlers.
    for (const char* name : {"InsuredAmountSubCE", "GrossProfessionalFeesCE", "CalculatedNetIncomeCE",
                             "ActualNetIncomeCE", "TurnoverLessCostOfSalesCE"})
        if (QWidget* w = Control(name)) w->installEventFilter(this);

    TframeSelectCRMUser* picker = form_->frameSelectCRMUser1;
    picker->OnUserSelectedCallback = [this](const TSelectedArray& selected) {
        // An empty selection is ignored and leaves the flag unset, so the earlier array is not
        // taken up again.
        if (selected.empty()) return;
        FUserCRMIDSelection = selected;
        // Marks the selection as fresh. SubLifeSelection insists on the flag and clears it, so one
        // pick is applied once.
        FSelectionHandedOver = true;
    };
    // The picker only reports; adding the client and returning to the benefit page are done by the
    // designer's handlers.
    picker->OnListViewUsersItemClick = [this](int row) { frameSelectCRMUser1ListViewUsersItemClick(row); };
    picker->OnAddClientClick = [this] { frameSelectCRMUser1btnAddClientClick(); };
    // Clients are deleted on the Clients page, not while one is picked for a benefit.
    if (auto* remove = picker->findChild<QToolButton*>("btnDeleteClient")) remove->hide();
    if (auto* cancel = picker->findChild<QToolButton*>("LayoutCancelExistingCRMUser"))
        connect(cancel, &QToolButton::clicked, this, [this] { frameSelectCRMUser1LayoutCancelExistingCRMUserClick(); });
}

bool TDesignerForm::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn, out = event->type() == QEvent::FocusOut;
    if ((in || out) && FQuote) {
        TKDesignerQuoteDataEntity& q = *FQuote;
        TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
        const QString name = watched->objectName();
        try {
            if (name == "InsuredAmountSubCE" && in) {
                // Reading the linked benefit's amount means moving the quote to that benefit, so
                // the guard is scoped around the move. Afterwards OldBenefitAmount holds the
                // linked benefit's amount, not the current one's, until another step stores it.
                TQuotePositionGuard places(q, true);
                if (q.SelectBenefitOnLife(q.LinkedBenefitClientSeqNo(), q.LinkedBenefitLinkedBenefitSeqNo()))
                    OldBenefitAmount = q.BenefitInsuredAmount();
            } else if (name == "ActualNetIncomeCE" || name == "TurnoverLessCostOfSalesCE") {
                // Ahead of the page's own handler, which reads the figure from the quote.
                const bool income = name == "ActualNetIncomeCE";
                auto* edit = page->Control<TKTMSFMXEdit>(income ? "ActualNetIncomeCE" : "TurnoverLessCostOfSalesCE");
                // A reference, so the value remembered on entry is the same member that is
                // compared on exit; the two fields share this code but not their remembered
                // figure.
                double& old = income ? OldActualNetIncome : OldTurnoverLessCostOfSales;
                if (in) {
                    old = income ? q.LifeAssuredActualNetIncome() : q.LifeAssuredTurnoverLessCostOfSales();
                } else {
                    if (income)
                        q.SetLifeAssuredActualNetIncome(edit->Value());
                    else
                        q.SetLifeAssuredTurnoverLessCostOfSales(edit->Value());
                    // The figure is written back on each exit, but repricing is queued only if it
                    // differs from the one at entry: 20000 left at 20000 queues nothing.
                    if (edit->Value() != old)
                        TDelayedExecution::Execute(this, &TDesignerForm::AmountChanged, kDesignerFigureDelayMs);
                }
            } else if (name == "GrossProfessionalFeesCE" && out) {
                q.SetLifeAssuredGrossProfessionalFees(page->Control<TKTMSFMXEdit>("GrossProfessionalFeesCE")->Value());
                page->GrossProfessionalFeesCEExit();
            } else if (name == "CalculatedNetIncomeCE" && out) {
                page->InputEntered(TBenefitInput::ActualNetIncome);
                // Taken again after the page has dealt with the calculated income, because that
                // step may have changed the actual income.
                OldActualNetIncome = q.LifeAssuredActualNetIncome();
            }
        } catch (const std::exception& e) {
            DesignerError(e);
        }
    }
    // The event is passed on whatever happened above, so the control itself and the filters
    // installed earlier still receive it.
    return QFrame::eventFilter(watched, event);
}

// ---- Showing a benefit ----

void TDesignerForm::FrameInitializeBeforeShow() {
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    // An earlier visit may have ended on the client picker or the new-client page, so the stack is
    // put back to the benefit.
    form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemQuoteBenefitFrame);
    if (auto* details = page->Control<QStackedWidget>("TabControlBenefitDetailsFrame")) details->setCurrentIndex(0);
    form_->frameSelectCRMUser1->FrameInitializeBeforeShow(false);
    page->Initialize(FQuote, FQuoteService);
    // The page's handlers were replaced by the initialisation's fill; ours stay chained.
    page->BenefitsLoadingFrame1()->SetShowLoadingScreen(FShowLoadingScreen);
    page->BenefitsLoadingFrame1()->SetHideLoadingScreen(FHideLoadingScreen);
    page->BenefitsLoadingFrame1()->SetQuoteService(FQuoteService);
    // Made on the first showing and reused afterwards. CompleteNewRider dereferences both lists
    // without a test, so this must have run before a rider is added.
    if (!FRiderTermTypeList) {
        FRiderTermTypeList = std::make_unique<TAnyDBTable>("TBLFPDGENCDEPF", "TBLFPDGENCDEPF", "derozi.db3", true);
        FTaperingAgeList = std::make_unique<TAnyDBTable>("TBLTAPERINGAGE", "TBLTAPERINGAGE", "derozi.db3", true);
    }
    // The tagged panels of the page take their order from the page's own restacking,
    // which lays them out from the top; no position needs setting here.
}

// Moves the quote to a benefit and rebuilds the page from it. The change handlers are muted
// meanwhile, and the remembered figures are taken at the end, so the first edit is compared with
// this benefit and not the one shown before.
void TDesignerForm::SelectBenefit(const std::string& LNr, const std::string& BNr) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    q.SelectBenefitOnLife(LNr, BNr);
    bAllowOnChangedEvents = false;
    try {
        Defs::GetValidMainBenefits(q, DesignerLanguage());
        page->Initialize(FQuote, FQuoteService);
        // Without a benefit there is nothing to describe or price, so the dependent fields, the
        // second life and the Calculate button are taken away instead of being filled from an
        // empty table.
        if (q.DataSetOf(TQuoteTable::Benefits)->RecordCount() == 0) {
            page->RemoveBenefitDescriptionDependantFields();
            page->RemoveSecondLifeAssured();
            page->Control("BenefitCalcBtn")->hide();
        } else {
            page->RefreshBenefitTermTypeList();
            RefreshDetails(true);
            page->RefreshFundingOptionPerc();
        }
        form_->BenefitLoadingBtn->hide();
        page->RefreshBenefitLoading();
        OldBenefitAmount = q.BenefitInsuredAmount();
        OldBenefitPremium = q.BenefitTotalPremium();
    } catch (const std::exception& e) {
        DesignerError(e);
    }
    // Reached after a failure too, since the catch above does not rethrow. Left off, the flag
    // would keep the guarded option handlers silent from then on.
    bAllowOnChangedEvents = true;
}

// Brings the page in line with the quote's current benefit. The Calculate button is left to the
// rule only when the benefit has a term type, a description and a funding option and is not a
// linked benefit; on the other paths it is hidden.
void TDesignerForm::RefreshDetails(bool RefreshTapering) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    page->ShowBenefitDetails(RefreshTapering);
    if (!q.BenefitTermTypeTemp().empty() && !q.BenefitDescription().empty() && !q.IsLinkedBenefit()) {
        page->RefreshBenefitDetails();
        if (!q.BenefitFundingOption().empty()) {
            page->ShowFundingOptionDependantFields();
            CalculateButtonRule();
        } else {
            page->RemoveFundingOptionDependantFields();
            page->Control("BenefitCalcBtn")->hide();
        }
    } else {
        page->Control("BenefitCalcBtn")->hide();
    }
    form_->BenefitLoadingBtn->hide();
}

// Collects facts from the quote and from the page, and leaves the decision to CalculateButtonShown
// and ResultsShown. Two facts are the visibility of controls, so callers must update the fields
// before calling this, or the rule judges the former layout.
void TDesignerForm::CalculateButtonRule() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    QWidget* calc = page->Control("BenefitCalcBtn");
    try {
        TCalculateFacts f;
        f.BenefitTerm = q.BenefitTerm();
        // Whether the term field is shown is passed along with the term, so the rule can tell a
        // missing term from one that is not asked for.
        f.CoverTermShown = page->Control("CoverTermDBE")->isVisibleTo(page);
        f.FundingOption = q.BenefitFundingOption();
        f.GuaranteeOption = q.BenefitGuaranteeOption();
        f.CommutationAllowed = q.BenefitCommutationAllowed();
        f.HasCommutation = Defs::HasCommutation(q.BenefitDescription());
        f.WaitingPeriod = q.BenefitWaitingPeriod();
        f.WaitingShown = page->Control("WaitingPanel")->isVisibleTo(page);
        calc->setVisible(CalculateButtonShown(f));
        form_->BenefitLoadingBtn->hide();
        if (ResultsShown(q.BenefitTotalPremium(), q.BenefitInsuredAmount(), q.BenefitGuaranteedMaturityValue(),
                         Defs::BenefitHasSumAssured(q.BenefitTemporaryCode())))
            page->ShowAfterBenefitHasBeenCalculated();
        else
            page->RemoveIfBenefitHasNotBeenCalculated();
    } catch (const std::exception& e) {
        // If a fact cannot be read, the button is hidden instead of keeping the state of the
        // previous benefit.
        calc->hide();
        form_->BenefitLoadingBtn->hide();
        DesignerError(e);
    }
}

// Does nothing once both figures are filled. With one still zero, the results are hidden and the
// figure of the side not entered is remembered: amount 500000 marked as entered and premium 0
// stores 0 as the old premium, which the premium field is later compared with.
void TDesignerForm::RememberEnteredSide() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    if (q.BenefitTotalPremium() != 0 && q.BenefitInsuredAmount() != 0) return;
    form_->QuoteBenefitFrame1->RemoveIfBenefitHasNotBeenCalculated();
    if (q.BenefitInsuredAmountEntered())
        OldBenefitPremium = q.BenefitTotalPremium();
    else
        OldBenefitAmount = q.BenefitInsuredAmount();
}

// Lighter than BenefitChanged: it does not mark the quote as uncalculated. The rule runs even if
// remembering the figure failed, so the button still follows the new option.
void TDesignerForm::AfterOptionChange() {
    try {
        RememberEnteredSide();
    } catch (const std::exception& e) {
        DesignerError(e);
    }
    CalculateButtonRule();
}

// For changes that make an existing price invalid. The results are hidden and the quote marked as
// uncalculated before the figure is remembered, so what is kept is the value left after that reset
// and not the old price.
void TDesignerForm::BenefitChanged() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    try {
        form_->QuoteBenefitFrame1->RemoveIfBenefitHasNotBeenCalculated();
        q.MakeBenefitUnCalculated();
        if (q.BenefitInsuredAmountEntered())
            OldBenefitPremium = q.BenefitTotalPremium();
        else
            OldBenefitAmount = q.BenefitInsuredAmount();
    } catch (const std::exception&) {
        AppMessageDlgFromCode("DAO.1", TMsgDlgType::mtError);
    }
    CalculateButtonRule();
}

// When the amount becomes the entered side, the premium shown for the second life is cleared as
// well; the control is looked up on each call and may be absent.
void TDesignerForm::SetAmountEntered(bool entered) {
    FQuote->SetBenefitInsuredAmountEntered(entered);
    if (entered)
        if (auto* sub = form_->QuoteBenefitFrame1->Control<TKTMSFMXEdit>("TotalPremiumSubCE")) sub->SetValue(0);
}

void TDesignerForm::AmountChanged() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    try {
        // The decision is made by the free function, which gets the facts and returns a plan; this
        // method only carries it out. The namespace must be written out because the member of the
        // same name hides that function.
        const TFigureReaction r =
            benefits::AmountChanged(q.BenefitInsuredAmount(), q.BenefitTotalPremium(), q.BenefitInsuredAmountEntered(),
                                    q.BenefitDescription() == "WDFB", IsWidgetFocusable(page->Control("InsuredAmountSubCE")),
                                    IsWidgetFocusable(page->Control("FundingOptDBLCB")));
        if (r.ClearAmount) q.SetBenefitInsuredAmount(0);
        // Comes after the clearing step, so a plan that asks for both ends with the old amount. It
        // needs OldBenefitAmount as it was before the edit, which is why that is updated only at
        // the end.
        if (r.RestoreAmount) q.SetBenefitInsuredAmount(OldBenefitAmount);
        // Three-valued: 1 marks the amount as entered, 0 marks the premium, and a negative value
        // leaves the mark alone.
        if (r.AmountEntered >= 0) SetAmountEntered(r.AmountEntered == 1);
        if (r.ClearPremium) q.SetBenefitTotalPremium(0);
        if (r.ClearAmountDependants) q.ClearBenefitAmountDependantCalculatedValues();
        if (!r.Message.empty()) AppMessageDlgFromCode(r.Message, TMsgDlgType::mtInformation);
        // The focus is set after the message, as a dialog shown later would take it away again.
        switch (r.Focus) {
            case TFocus::InsuredAmount: page->SetFocusToInsuredAmount(); break;
            case TFocus::TotalPremium: page->SetFocusToTotalPremium(); break;
            case TFocus::InsuredAmountSubCE: page->Control("InsuredAmountSubCE")->setFocus(); break;
            case TFocus::FundingOptDBLCB: page->Control("FundingOptDBLCB")->setFocus(); break;
            case TFocus::None: break;
        }
        if (r.RunCalculateRule) CalculateButtonRule();
        OldBenefitAmount = q.BenefitInsuredAmount();
    } catch (const std::exception& e) {
        DesignerError(e);
    }
}

void TDesignerForm::PremiumChanged() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    try {
        // Unlike AmountChanged, this drops the shown results and the guaranteed maturity value
        // before the decision is made, so they go whatever the plan says.
        page->RemoveIfBenefitHasNotBeenCalculated();
        q.SetBenefitGuaranteedMaturityValue(0);
        const TFigureReaction r =
            benefits::PremiumChanged(q.BenefitInsuredAmount(), q.BenefitTotalPremium(), q.BenefitInsuredAmountEntered());
        if (r.ClearPremium) q.SetBenefitTotalPremium(0);
        if (r.RestorePremium) q.SetBenefitTotalPremium(OldBenefitPremium);
        if (r.ClearAmount) q.SetBenefitInsuredAmount(0);
        if (r.ClearMonthlyPremium) q.SetBenefitMonthlyPremium(0);
        if (r.AmountEntered >= 0) SetAmountEntered(r.AmountEntered == 1);
        if (r.ClearAmountDependants) q.ClearBenefitAmountDependantCalculatedValues();
        if (!r.Message.empty()) AppMessageDlgFromCode(r.Message, TMsgDlgType::mtInformation);
        if (r.Focus == TFocus::TotalPremium) page->SetFocusToTotalPremium();
        if (r.Focus == TFocus::InsuredAmount) page->SetFocusToInsuredAmount();
        if (r.RunCalculateRule) CalculateButtonRule();
        // Updated last, since the restore step above still needs the former premium. If 400 is
        // rejected and 350 restored, 350 is remembered again.
        OldBenefitPremium = q.BenefitTotalPremium();
    } catch (const std::exception& e) {
        DesignerError(e);
    }
}

// ---- Validation and pricing ----

bool TDesignerForm::BenefitDetailsEntered(bool AllowEmpty) {
    // Asks the service whether the input is complete and turns its answer, a field, a level and a
    // code, into a message and a focus move. AllowEmpty is passed through to the service.
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    std::int16_t field = 0, level = 0;
    std::string code;
    QWidget* target = nullptr;
    try {
        if (FQuoteService->BenefitDetailsEntered(field, level, code, AllowEmpty, page->IsActualNetIncomeSelected(), false))
            return true;
        // Here the service's string is shown as it stands; on the path below it is a code that is
        // looked up.
        if (field == 80) {
            ShowMessage(code);
            if (QWidget* combo = page->Control("BenefitTermTypeDBLCB"); IsWidgetFocusable(combo)) combo->setFocus();
            return false;
        }
        // Level 1 points to a field of the benefit itself. Otherwise only field 22 has a control
        // to go to; for other values target stays null and the focus does not move.
        if (level == 1)
            target = page->GetFieldFromString(field);
        else if (field == 22)
            target = page->RiderBenefitFrame1()->UpdateTotalOptionCB();
        AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
        if (IsWidgetFocusable(target)) target->setFocus();
        return false;
    } catch (const std::exception& e) {
        AppMessageDlg(e.what(), TMsgDlgType::mtError);
        if (IsWidgetFocusable(target)) target->setFocus();
        return false;
    }
}

// Runs the service's checks in order and stops at the first that fails, taking the focus to the
// place concerned. Only the entered side is checked, and only if it is above zero. On failure the
// guard is dismissed, so the quote is not moved back from where the check left it.
bool TDesignerForm::ValidateBenefit() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    TQuotePositionGuard places(q);
    bool riderTarget = false;
    int riderColumn = 2;
    try {
        bool valid = true;
        const bool amountEntered = q.BenefitInsuredAmountEntered();
        if (amountEntered && q.BenefitInsuredAmount() > 0) {
            std::string level, pmError;
            valid = FQuoteService->ValidateSumAssured(level, false, pmError);
            if (!valid) {
                // Level R means that a rider's sum assured failed, so the focus goes to the rider
                // grid and not to the benefit's amount.
                if (level == "R")
                    FocusRiderColumn(2);
                else
                    page->SetFocusToInsuredAmount();
            }
        }
        if (valid && !amountEntered && q.BenefitTotalPremium() > 0) {
            valid = FQuoteService->ValidateBenefitPremium(false);
            if (!valid) {
                // Keeps a later pass through the empty amount field from looking like an edit.
                // With 500000 still remembered and the amount at 0, leaving that field would count
                // as a change and clear the premium being corrected.
                OldBenefitAmount = 0;
                page->SetFocusToTotalPremium();
            }
        }
        if (valid) {
            std::int16_t field = 0;
            valid = FQuoteService->ValidBenefitDetails(field, false);
            if (!valid) FocusField(field);
        }
        if (valid && q.CurrentBenefitHasRider()) {
            std::int32_t column = 0;
            // Set before the call so that an exception thrown inside it also leads to the rider
            // grid. riderColumn is then still 2, as the service's column is copied only after a
            // normal return.
            riderTarget = true;
            valid = FQuoteService->ValidRiders(column, false);
            riderColumn = column;
            if (!valid) FocusRiderColumn(column);
        }
        if (!valid) places.Dismiss();
        return valid;
    } catch (const std::exception& e) {
        places.Dismiss();
        if (riderTarget)
            FocusRiderColumn(riderColumn);
        else
            page->SetFocusToInsuredAmount();
        DesignerError(e);
        return false;
    }
}

bool TDesignerForm::RiderBenefitDetailsEntered() {
    if (FQuoteService->RiderBenefitDetailsEntered()) return true;
    AppMessageDlgFromCode("DSNVAL.48", TMsgDlgType::mtInformation);
    FocusRiderColumn(2);
    return false;
}

// Prices the current benefit after the completeness, rider and validity checks. Silent holds back
// the focus moves and the display made here, but it is not passed to those checks, which still
// show their own messages. The result is true if pricing succeeded or the quote has no benefit.
bool TDesignerForm::BenefitCalculation(bool Silent) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    try {
        if (q.DataSetOf(TQuoteTable::Benefits)->RecordCount() == 0) return true;
        const bool hasSumAssured = Defs::BenefitHasSumAssured(q.BenefitTemporaryCode());
        if (q.BenefitInsuredAmount() == 0 && q.BenefitTotalPremium() == 0) {
            AppMessageDlgFromCode(NothingToCalculateMessage(q.BenefitDescription()), TMsgDlgType::mtInformation);
            if (!Silent) {
                if (hasSumAssured)
                    page->SetFocusToInsuredAmount();
                else
                    page->SetFocusToTotalPremium();
            }
            return false;
        }
        // Settled before pricing, which may fill the other figure so that the two could no longer
        // be told apart. A benefit without a sum assured counts as driven by its amount.
        const bool amountDriven = q.BenefitInsuredAmount() > 0 || !hasSumAssured;
        // Evaluated from left to right and stopped at the first failure, so the adviser gets one
        // problem at a time and nothing is priced on incomplete input.
        if (!BenefitDetailsEntered(false) || !RiderBenefitDetailsEntered() || !ValidateBenefit()) return false;
        // The field focused after a failed calculation, unless BenefitCalcs sets another.
        std::int16_t field = 8;
        std::string level;
        const bool priced = FQuoteService->BenefitCalcs(field, level, false);
        if (priced && (!Silent || q.BenefitDescription() == "WDFB")) {
            page->ShowAfterBenefitHasBeenCalculated();
            // The calculated side becomes the remembered one. From premium 400 and amount 0 the
            // calculated amount is stored as the old amount, so leaving the amount field untouched
            // does not clear the premium.
            if (amountDriven)
                OldBenefitPremium = q.BenefitTotalPremium();
            else
                OldBenefitAmount = q.BenefitInsuredAmount();
        }
        if (!priced && !Silent) {
            if (level == "R")
                FocusRiderColumn(2);
            else
                FocusField(field);
        }
        return priced;
    } catch (const std::exception& e) {
        if (!Silent) page->SetFocusToInsuredAmount();
        DesignerError(e);
        return false;
    }
}

void TDesignerForm::BenefitCalcBtnClick() {
    ShowBusy(kCalculating, false);
    // The overlay is hidden inside the queued step; doing it here would remove it before the work
    // began. BenefitCalculation turns its exceptions into a message, so a failed calculation still
    // gets to HideBusy.
    TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            BenefitCalculation(false);
            form_->QuoteBenefitFrame1->RiderBenefitFrame1()->UpdateGrid();
            HideBusy();
        }),
        kDesignerCalcDelayMs);
}

// ---- Riders ----

void TDesignerForm::RefreshRiderList() {
    TRiderBenefitFrame* riders = form_->QuoteBenefitFrame1->RiderBenefitFrame1();
    riders->RefreshUpdateTotalOption();
    riders->RefreshRiderButtons();
    riders->RefreshRiderHeading();
    riders->UpdateGrid();
}

// Removes whichever rider the quote stands on. Callers that withdraw a new rider rely on the quote
// not having moved since the rider was inserted.
void TDesignerForm::RemoveCurrentRider() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    q.RemoveRiderBenefit(q.LifeAssuredSeqNo(), q.BenefitSeqNo(), q.RiderBenefitSeqNo());
}

// Finishes the rider just inserted, on which the quote must stand. Where there is only one
// possible term type or tapering age it is filled in; PlanNewRider then decides whether defaults
// will do or the editor has to open. True also covers a rider still waiting for the editor; false
// means completion failed and its removal was attempted.
bool TDesignerForm::CompleteNewRider(bool& NeedsEditor, bool RunningInThread) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    NeedsEditor = false;
    try {
        Defs::GetBenefitType(q, *FRiderTermTypeList, DesignerLanguage(), "S");
        TMemTable& types = FRiderTermTypeList->ClientDataSet();
        TNewRiderFacts facts;
        facts.TermTypes = types.RecordCount();
        // A single choice is made for the adviser. With none or several, the type stays open and
        // tapering is not looked into. One type with three tapering ages sets the type, but passes
        // the three rows on to the plan without an age.
        if (facts.TermTypes == 1) {
            types.First();
            q.SetRiderTermTypeTemp(types.FieldByName("GENCDE").AsString());
            try {
                Defs::BenefitTypeConvertion(q, "S");
            } catch (const std::exception& e) {
                DesignerError(e);
            }
            facts.Tapers = Defs::HasTaperingAge(q, "S");
            if (facts.Tapers) {
                Defs::GetListTaperingAge(*FTaperingAgeList, q.RiderBenefitTemporaryCode(), q.RiderTermType(),
                                         q.RiderTermTypeTemp(), q.BenefitDescription(), q.BenefitTermType(),
                                         q.IsSpecialQuote(), q.LifeAssuredAgeNextBirthday());
                TMemTable& ages = FTaperingAgeList->ClientDataSet();
                facts.TaperingRows = ages.RecordCount();
                if (facts.TaperingRows == 1) {
                    ages.First();
                    q.SetRiderTaperingAge(static_cast<std::int16_t>(ages.FieldByName("TAValue").AsInteger()));
                }
            }
        }
        facts.PremiumWaiver = Defs::IsPremiumWaiverRiderBenefit(q.RiderTermType());
        facts.Template = q.IsTemplate();
        facts.FutureCover = Defs::IsFutureCover(q.RiderBenefitTemporaryCode(), "S");
        const TNewRiderPlan plan = PlanNewRider(facts);
        if (plan.PutOnCurrentLife) q.SetRiderLifeAssured(q.LifeAssuredSeqNo());
        if (plan.Complete) {
            Defs::TableCodeConvertion(q, "S");
            Defs::SetRiderDefaults(q);
            // The benefit's salary multiple is copied to the rider only if it is above zero and
            // the service accepts it for this rider; at zero the service is not asked.
            if (q.BenefitMultipleOfSalary() > 0 &&
                FQuoteService->SetRiderMultipleOfSalaryOrAmount(q.RiderBenefitDescription()))
                q.SetRiderMultipleOfSalary(q.BenefitMultipleOfSalary());
            FQuoteService->PMCalcCoverTerm();
        }
        if (plan.NeedsEditor) {
            NeedsEditor = true;
            // False tells the listener that a rider is being added; the Edit button passes true.
            if (OnShowRiderEditFrame) OnShowRiderEditFrame(false);
        } else if (!RunningInThread) {
            // Widgets may be touched only on the main thread, so a caller on another thread has to
            // refresh the list itself.
            RefreshRiderList();
            if (OnCloseRiderEditFrame) OnCloseRiderEditFrame();
        }
        return true;
    } catch (const std::exception& e) {
        try {
            // A half-finished rider must not stay on the quote. A failure of the removal is
            // swallowed so that the adviser sees the error that caused it.
            RemoveCurrentRider();
        } catch (...) {
        }
        DesignerError(e);
        return false;
    }
}

// Adds the rider picked in the list. With no code selected there is nothing to do, and that counts
// as success. The result tells whether the rider could be completed, not whether the later checks
// let it stay.
bool TDesignerForm::StoreRiderBenefitOnQuote() {
    if (SelectedRiderTempCode.empty()) return true;
    TKDesignerQuoteDataEntity& q = *FQuote;
    try {
        q.InsertRiderBenefit(SelectedRiderTempCode);
        if (OnRiderbenefitAdded) OnRiderbenefitAdded(SelectedRiderCode);
        q.MakeBenefitUnCalculated();
    } catch (const std::exception& e) {
        DesignerError(e);
        return false;
    }
    bool needsEditor = false;
    const bool completed = CompleteNewRider(needsEditor, false);
    // Falls to false when the checks below withdraw the rider, which keeps the special-quote step
    // from working on a rider that is gone.
    bool kept = completed;
    // A rider that still needs the editor is not checked yet, since its details are not final;
    // ValidateAndClose deals with it when the editor is accepted.
    if (completed && !needsEditor) {
        try {
            TPMValidationDSNImpl::ValidateCompulsoryRiders(q, q.RiderBenefitDescription());
            TPMValidationDSNImpl::ValidateRiderBenefitAge(q, q.RiderSubLifeAssuredSeqNo());
        } catch (const std::exception& e) {
            AppMessageDlg(e.what(), TMsgDlgType::mtError);
            RemoveCurrentRider();
            kept = false;
            RefreshRiderList();
        }
    }
    if (kept && q.IsSpecialQuote())
        FQuoteService->SpecialQuoteRiderBenefitUnderwritingAndProfitMargins(q.RiderBenefitDescription());
    return completed;
}

// Adds a given rider without the adviser picking it from the list. It also serves the disability
// enhancer, so it is not limited to longevity. A rider already on the quote is left alone, which
// makes a repeated call harmless. needsEditor can be dropped because CompleteNewRider opens the
// editor itself.
void TDesignerForm::AutoSelectLongevityBenefit(const std::string&, const std::string& ALongevityCode,
                                               bool RunningInThread) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    if (q.IsRiderAddedToQuote(ALongevityCode)) return;
    try {
        q.InsertRiderBenefit(ALongevityCode);
    } catch (const std::exception& e) {
        DesignerError(e);
        return;
    }
    bool needsEditor = false;
    CompleteNewRider(needsEditor, RunningInThread);
}

void TDesignerForm::RiderBenefitFrame1EditRiderBtnClick() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TRiderBenefitFrame* riders = form_->QuoteBenefitFrame1->RiderBenefitFrame1();
    ShowBusy(kCalculating, false);
    riders->EditRiderBtnClick();
    HideBusy();
    const QModelIndex current = riders->RiderDBGrid()->currentIndex();
    const auto& rows = riders->Model().Rows();
    // The grid's current row may be unset or beyond the model's rows; the quote then stays on the
    // rider it had. Otherwise cell 7 of the row is the key by which the rider is selected, so the
    // editor opens on the rider that is highlighted.
    if (current.isValid() && current.row() < static_cast<int>(rows.size()))
        q.SelectRiderBenefit(rows[static_cast<std::size_t>(current.row())].Cells[7]);
    if (OnShowRiderEditFrame) OnShowRiderEditFrame(true);
}

void TDesignerForm::RiderBenefitFrame1RiderBenefitAddBtnClick() {
    TRiderBenefitFrame* riders = form_->QuoteBenefitFrame1->RiderBenefitFrame1();
    riders->RefreshRiderHeading();
    riders->UpdateGrid();
}

void TDesignerForm::RiderBenefitFrame1RiderRemoveBtnClick() {
    const int before = FQuote->GetNumberOfRiderBenefits();
    form_->QuoteBenefitFrame1->RiderBenefitFrame1()->RemoveRiderBenefit();
    // A removal the adviser declined keeps the priced figures.
    if (FQuote->GetNumberOfRiderBenefits() != before) BenefitChanged();
}

void TDesignerForm::AfterRiderAccepted() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    AddLongevity = EditRiderBenefitForm->AddLongevity();
    if (!AddLongevity || EditRiderBenefitForm->RiderRemoved()) return;
    // Read while the quote still stands on the accepted rider; adding the linked one moves it on.
    const std::string rider = q.RiderBenefitDescription();
    const std::string link = TFQuoteHelper::GetLongevityLink(rider);
    if (!link.empty()) AutoSelectLongevityBenefit(rider, link, false);
}

// Cancel and an accepted edit return true, a refused one false. The linked rider is added before
// the list is refreshed so that it appears as well, and the price is dropped only if the rider
// really changed.
bool TDesignerForm::PopupRiderEditHeaderButtonClick(TButtonType ButtonType) {
    if (ButtonType == TButtonType::tCancel) return true;
    if (!EditRiderBenefitForm->ValidateAndClose()) {
        RefreshRiderList();
        return false;
    }
    AfterRiderAccepted();
    RefreshRiderList();
    if (EditRiderBenefitForm->RiderHasChanged()) BenefitChanged();
    return true;
}

bool TDesignerForm::PopupRiderAddHeaderButtonClick(TButtonType ButtonType) {
    if (ButtonType == TButtonType::tCancel) {
        try {
            // The rider was put on the quote before the editor opened, so cancelling has to take
            // it off again. Clearing the selected code afterwards makes a later
            // StoreRiderBenefitOnQuote do nothing until a new pick.
            RemoveCurrentRider();
        } catch (const std::exception& e) {
            DesignerError(e);
        }
        SelectedRiderTempCode.clear();
        SelectedRiderText.clear();
        RefreshRiderList();
        HideBusy();
        return true;
    }
    const bool accepted = EditRiderBenefitForm->ValidateAndClose();
    if (accepted) {
        AfterRiderAccepted();
        // An added rider always invalidates the price, so there is no test for changes as there is
        // after an edit.
        BenefitChanged();
    }
    HideBusy();
    RefreshRiderList();
    return accepted;
}

// ---- Options ----

void TDesignerForm::QuoteBenefitFrame1AddLongevityCBChange() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    auto* combo = form_->QuoteBenefitFrame1->Control<TKComboBox>("AddLongevityCB");
    // Only the first entry adds the rider; the other choices have no effect here.
    if (combo->currentIndex() != 0) return;
    try {
        if (!FQuoteService->CanAddBenefits(false)) {
            // Goes back to the second entry because nothing was added. An index set by code does
            // not emit activated, so this handler is not entered again.
            combo->setCurrentIndex(1);
            return;
        }
        const std::string benefit = q.BenefitDescription();
        const std::string link = TFQuoteHelper::GetLongevityLink(benefit);
        if (link.empty()) return;
        AutoSelectLongevityBenefit(benefit, link, false);
        RefreshRiderList();
    } catch (const std::exception& e) {
        DesignerError(e);
    }
}

void TDesignerForm::QuoteBenefitFrame1AddPermanentDisabilityEnhancerCBChange() {
    auto* combo = form_->QuoteBenefitFrame1->Control<TKComboBox>("AddPermanentDisabilityEnhancerCB");
    if (combo->currentIndex() != 0) return;
    ShowBusy("Adding rider...", false);
    // On the main thread once the overlay has painted: the quote is not shared with a worker.
    TDelayedExecution::Execute(
        this,
        std::function<void()>([this, combo] {
            TKDesignerQuoteDataEntity& q = *FQuote;
            try {
                if (BenefitDetailsEntered(false) && FQuoteService->CanAddBenefits(false)) {
                    // The list of valid riders is brought up to date before the rider is inserted,
                    // as the benefit may have changed since it was last built.
                    Defs::GetValidRiderBenefits(q, DesignerLanguage());
                    AutoSelectLongevityBenefit(q.BenefitDescription(), "PDIO", false);
                    RefreshRiderList();
                    form_->QuoteBenefitFrame1->RefreshPermanentDisability();
                } else {
                    // Index -1 leaves the combo without a choice, so it does not claim a rider
                    // that was not added; the exception path does the same.
                    combo->setCurrentIndex(-1);
                }
            } catch (const std::exception& e) {
                combo->setCurrentIndex(-1);
                DesignerError(e);
            }
            HideBusy();
        }),
        kDesignerCalcDelayMs);
}

// ---- Life selection ----

void TDesignerForm::QuoteBenefitFrame1SecondLifeSelectBtnClick() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    try {
        // The permission to add is needed only when this benefit gets its first second life.
        // Replacing one already chosen, or picking one for another benefit, goes straight on, and
        // the service is not asked.
        if (q.BenefitSubLifeAssuredSeqNo().empty() && q.BenefitDescription() == "WDFB" &&
            !FQuoteService->CanAddBenefits(false))
            return;
    } catch (const std::exception& e) {
        DesignerError(e);
        return;
    }
    BenefitChanged();
    // Stays disabled while the picker is open, so each way back to the benefit page must enable it
    // again: adding, cancelling and a newly created client do. NewClientDiscarded returns to the
    // picker and therefore leaves it disabled.
    form_->PanelButtons->setEnabled(false);
    ShowBusy("Loading cients...", true);
    TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            form_->frameSelectCRMUser1->RefreshDisplayItems(false);
            form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemCRMSelect);
            HideBusy();
        }),
        kDesignerPickerDelayMs);
}

void TDesignerForm::FuneralSummaryFrame2AddFuneralButtonClick() {
    ShowBusy("Updating user list...", true);
    TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            TframeSelectCRMUser* picker = form_->frameSelectCRMUser1;
            picker->ClearAllUsers();
            // The exclusions are emptied before the current life's client is put in, so that
            // person is not offered as a member of their own funeral cover and earlier exclusions
            // do not linger.
            picker->ClearCRMExcludedList();
            picker->AddCRMExcludedList(static_cast<int>(FQuote->LifeAssuredCRMClientID()));
            picker->LoadAndRefreshAllUsers();
            form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemCRMSelect);
            HideBusy();
        }),
        kDesignerCalcDelayMs);
}

void TDesignerForm::frameSelectCRMUser1ListViewUsersItemClick(int shownRow) {
    TframeSelectCRMUser* picker = form_->frameSelectCRMUser1;
    auto* details = form_->QuoteBenefitFrame1->Control<QStackedWidget>("TabControlBenefitDetailsFrame");
    if (details && details->currentWidget() && details->currentWidget()->objectName() == "TabItemExtendedFamily") {
        // Cleared before the picker's add step, so the flag afterwards shows whether this click
        // produced a selection. If it did not, SubLifeSelection returns at once and only the page
        // is switched back.
        FSelectionHandedOver = false;
        picker->btnAddExistingCRMUserClick();
        SubLifeSelection(true);
        picker->ClearAllUsers();
        form_->PanelButtons->setEnabled(true);
        form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemQuoteBenefitFrame);
        return;
    }
    // The picker handles its own click before the add step asks it for the selection. The row
    // number is used on this path only; the funeral path goes straight to the add step.
    picker->ListViewUsersItemClick(shownRow);
    frameSelectCRMUser1btnAddExistingCRMUserClick();
}

void TDesignerForm::frameSelectCRMUser1btnAddExistingCRMUserClick() {
    TframeSelectCRMUser* picker = form_->frameSelectCRMUser1;
    FSelectionHandedOver = false;
    picker->btnAddExistingCRMUserClick();
    SubLifeSelection(false);
    form_->PanelButtons->setEnabled(true);
    form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemQuoteBenefitFrame);
    picker->ClearAllUsers();
}

bool TDesignerForm::OnExtendedFamilyPage() const {
    auto* details = form_->QuoteBenefitFrame1->Control<QStackedWidget>("TabControlBenefitDetailsFrame");
    return details && details->currentWidget() && details->currentWidget()->objectName() == "TabItemExtendedFamily";
}

void TDesignerForm::frameSelectCRMUser1btnAddClientClick() {
    // Remembered now because the client is saved much later, and NewClientCreated must then know
    // whether a funeral member or a second life was wanted.
    FNewClientForFuneral = OnExtendedFamilyPage();
    // The page is built on first use and kept, so its callbacks are attached once. addWidget makes
    // the stack its owner, which is why nothing here deletes it.
    if (!newClient_) {
        newClientPage_ = new QWidget;
        newClientPage_->setObjectName("TabItemCRMNew");
        auto* layout = new QVBoxLayout(newClientPage_);
        layout->setContentsMargins(0, 0, 0, 0);
        newClient_ = new TFrameCRMDetails(newClientPage_);
        newClient_->setObjectName("FrameCRMNewClient");
        layout->addWidget(newClient_);
        form_->TabControlQuoteBenefitFrame->addWidget(newClientPage_);
        newClient_->SetFormType(TCRMFormType::frmLifeAssured);
        newClient_->SetHideSaveCancelButtons(false);
        newClient_->SetUserCreatedCallback([this](int id) { NewClientCreated(id); });
        newClient_->SetUserDiscardedCallback([this] { NewClientDiscarded(); });
        newClient_->SetSelectExistingPressed([this](bool) { NewClientDiscarded(); });
        newClient_->SetOnShowLoadingScreen(FShowLoadingScreen);
        newClient_->SetOnHideLoadingScreen(FHideLoadingScreen);
        newClient_->FrameInitializeBeforeShow();
    }
    if (FQuote) newClient_->SetInceptionDate(FQuote->InceptionDate());
    // Here -1 stands for no client. The page is reused, so this and the inception date are set on
    // each opening to clear what the previous one left.
    newClient_->SetCRMID(-1);
    form_->TabControlQuoteBenefitFrame->setCurrentWidget(newClientPage_);
}

void TDesignerForm::NewClientCreated(int NewCRMID) {
    if (NewCRMID < 0 || !FQuote) return;
    form_->frameSelectCRMUser1->ClearAllUsers();
    form_->PanelButtons->setEnabled(true);
    form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemQuoteBenefitFrame);
    // Imitates the picker's callback: the array and the flag are set together, so a new client
    // takes the same path through SubLifeSelection as one picked from the list.
    FUserCRMIDSelection = {NewCRMID};
    FSelectionHandedOver = true;
    SubLifeSelection(FNewClientForFuneral);
}

void TDesignerForm::NewClientDiscarded() {
    form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemCRMSelect);
    form_->frameSelectCRMUser1->LoadAndRefreshAllUsers();
}

void TDesignerForm::frameSelectCRMUser1LayoutCancelExistingCRMUserClick() {
    form_->frameSelectCRMUser1->ClearAllUsers();
    form_->PanelButtons->setEnabled(true);
    form_->TabControlQuoteBenefitFrame->setCurrentWidget(form_->TabItemQuoteBenefitFrame);
}

bool TDesignerForm::AddClientAsLife(int crmId, bool FromFuneralMembers) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuotePositionGuard places(q, true);
    try {
        // Checked before the client is added, so a refusal leaves nothing to undo.
        TPMValidationDSNImpl::ValidateNumberOfRolePlayers(q);
    } catch (const std::exception& e) {
        DesignerError(e);
        return false;
    }
    try {
        TLumoraDataEntityCRMBridge::AddCRMUserToLifeAssured(q, crmId);
        // Has to come before the funeral defaults, which depend on the age worked out here.
        FQuoteService->CalcAgeAndMaturityDateAndOccClassOfLife();
        if (FromFuneralMembers) {
            const TFuneralMemberDefaults d =
                FuneralMemberDefaults(q.LifeAssuredAgeNextBirthday(), q.LifeAssuredEducation(),
                                      q.LifeAssuredMaritalStatus(), q.LifeAssuredOccupation(),
                                      q.LifeAssuredSelfEmployed(), q.LifeAssuredUsedTobacco());
            q.SetLifeAssuredInteractiveOption(static_cast<std::int16_t>(d.InteractiveOption));
            // Zero means that there is no default and the life keeps its own value; the same holds
            // for the next two. The interactive option above is written in any case.
            if (d.Education) q.SetLifeAssuredEducation(static_cast<std::int16_t>(d.Education));
            if (d.MaritalStatus) q.SetLifeAssuredMaritalStatus(static_cast<std::int16_t>(d.MaritalStatus));
            if (d.Occupation) q.SetLifeAssuredOccupation(static_cast<std::int16_t>(d.Occupation));
            if (d.SetSelfEmployedNo) q.SetLifeAssuredSelfEmployed("No");
            if (d.SetTobaccoNo) q.SetLifeAssuredUsedTobacco("No");
        }
        return true;
    } catch (const std::exception& e) {
        DesignerError(e);
        return false;
    }
}

bool TDesignerForm::CheckPickedLife(bool FromFuneralMembers) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    TQuotePositionGuard places(q, true);
    try {
        const TLifePick pick = FromFuneralMembers ? TLifePick::FuneralMember : TLifePick::SecondLife;
        // These questions concern the current benefit, so they are answered before
        // SelectLifeAssured moves the quote to the picked life. The funeral membership below is
        // read early for the same reason.
        const bool investmentOrRA = page->IsInvestmentBenefit() || page->IsEducationProviderBenefit() ||
                                    page->IsSingleRetirementAnnuityBenefit() ||
                                    page->IsRecurringRetirementAnnuityBenefit();
        TPickedLifeFacts facts;
        facts.MemberOfThisFuneral = FromFuneralMembers && q.HasLinkedBenefitWithLife(FSelectedSeqNo);
        if (!q.SelectLifeAssured(FSelectedSeqNo)) return false;
        facts.HasModifiedDeath = q.HasBenefitOnLife("WDLM");
        facts.Gender = q.LifeAssuredGender();
        // A refusal converts to true and carries its own text and kind; an empty one lets the
        // checks go on.
        if (const TLifeRefusal refusal = PickedLifeRefusal(pick, facts)) {
            AppMessageDlg(refusal.Text, refusal.Kind == TNoticeKind::Warning ? TMsgDlgType::mtWarning
                                                                              : TMsgDlgType::mtInformation);
            return false;
        }
        const int age = q.LifeAssuredAgeNextBirthday();
        // For funeral members only. The code handed to the check is derived from the age next
        // birthday, so the age has to be calculated already, as AddClientAsLife does.
        if (FromFuneralMembers &&
            !TPMValidationDSNImpl::ValidSubLife(Trim(facts.Gender), std::string(FuneralMemberCode(age)), "", age))
            return false;
        std::int16_t field = 0;
        std::string code;
        const bool full = FullLifeCheck(pick, investmentOrRA, age, q.LifeAssuredOccupation());
        if (!FQuoteService->ValidateLifeDetail(false, full, field, code, false, false)) {
            // Without a code the life is still refused, but no message is shown from here.
            if (!code.empty()) AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        DesignerError(e);
        return false;
    }
}

// Turns a fresh pick into a second life or a funeral member: the client is added to the quote,
// found again by client id, checked and then linked. FromFuneralMembers selects the rules and the
// final step. Without a fresh, valid selection it does nothing.
void TDesignerForm::SubLifeSelection(bool FromFuneralMembers) {
    if (!FSelectionHandedOver || FUserCRMIDSelection.empty() || FUserCRMIDSelection.front() == -1) return;
    // Used up before anything can fail, so a refused pick is not tried again on the next call.
    FSelectionHandedOver = false;
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuoteBenefitFrame* page = form_->QuoteBenefitFrame1;
    const int crmId = FUserCRMIDSelection.front();
    TQuotePositionGuard places(q, true);
    const std::string known = q.GetLifeAssuredWithCRMID(crmId);
    // Must be found out before AddClientAsLife, after which the client is on the quote either way.
    // An empty string or -1 means new; a number such as 3 means that the life was there before.
    const bool isNewLife = known.empty() || known == "-1";
    // Only a second life is compared with the current life. The test above zero keeps a life
    // without a client id from matching.
    if (!FromFuneralMembers && q.LifeAssuredCRMClientID() > 0 && crmId == q.LifeAssuredCRMClientID()) {
        AppMessageDlg(kOwnLifeAsSecondLife, TMsgDlgType::mtWarning);
        return;
    }
    if (!AddClientAsLife(crmId, FromFuneralMembers)) return;
    FSelectedSeqNo = q.GetLifeAssuredWithCRMID(crmId);
    bool passed = CheckPickedLife(FromFuneralMembers);
    if (passed && !FromFuneralMembers) {
        try {
            TPMValidationDSNImpl::ValidateSecondInsuredLife(q, FSelectedSeqNo, "M");
        } catch (const std::exception& e) {
            DesignerError(e);
            passed = false;
        }
    }
    if (!passed) {
        // Only a life brought in by this pick is taken off again. One that was already on the
        // quote may be used by other benefits and stays.
        if (isNewLife) {
            try {
                q.RemoveLifeAssured(FSelectedSeqNo, false);
            } catch (const std::exception& e) {
                DesignerError(e);
            }
        }
        return;
    }
    try {
        if (FromFuneralMembers) {
            ShowBusy("Adding selected life...", false);
            // The queued step runs after this method has returned, so it carries its own copy;
            // FSelectedSeqNo may hold another pick by then.
            const std::string member = FSelectedSeqNo;
            TDelayedExecution::Execute(
                this,
                std::function<void()>([this, member] {
                    try {
                        form_->QuoteBenefitFrame1->FuneralSummaryFrame2()->AddExtendedFuneralBenefit(member);
                    } catch (const std::exception& e) {
                        DesignerError(e);
                    }
                    HideBusy();
                }),
                kDesignerCalcDelayMs);
            return;
        }
        // Read before the update replaces it. The second life's funeral benefit is created only if
        // the life differs, so choosing the same person again does not create another one.
        const std::string before = q.BenefitSubLifeAssuredSeqNo();
        q.UpdateSubLifeAssured(FSelectedSeqNo);
        page->ShowSecondLifeAssured();
        if (q.BenefitDescription() == "WDFB" && before != FSelectedSeqNo && !FSelectedSeqNo.empty())
            q.CreateFuneralBenefitOnSubLife();
        // The same rule as in RefreshDetails: without a funding option there is nothing to
        // calculate yet, so the dependent fields and the button go.
        if (!q.BenefitFundingOption().empty()) {
            page->ShowFundingOptionDependantFields();
            CalculateButtonRule();
        } else {
            page->RemoveFundingOptionDependantFields();
            page->Control("BenefitCalcBtn")->hide();
        }
    } catch (const std::exception& e) {
        DesignerError(e);
    }
}

}  // namespace vx::benefits
