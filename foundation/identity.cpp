// Checks 13-digit identity numbers, reads birth date and gender out of them, and matches company
// and trust numbers against patterns. The identity checks go through ShortValidateID first,
// because the later steps index fixed positions and subtract '0' unchecked; CheckDigit alone
// leaves that to its caller. The code unit width has to be defined before pcre2.h is included,
// since the header maps its generic names to the 8-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "foundation/identity.h"

#include <pcre2.h>

#include <memory>

#include "platform/textfmt.h"

namespace vx {
namespace {

constexpr const char* kMsgLength = "13 digits is required.";
constexpr const char* kMsgDigits = "All 13 characters must be a digit.";
constexpr const char* kMsgGender = "Could not extract gender values from ID.";

// Characters, not bytes: a 13-character text with a non-ASCII letter is
// reported as "not all digits", not as the wrong length.
std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// from1 counts from 1, so Digits(ID, 3, 2) reads ID[2] and ID[3]: "800229..." gives 2. Bounds and
// digits are not checked here.
int Digits(std::string_view id, std::size_t from1, std::size_t count) {
    int v = 0;
    for (std::size_t i = from1 - 1; i < from1 - 1 + count; ++i) v = v * 10 + (id[i] - '0');
    return v;
}

// One compiled pattern, shared read-only by every thread; each match has its own data.
class Pattern {
public:
    // A pattern that fails to compile leaves code_ null, and Matches then answers false for every
    // text. PCRE2_DOLLAR_ENDONLY stops "$" from matching before a final line break, so
    // "2001/123456/07" followed by a newline is refused. PCRE2_MATCH_INVALID_UTF lets malformed
    // UTF-8 simply not match instead of being undefined or an error.
    explicit Pattern(const char* pattern) {
        int err = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                  PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY, &err,
                                  &offset, nullptr));
    }
    bool Matches(std::string_view text) const {
        if (!code_) return false;
        std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
            pcre2_match_data_create_from_pattern(code_.get(), nullptr), &pcre2_match_data_free);
        if (!md) return false;
        return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                           md.get(), nullptr) >= 0;
    }

private:
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code_{nullptr, &pcre2_code_free};
};

}  // namespace

bool TVerifySAID::ShortValidateID(std::string_view ID, std::string& ErrMsg) {
    ErrMsg.clear();
    if (Utf8Length(ID) != 13) {
        ErrMsg = kMsgLength;
        return false;
    }
    // Passing this loop also proves that the 13 characters are 13 bytes, which the indexing in the
    // other methods relies on.
    for (char c : ID) {
        if (c < '0' || c > '9') {
            ErrMsg = kMsgDigits;
            return false;
        }
    }
    return true;
}

// For 123456789012 the odd places add up to 1+3+5+7+9+1 = 26. The even places read as one number,
// 246802, doubled to 493604, whose digits add up to 26. The total 52 ends in 2, so the check digit
// is 10 - 2 = 8. A total ending in 0 would give 10, which becomes 0.
int TVerifySAID::CheckDigit(std::string_view d) {
    int a = 0;
    for (std::size_t i = 0; i < 12; i += 2) a += d[i] - '0';  // digits 1, 3, ..., 11
    long b = 0;
    for (std::size_t i = 1; i < 12; i += 2) b = b * 10 + (d[i] - '0');  // digits 2, 4, ..., 12
    b *= 2;
    int c = 0;
    for (; b > 0; b /= 10) c += static_cast<int>(b % 10);
    const int check = 10 - (a + c) % 10;
    return check == 10 ? 0 : check;
}

bool TVerifySAID::IsSAIDValid(std::string_view ID, std::string& ErrMsg) {
    if (!ShortValidateID(ID, ErrMsg)) return false;
    return ID[12] - '0' == CheckDigit(ID);
}

bool TVerifySAID::IsValidDOB(std::string_view ID, TDateTime DOB) {
    std::string msg;
    if (!ShortValidateID(ID, msg) || DOB == 0) return false;
    if (!(DOB >= kMinDateTime && DOB < kMaxDateTime + 1)) return false;  // NaN too
    int y, m, d;
    DecodeDate(DOB, y, m, d);
    // Only two digits of the year are compared, so 1905 and 2005 both match "05".
    return Digits(ID, 1, 2) == y % 100 && Digits(ID, 3, 2) == m && Digits(ID, 5, 2) == d;
}

std::string TVerifySAID::GetGenderFromSAID(std::string_view ID, std::string& ErrMsg) {
    if (!ShortValidateID(ID, ErrMsg)) return std::string();
    int g = 0;
    if (!TryStrToInt(ID.substr(6, 4), g)) {
        ErrMsg = kMsgGender;
        return std::string();
    }
    return g >= 5000 ? "M" : "F";
}

TDateTime TVerifySAID::GetDateOfBirthFromSAID(std::string_view ID, std::string& ErrMsg) {
    int year, month, day;
    DecodeDate(Date(), year, month, day);
    return GetDateOfBirthFromSAID(ID, ErrMsg, year);
}

TDateTime TVerifySAID::GetDateOfBirthFromSAID(std::string_view ID, std::string& ErrMsg, int currentYear) {
    if (!ShortValidateID(ID, ErrMsg)) return 0;
    const int yy = Digits(ID, 1, 2), mm = Digits(ID, 3, 2), dd = Digits(ID, 5, 2);
    if (mm == 0 || dd == 0) return 0;
    // With currentYear 2024, "24" gives 2024 and "25" gives 1925.
    const int year = yy > currentYear - 2000 ? 1900 + yy : 2000 + yy;
    // Digits that name no calendar date (month 13, 31 February) give no date.
    TDateTime result = 0;
    if (!TryEncodeDate(year, mm, dd, result)) return 0;
    return result;
}

bool TVerifySACompany::IsValidCompanyNumber(std::string_view ID) {
    static const Pattern company("^[0-9]{4}/[0-9]{6}/[0-9]{2}$");
    return company.Matches(ID);
}

bool TVerifySACompany::IsValidTrustNumber(std::string_view ID) {
    // Only this word is trimmed; the patterns below see the text as given, so " IT12" with its
    // leading space fails.
    if (Trim(UpperCase(ID)) == "UNKNOWN") return true;
    static const Pattern it("^(?i)it[+(0-9)/]{0,47}$");
    static const Pattern tm("^(?i)tm[+(0-9)/]{0,47}$");
    // "TMP" needs its own pattern because "P" is not in the character class after "tm". The count
    // may be zero, so a bare prefix passes.
    static const Pattern tmp("^(?i)tmp[+(0-9)/]{0,47}$");
    return it.Matches(ID) || tm.Matches(ID) || tmp.Matches(ID);
}

}  // namespace vx
