// Product options, funding options and discount rules.
#include <gtest/gtest.h>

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

// Checks the product option queries, growth and funding rules and discounts of TPMStoredProcDSN,
// first against small tables that the tests build themselves and then, in a second fixture,
// against the sample product line. Queries fill a TQuery that Column flattens into one string, so
// that rows and their order are compared at once; the rule calls fill arrays whose answer sits at
// index 1. OptionsTest sets the tariff date to 2021-09-01 before its tests add rows. Some answers,
// certain misses included, are cached, so a few tests change a table and call again.
class OptionsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
    void Code(const char* type, const char* code, const char* en, int sort = 0, const char* date = "2021-09-01") {
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue(type)}, {"gcdgencde", TValue(code)},
                                  {"gcdtxteng", TValue(en)}, {"gcdtxtafr", TValue(std::string(en) + " af")},
                                  {"gcdsrtseq", TValue(sort)}, {"gcdrtedte", TValue(date)}});
    }
    // Starts from First, so a query read before can be read again. A semicolon ends each row, so a
    // result without rows gives an empty string.
    static std::string Column(TQuery& q, const char* column) {
        std::string out;
        for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName(column).AsString() + ";";
        return out;
    }
};

TEST_F(OptionsTest, UnderwritingOptionsOfTheProduct) {
    // Code B opens both the assessed and the paramedical option, A just the assessed one; X is
    // stored below to show that a code outside these stays out.
    TProductRow("BOTH").Set("prdbnfopt", TValue("B")).Insert(pm_);
    TProductRow("ONEA").Set("prdbnfopt", TValue("A")).Insert(pm_);
    Code("UDWC", "P", "Paramedical");
    Code("UDWC", "A", "Assessed");
    Code("UDWC", "X", "Other");
    TQuery q;
    TPMStoredProcDSN::GetUnderwritingOption("English", "BOTH", 0, q);
    EXPECT_EQ(Column(q, "code"), "A;P;");  // by description
    TPMStoredProcDSN::GetUnderwritingOption("Afrikaans", "ONEA", 0, q);
    EXPECT_EQ(Column(q, "descr"), "Assessed af;");
    // An unknown product gives an open query without rows, so callers can loop over it as usual,
    // while an unknown language throws.
    TPMStoredProcDSN::GetUnderwritingOption("English", "NONE", 0, q);
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_ANY_THROW(TPMStoredProcDSN::GetUnderwritingOption("German", "BOTH", 0, q));
}

TEST_F(OptionsTest, GrowthTypesAndDetailsByFundingOption) {
    // The three funding options share sequence 3, so the differences between their lists below
    // come from the option itself and not from the stored growth rows.
    for (const char* fund : {"STLS", "STCG", "AGLS"})
        TProductRow("WDLS").Set("prdfunopt", TValue(fund)).Set("prdgrowsq", TValue(3)).Insert(pm_);
    for (const char* option : {"PRE5", "CPI1"})
        pm_.Insert("fpdgrorupf", {{"groseqnce", TValue(3)}, {"grortedte", TValue("2021-09-01")}, {"grogrwind", TValue(option)}});
    // fpdgoptpf turns a growth detail into its type, PRE5 into PRE and CPI1 into CPI; GRWO holds
    // the texts of the types and GRWI those of the details.
    pm_.Insert("fpdgoptpf", {{"gopcode", TValue("PRE5")}, {"goptype", TValue("PRE")}, {"goptxteng", TValue("Premium 5%")},
                             {"goptxtafr", TValue("Premie 5%")}});
    pm_.Insert("fpdgoptpf", {{"gopcode", TValue("CPI1")}, {"goptype", TValue("CPI")}, {"goptxteng", TValue("Inflation")},
                             {"goptxtafr", TValue("Inflasie")}});
    Code("GRWO", "PRE", "Premium growth");
    Code("GRWO", "CPI", "Inflation growth");
    Code("GRWO", "NON", "No growth");
    Code("GRWI", "NONE", "None");
    Code("GRWI", "CPI1", "CPI detail");
    auto list = [&](const char* fund, const char* type, const char* request) {
        TQuery q;
        TPMStoredProcDSN::GetGrowthOption("English", "WDLS", fund, type, request, 0, q);
        std::vector<std::string> codes;
        for (q.First(); !q.Eof(); q.Next()) codes.push_back(q.FieldByName("code").AsString());
        // Sorting takes the query's own order out of the comparison, so the test depends just on
        // which codes are listed.
        std::sort(codes.begin(), codes.end());
        std::string out;
        for (const std::string& c : codes) out += c + ";";
        return out;
    };
    // STLS offers NON in place of the premium type. STCG offers the premium type but not NON, so
    // asking for the details of NON gives it nothing, while AGLS gets NONE.
    EXPECT_EQ(list("STLS", "", "GrowthOpt"), "CPI;NON;");
    EXPECT_EQ(list("STCG", "", "GrowthOpt"), "CPI;PRE;");
    EXPECT_EQ(list("STCG", "CPI", "GrowthDet"), "CPI1;");
    EXPECT_EQ(list("AGLS", "NON", "GrowthDet"), "NONE;");
    EXPECT_EQ(list("STCG", "NON", "GrowthDet"), "");
    TQuery q;
    // Request names are matched by case: GrowthOpt works, growthopt throws.
    EXPECT_ANY_THROW(TPMStoredProcDSN::GetGrowthOption("English", "WDLS", "STCG", "", "growthopt", 0, q));
}

