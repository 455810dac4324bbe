/*
 * Builds a quote live on one page: a tab for each life, and under it the rows of offered and
 * chosen benefits with their riders, next to pages for picking, detail and rider editing.
 * RequestRefresh starts a delayed refresh that clears the rows, loads the life's offered list if
 * it is empty, draws the sections and works out the totals. The quote is read through its current
 * life, benefit and rider, so the code selects these before it reads and collects sequence numbers
 * before it moves. FRefreshPending and FRefreshRunning keep refreshes from overlapping.
 * SetQuoteObjects must hand over the quote before FrameInitializeBeforeShow runs.
 */
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <map>
#include <cmath>

#include "app/controls/window/accessibility.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "platform/sqlite.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/definitions.h"
#include "engine/pmvalues.h"
#include "services/betausers.h"
#include "quotebuilder/benefits/window/designerform.h"
#include "quotebuilder/benefits/window/editriderbenefitframe.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"
#include "app/controls/window/rowpick.h"
#include <ui_livebenefitbuilderframe.h>

namespace vx::benefits {

using controls::TDelayedExecution;
using controls::TKCheckBox;
using controls::TKRadioButton;
using controls::TKTMSFMXEdit;
using controls::TMyTabControl;

namespace {

// Fixed, because AddBenefitRow works out the list's height from the number of rows.
constexpr int kRowHeight = 44;
// The rows' columns; the header and the totals line up with them.
constexpr int kLongevityWidth = 72, kAmountWidth = 130, kPremiumWidth = 110, kButtonsWidth = 170;
constexpr int kRowLeftMargin = 8, kRowRightMargin = 8, kColumnSpacing = 6;
// The quote work waits until the overlay has painted, so that it is seen before the window stalls.
constexpr controls::TDelay kPaintDelay = TDelayedExecution::AfterPaint;
constexpr controls::TDelay kRefreshDelay = TDelayedExecution::AfterPaint;
constexpr controls::TDelay kListLoadedDelay = TDelayedExecution::AfterPaint;
constexpr int kRefreshTriggerMs = 5;
constexpr int kTabChangeDelayMs = 10;
constexpr const char* kOfferedLookup = "TBLFPDBNFTSPF";

std::string Str(const QString& s) { return s.toStdString(); }
QString QStr(const std::string& s) { return QString::fromStdString(s); }

// A null row, or one without the property, gives an empty tag.
std::string RowTag(const QWidget* row) { return row ? Str(row->property("TagString").toString()) : std::string(); }

}  // namespace

// Read once per install folder (the program has one; a test may point at another).
const TBenefitBuilderSettings& LiveBuilderSettings() {
    // Entries are not erased, so a returned reference stays good until the program ends, even when
    // another folder's file is added to the map.
    static std::map<std::string, std::unique_ptr<TBenefitBuilderSettings>> read;
    const std::string file = Folders().sSourcePath + "/bbuilder.ini";
    auto& settings = read[file];
    if (!settings) settings = std::make_unique<TBenefitBuilderSettings>(file);
    return *settings;
}

// Finds the form's controls by object name and attaches their handlers; no quote is needed yet.
// ResetLifeTabs and ClearBenefitRows at the end leave an empty page for FrameInitializeBeforeShow
// to fill.
TframeLiveBenefitBuilder::TframeLiveBenefitBuilder(QWidget* parent)
    : QFrame(parent), form_(std::make_unique<Ui::TframeLiveBenefitBuilderForm>()) {
    LogMessage("TframeLiveBenefitBuilder.Create");
    form_->setupUi(this);
    // The pages are changed by code alone, so neither of these tab bars is shown; the life tabs
    // keep theirs.
    Control<TMyTabControl>("TabControlLiveBenefitBuilderMain")->tabBar()->hide();
    Pages()->tabBar()->hide();
    Pages()->setCurrentIndex(pgList);
    Pages()->SetOnBeforeTabItemChange([](QObject*, int, int, bool& canChange) { canChange = true; });
    LifeTabs()->setTabPosition(QTabWidget::North);
    LifeTabs()->SetTabHeight(48);
    LifeTabs()->setMaximumHeight(52);
    LifeTabs()->SetOnChange([this](QObject*) {
        for (int i = 0; i < LifeTabs()->count(); ++i) {
            QFont f = LifeTabs()->tabBar()->font();
            f.setBold(i == LifeTabs()->currentIndex());
        }
        if (FVKH) FVKH->HideKeyboard();
        // FrameInitializeBeforeShow picks the first tab and asks for the refresh itself, so the
        // handler must not start another.
        if (FInitializing) return;
        const int previous = FActiveTabItemLiveBenefitBuilder;
        if (previous >= 0 && lifeTabs_[previous].Bound && !lifeTabs_[previous].LifeSeqNo.empty()) {
            Control<QWidget>("btnAddBenefit")->setFocus();
            Pages()->setCurrentIndex(pgList);
            After(kTabChangeDelayMs, [this] {
                RefreshLifeTabs();
                // Read after RefreshLifeTabs, which can hide tabs and so move the current index.
                FActiveTabItemLiveBenefitBuilder = LifeTabs()->currentIndex();
                RequestRefresh();
            });
        } else {
            FActiveTabItemLiveBenefitBuilder = LifeTabs()->currentIndex();
        }
    });
    // The column headers and the totals over and under the rows' columns.
    for (const char* name : {"layoutRectangleStandaloneTitle", "layoutLayoutTotalsBottom"})
        if (auto* l = findChild<QHBoxLayout*>(QString::fromLatin1(name))) l->setSpacing(kColumnSpacing);
    const auto column = [this](const char* name, int width, Qt::Alignment align) {
        auto* label = Control<QLabel>(name);
        label->setFixedWidth(width);
        label->setAlignment(align | Qt::AlignVCenter);
        // An indent of -1 is QLabel's default. The right-aligned money labels get 10 pixels, which
        // Qt applies at the right edge because the indent follows the alignment.
        label->setIndent(align == Qt::AlignRight ? 10 : -1);
    };
    column("Label1", kLongevityWidth, Qt::AlignHCenter);
    column("Label3", kAmountWidth, Qt::AlignRight);
    column("Label2", kPremiumWidth, Qt::AlignRight);
    column("lblBenefitTotalSumAssuredBottom", kAmountWidth, Qt::AlignRight);
    column("lblBenefitTotalPremiumBottom", kPremiumWidth, Qt::AlignRight);
    if (auto* l = Control<QWidget>("LayoutCalculateAll")->layout()) l->setAlignment(Qt::AlignRight);
    // Rows stack in a column as wide as the list.
    auto* rows = new QVBoxLayout(Control<QWidget>("LayoutBenefitList"));
    // AddBenefitRow's height sum counts bare row heights, so margins or spacing here would have to
    // be added there too.
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    // The detail page hosts the designer, the rider page the rider editor.
    designer_ = new TDesignerForm(Control<QWidget>("PanelBenefitFrameHost"));
    Control<QWidget>("PanelBenefitFrameHost")->layout()->addWidget(designer_);
    designer_->setObjectName("DesignerForm1");
    riderEditor_ = new TframeEditRiderBenefit(Control<QWidget>("TabItemEditRider"));
    Control<QWidget>("TabItemEditRider")->layout()->addWidget(riderEditor_);
    riderEditor_->setObjectName("frameEditRiderBenefit1");

    auto click = [this](const char* name, auto handler) {
        if (auto* b = Control<QAbstractButton>(name)) connect(b, &QAbstractButton::clicked, this, handler);
    };
    click("btnBenefitAdd", [this] { btnBenefitAddClick(); });
    click("CornerButton3", [this] { btnBenefitAddClick(); });
    click("btnCalculateAll", [this] { btnCalculateAllClick(); });
    // The pick pages' own Back and Add buttons act on nothing (a click on an item adds
    // it, the header goes back), so they are not shown.
    for (const char* name : {"bntCancelBenefit", "btnAddBenefit", "CornerButton1", "CornerButton2"})
        Control<QWidget>(name)->hide();
    click("LayoutCancelBenefit", [this] { Pages()->setCurrentIndex(pgList); });
    click("LayoutAddRiderbenefitBack", [this] { Pages()->setCurrentIndex(pgDetail); });
    click("LayoutBenefitDetailBack", [this] { LayoutBenefitDetailBackClick(); });
    click("LayoutAncillaryBenefits", [this] { LayoutAncillaryBenefitsClick(); });
    // The arrow opens what its caption names.
    controls::NameByLabel(Control<QLabel>("lblRiderNextPageHeader"), Control<QWidget>("LayoutAncillaryBenefits"));
    const char* benefitRadios[] = {"rbBenefitLife", "rbBenefitDisability", "rbBenefitIncome",
                                   "rbBenefitCriticalIllness"};
    const char* riderRadios[] = {"rbRiderLife", "rbRiderDisability", "rbRiderIncome", "rbRiderCriticallIllness"};
    for (int g = 0; g < 4; ++g) {
        // Each page's four buttons are one group: ticking one unticks the others.
        auto* b = Control<TKRadioButton>(benefitRadios[g]);
        b->SetGroupName("LiveBuilderBenefitGroups");
        b->setProperty("Tag", g);
        // toggled fires for the button going off as well as for the one going on; without the test
        // on the state, one choice would fill the list twice. FIgnoreRadio lets code tick a button
        // without filling the list.
        connect(b, &QRadioButton::toggled, this, [this, g](bool on) {
            if (on && !FIgnoreRadio) PopulateBenefitSelectionList(g);
        });
        auto* r = Control<TKRadioButton>(riderRadios[g]);
        r->SetGroupName("LiveBuilderRiderGroups");
        r->setProperty("Tag", g);
        connect(r, &QRadioButton::toggled, this, [this, g](bool on) {
            if (on && !FIgnoreRadio) PopulateRiderSelectionList(g);
        });
    }
    connect(Control<QLineEdit>("edtSearchBenefit"), &QLineEdit::textChanged, this, [this] { SearchChanged(false); });
    connect(Control<QLineEdit>("edtSearchRider"), &QLineEdit::textChanged, this, [this] { SearchChanged(true); });
    controls::OnItemPicked(Control<QListWidget>("ListViewBenefitSelection"),
                          [this](QListWidgetItem* item) { ListViewBenefitSelectionItemClick(item); });
    controls::OnItemPicked(Control<QListWidget>("ListViewRiderSelection"),
                          [this](QListWidgetItem* item) { ListViewRiderSelectionItemClick(item); });
    if (auto* b = riderEditor_->findChild<QPushButton*>("btnRiderSaveAndBack")) {
        // The editor's own handler is taken off first, so that one click runs this page's handler
        // instead of both.
        QObject::disconnect(b, &QPushButton::clicked, riderEditor_, nullptr);
        connect(b, &QPushButton::clicked, this, [this] { frameEditRiderBenefit1btnRiderSaveAndBackClick(); });
    }
    if (auto* b = riderEditor_->findChild<QPushButton*>("btnRiderCancel")) {
        QObject::disconnect(b, &QPushButton::clicked, riderEditor_, nullptr);
        connect(b, &QPushButton::clicked, this, [this] { frameEditRiderBenefit1btnRiderCancelClick(); });
    }
    if (auto* b = designer_->findChild<QPushButton*>("RiderBenefitAddBtn")) {
        // With no receiver named, every connection of this signal is cut, whoever made it. The
        // page's own connection must therefore come afterwards.
        QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
        connect(b, &QPushButton::clicked, this, [this] { RiderBenefitFrame1RiderBenefitAddBtnClick(); });
    }
    // The designer's own buttons, as this page runs them.
    const auto take = [this](const char* name, auto handler) {
        auto* b = designer_->findChild<QPushButton*>(QString::fromLatin1(name));
        // A button the designer does not have is passed over, so the list of names below may hold
        // more than the form does.
        if (!b) return;
        QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
        connect(b, &QPushButton::clicked, this, handler);
    };
    take("BenefitCalcBtn", [this] { QuoteBenefitFrame1BenefitCalcBtnClick(); });
    take("btnBenefitCalculate", [this] { QuoteBenefitFrame1btnBenefitCalculateClick(); });
    take("btnBenefitCalculateFuneral", [this] { QuoteBenefitFrame1btnBenefitCalculateClick(); });
    take("btnCancelBenefit", [this] { QuoteBenefitFrame1btnCancelBenefitClick(); });
    take("btnLoading", [this] { QuoteBenefitFrame1btnLoadingClick(); });
    // The detail page's header texts go where their arrows go.
    for (const char* name : {"lblTabItemBenefitDetailHeader", "lblRiderNextPageHeader"})
        Control<QWidget>(name)->installEventFilter(this);
    connect(Pages(), &QTabWidget::currentChanged, this, [this] { TabControlUserBenefitsChange(); });
    if (QStackedWidget* designerPages = designer_->TabControlQuoteBenefitFrame())
        connect(designerPages, &QStackedWidget::currentChanged, this, [this] {
            // The client picker fills the page under the tabs.
            if (QWidget* picker = designer_->findChild<QWidget*>("TabItemCRMSelect"))
                picker->setMinimumHeight(std::max(0, Pages()->height() - Pages()->contentsMargins().bottom() - 8));
        });
    // Kept as pointers so that eventFilter can compare the watched object without a search by name
    // on each event.
    listWidget_ = Control<QWidget>("LayoutBenefitList");
    listScrollBar_ = Control<QScrollArea>("VertScrollBoxBenefits")->verticalScrollBar();
    // Tab goes from the buttons above straight into the rows; the scrolling area around
    // them would take a stop that draws no focus (it follows the focused row anyway).
    Control<QScrollArea>("VertScrollBoxBenefits")->setFocusPolicy(Qt::NoFocus);
    // Both can change the space right of the money columns, and the header and totals have to
    // follow at once.
    listWidget_->installEventFilter(this);
    listScrollBar_->installEventFilter(this);
    ResetLifeTabs();
    ClearBenefitRows();
}

TframeLiveBenefitBuilder::~TframeLiveBenefitBuilder() { LogMessage("TframeLiveBenefitBuilder.Destroy"); }

TMyTabControl* TframeLiveBenefitBuilder::LifeTabs() const {
    return Control<TMyTabControl>("TabControlLiveBenefitBuilder");
}
TMyTabControl* TframeLiveBenefitBuilder::Pages() const { return Control<TMyTabControl>("TabControlUserBenefits"); }

// When no quote is handed over, the designer and the rider editor let go of the old one first,
// before this page's own pointer turns null.
void TframeLiveBenefitBuilder::SetQuoteObjects(const TQuoteEditorObjects& objects) {
    if (!objects.Quote) {
        designer_->ReleaseQuote();
        riderEditor_->ReleaseQuote();
    }
    FQuote = objects.Quote;
    FQuoteService = objects.QuoteService;
    FValidationsHelper = objects.ValidationsHelper;
    FShowLoadingScreen = objects.ShowLoadingScreen;
    FHideLoadingScreen = objects.HideLoadingScreen;
}

// The overlay belongs to the host. Without its callbacks, showing and hiding both do nothing.
void TframeLiveBenefitBuilder::ShowLoading(const std::string& msg, bool animation) {
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, animation, true);
}
void TframeLiveBenefitBuilder::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// Work run later has no caller on the page that could catch an exception, so it is caught here. On
// failure the overlay is taken down and FRefreshRunning is cleared; if it stayed set,
// RequestRefresh would turn down all later requests.
void TframeLiveBenefitBuilder::After(controls::TDelay delay, std::function<void()> work) {
    TDelayedExecution::Execute(this, std::function<void()>([this, work = std::move(work)] {
                                   try {
                                       work();
                                   } catch (const std::exception& ex) {
                                       LogMessage(std::string("Exception(TframeLiveBenefitBuilder) ") + ex.what());
                                       HideLoading();
                                       FRefreshRunning = false;
                                       AppMessageDlg(ex.what(), TMsgDlgType::mtError);
                                   }
                               }),
                               delay);
}

