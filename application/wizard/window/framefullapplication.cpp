/*
 * Runs the hub of the full application: a main page of tiles, the pages of the sections, and an
 * overlay for section errors. The constructor builds the pages and puts a section frame on each;
 * FrameInitializeBeforeShow hands the frames the quote and their way back, and
 * FrameShortInitialize refreshes the tiles. A tile click opens its section after a paint, and the
 * section's BackToMain method brings the hub back with the saving and percentages that section
 * needs. They share the quote pointer, the error text and the tile last clicked.
 */
#include "application/wizard/window/framefullapplication.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

#include "app/controls/window/accessibility.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/core/fasttrack.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/frameapplicationacceptance.h"
#include "application/sections/window/framebeneficiaries.h"
#include "application/sections/window/framebookatele.h"
#include "application/sections/window/framefasttrack.h"
#include "application/sections/window/framepremiumdetails.h"
#include "application/sections/window/framesection4.h"
#include "application/sections/window/framesection4d.h"
#include "application/sections/window/framesection5.h"
#include "application/sections/window/framenursebooking.h"
#include "application/wizard/window/frameapplicationdocuments.h"
#include "application/wizard/window/framesubmission.h"
#include "quotemodel/acceptance.h"
#include <ui_sectioninsuredlives.h>
#include <ui_sectionpolicyholder.h>
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/base64.h"
#include "platform/textfmt.h"
#include "quoteservice/quotehelper.h"

namespace vx::wizard {

using namespace sections;
using controls::NameAsButton;
using controls::SetStyleLookup;
using controls::SetWidgetTag;
using controls::StyleLookup;
using controls::TDelayedExecution;
using controls::WidgetTag;

namespace {

constexpr const char* kLog = "TFrameFullApplication.";

// What the hub has to know of a section frame: name and title for a stub in its place, the page
// that takes it, and whether InitializeFrames hands it the loading screen callbacks.
struct TFrameSpec {
    const char* name;
    const char* page;
    const char* title;
    bool loadingCallbacks;
};
// Indexed by the numeric value of TSectionFrameKind, so the rows must keep the order of the
// enumerators; two swapped rows would put both frames on the wrong pages. The page names must
// match the object names given in the constructor, which looks the pages up by them.
constexpr TFrameSpec kFrames[kSectionFrameCount] = {
    {"frameSection4", "TabItemSection4SubQuestions", "Underwriting", true},
    {"frameSection4DReplacements", "TabItemInsuranceHistory", "Advice", true},
    {"FrameSection5", "TabItemSection5SubQuestions", "Income benefits", false},
    {"frameApplicationAcceptance", "TabItemAcceptance", "Acceptance", true},
    {"FrameNurseBooking1", "TabItemBookANurse", "Book a nurse", true},
    {"frameBeneficiaries", "TabItemSection7Beneficiaries", "Beneficiaries", false},
    {"frameSection8PremiumDetails", "TabItemSection8Premium", "Premium payer", true},
    {"frameSubmission", "TabItemSubmission", "Submit policy", true},
    {"frameBookATele", "TabItemBookATele", "Book a tele-interview", true},
    {"frameFastTrack1", "TabItemFastTrackFirstTime", "Fast track", true},
    {"frameApplicationDocuments1", "TabItemDocuments", "Documents", true},
};

}  // namespace

// Gives nullptr for a kind without a case, Submission among them. The constructor then makes the
// submission frame itself and fills a gap that remains with a stub.
std::unique_ptr<ISectionFrame> ProgramSectionFrame(TSectionFrameKind kind) {
    switch (kind) {
        case TSectionFrameKind::Section4: return std::make_unique<TframeSection4>();
        case TSectionFrameKind::Section4D: return std::make_unique<sections::TframeSection4DReplacements>();
        case TSectionFrameKind::FastTrack: return std::make_unique<TframeFastTrack>();
        case TSectionFrameKind::Premium: return std::make_unique<sections::TframeSection8PremiumDetails>();
        case TSectionFrameKind::Beneficiaries: return std::make_unique<sections::TframeBeneficiaries>();
        case TSectionFrameKind::NurseBooking: return std::make_unique<TFrameNurseBooking>();
        case TSectionFrameKind::Section5: return std::make_unique<sections::TFrameSection5>();
        case TSectionFrameKind::Acceptance: return std::make_unique<sections::TframeApplicationAcceptance>();
        case TSectionFrameKind::BookATele: return std::make_unique<sections::TframeBookATele>();
        case TSectionFrameKind::Documents: return std::make_unique<TframeApplicationDocuments>();
        default: return nullptr;
    }
}

namespace {

const TFrameSpec& SpecOf(TSectionFrameKind k) { return kFrames[static_cast<std::size_t>(k)]; }

// Simple icons in a 100 x 100 box.
QPainterPath IconPath(int icon) {
    QPainterPath p;
    // Head and shoulders centred on x. The factor s scales the sizes but not the heights at which
    // they sit: person(34, 0.8) has a head of radius 10.4 and shoulders 38.4 wide that start at 34
    // - 19.2 = 14.8.
    auto person = [&](double x, double s) {
        p.addEllipse(QPointF(x, 32), 13 * s, 13 * s);
        QPainterPath body;
        body.addRoundedRect(QRectF(x - 24 * s, 50, 48 * s, 34 * s), 14 * s, 14 * s);
        p.addPath(body);
    };
    switch (icon) {
        case 0: person(50, 1); break;
        case 1: person(34, 0.8), person(66, 0.8); break;
        case 2: p.addRect(40, 15, 20, 70), p.addRect(15, 40, 70, 20); break;
        case 3: p.addRect(15, 60, 16, 25), p.addRect(42, 40, 16, 45), p.addRect(69, 20, 16, 65); break;
        case 4: p.addRoundedRect(10, 25, 80, 52, 8, 8); break;
        case 5: p.addEllipse(QPointF(50, 50), 36, 36); break;
        case 6: p.addEllipse(QPointF(40, 40), 26, 26), p.addRect(58, 58, 28, 12); break;
        case 7: p.addRect(20, 12, 60, 76); break;
        case 8: p.moveTo(12, 52), p.lineTo(26, 38), p.lineTo(42, 54), p.lineTo(76, 20), p.lineTo(90, 34),
                p.lineTo(42, 82), p.closeSubpath(); break;
        case 9: p.moveTo(10, 48), p.lineTo(90, 14), p.lineTo(62, 88), p.lineTo(50, 58), p.closeSubpath(); break;
        case 10: p.addRoundedRect(12, 20, 76, 66, 6, 6), p.addRect(26, 10, 10, 18), p.addRect(64, 10, 10, 18); break;
        default: p.moveTo(22, 10), p.lineTo(62, 10), p.lineTo(80, 28), p.lineTo(80, 90), p.lineTo(22, 90),
                 p.closeSubpath(); break;
    }
    // Under the default odd-even rule, areas covered twice would come out as holes, such as the
    // square from 40 to 60 where the two bars of case 2 cross.
    p.setFillRule(Qt::WindingFill);
    return p;
}

// Measured on the steady clock, so a change of the system time during the work does not distort
// the result.
double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

const char* SectionFrameName(TSectionFrameKind kind) { return SpecOf(kind).name; }

// ---- TCircle

TCircle::TCircle(const QString& name, const QString& caption, int icon, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // The tile is reached with Tab as well as by a click; without focus keyPressEvent would not be
    // called.
    setFocusPolicy(Qt::StrongFocus);
    image_ = new TPathShape(this);
    image_->setObjectName(name + "Image");
    image_->SetPath(IconPath(icon));
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(name + "Caption");
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Lets clicks on the caption fall through to the tile, whose mouseReleaseEvent handles them.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = caption_->font();
    f.setPixelSize(15);
    caption_->setFont(f);
    caption_->setStyleSheet("color: #333333;");
    NameAsButton(this, caption);
}

// A colour with alpha 0 means no disc, as paintEvent then skips the drawing. update() only
// schedules the repaint, so the new colour shows once control is back in the event loop.
void TCircle::SetFill(const QColor& colour) {
    fill_ = colour;
    update();
}

void TCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // 28 pixels of the height are kept for the caption and 4 for a margin. The hub's tiles of 200
    // x 125 give min(200, 97) - 4 = 93 for the diameter.
    const int d = std::min(width(), height() - 28) - 4;
    const QRectF disc((width() - d) / 2.0, 2, d, d);
    if (fill_.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawEllipse(disc);
    }
    // The ring is drawn one pixel inside the edge, so that its pen, two pixels wide, stays within
    // the disc's outline. It shows with or without a fill.
    if (hasFocus()) {
        p.setPen(QPen(QColor(0x00, 0x33, 0x66), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.adjusted(1, 1, -1, -1));
    }
}

// Needs the same diameter formula as paintEvent, or icon and disc drift apart. At 200 x 125 the
// diameter is 93 and the icon 93 * 55 / 100 = 51, placed at x = 74, y = 23; the caption starts at
// 99 and is 26 high.
void TCircle::resizeEvent(QResizeEvent*) {
    const int d = std::min(width(), height() - 28) - 4;
    const int icon = d * 55 / 100;
    image_->setGeometry((width() - icon) / 2, 2 + (d - icon) / 2, icon, icon);
    caption_->setGeometry(0, d + 6, width(), height() - d - 6);
}

// A press that is dragged off the tile and released outside it does not count as a click, nor does
// another button than the left one.
void TCircle::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) OnClick(this);
}

