// The statements of the valid main benefits, riders and waivers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/pmvalidsql.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// Calls the four choosers directly, without a database, and checks the letter of the statement
// form each picks for the same flags. They take those flags in different orders:
// BenefitListVariant starts with the special-quote flag, and WaiverVariant takes no occupation.
TEST(ValidListVariants, EachStatementChoosesItsFormByTheFirstRuleThatApplies) {
    // A zero character stands for no form at all. The fixture below reports that case as "-" from
    // Main and Waivers and as "(closed)" from Riders, while List lets the exception of GetBenefits
    // through.
    struct Case {
        const char* dfs;
        const char* dbs;
        int occ;
        const char* sp;
        char main, list, rider, waiver;
    };
    // The first row shows that the order of the rules differs: with "Yes", "No" and special quote
    // "Yes" the main list takes 'A' but the pick-list 'D', because it looks at the special-quote
    // flag first. An occupation of -1 still gives the main list 'B', while the pick-list gets 'B'
    // at 0 and nothing at -1.
    const Case cases[] = {
        // the default-structure pair wins for the main and rider lists whatever else holds
        {"Yes", "No", 5, "Yes", 'A', 'D', 'S', 'S'},
        {"Yes", "No", 0, "x", 'A', 'A', 'S', 'S'},
        // no occupation: the main list takes its age form, the pick-list the special-quote flag
        {"No", "No", 0, "Yes", 'B', 'D', 'C', 'C'},
        {"No", "No", 0, "No", 'B', 'C', 'O', 'O'},
        {"No", "No", -1, "x", 'B', '\0', 'N', '\0'},
        {"No", "No", 0, "x", 'B', 'B', 'N', '\0'},
        {"No", "No", 3, "No", 'C', 'C', 'O', 'O'},
        {"No", "No", 3, "Yes", 'D', 'D', 'C', 'C'},
        {"Yes", "Yes", 3, "Yes", 'D', 'D', 'C', 'C'},
        // nothing applies
        {"No", "No", 3, "x", '\0', '\0', '\0', '\0'},
        {"No", "No", 1, "x", '\0', '\0', '\0', '\0'},
        {"Yes", "Yes", 3, "", '\0', '\0', '\0', '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dfs) + "/" + c.dbs + "/" + std::to_string(c.occ) + "/" + c.sp);
        EXPECT_EQ(pmvalid::MainBenefitVariant(c.dfs, c.dbs, c.occ, c.sp), c.main);
        EXPECT_EQ(pmvalid::BenefitListVariant(c.sp, c.dfs, c.dbs, c.occ), c.list);
        EXPECT_EQ(pmvalid::RiderVariant(c.dfs, c.dbs, c.sp, c.occ), c.rider);
        EXPECT_EQ(pmvalid::WaiverVariant(c.dfs, c.dbs, c.sp), c.waiver);
    }
}

// A product of its own: product row, table template row (template code T+code),
// description, payment rule and age rule, numbered from n.
struct TP {
    std::string code;
    std::string level = "M";
    std::string type = "TR";
    int n = 1;
    std::string term;  // benefit term; the product type when empty
    int pkg = 0;
    std::string tax = "N";
    std::string month = "Y", annual = "Y";
    int maxMale = 65, maxExpiryMale = 85;
    int riders = 0;  // the main row's rider-link sequence
    std::string nubend = "2099-12-31";
    std::string country = "RSA";
};

// Runs the statements against a small product model. A test adds products with Add, puts them in
// the occupation group with Group, ties riders to a main benefit with Link, and then compares the
// codes as one string, so both the selection and the row order are checked.
class ValidSqlTest : public ::testing::Test {
protected:
    // Must stay before pm_: members are built in the order declared, and pm_ takes its path from
    // temp_. They are destroyed in reverse, so temp_ outlives the environment.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("BNFC")},
                                  {"gcdgencde", TValue("CAT")}, {"gcdtxteng", TValue("Category")},
                                  {"gcdtxtafr", TValue("Kategorie")}});
        // Occupation 7 belongs to group G (sequence 70).
        pm_.Insert("fpdoccpf", {{"occseqnce", TValue(7)}, {"occcntryo", TValue("RSA")}, {"occbngseq", TValue(70)}});
        pm_.Insert("fpdocctbpf", {{"otbseqnce", TValue(70)}, {"otbbgrpcd", TValue("G")}});
    }
    // Writes the five rows of one product. The sequence columns tie the product row to its rules:
    // n = 2 gives age rule 21, payment rule 25 and description 28. Products with the same n share
    // these numbers, so use different values unless the test renumbers the rows itself, as the
    // Afrikaans one does.
    void Add(const TP& p) {
        TProductRow(p.code)
            .Set("prdbnflvl", TValue(p.level))
            .Set("prdbnftyp", TValue(p.type))
            .Set("prdpkgcde", TValue(p.pkg))
            .Set("prdcntryo", TValue(p.country))
            .Set("prdplhsts", TValue(p.tax))
            .Set("prdagersq", TValue(p.n * 10 + 1))
            .Set("prdppaysq", TValue(p.n * 10 + 5))
            .Set("prdedscsq", TValue(p.n * 10 + 8))
            .Set("prdprdrid", TValue(p.riders))
            .Set("prdnubend", TValue(p.nubend))
            .Insert(pm_);
        // Template code and type get the prefixes T and X, so a statement that returned the
        // product's own code in their place would fail the tests. Both order columns take n, which
        // is why the expected strings list the products in the order of n.
        pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("T" + p.code)}, {"tabtabcde", TValue(p.code)},
                                  {"tabbnftype", TValue("X" + p.type)}, {"tabbnftrm", TValue(p.term.empty() ? p.type : p.term)},
                                  {"tabbnflvl", TValue(p.level)}, {"tabbnfcat", TValue("CAT")}, {"fpdtabord", TValue(p.n)},
                                  {"tabcatseq", TValue(p.n)}});
        pm_.Insert("fpddescpf", {{"pddseqnum", TValue(p.n * 10 + 8)}, {"pddrtedte", TValue("2021-09-01")},
                                 {"pdddscind", TValue("E")}, {"pddprdsce", TValue(p.code + " en")},
                                 {"pddprdsca", TValue(p.code + " af")}});
        pm_.Insert("fpdpmtrupf", {{"pmrseqnce", TValue(p.n * 10 + 5)}, {"pmrrtedte", TValue("2021-09-01")},
                                  {"pmrmthprm", TValue(p.month)}, {"pmrannprm", TValue(p.annual)}});
        pm_.Insert("fpdagerupf", {{"ageseqnce", TValue(p.n * 10 + 1)}, {"ageminmal", TValue(18)},
                                  {"agemaxmal", TValue(p.maxMale)}, {"ageminfem", TValue(18)}, {"agemaxfem", TValue(60)},
                                  {"agemaxexm", TValue(p.maxExpiryMale)}, {"agemaxexf", TValue(80)}});
    }
    // Occupation 7, the default of Flags, leads to sequence 70 and so to group G. Without this row
    // a product is left out by the occupation form, apart from investment types in package 0.
    void Group(const std::string& code) {
        pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("G")}, {"obgtabcde", TValue(code)}});
    }
    // seq has to equal the riders value of the main product, 500 in the rider tests, or the link
    // belongs to no main benefit there.
    void Link(int seq, const std::string& rider) {
        pm_.Insert("fpdprtorpf", {{"prrseqnce", TValue(seq)}, {"prrtabcde", TValue(rider)}, {"prrcompin", TValue("V")}});
    }

    struct Flags {
        std::string gender = "M";
        int age = 40;
        int occ = 7;
        int pkg = 0;
        std::string sp = "No", pol = "No", dfs = "No", dbs = "No", freq = "M", tax = "N", lang = "English";
    };
    // Joins one column of all rows, each value followed by a semicolon. An open query without rows
    // gives "" and a closed one "(closed)", so the two can't be confused. First rewinds the query,
    // which lets a test read several columns from one result.
    static std::string Column(TQuery& q, const char* column) {
        std::string out;
        if (!q.Active()) return "(closed)";
        for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName(column).AsString() + ";";
        return out;
    }
    // The table codes the valid main-benefit statement gives ("-" without a form).
    static std::string Main(const Flags& f) {
        TQuery q;
        // The return value tells whether a form was found; "-" keeps that apart from a form that
        // ran and found no product, which gives "".
        if (!TPMStoredProcDSN::OpenValidBenefits(f.lang, f.gender, "M", "M", f.tax, f.freq, f.sp, f.pol, f.dfs, f.dbs,
                                                 f.age, f.occ, f.pkg, q))
            return "-";
        return Column(q, "TableCode");
    }
    // The pick-list's template codes ("T" + table code), as table codes.
    static std::string List(const Flags& f, const char* column = "code") {
        TQuery q;
        TPMStoredProcDSN::GetBenefits(f.lang, f.gender, "M", "M", f.tax, f.freq, f.sp, f.pol, f.dfs, f.dbs, f.age,
                                      f.occ, f.pkg, q);
        std::string out = Column(q, column);
        if (std::string_view(column) != "code") return out;
        std::string codes;
        // Strips the prefix from each entry and keeps its semicolon: for "TAB;TCD;" the first pass
        // finds ';' at 3, copies three characters from 1, "AB;", and goes on at 4.
        for (std::size_t at = 0; at < out.size(); at = out.find(';', at) + 1) {
            EXPECT_EQ(out[at], 'T');
            codes += out.substr(at + 1, out.find(';', at) - at);
        }
        return codes;
    }
    static std::string Riders(const Flags& f, const char* main = "MAIN", const char* column = "RiderCode") {
        TQuery q;
        TPMStoredProcDSN::ValidRBenefits(f.lang, "S", "A", f.gender, main, "STLV", f.tax, f.freq, f.sp, f.pol, f.dfs,
                                         f.dbs, f.age, f.occ, f.pkg, q);
        return Column(q, column);
    }
    static std::string Waivers(const Flags& f, const char* main = "MAIN") {
        TQuery q;
        if (!TPMStoredProcDSN::OpenWaivers(f.lang, main, "STLV", f.tax, f.freq, f.sp, f.dfs, f.dbs, f.pkg, q))
            return "-";
        return Column(q, "RiderCode");
    }
};

