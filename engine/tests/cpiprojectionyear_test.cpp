// One year of premium growth over a benefit set, worked by hand: the repricing is a
// small pricing of the test's own (premium per 1000 of cover split over fixed shares)
// whose calls are recorded, so each step's figures can be followed to the cent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cpiprojection.h"
#include "engine/tests/fakepremiumrates.h"
#include "foundation/dialogservice.h"
#include "foundation/rounding.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/quotedataentity.h"
#include "testsupport/testsupport.h"

namespace vx::engine {
namespace {

double R2(double v) { return RoundToDecimals(v, 2); }

struct TPricingCall {
    std::string Request;
    bool CPI = false, NBRates = false, Unchanged = false;
    double VIP = 0;
    std::int32_t CPICount = 0;
    double Total = 0;                 // the target of a reverse pass
    std::vector<double> SumsAssured;  // of the working set, as it came in
};

// Forward: base = SumAssured x Rate / 1000; CleanRiskPrm 100 %, UwPrm 5 %, SdPrm 2 %,
// LapsePrm 3 %, UfComPrm 10 %, UfLapseComPrm 1 % of it, each to the cent, and a policy
// fee of 5 on the main element at new-business rates only. Reverse: the first element
// takes the whole target (sum assured round0(target / 1.21 x 1000 / Rate), the rounding
// rest in CmPrm), the others nothing. Every priced element gets commission term 11.
class TRecordingPricing {
public:
    std::vector<TPricingCall> Calls;

    TCPIPricingStep Step() {
        return [this](const TPremiumRequest& rq, double& total, TBenefitArray& w, const TLifeAssuredArray&) {
            TPricingCall call{std::string(rq.Request), rq.CPIIndicator, rq.NBRateIndicator,
                              rq.PremiumUnchangedIndicator, rq.VIP, rq.CPICount, total, {}};
            for (std::size_t j = 1; j < w.size(); ++j) call.SumsAssured.push_back(w[j].SumAssured);
            Calls.push_back(call);
            const double target = total;
            if (rq.Request == "REVBNFPRMS")
                for (std::size_t j = 1; j < w.size(); ++j)
                    w[j].SumAssured = j == 1 ? RoundToDecimals(target / 1.21 * 1000 / w[1].Rate, 0) : 0;
            total = 0;
            for (std::size_t j = 1; j < w.size(); ++j) total += Price(w[j], j == 1 && !rq.CPIIndicator);
            if (rq.Request == "REVBNFPRMS" && w.size() > 1) {
                w[1].CmPrm = R2(target - w[1].TotBnfPrm);
                w[1].TotBnfPrm = target;
                total = target;
            }
        };
    }

private:
    static double Price(TBenefit& e, bool policyFee) {
        const double amount = e.SumAssured, base = amount * e.Rate / 1000;
        ZeroIncrements(e);
        e.SumAssured = amount;
        e.CleanRiskPrm = R2(base);
        e.UwPrm = R2(base * 0.05);
        e.SdPrm = R2(base * 0.02);
        e.LapsePrm = R2(base * 0.03);
        e.UfComPrm = R2(base * 0.1);
        e.UfLapseComPrm = R2(base * 0.01);
        e.PolFee = policyFee ? 5 : 0;
        RecomputeTotal(e);
        e.CommissionTerm = 11;
        e.Loading = 0.5;
        return e.TotBnfPrm;
    }
};

class TFixedGrowthRates : public TCPIGrowthRates {
public:
    double CPI = 6, RandDollar = 4;
    bool LifeStageFound = true;
    double Pricing = 7, Actual = 8;
    int Lookups = 0;
    std::int32_t AskedAge = -1, AskedSequence = -1;
    std::string Asked;  // table code, funding option and package of the last rate lookup

