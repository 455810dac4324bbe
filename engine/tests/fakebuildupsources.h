#pragma once
// The rates of a fund build-up as a test sets them: distinct figures, so that a rate
// taken from the wrong lookup shows, and the arguments of the lookups that depend on
// the benefit recorded.
#include <map>
#include <string>
#include <string_view>

#include "engine/fundbuildup.h"

namespace vx::engine::fixtures {

// Distinct figures, so that a rate taken from the wrong lookup shows.
class TFakeBuildupSources : public TBuildupSources {
public:
    std::map<std::string, double> DAF;  // by table code
    std::string TaxStatusAsked, CashIndicatorAsked;
    int GuaranteeCalls = 0, AllocationCalls = 0;
    double GuaranteeRatePercent = 3.45678;
    double GuaranteedInterest = 0.045;

    double CashWithdrawalFactor() override { return 0.125; }
    double TaxCreditPercentage(std::string_view TaxStatus) override {
        TaxStatusAsked = TaxStatus;
        return 0.18;
    }
    double VIPForCPIPremiums(std::string_view, std::string_view, std::int32_t) override { return 0.8; }
    double XFee() override { return 0.015; }
    void SVPenaltyAndMinPenalty(double& Penalty, double& MinPenalty, std::string_view, std::string_view,
                                std::string_view, std::int32_t) override {
        Penalty = 0.025;
        MinPenalty = 0.005;
    }
    double DAFFactor(std::string_view TableCode, std::string_view, std::string_view, std::int32_t) override {
        auto it = DAF.find(std::string(TableCode));
        return it == DAF.end() ? 0 : it->second;
    }
    double GuaranteedInterestRate(std::string_view, std::string_view, std::string_view Cash,
                                  std::int32_t) override {
        CashIndicatorAsked = Cash;
        return GuaranteedInterest;
    }
    void LowAndHighLOARates(double& Low, double& High, std::string_view, std::string_view, std::int32_t) override {
        Low = 0.04;
        High = 0.1;
    }
    double ROPPercentage() override { return 0.5; }
    double InvestmentGuaranteeRate(const TBenefit&, std::int32_t, double) override {
        ++GuaranteeCalls;
        return GuaranteeRatePercent;
    }
    double InvestmentAllocationCharge(const TBenefit&, double ComUf, double PercOfMaxCom) override {
        ++AllocationCalls;
        return ComUf * PercOfMaxCom / 1000;
    }
};

}  // namespace vx::engine::fixtures
