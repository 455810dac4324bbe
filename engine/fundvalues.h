#pragma once
// The year-by-year projection of a benefit set prepared by the fund build-up: the
// reserve accounts of a risk main benefit at a high and a low rate, the guarantee-term
// search, the illustration rows, and the fund of an investment main benefit.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fundprojection.h"
#include "engine/investmentcharges.h"
#include "engine/premiumrates.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

// What the build-up hands to the projection besides the benefit set.
struct TFundProjectionInputs {
    std::string Request;     // "NBGTERMBUP", "NBFDPRJBUP" or "INVNBPJBUP"
    std::string GrowthCode;  // of the main benefit
    TDateTime CalcDate = 0;
    std::int32_t Term = 0;  // projection length in years
    std::int32_t Freq = 12;
    double PremiumTotal = 0;
    std::int32_t CoverTerm = 0;  // of the main benefit
    double CashWithdrawalFactor = 0;
    double FixedFee = 0;
    double HighRate = 0;
    double LowRate = 0;
    double GuaranteeRate = 0;
    double TaxCreditShare = 0;
    double SurrenderPenalty = 0;
    double MinimumPenalty = 0;
    double CPIAllowance = 0;
    double AllocationCharge = 0;
    double ReturnOfPremiumShare = 0;
    DArray Qx;  // the main benefit's decrement column, by policy year from 0
    double CompoundGrowth = 0;
    double GrowthRate = 0;
    double FF = 11.5;  // frequency factor
    bool SpecialQuote = false;
    TLumoraUserDetails UserDetails;
    std::string BrokerCode;
};

// What a projection asks besides the premium rates and the investment figures: the
// yearly repricing of the in-force set and the commutation factor of an income
// rider's cover. Tests put their own in its place to see what the projection asks.
class TProjectionSources {
public:
    virtual ~TProjectionSources() = default;
    // By default ProjectCPIPremiums with the projection's premium rates.
    virtual void RepriceYear(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request,
                             TDateTime ProjectionDate, std::int32_t CPICount, std::int32_t Freq,
                             double& PremiumTotal, std::string_view GrowthCode, double CG, double GR,
                             double CPIAllowance, TBenefitArray& InForce, const TLifeAssuredArray& LifeAssureds,
                             bool SpecialQuote, const TLumoraUserDetails& UserDetails, TPremiumRates& Rates);
    // By default GetCommutationFactor.
    virtual double CommutationFactor(std::int32_t PackageCode, std::int32_t OutstandingTerm);
};

// The engine's own: ProjectCPIPremiums and the product model's commutation factors.
TProjectionSources& ProductProjectionSources();

// Projects Benefits (element 0 empty, 1 the main benefit) year by year into
// IllustrativeValues rows 1..Term (the rows are added when fewer than Term + 1 come in).
// A risk main benefit ends with GuaranteeTerm at the years projected, or at the term the
// search finds for "NBGTERMBUP"; an investment leaves it as it came.
void ProjectFundValues(TKDesignerQuoteDataEntity& DAOFQuote, const TFundProjectionInputs& In,
                       std::int32_t& GuaranteeTerm, TBenefitArray& Benefits, const TLifeAssuredArray& LifeAssureds,
                       std::vector<TIllustrativeValues>& IllustrativeValues, double& MatValue, double& ROPValue,
                       TPremiumRates& Rates = ProductModelPremiumRates(),
                       TInvestmentSources& Investment = ProductInvestmentSources(),
                       TProjectionSources& Sources = ProductProjectionSources());

}  // namespace vx::engine
