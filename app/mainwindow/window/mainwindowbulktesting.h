#pragma once
// The main window's bulk quote testing: the batch started after creation when the
// program was asked to, each quote opened in the editor and waited for.
#include <string>

#include "app/mainwindow/core/bulktesting.h"

namespace vx::mainwindow {

class TfrmVextaMainForm;

class TMainWindowBulkTesting {
public:
    explicit TMainWindowBulkTesting(TfrmVextaMainForm& window);

    // Started 2000 ms after creation when the program was asked to.
    void ScheduleBulkQuoteTesting();
    void RunBulkQuoteTesting();
    void BulkNextQuote();
    void BulkWaitForQuote();
    // Ends the batch; with a reason it was stopped, which is shown.
    void EndBulkTesting(const std::string& stoppedBecause = {});

private:
    friend class TfrmVextaMainForm;
    friend class TMainWindowQuoteEditor;
    TfrmVextaMainForm& e_;
    TBulkRun FBulkRun;
    bool FBulkRunning = false;
    int FBulkWaitedMs = 0;
};

}  // namespace vx::mainwindow
