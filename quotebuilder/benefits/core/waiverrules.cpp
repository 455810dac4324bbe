/*
 * Compares each answer with the qualifying one at the same index, so the caller must pass the
 * answers in the order of kWaiverQuestions.
 */
#include "quotebuilder/benefits/core/waiverrules.h"

namespace vx::benefits {

std::string_view RetrenchmentWaiverRefusal(const std::array<TWaiverAnswer, 3>& answers) {
    bool qualifies = true, unanswered = false;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        qualifies = qualifies && answers[i] == kWaiverQuestions[i].Qualifies;
        unanswered = unanswered || answers[i] == TWaiverAnswer::None;
    }
    // No question has None as its qualifying answer, so an open question fails this test too.
    if (qualifies) return {};
    return unanswered ? kWaiverUnanswered : kWaiverNotAvailable;
}

}  // namespace vx::benefits
