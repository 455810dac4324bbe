// The quote editor window.
#include "quotebuilder/editor/window/quotebuildermainform.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/advisers/window/framepreparedby.h"
#include "app/advisers/window/loginprompt.h"
#include "app/controls/window/accessibility.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/overlays/window/framebusy.h"
#include "app/overlays/window/framemessage.h"
#include "application/wizard/window/framecommisionsplit.h"
#include "application/wizard/window/framefullapplication.h"
#include "app/advisers/core/registrationhelper.h"
#include "quoteservice/pdfregistry.h"
#include "services/feedbackmail.h"
#include "services/mailhandoff.h"
#include "services/reachability.h"
#include "services/sessioncredentials.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "proposal/core/illustrativecache.h"
#include "proposal/window/framereport.h"
#include "proposal/window/framereportrequest.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/benefits/window/framecommision.h"
#include "quotebuilder/clients/core/clientdetails.h"
#include "quotebuilder/clients/core/crmpicker.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotebuilder/editor/window/frameinvalidbenefits.h"
#include "quotebuilder/editor/window/frameovalisrewards.h"
#include "quotebuilder/editor/window/packagepage.h"
#include "quotebuilder/editor/window/policydetailpage.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"

namespace vx::quoteeditor {

using controls::FixTabOrder;
using controls::SetOpacity;
using controls::TDelayedExecution;

namespace {

// A page made in the stack that will hold it: a filled page moved into a window later
// takes the window's style again for everything it holds.
QWidget* Page(const char* name, QWidget* stack = nullptr) {
    // Builds the quote editor window and takes a quote through opening, editing and closing. The
    // constructor makes the pages and overlays; Show then runs ShowSequence, which opens the
    // quote, hands its objects to the hosted frames and after that initialises them. bBusySynching
    // is true during that sequence and holds back navigation and queued answers. Closing takes two
    // passes: closeEvent refuses until bCanClose is set and sends the adviser through the question
    // about saving. Work that has to wait for a repaint goes through TDelayedExecution.
    auto* page = new QWidget(stack);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

// A widget larger than the area is held at its top left corner and not moved outside: 400 wide in
// an area of 800 starts 200 in, while 1000 wide gives -100, which is raised to 0.
void CentreIn(QWidget* w, const QRect& area) {
    w->move(area.left() + std::max(0, (area.width() - w->width()) / 2),
            area.top() + std::max(0, (area.height() - w->height()) / 2));
}

}  // namespace

// ---- Creation ----

TfrmQuoteBuilderMainForm::TfrmQuoteBuilderMainForm(QWidget* AOwner) : controls::TVForm(AOwner) {
    setObjectName("frmQuoteBuilderMainForm");
    setWindowTitle(kEditorCaption);
    setWindowFlag(Qt::Window, true);
    resize(kEditorWidth, kEditorHeight);
    setMinimumSize(900, 600);
    // The widgets come first: InitializeVariables and the busy frame's lines below use pointers
    // that BuildWindow sets.
    BuildWindow();
    InitializeVariables();
    frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->setValue(0);
    frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->hide();
    frameBusyFrame_->hide();
    frameBusyFrame_->lower();
    UpdateHeader("");
    TimerCheckInternet_ = new QTimer(this);
    TimerCheckInternet_->setObjectName("TimerCheckInternet");
    // The timer is set up here but not started. showEvent starts it and hideEvent stops it, so a
    // hidden editor does not go on checking.
    TimerCheckInternet_->setInterval(kCheckInternetIntervalMs);
    connect(TimerCheckInternet_, &QTimer::timeout, this, [this] { TimerCheckInternetTimer(); });
    // The pages change by keyboard wherever the focus is in the editor.
    const std::pair<int, QList<QKeySequence>> pageKeys[] = {
        {1, {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}},
        {-1,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)}},
    };
    for (const auto& [delta, keys] : pageKeys) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its name. A delta of 1 goes to the next page and -1 to the one before.
        connect(shortcut, &QShortcut::activated, this, [this, delta = delta] { FNavigation.StepPage(delta); });
        // X reads Ctrl+Shift+Tab as two of these keys at once; Qt then calls it ambiguous,
        // though both are this one shortcut's.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, delta = delta] { FNavigation.StepPage(delta); });
    }
    // The Application page is one of the menu's pages like the others; shown by hand it
    // would stand over whichever page is current.
}

std::unique_ptr<TfrmQuoteBuilderMainForm> TfrmQuoteBuilderMainForm::CreateWithExistingQuote(
    QWidget* AOwner, const std::string& QuoteFileName) {
    auto form = std::make_unique<TfrmQuoteBuilderMainForm>(AOwner);
    // The file name is just stored here. The quote is opened when the window is shown, so a file
    // that cannot be read is reported then and not by this call.
    form->SetQuoteFileName(QuoteFileName);
    return form;
}

TfrmQuoteBuilderMainForm::~TfrmQuoteBuilderMainForm() {
    LogMessage("TfrmQuoteBuilderMainForm.FormDestroy");
    // The pages it tells go before it does, and some of them turn the event loop as they go.
    TimerCheckInternet_->stop();
    TimerCheckInternet_->disconnect();
    // Delayed calls are cancelled and the workers joined before the quote objects are released,
    // because either could still be using them. Keep ReleaseQuoteObjects last.
    TDelayedExecution::Cancel(this);
    JoinCleanup();
    if (frameReportRequestFrame1_) frameReportRequestFrame1_->JoinWorkers();
    ReleaseQuoteObjects();
}

// The frames outlive the quote objects (they go with the widget base): they let go first.
void TfrmQuoteBuilderMainForm::ReleaseQuoteObjects() {
    // An empty set of objects takes the old pointers out of each frame. FFrames is filled by
    // HandFramesTheirObjects, so for an editor that was never shown the loop has nothing to do.
    for (IQuoteEditorFrame* frame : FFrames) frame->SetQuoteObjects(TQuoteEditorObjects{});
    FObjects.Free();
}

void TfrmQuoteBuilderMainForm::BuildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(BuildHeader());

    LayoutMain_ = new QWidget(this);
    LayoutMain_->setObjectName("LayoutMain");
    auto* main = new QVBoxLayout(LayoutMain_);
    main->setContentsMargins(0, 0, 0, 0);
    TabControlRoot_ = new QStackedWidget(LayoutMain_);
    TabControlRoot_->setObjectName("TabControlRoot");
    TabItemSelectPackage_ = Page("TabItemSelectPackage");
    // BuildQuotePages makes its page inside TabControlRoot_, so the stack has to exist by now. The
    // call also sets TabControlMain_, which is connected further down.
    TabItemQuoteMain_ = BuildQuotePages();
    TabItemInvalidBenefits_ = Page("TabItemInvalidBenefits");
    TabControlRoot_->addWidget(TabItemSelectPackage_);
    TabControlRoot_->addWidget(TabItemQuoteMain_);
    TabControlRoot_->addWidget(TabItemInvalidBenefits_);
    {
        FPackagePage = new TPackagePage(TabItemSelectPackage_);
        TabItemSelectPackage_->layout()->addWidget(FPackagePage);
        FPackagePage->OnGroupChecked = [this](int group) { rbPackagePersonalChange(group); };
        FPackagePage->OnItemClick = [this](int row) { ListViewPackagesItemClick(row); };
        frameInvalidBenefits1_ = new TframeInvalidBenefits(TabItemInvalidBenefits_);
        frameInvalidBenefits1_->setObjectName("frameInvalidBenefits1");
        frameInvalidBenefits1_->OnBack = [this] { frameInvalidBenefits1Layout1Click(); };
        TabItemInvalidBenefits_->layout()->setContentsMargins(16, 16, 16, 16);
        TabItemInvalidBenefits_->layout()->addWidget(frameInvalidBenefits1_);
    }
    main->addWidget(TabControlRoot_);
    root->addWidget(LayoutMain_, 1);
    // Both stacks are connected after their pages are in. The first page added to an empty
    // QStackedWidget becomes current and emits currentChanged, which would run these handlers in a
    // window that is half built.
    QObject::connect(TabControlRoot_, &QStackedWidget::currentChanged, this, [this] { TabControlRootChange(); });
    QObject::connect(TabControlMain_, &QStackedWidget::currentChanged, this, [this] { TabControlMainChange(); });
    // The overlays are made after the page area and are children of the window itself; as later
    // siblings they stack above it.
    BuildOverlays();
    FOnlineActions.WireEmbeddedFrameActions();
}

