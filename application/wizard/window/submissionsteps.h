#pragma once
// The service steps of a submission run against the insurer's new-business services:
// the quote upload, the conversion into an application (plain or fast track), the
// detail updates the insurer's validations ask for, the RAR and ROA uploads, the
// verification and the final submission in its three branches. Every value put into an
// address is percent-encoded; every quote read or write is handed to the main thread.
#include <string>

#include "application/wizard/window/framesubmission.h"

namespace vx::wizard {

// The step codes and the descriptions they add to the error document.
std::string StepErrorText(const std::string& code);

class TSubmissionSteps : public ISubmissionSteps {
public:
    bool SubmitApplicationExec(TframeSubmission& frame, const std::string& fileName, bool fastTrack,
                               std::string& detailJson, std::string& errorJson) override;
    TFinalSubmission FinalSubmission(TframeSubmission& frame, bool fastTrack, std::string& detailJson,
                                     std::string& errorJson) override;

    // A life still has countable validations (worker; reads the quote on the main thread).
    static bool LifeNeedsUpdate(TframeSubmission& frame, const std::string& detailJson);
};

}  // namespace vx::wizard
