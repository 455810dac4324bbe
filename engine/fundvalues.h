#pragma once
// The year-by-year projection of a benefit set prepared by the fund build-up: the
// reserve accounts of a risk main benefit at a high and a low rate, the guarantee-term
// search, the illustration rows, and the fund of an investment main benefit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/investmentcharges.h"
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

// Projects Benefits (element 0 empty, 1 the main benefit) year by year into
// IllustrativeValues rows 1..Term; GuaranteeTerm is searched when it comes in as -1.
void ProjectFundValues(TKDesignerQuoteDataEntity& DAOFQuote, const TFundProjectionInputs& In,
                       std::int32_t& GuaranteeTerm, TBenefitArray& Benefits, const TLifeAssuredArray& LifeAssureds,
                       std::vector<TIllustrativeValues>& IllustrativeValues, double& MatValue, double& ROPValue);

}  // namespace vx::engine