// Form A decides by product type and code. HLOK passes although its age rule ends at 30 and the
// life is 50, and WDLT is refused although its type is HL as well.
TEST_F(ValidSqlTest, DefaultStructureTakesOnlyItsProductTypesWithoutAgeOrOccupation) {
    Add({.code = "HLOK", .type = "HL", .n = 1, .maxMale = 30});
    Add({.code = "WDLT", .type = "HL", .n = 2});
    Add({.code = "PHOK", .type = "PH", .n = 3});
    Add({.code = "TROK", .type = "TR", .n = 4});
    // No occupation group and an age above the age rule: the default structure does not ask.
    Flags f;
    f.dfs = "Yes";
    f.dbs = "No";
    f.age = 50;
    f.sp = "junk";
    EXPECT_EQ(Main(f), "HLOK;PHOK;");
    // The same life in an ordinary quote: the occupation form needs the group.
    f.dfs = "No";
    f.sp = "No";
    EXPECT_EQ(Main(f), "");
    Group("TROK");
    EXPECT_EQ(Main(f), "TROK;");
}

// With special quote "Yes" and no occupation, the same flags lead the main list to form B and the
// pick-list to form D, which judge the age by different limits.
TEST_F(ValidSqlTest, WithoutOccupationTheMainListTakesTheAgeRuleButThePickListTheContractAge) {
    // Package 4 is needed because form B in package 0 would refuse a TR product at any age.
    Add({.code = "TROK", .type = "TR", .n = 1, .pkg = 4, .maxMale = 65, .maxExpiryMale = 85});
    Flags f;
    f.pkg = 4;
    f.occ = 0;
    f.sp = "Yes";
    f.age = 70;
    EXPECT_EQ(Main(f), "");           // age rule: 70 is above 65
    EXPECT_EQ(List(f), "TROK;");      // contract age: 15 <= 70 <= 84
    f.age = 65;
    EXPECT_EQ(Main(f), "TROK;");
    f.age = 85;
    EXPECT_EQ(List(f), "");
}

