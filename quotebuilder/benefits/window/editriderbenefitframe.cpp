/*
 * Edits one rider of the current benefit straight on the open quote, so a change in a field
 * reaches the quote at once and leaving the editor means checking or undoing rather than copying
 * values. A showing starts in FrameInitializeBeforeShow, which needs the quote and its service
 * set, binds the fields and fills them in an order where later steps read what earlier ones
 * stored. Focus events remember a field's old value, and the change handlers compare against it to
 * set RiderValueChanged. A client picked as the rider's insured life is added to the quote and
 * kept in FSelectedSeqNo, so that a refusal or a cancel can take that life off again.
 * ValidateAndClose sets the defaults, checks the rider and removes it when the compulsory-rider or
 * age rules fail.
 */
#include "quotebuilder/benefits/window/editriderbenefitframe.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <exception>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotebuilder/benefits/core/designerrules.h"
#include "quotebuilder/benefits/core/lifeselection.h"
#include "quotebuilder/benefits/core/riderrules.h"
#include "quotebuilder/benefits/window/retrenchmentwaiverframe.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"

#include <ui_editriderbenefitframe.h>

namespace vx::benefits {

using controls::TDelayedExecution;
using controls::TKComboBox;
using controls::TKTMSFMXEdit;
using Defs = TPMDefinitionDSNImpl;

namespace {

constexpr int kEditorPickerDelayMs = 150;
constexpr int kAddPickedLifeDelayMs = 400;

std::string EditorLanguage() { return ProgramSettings().ApplicationSettings.Settings.Language; }

std::unique_ptr<TAnyDBTable> EditorWorkList(const char* table) {
    return std::make_unique<TAnyDBTable>(table, table, "derozi.db3", true);
}

void EditorShowError(const std::exception& e) { AppMessageDlg(e.what(), TMsgDlgType::mtError); }

}  // namespace

TframeEditRiderBenefit::TframeEditRiderBenefit(QWidget* parent) : QFrame(parent) {
    LogMessage("TframeEditRiderBenefit.Create");
    form_ = std::make_unique<Ui::TframeEditRiderBenefitForm>();
    form_->setupUi(this);
    form_->CoverTermDBE->SetEditType(controls::TEditType::etNumeric);
    form_->CoverTermDBE->SetValidChars("0123456789");
    form_->InsuredAmountDBCE->SetEditType(controls::TEditType::etMoney);
    form_->InsuredAmountDBCE->SetValidChars("0123456789.");
    form_->TaperingAgeDBLCB->SetOnChange([this](QObject*) { TaperingAgeDBLCBChange(); });
    form_->CoverTermTypeDBLCB->SetOnChange([this](QObject*) { CoverTermTypeDBLCBChange(); });
    connect(form_->AddLongevityCB, &QComboBox::activated, this, [this] { AddLongevityCBChange(); });
    connect(form_->SubLifeDBE, &QLineEdit::textChanged, this, [this] { SubLifeDBEChange(); });
    connect(form_->SecondLifeSelectBtn, &QToolButton::clicked, this, [this] { SecondLifeSelectBtnClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{form_->CoverTermTypeDBLCB, form_->CoverTermDBE,
                                                      form_->TaperingAgeDBLCB, form_->InsuredAmountDBCE})
        w->installEventFilter(this);
    TframeSelectCRMUser* picker = form_->frameSelectCRMUser1;
    // An empty selection is ignored, so the last real pick stays in FUserCRMIDSelection until the
    // next showing clears it.
    picker->OnUserSelectedCallback = [this](const TSelectedArray& selected) {
        if (!selected.empty()) FUserCRMIDSelection = selected;
    };
    picker->OnListViewUsersItemClick = [this](int row) { frameSelectCRMUser1ItemClick(row); };
    if (auto* cancel = picker->findChild<QToolButton*>("LayoutCancelExistingCRMUser"))
        connect(cancel, &QToolButton::clicked, this, [this] { frameSelectCRMUser1Cancel(); });
    // The fields stand on the editor's white ground.
    form_->VertScrollBoxEditRider->viewport()->setAutoFillBackground(false);
    form_->LayouTMEditRider->setAutoFillBackground(false);
    controls::SetStyleLookup(form_->btnRiderCancel, "CorvaneDarkMidGrayButton");
    controls::SetStyleLookup(form_->btnRiderSaveAndBack, "CorvaneRedButton");
}

TframeEditRiderBenefit::~TframeEditRiderBenefit() {
    LogMessage("TframeEditRiderBenefit.Destroy");
    // Delayed work holds this pointer, so it is cancelled before anything else is taken down; a
    // picker or life step still waiting would otherwise run on a destroyed editor.
    TDelayedExecution::Cancel(this);
    for (QWidget* w : std::initializer_list<QWidget*>{form_->CoverTermTypeDBLCB, form_->CoverTermDBE,
                                                      form_->TaperingAgeDBLCB, form_->InsuredAmountDBCE})
        w->removeEventFilter(this);
    if (FQuote) {
        // An exception leaving a destructor ends the program, so a failing unbind is swallowed
        // here.
        try {
            UnBind();
        } catch (...) {
        }
    }
}

// Unbinds while the quote still exists and then drops the pointer. After that eventFilter passes
// focus events on untouched and the destructor skips its own unbind, so the quote may be freed
// before the editor.
void TframeEditRiderBenefit::ReleaseQuote() {
    if (FQuote) {
        try {
            UnBind();
        } catch (...) {
        }
    }
    FQuote = nullptr;
}

TFrameRetrenchmentWaiver* TframeEditRiderBenefit::FrameRetrenchmentWaiver1() const {
    return form_->FrameRetrenchmentWaiver1;
}
TframeSelectCRMUser* TframeEditRiderBenefit::frameSelectCRMUser1() const { return form_->frameSelectCRMUser1; }
QPushButton* TframeEditRiderBenefit::btnRiderCancel() const { return form_->btnRiderCancel; }
QPushButton* TframeEditRiderBenefit::btnRiderSaveAndBack() const { return form_->btnRiderSaveAndBack; }

void TframeEditRiderBenefit::ShowBusy() {
    if (FShowLoadinGScreen) FShowLoadinGScreen();
}
void TframeEditRiderBenefit::HideBusy() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// Focus-in stores the value a later change is compared with, and focus-out does the comparing for
// the two typed fields. The base result is returned in both cases, so the widget still receives
// its focus event.
bool TframeEditRiderBenefit::eventFilter(QObject* watched, QEvent* event) {
    // Focus can still move through the fields after the editor let go of the quote.
    if (!FQuote) return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (watched == form_->CoverTermTypeDBLCB) CoverTermTypeDBLCBEnter();
        if (watched == form_->CoverTermDBE) CoverTermDBEEnter();
        if (watched == form_->TaperingAgeDBLCB) TaperingAgeDBLCBEnter();
        if (watched == form_->InsuredAmountDBCE) InsuredAmountDBCEEnter();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == form_->CoverTermDBE) CoverTermDBEExit();
        if (watched == form_->InsuredAmountDBCE) InsuredAmountDBCEExit();
    }
    return QFrame::eventFilter(watched, event);
}