// ---- Initialising ----

void TframeLiveBenefitBuilder::FrameInitializeBeforeShow() {
    // While this is set, the tab handler starts no refresh and the page handler stops after the
    // keyboard part. It must be cleared before the refresh at the end is asked for.
    FInitializing = true;
    ShowLoading("Initializing...", false);
    Control<QWidget>("btnCalculateAll")->hide();
    // The quote reports a removed life here, so its tab goes without the page being opened again.
    FQuote->OnLifeAssuredRemoved = [this] { RefreshLifeTabs(); };
    designer_->OnCloseRiderEditFrame = nullptr;
    designer_->SetQuoteObjects({FQuote, FQuoteService, FValidationsHelper, nullptr, FShowLoadingScreen,
                                FHideLoadingScreen});
    designer_->FrameInitializeBeforeShow();
    LoadBenefitDescriptions();
    RefreshLifeTabs();
    // Stays -1 on a quote without lives; otherwise it is the lowest slot that holds one.
    int first = -1;
    for (int i = 0; i < static_cast<int>(lifeTabs_.size()); ++i)
        if (lifeTabs_[i].Bound) {
            first = i;
            break;
        }
    if (first >= 0) {
        FActiveTabItemLiveBenefitBuilder = first;
        LifeTabs()->setCurrentIndex(first);
    }
    // Without a life RefreshStep ends early and leaves the overlay alone, so it is taken down
    // here. With a life, the refresh hides it when the rows are built.
    if (first < 0) HideLoading();
    if (FVKH) {
        FVKH->SetMainLayout(Control<QWidget>("LayoutBenefits"));
        FVKH->SetVertScrollBox(Control<QScrollArea>("VertScrollBoxBenefits"));
    }
    Pages()->setCurrentIndex(pgList);
    // The profile decides which sections RebuildRows draws, so it has to be known before the
    // refresh runs.
    FProfileName = LiveBuilderSettings().ProfileName(FQuote->BrokerageCode());
    FInitializing = false;
    RequestRefresh();
}

