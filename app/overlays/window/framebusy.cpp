/*
 * Shows a waiting message in a fixed-size picture centred over the host's content, which a veil
 * dims while the picture is up. ShowLoadingScreen and HideLoadingScreen switch the animation and
 * the bar; an event filter on these two moves the message when one shows or hides, also when the
 * host does it directly. Whether a part counts as present is read with isHidden, its own state, so
 * the logic works before the frame itself is on screen.
 */
#include "app/overlays/window/framebusy.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "foundation/logger.h"

namespace vx::overlays {
namespace {

constexpr int kPictureWidth = 450, kPictureHeight = 174;
constexpr int kTextMargin = 30, kTextTop = 24, kTextHeight = 70;
constexpr int kBarLeft = 30, kBarRight = 40, kBarBottom = 40, kBarHeight = 20;
constexpr int kAniSize = 32;
// The window behind the picture is dimmed while the overlay shows.
const QColor kVeil(0x00, 0x14, 0x28, 110);

// The loading picture: a white card with a grey outline and a red band on top.
class TLoadingPicture : public QWidget {
public:
    explicit TLoadingPicture(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QColor(0xCC, 0xCC, 0xCC));
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE1, 0x1B, 0x22));
        // Six pixels in on either side matches the corner radius, so the square-ended band does
        // not stick out past the rounded corners.
        p.drawRect(QRectF(card.left() + 6, card.top(), card.width() - 12, 4));
    }
};

}  // namespace

TframeBusy::TframeBusy(QWidget* parent) : QFrame(parent) {
    setObjectName("frameBusy");
    imageLoading_ = new TLoadingPicture(this);
    imageLoading_->setObjectName("ImageLoading");
    imageLoading_->setFixedSize(kPictureWidth, kPictureHeight);

    message_ = new QLabel("This is your message", imageLoading_);
    message_->setObjectName("lblWaitFormMessage");
    QFont f = message_->font();
    f.setPixelSize(18);
    message_->setFont(f);
    message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    message_->setWordWrap(true);
    message_->setGeometry(kTextMargin, kTextTop, kPictureWidth - 2 * kTextMargin, kTextHeight);

    progress_ = new QProgressBar(imageLoading_);
    progress_->setObjectName("TMSFMXProgressBarLoadingScreen");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    // Writes the bare value on the bar: 40, not 40%.
    progress_->setFormat("%v");
    // Left 30, top 174 - 40 - 20 = 114, width 450 - 30 - 40 = 380.
    progress_->setGeometry(kBarLeft, kPictureHeight - kBarBottom - kBarHeight, kPictureWidth - kBarLeft - kBarRight,
                           kBarHeight);

    ani_ = new TCorvaneAni(imageLoading_);
    ani_->setObjectName("CorvaneAni1");
    // Left (450 - 32) / 2 = 209, top 174 - 40 - 32 = 102. It ends at 134 like the bar, so the two
    // would overlap if both were shown.
    ani_->setGeometry((kPictureWidth - kAniSize) / 2, kPictureHeight - kBarBottom - kAniSize, kAniSize, kAniSize);
    // The host shows and hides the bar itself: the text follows it.
    progress_->installEventFilter(this);
    // Installed once both controls exist, because PlaceMessage reads both.
    ani_->installEventFilter(this);
    PlaceMessage();
    LogMessage("TframeBusy.Create");
}

void TframeBusy::PlaceMessage() {
    // With the bar or the animation beneath, the text keeps the upper part; alone, its
    // lines stand in the middle of the picture instead of at the top of an empty card.
    const bool below = !progress_->isHidden() || !ani_->isHidden();
    const int width = kPictureWidth - 2 * kTextMargin;
    int top = kTextTop;
    if (!below) {
        // A text 22 pixels high starts at (174 - 22) / 2 = 76; one that needs 70 or more counts as
        // 70 and starts at 52.
        const int needed = std::min(kTextHeight, message_->heightForWidth(width));
        top = std::max(kTextTop, (kPictureHeight - needed) / 2);
    }
    message_->setGeometry(kTextMargin, top, width, kTextHeight);
}

bool TframeBusy::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == progress_ || watched == ani_) && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
        PlaceMessage();
    return QFrame::eventFilter(watched, e);
}

void TframeBusy::paintEvent(QPaintEvent*) {
    if (imageLoading_->isHidden()) return;
    QPainter p(this);
    p.fillRect(rect(), kVeil);
}

TframeBusy::~TframeBusy() { LogMessage("TframeBusy.Destroy"); }

void TframeBusy::ShowLoadingScreen(const std::string& Msg, bool /*DisableAll*/, bool ShowWaitAnimation) {
    if (imageLoading_->isHidden()) imageLoading_->show();
    message_->setText(QString::fromStdString(Msg));
    // A new text may wrap to another height even when neither control below it changes.
    PlaceMessage();
    if (ShowWaitAnimation) {
        ani_->show();
        progress_->setValue(0);
        progress_->hide();
    } else {
        ani_->hide();
    }
    imageLoading_->raise();
    // The veil depends on whether the picture is hidden, so the frame must be painted anew.
    update();
}

void TframeBusy::HideLoadingScreen() {
    ani_->hide();
    if (!imageLoading_->isHidden()) {
        imageLoading_->hide();
        progress_->setValue(0);
        progress_->hide();
    } else {
        imageLoading_->lower();
    }
    update();
}

void TframeBusy::Place() {
    // In an 800 by 500 frame the picture lands at (175, 163); in a smaller one the offsets turn
    // negative and it is cut on both sides.
    imageLoading_->move((width() - kPictureWidth) / 2, (height() - kPictureHeight) / 2);
}

void TframeBusy::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    Place();
}

}  // namespace vx::overlays
