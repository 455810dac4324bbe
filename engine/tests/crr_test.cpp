// Decrement rates and commuted risk rates.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/crr.h"
#include "engine/decrements.h"
#include "foundation/dbcache.h"
#include "platform/exceptions.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx::engine {
namespace {

using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// Flat rates per table code; no AIDS, select or marital rates unless set.
class TFakeRates : public TRateSource {
public:
    // Table codes without an entry here get an empty array from DecrementRates, not zeros, so a
    // test must add each table whose rates it needs.
    std::map<std::string, double> Base;
    std::map<std::string, double> Aids;
    // Yaf is a multiplier, so 1 is its neutral value; the loadings and discounts are neutral at 0.
    double Daf = 0, Disload = 0, Marital = 0, Select = 0, Yaf = 1, Interest = 0.07, Table = 0;
    std::int32_t SeenSelectDuration = -1;
    std::string SeenSelectCode;

    DArray DecrementRates(std::int32_t, std::int32_t OutHigh, std::int32_t, double, std::string_view TableCode,
                          std::string_view, std::string_view, std::string_view) override {
        // OutHigh is the last index wanted, so the array has OutHigh + 1 entries: an OutHigh of 2
        // gives three. A negative OutHigh means no years and gives an empty array.
        auto it = Base.find(std::string(TableCode));
        return OutHigh < 0 || it == Base.end() ? DArray{} : DArray(OutHigh + 1, it->second);
    }
    DArray AidsDecrementRates(std::int32_t, std::int32_t, std::int32_t, std::int32_t, double,
                              std::string_view TableCode, std::string_view, std::string_view,
                              const DArray& Natural) override {
        // The result takes its length from Natural, so both arrays line up year by year; a table
        // missing from Aids gives zeros.
        auto it = Aids.find(std::string(TableCode));
        return DArray(Natural.size(), it == Aids.end() ? 0.0 : it->second);
    }
    DArray AcceleratorFactor(std::string_view, std::string_view, std::string_view, std::string_view, std::int32_t,
                             std::int32_t, std::int32_t, DArray B) override {
        return B;
    }
    DArray BaseSelectDiscount(std::string_view TableCode, std::string_view, std::int32_t, std::int32_t,
                              std::int32_t, std::int32_t SelectDuration, DArray B) override {
        // Records the duration and table code the engine asked for, so that a test can check the
        // arguments; the rates themselves pass through unchanged. Only the last call is kept.
        SeenSelectDuration = SelectDuration;
        SeenSelectCode = std::string(TableCode);
        return B;
    }
    DArray MaritalDiscountFactors(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string_view,
                                  std::string_view, std::string_view, const DArray& B) override {
        return DArray(B.size(), Marital);
    }
    DArray SelectDiscountFactors(std::int32_t, std::int32_t, const DArray& B, std::string_view) override {
        return DArray(B.size(), Select);
    }
    double DisabilityLoading(std::string_view, std::string_view, std::string_view, std::string_view,
                             std::int32_t) override {
        return Disload;
    }
    double DAFPricingFactor(std::string_view, std::string_view, std::string_view, std::int32_t,
                            std::int32_t) override {
        return Daf;
    }
    double YearlyAdjustFactor() override { return Yaf; }
    double InterestRate(std::span<const TBenefit>, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        return Interest;
    }
    double TableValue(std::span<const TBenefit>, std::string_view, std::int32_t, std::int32_t) override {
        return Table;
    }
};

// The start date of every element here and the default calculation date, so no years have run
// unless a test passes a later date.
const TDateTime kInception = EncodeDate(2022, 3, 1);

TLifeAssuredArray Lives(std::int32_t anb1 = 40, std::int32_t anb2 = 40) {
    // Lives are used from index 1, with ID equal to the index; slot 0 stays a default entry.
    TLifeAssuredArray lives(3);
    lives[1].ID = 1, lives[1].ANB = anb1, lives[1].Gender = "M", lives[1].SmokerStatus = "N";
    lives[2].ID = 2, lives[2].ANB = anb2, lives[2].Gender = "F", lives[2].SmokerStatus = "N";
    return lives;
}

TBenefit Element(const char* table, const char* type, int level, int cover) {
    TBenefit b;
    b.TableCode = table, b.BnfType = type, b.BnfLevel = level, b.CoverTerm = cover, b.PremiumTerm = cover;
    // IDLife2 is left at its default, so the element covers life 1 alone until a test sets a
    // second life.
    b.FundingOption = "STLV", b.GuaranteedOption = "N", b.IDLife1 = 1;
    b.InceptionDate = kInception, b.RateDate = kInception;
    return b;
}

// Builds a load request; a calculation date after kInception leaves fewer outstanding years.
TCRRRequest Load(TDateTime calc = kInception) {
    TCRRRequest r;
    r.Request = "CRRLOAD";
    r.CalcDate = calc;
    return r;
}

TDecrementRequest LumpSum(const char* table, const char* type, int term = 3) {
    TDecrementRequest rq;
    rq.CalcDate = kInception;
    rq.ANB = 40, rq.Gender = "M", rq.SmokerStatus = "N", rq.Term = term;
    // The main benefit is WDLS whatever the table asked for, which gives a rider request a
    // different main table to draw on.
    rq.TableCode = table, rq.BnfType = type, rq.MainTableCode = "WDLS", rq.MainBnfType = "TR";
    rq.FundingOption = "STLV", rq.MainFundingOption = "STLV";
    return rq;
}

TEST(DecrementRatesTest, LoadingsAndDafByHand) {
    TFakeRates rates;
    rates.Base = {{"DALP", 0.002}, {"WDLS", 0.002}, {"RRWD", 0.5}};
    rates.Aids = {{"WDLS", 0.001}};
    rates.Daf = 0.1;
    struct Case {
        const char* what;
        const char* table;
        const char* type;
        double marital, select;
        double inactive, loaded;
    } cases[] = {
        // round5((0.002 x 1.5 + 0.001) x 1.1) = 0.0044; inactive 0.002 x 1.1
        {"no AIDS part for DALP", "DALP", "TR", 0.5, 0.5, 0.0022, 0.0044},
        // AIDS 0.001 x (1 - 0.5) x (1 - 0.2) = 0.0004: (0.0024 x 1.5 + 0.001) x 1.1 = 0.00506
        {"marital and select reduce the AIDS part only", "WDLS", "TR", 0.5, 0.2, 0.00264, 0.00506},
        // a type without DAF: (0.002 x 1.5 + 0.001) = 0.004
        {"no DAF for an accident type", "DALP", "AC", 0, 0, 0.002, 0.004},
    };
    for (const Case& c : cases) {
        rates.Marital = c.marital, rates.Select = c.select;
        TDecrementRequest rq = LumpSum(c.table, c.type);
        // The percentage multiplies the rate before the fixed loading is added, so the 0.001 is
        // not itself raised by half.
        rq.PercentageLoading = 0.5, rq.FixedLoading = 0.001;
        // Filled with 9.0, a value no case expects, so that an entry the call fails to write shows
        // up, and so does a write to mdis.
        DArray inactive(3, 9.0), loaded(3, 9.0), mdis(3, 9.0);
        GetDecrementRates(rq, rates, inactive, loaded, mdis);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(inactive[k], c.inactive) << c.what << " " << k;
            EXPECT_DOUBLE_EQ(loaded[k], c.loaded) << c.what << " " << k;
        }
        EXPECT_EQ(mdis, DArray(3, 9.0)) << c.what << ": untouched without MDIS";
    }
}

