// The operations of the benefit page that change the quote: ticking, unticking and
// removing benefits, amounts typed in a row, calculations, the detail page, the pick
// lists, the longevity box and the riders with their editor.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

#include "app/advisers/core/quoteusage.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/dataset.h"
#include "platform/sqlite.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/benefits/window/designerform.h"
#include "quotebuilder/benefits/window/benefitsloadingframe.h"
#include "quotebuilder/benefits/window/editriderbenefitframe.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/benefits/window/quotebenefitframe.h"
#include "quotebuilder/benefits/window/riderbenefitframe.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"

namespace vx::benefits {

using controls::TKCheckBox;
using controls::TKRadioButton;
using controls::TKTMSFMXEdit;

namespace {

// The quote work waits until the overlay has painted, so that it is seen before the window stalls.
constexpr controls::TDelay kPaintDelay = controls::TDelayedExecution::AfterPaint;
constexpr controls::TDelay kDetailDelay = controls::TDelayedExecution::AfterPaint;
constexpr controls::TDelay kCalculationDelay = controls::TDelayedExecution::AfterPaint;
constexpr controls::TDelay kRiderListDelay = controls::TDelayedExecution::AfterPaint;
constexpr controls::TDelay kLoadingsDelay = controls::TDelayedExecution::AfterPaint;
// Used after the recalculation that follows saving a rider: the tabs, the refresh and the page
// change wait this much longer than the calculation itself.
constexpr int kRiderSaveDelayMs = 50;
constexpr int kLongevityUntickDelayMs = 10;

std::string Str(const QString& s) { return s.toStdString(); }
QString QStr(const std::string& s) { return QString::fromStdString(s); }
// A null row and a row without the TagString property both give an empty string, so callers can
// parse the result without checking the row first.
std::string RowTag(const QWidget* row) { return row ? Str(row->property("TagString").toString()) : std::string(); }

// All three fields stay empty when no row is found or the query fails. Callers test Code for
// emptiness and then fall back on the code they asked with.
struct TTemplateRow {
    std::string Code, TermType, Term;
};
// Reads the first FPDTABSPPF row for a code, narrowed to level A on request. A database error is
// logged and not raised, so the caller gets the same empty row as for an unknown code and the
// benefit can still be added.
TTemplateRow TemplateOf(const std::string& code, bool levelA) {
    TTemplateRow t;
    try {
        TQuery q(&GetConnectorForDB(kProductModelDatabase));
        q.SetSQL(std::string("select TABTBLCDE, TABBNFTYPE, TABBNFTRM from FPDTABSPPF where TABTABCDE = :BenefitCode") +
                 (levelA ? " and TABBNFLVL = 'A'" : ""));
        q.ParamByName("BenefitCode").SetAsString(code);
        q.Open();
        if (!q.IsEmpty()) t = {q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString()};
    } catch (const std::exception& ex) {
        LogMessage(std::string("TframeLiveBenefitBuilder.GetBenefitTemplate: ") + ex.what());
    }
    return t;
}

// Writes to whichever record is current, so the caller must have inserted or selected the right
// one beforehand. All columns go into one Edit and Post, and without columns the record is not put
// into edit mode at all.
void WriteColumns(TDataSet* ds, const TColumnValues& columns) {
    if (!ds || ds->IsEmpty() || columns.empty()) return;
    ds->Edit();
    for (const auto& [column, value] : columns) ds->FieldByName(column).SetAsString(value);
    ds->Post();
}

// The answer comes back through the callback, so whatever depends on it belongs there and not
// after the call. Any result other than Yes, such as closing the dialog, counts as No.
void Ask(const std::string& question, std::function<void(bool)> answer) {
    MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
               [answer = std::move(answer)](int result) { answer(result == mrYes); });
}

// Gives null when the stack is not found or holds no page; callers check for that before they read
// the page's name.
QWidget* DetailsPageOf(TDesignerForm* designer) {
    auto* pages = designer->findChild<QStackedWidget*>("TabControlBenefitDetailsFrame");
    return pages ? pages->currentWidget() : nullptr;
}

// A page name that is not found leaves the shown page as it is, without a message.
void ShowDetailsPage(TDesignerForm* designer, const char* page) {
    auto* pages = designer->findChild<QStackedWidget*>("TabControlBenefitDetailsFrame");
    if (auto* w = pages ? pages->findChild<QWidget*>(page) : nullptr) pages->setCurrentWidget(w);
}

}  // namespace

// ---- Row helpers ----

QWidget* TframeLiveBenefitBuilder::RowOfSender(QObject* sender) const {
    // The search starts at the sender itself and climbs through its parents to the nearest widget
    // with a TagString. This lets handlers take the sender from any control nested in a row, and
    // they must cope with null when there is no such parent.
    for (QObject* o = sender; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->property("TagString").isValid()) return w;
    }
    return nullptr;
}

// Makes the row's life, benefit and rider current in the quote, in that order, since the rider is
// looked up only once its benefit is found. The life changes even when the result is false. The
// silent flag suppresses the message but not the result, so callers still have to test it.
bool TframeLiveBenefitBuilder::SelectRowBenefit(QWidget* row, bool silent) {
    const int tab = FActiveTabItemLiveBenefitBuilder >= 0 ? FActiveTabItemLiveBenefitBuilder : SelectedLife();
    SelectLifeOfTab(tab);
    const TRowTag t = ParseRowTag(RowTag(row));
    bool found = false;
    // A tag with no benefit or with -1 belongs to a row that has nothing in the quote yet. It
    // counts as not found, and a tag with a rider part is found only if both parts are.
    if (!t.Benefit.empty() && t.Benefit != "-1") {
        found = FQuote->SelectBenefit(t.Benefit);
        if (found && !t.Rider.empty()) found = FQuote->SelectRiderBenefit(t.Rider);
    }
    if (!found && !silent)
        AppMessageDlg(Format("Could not select benefit on DAO. (%s)", {RowTag(row)}), TMsgDlgType::mtError);
    return found;
}

// Signals are blocked because a tick set by code would otherwise run the change handlers as if the
// user had clicked, adding a benefit or asking to remove one. A null widget or one that is not a
// check box is passed over, so the result of GetObj can be handed in unchecked.
void TframeLiveBenefitBuilder::SetChecked(QWidget* box, bool checked) {
    auto* b = qobject_cast<QCheckBox*>(box);
    if (!b) return;
    const QSignalBlocker quiet(b);
    b->setChecked(checked);
}

// Blocked for the same reason as the ticks: a text change seen as typing would tick the row's box
// and so add a benefit.
void TframeLiveBenefitBuilder::SetEditText(QWidget* edit, const QString& text) {
    auto* e = qobject_cast<QLineEdit*>(edit);
    if (!e) return;
    const QSignalBlocker quiet(e);
    e->setText(text);
}

// Brings a row's controls in line with its tick without touching the quote. Unticking also clears
// the longevity tick and the amounts, while ticking leaves the amounts alone. Rows differ in the
// controls they have, and those a row lacks are skipped.
void TframeLiveBenefitBuilder::SetRowSelected(QWidget* row, bool selected) {
    SetChecked(GetObj(row, "chkboxBenefitDesc"), selected);
    if (!selected) {
        SetChecked(GetObj(row, "chkboxLongevity"), false);
        for (const char* name : {"txtPremium", "txtSumAssured", "txtRiderPremium"})
            SetEditText(GetObj(row, name), "0");
        SetEditText(GetObj(row, "txtRiderSumAssured"), "");
    }
    for (const char* name : {"btnOpenBenefitDetail", "btnCalculate"})
        if (QWidget* b = GetObj(row, name)) b->setVisible(selected);
}

