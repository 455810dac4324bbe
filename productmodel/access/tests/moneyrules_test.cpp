// Commission and charge rules, minimum premiums, general values, descriptions and
// cover limits.
#include <gtest/gtest.h>

#include <string>

#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// These tests drive the rule, charge and description lookups of TPMStoredProcDSN against a
// product-model database made afresh for each test in a temporary directory. The base fixture puts
// in the tariff row, and the derived fixtures run that step first and then add products, texts or
// cover limits tied together by sequence numbers. A typical test inserts rows, asks a question,
// changes the table and asks again, so the second answer shows whether the first was kept. The
// order of inserts and questions therefore matters: a row added after a kept answer is not seen.
class RulesTest : public ::testing::Test {
protected:
    // Must stay declared before pm_, whose initializer asks it for a path. Members are destroyed
    // in reverse order, so the environment is gone before the directory object is.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    // Rule rows count only when their own date equals this tariff date, so rows in this file carry
    // 2021-09-01 unless they are meant to be ignored.
    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
    // One table serves both kinds of question: general values read the number, descriptions read
    // the English or Afrikaans text. Passing another date makes a row that belongs to a different
    // tariff.
    void GeneralCode(const char* type, const char* code, const char* en, const char* af, double value = 0,
                     const char* date = "2021-09-01") {
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue(type)}, {"gcdgencde", TValue(code)},
                                  {"gcdtxteng", TValue(en)}, {"gcdtxtafr", TValue(af)}, {"gcdgvalue", TValue(value)},
                                  {"gcdrtedte", TValue(date)}});
    }
};

TEST_F(RulesTest, AsWhenCommissionFallsBackToTheGeneralRowOfTheTerm) {
    // Maximum and actual differ in the rows for term 10, so an answer that swapped the two columns
    // would fail.
    auto row = [&](int term, const char* type, double max, double actual) {
        pm_.Insert("fsfawcrtpf", {{"awcrtedte", TValue("2021-09-01")}, {"awccomtrm", TValue(term)},
                                  {"awcbnftyp", TValue(type)}, {"awcawrate", TValue(max)}, {"awcactual", TValue(actual)}});
    };
    row(10, "TR", 3.5, 3.0);
    // The blank type marks the general row of term 10. Type DT has no row of its own there, so it
    // gets 2.5 and 2.0 from this one, while TR keeps its own 3.5 and 3.0.
    row(10, " ", 2.5, 2.0);
    // Starting at -1 makes a lookup that leaves its output arguments untouched visible, since no
    // expected result is negative.
    double max = -1, actual = -1;
    TPMStoredProcDSN::GetAsWhenPercentage(10, "TR", max, actual);
    EXPECT_EQ(max, 3.5);
    EXPECT_EQ(actual, 3.0);
    TPMStoredProcDSN::GetAsWhenPercentage(10, "DT", max, actual);
    EXPECT_EQ(max, 2.5);
    EXPECT_EQ(actual, 2.0);
    // Neither row: zeros, and they are kept.
    TPMStoredProcDSN::GetAsWhenPercentage(15, "DT", max, actual);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(actual, 0);
    // This row matches the question just asked exactly, yet the answer stays zero: for this lookup
    // a miss is stored like any other answer.
    row(15, "DT", 9, 9);
    TPMStoredProcDSN::GetAsWhenPercentage(15, "DT", max, actual);
    EXPECT_EQ(max, 0);
}

