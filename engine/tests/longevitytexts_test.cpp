// The longevity enhancer payments as currency text, against hand-worked amounts.
#include <gtest/gtest.h>

#include <string>

#include "engine/pmvalues.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TQuoteTestEnvironment;

// Checks two longevity enhancer calculations from a stored quote and product tables to the
// formatted amount. The set-up fixes the factors and yearly rates in a test database, then builds
// a quote; each case writes its growth settings and rider into that quote and passes cover, ages
// and growth option as arguments. The calculation reads the rest from the quote's current rows.
// Amounts come back as text in whole currency units, so the cases compare strings.
class LongevityTextsTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    // This must be declared after env_, since members are built in order of declaration and its
    // path comes from the directory of env_.
    TProductModelTestEnvironment pm_{env_.Dir().File("pm"), TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        // Product values are kept between calls. Without this, values read by an earlier test
        // could hide the factors and rates set below; TearDown does the same for the tests that
        // follow.
        ForgetKeptProductValues();
        // Enhancer factors LCPP 0.25, LDPP 0.6, LICF 0.4; CPI 6 % and rand-dollar 8 % a year.
        pm_.Exec("update fpdgencdpf set gcdgvalue = 0.25 where gcdgencde = 'LCPP'");
        // The row is inserted only if it is missing, so the update that follows has a row to
        // change whatever the sample data holds.
        pm_.Exec("insert into fpdloarupf (loaseqnce, loartedte) select 1, '2021-09-01' "
                 "where not exists (select 1 from fpdloarupf where loaseqnce = 1)");
        pm_.Exec("update fpdloarupf set loacpirte = 6, loarnddol = 8 where loaseqnce = 1");
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 1});
    }
    void TearDown() override { ForgetKeptProductValues(); }

    // Puts the growth settings on the current benefit and the code on the current rider row. It
    // sets all four values each time, so nothing is left over from the case before.
    void Benefit(const char* growthType, double growth, double fundingPerc, const char* rider) {
        quote_.SetBenefitGrowthType(growthType);
        quote_.SetBenefitGrowthPercentage(growth);
        quote_.SetBenefitFundingOptionPercentage(fundingPerc);
        // The rider is changed straight in its dataset, which has to be in edit mode before a
        // field is set and posted afterwards.
        TMemTable& riders = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        riders.Edit();
        riders.FieldByName("description").SetAsString(rider);
        riders.Post();
    }
};

// The cover grows for 80 - ANB years, 30 at age 50. Past 80 the exponent turns negative and the
// amount shrinks, as with 80 - 85 = -5. Under PRE only 0.6 of the growth counts, so 5 % becomes a
// factor of 1.03. An unknown or empty option gives R0, whereas a growth type that does not fit the
// option still pays 0.25 of the ungrown cover.
TEST_F(LongevityTextsTest, CriticalIllnessPaymentAtEighty) {
    struct TCase {
        const char* Option;
        const char* Type;
        double Growth, FundingPerc, Cover;
        int ANB;
        const char* Expected;
    } cases[] = {
        // 0.25 x 1.05^30 x 100 000 = 108 048.56
        {"COV", "DFIX", 5, 0, 100000, 50, "R108 049"},
        {"NON", "DFIX", 5, 0, 100000, 50, "R108 049"},
        // ANB above 80: 0.25 x 1.05^-5 x 100 000 = 19 588.15
        {"COV", "DFIX", 5, 0, 100000, 85, "R19 588"},
        // PRE with PVPI: factor 1 + 6 / 100 x 0.6 = 1.036; 0.25 x 1.036^20 x 200 000 = 101 429.69
        {"PRE", "PVPI", 0, 0, 200000, 60, "R101 430"},
        // PRE with PFIX 6 % less 1 %: G 5, factor 1.03; 0.25 x 1.03^30 x 100 000 = 60 681.56
        {"PRE", "PFIX", 6, 1, 100000, 50, "R60 682"},
        // A cover-growth type under premium growth does not grow.
        {"PRE", "DFIX", 5, 0, 100000, 50, "R25 000"},
        {"COV", "PFIX", 5, 0, 100000, 50, "R25 000"},
        {"XYZ", "DFIX", 5, 0, 100000, 50, "R0"},
        {"", "DFIX", 5, 0, 100000, 50, "R0"},
    };
    for (const TCase& c : cases) {
        Benefit(c.Type, c.Growth, c.FundingPerc, "WDAL");
        EXPECT_EQ(TPMValuesDSNImpl::CalcLongevityCriticalIllnessEnhancer(quote_, c.Cover, c.ANB, c.Option),
                  c.Expected)
            << c.Option << " " << c.Type << " " << c.ANB;
    }
}

// Growth runs to the expiry age, 65 - 40 = 25 years in the first row. The rider then picks the
// share: 0.6 for TAOL, 0.4 for IPLL and the full cover for WDAL. An unknown growth type leaves the
// cover at R100 000, but an unknown option gives R0.
TEST_F(LongevityTextsTest, DisabilityOrIncomePaymentAtExpiry) {
    struct TCase {
        const char* Option;
        const char* Type;
        double Growth, FundingPerc, Cover;
        int ANB, ExpAge;
        const char* Rider;
        const char* Expected;
    } cases[] = {
        // PRE PFIX 6 % less 1 %: 1.03^25 x 100 000 x 0.6 (LDPP) = 125 626.68
        {"PRE", "PFIX", 6, 1, 100000, 40, 65, "TAOL", "R125 627"},
        // Neither longevity rider: the projected cover, 1.06^20 x 50 000 = 160 356.77
        {"COV", "DVPI", 0, 0, 50000, 45, 65, "WDAL", "R160 357"},
        // Income protector: 1.08^10 x 10 000 x 0.4 (LICF) = 8 635.70
        {"COV", "DRDE", 0, 0, 10000, 55, 65, "IPLL", "R8 636"},
        {"XYZ", "DFIX", 5, 0, 100000, 40, 65, "TAOL", "R0"},
        {"NON", "XXXX", 5, 0, 100000, 40, 65, "WDAL", "R100 000"},
    };
    for (const TCase& c : cases) {
        Benefit(c.Type, c.Growth, c.FundingPerc, c.Rider);
        EXPECT_EQ(TPMValuesDSNImpl::CalcLongevityDisabillityOrIPEnhancer(quote_, c.Cover, c.ANB, c.ExpAge, c.Option),
                  c.Expected)
            << c.Option << " " << c.Type << " " << c.Rider;
    }
}

TEST_F(LongevityTextsTest, NamibiaShowsItsOwnCurrency) {
    // Only the currency sign differs from the first case of the critical illness test; the amount
    // is the same.
    pm_.SetCountry(1);
    Benefit("DFIX", 5, 0, "WDAL");
    EXPECT_EQ(TPMValuesDSNImpl::CalcLongevityCriticalIllnessEnhancer(quote_, 100000, 50, "COV"), "N$108 049");
}

}  // namespace
}  // namespace vx