// ---- Bindings ----

void TframeEditRiderBenefit::UnBind() {
    // FBound makes a second call harmless, which Bind relies on when the editor is shown again for
    // another rider. The two combo boxes are released here although Bind does not tie them: they
    // get their quote field in RefreshTermTypes and RefreshTaperingAges.
    if (!FBound) return;
    FQuote->UnBind("RiderInsuredAmount", form_->InsuredAmountDBCE->Access().get(), "Value");
    FQuote->UnBind("RiderBenefitSubLifeDetails", form_->SubLifeDBE->Access().get(), "Text");
    FQuote->UnBind("RiderTerm", form_->CoverTermDBE->Access().get(), "Value");
    controls::TLiveBindingsHelper::UnBindComboBox(*FQuote, *form_->CoverTermTypeDBLCB, "RiderTermTypeTemp");
    controls::TLiveBindingsHelper::UnBindComboBox(*FQuote, *form_->TaperingAgeDBLCB, "RiderTaperingAge");
    FBound = false;
}

void TframeEditRiderBenefit::Bind() {
    UnBind();
    FQuote->Bind("RiderInsuredAmount", form_->InsuredAmountDBCE->Access(), "Value");
    FQuote->Bind("RiderBenefitSubLifeDetails", form_->SubLifeDBE->Access(), "Text");
    FQuote->Bind("RiderTerm", form_->CoverTermDBE->Access(), "Value");
    FBound = true;
}

// ---- Showing a rider ----