// Gives no value for text that is not a number, but 0 for an empty field, so the two can be told
// apart. Thousand separators, spaces and backspace characters are dropped first: with a comma as
// separator, "1,250 000" becomes "1250000" and is read as 1250000.
std::optional<double> TframeLiveBenefitBuilder::ReadAmount(const QString& text) const {
    const TFormatSettings& fs = FormatSettings();
    std::string t = Trim(Str(text));
    std::string clean;
    for (char c : t)
        if (c != fs.ThousandSeparator && c != ' ' && c != 8) clean += c;
    if (clean.empty()) clean = "0";
    double value = 0;
    if (!TryStrToFloat(clean, value, fs)) return std::nullopt;
    return value;
}

// Unreadable text becomes 0 here. Where that difference matters, as on leaving an amount field,
// ReadAmount has to be asked first.
double TframeLiveBenefitBuilder::TextToAmount(const QString& text) const { return ReadAmount(text).value_or(0); }

// Needs the new benefit to be the current record, because the default columns are written straight
// into it. Messages are shown before the write and do not stop it. The result tells whether
// defaults were found, which the tick handler uses to decide between staying on the list and
// opening the detail page.
bool TframeLiveBenefitBuilder::ApplyBenefitDefaults(const std::string& code) {
    const TDefaultsApplication d = LiveBuilderSettings().BenefitDefaults(FProfileName, code, false);
    for (const std::string& m : d.Messages) AppMessageDlg(m, TMsgDlgType::mtError);
    WriteColumns(FQuote->DataSetOf(TQuoteTable::Benefits), d.Columns);
    return d.Found;
}

void TframeLiveBenefitBuilder::ApplyRiderDefaults(const std::string& code) {
    const TDefaultsApplication d = LiveBuilderSettings().RiderDefaults(FProfileName, code, true);
    for (const std::string& m : d.Messages) AppMessageDlg(m, TMsgDlgType::mtError);
    WriteColumns(FQuote->DataSetOf(TQuoteTable::RiderBenefits), d.Columns);
}

// A handler set in OnUsage replaces the standard report, so an action is reported through one of
// the two and not both.
void TframeLiveBenefitBuilder::RecordUsage(TKActionType action) {
    if (!FQuote) return;
    const TBenefitPageUsage u = advisers::QuoteUsage(action, *FQuote);
    if (OnUsage) OnUsage(u);
    else advisers::ReportQuoteUsage(u);
}

// ---- Ticking and removing ----

void TframeLiveBenefitBuilder::chkBenefitChange(QObject* sender) {
    // Ticking inserts a benefit at once and then either stays on the list or opens the detail
    // page. Unticking changes nothing in the quote by itself: the removal waits for the user's
    // answer in OnDeleteBenefit.
    QWidget* row = RowOfSender(sender);
    auto* box = qobject_cast<QCheckBox*>(sender);
    if (!row || !box) return;
    FActiveRectangle = row;
    // Held until the handler returns, so that setting this same box again further down does not
    // start the handler a second time.
    const QSignalBlocker quiet(box);
    const std::string code = ParseRowTag(RowTag(row)).Code;
    if (box->isChecked()) {
        ClearAllAvailableBenefits();
        SetRowSelected(row, true);
        // InsertBenefit takes no life, so the life of the selected tab has to be made current
        // before it.
        SelectLifeOfTab(SelectedLife());
        const TTemplateRow t = TemplateOf(code, false);
        // The insert uses the template's code if there is one, but the description keeps the row's
        // own code. If the row has code X and its template is Y, the benefit is inserted as Y and
        // described as X; without a template both are X.
        FQuote->InsertBenefit(t.Code.empty() ? code : t.Code);
        FQuote->SetBenefitDescription(code);
        FQuote->SetBenefitTermTypeTemp(t.TermType);
        double amount = 0;
        if (TPMDefinitionDSNImpl::HasDefaultInsuredAmount(*FQuote, amount)) {
            FQuote->SetBenefitInsuredAmount(amount);
            SetEditText(GetObj(row, "txtSumAssured"), QStr(FormatGrouped(amount, 0, FormatSettings())));
        }
        // Until now the tag described an offer. It gets the new benefit's sequence number so that
        // SelectRowBenefit can find the benefit from this row later, which is why this has to
        // follow the insert. A sequence number that is not numeric is written as 0.
        row->setProperty("TagString", QStr(BenefitTag(code, StrToIntDef(FQuote->BenefitSeqNo(), 0))));
        // With defaults found the benefit is complete enough to stay on the list, so the type
        // conversion and the detail page are both skipped.
        if (ApplyBenefitDefaults(code)) {
            RefreshTotals();
            return;
        }
        TPMDefinitionDSNImpl::BenefitTypeConvertion(*FQuote, "M");
        ShowLoading("Preparing benefit detail...", true);
        RiderParentTab = pgDetail;
        // The sequence numbers are copied now because the detail page opens later, when another
        // record may be current.
        const std::string life = FQuote->LifeAssuredSeqNo(), benefit = FQuote->BenefitSeqNo();
        After(kDetailDelay, [this, life, benefit] { ShowBenefitDetail(life, benefit); });
        return;
    }
    const TRowTag t = ParseRowTag(RowTag(row));
    SelectLifeOfTab(SelectedLife());
    // A ticked row must have its benefit in the quote. If it does not, the page and the quote no
    // longer agree, and going on could remove some other benefit.
    if (!FQuote->SelectBenefit(t.Benefit))
        throw Exception(
            "There seems to be a problem with the system's validation alignment and displayes. Please close this "
            "quote and try again. #2 #");
    if (FQuote->GetNumberOfBenefits() > 0) {
        // A linked benefit cannot be removed from this side; the user is sent to the funeral
        // benefit on the other life. For other benefits the handler returns after asking, so the
        // row keeps its benefit tag, which is still right if the answer is No.
        if (!FQuote->IsLinkedBenefit()) {
            Ask("Do you want to remove the selected benefit?", [this, row](bool yes) { OnDeleteBenefit(yes, row); });
            return;
        }
        AppMessageDlg("Go to Funeral Benefit on " + FQuote->GetSecondLifeAssuredDescription() +
                          " and remove the second life to remove this benefit.)",
                      TMsgDlgType::mtInformation);
    } else {
        AppMessageDlgFromCode("DSNVAL.37", TMsgDlgType::mtInformation);
    }
    // Reached after either of the two messages, when no removal was offered.
    row->setProperty("TagString", QStr(OfferedTag(code)));
}

