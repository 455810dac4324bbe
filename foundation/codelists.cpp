/*
 * Compares codes with fixed or given lists and converts colour numbers, keeping no state.
 */
#include "foundation/codelists.h"

#include "platform/textfmt.h"

namespace vx {

// An empty list gives false.
bool IsInCodeList(std::string_view Text, std::initializer_list<std::string_view> Codes) {
    for (std::string_view c : Codes)
        if (SameText(Text, c)) return true;
    return false;
}

bool IsInCodeList(std::string_view Text, const std::vector<std::string>& Codes) {
    for (const std::string& c : Codes)
        if (SameText(Text, c)) return true;
    return false;
}

bool IsUAGroupBenefitType(std::string_view BenefitType) {
    return IsInCodeList(BenefitType, {"RFTA", "RFTS", "UA"});
}

bool IsSUGroupBenefitType(std::string_view BenefitType) { return IsInCodeList(BenefitType, {"IMVS", "SU"}); }

bool IsPackage501To505(int PackageCode) { return PackageCode >= 501 && PackageCode <= 505; }

// Compares text, not numbers, so the leading zero counts: "33872" is no match for "033872".
bool IsPortfolioBrokerCode(std::string_view BrokerCode) {
    // Whole codes only; the older substring test took "0338" or "," for a broker.
    for (std::string_view c : {"030043", "033872", "022872", "024574", "023339"})
        if (BrokerCode == c) return true;
    return false;
}

// Red sits in the lowest byte: 255, 128, 0 gives 255 + 128 x 256 = 33023, or 0x0080FF.
std::uint32_t RGBColor(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue) {
    return static_cast<std::uint32_t>(Red) | static_cast<std::uint32_t>(Green) << 8 |
           static_cast<std::uint32_t>(Blue) << 16;
}

// Red and blue change places and the top byte of the input is dropped: 0x0080FF becomes
// 0xFFFF8000.
std::uint32_t ColorRefToAlphaColor(std::uint32_t ColorRef) {
    const std::uint32_t r = ColorRef & 0xFF, g = (ColorRef >> 8) & 0xFF, b = (ColorRef >> 16) & 0xFF;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace vx