// No group is added, as form B does not ask for one. TROK is missing at first because of its type
// and package, and moving rows and quote to package 4 brings it in.
TEST_F(ValidSqlTest, PackageZeroWithoutOccupationOffersOnlyInvestmentTypes) {
    Add({.code = "SUOK", .type = "SU", .n = 1});
    Add({.code = "UAOK", .type = "UA", .n = 2});
    Add({.code = "TROK", .type = "TR", .n = 3});
    Flags f;
    f.occ = 0;
    EXPECT_EQ(Main(f), "SUOK;UAOK;");
    pm_.Exec("update fpdprdrlpf set prdpkgcde = 4");
    f.pkg = 4;
    EXPECT_EQ(Main(f), "SUOK;UAOK;TROK;");
}

TEST_F(ValidSqlTest, OccupationFormLetsInvestmentTypesOfPackageZeroPassWithoutTheirGroup) {
    Add({.code = "SUOK", .type = "SU", .n = 1});
    Add({.code = "TROK", .type = "TR", .n = 2});
    Add({.code = "TRIN", .type = "TR", .n = 3});
    Group("TRIN");
    Flags f;
    EXPECT_EQ(Main(f), "SUOK;TRIN;");
    // The pick-list's occupation form knows no such exception.
    EXPECT_EQ(List(f), "TRIN;");
    pm_.Exec("update fpdprdrlpf set prdpkgcde = 4");
    f.pkg = 4;
    EXPECT_EQ(Main(f), "TRIN;");
    // An occupation the product model does not hold gives nothing.
    f.occ = 8;
    EXPECT_EQ(Main(f), "");
}

