/*
 * Gathers free helper functions over string lists, the file system, text checks, version texts and
 * Base64. Most hold no state; what lasts between calls is two compiled patterns and two version
 * texts, each a function-local static that C++ initialises once, on first use, even with several
 * threads calling. The e-mail and phone checks trim their input and pass it to a shared pattern.
 * Version texts flow from the raw getters through a cache that replaces blank text, then through
 * trimming to the combined version and platform text.
 */
#include "foundation/utils.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cstdio>
#include <iterator>
#include <memory>

#include <vx_version.h>

#include "platform/base64.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// A compiled pattern, shared by all threads (matching only reads it).
class Pattern {
public:
    // A pattern that does not compile leaves code_ null and throws nothing; error and offset are
    // dropped, and Matches then answers false for every text.
    explicit Pattern(const char* source) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                              &offset, nullptr);
    }
    ~Pattern() { pcre2_code_free(code_); }
    // The object owns the compiled code, so a copy would make two destructors free the same
    // pointer.
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Invalid UTF-8 and a run-away match count as no match.
    bool Matches(std::string_view text) const {
        if (!code_) return false;
        // Match data is written during a match, so each call makes its own; this is what lets
        // threads share one Pattern.
        std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
            pcre2_match_data_create_from_pattern(code_, nullptr), &pcre2_match_data_free);
        if (!md) return false;
        // The result is one more than the highest captured group on a match and negative for no
        // match or an error, so "> 0" folds errors into "no match". PCRE2_UTF makes the library
        // check the text as UTF-8 first.
        return pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, md.get(),
                           nullptr) > 0;
    }

private:
    pcre2_code* code_ = nullptr;
};

// Address pattern: optional display words and "<"; a dot-atom or quoted local
// part; "@"; host labels ending in a label of two or more letters, or an address
// literal in brackets; ">" when "<" was given. Runs are possessive so a long
// text that fails does not backtrack through every split.
constexpr const char* kEmailPattern =
    R"re(^(?:(?>[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]++ *+|"(?:[\x01-\x21\x23-\x5B\x5D-\x7F]|\\[\x01-\x7F])*+" *+)*+(?<angle><))?)re"
    R"re((?:[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]++(?:\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]++)*+|"(?:[\x01-\x21\x23-\x5B\x5D-\x7F]|\\[\x01-\x7F])*+"))re"
    R"re(@(?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\.)+[A-Za-z]{2,})re"
    R"re(|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])(?:\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])){3})re"
    R"re(|[A-Za-z0-9-]*[A-Za-z0-9]:(?:[\x01-\x5A\x5E-\x7F]|\\[\x01-\x7F])+)\]))re"
    R"re((?(<angle>)>)\z)re";

// One optional non-digit may come first, up to two may stand after the first three digits and one
// before the last four. "(012) 345-6789" matches: "(" then 012, ") " then 345, "-" then 6789. An
// eleventh digit fails.
constexpr const char* kPhonePattern = R"re(^\D?(\d{3})\D?\D?(\d{3})\D?(\d{4})$)re";

const Pattern& EmailPattern() {
    static const Pattern p(kEmailPattern);
    return p;
}

const Pattern& PhonePattern() {
    static const Pattern p(kPhonePattern);
    return p;
}

// Only the test uses the trimmed text; a text that is not blank comes back with its surrounding
// blanks, which is why GetAppVersion trims again.
std::string CachedOrFallback(const std::string& text) {
    return Trim(text).empty() ? std::string("9.9.9.9") : text;
}

}  // namespace

// ---- named values ----

std::string GetNamedValue(const TStringList& list, std::string_view name) { return list.Values(name); }

void SetNamedValue(TStringList& list, std::string_view name, std::string_view value) {
    std::string line(name);
    line += list.NameValueSeparator;
    line += value;
    // IndexOfName gives one position, so when a name occurs on several lines the others stay as
    // they are.
    const int i = list.IndexOfName(name);
    if (i >= 0)
        list.SetStrings(i, line);
    else
        list.Add(line);
}

std::string GetIndexedValue(const TStringList& list, int index) { return list.ValueFromIndex(index); }

// ---- files, identifiers, texts ----

