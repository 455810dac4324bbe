// The engine's records loaded from the current rows of a quote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/initialize.h"
#include "platform/exceptions.h"
#include "quotemodel/engineload.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// Each test here writes known values into a fixture quote, turns the quote's current rows into
// engine records and compares the fields. LoadMainBenefit and LoadLifeAssured read the current
// benefit and the current life. LoadRiderBenefit reads the current rider and also takes the
// finished main record, so the main benefit has to be loaded before it. Answers the rows cannot
// give come from TEngineLoadHooks, whose members may be left unset. The tests at the end on option
// texts and record copies need no quote and so stand outside the fixture.
class EngineLoadTest : public ::testing::Test {
protected:
    // The tables exist once InitializeDAO has run, so the fixture rows come after it. WDLS with TR
    // is the plain starting point: a test that depends on another table code or type overrides it.
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {2, 1, 2, false});
        q_.SetBenefitDescription("WDLS");
        q_.SetBenefitTermType("TR");
    }
    // Members are built in this order and destroyed in reverse, so the environment is in place
    // before the quote is created and outlives it.
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

// Nearly every source gets a value of its own, so a field filled from the wrong column shows up.
// The one benefit term of 20 feeds both the cover term and the premium term, and percentages
// arrive as fractions, for example 12.5 becomes 0.125.
TEST_F(EngineLoadTest, MainBenefitTakesTheCurrentBenefitsValues) {
    q_.SetBenefitTerm(20);
    q_.SetBenefitStepTerm(5);
    q_.SetBenefitFundingOption("STLV");
    q_.SetPackageCode(7);
    q_.SetLmrQuoteFrequency("M");
    q_.SetTaxStatus("N");
    q_.SetBenefitUnderwritingOption("A");
    q_.SetBenefitCommissionMaximum(80);
    q_.SetBenefitCommissionUpfront(60);
    q_.SetBenefitProfitMargin(12.5);
    q_.SetBenefitUnderwritingPercentage(7.5);
    q_.SetBenefitMonthlyPremium(250);
    q_.SetBenefitLoadingPremium(20);
    // Deliberately far from the monthly premium of 250, so that taking the wrong one of the two
    // cannot pass for this TR benefit.
    q_.SetBenefitTotalPremium(999);
    q_.SetBenefitWaitingPeriod(3);
    q_.SetBenefitPortfolio("PF1");
    q_.SetBenefitAccessToCash("Yes");
    // One date serves twice: the record's rate date and its inception date are both expected to
    // equal it.
    q_.SetInceptionDate(EncodeDate(2022, 2, 1));
    const TBenefit b = LoadMainBenefit(q_);
    EXPECT_EQ(b.TableCode, "WDLS");
    EXPECT_EQ(b.BnfType, "TR");
    EXPECT_EQ(b.BnfLevel, 1);
    EXPECT_EQ(b.BenefitIndex, 0);
    EXPECT_EQ(b.CoverTerm, 20);
    EXPECT_EQ(b.PremiumTerm, 20);
    EXPECT_EQ(b.SteppedTerm, 5);
    EXPECT_EQ(b.PackageCode, 7);
    EXPECT_EQ(b.PremiumFrequency, "M");
    EXPECT_EQ(b.TaxSts, "N");
    EXPECT_TRUE(b.IsCorvaneInteractive);
    EXPECT_DOUBLE_EQ(b.PercOfMaxCom, 0.8);
    EXPECT_DOUBLE_EQ(b.ComUF, 0.6);
    // The commission not paid upfront: 1 - 0.6 = 0.4.
    EXPECT_DOUBLE_EQ(b.ComAsWhen, 0.4);
    EXPECT_DOUBLE_EQ(b.ProfitOver, 0.125);
    EXPECT_DOUBLE_EQ(b.UnderwritingOver, 0.075);
    EXPECT_DOUBLE_EQ(b.TotBnfPrm, 250);  // not an SU or UA benefit: the monthly premium
    // Monthly premium plus loading premium: 250 + 20 = 270.
    EXPECT_DOUBLE_EQ(b.TotBnfLoadingPremium, 270);
    EXPECT_EQ(b.PHIWaitingPeriod, 3);
    EXPECT_EQ(b.Portfolio, "PF1");
    // The quote holds the word Yes, while the record carries a one-letter indicator.
    EXPECT_EQ(b.CashValueIndicator, "Y");
    EXPECT_EQ(b.RateDate, EncodeDate(2022, 2, 1));
    EXPECT_EQ(b.InceptionDate, EncodeDate(2022, 2, 1));
    EXPECT_EQ(b.IDLife1, 1);
    EXPECT_EQ(b.IDLife2, 2);
    // No hooks were passed to this load, so the values from here to the end are what a benefit
    // gets without them.
    EXPECT_EQ(b.ComVolIndicator, "X");
    EXPECT_EQ(b.MoneySource, "");
    EXPECT_EQ(b.PricingTerm, 0);
}

