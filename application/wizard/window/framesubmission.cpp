#include "application/wizard/window/framesubmission.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/clock.h"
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

constexpr const char* kRowKey = "0";
constexpr const char* kAuto = "0_RBSTARTDATE_AUTO";
constexpr const char* kFixed = "0_RBSTARTDATE_FIXED";
constexpr const char* kTBA = "0_RBSTARTDATE_TBA";
constexpr const char* kStartDateKey = "STARTDATE_0";
constexpr const char* kComSet = "APP_COM_SET_0";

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

QScrollArea* ScrollBox(QWidget* page, const char* name, QWidget*& content) {
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content = new QWidget;
    content->setObjectName(QString(name) + "Content");
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

TframeSubmission::TframeSubmission(QWidget* parent) : QWidget(parent) {
    setObjectName("frameSubmission");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#frameSubmission { background: #FFFFFF; }");
    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName("TabControlSubmit");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tabs_);
    tabs_->addWidget(BuildStartDatePage());
    tabs_->addWidget(BuildContactPage());
    tabs_->addWidget(BuildAdditionalInfoPage());
    tabs_->addWidget(BuildSubmitPage());
    tabs_->addWidget(BuildDocumentsPage());
    auto* html = new QWidget;
    html->setObjectName("TabItemHTMComponent");
    HtPanel2 = new QTextBrowser(html);
    HtPanel2->setObjectName("HtPanel2");
    (new QVBoxLayout(html))->addWidget(HtPanel2);
    tabs_->addWidget(html);
    LayoutRowTemplate->hide();
    LayoutHeader->hide();
    tabs_->setCurrentIndex(0);
}

QWidget* TframeSubmission::Page(const char* name) const { return tabs_->findChild<QWidget*>(name); }

QPushButton* TframeSubmission::NavButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    SetStyleLookup(b, "CorvaneRedButton");
    b->setMinimumWidth(120);
    return b;
}

QWidget* TframeSubmission::NewPage(const char* name, const QString& title, QWidget*& content, QPushButton** headerLink) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(24, 16, 24, 16);
    l->setSpacing(12);
    auto* header = new QPushButton(title, page);
    header->setObjectName(QString(name) + "Header");
    header->setFlat(true);
    header->setCursor(headerLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    header->setFocusPolicy(headerLink ? Qt::StrongFocus : Qt::NoFocus);
    header->setStyleSheet("QPushButton { color: #003366; font-size: 20px; font-weight: bold; text-align: left; "
                          "border: none; background: transparent; padding: 0; }");
    if (headerLink) *headerLink = header;
    l->addWidget(header);
    content = page;
    return page;
}

