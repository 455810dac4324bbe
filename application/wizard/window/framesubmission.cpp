/*
 * Runs the wizard section that takes a quote from start date, contact details and additional
 * information through to submission and document upload, each step on a page of one stacked
 * widget. InitializeFrame must come first, since it sets the quote, the service and the callbacks
 * that the page handlers use; ShortInitializeFrame then fills the controls from the quote's stores
 * and opens the start date page. The Next and Back handlers check input, write the controls back
 * to the quote and change page through ShowPage. FInitializing is the shared flag that keeps
 * change handlers quiet while code fills the controls.
 */
#include "application/wizard/window/framesubmission.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <ui_framesubmission.h>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/enterpress.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "quoteservice/quotehelper.h"
#include "services/pdfupload.h"
#include "services/sessioncredentials.h"
#include "foundation/dialogservice.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx::wizard {

using namespace submission;
using controls::SetStyleLookup;
using sections::SetControlHint;
using sections::SetTagString;
using sections::TagString;
using sections::TValidationSectionHelpers;
namespace sv = sectionvalues;

namespace {

// The row key handed to LoadSection and SaveSection here, so what one writes the other finds
// again.
constexpr const char* kRowKey = "0";
constexpr const char* kAuto = "0_RBSTARTDATE_AUTO";
constexpr const char* kFixed = "0_RBSTARTDATE_FIXED";
constexpr const char* kTBA = "0_RBSTARTDATE_TBA";
constexpr const char* kStartDateKey = "STARTDATE_0";
// Set to "0" when the user changes a start date option or a contact field, and again on Next from
// the additional information page.
constexpr const char* kComSet = "APP_COM_SET_0";

// The size is in pixels, not points, so it does not follow the screen's font scaling. The label
// belongs to the parent, which deletes it.
QLabel* Text(QWidget* parent, const QString& text, bool bold = false, int px = 14) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet("color: #333333;");
    return l;
}

// The header and the rows of the commission reference list: name, reference, adviser
// code, house code. A header gets its texts; a row's reference is an edit.
QWidget* NewReferenceRow(QWidget* parent, const QStringList& texts) {
    // An empty list asks for the row model with the edit; any other list must hold at least four
    // texts, because texts[0] to texts[3] are read.
    auto* row = new QWidget(parent);
    auto* hl = new QHBoxLayout(row);
    hl->setContentsMargins(8, 4, 8, 4);
    hl->setSpacing(12);
    // The parts are found by style name.
    const char* styles[] = {"lblCommisionSplitBrokerName", "txtCommisionSplitRefNo",
                            "lblCommisionSplitFinancialAdvisorCode", "lblCommisionSplitHouseCode"};
    // Width 0 means the column stretches. The fixed columns take 500, the margins 16 and the three
    // gaps 36, so in a row 900 wide the name gets 348.
    const int widths[] = {0, 220, 150, 130};
    for (int i = 0; i < 4; ++i) {
        QWidget* w = nullptr;
        if (texts.isEmpty() && i == 1) {
            auto* e = new controls::TKEdit(row);
            e->setMaxLength(15);
            w = e;
        } else {
            w = Text(row, texts.isEmpty() ? QString() : texts[i], !texts.isEmpty(), 13);
        }
        SetStyleLookup(w, styles[i]);
        if (widths[i]) w->setFixedWidth(widths[i]);
        hl->addWidget(w, widths[i] ? 0 : 1);
    }
    row->setFixedHeight(48);
    return row;
}

// A white envelope for the error mail's button on its red ground.
QIcon EnvelopeIcon() {
    QPixmap pm(20, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRect(QRectF(1, 1, 18, 12));
    p.drawLine(QPointF(1, 1), QPointF(10, 8));
    p.drawLine(QPointF(19, 1), QPointF(10, 8));
    // Painting has to end before the pixmap goes into the icon, otherwise the painter would still
    // be active on it.
    p.end();
    return QIcon(pm);
}

}  // namespace

