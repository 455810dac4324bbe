/*
 * Reads the support page's lines, joins them into one HTML text for a text browser, and shows that
 * browser in a frameless Qt popup under an anchor widget, held inside the screen's free area.
 * Open() does the loading, placing and showing, and tells the host last. The closing work sits in
 * hideEvent, so the button, ClosePopup() and Qt's own dismissal of a popup all end there. The
 * open_ flag ties the two together: Open() sets it and the first hide afterwards clears it.
 */
#include "app/mainwindow/window/techsupportpopup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "app/mainwindow/core/infodocument.h"
#include "foundation/dialogservice.h"
#include "proposal/documents/fill/htmlhelper.h"

namespace vx::mainwindow {

namespace {
constexpr int kPopupWidth = 560, kPopupHeight = 480;
constexpr int kCloseSize = 32;
}  // namespace

TTechSupportPopup::TTechSupportPopup(TTechSupportPopupHost host, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), host_(std::move(host)) {
    setObjectName("PopupContactUs");
    setFrameShape(QFrame::NoFrame);
    setStyleSheet("#PopupContactUs { background: #FFFFFF; border: 1px solid #999999; }");
    resize(kPopupWidth, kPopupHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    view_ = new QTextBrowser(this);
    view_->setObjectName("htTechnicalSupport");
    view_->setFrameShape(QFrame::NoFrame);
    // With link opening off, QTextBrowser just emits anchorClicked, so a click on a link cannot
    // replace the support page.
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
    view_->document()->setDocumentMargin(18);
    layout->addWidget(view_);
    close_ = new QToolButton(this);
    close_->setObjectName("TMSFMXImageCloseHelpPopup");
    close_->setText(QString::fromUtf8("\u2715"));
    close_->setToolTip("Close");
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFixedSize(kCloseSize, kCloseSize);
    close_->setStyleSheet(
        "QToolButton { color: #FFFFFF; background: #333333; border: none; border-radius: 16px; font-size: 16px; }"
        "QToolButton:hover, QToolButton:focus { background: #E11B22; }");
    close_->setAccessibleName("Close");
    view_->setAccessibleName("Technical support");
    connect(close_, &QToolButton::clicked, this, [this] { ClosePopup(); });
    // Resizing a hidden widget puts its resize event off until it is shown, so the button gets its
    // first place here.
    PlaceCloseButton();
}

bool TTechSupportPopup::Open(QWidget* anchorWidget) {
    const TDocumentLines doc = ReadDocumentLines(THTMLHelper::TechSupportHTMLFileName(), false);
    if (!doc.Loaded) {
        MessageDlg(doc.Warning, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return false;
    }
    view_->setUpdatesEnabled(false);
    view_->clear();
    view_->setHtml(QString::fromStdString(JoinDocumentLines(doc.Lines)));
    view_->setUpdatesEnabled(true);
    QPoint at = anchorWidget ? anchorWidget->mapToGlobal(QPoint(0, anchorWidget->height())) : QPoint(0, 0);
    if (const QScreen* screen = anchorWidget ? anchorWidget->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1: on a 1920 wide area starting at 0 the
        // largest x is 1919 - 560 + 1 = 1360. The max comes last, so on an area smaller than the
        // popup the left and top edges stay visible.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - width() + 1)));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - height() + 1)));
    }
    move(at);
    close_->raise();
    open_ = true;
    show();
    raise();
    // The keyboard on the close button, where Enter or Escape closes the page and Tab
    // goes to its text.
    close_->setFocus(Qt::OtherFocusReason);
    if (host_.Opened) host_.Opened();
    return true;
}

void TTechSupportPopup::ClosePopup() { hide(); }

void TTechSupportPopup::hideEvent(QHideEvent* e) {
    QFrame::hideEvent(e);
    // A hide without an Open() before it tells the host nothing. The flag is cleared before Closed
    // runs, so the callback already sees IsOpen() as false and cannot set off a second notice by
    // hiding again.
    if (!open_) return;
    open_ = false;
    view_->clear();
    if (host_.Closed) host_.Closed();
}

void TTechSupportPopup::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    PlaceCloseButton();
}

void TTechSupportPopup::PlaceCloseButton() {
    close_->move(width() - kCloseSize - 10, 10);
    close_->raise();
}

}  // namespace vx::mainwindow