TEST_F(RulesTest, ChargesTakeTheCoveringTermAndSizeElseTheSmallest) {
    // The sequence 14 is the link between the product and its charge rows, which carry the same
    // number in invchsseq.
    TProductRow("WDLS").Set("prdichseq", TValue(14)).Insert(pm_);
    // Builds nine rows, one for each pair of term and size. The premium admin value names its row,
    // so term 20 with size 1000 holds 201000 and the result shows which row was chosen.
    for (int term : {5, 10, 20})
        for (double size : {0.0, 500.0, 1000.0})
            pm_.Insert("fpdinvchpf", {{"invchsseq", TValue(14)}, {"invrtedte", TValue("2021-09-01")},
                                      {"invvoctax", TValue("C")}, {"invprmfrq", TValue(12)}, {"invfprtrm", TValue(term)},
                                      {"invprmsiz", TValue(size)}, {"invpchadm", TValue(term * 10000 + size)},
                                      {"invpchcom", TValue(1.0)}, {"invfchadm", TValue(2.0)}, {"invfchcom", TValue(3.0)}});
    struct Case {
        int term;
        double size;
        double admin;  // term x 10000 + size of the row used
    };
    // Term 12 with size 700 takes the next term up, 20, and the next size up, 1000, giving 201000.
    // Term 25 is above every row, so the smallest term, 5, is used: 5 x 10000 + 1000 = 51000. Size
    // 1200 likewise falls back to size 0, giving 50000. An exact match, as with term 20 and size
    // 0, is used as it is.
    for (const Case& c : {Case{12, 700, 201000}, Case{25, 700, 51000}, Case{5, 1200, 50000}, Case{20, 0, 200000},
                          Case{1, 500, 50500}}) {
        // The outputs come back as fund advice, fund admin, premium advice, premium admin. They
        // are four doubles in a row, so the compiler cannot catch a swap; the differing column
        // values 3, 2 and 1 do.
        double fundAdvice = -1, fundAdmin = -1, premiumAdvice = -1, premiumAdmin = -1;
        TPMStoredProcDSN::GetChargeParameters(0, 12, c.term, "WDLS", "STLV", "C", c.size, fundAdvice, fundAdmin,
                                              premiumAdvice, premiumAdmin);
        EXPECT_EQ(premiumAdmin, c.admin) << c.term << " " << c.size;
        EXPECT_EQ(premiumAdvice, 1.0);
        EXPECT_EQ(fundAdmin, 2.0);
        EXPECT_EQ(fundAdvice, 3.0);
    }
    // The fallback to the smallest term or size works only within a frequency. The rows are all
    // for frequency 12, so frequency 1 finds nothing and the outputs are set to zero instead of
    // staying at -1.
    double a = -1, b = -1, c = -1, d = -1;
    TPMStoredProcDSN::GetChargeParameters(0, 1, 10, "WDLS", "STLV", "C", 100, a, b, c, d);  // another frequency
    EXPECT_EQ(d, 0);
    EXPECT_EQ(a, 0);
}

TEST_F(RulesTest, PaymentRuleWithoutARowIsAskedAgain) {
    // Sequence 105 ties the product to its payment rule row, which is inserted only after the
    // first question.
    TProductRow("WDLS").Set("prdppaysq", TValue(105)).Insert(pm_);
    double minPrem = -1, minSPrem = -1;
    // The product exists but its rule does not. The zeros must not be stored, or the row inserted
    // next would never be seen.
    TPMStoredProcDSN::GetPaymentRule("WDLS", "STLV", 0, minPrem, minSPrem);
    EXPECT_EQ(minPrem, 0);
    EXPECT_EQ(minSPrem, 0);
    pm_.Insert("fpdpmtrupf", {{"pmrseqnce", TValue(105)}, {"pmrrtedte", TValue("2021-09-01")},
                              {"pmrminprm", TValue(100.0)}, {"pmrminspr", TValue(5000.0)}});
    TPMStoredProcDSN::GetPaymentRule("WDLS", "STLV", 0, minPrem, minSPrem);
    EXPECT_EQ(minPrem, 100);
    EXPECT_EQ(minSPrem, 5000);
    // Changes the row after it has been found once. An answer of 1 below would mean that the
    // lookup had gone back to the table.
    pm_.Exec("update fpdpmtrupf set pmrminprm = 1");
    TPMStoredProcDSN::GetPaymentRule("WDLS", "STLV", 0, minPrem, minSPrem);
    EXPECT_EQ(minPrem, 100);  // kept
}

TEST_F(RulesTest, GeneralValuesByExactNameAndTheFrequencyFactorFromTheCache) {
    // The frequency factor is read from this row, and InteractiveFee from the XFEE row below.
    GeneralCode("GRPF", "FRAF", "", "", 1.08);
    GeneralCode("CONF", "XFEE", "", "", 250);
    GeneralCode("GRPF", "FRAF", "", "", 9, "2019-01-01");  // another tariff
    // Names are exact (asked before the right name is kept: the cache's keys ignore case).
    EXPECT_ANY_THROW(TPMStoredProcDSN::GetGeneralValues("freqadjfactor"));
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyAdjustmentFactor(), 1.08);
    // The factor has been read once by now, so the stored 1.08 has to come back and not the new 2.
    pm_.Exec("update fpdgencdpf set gcdgvalue = 2 where gcdgencde = 'FRAF'");
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyAdjustmentFactor(), 1.08);
    EXPECT_EQ(TPMStoredProcDSN::GetGeneralValues("InteractiveFee"), 250);
    // A name that is accepted but has no row gives 0, unlike the wrongly cased name above, which
    // raises.
    EXPECT_EQ(TPMStoredProcDSN::GetGeneralValues("MinMaturity"), 0);
}