TEST(DecrementRatesTest, OutstandingYearsSelectYearsAndReinstatement) {
    TFakeRates rates;
    rates.Base = {{"WDLS", 0.004}, {"RRWD", 0.5}};
    // Two years run of five: three outstanding years are filled, the rest stay.
    TDecrementRequest rq = LumpSum("WDLS", "TR", 5);
    rq.Duration = 2;
    DArray inactive(5, 0.0), loaded(5, 0.0), mdis;
    GetDecrementRates(rq, rates, inactive, loaded, mdis);
    // The last two zeros are the initial values: 5 - 2 = 3 entries are written from index 0 and
    // nothing beyond them.
    EXPECT_EQ(loaded, (DArray{0.004, 0.004, 0.004, 0, 0}));
    EXPECT_EQ(rates.SeenSelectDuration, 2);
    rq.NewBusinessRates = true;
    GetDecrementRates(rq, rates, inactive, loaded, mdis);
    EXPECT_EQ(rates.SeenSelectDuration, 0) << "new-business rates start the select years at 0";
    // A reinstatement rider: the main benefit's rates times its own.
    TDecrementRequest rr = LumpSum("RRWD", "RR", 2);
    rr.BenefitLevel = 3;
    DArray in2(2, 0.0), lo2(2, 0.0), md2;
    GetDecrementRates(rr, rates, in2, lo2, md2);
    // The select discount is looked up under the main benefit's table, not under the rider's own
    // RRWD.
    EXPECT_EQ(rates.SeenSelectCode, "WDLS");
    // 0.004 of the main benefit x 0.5 of the rider = 0.002.
    EXPECT_EQ(lo2, (DArray{0.002, 0.002}));
}