// Everything wired here lasts for the frame's life and does not depend on a quote; the quote
// arrives later through InitializeFrame. The connections name this frame as context, so Qt drops
// them when it is destroyed.
TframeSubmission::TframeSubmission(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframeSubmission>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);

    // Start date.
    for (controls::TKRadioButton* r : {ui_->rbSection9AcceptanceStartDateTBA, ui_->rbSection9AcceptanceStartDateFixed,
                                       ui_->rbSection9AcceptanceStartDateAuto}) {
        r->SetGroupName("StartDate");
        // Switching options toggles the button going off as well as the one going on, so
        // ComSetChanged can run twice for one click. That does no harm, since it writes the same
        // value each time.
        connect(r, &QRadioButton::toggled, this, [this] { ComSetChanged(); });
    }
    ui_->txtSubmitAcceptanceStartDate->SetEnabled(false);
    connect(ui_->LayoutSubmitStartDateBackHome, &QPushButton::clicked, this, [this] { LayoutSubmitStartDateBackHomeClick(); });
    connect(ui_->LayoutSubmitStartDateNext, &QPushButton::clicked, this, [this] { LayoutSubmitStartDateNextClick(); });

    // Contact details.
    connect(ui_->txtSubmitAppEmailAddress, &QLineEdit::textEdited, this, [this] { ComSetChanged(); });
    controls::TKTMSFMXEdit* cell = ui_->txtSubmitAppCellNumber;
    cell->SetMaxLength(10);
    cell->SetEditType(controls::TEditType::etValidChars);
    cell->SetValidChars("01234567890");
    cell->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(cell, &QLineEdit::textEdited, this, [this, cell] {
        controls::TKTMSFMXEdit::OnTypingProc(cell);
        ComSetChanged();
    });
    connect(ui_->LayoutSubmitApplicationDocumentsBack, &QPushButton::clicked, this,
            [this] { LayoutSubmitApplicationDocumentsBackClick(); });
    connect(ui_->LayoutSubmitApplicationDocumentsNext, &QPushButton::clicked, this,
            [this] { LayoutSubmitApplicationDocumentsNextClick(); });

    // Additional information.
    ui_->cbSection6BFuneral->addItems({"No", "Yes"});
    // No selection means the question is unanswered, which the check on Next relies on. The order
    // of the items matters too: SubmitPageFacts takes index 1 as Yes.
    ui_->cbSection6BFuneral->setCurrentIndex(-1);
    SetControlHint(ui_->lblFuneralHealthQuestion, kFuneralQuestionHint);
    SetControlHint(ui_->cbSection6BFuneral, kFuneralQuestionHint);
    SetControlHint(ui_->txtSection6BFuneralDetail, kFuneralDetailHint);
    SetControlHint(ui_->txtSubmitCommisionRefNo, kFastTrackReferenceHint);
    LayoutHeader = NewReferenceRow(ui_->LayoutReferenceNumbers, {"Name", "Commission or ZORU reference number",
                                                                 "Financial adviser code", "Broker house code"});
    SetStyleLookup(LayoutHeader, "LayoutHeader");
    // The empty list makes this the row model with an edit for the reference;
    // BuildCommissionReferenceList clones it once per broker code.
    LayoutRowTemplate = NewReferenceRow(ui_->LayoutReferenceNumbers, {});
    SetStyleLookup(LayoutRowTemplate, "LayoutRowTemplate");
    // The models stand between the list's title and the list, hidden; the list shows copies.
    ui_->vlReferenceNumbers->insertWidget(1, LayoutHeader);
    ui_->vlReferenceNumbers->insertWidget(2, LayoutRowTemplate);
    LayoutRowTemplate->hide();
    LayoutHeader->hide();
    connect(ui_->LayoutFunerlaBenefitBack, &QPushButton::clicked, this, [this] { LayoutFunerlaBenefitBackClick(); });
    connect(ui_->LayoutFuneralNext, &QPushButton::clicked, this, [this] { LayoutFuneralNextClick(); });

    // Submit.
    connect(ui_->TabItemSubmitToEAPPHeader, &QPushButton::clicked, this, [this] { LayoutSubmissionSubmitBackClick(); });
    // The click has three outcomes: without Steps the user only gets a message, a set OnSubmit
    // takes over the whole action, and otherwise the frame's own btnSubmitQuoteClick runs.
    connect(ui_->btnSubmitQuote, &QPushButton::clicked, this, [this] {
        if (!Steps)
            MessageDlg("The submission of the application is not available in this version yet.",
                       TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        else if (OnSubmit)
            OnSubmit();
        else
            btnSubmitQuoteClick();
    });
    connect(ui_->chkViewDetail, &QCheckBox::toggled, this, [this] { chkViewDetailChange(); });
    connect(ui_->btnEMailError, &QPushButton::clicked, this, [this] { btnEMailErrorClick(); });
    ui_->chkViewDetail->setVisible(TConfigReader::DebugSubmit());
    ui_->btnEMailError->setIcon(EnvelopeIcon());
    ui_->btnEMailError->setIconSize(QSize(20, 14));
    ui_->btnEMailError->setText(QString());
    ui_->btnEMailError->hide();
    ui_->lblReportSubmitError->hide();
    ui_->TabControlSubmitFeedback->setCurrentWidget(ui_->TabItemSubmitSummary);
    // A null service counts as a failed save and SaveQuote is not called.
    QuoteSaver = [](TKDesignerQuoteDataEntity& quote, TKLumoraQuoteService* service) {
        return service && TFQuoteHelper::SaveQuote(quote, *service);
    };
    // User name and password are read at the moment of each upload, not when the frame is built,
    // so a later login is picked up.
    EtaUploader = [](const std::string& base64, const std::string& policy, const std::string& fileName,
                     std::string& errMsg) {
        return TPDFUpload::ETAUpload(base64, policy, fileName, SessionUserName(), SessionPassword(), errMsg);
    };
    connect(ui_->btnSubmitDocuments, &QPushButton::clicked, this, [this] { btnSubmitDocumentsClick(); });
    connect(ui_->lblZORUInformation, &QPushButton::clicked, this, [this] { LayoutSubmissionSubmitBackToHomeClick(); });
    connect(ui_->LayoutSubmissionSubmitBack, &QPushButton::clicked, this, [this] { LayoutSubmissionSubmitBackClick(); });
    connect(ui_->LayoutSubmissionSubmitBackToHome, &QPushButton::clicked, this,
            [this] { LayoutSubmissionSubmitBackToHomeClick(); });

    // Documents.
    ui_->lblSubmissionNeeded->setText(QString(kSubmissionNeeded));
    connect(ui_->TabItemSubmissionZORUHeader, &QPushButton::clicked, this, [this] { LayoutSubmissionZORUBackToHomeClick(); });
    connect(ui_->LayoutSubmissionZORUBackToHome, &QPushButton::clicked, this,
            [this] { LayoutSubmissionZORUBackToHomeClick(); });
    connect(ui_->LayoutSubmissionZORUNext, &QPushButton::clicked, this, [this] { LayoutSubmissionZORUNextClick(); });
    ui_->TabControlSubmit->setCurrentIndex(0);

    // By keyboard: the scroll boxes and the reference list are no stops of their own, the
    // keyboard goes from field to field; Enter on a page is its main action.
    for (QWidget* box : {static_cast<QWidget*>(ui_->VertScrollBoxStartDate), static_cast<QWidget*>(ui_->VertScrollBoxAppDocs),
                         static_cast<QWidget*>(ui_->VertScrollBoxAdditionalInfo),
                         static_cast<QWidget*>(ui_->ListBoxCommisionSplit)})
        box->setFocusPolicy(Qt::NoFocus);
    controls::SetDefaultButton(Page("TabItemStartDate"), ui_->LayoutSubmitStartDateNext);
    controls::SetDefaultButton(Page("TabItemApplicationDocuments"), ui_->LayoutSubmitApplicationDocumentsNext);
    controls::SetDefaultButton(Page("TabItemFuneral"), ui_->LayoutFuneralNext);
    controls::SetDefaultButton(Page("TabItemSubmitToEAPP"), ui_->btnSubmitQuote);
}

