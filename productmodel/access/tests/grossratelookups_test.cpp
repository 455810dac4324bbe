// The rewards percentages, the as-and-when table and the gross-rate lookups.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/memtable.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;
using L = TPMDatabaseLookups;

// Checks the lookups that fill tables or several outputs for the gross-rate calculation, each test
// on its own temporary product model. The helpers insert rewards and grid rows with the fixed
// columns filled in, so that a test shows only the values that decide its answer. Rows and Number
// turn a filled memory table into one string, which lets a single comparison cover the values, the
// number of rows and their order.
class GrossRateLookupsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
    static std::string Number(double v) {
        std::ostringstream out;
        // Default stream formatting drops trailing zeros, so 10.0 reads "10" and 3.5 reads "3.5"
        // in the expected strings.
        out << v;
        return out.str();
    }
    // "a=b;" of two columns of every row, the second a number.
    static std::string Rows(TMemTable& t, const char* key, const char* value) {
        std::string out;
        // Leaves the table positioned at its end.
        for (t.First(); !t.Eof(); t.Next())
            out += t.FieldByName(key).AsString() + "=" + Number(t.FieldByName(value).AsFloat()) + ";";
        return out;
    }
    void Rewards(int seq, const char* status, const char* date, double discount, double rop) {
        pm_.Insert("fpdovldspf", {{"mdsmdsseq", TValue(seq)}, {"mdsstscde", TValue(status)}, {"mdsrtedte", TValue(date)},
                                  {"mdsguadis", TValue(discount)}, {"mdsincrop", TValue(rop)}});
    }
    void GrossRate(const char* indicator, double com, double upf, double loa, double prm, int term, double rate,
                   const char* country = "RSA") {
        // Product, option, package and date are fixed; a rate is told apart by indicator, the four
        // grid values, term and country.
        pm_.Insert("fpdgrsrtpf", {{"grstabcde", TValue("WDLS")}, {"grsfunopt", TValue("STLV")}, {"grspkgcde", TValue(0)},
                                  {"grscntryo", TValue(country)}, {"grsrtedte", TValue("2021-09-01")},
                                  {"grsindctr", TValue(indicator)}, {"grscomper", TValue(com)},
                                  {"grsupfper", TValue(upf)}, {"grsloarte", TValue(loa)}, {"grsprmsiz", TValue(prm)},
                                  {"grsterm", TValue(term)}, {"grsrate", TValue(rate)}});
    }
};

TEST_F(GrossRateLookupsTest, RewardsPercentagesOfTheProductsLevel) {
    TProductRow("WDLS").Set("prdmlsseq", TValue(16)).Insert(pm_);
    Rewards(16, "GOLD", "2021-09-01", 10, 2);
    Rewards(16, "SILV", "2021-09-01", 5, 1);
    Rewards(17, "GOLD", "2021-09-01", 99, 9);  // another level
    Rewards(16, "GOLD", "2020-01-01", 50, 7);  // an old tariff
    // BLUE has no rewards row, and STCG has no product row to give a level; both end in 0 without
    // an error.
    struct TCase {
        const char* Option;
        const char* Status;
        double ROP, Discount;
    } cases[] = {{"STLV", "GOLD", 2, 10}, {"STLV", "SILV", 1, 5}, {"STLV", "BLUE", 0, 0}, {"STCG", "GOLD", 0, 0}};
    for (const TCase& c : cases) {
        EXPECT_EQ(L::LookupCumulativeROPPercentage(c.Option, "WDLS", c.Status, 0), c.ROP) << c.Option << c.Status;
        EXPECT_EQ(L::LookupOvalisDiscountPercentage(c.Option, "WDLS", c.Status, 0), c.Discount) << c.Option << c.Status;
    }
    TMemTable t;
    L::LookupOvalisStatusAndDisountPercentage(t);
    // This lookup takes no product, so level 17 is listed beside level 16. The row from 2020 is
    // still left out because of its date.
    EXPECT_EQ(Rows(t, "StatusCode", "Discount"), "GOLD=10;SILV=5;GOLD=99;");
}

TEST_F(GrossRateLookupsTest, AsAndWhenTableOfTheRateDate) {
    // awcawrate is 9 in every row, so a percentage taken from that column and not from awcactual
    // would show at once.
    auto row = [&](const char* date, int term, const char* type, double actual) {
        pm_.Insert("fsfawcrtpf", {{"awcrtedte", TValue(date)}, {"awccomtrm", TValue(term)}, {"awcbnftyp", TValue(type)},
                                  {"awcawrate", TValue(9.0)}, {"awcactual", TValue(actual)}});
    };
    row("2021-09-01", 3, "", 4);
    row("2021-09-01", 2, "UA", 8);  // investments have their own rates
    row("2021-09-01", 2, "", 3.5);
    row("2021-09-01", 2, "TR", 6);  // the term's first row counts
    row("2021-09-01", 1, "", 3);
    row("2021-09-01", 25, "", 1);
    row("2021-09-01", 26, "", 1);
    row("2020-01-01", 4, "", 2);
    TMemTable t;
    // The table arrives with a column and a row of its own. The lookup must replace both, which
    // the last two checks confirm.
    t.AddFieldDef("OLD", TFieldType::ftInteger);
    t.CreateDataSet();
    t.Append();
    t.Post();
    L::LookupAsAndWhenCommissionPercentage(t, EncodeDate(2021, 9, 1));
    // Term 2 gives 3.5: the UA row is skipped, and the TR row with 6 was stored later. The terms
    // come out sorted although 3 was stored first, and 26 is dropped while 25 stays.
    EXPECT_EQ(Rows(t, "Term", "Percentage"), "1=3;2=3.5;3=4;25=1;");
    EXPECT_EQ(t.FindField("OLD"), nullptr);
}

