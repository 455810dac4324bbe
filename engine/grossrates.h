#pragma once
// Investment and rewards figures of the calculation service for the illustrations: the
// gross investment rates of a benefit (low, high and booster), the single-premium gross
// rate, the rewards discount and return-of-premium percentages, the as-and-when
// commission table, the allocation split of a single premium and the quote charges.
// Gross rates are percentages rounded to 1 decimal; commission arguments are per cent.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/exceptions.h"

namespace vx {
class TKDesignerQuoteDataEntity;
class TAnyDBTable;
class TMemTable;
}  // namespace vx

namespace vx::engine {

// The figures of a portfolio that its gross rates build on.
struct TGrossRateValues {
    double LOALow = 0, LOAHigh = 0;  // fractions
    std::string Portfolio;
    double Fee = 0, MFee = 0;  // yearly management fee, per cent
    std::string FundManager;
    double Charge = 0;  // guarantee fund charge, per cent
};

// Where these operations get their product-model facts. The product-model source asks
// the data-access lookups and the product definitions; tests may put their own in its
// place.
class TGrossRateSource {
public:
    virtual ~TGrossRateSource() = default;
    virtual double CumulativeROPPercentage(std::string_view FundingOption, std::string_view TableCode,
                                           std::string_view OvalisStatus, std::int32_t PackageCode);
    virtual double OvalisDiscountPercentage(std::string_view FundingOption, std::string_view TableCode,
                                            std::string_view OvalisStatus, std::int32_t PackageCode);
    virtual TGrossRateValues GrossRateValues(std::string_view TableCode, std::string_view FundingOption,
                                             std::string_view PortfolioCode, std::int32_t PackageCode,
                                             std::int32_t Term);
    virtual double ARate(std::string_view TableCode, std::string_view FundingOption, std::string_view Indicator,
                         double Commission, double LOARate, double Upfront, double Premium, std::int32_t PackageCode,
                         std::int32_t Term);
    // Per cent.
    virtual double BenefitCommissionMaximum(std::string_view TableCode, std::string_view MoneySource);
    // A fraction.
    virtual double SinglePremiumInterimInterestRate();
    // The single-premium administration charge in per cent (raises EAMAPremiumOutOfRange).
    virtual double AMAPremiumCharge(double Premium);
    // A fraction.
    virtual double VAT();
};

TGrossRateSource& ProductModelGrossRates();

// Inputs for which no gross rate can be worked out: a term below one year, or charges
// that take the whole premium.
class EGrossRateInput : public Exception {
public:
    using Exception::Exception;
};

// Percentage: the product's yearly return-of-premium increase (per cent) for the
// membership status; CumulativePercentage five years' worth for each year of the term
// up to ten; ROP2 is ROP1 raised by it.
void CalcCumulativeROPPercentage(std::string_view TableCode, std::string_view FundingOption,
                                 std::string_view OvalisStatus, std::int32_t PackageCode, std::int32_t term,
                                 double ROP1, double& Percentage, double& CumulativePercentage, double& ROP2,
                                 TGrossRateSource& Source = ProductModelGrossRates());
// The guaranteed rewards discount (per cent) of the membership status.
void GetOvalisPercentage(std::string_view TableCode, std::string_view FundingOption, std::string_view OvalisStatus,
                         std::int32_t PackageCode, double& Percentage,
                         TGrossRateSource& Source = ProductModelGrossRates());
// The membership statuses with their discounts (columns StatusCode, Discount).
void GetOvalisStatusAndDisountPercentage(TMemTable& AOvalisTable);
// The as-and-when rate of each commission term below 26 at the rate date (columns Term,
// Percentage).
void GetAsAndWhenCommissionPercentage(TMemTable& APercentageTable, TDateTime ARateDate);

// The split of a single premium's allocation charge into amounts: for "RFTS" the
// administration and advice charges and the interim interest earned between inception
// and payment (raising EAMAPremiumOutOfRange for a premium outside the administration
// bands); for any other code the administration charge alone.
void CalcAllocationChargeAndInterest(std::string_view TableCode, std::string_view MoneySource,
                                     TDateTime InceptionDate, TDateTime PaymentDate, double UpFrontCommission,
                                     double MaxCommission, double Premium, double& AdminAllocationCharge,
                                     double& AdviceAllocationCharge, double& InterimInterest,
                                     TGrossRateSource& Source = ProductModelGrossRates());

// The high and low gross rates of one single-premium investment, and its management fee.
// ComVolIndicator, BnfType, BrokerCode and LifeANB do not enter the rates. A term below
// one year or charges of the whole premium raise EGrossRateInput.
void CalcSingleGrossRate(std::string_view TableCode, std::string_view FundingOption, std::string_view BnfType,
                         std::string_view PortfolioCode, std::string_view ComVolIndicator, std::string_view BrokerCode,
                         std::int32_t PackageCode, std::int32_t term, std::int32_t LifeANB, double MaxCommission,
                         double Prem, TDateTime InceptionDate, TDateTime PaymentDate,
                         std::string_view transFerringFund, double& GrossRateH, double& GrossRateL, double& MFee,
                         TGrossRateSource& Source = ProductModelGrossRates());

// The gross rates of the quote's current investment benefit for the illustrations:
// low and high, and the booster rates with BoosterValue spread over the commission the
// booster gives up. MLOWRATE and MHIGHRATE come from the last row of IllusValues; a rate
// of 0 there leaves the booster rate at the gross rate. A single-premium retirement
// annuity ("RFTS") gets its single-premium rates and no booster rates (0). The adjusted
// rates are not set. The quote's current rows are put back.
void CalcGrossRate(TKDesignerQuoteDataEntity& FQuote, double& GrossRateH, double& GrossRateL,
                   double& GrossRateBoosterH, double& GrossRateBoosterL, double& GrossRateAdjH, double& GrossRateAdjL,
                   double& MFee, TAnyDBTable& IllusValues, double BoosterValue,
                   TGrossRateSource& Source = ProductModelGrossRates());

// The charges of the current benefit. The product model gives no rebate fees, so this
// always ends with the data access's "Function not implemented" failure, after setting
// RebateDUDA to 0; the other outputs are left as they were.
void CalcCharges(TKDesignerQuoteDataEntity& FQuote, double& AdvicePremiumCharge, double& AdviceFundCharge,
                 double& AdminPremiumCharge, double& AdminFundCharge, double& AsWhenAllocationCharge,
                 double& InterestOnLumpSum, double& NetPremium, double& VATPercentage, double& RebateDUDA);

// The gross-rate grid's bands: commission per cent (0, 25, 50, 75, 100) and premium
// (50, 200, 250, 500, 1000, 2500).
double LowerCommissionBand(double Commission);
double UpperCommissionBand(double Commission);
double LowerPremiumBand(double Premium);
double UpperPremiumBand(double Premium);
// The growth indicator of the rate grid: "2" for "PVPI", else by the growth percentage
// ("1" up to 2 % ... "6" up to 20 %); empty outside 0 to 20 %.
std::string GrossRateGrowthIndicator(std::string_view GrowthType, double GrowthPercentage);
// The rate at (Upfront, MaxCommission, Premium) interpolated linearly between the grid's
// corners, Rate(commission, upfront, premium band); an axis whose band has no width
// takes its lower corner.
double InterpolateGrossRate(const std::function<double(double Commission, double Upfront, double Premium)>& Rate,
                            double Upfront, double MaxCommission, double Premium);

}  // namespace vx::engine
