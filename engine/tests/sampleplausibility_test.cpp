// The sample line prices the standard cases a user would try within the bands the
// market holds them to, so the figures every screen shows are believable.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

struct TStandardQuote {
    const char* Name;
    std::uint8_t Country;  // 0 South Africa, 1 Namibia
    const char* Gender;
    const char* Smoker;  // the smoker answer
    TDateTime DateOfBirth;
    const char* Code;
    const char* TermType;
    double Amount;
    std::int16_t Term;
    double RiderAmount;  // a DALF rider beside the benefit when not 0
};

// The monthly premium of the benefit, or of its rider when it has one.
double PriceStandardQuote(vx::testing::TProductModelTestEnvironment& pm, const TStandardQuote& c) {
    pm.SetCountry(c.Country);
    TDBCache::ClearDBCache();
    ForgetKeptProductValues();
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    fixtures::TSampleQuoteBuilder b(quote);
    const std::string life = b.AddLife(c.Gender, c.DateOfBirth, 1, c.Smoker);
    const std::string benefit = b.AddBenefit(life, c.Code, c.TermType, c.Amount, c.Term);
    std::string rider;
    if (c.RiderAmount > 0) rider = b.AddRider(benefit, "DALF", "DT", c.RiderAmount);
    fixtures::PriceEveryBenefitForward(quote);
    EXPECT_TRUE(quote.SelectBenefitOnLife(life, benefit)) << c.Name;
    if (rider.empty()) return quote.BenefitTotalPremium();
    EXPECT_TRUE(quote.SelectRiderBenefit(rider)) << c.Name;
    return quote.RiderMonthlyPremium();
}

class SamplePlausibilityTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    void TearDown() override {
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
    }
};

// Term cover of 1 000 000 over 10 years for a man of 40 (age next birthday at the
// inception 2022-03-01) who does not smoke, in South Africa, monthly; the same for a
// woman, a smoker and in Namibia against it; funeral cover of 30 000 for a life of 45;
// a disability rider of 500 000 beside the term cover. Lives are accountants without
// a stated income.
TEST_F(SamplePlausibilityTest, StandardCasesPriceWithinTheirBands) {
    const TDateTime forty = EncodeDate(1982, 5, 15), fortyFive = EncodeDate(1977, 5, 15);
    const std::vector<TStandardQuote> quotes{
        {"term, man", 0, "M", "No", forty, "WDLS", "TR", 1000000, 10, 0},
        {"term, woman", 0, "F", "No", forty, "WDLS", "TR", 1000000, 10, 0},
        {"term, smoker", 0, "M", "Yes", forty, "WDLS", "TR", 1000000, 10, 0},
        {"term, Namibia", 1, "M", "No", forty, "WDLS", "TR", 1000000, 10, 0},
        {"funeral", 0, "M", "No", fortyFive, "WDFB", "FB", 30000, 0, 0},
        {"disability rider", 0, "M", "No", forty, "WDLS", "TR", 1000000, 10, 500000},
    };
    // A band in rand a month, or, with a reference, as a share of the reference's premium.
    struct TBand {
        const char* Name;
        const char* Reference;
        double Low, High;
    } bands[] = {
        {"term, man", nullptr, 250, 600},
        {"term, woman", "term, man", 0.70, 0.90},
        {"term, smoker", "term, man", 1.5, 2.2},
        {"term, Namibia", "term, man", 0.85, 1.15},
        {"funeral", nullptr, 50, 150},
        {"disability rider", nullptr, 60, 250},
    };
    std::map<std::string, double> premium;
    for (const TStandardQuote& q : quotes) premium[q.Name] = PriceStandardQuote(pm_, q);
    for (const TBand& band : bands) {
        const double p = premium.at(band.Name);
        const double figure = band.Reference ? p / premium.at(band.Reference) : p;
        char text[200];
        if (band.Reference)
            std::snprintf(text, sizeof text, "%s: R%.2f a month, %.3f times %s, outside %g to %g", band.Name, p,
                          figure, band.Reference, band.Low, band.High);
        else
            std::snprintf(text, sizeof text, "%s: R%.2f a month, outside R%g to R%g", band.Name, p, band.Low,
                          band.High);
        EXPECT_TRUE(figure >= band.Low && figure <= band.High) << text;
    }
}

}  // namespace
}  // namespace vx::engine
