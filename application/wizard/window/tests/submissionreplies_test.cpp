// Replies as the steps meet them: one that drips in one byte at a time, each within the
// read time-out, ends at the call's deadline as a time-out and fails its step as any
// other failure does; the verified application the run sends on as its submission
// keeps the reply's own member order.
#include <gtest/gtest.h>

#include "application/wizard/window/tests/submissionstepsfixture.h"
#include "services/servicelimits.h"

namespace vx::wizard::testing {
namespace {

using vx::testing::TFakeReply;

class SubmissionReplies : public TSubmissionStepsTest {
protected:
    void TearDown() override {
        SetServiceLimits(TServiceLimits{});
        TSubmissionStepsTest::TearDown();
    }
};

TEST_F(SubmissionReplies, ADrippedQuoteDetailEndsTheRunAsATimeOut) {
    TServiceLimits limits = ServiceLimits();
    limits.ReadTimeout = std::chrono::milliseconds(5000);
    limits.CallDeadline = std::chrono::milliseconds(300);
    SetServiceLimits(limits);
    TFakeReply drip = vx::testing::JsonReply(200, R"({"policyNumber":"7001234567","validationErrors":[]})");
    drip.Drip = std::chrono::milliseconds(100);
    fake_.Reply("GET_QUOTE_DETAIL", "GET", drip);
    Submit();
    EXPECT_NE(ErrorDoc().find("SC002"), std::string::npos) << ErrorDoc();
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    EXPECT_EQ(quote_.PolicyNumber(), "");
    for (const vx::testing::TRecordedRequest& r : fake_.Requests()) EXPECT_NE(r.Key, "SUBMIT_URL");
}

TEST_F(SubmissionReplies, TheApplicationSentOnKeepsTheVerificationReplysMemberOrder) {
    // Members the verification's reply holds first and last, in an order no sorting gives.
    std::string verified = app_.ApplicationJson({});
    verified.insert(verified.find('{') + 1, R"("zulu":"first","alpha":{"yankee":1,"bravo":2},)");
    verified.insert(verified.rfind('}'), R"(,"mike":"last")");
    fake_.Reply("GET_POLICY_STATUS", "GET", vx::testing::JsonReply(200, verified));
    Submit();
    std::string sent;
    for (const vx::testing::TRecordedRequest& r : fake_.Requests())
        if (r.Key == "SUBMIT_URL") sent = r.Body;
    ASSERT_FALSE(sent.empty());
    const std::size_t zulu = sent.find("\"zulu\""), alpha = sent.find("\"alpha\""),
                      yankee = sent.find("\"yankee\""), bravo = sent.find("\"bravo\""), mike = sent.find("\"mike\"");
    ASSERT_NE(mike, std::string::npos) << sent;
    EXPECT_LT(zulu, alpha);
    EXPECT_LT(yankee, bravo);
    EXPECT_GT(mike, bravo);
    EXPECT_EQ(sent.rfind("\"mike\""), mike);
}

}  // namespace
}  // namespace vx::wizard::testing