    double CPIAssumptionRate(std::string_view T, std::string_view F, std::int32_t P) override {
        ++Lookups;
        Asked = std::string(T) + "/" + std::string(F) + "/" + std::to_string(P);
        return CPI;
    }
    double RandDollarDepreciationRate(std::string_view T, std::string_view F, std::int32_t P) override {
        ++Lookups;
        Asked = std::string(T) + "/" + std::string(F) + "/" + std::to_string(P);
        return RandDollar;
    }
    std::int32_t LifeStageSequence(std::int32_t, std::string_view, std::string_view) override {
        ++Lookups;
        return 3;
    }
    bool LifeStageGrowthRates(std::int32_t, std::string_view, std::string_view, std::int32_t ANB,
                              std::int32_t Sequence, double& P, double& A) override {
        ++Lookups;
        AskedAge = ANB;
        AskedSequence = Sequence;
        if (!LifeStageFound) return false;
        P = Pricing;
        A = Actual;
        return true;
    }
};

// The main benefit's premium of 166.75 in its sixteen components.
TBenefit MainBenefit() {
    TBenefit b;
    b.TableCode = "WDLS";
    b.BnfType = "TR";
    b.BnfLevel = 1;
    b.PackageCode = 7;
    b.FundingOption = "STLV";
    b.IDLife1 = 1;
    b.ANB = 40;
    b.CoverTerm = 20;
    b.SumAssured = 1000000;
    b.Rate = 0.2;
    b.PolFee = 10.00;
    b.PrmFeeInitFix = 3.33;
    b.PrmFeeInitVar = 2.47;
    b.PrmFeeRnwFix = 1.11;
    b.PrmFeeRnwVar = 0.89;
    b.DcComPrm = 4.44;
    b.AwComPrm = 1.23;
    b.UfComPrm = 5.55;
    b.UfLapseComPrm = 0.77;
    b.CleanRiskPrm = 120.35;
    b.LapsePrm = 2.21;
    b.ProfitPrm = 6.66;
    b.CePrm = 3.05;
    b.UwPrm = 1.99;
    b.SdPrm = 0.57;
    b.CmPrm = 2.13;
    b.TotBnfPrm = 166.75;
    return b;
}

// A rider of 62.50: CleanRiskPrm 50, UwPrm 2.50, DcComPrm 10.
TBenefit Rider(const char* code = "DALF", double sumAssured = 123457, double rate = 0.3) {
    TBenefit b;
    b.TableCode = code;
    b.BnfType = "DT";
    b.BnfLevel = 3;
    b.IDLife1 = 1;
    b.ANB = 40;
    b.CoverTerm = 20;
    b.SumAssured = sumAssured;
    b.Rate = rate;
    b.CleanRiskPrm = 50;
    b.UwPrm = 2.5;
    b.DcComPrm = 10;
    b.TotBnfPrm = 62.5;
    return b;
}

class CPIProjectionYearTest : public ::testing::Test {
protected:
    TKDesignerQuoteDataEntity quote_;
    TRecordingPricing pricing_;
    TFixedGrowthRates growth_;
    TBenefitArray b_{TBenefit{}, MainBenefit(), Rider()};
    TLifeAssuredArray lives_ = TLifeAssuredArray(2);
    double total_ = 229.25;
    std::string request_ = "NBFDPRJBUP";

    void SetUp() override {
        lives_[1].ID = 1;
        lives_[1].ANB = 40;
    }

    void Run(const char* growthCode, std::int32_t c, double cg, double gr, double allowance = 0.35) {
        ProjectCPIPremiums(quote_, request_, EncodeDate(2026, 9, 1), c, 12, total_, growthCode, cg, gr, allowance, b_,
                           lives_, false, {}, ProductModelPremiumRates(), {}, growth_, pricing_.Step());
    }

