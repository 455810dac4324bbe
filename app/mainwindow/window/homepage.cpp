/*
 * Builds the home page's three circle buttons and turns a click or key press on one into a
 * deferred call to the host. THomeCircle only draws itself and reports input through its
 * callbacks, which AddCircle ties to the page's handlers. Two pieces of state must stay in step
 * for a circle: its fill and the Tag property on its picture, which records whether the colours
 * are inverted. The handlers test both before changing them, so repeated enter, click and restore
 * calls do no harm. A click leaves its circle highlighted until a pointer leave or a restore call
 * undoes it.
 */
#include "app/mainwindow/window/homepage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/controls/window/accessibility.h"
#include "app/controls/window/delayedexecution.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

namespace {

constexpr int kCircleSize = 168;
constexpr int kIconSize = 84;
constexpr int kFocusRingWidth = 4;

// A caption that runs its circle's click.
class THomeCaption : public QLabel {
public:
    // A plain QLabel has no clicked signal, hence the callback. The caption takes no keyboard
    // focus of its own, as the circle handles the keys.
    THomeCaption(const QString& text, QWidget* parent) : QLabel(text, parent) { setCursor(Qt::PointingHandCursor); }
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The position test drops a release that was dragged off the caption, so a press can still
        // be abandoned.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) OnClick();
    }
};

}  // namespace

// The base gets the same no-fill value that fill_ starts with, so Fill() agrees with what is drawn
// before the first SetCircleFill. Mouse tracking is needed because Qt otherwise sends move events
// only while a button is held, and mouseMoveEvent relies on plain hovering.
THomeCircle::THomeCircle(QWidget* parent) : controls::TCircle(parent, kCircleNoFill) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kCircleSize, kCircleSize);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

// Keeps a copy for Fill() as well as passing the colour to the base. Changing the colour through
// the base alone would leave Fill() stale, and the hover and restore tests depend on it.
void THomeCircle::SetCircleFill(std::uint32_t argb) {
    fill_ = argb;
    SetFill(argb);
}

void THomeCircle::paintEvent(QPaintEvent* e) {
    controls::TCircle::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.setBrush(Qt::NoBrush);
    // Half the 2-pixel pen lies on each side of the path, so an inset of 1.5 puts the stroke 0.5
    // to 2.5 pixels from the edge and nothing is cut off.
    p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    if (hasFocus()) {
        // The keyboard's place: a pink ring inside the white one, clear on the navy ground.
        p.setPen(QPen(QColor(0xFF, 0xB6, 0xC1), kFocusRingWidth));
        // The inset is 4 + 4 / 2 = 6, so the stroke covers 4 to 8 pixels from the edge and leaves
        // a gap inside the white ring.
        const double inset = 4 + kFocusRingWidth / 2.0;
        p.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}

void THomeCircle::mouseMoveEvent(QMouseEvent* e) {
    // A circle restored under a resting pointer gets no new enter event, so movement stands in for
    // it. This fires on every move, which is harmless because the enter handler skips what is
    // already done. The position test matters while a button is held, when moves outside the
    // circle still arrive here.
    if (OnMouseEnter && rect().contains(e->position().toPoint())) OnMouseEnter();
    controls::TCircle::mouseMoveEvent(e);
}

void THomeCircle::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Auto-repeat is left out so that holding a key down does not open the page again and again;
    // repeats go to the base like any other key.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !e->isAutoRepeat()) {
        e->accept();
        if (OnClick) OnClick();
        return;
    }
    controls::TCircle::keyPressEvent(e);
}

void THomeCircle::focusInEvent(QFocusEvent* e) {
    controls::TCircle::focusInEvent(e);
    // The focus ring is drawn only in paintEvent, so gaining or losing focus has to ask for a
    // repaint.
    update();
}

void THomeCircle::focusOutEvent(QFocusEvent* e) {
    controls::TCircle::focusOutEvent(e);
    update();
}

void THomeCircle::enterEvent(QEnterEvent*) {
    if (OnMouseEnter) OnMouseEnter();
}

void THomeCircle::leaveEvent(QEvent*) {
    if (OnMouseLeave) OnMouseLeave();
}

// Pressing any other button clears the flag, so a left press followed by a right press no longer
// counts as a click.
void THomeCircle::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void THomeCircle::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs a left press and a left release, both on this circle. The result is taken
    // before the flag is cleared, and the flag is cleared before OnClick runs, so the callback
    // finds no press pending.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click && OnClick) OnClick();
}

