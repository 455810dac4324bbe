#pragma once
// Small text helpers of the document fillers: escaping for markup, line splitting and
// the signature picture's markup.
#include <string>
#include <string_view>
#include <vector>

#include "platform/htmlescape.h"

namespace vx {

// The lines of a text broken at CR LF, LF or CR; a last empty line is dropped.
std::vector<std::string> SplitLines(std::string_view text);
// <img width="250" src="data:image/png;base64,..." /> for Base64 text; empty when the
// text is empty or holds anything but Base64 characters (so nothing foreign reaches
// the attribute).
std::string SignatureImageMarkup(std::string_view base64);

}  // namespace vx
