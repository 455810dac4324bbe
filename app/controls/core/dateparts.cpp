/*
 * Turns the three typed texts of a date field into validity, dates, glow and focus moves, without
 * keeping any state. Validity builds up from year and month to day, and the strict conversions to
 * a date go through it, while the range date fills gaps with defaults instead. A date of 0 stands
 * for no date throughout.
 */
#include "app/controls/core/dateparts.h"

#include "platform/textfmt.h"

namespace vx::controls {

namespace {

const std::string& PartText(TDatePart part, const TDatePartTexts& parts) {
    switch (part) {
        case TDatePart::Year: return parts.Year;
        case TDatePart::Month: return parts.Month;
        case TDatePart::Day: break;
    }
    return parts.Day;
}

// The number of a part, or fallback when its text is not a whole number.
int PartNumberOr(std::string_view text, int fallback) {
    int value = 0;
    return TryStrToInt(Trim(text), value) ? value : fallback;
}

// Zero-padded on the left to at least width digits.
std::string Padded(int value, std::size_t width) {
    const std::string text = IntToStr(value);
    return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

std::string TwoDigits(int value) { return Padded(value, 2); }

}  // namespace

int DatePartMaxLength(TDatePart part) { return part == TDatePart::Year ? 4 : 2; }

std::string DatePartPrompt(TDatePart part, std::string_view shortDateFormat) {
    const char letter = part == TDatePart::Year ? 'y' : part == TDatePart::Month ? 'm' : 'd';
    char shown = letter;
    // The first occurrence in either case decides, so "DD/MM/YYYY" gives "YYYY" for the year. A
    // format without the letter keeps it in lower case.
    for (const char c : shortDateFormat)
        if (c == letter || c == letter - 'a' + 'A') {
            shown = c;
            break;
        }
    return std::string(static_cast<std::size_t>(DatePartMaxLength(part)), shown);
}

int DatePartNumber(std::string_view text) { return PartNumberOr(text, 0); }

bool IsDatePartValid(TDatePart part, const TDatePartTexts& parts) {
    const int year = DatePartNumber(parts.Year);
    const int month = DatePartNumber(parts.Month);
    switch (part) {
        case TDatePart::Year: return year >= 1900 && year <= 9999;
        case TDatePart::Month: return month >= 1 && month <= 12;
        case TDatePart::Day: break;
    }
    // The day's limit depends on the other two parts, so they are checked before DaysInMonth is
    // asked. The 29th of month 2 passes in 2024, where the limit is 29, and fails in 2023, where
    // it is 28.
    if (!IsDatePartValid(TDatePart::Year, parts) || !IsDatePartValid(TDatePart::Month, parts)) return false;
    const int day = DatePartNumber(parts.Day);
    return day >= 1 && day <= DaysInMonth(year, month);
}

bool AreDatePartsValid(const TDatePartTexts& parts) {
    return IsDatePartValid(TDatePart::Year, parts) && IsDatePartValid(TDatePart::Month, parts) &&
           IsDatePartValid(TDatePart::Day, parts);
}

TDateTime DateOfParts(const TDatePartTexts& parts) {
    if (!AreDatePartsValid(parts)) return 0;
    return EncodeDate(DatePartNumber(parts.Year), DatePartNumber(parts.Month), DatePartNumber(parts.Day));
}

TDateTime RangeDateOfParts(const TDatePartTexts& parts) {
    TDateTime date = 0;
    // Not bound to the years from 1900 that IsDatePartValid demands. Year "2024", month "x" and
    // day "15" give 15 January 2024, while 2024, 2 and 31 form no date and fall through to the
    // fixed one.
    if (TryEncodeDate(PartNumberOr(parts.Year, 1899), PartNumberOr(parts.Month, 1), PartNumberOr(parts.Day, 1), date))
        return date;
    return EncodeDate(1899, 1, 1);
}

bool IsDateWithinBounds(TDateTime date, TDateTime minDate, TDateTime maxDate) {
    if (minDate != 0 && date < minDate) return false;
    if (maxDate != 0 && date > maxDate) return false;
    return true;
}

TDatePartTexts PartTextsOfDate(TDateTime date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return {Padded(year, 4), TwoDigits(month), TwoDigits(day)};
}

std::string PartTextOnLeave(TDatePart part, const TDatePartTexts& parts) {
    const std::string& text = PartText(part, parts);
    // The year is never padded, so a short one stays visible as typed. Day "3" becomes "03" only
    // while year and month are valid too, because the day's validity includes theirs.
    if (part == TDatePart::Year || !IsDatePartValid(part, parts)) return text;
    return TwoDigits(DatePartNumber(text));
}

TDateTime DateFieldValue(bool loading, const TDatePartTexts& parts, TDateTime lastSetDate) {
    // Invalid parts give the last date set here, unlike DateOfParts, which gives 0 for them.
    if (loading || !AreDatePartsValid(parts)) return lastSetDate;
    return DateOfParts(parts);
}

bool GlowAfterPartCheck(bool contentValidation, bool partValid, bool inRange) {
    if (!contentValidation) return false;
    if (!partValid) return true;
    return !inRange;
}

bool GlowAfterDateCheck(bool contentValidation, bool dateValid, bool inRange) {
    return contentValidation && (!dateValid || !inRange);
}

std::optional<TDatePart> PartAfterTextChange(TDatePart part, int length) {
    // Testing for at least the full length also covers a longer text arriving at once. The day has
    // no part after it, so it never moves on.
    if (part == TDatePart::Year && length >= 4) return TDatePart::Month;
    if (part == TDatePart::Month && length >= 2) return TDatePart::Day;
    return std::nullopt;
}

std::optional<TDatePartMove> PartAfterKey(TDatePart part, TDateKey key, int caret) {
    switch (part) {
        case TDatePart::Year:
            // The caret counts the characters to its left, so above 3 means behind the fourth
            // digit. In a shorter year Right does not leave the part.
            if (key == TDateKey::Right && caret > 3) return TDatePartMove{TDatePart::Month, false};
            break;
        case TDatePart::Month:
            // Delete-left counts as a move only at position 0, where there is nothing left of the
            // caret to delete; further in it stays an ordinary edit.
            if ((key == TDateKey::Left || key == TDateKey::DeleteLeft) && caret == 0)
                return TDatePartMove{TDatePart::Year, true};
            if (key == TDateKey::Right && caret > 1) return TDatePartMove{TDatePart::Day, false};
            break;
        case TDatePart::Day:
            if ((key == TDateKey::Left || key == TDateKey::DeleteLeft) && caret == 0)
                return TDatePartMove{TDatePart::Month, true};
            break;
    }
    return std::nullopt;
}

// Digits of other scripts are refused as well, since only the range '0' to '9' passes.
bool IsDatePartCharacter(char32_t c) { return c >= U'0' && c <= U'9'; }

TDateTime PickerStartDate(TDateTime fieldDate) { return fieldDate == 0 ? EncodeDate(1980, 1, 1) : fieldDate; }

}  // namespace vx::controls
