/*
 * Builds a page of clickable tiles, two to a row, and turns a click or key press on one into a
 * support mail. A tile knows only its topic and its OnClick callback; the page sets that callback
 * to call SendFeedback with the topic. SendFeedback shows the busy overlay, works out the
 * recipient, writes the attachment and passes everything to the mail program. A failure is kept as
 * text and shown only after the overlay has gone.
 */
#include "app/mainwindow/window/feedbackpage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/controls/window/accessibility.h"
#include "foundation/dialogservice.h"
#include "services/betausers.h"
#include "services/mailhandoff.h"

namespace vx::mainwindow {

namespace {

// Derives the caption's object name from the tile's: "RectangleFeedbackSuggestion" would give
// "lblFeedbackSuggestion". A name without that prefix comes back unchanged, and the caption would
// then share the frame's name and its style rules.
QString DetailName(const char* tileName) {
    return QString::fromLatin1(tileName).replace("RectangleFeedback", "lblFeedback");
}

// Hides the busy overlay on every way out.
struct TIdleOnExit {
    // Held by reference, so the host must outlive the guard; the destructor also runs when an
    // exception leaves the scope.
    const TPageHost& host;
    ~TIdleOnExit() { host.Idle(); }
};

}  // namespace

TFeedbackTileFrame::TFeedbackTileFrame(const TFeedbackTile& tile, QWidget* parent)
    : QFrame(parent), topic_(tile.Topic) {
    setObjectName(tile.Name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 104);
    // The rules select by object name, so the name must be set as well, and the border stays off
    // the child labels. One arg call fills all three places.
    setStyleSheet(QString("#%1 { background: #FFFFFF; border: 1px solid #CCCCCC; border-radius: 8px; }"
                          "#%1:hover { border: 2px solid #E11B22; }"
                          "#%1:focus { border: 2px solid #003366; }")
                      .arg(tile.Name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 18);
    layout->setSpacing(6);
    layout->addStretch(1);
    caption_ = new QLabel(tile.Caption, this);
    caption_->setObjectName(DetailName(tile.Name));
    caption_->setStyleSheet("color: #003366; font-size: 18px; font-weight: bold; border: none;");
    detail_ = new QLabel(tile.Detail, this);
    detail_->setObjectName(DetailName(tile.Name) + "Detail");
    detail_->setStyleSheet("color: #666666; font-size: 14px; border: none;");
    detail_->setWordWrap(true);
    // Mouse events pass through the labels, so press and release reach the frame wherever on the
    // tile they happen.
    for (QLabel* l : {caption_, detail_}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(caption_);
    layout->addWidget(detail_);
    layout->addStretch(1);
    controls::NameAsButton(this, caption_->text());
    setAccessibleDescription(detail_->text());
}

// Pressing another button clears the mark, so a left press followed by a right press no longer
// counts as a click.
void TFeedbackTileFrame::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void TFeedbackTileFrame::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs a left press and a left release inside the tile; dragging out before letting
    // go cancels it.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    // Cleared before the callback, which can process events and open a dialog while this handler
    // is still running.
    pressed_ = false;
    if (click && OnClick) OnClick();
}

void TFeedbackTileFrame::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && OnClick) {
        OnClick();
        return;
    }
    // Other keys, and the click keys while no callback is set, take the normal route so that focus
    // movement and parent widgets still get them.
    QFrame::keyPressEvent(e);
}

TFeedbackPage::TFeedbackPage(TFeedbackPageHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName("TabItemFeedback");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#TabItemFeedback { background: #F2F2F2; }");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 32, 40, 32);
    outer->setSpacing(24);
    auto* title = new QLabel("Feedback", this);
    title->setObjectName("lblTabFeedback");
    title->setStyleSheet("color: #003366; font-size: 26px; font-weight: bold;");
    outer->addWidget(title);
    auto* grid = new QGridLayout();
    grid->setSpacing(24);
    int i = 0;
    for (const TFeedbackTile& tile : FeedbackTiles()) {
        auto* frame = new TFeedbackTileFrame(tile, this);
        // The topic is copied, so the callback does not depend on the loop's tile reference.
        const TFeedbackTopic topic = tile.Topic;
        frame->OnClick = [this, topic] { SendFeedback(topic); };
        // The array has four slots, so FeedbackTiles may not yield more than four. The index also
        // gives the grid cell: tile 3 lands in row 1, column 1.
        tiles_[i] = frame;
        grid->addWidget(frame, i / 2, i % 2);
        ++i;
    }
    outer->addLayout(grid);
    outer->addStretch(1);
}

TFeedbackTileFrame* TFeedbackPage::Tile(TFeedbackTopic topic) const {
    for (TFeedbackTileFrame* t : tiles_)
        if (t && t->Topic() == topic) return t;
    return nullptr;
}

// These four handlers ignore the sender and take the same path as a click on the matching tile.
void TFeedbackPage::RectangleFeedbackAppNotWorkingClick(QObject*) { SendFeedback(TFeedbackTopic::AppNotWorking); }
void TFeedbackPage::RectangleFeedbackProductQuestionClick(QObject*) {
    SendFeedback(TFeedbackTopic::ProductQuestion);
}
void TFeedbackPage::RectangleFeedbackSuggestionClick(QObject*) { SendFeedback(TFeedbackTopic::Suggestion); }
void TFeedbackPage::RectangleFeedbackGeneralFeedbackClick(QObject*) {
    SendFeedback(TFeedbackTopic::GeneralFeedback);
}

std::string TFeedbackPage::SendFeedback(TFeedbackTopic topic) {
    std::string handedOff, failure;
    {
        host_.Busy(kOpeningMailClient);
        TIdleOnExit idle{host_};
        // Lets the overlay be drawn before the blocking work below starts.
        QCoreApplication::processEvents();
        // Only a problem report asks whether the adviser takes part in the trials.
        const bool beta = topic == TFeedbackTopic::AppNotWorking && TBetaUserVerify::IsBetaUser();
        const std::string recipient = FeedbackRecipient(topic, ReadFeedbackMailboxes(), beta);
        // Without a default mail program no attachment is written; the result stays empty and the
        // text shown is built from the recipient.
        if (TSendNativeEmail::DefaultMailClient().empty()) {
            failure = NoMailProgramText(recipient);
        } else {
            const std::string attachment = TEmailDeviceInfoMessage::BuildEMailBodyFile();
            handedOff = TSendNativeEmail::SendNativeEmail(recipient, FeedbackTile(topic).Subject, FeedbackMailBody(),
                                                          {attachment});
            // An empty description is the sign of a failed hand-off, here as for the caller.
            if (handedOff.empty()) failure = MailNotHandedOffText(recipient);
        }
    }
    // Told once the busy overlay is gone: the adviser has something to do.
    if (!failure.empty()) MessageDlg(failure, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    return handedOff;
}

}  // namespace vx::mainwindow