// HL benefits are taken from age 15 to 80 even with an expiry age of 120; the SU product passes
// while the age is below its expiry age of 90. With special quote "Yes" both lists use form D, so
// one expected value serves for both.
TEST_F(ValidSqlTest, ContractAgeStopsHLBenefitsAtEighty) {
    Add({.code = "HLOK", .type = "HL", .n = 1, .maxExpiryMale = 120});
    Add({.code = "SUOK", .type = "SU", .n = 2, .maxExpiryMale = 90});
    Flags f;
    f.sp = "Yes";
    struct Case {
        int age;
        const char* expected;
    };
    for (const Case& c : {Case{1, "SUOK;"}, Case{14, "SUOK;"}, Case{15, "HLOK;SUOK;"}, Case{80, "HLOK;SUOK;"},
                          Case{81, "SUOK;"}, Case{89, "SUOK;"}, Case{90, ""}}) {
        f.age = c.age;
        EXPECT_EQ(Main(f), c.expected) << c.age;
        EXPECT_EQ(List(f), c.expected) << c.age;
    }
    // The female column answers for women; another gender gets nothing.
    f.age = 79;
    f.gender = "F";
    EXPECT_EQ(Main(f), "HLOK;SUOK;");
    // The female expiry age is fixed at 80 in Add, so SUOK drops out at 80, while HLOK follows its
    // own limit and still passes.
    f.age = 80;
    EXPECT_EQ(Main(f), "HLOK;");
    f.gender = "X";
    EXPECT_EQ(Main(f), "");
}

