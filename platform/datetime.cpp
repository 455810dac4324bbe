// Date-time values (days since 1899-12-30), their text forms and parsing.
// Negative values follow the class library: the integer part is the day and the
// absolute value of the fraction is the time of day (-1.25 is 1899-12-29 06:00).
#include "platform/datetime.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/exceptions.h"

namespace vx {

namespace {

// Converts between TDateTime values, calendar fields and text. Decoding runs through SplitValue,
// which rounds to whole milliseconds, and then CivilFromDays; encoding runs through DaysFromCivil
// and Combine, which apply the same sign rule in reverse. FormatDateTime decodes a value once into
// Parts and lets AppendFormat walk the pattern, calling itself for formats held in the settings.
// Parsing moves a Scanner over the text through ScanDate and ScanTime, and the callers accept a
// result only if the whole text was used. The Try functions leave their output untouched on
// failure, while EncodeDate, EncodeTime and the StrTo functions without a default throw
// EConvertError.
constexpr std::int64_t kMSecsPerDay = 86400000;
// How many years before the current one the 100-year range for one- and two-digit years starts;
// ScanDate applies it.
constexpr int kTwoDigitYearCenturyWindow = 50;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before. That puts
    // the leap day last, where it cannot shift the start of any month.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years too (-1 gives era
    // -1), which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The fraction 153 / 5 yields the days before each month counted from March: 0 for March, 31
    // for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. The last constant moves the origin to 1970-01-01: that
    // date gives 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: it shifts the origin to the start of an era, then peels off era,
// year of era, day of year and month, again with years that begin in March.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days so that dividing by 365 gives the year. The last term matters only
    // on day 146096, the final day of an era, which would otherwise come out as year 400 instead
    // of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the previous March-based year, so they get their year
    // back here.
    year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kDelphiEpochFromUnix = -25569;

// Splits a value into its day number and milliseconds of the day, rounding to the
// nearest millisecond (which can carry into the next day).
void SplitValue(TDateTime value, std::int64_t& dayNo, std::int64_t& msOfDay) {
    // NaN and infinities count as day 0, 1899-12-30. The limits of ten million days keep the
    // product below at 8.64e14 or less, well within 64 bits, as llround needs a result that fits.
    if (!std::isfinite(value)) value = 0;
    if (value > 1e7) value = 1e7;
    if (value < -1e7) value = -1e7;
    const std::int64_t total = std::llround(value * static_cast<double>(kMSecsPerDay));
    dayNo = total / kMSecsPerDay;  // truncates toward zero
    // The remainder takes the sign of the total, so it is turned positive to be a time of day. For
    // -1.25 the total is -108000000: day -1 and 21600000 ms, which is 06:00.
    msOfDay = total % kMSecsPerDay;
    if (msOfDay < 0) msOfDay = -msOfDay;
}

// The value on a continuous millisecond scale, for spans across the negative range.
std::int64_t LinearMSecs(TDateTime value) {
    std::int64_t day, ms;
    SplitValue(value, day, ms);
    // Adds the time forward from the day even when the day is negative: -1.25 becomes -86400000 +
    // 21600000 = -64800000, three quarters of a day before day 0.
    return day * kMSecsPerDay + ms;
}

// Joins a whole day and a time of day of at least 0 and below 1. On negative days the time has to
// be subtracted: day -1 at 06:00 is -1.25, whereas adding would give -0.75, which reads as day 0
// at 18:00.
TDateTime Combine(TDateTime date, TDateTime time) {
    return date < 0 ? date - time : date + time;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Returns 0 for a month outside 1 to 12, which also keeps the table index in range.
int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Checks the date before converting, since DaysFromCivil accepts any numbers. The result counts
// from 1899-12-30, so 1970-01-01 gives 25569.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (!IsValidDate(year, month, day)) return false;
    result = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                  static_cast<unsigned>(day)) -
                                    kDelphiEpochFromUnix);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

// Accepts 00:00:00.000 to 23:59:59.999 and returns a fraction below 1, so the result can never
// spill into another day. Neither 24:00 nor a 60th second is accepted.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    result = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) /
             static_cast<double>(kMSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    return Combine(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// Splits once and takes all fields from that split, so a carry at midnight moves the date and the
// time together. DecodeDate and DecodeTime go through here and therefore agree on the same value.
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    std::int64_t dayNo, ms;
    SplitValue(value, dayNo, ms);
    CivilFromDays(dayNo + kDelphiEpochFromUnix, year, month, day);
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    sec = static_cast<int>(ms % 60);
    ms /= 60;
    min = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int h, n, s, z;
    DecodeDateTime(value, year, month, day, h, n, s, z);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    int y, m, d;
    DecodeDateTime(value, y, m, d, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value) {
    std::int64_t dayNo, ms;
    SplitValue(value, dayNo, ms);
    // The second addition and remainder bring negative days into 0 to 6. The result runs from 1
    // for Sunday to 7 for Saturday: day 1 gives 1, day -1 gives 6, a Friday.
    const int r = static_cast<int>(((dayNo % 7) + 7) % 7);  // day 0 was a Saturday
    return r == 0 ? 7 : r;
}

// The day and time the value is written as: rounded to the millisecond first, so a
// value a hair below midnight (sums of hours land there) is the next day, as shown.
TDateTime DateOf(TDateTime value) {
    std::int64_t dayNo, ms;
    SplitValue(value, dayNo, ms);
    return static_cast<TDateTime>(dayNo);
}

// The time of day, always as a positive fraction.
TDateTime TimeOf(TDateTime value) {
    std::int64_t dayNo, ms;
    SplitValue(value, dayNo, ms);
    return static_cast<TDateTime>(ms) / static_cast<TDateTime>(kMSecsPerDay);
}

// Moves the date by whole months and keeps the time of day to the millisecond. The day is cut to
// the length of the target month, and a result outside years 1 to 9999 throws EConvertError
// through EncodeDate.
TDateTime IncMonth(TDateTime value, int months) {
    int y, m, d, h, n, s, z;
    DecodeDateTime(value, y, m, d, h, n, s, z);
    // Months are counted from zero so that division and remainder separate year and month:
    // 2024-01-31 plus 1 gives 24289, hence year 2024, month 2, and the day is cut from 31 to 29.
    long total = static_cast<long>(y) * 12 + (m - 1) + months;
    int ny = static_cast<int>(total / 12);
    int nm = static_cast<int>(total % 12) + 1;
    if (nm <= 0) {  // not reachable for valid years, kept for safety
        nm += 12;
        --ny;
    }
    const int dim = DaysInMonth(ny, nm);
    return Combine(EncodeDate(ny, nm, d > dim ? dim : d), EncodeTime(h, n, s, z));
}

TDateTime Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The local time of a second, kept for the calls within it: the daily log asks for
    // the time of every line, and the time zone's rules cost more than the clock.
    thread_local time_t keptSecond = -1;
    thread_local TDateTime keptDay = 0;
    thread_local int keptHour = 0, keptMin = 0, keptSec = 0;
    // The milliseconds come from the clock on each call; only the date, hour, minute and second
    // are reused. The values are kept per thread, so no lock is needed.
    if (ts.tv_sec != keptSecond) {
        const time_t t = ts.tv_sec;
        tm local{};
        localtime_r(&t, &local);
        keptDay = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        keptHour = local.tm_hour;
        keptMin = local.tm_min;
        keptSec = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
        // Set last, so that if EncodeDate throws, the next call converts again rather than using
        // half-updated values.
        keptSecond = ts.tv_sec;
    }
    return keptDay + EncodeTime(keptHour, keptMin, keptSec, static_cast<int>(ts.tv_nsec / 1000000));
}

TDateTime Date() { return DateOf(Now()); }

// ---------------------------------------------------------------------------
// FormatDateTime

namespace {

// The decoded fields AppendFormat reads. Month and dow start at 1, so the name tables are indexed
// with one less.
struct Parts {
    int year, month, day, hour, min, sec, msec, dow;
};

// Collects the digits from the right and writes them out reversed. The width is a minimum: 7 with
// width 2 gives 07, while 12 with width 1 stays 12. Zero still yields one digit.
void AppendNumber(std::string& out, int v, int width) {
    char tmp[12];
    int k = 0;
    do {
        tmp[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = k; i < width; ++i) out.push_back('0');
    while (k > 0) out.push_back(tmp[--k]);
}

// Folds ASCII letters only, and returns false when the text is too short, so callers may test at
// any position up to the end.
bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view what) {
    if (at + what.size() > s.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i) {
        char a = s[at + i];
        char b = what[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

// A 12-hour clock applies when an am/pm marker follows somewhere in the pattern.
bool Uses12Hour(std::string_view f, std::size_t from) {
    char quote = 0;
    for (std::size_t i = from; i < f.size(); ++i) {
        const char c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
            StartsWithNoCase(f, i, "ampm"))
            return true;
    }
    return false;
}

// Walks the pattern one token at a time. Each case must move i forward, or the loop would not get
// past that token. Nested formats use the same Parts, so all pieces show the same instant.
void AppendFormat(std::string& out, std::string_view f, const Parts& p, const TFormatSettings& fs,
                  int depth) {
    if (depth > 2) return;  // nested date/time formats naming each other
    char lastToken = ' ';
    std::size_t i = 0;
    const std::size_t n = f.size();
    // Measures the run of one letter in either case, starting at i, and moves i past it.
    auto count = [&](char upper) {
        std::size_t k = i;
        while (k < n && (f[k] == upper || f[k] == upper + 32)) ++k;
        const int c = static_cast<int>(k - i);
        i = k;
        return c;
    };
    while (i < n) {
        char token = f[i];
        if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
        if (token >= 'A' && token <= 'Z') {
            // Only letters outside quotes update lastToken, so the colon in hh:mm does not break
            // the link and mm means minutes. After that lastToken is N, so a further mm is a month
            // again.
            if (token == 'M' && lastToken == 'H') token = 'N';
            lastToken = token;
        }
        switch (token) {
            case 'Y': {
                const int c = count('Y');
                if (c <= 2) AppendNumber(out, p.year % 100, 2);
                else AppendNumber(out, p.year, 4);
                break;
            }
            case 'M': {
                const int c = count('M');
                if (c == 1 || c == 2) AppendNumber(out, p.month, c);
                else if (c == 3) out += fs.ShortMonthNames[p.month - 1];
                else out += fs.LongMonthNames[p.month - 1];
                break;
            }
            case 'D': {
                const int c = count('D');
                if (c <= 2) AppendNumber(out, p.day, c);
                else if (c == 3) out += fs.ShortDayNames[p.dow - 1];
                else if (c == 4) out += fs.LongDayNames[p.dow - 1];
                else if (c == 5) AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
                else AppendFormat(out, fs.LongDateFormat, p, fs, depth + 1);
                break;
            }
            case 'H': {
                const int c = count('H');
                int h = p.hour;
                // Here i is already past the hour letters, so only a marker later in this same
                // pattern counts. With one, hour 0 shows as 12 and hour 13 as 1.
                if (Uses12Hour(f, i)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                AppendNumber(out, h, c > 2 ? 2 : c);
                break;
            }
            case 'N': {
                // Counts 'm' too when it stands for minutes after an hour.
                std::size_t k = i;
                // The run may consist of m letters, which count('N') would not match: i would stay
                // put and the next pass would take the run for a month. So the run is measured by
                // the letter found there.
                const char lit = static_cast<char>(f[i] | 0x20);
                while (k < n && static_cast<char>(f[k] | 0x20) == lit) ++k;
                const int c = static_cast<int>(k - i);
                i = k;
                AppendNumber(out, p.min, c > 2 ? 2 : c);
                break;
            }
            case 'S': {
                const int c = count('S');
                AppendNumber(out, p.sec, c > 2 ? 2 : c);
                break;
            }
            case 'Z': {
                const int c = count('Z');
                AppendNumber(out, p.msec, c == 1 ? 1 : 3);
                break;
            }
            case 'T': {
                const int c = count('T');
                AppendFormat(out, c == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
                break;
            }
            case 'C': {
                count('C');
                AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
                // The time is left out at exactly midnight. Milliseconds do not count here, so
                // 00:00:00.500 still shows the date alone.
                if (p.hour != 0 || p.min != 0 || p.sec != 0) {
                    out.push_back(' ');
                    AppendFormat(out, fs.LongTimeFormat, p, fs, depth + 1);
                }
                break;
            }
            case 'A': {
                const bool pm = p.hour >= 12;
                if (StartsWithNoCase(f, i, "am/pm")) {
                    out.append(f.substr(pm ? i + 3 : i, 2));  // the pattern's own letter case
                    i += 5;
                } else if (StartsWithNoCase(f, i, "a/p")) {
                    out.push_back(f[pm ? i + 2 : i]);
                    i += 3;
                } else if (StartsWithNoCase(f, i, "ampm")) {
                    out += pm ? fs.TimePMString : fs.TimeAMString;
                    i += 4;
                } else {
                    out.push_back(f[i++]);
                }
                break;
            }
            case '/':
                // A separator of '\0' in the settings means that nothing is written for it.
                if (fs.DateSeparator != '\0') out.push_back(fs.DateSeparator);
                ++i;
                break;
            case ':':
                if (fs.TimeSeparator != '\0') out.push_back(fs.TimeSeparator);
                ++i;
                break;
            case '\'':
            case '"': {
                const char q = f[i++];
                const std::size_t close = f.find(q, i);
                // An unclosed quote runs to the end of the pattern. A doubled quote is no escape;
                // it ends one literal and starts the next.
                const std::size_t end = close == std::string_view::npos ? n : close;
                out.append(f.substr(i, end - i));
                i = close == std::string_view::npos ? n : close + 1;
                break;
            }
            default:
                // Everything else is copied byte by byte, including letters without a meaning, so
                // multi-byte characters pass through intact.
                out.push_back(f[i++]);
        }
    }
}

Parts MakeParts(TDateTime value) {
    Parts p{};
    DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
    p.dow = DayOfWeek(value);
    return p;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& fs) {
    std::string out;
    const Parts p = MakeParts(value);
    // An empty pattern is treated as c: the short date, then the long time unless it is midnight.
    AppendFormat(out, pattern.empty() ? std::string_view("c") : pattern, p, fs, 0);
    return out;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    return FormatDateTime(pattern, value, FormatSettings());
}

std::string DateToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime("ddddd", value, fs);
}
std::string DateToStr(TDateTime value) { return DateToStr(value, FormatSettings()); }
std::string TimeToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime("tt", value, fs);
}
std::string DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime("c", value, fs);
}
std::string DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings()); }

// ---------------------------------------------------------------------------
// Parsing

namespace {

enum class DateOrder { YMD, MDY, DMY };

// The first y, m or d outside quotes decides the order, and without one it is year first. Only
// that letter counts, so a format starting with the year is always read as year, month, day.
DateOrder GetDateOrder(std::string_view f) {
    char quote = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        switch (c) {
            case 'y': case 'Y': return DateOrder::YMD;
            case 'm': case 'M': return DateOrder::MDY;
            case 'd': case 'D': return DateOrder::DMY;
            default: break;
        }
    }
    return DateOrder::YMD;
}

// A read position over the text. Each method skips blanks before it looks, and those blanks stay
// skipped even if it then finds no match, so a caller that needs the old place must save pos
// itself.
struct Scanner {
    std::string_view s;
    std::size_t pos = 0;

    void Blanks() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    }
    bool AtEnd() {
        Blanks();
        return pos >= s.size();
    }
    // Up to `maxDigits` digits; reports how many were read.
    bool Number(int& v, int& digits, int maxDigits = 4) {
        Blanks();
        v = 0;
        digits = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // One digit too many is an error rather than the start of the next field, so 12345 is
            // not split into 1234 and 5.
            if (digits == maxDigits) return false;
            v = v * 10 + (s[pos++] - '0');
            ++digits;
        }
        return digits > 0;
    }
    bool Char(char c) {
        Blanks();
        // A separator set to '\0' never matches, so without a date separator no date can be read.
        if (c != '\0' && pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        Blanks();
        // An empty word is refused, because it would match everywhere and an empty AM string in
        // the settings would turn each time into a morning one.
        if (w.empty() || !StartsWithNoCase(s, pos, w)) return false;
        pos += w.size();
        return true;
    }
};

int CurrentYear() {
    int y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}

bool ScanDate(Scanner& sc, const TFormatSettings& fs, TDateTime& result) {
    const DateOrder order = GetDateOrder(fs.ShortDateFormat);
    int n1, n2, n3 = 0, d1, d2, d3 = 0;
    if (!sc.Number(n1, d1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, d2)) return false;
    int y, m, d, yearDigits;
    const std::size_t save = sc.pos;
    if (sc.Char(fs.DateSeparator) && sc.Number(n3, d3)) {
        switch (order) {
            case DateOrder::YMD: y = n1; yearDigits = d1; m = n2; d = n3; break;
            case DateOrder::MDY: m = n1; d = n2; y = n3; yearDigits = d3; break;
            default: d = n1; m = n2; y = n3; yearDigits = d3; break;
        }
    } else {
        // Two fields: day and month of the current year.
        sc.pos = save;
        y = CurrentYear();
        yearDigits = 4;
        if (order == DateOrder::DMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
    }
    // Only years written with one or two digits are expanded; 0030 stays year 30. With a current
    // year of 2024 the base is 1974, so 80 becomes 1980, and 30 first becomes 1930, then 2030.
    if (yearDigits <= 2 && y <= 99) {
        const int base = CurrentYear() - kTwoDigitYearCenturyWindow;
        y += base / 100 * 100;
        if (y < base) y += 100;
    }
    return TryEncodeDate(y, m, d, result);
}

bool ScanTime(Scanner& sc, const TFormatSettings& fs, TDateTime& result) {
    int hour, min = 0, sec = 0, msec = 0, digits;
    if (!sc.Number(hour, digits, 2)) return false;
    bool hasMinutes = false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(min, digits, 2)) return false;
        hasMinutes = true;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(sec, digits, 2)) return false;
            if (sc.Char(fs.DecimalSeparator) || sc.Char('.')) {
                if (!sc.Number(msec, digits, 3)) return false;
                // The digits are a decimal fraction of a second, so .5 is scaled to 500 ms and .05
                // to 50 ms.
                for (; digits < 3; ++digits) msec *= 10;
            }
        }
    }
    int half = -1;  // 0 am, 1 pm
    // The longer words are tried before the single letter; otherwise A would match the start of AM
    // and leave the M behind as unread text.
    if (sc.Word(fs.TimeAMString) || sc.Word("AM") || sc.Word("A")) half = 0;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM") || sc.Word("P")) half = 1;
    // A bare number is not a time: 10 is refused, while 10 pm and 10:00 are accepted.
    if (!hasMinutes && half < 0) return false;
    if (half >= 0) {
        if (hour < 1 || hour > 12) return false;
        // Taking the remainder turns 12 into 0 first, so 12 am is hour 0, 12 pm is hour 12 and 3
        // pm is hour 15.
        hour = hour % 12 + (half == 1 ? 12 : 0);
    }
    return TryEncodeTime(hour, min, sec, msec, result);
}

