// The valid main benefits, riders and waivers of a quote.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/validlists/validlists.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TQuoteTestEnvironment;

// The rules the lists consult, each answering from a set a test fills, and counting
// how often it is asked.
class TRules : public testing::TFakeProductDefinitions {
public:
    // Each set holds the temporary codes a rule refuses, and "*" refuses every code.
    // NotOnlyIncreasing starts with "*", so at first the second increasing rule rescues no rider
    // and the first one decides alone.
    std::set<std::string> NotIncreasing, NotOnlyIncreasing{"*"}, NoPremiumWaiver, NotForOccupation;
    bool CoverTermAllows = true;
    int CoverTermCalls = 0;
    std::vector<int> Occupations;
    // An empty set refuses nothing, which is why tests assign {} to switch a rule off.
    static bool In(const std::set<std::string>& s, const std::string& code) { return s.count(code) || s.count("*"); }
    bool AllowIncreasingWaiver(const std::string&, const std::string&, const std::string& rider, const std::string&,
                               const std::string&) override {
        return !In(NotIncreasing, rider);
    }
    bool AllowOnlyIncreasingWaiver(const std::string&, const std::string&, const std::string& rider,
                                   const std::string&) override {
        return !In(NotOnlyIncreasing, rider);
    }
    bool AllowPremiumWaiver(const std::string&, const std::string&, const std::string& rider,
                            const std::string&) override {
        return !In(NoPremiumWaiver, rider);
    }
    bool AllowForOccupation(std::int32_t occupation, const std::string& rider) override {
        // The occupation is recorded so that a test can check that the value came from the quote's
        // life.
        Occupations.push_back(occupation);
        return !In(NotForOccupation, rider);
    }
    bool AllowBenefitForCoverTerm(TKDesignerQuoteDataEntity&) override {
        ++CoverTermCalls;
        return CoverTermAllows;
    }
};

// Stands in for the exception rules. Waivers are recognised by table code here, such as "WBOL",
// while the sets in TRules hold temporary codes such as "TWBOL".
class TExceptions : public testing::TFakeExceptionRules {
public:
    std::set<std::string> Waivers{"WBOL", "WAIV"};
    // At 0 the income rule passes for any income that is not negative, so tests that don't raise
    // it are unaffected by it.
    double MinimumIncome = 0;
    int IncomeCalls = 0;
    bool Waiver(const std::string& code) override { return Waivers.count(code) > 0; }
    bool AllowIncomeProtector(const std::string&, const std::string&, double income, double, std::int32_t,
                              std::int32_t) override {
        ++IncomeCalls;
        return income >= MinimumIncome;
    }
};

class ValidListsTest : public ::testing::Test {
protected:
    // The order of these members matters. pm_ is built from a directory that env_ provides, and
    // services_ is destroyed before the rules_ and exceptions_ objects it points to.
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_;
    TRules rules_;
    TExceptions exceptions_;
    std::unique_ptr<TScopedQuoteModelServices> services_;
    TKDesignerQuoteDataEntity q_;

    explicit ValidListsTest(TPMContent content = TPMContent::SchemaOnly) : pm_(env_.Dir().File("pm"), content) {}

    // Takes the current services and replaces just the two rule sets, then sets up the quote with
    // the replacements already installed.
    void SetUp() override {
        TQuoteModelServices s = QuoteModelServices();
        s.ProductDefinitions = &rules_;
        s.ExceptionRules = &exceptions_;
        services_ = std::make_unique<TScopedQuoteModelServices>(s);
        q_.InitializeDAO("");
        testing::BuildQuoteFixture(q_, {1, 1, 0, false});
        // Occupation 1 is the occupation row the small product model defines, and the value the
        // waiver merge test expects to be passed to the occupation rule.
        q_.SetLifeAssuredOccupation(1);
    }