// A flag is tested against "Yes" and against "No"; another value meets neither condition, so the
// statement still opens but gives no rows. It does not fall back to "No".
TEST_F(ValidSqlTest, FlagsOutsideYesAndNoSelectNothing) {
    Add({.code = "TROK", .type = "TR", .n = 1});
    // The type is TR and just the term is HT, so the policy-conforming rule must be reading the
    // term.
    Add({.code = "HTOK", .type = "TR", .n = 2, .term = "HT"});
    Add({.code = "WDOK", .type = "WD", .n = 3});
    Group("TROK");
    Group("HTOK");
    Group("WDOK");
    Flags f;
    EXPECT_EQ(Main(f), "TROK;HTOK;WDOK;");
    f.pol = "Yes";
    EXPECT_EQ(Main(f), "TROK;WDOK;");  // HT is not policy conforming
    f.dbs = "Yes";
    EXPECT_EQ(Main(f), "TROK;");       // the generator leaves out the waiver types
    EXPECT_EQ(List(f), "TROK;HTOK;");  // the pick-list has no policy-conforming rule
    f.pol = "maybe";
    f.dbs = "No";
    EXPECT_EQ(Main(f), "");
    f.pol = "No";
    f.dbs = "maybe";
    EXPECT_EQ(Main(f), "");
    EXPECT_EQ(List(f), "");
}

TEST_F(ValidSqlTest, TaxFrequencyAndCountryConditions) {
    Add({.code = "TROK", .type = "TR", .n = 1, .tax = "NQ"});
    Add({.code = "ANNU", .type = "TR", .n = 2, .month = "N", .annual = "Y"});
    Add({.code = "NONE", .type = "TR", .n = 3, .month = "N", .annual = "N"});
    Add({.code = "NAMI", .type = "TR", .n = 4, .country = "NAB"});
    for (const char* c : {"TROK", "ANNU", "NONE", "NAMI"}) Group(c);
    Flags f;
    EXPECT_EQ(Main(f), "TROK;NONE;");  // a rule allowing neither frequency passes for both
    f.freq = "A";
    EXPECT_EQ(Main(f), "TROK;ANNU;NONE;");
    f.freq = "Q";
    EXPECT_EQ(Main(f), "NONE;");
    f.freq = "M";
    f.tax = "Q";
    EXPECT_EQ(Main(f), "TROK;");
    f.tax = "N";
    pm_.SetCountry(1);
    // Occupations are held per country, so 7 needs a row for NAB before its group can be found
    // there.
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(7)}, {"occcntryo", TValue("NAB")}, {"occbngseq", TValue(70)}});
    EXPECT_EQ(Main(f), "NAMI;");
}

TEST_F(ValidSqlTest, AfrikaansQuoteGetsAfrikaansTextsInTheEnglishOrder) {
    // English order: "Alpha en" < "Beta en"; Afrikaans texts in the other order.
    Add({.code = "BBBB", .type = "TR", .n = 1});
    // The same n as BBBB makes the order columns equal, so the description decides the order. It
    // also gives both products description 18, which the updates below separate.
    Add({.code = "AAAA", .type = "TR", .n = 1});
    pm_.Exec("update fpddescpf set pddprdsce = 'Beta en', pddprdsca = 'Alfa af' where pddprdsce = 'BBBB en'");
    pm_.Exec("update fpddescpf set pddprdsce = 'Alpha en', pddprdsca = 'Zulu af' where pddprdsce = 'AAAA en'");
    // AAAA moves to description 19 in the product row and in the description row; if both products
    // kept 18, each would match two texts.
    pm_.Exec("update fpdprdrlpf set prdedscsq = 19 where prdtabcde = 'AAAA'");
    pm_.Exec("update fpddescpf set pddseqnum = 19 where pddprdsce = 'Alpha en'");
    Group("AAAA");
    Group("BBBB");
    Flags f;
    f.lang = "Afrikaans";
    TQuery q;
    ASSERT_TRUE(TPMStoredProcDSN::OpenValidBenefits(f.lang, "M", "M", "M", "N", "M", "No", "No", "No", "No", 40, 7, 0, q));
    EXPECT_EQ(Column(q, "descr"), "Zulu af;Alfa af;");
    EXPECT_EQ(Column(q, "CategoryDescr"), "Kategorie;Kategorie;");
    EXPECT_EQ(List(f, "descr"), "Zulu af;Alfa af;");
    f.lang = "English";
    EXPECT_EQ(List(f, "descr"), "Alpha en;Beta en;");
}