// The hand-computed rate: life 40, term 3, q 0.002 a year, i 7 %, no growth.
class CRRLookupTest : public ::testing::Test {
protected:
    // Must be declared before pm_, whose initializer takes a path from it; members are also
    // destroyed in reverse order, so the directory outlives the environment.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        // These sequence numbers tie the product to the rows below: 27 to the decrement rows and 5
        // to the interest row. No decrement rows are inserted for 28, so the AIDS part adds
        // nothing to the expected 0.002.
        TProductRow("WDLS").Set("prdbasdsq", TValue(27)).Set("prdaiddsq", TValue(28)).Set("prdpintsq", TValue(5))
            .Set("prddafprc", TValue(0.0))
            .Insert(pm_);
        // The ages must span the life's age plus the term: age 40 over three years reads well
        // inside 30 to 60.
        for (const char* g : {"M", "F"})
            for (int age = 30; age <= 60; ++age)
                pm_.Insert("fpdbasdtpf", {{"basseqnce", TValue(27)}, {"basrtedte", TValue("2021-09-01")},
                                          {"basagenxb", TValue(age)}, {"basgender", TValue(g)},
                                          {"bassmkind", TValue("N")}, {"basincidx", TValue(50.0)},
                                          {"basdecrte", TValue(0.002)}});
        // The interest rate is stored as a percentage: 7.0 here comes out as 0.07 in the benefit.
        pm_.Insert("fpdlardrpf", {{"rdrseqnce", TValue(5)}, {"rdrupagel", TValue(120)}, {"rdrguarop", TValue("N")},
                                  {"rdrintrte", TValue(7.0)}, {"rdrfunrte", TValue(0.0)},
                                  {"rdrguarte", TValue(0.0)}, {"rdrdisrte", TValue(0.0)}});
    }
};

TEST_F(CRRLookupTest, TermCoverByHandThroughTheProductModel) {
    TBenefitArray b(2);
    b[1] = Element("WDLS", "TR", 1, 3);
    TLifeAssuredArray lives = Lives();
    // Matches the basincidx of 50 in the decrement rows.
    lives[1].IncomeIndex = 50;
    CalcCRR(Load(), b, lives);
    EXPECT_DOUBLE_EQ(b[1].InterestRate, 0.07);
    EXPECT_EQ(b[1].N, 3);
    EXPECT_EQ(b[1].N2, 3);
    EXPECT_EQ(b[1].DecrementRates.QxLoad, DArray(3, 0.002));
    // Each claim is discounted to the middle of its year: 0.002 x 2.802658747 / 1.07^0.5 =
    // 0.005418865.
    EXPECT_DOUBLE_EQ(b[1].BigA, 0.005418865);
    // Payments fall at the start of each year: 1 + 0.998 / 1.07 + 0.998^2 / 1.07^2 = 2.802658747.
    EXPECT_DOUBLE_EQ(b[1].SmallA, 2.802658747);
    // 0.005418865 / 2.802658747 x 10000 / 11.5 = 1.68128, rounded to five decimals.
    EXPECT_DOUBLE_EQ(b[1].CRRLoad, 1.68128);
    // The inactive request reuses the rates the load left.
    pm_.Exec("delete from fpdbasdtpf");
    // Cached rows could still answer after the delete and hide a second lookup, so the cache goes
    // too.
    TDBCache::ClearDBCache();
    TCRRRequest inactive = Load();
    inactive.Request = "CRRINACTIVE";
    CalcCRR(inactive, b, lives);
    EXPECT_DOUBLE_EQ(b[1].CRRInactive, 1.68128);
}