void TCircle::enterEvent(QEnterEvent*) {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TCircle::leaveEvent(QEvent*) {
    if (OnMouseLeave) OnMouseLeave(this);
}

// Return, Enter and Space act like a click. Other keys, and these too while no OnClick is set, go
// to the base class, which lets them travel on to the parent.
void TCircle::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && OnClick)
        OnClick(this);
    else
        QWidget::keyPressEvent(e);
}

// ---- TFrameFullApplication

TFrameFullApplication::TFrameFullApplication(QWidget* parent, TSectionFrameFactory factory)
    : QWidget(parent),
      ph_(std::make_unique<Ui::TSectionPolicyHolder>()),
      il_(std::make_unique<Ui::TSectionInsuredLives>()) {
    setObjectName("FrameFullApplication");
    saver_ = ProgramQuoteSaver();
    InstallProgramServices();
    rectangleMain_ = new QWidget(this);
    rectangleMain_->setObjectName("RectangleFullApplicationMain");
    rectangleMain_->setAttribute(Qt::WA_StyledBackground);
    rectangleMain_->setStyleSheet("#RectangleFullApplicationMain { background: #FFFFFF; }");
    auto* mainLayout = new QVBoxLayout(rectangleMain_);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    tabMain_ = new QStackedWidget(rectangleMain_);
    tabMain_->setObjectName("TabControlApplicationMain");
    SetStyleLookup(tabMain_, "TabControlstyleTransparent");
    mainLayout->addWidget(tabMain_);

    BuildMainPage(AddPage("TabItemMainPage"));
    BuildPersonPages();
    // The section frames' pages; the appointments page holds two frames on its own tabs.
    for (const char* name : {"TabItemSection4SubQuestions", "TabItemSection5SubQuestions",
                             "TabItemSection7Beneficiaries", "TabItemSection8Premium", "TabItemInsuranceHistory",
                             "TabItemAcceptance", "TabItemSubmission", "TabItemFastTrackFirstTime",
                             "TabItemDocuments"})
        (new QVBoxLayout(AddPage(name)))->setContentsMargins(0, 0, 0, 0);
    QWidget* appointments = AddPage("TabItemAppointments");
    tabAppointments_ = new QStackedWidget(appointments);
    tabAppointments_->setObjectName("TabControlAppointments");
    auto* al = new QVBoxLayout(appointments);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(tabAppointments_);
    for (const char* name : {"TabItemBookANurse", "TabItemBookATele"}) {
        auto* p = new QWidget;
        p->setObjectName(name);
        (new QVBoxLayout(p))->setContentsMargins(0, 0, 0, 0);
        tabAppointments_->addWidget(p);
    }

    QWidget* notes = AddPage("TabItemNotes");
    auto* nl = new QVBoxLayout(notes);
    nl->setContentsMargins(24, 16, 24, 16);
    auto* notesBar = new QHBoxLayout;
    notesBar->setContentsMargins(0, 0, 0, 0);
    // Both buttons run LayoutNotesBackClick and so store the notes; they differ in text and place,
    // the stretch between them pushing the second to the right.
    for (const char* name : {"LayoutNotesBack", "LayoutNotesBackToMain"}) {
        auto* b = new QPushButton(name == std::string("LayoutNotesBack") ? "Back" : "Main menu", notes);
        b->setObjectName(name);
        SetStyleLookup(b, "CorvaneRedButton");
        b->setFixedWidth(120);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this] { LayoutNotesBackClick(); });
        notesBar->addWidget(b);
        if (name == std::string("LayoutNotesBack")) notesBar->addStretch(1);
    }
    auto* notesCaption = new QLabel("Notes (This is for your personal use and will not be sent to Corvane)", notes);
    notesCaption->setObjectName("lblNotesCaption");
    notesCaption->setWordWrap(true);
    notesEditor_ = new QTextEdit(notes);
    notesEditor_->setObjectName("TMSFMXRichEditor1");
    nl->addLayout(notesBar);
    nl->addWidget(notesCaption);
    nl->addWidget(notesEditor_, 1);

    // A child of the frame and not of rectangleMain_, so it can be raised above the pages and is
    // not disabled along with them.
    lblNoInternet_ = new QLabel("There seems to be no internet connection available. This might affect some services. ",
                                this);
    lblNoInternet_->setObjectName("lblNoInternet");
    lblNoInternet_->setAlignment(Qt::AlignCenter);
    lblNoInternet_->setWordWrap(true);
    QFont nf = lblNoInternet_->font();
    nf.setPixelSize(15);
    lblNoInternet_->setFont(nf);
    lblNoInternet_->setStyleSheet("color: #E11B22; background: transparent;");
    lblNoInternet_->hide();

    BuildPopup();

    // Lies beside rectangleMain_ and not inside it: RoundRectInfoBubbleClick disables
    // rectangleMain_, and an overlay within it would lose its close button too.
    rectangleSectionErrors_ = new QWidget(this);
    rectangleSectionErrors_->setObjectName("RectangleSectionErrors");
    rectangleSectionErrors_->setAttribute(Qt::WA_StyledBackground);
    rectangleSectionErrors_->setStyleSheet(
        "#RectangleSectionErrors { background: #FFFFFF; border: 1px solid #CCCCCC; border-radius: 8px; }");
    rectangleSectionErrors_->setFixedSize(660, 360);
    auto* el = new QVBoxLayout(rectangleSectionErrors_);
    el->setContentsMargins(16, 8, 16, 16);
    auto* close = new QPushButton("\u2715", rectangleSectionErrors_);
    close->setObjectName("LayoutCloseLogin");
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(32, 32);
    close->setToolTip("Close");
    connect(close, &QPushButton::clicked, this, [this] { LayoutCloseLoginClick(); });
    el->addWidget(close, 0, Qt::AlignRight);
    memoSectionErrors_ = new QPlainTextEdit(rectangleSectionErrors_);
    memoSectionErrors_->setObjectName("MemoSectionErrors");
    memoSectionErrors_->setReadOnly(true);
    el->addWidget(memoSectionErrors_, 1);
    rectangleSectionErrors_->hide();

    // The frames, each on its page.
    for (std::size_t i = 0; i < kSectionFrameCount; ++i) {
        const auto kind = static_cast<TSectionFrameKind>(i);
        // A null result is replaced below, so every slot of frames_ is filled when the constructor
        // ends. A factory may therefore supply just some of the kinds and return nullptr for the
        // rest.
        std::unique_ptr<ISectionFrame> frame = factory ? factory(kind) : ProgramSectionFrame(kind);
        if (!frame && kind == TSectionFrameKind::Submission) frame = MakeSubmissionFrame();
        if (!frame) frame = std::make_unique<TStubSectionFrame>(kFrames[i].name, kFrames[i].title);
        QWidget* page = Page(kFrames[i].page);
        // Relies on the page having a layout already, which is why the section pages above were
        // each given a QVBoxLayout.
        page->layout()->addWidget(frame->Widget());
        frames_[i] = std::move(frame);
    }

    // Connected after the pages are in place, because adding the first page to a QStackedWidget
    // already changes the current one and would run the handler in the middle of construction.
    connect(tabMain_, &QStackedWidget::currentChanged, this, [this] { TabControlApplicationMainChange(); });
    validationHelper_ = std::make_unique<TValidationSectionHelpers>(tabMain_);
    FIsInitializing = false;
    TApplicationUIHelper::Initialize();
    validationHelper_->FIgnoreComponentChangeCallback = false;
    // Small enough for the editor's application page at the editor's smallest size: a
    // hub taller than its page is cut at the bottom, and with it the sections' buttons.
    setMinimumSize(MinimumSize());
}

