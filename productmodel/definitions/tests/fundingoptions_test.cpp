// Funding-option percentages: age-related growth, the allowed range of a benefit's
// option, the percentage set from the age and the alternatives of the illustration.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/fundingoptions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// "option@percentage" of every row after the first, joined by ";".
std::string Alternatives(const TIllFundPrmArray& rows) {
    std::string out;
    // Row 0 is the option the benefit has now, so the alternatives start at row 1.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::string p = std::to_string(rows[i].FundPerc);
        // std::to_string writes six decimals. "10.000000" becomes "10." because the point stops
        // the removal of zeros, and the next step drops the point, leaving "10". In the same way 0
        // ends as "0" and not as an empty string.
        p.erase(p.find_last_not_of('0') + 1);
        if (p.back() == '.') p.pop_back();
        out += rows[i].FundOpt + "@" + p + ";";
    }
    return out;
}

TEST(FundOptIllustration, AlternativesByOptionPercentageAndHighestGrowth) {
    // A current option and percentage, with the answers the illustration will get from its facts.
    // M is the highest growth percentage allowed and Offered holds the options the product has.
    struct TCase {
        const char* Option;
        double Percentage;
        double M;
        std::set<std::string> Offered;
        const char* Expected;
    };
    const std::set<std::string> both{"STLV", "STCG"};
    // The level option STLV comes first among the alternatives, unless it is the current one.
    // Growth is then offered at 5 and at M, without repeating the current percentage: from 7 with
    // M 10 come 5 and 10, from 10 only 5. M is also left out when the current percentage is above
    // it, as with 12 against 10. When M is below 5 there is one growth row: M itself coming from
    // STLV, but 3 coming from STCG or SPLV.
    const TCase cases[] = {
        {"STLV", 0, 10, both, "STCG@5;STCG@10;"},
        {"STLV", 0, 4, both, "STCG@4;"},
        {"STLV", 0, 5, both, "STCG@5;"},
        {"STLV", 0, 10, {"STLV"}, ""},
        {"STCG", 5, 10, both, "STLV@0;STCG@10;"},
        {"STCG", 5, 5, {"STCG"}, ""},
        {"STCG", 3, 4, both, "STLV@0;"},  // 3 is the current percentage
        {"STCG", 2, 4, both, "STLV@0;STCG@3;"},
        {"STCG", 2, 5, {"STCG"}, "STCG@5;"},
        {"STCG", 2, 8, both, "STLV@0;STCG@5;STCG@8;"},
        {"STCG", 7, 10, both, "STLV@0;STCG@5;STCG@10;"},
        {"STCG", 10, 10, both, "STLV@0;STCG@5;"},
        {"STCG", 12, 10, {"STCG"}, "STCG@5;"},
        {"SPLV", 0, 4, both, "STLV@0;STCG@3;"},
        {"SPLV", 0, 5, both, "STLV@0;STCG@5;"},
        {"SPLV", 0, 12, both, "STLV@0;STCG@5;STCG@12;"},
        {"SPLV", 0, 12, {"STLV"}, "STLV@0;"},
        {"STLS", 6, 12, both, ""},
        {"stlv", 0, 12, both, ""},  // codes are compared exactly
    };
    for (const TCase& c : cases) {
        TFundOptIllustrationFacts facts;
        // The lambdas hold the case by reference, which works because facts lives no longer than
        // one pass of the loop. The view is turned into a string because the set is searched by
        // std::string.
        facts.Offered = [&](std::string_view f) { return c.Offered.count(std::string(f)) > 0; };
        facts.MaxGrowthPercentage = [&] { return c.M; };
        facts.Description = [](std::string_view f) { return "d" + std::string(f); };
        // Five rows are more than any case produces, the longest being the current row and three
        // alternatives, so a row left over would show up in the comparison.
        TIllFundPrmArray rows{TFundOptIllPremiums{}, TFundOptIllPremiums{}, TFundOptIllPremiums{},
                              TFundOptIllPremiums{}, TFundOptIllPremiums{}};  // replaced, not appended to
        BuildFundOptIllustration("WDLS", c.Option, c.Percentage, "English", facts, rows);
        const std::string what = std::string(c.Option) + " " + std::to_string(c.Percentage) + " M " +
                                 std::to_string(c.M);
        // Stops the test here if the list is empty, since rows[0] is read next.
        ASSERT_FALSE(rows.empty()) << what;
        // The current option gets its row even when nothing can be offered beside it, as with
        // STLS.
        EXPECT_EQ(rows[0].FundOpt, c.Option) << what;
        EXPECT_EQ(rows[0].FundPerc, c.Percentage) << what;
        EXPECT_EQ(Alternatives(rows), c.Expected) << what;
        for (const auto& r : rows) {
            EXPECT_EQ(r.TableCode, "WDLS") << what;
            EXPECT_EQ(r.Premium, 0) << what;
        }
        // Alternatives carry the plain description. Row 0 is left out because its text has the
        // current marker added.
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].FundDescr, "d" + rows[i].FundOpt) << what;
    }
}

