#pragma once
// The mail utility's run, without its window: start-up, the sending task, the done
// message and shutdown, each step logged. The window (tools/mailer/) calls these in
// order: FormCreate when created, StartMailTask when shown (through a queued call),
// SendMailFromINI on a pool thread, OnMailDone on the main thread, FormDestroy last.
#include <functional>
#include <string>
#include <vector>

#include "tools/mailer/core/maillog.h"
#include "tools/mailer/core/mailsenders.h"

namespace vx::mailer {

class TOutlookExchange {
public:
    // params: the command-line parameters after the program name; the first is the
    // mail description file.
    TOutlookExchange(std::vector<std::string> params, TMailLog& log, TMailSenders& senders, std::string version);

    // Banner, removal of the stale descriptions and drafts of killed runs from the
    // draft folder, Outlook detection, choice of the draft sender.
    void FormCreate();
    // False (logged) without a parameter: the window closes without sending. True
    // once "Email thread has been started..." is logged; the caller then runs
    // SendMailFromINI on a worker.
    bool StartMailTask();
    // The sending task. showError hides the window and shows the error box on the
    // main thread, returning when the box is closed.
    void SendMailFromINI(const std::function<void(const std::string&)>& showError);
    void OnMailDone();
    // Deletes the description file and closes the log.
    void FormDestroy();

    bool OutlookDetected() const { return bOutlookDetected; }
    bool RedemptionActive() const { return FRedemptionActive; }
    std::string FileName() const { return params_.empty() ? std::string() : params_[0]; }

    // "An error occured while trying to open/use the default email software. #%d (%s)"
    static std::string ErrorBoxText(int code);
    // The folder of the running program joined with "Redemption64.dll".
    static std::string RedemptionDLLPath();

private:
    bool ReadOutlookDetected();

    std::vector<std::string> params_;
    TMailLog& log_;
    TMailSenders& senders_;
    std::string version_;
    bool FRedemptionActive = false;
    bool bOutlookDetected = false;
};

}  // namespace vx::mailer