// With WDIB the insured amount is multiplied by the payment term: 5000 x 5 = 25000. A term of 0
// must not wipe out the amount, so it stays 5000. WDLS ignores the term for the sum assured but
// still carries it in PaymentTerm.
TEST_F(EngineLoadTest, SumAssuredOfTheIncomeBenefitIsTimesItsPaymentTerm) {
    struct Case {
        const char* table;
        int paymentTerm;
        double sumAssured;
    };
    for (const Case& c : std::vector<Case>{{"WDIB", 5, 25000}, {"WDIB", 0, 5000}, {"WDLS", 5, 5000}}) {
        q_.SetBenefitDescription(c.table);
        q_.SetBenefitInsuredAmount(5000);
        q_.SetBenefitPaymentTerm(static_cast<std::int16_t>(c.paymentTerm));
        const TBenefit b = LoadMainBenefit(q_);
        EXPECT_DOUBLE_EQ(b.SumAssured, c.sumAssured) << c.table << " " << c.paymentTerm;
        EXPECT_EQ(b.PaymentTerm, c.paymentTerm);
    }
}

// The option is matched exactly, including case: "long" and an empty option both end up as N, the
// same as NONE. Types FB, FC and FE override the option, so even LONG or CAPP gives S, and their
// second life is -1 instead of 2.
TEST_F(EngineLoadTest, GuaranteeCodesAndFuneralTypes) {
    struct Case {
        const char* option;
        const char* type;
        const char* code;
        int idLife2;
    };
    const std::vector<Case> cases{
        {"LONG", "TR", "L", 2}, {"SHRT", "TR", "S", 2}, {"CAPP", "TR", "C", 2}, {"NONE", "TR", "N", 2},
        {"", "TR", "N", 2},     {"long", "TR", "N", 2}, {"LONG", "FB", "S", -1}, {"CAPP", "FC", "S", -1},
        {"NONE", "FE", "S", -1},
    };
    // The same quote serves every round, so option and type are both set each time and nothing
    // carries over from the round before.
    for (const Case& c : cases) {
        q_.SetBenefitGuaranteeOption(c.option);
        q_.SetBenefitTermType(c.type);
        const TBenefit b = LoadMainBenefit(q_);
        EXPECT_EQ(b.GuaranteedOption, c.code) << c.option << " " << c.type;
        EXPECT_EQ(b.IDLife2, c.idLife2) << c.type;
    }
}

// With PFIX the funding percentage is taken off the growth for STCG, STLS and AGLS: 10 - 4 = 6.
// STLV keeps the full 10. DFIX also keeps 10 and is the one type here that fills the escalation
// rate.
TEST_F(EngineLoadTest, GrowthRateAndEscalation) {
    struct Case {
        const char* growthType;
        const char* funding;
        double growthRate;
        float escalation;
    };
    const std::vector<Case> cases{
        {"PFIX", "STCG", 6, 0}, {"PFIX", "STLS", 6, 0}, {"PFIX", "AGLS", 6, 0},
        {"PFIX", "STLV", 10, 0}, {"DFIX", "STCG", 10, 10}, {"", "STCG", 10, 0},
    };
    for (const Case& c : cases) {
        q_.SetBenefitGrowthType(c.growthType);
        q_.SetBenefitFundingOption(c.funding);
        q_.SetBenefitGrowthPercentage(10);
        q_.SetBenefitFundingOptionPercentage(4);
        const TBenefit b = LoadMainBenefit(q_);
        EXPECT_DOUBLE_EQ(b.GrowthRate, c.growthRate) << c.growthType << " " << c.funding;
        EXPECT_FLOAT_EQ(b.PHIEscalationRate, c.escalation) << c.growthType;
        // These two do not depend on the case: the growth percentage is carried over as it is, 10,
        // and the funding percentage becomes a fraction, 4 / 100 = 0.04.
        EXPECT_DOUBLE_EQ(b.PostClaimGrowth, 10);
        EXPECT_DOUBLE_EQ(b.CompGrowthPerc, 0.04);
    }
}

