// Expense loadings, product-row factors, commission lookups and the general constants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using L = TPMDatabaseLookups;
using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

using vx::testing::Count;

// Flattens a set in the order a, b, c, d, MinVal so that one comparison covers all five values.
// HighIncomeIndex is not included, so a test that cares about it has to check it separately.
std::vector<double> Five(const TExpenseFactors& f) { return {f.a, f.b, f.c, f.d, f.MinVal}; }

class LoadingsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}, {"rdtpkgcde", TValue(0)}}); }
    // Only the first factor varies. The other four are stored as 1, 2, 3 and 4, which the lookups
    // return as 0.01, 0.02, 0.03 and 0.04, the last of them in MinVal. Expected values throughout
    // the tests rely on these constants.
    void Expense(int seq, const char* type, double a) {
        pm_.Insert("fpdxqexppf", {{"qexseqnce", TValue(seq)}, {"qexrtedte", TValue("2021-09-01")},
                                  {"qexexptyp", TValue(type)}, {"qexclftra", TValue(a)}, {"qexclftrb", TValue(1.0)},
                                  {"qexclftrc", TValue(2.0)}, {"qexclftrd", TValue(3.0)}, {"qexclftre", TValue(4.0)}});
    }
    // The default date equals the one SetUp stores in fpdrtdrupf. Pass another date only to test
    // how a lookup treats rows outside it.
    void General(const char* type, const char* code, double value, const char* date = "2021-09-01") {
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue(type)},
                                  {"gcdgencde", TValue(code)}, {"gcdgvalue", TValue(value)},
                                  {"gcdrtedte", TValue(date)}});
    }
};

TEST_F(LoadingsTest, EachLoadingFillsItsOwnSetFromItsSequenceAndType) {
    // The sequences 18 to 23 run in the same order as types[] and sets[] below, so index t stands
    // for the same loading in all three places. Reordering one means reordering the others.
    TProductRow("WDLS")
        .Set("prdcomlsq", TValue(18)).Set("prdstdusq", TValue(19)).Set("prduwexsq", TValue(20))
        .Set("prdclexsq", TValue(21)).Set("prdcontsq", TValue(22)).Set("prdlapssq", TValue(23))
        .Insert(pm_);
    // Every row on every sequence: only the lookup's sequence and type count.
    const char* types[] = {"CLP", "STM", "UXP", "CLM", "CNT", "LXP"};
    // Stores all 36 combinations of sequence and type. Only the matching pair gets 25 + t, the
    // rest get 99: on sequence 20, UXP holds 27 and the other five types hold 99. A lookup that
    // ignored either the sequence or the type could pick up 0.99 and fail.
    for (int seq = 18; seq <= 23; ++seq)
        for (int t = 0; t < 6; ++t) Expense(seq, types[t], seq == 18 + t ? 25.0 + t : 99);
    TExpenseLoadings e;
    // A marker in a set that none of the six lookups below owns; it must still be 7 afterwards.
    e.SBF.a = 7;
    e.PM.HighIncomeIndex = 0.5;
    L::SalesFeeExpenseLoadingsValues(e, "WDLS", "STLV", 0);
    L::StampDutyExpenseLoadingsValues(e, "WDLS", "STLV", 0);
    L::UnderwritingExpenseLoadingsValues(e, "WDLS", "STLV", 0);
    L::ClaimsExpenseloadingsValues(e, "WDLS", "STLV", 0);
    L::ContingencyMarginExpenseloadingsValues(e, "WDLS", "STLV", 0);
    L::LapseExpenseLoadingsValues(e, "WDLS", "STLV", 0);
    const TExpenseFactors* sets[] = {&e.LapseSF, &e.SD, &e.UW, &e.CE, &e.CM, &e.LapseE};
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(Five(*sets[t]), (std::vector<double>{(25.0 + t) / 100, 0.01, 0.02, 0.03, 0.04})) << types[t];
    EXPECT_EQ(e.SBF.a, 7);
    // The profit margin set has its own lookup, which is not called here, so its first factor
    // keeps its initial zero.
    EXPECT_EQ(e.PM.a, 0);
    const std::string log = pm_.LogText();
    EXPECT_EQ(Count(log, "WDLS Sales Fee Expense loadings"), 1) << log;
    EXPECT_EQ(Count(log, "WDLS Lapse Expense loadings"), 1);
    // Only the sales fee row starts at 25, so this exact line of factors can appear once; the
    // stamp duty line, for instance, begins with 0.26.
    EXPECT_EQ(Count(log, "a=0.25 b=0.01 c=0.02 d=0.03 e=0.04"), 1);
}

