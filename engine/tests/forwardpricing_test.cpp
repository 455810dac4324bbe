// The forward road of a benefit: which pricing runs and build-ups it makes, what it
// writes back into the quote, the funeral benefit's members, and a failure that leaves
// the quote as it was. The runs are a fake here that records what it was handed; the
// end-to-end tests further down price through the sample line's own rows.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/forwardpricing.h"
#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

struct TRunSeen {
    bool DoLoading = false;
    std::string MainCode;
    std::vector<double> Loadings;  // PercentageLoadings per element
    std::vector<double> QxIn;  // first QxLoad rate handed in per element
};

// Gives every element of run r (1-based) the premium Premiums[r-1][i] (100 x i + r when
// not tabled), qx rates 0.001 x i x (year + 1) x r over Years years (outside the
// loading pass) and a commission term.
class TFakeSteps {
public:
    std::vector<std::vector<double>> Premiums;
    std::vector<TRunSeen> Runs;
    std::vector<std::string> Buildups;
    int Years = 3;
    int CommissionTerm = 20;
    int GuaranteeTerm = 7;
    int FailOnRun = 0;       // throws in that run (1-based over the whole call)
    std::string FailOnCode;  // ... or in the first run of that main benefit

    TForwardPricingSteps Steps() {
        TForwardPricingSteps s;
        s.Premiums = [this](const TPremiumRequest& rq, double& total, TBenefitArray& b, const TLifeAssuredArray&) {
            TRunSeen seen;
            seen.DoLoading = rq.DoLoading;
            seen.MainCode = b[1].TableCode;
            for (std::size_t i = 1; i < b.size(); ++i) {
                seen.Loadings.push_back(b[i].PercentageLoadings);
                const DArray& qx = b[i].DecrementRates.QxLoad;
                seen.QxIn.push_back(qx.empty() ? 0 : qx[0]);
            }
            Runs.push_back(seen);
            const std::size_t r = Runs.size();
            if (static_cast<int>(r) == FailOnRun || (!FailOnCode.empty() && seen.MainCode == FailOnCode))
                throw std::runtime_error("pricing run failed");
            total = 0;
            for (std::size_t i = 1; i < b.size(); ++i) {
                const bool tabled = r <= Premiums.size() && i <= Premiums[r - 1].size();
                b[i].TotBnfPrm = tabled ? Premiums[r - 1][i - 1] : 100.0 * i + r;
                b[i].CommissionTerm = CommissionTerm;
                if (!rq.DoLoading) {
                    TDecrement& d = b[i].DecrementRates;
                    d.QxLoad.clear(), d.QyLoad.clear(), d.QxInActive.clear();
                    for (int y = 0; y < Years; ++y) {
                        d.QxLoad.push_back(0.001 * i * (y + 1) * static_cast<double>(r));
                        d.QyLoad.push_back(0.0005 * i * (y + 1));
                        d.QxInActive.push_back(0.0008 * i * (y + 1));
                    }
                }
                total += b[i].TotBnfPrm;
            }
        };
        s.FundBuildup = [this](TKDesignerQuoteDataEntity&, std::string_view request, TBenefitArray& b,
                               const TLifeAssuredArray&, std::vector<TIllustrativeValues>&, std::int32_t& term,
                               double& mat, double&) {
            Buildups.push_back(std::string(request));
            term = GuaranteeTerm;
            mat = 5000;
            b[1].ExitTerm = 12, b[1].ReductionInYield = 1.5, b[1].ReductionInYieldBooster = 1.25;
            b[1].NettInvestmentReturn = 8.5, b[1].NettInvestmentReturnBooster = 9;
            for (std::size_t i = 1; i < b.size(); ++i) b[i].SumAssured = -1;  // the road puts them back
        };
        return s;
    }
    std::string LoadingFlags() const {
        std::string s;
        for (const auto& r : Runs) s += r.DoLoading ? 'L' : '-';
        return s;
    }
};

class ForwardPricingTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    TFakeSteps fake_;
    TPMValuesDSNImpl values_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
    }
    void TearDown() override { ForgetKeptProductValues(); }
    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    double Price() {
        const TForwardPricingSteps steps = fake_.Steps();
        return values_.CalcForwardPremium(quote_, &steps);
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // A life of 40 with one term benefit of 20 years; riders added by the test.
    struct TOne {
        std::string Life, Benefit;
    };
    TOne OneBenefit(fixtures::TSampleQuoteBuilder& b, const char* code = "WDLS", const char* type = "TR") {
        TOne one;
        one.Life = b.AddLife("M", EncodeDate(1982, 5, 15));
        one.Benefit = b.AddBenefit(one.Life, code, type, 1000000, 20);
        quote_.SetLifeAssuredAgeNextBirthday(40);
        return one;
    }
    void SelectRider(const TOne& one, const std::string& rider) {
        Select(one.Life, one.Benefit);
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    }
    // The qx rows of the current benefit as "n:value/value2/inactive" texts.
    std::string BenefitQx() {
        std::ostringstream s;
        TMemTable& t = quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet();
        for (t.First(); !t.Eof(); t.Next())
            s << t.FieldByName("QXNr").AsInteger() << ":" << t.FieldByName("QXValue").AsFloat() << "/"
              << t.FieldByName("QXValue2").AsFloat() << "/" << t.FieldByName("QXInactive").AsFloat() << " ";
        return s.str();
    }
    std::string RiderQx() {
        std::ostringstream s;
        TMemTable& t = quote_.Table(TQuoteTable::RiderQXValues)->ClientDataSet();
        for (t.First(); !t.Eof(); t.Next())
            s << t.FieldByName("QXNr").AsInteger() << ":" << t.FieldByName("QXValue").AsFloat() << " ";
        return s.str();
    }
};

TEST_F(ForwardPricingTest, AnUnloadedRiskBenefitIsPricedTwiceAndWrittenBack) {
    fixtures::TSampleQuoteBuilder b(quote_);
    const TOne one = OneBenefit(b);
    const std::string rider = b.AddRider(one.Benefit, "DALF", "DT", 400000);
    fake_.Premiums = {{200, 50}};
    // Discounts the "P" option has to clear.
    Select(one.Life, one.Benefit);
    quote_.SetBenefitAverageDiscount(1), quote_.SetBenefitPremiumDiscount(2);
    quote_.SetBenefitSpecialOfferDiscount(3), quote_.SetBenefitProductGuaranteeDiscount(4);
    quote_.SetBenefitKSTIGuaranteedDiscount(5), quote_.SetBenefitAnnualFitnessDiscount(6);
    quote_.SetBenefitLongevityDiscount(7), quote_.SetNonMedicalInteractiveDiscount(8);
    SelectRider(one, rider);
    const std::string before = Places();

    EXPECT_DOUBLE_EQ(Price(), 250);
    EXPECT_EQ(Places(), before);
    EXPECT_EQ(fake_.LoadingFlags(), "--");
    EXPECT_EQ(fake_.Runs[1].Loadings, std::vector<double>({0, 0}));
    EXPECT_EQ(fake_.Buildups, std::vector<std::string>{"NBGTERMBUP"});

    Select(one.Life, one.Benefit);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 250);
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 200);
    EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 0);
    EXPECT_EQ(quote_.BenefitGuaranteeTerm(), 7);
    EXPECT_EQ(quote_.BenefitGuaranteeExtension(), 13);  // 2 x 7 - 1, within the 20 years
    EXPECT_DOUBLE_EQ(quote_.BenefitGuaranteedMaturityValue(), 5000);
    EXPECT_DOUBLE_EQ(quote_.BenefitExitFeeTerm(), 12);
    EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYield(), 1.5);
    EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYieldBooster(), 1.25);
    EXPECT_DOUBLE_EQ(quote_.BenefitNettInvestmentReturn(), 8.5);
    EXPECT_DOUBLE_EQ(quote_.BenefitNettInvestmentReturnBooster(), 9);
    // Commission at term 20: 0.65 x P x 0.4 x 1 x 1.15 x 11.4 per element (681.72 and
    // 170.43, a third of each 227.24 and 56.81), the sums without VAT.
    EXPECT_DOUBLE_EQ(quote_.BenefitFirstYearCommission(), 741.00);
    EXPECT_DOUBLE_EQ(quote_.BenefitSecondYearCommission(), 247.00);
    EXPECT_DOUBLE_EQ(quote_.BenefitCommissionUpfrontValue(), 0);
    EXPECT_DOUBLE_EQ(quote_.BenefitCommissionAsWhenValue(), 0);
    EXPECT_EQ(quote_.BenefitUnderwritingOption(), "P");
    for (double d : {quote_.BenefitAverageDiscount(), quote_.BenefitPremiumDiscount(),
                     quote_.BenefitSpecialOfferDiscount(), quote_.BenefitProductGuaranteeDiscount(),
                     quote_.BenefitKSTIGuaranteedDiscount(), quote_.BenefitAnnualFitnessDiscount(),
                     quote_.BenefitLongevityDiscount(), quote_.NonMedicalInteractiveDiscount()})
        EXPECT_EQ(d, 0);
    SelectRider(one, rider);
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 50);
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), 0);
}