// Adds two products whose benefits differ in their end dates, so that the tests can ask for
// current and ended benefits. A description is reached through the product row, whose prdedscsq
// equals pddseqnum in the description table, and through the tab row, which holds the template
// code, the benefit type and the end date.
class DescriptionsTest : public RulesTest {
protected:
    // The base step comes first because it supplies the tariff row; this override would otherwise
    // replace it.
    void SetUp() override {
        RulesTest::SetUp();
        // WDLS (template TWDL, type TR) still open; OLDB (template TOLD) ended.
        TProductRow("WDLS").Set("prdedscsq", TValue(108)).Insert(pm_);
        // Sequence 208 leads to the text "Old cover", and 108 above to "Life cover", so the text
        // returned tells which product was found.
        TProductRow("OLDB").Set("prdedscsq", TValue(208)).Insert(pm_);
        pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("TWDL")}, {"tabtabcde", TValue("WDLS")}, {"tabbnftype", TValue("TR")},
                                  {"tabbnftrm", TValue("TR")}, {"tabbnflvl", TValue("M")}, {"tabnubend", TValue("2099-12-31")}});
        // The end date in 2020 is what makes OLDB an ended benefit; the row for WDLS runs to 2099.
        pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("TOLD")}, {"tabtabcde", TValue("OLDB")}, {"tabbnftype", TValue("TR")},
                                  {"tabbnftrm", TValue("TR")}, {"tabbnflvl", TValue("M")}, {"tabnubend", TValue("2020-01-01")}});
        // Writes one description row per product, with the sequence numbers set on the product
        // rows above.
        for (auto [seq, en, af] : {std::tuple{108, "Life cover", "Lewensdekking"}, std::tuple{208, "Old cover", "Ou dekking"}})
            pm_.Insert("fpddescpf", {{"pddseqnum", TValue(seq)}, {"pddrtedte", TValue("2021-09-01")},
                                     {"pdddscind", TValue("E")}, {"pddprdsce", TValue(en)}, {"pddprdsca", TValue(af)}});
        // The text for the benefit type comes from this general code, not from the description
        // row, and is handed back through the separate type argument.
        GeneralCode("BNFT", "TR", "Term cover", "Termyndekking");
    }
    // The table code and the template code are alternatives: a caller fills one and leaves the
    // other empty. The type text comes back through the reference.
    std::string Bnf(const char* lang, const char* table, const char* temp, const char* old, std::string& type) {
        return TPMStoredProcDSN::GetBnfDescrSPResult(lang, table, "M", "M", temp, old, type);
    }
    // The defaults leave the later selectors empty, so a case names only what it tests. Arguments
    // are positional, so selecting by industry means passing every selector before it, even when
    // empty.
    static std::string Rpt(int educ, int occ, int pack, int marital, int title, const char* lang, const char* gender,
                           const char* uw = "", const char* guar = "", const char* request = "",
                           const char* premium = "", const char* structure = "", const char* industry = "") {
        return TPMStoredProcDSN::GetRptDescrResult(educ, occ, pack, marital, title, lang, gender, uw, guar, request,
                                                   premium, structure, industry);
    }
};

