/*
 * Shows the state of one quote file: header fields, stage boxes with a progress ring, and a card
 * per person. InitializeQuoteStatusScreen is the entry; it resets the panel, reads the file and
 * takes the cards from the stored service reply or from the quote's own lives. A reload fetches
 * the reply on a worker, writes it to the file and then runs the same entry again, so the panel is
 * filled from the file and not from the reply directly. FQuoteType must be set before cards are
 * added, because it decides their columns, and FrameResize has to follow to give them their
 * widths.
 */
#include "app/mainwindow/window/framequotestatus.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <thread>

#include <ui_framequotestatus.h>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/core/fontrules.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/mainwindow/core/policystatus.h"
#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "services/redact.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {

namespace {

QString StatusQt(const std::string& s) { return QString::fromStdString(s); }

// Used both for the line inside a card and for the width sum in FrameResize, so the two stay in
// step.
constexpr int kSeparatorWidth = 1;

// The rules find widgets by object name and by the styleLookup property, which MakeRolePlayerCard
// sets as it builds a card; changing either there silently drops the styling.
const char* kStatusStyle = R"(
QFrame#RectanglePolicyHeader { background: #FFFFFF; border: 1px solid #CCCCCC; border-radius: 6px; }
QFrame#RectanglePolicyHeader QLabel, QFrame#RectanglePolicyHeader QLineEdit { background: transparent; border: none; padding: 0; }
QScrollArea#HorzScrollBox1, QWidget#LayoutStatusQuoteInfo { background: transparent; }
QLabel#lblPackage { color: #003366; font-weight: bold; }
QLineEdit[styleLookup="StatusInfoEdit"] { color: #666666; }
QFrame[styleLookup="RectangleRolePlayer"] { background: #FFFFFF; border: 1px solid #CCCCCC; border-radius: 6px; }
QFrame[styleLookup="RectangleRolePlayer"] QLabel { background: transparent; border: none; }
QLabel[styleLookup="RolePlayerName"] { color: #003366; font-weight: bold; }
QFrame[styleLookup="LayoutMiddle"] { background: #CCCCCC; border: none; }
)";

// One person card, built as the hidden template is.
QFrame* MakeRolePlayerCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setProperty("styleLookup", "RectangleRolePlayer");
    // The Maximum policy keeps a card from growing taller than its content when the panel has room
    // to spare.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);

    auto* left = new QWidget(card);
    left->setObjectName("LayoutLeft");
    left->setProperty("styleLookup", "LayoutLeft");
    auto* leftRows = new QVBoxLayout(left);
    leftRows->setContentsMargins(0, 0, 0, 0);
    leftRows->setSpacing(4);
    auto* name = new QLabel(left);
    name->setObjectName("lblRolePlayerName");
    name->setProperty("styleLookup", "RolePlayerName");
    // Plain text, so that characters such as < in a person's name appear as typed; the benefits
    // and events labels are rich text because they receive HTML.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    auto* benefits = new QLabel(left);
    benefits->setObjectName("HtPanelBenefits");
    benefits->setProperty("styleLookup", "HtPanelBenefits");
    benefits->setTextFormat(Qt::RichText);
    benefits->setWordWrap(true);
    leftRows->addWidget(name);
    leftRows->addWidget(benefits);
    leftRows->addStretch(1);

    auto* middle = new QFrame(card);
    middle->setObjectName("LayoutMiddle");
    middle->setProperty("styleLookup", "LayoutMiddle");
    middle->setFixedWidth(kSeparatorWidth);

    auto* right = new QWidget(card);
    right->setObjectName("LayoutRight");
    auto* rightRows = new QVBoxLayout(right);
    rightRows->setContentsMargins(0, 0, 0, 0);
    auto* events = new QLabel(right);
    events->setObjectName("HtPanelEvents");
    events->setProperty("styleLookup", "HtPanelEvents");
    events->setTextFormat(Qt::RichText);
    events->setWordWrap(true);
    rightRows->addWidget(events);
    rightRows->addStretch(1);

    row->addWidget(left);
    row->addWidget(middle);
    // Only the right column stretches: FrameResize fixes the left one's width and this one takes
    // what remains.
    row->addWidget(right, 1);
    return card;
}

// Runs the call on a short-lived worker and hands its reply to the main thread.
template <class Call, class Done>
void RunStatusOnWorker(Call call, Done done) {
    // The thread is detached and nothing waits for it, so the call must own its data and keep away
    // from widgets. It must not throw either, as an exception leaving a thread ends the program.
    // The second callback runs on the main thread.
    std::thread([call = std::move(call), done = std::move(done)]() mutable {
        auto reply = call();
        MainThreadDispatcher().Queue([reply = std::move(reply), done = std::move(done)]() mutable { done(reply); });
    }).detach();
}

}  // namespace

TframeQuoteStatus::TframeQuoteStatus(TQuoteStatusHost host, QWidget* parent)
    : QFrame(parent), host_(std::move(host)), form_(std::make_unique<Ui::TframeQuoteStatusForm>()) {
    form_->setupUi(this);
    setStyleSheet(kStatusStyle);
    // With this default in place ImgReloadStatusClick can call RegisteredCodes unchecked; the
    // other host functions may stay empty and are tested before use.
    if (!host_.RegisteredCodes)
        host_.RegisteredCodes = [] {
            return std::make_pair(advisers::TRegistrationHelper::GetDefaultRegisteredHouseCode(),
                                  advisers::TRegistrationHelper::GetDefaultRegisteredUserCode());
        };
    form_->ImgReloadStatus->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    form_->HorzScrollBox1->setWidget(form_->LayoutStatusQuoteInfo);
    form_->LayoutStatusQuoteInfo->move(0, 0);
    // Text from the quote file is shown literally, and it wraps, so the header's height depends on
    // its width; FrameResize relies on that.
    for (QLabel* l : {form_->lblPackage, form_->lblPreparedBy, form_->lblQuoteAlias}) {
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
    }
    // The read-only edits line up with the labels above them.
    for (QLineEdit* e : {form_->edtModifiedDate, form_->edtReferenceNo, form_->edtPolicyNo}) {
        e->setTextMargins(0, 0, 0, 0);
        e->setContentsMargins(0, 0, 0, 0);
        // Keeps the display-only fields out of the tab order and without a cursor.
        e->setFocusPolicy(Qt::NoFocus);
    }
    form_->HorzScrollBox1->viewport()->setAutoFillBackground(false);
    // The header's rows follow its own width, which its layout settles after the panel's.
    form_->HorzScrollBox1->viewport()->installEventFilter(this);
    form_->RectanglePolicyHeader->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    controls::TCircleProgress* ring = form_->CircleProgress1;
    ring->SetProgressColor(0xFFE11B22);
    ring->SetProgressBackgroundColor(0xFFCCCCCC);
    ring->SetProgressTextColor(0xFF003366);
    ring->SetProgressWith(10);
    ring->SetProgressTextSize(15);

    // This template stays hidden and is not put in RectangleList, so ClearRolePlayers leaves it
    // alone.
    RectangleRolePlayer = MakeRolePlayerCard(this);
    RectangleRolePlayer->setObjectName("RectangleRolePlayer");
    RectangleRolePlayer->hide();

    // The toggled signal also fires when code changes a box, so ShowStatusCode and the reset in
    // InitializeQuoteStatusScreen run through these handlers too.
    connect(form_->chkQuoteIssued, &QCheckBox::toggled, this, [this] { chkQuoteIssuedChange(); });
    connect(form_->chkQuoteSubmitted, &QCheckBox::toggled, this, [this] { chkQuoteSubmittedChange(); });
    connect(form_->ImgReloadStatus, &QToolButton::clicked, this, [this] { frameQuoteStatus1ImgReloadStatusClick(); });
    form_->ImgReloadStatus->hide();
    controls::TFMXFontChanger::SetDefaultFont(this);
}

// Defined here, where the generated form is a complete type, as the unique_ptr needs in order to
// delete it.
TframeQuoteStatus::~TframeQuoteStatus() = default;

// These accessors hand out the form's own widgets; the panel keeps ownership, so callers must not
// delete them.
QWidget* TframeQuoteStatus::LayoutQuoteStatus() const { return form_->LayoutQuoteStatus; }
QLabel* TframeQuoteStatus::lblPackage() const { return form_->lblPackage; }
QLabel* TframeQuoteStatus::lblPreparedBy() const { return form_->lblPreparedBy; }
QLabel* TframeQuoteStatus::lblQuoteAlias() const { return form_->lblQuoteAlias; }
QLineEdit* TframeQuoteStatus::edtModifiedDate() const { return form_->edtModifiedDate; }
QLineEdit* TframeQuoteStatus::edtReferenceNo() const { return form_->edtReferenceNo; }
QLineEdit* TframeQuoteStatus::edtPolicyNo() const { return form_->edtPolicyNo; }
controls::TCircleProgress* TframeQuoteStatus::CircleProgress1() const { return form_->CircleProgress1; }
QCheckBox* TframeQuoteStatus::chkQuoteQuoting() const { return form_->chkQuoteQuoting; }
QCheckBox* TframeQuoteStatus::chkQuoteApplication() const { return form_->chkQuoteApplication; }
QCheckBox* TframeQuoteStatus::chkQuoteSubmitted() const { return form_->chkQuoteSubmitted; }
QCheckBox* TframeQuoteStatus::chkQuoteIssued() const { return form_->chkQuoteIssued; }
QLabel* TframeQuoteStatus::lblLastRefreshDate() const { return form_->lblLastRefreshDate; }
QToolButton* TframeQuoteStatus::ImgReloadStatus() const { return form_->ImgReloadStatus; }
QPushButton* TframeQuoteStatus::btnOpenProposal() const { return form_->btnOpenProposal; }
QPushButton* TframeQuoteStatus::btnDeleteProposal() const { return form_->btnDeleteProposal; }

// Ticking a stage ticks the earlier ones, while unticking changes nothing else. Ticking Submitted
// here may run its own handler first; the repeated calls then do nothing, since setting a box to
// its present state emits no signal. They still matter when Submitted was already ticked.
void TframeQuoteStatus::chkQuoteIssuedChange() {
    if (!form_->chkQuoteIssued->isChecked()) return;
    form_->chkQuoteSubmitted->setChecked(true);
    form_->chkQuoteApplication->setChecked(true);
    form_->chkQuoteQuoting->setChecked(true);
}

void TframeQuoteStatus::chkQuoteSubmittedChange() {
    if (!form_->chkQuoteSubmitted->isChecked()) return;
    form_->chkQuoteApplication->setChecked(true);
    form_->chkQuoteQuoting->setChecked(true);
}

void TframeQuoteStatus::ShowStatusCode(const std::string& code) {
    const TStageRow* row = FindStage(code);
    // An unknown code leaves the boxes and the ring as they were.
    if (!row) return;
    // Boxes are set from the earliest stage to the latest. Going from all four ticked to a row
    // with only quote and application, the last two are unticked, their handlers return at once
    // and the first two stay ticked. A later stage set to true ticks the earlier ones whatever the
    // row says for them.
    form_->chkQuoteQuoting->setChecked(row->Quote());
    form_->chkQuoteApplication->setChecked(row->Application());
    form_->chkQuoteSubmitted->setChecked(row->Submitted());
    form_->chkQuoteIssued->setChecked(row->Issued());
    form_->CircleProgress1->SetProgressText(StatusQt(std::string(row->RingText)));
    form_->CircleProgress1->SetProgressPercentage(row->Percent);
}

void TframeQuoteStatus::ClearRolePlayers() {
    QWidget* area = form_->LayoutQuoteStatus;
    // Painting is held back until all cards are gone, so the panel does not flicker through
    // half-removed states.
    area->setUpdatesEnabled(false);
    for (QFrame* card : RectangleList) {
        card->setParent(nullptr);
        // Deleted at once and not later, so the layout holds no old card when the next quote's
        // cards are inserted. The list is cleared right after, as its pointers are no longer
        // valid.
        delete card;
    }
    RectangleList.clear();
    area->setUpdatesEnabled(true);
}

void TframeQuoteStatus::FinalizeQuoteStatusScreen() { ClearRolePlayers(); }

void TframeQuoteStatus::AddCard(const TPersonCard& card) {
    QFrame* c = MakeRolePlayerCard(form_->LayoutQuoteStatus);
    // Numbers start at 1 again after each clear: the first card is RectangleRolePlayer1, which
    // keeps it apart from the unnumbered template.
    c->setObjectName(QString("RectangleRolePlayer%1").arg(RectangleList.size() + 1));
    c->findChild<QLabel*>("lblRolePlayerName")->setText(StatusQt(card.Name));
    c->findChild<QLabel*>("HtPanelBenefits")->setText(StatusQt(card.BenefitsHtml));
    c->findChild<QLabel*>("HtPanelEvents")->setText(StatusQt(card.EventsHtml));
    // Only a full application has the events column; for other quotes the line and the right side
    // are hidden, and FrameResize gives the left side the whole width.
    const bool fullApp = FQuoteType == TQuoteType::qtFullApp;
    c->findChild<QWidget*>("LayoutMiddle")->setVisible(fullApp);
    c->findChild<QWidget*>("LayoutRight")->setVisible(fullApp);
    c->setProperty("Tag", 0);
    // The cast is unchecked, so the form must keep a vertical box layout here.
    auto* rows = static_cast<QVBoxLayout*>(form_->LayoutQuoteStatus->layout());
    // With five items in the layout the card goes in at index 4 and the last item moves to 5, so
    // cards keep the order in which they are added.
    rows->insertWidget(rows->count() - 1, c);  // before the closing spacer
    controls::TFMXFontChanger::SetDefaultFont(c);
    c->show();
    RectangleList.push_back(c);
}

void TframeQuoteStatus::AddFileCards(const std::string& lifeTags, const std::string& benefitTags) {
    QWidget* area = form_->LayoutQuoteStatus;
    area->setUpdatesEnabled(false);
    const TFormatSettings fs = GetAppFormatSettings();
    for (const TPersonCard& card : FileCards(lifeTags, benefitTags, controls::DefaultFont().Family, &fs)) AddCard(card);
    area->setUpdatesEnabled(true);
}

void TframeQuoteStatus::ShowQuoteLives(const std::string& lifeTags, const std::string& benefitTags, int quoteStatus) {
    AddFileCards(lifeTags, benefitTags);
    // The status is narrowed to a signed byte before the lookup, so 255 would arrive as -1.
    // Without a matching stage the boxes stay as the caller left them.
    if (const auto stage = QuoteStatusStage(static_cast<std::int8_t>(quoteStatus))) ShowStatusCode(std::string(*stage));
}

// Returns true once the JSON is parsed, even if it yields no card; the caller checks RectangleList
// for that. On a parse failure nothing on the panel has been changed yet.
bool TframeQuoteStatus::ShowPolicyEvents(const std::string& json) {
    TPolicy policy;
    try {
        policy = TApplitionEvents::GetPolicy(json);
    } catch (const std::exception& e) {
        TApplitionEvents::CleanupPolicy(policy);
        LogMessage(std::string(" Exception parsing events JSON. ") + e.what());
        // The reply goes to the log only by way of RedactJSONForLog.
        LogMessage(RedactJSONForLog(json));
        return false;
    }
    QWidget* area = form_->LayoutQuoteStatus;
    area->setUpdatesEnabled(false);
    if (const auto code = LatestEventCode(policy.events)) ShowStatusCode(*code);
    for (const TPersonCard& card : JsonCards(policy, controls::DefaultFont().Family, GetAppFormatSettings()))
        AddCard(card);
    area->setUpdatesEnabled(true);
    // Comes last because the cards are built from the policy; the failure path above cleans up as
    // well.
    TApplitionEvents::CleanupPolicy(policy);
    return true;
}

void TframeQuoteStatus::InitializeQuoteStatusScreen(const std::string& INIFileName, const std::string&) {
    // Stored before the file is read, since a later reload writes to this name and shows it again.
    FINIFileName = INIFileName;
    // Starting point for every quote: only Quoting is ticked. A stage found below changes this,
    // and without one it stays.
    form_->chkQuoteIssued->setChecked(false);
    form_->chkQuoteSubmitted->setChecked(false);
    form_->chkQuoteApplication->setChecked(false);
    form_->chkQuoteQuoting->setChecked(true);
    ClearRolePlayers();

    TQuoteStatusFile file;
    try {
        file = ReadQuoteStatusFile(INIFileName, GetAppFormatSettings());
    } catch (const std::exception& e) {
        // Shown as a missing file: nothing of another quote stays in view.
        LogMessage(std::string("Exception reading the quote status of ") + INIFileName + ". " + e.what());
        // Replaces whatever was read so far, so Exists has its default again and the fields set
        // below carry nothing from the failed read.
        file = TQuoteStatusFile{};
    }
    FReferenceNo = file.ReferenceNo;
    FPolicyNo = file.PolicyNo;
    form_->lblPackage->setText(StatusQt(file.Package));
    form_->lblPreparedBy->setText(StatusQt(file.PreparedBy));
    form_->lblQuoteAlias->setText(StatusQt(file.QuoteAlias));
    form_->edtModifiedDate->setText(StatusQt(file.ModifiedDate));
    form_->edtReferenceNo->setText(StatusQt(file.ReferenceText));
    form_->edtPolicyNo->setText(StatusQt(file.PolicyText));
    form_->edtPolicyNo->setVisible(!file.PolicyText.empty());
    form_->lblLastRefreshDate->setText(StatusQt(file.RefreshText));
    if (file.Exists) {
        if (!file.Json.empty()) {
            // Set before any card is added, because AddCard reads it to choose between one and two
            // columns.
            FQuoteType = TQuoteType::qtFullApp;
            form_->ImgReloadStatus->show();
            // A reply that names no one still leaves the quote's own lives in view.
            if (ShowPolicyEvents(file.Json) && RectangleList.empty()) AddFileCards(file.LifeTags, file.BenefitTags);
        } else {
            FQuoteType = TQuoteType::qtNormal;
            form_->ImgReloadStatus->hide();
            // With no stored reply, both the cards and the stage come from the quote file itself.
            ShowQuoteLives(file.LifeTags, file.BenefitTags, file.QuoteStatus);
        }
    } else {
        FQuoteType = TQuoteType::qtNormal;
        form_->ImgReloadStatus->hide();
    }
    // New cards have no fixed column width yet, and changed header texts may wrap to another
    // height.
    FrameResize();
}

void TframeQuoteStatus::frameQuoteStatus1ImgReloadStatusClick() {
    if (SessionSignedIn()) {
        ImgReloadStatusClick();
        return;
    }
    if (!host_.AskLoginThenRun) return;
    QPointer<TframeQuoteStatus> self(this);
    // After signing in the click is run again from the top, so the session is checked anew. The
    // guarded pointer covers a panel closed while the question was open.
    host_.AskLoginThenRun([self] {
        if (self) self->frameQuoteStatus1ImgReloadStatusClick();
    });
}

void TframeQuoteStatus::ImgReloadStatusClick() {
    // The flag is set here and cleared in the reply handler, both on the main thread, so it needs
    // no lock.
    if (reloading_) return;  // one call at a time
    reloading_ = true;
    if (host_.ShowLoading) host_.ShowLoading(kGettingQuoteStatus, true, true, true);
    // Read here, on the main thread, before the worker starts.
    const std::string file = FINIFileName, reference = FReferenceNo;
    const auto [houseCode, adviserCode] = host_.RegisteredCodes();
    QPointer<TframeQuoteStatus> self(this);
    // The worker gets copies of the codes and the reference and touches nothing of the panel.
    RunStatusOnWorker([houseCode, adviserCode, reference] { return FetchPolicyStatus(houseCode, adviserCode, reference); },
                      [self, file](const TPolicyStatusReply& reply) {
                          if (reply.Ok) {
                              try {
                                  // Stored before the check for the panel, so a reply is kept even
                                  // when the panel has gone. It goes to the file that was shown at
                                  // the click, not to the one shown now.
                                  StorePolicyStatusReply(file, reply.RawJSON, ClockNow(), GetAppFormatSettings());
                              } catch (const std::exception& e) {
                                  // A failed write is logged and does not stop the steps below,
                                  // which release the flag and hide the overlay.
                                  LogMessage(std::string("Error storing the quote status in ") + file + ". " + e.what());
                              }
                          }
                          if (!self) return;
                          self->reloading_ = false;
                          // Runs for a failed request too, and uses the present file name: if
                          // another quote was opened meanwhile, that one stays in view.
                          self->InitializeQuoteStatusScreen(self->FINIFileName);
                          if (self->host_.HideLoading) self->host_.HideLoading();
                      });
}

void TframeQuoteStatus::FrameResize() {
    QScrollArea* vert = form_->VertScrollBoxStatus;
    const QMargins m = form_->LayoutQuoteStatus->layout()->contentsMargins();
    const int available = std::max(0, vert->viewport()->width() - m.left() - m.right());
    for (QFrame* card : RectangleList) {
        QWidget* left = card->findChild<QWidget*>("LayoutLeft");
        const QMargins cm = card->layout()->contentsMargins();
        const int inner = std::max(0, available - cm.left() - cm.right());
        const int spacing = card->layout()->spacing();
        // For a full application the separator and the two gaps come off before halving. With 621
        // available and margins of 10 on each side, inner is 601, the left column gets (601 - 1 -
        // 20) / 2 = 290, and 290 remain for the right. The lower bound of 0 keeps a very narrow
        // panel from producing a negative width.
        left->setFixedWidth(FQuoteType == TQuoteType::qtFullApp ? std::max(0, (inner - kSeparatorWidth - 2 * spacing) / 2)
                                                                : inner);
    }
    // The rows take the header's width and its labels wrap there: at the window's smallest
    // size a long name or alias ran out of the header behind a sideways scroll bar.
    QWidget* info = form_->LayoutStatusQuoteInfo;
    QScrollArea* horz = form_->HorzScrollBox1;
    const int width = horz->viewport()->width();
    // Wrapped labels need more height as the width shrinks, so the height is asked for this exact
    // width; the plain size hint serves only a widget whose height does not depend on it.
    const int height = info->hasHeightForWidth() ? info->heightForWidth(width) : info->sizeHint().height();
    horz->setFixedHeight(height);
    info->resize(width, height);
}

void TframeQuoteStatus::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    // Widths measured before the panel was visible may not be the final ones, so they are taken
    // again here.
    FrameResize();
}

bool TframeQuoteStatus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->HorzScrollBox1->viewport() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // FrameResize sets the height of this scroll area, which resizes the viewport again.
        // Reacting to width changes only keeps that from calling FrameResize over and over.
        if (resize->size().width() != resize->oldSize().width()) FrameResize();
    }
    // The event is only observed; passing it on lets the viewport handle its resize as usual.
    return QFrame::eventFilter(watched, event);
}

void TframeQuoteStatus::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    FrameResize();
}

}  // namespace vx::mainwindow