// Run 1 prices the loaded benefit, run 2 the unloaded one, run 3 the unloaded one on
// run 1's decrement rates, run 4 the waiver without its own loadings.
TEST_F(ForwardPricingTest, LoadingPremiumsOfTheBenefitAndItsRiders) {
    struct TCase {
        const char* What;
        double WaiverLoading;  // per cent on the waiver itself
        std::vector<std::vector<double>> Premiums;  // runs 1..4: main, disability, waiver
        double MainLoading, DisabilityMonthly, DisabilityLoading, WaiverMonthly, WaiverLoading_;
    } cases[] = {
        // The waiver without loadings keeps its run-1 premium, which holds what the main
        // benefit's loadings add to the premiums it waives.
        {"waiver unloaded", 0, {{300, 80, 9}, {200, 60, 6}, {210, 70, 6.3}, {300, 80, 9}}, 90, 80, 0, 9, 0},
        {"waiver loaded", 25, {{300, 80, 9}, {200, 60, 6}, {210, 70, 6.3}, {300, 80, 7.5}}, 90, 80, 0, 7.5, 1.5},
        // Its loading premium is written as it comes, below zero too.
        {"waiver loaded, lower", 25, {{300, 80, 9}, {200, 60, 6}, {210, 70, 6.3}, {300, 80, 10}}, 90, 80, 0, 10, -1},
        // Any other element's loading premium is never below zero.
        {"main lower loaded", 0, {{300, 80, 9}, {200, 60, 6}, {310, 70, 6.3}, {300, 80, 9}}, 0, 80, 0, 9, 0},
    };
    for (const auto& c : cases) {
        quote_.InitializeDAO("");
        fake_ = TFakeSteps();
        fake_.Premiums = c.Premiums;
        fixtures::TSampleQuoteBuilder b(quote_);
        const TOne one = OneBenefit(b);
        const std::string disability = b.AddRider(one.Benefit, "DALF", "DT", 400000);
        const std::string waiver = b.AddRider(one.Benefit, "WBOL", "WD", 0);
        quote_.SetRiderMedicalLoadingPercentage(c.WaiverLoading);
        Select(one.Life, one.Benefit);
        quote_.SetBenefitMedicalLoadingPercentage(50);

        EXPECT_DOUBLE_EQ(Price(), c.Premiums[0][0] + c.Premiums[0][1] + c.Premiums[0][2]) << c.What;
        EXPECT_EQ(fake_.LoadingFlags(), "--L-") << c.What;
        ASSERT_EQ(fake_.Runs.size(), 4u) << c.What;
        EXPECT_EQ(fake_.Runs[1].Loadings, std::vector<double>({0, 0, 0})) << c.What;
        EXPECT_EQ(fake_.Runs[2].QxIn, std::vector<double>({0.001, 0.002, 0.003})) << c.What << ": run 1's rates";
        EXPECT_EQ(fake_.Runs[3].Loadings, std::vector<double>({0.5, 0, 0})) << c.What;
        Select(one.Life, one.Benefit);
        EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), c.MainLoading) << c.What;
        EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 300 - c.MainLoading) << c.What;
        SelectRider(one, disability);
        EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), c.DisabilityMonthly) << c.What;
        EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), c.DisabilityLoading) << c.What;
        SelectRider(one, waiver);
        EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), c.WaiverMonthly) << c.What;
        EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), c.WaiverLoading_) << c.What;
    }
}