QWidget* TfrmQuoteBuilderMainForm::BuildHeader() {
    auto* header = new QFrame(this);
    header->setObjectName("LayoutHeader");
    header->setProperty("styleLookup", "editorHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(10);
    LayoutSubItemsGoBack_ = new QToolButton(header);
    LayoutSubItemsGoBack_->setObjectName("LayoutSubItemsGoBack");
    LayoutSubItemsGoBack_->setText(QStringLiteral("\u2190 Back"));
    LayoutSubItemsGoBack_->setProperty("styleLookup", "toolOnBlue");
    LayoutSubItemsGoBack_->setAutoRaise(true);
    QObject::connect(LayoutSubItemsGoBack_, &QToolButton::clicked, this, [this] { LayoutSubItemsGoBackClick(); });
    row->addWidget(LayoutSubItemsGoBack_);
    lblHeader_ = new QLabel(kInitialHeader, header);
    lblHeader_->setObjectName("lblHeader");
    lblHeader_->setProperty("styleLookup", "headingOnBlue");
    row->addWidget(lblHeader_, 1);
    rectEnvironment_ = new QFrame(header);
    rectEnvironment_->setObjectName("rectEnvironment");
    rectEnvironment_->setProperty("styleLookup", "editorEnvironment");
    auto* env = new QHBoxLayout(rectEnvironment_);
    env->setContentsMargins(8, 2, 8, 2);
    lblEnvironment_ = new QLabel(rectEnvironment_);
    lblEnvironment_->setObjectName("lblEnvironment");
    lblEnvironment_->setProperty("styleLookup", "headingOnBlue");
    env->addWidget(lblEnvironment_);
    // The marker stays hidden until ShowEnvironmentMarker, at the end of the show sequence,
    // decides its text and whether it is seen.
    rectEnvironment_->hide();
    row->addWidget(rectEnvironment_);
    LayoutSave_ = new QWidget(header);
    LayoutSave_->setObjectName("LayoutSave");
    auto* save = new QHBoxLayout(LayoutSave_);
    save->setContentsMargins(0, 0, 0, 0);
    ImageSaveFQuote_ = new QToolButton(LayoutSave_);
    ImageSaveFQuote_->setObjectName("ImageSaveFQuote");
    ImageSaveFQuote_->setText(QStringLiteral("Save"));
    ImageSaveFQuote_->setProperty("styleLookup", "toolOnBlue");
    ImageSaveFQuote_->setAutoRaise(true);
    QObject::connect(ImageSaveFQuote_, &QToolButton::clicked, this, [this] { LayoutSaveClick(); });
    save->addWidget(ImageSaveFQuote_);
    row->addWidget(LayoutSave_);
    ImageOptionsMenu_ = new QToolButton(header);
    ImageOptionsMenu_->setObjectName("ImageOptionsMenu");
    ImageOptionsMenu_->setText(QStringLiteral("\u22EE"));
    ImageOptionsMenu_->setToolTip(QStringLiteral("Options"));
    ImageOptionsMenu_->setProperty("styleLookup", "toolOnBlue");
    ImageOptionsMenu_->setAutoRaise(true);
    QObject::connect(ImageOptionsMenu_, &QToolButton::clicked, this, [this] { ImageOptionsMenuClick(); });
    row->addWidget(ImageOptionsMenu_);
    return header;
}

TPlaceholderFrame* TfrmQuoteBuilderMainForm::AddPlaceholder(QStackedWidget* stack, const QString& pageName,
                                                            const QString& frameName, const QString& title) {
    QWidget* page = Page(pageName.toUtf8().constData());
    page->layout()->setContentsMargins(16, 16, 16, 16);
    auto* frame = new TPlaceholderFrame(frameName, title, page);
    page->layout()->addWidget(frame);
    if (stack) stack->addWidget(page);
    // The frame is listed so that HandFramesTheirObjects can give it the quote objects with the
    // others and Placeholder can find it by name.
    FPlaceholders.push_back(frame);
    return frame;
}

QWidget* TfrmQuoteBuilderMainForm::BuildQuotePages() {
    QWidget* quoteMain = Page("TabItemQuoteMain", TabControlRoot_);
    auto* layout = static_cast<QVBoxLayout*>(quoteMain->layout());
    RectangleQuoteSubmitted_ = new QLabel(kQuoteSubmitted, quoteMain);
    RectangleQuoteSubmitted_->setObjectName("RectangleQuoteSubmitted");
    RectangleQuoteSubmitted_->setProperty("styleLookup", "editorBanner");
    RectangleQuoteSubmitted_->setWordWrap(true);
    layout->addWidget(RectangleQuoteSubmitted_);
    CorvaneTopMenu1_ = new controls::TCorvaneTopMenu(quoteMain);
    CorvaneTopMenu1_->setObjectName("CorvaneTopMenu1");
    CorvaneTopMenu1_->setFixedHeight(44);
    TStringList items;
    for (const char* item : kMenuItems) items.Add(item);
    CorvaneTopMenu1_->SetMenuItems(items);
    CorvaneTopMenu1_->SetOnMenuSelected([this](int previous, int selected) {
        FNavigation.CorvaneTopMenu1MenuSelected(previous, selected);
    });
    layout->addWidget(CorvaneTopMenu1_);

    // The pages below are added in the order of the menu's indexes, because other methods reach
    // them by number, as in widget(miInsuredLives), or compare currentIndex() with miApplication.
    // A page moved here would make the locking and the keys act on the wrong one.
    TabControlMain_ = new QStackedWidget(quoteMain);
    TabControlMain_->setObjectName("TabControlMain");
    layout->addWidget(TabControlMain_, 1);

    // Prepared for: the policyholder's details and the client picker.
    TabPreparedFor_ = Page("TabPreparedFor", TabControlMain_);
    TabControlPreparedFor_ = new QStackedWidget(TabPreparedFor_);
    TabControlPreparedFor_->setObjectName("TabControlPreparedFor");
    TabItemPreparedForLeft_ = Page("TabItemPreparedForLeft", TabControlPreparedFor_);
    FrameCRMDetails1_ = new TFrameCRMDetails(TabItemPreparedForLeft_);
    FrameCRMDetails1_->setObjectName("FrameCRMDetails1");
    TabItemPreparedForLeft_->layout()->addWidget(FrameCRMDetails1_);
    QWidget* picker = Page("TabItemPreparedForRigthSelectCustomer", TabControlPreparedFor_);
    frameSelectCRMUser1_ = new TframeSelectCRMUser(picker);
    frameSelectCRMUser1_->setObjectName("frameSelectCRMUser1");
    picker->layout()->addWidget(frameSelectCRMUser1_);
    TabControlPreparedFor_->addWidget(TabItemPreparedForLeft_);
    TabControlPreparedFor_->addWidget(picker);
    TabPreparedFor_->layout()->addWidget(TabControlPreparedFor_);
    TabControlMain_->addWidget(TabPreparedFor_);

    QWidget* lives = Page("TabBenefits", TabControlMain_);
    lives->layout()->setContentsMargins(16, 16, 16, 16);
    frameBenefitBuilder1_ = new clients::TframeBenefitBuilder(lives);
    // The gate page is built on a reference to the frame, so it is made as soon as the frame
    // exists.
    FInsuredLivesGate = std::make_unique<TInsuredLivesGatePage>(*frameBenefitBuilder1_);
    lives->layout()->addWidget(frameBenefitBuilder1_);
    TabControlMain_->addWidget(lives);
    QWidget* benefits = Page("tabLiveBenefitBuilder", TabControlMain_);
    benefits->layout()->setContentsMargins(16, 8, 16, 16);
    frameLiveBenefitBuilder1_ = new benefits::TframeLiveBenefitBuilder(benefits);
    frameLiveBenefitBuilder1_->setObjectName("frameLiveBenefitBuilder1");
    benefits->layout()->addWidget(frameLiveBenefitBuilder1_);
    TabControlMain_->addWidget(benefits);

    tabFurtherInfo_ = Page("tabFurtherInfo", TabControlMain_);
    tabFurtherInfo_->layout()->setContentsMargins(16, 8, 16, 16);
    TabControlFurtherInfo_ = new controls::TMyTabControl(tabFurtherInfo_);
    TabControlFurtherInfo_->setObjectName("TabControlFurtherInfo");
    tabPolicyInfo_ = Page("tabPolicyInfo");
    tabPolicyInfo_->layout()->setContentsMargins(16, 16, 16, 16);
    FPolicyDetailPage = new TPolicyDetailPage(tabPolicyInfo_);
    tabPolicyInfo_->layout()->addWidget(FPolicyDetailPage);
    TabItemFinancialAdvisors_ = Page("TabItemFinancialAdvisors");
    QWidget* advisers = TabItemFinancialAdvisors_;
    advisers->layout()->setContentsMargins(8, 8, 8, 8);
    frameCommisionSplit1_ = new wizard::TframeCommisionSplit(advisers);
    frameCommisionSplit1_->setObjectName("frameCommisionSplit1");
    advisers->layout()->addWidget(frameCommisionSplit1_);
    TabCommision_ = Page("TabCommision");
    TabCommision_->layout()->setContentsMargins(16, 16, 16, 16);
    frameCommision1_ = new benefits::TframeCommision(TabCommision_);
    TabCommision_->layout()->addWidget(frameCommision1_);
    TabControlFurtherInfo_->addTab(tabPolicyInfo_, QStringLiteral("Policy detail"));
    TabControlFurtherInfo_->addTab(advisers, QStringLiteral("Financial advisers"));
    TabControlFurtherInfo_->addTab(TabCommision_, QStringLiteral("Commission"));
    tabFurtherInfo_->layout()->addWidget(TabControlFurtherInfo_);
    // The change handlers are set after the three tabs have been added, so that adding them does
    // not run the checks.
    TabControlFurtherInfo_->SetOnChange([this](QObject*) { TabControlFurtherInfoChange(); });
    TabControlFurtherInfo_->SetOnBeforeTabItemChange(
        [this](QObject*, int current, int next, bool& canChange) { TMSFMXPageControl2BeforeChangePage(current, next, canChange); });
    FPolicyInformation.WirePolicyDetailPage();
    TabControlMain_->addWidget(tabFurtherInfo_);

    QWidget* proposalPage = Page("tabProposal", TabControlMain_);
    proposalPage->layout()->setContentsMargins(16, 8, 16, 8);
    FrameReport1_ = new proposal::TFrameReport(proposalPage);
    proposalPage->layout()->addWidget(FrameReport1_);
    TabControlMain_->addWidget(proposalPage);
    tabOvalis_ = Page("tabOvalis", TabControlMain_);
    tabOvalis_->layout()->setContentsMargins(16, 16, 16, 16);
    frameOvalis1_ = new TframeOvalisRewards(tabOvalis_);
    tabOvalis_->layout()->addWidget(frameOvalis1_);
    TabControlMain_->addWidget(tabOvalis_);
    QWidget* reportsPage = Page("tabRequestReports", TabControlMain_);
    reportsPage->layout()->setContentsMargins(16, 8, 16, 8);
    frameReportRequestFrame1_ = new proposal::TframeReportRequestFrame(reportsPage);
    reportsPage->layout()->addWidget(frameReportRequestFrame1_);
    TabControlMain_->addWidget(reportsPage);
    frameReportRequestFrame1_->ButtonPressEvent = [this](QAbstractButton* b) {
        FOnlineActions.OnRequestReportFrameCallback(b);
    };
    // After the frame's own handler: the request may have named the quote.
    QObject::connect(frameReportRequestFrame1_->btnRequestReport(), &QPushButton::clicked, this,
                     [this] { UpdateQuoteHeader(); });
    // The hub is built when the page is first entered; until then the page keeps the
    // room the hub takes, so the other pages lie out as they will beside it.
    TabItemApplication_ = Page("TabItemApplication", TabControlMain_);
    TabItemApplication_->setMinimumSize(wizard::TFrameFullApplication::MinimumSize());
    TabControlMain_->addWidget(TabItemApplication_);
    // This connection is made before the one in BuildWindow, and Qt calls slots in the order they
    // were connected. The hub therefore exists by the time TabControlMainChange runs for its page.
    QObject::connect(TabControlMain_, &QStackedWidget::currentChanged, this, [this](int index) {
        if (TabControlMain_->widget(index) == TabItemApplication_) ApplicationHub();
    });
    return quoteMain;
}

// Builds the hub at the first call and returns the same one from then on. Much of the editor tests
// frameFullApplication_ instead of calling this, so that a look at the hub does not build it.
wizard::TFrameFullApplication& TfrmQuoteBuilderMainForm::ApplicationHub() {
    if (frameFullApplication_) return *frameFullApplication_;
    auto* hub = new wizard::TFrameFullApplication(TabItemApplication_);
    hub->setObjectName("frameFullApplication");
    // The pointer is set before the wiring below, so a call that asks for the hub during it gets
    // this one and does not build a second.
    frameFullApplication_ = hub;
    TabItemApplication_->layout()->addWidget(hub);
    HandHubItsObjects(*hub, FHubObjects);
    FOnlineActions.WireApplicationHubActions(*hub);
    // The hub is told the known state at once and does not have to wait for the timer's next turn.
    hub->SetInternetAvailable(InternetReachableForPages(TCheckInternet::LastKnownState()));
    // FHubObjects holds what HandFramesTheirObjects last handed to the hub's slot. Without a quote
    // in it the initialisation is left out; the slot's own call does it once a quote has been
    // handed over.
    if (FHubObjects.Quote) hub->FrameInitializeBeforeShow();
    // The window's fonts were set on what it held when it was shown.
    controls::TFMXFontChanger::SetDefaultFont(hub);
    hub->show();
    TabItemApplication_->layout()->activate();
    return *hub;
}

void TfrmQuoteBuilderMainForm::BuildOverlays() {
    frameBusyFrame_ = new overlays::TframeBusy(this);
    frameBusyFrame_->setObjectName("frameBusyFrame");

    CalloutPanelLogin_ = new QFrame(this);
    CalloutPanelLogin_->setObjectName("CalloutPanelLogin");
    auto* login = new QVBoxLayout(CalloutPanelLogin_);
    login->setContentsMargins(0, 0, 0, 0);
    frameLoginPrompt_ = new advisers::TframeLoginPrompt(CalloutPanelLogin_);
    frameLoginPrompt_->setObjectName("frameLoginPrompt");
    login->addWidget(frameLoginPrompt_);
    CalloutPanelLogin_->hide();

    CalloutPanelCustomMessage_ = new QFrame(this);
    CalloutPanelCustomMessage_->setObjectName("CalloutPanelCustomMessage");
    auto* message = new QVBoxLayout(CalloutPanelCustomMessage_);
    message->setContentsMargins(0, 0, 0, 0);
    frameMessage_ = new overlays::TframeMessage(CalloutPanelCustomMessage_);
    frameMessage_->setObjectName("frameMessage");
    message->addWidget(frameMessage_);
    CalloutPanelCustomMessage_->hide();

    CalloutPanelSaveReport_ = new QFrame(this);
    CalloutPanelSaveReport_->setObjectName("CalloutPanelSaveReport");
    CalloutPanelSaveReport_->setProperty("styleLookup", "whitePanel");
    CalloutPanelSaveReport_->setFrameShape(QFrame::StyledPanel);
    auto* save = new QVBoxLayout(CalloutPanelSaveReport_);
    save->setContentsMargins(16, 12, 16, 12);
    auto* name = new QLabel(kQuotationName, CalloutPanelSaveReport_);
    name->setObjectName("lblQuotationName");
    name->setProperty("styleLookup", "heading");
    save->addWidget(name);
    txtVextaName_ = new QLineEdit(CalloutPanelSaveReport_);
    txtVextaName_->setObjectName("txtVextaName");
    txtVextaName_->setAccessibleName(kQuotationName);
    name->setBuddy(txtVextaName_);
    // A name made of blanks does not count, and Enter does nothing while Save is disabled.
    QObject::connect(txtVextaName_, &QLineEdit::returnPressed, this, [this] {
        // Enter with a name presses Save a moment later.
        if (!txtVextaName_->text().trimmed().isEmpty() && btnSaveQuote_->isEnabled())
            TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::btnSaveQuoteClick, 50);
    });
    QObject::connect(txtVextaName_, &QLineEdit::textChanged, this, [this] { CheckQuoteNameLength(); });
    save->addWidget(txtVextaName_);
    lblQuoteNameTooLong_ = new QLabel(kQuoteNameTooLong, CalloutPanelSaveReport_);
    lblQuoteNameTooLong_->setObjectName("lblQuoteNameTooLong");
    lblQuoteNameTooLong_->setWordWrap(true);
    lblQuoteNameTooLong_->setStyleSheet("color: #E11B22;");
    lblQuoteNameTooLong_->hide();
    save->addWidget(lblQuoteNameTooLong_);
    lblSaveStatus_ = new QLabel(CalloutPanelSaveReport_);
    lblSaveStatus_->setObjectName("lblSaveStatus");
    lblSaveStatus_->hide();
    save->addWidget(lblSaveStatus_);
    auto* buttons = new QHBoxLayout;
    btnSaveQuote_ = new QPushButton(QStringLiteral("Save"), CalloutPanelSaveReport_);
    btnSaveQuote_->setObjectName("btnSaveQuote");
    btnSaveQuote_->setProperty("styleLookup", "CorvaneRedButton");
    // Drawn as the callout's main action; Enter in the name presses it through returnPressed.
    btnSaveQuote_->setDefault(true);
    QObject::connect(btnSaveQuote_, &QPushButton::clicked, this, [this] { btnSaveQuoteClick(); });
    btnCloseSaveWindow_ = new QPushButton(QStringLiteral("Close"), CalloutPanelSaveReport_);
    btnCloseSaveWindow_->setObjectName("btnCloseSaveWindow");
    btnCloseSaveWindow_->setProperty("styleLookup", "CorvaneNavyButton");
    QObject::connect(btnCloseSaveWindow_, &QPushButton::clicked, this, [this] { btnCloseSaveWindowClick(); });
    buttons->addStretch(1);
    buttons->addWidget(btnCloseSaveWindow_);
    buttons->addWidget(btnSaveQuote_);
    save->addLayout(buttons);
    // Tab goes as the callout is drawn (Close left of Save) and stays on the callout.
    controls::KeepTabWithin({txtVextaName_, btnCloseSaveWindow_, btnSaveQuote_});
    CalloutPanelSaveReport_->setFixedWidth(360);
    CalloutPanelSaveReport_->hide();

    PopupBenefitOptionMenu_ = new QFrame(this);
    PopupBenefitOptionMenu_->setObjectName("PopupBenefitOptionMenu");
    PopupBenefitOptionMenu_->setProperty("styleLookup", "whitePanel");
    PopupBenefitOptionMenu_->setFrameShape(QFrame::StyledPanel);
    auto* menu = new QVBoxLayout(PopupBenefitOptionMenu_);
    menu->setContentsMargins(4, 4, 4, 4);
    ListBoxBenefitOptionMenu_ = new QListWidget(PopupBenefitOptionMenu_);
    ListBoxBenefitOptionMenu_->setObjectName("ListBoxBenefitOptionMenu");
    ListBoxBenefitOptionMenu_->setAccessibleName("Options");
    ListBoxBenefitOptionMenu_->setFrameShape(QFrame::NoFrame);
    ListBoxBenefitOptionMenu_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxBenefitOptionMenu_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const char* item : kOptionsMenuItems) {
        auto* i = new QListWidgetItem(QString::fromUtf8(item), ListBoxBenefitOptionMenu_);
        i->setSizeHint(QSize(0, 34));
    }
    QObject::connect(ListBoxBenefitOptionMenu_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        ListBoxBenefitOptionMenuItemClick(ListBoxBenefitOptionMenu_->row(i));
    });
    // A click reports itemClicked; this connection adds the keyboard's Enter. Both pass the row,
    // so the order of kOptionsMenuItems decides what a row means to the handler.
    QObject::connect(ListBoxBenefitOptionMenu_, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
        ListBoxBenefitOptionMenuItemClick(ListBoxBenefitOptionMenu_->row(i));
    });
    menu->addWidget(ListBoxBenefitOptionMenu_);
    // The height follows the number of items: each row takes 34 pixels and 12 are added round
    // them, so five items would give 34 * 5 + 12 = 182. With the scroll bars off, a row height
    // changed above has to be changed here too.
    PopupBenefitOptionMenu_->setFixedSize(200, 34 * static_cast<int>(std::size(kOptionsMenuItems)) + 12);
    PopupBenefitOptionMenu_->hide();
}

