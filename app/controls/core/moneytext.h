#pragma once
// The text rules of the program's edits: the number in a money edit's text, the lone
// zero a money edit hides, and the filtering of typed text.
#include <string>
#include <string_view>

#include "platform/formatsettings.h"

namespace vx::controls {

// The number in an edit's text: thousand separators of fs, blanks and backspace
// characters removed, trimmed; empty reads as 0, and so does a text that does not parse.
double MoneyTextValue(std::string_view text, const TFormatSettings& fs);
// The text written for a value: its shortest decimal form in fs.
std::string MoneyValueText(double value, const TFormatSettings& fs);

// Whether a money edit empties its text on focus enter and exit: exactly "0" while a
// lone zero is not allowed.
bool HidesLoneZero(std::string_view text, bool allowZeroValueForMoney);

enum class TEditType { etString, etNumeric, etValidChars, etMoney };

// The text after a keystroke: cut to maxLength characters (when positive), then, for
// etValidChars, only the characters found in validChars and, for etNumeric, only digits.
// Lengths count characters, not bytes.
std::string FilterTypedText(std::string_view text, int maxLength, TEditType type, std::string_view validChars);

}  // namespace vx::controls