    double TotalsOfTheSet() const {
        double s = 0;
        for (std::size_t i = 1; i < b_.size(); ++i) s += b_[i].TotBnfPrm;
        return s;
    }
};

// The main benefit grown by 5 % with an adjustment of -0.01 (T 11.46 of the whole
// 229.25 less I = 8.34 + 3.13): every component by hand, as the table of increases
// gives them.
void ExpectMainGrownByFivePercent(const TBenefit& m) {
    EXPECT_NEAR(m.PolFee, 10.49, 1e-9);  // t = 8.33 less 0.39 fees, 0.60 commission, 6.85 risk
    EXPECT_NEAR(m.PrmFeeInitFix, 3.50, 1e-9);
    EXPECT_NEAR(m.PrmFeeInitVar, 2.59, 1e-9);
    EXPECT_NEAR(m.PrmFeeRnwFix, 1.17, 1e-9);
    EXPECT_NEAR(m.PrmFeeRnwVar, 0.93, 1e-9);
    EXPECT_NEAR(m.DcComPrm, 4.66, 1e-9);
    EXPECT_NEAR(m.AwComPrm, 1.29, 1e-9);
    EXPECT_NEAR(m.ProfitPrm, 6.99, 1e-9);
    EXPECT_NEAR(m.CePrm, 3.20, 1e-9);
}

TEST_F(CPIProjectionYearTest, PremiumLinkedGrowthWithoutAGrowthRateAddsNoCover) {
    Run("PFIX", 1, 5, 0);
    EXPECT_TRUE(pricing_.Calls.empty());
    EXPECT_EQ(growth_.Lookups, 0);
    const TBenefit& m = b_[1];
    ExpectMainGrownByFivePercent(m);
    EXPECT_NEAR(m.CleanRiskPrm, 126.37, 1e-9);
    EXPECT_NEAR(m.CmPrm, 2.24, 1e-9);
    EXPECT_NEAR(m.TotBnfPrm, 175.08, 1e-9);
    EXPECT_NEAR(m.CompBnfInc, 8.33, 1e-9) << "8.34 and the rest T - I";
    EXPECT_EQ(m.SumAssured, 1000000);
    // The rider by 5 %: t 3.13, risk group round2(52.5 x 5 %) 2.63, commission 0.50.
    const TBenefit& r = b_[2];
    EXPECT_NEAR(r.CleanRiskPrm, 52.50, 1e-9);
    EXPECT_NEAR(r.UwPrm, 2.63, 1e-9);
    EXPECT_NEAR(r.DcComPrm, 10.50, 1e-9);
    EXPECT_NEAR(r.ProfitPrm, 0, 1e-9);
    EXPECT_NEAR(r.PolFee, 0, 1e-9);
    EXPECT_NEAR(r.TotBnfPrm, 65.63, 1e-9);
    EXPECT_EQ(r.SumAssured, 123457);
    EXPECT_NEAR(total_, 240.71, 1e-9);
    EXPECT_EQ(m.GrowthRate, 0) << "only the three looked-up codes set the benefits' rate";
}

TEST_F(CPIProjectionYearTest, PremiumLinkedGrowthBuysExtraCoverWithTheCPIAboveTheCompoundGrowth) {
    Run("PVPI", 3, 5, 99, 0.35);
    EXPECT_EQ(growth_.Asked, "WDLS/STLV/7");
    for (std::size_t i = 1; i < b_.size(); ++i) EXPECT_EQ(b_[i].GrowthRate, 1) << "GR = 6 - 5";
    ASSERT_EQ(pricing_.Calls.size(), 1u);
    const TPricingCall& call = pricing_.Calls[0];
    EXPECT_EQ(call.Request, "REVBNFPRMS");
    EXPECT_TRUE(call.CPI);
    EXPECT_FALSE(call.NBRates);
    EXPECT_TRUE(call.Unchanged);
    EXPECT_EQ(call.VIP, 0.35);
    EXPECT_EQ(call.CPICount, 3);
    EXPECT_NEAR(call.Total, 2.30, 1e-9) << "round2(229.25 x 6 %) 13.76 less T 11.46";
    // The extra cover 9504 costs 1.90 + 0.10 + 0.04 + 0.06 + 0.19 + 0.02, CmPrm -0.01.
    const TBenefit& m = b_[1];
    EXPECT_EQ(m.SumAssured, 1009504);
    EXPECT_EQ(m.CommissionTerm, 11);
    EXPECT_EQ(m.Loading, 0.5) << "the copy's loading is added";
    ExpectMainGrownByFivePercent(b_[1]);
    EXPECT_NEAR(m.CleanRiskPrm, 128.27, 1e-9);
    EXPECT_NEAR(m.UwPrm, 2.19, 1e-9);
    EXPECT_NEAR(m.SdPrm, 0.64, 1e-9);
    EXPECT_NEAR(m.LapsePrm, 2.38, 1e-9);
    EXPECT_NEAR(m.UfComPrm, 6.02, 1e-9);
    EXPECT_NEAR(m.UfLapseComPrm, 0.83, 1e-9);
    EXPECT_NEAR(m.CmPrm, 2.23, 1e-9);
    EXPECT_NEAR(m.TotBnfPrm, 177.38, 1e-9);
    EXPECT_EQ(b_[2].SumAssured, 123457);
    EXPECT_NEAR(b_[2].TotBnfPrm, 65.63, 1e-9);
    EXPECT_NEAR(total_, 243.01, 1e-9) << "229.25 grown by round2(229.25 x 11 %)";
}

TEST_F(CPIProjectionYearTest, CoverLinkedGrowthRaisesEachCoverAndAddsOnlyItsPremium) {
    TBenefit income = Rider("WDIB", 5000, 2);
    income.PaymentTerm = 10;
    b_.push_back(income);
    total_ = 229.25 + 62.5;
    Run("DVPI", 2, 5, 0, 0.2);
    ASSERT_EQ(pricing_.Calls.size(), 1u);
    const TPricingCall& call = pricing_.Calls[0];
    EXPECT_EQ(call.Request, "BNFPRMS");
    EXPECT_TRUE(call.CPI);
    EXPECT_FALSE(call.NBRates);
    EXPECT_FALSE(call.Unchanged);
    EXPECT_EQ(call.VIP, 0.2);
    // 6 % of each cover to a whole amount; the income benefit over its payment term.
    EXPECT_EQ(call.SumsAssured, (std::vector<double>{60000, 7407, 3000}));
    // 60000 x 0.2: 12.00 + 0.60 + 0.24 + 0.36 + 1.20 + 0.12 = 14.52.
    EXPECT_EQ(b_[1].SumAssured, 1060000);
    EXPECT_NEAR(b_[1].TotBnfPrm, 181.27, 1e-9);
    EXPECT_NEAR(b_[1].CleanRiskPrm, 132.35, 1e-9);
    // 7407 x 0.3 = 2.2221: 2.22 + 0.11 + 0.04 + 0.07 + 0.22 + 0.02 = 2.68.
    EXPECT_EQ(b_[2].SumAssured, 130864);
    EXPECT_NEAR(b_[2].TotBnfPrm, 65.18, 1e-9);
    // 3000 x 2 = 6: 6.00 + 0.30 + 0.12 + 0.18 + 0.60 + 0.06 = 7.26; the income grows 300 a month.
    EXPECT_EQ(b_[3].SumAssured, 5300);
    EXPECT_EQ(b_[3].OldSumAssured, 0);
    EXPECT_NEAR(b_[3].TotBnfPrm, 69.76, 1e-9);
    EXPECT_NEAR(total_, 181.27 + 65.18 + 69.76, 1e-9);
    EXPECT_NEAR(b_[1].AwComPrm, 1.23, 1e-9) << "no compound growth outside the structured funds";
}

// An investment main benefit's entered premium grows by CG and by GR directly; the
// riders grow by GR on their own, and nothing is priced.
TEST_F(CPIProjectionYearTest, InvestmentMainGrowsItsPremiumWithoutPricing) {
    TBenefit inv;
    inv.TableCode = "IMVS";
    inv.BnfType = "SU";
    inv.BnfLevel = 1;
    inv.IDLife1 = 1;
    inv.CoverTerm = 20;
    inv.FundingOption = "STLV";
    inv.TotBnfPrm = 1000;
    inv.FitnessDiscount = 0.1;
    b_[1] = inv;
    b_[2].FitnessDiscount = 0.2;
    total_ = 1062.5;
    Run("PVPI", 1, 5, 0);
    EXPECT_TRUE(pricing_.Calls.empty());
    // 1000 + round2(1000 x 5 %) + round2(1000 x 1 %); not recomputed from its components.
    EXPECT_NEAR(b_[1].TotBnfPrm, 1060, 1e-9);
    EXPECT_NEAR(b_[1].TotDiscPrm, 954, 1e-9);
    // The rider: 62.50 + round2(0.625) = 63.13 at 1 %, then + round2(3.1565) at 5 %.
    EXPECT_NEAR(b_[2].TotBnfPrm, 66.29, 1e-9);
    EXPECT_NEAR(b_[2].TotDiscPrm, 66.29 * 0.8, 1e-9);
    EXPECT_EQ(b_[2].SumAssured, 123457);
    EXPECT_NEAR(total_, 1060 + 66.29, 1e-9);
}

TEST_F(CPIProjectionYearTest, GrowthRateByCode) {
    struct TCase {
        const char* Code;
        const char* Request;
        double GR;  // the benefits' rate afterwards; -1: left alone
        int Lookups;
    } cases[] = {{"DRDE", "NBFDPRJBUP", 4, 1}, {"PVPI", "NBFDPRJBUP", 1, 1}, {"DVPI", "NBFDPRJBUP", 6, 1},
                 {"PFIX", "NBFDPRJBUP", -1, 0}, {"pvpi", "NBFDPRJBUP", -1, 0}, {"DVPI", "NBGTERMBUP", -1, 0}};
    for (const TCase& c : cases) {
        b_ = {TBenefit{}, MainBenefit(), Rider()};
        b_[1].GrowthRate = b_[2].GrowthRate = 2.5;
        growth_.Lookups = 0;
        request_ = c.Request;
        Run(c.Code, 1, 5, 2.5);
        EXPECT_EQ(growth_.Lookups, c.Lookups) << c.Code << " " << c.Request;
        EXPECT_EQ(b_[2].GrowthRate, c.GR < 0 ? 2.5 : c.GR) << c.Code << " " << c.Request;
    }
}

TEST_F(CPIProjectionYearTest, TermBuildUpGrowsPremiumsOnlyByTheCompoundGrowth) {
    request_ = "NBGTERMBUP";
    Run("PVPI", 1, 5, 3);
    EXPECT_TRUE(pricing_.Calls.empty());
    ExpectMainGrownByFivePercent(b_[1]);
    EXPECT_EQ(b_[1].SumAssured, 1000000);
    EXPECT_NEAR(total_, 240.71, 1e-9);

    // Cover-linked: no cover grows and nothing is priced or merged.
    b_ = {TBenefit{}, MainBenefit(), Rider()};
    total_ = 229.25;
    Run("DFIX", 1, 5, 3);
    EXPECT_TRUE(pricing_.Calls.empty());
    EXPECT_EQ(b_[1].SumAssured, 1000000);
    EXPECT_NEAR(b_[1].TotBnfPrm, 166.75, 1e-9);
    EXPECT_NEAR(total_, 229.25, 1e-9);
}

TEST_F(CPIProjectionYearTest, AgeBarsStopTheExtraCover) {
    struct TCase {
        const char* MainCode;
        std::int32_t ANB;
        const char* Growth;
        bool Priced;
    } cases[] = {{"JMFA", 54, "PFIX", true}, {"JMFA", 55, "PFIX", false}, {"BALS", 59, "PFIX", true},
                 {"BALS", 60, "PFIX", false}, {"JMFM", 65, "PFIX", false}, {"JMFA", 54, "DFIX", true},
                 {"JMFA", 55, "DFIX", false}, {"WDLS", 90, "DFIX", true}};
    for (const TCase& c : cases) {
        b_ = {TBenefit{}, MainBenefit(), Rider()};
        b_[1].TableCode = c.MainCode;
        b_[1].ANB = c.ANB;
        total_ = 229.25;
        pricing_.Calls.clear();
        Run(c.Growth, 1, 5, 2);
        EXPECT_EQ(!pricing_.Calls.empty(), c.Priced) << c.MainCode << " " << c.ANB << " " << c.Growth;
        if (c.Priced) continue;
        EXPECT_EQ(b_[1].SumAssured, 1000000) << c.MainCode << " " << c.ANB;
        if (std::string(c.Growth) == "PFIX") {
            EXPECT_NEAR(b_[1].TotBnfPrm, 175.08, 1e-9) << "the premiums still grow";
        }
    }
    // A rider past its own bar is left out of the working set; the main benefit is not.
    b_ = {TBenefit{}, MainBenefit(), Rider("JMFA")};
    b_[2].ANB = 56;
    pricing_.Calls.clear();
    Run("DFIX", 1, 5, 2);
    ASSERT_EQ(pricing_.Calls.size(), 1u);
    EXPECT_EQ(pricing_.Calls[0].SumsAssured, std::vector<double>{20000});
    EXPECT_EQ(b_[2].SumAssured, 123457);
}

TEST_F(CPIProjectionYearTest, WorkingSetLeavesOutRunOutAndFutureCoverBenefits) {
    b_[2].CoverTerm = 3;
    TBenefit future = Rider("FCOV");
    future.BnfType = "GV";
    b_.push_back(future);
    struct TCase {
        std::int32_t c;
        std::size_t Priced;
    } cases[] = {{2, 2}, {3, 1}};
    for (const TCase& c : cases) {
        pricing_.Calls.clear();
        Run("DFIX", c.c, 0, 10);
        ASSERT_EQ(pricing_.Calls.size(), 1u);
        EXPECT_EQ(pricing_.Calls[0].SumsAssured.size(), c.Priced) << c.c;
    }
    EXPECT_EQ(b_[3].SumAssured, 123457) << "future cover never grows here";
}

TEST_F(CPIProjectionYearTest, GrowthCodesChooseTheRoad) {
    struct TCase {
        const char* Code;
        const char* Funding;
        const char* Road;  // the pricing request, or "" when nothing is priced
    } cases[] = {{"PFIX", "STLV", "REVBNFPRMS"}, {"DFIX", "STLV", "BNFPRMS"}, {"DRDE", "STLV", "BNFPRMS"},
                 {"NONE", "STLV", ""},           {"NONE", "STLS", "BNFPRMS"}, {"NONE", "agls", "BNFPRMS"},
                 {"XXXX", "STLS", ""}};
    for (const TCase& c : cases) {
        b_ = {TBenefit{}, MainBenefit(), Rider()};
        b_[1].FundingOption = c.Funding;
        total_ = 229.25;
        pricing_.Calls.clear();
        Run(c.Code, 1, 5, 2);
        EXPECT_EQ(pricing_.Calls.empty() ? "" : pricing_.Calls[0].Request, c.Road) << c.Code << " " << c.Funding;
    }
}

TEST_F(CPIProjectionYearTest, LifeStageFundsGrowAtTheActualRateOfTheirStage) {
    struct TCase {
        bool Found;
        double Total, AwCom;
    } cases[] = {
        // Extra cover 3 % of 1 000 000 at 0.2: 7.26. Found: 166.75 grows by round2(13.34) at 8 %.
        {true, 166.75 + 13.34 + 7.26, 1.33},
        {false, 166.75 + 8.34 + 7.26, 1.29},
    };
    for (const TCase& c : cases) {
        b_ = {TBenefit{}, MainBenefit()};
        b_[1].FundingOption = "STLS";
        lives_[1].ANB = 43;
        total_ = 166.75;
        growth_.LifeStageFound = c.Found;
        Run("NONE", 4, 5, 3);
        EXPECT_EQ(growth_.AskedAge, 47) << "the main life's age and the repricing count";
        EXPECT_EQ(growth_.AskedSequence, 3);
        EXPECT_EQ(b_[1].SumAssured, 1030000);
        EXPECT_NEAR(b_[1].TotBnfPrm, c.Total, 1e-9) << c.Found;
        EXPECT_NEAR(b_[1].AwComPrm, c.AwCom, 1e-9) << c.Found;
        EXPECT_NEAR(total_, c.Total, 1e-9);
    }
}

// Single premium, stepped term 5: in the fifth repricing the set is priced again at
// new-business rates (main 247.00, rider 44.81), each benefit keeping at least its grown
// premium, then the growth rate of 2 % buys cover on the new total.
TEST_F(CPIProjectionYearTest, StepYearRebuildsThePremiumsAtNewBusinessRates) {
    b_[1].FundingOption = "SPLV";
    b_[1].SteppedTerm = 5;
    Run("PFIX", 5, 5, 2, 0.4);
    ASSERT_EQ(pricing_.Calls.size(), 2u);
    const TPricingCall& nb = pricing_.Calls[0];
    EXPECT_EQ(nb.Request, "BNFPRMS");
    EXPECT_FALSE(nb.CPI);
    EXPECT_TRUE(nb.NBRates);
    EXPECT_FALSE(nb.Unchanged);
    EXPECT_EQ(nb.VIP, 0);
    EXPECT_EQ(nb.CPICount, 5);
    const TPricingCall& extra = pricing_.Calls[1];
    EXPECT_EQ(extra.Request, "REVBNFPRMS");
    EXPECT_TRUE(extra.CPI);
    EXPECT_FALSE(extra.NBRates);
    EXPECT_TRUE(extra.Unchanged);
    EXPECT_EQ(extra.VIP, 0.4);
    // T = 235.91 + 65.63 = 301.54; round2(301.54 x 2 % / 1.05) = 5.74.
    EXPECT_NEAR(extra.Total, 5.74, 1e-9);

    // The main copy 247.00 less the main benefit's UfComPrm, UwPrm, SdPrm, LapsePrm and
    // UfLapseComPrm is 235.91, above the grown 175.08: it takes all sixteen; then the
    // extra cover 23719 at 5.74 is added.
    const TBenefit& m = b_[1];
    EXPECT_EQ(m.SumAssured, 1023719);
    EXPECT_NEAR(m.PolFee, 5, 1e-9);
    EXPECT_NEAR(m.CleanRiskPrm, 204.74, 1e-9);
    EXPECT_NEAR(m.UfComPrm, 14.92, 1e-9);
    EXPECT_NEAR(m.UwPrm, 8.25, 1e-9);
    EXPECT_NEAR(m.SdPrm, 3.52, 1e-9);
    EXPECT_NEAR(m.LapsePrm, 3.93, 1e-9);
    EXPECT_NEAR(m.UfLapseComPrm, 1.28, 1e-9);
    EXPECT_NEAR(m.CmPrm, 0.01, 1e-9);
    EXPECT_NEAR(m.DcComPrm + m.AwComPrm + m.ProfitPrm + m.CePrm + m.PrmFeeInitFix, 0, 1e-9);
    EXPECT_NEAR(m.TotBnfPrm, 241.65, 1e-9);
    // The rider copy 42.96 is below the grown 65.63: its fifteen components, the rest in
    // CleanRiskPrm (37.04 + 65.63 - 42.96).
    const TBenefit& r = b_[2];
    EXPECT_NEAR(r.CleanRiskPrm, 59.71, 1e-9);
    EXPECT_NEAR(r.UwPrm, 0, 1e-9) << "max(1.85 - 2.50, 0)";
    EXPECT_NEAR(r.DcComPrm, 0, 1e-9);
    EXPECT_NEAR(r.UfComPrm, 3.70, 1e-9);
    EXPECT_NEAR(r.SdPrm, 0.74, 1e-9);
    EXPECT_NEAR(r.LapsePrm, 1.11, 1e-9);
    EXPECT_NEAR(r.UfLapseComPrm, 0.37, 1e-9);
    EXPECT_NEAR(r.TotBnfPrm, 65.63, 1e-9);
    EXPECT_EQ(r.SumAssured, 123457);
    EXPECT_NEAR(total_, 307.28, 1e-9);
}

TEST_F(CPIProjectionYearTest, StepYearWithoutGrowthKeepsTheRebuiltPremiums) {
    b_[1].FundingOption = "SPCG";
    b_[1].SteppedTerm = 5;
    Run("PFIX", 10, 5, 0);
    ASSERT_EQ(pricing_.Calls.size(), 1u);
    // Under SPCG the main UfComPrm counts at 0.7: round2(20 - 3.885) = 16.12, so the
    // copy is 237.58.
    EXPECT_NEAR(b_[1].UfComPrm, 16.12, 1e-9);
    EXPECT_NEAR(b_[1].TotBnfPrm, 237.58, 1e-9);
    EXPECT_EQ(b_[1].SumAssured, 1000000);
    EXPECT_NEAR(total_, 237.58 + 65.63, 1e-9);
    EXPECT_EQ(b_[1].CommissionTerm, 11);
}

TEST_F(CPIProjectionYearTest, StepYearMakesUpARebuiltTotalBelowTheOldOne) {
    // A rider whose term runs out in the step year: its premium drops out of T, so the
    // main copy 235.91 alone is below the old 429.25 and the main benefit takes the gap.
    b_[1].FundingOption = "SPLV";
    b_[1].SteppedTerm = 5;
    b_[2].CoverTerm = 5;
    b_[2].CleanRiskPrm = 250;
    b_[2].TotBnfPrm = 262.5;
    total_ = 429.25;
    Run("PFIX", 5, 5, 2);
    ASSERT_EQ(pricing_.Calls.size(), 2u);
    EXPECT_EQ(pricing_.Calls[0].SumsAssured.size(), 1u);
    EXPECT_NEAR(pricing_.Calls[1].Total, 8.18, 1e-9) << "round2(429.25 x 2 % / 1.05)";
    EXPECT_EQ(b_[2].SumAssured, 0);
    EXPECT_EQ(b_[2].TotBnfPrm, 0);
    EXPECT_EQ(b_[2].CleanRiskPrm, 0);
    // 235.91 + the gap 193.34 + the extra 8.18.
    EXPECT_NEAR(b_[1].TotBnfPrm, 437.43, 1e-9);
    EXPECT_NEAR(total_, 437.43, 1e-9);
}

TEST_F(CPIProjectionYearTest, StepYearsOfSinglePremiumOptions) {
    struct TCase {
        const char* Funding;
        std::int32_t ST, c;
        bool Rebuilt;
    } cases[] = {{"SPLV", 5, 5, true},   {"SPLV", 5, 10, true},  {"SPLV", 5, 4, false}, {"SPLV", 5, 6, false},
                 {"SPCG", 1, 3, true},   {"SPLV", 0, 5, false},  {"SPLV", 0, 1, false}, {"STLV", 5, 5, false}};
    for (const TCase& c : cases) {
        b_ = {TBenefit{}, MainBenefit(), Rider()};
        b_[1].FundingOption = c.Funding;
        b_[1].SteppedTerm = c.ST;
        total_ = 229.25;
        pricing_.Calls.clear();
        Run("PFIX", c.c, 5, 2);
        ASSERT_FALSE(pricing_.Calls.empty());
        EXPECT_EQ(pricing_.Calls[0].NBRates, c.Rebuilt) << c.Funding << " " << c.ST << " " << c.c;
        EXPECT_EQ(pricing_.Calls.size(), c.Rebuilt ? 2u : 1u) << c.Funding << " " << c.ST << " " << c.c;
    }
}

TEST_F(CPIProjectionYearTest, StepYearPastTheCoverReductionAgeBuysNoCover) {
    struct TCase {
        std::int32_t ANB;
        std::size_t Calls;
    } cases[] = {{55, 2}, {56, 1}};  // strictly above 55 in a step year
    for (const TCase& c : cases) {
        b_ = {TBenefit{}, MainBenefit(), Rider()};
        b_[1].TableCode = "JMFA";
        b_[1].ANB = c.ANB;
        b_[1].FundingOption = "SPLV";
        b_[1].SteppedTerm = 5;
        total_ = 229.25;
        pricing_.Calls.clear();
        Run("PFIX", 5, 5, 2);
        EXPECT_EQ(pricing_.Calls.size(), c.Calls) << c.ANB;
    }
}

TEST_F(CPIProjectionYearTest, CopiesWithoutTheirBenefitWriteNowhereAndAnEmptySetDoesNothing) {
    // The pricing renames the copy, as if it matched nothing.
    TCPIPricingStep rename = [](const TPremiumRequest&, double& total, TBenefitArray& w, const TLifeAssuredArray&) {
        for (std::size_t j = 1; j < w.size(); ++j) {
            w[j].TableCode = "ZZZZ";
            w[j].SumAssured = 777;
        }
        total = 0;
    };
    ProjectCPIPremiums(quote_, request_, 0, 1, 12, total_, "DFIX", 5, 2, 0, b_, lives_, false, {},
                       ProductModelPremiumRates(), {}, growth_, rename);
    EXPECT_EQ(b_[1].SumAssured, 1000000);
    EXPECT_EQ(b_[2].SumAssured, 123457);

    TBenefitArray none(1);
    double total = 12;
    ProjectCPIPremiums(quote_, request_, 0, 1, 12, total, "PVPI", 5, 2, 0, none, lives_, false, {},
                       ProductModelPremiumRates(), {}, growth_, pricing_.Step());
    EXPECT_EQ(total, 12);
    EXPECT_TRUE(pricing_.Calls.empty());
}

TEST(CPIProjectionFindTest, FindBenefitIndex) {
    TBenefitArray b{TBenefit{}, MainBenefit(), Rider(), Rider()};
    b[3].IDLife1 = 2;
    EXPECT_EQ(FindBenefitIndex(b, "WDLS", 1), 1u);
    EXPECT_EQ(FindBenefitIndex(b, "DALF", 1), 2u);
    EXPECT_EQ(FindBenefitIndex(b, "DALF", 2), 3u);
    EXPECT_EQ(FindBenefitIndex(b, "dalf", 1), 0u) << "table codes are compared exactly";
    EXPECT_EQ(FindBenefitIndex(b, "WDLS", 2), 0u);
}

// Through the office-premium calculation itself (product facts from a fake, the
// commuted risk rates as set): a main benefit, a rider and a waiver over fifteen years.
class TSilentDialogs : public IDialogService {
public:
    void MessageDialog(const std::string&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                       const TInputCloseDialogProc& Close) override {
        if (Close) Close(0);
    }
    void ShowMessage(const std::string&) override {}
};

class CPIProjectionPricedTest : public ::testing::Test {
protected:
    vx::testing::TTempDir temp_;
    vx::testing::TProductModelTestEnvironment pm_{temp_.File("pm"), vx::testing::TPMContent::SampleProductLine};
    TSilentDialogs dialogs_;
    fixtures::TFakePremiumRates rates_;
    TFixedGrowthRates growth_;
    TKDesignerQuoteDataEntity quote_;
    TBenefitArray b_ = TBenefitArray(1);
    TLifeAssuredArray lives_ = TLifeAssuredArray(2);
    TCRRStep keepRates_ = [](const TCRRRequest&, TBenefitArray&, const TLifeAssuredArray&) {};
    double total_ = 0;