void TframeEditRiderBenefit::FrameInitializeBeforeShow() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    form_->TabControl1->setCurrentWidget(form_->TabItemEditRider);
    form_->TabControlEditAncillary->setCurrentWidget(form_->TabItemAncillaryDetails);
    form_->RectangleTopButtons->setEnabled(true);
    TframeSelectCRMUser* picker = form_->frameSelectCRMUser1;
    picker->FrameInitializeBeforeShow(false);
    form_->FrameRetrenchmentWaiver1->FrameInitializeBeforeShow();
    // State left by the rider shown before is cleared here. With FRiderRemoved still set,
    // ValidateAndClose would return true for the new rider without checking it.
    FRiderRemoved = false;
    FAddLongevity = false;
    FUserCRMIDSelection.clear();

    try {
        TQuotePositionGuard places(q);
        SameLifeAllowed = Defs::SameSubLAOnRiderAllowed(q);
    } catch (const std::exception& e) {
        EditorShowError(e);
        // If the rule cannot be evaluated, the stricter answer is taken and the main life counts
        // as not allowed on the rider.
        SameLifeAllowed = false;
    }
    // An education provider benefit never allows the same life, whatever the general rule said.
    // The result decides whether the life's own client is left out of the picker, and
    // SecondLifeSelectBtnClick reads it again.
    SameSubLifeAllowed = FLumoraQuoteService->IsEducationProviderBenefit() ? false : SameLifeAllowed;
    if (!SameSubLifeAllowed) picker->AddCRMExcludedList(static_cast<int>(q.LifeAssuredCRMClientID()));

    // The work tables are made on the first showing and afterwards only emptied, so the combo
    // boxes filled from them keep pointing at living tables.
    if (!FRiderTermTypeList) {
        FRiderTermTypeList = EditorWorkList("TBLFPDGENCDEPF");
        FTaperingAgeList = EditorWorkList("TBLTAPERINGAGE");
    } else {
        FRiderTermTypeList->ClearData();
        FTaperingAgeList->ClearData();
    }
    Bind();
    RefreshFields();

    FSelectedSeqNo.clear();
    ExistingLifeAssureds.clear();
    {
        // The clients already on the quote are noted before any can be picked. btnRiderCancelClick
        // compares with this list to tell a life that came with this edit from one that was there
        // before. Walking the lives moves the quote's position, hence the guard in its own block.
        TQuotePositionGuard places(q);
        TDataSet& lives = *q.DataSetOf(TQuoteTable::LifeAssureds);
        for (lives.First(); !lives.Eof(); lives.Next()) ExistingLifeAssureds.push_back(q.LifeAssuredCRMClientID());
    }
    if (TPMExceptionRulesDSN::RetrenchmentWaiver(q.RiderBenefitTemporaryCode()))
        form_->TabControl1->setCurrentWidget(form_->TabItemRentrenchmentValidation);
    // Reset last, so that nothing raised while the fields were being bound and filled counts as a
    // change by the user.
    RiderValueChanged = false;
}

// The order matters: the tapering ages depend on the term type, the table code on both, and the
// amount panel on the table code. The original code and its longevity partner are noted at the
// end, after the conversion, because LongevityFollowUp later compares the saved rider with them.
void TframeEditRiderBenefit::RefreshFields() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    form_->AddLongevityPnl->hide();
    const std::string temp = q.RiderBenefitTemporaryCode();
    try {
        std::string name, type;
        const std::string text = Defs::GetBenefitDescription(q, EditorLanguage(), temp, "S", name, type);
        form_->RiderNameLbl->setText(QString::fromStdString(name.empty() ? text : name));
    } catch (const std::exception& e) {
        EditorShowError(e);
    }
    RefreshTermTypes();
    RefreshTaperingAges();
    RefreshInsuredLifePanel();
    ConvertTableCode();
    RefreshAmountPanel();
    RefreshFutureCover();
    sOriginalRiderTableCode = q.RiderBenefitDescription();
    const std::string partner = TFQuoteHelper::GetLongevityLink(sOriginalRiderTableCode);
    bHasLongevityBenefit = !partner.empty() && q.IsRiderAddedToQuote(partner);
}

bool TframeEditRiderBenefit::Tapers() { return Defs::HasTaperingAge(*FQuote, "S"); }
bool TframeEditRiderBenefit::IsPremiumWaiver() { return Defs::IsPremiumWaiverRiderBenefit(FQuote->RiderTermType()); }

void TframeEditRiderBenefit::RefreshTermTypes() {
    TKComboBox* combo = form_->CoverTermTypeDBLCB;
    try {
        Defs::GetBenefitType(*FQuote, *FRiderTermTypeList, EditorLanguage(), "S");
        // The change handler is taken off during the fill, because setting the combo from code
        // would otherwise run the whole term-type change as if the user had chosen a row.
        const controls::TNotifyEvent handler = combo->OnChange();
        combo->SetOnChange(nullptr);
        controls::TLiveBindingsHelper::PopulateCombobox(*FQuote, *combo, "RiderTermTypeTemp", FRiderTermTypeList.get(),
                                                        "GENCDE", "DESC", true);
        combo->SetOnChange(handler);
        combo->SetEnabled(TermTypeComboEnabled(FRiderTermTypeList->ClientDataSet().RecordCount()));
    } catch (const std::exception& e) {
        EditorShowError(e);
    }
}

