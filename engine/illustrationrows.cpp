// The illustration's growth schedules, shown years and booster table.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/enginecodes.h"
#include "engine/illustrativevalues.h"
#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/memtable.h"

namespace vx::engine {

namespace {

// Builds the rows of the illustration list and of the booster table. A growth schedule goes
// straight from an insured amount to appended rows. Projected years take two steps:
// ChooseIllustrationYears picks and adjusts the years to show, and AppendIllustrationRow writes
// one of them. On the booster side, AccumulateBooster fills a row with running totals by year,
// AlignBoosterColumns extends short rows to a common last year, and WriteBoosterTable maps years
// to columns. In the projection and the booster totals, index 0 is a slot before year 1, so loops
// start at 1.
constexpr double kScheduleGrowth = 0.075;

void SetFloat(TMemTable& t, const char* column, double v) { t.FieldByName(column).SetAsFloat(v); }

// A projected year of a retirement annuity or an investment shows its duration in
// months; the year its exit fee ends shows the exit-fee term instead.
TIllustrativeValues InMonths(const TIllustrativeValues& year, double exitTerm) {
    TIllustrativeValues r = year;
    r.Duration = year.Duration * 12;
    // The exit term is taken as months already, without the factor 12, and its fraction is cut
    // off: 59.9 shows as 59.
    if (year.ExitFeePerc == 0) r.Duration = static_cast<std::int32_t>(std::trunc(exitTerm));
    return r;
}

}  // namespace

std::vector<double> GrowthScheduleAmounts(double InsuredAmount, std::int32_t Term) {
    std::vector<double> out;
    if (Term < 1) return out;
    // Sum of the growth factors over the term, so that the yearly amounts add up to about
    // InsuredAmount. For 1000 over 2 years f is 2.075, giving 481.93 and then 518.07.
    const double f = (std::pow(1 + kScheduleGrowth, Term) - 1) / kScheduleGrowth;
    double a = RoundToDecimals(InsuredAmount / f, 2);
    out.reserve(static_cast<std::size_t>(Term));
    for (std::int32_t y = 1; y <= Term; ++y) {
        out.push_back(a);
        // Grows from the rounded amount, so the cents lost or gained in one year carry into the
        // next and the total can differ slightly from InsuredAmount.
        a = RoundToDecimals(a * (1 + kScheduleGrowth), 2);
    }
    return out;
}

void AppendGrowthSchedule(TMemTable& MList, const std::string& Description, double InsuredAmount,
                          std::int32_t Term, const std::string& BenefitSeqNo, const std::string& LifeSeqNo) {
    const std::vector<double> amounts = GrowthScheduleAmounts(InsuredAmount, Term);
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        const auto y = static_cast<std::int32_t>(i) + 1;
        MList.Append();
        try {
            MList.FieldByName("MTABLECODE").SetAsString(Description);
            MList.FieldByName("MYEAR").SetAsString(std::to_string(y));
            MList.FieldByName("MAGE").SetAsInteger(0);
            MList.FieldByName("MDURATION").SetAsInteger(y - 1);
            for (const char* c : {"MLOWRATE", "MHIGHRATE", "MCASHLOW", "MCASHHIGH", "MPREMIUM", "MSUMASSUREDR1",
                                  "MSUMASSUREDR2", "MEXITFEEPERC"})
                SetFloat(MList, c, 0);
            SetFloat(MList, "MSUMASSURED", amounts[i]);
            MList.FieldByName("MBNFTSEQNO").SetAsString(BenefitSeqNo);
            MList.FieldByName("MLIFESEQNO").SetAsString(LifeSeqNo);
            MList.Post();
        } catch (...) {
            // Drops only the half-filled row; schedule rows posted before the failure stay in the
            // list.
            MList.Cancel();
            throw;
        }
    }
}

void AppendIllustrationRow(TMemTable& MList, const TShownYear& Shown, const std::string& BenefitSeqNo,
                           const std::string& LifeSeqNo) {
    const TIllustrativeValues& Year = Shown.Year;
    MList.Append();
    try {
        MList.FieldByName("MTABLECODE").SetAsString(Year.TableCode);
        MList.FieldByName("MYEAR").SetAsString(Year.Year);
        MList.FieldByName("MAGE").SetAsInteger(Year.Age);
        MList.FieldByName("MDURATION").SetAsInteger(Year.Duration);
        SetFloat(MList, "MLOWRATE", Year.LowRate);
        SetFloat(MList, "MHIGHRATE", Year.HighRate);
        SetFloat(MList, "MCASHLOW", Year.CashLow);
        SetFloat(MList, "MCASHHIGH", Year.CashHigh);
        SetFloat(MList, "MPREMIUM", Year.Premium);
        SetFloat(MList, "MSUMASSURED", Year.SumAssured);
        // A cover set by ChooseIllustrationYears wins even when the year has no first rider;
        // otherwise a missing rider code gives 0 whatever R1Sumassured holds.
        SetFloat(MList, "MSUMASSUREDR1",
                 Shown.FirstRiderCover ? *Shown.FirstRiderCover : Year.R1TableCode.empty() ? 0 : Year.R1Sumassured);
        SetFloat(MList, "MSUMASSUREDR2", Year.R2TableCode.empty() ? 0 : Year.R2Sumassured);
        MList.FieldByName("MBNFTSEQNO").SetAsString(BenefitSeqNo);
        MList.FieldByName("MLIFESEQNO").SetAsString(LifeSeqNo);
        MList.FieldByName("MTABLECODER1").SetAsString(Year.R1TableCode);
        MList.FieldByName("MTABLECODER2").SetAsString(Year.R2TableCode);
        // The fraction becomes per cent here: 0.05 is written as 5.
        SetFloat(MList, "MEXITFEEPERC", Year.ExitFeePerc * 100);
        MList.Post();
    } catch (...) {
        MList.Cancel();
        throw;
    }
}

