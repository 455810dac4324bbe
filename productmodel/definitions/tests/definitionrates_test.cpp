// Bands, income-cover shares, life-stage growth rates, VAT, option policies, longevity
// rates and the tariff date, on the sample product line.
#include <gtest/gtest.h>

#include <string>

#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;
using RatesTest = testing::DefinitionsTest;

// The result says whether the type has bands at all, not whether the value lies in one. A value
// below the smallest gives id 0 and any other value outside the bands gives 999999999; 1.5,
// between the bands that hold 1 and 2, gives 999999999.
TEST_F(RatesTest, BandOfAValue) {
    struct TCase {
        double Value;
        bool Found;
        int Id;
        double BandValue;
    } cases[] = {
        {0, true, 1, 0},     {1, true, 1, 0},      {2, true, 2, 2.5},           {3, true, 2, 2.5},
        {4.5, true, 3, 5},   {5, true, 3, 5},      {1.5, true, 999999999, -7},  // between bands: above the smallest value
        {-1, true, 0, -7},   {6, true, 999999999, -7},
    };
    for (const auto& c : cases) {
        // Both outputs are reset for each case, so a result left from the case before cannot pass.
        // The -7 shows whether the band value was written.
        double value = -7;
        std::int32_t id = -1;
        EXPECT_EQ(GetBandForValue("FITL", c.Value, value, id), c.Found) << c.Value;
        EXPECT_EQ(id, c.Id) << c.Value;
        EXPECT_EQ(value, c.BandValue) << c.Value;  // left as it was outside every band
    }
    double value = -7;
    std::int32_t id = -1;
    // For an unknown type the id is left alone too, unlike for a value outside the bands, where it
    // is set.
    EXPECT_FALSE(GetBandForValue("NONE", 1, value, id));
    EXPECT_EQ(id, -1);

    // An id names a band only together with its type: FITL and MVNT both have a band 2.
    EXPECT_TRUE(GetBandValueByID(2, value));
    EXPECT_EQ(value, 2.5);  // of any type: FITL before MVNT
}

// GetBandValue returns the upper bound of the band, not its value column. FITL band 2 gives 3
// here, where the lookup by value gives 2.5, and the MVNT row inserted below with high 9 and value
// 6 gives 9.
TEST_F(RatesTest, BandValuesAndDescriptions) {
    EXPECT_EQ(D::GetBandValue(2, "FITL"), 3);
    EXPECT_EQ(D::GetBandValue(3, "MVNT"), 7);
    EXPECT_EQ(D::GetBandValue(9, "MVNT"), 0);
    // A second call is answered from the cache, without the database.
    pm_.Exec("delete from fpdbandspf");
    EXPECT_EQ(D::GetBandValue(2, "FITL"), 3);
    EXPECT_EQ(D::GetBandValue(9, "MVNT"), 0);  // a missing band was not kept
    pm_.Insert("fpdbandspf", {{"BANDTYPE", TValue("MVNT")}, {"BANDID", TValue("9")}, {"BANDLOW", TValue(8.0)},
                              {"BANDHIGH", TValue(9.0)}, {"BANDVALUE", TValue(6.0)}, {"BANDENGDSC", TValue("More")}});
    EXPECT_EQ(D::GetBandValue(9, "MVNT"), 9);
}

TEST_F(RatesTest, BandedDescriptions) {
    // Ids 0 and 999999999 are what the band lookup gives outside the bands. They are described by
    // the lowest and the highest band, while an id such as 7 with no band gives an empty text.
    EXPECT_EQ(D::GetBandedDescription(0, "MVNT"), "Up to 3 active days a week");
    EXPECT_EQ(D::GetBandedDescription(999999999, "MVNT"), "6 or 7 active days a week");
    EXPECT_EQ(D::GetBandedDescription(2, "MVNT"), "4 to 5 active days a week");
    EXPECT_EQ(D::GetBandedDescription(7, "MVNT"), "");
    EXPECT_EQ(D::GetGeneralBandedDescription(12, "FREQ"), "Monthly");
    // A number between codes is not rounded to the nearest one: 11.5 finds nothing although 12 is
    // "Monthly".
    EXPECT_EQ(D::GetGeneralBandedDescription(11.5, "FREQ"), "");
}