void TframeEditRiderBenefit::RefreshTaperingAges() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TKComboBox* combo = form_->TaperingAgeDBLCB;
    try {
        if (!Tapers()) {
            form_->TaperingAgePanel->hide();
            return;
        }
        form_->TaperingAgePanel->show();
        // The ages on offer depend on the term type, so without one the panel is shown but its
        // combo stays disabled.
        if (q.RiderTermTypeTemp().empty()) {
            combo->SetEnabled(false);
            return;
        }
        // Read before the fill, which ties the combo to the field. With no stored age and, say,
        // three rows, the combo is set to index -1, so no age looks chosen that the quote does not
        // hold; with exactly one row that step is skipped.
        const bool wasEmpty = q.IsRiderBenefitTaperingAgeEmpty();
        Defs::GetListTaperingAge(*FTaperingAgeList, q.RiderBenefitTemporaryCode(), q.RiderTermType(),
                                 q.RiderTermTypeTemp(), q.BenefitDescription(), q.BenefitTermType(), q.IsSpecialQuote(),
                                 q.LifeAssuredAgeNextBirthday());
        TMemTable& rows = FTaperingAgeList->ClientDataSet();
        const controls::TNotifyEvent handler = combo->OnChange();
        combo->SetOnChange(nullptr);
        controls::TLiveBindingsHelper::PopulateCombobox(q, *combo, "RiderTaperingAge", FTaperingAgeList.get(), "TAValue",
                                                        "TADESCR", true);
        if (wasEmpty && rows.RecordCount() != 1) combo->setCurrentIndex(-1);
        const TTaperingChoice choice = TaperingChoice(true, rows.RecordCount());
        // The single age is written to the quote directly, since the change handler is off at this
        // point and selecting index 0 only updates what is shown.
        if (choice.TakeOnlyRow) {
            rows.First();
            q.SetRiderTaperingAge(static_cast<std::int16_t>(rows.FieldByName("TAValue").AsInteger()));
            combo->setCurrentIndex(0);
        }
        combo->SetOnChange(handler);
        combo->SetEnabled(choice.Enabled);
    } catch (const std::exception& e) {
        EditorShowError(e);
    }
}

// Only a premium waiver shows the insured life. On a template there is no client to pick, so the
// rider takes the current life itself and the select button is hidden.
void TframeEditRiderBenefit::RefreshInsuredLifePanel() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const bool waiver = IsPremiumWaiver();
    form_->SubLifePanel->setVisible(waiver);
    if (!waiver) return;
    if (q.IsTemplate()) {
        q.SetRiderLifeAssured(q.LifeAssuredSeqNo());
        form_->SecondLifeSelectBtn->hide();
    } else {
        form_->SecondLifeSelectBtn->show();
    }
}

void TframeEditRiderBenefit::ConvertTableCode() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    try {
        // The conversion needs a complete choice: a term type, and an age as well if the rider
        // tapers. A tapering rider with a term but no age yet keeps its present code until
        // TaperingAgeDBLCBChange calls this again.
        if (!q.RiderTermTypeTemp().empty() && (!Tapers() || !q.IsRiderBenefitTaperingAgeEmpty()))
            Defs::TableCodeConvertion(q, "S");
    } catch (const std::exception& e) {
        EditorShowError(e);
    }
}

// The rider's table code decides, with the term type standing in while there is no code. With
// neither, the panel stays hidden. RiderInputOK takes the panel's visibility as one of its facts,
// so hiding it also affects how the amount is checked.
void TframeEditRiderBenefit::RefreshAmountPanel() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    form_->InsuredAmountPanel->hide();
    const std::string code = !q.RiderBenefitDescription().empty() ? q.RiderBenefitDescription() : q.RiderTermType();
    if (!code.empty() && !FLumoraQuoteService->CandNotEditRiderBenefitAmount(code)) form_->InsuredAmountPanel->show();
}

void TframeEditRiderBenefit::RefreshFutureCover() {
    // When the term is not typed by the user, its field is hidden and SetRiderDefaults has the
    // service calculate it instead.
    FGetTermFromUser = Defs::IsFutureCover(FQuote->RiderBenefitTemporaryCode(), "S");
    form_->CoverTermDBE->setVisible(FGetTermFromUser);
    form_->CoverTermYearsLbl->setVisible(FGetTermFromUser);
}