void TfrmQuoteBuilderMainForm::PlaceOverlays() {
    // The overlays lie in no layout, so their places are worked out here. It runs on resize and
    // show and again before a panel appears, since a panel's size may have changed meanwhile.
    frameBusyFrame_->setGeometry(rect());
    const QRect area = LayoutMain_->geometry();
    for (QFrame* panel : {CalloutPanelLogin_, CalloutPanelCustomMessage_}) {
        // The panel takes its size hint, raised to its minimum and then cut to the page area: a
        // hint of 300 by 900 in an area of 800 by 600 becomes 300 by 600.
        panel->resize(panel->sizeHint().expandedTo(panel->minimumSize()).boundedTo(area.size()));
        CentreIn(panel, area);
    }
    // Under the "more" icon, to its left.
    const QPoint more = ImageOptionsMenu_->mapTo(this, QPoint(ImageOptionsMenu_->width(), ImageOptionsMenu_->height()));
    // The popup's right edge meets the icon's right edge, or the window's if that comes first.
    // With the icon ending at 990 in a window 1000 wide, a popup 200 wide starts at 790. A
    // negative result becomes 0.
    PopupBenefitOptionMenu_->move(std::max(0, std::min(more.x(), width()) - PopupBenefitOptionMenu_->width()),
                                  more.y() + 4);
    // Under the save icon, its right edge in the window.
    CalloutPanelSaveReport_->adjustSize();
    const QPoint icon = LayoutSave_->mapTo(this, QPoint(LayoutSave_->width(), LayoutSave_->height()));
    CalloutPanelSaveReport_->move(std::max(0, std::min(icon.x(), width()) - CalloutPanelSaveReport_->width()),
                                  icon.y() + 4);
}

void TfrmQuoteBuilderMainForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceOverlays();
}

// ---- State ----

void TfrmQuoteBuilderMainForm::InitializeVariables() {
    RectangleQuoteSubmitted_->hide();
    bAutoSaveOn = false;
    bAlreadyInitialized = false;
    bBusySynching = false;
    ErrLifeAssuredCRMID = -1;
    ErrBenefitSeqNo.clear();
    TabControlRoot_->setCurrentWidget(TabItemSelectPackage_);
    FQuoteAutoNavigate = TKQuoteScreenAutoNavigate::qanNone;
    // Going back to the first page here is not a choice made on the menu, so the menu's callback
    // is off while the page is set. The two calls belong together; without the second the menu
    // would stay silent.
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    TabControlMain_->setCurrentWidget(TabPreparedFor_);
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
    UpdateHeader("");
}

void TfrmQuoteBuilderMainForm::ClearComponents() {
    InitializeVariables();
    // ApplyQuoteLockState may have disabled these areas for the former quote, and the next one
    // must not inherit that.
    for (QWidget* area : {TabPreparedFor_, TabControlMain_->widget(miInsuredLives), TabControlMain_->widget(miBenefits),
                          tabFurtherInfo_})
        area->setEnabled(true);
    for (IQuoteEditorFrame* frame : FFrames) frame->ClearComponents();
    // A reused window shows its next quote through the whole show sequence again.
    bAlreadyShowed = false;
}

void TfrmQuoteBuilderMainForm::ShowLoading(const std::string& Msg, bool DisableControls, bool ShowWaitAnimation,
                                           bool ShowOverlay) {
    // With ShowOverlay false nothing is drawn, and the call just enables or disables the pages and
    // the menu.
    if (ShowOverlay) {
        frameBusyFrame_->setGeometry(rect());
        frameBusyFrame_->show();
        frameBusyFrame_->ShowLoadingScreen(Msg.empty() ? std::string(kLoadingPleaseWait) : Msg, DisableControls,
                                           ShowWaitAnimation);
        frameBusyFrame_->raise();
    }
    // The focus is noted before the pages are disabled, because disabling a widget takes the focus
    // from it. The page's index is noted too, so HideLoading can tell whether that page is still
    // the one shown. A second call while the pages are disabled finds no focus in them and leaves
    // the first note alone.
    if (QWidget* f = QApplication::focusWidget();
        DisableControls && f && (TabControlMain_->isAncestorOf(f) || CorvaneTopMenu1_->isAncestorOf(f))) {
        focusBeforeBusy_ = f;
        pageBeforeBusy_ = TabControlMain_->currentIndex();
    }
    TabControlMain_->setEnabled(!DisableControls);
    CorvaneTopMenu1_->setEnabled(!DisableControls);
}

