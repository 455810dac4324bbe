#pragma once
// The year-by-year fund of an investment main benefit: monthly growth inside each
// year, one illustration row a year with the fund value, charges, invested amount,
// accumulated administration fee, loyalty bonus, surrender values, exit fee and the
// guaranteed value; the reduction in yield after the last year.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// The figures a fund projection asks of the product rules, so that a projection can
// be checked against rates of its own.
class TInvestmentSources {
public:
    virtual ~TInvestmentSources() = default;
    // The month's fund charge (a fraction) with the internal and external fund
    // administration fees (percentages).
    virtual double FundChargePerc(const TBenefit& Main, std::int32_t Freq, double Premium, double FundSize,
                                  std::uint32_t ExitTermMonths, std::uint32_t Month, double& InternalFeePerc,
                                  double& ExternalFeePerc) = 0;
    // The monthly growth, and in IStar the same net of the fund charge.
    virtual double InterestRate(const TBenefit& Main, double FundChargePerc, double& IStar) = 0;
    virtual double SurrenderValue(const TBenefit& Main, std::int32_t Month, std::int32_t Freq, double FundValue) = 0;
    // A percentage.
    virtual double ExitFeePercentage(const TBenefit& Main, std::int32_t Month) = 0;
    // A percentage of the premium.
    virtual double AdministrationCharge(const TBenefit& Main) = 0;
    virtual double CommissionMaximum(const TBenefit& Main) = 0;
    virtual void SingleReductionInYield(TBenefit& Main) = 0;
    virtual void RecurringReductionInYield(TBenefit& Main, const TIllustrativeValues& LastRow) = 0;
};

// The engine's own: the investment charges, projection helpers, product rules and
// reduction-in-yield calculation.
TInvestmentSources& ProductInvestmentSources();

// A guarantee rate that means the fund has no guarantee.
inline constexpr double kNoGuaranteeRate = -999;

// The factor that brings a year of monthly premiums to the start of the year at the
// monthly growth IStar: 1 unless premiums are monthly, and 12 at no growth.
double YearPremiumFactor(std::int32_t Freq, double IStar);
// The guaranteed fund's premium factor at a yearly guarantee rate.
double GuaranteePremiumFactor(std::int32_t Freq, double GuaranteeRate);
// A year of monthly interest i: ((1 + i)^12 - 1) / i, 12 at no interest.
double YearInterestSum(double i);

struct TInvestmentProjection {
    std::int32_t Freq = 12;
    std::string BrokerCode;
    double AllocationCharge = 0;             // a fraction of the premium
    double GuaranteeRate = kNoGuaranteeRate;  // yearly, a fraction
    std::uint32_t ExitTermMonths = 0;
    std::int32_t Term = 0;
};

// What lives from one year of a fund projection to the next.
struct TInvestmentFundState {
    double Fund = 0;
    double Guaranteed = 0;
    std::vector<double> SavedPremiums;
};

// One year, Row 1..Term, of the main benefit Benefits[1] (element 0 empty). Rows holds
// rows 0..Term at least; row 0 stands for the year before the first.
void ProjectInvestmentYear(const TInvestmentProjection& P, std::int32_t Row, TDateTime ProjectionDate,
                           std::vector<TBenefit>& Benefits, std::vector<TIllustrativeValues>& Rows,
                           TInvestmentFundState& State, double& MatValue, TInvestmentSources& Sources);

}  // namespace vx::engine
