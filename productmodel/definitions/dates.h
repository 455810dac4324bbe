#pragma once
// The product model's way of counting dates and ages: completed years only once the
// month and day are reached, months as blocks of 30.4375 days, the age next birthday
// one above the completed years, a new quote's inception on the first of a month;
// and the check that a value lies on a grid of increments inside a range.
#include <cstdint>

#include "platform/datetime.h"

namespace vx {

class TDateManipulations {
public:
    TDateManipulations() = delete;
    // InputDate moved by MonthIncrement calendar months, on day SetDate, at midnight.
    // EConvertError when SetDate is not a day of that month.
    static void AdjustDate(TDateTime InputDate, std::int32_t SetDate, std::int32_t MonthIncrement,
                           TDateTime& NewDate);
    // Whole blocks of 30.4375 days between the two moments, in either order.
    static std::int32_t DiffInMonths(TDateTime FirstDate, TDateTime SecondDate);
    // Completed years from FirstDate to SecondDate. When FirstDate's day follows
    // SecondDate's, raises Exception with the application text "PM1530".
    static std::int32_t DiffInYears(TDateTime FirstDate, TDateTime SecondDate);
};

class TPMGeneralDSNImpl {
public:
    TPMGeneralDSNImpl() = delete;
    // ANB is left alone when DiffInYears raises.
    static void CalcAgeNextBirthday(TDateTime BirthDate, TDateTime PaymentDate, std::int32_t& ANB);
    // The first day of the month after today (the core's clock), not before 1 January 2009.
    static TDateTime SetInceptionDate();
    // The first day of the month after the month in which the life reaches RetirementAge.
    static void CalcBenefitOffDate(TDateTime BirthDate, std::int32_t RetirementAge, TDateTime& BenefitOffDate);
    // True when Value is Min, Min + Increments, ... up to Max. Worked in whole grid
    // steps, so that values such as 0.07 on a 0.01 grid, whose quotient is a hair off
    // a whole number in binary, count; a negative value or one above Max never does,
    // and an increment that is not positive has no grid (false).
    static bool InValidRange(double Value, double Min, double Max, double Increments);
};

}  // namespace vx
