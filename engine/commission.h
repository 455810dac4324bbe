#pragma once
// Adviser commission: first- and second-year commission of every element of a priced
// benefit array, the upfront and as-and-when values of investments, the as-and-when
// amount, the quote's commission totals, and the term and annuity helpers that
// commission and the investment charges share.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/premiumrates.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

struct TBenefitCommission {
    std::vector<double> FirstYear;   // per element, VAT included; element 0 unused
    std::vector<double> SecondYear;  // likewise
    double UpfrontValue = 0;
    double AsWhenValue = 0;
    double AsAndWhenAmount = 0;  // only with AsAndWhenShare
};

// Commission of elements 1.. of Benefits, the main element (1) deciding the branch and
// giving the commission shares. FirstYear and SecondYear come in with the caller's
// values (a single-premium annuity leaves them as they are). With AsAndWhenShare
// the as-and-when amount of the risk and waiver elements is added up (the fund
// projection asks without it). Frequency 1 is annual, anything else monthly.
void CalcBenefitCommission(const TBenefitArray& Benefits, std::int32_t Frequency, TBenefitCommission& Result,
                           bool AsAndWhenShare, TPremiumRates& Rates = ProductModelPremiumRates());
// The same on the quote's current benefit: the as-and-when amount goes to
// BenefitCommissionAsAndWhenAmount.
void CalcBenefitCommission(const TBenefitArray& Benefits, std::int32_t Frequency, TBenefitCommission& Result,
                           TKDesignerQuoteDataEntity& Quote, TPremiumRates& Rates = ProductModelPremiumRates());

// "UA": min(remaining, max(66 - ANB, 10), 25); else min(remaining, max(75 - ANB, 10), 15).
std::int32_t CommissionDiscountTerm(std::int32_t RemainingSavingsTerm, std::int32_t ANB, std::string_view BnfType);
// In months: the initial savings term up to 60, else half the discount term in months
// held between 60 and 120.
double CalcExitFeeTerm(std::int32_t CommDiscTerm, std::int32_t InitialSavingsTerm);
// The rate per period of an annual rate.
double FrequencyRate(double AnnualRate, double Frequency);
// The annuity-due factor at 6 % a year of Frequency payments a year over term years.
double AFactor(std::uint32_t Frequency, double term);

// The quote's first- and second-year commission totals, with the commission on the
// policy fee and value-adds; the current rows are put back on every way out.
void CalcTotalCommission(TKDesignerQuoteDataEntity& Quote, TPremiumRates& Rates = ProductModelPremiumRates());

}  // namespace vx::engine