    // Joins the table codes in list order, so one comparison covers content, order and repeats. An
    // empty list gives an empty string.
    static std::string Codes(const TArrayRiderBenefits& l) {
        std::string out;
        for (const TRiderBenefits& r : l.RiderBnf()) out += r.RiderTableCode + ";";
        return out;
    }
    static std::string Codes(const TArrayMainBenefits& l) {
        std::string out;
        for (const TMainBenefits& r : l.MainBnf()) out += r.MainTableCode + ";";
        return out;
    }
    std::string QuoteRiders() const { return Codes(*q_.ValidRiderBenefits()); }
    // Replaces the quote's riders with entries shaped like the rows Product writes: "DALF" gets
    // the temporary type "XDALF" and the temporary code "TDALF". Without that match the waiver
    // merge would not recognise them.
    void Listed(std::initializer_list<const char*> codes) {
        q_.ValidRiderBenefits()->ClearArray();
        for (const char* c : codes)
            q_.ValidRiderBenefits()->AddItem("MAIN", c, "DT", "", std::string("X") + c, std::string("T") + c, "", "");
    }
};

// A small product model of its own: main benefit MAIN with its riders.
class ValidListsFixtureTest : public ValidListsTest {
protected:
    // Builds the rows shared by the tests. Occupation 1 leads to sequence 70 and from there to
    // group "G", which Product then links to each code. MAIN carries 500 as its rider sequence,
    // the number under which Rider links its products.
    void SetUp() override {
        ValidListsTest::SetUp();
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("BNFC")},
                                  {"gcdgencde", TValue("CAT")}, {"gcdtxteng", TValue("Category")},
                                  {"gcdtxtafr", TValue("Kategorie")}});
        pm_.Insert("fpdoccpf", {{"occseqnce", TValue(1)}, {"occcntryo", TValue("RSA")}, {"occbngseq", TValue(70)}});
        pm_.Insert("fpdocctbpf", {{"otbseqnce", TValue(70)}, {"otbbgrpcd", TValue("G")}});
        Product("MAIN", "M", "TR", 1, 500);
    }
    // Writes one product with the rows it refers to. The sequences come from n: with n = 2 the
    // premium row is 25 and the description row 28. Products in one test therefore need different
    // n, and n also sets their order in the results.
    void Product(const std::string& code, const char* level, const char* type, int n, int riders = 0,
                 const char* fundOption = "STLV") {
        TProductRow(code)
            .Set("prdbnflvl", TValue(level))
            .Set("prdbnftyp", TValue(type))
            .Set("prdfunopt", TValue(fundOption))
            .Set("prdplhsts", TValue("N"))
            .Set("prdagersq", TValue(1))
            .Set("prdppaysq", TValue(n * 10 + 5))
            .Set("prdedscsq", TValue(n * 10 + 8))
            .Set("prdprdrid", TValue(riders))
            .Insert(pm_);
        // The temporary type and code are the product code with "X" or "T" in front, so a test can
        // tell from a value which column it came from.
        pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("T" + code)}, {"tabtabcde", TValue(code)},
                                  {"tabbnftype", TValue("X" + code)}, {"tabbnftrm", TValue(type)},
                                  {"tabbnflvl", TValue(level)}, {"tabbnfcat", TValue("CAT")}, {"fpdtabord", TValue(n)},
                                  {"tabcatseq", TValue(n)}});
        pm_.Insert("fpddescpf", {{"pddseqnum", TValue(n * 10 + 8)}, {"pddrtedte", TValue("2021-09-01")},
                                 {"pdddscind", TValue("E")}, {"pddprdsce", TValue(code + " en")},
                                 {"pddprdsca", TValue(code + " af")}});
        pm_.Insert("fpdpmtrupf", {{"pmrseqnce", TValue(n * 10 + 5)}, {"pmrrtedte", TValue("2021-09-01")},
                                  {"pmrmthprm", TValue("Y")}, {"pmrannprm", TValue("Y")}});
        // The products all refer to age row 1, so it is inserted once, with n = 1. SetUp uses that
        // number for MAIN, which is why the tests number their own products from 2.
        if (n == 1)
            pm_.Insert("fpdagerupf", {{"ageseqnce", TValue(1)}, {"ageminmal", TValue(18)}, {"agemaxmal", TValue(65)},
                                      {"ageminfem", TValue(18)}, {"agemaxfem", TValue(65)}, {"agemaxexm", TValue(85)},
                                      {"agemaxexf", TValue(85)}});
        pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("G")}, {"obgtabcde", TValue(code)}});
    }
    // The link row under 500 is what makes the product a rider of MAIN. A test that wants an
    // unlinked product calls Product directly.
    void Rider(const std::string& code, const char* level, const char* type, int n) {
        Product(code, level, type, n);
        pm_.Insert("fpdprtorpf", {{"prrseqnce", TValue(500)}, {"prrtabcde", TValue(code)}, {"prrcompin", TValue("V")}});
    }
    // The list starts with an entry "OLD" and the count at -1, so a call that failed to clear the
    // one or set the other would show up in the expected values.
    std::string Main(int pack, const char* pol, double income, std::int32_t* count = nullptr) {
        TArrayMainBenefits list;
        list.AddItem("OLD", "", "", "", "", "", "", "");
        std::int32_t n = -1;
        TPMValidListsDSN::GetValidBenefits("English", "M", "M", "M", "N", "M", "No", pol, "No", "No", 40, 1, pack,
                                           income, 0, list, n);
        if (count) *count = n;
        return Codes(list);
    }
    // Returns the list passed in, not the quote's own. The same call also merges waivers into the
    // riders of q_, which tests check separately through QuoteRiders.
    std::string Riders(std::int32_t& count, const char* sp = "No", const char* main = "MAIN") {
        TArrayRiderBenefits list;
        list.AddItem("OLD", "OLD", "", "", "", "", "", "");
        TPMValidListsDSN::GetValidRiderBenefits("English", "S", "A", "M", main, "STLV", "N", "M", sp, "No", "", "", "No",
                                                "No", 40, 1, 0, q_, list, count);
        return Codes(list);
    }
    // Calls the merge alone, so its effect on the quote's rider list can be tested without the
    // rider query.
    void Waivers(const char* sp = "No", const char* main = "MAIN") {
        TPMValidListsDSN::GetWaivers(q_, main, "STLV", "N", "M", "", "", sp, "No", "English", "No", "No", 0);
    }
};