    static TBenefit Element(const char* code, const char* type, int level, double sumAssured, double crr) {
        TBenefit e;
        e.TableCode = code;
        e.BnfType = type;
        e.BnfLevel = level;
        e.SumAssured = sumAssured;
        e.CRRLoad = e.CRRInactive = crr;
        e.CoverTerm = 20;
        e.FundingOption = "STLV";
        e.UnderwrintingOption = "P";
        e.InceptionDate = EncodeDate(2021, 9, 1);
        e.IDLife1 = 1;
        e.PercOfMaxCom = 1;
        return e;
    }

    void SetUp() override {
        SetDialogService(&dialogs_);
        rates_.UW.a = 0.05;
        rates_.CE.a = 0.02;
        rates_.CM.a = 0.01;
        rates_.LapseE.a = 0.1;
        rates_.LapseSF.a = 0.25;
        rates_.PM.a = 0.15;
        rates_.Fix = 5;
        rates_.Var = 0.02;
        rates_.MinFact = 0.5;
        rates_.MaxFact = 0.8;
        rates_.UpfrontDefault = 40;
        rates_.MaxAsWhen = 10;
        rates_.DC = 0.0735;
        rates_.MaxCover = {{"WDLS", 50000000}, {"DALF", 30000000}};
        lives_[1].ID = 1;
        lives_[1].ANB = 40;
        lives_[1].Gender = "M";
        lives_[1].SmokerStatus = "N";
        b_.push_back(Element("WDLS", "TR", 1, 1000000, 1.68128));
        b_.push_back(Element("DALF", "DT", 3, 500000, 2.52192));
        b_.push_back(Element("WBOL", "WD", 3, 0, 0.0097));
    }
    void TearDown() override { SetDialogService(nullptr); }

