// Special-offer windows against a set clock, the offer "V" and its BMI window, large-case
// minimum premiums, discount sequences and rates, on the sample product line.
#include <gtest/gtest.h>

#include <string>

#include "foundation/clock.h"
#include "foundation/tests/manualclock.h"
#include "platform/exceptions.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionservices.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Checks the special-offer rules of the product definitions against sample rows in pm_ and a clock
// that each test sets by hand. Tests put values into quote_ or change rows by SQL, call a rule and
// compare its answer. Many repeat a call after changing the data, which shows whether the rule
// reads the rows again or answers from a kept value, so the order of statements inside a test
// matters. The clock is installed after the base fixture is set up and taken out before it is torn
// down.
class SpecialOffersTest : public testing::DefinitionsTest {
protected:
    testing::TManualClock clock_;

    void SetUp() override {
        DefinitionsTest::SetUp();
        SetClock(&clock_);
    }
    void TearDown() override {
        // clock_ is a member of the fixture and dies with it, so the global pointer to it has to
        // be cleared here.
        SetClock(nullptr);
        DefinitionsTest::TearDown();
    }
    // Hour and minute default to 0, so At(2021, 11, 30) is the first instant of that day and not
    // the day as a whole.
    void At(int y, int m, int d, int h = 0, int n = 0) { clock_.now = EncodeDateTime(y, m, d, h, n, 0, 0); }
};

TEST_F(SpecialOffersTest, TypeAndPackageWindowHoldsBothEndDays) {
    struct TCase {
        int Y, M, D, H;
        const char* Type;
        bool RSA;
        bool In;
    } cases[] = {
        {2021, 10, 31, 23, "OFOC", true, false},
        {2021, 11, 1, 0, "OFOC", true, true},     // first day
        {2021, 11, 30, 23, "OFOC", true, true},   // last day, late
        {2021, 12, 1, 0, "OFOC", true, false},    // next day
        {2021, 11, 15, 9, " OFOC ", true, true},  // blanks around: the plain type
        {2021, 12, 15, 9, "OFOCC", true, true},   // the variant "C" runs to January
        {2021, 12, 15, 9, "OFOC", true, false},
        {2021, 12, 15, 9, "OFOC", false, true},   // Namibian rows only
        {2021, 11, 15, 9, "OFOC", false, false},
        {2021, 11, 15, 9, "OFOX", true, false},   // no such offer
    };
    for (const auto& c : cases) {
        At(c.Y, c.M, c.D, c.H);
        // This form compares whole days: 30 November at 23:00 is still inside, and the window
        // closes only when 1 December begins.
        EXPECT_EQ(D::IsInSpecialOfferDateRange(c.Type, 0, c.RSA), c.In)
            << c.Type << " " << c.Y << "-" << c.M << "-" << c.D << " RSA " << c.RSA;
    }
    At(2021, 11, 15);
    EXPECT_FALSE(D::IsInSpecialOfferDateRange("OFOC", 7, true));  // another package
}

