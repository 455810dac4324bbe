// The main window's bulk quote testing: each quote of the batch opened in the editor
// and waited for, the batch ended with what stopped it.
#include "app/mainwindow/window/mainwindowbulktesting.h"

#include <filesystem>
#include <system_error>

#include "app/mainwindow/window/vextamainform.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/mainwindow/core/startuprules.h"
#include "app/overlays/window/framebusy.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

TMainWindowBulkTesting::TMainWindowBulkTesting(TfrmVextaMainForm& window) : e_(window) {}

void TMainWindowBulkTesting::ScheduleBulkQuoteTesting() {
    if (TConfigReader::IsBulkTesting())
        TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::RunBulkQuoteTesting, 2000);
}

void TMainWindowBulkTesting::RunBulkQuoteTesting() {
    const TBulkCredentials sign = BulkCredentialsFromEnvironment();
    if (const auto refusal = BulkTestingRefusal(TConfigReader::URLConfigSection(), sign)) {
        // Told while the mode is still on: the dialog is logged and answered at once.
        MessageDlg(*refusal, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        TConfigReader::SetBulkTesting(false);
        e_.SetConfigurationSectionText();
        return;
    }
    e_.showMaximized();
    e_.frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->hide();
    e_.ShowLoading(kLoadingBulkTests, true, false, true);
    SetSessionCredentials(sign.UserName, sign.Password);
    FBulkRun = TBulkRun::Load(TConfigReader::BulkTestingFileName());
    FBulkRunning = true;
    BulkNextQuote();
}

void TMainWindowBulkTesting::BulkNextQuote() {
    std::string fileName;
    const auto exists = [](const std::string& f) {
        std::error_code ec;
        return !f.empty() && std::filesystem::is_regular_file(f, ec);
    };
    if (!FBulkRun.Next(fileName, exists)) {
        EndBulkTesting();
        return;
    }
    e_.FQuoteFileName = fileName;
    TConfigReader::SetBulkQuoteActive(true, FBulkRun.Opened());
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Opening);
    FBulkWaitedMs = 0;
    TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::TimerInitializeQuoteBuilderTimer, 2000);
    TDelayedExecution::Execute(&e_, std::function<void()>([this] { BulkWaitForQuote(); }), kBulkWaitStepMs);
}

void TMainWindowBulkTesting::BulkWaitForQuote() {
    if (!FBulkRunning) return;  // ended meanwhile
    // The editor clears the flag once it has closed the quote, also after a failed step;
    // one that never does ends the batch after a generous time, with a word.
    if (TConfigReader::IsBulkQuoteActive()) {
        FBulkWaitedMs += kBulkWaitStepMs;
        if (FBulkWaitedMs >= kBulkQuoteTimeLimitMs) {
            const std::string file = e_.FQuoteFileName;
            TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Error);
            TConfigReader::SetBulkQuoteActive(false, FBulkRun.Opened());
            e_.HideLoading();
            EndBulkTesting(Format(kBulkQuoteTimedOut, {file, IntToStr(kBulkQuoteTimeLimitMs / 60000)}));
            return;
        }
        TDelayedExecution::Execute(&e_, std::function<void()>([this] { BulkWaitForQuote(); }), kBulkWaitStepMs);
        return;
    }
    e_.setWindowTitle(QString::fromStdString(MainWindowCaption(e_.FDisplayAppVersion, CountryCodeText()) + " " +
                                          BulkProgressText(FBulkRun.Handled(), FBulkRun.Total())));
    BulkNextQuote();
}

void TMainWindowBulkTesting::EndBulkTesting(const std::string& stoppedBecause) {
    e_.setWindowTitle(QString::fromStdString(MainWindowCaption(e_.FDisplayAppVersion, CountryCodeText()) +
                                          (stoppedBecause.empty() ? kBulkTestingDone : kBulkTestingStopped)));
    e_.HideLoading();
    TConfigReader::SetBulkTesting(false);
    e_.SetConfigurationSectionText();  // without " [BULK TESTING] " from here on
    FBulkRun = TBulkRun();
    FBulkRunning = false;
    // Told once the mode is off, so that the dialog waits for the reader.
    if (!stoppedBecause.empty())
        MessageDlg(stoppedBecause, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

}  // namespace vx::mainwindow