// ---- Changes ----

void TframeEditRiderBenefit::CoverTermTypeDBLCBEnter() { OldCoverTerm = FQuote->RiderTermTypeTemp(); }

void TframeEditRiderBenefit::CoverTermTypeDBLCBChange() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TKComboBox* tapering = form_->TaperingAgeDBLCB;
    // Refilling the ages below must not set off the tapering combo's own callback, which would
    // convert the code and look at the longevity offer halfway through. The callback is attached
    // again on the failing path too, before the exception goes on.
    tapering->SetCallbackDetached(true);
    try {
        if (q.RiderTermTypeTemp() != OldCoverTerm) {
            RiderValueChanged = true;
            try {
                Defs::BenefitTypeConvertion(q, "S");
            } catch (const std::exception& e) {
                EditorShowError(e);
            }
            RefreshTaperingAges();
            ConvertTableCode();
            RefreshAmountPanel();
            // Emptied so that the next choice counts as a change even without a new focus-in.
            // Entering with A and picking B refreshes everything; picking A again while still in
            // the field would equal the remembered A and be skipped if it had been kept.
            OldCoverTerm.clear();
        } else {
            RiderValueChanged = false;
        }
    } catch (...) {
        tapering->SetCallbackDetached(false);
        throw;
    }
    tapering->SetCallbackDetached(false);
}

void TframeEditRiderBenefit::CoverTermDBEEnter() { OldBenefitTerm = FQuote->RiderTerm(); }
void TframeEditRiderBenefit::CoverTermDBEExit() { RiderValueChanged = FQuote->RiderTerm() != OldBenefitTerm; }

void TframeEditRiderBenefit::TaperingAgeDBLCBEnter() { OldTaperingAge = FQuote->RiderTaperingAge(); }

// The quick-add step comes after the conversion because it looks up the longevity partner by the
// rider's table code, which the chosen age may just have changed.
void TframeEditRiderBenefit::TaperingAgeDBLCBChange() {
    ShowBusy();
    RiderValueChanged = FQuote->RiderTaperingAge() != OldTaperingAge;
    ConvertTableCode();
    RefreshAmountPanel();
    LongevityQuickAdd();
    HideBusy();
}

void TframeEditRiderBenefit::LongevityQuickAdd() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    bool offered = false;
    // The service is asked only for a rider being created with tapering age 0; in other cases the
    // offer stays false without a lookup.
    if (q.RiderTaperingAge() == 0 && FOnCreationOfRider) {
        const std::string partner = TFQuoteHelper::GetLongevityLink(q.RiderBenefitDescription());
        offered = !partner.empty() && FLumoraQuoteService->ShowLongevityQuickAdd(partner);
    }
    if (ShowLongevityQuickAdd(q.RiderTaperingAge(), FOnCreationOfRider, offered)) {
        // Index -1 leaves the question unanswered, so an answer given for an earlier choice is not
        // shown again.
        form_->AddLongevityCB->setCurrentIndex(-1);
        form_->AddLongevityPnl->show();
    } else {
        form_->AddLongevityPnl->hide();
    }
}

void TframeEditRiderBenefit::AddLongevityCBChange() {
    try {
        // The first entry, index 0, is the one that asks for the longevity rider. If the service
        // does not allow more benefits, FAddLongevity keeps the value it had.
        if (FLumoraQuoteService->CanAddBenefits(false)) FAddLongevity = form_->AddLongevityCB->currentIndex() == 0;
    } catch (const std::exception& e) {
        EditorShowError(e);
    }
}

void TframeEditRiderBenefit::InsuredAmountDBCEEnter() { OldRiderAmount = FQuote->RiderInsuredAmount(); }

void TframeEditRiderBenefit::InsuredAmountDBCEExit() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    RiderValueChanged = q.RiderInsuredAmount() != OldRiderAmount;
    // An amount above zero is marked as entered by the user; an amount of zero leaves the mark as
    // it is.
    if (q.RiderInsuredAmount() > 0) q.SetRiderInsuredAmountEntered(true);
}

// ---- The insured life of a premium waiver ----

