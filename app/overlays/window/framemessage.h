#pragma once
// The custom message overlay: a header, a text, an optional check box and up to three
// buttons. The buttons (and, for a lone button, the close icon) call the message's
// callback with the button as Sender; the callback decides what follows, the frame
// never hides itself. The host shows and hides it through the steps it hands over.
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <string>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "app/overlays/core/overlaytypes.h"

namespace vx::overlays {

using vx::controls::TNotifyEvent;

class TframeMessage : public QFrame {
public:
    explicit TframeMessage(QWidget* parent = nullptr);
    ~TframeMessage() override;

    // Keeps the host's steps and gives the frame the default font and its tab order.
    void InitializeCustomMessage(TShowLoadingScreen ShowLoadingScreen, THideLoadingScreen HideLoadingScreen,
                                 TObjectProc ShowCustomMessage, TObjectProc HideCustomMessage);
    // Fills the overlay and asks the host to show it. An empty CheckboxText collapses the
    // check-box row; texts beyond the third button are ignored.
    void ShowCustomMessage(const std::string& HeaderText, const std::string& MessageText,
                           const std::string& CheckboxText, bool IsChecked, const std::vector<std::string>& Buttons,
                           TNotifyEvent Callback);
    // Asks the host to hide the overlay.
    void LayoutCloseCustomMessageClick(QObject* Sender);

    QObject* Sender() const { return FSender; }
    // The loading-screen steps, kept for the host's use.
    const TShowLoadingScreen& ShowLoadingScreenStep() const { return FShowLoadingScreen; }
    const THideLoadingScreen& HideLoadingScreenStep() const { return FHideLoadingScreen; }

    QLabel* lblMessageHeader() const { return header_; }
    QLabel* lblMessageText() const { return text_; }
    QWidget* LayoutCheckbox() const { return checkRow_; }
    vx::controls::TKCheckBox* chkCustom() const { return check_; }
    QWidget* LayoutButtons() const { return buttonRow_; }
    QPushButton* CornerButton(int k) const;  // 1..3
    QPushButton* LayoutCloseCustomMessage() const { return close_; }

private:
    void CloseClicked();

    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    TObjectProc FShowCustomMessage, FHideCustomMessage;
    TNotifyEvent FCallback;
    QObject* FSender = nullptr;
    bool closeRunsCallback_ = false;

    QLabel* header_ = nullptr;
    QLabel* text_ = nullptr;
    QWidget* checkRow_ = nullptr;
    vx::controls::TKCheckBox* check_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    QPushButton* buttons_[3] = {};
    QPushButton* close_ = nullptr;
};

}  // namespace vx::overlays