TEST_F(OptionsTest, GrowthRulesWithTheCompulsoryPercentage) {
    for (auto [fund, compulsory] : {std::pair{"STCG", "C"}, std::pair{"SPCG", "O"}}) {
        // The second letter picks the sequence: T in STCG gives 3, P in SPCG gives 4, so the two
        // options have separate rules.
        TProductRow("WDLS").Set("prdfunopt", TValue(fund)).Set("prdgrowsq", TValue(fund[1] == 'T' ? 3 : 4)).Insert(pm_);
        pm_.Insert("fpdgrorupf", {{"groseqnce", TValue(fund[1] == 'T' ? 3 : 4)}, {"grortedte", TValue("2021-09-01")},
                                  {"grogrwind", TValue("CPI")}, {"grominper", TValue(2.0)}, {"gromaxper", TValue(20.0)},
                                  {"groexcptn", TValue(" EX ")}, {"grocompin", TValue(compulsory)},
                                  {"groincper", TValue(1.0)}});
        pm_.Insert("fpdcmpgrpf", {{"grwfunopt", TValue(fund)}, {"grwrtedte", TValue("2021-09-01")}, {"grwcomgrw", TValue(5.0)}});
    }
    TGrowthRulesArray a;
    TPMStoredProcDSN::GetGrowthRules("WDLS", "CPI", "STCG", 0, a);
    EXPECT_EQ(a[1], (TGrowthRules{2, 20, "EX", "C", 1, 5}));
    TPMStoredProcDSN::GetGrowthRules("WDLS", "CPI", "SPCG", 0, a);
    // SPCG has a 5 in fpdcmpgrpf too, but its rule is marked O and not C, so the percentage is
    // left at 0.
    EXPECT_EQ(a[1].MinCompulsoryPerc, 0);
    // Not found is kept too.
    TPMStoredProcDSN::GetGrowthRules("WDLS", "PRE", "STCG", 0, a);
    EXPECT_EQ(a[1], TGrowthRules{});
    // Now PRE rows exist and no CPI row does, yet both calls answer as before: PRE from the kept
    // miss, CPI from the kept rule.
    pm_.Exec("update fpdgrorupf set grogrwind = 'PRE'");
    TPMStoredProcDSN::GetGrowthRules("WDLS", "PRE", "STCG", 0, a);
    EXPECT_EQ(a[1], TGrowthRules{});
    TPMStoredProcDSN::GetGrowthRules("WDLS", "CPI", "STCG", 0, a);
    EXPECT_EQ(a[1].MaxGrowth, 20);
}

