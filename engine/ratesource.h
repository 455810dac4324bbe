/*
 * Gives the pricing and decrement steps one object to ask for rates, with each request a virtual
 * method that has a working default. A caller holds a TRateSource reference, normally the one from
 * ProductModelRates, and a derived class can replace single answers while the rest still come from
 * the product model. Vector results are returned by value and so belong to the caller; a few
 * methods deliver numbers through reference parameters instead. The methods keep no state in the
 * object, so they can be called in any order.
 */
#pragma once
// Where the engine's decrement and pricing steps get their product-model rates. The
// product-model source reads them through the data-access lookups; tests and
// benchmarks may put their own in its place.
#include <cstdint>
#include <span>
#include <string_view>

#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// No method is pure, so a derived class overrides just the rates it wants to supply. An override
// has to repeat the parameter list exactly; marking it override lets the compiler catch a mismatch
// that would otherwise leave the default in use.
class TRateSource {
public:
    // Virtual so that a derived source can be deleted through a TRateSource pointer.
    virtual ~TRateSource() = default;

    // Lump-sum rates, one per age from Age over OutHigh + 1 years.
    virtual DArray DecrementRates(std::int32_t Age, std::int32_t OutHigh, std::int32_t PackageCode,
                                  double IncomeIndex, std::string_view TableCode, std::string_view Gender,
                                  std::string_view SmokerStatus, std::string_view FundingOption);
    // OutHigh comes first and Age second, the other way round from DecrementRates. Natural is a
    // second rate vector that the lookup takes as input; it is const and stays as it was.
    virtual DArray AidsDecrementRates(std::int32_t OutHigh, std::int32_t Age, std::int32_t CalendarYear,
                                      std::int32_t PackageCode, double IncomeIndex, std::string_view TableCode,
                                      std::string_view Gender, std::string_view FundingOption, const DArray& Natural);
    // Base with the accelerator factors (DecType "BASE" or "AIDS") applied.
    virtual DArray AcceleratorFactor(std::string_view TableCode, std::string_view MainBnfType,
                                     std::string_view FundingOption, std::string_view DecType, std::int32_t Age,
                                     std::int32_t OutHigh, std::int32_t PackageCode, DArray Base);
    // Base with the select discount of the first select years applied.
    virtual DArray BaseSelectDiscount(std::string_view TableCode, std::string_view FundingOption, std::int32_t Age,
                                      std::int32_t OutHigh, std::int32_t PackageCode, std::int32_t SelectDuration,
                                      DArray Base);
    // Base is taken by const reference and is not changed, in contrast to the two methods above,
    // which take their own copy. The numbers come before the texts in this list.
    virtual DArray MaritalDiscountFactors(std::int32_t Age, std::int32_t OutHigh, std::int32_t MaritalStatus,
                                          std::int32_t PackageCode, std::string_view Gender,
                                          std::string_view FundingOption, std::string_view TableCode,
                                          const DArray& Base);
    // Depends on the table code but not on age, package or funding option, so calls that differ
    // only in those get the same answer for the same Base.
    virtual DArray SelectDiscountFactors(std::int32_t SelectDuration, std::int32_t OutHigh, const DArray& Base,
                                         std::string_view TableCode);
    // A single number for the whole benefit, not one per year. DecType is a text, as in
    // AcceleratorFactor.
    virtual double DisabilityLoading(std::string_view TableCode, std::string_view OccupationClass,
                                     std::string_view FundingOption, std::string_view DecType,
                                     std::int32_t PackageCode);
    // Takes two table codes, the main benefit's first; both are texts, so the compiler does not
    // notice when they are swapped.
    virtual double DAFPricingFactor(std::string_view MainTableCode, std::string_view TableCode,
                                    std::string_view MainFundingOption, std::int32_t PackageCode,
                                    std::int32_t BenefitLevel);
    // The MDIS discount per year, as long as Template.
    virtual DArray MDISDiscount(std::string_view BnfType, std::string_view Gender, std::int32_t ANB,
                                std::int32_t OutHigh, const DArray& Template);