TEST_F(ForwardPricingTest, ALoadedRiderWithoutAWaiverNeedsNoFourthRun) {
    fixtures::TSampleQuoteBuilder b(quote_);
    const TOne one = OneBenefit(b);
    const std::string rider = b.AddRider(one.Benefit, "DALF", "DT", 400000);
    quote_.SetRiderOccupationLoadingPercentage(20);
    fake_.Premiums = {{200, 80}, {200, 60}, {200, 62}};
    Price();
    EXPECT_EQ(fake_.LoadingFlags(), "--L");
    SelectRider(one, rider);
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), 18);
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 62);
    Select(one.Life, one.Benefit);
    EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 0);
}

// An investment benefit is priced once and built up as an investment; a waiver on a
// recurring retirement annuity takes the smallest of the annuity's term, 20 and its own.
TEST_F(ForwardPricingTest, RetirementAnnuityWaiverGuaranteeTerms) {
    struct TCase {
        int WaiverTerm, Expected;
    } cases[] = {{18, 18}, {30, 20}};
    for (const auto& c : cases) {
        quote_.InitializeDAO("");
        fake_ = TFakeSteps();
        fixtures::TSampleQuoteBuilder b(quote_);
        const TOne one = OneBenefit(b, "RFTA", "UA");
        quote_.SetBenefitTerm(25);
        const std::string waiver = b.AddRider(one.Benefit, "WBOL", "WD", 0);
        quote_.SetRiderTerm(static_cast<std::int16_t>(c.WaiverTerm));
        Price();
        EXPECT_EQ(fake_.LoadingFlags(), "-") << c.WaiverTerm;
        EXPECT_EQ(fake_.Buildups, std::vector<std::string>{"INVNBPJBUP"}) << c.WaiverTerm;
        SelectRider(one, waiver);
        EXPECT_EQ(quote_.RiderGuaranteeTerm(), c.Expected) << c.WaiverTerm;
        Select(one.Life, one.Benefit);
        EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 0);
        EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYield(), 1.5);
        EXPECT_EQ(quote_.BenefitGuaranteeExtension(), 13);
    }
}

// Qx rows of the benefit (the second life's rates only for a two-life code) and of each
// rider from its own element.
TEST_F(ForwardPricingTest, QxRowsOfTheBenefitAndItsRiders) {
    struct TCase {
        const char* Code;
        const char* Expected;
    } cases[] = {
        {"WDLS", "0:0.001/0/0.0008 1:0.002/0/0.0016 2:0.003/0/0.0024 "},
        {"WDLT", "0:0.001/0.0005/0.0008 1:0.002/0.001/0.0016 2:0.003/0.0015/0.0024 "},
        {"TDFP", "0:0.001/0.0005/0.0008 1:0.002/0.001/0.0016 2:0.003/0.0015/0.0024 "},
    };
    for (const auto& c : cases) {
        quote_.InitializeDAO("");
        fake_ = TFakeSteps();
        fixtures::TSampleQuoteBuilder b(quote_);
        const TOne one = OneBenefit(b, c.Code, "TR");
        const std::string first = b.AddRider(one.Benefit, "DALF", "DT", 400000);
        const std::string second = b.AddRider(one.Benefit, "WBOL", "WD", 0);
        Select(one.Life, one.Benefit);
        Price();
        Select(one.Life, one.Benefit);
        EXPECT_EQ(BenefitQx(), c.Expected) << c.Code;
        SelectRider(one, first);
        EXPECT_EQ(RiderQx(), "0:0.002 1:0.004 2:0.006 ") << c.Code;
        SelectRider(one, second);
        EXPECT_EQ(RiderQx(), "0:0.003 1:0.006 2:0.009 ") << c.Code;
    }
}