TEST_F(OptionsTest, GuaranteeOptionsByCodeAgeAndDefaultStructure) {
    Code("GUAO", "SHRT", "Short", 2);
    Code("GUAO", "LONG", "Long", 1);
    Code("GUAO", "CAPP", "Capped", 3);
    Code("GUAO", "NONE", "None", 4);
    // Without a check on the date LONG would be listed twice.
    Code("GUAO", "LONG", "Long at another date", 1, "2019-01-01");
    struct Case {
        const char* code;
        const char* dfs;
        const char* table;
        int age;
        const char* expected;
    };
    // The letters of the product's code choose the options, and the sort number orders them: LSC
    // gives LONG, SHRT, CAPP. CAPP is allowed up to age 65 and drops out at 66. With Yes the code
    // is set aside and the table decides: LONG for DMWP, NONE for DMIO, SHRT for WDLS even where
    // the code is N.
    const Case cases[] = {
        {"LSC", "No", "WDLS", 65, "LONG;SHRT;CAPP;"}, {"LSC", "No", "WDLS", 66, "LONG;SHRT;"},
        {"LS", "No", "WDLS", 40, "LONG;SHRT;"},       {"C", "No", "WDLS", 65, "CAPP;"},
        {"C", "No", "WDLS", 66, ""},                  {"L", "No", "WDLS", 40, "LONG;"},
        {"N", "No", "WDLS", 40, "NONE;"},             {"S", "No", "WDLS", 40, "SHRT;"},
        {"Q", "No", "WDLS", 40, ""},                  {"LSC", "Yes", "DMWP", 40, "LONG;"},
        {"LSC", "Yes", "DMIO", 40, "NONE;"},          {"N", "Yes", "WDLS", 40, "SHRT;"},
    };
    for (const Case& c : cases) {
        // Several cases ask for WDLS with the same arguments and differ just in prdguaind, so the
        // earlier row has to go or it could answer instead.
        pm_.Exec("delete from fpdprdrlpf");
        TProductRow(c.table).Set("prdguaind", TValue(c.code)).Insert(pm_);
        TQuery q;
        TPMStoredProcDSN::GetGuaranteeOption("English", c.table, "STLV", c.dfs, "No", 0, c.age, q);
        EXPECT_EQ(Column(q, "GCode"), c.expected) << c.code << " " << c.age;
        EXPECT_NE(q.FindField("Descr"), nullptr);
    }
}

TEST_F(OptionsTest, TaxStatusesAndLivesAssured) {
    TProductRow("WDLS").Set("prdplhsts", TValue("N")).Insert(pm_);
    TProductRow("WDFB").Set("prdplhsts", TValue("N")).Set("prdcrolsq", TValue(6)).Insert(pm_);
    TProductRow("TDCH").Set("prdplhsts", TValue("Q")).Insert(pm_);
    TProductRow("DALF").Set("prdplhsts", TValue("R")).Set("prdbnflvl", TValue("A")).Insert(pm_);
    TQuery q;
    // N is shared by two products but listed once. The R of DALF, which has level A, is left out
    // here and found when DALF is asked for by name.
    TPMStoredProcDSN::GetTaxCode(0, "", "", "Initial", q);
    EXPECT_EQ(Column(q, "TaxCode"), "N;Q;");
    TPMStoredProcDSN::GetTaxCode(0, "DALF", "STLV", "", q);
    EXPECT_EQ(Column(q, "TaxCode"), "R;");
    pm_.Insert("fpdcorolpf", {{"croseqnce", TValue(6)}, {"crortedte", TValue("2021-09-01")}, {"crorolcde", TValue("LASS")},
                              {"cromaxrol", TValue(8)}, {"croexcptn", TValue("FAM")}});
    pm_.Insert("fpdcorolpf", {{"croseqnce", TValue(6)}, {"crortedte", TValue("2021-09-01")}, {"crorolcde", TValue("BENF")},
                              {"cromaxrol", TValue(3)}, {"croexcptn", TValue("")}});
    std::string excpt = "x";
    EXPECT_EQ(TPMStoredProcDSN::GetMaxRolePlayersRule("WDFB", "STLV", 0, excpt), 8);
    EXPECT_EQ(excpt, "FAM");
    // The WDLS row sets no role sequence, and excpt still holds FAM from the call before, so the
    // empty text shows that a miss clears it.
    EXPECT_EQ(TPMStoredProcDSN::GetMaxRolePlayersRule("WDLS", "STLV", 0, excpt), 0);
    EXPECT_EQ(excpt, "");
}

