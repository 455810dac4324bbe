// Fees and charges.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/pmframe.h"
#include "platform/sqlite.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using L = TPMDatabaseLookups;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TPMContent;
using testing::TTempDir;

using vx::testing::Count;

// Checks the fee lookups of TPMDatabaseLookups against a product model built anew for each test in
// a temporary directory. A test inserts a product row whose sequence columns point at rows of the
// fee tables, calls the lookup and compares the answer, the cache entry or the log text. Several
// tests then change the table and ask again, so that an old answer shows the cache was used.
// ManagementFeeTest adds portfolios to the same fixture, and FeesSample runs the lookups over the
// sample product line.
class FeesTest : public ::testing::Test {
protected:
    // Must stay declared before pm_, which takes its path from it; members are destroyed in
    // reverse order, so the model goes before its directory.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    // Stores the tariff date. The dates of the rows below are meaningful only relative to this
    // 2021-09-01.
    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
    // Nothing here prevents several rows with the same sequence, date, option and type; the first
    // test relies on that to build a set of three amounts.
    void Fee(int seq, const char* date, const char* unw, const char* type, double amount) {
        pm_.Insert("fpdadmbnpf", {{"admseqnce", TValue(seq)}, {"admrtedte", TValue(date)},
                                  {"admunwopt", TValue(unw)}, {"admfeetyp", TValue(type)},
                                  {"admfeeamt", TValue(amount)}});
    }
};

