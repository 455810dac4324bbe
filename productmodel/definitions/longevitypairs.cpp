/*
 * Links main benefits and longevity riders through one table searched in both directions, and
 * chooses the underwriting option of the quote's current benefit. The setter only stores what the
 * choosing function returns.
 */
#include "productmodel/definitions/longevitypairs.h"

#include <array>
#include <utility>

#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using TPair = std::pair<std::string_view, std::string_view>;  // main benefit, longevity rider

// No code stands twice on the same side, so each search has a single answer: DMIO gives PAIO, and
// PAIO gives DMIO back. A new pair must keep this.
constexpr std::array<TPair, 16> kLongevityPairs{{
    {"BALY", "TAOL"}, {"BALT", "TACL"}, {"BALD", "TADL"}, {"JALC", "FAAL"},
    {"JALF", "FACL"}, {"JALE", "FADL"}, {"BMFY", "TAXL"}, {"BMFT", "TAYL"},
    {"BMFD", "TAZL"}, {"JMFC", "FAXL"}, {"JMFF", "FAYL"}, {"JMFE", "FAZL"},
    {"DMIO", "PAIO"}, {"GMII", "GAII"}, {"HMWF", "CACL"}, {"HMWG", "CAEL"},
}};

}  // namespace

std::string GetLongevityLink(std::string_view BenefitCode) {
    for (const TPair& p : kLongevityPairs)
        if (p.first == BenefitCode) return std::string(p.second);
    return {};
}

std::string GetLongevityBenefitLink(std::string_view Code) {
    for (const TPair& p : kLongevityPairs)
        if (p.second == Code) return std::string(p.first);
    return {};
}

std::string UnderwritingOptionOfCurrentBenefit(const TKDesignerQuoteDataEntity& Quote,
                                               const std::function<bool()>& InteractiveAllowed) {
    if (Quote.IsLifeInteractiveDiscountNo()) return "P";
    // The function is tested before it is called, since calling an empty std::function throws;
    // without one the option is "P".
    return InteractiveAllowed && InteractiveAllowed() ? "A" : "P";
}

void SetUnderwritingOptionOnCurrentBenefit(TKDesignerQuoteDataEntity& Quote,
                                           const std::function<bool()>& InteractiveAllowed) {
    Quote.SetBenefitUnderwritingOption(UnderwritingOptionOfCurrentBenefit(Quote, InteractiveAllowed));
}

}  // namespace vx