// Removes the benefit that is current in the quote, so the caller must have selected it before
// asking. The row serves only to restore the tick after a No; the detail page has no row and
// passes null.
void TframeLiveBenefitBuilder::OnDeleteBenefit(bool yes, QWidget* row) {
    if (!yes) {
        if (row) {
            SetChecked(GetObj(row, "chkboxBenefitDesc"), true);
            SetRowSelected(row, true);
        }
        return;
    }
    ShowLoading("Refreshing available benefits...", true);
    // Read before the benefit is removed, because it belongs to that benefit's record.
    const std::string sub = FQuote->BenefitSubLifeAssuredSeqNo();
    if (!sub.empty()) {
        // Looking at the second life moves the quote's current records. The bookmarks bring them
        // back, so that RemoveCurrentBenefit below hits the benefit the user chose and not one of
        // the other life. They must be restored before they are freed.
        TBookmark lr, la, benefit, rider;
        FQuote->GetAllQuoteBookmarks(lr, la, benefit, rider);
        // The second life goes only if it could be selected and has no benefits of its own; with
        // even one, it stays in the quote.
        if (FQuote->SelectLifeAssured(sub) && FQuote->GetNumberOfBenefits() == 0) FQuote->RemoveLifeAssured(sub, false);
        FQuote->SetAllQuoteBookmarks(lr, la, benefit, rider);
        FQuote->FreeAllQuoteBookmarks(lr, la, benefit, rider);
    }
    FQuote->RemoveCurrentBenefit(false);
    // Renumbering changes the sequence numbers that row tags carry, so tags made before this point
    // can no longer be relied on and the list is refreshed below.
    FQuote->ReIndexBenefitSequences(true);
    ClearAllAvailableBenefits();
    RefreshLifeTabs();
    Pages()->setCurrentIndex(pgList);
    RequestRefresh();
}

// ---- Amounts in a row ----

void TframeLiveBenefitBuilder::OnRowTyping(QObject* sender) {
    // Typing an amount into an unticked row is taken as choosing the benefit. Rows without that
    // tick box go straight to the totals.
    QWidget* row = RowOfSender(sender);
    if (!row) return;
    FActiveRectangle = row;
    auto* box = GetObj<QCheckBox>(row, "chkboxBenefitDesc");
    if (box && !box->isChecked()) {
        // Ticking the box adds the benefit as a tick by hand would.
        box->setChecked(true);
    }
    RefreshTotals();
}

// Premium and sum assured exclude each other: the one entered last is kept, the other becomes 0,
// and the InsuredAmountEntered flag records which one leads. Calculation later fills in the other.
// The field on screen and the quote are changed together so that they do not drift apart.
void TframeLiveBenefitBuilder::OnRowAmountExit(QObject* sender) {
    QWidget* row = RowOfSender(sender);
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!row || !edit || !FQuote) return;
    FQuote->ClearBindings();
    FActiveRectangle = row;
    // Silent, because leaving a field in a row whose benefit is not in the quote is no error.
    if (!SelectRowBenefit(row, true)) return;
    auto* premium = GetObj<QLineEdit>(row, "txtPremium");
    auto* amount = GetObj<QLineEdit>(row, "txtSumAssured");
    if (edit != premium && edit != amount) return;
    // A value that cannot be read is told once and goes back to what the benefit holds,
    // so that the next field's exit does not read it again and tell it twice.
    if (!ReadAmount(edit->text())) {
        const QVariant entered = edit->property(kTextOnEntry);
        SetEditText(edit, entered.isValid() ? entered.toString() : QStringLiteral("0"));
        ShowMessage("The value that you have entered is not valid.");
        return;
    }
    if (edit == premium) {
        const double p = TextToAmount(premium->text());
        // A premium of 0 hands the lead back to the sum assured. With 100000 in the amount field,
        // leaving the premium at 0 stores 100000 with the flag set and a premium of 0. Leaving it
        // at 250 stores an amount of 0 with the flag cleared, shows 0 in the amount field and
        // stores the premium of 250.
        if (p == 0 && amount) {
            FQuote->SetBenefitInsuredAmount(TextToAmount(amount->text()));
            FQuote->SetBenefitInsuredAmountEntered(true);
        } else {
            FQuote->SetBenefitInsuredAmount(0);
            FQuote->SetBenefitInsuredAmountEntered(false);
            SetEditText(amount, "0");
        }
        FQuote->SetBenefitTotalPremium(p);
    } else if (edit == amount) {
        const double s = TextToAmount(amount->text());
        // The mirror of the premium case: an amount of 0 makes the premium field lead and clears
        // the flag, while any other amount sets the flag and zeroes the premium.
        if (s == 0 && premium) {
            FQuote->SetBenefitTotalPremium(TextToAmount(premium->text()));
            FQuote->SetBenefitInsuredAmountEntered(false);
        } else {
            FQuote->SetBenefitTotalPremium(0);
            FQuote->SetBenefitInsuredAmountEntered(true);
            SetEditText(premium, "0");
        }
        FQuote->SetBenefitInsuredAmount(s);
    } else {
        return;
    }
    // The prices held so far belong to the old amounts, so the benefit is marked for calculation
    // again and its rider premiums are cleared with it.
    FQuote->MakeBenefitUnCalculated();
    FQuote->ClearRiderPremiums();
}

// ---- Calculations ----

bool TframeLiveBenefitBuilder::BenefitCalculation(bool Silent) {
    // The designer does the actual work on the quote's current benefit. It is given the quote and
    // the service on each call, so it does not matter whether the detail page was opened before.
    designer_->SetQuoteDAO(FQuote);
    designer_->SetQuoteService(FQuoteService);
    return designer_->BenefitCalculation(Silent);
}

// Calculates the benefits of the selected life one after another and stops at the first that
// fails: if the second of three fails, the third is not calculated and the result is false. With
// no life tab or no benefits there is nothing to fail, and the result is true.
bool TframeLiveBenefitBuilder::AllBenefitCalculation() {
    designer_->SetQuoteDAO(FQuote);
    designer_->SetQuoteService(FQuoteService);
    const int tab = SelectedLife();
    if (tab < 0) return true;
    SelectLifeOfTab(tab);
    std::vector<std::string> seqs;
    TDataSet* ds = FQuote->DataSetOf(TQuoteTable::Benefits);
    // The sequence numbers are collected before any calculation, because selecting and calculating
    // benefits can move the very dataset this loop walks through.
    for (ds->First(); !ds->Eof(); ds->Next()) seqs.push_back(FQuote->BenefitSeqNo());
    bool ok = true;
    for (const std::string& seq : seqs) {
        if (!ok) break;
        FQuote->SelectBenefitOnLife(lifeTabs_[tab].LifeSeqNo, seq);
        ok = designer_->BenefitCalculation(true);
    }
    return ok;
}