// Delayed calls hold the bare this pointer, so they are cancelled before anything is taken down.
// The frames are reset in the body, while the pages and the other members still exist.
TFrameFullApplication::~TFrameFullApplication() {
    TDelayedExecution::Cancel(this);
    StopFastTrackCheck();
    ClearSectionPercentages();
    TApplicationUIHelper::Finalize();
    // Frames first: their widgets leave their pages as they go.
    for (auto& f : frames_) f.reset();
}

// Yields false without a service, which SaveQuote logs as a failed save. The lambda captures
// nothing, so it does not depend on the life of the frame.
TFrameFullApplication::TQuoteSaver TFrameFullApplication::ProgramQuoteSaver() {
    return [](TKDesignerQuoteDataEntity& quote, TKLumoraQuoteService* service) {
        return service && TFQuoteHelper::SaveQuote(quote, *service);
    };
}

// The stacked widget takes ownership of the page. The object name is the key by which Page() finds
// it again, so it must not be used twice below this frame.
QWidget* TFrameFullApplication::AddPage(const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    tabMain_->addWidget(page);
    return page;
}

// Searches all descendants, so it also finds the two pages nested in tabAppointments_. An unknown
// name gives nullptr.
QWidget* TFrameFullApplication::Page(const QString& name) const { return findChild<QWidget*>(name); }

QWidget* TFrameFullApplication::SectionRectangle(const QString& name) const { return findChild<QWidget*>(name); }

