#pragma once
// Small shared predicates over product codes, and colour numbers.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// True when Text equals one of the codes, ignoring case (ASCII).
bool IsInCodeList(std::string_view Text, std::initializer_list<std::string_view> Codes);
bool IsInCodeList(std::string_view Text, const std::vector<std::string>& Codes);

// "RFTA", "RFTS" or "UA", ignoring case.
bool IsUAGroupBenefitType(std::string_view BenefitType);
// "IMVS" or "SU", ignoring case.
bool IsSUGroupBenefitType(std::string_view BenefitType);
// Packages 501 to 505.
bool IsPackage501To505(int PackageCode);
// One of the portfolio broker codes 030043, 033872, 022872, 024574, 023339
// (a whole code: a fragment of one is not a broker code).
bool IsPortfolioBrokerCode(std::string_view BrokerCode);

// Colour number red + green x 256 + blue x 65536.
std::uint32_t RGBColor(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);
// The opaque ARGB colour (alpha 255) of a colour number of that form.
std::uint32_t ColorRefToAlphaColor(std::uint32_t ColorRef);

}  // namespace vx
