#include "app/controls/window/focusring.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace vx::controls {

namespace {

QPointer<TFocusRing>& Ring() {
    static QPointer<TFocusRing> ring;
    return ring;
}

bool& Installed() {
    static bool installed = false;
    return installed;
}

// The control a person sees as focused: the inner edit of a spin box or an editable
// combo box hands the ring on to the box around it.
QWidget* Shown(QWidget* focused) {
    QWidget* w = focused;
    while (w && w->parentWidget() && w->parentWidget()->focusProxy() == w && !w->parentWidget()->isWindow())
        w = w->parentWidget();
    return w;
}

}  // namespace

TFocusRing::TFocusRing() {
    setObjectName("FocusRing");
    // A splitter or a layout-minded parent must not take the ring for one of its own.
    setAttribute(Qt::WA_NoChildEventsForParent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

namespace {

// The ring marks where the keyboard is; a control clicked with the mouse is where the
// pointer already shows, so it is not ringed.
class TFocusWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const bool mouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            if (widget == QApplication::focusWidget()) {
                if (!Ring() && !mouse) Ring() = new TFocusRing();
                if (Ring()) Ring()->Follow(mouse ? nullptr : widget);
            }
        }
        return false;
    }
};

}  // namespace

void TFocusRing::Install(QApplication& app) {
    if (Installed()) return;
    Installed() = true;
    app.installEventFilter(new TFocusWatch(&app));
    QObject::connect(&app, &QApplication::focusChanged, &app, [](QWidget*, QWidget* now) {
        if (!now && Ring()) Ring()->Follow(nullptr);
    });
}

TFocusRing* TFocusRing::Current() { return Ring().data(); }

QWidget* TFocusRing::Target() const { return isVisible() ? target_.data() : nullptr; }

void TFocusRing::Follow(QWidget* focused) {
    QWidget* next = Shown(focused);
    // A window or a drop-down's list of its own has no ground around it to draw on; a
    // panel that pops up over the window (with a close button, say) has.
    if (next && (next->isWindow() || next->window()->inherits("QComboBoxPrivateContainer"))) next = nullptr;
    if (target_ && target_ != next) target_->removeEventFilter(this);
    if (!next) {
        target_ = nullptr;
        hide();
        return;
    }
    if (target_ != next) {
        target_ = next;
        target_->installEventFilter(this);
    }
    if (parentWidget() != next->parentWidget()) setParent(next->parentWidget());
    Place();
}

void TFocusRing::Place() {
    if (!target_ || !target_->isVisible() || target_->width() <= 0 || target_->height() <= 0) {
        hide();
        return;
    }
    const QRect around = target_->geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth);
    setGeometry(around);
    const QRect whole(QPoint(0, 0), around.size());
    setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(kWidth, kWidth, -kWidth, -kWidth))));
    show();
    raise();
}

bool TFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
                Place();
                break;
            case QEvent::ParentChange:
                Follow(target_);
                break;
            default:
                break;
        }
    }
    return false;
}

void TFocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Navy on the white pages, with a white edge outside it for the navy grounds.
    const QRect r = rect();
    p.fillRect(r, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(r.adjusted(1, 1, -1, -1), QColor(0x00, 0x33, 0x66));
}

}  // namespace vx::controls
