#include "quoteservice/quotehelper.h"

#include <array>

#include "productmodel/definitions/longevitypairs.h"

namespace vx {

namespace {
constexpr std::array<std::string_view, 4> kIncomeProtectorCodes{"DMIO", "GMII", "TIRP", "GMIT"};
}  // namespace

// The pairs stand once, with the product rules that the engine reads them from.
std::string TFQuoteHelper::GetLongevityLink(std::string_view TableCode) { return vx::GetLongevityLink(TableCode); }

std::string TFQuoteHelper::GetLongevityBenefitLink(std::string_view TableCode) {
    return vx::GetLongevityBenefitLink(TableCode);
}

bool TFQuoteHelper::IsIncomeOrTemporaryIncomeProtector(std::string_view ATableCode) {
    for (std::string_view code : kIncomeProtectorCodes)
        if (code == ATableCode) return true;
    return false;
}

void TFQuoteHelper::UpdateCalcForLifeAssured(TKDesignerQuoteDataEntity&) {}

std::string TFQuoteHelper::GetBenefitDescription(TKDesignerQuoteDataEntity&) { return {}; }

std::string TFQuoteHelper::GetRiderBenefitDescription(TKDesignerQuoteDataEntity&) { return {}; }

void TFQuoteHelper::InitializeBenefitAndRiderDescriptions(TKDesignerQuoteDataEntity*) {}

std::unique_ptr<TStringList> TFQuoteHelper::GetListFrequency(TKDesignerQuoteDataEntity&, std::string_view) {
    return std::make_unique<TStringList>();
}

}  // namespace vx
