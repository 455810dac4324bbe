#pragma once
// Fixed investment figures the fund tests work by hand: monthly growth 0.8 %, 0.7 %
// after the fund charge of 0.1 %, internal fee 1.2 %, external 0.3 %, surrender at 90 %
// of the fund, exit fee 5 %, administration 1.5 %, commission maximum 3.25 %. What the
// projection asks for is recorded.
#include <cstdint>
#include <vector>

#include "engine/fundprojection.h"

namespace vx::engine::fixtures {

class TFixedInvestmentSources final : public TInvestmentSources {
public:
    std::vector<double> FundSizes;
    std::vector<std::uint32_t> ExitTermMonths;
    int RecurringCalls = 0, SingleCalls = 0;
    double RecurringPremium = 0;  // the main premium when the reduction in yield is asked

    double FundChargePerc(const TBenefit&, std::int32_t, double, double FundSize, std::uint32_t ExitMonths,
                          std::uint32_t, double& Internal, double& External) override {
        FundSizes.push_back(FundSize);
        ExitTermMonths.push_back(ExitMonths);
        Internal = 1.2;
        External = 0.3;
        return 0.001;
    }
    double InterestRate(const TBenefit&, double Charge, double& IStar) override {
        IStar = 0.008 - Charge;
        return 0.008;
    }
    double SurrenderValue(const TBenefit&, std::int32_t, std::int32_t, double FundValue) override {
        return FundValue * 0.9;
    }
    double ExitFeePercentage(const TBenefit&, std::int32_t) override { return 5; }
    double AdministrationCharge(const TBenefit&) override { return 1.5; }
    double CommissionMaximum(const TBenefit&) override { return 3.25; }
    void SingleReductionInYield(TBenefit&) override { ++SingleCalls; }
    void RecurringReductionInYield(TBenefit& Main, const TIllustrativeValues&) override {
        ++RecurringCalls;
        RecurringPremium = Main.TotBnfPrm;
    }
};

}  // namespace vx::engine::fixtures
