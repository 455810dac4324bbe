#pragma once
// The code groups the calculation service steers by (term types, table codes and
// funding options, each compared without letter case unless said), and its small
// helpers that need nothing of the quote: the life-risk share of a sum assured, the
// benefit category of a term type and the future-cover growth factor; membership in a
// fixed code list (exact letter case) and the roundings every pricing step uses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace vx::engine {

inline bool IsOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

template <std::size_t M>
bool IsOneOf(std::string_view code, const std::array<std::string_view, M>& codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

double R2(double v);
double R5(double v);
double Round8(double v);

std::int32_t CalendarYear(TDateTime Date);

bool IsWholeLifeTermType(std::string_view BnfType);
bool IsFuneralType(std::string_view BnfType);
// The one group compared exactly, letter case included.
bool IsEducationProviderType(std::string_view BnfType);
bool IsSinglePremiumOption(std::string_view FundingOption);
bool IsReturnOfPremiumType(std::string_view BnfType);
bool IsFutureCoverCode(std::string_view BnfType);
bool IsSecondDeathCode(std::string_view TableCode);
bool IsTermCoverType(std::string_view BnfType);
bool IsWaiverType(std::string_view BnfType);
bool IsLumpSumRiskType(std::string_view BnfType);
bool IsReinstatementType(std::string_view BnfType);
bool IsNoDiscountTableCode(std::string_view TableCode);
bool IsCoverReductionFrom56Code(std::string_view TableCode);
bool IsCoverReductionFrom61Code(std::string_view TableCode);
bool IsCoverReductionFrom66Code(std::string_view TableCode);
bool IsTenPercentReductionCode(std::string_view TableCode);
bool IsTwentyPercentReductionCode(std::string_view TableCode);

// The share of Amount counted as life risk at an age: 15 % below 36, 45 % to 45,
// 65 % to 55, 75 % from 56; not rounded.
double LifeRiskAgeFactor(std::int32_t Age, double Amount);

// The benefit category of a term type with its group code: 1 "DMIO" (income
// benefits), 2 "BMFY" (disability), 4 "WDLS" (life); 0 and an empty code for any
// other type.
std::int32_t GetBenefitCodeCategory(std::string_view BnfType, std::string& GroupCode);

// Future cover growing at 7.5 % a year over Term years. "FCOYEAR1" sets FCAmount
// from TotFCAmount; "TOTFCO" sets TotFCAmount from FCAmount; whole units, half away
// from zero. Any other request changes nothing. A term below 1 has no growth factor
// and is refused (EArgumentOutOfRangeException) by both requests.
void CalcFutureCover(std::string_view Request, std::int32_t Term, double& FCAmount, double& TotFCAmount);

}  // namespace vx::engine
