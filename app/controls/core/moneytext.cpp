#include "app/controls/core/moneytext.h"

#include <vector>

#include "platform/textfmt.h"

namespace vx::controls {

double MoneyTextValue(std::string_view text, const TFormatSettings& fs) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c == fs.ThousandSeparator || c == ' ' || c == '\b') continue;
        kept.push_back(c);
    }
    std::string trimmed = Trim(kept);
    if (trimmed.empty()) trimmed = "0";
    double value = 0;
    return TryStrToFloat(trimmed, value, fs) ? value : 0.0;
}

std::string MoneyValueText(double value, const TFormatSettings& fs) { return FloatToStr(value, fs); }

bool HidesLoneZero(std::string_view text, bool allowZeroValueForMoney) {
    return !allowZeroValueForMoney && text == "0";
}

namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (i + n > text.size()) n = text.size() - i;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::string FilterTypedText(std::string_view text, int maxLength, TEditType type, std::string_view validChars) {
    std::vector<std::string_view> chars = Characters(text);
    if (maxLength > 0 && static_cast<int>(chars.size()) > maxLength) chars.resize(static_cast<std::size_t>(maxLength));
    const std::vector<std::string_view> valid = Characters(validChars);
    std::string out;
    for (std::string_view c : chars) {
        if (type == TEditType::etValidChars) {
            bool found = false;
            for (std::string_view v : valid) found = found || v == c;
            if (!found) continue;
        }
        if (type == TEditType::etNumeric && !(c.size() == 1 && c[0] >= '0' && c[0] <= '9')) continue;
        out.append(c);
    }
    return out;
}

}  // namespace vx::controls