// Calls are not counted: one HideLoading ends the loading screen however many ShowLoading calls
// came before it. A method that shows the screen and then calls another that hides it has no
// screen for the rest of its work.
void TfrmQuoteBuilderMainForm::HideLoading() {
    frameBusyFrame_->HideLoadingScreen();
    frameBusyFrame_->hide();
    frameBusyFrame_->lower();
    TabControlMain_->setEnabled(true);
    CorvaneTopMenu1_->setEnabled(true);
    // Disabled pages dropped the keyboard from the control it was on (a bank chosen by
    // arrow, a section's Next); it goes back unless something took it since. A page left
    // (by its tab or a page key) took that control with it, and on the tab row the
    // keyboard belongs to the page shown: then it goes to that page's tab, one Tab from
    // its first field. The hub's tiles are left alone: the hub gives its tile the keyboard.
    QWidget* f = focusBeforeBusy_.data();
    // The note is used once. It is cleared before the tests, so a return below cannot leave it for
    // a later loading screen.
    focusBeforeBusy_.clear();
    if (!f || QApplication::focusWidget()) return;
    const bool control = qobject_cast<QLineEdit*>(f) || qobject_cast<QComboBox*>(f) ||
                         qobject_cast<QAbstractSpinBox*>(f) || qobject_cast<QAbstractButton*>(f);
    const bool hubTile = !control && frameFullApplication_ && frameFullApplication_->isAncestorOf(f);
    // If loading began on page 2 and ended on page 3, the focus goes to the active menu item. If
    // the page is the same, a line edit gets it back, and a hub tile gets nothing. The page test
    // comes before the tile test.
    const bool toPageTab = TabControlMain_->currentIndex() != pageBeforeBusy_ || CorvaneTopMenu1_->isAncestorOf(f);
    QWidget* to = toPageTab ? CorvaneTopMenu1_->Item(CorvaneTopMenu1_->ActiveIndex()) : hubTile ? nullptr : f;
    if (to && to->isVisible() && to->isEnabled()) to->setFocus(Qt::OtherFocusReason);
}

void TfrmQuoteBuilderMainForm::UpdateHeader(const std::string& Caption) {
    // The title bar follows each call. The label in the header changes just when
    // HeaderFollowsCaption agrees and the quote has its DOC table and an alias; otherwise it keeps
    // its text. The constructor calls this before a quote is opened, hence the test for null.
    FCaption = Caption;
    // An empty caption leaves the title bar its name rather than nothing.
    setWindowTitle(QString::fromStdString(Caption.empty() ? std::string(kEditorCaption) : Caption));
    if (!HeaderFollowsCaption(Caption)) return;
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (q && q->Table(TQuoteTable::DOC) && !q->Alias().empty())
        lblHeader_->setText(QString::fromStdString(
            QuoteHeaderText(TPMDefinitionDSNImpl::GetPackageDescr(q->PackageCode(),
                                                                  ProgramSettings().ApplicationSettings.Settings.Language),
                            q->Alias())));
}

void TfrmQuoteBuilderMainForm::ShowEnvironmentMarker() {
    const TEnvironmentMarker m =
        EnvironmentMarker(TConfigReader::URLConfigSection(), TConfigReader::UseLocalConfig(),
                          TConfigReader::ShowEnvironmentLabels(advisers::TRegistrationHelper::GetRegisteredUserName()));
    // The text is set even when the marker stays hidden, so it is right whenever the frame is
    // shown.
    lblEnvironment_->setText(QString::fromStdString(m.Text));
    rectEnvironment_->setVisible(m.Visible);
}

// ---- The show sequence ----

void TfrmQuoteBuilderMainForm::CentreOnActiveWindow() {
    // The active window gives the place. When there is none, or it is this editor, the free area
    // of the screen is used; without a valid area the window stays where it is.
    QWidget* over = QApplication::activeWindow();
    if (over == this) over = nullptr;
    QRect area;
    if (over) area = over->frameGeometry();
    else if (QScreen* s = screen()) area = s->availableGeometry();
    if (area.isValid()) CentreIn(this, area);
}

void TfrmQuoteBuilderMainForm::Show() {
    // A window that is already on screen is not centred again, so a second Show leaves it where
    // the adviser put it.
    if (isHidden()) CentreOnActiveWindow();
    show();
    raise();
    activateWindow();
    // The window is shown before the sequence runs, so the loading screen has something to be
    // painted on. A repeated Show gets no further than the test of bAlreadyShowed.
    FormShow();
}

void TfrmQuoteBuilderMainForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    PlaceOverlays();
    // The handler is called once by hand, or the pages would not know the state until the first
    // interval had passed.
    TimerCheckInternetTimer();
    TimerCheckInternet_->start();
}

void TfrmQuoteBuilderMainForm::TimerCheckInternetTimer() {
    const bool reachable = InternetReachableForPages(TCheckInternet::LastKnownState());
    if (frameReportRequestFrame1_) frameReportRequestFrame1_->SetInternetAvailable(reachable);
    // A hub that is not built yet is passed over; ApplicationHub asks for the state itself when it
    // builds one.
    if (frameFullApplication_) frameFullApplication_->SetInternetAvailable(reachable);
}

void TfrmQuoteBuilderMainForm::PrepareWindow() {
    // CloseEditor sets this flag when the answer is Yes, so a window used again may still have it
    // from the former quote.
    bFormClosing = false;
    CalloutPanelSaveReport_->raise();
    CalloutPanelSaveReport_->hide();
    LayoutMain_->setEnabled(true);
    PopupBenefitOptionMenuClosePopup();
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    TabControlMain_->setCurrentWidget(TabPreparedFor_);
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
    // bBusySynching is already true when the show sequence comes here, and
    // TMSFMXPageControl2BeforeChangePage refuses moves while it is. The change checks are
    // therefore off for this one move and on again right after it.
    TabControlFurtherInfo_->SetDisableChangeChecking(true);
    TabControlFurtherInfo_->setCurrentWidget(tabPolicyInfo_);
    TabControlFurtherInfo_->SetDisableChangeChecking(false);
    TabControlPreparedFor_->setCurrentWidget(TabItemPreparedForLeft_);
    TabControlMain_->widget(miReports)->setEnabled(true);
    PlaceOverlays();
    controls::TFMXFontChanger::SetDefaultFont(this);
}

void TfrmQuoteBuilderMainForm::FormShow() {
    if (bAlreadyShowed) return;
    // The flag is set before the sequence and not after it, because the sequence turns the event
    // loop and another Show could arrive in the middle.
    bAlreadyShowed = true;
    try {
        ShowSequence();
    } catch (const std::exception& e) {
        // A quote that cannot be opened is told, and the editor leaves it.
        LogMessage(std::string("TfrmQuoteBuilderMainForm.FormShow: ") + e.what());
        // Steps queued for the end of the sequence belong to a quote that did not open, so they
        // are dropped. The busy flag and the loading screen, which the sequence resets at its end,
        // have to be reset here as well.
        FAfterShowSequence.clear();
        bBusySynching = false;
        HideLoading();
        MessageDlg(Format(kQuoteNotOpened, {std::string(e.what())}), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0, [this](int) { CloseEditor(mrNo); });
    }
}