TEST_F(DescriptionsTest, BenefitDescriptionByTableOrTemplateCodeAndByEnding) {
    std::string type;
    EXPECT_EQ(Bnf("English", "WDLS", "", "N", type), "Life cover");
    EXPECT_EQ(type, "Term cover");
    EXPECT_EQ(Bnf("Afrikaans", "WDLS", "", "N", type), "Lewensdekking");
    EXPECT_EQ(type, "Termyndekking");
    // Asked by template code, the same description is found but the type text is emptied, which
    // also shows that the value left by the previous call is not carried over.
    EXPECT_EQ(Bnf("English", "", "TWDL", "N", type), "Life cover");
    EXPECT_EQ(type, "");
    // The flag selects and does not widen: N finds only benefits still open and Y only ended ones,
    // so OLDB is empty for N and WDLS is empty for Y.
    EXPECT_EQ(Bnf("English", "OLDB", "", "N", type), "");
    EXPECT_EQ(Bnf("English", "OLDB", "", "Y", type), "Old cover");
    EXPECT_EQ(Bnf("English", "WDLS", "", "Y", type), "");
    // Both codes, neither, another language or OldQuote: empty, and nothing kept.
    EXPECT_EQ(Bnf("English", "WDLS", "TWDL", "N", type), "");
    EXPECT_EQ(Bnf("English", "", "", "N", type), "");
    EXPECT_EQ(Bnf("German", "WDLS", "", "N", type), "");
    EXPECT_EQ(Bnf("English", "WDLS", "", "X", type), "");
    EXPECT_EQ(type, "");
    // Repeats the first question of the test after changing the text. Both the description and the
    // type text come back as they were, so the two are stored together.
    pm_.Exec("update fpddescpf set pddprdsce = 'New text'");
    EXPECT_EQ(Bnf("English", "WDLS", "", "N", type), "Life cover");  // kept
    EXPECT_EQ(type, "Term cover");
}