void TframeEditRiderBenefit::SecondLifeSelectBtnClick() {
    // The top buttons stay off while the picker is open. Picking a client, cancelling the picker
    // or failing to open it turns them on again, so a new way out of the picker has to do the
    // same.
    form_->RectangleTopButtons->setEnabled(false);
    ShowBusy();
    TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            TKDesignerQuoteDataEntity& q = *FQuote;
            TframeSelectCRMUser* picker = form_->frameSelectCRMUser1;
            try {
                if (SameSubLifeAllowed) picker->ClearCRMExcludedList();
                bool disability = false;
                {
                    const std::string main = q.BenefitDescription();
                    disability = TPMValidationDSNImpl::IsDisabilityBenefit(main);
                }
                // This rule runs after the general one and overrides it: even where the same life
                // is allowed, the life's own client is put back as the sole exclusion before the
                // list is refreshed.
                if (ExcludeOwnClientFromRiderPicker(disability, q.IsCurrentBenefitMortality(),
                                                    q.RiderBenefitTemporaryCode(), q.LifeAssuredSelfEmployed())) {
                    picker->ClearCRMExcludedList();
                    picker->AddCRMExcludedList(static_cast<int>(q.LifeAssuredCRMClientID()));
                }
                picker->RefreshDisplayItems(false);
                form_->TabControlEditAncillary->setCurrentWidget(form_->TabItemCRMUserSelectionTab);
            } catch (const std::exception& e) {
                EditorShowError(e);
                form_->RectangleTopButtons->setEnabled(true);
            }
            HideBusy();
        }),
        kEditorPickerDelayMs);
}

void TframeEditRiderBenefit::frameSelectCRMUser1ItemClick(int shownRow) {
    // The picker's own handler goes first, since AddPickedLife reads FUserCRMIDSelection 400 ms
    // later and that list is filled by the picker's selection callback.
    form_->frameSelectCRMUser1->ListViewUsersItemClick(shownRow);
    form_->RectangleTopButtons->setEnabled(true);
    form_->TabControlEditAncillary->setCurrentWidget(form_->TabItemAncillaryDetails);
    TDelayedExecution::Execute(this, &TframeEditRiderBenefit::AddPickedLife, kAddPickedLifeDelayMs);
    RiderValueChanged = true;
}

void TframeEditRiderBenefit::frameSelectCRMUser1Cancel() {
    form_->frameSelectCRMUser1->ClearAllUsers();
    form_->RectangleTopButtons->setEnabled(true);
    form_->TabControlEditAncillary->setCurrentWidget(form_->TabItemAncillaryDetails);
}

// Makes the picked client the rider's insured life. A client the quote does not know, found as an
// empty number or "-1", is first added as a life; if a check then refuses it, that life is removed
// again. For a client already on the quote, added stays false, so a refusal forgets the pick but
// leaves the life and its benefits in place.
void TframeEditRiderBenefit::AddPickedLife() {
    if (FUserCRMIDSelection.empty() || FUserCRMIDSelection.front() < 0) return;
    TKDesignerQuoteDataEntity& q = *FQuote;
    const int crmId = FUserCRMIDSelection.front();
    const std::string riderCode = q.RiderBenefitTemporaryCode();
    bool added = false;
    try {
        {
            TQuotePositionGuard places(q, true);
            const std::string known = q.GetLifeAssuredWithCRMID(crmId);
            if (known.empty() || known == "-1") {
                TLumoraDataEntityCRMBridge::AddCRMUserToLifeAssured(q, crmId);
                added = true;
            }
            FSelectedSeqNo = q.GetLifeAssuredWithCRMID(crmId);
        }
        const auto dropAdded = [&] {
            if (added) q.RemoveLifeAssured(FSelectedSeqNo, false);
            FSelectedSeqNo.clear();
        };
        bool passed = false;
        {
            // Checking the picked life means moving the quote to it. The block ends before the
            // rider is written, so the guard has put the quote back on the rider being edited by
            // then; without that, the life would be stored from the wrong position.
            TQuotePositionGuard places(q, true);
            TPickedLifeFacts facts;
            facts.RetrenchmentWaiver = TPMExceptionRulesDSN::RetrenchmentWaiver(riderCode);
            if (q.SelectLifeAssured(FSelectedSeqNo)) {
                facts.HasModifiedDeath = q.HasBenefitOnLife("WDLM");
                facts.SelfEmployedRefused = Defs::AllowNotSelfEmployed(q.LifeAssuredSelfEmployed(), riderCode);
            }
            const TLifeRefusal refusal = PickedLifeRefusal(TLifePick::RiderLife, facts);
            if (refusal) {
                AppMessageDlg(refusal.Text, TMsgDlgType::mtInformation);
            } else {
                std::int16_t field = 0;
                std::string code;
                passed = FLumoraQuoteService->ValidateLifeDetail(true, FCheckAllPersonalData, field, code, false, false);
                if (!passed && !code.empty()) AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
            }
        }
        if (!passed) {
            dropAdded();
            return;
        }
        q.SetRiderLifeAssured(FSelectedSeqNo);
        try {
            // The life is stored before these two checks because the duplicate check reads the
            // rider's insured life from the quote. A failure therefore has to empty both sub-life
            // fields again as well as drop the added life.
            Defs::HasDuplicatBenefit(q, q.RiderBenefitTemporaryCode(), "", "S", q.RiderTermTypeTemp(),
                                     q.RiderSubLifeAssuredSeqNo());
            TPMValidationDSNImpl::ValidateSecondInsuredLife(q, FSelectedSeqNo, "S");
        } catch (const std::exception& e) {
            EditorShowError(e);
            q.SetRiderSubLifeAssuredSeqNo("");
            q.SetRiderBenefitSubLifeDetails("");
            dropAdded();
        }
    } catch (const std::exception& e) {
        EditorShowError(e);
        if (added && !FSelectedSeqNo.empty()) q.RemoveLifeAssured(FSelectedSeqNo, false);
        FSelectedSeqNo.clear();
    }
}

