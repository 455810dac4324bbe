/*
 * Reads and writes JSON trees and handles the dates in them. ParseDocJson limits the nesting,
 * requires an object and lets Recognise turn date strings into tagged binary values and whole
 * floats into integers. Render does the reverse for dates, so a tree that holds them has to be
 * written through WriteDocIndented or WriteDocCompact and not by a bare dump. Other functions
 * prune empty values, shift local time to the insurer's offset and upper-case UTF-8 text. The set
 * of logged warnings in ParseStoredDocJson is the one changing state shared between calls, and a
 * mutex guards it.
 */
#include "services/docjson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <regex>
#include <unordered_set>

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// Marks a binary value as a date. DocDate sets it and IsDocDate tests for it, so other binary
// values are not mistaken for dates.
constexpr std::uint64_t kDateSubtype = 0x44;

std::string TwoDigits(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string DateTimeText(TDateTime v, bool millis) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(v, y, mo, d, h, mi, s, ms);
    char b[48];
    if (millis)
        std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    else
        std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
    return b;
}

// The sign is written separately from the absolute value, so -90 gives "-01:30"; dividing the
// negative number would put signs into both parts.
std::string OffsetText(int minutes) {
    if (minutes == 0) return "Z";
    const int a = std::abs(minutes);
    return std::string(minutes < 0 ? "-" : "+") + TwoDigits(a / 60) + ":" + TwoDigits(a % 60);
}

// Writes dates as text and leaves everything else as it is.
TDocJson Render(const TDocJson& v, bool indented) {
    if (IsDocDate(v)) {
        const TDateTime d = DocDateOf(v);
        // The indented form has the offset but no milliseconds, the compact form the reverse.
        // RecogniseDocDate reads both back to the same clock time, though the indented form loses
        // the milliseconds.
        return indented ? DateTimeText(d, false) + OffsetText(kInsurerUtcOffsetMinutes) : DateTimeText(d, true);
    }
    if (v.is_object()) {
        TDocJson out = TDocJson::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = Render(it.value(), indented);
        return out;
    }
    if (v.is_array()) {
        TDocJson out = TDocJson::array();
        for (const auto& e : v) out.push_back(Render(e, indented));
        return out;
    }
    return v;
}