TEST_F(ValidListsFixtureTest, IncomeRuleDropsIncomeBenefitsButTheyAreCounted) {
    Product("DMIO", "M", "TR", 2);
    Product("GMII", "M", "TR", 3);
    exceptions_.MinimumIncome = 100000;
    std::int32_t count = 0;
    EXPECT_EQ(Main(0, "No", 50000, &count), "MAIN;");
    EXPECT_EQ(count, 3);
    // Of the three rows two were put to the income rule, DMIO and GMII; MAIN was not. The count of
    // 3 therefore includes the two rows that were dropped.
    EXPECT_EQ(exceptions_.IncomeCalls, 2);
    // An income equal to the minimum passes, so both benefits return.
    EXPECT_EQ(Main(0, "No", 100000, &count), "MAIN;DMIO;GMII;");
    EXPECT_EQ(count, 3);
}

TEST_F(ValidListsFixtureTest, PolicyConformingPackagesKeepOnlyTheirOwnBenefits) {
    // Removes the MAIN product row from SetUp, leaving the package rows inserted below as the only
    // products. The rows for its description, premium and age stay and are used again.
    pm_.Exec("delete from fpdprdrlpf");
    for (int pack : {506, 507, 508}) {
        int n = 1;
        for (const char* c : {"MAIN", "DMIO", "OHSO", "BUPP", "BUPS", "TIRP"}) {
            // All six products share MAIN's premium row 15 and description row 18, so no further
            // rows of those kinds are needed.
            TProductRow(c)
                .Set("prdpkgcde", TValue(pack))
                .Set("prdplhsts", TValue("N"))
                .Set("prdagersq", TValue(1))
                .Set("prdppaysq", TValue(15))
                .Set("prdedscsq", TValue(18))
                .Insert(pm_);
            // The rows keyed by code alone are inserted during the first package only, as the
            // other packages can share them. MAIN, with n = 1, already has its own from SetUp.
            if (pack == 506 && n > 1) {
                pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue(std::string("T") + c)}, {"tabtabcde", TValue(c)},
                                          {"tabbnftrm", TValue("TR")}, {"tabbnfcat", TValue("CAT")},
                                          {"fpdtabord", TValue(n)}});
                pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("G")}, {"obgtabcde", TValue(c)}});
            }
            ++n;
        }
    }
    struct Case {
        int pack;
        const char* pol;
        const char* expected;
    };
    // The same six rows are there for each package. With "Yes", 506 keeps three and 507 also keeps
    // TIRP; with "No", the three packages keep all six.
    for (const Case& c : {Case{506, "Yes", "OHSO;BUPP;BUPS;"}, Case{507, "Yes", "OHSO;BUPP;BUPS;TIRP;"},
                          Case{507, "No", "MAIN;DMIO;OHSO;BUPP;BUPS;TIRP;"},
                          Case{508, "No", "MAIN;DMIO;OHSO;BUPP;BUPS;TIRP;"}, Case{506, "No", "MAIN;DMIO;OHSO;BUPP;BUPS;TIRP;"}}) {
        std::int32_t count = 0;
        EXPECT_EQ(Main(c.pack, c.pol, 1e9, &count), c.expected) << c.pack << c.pol;
        // The count is of the rows found, so it stays at 6 even where the list holds three or
        // four.
        EXPECT_EQ(count, 6);
    }
    // A DMIO row is dropped under 506 even when the income rule allows it, and is not asked.
    EXPECT_EQ(exceptions_.IncomeCalls, 3);
}