// The row used is the one with the lowest ceiling that is not under the income. A ceiling includes
// its own amount: 20000 still gives 0.75, and one cent more moves to 0.70.
TEST_F(RatesTest, IncomeCoverShareByCeilingAndDate) {
    struct TCase {
        double Income;
        double Share, Tax;
    } cases[] = {{15000, 0.75, 0.26}, {20000, 0.75, 0.26}, {20000.01, 0.70, 0.36}, {60000, 0.70, 0.36},
                 {250000, 0.65, 0.45}};
    for (const auto& c : cases) {
        double share = -1, tax = -1;
        // The code is passed with spaces and in lower case to show that it is trimmed and raised
        // before the lookup.
        ASSERT_TRUE(D::GetMaxPercentageOfIncomeForInsuredAmount(" dmio ", c.Income, share, tax)) << c.Income;
        EXPECT_DOUBLE_EQ(share, c.Share) << c.Income;
        EXPECT_DOUBLE_EQ(tax, c.Tax) << c.Income;
    }
    // A miss returns false and leaves both outputs as they were, so a caller has to test the
    // result before using them.
    double share = -1, tax = -1;
    EXPECT_FALSE(D::GetMaxPercentageOfIncomeForInsuredAmount("WDLS", 1000, share, tax));
    EXPECT_EQ(share, -1);
    EXPECT_EQ(tax, -1);
    EXPECT_NE(pm_.LogText().find("The record NOT found..."), std::string::npos);

    // Namibia has its own rows; the answer of one country is not served in the other.
    pm_.SetCountry(1);
    ASSERT_TRUE(D::GetMaxPercentageOfIncomeForInsuredAmount("DMIO", 15000, share, tax));
    EXPECT_DOUBLE_EQ(share, 0.72);
    pm_.SetCountry(0);

    // Cached: the rows are gone and the answers stay, the miss included.
    pm_.Exec("delete from ftxphmxcpf");
    // Asks for the same code and income as the first case. The answer has to be country 0's 0.75,
    // not the 0.72 that was read for the other country in between.
    ASSERT_TRUE(D::GetMaxPercentageOfIncomeForInsuredAmount(" dmio ", 15000, share, tax));
    EXPECT_DOUBLE_EQ(share, 0.75);
    EXPECT_DOUBLE_EQ(tax, 0.26);
    share = -1;
    EXPECT_FALSE(D::GetMaxPercentageOfIncomeForInsuredAmount("WDLS", 1000, share, tax));
    EXPECT_EQ(share, -1);
}

// The date tested against the window is 1 September 2021, the tariff date of the sample line. Both
// ends belong to the window, so it fails only once the start moves to 2 September.
TEST_F(RatesTest, IncomeCoverWindowHoldsItsStartDate) {
    pm_.Exec("update ftxphmxcpf set txpstrdte = 20210901");
    double share = 0, tax = 0;
    EXPECT_TRUE(D::GetMaxPercentageOfIncomeForInsuredAmount("DMIO", 100, share, tax));
    pm_.Exec("update ftxphmxcpf set txpstrdte = 20210301, txpenddte = 20210901");
    // The income differs in each call (100, 200, 300) because answers are cached by income;
    // repeating 100 would return the first answer and not test the changed dates.
    EXPECT_TRUE(D::GetMaxPercentageOfIncomeForInsuredAmount("DMIO", 200, share, tax));  // its end date too
    pm_.Exec("update ftxphmxcpf set txpstrdte = 20210902, txpenddte = 20220101");
    EXPECT_FALSE(D::GetMaxPercentageOfIncomeForInsuredAmount("DMIO", 300, share, tax));
}