std::int64_t GetFileSizeOrMinusOne(const std::string& fileName) {
    struct stat st {};
    // stat follows symbolic links, so a link to a file gives the size of its target. An empty file
    // gives 0, which stays distinct from the -1 for failure.
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

std::string NewGUIDString() {
    unsigned char b[16];
    // A short read counts as failure too, so a GUID is never built from partly filled bytes.
    if (::getrandom(b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) return {};
    // Keeps the low four bits and forces the high four to 4: 0xAB becomes 0x4B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    // Keeps the low six bits and sets the top two to binary 10, so 0xFF becomes 0xBF and the digit
    // printed here is 8, 9, A or B.
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char out[39];
    std::snprintf(out, sizeof out, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters; the 39th byte of the buffer holds
    // the terminating NUL.
    return std::string(out, 38);
}

// Replaces byte for byte, so the length stays the same: "a:b?.txt" becomes "a_b_.txt". Different
// texts can therefore give the same name, and empty text stays empty.
std::string SafeFileName(std::string_view text) {
    std::string r(text);
    for (char& c : r) {
        // Without the unsigned cast, bytes of 128 and above could be negative where char is signed
        // and would pass for control characters, which would break UTF-8 names.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32) {
            c = '_';
            continue;
        }
        switch (c) {
            case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
                c = '_';
                break;
            default:
                break;
        }
    }
    return r;
}

double StrToFloatTolerant(std::string_view text, double def) {
    if (text.empty()) return 0;
    const TFormatSettings& fs = FormatSettings();
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        // This test comes before the decimal one, so a "," or "." that is the thousands separator
        // is dropped and not turned into a decimal sign. With "," for thousands and "." for
        // decimals, "1,234.5" becomes "1234.5".
        if (c == fs.ThousandSeparator) continue;
        s += (c == '.' || c == ',') ? fs.DecimalSeparator : c;
    }
    double v = 0;
    return TryStrToFloat(s, v, fs) ? v : def;
}

bool IsValidEmail(std::string_view text) {
    const std::string t = Trim(text);
    return EmailPattern().Matches(t) && t.find(' ') == std::string::npos;
}

bool IsValidPhoneNumber(std::string_view text) { return PhonePattern().Matches(Trim(text)); }

// ---- version texts ----

std::string GetExeFileVersion() { return VX_VERSION_TEXT; }

std::string GetPlatformAppVersion() { return "1.01.01.01"; }

std::string GetCachedFileVersion() {
    // Computed on the first call only; later calls return copies of the same text.
    static const std::string v = CachedOrFallback(GetExeFileVersion());
    return v;
}

std::string GetCachedPlatformVersion() {
    static const std::string v = CachedOrFallback(GetPlatformAppVersion());
    return v;
}

std::string GetAppVersion() {
    std::string v = Trim(GetCachedFileVersion());
    return v.empty() ? Trim(GetCachedPlatformVersion()) : v;
}

std::string GetPlatformTag() {
#if defined(_WIN32)
    // The tag is chosen by the preprocessor when the program is built, not by a test at run time.
    return "Win64";
#elif defined(__APPLE__)
    return "OSx64";
#else
    return "Unkown64";  // spelling kept: version texts have always carried it
#endif
}

std::string GetAppVersionAndPlatform() { return GetAppVersion() + " " + GetPlatformTag(); }

// ---- Base64 ----

std::string StringToBase64(std::string_view text) { return EncodeBase64(text); }

// Malformed text and empty text both give an empty result; a caller that must tell them apart
// needs the two-argument DecodeBase64, which returns a bool.
std::string Base64ToString(std::string_view text) { return DecodeBase64(text); }

std::string FileToBase64(const std::string& fileName) {
    std::string bytes;
    // An unreadable file and an empty one both end as empty text.
    if (!ReadFileBytes(fileName, bytes)) return {};
    return EncodeBase64(bytes);
}

std::string StreamToBase64(std::istream& stream) {
    // A stream that was read to its end carries error flags that can make seekg fail, so they are
    // cleared before the rewind. Afterwards the stream is left at its end.
    stream.clear();
    stream.seekg(0, std::ios::beg);
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return EncodeBase64(bytes);
}

std::stringstream Base64ToStream(std::string_view text) {
    // Without std::ios::ate the write position also starts at 0, so writing to the returned stream
    // overwrites the decoded bytes and does not append to them.
    std::stringstream s(DecodeBase64(text), std::ios::in | std::ios::out | std::ios::binary);
    return s;
}

}  // namespace vx
