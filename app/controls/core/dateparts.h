#pragma once
// The rules of the date field: three typed parts (year, month, day), when each is valid,
// the range bounds, when the red glow shows, and where the focus goes as the adviser
// types. The widget keeps the texts; these rules say what they mean.
#include <optional>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace vx::controls {

enum class TDatePart { Year, Month, Day };

// The texts of the three parts as the adviser sees them.
struct TDatePartTexts {
    std::string Year, Month, Day;
};

// The characters a part holds at most: 4 for the year, 2 for month and day.
int DatePartMaxLength(TDatePart part);

// The prompt an empty part shows: its letter as the short date format writes it ("yyyy",
// "mm", "dd" for "yyyy-mm-dd"), as many as the part holds, so that an empty field reads
// as the dates the program shows.
std::string DatePartPrompt(TDatePart part, std::string_view shortDateFormat);

// The number in a part's text, trimmed; a text that is not a whole number counts as 0.
int DatePartNumber(std::string_view text);

// Year 1900 to 9999; month 1 to 12; day 1 to the days of that month in that year, and
// only when year and month are valid.
bool IsDatePartValid(TDatePart part, const TDatePartTexts& parts);
// Year, then month, then day, stopping at the first invalid one.
bool AreDatePartsValid(const TDatePartTexts& parts);

// The date of three valid parts; 0 when they do not form one.
TDateTime DateOfParts(const TDatePartTexts& parts);

// The date the range check uses: a part that is not a whole number counts as year 1899,
// month 1 or day 1, and parts that form no date give 1 January 1899.
TDateTime RangeDateOfParts(const TDatePartTexts& parts);

// Within the bounds that are set (a bound of 0 is not set); true when none is.
bool IsDateWithinBounds(TDateTime date, TDateTime minDate, TDateTime maxDate);

// The parts that show a date: year in four digits, month and day in two.
TDatePartTexts PartTextsOfDate(TDateTime date);

// A valid month or day rewritten with two digits when the part is left ("3" gives "03");
// the year, and an invalid part, keep their text.
std::string PartTextOnLeave(TDatePart part, const TDatePartTexts& parts);

// What the date field reads: the last date given to it while its form loads or while a
// part is invalid, else the date of the parts.
TDateTime DateFieldValue(bool loading, const TDatePartTexts& parts, TDateTime lastSetDate);

// The glow after one part is checked: off without content validation, on for an invalid
// part, else on exactly when the date lies outside the range.
bool GlowAfterPartCheck(bool contentValidation, bool partValid, bool inRange);
// The glow after the whole date is checked: on exactly when content validation is on and
// the date is invalid or outside the range.
bool GlowAfterDateCheck(bool contentValidation, bool dateValid, bool inRange);

// The part the focus moves to once a part's text has this many characters: the year's
// fourth moves to the month, the month's second to the day.
std::optional<TDatePart> PartAfterTextChange(TDatePart part, int length);

// The keys that move between parts.
enum class TDateKey { Left, Right, DeleteLeft, Other };
struct TDatePartMove {
    TDatePart To = TDatePart::Year;
    // The caret goes to the end of the part moved to; otherwise to its start.
    bool CaretAtEnd = false;
};
// Right beyond the year's third or the month's first position moves on with the caret at
// the start; Left or delete-left at the start of month or day moves back with the caret
// at the end.
std::optional<TDatePartMove> PartAfterKey(TDatePart part, TDateKey key, int caret);

// The characters a part accepts as typed: digits only.
bool IsDatePartCharacter(char32_t c);

// The date the picker opens on: the field's date, or 1 January 1980 when it has none.
TDateTime PickerStartDate(TDateTime fieldDate);

}  // namespace vx::controls
