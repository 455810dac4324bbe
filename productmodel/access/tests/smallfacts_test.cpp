// Benefit type and level, payment frequencies and their texts, age-exception entry ages.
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

// Gives each test its own product-model databases holding a single tariff date, 2021-09-01. Tests
// add just the rows they need through pm_ and then call the static TPMStoredProcDSN look-ups,
// which take no connection from the test.
class SmallFactsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    // Built from temp_, so it must stay declared after it: members are initialised in declaration
    // order and destroyed in reverse.
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
    void AddException(const char* funding, const char* guarantee, double rate, int minAge, int maxAge) {
        pm_.Insert("fpdagxrupf", {{"agxtabcde", TValue("WDLS")}, {"agxfunopt", TValue(funding)},
                                  {"agxguaopt", TValue(guarantee)}, {"agxfunrte", TValue(rate)},
                                  {"agxminmal", TValue(minAge)}, {"agxmaxmal", TValue(maxAge)}});
    }
    // Asks for WDLS, the table code AddException writes. The answer is read from element 1, while
    // element 0 carries the marker 7 in and must bring it back out. The array is new for each
    // call, so one case can't show the ages of the case before.
    static TExceptAgeRules Exception(const char* funding, const char* guarantee, double rate) {
        TExceptAgeRulesArray r;
        r[0].MinEntAge = 7;
        TPMStoredProcDSN::GetAgeExceptionRules("WDLS", funding, guarantee, 0, rate, r);
        EXPECT_EQ(r[0].MinEntAge, 7);  // element 0 as the caller passed it
        return r[1];
    }
    // Turns the result into one short string, the monthly flag then the annual flag for each row.
    // "YN;YY;" means two rows, the first monthly only and the second both, so a single comparison
    // checks row count, order and values.
    static std::string Frequencies(const char* request, const char* table = "WDLS") {
        TQuery q;
        TPMStoredProcDSN::GetFrequencySP(0, table, "STLV", request, q);
        std::string out;
        for (q.First(); !q.Eof(); q.Next())
            out += q.FieldByName("MonthlyIndicator").AsString() + q.FieldByName("AnnualIndicator").AsString() + ";";
        return out;
    }
};