// Walks the years in order, first deciding whether a year is a candidate and then how its kind of
// benefit shows it. An empty vector, or one holding only index 0, gives no rows. Years is not just
// read: the respread below writes back to it, so a second call on the same vector would spread the
// cover again.
std::vector<TShownYear> ChooseIllustrationYears(std::vector<TIllustrativeValues>& Years,
                                                const TIllustrationRowChoice& Choice) {
    std::vector<TShownYear> rows;
    const auto last = static_cast<std::int32_t>(Years.size()) - 1;
    const bool retirementAnnuity = IsUAGroupBenefitType(Choice.Description);
    const bool investment = IsSUGroupBenefitType(Choice.TermType);
    const bool education = IsEducationProviderType(Choice.TermType);
    const bool specialRoad =
        Choice.SpecialQuote && Choice.SpecialQuoteDuration != 0 && IsWholeLifeTermType(Choice.TermTypeTemp);
    const bool respread = Choice.Description == "WDIB" &&
                          (Choice.GrowthType == "PFIX" || Choice.GrowthType == "PVPI") && Choice.PaymentTerm > 0;
    const bool homeWealth = Choice.Description == "HMWF" || Choice.Description == "HMWG";
    bool feeEnded = false;  // a year without exit fee has been shown
    for (std::int32_t y = 1; y <= last; ++y) {
        TIllustrativeValues& year = Years[static_cast<std::size_t>(y)];
        if (respread && y > 1) {
            const double first = Years[1].SumAssured;
            // Divides only the growth over year 1 by the payment term: with 1000 in year 1, 1600
            // now and a term of 10, the cover becomes 1060. Year 1 is left alone because it is the
            // base for the later years.
            year.SumAssured = (year.SumAssured - first) / Choice.PaymentTerm + first;
        }
        const std::int32_t d = year.Duration;
        bool candidate;
        if (specialRoad) {
            // These years are chosen by position, not by duration, and skip the handling per
            // benefit kind further down.
            if (homeWealth && y >= 21 && y <= 25) {
                rows.push_back({year, {}});
                continue;
            }
            // A StepTerm of 10 or 15 admits durations up to 25 even when SpecialQuoteDuration is
            // shorter.
            candidate = (d >= 1 && d <= Choice.SpecialQuoteDuration) ||
                        (d >= 1 && d <= 25 && (Choice.StepTerm == 10 || Choice.StepTerm == 15));
        } else {
            candidate = d >= 1 && d <= 25;
        }
        if (retirementAnnuity) candidate = true;
        if (!candidate) continue;
        if (retirementAnnuity || investment) {
            // Thins a long projection: with 23 years, years 1 to 10, 15, 20 and 23 remain.
            if (retirementAnnuity && !(y <= 10 || y % 5 == 0 || y == last)) continue;
            if (feeEnded) continue;
            rows.push_back({InMonths(year, Choice.ExitTerm), {}});
            // Set only once a fee-free year has been shown. If the fee of a retirement annuity
            // ends in year 12, which is thinned out, year 15 is the row that closes the list.
            if (year.ExitFeePerc == 0) feeEnded = true;
        } else if (education) {
            rows.push_back({year, year.ClaimAmount});
        } else {
            rows.push_back({year, {}});
        }
    }
    return rows;
}