// ---- Save and Cancel ----

void TframeEditRiderBenefit::SetRiderDefaults() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    try {
        TQuotePositionGuard places(q);
        Defs::SetRiderDefaults(q);
        // A main benefit sold as a multiple of salary passes its multiple on to the rider, where
        // the service says this rider code takes one.
        if (q.BenefitMultipleOfSalary() > 0 && FLumoraQuoteService->SetRiderMultipleOfSalaryOrAmount(q.RiderBenefitDescription()))
            q.SetRiderMultipleOfSalary(q.BenefitMultipleOfSalary());
        if (!FGetTermFromUser) FLumoraQuoteService->PMCalcCoverTerm();
    } catch (const std::exception& e) {
        EditorShowError(e);
    }
}

bool TframeEditRiderBenefit::RiderInputOK() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    try {
        TRiderInputFacts f;
        f.TermType = q.RiderTermType();
        // isVisibleTo asks whether the panel itself was hidden, so the answer holds even while the
        // editor or a page around it is not on screen.
        f.AmountShown = form_->InsuredAmountPanel->isVisibleTo(this);
        f.Amount = q.RiderInsuredAmount();
        f.Tapers = Tapers();
        f.TaperingAgeEmpty = q.IsRiderBenefitTaperingAgeEmpty();
        f.PremiumWaiver = IsPremiumWaiver();
        f.SubLife = q.RiderSubLifeAssuredSeqNo();
        f.FutureCover = Defs::IsFutureCover(q.RiderBenefitTemporaryCode(), "S");
        f.TaperingShown = form_->TaperingAgePanel->isVisibleTo(this);
        const bool termRules = f.FutureCover || (f.PremiumWaiver && q.IsCurrentBenefitRA());
        std::string termMessage;
        // The term is validated only once a term type is chosen and a shown amount is not zero.
        // With the amount panel visible and 0 in it, termMessage stays empty and the check below
        // works without a term complaint. A validation error is kept as text rather than shown at
        // once, so the user gets one message for the first failure found.
        if (termRules && !f.TermType.empty() && !(f.AmountShown && f.Amount == 0)) {
            try {
                TPMValidationDSNImpl::ValidateRiderBenefitTerm(q);
            } catch (const std::exception& e) {
                termMessage = e.what();
            }
        }
        const TRiderInputFailure failure = RiderInputCheck(f, termRules, termMessage);
        if (failure.Text.empty()) return true;
        if (failure.FromCode)
            AppMessageDlgFromCode(failure.Text, TMsgDlgType::mtError);
        else
            AppMessageDlg(failure.Text, TMsgDlgType::mtError);
        if (auto* target = Control(failure.Focus.c_str()); target && target->isVisibleTo(this) && target->isEnabled())
            target->setFocus();
        return false;
    } catch (const std::exception& e) {
        form_->CoverTermDBE->setFocus();
        EditorShowError(e);
        return false;
    }
}

// Keeps the longevity partner in step when the edited rider's table code has changed since it was
// shown. The partner is found by the link of the original code, then either given the new code's
// link or removed. The loop stops at the first match, as the row it stands on may just have been
// deleted.
void TframeEditRiderBenefit::LongevityFollowUp() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const std::string now = q.RiderBenefitDescription();
    const std::string newLink = TFQuoteHelper::GetLongevityLink(now);
    const TPartnerAction action = LongevityPartnerAction(bHasLongevityBenefit, sOriginalRiderTableCode, now, newLink);
    if (action == TPartnerAction::None) return;
    const std::string oldLink = TFQuoteHelper::GetLongevityLink(sOriginalRiderTableCode);
    TQuotePositionGuard places(q);
    TDataSet& riders = *q.DataSetOf(TQuoteTable::RiderBenefits);
    for (riders.First(); !riders.Eof(); riders.Next()) {
        if (q.RiderBenefitDescription() != oldLink) continue;
        if (action == TPartnerAction::Rename)
            q.SetRiderBenefitDescription(newLink);
        else
            q.RemoveRiderBenefit(q.LifeAssuredSeqNo(), q.BenefitSeqNo(), q.RiderBenefitSeqNo());
        break;
    }
}

