#pragma once
// The office premiums of a benefit array: forward from the sums assured, the same on
// the unloaded commuted risk rates (the loading pass), or in reverse, solving the sums
// assured from a target total premium and pricing them.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/crr.h"
#include "engine/investmentcharges.h"
#include "engine/premiumrates.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

struct TPremiumRequest {
    std::string_view Request = "BNFPRMS";  // or "REVBNFPRMS"
    TDateTime CalcDate = 0;
    bool CPIIndicator = false;
    std::int32_t CPICount = 0;
    std::int32_t Freq = 12;  // 1 annual
    bool NBRateIndicator = true;
    bool PremiumUnchangedIndicator = false;  // reverse: keep the target, the rest in the main element
    bool SpecialQuote = false;
    TLumoraUserDetails UserDetails;
    double VIP = 0;
    bool DoLoading = false;  // the loading pass, whatever Request says
};

// A request at new-business rates without a CPI step, the premiums free to change.
inline TPremiumRequest NewBusinessRequest(std::string_view Request, TDateTime CalcDate, std::int32_t Freq,
                                          bool SpecialQuote, const TLumoraUserDetails& UserDetails) {
    TPremiumRequest rq;
    rq.Request = Request;
    rq.CalcDate = CalcDate;
    rq.Freq = Freq;
    rq.SpecialQuote = SpecialQuote;
    rq.UserDetails = UserDetails;
    return rq;
}

// The commuted-risk-rate step; by default CalcCRR on the product model's rates.
using TCRRStep = std::function<void(const TCRRRequest&, TBenefitArray&, const TLifeAssuredArray&)>;

// Prices elements 1.. of Benefit (1 the main benefit) in place. TotalMainBenefitPremium
// is the total out (forward and loading pass) or the target in (reverse pass). The
// reverse pass raises EDERoziValidationException "PM0156" when the target does not
// cover the fixed premiums and fees, an amount has no room below its cap, or a
// level-3 rider's amount is above the solved one; with nothing left to solve it tells
// "PM0150" and prices the amounts as they stand. Elements whose amount is entered or
// capped count as fixed, their premiums summed. Any other request with DoLoading
// false changes nothing.
void CalcPremiums(const TPremiumRequest& Rq, double& TotalMainBenefitPremium, TBenefitArray& Benefit,
                  TLifeAssuredArray LifeAssured, TPremiumRates& Rates = ProductModelPremiumRates(),
                  const TCRRStep& CRR = {});

}  // namespace vx::engine
