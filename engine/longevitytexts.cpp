// The longevity enhancer payments of the proposal's summary: the cover projected with
// the benefit's growth to the age the enhancer pays at, times the enhancer factor.
#include <cmath>
#include <optional>
#include <string>

#include "engine/pmvalues.h"
#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// The yearly growth factor of the cover; none for a growth option that shows no payment.
std::optional<double> CoverGrowthFactor(TKDesignerQuoteDataEntity& quote, std::string_view growthOption) {
    const std::string type = quote.BenefitGrowthType();
    if (growthOption == "COV" || growthOption == "NON") {
        double g = 0;
        if (type == "DVPI")
            g = TPMDefinitionDSNImpl::GetCPIRate();
        else if (type == "DFIX")
            g = quote.BenefitGrowthPercentage();
        else if (type == "DRDE")
            g = TPMDefinitionDSNImpl::GetRandDollarRate();
        return 1 + g / 100;
    }
    if (growthOption == "PRE") {
        double g = 0;
        if (type == "PVPI")
            g = TPMDefinitionDSNImpl::GetCPIRate();
        else if (type == "PFIX")
            g = quote.BenefitGrowthPercentage() - quote.BenefitFundingOptionPercentage();
        // Premium growth lifts the cover by part of its rate only.
        return 1 + g / 100 * 0.6;
    }
    return std::nullopt;
}

std::string CurrencyText(double value) { return CurrencySymbolText() + Format("%.0n", {value}); }

}  // namespace

std::string TPMValuesDSNImpl::CalcLongevityCriticalIllnessEnhancer(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                   double ABenCover, std::int32_t AANB,
                                                                   std::string_view AGrowthOption) {
    double value = 0;
    if (const std::optional<double> factor = CoverGrowthFactor(DAOFQuote, AGrowthOption)) {
        const double p = TPMDefinitionDSNImpl::GetLongevityEnhancerPercentageFromGen("LCPP");
        value = p * (std::pow(*factor, 80 - AANB) * ABenCover);
    }
    return CurrencyText(value);
}

std::string TPMValuesDSNImpl::CalcLongevityDisabillityOrIPEnhancer(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                   double ABenCover, std::int32_t AANB,
                                                                   std::int32_t AExpAge,
                                                                   std::string_view AGrowthOption) {
    double value = 0;
    if (const std::optional<double> factor = CoverGrowthFactor(DAOFQuote, AGrowthOption))
        value = std::pow(*factor, AExpAge - AANB) * ABenCover;
    if (DAOFQuote.CurrentBenefitHasLongevityDisability())
        value *= TPMDefinitionDSNImpl::GetLongevityEnhancerPercentageFromGen("LDPP");
    else if (DAOFQuote.CurrentBenefitHasLongevityIncome())
        value *= TPMDefinitionDSNImpl::GetLongevityEnhancerPercentageFromGen("LICF");
    return CurrencyText(value);
}

}  // namespace vx
