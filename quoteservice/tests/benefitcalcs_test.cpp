// Pricing through the quote service: one benefit forward or in reverse, every benefit
// of a life, the refresh of what the date and the lives' ages decide, the
// special-offer indicator and the underwriting option; the figures of the sample line
// to the cent, and no transaction left open on any path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/forwardpricing.h"
#include "engine/pmvalues.h"
#include "engine/premiums.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/clock.h"
#include "foundation/messages.h"
#include "foundation/tests/manualclock.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuote;
using engine::fixtures::TSampleQuoteBuilder;

// The rows of a quote table as sorted text, leaving out the columns named in Skip
// (upper case): what two quotes built alike must agree in.
std::string TableText(TKDesignerQuoteDataEntity& q, TQuoteTable t, const std::set<std::string>& Skip = {}) {
    TDataSet& ds = *q.DataSetOf(t);
    std::vector<std::string> rows;
    for (int r = 0; r < ds.TotalRowCount(); ++r) {
        const TDataSet::TRow& row = ds.StoredRow(r);
        std::string text;
        for (int c = 0; c < ds.FieldCount() && c < static_cast<int>(row.size()); ++c) {
            std::string name = ds.Fields(c).FieldName();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
            if (name == "QUOTE_CODE" || Skip.count(name)) continue;
            text += name + "=" + (row[c].IsEmptyOrNull() ? std::string("<null>") : row[c].AsString()) + " ";
        }
        rows.push_back(text);
    }
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

class BenefitCalcsTest : public testing::TSampleLineRuleTest {
protected:
    testing::TManualClock clock_;
    std::int16_t field_ = 0;
    std::string level_;

    void SetUp() override {
        clock_.now = EncodeDate(2022, 2, 14) + 0.5;
        SetClock(&clock_);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
    }
    void TearDown() override {
        // No path leaves a transaction open.
        EXPECT_FALSE(quote_.InTransaction());
        SetClock(nullptr);
        TSampleLineRuleTest::TearDown();
    }
    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    int Rows(TQuoteTable t) { return quote_.DataSetOf(t)->TotalRowCount(); }
    // Every life of the quote priced the way the pipeline does it.
    void PriceEveryLife(TKLumoraQuoteService& service) {
        service.UpdateQuoteForDateChange();
        service.UpdateBenefitsForDateChange(true, true);
        TMemTable& roles = quote_.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            std::string life = quote_.LifeAssuredSeqNo();
            ASSERT_TRUE(service.BenefitCalcsOfLife(field_, level_, true)) << "life " << life;
            ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        }
    }
};

