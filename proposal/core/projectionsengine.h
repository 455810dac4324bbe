#pragma once
// The year-by-year premiums of the whole policy before and after the interactive
// discounts, from the quote and its illustrative values.
#include <cstdint>

#include "platform/currency.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TAnyDBTable;
class TMemTable;

class TProjectionsEngineDSN {
public:
    TProjectionsEngineDSN() = delete;

    // The six columns of a projection table (Year; RiskPBefore, RiskPAfter, SavingsP,
    // PolicyPBefore, PolicyPAfter as amounts to four decimals), opened empty.
    static void DefineProjectionFields(TMemTable& Table);

    static void PopulateTotalPolicyPremiums(TKDesignerQuoteDataEntity& FQuote, TAnyDBTable& FMainIllustrativeValuesList,
                                            TMemTable& TotalPremiumProjectionsMD, bool ShowYearyProjections);
    // Fills the open, empty table; the quote's current life and benefit are left on
    // the last ones walked. ShowYearyProjections is not read.
    static void PopulateYealyTotalPolicyPremiums(TKDesignerQuoteDataEntity& FQuote,
                                                 TAnyDBTable& FMainIllustrativeValuesList,
                                                 TMemTable& TotalPremiumProjectionsMD, bool ShowYearyProjections);
    // The smallest of the lives' last illustrated durations, at most 25.
    static std::int32_t ShortestProjectionDuration(TAnyDBTable& FMainIllustrativeValuesList,
                                                   TKDesignerQuoteDataEntity& FQuote);

    // A floating amount as a four-decimal amount, ties to the even ten-thousandth.
    static TCurrency ToCurrency(double Value);
    // (RiskBase - Discount) / RiskBase to four decimals; 1 when RiskBase is 0, so that
    // a quote of savings and fees only has its risk rows as they are.
    static TCurrency AfterDiscountFactor(TCurrency RiskBase, TCurrency Discount);
};

}  // namespace vx
