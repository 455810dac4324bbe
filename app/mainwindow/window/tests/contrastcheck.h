#pragma once
// Reads the texts of a screen against the ground they stand on in its picture: each
// visible text control's colour (its palette after the stylesheet) against the
// commonest colour under it in the grab, as the contrast ratio of text and ground.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vx::mainwindow::looktest {

inline double Luminance(const QColor& c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

inline double ContrastRatio(const QColor& a, const QColor& b) {
    double hi = Luminance(a), lo = Luminance(b);
    if (hi < lo) std::swap(hi, lo);
    return (hi + 0.05) / (lo + 0.05);
}

// The commonest colour of the rectangle (channels in steps of 16), as the mean of the
// pixels of that step: the ground, since text covers the smaller part of its box.
inline QColor GroundColour(const QImage& grab, const QRect& r) {
    std::map<int, std::vector<QRgb>> buckets;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = grab.pixel(x, y);
            buckets[(qRed(p) >> 4) << 8 | (qGreen(p) >> 4) << 4 | (qBlue(p) >> 4)].push_back(p);
        }
    const std::vector<QRgb>* most = nullptr;
    for (const auto& [key, pixels] : buckets)
        if (!most || pixels.size() > most->size()) most = &pixels;
    if (!most) return {};
    long long red = 0, green = 0, blue = 0;
    for (QRgb p : *most) red += qRed(p), green += qGreen(p), blue += qBlue(p);
    const auto n = static_cast<long long>(most->size());
    return QColor(static_cast<int>(red / n), static_cast<int>(green / n), static_cast<int>(blue / n));
}

struct TTextOnGround {
    QWidget* Control = nullptr;
    std::string Text;
    QColor Colour, Ground;
    double Ratio = 0, Needed = 0;
};

inline std::string ShownText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->pixmap().isNull() ? l->text().toStdString() : std::string();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return (e->text().isEmpty() ? e->placeholderText() : e->text()).toStdString();
    return {};
}

// The colour the text is drawn in: an empty field draws its prompt in the placeholder colour.
inline QColor ShownColour(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text().isEmpty())
        return e->palette().color(QPalette::Active, QPalette::PlaceholderText);
    return w->palette().color(QPalette::Active, w->foregroundRole());
}

// Every visible, enabled text control below root (root included) with plain text, read
// against the grab of window. Large text (24 px, or bold from 19 px) needs 3:1, other
// text 4.5:1.
inline std::vector<TTextOnGround> TextsOnGround(QWidget* window, QWidget* root, const QImage& grab) {
    std::vector<QWidget*> controls{root};
    for (QWidget* w : root->findChildren<QWidget*>()) controls.push_back(w);
    std::vector<TTextOnGround> out;
    const double ratio = grab.devicePixelRatio();
    for (QWidget* w : controls) {
        const std::string text = ShownText(w);
        if (text.empty() || !w->isVisible() || !w->isEnabled()) continue;
        if (Qt::mightBeRichText(QString::fromStdString(text))) continue;
        const QRect visible = w->visibleRegion().boundingRect();
        if (visible.isEmpty()) continue;
        const QPoint at = w->mapTo(window, visible.topLeft());
        const QRect box = QRect(QPoint(int(at.x() * ratio), int(at.y() * ratio)),
                                QSize(int(visible.width() * ratio), int(visible.height() * ratio)))
                              .intersected(grab.rect());
        if (box.isEmpty()) continue;
        TTextOnGround t;
        t.Control = w;
        t.Text = text;
        t.Colour = ShownColour(w);
        t.Ground = GroundColour(grab, box);
        if (t.Colour.alpha() < 255) {  // drawn see-through: what shows is the mix with the ground
            const double a = t.Colour.alphaF();
            const auto mix = [a](int ink, int ground) {
                return static_cast<int>(std::lround(ink * a + ground * (1 - a)));
            };
            t.Colour = QColor(mix(t.Colour.red(), t.Ground.red()), mix(t.Colour.green(), t.Ground.green()),
                              mix(t.Colour.blue(), t.Ground.blue()));
        }
        t.Ratio = ContrastRatio(t.Colour, t.Ground);
        const QFont f = w->font();
        const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        const bool large = px >= 24 || (f.bold() && px >= 19);
        t.Needed = large ? 3.0 : 4.5;
        out.push_back(t);
    }
    return out;
}

// The texts that do not read, one a line ("" when every one does).
inline std::string Unreadable(const std::vector<TTextOnGround>& texts) {
    std::ostringstream out;
    for (const TTextOnGround& t : texts)
        if (t.Ratio < t.Needed)
            out << t.Control->metaObject()->className() << " \"" << t.Control->objectName().toStdString() << "\" ("
                << t.Text.substr(0, 40) << "): " << t.Colour.name().toStdString() << " on "
                << t.Ground.name().toStdString() << ", " << t.Ratio << ":1 < " << t.Needed << ":1\n";
    return out.str();
}

// The strongest ink of a box against the box's ground: the contrast of the pixel that
// stands out most from the commonest colour, a glyph's full stroke. 1 where nothing is drawn.
inline double InkRatio(const QImage& grab, const QRect& box) {
    const QRect r = box.intersected(grab.rect());
    if (r.isEmpty()) return 1;
    const QColor ground = GroundColour(grab, r);
    double most = 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) most = std::max(most, ContrastRatio(grab.pixelColor(x, y), ground));
    return most;
}

// The rows a delegate draws, read in the window's picture: each row's text lines (its
// upper and lower half) need 4.5:1 where they hold ink, the row at least one such line;
// an accessory in the row's last chevronWidth pixels, 3:1. The row's foot (its rule) is
// left out. The rows that do not read, one a line.
inline std::string UnreadableRows(QWidget* window, QAbstractItemView* view, const QImage& grab, int chevronWidth) {
    std::ostringstream out;
    const double ratio = grab.devicePixelRatio();
    const auto toGrab = [&](const QRect& r) {
        const QPoint at = view->viewport()->mapTo(window, r.topLeft());
        return QRect(int(at.x() * ratio), int(at.y() * ratio), int(r.width() * ratio), int(r.height() * ratio));
    };
    const QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect item = view->visualRect(index).intersected(view->viewport()->rect());
        if (item.height() < 8) continue;
        const QRect body = item.adjusted(0, 0, -chevronWidth, -2);
        const QRect upper(body.left(), body.top(), body.width(), body.height() / 2);
        const QRect lower(body.left(), upper.bottom() + 1, body.width(), body.bottom() - upper.bottom());
        const std::string what = index.data().toString().toStdString();
        const double whole = InkRatio(grab, toGrab(body));
        if (whole < 4.5) out << view->objectName().toStdString() << " row \"" << what << "\": " << whole << ":1\n";
        for (const QRect& half : {upper, lower}) {
            const double ink = InkRatio(grab, toGrab(half));
            if (ink > 1.2 && ink < 4.5)
                out << view->objectName().toStdString() << " row \"" << what << "\", a line: " << ink << ":1\n";
        }
        if (chevronWidth > 0) {
            const QRect accessory(item.right() - chevronWidth + 1, item.top(), chevronWidth, item.height() - 2);
            const double ink = InkRatio(grab, toGrab(accessory));
            if (ink > 1.2 && ink < 3)
                out << view->objectName().toStdString() << " row \"" << what << "\", its accessory: " << ink << ":1\n";
        }
    }
    return out.str();
}

}  // namespace vx::mainwindow::looktest
