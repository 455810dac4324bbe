#pragma once
// Base64 of RFC 4648, standard alphabet with "=" fill, no line breaks.
#include <string>
#include <string_view>

namespace vx {

std::string EncodeBase64(std::string_view bytes);
// Decodes; characters outside the alphabet (line breaks, blanks) are skipped.
// Returns false on a malformed length or fill.
bool DecodeBase64(std::string_view text, std::string& bytes);
std::string DecodeBase64(std::string_view text);  // empty on malformed input

}  // namespace vx