// Lays the tiles out four to a row in the order of AllCircles(): index 5 lands in row 1, column 1.
// The same index selects the icon, so a tile inserted in that table moves the icons of the later
// ones unless the cases of IconPath follow.
void TFrameFullApplication::BuildMainPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setObjectName("GridPanelLayout2");
    grid->setContentsMargins(24, 40, 24, 24);
    for (int i = 0; i < static_cast<int>(navigation::kCircleCount); ++i) {
        const navigation::TCircleSpec& c = navigation::AllCircles()[i];
        auto* rect = new QWidget(page);
        rect->setObjectName(c.Rectangle);
        rect->setFixedSize(200, 125);
        auto* circle = new TCircle(c.Circle, c.Caption, i, rect);
        circle->setGeometry(0, 0, 200, 125);
        circle->OnClick = [this](QObject* s) { CirclePolicyHolderClick(s); };
        circle->OnMouseEnter = [](QObject* s) {
            auto* ci = static_cast<TCircle*>(s);
            if (ci->Fill() != QColor(0xCC, 0xCC, 0xCC)) ci->SetFill(QColor(0xCC, 0xCC, 0xCC));
        };
        // Clears nothing but the hover grey, so a fill that was changed to another colour while
        // the mouse was over the tile is kept.
        circle->OnMouseLeave = [](QObject* s) {
            auto* ci = static_cast<TCircle*>(s);
            if (ci->Fill() == QColor(0xCC, 0xCC, 0xCC)) ci->SetFill(QColor(0, 0, 0, 0));
        };
        grid->addWidget(rect, i / 4, i % 4, Qt::AlignCenter);
    }
    // The page enabled again (a callout or the overlay gone): the keyboard dropped meanwhile
    // goes to the tile once everything that enabled it has run.
    page->installEventFilter(this);
}

// The frame itself has no layout, so its direct children are placed by hand on each resize, and
// the section frames that adapt to the width are told last.
void TFrameFullApplication::resizeEvent(QResizeEvent*) {
    rectangleMain_->setGeometry(rect());
    lblNoInternet_->setGeometry(0, 4, width(), 40);
    PlacePopup();
    PlaceErrorsOverlay();
    FrameResize();
}

void TFrameFullApplication::PlaceErrorsOverlay() {
    rectangleSectionErrors_->move((width() - rectangleSectionErrors_->width()) / 2,
                                  (height() - rectangleSectionErrors_->height()) / 2);
}

void TFrameFullApplication::ShowLoading(const std::string& msg, bool waitAnimation) {
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, waitAnimation, true);
}

void TFrameFullApplication::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// The quote's current life decides which key is read: for life "1" it is "1_LOASumAssuredCheck".
// Unless that holds "1" the answer is false and TFastTrackHelper is not asked.
bool TFrameFullApplication::LoadedCheckAndFastTrack(TKDesignerQuoteDataEntity& quote) {
    TStringList* store = quote.Store(TQuoteStore::FullApplication);
    if (!store || store->Values(quote.LifeAssuredSeqNo() + "_LOASumAssuredCheck") != "1") return false;
    return TFastTrackHelper::DoesPolicyQualifyForFastTrack(quote, false, true);
}

void TFrameFullApplication::DecideFastTrack(TKDesignerQuoteDataEntity* quote) {
    if (quote) quote->SetIsFastTrack(LoadedCheckAndFastTrack(*quote));
}

// The quote is not owned, and null is allowed. The section frames do not learn of a new quote
// here; they get it at the next InitializeFrames.
void TFrameFullApplication::SetVextaDataEnity(TKDesignerQuoteDataEntity* quote) {
    FQuote = quote;
    DecideFastTrack(FQuote);
}

// The label is raised each time it appears, since widgets shown or raised later may cover it.
void TFrameFullApplication::SetInternetAvailable(bool available) {
    lblNoInternet_->setVisible(!available);
    if (!available) lblNoInternet_->raise();
}

// The returned function calls the member through this, so whoever keeps it must not call it once
// the hub is gone.
std::function<void(QObject*)> TFrameFullApplication::BackTo(void (TFrameFullApplication::*procedure)(QObject*)) {
    return [this, procedure](QObject* sender) { (this->*procedure)(sender); };
}

// Fills a fresh init record for each kind and hands it to that frame. The loading screen functions
// are copied into it, so they have to be set on the hub before this runs; a later replacement does
// not reach the frames. Submission alone gets the quote service, and Documents alone gets no error
// text to fill.
void TFrameFullApplication::InitializeFrames(std::initializer_list<TSectionFrameKind> kinds) {
    using K = TSectionFrameKind;
    for (K kind : kinds) {
        const TFrameSpec& spec = SpecOf(kind);
        TSectionFrameInit init;
        init.VextaDataEntity = FQuote;
        init.ErrMsg = kind == K::Documents ? nullptr : &FSectionErrMsg;
        if (spec.loadingCallbacks) {
            init.ShowLoadingScreen = FShowLoadingScreen;
            init.HideLoadingScreen = FHideLoadingScreen;
        }
        if (kind == K::Submission) init.QuoteService = FQuoteService;
        init.FrameType = TFastTrackFrameType::ftFirstTime;
        // A new kind needs its own case here, as otherwise its frame is given no way back to the
        // hub.
        switch (kind) {
            case K::Section4: init.BackToMainProcedure = BackTo(&TFrameFullApplication::Section4BackToMain); break;
            case K::Section4D: init.BackToMainProcedure = BackTo(&TFrameFullApplication::Section4DBackToMain); break;
            case K::Section5: init.BackToMainProcedure = BackTo(&TFrameFullApplication::Section5BackToMain); break;
            case K::Acceptance:
                init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionAcceptanceBackToMain);
                break;
            case K::NurseBooking:
                init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionNurseBackToMain);
                break;
            case K::Beneficiaries:
                init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionBeneficiariesBackToMain);
                break;
            case K::Premium: init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionPremiumBackToMain); break;
            case K::Submission:
                init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionSubmissionBackToMain);
                break;
            case K::BookATele: init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionTeleBackToMain); break;
            case K::FastTrack:
                init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionFastTrackBackToMain);
                break;
            case K::Documents:
                init.BackToMainProcedure = BackTo(&TFrameFullApplication::SectionDocumentsBackToMain);
                break;
        }
        Frame(kind)->InitializeFrame(init);
    }
}