TEST(FundOptIllustration, TheCurrentRowIsMarkedInTheLanguage) {
    TFundOptIllustrationFacts facts;
    facts.Offered = [](std::string_view) { return true; };
    facts.MaxGrowthPercentage = [] { return 10.0; };
    facts.Description = [](std::string_view f) { return f == "STCG" ? std::string("Growth") : std::string("Level"); };
    TIllFundPrmArray rows;
    BuildFundOptIllustration("WDLS", "STLV", 0, "English", facts, rows);
    EXPECT_EQ(rows[0].FundDescr, "Level - (Current)");
    EXPECT_EQ(rows[1].FundDescr, "Growth");
    BuildFundOptIllustration("WDLS", "STLV", 0, "Afrikaans", facts, rows);
    EXPECT_EQ(rows[0].FundDescr, "Level - (Huidige)");
    // Any language other than the exact word "English" gets the Afrikaans marker.
    BuildFundOptIllustration("WDLS", "STLV", 0, "english", facts, rows);
    EXPECT_EQ(rows[0].FundDescr, "Level - (Huidige)");
}

TEST(FundOptIllustration, PopulatingARowKeepsItsPremiumAndGrowsTheList) {
    TIllFundPrmArray rows(1);
    rows[0].Premium = 123.45;
    // The index before the array picks the row. Writing to an existing row replaces its option,
    // text and percentage but leaves the premium already worked out for it.
    D::PopulateIllPremiumArray("WDLS", "STCG", "Growth", 5, 0, rows);
    EXPECT_EQ(rows[0].FundOpt, "STCG");
    EXPECT_EQ(rows[0].FundDescr, "Growth");
    EXPECT_EQ(rows[0].FundPerc, 5);
    EXPECT_EQ(rows[0].Premium, 123.45);
    // Index 2 lies past the single row, so the list grows to three and row 1 is left between them
    // unfilled.
    D::PopulateIllPremiumArray("WDLS", "STLV", "Level", 0, 2, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].FundOpt, "STLV");
    // A negative index throws instead of growing the list.
    EXPECT_ANY_THROW(D::PopulateIllPremiumArray("WDLS", "STLV", "Level", 0, -1, rows));
}

// Adds a product with growth bands and age tables to the sample, and leaves benefit 1 of life 1
// selected with a growth option at 7 percent.
class FundingOptionsTest : public testing::DefinitionsTest {
protected:
    void SetUp() override {
        // The base class must run first, because the rows and the quote changes below build on
        // what it sets up.
        DefinitionsTest::SetUp();
        // Product AGRP: growing premium with growth bands 1-10 % up to 40 and 2-15 % up to 65.
        testing::TProductRow("AGRP").Set("prdfunopt", TValue("STCG")).Set("prdcgrseq", TValue(9004)).Insert(pm_);
        // A second AGRP row points to a band of 0 to 0. If a growth request picked this row, the
        // ranges expected below would come out as 0.
        testing::TProductRow("AGRP").Set("prdcgrseq", TValue(9104)).Insert(pm_);
        for (auto [upper, min, max] : {std::tuple{40, 1.0, 10.0}, std::tuple{65, 2.0, 15.0}})
            pm_.Insert("fpdgrrulpf", {{"gruseqnce", TValue(9004)}, {"grurtedte", TValue("2021-09-01")},
                                      {"gruupagel", TValue(upper)}, {"gruminper", TValue(min)},
                                      {"grumaxper", TValue(max)}});
        pm_.Insert("fpdgrrulpf", {{"gruseqnce", TValue(9104)}, {"grurtedte", TValue("2021-09-01")},
                                  {"gruupagel", TValue(99)}, {"gruminper", TValue(0.0)}, {"grumaxper", TValue(0.0)}});
        // Age-related growth: AGRP's table 7, and the general table 1.
        pm_.Insert("FAGERTABPF", {{"ARTTABCDE", TValue("AGRP")}, {"ARTSEQ", TValue(7)}});
        // The row for age 20 goes in last, so a lookup that relied on insertion order would give 6
        // instead of 0.5 at age 18.
        for (auto [seq, anb, perc] : {std::tuple{7, 40, 6.0}, std::tuple{7, 60, 12.0}, std::tuple{1, 50, 3.0},
                                      std::tuple{7, 20, 0.5}})
            pm_.Insert("FAGERELPPF", {{"ARPSEQ", TValue(seq)}, {"ARPANB", TValue(anb)}, {"ARPINCPER", TValue(perc)}});
        // Life 1 aged 50, its benefit 1 on AGRP with life 2 (aged 35) as second life.
        Select("2", "3");
        quote_.SetLifeAssuredAgeNextBirthday(35);
        // An age is set on the life that is selected, so life 2 is handled first and life 1
        // selected again before its age and benefit are filled in.
        Select("1", "1");
        quote_.SetLifeAssuredAgeNextBirthday(50);
        quote_.SetBenefitDescription("AGRP");
        quote_.SetBenefitFundingOption("STCG");
        quote_.SetBenefitFundingOptionPercentage(7);
    }
    struct TRange {
        // No range in these tests is negative, so a -1 left in a field means that the call did not
        // set it.
        double Min = -1, Max = -1, Inc = -1;
    };
    TRange Range(std::int32_t anb) {
        TRange r;
        D::BenefitFundingOptionPercentageRange(quote_, anb, r.Min, r.Max, r.Inc);
        return r;
    }
};