TEST_F(DescriptionsTest, ReportDescriptionsBySelectorTheLaterWinning) {
    pm_.Insert("fpdgenderpf", {{"gengencde", TValue("F")}, {"gentxteng", TValue("Female")}, {"gentxtafr", TValue("Vroulik")}});
    // A title has full texts and short ones. Request T picks the full text, such as Mistress, and
    // A the short one, such as Mev.
    pm_.Insert("fpdtitlepf", {{"ttlseqnce", TValue(2)}, {"ttltxteng", TValue("Mistress")}, {"ttltxtafr", TValue("Mevrou")},
                              {"ttltxtabe", TValue("Mrs")}, {"ttltxtaba", TValue("Mev")}});
    pm_.Insert("fpdeducpf", {{"eduseqnce", TValue(3)}, {"edutxteng", TValue("Degree")}, {"edutxtafr", TValue("Graad")}});
    pm_.Insert("fpdmarstspf", {{"marseqnce", TValue(2)}, {"martxteng", TValue("Married")}, {"martxtafr", TValue("Getroud")}});
    // The blanks around the English text are deliberate: the expected answer is "Baker" without
    // them.
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(7)}, {"occcntryo", TValue("RSA")}, {"occtxteng", TValue(" Baker ")},
                            {"occtxtafr", TValue("Bakker")}});
    // Package 600 is described by the product table, while 505 and 598 are described by the
    // product type table.
    pm_.Insert("fpdproduct", {{"code", TValue(600)}, {"descre", TValue("Product 600")}, {"descra", TValue("Produk 600")}});
    pm_.Insert("fpdproducttype", {{"code", TValue(505)}, {"product", TValue(500)}, {"descre", TValue("Type 505")},
                                  {"descra", TValue("Tipe 505")}});
    // Same code under another product. Only the row of product 500 may answer for 505, so this
    // text must not appear.
    pm_.Insert("fpdproducttype", {{"code", TValue(505)}, {"product", TValue(400)}, {"descre", TValue("Wrong")},
                                  {"descra", TValue("Verkeerd")}});
    pm_.Insert("fpdproducttype", {{"code", TValue(598)}, {"product", TValue(500)}, {"descre", TValue("Type 598")},
                                  {"descra", TValue("Tipe 598")}});
    // The column names are in mixed case, which SQLite accepts because it ignores case in
    // identifiers.
    pm_.Insert("fpdgrpindpf", {{"INDCDE", TValue("MIN")}, {"INDDESCE", TValue("Mining")}, {"inddesca", TValue("Mynbou")}});
    GeneralCode("GUAO", "LONG", "Long guarantee", "Lang waarborg");
    GeneralCode("PRMT", "LEV", "Level premium", "Gelyke premie");
    GeneralCode("BNFS", "STD", "Standard", "Standaard");
    struct Case {
        std::string got, expected;
    };
    // The calls run while this array is built, so all the rows have to be inserted above it. When
    // several selectors are filled, a later one replaces an earlier one: gender F alone gives
    // Female, but with marital status 2 it gives Married. Marital status 4 has no row in the
    // table; its text is fixed and depends on gender, and an unknown gender gives an empty text.
    const Case cases[] = {
        {Rpt(0, 0, 1, 0, 0, "English", "F"), "Female"},
        {Rpt(0, 0, 1, 0, 2, "English", "", "", "", "T"), "Mistress"},
        {Rpt(0, 0, 1, 0, 2, "Afrikaans", "", "", "", "A"), "Mev"},
        {Rpt(3, 0, 1, 0, 0, "Afrikaans", ""), "Graad"},
        {Rpt(0, 0, 1, 4, 0, "English", "F"), "Widow"},
        {Rpt(0, 0, 1, 4, 0, "Afrikaans", "F"), "Weduwee"},
        {Rpt(0, 0, 1, 4, 0, "Afrikaans", "M"), "Wewenaar"},
        {Rpt(0, 0, 1, 4, 0, "English", "X"), ""},
        {Rpt(0, 0, 1, 2, 0, "English", "F"), "Married"},
        {Rpt(3, 7, 1, 0, 0, "English", ""), "Baker"},  // the occupation wins, trimmed
        {Rpt(0, 0, 1, 0, 0, "English", "", "", "LONG"), "Long guarantee"},
        {Rpt(0, 0, 505, 0, 0, "English", ""), "Type 505"},
        {Rpt(0, 0, 600, 0, 0, "Afrikaans", ""), "Produk 600"},
        {Rpt(0, 0, 598, 0, 0, "English", ""), "Type 598"},
        {Rpt(0, 0, 1, 0, 0, "English", ""), ""},
        {Rpt(0, 0, 1, 0, 0, "English", "", "A"), "Yes"},
        {Rpt(0, 0, 1, 0, 0, "Afrikaans", "", "P"), "Nee"},
        {Rpt(0, 0, 600, 0, 0, "English", "", "A"), "Yes"},  // a fixed text is never replaced
        {Rpt(0, 0, 1, 0, 0, "English", "", "", "", "", "LEV"), "Level premium"},
        {Rpt(0, 0, 1, 0, 0, "Afrikaans", "", "", "", "", "", "STD"), "Standaard"},
        {Rpt(0, 0, 1, 0, 0, "English", "", "", "", "", "", "", "MIN"), "Mining"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(DescriptionsTest, TaxDescriptionNotFoundIsKeptEmpty) {
    EXPECT_EQ(TPMStoredProcDSN::GetTaxDescrSPResult("English", "N"), "");
    // The row arrives after the English question was answered with an empty text, which is kept.
    // The Afrikaans question has not been asked before, so it reads the table and finds the row.
    GeneralCode("TAX", "N", "Normal", "Normaal");
    EXPECT_EQ(TPMStoredProcDSN::GetTaxDescrSPResult("English", "N"), "");
    EXPECT_EQ(TPMStoredProcDSN::GetTaxDescrSPResult("Afrikaans", "N"), "Normaal");
}

// Sets up two products that share one cover row and differ in which professional maxima apply to
// them. Cover limits, category limits and occupation limits sit in separate tables, and a single
// question collects them into one record.
class SumAssuredTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        // Both products point to cover sequence 10 and get a category with sequence 1 and
        // exception indicator 5, so differences between their answers come from the table code
        // itself.
        for (const char* code : {"ACHV", "WDLS"}) {
            TProductRow(code).Set("prdcovrsq", TValue(10)).Insert(pm_);
            Category(code, 1, 5);
            pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("G")}, {"obgtabcde", TValue(code)}});
        }
        // A second ACHV row for package 901, the package for which the student maxima are
        // expected.
        TProductRow("ACHV").Set("prdcovrsq", TValue(10)).Set("prdpkgcde", TValue(901)).Insert(pm_);
        // This row is the only one with funding option RIDR, and it has level A. That lets a test
        // ask for levels S and M and see which of them accepts it.
        TProductRow("WDLS").Set("prdcovrsq", TValue(10)).Set("prdbnflvl", TValue("A")).Set("prdfunopt", TValue("RIDR"))
            .Insert(pm_);
        // For professionals, ACHV is expected to take 900000 from cvrmaxsme and WDLS 800000 from
        // cvrmaxsmp.
        pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(10)}, {"cvrrtedte", TValue("2021-09-01")}, {"cvrmincov", TValue(1000.0)},
                                  {"cvrmaxcov", TValue(1e6)}, {"cvrmaxsme", TValue(900000.0)}, {"cvrmaxsmp", TValue(800000.0)},
                                  {"cvrmaxsac", TValue(50000.0)}});
        // The exception categories 3 and 7.
        pm_.Insert("fpdcatcvpf", {{"ccvtabcde", TValue("EXC3")}, {"ccvseqnce", TValue(3)}, {"ccvmxgrcov", TValue(7e6)},
                                  {"ccvmxpoamt", TValue(8e6)}, {"ccvmxpmamt", TValue(9e6)}, {"ccvstudmx", TValue(333.0)},
                                  {"ccvexcpt", TValue(0)}, {"ccvsagrps", TValue("Exception three")}});
        // Occupation 5: a professional and medical professional for South Africa, neither elsewhere.
        pm_.Insert("fpdoccpf", {{"occseqnce", TValue(5)}, {"occcntryo", TValue("RSA")}, {"occbngseq", TValue(1)},
                                {"occmedpro", TValue("Y")}, {"occproind", TValue("Y")}});
        // The row with a blank country serves countries that have no row of their own. It keeps
        // the same group sequence, 1, so only the professional indicators change with the country.
        pm_.Insert("fpdoccpf", {{"occseqnce", TValue(5)}, {"occcntryo", TValue("")}, {"occbngseq", TValue(1)},
                                {"occmedpro", TValue("N")}, {"occproind", TValue("N")}});
        // The occupation maximum is found through sequence 1 of the occupation and group G of the
        // table code; both have to match.
        pm_.Insert("fpdocctbpf", {{"otbseqnce", TValue(1)}, {"otbbgrpcd", TValue("G")}, {"otbsumass", TValue(500000.0)}});
    }
    // The four limits all differ, so each expected value points to a single column: 2e6 is the
    // group limit, 3e6 and 4e6 the professional ones and 111 the student one.
    void Category(const char* code, int seq, int exception) {
        pm_.Insert("fpdcatcvpf", {{"ccvtabcde", TValue(code)}, {"ccvseqnce", TValue(seq)}, {"ccvmxgrcov", TValue(2e6)},
                                  {"ccvmxpoamt", TValue(3e6)}, {"ccvmxpmamt", TValue(4e6)}, {"ccvstudmx", TValue(111.0)},
                                  {"ccvexcpt", TValue(exception)}, {"ccvsagrps", TValue("Group")}});
    }
    // The answer is in element 1. Element 0 is made dirty beforehand and must come back reset,
    // which shows that the lookup clears the whole array before filling it. Mind the argument
    // order: the funding option is last here but second in the call.
    static TSumAssuredRules Rules(const char* code, const char* level, int pack, int occ, const char* fund = "STLV") {
        TSumAssuredRulesArray a;
        a[0].MinSA = 42;
        TPMStoredProcDSN::GetSumAssuredRules(code, fund, level, pack, occ, a);
        EXPECT_EQ(a[0], TSumAssuredRules{});
        return a[1];
    }
};

