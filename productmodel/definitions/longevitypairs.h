#pragma once
// The pairs of main benefits and the longevity riders that attach to them, and the
// rule that sets a benefit's underwriting option before it is priced. They sit with
// the product rules so that the engine can use them without the quote service.
#include <functional>
#include <string>
#include <string_view>

namespace vx {

class TKDesignerQuoteDataEntity;

// The longevity rider linked to a main-benefit code; empty when the code has none.
// Codes compare exactly, letter case included.
std::string GetLongevityLink(std::string_view BenefitCode);
// The reverse: the main-benefit code a longevity rider code attaches to; empty when
// the code is not a paired rider.
std::string GetLongevityBenefitLink(std::string_view Code);

// The underwriting option of the current benefit: "P" when the current life takes no
// interactive discount; otherwise "A" when interactive pricing is allowed on the
// benefit, else "P". InteractiveAllowed is asked only when the life's answer leaves
// it open.
std::string UnderwritingOptionOfCurrentBenefit(const TKDesignerQuoteDataEntity& Quote,
                                               const std::function<bool()>& InteractiveAllowed);
// Writes that option to BenefitUnderwritingOption.
void SetUnderwritingOptionOnCurrentBenefit(TKDesignerQuoteDataEntity& Quote,
                                           const std::function<bool()>& InteractiveAllowed);

}  // namespace vx
