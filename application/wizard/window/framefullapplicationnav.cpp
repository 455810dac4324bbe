// The hub's main page in motion: a circle's click, the role-player popup and the
// procedure that prepares and shows each section's page.
#include "application/wizard/window/hubnavigation.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/core/fasttrack.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/wizard/window/framefullapplication.h"
#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "productmodel/access/pmstoredproc.h"
#include "quotemodel/acceptance.h"
#include "quoteservice/quoteservice.h"
#include "services/betausers.h"

namespace vx::wizard {

using namespace sections;
using namespace navigation;
using advisers::TRegistrationHelper;
using controls::SetStyleLookup;
using controls::SetWidgetTag;
using controls::TDelayedExecution;
using controls::WidgetTag;

namespace {

// Both heights go into the items' size hints and into the sum that ShowRolePlayerPercentages turns
// into the popup's height, so the rows and the popup change together.
constexpr int kRowHeight = 50;
constexpr int kHeadingHeight = 40;
constexpr int kListMargin = 3;
// The bubble's size also gives its place in a row: with a list 534 wide and rows 50 high it is put
// at x = 534 - 64 - 4 = 466 and y = 25 - 17 = 8.
constexpr int kBubbleWidth = 64, kBubbleHeight = 34;
const QColor kPressed(0xCC, 0xCC, 0xCC);

// The two enums are converted by number, without a table, so their enumerators must keep equal
// values; renumbering one would silently change which kind of role player a row stands for.
TAcceptanceObjectType AsAcceptanceType(TRolePlayerKind k) { return static_cast<TAcceptanceObjectType>(k); }
TRolePlayerKind AsKind(TAcceptanceObjectType t) { return static_cast<TRolePlayerKind>(t); }

// The popup's white panel with its grey stroke.
class TPopupPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline is drawn half a pixel inside the widget so that the one-pixel stroke runs
        // along pixel centres and is not cut off: a panel 540 wide is outlined from 0.5 to 539.5.
        p.setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
};

// The dimmed ground under the popup: a click on it closes the popup unchosen.
class TPopupBackdrop : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> OnClose;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 90)); }
    // The button is not asked for, unlike on the role players' labels, where a choice needs the
    // left one.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (OnClose) OnClose();
    }
};

// A role player's label: clicking it is clicking its item; it glows under the mouse.
class TRolePlayerLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Receives the label itself, from which RolePlayerLabelClick climbs to the row widget and then
    // finds the list item.
    std::function<void(QObject*)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && OnClick) OnClick(this);
    }
};

}  // namespace

THubNavigation::THubNavigation(TFrameFullApplication& hub) : e_(hub) {}

// Fills the hub's hooks with the program's own services. The navigation tests each hook before it
// calls it, so a hub without them still works: nothing is reported, the adviser's codes are empty,
// nobody is a beta user and no occupation has an extension.
void TFrameFullApplication::InstallProgramServices() {
    ReportUsage = [](const TUsageEvent& e) { ReportToClientStats(e); };
    RegisteredAdviser = [] {
        return std::make_pair(TRegistrationHelper::GetDefaultRegisteredHouseCode(),
                              TRegistrationHelper::GetDefaultRegisteredUserCode());
    };
    IsROABetaUser = [](const std::string& house, const std::string& user) {
        return TBetaUser::IsROABetaUser(house, user, "ROA2020BETA");
    };
    OccupationHasExtension = [](int occupation) { return TPMStoredProcDSN::OccExtention(occupation); };
}

