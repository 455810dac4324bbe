/*
 * Computes the layout, snapping, progress and colour values of the shared widgets in functions
 * that keep no state, so each result depends on its arguments alone.
 */
#include "app/controls/core/customwidgets.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vx::controls {

int TopMenuItemWidth(double width, int count) {
    if (count <= 0) return 0;
    // Rounding up leaves no gap at the right: three items in 1000 get 334 each, 1002 together.
    return static_cast<int>(std::ceil(width / count));
}

std::vector<double> TrackBarLabelCentres(double layoutWidth, int n) {
    std::vector<double> centres;
    if (n <= 0) return centres;
    if (n == 1) return {60};
    const double step = (layoutWidth - 120) / (n - 1);
    // The last centre is set directly so that rounding in the steps cannot shift it. A width of
    // 420 with 4 labels gives 60, 160, 260 and 360.
    for (int i = 0; i < n; ++i) centres.push_back(i == n - 1 ? layoutWidth - 60 : 60 + i * step);
    return centres;
}

bool TrackBarLabelIsLong(std::string_view text) {
    std::istringstream words{std::string(text)};
    int count = 0;
    for (std::string w; words >> w;) ++count;
    return count >= 4;
}

std::string TrackBarLabelText(const std::string& line) {
    const auto eq = line.find('=');
    // Only the first '=' splits, so "a=b=c" shows "b=c".
    if (eq == std::string::npos || eq + 1 == line.size()) return line;
    return line.substr(eq + 1);
}

std::optional<int> TrackBarSnapIndex(const std::vector<double>& snapValues, double x) {
    // A single value forms no pair for the loop, so it matches only when hit exactly.
    if (snapValues.size() == 1 && x == snapValues[0]) return 0;
    for (std::size_t i = 0; i + 1 < snapValues.size(); ++i) {
        const double a = snapValues[i], b = snapValues[i + 1];
        if (x >= a && x <= b) return static_cast<int>(x - a <= b - x ? i : i + 1);
    }
    return std::nullopt;
}

double TrackBarClamp(const std::vector<double>& snapValues, double x) {
    if (snapValues.empty()) return x;
    const auto [lo, hi] = std::minmax_element(snapValues.begin(), snapValues.end());
    return std::clamp(x, *lo, *hi);
}

bool ProgressPercentageAccepted(int value, int max) { return value >= 0 && value <= max; }

double ProgressEndAngle(int value, int max) { return max > 0 ? value * 360.0 / max : 0; }

std::uint32_t InvertPremultipliedPixel(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0) return argb;
    std::uint32_t out = a << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t c = (argb >> shift) & 0xFF;
        // Undo the scaling (rounded), invert, scale again (rounded).
        const std::uint32_t plain = std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        const std::uint32_t inverted = 255 - plain;
        // With alpha 128 and channel 64, plain is 128, inverted 127 and the result 64.
        out |= ((inverted * a + 127) / 255) << shift;
    }
    return out;
}

}  // namespace vx::controls
