#include "app/overlays/window/corvaneani.h"

#include <QApplication>
#include <QPainter>

namespace vx::overlays {

TAniSquare::TAniSquare(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    SetFill(kAniNullFill);
}

std::uint32_t TAniSquare::Fill() const { return property("fill").toUInt(); }

void TAniSquare::SetFill(std::uint32_t argb) {
    if (property("fill").isValid() && Fill() == argb) return;
    setProperty("fill", QVariant::fromValue<uint>(argb));
    update();
}

void TAniSquare::paintEvent(QPaintEvent*) {
    const std::uint32_t fill = Fill();
    if ((fill >> 24) == 0) return;
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(fill));
}

TCorvaneAni::TCorvaneAni(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(kAniStepMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tmrRectAnimTimer(); });
    rectAnim_ = new QWidget(this);
    rectAnim_->setObjectName("RectAnim");
    rectAnim_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int n = 1; n <= 4; ++n) {
        parts_[n - 1] = new TAniSquare(rectAnim_);
        parts_[n - 1]->setObjectName(QString("animPart%1").arg(n));
    }
    Paint();
    LayOut();
    timer_.start();
}

TCorvaneAni::~TCorvaneAni() { timer_.stop(); }

TAniSquare* TCorvaneAni::AnimPart(int n) const { return n >= 1 && n <= 4 ? parts_[n - 1] : nullptr; }

namespace {
// A message box or other modal dialog stands over the animation: what the adviser must
// read is in the box, and nothing behind it is still working for them.
bool ABoxStandsOver(const QWidget& ani) {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != ani.window() && !modal->isAncestorOf(&ani);
}
}  // namespace

void TCorvaneAni::tmrRectAnimTimer() {
    // A hidden or disabled animation, or one under a box, keeps its lit square and
    // resumes from it.
    if (!isEnabled() || !isVisible() || ABoxStandsOver(*this)) return;
    seq_.Advance();
    Paint();
}

void TCorvaneAni::Paint() {
    for (int n = 1; n <= 4; ++n) parts_[n - 1]->SetFill(seq_.FillOf(n));
}

void TCorvaneAni::LayOut() {
    rectAnim_->setGeometry(rect());
    for (int n = 1; n <= 4; ++n) {
        const TAniRect r = TAniSequence::RectOf(n, width(), height());
        parts_[n - 1]->setGeometry(QRectF(r.X, r.Y, r.Width, r.Height).toRect());
    }
}

void TCorvaneAni::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayOut();
}

}  // namespace vx::overlays