// The offered lists outlive this reset, but the next RefreshLifeTabs clears them as soon as it
// binds a life to a free slot.
void TframeLiveBenefitBuilder::FrameFinalizeAfterShow() { ResetLifeTabs(); }

// The on-screen keyboard is put away on every page change, and the handler keeps the
// focused control of the page now showing above it.
void TframeLiveBenefitBuilder::TabControlUserBenefitsChange() {
    const int page = Pages()->currentIndex();
    const auto point = [this](QWidget* layout, QScrollArea* box) {
        FVKH->SetMainLayout(layout);
        FVKH->SetVertScrollBox(box);
    };
    if (FVKH) {
        FVKH->HideKeyboard();
        if (page == pgList) point(Control<QWidget>("LayoutBenefits"), Control<QScrollArea>("VertScrollBoxBenefits"));
        if (page == pgEditRider)
            point(riderEditor_->findChild<QWidget*>("LayouTMEditRider"),
                  riderEditor_->findChild<QScrollArea*>("VertScrollBoxEditRider"));
    }
    // Tested after the keyboard has been put away, so that this also happens while initialising or
    // without a quote.
    if (FInitializing || !FQuote) return;
    if (FVKH && page == pgDetail)
        point(Control<QWidget>("MainLayoutBenefits"), Control<QScrollArea>("VertScrollBoxBenefitDetail"));
    UpdateAncillaryLink();
}

