// Age and term limits of a benefit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// Runs the age-rule lookups against a schema-only product model with one tariff date and rule 7.
// The folder member is declared before the environment, so it exists when the files are made and
// outlives the connection to them.
class AgeRulesTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override {
        // The tariff date against which product rows are judged: a row dated 2021-09-01 is in
        // force, one dated 2022-01-01 is not yet.
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        // A rule with distinct male and female columns; entry 18-60 male, 20-55 female.
        AddRule(7, 18, 60, 20, 55);
    }
    // A product row points to a rule by putting the same number in prdagersq as seq has here.
    // Columns outside the parameters are fixed, with different male and female values (agemaxexm
    // 70, agemaxexf 75), so that reading the wrong gender's column shows up in a test.
    void AddRule(int seq, int minMale, int maxMale, int minFemale, int maxFemale, const char* date = "2021-09-01") {
        pm_.Insert("fpdagerupf", {{"ageseqnce", TValue(seq)},       {"agertedte", TValue(date)},
                                  {"ageminmal", TValue(minMale)},   {"agemaxmal", TValue(maxMale)},
                                  {"ageminfem", TValue(minFemale)}, {"agemaxfem", TValue(maxFemale)},
                                  {"ageminexm", TValue(21)},        {"agemaxexm", TValue(70)},
                                  {"ageminexf", TValue(22)},        {"agemaxexf", TValue(75)},
                                  {"agemintrm", TValue(1)},         {"agemaxtrm", TValue(50)},
                                  {"ageminstp", TValue(2)},         {"agemaxstp", TValue(10)},
                                  {"ageexcptn", TValue("EX")},      {"ageminche", TValue(1)},
                                  {"agemaxche", TValue(21)},        {"ageminchx", TValue(3)},
                                  {"agemaxchx", TValue(80)}});
    }
    // Calls the lookup with a dirtied element 0 and returns element 1, where the answer is placed.
    // The table code is the last parameter because nearly the whole fixture works with WDLS.
    static TAgeRules Ask(const char* gender, int package, int lives, const char* table = "WDLS") {
        TAgeRulesArray rules;
        rules[0].MinAge = 99;  // element 0 comes back reset
        TPMStoredProcDSN::GetAgeRules(table, "STLV", gender, package, lives, rules);
        EXPECT_EQ(rules[0], TAgeRules{});
        return rules[1];
    }
};

TEST_F(AgeRulesTest, GenderColumnsAndEveryField) {
    TProductRow("WDLS").Set("prdagersq", TValue(7)).Insert(pm_);
    const TAgeRules m = Ask("M", 0, 1);
    EXPECT_EQ(m.MinAge, 18);
    // Both minimum ages come from ageminmal and both maximum ages from agemaxmal here; the plain
    // and Bnf maximums part ways only in the student case tested below.
    EXPECT_EQ(m.MinBnfAge, 18);
    EXPECT_EQ(m.MaxAge, 60);
    EXPECT_EQ(m.MaxBnfAge, 60);
    EXPECT_EQ(m.MinExAge, 21);
    EXPECT_EQ(m.MaxExAge, 70);
    EXPECT_EQ(m.MinTerm, 1);
    EXPECT_EQ(m.MaxTerm, 50);
    EXPECT_EQ(m.MinStepTerm, 2);
    EXPECT_EQ(m.MaxStepTerm, 10);
    EXPECT_EQ(m.AgeException, "EX");
    EXPECT_EQ(m.MinChildAge, 1);
    EXPECT_EQ(m.MaxChildAge, 21);
    EXPECT_EQ(m.MinExtendedAge, 3);
    EXPECT_EQ(m.MaxExtendedAge, 80);
    const TAgeRules f = Ask("F", 0, 1);
    EXPECT_EQ(f.MinAge, 20);
    EXPECT_EQ(f.MaxAge, 55);
    EXPECT_EQ(f.MinExAge, 22);
    EXPECT_EQ(f.MaxExAge, 75);
}