TEST_F(LoadingsTest, ProfitMarginWithoutARowCachesFiveZerosAndServesTheCacheSilently) {
    TProductRow("WDLS").Set("prdprofsq", TValue(17)).Insert(pm_);
    // The only margin row is for gender M and smoking kind N, so the later call with F finds
    // nothing.
    pm_.Insert("fpdmargipf", {{"marseqnce", TValue(17)}, {"marrtedte", TValue("2021-09-01")},
                              {"margender", TValue("M")}, {"marsmkind", TValue("N")}, {"marclftra", TValue(25.0)},
                              {"marclftrb", TValue(1.0)}, {"marclftrc", TValue(2.0)}, {"marclftrd", TValue(3.0)},
                              {"marclftre", TValue(4.0)}});
    TExpenseLoadings e;
    // Has to survive all three calls below, including the one that zeroes the factors, since the
    // lookup writes the five factors and leaves this index alone.
    e.PM.HighIncomeIndex = 0.75;
    L::ProfitMarginExpenseLoadingsValues(e, "WDLS", "STLV", "M", "N", 0);
    EXPECT_EQ(Five(e.PM), (std::vector<double>{0.25, 0.01, 0.02, 0.03, 0.04}));
    // The struct still holds the factors for M. A lookup without a row must overwrite them with
    // zeros rather than leave the old values in place.
    L::ProfitMarginExpenseLoadingsValues(e, "WDLS", "STLV", "F", "N", 0);
    EXPECT_EQ(Five(e.PM), std::vector<double>(5, 0));
    // A miss is stored as well, as five zeros joined by bars.
    EXPECT_EQ(*pmframe::CacheLookup("ProfitMarginExpenseLoadingsValues", pmframe::CacheKey("WDLS", "STLV", "F", "N", 0)),
              "0|0|0|0|0");
    // A fresh read would now give 0.5, so the 0.25 below shows that the cache answered.
    pm_.Exec("update fpdmargipf set marclftra = 50");
    // Counted before the repeated call, so that an unchanged count afterwards proves the hit wrote
    // no line.
    const int lines = Count(pm_.LogText(), "Profit margin Expense loadings");
    L::ProfitMarginExpenseLoadingsValues(e, "WDLS", "STLV", "M", "N", 0);
    EXPECT_DOUBLE_EQ(e.PM.a, 0.25);
    EXPECT_DOUBLE_EQ(e.PM.HighIncomeIndex, 0.75);
    EXPECT_EQ(Count(pm_.LogText(), "Profit margin Expense loadings"), lines) << "no trace on a hit";
    // One line for each of the two calls that were not served from the cache, the one for M and
    // the one for F.
    EXPECT_EQ(Count(pm_.LogText(), "not CPI: WDLS Profit margin Expense loadings"), 2);
}

TEST_F(LoadingsTest, HighestIncomeIndexIsAFractionAndZeroWithoutRates) {
    TProductRow("WDLS").Set("prdbasdsq", TValue(27)).Insert(pm_);
    // The highest value sits in the middle, so taking the first or the last row would give 0.5 or
    // 0 instead of 1.
    for (double idx : {50.0, 100.0, 0.0})
        pm_.Insert("fpdbasdtpf", {{"basseqnce", TValue(27)}, {"basrtedte", TValue("2021-09-01")},
                                  {"basagenxb", TValue(40)}, {"basincidx", TValue(idx)}});
    EXPECT_DOUBLE_EQ(L::HighIncomeIfFalse("WDLS", "STLV", 0), 1);
    // DALF has no product row in this test. The answer is 0, and the next line checks that this
    // miss is cached too.
    EXPECT_DOUBLE_EQ(L::HighIncomeIfFalse("DALF", "STLV", 0), 0);
    EXPECT_TRUE(pmframe::CacheLookup("HighIncomeIfFalse", pmframe::CacheKey("DALF", "STLV", 0)));
    EXPECT_DOUBLE_EQ(L::HighIncomeIfTrue("WDLS", "STLV", 0), 0);
    EXPECT_EQ(Count(pm_.LogText(), "NOT BenefitTableCode = DMIO, PAIO"), 2);
}