TEST_F(SumAssuredTest, LimitsOfTheCoverAndItsCategory) {
    const TSumAssuredRules r = Rules("WDLS", "M", 0, 0);
    EXPECT_EQ(r.MinSA, 1000);
    EXPECT_EQ(r.MaxSA, 1e6);
    EXPECT_EQ(r.MaxGroupSA, 2e6);
    EXPECT_EQ(r.GroupSADescr, "Group");
    EXPECT_EQ(r.GroupSeq, 1);
    // The indicator is passed on as stored. No exception category with number 5 is in the table,
    // so the exception maximum and its text stay zero and empty.
    EXPECT_EQ(r.ExcptIndicator, 5);
    EXPECT_EQ(r.MaxChildSA, 50000);
    // Without an occupation neither the occupation nor the professional maxima count.
    EXPECT_EQ(r.MaxOccSA, 0);
    EXPECT_EQ(r.MaxOccProfSA, 0);
    EXPECT_EQ(r.MaxGroupProfSA, 0);
    EXPECT_EQ(r.MaxGroupProfExcptSA, 0);
    EXPECT_EQ(r.MaxGroupExcptSA, 0);
    EXPECT_EQ(r.ExcptDescr, "");
}

TEST_F(SumAssuredTest, ProfessionalMaximaByOccupationTableCodeAndCountry) {
    // Done before the first question, so that no answer with the old indicator 5 can have been
    // kept. Indicator 3 leads to the EXC3 row.
    pm_.Exec("update fpdcatcvpf set ccvexcpt = 3 where ccvtabcde in ('ACHV', 'WDLS')");
    struct Case {
        const char* code;
        std::uint8_t country;
        double occProf, groupProf, excProf;
    };
    // With occupation 5 in country 0, ACHV gets 900000, 4e6 and 9e6, and WDLS gets 800000, 3e6 and
    // 8e6. In country 1 the blank-country occupation row applies, which has both indicators at N,
    // so the three professional maxima are zero.
    for (const Case& c : {Case{"ACHV", 0, 900000, 4e6, 9e6}, Case{"WDLS", 0, 800000, 3e6, 8e6},
                          Case{"ACHV", 1, 0, 0, 0}}) {
        pm_.SetCountry(c.country);
        // The product rows must follow the country as well, or the lookup would find no product
        // and return an empty record.
        if (c.country == 1) pm_.Exec("update fpdprdrlpf set prdcntryo = 'NAB'");
        const TSumAssuredRules r = Rules(c.code, "M", 0, 5);
        EXPECT_EQ(r.MaxOccSA, 500000) << c.code;
        EXPECT_EQ(r.MaxOccProfSA, c.occProf) << c.code;
        EXPECT_EQ(r.MaxGroupProfSA, c.groupProf) << c.code;
        EXPECT_EQ(r.MaxGroupProfExcptSA, c.excProf) << c.code;
        // The plain exception maximum does not depend on the profession, so it is the same in all
        // three cases.
        EXPECT_EQ(r.MaxGroupExcptSA, 7e6);
        EXPECT_EQ(r.ExcptDescr, "Exception three");
    }
}