// The engine tests price the sample quote through their stand-in for these steps; the
// service's own steps leave every row of it exactly as the stand-in does, apart from
// the date of the calculation and the life's as-and-when total that only the service
// writes, and the quote total the refresh clears (the totals stage works it out).
TEST_F(BenefitCalcsTest, TheServiceLeavesTheSampleQuoteAsTheEngineTestsStepsDo) {
    const std::vector<TQuoteTable> tables{TQuoteTable::LifeAssureds,  TQuoteTable::LifeRole,
                                          TQuoteTable::Benefits,      TQuoteTable::RiderBenefits,
                                          TQuoteTable::LinkedBenefits, TQuoteTable::BenefitQXValues,
                                          TQuoteTable::RiderQXValues, TQuoteTable::LMRQuote};
    const std::set<std::string> serviceOnly{"CALCULATED_DATE", "TOTAL_AW_COMMISSION_AMOUNT",
                                            "TOTAL_KSTI_GUARANTEED_DISCOUNT"};
    engine::fixtures::BuildSampleQuote(quote_);
    engine::fixtures::PriceEveryBenefitForward(quote_);
    std::vector<std::string> helper;
    for (TQuoteTable t : tables) helper.push_back(TableText(quote_, t, serviceOnly));

    quote_.InitializeDAO("");
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    TKLumoraQuoteService service(quote_);
    PriceEveryLife(service);
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
    for (std::size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(TableText(quote_, tables[i], serviceOnly), helper[i]) << "table " << i;
    EXPECT_DOUBLE_EQ(quote_.CalculatedDate(), EncodeDate(2022, 2, 14));
    EXPECT_EQ(quote_.SpecialOffer(), "N");
    Select(s.MainLife, s.Term);
    EXPECT_GT(quote_.BenefitTotalPremium(), 0);
}

// The hand-worked figures of the engine's tests, priced through the service: the man of
// 40 with term cover of 1 000 000 over 10 years and a disability rider of 500 000
// (413.52 + 120.20, as-and-when 9.60696), the man of 45 with funeral cover of 30 000
// (71.23).
TEST_F(BenefitCalcsTest, TheSampleLinePricesThroughTheServiceToTheCent) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string term = b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
    const std::string rider = b.AddRider(term, "DALF", "DT", 500000);
    const std::string older = b.AddLife("M", EncodeDate(1977, 5, 15));
    const std::string funeral = b.AddBenefit(older, "WDFB", "FB", 30000, 0);
    TKLumoraQuoteService service(quote_);
    PriceEveryLife(service);
    ASSERT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();

    Select(man, term);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 413.52);
    EXPECT_DOUBLE_EQ(quote_.BenefitFirstYearCommission(), 790.97);
    EXPECT_DOUBLE_EQ(quote_.BenefitSecondYearCommission(), 263.66);
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 10 + 45);  // the term cover's years and the funeral's
    ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 120.20);
    Select(older, funeral);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 71.23);
    // The last life priced wrote its own total.
    EXPECT_NEAR(quote_.TotalCommissionAsAndWhenAmount(), quote_.BenefitCommissionAsAndWhenAmount(), 1e-9);

    // The first life alone writes its benefit's as-and-when amount.
    Select(man, term);
    ASSERT_TRUE(service.BenefitCalcsOfLife(field_, level_, true));
    EXPECT_NEAR(quote_.TotalCommissionAsAndWhenAmount(), 9.60696, 1e-9);
}

// The engine's standard quotes, each benefit alone, priced through the service forward
// from its amount to the hand-worked premium, and in reverse from that premium: the
// premium stands to the cent, the amount is solved to the whole rand near the
// hand-worked one, and priced forward again it gives the premium back within what the
// rounding allows (half a rand of cover and a half cent on each of three roundings).
TEST_F(BenefitCalcsTest, TheStandardQuotesPriceBothWaysToTheCent) {
    struct TCase {
        const char* Name;
        std::uint8_t Country;
        const char* Gender;
        const char* Smoker;
        TDateTime DateOfBirth;
        const char* Code;
        const char* TermType;
        double Amount;
        std::int16_t Term;
        double Premium;
    } cases[] = {
        {"term, man", 0, "M", "No", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 413.52},
        {"term, woman", 0, "F", "No", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 332.65},
        {"term, smoker", 0, "M", "Yes", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 688.10},
        {"term, Namibia", 1, "M", "No", EncodeDate(1982, 5, 15), "WDLS", "TR", 1000000, 10, 466.24},
        {"funeral", 0, "M", "No", EncodeDate(1977, 5, 15), "WDFB", "FB", 30000, 0, 71.23},
    };
    for (const TCase& c : cases) {
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (reverse ? ", reverse" : ", forward"));
            pm_.SetCountry(c.Country);
            TDBCache::ClearDBCache();
            ForgetKeptProductValues();
            quote_.InitializeDAO("");
            TSampleQuoteBuilder b(quote_);
            const std::string life = b.AddLife(c.Gender, c.DateOfBirth, 1, c.Smoker);
            const std::string benefit =
                b.AddBenefit(life, c.Code, c.TermType, reverse ? 0 : c.Amount, c.Term, reverse ? c.Premium : 0);
            TKLumoraQuoteService service(quote_);
            PriceEveryLife(service);
            EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
            Select(life, benefit);
            EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), c.Premium);
            EXPECT_NEAR(quote_.TotalCommissionAsAndWhenAmount(), quote_.BenefitCommissionAsAndWhenAmount(), 1e-9);
            if (!reverse) {
                EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), c.Amount);
                continue;
            }
            const double amount = quote_.BenefitInsuredAmount();
            EXPECT_EQ(amount, std::round(amount));
            EXPECT_NEAR(amount, c.Amount, c.Amount / 1000);
            quote_.SetBenefitInsuredAmountEntered(true);
            ASSERT_TRUE(service.BenefitCalcs(field_, level_, true));
            const double forward = quote_.BenefitTotalPremium();
            EXPECT_NEAR(forward, c.Premium, 0.5 * forward / amount + 3 * 0.005);
        }
    }
    pm_.SetCountry(0);
}