// Collects pairs of a benefit code and a joined value, the text and the level with three
// underscores between them: the text Life Cover with level 1 is kept as Life Cover___1. A failed
// query shows its message, and codes that were not loaded then have an empty description.
void TframeLiveBenefitBuilder::LoadBenefitDescriptions() {
    try {
        TQuery q(&GetConnectorForDB(kProductModelDatabase));
        q.SetSQL(
            "select b.PRDTABCDE, a.PDDPRDSCE, b.PRDBNFLVL from FPDDESCPF a "
            "inner join FPDPRDRLPF b on b.PRDEDSCSQ = a.PDDSEQNUM and b.PRDPKGCDE = :pkgcode and b.PRDCNTRYO = :country "
            "group by b.PRDTABCDE, a.PDDPRDSCE "
            "order by b.PRDTABCDE");
        q.ParamByName("pkgcode").SetAsInteger(FQuote->PackageCode());
        q.ParamByName("country").SetAsString(CountryCodeText());
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            BenefitDescriptions.emplace_back(q.Fields(0).AsString(),
                                             q.Fields(1).AsString() + "___" + q.Fields(2).AsString());
    } catch (const std::exception& ex) {
        AppMessageDlg(ex.what(), TMsgDlgType::mtError);
    }
}

// The first pair with the code wins, and an unknown code gives an empty text. DescriptionText is
// handed the joined value.
std::string TframeLiveBenefitBuilder::BenefitDescriptionText(const std::string& code) const {
    for (const auto& [c, value] : BenefitDescriptions)
        if (c == code) return DescriptionText(value);
    return {};
}

// ---- Life tabs ----

void TframeLiveBenefitBuilder::ResetLifeTabs() {
    // A slot's index is also its tab's index. Tabs are therefore hidden and shown, not removed and
    // added, which would shift the ones behind them.
    lifeTabs_.resize(MaxLifeTabs);
    for (int i = 0; i < MaxLifeTabs; ++i) {
        lifeTabs_[i].Bound = false;
        lifeTabs_[i].LifeSeqNo.clear();
        LifeTabs()->setTabVisible(i, false);
    }
}

// An empty list is the mark by which RebuildRows knows that it has to load the offers again. All
// lives lose theirs, because a life joining or leaving the quote can be any of them.
void TframeLiveBenefitBuilder::ClearAllAvailableBenefits() {
    for (auto& t : lifeTabs_) t.Offered.clear();
}

void TframeLiveBenefitBuilder::RefreshLifeTabs() {
    if (!FQuote) return;
    // Hiding a tab can move the current one, so the place is noted now and taken up again at the
    // end if its slot still holds a life.
    const int place = LifeTabs()->currentIndex();
    TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    std::vector<std::int64_t> present;
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::int64_t id = FQuote->LifeAssuredCRMClientID();
        present.push_back(id);
        int found = -1;
        // Lives are matched by client id. A known life keeps its slot and a new one takes the
        // lowest free slot: with A in slot 0 and B in slot 1, removing A leaves B in slot 1, and
        // the next new life gets slot 0.
        for (int i = 0; i < MaxLifeTabs; ++i)
            if (lifeTabs_[i].Bound && lifeTabs_[i].CRMClientID == id) found = i;
        if (found < 0) {
            ClearAllAvailableBenefits();
            for (int i = 0; i < MaxLifeTabs && found < 0; ++i)
                if (!lifeTabs_[i].Bound) found = i;
            if (found < 0) {
                // A life beyond the last slot stays on the quote but gets no tab; the walk goes on
                // with the next one.
                MessageDlg(MaxLivesMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
                continue;
            }
            lifeTabs_[found].Bound = true;
            lifeTabs_[found].CRMClientID = id;
            LifeTabs()->setTabVisible(found, true);
        }
        // Written for known lives too: the slot is bound to the client, so its sequence number and
        // name must follow the quote on each pass.
        lifeTabs_[found].LifeSeqNo = FQuote->LifeAssuredSeqNo();
        LifeTabs()->setTabText(found, QStr(TCRMUser::GetCRMUserDescription(id, false)));
    }
    for (int i = 0; i < MaxLifeTabs; ++i) {
        if (!lifeTabs_[i].Bound) continue;
        // Slots whose client was not met in the walk above are given up.
        if (std::find(present.begin(), present.end(), lifeTabs_[i].CRMClientID) != present.end()) continue;
        ClearAllAvailableBenefits();
        lifeTabs_[i].Bound = false;
        lifeTabs_[i].LifeSeqNo.clear();
        LifeTabs()->setTabVisible(i, false);
    }
    if (place >= 0 && place < MaxLifeTabs && lifeTabs_[place].Bound) LifeTabs()->setCurrentIndex(place);
    LifeTabs()->RefreshTabItems();
}

// Gives -1 both for no tab and for a tab without a life, so callers need a single test.
int TframeLiveBenefitBuilder::SelectedLife() const {
    const int i = LifeTabs()->currentIndex();
    return i >= 0 && i < static_cast<int>(lifeTabs_.size()) && lifeTabs_[i].Bound ? i : -1;
}

// Takes SelectedLife's answer as it stands: -1 returns false before the slots are read. There is
// no upper check, so other values must be real slots.
bool TframeLiveBenefitBuilder::SelectLifeOfTab(int tab) {
    return tab >= 0 && FQuote->SelectLifeAssured(lifeTabs_[tab].LifeSeqNo);
}

// ---- Offered lists ----

void TframeLiveBenefitBuilder::LoadAvailableBenefits(int tab) {
    auto& list = lifeTabs_[tab].Offered;
    list.clear();
    // The definitions calls get the quote but no life, so the tab's life has to be the selected
    // one first. If it cannot be selected the list stays empty, and the next rebuild tries again.
    if (!SelectLifeOfTab(tab)) return;
    try {
        TAnyDBTable work(kOfferedLookup, kOfferedLookup, std::string(kProductModelDatabase), true);
        const std::string language = "English";
        TPMDefinitionDSNImpl::GetValidMainBenefits(*FQuote, language);
        TPMDefinitionDSNImpl::GetListMainBenefits(*FQuote, work, language, true);
        TMemTable& rows = work.ClientDataSet();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const std::string code = UpperCase(rows.FieldByName("BNFBNFCDE").AsString());
            // The beta check goes by the product code, while the list keeps the table code and the
            // text.
            if (TBetaUserVerify::IsBetaBenefit(code) && !TBetaUserVerify::IsBetaUser(code)) continue;
            std::pair<std::string, std::string> line{rows.FieldByName("BNFTBLCODE").AsString(),
                                                     rows.FieldByName("BNFTXT").AsString()};
            // Drops a repeated pair of code and text but keeps the order of first appearance,
            // which the rows depend on.
            if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(std::move(line));
        }
    } catch (const std::exception& ex) {
        AppMessageDlg(ex.what(), TMsgDlgType::mtError);
    }
}