void TfrmQuoteBuilderMainForm::ShowSequence() {
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::QuoteValidating);
    const bool rewards = RewardsPageOffered(CountryState().CurrentCountry);
    // The rewards page is left out of the menu and disabled as well, by the same answer for the
    // current country.
    CorvaneTopMenu1_->SetItemVisible(miOvalis, rewards);
    tabOvalis_->setEnabled(rewards);

    const auto show = [this](const std::string& m, bool d, bool a, bool o) { ShowLoading(m, d, a, o); };
    const auto hide = [this] { HideLoading(); };
    frameMessage_->InitializeCustomMessage(show, hide, [this] { ShowCustomMessagePanel(); },
                                           [this] { HideCustomMessagePanel(); });
    frameLoginPrompt_->InitializeLoginPrompt(show, hide, [this] { ShowLoginScreen(); }, [this] { HideLoginScreen(); });

    // From here to the end of the sequence Back is refused, and so are frequency changes and
    // sub-page moves, because controls filled by the program would otherwise be taken for the
    // adviser's edits.
    bBusySynching = true;
    bCanClose = false;
    PrepareWindow();
    FrameCRMDetails1_->ClearAndDisableDetails();
    std::error_code ec;
    // The form with an error code does not throw, so a missing or unreadable path simply counts as
    // no saved quote. The result chooses the loading text and nothing else; Open gets the file
    // name either way.
    const bool savedQuote = !FQuoteFilename.empty() && std::filesystem::is_regular_file(FQuoteFilename, ec);
    ShowLoading(savedQuote ? kCalculatingAndValidating : kInitializingPleaseWait, true, true, true);
    // This lets the loading screen be painted before the long work starts. User input is left out,
    // so a click cannot reach pages that are half filled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    FObjects.Open(FQuoteFilename, hide);
    // Every hosted frame holds the quote objects before any of them is first filled.
    FObjects.ResetIllustrativeValues();
    HandFramesTheirObjects();
    ValidationsHelper()->SetOnShowInvalidBenefit([this](const std::string& h) { OnShowInvalidBenefits(h); });
    frameInvalidBenefits1_->FrameInitializeBeforeShow();

    InitializeEditorFromQuote();
    TimerPolicyInfoInitializeTimer();

    TKDesignerQuoteDataEntity& q = *QuoteDataEntity();
    // InitializeEditorFromQuote has just decided bIsNewQuote: a quote without lives is new. A
    // quote that has them is locked as its status asks and then validated again.
    if (bIsNewQuote) {
        q.SetQuoteStatus(1);
    } else {
        ApplyQuoteLockState();
        ValidateExistingQuote();
    }
    // The applicant decides where the editor opens. With one it is the quote pages at Prepared
    // for; without one it is the package page with the packages of group 1 loaded.
    if (QuoteHasApplicant(q)) {
        lblHeader_->setText(QString::fromStdString(QuoteHeaderText(
            TPMDefinitionDSNImpl::GetPackageDescr(q.PackageCode(), ProgramSettings().ApplicationSettings.Settings.Language),
            q.Alias())));
        TabControlRoot_->setCurrentWidget(TabItemQuoteMain_);
        CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
        CorvaneTopMenu1_->SetActiveIndex(miPreparedFor);
        CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
        // The jump comes after the menu has been set to Prepared for. The other way round, that
        // would undo a move to Policy information asked for by ValidateExistingQuote.
        FPackages.PerformAutoNavigation();
    } else {
        LoadPackageList(1);
        TabControlRoot_->setCurrentWidget(TabItemSelectPackage_);
    }
    FrameCRMDetails1_->SetTaxStatusEnabled(!QuoteHasBenefits(q));
    if (QuoteHasApplicant(q)) LoadTaxStatusList();
    HideLoading();
    bBusySynching = false;
    // The answers are noted after the pages have been filled, so what the editor put in by itself
    // counts as saved. CheckIfQuoteHasChanged compares against this text when the window is
    // closed.
    FSaving.KeepAnswersAsSaved();
    ShowEnvironmentMarker();
    if (!bIsNewQuote) CheckPackageForAdviser();
    // Answers given while the sequence ran take effect now, on the pages it left.
    std::vector<std::function<void()>> pending;
    // The steps are moved to a local list before they run, so nothing can alter the list while it
    // is walked. bBusySynching is already false, so a step that calls RunAfterShowSequence has its
    // own step run at once.
    pending.swap(FAfterShowSequence);
    for (auto& step : pending) step();
    if (TConfigReader::IsBulkTesting())
        TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::ControlBulkTesting, kBulkStartDelayMs);
}

void TfrmQuoteBuilderMainForm::RunAfterShowSequence(std::function<void()> step) {
    // While the sequence runs the step is kept for its end. At other times it runs here, before
    // the call returns, so callers must not count on a delay.
    if (bBusySynching) FAfterShowSequence.push_back(std::move(step));
    else step();
}

void TfrmQuoteBuilderMainForm::HandFramesTheirObjects() {
    // The list of frames is built once, while the objects are handed over at each call. The show
    // sequence calls this twice, directly and through InitializeEditorFromQuote, and the second
    // call reuses the adapters.
    if (FFrames.empty()) {
        // The order of the first four adapters is fixed: InitializeEditorFromQuote takes
        // FAdapters[0] to [3] as client picker, client details, benefit builder and hub. Another
        // adapter has to go in after them.
        FAdapters.push_back(AdaptClientPicker(*frameSelectCRMUser1_, [] { return false; }));
        FAdapters.push_back(AdaptClientDetails(*FrameCRMDetails1_));
        FAdapters.push_back(AdaptBenefitBuilder(*frameBenefitBuilder1_, [this](const std::string& h) { UpdateHeader(h); }));
        // FAdapters owns the adapter and this is a plain pointer to it. It stays good when the
        // vector grows, since the vector moves the owning pointers and not the adapters.
        FBenefitBuilderFrame = FAdapters.back().get();
        {
            // The hub's slot: what reaches the hub before it is built waits for it, or has
            // nothing to do (an unbuilt hub holds nothing to clear).
            auto hub = std::make_unique<TFrameProtocolAdapter>();
            hub->OnObjects = [this](const TQuoteEditorObjects& o) {
                FHubObjects = o;
                if (frameFullApplication_) HandHubItsObjects(*frameFullApplication_, o);
                // The quote's fast-track mark is decided as it is handed, built hub or not.
                else wizard::TFrameFullApplication::DecideFastTrack(o.Quote);
            };
            // An unbuilt hub is initialised as it is built.
            hub->OnInitializeBeforeShow = [this] {
                if (frameFullApplication_) frameFullApplication_->FrameInitializeBeforeShow();
            };
            hub->OnClearComponents = [this] {
                if (frameFullApplication_) frameFullApplication_->ClearComponents();
            };
            FAdapters.push_back(std::move(hub));
        }
        for (auto& a : FAdapters) FFrames.push_back(a.get());
        // This adapter is made after the loop above and entered by hand. Made before the loop, it
        // would be entered by both and get the objects twice.
        FAdapters.push_back(AdaptCommisionSplit(*frameCommisionSplit1_));
        FFrames.push_back(FAdapters.back().get());
        FFrames.push_back(frameCommision1_);
        FFrames.push_back(frameInvalidBenefits1_);
        FFrames.push_back(FrameReport1_);
        FFrames.push_back(frameLiveBenefitBuilder1_);
        FFrames.push_back(frameReportRequestFrame1_);
        FFrames.push_back(frameOvalis1_);
        for (TPlaceholderFrame* p : FPlaceholders) FFrames.push_back(p);
    }
    const TQuoteEditorObjects objects =
        FObjects.FrameObjects([this](const std::string& m, bool d, bool a, bool o) { ShowLoading(m, d, a, o); },
                              [this] { HideLoading(); });
    for (IQuoteEditorFrame* frame : FFrames) frame->SetQuoteObjects(objects);
}

void TfrmQuoteBuilderMainForm::InitializeEditorFromQuote() {
    TKDesignerQuoteDataEntity& q = *QuoteDataEntity();
    bAlreadyInitialized = true;
    // The quote counts as an existing one until QuoteHasLives says otherwise in the branch below.
    bIsNewQuote = false;
    q.SetChanged(false);
    FObjects.ResetIllustrativeValues();
    TFQuoteHelper::InitializeBenefitAndRiderDescriptions(&q);
    if (QuoteHasLives(q)) {
        // The stored results are dropped as the quote opens, so old figures are not shown before
        // it has been validated and calculated again.
        q.ClearCalculatedValues();
        q.ClearCalculatedTotalValues();
        UpdateHeader(q.Alias());
    } else {
        bIsNewQuote = true;
        SetUpNewQuote(q, Folders().sDBPath);
        UpdateHeader("");
    }
    ApplyAdviserRules(q, bIsNewQuote);

    // Every hosted frame has the quote objects before its first initialisation.
    HandFramesTheirObjects();
    FClients.WireClientFrames();
    FAdapters[0]->FrameInitializeBeforeShow();
    // The form type is set before the details frame is initialised; the tax status and the buttons
    // come after it, so that initialising cannot overwrite them.
    FrameCRMDetails1_->SetFormType(TCRMFormType::frmApplicant);
    FAdapters[1]->FrameInitializeBeforeShow();
    FrameCRMDetails1_->ShowTaxStatus(true);
    FrameCRMDetails1_->SetHideSaveCancelButtons(false);
    if (QuoteHasApplicant(q)) FrameCRMDetails1_->SetTaxStatus(q.TaxStatus());
    FrameReport1_->FrameInitializeBeforeShow();
    frameReportRequestFrame1_->FrameInitializeBeforeShow();
    FAdapters[2]->FrameInitializeBeforeShow();
    // The application's section frames get the quote and their way back to the hub here;
    // without it they stay empty and their buttons lead nowhere. A hub not built yet gets
    // them as it is built.
    FAdapters[3]->FrameInitializeBeforeShow();
    FPolicyInformation.InitializeCommisionSplit();
}

