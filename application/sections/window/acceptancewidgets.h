#pragma once
// The acceptance page's own controls: an image shown fitted into the control
// (proportions kept, centred) on a white ground; the signature pad, whose strokes drawn
// with the mouse or a pen, or the name typed on it by keyboard, are rendered into an
// image of a given size through the Lanczos resampling; and a check box whose text
// wraps at its width.
#include <QCheckBox>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <vector>

namespace vx::sections {

class TImageView : public QWidget {
public:
    explicit TImageView(QWidget* parent = nullptr);
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    bool Empty() const { return image_.isNull() || image_.width() <= 0 || image_.height() <= 0; }
    void Clear() { SetImage(QImage()); }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage image_;
};

class TSignaturePad : public QWidget {
public:
    explicit TSignaturePad(QWidget* parent = nullptr);
    // Points drawn since the last Clear; a typed name counts the points of its outline.
    int PointCount() const;
    void Clear();
    // The name typed on the pad by keyboard, drawn as handwriting beside the strokes.
    const QString& TypedName() const { return typed_; }
    static constexpr int kMaxTypedName = 60;
    // The strokes in black on a transparent ground, drawn at the pad's size and resampled
    // to size; a null image for an empty size.
    QImage Render(QSize size) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The typed name's outline placed on a pad of that size.
    QPainterPath TypedPath(QSize size) const;
    void Draw(QPainter& p, QSize size) const;
    void TypedChanged();

    QString typed_;
    std::vector<QPainterPath> strokes_;
    bool drawing_ = false;
    int points_ = 0;
};

class TWrapCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    int Indent() const;
};

// The image resampled to size with the Lanczos filter of radius 3.
QImage ResampledImage(const QImage& image, QSize size);

}  // namespace vx::sections