// The same element as in the product model test, on fake rates: WDLS at 0.002 over three years, so
// its CRRLoad is again 1.68128. Elements start at index 1.
struct TCRRFixture {
    TFakeRates rates;
    TBenefitArray b;
    TLifeAssuredArray lives = Lives();
    TCRRFixture() {
        rates.Base = {{"WDLS", 0.002}, {"DALF", 0.003}};
        b.resize(2);
        b[1] = Element("WDLS", "TR", 1, 3);
    }
};

TEST(CRRTest, RiderLongerThanItsMainBenefitSeesNoMainDecrementAfterIt) {
    TCRRFixture f;
    f.b.push_back(Element("DALF", "DT", 3, 5));
    CalcCRR(Load(), f.b, f.lives, f.rates);
    const TBenefit& r = f.b[2];
    // The rider keeps its own five years; the main benefit's three do not cap it.
    EXPECT_EQ(r.N, 5);
    // By hand: claims at 0.003 with survival on both lives for 3 years and on the
    // rider's alone after.
    EXPECT_DOUBLE_EQ(r.BigA, 0.012610243);
    // Survival is (0.998 x 0.997)^t up to t = 3 and gains only a factor 0.997 for t = 4; each term
    // is divided by 1.07^t.
    EXPECT_DOUBLE_EQ(r.SmallA, 4.348045765);
    EXPECT_DOUBLE_EQ(r.CRRLoad, 2.52192);
    // The rider leaves the main benefit's own rate as it is without one.
    EXPECT_DOUBLE_EQ(f.b[1].CRRLoad, 1.68128);
}

TEST(CRRTest, ZeroAnnuityGivesNoRateInsteadOfADivisionByZero) {
    TCRRFixture f;
    // Three years run on a three-year cover: nothing outstanding.
    CalcCRR(Load(EncodeDate(2025, 3, 1)), f.b, f.lives, f.rates);
    EXPECT_EQ(f.b[1].N, 0);
    // With no outstanding year both sums stay 0, and their quotient would be 0 / 0; the rate has
    // to be set to 0 instead.
    EXPECT_EQ(f.b[1].SmallA, 0);
    EXPECT_EQ(f.b[1].CRRLoad, 0);
    EXPECT_FALSE(std::isnan(f.b[1].CRRLoad));
    // A waiver on it likewise.
    TCRRFixture w;
    w.b.push_back(Element("WBOL", "WD", 3, 3));
    CalcCRR(Load(EncodeDate(2025, 3, 1)), w.b, w.lives, w.rates);
    EXPECT_EQ(w.b[2].CRRLoad, 0);
}

TEST(CRRTest, TermsOfWholeLifeAndSecondDeath) {
    struct Case {
        const char* table;
        const char* type;
        int anb1, anb2;
        int n, n2;
    } cases[] = {{"WDLS", "HL", 30, 30, 50, 50}, {"WDLS", "HL", 70, 70, 20, 45},
                 {"WDLT", "HL", 40, 60, 60, 60}, {"WDLT", "HL", 20, 30, 75, 80},
                 {"WDLT", "TR", 40, 60, 10, 60}};
    for (const Case& c : cases) {
        TCRRFixture f;
        // WDLT is not in the fixture's table, and without this entry its rates would be empty.
        f.rates.Base[c.table] = 0.002;
        f.lives = Lives(c.anb1, c.anb2);
        // The cover term is 10 in every case: the HL rows get their terms from the ages instead,
        // while the TR row keeps N at 10 and only its N2 goes beyond, to 60.
        f.b[1] = Element(c.table, c.type, 1, 10);
        f.b[1].IDLife2 = 2;
        CalcCRR(Load(), f.b, f.lives, f.rates);
        EXPECT_EQ(f.b[1].N, c.n) << c.table << " " << c.type << " " << c.anb1;
        EXPECT_EQ(f.b[1].N2, c.n2) << c.table << " " << c.type << " " << c.anb1;
        EXPECT_GT(f.b[1].CRRLoad, 0) << c.table;
    }
}

