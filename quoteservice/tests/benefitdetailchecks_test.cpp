// The detail checks of a benefit and of a life's rewards-programme fields: the
// product-model rules of a benefit each named by its field, the members of a funeral
// benefit, the premiums that ask for the source of funds, the rewards sheets and the
// cover term a longevity rider needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/lifedetailfixture.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TQuoteChange;

class BenefitDetailChecksTest : public testing::LifeDetailTest {
protected:
    void SetUp() override { NewCompleteQuote({2, 1, 0, true, 0, 0, 0}); }
};

// ---- The members of a funeral benefit ----

class FuneralMembersTest : public testing::LifeDetailTest {
protected:
    // Life 1 holds the funeral benefit 1; life 2 is a child ("TDCH"), life 3 a member
    // underwritten like the main member ("WDFB"), life 4 an extended-family member
    // ("WDEF"), each with its own benefit of the same number, walked in that order.
    void SetUp() override {
        NewCompleteQuote({4, 1, 0, true, 0, 0, 0});
        const char* codes[] = {"WDFB", "TDCH", "WDFB", "WDEF"};
        for (int life = 1; life <= 4; ++life) {
            const std::string n = std::to_string(life);
            ASSERT_TRUE(quote_.SelectBenefitOnLife(n, n));
            quote_.SetBenefitDescription(codes[life - 1]);
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            quote_.SetBenefitInsuredAmount(life == 2 ? 10000 : 30000);
            if (life > 1) quote_.SetBenefitType("L");
        }
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetDefaultExtendedBenefitInsuredAmount(20000);
        const char* types[] = {"", "K", "S", "E"};
        for (int life = 2; life <= 4; ++life)
            testing::AppendQuoteRow(quote_, TQuoteTable::LinkedBenefits,
                                    {{"benefit_seq_no", "1"},
                                     {"client_seq_NO", std::to_string(life)},
                                     {"LINKED_BENEFIT_SEQ_NO", std::to_string(life)},
                                     {"benefit_Description", codes[life - 1]},
                                     {"client_type", types[life - 1]},
                                     {"quote_code", quote_.Code()}});
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    }
};