// Everything pricing writes, over every life and benefit, with the qx rows.
std::string Dump(TKDesignerQuoteDataEntity& q) {
    TQuotePositionGuard places(q, true);
    std::ostringstream s;
    TMemTable& roles = q.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            s << q.LifeAssuredSeqNo() << "/" << q.BenefitSeqNo() << " " << q.BenefitTotalPremium() << " "
              << q.BenefitMonthlyPremium() << " " << q.BenefitLoadingPremium() << " " << q.BenefitFirstYearCommission()
              << " " << q.BenefitSecondYearCommission() << " " << q.BenefitGuaranteeTerm() << " "
              << q.BenefitGuaranteeExtension() << " " << q.BenefitUnderwritingOption() << " "
              << q.BenefitExitFeeTerm() << " " << q.BenefitCommissionAsAndWhenAmount() << " qx";
            TMemTable& qx = q.Table(TQuoteTable::BenefitQXValues)->ClientDataSet();
            for (qx.First(); !qx.Eof(); qx.Next()) s << " " << qx.FieldByName("QXValue").AsFloat();
            TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
            for (riders.First(); !riders.Eof(); riders.Next()) {
                s << " | " << q.RiderBenefitSeqNo() << " " << q.RiderMonthlyPremium() << " " << q.RiderLoadingPremium()
                  << " qx";
                TMemTable& rqx = q.Table(TQuoteTable::RiderQXValues)->ClientDataSet();
                for (rqx.First(); !rqx.Eof(); rqx.Next()) s << " " << rqx.FieldByName("QXValue").AsFloat();
            }
            s << "\n";
        }
    }
    return s.str();
}

// The members of a funeral benefit are priced after it, each with its own qx rows
// removed first; the answer is the funeral benefit's premium.
TEST_F(ForwardPricingTest, AFuneralBenefitRepricesItsMembersInTableOrder) {
    const fixtures::TSampleQuote sample = fixtures::BuildSampleQuote(quote_);
    fixtures::RefreshBenefitsBeforePricing(quote_);
    for (const std::string& member : {sample.ChildMember, sample.FamilyMember}) {
        Select(member == sample.ChildMember ? sample.Child : sample.Spouse, member);
        for (int k = 0; k < 5; ++k) quote_.InsertBenefitQX(static_cast<std::int16_t>(k), 0.9, 0, 0.9, 0);
    }
    Select(sample.MainLife, sample.Funeral);
    quote_.InsertBenefitQX(0, 0.9, 0, 0.9, 0);
    const std::string before = Places();
    fake_.Premiums = {{120}, {110}, {15}, {14}, {25}, {24}};
    EXPECT_DOUBLE_EQ(Price(), 120);
    EXPECT_EQ(Places(), before);
    std::vector<std::string> order;
    for (const auto& r : fake_.Runs) order.push_back(r.MainCode);
    EXPECT_EQ(order, std::vector<std::string>({"WDFB", "WDFB", "TDCH", "TDCH", "WDEF", "WDEF"}));
    const std::string priced = Dump(quote_);
    EXPECT_NE(priced.find(" 120 120 0 "), std::string::npos) << priced;
    EXPECT_NE(priced.find(sample.Child + "/" + sample.ChildMember + " 15 15 0 "), std::string::npos) << priced;
    EXPECT_NE(priced.find(sample.Spouse + "/" + sample.FamilyMember + " 25 25 0 "), std::string::npos) << priced;
    EXPECT_EQ(priced.find("0.9"), std::string::npos) << "old qx rows stayed:\n" << priced;
}