// What pricing sets before its road: the amount's side 0 on the side it solves for, the
// life's age and class and the date; a linked benefit is left to its funeral benefit.
TEST_F(BenefitCalcsTest, ABenefitIsPricedFromTheSideTheAdviserEntered) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    TKLumoraQuoteService service(quote_);
    std::vector<std::string> roads;
    double premiumAtStart = -1, amountAtStart = -1;
    service.SetBenefitPricingRoads(
        {[&](TKDesignerQuoteDataEntity& q) {
             roads.push_back("forward");
             premiumAtStart = q.BenefitMonthlyPremium();
             TPMValuesDSNImpl().CalcForwardPremium(q);
         },
         [&](TKDesignerQuoteDataEntity& q) {
             roads.push_back("reverse");
             amountAtStart = q.BenefitInsuredAmount();
             TPMValuesDSNImpl().CalcSumAssured(q);
         }});
    Select(s.MainLife, s.Term);
    quote_.SetBenefitMonthlyPremium(999);
    EXPECT_TRUE(service.BenefitCalcs(field_, level_, false));
    EXPECT_EQ(premiumAtStart, 0);
    EXPECT_GT(quote_.BenefitMonthlyPremium(), 0);
    EXPECT_EQ(field_, 8);

    const double premium = quote_.BenefitTotalPremium();
    quote_.SetBenefitInsuredAmountEntered(false);
    EXPECT_TRUE(service.BenefitCalcs(field_, level_, false));
    EXPECT_EQ(amountAtStart, 0);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), premium);
    EXPECT_GT(quote_.BenefitInsuredAmount(), 0);
    EXPECT_EQ(roads, (std::vector<std::string>{"forward", "reverse"}));

    // A funeral member: only the life's figures and the date change.
    Select(s.Child, s.ChildMember);
    quote_.SetLifeAssuredAgeNextBirthday(0);
    quote_.SetCalculatedDate(0);
    const std::string rows = TableText(quote_, TQuoteTable::Benefits) + TableText(quote_, TQuoteTable::BenefitQXValues);
    EXPECT_TRUE(service.BenefitCalcs(field_, level_, false));
    EXPECT_EQ(roads.size(), 2u);
    EXPECT_EQ(TableText(quote_, TQuoteTable::Benefits) + TableText(quote_, TQuoteTable::BenefitQXValues), rows);
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 9);
    EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "1");
    EXPECT_DOUBLE_EQ(quote_.CalculatedDate(), EncodeDate(2022, 2, 14));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// A funeral benefit's members are priced with it, and the rows the adviser had current
// are current again.
TEST_F(BenefitCalcsTest, FuneralMembersArePricedWithTheirFuneralBenefit) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    TKLumoraQuoteService service(quote_);
    service.UpdateBenefitsForDateChange(true, true);
    Select(s.MainLife, s.Funeral);
    ASSERT_TRUE(service.BenefitCalcs(field_, level_, true));
    EXPECT_EQ(Places(), s.MainLife + "/" + s.Funeral + "/");
    EXPECT_GT(quote_.BenefitTotalPremium(), 0);
    for (const auto& [life, member] : {std::pair{s.Child, s.ChildMember}, std::pair{s.Spouse, s.FamilyMember}}) {
        Select(life, member);
        EXPECT_GT(quote_.BenefitTotalPremium(), 0) << member;
        EXPECT_GT(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0) << member;
    }
}

