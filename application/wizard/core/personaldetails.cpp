/*
 * Works out the values and checks behind the details of a policyholder and an insured life:
 * country, nationality and ID type, the required-field list, identity faults, the log of changes
 * and the discount answer. The functions share no changing state; they take what they need as
 * arguments and return codes, list positions or texts. Countries travel as positions in
 * kCountries, and a program country of 1 selects the Namibian defaults while other values select
 * the South African ones. The length of the list from IdentityFaults can be passed to AddFaults,
 * which counts the faults into a page's completion.
 */
#include "application/wizard/core/personaldetails.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "application/wizard/core/sectionvalues.h"
#include "foundation/identity.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx::personal {

// A country is identified by its position, which CountryItemFromKey reads from a stored key, so
// "0" is Afghanistan. Sorting, inserting or removing names would change the meaning of stored keys
// and of the two fixed item constants. The order is not strictly alphabetical: Saint Vincent
// follows St Lucia.
const std::array<const char*, 196> kCountries{
    "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "Antigua & Deps", "Argentina", "Armenia", "Australia",
    "Austria", "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin",
    "Bhutan", "Bolivia", "Bosnia Herzegovina", "Botswana", "Brazil", "Brunei", "Bulgaria", "Burkina", "Burundi",
    "Cambodia", "Cameroon", "Canada", "Cape Verde", "Central African Rep", "Chad", "Chile", "China", "Colombia",
    "Comoros", "Congo", "Congo {Democratic Rep}", "Costa Rica", "Croatia", "Cuba", "Cyprus", "Czech Republic",
    "Denmark", "Djibouti", "Dominica", "Dominican Republic", "East Timor", "Ecuador", "Egypt", "El Salvador",
    "Equatorial Guinea", "Eritrea", "Estonia", "Ethiopia", "Fiji", "Finland", "France", "Gabon", "Gambia", "Georgia",
    "Germany", "Ghana", "Greece", "Grenada", "Guatemala", "Guinea", "Guinea-Bissau", "Guyana", "Haiti", "Honduras",
    "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland {Republic}", "Israel", "Italy",
    "Ivory Coast", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati", "Korea North", "Korea South",
    "Kosovo", "Kuwait", "Kyrgyzstan", "Laos", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libya", "Liechtenstein",
    "Lithuania", "Luxembourg", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta",
    "Marshall Islands", "Mauritania", "Mauritius", "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia",
    "Montenegro", "Morocco", "Mozambique", "Myanmar, {Burma}", "Namibia", "Nauru", "Nepal", "Netherlands",
    "New Zealand", "Nicaragua", "Niger", "Nigeria", "Norway", "Oman", "Pakistan", "Palau", "Panama",
    "Papua New Guinea", "Paraguay", "Peru", "Philippines", "Poland", "Portugal", "Qatar", "Romania",
    "Russian Federation", "Rwanda", "St Kitts & Nevis", "St Lucia", "Saint Vincent & the Grenadines", "Samoa",
    "San Marino", "Sao Tome & Principe", "Saudi Arabia", "Senegal", "Serbia", "Seychelles", "Sierra Leone",
    "Singapore", "Slovakia", "Slovenia", "Solomon Islands", "Somalia", "South Africa", "South Sudan", "Spain",
    "Sri Lanka", "Sudan", "Suriname", "Swaziland", "Sweden", "Switzerland", "Syria", "Taiwan", "Tajikistan",
    "Tanzania", "Thailand", "Togo", "Tonga", "Trinidad & Tobago", "Tunisia", "Turkey", "Turkmenistan", "Tuvalu",
    "Uganda", "Ukraine", "United Arab Emirates", "United Kingdom", "United States", "Uruguay", "Uzbekistan",
    "Vanuatu", "Vatican City", "Venezuela", "Vietnam", "Yemen", "Zambia", "Zimbabwe"};

int DefaultCountryItem(int programCountry) { return programCountry == 1 ? kNamibiaItem : kSouthAfricaItem; }

std::string DefaultNationality(int programCountry) { return programCountry == 1 ? "NAMIBIA" : "RSA"; }

// Namibia gives "NAM" here but "NAMIBIA" as the default nationality; NationalityShown brings the
// two together.
std::string NationalityForCountryItem(int item) {
    if (item == kSouthAfricaItem) return "RSA";
    if (item == kNamibiaItem) return "NAM";
    return "OTHER";
}

// "NAM" becomes "NAMIBIA" whatever the program country is, while an empty or blank value follows
// the program country. Other values are returned trimmed.
std::string NationalityShown(std::string_view stored, int programCountry) {
    const std::string s = Trim(stored);
    if (s.empty()) return DefaultNationality(programCountry);
    if (s == "NAM") return DefaultNationality(1);
    return s;
}

// Text that is no number, a negative number or a position past the end falls back to the default
// country; with 196 entries, "195" is the last key accepted.
int CountryItemFromKey(std::string_view key, int programCountry) {
    int item = -1;
    if (!TryStrToInt(Trim(key), item) || item < 0 || item >= static_cast<int>(kCountries.size()))
        return DefaultCountryItem(programCountry);
    return item;
}

// The permanent ID wins if both flags are set. With neither set the current type is kept, so a
// type that RadioForIDType does not recognise survives a save.
std::string IDTypeOnSave(bool permanentID, bool passport, int programCountry, const std::string& current) {
    if (permanentID) return programCountry == 1 ? "NAB" : "RSA";
    if (passport) return "UNKNO";
    return current;
}