TEST_F(AgeRulesTest, StudentAndAnyPackage) {
    TProductRow("WDLS").Set("prdagersq", TValue(7)).Set("prdpkgcde", TValue(901)).Insert(pm_);
    struct Case {
        int package, lives, maxAge, maxBnfAge;
    };
    // The row is for package 901. There, one life lowers MaxAge from 60 to 30 but leaves MaxBnfAge
    // at 60, and -1 lives acts like one life; two lives keep 60. Package 999 finds the same row
    // without the student limit.
    const std::vector<Case> cases{
        {901, 1, 30, 60}, {901, 2, 60, 60}, {901, -1, 30, 60}, {999, 1, 60, 60}, {999, -1, 60, 60},
        {0, 1, 0, 0},  // no product row for package 0
    };
    for (const Case& c : cases) {
        const TAgeRules r = Ask("M", c.package, c.lives);
        EXPECT_EQ(r.MaxAge, c.maxAge) << c.package << " " << c.lives;
        EXPECT_EQ(r.MaxBnfAge, c.maxBnfAge) << c.package << " " << c.lives;
    }
    // The rule by itself: one life turns 60 into 30, two lives leave it at 60.
    EXPECT_EQ(StudentPackageAgeExceptionRule(1, 60), 30);
    EXPECT_EQ(StudentPackageAgeExceptionRule(2, 60), 60);
}

TEST_F(AgeRulesTest, NoRowGivesZerosAndIsCachedPerArgument) {
    // Only a Namibian product row.
    TProductRow("WDLS").Set("prdagersq", TValue(7)).Set("prdcntryo", TValue("NAB")).Insert(pm_);
    EXPECT_EQ(Ask("M", 0, 1), TAgeRules{});
    // No product row matches package 901 either, yet the student limit is still applied: it
    // replaces the maximum of 0 with 30 instead of taking the lower number. Setting it back to 0
    // proves that the other fields are empty.
    TAgeRules student = Ask("M", 901, 1);
    EXPECT_EQ(student.MaxAge, 30);
    student.MaxAge = 0;
    EXPECT_EQ(student, TAgeRules{});
    // The empty answer was kept; another NrOfLA is another question.
    TProductRow("WDLS").Set("prdagersq", TValue(7)).Insert(pm_);
    // The row just added would give 60, but the same question was asked before it existed and its
    // empty answer is returned again. With two lives the arguments differ, so the database is read
    // and 60 comes back.
    EXPECT_EQ(Ask("M", 0, 1), TAgeRules{});
    EXPECT_EQ(Ask("M", 0, 2).MaxAge, 60);
    // The same arguments now reach the Namibian row and give 60, so the empty answer kept under
    // South Africa does not carry over to the other country.
    pm_.SetCountry(1);
    EXPECT_EQ(Ask("M", 0, 1).MaxAge, 60);
}

TEST_F(AgeRulesTest, LatestProductRowInForceDecides) {
    // Rules 8, 9 and 7 end at 50, 40 and 60, so the maximum alone tells which product row was
    // chosen. Of the rows dated 2020, 2021 and 2022, the expected 60 belongs to 2021-09-01, the
    // latest not after the tariff.
    AddRule(8, 18, 50, 18, 50);
    AddRule(9, 18, 40, 18, 40);
    TProductRow("WDLS").Set("prdagersq", TValue(8)).Set("prdrtedte", TValue("2020-01-01")).Insert(pm_);
    TProductRow("WDLS").Set("prdagersq", TValue(7)).Insert(pm_);
    // Dated after the tariff: not in force yet.
    TProductRow("WDLS").Set("prdagersq", TValue(9)).Set("prdrtedte", TValue("2022-01-01")).Insert(pm_);
    EXPECT_EQ(Ask("M", 0, 1).MaxAge, 60);
}