// A life of three benefits whose second fails: the walk stops there with it current and
// the life's as-and-when total holds the first benefit's amount alone. The failure is a
// pricing run the engine refuses (the engine puts the benefit back as it was before its
// road), a premium below the minimum of R100 (the amount cleared, field 8) or an amount
// above the maximum of 10 000 000 for a professional (the premium cleared, field 6).
TEST_F(BenefitCalcsTest, TheSecondOfThreeBenefitsFailing) {
    struct TCase {
        const char* Name;
        bool PricingFails;
        double Amount;
        std::int16_t Field;
        const char* Message;
    } cases[] = {
        {"pricing", true, 800000, 8, "The premium could not be found"},
        {"premium", false, 50000, 8, "The premium of R43,74 for Life cover (WDLS) is below the minimum premium of R100."},
        {"amount", false, 12000000, 6, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        quote_.InitializeDAO("");
        dialogs_.Messages.clear();
        TSampleQuoteBuilder b(quote_);
        const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
        const std::string first = b.AddBenefit(life, "WDLS", "TR", 1000000, 10);
        const std::string second = b.AddBenefit(life, "WDLS", "TR", c.Amount, 15);
        b.AddBenefit(life, "WDLS", "TR", 700000, 12);
        TKLumoraQuoteService service(quote_);
        engine::TForwardPricingSteps failing;
        failing.Premiums = [&](const engine::TPremiumRequest& Rq, double& Total, TBenefitArray& Benefits,
                               const TLifeAssuredArray& Lives) {
            engine::CalcPremiums(Rq, Total, Benefits, Lives);
            if (quote_.BenefitSeqNo() == second) throw EDERoziException("PM0150", "The premium could not be found");
        };
        if (c.PricingFails)
            service.SetBenefitPricingRoads(
                {[&](TKDesignerQuoteDataEntity& q) { TPMValuesDSNImpl().CalcForwardPremium(q, &failing); }, {}});
        Select(life, first);
        EXPECT_FALSE(service.BenefitCalcsOfLife(field_, level_, false));
        EXPECT_EQ(Places(), life + "/" + second + "/");
        ASSERT_EQ(dialogs_.Messages.size(), 1u);
        if (c.Message) EXPECT_EQ(dialogs_.Messages[0], c.Message);
        EXPECT_EQ(field_, c.Field);
        EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 10);  // the first benefit's alone
        if (c.PricingFails) {
            EXPECT_EQ(quote_.BenefitTotalPremium(), 0);  // as before its road
            EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), c.Amount);
        } else if (c.Field == 8) {
            EXPECT_EQ(quote_.BenefitInsuredAmount(), 0);
            EXPECT_GT(quote_.BenefitTotalPremium(), 0);
        } else {
            EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
            EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), c.Amount);
        }
        Select(life, first);
        const double firstAmount = quote_.BenefitCommissionAsAndWhenAmount();
        EXPECT_GT(firstAmount, 0);
        EXPECT_DOUBLE_EQ(quote_.TotalCommissionAsAndWhenAmount(), firstAmount);
        EXPECT_FALSE(quote_.InTransaction());
    }
}

// Silent: the failure reaches the caller as the same exception, nothing is shown, and
// the benefit is as it was before the call (the service's scope rolled back, the
// engine's snapshot nested in it).
TEST_F(BenefitCalcsTest, ASilentFailureReachesTheCallerAndChangesNothing) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    TKLumoraQuoteService service(quote_);
    Select(s.MainLife, s.Term);
    ASSERT_TRUE(service.BenefitCalcs(field_, level_, true));
    const std::string before = TableText(quote_, TQuoteTable::Benefits) + TableText(quote_, TQuoteTable::RiderBenefits) +
                               TableText(quote_, TQuoteTable::BenefitQXValues) +
                               TableText(quote_, TQuoteTable::RiderQXValues);
    engine::TForwardPricingSteps failing;
    failing.Premiums = [](const engine::TPremiumRequest&, double&, TBenefitArray&, const TLifeAssuredArray&) {
        throw EDERoziValidationException("PM0156", "The premium cannot be met");
    };
    service.SetBenefitPricingRoads(
        {[&](TKDesignerQuoteDataEntity& q) { TPMValuesDSNImpl().CalcForwardPremium(q, &failing); }, {}});
    quote_.SetBenefitMonthlyPremium(quote_.BenefitMonthlyPremium());
    try {
        service.BenefitCalcs(field_, level_, true);
        ADD_FAILURE() << "nothing raised";
    } catch (const EDERoziValidationException& e) {
        EXPECT_STREQ(e.what(), "The premium cannot be met");
    }
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(Places(), s.MainLife + "/" + s.Term + "/" + s.Disability);
    EXPECT_EQ(TableText(quote_, TQuoteTable::Benefits) + TableText(quote_, TQuoteTable::RiderBenefits) +
                  TableText(quote_, TQuoteTable::BenefitQXValues) + TableText(quote_, TQuoteTable::RiderQXValues),
              before);
}

