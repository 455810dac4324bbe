/*
 * Draws the overlay card, its cross-shaped close button and a hover glow. The card installs a
 * layout on the overlay it is given and centres itself there, so an overlay takes one card and
 * brings no layout of its own. The glow and its event filter belong to the widget they serve and
 * go with it.
 */
#include "app/overlays/window/cardframe.h"

#include <QPainter>

namespace vx::overlays {

TOverlayCard::TOverlayCard(QWidget* overlay, int width) : QWidget(overlay) {
    setFixedWidth(width);
    auto* grid = new QGridLayout(overlay);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(this, 1, 1);
    // Rows and columns 0 and 2 stay empty and share the spare room equally, which keeps cell (1,
    // 1) in the middle at any overlay size.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
}

void TOverlayCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xCC, 0xCC, 0xCC));
    p.setBrush(Qt::white);
    // Half a pixel in on each side, or half of the one-pixel outline would fall outside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

namespace {

class TCloseIcon : public QPushButton {
public:
    explicit TCloseIcon(QWidget* parent) : QPushButton(parent) {
        setFixedSize(33, 33);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setStyleSheet("border: none; background: transparent;");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(underMouse() ? QColor(0xE1, 0x1B, 0x22) : QColor(0x66, 0x66, 0x66), 2));
        const QRectF r = QRectF(rect()).adjusted(11, 11, -11, -11);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    }
};

}  // namespace

QPushButton* MakeCloseIcon(QWidget* parent, const char* name) {
    auto* icon = new TCloseIcon(parent);
    icon->setObjectName(name);
    icon->setAccessibleName("Close");
    return icon;
}

}  // namespace vx::overlays

#include <QEvent>
#include <QGraphicsDropShadowEffect>

namespace vx::overlays {
namespace {

class THoverGlow : public QObject {
public:
    THoverGlow(QWidget* widget, QGraphicsDropShadowEffect* glow) : QObject(widget), glow_(glow) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Enter) glow_->setEnabled(true);
        // Hide counts as leaving, so a button hidden under the pointer does not come back still
        // glowing.
        if (e->type() == QEvent::Leave || e->type() == QEvent::Hide) glow_->setEnabled(false);
        return false;
    }

private:
    QGraphicsDropShadowEffect* glow_;
};

}  // namespace

void AddHoverGlow(QWidget* widget) {
    auto* glow = new QGraphicsDropShadowEffect(widget);
    glow->setOffset(0, 0);
    glow->setBlurRadius(14);
    glow->setColor(QColor(0xE1, 0x1B, 0x22, 200));
    glow->setEnabled(false);
    // The widget now owns the effect and deletes it when another is set, so it must get no second
    // one while the filter points here.
    widget->setGraphicsEffect(glow);
    widget->installEventFilter(new THoverGlow(widget, glow));
}

}  // namespace vx::overlays
