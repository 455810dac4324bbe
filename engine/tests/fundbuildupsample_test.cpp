// The build-up of the sample products finds the rates a projection runs on in the
// sample product line, in both countries, and answers a guarantee term fixed by rule
// without projecting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fundbuildup.h"
#include "engine/pmvalues.h"
#include "engine/tests/investmentfixture.h"
#include "foundation/dbcache.h"
#include "productmodel/definitions/keptvalues.h"

namespace vx::engine {
namespace {

// Each test starts from an emptied database cache and one life aged 40. Lives and benefits are
// counted from 1, so element 0 of both arrays is only a filler. Prepare stops at the prepared
// inputs, while the tests that call CalcFundBuildup go through the whole request.
class FundBuildupSampleTest : public testing::InvestmentTest {
protected:
    TLifeAssuredArray lives_ = TLifeAssuredArray(2);
    void SetUp() override {
        InvestmentTest::SetUp();
        TDBCache::ClearDBCache();
        lives_[1].ID = 1, lives_[1].ANB = 40;
    }
    // The country is switched first and both stores are emptied afterwards, so that values looked
    // up for the previous country cannot answer for the new one. A test that changes country
    // halfway, as the rates test does, has to go through here.
    void SetCountry(int country) {
        pm_.SetCountry(static_cast<std::uint8_t>(country));
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
    }
    static TBenefit Main(const char* type = "TR") {
        TBenefit m;
        m.TableCode = "WDLS", m.BnfType = type, m.BnfLevel = 1, m.CoverTerm = 20, m.FundingOption = "STLV";
        m.IDLife1 = 1, m.TaxSts = "N", m.CashValueIndicator = "Y";
        // Two entries, indexes 0 and 1; the tests recognise them later by the size 2 and by
        // 0.00234 at index 1.
        m.DecrementRates.QxLoad = {0.00123, 0.00234};
        return m;
    }
    // The benefit is taken by value and copied behind the filler element, so the caller's benefit
    // stays as it was. The rows stay empty because nothing is projected here.
    TFundBuildup Prepare(std::string_view request, TBenefit main) {
        TBenefitArray benefits{TBenefit{}, main};
        std::vector<TIllustrativeValues> rows;
        return PrepareFundBuildup(request, "", 0, 100, 0.5, 12, benefits, lives_, rows, false, 0, {},
                                  ProductBuildupSources());
    }
};

TEST_F(FundBuildupSampleTest, RatesOfTheSampleLine) {
    struct TCase {
        int Country;
        const char* Request;
        const char* TaxStatus;
        const char* Cash;
        double TaxCredit, Penalty, Low, High;
    } cases[] = {
        // LOA rates 4 % and 10 %; guaranteed interest 4.5 % with cash values, 5 % without,
        // a quarter point more in Namibia; tax credit 18 % (individual), 28 % (company).
        {0, "NBFDPRJBUP", "N", "Y", 0.18, 0.025, 0.04, 0.10},
        {0, "NBGTERMBUP", "N", "Y", 0.18, 0.025, 0.045, 0.045},
        {0, "NBGTERMBUP", "S", "N", 0.28, 0.025, 0.05, 0.05},
        {0, "NBGTERMBUP", "M", "N", 0, 0.025, 0.05, 0.05},
        {1, "NBFDPRJBUP", "N", "Y", 0.18, 0.03, 0.04, 0.10},
        {1, "NBGTERMBUP", "K", "Y", 0.28, 0.03, 0.0475, 0.0475},
    };
    // An illustration has separate low and high rates, while a guarantee request carries one
    // guaranteed rate in both. The last case, for example, expects 4.5 % + 0.25 % = 4.75 % twice.
    for (const TCase& c : cases) {
        SetCountry(c.Country);
        TBenefit m = Main();
        m.TaxSts = c.TaxStatus;
        m.CashValueIndicator = c.Cash;
        const TFundBuildup b = Prepare(c.Request, m);
        SCOPED_TRACE(std::to_string(c.Country) + " " + c.Request + " " + c.TaxStatus + c.Cash);
        EXPECT_DOUBLE_EQ(b.Inputs.CashWithdrawalFactor, 0.125);
        EXPECT_DOUBLE_EQ(b.Inputs.FixedFee, 0.015);
        EXPECT_DOUBLE_EQ(b.Inputs.CPIAllowance, 0.8);
        EXPECT_DOUBLE_EQ(b.Inputs.ReturnOfPremiumShare, 0.5);
        EXPECT_DOUBLE_EQ(b.Inputs.TaxCreditShare, c.TaxCredit);
        EXPECT_DOUBLE_EQ(b.Inputs.SurrenderPenalty, c.Penalty);
        EXPECT_DOUBLE_EQ(b.Inputs.MinimumPenalty, 1.5);
        EXPECT_DOUBLE_EQ(b.Inputs.LowRate, c.Low);
        EXPECT_DOUBLE_EQ(b.Inputs.HighRate, c.High);
        // The sample line loads no decrements for the projection.
        ASSERT_EQ(b.Inputs.Qx.size(), 2u);
        // Unloaded means equal to the QxLoad entry of Main. The size is asserted first because a
        // shorter vector would make this index read out of range.
        EXPECT_DOUBLE_EQ(b.Inputs.Qx[1], 0.00234);
        // The guarantee cases keep the option STLV, whose term is fixed by rule, so only the
        // illustration asks for a projection. The string_view makes this a comparison of text, not
        // of pointers.
        EXPECT_EQ(b.Project, std::string_view(c.Request) == "NBFDPRJBUP");
    }
}

TEST_F(FundBuildupSampleTest, GuaranteeTermByRuleWithoutProjection) {
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    TPMValuesDSNImpl values;
    struct TCase {
        const char* Option;
        int Term;
    } cases[] = {{"STLV", 20}, {"SPCG", 7}};
    for (const TCase& c : cases) {
        TBenefit m = Main();
        m.FundingOption = c.Option;
        // Set in both cases: STLV must ignore it and answer the cover term of 20, SPCG must answer
        // 7.
        m.SteppedTerm = 7;
        TBenefitArray benefits{TBenefit{}, m};
        std::vector<TIllustrativeValues> rows(21);
        // The -1 marks a value never written, which a computed 0 could not be told from.
        double low = 0, high = 0, mat = -1, rop = -1;
        std::int32_t term = 0;
        values.CalcFundBuildup(quote, "NBGTERMBUP", "", 0, 0, 100, 0.5, 12, benefits, lives_, low, high, rows, term,
                               mat, rop, false, {});
        EXPECT_EQ(term, c.Term) << c.Option;
        EXPECT_EQ(mat, -1) << "nothing projected";
        EXPECT_EQ(rop, -1) << "nothing projected";
        // The decrement rates in use are filled on the benefit even when the term comes by rule.
        EXPECT_EQ(benefits[1].DecrementRates.QxUsed.size(), 2u);
    }
}

// The projection runs on the sample line's rates: the LOA rates of WDLS, 4 % and 10 %.
TEST_F(FundBuildupSampleTest, IllustrationOnTheSampleRates) {
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    TPMValuesDSNImpl values;
    TBenefit m = Main();
    // Main gives a cover of 20 years; two years keep the projection within the three rows below,
    // of which row 0 is unused.
    m.CoverTerm = m.OutTerm = m.CommissionTerm = 2;
    m.SumAssured = 100000, m.CleanRiskPrm = 10, m.TotBnfPrm = 110;
    TBenefitArray benefits{TBenefit{}, m};
    std::vector<TIllustrativeValues> rows(3);
    double low = 0, high = 0, mat = -1, rop = -1;
    std::int32_t term = 0;
    values.CalcFundBuildup(quote, "NBFDPRJBUP", "", EncodeDate(2022, 3, 1), 0, 100, 0.5, 12, benefits, lives_, low,
                           high, rows, term, mat, rop, false, {});
    // For an illustration the term returned is the number of years projected.
    EXPECT_EQ(term, 2);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_DOUBLE_EQ(rows[row].HighRate, 0.1) << row;
        EXPECT_DOUBLE_EQ(rows[row].LowRate, 0.04) << row;
        EXPECT_EQ(rows[row].Duration, row);
    }
    // Only year 1 is compared with the 110 put in, since later years may be repriced.
    EXPECT_DOUBLE_EQ(rows[1].Premium, 110);
}

}  // namespace
}  // namespace vx::engine
