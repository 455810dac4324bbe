/*
 * Does the calendar arithmetic behind ages, inception and benefit end dates, and checks values
 * against a grid. SetInceptionDate and CalcBenefitOffDate both go through AdjustDate with day 1,
 * and CalcAgeNextBirthday builds on DiffInYears and lets its exception pass. Nothing is stored
 * between calls; only SetInceptionDate depends on the clock.
 */
#include "productmodel/definitions/dates.h"

#include <cmath>
#include <cstdlib>

#include "foundation/clock.h"
#include "foundation/messages.h"
#include "platform/exceptions.h"

namespace vx {

namespace {

constexpr std::int64_t kMSecsPerDay = 86'400'000;
// 30.4375 days.
constexpr std::int64_t kMSecsPerMonth = 2'629'800'000;

// The time of day counts forward even on a negative date: -1.25 is 06:00 on day -1, giving
// -86,400,000 + 21,600,000.
std::int64_t MilliSeconds(TDateTime value) {
    const double day = DateOf(value);
    const double time = std::fabs(value - day);
    return static_cast<std::int64_t>(day) * kMSecsPerDay + std::llround(time * static_cast<double>(kMSecsPerDay));
}

}  // namespace

void TDateManipulations::AdjustDate(TDateTime InputDate, std::int32_t SetDate, std::int32_t MonthIncrement,
                                    TDateTime& NewDate) {
    int y = 0, m = 0, d = 0;
    DecodeDate(InputDate, y, m, d);
    // Counts months from zero so that years carry by themselves: November 2024 plus 3 is 24301,
    // which is year 2025, remainder 1, February.
    const std::int64_t months = static_cast<std::int64_t>(y) * 12 + (m - 1) + MonthIncrement;
    // Rounds down for negative counts, where plain division would round towards zero and give a
    // month below 1.
    const std::int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
    const int month = static_cast<int>(months - year * 12) + 1;
    NewDate = EncodeDate(static_cast<int>(year), month, SetDate);
}

std::int32_t TDateManipulations::DiffInMonths(TDateTime FirstDate, TDateTime SecondDate) {
    // Being blocks, these differ from calendar months: 1 February to 1 March of a common year is
    // 28 days and gives 0.
    return static_cast<std::int32_t>(std::llabs(MilliSeconds(FirstDate) - MilliSeconds(SecondDate)) / kMSecsPerMonth);
}

std::int32_t TDateManipulations::DiffInYears(TDateTime FirstDate, TDateTime SecondDate) {
    if (DateOf(FirstDate) > DateOf(SecondDate)) throw Exception(TKPMErrorLookupServiceRSK::GetAppErrorMsg("PM1530"));
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    DecodeDate(FirstDate, y1, m1, d1);
    DecodeDate(SecondDate, y2, m2, d2);
    // From 15 June 2000, 14 June 2020 gives 19 and 15 June 2020 gives 20.
    if (m2 > m1 || (m2 == m1 && d2 >= d1)) return y2 - y1;
    return y2 - y1 - 1;
}

void TPMGeneralDSNImpl::CalcAgeNextBirthday(TDateTime BirthDate, TDateTime PaymentDate, std::int32_t& ANB) {
    ANB = TDateManipulations::DiffInYears(BirthDate, PaymentDate) + 1;
}

TDateTime TPMGeneralDSNImpl::SetInceptionDate() {
    TDateTime first = 0;
    TDateManipulations::AdjustDate(ClockNow(), 1, 1, first);
    const TDateTime earliest = EncodeDate(2009, 1, 1);
    return first < earliest ? earliest : first;
}

void TPMGeneralDSNImpl::CalcBenefitOffDate(TDateTime BirthDate, std::int32_t RetirementAge,
                                           TDateTime& BenefitOffDate) {
    // Born 20 May 1980 with age 65 means 781 months on, so 1 June 2045.
    TDateManipulations::AdjustDate(BirthDate, 1, RetirementAge * 12 + 1, BenefitOffDate);
}

bool TPMGeneralDSNImpl::InValidRange(double Value, double Min, double Max, double Increments) {
    if (!(Increments > 0) || !std::isfinite(Value) || !std::isfinite(Min) || !std::isfinite(Max)) return false;
    // Grid indexes; halves of the bounds go to the even neighbour.
    const double v = Value / Increments;
    const double index = std::nearbyint(v);
    // The tolerance grows with the quotient, as the rounding error of the division does.
    if (std::fabs(v - index) > 1e-9 * std::fmax(1.0, std::fabs(v))) return false;
    const double lo = std::fmax(std::nearbyint(Min / Increments), 0.0);
    const double hi = std::nearbyint(Max / Increments);
    return index >= lo && index <= hi;
}

}  // namespace vx
