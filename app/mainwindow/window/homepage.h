#pragma once
// The home page: three circles that lead to a new quote, the clients and the saved
// quotes, each with its picture and a caption beneath. The pointer over a circle greys
// it and inverts its picture; a click does the same, shows the busy overlay and asks the
// window to open the page 350 ms later. Opening that page restores the circle.
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/controls/window/customwidgets.h"
#include "app/mainwindow/window/pagehost.h"

class QHBoxLayout;

namespace vx::mainwindow {

inline constexpr std::uint32_t kCircleNoFill = 0;
inline constexpr std::uint32_t kCircleHighlight = 0xFFCCCCCC;
inline constexpr const char* kLoadingClients = "Loading...";
inline constexpr const char* kInitializingQuote = "Initializing...";
inline constexpr const char* kLoadingSavedQuotes = "Loading quotes...";
inline constexpr int kOpenPageDelayMs = 350;

struct THomePageHost : TPageHost {
    // Run 350 ms after the circle's click, behind the busy overlay.
    std::function<void()> OpenClients;
    std::function<void()> StartNewQuote;
    std::function<void()> OpenSavedQuotes;
};

// A home circle: its fill (none or the highlight grey) and a white ring, reporting the
// pointer's enter and leave and a click.
class THomeCircle : public controls::TCircle {
public:
    explicit THomeCircle(QWidget* parent = nullptr);
    std::uint32_t Fill() const { return fill_; }
    void SetCircleFill(std::uint32_t argb);

    std::function<void()> OnMouseEnter, OnMouseLeave, OnClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // A real pointer over a circle that was restored under it greys it again.
    void mouseMoveEvent(QMouseEvent* e) override;
    // Enter or Space presses the circle that has the focus.
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    std::uint32_t fill_ = kCircleNoFill;
    bool pressed_ = false;
};

class THomePage : public QWidget {
public:
    explicit THomePage(THomePageHost host = {}, QWidget* parent = nullptr);

    void SetHost(THomePageHost host) { host_ = std::move(host); }

    // The circles' handlers; Sender is one of the three circles.
    void CircleClientsClick(QObject* Sender);
    void CircleClientsMouseEnter(QObject* Sender);
    void CircleClientsMouseLeave(QObject* Sender);
    // The picture back to its colours and the grey fill removed.
    void RestoreCircle(QObject* circle);
    // All three, as the page is shown again.
    void RestoreCircles();
    // Places the window's configuration label at the bottom left.
    void AddConfigurationLabel(QWidget* label);

    THomeCircle* CircleGetANewQuote() const { return circleNewQuote_; }
    THomeCircle* CircleClients() const { return circleClients_; }
    THomeCircle* CircleSavedQuotes() const { return circleSavedQuotes_; }
    // The first picture among the circle's children (nullptr when none).
    static QLabel* CircleImage(QObject* circle);
    static int ImageTag(const QLabel* image);

    enum class TIcon { NewQuote, Clients, SavedQuotes };
    // Our own pictures: white line drawings on a transparent ground.
    static QPixmap DrawIcon(TIcon icon, int size);

private:
    THomeCircle* AddCircle(QHBoxLayout* row, const char* circleName, const char* imageName, TIcon icon,
                           const char* captionName, const char* caption);

    THomePageHost host_;
    THomeCircle* circleNewQuote_ = nullptr;
    THomeCircle* circleClients_ = nullptr;
    THomeCircle* circleSavedQuotes_ = nullptr;
    QHBoxLayout* bottom_ = nullptr;
};

}  // namespace vx::mainwindow
