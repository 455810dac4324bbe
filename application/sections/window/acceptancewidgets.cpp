/*
 * Paints an image fitted into a control, collects a signature from mouse and keyboard, and paints
 * a check box with wrapped text. The pad keeps its strokes as paths in its own coordinates and the
 * typed name as text, whose outline is built anew for the size asked. Screen and exported image
 * share one drawing routine, so they show the same signature. The export is drawn at the pad's
 * size first, then copied into a packed byte buffer, resampled and copied back into an image.
 */
#include "application/sections/window/acceptancewidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cstring>

#include "application/sections/core/signatureimage.h"

namespace vx::sections {

// With WA_OpaquePaintEvent Qt does not clear the background, so paintEvent has to fill the whole
// rectangle itself.
TImageView::TImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 40);
}

void TImageView::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void TImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xCC, 0xCC, 0xCC));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (Empty()) return;
    // Fitted: scaled into the control, proportions kept, centred.
    const QSize fitted = image_.size().scaled(size() - QSize(8, 8), Qt::KeepAspectRatio);
    // In a 108 x 108 view a 400 x 200 image has 100 x 100 to fit into, becomes 100 x 50 and is
    // placed at (4, 29).
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, image_);
}

void TImageView::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go outside the view is no click. The base class is still called after OnClick, so a
    // handler must not delete the view directly.
    if (e->button() == Qt::LeftButton && OnClick && rect().contains(e->position().toPoint())) OnClick();
    QWidget::mouseReleaseEvent(e);
}

namespace {
constexpr const char* kPadHelp = "Draw the signature with the mouse, or type the name to sign with the keyboard.";
}

TSignaturePad::TSignaturePad(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumSize(200, 120);
    // The keyboard signs by typing the name on the pad.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName("Signature pad");
    setAccessibleDescription(kPadHelp);
}

// A plain click counts 2, one for the press and one for the release. A name of blanks adds
// nothing.
int TSignaturePad::PointCount() const {
    return points_ + (typed_.trimmed().isEmpty() ? 0 : TypedPath(size()).elementCount());
}

// Resetting drawing_ makes moves with the button still held do nothing until the next press.
void TSignaturePad::Clear() {
    strokes_.clear();
    points_ = 0;
    drawing_ = false;
    typed_.clear();
    TypedChanged();
}

// Call this after each change to typed_, or the description and the picture go stale.
void TSignaturePad::TypedChanged() {
    // What a screen reader tells of the pad: how to sign and the name typed so far.
    setAccessibleDescription(typed_.isEmpty() ? QString(kPadHelp) : "Signed with the typed name " + typed_);
    update();
}

QPainterPath TSignaturePad::TypedPath(QSize size) const {
    QPainterPath path;
    const QString name = typed_.trimmed();
    if (name.isEmpty() || size.width() <= 0 || size.height() <= 0) return path;
    QFont f = font();
    f.setItalic(true);
    f.setPixelSize(std::max(8, size.height() * 2 / 5));
    path.addText(0, 0, f, name);
    // The name fills most of the pad's width, never more than its height allows, centred.
    const QRectF box = path.boundingRect();
    if (box.width() <= 0 || box.height() <= 0) return {};
    // The tightest limit wins: on a 200 x 120 pad a 340 x 48 outline gives 170 / 340 = 0.5 and 72
    // / 48 = 1.5, so 0.5 is used. The cap of 3 keeps a very short name from being blown up.
    const double scale = std::min({size.width() * 0.85 / box.width(), size.height() * 0.6 / box.height(), 3.0});
    QTransform t;
    // The call made last applies first: the outline's centre moves to the origin, is scaled there,
    // then moves to the pad's centre.
    t.translate(size.width() / 2.0, size.height() / 2.0);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(path);
}

// size only places the typed name; strokes are drawn unscaled, so the painter's surface must have
// the pad's size. Strokes need an empty brush, since drawPath would fill the area they enclose.
void TSignaturePad::Draw(QPainter& p, QSize size) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath& s : strokes_) p.drawPath(s);
    const QPainterPath typed = TypedPath(size);
    if (!typed.isEmpty()) {
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Qt::black);
        p.drawPath(typed);
        p.setBrush(Qt::NoBrush);
    }
}

void TSignaturePad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xCC, 0xCC, 0xCC));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (strokes_.empty() && typed_.trimmed().isEmpty()) {
        p.setPen(QColor(0x99, 0x99, 0x99));
        p.drawText(rect(), Qt::AlignCenter, QString("Sign here.\n\n") + kPadHelp);
        return;
    }
    Draw(p, size());
}