void TfrmQuoteBuilderMainForm::ValidateExistingQuote() {
    TKDesignerQuoteDataEntity& q = *QuoteDataEntity();
    // ValidateAndCalc, when set, is used in place of the quote service's own check and
    // calculation.
    const TExistingQuoteVerdict v =
        quoteeditor::ValidateExistingQuote(q, ValidateAndCalc ? ValidateAndCalc : ServiceValidateAndCalc(*QuoteService()));
    // The wish is just noted here. ShowSequence acts on it later through PerformAutoNavigation,
    // once the menu has been set.
    if (v.OpenPolicyInformation) FQuoteAutoNavigate = TKQuoteScreenAutoNavigate::qanPolicyInformation;
    if (v.Valid) {
        // The show sequence is still running when this is called, so the check of the clients
        // waits until the pages stand as it leaves them.
        RunAfterShowSequence([this] { CheckExistingQuoteUsersAgainstCRM(true); });
        return;
    }
    if (v.ToPolicyDetail) {
        // The adviser may answer while the sequence is still running or after it has ended.
        // RunAfterShowSequence covers both: it queues the step or runs it at once.
        MessageDlg(v.DialogText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0,
                   [this](int) { RunAfterShowSequence([this] { RecheckClientsOnPolicyDetail(); }); });
    } else {
        MessageDlg(v.DialogText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0,
                   [this](int) { RunAfterShowSequence([this] { RecheckClients(); }); });
    }
}

void TfrmQuoteBuilderMainForm::ShowPolicyDetail() {
    TabControlRoot_->setCurrentWidget(TabItemQuoteMain_);
    // With its callback off the menu just moves its mark, so the main stack is turned by a
    // separate call below. The sub-page's change checks are off too, so a jump made to show an
    // error is not refused by them.
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    CorvaneTopMenu1_->SetActiveIndex(miPolicyInformation);
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
    TabControlMain_->setCurrentWidget(tabFurtherInfo_);
    TabControlFurtherInfo_->SetDisableChangeChecking(true);
    TabControlFurtherInfo_->setCurrentWidget(tabPolicyInfo_);
    TabControlFurtherInfo_->SetDisableChangeChecking(false);
}

bool TfrmQuoteBuilderMainForm::ApplyQuoteLockState() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return false;
    const TEditorLockState s = QuoteLockState(q->IsLivesLocked(), q->GetQuoteStatus());
    TabPreparedFor_->setEnabled(s.PreparedFor);
    TabControlMain_->widget(miInsuredLives)->setEnabled(s.InsuredLives);
    TabControlMain_->widget(miBenefits)->setEnabled(s.Benefits);
    // tabPolicyInfo_ and TabCommision_ lie inside tabFurtherInfo_, and Qt keeps the children of a
    // disabled widget disabled whatever their own setting. They can be used just when this flag is
    // true as well as their own.
    tabFurtherInfo_->setEnabled(s.PolicyInformation);
    TabCommision_->setEnabled(s.Commission);
    tabPolicyInfo_->setEnabled(s.PolicyDetail);
    TabControlMain_->widget(miReports)->setEnabled(s.ReportRequests);
    RectangleQuoteSubmitted_->setVisible(q->IsSubmitted());
    return s.Locked;
}

void TfrmQuoteBuilderMainForm::UnlockQuoteEditing() {
    // These are the seven areas that ApplyQuoteLockState sets; an area added there belongs here
    // too. The banner for a submitted quote is left as it is.
    for (QWidget* w : {TabPreparedFor_, TabControlMain_->widget(miInsuredLives), TabControlMain_->widget(miBenefits),
                       tabFurtherInfo_, TabCommision_, tabPolicyInfo_, TabControlMain_->widget(miReports)})
        w->setEnabled(true);
}

void TfrmQuoteBuilderMainForm::OnShowInvalidBenefits(const std::string& Heading) {
    BenefitsPage()->ClearAvailableBenefits();
    if (TKDesignerQuoteDataEntity* q = QuoteDataEntity()) q->ClearCalculatedValues();
    // The heading goes in before the page is initialised, and the root stack turns to the page
    // last, when it is ready. The adviser comes back through the page's own button or through
    // Back.
    frameInvalidBenefits1_->SetInvalidHeading(Heading);
    frameInvalidBenefits1_->InitializeBeforeShow();
    TabControlRoot_->setCurrentWidget(TabItemInvalidBenefits_);
}

// ---- Pages ----

TPlaceholderFrame* TfrmQuoteBuilderMainForm::Placeholder(const QString& name) const {
    for (TPlaceholderFrame* p : FPlaceholders)
        if (p->objectName() == name) return p;
    return nullptr;
}

ILiveBenefitBuilderPage* TfrmQuoteBuilderMainForm::BenefitsPage() const {
    // A page set in FBenefitsPage comes before the editor's own frame. Callers go through this
    // method so that they reach the right one.
    if (FBenefitsPage) return FBenefitsPage;
    return frameLiveBenefitBuilder1_;
}

IProposalPage& TfrmQuoteBuilderMainForm::ProposalPage() const {
    if (FProposalPage) return *FProposalPage;
    return *FrameReport1_;
}

// ---- Closing ----

void TfrmQuoteBuilderMainForm::LayoutSubItemsGoBackClick() {
    // The page area is disabled while a loading screen or a panel is up, and Back then does
    // nothing. closeEvent comes through here as well, so the window's close button waits in the
    // same way.
    if (!TabControlMain_->isEnabled() || bBusySynching) return;
    if (TabControlRoot_->currentWidget() == TabItemInvalidBenefits_) {
        TabControlRoot_->setCurrentWidget(TabItemQuoteMain_);
        return;
    }
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    // A quote without lives closes with no question; one that has them goes through the comparison
    // first.
    if (q && QuoteHasLives(*q)) CheckIfQuoteHasChanged();
    else CloseEditor(mrNo);
}

void TfrmQuoteBuilderMainForm::CheckIfQuoteHasChanged() {
    // The quote is used without a test, so call this just when one is open, as
    // LayoutSubItemsGoBackClick makes sure.
    TKDesignerQuoteDataEntity& q = *QuoteDataEntity();
    const bool application = TabControlRoot_->currentWidget() == TabItemQuoteMain_ &&
                             TabControlMain_->currentIndex() == miApplication;
    // The section on screen holds answers its store may not have yet.
    if (application) SaveApplicationSection(false);
    // Two signs of change go into the decision: the quote's own mark, and its answers as text
    // compared with the text kept when they last counted as saved. An answer that does not set the
    // mark is still noticed through the second.
    if (!CloseAsksToSave(q.Changed(), QuoteAnswersText(q) != FSaving.FAnswersAsSaved, q.IsSubmitted())) {
        CloseEditor(mrNo);
        return;
    }
    // Enter on the question keeps the work: Yes saves it.
    MessageDlg(kSaveBeforeClosing, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
               TMsgDlgBtn::mbYes, 0, [this](int result) { CloseEditor(result); });
}

void TfrmQuoteBuilderMainForm::CloseEditor(int ModalResult) {
    // mrNo closes without saving, and mrYes starts a save with bFormClosing set to show that a
    // close is meant. Another result, Cancel among them, does nothing and the editor stays open.
    if (ModalResult == mrNo) {
        bClosePending = true;
        ShowLoading(kClosingPleaseWait, true, true, true);
        TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::TimerCloseBenefitBuilderFormTimer,
                                   TDelayedExecution::AfterPaint);
    } else if (ModalResult == mrYes) {
        FSaving.FSaveType = TSaveType::stSave;
        bFormClosing = true;
        LayoutSaveClick();
    }
}

void TfrmQuoteBuilderMainForm::TimerCloseBenefitBuilderFormTimer() {
    // The flag has to be set before close(), or closeEvent would refuse and ask again. closeEvent
    // clears it once it lets the window go, so the next close starts with the question.
    bCanClose = true;
    close();
    HideLoading();
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Closed);
    TConfigReader::SetBulkQuoteActive(false, TConfigReader::GetBulkQuoteCurrentSequenceNo());
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::None);
    bClosePending = false;
}

void TfrmQuoteBuilderMainForm::closeEvent(QCloseEvent* e) {
    // The window's close button arrives here with the flag still false. The event is refused and
    // treated as Back, which may lead through the question about saving to CloseEditor and a
    // second close that is let through.
    if (!bCanClose) {
        e->ignore();
        LayoutSubItemsGoBackClick();
        return;
    }
    // FormClose: the window hides; the main window takes the file name back.
    bAlreadyInitialized = false;
    // The copies of documents chosen for this quote and not uploaded do not outlive it.
    if (frameFullApplication_) frameFullApplication_->QuoteClosed();
    CalloutPanelSaveReport_->hide();
    // When forms are made dynamically the quote objects are released with the close. Otherwise
    // they stay, and just the cached illustrative values are cleared, if there is a cache.
    if (TConfigReader::GetCreateFormsDynamically()) ReleaseQuoteObjects();
    else if (IllustrativeValuesListCache()) IllustrativeValuesListCache()->ClearIllustrativeValuesList();
    TConfigReader::SetBulkQuoteActive(false, TConfigReader::GetBulkQuoteCurrentSequenceNo());
    bCanClose = false;
    e->accept();
}

