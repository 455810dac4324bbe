// The quote service's pricing of the whole quote: the quote totals in their order over
// a priced sample quote, the stop before the commission when the total premium is too
// low, the final summary checks, and the margins of a special quote's riders.
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"
#include "quoteservice/tests/pipelinefixture.h"

namespace vx {
namespace {

using engine::fixtures::PriceEveryBenefitForward;
using engine::fixtures::TSampleQuoteBuilder;

class QuoteCalcsTest : public testing::TSampleLinePricingTest {
protected:
    std::string life_, term_, rider_;

    // A man of 40 with term cover "WDLS" of 1 000 000 over 10 years and a disability
    // rider "DALF" of 500 000, priced forward: 413.52 and 120.20 a month, 533.72 in
    // all, first-year commission 790.97 and second-year 263.66 (worked by hand in the
    // engine's tests). The rider is current afterwards.
    void PricedTermCover(double amount = 1000000) {
        TSampleQuoteBuilder b(quote_);
        life_ = b.AddLife("M", EncodeDate(1982, 5, 15));
        term_ = b.AddBenefit(life_, "WDLS", "TR", amount, 10);
        rider_ = b.AddRider(term_, "DALF", "DT", 500000);
        PriceEveryBenefitForward(quote_);
        Select(life_, term_, rider_);
    }
    // Totals a wrong order would leave standing.
    void StaleTotals() {
        quote_.SetValueAdds(999);
        quote_.SetPolicyFee(999);
        quote_.SetContractualPremium(999);
        quote_.SetTotalMonthlyPremium(999);
        quote_.SetFirstYearTotalCommission(1.23);
        quote_.SetSecondYearTotalCommission(1.23);
    }
};

// Every life priced by the service, life by life: the term cover with its rider of the
// man of 40 at 533.72 (413.52 and 120.20) and the funeral cover of 30 000 of the man of
// 45 at 71.23, as the engine's hand-worked tests give them; the as-and-when commission
// of both lives added up (the term cover's (413.52 + 120.20) x 0.6 x 3 % = 9.60696),
// the sums at risk worked out, today's date stamped and the rows put back.
TEST_F(QuoteCalcsTest, EveryLifeIsPricedAndItsAsAndWhenCommissionAddedUp) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string older = b.AddLife("M", EncodeDate(1977, 5, 15));
    const std::string term = b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
    const std::string rider = b.AddRider(term, "DALF", "DT", 500000);
    const std::string funeral = b.AddBenefit(older, "WDFB", "FB", 30000, 0);
    Select(man, term, rider);
    for (const std::string& life : {man, older}) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        quote_.SetLifeAssuredSARMortalityAmount(-1);
    }
    Select(man, term, rider);
    quote_.SetTotalCommissionAsAndWhenAmount(-1);
    TimedStages();
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string level;
    EXPECT_TRUE(service.BenefitCalcsOfLives(field, level, true));
    EXPECT_EQ(field, 8);
    EXPECT_EQ(TimedStages(), (std::vector<std::string>{"BenefitCalcsOfLives1", "CalcSumAtRiskAmounts1"}));
    EXPECT_EQ(Places(), man + "/" + term + "/" + rider);
    EXPECT_EQ(quote_.CalculatedDate(), Today());
    Select(man, term);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 413.52);
    EXPECT_NEAR(quote_.BenefitCommissionAsAndWhenAmount(), 9.60696, 1e-9);
    EXPECT_GT(quote_.LifeAssuredSARMortalityAmount(), 0);
    Select(older, funeral);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 71.23);
    const double funeralAsAndWhen = quote_.BenefitCommissionAsAndWhenAmount();
    EXPECT_GT(funeralAsAndWhen, 0);
    EXPECT_GT(quote_.LifeAssuredSARMortalityAmount(), 0);
    EXPECT_NEAR(quote_.TotalCommissionAsAndWhenAmount(), 9.60696 + funeralAsAndWhen, 1e-9);
    EXPECT_FALSE(quote_.InTransaction());
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// A quote whose lives hold no benefit: nothing to price, a total of 0, no sums at risk,
// and both timing lines all the same.
TEST_F(QuoteCalcsTest, AQuoteWithoutBenefitsStoresNoCommissionAndNoSumsAtRisk) {
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    quote_.SetLifeAssuredUnderwritingAmount(7);
    quote_.SetTotalCommissionAsAndWhenAmount(5);
    TimedStages();
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string level;
    EXPECT_TRUE(service.BenefitCalcsOfLives(field, level, true));
    EXPECT_EQ(TimedStages(), (std::vector<std::string>{"BenefitCalcsOfLives1", "CalcSumAtRiskAmounts1"}));
    EXPECT_EQ(quote_.TotalCommissionAsAndWhenAmount(), 0);
    EXPECT_EQ(quote_.LifeAssuredUnderwritingAmount(), 7);
    EXPECT_EQ(quote_.CalculatedDate(), Today());
}