// The form without arguments compares the instant with the end date taken as midnight. 30 November
// 00:00 is therefore inside and 09:00 on the same day outside, unlike the form by type and
// package, which holds all of its last day.
TEST_F(SpecialOffersTest, OfferVWindowEndsAtMidnightOfItsEndDay) {
    struct TCase {
        int Y, M, D, H, N;
        bool In;
    } cases[] = {
        {2021, 10, 31, 23, 59, false}, {2021, 11, 1, 0, 0, true}, {2021, 11, 29, 23, 59, true},
        {2021, 11, 30, 0, 0, true},    {2021, 11, 30, 9, 0, false}, {2021, 12, 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        At(c.Y, c.M, c.D, c.H, c.N);
        EXPECT_EQ(D::IsInSpecialOfferDateRange(), c.In) << c.Y << "-" << c.M << "-" << c.D << " " << c.H;
    }
    EXPECT_EQ(D::GetSpecialOfferStartDate(), EncodeDate(2021, 11, 1));
    EXPECT_EQ(D::GetSpecialOfferEndDate(), EncodeDate(2021, 11, 30));
}

TEST_F(SpecialOffersTest, CodeAndTypeWindowFollowsTheClock) {
    At(2021, 11, 15);
    EXPECT_TRUE(D::IsInSpecialOfferDateRange("N21", "OFOC", true));
    // The country is checked as well as the dates: with the RSA flag set, a Namibian offer is
    // refused.
    EXPECT_FALSE(D::IsInSpecialOfferDateRange("D21", "OFOC", true));  // a Namibian offer only
    At(2021, 12, 15);
    // Blanks around the code and the type are ignored, and a Namibian caller gets the offer in
    // December, when "N21" has ended.
    EXPECT_TRUE(D::IsInSpecialOfferDateRange(" D21 ", "OFOC ", false));  // any country
    // The same question a month later is asked of the product model again: an offer
    // that ended is never served as running.
    EXPECT_FALSE(D::IsInSpecialOfferDateRange("N21", "OFOC", true));
    // Going back in time makes "N21" run again, so the refusal given for December was not kept
    // either.
    At(2021, 11, 30);
    EXPECT_TRUE(D::IsInSpecialOfferDateRange("N21", "OFOC", true));
}

TEST_F(SpecialOffersTest, AnOfferDateThatIsNotEightDigitsRaises) {
    // The dates are stored as eight digits, yyyymmdd. Ten characters with dashes cannot be
    // converted, and both forms pass the error on instead of answering false.
    pm_.Exec("update fpdspoffpf set spoenddte = '2021-11-30' where spocode = 'N21'");
    At(2021, 11, 15);
    EXPECT_THROW(D::IsInSpecialOfferDateRange("OFOC", 0, true), EConvertError);
    EXPECT_THROW(D::IsInSpecialOfferDateRange("N21", "OFOC", true), EConvertError);
    // Eight digits that name no real day give 0 instead of raising. The row is changed before the
    // first read, because a start date once found would be kept.
    pm_.Exec("update fpdspoffpf set spostrdte = '20211131' where spocode = 'V'");  // no such day
    EXPECT_EQ(D::GetSpecialOfferStartDate(), 0);
}

TEST_F(SpecialOffersTest, OfferVDatesAreReadAgainUntilFound) {
    pm_.Exec("delete from fpdspoffpf where spocode = 'V'");
    // A 0 means that no date was found and is not kept, so the row inserted below is seen by the
    // next call.
    EXPECT_EQ(D::GetSpecialOfferStartDate(), 0);
    EXPECT_EQ(D::GetSpecialOfferEndDate(), 0);
    pm_.Exec("insert into fpdspoffpf (spocode, spotype, spostrdte, spoenddte) values ('V', 'OFOV', '20220201', "
             "'20220228')");
    EXPECT_EQ(D::GetSpecialOfferStartDate(), EncodeDate(2022, 2, 1));
    EXPECT_EQ(D::GetSpecialOfferEndDate(), EncodeDate(2022, 2, 28));
    pm_.Exec("delete from fpdspoffpf where spocode = 'V'");
    EXPECT_EQ(D::GetSpecialOfferStartDate(), EncodeDate(2022, 2, 1));  // kept once found
}

TEST_F(SpecialOffersTest, ExpiryDateOfTheCurrentTariff) {
    EXPECT_EQ(D::GetSpecialOfferExpiryDate(), EncodeDate(2022, 6, 30));
    // Drops the date kept by the first call; otherwise the changed row would not be read.
    ForgetKeptProductValues();
    pm_.Exec("update fpdgencdpf set gcdrtedte = '2020-01-01' where gcdcdetyp = 'SOED'");
    EXPECT_EQ(D::GetSpecialOfferExpiryDate(), 0);  // a row of another tariff does not count
}

TEST_F(SpecialOffersTest, BMIWindowIncludesBothBounds) {
    struct TCase {
        double BMI;
        bool Valid;
    } cases[] = {{18.49, false}, {18.5, true}, {25, true}, {30, true}, {30.01, false}};
    for (const auto& c : cases) EXPECT_EQ(D::IsValidBMIRange(c.BMI), c.Valid) << c.BMI;
    EXPECT_EQ(D::GetMinimumSpecialOfferBMI(), 18.5);
    EXPECT_EQ(D::GetMaximumSpecialOfferBMI(), 30);
}

// With no row both bounds become 0, and only a BMI of 0 lies between 0 and 0. Unlike the offer's
// dates, which are looked up again until found, these zeros stay after the row appears.
TEST_F(SpecialOffersTest, WithoutTheOfferVOnlyABMIOfZeroIsValidForTheRun) {
    pm_.Exec("delete from fpdspoffpf where spocode = 'V'");
    EXPECT_TRUE(D::IsValidBMIRange(0));
    EXPECT_FALSE(D::IsValidBMIRange(22));
    pm_.Exec("insert into fpdspoffpf (spocode, spotype, spobmimin, spobmimax) values ('V', 'OFOV', 18.5, 30)");
    EXPECT_FALSE(D::IsValidBMIRange(22));  // the zeros are kept
    EXPECT_EQ(D::GetMaximumSpecialOfferBMI(), 0);
}

TEST_F(SpecialOffersTest, LargeCaseMinimumPremiumByVariantAndCached) {
    // The last letter picks the variant of offer type "OFOC": "C" has a minimum of 5000 and "H"
    // one of 7500. The plain type and an unknown type give 0.
    struct TCase {
        const char* Type;
        double Minimum;
    } cases[] = {{"OFOCC", 5000}, {"OFOCH", 7500}, {"OFOC", 0}, {" OFOCC ", 5000}, {"OFOX", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(D::GetSPOMinPremForLargeOrMegaCase(c.Type), TCurrency::FromDouble(c.Minimum)) << c.Type;
    // Changes every variant of the type at once. The loop above has already asked for "OFOCC", so
    // its 5000 is kept and the 1 is not seen.
    pm_.Exec("update fpdspoffpf set spominprm = 1 where spotype = 'OFOC'");
    EXPECT_EQ(D::GetSPOMinPremForLargeOrMegaCase("OFOCC"), TCurrency::FromUnits(5000));  // from the cache
}

TEST_F(SpecialOffersTest, TheQuoteModelsServiceAnswersFromTheProductRules) {
    TProductDefinitionsService service;
    EXPECT_EQ(service.GetSPOMinPremForLargeOrMegaCase("OFOCH"), 7500);
    EXPECT_EQ(service.GetSPOMinPremForLargeOrMegaCase("OFOX"), 0);
    EXPECT_EQ(service.GetRateDate(), EncodeDate(2021, 9, 1));
}

TEST_F(SpecialOffersTest, DiscountSequenceNeedsABenefitThatTakesDiscounts) {
    quote_.SetBenefitDescription("WDLS");
    quote_.SetPackageCode(0);
    EXPECT_EQ(D::GetSequenceNumberOfQualifyingBenefits(quote_), 0);  // option "P"
    // Option "B" lets the benefit take discounts where "P" did not, and the sequence goes from 0
    // to 141 without any change to the quote.
    pm_.Exec("update fpdprdrlpf set prdbnfopt = 'B' where prdtabcde = 'WDLS'");
    EXPECT_EQ(D::GetSequenceNumberOfQualifyingBenefits(quote_), 141);
    // Country 1 is Namibia, where the sequence for the same benefit is 5000 higher: 141 becomes
    // 5141.
    pm_.SetCountry(1);
    EXPECT_EQ(D::GetSequenceNumberOfQualifyingBenefits(quote_), 5141);
    quote_.SetPackageCode(7);
    EXPECT_EQ(D::GetSequenceNumberOfQualifyingBenefits(quote_), 0);
}

TEST_F(SpecialOffersTest, OfferDiscountRates) {
    struct TCase {
        const char* Type;
        int Seq;
        double Rate;
    } cases[] = {{"OFOC", 141, 10}, {"OFOC", 241, 7.5}, {"OFOCC", 141, 12.5}, {"OFOC", 999, 0}, {"OFOX", 141, 0}};
    // A variant has its own rate for the same sequence, 12.5 against 10 for the plain type. An
    // unknown type or sequence gives 0, not an error.
    for (const auto& c : cases) EXPECT_EQ(D::Get2017SpecialOfferDiscount(c.Type, c.Seq), c.Rate) << c.Type << c.Seq;
}

TEST_F(SpecialOffersTest, OfferTypeOfTheProductRules) {
    struct TCase {
        int Package;
        double Total;
        const char* Membership;
        const char* Type;
    } cases[] = {
        {508, 25000, "", "OFOCB"}, {502, 0, "CM", "OFOCB"},   {0, 19999.99, "", "OFOCC"}, {0, 5000, "", "OFOCC"},
        {0, 25000, "", "OFOCD"},   {0, 20000, "CM", "OFOC"},  {0, 20000, "", ""},         {0, 4999.99, "CM", "OFOC"},
        {0, 4999.99, "NM", ""},
    };
    // quote_ is shared by the cases, so all three inputs are set on each pass. Without a
    // membership and with package 0, 5000 to 19999.99 gives "OFOCC", 20000 gives no offer and
    // 25000 gives "OFOCD"; membership "CM" gives "OFOC" at 4999.99 and at 20000.
    for (const auto& c : cases) {
        quote_.SetPackageCode(c.Package);
        quote_.SetTotalMonthlyPremium(c.Total);
        quote_.SetLifeAssuredOvalisMembership(c.Membership);
        EXPECT_EQ(D::Get2017SpecialOfferType(quote_), c.Type) << c.Package << " " << c.Total << " " << c.Membership;
    }
    // The quote still holds the last case, which gave no offer, so the "OFOCA" below comes from
    // the occupation alone.
    env_.ProductDefinitions.ProfessionalOccupations = {12};
    quote_.SetLifeAssuredOccupation(12);
    EXPECT_EQ(D::Get2017SpecialOfferType(quote_), "OFOCA");
}

TEST_F(SpecialOffersTest, RewardsStatusesInTheOfferList) {
    EXPECT_TRUE(D::IsSpecialOfferStatusinList("GOLD"));
    EXPECT_TRUE(D::IsSpecialOfferStatusinList("BLUE"));
    // The status is compared with its case, so callers must pass it in capitals.
    EXPECT_FALSE(D::IsSpecialOfferStatusinList("gold"));
    EXPECT_FALSE(D::IsSpecialOfferStatusinList("V"));  // an offer of another type
}

TEST_F(SpecialOffersTest, GuaranteeRateAndExpiryKeepTheirValuesWithoutRows) {
    quote_.SetBenefitDescription("WDLS");
    // Neither -1 can be a real answer, so the checks below prove that both outputs were written.
    double rate = -1;
    TDateTime expiry = -1;
    D::GetSpecialOfferGuaranteeRate(quote_, rate, expiry);
    EXPECT_DOUBLE_EQ(rate, 0.10);
    EXPECT_EQ(expiry, EncodeDate(2022, 6, 30));
    // A rewards discount of the benefit above the guaranteed rate takes it away.
    quote_.SetBenefitFundingOption("STLV");
    quote_.SetLifeAssuredOvalisStatus("GOLD");
    // The discounts are percentages and the guaranteed rate is a fraction: 10 equals 0.10 and
    // leaves the rate alone, while 10.5 is above it and turns the rate into 0.
    pm_.Exec("insert into fpdovldspf values (116, 'GOLD', '2021-09-01', 10, 0), (116, 'BLUE', '2021-09-01', 10.5, 0)");
    D::GetSpecialOfferGuaranteeRate(quote_, rate, expiry);
    EXPECT_DOUBLE_EQ(rate, 0.10);  // equal: kept
    quote_.SetLifeAssuredOvalisStatus("BLUE");
    D::GetSpecialOfferGuaranteeRate(quote_, rate, expiry);
    EXPECT_EQ(rate, 0);
    // Clears the status so that no rewards discount can take the rate away in the last call.
    quote_.SetLifeAssuredOvalisStatus("");
    pm_.Exec("delete from fpdgencdpf where gcdcdetyp in ('SOGP', 'SOED')");
    rate = 0.2;
    expiry = 5;
    // With both rows gone the outputs are left as the caller set them, and the 0.10 of the earlier
    // calls does not come back. A caller must therefore give both variables a value first.
    D::GetSpecialOfferGuaranteeRate(quote_, rate, expiry);
    EXPECT_DOUBLE_EQ(rate, 0.2);
    EXPECT_EQ(expiry, 5);
}

}  // namespace
}  // namespace vx