THomePage::THomePage(THomePageHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName("TabHome");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 16);
    // Stretches of 2 above and 3 below set the row a little above the middle: of 500 spare pixels,
    // 200 go above it and 300 below.
    outer->addStretch(2);
    auto* row = new QHBoxLayout();
    row->setSpacing(72);
    row->addStretch(1);
    circleNewQuote_ = AddCircle(row, "CircleGetANewQuote", "ImageHomeGetANewQuote", TIcon::NewQuote,
                                "lblHomePageNewQuote", "Get a new quote");
    circleClients_ = AddCircle(row, "CircleClients", "ImageHomePageClients", TIcon::Clients, "lblHomePageClients",
                               "Clients");
    circleSavedQuotes_ = AddCircle(row, "CircleSavedQuotes", "ImageHomeSavedQuotes", TIcon::SavedQuotes,
                                   "lblHomePageSaveQuotes", "Saved quotes");
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(3);
    bottom_ = new QHBoxLayout();
    // This stretch fills the bottom row, and AddConfigurationLabel inserts ahead of it to keep the
    // label at the left.
    bottom_->addStretch(1);
    outer->addLayout(bottom_);
}

THomeCircle* THomePage::AddCircle(QHBoxLayout* row, const char* circleName, const char* imageName, TIcon icon,
                                  const char* captionName, const char* caption) {
    auto* column = new QVBoxLayout();
    column->setSpacing(14);
    auto* circle = new THomeCircle(this);
    circle->setObjectName(circleName);
    auto* image = new QLabel(circle);
    image->setObjectName(imageName);
    // The picture covers the middle of the circle, so mouse events must pass through it to reach
    // the circle's own press and release handling.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setPixmap(DrawIcon(icon, kIconSize));
    // Centres the picture: (168 - 84) / 2 = 42 pixels from the left and from the top.
    image->setGeometry((kCircleSize - kIconSize) / 2, (kCircleSize - kIconSize) / 2, kIconSize, kIconSize);
    // Tag is 0 for the picture's own colours and 1 for inverted ones; the handlers flip it
    // together with each inversion.
    image->setProperty("Tag", 0);
    circle->OnMouseEnter = [this, circle] { CircleClientsMouseEnter(circle); };
    circle->OnMouseLeave = [this, circle] { CircleClientsMouseLeave(circle); };
    circle->OnClick = [this, circle] { CircleClientsClick(circle); };
    // The caption is a child of the page, not of the circle, because CircleImage looks for a
    // QLabel among the circle's children.
    auto* label = new THomeCaption(caption, this);
    label->setObjectName(captionName);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet("color: #FFFFFF; font-size: 18px;");
    label->OnClick = [this, circle] { CircleClientsClick(circle); };
    // The circle is the button, its caption the label that names it.
    controls::NameAsButton(circle, caption);
    label->setBuddy(circle);
    column->addWidget(circle, 0, Qt::AlignHCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    row->addLayout(column);
    return circle;
}

QLabel* THomePage::CircleImage(QObject* circle) {
    if (!circle) return nullptr;
    for (QObject* child : circle->children())
        if (auto* image = qobject_cast<QLabel*>(child)) return image;
    return nullptr;
}

int THomePage::ImageTag(const QLabel* image) { return image ? image->property("Tag").toInt() : 0; }

void THomePage::CircleClientsMouseEnter(QObject* Sender) {
    auto* circle = dynamic_cast<THomeCircle*>(Sender);
    QLabel* image = CircleImage(Sender);
    if (!circle || !image) return;
    // Inverting twice would bring back the first colours, so the tag ensures one inversion however
    // often this is called.
    if (ImageTag(image) == 0) {
        controls::InvertImageColours(image);
        image->setProperty("Tag", 1);
    }
    if (circle->Fill() == kCircleNoFill) circle->SetCircleFill(kCircleHighlight);
}

void THomePage::CircleClientsMouseLeave(QObject* Sender) {
    auto* circle = dynamic_cast<THomeCircle*>(Sender);
    QLabel* image = CircleImage(Sender);
    if (!circle || !image) return;
    if (ImageTag(image) == 1) {
        controls::InvertImageColours(image);
        image->setProperty("Tag", 0);
    }
    // Only the highlight grey is removed; a circle given another fill keeps it.
    if (circle->Fill() == kCircleHighlight) circle->SetCircleFill(kCircleNoFill);
}

void THomePage::CircleClientsClick(QObject* Sender) {
    auto* circle = dynamic_cast<THomeCircle*>(Sender);
    if (!circle) return;
    // A click from the keyboard or the caption may come with no pointer over the circle, so the
    // highlight is applied here too. Unlike the enter handler, this replaces any fill that is not
    // already the highlight.
    if (QLabel* image = CircleImage(Sender)) {
        if (ImageTag(image) == 0) {
            controls::InvertImageColours(image);
            image->setProperty("Tag", 1);
        }
        if (circle->Fill() != kCircleHighlight) circle->SetCircleFill(kCircleHighlight);
    }
    const char* busy = nullptr;
    std::function<void()> open;
    if (circle == circleClients_) {
        busy = kLoadingClients;
        open = host_.OpenClients;
    } else if (circle == circleNewQuote_) {
        busy = kInitializingQuote;
        open = host_.StartNewQuote;
    } else if (circle == circleSavedQuotes_) {
        busy = kLoadingSavedQuotes;
        open = host_.OpenSavedQuotes;
    } else {
        return;
    }
    host_.Busy(busy);
    // Opening is deferred so that the busy overlay can appear first. The lambda holds its own copy
    // of the callback, so a SetHost call in between does not change which action runs.
    TDelayedExecution::Execute(
        this,
        [open] {
            if (open) open();
        },
        TDelayedExecution::AfterPaint);
}

void THomePage::RestoreCircle(QObject* circle) {
    // Picture and fill are restored independently, and a null or already restored circle passes
    // through unchanged.
    if (QLabel* image = CircleImage(circle); image && ImageTag(image) == 1) {
        controls::InvertImageColours(image);
        image->setProperty("Tag", 0);
    }
    if (auto* c = dynamic_cast<THomeCircle*>(circle); c && c->Fill() == kCircleHighlight)
        c->SetCircleFill(kCircleNoFill);
}

void THomePage::RestoreCircles() {
    for (THomeCircle* c : {circleNewQuote_, circleClients_, circleSavedQuotes_}) RestoreCircle(c);
}

void THomePage::AddConfigurationLabel(QWidget* label) {
    if (!label) return;
    // Reparenting hides a widget in Qt, hence the show() below.
    label->setParent(this);
    bottom_->insertWidget(0, label, 0, Qt::AlignLeft | Qt::AlignBottom);
    label->show();
}

QPixmap THomePage::DrawIcon(TIcon icon, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on an 84-unit square and the painter scales them, pen included: at
    // size 42 the scale is 0.5 and the 4-unit pen draws 2 pixels wide.
    const double s = size / 84.0;
    p.scale(s, s);
    QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
        case TIcon::NewQuote: {
            // A page with a folded corner and a plus.
            QPainterPath page;
            page.moveTo(16, 6);
            page.lineTo(50, 6);
            page.lineTo(64, 20);
            page.lineTo(64, 78);
            page.lineTo(16, 78);
            page.closeSubpath();
            p.drawPath(page);
            p.drawPolyline(QPolygonF({QPointF(50, 6), QPointF(50, 20), QPointF(64, 20)}));
            p.drawLine(QPointF(26, 34), QPointF(52, 34));
            p.drawLine(QPointF(26, 46), QPointF(44, 46));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(62, 64), 15, 15);
            // Clear mode erases instead of painting, so the plus is cut out of the white disc as a
            // transparent shape and the pen's black never shows.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(62, 56), QPointF(62, 72));
            p.drawLine(QPointF(54, 64), QPointF(70, 64));
            break;
        }
        case TIcon::Clients: {
            // Two people, one behind the other.
            p.drawEllipse(QPointF(54, 24), 10, 10);
            QPainterPath back;
            back.moveTo(38, 56);
            back.cubicTo(40, 42, 68, 42, 72, 56);
            back.lineTo(72, 62);
            p.drawPath(back);
            // The front figure is filled and drawn last, so it covers the outline of the one
            // behind.
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(32, 32), 12, 12);
            QPainterPath front;
            front.moveTo(10, 76);
            front.lineTo(10, 68);
            front.cubicTo(12, 50, 52, 50, 54, 68);
            front.lineTo(54, 76);
            front.closeSubpath();
            p.drawPath(front);
            break;
        }
        case TIcon::SavedQuotes: {
            // A folder holding pages.
            p.drawRect(QRectF(22, 10, 40, 30));
            p.drawLine(QPointF(30, 20), QPointF(54, 20));
            p.drawLine(QPointF(30, 29), QPointF(48, 29));
            QPainterPath folder;
            folder.moveTo(8, 30);
            folder.lineTo(8, 76);
            folder.lineTo(76, 76);
            folder.lineTo(76, 38);
            folder.lineTo(40, 38);
            folder.lineTo(34, 30);
            folder.closeSubpath();
            // The filled folder is drawn over the page's lower edge, which makes the page seem to
            // stick out of it.
            p.setBrush(Qt::white);
            p.drawPath(folder);
            break;
        }
    }
    return pm;
}

}  // namespace vx::mainwindow