void TframeLiveBenefitBuilder::LoadAvailableRiders() {
    // This list is not kept per tab as the main benefits are, and nothing is selected here: the
    // caller must already have put the quote on the wanted place.
    AvailableRidersForlife.clear();
    try {
        TAnyDBTable work(kOfferedLookup, kOfferedLookup, std::string(kProductModelDatabase), true);
        const std::string language = "English";
        TPMDefinitionDSNImpl::GetValidMainBenefits(*FQuote, language);
        TPMDefinitionDSNImpl::GetListRiderBenefits(*FQuote, work, language);
        TMemTable& rows = work.ClientDataSet();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            std::pair<std::string, std::string> line{rows.FieldByName("BNFTBLCODE").AsString(),
                                                     rows.FieldByName("BNFTXT").AsString()};
            if (std::find(AvailableRidersForlife.begin(), AvailableRidersForlife.end(), line) ==
                AvailableRidersForlife.end())
                AvailableRidersForlife.push_back(std::move(line));
        }
    } catch (const std::exception& ex) {
        AppMessageDlg(ex.what(), TMsgDlgType::mtError);
    }
}

// ---- The refresh ----

// The one-shot trigger of 5 ms: requests before it fires, and while a refresh runs, are
// served by that refresh.
void TframeLiveBenefitBuilder::RequestRefresh() {
    // A running refresh has not rebuilt the rows yet until it ends: it serves this one.
    if (FRefreshPending || FRefreshRunning) return;
    FRefreshPending = true;
    TDelayedExecution::Execute(this, std::function<void()>([this] {
                                   // Cleared before the work starts; from here on FRefreshRunning
                                   // alone turns requests away.
                                   FRefreshPending = false;
                                   if (FRefreshRunning) return;
                                   FRefreshRunning = true;
                                   RefreshStep();
                               }),
                               kRefreshTriggerMs);
}

void TframeLiveBenefitBuilder::RefreshStep() {
    // Works in two delayed steps: the first clears the rows and puts up the overlay, the second
    // builds the new rows after the overlay has painted. FRefreshRunning stays set across both and
    // is cleared on each way out, the catch in After included.
    if (FQuote) FQuote->ClearBindings();
    if (SelectedLife() < 0) {
        FRefreshRunning = false;
        return;
    }
    After(kRefreshDelay, [this] {
        // The keyboard on a row's control goes back to that control of the row built anew.
        QWidget* had = QApplication::focusWidget();
        const bool inList = had && isAncestorOf(had);
        // The old row and its control are about to go, so the row is remembered by its tag and the
        // control by its name. The QPointer turns null once the control is deleted, so comparing
        // it later is harmless.
        QWidget* hadRow = inList ? RowOfSender(had) : nullptr;
        const std::string tag = hadRow ? hadRow->property("TagString").toString().toStdString() : std::string();
        const QString name = inList ? had->objectName() : QString();
        QPointer<QWidget> hadControl(had);
        ClearBenefitRows();
        ShowLoading("Refreshing available benefits...", true);
        // Read again, because the selected tab may have changed during the delay.
        const int tab = SelectedLife();
        const bool loaded = tab >= 0 && !lifeTabs_[tab].Offered.empty();
        After(loaded ? kListLoadedDelay : kPaintDelay, [this, inList, tag, name, hadControl] {
            RebuildRows();
            HideLoading();
            FRefreshRunning = false;
            ++FRefreshesDone;
            if (!inList) return;
            // Focus put outside the page stays there; focus that fell off the removed row
            // (onto whatever came next in the page, such as the life tabs) comes back.
            QWidget* now = QApplication::focusWidget();
            if (hadControl && hadControl == now) return;
            if (controls::TakesKeyboard(now) && !isAncestorOf(now)) return;
            // The new row is found by the old tag, and the control in it by the old name. If
            // either is gone, null is passed on together with the current page.
            QWidget* row = tag.empty() ? nullptr : RowOf(tag);
            QWidget* same = row && !name.isEmpty() ? row->findChild<QWidget*>(name) : nullptr;
            controls::FocusAfterAction(same, Pages()->currentWidget());
        });
    });
}

// False means that no rows were drawn: no life is selected, or nothing is offered and the life's
// details did not pass. With valid details an empty offer still goes on to the sections, so
// benefits already on the quote appear.
bool TframeLiveBenefitBuilder::RebuildRows() {
    const int tab = SelectedLife();
    if (tab < 0) return false;
    // RefreshStep has cleared the rows already; clearing here as well keeps any other call from
    // doubling them.
    ClearBenefitRows();
    if (lifeTabs_[tab].Offered.empty()) LoadAvailableBenefits(tab);
    if (lifeTabs_[tab].Offered.empty()) {
        // The check of the life's details works on the quote's selected life, which loading the
        // offers may have left elsewhere.
        SelectLifeOfTab(tab);
        std::int16_t field = 0;
        std::string code;
        if (!FQuoteService->ValidateLifeDetail(false, true, field, code, false, true)) {
            if (!code.empty()) AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
            return false;
        }
    }
    // The settings give both the choice and the order of the sections, and rows are added at the
    // end of the list, so this loop sets the order on screen.
    for (int section : LiveBuilderSettings().Sections(FProfileName)) DrawBenefitSection(tab, section);
    RefreshTotals();
    return true;
}

void TframeLiveBenefitBuilder::ClearBenefitRows() {
    QWidget* list = Control<QWidget>("LayoutBenefitList");
    // Painting is held back while the rows go, so the list does not flicker through the states in
    // between.
    list->setUpdatesEnabled(false);
    for (QWidget* row : Rows()) {
        row->hide();
        // The row is not deleted on the spot, because the call may come from a signal of one of
        // its own controls. Taking the parent away removes it from Rows() at once, so a rebuild
        // before the deletion does not count it.
        row->deleteLater();
        row->setParent(nullptr);
    }
    list->setMinimumHeight(0);
    list->setUpdatesEnabled(true);
    FActiveRectangle = nullptr;
}

// Gives a separate vector, so ClearBenefitRows can detach rows while it walks the result. The
// TagString property is what makes a child a row; the list's layout is passed over.
std::vector<QWidget*> TframeLiveBenefitBuilder::Rows() const {
    std::vector<QWidget*> rows;
    for (QObject* o : Control<QWidget>("LayoutBenefitList")->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property("TagString").isValid()) rows.push_back(w);
    return rows;
}