// Builds the popup hidden. Backdrop and panel are children of the hub itself, not of
// rectangleMain_, which is disabled while the popup is open. The list stays empty until
// PopulateRolePlayerList, and place and height are settled on opening.
void THubNavigation::BuildPopup() {
    auto* backdrop = new TPopupBackdrop(&e_);
    backdrop->setObjectName("PopupMultipleLivesBackdrop");
    backdrop->OnClose = [this] { PopupMultipleLivesClosePopup(); };
    backdrop->hide();
    popupBackdrop_ = backdrop;
    e_.popup_ = new TPopupPanel(&e_);
    e_.popup_->setObjectName("PopupMultipleLives");
    auto* layout = new QVBoxLayout(e_.popup_);
    layout->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    e_.listBoxQuoteUsers_ = new QListWidget(e_.popup_);
    e_.listBoxQuoteUsers_->setObjectName("ListBoxQuoteUsers");
    e_.listBoxQuoteUsers_->setAccessibleName("Lives");
    SetStyleLookup(e_.listBoxQuoteUsers_, "corvanelistbox");
    e_.listBoxQuoteUsers_->setFrameShape(QFrame::NoFrame);
    e_.listBoxQuoteUsers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e_.listBoxQuoteUsers_->setSelectionMode(QAbstractItemView::SingleSelection);
    e_.listBoxQuoteUsers_->setStyleSheet("QListWidget { background: #FFFFFF; outline: none; }"
                                      "QListWidget::item { border-bottom: 1px solid #EEEEEE; }"
                                      "QListWidget::item:selected, QListWidget::item:focus { background: #F2F2F2; }");
    QObject::connect(e_.listBoxQuoteUsers_, &QListWidget::itemClicked, &e_,
            [this](QListWidgetItem* item) { ListBoxQuoteUsersItemClick(item); });
    // Activation brings in the keyboard, for instance Enter on the current row. It ends in the
    // same handler as a mouse click, so headings and hidden rows are refused there for both.
    QObject::connect(e_.listBoxQuoteUsers_, &QListWidget::itemActivated, &e_,
            [this](QListWidgetItem* item) { ListBoxQuoteUsersItemClick(item); });
    layout->addWidget(e_.listBoxQuoteUsers_);
    // PopulateRolePlayerList repeats this 540 when it sizes the labels; the two have to be changed
    // together.
    e_.popup_->setFixedWidth(540);
    e_.popup_->hide();
    // Escape closes the popup wherever the focus is inside it.
    e_.popup_->installEventFilter(&e_);
    e_.listBoxQuoteUsers_->installEventFilter(&e_);
}

