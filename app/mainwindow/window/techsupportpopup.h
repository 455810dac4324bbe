#pragma once
// The technical-support pop-up: the support page shown beside the menu button, with a
// close button. The window disables its page area while the pop-up is open.
#include <QFrame>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>

namespace vx::mainwindow {

struct TTechSupportPopupHost {
    std::function<void()> Opened;
    std::function<void()> Closed;
};

class TTechSupportPopup : public QFrame {
public:
    explicit TTechSupportPopup(TTechSupportPopupHost host = {}, QWidget* parent = nullptr);
    void SetHost(TTechSupportPopupHost host) { host_ = std::move(host); }

    // Reads the support page and opens below anchorWidget; a missing or unreadable page
    // is reported (warning) and nothing opens. True when opened.
    bool Open(QWidget* anchorWidget);
    // Closes it; the page is emptied and the host told.
    void ClosePopup();
    bool IsOpen() const { return open_; }

    QTextBrowser* htTechnicalSupport() const { return view_; }
    QToolButton* TMSFMXImageCloseHelpPopup() const { return close_; }

protected:
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceCloseButton();

    TTechSupportPopupHost host_;
    QTextBrowser* view_;
    QToolButton* close_;
    bool open_ = false;
};

}  // namespace vx::mainwindow