// The reverse of IDTypeOnSave: both countries' permanent types lead to the same radio, so the
// program country is not needed. The comparison is exact, and an empty type selects none.
TIDRadio RadioForIDType(std::string_view idType) {
    if (idType == "RSA" || idType == "NAB") return TIDRadio::PermanentID;
    if (idType == "UNKNO") return TIDRadio::Passport;
    return TIDRadio::None;
}

// Keeps the same rule and codes as the policyholder case of navigation::OpeningMarks; a change to
// one has to be made in the other. A marital status other than 1 counts as married for "F".
std::string PolicyHolderListName(bool legalEntity, std::string_view gender, int maritalStatus) {
    if (legalEntity) return "SECTION1_LEGALENTITY";
    return gender != "F" || maritalStatus == 1 ? "SECTION1_NATURALPERSON" : "SECTION1_NATURALPERSON_FEMALE_MARRIED";
}

// Matches the insured-lives case of navigation::OpeningMarks and must change together with it.
std::string InsuredLifeListName(std::string_view gender, int maritalStatus) {
    return gender != "F" || maritalStatus == 1 ? "SECTION2" : "SECTION2_FEMALE_MARRIED";
}

// Faults are collected in a fixed order without stopping at the first. An empty e-mail address or
// cellphone number is not a fault here.
std::vector<std::string> IdentityFaults(const TIdentityFacts& f) {
    std::vector<std::string> faults;
    if (!f.EMail.empty() && !IsValidEmail(f.EMail)) faults.emplace_back(kInvalidEMail);
    if (!f.Cellphone.empty() && !IsValidPhoneNumber(f.Cellphone)) faults.emplace_back(kInvalidCellphone);
    if (f.CountryItem == kSouthAfricaItem && f.PermanentID) {
        std::string reason;
        if (!TVerifySAID::IsSAIDValid(f.IDNumber, reason)) faults.push_back(Trim(kInvalidIDPrefix + reason));
        std::string ignored;
        // The reason is dropped because the validity check above has already reported on the
        // number. When no gender can be read from it, the comparison is skipped, so a missing
        // gender is not reported as a wrong one.
        const std::string fromID = TVerifySAID::GetGenderFromSAID(f.IDNumber, ignored);
        if (!fromID.empty() && fromID != f.Gender) faults.emplace_back(kWrongGender);
    }
    // The number may be a company's or a trust's; it is a fault when it is neither.
    if (f.CheckRegistration && !TVerifySACompany::IsValidCompanyNumber(f.RegistrationNumber) &&
        !TVerifySACompany::IsValidTrustNumber(f.RegistrationNumber))
        faults.emplace_back(kInvalidRegistration);
    return faults;
}

// A fault counts as one more question left unanswered, so both counters rise: 2 of 10 with one
// fault becomes 3 of 11. The caller's counters are changed, so adding the same faults again would
// count them twice.
float AddFaults(int& unanswered, int& total, std::size_t faults) {
    unanswered += static_cast<int>(faults);
    total += static_cast<int>(faults);
    return completion::PagePercentage(unanswered, total);
}

// Changes are appended first and the header is then inserted before them, so an unchanged form
// leaves the lines untouched and returns false. With 3 lines and one change, the header lands at
// index 3, the change at 4 and the closing dashes at 5 and 6. The typed value is trimmed before
// the comparison; the stored one is compared as it stands.
bool AppendChangeBlock(std::vector<std::string>& lines, const std::string& header, const std::vector<TChange>& changes) {
    const std::size_t n = lines.size();
    for (const TChange& c : changes) {
        const std::string typed = Trim(c.Typed);
        if (c.Stored != typed) lines.push_back(Format(c.Pattern, {c.Stored, typed}));
    }
    if (lines.size() == n) return false;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(n), header);
    lines.emplace_back("-");
    lines.emplace_back("-");
    return true;
}

std::string ApplicantChangeHeader(const std::string& intermediary, const std::string& brokerage,
                                  const std::string& when, const std::string& who) {
    return Format("User (%s:%s) has made changes on %s for applicant %s", {intermediary, brokerage, when, who});
}

std::string LifeChangeHeader(const std::string& intermediary, const std::string& brokerage, const std::string& when,
                             const std::string& who) {
    return Format("User (%s:%s) has made changes on %s for life %s", {intermediary, brokerage, when, who});
}

// Both ends are included: 501 and 509 are locked, 500 and 510 are not.
bool DiscountLockedByPackage(int packageCode) { return packageCode >= 501 && packageCode <= 509; }

// An answer is matched against the first character of the items, so one longer than a character
// finds none and gives -1. An empty answer selects the first item.
int DiscountItemForAnswer(std::string_view answer) {
    const std::string a = Trim(answer);
    if (a.empty()) return 0;
    for (std::size_t i = 0; i < kDiscountItems.size(); ++i)
        if (a == std::string(1, kDiscountItems[i][0])) return static_cast<int>(i);
    return -1;
}

// An item outside the list, such as the -1 for an unknown answer, gives an empty text, which
// DiscountItemForAnswer would read back as item 0.
std::string DiscountAnswerForItem(int item) {
    if (item < 0 || item >= static_cast<int>(kDiscountItems.size())) return {};
    return std::string(1, kDiscountItems[static_cast<std::size_t>(item)][0]);
}

// No lives gives NaN rather than 0, so that it differs from a true average of zero; test it with
// std::isnan, as NaN equals nothing. A sum of 150 over 2 lives gives 75, and 250 over 2 is held at
// 100.
float LivesAverage(double sum, int count) {
    if (count <= 0) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::clamp(sum / count, 0.0, 100.0));
}

}  // namespace vx::personal
