// The verdict on the retrenchment waiver's three questions.
#include <gtest/gtest.h>

#include "quotebuilder/benefits/core/waiverrules.h"

namespace vx::benefits {
namespace {

constexpr TWaiverAnswer Y = TWaiverAnswer::Yes, N = TWaiverAnswer::No, U = TWaiverAnswer::None;

TEST(RetrenchmentWaiver, OnlyNoNoYesQualifiesAndAnUnansweredQuestionIsNamedFirst) {
    const struct {
        std::array<TWaiverAnswer, 3> Answers;
        std::string_view Refusal;
    } rows[] = {
        {{N, N, Y}, ""},
        {{Y, N, Y}, kWaiverNotAvailable},  // a family business
        {{N, Y, Y}, kWaiverNotAvailable},  // a contract worker
        {{N, N, N}, kWaiverNotAvailable},  // not employed long enough
        {{Y, Y, N}, kWaiverNotAvailable},
        {{U, N, Y}, kWaiverUnanswered},
        {{N, U, Y}, kWaiverUnanswered},
        {{N, N, U}, kWaiverUnanswered},
        {{Y, U, N}, kWaiverUnanswered},  // unanswered wins over a refusing answer
        {{U, U, U}, kWaiverUnanswered},
    };
    for (const auto& r : rows)
        EXPECT_EQ(RetrenchmentWaiverRefusal(r.Answers), r.Refusal)
            << static_cast<int>(r.Answers[0]) << static_cast<int>(r.Answers[1]) << static_cast<int>(r.Answers[2]);
}

}  // namespace
}  // namespace vx::benefits
