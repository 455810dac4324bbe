/*
 * Routes between the parts of the income section by exact, case-sensitive answers and turns edits
 * and counts into percentages, keeping no state.
 */
#include "application/sections/core/section5.h"

#include "platform/textfmt.h"

namespace vx::section5 {

TPage AfterIntro(std::string_view selfEmployed) { return selfEmployed == "Yes" ? TPage::A : TPage::B; }
TPage AfterIncomePart(bool hasBusinessOverheads) { return hasBusinessOverheads ? TPage::C : TPage::Hub; }
TPage BeforeOverheads(std::string_view selfEmployed) { return selfEmployed == "No" ? TPage::B : TPage::A; }
TPage CountedIncomePart(std::string_view selfEmployed) { return selfEmployed == "Yes" ? TPage::A : TPage::B; }

int PercentageValue(std::string_view text) { return StrToIntDef(Trim(text), -1); }

// An empty edit arrives as -1, which is neither 0 nor above 100, and so passes.
bool IsPercentageAccepted(std::string_view text) {
    const int v = PercentageValue(text);
    // The insurer's wording says "smaller than 100", yet 100 itself has always passed.
    return v != 0 && v <= 100;
}

// With 3 of 12 unanswered the share is 100 - 0.25 x 100 = 75.
float IncomePercentage(int unanswered, int questions) {
    if (questions <= 0) return 100;
    return static_cast<float>(100.0 - static_cast<double>(unanswered) / questions * 100.0);
}

}  // namespace vx::section5
