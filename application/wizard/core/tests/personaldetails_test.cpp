// The policyholder and insured-lives rules without a widget: the stored country list,
// nationality and ID type, the list that measures a person, the identity checks after
// it, the change-log blocks and the interactive-discount question.
#include "application/wizard/core/personaldetails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vx::personal {
namespace {

// Check digits worked out by hand: a man born 1 January 1980, a woman born 15 March 1985.
constexpr const char* kMaleID = "8001015009087";
// The four digits after the birth date tell the gender: 0123 is below 5000, a woman, and 5009 in
// the other number is a man. The check digit follows the Luhn rule. Here the digits in odd places
// give 8+0+1+0+2+0 = 11, the doubled even ones 1+6+1+2+6+7 = 23, and 34 needs 6 to reach 40.
constexpr const char* kFemaleID = "8503150123086";

// A saved policy holds the position and not the name, so inserting, removing or sorting an entry
// would change the country of what is already stored. The checks pin both ends and the positions
// that other rules rely on.
TEST(PersonalDetails, TheCountryListIsStoredByIndex) {
    // Stops the test when the size is wrong, before the fixed positions below are read; index 195
    // is the last of 196.
    ASSERT_EQ(kCountries.size(), 196u);
    EXPECT_STREQ(kCountries[0], "Afghanistan");
    EXPECT_STREQ(kCountries[kNamibiaItem], "Namibia");
    EXPECT_STREQ(kCountries[kSouthAfricaItem], "South Africa");
    // The comma and the braces belong to the entry and are pinned as they stand.
    EXPECT_STREQ(kCountries[121], "Myanmar, {Burma}");
    EXPECT_STREQ(kCountries[195], "Zimbabwe");
}

TEST(PersonalDetails, CountryNationalityAndIDType) {
    struct {
        const char* key;
        // Used only when the key gives no valid position. Blank, "-1", "abc" and "196", one past
        // the end, fall back to 161 for country 0 or 122 for country 1, while "195" stands even
        // with country 1. Blanks around a number are ignored, so " 5 " reads as 5.
        int programCountry;
        int item;
    } countries[] = {{"", 0, 161}, {"", 1, 122}, {"-1", 0, 161}, {"abc", 1, 122},
                     {"122", 0, 122}, {" 5 ", 0, 5}, {"195", 1, 195}, {"196", 0, 161}};
    for (const auto& c : countries)
        EXPECT_EQ(CountryItemFromKey(c.key, c.programCountry), c.item) << c.key << " " << c.programCountry;

    EXPECT_EQ(NationalityForCountryItem(161), "RSA");
    EXPECT_EQ(NationalityForCountryItem(122), "NAM");
    EXPECT_EQ(NationalityForCountryItem(0), "OTHER");
    // The neighbour of South Africa's position, which catches a comparison that is off by one.
    EXPECT_EQ(NationalityForCountryItem(160), "OTHER");
    EXPECT_EQ(DefaultNationality(0), "RSA");
    // This is the shown text "NAMIBIA", not the stored code "NAM" that NationalityForCountryItem
    // gives. NationalityShown brings the two together.
    EXPECT_EQ(DefaultNationality(1), "NAMIBIA");
    // Shown the same before a save (nothing stored) and after it (the stored code).
    struct {
        // A stored code wins over the programme's country: "NAM" shows as NAMIBIA with country 0,
        // and "RSA" stays RSA with country 1. The country decides only while nothing is stored.
        const char* stored;
        int programCountry;
        const char* shown;
    } shown[] = {{"", 1, "NAMIBIA"}, {"NAM", 1, "NAMIBIA"}, {" NAM ", 0, "NAMIBIA"}, {"", 0, "RSA"},
                 {"RSA", 0, "RSA"},  {"RSA", 1, "RSA"},     {"OTHER", 1, "OTHER"}};
    for (const auto& s : shown)
        EXPECT_EQ(NationalityShown(s.stored, s.programCountry), s.shown) << s.stored << " " << s.programCountry;

    struct {
        bool id, passport;
        int programCountry;
        // Kept only when neither radio is chosen. A chosen radio overwrites it, so "UNKNO" becomes
        // "RSA" once the permanent ID is selected.
        const char* current;
        const char* saved;
    } types[] = {{true, false, 0, "UNKNO", "RSA"}, {true, false, 1, "", "NAB"}, {false, true, 0, "RSA", "UNKNO"},
                 {false, false, 0, "NAB", "NAB"}, {false, false, 1, "", ""}};
    for (const auto& t : types)
        EXPECT_EQ(IDTypeOnSave(t.id, t.passport, t.programCountry, t.current), t.saved) << t.current;
    // The way back from the stored type: the codes of both countries select the same radio, and an
    // empty type selects none.
    EXPECT_EQ(RadioForIDType("RSA"), TIDRadio::PermanentID);
    EXPECT_EQ(RadioForIDType("NAB"), TIDRadio::PermanentID);
    EXPECT_EQ(RadioForIDType("UNKNO"), TIDRadio::Passport);
    EXPECT_EQ(RadioForIDType(""), TIDRadio::None);
}

TEST(PersonalDetails, TheListByEntityGenderAndMaritalStatus) {
    struct {
        bool legal;
        const char* gender;
        // Only 1 takes a woman off the married list. The value 0 leads to the same lists as 2, so
        // a marital status not yet given counts as married here.
        int marital;
        // The legal flag affects only this list. In the first row the life's list still follows
        // gender and marital status.
        const char* holder;
        const char* life;
    } rows[] = {
        {true, "F", 2, "SECTION1_LEGALENTITY", "SECTION2_FEMALE_MARRIED"},
        {false, "M", 2, "SECTION1_NATURALPERSON", "SECTION2"},
        {false, "F", 1, "SECTION1_NATURALPERSON", "SECTION2"},
        {false, "F", 2, "SECTION1_NATURALPERSON_FEMALE_MARRIED", "SECTION2_FEMALE_MARRIED"},
        {false, "F", 0, "SECTION1_NATURALPERSON_FEMALE_MARRIED", "SECTION2_FEMALE_MARRIED"},
        {false, "", 2, "SECTION1_NATURALPERSON", "SECTION2"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(PolicyHolderListName(r.legal, r.gender, r.marital), r.holder) << r.gender << r.marital;
        EXPECT_EQ(InsuredLifeListName(r.gender, r.marital), r.life) << r.gender << r.marital;
    }
}

TEST(PersonalDetails, IdentityChecksInTheirOrder) {
    // Every later case copies these facts and spoils some of them, so they must be free of faults
    // themselves, which the next line confirms.
    TIdentityFacts clean{"anna@example.co.za", "0821234567", kSouthAfricaItem, true, kFemaleID, "F"};
    EXPECT_TRUE(IdentityFaults(clean).empty());

    TIdentityFacts all = clean;
    all.EMail = "anna@";
    all.Cellphone = "08212";
    all.IDNumber = kMaleID;  // valid, but a man's
    // No message about the number itself, because its check digit is right; only the gender
    // disagrees with "F". The vector also fixes the order: e-mail, cellphone, then gender.
    EXPECT_EQ(IdentityFaults(all), (std::vector<std::string>{"Email address seems to be invalid.", "Telephone - cellphone number must be 10 digits.", "The gender for the ID number seems to be incorrect."}));

    TIdentityFacts badDigit = clean;
    // The last digit is 7 instead of 6, so the Luhn sum is 41 and no longer a multiple of ten.
    badDigit.IDNumber = "8503150123087";
    const auto faults = IdentityFaults(badDigit);
    ASSERT_EQ(faults.size(), 1u);
    // A wrong check digit gives no reason: the message stands trimmed.
    EXPECT_EQ(faults[0], "Identity number seems to be invalid.");

    TIdentityFacts shortID = clean;
    shortID.IDNumber = "85031";
    ASSERT_FALSE(IdentityFaults(shortID).empty());
    // rfind from position 0 tests for a prefix. The blank after the full stop shows that a reason
    // follows, unlike the trimmed message above; its wording is left open.
    EXPECT_EQ(IdentityFaults(shortID)[0].rfind("Identity number seems to be invalid. ", 0), 0u);

    // Passport, or another country of issue: no identity or gender check.
    for (auto facts : {clean, clean}) {
        // A man's number for someone with gender "F" would bring the gender fault if the check
        // ran, so an empty result proves that it was skipped.
        facts.IDNumber = kMaleID;
        facts.PermanentID = false;
        EXPECT_TRUE(IdentityFaults(facts).empty());
        facts.PermanentID = true;
        facts.CountryItem = kNamibiaItem;
        EXPECT_TRUE(IdentityFaults(facts).empty());
    }

    TIdentityFacts entity;
    // The other facts keep their defaults, which bring no fault of their own, so the result
    // depends on the registration number alone.
    entity.CheckRegistration = true;
    for (const char* good : {"2001/123456/07", "IT1234/2003", "UNKNOWN"}) {
        entity.RegistrationNumber = good;
        EXPECT_TRUE(IdentityFaults(entity).empty()) << good;
    }
    // Five digits in the middle where the accepted form has six.
    entity.RegistrationNumber = "2001/12345/07";
    EXPECT_EQ(IdentityFaults(entity), (std::vector<std::string>{kInvalidRegistration}));
}

TEST(PersonalDetails, FaultsAddToBothCounts) {
    // Ten listed controls all answered, then an invalid e-mail and cellphone:
    // 100 - 2 / 12 x 100.
    int unanswered = 0, total = 10;
    // Both counts are passed by reference and raised by the faults before the percentage is taken:
    // 0 + 2 unanswered of 10 + 2, about 83.33.
    EXPECT_FLOAT_EQ(AddFaults(unanswered, total, 2), static_cast<float>(100.0 - 2.0 / 12.0 * 100.0));
    EXPECT_EQ(unanswered, 2);
    EXPECT_EQ(total, 12);
    // Nothing listed and nothing wrong: complete.
    int u0 = 0, t0 = 0;
    // No faults means both counts stay 0, and the next call relies on that: it then works out 1 of
    // 1 unanswered.
    EXPECT_FLOAT_EQ(AddFaults(u0, t0, 0), 100.0f);
    // Nothing listed, one fault: 0.
    EXPECT_FLOAT_EQ(AddFaults(u0, t0, 1), 0.0f);
}

TEST(PersonalDetails, ChangeBlocks) {
    const std::string header = ApplicantChangeHeader("BR001", "012345", "2026/12/17 10:30:00", "Anna Smit (850315)");
    EXPECT_EQ(header, "User (BR001:012345) has made changes on 2026/12/17 10:30:00 for applicant Anna Smit (850315)");
    EXPECT_EQ(LifeChangeHeader("a", "b", "c", "d"), "User (a:b) has made changes on c for life d");

    std::vector<std::string> log{"earlier", "-", "-"};
    // Each change holds a pattern, the old value and the new one. The first pair differs only in
    // outer blanks and the third not at all, so neither may produce a line.
    const std::vector<TChange> changes{
        {"  Address(1) changed from %s to %s", "1 Main Road", " 1 Main Road "},
        {"  Postal address code changed from %s to %s", "0181", "0183"},
        {"  Email address code changed from %s to %s", "anna@example.co.za", "anna@example.co.za"},
    };
    EXPECT_TRUE(AppendChangeBlock(log, header, changes));
    // A block is the header, one line for each real change and two closing "-" lines, added after
    // what the log already held.
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", "-", "-", header,
                                             "  Postal address code changed from 0181 to 0183", "-", "-"}));

    std::vector<std::string> same{"earlier"};
    // Without a real change nothing is written, not even the header, and the result is false.
    EXPECT_FALSE(AppendChangeBlock(same, header, {changes[0], changes[2]}));
    EXPECT_EQ(same, std::vector<std::string>{"earlier"});
}

