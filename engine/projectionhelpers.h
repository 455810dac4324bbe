#pragma once
// Small helpers of the projections and the investment charges: the retirement-booster
// test, the single-premium interim rate and administration charge, the premium band of
// the single-premium administration charge, the surrender-value factors of a product
// and its tiered premium charge.
#include <cstdint>
#include <string_view>

#include "platform/exceptions.h"

namespace vx::engine {

// Surrender-value parameters of a product; minpup, minsuv, minsvi, p, q and x as
// fractions, the others as stored.
struct TSurrenderValueFactors {
    std::int32_t term = 0;
    double minpup = 0, minsuv = 0, minsvi = 0;
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
    double m = 0, n = 0;
    double p = 0, q = 0, x = 0;
};

// A single premium outside every band of the administration charge.
class EAMAPremiumOutOfRange : public Exception {
public:
    using Exception::Exception;
};

bool QualifiesForRetirementBooster(std::string_view TableCode, std::string_view FundingOption,
                                   std::string_view GrowthType, std::int32_t PackageCode, double GrowthPercentage);
// A fraction.
double GetSinglePremiumInterimInterestRate();
double GetAdministrationCharge(std::string_view TableCode, std::string_view FundingOption,
                               std::string_view ComVolIndicator, std::int32_t PackageCode, double Premium);
// The administration charge in percent of the band that holds the premium. Without any
// band, 999999999 and more give 0; a premium no band holds raises
// EAMAPremiumOutOfRange "Premium out of range for Single Premium AMA".
double CheckAMAPremiumRange(double Premium);
// The product's factors; without a product row the fields keep Initial's values.
TSurrenderValueFactors GetSurrenderValueFactors(std::string_view TableCode, std::string_view FundingOption,
                                                std::int32_t PackageCode, const TSurrenderValueFactors& Initial = {});
// An amount; raises when no premium band holds the premium.
double GetTieredPremiumCharge(std::string_view TableCode, std::string_view FundingOption,
                              std::string_view ComVolIndicator, std::int32_t PackageCode, std::int32_t Term,
                              std::int32_t Freq, double Premium);

}  // namespace vx::engine