// The refresh before pricing. Only the uncalculated: a benefit with exactly one of
// amount and premium is refreshed (cover term worked out again, calculated values
// cleared); one with both or neither is left alone, and the date stays. Everything:
// every benefit refreshed, every life's class derived, the date today.
TEST_F(BenefitCalcsTest, TheRefreshForADateChange) {
    struct TCase {
        bool GetOccClass, OnlyOnUnCalc;
        double Amount, Premium;
        bool Refreshed;
    } cases[] = {
        {false, true, 100000, 0, true}, {false, true, 0, 250, true}, {false, true, 100000, 250, false},
        {false, true, 0, 0, false},     {true, false, 100000, 250, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.GetOccClass << c.OnlyOnUnCalc << " " << c.Amount << "/" << c.Premium);
        quote_.InitializeDAO("");
        TSampleQuoteBuilder b(quote_);
        const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
        const std::string other = b.AddLife("F", EncodeDate(1985, 8, 10), 2);
        const std::string benefit = b.AddBenefit(life, "WDFB", "FB", 30000, 0);
        quote_.SetLifeAssuredAgeNextBirthday(40);  // as the date gives it: nothing cleared for a new age
        quote_.SetBenefitInsuredAmount(c.Amount);
        quote_.SetBenefitTotalPremium(c.Premium);
        quote_.SetBenefitTerm(3);
        quote_.InsertBenefitQX(0, 0.01, 0, 0.01, 0);
        quote_.SetLifeAssuredOccupationClass("9");
        quote_.SetCalculatedDate(EncodeDate(2021, 1, 1));
        quote_.SetTotalMonthlyPremium(55);
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(other));
        const std::string before = Places();
        TKLumoraQuoteService service(quote_);
        service.UpdateBenefitsForDateChange(c.GetOccClass, c.OnlyOnUnCalc);
        EXPECT_EQ(Places(), before);
        EXPECT_FALSE(quote_.LifeAssuredOccupationClass().empty());  // empty before: derived either way
        EXPECT_EQ(quote_.TotalMonthlyPremium(), 0);
        EXPECT_DOUBLE_EQ(quote_.CalculatedDate(), c.OnlyOnUnCalc ? EncodeDate(2021, 1, 1) : EncodeDate(2022, 2, 14));
        Select(life, benefit);
        EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 40);
        EXPECT_EQ(quote_.LifeAssuredOccupationClass(), c.GetOccClass ? "1" : "9");
        EXPECT_EQ(quote_.BenefitTerm(), c.Refreshed ? 40 : 3);
        EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), c.Refreshed ? 0 : 1);
        EXPECT_TRUE(dialogs_.Messages.empty());
    }
}

// A life whose age next birthday changes between two refreshes has its calculated values
// cleared; the same age keeps them.
TEST_F(BenefitCalcsTest, ANewAgeClearsTheLifesCalculatedValues) {
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 1000000, 10);
    TKLumoraQuoteService service(quote_);
    PriceEveryLife(service);
    Select(life, benefit);
    const double premium = quote_.BenefitTotalPremium();
    ASSERT_GT(premium, 0);
    service.UpdateBenefitsForDateChange(false, true);
    Select(life, benefit);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), premium);
    quote_.SetInceptionDate(EncodeDate(2022, 6, 1));  // past the birthday: 41
    service.UpdateBenefitsForDateChange(false, true);
    Select(life, benefit);
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 41);
    EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 0);
}

