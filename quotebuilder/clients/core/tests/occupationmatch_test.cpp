// The occupation list by country, the code of a typed text, the classes it gives, the
// work split it shows and the education it fixes.
#include <gtest/gtest.h>

#include <string>

#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotebuilder/clients/core/occupationmatch.h"
#include "testsupport/testsupport.h"

namespace vx::clients {
namespace {

using testing::TProductModelTestEnvironment;
using testing::TTempDir;

// The order of the members matters: pm_ takes its path from temp_, so temp_ must be built first,
// and it is destroyed last.
class Occupations : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    // Inserts one occupation row. The list later shows its two texts joined as "eng | afr"; ext
    // set to 1 marks an occupation that has a work split, and cls and cls2 are the occupation and
    // impairment classes.
    void Occ(int code, const char* country, const char* eng, const char* afr, int ext = 0, const char* cls = "2",
             const char* cls2 = "3") {
        pm_.Insert("fpdoccpf", {{"occseqnce", TValue(code)}, {"occcntryo", TValue(country)}, {"occtxteng", TValue(eng)},
                                {"occtxtafr", TValue(afr)}, {"occext", TValue(ext)}, {"occlclass", TValue(cls)},
                                {"occclass2", TValue(cls2)}});
    }
    // Joins codes and descriptions into one string, so a single comparison checks content, order
    // and the absence of extra rows.
    static std::string Codes(const TOccList& list) {
        std::string s;
        for (const TOccupationItem& i : list) s += std::to_string(i.Code) + ":" + i.Description + ";";
        return s;
    }
};

// Occupation 13 is stored twice and must be listed once. The rows are inserted out of alphabetical
// order, so the sorting is tested too.
TEST_F(Occupations, ListHoldsTheCountrysRowsAndThoseWithoutCountryByDescription) {
    Occ(10, "RSA", "Teacher", "Onderwyser");
    Occ(11, "NAB", "Fisherman", "Visser");
    Occ(12, "", "Baker", "Bakker");
    Occ(13, "RSA", "Accountant", "Rekenmeester");
    Occ(13, "", "Accountant", "Rekenmeester");  // replaced by the country's own row
    Occ(14, "NAB", "Zoo keeper", "Dieretuinopsigter");

    TOccListLoad rsa = LoadOccupationList();
    EXPECT_EQ(rsa.Error, "");
    EXPECT_EQ(Codes(rsa.List), "13:Accountant | Rekenmeester;12:Baker | Bakker;10:Teacher | Onderwyser;");

    pm_.SetCountry(1);
    // Entries cached during the first load must not answer the second one, which is for another
    // country.
    TDBCache::ClearDBCache();
    // Baker has no country and is in both lists. Accountant is still there because its row without
    // a country remains for NAB, while Teacher, an RSA row, is gone.
    TOccListLoad nab = LoadOccupationList();
    EXPECT_EQ(Codes(nab.List),
              "13:Accountant | Rekenmeester;12:Baker | Bakker;11:Fisherman | Visser;14:Zoo keeper | Dieretuinopsigter;");
}

TEST_F(Occupations, ListReadErrorNamesTheDatabaseMessage) {
    // Without the table the query fails, which has to come back as an error text and an empty
    // list.
    pm_.Exec("drop table fpdoccpf");
    const TOccListLoad load = LoadOccupationList();
    EXPECT_TRUE(load.List.empty());
    // rfind with position 0 finds the text only at the very start, so this tests the prefix.
    EXPECT_EQ(load.Error.rfind("Error reading occupations from database. ", 0), 0u) << load.Error;
    // Being longer than the constant shows that something follows it.
    EXPECT_GT(load.Error.size(), std::string(kOccupationReadError).size());
}

// A part of the text, another case or a trailing space is no match and gives -1, as does an empty
// text.
TEST_F(Occupations, OnlyAnExactDescriptionTakesTheCode) {
    const TOccList list = {{"Baker | Bakker", 12}, {"Baker | Bakker", 99}, {"Teacher | Onderwyser", 10}};
    struct Case {
        const char* text;
        int code;
    } const cases[] = {
        {"Baker | Bakker", 12},  // the first of equal descriptions
        {"Teacher | Onderwyser", 10},
        {"Baker", -1},
        {"baker | bakker", -1},
        {"Baker | Bakker ", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchOccupationCode(list, c.text), c.code) << c.text;
}

TEST_F(Occupations, ApplyingAKnownTextGivesClassesAndLabel) {
    Occ(12, "", "Baker", "Bakker", 0, "2", "3");
    const TOccList list = LoadOccupationList().List;
    const TOccupationApplied a = ApplyOccupation(list, "Baker | Bakker", false);
    EXPECT_EQ(a.Code, 12);
    EXPECT_FALSE(a.ClearField);
    EXPECT_FALSE(a.ShowWorkSplit);
    // The "?" makes a missing class fail the comparison instead of reading an empty optional.
    EXPECT_EQ(a.OccClass.value_or("?"), "2");
    EXPECT_EQ(a.ImpClass.value_or("?"), "3");
    EXPECT_EQ(a.ClassLabel, "Occupation class: 2  Impairment class: 3");
    // A known occupation without a lock still gives an education answer, and its Locked is false,
    // which frees the field.
    ASSERT_TRUE(a.Education.has_value());
    EXPECT_FALSE(a.Education->Locked);
}

TEST_F(Occupations, ApplyingAnUnknownTextEmptiesAndHides) {
    // The extension is set, so a text wrongly taken for Baker would also show the work split.
    Occ(12, "", "Baker", "Bakker", 1);
    const TOccList list = LoadOccupationList().List;
    // One text is too short, one is empty and one goes on past the description.
    for (const char* text : {"Bak", "", "Baker | Bakkerij"}) {
        const TOccupationApplied a = ApplyOccupation(list, text, false);
        EXPECT_EQ(a.Code, -1) << text;
        EXPECT_TRUE(a.ClearField) << text;
        EXPECT_FALSE(a.ShowWorkSplit) << text;
        EXPECT_EQ(a.ClassLabel, "") << text;
        EXPECT_FALSE(a.OccClass.has_value()) << text;
        EXPECT_FALSE(a.Education.has_value()) << text;  // education untouched
    }
}

// The third argument of ApplyOccupation is true for an applicant who is not also a life assured,
// and it hides the work split even for the electrician, whose row has the extension.
TEST_F(Occupations, WorkSplitShowsForExtensionsUnlessAnApplicantIsNotAlsoLifeAssured) {
    Occ(2, "", "Electrician", "Elektrisien", 1, "3", "3");
    Occ(3, "", "Clerk", "Klerk", 0, "1", "1");
    const TOccList list = LoadOccupationList().List;
    EXPECT_TRUE(ApplyOccupation(list, "Electrician | Elektrisien", false).ShowWorkSplit);
    EXPECT_FALSE(ApplyOccupation(list, "Electrician | Elektrisien", true).ShowWorkSplit);
    EXPECT_FALSE(ApplyOccupation(list, "Clerk | Klerk", false).ShowWorkSplit);
    // The flag runs the other way here: true allows the work split and false hides it. The clerk
    // has no extension and -1 is no occupation, so both stay hidden even with true.
    EXPECT_TRUE(WorkSplitVisible(2, true));
    EXPECT_FALSE(WorkSplitVisible(2, false));
    EXPECT_FALSE(WorkSplitVisible(3, true));
    EXPECT_FALSE(WorkSplitVisible(-1, true));
}

// The second choice has to answer with an unlocked education, otherwise the field would stay
// locked after leaving occupation 1006.
TEST_F(Occupations, Occupation1006LocksEducationAtPositionThreeAndAnotherFreesIt) {
    Occ(1006, "", "Pilot", "Vlieenier", 0, "4", "4");
    Occ(12, "", "Baker", "Bakker");
    const TOccList list = LoadOccupationList().List;
    const TOccupationApplied pilot = ApplyOccupation(list, "Pilot | Vlieenier", false);
    ASSERT_TRUE(pilot.Education.has_value());
    EXPECT_TRUE(pilot.Education->Locked);
    EXPECT_EQ(pilot.Education->Position, 3);
    const TOccupationApplied baker = ApplyOccupation(list, "Baker | Bakker", false);
    ASSERT_TRUE(baker.Education.has_value());
    EXPECT_FALSE(baker.Education->Locked);
}

// A class of blanks counts as missing. Code 0 is accepted as an occupation, while -1 means none
// and gives no label.
TEST(OccupationRules, ClassLabelNeedsBothClassesAndACode) {
    EXPECT_EQ(OccupationClassText("1", "2", 5), "Occupation class: 1  Impairment class: 2");
    EXPECT_EQ(OccupationClassText("1", " ", 5), "");
    EXPECT_EQ(OccupationClassText("", "2", 5), "");
    EXPECT_EQ(OccupationClassText("1", "2", -1), "");
    EXPECT_EQ(OccupationClassText("1", "2", 0), "Occupation class: 1  Impairment class: 2");
}

// The neighbours 1005 and 1007 stay free, so the codes are compared one by one and not as a range.
// Without a lock the position is -1.
TEST(OccupationRules, EducationLockedForTheFourCodes) {
    struct Case {
        int code;
        bool locked;
        int position;
    } const cases[] = {{513, true, 1}, {562, true, 1}, {1006, true, 3}, {1072, true, 3},
                       {1005, false, -1}, {1007, false, -1}, {0, false, -1}, {-1, false, -1}};
    for (const Case& c : cases) {
        const TEducationLock l = EducationLockFor(c.code);
        EXPECT_EQ(l.Locked, c.locked) << c.code;
        EXPECT_EQ(l.Position, c.position) << c.code;
    }
}

// The class the client form shows for an occupation and its work split is the class the
// quote prices the life with. Worked by hand on the sample line's electrician (classes
// 3 and 3, with the extension): the index is travel + manual work + half the
// supervision, or travel alone without manual work; the bands' bounds 1, 2 and 3 are
// excluded below: under 1 upgrades 3 to 2, from 1 keeps 3, from 2 downgrades to 4, and
// from 3 on no band applies and the classes stay 3.
TEST(OccupationClassOfTheSampleLine, TheClientFormAndTheQuoteTakeTheSameClassOfTheSplit) {
    // Must come before pm, whose database path lies in this environment's directory.
    testing::TQuoteTestEnvironment env;
    TProductModelTestEnvironment pm(env.Dir().File("pm"), testing::TPMContent::SampleProductLine);
    // The indexes are 0, 0, 80, 1, 2 and 50 in the order of the cases. The last is 2 manual work
    // plus half of 96 supervision; without the supervision it would be 2 and the class 4, so the
    // expected 3 shows that it counts.
    const struct {
        const char* name;
        TWorkSplit split;  // admin, travel, supervision, manual work
        const char* occClass;
        const char* impClass;
    } cases[] = {
        {"nothing entered yet", {0, 0, 0, 0}, "2", "2"},
        {"all admin", {100, 0, 0, 0}, "2", "2"},
        {"80 % manual work", {20, 0, 0, 80}, "3", "3"},
        {"1 % travel, no manual work", {99, 1, 0, 0}, "3", "3"},
        {"1 % travel and 1 % manual work", {98, 1, 0, 1}, "4", "4"},
        {"half the supervision counts", {0, 0, 96, 2}, "3", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The form's way: occupation 2, the electrician, and the split go in directly, without a
        // quote.
        const TOccClasses form = ClassesOf(2, c.split);
        EXPECT_EQ(form.OccClass, c.occClass);
        EXPECT_EQ(form.ImpClass, c.impClass);

        // A new quote for each case, so no class or split is carried over from the one before.
        TKDesignerQuoteDataEntity quote;
        quote.InitializeDAO("");
        engine::fixtures::TSampleQuoteBuilder b(quote);
        b.AddLife("M", EncodeDate(1982, 5, 15), 2, "No", 20000);
        quote.SetLifeAssuredWorkAdmin(c.split.Admin);
        quote.SetLifeAssuredWorkTravelling(c.split.Travel);
        quote.SetLifeAssuredWorkSupervision(c.split.Supervision);
        quote.SetLifeAssuredWorkManualLabour(c.split.Labour);
        // Works on the values held in the quote and leaves the classes there, so the life and its
        // split must be set before this call.
        TPMDefinitionDSNImpl::GetOccupationClass(quote);
        EXPECT_EQ(quote.LifeAssuredOccupationClass(), c.occClass);
        EXPECT_EQ(quote.LifeAssuredImpairmentClass(), c.impClass);
    }
}

}  // namespace
}  // namespace vx::clients
