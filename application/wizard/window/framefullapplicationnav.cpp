// The hub's main page in motion: a circle's click, the role-player popup and the
// procedure that prepares and shows each section's page.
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

constexpr int kRowHeight = 50;
constexpr int kHeadingHeight = 40;
constexpr int kListMargin = 3;
constexpr int kBubbleWidth = 64, kBubbleHeight = 34;
const QColor kPressed(0xCC, 0xCC, 0xCC);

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
    void mouseReleaseEvent(QMouseEvent*) override {
        if (OnClose) OnClose();
    }
};

// A role player's label: clicking it is clicking its item; it glows under the mouse.
class TRolePlayerLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void(QObject*)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && OnClick) OnClick(this);
    }
};

}  // namespace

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

void TFrameFullApplication::BuildPopup() {
    auto* backdrop = new TPopupBackdrop(this);
    backdrop->setObjectName("PopupMultipleLivesBackdrop");
    backdrop->OnClose = [this] { PopupMultipleLivesClosePopup(); };
    backdrop->hide();
    popupBackdrop_ = backdrop;
    popup_ = new TPopupPanel(this);
    popup_->setObjectName("PopupMultipleLives");
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    listBoxQuoteUsers_ = new QListWidget(popup_);
    listBoxQuoteUsers_->setObjectName("ListBoxQuoteUsers");
    listBoxQuoteUsers_->setAccessibleName("Lives");
    SetStyleLookup(listBoxQuoteUsers_, "corvanelistbox");
    listBoxQuoteUsers_->setFrameShape(QFrame::NoFrame);
    listBoxQuoteUsers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listBoxQuoteUsers_->setSelectionMode(QAbstractItemView::SingleSelection);
    listBoxQuoteUsers_->setStyleSheet("QListWidget { background: #FFFFFF; outline: none; }"
                                      "QListWidget::item { border-bottom: 1px solid #EEEEEE; }"
                                      "QListWidget::item:selected, QListWidget::item:focus { background: #F2F2F2; }");
    connect(listBoxQuoteUsers_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBoxQuoteUsersItemClick(item); });
    connect(listBoxQuoteUsers_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ListBoxQuoteUsersItemClick(item); });
    layout->addWidget(listBoxQuoteUsers_);
    popup_->setFixedWidth(540);
    popup_->hide();
    // Escape closes the popup wherever the focus is inside it.
    popup_->installEventFilter(this);
    listBoxQuoteUsers_->installEventFilter(this);
}