// Returns false only when RiderInputOK refuses the input, which leaves the rider open for
// correction. A rider that breaks the compulsory-rider or age rules is reported and removed, and
// the result is still true because nothing is left to edit. A second call then returns true at
// once.
bool TframeEditRiderBenefit::ValidateAndClose() {
    if (FRiderRemoved) return true;
    TKDesignerQuoteDataEntity& q = *FQuote;
    SetRiderDefaults();
    bool result = false;
    if (RiderInputOK()) {
        result = true;
        std::string failure;
        bool focusTerm = false;
        try {
            TPMValidationDSNImpl::ValidateCompulsoryRiders(q, q.RiderBenefitDescription());
            try {
                TPMValidationDSNImpl::ValidateRiderBenefitAge(q, q.RiderSubLifeAssuredSeqNo());
            } catch (const std::exception& e) {
                failure = e.what();
                // Only an age failure points to the term field; a compulsory-rider failure, or a
                // hidden term field, sends the focus to the term type instead.
                focusTerm = true;
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            QWidget* target = focusTerm && form_->CoverTermDBE->isVisibleTo(this) ? static_cast<QWidget*>(form_->CoverTermDBE)
                                                                                  : form_->CoverTermTypeDBLCB;
            if (target->isEnabled()) target->setFocus();
            AppMessageDlg(failure, TMsgDlgType::mtError);
            // The fields are unbound first, so that none of them is still tied to the rider row
            // when it is deleted.
            UnBind();
            q.RemoveRiderBenefit(q.LifeAssuredSeqNo(), q.BenefitSeqNo(), q.RiderBenefitSeqNo());
            FRiderRemoved = true;
        }
    }
    // After a removal the quote no longer stands on the edited rider, so its code must not be used
    // to decide about the partner.
    if (!FRiderRemoved) {
        try {
            LongevityFollowUp();
        } catch (const std::exception& e) {
            EditorShowError(e);
        }
    }
    return result;
}

// Takes back a life that was added for this rider. Suppose the quote held clients 11 and 12 when
// the editor opened and 57 was picked: 57 is not in ExistingLifeAssureds, so its life is a
// candidate for removal, while 12 is reported as having existed. The benefit's own life is not
// considered at all.
void TframeEditRiderBenefit::btnRiderCancelClick() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TQuotePositionGuard places(q, true);
    const std::string benefitLife = q.BenefitLifeAssuredSeqNo();
    // This and the benefit's life are read before SelectLifeAssured moves the quote away from the
    // current benefit; the benefit count below is read after it, on the picked life.
    const bool linkedRows = q.HasLinkedBenefits();
    if (!FSelectedSeqNo.empty() && FSelectedSeqNo != "-1" && FSelectedSeqNo != benefitLife &&
        q.SelectLifeAssured(FSelectedSeqNo)) {
        const std::int64_t id = q.LifeAssuredCRMClientID();
        const bool existed = std::find(ExistingLifeAssureds.begin(), ExistingLifeAssureds.end(), id) !=
                             ExistingLifeAssureds.end();
        const bool hasBenefits = q.DataSetOf(TQuoteTable::Benefits)->RecordCount() > 0;
        if (CancelRemovesPickedLife(FSelectedSeqNo, benefitLife, existed, hasBenefits, linkedRows)) {
            // The quote goes back to its earlier position before the removal, so it does not stand
            // on the life being deleted.
            places.Restore();
            q.RemoveLifeAssured(FSelectedSeqNo, false);
        }
    }
    FSelectedSeqNo.clear();
}

void TframeEditRiderBenefit::FrameRetrenchmentWaiver1btnRetrenchmentWaiverSaveAndBackClick() {
    // The waiver page stays open until its answers pass; only then does the rider's own page
    // appear.
    if (form_->FrameRetrenchmentWaiver1->ValidateRetrenchmentWaiver())
        form_->TabControl1->setCurrentWidget(form_->TabItemEditRider);
}

}  // namespace vx::benefits
