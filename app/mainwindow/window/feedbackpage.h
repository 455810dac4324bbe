#pragma once
// The feedback page: four tiles, each handing a prepared support mail (recipient,
// subject, body and the device information as attachment) to the mail utility.
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <string>

#include "app/mainwindow/window/pagehost.h"
#include "services/feedbackmail.h"

namespace vx::mainwindow {

using TFeedbackPageHost = TPageHost;

// One tile: its caption and the line beneath; a click reports it.
class TFeedbackTileFrame : public QFrame {
public:
    TFeedbackTileFrame(const TFeedbackTile& tile, QWidget* parent);
    TFeedbackTopic Topic() const { return topic_; }
    QLabel* Caption() const { return caption_; }
    QLabel* Detail() const { return detail_; }
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TFeedbackTopic topic_;
    QLabel* caption_;
    QLabel* detail_;
    bool pressed_ = false;
};

class TFeedbackPage : public QWidget {
public:
    explicit TFeedbackPage(TFeedbackPageHost host = {}, QWidget* parent = nullptr);
    void SetHost(TFeedbackPageHost host) { host_ = std::move(host); }

    void RectangleFeedbackAppNotWorkingClick(QObject* Sender = nullptr);
    void RectangleFeedbackProductQuestionClick(QObject* Sender = nullptr);
    void RectangleFeedbackSuggestionClick(QObject* Sender = nullptr);
    void RectangleFeedbackGeneralFeedbackClick(QObject* Sender = nullptr);
    // Busy overlay, the attachment written, the mail handed off, overlay hidden. Returns
    // the mail description the utility was given (empty when the hand-off failed).
    std::string SendFeedback(TFeedbackTopic topic);

    TFeedbackTileFrame* Tile(TFeedbackTopic topic) const;

private:
    TFeedbackPageHost host_;
    TFeedbackTileFrame* tiles_[4] = {};
};

}  // namespace vx::mainwindow