// A member without a cover term (one the refresh refused) is passed over: what an
// earlier pricing left on it goes, the funeral benefit and the other member are priced.
TEST_F(ForwardPricingTest, AMemberWithoutACoverTermIsLeftUnpriced) {
    const fixtures::TSampleQuote sample = fixtures::BuildSampleQuote(quote_);
    fixtures::RefreshBenefitsBeforePricing(quote_);
    Select(sample.Child, sample.ChildMember);
    quote_.SetBenefitTerm(0);
    quote_.SetBenefitTotalPremium(3);
    quote_.SetBenefitMonthlyPremium(3);
    quote_.SetBenefitFirstYearCommission(4);
    quote_.SetBenefitCommissionAsAndWhenAmount(0.5);
    quote_.InsertBenefitQX(0, 0.25, 0, 0.25, 0);
    Select(sample.MainLife, sample.Funeral);
    fake_.Premiums = {{120}, {110}, {25}, {24}};
    EXPECT_DOUBLE_EQ(Price(), 120);
    std::vector<std::string> order;
    for (const auto& r : fake_.Runs) order.push_back(r.MainCode);
    EXPECT_EQ(order, std::vector<std::string>({"WDFB", "WDFB", "WDEF", "WDEF"}));
    const std::string priced = Dump(quote_);
    EXPECT_NE(priced.find(sample.Child + "/" + sample.ChildMember + " 0 0 0 0 0 "), std::string::npos) << priced;
    EXPECT_NE(priced.find(sample.Spouse + "/" + sample.FamilyMember + " 25 25 0 "), std::string::npos) << priced;
    EXPECT_EQ(priced.find("0.25"), std::string::npos) << priced;
    Select(sample.Child, sample.ChildMember);
    EXPECT_EQ(quote_.BenefitCommissionAsAndWhenAmount(), 0);
}

TEST_F(ForwardPricingTest, AFailedPricingLeavesTheQuoteAsItWas) {
    struct TCase {
        const char* What;
        bool Funeral;
        int FailOnRun;
        const char* FailOnCode;
    } cases[] = {
        {"loading run, after the qx rows and investment figures", false, 3, ""},
        {"first run", false, 1, ""},
        {"second funeral member", true, 0, "WDEF"},
        {"first funeral member, after the funeral benefit", true, 0, "TDCH"},
    };
    for (const auto& c : cases) {
        quote_.InitializeDAO("");
        fake_ = TFakeSteps();
        const fixtures::TSampleQuote sample = fixtures::BuildSampleQuote(quote_);
        fixtures::RefreshBenefitsBeforePricing(quote_);
        // Something earlier pricing left: premiums and qx rows that must survive.
        Select(sample.MainLife, sample.Term);
        quote_.SetBenefitMedicalLoadingPercentage(50);
        quote_.SetBenefitMonthlyPremium(77);
        quote_.InsertBenefitQX(0, 0.5, 0, 0.5, 0);
        Select(sample.Child, sample.ChildMember);
        quote_.SetBenefitMonthlyPremium(3);
        quote_.InsertBenefitQX(0, 0.25, 0, 0.25, 0);
        if (c.Funeral)
            Select(sample.MainLife, sample.Funeral);
        else
            Select(sample.MainLife, sample.Term);
        const std::string before = Dump(quote_);
        const std::string places = Places();
        fake_.FailOnRun = c.FailOnRun;
        fake_.FailOnCode = c.FailOnCode;
        EXPECT_THROW(Price(), std::runtime_error) << c.What;
        EXPECT_EQ(Dump(quote_), before) << c.What;
        EXPECT_EQ(Places(), places) << c.What;
        // The quote stays usable: a second try without the fault prices it.
        fake_.FailOnRun = 0, fake_.FailOnCode.clear();
        EXPECT_NO_THROW(Price()) << c.What;
        EXPECT_NE(Dump(quote_), before) << c.What;
    }
}

}  // namespace
}  // namespace vx::engine