TEST_F(RatesTest, LifeStageGrowthRates) {
    // The sequence number has to be fetched first, since the growth rates below are looked up by
    // it. A package without a row gives 0.
    const std::int32_t seq = D::GetSequenceNumberForLifeStages(0, "WDLS", "STLV");
    EXPECT_EQ(seq, 148);
    EXPECT_NE(pm_.LogText().find("GetSequenceNumberForLifeStages - PackageCode=0  TableCode=WDLS,  FundinOpt=STLV,  "
                                 "Result=148"),
              std::string::npos);
    EXPECT_EQ(D::GetSequenceNumberForLifeStages(1, "WDLS", "STLV"), 0);
    struct TCase {
        const char* Guarantee;
        int Age;
        bool Found;
        double Pricing, Actual;
    } cases[] = {{"NONE", 30, true, 9, 10},  {"NONE", 45, true, 9, 10}, {"", 46, true, 7.5, 8},
                 {"NONE", 90, true, 5.5, 6}, {"LONG", 40, true, 4.5, 5}, {"CAPP", 40, false, -1, -1},
                 {"NONE", 121, false, -1, -1}};
    // A row holds up to and including its upper age: 45 still gives 9 and 10, and 46 moves to 7.5
    // and 8. Age 121 is past the last row, so the call returns false and both rates stay at -1.
    for (const auto& c : cases) {
        double pricing = -1, actual = -1;
        EXPECT_EQ(D::GetLifeStageGrowthRates(0, c.Guarantee, "WDLS", c.Age, seq, pricing, actual), c.Found)
            << c.Guarantee << " " << c.Age;
        EXPECT_EQ(pricing, c.Pricing);
        EXPECT_EQ(actual, c.Actual);
    }
    // "CAPP" is looked up as "C".
    pm_.Insert("fpdlardrpf", {{"rdrseqnce", TValue(148)}, {"rdrupagel", TValue(120)}, {"rdrguarop", TValue("C")},
                              {"rdragrrte", TValue(3.0)}, {"rdrpgrrte", TValue(2.0)}});
    double pricing = 0, actual = 0;
    // "ANY" finds the rates as well: the table code goes into the log line but does not narrow the
    // search.
    EXPECT_TRUE(D::GetLifeStageGrowthRates(0, "CAPP", "ANY", 40, seq, pricing, actual));
    EXPECT_EQ(actual, 3);
    EXPECT_NE(pm_.LogText().find("BenefitGuaranteeOption=CAPP,  TableCode=ANY,  SeqNo=148,  ActualGrowthRate=3,00,  "
                                 "PricingGrowthRate=2,00"),
              std::string::npos);
}

TEST_F(RatesTest, VatIsKeptPerCountry) {
    EXPECT_DOUBLE_EQ(D::GetVAT(), 0.15);
    EXPECT_DOUBLE_EQ(D::GetVATP(), 0.15);
    pm_.Exec("update fpdgencdpf set gcdgvalue = 99 where gcdcdetyp in ('VATB', 'VATP')");
    EXPECT_DOUBLE_EQ(D::GetVAT(), 0.15);  // kept
    pm_.SetCountry(1);
    EXPECT_DOUBLE_EQ(D::GetVAT(), 0.99);  // read again for Namibia
    // VATP has not been asked for in this country yet, so no kept rate can hide the deleted row.
    pm_.Exec("delete from fpdgencdpf where gcdcdetyp = 'VATP'");
    EXPECT_EQ(D::GetVATP(), 0);  // a missing rate is not kept ...
    pm_.Insert("fpdgencdpf", {{"gcdcdetyp", TValue("VATP")}, {"gcdgencde", TValue("NAB")}, {"gcdgvalue", TValue(14.0)}});
    EXPECT_DOUBLE_EQ(D::GetVATP(), 0.14);  // ... and asked again
    pm_.SetCountry(0);
}