void TframeLiveBenefitBuilder::btnCalculateClick(QObject* sender) {
    QWidget* row = RowOfSender(sender);
    if (!row) return;
    FActiveRectangle = row;
    // Not silent here: the button is shown on selected rows, so a missing benefit means something
    // is wrong and the user is told.
    if (!SelectRowBenefit(row, false)) return;
    ShowLoading("Calculating and validating...", true);
    After(kPaintDelay, [this, row] {
        FQuote->ClearBindings();
        TValidationsHelper::UpdateCalcForLifeAssured(*FQuote);
        // Old results are dropped before the calculation, so that figures from an earlier one do
        // not stand beside the new ones.
        FQuote->MakeBenefitUnCalculated();
        FQuote->ClearRiderPremiums();
        const bool ok = BenefitCalculation(true);
        const TFormatSettings& fs = FormatSettings();
        if (ok) {
            // A funeral benefit shows the totals of the whole benefit, others their own figures.
            // The premium is written with two decimals and the sum assured grouped and without
            // decimals, so 1234.5 and 250000 show as 1234.50 and 250,000 where the settings use a
            // point and a comma.
            const bool funeral = FQuote->IsCurrentBenefitFuneral();
            SetEditText(GetObj(row, "txtPremium"),
                        QStr(FormatFixed(funeral ? FQuote->GetTotalPremiumsForCurrentFuneralBenefit(true)
                                                 : FQuote->BenefitMonthlyPremium(),
                                         2, fs)));
            SetEditText(GetObj(row, "txtSumAssured"),
                        QStr(FormatGrouped(funeral ? FQuote->GetTotalSumAssuredForCurrentFuneralBenefit(true)
                                                   : FQuote->BenefitInsuredAmount(),
                                           0, fs)));
            const std::string benefit = FQuote->BenefitSeqNo();
            TDataSet* riders = FQuote->DataSetOf(TQuoteTable::RiderBenefits);
            // Each rider's row is found by rebuilding its tag from the description and the two
            // sequence numbers. A rider without a row on the page is skipped.
            for (riders->First(); !riders->Eof(); riders->Next())
                if (QWidget* r = RowOf(RiderTag(FQuote->RiderBenefitDescription(), StrToIntDef(benefit, 0),
                                                StrToIntDef(FQuote->RiderBenefitSeqNo(), 0))))
                    SetEditText(GetObj(r, "txtRiderPremium"), QStr(FormatFixed(FQuote->RiderMonthlyPremium(), 2, fs)));
            RefreshTotals();
        } else if (FQuote->BenefitInsuredAmountEntered()) {
            // After a failure the figure that should have been worked out is set to 0 and the one
            // the user entered is kept: the premium is cleared when the sum assured was entered,
            // the sum assured when the premium was.
            FQuote->SetBenefitMonthlyPremium(0);
            SetEditText(GetObj(row, "txtPremium"), "0");
        } else {
            FQuote->SetBenefitInsuredAmount(0);
            SetEditText(GetObj(row, "txtSumAssured"), "0");
        }
        HideLoading();
    });
}

void TframeLiveBenefitBuilder::btnCalculateAllClick() {
    ShowLoading("Calculating all benefits...", true);
    After(kPaintDelay, [this] {
        FQuote->ClearBindings();
        TValidationsHelper::UpdateCalcForLifeAssured(*FQuote);
        // The result is not used: even if one benefit fails, those before it have new figures, so
        // the list is refreshed either way.
        AllBenefitCalculation();
        RequestRefresh();
    });
}

// ---- The detail page ----

void TframeLiveBenefitBuilder::ShowBenefitDetail(const std::string& life, const std::string& benefit) {
    Control<QWidget>("PanelBenefitFrameHost")->show();
    // A rider opened from the list sets this callback to return to the list. It is cleared here so
    // that it does not act while the benefit's own page is open.
    designer_->OnCloseRiderEditFrame = nullptr;
    designer_->SetQuoteDAO(FQuote);
    designer_->SetQuoteService(FQuoteService);
    designer_->FrameInitializeBeforeShow();
    designer_->SelectBenefit(life, benefit);
    // Only an empty description is filled in, so one already stored in the quote is kept.
    if (FQuote->BenefitReadibleDescription().empty())
        FQuote->SetBenefitReadibleDescription(BenefitDescriptionText(FQuote->BenefitDescription()));
    Control<QLabel>("lblTabItemBenefitDetailHeader")->setText(QStr(FQuote->BenefitReadibleDescription()));
    if (auto* l = designer_->findChild<QWidget*>("lblPremiumIncludeRiderBenefits"))
        l->setVisible(FQuote->GetNumberOfRiderBenefits() > 0);
    // The page is shown once its benefit is selected and its heading is set. The ancillary link
    // comes after SelectBenefit because it depends on the current benefit's code.
    Pages()->setCurrentIndex(pgDetail);
    UpdateAncillaryLink();
    HideLoading();
    // The keyboard goes on in the benefit's own fields, not on the row's hidden button.
    controls::FocusAfterAction(nullptr, designer_->QuoteBenefitFrame1());
}

void TframeLiveBenefitBuilder::btnOpenBenefitDetailClick(QObject* sender) {
    QWidget* row = RowOfSender(sender);
    if (!row) return;
    // Recorded before the row is selected, so an attempt that then fails to find the benefit is
    // counted too.
    RecordUsage(TKActionType::mtBenefitViewDetail);
    FActiveRectangle = row;
    if (!SelectRowBenefit(row, false)) return;
    ShowLoading("Preparing benefit detail...", true);
    // A comma in the tag marks a rider's row. Such a row opens the rider editor directly, others
    // the benefit's detail page.
    const bool rider = RowTag(row).find(',') != std::string::npos;
    After(kPaintDelay, [this, rider] {
        TValidationsHelper::UpdateCalcForLifeAssured(*FQuote);
        if (!rider) {
            RiderParentTab = pgDetail;
            ShowBenefitDetail(FQuote->LifeAssuredSeqNo(), FQuote->BenefitSeqNo());
            return;
        }
        LoadAvailableRiders();
        // The three sequence numbers are kept before the designer is prepared, then used to select
        // the benefit and the rider again. The editor works on the current rider, so it would open
        // the wrong one if the preparation had moved the records.
        const std::string riderSeq = FQuote->RiderBenefitSeqNo();
        const std::string life = FQuote->LifeAssuredSeqNo(), benefit = FQuote->BenefitSeqNo();
        designer_->SetQuoteDAO(FQuote);
        designer_->SetQuoteService(FQuoteService);
        designer_->FrameInitializeBeforeShow();
        FQuote->SelectBenefitOnLife(life, benefit);
        FQuote->SelectRiderBenefit(riderSeq);
        designer_->SetframeEditRiderBenefit(riderEditor_);
        designer_->SelectedRiderTempCode = FQuote->RiderBenefitDescription();
        designer_->SelectedRiderText = FQuote->RiderBenefitReadibleDescription();
        // This editor was opened from the list, so closing it goes back there. A rider added from
        // the detail page sets CloseRiderEditFrame instead.
        designer_->OnCloseRiderEditFrame = [this] { Pages()->setCurrentIndex(pgList); };
        riderEditor_->SetQuoteDAO(FQuote);
        riderEditor_->SetLumoraQuoteService(FQuoteService);
        riderEditor_->SetOnCreationOfRider(false);
        riderEditor_->SetShowLoadinGScreen([this] { ShowLoading("Loading data...", true); });
        riderEditor_->SetHideLoadingScreen([this] { HideLoading(); });
        // Decides later whether save and cancel go to the designer's edit handler or its add
        // handler, so it must be set whenever the editor is opened.
        bIsEditingRider = true;
        riderEditor_->FrameInitializeBeforeShow();
        // Besides naming the page to return to, pgList makes the save handler recalculate the
        // benefit before it goes back.
        RiderParentTab = pgList;
        Pages()->setCurrentIndex(pgEditRider);
        HideLoading();
    });
}

void TframeLiveBenefitBuilder::ShowAncillaryLink(bool shown) {
    Control<QWidget>("lblRiderNextPageHeader")->setVisible(shown);
    Control<QWidget>("LayoutAncillaryBenefits")->setVisible(shown);
}

// True means the key was used up here. On the list page, and while the page is hidden or disabled,
// the result is false and the caller can let the key do something else.
bool TframeLiveBenefitBuilder::EscapeBack() {
    if (!isVisible() || !isEnabled()) return false;
    switch (Pages()->currentIndex()) {
        case pgAddBenefit:
            Pages()->setCurrentIndex(pgList);
            return true;
        case pgAddRider:
            Pages()->setCurrentIndex(pgDetail);
            return true;
        case pgEditRider:
            // Goes through the cancel button's handler and not just a page change, so that the
            // designer also gets the cancel for the rider being added or edited.
            frameEditRiderBenefit1btnRiderCancelClick();
            return true;
        case pgDetail:
            // The client picker over the benefit closes first, as its own back arrow does.
            if (QStackedWidget* designerPages = designer_->TabControlQuoteBenefitFrame();
                designerPages && designerPages->currentWidget() &&
                designerPages->currentWidget()->objectName() == "TabItemCRMSelect")
                designer_->frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
            else
                LayoutBenefitDetailBackClick();
            return true;
        default:
            return false;
    }
}

