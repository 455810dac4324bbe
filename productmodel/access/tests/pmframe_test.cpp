// The shared part of the product-model questions: cache, query, trace and release,
// number texts, tariff date, the operations not provided and the frame routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::MessageOf;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

using vx::testing::Count;

// A lookup built on the frame as every lookup is: the DAF percentage of a product row
// at the current tariff, cached per table code, funding option, package and country.
double LookupTestDaf(const std::string& tableCode, const std::string& fundingOption, int packageCode) {
    // The country is not passed in, yet it is part of the key: CacheKey adds the current one.
    // Without it, one country would be served the other's percentage.
    const std::string key = pmframe::CacheKey(tableCode, fundingOption, packageCode);
    // Cached looks under this name and key first and runs the reader only when nothing is stored.
    // The last two functions turn the number into the stored text and back.
    return pmframe::Cached<double>(
        "LookupTestDaf", key,
        [&](bool& store) {
            // The handle gives the query back when it goes out of scope, also when Open raises.
            // The pool test below depends on this.
            TQueryHandle q = pmframe::ProductModelQuery();
            // Joining the tariff table on its date limits the answer to the current tariff;
            // without a tariff row there is no result at all.
            q->SetSQL(
                "select a.prddafprc as DAF from fpdprdrlpf a, fpdrtdrupf b where a.prdtabcde = :TableCode "
                "and a.prdfunopt = :FundingOption and a.prdpkgcde = :PackageCode and a.prdcntryo = :Country "
                "and a.prdrtedte = b.rdtrtedte");
            q->ParamByName("TableCode").SetAsString(tableCode);
            q->ParamByName("FundingOption").SetAsString(fundingOption);
            q->ParamByName("PackageCode").SetAsInteger(packageCode);
            q->ParamByName("Country").SetAsString(CountryCodeText());
            q->Open();
            // Leaves a missing row out of the cache, so that a row added later is found by the
            // same question.
            store = !q->IsEmpty();
            // The table holds a percentage and the caller gets a fraction: 2.5 becomes 0.025.
            // Without a row FirstFloat gives zero, so the result is 0.
            const double daf = pmframe::FirstFloat(*q, "DAF") / 100;
            // Traced inside the reader, so an answer taken from the cache leaves no line in the
            // log.
            pmframe::TraceValue("LookupTestDaf", daf);
            return daf;
        },
        [](double v) { return TDBCache::FloatValue(v); }, [](const std::string& t) { return TDBCache::ValueToFloat(t); });
}

class PMFrameTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    // Two rows for the same table code, told apart by country: 2.5 under the default country of
    // TProductRow and 3.5 under NAB.
    void AddDafRows() {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        TProductRow("WDLS").Set("prddafprc", TValue(2.5)).Insert(pm_);
        TProductRow("WDLS").Set("prdcntryo", TValue("NAB")).Set("prddafprc", TValue(3.5)).Insert(pm_);
    }
};

TEST_F(PMFrameTest, CachedAnswersComeBackWithoutTheDatabaseAndTraceOnce) {
    AddDafRows();
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.025);
    // With the rows gone, a second answer of 0.025 can come only from the cache.
    pm_.Exec("delete from fpdprdrlpf");
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.025);
    // The trace writes the number with a decimal comma. Two calls have been made, but only the
    // first ran the reader.
    EXPECT_EQ(Count(pm_.LogText(), "LookupTestDaf=0,025"), 1);
    // Another package is another key: it reads the (now empty) table.
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 1), 0);
}

TEST_F(PMFrameTest, WithTheCacheOffEveryCallReadsAndTraces) {
    AddDafRows();
    TDBCache::Finalize();
    TDBCache::Initialize(true, false);
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.025);
    // With no cache the change is seen at once: 4 / 100 gives 0.04, and the log holds one trace
    // for each of the two calls.
    pm_.Exec("update fpdprdrlpf set prddafprc = 4 where prdcntryo = 'RSA'");
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.04);
    EXPECT_EQ(Count(pm_.LogText(), "LookupTestDaf="), 2);
    TDBCache::Finalize();
    TDBCache::Initialize(false, true);
    // Neither call made while the cache was off may have left an answer behind under this key.
    EXPECT_FALSE(pmframe::CacheLookup("LookupTestDaf", pmframe::CacheKey("WDLS", "STLV", 0)));
}