    // Income roads.
    virtual DArray PHIBaseDecrementalRates(std::string_view MainGrowthCode, std::string_view TableCode,
                                           std::string_view FundingOption, std::int32_t RetirementAge,
                                           std::int32_t WaitingPeriod, std::int32_t Age, std::int32_t PackageCode,
                                           std::int32_t TermHigh, double EscalationRate);
    // The order of the leading texts differs between the three income methods: this one begins
    // with TableCode, the one above with MainGrowthCode, the one below with FundingOption. All are
    // string_view, so a call copied from one to another compiles with the wrong values.
    virtual DArray PHIFUPRDecrementalRates(std::string_view TableCode, std::string_view MainGrowthCode,
                                           std::string_view Gender, std::string_view FundingOption,
                                           std::string_view SmokerStatus, std::int32_t PackageCode, std::int32_t Age,
                                           std::int32_t TermHigh, double EscalationRate, double IncomeIndex);
    // WaitingPeriod, RetirementAge, PaymentTerm, Age and TermHigh follow each other as plain
    // numbers, so check their order at each call.
    virtual DArray PHITIRPDecrementRates(std::string_view FundingOption, std::string_view TableCode,
                                         std::string_view MainGrowthCode, std::int32_t PackageCode,
                                         std::int32_t WaitingPeriod, std::int32_t RetirementAge,
                                         std::int32_t PaymentTerm, std::int32_t Age, std::int32_t TermHigh,
                                         double EscalationRate);
    // Returns nothing; both factors come back through the last two parameters.
    virtual void SmokingAndGenderFactors(std::string_view TableCode, std::string_view FundingOption,
                                         std::int32_t PackageCode, double& SmokingFactor, double& GenderAdjust);
    // Base is the input vector and stays unchanged; the rates are returned as a new vector.
    virtual DArray PHIDiscountRates(std::int32_t Age, std::int32_t TermHigh, std::int32_t PackageCode,
                                    std::string_view TableCode, std::string_view FundingOption, double IncomeIndex,
                                    double Disload, const DArray& Base);

    // Pricing terms of the commuted risk rate.
    virtual double YearlyAdjustFactor();
    virtual double CompulsoryGrowth(std::string_view FundingOption);
    // Benefits is a view and not a copy, so the caller's benefits have to stay in place during the
    // call. K and MainIndex are handed on unchecked.
    virtual double InterestRate(std::span<const TBenefit> Benefits, std::int32_t K, std::int32_t MainIndex,
                                std::int32_t ANB, std::int32_t CPICount);
    // Here Gender stands between Benefits and K, unlike in InterestRate.
    virtual double TableValue(std::span<const TBenefit> Benefits, std::string_view Gender, std::int32_t K,
                              std::int32_t ANB);
    virtual double V1();
    virtual double V2();
    // PostClaimGrowth is the only input; the four references are the results.
    virtual void ELowEHighE1L(double PostClaimGrowth, double& ELow, double& EHigh, double& E1, double& L);
    // Starts with IncomeIndex, a double, followed by whole numbers; a number put in the wrong
    // place converts silently.
    virtual DArray FCODiscountRates(double IncomeIndex, std::int32_t Age, std::int32_t N, std::int32_t PackageCode,
                                    std::string_view TableCode);
    // Takes the same Age, N, PackageCode and TableCode as FCODiscountRates, but gives one number
    // instead of a vector.
    virtual double FutureCoverPercentage(std::int32_t Age, std::int32_t N, std::int32_t PackageCode,
                                         std::string_view TableCode);
    virtual double SmokerAdjustmentFactor(std::int32_t Age, std::int32_t PackageCode, std::string_view SmokerStatus,
                                          std::string_view TableCode);
    // Has the same shape as SmokerAdjustmentFactor, with the gender in place of the smoker status.
    virtual double GenderAdjustmentFactor(std::int32_t Age, std::int32_t PackageCode, std::string_view Gender,
                                          std::string_view TableCode);
    virtual double OccupationalAdjustmentFactor(std::string_view OccupationClass, std::string_view TableCode,
                                                std::int32_t PackageCode);
    // Life-stage funds: the sequence of a product and its pricing growth (per cent) at an
    // age; false when no growth rate applies.
    virtual std::int32_t LifeStageSequence(std::int32_t PackageCode, std::string_view TableCode,
                                           std::string_view FundingOption);
    // Sequence is meant to be the number LifeStageSequence gave for the same product, so that call
    // comes first. Test the returned bool before using PricingGrowth.
    virtual bool LifeStagePricingGrowth(std::int32_t PackageCode, std::string_view GuaranteeOption,
                                        std::string_view TableCode, std::int32_t ANB, std::int32_t Sequence,
                                        double& PricingGrowth);
};

// The product model's rates (the data-access lookups).
TRateSource& ProductModelRates();

}  // namespace vx::engine