[[noreturn]] void ThrowNotDate(std::string_view text, const char* what) {
    throw EConvertError("'" + std::string(text) + "' is not a valid " + what);
}

}  // namespace

// Parses into a local value and stores it only once the rest of the text proves to be blank.
bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc{text};
    TDateTime d;
    if (!ScanDate(sc, fs, d) || !sc.AtEnd()) return false;
    value = d;
    return true;
}
bool TryStrToDate(std::string_view text, TDateTime& value) {
    return TryStrToDate(text, value, FormatSettings());
}

TDateTime StrToDate(std::string_view text, const TFormatSettings& fs) {
    TDateTime v;
    if (!TryStrToDate(text, v, fs)) ThrowNotDate(text, "date");
    return v;
}
TDateTime StrToDate(std::string_view text) { return StrToDate(text, FormatSettings()); }

TDateTime StrToDateDef(std::string_view text, TDateTime def, const TFormatSettings& fs) {
    TDateTime v;
    return TryStrToDate(text, v, fs) ? v : def;
}

bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc{text};
    TDateTime t;
    if (!ScanTime(sc, fs, t) || !sc.AtEnd()) return false;
    value = t;
    return true;
}

// A date, optionally followed by a time after a blank; failing that, a time alone.
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc{text};
    TDateTime d;
    if (ScanDate(sc, fs, d)) {
        if (sc.AtEnd()) {
            value = d;
            return true;
        }
        // The time must be set off by a blank.
        TDateTime t;
        // AtEnd has just skipped any blanks, so the character before pos shows whether there were
        // some. In 2024-05-01 10:30 pos is 11 and the character at 10 is the blank.
        if ((text[sc.pos - 1] == ' ' || text[sc.pos - 1] == '\t') && ScanTime(sc, fs, t) && sc.AtEnd()) {
            value = Combine(d, t);
            return true;
        }
    }
    // Starts again from the first character with a new Scanner, since the attempt at a date has
    // already moved the other one.
    return TryStrToTime(text, value, fs);
}
bool TryStrToDateTime(std::string_view text, TDateTime& value) {
    return TryStrToDateTime(text, value, FormatSettings());
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs) {
    TDateTime v;
    if (!TryStrToDateTime(text, v, fs)) ThrowNotDate(text, "date and time");
    return v;
}

// ---------------------------------------------------------------------------
// Spans, counted as the class library's date utilities count them.

namespace {
// The distance in days, whichever value is later. Plain subtraction would be wrong across day 0:
// -1.25 and 0.25 differ by 1.5 as numbers but are exactly one day apart, which the linear scale
// gives.
double DaySpan(TDateTime a, TDateTime b) {
    const std::int64_t d = LinearMSecs(a) - LinearMSecs(b);
    return static_cast<double>(d < 0 ? -d : d) / static_cast<double>(kMSecsPerDay);
}
}  // namespace

// Divides by an average year instead of comparing calendar dates, so 365 days count as 0 years and
// 366 days as 1.
int YearsBetween(TDateTime a, TDateTime b) {
    return static_cast<int>(std::trunc(DaySpan(a, b) / 365.25));
}

// Uses an average month, 365.25 / 12 days: 30 days give 0 and 31 give 1, so February 1 to March 1
// counts as 0 months.
int MonthsBetween(TDateTime a, TDateTime b) {
    return static_cast<int>(std::trunc(DaySpan(a, b) / 30.4375));
}

}  // namespace vx