// Returns the first row with the tag, or null when the rebuilt list no longer has it.
QWidget* TframeLiveBenefitBuilder::RowOf(const std::string& tagString) const {
    for (QWidget* r : Rows())
        if (RowTag(r) == tagString) return r;
    return nullptr;
}

void TframeLiveBenefitBuilder::DrawBenefitSection(int tab, int section) {
    // Takes a picture of the life's benefits and riders, lets SectionRows decide from it which
    // rows belong to this section, and then draws these one by one.
    SelectLifeOfTab(tab);
    const std::string life = lifeTabs_[tab].LifeSeqNo;
    std::vector<std::string> offered;
    for (const auto& [code, text] : lifeTabs_[tab].Offered) offered.push_back(code);
    std::vector<TBenefitOnQuote> benefits;
    TDataSet* ds = FQuote->DataSetOf(TQuoteTable::Benefits);
    std::vector<std::string> seqs;
    // The numbers are collected before any benefit is selected, since SelectBenefitOnLife can move
    // the very data set this loop walks.
    for (ds->First(); !ds->Eof(); ds->Next()) seqs.push_back(FQuote->BenefitSeqNo());
    for (const std::string& seq : seqs) {
        FQuote->SelectBenefitOnLife(life, seq);
        // The riders start empty here and are added from the rider table, which is read after the
        // benefit has been selected.
        TBenefitOnQuote b{FQuote->BenefitDescription(), StrToIntDef(seq, 0), FQuote->IsLinkedBenefit(), {}};
        TDataSet* riders = FQuote->DataSetOf(TQuoteTable::RiderBenefits);
        for (riders->First(); !riders->Eof(); riders->Next())
            b.Riders.push_back({FQuote->RiderBenefitDescription(), StrToIntDef(FQuote->RiderBenefitSeqNo(), 0)});
        benefits.push_back(std::move(b));
    }
    const TBenefitBuilderSettings& settings = LiveBuilderSettings();
    for (const TSectionRow& r : SectionRows(settings, FProfileName, section, offered, benefits)) {
        // An offered row has no benefit on the quote yet, so nothing is selected and its text
        // comes from the loaded descriptions.
        if (r.Kind == TRowKind::Offered) {
            AddBenefitRow(section, BenefitDescriptionText(r.Code), r.Code, r.TagString, r.Kind);
            continue;
        }
        // One entry of benefits was added for each number, so r.Benefit fits both lists. The
        // selection has to be made again, as the walk above ended on the last benefit and
        // AddBenefitRow reads its amounts from the current one.
        FQuote->SelectBenefitOnLife(life, seqs[r.Benefit]);
        if (r.Kind == TRowKind::Benefit) {
            // Drawing also writes to the quote: the readable description is stored there, and the
            // row's text is read back from it.
            FQuote->SetBenefitReadibleDescription(BenefitDescriptionText(r.Code));
            AddBenefitRow(section, FQuote->BenefitReadibleDescription(), r.Code, r.TagString, r.Kind);
        } else {
            // Works within the benefit selected just above, so the two selections must keep this
            // order.
            FQuote->SelectRiderBenefit(IntToStr(benefits[r.Benefit].Riders[r.Rider].SeqNo));
            FQuote->SetRiderBenefitReadibleDescription(BenefitDescriptionText(r.Code));
            AddBenefitRow(section, RiderRowText(FQuote->RiderBenefitReadibleDescription(), r.Code), r.Code,
                          r.TagString, r.Kind);
        }
    }
    Control<QWidget>("RectangleBenefitCategory")->show();
}

namespace {

// The money columns and the button column of a row, right of its description.
QWidget* AddRowColumns(QWidget* row, QHBoxLayout* h, const char* amountName, const char* premiumName,
                       QWidget* longevity) {
    // The column is made even when there is no box for it, so the money columns of rider rows
    // stand under those of benefit rows.
    auto* longevityColumn = new QWidget(row);
    longevityColumn->setObjectName("LayoutLongevity");
    longevityColumn->setFixedWidth(kLongevityWidth);
    auto* lh = new QHBoxLayout(longevityColumn);
    lh->setContentsMargins(0, 0, 0, 0);
    if (longevity) lh->addWidget(longevity, 0, Qt::AlignCenter);
    h->addWidget(longevityColumn);
    auto* amount = new TKTMSFMXEdit(row);
    amount->setObjectName(amountName);
    amount->setAccessibleName("Sum assured");
    amount->setFixedWidth(kAmountWidth);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(amount);
    auto* premium = new TKTMSFMXEdit(row);
    premium->setObjectName(premiumName);
    premium->setAccessibleName("Premium");
    premium->setFixedWidth(kPremiumWidth);
    premium->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(premium);
    // Handed back to the caller, which puts its own buttons into this column's layout.
    auto* buttons = new QWidget(row);
    buttons->setObjectName("LayoutRowButtons");
    buttons->setFixedWidth(kButtonsWidth);
    auto* bh = new QHBoxLayout(buttons);
    bh->setContentsMargins(0, 0, 0, 0);
    h->addWidget(buttons);
    return buttons;
}

}  // namespace

// Builds a row without a parent; AddBenefitRow puts it into the list and fills it. The object
// names matter, because AddBenefitRow finds the controls by them and RefreshStep uses them to
// bring the focus back.
QWidget* TframeLiveBenefitBuilder::MakeBenefitRow() {
    auto* row = new QFrame;
    row->setObjectName("RectangleBenefitDetail");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(kRowLeftMargin, 2, kRowRightMargin, 2);
    h->setSpacing(kColumnSpacing);
    auto* desc = new TKCheckBox(row);
    desc->setObjectName("chkboxBenefitDesc");
    // The stretch gives the description all the spare width, as the other columns are fixed.
    h->addWidget(desc, 1);
    auto* longevity = new TKCheckBox(row);
    longevity->setObjectName("chkboxLongevity");
    QWidget* buttons = AddRowColumns(row, h, "txtSumAssured", "txtPremium", longevity);
    GetObj<QLineEdit>(row, "txtSumAssured")->setText("0");
    GetObj<QLineEdit>(row, "txtPremium")->setText("0.00");
    auto* calc = new QPushButton("Calculate", buttons);
    calc->setObjectName("btnCalculate");
    buttons->layout()->addWidget(calc);
    auto* open = new QPushButton("Detail", buttons);
    open->setObjectName("btnOpenBenefitDetail");
    buttons->layout()->addWidget(open);
    return row;
}