void TfrmQuoteBuilderMainForm::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A spontaneous hide comes from the window system, for instance when the window is minimised.
    // The editor is then still in use, so the timer keeps running and FOnHide is not called.
    if (!e->spontaneous()) TimerCheckInternet_->stop();
    if (FOnHide && !e->spontaneous()) FOnHide();
}

// ---- Overlays ----

void TfrmQuoteBuilderMainForm::SetPageAreaDimmed(bool dimmed) {
    // The header is outside the dimmed area and keeps its look, but Back does nothing meanwhile,
    // because LayoutSubItemsGoBackClick tests whether TabControlMain_ is enabled.
    SetOpacity(LayoutMain_, dimmed ? 0.6 : 1);
    TabControlMain_->setEnabled(!dimmed);
    TabControlRoot_->setEnabled(!dimmed);
}

void TfrmQuoteBuilderMainForm::ShowLoginScreen() {
    SetPageAreaDimmed(true);
    controls::TFMXFontChanger::SetDefaultFont(CalloutPanelLogin_);
    FixTabOrder(CalloutPanelLogin_);
    PlaceOverlays();
    CalloutPanelLogin_->show();
    CalloutPanelLogin_->raise();
    QPointer<QFrame> panel = CalloutPanelLogin_;
    // The adviser can close the panel within the 30 ms, so it is tested again before the focus is
    // moved into it.
    TDelayedExecution::Execute(this, std::function<void()>([this, panel] {
                                   if (!panel || panel->isHidden()) return;
                                   update();
                                   frameLoginPrompt_->FocusUserName();
                               }),
                               30);
}

void TfrmQuoteBuilderMainForm::HideLoginScreen() {
    SetPageAreaDimmed(false);
    CalloutPanelLogin_->hide();
}

void TfrmQuoteBuilderMainForm::ShowCustomMessagePanel() {
    SetOpacity(LayoutMain_, 0.6);
    TabControlMain_->setEnabled(false);
    TabControlRoot_->setEnabled(false);
    PlaceOverlays();
    CalloutPanelCustomMessage_->show();
    CalloutPanelCustomMessage_->raise();
}

void TfrmQuoteBuilderMainForm::HideCustomMessagePanel() {
    SetOpacity(LayoutMain_, 1);
    TabControlMain_->setEnabled(true);
    TabControlRoot_->setEnabled(true);
    CalloutPanelCustomMessage_->hide();
}

// ---- Keys and the mouse ----

void TfrmQuoteBuilderMainForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // A held key counts once. Without this test one long press would close a panel and then go on
    // to leave the editor.
    if (e->isAutoRepeat()) return;
    // The desktop has no on-screen keyboard: the login panel closes first, as its cross does.
    if (!CalloutPanelLogin_->isHidden()) {
        LayoutCloseLoginClick();
        return;
    }
    if (!PopupBenefitOptionMenu_->isHidden()) {
        PopupBenefitOptionMenuClosePopup();
        return;
    }
    if (!CalloutPanelSaveReport_->isHidden()) {
        btnCloseSaveWindowClick();
        return;
    }
    // Escape does not close a custom message, and it must not act on the pages behind it either,
    // so the key ends here.
    if (!CalloutPanelCustomMessage_->isHidden()) return;
    // Back is the last resort: it is reached when no overlay is open and no page had a panel of
    // its own to close.
    if (EscapeClosesOpenPanel()) return;
    LayoutSubItemsGoBackClick();
}

bool TfrmQuoteBuilderMainForm::EscapeClosesOpenPanel() {
    if (!TabControlMain_->isEnabled() || bBusySynching || TabControlRoot_->currentWidget() != TabItemQuoteMain_)
        return false;
    QWidget* page = TabControlMain_->currentWidget();
    if (page == TabPreparedFor_ && TabControlPreparedFor_->currentWidget() != TabItemPreparedForLeft_) {
        frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
        return true;
    }
    // The insured lives page is recognised by the frame it holds and not by its index, and its
    // client picker is cancelled if it is open.
    if (page && page->isAncestorOf(frameBenefitBuilder1_) && frameBenefitBuilder1_->frameSelectCRMUser1()->isVisible()) {
        frameBenefitBuilder1_->frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
        return true;
    }
    // EscapeBack tells whether the page used the key. When the benefits page did not, the search
    // goes on and the caller treats Escape as Back.
    if (TabControlMain_->currentIndex() == miBenefits && BenefitsPage() && BenefitsPage()->EscapeBack()) return true;
    if (TabControlMain_->currentIndex() == miApplication && frameFullApplication_)
        return frameFullApplication_->EscapeBack();
    return false;
}

void TfrmQuoteBuilderMainForm::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) e->accept();
    else QWidget::keyReleaseEvent(e);
}

void TfrmQuoteBuilderMainForm::mousePressEvent(QMouseEvent* e) {
    // A press arrives here when no child widget took it. The panels are direct children of the
    // window, so their geometry and the event's position are in the same coordinates.
    if (!PopupBenefitOptionMenu_->isHidden() && !PopupBenefitOptionMenu_->geometry().contains(e->pos()))
        PopupBenefitOptionMenuClosePopup();
    // While Close is disabled a press outside does not shut the callout either.
    if (!CalloutPanelSaveReport_->isHidden() && btnCloseSaveWindow_->isEnabled() &&
        !CalloutPanelSaveReport_->geometry().contains(e->pos()))
        btnCloseSaveWindowClick();
    QWidget::mousePressEvent(e);
}

// ---- Bulk quote testing ----

void TfrmQuoteBuilderMainForm::ControlBulkTesting() {
    if (!TConfigReader::IsBulkTesting()) return;
    // Bounded: every transition moves the step on, so the steps run out at once.
    for (int guard = 0; guard < 32; ++guard) {
        // Each turn works out the action and the next step from the stored step and the active
        // flag. The actions are scheduled and not run here, so several steps can pass in one call.
        const TBulkStep s = BulkStep(TConfigReader::GetBulkQuoteCurrentStep(), TConfigReader::IsBulkQuoteActive());
        switch (s.Action) {
            case TBulkAction::Stop: return;
            case TBulkAction::Wait:
                // Waiting returns before the next step is stored, so the same step is looked at
                // again after kBulkPollMs.
                TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::ControlBulkTesting, kBulkPollMs);
                return;
            case TBulkAction::None: break;
            case TBulkAction::RunGateToProposal:
                TDelayedExecution::Execute(this, std::function<void()>([this] {
                                               // LoadMenu, when set, is called in place of
                                               // RunLoadMenu. It is tested when the delayed call
                                               // runs and not when it is scheduled.
                                               if (LoadMenu) LoadMenu(miPreparedFor, miProposal);
                                               else RunLoadMenu(miPreparedFor, miProposal);
                                           }),
                                           kBulkActionDelayMs);
                break;
            case TBulkAction::RunGateToApplication:
                TDelayedExecution::Execute(this, std::function<void()>([this] {
                                               if (LoadMenu) LoadMenu(miProposal, miApplication);
                                               else RunLoadMenu(miProposal, miApplication);
                                           }),
                                           kBulkActionDelayMs);
                break;
            case TBulkAction::CloseEditor:
                TDelayedExecution::Execute(this, std::function<void()>([this] { CloseEditor(mrNo); }),
                                           kBulkActionDelayMs);
                break;
        }
        TConfigReader::SetBulkQuoteCurrentStep(s.Next);
    }
    // After 32 turns without a stop or a wait, control goes back to the event loop and the work
    // carries on from the stored step at the next poll.
    TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::ControlBulkTesting, kBulkPollMs);
}

// ---- The factory ----

void InstallQuoteEditorFactory() {
    // The window is made without an owner and without a file name, and it belongs to whoever calls
    // the factory. Installing the factory creates no window, but it has to happen before an editor
    // is asked for.
    mainwindow::SetQuoteEditorFactory([]() -> std::unique_ptr<mainwindow::IQuoteEditorWindow> {
        return std::make_unique<TfrmQuoteBuilderMainForm>();
    });
}

}  // namespace vx::quoteeditor
