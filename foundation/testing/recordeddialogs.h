#pragma once
// A dialog service for tests: every message is kept, and a dialog is answered at once.
#include <string>
#include <vector>

#include "foundation/dialogservice.h"

namespace vx::testing {

class TRecordedDialogs : public IDialogService {
public:
    std::vector<std::string> Messages;
    int Answer = mrOk;

    void MessageDialog(const std::string& Msg, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                       const TInputCloseDialogProc& Close) override {
        Messages.push_back(Msg);
        if (Close) Close(Answer);
    }
    void ShowMessage(const std::string& Msg) override { Messages.push_back(Msg); }
};

}  // namespace vx::testing