// A rider row is set in by 24 pixels, so its left margin is 32 where a benefit row has 8. Its
// amounts are read-only, and it has neither a longevity box nor a button to calculate.
QWidget* TframeLiveBenefitBuilder::MakeRiderRow() {
    auto* row = new QFrame;
    row->setObjectName("RectangleRiderDetail");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(kRowLeftMargin + 24, 2, kRowRightMargin, 2);
    h->setSpacing(kColumnSpacing);
    auto* desc = new TKCheckBox(row);
    desc->setObjectName("chkboxRiderDesc");
    h->addWidget(desc, 1);
    QWidget* buttons = AddRowColumns(row, h, "txtRiderSumAssured", "txtRiderPremium", nullptr);
    GetObj<QLineEdit>(row, "txtRiderSumAssured")->setReadOnly(true);
    GetObj<QLineEdit>(row, "txtRiderPremium")->setReadOnly(true);
    // The stretch comes before the button and pushes it to the right end of the column.
    static_cast<QHBoxLayout*>(buttons->layout())->addStretch(1);
    auto* open = new QPushButton("Detail", buttons);
    open->setObjectName("btnOpenBenefitDetail");
    buttons->layout()->addWidget(open);
    return row;
}

// Adds one row at the end of the list. For a row on the quote, its benefit or rider must already
// be the current one, because the amounts are read from there. The boxes are ticked before their
// toggled signals are connected, so filling a row does not run the change handlers.
QWidget* TframeLiveBenefitBuilder::AddBenefitRow(int section, const std::string& text, const std::string& code,
                                                 const std::string& tag, TRowKind kind) {
    QWidget* list = Control<QWidget>("LayoutBenefitList");
    const bool rider = kind == TRowKind::Rider;
    const bool onQuote = kind != TRowKind::Offered;
    const int before = static_cast<int>(Rows().size());
    QWidget* row = rider ? MakeRiderRow() : MakeBenefitRow();
    row->setParent(list);
    row->setProperty("Tag", section);
    // From here on Rows() counts the widget as a row, and RowOf finds it by this text.
    row->setProperty("TagString", QStr(tag));
    row->setFixedHeight(kRowHeight);
    list->layout()->addWidget(row);
    // Based on the count taken before this row joined: for the third row, before is 2 and the
    // height is 3 times 44 plus 24, which makes 156.
    list->setMinimumHeight((before + 1) * kRowHeight + 24);
    const TFormatSettings& fs = FormatSettings();

    if (!rider) {
        auto* box = GetObj<TKCheckBox>(row, "chkboxBenefitDesc");
        box->setChecked(onQuote);
        box->setText(QStr(BenefitRowText(text)));
        connect(box, &QCheckBox::toggled, this, [this, box] { chkBenefitChange(box); });

        auto* longevity = GetObj<TKCheckBox>(row, "chkboxLongevity");
        longevity->setEnabled(false);
        longevity->setChecked(false);
        const std::string link = TFQuoteHelper::GetLongevityLink(code);
        bool quick = false;
        if (!link.empty()) {
            if (onQuote) {
                quick = FQuoteService->ShowLongevityQuickAdd(link);
                // The box can be used whenever the quick add shows, but it is ticked only if the
                // benefit already has longevity.
                if (quick && FQuote->CurrentBenefitHasLongevity()) {
                    longevity->setEnabled(true);
                    longevity->setChecked(true);
                } else if (quick) {
                    longevity->setEnabled(true);
                }
            } else {
                // Whether the quick add shows is asked of a trial benefit, removed again.
                const std::string seq = FQuote->InsertBenefit(code);
                FQuote->SetBenefitDescription(code);
                quick = FQuoteService->ShowLongevityQuickAdd(link);
                FQuote->RemoveBenefit(FQuote->LifeAssuredSeqNo(), seq, true);
                longevity->setEnabled(quick);
            }
        }
        // A box that is not offered keeps its column.
        longevity->setVisible(quick && !link.empty());
        connect(longevity, &QCheckBox::toggled, this, [this, longevity] { chkLongevityChange(longevity); });

        auto* premium = GetObj<TKTMSFMXEdit>(row, "txtPremium");
        auto* amount = GetObj<TKTMSFMXEdit>(row, "txtSumAssured");
        if (!onQuote) {
            // Offered rows show empty fields in place of the zeros MakeBenefitRow put there, so
            // they do not look like calculated amounts.
            premium->clear();
            amount->clear();
        } else if (FQuote->IsCurrentBenefitFuneral()) {
            premium->setText(QStr(FormatFixed(FQuote->GetTotalPremiumsForCurrentFuneralBenefit(true), 2, fs)));
            amount->setText(QStr(FormatGrouped(FQuote->GetTotalSumAssuredForCurrentFuneralBenefit(true), 0, fs)));
        } else {
            const double monthly = FQuote->BenefitMonthlyPremium(), total = FQuote->BenefitTotalPremium();
            // The loading is added to the monthly premium, or to the total when there is no
            // monthly one. With a loading of 10, monthly 0 and total 120 show 130, while monthly
            // 100 and total 120 show 110.
            const double shown =
                FQuote->BenefitLoadingPremium() + (monthly == 0 && total > 0 ? total : monthly);
            premium->setText(QStr(FormatFixed(shown, 2, fs)));
            amount->setText(QStr(FormatGrouped(FQuote->BenefitInsuredAmount(), 0, fs)));
        }
        for (auto* edit : {premium, amount}) {
            // The fields of code WDFB are disabled, so they take neither typing nor the keyboard
            // focus.
            edit->setEnabled(code != "WDFB");
            edit->installEventFilter(this);
            // textEdited reports typing but not setText, so amounts written by code do not count
            // as an edit.
            connect(edit, &QLineEdit::textEdited, this, [this, edit] { OnRowTyping(edit); });
        }
        auto* calc = GetObj<QPushButton>(row, "btnCalculate");
        // An offered benefit is not on the quote, so there is nothing to calculate yet.
        calc->setVisible(onQuote);
        connect(calc, &QPushButton::clicked, this, [this, calc] { btnCalculateClick(calc); });
    } else {
        auto* box = GetObj<TKCheckBox>(row, "chkboxRiderDesc");
        box->setChecked(onQuote);
        box->setText(QStr(text));
        connect(box, &QCheckBox::toggled, this, [this, box] { chkRiderChange(box); });
        auto* premium = GetObj<TKTMSFMXEdit>(row, "txtRiderPremium");
        auto* amount = GetObj<TKTMSFMXEdit>(row, "txtRiderSumAssured");
        premium->setText(QStr(FormatFixed(FQuote->RiderMonthlyPremium() + FQuote->RiderLoadingPremium(), 2, fs)));
        amount->setText(QStr(FormatGrouped(FQuote->RiderInsuredAmount(), 0, fs)));
        const std::string link = TFQuoteHelper::GetLongevityLink(code);
        // An amount of zero or less is hidden rather than shown as 0. A rider with a longevity
        // link is also hidden if the service answers false for that link.
        const bool hidden = (!link.empty() && !FQuoteService->CandNotEditRiderBenefitAmount(link)) ||
                            FQuote->RiderInsuredAmount() <= 0;
        amount->setVisible(!hidden);
        premium->setEnabled(false);
        amount->setEnabled(false);
    }
    auto* open = GetObj<QPushButton>(row, "btnOpenBenefitDetail");
    open->setVisible(onQuote);
    connect(open, &QPushButton::clicked, this, [this, open] { btnOpenBenefitDetailClick(open); });
    // setParent leaves a widget hidden, so the row has to be shown explicitly.
    row->show();
    return row;
}