TEST(CRRTest, FixedRatesAndSpecialElements) {
    TCRRFixture f;
    f.rates.Yaf = 1.2;
    f.rates.Table = 23;
    f.b.push_back(Element("WBOL", "WR", 3, 3));
    f.b.push_back(Element("IMVS", "SU", 3, 12));
    f.b.push_back(Element("TDCH", "FC", 3, 3));
    TCRRRequest yearly = Load();
    // Brings in the yearly factor of 1.2 set above.
    yearly.Freq = 1;
    CalcCRR(yearly, f.b, f.lives, f.rates);
    // WBOL has no entry in Base, so this rate does not come from decrements.
    EXPECT_DOUBLE_EQ(f.b[2].CRRLoad, 0.0097);
    // The load request alone sets both rates of this element to 1, without the yearly factor, and
    // N2 follows its own cover of 12 rather than the main benefit's 3.
    EXPECT_EQ(f.b[3].CRRLoad, 1);
    EXPECT_EQ(f.b[3].CRRInactive, 1);
    EXPECT_EQ(f.b[3].N2, 12);
    EXPECT_DOUBLE_EQ(f.b[4].CRRLoad, 2.4);  // round5(23 / 11.5 x 1.2)
    TCRRRequest inactive = yearly;
    inactive.Request = "CRRINACTIVE";
    CalcCRR(inactive, f.b, f.lives, f.rates);
    EXPECT_DOUBLE_EQ(f.b[4].CRRInactive, 2);  // the table value without the yearly factor
    // The yearly factor scales a lump sum too: 1.68128 unrounded x 1.2.
    EXPECT_NEAR(f.b[1].CRRInactive, 2.01754, 1e-12);
}

TEST(CRRTest, WaiverOnWholeLifeWaivesToNinety) {
    TCRRFixture f;
    // A zero main rate leaves only the rider's 0.01 to reduce survival, which keeps the hand
    // calculation below to one factor of 0.99.
    f.rates.Base = {{"WDLS", 0.0}, {"WBOL", 0.01}};
    f.rates.Interest = 0;
    f.b[1] = Element("WDLS", "HL", 1, 50);
    f.b.push_back(Element("WBOL", "WD", 3, 50));
    CalcCRR(Load(), f.b, f.lives, f.rates);
    // N = min(main N 40, 50); with no interest year t waives 50 - t premiums.
    EXPECT_EQ(f.b[2].N, 40);
    double bigA = 0, p = 1, smallA = 0;
    for (int t = 0; t < 40; ++t) {
        // Year 0 adds 0.01 x 50 = 0.5, year 1 adds 0.99 x 0.01 x 49 = 0.4851, and the last, t =
        // 39, still waives 11 premiums. Each step is rounded to nine decimals because the 1e-12
        // tolerance would expose any difference in rounding.
        bigA = std::round((bigA + p * 0.01 * (50 - t)) * 1e9) / 1e9;
        smallA = std::round((smallA + p) * 1e9) / 1e9;
        // Reduced only after both sums have used it, so year 0 counts in full.
        p = std::round(p * 0.99 * 1e9) / 1e9;
    }
    EXPECT_NEAR(f.b[2].BigA, bigA, 1e-12);
    // A waiver's rate is the plain quotient to five decimals, without the 10000 / 11.5 of the lump
    // sums.
    EXPECT_NEAR(f.b[2].CRRLoad, std::round(bigA / smallA * 1e5) / 1e5, 1e-12);
}

TEST(CRRTest, SinglePremiumWithoutAStepTermIsRefused) {
    TCRRFixture f;
    f.b[1].FundingOption = "SPLV";
    f.b[1].SteppedTerm = 0;
    // One year has run and two of the three are outstanding, so the refusal does not come from an
    // empty term.
    EXPECT_THROW(CalcCRR(Load(EncodeDate(2023, 3, 1)), f.b, f.lives, f.rates), EArgumentOutOfRangeException);
}

}  // namespace
}  // namespace vx::engine
