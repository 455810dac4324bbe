// The illustration's growth schedules, shown years, booster accumulation and booster
// table, the gross-rate cap and the rounding, each against figures worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/illustrativevalues.h"
#include "engine/pmvalues.h"
#include "engine/tests/illustrationtables.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/dataentity.h"
#include "testsupport/testsupport.h"

namespace vx::engine {
namespace {

// An illustration table with the caller's columns.
struct TIllTable : vx::testing::TIllustrationTable {
    // Fills only these five columns; the rest of the row is left unset, which is enough for the
    // cap and rounding tests.
    void Add(const char* code, double low, double high, double cashLow, double cashHigh) {
        t.Append();
        t.FieldByName("MTABLECODE").SetAsString(code);
        t.FieldByName("MLOWRATE").SetAsFloat(low);
        t.FieldByName("MHIGHRATE").SetAsFloat(high);
        t.FieldByName("MCASHLOW").SetAsFloat(cashLow);
        t.FieldByName("MCASHHIGH").SetAsFloat(cashHigh);
        t.Post();
    }
    int Rows() const { return t.RecordCount(); }
    // Record numbers start at 1. F, Null and S read whichever row is current, so a test must
    // choose one here first.
    void Row(int recNo) { t.SetRecNo(recNo); }
    double F(const char* c) { return t.FieldByName(c).AsFloat(); }
    // Needed beside F because an empty cell and a stored 0 are different results in these tests.
    bool Null(const char* c) { return t.FieldByName(c).IsNull(); }
    std::string S(const char* c) { return t.FieldByName(c).AsString(); }
};

using TBoosterTable = vx::testing::TBoosterTable;

TEST(GrowthScheduleTest, AmountsGrowBySevenAndAHalfPercentFromTheFirstYearsShare) {
    struct Case {
        double amount;
        int term;
        std::vector<double> expected;
    };
    // The divisor f is the sum of the growth powers over the term: 1 + 1.075 + 1.155625 = 3.230625
    // for three years. Each later year grows from the rounded amount before it: 309.54 x 1.075 =
    // 332.7555 gives 332.76, where the unrounded 309.5376 would give 332.75. The rounded years can
    // therefore miss the total by cents, here 1000.02. A term of 0 or less gives no years.
    const std::vector<Case> cases{
        // f = 3.230625: 1000 / f = 309.5375; x 1.075 = 332.7555; x 1.075 = 357.7170.
        {1000, 3, {309.54, 332.76, 357.72}},
        // f = 2.075: 4819.277 -> 4819.28; x 1.075 = 5180.726 -> 5180.73.
        {10000, 2, {4819.28, 5180.73}},
        {5000, 1, {5000}},
        {5000, 0, {}},
        {5000, -2, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = GrowthScheduleAmounts(c.amount, c.term);
        // Stops the test on a wrong count, as the loop below indexes got by the expected size.
        ASSERT_EQ(got.size(), c.expected.size()) << c.amount << "/" << c.term;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << i;
    }
}

TEST(GrowthScheduleTest, RowsCarryOnlyYearDurationAndCover) {
    TIllTable ill;
    // The last two arguments are the benefit and life sequence numbers, in that order; the values
    // "4" and "2" differ so that a swap would show.
    AppendGrowthSchedule(ill.t, "GVDL", 1000, 3, "4", "2");
    ASSERT_EQ(ill.Rows(), 3);
    const double amounts[] = {309.54, 332.76, 357.72};
    for (int y = 1; y <= 3; ++y) {
        ill.Row(y);
        EXPECT_EQ(ill.S("MTABLECODE"), "GVDL");
        EXPECT_EQ(ill.S("MYEAR"), std::to_string(y));
        EXPECT_EQ(ill.F("MAGE"), 0);
        // The year column counts from 1 but the duration from 0, so year 1 has duration 0.
        EXPECT_EQ(ill.F("MDURATION"), y - 1);
        EXPECT_DOUBLE_EQ(ill.F("MSUMASSURED"), amounts[y - 1]);
        EXPECT_EQ(ill.S("MBNFTSEQNO"), "4");
        EXPECT_EQ(ill.S("MLIFESEQNO"), "2");
        // These columns must hold a written 0 and not stay empty, hence the null check before the
        // value.
        for (const char* c : {"MLOWRATE", "MHIGHRATE", "MCASHLOW", "MCASHHIGH", "MPREMIUM", "MSUMASSUREDR1",
                              "MSUMASSUREDR2", "MEXITFEEPERC"}) {
            EXPECT_FALSE(ill.Null(c)) << c;
            EXPECT_EQ(ill.F(c), 0) << c;
        }
    }
}

TEST(IllustrationRowTest, RiderCoversShowOnlyForRidersWithATableCode) {
    TIllTable ill;
    // One record feeds all three rows. Both riders carry a sum assured throughout, and only the
    // table codes change between the calls, so a cover missing from a row is due to its code.
    TIllustrativeValues y;
    y.TableCode = "WDLS", y.Year = "2023", y.Age = 41, y.Duration = 2, y.LowRate = 6, y.HighRate = 10;
    y.CashLow = 100, y.CashHigh = 200, y.Premium = 300, y.SumAssured = 400000, y.ExitFeePerc = 0.125;
    y.R1Sumassured = 50000, y.R1TableCode = "DALF", y.R2Sumassured = 70000;  // no second rider code
    // The empty second member means the year brings no first-rider cover of its own, so the
    // rider's sum assured and code decide.
    AppendIllustrationRow(ill.t, {y, {}}, "1", "3");
    y.R1TableCode = "", y.R2TableCode = "BALD";
    AppendIllustrationRow(ill.t, {y, {}}, "1", "3");
    // The explicit 321 wins although R1TableCode is empty here, which would otherwise write 0.
    AppendIllustrationRow(ill.t, {y, 321.0}, "1", "3");  // an education benefit's claim
    ill.Row(1);
    EXPECT_EQ(ill.S("MTABLECODE"), "WDLS");
    EXPECT_EQ(ill.S("MYEAR"), "2023");
    EXPECT_EQ(ill.F("MAGE"), 41);
    EXPECT_EQ(ill.F("MDURATION"), 2);
    EXPECT_EQ(ill.F("MLOWRATE"), 6);
    EXPECT_EQ(ill.F("MHIGHRATE"), 10);
    EXPECT_EQ(ill.F("MCASHLOW"), 100);
    EXPECT_EQ(ill.F("MCASHHIGH"), 200);
    EXPECT_EQ(ill.F("MPREMIUM"), 300);
    EXPECT_EQ(ill.F("MSUMASSURED"), 400000);
    EXPECT_EQ(ill.F("MSUMASSUREDR1"), 50000);
    // R2Sumassured was 70000, but without a second rider code the row shows 0.
    EXPECT_EQ(ill.F("MSUMASSUREDR2"), 0);
    EXPECT_EQ(ill.S("MTABLECODER1"), "DALF");
    // The exit fee is held as a fraction and written as a percentage: 0.125 becomes 12.5.
    EXPECT_DOUBLE_EQ(ill.F("MEXITFEEPERC"), 12.5);
    EXPECT_EQ(ill.S("MBNFTSEQNO"), "1");
    EXPECT_EQ(ill.S("MLIFESEQNO"), "3");
    ill.Row(2);
    EXPECT_EQ(ill.F("MSUMASSUREDR1"), 0);
    EXPECT_EQ(ill.F("MSUMASSUREDR2"), 70000);
    ill.Row(3);
    EXPECT_EQ(ill.F("MSUMASSUREDR1"), 321);
}

// Years 0..last with Duration = year and an exit fee until (not including) feeEndsAt.
std::vector<TIllustrativeValues> Years(int last, int feeEndsAt = 1000) {
    // One more element than last, because year 0 is included and the index equals the year.
    std::vector<TIllustrativeValues> v(static_cast<std::size_t>(last) + 1);
    for (int y = 0; y <= last; ++y) {
        v[y].Year = std::to_string(y);
        v[y].Duration = y;
        // Year 1 holds 2000 and year 3 holds 4000; the income cover test relies on these figures,
        // and the education test on the claim of 7 x 2 = 14 in year 2.
        v[y].SumAssured = 1000.0 * (y + 1);
        v[y].ClaimAmount = 7.0 * y;
        // The default feeEndsAt of 1000 lies beyond any year built here, so the fee then never
        // ends.
        v[y].ExitFeePerc = y < feeEndsAt ? 0.01 : 0;
    }
    return v;
}

// Joins the chosen years with commas, so that one string comparison checks their number, order and
// content.
std::string YearsOf(const std::vector<TShownYear>& rows) {
    std::string s;
    for (const auto& r : rows) s += (s.empty() ? "" : ",") + r.Year.Year;
    return s;
}

TEST(IllustrationRowTest, ChoiceOfTheYearsShown) {
    struct Case {
        const char* name;
        TIllustrationRowChoice choice;
        int last, feeEndsAt;
        const char* years;
    };
    // Sets both term types alike; the special quotes below then change only TermTypeTemp to "HL".
    auto choice = [](const char* code, const char* type) {
        TIllustrationRowChoice c;
        c.Description = code, c.TermType = type, c.TermTypeTemp = type, c.ExitTerm = 87.9;
        return c;
    };
    // The special quotes are built from one another by copying, so each differs from its source in
    // just the fields set after the copy. "HMWF" shows years 21 to 25 besides its duration of 15,
    // while "WDLS" depends on its step term.
    TIllustrationRowChoice special = choice("HMWF", "TR");
    special.SpecialQuote = true, special.SpecialQuoteDuration = 15, special.TermTypeTemp = "HL";
    TIllustrationRowChoice specialStepped = choice("WDLS", "TR");
    specialStepped.SpecialQuote = true, specialStepped.SpecialQuoteDuration = 15, specialStepped.TermTypeTemp = "HL";
    specialStepped.StepTerm = 10;
    TIllustrationRowChoice specialOther = specialStepped;
    specialOther.StepTerm = 5;
    TIllustrationRowChoice noDuration = special;
    noDuration.SpecialQuoteDuration = 0;
    // No case shows year 0. Annuities show years 1 to 10, then every fifth year and the last one,
    // so 32 follows 30. A shown year without exit fee is the last: with the fee ending in year 12,
    // years 11 and 12 are not shown, and the list runs on to 15, the first shown year that is free
    // of it.
    const std::vector<Case> cases{
        {"risk benefit: durations 1 to 25", choice("WDLS", "TR"), 30, 1000,
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"},
        {"recurring annuity of term 25", choice("RFTA", "UA"), 25, 1000, "1,2,3,4,5,6,7,8,9,10,15,20,25"},
        {"recurring annuity, beyond 25 years too", choice("RFTA", "UA"), 32, 1000,
         "1,2,3,4,5,6,7,8,9,10,15,20,25,30,32"},
        {"annuity: the first year without exit fee is the last shown", choice("RFTA", "UA"), 25, 8,
         "1,2,3,4,5,6,7,8"},
        {"annuity: a year without fee that is not shown ends nothing", choice("RFTA", "UA"), 25, 12,
         "1,2,3,4,5,6,7,8,9,10,15"},
        {"investment: every year to 25 until the fee ends", choice("IMVS", "SU"), 30, 20,
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"},
        {"special quote: home wealth years 21-25 always", special, 30, 1000,
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,21,22,23,24,25"},
        {"special quote, step term 10: to 25", specialStepped, 30, 1000,
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"},
        {"special quote, another step term: to the duration", specialOther, 30, 1000,
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
        {"special quote without a duration: the normal road", noDuration, 27, 1000,
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, so no choice works on years that an earlier one has handled.
        std::vector<TIllustrativeValues> years = Years(c.last, c.feeEndsAt);
        EXPECT_EQ(YearsOf(ChooseIllustrationYears(years, c.choice)), c.years) << c.name;
    }
}

TEST(IllustrationRowTest, AnnuitiesShowMonthsAndTheExitTermWhereTheFeeEnds) {
    std::vector<TIllustrativeValues> years = Years(25, 8);
    TIllustrationRowChoice c;
    c.Description = "RFTA", c.TermType = "UA", c.ExitTerm = 87.9;
    const std::vector<TShownYear> rows = ChooseIllustrationYears(years, c);
    ASSERT_EQ(rows.size(), 8u);
    // Annuity durations are turned from years into months: 1 x 12 = 12, and 7 x 12 = 84 for the
    // seventh row.
    EXPECT_EQ(rows[0].Year.Duration, 12);
    EXPECT_EQ(rows[6].Year.Duration, 84);
    // Year 8 is the first without a fee, so it shows the exit term of 87.9 cut to 87 and not 8 x
    // 12 = 96.
    EXPECT_EQ(rows[7].Year.Duration, 87);  // the whole part of the exit-fee term
    EXPECT_EQ(years[7].Duration, 7);  // the projection's own years stay as they were
}

TEST(IllustrationRowTest, EducationBenefitShowsItsClaimAsFirstRiderCover) {
    std::vector<TIllustrativeValues> years = Years(3);
    TIllustrationRowChoice c;
    c.Description = "EDPR", c.TermType = "EP";
    const auto rows = ChooseIllustrationYears(years, c);
    ASSERT_EQ(rows.size(), 3u);
    // Year 2 claims 7 x 2 = 14. It travels in FirstRiderCover because the rider code is empty, and
    // AppendIllustrationRow would write 0 for the rider's own cover.
    EXPECT_EQ(rows[1].FirstRiderCover, 14.0);
    EXPECT_TRUE(rows[1].Year.R1TableCode.empty());
}

TEST(IllustrationRowTest, EscalatingIncomeCoverIsSpreadOverThePaymentTerm) {
    // The spread applies to "WDIB" with growth "PFIX" or "PVPI" and a payment term above 0. Level
    // growth, another code, or a payment term of 0, which could not be divided by, leaves the sum
    // assured as projected.
    struct Case {
        const char* code;
        const char* growth;
        int paymentTerm;
        double year3;
    };
    // Year 1 holds 2000, year 3 holds 4000: (4000 - 2000) / 4 + 2000 = 2500.
    const std::vector<Case> cases{
        {"WDIB", "PFIX", 4, 2500}, {"WDIB", "PVPI", 4, 2500}, {"WDIB", "LEVL", 4, 4000},
        {"WDIB", "PFIX", 0, 4000}, {"WDLS", "PFIX", 4, 4000},
    };
    for (const Case& c : cases) {
        std::vector<TIllustrativeValues> years = Years(3);
        TIllustrationRowChoice ch;
        ch.Description = c.code, ch.TermType = "IL", ch.GrowthType = c.growth, ch.PaymentTerm = c.paymentTerm;
        const auto rows = ChooseIllustrationYears(years, ch);
        ASSERT_EQ(rows.size(), 3u);
        // Year 1 is the base of the spread and so never changes: (2000 - 2000) / 4 + 2000 = 2000.
        EXPECT_DOUBLE_EQ(rows[0].Year.SumAssured, 2000) << c.code << c.growth;
        EXPECT_DOUBLE_EQ(rows[2].Year.SumAssured, c.year3) << c.code << c.growth << c.paymentTerm;
    }
}

// Years 0..last, each with booster premiums 100 (benefit) and 40 (rider), age 60 + y.
std::vector<TIllustrativeValues> BoosterYears(int last) {
    std::vector<TIllustrativeValues> v(static_cast<std::size_t>(last) + 1);
    // Starts at year 1; year 0 keeps a default record without booster premiums.
    for (int y = 1; y <= last; ++y) {
        v[y].Age = 60 + y;
        // The entry number in a run indexes this list: 0 is a blank place, 1 the benefit and 2 the
        // rider, and entry 5 in the cases below does not exist.
        v[y].BoosterPremiums = {{"", 0}, {"RFTA", 100}, {"CACL", 40}};
    }
    return v;
}

TEST(BoosterTest, AccumulatesPremiumTimesRateTimesYearsLeft) {
    struct Case {
        const char* name;
        int last, N, H, term;
        bool wholeLife, rider;
        std::size_t entry;
        std::vector<double> values;
        double amount;
    };
    // Each year adds premium x rate x m x payments a year to a running total, and years with no m
    // left add nothing. The amount returned is the total at the moment the run closes, so a run
    // that never closes returns 0 although its row is filled, as the rider without a last-year
    // rule shows with 180 against 0.
    const std::vector<Case> cases{
        // m = 4,3,2,1,0: 100 x 0.015 x m x 12 = 72, 54, 36, 18, 0; closes at m = 0.
        {"to the horizon", 5, 5, 5, 5, false, false, 1, {0, 72, 126, 162, 180, 180}, 180},
        // m = min(3 - y, 5 - y) = 2, 1, 0, -1, -2: closes in year 3, then carries.
        {"term shorter than the horizon", 5, 5, 5, 3, false, false, 1, {0, 36, 54, 54, 54, 54}, 54},
        // Whole life: m = H - y whatever the term.
        {"whole life", 5, 5, 5, 1, true, false, 1, {0, 72, 126, 162, 180, 180}, 180},
        // Entry 2: 40 x 0.015 x m x 12 = 28.8 m.
        {"rider entry", 5, 5, 5, 5, false, true, 2, {0, 28.8, 50.4, 64.8, 72, 72}, 72},
        // N = 4 < H = 5 with years left: the benefit closes in its last year ...
        {"benefit closes in the last year", 4, 4, 5, 10, false, false, 1, {0, 72, 126, 162, 180}, 180},
        // ... a rider does not, the illustration (5 entries) not being shorter than H.
        {"rider: no last-year rule", 4, 4, 5, 10, false, true, 1, {0, 72, 126, 162, 180}, 0},
        // Years past the illustration carry the last value; a short illustration closes it.
        {"beyond the illustration", 2, 4, 6, 10, false, true, 1, {0, 90, 162, 162, 162}, 162},
        {"no booster premium entry", 3, 3, 3, 3, false, false, 5, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        TBoosterValues row;
        TBoosterRun run;
        run.Entry = c.entry, run.N = c.N, run.H = c.H, run.Term = c.term, run.WholeLife = c.wholeLife;
        run.Freq = 12, run.IsRider = c.rider;
        // A fixed rate keeps these cases to the timing; how the rate depends on the year is tested
        // separately.
        run.Rate = [](std::int32_t, const TIllustrativeValues&) { return 0.015; };
        const double amount = AccumulateBooster(row, BoosterYears(c.last), run);
        // The row has a place for year 0 as well, always 0 here, so its index is the year.
        ASSERT_EQ(row.values.size(), c.values.size()) << c.name;
        for (std::size_t y = 0; y < c.values.size(); ++y) EXPECT_NEAR(row.values[y], c.values[y], 1e-9) << c.name << y;
        EXPECT_NEAR(amount, c.amount, 1e-9) << c.name;
    }
}

TEST(BoosterTest, AnnualPremiumsAndTheYearsRecordReachTheRate) {
    TBoosterValues row;
    TBoosterRun run;
    // Entry is not set, and the result below matches the benefit's premium of 100, so that is the
    // default. A frequency of 1 makes the annual figures twelve times smaller than monthly ones
    // would be.
    run.N = 3, run.H = 3, run.Term = 3, run.Freq = 1;
    std::vector<int> ages;
    // Records the age it is handed, to prove that each year's own record arrives and not the first
    // one's.
    run.Rate = [&](std::int32_t y, const TIllustrativeValues& r) {
        ages.push_back(r.Age);
        return y == 1 ? 0.03 : 0.045;
    };
    // 100 x 0.03 x 2 = 6; 100 x 0.045 x 1 = 4.5; m = 0.
    EXPECT_DOUBLE_EQ(AccumulateBooster(row, BoosterYears(3), run), 10.5);
    // The rate is asked once a year from year 1 on, even in year 3, where m is 0 and the rate has
    // no effect.
    EXPECT_EQ(ages, (std::vector<int>{61, 62, 63}));
}

TEST(BoosterTest, Rates) {
    struct Case {
        bool rider, offer, linked, disability, pdio;
        int age;
        double rate;
    };
    // An offer gives 0.03 at any age tested, a linked benefit 0.045, and neither gives 0.015. A
    // linked disability benefit drops to 0.015 from age 65, with 64 still on 0.045. The pdio flag
    // keeps 0.045 even then, and exists for the main benefit only.
    const std::vector<Case> cases{
        {false, true, false, false, false, 70, 0.03},   {false, false, true, false, false, 70, 0.045},
        {false, false, true, true, false, 64, 0.045},   {false, false, true, true, false, 65, 0.015},
        {false, false, false, false, true, 70, 0.045},  {false, false, false, false, false, 40, 0.015},
        {false, false, true, true, true, 65, 0.045},    {true, true, false, false, false, 70, 0.03},
        {true, false, false, false, false, 40, 0.015},  {true, false, true, false, false, 70, 0.045},
        {true, false, true, true, false, 64, 0.045},    {true, false, true, true, false, 65, 0.015},
    };
    for (const Case& c : cases) {
        // The rider function has no pdio argument, so that column is ignored in the rider cases.
        const double r = c.rider ? RiderBoosterRate(c.offer, c.linked, c.disability, c.age)
                                 : BenefitBoosterRate(c.offer, c.linked, c.disability, c.pdio, c.age);
        EXPECT_DOUBLE_EQ(r, c.rate) << c.rider << c.offer << c.linked << c.disability << c.pdio << c.age;
    }
}

// Year y holds 10 x y, so a figure in a column tells which year it was taken from: 180 can only be
// year 18.
TBoosterValues Tens(const char* code, const char* level, int last) {
    TBoosterValues r{code, level, {}};
    for (int y = 0; y <= last; ++y) r.values.push_back(10.0 * y);
    return r;
}

TEST(BoosterTableTest, FinalValueGoesIntoTheColumnItsYearFallsInto) {
    // The nine columns stand for years 1 to 5, 10, 15, 20 and 25. The final year takes the first
    // column that reaches it: year 7 goes into the sixth column with 70, and year 18 into the
    // eighth with 180 after 100 and 150. That column's number is returned.
    struct Case {
        int colMax;
        std::vector<double> cols;
        int colNumber;
    };
    // Values 10 x year to year 25; -1 is an empty column.
    const std::vector<Case> cases{
        {3, {10, 20, 30, -1, -1, -1, -1, -1, -1}, 3},
        {5, {10, 20, 30, 40, 50, -1, -1, -1, -1}, 5},
        {7, {10, 20, 30, 40, 50, 70, -1, -1, -1}, 6},
        {10, {10, 20, 30, 40, 50, 100, -1, -1, -1}, 6},
        {12, {10, 20, 30, 40, 50, 100, 120, -1, -1}, 7},
        {18, {10, 20, 30, 40, 50, 100, 150, 180, -1}, 8},
        {20, {10, 20, 30, 40, 50, 100, 150, 200, -1}, 8},
        {25, {10, 20, 30, 40, 50, 100, 150, 200, 250}, 9},
    };
    for (const Case& c : cases) {
        TBoosterTable b;
        std::vector<TBoosterValues> rows{Tens("RFTA", "M", c.colMax)};
        // Both are passed by reference; -7 is no possible column number, so an unwritten result
        // would show.
        std::int32_t colMax = c.colMax, colNumber = -7;
        // Alignment comes before writing, because the writer reads the final value at index colMax
        // of each row.
        AlignBoosterColumns(rows, colMax);
        WriteBoosterTable(b.t, rows, true, 0, colMax, colNumber);
        ASSERT_EQ(b.t.RecordCount(), 1);
        EXPECT_EQ(b.Cols(1), c.cols) << c.colMax;
        EXPECT_EQ(colNumber, c.colNumber) << c.colMax;
        EXPECT_EQ(b.t.FieldByName("TABLECODE").AsString(), "RFTA");
        EXPECT_EQ(b.t.FieldByName("BENEFITLEVEL").AsString(), "M");
    }
}

TEST(BoosterTableTest, ShorterRowsAreAlignedToTheLongestAnnuity) {
    // A rider row of 3 years beside a benefit of 7: its last value moves to year 7.
    std::vector<TBoosterValues> rows{Tens("RFTA", "M", 7), Tens("CACL", "S", 3)};
    AlignBoosterColumns(rows, 7);
    ASSERT_EQ(rows[1].values.size(), 8u);
    // The years between the row's own end and the common end are filled with 0, and the last value
    // is repeated at the end: 30 stays in year 3 and appears again in year 7.
    EXPECT_EQ(rows[1].values, (std::vector<double>{0, 10, 20, 30, 0, 0, 0, 30}));
    TBoosterTable b;
    std::int32_t colMax = 7, colNumber = 0;
    WriteBoosterTable(b.t, rows, true, 0, colMax, colNumber);
    // Years 4 and 5 read the filled-in zeros, year 6 has no column, and year 7 lands in the sixth,
    // where 30 shows.
    EXPECT_EQ(b.Cols(2), (std::vector<double>{10, 20, 30, 0, 0, 30, -1, -1, -1}));
    EXPECT_EQ(b.t.FieldByName("BENEFITLEVEL").AsString(), "S");
}

TEST(BoosterTableTest, WithoutAnnuityEachRowRunsToTheHorizon) {
    // H = 12 beyond the row's 6 years: the years past it and the final column read 0.
    std::vector<TBoosterValues> rows{Tens("IMVS", "M", 6)};
    TBoosterTable b;
    // Starts at 0 because without an annuity the writer works out colMax itself, as the larger of
    // the horizon and the row's last year.
    std::int32_t colMax = 0, colNumber = 0;
    WriteBoosterTable(b.t, rows, false, 12, colMax, colNumber);
    EXPECT_EQ(colMax, 12);
    EXPECT_EQ(colNumber, 7);
    // The value 60 of year 6 appears nowhere: no column stands for that year, and the row is not
    // aligned, so the final column for year 12 has nothing to read.
    EXPECT_EQ(b.Cols(1), (std::vector<double>{10, 20, 30, 40, 50, 0, 0, -1, -1}));
    // A longer row sets its own final column.
    rows = {Tens("IMVS", "M", 16)};
    TBoosterTable b2;
    WriteBoosterTable(b2.t, rows, false, 12, colMax, colNumber);
    // 16 years exceed the horizon of 12, so the row decides: 150 stands in the column for year 15
    // and the final 160 in the next.
    EXPECT_EQ(colMax, 16);
    EXPECT_EQ(colNumber, 8);
    EXPECT_EQ(b2.Cols(1), (std::vector<double>{10, 20, 30, 40, 50, 100, 150, 160, -1}));
}

TEST(BoosterTableTest, ValuesAreWholeNumbersAndNoRowLeavesTheColumnNumber) {
    TBoosterTable b;
    // Halves go away from zero on both sides: 10.5 becomes 11 and -3.5 becomes -4, while 20.49
    // drops to 20.
    std::vector<TBoosterValues> rows{{"RFTA", "M", {0, 10.5, 20.49, -3.5}}};
    std::int32_t colMax = 3, colNumber = 0;
    WriteBoosterTable(b.t, rows, true, 0, colMax, colNumber);
    EXPECT_EQ(b.Cols(1), (std::vector<double>{11, 20, -4, -1, -1, -1, -1, -1, -1}));
    // With no rows there is no final column to report, so the caller's 4 must survive the call.
    std::int32_t untouched = 4;
    TBoosterTable empty;
    WriteBoosterTable(empty.t, {}, true, 0, colMax, untouched);
    EXPECT_EQ(untouched, 4);
    EXPECT_EQ(empty.t.RecordCount(), 0);
}

TEST(GrossRateCapTest, RatesAboveTheMaximaAreCappedAndTheInvestmentRowsFollow) {
    struct Case {
        const char* name;
        double grossL, grossH, inflL, inflH;
        // expected afterwards
        double grossL2, grossH2, inflL2, inflH2;
        bool boostersCleared;
        double fL, fH;  // factors on the investment rows
    };
    // Maxima 8 and 12.
    const std::vector<Case> cases{
        // newLow = 8 - (9 - 5) = 4, fL = 4 / 5 = 0.8.
        {"low above", 9, 11, 5, 5, 8, 11, 4, 5, true, 0.8, 1},
        // newHigh = 12 - (13 - 6) = 5, fH = 5 / 6 = 0.8333 -> 0.83.
        {"high above", 7, 13, 5, 6, 7, 12, 5, 5, true, 1, 0.83},
        {"both above", 9, 13, 5, 6, 8, 12, 4, 5, true, 0.8, 0.83},
        {"at the maxima", 8, 12, 5, 6, 8, 12, 5, 6, false, 1, 1},
        // No inflation to scale by: capped, rows unchanged.
        {"low above, no inflation", 9, 11, 0, 5, 8, 11, -1, 5, true, 1, 1},
    };
    for (const Case& c : cases) {
        TIllTable ill;
        // The first two rows are investment rows, which the factors scale; "WDLS" must come
        // through unchanged. Different figures in each row show a mix-up.
        ill.Add("RFTA", 10, 20, 1000, 2000);
        ill.Add("IMVS", 5, 15, 500, 1500);
        ill.Add("WDLS", 10, 20, 1000, 2000);
        // The booster rates start at 3 and 4, so that clearing them to 0 can be told from leaving
        // them alone.
        double gL = c.grossL, gH = c.grossH, iL = c.inflL, iH = c.inflH, bL = 3, bH = 4;
        TPMValuesDSNImpl::CheckGrossRateRIR(8, 12, gL, gH, iL, iH, bL, bH, ill.table);
        EXPECT_DOUBLE_EQ(gL, c.grossL2) << c.name;
        EXPECT_DOUBLE_EQ(gH, c.grossH2) << c.name;
        EXPECT_DOUBLE_EQ(iL, c.inflL2) << c.name;
        EXPECT_DOUBLE_EQ(iH, c.inflH2) << c.name;
        EXPECT_EQ(bL, c.boostersCleared ? 0 : 3) << c.name;
        EXPECT_EQ(bH, c.boostersCleared ? 0 : 4) << c.name;
        const double base[3][4] = {{10, 20, 1000, 2000}, {5, 15, 500, 1500}, {10, 20, 1000, 2000}};
        for (int r = 0; r < 3; ++r) {
            ill.Row(r + 1);
            // The low factor touches only the low rate and low cash value, the high factor only
            // the high ones.
            const double fL = r < 2 ? c.fL : 1, fH = r < 2 ? c.fH : 1;
            EXPECT_NEAR(ill.F("MLOWRATE"), base[r][0] * fL, 1e-9) << c.name << r;
            EXPECT_NEAR(ill.F("MHIGHRATE"), base[r][1] * fH, 1e-9) << c.name << r;
            EXPECT_NEAR(ill.F("MCASHLOW"), base[r][2] * fL, 1e-9) << c.name << r;
            EXPECT_NEAR(ill.F("MCASHHIGH"), base[r][3] * fH, 1e-9) << c.name << r;
        }
    }
}

TEST(GrossRateCapTest, MaximaComeFromTheTariffsGeneralCodes) {
    testing::TTempDir temp;
    testing::TProductModelTestEnvironment pm{temp.File("pm"), testing::TPMContent::SampleProductLine};
    // Drops cached rows first, so that the maxima are read from this test's own database.
    TDBCache::ClearDBCache();
    double low = -1, high = -1;
    TPMValuesDSNImpl::GetMXGRValues(low, high);
    EXPECT_DOUBLE_EQ(low, 8);
    EXPECT_DOUBLE_EQ(high, 12);
    // A row of another tariff date does not count; a missing row reads 0.
    pm.Exec("update fpdgencdpf set gcdrtedte = '2020-01-01' where gcdcdetyp = 'MXGR' and gcdgencde = 'HIGR'");
    TPMValuesDSNImpl::GetMXGRValues(low, high);
    EXPECT_DOUBLE_EQ(low, 8);
    EXPECT_DOUBLE_EQ(high, 0);
    // The lookup overload caps with them.
    TIllTable ill;
    ill.Add("RFTA", 10, 20, 1000, 2000);
    // The high maximum now reads 0, so the high gross rate is 0 as well: it equals its maximum and
    // is not capped, leaving the low side alone to be tested.
    double gL = 9, gH = 0, iL = 5, iH = 5, bL = 1, bH = 1;
    TPMValuesDSNImpl::CheckGrossRateRIR(gL, gH, iL, iH, bL, bH, ill.table);
    EXPECT_DOUBLE_EQ(gL, 8);
    EXPECT_DOUBLE_EQ(iL, 4);
    ill.Row(1);
    // The low factor is 4 / 5 = 0.8, so 1000 becomes 800.
    EXPECT_DOUBLE_EQ(ill.F("MCASHLOW"), 800);
    // Leaves nothing of the temporary database in the cache for later tests.
    TDBCache::ClearDBCache();
}

TEST(RoundIllustrativeValuesTest, RoundsHalfAwayFromZeroAndClearsZeros) {
    struct Case {
        int places;
        double in, out;  // out 0: cleared
    };
    // Negative places count decimals and positive ones powers of ten, so 2 rounds to hundreds. In
    // binary 1.005 and 2.675 lie just below the written figure, and plain scaling and rounding can
    // lose the half; 1.01 and 2.68 are still required. 12.3449 must be rounded in one step, since
    // going through 12.345 would give 12.35.
    const std::vector<Case> cases{
        {-2, 1.005, 1.01}, {-2, -1.005, -1.01}, {-2, 2.675, 2.68}, {-2, 0.004, 0}, {-2, 12.3449, 12.34},
        {2, 1249.99, 1200}, {2, 1250, 1300},    {2, -1250, -1300}, {2, 49.99, 0},  {0, 0.5, 1},
    };
    for (const Case& c : cases) {
        TIllTable ill;
        ill.Add("WDLS", c.in, c.in, c.in, c.in);
        ill.t.Append();
        ill.t.FieldByName("MTABLECODE").SetAsString("EMPTY");  // empty cells stay empty
        ill.t.Post();
        TPMValuesDSNImpl::RoundIllustrativeValues(c.places, ill.table);
        ill.Row(1);
        for (const char* col : {"MLOWRATE", "MHIGHRATE", "MCASHLOW", "MCASHHIGH"}) {
            // A value that rounds to 0 is emptied rather than stored as 0: 49.99 is nearer to 0
            // than to 100.
            if (c.out == 0) {
                EXPECT_TRUE(ill.Null(col)) << c.places << " " << c.in << col;
            } else {
                EXPECT_DOUBLE_EQ(ill.F(col), c.out) << c.places << " " << c.in << col;
            }
        }
        ill.Row(2);
        // A cell that was empty from the start must not turn into a 0 on the way.
        EXPECT_TRUE(ill.Null("MLOWRATE"));
    }
}

}  // namespace
}  // namespace vx::engine
