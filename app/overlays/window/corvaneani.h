#pragma once
// The busy animation: four squares in a two-by-two grid, one lit red at a time and the
// one before it pink, moving clockwise every 150 ms. The timer runs for the control's
// whole life; steps are skipped while the control is hidden or disabled or a modal box
// stands over it, so it resumes where it stopped. Each square's fill is its "fill" property (ARGB, 0 transparent).
#include <QTimer>
#include <QWidget>

#include <cstdint>

#include "app/overlays/core/busyanimation.h"

namespace vx::overlays {

// One square of the animation, painting its fill.
class TAniSquare : public QWidget {
public:
    explicit TAniSquare(QWidget* parent);
    std::uint32_t Fill() const;
    void SetFill(std::uint32_t argb);

protected:
    void paintEvent(QPaintEvent*) override;
};

class TCorvaneAni : public QWidget {
public:
    explicit TCorvaneAni(QWidget* parent = nullptr);
    ~TCorvaneAni() override;

    QWidget* RectAnim() const { return rectAnim_; }
    // Square n (1..4): top-left, top-right, bottom-right, bottom-left.
    TAniSquare* AnimPart(int n) const;
    TAniSquare* CurrentRectPart() const { return AnimPart(seq_.CurrentRectNo()); }
    TAniSquare* PrevRectPart() const { return AnimPart(seq_.PrevRectNo()); }
    int CurrentRectNo() const { return seq_.CurrentRectNo(); }
    int PrevRectNo() const { return seq_.PrevRectNo(); }
    int MaxRectNo() const { return TAniSequence::MaxRectNo; }
    QTimer* tmrRectAnim() { return &timer_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void tmrRectAnimTimer();
    void Paint();
    void LayOut();

    QTimer timer_;
    QWidget* rectAnim_ = nullptr;
    TAniSquare* parts_[4] = {};
    TAniSequence seq_;
};

}  // namespace vx::overlays