void TframeLiveBenefitBuilder::LayoutBenefitDetailBackClick() {
    // What Back does depends on the sub-page shown. From the extended family, the loadings and the
    // riders it returns to the benefit's own fields; from those fields it calculates the benefit
    // and returns to the list. A failed check or calculation leaves the user where they are.
    const QWidget* page = DetailsPageOf(designer_);
    const QString name = page ? page->objectName() : QString();
    TQuoteBenefitFrame* details = designer_->QuoteBenefitFrame1();
    if (name == "TabItemExtendedFamily") {
        details->Control<TKTMSFMXEdit>("TotalPremiumCE")->SetValue(FQuote->GetTotalPremiumsForCurrentFuneralBenefit(false));
        TFuneralSummaryFrame* family = details->FuneralSummaryFrame2();
        const double amount = family->ExtenedInsuredAmountDBCE()->Value();
        const bool linkedFamily = FQuote->HasLinkedFamilyBenefits();
        // An amount of 0 is refused only when linked family benefits exist and the benefit has a
        // linked one not underwritten. Without linked family benefits, 0 passes on to the next
        // check.
        if (FQuote->CurrentBenefitHasLinkedBenefitNotUnderwritten() && linkedFamily && amount == 0) {
            AppMessageDlg("Please enter a extended family benefit amount.", TMsgDlgType::mtError);
            return;
        }
        if (!family->VerifyExtendedFamily()) {
            AppMessageDlg("Some information appears to be missing. Please check that.", TMsgDlgType::mtError);
            return;
        }
        ShowAncillaryLink(true);
        // The edit is bound to the stored amount, so the amount it had when the page
        // opened tells whether it changed.
        if (linkedFamily && (amount != FQuote->DefaultExtendedBenefitInsuredAmount() || amount != FExtendedAmountShown))
            FQuote->ClearBenefitCalculatedValues();
        // Stored after the comparison above, which still needs the old value. If the page opened
        // with 10000 and the bound edit has already stored 15000, the edit and the stored amount
        // agree, and only the amount remembered on opening shows the change.
        FQuote->SetDefaultExtendedBenefitInsuredAmount(amount);
        ShowDetailsPage(designer_, "TabItemBenefitDetail");
        if (QWidget* own = designer_->findChild<QWidget*>("TabItemQuoteBenefitFrame"))
            designer_->TabControlQuoteBenefitFrame()->setCurrentWidget(own);
        return;
    }
    if (name == "TabItemLoadings") {
        TBenefitsLoadingFrame* loadings = details->BenefitsLoadingFrame1();
        // The check below works on the saved values, so they are saved first, even when the check
        // then keeps the user on this page.
        loadings->SaveValues();
        std::string message;
        if (!loadings->ValidLoadings(message)) {
            AppMessageDlg(message, TMsgDlgType::mtError);
            return;
        }
        ShowLoading("Calculating loadings...", true);
        After(kCalculationDelay, [this, details, loadings] {
            loadings->Calculate();
            HideLoading();
            // The link was hidden when the loadings opened. It comes back except for WDIB, the
            // same exception UpdateAncillaryLink makes.
            ShowAncillaryLink(FQuote->BenefitDescription() != "WDIB");
            details->RefreshLinkedBenefit();
            // Loadings change the price, so the figures on the benefit page are read from the
            // quote again before that page is shown.
            details->Control<TKTMSFMXEdit>("InsuredAmountMainDBCE")->SetValue(FQuote->BenefitInsuredAmount());
            details->Control<TKTMSFMXEdit>("TotalPremiumMainDBCE")->SetValue(FQuote->BenefitTotalPremium());
            if (FQuote->IsCurrentBenefitFuneral())
                details->Control<TKTMSFMXEdit>("TotalPremiumCE")
                    ->SetValue(FQuote->GetTotalPremiumsForCurrentFuneralBenefit(false));
            ShowDetailsPage(designer_, "TabItemBenefitDetail");
        });
        return;
    }
    if (name == "TabItemRiderDetail") {
        ShowAncillaryLink(true);
        ShowDetailsPage(designer_, "TabItemBenefitDetail");
        return;
    }
    // Back from the benefit's own fields leaves the page only with a successful calculation, so an
    // incomplete benefit stays open for the user to correct.
    ShowLoading("Calculating and refreshing...", true);
    After(kCalculationDelay, [this] {
        if (!BenefitCalculation(true)) {
            HideLoading();
            return;
        }
        FQuote->ClearBindings();
        Pages()->setCurrentIndex(pgList);
        RefreshLifeTabs();
        RequestRefresh();
    });
}

// ---- The designer's buttons ----

void TframeLiveBenefitBuilder::QuoteBenefitFrame1BenefitCalcBtnClick() {
    // Only calculates. The handler below also brings the rider grid, buttons and heading up to
    // date.
    ShowLoading(kCalculating, true);
    After(kPaintDelay, [this] {
        BenefitCalculation(true);
        HideLoading();
    });
}

void TframeLiveBenefitBuilder::QuoteBenefitFrame1btnBenefitCalculateClick() {
    // Where the keyboard was: the overlay takes it while the benefit is priced.
    QPointer<QWidget> from(QApplication::focusWidget());
    ShowLoading(kCalculating, true);
    After(kCalculationDelay, [this, from] {
        BenefitCalculation(true);
        TQuoteBenefitFrame* details = designer_->QuoteBenefitFrame1();
        TRiderBenefitFrame* riders = details->RiderBenefitFrame1();
        // These refreshes run whatever the calculation returned, because a failed one can also
        // have changed what the rider grid shows.
        riders->RefreshUpdateTotalOption();
        riders->RefreshRiderButtons();
        riders->RefreshRiderHeading();
        riders->UpdateGrid();
        details->Control<QWidget>("lblPremiumIncludeRiderBenefits")->setVisible(FQuote->GetNumberOfRiderBenefits() > 0);
        HideLoading();
        // The pointer turns null if the widget was destroyed in the meantime, and a widget outside
        // the details is not used. In both cases null is passed along with the details page.
        controls::FocusAfterAction(from && details->isAncestorOf(from) ? from.data() : nullptr, details);
    });
}

void TframeLiveBenefitBuilder::QuoteBenefitFrame1btnCancelBenefitClick() {
    if (FQuote->GetNumberOfBenefits() == 0) {
        AppMessageDlgFromCode("DSNVAL.37", TMsgDlgType::mtInformation);
        return;
    }
    if (FQuote->IsLinkedBenefit()) {
        AppMessageDlg("Go to Funeral Benefit on " + FQuote->GetSecondLifeAssuredDescription() +
                          " and remove the second life to remove this benefit.)",
                      TMsgDlgType::mtInformation);
        return;
    }
    // There is no list row to tick again here, hence the null: a No leaves everything as it was.
    Ask(Format("Do you want to remove the selected benefit? (%s)", {FQuote->BenefitReadibleDescription()}),
        [this](bool yes) { OnDeleteBenefit(yes, nullptr); });
}