void TSignaturePad::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers held = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (e->key() == Qt::Key_Backspace && held == Qt::NoModifier) {
        if (!typed_.isEmpty()) {
            typed_.chop(1);
            TypedChanged();
        }
        return;
    }
    // Letters and the like are the name; Enter, Escape, Tab and shortcuts go on to the pad's
    // popup and window.
    const QString text = e->text();
    if (held == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint()) {
        // At the limit further letters are dropped but still consumed, so they do not reach the
        // parent. Blanks before the first letter are ignored.
        if (typed_.size() + text.size() <= kMaxTypedName) {
            if (!(typed_.isEmpty() && text.trimmed().isEmpty())) typed_ += text;
            TypedChanged();
        }
        return;
    }
    QWidget::keyPressEvent(e);
}

void TSignaturePad::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    drawing_ = true;
    QPainterPath path(e->position());
    // A dot is a stroke too.
    path.lineTo(e->position() + QPointF(0.1, 0.1));
    strokes_.push_back(path);
    ++points_;
    update();
}

// drawing_ is set only by a left press, so moves without one, or after Clear, add nothing.
void TSignaturePad::mouseMoveEvent(QMouseEvent* e) {
    if (!drawing_ || strokes_.empty()) return;
    strokes_.back().lineTo(e->position());
    ++points_;
    update();
}

void TSignaturePad::mouseReleaseEvent(QMouseEvent* e) {
    if (drawing_ && !strokes_.empty()) {
        strokes_.back().lineTo(e->position());
        ++points_;
    }
    drawing_ = false;
    update();
}

// Width and height are scaled separately: a 400 x 200 pad rendered to 200 x 200 comes out
// squeezed. The inner block ends the painter before the image is read.
QImage TSignaturePad::Render(QSize size) const {
    if (size.width() <= 0 || size.height() <= 0) return {};
    QImage full(this->size(), QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    {
        QPainter p(&full);
        Draw(p, this->size());
    }
    return ResampledImage(full, size);
}

int TWrapCheckBox::Indent() const {
    QStyleOptionButton o;
    o.initFrom(this);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &o, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &o, this) + 2;
}

// The text wraps in what the indicator leaves, at least 40 pixels; the height of 100000 only means
// no limit. The 4 added pixels match the top offset of 2 in paintEvent and leave 2 below.
int TWrapCheckBox::heightForWidth(int width) const {
    const int textWidth = std::max(40, width - Indent());
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, text());
    QStyleOptionButton o;
    o.initFrom(this);
    return std::max(r.height() + 4, style()->pixelMetric(QStyle::PM_IndicatorHeight, &o, this) + 4);
}

QSize TWrapCheckBox::sizeHint() const {
    const int w = width() > 0 ? width() : 480;
    return {std::min(w, Indent() + fontMetrics().horizontalAdvance(text())), heightForWidth(w)};
}

QSize TWrapCheckBox::minimumSizeHint() const { return {Indent() + 80, heightForWidth(Indent() + 80)}; }

// The style draws only the indicator, with its text cleared and its rectangle cut to the
// indicator's height, so it stays beside the first line. The text and the focus frame around it
// are drawn here.
void TWrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    o.text.clear();
    o.rect.setHeight(p.style()->pixelMetric(QStyle::PM_IndicatorHeight, &o, this) + 4);
    o.state &= ~QStyle::State_HasFocus;
    p.drawControl(QStyle::CE_CheckBox, o);
    const QRect textRect(Indent(), 2, width() - Indent(), height() - 2);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
    if (hasFocus()) {
        QStyleOptionFocusRect f;
        f.initFrom(this);
        f.rect = textRect.adjusted(-2, -1, 0, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, f);
    }
}

// Filtering premultiplied pixels keeps the colour of transparent ones from bleeding into their
// neighbours. Rows are copied one by one because the buffer is packed, while an image's rows are
// reached through scanLine.
QImage ResampledImage(const QImage& image, QSize size) {
    if (image.isNull() || size.width() <= 0 || size.height() <= 0) return {};
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(src.width()) * src.height() * 4);
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(bytes.data() + static_cast<std::size_t>(y) * src.width() * 4, src.constScanLine(y),
                    static_cast<std::size_t>(src.width()) * 4);
    const std::vector<std::uint8_t> out =
        acceptance::ResampleLanczos3(bytes, src.width(), src.height(), size.width(), size.height());
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    if (out.empty()) return {};
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<std::uint8_t*>(result.scanLine(y));
        std::memcpy(line, out.data() + static_cast<std::size_t>(y) * size.width() * 4,
                    static_cast<std::size_t>(size.width()) * 4);
        // Ringing may lift a channel above its alpha; premultiplied pixels must not.
        for (int x = 0; x < size.width(); ++x) {
            // On a little-endian machine the bytes are blue, green, red, alpha, so px[3] is the
            // alpha: a blue of 210 over an alpha of 200 becomes 200.
            std::uint8_t* px = line + x * 4;
            for (int c = 0; c < 3; ++c)
                if (px[c] > px[3]) px[c] = px[3];
        }
    }
    return result;
}

}  // namespace vx::sections
