// The rewards-programme discount by health score, fitness and activity bands, and the
// benefits that allow interactive discounts, on the sample product line.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/memtable.h"

#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;
using RewardsTest = testing::DefinitionsTest;

TEST_F(RewardsTest, HealthScoreStatus) {
    EXPECT_EQ(D::GetPLWStatus("1"), "A");
    EXPECT_EQ(D::GetPLWStatus("2"), "B");
    EXPECT_EQ(D::GetPLWStatus("3"), " ");   // a blank code
    EXPECT_EQ(D::GetPLWStatus("9"), " ");   // no row
    EXPECT_EQ(D::GetPLWStatus("x"), " ");
}

TEST_F(RewardsTest, DiscountByScoreFitnessActivityAndStatus) {
    // Sample levels (fpdplfitpf) and discounts (fpdovldspf); FITL band 2 reaches 3 and
    // band 3 reaches 5, MVNT band 2 reaches 5.
    struct TCase {
        int Country;
        const char* Score;
        int Fitness;
        const char* Activity;
        const char* Status;
        double Discount;
    } cases[] = {
        {0, "1", 2, "", "GOLD", 15},      // A, fitness 3, no activity days: band 7, level 11
        {0, "1", 2, "8100", "GOLD", 15},  // "8100" counts as no activity days
        {0, "1", 2, "", "BLUE", 7.5},
        {0, "1", 3, "2", "GOLD", 20},     // A, fitness 5, activity 5: level 12
        {0, "", 0, "", "GOLD", 5},        // no score: status N, fitness 0 without a band
        {0, " ", 0, " ", "GOLD", 5},
        {0, "3", 0, "", "GOLD", 2.5},     // a score without a status: the blank status
        {0, "1", 2, "", "NONE", 0},       // no discount for the status
        {0, "1", 9, "", "GOLD", 0},       // no fitness band: band 0, no level
        {1, "1", 2, "", "GOLD", 12.5},    // Namibia
        {2, "1", 2, "", "GOLD", 1},       // any other country: the rows without a country
        {0, "2", 2, "", "GOLD", 0},       // level 17 has no discount rows
        {0, "1", 2, "abc", "GOLD", 0},    // activity days that are no number: 0 days, band 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(D::GetOvalisDiscountUsingPLW(c.Country, c.Score, c.Fitness, c.Activity, c.Status), c.Discount)
            << c.Country << " '" << c.Score << "' " << c.Fitness << " '" << c.Activity << "' " << c.Status;
}

TEST_F(RewardsTest, DiscountAnswersAreCachedAlsoWhenZero) {
    EXPECT_EQ(D::GetOvalisDiscountUsingPLW(0, "1", 2, "", "GOLD"), 15);
    EXPECT_EQ(D::GetOvalisDiscountUsingPLW(0, "1", 2, "", "NONE"), 0);
    pm_.Exec("update fpdovldspf set mdsguadis = 99");
    pm_.Exec("insert into fpdovldspf values (11, 'NONE', '2021-09-01', 3, 0)");
    EXPECT_EQ(D::GetOvalisDiscountUsingPLW(0, "1", 2, "", "GOLD"), 15);
    EXPECT_EQ(D::GetOvalisDiscountUsingPLW(0, "1", 2, "", "NONE"), 0);
    // Another country asked for is another question.
    EXPECT_EQ(D::GetOvalisDiscountUsingPLW(1, "1", 2, "", "GOLD"), 99);
}

TEST_F(RewardsTest, HealthScoreList) {
    TMemTable list;
    list.SetFieldDefs({{"CODE", TFieldType::ftInteger}, {"DESCRIPTION", TFieldType::ftString, 60}});
    list.CreateDataSet();
    for (const auto& [language, text] : {std::pair{"English", "1=Healthy;2=Average;3=Not rated;"},
                                         std::pair{"Afrikaans", "1=Gesond;2=Gemiddeld;3=Nie gegradeer;"}}) {
        D::GetPulsewiseList(list, language);
        std::string rows;
        for (list.First(); !list.Eof(); list.Next())
            rows += list.FieldByName("CODE").AsString() + "=" + list.FieldByName("DESCRIPTION").AsString() + ";";
        EXPECT_EQ(rows, text) << language;
    }
}

TEST_F(RewardsTest, InteractiveAllowedByTheSTLVProductRow) {
    Select("1", "1", "1");
    quote_.SetPackageCode(0);
    quote_.SetBenefitDescription("WDLS");
    quote_.SetRiderBenefitDescription("DALF");
    EXPECT_FALSE(D::InteractiveAllowedOnBenefit(quote_));  // the sample rows have option "P"
    pm_.Exec("update fpdprdrlpf set prdbnfopt = 'B' where prdtabcde = 'WDLS'");
    ForgetKeptProductValues();  // the answers are kept for the run
    EXPECT_TRUE(D::InteractiveAllowedOnBenefit(quote_));
    EXPECT_TRUE(InteractiveAllowed(quote_, false));
    EXPECT_FALSE(D::InteractiveAllowedOnRider(quote_));  // the rider's row says "P"
    pm_.Exec("update fpdprdrlpf set prdbnfopt = 'B' where prdtabcde = 'DALF'");
    ForgetKeptProductValues();
    EXPECT_TRUE(D::InteractiveAllowedOnRider(quote_));
    quote_.SetRiderBenefitDescription("XXXX");  // no product row
    EXPECT_FALSE(D::InteractiveAllowedOnRider(quote_));
    quote_.SetPackageCode(3);  // no row for the package
    EXPECT_FALSE(D::InteractiveAllowedOnBenefit(quote_));
    quote_.SetPackageCode(0);
    pm_.Exec("update fpdprdrlpf set prdbnfopt = 'b' where prdtabcde = 'WDLS'");
    ForgetKeptProductValues();
    EXPECT_FALSE(D::InteractiveAllowedOnBenefit(quote_));  // exact
    // Kept for the run, per table code and package: a change of the rows is not seen
    // until the values are forgotten.
    pm_.Exec("update fpdprdrlpf set prdbnfopt = 'B' where prdtabcde = 'WDLS'");
    EXPECT_FALSE(D::InteractiveAllowedOnBenefit(quote_));
    ForgetKeptProductValues();
    EXPECT_TRUE(D::InteractiveAllowedOnBenefit(quote_));
    quote_.SetPackageCode(3);
    EXPECT_FALSE(D::InteractiveAllowedOnBenefit(quote_));
}

}  // namespace
}  // namespace vx
