/*
 * Checks the validation of 13-digit identity numbers, company numbers and trust numbers, mostly
 * through tables of boundary cases. For identity numbers the shape check comes first and supplies
 * the message, and check digit, gender and birth date are then tested on well-formed input. A
 * separate Luhn calculation is compared with the checker over random numbers, so an error in one
 * is not repeated in the other.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/identity.h"

namespace vx {
namespace {

// The plain Luhn rule over all 13 digits, written independently of the checker.
bool Luhn(const std::string& id) {
    // The caller must pass at least 13 characters, all digits, as nothing is checked here.
    int sum = 0;
    // Walks from the right, with pos 0 on the check digit, so doubling starts at its left
    // neighbour. For 9900123456784 the sum is 60, which is valid.
    for (int i = 12, pos = 0; i >= 0; --i, ++pos) {
        int d = id[static_cast<std::size_t>(i)] - '0';
        if (pos % 2 == 1) {
            d *= 2;
            // Subtracting 9 equals adding the two digits: 7 doubles to 14, and both 1 + 4 and 14 -
            // 9 give 5.
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

std::string WithCheck(std::string first12) {
    return first12 + static_cast<char>('0' + TVerifySAID::CheckDigit(first12));
}

// Length is tested before content and counts characters, not bytes: eleven digits and one two-byte
// letter fill 13 bytes but count as 12.
TEST(SAID, ShapeMessages) {
    struct Case {
        const char* id;
        bool ok;
        const char* msg;
    };
    const Case cases[] = {
        {"", false, "13 digits is required."},
        {"800101500908", false, "13 digits is required."},
        {"80010150090800", false, "13 digits is required."},
        {"8001015009O87", false, "All 13 characters must be a digit."},
        {" 800101500908", false, "All 13 characters must be a digit."},
        {"80010150090\xC3\xA9", false, "13 digits is required."},       // 12 characters
        {"800101500908\xC3\xA9", false, "All 13 characters must be a digit."},  // 13 characters
        {"8001015009087", true, ""},
    };
    for (const Case& c : cases) {
        // A leftover value shows that the message is overwritten in every case, and emptied on
        // success.
        std::string msg = "stale";
        EXPECT_EQ(TVerifySAID::ShortValidateID(c.id, msg), c.ok) << c.id;
        EXPECT_EQ(msg, c.msg) << c.id;
    }
}

TEST(SAID, CheckDigit) {
    std::string msg;
    EXPECT_TRUE(TVerifySAID::IsSAIDValid("0000000000000", msg));
    EXPECT_EQ(msg, "");
    // A wrong check digit returns false with an empty message, so callers cannot use the message
    // alone to detect failure.
    msg = "stale";
    EXPECT_FALSE(TVerifySAID::IsSAIDValid("0000000000001", msg));
    EXPECT_EQ(msg, "");
    // The 4 stands next to the check digit and is doubled to 8, so 2 is needed to reach 10.
    EXPECT_EQ(TVerifySAID::CheckDigit("000000000004"), 2);
    EXPECT_EQ(TVerifySAID::CheckDigit("990012345678"), 4);
    EXPECT_TRUE(TVerifySAID::IsSAIDValid("9900123456784", msg));
    EXPECT_FALSE(TVerifySAID::IsSAIDValid("9900123456785", msg));
    EXPECT_FALSE(TVerifySAID::IsSAIDValid("99001234567", msg));
    EXPECT_EQ(msg, "13 digits is required.");
}

TEST(SAID, AgreesWithLuhnRule) {
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> digit(0, 9);
    int valid = 0;
    for (int n = 0; n < 5000; ++n) {
        std::string id;
        for (int i = 0; i < 13; ++i) id += static_cast<char>('0' + digit(gen));
        std::string msg;
        const bool ok = TVerifySAID::IsSAIDValid(id, msg);
        // Stops at the first disagreement instead of reporting thousands.
        ASSERT_EQ(ok, Luhn(id)) << id;
        valid += ok;
        // Exactly one check digit completes any twelve digits.
        const std::string good = WithCheck(id.substr(0, 12));
        ASSERT_TRUE(Luhn(good)) << good;
        ASSERT_TRUE(TVerifySAID::IsSAIDValid(good, msg)) << good;
    }
    // Of 5000 numbers about 500 should pass, with a standard deviation near 21, so these limits
    // leave ample room for a different random sequence.
    EXPECT_GT(valid, 350);  // about one in ten random numbers
    EXPECT_LT(valid, 650);
}

// The four digits after the date decide: 0000 to 4999 give F, 5000 to 9999 give M. The check digit
// plays no part, as 8001014999087 has a Luhn sum of 57 and still gives an answer.
TEST(SAID, Gender) {
    std::string msg;
    EXPECT_EQ(TVerifySAID::GetGenderFromSAID("8001014999087", msg), "F");
    EXPECT_EQ(TVerifySAID::GetGenderFromSAID("8001015000087", msg), "M");
    EXPECT_EQ(TVerifySAID::GetGenderFromSAID("8001010000087", msg), "F");
    EXPECT_EQ(TVerifySAID::GetGenderFromSAID("8001019999087", msg), "M");
    EXPECT_EQ(msg, "");
    EXPECT_EQ(TVerifySAID::GetGenderFromSAID("800101", msg), "");
    EXPECT_EQ(msg, "13 digits is required.");
}

TEST(SAID, DateOfBirth) {
    struct Case {
        const char* id;
        int year;  // 0: no date
        int month, day;
    };
    const Case cases[] = {
        {"2401155009087", 2024, 1, 15},  // YY 24 in 2024 is this century
        {"2501155009087", 1925, 1, 15},  // YY 25 is the last
        {"0002295009087", 2000, 2, 29},
        {"8000105009087", 0, 0, 0},      // month 00
        {"8001005009087", 0, 0, 0},      // day 00
        {"8013015009087", 0, 0, 0},      // month 13
        {"8002315009087", 0, 0, 0},      // 31 February
        {"2302295009087", 0, 0, 0},      // 29 February 2023
        {"9999995009087", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string msg = "stale";
        // The last argument fixes the current year, so the century cases do not change with the
        // calendar. An impossible date returns 0 with an empty message, so the result itself must
        // be tested.
        const TDateTime dob = TVerifySAID::GetDateOfBirthFromSAID(c.id, msg, 2024);
        EXPECT_EQ(msg, "") << c.id;
        if (c.year == 0) {
            EXPECT_EQ(dob, 0) << c.id;
        } else {
            EXPECT_EQ(dob, EncodeDate(c.year, c.month, c.day)) << c.id;
        }
    }
    std::string msg;
    EXPECT_EQ(TVerifySAID::GetDateOfBirthFromSAID("80010A5009087", msg, 2024), 0);
    EXPECT_EQ(msg, "All 13 characters must be a digit.");
    // Today's year: a number born this year is in this century.
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    // Two digits are built separately to keep a leading zero, and 1 January is used because it has
    // been reached on any day of the year.
    const std::string thisYear = std::string(1, static_cast<char>('0' + (y % 100) / 10)) +
                                 static_cast<char>('0' + y % 10) + "01015009087";
    DecodeDate(TVerifySAID::GetDateOfBirthFromSAID(thisYear, msg), y, m, d);
    int ty, tm, td;
    DecodeDate(Date(), ty, tm, td);
    EXPECT_EQ(y, ty);
}

TEST(SAID, ValidDOB) {
    const std::string id = "8001015009087";
    EXPECT_TRUE(TVerifySAID::IsValidDOB(id, EncodeDate(1980, 1, 1)));
    EXPECT_TRUE(TVerifySAID::IsValidDOB(id, EncodeDate(2080, 1, 1)));  // only two year digits count
    EXPECT_FALSE(TVerifySAID::IsValidDOB(id, EncodeDate(1980, 1, 2)));
    EXPECT_FALSE(TVerifySAID::IsValidDOB(id, EncodeDate(1980, 2, 1)));
    EXPECT_FALSE(TVerifySAID::IsValidDOB(id, 0));
    // Month 00 yields no date, which is also 0, so simply comparing the two values would wrongly
    // match.
    EXPECT_FALSE(TVerifySAID::IsValidDOB("0000000000000", 0));  // 1899-12-30 is never a DOB
    EXPECT_FALSE(TVerifySAID::IsValidDOB("800101500908", EncodeDate(1980, 1, 1)));
    // Far outside any calendar date, and must be refused like an ordinary mismatch.
    EXPECT_FALSE(TVerifySAID::IsValidDOB(id, 1e300));
}

// The whole string must be four, six and two digits separated by slashes. The newline case matters
// because some pattern engines let an end anchor match before a final newline.
TEST(Company, Patterns) {
    EXPECT_TRUE(TVerifySACompany::IsValidCompanyNumber("2001/123456/07"));
    EXPECT_FALSE(TVerifySACompany::IsValidCompanyNumber(" 2001/123456/07"));
    EXPECT_FALSE(TVerifySACompany::IsValidCompanyNumber("2001/123456/07 "));
    EXPECT_FALSE(TVerifySACompany::IsValidCompanyNumber("2001/123456/07\n"));
    EXPECT_FALSE(TVerifySACompany::IsValidCompanyNumber("2001/12345/07"));
    EXPECT_FALSE(TVerifySACompany::IsValidCompanyNumber("2001-123456-07"));
    EXPECT_FALSE(TVerifySACompany::IsValidCompanyNumber(""));
}

// The word unknown is accepted in any case and with spaces around it, while the prefixed forms
// allow no leading space. After IT, TM or TMP the rest may be empty but not contain a letter such
// as A.
TEST(Trust, Patterns) {
    struct Case {
        std::string id;
        bool ok;
    };
    // The length limit applies to what follows the prefix: 47 characters pass after both IT and
    // TMP, giving totals of 49 and 50, while IT with 48 is also 50 long and fails.
    const Case cases[] = {
        {"  unknown ", true}, {"UNKNOWN", true}, {"it123/2005", true}, {"TMP(12)", true},
        {"IT12A", false},     {"IT", true},      {"tm+1", true},       {"TM", true},
        {"T", false},         {"", false},       {" IT1", false},      {"XIT1", false},
        {"IT" + std::string(47, '1'), true},     {"IT" + std::string(48, '1'), false},
        {"TMP" + std::string(47, '/'), true},    {"IT1\n", false},     {"unknownx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TVerifySACompany::IsValidTrustNumber(c.id), c.ok) << c.id;
}

}  // namespace
}  // namespace vx