QWidget* TframeSubmission::BuildStartDatePage() {
    QWidget* page = nullptr;
    NewPage("TabItemStartDate", "Start date", page);
    QWidget* content = nullptr;
    VertScrollBoxStartDate = ScrollBox(page, "VertScrollBoxStartDate", content);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 12, 0);
    cl->setSpacing(8);
    cl->addWidget(Text(content, "Immediate Cover", true, 16));
    cl->addWidget(Text(content, "Immediate cover is only available from the time that Corvane confirms receipt of the "
                                "application."));
    cl->addSpacing(8);
    cl->addWidget(Text(content, "Free cover", true, 16));
    cl->addWidget(Text(content, "Please read the conditions relating to Free cover below and then select one of the "
                                "following options."));
    cl->addWidget(Text(content, "Free cover is only available if you select:"));
    cl->addWidget(Text(content, "\u2022 An automatic starting date, or"));
    cl->addWidget(Text(content, "\u2022 A fixed starting date, but Corvane moves your chosen starting date forward "
                                "because the processing of your application is delayed."));
    cl->addWidget(Text(content, "Free cover will not be available until you advise us of your starting date, and then "
                                "only if you choose:"));
    cl->addWidget(Text(content, "\u2022 A fixed starting date, but Corvane moves your chosen starting date forward "
                                "because the processing of your application is delayed."));
    cl->addSpacing(12);
    auto radio = [&](const char* name, const QString& text) {
        auto* r = new controls::TKRadioButton(content);
        r->setObjectName(name);
        r->setText(text);
        r->SetGroupName("StartDate");
        connect(r, &QRadioButton::toggled, this, [this] { ComSetChanged(); });
        return r;
    };
    rbTBA = radio("rbSection9AcceptanceStartDateTBA", "Starting date to be advised");
    rbFixed = radio("rbSection9AcceptanceStartDateFixed", "Fixed starting date");
    txtSubmitAcceptanceStartDate = new controls::TVDateEdit(content);
    txtSubmitAcceptanceStartDate->setObjectName("txtSubmitAcceptanceStartDate");
    txtSubmitAcceptanceStartDate->SetEnabled(false);
    txtSubmitAcceptanceStartDate->setFixedWidth(180);
    auto* fixedRow = new QHBoxLayout;
    fixedRow->addWidget(rbFixed);
    fixedRow->addSpacing(16);
    fixedRow->addWidget(txtSubmitAcceptanceStartDate);
    fixedRow->addStretch(1);
    rbAuto = radio("rbSection9AcceptanceStartDateAuto",
                   "Automatic starting date (The starting date will be the first day of the month following the "
                   "acceptance of the benefits.)");
    rbAuto->setStyleSheet("QRadioButton { padding-right: 8px; }");
    cl->addWidget(rbTBA);
    cl->addLayout(fixedRow);
    auto* note = Text(content, "Start date can be changed under the \"Policy information\" tab.", false, 13);
    note->setContentsMargins(28, 0, 0, 0);
    note->setStyleSheet("color: #666666;");
    cl->addWidget(note);
    cl->addWidget(rbAuto);
    cl->addStretch(1);
    page->layout()->addWidget(VertScrollBoxStartDate);
    auto* buttons = new QHBoxLayout;
    QPushButton* home = NavButton(page, "LayoutSubmitStartDateBackHome", "Home");
    QPushButton* next = NavButton(page, "LayoutSubmitStartDateNext", "Next");
    connect(home, &QPushButton::clicked, this, [this] { LayoutSubmitStartDateBackHomeClick(); });
    connect(next, &QPushButton::clicked, this, [this] { LayoutSubmitStartDateNextClick(); });
    buttons->addWidget(home);
    buttons->addStretch(1);
    buttons->addWidget(next);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(buttons);
    return page;
}

