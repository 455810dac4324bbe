#pragma once
// The white card the message and password overlays draw their content on, centred in
// the overlay, with the close icon the two share.
#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

namespace vx::overlays {

class TOverlayCard : public QWidget {
public:
    TOverlayCard(QWidget* overlay, int width);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A flat close icon ("x") named name.
QPushButton* MakeCloseIcon(QWidget* parent, const char* name);

}  // namespace vx::overlays

namespace vx::overlays {

// A soft glow around the widget while the mouse is over it.
void AddHoverGlow(QWidget* widget);

}  // namespace vx::overlays
