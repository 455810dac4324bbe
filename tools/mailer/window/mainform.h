#pragma once
// The mail utility's only window: a small borderless "please wait" panel. It starts
// the sending task once it is shown (through a queued call, so that it is painted
// first), closes when the task reports done and deletes the description file when
// it is destroyed.
#include <QWidget>

#include <atomic>
#include <string>
#include <vector>

#include "tools/mailer/core/outlookexchange.h"

class QLabel;

namespace vx::mailer {

class TfrmOutlookExchange : public QWidget {
public:
    TfrmOutlookExchange(std::vector<std::string> params, TMailLog& log, TMailSenders& senders, std::string version);
    ~TfrmOutlookExchange() override;

    // Hides the window (there is no other way to ask for it here).
    void HideWindow();
    bool TaskRunning() const { return taskRunning_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void StartMailTask();
    void OnMailDone();
    // On the task's thread: hides the window and shows the error box on the main
    // thread, and waits until it is closed.
    void ShowErrorFromTask(const std::string& text);

    TOutlookExchange core_;
    bool startPosted_ = false;
    std::atomic<bool> taskRunning_{false};
};

}  // namespace vx::mailer