TEST_F(FuneralMembersTest, EachMemberGapNamesItsFieldAndCode) {
    struct TCase {
        const char* Name;
        const char* Life;  // the member changed
        TQuoteChange Change;
        bool Passed;
        std::int16_t Field;
        const char* Code;
    };
    const std::vector<TCase> cases{
        {"every member complete", "2", [](auto&) {}, true, 24, ""},
        {"a child without a surname", "2", [](auto& q) { q.SetLifeAssuredSurname(""); }, false, 24, "DSNVAL.80"},
        {"a member without a gender", "3", [](auto& q) { q.SetLifeAssuredGender(""); }, false, 24, "DSNVAL.80"},
        {"a member without a birth date", "4", [](auto& q) { ClearDateOfBirth(q); }, false, 24, "DSNVAL.80"},
        {"an underwritten member without cover", "3", [](auto& q) { q.SetBenefitInsuredAmount(0); }, false, 25,
         "DSNVAL.82"},
        // Only an underwritten member's amount is asked for.
        {"a child without cover", "2", [](auto& q) { q.SetBenefitInsuredAmount(0); }, true, 24, ""},
    };
    for (const TCase& c : cases) {
        SetUp();
        ASSERT_TRUE(quote_.SelectBenefitOnLife(c.Life, c.Life));
        c.Change(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string code;
        EXPECT_EQ(service.ValidateExtendedBenefitDetailsEntered(field, code), c.Passed) << c.Name;
        EXPECT_EQ(field, c.Field) << c.Name;
        EXPECT_EQ(code, c.Code) << c.Name;
        EXPECT_EQ(Places(), "1/1/") << c.Name;
    }
}

TEST_F(FuneralMembersTest, TheWalkStopsAtTheFirstMemberAtFault) {
    // The child comes first: its gap is reported, not the member's after it.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    quote_.SetLifeAssuredSurname("");
    ASSERT_TRUE(quote_.SelectBenefitOnLife("3", "3"));
    quote_.SetBenefitInsuredAmount(0);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    quote_.SetDefaultExtendedBenefitInsuredAmount(0);
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_FALSE(service.ValidateExtendedBenefitDetailsEntered(field, code));
    EXPECT_EQ(field, 24);
    EXPECT_EQ(code, "DSNVAL.80");
}

TEST_F(FuneralMembersTest, TheDefaultExtendedAmountIsAskedWhenAnExtendedMemberIsThere) {
    quote_.SetDefaultExtendedBenefitInsuredAmount(0);
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_FALSE(service.ValidateExtendedBenefitDetailsEntered(field, code));
    EXPECT_EQ(field, 26);
    EXPECT_EQ(code, "DSNVAL.81");
    // Without an extended-family member the amount is not needed.
    TMemTable& linked = quote_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    for (linked.First(); !linked.Eof(); linked.Next())
        if (quote_.LinkedBenefitClientType() == "E") quote_.SetLinkedBenefitClientType("S");
    code.clear();
    EXPECT_TRUE(service.ValidateExtendedBenefitDetailsEntered(field, code));
    EXPECT_EQ(code, "");
}

TEST_F(FuneralMembersTest, AMemberWhoseLifeIsGoneIsReportedNotAnotherLife) {
    TMemTable& linked = quote_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    linked.First();
    quote_.SetLinkedBenefitClientSeqNo("9");
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_FALSE(service.ValidateExtendedBenefitDetailsEntered(field, code));
    EXPECT_EQ(code, "DSNVAL.80");
    EXPECT_EQ(Places(), "1/1/");
}

// ---- The source of funds ----

TEST_F(BenefitDetailChecksTest, TheSourceOfFundsFollowsThePremiumAndTheCountry) {
    struct TCase {
        const char* Code;
        const char* Frequency;
        double Premium;
        int Country;
        bool Expected;
    };
    const std::vector<TCase> cases{
        {"RFTS", "M", 50000, 0, false},    {"RFTS", "M", 50000.01, 0, true},  {"RFTS", "A", 30000, 0, false},
        {"IMVS", "M", 2083.33, 0, false},  {"IMVS", "M", 2083.34, 0, true},   {"RFTA", "M", 2083.34, 0, true},
        {"RFTA", "A", 25000, 0, false},    {"IMVS", "A", 25000.01, 0, true},  {"IMVS", "A", 2083.34, 0, false},
        {"WDLS", "M", 1000000, 0, false},  {"IMVS", "M", 2083.34, 1, false}, {"RFTS", "M", 90000, 1, false},
    };
    testing::TScopedState<TCountryState> country(CountryState());
    TKLumoraQuoteService service(quote_);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    for (const TCase& c : cases) {
        CountryState().CurrentCountry = static_cast<std::uint8_t>(c.Country);
        quote_.SetBenefitDescription(c.Code);
        quote_.SetLmrQuoteFrequency(c.Frequency);
        quote_.SetBenefitTotalPremium(c.Premium);
        EXPECT_EQ(service.BenefitHaveToCaptureFundSource(), c.Expected)
            << c.Code << " " << c.Frequency << " " << c.Premium << " country " << c.Country;
    }
}

TEST_F(BenefitDetailChecksTest, InvestmentsAndAnnuitiesByTheirTemporaryCode) {
    TKLumoraQuoteService service(quote_);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    for (const auto& [code, expected] : std::vector<std::pair<const char*, bool>>{
             {"IMVS", true}, {"RFTS", true}, {"RFTA", true}, {"WDLS", false}, {"", false}}) {
        quote_.SetBenefitTemporaryCode(code);
        quote_.SetBenefitDescription("WDLS");
        EXPECT_EQ(service.IsInvestmentOrRABenefit(), expected) << code;
    }
    EXPECT_FALSE(quote_.InTransaction());
}

// ---- The rewards-programme sheets ----

struct TSheetCase {
    const char* Name;
    TQuoteChange Change;
    bool Passed;
    std::int16_t Field;
    const char* Code;
};

TEST_F(BenefitDetailChecksTest, ThePersonalSheetOneRowPerRule) {
    const std::vector<TSheetCase> cases{
        {"the complete member", [](auto&) {}, true, 56, ""},
        {"no rewards option: nothing asked",
         [](auto& q) {
             q.SetLifeAssuredInteractiveOption(2);
             q.SetLifeAssuredOvalisMembership("");
             q.SetLifeAssuredOvalisStatus("");
         },
         true, 56, ""},
        {"no membership", [](auto& q) { q.SetLifeAssuredOvalisMembership(""); }, false, 56, "DSNVAL.109"},
        {"a member with status N", [](auto& q) { q.SetLifeAssuredOvalisStatus("N"); }, false, 57, "DSNVAL.110"},
        {"a member without status", [](auto& q) { q.SetLifeAssuredOvalisStatus(""); }, false, 57, "DSNVAL.110"},
        {"not a member without status",
         [](auto& q) {
             q.SetLifeAssuredOvalisMembership("NM");
             q.SetLifeAssuredOvalisStatus("");
         },
         true, 56, ""},
        {"status V without weight", [](auto& q) { q.SetLifeAssuredWeight(0); }, false, 59, "DSNVAL.92"},
        {"status V without height", [](auto& q) { q.SetLifeAssuredHeight(0); }, false, 58, "DSNVAL.93"},
        {"a new member without the new-application option",
         [](auto& q) {
             q.SetLifeAssuredOvalisMembership("NA");
             SetNewAppOption(q, "0");
         },
         false, 54, "DSNVAL.106"},
        {"a new member with the option", [](auto& q) { q.SetLifeAssuredOvalisMembership("NA"); }, true, 56, ""},
        {"a current member needs no option", [](auto& q) { SetNewAppOption(q, "0"); }, true, 56, ""},
    };
    for (const TSheetCase& c : cases) {
        NewCompleteQuote({2, 1, 0, true, 0, 0, 0});
        Change("2", c.Change);
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string code = "stale";
        EXPECT_EQ(service.ValidateLifeOvalisFieldsOnPersonalSheet(field, code), c.Passed) << c.Name;
        EXPECT_EQ(field, c.Field) << c.Name;
        EXPECT_EQ(code, c.Code) << c.Name;
    }
}

TEST_F(BenefitDetailChecksTest, TheDiscountSheetGivesTheLastGapAndClearsAnUnknownBand) {
    struct TCase : TSheetCase {
        const char* ActiveDaysAfter;
    };
    const std::vector<TCase> cases{
        {{"the complete member", [](auto&) {}, true, 56, ""}, "8300"},
        {{"no fitness level", [](auto& q) { q.SetLifeAssuredFitnessLevel(""); }, false, 56, "DSNVAL.103"}, "8300"},
        {{"no active days", [](auto& q) { q.SetLifeAssuredActiveDays(""); }, false, 56, "DSNVAL.125"}, ""},
        {{"no health score", [](auto& q) { q.SetLifeAssuredPulsewiseScore(""); }, false, 56, "DSNVAL.126"}, "8300"},
        {{"no fitness level nor health score",
          [](auto& q) {
              q.SetLifeAssuredFitnessLevel("");
              q.SetLifeAssuredPulsewiseScore("");
          },
          false, 56, "DSNVAL.126"},
         "8300"},
        {{"an unknown band", [](auto& q) { q.SetLifeAssuredActiveDays("8600"); }, false, 56, "DSNVAL.125"}, ""},
        {{"part of a band", [](auto& q) { q.SetLifeAssuredActiveDays("810"); }, false, 56, "DSNVAL.125"}, ""},
        {{"two bands", [](auto& q) { q.SetLifeAssuredActiveDays("8100,8200"); }, false, 56, "DSNVAL.125"}, ""},
        {{"the highest band", [](auto& q) { q.SetLifeAssuredActiveDays("8500"); }, true, 56, ""}, "8500"},
        {{"not a member: nothing asked",
          [](auto& q) {
              q.SetLifeAssuredOvalisMembership("NM");
              q.SetLifeAssuredFitnessLevel("");
              q.SetLifeAssuredActiveDays("8600");
          },
          true, 56, ""},
         "8600"},
        {{"no status: nothing asked",
          [](auto& q) {
              q.SetLifeAssuredOvalisStatus("");
              q.SetLifeAssuredFitnessLevel("");
          },
          true, 56, ""},
         "8300"},
    };
    for (const TCase& c : cases) {
        NewCompleteQuote({2, 1, 0, true, 0, 0, 0});
        Change("2", c.Change);
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string code = "stale";
        EXPECT_EQ(service.ValidateLifeDiscountDetailSheet(field, code), c.Passed) << c.Name;
        EXPECT_EQ(field, c.Field) << c.Name;
        EXPECT_EQ(code, c.Code) << c.Name;
        EXPECT_EQ(quote_.LifeAssuredActiveDays(), c.ActiveDaysAfter) << c.Name;
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), "2") << c.Name;
    }
}

// ---- The cover term of a longevity rider ----

TEST_F(BenefitDetailChecksTest, TheMainTermMustReachTheRidersMinimumCoverTerm) {
    const std::int32_t minimum = TPMValuesDSNImpl::MinimumCoverTerm("DALF", "STLV", "M", "RSA", 0);
    ASSERT_GT(minimum, 0);
    TKLumoraQuoteService service(quote_);
    EXPECT_TRUE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "RSA", 0, minimum));
    EXPECT_TRUE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "RSA", 0, minimum + 1));
    EXPECT_FALSE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "RSA", 0, minimum - 1));
    // The country is the current one, whatever the caller names.
    EXPECT_TRUE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "XYZ", 0, minimum));
}

}  // namespace
}  // namespace vx
