/*
 * Leads one role player of a quote through the acceptance pages: terms, filled-in document, then
 * signing by tablet, QR code, USSD or uploaded file. InitializeFrame comes first, as it supplies
 * the quote and the record manager; PopulateAcceptanceFromDataEntity then sets the key (FSeqNo,
 * FAOType) by which Record() finds the record the handlers write to. MethodChange checks the
 * consents and opens the panel of the chosen method, whose handler later sets the acceptance type
 * and the quote status. The template check, the download and the USSD calls run on a worker
 * through RunAcceptanceCall, and SaveRecord hands the record to the quote.
 */
#include "application/sections/window/frameapplicationacceptance.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <thread>

#include <ui_frameapplicationacceptance.h>

#include "app/controls/window/enterpress.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/core/acceptanceform.h"
#include "application/sections/core/browseforfile.h"
#include "application/sections/core/signatureimage.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "proposal/documents/fill/htmlhelper.h"
#include "services/clientstats.h"
#include "services/reachability.h"
#include "services/sessioncredentials.h"

namespace vx::sections {

namespace {

// fromStdString reads the bytes as UTF-8, so the text passed in has to be UTF-8 for accented names
// to show correctly.
QString AccText(const std::string& s) { return QString::fromStdString(s); }

// One call on a worker; its outcome reaches done on the main thread while the frame lives.
template <class Result, class Call, class Done>
void RunAcceptanceCall(QObject* owner, Call call, Done done) {
    // The guard turns null when the owner is destroyed. It is tested inside the queued function,
    // on the thread that also destroys widgets, so the owner cannot vanish between the test and
    // done. The thread is detached: closing the frame does not wait for a running call, whose
    // result is then dropped.
    QPointer<QObject> guard(owner);
    std::thread([guard, call = std::move(call), done = std::move(done)]() mutable {
        // The worker runs call with what it captured and nothing else, so call must hold copies
        // and keep away from widgets and the record. The shared pointer keeps the result alive
        // until the queued function has used it.
        auto result = std::make_shared<Result>(call());
        MainThreadDispatcher().Queue([guard, result, done = std::move(done)]() mutable {
            if (guard) done(*result);
        });
    }).detach();
}

// The signing id is what fetches the signature: the log keeps the address without it.
std::string WithoutSigningId(const std::string& address) {
    // Replaces the value after "guid=" up to the next "&" or "#", or to the end: "guid=ab12&v=1"
    // becomes "guid=***&v=1". The 5 below is the length of "guid=". An address without that
    // parameter comes back unchanged.
    const std::size_t at = address.find("guid=");
    if (at == std::string::npos) return address;
    std::size_t end = address.find_first_of("&#", at);
    return address.substr(0, at + 5) + "***" + (end == std::string::npos ? std::string() : address.substr(end));
}

// A null image gives an empty string, so a view without a signature is saved as no bytes.
// ImageOfBytes is the way back and turns the empty string into a null image again.
std::string PNGBytes(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Empty or undecodable bytes both end as a null image, which is what the callers test. No format
// is named, so Qt recognises it from the data itself.
QImage ImageOfBytes(const std::string& bytes) {
    QImage image;
    if (!bytes.empty()) image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

void AccInfo(const std::string& text) {
    MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}
void AccError(const std::string& text) {
    MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

// Stands on the link while there is no tablet signature. An empty text replaces it once one is
// shown, and it returns when the page is filled anew or OK is pressed on an empty pad.
constexpr const char* kClickHereToSign = "Click here to sign...";

}  // namespace

// Option buttons that the frame keeps exclusive itself, as one stop of Tab: Tab reaches
// the ticked one (the first when none is), the arrows move to the next or previous one
// and tick it as a click would.
class TOptionKeys : public QObject {
public:
    // The owner deletes this object as its QObject child. The order of the members is the order in
    // which the arrows walk, and the filter on each of them lets eventFilter see a key before the
    // button does.
    TOptionKeys(QObject* owner, std::vector<QRadioButton*> members) : QObject(owner), members_(std::move(members)) {
        for (QRadioButton* b : members_) b->installEventFilter(this);
    }
    // Picks the one button that Tab may stop at. Call it after a tick, a hidden state or an
    // enabled state changes, because nothing here listens for those changes.
    void Refresh() {
        QRadioButton* stop = nullptr;
        // A ticked option that is hidden or turned off is passed over, so the group cannot lose
        // its stop to a button that takes no focus.
        for (QRadioButton* b : members_)
            if (b->isChecked() && Usable(b)) stop = b;
        // Runs to an effect only when no usable option is ticked; once stop is set the remaining
        // buttons fail the test, which leaves the first usable one.
        for (QRadioButton* b : members_)
            if (!stop && Usable(b)) stop = b;
        // StrongFocus accepts Tab and mouse, ClickFocus the mouse alone. The other options thus
        // leave the Tab round but still take the focus from a click or from setFocus in
        // eventFilter.
        for (QRadioButton* b : members_) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

protected:
    // Returning false passes the event on to the button, so keys other than the arrows, such as
    // Space, keep their normal effect.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool forwards = key == Qt::Key_Right || key == Qt::Key_Down;
        if (!forwards && key != Qt::Key_Left && key != Qt::Key_Up) return false;
        const auto at = std::find(members_.begin(), members_.end(), watched);
        if (at == members_.end()) return false;
        const int n = static_cast<int>(members_.size());
        // Walks round the ring until an option can be chosen, starting one step away and stopping
        // before it is back at the current one. With four options, forwards from index 3 gives (3
        // + 1) % 4 = 0, and backwards from index 0 gives (0 + 4 - 1) % 4 = 3; using n - step
        // instead of -step keeps the remainder from going negative.
        for (int step = 1; step < n; ++step) {
            const int i = static_cast<int>(at - members_.begin());
            QRadioButton* next = members_[static_cast<std::size_t>((i + (forwards ? step : n - step)) % n)];
            // isEnabled also counts a disabled panel around the button, unlike Usable: such an
            // option may hold the Tab stop but is not ticked by an arrow.
            if (!next->isEnabled() || next->isHidden()) continue;
            next->setFocus(Qt::TabFocusReason);
            // click, not setChecked, because the handlers of the frame hang on the clicked signal.
            // MethodChange may refuse the choice and untick it again, so Refresh comes afterwards
            // and gives the stop to what is really ticked.
            next->click();
            Refresh();
            break;
        }
        // The arrow is used up even when no other option could be chosen. Otherwise the button
        // would go on to its own arrow handling and could move the focus somewhere else.
        return true;
    }

private:
    // An option turned off itself, or hidden; one only inside a panel disabled for now (the
    // page filled before its alterations are allowed) is still the group's stop.
    static bool Usable(const QRadioButton* b) { return !b->testAttribute(Qt::WA_ForceDisabled) && !b->isHidden(); }

    std::vector<QRadioButton*> members_;
};

// ---- QR code ----

QImage TQRCodeHelper::QRImage(const std::string& QRText, int scale) {
    const acceptance::TQRModules m = acceptance::EncodeQR(QRText, acceptance::QRDataMode());
    // A null image is the sign for GenerateQRCode that there is nothing to show, whether the
    // encoder gave no modules or the scale is unusable.
    if (m.Empty() || scale <= 0) return {};
    // The picture is exactly Size times scale pixels on a side, with no border added here: 25
    // modules at scale 8 make 200 pixels.
    QImage image(m.Size * scale, m.Size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Dark holds the modules row by row, so module (x, y) is at y * Size + x. The ground is
    // already white, which leaves just the dark ones to paint.
    for (int y = 0; y < m.Size; ++y)
        for (int x = 0; x < m.Size; ++x)
            if (m.Dark[static_cast<std::size_t>(y) * m.Size + x]) p.fillRect(x * scale, y * scale, scale, scale, Qt::black);
    return image;
}

// True means that DestImg now shows the new code. On false the control keeps whatever it showed
// before, since SetImage is reached only with a drawn image.
bool TQRCodeHelper::GenerateQRCode(const std::string& QRText, TImageView* DestImg) {
    if (!DestImg) return false;
    // An exception and a null image both lead to the next attempt, up to three in all; the
    // exception is logged, the null image is not.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            // Whole pixels a module, as large as the control allows: even modules read best.
            const acceptance::TQRModules probe = acceptance::EncodeQR(QRText, acceptance::QRDataMode());
            // Leaves 8 pixels of the shorter side free. In a control of 208 by 240 the side is
            // 200, and a code of 33 modules gets 200 / 33 = 6 pixels a module, so a picture of
            // 198.
            const int side = std::min(DestImg->width(), DestImg->height()) - 8;
            // The Empty test keeps the division from a Size of zero. The lower bound of 2 means
            // that in a very small control the picture can be larger than the control itself.
            const int scale = probe.Empty() ? 8 : std::max(2, side / probe.Size);
            QImage image = QRImage(QRText, scale);
            if (image.isNull()) continue;
            DestImg->SetImage(image);
            return true;
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(TQRCodeHelper.GenerateQRCode) ") + e.what());
        }
    }
    return false;
}

// ---- the frame ----

TframeApplicationAcceptance::TframeApplicationAcceptance(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TframeApplicationAcceptance>()),
      AcceptanceObjManager(std::make_unique<TAcceptanceObjManager>(nullptr)) {
    // Creates the controls, so it has to run before the members below are set. These are plain
    // pointers to the same widgets, which belong to the Qt widget tree and are not deleted through
    // the members.
    ui_->setupUi(this);
    TabControlESignature = ui_->TabControlESignature;
    TabItemBrokerTandC = ui_->TabItemBrokerTandC;
    TabItemPDFView = ui_->TabItemPDFView;
    TabItemESign = ui_->TabItemESign;
    chkEAcceptance = ui_->chkEAcceptance;
    HtPanelTandC = ui_->HtPanelTandC;
    VertScrollBoxSignatures = ui_->VertScrollBoxSignatures;
    PanelSignatureTemplate = ui_->PanelSignatureTemplate;
    RectangleUserInfoTop = ui_->RectangleUserInfoTop;
    LayoutuserDetail = ui_->LayoutuserDetail;
    lblCellNumber = ui_->lblCellNumber;
    lblFullname = ui_->lblFullname;
    lblEmail = ui_->lblEmail;
    lblRefNo = ui_->lblRefNo;
    chkboxAcceptETA = ui_->chkboxAcceptETA;
    checkboxAccept = ui_->checkboxAccept;
    chkRPARAccept = ui_->chkRPARAccept;
    chkROAAccept = ui_->chkROAAccept;
    GridPanelBrandConsent = ui_->GridPanelBrandConsent;
    RadioButtonBrandConsentYes = ui_->RadioButtonBrandConsentYes;
    RadioButtonBrandConsentNo = ui_->RadioButtonBrandConsentNo;
    RectangleAcceptanceOptions = ui_->RectangleAcceptanceOptions;
    GridPanelLayoutAcceptanceOptions = ui_->GridPanelLayoutAcceptanceOptions;
    rbSignOnTablet = ui_->rbSignOnTablet;
    rbQRCode = ui_->rbQRCode;
    rbUSSD = ui_->rbUSSD;
    rbUploadorScan = ui_->rbUploadorScan;
    RectanglePhysicalSignature = ui_->RectanglePhysicalSignature;
    RectangleUSSD = ui_->RectangleUSSD;
    RectangleQRCode = ui_->RectangleQRCode;
    RectangleManualUpload = ui_->RectangleManualUpload;
    TMSFMXSignature = ui_->TMSFMXSignature;
    lblClickHereToSign = ui_->lblClickHereToSign;
    btnUSSDAcceptance = ui_->btnUSSDAcceptance;
    btnVerifyUSSD = ui_->btnVerifyUSSD;
    lblUSSDAccepted = ui_->lblUSSDAccepted;
    ImageQRCode = ui_->ImageQRCode;
    TMSFMXSignatureQRCode = ui_->TMSFMXSignatureQRCode;
    bntDownloadSignature = ui_->bntDownloadSignature;
    bntRefreshQRCode = ui_->bntRefreshQRCode;
    lblPDFUploadPath = ui_->lblPDFUploadPath;
    frameBrowseForFile1 = ui_->frameBrowseForFile1;

    // White panels on the window's ground, headings and captions in the program's greys.
    for (QWidget* panel : {ui_->ListBoxBrokerTandC, RectangleUserInfoTop, RectangleAcceptanceOptions,
                           RectanglePhysicalSignature, RectangleUSSD, RectangleQRCode, RectangleManualUpload}) {
        // A plain QWidget paints no style sheet background without this attribute. The rule is
        // bound to the object name so that border and background do not repeat on the controls
        // inside the panel.
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet("#" + panel->objectName() +
                             " { background: #FFFFFF; border: 1px solid #CCCCCC; border-radius: 6px; }");
        for (QLabel* l : panel->findChildren<QLabel*>()) l->setStyleSheet("color: #333333;");
        // Buttons with a style lookup of their own keep it; a style sheet set here would sit on
        // top of that look.
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (controls::StyleLookup(b).isEmpty()) b->setStyleSheet("color: #333333;");
    }
    for (QLabel* heading : {ui_->lblDeclarationsHeading, ui_->lblAcceptanceOptions, ui_->lblRectanglePhysicalSignatureHeading,
                            ui_->lblRectangleUSSDHeading, ui_->lblRectangleQRCodeHeading,
                            ui_->lblRectangleManualUploadHeading})
        heading->setStyleSheet("color: #003366; font-weight: bold; font-size: 15px;");
    for (QLabel* caption : {ui_->lblCellNumberCaption, ui_->lblFullnameCaption, ui_->lblEmailCaption, ui_->lblRefNoCaption})
        caption->setStyleSheet("color: #666666;");
    for (QLabel* title : {ui_->lblTabItemBrokerTandCTitle, ui_->lblTabItemPDFViewTitle, ui_->lblTabItemESignTitle})
        title->setStyleSheet("font-size: 20px; font-weight: bold; color: #333333;");
    for (QWidget* page : {TabItemBrokerTandC, TabItemPDFView, TabItemESign}) {
        page->setAttribute(Qt::WA_StyledBackground);
        page->setStyleSheet("#" + page->objectName() + " { background: #F2F5F8; }");
    }
    // By name only: a plain rule would reach every control inside.
    ui_->VertScrollBoxSignaturesContent->setStyleSheet("#VertScrollBoxSignaturesContent { background: #F2F5F8; }");
    // The viewport is made by Qt, so it is given a name here for the selector in the next rule to
    // match.
    VertScrollBoxSignatures->viewport()->setObjectName("VertScrollBoxSignaturesViewport");
    VertScrollBoxSignatures->viewport()->setStyleSheet("#VertScrollBoxSignaturesViewport { background: #F2F5F8; }");
    lblClickHereToSign->setStyleSheet(
        "QPushButton { color: #1F6FB2; text-decoration: underline; text-align: left; border: none; "
        "background: transparent; padding: 2px 0px; } QPushButton:focus { border: 1px dotted #1F6FB2; }");
    lblClickHereToSign->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    lblUSSDAccepted->setStyleSheet("color: #1E7B34; font-weight: bold;");

    // The pad opens over the window, where the tablet image is.
    PopupSignature = new QFrame(this);
    // The pad is a child of the frame and in no layout. That is why lblClickHereToSignClick has to
    // place it in frame coordinates and raise it above the page.
    PopupSignature->setObjectName("PopupSignature");
    PopupSignature->setAttribute(Qt::WA_StyledBackground);
    PopupSignature->setStyleSheet(
        "#PopupSignature { background: #FFFFFF; border: 2px solid #003366; border-radius: 6px; }");
    auto* popupLayout = new QVBoxLayout(PopupSignature);
    popupLayout->setContentsMargins(12, 12, 12, 12);
    TMSFMXSignatureCapture1 = new TSignaturePad(PopupSignature);
    TMSFMXSignatureCapture1->setObjectName("TMSFMXSignatureCapture1");
    RectangleSignatureOKClick = new QPushButton("OK", PopupSignature);
    RectangleSignatureOKClick->setObjectName("RectangleSignatureOKClick");
    controls::SetStyleLookup(RectangleSignatureOKClick, "CorvaneRedButton");
    RectangleSignatureOKClick->setMinimumWidth(120);
    // Clear starts the signature again, drawn or typed.
    RectangleSignatureClear = new QPushButton("Clear", PopupSignature);
    RectangleSignatureClear->setObjectName("RectangleSignatureClear");
    controls::SetStyleLookup(RectangleSignatureClear, "CorvaneRedButton");
    RectangleSignatureClear->setMinimumWidth(120);
    popupLayout->addWidget(TMSFMXSignatureCapture1, 1);
    auto* popupButtons = new QHBoxLayout;
    popupButtons->addWidget(RectangleSignatureClear);
    popupButtons->addStretch(1);
    popupButtons->addWidget(RectangleSignatureOKClick);
    popupLayout->addLayout(popupButtons);
    // Without an explicit hide a child made before its parent is shown would appear together with
    // the parent.
    PopupSignature->hide();
    // Over the page the pad keeps the keyboard: Tab goes round the pad and its buttons,
    // and Enter on the pad is OK.
    controls::KeepTabWithin({TMSFMXSignatureCapture1, RectangleSignatureClear, RectangleSignatureOKClick});
    controls::SetDefaultButton(PopupSignature, RectangleSignatureOKClick);

    // The keyboard reads each page down its fields, then its Back and Next (or Home); the
    // scroll boxes are no stops of their own. Enter on a page is its Next.
    for (QScrollArea* box : {ui_->VertScrollBoxBrokerTandC, VertScrollBoxSignatures}) box->setFocusPolicy(Qt::NoFocus);
    // setTabOrder places the second widget right after the first, so the pairs must be joined from
    // front to back for the list to end up in its written order.
    const auto chain = [](const std::vector<QWidget*>& order) {
        for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    };
    chain({chkEAcceptance, ui_->LayoutSection9TandCBack, ui_->LayoutAcceptanceTandCNext});
    chain({HtPanelTandC, ui_->LayoutAcceptancePDFViewNext});
    chain({chkboxAcceptETA, checkboxAccept, chkRPARAccept, chkROAAccept, RadioButtonBrandConsentYes,
           RadioButtonBrandConsentNo, rbSignOnTablet, rbQRCode, rbUSSD, rbUploadorScan, lblClickHereToSign,
           btnUSSDAcceptance, btnVerifyUSSD, bntDownloadSignature, bntRefreshQRCode, frameBrowseForFile1->btnBrowseForFile(),
           ui_->LayoutESignPrevious, ui_->LayoutESignHome});
    controls::SetDefaultButton(TabItemBrokerTandC, ui_->LayoutAcceptanceTandCNext);
    controls::SetDefaultButton(TabItemPDFView, ui_->LayoutAcceptancePDFViewNext);

    TimerVerifyUSSD = new QTimer(this);
    TimerVerifyUSSD->setObjectName("TimerVerifyUSSD");
    // One tick a second: TimerVerifyUSSDTimer counts ticks, not time, so a different interval
    // would change the length of the wait as well as the numbers on the button.
    TimerVerifyUSSD->setInterval(1000);
    connect(TimerVerifyUSSD, &QTimer::timeout, this, [this] { TimerVerifyUSSDTimer(); });

    // Held as a function so that the test can be replaced. PopulateAcceptanceFromDataEntity skips
    // the check when it is empty, which leaves the online methods enabled.
    InternetAvailable = [] { return TCheckInternet::InternetAvailable(); };

    lblUSSDAccepted->hide();
    connect(TabControlESignature, &QStackedWidget::currentChanged, this, [this] { TabControlESignatureChange(); });
    connect(ui_->LayoutSection9TandCBack, &QPushButton::clicked, this, [this] { LayoutSection9TandCBackClick(); });
    connect(ui_->LayoutAcceptanceTandCNext, &QPushButton::clicked, this, [this] { LayoutAcceptanceTandCNextClick(); });
    connect(ui_->LayoutAcceptancePDFViewNext, &QPushButton::clicked, this, [this] { LayoutAcceptancePDFViewNextClick(); });
    connect(ui_->LayoutESignPrevious, &QPushButton::clicked, this, [this] { LayoutESignPreviousClick(); });
    connect(ui_->LayoutESignHome, &QPushButton::clicked, this, [this] { LayoutESignHomeClick(); });
    connect(lblClickHereToSign, &QPushButton::clicked, this, [this] { lblClickHereToSignClick(); });
    // The signature image works as a second way to the pad, still clickable when the link has lost
    // its text.
    TMSFMXSignature->OnClick = [this] { lblClickHereToSignClick(); };
    connect(RectangleSignatureOKClick, &QPushButton::clicked, this, [this] { RectangleSignatureOKClickClick(); });
    connect(RectangleSignatureClear, &QPushButton::clicked, this, [this] {
        TMSFMXSignatureCapture1->Clear();
        TMSFMXSignatureCapture1->setFocus(Qt::TabFocusReason);
    });
    connect(bntRefreshQRCode, &QPushButton::clicked, this, [this] { bntRefreshQRCodeClick(); });
    connect(bntDownloadSignature, &QPushButton::clicked, this, [this] { bntDownloadSignatureClick(); });
    connect(btnUSSDAcceptance, &QPushButton::clicked, this, [this] { btnUSSDAcceptanceClick(); });
    connect(btnVerifyUSSD, &QPushButton::clicked, this, [this] { btnVerifyUSSDClick(); });
    // clicked comes from the user and from click() in TOptionKeys, but not from setChecked, so
    // filling the page does not run these handlers. Refresh follows MethodChange because that may
    // have refused the tick.
    for (QRadioButton* b : {rbSignOnTablet, rbQRCode, rbUSSD, rbUploadorScan})
        connect(b, &QRadioButton::clicked, this, [this, b] {
            MethodChange(b);
            methodKeys_->Refresh();
        });
    // The handlers above read methodKeys_ and brandKeys_ when they run, so it is enough that both
    // exist before the first click.
    methodKeys_ = new TOptionKeys(this, {rbSignOnTablet, rbQRCode, rbUSSD, rbUploadorScan});
    brandKeys_ = new TOptionKeys(this, {RadioButtonBrandConsentYes, RadioButtonBrandConsentNo});

    // A consent is stored as the moment it was ticked, and 0 stands for not given; unticking
    // therefore erases the date. The record is looked up at the time of the click, so the date
    // goes to the role player then on the page.
    auto dated = [this](QCheckBox* box, void (TAcceptanceObj::*set)(TDateTime)) {
        connect(box, &QCheckBox::clicked, this, [this, box, set] {
            (Record()->*set)(box->isChecked() ? Now() : 0);
        });
    };
    dated(chkboxAcceptETA, &TAcceptanceObj::SetETADateAccept);
    dated(checkboxAccept, &TAcceptanceObj::SetTandCAcceptDate);
    dated(chkRPARAccept, &TAcceptanceObj::SetRPARAcceptDate);
    dated(chkROAAccept, &TAcceptanceObj::SetROAAcceptDate);
    // Wires one button of the pair against the other. It is called twice with the roles exchanged,
    // so either choice unticks its counterpart.
    auto brand = [this](QRadioButton* chosen, QRadioButton* other) {
        connect(chosen, &QRadioButton::clicked, this, [this, chosen, other] {
            // A radio button: clicking the chosen one keeps it chosen.
            if (!chosen->isChecked()) chosen->setChecked(true);
            other->setChecked(false);
            brandKeys_->Refresh();
            if (FInitializing) return;
            const bool yes = RadioButtonBrandConsentYes->isChecked();
            // One date is set and the other zeroed in the same click, so a change of mind does not
            // leave both answers in the record.
            Record()->SetBrandConsentYesDate(yes ? Now() : 0);
            Record()->SetBrandConsentNoDate(yes ? 0 : Now());
        });
    };
    brand(RadioButtonBrandConsentYes, RadioButtonBrandConsentNo);
    brand(RadioButtonBrandConsentNo, RadioButtonBrandConsentYes);
    connect(frameBrowseForFile1->btnBrowseForFile(), &QPushButton::clicked, this, [this] {
        Stats(static_cast<int>(TKActionType::mtAcceptanceBrowseClick));
        // The outcome does not come back from this call but through OnFileCopied, which
        // InitializeFrame connects to AcceptanceFileCopied.
        frameBrowseForFile1->BrowseForFileExec(nullptr, kMaxUploadFileSize);
    });
}

// The timer and the document panel are children of the frame and are deleted later by the QWidget
// base class, so both are still valid here.
TframeApplicationAcceptance::~TframeApplicationAcceptance() {
    TimerVerifyUSSD->stop();
    HtPanelTandC->clear();
}

// Looks the record up anew for the current key. Do not keep the pointer beyond a handler:
// InitializeFrame replaces the manager and ClearComponents empties it.
TAcceptanceObj* TframeApplicationAcceptance::Record() { return AcceptanceObjManager->GetAcceptanceObject(FSeqNo, FAOType); }

// Has to run before the page is filled, because without FQuote the populate, save and percentage
// methods return at once. It does not fill the controls of a role player;
// PopulateAcceptanceFromDataEntity does that afterwards.
void TframeApplicationAcceptance::InitializeFrame(const TSectionFrameInit& init) {
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    // The records belong to one quote, so a new quote gets a new manager, and records of the old
    // one that were not saved go with it.
    AcceptanceObjManager = std::make_unique<TAcceptanceObjManager>(FQuote);
    // How the QR code carries its text: [CONFIG] QRDATAMODE of config.ini, "utf8bom"
    // (the default) or "utf8".
    if (const auto ini = TConfigReader::CreateINIConfig(true))
        acceptance::SetQRDataMode(acceptance::QRDataModeFromText(ini->ReadString("CONFIG", "QRDATAMODE", "utf8bom")));
    lblPDFUploadPath->clear();
    chkboxAcceptETA->setText(AccText(ReplaceCompanyPlaceholders("I confirm I prefer to transact electronically with K_COMPANY_NAME")));
    chkEAcceptance->setChecked(false);
    // Starts at the terms again with the box unticked, so a new quote does not inherit the
    // agreement given for the last one.
    TabControlESignature->setCurrentWidget(TabItemBrokerTandC);
    frameBrowseForFile1->OnFileCopied = [this](QObject* ref, const std::string& path, bool ok, const std::string& err) {
        AcceptanceFileCopied(ref, path, ok, err);
    };
    // The browse frame gets copies of the callbacks, so this has to follow the assignment of both
    // members above.
    frameBrowseForFile1->ShowLoadingScreen = FShowLoadingScreen;
    frameBrowseForFile1->HideLoadingScreen = FHideLoadingScreen;
}

// Switches the record that Record() returns without touching a control. What is on screen still
// belongs to the earlier role player until the page is filled.
void TframeApplicationAcceptance::ShortInitializeFrame(const std::string& SeqNo, TAcceptanceObjectType AOType) {
    FSeqNo = SeqNo;
    FAOType = AOType;
}

// The blocker silences the toggled signal that setChecked sends. Used for ticks set by the
// program, so that they are not taken for a choice of the user.
void TframeApplicationAcceptance::SetChecked(QAbstractButton* b, bool checked) {
    const QSignalBlocker quiet(b);
    b->setChecked(checked);
}

// The cast goes by number, so the role players must have the same values in both enums.
// PercentageComplete relies on the same match.
void TframeApplicationAcceptance::PopulateFromDataEntity(const std::string& SeqNo, TRolePlayerKind kind) {
    PopulateAcceptanceFromDataEntity(SeqNo, static_cast<TAcceptanceObjectType>(kind));
}

// Resets the page, fills in the person's details, shows the consents that apply and then replays
// the stored record. The reset comes first because the page is reused: without it the ticks,
// images and locks of the previous role player would remain. A record with no method leaves the
// page blank.
void TframeApplicationAcceptance::PopulateAcceptanceFromDataEntity(const std::string& SeqNo,
                                                                    TAcceptanceObjectType AOType) {
    if (!FQuote) return;
    FSeqNo = SeqNo;
    FAOType = AOType;
    // The two flags work in turn. FInitializing makes MethodChange return at once, and
    // FIgnoreValidations lets it open a panel without asking for the consents.
    FInitializing = FIgnoreValidations = true;
    // Lifts the locks of an earlier role player: a finished signature, download or upload disables
    // LayoutuserDetail, and an accepted USSD disables the whole scroll box.
    LayoutuserDetail->setEnabled(true);
    VertScrollBoxSignatures->setEnabled(true);
    lblUSSDAccepted->hide();
    HideMethodPanels();
    for (QRadioButton* b : {rbSignOnTablet, rbQRCode, rbUSSD, rbUploadorScan}) SetChecked(b, false);
    rbUSSD->setEnabled(true);
    rbQRCode->setEnabled(true);

    lblRefNo->setText(AccText(FQuote->ReferenceNo()));
    // Whatever is neither applicant nor life is treated as the premium payer. The payer's store
    // may be missing, in which case mail address and cell number stay empty.
    if (AOType == TAcceptanceObjectType::cApplicant) {
        lblFullname->setText(AccText(FQuote->ApplicantDescription()));
        lblEmail->setText(AccText(FQuote->ApplicantEMail()));
        lblCellNumber->setText(AccText(FQuote->ApplicantCellNumber()));
    } else if (AOType == TAcceptanceObjectType::cLife) {
        lblFullname->setText(AccText(FQuote->LifeAssuredDescription()));
        lblEmail->setText(AccText(FQuote->LifeAssuredEMail()));
        lblCellNumber->setText(AccText(FQuote->LifeAssuredCellNumber()));
    } else {
        const TStringList* payer = FQuote->Store(TQuoteStore::PremiumPayerDetails);
        lblFullname->setText(AccText(FQuote->PremiumPayerDescription()));
        lblEmail->setText(AccText(payer ? payer->Values("EMAIL") : std::string()));
        lblCellNumber->setText(AccText(payer ? payer->Values("CONTACT_NUMBER") : std::string()));
        const std::string holder = payer ? payer->Values("ACCOUNT_HOLDER_TYPE") : std::string();
        // An account holder type of "1" or "2" rules out USSD for the payer. The button was
        // enabled again above, so the block does not carry over to the next person.
        if (holder == "1" || holder == "2") rbUSSD->setEnabled(false);
    }
    // Offline leaves signing on the tablet and the upload. The check may only switch off, so that
    // it does not undo the block set for the payer.
    if (InternetAvailable && !InternetAvailable()) {
        rbUSSD->setEnabled(false);
        rbQRCode->setEnabled(false);
    }

    TMSFMXSignatureCapture1->Clear();
    TMSFMXSignature->Clear();
    TMSFMXSignatureQRCode->Clear();
    ImageQRCode->Clear();
    SetSignPrompt(kClickHereToSign);
    lblPDFUploadPath->clear();
    // Shown and unticked as the starting state; the consents found below then hide RPAR, ROA and
    // brand consent where they do not apply.
    for (QCheckBox* box : {chkboxAcceptETA, checkboxAccept, chkRPARAccept, chkROAAccept}) {
        SetChecked(box, false);
        box->setVisible(true);
    }
    GridPanelBrandConsent->setVisible(true);
    SetChecked(RadioButtonBrandConsentYes, false);
    SetChecked(RadioButtonBrandConsentNo, false);

    const acceptance::TConsents consents =
        acceptance::ConsentsFor(*FQuote, SeqNo, AOType, CountryState().CurrentCountry);
    // Kept as a member because SaveRecord passes it on later. It has to be known before
    // LoadRecord, which takes it too.
    FHasBrandConsent = consents.BrandConsent;
    chkRPARAccept->setVisible(consents.RPAR);
    chkROAAccept->setVisible(consents.ROA);
    GridPanelBrandConsent->setVisible(FHasBrandConsent);

    TAcceptanceObj* r = acceptance::LoadRecord(*AcceptanceObjManager, SeqNo, AOType, FHasBrandConsent);
    if (r->AcceptanceType() != TAcceptanceType::acceptNotSet) {
        const QImage remote = ImageOfBytes(r->RemoteSignatureBMP());
        // The downloaded signature can have any size and is fitted to its view. The tablet
        // signature below is set as it is, having been rendered at the size of its view when it
        // was signed.
        if (!remote.isNull()) TMSFMXSignatureQRCode->SetImage(ResampledImage(remote, TMSFMXSignatureQRCode->size()));
        const QImage local = ImageOfBytes(r->SignatureBMP());
        if (!local.isNull()) TMSFMXSignature->SetImage(local);
        // The reverse of the tick handlers: a date above 0 means given, 0 means not given.
        SetChecked(chkboxAcceptETA, r->ETADateAccept() > 0);
        SetChecked(checkboxAccept, r->TandCAcceptDate() > 0);
        SetChecked(chkRPARAccept, r->RPARAcceptDate() > 0);
        SetChecked(chkROAAccept, r->ROAAcceptDate() > 0);
        if (r->BrandConsentYesDate() > 0 || r->BrandConsentNoDate() > 0) {
            SetChecked(RadioButtonBrandConsentYes, r->BrandConsentYesDate() > 0);
            SetChecked(RadioButtonBrandConsentNo, r->BrandConsentNoDate() > 0);
        }
        // Lowered before the switch, as MethodChange would otherwise return without opening a
        // panel. FIgnoreValidations is still set, so replaying a stored choice does not bring up
        // the message about missing consents.
        FInitializing = false;
        switch (r->AcceptanceType()) {
            case TAcceptanceType::acceptSignature:
                SetChecked(rbSignOnTablet, true);
                MethodChange(rbSignOnTablet);
                if (!TMSFMXSignature->Empty()) SetSignPrompt("");
                break;
            case TAcceptanceType::acceptRemoteSignature:
                SetChecked(rbQRCode, true);
                // Draws the code again from the address in the record, and makes a new pair of
                // addresses only when the record has none.
                MethodChange(rbQRCode);
                break;
            // A pending request and an accepted one open the same panel. While the type is
            // acceptingUSSD, Verify can go on with the earlier request.
            case TAcceptanceType::acceptingUSSD:
            case TAcceptanceType::acceptUSSD:
                SetChecked(rbUSSD, true);
                MethodChange(rbUSSD);
                break;
            case TAcceptanceType::acceptManualUpload: {
                SetChecked(rbUploadorScan, true);
                MethodChange(rbUploadorScan);
                // With the error code an unreachable path counts as no file instead of throwing.
                std::error_code ec;
                if (!r->UploadedPDFFilename().empty() && std::filesystem::is_regular_file(r->UploadedPDFFilename(), ec)) {
                    // Shows the file name alone: "docs/form.pdf" appears as "form.pdf". The record
                    // keeps the full path.
                    lblPDFUploadPath->setText(AccText(std::filesystem::path(r->UploadedPDFFilename()).filename().string()));
                } else {
                    // The signed document is gone: no method any more.
                    r->SetAcceptanceType(TAcceptanceType::acceptNotSet);
                    lblPDFUploadPath->clear();
                }
                break;
            }
            default: break;
        }
    }
    // From here on clicks write to the record and a change of method asks for the consents again.
    FIgnoreValidations = FInitializing = false;
    SizeTemplate();
    // The ticks were set silently and options were enabled or hidden, so both groups have to work
    // out their Tab stop anew.
    methodKeys_->Refresh();
    brandKeys_->Refresh();
}

// Null when no method is chosen, which is the normal state of a page just reset.
QRadioButton* TframeApplicationAcceptance::CheckedMethodButton() const {
    for (QRadioButton* b : {rbSignOnTablet, rbQRCode, rbUSSD, rbUploadorScan})
        if (b->isChecked()) return b;
    return nullptr;
}

// The tags come from the controls and must agree with the switch in MethodChange: 0 tablet, 1 QR
// code, 2 USSD, 3 upload. An unknown tag gives null, and the callers then leave the panels hidden.
QWidget* TframeApplicationAcceptance::PanelOfTag(int tag) const {
    switch (tag) {
        case 0: return RectanglePhysicalSignature;
        case 1: return RectangleQRCode;
        case 2: return RectangleUSSD;
        case 3: return RectangleManualUpload;
        default: return nullptr;
    }
}

void TframeApplicationAcceptance::HideMethodPanels() {
    for (QWidget* p : {RectanglePhysicalSignature, RectangleUSSD, RectangleQRCode, RectangleManualUpload}) p->hide();
}

void TframeApplicationAcceptance::SizeTemplate() {
    // The layouts give the template the heights of what is shown.
    PanelSignatureTemplate->updateGeometry();
    // Lays the page out at once instead of at the next layout event, so the heights are right when
    // a caller goes on to set the scroll position.
    if (QLayout* l = ui_->VertScrollBoxSignaturesContent->layout()) l->activate();
}

// Decides whether a clicked method may be used, and if so makes it the single ticked one and opens
// its panel. It does not set the acceptance type: that waits until something has been signed,
// downloaded, uploaded or requested.
void TframeApplicationAcceptance::MethodChange(QRadioButton* button) {
    if (FInitializing) return;
    if (!button->isChecked()) {
        // The chosen method stays chosen when clicked again.
        SetChecked(button, true);
        return;
    }
    if (!FIgnoreValidations) {
        acceptance::TConsentState s;
        s.ETA = chkboxAcceptETA->isChecked();
        // isHidden tells whether the control itself was hidden. isVisible would also be false
        // while the page around it is not on screen, and a required consent would then be skipped.
        s.BrandShown = !GridPanelBrandConsent->isHidden();
        s.BrandChosen = RadioButtonBrandConsentYes->isChecked() || RadioButtonBrandConsentNo->isChecked();
        s.Terms = checkboxAccept->isChecked();
        s.RPARShown = !chkRPARAccept->isHidden();
        s.RPAR = chkRPARAccept->isChecked();
        s.ROAShown = !chkROAAccept->isHidden();
        s.ROA = chkROAAccept->isChecked();
        const std::string missing = acceptance::MissingConsentMessage(s);
        if (!missing.empty()) {
            // Refused before the other buttons are touched, so unticking this one is enough to
            // restore the earlier choice and its panel.
            SetChecked(button, false);
            // The method chosen before stays chosen and shown.
            AccInfo(missing);
            return;
        }
    }
    // The frame keeps the four exclusive itself, so the method chosen before has to be unticked by
    // hand.
    for (QRadioButton* other : {rbSignOnTablet, rbQRCode, rbUSSD, rbUploadorScan})
        if (other != button) SetChecked(other, false);
    HideMethodPanels();
    const int tag = controls::WidgetTag(button);
    switch (tag) {
        case 0: Stats(static_cast<int>(TKActionType::mtAcceptanceSignOnTabletClick)); break;
        case 1:
            Stats(static_cast<int>(TKActionType::mtAcceptanceQRClick));
            // An address already made is kept, so going to another method and back shows the same
            // code and a signature given under it can still be fetched. Refresh is the way to a
            // new one.
            if (Record()->RemoteSignatureWEBURL().empty()) GenerateRemoteSignatureURLs();
            TQRCodeHelper::GenerateQRCode(Record()->RemoteSignatureWEBURL(), ImageQRCode);
            break;
        case 2: Stats(static_cast<int>(TKActionType::mtAcceptanceUSSDClick)); break;
        case 3: Stats(static_cast<int>(TKActionType::mtAcceptanceUploadClick)); break;
        default: break;
    }
    if (QWidget* panel = PanelOfTag(tag)) panel->show();
    SizeTemplate();
}

void TframeApplicationAcceptance::TabControlESignatureChange() {
    // The other pages need no preparation when they are shown.
    if (TabControlESignature->currentWidget() != TabItemESign) return;
    lblUSSDAccepted->hide();
    HideMethodPanels();
    // The ticked button is the memory of the choice; the panels are rebuilt from it on each visit
    // to the signing page.
    if (QRadioButton* b = CheckedMethodButton())
        if (QWidget* panel = PanelOfTag(controls::WidgetTag(b))) panel->show();
    SizeTemplate();
    VertScrollBoxSignatures->verticalScrollBar()->setValue(0);
    if (FQuote) {
        // Accepted according to the store, read apart: the record on screen keeps what is
        // not saved yet (a signing address the QR code shows), and the hub's list is not
        // this page's to fill.
        PanelSignatureTemplate->setEnabled(!TAcceptanceObjManager::HasRolePlayerAccepted(*FQuote, FSeqNo, FAOType));
    }
}

// ---- pages ----

void TframeApplicationAcceptance::LayoutAcceptanceTandCNextClick() {
    // The tick is a gate for this step and is not written to the record here.
    if (chkEAcceptance->isChecked())
        LoadTandCHTML();
    else
        AccInfo("Please indicate if you accept the terms and conditions. ");
}

// Back on the main thread ShowPDFPage takes over and also ends the loading screen started here.
void TframeApplicationAcceptance::LoadTandCHTML() {
    ShowLoading("Loading PDF...");
    // The name is worked out on the main thread and handed over as a copy, so the worker has only
    // the file system to ask.
    const std::string file = THTMLHelper::ETAHTMLFilename();
    RunAcceptanceCall<bool>(
        this,
        [file] {
            // An exception leaving a thread function would end the program, so it is logged and
            // counts as a missing file.
            try {
                std::error_code ec;
                return !file.empty() && std::filesystem::is_regular_file(file, ec);
            } catch (const std::exception& e) {
                LogMessage(std::string("Exception(TframeApplicationAcceptance.LoadTandCHTML) ") + e.what());
                return false;
            }
        },
        [this](bool exists) { ShowPDFPage(exists); });
}

// The page opens in any case. Without the template, without a quote or when filling it fails, the
// document stays empty rather than showing that of the previous role player.
void TframeApplicationAcceptance::ShowPDFPage(bool templateExists) {
    HtPanelTandC->clear();
    if (templateExists && FQuote) {
        THtmlDocument doc;
        if (THTMLHelper::PopulateETAHTML(doc, *FQuote, FSeqNo, FAOType)) HtPanelTandC->setHtml(AccText(doc.Html()));
    }
    HideLoading();
    TabControlESignature->setCurrentWidget(TabItemPDFView);
    // The keyboard goes on with the document, to read it on.
    controls::FocusAfterAction(HtPanelTandC, TabItemPDFView);
}

void TframeApplicationAcceptance::LayoutAcceptancePDFViewNextClick() {
    // The document is not kept while signing; going back from there runs LoadTandCHTML and fills
    // it again with current values.
    HtPanelTandC->clear();
    TabControlESignature->setCurrentWidget(TabItemESign);
    controls::FocusAfterAction(controls::FirstKeyboardField(TabItemESign), TabItemESign);
}

void TframeApplicationAcceptance::LayoutESignPreviousClick() {
    // With the pad open the button acts as its OK and stays on the page, so a drawn signature is
    // taken over and not lost. A second press then leaves. LayoutESignHomeClick does the same.
    if (PopupSignature->isVisible()) {
        RectangleSignatureOKClickClick();
        return;
    }
    // With a method recorded the way back leads to the hub after saving. Without one it leads one
    // page back, to the document.
    if (Record()->AcceptanceType() != TAcceptanceType::acceptNotSet) {
        SaveRecord();
        BackToMain();
    } else {
        LoadTandCHTML();
    }
}

void TframeApplicationAcceptance::LayoutESignHomeClick() {
    if (PopupSignature->isVisible()) {
        RectangleSignatureOKClickClick();
        return;
    }
    // Saving must come before ClearComponents, which empties the two signature views and the
    // records that SaveRecord reads.
    SaveRecord();
    ClearComponents();
    BackToMain();
}

void TframeApplicationAcceptance::LayoutSection9TandCBackClick() {
    SaveRecord();
    BackToMain();
}

void TframeApplicationAcceptance::BackToMain() {
    if (FBackToMain) FBackToMain(this);
}

// ---- the record and the hub ----

QImage TframeApplicationAcceptance::ShownImage(TImageView* view) const { return view->Image(); }

void TframeApplicationAcceptance::SaveRecord() {
    if (!FQuote) return;
    // The signatures are taken from what the views show, the one from the QR code first and the
    // one from the tablet second. This order has to fit the argument, since both are plain byte
    // strings and an exchange would not be noticed by the compiler.
    acceptance::SaveRecord(*FQuote, *Record(), FHasBrandConsent,
                           {PNGBytes(ShownImage(TMSFMXSignatureQRCode)), PNGBytes(ShownImage(TMSFMXSignature))});
}

// For a save from outside at a moment the frame does not choose. On the terms and document pages
// it does nothing.
void TframeApplicationAcceptance::SaveToDataEntityAtAnyTime() {
    if (TabControlESignature->currentWidget() == TabItemESign) SaveRecord();
}

void TframeApplicationAcceptance::ClearComponents() {
    HtPanelTandC->clear();
    TMSFMXSignature->Clear();
    TMSFMXSignatureQRCode->Clear();
    TMSFMXSignatureCapture1->Clear();
    // Drops the records as well as the pictures, so what has not been saved by now is gone.
    AcceptanceObjManager->Clear();
}

// Works on the same panel that TabControlESignatureChange sets from the stored acceptance. With a
// quote present, a state set here therefore lasts until the signing page is next entered.
void TframeApplicationAcceptance::DisableAlterations() { PanelSignatureTemplate->setEnabled(false); }
void TframeApplicationAcceptance::EnableAlterations() { PanelSignatureTemplate->setEnabled(true); }
void TframeApplicationAcceptance::SetAlterationsEnabled(bool enabled) {
    enabled ? EnableAlterations() : DisableAlterations();
}

float TframeApplicationAcceptance::PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) {
    return PercentageAcceptanceComplete(SeqNo, static_cast<TAcceptanceObjectType>(kind));
}

// Without a quote the answer is 0, so the three Has... methods below report not accepted.
// FSectionErrMsg is the callback that InitializeFrame received.
float TframeApplicationAcceptance::PercentageAcceptanceComplete(const std::string& SeqNo,
                                                               TAcceptanceObjectType AOType) {
    if (!FQuote) return 0;
    return acceptance::RolePlayerPercentage(*AcceptanceObjManager, SeqNo, AOType, FSectionErrMsg);
}
// Only exactly 100 counts as accepted. Which person is meant is decided by AOType alone; the three
// methods do the same work under their different names.
bool TframeApplicationAcceptance::HasLifeAssuredAcceptedQuote(const std::string& SeqNo, TAcceptanceObjectType AOType) {
    return PercentageAcceptanceComplete(SeqNo, AOType) == 100;
}
bool TframeApplicationAcceptance::HasApplicantAcceptedQuote(const std::string& SeqNo, TAcceptanceObjectType AOType) {
    return PercentageAcceptanceComplete(SeqNo, AOType) == 100;
}
bool TframeApplicationAcceptance::HasPremiumPayerAcceptedQuote(const std::string& SeqNo, TAcceptanceObjectType AOType) {
    return PercentageAcceptanceComplete(SeqNo, AOType) == 100;
}

// Covers the section as a whole, where PercentageAcceptanceComplete looks at one role player.
float TframeApplicationAcceptance::UpdateAcceptancePercentages() {
    if (!FQuote) return 0;
    return acceptance::SectionPercentage(*FQuote, *AcceptanceObjManager, FSectionErrMsg);
}

// ---- signing on the pad ----

void TframeApplicationAcceptance::keyPressEvent(QKeyEvent* e) {
    // Escape closes the pad first, leaving the record as it was.
    if (e->key() == Qt::Key_Escape && PopupSignature->isVisible()) {
        TMSFMXSignatureCapture1->Clear();
        PopupSignature->hide();
        controls::FocusAfterAction(lblClickHereToSign, TabItemESign);
        // An ignored key event would travel on to the parent widgets, and there Escape may close
        // more than the pad.
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TframeApplicationAcceptance::lblClickHereToSignClick() {
    // LayoutuserDetail is disabled once a method has succeeded, so a finished acceptance cannot be
    // signed over by a click on the image or the link.
    if (!PanelSignatureTemplate->isEnabled() || !LayoutuserDetail->isEnabled()) return;
    TMSFMXSignatureCapture1->Clear();
    // Translated to frame coordinates, because the pad is a child of the frame while the image
    // lies deep inside the scroll box.
    const QPoint at = TMSFMXSignature->mapTo(this, QPoint(0, 0));
    const int w = std::max(420, TMSFMXSignature->width());
    // Opens at the image but is pushed back inside the frame. With a frame 800 wide, the image at
    // x = 500 and a pad of 420, x becomes 800 - 420 = 380. The inner max with 0 keeps the upper
    // limit from falling below the lower one in a small frame, which std::clamp does not permit.
    PopupSignature->setGeometry(std::clamp(at.x(), 0, std::max(0, width() - w)),
                                std::clamp(at.y(), 0, std::max(0, height() - 260)), w, 260);
    PopupSignature->show();
    PopupSignature->raise();
    TMSFMXSignatureCapture1->setFocus(Qt::TabFocusReason);
}

// Reached from OK, from Enter on the pad, and from Previous or Home while the pad is open. An
// empty pad counts as taking the signature back, so it resets type, date and quote status.
void TframeApplicationAcceptance::RectangleSignatureOKClickClick() {
    if (!FQuote) return;
    TAcceptanceObj* r = Record();
    if (TMSFMXSignatureCapture1->PointCount() > 0) {
        SetSignPrompt("");
        // Rendered at the size of the view and before the pad is cleared below, since the strokes
        // exist nowhere else.
        TMSFMXSignature->SetImage(TMSFMXSignatureCapture1->Render(TMSFMXSignature->size()));
        r->SetAcceptanceType(TAcceptanceType::acceptSignature);
        r->SetSignatureDate(Now());
        // The quote status follows the record: 4 here as after a download, an upload or an
        // accepted USSD, 3 while a USSD request is pending, and 2 when the acceptance is taken
        // back.
        FQuote->SetLifeAssuredQuoteStatus(4);
        LayoutuserDetail->setEnabled(false);
    } else {
        TMSFMXSignature->Clear();
        SetSignPrompt(kClickHereToSign);
        r->SetAcceptanceType(TAcceptanceType::acceptNotSet);
        r->SetSignatureDate(0);
        FQuote->SetLifeAssuredQuoteStatus(2);
        LayoutuserDetail->setEnabled(true);
    }
    TMSFMXSignatureCapture1->Clear();
    PopupSignature->hide();
    // Signed, the role player is done: the keyboard goes to Home, back to the hub; else it
    // stays where signing starts.
    const bool signed_ = r->AcceptanceType() == TAcceptanceType::acceptSignature;
    controls::FocusAfterAction(signed_ ? static_cast<QWidget*>(ui_->LayoutESignHome) : lblClickHereToSign, TabItemESign);
}

void TframeApplicationAcceptance::SetSignPrompt(const QString& text) {
    lblClickHereToSign->setText(text);
    // Without its text the link shows nothing to press: the signature stands there.
    lblClickHereToSign->setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
}

// ---- the upload ----

void TframeApplicationAcceptance::AcceptanceFileCopied(QObject*, const std::string& FullPath, bool Success,
                                                      const std::string& ErrMsg) {
    if (Success) {
        TAcceptanceObj* r = Record();
        r->SetAcceptanceType(TAcceptanceType::acceptManualUpload);
        // The full path is kept, because PopulateAcceptanceFromDataEntity checks later that the
        // file is still there and drops the method if it is not.
        r->SetUploadedPDFFilename(FullPath);
        if (FQuote) FQuote->SetLifeAssuredQuoteStatus(4);
        lblPDFUploadPath->setText(AccText(std::filesystem::path(FullPath).filename().string()));
        LayoutuserDetail->setEnabled(false);
    } else {
        lblPDFUploadPath->clear();
        LayoutuserDetail->setEnabled(true);
        AccError("An error occured while trying to copy the file. Please try again. " + ErrMsg);
    }
}

// ---- remote signature ----

void TframeApplicationAcceptance::GenerateRemoteSignatureURLs() {
    TAcceptanceObj* r = Record();
    // Both addresses carry the same id. It ties the signature given on the web page to the one
    // fetched later through the REST address, so the two must be made together.
    const std::string id = acceptance::MakeSigningId();
    r->SetRemoteSignatureWEBURL(acceptance::SigningAddress(TConfigReader::ESignatureWeb(), id));
    r->SetRemoteSignatureRESTUploadURL(acceptance::SigningAddress(TConfigReader::ESignatureRESTURL(), id));
    LogMessage("ESig Web URL: " + WithoutSigningId(r->RemoteSignatureWEBURL()));
    LogMessage("ESig REST Url: " + WithoutSigningId(r->RemoteSignatureRESTUploadURL()));
}

void TframeApplicationAcceptance::bntRefreshQRCodeClick() {
    Stats(static_cast<int>(TKActionType::mtAcceptanceQRRefreshClick));
    LayoutuserDetail->setEnabled(true);
    // Clears the record before the new addresses are made; in the other order it could wipe them
    // again.
    Record()->ClearAcceptanceObject();
    GenerateRemoteSignatureURLs();
    TQRCodeHelper::GenerateQRCode(Record()->RemoteSignatureWEBURL(), ImageQRCode);
    // The picture belonged to the old code, and SaveRecord would otherwise store it with the new
    // addresses.
    TMSFMXSignatureQRCode->Clear();
}

void TframeApplicationAcceptance::bntDownloadSignatureClick() {
    // BeforeOnlineCall can veto the call; this is asked before the loading screen comes up, so
    // there is nothing to undo.
    if (!OnlineAllowed()) return;
    Stats(static_cast<int>(TKActionType::mtAcceptanceQRDownloadClick));
    ShowLoading("Downloading from server...");
    // Address and credentials are copied on the main thread, so the worker does not touch the
    // record while the user goes on.
    const std::string url = Record()->RemoteSignatureRESTUploadURL();
    const std::string user = SessionUserName(), password = SessionPassword();
    RunAcceptanceCall<acceptance::TSignatureDownload>(
        this,
        [url, user, password] {
            LogMessage("TESignature.ESignatureDownload URL: " + WithoutSigningId(url));
            return acceptance::ESignatureDownload(url, user, password);
        },
        [this](const acceptance::TSignatureDownload& d) { DownloadDone(d.Log, d.Ok, d.ErrMsg, d.Bytes); });
}

void TframeApplicationAcceptance::DownloadDone(const std::string& log, bool ok, const std::string& errMsg,
                                               const std::string& bytes) {
    TAcceptanceObj* r = Record();
    // The log goes into the record for failed downloads too, before the outcome is looked at.
    r->SetRemoteSignatureLog(log);
    LogMessage("TESignature.ESignatureDownload: " + log);
    // Never the signature shown before: only what this download brought counts.
    const QImage image = ok ? ImageOfBytes(bytes) : QImage();
    if (!ok || image.isNull()) {
        // Two different failures share this message: the call itself failed and brings its own
        // text, or it succeeded with bytes that are no image.
        const std::string why = ok ? std::string(acceptance::kUndecodableSignature) : errMsg;
        LayoutuserDetail->setEnabled(true);
        const std::string text = "An error occured while downloading the signature. " + why;
        LogMessage(text);
        // Taken down before the message appears, so that the loading screen does not stay up
        // behind it while the user reads.
        HideLoading();
        AccError(text);
        return;
    }
    if (image.width() <= 0 || image.height() <= 0) {
        HideLoading();
        MessageDlg("The signature has already been downloaded. Refresh QR code to be able to download a new signature.",
                   TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    TMSFMXSignatureQRCode->SetImage(ResampledImage(image, TMSFMXSignatureQRCode->size()));
    // Locks the details now that the signature has arrived. Refresh unlocks them to start again
    // with a new code.
    LayoutuserDetail->setEnabled(false);
    r->SetAcceptanceType(TAcceptanceType::acceptRemoteSignature);
    if (FQuote) FQuote->SetLifeAssuredQuoteStatus(4);
    HideLoading();
}

// ---- USSD ----

void TframeApplicationAcceptance::btnUSSDAcceptanceClick() {
    if (!FQuote || !OnlineAllowed()) return;
    Stats(static_cast<int>(TKActionType::mtAcceptanceUSSDStartClick));
    ShowLoading("Requesting USSD acceptance...");
    // Everything the request needs is read from the quote here and captured by value, so the
    // worker does not reach into the quote.
    const acceptance::TUSSDParty party = acceptance::USSDPartyFromQuote(*FQuote, FSeqNo, FAOType);
    const std::string ref = FQuote->ReferenceNo(), policy = FQuote->PolicyNumber();
    const std::string user = SessionUserName(), password = SessionPassword();
    const bool deleteETA = TConfigReader::DeleteETA();
    RunAcceptanceCall<acceptance::TUSSDRequestResult>(
        this, [=] { return acceptance::RequestUSSD(party, ref, policy, user, password, deleteETA); },
        [this, party](const acceptance::TUSSDRequestResult& result) {
            TAcceptanceObj* r = Record();
            // The log is optional in the result; without one the record keeps the log it had.
            if (result.ETALog) r->SetETALog(*result.ETALog);
            switch (result.Stage) {
                case acceptance::TUSSDStage::Requested:
                    LayoutuserDetail->setEnabled(false);
                    // This type marks the request as pending. Both btnVerifyUSSDClick and
                    // VerifyUSSD insist on it, so it must be set before the countdown starts.
                    r->SetAcceptanceType(TAcceptanceType::acceptingUSSD);
                    FQuote->SetLifeAssuredQuoteStatus(3);
                    // There is no HideLoading in this branch, because the countdown takes over the
                    // loading screen and removes it at its end.
                    StartVerifyCountdown();
                    break;
                case acceptance::TUSSDStage::CreateFailed: {
                    LayoutuserDetail->setEnabled(true);
                    // A text from RicaMessage replaces the general error and is shown as
                    // information; an empty one means that the failure gets the ordinary error
                    // message.
                    const std::string rica = acceptance::RicaMessage(result.ErrMsg, party.CellNumber, party.ID);
                    HideLoading();
                    if (!rica.empty())
                        AccInfo(rica);
                    else
                        AccError("An error occured while creating the USSD acceptance. " + result.ErrMsg);
                    break;
                }
                case acceptance::TUSSDStage::SearchFailed:
                    HideLoading();
                    AccError("An error occured while creating the USSD acceptance. " + result.ErrMsg);
                    break;
            }
        });
}

void TframeApplicationAcceptance::btnVerifyUSSDClick() {
    // Nothing to wait for without a request.
    if (Record()->AcceptanceType() != TAcceptanceType::acceptingUSSD) {
        // Counted here only for a refused press. For an accepted one VerifyUSSD does the counting
        // after the wait, so a press is not counted twice.
        Stats(static_cast<int>(TKActionType::mtAcceptanceUSSDVerifyClick));
        AccInfo("Please request a USSD first before using this functionality.");
        return;
    }
    StartVerifyCountdown();
}

// Gives the person time to answer on the phone before the status is asked for. The method options
// and both USSD buttons are off meanwhile, so that no second request or other method gets in
// between.
void TframeApplicationAcceptance::StartVerifyCountdown() {
    FUSSDVerifyCounter = 30;
    ShowLoading("Waiting for USSD acceptance..." + std::to_string(FUSSDVerifyCounter));
    btnVerifyUSSD->setEnabled(false);
    btnVerifyUSSD->setText(QString::number(FUSSDVerifyCounter));
    GridPanelLayoutAcceptanceOptions->setEnabled(false);
    btnUSSDAcceptance->setEnabled(false);
    TimerVerifyUSSD->start();
}

void TframeApplicationAcceptance::TimerVerifyUSSDTimer() {
    --FUSSDVerifyCounter;
    // From 30 the first 29 ticks show 29 down to 1 and return. The thirtieth reaches 0 and goes
    // on, which makes about 30 seconds.
    if (FUSSDVerifyCounter > 0) {
        btnVerifyUSSD->setText(QString::number(FUSSDVerifyCounter));
        ShowLoading("Waiting for USSD acceptance..." + std::to_string(FUSSDVerifyCounter));
        return;
    }
    btnVerifyUSSD->setEnabled(true);
    btnVerifyUSSD->setText("Verify");
    btnUSSDAcceptance->setEnabled(true);
    // Stopped before the check, as a further tick would count below zero and start another
    // verification.
    TimerVerifyUSSD->stop();
    GridPanelLayoutAcceptanceOptions->setEnabled(true);
    HideLoading();
    // Comes last: it puts up a loading screen of its own, which the HideLoading above would
    // otherwise take away.
    VerifyUSSD();
}

void TframeApplicationAcceptance::VerifyUSSD() {
    Stats(static_cast<int>(TKActionType::mtAcceptanceUSSDVerifyClick));
    // Tested again and not left to the button, because the record may have changed during the
    // countdown.
    if (Record()->AcceptanceType() != TAcceptanceType::acceptingUSSD) {
        AccInfo("Please request a USSD first before using this functionality.");
        return;
    }
    if (!FQuote || !OnlineAllowed()) return;
    ShowLoading("Verifying USSD acceptance...");
    const std::string ref = FQuote->ReferenceNo();
    const std::string user = SessionUserName(), password = SessionPassword();
    RunAcceptanceCall<acceptance::TUSSDStatus>(
        this, [=] { return acceptance::VerifyUSSDStatus(ref, user, password); },
        [this](const acceptance::TUSSDStatus& s) {
            TAcceptanceObj* r = Record();
            // Only a successful call with exactly this status accepts the quote. Everything else
            // ends in the lower part.
            if (s.Ok && s.Status == "ACCEPT") {
                LayoutuserDetail->setEnabled(false);
                r->SetUSSDLog(s.Log);
                r->SetAcceptanceType(TAcceptanceType::acceptUSSD);
                FQuote->SetLifeAssuredQuoteStatus(4);
                HideLoading();
                lblUSSDAccepted->show();
                // Shuts the whole signing area and not just the details. It opens again when the
                // page is next filled.
                VertScrollBoxSignatures->setEnabled(false);
                AccInfo("This quote has been accepted using USSD. You may proceed to submitting the accepted quotation.");
                return;
            }
            HideLoading();
            LayoutuserDetail->setEnabled(true);
            // A failed call is treated like a refusal here: the request no longer counts as
            // pending, and a new one is needed before Verify works again.
            r->SetAcceptanceType(TAcceptanceType::acceptNotSet);
            FQuote->SetLifeAssuredQuoteStatus(2);
            // Three wordings: a known status is reported as information, an error text containing
            // "found" is shown as it is, also as information, and other failures appear as errors.
            // The search is case-sensitive.
            if (s.Ok)
                AccInfo("The USSD has not been accepted. The current status is " + s.Status);
            else if (s.ErrMsg.find("found") != std::string::npos)
                AccInfo(s.ErrMsg);
            else
                AccError("An error occured while requesting the USSD acceptance status. " + s.ErrMsg);
        });
}

// ---- small helpers ----

bool TframeApplicationAcceptance::OnlineAllowed() { return !BeforeOnlineCall || BeforeOnlineCall(); }

void TframeApplicationAcceptance::Stats(int action) {
    TClientStats::Stats(static_cast<TKActionType>(action), -1, -1);
}

void TframeApplicationAcceptance::ShowLoading(const std::string& msg) {
    // The callbacks may be empty, as they are before InitializeFrame; the work then goes on
    // without a loading screen.
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, true, true);
}
void TframeApplicationAcceptance::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

}  // namespace vx::sections
