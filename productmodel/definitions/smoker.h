#pragma once
// The life's tobacco answer (USED_TOBACCO) as every product rule reads it: one place,
// so that no two rules disagree about an answer written in another case or left empty.
#include <string_view>

namespace vx {

// "Yes", "Y", "S" and "Smoker", in any case and with blanks around, mean a smoker;
// every other answer, the empty one included, does not.
bool IsSmokerAnswer(std::string_view answer);

}  // namespace vx
