// The detail checks of a benefit and of a life's rewards-programme fields: the
// product-model rules of a benefit each named by its field, the members of a funeral
// benefit, the premiums that ask for the source of funds, the rewards sheets and the
// cover term a longevity rider needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/dbcache.h"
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

// The quote here has two lives with one benefit each and no riders. The tests that walk a table of
// sheet cases call NewCompleteQuote again for each row, so that one row's change does not reach
// the next.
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
        // Four lives with one benefit each, numbered alike, which is why SelectBenefitOnLife(n, n)
        // below finds the benefit of life n.
        NewCompleteQuote({4, 1, 0, true, 0, 0, 0});
        const char* codes[] = {"WDFB", "TDCH", "WDFB", "WDEF"};
        for (int life = 1; life <= 4; ++life) {
            const std::string n = std::to_string(life);
            ASSERT_TRUE(quote_.SelectBenefitOnLife(n, n));
            quote_.SetBenefitDescription(codes[life - 1]);
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            // Nonzero amounts throughout, so the quote starts without a gap and a test opens just
            // the one it is about.
            quote_.SetBenefitInsuredAmount(life == 2 ? 10000 : 30000);
            // Life 1 keeps its benefit type, because its benefit is the funeral benefit itself and
            // not a linked one.
            if (life > 1) quote_.SetBenefitType("L");
        }
        // The loop leaves benefit 4 current, so the funeral benefit is selected again before its
        // default extended amount is set and before the link rows are added.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetDefaultExtendedBenefitInsuredAmount(20000);
        // Indexed by life - 1, as codes is. The first entry stays empty because life 1 holds the
        // benefit and gets no link row: life 2 takes "K", life 3 "S" and life 4 "E".
        const char* types[] = {"", "K", "S", "E"};
        for (int life = 2; life <= 4; ++life)
            testing::AppendQuoteRow(quote_, TQuoteTable::LinkedBenefits,
                                    {{"benefit_seq_no", "1"},
                                     {"client_seq_NO", std::to_string(life)},
                                     {"LINKED_BENEFIT_SEQ_NO", std::to_string(life)},
                                     {"benefit_Description", codes[life - 1]},
                                     {"client_type", types[life - 1]},
                                     {"quote_code", quote_.Code()}});
        // Goes to another benefit and comes back, so that the funeral benefit is selected afresh
        // after its link rows were appended. The tests start with it current.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    }
};

// Each row opens one gap on one member and runs the check from the funeral benefit. Field 24
// stands for a member's personal details and 25 for a member's amount.
TEST_F(FuneralMembersTest, EachMemberGapNamesItsFieldAndCode) {
    struct TCase {
        const char* Name;
        const char* Life;  // the member changed
        // Runs while the member's own life and benefit are current, so its setters change that
        // member and not the funeral benefit.
        TQuoteChange Change;
        bool Passed;
        std::int16_t Field;
        const char* Code;
    };
    // A passing row still expects field 24: the check sets the field even when it finds nothing
    // wrong, so a caller has to go by the result and not by the field.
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
        // Builds the quote anew, since the gap of the row before would otherwise be found first.
        // An ASSERT that fails inside SetUp leaves SetUp alone and does not stop this loop.
        SetUp();
        ASSERT_TRUE(quote_.SelectBenefitOnLife(c.Life, c.Life));
        c.Change(quote_);
        // The check works on the members of the current benefit, so the funeral benefit must be
        // current again after the change.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string code;
        EXPECT_EQ(service.ValidateExtendedBenefitDetailsEntered(field, code), c.Passed) << c.Name;
        EXPECT_EQ(field, c.Field) << c.Name;
        EXPECT_EQ(code, c.Code) << c.Name;
        // The check has to visit the members' lives and benefits to read them. Whether it passes
        // or fails, it must end on life 1 and benefit 1.
        EXPECT_EQ(Places(), "1/1/") << c.Name;
    }
}

