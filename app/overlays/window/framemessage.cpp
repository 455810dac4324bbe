/*
 * Builds one reusable message card and refills it for each message. ShowCustomMessage stores the
 * callback, sets the texts, takes the visible parts and the close icon's role from LayOutMessage
 * and then lets the host show the frame. The connections are made once, in the constructor, and
 * read the stored callback at the click, so they serve later messages too. The host's steps come
 * in through InitializeCustomMessage; an empty step is skipped.
 */
#include "app/overlays/window/framemessage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/windowutils.h"
#include "app/overlays/core/messagelayout.h"
#include "app/overlays/window/cardframe.h"
#include "foundation/logger.h"

namespace vx::overlays {

TframeMessage::TframeMessage(QWidget* parent) : QFrame(parent) {
    setObjectName("frameMessage");
    auto* card = new TOverlayCard(this, 520);
    auto* column = new QVBoxLayout(card);
    // The right margin is only 12, which lets the close icon sit nearer the edge; the text and the
    // button row add 12 of their own and so end 24 from it, as on the left.
    column->setContentsMargins(24, 12, 12, 20);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    header_ = new QLabel(card);
    header_->setObjectName("lblMessageHeader");
    vx::controls::SetStyleLookup(header_, "heading");
    header_->setWordWrap(true);
    QFont hf = header_->font();
    hf.setPixelSize(18);
    header_->setFont(hf);
    close_ = MakeCloseIcon(card, "LayoutCloseCustomMessage");
    top->addWidget(header_, 1);
    // Kept at the top, so a header that wraps to more lines does not pull the icon down.
    top->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(top);

    text_ = new QLabel(card);
    text_->setObjectName("lblMessageText");
    text_->setWordWrap(true);
    text_->setContentsMargins(0, 0, 12, 0);
    column->addWidget(text_);

    checkRow_ = new QWidget(card);
    checkRow_->setObjectName("LayoutCheckbox");
    // Collapsed until a message brings a check-box text.
    checkRow_->setFixedHeight(0);
    auto* checkLine = new QHBoxLayout(checkRow_);
    checkLine->setContentsMargins(0, 0, 0, 0);
    check_ = new vx::controls::TKCheckBox(checkRow_);
    check_->setObjectName("chkCustom");
    vx::controls::SetStyleLookup(check_, "corvanecheckbox");
    checkLine->addWidget(check_);
    column->addWidget(checkRow_);

    buttonRow_ = new QWidget(card);
    buttonRow_->setObjectName("LayoutButtons");
    auto* buttonLine = new QHBoxLayout(buttonRow_);
    buttonLine->setContentsMargins(0, 8, 12, 0);
    buttonLine->addStretch(1);
    for (int k = 0; k < 3; ++k) {
        buttons_[k] = new QPushButton(buttonRow_);
        buttons_[k]->setObjectName(QString("CornerButton%1").arg(k + 1));
        vx::controls::SetStyleLookup(buttons_[k], "CorvaneRedButton");
        buttons_[k]->setCursor(Qt::PointingHandCursor);
        buttons_[k]->setMinimumWidth(100);
        AddHoverGlow(buttons_[k]);
        buttons_[k]->hide();
        buttonLine->addWidget(buttons_[k]);
        QPushButton* button = buttons_[k];
        QObject::connect(button, &QPushButton::clicked, this, [this, button] {
            // FCallback is looked up at the click; while the connection is made it is still empty.
            if (FCallback) FCallback(button);
        });
    }
    column->addWidget(buttonRow_);
    QObject::connect(close_, &QPushButton::clicked, this, [this] { CloseClicked(); });
    LogMessage("TframeMessage.Create");
}

TframeMessage::~TframeMessage() { LogMessage("TframeMessage.Destroy"); }

QPushButton* TframeMessage::CornerButton(int k) const { return k >= 1 && k <= 3 ? buttons_[k - 1] : nullptr; }

void TframeMessage::InitializeCustomMessage(TShowLoadingScreen ShowLoadingScreen, THideLoadingScreen HideLoadingScreen,
                                            TObjectProc ShowCustomMessage, TObjectProc HideCustomMessage) {
    FShowLoadingScreen = std::move(ShowLoadingScreen);
    FHideLoadingScreen = std::move(HideLoadingScreen);
    FShowCustomMessage = std::move(ShowCustomMessage);
    FHideCustomMessage = std::move(HideCustomMessage);
    vx::controls::TFMXFontChanger::SetDefaultFont(this);
    vx::controls::FixTabOrder(this);
}

void TframeMessage::ShowCustomMessage(const std::string& HeaderText, const std::string& MessageText,
                                      const std::string& CheckboxText, bool IsChecked,
                                      const std::vector<std::string>& Buttons, TNotifyEvent Callback) {
    FCallback = std::move(Callback);
    FSender = nullptr;
    header_->setText(QString::fromStdString(HeaderText));
    text_->setText(QString::fromStdString(MessageText));
    // Set even when the row ends up collapsed, so a caller who reads the box gets this message's
    // state and not the last one's.
    check_->setChecked(IsChecked);

    // FCallback is asked and not Callback, which was moved from above and no longer tells whether
    // one was given.
    const TMessageLayout layout = LayOutMessage(Buttons, CheckboxText, static_cast<bool>(FCallback));
    checkRow_->setFixedHeight(layout.CheckboxRowHeight);
    // A collapsed row keeps its old text, which nobody sees.
    if (layout.CheckboxRowHeight > 0) check_->setText(QString::fromStdString(CheckboxText));
    // buttons_ has three places, so kMessageButtonCount must not exceed three. Buttons left over
    // from a longer message are hidden again here.
    for (int k = 0; k < kMessageButtonCount; ++k) {
        buttons_[k]->setVisible(layout.ButtonVisible[k]);
        if (layout.ButtonVisible[k]) buttons_[k]->setText(QString::fromStdString(layout.ButtonText[k]));
    }
    closeRunsCallback_ = layout.Close == TMessageCloseAction::Callback;
    // Comes last, so the host shows a frame that is already filled.
    if (FShowCustomMessage) FShowCustomMessage();
}

// Neither runs FCallback nor clears it.
void TframeMessage::LayoutCloseCustomMessageClick(QObject* /*Sender*/) {
    if (FHideCustomMessage) FHideCustomMessage();
}

void TframeMessage::CloseClicked() {
    // The callback gets the close icon as its sender and can so tell it from the button. In the
    // other cases the icon only asks the host to hide the overlay.
    if (closeRunsCallback_ && FCallback)
        FCallback(close_);
    else
        LayoutCloseCustomMessageClick(close_);
}

}  // namespace vx::overlays