void TframeLiveBenefitBuilder::QuoteBenefitFrame1btnLoadingClick() {
    // The checks run in order and stop at the first that fails, so the loadings open only for a
    // benefit and riders whose details are complete and valid.
    if (!designer_->BenefitDetailsEntered(false) || !designer_->RiderBenefitDetailsEntered() ||
        !designer_->ValidateBenefit())
        return;
    ShowLoading("Preparing loadings...", true);
    After(kLoadingsDelay, [this] {
        designer_->QuoteBenefitFrame1()->btnLoadingClick();
        // The link would lead away from the loadings without saving or checking them. It is hidden
        // here and brought back by the Back handler.
        ShowAncillaryLink(false);
        ShowDetailsPage(designer_, "TabItemLoadings");
        HideLoading();
    });
}

void TframeLiveBenefitBuilder::LayoutAncillaryBenefitsClick() {
    auto* label = Control<QLabel>("lblRiderNextPageHeader");
    label->hide();
    Control<QWidget>("LayoutAncillaryBenefits")->hide();
    // The label's text decides which page opens, so it must match the text set in
    // UpdateAncillaryLink letter for letter; changing one without the other would send funeral
    // benefits to the rider page.
    const bool family = label->text() == "Extended Family Benefits";
    // Remembered for the Back handler, which compares it with the amount on leaving to find out
    // whether the prices must be cleared.
    if (family && FQuote) FExtendedAmountShown = FQuote->DefaultExtendedBenefitInsuredAmount();
    ShowDetailsPage(designer_, family ? "TabItemExtendedFamily" : "TabItemRiderDetail");
}

// WDFB leads to the extended family, WDIB has no link at all, and other codes lead to the
// ancillary benefits. On the rider page itself the link is hidden. Without a quote, or while the
// page is being set up, the link stays as it is.
void TframeLiveBenefitBuilder::UpdateAncillaryLink() {
    auto* label = Control<QLabel>("lblRiderNextPageHeader");
    auto* arrow = Control<QWidget>("LayoutAncillaryBenefits");
    if (!FQuote || FInitializing) return;
    const std::string code = FQuote->BenefitDescription();
    const QWidget* page = DetailsPageOf(designer_);
    const bool riderPage = page && page->objectName() == "TabItemRiderDetail";
    const bool shown = code != "WDIB" && !riderPage;
    label->setText(code == "WDFB" ? "Extended Family Benefits" : "Ancillary benefits");
    label->setVisible(shown);
    arrow->setVisible(shown);
}

bool TframeLiveBenefitBuilder::ShowsAddOrEditSubPage() {
    const int p = Pages()->currentIndex();
    return p == pgAddBenefit || p == pgAddRider || p == pgEditRider;
}

// False too when no details page can be found, so true means that Back will return to the
// benefit's fields and not to the list.
bool TframeLiveBenefitBuilder::ShowsDesignerSubPage() {
    const QWidget* page = DetailsPageOf(designer_);
    return Pages()->currentIndex() == pgDetail && page && page->objectName() != "TabItemBenefitDetail";
}

bool TframeLiveBenefitBuilder::ShowsBenefitDetail() { return Pages()->currentIndex() == pgDetail; }

// Without a quote or without benefits there is nothing left to calculate, which counts as
// calculated.
bool TframeLiveBenefitBuilder::IsCurrentBenefitCalculated() {
    return !FQuote || FQuote->GetNumberOfBenefits() == 0 || FQuote->IsCurrentBenefitCalculated();
}

void TframeLiveBenefitBuilder::SelectBenefitDetail() { ShowDetailsPage(designer_, "TabItemBenefitDetail"); }

// ---- Pick lists ----

void TframeLiveBenefitBuilder::TickRadio(TKRadioButton* radio) {
    // The flag is up while the buttons change, so that a change made by code can be told from the
    // user's choice.
    FIgnoreRadio = true;
    for (auto* b : controls::OwnChildren<TKRadioButton>(radio->parentWidget())) b->setChecked(false);
    if (radio) radio->setChecked(true);
    FIgnoreRadio = false;
}

void TframeLiveBenefitBuilder::btnBenefitAddClick() {
    auto* life = Control<TKRadioButton>("rbBenefitLife");
    TickRadio(life);
    PopulateBenefitSelectionList(0);
}

// Painting is held back until the list is filled, which avoids a redraw for each item. The click
// handlers read the code from the UserRole data, so the visible text can change freely but that
// data must stay. The list owns its items, and clearing it deletes the old ones.
void TframeLiveBenefitBuilder::FillPickList(QListWidget* list, const std::vector<TPickItem>& items) {
    list->setUpdatesEnabled(false);
    list->clear();
    for (const TPickItem& i : items) {
        auto* item = new QListWidgetItem(QStr(i.Text), list);
        item->setData(Qt::UserRole, QStr(i.Code));
        item->setToolTip(QStr(i.Code));
    }
    list->setUpdatesEnabled(true);
}

// The codes with their product descriptions; without one, the listed text or nothing.
std::vector<std::pair<std::string, std::string>> TframeLiveBenefitBuilder::Described(
    const std::vector<std::pair<std::string, std::string>>& codes, bool keepText) const {
    // The result has the same length and order as the input, and the first matching description
    // wins. For a code listed with the text "Abc" but without a description, keepText gives "Abc"
    // and otherwise an empty string.
    std::vector<std::pair<std::string, std::string>> described;
    described.reserve(codes.size());
    for (const auto& [code, text] : codes) {
        std::string value = keepText ? text : std::string();
        for (const auto& [c, v] : BenefitDescriptions)
            if (c == code) {
                value = v;
                break;
            }
        described.emplace_back(code, value);
    }
    return described;
}

void TframeLiveBenefitBuilder::PopulateBenefitSelectionList(int group) {
    ShowLoading("Populating benefit list...", true);
    After(kPaintDelay, [this, group] {
        const int tab = SelectedLife();
        // The offers are loaded the first time they are needed and then kept with the life's tab.
        // An empty list is loaded again on each call, as it cannot be told from one not yet
        // loaded.
        if (tab >= 0 && lifeTabs_[tab].Offered.empty()) LoadAvailableBenefits(tab);
        std::vector<std::pair<std::string, std::string>> codes;
        if (tab >= 0) codes = Described(lifeTabs_[tab].Offered, false);
        // An empty pick page would leave the adviser guessing why.
        if (codes.empty()) {
            HideLoading();
            AppMessageDlg(NoMoreBenefitsMessage, TMsgDlgType::mtInformation);
            return;
        }
        FillPickList(Control<QListWidget>("ListViewBenefitSelection"),
                     PickItems({&LiveBuilderSettings(), &codes}, group, false));
        Pages()->setCurrentIndex(pgAddBenefit);
        HideLoading();
    });
}

void TframeLiveBenefitBuilder::PopulateRiderSelectionList(int group) {
    ShowLoading("Populating rider list...", true);
    After(kRiderListDelay, [this, group] {
        // Works on the riders already loaded, so LoadAvailableRiders has to run first. Unlike the
        // first filling of the benefit list, a rider without a product description keeps its
        // listed text.
        const auto codes = Described(AvailableRidersForlife, true);
        FillPickList(Control<QListWidget>("ListViewRiderSelection"),
                     PickItems({&LiveBuilderSettings(), &codes}, group, true));
        Pages()->setCurrentIndex(pgAddRider);
        HideLoading();
    });
}

