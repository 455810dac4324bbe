#pragma once
// The document counter: doccode.ini in the database folder, [DOCCODE] REFNO = the
// last document code handed out.
#include <string>

namespace vx {

inline constexpr const char* kDocCodeFileName = "doccode.ini";

// Raises the counter in <folder>/doccode.ini by one and returns the new code as ten
// digits with leading zeros. The counter is written before the code is handed out:
// a counter that cannot be written, one that holds no whole number of at least 0,
// or one at the largest value it holds, raises vx::Exception and hands out nothing,
// so a code is never given twice.
std::string NextDocumentCode(const std::string& folder);

// The code text of a counter value: decimal, left-padded with "0" to ten characters.
std::string DocumentCodeText(long long value);

}  // namespace vx