TEST_F(GrossRateLookupsTest, PortfolioFiguresOfTheGrossRates) {
    TProductRow("WDLS").Set("prdloarsq", TValue(35)).Set("prdipfseq", TValue(37)).Insert(pm_);
    pm_.Insert("fpdloarupf", {{"loaseqnce", TValue(35)}, {"loartedte", TValue("2021-09-01")},
                              {"loaloarlo", TValue(4.0)}, {"loaloarhi", TValue(10.0)}});
    pm_.Insert("fpdinvpfpf", {{"ivpinvseq", TValue(37)}, {"ivprtedte", TValue("2021-09-01")}, {"ivppfcode", TValue("CONS")},
                              {"ivpguachr", TValue(0.3)}, {"ivpfndmng", TValue("A ")}, {"ivppmgfee", TValue(1.2)}});
    pm_.Insert("fpdinvpfpf", {{"ivpinvseq", TValue(37)}, {"ivprtedte", TValue("2021-09-01")}, {"ivppfcode", TValue("AGGR")},
                              {"ivpguachr", TValue(0.5)}, {"ivpfndmng", TValue("B")}, {"ivppmgfee", TValue(1.6)}});
    double low = -1, high = -1, fee = -1, mfee = -1, charge = -1;
    std::string portfolio = "x", manager = "x";
    // The portfolio is asked for in lower case and comes back as stored, "CONS".
    L::LookupGrossRateValues(low, high, portfolio, fee, mfee, manager, charge, "WDLS", "STLV", "cons", 0, 15);
    EXPECT_DOUBLE_EQ(low, 0.04);
    EXPECT_DOUBLE_EQ(high, 0.10);
    EXPECT_EQ(portfolio, "CONS");
    EXPECT_EQ(fee, 1.2);
    EXPECT_EQ(mfee, 1.2);
    // Stored as "A " and returned without the blank.
    EXPECT_EQ(manager, "A");
    EXPECT_EQ(charge, 0.3);
    // The outputs still hold the values of CONS, so the checks below show that an unknown
    // portfolio clears them.
    L::LookupGrossRateValues(low, high, portfolio, fee, mfee, manager, charge, "WDLS", "STLV", "NONE", 0, 15);
    EXPECT_EQ(portfolio, "");
    EXPECT_EQ(fee, 0);
    EXPECT_EQ(manager, "");
    EXPECT_EQ(charge, 0);
}

// The term picks the row with the longest grsterm not above it: 15 and 10 use the row of 10, rate
// 8.0, while 9 falls back to the row of 1, rate 7.5. Term 0 lies below every row and gives 0.
TEST_F(GrossRateLookupsTest, RateOfAGridCorner) {
    GrossRate("3", 50, 25, 4, 500, 1, 7.5);
    GrossRate("3", 50, 25, 4, 500, 10, 8.0);
    GrossRate("2", 50, 25, 4, 500, 1, 6.0);
    GrossRate("3", 50, 25, 10, 500, 1, 12.0);
    // The same corner for another country. It must not disturb the cases below, and it becomes the
    // answer once the country changes.
    GrossRate("3", 50, 25, 4, 500, 1, 5.0, "NAB");
    struct TCase {
        const char* Indicator;
        double Com, LOA;
        int Term;
        double Rate;
    } cases[] = {
        {"3", 50, 4, 15, 8.0},  {"3", 50, 4, 10, 8.0}, {"3", 50, 4, 9, 7.5},    {"3", 50, 4, 0, 0},
        {"2", 50, 4, 5, 6.0},   {"3", 50, 10, 5, 12.0}, {"3", 50.0000001, 4, 5, 7.5},  // within the tolerance
        {"3", 50.1, 4, 5, 0},   {"4", 50, 4, 5, 0},
    };
    // The argument order differs from that of GrossRate: LOA comes before the 25 that is stored in
    // grsupfper. A commission of 50.0000001 still matches 50, but 50.1 does not.
    for (const TCase& c : cases)
        EXPECT_EQ(L::LookupARate("WDLS", "STLV", c.Indicator, c.Com, c.LOA, 25, 500, 0, c.Term), c.Rate)
            << c.Indicator << " " << c.Com << " " << c.LOA << " " << c.Term;
    pm_.SetCountry(1);
    EXPECT_EQ(L::LookupARate("WDLS", "STLV", "3", 50, 4, 25, 500, 0, 1), 5.0);
}

}  // namespace
}  // namespace vx