TEST_F(PMFrameTest, ACountrySwitchNeverServesTheOtherCountrysAnswer) {
    AddDafRows();
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.025);
    pm_.SetCountry(1);
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.035);
    // From here both countries have to be answered from the cache: 0.035 for country 1 and 0.025
    // for country 0.
    pm_.Exec("delete from fpdprdrlpf");
    // Each country keeps its own answer.
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.035);
    pm_.SetCountry(0);
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.025);
    pm_.SetCountry(1);
    // Compares the keys directly: the arguments are the same and only the country differs.
    const std::string nab = pmframe::CacheKey("WDLS", "STLV", 0);
    pm_.SetCountry(0);
    EXPECT_NE(pmframe::CacheKey("WDLS", "STLV", 0), nab);
}

TEST_F(PMFrameTest, AMissingRowGivesTheDefaultAndIsNotKeptWhenTheLookupSaysSo) {
    pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
    // The product exists, but only for the other country, so the question for South Africa counts
    // as not found.
    TProductRow("WDLS").Set("prdcntryo", TValue("NAB")).Set("prddafprc", TValue(3.5)).Insert(pm_);
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0);  // no South African row
    // If the zero above had been stored, the same question would still give 0 after this insert.
    TProductRow("WDLS").Set("prddafprc", TValue(2.5)).Insert(pm_);
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.025);
}

TEST_F(PMFrameTest, DatabaseErrorsPassThroughAndTheQueryIsAlwaysGivenBack) {
    // Pooled queries: a query kept after an error would use up the pool of ten.
    TDBEngineSettings pooled;
    // Makes queries come from a fixed pool, the only setup in which a query that is not given back
    // would be missed.
    pooled.CreateDynamically = false;
    InitializeDBEngineModule(pooled);
    AddDafRows();
    pm_.Exec("drop table fpdrtdrupf");
    // Two calls more than the pool holds. If a failed call kept its query, the later ones would
    // fail with a different message than the missing table.
    for (int i = 0; i < kQueryPoolSize + 2; ++i)
        EXPECT_EQ(MessageOf([] { LookupTestDaf("WDLS", "STLV", 0); }), "no such table: fpdrtdrupf");
    // Once the table is back, the same question succeeds, so the earlier errors were not stored as
    // answers.
    pm_.Exec("create table fpdrtdrupf (rdtrtedte TEXT, rdtpkgcde INTEGER)");
    pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
    EXPECT_DOUBLE_EQ(LookupTestDaf("WDLS", "STLV", 0), 0.025);
    // The engine settings are shared by the whole process, so the defaults are put back for the
    // tests that follow.
    InitializeDBEngineModule(TDBEngineSettings{});
}

TEST_F(PMFrameTest, AStoredAnswerThatIsNoNumberRaises) {
    AddDafRows();
    // Stored under the name and key that the lookup itself uses, so the lookup finds this text and
    // has to convert it.
    pmframe::CacheStore("LookupTestDaf", pmframe::CacheKey("WDLS", "STLV", 0), "two");
    // The conversion error reaches the caller; the lookup does not fall back to reading the table.
    EXPECT_THROW(LookupTestDaf("WDLS", "STLV", 0), EConvertError);
}

TEST_F(PMFrameTest, FirstRowReadsGiveZeroAndEmptyWithoutARow) {
    // Inserted as B and then A, so only the order by clause makes A the first row.
    pm_.Insert("fpdgencdpf", {{"gcdcdetyp", TValue("X")}, {"gcdgencde", TValue("B")}, {"gcdtxteng", TValue("b")},
                              {"gcdgvalue", TValue(2.0)}, {"gcdsrtseq", TValue(7)}});
    pm_.Insert("fpdgencdpf", {{"gcdcdetyp", TValue("X")}, {"gcdgencde", TValue("A")}, {"gcdtxteng", TValue("a")},
                              {"gcdgvalue", TValue(1.0)}, {"gcdsrtseq", TValue(3)}});
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select gcdtxteng, gcdgvalue, gcdsrtseq from fpdgencdpf where gcdcdetyp = :T order by gcdgencde");
    q->ParamByName("T").SetAsString("X");
    // Open has not been called here: the first read runs the query, and the reads after it use the
    // same row.
    EXPECT_EQ(pmframe::FirstText(*q, "gcdtxteng"), "a");
    EXPECT_DOUBLE_EQ(pmframe::FirstFloat(*q, "gcdgvalue"), 1.0);
    EXPECT_EQ(pmframe::FirstInteger(*q, "gcdsrtseq"), 3);
    // Closing makes the next read run the statement again with the new parameter.
    q->Close();
    q->ParamByName("T").SetAsString("none");
    EXPECT_EQ(pmframe::FirstText(*q, "gcdtxteng"), "");
    EXPECT_DOUBLE_EQ(pmframe::FirstFloat(*q, "gcdgvalue"), 0);
    EXPECT_EQ(pmframe::FirstInteger(*q, "gcdsrtseq"), 0);
    // A column the statement does not give is an error even without a row.
    EXPECT_THROW(pmframe::FirstText(*q, "gcdtxtafr"), EDatabaseError);
}

