/*
 * Supplies the format records used by number and date conversions: a regional default, an
 * application variant that overrides part of it, and one process-wide record handed out by
 * reference, so a change made through it reaches later users.
 */
#include "platform/formatsettings.h"

namespace vx {

TFormatSettings RegionalFormatSettings() {
    // Fixed regional default: the record's own initial values.
    return TFormatSettings{};
}

TFormatSettings ApplicationFormatSettings(std::string currency) {
    TFormatSettings fs = RegionalFormatSettings();  // month and day names stay regional
    fs.CurrencyString = std::move(currency);
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = '-';
    fs.TimeSeparator = ':';
    fs.ShortDateFormat = "yyyy-mm-dd";
    fs.LongDateFormat = "dddd, MMMM d, yyyy";
    fs.TimeAMString = "AM";
    fs.TimePMString = "PM";
    fs.ShortTimeFormat = "hh:nn";
    fs.LongTimeFormat = "hh:nn:ss";
    fs.ThousandSeparator = ' ';
    fs.DecimalSeparator = ',';
    return fs;
}

TFormatSettings& FormatSettings() {
    // Built on the first call; later calls return this same object.
    static TFormatSettings settings = RegionalFormatSettings();
    return settings;
}

}  // namespace vx
