#pragma once
// Section 5 (income) without a widget: which part the introduction and the parts lead
// to, the two percentage checks of part C and the completion share.
#include <string>
#include <string_view>

namespace vx::section5 {

enum class TPage { Intro, A, B, C, Hub };

// Introduction next: part A for the self-employed ("Yes"), part B otherwise.
TPage AfterIntro(std::string_view selfEmployed);
// Parts A and B next: part C for a life with a business-overheads benefit, else the hub.
TPage AfterIncomePart(bool hasBusinessOverheads);
// Part C back: part B when not self-employed ("No"), part A otherwise.
TPage BeforeOverheads(std::string_view selfEmployed);
// The part the completion counts: A for the self-employed ("Yes"), B otherwise.
TPage CountedIncomePart(std::string_view selfEmployed);

// The whole number in the text; -1 when empty or unreadable.
int PercentageValue(std::string_view text);
// 0 and above 100 are refused; 1 to 100 and an empty edit pass.
bool IsPercentageAccepted(std::string_view text);
inline constexpr const char* kTurnoverPercentageRefused =
    "Percentage of the business turnover is generated from the sale of goods must be greater than 0 and smaller "
    "than 100.";
inline constexpr const char* kOverheadsPercentageRefused =
    "The percentage share of these overheads must be greater than 0 and smaller than 100.";

// 100 - unanswered / questions x 100; 100 when nothing is counted.
float IncomePercentage(int unanswered, int questions);

// The marker of part C: "1" in the store once the page was saved for the life.
inline constexpr const char* kOverheadsMarker = "cbSection5CReserved";

}  // namespace vx::section5