// The tile is closed first and opened only when one life with section 5 benefits is found, so a
// missing quote or lives table leaves it closed.
void TFrameFullApplication::EnableIncomeRectangle() {
    QWidget* income = SectionRectangle("RectangleSection5IncomeBenefits");
    TValidationSectionHelpers::RectangleEnable(income, false);
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return;
    bool any = false;
    {
        // The loop moves the cursor of the lives table, and LifeAssuredSeqNo() follows that
        // cursor. The inner braces end the guard as soon as the walk is over.
        TQuotePositionGuard guard(*FQuote);
        TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof() && !any; lives.Next())
            any = FQuote->HasLifeSection5Benefits(FQuote->LifeAssuredSeqNo(), true);
    }
    if (any) TValidationSectionHelpers::RectangleEnable(income, true);
}

// The full start for a quote, in which each section frame is initialized anew. FIsInitializing is
// held throughout, so the page change at step 4 does not make TabControlApplicationMainChange work
// out the tiles while frames still lack the quote. The numbered log lines tell which step was
// reached.
void TFrameFullApplication::FrameInitializeBeforeShow() {
    using K = TSectionFrameKind;
    auto step = [](int n) { LogMessage(std::string(kLog) + "FrameInitializeBeforeShow." + std::to_string(n)); };
    step(1);
    FIsInitializing = true;
    FAOType = TRolePlayerKind::cLife;
    FMainMenuSelectionProc = [] {};
    validationHelper_->FOnChangeTracking.clear();
    ClearSectionPercentages();
    lblNoInternet_->hide();
    step(2);
    InitializeFrames({K::Section4, K::Section4D, K::Section5});
    step(3);
    if (FQuote) FQuote->GenerateReferenceNo(false);
    step(4);
    tabMain_->setCurrentWidget(Page("TabItemMainPage"));
    step(5);
    InitializeFrames({K::Acceptance, K::NurseBooking});
    step(6);
    EnableIncomeRectangle();
    step(7);
    InitializeFrames({K::Beneficiaries, K::Premium, K::Submission, K::BookATele});
    step(8);
    for (const char* box : {"VertScrollBoxSection1", "VertScrollBoxSection2"})
        if (auto* w = findChild<QScrollArea*>(box); w && w->widget()) controls::FixTabOrder(w->widget());
    controls::TFMXFontChanger::SetDefaultFont(rectangleMain_);
    step(9);
    InitializeFrames({K::FastTrack, K::Documents});
    step(10);
    FrameResize();
    FIsInitializing = false;
}

// Refreshes the hub for the quote as it stands without setting up the frames again. Old bubbles
// and percentages are cleared first and worked out anew at the end by UpdateMainMenuPercentages;
// without a quote the steps that need one are left out.
void TFrameFullApplication::FrameShortInitialize() {
    const auto started = std::chrono::steady_clock::now();
    auto step = [](int n) { LogMessage("FrameShortInitialize." + std::to_string(n)); };
    LogMessage("---------- FrameShortInitialize start ----------");
    step(0);
    if (FQuote) {
        TStringList* store = FQuote->Store(TQuoteStore::FullApplication);
        // Works once: a stored "0" has the reference numbers generated and becomes "1", so later
        // calls pass it by. A missing key or another value counts as nothing to do.
        if (store && store->Values("REQUEST_REPORT_ALLHAVEIDS_0") == "0") {
            FQuote->GenerateReferenceNo(true);
            store->SetValues("REQUEST_REPORT_ALLHAVEIDS_0", "1");
        }
        step(1);
        FQuote->SetIsFastTrack(LoadedCheckAndFastTrack(*FQuote));
    }
    step(2);
    // Entered afresh, the hub's keyboard starts on its first tile.
    keyboardTile_.clear();
    rectangleSectionErrors_->hide();
    ClearSectionPercentages();
    HideAllBubbles();
    step(3);
    EnableIncomeRectangle();
    step(4);
    PopulateRolePlayerList();
    step(5);
    Frame(TSectionFrameKind::Premium)->ShortInitializeFrame();
    step(6);
    // FIsInitializing is not set here, so if another page was in front,
    // TabControlApplicationMainChange runs as well and sets the acceptance and submission tiles.
    tabMain_->setCurrentWidget(Page("TabItemMainPage"));
    step(7);
    if (FQuote) {
        TValidationSectionHelpers::RectangleEnable(SectionRectangle("RectangleSection10Submission"), false);
        if (TAcceptanceObjManager::IsAllAccepted(*FQuote))
            TValidationSectionHelpers::RectangleEnable(SectionRectangle("RectangleSection10Submission"), true);
        QWidget* appointments = SectionRectangle("RectangleBookAppointments");
        TValidationSectionHelpers::RectangleEnable(appointments, false);
        const std::uint8_t status = FQuote->GetQuoteStatus();
        // The appointments tile opens for status 6 or 7 when at least one life qualifies, and the
        // first match ends the walk. Life "2" qualifies if "TELE_2" holds something or
        // "2_cbSection4HNurseDispatch" is "0".
        if ((status == 6 || status == 7) && FQuote->Table(TQuoteTable::LifeAssureds)) {
            const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
            TQuotePositionGuard guard(*FQuote);
            TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
            for (lives.First(); !lives.Eof(); lives.Next()) {
                const std::string seq = FQuote->LifeAssuredSeqNo();
                if (!app.Values("TELE_" + seq).empty() || app.Values(seq + "_cbSection4HNurseDispatch") == "0") {
                    TValidationSectionHelpers::RectangleEnable(appointments, true);
                    break;
                }
            }
        }
        TValidationSectionHelpers::RectangleEnable(SectionRectangle("RectangleSection7Beneficiaries"),
                                                   FQuote->ShowBeneficiaries());
        UpdateMainMenuPercentages();
    }
    LogMessage("FrameShortInitialize = " + std::to_string(static_cast<long long>(ElapsedMs(started))) + " ms");
    LogMessage("---------- FrameShortInitialize end ----------");
}

// Returns before anything is saved: the write is put off until after a paint, so that the loading
// screen can appear. What a caller still changes in the quote directly after this call is
// therefore part of the save.
void TFrameFullApplication::SaveQuote() {
    if (FShowLoadingScreen) FShowLoadingScreen("Saving quote...", true, false, true);
    TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            bool saved = false;
            // Without the catch an exception would skip HideLoading below and leave the loading
            // screen standing. A missing quote, a missing saver and a failed save all end in the
            // same log line.
            try {
                saved = FQuote && saver_ && saver_(*FQuote, FQuoteService);
            } catch (const std::exception& e) {
                LogMessage(std::string("Saving the quote raised: ") + e.what());
            }
            if (!saved) LogMessage("Error occured while saving the quote.");
            HideLoading();
        }),
        TDelayedExecution::AfterPaint);
}