    void PriceAtInception(const char* funding, std::int32_t steppedTerm) {
        for (std::size_t i = 1; i < b_.size(); ++i) {
            b_[i].FundingOption = funding;
            b_[i].SteppedTerm = steppedTerm;
        }
        TPremiumRequest rq;
        rq.CalcDate = EncodeDate(2021, 9, 1);
        CalcPremiums(rq, total_, b_, lives_, rates_, keepRates_);
    }
    void Year(const char* growthCode, std::int32_t c, double cg, double gr = 0) {
        ProjectCPIPremiums(quote_, "NBFDPRJBUP", EncodeDate(2021 + c, 9, 1), c, 12, total_, growthCode, cg, gr, 0,
                           b_, lives_, false, {}, rates_, keepRates_, growth_);
    }
    // The sixteen components add up to each premium and the premiums to the total.
    void ExpectConsistent(const std::string& where) const {
        double sum = 0;
        for (std::size_t i = 1; i < b_.size(); ++i) {
            EXPECT_NEAR(SumOfPremiumComponents(b_[i]), b_[i].TotBnfPrm, 1e-6) << where << " benefit " << i;
            sum += b_[i].TotBnfPrm;
        }
        EXPECT_NEAR(sum, total_, 1e-6) << where;
    }
};

TEST_F(CPIProjectionPricedTest, PremiumLinkedYearsGrowTheWholePremiumByTheCPI) {
    PriceAtInception("STLV", 0);
    ExpectConsistent("at inception");
    for (std::int32_t c = 1; c <= 15; ++c) {
        const double before = total_;
        const double cover = b_[1].SumAssured;
        Year("PVPI", c, 5);
        ExpectConsistent("year " + std::to_string(c));
        // 5 % compound growth and 1 % of premium turned into cover: 6 % in all, to the cent.
        EXPECT_NEAR(total_, before + R2(before * 6 / 100), 1e-6) << c;
        EXPECT_GT(b_[1].SumAssured, cover) << c;
    }
}

TEST_F(CPIProjectionPricedTest, CoverLinkedYearsGrowEachCoverBySixPercent) {
    PriceAtInception("STLV", 0);
    const double want[] = {1060000, 1123600, 1191016};  // whole amounts each year
    const double riderWant[] = {530000, 561800, 595508};
    for (std::int32_t c = 1; c <= 3; ++c) {
        const double before = total_;
        Year("DVPI", c, 0);
        ExpectConsistent("year " + std::to_string(c));
        EXPECT_EQ(b_[1].SumAssured, want[c - 1]) << c;
        EXPECT_EQ(b_[2].SumAssured, riderWant[c - 1]) << c;
        EXPECT_GT(total_, before) << c;
    }
}

TEST_F(CPIProjectionPricedTest, SinglePremiumStepYearsStayConsistent) {
    rates_.K = 0.05;
    PriceAtInception("SPLV", 5);
    for (std::int32_t c = 1; c <= 12; ++c) {
        const double before = total_;
        Year("PFIX", c, 5, 2);
        ExpectConsistent("year " + std::to_string(c));
        EXPECT_GE(total_, before) << c;
    }
}

}  // namespace
}  // namespace vx::engine

namespace vx::engine {
namespace {

// The growth rates from the sample line's assumption set: CPI 5.5 %, rand-dollar
// depreciation 3 % in South Africa.
TEST(CPIGrowthRatesTest, ProductModelAssumptions) {
    vx::testing::TTempDir temp;
    vx::testing::TProductModelTestEnvironment pm{temp.File("pm"), vx::testing::TPMContent::SampleProductLine};
    TCPIGrowthRates& rates = ProductModelCPIGrowthRates();
    EXPECT_DOUBLE_EQ(rates.CPIAssumptionRate("WDLS", "STLV", 0), 5.5);
    EXPECT_DOUBLE_EQ(rates.RandDollarDepreciationRate("WDLS", "STLV", 0), 3);
}

}  // namespace
}  // namespace vx::engine