// Serves both pick pages; the flag picks the radio panel, the codes, the search box and the list,
// which must all belong to the same page.
void TframeLiveBenefitBuilder::SearchChanged(bool riders) {
    QWidget* panel = Control<QWidget>(riders ? "GridPanelLayout2" : "GridPanelLayout1");
    // Stays -1 when no group is ticked.
    int ticked = -1;
    for (auto* b : controls::OwnChildren<TKRadioButton>(panel))
        if (b->isChecked()) ticked = b->property("Tag").toInt();
    const int tab = SelectedLife();
    // Offered benefits belong to a life's tab, so without one there is nothing to search. The
    // riders are held in one list for the page and need no tab.
    if (!riders && tab < 0) return;
    const auto codes = Described(riders ? AvailableRidersForlife : lifeTabs_[tab].Offered, true);
    // Passed on in upper case so that the case the user types in makes no difference.
    const std::string text = UpperCase(Str(Control<QLineEdit>(riders ? "edtSearchRider" : "edtSearchBenefit")->text()));
    const TPickSearch found = SearchPickList({&LiveBuilderSettings(), &codes}, ticked, text);
    // When the search reports nothing to redraw, both the list and the ticked group stay as they
    // are.
    if (!found.Redrawn) return;
    // The search can answer with another group than the one ticked, so the radio buttons follow
    // the group it found.
    for (auto* b : controls::OwnChildren<TKRadioButton>(panel))
        if (b->property("Tag").toInt() == found.Group) TickRadio(b);
    FillPickList(Control<QListWidget>(riders ? "ListViewRiderSelection" : "ListViewBenefitSelection"), found.Items);
}

// Adds a benefit much as ticking a row does, but the detail page opens whether or not defaults are
// found, because a picked benefit has no row on the list to type amounts into.
void TframeLiveBenefitBuilder::ListViewBenefitSelectionItemClick(QListWidgetItem* item) {
    if (!item) return;
    RecordUsage(TKActionType::mtBenefitAddNonShowcase);
    const std::string code = Str(item->data(Qt::UserRole).toString());
    SelectLifeOfTab(SelectedLife());
    const TTemplateRow t = TemplateOf(code, false);
    FQuote->InsertBenefit(t.Code.empty() ? code : t.Code);
    FQuote->SetBenefitDescription(code);
    double amount = 0;
    if (TPMDefinitionDSNImpl::HasDefaultInsuredAmount(*FQuote, amount)) FQuote->SetBenefitInsuredAmount(amount);
    FQuote->SetBenefitTermTypeTemp(t.TermType);
    TPMDefinitionDSNImpl::BenefitTypeConvertion(*FQuote, "M");
    const std::string life = FQuote->LifeAssuredSeqNo(), benefit = FQuote->BenefitSeqNo();
    // Written after the default amount, the term type and the type conversion, so where the
    // profile's defaults cover the same columns, they have the last word.
    ApplyBenefitDefaults(code);
    ShowLoading("Preparing benefit detail...", true);
    RiderParentTab = pgDetail;
    After(kDetailDelay, [this, life, benefit] {
        ClearAllAvailableBenefits();
        ShowBenefitDetail(life, benefit);
    });
}

// ---- Longevity and riders ----

void TframeLiveBenefitBuilder::chkLongevityChange(QObject* sender) {
    QWidget* row = RowOfSender(sender);
    auto* box = qobject_cast<QCheckBox*>(sender);
    if (!row || !box) return;
    FActiveRectangle = row;
    if (box->isChecked()) {
        // The longevity rider needs a sum assured above 0. A row whose benefit is not in the quote
        // gets the same message, and the tick is taken back before the message shows.
        if (!SelectRowBenefit(row, true) || FQuote->BenefitInsuredAmount() <= 0) {
            SetChecked(box, false);
            AppMessageDlg(
                "The sum assured value is needed to be able to add a longevity to this benefit. It cannot be zero.",
                TMsgDlgType::mtWarning);
            return;
        }
        ShowLoading("Loading and calculating...", true);
        After(kPaintDelay, [this, row, box] {
            // Selected again because another record may have become current while the overlay was
            // painting.
            SelectRowBenefit(row, false);
            // The rider is added only to a benefit that calculates. One already calculated is not
            // priced twice; otherwise it is calculated now, and a failure takes the tick back.
            bool calculated = FQuote->IsCurrentBenefitCalculated();
            if (!calculated) {
                TValidationsHelper::UpdateCalcForLifeAssured(*FQuote);
                calculated = BenefitCalculation(true);
            }
            if (!calculated) {
                After(kLongevityUntickDelayMs, [this, box] {
                    SetChecked(box, false);
                    HideLoading();
                });
                return;
            }
            // A benefit with no longevity link gets no rider. The refresh below then rebuilds the
            // list from the quote.
            const std::string link = TFQuoteHelper::GetLongevityLink(FQuote->BenefitDescription());
            if (!link.empty()) {
                LoadAvailableRiders();
                TValidationsHelper::UpdateCalcForLifeAssured(*FQuote);
                designer_->AutoSelectLongevityBenefit(FQuote->BenefitDescription(), link, false);
                // The prices so far are for the benefit without its new rider, so they are dropped
                // and the benefit is calculated once more with it.
                FQuote->MakeBenefitUnCalculated();
                FQuote->ClearRiderPremiums();
                BenefitCalculation(true);
            }
            HideLoading();
            RequestRefresh();
        });
        return;
    }
    if (SelectRowBenefit(row, true))
        Ask("Do you want to remove the selected longevity benefit?",
            [this, row](bool yes) { OnDeleteLongevityRider(yes, row); });
}

// After a No the tick is restored, since the user's click has already cleared it. After a Yes the
// first longevity rider of the current benefit is removed and the benefit priced again; if it has
// none, nothing happens.
void TframeLiveBenefitBuilder::OnDeleteLongevityRider(bool yes, QWidget* row) {
    if (!yes) {
        SetChecked(GetObj(row, "chkboxLongevity"), true);
        SetRowSelected(FActiveRectangle, true);
        return;
    }
    TDataSet* riders = FQuote->DataSetOf(TQuoteTable::RiderBenefits);
    for (riders->First(); !riders->Eof(); riders->Next()) {
        if (!TPMDefinitionDSNImpl::IsLongevityRider(FQuote->RiderBenefitDescription())) continue;
        ShowLoading("Removing longevity benefit...", true);
        const std::string rider = FQuote->RiderBenefitSeqNo();
        After(kPaintDelay, [this, rider] {
            FQuote->RemoveRiderBenefit(FQuote->LifeAssuredSeqNo(), FQuote->BenefitSeqNo(), rider);
            FQuote->MakeBenefitUnCalculated();
            FQuote->ClearRiderPremiums();
            BenefitCalculation(true);
            HideLoading();
            RequestRefresh();
        });
        // One rider is removed per answer. Leaving the loop here also keeps it from walking a
        // dataset that the delayed removal will change.
        return;
    }
}

void TframeLiveBenefitBuilder::chkRiderChange(QObject* sender) {
    QWidget* row = RowOfSender(sender);
    auto* box = qobject_cast<QCheckBox*>(sender);
    // Only unticking is handled, as riders are added through the pick list or the longevity box.
    if (!row || !box || box->isChecked()) return;
    FActiveRectangle = row;
    if (SelectRowBenefit(row, true))
        Ask("Do you want to remove the selected ancillary benefit?", [this, row](bool yes) { OnDeleteRider(yes, row); });
}

