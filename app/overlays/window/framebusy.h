#pragma once
// The busy overlay a host lays over its content: a 450 x 174 picture with the message,
// an optional progress bar and the busy animation. The frame never shows or hides
// itself; the host does, and calls ShowLoadingScreen and HideLoadingScreen.
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <string>

#include "app/overlays/window/corvaneani.h"

namespace vx::overlays {

class TframeBusy : public QFrame {
public:
    explicit TframeBusy(QWidget* parent = nullptr);
    ~TframeBusy() override;

    // Shows the picture with Msg; with ShowWaitAnimation the animation shows and the
    // progress bar is reset and hidden, otherwise the animation hides and the progress
    // bar keeps its state (so a host can show and advance it). DisableAll is the host's
    // business.
    void ShowLoadingScreen(const std::string& Msg, bool DisableAll, bool ShowWaitAnimation);
    // Hides the animation; hides the picture and resets and hides the progress bar, or,
    // when the picture is already hidden, sends it behind its siblings.
    void HideLoadingScreen();

    QWidget* ImageLoading() const { return imageLoading_; }
    QLabel* lblWaitFormMessage() const { return message_; }
    QProgressBar* TMSFMXProgressBarLoadingScreen() const { return progress_; }
    TCorvaneAni* CorvaneAni1() const { return ani_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // A veil over the host while the picture shows.
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Place();
    void PlaceMessage();

    QWidget* imageLoading_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    TCorvaneAni* ani_ = nullptr;
};

}  // namespace vx::overlays