TEST_F(SmallFactsTest, AgeExceptionsByFundingOptionGuaranteeAndRate) {
    AddException("STLV", "L", 0, 30, 50);
    AddException("STCG", "N", 5.5, 40, 60);
    struct Case {
        const char* funding;
        const char* guarantee;
        double rate;
        int minAge, maxAge;
    };
    // The two funding options match differently. The STLV row answers for guarantee L, for a
    // longer word starting with L and for an empty one, but not for N. The STCG row was stored
    // with N and still answers for X, so there the rate decides: 5.5000000000001 is close enough
    // to 5.5, while 5.4 is not. A case without a match expects ages 0 and 0.
    const std::vector<Case> cases{
        {"STLV", "L", 0, 30, 50},     {"STLV", "LONG", 0, 30, 50},  // the first letter
        {"STLV", "", 0, 30, 50},      {"STLV", "N", 0, 0, 0},        // another guarantee
        {"STCG", "X", 5.5, 40, 60},   {"STCG", "", 5.5000000000001, 40, 60},  // rate within tolerance
        {"STCG", "N", 5.4, 0, 0},     {"AGLS", "L", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TExceptAgeRules r = Exception(c.funding, c.guarantee, c.rate);
        EXPECT_EQ(r.MinEntAge, c.minAge) << c.funding << " " << c.guarantee << " " << c.rate;
        EXPECT_EQ(r.MaxEntAge, c.maxAge) << c.funding << " " << c.guarantee << " " << c.rate;
    }
}

TEST_F(SmallFactsTest, FrequenciesOfOneProductOrOfThePackage) {
    pm_.Insert("fpdpmtrupf", {{"pmrseqnce", TValue(1)}, {"pmrmthprm", TValue("Y")}, {"pmrannprm", TValue("N")}});
    pm_.Insert("fpdpmtrupf", {{"pmrseqnce", TValue(2)}, {"pmrmthprm", TValue("Y")}, {"pmrannprm", TValue("Y")}});
    // prdppaysq points at a payment row's pmrseqnce: WDLS leads to row 1 (YN) and DALF to row 2
    // (YY).
    TProductRow("WDLS").Set("prdppaysq", TValue(1)).Insert(pm_);
    TProductRow("DALF").Set("prdppaysq", TValue(2)).Insert(pm_);
    // No longer sold, and another country: neither answers.
    TProductRow("OLDP").Set("prdppaysq", TValue(2)).Set("prdnubend", TValue("2021-01-01")).Insert(pm_);
    TProductRow("WDLS").Set("prdppaysq", TValue(2)).Set("prdcntryo", TValue("NAB")).Insert(pm_);
    // "Benefit" and the empty request look at the one table code given. "Initial" takes in the
    // frequencies of both products on sale, so the unknown code "none" does no harm there.
    EXPECT_EQ(Frequencies("Benefit"), "YN;");
    EXPECT_EQ(Frequencies(""), "YN;");
    EXPECT_EQ(Frequencies("Benefit", "DALF"), "YY;");
    EXPECT_EQ(Frequencies("Initial", "none"), "YN;YY;");
    // Switching country makes the NAB row of WDLS the one that counts. It points at sequence 2, so
    // the same call now gives YY instead of YN.
    pm_.SetCountry(1);
    EXPECT_EQ(Frequencies("Benefit"), "YY;");
}

TEST_F(SmallFactsTest, FrequencyTextsAreCachedOnlyWhenFound) {
    pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("FREQ")}, {"gcdgencde", TValue("M")},
                              {"gcdtxteng", TValue("Monthly")}, {"gcdtxtafr", TValue("Maandeliks")},
                              {"gcdrtedte", TValue("2021-09-01")}});
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("English", "M"), "Monthly");
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("Afrikaans", "M"), "Maandeliks");
    // A language that is neither of the two stored ones gets the Afrikaans text, not the English
    // one.
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("German", "M"), "Maandeliks");
    // Nothing is stored for A yet, so the answer is empty. This miss must not be remembered, or
    // the row inserted next would stay invisible.
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("English", "A"), "");
    pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("FREQ")}, {"gcdgencde", TValue("A")},
                              {"gcdtxteng", TValue("Annually")}, {"gcdrtedte", TValue("2021-09-01")}});
    // Changes the stored text behind the cache. The last check still expects "Monthly", which can
    // now come only from the earlier look-up.
    pm_.Exec("update fpdgencdpf set gcdtxteng = 'changed' where gcdgencde = 'M'");
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("English", "A"), "Annually");  // looked up again
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("English", "M"), "Monthly");   // from the cache
}

TEST_F(SmallFactsTest, BenefitTypeAndLevelOfATableCode) {
    // T1 and T2 differ only in tabtblcde and both name WDLS in tabtabcde, the column the look-up
    // goes by. Their equal type and level must come back as one row.
    pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("T1")}, {"tabtabcde", TValue("WDLS")}, {"tabbnftrm", TValue("TR")},
                              {"tabbnflvl", TValue("M")}});
    pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("T2")}, {"tabtabcde", TValue("WDLS")}, {"tabbnftrm", TValue("TR")},
                              {"tabbnflvl", TValue("M")}});
    TQuery q;
    TPMStoredProcDSN::GetBnfType("WDLS", q);
    ASSERT_EQ(q.RecordCount(), 1);  // made unique
    EXPECT_EQ(q.FieldByName("PTYPE").AsString(), "TR");
    EXPECT_EQ(q.FieldByName("PLevel").AsString(), "M");
    // The same query object is used again, so this also shows that a look-up without a match
    // clears the earlier row.
    TPMStoredProcDSN::GetBnfType("NONE", q);
    EXPECT_TRUE(q.IsEmpty());
}

TEST(SmallFactsSample, SampleProductsHaveTheirFactsInBothCountries) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    // Country 0 selects the RSA rows and 1 the NAB rows. ASSERT guards the field reads below,
    // which need a row.
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"}) {
            TQuery q;
            TPMStoredProcDSN::GetFrequencySP(0, code, "STLV", "Benefit", q);
            ASSERT_EQ(q.RecordCount(), 1) << code;
            EXPECT_EQ(q.FieldByName("MonthlyIndicator").AsString(), "Y") << code;
            TPMStoredProcDSN::GetBnfType(code, q);
            EXPECT_EQ(q.RecordCount(), 1) << code;
        }
    }
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("English", "M"), "Monthly");
    EXPECT_EQ(TPMStoredProcDSN::GetFrequencyDescrListSP("Afrikaans", "A"), "Jaarliks");
}

}  // namespace
}  // namespace vx