void TframeLiveBenefitBuilder::OnDeleteRider(bool yes, QWidget* row) {
    if (!yes) {
        SetChecked(GetObj(row, "chkboxRiderDesc"), true);
        SetRowSelected(FActiveRectangle, true);
        return;
    }
    // All three numbers are read before anything is removed, because the first removal can change
    // which rider is current.
    const std::string life = FQuote->LifeAssuredSeqNo(), benefit = FQuote->BenefitSeqNo();
    const std::string rider = FQuote->RiderBenefitSeqNo();
    std::string dependant;
    // A rider that depends on the chosen one must not be left without it, so it goes first. This
    // happens only if the service both answers true and names such a rider.
    if (FQuoteService->ValidateDependantRiders(dependant) && !dependant.empty())
        FQuote->RemoveRiderBenefit(life, benefit, dependant);
    FQuote->RemoveRiderBenefit(life, benefit, rider);
    ShowLoading("Calculating and refreshing...", true);
    After(kPaintDelay, [this] {
        FQuote->MakeBenefitUnCalculated();
        FQuote->ClearRiderPremiums();
        BenefitCalculation(true);
        HideLoading();
        RequestRefresh();
    });
}

void TframeLiveBenefitBuilder::RiderBenefitFrame1RiderBenefitAddBtnClick() {
    designer_->RiderBenefitFrame1RiderBenefitAddBtnClick();
    ShowLoading("Loading benefits...", true);
    // Emptied before the wait so that riders loaded for another benefit or life cannot be offered
    // for this one.
    AvailableRidersForlife.clear();
    After(kPaintDelay, [this] {
        LoadAvailableRiders();
        HideLoading();
        TickRadio(Control<TKRadioButton>("rbRiderLife"));
        PopulateRiderSelectionList(0);
    });
}

void TframeLiveBenefitBuilder::ListViewRiderSelectionItemClick(QListWidgetItem* item) {
    if (!item) return;
    const std::string code = Str(item->data(Qt::UserRole).toString());
    const TTemplateRow t = TemplateOf(code, false);
    // The editor and the three callbacks must be in place before StoreRiderBenefitOnQuote at the
    // end, since the designer reports the added rider and opens or closes the editor through them.
    designer_->SetframeEditRiderBenefit(riderEditor_);
    designer_->OnShowRiderEditFrame = [this](bool editing) { ShowRiderEditFrame(editing); };
    designer_->OnRiderbenefitAdded = [this](const std::string& c) { RiderBenefitAdded(c); };
    designer_->OnCloseRiderEditFrame = [this] { CloseRiderEditFrame(); };
    // The same fallback as for benefits: the template's code if there is one, otherwise the picked
    // code. SelectedRiderCode keeps the picked code in either case.
    designer_->SelectedRiderTempCode = t.Code.empty() ? code : t.Code;
    designer_->SelectedRiderCode = code;
    std::string text;
    for (const auto& [c, v] : BenefitDescriptions)
        if (c == code) {
            text = v;
            break;
        }
    designer_->SelectedRiderText = text;
    designer_->StoreRiderBenefitOnQuote();
}

void TframeLiveBenefitBuilder::RiderBenefitAdded(const std::string& code) {
    // The profile's defaults go in first, so the term columns below win where both set them. Both
    // steps write to the current rider, which must be the one just added.
    ApplyRiderDefaults(code);
    const TTemplateRow t = TemplateOf(code, true);
    // The level A row may be missing, in which case the rider keeps the terms it already has.
    if (t.Code.empty() && t.TermType.empty()) return;
    TDataSet* riders = FQuote->DataSetOf(TQuoteTable::RiderBenefits);
    if (!riders || riders->IsEmpty()) return;
    riders->Edit();
    riders->FieldByName("BENEFIT_TERM_TEMP_CODE").SetAsString(t.TermType);
    riders->FieldByName("benefit_term_type").SetAsString(t.Term);
    riders->Post();
}

void TframeLiveBenefitBuilder::ShowRiderEditFrame(bool IsEditing) {
    riderEditor_->SetQuoteDAO(FQuote);
    riderEditor_->SetLumoraQuoteService(FQuoteService);
    // True marks a rider being added; opening an existing one from the list passes false.
    riderEditor_->SetOnCreationOfRider(true);
    riderEditor_->SetShowLoadinGScreen([this] { ShowLoading("Loading data...", true); });
    riderEditor_->SetHideLoadingScreen([this] { HideLoading(); });
    bIsEditingRider = IsEditing;
    if (FVKH) {
        FVKH->SetVertScrollBox(riderEditor_->findChild<QScrollArea*>("VertScrollBoxEditRider"));
        FVKH->SetMainLayout(riderEditor_->findChild<QWidget*>("LayouTMEditRider"));
    }
    riderEditor_->FrameInitializeBeforeShow();
    Pages()->setCurrentIndex(pgEditRider);
}

void TframeLiveBenefitBuilder::CloseRiderEditFrame() {
    // When the list is already showing, the user stays there and is not taken to the detail page.
    if (Pages()->currentIndex() != pgList) Pages()->setCurrentIndex(pgDetail);
}

void TframeLiveBenefitBuilder::frameEditRiderBenefit1btnRiderSaveAndBackClick() {
    ShowLoading("Saving rider...", false);
    const bool accepted = bIsEditingRider ? designer_->PopupRiderEditHeaderButtonClick(TButtonType::tOK)
                                          : designer_->PopupRiderAddHeaderButtonClick(TButtonType::tOK);
    // The heading is set again whether or not the designer accepted the rider.
    if (auto* page = designer_->QuoteBenefitFrame1()) page->SetBenefitDetailsHeading(true);
    // A refused rider keeps the editor open with what the user entered.
    if (!accepted) {
        HideLoading();
        return;
    }
    // Opened from the detail page, the editor goes back there without a calculation here; the user
    // can still calculate on that page, and its Back button does so as well. Opened from the list,
    // the benefit is calculated now because the list shows its price.
    if (RiderParentTab != pgList) {
        Pages()->setCurrentIndex(RiderParentTab);
        HideLoading();
        return;
    }
    ShowLoading("Calculating and refreshing...", true);
    After(kPaintDelay, [this] {
        // Starts as true so that saving a rider without changes returns to the list without
        // calculating. Only a failed calculation keeps the editor open, and even then the life
        // tabs are refreshed.
        bool calculated = true;
        if (riderEditor_->RiderHasChanged()) {
            FQuote->MakeBenefitUnCalculated();
            FQuote->ClearRiderPremiums();
            calculated = BenefitCalculation(true);
        }
        After(kRiderSaveDelayMs, [this, calculated] {
            RefreshLifeTabs();
            if (calculated) {
                RequestRefresh();
                HideLoading();
                Pages()->setCurrentIndex(pgList);
            } else {
                HideLoading();
            }
        });
    });
}

void TframeLiveBenefitBuilder::frameEditRiderBenefit1btnRiderCancelClick() {
    // The editor's own cancel runs before the designer's, and the page changes after both, so the
    // page returned to already shows the quote without the cancelled changes.
    riderEditor_->btnRiderCancelClick();
    ShowLoading("Removing ancillary benefit...", false);
    if (bIsEditingRider)
        designer_->PopupRiderEditHeaderButtonClick(TButtonType::tCancel);
    else
        designer_->PopupRiderAddHeaderButtonClick(TButtonType::tCancel);
    HideLoading();
    Pages()->setCurrentIndex(RiderParentTab);
    RefreshLifeTabs();
}

}  // namespace vx::benefits
