// A step whose reply drips in one byte at a time, each within the read time-out, ends at
// the call's deadline as a time-out and fails as the step fails on any other: the run
// stops with the step's error for the adviser, the quote not submitted.
#include <gtest/gtest.h>

#include "application/wizard/window/tests/submissionstepsfixture.h"
#include "services/servicelimits.h"

namespace vx::wizard::testing {
namespace {

using vx::testing::TFakeReply;

class SubmissionDeadline : public TSubmissionStepsTest {
protected:
    void TearDown() override {
        SetServiceLimits(TServiceLimits{});
        TSubmissionStepsTest::TearDown();
    }
};

TEST_F(SubmissionDeadline, ADrippedQuoteDetailEndsTheRunAsATimeOut) {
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

}  // namespace
}  // namespace vx::wizard::testing