// Serves three groups of watched objects: the list and its scroll bar for the column widths, the
// two header labels for clicks, and the rows' money fields for entry and exit. Each path passes
// the event on to the base class, so the watched controls still work as usual.
bool TframeLiveBenefitBuilder::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == listWidget_ || watched == listScrollBar_) {
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) LayoutBenefitListResize();
        return QFrame::eventFilter(watched, event);
    }
    if (type == QEvent::MouseButtonRelease) {
        if (watched->objectName() == "lblTabItemBenefitDetailHeader") LayoutBenefitDetailBackClick();
        if (watched->objectName() == "lblRiderNextPageHeader") LayoutAncillaryBenefitsClick();
        return QFrame::eventFilter(watched, event);
    }
    if (type == QEvent::FocusIn) {
        // Stored on the field itself, so each field keeps its own entry text without any list of
        // rows.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->setProperty(kTextOnEntry, edit->text());
    }
    // Only the adviser leaving the field counts: a message box or menu taking the focus
    // for a moment is no exit.
    if (type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) OnRowAmountExit(watched);
    }
    return QFrame::eventFilter(watched, event);
}

void TframeLiveBenefitBuilder::LayoutBenefitListResize() {
    auto* scroll = Control<QScrollArea>("VertScrollBoxBenefits");
    QScrollBar* bar = scroll->verticalScrollBar();
    // A hidden bar takes no room. With the bar 16 pixels wide and a frame of 1, the sum below is
    // 170 + 8 + 1 + 16 = 195; without the bar it is 179.
    const int w = bar && bar->isVisible() ? bar->width() : 0;
    // Header and totals sit outside the scroll box: its frame, the row's margin and the
    // button column stand right of the money columns.
    const int right = kButtonsWidth + kRowRightMargin + scroll->frameWidth() + w;
    Control<QWidget>("LayoutCalculateAll")->setFixedWidth(right);
    Control<QWidget>("LayoutTotalsFiller")->setFixedWidth(right);
}

// ---- Totals ----

void TframeLiveBenefitBuilder::RefreshTotals() {
    Control<QWidget>("btnCalculateAll")->setVisible(FQuote->BenefitCount() > 0);
    // Both fees are brought up to date before the texts below read them from the quote. This
    // happens even when no life is selected and the rest is skipped.
    TPMValuesDSNImpl::CalcPolicyFee(*FQuote);
    TPMValuesDSNImpl::CalcValueAddFee(*FQuote);
    const int tab = SelectedLife();
    if (tab < 0) return;
    TBookmark lr, la, benefit, rider;
    // The loops below move the quote's position, which has to be put back for whoever called. The
    // bookmarks are taken after the early return, so that path has none to free.
    FQuote->GetAllQuoteBookmarks(lr, la, benefit, rider);
    SelectLifeOfTab(tab);
    const std::string life = lifeTabs_[tab].LifeSeqNo;
    std::vector<TBenefitFigures> figures;
    std::vector<std::string> seqs;
    TDataSet* ds = FQuote->DataSetOf(TQuoteTable::Benefits);
    for (ds->First(); !ds->Eof(); ds->Next()) seqs.push_back(FQuote->BenefitSeqNo());
    // As when drawing, the numbers were gathered first, so selecting a benefit cannot disturb the
    // walk.
    for (const std::string& seq : seqs) {
        FQuote->SelectBenefitOnLife(life, seq);
        TBenefitFigures f;
        f.TotalPremium = FQuote->IsCurrentBenefitFuneral() ? FQuote->GetTotalPremiumsForCurrentFuneralBenefit(true)
                                                           : FQuote->BenefitTotalPremium();
        // A funeral cover counts with its members, as its row and the premium total do.
        f.InsuredAmount = FQuote->IsCurrentBenefitFuneral() ? FQuote->GetTotalSumAssuredForCurrentFuneralBenefit(true)
                                                            : FQuote->BenefitInsuredAmount();
        if (!FQuote->BenefitSubLifeAssuredSeqNo().empty()) {
            // The cover on a second life counts too: 500000 here and 300000 on the linked benefit
            // give 800000. Both numbers are read before the selection leaves this benefit, and
            // this step comes last because it leaves the quote on the other life.
            const std::string sub = FQuote->BenefitSubLifeAssuredSeqNo();
            const std::string linked = FQuote->GetSubLifeLinkedBenefitSeqNo();
            if (FQuote->SelectBenefitOnLife(sub, linked)) f.InsuredAmount += FQuote->BenefitInsuredAmount();
        }
        figures.push_back(f);
    }
    FQuote->SetAllQuoteBookmarks(lr, la, benefit, rider);
    // Freed only now, since the jump back still needed them.
    FQuote->FreeAllQuoteBookmarks(lr, la, benefit, rider);
    const TTotalsTexts t = TotalsTexts(figures, FQuote->PolicyFee(), FQuote->ValueAdds(), FormatSettings());
    Control<QLabel>("lblBenefitTotalPremium")->setText(QStr(t.Top));
    Control<QLabel>("lblBenefitTotalPremiumBottom")->setText(QStr(t.BottomPremium));
    Control<QLabel>("lblBenefitTotalSumAssuredBottom")->setText(QStr(t.BottomSumAssured));
    // New rows may have brought up the scroll bar or made it go, so the columns are lined up once
    // more.
    LayoutBenefitListResize();
}

}  // namespace vx::benefits