TEST_F(FuneralMembersTest, TheWalkStopsAtTheFirstMemberAtFault) {
    // The child comes first: its gap is reported, not the member's after it.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    // Three gaps are open at once: this surname (24, DSNVAL.80), the amount of life 3 (25,
    // DSNVAL.82) and the default extended amount (26, DSNVAL.81). The expected pair shows which
    // one the walk met first.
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
    // The members themselves are complete, so this zero is the one gap left and the check gets as
    // far as field 26.
    quote_.SetDefaultExtendedBenefitInsuredAmount(0);
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_FALSE(service.ValidateExtendedBenefitDetailsEntered(field, code));
    EXPECT_EQ(field, 26);
    EXPECT_EQ(code, "DSNVAL.81");
    // Without an extended-family member the amount is not needed.
    TMemTable& linked = quote_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    // Turns the one "E" row, that of life 4, into an "S" row. Its benefit still has its own 30000,
    // so the change opens no gap for a missing amount, and the default amount is still 0 when the
    // check passes.
    for (linked.First(); !linked.Eof(); linked.Next())
        if (quote_.LinkedBenefitClientType() == "E") quote_.SetLinkedBenefitClientType("S");
    // The failed call left "DSNVAL.81" here. Without the reset, the last expectation would depend
    // on whether a passing call clears the code.
    code.clear();
    EXPECT_TRUE(service.ValidateExtendedBenefitDetailsEntered(field, code));
    EXPECT_EQ(code, "");
}

// The first link row, the child's, is pointed at life 9, which a quote of four lives does not
// have. If the check ignored the failed selection, it would read the complete details of whichever
// life was current and pass.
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
    // Country is a number here so that a failing row prints it readably; it is cast to the state's
    // one-byte type when it is applied.
    struct TCase {
        const char* Code;
        const char* Frequency;
        double Premium;
        int Country;
        bool Expected;
    };
    // The limits are exclusive and follow the frequency. RFTS passes 50000 a month and asks from
    // 50000.01. IMVS and RFTA have 25000 a year, which is 2083.33 a month: 2083.33 x 12 = 24999.96
    // stays below, 2083.34 x 12 = 25000.08 is above. The same 2083.34 paid yearly asks for
    // nothing, WDLS has no limit even at 1000000, and country 1 switches the question off.
    const std::vector<TCase> cases{
        {"RFTS", "M", 50000, 0, false},    {"RFTS", "M", 50000.01, 0, true},  {"RFTS", "A", 30000, 0, false},
        {"IMVS", "M", 2083.33, 0, false},  {"IMVS", "M", 2083.34, 0, true},   {"RFTA", "M", 2083.34, 0, true},
        {"RFTA", "A", 25000, 0, false},    {"IMVS", "A", 25000.01, 0, true},  {"IMVS", "A", 2083.34, 0, false},
        {"WDLS", "M", 1000000, 0, false},  {"IMVS", "M", 2083.34, 1, false}, {"RFTS", "M", 90000, 1, false},
    };
    // The rows write to the shared country state, so a scoped holder is placed around it for the
    // rest of the test.
    testing::TScopedState<TCountryState> country(CountryState());
    // Built once, before the rows change anything: the service works on quote_ itself, so each
    // call sees the values just set.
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
        // The description stays WDLS in each row, so a true result can come from the temporary
        // code alone.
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
    // The field expected after the call, on a pass as well: both sheets leave 56 when nothing is
    // wrong.
    std::int16_t Field;
    const char* Code;
};