TEST_F(ValidSqlTest, PickListWithoutAFormFailsToOpen) {
    Flags f;
    f.sp = "x";
    f.occ = 3;
    EXPECT_ANY_THROW(List(f));
}

class ValidRiderSqlTest : public ValidSqlTest {
protected:
    // GoogleTest runs just the most derived SetUp, so without this call the shared occupation and
    // category rows would be missing.
    void SetUp() override {
        ValidSqlTest::SetUp();
        Add({.code = "MAIN", .type = "TR", .n = 1, .riders = 500});
        // A disability rider no longer sold (its payment rule is at the no-new-business date), a waiver,
        // a rider of the wrong level and a rider not linked to MAIN.
        Add({.code = "DTEN", .level = "A", .type = "DT", .n = 2, .nubend = "2021-09-01"});
        Add({.code = "WAIV", .level = "S", .type = "HW", .n = 3});
        Add({.code = "LEVM", .level = "M", .type = "DT", .n = 4});
        Add({.code = "UNLK", .level = "S", .type = "HW", .n = 5});
        for (const char* r : {"DTEN", "WAIV", "LEVM"}) Link(500, r);
        for (const char* c : {"MAIN", "DTEN", "WAIV", "LEVM", "UNLK"}) Group(c);
    }
};

// The flags are changed step by step and not reset, so the calls pass through the rider forms O,
// C, N and S. DTEN ends on 2021-09-01, the very date of its payment rule; form O still takes it,
// the others leave it out.
TEST_F(ValidRiderSqlTest, RiderReachingItsPaymentEndIsOfferedOnlyByTheOccupationForm) {
    Flags f;
    EXPECT_EQ(Riders(f), "DTEN;WAIV;");  // O
    f.sp = "Yes";
    EXPECT_EQ(Riders(f), "WAIV;");  // C
    f.sp = "x";
    f.occ = 0;
    EXPECT_EQ(Riders(f), "WAIV;");  // N
    f.dfs = "Yes";
    EXPECT_EQ(Riders(f), "WAIV;");  // S
}

// Special quote "No" picks form O even at occupation 0, because the rider forms check that flag
// before the missing occupation.
TEST_F(ValidRiderSqlTest, OrdinaryQuoteWithoutOccupationStillAsksForOccupationZero) {
    Flags f;
    f.occ = 0;
    EXPECT_EQ(Riders(f), "");  // O: occupation 0 is not held
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(0)}, {"occcntryo", TValue("RSA")}, {"occbngseq", TValue(70)}});
    EXPECT_EQ(Riders(f), "DTEN;WAIV;");
    // Without a form the caller's query stays closed.
    f.sp = "x";
    f.occ = 7;
    EXPECT_EQ(Riders(f), "(closed)");
}

TEST_F(ValidRiderSqlTest, RiderRowsCarryTheirColumnsAndTheAgeRule) {
    Flags f;
    EXPECT_EQ(Riders(f, "MAIN", "TempRiderCode"), "TDTEN;TWAIV;");
    EXPECT_EQ(Riders(f, "MAIN", "CompulsoryIndicator"), "V;V;");
    EXPECT_EQ(Riders(f, "MAIN", "Descr"), "DTEN en;WAIV en;");
    f.age = 66;
    EXPECT_EQ(Riders(f), "");
    EXPECT_EQ(Riders(f, "OTHR"), "");
}