TEST_F(EngineLoadTest, LoadingsCombinedAndRoundedPerAmount) {
    // Percentages: (2.5 + 10 + 5) / 100.
    EXPECT_DOUBLE_EQ(CombinedPercentageLoading(10, 5, 2.5), 0.175);
    // The sum is 0.001406, or 0.00001406 as a fraction, which comes out as 0.00001 at five
    // decimals.
    EXPECT_DOUBLE_EQ(CombinedPercentageLoading(0.001, 0.0004, 0.000006), 0.00001);
    // Amounts: each x factor x 12 / 10000 rounded to 5 decimals before the sum:
    // 0.003 + 0.0045 + 0.00075.
    EXPECT_DOUBLE_EQ(CombinedFixedLoading(2, 3, 0.5, 1.25), 0.00825);
    // 0.000015 three times rounds to 0.00002 each (0.00005 if rounded after the sum).
    EXPECT_DOUBLE_EQ(CombinedFixedLoading(0.0125, 0.0125, 0.0125, 1), 0.00006);

    q_.SetBenefitFundingOption("STLV");
    q_.SetPackageCode(3);
    q_.SetBenefitOccupationLoading(2);
    q_.SetBenefitAvocationLoading(3);
    q_.SetBenefitMedicalLoading(0.5);
    // The two Sub loadings end up in FixedLoadings2 and PercentageLoadings2, apart from the three
    // combined above: 4 x 1.25 x 12 / 10000 = 0.006 and 20 / 100 = 0.2.
    q_.SetBenefitSubOccupationLoading(4);
    q_.SetBenefitAvocationLoadingPercentage(10);
    q_.SetBenefitOccupationLoadingPercentage(5);
    q_.SetBenefitMedicalLoadingPercentage(2.5);
    q_.SetBenefitSubMedicalLoadingPercentage(20);
    TEngineLoadHooks hooks;
    std::string asked;
    // Records what the loader asks for as well as answering it. The table code WDLS comes from
    // SetUp, funding and package from this test, hence "WDLS/STLV/3" below.
    hooks.LoadingFactor = [&](const std::string& table, const std::string& funding, int package) {
        asked = table + "/" + funding + "/" + std::to_string(package);
        return 1.25;
    };
    const TBenefit b = LoadMainBenefit(q_, hooks);
    EXPECT_EQ(asked, "WDLS/STLV/3");
    EXPECT_DOUBLE_EQ(b.FixedLoadings, 0.00825);
    EXPECT_DOUBLE_EQ(b.FixedLoadings2, 0.006);
    EXPECT_DOUBLE_EQ(b.PercentageLoadings, 0.175);
    EXPECT_DOUBLE_EQ(b.PercentageLoadings2, 0.2);
    // Without the factor hook the fixed loadings are 0.
    EXPECT_DOUBLE_EQ(LoadMainBenefit(q_).FixedLoadings, 0);
}

// Types SU and UA take the total premium of 999, the others the monthly 250. The money source is
// passed on for RFTS alone, and there the transferring-fund answer picks C or V. Other tables get
// X and an empty source even though the quote has one and the hook says true.
TEST_F(EngineLoadTest, PremiumsCommissionSourceAndPricingTermByTableCode) {
    q_.SetBenefitMonthlyPremium(250);
    q_.SetBenefitTotalPremium(999);
    q_.SetBenefitMoneySource("COMRSP1");
    TEngineLoadHooks hooks;
    bool transferring = true;
    // Captured by reference, so the loop changes the answer without rebuilding the hooks.
    hooks.MoneyFromTransferringFund = [&](const TKDesignerQuoteDataEntity&) { return transferring; };
    // The hook looks at the record being loaded, so the table code must already be filled in when
    // it is called. Otherwise the WDED case could not reach 21.
    hooks.PricingTerm = [](const TBenefit& b) { return b.TableCode == "WDED" ? 21 : 0; };
    struct Case {
        const char* table;
        const char* type;
        bool transferring;
        double totalPremium;
        const char* comVol;
        const char* moneySource;
        int pricingTerm;
    };
    const std::vector<Case> cases{
        {"WDLS", "TR", true, 250, "X", "", 0},     {"RFTA", "UA", true, 999, "X", "", 0},
        {"IMVS", "SU", true, 999, "X", "", 0},     {"RFTS", "UA", true, 999, "C", "COMRSP1", 0},
        {"RFTS", "UA", false, 999, "V", "COMRSP1", 0}, {"WDED", "EP", true, 250, "X", "", 21},
    };
    for (const Case& c : cases) {
        q_.SetBenefitDescription(c.table);
        q_.SetBenefitTermType(c.type);
        transferring = c.transferring;
        const TBenefit b = LoadMainBenefit(q_, hooks);
        EXPECT_DOUBLE_EQ(b.TotBnfPrm, c.totalPremium) << c.table;
        EXPECT_EQ(b.ComVolIndicator, c.comVol) << c.table;
        EXPECT_EQ(b.MoneySource, c.moneySource) << c.table;
        EXPECT_EQ(b.PricingTerm, c.pricingTerm) << c.table;
    }
}

