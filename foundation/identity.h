#pragma once
// South African identity numbers, company registration numbers and trust numbers.
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace vx {

// Identity-number checks. Messages come back in ErrMsg; nothing here raises.
class TVerifySAID {
public:
    TVerifySAID() = delete;

    // 13 characters, all decimal digits.
    static bool ShortValidateID(std::string_view ID, std::string& ErrMsg);
    // ShortValidateID and the check digit; a wrong check digit leaves ErrMsg empty.
    static bool IsSAIDValid(std::string_view ID, std::string& ErrMsg);
    // The date digits equal DOB's two-digit year, month and day; DOB 0 is never valid.
    static bool IsValidDOB(std::string_view ID, TDateTime DOB);
    // "M" for digits 7-10 of 5000 and above, "F" below; empty with a message on failure.
    static std::string GetGenderFromSAID(std::string_view ID, std::string& ErrMsg);
    // The date of birth, the century chosen against today's year; 0 when the number is
    // malformed (message set) or its date digits name no calendar date (no message).
    static TDateTime GetDateOfBirthFromSAID(std::string_view ID, std::string& ErrMsg);
    // The same with the current year given (two-digit years above currentYear - 2000
    // are in the 1900s).
    static TDateTime GetDateOfBirthFromSAID(std::string_view ID, std::string& ErrMsg, int currentYear);

    // The expected check digit of the first twelve digits (which must be digits).
    static int CheckDigit(std::string_view first12);
};

class TVerifySACompany {
public:
    TVerifySACompany() = delete;

    // "nnnn/nnnnnn/nn", the text as given (not trimmed).
    static bool IsValidCompanyNumber(std::string_view ID);
    // "IT", "TM" or "TMP" (any case) and up to 47 of digits, "/", "+", "(", ")"; or "UNKNOWN".
    static bool IsValidTrustNumber(std::string_view ID);
};

}  // namespace vx