TEST_F(OptionsTest, FundingOptionDescriptionsAndListsByAge) {
    TProductRow("WDLS").Set("prdagersq", TValue(1)).Insert(pm_);
    TProductRow("WDLS").Set("prdfunopt", TValue("STCG")).Set("prdagersq", TValue(2)).Insert(pm_);
    pm_.Insert("fpdagerupf", {{"ageseqnce", TValue(1)}, {"agertedte", TValue("2021-09-01")}, {"ageminmal", TValue(18)},
                              {"agemaxmal", TValue(65)}, {"ageminfem", TValue(18)}, {"agemaxfem", TValue(60)}});
    pm_.Insert("fpdagerupf", {{"ageseqnce", TValue(2)}, {"agertedte", TValue("2021-09-01")}, {"ageminmal", TValue(18)},
                              {"agemaxmal", TValue(70)}, {"ageminfem", TValue(18)}, {"agemaxfem", TValue(70)}});
    // Stored with blanks to show that the description comes back trimmed; the sort numbers put
    // STCG ahead of STLV in the lists.
    Code("FNDO", "STLV", " Level ", 2);
    Code("FNDO", "STCG", "Growth", 1);
    EXPECT_EQ(TPMStoredProcDSN::GetFundOptDescrSPResult("STLV", "English"), "Level");
    EXPECT_EQ(TPMStoredProcDSN::GetFundOptDescrSPResult("XXXX", "English"), "");
    Code("FNDO", "XXXX", "Late");
    EXPECT_EQ(TPMStoredProcDSN::GetFundOptDescrSPResult("XXXX", "English"), "Late");  // asked again
    auto list = [&](const char* gender, const char* sp, int age) {
        TQuery q;
        TPMStoredProcDSN::GetFundingOption("WDLS", "English", gender, sp, 0, age, q);
        return Column(q, "Code");
    };
    // The upper limit is inclusive and depends on gender: STLV ends at 65 for M and at 60 for F,
    // STCG at 70 for both, so M at 66 and F at 61 keep STCG alone.
    EXPECT_EQ(list("M", "No", 65), "STCG;STLV;");
    EXPECT_EQ(list("M", "No", 66), "STCG;");
    EXPECT_EQ(list("F", "No", 61), "STCG;");
    EXPECT_EQ(list("X", "No", 40), "");
    // With Yes neither gender nor age is applied, so the unknown X at 99 still gets both options.
    // A word such as maybe throws.
    EXPECT_EQ(list("X", "Yes", 99), "STCG;STLV;");
    EXPECT_ANY_THROW(list("M", "maybe", 40));
    TQuery q;
    EXPECT_ANY_THROW(TPMStoredProcDSN::GetFundingOption("WDLS", "German", "M", "No", 0, 40, q));
}

TEST_F(OptionsTest, FundPercentageBandsAndTheRetirementVariant) {
    for (const char* code : {"WDLS", "BUPR", "PR", ""})
        TProductRow(code).Set("prdfunopt", TValue("STCG")).Set("prdcgrseq", TValue(4)).Insert(pm_);
    for (auto [upper, min, max, retire] : {std::tuple{40, 1.0, 10.0, 55}, std::tuple{50, 2.0, 15.0, 60},
                                            std::tuple{65, 5.0, 20.0, 65}})
        pm_.Insert("fpdgrrulpf", {{"gruseqnce", TValue(4)}, {"grurtedte", TValue("2021-09-01")}, {"gruupagel", TValue(upper)},
                                  {"gruminper", TValue(min)}, {"grumaxper", TValue(max)}, {"gruretage", TValue(retire)}});
    struct Case {
        const char* code;
        int age, retire, maxAge;
    };
    // WDLS takes the lowest upper age not below the age: 50 gives 50, 41 gives 50, and 66 finds
    // none. BUPR and PR go by the retirement age instead: PR at 20 with 60 gets the band up to 50,
    // where its age would have given 40.
    for (const Case& c : {Case{"WDLS", 50, 0, 50}, Case{"WDLS", 41, 0, 50}, Case{"WDLS", 18, 0, 40}, Case{"WDLS", 66, 0, 0},
                          Case{"BUPR", 20, 65, 65}, Case{"PR", 20, 60, 50}, Case{"", 41, 55, 50}}) {
        TFundPercArray a;
        TPMStoredProcDSN::GetFundingOptPercRules(c.code, "STCG", 0, c.age, c.retire, a);
        EXPECT_EQ(a[1].MaxAge, c.maxAge) << c.code << " " << c.age;
    }
    EXPECT_NE(pm_.LogText().find("GetFundingOptPercRules=65 5 20"), std::string::npos);
    // The empty answer was kept.
    pm_.Insert("fpdgrrulpf", {{"gruseqnce", TValue(4)}, {"grurtedte", TValue("2021-09-01")}, {"gruupagel", TValue(99)}});
    TFundPercArray a;
    TPMStoredProcDSN::GetFundingOptPercRules("WDLS", "STCG", 0, 66, 0, a);
    EXPECT_EQ(a[1], TFundPerc{});
}

