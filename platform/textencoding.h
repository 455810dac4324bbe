#pragma once
// Text files of other programs: the encoding their byte-order mark names (UTF-8,
// UTF-16 LE or BE); without one, UTF-8 when the bytes are valid UTF-8, else
// Windows-1252 (the code page of files written on Windows).
#include <string>
#include <string_view>

namespace vx {

// The file's bytes as UTF-8 text, without the byte-order mark.
std::string TextBytesToUtf8(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// Whether every byte is below 0x80.
bool IsAscii(std::string_view text);

}  // namespace vx
