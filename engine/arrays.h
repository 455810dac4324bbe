#pragma once
// The engine arrays a calculation works on: the current benefit and its riders, and
// the lives of the quote, copied from the quote before pricing and thrown away after.
// Element 0 of each array is never filled; element 1 of the benefit array is the
// current benefit, 2, 3, ... its riders in the order of the rider table; element k of
// the life array is the life of the k-th life-role row.
#include <string>
#include <string_view>

#include "quotemodel/records/enginerecords.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

// Sizes the array afresh (riders + 2) and fills the current benefit and its riders.
// The rider table is put back on its row.
void LoadBenefitArray(TBenefitArray& Benefits, TKDesignerQuoteDataEntity& Quote);
// Sizes the array afresh (life roles + 1) and fills one element per life-role row.
// The quote's current rows are put back, also when a value cannot be read.
void LoadLifeAssuredArray(TLifeAssuredArray& Lives, TKDesignerQuoteDataEntity& Quote);

// The product model's benefit level of a table code ("S" for a rider priced on its
// own, ...).
std::string GetBenefitLevel(std::string_view TableCode);
// Each loading amount x the product's loading factor x 12 / 10000, rounded to 5
// decimals, summed.
double CalcFixedLoading(double OccupationLoading, double AvocationLoading, double MedicalLoading,
                        std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode);
// (medical + avocation + occupation) / 100, rounded to 5 decimals.
double CalcPercentageLoading(double AvocationPercentage, double OccupationPercentage, double MedicalPercentage);

}  // namespace vx::engine
