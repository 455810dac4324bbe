#pragma once
// The three questions a retrenchment premium waiver must pass before its rider can be
// edited, and the verdict on the answers.
#include <array>
#include <string_view>

namespace vx::benefits {

// An answer as its radio group holds it: none chosen, "Yes" (item 0) or "No" (item 1).
enum class TWaiverAnswer { None = -1, Yes = 0, No = 1 };

struct TWaiverQuestion {
    const char* Group;  // the radio group's name
    std::string_view Text;
    TWaiverAnswer Qualifies;
};
inline constexpr std::array<TWaiverQuestion, 3> kWaiverQuestions{{
    {"FamilyBusinessRG", "Is the insured life employed in a family business?", TWaiverAnswer::No},
    {"ContractWorkerRG",
     "Is the insured life a contract worker, seasonal worker, part-time worker (<25 hours per 5 day work week),   "
     "temporary worker or casual worker?",
     TWaiverAnswer::No},
    {"EmployedRG",
     "Has the insured life been continuously employed in a a permanent full-time job for at least two years, and at "
     "least one year with his/her current employer?",
     TWaiverAnswer::Yes},
}};

inline constexpr std::string_view kWaiverUnanswered = "Please ensure that all the questions are answered.";
inline constexpr std::string_view kWaiverNotAvailable =
    "The retrenchment premium waiver is not available based on the insured life's occupation.";

// Empty when the answers qualify, else the message that says why not: an unanswered
// question first, then the occupation.
std::string_view RetrenchmentWaiverRefusal(const std::array<TWaiverAnswer, 3>& answers);

}  // namespace vx::benefits