// The special quote value "x" is neither "Yes" nor "No". The call must still clear the old entry
// and replace the -1, so that the caller doesn't go on with an earlier answer.
TEST_F(ValidListsFixtureTest, NoFormLeavesTheMainListEmptyWithCountZero) {
    TArrayMainBenefits list;
    list.AddItem("OLD", "", "", "", "", "", "", "");
    std::int32_t count = -1;
    TPMValidListsDSN::GetValidBenefits("English", "M", "M", "M", "N", "M", "x", "No", "No", "No", 40, 1, 0, 0, 0, list,
                                       count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(list.Eof());
    EXPECT_EQ(list.Count(), 0);
}

// Asking in Afrikaans shows that both texts follow the language: the description comes out as
// "MAIN af" and the category as "Kategorie". The other fields have distinct values, so two swapped
// columns would be noticed.
TEST_F(ValidListsFixtureTest, MainBenefitItemsTakeTheRowsColumnsInOrder) {
    TArrayMainBenefits list;
    std::int32_t count = 0;
    TPMValidListsDSN::GetValidBenefits("Afrikaans", "M", "M", "M", "N", "M", "No", "No", "No", "No", 40, 1, 0, 0, 0,
                                       list, count);
    ASSERT_EQ(list.Count(), 1);
    const TMainBenefits& m = list.MainBnf()[0];
    EXPECT_EQ(m.MainTableCode, "MAIN");
    EXPECT_EQ(m.MainBnfType, "TR");
    EXPECT_EQ(m.MainDescr, "MAIN af");
    EXPECT_EQ(m.MainTempBnfType, "XMAIN");
    EXPECT_EQ(m.MainTempCode, "TMAIN");
    EXPECT_EQ(m.FundingOption, "STLV");
    EXPECT_EQ(m.Category, "CAT");
    EXPECT_EQ(m.CategoryDescr, "Kategorie");
}

TEST_F(ValidListsFixtureTest, RidersPassTheWaiverAndCoverTermRulesThenTheWaiversAreMerged) {
    Rider("DALF", "A", "DT", 2);
    Rider("WBOL", "S", "WD", 3);
    Rider("WFOL", "S", "WD", 4);
    // WFOL is now refused by the first increasing rule, and the second still refuses every code,
    // so it drops out. DALF and WBOL pass the first rule.
    rules_.NotIncreasing = {"TWFOL"};
    std::int32_t count = 0;
    EXPECT_EQ(Riders(count), "DALF;WBOL;");
    // The count covers the three rows the query gave, including WFOL, which the rules removed.
    EXPECT_EQ(count, 3);
    // Only increasing waivers may still pass the first rule.
    rules_.NotOnlyIncreasing = {};
    EXPECT_EQ(Riders(count), "DALF;WBOL;WFOL;");
    rules_.NoPremiumWaiver = {"TWBOL"};
    EXPECT_EQ(Riders(count), "DALF;WFOL;");
    // The cover term rule refuses every rider here, yet the count stays at 3 because it is taken
    // before the rules.
    rules_.CoverTermAllows = false;
    EXPECT_EQ(Riders(count), "");
    EXPECT_EQ(count, 3);
    // The quote's own list was rebuilt by the waivers: WBOL is a waiver but has no premium
    // waiver, DALF and WFOL were not listed before and are no waivers.
    EXPECT_EQ(QuoteRiders(), "");
}

// The main benefit's code is put in front of the row's columns. The English texts appear here,
// which complements the Afrikaans check on main benefits.
TEST_F(ValidListsFixtureTest, RiderItemsTakeTheMainBenefitAndTheRowsColumns) {
    Rider("DALF", "A", "DT", 2);
    TArrayRiderBenefits list;
    std::int32_t count = 0;
    TPMValidListsDSN::GetValidRiderBenefits("English", "S", "A", "M", "MAIN", "STLV", "N", "M", "No", "No", "", "", "No",
                                            "No", 40, 1, 0, q_, list, count);
    ASSERT_EQ(list.Count(), 1);
    const TRiderBenefits& r = list.RiderBnf()[0];
    EXPECT_EQ(r.MainTableCode, "MAIN");
    EXPECT_EQ(r.RiderTableCode, "DALF");
    EXPECT_EQ(r.RiderBnfType, "DT");
    EXPECT_EQ(r.RiderDescr, "DALF en");
    EXPECT_EQ(r.RiderTempBnfType, "XDALF");
    EXPECT_EQ(r.RiderTempCode, "TDALF");
    EXPECT_EQ(r.RiderCategory, "CAT");
    EXPECT_EQ(r.RiderCategoryDescr, "Category");
}

// No rider row belongs to "NONE", so the count goes from -1 to 0, yet the merge still runs and
// removes DALF from the quote's list.
TEST_F(ValidListsFixtureTest, RiderQueryWithoutRowsStillRunsTheWaivers) {
    Listed({"DALF"});
    std::int32_t count = -1;
    EXPECT_EQ(Riders(count, "No", "NONE"), "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QuoteRiders(), "");  // the waiver statement of NONE gave nothing
    // Without a form neither list keeps a rider.
    Rider("WBOL", "S", "WD", 3);
    Listed({"WBOL"});
    EXPECT_EQ(Riders(count, "x"), "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QuoteRiders(), "");
}

// The numbers 2, 3 and 4 fix the order of the statement's rows, which the result must follow in
// place of the order in which the riders were listed.
TEST_F(ValidListsFixtureTest, WaiverMergeKeepsListedRidersTheStatementGivesAndAddsWaiversInItsOrder) {
    Rider("WAIV", "S", "HW", 2);
    Rider("DALF", "A", "DT", 3);
    Rider("DTOT", "A", "DT", 4);
    // Listed before: DTOT, then DALF, then GONE (which the statement does not give).
    Listed({"DTOT", "DALF", "GONE"});
    Waivers();
    // WAIV comes first and is added though it was not listed, because it is a waiver. DALF and
    // DTOT change places compared with the earlier list, and GONE disappears.
    EXPECT_EQ(QuoteRiders(), "WAIV;DALF;DTOT;");
    EXPECT_EQ(q_.ValidRiderBenefits()->CurrentItem, 2);
    // A listed rider must match on template code and type.
    q_.ValidRiderBenefits()->ClearArray();
    // The table code, type and temporary code fit the DALF row, but the temporary type is "OTHER"
    // where the row has "XDALF", so the entry is not kept.
    q_.ValidRiderBenefits()->AddItem("MAIN", "DALF", "DT", "", "OTHER", "TDALF", "", "");
    Waivers();
    EXPECT_EQ(QuoteRiders(), "WAIV;");
    // The life's occupation decides over the retrenchment waivers.
    rules_.NotForOccupation = {"TWAIV"};
    Waivers();
    EXPECT_EQ(QuoteRiders(), "");
    EXPECT_EQ(rules_.Occupations.back(), 1);
}

// With "No" the unlinked WAIV is not found, and with "Yes" it is found without a link. The last
// call, with "x", empties the list even though WAIV was in it.
TEST_F(ValidListsFixtureTest, WaiverMergeOfASpecialQuoteTakesEveryRiderLevelProduct) {
    Product("WAIV", "S", "HW", 2);  // not linked to MAIN
    Waivers("No");
    EXPECT_EQ(QuoteRiders(), "");
    Waivers("Yes");
    EXPECT_EQ(QuoteRiders(), "WAIV;");
    Waivers("x");
    EXPECT_EQ(QuoteRiders(), "");
}

TEST_F(ValidListsFixtureTest, WaiverRowsAreKeptPerCountryUntilTheCacheIsCleared) {
    Rider("WAIV", "S", "HW", 2);
    Waivers();
    EXPECT_EQ(QuoteRiders(), "WAIV;");
    // Removes the link between MAIN and WAIV, so a new query would find nothing. If WAIV still
    // appears below, it comes from the kept rows.
    pm_.Exec("delete from fpdprtorpf");
    Waivers();
    EXPECT_EQ(QuoteRiders(), "WAIV;");  // the statement's answer is kept
    // The rules over the kept rows are asked again on every call.
    rules_.NotForOccupation = {"TWAIV"};
    // The rows are still kept at this point, so the empty result shows that the occupation rule is
    // applied after they are read and that its verdict is not kept with them.
    Waivers();
    EXPECT_EQ(QuoteRiders(), "");
    rules_.NotForOccupation = {};
    pm_.SetCountry(1);
    Waivers();
    EXPECT_EQ(QuoteRiders(), "");  // the other country asks the database
    pm_.SetCountry(0);
    // Empties the quote's list first, so that WAIV can only reappear through the rows kept for
    // country 0.
    Listed({});
    Waivers();
    EXPECT_EQ(QuoteRiders(), "WAIV;");
    TDBCache::ClearDBCache();  // the database was replaced
    Waivers();
    EXPECT_EQ(QuoteRiders(), "");
}

// Dropping the table makes the statement fail. The quote's list must not be cleared before the
// statement has answered, or DALF would be lost when the exception leaves the call.
TEST_F(ValidListsFixtureTest, FailingWaiverStatementLeavesTheQuotesListAsItWas) {
    Rider("WAIV", "S", "HW", 2);
    Listed({"DALF"});
    pm_.Exec("drop table fpdprtorpf");
    EXPECT_ANY_THROW(Waivers());
    EXPECT_EQ(QuoteRiders(), "DALF;");
}

// The sample product line: a man of 35, occupation 1, package 0, monthly premiums.
class SampleValidListsTest : public ValidListsTest {
protected:
    // Uses the set-up of the base fixture and not the small model, so the rows of MAIN are not
    // added to the sample product line.
    SampleValidListsTest() : ValidListsTest(TPMContent::SampleProductLine) {}
};

TEST_F(SampleValidListsTest, SampleLifeIsOfferedTheMainBenefitsRiderWaiverAndFuneralBenefit) {
    exceptions_.Waivers = {"WBOL"};
    // With this set empty the second increasing rule accepts every code, so no rider is dropped at
    // that step.
    rules_.NotOnlyIncreasing = {};
    for (std::uint8_t country : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(country));
        pm_.SetCountry(country);
        // The first round ends with DALF and WBOL in the quote's list. Without this reset the
        // second country would start with DALF listed, and the later check for WBOL alone would
        // fail.
        q_.ValidRiderBenefits()->ClearArray();
        TArrayMainBenefits main;
        std::int32_t count = 0;
        TPMValidListsDSN::GetValidBenefits("English", "M", "M", "M", "N", "M", "No", "No", "No", "No", 35, 1, 0, 0, 0,
                                           main, count);
        // The children's funeral benefit stops at 21.
        EXPECT_EQ(Codes(main), "WDLS;WDFB;WDEF;");
        EXPECT_TRUE(main.AppearInValidMainBenefitsList("WDFB", "FB"));

        TArrayRiderBenefits riders;
        TPMValidListsDSN::GetValidRiderBenefits("English", "S", "A", "M", "WDLS", "STLV", "N", "M", "No", "No", "", "",
                                                "No", "No", 35, 1, 0, q_, riders, count);
        EXPECT_EQ(Codes(riders), "DALF;WBOL;");
        EXPECT_EQ(QuoteRiders(), "WBOL;");  // the waiver; DALF was not listed before
        *q_.ValidRiderBenefits() = riders;
        // The same merge now starts from a list that holds DALF, and DALF is kept. Together with
        // the check before, this shows that a rider that is no waiver survives only if it was
        // listed already.
        TPMValidListsDSN::GetWaivers(q_, "WDLS", "STLV", "N", "M", "", "", "No", "No", "English", "No", "No", 0);
        EXPECT_EQ(QuoteRiders(), "DALF;WBOL;");
    }
}

}  // namespace
}  // namespace vx
