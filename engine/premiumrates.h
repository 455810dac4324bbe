/*
 * Gives the premium steps one interface for the rates they need, so the arithmetic does not depend
 * on where a rate is stored. CalcPremiums takes a source by reference, falls back to
 * ProductModelPremiumRates() and hands the same object to the loading, fee and commission steps.
 * Most lookups are keyed by table code, funding option and package code, and some mix the
 * element's codes with the main benefit's. The members are virtual but not pure, so a derived
 * source overrides the ones it wants and inherits the rest.
 */
#pragma once
// Where the office-premium steps (loadings, fees, commission) get their product-model
// facts. The product-model source asks the data-access lookups and the product
// definitions; tests and benchmarks may put their own in its place.
#include <cstdint>
#include <string_view>

#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// No member is const, so a source may keep state, such as a cache, while it answers. It has to
// outlive the pricing call, which holds it by reference.
class TPremiumRates {
public:
    virtual ~TPremiumRates() = default;

    // Expense loadings: each fills one group of Loadings (factors as fractions).
    virtual void UnderwritingExpense(TExpenseLoadings& Loadings, std::string_view TableCode,
                                     std::string_view FundingOption, std::int32_t PackageCode);
    virtual void StampDutyExpense(TExpenseLoadings& Loadings, std::string_view TableCode,
                                  std::string_view FundingOption, std::int32_t PackageCode);
    virtual void ClaimsExpense(TExpenseLoadings& Loadings, std::string_view TableCode, std::string_view FundingOption,
                               std::int32_t PackageCode);
    virtual void ContingencyMargin(TExpenseLoadings& Loadings, std::string_view TableCode,
                                   std::string_view FundingOption, std::int32_t PackageCode);
    virtual void LapseExpense(TExpenseLoadings& Loadings, std::string_view TableCode, std::string_view FundingOption,
                              std::int32_t PackageCode);
    virtual void SalesFeeExpense(TExpenseLoadings& Loadings, std::string_view TableCode,
                                 std::string_view FundingOption, std::int32_t PackageCode);
    // Also keyed by gender and smoker status. The pricing passes those of an element's first life,
    // even when a second life is covered.
    virtual void ProfitMargin(TExpenseLoadings& Loadings, std::string_view TableCode, std::string_view FundingOption,
                              std::string_view Gender, std::string_view SmokerStatus, std::int32_t PackageCode);
    virtual double HighIncomeIfTrue(std::string_view TableCode, std::string_view FundingOption,
                                    std::int32_t PackageCode);
    virtual double HighIncomeIfFalse(std::string_view TableCode, std::string_view FundingOption,
                                     std::int32_t PackageCode);
    virtual double CompulsoryGrowthPercentage(std::string_view TableCode, std::string_view FundingOption,
                                              std::int32_t PackageCode);
    // A return-of-premium element is rated from the main benefit, so the key carries the main
    // benefit's codes next to the element's own table code.
    virtual double ROPRate(std::int32_t ANB, std::int32_t MainPackageCode, std::string_view TableCode,
                           std::string_view MainFundingOption, std::string_view MainTableCode);

    // Fees.
    virtual double PolicyFee(std::string_view TableCode, std::string_view FundingOption,
                             std::string_view UnderwritingOption, std::int32_t PackageCode);
    virtual double YearlyAdjustFactor();
    // The codes are adjacent string views here and in the other lookups, so swapped arguments
    // compile without complaint.
    virtual double TpfFix(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode);
    virtual double TpfVar(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode);
    virtual void MinMaxFactors(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode,
                               double& MinFact, double& MaxFact);

    // Commission.
    virtual double CommissionUpfrontDefaultPercentage();
    virtual double MAXAWCOM(std::int32_t PackageCode, std::int32_t CommissionTerm, std::string_view MainTableCode,
                            std::string_view MainFundingOption, std::string_view BnfType);
    virtual double VATP();  // fraction
    virtual double VAT();   // fraction
    virtual double KRate(std::string_view MainTableCode, std::string_view MainFundingOption,
                         std::int32_t PackageCode);
    virtual double Commpf1(std::string_view MainTableCode, std::string_view MainFundingOption,
                           std::int32_t PackageCode);
    virtual double Commpf2(std::string_view MainTableCode, std::string_view MainFundingOption,
                           std::int32_t PackageCode);
    // Mixed key: the table code has no Main prefix while the funding option is the main benefit's.
    virtual double SffDC(std::string_view TableCode, std::string_view MainFundingOption, std::int32_t PackageCode);
    virtual double BenefitCommissionMaximum(std::string_view TableCode, std::string_view MoneySource);
    // The longest as-and-when commission term at the tariff date.
    virtual std::int32_t MaxAWCommTerm();
    // The only lookup here that takes a date; the others leave the date to the source.
    virtual double AsAndWhenRatePercentage(std::string_view TableCode, std::int32_t Term, TDateTime RateDate);

    // Cover limits of the reverse solve.
    virtual void OccupationProfessionalIndicator(std::int32_t Occupation, bool& MedicalProfessional,
                                                 bool& Professional);
    // Fills three limits at once, and the reverse solve picks one by occupation. The outputs are
    // neighbouring doubles in the order professional, medical, standard, so an override has to
    // keep that order.
    virtual void MaxSumAssured(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode,
                               double& Professional, double& MedicalProfessional, double& Standard);
};

// The product model's facts (the data-access lookups and the product definitions).
TPremiumRates& ProductModelPremiumRates();

}  // namespace vx::engine