// Main and rider get different waiting periods (6 and 3) and payment terms (9 and 7), so each
// expected number tells where it came from. IBIP and IBBS use the rider's pair, PDIO and GSBS the
// main pair, and the remaining tables have waiting period 0 with the main payment term.
TEST_F(EngineLoadTest, RiderTakesItsOwnValuesAndTheMainOnesOtherwise) {
    q_.SetBenefitFundingOption("STLV");
    q_.SetBenefitUnderwritingOption("P");
    q_.SetBenefitWaitingPeriod(6);
    q_.SetBenefitPaymentTerm(9);
    q_.SetBenefitStepTerm(5);
    q_.SetBenefitCommissionUpfront(60);
    q_.SetTaxStatus("N");
    // Loaded before the rider's values are set. The record is the source for whatever the rider
    // does not bring itself.
    const TBenefit main = LoadMainBenefit(q_);
    q_.SetRiderTerm(10);
    q_.SetRiderTermType("DT");
    q_.SetRiderMonthlyPremium(40);
    q_.SetRiderLoadingPremium(4);
    q_.SetRiderProfitMargin(10);
    q_.SetRiderWaitingPeriod(3);
    q_.SetRiderBenefitPaymentTerm(7);
    q_.SetRiderInsuredAmount(150000);
    struct Case {
        const char* table;
        int waitingPeriod;
        int paymentTerm;
        const char* underwriting;
    };
    const std::vector<Case> cases{
        {"IBIP", 3, 7, "P"}, {"IBBS", 3, 7, "P"}, {"PDIO", 6, 9, "P"},  {"GSBS", 6, 9, "P"},
        {"DALF", 0, 9, "P"}, {"ROPW", 0, 9, "P"}, {"OT", 0, 9, "P"},
    };
    for (const Case& c : cases) {
        q_.SetRiderBenefitDescription(c.table);
        const TBenefit r = LoadRiderBenefit(q_, main, 3);
        EXPECT_EQ(r.PHIWaitingPeriod, c.waitingPeriod) << c.table;
        EXPECT_EQ(r.PaymentTerm, c.paymentTerm) << c.table;
        EXPECT_EQ(r.UnderwrintingOption, c.underwriting) << c.table;
    }
    q_.SetRiderBenefitDescription("DALF");
    // The last argument becomes the benefit level.
    const TBenefit r = LoadRiderBenefit(q_, main, 2);
    EXPECT_EQ(r.TableCode, "DALF");
    EXPECT_EQ(r.BnfType, "DT");
    EXPECT_EQ(r.BnfLevel, 2);
    EXPECT_EQ(r.CoverTerm, 10);
    EXPECT_EQ(r.PremiumTerm, 10);
    EXPECT_EQ(r.BenefitIndex, std::stoi(q_.RiderBenefitSeqNo()));
    EXPECT_DOUBLE_EQ(r.SumAssured, 150000);
    EXPECT_DOUBLE_EQ(r.TotBnfPrm, 40);
    // The rider's own premiums, 40 + 4, not the main benefit's.
    EXPECT_DOUBLE_EQ(r.TotBnfLoadingPremium, 44);
    EXPECT_DOUBLE_EQ(r.ProfitOver, 0.1);
    // No rider counterpart was set for the step term or the funding option, so these show the main
    // benefit's values.
    EXPECT_EQ(r.SteppedTerm, 5);
    EXPECT_EQ(r.FundingOption, "STLV");
    EXPECT_EQ(r.TaxSts, "N");
    // The rider's commission, frequency and second life stay empty.
    EXPECT_DOUBLE_EQ(r.ComUF, 0);
    EXPECT_EQ(r.IDLife2, 0);
    EXPECT_EQ(r.PremiumFrequency, "");
    // The rider's life: its sub life when set, else the row's own life.
    EXPECT_EQ(r.IDLife1, 1);
    q_.SetRiderSubLifeAssuredSeqNo("2");
    EXPECT_EQ(LoadRiderBenefit(q_, main, 2).IDLife1, 2);
    // A sub life that is not a number raises. It does not fall back to the row's own life, which
    // would load the wrong person without notice.
    q_.SetRiderSubLifeAssuredSeqNo("x2");
    EXPECT_THROW(LoadRiderBenefit(q_, main, 2), EConvertError);
}