// Each row starts from a complete member on life 2 and changes just what its name says. The base
// member has status V and the new-application option on, which the weight, height and "NA" rows
// rely on.
TEST_F(BenefitDetailChecksTest, ThePersonalSheetOneRowPerRule) {
    const std::vector<TSheetCase> cases{
        {"the complete member", [](auto&) {}, true, 56, ""},
        {"no rewards option: nothing asked",
         [](auto& q) {
             // Option 2 is what lets the two empty fields through: with the base option, an empty
             // membership fails with DSNVAL.109 and an empty status with DSNVAL.110.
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
             // The empty status is accepted because of "NM". The row above has the same empty
             // status on a member and fails with field 57.
             q.SetLifeAssuredOvalisMembership("NM");
             q.SetLifeAssuredOvalisStatus("");
         },
         true, 56, ""},
        {"status V without weight", [](auto& q) { q.SetLifeAssuredWeight(0); }, false, 59, "DSNVAL.92"},
        {"status V without height", [](auto& q) { q.SetLifeAssuredHeight(0); }, false, 58, "DSNVAL.93"},
        {"a new member without the new-application option",
         [](auto& q) {
             // Both changes are needed for the failure: "NA" with the option on passes, and so
             // does a current member with the option at "0", as the two rows below show.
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
        // A passing row expects an empty code, so this sheet check must clear what the caller
        // passed in. BenefitDetailsEntered differs: on a pass it leaves the caller's code as it
        // was.
        std::string code = "stale";
        EXPECT_EQ(service.ValidateLifeOvalisFieldsOnPersonalSheet(field, code), c.Passed) << c.Name;
        EXPECT_EQ(field, c.Field) << c.Name;
        EXPECT_EQ(code, c.Code) << c.Name;
    }
}

// The sheet does not stop at its first gap. Later checks overwrite the code, and because the field
// is 56 in each row, failed or not, the code is all that tells the gaps apart.
TEST_F(BenefitDetailChecksTest, TheDiscountSheetGivesTheLastGapAndClearsAnUnknownBand) {
    struct TCase : TSheetCase {
        // The active days on the quote after the call. The check may write to the quote: a value
        // that is not a known band is emptied, so the caller must not expect its input back.
        const char* ActiveDaysAfter;
    };
    // A band must match as one whole code. "810" is just the start of one and "8100,8200" holds
    // two, so both are cleared and reported as missing, like the unknown "8600". "8500" is still
    // accepted.
    const std::vector<TCase> cases{
        {{"the complete member", [](auto&) {}, true, 56, ""}, "8300"},
        {{"no fitness level", [](auto& q) { q.SetLifeAssuredFitnessLevel(""); }, false, 56, "DSNVAL.103"}, "8300"},
        {{"no active days", [](auto& q) { q.SetLifeAssuredActiveDays(""); }, false, 56, "DSNVAL.125"}, ""},
        {{"no health score", [](auto& q) { q.SetLifeAssuredPulsewiseScore(""); }, false, 56, "DSNVAL.126"}, "8300"},
        {{"no fitness level nor health score",
          [](auto& q) {
              // With both gaps open, DSNVAL.126 for the health score replaces the DSNVAL.103 that
              // the fitness level alone gives.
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
              // For a non-member the sheet is skipped before the band is looked at, so the unknown
              // "8600" passes and also stays on the quote.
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
    // The minimum is read from the product values instead of being written here, so the test
    // follows the rider's table. It must be above 0, or minimum - 1 would be no real term to
    // refuse.
    const std::int32_t minimum = TPMValuesDSNImpl::MinimumCoverTerm("DALF", "STLV", "M", "RSA", 0);
    ASSERT_GT(minimum, 0);
    TKLumoraQuoteService service(quote_);
    // The minimum itself is enough: with a minimum of 10, terms of 10 and 11 pass and 9 is
    // refused.
    EXPECT_TRUE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "RSA", 0, minimum));
    EXPECT_TRUE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "RSA", 0, minimum + 1));
    EXPECT_FALSE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "RSA", 0, minimum - 1));
    // The country is the current one, whatever the caller names.
    EXPECT_TRUE(service.ValidRiderBenefitCoverTerm("DALF", "STLV", "M", "XYZ", 0, minimum));
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// ---- The product-model rules of a benefit ----

class BenefitRulesTest : public testing::LifeDetailTest {
protected:
    // Two lives, each with the sample term cover WDLS and its riders DALF and WBOL as
    // the sample quote has them; life 1 is the applicant.
    void SetUp() override { NewBenefitQuote(); }
    // Kept apart from SetUp so that the table tests can start each row from a quote that breaks no
    // rule.
    void NewBenefitQuote() {
        NewCompleteQuote({2, 1, 2, true, 0, 0, 0});
        // The applicant is selected by role number 3, not by the number of the life.
        ASSERT_TRUE(quote_.SelectApplicantRole("3"));
        quote_.SetApplicantCRMClientID(1001);
        for (const char* life : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
            // Age 40, term 20 and retirement age 60 agree with each other (40 + 20 = 60). Change
            // one of them and the age or term rules may fail in tests that are about something
            // else.
            quote_.SetLifeAssuredAgeNextBirthday(40);
            quote_.SetBenefitDescription("WDLS");
            quote_.SetBenefitTemporaryCode("WDLS");
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            quote_.SetBenefitFundingOption("STLV");
            quote_.SetBenefitUnderwritingOption("P");
            quote_.SetBenefitGuaranteeOption("NONE");
            quote_.SetBenefitGrowthOption("NON");
            quote_.SetBenefitGrowthType("NONE");
            quote_.SetBenefitTermType("TR");
            quote_.SetBenefitTerm(20);
            quote_.SetBenefitRetirementAge(60);
            // Rider numbers start again at "1" within each benefit, so the same two numbers are
            // selected for both lives.
            for (const char* rider : {"1", "2"}) {
                ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
                quote_.SetRiderBenefitDescription(rider[0] == '1' ? "DALF" : "WBOL");
                quote_.SetRiderTerm(20);
            }
        }
        // The loop ends on life 2. The tests change and check the benefit of life 1, with its
        // first rider current.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    }
    // What one run of the rules gave. After an exception Passed keeps its false, and Code stays
    // empty on a pass or when the exception carries no code.
    struct TOutcome {
        bool Passed = false;
        std::int16_t Field = 0;
        std::string Code;
        std::string Message;
    };
    TOutcome Rules() {
        TKLumoraQuoteService service(quote_);
        TOutcome out;
        try {
            // Silent, so a broken rule arrives as an exception. Field is passed by reference and
            // written while the rules run, so after the exception it still names the rule that was
            // running.
            out.Passed = service.PMValidBenefitDetails(out.Field, true);
        } catch (const EDERoziValidationException& e) {
            out.Code = e.Code();
            out.Message = e.what();
        } catch (const EDERoziWarningException& e) {
            out.Code = e.Code();
            out.Message = e.what();
        } catch (const Exception& e) {
            // An exception of another kind has no code to keep. Code stays empty, so a row that
            // expects one fails and prints this message.
            out.Message = e.what();
        }
        return out;
    }
    // The sample term cover's product row once more under another code or funding option.
    void CopyProductRow(const std::string& Column, const std::string& Value) {
        // The row is changed in a copy and then inserted, so the original WDLS row with STLV stays
        // in place beside the new one.
        pm_.Exec("create temp table copy_p as select * from fpdprdrlpf where prdtabcde = 'WDLS' and prdfunopt = 'STLV'");
        pm_.Exec("update copy_p set " + Column + " = '" + Value + "'");
        pm_.Exec("insert into fpdprdrlpf select * from copy_p");
        // Dropped so that the next call can create it again: one table test copies rows under
        // TDLS, SPLV and WDLT in turn.
        pm_.Exec("drop table copy_p");
        // Product rows already read are held in the cache. Without clearing it, the rules could go
        // on working without the new row.
        TDBCache::ClearDBCache();
    }
    // Adds Count link rows to the current benefit, which must belong to life 1. They all point at
    // life 2 and benefit 2, which is enough for a rule that counts members.
    void AddLinkedMembers(int Count, const char* Code, const char* Type) {
        for (int i = 0; i < Count; ++i)
            testing::AppendQuoteRow(quote_, TQuoteTable::LinkedBenefits,
                                    {{"benefit_seq_no", quote_.BenefitSeqNo()},
                                     {"client_seq_NO", "2"},
                                     {"LINKED_BENEFIT_SEQ_NO", "2"},
                                     {"benefit_Description", Code},
                                     {"client_type", Type},
                                     {"quote_code", quote_.Code()}});
        // Kept before the selection moves to life 2, since BenefitSeqNo would then give that
        // life's benefit. The way there and back selects the benefit afresh with its new link
        // rows.
        const std::string benefit = quote_.BenefitSeqNo();
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", benefit));
    }
};

TEST_F(BenefitRulesTest, TheSampleBenefitPassesEveryRule) {
    for (const char* life : {"1", "2"}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
        const TOutcome out = Rules();
        EXPECT_TRUE(out.Passed) << life << " " << out.Field << " " << out.Code << " " << out.Message;
        // On a pass the field keeps the value of the last rule run, 21 for the commission, so a
        // nonzero field does not mean a failure.
        EXPECT_EQ(out.Field, 21);
    }
}

// One row per rule, in the order the check runs them: the input that breaks it, the
// field named while it runs and the code it raises.
TEST_F(BenefitRulesTest, EachRuleNamesItsField) {
    struct TCase {
        const char* Name;
        TQuoteChange Break;
        std::int16_t Field;
        const char* Code;
    };
    // The field alone does not identify a rule: 3 stands for the underwriting option and for the
    // second life. PM4008 likewise comes with three fields, so each row checks field and code
    // together.
    const std::vector<TCase> cases{
        {"the term of a fixed-term benefit",
         [this](auto& q) {
             // The benefit needs a product row under its new code, or the run would not get as far
             // as the term rule with limits to apply.
             CopyProductRow("prdtabcde", "TDLS");
             q.SetBenefitDescription("TDLS");
             q.SetBenefitTerm(99);
         },
         7, "PM6008"},
        {"the age of a benefit without a retirement age", [](auto& q) { q.SetLifeAssuredAgeNextBirthday(80); }, 1,
         "PM4008"},
        {"the age of a benefit with a picked retirement age",
         [](auto& q) {
             // The same age of 80 breaks the same rule as in the row above, but term type "UA"
             // moves the field from 1 to 9. With temporary code RFTA as well, the next row gets
             // 28.
             q.SetBenefitTermType("UA");
             q.SetLifeAssuredAgeNextBirthday(80);
         },
         9, "PM4008"},
        {"the age of an annuity with an entered retirement age",
         [](auto& q) {
             q.SetBenefitTermType("UA");
             q.SetBenefitTemporaryCode("RFTA");
             q.SetLifeAssuredAgeNextBirthday(80);
         },
         28, "PM4008"},
        {"the payment date of a single annuity", [](auto& q) { q.SetBenefitTemporaryCode("RFTS"); }, 27,
         "PM1610"},
        {"the guarantee option", [](auto& q) { q.SetBenefitGuaranteeOption("LONG"); }, 2, "PM0124"},
        {"the step term",
         [this](auto& q) {
             CopyProductRow("prdfunopt", "SPLV");
             q.SetBenefitFundingOption("SPLV");
             q.SetBenefitStepTerm(3);
         },
         23, "PM7008"},
        {"the waiting period", [](auto& q) { q.SetBenefitWaitingPeriod(7); }, 11, "PM7037"},
        {"the underwriting option", [](auto& q) { q.SetBenefitUnderwritingOption("A"); }, 3, "PM0122"},
        {"the second life of a last-death benefit",
         [this](auto& q) {
             CopyProductRow("prdtabcde", "WDLT");
             q.SetBenefitDescription("WDLT");
             q.SetBenefitSubLifeAssuredSeqNo("2");
             // The age belongs to life 2 while the rules must run on the benefit of life 1. The
             // guard's scope ends with this lambda, before Rules is called.
             TQuotePositionGuard back(q);
             ASSERT_TRUE(q.SelectLifeAssuredRole("2"));
             q.SetLifeAssuredAgeNextBirthday(99);
         },
         3, "PM4015"},
        {"the funding-option percentage", [](auto& q) { q.SetBenefitFundingOptionPercentage(5); }, 17, "PM0126"},
        {"the fixed growth",
         [this](auto& q) {
             // Adds the growth type PFIX that the benefit is then given. The cache is cleared
             // after the insert so that the rule finds the row and can refuse the percentage of 1.
             pm_.Exec("insert into fpdgrorupf values (103, '2021-09-01', 'PFIX', 2, 10, '', '', 0)");
             TDBCache::ClearDBCache();
             q.SetBenefitGrowthType("PFIX");
             q.SetBenefitGrowthPercentage(1);
         },
         5, "PM0167"},
        {"the number of children on a funeral benefit", [this](auto&) { AddLinkedMembers(6, "TDCH", "K"); }, 24,
         "PM0201"},
        {"the commission", [](auto& q) { q.SetBenefitCommissionMaximum(101); }, 21, "PM0134"},
    };
    for (const TCase& c : cases) {
        // Starts afresh, since a broken value left by the row before would raise first and hide
        // the rule under test.
        NewBenefitQuote();
        c.Break(quote_);
        const TOutcome out = Rules();
        EXPECT_FALSE(out.Passed) << c.Name;
        EXPECT_EQ(out.Field, c.Field) << c.Name;
        EXPECT_EQ(out.Code, c.Code) << c.Name << ": " << out.Message;
        // The rules leave by an exception here, and the transaction has to be closed on that path
        // too.
        EXPECT_FALSE(quote_.InTransaction()) << c.Name;
    }
}

TEST_F(BenefitRulesTest, ACorrectedRetirementAgeClearsTheCalculatedValues) {
    struct TCase {
        const char* FundingOption;
        bool Passed;
        const char* Code;  // the warning that tells of the correction
    };
    // The same correction under two funding options: STLV takes it quietly and the run goes on to
    // the end, while STCG stops with the warning PM7034.
    for (const TCase& c : {TCase{"STLV", true, ""}, TCase{"STCG", false, "PM7034"}}) {
        NewBenefitQuote();
        // STLV already has its product row from the sample data; STCG gets one here.
        if (std::string(c.FundingOption) == "STCG") CopyProductRow("prdfunopt", "STCG");
        quote_.SetBenefitFundingOption(c.FundingOption);
        quote_.SetBenefitTermType("PH");
        quote_.SetBenefitRetirementAge(43);  // three years away at 40
        // A marker for a calculated value: it must be 0 afterwards, because it belonged to the
        // retirement age of 43 and not to the corrected 60.
        quote_.SetBenefitMonthlyPremium(123);
        const TOutcome out = Rules();
        EXPECT_EQ(out.Passed, c.Passed) << c.FundingOption << " " << out.Message;
        EXPECT_EQ(out.Code, c.Code) << c.FundingOption;
        // Field 21 means the run reached the commission rule; 9 means it stopped at the retirement
        // age.
        EXPECT_EQ(out.Field, c.Passed ? 21 : 9) << c.FundingOption;
        // The warning does not take the correction back. A caller that catches PM7034 finds 60 on
        // the quote and the premium cleared, and must calculate again.
        EXPECT_EQ(quote_.BenefitRetirementAge(), 60) << c.FundingOption << ": the correction stands";
        EXPECT_EQ(quote_.BenefitMonthlyPremium(), 0) << c.FundingOption;
        EXPECT_FALSE(quote_.InTransaction());
    }
}

// The counterpart of the corrected retirement age: a rule that just fails changes nothing, so both
// the refused option and the premium of 123 are still there afterwards.
TEST_F(BenefitRulesTest, AFailedRuleIsShownUnlessSilentAndTheBenefitStaysAsItWas) {
    quote_.SetBenefitUnderwritingOption("A");
    quote_.SetBenefitMonthlyPremium(123);
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    EXPECT_FALSE(service.PMValidBenefitDetails(field, false));
    EXPECT_EQ(field, 3);
    // The expected text is looked up by its code, so the test holds the rule and the single dialog
    // fixed but not the wording.
    EXPECT_EQ(dialogs_.Messages, std::vector<std::string>{TKPMErrorLookupServiceRSK::GetErrorMsg("PM0122")});
    EXPECT_EQ(quote_.BenefitUnderwritingOption(), "A");
    EXPECT_EQ(quote_.BenefitMonthlyPremium(), 123);
    // The last 1 is the first rider, current since the benefit was selected; the check must leave
    // the rider row in place too.
    EXPECT_EQ(Places(), "1/1/1");
    EXPECT_FALSE(quote_.InTransaction());
}

}  // namespace
}  // namespace vx