TEST_F(SumAssuredTest, ExceptionCategorySevenHasItsOwnMaxima) {
    pm_.Exec("update fpdcatcvpf set ccvexcpt = 7 where ccvtabcde = 'WDLS'");
    // Only the group maximum and the text are filled in. The values 6e6 and "Exception seven" can
    // therefore come from this row alone, as EXC3 holds 7e6.
    pm_.Insert("fpdcatcvpf", {{"ccvtabcde", TValue("EXC7")}, {"ccvseqnce", TValue(7)}, {"ccvmxgrcov", TValue(6e6)},
                              {"ccvsagrps", TValue("Exception seven")}});
    const TSumAssuredRules r = Rules("WDLS", "M", 0, 0);
    EXPECT_EQ(r.ExcptIndicator, 7);
    EXPECT_EQ(r.MaxGroupExcptSA, 6e6);
    EXPECT_EQ(r.ExcptDescr, "Exception seven");
}

TEST_F(SumAssuredTest, StudentPackageLevelsAndMissingRows) {
    pm_.Exec("update fpdcatcvpf set ccvexcpt = 3 where ccvtabcde = 'ACHV'");
    // For package 901 the student amount replaces the group maxima, professional or not: 111
    // instead of 2e6 and 4e6, and 333 instead of the 7e6 and 9e6 of the exception category.
    TSumAssuredRules r = Rules("ACHV", "M", 901, 5);
    EXPECT_EQ(r.MaxGroupSA, 111);
    EXPECT_EQ(r.MaxGroupProfSA, 111);
    EXPECT_EQ(r.MaxGroupExcptSA, 333);
    EXPECT_EQ(r.MaxGroupProfExcptSA, 333);
    // Level S takes rows of level A; level M does not.
    EXPECT_EQ(Rules("WDLS", "S", 0, 0, "RIDR").MaxSA, 1e6);
    // The RIDR row has level A, so level M matches nothing and the whole record stays at its
    // defaults.
    EXPECT_EQ(Rules("WDLS", "M", 0, 0, "RIDR"), TSumAssuredRules{});
    // Not found is asked again.
    EXPECT_EQ(Rules("NONE", "M", 0, 0), TSumAssuredRules{});
    // Adds the product and its category after the empty answer. Sequence 2 in the next answer
    // shows that the miss was not stored.
    TProductRow("NONE").Set("prdcovrsq", TValue(10)).Insert(pm_);
    Category("NONE", 2, 0);
    EXPECT_EQ(Rules("NONE", "M", 0, 0).GroupSeq, 2);
    // An unknown level raises and does not count as a missing row.
    EXPECT_ANY_THROW(Rules("WDLS", "X", 0, 0));
}

}  // namespace
}  // namespace vx
