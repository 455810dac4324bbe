// Benefit templates and tapering ages.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// Holds one template, TMPL, whose four rows lead to different real codes by tapering age. Each
// real code is also a product with its own entry-age rule, so a look-up has to pass through the
// template row, the product and the rule before a tapering age is offered.
class TemplatesTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        // Template TMPL (type DL) with real codes by tapering age: 60 -> BMTS (ages 18-50),
        // 65 -> DMTS (ages 18-65), 70 -> XXTS (ages 18-70); an ended one at 75.
        Template("BMTS", 60, "2099-12-31", 1);
        Template("DMTS", 65, "2099-12-31", 2);
        Template("XXTS", 70, "2099-12-31", 3);
        Template("OLDT", 75, "2020-12-31", 3);
        Rule(1, 50);
        Rule(2, 65);
        Rule(3, 70);
    }
    // Writes both halves of a link: the template row naming the real code, and that code's product
    // row, whose prdagersq picks the rule with the same ageseqnce. The end date closes only the
    // template row, not the product.
    void Template(const char* real, int taper, const char* end, int rule) {
        pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("TMPL")}, {"tabtabcde", TValue(real)}, {"tabbnftype", TValue("DL")},
                                  {"tabbnftrm", TValue("DT")}, {"tabbnflvl", TValue("M")}, {"tabtapage", TValue(taper)},
                                  {"tabnubend", TValue(end)}});
        TProductRow(real).Set("prdagersq", TValue(rule)).Insert(pm_);
    }
    // The female limit is a constant 99 while the male one varies. Were the female limit
    // consulted, age 60 would still be offered taper 60, so the tests can tell which limit is
    // applied.
    void Rule(int seq, int maxMale) {
        pm_.Insert("fpdagerupf", {{"ageseqnce", TValue(seq)}, {"ageminmal", TValue(18)}, {"agemaxmal", TValue(maxMale)},
                                  {"ageminfem", TValue(18)}, {"agemaxfem", TValue(99)}});
    }
    // Collects the ages in a set, so row order and repeated rows don't matter. The one level given
    // is passed for both level arguments.
    static std::set<int> Tapers(const char* bnfType, const char* level, const char* sp, int age,
                                const char* mainType = "TR") {
        TQuery q;
        TPMStoredProcDSN::GetTaperingAgeSP("TMPL", bnfType, "DL", level, level, "MAIN", mainType, sp, age, q);
        std::set<int> out;
        for (q.First(); !q.Eof(); q.Next()) out.insert(static_cast<int>(q.FieldByName("TaperAge").AsInteger()));
        return out;
    }
};

TEST_F(TemplatesTest, TaperingAgesByLevelSpecialQuoteAndAge) {
    // Age 45 fits all three open rules, so taper 70 is missing because of its code XXTS and not
    // because of age.
    EXPECT_EQ(Tapers("DT", "M", "No", 45), (std::set<int>{60, 65}));  // DT at level M: BMTS and DMTS only
    EXPECT_EQ(Tapers("DT", "M", "No", 60), (std::set<int>{65}));      // the male limit, whatever the gender
    // Moves all the rows to level S, where XXTS counts as well. At age 60 the limit of 50 behind
    // BMTS drops taper 60, leaving 65 and 70. OLDT stays out because its row has ended.
    pm_.Exec("update fpdtabsppf set tabbnflvl = 'S'");
    EXPECT_EQ(Tapers("DT", "S", "No", 60), (std::set<int>{65, 70}));
    EXPECT_EQ(Tapers("DT", "S", "Yes", 60), (std::set<int>{65, 70}));
    // Only a special quote together with main type HL lifts the age limits. "Yes" with the default
    // TR still applied them above, and HL with "No" finds nothing at 90, beyond the highest limit
    // of 70.
    EXPECT_EQ(Tapers("DT", "S", "Yes", 90, "HL"), (std::set<int>{60, 65, 70}));  // any age
    EXPECT_EQ(Tapers("DT", "S", "No", 90, "HL"), (std::set<int>{}));
    // Level A with type DT, and an empty special-quote flag, raise an error instead of giving an
    // empty result.
    EXPECT_ANY_THROW(Tapers("DT", "A", "No", 45));
    EXPECT_ANY_THROW(Tapers("DT", "S", "", 45));
}

TEST_F(TemplatesTest, RealTypeAndTableCodeCachedOnlyWhenFound) {
    EXPECT_EQ(TPMStoredProcDSN::GetRealBnfType("TMPL", "DL", "M", "M"), "DT");
    EXPECT_EQ(TPMStoredProcDSN::GetRealTableCode("TMPL", "DT", "M", "M", "DL", 65), "DMTS");
    EXPECT_EQ(TPMStoredProcDSN::GetRealTableCode("TMPL", "DT", "M", "M", "DL", 75), "");  // ended
    // Reopens the ended row. OLDT can be found only if the empty answer just before was not kept.
    pm_.Exec("update fpdtabsppf set tabnubend = '2099-12-31'");
    EXPECT_EQ(TPMStoredProcDSN::GetRealTableCode("TMPL", "DT", "M", "M", "DL", 75), "OLDT");  // read again
    // With the table emptied, the last two answers can come only from the cache filled by the
    // first two calls.
    pm_.Exec("delete from fpdtabsppf");
    EXPECT_EQ(TPMStoredProcDSN::GetRealTableCode("TMPL", "DT", "M", "M", "DL", 65), "DMTS");  // cached
    EXPECT_EQ(TPMStoredProcDSN::GetRealBnfType("TMPL", "DL", "M", "M"), "DT");
}

TEST(TemplatesSample, BenefitTypesInEnglishOrder) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    // Adds a second type, DT, under WDLS so that the list has two entries to put in order. The
    // loop at the end still finds WDLS itself, because it asks for type TR and the added row is
    // DT.
    pm.Insert("fpdtabsppf", {{"tabtblcde", TValue("WDLS")}, {"tabtabcde", TValue("WDLX")}, {"tabbnftype", TValue("DT")},
                             {"tabbnftrm", TValue("DT")}, {"tabbnflvl", TValue("M")}, {"tabnubend", TValue("2099-12-31")}});
    auto list = [&](const char* language) {
        TQuery q;
        TPMStoredProcDSN::GetBenefitTypeList(language, "WDLS", "M", "M", q);
        std::string out;
        for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("bnftype").AsString() + ":" + q.FieldByName("descr").AsString() + ";";
        return out;
    };
    EXPECT_EQ(list("English"), "DT:Disability cover;TR:Term cover;");
    EXPECT_EQ(list("Afrikaans"), "DT:Ongeskiktheidsdekking;TR:Termyndekking;");
    struct Product {
        const char* code;
        const char* type;
        const char* level;
    };
    for (const Product& p : std::vector<Product>{{"WDLS", "TR", "M"}, {"DALF", "DT", "A"}, {"WBOL", "WD", "S"},
                                                 {"WDFB", "FB", "M"}, {"TDCH", "FC", "M"}, {"WDEF", "FE", "M"}}) {
        // Sample products are not templates: type and table code must resolve to themselves, here
        // with tapering age 0.
        EXPECT_EQ(TPMStoredProcDSN::GetRealBnfType(p.code, p.type, p.level, p.level), p.type) << p.code;
        EXPECT_EQ(TPMStoredProcDSN::GetRealTableCode(p.code, p.type, p.level, p.level, p.type, 0), p.code) << p.code;
    }
}

}  // namespace
}  // namespace vx
