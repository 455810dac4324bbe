#pragma once
#include <array>
#include <string>

namespace vx {

// Number and date format record. Separators are single ASCII characters;
// names and patterns are UTF-8 text.
struct TFormatSettings {
    std::string CurrencyString = "$";
    unsigned char CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    unsigned char NegCurrFormat = 1;    // 1 "-$1"; other forms as the class library numbers them
    int CurrencyDecimals = 2;
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ',';
    std::string ShortDateFormat = "yyyy/mm/dd";
    std::string LongDateFormat = "dddd, mmmm d, yyyy";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                               "May",     "June",     "July",      "August",
                                               "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
};

// The user's regional format. There is no locale lookup on purpose (the C
// locale is never switched for number text); this is the fixed regional
// default documented in the architecture notes.
TFormatSettings RegionalFormatSettings();

// The application's own format: the regional record with decimal ",", thousands " ",
// dates "yyyy-mm-dd", times "hh:nn"/"hh:nn:ss" and the given currency (2 decimals).
TFormatSettings ApplicationFormatSettings(std::string currency);

// The process-wide format: every conversion that names no other format uses it.
// Written on the main thread at start-up and when the country changes.
TFormatSettings& FormatSettings();

}  // namespace vx