// The second life's term cover of 20 000 000 is above the sample line's maximum cover
// (5 000 000, 10 000 000 for professionals): shown, its pricing fails and the stage
// answers False with the total of the first life alone and the second life current.
// A cover term below one year fails in either mode; silent, the failure travels on to
// the caller. Today's date is stamped in every case, and a first life that fails gets
// it too.
TEST_F(QuoteCalcsTest, AFailingLifeStopsThePricingAndStaysCurrent) {
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        quote_.InitializeDAO("");
        dialogs_.Messages.clear();
        TSampleQuoteBuilder b(quote_);
        const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
        const std::string other = b.AddLife("M", EncodeDate(1977, 5, 15));
        const std::string term = b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
        const std::string second = b.AddBenefit(other, "WDLS", "TR", silent ? 1000000 : 20000000, silent ? 0 : 10);
        Select(man, term);
        quote_.SetCalculatedDate(0);
        TimedStages();
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string level;
        if (silent) {
            EXPECT_THROW(service.BenefitCalcsOfLives(field, level, true), Exception);
            EXPECT_TRUE(dialogs_.Messages.empty());
            EXPECT_TRUE(TimedStages().empty());
        } else {
            EXPECT_FALSE(service.BenefitCalcsOfLives(field, level, false));
            EXPECT_EQ(dialogs_.Messages.size(), 1u);
            EXPECT_EQ(TimedStages(), (std::vector<std::string>{"BenefitCalcsOfLives1", "CalcSumAtRiskAmounts1"}));
            EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo(), other + "/" + second);
            EXPECT_NEAR(quote_.TotalCommissionAsAndWhenAmount(), 413.52 * 0.6 * 0.03, 1e-9);
            Select(man, term);
            EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 413.52);
        }
        EXPECT_EQ(quote_.CalculatedDate(), Today());
        EXPECT_FALSE(quote_.InTransaction());
    }
    // The first life fails.
    quote_.InitializeDAO("");
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    b.AddBenefit(life, "WDLS", "TR", 20000000, 10);
    quote_.SetCalculatedDate(0);
    quote_.SetTotalCommissionAsAndWhenAmount(5);
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string level;
    EXPECT_FALSE(service.BenefitCalcsOfLives(field, level, false));
    EXPECT_EQ(quote_.CalculatedDate(), Today());
    EXPECT_EQ(quote_.TotalCommissionAsAndWhenAmount(), 0);
}

