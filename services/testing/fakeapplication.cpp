/*
 * Plays the new-business services of a submission on a TFakeInsurer: the constructor registers one
 * handler per route, and all of them lead to Answer. Answer records the request, checks the
 * credentials, then lets scripted failures and replies go before the normal answer. The final
 * submission raises a counter, which the policy status reads back as a history event. The mutex
 * guards the counter and the recorded sequence, since requests arrive on the server's threads, not
 * the test's.
 */
#include "services/testing/fakeapplication.h"

#include "platform/base64.h"

namespace vx::testing {

namespace {

// Test data only: the texts hold no quote or backslash.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string ValidationArray(const std::vector<TFakeValidation>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += "{\"code\":" + Quoted(list[i].Code) + ",\"description\":" + Quoted(list[i].Description) + "}";
    }
    return out + "]";
}

// A key is answered here for this one method only; a request with another method falls to the fake
// insurer's own default.
struct TRoute {
    const char* Key;
    const char* Method;
};

constexpr TRoute kRoutes[] = {
    {"ACCEPT_QUOTE_URL", "PUT"},          {"GET_QUOTE_DETAIL", "GET"},       {"SET_POLICY_COMM_DETAIL", "POST"},
    {"SET_POLICY_DETAIL", "PUT"},         {"SET_QUOTEJURISTIC_DETAIL", "PUT"}, {"SET_QUOTELIFE_DETAIL", "PUT"},
    {"SET_NEWPREMIUMPAYER_DETAIL", "POST"}, {"BENEFICIARY_URL", "PUT"},      {"GET_POLICY_STATUS", "GET"},
    {"SUBMIT_URL", "PUT"},                {"HTTPFASTTRACKUPLOADAPPURLREST", "POST"}, {"DOCUPLOADURL", "POST"},
};

}  // namespace

TFakeApplicationService::TFakeApplicationService(TFakeInsurer& fake) {
    for (const TRoute& r : kRoutes) {
        const std::string key = r.Key;
        // The key is captured by value because the handler outlives the loop. It also holds this,
        // so the service must stay alive and in place for as long as the fake may receive
        // requests.
        fake.Handle(key, r.Method, [this, key](const TRecordedRequest& request) { return Answer(key, request); });
    }
}

// Builds two parallel lists from RolePlayers, the persons and their lives, joined by the same
// rolePlayerId. Validations under an id that no role player has are not written. Without
// lifeValidations, as in the history reply, each life gets an empty array.
std::string TFakeApplicationService::ApplicationJson(
    const std::vector<TFakeValidation>& validations,
    const std::map<std::string, std::vector<TFakeValidation>>& lifeValidations) const {
    std::string players = "[", lives = "[";
    for (std::size_t i = 0; i < RolePlayers.size(); ++i) {
        if (i) {
            players += ",";
            lives += ",";
        }
        players += "{\"rolePlayerId\":" + Quoted(RolePlayers[i].Id) + ",\"type\":\"natural\",\"idNumber\":" +
                   Quoted(RolePlayers[i].IdNumber) + "}";
        const auto own = lifeValidations.find(RolePlayers[i].Id);
        lives += "{\"rolePlayerId\":" + Quoted(RolePlayers[i].Id) + ",\"validationErrors\":" +
                 ValidationArray(own == lifeValidations.end() ? std::vector<TFakeValidation>{} : own->second) + "}";
    }
    players += "]";
    lives += "]";
    return "{\"policyNumber\":{\"policyNumber\":" + Quoted(PolicyNumber) + "},\"roleplayers\":" + players +
           ",\"benefits\":[{\"lives\":" + lives + "}],\"validationErrors\":" + ValidationArray(validations) + "}";
}

int TFakeApplicationService::Applications() const {
    std::lock_guard lock(mutex_);
    return applications_;
}

void TFakeApplicationService::ForgetApplications() {
    std::lock_guard lock(mutex_);
    applications_ = 0;
}

std::vector<std::string> TFakeApplicationService::Sequence() const {
    std::lock_guard lock(mutex_);
    return sequence_;
}

// The order of the checks is the contract: FailWith wins over ReplyWith, and both return before
// the submission is counted, so a scripted refusal leaves Applications() unchanged.
TFakeReply TFakeApplicationService::Answer(const std::string& key, const TRecordedRequest& request) {
    {
        std::lock_guard lock(mutex_);
        // Recorded before the credentials are checked, so requests answered with 401 or a scripted
        // failure are in the sequence too.
        sequence_.push_back(request.Method + " " + key);
    }
    if (request.Header("Authorization") != "Basic " + EncodeBase64(UserName + ":" + Password))
        return {401, "{\"message\":\"Unauthorized\"}"};
    if (const auto it = FailWith.find(key); it != FailWith.end()) return {it->second, "{\"message\":\"failure\"}"};
    if (const auto it = ReplyWith.find(key); it != ReplyWith.end()) return it->second;
    if (key == "SUBMIT_URL") {
        std::lock_guard lock(mutex_);
        // Counted before the lost reply is looked at: the client sees a failure although the
        // application was taken, and a later GET_POLICY_STATUS shows it as submitted. The reset
        // makes a second submission get the normal answer and count again.
        ++applications_;
        if (LoseSubmitReply) {
            const TFakeReply lost = *LoseSubmitReply;
            LoseSubmitReply.reset();
            return lost;
        }
    }
    if (key == "ACCEPT_QUOTE_URL" && !AcceptFailureBody.empty()) return {500, AcceptFailureBody};
    if (key == "GET_QUOTE_DETAIL") return {200, ApplicationJson(DetailValidations, DetailLifeValidations)};
    if (key == "GET_POLICY_STATUS") {
        std::string reply = ApplicationJson(HistoryValidations);
        std::vector<TFakeEvent> history = HistoryEvents;
        // Applications() takes the mutex, which is not recursive, so this must run with no lock
        // held.
        if (history.empty() && Applications() > 0) history.push_back({"SUBMITTED", "2026-12-19T10:00:00+02:00"});
        if (!history.empty()) {
            std::string events = ",\"events\":[";
            for (std::size_t i = 0; i < history.size(); ++i)
                events += std::string(i ? "," : "") + "{\"event\":" + Quoted(history[i].Event) +
                          ",\"dateTime\":" + Quoted(history[i].DateTime) + "}";
            // Puts the events before the closing brace of the finished object: {...} becomes
            // {...,"events":[...]}.
            reply.insert(reply.size() - 1, events + "]");
        }
        return {200, reply};
    }
    if (key == "HTTPFASTTRACKUPLOADAPPURLREST")
        return {200, "{\"submitted\":" + std::string(FastTrackSubmitted ? "true" : "false") +
                         ",\"policyNumber\":{\"policyNumber\":" + Quoted(PolicyNumber) + "},\"validationErrors\":" +
                         ValidationArray(DetailValidations) + "}"};
    return {200, "{}"};
}

}  // namespace vx::testing