bool TFrameFullApplication::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && watched == Page("TabItemMainPage") &&
        static_cast<QWidget*>(watched)->isEnabled())
        QTimer::singleShot(0, this, [this] { KeyboardToTile(); });
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        popup_->isVisible()) {
        PopupMultipleLivesClosePopup();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameFullApplication::PlacePopup() {
    popupBackdrop_->setGeometry(rect());
    const int h = std::min(popup_->height(), std::max(120, height() - 40));
    popup_->setFixedHeight(h);
    popup_->move((width() - popup_->width()) / 2, (height() - h) / 2);
}

QWidget* TFrameFullApplication::RolePlayerRow(int index) const {
    QListWidgetItem* item = listBoxQuoteUsers_->item(index);
    return item ? listBoxQuoteUsers_->itemWidget(item) : nullptr;
}

void TFrameFullApplication::PopulateRolePlayerList() {
    listBoxQuoteUsers_->setUpdatesEnabled(false);
    listBoxQuoteUsers_->clear();
    std::vector<TRolePlayerItem> items;
    if (FQuote) items = BuildRolePlayerList(*FQuote);
    for (const TRolePlayerItem& r : items) {
        auto* item = new QListWidgetItem(listBoxQuoteUsers_);
        auto* row = new QWidget;
        SetTagString(row, QString::fromStdString(r.SeqNo));
        SetWidgetTag(row, static_cast<int>(r.Type));
        row->setProperty("tagFloat", r.OnlyKidOrExtendedFuneral ? 1.0 : 0.0);
        auto* label = new TRolePlayerLabel(QString::fromStdString(r.Text), row);
        label->setGeometry(12, 0, 540 - 2 * kListMargin - 12, r.Heading() ? kHeadingHeight : kRowHeight);
        if (r.Heading()) {
            row->setObjectName("ListBoxQuoteUsersHeader");
            SetStyleLookup(row, "corvanelistboxplainheader");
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
        listBoxQuoteUsers_->setItemWidget(item, row);
    }
    controls::TFMXFontChanger::SetDefaultFont(listBoxQuoteUsers_);
    listBoxQuoteUsers_->setUpdatesEnabled(true);
    popup_->setFixedHeight(kHeadingHeight + 2 * kListMargin + 4);
}

void TFrameFullApplication::ShowRolePlayerPercentages(TCircleId circle, const TRolePlayerPercentage& percentage) {
    int total = 0;
    const int listWidth = popup_->width() - 2 * kListMargin;
    for (int i = 0; i < listBoxQuoteUsers_->count(); ++i) {
        QListWidgetItem* item = listBoxQuoteUsers_->item(i);
        QWidget* row = listBoxQuoteUsers_->itemWidget(item);
        const std::string seq = TagString(row).toStdString();
        if (seq.empty()) {
            total += kHeadingHeight;
            continue;
        }
        const auto type = static_cast<TAcceptanceObjectType>(WidgetTag(row));
        if (type == TAcceptanceObjectType::cApplicant) FQuote->SelectApplicant(seq);
        if (type == TAcceptanceObjectType::cLife) FQuote->SelectLifeAssured(seq);
        TRolePlayerItem r{"", seq, type, row->property("tagFloat").toDouble() == 1.0};
        const bool shown = RolePlayerShown(circle, r, type == TAcceptanceObjectType::cLife ? CurrentLifeFacts(*FQuote)
                                                                                          : TLifeFacts{});
        item->setHidden(!shown);
        if (!shown) continue;
        FSectionErrMsg.Clear();
        FSectionErrMsg.Add(type == TAcceptanceObjectType::cApplicant ? FQuote->ApplicantDescription()
                           : type == TAcceptanceObjectType::cLife    ? FQuote->LifeAssuredDescription()
                                                                     : FQuote->PremiumPayerDescription());
        const float pct = percentage(seq, AsKind(type));
        ShowInfoBubble(row, pct, listWidth - kBubbleWidth - 4, kRowHeight / 2 - kBubbleHeight / 2, true, FSectionErrMsg);
        total += kRowHeight;
    }
    popup_->setFixedHeight(total + 2 * kListMargin + 4);
    HideLoading();
}

void TFrameFullApplication::PopupMultipleLivesPopup() {
    TValidationSectionHelpers::RectangleEnable(rectangleMain_, false);
    PlacePopup();
    popupBackdrop_->show();
    popupBackdrop_->raise();
    popup_->show();
    popup_->raise();
    listBoxQuoteUsers_->setFocus();
}

void TFrameFullApplication::PopupMultipleLivesClosePopup() {
    popup_->hide();
    popupBackdrop_->hide();
    TValidationSectionHelpers::RectangleEnable(rectangleMain_, true);
}

void TFrameFullApplication::RolePlayerLabelClick(QObject* label) {
    QWidget* row = label ? static_cast<QWidget*>(label)->parentWidget() : nullptr;
    for (int i = 0; row && i < listBoxQuoteUsers_->count(); ++i)
        if (listBoxQuoteUsers_->itemWidget(listBoxQuoteUsers_->item(i)) == row)
            return ListBoxQuoteUsersItemClick(listBoxQuoteUsers_->item(i));
}

void TFrameFullApplication::ListBoxQuoteUsersItemClick(QListWidgetItem* item) {
    QWidget* row = item ? listBoxQuoteUsers_->itemWidget(item) : nullptr;
    if (!row || TagString(row).isEmpty() || item->isHidden()) return;
    FSeqNo = TagString(row).toStdString();
    FAOType = static_cast<TRolePlayerKind>(WidgetTag(row));
    // An applicant's number is no life's: the applicant row becomes current instead.
    if (FAOType == TRolePlayerKind::cApplicant)
        FQuote->SelectApplicant(FSeqNo);
    else if (FAOType == TRolePlayerKind::cLife)
        FQuote->SelectLifeAssured(FSeqNo);
    PopupMultipleLivesClosePopup();
    ShowLoading("Loading...", false);
    TDelayedExecution::Execute(this, std::function<void()>([this] { FMainMenuSelectionProc(); }),
                               TDelayedExecution::AfterPaint);
}

// ---- a circle's click

void TFrameFullApplication::Report(const TUsageEvent& e) {
    if (ReportUsage) ReportUsage(e);
}

void TFrameFullApplication::FirstLife() {
    if (FQuote && FQuote->Table(TQuoteTable::LifeAssureds)) FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet().First();
}

bool TFrameFullApplication::FastTrackWay() {
    const TStringList* app = FQuote->Store(TQuoteStore::FullApplication);
    return TFastTrackHelper::DoesPolicyQualifyForFastTrack(*FQuote, false, true) && app &&
           app->Values(FQuote->LifeAssuredSeqNo() + "_LOASumAssuredCheck") == "1";
}

void TFrameFullApplication::ShowTabOf(const char* tabControl, const char* page) {
    auto* tabs = findChild<QStackedWidget*>(tabControl);
    QWidget* target = tabs ? tabs->findChild<QWidget*>(page) : nullptr;
    if (target && tabs->indexOf(target) >= 0) tabs->setCurrentWidget(target);
}

TFrameFullApplication::TRolePlayerPercentage TFrameFullApplication::PercentageFor(TCircleId id) {
    auto frame = [this](TSectionFrameKind k) -> TRolePlayerPercentage {
        return [this, k](const std::string& seq, TRolePlayerKind kind) { return Frame(k)->PercentageComplete(seq, kind); };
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
                validationHelper_->FIgnoreComponentChangeCallback = true;
                const float pct = PercentageInsuredLifeComplete(seq);
                validationHelper_->FIgnoreComponentChangeCallback = false;
                return pct;
            };
        default: return [](const std::string&, TRolePlayerKind) { return completion::PagePercentage(0, 0); };
    }
}

float TFrameFullApplication::PercentageNurseOrTeleComplete(const std::string& SeqNo) {
    const TStringList* app = FQuote ? FQuote->Store(TQuoteStore::FullApplication) : nullptr;
    if (!app) return 0;
    switch (AppointmentOf(app->Values(SeqNo + "_cbSection4HNurseDispatch"), app->Values("TELE_" + SeqNo))) {
        case TAppointmentKind::Tele: return Frame(TSectionFrameKind::BookATele)->PercentageComplete(SeqNo, TRolePlayerKind::cLife);
        case TAppointmentKind::Nurse:
            return Frame(TSectionFrameKind::NurseBooking)->PercentageComplete(SeqNo, TRolePlayerKind::cLife);
        case TAppointmentKind::None: break;
    }
    return 0;
}

void TFrameFullApplication::HandleCircleClicked(QObject* Sender) {
    auto* circle = dynamic_cast<TCircle*>(Sender);
    if (!circle) return;
    if (circle->Fill() == kPressed) circle->SetFill(QColor(0, 0, 0, 0));
    const TCircleSpec* spec = CircleByName(circle->objectName().toStdString());
    if (!spec || !FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return;
    const TCircleId id = spec->Id;
    if (spec->UsageEvent) {
        if (id == TCircleId::SubmitPolicy) {
            const auto [house, user] = RegisteredAdviser ? RegisteredAdviser() : std::pair<std::string, std::string>();
            Report(SubmitEvent(*FQuote, FQuoteService ? FQuoteService->MinimumAfterDiscountPremium() : 0, house, user,
                               TRegistrationHelper::UserTypeToString(FQuote->IntermediaryType())));
        } else {
            Report(PlainEvent(*spec->UsageEvent));
        }
    }
    TOpenFacts facts;
    facts.LifeCount = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet().RecordCount();
    switch (id) {
        case TCircleId::UnderWriting:
            facts.FastTrack = TFastTrackHelper::DoesPolicyQualifyForFastTrack(*FQuote, false, true);
            ShowTabOf("TabControlSection4SubQuestions",
                      facts.FastTrack ? "TabItemFastTrack" : "TabItemSection4GMedicalQuestions");
            break;
        case TCircleId::IncomeBenefits: ShowTabOf("TabControlSection5SubQuestions", "TabItemSection5Intro"); break;
        case TCircleId::Premium: ShowTabOf("TabControlBankDetails", "TabItemBankDetailsQuestions"); break;
        case TCircleId::InsuranceHistory: {
            ShowTabOf("TabControlInsuranceHistory", "TabItemROA");
            const auto [house, user] = RegisteredAdviser ? RegisteredAdviser() : std::pair<std::string, std::string>();
            roaBeta_ = IsROABetaUser && IsROABetaUser(house, user);
            facts.ROABeta = roaBeta_;
            facts.ApplicantNotALife = IsQuoteApplicantNotALifeAssured();
            break;
        }
        case TCircleId::Acceptance:
            FirstLife();
            PopulateRolePlayerList();
            facts.RolePlayerCount = listBoxQuoteUsers_->count() - 1;
            break;
        default: break;
    }
    FMainMenuSelectionProc = [this, id] { OpenSection(id); };
    const TOpenWay way = ChooseOpenWay(id, facts);
    if (way == TOpenWay::Popup) {
        ShowRolePlayerPercentages(id, PercentageFor(id));
        PopupMultipleLivesPopup();
        return;
    }
    if (way == TOpenWay::DirectFirstLife) FirstLife();
    if (way == TOpenWay::DirectCurrentLife && id == TCircleId::Acceptance) {
        FSeqNo = FQuote->LifeAssuredSeqNo();
        FAOType = TRolePlayerKind::cLife;
    }
    ShowLoading(spec->OverlayText, spec->WaitAnimation);
    TDelayedExecution::Execute(this, std::function<void()>([this] { FMainMenuSelectionProc(); }),
                               TDelayedExecution::AfterPaint);
}

// ---- the opening procedures

TOpeningFacts TFrameFullApplication::OpeningFacts() {
    TOpeningFacts f;
    f.ApplicantLegalEntity = FQuote->IsApplicantLegalEntity();
    f.ApplicantGender = FQuote->ApplicantClientGender();
    f.ApplicantMaritalStatus = FQuote->ApplicantMaritalStatus();
    f.LifeGender = FQuote->LifeAssuredGender();
    f.LifeMaritalStatus = FQuote->LifeAssuredMaritalStatus();
    f.InteractiveOption = FQuote->LifeAssuredInteractiveOption();
    f.SelfEmployed = FQuote->LifeAssuredSelfEmployed() == "Yes";
    f.OverheadProtector = FQuote->HasBusinessOverheadprotector(FQuote->LifeAssuredSeqNo());
    return f;
}

void TFrameFullApplication::MarkRequired(TCircleId id, const TOpeningFacts& facts) {
    for (const TRequiredMark& m : OpeningMarks(id, facts)) {
        // A container of a section whose frame is not there yet has nothing to mark.
        QWidget* container = findChild<QWidget*>(QString::fromStdString(m.Container));
        if (!container) continue;
        validationHelper_->IndicateRequiredValues(container, TApplicationUIHelper::FindRequiredValues(m.Code, ""));
    }
}

void TFrameFullApplication::OpenSection(TCircleId id) {
    using K = TSectionFrameKind;
    const TCircleSpec& spec = Circle(id);
    QWidget* page = Page(spec.Page);
    const std::string seq = FQuote->LifeAssuredSeqNo();
    auto header = [&](QWidget* p) { UpdateDisplayHeaderWithName(p, FQuote->LifeAssuredDescription()); };
    auto setVisible = [this](const char* name, bool visible) {
        if (auto* w = findChild<QWidget*>(name)) w->setVisible(visible);
    };
    TOpeningFacts facts = OpeningFacts();
    switch (id) {
        case TCircleId::PolicyHolder:
            FirstLife();
            facts = OpeningFacts();
            MarkRequired(id, facts);
            PopulatePolicyHolderFromDataEntity();
            UpdatePolicyHolderLockState();
            break;
        case TCircleId::InsuredLives:
            MarkRequired(id, facts);
            setVisible("LayoutSection3InteractiveDiscount", facts.InteractiveOption == 1);
            PopulateInsuredLivesFromDataEntity(seq);
            UpdateInsuredLifeLockState();
            RefillInsuredLivesList();
            header(page);
            break;
        case TCircleId::UnderWriting:
            if (auto* tabs = findChild<QWidget*>("TabControlSection4SubQuestions"))
                TValidationSectionHelpers::ResetAllComponents(tabs);
            facts.FastTrackWay = FastTrackWay();
            if (facts.FastTrackWay) {
                facts.FastTrackDisability = TFastTrackHelper::HasFastTrackDisability(*FQuote);
                setVisible("liDisabilityQuestion", facts.FastTrackDisability);
                MarkRequired(id, facts);
                FirstLife();
                ShowTabOf("TabControlFastTrack", "TabItemSection4FTIndividualQuestions");
            } else {
                facts.OccupationExtension =
                    OccupationHasExtension && OccupationHasExtension(FQuote->LifeAssuredOccupation());
                setVisible("LayoutSection4AWorkingHours", facts.OccupationExtension);
                MarkRequired(id, facts);
            }
            Frame(K::Section4)->PopulateFromDataEntity(FQuote->LifeAssuredSeqNo(), TRolePlayerKind::cLife);
            Frame(K::Section4)->DisableAllControls();
            header(page);
            break;
        case TCircleId::IncomeBenefits:
            TValidationSectionHelpers::ResetAllComponents(page);
            MarkRequired(id, facts);
            Frame(K::Section5)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife);
            Frame(K::Section5)->DisableAllControls();
            header(page);
            break;
        case TCircleId::Beneficiaries:
            Frame(K::Beneficiaries)->ShortInitializeFrame();
            Frame(K::Beneficiaries)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife);
            Frame(K::Beneficiaries)->DisableAllControls();
            break;
        case TCircleId::Premium:
            LogMessage("CirclePremium.RefreshBankSearchList");
            MarkRequired(id, facts);
            LogMessage("CirclePremium.PopulatePremiumPayerFromDataEntity");
            Frame(K::Premium)->PopulateFromDataEntity("0", TRolePlayerKind::cPremiumPayer);
            LogMessage("CirclePremium.Section8DisableAllControls");
            Frame(K::Premium)->DisableAllControls();
            break;
        case TCircleId::InsuranceHistory:
            MarkRequired(id, facts);
            Frame(K::Section4D)->PopulateFromDataEntity(seq, roaBeta_ ? FAOType : TRolePlayerKind::cLife);
            Frame(K::Section4D)->DisableAllControls();
            header(page);
            break;
        case TCircleId::Acceptance: {
            Frame(K::Acceptance)->PopulateFromDataEntity(FSeqNo, FAOType);
            const std::string name = FAOType == TRolePlayerKind::cApplicant ? FQuote->ApplicantDescription() + " (Policyholder)"
                                     : FAOType == TRolePlayerKind::cLife
                                         ? FQuote->LifeAssuredDescription() + " (Life assured)"
                                         : FQuote->PremiumPayerDescription() + " (Premium payer)";
            UpdateDisplayHeaderWithName(page, name);
            if (auto* box = page->findChild<QCheckBox*>("chkEAcceptance")) box->setChecked(false);
            const bool accepted = TAcceptanceObjManager::HasRolePlayerAccepted(*FQuote, FSeqNo, AsAcceptanceType(FAOType));
            Frame(K::Acceptance)->SetAlterationsEnabled(!accepted);
            ShowTabOf("TabControlESignature", accepted ? "TabItemESign" : "TabItemBrokerTandC");
            break;
        }
        case TCircleId::BrokerNotes: {
            const TStringList* app = FQuote->Store(TQuoteStore::FullApplication);
            const QSignalBlocker quiet(notesEditor_);
            notesEditor_->setHtml(
                app ? QString::fromStdString(DecodeBase64(app->Values("0_NOTES"))) : QString());
            break;
        }
        case TCircleId::SubmitPolicy: {
            MarkRequired(id, facts);
            Frame(K::Submission)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife);
            QWidget* startDate = page->findChild<QWidget*>("TabItemStartDate");
            if (startDate) {
                if (FQuote->IsFastTrack()) {
                    if (auto* auto_ = page->findChild<QRadioButton*>("rbSection9AcceptanceStartDateAuto"))
                        auto_->setChecked(true);
                    TValidationSectionHelpers::DisableAll(startDate);
                } else {
                    TValidationSectionHelpers::EnableAll(startDate);
                }
            }
            const std::uint8_t status = FQuote->GetQuoteStatus();
            if (status == 6 || status == 7)
                for (const char* locked : {"TabItemStartDate", "TabItemApplicationDocuments"})
                    if (QWidget* w = page->findChild<QWidget*>(locked)) TValidationSectionHelpers::DisableAll(w);
            Frame(K::Submission)->ShortInitializeFrame();
            break;
        }
        case TCircleId::Appointments: {
            const TStringList* app = FQuote->Store(TQuoteStore::FullApplication);
            if (FQuote->IsFastTrack() || (app && app->Values(seq + "_cbSection4HNurseDispatch") == "0")) {
                Report(PlainEvent(TKActionType::mtBookANurseUsed));
                Frame(K::NurseBooking)->ShortInitializeFrame();
                header(Page("TabItemBookANurse"));
                tabAppointments_->setCurrentWidget(tabAppointments_->findChild<QWidget*>("TabItemBookANurse"));
            }
            if (app && !app->Values("TELE_" + seq).empty()) {
                Report(PlainEvent(TKActionType::mtBookATeleUsed));
                Frame(K::BookATele)->ShortInitializeFrame();
                header(Page("TabItemBookATele"));
                tabAppointments_->setCurrentWidget(tabAppointments_->findChild<QWidget*>("TabItemBookATele"));
            }
            break;
        }
        case TCircleId::Documents: Frame(K::Documents)->PopulateFromDataEntity(seq, TRolePlayerKind::cLife); break;
    }
    // Every way ends with the overlay gone, also where a frame would hide it itself.
    HideLoading();
    tabMain_->setCurrentWidget(page);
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