TEST_F(PMFrameTest, TariffDateIsTheDateOfTheTariffRow) {
    // No row: the fixed date.
    EXPECT_EQ(TPMStoredProcDSN::GetTariffDate(), EncodeDate(2021, 9, 1));
    EXPECT_EQ(Count(pm_.LogText(), "GetTariffDate: no tariff row"), 1);
    // The fixed date was only a stand-by and was not kept: as soon as a tariff row exists, its
    // date is the answer.
    pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2022-03-01")}, {"rdtpkgcde", TValue(0)}});
    EXPECT_EQ(TPMStoredProcDSN::GetTariffDate(), EncodeDate(2022, 3, 1));
    // A missing table is not treated like an empty one. The error passes through, and the date
    // found before is not served from a cache.
    pm_.Exec("drop table fpdrtdrupf");
    EXPECT_EQ(MessageOf([] { TPMStoredProcDSN::GetTariffDate(); }), "no such table: fpdrtdrupf");
}

TEST_F(PMFrameTest, CallerQueriesAreBoundToTheProductModelAndCleared) {
    // Made without a connection, so the connector checked below can only have been set by
    // PrepareQueryQ.
    TQuery q;
    q.SetSQL("select 1");
    TPMDatabaseLookups::PrepareQueryQ(q);
    EXPECT_EQ(q.Connection(), pm_.Engine().DBConnector());
    EXPECT_EQ(q.SQL(), "");
    TQuery other(pm_.Engine().DBConnector());
    // Opened on purpose: preparing a query that is in use must close it as well as clear its
    // statement.
    other.Open("select 1 as one");
    TPMStoredProcDSN::PrepareCallerQuery(other);
    EXPECT_FALSE(other.Active());
    EXPECT_EQ(other.SQL(), "");
}

TEST(PMFrame, PreparingWithoutTheProductModelRaisesTheEnginesError) {
    // No test environment is created here, so there is no connected product model to bind to.
    TQuery q;
    EXPECT_EQ(MessageOf([&] { TPMDatabaseLookups::PrepareQueryQ(q); }),
              "Could not get database connector for derozi.db3. Database is not yet connected!");
}

TEST(PMFrame, OperationsNotProvidedRaiseTheirTexts) {
    TQuery q;
    // Filled beforehand to show that GetBnfCategory empties its output before it raises; the last
    // check of the test relies on that.
    std::string category = "kept";
    // Each call is paired with the name its message must end with. The calls run only in the loop
    // below, where MessageOf catches the exception.
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"GetInvestmentPortfolioCode", [&] { TPMStoredProcDSN::GetInvestmentPortfolioCode("English", "T", "F", 0, q); }},
        {"GetQuoteWrapper", [&] { TPMStoredProcDSN::GetQuoteWrapper("C", "English", "R", "D", 0, q); }},
        {"GetBnfCategory", [&] { TPMStoredProcDSN::GetBnfCategory("T", "M", "S", "English", category); }},
        {"GetBnfReplaceCode", [&] { TPMStoredProcDSN::GetBnfReplaceCode("M", q); }},
        {"GetTaperAgeValue", [&] { TPMStoredProcDSN::GetTaperAgeValue("T", "B", "M", "S"); }},
        {"GetSumAssuredType", [&] { TPMStoredProcDSN::GetSumAssuredType("English", q); }},
        {"GetLumoraTreeStructureSP", [&] { TPMStoredProcDSN::GetLumoraTreeStructureSP("English", "R", q); }},
        {"GetAllNonFilteredBenefits", [&] { TPMStoredProcDSN::GetAllNonFilteredBenefits("English", "M", "S", 0, q); }},
        {"GetIndustriesSP", [&] { TPMStoredProcDSN::GetIndustriesSP("English", q); }},
        {"PerformanceBased", [&] { TPMStoredProcDSN::PerformanceBased("ANY"); }},
    };
    for (const auto& [name, call] : cases) EXPECT_EQ(MessageOf(call), "Not implemented: TPMStoredProcDSN." + name);
    EXPECT_EQ(category, "");
}

TEST(PMFrame, RuleRecordsResetToZerosAndEmptyTexts) {
    TAgeRulesArray ages;
    // Dirties numbers and texts in both elements, so that a reset of only the first element or
    // only the numbers would be noticed.
    ages[0].MinAge = 5;
    ages[0].AgeException = "X";
    ages[1].MaxTerm = 9;
    pmframe::ResetRuleRecords(ages);
    EXPECT_EQ(ages[0], TAgeRules{});
    EXPECT_EQ(ages[1], TAgeRules{});
    TSumAssuredRulesArray sums;
    sums[0].ExcptDescr = "d";
    sums[0].MaxSA = 1;
    pmframe::ResetRuleRecords(sums);
    EXPECT_EQ(sums[0], TSumAssuredRules{});
}