// A life without a gender (or with a gender the rows have no columns for) has no age
// rules: the question is refused with the life checks' own request, never handed to
// the database as an empty statement, and nothing is kept for it.
TEST_F(AgeRulesTest, AGenderWithoutColumnsIsRefusedAsAMissingGender) {
    TProductRow("WDLS").Set("prdagersq", TValue(7)).Insert(pm_);
    // With rows for both package 0 and package 901, a refusal below cannot be put down to a
    // missing product row.
    TProductRow("WDLS").Set("prdagersq", TValue(7)).Set("prdpkgcde", TValue(901)).Insert(pm_);
    struct Case {
        const char* gender;
        int package;
    };
    // Gender must match "M" or "F" exactly: lower case, a leading blank and a longer text are
    // refused as the empty text is. Package 901 is included because the student limit must not
    // produce an answer of its own.
    const std::vector<Case> cases{{"", 0}, {"", 999}, {"", 901}, {"X", 0}, {"m", 0}, {"f", 999}, {" M", 0}, {"MF", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.gender + "' " + std::to_string(c.package));
        TAgeRulesArray rules;
        // Both elements start dirty, so the checks after the exception prove that they were reset
        // before it was thrown.
        rules[0].MinAge = rules[1].MaxAge = 99;
        try {
            TPMStoredProcDSN::GetAgeRules("WDLS", "STLV", c.gender, c.package, 1, rules);
            ADD_FAILURE() << "answered";
        } catch (const EDERoziValidationException& e) {
            EXPECT_EQ(e.Code(), "DSNVAL.6");
            EXPECT_STREQ(e.what(), "Please select the life's gender.");
        }
        EXPECT_EQ(rules[0], TAgeRules{});
        EXPECT_EQ(rules[1], TAgeRules{});
        // The key has to be built from the same arguments in the same order as the call above, or
        // the check would pass without proving anything.
        EXPECT_FALSE(pmframe::CacheLookup("GetAgeRules", pmframe::CacheKey("WDLS", "STLV", c.gender, c.package, 1)));
    }
    // The lookups that read the age rules refuse it alike; the genders of the rows still answer.
    EXPECT_THROW(TPMDatabaseLookups::LookupMaxExpiryANB("WDLS", "STLV", "", 0), EDERoziValidationException);
    EXPECT_THROW(TPMDatabaseLookups::LookupMinimumCoverTerm("WDLS", "STLV", "", 0), EDERoziValidationException);
    // 75 is agemaxexf of rule 7, the female column, so the refused calls before it did not disturb
    // a valid one.
    EXPECT_EQ(TPMDatabaseLookups::LookupMaxExpiryANB("WDLS", "STLV", "F", 0), 75);
    EXPECT_EQ(Ask("M", 0, 1).MaxAge, 60);
    // In Afrikaans the request is the Afrikaans one.
    ProgramSettings().ApplicationSettings.Settings.Language = "Afrikaans";
    // The language set above stays in force for the rest of the test; the environment's saved
    // state puts the program settings back when pm_ is destroyed.
    TAgeRulesArray rules;
    EXPECT_EQ(testing::MessageOf([&] { TPMStoredProcDSN::GetAgeRules("WDLS", "STLV", "", 0, 1, rules); }),
              "Kies asseblief die lewe se geslag.");
}

TEST(AgeRulesSample, EverySampleProductHasItsRuleInBothCountries) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"}) {
            for (const char* gender : {"M", "F"}) {
                TAgeRulesArray rules;
                TPMStoredProcDSN::GetAgeRules(code, "STLV", gender, 0, 1, rules);
                // A missing rule comes back as zeros, so a maximum above 0 shows that one was
                // found. The country is cast to int because a std::uint8_t would be printed as a
                // character.
                EXPECT_GT(rules[1].MaxAge, 0) << code << " " << gender << " " << int(country);
                EXPECT_GT(rules[1].MaxExAge, 0) << code;
                EXPECT_GT(rules[1].MaxTerm, 0) << code;
            }
        }
    }
    // WDLS for a male life ends at 65 in South Africa and at 60 in Namibia, which shows that the
    // switch changes the rule used. The second call must overwrite the 65 left in the same array.
    TAgeRulesArray rules;
    pm.SetCountry(0);
    TPMStoredProcDSN::GetAgeRules("WDLS", "STLV", "M", 0, 1, rules);
    EXPECT_EQ(rules[1].MaxAge, 65);
    pm.SetCountry(1);
    TPMStoredProcDSN::GetAgeRules("WDLS", "STLV", "M", 0, 1, rules);
    EXPECT_EQ(rules[1].MaxAge, 60);
}

}  // namespace
}  // namespace vx