// Compares the applicant's client id with that of each life and stops at the first match. Without
// a quote or a lives table it answers true, as no life can match.
bool TFrameFullApplication::IsQuoteApplicantNotALifeAssured() {
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return true;
    const std::int64_t applicant = FQuote->ApplicantCRMClientID();
    TQuotePositionGuard guard(*FQuote);
    TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next())
        if (FQuote->LifeAssuredCRMClientID() == applicant) return false;
    return true;
}

void TFrameFullApplication::ShowMainPage() {
    QWidget* main = Page("TabItemMainPage");
    // Page and focus are read before setCurrentWidget, because hiding the old page moves the focus
    // and the question whether it was in the section could no longer be answered.
    QWidget* left = tabMain_->currentWidget();
    const QWidget* f = window()->focusWidget();
    const bool fromSection = left != main && f && left->isAncestorOf(f);
    tabMain_->setCurrentWidget(main);
    // The keyboard still in the section left goes to its tile, not to the first tile the
    // page change would hand it to; dropped by the overlay over the section, it goes there
    // once the overlay is gone.
    QWidget* tile = fromSection ? KeyboardTile() : nullptr;
    if (tile)
        tile->setFocus(Qt::OtherFocusReason);
    else
        KeyboardToTile();
}

// Prefers the tile last clicked, so a person returns to where they left the hub. If that tile
// cannot take the keyboard, say because it was disabled meanwhile, the first control that can is
// used; callers must expect nullptr.
QWidget* TFrameFullApplication::KeyboardTile() const {
    if (controls::TakesKeyboard(keyboardTile_)) return keyboardTile_;
    return controls::FirstKeyboardControl(Page("TabItemMainPage"));
}

// Moves the keyboard only when it is astray: nowhere, on a hidden or disabled widget, or on a page
// that is not the hub. Focus outside rectangleMain_, for example in the errors overlay, is left
// where it is.
void TFrameFullApplication::KeyboardToTile() {
    QWidget* main = Page("TabItemMainPage");
    if (tabMain_->currentWidget() != main || !isVisible()) return;
    const QWidget* f = window()->focusWidget();
    const bool astray = !f || !f->isVisible() || !f->isEnabled() ||
                        (rectangleMain_->isAncestorOf(f) && !main->isAncestorOf(f));
    if (!astray) return;
    // Disabled meanwhile (the overlay): the tile takes the keyboard once it can.
    if (QWidget* tile = KeyboardTile()) tile->setFocus(Qt::OtherFocusReason);
}

// Serves all tiles. The cast also turns away null, so OnBookATele can pass on the result of
// findChild as it is. Opening the section waits for a paint, so that the grey fill and the loading
// text are seen first; the bare pointer holds because the tiles live as long as the hub page.
void TFrameFullApplication::CirclePolicyHolderClick(QObject* Sender) {
    auto* circle = dynamic_cast<TCircle*>(Sender);
    if (!circle || !circle->Image()) return;
    circle->SetFill(QColor(0xCC, 0xCC, 0xCC));
    keyboardTile_ = circle;
    ShowLoading("Loading...", false);
    TDelayedExecution::Execute(this, std::function<void()>([this, circle] { HandleCircleClicked(circle); }),
                               TDelayedExecution::AfterPaint);
}

// Touches only labels tagged kHeaderTag. The new text is made from the label's present text, so a
// second call works on the outcome of the first.
void TFrameFullApplication::UpdateDisplayHeaderWithName(QWidget* page, const std::string& name) {
    if (!page) return;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (WidgetTag(label) == kHeaderTag)
            label->setText(QString::fromStdString(hubrules::HeaderWithName(label->text().toStdString(), name)));
}

// ---- back to main

void TFrameFullApplication::Section4BackToMain(QObject*) {
    // The flag covers the updates made here by code and is reset by hand at the end, so an early
    // return added in between has to reset it as well. The delayed part of SaveQuote runs after
    // the reset.
    validationHelper_->FIgnoreComponentChangeCallback = true;
    UpdateMainMenuPercentages();
    ShowMainPage();
    SaveQuote();
    validationHelper_->FIgnoreComponentChangeCallback = false;
}

void TFrameFullApplication::Section4DBackToMain(QObject*) {
    BubbleFromFrame("RectangleInsuranceHistory", TSectionFrameKind::Section4D, 4.4f, true);
    SaveQuote();
    ShowMainPage();
}

void TFrameFullApplication::Section5BackToMain(QObject*) {
    validationHelper_->FIgnoreComponentChangeCallback = true;
    BubbleFromFrame("RectangleSection5IncomeBenefits", TSectionFrameKind::Section5, 5, true);
    SaveQuote();
    ShowMainPage();
    validationHelper_->FIgnoreComponentChangeCallback = false;
}

void TFrameFullApplication::SectionBeneficiariesBackToMain(QObject*) {
    validationHelper_->FIgnoreComponentChangeCallback = true;
    BubbleFromFrame("RectangleSection7Beneficiaries", TSectionFrameKind::Beneficiaries, 7, true);
    SaveQuote();
    ShowMainPage();
    validationHelper_->FIgnoreComponentChangeCallback = false;
}

void TFrameFullApplication::SectionPremiumBackToMain(QObject*) {
    validationHelper_->FIgnoreComponentChangeCallback = true;
    BubbleFromFrame("RectangleSection8Premium", TSectionFrameKind::Premium, 8, true);
    SaveQuote();
    ShowMainPage();
    validationHelper_->FIgnoreComponentChangeCallback = false;
}

// The status is changed before SaveQuote so that it belongs to the saved quote, and before
// UpdateSubmissionPercentage so that the tile is worked out from the new status. Whether status 4
// is set depends on the present status and on all acceptances being given.
void TFrameFullApplication::SectionAcceptanceBackToMain(QObject*) {
    BubbleFromFrame("RectangleSection9Acceptance", TSectionFrameKind::Acceptance, 0, false);
    if (FQuote &&
        hubrules::AcceptanceReturnSetsStatus4(FQuote->GetQuoteStatus(), TAcceptanceObjManager::IsAllAccepted(*FQuote)))
        FQuote->SetQuoteStatus(4);
    SaveQuote();
    UpdateSubmissionPercentage();
    ShowMainPage();
}

