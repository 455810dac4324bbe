#pragma once
// Text made safe to stand inside HTML markup, text or attribute alike.
#include <string>
#include <string_view>

namespace vx {

// The text with &, <, >, " and ' written as character references.
std::string EscapeHtml(std::string_view text);

}  // namespace vx
