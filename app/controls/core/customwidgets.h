#pragma once
// The geometry and rules of the shared widgets without a widget: the top menu's item
// width, the track bar's label centres, label boxes and snapping, the progress ring's
// accepted percentages and angle, and the colour inversion of one pixel.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::controls {

// Top menu: each of count items is width / count wide, rounded up; 0 without items.
int TopMenuItemWidth(double width, int count);

// Track bar: the centres of n labels on a layout that wide: 60, then every
// (width - 120) / (n - 1), the last at width - 60. n is at least 2; fewer gives one
// centre at 60 (or none).
std::vector<double> TrackBarLabelCentres(double layoutWidth, int n);

// A label text of four or more blank-separated words is laid out in a wrapped box.
bool TrackBarLabelIsLong(std::string_view text);
constexpr double kTrackBarLongLabelWidth = 150;
constexpr double kTrackBarLongLabelHeight = 40;
constexpr double kTrackBarLongLabelY = -16;

// The text a label shows for a "name=value" line: the value, or the whole line when the
// value is empty.
std::string TrackBarLabelText(const std::string& line);

// The snap value that position x goes to: the nearer of the two neighbouring snap values
// it lies between (both included; the left one when exactly midway); none when x lies
// outside the first and the last.
std::optional<int> TrackBarSnapIndex(const std::vector<double>& snapValues, double x);
// x clamped into the range of the snap values (x itself when there are none).
double TrackBarClamp(const std::vector<double>& snapValues, double x);

// Progress ring: a percentage below 0 or above max is ignored.
bool ProgressPercentageAccepted(int value, int max);
// The progress pie's end angle in degrees for an accepted value.
double ProgressEndAngle(int value, int max);

// One pixel of a bitmap whose colour channels are scaled by its alpha (ARGB): red,
// green and blue inverted on the unscaled colour, alpha kept, scaled again.
std::uint32_t InvertPremultipliedPixel(std::uint32_t argb);

}  // namespace vx::controls