TEST_F(OptionsTest, ActiveLifeDiscountFromEducationMaritalStatusAndBodyMass) {
    auto rate = [&](const char* kind, double code, double percent, const char* country = "RSA") {
        pm_.Insert("fpdinratpf", {{"inrdiscde", TValue(kind)}, {"inrgender", TValue("M")}, {"inrratcde", TValue(code)},
                                  {"inrcntryo", TValue(country)}, {"inrdisper", TValue(percent)}});
    };
    rate("PROF", 2, 3);
    rate("MARS", 1, 2);
    rate("BMI", 25, 7);
    rate("BMI", 30, 4);
    rate("BMI", 35, 1);
    rate("PROF", 2, 9, "NAB");
    struct Case {
        double bmi;
        bool business;
        double expected;
    };
    // The stored percentages are added up: education 3, marital status 2, then body mass by the
    // lowest index not below the value, 4 for 27.5 and 30, nothing for 40. Not being business adds
    // 5, so 27.5 gives 3 + 2 + 4 + 5 = 14 percent. A body mass of 0 counts 10 without a row: 3 + 2
    // + 10 + 5 = 20.
    for (const Case& c : {Case{0, false, 0.20}, Case{0, true, 0.15}, Case{27.5, false, 0.14}, Case{30, false, 0.14},
                          Case{40, false, 0.10}, Case{20, true, 0.12}}) {
        EXPECT_NEAR(TPMStoredProcDSN::GetActiveDiscounts(c.bmi, "M", 2, 1, c.business), c.expected, 1e-12) << c.bmi;
    }
    pm_.SetCountry(1);
    // Country 1 reads the NAB rows: 9 for education, none for marital status, then 10 and 5 as
    // before, which makes 24.
    EXPECT_NEAR(TPMStoredProcDSN::GetActiveDiscounts(0, "M", 2, 1, false), 0.24, 1e-12);
}

TEST_F(OptionsTest, OvalisAndFitnessDiscounts) {
    TProductRow("WDLS").Set("prdmlsseq", TValue(16)).Insert(pm_);
    pm_.Insert("fpdovldspf", {{"mdsmdsseq", TValue(16)}, {"mdsstscde", TValue("GOLD")}, {"mdsrtedte", TValue("2021-09-01")},
                              {"mdsguadis", TValue(12.5)}});
    EXPECT_EQ(TPMStoredProcDSN::GetOvalisDiscount("WDLS", "STLV", "GOLD", 0), 12.5);
    EXPECT_EQ(TPMStoredProcDSN::GetOvalisDiscount("WDLS", "STLV", "BLUE", 0), 0);
    EXPECT_NE(pm_.LogText().find("GetOvalisDiscount=0"), std::string::npos);
    struct Case {
        int events, fitness, activity;
        double expected;
    };
    pm_.Insert("fpdbandspf", {{"BANDTYPE", TValue("FITL")}, {"BANDID", TValue("3")}, {"BANDVALUE", TValue(15.0)}});
    pm_.Insert("fpdbandspf", {{"BANDTYPE", TValue("MVNT")}, {"BANDID", TValue("2")}, {"BANDVALUE", TValue(7.123456)}});
    // A fitness or activity level reads its band row, and the 15 for level 3 replaces the 0.10
    // that 6 events give alone. 7.123456 percent is rounded to six decimals, 0.071235. Levels
    // without a row give 0.
    for (const Case& c : {Case{5, 0, 0, 0.04}, Case{6, 0, 0, 0.10}, Case{256, 0, 0, 0.04}, Case{128, 0, 0, 0.10},
                          Case{512, 0, 0, 0}, Case{6, 3, 0, 0.15}, Case{1, 0, 2, 0.071235}, Case{0, 2, 3, 0}})
        EXPECT_NEAR(TPMStoredProcDSN::GetAnnualFitnessDiscount(c.events, c.fitness, c.activity), c.expected, 1e-12)
            << c.events << " " << c.fitness << " " << c.activity;
}