// The nurse booking shares one hub tile with the tele-interview, so both ways back refresh the two
// percentages together.
void TFrameFullApplication::SectionNurseBackToMain(QObject*) {
    UpdateNurseAndTelePercentages();
    ShowMainPage();
    SaveQuote();
}

void TFrameFullApplication::SectionTeleBackToMain(QObject*) {
    UpdateNurseAndTelePercentages();
    ShowMainPage();
    SaveQuote();
}

// The mark is stored before SaveQuote so that it goes into the saved quote. It is kept per life:
// for life "1" the key is "1_FastTrackFirstTime".
void TFrameFullApplication::SectionFastTrackBackToMain(QObject*) {
    if (FQuote && FQuote->Store(TQuoteStore::FullApplication))
        FQuote->Store(TQuoteStore::FullApplication)->SetValues(FQuote->LifeAssuredSeqNo() + "_FastTrackFirstTime", "1");
    SaveQuote();
    UpdateMainMenuPercentages();
    ShowMainPage();
}

// The only one of these ways back that does not save the quote; the frame is finalized while its
// page is still in front.
void TFrameFullApplication::SectionDocumentsBackToMain(QObject*) {
    Frame(TSectionFrameKind::Documents)->FinalizeFrame();
    ShowMainPage();
}

void TFrameFullApplication::SectionSubmissionBackToMain(QObject*) {
    // Puts the frame back on its start date page, so the next visit begins there and not where
    // this one ended.
    Frame(TSectionFrameKind::Submission)->ShowStartDatePage();
    ShowMainPage();
    UpdateSubmissionPercentage();
    // Stays false without a quote. The appointments tile opens only if the status is 6 or 7 and
    // the hub rule agrees; otherwise its bubble is hidden and the tile closed, even if it was open
    // before.
    bool gate = false;
    if (FQuote) {
        const std::uint8_t status = FQuote->GetQuoteStatus();
        gate = (status == 6 || status == 7) &&
               hubrules::AppointmentsGateOpen(status, FQuote->HasOnlyEstateProverBenefits(),
                                              FQuote->LifeAssuredBloodRequiredForEstateProvider(),
                                              FQuote->LifeAssuredInteractiveOption());
    }
    QWidget* appointments = SectionRectangle("RectangleBookAppointments");
    if (gate) {
        UpdateNurseAndTelePercentages();
    } else {
        HideInfoBubble(appointments);
        TValidationSectionHelpers::RectangleEnable(appointments, false);
    }
    SaveQuote();
    // The question comes after SaveQuote has been called and needs four things: an open gate, a
    // frame that reports a required tele-interview, a sign-in callback that is set, and its answer
    // true.
    if (gate && Frame(TSectionFrameKind::Submission)->TeleInterviewRequired() && AdviserSignedIn &&
        AdviserSignedIn())
        MessageDlg("The tele-interview has to be booked in Vextor under 'Online appointments'. The application will "
                   "only go to underwriting after the tele interview has been booked and completed. Do you want to "
                   "book the appointment now?",
                   TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
                   [this](int r) { OnBookATele(r); });
}

// A yes goes the same way as a click on the appointments tile, after 350 ms. The tile is looked up
// by name when the delay is over, not now.
void TFrameFullApplication::OnBookATele(int modalResult) {
    if (modalResult != mrYes && modalResult != mrOk) return;
    TDelayedExecution::Execute(
        this, std::function<void()>([this] { CirclePolicyHolderClick(findChild<TCircle*>("CircleAppointments")); }),
        350);
}

// ---- saving at any time, the tab change and the notes

void TFrameFullApplication::SaveToDataEntityAtAnyTime(bool UpdatePercentages) {
    // Saves only the page in front, found by its object name. The hub and pages missing from the
    // table below, such as the documents or the appointments, have nothing saved here.
    if (!FQuote) return;
    using K = TSectionFrameKind;
    // Saving may move the quote to other rows, and this method can be called at any moment; the
    // guard therefore spans the whole save and the percentages.
    TQuotePositionGuard keep(*FQuote, true);
    const QString page = tabMain_->currentWidget() ? tabMain_->currentWidget()->objectName() : QString();
    const struct {
        const char* page;
        K kind;
    } frames[] = {{"TabItemSection4SubQuestions", K::Section4},    {"TabItemInsuranceHistory", K::Section4D},
                  {"TabItemSection5SubQuestions", K::Section5},    {"TabItemSection7Beneficiaries", K::Beneficiaries},
                  {"TabItemSection8Premium", K::Premium},          {"TabItemAcceptance", K::Acceptance},
                  {"TabItemSubmission", K::Submission}};
    if (page == "TabItemSection1PolicyHolder") {
        SavePolicyHolderToDataEntity();
    } else if (page == "TabItemSection2InsuredLives") {
        SaveInsuredLivesToDataEntity(FQuote->LifeAssuredSeqNo());
    } else if (page == "TabItemNotes") {
        StoreNotes();
    } else {
        for (const auto& f : frames)
            if (page == f.page) Frame(f.kind)->SaveToDataEntityAtAnyTime();
    }
    if (UpdatePercentages) UpdateMainMenuPercentages();
}

// The notes are kept as base64 of the editor's HTML, so whoever reads "0_NOTES" has to decode it
// first. Without a store the method returns before it touches the editor, and the text stays on
// screen.
void TFrameFullApplication::StoreNotes() {
    TStringList* app = FQuote ? FQuote->Store(TQuoteStore::FullApplication) : nullptr;
    if (!app) return;
    notesEditor_->setUpdatesEnabled(false);
    app->SetValues("0_NOTES", EncodeBase64(notesEditor_->toHtml().toStdString()));
    notesEditor_->clear();
    notesEditor_->setUpdatesEnabled(true);
}