// For sequence 52, "P" and "AFEE" the rows dated on or after 2021-09-01 are 30, 45, 40 and 99. The
// earliest date among them keeps 30, 45 and 40, and the largest of these is 45.
TEST_F(FeesTest, ValueAddFeeIsTheLargestOfTheEarliestSetOnOrAfterTheTariff) {
    TProductRow("WDLS").Set("prdadmfsq", TValue(52)).Set("prdbnflvl", TValue("M")).Insert(pm_);
    Fee(52, "2021-09-01", "P", "AFEE", 30);
    Fee(52, "2021-09-01", "P", "AFEE", 45);
    Fee(52, "2021-09-01", "P", "AFEE", 40);
    Fee(52, "2023-01-01", "P", "AFEE", 99);  // a later set never mixes in
    Fee(52, "2020-01-01", "P", "AFEE", 77);  // before the tariff
    Fee(52, "2021-09-01", "F", "AFEE", 60);
    // The one PFEE row is dated after the tariff. With no earlier set to prefer, it is still the
    // earliest on or after the tariff date, so the answer is 8.
    Fee(52, "2022-01-01", "P", "PFEE", 8);
    // The last case asks for level "S" while the product row holds "M", so no product matches and
    // the fee is 0.
    struct Case {
        const char* level;
        const char* unw;
        const char* type;
        double expected;
    } cases[] = {{"M", "P", "AFEE", 45}, {"M", "F", "AFEE", 60}, {"M", "P", "PFEE", 8}, {"S", "P", "AFEE", 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(L::LookupValueAddFee("WDLS", c.level, c.unw, "STLV", c.type, 0), c.expected)
            << c.level << c.unw << c.type;
}

TEST_F(FeesTest, ValueAddFeeWithoutARowReadsTheDatabaseEveryTime) {
    TProductRow("WDLS").Set("prdadmfsq", TValue(52)).Set("prdbnflvl", TValue("M")).Insert(pm_);
    EXPECT_DOUBLE_EQ(L::LookupValueAddFee("WDLS", "M", "P", "STLV", "AFEE", 0), 0);
    // The 0 just returned came from a missing row and must leave no entry, or the fee inserted
    // next would stay hidden. The key takes the lookup's arguments in the same order.
    EXPECT_FALSE(pmframe::CacheLookup("LookupValueAddFee", pmframe::CacheKey("WDLS", "M", "P", "STLV", "AFEE", 0)));
    Fee(52, "2021-09-01", "P", "AFEE", 30);
    EXPECT_DOUBLE_EQ(L::LookupValueAddFee("WDLS", "M", "P", "STLV", "AFEE", 0), 30);
    // A found fee, also 0, is kept.
    pm_.Exec("update fpdadmbnpf set admfeeamt = 0");
    // The table now says 0, so 30 can come only from the cache.
    EXPECT_DOUBLE_EQ(L::LookupValueAddFee("WDLS", "M", "P", "STLV", "AFEE", 0), 30);
    // Three calls leave two of these lines: one for the miss, one for the 30 that was read, and
    // none for the answer from the cache.
    EXPECT_EQ(Count(pm_.LogText(), "LookupValueAddFee="), 2);
}

// Adds four ordinary portfolios and LCCY, whose fee depends on the term. The non-zero ivplifseq of
// LCCY leads to the rows with the same lirlirseq, each naming the portfolio to use up to its term;
// the fee is then that portfolio's.
class ManagementFeeTest : public FeesTest {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so it has to call it to get the tariff date
        // stored.
        FeesTest::SetUp();
        TProductRow("WDLS").Set("prdipfseq", TValue(37)).Insert(pm_);
        // The fee of LCCY is written 0.0 and not 0 because all tuples in the braced list must have
        // one type.
        for (auto [code, fee, life] : {std::tuple{"CONS", 0.9, 0}, std::tuple{"MODR", 1.1, 0},
                                       std::tuple{"BAL1", 1.25, 0}, std::tuple{"AGGR", 1.4, 0},
                                       std::tuple{"LCCY", 0.0, 1}})
            pm_.Insert("fpdinvpfpf", {{"ivpinvseq", TValue(37)}, {"ivprtedte", TValue("2021-09-01")},
                                      {"ivppfcode", TValue(code)}, {"ivppmgfee", TValue(fee)},
                                      {"ivplifseq", TValue(life)}});
        // Stored out of term order.
        for (auto [term, code] : {std::pair{20, "AGGR "}, std::pair{5, "CONS"}, std::pair{15, " BAL1"},
                                  std::pair{10, "MODR"}})
            pm_.Insert("fpdlifswpf", {{"lirlirseq", TValue(1)}, {"lirlirtrm", TValue(term)},
                                      {"lirporcde", TValue(code)}});
    }
};

// For LCCY at term 12 the switch terms at or above it are 15 and 20; the shorter names " BAL1",
// whose fee is 1.25. Term 16 goes on to 20 and "AGGR ", 1.4. The blanks around these codes must be
// trimmed for the portfolio to be found.
TEST_F(ManagementFeeTest, LifeStagePortfolioTakesTheShortestSwitchTermAtOrAboveTheTerm) {
    // LCCY at 25 lies beyond the last switch term and gives 0, while "modr" at 25 gives 1.1: an
    // ordinary portfolio ignores the term, and the case of its code does not matter.
    struct Case {
        const char* portfolio;
        int term;
        double expected;
    } cases[] = {{"LCCY", 12, 1.25}, {"LCCY", 15, 1.25}, {"LCCY", 16, 1.4}, {"LCCY", 1, 0.9},
                 {"LCCY", 25, 0},    {"modr", 25, 1.1},  {"BAL1", 3, 1.25}, {"NONE", 3, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(L::LookupMangmentFee(c.portfolio, "WDLS", "STLV", c.term, 0), c.expected)
            << c.portfolio << c.term;
    EXPECT_DOUBLE_EQ(L::LookupMangmentFee("BAL1", "WDLS", "STLV", 3, 1), 0) << "another package";
    // The three are LCCY at 12 and 15 and BAL1 at 3.
    EXPECT_EQ(Count(pm_.LogText(), "LookupMangmentFee=1,25"), 3);
}

// Both columns hold hundredths: 2.5 becomes 0.025 and 150 becomes 1.5. The two results are cached
// as separate entries, and the lookup may use them only as a pair.
TEST_F(FeesTest, PenaltiesAreFractionsAndNeedBothCachedEntries) {
    TProductRow("WDLS").Set("prdocvrsq", TValue(53)).Set("prdbnftyp", TValue("TR")).Insert(pm_);
    pm_.Insert("fpdocvrupf", {{"rocseqnce", TValue(53)}, {"rocrtedte", TValue("2021-09-01")},
                              {"rocpenrte", TValue(2.5)}, {"rocminpen", TValue(150.0)}});
    // Starting at 9 shows that a lookup without a match writes 0 to both outputs and does not
    // leave them alone.
    double penalty = 9, minimum = 9;
    L::LookupSVPenaltyAndMinPenalty(penalty, minimum, "WDLS", "STLV", "FB", 0);
    EXPECT_EQ(std::vector<double>({penalty, minimum}), std::vector<double>({0, 0})) << "another benefit type";
    L::LookupSVPenaltyAndMinPenalty(penalty, minimum, "WDLS", "STLV", "TR", 0);
    EXPECT_EQ(std::vector<double>({penalty, minimum}), std::vector<double>({0.025, 1.5}));
    const std::string log = pm_.LogText();
    EXPECT_EQ(Count(log, "WDLS SVPenalty: 0.025"), 1) << log;  // regional number text
    EXPECT_EQ(Count(log, "WDLS MinPenalty: 1.5"), 1);
    // The country code carries the key's word.
    const std::string minKey = TDBCache::BuildUniqueValue({"WDLS", "STLV", "TR", "0", "RSAMinPenalty"});
    // Confirms that the key built here is the one the lookup stored under, so that the overwrite
    // below hits a real entry.
    ASSERT_TRUE(pmframe::CacheLookup("LookupSVPenaltyAndMinPenalty", minKey));
    pm_.Exec("update fpdocvrupf set rocpenrte = 3, rocminpen = 200");
    // Spoils the minimum's entry alone; the penalty's still holds 0.025. The lookup must then read
    // both again, giving 3 / 100 = 0.03 and 200 / 100 = 2, not one old and one new value.
    TDBCache::SetDBCacheValue("LookupSVPenaltyAndMinPenalty", minKey, "55AA");
    L::LookupSVPenaltyAndMinPenalty(penalty, minimum, "WDLS", "STLV", "TR", 0);
    EXPECT_EQ(std::vector<double>({penalty, minimum}), std::vector<double>({0.03, 2}));
}

// The policy fee and the FIX factor come back as stored, 12.5 and 1.05. The DCF and variable
// factors are divided by 100, so 2.5 becomes 0.025 and 3.5 becomes 0.035.
TEST_F(FeesTest, PremiumFeeFactorsFollowTheirOwnSequenceAndScale) {
    TProductRow("WDLS")
        .Set("prdfixfsq", TValue(50))
        .Set("prdfixpsq", TValue(24))
        .Set("prddichsq", TValue(25))
        .Set("prdvarfsq", TValue(51))
        .Insert(pm_);
    pm_.Insert("fpdfixbfpf", {{"fblseqnce", TValue(50)}, {"fblrtedte", TValue("2021-09-01")},
                              {"fblunwopt", TValue("P")}, {"fblfeeval", TValue(12.5)}});
    // Each factor row is on the other's sequence too, with another type: only the
    // sequence and type of the lookup count.
    for (int seq : {24, 25}) {
        // These are the rows to be found: FIX 1.05 on sequence 24 and DCF 2.5 on sequence 25.
        pm_.Insert("fpdxqexppf", {{"qexseqnce", TValue(seq)}, {"qexrtedte", TValue("2021-09-01")},
                                  {"qexexptyp", TValue(seq == 24 ? "FIX" : "DCF")}, {"qexclftra", TValue(seq == 24 ? 1.05 : 2.5)}});
        // A lookup that mixed up the sequence or the type would meet 77 here.
        pm_.Insert("fpdxqexppf", {{"qexseqnce", TValue(seq)}, {"qexrtedte", TValue("2021-09-01")},
                                  {"qexexptyp", TValue(seq == 24 ? "DCF" : "FIX")}, {"qexclftra", TValue(77.0)}});
    }
    pm_.Insert("fpdvarbfpf", {{"vblseqnce", TValue(51)}, {"vblrtedte", TValue("2021-09-01")},
                              {"vblfactor", TValue(3.5)}});
    EXPECT_DOUBLE_EQ(L::LookupPolicyFee("WDLS", "STLV", "P", 0), 12.5);
    EXPECT_DOUBLE_EQ(L::LookupPolicyFee("WDLS", "STLV", "F", 0), 0);
    EXPECT_DOUBLE_EQ(L::LookupTpfFix("WDLS", "STLV", 0), 1.05);
    EXPECT_DOUBLE_EQ(L::LookupSffDC("WDLS", "STLV", 0), 0.025);
    EXPECT_DOUBLE_EQ(L::LookupTpfVar("WDLS", "STLV", 0), 0.035);
    EXPECT_DOUBLE_EQ(L::LookupTpfVar("WDLS", "LEVL", 0), 0);
    const std::string log = pm_.LogText();
    EXPECT_EQ(Count(log, "LookupPolicyFee=12,5"), 1) << log;
    EXPECT_EQ(Count(log, "LookupTpfFix=1,05"), 1);
    EXPECT_EQ(Count(log, "LookupSffDC=0,025"), 1);
    // The STLV and LEVL calls both run the query, but only STLV finds a sequence, so the SEQ line
    // below appears once.
    EXPECT_EQ(Count(log, "LookupTpfVar SQL:"), 2);
    EXPECT_EQ(Count(log, "LookupTpfVar SEQ=51"), 1);
    EXPECT_EQ(Count(log, "LookupTpfVar(WDLS   STLV    0)=0,035"), 1);
    // Answers are kept per country.
    pm_.Exec("update fpdvarbfpf set vblfactor = 4");
    // The changed row would give 0.04; the old answer shows a cache hit.
    EXPECT_DOUBLE_EQ(L::LookupTpfVar("WDLS", "STLV", 0), 0.035);
    pm_.SetCountry(1);
    // The other country has no such product row. Without the country in the key this would repeat
    // 0.035.
    EXPECT_DOUBLE_EQ(L::LookupTpfVar("WDLS", "STLV", 0), 0);
}

// The policy-fee rows of a product of the current country for underwriting option "P".
int PolicyFeeRows(TProductModelTestEnvironment& pm, const char* code) {
    TQuery q(&pm.Connection());
    // There is no condition on the rate date, so a second dated set for the same sequence would
    // raise the count above 1.
    q.SetSQL("select count(*) from fpdfixbfpf a, fpdprdrlpf c where a.fblseqnce = c.prdfixfsq "
             "and c.prdtabcde = :code and c.prdfunopt = 'STLV' and c.prdpkgcde = 0 and c.prdcntryo = :country "
             "and a.fblunwopt = 'P'");
    q.ParamByName("code").SetAsString(code);
    // Follows the last SetCountry call, so the count is for the country whose fees are being
    // looked up.
    q.ParamByName("country").SetAsString(CountryCodeText());
    q.Open();
    return static_cast<int>(q.Fields(0).AsInteger());
}

TEST(FeesSample, EverySampleProductFindsItsFees) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"}) {
            const std::string p = code;
            // The funeral members belong to the funeral benefit's policy, which charges
            // the one fee: theirs is found, and 0.
            EXPECT_EQ(PolicyFeeRows(pm, code), 1) << p;
            // The lookup answers 0 for a stored 0 and for a missing row alike; the row count above
            // tells the two apart.
            if (p == "TDCH" || p == "WDEF")
                EXPECT_DOUBLE_EQ(L::LookupPolicyFee(code, "STLV", "P", 0), 0) << p;
            else
                EXPECT_GT(L::LookupPolicyFee(code, "STLV", "P", 0), 0) << p;
            EXPECT_GT(L::LookupTpfFix(code, "STLV", 0), 1) << p;
            EXPECT_GT(L::LookupTpfVar(code, "STLV", 0), 0) << p;
            EXPECT_GT(L::LookupSffDC(code, "STLV", 0), 0) << p;
            double penalty = 0, minimum = 0;
            const bool main = p == "WDLS" || p == "WDFB" || p == "TDCH" || p == "WDEF";
            // The type has to be the product's own, since the penalty lookup answers 0 for another
            // benefit type.
            const char* type = p == "WDLS" ? "TR" : p == "DALF" ? "DT" : p == "WBOL" ? "WD" : p == "WDFB" ? "FB"
                                                                          : p == "TDCH" ? "FC" : "FE";
            L::LookupSVPenaltyAndMinPenalty(penalty, minimum, code, "STLV", type, 0);
            EXPECT_GT(penalty, 0) << p;
            EXPECT_DOUBLE_EQ(minimum, 1.5) << p;
            if (main) {
                EXPECT_GT(L::LookupValueAddFee(code, "M", "P", "STLV", "AFEE", 0), 0) << p;
                // The quote's policy fee is found, and 0: only one of the two is charged.
                EXPECT_DOUBLE_EQ(L::LookupValueAddFee(code, "M", "P", "STLV", "PFEE", 0), 0) << p;
                // A fee that was not found leaves no entry, so the entry proves that this 0 was
                // read from a row.
                EXPECT_TRUE(pmframe::CacheLookup("LookupValueAddFee",
                                                 pmframe::CacheKey(code, "M", "P", "STLV", "PFEE", 0)))
                    << p;
            }
        }
        EXPECT_GT(L::LookupMangmentFee("LCCY", "WDLS", "STLV", 12, 0), 0);
        EXPECT_GT(L::LookupMangmentFee("BAL1", "WDLS", "STLV", 12, 0), 0);
    }
    // Namibia's amounts differ.
    pm.SetCountry(0);
    // The country must be set before each call, as it decides both the rows read and the cached
    // answer used.
    const double rsa = L::LookupPolicyFee("WDLS", "STLV", "P", 0);
    pm.SetCountry(1);
    EXPECT_NE(L::LookupPolicyFee("WDLS", "STLV", "P", 0), rsa);
}

}  // namespace
}  // namespace vx