TEST_F(LoadingsTest, ProductRowFactorsAndTheirScales) {
    // Each sequence number set here has to match the sequence on the rows inserted below: 34 for
    // the fpdpfunfpf row, 35 for fpdloarupf, 36 for fpdlodfcpf and 25 for the DCF expense row.
    TProductRow("WDLS")
        .Set("prdincrsq", TValue(34)).Set("prdloarsq", TValue(35)).Set("prdlodseq", TValue(36))
        .Set("prddichsq", TValue(25)).Set("prddafbld", TValue(2.0)).Set("prddafprc", TValue(2.5))
        .Set("prdbnflvl", TValue("M")).Set("prdbnftyp", TValue("TR")).Set("prdbooind", TValue("Y"))
        .Insert(pm_);
    // Has a pricing factor and a level but none of the sequences, which is what the "none" cases
    // rely on.
    TProductRow("DALF").Set("prddafprc", TValue(4.0)).Set("prdbnflvl", TValue("A")).Insert(pm_);
    pm_.Insert("fpdpfunfpf", {{"pfuseqnce", TValue(34)}, {"pfurtedte", TValue("2021-09-01")},
                              {"pfufactr1", TValue(85.0)}, {"pfufactr2", TValue(12.5)}});
    pm_.Insert("fpdloarupf", {{"loaseqnce", TValue(35)}, {"loartedte", TValue("2021-09-01")},
                              {"loacmpfrt", TValue(8.0)}, {"loacpirte", TValue(5.5)}, {"loarnddol", TValue(3.0)}});
    pm_.Insert("fpdlodfcpf", {{"lofseqnce", TValue(36)}, {"loflodfac", TValue(1.1)}});
    Expense(25, "DCF", 2.5);
    Expense(99, "DCF", 9);  // another product's row
    pm_.Insert("fpdcmpgrpf", {{"grwfunopt", TValue("STLV")}, {"grwrtedte", TValue("2021-09-01")},
                              {"grwcomgrw", TValue(7.5)}});
    // The scales differ between lookups. Commpf1, Commpf2, KRate and the DAF factors are divided
    // by 100 (85 becomes 0.85), while CPI, Dollar, Loading and both compulsory growths come back
    // as stored. In the DAF pricing cases, level 3 takes the factor of the first code (2.5 becomes
    // 0.025) and level 2 that of the second (4 becomes 0.04). All the lookups run while this array
    // is built, before the first expectation.
    struct Case {
        const char* name;
        double actual, expected;
    } cases[] = {
        {"Commpf1", L::LookupCommpf1("WDLS", "STLV", 0), 0.85},
        {"Commpf2", L::LookupCommpf2("WDLS", "STLV", 0), 0.125},
        {"KRate", L::LookupKRate("WDLS", "STLV", 0), 0.08},
        {"CPI", L::LookupCPIAssumptionRate("WDLS", "STLV", 0), 5.5},
        {"Dollar", L::LookupRandDollarDepreciationRate("WDLS", "STLV", 0), 3},
        {"KRate none", L::LookupKRate("DALF", "STLV", 0), 0},
        {"Loading", L::LookupLoadingFactor("WDLS", "STLV", 0), 1.1},
        {"CompulsoryPct", L::LookupCompulsoryGrowthPercentage("WDLS", "STLV", 0), 2.5},
        {"CompulsoryPct none", L::LookupCompulsoryGrowthPercentage("DALF", "STLV", 0), 0},
        {"Compulsory", L::LookupCompulsoryGrowth("STLV"), 7.5},
        {"DAF", L::LookupDAFFactor("WDLS", "STLV", "TR", 0), 0.02},
        {"DAF other type", L::LookupDAFFactor("WDLS", "STLV", "DT", 0), 0},
        {"DAF pricing level 3", L::LookupDAFPricingFactor("WDLS", "DALF", "STLV", 0, 3), 0.025},
        {"DAF pricing level 2", L::LookupDAFPricingFactor("WDLS", "DALF", "STLV", 0, 2), 0.04},
        {"Pricing term", double(L::LookupPricingTerm("X", "Y", 5)), 21},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(L::LookupBenefitLevel("WDLS"), "M");
    EXPECT_EQ(L::LookupIfQualifyForRetirementBooster("WDLS", "STLV", 0), "Y");
    // A non-integral growth comes back from the cache unchanged.
    pm_.Exec("update fpdcmpgrpf set grwcomgrw = 1");
    EXPECT_DOUBLE_EQ(L::LookupCompulsoryGrowth("STLV"), 7.5);
    // Kept per country.
    pm_.SetCountry(1);
    // The answer for the same arguments was 0.08 under the first country, so a cache key without
    // the country would return that here.
    EXPECT_DOUBLE_EQ(L::LookupKRate("WDLS", "STLV", 0), 0);
    const std::string log = pm_.LogText();
    // These traces write a decimal comma. The value 0.025 comes only from the pricing case at
    // level 3, so that call is traced under LookupDAFFactor as well.
    EXPECT_EQ(Count(log, "LookupDAFFactor=0,025"), 1) << log;
    EXPECT_EQ(Count(log, "LookupPricingTerm=21"), 1);
}

TEST_F(LoadingsTest, TextFactorsAreEmptyAndNotKeptWhenTheDatabaseCannotAnswer) {
    // Without the product table the queries cannot succeed. The text lookups must then answer an
    // empty string instead of raising.
    pm_.Exec("drop table fpdprdrlpf");
    EXPECT_EQ(L::LookupBenefitLevel("WDLS"), "");
    EXPECT_EQ(L::LookupIfQualifyForRetirementBooster("WDLS", "STLV", 0), "");
    // Unlike a numeric lookup that merely finds no row, a failed read leaves nothing in the cache,
    // so a later call can try again.
    EXPECT_FALSE(pmframe::CacheLookup("LookupBenefitLevel", pmframe::CacheKey("WDLS")));
    EXPECT_EQ(Count(pm_.LogText(), "LookupBenefitLevel="), 1);
}

TEST_F(LoadingsTest, CommissionRatesAndCommutationFactors) {
    // The two rates lie on either side of a rounding boundary. MAXAWCOM rounds to three decimals,
    // so 0.03455 gives 0.035 and 0.0344999 gives 0.034. ActualCom divides by 100 and rounds to
    // four, so 1.23456 gives 0.0123.
    pm_.Insert("fsfawcrtpf", {{"awcrtedte", TValue("2021-09-01")}, {"awccomtrm", TValue(5)},
                              {"awcbnftyp", TValue("TR")}, {"awcawrate", TValue(0.03455)}, {"awcactual", TValue(3.25)}});
    pm_.Insert("fsfawcrtpf", {{"awcrtedte", TValue("2021-09-01")}, {"awccomtrm", TValue(6)},
                              {"awcbnftyp", TValue("TR")}, {"awcawrate", TValue(0.0344999)},
                              {"awcactual", TValue(1.23456)}});
    EXPECT_DOUBLE_EQ(L::LookupMAXAWCOM(0, 5, "WDLS", "STLV", "TR"), 0.035);
    // The package, product and funding option match nothing stored, yet the row is found: term and
    // benefit type are what select it.
    EXPECT_DOUBLE_EQ(L::LookupMAXAWCOM(9, 6, "X", "Y", "TR"), 0.034);
    EXPECT_DOUBLE_EQ(L::LookupActualCom(0, 5, "WDLS", "STLV", "TR"), 0.0325);
    EXPECT_DOUBLE_EQ(L::LookupActualCom(0, 6, "WDLS", "STLV", "TR"), 0.0123);
    // Stored out of term order, with the factor for term 20 higher than the one for term 10, so
    // that the choice of row shows in the result.
    for (auto [term, factor] : {std::pair{10, 90.0}, std::pair{5, 95.0}, std::pair{20, 97.0}})
        pm_.Insert("fpdcomfcpf", {{"cmfrtedte", TValue("2021-09-01")}, {"cnfouttrm", TValue(term)},
                                  {"cmfcomfac", TValue(factor)}});
    // Term 4 lies below all tabled terms and gives the neutral factor 1. Term 12 gives 0.9 from
    // the row for 10. Term 25 also gives 0.9, not the 0.97 tabled for 20, so the nearest lower
    // term does not simply win. Package 1 gets 1 even though rows exist for the term.
    struct Case {
        int package, term;
        double expected;
    } cases[] = {{0, 4, 1}, {0, 5, 0.95}, {0, 12, 0.9}, {0, 25, 0.9}, {1, 25, 1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(L::LookupCommutationFactor(c.package, c.term), c.expected) << c.term;
}

TEST_F(LoadingsTest, ConstantsAreKeptPerCountryAndDataVersionIncludingNegativesAndZeros) {
    General("CWDF", "ANY", 12.5);
    General("POPR", "POPR", -300);
    General("CMGF", "CMGP", -3);
    // One date lies before the date in SetUp and one after it. The expected 0.06 comes from the
    // second row, so this lookup does not choose by date.
    General("RASP", "RASP", 4, "2019-01-01");
    General("RASP", "RASP", 6, "2030-01-01");
    EXPECT_DOUBLE_EQ(L::LookupCashWithdrawalFactor(), 0.125);
    EXPECT_DOUBLE_EQ(L::LookupROPPer(), -3);
    EXPECT_DOUBLE_EQ(L::LookupV1(), -3);
    EXPECT_DOUBLE_EQ(L::LookupXFee(), 0) << "no row";
    EXPECT_DOUBLE_EQ(L::LookupSinglePremiumInterimInterestRate(), 0.06) << "the row read last";
    // From here a fresh read of any stored constant would see 1, so the loop below passes only if
    // the values were kept.
    pm_.Exec("update fpdgencdpf set gcdgvalue = 1");
    // XFEE was looked up earlier without a row. The new row must not show in the loop, because the
    // zero from that miss is kept like any other answer.
    General("XFEE", "XFEE", 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(L::LookupCashWithdrawalFactor(), 0.125);
        EXPECT_DOUBLE_EQ(L::LookupROPPer(), -3);
        EXPECT_DOUBLE_EQ(L::LookupV1(), -3);
        EXPECT_DOUBLE_EQ(L::LookupXFee(), 0);
    }
    // The lookup has run three times by now, but only the first run read the table and wrote a
    // trace.
    EXPECT_EQ(Count(pm_.LogText(), "LookupCashWithdrawalFactor="), 1);
    // A new data version is read afresh.
    pm_.Exec("update DBINFO set DATA_VERSION = 'next'");
    // The update changes nothing if DBINFO is empty, so this adds the row in that case. Either way
    // the table ends up holding the version 'next'.
    pm_.Exec("insert into DBINFO (DATA_VERSION) select 'next' where not exists (select 1 from DBINFO)");
    pm_.SetCountry(1);
    // Country and data version have both changed, so no kept value applies: the updated 1 reads as
    // 0.01, and the XFEE row that was hidden until now reads as 0.02.
    EXPECT_DOUBLE_EQ(L::LookupCashWithdrawalFactor(), 0.01) << "another country";
    EXPECT_DOUBLE_EQ(L::LookupXFee(), 0.02);
}

TEST_F(LoadingsTest, UnkeptConstantsReadEveryTimeAndTheGuaranteeDiscountNeverRaises) {
    General("GPRD", "GPRD", 5);
    General("GRPF", "FRAF", 1.0125);
    EXPECT_DOUBLE_EQ(L::LookupProductGuaranteeDiscount(), 0.05);
    EXPECT_DOUBLE_EQ(L::LookupYearlyAdjustFactor(), 1.0125);
    // Contrast with the kept constants: the same update shows at once here. The guarantee discount
    // is divided by 100, the yearly factor is not.
    pm_.Exec("update fpdgencdpf set gcdgvalue = 2");
    EXPECT_DOUBLE_EQ(L::LookupProductGuaranteeDiscount(), 0.02);
    EXPECT_DOUBLE_EQ(L::LookupYearlyAdjustFactor(), 2);
    pm_.Exec("drop table fpdgencdpf");
    EXPECT_DOUBLE_EQ(L::LookupProductGuaranteeDiscount(), 0);
    // This lookup has not run before in the test, so it has no kept value to fall back on and
    // returns zero.
    EXPECT_DOUBLE_EQ(L::LookupSinglePremiumInterimInterestRate(), 0) << "an error answers what it holds";
}

// Checks the sample data more than the lookups: a product whose row or sequence is missing would
// show up as a zero or an empty text. Most expectations are therefore only bounds, and new sample
// products belong in the code list below.
TEST(LoadingsSample, EverySampleProductFindsItsLoadingsAndFactors) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"}) {
            const std::string p = code;
            TExpenseLoadings e;
            L::ProfitMarginExpenseLoadingsValues(e, code, "STLV", "F", "S", 0);
            L::SalesFeeExpenseLoadingsValues(e, code, "STLV", 0);
            L::StampDutyExpenseLoadingsValues(e, code, "STLV", 0);
            L::UnderwritingExpenseLoadingsValues(e, code, "STLV", 0);
            L::ClaimsExpenseloadingsValues(e, code, "STLV", 0);
            L::ContingencyMarginExpenseloadingsValues(e, code, "STLV", 0);
            L::LapseExpenseLoadingsValues(e, code, "STLV", 0);
            for (const TExpenseFactors* f : {&e.PM, &e.LapseSF, &e.SD, &e.UW, &e.CE, &e.CM, &e.LapseE})
                EXPECT_GT(f->a, 0) << p;
            EXPECT_DOUBLE_EQ(L::HighIncomeIfFalse(code, "STLV", 0), 1) << p;
            EXPECT_GT(L::LookupCommpf1(code, "STLV", 0), 0) << p;
            EXPECT_GT(L::LookupCommpf2(code, "STLV", 0), 0) << p;
            EXPECT_GT(L::LookupKRate(code, "STLV", 0), 0) << p;
            EXPECT_GT(L::LookupCPIAssumptionRate(code, "STLV", 0), 0) << p;
            EXPECT_GT(L::LookupRandDollarDepreciationRate(code, "STLV", 0), 0) << p;
            EXPECT_GT(L::LookupLoadingFactor(code, "STLV", 0), 1) << p;
            EXPECT_GT(L::LookupCompulsoryGrowthPercentage(code, "STLV", 0), 0) << p;
            EXPECT_FALSE(L::LookupBenefitLevel(code).empty()) << p;
            EXPECT_EQ(L::LookupIfQualifyForRetirementBooster(code, "STLV", 0), "N") << p;
            // Both start at zero, so the strict comparison also fails if the lookup leaves them
            // untouched.
            double low = 0, high = 0;
            L::LookupLowLOAAndHighLOARates(low, high, code, "STLV", 0);
            EXPECT_GT(high, low) << p;
        }
        // The one expected value here that differs between the countries, which shows that
        // SetCountry really changes the data being read.
        EXPECT_DOUBLE_EQ(L::LookupDAFPricingFactor("WDLS", "DALF", "STLV", 0, 3), country ? 0.035 : 0.025);
        EXPECT_GT(L::LookupCompulsoryGrowth("STLV"), 0);
        EXPECT_DOUBLE_EQ(L::LookupCommutationFactor(0, 12), 0.9);
        EXPECT_GT(L::LookupMAXAWCOM(0, 5, "WDLS", "STLV", "TR"), 0);
        EXPECT_GT(L::LookupActualCom(0, 5, "WDLS", "STLV", "TR"), 0);
        // A constant without a row reads as zero, so a positive value means that its row is
        // present for this country.
        for (double v : {L::LookupProductGuaranteeDiscount(), L::LookupYearlyAdjustFactor(),
                         L::LookupCashWithdrawalFactor(), L::LookupROPPer(),
                         L::LookupSinglePremiumInterimInterestRate(), L::LookupSpecialDiscount(), L::LookupV1(),
                         L::LookupV2(), L::LookupXFee()})
            EXPECT_GT(v, 0);
    }
}

}  // namespace
}  // namespace vx
