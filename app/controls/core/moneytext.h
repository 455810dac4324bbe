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
// An amount as the program's lists show it ("1 000 000", "25 000,50"): grouped in
// thousands, with two decimals where the field holds cents or the amount has any, else none.
std::string MoneyShownText(double value, bool withCents, const TFormatSettings& fs);

// Whether a money edit empties its text on focus enter and exit: exactly "0" while a
// lone zero is not allowed.
bool HidesLoneZero(std::string_view text, bool allowZeroValueForMoney);

enum class TEditType { etString, etNumeric, etValidChars, etMoney };

// The text after a keystroke: cut to maxLength characters (when positive), then, for
// etValidChars, only the characters found in validChars and, for etNumeric, only digits.
// Lengths count characters, not bytes.
std::string FilterTypedText(std::string_view text, int maxLength, TEditType type, std::string_view validChars);

// What a field says when the typing rules above changed what was typed: the limit of
// its length, or the characters it takes; empty when nothing was changed.
std::string TypedTextNotice(std::string_view typed, int maxLength, TEditType type, std::string_view validChars);
// "At most <n> characters can be entered here."
std::string LengthLimitNotice(int maxLength);

// An amount read as the adviser meant it: thousands may be grouped with blanks, commas or
// points ("25 000,50", "25,000.50", "25.000,50"), the decimals follow the last separator
// ("1,5" and "1.5" are one and a half) and a lone separator before exactly three digits
// groups thousands ("25,000"). Refused, with the reason, when it has other characters, its
// groups are not of three digits, or it has more than maxDigits digits before its
// decimals (maxDigits 0 or less: no limit). Empty reads as 0.
struct TAmountReading {
    bool Read = false;
    double Value = 0;
    int WholeDigits = 0;   // digits before the decimals
    std::string Refusal;   // why it was not read, as the field says it
};
TAmountReading ReadAmountText(std::string_view text, const TFormatSettings& fs, int maxDigits);
// What a money field says of a text typed into it that it does not take: a character
// no amount has, a minus (what is typed is never negative), or more digits than its
// limit; empty when it takes it (a text still being typed, such as "25,00" on the way
// to "25,000", is taken).
std::string MoneyTypingNotice(std::string_view text, const TFormatSettings& fs, int maxDigits);

}  // namespace vx::controls