// The value-add fee (25 a month on "WDLS"; the sample line's policy fee sits on the
// element, so the quote's is 0) before the contractual premium, the total monthly
// premium and the commission on the fees. At term 10 the commission rate is 0.325:
// 0.325 x 25 x 11.4 = 92.63 on the fees in the first year and a third of it, 30.88, in
// the second, beside the benefit's 790.97 and 263.66.
TEST_F(QuoteCalcsTest, TheTotalsOfAPricedQuoteFollowInTheirOrder) {
    PricedTermCover();
    Select(life_, term_);
    ASSERT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);
    Select(life_, term_, rider_);
    StaleTotals();
    TKLumoraQuoteService service(quote_);
    EXPECT_TRUE(service.QuoteCalcs(true));
    EXPECT_DOUBLE_EQ(quote_.ValueAdds(), 25);
    EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 0);
    EXPECT_DOUBLE_EQ(quote_.ContractualPremium(), 533.72);
    EXPECT_DOUBLE_EQ(quote_.TotalMonthlyPremium(), 558.72);
    EXPECT_DOUBLE_EQ(quote_.FirstYearPolicyFeeCommission(), 92.63);
    EXPECT_DOUBLE_EQ(quote_.SecondYearPolicyFeeCommission(), 30.88);
    EXPECT_DOUBLE_EQ(quote_.FirstYearTotalCommission(), 790.97 + 92.63);
    EXPECT_DOUBLE_EQ(quote_.SecondYearTotalCommission(), 263.66 + 30.88);
    EXPECT_EQ(quote_.TotalSpecialOfferDiscount(), 0);
    EXPECT_EQ(quote_.TotalGuaranteedDiscount(), 0);
    EXPECT_EQ(Places(), life_ + "/" + term_ + "/" + rider_);
    EXPECT_FALSE(quote_.InTransaction());
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// The sample line's minimum contractual premium raised above the quote's total: the
// check before the commission rejects it, so the commission totals are never worked
// out. The failure never travels on; it is shown only when not Silent, and the rows
// come back either way.
TEST_F(QuoteCalcsTest, ARejectedTotalPremiumStopsBeforeTheCommission) {
    PricedTermCover();
    pm_.Exec("update fpdgencdpf set gcdgvalue = 10000 where gcdcdetyp = 'CONF' and gcdgencde = 'MPRM'");
    TDBCache::ClearDBCache();
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        dialogs_.Messages.clear();
        StaleTotals();
        Select(life_, term_, rider_);
        TKLumoraQuoteService service(quote_);
        bool result = true;
        EXPECT_NO_THROW(result = service.QuoteCalcs(silent));
        EXPECT_FALSE(result);
        EXPECT_DOUBLE_EQ(quote_.FirstYearTotalCommission(), 1.23);
        EXPECT_DOUBLE_EQ(quote_.SecondYearTotalCommission(), 1.23);
        EXPECT_EQ(Places(), life_ + "/" + term_ + "/" + rider_);
        EXPECT_FALSE(quote_.InTransaction());
        if (silent) {
            EXPECT_TRUE(dialogs_.Messages.empty());
        } else {
            ASSERT_EQ(dialogs_.Messages.size(), 1u);
            EXPECT_NE(dialogs_.Messages[0].find(TKPMErrorLookupServiceRSK::GetErrorMsg("PM4005")), std::string::npos)
                << dialogs_.Messages[0];
        }
    }
}

// A single funeral life below the sample line's minimum contractual premium of 150:
// the man of 45 with funeral cover of 30 000 at 71.23 (the engine's hand-worked
// figure), the value-add fee of 25 and no policy fee of the quote, so a contractual
// premium of 71.23 and a total monthly premium of 96.23. The check rejects the total,
// yet the totals worked out before it stand beside its message, silent or shown; the
// commission after the check is never worked out.
TEST_F(QuoteCalcsTest, ATotalBelowTheMinimumKeepsTheTotalsBesideItsMessage) {
    TSampleQuoteBuilder b(quote_);
    life_ = b.AddLife("M", EncodeDate(1977, 5, 15));
    term_ = b.AddBenefit(life_, "WDFB", "FB", 30000, 0);
    PriceEveryBenefitForward(quote_);
    Select(life_, term_);
    ASSERT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 71.23);
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        dialogs_.Messages.clear();
        StaleTotals();
        TKLumoraQuoteService service(quote_);
        EXPECT_FALSE(service.QuoteCalcs(silent));
        EXPECT_DOUBLE_EQ(quote_.ValueAdds(), 25);
        EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 0);
        EXPECT_DOUBLE_EQ(quote_.ContractualPremium(), 71.23);
        EXPECT_DOUBLE_EQ(quote_.TotalMonthlyPremium(), 96.23);
        EXPECT_DOUBLE_EQ(quote_.FirstYearTotalCommission(), 1.23);
        EXPECT_FALSE(quote_.InTransaction());
        EXPECT_EQ(Places(), life_ + "/" + term_ + "/");
        if (silent) {
            EXPECT_TRUE(dialogs_.Messages.empty());
        } else {
            ASSERT_EQ(dialogs_.Messages.size(), 1u);
            EXPECT_NE(dialogs_.Messages[0].find(TKPMErrorLookupServiceRSK::GetErrorMsg("PM4005")), std::string::npos)
                << dialogs_.Messages[0];
        }
    }
}