// BMI and income ratio come from hooks and are asked for only when the inputs make sense. A height
// of 0 gives BMI 0 instead of a division by zero, and 80 kg at 2 m gives 80 / (2 x 2) = 20. Either
// kind of income is enough for the ratio, as the second case shows with other income alone.
TEST_F(EngineLoadTest, LifeTakesTheCurrentLifeAndTheHooksAnswers) {
    q_.SetLifeAssuredGender("F");
    q_.SetLifeAssuredUsedTobacco("Yes");
    q_.SetLifeAssuredOccupationClass("2");
    q_.SetLifeAssuredEducation(3);
    q_.SetLifeAssuredMaritalStatus(1);
    q_.SetLifeAssuredOccupation(12);
    q_.SetLifeAssuredKSTIDriver(1);
    TEngineLoadHooks hooks;
    hooks.SmokerCode = [](const std::string& answer) { return answer == "Yes" ? "S" : "N"; };
    hooks.BodyMassIndex = [](double w, double h) { return w / (h * h); };
    // Counts the calls, since a result of 0 alone would not show whether the hook was skipped. Two
    // of the three cases have an income, so two calls are expected.
    int ratioCalls = 0;
    hooks.IncomeRatio = [&](const TKDesignerQuoteDataEntity&) {
        ++ratioCalls;
        return 37.5;
    };
    struct Case {
        double height, weight, income, otherIncome;
        double bmi, incomeIndex;
    };
    const std::vector<Case> cases{
        {2, 80, 1000, 0, 20, 37.5},
        {0, 80, 0, 500, 0, 37.5},  // no height: no BMI
        {2, 0, 0, 0, 0, 0},        // no income: no ratio
    };
    for (const Case& c : cases) {
        q_.SetLifeAssuredHeight(c.height);
        q_.SetLifeAssuredWeight(c.weight);
        q_.SetLifeAssuredIncome(c.income);
        q_.SetLifeAssuredOtherIncome(c.otherIncome);
        const TLifeAssured l = LoadLifeAssured(q_, hooks);
        EXPECT_DOUBLE_EQ(l.BMI, c.bmi);
        EXPECT_DOUBLE_EQ(l.IncomeIndex, c.incomeIndex);
        // Other income counts for the ratio but is not added here: the second case still has
        // Income 0.
        EXPECT_DOUBLE_EQ(l.Income, c.income);
    }
    EXPECT_EQ(ratioCalls, 2);
    const TLifeAssured l = LoadLifeAssured(q_, hooks);
    EXPECT_EQ(l.ID, std::stoi(q_.LifeAssuredSeqNo()));
    EXPECT_EQ(l.Gender, "F");
    EXPECT_EQ(l.SmokerStatus, "S");
    EXPECT_EQ(l.OccupationClass, "2");
    EXPECT_EQ(l.EducationLevel, 3);
    EXPECT_EQ(l.EducationCode, "");
    EXPECT_EQ(l.MaritalStatus, 1);
    EXPECT_EQ(l.Occupation, 12);
    EXPECT_EQ(l.KSTIDriver, 1);
    EXPECT_FALSE(l.IsInteractiveDiscount);
    EXPECT_FALSE(l.HadAccidents);
}

// Only the exact name "Afrikaans" gives Ja and Nee. An empty or lower-case language falls back to
// English, and Unknown is the same text in both.
TEST(EngineRecords, InteractiveOptionTexts) {
    const std::vector<std::tuple<int, const char*, const char*>> cases{
        {0, "English", "Unknown"}, {1, "English", "Yes"},  {2, "English", "No"},
        {0, "Afrikaans", "Unknown"}, {1, "Afrikaans", "Ja"}, {2, "Afrikaans", "Nee"},
        {1, "", "Yes"},          {2, "afrikaans", "No"},
    };
    for (const auto& [option, language, text] : cases) EXPECT_EQ(InteractiveOptionText(option, language), text);
    // Options run from 0 to 2. Both neighbours of that range raise instead of returning some text.
    EXPECT_THROW(InteractiveOptionText(3, "English"), EArgumentOutOfRangeException);
    EXPECT_THROW(InteractiveOptionText(-1, "English"), EArgumentOutOfRangeException);
}

// Changing an element through the copy must leave the original at 0.1. With shared storage, work
// on one benefit would alter the rates of another.
TEST(EngineRecords, ACopiedBenefitHoldsItsOwnVectors) {
    TBenefit a;
    a.DecrementRates.QxUsed = {0.1, 0.2};
    TBenefit b = a;
    b.DecrementRates.QxUsed[0] = 0.5;
    EXPECT_DOUBLE_EQ(a.DecrementRates.QxUsed[0], 0.1);
}

}  // namespace
}  // namespace vx