TEST_F(OptionsTest, PermanentDiscountsInterpolatedOnTheIncomeIndex) {
    TProductRow("IPLL").Set("prdincdsq", TValue(15)).Insert(pm_);
    for (int age : {40, 41, 42})
        for (auto [index, rate] : {std::pair{1.0, 10.0}, std::pair{2.0, 20.0 + age - 40}})
            pm_.Insert("fpdincdspf", {{"idsseqnce", TValue(15)}, {"idsrtedte", TValue("2021-09-01")},
                                      {"idsagenxb", TValue(age)}, {"idsincidx", TValue(index)},
                                      {"idsdiscnt", TValue(rate)}});
    auto v = [](double index, int start, int end) {
        // The call takes the end age before the start age; the lambda turns them round so that the
        // cases read from start to end.
        return TPMStoredProcDSN::GetPHIPermanentDiscounts(index, "IPLL", end, start, "STLV", 0);
    };
    // Halfway between the indexes: (10 + 20) / 2 = 15, (10 + 21) / 2 = 15.5 and (10 + 22) / 2 =
    // 16, one value per age with both end ages included.
    EXPECT_EQ(v(1.5, 40, 42), (std::vector<double>{15, 15.5, 16}));
    EXPECT_EQ(v(3, 40, 41), (std::vector<double>{20, 21}));   // above every index: the greatest
    EXPECT_EQ(v(0.5, 40, 40), (std::vector<double>{10}));     // below every index: the least
    EXPECT_EQ(v(1, 41, 42), (std::vector<double>{10, 10}));
    EXPECT_EQ(v(1.5, 42, 43), (std::vector<double>{16, 0}));  // a missing age reads 0
    EXPECT_EQ(v(1.5, 40, 39), std::vector<double>{});
    EXPECT_EQ(v(1.5, 40, 30), std::vector<double>{});
    EXPECT_NE(pm_.LogText().find("GetPHIPermanentDiscounts: no ages from 40 to 30"), std::string::npos);
    // From the cache, with its log line.
    pm_.Exec("delete from fpdincdspf");
    EXPECT_EQ(v(1.5, 40, 42), (std::vector<double>{15, 15.5, 16}));
    EXPECT_NE(pm_.LogText().find("IPLL Cached LookupPHIDiscountRates:: 15, 15"), std::string::npos);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The rules on the sample product line, for its life cover WDLS and funeral benefit WDFB.
class SampleRulesTest : public ::testing::Test {
protected:
    testing::TTempDir temp_;
    // This fixture inserts nothing: the sample content supplies the rows, so a change to that
    // content can fail these tests.
    testing::TProductModelTestEnvironment pm_{temp_.File("pm"), testing::TPMContent::SampleProductLine};
    static std::string Column(TQuery& q, const char* column) {
        std::string out;
        for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName(column).AsString() + ";";
        return out;
    }
};

// A funeral member's cover is held to a named group's limits whatever occupation the
// member has on the sample line (none, the ones it carries, and the one a member above
// 18 is given), and a child's fixed amount by age (up to 20000) lies within them.
TEST_F(SampleRulesTest, FuneralMembersFindANamedCoverRuleForEveryOccupation) {
    for (std::uint8_t country : {0, 1}) {
        pm_.SetCountry(country);
        for (const char* code : {"WDFB", "TDCH", "WDEF"})
            for (int occupation : {0, 1, 2, 5}) {
                SCOPED_TRACE(std::to_string(country) + " " + code + " " + std::to_string(occupation));
                // A new array for each call, so limits left by the one before cannot satisfy the
                // checks.
                TSumAssuredRulesArray sa;
                TPMStoredProcDSN::GetSumAssuredRules(code, "STLV", "M", 0, occupation, sa);
                EXPECT_GT(sa[1].MaxGroupSA, 0);
                EXPECT_NE(sa[1].GroupSADescr, "");
                if (std::string(code) == "TDCH") EXPECT_GE(sa[1].MaxSA, 20000);
            }
    }
}

TEST_F(SampleRulesTest, SampleProductsFindTheirRules) {
    for (std::uint8_t country : {0, 1}) {
        // The cast makes the trace show a number; a std::uint8_t is streamed as a character.
        SCOPED_TRACE(static_cast<int>(country));
        pm_.SetCountry(country);
        TSumAssuredRulesArray sa;
        TPMStoredProcDSN::GetSumAssuredRules("WDLS", "STLV", "M", 0, 1, sa);
        EXPECT_GT(sa[1].MaxSA, 0);
        EXPECT_EQ(sa[1].MaxGroupSA, 10000000);
        EXPECT_EQ(sa[1].MaxOccSA, 20000000);  // occupation 1's death group
        TSumAssuredRulesArray rider;
        TPMStoredProcDSN::GetSumAssuredRules("DALF", "STLV", "S", 0, 0, rider);
        EXPECT_GT(rider[1].MaxSA, 0);
        TQuery q;
        TPMStoredProcDSN::GetUnderwritingOption("English", "WDLS", 0, q);
        EXPECT_EQ(Column(q, "code"), "P;");
        TPMStoredProcDSN::GetGrowthOption("English", "WDLS", "STLV", "", "GrowthOpt", 0, q);
        EXPECT_EQ(Column(q, "code"), "NON;");
        TPMStoredProcDSN::GetGuaranteeOption("English", "WDLS", "STLV", "No", "No", 0, 35, q);
        EXPECT_EQ(Column(q, "GCode"), "NONE;");
        TPMStoredProcDSN::GetGuaranteeOption("English", "WDFB", "STLV", "No", "No", 0, 35, q);
        EXPECT_EQ(Column(q, "GCode"), "SHRT;");
        TPMStoredProcDSN::GetTaxCode(0, "", "", "Initial", q);
        EXPECT_EQ(Column(q, "TaxCode"), "N;");
        TPMStoredProcDSN::GetFundingOption("WDLS", "English", "M", "No", 0, 35, q);
        EXPECT_EQ(Column(q, "Code"), "STLV;");
        std::string excpt;
        // The two countries carry different values: at most 10 lives in country 0 and 8 in country
        // 1, and likewise a minimum premium of 100 against 120.
        EXPECT_EQ(TPMStoredProcDSN::GetMaxRolePlayersRule("WDFB", "STLV", 0, excpt), country == 0 ? 10 : 8);
        EXPECT_EQ(excpt, "FAM");
        double minPrem = 0, minSPrem = 0;
        TPMStoredProcDSN::GetPaymentRule("WDLS", "STLV", 0, minPrem, minSPrem);
        EXPECT_EQ(minPrem, country == 0 ? 100 : 120);
        std::string type;
        EXPECT_EQ(TPMStoredProcDSN::GetBnfDescrSPResult("English", "WDLS", "M", "M", "", "N", type),
                  country == 0 ? "Life cover" : "Life cover (Namibia)");
        EXPECT_EQ(type, "Term cover");
        // Added up as in the test of the active life discount: 4, 2 and 2 from the sample rates
        // and 5 for not being business, so 13 percent in both countries.
        EXPECT_NEAR(TPMStoredProcDSN::GetActiveDiscounts(27, "M", 3, 2, false), (4 + 2 + 2 + 5) / 100.0, 1e-12);
    }
    // The loop ends on country 1, so the calls from here on run with that country set.
    EXPECT_EQ(TPMStoredProcDSN::GetFundOptDescrSPResult("STLV", "English"), "Standard level premium");
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyAdjustmentFactor(), 1.05);
    EXPECT_EQ(TPMStoredProcDSN::GetTaxDescrSPResult("Afrikaans", "N"), "Normaal");
    EXPECT_EQ(TPMStoredProcDSN::GetRptDescrResult(0, 0, 0, 0, 0, "English", "", "", "", "", "", "", ""), "Lumora Life");
    EXPECT_EQ(TPMStoredProcDSN::GetRptDescrResult(0, 0, 1, 0, 2, "Afrikaans", "", "", "", "A", "", "", ""), "Mev");
}

}  // namespace
}  // namespace vx