TframeSubmission::~TframeSubmission() {
    // A worker still waiting for the main thread wakes, finds the frame gone and ends.
    run_->Abandon();
    // The workers must be joined before the members go, because destroying a joinable std::thread
    // ends the process. Abandon has to come before this loop: while the main thread blocks in join
    // it cannot serve a worker that waits for it, and both would hang.
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

// Looks the page up by its object name, so the strings passed in must match the form exactly. The
// compiler cannot check them, and a misspelt name gives null.
QWidget* TframeSubmission::Page(const char* name) const { return ui_->TabControlSubmit->findChild<QWidget*>(name); }

QStackedWidget* TframeSubmission::TabControlSubmit() const { return ui_->TabControlSubmit; }

TframeDocumentUpload* TframeSubmission::frameDocumentUpload1() const { return ui_->frameDocumentUpload1; }

// Without a quote the status is 0, so callers need no null check of their own.
int TframeSubmission::Status() const { return FQuote ? FQuote->GetQuoteStatus() : 0; }

void TframeSubmission::ShowPage(const char* name) {
    // The keyboard, when it was in the section, goes on with the page shown.
    QWidget* focus = QApplication::focusWidget();
    // Has to be read before the page changes, because hiding the old page makes Qt move the focus
    // away from it.
    const bool keyboardHere = focus && isAncestorOf(focus);
    QWidget* page = Page(name);
    ui_->TabControlSubmit->setCurrentWidget(page);
    if (keyboardHere) FocusOnPage(page);
}

void TframeSubmission::FocusOnPage(QWidget* page) {
    // The submit page leads with its action, the others with their first field.
    QWidget* preferred = page == Page("TabItemSubmitToEAPP") ? KeyboardOnSubmitPage() : controls::FirstKeyboardField(page);
    controls::FocusAfterAction(preferred, page);
}

QWidget* TframeSubmission::KeyboardOnSubmitPage() const {
    // Submit while it can be pressed; submitted, the documents are what is left to do; Home
    // when neither.
    for (QWidget* w : {static_cast<QWidget*>(ui_->btnSubmitQuote), static_cast<QWidget*>(ui_->btnSubmitDocuments)})
        if (controls::TakesKeyboard(w)) return w;
    return ui_->LayoutSubmissionSubmitBackToHome;
}

void TframeSubmission::ShowStartDatePage() { ShowPage("TabItemStartDate"); }

// Ignored while the frame fills its own controls, since setting a radio button in code fires
// toggled as well. Without that guard, merely opening the section would reset the flag in the
// quote.
void TframeSubmission::ComSetChanged() {
    if (FInitializing || !FQuote) return;
    FQuote->Store(TQuoteStore::FullApplication)->SetValues(kComSet, "0");
}

// Binds the frame to a quote and can be called again for another one. It does not load field
// values; ShortInitializeFrame does that and does nothing until a quote is set here.
void TframeSubmission::InitializeFrame(const sections::TSectionFrameInit& init) {
    FInitializing = true;
    FQuote = init.VextaDataEntity;
    FQuoteService = init.QuoteService;
    FErrMsg = init.ErrMsg;
    FBackToMainProcedure = init.BackToMainProcedure;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    ShowPage("TabItemSubmitToEAPP");
    controls::FixTabOrder(this);
    // A new manager for each quote, so acceptance data gathered for the previous one is dropped
    // with the old object.
    FAcceptance = std::make_unique<TAcceptanceObjManager>(FQuote);
    ui_->TabControlSubmitFeedback->setCurrentWidget(ui_->TabItemSubmitSummary);
    ui_->txtSubmitAcceptanceStartDate->SetEnabled(false);
    // The upload frame gets the loading screen callbacks before its own InitializeFrame runs, so
    // they are in place from the start.
    ui_->frameDocumentUpload1->ShowLoadingScreen = FShowLoadingScreen;
    ui_->frameDocumentUpload1->HideLoadingScreen = FHideLoadingScreen;
    ui_->frameDocumentUpload1->InitializeFrame(FQuote, FQuoteService);
    FInitializing = false;
}

void TframeSubmission::LoadDocumentsPage() {
    // The upload screen's own change handlers stay quiet while it is filled.
    const bool was = ui_->frameDocumentUpload1->FInitializing;
    ui_->frameDocumentUpload1->FInitializing = true;
    TValidationSectionHelpers::LoadSection(*FQuote, ui_->LayoutDocuments, kRowKey);
    // Puts back the earlier value instead of plain false, so a call made while the upload frame is
    // itself initializing does not end that state too soon.
    ui_->frameDocumentUpload1->FInitializing = was;
}

void TframeSubmission::SaveDocumentsPage() { TValidationSectionHelpers::SaveSection(*FQuote, ui_->LayoutDocuments, kRowKey); }

// Fills the pages from the quote each time the section is opened, then locks what may no longer be
// changed. The locks come after the loading because they depend on the quote's type and status,
// and fast track overrides the loaded option.
void TframeSubmission::ShortInitializeFrame() {
    if (!FQuote) return;
    FInitializing = true;
    LoadDocumentsPage();
    ui_->txtSubmitAcceptanceStartDate->SetDate(FQuote->InceptionDate());
    PopulateSubmissionDataFromDataEntity();
    // Set once more because the populate step has just put the stored STARTDATE_0 value into the
    // field; the quote's inception date is the one that is to stand.
    ui_->txtSubmitAcceptanceStartDate->SetDate(FQuote->InceptionDate());
    ShowStartDatePage();
    if (FQuote->IsFastTrack()) {
        // Fast track fixes the option to Automatic whatever the stored keys say, and the page is
        // locked. FInitializing is still true, so this is not recorded as a user change.
        ui_->rbSection9AcceptanceStartDateAuto->setChecked(true);
        ui_->VertScrollBoxStartDate->setEnabled(false);
    } else {
        ui_->VertScrollBoxStartDate->setEnabled(true);
    }
    // Runs after the fast track branch and wins over it: a submitted quote that is not fast track
    // has its start date page enabled above and disabled again here.
    if (IsSubmitted(Status())) {
        ui_->VertScrollBoxStartDate->setEnabled(false);
        ui_->VertScrollBoxAppDocs->setEnabled(false);
    } else {
        ui_->VertScrollBoxAppDocs->setEnabled(true);
    }
    if (TConfigReader::EarlyPDFCreate()) {
        try {
            GenerateDocumentsEarly();
        } catch (const std::exception& e) {
            // A failure in early document creation is only logged, so the section still opens and
            // FInitializing is still cleared below.
            LogMessage(std::string("Exception(TframeSubmission.GenerateDocumentsEarly) ") + e.what());
        }
    }
    ShowOutcome();
    FInitializing = false;
}

void TframeSubmission::PopulateSubmissionDataFromDataEntity() {
    const TStringList& ft = *FQuote->Store(TQuoteStore::FastTrackAcceptance);
    ui_->rbSection9AcceptanceStartDateAuto->setChecked(ft.Values(kAuto) == "1");
    ui_->rbSection9AcceptanceStartDateFixed->setChecked(ft.Values(kFixed) == "1");
    ui_->rbSection9AcceptanceStartDateTBA->setChecked(ft.Values(kTBA) == "1");
    // With none of the three keys at "1", as in a quote that has no stored choice yet, Fixed
    // becomes the default.
    if (!ui_->rbSection9AcceptanceStartDateAuto->isChecked() && !ui_->rbSection9AcceptanceStartDateFixed->isChecked() && !ui_->rbSection9AcceptanceStartDateTBA->isChecked()) ui_->rbSection9AcceptanceStartDateFixed->setChecked(true);
    ui_->txtSubmitAcceptanceStartDate->SetDate(
        StrToFloatTolerant(FQuote->Store(TQuoteStore::FullApplication)->Values(kStartDateKey), 0));
    TValidationSectionHelpers::LoadSection(*FQuote, ui_->LayoutAdditionaInfo, kRowKey);
    TValidationSectionHelpers::LoadSection(*FQuote, ui_->VertScrollBoxAppDocs->widget(), kRowKey);
    // A blank e-mail decides for both fields: e-mail and cell number are then taken from the first
    // applicant. A blank means empty after trimming, so spaces alone count as blank.
    if (Trim(ui_->txtSubmitAppEmailAddress->text().toStdString()).empty() && FQuote->Table(TQuoteTable::Applicants)) {
        TQuotePositionGuard guard(*FQuote);
        // Makes the first applicant current before the two values are read. The guard is created
        // ahead of this move and lives until the end of the block.
        FQuote->Table(TQuoteTable::Applicants)->ClientDataSet().First();
        ui_->txtSubmitAppEmailAddress->setText(QString::fromStdString(FQuote->ApplicantEMail()));
        ui_->txtSubmitAppCellNumber->setText(QString::fromStdString(FQuote->ApplicantCellNumber()));
    }
    ui_->txtSubmitAcceptanceStartDate->SetEnabled(false);
}

// Writes all three keys every time, so an earlier choice is cleared along with setting the new
// one. With Fixed checked the store holds AUTO "0", FIXED "1", TBA "0", the form
// PopulateSubmissionDataFromDataEntity compares against.
void TframeSubmission::StartDateKeysFromRadios() {
    TStringList& ft = *FQuote->Store(TQuoteStore::FastTrackAcceptance);
    ft.SetValues(kAuto, ui_->rbSection9AcceptanceStartDateAuto->isChecked() ? "1" : "0");
    ft.SetValues(kFixed, ui_->rbSection9AcceptanceStartDateFixed->isChecked() ? "1" : "0");
    ft.SetValues(kTBA, ui_->rbSection9AcceptanceStartDateTBA->isChecked() ? "1" : "0");
}

// Saves the start date and the additional information without validating, so unfinished input is
// kept. The contact page and the documents page are not covered; the contact page's Next handler
// and SaveDocumentsPage store those.
void TframeSubmission::SaveToDataEntityAtAnyTime() {
    if (!FQuote) return;
    StartDateKeysFromRadios();
    TValidationSectionHelpers::SaveSection(*FQuote, ui_->LayoutAdditionaInfo, kRowKey);
    FQuote->Store(TQuoteStore::FullApplication)
        ->SetValues(kStartDateKey, sv::DateText(ui_->txtSubmitAcceptanceStartDate->Date()));
}

void TframeSubmission::ClearComponents() {
    ui_->btnSubmitDocuments->hide();
    ui_->HtPanel2->clear();
    ui_->TMSFMXMemoDetail->clear();
    ui_->HtPanel1->clear();
    FSummaryLines.clear();
    // The manager exists only after InitializeFrame, hence the check, which lets this method run
    // on a frame that has no quote yet.
    if (FAcceptance) FAcceptance->Clear();
    ui_->frameDocumentUpload1->ClearComponents();
    ClearCommissionReferenceList();
}

// Validates before it saves, so a rejected start date neither reaches the quote nor lets the user
// go on. If no option is checked, None goes to StartDateFault for judgement.
void TframeSubmission::LayoutSubmitStartDateNextClick() {
    TStartDateOption option = TStartDateOption::None;
    if (ui_->rbSection9AcceptanceStartDateTBA->isChecked()) option = TStartDateOption::ToBeAdvised;
    if (ui_->rbSection9AcceptanceStartDateFixed->isChecked()) option = TStartDateOption::Fixed;
    if (ui_->rbSection9AcceptanceStartDateAuto->isChecked()) option = TStartDateOption::Automatic;
    // The date field matters only for Fixed. With Automatic or To Be Advised checked, an empty or
    // half typed date still counts as valid.
    const bool valid = option != TStartDateOption::Fixed || ui_->txtSubmitAcceptanceStartDate->IsDateValid();
    const std::string fault =
        StartDateFault(option, valid, ui_->txtSubmitAcceptanceStartDate->Date(), ClockNow(), Status());
    if (!fault.empty()) {
        MessageDlg(fault, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    SaveToDataEntityAtAnyTime();
    ShowPage("TabItemApplicationDocuments");
}

// Goes home without the checks that Next makes; the input is stored as it stands.
void TframeSubmission::LayoutSubmitStartDateBackHomeClick() {
    SaveToDataEntityAtAnyTime();
    ui_->TMSFMXMemoDetail->clear();
    if (FAcceptance) FAcceptance->Clear();
    if (FBackToMainProcedure) FBackToMainProcedure(this);
}

// Loads the page except for the reference field, so a reference already typed there is not
// overwritten by the stored one.
void TframeSubmission::LoadAdditionalInfoButReference() {
    TValidationSectionHelpers::LoadSection(*FQuote, ui_->LayoutAdditionaInfo, kRowKey, {"txtSubmitCommisionRefNo"});
}

// Fast track uses a single reference field, other quotes a list with one reference per broker
// code. The list is rebuilt on each call because leaving the page by Next or Back empties it.
void TframeSubmission::ShowReferenceLayout() {
    const bool fastTrack = FQuote->IsFastTrack();
    ui_->LayoutCommisionRefNoFastTrack->setVisible(fastTrack);
    ui_->LayoutReferenceNumbers->setVisible(!fastTrack);
    if (!fastTrack) BuildCommissionReferenceList();
}

void TframeSubmission::LayoutSubmitApplicationDocumentsNextClick() {
    const TContactVerdict verdict =
        CheckContact(ui_->txtSubmitAppEmailAddress->text().toStdString(), ui_->txtSubmitAppCellNumber->text().toStdString());
    if (!verdict.Warning.empty())
        MessageDlg(verdict.Warning, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    // Saved before the verdict is acted on, so contact details that fail the check are kept in the
    // quote as well. A warning alone does not stop the user; only a verdict that has not passed
    // does.
    TValidationSectionHelpers::SaveSection(*FQuote, ui_->VertScrollBoxAppDocs->widget(), kRowKey);
    LoadAdditionalInfoButReference();
    // The remembered reference only fills an empty field and never replaces text that is already
    // there.
    if (ui_->txtSubmitCommisionRefNo->text().isEmpty()) {
        const std::string remembered = ReadCommisionRef();
        if (!remembered.empty()) ui_->txtSubmitCommisionRefNo->setText(QString::fromStdString(remembered));
    }
    if (!verdict.Passed()) return;
    ui_->LayoutAdditionaInfo->setEnabled(!IsSubmitted(Status()));
    // This visibility is also an input: LayoutFuneralNextClick demands an answer only when the
    // question was shown here.
    ui_->LayoutFuneralHealthQuestion->setVisible(FQuote->HasFuneralBenefitWithLinkedBenefits());
    ShowReferenceLayout();
    ShowPage("TabItemFuneral");
}

void TframeSubmission::LayoutSubmitApplicationDocumentsBackClick() { ShowPage("TabItemStartDate"); }

void TframeSubmission::LayoutFuneralNextClick() {
    // These three writes come before the answer is checked, so they stand even if the user is held
    // on the page. The page's own fields are saved only once the check has passed.
    FQuote->Store(TQuoteStore::FullApplication)->SetValues(kComSet, "0");
    StartDateKeysFromRadios();
    WriteCommisionRef(ui_->txtSubmitCommisionRefNo->text().toStdString());
    // For a submitted quote the submit page offers the documents button in place of Submit.
    if (IsSubmitted(Status())) {
        ui_->btnSubmitDocuments->setEnabled(true);
        ui_->btnSubmitDocuments->show();
        ui_->btnSubmitQuote->setEnabled(false);
    }
    // isHidden tells whether the question itself was hidden. isVisible would also be false
    // whenever a parent is not on screen, and the question would then be skipped.
    if (FuneralAnswerMissing(!ui_->LayoutFuneralHealthQuestion->isHidden(), ui_->cbSection6BFuneral->currentIndex(),
                             ui_->txtSection6BFuneralDetail->text().toStdString())) {
        MessageDlg(kFuneralUnanswered, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    TValidationSectionHelpers::SaveSection(*FQuote, ui_->LayoutAdditionaInfo, kRowKey);
    ClearCommissionReferenceList();
    ShowPage("TabItemSubmitToEAPP");
}

// Going back saves without checking the funeral answer, so an incomplete page does not hold the
// user.
void TframeSubmission::LayoutFunerlaBenefitBackClick() {
    TValidationSectionHelpers::SaveSection(*FQuote, ui_->LayoutAdditionaInfo, kRowKey);
    ClearCommissionReferenceList();
    WriteCommisionRef(ui_->txtSubmitCommisionRefNo->text().toStdString());
    ShowPage("TabItemApplicationDocuments");
}

void TframeSubmission::ClearCommissionReferenceList() { ui_->ListBoxCommisionSplit->clear(); }

// Rebuilds the list as a header at index 0 and one row per broker code. When a code occurs again
// its row is reused and the later values win: codes A, B, A give the header and two rows, with A
// showing the third entry.
void TframeSubmission::BuildCommissionReferenceList() {
    const std::vector<TCommissionRefRow> rows = CommissionReferenceRows(*FQuote);
    ui_->ListBoxCommisionSplit->clear();
    auto* head = new QListWidgetItem(ui_->ListBoxCommisionSplit);
    // A copy is used because the list takes ownership of an item's widget and deletes it on clear.
    // The model itself has to survive for the next build.
    QWidget* headCopy = sections::TApplicationUIHelper::GetClonedRUVObject(LayoutHeader, nullptr, "LayoutHeaderCopy");
    headCopy->show();
    // Only the height counts here; the width of 0 leaves the row's width to the list.
    head->setSizeHint(QSize(0, LayoutHeader->height()));
    // Without flags the header can be neither selected nor used.
    head->setFlags(Qt::NoItemFlags);
    ui_->ListBoxCommisionSplit->setItemWidget(head, headCopy);
    for (const TCommissionRefRow& r : rows) {
        QListWidgetItem* item = nullptr;
        // The search starts at 1 to pass over the header, which carries no code and would
        // otherwise match a row whose broker code is empty.
        for (int i = 1; i < ui_->ListBoxCommisionSplit->count() && !item; ++i)
            if (ui_->ListBoxCommisionSplit->item(i)->data(Qt::UserRole).toString().toStdString() == r.BrokerCode)
                item = ui_->ListBoxCommisionSplit->item(i);
        if (!item) {
            item = new QListWidgetItem(ui_->ListBoxCommisionSplit);
            item->setData(Qt::UserRole, QString::fromStdString(r.BrokerCode));
            item->setFlags(Qt::ItemIsEnabled);
            // The new item is already counted, so the first row under the header is named
            // LayoutRow2.
            QWidget* copy = sections::TApplicationUIHelper::GetClonedRUVObject(
                LayoutRowTemplate, nullptr, "LayoutRow" + QString::number(ui_->ListBoxCommisionSplit->count()));
            copy->show();
            ui_->ListBoxCommisionSplit->setItemWidget(item, copy);
        }
        item->setSizeHint(QSize(0, LayoutRowTemplate->height()));
        QWidget* copy = ui_->ListBoxCommisionSplit->itemWidget(item);
        auto part = [&](const char* style) { return qobject_cast<QWidget*>(TValidationSectionHelpers::GetObj(copy, style)); };
        if (auto* l = qobject_cast<QLabel*>(part("lblCommisionSplitBrokerName"))) l->setText(QString::fromStdString(r.NameText));
        if (auto* l = qobject_cast<QLabel*>(part("lblCommisionSplitHouseCode"))) l->setText(QString::fromStdString(r.HouseCode));
        if (auto* l = qobject_cast<QLabel*>(part("lblCommisionSplitFinancialAdvisorCode")))
            l->setText(QString::fromStdString(r.BrokerCode));
        if (auto* e = qobject_cast<QLineEdit*>(part("txtCommisionSplitRefNo"))) {
            // The edit carries its broker code, because the handler below needs it as the key when
            // it stores the reference.
            SetTagString(e, QString::fromStdString(r.BrokerCode));
            e->setMaxLength(15);
            e->setText(QString::fromStdString(r.Reference));
            // A reused row already has a connection from the earlier pass. Dropping it first keeps
            // one edit from storing its reference twice.
            e->disconnect(this);
            // The handler reads code and text from the edit when editing ends, so it needs nothing
            // from the loop. Capturing the pointer is enough, since the connection ends with the
            // edit.
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                StoreCommissionReference(*FQuote, TagString(e).toStdString(), e->text().toStdString());
            });
        }
    }
    // The rows made now stand in the page's Tab order where they are drawn.
    controls::FixTabOrder(Page("TabItemFuneral"));
}

// Reloads the additional information from the quote and builds the reference list again, since
// Next emptied it on the way here. The reference field keeps its text.
void TframeSubmission::LayoutSubmissionSubmitBackClick() {
    ui_->frameDocumentUpload1->FrameFinalizeAfterShow();
    LoadAdditionalInfoButReference();
    ShowReferenceLayout();
    ShowPage("TabItemFuneral");
}

// Closes the upload frame and saves this section and the documents page before control passes to
// the main procedure, which comes last.
void TframeSubmission::LayoutSubmissionSubmitBackToHomeClick() {
    ui_->frameDocumentUpload1->FrameFinalizeAfterShow();
    SaveToDataEntityAtAnyTime();
    ui_->TMSFMXMemoDetail->clear();
    SaveDocumentsPage();
    if (FAcceptance) FAcceptance->Clear();
    if (FBackToMainProcedure) FBackToMainProcedure(this);
}

void TframeSubmission::btnSubmitDocumentsClick() {
    if (FShowLoadingScreen) FShowLoadingScreen("Loading documents...", true, false, true);
    // The work runs delayed so that the event loop can paint the loading screen first; done at
    // once, it would block the painting.
    controls::TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            // Checked when the delayed work runs, not at the click. Without a policy number the
            // page still opens, but its content is disabled and the note that a submission is
            // needed is shown.
            const bool hasPolicy = FQuote && !FQuote->PolicyNumber().empty();
            ui_->LayoutDocuments->setEnabled(hasPolicy);
            ui_->lblSubmissionNeeded->setVisible(!hasPolicy);
            ui_->frameDocumentUpload1->FrameInitializeBeforeShow();
            ShowPage("TabItemSubmissionZORU");
            if (FHideLoadingScreen) FHideLoadingScreen();
        }),
        350);
}

// Returns to the submit page rather than leaving the section. The upload frame saves its data
// first and is finalized after that.
void TframeSubmission::LayoutSubmissionZORUBackToHomeClick() {
    ui_->frameDocumentUpload1->SaveToDataEntityAtAnyTime();
    ui_->frameDocumentUpload1->FrameFinalizeAfterShow();
    ShowPage("TabItemSubmitToEAPP");
}

// Unlike the Back button of this page, this one leaves the section, so both the section's fields
// and the documents are saved before the callback.
void TframeSubmission::LayoutSubmissionZORUNextClick() {
    SaveToDataEntityAtAnyTime();
    SaveDocumentsPage();
    if (FAcceptance) FAcceptance->Clear();
    if (FBackToMainProcedure) FBackToMainProcedure(this);
}

// Gives the checked option as a code, or an empty string when none is checked. The order of
// precedence, Automatic, then Fixed, then To Be Advised, matches LayoutSubmitStartDateNextClick.
std::string TframeSubmission::StartDateOptionCode() const {
    if (ui_->rbSection9AcceptanceStartDateAuto->isChecked()) return "AUTOMATIC";
    if (ui_->rbSection9AcceptanceStartDateFixed->isChecked()) return "FIXED";
    if (ui_->rbSection9AcceptanceStartDateTBA->isChecked()) return "TO_BE_ADVISED";
    return {};
}

// Copies the page's input out of the widgets into a plain value, which can then be used without
// touching them. It has to be called on the main thread, because it reads widgets.
TSubmitPageFacts TframeSubmission::SubmitPageFacts() const {
    TSubmitPageFacts f;
    f.StartDateOptionCode = StartDateOptionCode();
    f.EMail = ui_->txtSubmitAppEmailAddress->text().toStdString();
    f.Cell = ui_->txtSubmitAppCellNumber->text().toStdString();
    // Only index 1 is Yes; No (0) and no answer (-1) both give false.
    f.FuneralYes = ui_->cbSection6BFuneral->currentIndex() == 1;
    f.FuneralDetail = ui_->txtSection6BFuneralDetail->text().toStdString();
    f.UseZORU = ui_->frameDocumentUpload1->chkUseZORU()->isChecked();
    // Spaces around the reference are removed here, while e-mail and cell number are passed on as
    // typed.
    f.FastTrackReference = Trim(ui_->txtSubmitCommisionRefNo->text().toStdString());
    return f;
}


}  // namespace vx::wizard