TEST(PersonalDetails, InteractiveDiscount) {
    struct {
        int package;
        bool locked;
    } packages[] = {{0, false}, {500, false}, {501, true}, {505, true}, {509, true}, {510, false}};
    // The locked range runs from 501 to 509, both included; 500 and 510 lie just outside it.
    for (const auto& p : packages) EXPECT_EQ(DiscountLockedByPackage(p.package), p.locked) << p.package;

    struct {
        const char* answer;
        // The whole trimmed answer is compared, not its first letter, so "Increase" gives -1. A
        // blank answer selects item 0, which writes back as "R", so it does not survive a round
        // trip as blank.
        int item;
    } answers[] = {{"", 0}, {"  ", 0}, {"R", 0}, {"I", 1}, {" I ", 1}, {"X", -1}, {"Increase", -1}};
    for (const auto& a : answers) EXPECT_EQ(DiscountItemForAnswer(a.answer), a.item) << a.answer;
    EXPECT_EQ(DiscountAnswerForItem(0), "R");
    EXPECT_EQ(DiscountAnswerForItem(1), "I");
    EXPECT_EQ(DiscountAnswerForItem(-1), "");
}

TEST(PersonalDetails, LivesAverageHasNoNumberWithoutALife) {
    // NaN is not equal to itself, so it has to be tested with isnan. AddFaults differs: there,
    // nothing listed counts as 100.
    EXPECT_TRUE(std::isnan(LivesAverage(0, 0)));
    EXPECT_FLOAT_EQ(LivesAverage(150, 2), 75.0f);
    EXPECT_FLOAT_EQ(LivesAverage(100, 1), 100.0f);
}

}  // namespace
}  // namespace vx::personal
