#include "engine/fundbuildup.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/enginecodes.h"
#include "foundation/rounding.h"

namespace vx::engine {

namespace {

bool OneOf(std::string_view v, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), v) != codes.end();
}

// Half the years to a target age, held to 20.
std::int32_t HalfTo20(double Years) { return std::min(static_cast<std::int32_t>(Years * 0.5), 20); }

std::int32_t RuleTerm(const TBenefit& m, std::int32_t anb, std::int32_t anb2) {
    if (m.GuaranteedOption == "C") return 10;
    if (m.BnfType == "EP") return 5;
    if (OneOf(m.TableCode, {"RFTS", "RFTA"})) return m.CoverTerm;
    if (OneOf(m.TableCode, {"WDLM", "ACHV"})) return 5;
    if (OneOf(m.TableCode, {"WDFB", "FUPR", "FUPC"})) return 10;
    if (m.TableCode == "DMFP") return HalfTo20(std::min(65 - anb, 35));
    if (m.TableCode == "DMWP") return HalfTo20(std::max(std::min(80 - anb, 35), 15));
    if (m.TableCode == "WDLT") return std::max(HalfTo20(80 - std::min(anb, anb2)), 5);
    if (m.BnfType == "PH")
        return std::min(std::clamp(static_cast<std::int32_t>(m.CoverTerm * 0.5), 5, 10), m.CoverTerm);
    if (OneOf(m.BnfType, {"AC", "TF"})) return std::min(static_cast<std::int32_t>((65 - anb) * 0.6), 10);
    if (OneOf(m.BnfType, {"TR", "DT", "HT", "GV", "GT", "GB", "GS", "ST", "SR", "SA"})) return m.CoverTerm;
    return -1;
}

}  // namespace

std::int32_t GuaranteeTermByRule(const TBenefit& Main, std::int32_t ANB1, std::int32_t ANB2) {
    const std::int32_t term = RuleTerm(Main, ANB1, ANB2);
    return IsSinglePremiumOption(Main.FundingOption) ? Main.SteppedTerm : term;
}

double FrequencyFactor(std::int32_t Freq) { return Freq == 1 ? 1.0 : 11.5; }

std::int32_t RiskProjectionLength(std::int32_t& CoverTerm, bool WholeLife, bool SpecialQuote,
                                  std::int32_t SpecialQuoteCoverTerm) {
    std::int32_t length =
        SpecialQuote && SpecialQuoteCoverTerm != 0 && WholeLife ? SpecialQuoteCoverTerm : std::min(CoverTerm, 25);
    if (WholeLife && CoverTerm < 15) {
        length = 15;
        CoverTerm = 15;
    }
    return length;
}

void LastSurvivorRates(DArray& Rates, const DArray& SecondRates, double& Tpx, double& Tpy) {
    Tpx = 1;
    Tpy = 1;
    for (std::size_t j = 0; j < Rates.size(); ++j) {
        const double before = Tpx + Tpy - Tpx * Tpy;
        Tpx = RoundToDecimals((1 - Rates[j]) * Tpx, 9);
        Tpy = RoundToDecimals((1 - (j < SecondRates.size() ? SecondRates[j] : 0)) * Tpy, 9);
        Rates[j] = RoundToDecimals(1 - (Tpx + Tpy - Tpx * Tpy) / before, 5);
    }
}

}  // namespace vx::engine