// Stores in Row.values[y] the booster total up to year y and returns the total at the last closing
// year, or 0 if none closes. For a whole-life run with N and H of 3, premium 100, rate 0.03 and
// Freq 12, year 1 adds 100 * 0.03 * 2 * 12 = 72, year 2 adds 36 and year 3 nothing, so 108 is
// returned.
double AccumulateBooster(TBoosterValues& Row, const std::vector<TIllustrativeValues>& Years, const TBoosterRun& Run) {
    const std::int32_t n = std::max(Run.N, 0);
    Row.values.assign(static_cast<std::size_t>(n) + 1, 0.0);
    const auto length = static_cast<std::int32_t>(Years.size());
    double amount = 0;
    for (std::int32_t y = 1; y <= n; ++y) {
        // Years left to the horizon, or to the end of the term if that is sooner. Past that point
        // m is negative and the total is carried on unchanged.
        const std::int32_t m = Run.WholeLife ? Run.H - y : std::min(Run.Term - y, Run.H - y);
        double v = Row.values[static_cast<std::size_t>(y) - 1];
        if (y < length && m >= 0) {
            const TIllustrativeValues& year = Years[static_cast<std::size_t>(y)];
            if (Run.Entry < year.BoosterPremiums.size()) {
                const double p = year.BoosterPremiums[Run.Entry].Premium;
                v += p * Run.Rate(y, year) * m * Run.Freq;
            }
        }
        Row.values[static_cast<std::size_t>(y)] = v;
        // The last year also closes with m above 0, for a benefit that is not a rider or for a
        // projection shorter than the horizon.
        const bool closes = m == 0 || (y == n && ((!Run.IsRider && m >= 1) || length < Run.H));
        if (closes) amount = v;
    }
    return amount;
}

double BenefitBoosterRate(bool Offer, bool IsLinkedBenefit, bool LongevityDisability, bool LongevityIsPDIO,
                          std::int32_t Age) {
    if (Offer) return 0.03;
    // A linked longevity disability benefit at 65 or over falls through to the next line, where
    // LongevityIsPDIO can still give 0.045 at any age.
    if (IsLinkedBenefit && (!LongevityDisability || Age < 65)) return 0.045;
    return LongevityIsPDIO ? 0.045 : 0.015;
}

double RiderBoosterRate(bool Offer, bool IsLinkedOrLongevity, bool LongevityDisability, std::int32_t Age) {
    if (Offer) return 0.03;
    if (!IsLinkedOrLongevity) return 0.015;
    return !LongevityDisability || Age < 65 ? 0.045 : 0.015;
}

void AlignBoosterColumns(std::vector<TBoosterValues>& Rows, std::int32_t ColMax) {
    if (ColMax < 0) return;
    const auto want = static_cast<std::size_t>(ColMax) + 1;
    for (TBoosterValues& r : Rows) {
        if (r.values.size() >= want) continue;
        const double last = r.values.empty() ? 0.0 : r.values.back();
        r.values.resize(want, 0.0);
        // The last total moves to index ColMax and the gap stays 0: a row ending at year 5 with
        // ColMax 20 has zeros for years 6 to 19.
        r.values[static_cast<std::size_t>(ColMax)] = last;
    }
}

void WriteBoosterTable(TMemTable& BoosterDAO, const std::vector<TBoosterValues>& Rows, bool HasRFTA,
                       std::int32_t H, std::int32_t& ColMax, std::int32_t& ColNumber) {
    auto value = [](const TBoosterValues& r, std::int32_t y) {
        if (y < 0 || static_cast<std::size_t>(y) >= r.values.size()) return 0.0;
        return RoundToDecimals(r.values[static_cast<std::size_t>(y)], 0);
    };
    for (const TBoosterValues& r : Rows) {
        BoosterDAO.Append();
        try {
            BoosterDAO.FieldByName("TABLECODE").SetAsString(r.TableCode);
            BoosterDAO.FieldByName("BENEFITLEVEL").SetAsString(r.BenefitLevel);
            std::int32_t n = static_cast<std::int32_t>(r.values.size()) - 1;
            if (!HasRFTA) {
                n = std::max(n, H);
                // Without RFTA each row replaces ColMax, so the caller gets the last row's value;
                // with RFTA the value passed in is kept.
                ColMax = n;
            }
            for (std::int32_t y = 1; y <= n; ++y) {
                std::string col;
                if (y <= 5)
                    col = "COL" + std::to_string(y);
                else if (y == 10)
                    col = "COL6";
                else if (y == 15)
                    col = "COL7";
                else if (y == 20)
                    col = "COL8";
                else
                    continue;
                BoosterDAO.FieldByName(col).SetAsFloat(value(r, y));
            }
            // The total at ColMax goes into the column of its band, replacing what the loop wrote
            // there. A ColMax of 12 puts year 12 in COL7; above 20 or below 1 it goes to COL9.
            const std::int32_t c = ColMax;
            const double v = value(r, c);
            std::int32_t column;
            if (c >= 1 && c <= 5)
                column = c;
            else if (c >= 6 && c <= 10)
                column = 6;
            else if (c >= 11 && c <= 15)
                column = 7;
            else if (c >= 16 && c <= 20)
                column = 8;
            else
                column = 9;
            BoosterDAO.FieldByName("COL" + std::to_string(column)).SetAsFloat(v);
            ColNumber = column;
            BoosterDAO.Post();
        } catch (...) {
            BoosterDAO.Cancel();
            throw;
        }
    }
}

}  // namespace vx::engine