TEST_F(RatesTest, OptionPolicies) {
    EXPECT_TRUE(D::IsOptionPolicy(18));
    EXPECT_FALSE(D::IsOptionPolicy(0));
    EXPECT_FALSE(D::IsOptionPolicy(5));  // no code row: asked again next time
    // Policy number 5 counts as an option policy through this row, whose CODCDEID3 holds the
    // number as text. The false answer above was not kept, so the row is seen at once.
    pm_.Insert("fcodepf", {{"CODCDETYP", TValue("INSG")}, {"CODCODE", TValue("OP02")}, {"CODCDEID3", TValue("5")}});
    EXPECT_TRUE(D::IsOptionPolicy(5));
    pm_.Exec("delete from fcodepf");
    EXPECT_TRUE(D::IsOptionPolicy(18));  // cached
    EXPECT_FALSE(D::IsOptionPolicy(0));
}

TEST_F(RatesTest, LongevityRatesAndEnhancerPercentages) {
    double sa = 0, nam = 0;
    D::GetLongevityRates(sa, nam);
    EXPECT_DOUBLE_EQ(sa, 0.035);
    EXPECT_DOUBLE_EQ(nam, 0.04);
    // The kept 0.035 hides this change until the kept values are forgotten.
    pm_.Exec("update fpdgencdpf set gcdgvalue = -1 where gcdcdetyp = 'LPHQ'");
    D::GetLongevityRates(sa, nam);
    EXPECT_DOUBLE_EQ(sa, 0.035);  // kept
    ForgetKeptProductValues();
    D::GetLongevityRates(sa, nam);
    EXPECT_EQ(sa, -1);  // -1 is never kept: read again every time
    // No forgetting is needed this time: the -1 read before was not kept, so the next call already
    // sees 0.02.
    pm_.Exec("update fpdgencdpf set gcdgvalue = 0.02 where gcdcdetyp = 'LPHQ'");
    D::GetLongevityRates(sa, nam);
    EXPECT_DOUBLE_EQ(sa, 0.02);

    EXPECT_DOUBLE_EQ(D::GetLongevityEnhancerPercentageFromGen("LCPP"), 0.1);
    EXPECT_DOUBLE_EQ(D::GetLongevityEnhancerPercentageFromGen("LDPP"), 0.6);
    EXPECT_DOUBLE_EQ(D::GetLongevityEnhancerPercentageFromGen("LICF"), 0.4);
    // All three percentages were read above, so this removes the source and leaves only the cached
    // answers.
    pm_.Exec("delete from fpdgencdpf where gcdcdetyp = 'LENH'");
    EXPECT_DOUBLE_EQ(D::GetLongevityEnhancerPercentageFromGen("LDPP"), 0.6);  // cached
}

TEST_F(RatesTest, TariffDateIsReadOnceAndAgainAfterAChange) {
    EXPECT_EQ(D::GetPMTariffDate(), EncodeDate(2021, 9, 1));
    // The second form returns the same date through its argument; it is zeroed first so that the
    // check depends on the call.
    TDateTime date = 0;
    D::GetTariffDate(date);
    EXPECT_EQ(date, EncodeDate(2021, 9, 1));
    pm_.Exec("update fpdrtdrupf set rdtrtedte = '2022-03-01'");
    EXPECT_EQ(D::GetPMTariffDate(), EncodeDate(2021, 9, 1));  // kept for the run
    ForgetKeptProductValues();                                  // the database was replaced
    EXPECT_EQ(D::GetPMTariffDate(), EncodeDate(2022, 3, 1));
    pm_.SetCountry(1);
    // The country was changed first, so the 0 below comes from a new read and not from the kept
    // 2022 date.
    pm_.Exec("delete from fpdrtdrupf");
    EXPECT_EQ(D::GetPMTariffDate(), 0);  // another country reads again; no row gives 0, not kept
    // 2021 * 10000 + 9 * 100 + 1 = 20210901, the same form as the window dates in the income cover
    // table.
    EXPECT_EQ(DateToIntYYYYMMDD(EncodeDate(2021, 9, 1)), 20210901);
    pm_.SetCountry(0);
}

}  // namespace
}  // namespace vx