// Pricing inside a transaction of the caller's: the service's scope and the engine's
// snapshot nest in it, the caller's transaction stays open, and its rollback undoes
// the pricing.
TEST_F(BenefitCalcsTest, PricingJoinsTheCallersTransaction) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    TKLumoraQuoteService service(quote_);
    Select(s.MainLife, s.Term);
    quote_.StartTransaction();
    ASSERT_TRUE(service.BenefitCalcs(field_, level_, false));
    EXPECT_GT(quote_.BenefitTotalPremium(), 0);
    EXPECT_TRUE(quote_.InTransaction());
    quote_.Rollback();
    EXPECT_FALSE(quote_.InTransaction());
    Select(s.MainLife, s.Term);
    EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 0);
}

// The cover term of the current benefit on the service's quote or another; a term the
// engine refuses (a child of 20 whose cover runs to 19) is shown once and not raised.
TEST_F(BenefitCalcsTest, TheCoverTermOfABenefit) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    TKLumoraQuoteService service(quote_);
    Select(s.MainLife, s.Funeral);
    quote_.SetLifeAssuredAgeNextBirthday(40);
    quote_.SetBenefitTerm(1);
    service.PMCalcCoverTerm();
    EXPECT_EQ(quote_.BenefitTerm(), 40);
    TKDesignerQuoteDataEntity other;
    other.InitializeDAO("");
    const TSampleQuote t = engine::fixtures::BuildSampleQuote(other);
    ASSERT_TRUE(other.SelectBenefitOnLife(t.MainLife, t.Funeral));
    other.SetLifeAssuredAgeNextBirthday(50);
    service.PMCalcCoverTerm(&other);
    EXPECT_EQ(other.BenefitTerm(), 30);
    EXPECT_TRUE(dialogs_.Messages.empty());
    Select(s.Child, s.ChildMember);
    quote_.SetLifeAssuredAgeNextBirthday(20);
    EXPECT_NO_THROW(service.PMCalcCoverTerm());
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
}

TEST_F(BenefitCalcsTest, TheSpecialOfferIndicatorIsAlwaysN) {
    SetClock(nullptr);  // the log of today
    TKLumoraQuoteService service(quote_);
    EXPECT_FALSE(service.LumoraUserService().HasRole());
    for (const char* before : {"M", "", "N"}) {
        quote_.SetSpecialOffer(before);
        service.UpdateQuoteForDateChange();
        EXPECT_EQ(quote_.SpecialOffer(), "N") << before;
    }
    const std::string log = env_.LogText();
    EXPECT_NE(log.find("Setting Special Offer Indicator!  (N)"), std::string::npos) << log;
}

// A life that takes no interactive discount gets "P" even where the product allows
// interactive underwriting; otherwise the product decides.
TEST_F(BenefitCalcsTest, TheUnderwritingOptionOfTheLifesBenefits) {
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string first = b.AddBenefit(life, "WDLS", "TR", 1000000, 10);
    const std::string second = b.AddBenefit(life, "WDFB", "FB", 30000, 0);
    TKLumoraQuoteService service(quote_);
    Select(life, first);
    const bool allowed = service.PMInteractiveAllowedOnBenefit();
    for (const std::int16_t option : {2, 1}) {
        SCOPED_TRACE(option);
        quote_.SetLifeAssuredInteractiveOption(option);
        for (const std::string& benefit : {first, second}) {
            Select(life, benefit);
            quote_.SetBenefitUnderwritingOption("X");
            quote_.SetBenefitTotalPremium(100);
        }
        service.SetUnderwritingOptionOnBenefitsOnLife(option == 1);
        EXPECT_TRUE(quote_.Table(TQuoteTable::Benefits)->ClientDataSet().Eof());
        Select(life, first);
        EXPECT_EQ(quote_.BenefitUnderwritingOption(), option == 2 || !allowed ? "P" : "A");
        EXPECT_EQ(quote_.BenefitTotalPremium(), option == 1 ? 0 : 100);
    }
}

}  // namespace
}  // namespace vx
