#pragma once
// Date-time values as the files store them: a double of days since 1899-12-30,
// the fraction being the time of day.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/formatsettings.h"

namespace vx {

using TDateTime = double;

constexpr TDateTime kMinDateTime = -693593.0;  // 0001-01-01
constexpr TDateTime kMaxDateTime = 2958465.99999999;  // 9999-12-31 23:59:59.999

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError "Invalid argument to date encode"
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // EConvertError "Invalid argument to time encode"
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
int DayOfWeek(TDateTime value);  // 1 = Sunday ... 7 = Saturday
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
TDateTime IncMonth(TDateTime value, int months);

// The current local date and time, from the system clock.
TDateTime Now();
TDateTime Date();

// FormatDateTime patterns: c d dd ddd dddd ddddd dddddd e? m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm / : 'text' "text"; "m" right after an
// hour is minutes.
std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& fs);
std::string FormatDateTime(std::string_view pattern, TDateTime value);
std::string DateToStr(TDateTime value, const TFormatSettings& fs);      // ShortDateFormat
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value, const TFormatSettings& fs);      // LongTimeFormat
std::string DateTimeToStr(TDateTime value, const TFormatSettings& fs);  // date, then time unless midnight
std::string DateTimeToStr(TDateTime value);

// Date parsing by the order of the format's ShortDateFormat (y, m, d) with its
// DateSeparator; two-digit years are placed in the century window of the class library
// (within 50 years of now). Only the format's DateSeparator separates the fields;
// blanks around them are allowed. Two fields alone are day and month of this year.
// StrToDate takes a date alone (a text with a time is not a date, as in the class
// library); StrToDateTime takes a date with an optional time after a blank, or a time
// alone (then on day zero).
bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToDate(std::string_view text, TDateTime& value);
TDateTime StrToDate(std::string_view text, const TFormatSettings& fs);  // EConvertError "'x' is not a valid date"
TDateTime StrToDate(std::string_view text);
TDateTime StrToDateDef(std::string_view text, TDateTime def, const TFormatSettings& fs);
bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToDateTime(std::string_view text, TDateTime& value);
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs);

// Whole years between two dates as the class library counts them (DateUtils.YearsBetween).
int YearsBetween(TDateTime a, TDateTime b);
int MonthsBetween(TDateTime a, TDateTime b);

}  // namespace vx