bool TFrameFullApplication::eventFilter(QObject* watched, QEvent* event) {
    // Once the main page is usable again, the keyboard goes back to a tile. The zero timer waits
    // until control is back in the event loop, when the enabling has run its course, and drops the
    // call if the hub is destroyed first.
    if (event->type() == QEvent::EnabledChange && watched == Page("TabItemMainPage") &&
        static_cast<QWidget*>(watched)->isEnabled())
        QTimer::singleShot(0, this, [this] { KeyboardToTile(); });
    // Escape is taken only while the popup is visible and is then consumed, so nothing else reacts
    // to the same key. popup_ is read without a null test, so BuildPopup must have run before key
    // presses reach this filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        popup_->isVisible()) {
        PopupMultipleLivesClosePopup();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void THubNavigation::PlacePopup() {
    // The backdrop takes the hub's size at the moment of opening, so this has to run before each
    // showing.
    popupBackdrop_->setGeometry(e_.rect());
    // The height leaves 40 pixels of the hub free but is not pressed below 120. In a hub 1000 by
    // 600 a popup 150 high keeps its height and lands at x = (1000 - 540) / 2 = 230, y = (600 -
    // 150) / 2 = 225.
    const int h = std::min(e_.popup_->height(), std::max(120, e_.height() - 40));
    e_.popup_->setFixedHeight(h);
    e_.popup_->move((e_.width() - e_.popup_->width()) / 2, (e_.height() - h) / 2);
}

QWidget* THubNavigation::RolePlayerRow(int index) const {
    QListWidgetItem* item = e_.listBoxQuoteUsers_->item(index);
    // An index outside the list gives no item and so a null row; callers have to expect that.
    return item ? e_.listBoxQuoteUsers_->itemWidget(item) : nullptr;
}

// Rebuilds the list from the quote, with one item and one row widget for each role player or
// heading. Without a quote the list ends up empty. Visibility and bubbles depend on the circle and
// are added later by ShowRolePlayerPercentages.
void THubNavigation::PopulateRolePlayerList() {
    e_.listBoxQuoteUsers_->setUpdatesEnabled(false);
    e_.listBoxQuoteUsers_->clear();
    std::vector<TRolePlayerItem> items;
    if (e_.FQuote) items = BuildRolePlayerList(*e_.FQuote);
    for (const TRolePlayerItem& r : items) {
        auto* item = new QListWidgetItem(e_.listBoxQuoteUsers_);
        auto* row = new QWidget;
        // The row widget carries the role player's data: the sequence number as tag string, the
        // type as tag number and the funeral flag as 1.0 or 0.0. The click handler and the
        // percentage loop read them back from here, not from the quote.
        SetTagString(row, QString::fromStdString(r.SeqNo));
        SetWidgetTag(row, static_cast<int>(r.Type));
        row->setProperty("tagFloat", r.OnlyKidOrExtendedFuneral ? 1.0 : 0.0);
        auto* label = new TRolePlayerLabel(QString::fromStdString(r.Text), row);
        // The label fills the row from x = 12 to the list's right edge, 540 - 6 - 12 = 522 wide,
        // so nearly the whole row reacts to a click.
        label->setGeometry(12, 0, 540 - 2 * kListMargin - 12, r.Heading() ? kHeadingHeight : kRowHeight);
        if (r.Heading()) {
            row->setObjectName("ListBoxQuoteUsersHeader");
            SetStyleLookup(row, "corvanelistboxplainheader");
            // Without item flags a heading can be neither selected nor activated, so the keyboard
            // cannot choose it.
            item->setFlags(Qt::NoItemFlags);
            item->setSizeHint(QSize(0, kHeadingHeight));
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
            label->setStyleSheet("color: #003366;");
        } else {
            row->setObjectName("ListBoxItemRolePlayer_" + QString::number(static_cast<int>(r.Type)) + "_" +
                               QString::fromStdString(r.SeqNo));
            SetStyleLookup(row, "corvanelistboxitemnodetail");
            row->setCursor(Qt::PointingHandCursor);
            item->setSizeHint(QSize(0, kRowHeight));
            label->setObjectName("RolePlayerLabel");
            label->setCursor(Qt::PointingHandCursor);
            label->setStyleSheet("QLabel { color: #333333; } QLabel:hover { color: #666666; }");
            label->OnClick = [this](QObject* s) { RolePlayerLabelClick(s); };
        }
        e_.listBoxQuoteUsers_->setItemWidget(item, row);
    }
    controls::TFMXFontChanger::SetDefaultFont(e_.listBoxQuoteUsers_);
    e_.listBoxQuoteUsers_->setUpdatesEnabled(true);
    e_.popup_->setFixedHeight(kHeadingHeight + 2 * kListMargin + 4);
}

// Walks the filled list for one circle: hides the role players it does not concern, puts a
// completion bubble on the others and adds up the height needed. It moves the quote's current
// applicant and life as it goes, which is why a chosen row is selected again on the click.
void THubNavigation::ShowRolePlayerPercentages(TCircleId circle, const TRolePlayerPercentage& percentage) {
    int total = 0;
    const int listWidth = e_.popup_->width() - 2 * kListMargin;
    for (int i = 0; i < e_.listBoxQuoteUsers_->count(); ++i) {
        QListWidgetItem* item = e_.listBoxQuoteUsers_->item(i);
        QWidget* row = e_.listBoxQuoteUsers_->itemWidget(item);
        const std::string seq = TagString(row).toStdString();
        // An empty sequence number is the mark of a heading. It takes up height but has no bubble
        // and is not filtered by circle.
        if (seq.empty()) {
            total += kHeadingHeight;
            continue;
        }
        const auto type = static_cast<TAcceptanceObjectType>(WidgetTag(row));
        // The descriptions and life facts below are read from the quote's current rows, so the
        // role player has to be selected before they are asked for.
        if (type == TAcceptanceObjectType::cApplicant) e_.FQuote->SelectApplicant(seq);
        if (type == TAcceptanceObjectType::cLife) e_.FQuote->SelectLifeAssured(seq);
        TRolePlayerItem r{"", seq, type, row->property("tagFloat").toDouble() == 1.0};
        const bool shown = RolePlayerShown(circle, r, type == TAcceptanceObjectType::cLife ? CurrentLifeFacts(*e_.FQuote)
                                                                                          : TLifeFacts{});
        item->setHidden(!shown);
        if (!shown) continue;
        // The message list is started afresh for each row with the person's name on top. It must
        // be cleared before the percentage call, because PercentageInsuredLifeComplete adds its
        // findings to this same list.
        e_.FSectionErrMsg.Clear();
        e_.FSectionErrMsg.Add(type == TAcceptanceObjectType::cApplicant ? e_.FQuote->ApplicantDescription()
                           : type == TAcceptanceObjectType::cLife    ? e_.FQuote->LifeAssuredDescription()
                                                                     : e_.FQuote->PremiumPayerDescription());
        const float pct = percentage(seq, AsKind(type));
        e_.ShowInfoBubble(row, pct, listWidth - kBubbleWidth - 4, kRowHeight / 2 - kBubbleHeight / 2, true, e_.FSectionErrMsg);
        total += kRowHeight;
    }
    // One heading and two visible rows give 40 + 2 * 50 = 140, and with margins and slack a popup
    // of 140 + 6 + 4 = 150.
    e_.popup_->setFixedHeight(total + 2 * kListMargin + 4);
    e_.HideLoading();
}

void THubNavigation::PopupMultipleLivesPopup() {
    TValidationSectionHelpers::RectangleEnable(e_.rectangleMain_, false);
    PlacePopup();
    popupBackdrop_->show();
    popupBackdrop_->raise();
    e_.popup_->show();
    e_.popup_->raise();
    // The focus goes to the list so that the arrow keys, Enter and Escape work at once.
    e_.listBoxQuoteUsers_->setFocus();
}

void THubNavigation::PopupMultipleLivesClosePopup() {
    e_.popup_->hide();
    popupBackdrop_->hide();
    TValidationSectionHelpers::RectangleEnable(e_.rectangleMain_, true);
}

// A label knows its row but not its item, so the items are searched for the one that holds this
// row. A null label or a row no longer in the list does nothing.
void THubNavigation::RolePlayerLabelClick(QObject* label) {
    QWidget* row = label ? static_cast<QWidget*>(label)->parentWidget() : nullptr;
    for (int i = 0; row && i < e_.listBoxQuoteUsers_->count(); ++i)
        if (e_.listBoxQuoteUsers_->itemWidget(e_.listBoxQuoteUsers_->item(i)) == row)
            return ListBoxQuoteUsersItemClick(e_.listBoxQuoteUsers_->item(i));
}

void THubNavigation::ListBoxQuoteUsersItemClick(QListWidgetItem* item) {
    QWidget* row = item ? e_.listBoxQuoteUsers_->itemWidget(item) : nullptr;
    // Headings have an empty tag string and rows not meant for this circle are hidden; neither may
    // start a section.
    if (!row || TagString(row).isEmpty() || item->isHidden()) return;
    // FSeqNo and FAOType are the choice that OpenSection uses for the acceptance page, so both are
    // set before the delayed procedure is queued. A premium payer selects no row in the quote.
    FSeqNo = TagString(row).toStdString();
    e_.FAOType = static_cast<TRolePlayerKind>(WidgetTag(row));
    // An applicant's number is no life's: the applicant row becomes current instead.
    if (e_.FAOType == TRolePlayerKind::cApplicant)
        e_.FQuote->SelectApplicant(FSeqNo);
    else if (e_.FAOType == TRolePlayerKind::cLife)
        e_.FQuote->SelectLifeAssured(FSeqNo);
    PopupMultipleLivesClosePopup();
    e_.ShowLoading("Loading...", false);
    // FMainMenuSelectionProc was set by the circle's click before the popup opened, so the row
    // only says who, not which section. Running it after the paint lets the loading overlay appear
    // before the page is filled.
    TDelayedExecution::Execute(&e_, std::function<void()>([this] { e_.FMainMenuSelectionProc(); }),
                               TDelayedExecution::AfterPaint);
}

// ---- a circle's click

void THubNavigation::Report(const TUsageEvent& e) {
    if (e_.ReportUsage) e_.ReportUsage(e);
}

void THubNavigation::FirstLife() {
    if (e_.FQuote && e_.FQuote->Table(TQuoteTable::LifeAssureds)) e_.FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet().First();
}

// The short route needs two things: the policy qualifies, and the current life's own flag is
// \"1\". For life 2 the key is 2_LOASumAssuredCheck. Without an application store the answer is
// no.
bool THubNavigation::FastTrackWay() {
    const TStringList* app = e_.FQuote->Store(TQuoteStore::FullApplication);
    return TFastTrackHelper::DoesPolicyQualifyForFastTrack(*e_.FQuote, false, true) && app &&
           app->Values(e_.FQuote->LifeAssuredSeqNo() + "_LOASumAssuredCheck") == "1";
}

void THubNavigation::ShowTabOf(const char* tabControl, const char* page) {
    auto* tabs = e_.findChild<QStackedWidget*>(tabControl);
    QWidget* target = tabs ? tabs->findChild<QWidget*>(page) : nullptr;
    // findChild also finds pages nested deeper, in another stack. The index test makes sure that
    // the page belongs to this very stack; a missing stack or page leaves the display as it is.
    if (target && tabs->indexOf(target) >= 0) tabs->setCurrentWidget(target);
}

// Gives the popup the function that measures one role player for this circle. It is called once
// for each visible row; circles without a measure of their own get the value for a page with no
// questions.
THubNavigation::TRolePlayerPercentage THubNavigation::PercentageFor(TCircleId id) {
    auto frame = [this](TSectionFrameKind k) -> TRolePlayerPercentage {
        return [this, k](const std::string& seq, TRolePlayerKind kind) { return e_.Frame(k)->PercentageComplete(seq, kind); };
    };
    switch (id) {
        case TCircleId::UnderWriting: return frame(TSectionFrameKind::Section4);
        case TCircleId::IncomeBenefits: return frame(TSectionFrameKind::Section5);
        case TCircleId::InsuranceHistory: return frame(TSectionFrameKind::Section4D);
        case TCircleId::Acceptance: return frame(TSectionFrameKind::Acceptance);
        case TCircleId::Appointments:
            return [this](const std::string& seq, TRolePlayerKind) { return PercentageNurseOrTeleComplete(seq); };
        case TCircleId::InsuredLives:
            // The same count as the circle's: the life's required answers as they stand.
            return [this](const std::string& seq, TRolePlayerKind) {
                // Measuring a life fills the insured-lives page with its data. The flag keeps the
                // controls' change callbacks from treating that filling as typing by the user.
                e_.validationHelper_->FIgnoreComponentChangeCallback = true;
                const float pct = e_.PercentageInsuredLifeComplete(seq);
                e_.validationHelper_->FIgnoreComponentChangeCallback = false;
                return pct;
            };
        default: return [](const std::string&, TRolePlayerKind) { return completion::PagePercentage(0, 0); };
    }
}

// Which booking frame is asked depends on two entries of the life: for life 1 they are
// 1_cbSection4HNurseDispatch and TELE_1. Without a quote, a store or an appointment the result is
// 0.
float THubNavigation::PercentageNurseOrTeleComplete(const std::string& SeqNo) {
    const TStringList* app = e_.FQuote ? e_.FQuote->Store(TQuoteStore::FullApplication) : nullptr;
    if (!app) return 0;
    switch (AppointmentOf(app->Values(SeqNo + "_cbSection4HNurseDispatch"), app->Values("TELE_" + SeqNo))) {
        case TAppointmentKind::Tele: return e_.Frame(TSectionFrameKind::BookATele)->PercentageComplete(SeqNo, TRolePlayerKind::cLife);
        case TAppointmentKind::Nurse:
            return e_.Frame(TSectionFrameKind::NurseBooking)->PercentageComplete(SeqNo, TRolePlayerKind::cLife);
        case TAppointmentKind::None: break;
    }
    return 0;
}

// Turns a click into an opening: report the use, gather the facts for this circle, let
// ChooseOpenWay decide, then either show the popup or queue OpenSection. An unknown circle, or a
// quote without a lives table, ends it before anything is reported.
void THubNavigation::HandleCircleClicked(QObject* Sender) {
    auto* circle = dynamic_cast<TCircle*>(Sender);
    if (!circle) return;
    if (circle->Fill() == kPressed) circle->SetFill(QColor(0, 0, 0, 0));
    const TCircleSpec* spec = CircleByName(circle->objectName().toStdString());
    if (!spec || !e_.FQuote || !e_.FQuote->Table(TQuoteTable::LifeAssureds)) return;
    const TCircleId id = spec->Id;
    if (spec->UsageEvent) {
        if (id == TCircleId::SubmitPolicy) {
            const auto [house, user] = e_.RegisteredAdviser ? e_.RegisteredAdviser() : std::pair<std::string, std::string>();
            Report(SubmitEvent(*e_.FQuote, e_.FQuoteService ? e_.FQuoteService->MinimumAfterDiscountPremium() : 0, house, user,
                               TRegistrationHelper::UserTypeToString(e_.FQuote->IntermediaryType())));
        } else {
            Report(PlainEvent(*spec->UsageEvent));
        }
    }
    TOpenFacts facts;
    facts.LifeCount = e_.FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet().RecordCount();
    switch (id) {
        case TCircleId::UnderWriting:
            facts.FastTrack = TFastTrackHelper::DoesPolicyQualifyForFastTrack(*e_.FQuote, false, true);
            ShowTabOf("TabControlSection4SubQuestions",
                      facts.FastTrack ? "TabItemFastTrack" : "TabItemSection4GMedicalQuestions");
            break;
        case TCircleId::IncomeBenefits: ShowTabOf("TabControlSection5SubQuestions", "TabItemSection5Intro"); break;
        case TCircleId::Premium: ShowTabOf("TabControlBankDetails", "TabItemBankDetailsQuestions"); break;
        case TCircleId::InsuranceHistory: {
            ShowTabOf("TabControlInsuranceHistory", "TabItemROA");
            const auto [house, user] = e_.RegisteredAdviser ? e_.RegisteredAdviser() : std::pair<std::string, std::string>();
            // The answer is kept in roaBeta_ because OpenSection runs later and needs it to decide
            // whether the chosen role player's kind or always a life is loaded.
            roaBeta_ = e_.IsROABetaUser && e_.IsROABetaUser(house, user);
            facts.ROABeta = roaBeta_;
            facts.ApplicantNotALife = e_.IsQuoteApplicantNotALifeAssured();
            break;
        }
        case TCircleId::Acceptance:
            FirstLife();
            PopulateRolePlayerList();
            // One is taken off the row count, so a list of three rows is passed on as 2 role
            // players.
            facts.RolePlayerCount = e_.listBoxQuoteUsers_->count() - 1;
            break;
        default: break;
    }
    // Set before the way is chosen, because the popup returns at once and its row click runs this
    // procedure later. The circle is captured by value, so it stays valid after this method has
    // ended.
    e_.FMainMenuSelectionProc = [this, id] { OpenSection(id); };
    const TOpenWay way = ChooseOpenWay(id, facts);
    if (way == TOpenWay::Popup) {
        // Only the acceptance circle refills the list during the click; for the others the popup
        // shows the rows as they were last filled.
        ShowRolePlayerPercentages(id, PercentageFor(id));
        PopupMultipleLivesPopup();
        return;
    }
    if (way == TOpenWay::DirectFirstLife) FirstLife();
    // Without the popup nobody has set the role player, so the current life is entered here; the
    // acceptance page reads FSeqNo and FAOType and would otherwise show an earlier choice.
    if (way == TOpenWay::DirectCurrentLife && id == TCircleId::Acceptance) {
        FSeqNo = e_.FQuote->LifeAssuredSeqNo();
        e_.FAOType = TRolePlayerKind::cLife;
    }
    e_.ShowLoading(spec->OverlayText, spec->WaitAnimation);
    TDelayedExecution::Execute(&e_, std::function<void()>([this] { e_.FMainMenuSelectionProc(); }),
                               TDelayedExecution::AfterPaint);
}

// ---- the opening procedures

TOpeningFacts THubNavigation::OpeningFacts() {
    // The life's facts belong to the row that is current now. After a move to another life they
    // have to be gathered again, as the policyholder's page does.
    TOpeningFacts f;
    f.ApplicantLegalEntity = e_.FQuote->IsApplicantLegalEntity();
    f.ApplicantGender = e_.FQuote->ApplicantClientGender();
    f.ApplicantMaritalStatus = e_.FQuote->ApplicantMaritalStatus();
    f.LifeGender = e_.FQuote->LifeAssuredGender();
    f.LifeMaritalStatus = e_.FQuote->LifeAssuredMaritalStatus();
    f.InteractiveOption = e_.FQuote->LifeAssuredInteractiveOption();
    f.SelfEmployed = e_.FQuote->LifeAssuredSelfEmployed() == "Yes";
    f.OverheadProtector = e_.FQuote->HasBusinessOverheadprotector(e_.FQuote->LifeAssuredSeqNo());
    return f;
}

void THubNavigation::MarkRequired(TCircleId id, const TOpeningFacts& facts) {
    for (const TRequiredMark& m : OpeningMarks(id, facts)) {
        // A container of a section whose frame is not there yet has nothing to mark.
        QWidget* container = e_.findChild<QWidget*>(QString::fromStdString(m.Container));
        if (!container) continue;
        e_.validationHelper_->IndicateRequiredValues(container, TApplicationUIHelper::FindRequiredValues(m.Code, ""));
    }
}

// Prepares one section and shows it: required marks, data, locks and header first, then the
// overlay goes and the page is switched. It runs delayed, after the click or the popup's choice
// has settled the current life, and expects a quote to be there.
void THubNavigation::OpenSection(TCircleId id) {
    using K = TSectionFrameKind;
    const TCircleSpec& spec = Circle(id);
    QWidget* page = e_.Page(spec.Page);
    // Taken before the switch. Sections that call FirstLife ask the quote again instead of using
    // this number, which may then name another life.
    const std::string seq = e_.FQuote->LifeAssuredSeqNo();
    auto header = [&](QWidget* p) { e_.UpdateDisplayHeaderWithName(p, e_.FQuote->LifeAssuredDescription()); };
    auto setVisible = [this](const char* name, bool visible) {
        if (auto* w = e_.findChild<QWidget*>(name)) w->setVisible(visible);
    };
    TOpeningFacts facts = OpeningFacts();
    switch (id) {
        case TCircleId::PolicyHolder:
            // The page is always opened with the first life current, and the facts are read a
            // second time because the ones above may describe another life.
            FirstLife();
            facts = OpeningFacts();
            MarkRequired(id, facts);
            e_.PopulatePolicyHolderFromDataEntity();
            e_.UpdatePolicyHolderLockState();
            break;
        case TCircleId::InsuredLives:
            MarkRequired(id, facts);
            setVisible("LayoutSection3InteractiveDiscount", facts.InteractiveOption == 1);
            e_.PopulateInsuredLivesFromDataEntity(seq);
            e_.UpdateInsuredLifeLockState();
            e_.RefillInsuredLivesList();
            header(page);
            break;
        case TCircleId::UnderWriting:
            if (auto* tabs = e_.findChild<QWidget*>("TabControlSection4SubQuestions"))
                TValidationSectionHelpers::ResetAllComponents(tabs);
            // The fast-track route marks different fields and moves to the first life; the
            // ordinary route asks whether the occupation needs the working-hours block. The facts
            // must be complete before MarkRequired, which picks its lists from them.
            facts.FastTrackWay = FastTrackWay();
            if (facts.FastTrackWay) {
                facts.FastTrackDisability = TFastTrackHelper::HasFastTrackDisability(*e_.FQuote);
                setVisible("liDisabilityQuestion", facts.FastTrackDisability);
                MarkRequired(id, facts);
                FirstLife();
                ShowTabOf("TabControlFastTrack", "TabItemSection4FTIndividualQuestions");
            } else {
                facts.OccupationExtension =
                    e_.OccupationHasExtension && e_.OccupationHasExtension(e_.FQuote->LifeAssuredOccupation());
                setVisible("LayoutSection4AWorkingHours", facts.OccupationExtension);
                MarkRequired(id, facts);
            }
            // The number is read afresh here because the fast-track branch may have moved to the
            // first life.
            e_.Frame(K::Section4)->PopulateFromDataEntity(e_.FQuote->LifeAssuredSeqNo(), TRolePlayerKind::cLife);
            e_.Frame(K::Section4)->DisableAllControls();
            header(page);
            break;
        case TCircleId::IncomeBenefits:
            TValidationSectionHelpers::ResetAllComponents(page);
            MarkRequired(id, facts);
            e_.Frame(K::Section5)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife);
            e_.Frame(K::Section5)->DisableAllControls();
            header(page);
            break;
        case TCircleId::Beneficiaries:
            e_.Frame(K::Beneficiaries)->ShortInitializeFrame();
            e_.Frame(K::Beneficiaries)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife);
            e_.Frame(K::Beneficiaries)->DisableAllControls();
            break;
        case TCircleId::Premium:
            LogMessage("CirclePremium.RefreshBankSearchList");
            MarkRequired(id, facts);
            LogMessage("CirclePremium.PopulatePremiumPayerFromDataEntity");
            // The premium payer is loaded under the fixed number \"0\" and not under a life's.
            e_.Frame(K::Premium)->PopulateFromDataEntity("0", TRolePlayerKind::cPremiumPayer);
            LogMessage("CirclePremium.Section8DisableAllControls");
            e_.Frame(K::Premium)->DisableAllControls();
            break;
        case TCircleId::InsuranceHistory:
            MarkRequired(id, facts);
            e_.Frame(K::Section4D)->PopulateFromDataEntity(seq, roaBeta_ ? e_.FAOType : TRolePlayerKind::cLife);
            e_.Frame(K::Section4D)->DisableAllControls();
            header(page);
            break;
        case TCircleId::Acceptance: {
            e_.Frame(K::Acceptance)->PopulateFromDataEntity(FSeqNo, e_.FAOType);
            const std::string name = e_.FAOType == TRolePlayerKind::cApplicant ? e_.FQuote->ApplicantDescription() + " (Policyholder)"
                                     : e_.FAOType == TRolePlayerKind::cLife
                                         ? e_.FQuote->LifeAssuredDescription() + " (Life assured)"
                                         : e_.FQuote->PremiumPayerDescription() + " (Premium payer)";
            e_.UpdateDisplayHeaderWithName(page, name);
            if (auto* box = page->findChild<QCheckBox*>("chkEAcceptance")) box->setChecked(false);
            // Someone who has accepted gets the signing tab and no more alterations; someone who
            // has not starts at the terms, with the e-acceptance box cleared each time.
            const bool accepted = TAcceptanceObjManager::HasRolePlayerAccepted(*e_.FQuote, FSeqNo, AsAcceptanceType(e_.FAOType));
            e_.Frame(K::Acceptance)->SetAlterationsEnabled(!accepted);
            ShowTabOf("TabControlESignature", accepted ? "TabItemESign" : "TabItemBrokerTandC");
            break;
        }
        case TCircleId::BrokerNotes: {
            const TStringList* app = e_.FQuote->Store(TQuoteStore::FullApplication);
            // The notes are loaded with the editor's signals blocked, so that filling it does not
            // look like an edit. They are stored in Base64 under 0_NOTES; without a store the
            // editor is emptied.
            const QSignalBlocker quiet(e_.notesEditor_);
            e_.notesEditor_->setHtml(
                app ? QString::fromStdString(DecodeBase64(app->Values("0_NOTES"))) : QString());
            break;
        }
        case TCircleId::SubmitPolicy: {
            MarkRequired(id, facts);
            e_.Frame(K::Submission)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife);
            QWidget* startDate = page->findChild<QWidget*>("TabItemStartDate");
            if (startDate) {
                // A fast-track quote has its start date set to automatic and locked. The status
                // test below comes afterwards on purpose: with status 6 or 7 it locks again what
                // the other branch has just enabled.
                if (e_.FQuote->IsFastTrack()) {
                    if (auto* auto_ = page->findChild<QRadioButton*>("rbSection9AcceptanceStartDateAuto"))
                        auto_->setChecked(true);
                    TValidationSectionHelpers::DisableAll(startDate);
                } else {
                    TValidationSectionHelpers::EnableAll(startDate);
                }
            }
            const std::uint8_t status = e_.FQuote->GetQuoteStatus();
            if (status == 6 || status == 7)
                for (const char* locked : {"TabItemStartDate", "TabItemApplicationDocuments"})
                    if (QWidget* w = page->findChild<QWidget*>(locked)) TValidationSectionHelpers::DisableAll(w);
            e_.Frame(K::Submission)->ShortInitializeFrame();
            break;
        }
        case TCircleId::Appointments: {
            const TStringList* app = e_.FQuote->Store(TQuoteStore::FullApplication);
            if (e_.FQuote->IsFastTrack() || (app && app->Values(seq + "_cbSection4HNurseDispatch") == "0")) {
                Report(PlainEvent(TKActionType::mtBookANurseUsed));
                e_.Frame(K::NurseBooking)->ShortInitializeFrame();
                header(e_.Page("TabItemBookANurse"));
                e_.tabAppointments_->setCurrentWidget(e_.tabAppointments_->findChild<QWidget*>("TabItemBookANurse"));
            }
            // Both tests may hold. The tele booking comes second, so its tab is then the one left
            // in front.
            if (app && !app->Values("TELE_" + seq).empty()) {
                Report(PlainEvent(TKActionType::mtBookATeleUsed));
                e_.Frame(K::BookATele)->ShortInitializeFrame();
                header(e_.Page("TabItemBookATele"));
                e_.tabAppointments_->setCurrentWidget(e_.tabAppointments_->findChild<QWidget*>("TabItemBookATele"));
            }
            break;
        }
        case TCircleId::Documents: e_.Frame(K::Documents)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife); break;
    }
    // Every way ends with the overlay gone, also where a frame would hide it itself.
    e_.HideLoading();
    e_.tabMain_->setCurrentWidget(page);
    // These pages get their keyboard order set so that the buttons follow the fields; the focus
    // call after it then starts from the page's first field.
    switch (id) {
        case TCircleId::PolicyHolder:
        case TCircleId::InsuredLives:
        case TCircleId::UnderWriting:
        case TCircleId::Beneficiaries:
        case TCircleId::Premium: ButtonsAfterFields(page); break;
        default: break;
    }
    // The keyboard goes on in the section, on its first field, not on the hub's circle.
    controls::FocusAfterAction(controls::FirstKeyboardField(page), page);
}

}  // namespace vx::wizard