TEST_F(FundingOptionsTest, AgeRelatedPercentageByTableAndAge) {
    struct TCase {
        const char* Code;
        int Age;
        double Expected;
    } cases[] = {{"AGRP", 18, 0.5}, {"AGRP", 21, 6},  {"AGRP", 40, 6}, {"AGRP", 41, 12},
                 {"AGRP", 61, 0},   {"NONE", 45, 3},  {"NONE", 50, 3}, {"NONE", 51, 0}};
    for (const TCase& c : cases) EXPECT_EQ(D::GetAgeRelatedPercentage(c.Age, c.Code), c.Expected) << c.Code << c.Age;
}

TEST_F(FundingOptionsTest, RangeTakesTheYoungerSecondLife) {
    // Reading the second life's age must not leave the quote on another life or benefit, so the
    // selection is noted here and compared after the calls.
    const std::string places = Places();
    TRange r = Range(50);
    EXPECT_EQ(r.Min, 1);  // the band of age 35
    EXPECT_EQ(r.Max, 10);
    EXPECT_EQ(r.Inc, 1);
    EXPECT_EQ(Places(), places);
    EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), 7);  // "STCG" keeps its percentage

    Select("2", "3");
    quote_.SetLifeAssuredAgeNextBirthday(60);
    Select("1", "1");
    r = Range(50);
    EXPECT_EQ(r.Min, 2);  // the older second life leaves 50
    EXPECT_EQ(r.Max, 15);
    // A lower scenario age stands when the second life is older.
    r = Range(30);
    // The lower of the two ages picks the band, so 30 against 60 gives the band up to 40.
    EXPECT_EQ(r.Max, 10);
    // Without a second life the scenario age alone counts.
    Select("2", "3");
    quote_.SetLifeAssuredAgeNextBirthday(35);
    Select("1", "1");
    quote_.SetBenefitSubLifeAssuredSeqNo("");
    r = Range(50);
    // Life 2 was set back to 35 first, so a 10 here would mean that it still counted.
    EXPECT_EQ(r.Max, 15);
    EXPECT_EQ(Places(), places);
}

TEST_F(FundingOptionsTest, AnotherOptionThanGrowthClearsThePercentage) {
    quote_.SetBenefitFundingOption("STLV");
    const TRange r = Range(50);
    EXPECT_EQ(r.Min, 0);
    EXPECT_EQ(r.Max, 0);
    EXPECT_EQ(r.Inc, 1);
    // Asking for the range also writes to the quote: for an option without growth the stored 7 is
    // cleared. A caller that only wants the limits must expect this.
    EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), 0);
}