// Dates recognised and whole numbers made integers, all through the tree.
void Recognise(TDocJson& v) {
    if (v.is_object() || v.is_array()) {
        for (auto& e : v) Recognise(e);
    } else if (v.is_string()) {
        TDateTime d = 0;
        // Replaces the string in place; d is a separate copy, so nothing refers to the old text by
        // then.
        if (RecogniseDocDate(v.get_ref<const std::string&>(), d)) v = DocDate(d);
    } else if (v.is_number_float()) {
        v = DocNumber(v.get<double>());
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t UpperOf(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xF7 is the division sign, which sits among the small letters and has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // In these ranges the capital is the even code and the small letter the odd one after it:
    // 0x101 becomes 0x100.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
    // Here the parity is reversed: 0x17A becomes 0x179.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    return c;
}

}  // namespace

// Stores the raw bytes of the value, so the date keeps full precision in the tree until it is
// rendered.
TDocJson DocDate(TDateTime value) {
    std::vector<std::uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return TDocJson::binary(std::move(bytes), kDateSubtype);
}

// The order matters: get_binary throws on a value that is not binary, so that is tested first.
bool IsDocDate(const TDocJson& value) {
    return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kDateSubtype &&
           value.get_binary().size() == sizeof(TDateTime);
}

// Call it when IsDocDate holds; the copy does not check the size of the stored bytes.
TDateTime DocDateOf(const TDocJson& value) {
    TDateTime d = 0;
    std::memcpy(&d, value.get_binary().data(), sizeof d);
    return d;
}

TDocJson DocNumber(double value) {
    // Below 9.0e15 a double still holds whole numbers exactly, so the cast loses nothing. 5.0
    // becomes 5, while 5.5, infinities and NaN stay doubles.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
        return static_cast<std::int64_t>(value);
    return value;
}

TDocJson DocNumber(float value) {
    char b[32];
    // Goes through the shortest text that identifies the float, so 0.1f becomes 0.1 and not
    // 0.10000000149.
    const auto r = std::to_chars(b, b + sizeof b, value);
    double d = 0;
    std::from_chars(b, r.ptr, d);
    return DocNumber(d);
}

bool RecogniseDocDate(std::string_view text, TDateTime& value) {
    // The length is taken before blanks are trimmed. 25 characters fit a date and time with a
    // numeric offset, such as 2024-05-01T08:00:00+02:00.
    if (text.size() < 5 || text.size() > 25) return false;
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    static const std::regex kPattern(
        R"(^(?:(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?(Z|[+-]\d{2}:\d{2})?)?|(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?(Z|[+-]\d{2}:\d{2})?)$)");
    std::cmatch m;
    if (!std::regex_match(text.data(), text.data() + text.size(), m, kPattern)) return false;
    auto num = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
    auto millis = [&](int i) {
        if (!m[i].matched) return 0;
        // Pads the fraction on the right, so ".5" means 500 milliseconds and not 5.
        std::string f = m[i].str();
        while (f.size() < 3) f += '0';
        return std::stoi(f);
    };
    TDateTime datePart = 0, timePart = 0;
    std::string zone;
    if (m[1].matched) {
        if (!TryEncodeDate(num(1), num(2), num(3), datePart)) return false;
        if (m[4].matched && !TryEncodeTime(num(4), num(5), num(6), millis(7), timePart)) return false;
        zone = m[8].matched ? m[8].str() : "";
    } else {
        if (!TryEncodeTime(num(9), num(10), num(11), millis(12), timePart)) return false;
        zone = m[13].matched ? m[13].str() : "";
    }
    // In a negative TDateTime the fraction still counts forward from midnight, so the time is
    // subtracted: day -1 at 06:00 is -1.25.
    TDateTime v = datePart + (datePart < 0 ? -timePart : timePart);
    if (!zone.empty()) {
        int offset = 0;
        if (zone != "Z") {
            const int h = std::stoi(zone.substr(1, 2)), mi = std::stoi(zone.substr(4, 2));
            if (h > 23 || mi > 59) return false;
            offset = (zone[0] == '-' ? -1 : 1) * (h * 60 + mi);
        }
        // Moves a time with a zone to the insurer's clock; 1440 is the minutes in a day. "-05:30"
        // gives an offset of -330. A time without a zone is taken as it stands.
        v += static_cast<double>(kInsurerUtcOffsetMinutes - offset) / 1440.0;
    }
    value = v;
    return true;
}

// Throws EDocJsonError for text that is too deep, malformed or not an object, so callers can catch
// one type.
TDocJson ParseDocJson(std::string_view text) {
    // The walks over the tree recurse: a deeper text is refused before it is parsed.
    const int maxDepth = ServiceLimits().MaxNesting;
    if (!JsonNestingWithin(text, maxDepth))
        throw EDocJsonError(Format("The JSON text is nested deeper than %d levels.", {maxDepth}));
    TDocJson tree;
    try {
        tree = TDocJson::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw EDocJsonError(e.what());
    }
    if (!tree.is_object()) throw EDocJsonError("The JSON text is not an object.");
    Recognise(tree);
    return tree;
}

bool DocJsonReadable(std::string_view text) {
    try {
        ParseDocJson(text);
        return true;
    } catch (const EDocJsonError&) {
        return false;
    }
}

TDocJson ParseStoredDocJson(std::string_view text, std::string_view reader) {
    // Empty text counts as nothing stored and gives an empty object without a warning.
    if (text.empty()) return TDocJson::object();
    try {
        return ParseDocJson(text);
    } catch (const EDocJsonError&) {
        // One warning per text: a section shows the same stored text through several
        // readers and on every visit.
        static std::mutex m;
        static std::unordered_set<std::size_t> warned;
        bool first = false;
        {
            std::lock_guard lock(m);
            // Bounds the memory used. After a clear, a text that was already reported can be
            // logged once more.
            if (warned.size() > 1000) warned.clear();
            first = warned.insert(std::hash<std::string_view>{}(text)).second;
        }
        if (first)
            LogMessage("Warning: " + std::string(reader) + " read a stored text of " + std::to_string(text.size()) +
                       " bytes that is not JSON as empty.");
        return TDocJson::object();
    }
}

std::string WriteDocIndented(const TDocJson& tree) { return Render(tree, true).dump(4); }

std::string WriteDocCompact(const TDocJson& tree) { return Render(tree, false).dump(); }

// Removes empty strings and empty arrays below the named member and adds the removals to count.
// Objects stay even when they end up empty, and so do array elements.
void PruneEmptyJsonValues(TDocJson& parent, const std::string& name, int& count) {
    auto it = parent.find(name);
    if (it == parent.end()) return;
    TDocJson& v = *it;
    if (v.is_object()) {
        // The names are copied first because erasing a member invalidates iterators into the
        // object.
        std::vector<std::string> names;
        for (auto c = v.begin(); c != v.end(); ++c) names.push_back(c.key());
        for (const std::string& n : names) PruneEmptyJsonValues(v, n, count);
    } else if (v.is_array()) {
        if (v.empty()) {
            parent.erase(name);
            ++count;
            return;
        }
        for (auto& e : v) {
            if (!e.is_object()) continue;
            std::vector<std::string> names;
            for (auto c = e.begin(); c != e.end(); ++c) names.push_back(c.key());
            for (const std::string& n : names) PruneEmptyJsonValues(e, n, count);
        }
    } else if (v.is_string() && v.get_ref<const std::string&>().empty() && name != "idNumber" &&
               name != "passportNumber") {
        parent.erase(name);
        ++count;
    }
}

void PruneEmptyValues(TDocJson& root) {
    int count = 0;
    // Repeats until a pass removes nothing.
    do {
        count = 0;
        std::vector<std::string> names;
        for (auto c = root.begin(); c != root.end(); ++c) names.push_back(c.key());
        for (const std::string& n : names) PruneEmptyJsonValues(root, n, count);
    } while (count > 0);
}

// The suffix is fixed text and nothing is converted, so the value must already be in +02:00 time.
std::string FormatSubmissionDateTime(TDateTime value) { return DateTimeText(value, false) + "+02:00"; }

TDateTime LocalToInsurerTime(TDateTime local) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(local, y, mo, d, h, mi, s, ms);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Lets the C library decide whether daylight saving applies at that local time.
    tm.tm_isdst = -1;
    const std::time_t utc = std::mktime(&tm);
    if (utc == static_cast<std::time_t>(-1)) return local;
    const std::time_t there = utc + kInsurerUtcOffsetMinutes * 60;
    std::tm out{};
    gmtime_r(&there, &out);
    // The milliseconds are carried over from the input, since std::tm has no field for them.
    return EncodeDateTime(out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec, ms);
}

TDateTime InsurerNow() { return LocalToInsurerTime(ClockNow()); }

// Decodes, maps and re-encodes one character at a time: the bytes C3 A9 give 0xE9, UpperOf makes
// it 0xC9, and C3 89 is written. Bytes that are not well-formed are copied unchanged.
std::string LinguisticUpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            out += text[i++];
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x7F >> 2 is 0x1F for a two-byte character.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += text[i++];
            continue;
        }
        AppendUtf8(out, UpperOf(cp));
        i += len;
    }
    return out;
}

// A missing member, a null and an empty string all give empty text, so callers cannot tell them
// apart.
std::string DocText(const TDocJson& object, const char* name) {
    if (!object.is_object()) return {};
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // The array is written as ["2024-05-01T08:00:00.000"]; skipping two characters and taking 23
    // leaves the bare date.
    if (IsDocDate(*it)) return WriteDocCompact(TDocJson::array({*it})).substr(2, 23);
    if (it->is_number_float()) {
        const std::string s = it->dump();
        return s;
    }
    return it->dump();
}

}  // namespace vx
