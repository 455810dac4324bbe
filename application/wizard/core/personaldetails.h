#pragma once
// The rules of the policyholder and insured-lives editors that need no widget: the
// country list whose item index is the stored value, the nationality and ID type the
// editors store, which required-field list measures a person, the identity checks that
// follow the list, the change-log blocks written after acceptance, and the
// interactive-discount question shared by every interactive-option life.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vx::personal {

// The countries of issue; the stored value is the item index, so order is data.
extern const std::array<const char*, 196> kCountries;
inline constexpr int kSouthAfricaItem = 161;
inline constexpr int kNamibiaItem = 122;

// The item shown when nothing (or a negative index) is stored: by the program's country
// (0 South Africa, 1 Namibia).
int DefaultCountryItem(int programCountry);
// The nationality shown when none is stored.
std::string DefaultNationality(int programCountry);
// The nationality stored for a country of issue: "RSA", "NAM" or "OTHER".
std::string NationalityForCountryItem(int item);
// The nationality the field shows for what is stored: the same words before a save and
// after it ("NAM" is shown as Namibia's "NAMIBIA"); nothing stored shows the default.
std::string NationalityShown(std::string_view stored, int programCountry);
// The stored country key as an item: a missing, non-numeric, negative or unknown value
// gives the default.
int CountryItemFromKey(std::string_view key, int programCountry);

// The ID type written on save; with neither radio chosen the current value stays.
std::string IDTypeOnSave(bool permanentID, bool passport, int programCountry, const std::string& current);
enum class TIDRadio { None, PermanentID, Passport };
// The radio the stored ID type selects ("RSA"/"NAB" → ID, "UNKNO" → passport).
TIDRadio RadioForIDType(std::string_view idType);

// The app.ini list that measures the policyholder and an insured life.
std::string PolicyHolderListName(bool legalEntity, std::string_view gender, int maritalStatus);
std::string InsuredLifeListName(std::string_view gender, int maritalStatus);

// What the checks after the list look at.
struct TIdentityFacts {
    std::string EMail;
    std::string Cellphone;
    int CountryItem = -1;
    bool PermanentID = false;
    std::string IDNumber;
    // The person's gender as the quote holds it ("M"/"F").
    std::string Gender;
    // Only the policyholder's editor checks a legal entity's registration number.
    bool CheckRegistration = false;
    std::string RegistrationNumber;
};
inline constexpr const char* kInvalidEMail = "Email address seems to be invalid.";
inline constexpr const char* kInvalidCellphone = "Telephone - cellphone number must be 10 digits.";
inline constexpr const char* kInvalidIDPrefix = "Identity number seems to be invalid. ";
inline constexpr const char* kWrongGender = "The gender for the ID number seems to be incorrect.";
inline constexpr const char* kInvalidRegistration = "Company/Trust registration number is invalid.";
// The messages of the failed checks in their order: e-mail, cellphone, ID number,
// gender from the ID number, registration number.
std::vector<std::string> IdentityFaults(const TIdentityFacts& facts);
// Adds each fault as one unanswered question of one more; the percentage after them.
float AddFaults(int& unanswered, int& total, std::size_t faults);

// One compared value of a change log: the line's pattern with two %s (old, new).
struct TChange {
    const char* Pattern;
    std::string Stored;
    std::string Typed;
};
// Appends a line for each change whose stored value differs from the trimmed typed
// text; when any was added, the header goes before them and two "-" lines after.
// Answers whether lines were added.
bool AppendChangeBlock(std::vector<std::string>& lines, const std::string& header, const std::vector<TChange>& changes);
// "User (i:b) has made changes on <when> for applicant <who>" / "... for life <who>".
std::string ApplicantChangeHeader(const std::string& intermediary, const std::string& brokerage,
                                  const std::string& when, const std::string& who);
std::string LifeChangeHeader(const std::string& intermediary, const std::string& brokerage, const std::string& when,
                             const std::string& who);

// The interactive-discount question.
inline constexpr std::array<const char*, 2> kDiscountItems{"Reduce premium", "Increase cover"};
// Packages 501 to 509 always reduce the premium and lock the question.
bool DiscountLockedByPackage(int packageCode);
// The item a stored answer selects: empty → 0; else the first item whose first letter
// it is; -1 when none is.
int DiscountItemForAnswer(std::string_view answer);
// The answer stored for an item: its first letter; empty for no item.
std::string DiscountAnswerForItem(int item);

// The section-2 percentage over the lives with main benefits: their average; no number
// (NaN) without such a life, so the bubble hides and the section never counts as complete.
float LivesAverage(double sum, int count);

}  // namespace vx::personal