TEST_F(FundingOptionsTest, LifeStageOptionsAllowTheirGrowthRateOnly) {
    testing::TProductRow("AGRP").Set("prdfunopt", TValue("AGLS")).Set("prdpintsq", TValue(9035)).Insert(pm_);
    // Lower case is used to show that the option is still recognised as a life-stage one, which
    // keeps the percentage from being cleared.
    quote_.SetBenefitFundingOption("agls");
    quote_.SetBenefitGuaranteeOption("LONG");
    TRange r = Range(50);  // no rates for the sequence yet
    EXPECT_EQ(r.Min, 0);
    EXPECT_EQ(r.Max, 0);
    EXPECT_EQ(r.Inc, 1);
    EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), 7);  // a life-stage option in any case
    quote_.SetBenefitFundingOption("AGLS");
    pm_.Insert("fpdlardrpf", {{"rdrseqnce", TValue(9035)}, {"rdrupagel", TValue(55)}, {"rdrguarop", TValue("L")},
                              {"rdragrrte", TValue(4.5)}, {"rdrpgrrte", TValue(3.0)}});
    // The band up to 45 has another rate, so a result of 8 would mean that the scenario age of 20
    // had been used.
    pm_.Insert("fpdlardrpf", {{"rdrseqnce", TValue(9035)}, {"rdrupagel", TValue(45)}, {"rdrguarop", TValue("L")},
                              {"rdragrrte", TValue(8.0)}, {"rdrpgrrte", TValue(3.0)}});
    r = Range(20);  // the current life's age (50) picks the band, not the scenario age
    // Lowest and highest are the same, so one rate is allowed: 4.5 from rdragrrte, not 3 from
    // rdrpgrrte.
    EXPECT_EQ(r.Min, 4.5);
    EXPECT_EQ(r.Max, 4.5);
    EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), 7);  // left alone
}

TEST_F(FundingOptionsTest, PercentageFromTheAgeHeldWithinTheRange) {
    // The percentage comes from the life's own age, the limits from the younger of the two lives.
    // With ages 30 and 18 the result is 6, where age 18 would have led to 0.5 and then to 1. With
    // 59 and 35 the life's 12 is cut to 10.
    struct TCase {
        int LifeAge, SecondAge;
        double Expected;
    } cases[] = {
        {41, 99, 12},  // age-related 12 within 2..15
        {30, 99, 6},   // 6 within 1..10
        {30, 18, 6},   // the second life's band 1..10 holds 6
        {59, 35, 10},  // 12 above the second life's 1..10
        {18, 99, 1},   // 0.5 below 1..10
    };
    for (const TCase& c : cases) {
        Select("2", "3");
        quote_.SetLifeAssuredAgeNextBirthday(c.SecondAge);
        // The call works on the selected benefit, so the quote must be back on life 1 before it.
        Select("1", "1");
        quote_.SetLifeAssuredAgeNextBirthday(c.LifeAge);
        D::SetFundingOptionPercentageUsingAge(quote_);
        EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), c.Expected) << c.LifeAge << " " << c.SecondAge;
    }
}

TEST_F(FundingOptionsTest, DefaultPercentageOfGrowth) {
    // The default follows from the option alone: it is 5 although the quote holds 7.
    EXPECT_EQ(D::GetFundingOptionPercentageDefault(quote_), 5);
    quote_.SetBenefitFundingOption("STLV");
    EXPECT_EQ(D::GetFundingOptionPercentageDefault(quote_), 0);
}

TEST_F(FundingOptionsTest, IllustrationRowsFromTheProductModel) {
    // Gives the growth option its texts in both languages, which the rows below are compared with.
    pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("FNDO")}, {"gcdgencde", TValue("STCG")},
                              {"gcdtxteng", TValue("Growing premium")}, {"gcdtxtafr", TValue("Groeiende premie")},
                              {"gcdsrtseq", TValue(2)}, {"gcdrtedte", TValue("2021-09-01")}});
    TIllFundPrmArray rows;
    D::GetFundOptIllustrativePremiums("AGRP", "STLV", "M", "English", "Yes", 0, 50, 0, 65, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].FundDescr, "Standard level premium - (Current)");
    EXPECT_EQ(Alternatives(rows), "STCG@5;STCG@15;");  // the band of age 50 reaches 15
    EXPECT_EQ(rows[1].FundDescr, "Growing premium");

    // At age 30 the band ends at 10, so the highest growth row is 10 where age 50 gave 15. The
    // current 3 matches neither growth row, so both stay.
    D::GetFundOptIllustrativePremiums("AGRP", "STCG", "M", "Afrikaans", "Yes", 3, 30, 0, 65, rows);
    EXPECT_EQ(rows[0].FundDescr, "Groeiende premie - (Huidige)");
    EXPECT_EQ(Alternatives(rows), "STLV@0;STCG@5;STCG@10;");
    EXPECT_EQ(rows[1].FundDescr, "Standaard gelyke premie");

    // A product that offers no growth: the current row alone.
    D::GetFundOptIllustrativePremiums("WDLS", "STLV", "M", "English", "Yes", 0, 50, 0, 65, rows);
    EXPECT_EQ(rows.size(), 1u);
    // The funding-option request's failure passes on.
    EXPECT_ANY_THROW(D::GetFundOptIllustrativePremiums("AGRP", "STLV", "M", "German", "Yes", 0, 50, 0, 65, rows));
}

}  // namespace
}  // namespace vx