TEST(PMFrame, InterpolateBetweenTwoPoints) {
    struct Case {
        double lowKey, highKey, key, lowValue, highValue, expected;
    };
    // Keys 10 and 20 with values 1 and 2 give 1 + 5 / 10 = 1.5 for key 15, and 1 + 15 / 10 = 2.5
    // for key 25. Equal keys need their own rule, as the division would be by zero. Half of
    // 0.00000001 lies exactly between two eighth decimals and goes up to 0.00000001.
    const std::vector<Case> cases{
        {10, 10, 12, 0.5, 0.7, 0.7},                  // equal keys: the high value
        {10, 20, 15, 1, 2, 1.5},
        {10, 20, 10, 1, 2, 1},
        {10, 20, 20, 1, 2, 2},
        {10, 20, 25, 1, 2, 2.5},                      // beyond the high key: extended
        {0, 3, 1, 0, 1, 0.33333333},                  // rounded at the eighth decimal
        {0, 3, 2, 0, 1, 0.66666667},
        {0, 2, 1, 0, 0.00000001, 0.00000001},         // half away from zero
        {0, 2, 1, 0, -0.00000001, -0.00000001},
        {20, 10, 15, 2, 1, 1.5},                      // keys given high to low
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TPMDatabaseLookups::Interpolate(c.lowKey, c.highKey, c.key, c.lowValue, c.highValue), c.expected)
            << c.lowKey << " " << c.highKey << " " << c.key;
}

TEST(PMFrame, ReinstatementTypes) {
    // Case does not matter, but the whole text has to match: a leading blank, a repeated letter or
    // a shortened code is refused.
    const std::vector<std::pair<std::string, bool>> cases{
        {"RR", true}, {"rw", true}, {"rciw", true}, {"RCIT", true}, {"RCI", false},
        {"", false},  {"R", false}, {"RRR", false}, {" RR", false},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(TPMDatabaseLookups::IsReinstatement(code), expected) << code;
}

TEST(PMFrame, NumberTextsAndTheVectorDigest) {
    // The format settings and the country are shared by the whole process, so both are saved here
    // and put back at the end.
    const TFormatSettings saved = FormatSettings();
    const std::uint8_t country = CountryState().CurrentCountry;
    FormatSettings() = RegionalFormatSettings();
    InitializeSettings();  // the regional format is saved first, as at start-up
    // Country 0 brings the decimal comma to the application's number texts, while the regional
    // text below keeps its point.
    ApplyCountry(0);
    EXPECT_EQ(pmframe::AppNumberText(1.5), "1,5");
    EXPECT_EQ(pmframe::AppNumberText(1234567.25), "1234567,25");
    EXPECT_EQ(pmframe::AppNumberText(0.1 + 0.2), "0,3");  // 15 significant digits
    EXPECT_EQ(pmframe::RegionalNumberText(1.5), "1.5");
    // Keys need more digits than shown texts: at 15 digits this sum reads 0,3 and would share its
    // key with the plain 0.3.
    EXPECT_EQ(pmframe::KeyPart(0.1 + 0.2), "0,30000000000000004");  // reads back as the same double
    EXPECT_EQ(pmframe::KeyPart(7), "7");
    // MD5 of "1,52", "21,5", "" and "0,1-30": the texts are joined without separator.
    EXPECT_EQ(pmframe::VectorDigest({1.5, 2}), "6300ea361936c23d9461f03ef9651284");
    // The same two numbers in the other order give another digest, so the order of the vector
    // counts.
    EXPECT_EQ(pmframe::VectorDigest({2, 1.5}), "ba3610c29f9b78baa28d3d05daec3085");
    EXPECT_EQ(pmframe::VectorDigest({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(pmframe::VectorDigest({0.1, -30}), "e0abab59c765292986b405565e42e1a4");
    ApplyCountry(country);
    FormatSettings() = saved;
}

TEST(PMFrame, AttachPasswordIsASettingWithItsDefault) {
    EXPECT_EQ(ProductRuleAttachPassword(), DefaultProductRuleAttachPassword());
    EXPECT_EQ(DefaultProductRuleAttachPassword().size(), 17u);
    // Changes a setting that outlives this test, which is why the default is set again below.
    SetProductRuleAttachPassword("another-password!");
    EXPECT_EQ(ProductRuleAttachPassword(), "another-password!");
    SetProductRuleAttachPassword(DefaultProductRuleAttachPassword());
}

}  // namespace
}  // namespace vx