// StoreNotes has to come before SaveQuote, as it puts the text into the quote. SaveQuote only
// queues the write, so the hub is shown before the quote has been written.
void TFrameFullApplication::LayoutNotesBackClick() {
    if (FShowLoadingScreen) FShowLoadingScreen("Saving notes...", true, false, true);
    TDelayedExecution::Execute(this, std::function<void()>([this] {
                                   StoreNotes();
                                   SaveQuote();
                                   HideLoading();
                                   ShowMainPage();
                               }),
                               250);
}

// Each page starts scrolled to the top, even during initialization. The rest needs a quote: on
// return to the hub the acceptance tile opens once all sections are complete, and the submission
// tile, closed first, once all have accepted.
void TFrameFullApplication::TabControlApplicationMainChange() {
    QWidget* page = tabMain_->currentWidget();
    if (page) TValidationSectionHelpers::ScrollAllToTop(page);
    if (FIsInitializing || !page || !FQuote) return;
    if (page == Page("TabItemMainPage")) {
        QWidget* acceptance = SectionRectangle("RectangleSection9Acceptance");
        const bool complete = AreAllSectionsComplete();
        TValidationSectionHelpers::RectangleEnable(acceptance, complete);
        if (complete) BubbleFromFrame("RectangleSection9Acceptance", TSectionFrameKind::Acceptance, 0, false);
        QWidget* submission = SectionRectangle("RectangleSection10Submission");
        TValidationSectionHelpers::RectangleEnable(submission, false);
        if (TAcceptanceObjManager::IsAllAccepted(*FQuote)) TValidationSectionHelpers::RectangleEnable(submission, true);
    } else if (page == Page("TabItemSection2InsuredLives")) {
        RefillInsuredLivesList();
    }
}

// ---- errors overlay, reset, resize

void TFrameFullApplication::RoundRectInfoBubbleClick(QObject* Sender) {
    if (popup_->isVisible()) PopupMultipleLivesClosePopup();
    FSectionErrMsg.SetText(TagString(Sender).toStdString());
    // This test must stay ahead of the disabling below. With blank text and no overlay to close,
    // rectangleMain_ would remain disabled.
    if (Trim(FSectionErrMsg.Text()).empty()) return;
    rectangleMain_->setEnabled(false);
    memoSectionErrors_->setPlainText(QString::fromStdString(FSectionErrMsg.Text()).trimmed());
    PlaceErrorsOverlay();
    rectangleSectionErrors_->show();
    rectangleSectionErrors_->raise();
}

namespace {

// The back button of a section's page a person would press to leave it: one back to the
// hub where the page offers it, else its back step.
QAbstractButton* SectionBackButton(QWidget* page) {
    // A button that leads to the hub is returned at once, while the first plain back step is
    // merely remembered. On the notes page LayoutNotesBackToMain therefore wins over
    // LayoutNotesBack, in whatever order they are found. Hidden buttons, such as those on an inner
    // tab that is not in front, do not count.
    QAbstractButton* back = nullptr;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        const QString name = b->objectName();
        if (name.endsWith("BackToHome") || name.endsWith("BackHome") || name.endsWith("BackToMain")) return b;
        if (!back && name.startsWith("Layout") && name.endsWith("Back")) back = b;
    }
    return back;
}

}  // namespace

// Takes away one layer per press: first the popup, then the errors overlay, then the section. True
// means the key is used up, which holds for a section without a usable back button too; on the
// hub, or while the main area is disabled, the caller gets false.
bool TFrameFullApplication::EscapeBack() {
    if (popup_->isVisible()) {
        PopupMultipleLivesClosePopup();
        return true;
    }
    if (rectangleSectionErrors_->isVisible()) {
        LayoutCloseLoginClick();
        return true;
    }
    QWidget* page = tabMain_->currentWidget();
    if (!page || page == Page("TabItemMainPage") || !rectangleMain_->isEnabled()) return false;
    // A section always leaves by its button: its answers are kept as that button keeps them.
    if (QAbstractButton* back = SectionBackButton(page)) back->click();
    return true;
}

// Reverses RoundRectInfoBubbleClick. The overlay is hidden before the main area is enabled, so the
// keyboard is no longer in the overlay when the hub page looks for it.
void TFrameFullApplication::LayoutCloseLoginClick() {
    memoSectionErrors_->clear();
    rectangleSectionErrors_->hide();
    rectangleMain_->setEnabled(true);
}

// Empties the screen and saves nothing, so answers still on the pages have to be stored
// beforehand. The flag is up while the components are reset, so that clearing them is not treated
// as a change by the user.
void TFrameFullApplication::FrameUninitialize() {
    ClearSectionPercentages();
    Frame(TSectionFrameKind::Acceptance)->ClearComponents();
    validationHelper_->FIgnoreComponentChangeCallback = true;
    for (const char* page : {"TabItemSection1PolicyHolder", "TabItemSection2InsuredLives", "TabItemSection4SubQuestions",
                             "TabItemSection5SubQuestions", "TabItemSection8Premium", "TabItemInsuranceHistory"})
        TValidationSectionHelpers::ResetAllComponents(Page(page));
    validationHelper_->FIgnoreComponentChangeCallback = false;
    notesEditor_->clear();
    listBoxQuoteUsers_->clear();
    HideAllBubbles();
}

// Acceptance is cleared by FrameUninitialize and once more in this loop, so its ClearComponents
// has to bear a second call in a row.
void TFrameFullApplication::ClearComponents() {
    using K = TSectionFrameKind;
    FrameUninitialize();
    for (K kind : {K::Section4D, K::Acceptance, K::Submission, K::NurseBooking, K::BookATele})
        Frame(kind)->ClearComponents();
}

// The cast fails for a stub or for another frame supplied by the factory, and then there are no
// copies to remove. Call it while FQuote still points to the quote, because the paths of the
// documents are read from its store.
void TFrameFullApplication::QuoteClosed() {
    if (auto* submission = dynamic_cast<TframeSubmission*>(Frame(TSectionFrameKind::Submission)))
        submission->frameDocumentUpload1()->RemoveCopiesOfClosedQuote(FQuote);
}

// The test for null covers slots of frames_ that are not filled yet during construction or are
// already reset in the destructor.
void TFrameFullApplication::FrameResize() {
    for (TSectionFrameKind kind : {TSectionFrameKind::Section4, TSectionFrameKind::Section4D, TSectionFrameKind::Section5})
        if (Frame(kind)) Frame(kind)->Resize();
}

}  // namespace vx::wizard