QWidget* TframeSubmission::BuildContactPage() {
    QWidget* page = nullptr;
    NewPage("TabItemApplicationDocuments", "Application documents", page);
    QWidget* content = nullptr;
    VertScrollBoxAppDocs = ScrollBox(page, "VertScrollBoxAppDocs", content);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 12, 0);
    cl->setSpacing(8);
    cl->addWidget(Text(content, "I hereby instruct Corvane to email the application documents to:"));
    auto* emailRow = new QHBoxLayout;
    auto* emailLabel = Text(content, "Email address");
    emailLabel->setFixedWidth(160);
    txtSubmitAppEmailAddress = new controls::TKEdit(content);
    txtSubmitAppEmailAddress->setObjectName("txtSubmitAppEmailAddress");
    txtSubmitAppEmailAddress->setMaxLength(128);
    txtSubmitAppEmailAddress->setMaximumWidth(420);
    connect(txtSubmitAppEmailAddress, &QLineEdit::textEdited, this, [this] { ComSetChanged(); });
    emailRow->addWidget(emailLabel);
    emailRow->addWidget(txtSubmitAppEmailAddress, 1);
    emailRow->addStretch(0);
    cl->addLayout(emailRow);
    cl->addSpacing(12);
    cl->addWidget(Text(content, "I hereby instruct Corvane to send a SMS communication in respect of the application "
                                "process to:"));
    auto* cellRow = new QHBoxLayout;
    auto* cellLabel = Text(content, "Cell phone number");
    cellLabel->setFixedWidth(160);
    txtSubmitAppCellNumber = new controls::TKTMSFMXEdit(content);
    txtSubmitAppCellNumber->setObjectName("txtSubmitAppCellNumber");
    txtSubmitAppCellNumber->SetMaxLength(10);
    txtSubmitAppCellNumber->setMaxLength(10);
    txtSubmitAppCellNumber->SetEditType(controls::TEditType::etValidChars);
    txtSubmitAppCellNumber->SetValidChars("01234567890");
    txtSubmitAppCellNumber->setInputMethodHints(Qt::ImhDigitsOnly);
    txtSubmitAppCellNumber->setMaximumWidth(200);
    connect(txtSubmitAppCellNumber, &QLineEdit::textEdited, this, [this] {
        controls::TKTMSFMXEdit::OnTypingProc(txtSubmitAppCellNumber);
        ComSetChanged();
    });
    cellRow->addWidget(cellLabel);
    cellRow->addWidget(txtSubmitAppCellNumber, 1);
    cellRow->addStretch(1);
    cl->addLayout(cellRow);
    cl->addStretch(1);
    page->layout()->addWidget(VertScrollBoxAppDocs);
    auto* buttons = new QHBoxLayout;
    QPushButton* back = NavButton(page, "LayoutSubmitApplicationDocumentsBack", "Back");
    QPushButton* next = NavButton(page, "LayoutSubmitApplicationDocumentsNext", "Next");
    connect(back, &QPushButton::clicked, this, [this] { LayoutSubmitApplicationDocumentsBackClick(); });
    connect(next, &QPushButton::clicked, this, [this] { LayoutSubmitApplicationDocumentsNextClick(); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(next);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(buttons);
    return page;
}

QWidget* TframeSubmission::BuildAdditionalInfoPage() {
    QWidget* page = nullptr;
    NewPage("TabItemFuneral", "Additional info", page);
    QWidget* content = nullptr;
    QScrollArea* scroll = ScrollBox(page, "VertScrollBoxAdditionalInfo", content);
    LayoutAdditionaInfo = content;
    content->setObjectName("LayoutAdditionaInfo");
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 12, 0);
    cl->setSpacing(8);

    LayoutFuneralHealthQuestion = new QWidget(content);
    LayoutFuneralHealthQuestion->setObjectName("LayoutFuneralHealthQuestion");
    auto* fl = new QVBoxLayout(LayoutFuneralHealthQuestion);
    fl->setContentsMargins(0, 0, 0, 12);
    fl->setSpacing(8);
    fl->addWidget(Text(LayoutFuneralHealthQuestion, "Funeral benefit health question", true, 16));
    auto* question = Text(LayoutFuneralHealthQuestion,
                          "Have any of the children of the insured lives or extended family of the insured lives, to "
                          "your knowledge, ever been hospitalized, received treatment for any chronic condition or seen "
                          "a specialist in the last year?");
    SetControlHint(question, kFuneralQuestionHint);
    fl->addWidget(question);
    cbSection6BFuneral = new controls::TKComboBox(LayoutFuneralHealthQuestion);
    cbSection6BFuneral->setObjectName("cbSection6BFuneral");
    cbSection6BFuneral->addItems({"No", "Yes"});
    cbSection6BFuneral->setCurrentIndex(-1);
    cbSection6BFuneral->setFixedWidth(160);
    SetControlHint(cbSection6BFuneral, kFuneralQuestionHint);
    fl->addWidget(cbSection6BFuneral);
    fl->addWidget(Text(LayoutFuneralHealthQuestion, "If Yes, please provide full details. (including name of insured "
                                                     "life and medical condition or impairment)"));
    txtSection6BFuneralDetail = new controls::TKEdit(LayoutFuneralHealthQuestion);
    txtSection6BFuneralDetail->setObjectName("txtSection6BFuneralDetail");
    txtSection6BFuneralDetail->setMaxLength(128);
    SetControlHint(txtSection6BFuneralDetail, kFuneralDetailHint);
    fl->addWidget(txtSection6BFuneralDetail);
    cl->addWidget(LayoutFuneralHealthQuestion);

    LayoutCommisionRefNoFastTrack = new QWidget(content);
    LayoutCommisionRefNoFastTrack->setObjectName("LayoutCommisionRefNoFastTrack");
    auto* ftl = new QHBoxLayout(LayoutCommisionRefNoFastTrack);
    ftl->setContentsMargins(0, 0, 0, 0);
    auto* ftLabel = Text(LayoutCommisionRefNoFastTrack, "Commission or ZORU reference number");
    ftLabel->setWordWrap(false);
    txtSubmitCommisionRefNo = new controls::TKEdit(LayoutCommisionRefNoFastTrack);
    txtSubmitCommisionRefNo->setObjectName("txtSubmitCommisionRefNo");
    txtSubmitCommisionRefNo->setMaxLength(15);
    txtSubmitCommisionRefNo->setFixedWidth(200);
    SetControlHint(txtSubmitCommisionRefNo, kFastTrackReferenceHint);
    ftl->addWidget(ftLabel);
    ftl->addSpacing(12);
    ftl->addWidget(txtSubmitCommisionRefNo);
    ftl->addStretch(1);
    cl->addWidget(LayoutCommisionRefNoFastTrack);

    LayoutReferenceNumbers = new QWidget(content);
    LayoutReferenceNumbers->setObjectName("LayoutReferenceNumbers");
    auto* rl = new QVBoxLayout(LayoutReferenceNumbers);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(Text(LayoutReferenceNumbers, "Commission or ZORU reference number(s)", true, 16));
    // The models of the list's header and rows; the parts are found by style name.
    auto columns = [](QWidget* row, const QStringList& texts) {
        auto* hl = new QHBoxLayout(row);
        hl->setContentsMargins(8, 4, 8, 4);
        hl->setSpacing(12);
        const char* styles[] = {"lblCommisionSplitBrokerName", "txtCommisionSplitRefNo",
                                "lblCommisionSplitFinancialAdvisorCode", "lblCommisionSplitHouseCode"};
        const int widths[] = {0, 220, 150, 130};
        for (int i = 0; i < 4; ++i) {
            QWidget* w = nullptr;
            if (texts.isEmpty() && i == 1) {
                auto* e = new controls::TKEdit(row);
                e->setMaxLength(15);
                w = e;
            } else {
                auto* lbl = Text(row, texts.isEmpty() ? QString() : texts[i], !texts.isEmpty(), 13);
                w = lbl;
            }
            SetStyleLookup(w, styles[i]);
            if (widths[i]) w->setFixedWidth(widths[i]);
            hl->addWidget(w, widths[i] ? 0 : 1);
        }
    };
    LayoutHeader = new QWidget(LayoutReferenceNumbers);
    SetStyleLookup(LayoutHeader, "LayoutHeader");
    columns(LayoutHeader, {"Name", "Commission or ZORU reference number", "Financial adviser code", "Broker house code"});
    LayoutHeader->setFixedHeight(48);
    LayoutRowTemplate = new QWidget(LayoutReferenceNumbers);
    SetStyleLookup(LayoutRowTemplate, "LayoutRowTemplate");
    columns(LayoutRowTemplate, {});
    LayoutRowTemplate->setFixedHeight(48);
    ListBoxCommisionSplit = new QListWidget(LayoutReferenceNumbers);
    ListBoxCommisionSplit->setObjectName("ListBoxCommisionSplit");
    ListBoxCommisionSplit->setSelectionMode(QAbstractItemView::NoSelection);
    ListBoxCommisionSplit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxCommisionSplit->setMinimumHeight(170);
    ListBoxCommisionSplit->setStyleSheet("QListWidget { border: 1px solid #CCCCCC; background: #FFFFFF; }");
    rl->addWidget(LayoutHeader);
    rl->addWidget(LayoutRowTemplate);
    rl->addWidget(ListBoxCommisionSplit);
    cl->addWidget(LayoutReferenceNumbers);
    cl->addStretch(1);
    page->layout()->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    QPushButton* back = NavButton(page, "LayoutFunerlaBenefitBack", "Back");
    QPushButton* next = NavButton(page, "LayoutFuneralNext", "Next");
    connect(back, &QPushButton::clicked, this, [this] { LayoutFunerlaBenefitBackClick(); });
    connect(next, &QPushButton::clicked, this, [this] { LayoutFuneralNextClick(); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(next);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(buttons);
    return page;
}

QWidget* TframeSubmission::BuildSubmitPage() {
    QWidget* page = nullptr;
    QPushButton* header = nullptr;
    NewPage("TabItemSubmitToEAPP", "Submit application", page, &header);
    connect(header, &QPushButton::clicked, this, [this] { LayoutSubmissionSubmitBackClick(); });
    auto* l = static_cast<QVBoxLayout*>(page->layout());
    auto* grid = new QHBoxLayout;
    auto line = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(page);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFrame(false);
        e->setFixedWidth(180);
        // Plain text lines, without the field's background.
        e->setStyleSheet("QLineEdit { background: transparent; border: none; color: #333333; }");
        grid->addWidget(Text(page, label, true));
        grid->addWidget(e);
        grid->addSpacing(24);
        return e;
    };
    edtRefNo = line("edtRefNo", "Reference number:");
    edtPolNo = line("edtPolNo", "Policy number:");
    grid->addStretch(1);
    l->addLayout(grid);
    auto* actions = new QHBoxLayout;
    btnSubmitQuote = NavButton(page, "btnSubmitQuote", "Submit");
    btnSubmitDocuments = NavButton(page, "btnSubmitDocuments", "Documents");
    btnSubmitDocuments->hide();
    connect(btnSubmitQuote, &QPushButton::clicked, this, [this] {
        if (OnSubmit)
            OnSubmit();
        else
            MessageDlg("The submission of the application is not available in this version yet.",
                       TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    });
    connect(btnSubmitDocuments, &QPushButton::clicked, this, [this] { btnSubmitDocumentsClick(); });
    actions->addWidget(btnSubmitQuote);
    actions->addWidget(btnSubmitDocuments);
    actions->addStretch(1);
    l->addLayout(actions);
    memoLog = new QPlainTextEdit(page);
    memoLog->setObjectName("MemoSubmitLog");
    memoLog->setReadOnly(true);
    memoLog->setPlaceholderText("Progress of the submission");
    l->addWidget(memoLog, 1);
    auto* zoru = new QPushButton("Upload supporting documents after the application has been submitted.", page);
    zoru->setObjectName("lblZORUInformation");
    zoru->setFlat(true);
    zoru->setStyleSheet("QPushButton { color: #666666; text-align: left; border: none; background: transparent; }");
    connect(zoru, &QPushButton::clicked, this, [this] { LayoutSubmissionSubmitBackToHomeClick(); });
    l->addWidget(zoru);
    auto* buttons = new QHBoxLayout;
    QPushButton* back = NavButton(page, "LayoutSubmissionSubmitBack", "Back");
    QPushButton* home = NavButton(page, "LayoutSubmissionSubmitBackToHome", "Home");
    connect(back, &QPushButton::clicked, this, [this] { LayoutSubmissionSubmitBackClick(); });
    connect(home, &QPushButton::clicked, this, [this] { LayoutSubmissionSubmitBackToHomeClick(); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(home);
    l->addLayout(buttons);
    return page;
}

QWidget* TframeSubmission::BuildDocumentsPage() {
    QWidget* page = nullptr;
    QPushButton* header = nullptr;
    NewPage("TabItemSubmissionZORU", "Documentation", page, &header);
    connect(header, &QPushButton::clicked, this, [this] { LayoutSubmissionZORUBackToHomeClick(); });
    auto* l = static_cast<QVBoxLayout*>(page->layout());
    l->addWidget(Text(page, "Please remember to resubmit the application after new documents have been uploaded so "
                            "that it can be verified."));
    lblSubmissionNeeded = Text(page, kSubmissionNeeded);
    lblSubmissionNeeded->setObjectName("lblSubmissionNeeded");
    lblSubmissionNeeded->setStyleSheet("color: #E11B22;");
    lblSubmissionNeeded->hide();
    l->addWidget(lblSubmissionNeeded);
    LayoutDocuments = new QWidget(page);
    LayoutDocuments->setObjectName("LayoutDocuments");
    auto* dl = new QVBoxLayout(LayoutDocuments);
    dl->setContentsMargins(0, 0, 0, 0);
    docs_ = new TframeDocumentUpload(LayoutDocuments);
    dl->addWidget(docs_);
    l->addWidget(LayoutDocuments, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* back = NavButton(page, "LayoutSubmissionZORUBackToHome", "Back");
    QPushButton* next = NavButton(page, "LayoutSubmissionZORUNext", "Home");
    connect(back, &QPushButton::clicked, this, [this] { LayoutSubmissionZORUBackToHomeClick(); });
    connect(next, &QPushButton::clicked, this, [this] { LayoutSubmissionZORUNextClick(); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(next);
    l->addLayout(buttons);
    return page;
}

int TframeSubmission::Status() const { return FQuote ? FQuote->GetQuoteStatus() : 0; }

void TframeSubmission::ShowPage(const char* name) { tabs_->setCurrentWidget(Page(name)); }

void TframeSubmission::ShowStartDatePage() { ShowPage("TabItemStartDate"); }

void TframeSubmission::ComSetChanged() {
    if (FInitializing || !FQuote) return;
    FQuote->Store(TQuoteStore::FullApplication)->SetValues(kComSet, "0");
}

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
    FRunGuard = 0;
    txtSubmitAcceptanceStartDate->SetEnabled(false);
    docs_->ShowLoadingScreen = FShowLoadingScreen;
    docs_->HideLoadingScreen = FHideLoadingScreen;
    docs_->InitializeFrame(FQuote, FQuoteService);
    FInitializing = false;
}

void TframeSubmission::LoadDocumentsPage() {
    // The upload screen's own change handlers stay quiet while it is filled.
    const bool was = docs_->FInitializing;
    docs_->FInitializing = true;
    TValidationSectionHelpers::LoadSection(*FQuote, LayoutDocuments, kRowKey);
    docs_->FInitializing = was;
}

void TframeSubmission::SaveDocumentsPage() { TValidationSectionHelpers::SaveSection(*FQuote, LayoutDocuments, kRowKey); }

void TframeSubmission::ShortInitializeFrame() {
    if (!FQuote) return;
    FInitializing = true;
    LoadDocumentsPage();
    txtSubmitAcceptanceStartDate->SetDate(FQuote->InceptionDate());
    PopulateSubmissionDataFromDataEntity();
    txtSubmitAcceptanceStartDate->SetDate(FQuote->InceptionDate());
    ShowStartDatePage();
    if (FQuote->IsFastTrack()) {
        rbAuto->setChecked(true);
        VertScrollBoxStartDate->setEnabled(false);
    } else {
        VertScrollBoxStartDate->setEnabled(true);
    }
    if (IsSubmitted(Status())) {
        VertScrollBoxStartDate->setEnabled(false);
        VertScrollBoxAppDocs->setEnabled(false);
    } else {
        VertScrollBoxAppDocs->setEnabled(true);
    }
    edtRefNo->setText(QString::fromStdString(FQuote->ReferenceNo()));
    edtPolNo->setText(QString::fromStdString(FQuote->PolicyNumber()));
    FInitializing = false;
}

void TframeSubmission::PopulateSubmissionDataFromDataEntity() {
    const TStringList& ft = *FQuote->Store(TQuoteStore::FastTrackAcceptance);
    rbAuto->setChecked(ft.Values(kAuto) == "1");
    rbFixed->setChecked(ft.Values(kFixed) == "1");
    rbTBA->setChecked(ft.Values(kTBA) == "1");
    if (!rbAuto->isChecked() && !rbFixed->isChecked() && !rbTBA->isChecked()) rbFixed->setChecked(true);
    txtSubmitAcceptanceStartDate->SetDate(
        StrToFloatTolerant(FQuote->Store(TQuoteStore::FullApplication)->Values(kStartDateKey), 0));
    TValidationSectionHelpers::LoadSection(*FQuote, LayoutAdditionaInfo, kRowKey);
    TValidationSectionHelpers::LoadSection(*FQuote, VertScrollBoxAppDocs->widget(), kRowKey);
    if (Trim(txtSubmitAppEmailAddress->text().toStdString()).empty() && FQuote->Table(TQuoteTable::Applicants)) {
        TQuotePositionGuard guard(*FQuote);
        FQuote->Table(TQuoteTable::Applicants)->ClientDataSet().First();
        txtSubmitAppEmailAddress->setText(QString::fromStdString(FQuote->ApplicantEMail()));
        txtSubmitAppCellNumber->setText(QString::fromStdString(FQuote->ApplicantCellNumber()));
    }
    txtSubmitAcceptanceStartDate->SetEnabled(false);
}

void TframeSubmission::StartDateKeysFromRadios() {
    TStringList& ft = *FQuote->Store(TQuoteStore::FastTrackAcceptance);
    ft.SetValues(kAuto, rbAuto->isChecked() ? "1" : "0");
    ft.SetValues(kFixed, rbFixed->isChecked() ? "1" : "0");
    ft.SetValues(kTBA, rbTBA->isChecked() ? "1" : "0");
}

void TframeSubmission::SaveToDataEntityAtAnyTime() {
    if (!FQuote) return;
    StartDateKeysFromRadios();
    TValidationSectionHelpers::SaveSection(*FQuote, LayoutAdditionaInfo, kRowKey);
    FQuote->Store(TQuoteStore::FullApplication)
        ->SetValues(kStartDateKey, sv::DateText(txtSubmitAcceptanceStartDate->Date()));
}

void TframeSubmission::ClearComponents() {
    btnSubmitDocuments->hide();
    HtPanel2->clear();
    memoLog->clear();
    docs_->ClearComponents();
    ClearCommissionReferenceList();
}

void TframeSubmission::LayoutSubmitStartDateNextClick() {
    TStartDateOption option = TStartDateOption::None;
    if (rbTBA->isChecked()) option = TStartDateOption::ToBeAdvised;
    if (rbFixed->isChecked()) option = TStartDateOption::Fixed;
    if (rbAuto->isChecked()) option = TStartDateOption::Automatic;
    const bool valid = option != TStartDateOption::Fixed || txtSubmitAcceptanceStartDate->IsDateValid();
    const std::string fault =
        StartDateFault(option, valid, txtSubmitAcceptanceStartDate->Date(), ClockNow(), Status());
    if (!fault.empty()) {
        MessageDlg(fault, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    SaveToDataEntityAtAnyTime();
    ShowPage("TabItemApplicationDocuments");
}

void TframeSubmission::LayoutSubmitStartDateBackHomeClick() {
    SaveToDataEntityAtAnyTime();
    memoLog->clear();
    if (FBackToMainProcedure) FBackToMainProcedure(this);
}

void TframeSubmission::LoadAdditionalInfoButReference() {
    TValidationSectionHelpers::LoadSection(*FQuote, LayoutAdditionaInfo, kRowKey, {"txtSubmitCommisionRefNo"});
}

void TframeSubmission::ShowReferenceLayout() {
    const bool fastTrack = FQuote->IsFastTrack();
    LayoutCommisionRefNoFastTrack->setVisible(fastTrack);
    LayoutReferenceNumbers->setVisible(!fastTrack);
    if (!fastTrack) BuildCommissionReferenceList();
}

void TframeSubmission::LayoutSubmitApplicationDocumentsNextClick() {
    const TContactVerdict verdict =
        CheckContact(txtSubmitAppEmailAddress->text().toStdString(), txtSubmitAppCellNumber->text().toStdString());
    if (!verdict.Warning.empty())
        MessageDlg(verdict.Warning, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    TValidationSectionHelpers::SaveSection(*FQuote, VertScrollBoxAppDocs->widget(), kRowKey);
    LoadAdditionalInfoButReference();
    if (txtSubmitCommisionRefNo->text().isEmpty()) {
        const std::string remembered = ReadCommisionRef();
        if (!remembered.empty()) txtSubmitCommisionRefNo->setText(QString::fromStdString(remembered));
    }
    if (!verdict.Passed()) return;
    LayoutAdditionaInfo->setEnabled(!IsSubmitted(Status()));
    LayoutFuneralHealthQuestion->setVisible(FQuote->HasFuneralBenefitWithLinkedBenefits());
    ShowReferenceLayout();
    ShowPage("TabItemFuneral");
}

void TframeSubmission::LayoutSubmitApplicationDocumentsBackClick() { ShowPage("TabItemStartDate"); }

void TframeSubmission::LayoutFuneralNextClick() {
    FQuote->Store(TQuoteStore::FullApplication)->SetValues(kComSet, "0");
    StartDateKeysFromRadios();
    WriteCommisionRef(txtSubmitCommisionRefNo->text().toStdString());
    if (IsSubmitted(Status())) {
        btnSubmitDocuments->setEnabled(true);
        btnSubmitDocuments->show();
        btnSubmitQuote->setEnabled(false);
    }
    if (FuneralAnswerMissing(!LayoutFuneralHealthQuestion->isHidden(), cbSection6BFuneral->currentIndex(),
                             txtSection6BFuneralDetail->text().toStdString())) {
        MessageDlg(kFuneralUnanswered, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    TValidationSectionHelpers::SaveSection(*FQuote, LayoutAdditionaInfo, kRowKey);
    ClearCommissionReferenceList();
    ShowPage("TabItemSubmitToEAPP");
}

void TframeSubmission::LayoutFunerlaBenefitBackClick() {
    TValidationSectionHelpers::SaveSection(*FQuote, LayoutAdditionaInfo, kRowKey);
    ClearCommissionReferenceList();
    WriteCommisionRef(txtSubmitCommisionRefNo->text().toStdString());
    ShowPage("TabItemApplicationDocuments");
}

void TframeSubmission::ClearCommissionReferenceList() { ListBoxCommisionSplit->clear(); }

void TframeSubmission::BuildCommissionReferenceList() {
    const std::vector<TCommissionRefRow> rows = CommissionReferenceRows(*FQuote);
    ListBoxCommisionSplit->clear();
    auto* head = new QListWidgetItem(ListBoxCommisionSplit);
    QWidget* headCopy = sections::TApplicationUIHelper::GetClonedRUVObject(LayoutHeader, nullptr, "LayoutHeaderCopy");
    headCopy->show();
    head->setSizeHint(QSize(0, LayoutHeader->height()));
    head->setFlags(Qt::NoItemFlags);
    ListBoxCommisionSplit->setItemWidget(head, headCopy);
    for (const TCommissionRefRow& r : rows) {
        QListWidgetItem* item = nullptr;
        for (int i = 1; i < ListBoxCommisionSplit->count() && !item; ++i)
            if (ListBoxCommisionSplit->item(i)->data(Qt::UserRole).toString().toStdString() == r.BrokerCode)
                item = ListBoxCommisionSplit->item(i);
        if (!item) {
            item = new QListWidgetItem(ListBoxCommisionSplit);
            item->setData(Qt::UserRole, QString::fromStdString(r.BrokerCode));
            item->setFlags(Qt::ItemIsEnabled);
            QWidget* copy = sections::TApplicationUIHelper::GetClonedRUVObject(
                LayoutRowTemplate, nullptr, "LayoutRow" + QString::number(ListBoxCommisionSplit->count()));
            copy->show();
            ListBoxCommisionSplit->setItemWidget(item, copy);
        }
        item->setSizeHint(QSize(0, LayoutRowTemplate->height()));
        QWidget* copy = ListBoxCommisionSplit->itemWidget(item);
        auto part = [&](const char* style) { return qobject_cast<QWidget*>(TValidationSectionHelpers::GetObj(copy, style)); };
        if (auto* l = qobject_cast<QLabel*>(part("lblCommisionSplitBrokerName"))) l->setText(QString::fromStdString(r.NameText));
        if (auto* l = qobject_cast<QLabel*>(part("lblCommisionSplitHouseCode"))) l->setText(QString::fromStdString(r.HouseCode));
        if (auto* l = qobject_cast<QLabel*>(part("lblCommisionSplitFinancialAdvisorCode")))
            l->setText(QString::fromStdString(r.BrokerCode));
        if (auto* e = qobject_cast<QLineEdit*>(part("txtCommisionSplitRefNo"))) {
            SetTagString(e, QString::fromStdString(r.BrokerCode));
            e->setMaxLength(15);
            e->setText(QString::fromStdString(r.Reference));
            e->disconnect(this);
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                StoreCommissionReference(*FQuote, TagString(e).toStdString(), e->text().toStdString());
            });
        }
    }
}

void TframeSubmission::LayoutSubmissionSubmitBackClick() {
    docs_->FrameFinalizeAfterShow();
    LoadAdditionalInfoButReference();
    ShowReferenceLayout();
    ShowPage("TabItemFuneral");
}

void TframeSubmission::LayoutSubmissionSubmitBackToHomeClick() {
    docs_->FrameFinalizeAfterShow();
    SaveToDataEntityAtAnyTime();
    memoLog->clear();
    SaveDocumentsPage();
    if (FBackToMainProcedure) FBackToMainProcedure(this);
}

void TframeSubmission::btnSubmitDocumentsClick() {
    if (FShowLoadingScreen) FShowLoadingScreen("Loading documents...", true, false, true);
    controls::TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            const bool hasPolicy = FQuote && !FQuote->PolicyNumber().empty();
            LayoutDocuments->setEnabled(hasPolicy);
            lblSubmissionNeeded->setVisible(!hasPolicy);
            docs_->FrameInitializeBeforeShow();
            ShowPage("TabItemSubmissionZORU");
            if (FHideLoadingScreen) FHideLoadingScreen();
        }),
        350);
}

void TframeSubmission::LayoutSubmissionZORUBackToHomeClick() {
    docs_->SaveToDataEntityAtAnyTime();
    docs_->FrameFinalizeAfterShow();
    ShowPage("TabItemSubmitToEAPP");
}

void TframeSubmission::LayoutSubmissionZORUNextClick() {
    SaveToDataEntityAtAnyTime();
    SaveDocumentsPage();
    if (FBackToMainProcedure) FBackToMainProcedure(this);
}

std::unique_ptr<sections::ISectionFrame> MakeSubmissionFrame() { return std::make_unique<TframeSubmission>(); }

}  // namespace vx::wizard