// A failure that is no check of the quote calculations (the general values the
// minimum is read from cannot be read) takes back every total written before it, and
// is shown when not Silent.
TEST_F(QuoteCalcsTest, AnUnexpectedFailureTakesTheTotalsBack) {
    PricedTermCover();
    pm_.Exec("drop table fpdgencdpf");
    TDBCache::ClearDBCache();
    StaleTotals();
    TKLumoraQuoteService service(quote_);
    EXPECT_FALSE(service.QuoteCalcs(false));
    EXPECT_DOUBLE_EQ(quote_.ValueAdds(), 999);
    EXPECT_DOUBLE_EQ(quote_.ContractualPremium(), 999);
    EXPECT_DOUBLE_EQ(quote_.TotalMonthlyPremium(), 999);
    EXPECT_FALSE(quote_.InTransaction());
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_NE(dialogs_.Messages[0].find("fpdgencdpf"), std::string::npos) << dialogs_.Messages[0];
}

// The summary rule over a quote within its limits passes and puts the rows back; a
// term cover above the sample line's group maximum for life cover (10 000 000) fails:
// the exception travels on whether or not it was shown, the benefit at fault stays
// current with its premium and qx rows cleared.
TEST_F(QuoteCalcsTest, TheFinalChecksPassOrRaiseWithTheBenefitAtFaultCleared) {
    PricedTermCover();
    {
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string level = "x";
        EXPECT_TRUE(service.FinalValidateAllBenefits(field, level, true));
        EXPECT_EQ(field, 6);
        EXPECT_EQ(level, "");
        EXPECT_EQ(Places(), life_ + "/" + term_ + "/" + rider_);
        EXPECT_TRUE(dialogs_.Messages.empty());
    }
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        quote_.InitializeDAO("");
        PricedTermCover(20000000);
        dialogs_.Messages.clear();
        Select(life_, term_);
        ASSERT_GT(quote_.BenefitTotalPremium(), 0);
        ASSERT_GT(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0);
        Select(life_, term_, rider_);
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string level = "x";
        std::string message;
        try {
            service.FinalValidateAllBenefits(field, level, silent);
            ADD_FAILURE() << "no exception";
        } catch (const EDERoziValidationException& e) {
            message = e.what();
        }
        EXPECT_EQ(field, 6);
        EXPECT_EQ(level, "M");
        EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo(), life_ + "/" + term_);
        EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
        EXPECT_EQ(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0);
        EXPECT_FALSE(quote_.InTransaction());
        if (silent) {
            EXPECT_TRUE(dialogs_.Messages.empty());
        } else {
            ASSERT_EQ(dialogs_.Messages.size(), 1u);
            EXPECT_EQ(dialogs_.Messages[0], message);
        }
    }
}

// 50 and 50 for a listed rider from a monthly premium of 1000, whatever the letter
// case of its code; 100 and 100 below it and for any other rider.
TEST_F(QuoteCalcsTest, ASpecialQuotesRiderMarginsFollowItsCodeAndPremium) {
    testing::BuildQuoteFixture(quote_, {1, 1, 1, true, 0, 0, 0});
    Select("1", "1", "1");
    struct {
        const char* Code;
        double Premium;
        double Margin;
    } cases[] = {
        {"JALA", 1000, 50},   {"JALA", 999.99, 100}, {"jala", 1000, 50},    {"JaLa", 250000, 50},
        {"BALD", 1000, 50},   {"GMII", 1000, 50},    {"DALF", 1000.01, 50}, {"WBOL", 1000, 100},
        {"WBOL", 1e6, 100},   {"WBOL", 0, 100},      {"", 5000, 100},       {"JAL", 5000, 100},
        {"JALAX", 5000, 100},
    };
    TKLumoraQuoteService service(quote_);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " at " + std::to_string(c.Premium));
        quote_.SetRiderMonthlyPremium(c.Premium);
        quote_.SetRiderUnderwritingPercentage(7);
        quote_.SetRiderProfitMargin(7);
        service.SpecialQuoteRiderBenefitUnderwritingAndProfitMargins(c.Code);
        EXPECT_DOUBLE_EQ(quote_.RiderUnderwritingPercentage(), c.Margin);
        EXPECT_DOUBLE_EQ(quote_.RiderProfitMargin(), c.Margin);
    }
    EXPECT_FALSE(quote_.InTransaction());
}

}  // namespace
}  // namespace vx
