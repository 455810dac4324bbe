#pragma once
// The insurer's new-business REST services on the fake insurer, as a submission meets
// them: the accept-quote conversion, the application detail and its history with the
// validations a test scripts, the detail updates, the document uploads, the fast-track
// application and the final submission. Role players carry numeric ids tied to the
// identity numbers the test gives. Wrong credentials get 401; any route can be made to
// fail with a status.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/testing/fakeinsurer.h"

namespace vx::testing {

struct TFakeRolePlayer {
    std::string Id;        // numeric
    std::string IdNumber;  // the quote's identity number of the person
};

struct TFakeValidation {
    std::string Code, Description;
};

// An event of the policy's history, as the insurer lists it ("SUBMITTED" and an ISO
// 8601 time).
struct TFakeEvent {
    std::string Event, DateTime;
};

class TFakeApplicationService {
public:
    explicit TFakeApplicationService(TFakeInsurer& fake);

    // Scripted state; set before the calls.
    std::string UserName = "adviser", Password = "secret";
    std::string PolicyNumber = "7001234567";
    std::vector<TFakeRolePlayer> RolePlayers;
    std::vector<TFakeValidation> DetailValidations;   // top level of the detail reply
    std::vector<TFakeValidation> HistoryValidations;  // top level of the history reply
    std::vector<TFakeEvent> HistoryEvents;            // the history reply's events; none when empty
    // A life's own validations in the detail reply, by role-player id: what the insurer
    // still asks of that life before its details are sent.
    std::map<std::string, std::vector<TFakeValidation>> DetailLifeValidations;
    std::string AcceptFailureBody;                    // accept-quote answers 500 with it when set
    bool FastTrackSubmitted = false;
    // A status per service key ("SUBMIT_URL") that replaces the normal answer.
    std::map<std::string, int> FailWith;
    // A whole reply per service key that replaces the normal answer (nothing is taken).
    std::map<std::string, TFakeReply> ReplyWith;
    // When set, the final submission is taken and this reply goes out instead of the
    // acknowledgement (a reply lost on the way back), once.
    std::optional<TFakeReply> LoseSubmitReply;

    // The applications the final submission handed in; without scripted events the
    // history lists the quote as "SUBMITTED" once there is one.
    int Applications() const;
    void ForgetApplications();

    // The detail reply as the service builds it.
    std::string ApplicationJson(const std::vector<TFakeValidation>& validations,
                                const std::map<std::string, std::vector<TFakeValidation>>& lifeValidations = {}) const;
    // "METHOD KEY" of each request the service answered, in order.
    std::vector<std::string> Sequence() const;

private:
    TFakeReply Answer(const std::string& key, const TRecordedRequest& request);
    mutable std::mutex mutex_;
    std::vector<std::string> sequence_;
    int applications_ = 0;
};

}  // namespace vx::testing