TEST_F(ValidRiderSqlTest, ListFormGivesTheSameLinesFromTheCacheAndCachesAnEmptyAnswer) {
    auto lines = [](const Flags& f, const char* main) {
        TStringList l;
        TPMStoredProcDSN::ValidRBenefits(f.lang, "S", "A", f.gender, main, "STLV", f.tax, f.freq, f.sp, f.pol, f.dfs,
                                         f.dbs, f.age, f.occ, f.pkg, l);
        EXPECT_EQ(l.Delimiter, '!');
        return l.Items();
    };
    Flags f;
    const std::vector<std::string> expected{"DTEN|DT|DTEN en|XDT|TDTEN|CAT|Category",
                                            "WAIV|HW|WAIV en|XHW|TWAIV|CAT|Category"};
    EXPECT_EQ(lines(f, "MAIN"), expected);
    EXPECT_EQ(lines(f, "NONE"), std::vector<std::string>{});
    // From here the database would answer differently: the links of MAIN are gone, and NONE, whose
    // rider-link sequence is 0, gets WAIV. The unchanged answers below can therefore come from
    // nowhere but the cache.
    pm_.Exec("delete from fpdprtorpf");
    pm_.Insert("fpdprtorpf", {{"prrseqnce", TValue(0)}, {"prrtabcde", TValue("WAIV")}, {"prrcompin", TValue("V")}});
    Add({.code = "NONE", .type = "TR", .n = 9});
    EXPECT_EQ(lines(f, "MAIN"), expected);                   // from the cache
    EXPECT_EQ(lines(f, "NONE"), std::vector<std::string>{});  // the empty answer was kept too
    f.age = 41;                                              // another key reads the database
    EXPECT_EQ(lines(f, "NONE").size(), 1u);
    // The other country has its own entries.
    pm_.SetCountry(1);
    // The age goes back to 40 so that the request differs from the first one in the country alone;
    // the model holds no NAB products.
    f.age = 40;
    EXPECT_EQ(lines(f, "MAIN"), std::vector<std::string>{});
}

TEST_F(ValidRiderSqlTest, DefaultStructureTakesDisabilityWaiversOnlyUnderOtherMainBenefits) {
    Add({.code = "DWVR", .level = "S", .type = "DW", .n = 6});
    Link(500, "DWVR");
    Group("DWVR");
    Flags f;
    f.dfs = "Yes";
    EXPECT_EQ(Riders(f), "WAIV;DWVR;");
    EXPECT_EQ(Waivers(f), "WAIV;DWVR;");
    pm_.Exec("update fpdprdrlpf set prdbnftyp = 'DF' where prdtabcde = 'MAIN'");
    EXPECT_EQ(Riders(f), "WAIV;");
    EXPECT_EQ(Waivers(f), "WAIV;");
    // The generator rule of the other forms leaves DW out only with the flag "Yes".
    f.dfs = "No";
    EXPECT_EQ(Riders(f), "DTEN;WAIV;DWVR;");
    f.dbs = "Yes";
    EXPECT_EQ(Riders(f), "DTEN;WAIV;");
}

// The special form neither follows the rider links nor looks at the main benefit, which is why
// UNLK appears and even the unknown code NOTHING gives the same answer.
TEST_F(ValidRiderSqlTest, WaiverStatementOfASpecialQuoteTakesEveryRiderLevelProductOfTheCountry) {
    Flags f;
    EXPECT_EQ(Waivers(f), "WAIV;");  // linked, payment rule in force
    f.sp = "Yes";
    EXPECT_EQ(Waivers(f), "WAIV;UNLK;");
    EXPECT_EQ(Waivers(f, "NOTHING"), "WAIV;UNLK;");
    f.sp = "x";
    EXPECT_EQ(Waivers(f), "-");
    // Linked waivers must share the main benefit's package and tax status.
    f.sp = "No";
    f.tax = "Q";
    EXPECT_EQ(Waivers(f), "");
}

}  // namespace
}  // namespace vx
